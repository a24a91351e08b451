#include "ui/controls/PageAnimation.h"

void PageAnimation::Start(int state, int frameTime)
{
    animState_ = state;
    frame_ = 0;
    countdown_ = frameTime;
}

bool PageAnimation::Tick(int frameTime, int inFrames, int outFrames)
{
    if (animState_ == kNone)
        return false;
    countdown_ -= kTickMs;
    if (countdown_ >= 1)
        return false;
    frame_ += 1;
    if (animState_ == kIn) {
        if (inFrames < 0) {
            animState_ = kNone;
        } else {
            const int last = inFrames > 0 ? inFrames - 1 : 0;
            if (frame_ >= last)
                frame_ = last;
        }
    } else if (animState_ == kOut) {
        if (outFrames < 0 || frame_ >= outFrames - 1)
            animState_ = kNone;
    }
    countdown_ = frameTime;
    return true;
}
