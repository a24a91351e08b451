#include "settings/SettingsFileReader.h"

namespace settings {

ReadStatus ReadSettingsFile(const std::string& path, std::string& contents, std::size_t limit, std::string* reason)
{
    return platform::ReadFileSafely(path, contents, limit, reason);
}

const char* DescribeReadStatus(ReadStatus status)
{
    return platform::DescribeReadStatus(status);
}

} // namespace settings
