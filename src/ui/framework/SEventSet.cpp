#include "ui/framework/SEventSet.h"

int SEventSet::Subscribe(int eventId, SEventHandler handler, const void* tag)
{
    if (!handler)
        return 0;
    if (tag) {
        for (Subscription& s : subscriptions_) {
            if (s.eventId == eventId && s.tag == tag) {
                s.handler = std::move(handler);
                return s.subId;
            }
        }
    }
    int subId = nextSubId_++;
    subscriptions_.push_back({subId, eventId, tag, std::move(handler)});
    return subId;
}

bool SEventSet::Unsubscribe(int subscriptionId)
{
    for (auto it = subscriptions_.begin(); it != subscriptions_.end(); ++it) {
        if (it->subId == subscriptionId) {
            subscriptions_.erase(it);
            return true;
        }
    }
    return false;
}

bool SEventSet::Unsubscribe(int eventId, const void* tag)
{
    for (auto it = subscriptions_.begin(); it != subscriptions_.end(); ++it) {
        if (it->eventId == eventId && it->tag == tag) {
            subscriptions_.erase(it);
            return true;
        }
    }
    return false;
}

bool SEventSet::IsSubscribed(int eventId, const void* tag) const
{
    for (const Subscription& s : subscriptions_)
        if (s.eventId == eventId && s.tag == tag)
            return true;
    return false;
}

void SEventSet::Run(SEventArgs& args)
{
    // Walk a snapshot of the ids; the handler is copied so that a subscriber may
    // remove itself while it runs.
    std::vector<int> ids;
    for (const Subscription& s : subscriptions_)
        if (s.eventId == args.id)
            ids.push_back(s.subId);
    for (int subId : ids) {
        SEventHandler handler;
        for (const Subscription& s : subscriptions_)
            if (s.subId == subId)
                handler = s.handler;
        if (handler && handler(args))
            ++args.handled;
    }
}

void SEventSet::AddEvent(int eventId, const QString& eventName)
{
    for (auto& e : names_) {
        if (e.first == eventId) {
            e.second = eventName;
            return;
        }
    }
    names_.append({eventId, eventName});
}

QString SEventSet::GetEventName(int eventId) const
{
    for (const auto& e : names_)
        if (e.first == eventId)
            return e.second;
    return {};
}
