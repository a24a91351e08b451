// libFuzzer target: a macro group file, which the key dialog imports from anywhere. Any bytes
// must be refused or read without a crash, hang or leak; what is read must keep the limits a
// recorded step has, and must come back the same after the program writes it out again.
#include "settings/MacroGroup.h"
#include "settings/MacroGroupFile.h"

#include "ScratchFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string& FilePath()
{
    static const ScratchFolder folder("kbgroup");
    static const std::string file = (folder.Path() / "group.xml").string();
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<MacroGroup> groups;
    const auto refusal = MacroGroupFile::Parse(std::string_view(reinterpret_cast<const char*>(data), size), groups);
    if (refusal != MacroGroupFile::Refusal::None) {
        if (!groups.empty())
            std::abort();
        return 0;
    }
    if (groups.empty() || groups.size() > std::size_t(MacroGroupFile::kMaxGroups))
        std::abort();
    for (const MacroGroup& group : groups) {
        if (group.ItemCount() > MacroGroupFile::kMaxItems)
            std::abort();
        for (const MacroItem& item : group.Items())
            if (item.state > 1)
                std::abort();
    }
    // Each group exported on its own reads back as it was.
    for (const MacroGroup& group : groups) {
        if (!MacroGroupFile::Write(group, FilePath()))
            continue; // too large to write: refused, nothing to compare
        std::vector<MacroGroup> again;
        if (MacroGroupFile::Read(FilePath(), again) != MacroGroupFile::Refusal::None || again.size() != 1
            || !(again[0] == group))
            std::abort();
    }
    return 0;
}
