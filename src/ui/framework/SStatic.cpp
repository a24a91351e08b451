#include "ui/framework/SStatic.h"

SStatic::SStatic(QWidget* parent)
    : SWindow(parent)
{
}
