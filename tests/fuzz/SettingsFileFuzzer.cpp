// libFuzzer target: one settings file loader per build (SETTINGS_LOADER 0-4: config.xml,
// macro.xml, record.xml, ledeffect.xml, sidemodel.xml). The files are user data the program
// reads at start-up, so each loader must take any bytes: no crash, no hang, no leak, and
// loaded values inside the ranges the program relies on.
#include "settings/AppConfig.h"
#include "settings/LedEffectConfig.h"
#include "settings/MacroConfig.h"
#include "settings/RecordConfig.h"
#include "settings/SideModelConfig.h"

#include "ScratchFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#ifndef SETTINGS_LOADER
#define SETTINGS_LOADER 0
#endif

namespace {

// The file sits alone in its folder, which also takes what a loader may write beside it
// (defaults, kept broken copies, temporaries).
const std::string& FilePath()
{
    static const ScratchFolder folder("kbfuzz");
    static const std::string file = (folder.Path() / "settings.xml").string();
    return file;
}

void WriteInput(const uint8_t* data, size_t size)
{
    const int fd = ::open(FilePath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        std::abort();
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0)
            std::abort();
        done += size_t(n);
    }
    ::close(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteInput(data, size);
#if SETTINGS_LOADER == 0
    AppConfig config;
    config.LoadFile(FilePath());
#elif SETTINGS_LOADER == 1
    MacroConfig macro;
    macro.Load(FilePath());
    for (int i = 0; i < macro.GroupCount(); ++i)
        if (macro.Group(i) == nullptr)
            std::abort();
#elif SETTINGS_LOADER == 2
    RecordConfig records;
    records.Load(FilePath());
#elif SETTINGS_LOADER == 3
    LedEffectConfig effects;
    effects.Load(FilePath());
    for (int i = 0; i < LedEffectConfig::kEntryCount; ++i) {
        const LedEffectEntry& e = *effects.Entry(i);
        if (e.speed > 2 || e.brightness > 13 || e.direction > 1)
            std::abort();
    }
    if (effects.Current() < 0 || effects.Current() > LedEffectConfig::kEntryCount)
        std::abort();
#else
    SideModelConfig side;
    side.Load(FilePath());
    if (side.Current() < 0 || side.Current() > SideModelConfig::kEntryCount)
        std::abort();
#endif
    return 0;
}
