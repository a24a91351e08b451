#pragma once

#include "ui/framework/SEvents.h"

#include <QList>
#include <QPair>
#include <QString>
#include <vector>

// The subscribers of one control's framework events and the names of the events it fires.
class SEventSet {
public:
    // Adds a subscriber; returns its subscription id (> 0), 0 for an empty handler. A
    // non-null `tag` makes the subscription unique: a later one with the same event id
    // and tag replaces the handler and keeps the id.
    int Subscribe(int eventId, SEventHandler handler, const void* tag);
    bool Unsubscribe(int subscriptionId);
    bool Unsubscribe(int eventId, const void* tag);
    bool IsSubscribed(int eventId, const void* tag) const;
    // Runs the subscribers of args.id in order, counting those that handled it.
    // Subscribers may subscribe or unsubscribe meanwhile: those removed are skipped,
    // those added wait for the next event.
    void Run(SEventArgs& args);

    void AddEvent(int eventId, const QString& eventName);
    QString GetEventName(int eventId) const;

private:
    struct Subscription {
        int subId;
        int eventId;
        const void* tag;
        SEventHandler handler;
    };
    int nextSubId_ = 1;
    std::vector<Subscription> subscriptions_;
    QList<QPair<int, QString>> names_;
};
