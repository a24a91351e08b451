#include "ui/controls/CoordButtonImage.h"

#include "platform/AppFolder.h"
#include "settings/SettingsLocation.h"
#include "ui/controls/CoordFile.h"
#include "ui/controls/MouseKeyState.h"
#include "ui/framework/SApplication.h"
#include "ui/framework/SAttr.h"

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
    image = loaded;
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
}

QRectF CoordButtonImage::SourceRect(const QImage& image, const QRect& area)
{
    // Key areas are in control pixels; a high-density picture has more pixels per key.
    const qreal ratio = image.devicePixelRatio();
    return QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio);
}

void CoordButtonImage::OnPaint(QPainter& painter)
{
    // Key fills lie under the picture and show only where it is transparent.
    for (const CoordButton& b : buttons_.Buttons())
        painter.fillRect(ToQRect(b.rect), FromFrameworkColor(b.color));
    if (!bgImage_.isNull())
        painter.drawImage(rect(), bgImage_);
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
