#pragma once

#include "ui/framework/SEdit.h"

// Fired by an `editex` when Enter is pressed in it (instead of the key reaching the edit).
constexpr int EVT_KEY_ENTER = 10000500;

struct EventKeyEnter : SEventArgs {
    EventKeyEnter() : SEventArgs(EVT_KEY_ENTER) {}
};

// An edit that reports Enter as an event of its own ("on_key_enter") and that a click enables
// when it was disabled, so a disabled list cell becomes editable by clicking it.
class SEditEx : public SEdit {
    Q_OBJECT
    S_CLASS_NAME(SEditEx, SEdit, "editex")

public:
    explicit SEditEx(QWidget* parent = nullptr);

protected:
    bool OnEditKeyPress(QKeyEvent* event) override;
    bool OnEditMousePress(QMouseEvent* event) override;
    bool OnEditMouseRelease(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool EnableOnClick();
};
