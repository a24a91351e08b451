#pragma once

#include "ui/framework/SWindow.h"

// A page of a tab control ("page"): a container shown while its tab is current.
// Attributes: title (translated), iconIndex (state of the tab control's icon skin;
// -1, the default, uses the page's index).
class STabPage : public SWindow {
    Q_OBJECT
    S_CLASS_NAME(STabPage, SWindow, "page")
public:
    explicit STabPage(QWidget* parent = nullptr);

    QString GetTitle() const { return title_; }
    void SetTitle(const QString& title, bool translate = false);
    int GetIconIndex() const { return iconIndex_; }
    void SetIconIndex(int index) { iconIndex_ = index; }

protected:
    bool OnAttribute(const QString& name, const QString& value, bool loading) override;
    void OnLanguageChanged() override;

private:
    QString titleSource_;
    QString title_;
    bool translateTitle_ = false;
    int iconIndex_ = -1;
};
