#pragma once

#include "ui/framework/SWindow.h"

// What check boxes and radio buttons share: a box skin (`skin`, eight states:
// unchecked normal, hover, pushed, disabled, then the same checked) at the left,
// followed by the text. Not a layout class of its own.
class SToggleBox : public SWindow {
public:
    explicit SToggleBox(QWidget* parent = nullptr);

    bool GetCheck() const { return IsChecked(); }
    // The eight-state index: unchecked 0 normal, 1 hover, 2 pushed, 3 disabled;
    // checked 4 to 7 (disabled wins over pushed, pushed over hover).
    int GetCheckStateIndex() const;

protected:
    void OnLButtonDown(QMouseEvent* event) override;
    void OnPaint(QPainter& painter) override;
    QRect GetTextRect() const override;
    // Where the box skin is drawn.
    virtual QRect GetBoxRect() const;
    QSize GetDesiredSize() const override;
    void keyPressEvent(QKeyEvent* event) override;
};
