#pragma once

// The frame bookkeeping of an animated image, counted in timeline ticks of 10 ms.
// Hover plays the in-frames and holds the last while the mouse stays; after it leaves the
// out-frames play. With autorun n >= 0 the in-animation also starts on its own every n seconds.
class ImageAnimation {
public:
    static constexpr int kIdle = 0;
    static constexpr int kIn = 1;
    static constexpr int kOut = 2;
    static constexpr int kTickMs = 10;

    enum class Skin { None, In, Out };
    struct Picture {
        Skin skin;
        int frame;
        bool operator==(const Picture&) const = default;
    };

    void SetInterval(int interval) { interval_ = interval; }
    // Any negative value means hover only.
    void SetAutorun(int autorun) { autorun_ = autorun < 0 ? -1 : autorun; }
    int Interval() const { return interval_; }
    int Autorun() const { return autorun_; }

    // Frame counts below are the state counts of the skins, -1 without a skin.
    void Create();
    void Hover();
    void Leave();
    // One timeline tick; true when the image must be redrawn.
    bool Tick(int inFrames, int outFrames);
    // What to draw now.
    Picture Current(int inFrames, int outFrames) const;

    int State() const { return animState_; }
    int Frame() const { return frame_; }
    int HoverCount() const { return hoverCount_; }
    bool AutorunPending() const { return autorunPending_; }
    int AutorunDelay() const { return autorunDelay_; }

private:
    bool Advance(int inFrames, int outFrames);

    int interval_ = 50;
    int autorun_ = -1;
    int autorunDelay_ = 0;
    bool autorunPending_ = false;
    int hoverCount_ = 0;
    int animState_ = kIdle;
    int frame_ = 0;
    int frameElapsed_ = 0;
    int autorunElapsed_ = 0;
};
