#include "PidFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

TEST(PidFile, WritesThroughNoLinkLeftAtItsTemporaryName)
{
    // Daemons write their pid file as root: a link at the temporary name must not make them
    // truncate or write to the file it points at.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder = std::string(runtime ? runtime : "/tmp") + "/pidfile-" + std::to_string(::getpid());
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string victim = folder + "/victim";
    const std::string path = folder + "/d.pid";
    std::ofstream(victim) << "precious\n";
    ASSERT_EQ(::symlink(victim.c_str(), (path + ".tmp").c_str()), 0);
    {
        components::PidFile pid;
        ASSERT_TRUE(pid.Write(path));
        EXPECT_EQ(components::PidFile::Read(path), ::getpid());
        std::stringstream text;
        text << std::ifstream(victim).rdbuf();
        EXPECT_EQ(text.str(), "precious\n");
        struct stat st{};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
    }
    EXPECT_EQ(::access(path.c_str(), F_OK), -1); // removed on the way out
    ::unlink(victim.c_str());
    ::rmdir(folder.c_str());
}
