// kbctl doctor: what the program needs from this system, one check per line, each either OK
// or what to do about it.
#include "kbctl/DeviceSetup.h"
#include "kbctl/KbctlCommand.h"

#include "shared/FilterWireProtocol.h"
#include "hid/HidBackend.h"
#include "hid/HidDevice.h"
#include "hid/HidDiscovery.h"
#include "hid/VirtualDeviceLease.h"
#include "platform/AppFolder.h"
#include "platform/NamedLock.h"
#include "platform/UdevAccessRules.h"
#include "settings/AppConfig.h"
#include "settings/SettingsLocation.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace kbctl {

namespace {

// Where the rules may be: the system install's (or an administrator's override) first, then
// the package's.
constexpr const char* kRulesFiles[] = {"/etc/udev/rules.d/70-kbcompanion.rules",
                                       "/lib/udev/rules.d/70-kbcompanion.rules",
                                       "/usr/lib/udev/rules.d/70-kbcompanion.rules"};
constexpr char kPackageOptions[] = "/etc/default/kbcompanion";

// An installed kbctl (its data apart from its folder) came with the package, whose
// maintainer scripts set the system up; a build's comes with scripts/install-system.
bool FromPackage()
{
    const std::string folder = platform::ApplicationFolder();
    return settings::DataFolderFor(folder) != folder;
}

const std::string kInstall = FromPackage() ? "sudo apt install --reinstall kbcompanion" : "sudo scripts/install-system";
// Applies the rules to nodes that existed before them, as replugging the keyboard does.
constexpr char kApplyRules[] = "sudo udevadm trigger --subsystem-match=hidraw --action=change";

// What lets this user talk to the daemons: being the one at the keyboard.
std::string AllowUserAdvice()
{
    return std::string("they serve root and the user of the active session at the keyboard's seat, from a desktop "
                       "program (not a remote login or another session); where systemd-logind does not run, ") +
           (FromPackage() ? std::string("name the user in ") + kPackageOptions + " (--user NAME) and restart them"
                          : "run sudo scripts/install-system --user NAME");
}

struct Check {
    const char* name;
    bool ok;
    std::string detail; // what was found, or what to do
};

std::string Hex4(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(value) & 0xFFFF);
    return text;
}

// The keyboard's command node as udevd sees it: its DEVPATH and its HID device's HID_PHYS.
struct CommandNode {
    std::string node; // "hidraw1"; empty when the keyboard was not found
    std::string devpath;
    std::string hidPhys;
    bool judged = false;  // the rules were read and applied to it
    bool granted = false; // they tag it for the seat's user
};

// Fills devpath and HID_PHYS from sysfs; false when the node has no sysfs entry (the simulated
// keyboard) or it cannot be read.
bool ReadNodeFromSysfs(const Options& options, CommandNode& node)
{
    const std::string link = options.sysfsRoot + "/class/hidraw/" + node.node;
    char target[4096];
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0)
        return false;
    const std::string text(target, static_cast<std::size_t>(n));
    const auto devices = text.find("/devices/");
    if (devices == std::string::npos && text.rfind("devices/", 0) != 0)
        return false;
    node.devpath = devices == std::string::npos ? "/" + text : text.substr(devices);
    std::FILE* uevent = std::fopen((link + "/device/uevent").c_str(), "re");
    if (uevent) {
        char line[512];
        while (std::fgets(line, sizeof line, uevent)) {
            std::string entry = line;
            while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r'))
                entry.pop_back();
            if (entry.rfind("HID_PHYS=", 0) == 0)
                node.hidPhys = entry.substr(9);
        }
        std::fclose(uevent);
    }
    return true;
}

