#pragma once

#include "UhidPort.h"

#include <string>

namespace components {

// The uhid character device (/dev/uhid): one open file is one virtual HID device.
class UhidDeviceFile final : public IUhidPort {
public:
    UhidDeviceFile() = default;
    ~UhidDeviceFile() override;
    UhidDeviceFile(const UhidDeviceFile&) = delete;
    UhidDeviceFile& operator=(const UhidDeviceFile&) = delete;

    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }

    bool Write(const uhid_event& event) override;
    // Reads one event; false on end of file or error. Short events are zero-extended,
    // as the kernel may send fewer bytes than the structure holds.
    bool Read(uhid_event& event);

private:
    int fd_ = -1;
};

} // namespace components
