#pragma once

#include <string>

// The desktop's start-at-login entry for the program: $XDG_CONFIG_HOME/autostart/
// kbcompanion.desktop, starting the program hidden in the tray (-hid).
class Autostart {
public:
    // AUTOSTART_FOLDER: where the entry goes; PROGRAM: the executable the entry starts.
    Autostart(std::string autostartFolder, std::string program);

    // The current user's autostart folder and this executable.
    static Autostart ForCurrentUser();

    std::string EntryPath() const;

    // True when the entry is there and not switched off by the desktop (Hidden=true, or
    // X-GNOME-Autostart-enabled=false written by a session settings tool).
    bool IsEnabled() const;

    // Writes the entry whole (a link at its name is replaced, never written through).
    // False with ERROR set when it cannot, or when the program's path cannot be written
    // into an Exec line (a line break in it).
    bool Enable(std::string& error) const;

    // Removes the entry; true when it is gone (also when it was never there).
    bool Disable(std::string& error) const;

    // The entry's text, or empty when the program's path cannot be put into an Exec line.
    std::string EntryText() const;

    // The program's path from /proc/self/exe's LINKTARGET, without the mark the kernel adds
    // when the file was replaced or removed while running.
    static std::string LiveProgramPath(const std::string& linkTarget);

    // One argument of a desktop entry's Exec line, quoted and escaped as the desktop entry
    // format asks; empty for text that cannot be represented so that the desktop starts it
    // (line breaks, control bytes, a '%', text that is not UTF-8).
    static std::string ExecArgument(const std::string& text);

private:
    std::string folder_;
    std::string program_;
};
