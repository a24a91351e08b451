#pragma once

#include "ui/framework/ITimelineHandler.h"
#include "ui/framework/STabCtrl.h"

class SHostWnd;
class STabPage2;

// A tab control whose `page2` tabs animate their icons on hover and leave, and whose header can
// have a background skin (`tabHeadBgSkin`). Frames advance every 50 ms of the host's timeline.
class STabCtrl2 : public STabCtrl, public ITimelineHandler {
    Q_OBJECT
    S_CLASS_NAME(STabCtrl2, STabCtrl, "tabctrl2")

public:
    static constexpr int kFrameTime = 50;

    explicit STabCtrl2(QWidget* parent = nullptr);
    ~STabCtrl2() override;

    void OnNextFrame() override;
    SSkinObj* GetHeadBgSkin() const { return headBgSkin_; }

protected:
    bool OnAttribute(const QString& name, const QString& value, bool loading) override;
    void OnCreate() override;
    void OnDestroy() override;
    void DrawHeader(QPainter& painter) override;
    void DrawItem(QPainter& painter, const QRect& rect, int index, int state) override;

private:
    STabPage2* AnimatedPage(int index) const;
    // The skin and frame playing on tab index; false when its static icon shows.
    bool AnimationFrame(int index, SSkinObj*& skin, int& frame) const;
    bool OnItemHover(SEventArgs& e);
    bool OnItemLeave(SEventArgs& e);
    void StartAnimation(int index, int state);

    SSkinObj* headBgSkin_ = nullptr;
    int frameTime_ = kFrameTime;
    SHostWnd* timelineHost_ = nullptr;
};