// The node name in a synthesised path (...#hidrawN#...).
std::string NodeOfPath(const std::string& path)
{
    const auto start = path.find("#hidraw");
    if (start == std::string::npos)
        return {};
    const auto end = path.find('#', start + 1);
    return path.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

std::string NodeName(const std::string& node)
{
    return node.empty() ? std::string("?") : "/dev/" + node;
}

Check KeyboardCheck(const std::shared_ptr<hid::HidBackend>& backend, const AppConfig& config, const CommandNode& found)
{
    const std::string ids = Hex4(config.vid) + ":" + Hex4(config.pid);
    if (!config.NamesKeyboard() && !config.wrapper.empty())
        return {"keyboard", false,
                "config.xml names no keyboard: its <usb> is inside <" + config.wrapper +
                    ">, and only top-level elements are read; remove that wrapper"};
    if (!config.NamesKeyboard())
        return {"keyboard", false, "config.xml names no keyboard: set <usb vid=... pid=...>"};
    const int32_t pid = config.pid;
    hid::HidInterfaceList list;
    {
        platform::NamedLock lock("HidDevice::Open");
        list = hid::FindHidInterfaces(*backend, config.vid, pid != 0 ? 1 : 0, &pid, config.interface, config.subdevice);
    }
    if (list.empty())
        return {"keyboard", false,
                "no keyboard " + ids + " (interface " + std::to_string(config.interface) + ", collection " +
                    std::to_string(config.subdevice) + "): plug it in, or put its ids into config.xml"};
    const std::string path = list.front().path;
    hid::FreeHidInterfaceList(list);
    hid::HidDevice device(backend);
    if (!device.Open(path, hid::HidDevice::kReadWriteShared)) {
        const int error = errno;
        if (error == EACCES || error == EPERM) {
            if (found.judged && !found.granted)
                return {"keyboard", false,
                        ids + " found as " + NodeName(found.node) +
                            " but not open to this user: the udev rule does not cover it (see udev rules)"};
            return {"keyboard", false,
                    ids + " found as " + NodeName(found.node) +
                        " but not open to this user: only the user of the active session at the keyboard's seat "
                        "may open it (not a remote login); if that is you, apply the rule: " + kApplyRules};
        }
        return {"keyboard", false,
                ids + " found but cannot be opened (" + std::strerror(error) + "): unplug and replug it"};
    }
    return {"keyboard", true, ids + " found and opened"};
}

Check VirtualDeviceCheck(hid::HidBackend& backend)
{
    std::vector<hid::HidCollectionRecord> records;
    backend.Enumerate(records);
    for (const auto& r : records) {
        if (r.vendorId != hid::kVirtualDeviceVendorId || r.productId != hid::kVirtualDeviceProductId ||
            r.caps.usagePage != hid::kVirtualDeviceUsagePage || r.caps.usage != hid::kVirtualDeviceUsage)
            continue;
        // On the system this asks vhidev for its writer lease (and lets it go at once).
        const auto connection = backend.Open(r.path, 0x40000000u);
        const bool opened = connection != nullptr;
        const int error = errno;
        // Without a vhidev to ask, the node itself was opened (or not).
        const auto* lease = dynamic_cast<const hid::VirtualDeviceLease*>(connection.get());
        const auto answer = lease ? lease->LatestAnswer() : hid::VirtualDeviceLease::Answer::NoDaemon;
        if (!opened || (answer != hid::VirtualDeviceLease::Answer::Accepted &&
                        answer != hid::VirtualDeviceLease::Answer::NoDaemon)) {
            if (answer == hid::VirtualDeviceLease::Answer::Busy)
                return {"virtual device", true,
                        "present as " + NodeName(r.node) +
                            "; another process holds its writer lease (kbcompanion, when it runs)"};
            if (answer == hid::VirtualDeviceLease::Answer::Refused)
                return {"virtual device", false,
                        "present as " + NodeName(r.node) + ", but vhidev refuses this user: " + AllowUserAdvice()};
            return {"virtual device", false,
                    "present as " + NodeName(r.node) + " but vhidev does not answer on " +
                        hid::VirtualDeviceLease::SocketPath() + " (" + std::strerror(error) +
                        "): restart it (sudo systemctl restart kbcompanion-vhidev)"};
        }
        return {"virtual device", true, "present as " + NodeName(r.node) + "; its writer lease is this user's"};
    }
    return {"virtual device", false,
            "missing: start it with sudo systemctl start kbcompanion-vhidev (after " + std::string(kInstall) + ")"};
}

Check CaptureDaemonCheck()
{
    std::string path = filterwire::kDefaultSocketPath;
    if (const char* env = std::getenv(filterwire::kSocketPathVariable); env && *env)
        path = env;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return {"capture daemon", false, "socket path too long: " + path};
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {"capture daemon", false, std::string("no socket: ") + std::strerror(errno)};
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EACCES || error == EPERM)
            return {"capture daemon", false,
                    "runs, but " + path + " is not yours: " + AllowUserAdvice()};
        return {"capture daemon", false,
                "not running (" + path + "): start it with sudo systemctl start kbcompanion-vhidflt (after " +
                    std::string(kInstall) + ")"};
    }
    const auto hello = filterwire::HelloMessage(filterwire::kAccessReadWrite);
    [[maybe_unused]] auto sent = ::send(fd, hello.data(), hello.size(), MSG_NOSIGNAL);
    std::uint8_t reply[filterwire::kHeaderSize];
    std::size_t got = 0;
    while (got < sizeof reply) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0)
            break;
        const ssize_t n = ::recv(fd, reply + got, sizeof reply - got, 0);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got < sizeof reply)
        return {"capture daemon", false, "does not answer on " + path + ": restart it (sudo systemctl restart kbcompanion-vhidflt)"};
    const auto header = filterwire::DecodeHeader(reply);
    if (header.kind == filterwire::Kind::HelloReply && header.status == filterwire::Status::Ok)
        return {"capture daemon", true, "reachable on " + path};
    return {"capture daemon", false, "refuses this user: " + AllowUserAdvice()};
}

