#pragma once

#include <string>

namespace components {

// Whether FOLDER is a directory that only root or we (its owner) can add, rename or remove
// entries in; a sticky folder such as /tmp counts, since others cannot touch our entries there.
// Root daemons create files in such folders by name only when this holds: elsewhere anyone could
// put a link where the file is about to be.
bool IsOwnerOnlyFolder(const std::string& folder);

// The folder of PATH ("." when it names none).
std::string FolderOf(const std::string& path);

} // namespace components
