// Creates a small HID device through /dev/uhid so that a scenario can check the kernel's uhid,
// hidraw and hid-generic paths on their own. Usage: kt-uhid-probe VID PID
// Prints "ready" once the kernel started the device, then one line per request it answers;
// ends (destroying the device) on SIGTERM or SIGINT.
#include <linux/uhid.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }

// A keyboard collection (so hid-generic makes an input device) and a vendor collection with an
// 8-byte feature report 7.
const unsigned char kDescriptor[] = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01,             // Generic Desktop, Keyboard, Application
    0x85, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, // report 1, modifiers
    0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02,
    0x19, 0x00, 0x29, 0x65, 0x25, 0x65, 0x75, 0x08, 0x95, 0x06, 0x81, 0x00, // 6 key array
    0xC0,
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01,       // vendor page, usage 1, Application
    0x85, 0x07, 0x09, 0x02, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x07, 0xB1, 0x02,
    0xC0,
};

bool Send(int fd, const uhid_event& ev) {
    return write(fd, &ev, sizeof ev) == static_cast<ssize_t>(sizeof ev);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kt-uhid-probe VID PID\n");
        return 2;
    }
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    int fd = open("/dev/uhid", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        std::perror("open /dev/uhid");
        return 1;
    }
    uhid_event ev{};
    ev.type = UHID_CREATE2;
    std::snprintf(reinterpret_cast<char*>(ev.u.create2.name), sizeof ev.u.create2.name, "kt probe");
    std::snprintf(reinterpret_cast<char*>(ev.u.create2.phys), sizeof ev.u.create2.phys, "kt-probe/input1");
    ev.u.create2.rd_size = sizeof kDescriptor;
    ev.u.create2.bus = 0x03;
    ev.u.create2.vendor = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 0));
    ev.u.create2.product = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 0));
    std::memcpy(ev.u.create2.rd_data, kDescriptor, sizeof kDescriptor);
    if (!Send(fd, ev)) {
        std::perror("UHID_CREATE2");
        return 1;
    }

    while (!stopRequested) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, -1) < 0) {
            if (errno == EINTR) continue;
            std::perror("poll");
            break;
        }
        uhid_event in{};
        if (read(fd, &in, sizeof in) <= 0) continue;
        switch (in.type) {
        case UHID_START: std::printf("ready\n"); break;
        case UHID_OPEN: std::printf("open\n"); break;
        case UHID_CLOSE: std::printf("close\n"); break;
        case UHID_GET_REPORT: {
            std::printf("get-report %u\n", in.u.get_report.rnum);
            uhid_event reply{};
            reply.type = UHID_GET_REPORT_REPLY;
            reply.u.get_report_reply.id = in.u.get_report.id;
            reply.u.get_report_reply.err = 0;
            reply.u.get_report_reply.size = 8;
            reply.u.get_report_reply.data[0] = static_cast<unsigned char>(in.u.get_report.rnum);
            for (int i = 1; i < 8; ++i) reply.u.get_report_reply.data[i] = static_cast<unsigned char>(0x10 + i);
            Send(fd, reply);
            break;
        }
        case UHID_SET_REPORT: {
            std::printf("set-report %u size %u\n", in.u.set_report.rnum, in.u.set_report.size);
            uhid_event reply{};
            reply.type = UHID_SET_REPORT_REPLY;
            reply.u.set_report_reply.id = in.u.set_report.id;
            Send(fd, reply);
            break;
        }
        default: break;
        }
    }
    uhid_event destroy{};
    destroy.type = UHID_DESTROY;
    Send(fd, destroy);
    close(fd);
    return 0;
}
