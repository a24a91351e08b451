#pragma once

#include "InputEvent.h"

#include <string>

struct libevdev;
struct libevdev_uinput;

namespace vhidflt {

// A uinput device with the name, ids and capabilities of a real one (key repeat included),
// through which the events the daemon does not capture reach the system.
class UinputClone final : public IEventSink {
public:
    UinputClone() = default;
    ~UinputClone() override;
    UinputClone(const UinputClone&) = delete;
    UinputClone& operator=(const UinputClone&) = delete;

    bool Create(const libevdev* original, const std::string& uinputPath);
    bool Emit(const std::vector<InputEvent>& frame) override;
    int FeedbackDescriptor() const override { return fd_; }
    void TakeFeedback(std::vector<InputEvent>& events) override;

private:
    int fd_ = -1;
    libevdev_uinput* device_ = nullptr;
};

} // namespace vhidflt
