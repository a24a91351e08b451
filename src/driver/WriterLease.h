#pragma once

#include <string>

// The program's side of the virtual device's liveness signal: a connection to vhidev held
// while the program may have injected keys down. When the program ends in any way, the
// kernel closes the connection and vhidev releases every key. Nothing is sent on it.
class WriterLease {
public:
    WriterLease() = default;
    ~WriterLease() { Release(); }
    WriterLease(const WriterLease&) = delete;
    WriterLease& operator=(const WriterLease&) = delete;

    // Connects when not yet connected; false when vhidev offers no lease (an older vhidev,
    // or none running): the program then works as before, without the signal.
    bool Take();
    void Release();
    bool Held() const { return fd_ >= 0; }

    // The socket: $KBCOMPANION_VHIDEV_SOCKET, or /run/kbcompanion/vhidev.sock.
    static std::string SocketPath();

private:
    int fd_ = -1;
};
