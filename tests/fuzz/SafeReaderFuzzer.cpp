// libFuzzer target: the one safe reader of files from outside the program, and the depth check
// that follows every XML parse. The first byte picks what stands at the name (a file, a FIFO, a
// link, a folder, a file behind a folder link of another user or of root), the second the size
// limit, the rest is the file's contents; the reader must answer as that shape demands, never
// block, and return the contents exactly. The contents are then parsed as XML and the depth
// check must agree with a plain count.
#include "platform/SafeFileReader.h"
#include "platform/XmlDepth.h"

#include "ScratchFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kOtherUser = 54321;

struct Folder {
    Folder() : scratch("kbread"), top(scratch.Path())
    {
        std::filesystem::create_directory(top / "real");
        std::filesystem::create_directory_symlink("real", top / "ours");
        std::filesystem::create_directory_symlink("real", top / "theirs");
        // Only root can give a link away; otherwise that shape expects the link to be trusted.
        othersLink = ::geteuid() == 0 && ::lchown((top / "theirs").c_str(), kOtherUser, kOtherUser) == 0;
    }
    ScratchFolder scratch;
    std::filesystem::path top;
    bool othersLink = false;
};

const Folder& TheFolder()
{
    static const Folder folder;
    return folder;
}

void Remove(const std::filesystem::path& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

bool WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = true;
    for (size_t done = 0; ok && done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        ok = n > 0;
        done += ok ? static_cast<size_t>(n) : 0;
    }
    return ::close(fd) == 0 && ok;
}

// Depth by recursion, stopped a little beyond the limit: the reference the check must agree with.
int Depth(const pugi::xml_node& node, int stopAt)
{
    int deepest = 0;
    for (const pugi::xml_node child : node.children()) {
        const int d = stopAt <= 1 ? 1 : 1 + Depth(child, stopAt - 1);
        deepest = d > deepest ? d : deepest;
        if (deepest >= stopAt)
            break;
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const Folder& folder = TheFolder();
    const int shape = data[0] % 6;
    const size_t limit = size_t(data[1]) * 64;
    data += 2;
    size -= 2;

    const std::filesystem::path real = folder.top / "real" / "file";
    const std::filesystem::path plain = folder.top / "real" / "name";
    Remove(real);
    Remove(plain);
    std::filesystem::path path = plain;
    platform::ReadStatus expected = size > limit ? platform::ReadStatus::TooLarge : platform::ReadStatus::Read;
    switch (shape) {
    case 0:
        if (!WriteFile(plain, data, size))
            std::abort();
        break;
    case 1:
        if (::mkfifo(plain.c_str(), 0600) != 0)
            std::abort();
        expected = platform::ReadStatus::NotRegularFile;
        break;
    case 2:
        if (!WriteFile(real, data, size) || ::symlink("file", plain.c_str()) != 0)
            std::abort();
        expected = platform::ReadStatus::NotRegularFile;
        break;
    case 3:
        if (::mkdir(plain.c_str(), 0700) != 0)
            std::abort();
        expected = platform::ReadStatus::NotRegularFile;
        break;
    case 4:
        if (!WriteFile(plain, data, size))
            std::abort();
        path = folder.top / "theirs" / "name";
        if (folder.othersLink)
            expected = platform::ReadStatus::UntrustedPath;
        break;
    default:
        if (!WriteFile(plain, data, size))
            std::abort();
        path = folder.top / "ours" / "name";
        break;
    }

    std::string contents = "stale";
    std::string reason;
    const platform::ReadStatus status = platform::ReadFileSafely(path.string(), contents, limit, &reason);
    if (status != expected)
        std::abort();
    if (status == platform::ReadStatus::Read) {
        if (contents != std::string(reinterpret_cast<const char*>(data), size))
            std::abort();
    } else if (!contents.empty() || reason.empty()) {
        std::abort();
    }

    pugi::xml_document doc;
    if (doc.load_buffer(data, size)) {
        const int reference = Depth(doc, platform::kMaxXmlDepth + 2);
        if (platform::XmlDepthWithin(doc) != (reference <= platform::kMaxXmlDepth))
            std::abort();
    }
    return 0;
}
