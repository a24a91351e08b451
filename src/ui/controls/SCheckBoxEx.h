#pragma once

#include "ui/controls/ToggleBoxEx.h"
#include "ui/framework/SCheckBox.h"

// A check box drawn from one skin covering the whole control, with an optional icon and
// freely placed text. Checking and keys stay the base's.
// Attributes: iconSkin, iconPos ("x,y"), textX, textY.
class SCheckBoxEx : public ToggleBoxEx<SCheckBox> {
    Q_OBJECT
    S_CLASS_NAME(SCheckBoxEx, ToggleBoxEx<SCheckBox>, "checkex")

public:
    explicit SCheckBoxEx(QWidget* parent = nullptr) : ToggleBoxEx<SCheckBox>(parent) {}

    // Without a box skin a check box shows no icon.
    int GetIconState() const override { return GetSkin() ? GetCheckStateIndex() : -1; }
};
