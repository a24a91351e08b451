#pragma once

#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

// One running program per user and instance name: the first start holds a lock file in the
// runtime folder for its whole life; while its main window exists it listens on a local socket
// beside it, and a later start asks it there to bring its window forward.
class SingleInstance {
public:
    explicit SingleInstance(QString instanceName);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock; false when another process holds it. When the lock file cannot be
    // opened at all the program carries on as the first instance (true).
    bool TryBecomeFirst();
    bool IsFirst() const { return first_; }

    // First instance: answers activation requests by calling ACTIVATE on the event loop. At
    // most kMaxConnections are open at once (a new one closes the oldest), and each must send
    // its request within the handshake limit: idle connections cannot pile up descriptors.
    static constexpr int kMaxConnections = 8;
    static constexpr int kHandshakeLimitMs = 2000;
    bool Listen(std::function<void()> activate);
    int ConnectionCount() const;
    void SetHandshakeLimitForTesting(int ms) { handshakeLimitMs_ = ms; }
    void StopListening();

    // Second instance: asks the first to show its window; true when it confirmed.
    bool ActivateRunning(int timeoutMs = 3000) const;

    QString LockPath() const;
    QString SocketPath() const;

private:
    QString name_;
    int lockFd_ = -1;
    bool first_ = false;
    std::unique_ptr<QLocalServer> server_;
    std::function<void()> activate_;
    std::deque<QPointer<QLocalSocket>> connections_; // oldest first
    int handshakeLimitMs_ = kHandshakeLimitMs;
};
