#pragma once

#include "ui/controls/CoordButtonSet.h"
#include "ui/controls/LightingLook.h"
#include "ui/framework/ITimelineHandler.h"
#include "ui/framework/SWindow.h"

#include <QElapsedTimer>
#include <QImage>
#include <optional>

// The keyboard picture: one image of the keyboard whose key areas, read from the coordinate file
// named by `crdxml`, act as buttons. Shows the hovered key (`chking` image) and the marked keys
// (`chked` image), tells a listener about presses and releases, and carries a label per key.
// Given a lighting choice, it also illustrates it: the keys and the side strip (`sidelight`, its
// area in the picture) light up as the effect would, animated on the host's timeline while the
// effect moves and the window is visible.
class CoordButtonImage : public SWindow, public ITimelineHandler {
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

    // Illustrates CHOICE from now on; nullopt shows the plain picture.
    void SetLighting(const std::optional<LightingChoice>& choice);
    const std::optional<LightingChoice>& Lighting() const { return lighting_; }
    // Stops the preview's clock at MS (tests take repeatable frames); negative lets it run.
    void SetPreviewTime(std::int64_t ms);
    bool IsAnimating() const { return animating_; }

    void OnNextFrame() override;
    // About 30 frames a second are plenty for an illustration.
    int FrameInterval() const override { return 33; }

protected:
    bool OnAttribute(const QString& name, const QString& value, bool loading) override;
    void OnCreate() override;
    void OnDestroy() override;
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
    void UpdateAnimation();
    void PaintStill(QPainter& painter) const;
    bool StillIsCurrent() const;
    void ComposeStill();
    void DropStill();
    std::int64_t PreviewTime() const;
    void PaintKeyLights(QPainter& painter, std::int64_t ms) const;
    void PaintSideLight(QPainter& painter, std::int64_t ms) const;
    QRect SideGlowArea() const;

    QImage bgImage_;
    QImage hoverImage_;
    QImage checkedImage_;
    CoordButtonSet buttons_;
    std::uint32_t defaultColor_ = 0x00FFFFFF;
    QString coordFile_;
    QString folder_;

    std::optional<LightingChoice> lighting_;
    QRect sideStrip_; // in control pixels; empty: no strip to light
    QRectF keyArea_;  // the bounding box of all keys, for their places in the effects
    QElapsedTimer clock_;
    std::int64_t frozenMs_ = -1;
    bool animating_ = false;
    QImage still_; // while animating: the window behind, the key fills and the picture
};
