#pragma once

#include "ui/controls/CoordButtonSet.h"
#include "ui/framework/SWindow.h"

#include <QImage>

// The keyboard picture: one image of the keyboard whose key areas, read from the coordinate file
// named by `crdxml`, act as buttons. Shows the hovered key (`chking` image) and the marked keys
// (`chked` image), tells a listener about presses and releases, and carries a label per key.
class CoordButtonImage : public SWindow {
    Q_OBJECT
    S_CLASS_NAME(CoordButtonImage, SWindow, "cbimg")

public:
    explicit CoordButtonImage(QWidget* parent = nullptr);

    void SetClickListener(ICoordButtonClickListener* listener);
    // id 0x7FFFFFFF addresses every key; otherwise the first key with that id.
    void SetLabel(int id, const QString& text);
    void SetChecked(int id, int value);
    int GetButton(int id, CoordButton* out) const;

    const CoordButtonSet& Buttons() const { return buttons_; }
    // The folder the coordinate file is read from: the application folder unless set before
    // the control is created.
    void SetCoordFolder(const QString& folder) { folder_ = folder; }

protected:
    bool OnAttribute(const QString& name, const QString& value, bool loading) override;
    void OnCreate() override;
    void OnPaint(QPainter& painter) override;
    void OnLButtonDown(QMouseEvent* event) override;
    void OnLButtonUp(QMouseEvent* event) override;
    void OnMouseMove(QMouseEvent* event) override;
    void OnMouseLeave() override;

private:
    bool LoadImageAttribute(const QString& value, QImage& image);
    // The part of the picture under a key area of the control.
    static QRectF SourceRect(const QImage& image, const QRect& area);
    void ShowToolTip(const QString& text, QMouseEvent* event);

    QImage bgImage_;
    QImage hoverImage_;
    QImage checkedImage_;
    CoordButtonSet buttons_;
    std::uint32_t defaultColor_ = 0x00FFFFFF;
    QString coordFile_;
    QString folder_;
};
