#include "ui/controls/CoordButtonImage.h"

#include "platform/AppFolder.h"
#include "settings/SettingsLocation.h"
#include "ui/controls/CoordFile.h"
#include "ui/controls/MouseKeyState.h"
#include "ui/framework/SApplication.h"
#include "ui/framework/SAttr.h"
#include "ui/framework/SHostWnd.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

QColor FromFrameworkColor(std::uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF), int(c >> 24));
}

QRect ToQRect(const CoordRect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

} // namespace

CoordButtonImage::CoordButtonImage(QWidget* parent)
    : SWindow(parent)
{
    // Hover and the tooltip follow the cursor with no button held.
    setMouseTracking(true);
}

void CoordButtonImage::SetClickListener(ICoordButtonClickListener* listener)
{
    buttons_.SetClickListener(listener);
}

void CoordButtonImage::SetLabel(int id, const QString& text)
{
    buttons_.SetLabel(id, text);
    update();
}

void CoordButtonImage::SetChecked(int id, int value)
{
    buttons_.SetChecked(id, value);
    update();
}

int CoordButtonImage::GetButton(int id, CoordButton* out) const
{
    return buttons_.GetButton(id, out);
}

bool CoordButtonImage::LoadImageAttribute(const QString& value, QImage& image)
{
    SApplication* app = SApplication::Instance();
    const QImage loaded = app ? app->LoadImage(value) : QImage();
    if (loaded.isNull())
        return false; // the previous image stays
    // Premultiplied once here, so that painting (every frame of the preview) copies instead of
    // converting.
    image = loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(loaded.devicePixelRatio());
    DropStill();
    return true;
}

bool CoordButtonImage::OnAttribute(const QString& name, const QString& value, bool loading)
{
    if (name == u"bg")
        return LoadImageAttribute(value, bgImage_);
    if (name == u"chking")
        return LoadImageAttribute(value, hoverImage_);
    if (name == u"chked")
        return LoadImageAttribute(value, checkedImage_);
    if (name == u"crdxml") {
        SApplication* app = SApplication::Instance();
        coordFile_ = app ? app->ResolveString(value) : value;
        return true;
    }
    if (name == u"sidelight") {
        const QStringList parts = value.split(QLatin1Char(','));
        int v[4] = {};
        if (parts.size() != 4)
            return false;
        for (int i = 0; i < 4; ++i)
            if (!sattr::ParseInt(parts[i].trimmed(), v[i]))
                return false;
        sideStrip_ = QRect(v[0], v[1], v[2], v[3]);
        return true;
    }
    if (name == u"type") {
        int mode = 0;
        if (!sattr::ParseInt(value, mode))
            return false;
        buttons_.SetSelectMode(mode);
        return true;
    }
    return SWindow::OnAttribute(name, value, loading);
}

void CoordButtonImage::OnCreate()
{
    // Read once: a later change of crdxml does not reload.
    if (coordFile_.isEmpty())
        return;
    const std::string folder =
        folder_.isEmpty() ? settings::DataFolderFor(platform::ApplicationFolder()) : folder_.toStdString();
    const std::string path = CoordFile::ResolvePath(folder, coordFile_.toStdString());
    buttons_.SetButtons(CoordFile::Load(path, defaultColor_));
    keyArea_ = QRectF();
    for (const CoordButton& b : buttons_.Buttons())
        keyArea_ = keyArea_.united(QRectF(ToQRect(b.rect)));
    UpdateAnimation();
}

void CoordButtonImage::OnDestroy()
{
    if (animating_) {
        if (SHostWnd* host = GetHostWnd())
            host->UnregisterTimelineHandler(this);
        animating_ = false;
    }
}

void CoordButtonImage::SetLighting(const std::optional<LightingChoice>& choice)
{
    if (choice == lighting_)
        return;
    lighting_ = choice;
    UpdateAnimation();
    update();
}

void CoordButtonImage::SetPreviewTime(std::int64_t ms)
{
    frozenMs_ = ms;
    UpdateAnimation();
    update();
}

void CoordButtonImage::UpdateAnimation()
{
    // Only a moving effect with a running clock needs frames; a still one paints once.
    const bool wanted = lighting_ && frozenMs_ < 0 && LightingLook::Moves(*lighting_);
    if (wanted == animating_)
        return;
    SHostWnd* host = GetHostWnd();
    if (!host)
        return; // not created yet: OnCreate comes back here
    if (wanted) {
        if (!clock_.isValid())
            clock_.start();
        animating_ = host->RegisterTimelineHandler(this);
    } else {
        host->UnregisterTimelineHandler(this);
        animating_ = false;
        DropStill();
    }
}

