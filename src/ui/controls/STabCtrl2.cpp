#include "ui/controls/STabCtrl2.h"

#include "ui/controls/STabPage2.h"
#include "ui/framework/SApplication.h"
#include "ui/framework/SHostWnd.h"
#include "ui/framework/SSkinObj.h"

#include <QPainter>
#include <QRegion>

STabCtrl2::STabCtrl2(QWidget* parent)
    : STabCtrl(parent)
{
}

// A handler still registered removes itself from its timeline when destroyed.
STabCtrl2::~STabCtrl2() = default;

bool STabCtrl2::OnAttribute(const QString& name, const QString& value, bool loading)
{
    if (name == u"tabHeadBgSkin") {
        SApplication* app = SApplication::Instance();
        SSkinObj* skin = app ? app->GetSkin(value) : nullptr;
        if (!skin)
            return false;
        headBgSkin_ = skin;
        return true;
    }
    return STabCtrl::OnAttribute(name, value, loading);
}

void STabCtrl2::OnCreate()
{
    STabCtrl::OnCreate();
    timelineHost_ = GetHostWnd();
    if (timelineHost_)
        timelineHost_->RegisterTimelineHandler(this);
    SubscribeEvent(EVT_TAB_ITEMHOVER, Subscriber(&STabCtrl2::OnItemHover, this), this);
    SubscribeEvent(EVT_TAB_ITEMLEAVE, Subscriber(&STabCtrl2::OnItemLeave, this), this);
}

void STabCtrl2::OnDestroy()
{
    if (timelineHost_)
        timelineHost_->UnregisterTimelineHandler(this);
    timelineHost_ = nullptr;
    STabCtrl::OnDestroy();
}

STabPage2* STabCtrl2::AnimatedPage(int index) const
{
    STabPage* page = GetItem(index);
    return page && page->IsClass(STabPage2::GetClassName()) ? qobject_cast<STabPage2*>(page) : nullptr;
}

void STabCtrl2::StartAnimation(int index, int state)
{
    if (STabPage2* page = AnimatedPage(index)) {
        page->Animation().Start(state, frameTime_);
        update(GetItemRect(index));
    }
}

bool STabCtrl2::OnItemHover(SEventArgs& e)
{
    if (auto* hover = e.As<EventTabItemHover>())
        StartAnimation(hover->iHover, PageAnimation::kIn);
    return false;
}

bool STabCtrl2::OnItemLeave(SEventArgs& e)
{
    if (auto* leave = e.As<EventTabItemLeave>())
        StartAnimation(leave->iLeave, PageAnimation::kOut);
    return false;
}

void STabCtrl2::OnNextFrame()
{
    for (int i = 0; i < GetItemCount(); ++i) {
        STabPage2* page = AnimatedPage(i);
        if (!page)
            continue;
        const int in = page->AniIn() ? page->AniIn()->GetStates() : -1;
        const int out = page->AniOut() ? page->AniOut()->GetStates() : -1;
        if (page->Animation().Tick(frameTime_, in, out))
            update(GetItemRect(i));
    }
}

void STabCtrl2::DrawHeader(QPainter& painter)
{
    if (headBgSkin_)
        headBgSkin_->Draw(painter, GetTitleRect(), 0);
    STabCtrl::DrawHeader(painter);
}

bool STabCtrl2::AnimationFrame(int index, SSkinObj*& skin, int& frame) const
{
    STabPage2* page = AnimatedPage(index);
    if (!page)
        return false;
    const PageAnimation& animation = page->Animation();
    if (animation.State() == PageAnimation::kIn && page->AniIn())
        skin = page->AniIn();
    else if (animation.State() == PageAnimation::kOut && page->AniOut())
        skin = page->AniOut();
    else
        return false;
    frame = animation.Frame();
    return true;
}

void STabCtrl2::DrawItem(QPainter& painter, const QRect& rect, int index, int state)
{
    SSkinObj* frameSkin = nullptr;
    int frame = 0;
    if (rect.isEmpty() || !AnimationFrame(index, frameSkin, frame)) {
        STabCtrl::DrawItem(painter, rect, index, state);
        return;
    }
    // The base draws the tab, its static icon and the text; the icon place is kept out of that
    // and gets the tab's background and the animation frame instead.
    SSkinObj* iconSkin = GetIconSkin();
    const QRect icon(rect.topLeft() + GetIconPos(), iconSkin ? iconSkin->GetSkinSize() : frameSkin->GetSkinSize());
    painter.save();
    painter.setClipRegion(QRegion(rect).subtracted(QRegion(icon)), Qt::IntersectClip);
    STabCtrl::DrawItem(painter, rect, index, state);
    painter.restore();
    painter.save();
    painter.setClipRect(icon, Qt::IntersectClip);
    if (SSkinObj* tabSkin = GetTabSkin())
        tabSkin->Draw(painter, rect, state);
    frameSkin->Draw(painter, icon, frame);
    painter.restore();
}
