#pragma once

#include "ui/controls/ToggleBoxEx.h"
#include "ui/framework/SRadioBox.h"

// A radio button drawn from one skin covering the whole control, with an optional icon and
// freely placed text. Checking and groups stay the base's.
// Attributes: iconSkin, iconPos ("x,y"), textX, textY.
class SRadioBoxEx : public ToggleBoxEx<SRadioBox> {
    Q_OBJECT
    S_CLASS_NAME(SRadioBoxEx, ToggleBoxEx<SRadioBox>, "radioex")

public:
    explicit SRadioBoxEx(QWidget* parent = nullptr) : ToggleBoxEx<SRadioBox>(parent) {}
};