Check ModuleCheck(const Options& options, const char* module, const char* missing)
{
    const std::string node = options.devRoot + "/" + module;
    const std::string loaded = options.sysfsRoot + "/module/" + module;
    if (::access(loaded.c_str(), F_OK) == 0 || ::access(node.c_str(), F_OK) == 0)
        return {module, true, node + " available"};
    return {module, false, std::string("not loaded (") + missing + "): sudo modprobe " + module + "; " + kInstall +
                               " loads it at every boot"};
}

Check RulesCheck(const AppConfig& config, CommandNode& keyboard)
{
    const char* rulesFile = nullptr;
    platform::UdevAccessRules rules;
    for (const char* candidate : kRulesFiles) {
        if (rules.Load(candidate)) {
            rulesFile = candidate;
            break;
        }
    }
    if (!rulesFile)
        return {"udev rules", false, std::string("not installed: run ") + kInstall};
    if (keyboard.devpath.empty())
        return {"udev rules", true, std::string(rulesFile) + " installed (no keyboard node to judge it against)"};
    // Judged as udevd would apply it to the keyboard's command node, not by its text.
    keyboard.judged = true;
    keyboard.granted = rules.GrantsAccess({"hidraw", keyboard.devpath, {{"HID_PHYS", keyboard.hidPhys}}});
    if (keyboard.granted)
        return {"udev rules", true,
                std::string(rulesFile) + " installed; it gives " + NodeName(keyboard.node) +
                    " (interface " + std::to_string(config.interface) + ") to the user at the keyboard's seat"};
    std::string advice = FromPackage()
                             ? std::string("it names the package's keyboard; for this one copy it to "
                                           "/etc/udev/rules.d/ with this keyboard's ids and interface, then ") +
                                   kApplyRules
                             : "run " + kInstall + " again (it writes the rule for config.xml's keyboard)";
    return {"udev rules", false,
            std::string(rulesFile) + " does not cover the keyboard's command interface " + keyboard.devpath + ": " +
                advice};
}

// A user's config.xml is a copy of the installed one made at the first start and never
// refreshed: after an upgrade that names another keyboard, the copy keeps the old ids while the
// packaged rules and capture service follow the new ones, and every other line of advice would
// go in a circle. Empty when the copy names the installed keyboard (or either names none).
std::string ConfigCopyAdvice(const std::string& dir, const std::string& dataFolder)
{
    AppConfig own;
    AppConfig installed;
    const std::string installedPath = dataFolder + "/config.xml";
    if (dataFolder.empty() || !own.LoadFile(dir + "/config.xml") || !installed.LoadFile(installedPath) ||
        !own.NamesKeyboard() || !installed.NamesKeyboard())
        return {};
    if (own.vid == installed.vid && own.pid == installed.pid && own.interface == installed.interface &&
        own.subdevice == installed.subdevice)
        return {};
    return "its config.xml names the keyboard " + Hex4(own.vid) + ":" + Hex4(own.pid) + ", the installed " +
           installedPath + " (which the packaged rules and capture service follow) names " + Hex4(installed.vid) +
           ":" + Hex4(installed.pid) + ": unless you chose that keyboard yourself, copy the <usb .../> line of " +
           installedPath + " into " + dir + "/config.xml and start the program again";
}

