#pragma once

// A fuzz target's private folder: on a memory file system where there is one, made once and
// removed with all it holds at exit.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class ScratchFolder {
public:
    // PREFIX names the folder (PREFIX followed by six random characters).
    explicit ScratchFolder(const char* prefix)
    {
        std::string base = (::access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/") + std::string(prefix) + "XXXXXX";
        if (::mkdtemp(base.data()) == nullptr)
            std::abort();
        path_ = base;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};
