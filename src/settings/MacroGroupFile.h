#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class MacroGroup;

// One macro group as a file of its own, in the item format of macro.xml:
//   <macro><group name="..."><item code="..." state="..." delay="..." name="..."/>...</group></macro>
// Reading refuses anything that is too large, is not such a file, or carries values a recorded
// step cannot have, and says why; nothing is returned then. The program's own macro.xml reads
// too (its groups).
class MacroGroupFile {
public:
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;
    static constexpr int kMaxGroups = 256;
    static constexpr int kMaxItems = 10000;

    // Why a file was not read; the dialog that asked tells the user.
    enum class Refusal {
        None,
        Unreadable,
        TooLarge,
        NotMacro,
        TooManyGroups,
        TooManySteps,
        BadCode,
        BadState,
        NegativeDelay,
        BadDelay,
    };

    // Writes GROUP to PATH whole or not at all. False (with the system's reason in REASON when
    // given) when it could not.
    static bool Write(const MacroGroup& group, const std::string& path, std::string* reason = nullptr);
    // The groups of the file at PATH (at least one), or why the file is refused.
    static Refusal Read(const std::string& path, std::vector<MacroGroup>& groups);
    // The same for file contents already in memory.
    static Refusal Parse(std::string_view contents, std::vector<MacroGroup>& groups);
};
