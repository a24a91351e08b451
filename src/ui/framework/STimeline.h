#pragma once

#include "ui/framework/ITimelineHandler.h"

#include <QTimer>
#include <vector>

// The frame clock of one host window. Its timer runs only while at least one
// handler is registered and the window is visible; otherwise nothing wakes up.
class STimeline {
public:
    static constexpr int kFrameMilliseconds = 10;

    STimeline();
    ~STimeline();
    STimeline(const STimeline&) = delete;
    STimeline& operator=(const STimeline&) = delete;

    // False when the handler is already registered here or with another timeline.
    bool Register(ITimelineHandler* handler);
    bool Unregister(ITimelineHandler* handler);
    bool IsRegistered(const ITimelineHandler* handler) const;
    int HandlerCount() const { return int(handlers_.size()); }

    void SetVisible(bool visible);
    bool IsRunning() const { return timer_.isActive(); }
    int Interval() const { return timer_.interval(); }
    // One frame, as the timer would run it (tests drive frames with it).
    void Tick();

private:
    void Update();

    std::vector<ITimelineHandler*> handlers_;
    QTimer timer_;
    bool visible_ = false;
};
