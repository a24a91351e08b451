#pragma once

#include <QString>
#include <QStringList>

#include <string>

// What the program's command line asks for. The program's own options (--simulate, --verbose,
// --help, --version) are taken out first; the rest is the tail, which hides the window only
// when it is exactly "-hid".
struct CommandLine {
    bool simulate = false;
    bool verbose = false;
    bool help = false;
    bool version = false;
    bool hasTail = false; // false: no tail at all (a null tail)
    QString tail;

    // ARGS without the program name.
    static CommandLine Parse(const QStringList& args);
    // SW_HIDE for the tail "-hid" (whole, case-sensitive, untrimmed), else SW_SHOWNORMAL.
    int ShowState() const;

    // What --help and --version print (UTF-8, ending in a line break).
    static const char* HelpText();
    static std::string VersionText();
};
