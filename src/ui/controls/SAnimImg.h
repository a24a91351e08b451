#pragma once

#include "ui/controls/ImageAnimation.h"
#include "ui/framework/ITimelineHandler.h"
#include "ui/framework/SWindow.h"

class SSkinObj;

// An image that plays its `ani_in` frames when hovered (or every `autorun` seconds) and its
// `ani_out` frames afterwards, driven by the host window's timeline.
class SAnimImg : public SWindow, public ITimelineHandler {
    Q_OBJECT
    S_CLASS_NAME(SAnimImg, SWindow, "anmimg")

public:
    explicit SAnimImg(QWidget* parent = nullptr);
    ~SAnimImg() override;

    void OnNextFrame() override;
    QSize GetDesiredSize() const override;

    const ImageAnimation& Animation() const { return animation_; }
    SSkinObj* AniIn() const { return aniIn_; }
    SSkinObj* AniOut() const { return aniOut_; }

protected:
    bool OnAttribute(const QString& name, const QString& value, bool loading) override;
    void OnCreate() override;
    void OnDestroy() override;
    void OnPaint(QPainter& painter) override;
    void OnMouseHover() override;
    void OnMouseLeave() override;

private:
    int InFrames() const;
    int OutFrames() const;

    ImageAnimation animation_;
    SSkinObj* aniIn_ = nullptr;
    SSkinObj* aniOut_ = nullptr;
    SHostWnd* timelineHost_ = nullptr;
};