Check SettingsFolderCheck(const Options& options)
{
    const std::string& dir = options.dir;
    std::string where = "the application folder";
    if (options.dirGiven)
        where = "--dir";
    else if (options.location.kind == settings::Location::Kind::PerUser)
        where = "per user: the program is installed";
    if (!options.dirGiven && !options.location.ok)
        return {"settings folder", false, options.location.message};
    struct stat info {};
    if (!options.dirGiven && options.location.kind == settings::Location::Kind::PerUser
        && ::lstat(dir.c_str(), &info) != 0 && errno == ENOENT) {
        // doctor creates nothing: the program makes the folder and copies config.xml at its start.
        const std::string seed = options.location.dataFolder + "/config.xml";
        if (::access(seed.c_str(), R_OK) != 0)
            return {"settings folder", false, dir + " (" + where + ") is not created yet, and the default settings " +
                                                  seed + " cannot be copied into it: reinstall the package"};
        return {"settings folder", true, dir + " (" + where + "; created at the program's first start)"};
    }
    if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return {"settings folder", false, dir + " is missing: create it or name another with --dir"};
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        return {"settings folder", false, dir + " is not writable by this user: settings changes will not be kept"};
    if (!options.dirGiven && !options.location.message.empty())
        return {"settings folder", false, dir + " (" + where + "): " + options.location.message};
    if (!options.dirGiven && options.location.kind == settings::Location::Kind::PerUser) {
        const std::string copy = ConfigCopyAdvice(dir, options.location.dataFolder);
        if (!copy.empty())
            return {"settings folder", false, dir + " (" + where + "): " + copy};
    }
    return {"settings folder", true, dir + " (" + where + ")"};
}

std::string Json(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c < 0x20)
            continue;
        out += static_cast<char>(c);
    }
    return out + "\"";
}

int Doctor(const Options& options, const std::vector<std::string>& args)
{
    if (!args.empty()) {
        std::fprintf(stderr, "usage: kbctl doctor\n");
        return 2;
    }
    AppConfig config;
    config.LoadFile(options.dir + "/config.xml");
    DeviceSetup setup(options);

    // The rules are judged against the keyboard's node first, so the keyboard's line can say
    // why the node is closed to this user.
    CommandNode keyboard;
    {
        platform::NamedLock lock("HidDevice::Open");
        hid::HidInterfaceList list = hid::FindHidInterfaces(setup.Backend(), config.vid, config.pid != 0 ? 1 : 0,
                                                           &config.pid, config.interface, config.subdevice);
        if (!list.empty())
            keyboard.node = NodeOfPath(list.front().path);
        hid::FreeHidInterfaceList(list);
        if (!keyboard.node.empty() && !ReadNodeFromSysfs(options, keyboard))
            keyboard.devpath.clear();
    }
    const Check rulesCheck = RulesCheck(config, keyboard);
    const std::vector<Check> checks = {
        KeyboardCheck(setup.SharedBackend(), config, keyboard),
        VirtualDeviceCheck(setup.Backend()),
        CaptureDaemonCheck(),
        ModuleCheck(options, "uhid", "no virtual device without it"),
        ModuleCheck(options, "uinput", "no key capture without it"),
        rulesCheck,
        SettingsFolderCheck(options),
    };
    bool allOk = true;
    std::string out = options.json ? "[" : "";
    for (std::size_t i = 0; i < checks.size(); ++i) {
        const auto& c = checks[i];
        allOk = allOk && c.ok;
        if (options.json)
            out += std::string(i ? "," : "") + "{\"check\":" + Json(c.name) + ",\"ok\":" + (c.ok ? "true" : "false") +
                   ",\"detail\":" + Json(c.detail) + "}";
        else
            out += std::string(c.name) + ": " + (c.ok ? "OK, " : "") + c.detail + "\n";
    }
    if (options.json)
        out += "]\n";
    std::fputs(out.c_str(), stdout);
    return allOk ? 0 : 1;
}

const Registration doctor({"doctor", "[--simulate] [--sysfs ROOT] [--dev ROOT]",
                           "check the keyboard, the virtual device, the capture daemon, uhid, uinput, the udev rules and the "
                           "settings folder",
                           Doctor});

} // namespace

} // namespace kbctl
