#pragma once

#include "hid/HidConnection.h"

#include <memory>

namespace hid {

// A device handle with the two "no handle" states kept apart: Closed (never opened, or
// closed) and Failed (the last open failed). Copies share the open connection; the
// connection closes when the last copy lets go of it.
class HidHandle {
public:
    enum class State { Closed, Failed, Open };

    HidHandle() = default;
    // Open when CONNECTION is not null, Failed otherwise.
    explicit HidHandle(std::shared_ptr<HidConnection> connection);
    static HidHandle Failed();

    State GetState() const { return state_; }
    bool IsOpen() const { return state_ == State::Open; }
    bool IsClosed() const { return state_ == State::Closed; }
    bool IsFailed() const { return state_ == State::Failed; }

    HidConnection* Connection() const { return connection_.get(); }
    const std::shared_ptr<HidConnection>& SharedConnection() const { return connection_; }

    // 0 closed, -1 failed, otherwise the connection's trace value.
    int TraceValue() const;

    // Back to Closed; the connection closes unless another copy holds it.
    void Close();

    // A plain synchronous write of an output report (no time limit): the byte count, or
    // -1 when the handle is not open or the write failed.
    long Write(const uint8_t* buffer, size_t length) const;

private:
    State state_ = State::Closed;
    std::shared_ptr<HidConnection> connection_;
};

} // namespace hid
