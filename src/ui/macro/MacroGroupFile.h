#pragma once

#include <QString>
#include <vector>

class MacroGroup;

// One macro group as a file of its own, in the item format of macro.xml:
//   <macro><group name="..."><item code="..." state="..." delay="..." name="..."/>...</group></macro>
// Reading refuses (with a message for the user, in the program's source language) anything
// that is too large, is not such a file, or carries values a recorded step cannot have;
// nothing is returned then. The program's own macro.xml reads too (its groups).
class MacroGroupFile {
public:
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;
    static constexpr int kMaxGroups = 256;
    static constexpr int kMaxItems = 10000;

    // Writes GROUP to PATH whole or not at all. False (and ERROR, with the system's reason in
    // DETAIL when given) when it could not.
    static bool Write(const MacroGroup& group, const QString& path, QString& error, QString* detail = nullptr);
    // The groups of the file at PATH (at least one). False (and ERROR) for a refused file.
    static bool Read(const QString& path, std::vector<MacroGroup>& groups, QString& error);
    // The same for file contents already in memory.
    static bool Parse(const QByteArray& contents, std::vector<MacroGroup>& groups, QString& error);
};
