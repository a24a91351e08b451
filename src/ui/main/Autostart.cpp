#include "ui/main/Autostart.h"

#include "platform/AppFolder.h"
#include "settings/AtomicFileWriter.h"
#include "settings/SettingsLocation.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kEntryName[] = "kbcompanion.desktop";
constexpr char kProgramName[] = "kbcompanion";
// The entry is a few hundred bytes; a huge file at its name is not worth reading whole.
constexpr std::streamsize kReadLimit = 64 * 1024;

std::string ThisExecutable()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return kProgramName;
    return Autostart::LiveProgramPath(std::string(buffer, static_cast<size_t>(n)));
}

// A string value of a desktop entry: backslashes and leading blanks escaped.
std::string EntryString(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\')
            out += "\\\\";
        else if (i == 0 && text[i] == ' ')
            out += "\\s";
        else
            out += text[i];
    }
    return out;
}

std::string ReadStart(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<size_t>(kReadLimit), '\0');
    in.read(text.data(), kReadLimit);
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

// The value of KEY in the [Desktop Entry] group, lower-cased; empty when absent.
std::string EntryValue(const std::string& text, const std::string& key)
{
    std::istringstream lines(text);
    std::string line;
    bool inEntry = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry || line.compare(0, key.size(), key) != 0)
            continue;
        std::string rest = line.substr(key.size());
        const auto start = rest.find_first_not_of(" \t");
        if (start == std::string::npos || rest[start] != '=')
            continue;
        std::string value = rest.substr(start + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        value.erase(value.find_last_not_of(" \t") + 1);
        for (char& c : value)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return value;
    }
    return {};
}

// True when TEXT is well-formed UTF-8 (no stray, overlong or surrogate sequences).
bool WellFormedUtf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 1;
        unsigned codePoint = lead, minimum = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, codePoint = lead & 0x1F, minimum = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, codePoint = lead & 0x0F, minimum = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, codePoint = lead & 0x07, minimum = 0x10000;
        else if (lead >= 0x80)
            return false;
        if (i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = codePoint << 6 | (next & 0x3F);
        }
        if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

} // namespace

Autostart::Autostart(std::string autostartFolder, std::string program)
    : folder_(std::move(autostartFolder))
    , program_(std::move(program))
{
}

Autostart Autostart::ForCurrentUser()
{
    const std::string config = settings::UserConfigFolder(settings::ProcessLocationInputs());
    return Autostart(config.empty() ? std::string() : platform::JoinPath(config, "autostart"), ThisExecutable());
}

std::string Autostart::EntryPath() const
{
    return folder_.empty() ? std::string() : platform::JoinPath(folder_, kEntryName);
}

bool Autostart::IsEnabled() const
{
    struct stat info {};
    const std::string path = EntryPath();
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const std::string text = ReadStart(path);
    return EntryValue(text, "Hidden") != "true" && EntryValue(text, "X-GNOME-Autostart-enabled") != "false";
}

std::string Autostart::ExecArgument(const std::string& text)
{
    static constexpr char kReserved[] = " \t\"'\\><~|&;$*?#()`";
    // A desktop entry is UTF-8 (a path in another encoding is written as it is and fails the
    // validator), and a '%' cannot be expressed: "%%" is what the format asks, but the desktop
    // checks the program named before it expands it, finds no file and refuses the entry.
    if (!WellFormedUtf8(text) || text.find('%') != std::string::npos)
        return {};
    bool quote = text.empty();
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f)
            return {};
        if (std::strchr(kReserved, c))
            quote = true;
    }
    std::string out;
    if (quote)
        out += '"';
    for (char c : text) {
        if (quote && c == '\\') {
            out += "\\\\\\\\"; // quoting escape, then the string escape of each backslash
        } else if (quote && (c == '"' || c == '`' || c == '$')) {
            out += "\\\\";
            out += c;
        } else {
            out += c;
        }
    }
    if (quote)
        out += '"';
    return out;
}

std::string Autostart::LiveProgramPath(const std::string& linkTarget)
{
    // The kernel marks an executable replaced (an upgrade) or removed while it runs; the
    // entry must name the path, which starts the new program.
    static const std::string kDeleted = " (deleted)";
    if (linkTarget.size() > kDeleted.size() &&
        linkTarget.compare(linkTarget.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
        return linkTarget.substr(0, linkTarget.size() - kDeleted.size());
    return linkTarget;
}

std::string Autostart::EntryText() const
{
    const std::string program = ExecArgument(program_);
    if (program.empty())
        return {};
    // The exact tail "-hid" starts the program with its window hidden. TryExec: the desktop
    // skips the entry once the program is gone (the package removed).
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Keyboard Companion\n"
           "Comment=Starts Keyboard Companion hidden at login\n"
           "TryExec=" + EntryString(program_) + "\n"
           "Exec=" + program + " -hid\n"
           "Icon=kbcompanion\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool Autostart::Enable(std::string& error) const
{
    const std::string path = EntryPath();
    if (path.empty()) {
        error = "no home folder is known (HOME is not set)";
        return false;
    }
    const std::string text = EntryText();
    if (text.empty()) {
        error = "the program's path " + program_ + " cannot be written into a start-up entry";
        return false;
    }
    if (!settings::MakePrivateFolders(folder_, error))
        return false;
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && ::unlink(path.c_str()) != 0) {
        error = "cannot replace the link " + path + ": " + std::strerror(errno);
        return false;
    }
    // The writer's own reason: errno after it is stale ("No such file or directory" for a FIFO).
    std::string why;
    if (!settings::AtomicFileWriter().Write(path, text, &why)) {
        error = "cannot write " + path + ": " + why;
        return false;
    }
    return true;
}

bool Autostart::Disable(std::string& error) const
{
    const std::string path = EntryPath();
    if (path.empty() || ::unlink(path.c_str()) == 0 || errno == ENOENT)
        return true;
    error = "cannot remove " + path + ": " + std::strerror(errno);
    return false;
}
