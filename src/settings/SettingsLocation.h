#pragma once

#include <functional>
#include <string>

namespace settings {

// Where the settings files live. A self-contained application folder (uires/ beside the
// executable, as in a build folder or a portable copy) that the user may write keeps them
// beside the executable. An installed program (its data under ../share/kbcompanion, its
// folder not the user's) keeps them per user in $XDG_CONFIG_HOME/kbcompanion, seeded with
// the installed config.xml.
struct LocationInputs {
    std::string applicationFolder; // the executable's folder
    std::string xdgConfigHome;     // $XDG_CONFIG_HOME; ignored unless absolute
    std::string home;              // $HOME; the password database's entry when empty
    // Whether the user may create files in a folder; empty: access(W_OK).
    std::function<bool(const std::string&)> writable;
};

struct Location {
    enum class Kind { ApplicationFolder, PerUser };
    Kind kind = Kind::ApplicationFolder;
    std::string folder;     // where the five settings files are read and written
    std::string dataFolder; // uires/, the coordinate file and the default config.xml
    bool seeded = false;    // config.xml was copied into folder just now
    bool ok = true;         // folder exists (after PrepareLocation) and can be used
    std::string message;    // what went wrong, for the user; empty when nothing did

    // The folder to hand to the settings objects: folder when ok, else empty (none: nothing is
    // read, and no save writes anywhere, never into the application folder instead).
    std::string UsableFolder() const { return ok ? folder : std::string(); }
};

// The inputs of the running process: its executable's folder and its environment.
LocationInputs ProcessLocationInputs();

// The folder holding uires/ for an executable in APPLICATION_FOLDER: that folder itself when
// uires/ is there, else ../share/kbcompanion when that holds uires/, else the folder itself.
std::string DataFolderFor(const std::string& applicationFolder);

// The user's configuration folder: $XDG_CONFIG_HOME when absolute, else $HOME/.config (the
// password database's home when HOME is empty); empty when there is no home folder.
std::string UserConfigFolder(const LocationInputs& inputs);

// mkdir -p; the folders it creates are private to the user (0700). ERROR says what failed.
bool MakePrivateFolders(const std::string& path, std::string& error);

// Decides where the settings live, touching nothing.
Location DecideLocation(const LocationInputs& inputs);

// Decides, creates the per-user folder when needed and seeds it with the data folder's
// config.xml when it has none. An existing file is never replaced. On failure ok is false or
// message says what could not be done (a missing seed still leaves a usable folder).
Location PrepareLocation(const LocationInputs& inputs);

// PrepareLocation for this process.
Location PrepareProcessLocation();

} // namespace settings
