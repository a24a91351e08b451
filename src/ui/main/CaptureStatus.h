#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

// Whether assigned keys can act: the capture daemon and the virtual device's service are
// installed, running, serve this user's session and are not held by another program. Followed
// without a timer: a watch on the services' runtime folder (their sockets come and go with
// them), on the seats' folder (the active session changes), and the capture channel's own
// news (NoteChannelChanged).
class CaptureStatus : public QObject {
public:
    enum class State { Works, NotInstalled, NotRunning, NotForThisUser, HeldByAnother };

    struct Paths {
        std::string captureSocket; // the capture daemon's
        std::string deviceSocket;  // the virtual device service's
        // Files of which any one says the services are installed (their units).
        std::vector<std::string> installedMarks;
        // Further folders whose entries changing may change the answer (the seats' folder).
        std::vector<std::string> alsoWatch;
        // The advice for NotInstalled names the package's command, not the source tree's.
        bool fromPackage = false;
    };
    // The sockets of the environment or /run/kbcompanion; for sockets named by the environment
    // (a development or test set-up) the services count as installed when the socket's folder
    // exists.
    static Paths DefaultPaths();

    explicit CaptureStatus(Paths paths, QObject* parent = nullptr);

    // Called on the interface thread whenever the state changes.
    void OnChange(std::function<void(State)> handler) { onChange_ = std::move(handler); }

    // Before Start: where to look.
    void SetPaths(Paths paths) { paths_ = std::move(paths); }
    const Paths& GetPaths() const { return paths_; }

    // Looks once and starts following.
    void Start();
    // Looks again now (a change the watches cannot see).
    void Recheck();
    State Current() const { return state_; }
    // The line for the current state in the interface's language; empty when all works.
    QString Text() const;
    // The same in English, the source text of the string tables.
    QString SourceText() const { return SourceText(state_, paths_.fromPackage); }
    // English source texts (translated through the string tables); empty for Works.
    static QString SourceText(State state, bool fromPackage);
    // A short name of STATE for traces and tests ("works", "not-installed", ...).
    static const char* Name(State state);

    // The capture channel's news, from any thread: its connection was lost, or the daemon
    // now answers (or no longer answers) that another program holds it.
    void NoteChannelChanged(bool heldElsewhere);

    // One look at PATHS, without the channel's news.
    static State Probe(const Paths& paths);

private:
    void Follow();
    void Look();

    Paths paths_;
    std::function<void(State)> onChange_;
    State state_ = State::NotRunning;
    std::atomic<bool> heldElsewhere_{false};
    QFileSystemWatcher watcher_;
    int retries_ = 0; // of a socket that is there but not yet listening
};
