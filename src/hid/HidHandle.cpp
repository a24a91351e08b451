#include "hid/HidHandle.h"

#include <cerrno>

namespace hid {

HidHandle::HidHandle(std::shared_ptr<HidConnection> connection)
    : state_(connection ? State::Open : State::Failed)
    , connection_(std::move(connection))
{
}

HidHandle HidHandle::Failed()
{
    return HidHandle(nullptr);
}

int HidHandle::TraceValue() const
{
    switch (state_) {
    case State::Closed:
        return 0;
    case State::Failed:
        return -1;
    case State::Open:
        break;
    }
    return connection_->TraceValue();
}

void HidHandle::Close()
{
    state_ = State::Closed;
    connection_.reset();
}

long HidHandle::Write(const uint8_t* buffer, size_t length) const
{
    if (!IsOpen() || !buffer) {
        errno = EBADF;
        return -1;
    }
    return connection_->Write(buffer, length);
}

} // namespace hid
