#pragma once

#include <QString>
#include <QStringList>

// What the program's command line asks for. The program's own option --simulate is taken
// out first; the rest is the tail, which hides the window only when it is exactly "-hid".
struct CommandLine {
    bool simulate = false;
    bool hasTail = false; // false: no tail at all (a null tail)
    QString tail;

    // ARGS without the program name.
    static CommandLine Parse(const QStringList& args);
    // SW_HIDE for the tail "-hid" (whole, case-sensitive, untrimmed), else SW_SHOWNORMAL.
    int ShowState() const;
};
