#include "OwnerOnlyFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder under /tmp with the mode and owner each case asks for, removed at the end.
class Scratch {
public:
    Scratch()
    {
        char pattern[] = "/tmp/ownerfolderXXXXXX";
        if (::mkdtemp(pattern))
            root_ = pattern;
    }
    ~Scratch() { std::filesystem::remove_all(root_); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::string Folder(const std::string& name, mode_t mode) const
    {
        const std::string path = root_ + "/" + name;
        std::filesystem::create_directories(path);
        ::chmod(path.c_str(), mode);
        return path;
    }
    std::string File(const std::string& name, mode_t mode) const
    {
        const std::string path = root_ + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n";
        ::chmod(path.c_str(), mode);
        return path;
    }
    const std::string& Root() const { return root_; }

private:
    std::string root_;
};

} // namespace

// Every folder on the way counts: a private folder inside one anybody may rename entries
// in can be swapped for another between the check and the use.
TEST(OwnerOnlyFolder, EveryFolderOnThePathIsChecked)
{
    Scratch s;
    const std::string safe = s.Folder("safe", 0700);
    const std::string underOpen = (s.Folder("open", 0777), s.Folder("open/inner", 0700));
    const std::string underSticky = (s.Folder("sticky", 01777), s.Folder("sticky/inner", 0700));
    std::filesystem::create_symlink(safe, s.Root() + "/link");
    struct Case {
        std::string folder;
        bool safe;
    };
    for (const Case& c : {Case{safe, true}, Case{underOpen, false}, Case{underSticky, true},
                          Case{s.Root() + "/sticky", true}, Case{s.Root() + "/open", false},
                          Case{s.Root() + "/link", true}, Case{s.Root() + "/none", false}})
        EXPECT_EQ(components::IsOwnerOnlyFolder(c.folder), c.safe) << c.folder;

    if (::geteuid() == 0) {
        const std::string foreign = s.Folder("foreign", 0700);
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(components::IsOwnerOnlyFolder(foreign));
    }
}

// devcon runs daemons as root: only copies nobody but root (or the caller) could change.
TEST(OwnerOnlyFolder, TrustedProgramsOnly)
{
    Scratch s;
    s.Folder("bin", 0755);
    s.Folder("sticky", 01777);
    s.Folder("open", 0777);
    const std::string good = s.File("bin/daemon", 0755);
    struct Case {
        std::string program;
        bool trusted;
    };
    std::filesystem::create_symlink(good, s.Root() + "/bin/link");
    for (const Case& c : {Case{good, true}, Case{s.File("bin/writable", 0757), false},
                          Case{s.File("bin/group", 0775), false}, Case{s.File("bin/plain", 0644), false},
                          Case{s.File("sticky/daemon", 0755), false}, Case{s.File("open/daemon", 0755), false},
                          Case{s.Root() + "/bin/link", false}, Case{s.Root() + "/bin/none", false}}) {
        std::string why;
        EXPECT_EQ(components::IsTrustedProgram(c.program, why), c.trusted) << c.program << ": " << why;
        EXPECT_EQ(why.empty(), c.trusted) << c.program;
    }
    if (::geteuid() == 0) {
        const std::string foreign = s.File("bin/foreign", 0755);
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        std::string why;
        EXPECT_FALSE(components::IsTrustedProgram(foreign, why));
    }
}
