#pragma once

class STimeline;

// Something animated by its host window's timeline. OnNextFrame runs once per
// frame tick (about every 10 ms) while the handler is registered and the host is
// visible. A handler that is destroyed while registered removes itself.
class ITimelineHandler {
public:
    virtual void OnNextFrame() = 0;

protected:
    ITimelineHandler() = default;
    ITimelineHandler(const ITimelineHandler&) = delete;
    ITimelineHandler& operator=(const ITimelineHandler&) = delete;
    virtual ~ITimelineHandler();

private:
    friend class STimeline;
    STimeline* timeline_ = nullptr;
};
