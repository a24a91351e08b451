#include "ui/main/CaptureStatus.h"

#include "platform/AppFolder.h"
#include "settings/SettingsLocation.h"
#include "shared/FilterWireProtocol.h"
#include "shared/VirtualDeviceSocket.h"
#include "ui/framework/SApplication.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kHelloWaitMs = 500;
// A socket file that is there but not yet listening (the service is coming up): a few looks
// spaced out, then the watch alone.
constexpr int kRetryDelayMs = 300;
constexpr int kMaxRetries = 3;

enum class Reach { Answers, Missing, NotListening, NotPermitted, Refused, Silent };

std::string FromEnvironment(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    return value && *value ? std::string(value) : std::string(fallback);
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool IsSocket(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Connects to the capture daemon and says Hello, as the channel does.
Reach ReachCaptureDaemon(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return Reach::Missing;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Reach::Missing;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EACCES || error == EPERM)
            return Reach::NotPermitted;
        return error == ENOENT || error == ENOTDIR ? Reach::Missing : Reach::NotListening;
    }
    const auto hello = filterwire::HelloMessage(filterwire::kAccessReadWrite);
    if (::send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) != ssize_t(hello.size())) {
        ::close(fd);
        return Reach::Refused;
    }
    uint8_t reply[filterwire::kHeaderSize];
    size_t got = 0;
    while (got < sizeof reply) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, kHelloWaitMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        const ssize_t n = ::recv(fd, reply + got, sizeof reply - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            return Reach::Refused; // closed on us: the daemon's way of refusing, too
        }
        got += size_t(n);
    }
    ::close(fd);
    if (got < sizeof reply)
        return Reach::Silent;
    const filterwire::Header header = filterwire::DecodeHeader(reply);
    return header.kind == filterwire::Kind::HelloReply && header.status == filterwire::Status::Ok ? Reach::Answers
                                                                                                  : Reach::Refused;
}

// The folder that holds PATH, or its nearest existing ancestor.
QString NearestFolder(const std::string& path)
{
    QString folder = QFileInfo(QString::fromStdString(path)).absolutePath();
    while (!QFileInfo(folder).isDir() && folder != QStringLiteral("/"))
        folder = QFileInfo(folder).absolutePath();
    return folder;
}

} // namespace

CaptureStatus::Paths CaptureStatus::DefaultPaths()
{
    Paths paths;
    paths.captureSocket = FromEnvironment(filterwire::kSocketPathVariable, filterwire::kDefaultSocketPath);
    paths.deviceSocket = FromEnvironment(vdevlease::kSocketPathVariable, vdevlease::kDefaultSocketPath);
    const bool overridden = paths.captureSocket != filterwire::kDefaultSocketPath;
    if (overridden) {
        paths.installedMarks.push_back(QFileInfo(QString::fromStdString(paths.captureSocket)).absolutePath().toStdString());
    } else {
        for (const char* folder : {"/etc/systemd/system", "/lib/systemd/system", "/usr/lib/systemd/system"})
            paths.installedMarks.push_back(std::string(folder) + "/kbcompanion-vhidflt.service");
        paths.alsoWatch.push_back("/run/systemd/seats");
    }
    const std::string application = platform::ApplicationFolder();
    paths.fromPackage = settings::DataFolderFor(application) != application;
    return paths;
}

CaptureStatus::CaptureStatus(Paths paths, QObject* parent) : QObject(parent), paths_(std::move(paths))
{
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        retries_ = 0;
        Follow();
        Look();
    });
}

void CaptureStatus::Start()
{
    Follow();
    Look();
}

void CaptureStatus::Recheck()
{
    retries_ = 0;
    Look();
}

void CaptureStatus::NoteChannelChanged(bool heldElsewhere)
{
    heldElsewhere_.store(heldElsewhere);
    QMetaObject::invokeMethod(this, [this] { Recheck(); }, Qt::QueuedConnection);
}

// Watches the sockets' folders (or, while one is missing, the nearest folder above it, so its
// coming is seen) and the further folders.
void CaptureStatus::Follow()
{
    QStringList wanted;
    for (const std::string* socket : {&paths_.captureSocket, &paths_.deviceSocket})
        if (!socket->empty())
            wanted << NearestFolder(*socket);
    for (const std::string& folder : paths_.alsoWatch)
        if (QFileInfo(QString::fromStdString(folder)).isDir())
            wanted << QString::fromStdString(folder);
    wanted.removeDuplicates();
    const QStringList watched = watcher_.directories();
    for (const QString& folder : watched)
        if (!wanted.contains(folder))
            watcher_.removePath(folder);
    for (const QString& folder : wanted)
        if (!watched.contains(folder))
            watcher_.addPath(folder);
}

CaptureStatus::State CaptureStatus::Probe(const Paths& paths)
{
    bool installed = false;
    for (const std::string& mark : paths.installedMarks)
        installed = installed || Exists(mark);
    switch (ReachCaptureDaemon(paths.captureSocket)) {
    case Reach::Answers:
        break;
    case Reach::NotPermitted:
    case Reach::Refused:
        return State::NotForThisUser;
    case Reach::Missing:
    case Reach::NotListening:
    case Reach::Silent:
        return installed || Exists(paths.captureSocket) ? State::NotRunning : State::NotInstalled;
    }
    // Keys are typed through the virtual device's service: without it nothing assigned acts.
    if (!paths.deviceSocket.empty() && !IsSocket(paths.deviceSocket))
        return State::NotRunning;
    return State::Works;
}

void CaptureStatus::Look()
{
    State state = Probe(paths_);
    if (state == State::Works && heldElsewhere_.load())
        state = State::HeldByAnother;
    if (state == State::NotRunning && IsSocket(paths_.captureSocket) && retries_ < kMaxRetries) {
        ++retries_;
        QTimer::singleShot(kRetryDelayMs, this, [this] { Look(); });
    }
    if (state == state_)
        return;
    state_ = state;
    if (onChange_)
        onChange_(state_);
}

QString CaptureStatus::Text() const
{
    const QString source = SourceText();
    SApplication* app = SApplication::Instance();
    return app && !source.isEmpty() ? app->Tr(source) : source;
}

QString CaptureStatus::SourceText(State state, bool fromPackage)
{
    switch (state) {
    case State::Works:
        return QString();
    case State::NotInstalled:
        return fromPackage ? QStringLiteral("Assigned keys cannot act: their services are missing. Reinstall: sudo apt install --reinstall kbcompanion")
                           : QStringLiteral("Assigned keys cannot act: their services are not installed. Run sudo scripts/install-system");
    case State::NotRunning:
        return QStringLiteral("Assigned keys cannot act: their services are stopped. Run sudo systemctl start kbcompanion-vhidflt kbcompanion-vhidev");
    case State::NotForThisUser:
        return QStringLiteral("Assigned keys cannot act here: their services serve the active desktop session's user only. kbctl doctor says what to do");
    case State::HeldByAnother:
        return QStringLiteral("Assigned keys cannot act: another program is using the key capture. Close it and they act again");
    }
    return QString();
}

const char* CaptureStatus::Name(State state)
{
    switch (state) {
    case State::Works:
        return "works";
    case State::NotInstalled:
        return "not-installed";
    case State::NotRunning:
        return "not-running";
    case State::NotForThisUser:
        return "not-for-this-user";
    case State::HeldByAnother:
        return "held-by-another";
    }
    return "?";
}
