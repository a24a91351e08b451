#pragma once

#include "ui/framework/SToggleBox.h"

// Check box ("check"): a click toggles the check and then fires EVT_CMD.
class SCheckBox : public SToggleBox {
    Q_OBJECT
    S_CLASS_NAME(SCheckBox, SToggleBox, "check")
public:
    explicit SCheckBox(QWidget* parent = nullptr);

protected:
    void OnClick() override;
};
