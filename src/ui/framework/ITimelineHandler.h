#pragma once

class STimeline;

// Something animated by its host window's timeline. OnNextFrame runs once per
// frame tick (about every 10 ms, or as FrameInterval asks) while the handler is registered and
// the host is visible. A handler that is destroyed while registered removes itself.
class ITimelineHandler {
public:
    virtual void OnNextFrame() = 0;
    // How often the handler wants a frame, in milliseconds. The timeline ticks as often as its
    // most frequent handler asks, and never more often than every 10 ms.
    virtual int FrameInterval() const { return 10; }

protected:
    ITimelineHandler() = default;
    ITimelineHandler(const ITimelineHandler&) = delete;
    ITimelineHandler& operator=(const ITimelineHandler&) = delete;
    virtual ~ITimelineHandler();

private:
    friend class STimeline;
    STimeline* timeline_ = nullptr;
};
