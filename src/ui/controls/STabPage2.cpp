#include "ui/controls/STabPage2.h"

#include "ui/framework/SApplication.h"

STabPage2::STabPage2(QWidget* parent)
    : STabPage(parent)
{
}

bool STabPage2::OnAttribute(const QString& name, const QString& value, bool loading)
{
    if (name == u"ani_in" || name == u"ani_out") {
        SApplication* app = SApplication::Instance();
        SSkinObj* skin = app ? app->GetSkin(value) : nullptr;
        if (!skin)
            return false;
        (name == u"ani_in" ? aniIn_ : aniOut_) = skin;
        return true;
    }
    return STabPage::OnAttribute(name, value, loading);
}
