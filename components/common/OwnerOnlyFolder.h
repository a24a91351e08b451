#pragma once

#include <string>

namespace components {

// Whether FOLDER is a directory that only root or we (its owner) can add, rename or remove
// entries in; a sticky folder such as /tmp counts, since others cannot touch our entries there.
// Every folder on the way there is checked the same way (after links are resolved): a safe
// last folder inside one that others may rename things in is not safe. Root daemons create
// files in such folders by name only when this holds: elsewhere anyone could put a link where
// the file is about to be.
bool IsOwnerOnlyFolder(const std::string& folder);

// Whether PROGRAM may be run by us (as root: a root-owned copy): a regular file, no link,
// owned by root or us and writable by nobody else, in a folder owned by root or us that no
// one else may change (not even a sticky one), every folder above it safe as for
// IsOwnerOnlyFolder. WHY says what is wrong when it is not.
bool IsTrustedProgram(const std::string& program, std::string& why);

// The folder of PATH ("." when it names none).
std::string FolderOf(const std::string& path);

} // namespace components