void CoordButtonImage::DropStill()
{
    still_ = QImage();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

std::int64_t CoordButtonImage::PreviewTime() const
{
    if (frozenMs_ >= 0)
        return frozenMs_;
    return clock_.isValid() ? clock_.elapsed() : 0;
}

void CoordButtonImage::OnNextFrame()
{
    if (!StillIsCurrent())
        ComposeStill();
    update();
}

void CoordButtonImage::PaintKeyLights(QPainter& painter, std::int64_t ms) const
{
    if (keyArea_.isEmpty())
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    // A translucent tint over each cap, light enough to keep its legend readable. (An additive
    // blend looks more like a backlight but costs a third more a frame.)
    int index = 0;
    for (const CoordButton& b : buttons_.Buttons()) {
        const QRectF key(ToQRect(b.rect));
        const QPointF centre((key.center().x() - keyArea_.left()) / keyArea_.width(),
                             (key.center().y() - keyArea_.top()) / keyArea_.height());
        const QColor light = LightingLook::KeyLight(*lighting_, centre, index++, ms);
        if (light.alpha() == 0)
            continue;
        QColor fill = light;
        fill.setAlphaF(light.alphaF() * 0.42f);
        // A plain rectangle inside the cap's rounded corners: the cheapest fill there is.
        painter.fillRect(key.adjusted(2, 2, -2, -2), fill);
    }
    painter.restore();
}

QRect CoordButtonImage::SideGlowArea() const
{
    return sideStrip_.adjusted(-8, -8, 8, 8);
}

void CoordButtonImage::PaintSideLight(QPainter& painter, std::int64_t ms) const
{
    if (sideStrip_.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF strip(sideStrip_);
    // Cover the picture's own strip and glow with the case, then draw the chosen light.
    const QRectF glowArea(SideGlowArea());
    const QColor caseColour = bgImage_.isNull() ? QColor(Qt::black)
                                                : bgImage_.pixelColor(QPointF(glowArea.left() - 2, strip.center().y()).toPoint() * bgImage_.devicePixelRatio());
    painter.fillRect(glowArea, caseColour);
    QLinearGradient gradient(strip.topLeft(), strip.topRight());
    constexpr int kStops = 24;
    for (int i = 0; i <= kStops; ++i) {
        const double u = double(i) / kStops;
        gradient.setColorAt(u, LightingLook::SideLight(*lighting_, u, ms));
    }
    for (int glow = 4; glow >= 1; --glow) {
        painter.setOpacity(0.07 * (5 - glow));
        painter.setBrush(gradient);
        painter.drawRoundedRect(strip.adjusted(-glow * 1.5, -glow * 1.5, glow * 1.5, glow * 1.5), 5 + glow, 5 + glow);
    }
    painter.setOpacity(1);
    painter.setBrush(gradient);
    painter.drawRoundedRect(strip, 2.5, 2.5);
    painter.restore();
}

QRectF CoordButtonImage::SourceRect(const QImage& image, const QRect& area)
{
    // Key areas are in control pixels; a high-density picture has more pixels per key.
    const qreal ratio = image.devicePixelRatio();
    return QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio);
}

void CoordButtonImage::PaintStill(QPainter& painter) const
{
    // Key fills lie under the picture and show only where it is transparent.
    for (const CoordButton& b : buttons_.Buttons())
        painter.fillRect(ToQRect(b.rect), FromFrameworkColor(b.color));
    if (!bgImage_.isNull())
        painter.drawImage(rect(), bgImage_);
}

bool CoordButtonImage::StillIsCurrent() const
{
    return !still_.isNull() && still_.devicePixelRatio() == devicePixelRatioF()
        && still_.deviceIndependentSize().toSize() == size();
}

void CoordButtonImage::ComposeStill()
{
    // What lies under the moving lights, the window behind included, drawn once: each frame
    // then starts with one copy instead of blending the picture over its parent again.
    const qreal ratio = devicePixelRatioF();
    QImage image((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        if (QWidget* parent = parentWidget())
            parent->render(&p, QPoint(), QRegion(geometry()), QWidget::RenderFlags());
        PaintStill(p);
    }
    still_ = image;
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void CoordButtonImage::OnPaint(QPainter& painter)
{
    if (animating_ && StillIsCurrent()) {
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(rect(), still_);
        painter.restore();
    } else {
        PaintStill(painter);
    }
    if (lighting_) {
        const std::int64_t ms = PreviewTime();
        PaintKeyLights(painter, ms);
        PaintSideLight(painter, ms);
    }
    // Hover and marks are cut from pictures of the same size as the control.
    if (!hoverImage_.isNull()) {
        for (const CoordButton& b : buttons_.Buttons()) {
            if (b.hover)
                painter.drawImage(ToQRect(b.rect), hoverImage_, SourceRect(hoverImage_, ToQRect(b.rect)));
        }
    }
    if (!checkedImage_.isNull()) {
        for (const CoordButton& b : buttons_.Buttons()) {
            if (b.checked)
                painter.drawImage(ToQRect(b.rect), checkedImage_, SourceRect(checkedImage_, ToQRect(b.rect)));
        }
    }
}

void CoordButtonImage::OnLButtonDown(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (buttons_.Press(p.x(), p.y(), MouseKeyState(*event)))
        update();
}

void CoordButtonImage::OnLButtonUp(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (buttons_.Release(p.x(), p.y(), MouseKeyState(*event)))
        update();
}

void CoordButtonImage::OnMouseMove(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    ShowToolTip(buttons_.Hover(p.x(), p.y()), event);
    update();
}

void CoordButtonImage::OnMouseLeave()
{
    buttons_.Leave();
    SetToolTipText(QString());
    update();
}

void CoordButtonImage::ShowToolTip(const QString& text, QMouseEvent* event)
{
    if (text == GetToolTipText())
        return;
    SetToolTipText(text);
    // A tooltip already on screen belongs to the previous key: move it to the new one.
    if (QToolTip::isVisible())
        QToolTip::showText(event->globalPosition().toPoint(), text, this);
}
