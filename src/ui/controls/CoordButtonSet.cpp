#include "ui/controls/CoordButtonSet.h"

template <typename Change> void CoordButtonSet::ForId(int id, Change change)
{
    for (CoordButton& button : buttons_) {
        if (id == kEveryButton) {
            change(button);
        } else if (button.id == id) {
            change(button);
            return;
        }
    }
}

int CoordButtonSet::HitTest(int x, int y) const
{
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].rect.Contains(x, y))
            return int(i);
    }
    return -1;
}

bool CoordButtonSet::Press(int x, int y, unsigned flags)
{
    const int index = HitTest(x, y);
    if (index < 0)
        return false;
    // Copies, not references: the listener may relabel or re-mark keys while it runs.
    const int id = buttons_[index].id;
    const QString name = buttons_[index].name;
    int handled = 0;
    if (listener_)
        handled = listener_->OnCoordButtonClick(id, name, 0, flags, x, y);
    if (handled == 0) {
        if (selectMode_ == kSingleMark) {
            for (CoordButton& button : buttons_)
                button.checked = 0;
            ToggleMark(id);
        } else if (selectMode_ == kToggledMarks) {
            ToggleMark(id);
        }
    }
    buttons_[index].pressed = 1;
    return true;
}

bool CoordButtonSet::Release(int x, int y, unsigned flags)
{
    const int index = HitTest(x, y);
    if (index < 0)
        return false;
    if (buttons_[index].pressed == 1 && listener_) {
        const int id = buttons_[index].id;
        const QString name = buttons_[index].name;
        listener_->OnCoordButtonClick(id, name, 1, flags, x, y);
    }
    // The listener may have run a modal dialog; the list itself never changes after loading.
    buttons_[index].pressed = 0;
    return true;
}

QString CoordButtonSet::Hover(int x, int y)
{
    const CoordButton* last = nullptr;
    for (CoordButton& button : buttons_) {
        button.hover = button.rect.Contains(x, y) ? 1 : 0;
        if (button.hover)
            last = &button;
    }
    if (!last)
        return QString();
    return last->label.isEmpty() ? last->name : last->label;
}

void CoordButtonSet::Leave()
{
    for (CoordButton& button : buttons_)
        button.hover = 0;
}

void CoordButtonSet::SetLabel(int id, const QString& text)
{
    ForId(id, [&](CoordButton& button) { button.label = text; });
}

void CoordButtonSet::SetChecked(int id, int value)
{
    ForId(id, [&](CoordButton& button) { button.checked = value; });
}

void CoordButtonSet::ToggleMark(int id)
{
    ForId(id, [](CoordButton& button) { button.checked = button.checked ? 0 : 1; });
}

int CoordButtonSet::GetButton(int id, CoordButton* out) const
{
    for (const CoordButton& button : buttons_) {
        if (button.id == id) {
            if (out)
                *out = button;
            return 1;
        }
    }
    return 0;
}
