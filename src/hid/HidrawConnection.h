#pragma once

#include "hid/HidConnection.h"

#include <string>

namespace hid {

// An open hidraw node (or any file descriptor standing in for one). Feature reports go
// through HIDIOCGFEATURE/HIDIOCSFEATURE, output reports through write(). Capabilities and
// attributes come from sysfs where the node is described there, otherwise from the node's
// own ioctls.
class HidrawConnection : public HidConnection {
public:
    // Takes ownership of FD. SYSFSROOT and NODE may be empty (no sysfs description);
    // COLLECTIONINDEX is the 1-based top-level collection the path named, 0 for the first.
    HidrawConnection(int fd, std::string sysfsRoot, std::string node, int collectionIndex);
    ~HidrawConnection() override;

    HidrawConnection(const HidrawConnection&) = delete;
    HidrawConnection& operator=(const HidrawConnection&) = delete;

    int TraceValue() const override { return fd_; }
    bool GetAttributes(HidAttributes& attributes) override;
    bool GetCaps(HidCaps& caps) override;
    bool GetFeature(uint8_t* buffer, size_t length) override;
    bool SetFeature(const uint8_t* buffer, size_t length) override;
    long Write(const uint8_t* buffer, size_t length) override;

private:
    int fd_;
    std::string sysfsRoot_;
    std::string node_;
    int collectionIndex_;
};

} // namespace hid
