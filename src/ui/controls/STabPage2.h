#pragma once

#include "ui/controls/PageAnimation.h"
#include "ui/framework/STabPage.h"

class SSkinObj;

// A tab page whose tab icon plays `ani_in` when the mouse enters the tab and `ani_out` when
// it leaves (frames of multi-state skins), driven by its `tabctrl2`.
class STabPage2 : public STabPage {
    Q_OBJECT
    S_CLASS_NAME(STabPage2, STabPage, "page2")

public:
    explicit STabPage2(QWidget* parent = nullptr);

    SSkinObj* AniIn() const { return aniIn_; }
    SSkinObj* AniOut() const { return aniOut_; }
    PageAnimation& Animation() { return animation_; }
    const PageAnimation& Animation() const { return animation_; }

protected:
    bool OnAttribute(const QString& name, const QString& value, bool loading) override;

private:
    PageAnimation animation_;
    SSkinObj* aniIn_ = nullptr;
    SSkinObj* aniOut_ = nullptr;
};
