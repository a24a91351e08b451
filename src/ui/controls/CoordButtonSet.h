#pragma once

#include "ui/controls/CoordButton.h"
#include "ui/controls/ICoordButtonClickListener.h"

#include <vector>

// What the keyboard picture does with its keys, apart from drawing them: hit tests, the press and
// release phases told to the listener, marks by selection mode, hover and the tooltip text.
class CoordButtonSet {
public:
    static constexpr int kEveryButton = 0x7FFFFFFF;
    static constexpr int kSingleMark = 1;
    static constexpr int kToggledMarks = 2;

    void SetButtons(std::vector<CoordButton> buttons) { buttons_ = std::move(buttons); }
    const std::vector<CoordButton>& Buttons() const { return buttons_; }

    void SetSelectMode(int mode) { selectMode_ = mode; }
    int SelectMode() const { return selectMode_; }
    void SetClickListener(ICoordButtonClickListener* listener) { listener_ = listener; }
    ICoordButtonClickListener* ClickListener() const { return listener_; }

    // Index of the first button containing the point, -1 when none does.
    int HitTest(int x, int y) const;

    // Mouse button down / up at (x, y). Return true when a key was under the cursor.
    bool Press(int x, int y, unsigned flags);
    bool Release(int x, int y, unsigned flags);
    // Mouse move: updates every hover flag; returns the tooltip text (label, else name, of the
    // last key under the cursor; empty when there is none).
    QString Hover(int x, int y);
    // Mouse left the control.
    void Leave();

    // id kEveryButton addresses every key; otherwise the first key with that id.
    void SetLabel(int id, const QString& text);
    void SetChecked(int id, int value);
    void ToggleMark(int id);
    // 0 when no key has the id; else 1, copying the key into out when out is given.
    int GetButton(int id, CoordButton* out) const;

private:
    template <typename Change> void ForId(int id, Change change);

    std::vector<CoordButton> buttons_;
    int selectMode_ = 0;
    ICoordButtonClickListener* listener_ = nullptr;
};
