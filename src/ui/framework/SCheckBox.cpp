#include "ui/framework/SCheckBox.h"

SCheckBox::SCheckBox(QWidget* parent)
    : SToggleBox(parent)
{
}

void SCheckBox::OnClick()
{
    SetCheck(!IsChecked());
    FireCommand();
}
