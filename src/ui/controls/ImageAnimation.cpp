#include "ui/controls/ImageAnimation.h"

#include <climits>

void ImageAnimation::Create()
{
    if (autorun_ >= 0) {
        autorunPending_ = true;
        // Saturates: a period of more than 24 days means "practically never", not an overflow.
        autorunDelay_ = autorun_ > INT_MAX / 1000 ? INT_MAX : autorun_ * 1000;
    }
}

void ImageAnimation::Hover()
{
    hoverCount_ += 1;
    animState_ = kIn;
    frame_ = 0;
    frameElapsed_ = 0;
    autorunElapsed_ = 0;
}

void ImageAnimation::Leave()
{
    hoverCount_ -= 1;
}

bool ImageAnimation::Tick(int inFrames, int outFrames)
{
    bool redraw = false;
    if (animState_ > kIdle) {
        frameElapsed_ += kTickMs;
        if (frameElapsed_ >= interval_) {
            redraw = Advance(inFrames, outFrames);
            frameElapsed_ = 0;
        }
    }
    if (autorunPending_) {
        autorunElapsed_ += kTickMs;
        if (autorunElapsed_ >= autorunDelay_) {
            autorunElapsed_ = 0;
            frame_ = 0;
            autorunPending_ = false;
            animState_ = kIn;
        }
    }
    return redraw;
}

bool ImageAnimation::Advance(int inFrames, int outFrames)
{
    if (animState_ == kIn) {
        if (inFrames < 0)
            return false;
        frame_ += 1;
        if (frame_ >= inFrames) {
            if (autorun_ < 0) {
                frame_ = inFrames > 0 ? inFrames - 1 : 0;
                if (hoverCount_ <= 0 && outFrames >= 0) {
                    animState_ = kOut;
                    frame_ = 0;
                    frameElapsed_ = 0;
                }
            } else {
                if (autorun_ == 0)
                    frame_ = 0;
                animState_ = kIdle;
                autorunPending_ = true;
            }
        }
        return true;
    }
    if (animState_ == kOut) {
        if (outFrames < 0)
            return false;
        if (frame_ >= outFrames - 1) {
            animState_ = kIdle;
            return false;
        }
        frame_ += 1;
        return true;
    }
    return false;
}

ImageAnimation::Picture ImageAnimation::Current(int inFrames, int outFrames) const
{
    if (animState_ == kIn && inFrames >= 0)
        return {Skin::In, frame_};
    if (animState_ == kOut && outFrames >= 0)
        return {Skin::Out, frame_};
    if (inFrames >= 0)
        return {Skin::In, 0};
    return {Skin::None, 0};
}
