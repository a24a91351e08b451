#include "InstallFile.h"

#include "platform/SafeFileReader.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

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
    if (name.empty() || name.size() > 32)
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

// The daemon options an installation file may pass. The file is not trusted like devcon
// itself (it may lie in a folder the user can write), so nothing in it may name a path:
// devcon, running as root, would hand the daemon a file to create or replace.
bool AllowedArguments(const std::string& args)
{
    std::istringstream in(args);
    std::string word;
    while (in >> word) {
        if (word == "--vid" || word == "--pid" || word == "--user" || word == "--verbose")
            continue;
        if (word[0] == '-' || word.find('/') != std::string::npos || word.find('.') == 0)
            return false;
    }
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
            waitSeconds = std::atoi(value.c_str());
            if (waitSeconds < 1 || waitSeconds > 120)
                waitSeconds = 10;
        } else {
            const auto dot = key.find('.');
            DaemonSpec* daemon = nullptr;
            if (dot != std::string::npos)
                for (auto& d : daemons)
                    if (d.name == key.substr(0, dot))
                        daemon = &d;
            if (daemon && key.substr(dot + 1) == "unit")
                daemon->unit = value;
            else if (daemon && key.substr(dot + 1) == "args") {
                if (!AllowedArguments(value)) {
                    error = "line " + std::to_string(number) + ": only --vid, --pid, --user and --verbose may be "
                            "given to a daemon, and no path";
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
