#include "EmulatorCommand.h"

#include <cstdlib>
#include <sstream>

namespace kbdemu {

namespace {

bool ParseHex16(const std::string& text, std::uint16_t& value)
{
    if (text.empty() || text.size() > 6)
        return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 16);
    if (*end != 0 || v > 0xFFFF || text[0] == '-' || text[0] == '+' || text[0] == ' ')
        return false;
    value = static_cast<std::uint16_t>(v);
    return true;
}

bool ParseUsage(const std::string& text, std::uint16_t& page, std::uint16_t& usage)
{
    const auto colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    return ParseHex16(text.substr(0, colon), page) && ParseHex16(text.substr(colon + 1), usage);
}

} // namespace

EmulatorCommand ParseCommand(const std::string& line)
{
    std::istringstream in(line);
    std::string verb, argument, extra;
    in >> verb >> argument >> extra;
    EmulatorCommand command;
    if (verb.empty() || verb[0] == '#') {
        command.kind = EmulatorCommand::Kind::Empty;
        return command;
    }
    if (!extra.empty())
        return command;
    if (verb == "press" || verb == "release" || verb == "tap") {
        if (!ParseUsage(argument, command.page, command.usage))
            return command;
        command.kind = verb == "press"     ? EmulatorCommand::Kind::Press
                       : verb == "release" ? EmulatorCommand::Kind::Release
                                           : EmulatorCommand::Kind::Tap;
        return command;
    }
    if (!argument.empty())
        return command;
    if (verb == "unplug")
        command.kind = EmulatorCommand::Kind::Unplug;
    else if (verb == "plug")
        command.kind = EmulatorCommand::Kind::Plug;
    else if (verb == "quit")
        command.kind = EmulatorCommand::Kind::Quit;
    return command;
}

} // namespace kbdemu
