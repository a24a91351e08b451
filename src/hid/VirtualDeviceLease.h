#pragma once

#include "hid/HidBackend.h"
#include "hid/HidConnection.h"

#include <memory>
#include <mutex>
#include <string>

namespace hid {

// The writer side of the virtual device for a user: its hidraw node is root's, so the vendor
// collection is "opened" by taking vhidev's writer lease, and each output report written goes
// to vhidev as a packet on that connection. Identity and capabilities come from sysfs, as for
// any collection. A lease vhidev ended (it restarted, or the seat's user changed and came back),
// or refused (another process held it, or this user was not at the keyboard), is taken again on
// the next write: the program need not start again once it may write.
class VirtualDeviceLease final : public HidConnection {
public:
    enum class Answer { Accepted, Refused, Busy, NoDaemon };

    // Takes the lease for RECORD at the socket of SocketPath(); null with ANSWER (and errno:
    // EACCES refused, EBUSY held by another process, ENOENT no vhidev listening) otherwise.
    static std::shared_ptr<VirtualDeviceLease> Take(const HidCollectionRecord& record, Answer& answer);
    // The same, but a refused or busy lease still gives the writer, holding nothing until a
    // write takes it; null only without a vhidev to ask.
    static std::shared_ptr<VirtualDeviceLease> TakeOrWait(const HidCollectionRecord& record, Answer& answer);
    // The socket: $KBCOMPANION_VHIDEV_SOCKET, or /run/kbcompanion/vhidev.sock.
    static std::string SocketPath();

    ~VirtualDeviceLease() override;
    VirtualDeviceLease(const VirtualDeviceLease&) = delete;
    VirtualDeviceLease& operator=(const VirtualDeviceLease&) = delete;

    int TraceValue() const override;
    bool GetAttributes(HidAttributes& attributes) override;
    bool GetCaps(HidCaps& caps) override;
    bool GetFeature(uint8_t* buffer, size_t length) override;
    bool SetFeature(const uint8_t* buffer, size_t length) override;
    // A 64-byte packet (0x05, report id, payload); anything else is refused with EINVAL.
    long Write(const uint8_t* buffer, size_t length) override;

    // vhidev's answer to this writer's latest attempt at the lease (taking it, or a write
    // taking it again), for what the user is told.
    Answer LatestAnswer() const;

private:
    VirtualDeviceLease(int fd, Answer answer, HidCollectionRecord record);
    // A connection holding the lease, or -1 with ANSWER.
    static int Connect(Answer& answer);
    bool SendAll(const uint8_t* buffer, size_t length);

    mutable std::mutex lock_;
    int fd_ = -1;
    Answer answer_;
    HidCollectionRecord record_;
};

} // namespace hid
