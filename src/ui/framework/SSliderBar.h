#pragma once

#include "ui/framework/SWindow.h"

// Slider ("sliderbar"): a track (`skinBkgnd`), the part up to the value (`skinPos`)
// and a thumb (`skinThumb`, four states). Attributes: min, max, value, vertical.
// Pressing on the bar moves the value there; dragging follows the mouse; both fire
// EVT_SLIDER_POS (a press always, a drag whenever the value changes). The arrow keys
// move it by one. SetValue fires nothing.
class SSliderBar : public SWindow {
    Q_OBJECT
    S_CLASS_NAME(SSliderBar, SWindow, "sliderbar")
public:
    explicit SSliderBar(QWidget* parent = nullptr);

    int GetValue() const { return value_; }
    // Clamped into the range.
    void SetValue(int value);
    void SetRange(int min, int max);
    int GetMin() const { return min_; }
    int GetMax() const { return max_; }
    bool IsVertical() const { return vertical_; }
    // The value at a point of the control (for tests and subclasses).
    int ValueFromPoint(const QPoint& point) const;
    QRect GetThumbRect() const;

protected:
    bool OnAttribute(const QString& name, const QString& value, bool loading) override;
    void OnPaint(QPainter& painter) override;
    void OnLButtonDown(QMouseEvent* event) override;
    void OnLButtonUp(QMouseEvent* event) override;
    void OnMouseMove(QMouseEvent* event) override;
    QSize GetDesiredSize() const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSize ThumbSize() const;
    QRect TrackRect() const;
    // max - min, which may exceed int when the range spans all of it.
    double Span() const { return double(qint64(max_) - min_); }
    // Any value, clamped to the range in 64 bits (a step past an end of int stays there).
    void MoveTo(qint64 value, bool always);

    int min_ = 0;
    int max_ = 100;
    int value_ = 0;
    bool vertical_ = false;
    bool dragging_ = false;
    class SSkinObj* skinBkgnd_ = nullptr;
    class SSkinObj* skinPos_ = nullptr;
    class SSkinObj* skinThumb_ = nullptr;
};
