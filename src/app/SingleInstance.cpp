#include "app/SingleInstance.h"

#include "platform/RuntimeFolder.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr char kActivateRequest[] = "activate\n";
constexpr char kActivatedReply[] = "ok\n";

// The instance name comes from the resource folder: keep it a plain file name.
QString SafeName(const QString& name)
{
    QString out;
    for (QChar c : name)
        out += c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.' ? c : QChar(u'_');
    if (out.isEmpty() || out.startsWith(u'.'))
        out.prepend(QStringLiteral("kbcompanion"));
    return out;
}

} // namespace

SingleInstance::SingleInstance(QString instanceName) : name_(SafeName(instanceName)) {}

SingleInstance::~SingleInstance()
{
    StopListening();
    if (lockFd_ >= 0)
        ::close(lockFd_); // releases the lock
}

QString SingleInstance::LockPath() const
{
    const std::string folder = platform::RuntimeFolder();
    return folder.empty() ? QString() : QString::fromStdString(folder) + u'/' + name_ + QStringLiteral(".lock");
}

QString SingleInstance::SocketPath() const
{
    const std::string folder = platform::RuntimeFolder();
    return folder.empty() ? QString() : QString::fromStdString(folder) + u'/' + name_ + QStringLiteral(".sock");
}

bool SingleInstance::TryBecomeFirst()
{
    const QString path = LockPath();
    if (path.isEmpty()) {
        first_ = true;
        return true;
    }
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        first_ = true;
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        first_ = false;
        return false;
    }
    lockFd_ = fd;
    first_ = true;
    return true;
}

bool SingleInstance::Listen(std::function<void()> activate)
{
    const QString path = SocketPath();
    if (path.isEmpty())
        return false;
    activate_ = std::move(activate);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file left here is a crashed run's.
    QLocalServer::removeServer(path);
    if (!server_->listen(path)) {
        server_.reset();
        return false;
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            std::erase_if(connections_, [](const QPointer<QLocalSocket>& open) { return open.isNull(); });
            while (int(connections_.size()) >= kMaxConnections) {
                if (QLocalSocket* oldest = connections_.front())
                    oldest->abort();
                connections_.pop_front();
            }
            connections_.push_back(socket);
            // A connection that sends nothing is closed: it would hold a descriptor for good.
            QTimer::singleShot(handshakeLimitMs_, socket, [socket] { socket->abort(); });
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                // Only the one request is understood; anything else is dropped with the connection.
                const qint64 length = qint64(sizeof(kActivateRequest) - 1);
                if (socket->bytesAvailable() < length && !socket->peek(length).contains('\n'))
                    return;
                const QByteArray request = socket->read(length);
                if (request == QByteArray(kActivateRequest) && activate_) {
                    activate_();
                    socket->write(kActivatedReply);
                    socket->flush();
                }
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

int SingleInstance::ConnectionCount() const
{
    int open = 0;
    for (const QPointer<QLocalSocket>& socket : connections_)
        open += !socket.isNull() && socket->state() == QLocalSocket::ConnectedState;
    return open;
}

void SingleInstance::StopListening()
{
    if (server_) {
        server_->close();
        server_.reset();
    }
}

bool SingleInstance::ActivateRunning(int timeoutMs) const
{
    const QString path = SocketPath();
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kActivateRequest);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray reply;
    while (reply.size() < int(sizeof(kActivatedReply) - 1) && socket.waitForReadyRead(timeoutMs))
        reply += socket.readAll();
    return reply.startsWith(kActivatedReply);
}
