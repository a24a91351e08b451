#include "ui/controls/SAnimImg.h"

#include "ui/framework/SApplication.h"
#include "ui/framework/SAttr.h"
#include "ui/framework/SHostWnd.h"
#include "ui/framework/SSkinObj.h"

#include <QPainter>

namespace {

SSkinObj* SkinByName(const QString& name)
{
    SApplication* app = SApplication::Instance();
    return app ? app->GetSkin(name) : nullptr;
}

} // namespace

SAnimImg::SAnimImg(QWidget* parent)
    : SWindow(parent)
{
    // Hover and leave notifications start and end the animation.
    setMouseTracking(true);
}

// A handler still registered removes itself from its timeline when destroyed.
SAnimImg::~SAnimImg() = default;

bool SAnimImg::OnAttribute(const QString& name, const QString& value, bool loading)
{
    if (name == u"interval" || name == u"autorun") {
        int number = 0;
        if (!sattr::ParseInt(value, number))
            return false;
        if (name == u"interval")
            animation_.SetInterval(number);
        else
            animation_.SetAutorun(number);
        return true;
    }
    if (name == u"ani_in" || name == u"ani_out") {
        SSkinObj* skin = SkinByName(value);
        if (!skin)
            return false;
        (name == u"ani_in" ? aniIn_ : aniOut_) = skin;
        return true;
    }
    return SWindow::OnAttribute(name, value, loading);
}

void SAnimImg::OnCreate()
{
    timelineHost_ = GetHostWnd();
    if (timelineHost_)
        timelineHost_->RegisterTimelineHandler(this);
    animation_.Create();
}

void SAnimImg::OnDestroy()
{
    if (timelineHost_)
        timelineHost_->UnregisterTimelineHandler(this);
    timelineHost_ = nullptr;
}

int SAnimImg::InFrames() const
{
    return aniIn_ ? aniIn_->GetStates() : -1;
}

int SAnimImg::OutFrames() const
{
    return aniOut_ ? aniOut_->GetStates() : -1;
}

void SAnimImg::OnNextFrame()
{
    if (animation_.Tick(InFrames(), OutFrames()))
        update();
}

QSize SAnimImg::GetDesiredSize() const
{
    return aniIn_ ? aniIn_->GetSkinSize() : QSize(0, 0);
}

void SAnimImg::OnPaint(QPainter& painter)
{
    const ImageAnimation::Picture picture = animation_.Current(InFrames(), OutFrames());
    if (picture.skin == ImageAnimation::Skin::In)
        aniIn_->Draw(painter, rect(), picture.frame);
    else if (picture.skin == ImageAnimation::Skin::Out)
        aniOut_->Draw(painter, rect(), picture.frame);
}

void SAnimImg::OnMouseHover()
{
    animation_.Hover();
    update();
    SWindow::OnMouseHover();
}

void SAnimImg::OnMouseLeave()
{
    animation_.Leave();
    SWindow::OnMouseLeave();
}
