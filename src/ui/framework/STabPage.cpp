#include "ui/framework/STabPage.h"

#include "ui/framework/SApplication.h"
#include "ui/framework/SAttr.h"

STabPage::STabPage(QWidget* parent)
    : SWindow(parent)
{
}

void STabPage::SetTitle(const QString& title, bool translate)
{
    titleSource_ = title;
    translateTitle_ = translate;
    title_ = translate ? Tr(title) : title;
    if (SWindow* tab = GetParentWnd())
        tab->update();
}

bool STabPage::OnAttribute(const QString& name, const QString& value, bool loading)
{
    if (name == u"title") {
        SApplication* app = SApplication::Instance();
        SetTitle(app ? app->ResolveString(value) : value, loading);
        return true;
    }
    if (name == u"iconIndex") {
        iconIndex_ = sattr::ToInt(value, -1);
        return true;
    }
    return SWindow::OnAttribute(name, value, loading);
}

void STabPage::OnLanguageChanged()
{
    SWindow::OnLanguageChanged();
    if (translateTitle_)
        SetTitle(titleSource_, true);
}
