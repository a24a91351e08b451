#pragma once

#include "ui/framework/SWindow.h"

// Push button ("button"): a four-state skin (normal, hover, pushed, disabled) with
// centred text; a click, or Space/Enter while focused, fires EVT_CMD.
class SButton : public SWindow {
    Q_OBJECT
    S_CLASS_NAME(SButton, SWindow, "button")
public:
    explicit SButton(QWidget* parent = nullptr);

protected:
    void OnClick() override;
    void OnLButtonDown(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Image button ("imgbtn"): a button drawn by its skin alone, text optional.
class SImageButton : public SButton {
    S_CLASS_NAME(SImageButton, SButton, "imgbtn")
public:
    explicit SImageButton(QWidget* parent = nullptr);
};
