#pragma once

#include <string>

namespace components {

// A daemon's pid file: written (temporary file, then rename) when the daemon is ready and
// removed when it ends. An empty path writes nothing.
class PidFile {
public:
    PidFile() = default;
    ~PidFile();
    PidFile(const PidFile&) = delete;
    PidFile& operator=(const PidFile&) = delete;

    bool Write(const std::string& path);
    void Remove();

    // The pid a file names, or 0 when it names none.
    static int Read(const std::string& path);

private:
    std::string path_;
};

} // namespace components
