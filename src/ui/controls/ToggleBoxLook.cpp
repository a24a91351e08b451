#include "ui/controls/ToggleBoxLook.h"

#include "ui/framework/SApplication.h"
#include "ui/framework/SAttr.h"
#include "ui/framework/SSkinObj.h"

bool ToggleBoxLook::OnAttribute(const QString& name, const QString& value, bool& accepted)
{
    if (name == u"iconSkin") {
        SApplication* app = SApplication::Instance();
        SSkinObj* skin = app ? app->GetSkin(value) : nullptr;
        accepted = skin != nullptr;
        if (skin)
            iconSkin_ = skin;
        return true;
    }
    if (name == u"iconPos") {
        // "x,y"; with one number only x changes.
        accepted = sattr::ParsePoint(value, iconPos_);
        return true;
    }
    if (name == u"textX") {
        accepted = sattr::ParseInt(value, textX_);
        return true;
    }
    if (name == u"textY") {
        accepted = sattr::ParseInt(value, textY_);
        return true;
    }
    return false;
}

int ToggleBoxLook::BoxState(bool pushed, bool hover, bool checked, int states)
{
    if (pushed)
        return 2;
    if (hover)
        return 1;
    if (checked)
        return states > 1 ? states - 1 : 0;
    return 0;
}

QRect ToggleBoxLook::TextRect(const QRect& client) const
{
    QRect r = client;
    const int iconWidth = iconSkin_ ? iconSkin_->GetSkinSize().width() : 0;
    r.setLeft(r.left() + iconPos_.x() + textX_ + iconWidth);
    r.setTop(r.top() + iconPos_.y() + textY_);
    return r;
}

void ToggleBoxLook::Paint(QPainter& painter, const QRect& client, SSkinObj* boxSkin, int boxState, int iconState) const
{
    if (boxSkin)
        boxSkin->Draw(painter, client, boxState);
    if (iconSkin_ && iconState >= 0)
        iconSkin_->Draw(painter, QRect(client.topLeft() + iconPos_, iconSkin_->GetSkinSize()), iconState);
}
