#include "hid/VirtualDeviceLease.h"

#include "shared/VirtualDevicePacket.h"
#include "shared/VirtualDeviceSocket.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace hid {

namespace {

// vhidev answers at once; this only bounds a daemon that hangs.
constexpr int kAnswerTimeMs = 2000;

} // namespace

std::string VirtualDeviceLease::SocketPath()
{
    const char* env = std::getenv(vdevlease::kSocketPathVariable);
    return env && *env ? std::string(env) : std::string(vdevlease::kDefaultSocketPath);
}

VirtualDeviceLease::Answer VirtualDeviceLease::LatestAnswer() const
{
    std::lock_guard g(lock_);
    return answer_;
}

int VirtualDeviceLease::Connect(Answer& answer)
{
    answer = Answer::NoDaemon;
    const std::string path = SocketPath();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    char reply = 0;
    ssize_t got = -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kAnswerTimeMs) > 0)
            got = ::recv(fd, &reply, 1, 0);
    }
    if (got == 1 && reply == vdevlease::kAccepted) {
        answer = Answer::Accepted;
        return fd;
    }
    ::close(fd);
    if (got == 1 && reply == vdevlease::kRefused) {
        answer = Answer::Refused;
        errno = EACCES;
    } else if (got == 1 && reply == vdevlease::kBusy) {
        answer = Answer::Busy;
        errno = EBUSY;
    } else {
        errno = ENOENT; // no vhidev there, or one that answers nothing
    }
    return -1;
}

std::shared_ptr<VirtualDeviceLease> VirtualDeviceLease::Take(const HidCollectionRecord& record, Answer& answer)
{
    const int fd = Connect(answer);
    if (fd < 0)
        return nullptr;
    return std::shared_ptr<VirtualDeviceLease>(new VirtualDeviceLease(fd, answer, record));
}

std::shared_ptr<VirtualDeviceLease> VirtualDeviceLease::TakeOrWait(const HidCollectionRecord& record, Answer& answer)
{
    const int fd = Connect(answer);
    if (fd < 0 && answer == Answer::NoDaemon)
        return nullptr;
    const int error = errno;
    auto lease = std::shared_ptr<VirtualDeviceLease>(new VirtualDeviceLease(fd, answer, record));
    errno = error;
    return lease;
}

VirtualDeviceLease::VirtualDeviceLease(int fd, Answer answer, HidCollectionRecord record)
    : fd_(fd)
    , answer_(answer)
    , record_(std::move(record))
{
}

VirtualDeviceLease::~VirtualDeviceLease()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int VirtualDeviceLease::TraceValue() const
{
    std::lock_guard g(lock_);
    return fd_;
}

bool VirtualDeviceLease::GetAttributes(HidAttributes& attributes)
{
    attributes.vendorId = record_.vendorId;
    attributes.productId = record_.productId;
    attributes.versionNumber = record_.release;
    return true;
}

bool VirtualDeviceLease::GetCaps(HidCaps& caps)
{
    caps = record_.caps;
    return true;
}

bool VirtualDeviceLease::GetFeature(uint8_t*, size_t)
{
    errno = EIO; // the virtual device has no feature reports
    return false;
}

bool VirtualDeviceLease::SetFeature(const uint8_t*, size_t)
{
    errno = EIO;
    return false;
}

bool VirtualDeviceLease::SendAll(const uint8_t* buffer, size_t length)
{
    size_t sent = 0;
    while (sent < length) {
        const ssize_t n = ::send(fd_, buffer + sent, length - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

long VirtualDeviceLease::Write(const uint8_t* buffer, size_t length)
{
    if (buffer == nullptr || length != vdevpacket::kPacketSize) {
        errno = EINVAL;
        return -1;
    }
    std::lock_guard g(lock_);
    if (fd_ >= 0 && SendAll(buffer, length))
        return static_cast<long>(length);
    // The lease ended on vhidev's side (it restarted, or our user left the seat and came
    // back), or was never had: take it again once. Refused, the write fails and the answer
    // says why.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = Connect(answer_);
    if (fd_ >= 0 && SendAll(buffer, length))
        return static_cast<long>(length);
    const int error = errno;
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    errno = error;
    return -1;
}

} // namespace hid
