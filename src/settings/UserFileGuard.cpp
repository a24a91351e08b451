#include "settings/UserFileGuard.h"

#include "settings/BrokenFileKeeper.h"

namespace settings {

void UserFileGuard::Loaded()
{
    blocked_.clear();
    newFileMode_ = -1;
}

void UserFileGuard::LoadFailed(const std::string& path, ReadStatus read, const std::string& reason,
                               FileLoadReport& report)
{
    Loaded();
    report = FileLoadReport{};
    report.read = read;
    switch (read) {
    case ReadStatus::Missing:
        return;
    case ReadStatus::NotRegularFile:
        // Never replaced anyway: a save refuses anything but a regular file, with its reason.
        return;
    case ReadStatus::Read:
    case ReadStatus::TooLarge: {
        unsigned mode = 0;
        report.keptAs = KeepBrokenFile(path, &mode);
        if (!report.keptAs.empty()) {
            newFileMode_ = static_cast<int>(mode);
            return;
        }
        blocked_ = "it could not be read (" + reason + ") nor kept aside, so it is left as it is";
        return;
    }
    case ReadStatus::UntrustedPath:
    case ReadStatus::Unreadable:
        blocked_ = "it could not be read (" + reason + "), so it is left as it is";
        return;
    }
}

} // namespace settings
