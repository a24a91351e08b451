#include "InstallFile.h"

#include "platform/SafeFileReader.h"

#include <sstream>
#include <vector>

namespace devcon {

namespace {

std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

bool ValidName(const std::string& name)
{
    // A letter first: a name is also a pid file's and, in messages, a word that must not read as an option.
    if (name.empty() || name.size() > 32 || name[0] < 'a' || name[0] > 'z')
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

bool HexId(const std::string& word)
{
    if (word.size() != 4)
        return false;
    for (char c : word)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// A user name or number as useradd allows them, never anything that could be read as a path.
bool UserWord(const std::string& word)
{
    if (word.empty() || word.size() > 32 || word[0] == '-')
        return false;
    for (char c : word)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

// The daemon options an installation file may pass, each with the only values it takes. The
// file is not trusted like devcon itself (it may lie in a folder the user can write), so
// nothing else may reach a daemon devcon starts as root: no path, no other option.
bool AllowedArguments(const std::string& args)
{
    std::istringstream in(args);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& option = words[i];
        if (option == "--verbose")
            continue;
        if (i + 1 >= words.size())
            return false;
        const std::string& value = words[++i];
        if (option == "--vid" && (value == "${vid}" || HexId(value)))
            continue;
        if (option == "--pid" && (value == "${pid}" || HexId(value)))
            continue;
        if (option == "--user" && (value == "${user}" || UserWord(value)))
            continue;
        return false;
    }
    return true;
}

// The daemons devcon knows and the one systemd unit of each: a unit named by the file could
// otherwise be any unit of the system (debug-shell.service started a root shell).
bool KnownUnit(const std::string& daemon, const std::string& unit)
{
    return (daemon == "vhidev" || daemon == "vhidflt") && unit == "kbcompanion-" + daemon + ".service";
}

bool WholeNumber(const std::string& text, int low, int high, int& value)
{
    if (text.empty() || text.size() > 4)
        return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    if (v < low || v > high)
        return false;
    value = v;
    return true;
}

} // namespace

bool InstallFile::Parse(const std::string& text, std::string& error)
{
    *this = InstallFile{};
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            error = "line " + std::to_string(number) + ": no '='";
            return false;
        }
        const std::string key = Trim(line.substr(0, eq));
        const std::string value = Trim(line.substr(eq + 1));
        if (key == "hardware-id") {
            hardwareId = value;
        } else if (key == "daemon") {
            if (!ValidName(value)) {
                error = "line " + std::to_string(number) + ": bad daemon name";
                return false;
            }
            daemons.push_back(DaemonSpec{value, {}, {}});
        } else if (key == "wait-for") {
            unsigned v = 0, p = 0;
            char colon = 0;
            std::istringstream ids(value);
            ids >> std::hex >> v >> colon >> p;
            if (!ids || colon != ':' || v > 0xFFFF || p > 0xFFFF) {
                error = "line " + std::to_string(number) + ": wait-for needs VENDOR:PRODUCT in hex";
                return false;
            }
            waitVendor = v;
            waitProduct = p;
            waitForDevice = true;
        } else if (key == "wait-seconds") {
            if (!WholeNumber(value, 1, 120, waitSeconds)) {
                error = "line " + std::to_string(number) + ": wait-seconds needs a number from 1 to 120";
                return false;
            }
        } else {
            const auto dot = key.find('.');
            DaemonSpec* daemon = nullptr;
            if (dot != std::string::npos)
                for (auto& d : daemons)
                    if (d.name == key.substr(0, dot))
                        daemon = &d;
            if (daemon && key.substr(dot + 1) == "unit") {
                if (!KnownUnit(daemon->name, value)) {
                    error = "line " + std::to_string(number) + ": " + daemon->name
                        + " has no unit of that name (only kbcompanion-vhidev.service and "
                          "kbcompanion-vhidflt.service, each for its own daemon)";
                    return false;
                }
                daemon->unit = value;
            } else if (daemon && key.substr(dot + 1) == "args") {
                if (!AllowedArguments(value)) {
                    error = "line " + std::to_string(number) + ": only --vid ID, --pid ID, --user NAME and --verbose "
                            "may be given to a daemon, and no path";
                    return false;
                }
                daemon->args = value;
            }
            // Anything else is for newer versions of this tool.
        }
    }
    if (hardwareId.empty() || daemons.empty()) {
        error = "no hardware-id or no daemon";
        return false;
    }
    return true;
}

bool InstallFile::Load(const std::string& path, std::string& error)
{
    // The shared safe reader: a FIFO, device or link at the name is refused without waiting,
    // and nothing beyond the limit is read.
    constexpr std::size_t kLimit = 64 * 1024;
    std::string text, why;
    if (platform::ReadFileSafely(path, text, kLimit, &why) != platform::ReadStatus::Read) {
        error = "cannot read " + path + ": " + why;
        return false;
    }
    if (!Parse(text, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

std::vector<std::string> ExpandArguments(const std::string& args, const std::string& vid, const std::string& pid,
                                         const std::string& user)
{
    std::vector<std::string> words;
    std::istringstream in(args);
    std::string word;
    while (in >> word) {
        bool missing = false;
        const std::pair<const char*, const std::string*> vars[] = {{"${vid}", &vid}, {"${pid}", &pid}, {"${user}", &user}};
        for (const auto& [name, value] : vars) {
            for (auto at = word.find(name); at != std::string::npos; at = word.find(name, at + value->size())) {
                if (value->empty())
                    missing = true;
                word.replace(at, std::char_traits<char>::length(name), *value);
            }
        }
        if (missing) {
            if (!words.empty() && words.back().rfind("--", 0) == 0)
                words.pop_back();
            continue;
        }
        words.push_back(word);
    }
    return words;
}

} // namespace devcon
