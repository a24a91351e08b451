#include "app/CommandLine.h"

#include "ui/framework/SDefs.h"

#include <string>

#ifndef KB_VERSION
#define KB_VERSION "unknown"
#endif

CommandLine CommandLine::Parse(const QStringList& args)
{
    CommandLine line;
    QStringList rest;
    for (const QString& arg : args) {
        if (arg == u"--simulate")
            line.simulate = true;
        else if (arg == u"--verbose")
            line.verbose = true;
        else if (arg == u"--help")
            line.help = true;
        else if (arg == u"--version")
            line.version = true;
        else
            rest << arg;
    }
    line.hasTail = !rest.isEmpty();
    line.tail = rest.join(QLatin1Char(' '));
    return line;
}

int CommandLine::ShowState() const
{
    return hasTail && tail == u"-hid" ? SW_HIDE : SW_SHOWNORMAL;
}

const char* CommandLine::HelpText()
{
    return "Usage: kbcompanion [--simulate] [--verbose] [-hid]\n"
           "       kbcompanion --help | --version\n"
           "\n"
           "The companion program of the RGB keyboard: lighting, key assignments, macros.\n"
           "\n"
           "  -hid         start hidden, in the tray (only when it is the whole rest of\n"
           "               the command line)\n"
           "  --simulate   use a simulated keyboard; every report it receives is printed\n"
           "  --verbose    print the diagnostic trace on standard error\n"
           "               (the same as KBCOMPANION_TRACE=1)\n"
           "  --help       print this text and end\n"
           "  --version    print the version and end\n"
           "\n"
           "Settings: ~/.config/kbcompanion/ ($XDG_CONFIG_HOME). What keeps key assignments\n"
           "from working: kbctl doctor. More in kbcompanion(1).\n";
}

std::string CommandLine::VersionText()
{
    return std::string("kbcompanion ") + KB_VERSION + "\n";
}
