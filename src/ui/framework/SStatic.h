#pragma once

#include "ui/framework/SWindow.h"

// Static text ("text"): draws its text, optionally wrapped (multiLines="1").
class SStatic : public SWindow {
    Q_OBJECT
    S_CLASS_NAME(SStatic, SWindow, "text")
public:
    explicit SStatic(QWidget* parent = nullptr);
};
