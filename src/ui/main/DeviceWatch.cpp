#include "ui/main/DeviceWatch.h"

#include "hid/KeyboardNotifications.h"

#include <QSocketNotifier>

DeviceWatch::DeviceWatch() = default;

DeviceWatch::~DeviceWatch()
{
    Stop();
}

bool DeviceWatch::Start(hid::HidBackend& backend, Handler handler)
{
    return Start(hid::RegisterKeyboardNotifications(backend), std::move(handler));
}

bool DeviceWatch::Start(std::unique_ptr<hid::DeviceChangeSource> source, Handler handler)
{
    Stop();
    if (!source || source->Descriptor() < 0)
        return false;
    source_ = std::move(source);
    handler_ = std::move(handler);
    notifier_ = std::make_unique<QSocketNotifier>(source_->Descriptor(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Poll(); });
    return true;
}

void DeviceWatch::Stop()
{
    notifier_.reset();
    source_.reset();
    handler_ = nullptr;
}

void DeviceWatch::Poll()
{
    if (!source_)
        return;
    // The handler may stop the watch (the window ends on removal): work on a copy.
    const std::vector<hid::DeviceChange> changes = source_->ReadChanges();
    Handler handler = handler_;
    for (const hid::DeviceChange& change : changes) {
        if (handler)
            handler(change);
        if (!source_)
            break;
    }
}
