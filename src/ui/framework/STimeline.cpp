#include "ui/framework/STimeline.h"

#include <algorithm>

ITimelineHandler::~ITimelineHandler()
{
    if (timeline_)
        timeline_->Unregister(this);
}

STimeline::STimeline()
{
    timer_.setInterval(kFrameMilliseconds);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
}

STimeline::~STimeline()
{
    for (ITimelineHandler* h : handlers_)
        h->timeline_ = nullptr;
}

bool STimeline::Register(ITimelineHandler* handler)
{
    if (!handler || handler->timeline_)
        return false;
    handler->timeline_ = this;
    handlers_.push_back(handler);
    Update();
    return true;
}

bool STimeline::Unregister(ITimelineHandler* handler)
{
    auto it = std::find(handlers_.begin(), handlers_.end(), handler);
    if (it == handlers_.end())
        return false;
    handlers_.erase(it);
    handler->timeline_ = nullptr;
    Update();
    return true;
}

bool STimeline::IsRegistered(const ITimelineHandler* handler) const
{
    return std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end();
}

void STimeline::SetVisible(bool visible)
{
    visible_ = visible;
    Update();
}

void STimeline::Tick()
{
    // A handler may unregister itself or others while the frame runs.
    std::vector<ITimelineHandler*> snapshot = handlers_;
    for (ITimelineHandler* h : snapshot)
        if (IsRegistered(h))
            h->OnNextFrame();
}

void STimeline::Update()
{
    int interval = 0;
    for (const ITimelineHandler* h : handlers_) {
        const int wanted = std::max(kFrameMilliseconds, h->FrameInterval());
        interval = interval == 0 ? wanted : std::min(interval, wanted);
    }
    if (interval > 0 && interval != timer_.interval())
        timer_.setInterval(interval);
    bool run = visible_ && !handlers_.empty();
    if (run && !timer_.isActive())
        timer_.start();
    else if (!run && timer_.isActive())
        timer_.stop();
}
