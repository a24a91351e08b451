#include "app/CommandLine.h"

#include "ui/framework/SDefs.h"

CommandLine CommandLine::Parse(const QStringList& args)
{
    CommandLine line;
    QStringList rest;
    for (const QString& arg : args) {
        if (arg == u"--simulate")
            line.simulate = true;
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
