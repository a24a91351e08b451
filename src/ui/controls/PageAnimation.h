#pragma once

// The icon animation of one animated tab page, counted in timeline ticks of 10 ms.
// In-animation (on hover): plays the in-frames once and holds the last one.
// Out-animation (on leave): plays the out-frames except the last, then the static icon returns.
class PageAnimation {
public:
    static constexpr int kNone = 0;
    static constexpr int kIn = 1;
    static constexpr int kOut = 2;
    static constexpr int kTickMs = 10;

    void Start(int state, int frameTime);
    // One timeline tick. Frame counts are the state counts of the page's skins, -1 without a
    // skin. Returns true when the tab must be redrawn.
    bool Tick(int frameTime, int inFrames, int outFrames);

    int State() const { return animState_; }
    int Frame() const { return frame_; }
    int Countdown() const { return countdown_; }

private:
    int animState_ = kNone;
    int frame_ = 0;
    int countdown_ = 0;
};
