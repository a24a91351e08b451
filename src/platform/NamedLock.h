#pragma once

#include <string>

namespace platform {

// A lock shared by every process of the user under one name ("HidDevice::Open", ...).
// Held for the lifetime of the object; re-entrant for the thread that holds it; released
// on every path out of the scope, and by the kernel when the holding process dies.
class NamedLock {
public:
    explicit NamedLock(const std::string& name);
    ~NamedLock();

    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    // False when the lock file could not be opened: then only threads of this process
    // are serialised.
    bool IsSystemWide() const { return systemWide_; }

    // The lock file that stands for NAME.
    static std::string LockFilePath(const std::string& name);

    struct Entry; // the per-process state of one name

private:
    Entry* entry_;
    bool systemWide_ = false;
};

} // namespace platform
