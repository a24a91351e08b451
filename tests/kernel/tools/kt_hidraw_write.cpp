// Writes packets to a hidraw node, each zero-padded to 64 bytes and written with one write().
//   kt-hidraw-write NODE HEX...   HEX: the packet's leading bytes, e.g. 05010010
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kt-hidraw-write NODE HEX...\n");
        return 2;
    }
    int fd = open(argv[1], O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "open %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string hex = argv[i];
        unsigned char packet[64] = {};
        if (hex.size() % 2 != 0 || hex.size() > 2 * sizeof packet) {
            std::fprintf(stderr, "bad packet %s\n", argv[i]);
            return 2;
        }
        for (size_t k = 0; k < hex.size() / 2; ++k)
            packet[k] = static_cast<unsigned char>(std::stoul(hex.substr(2 * k, 2), nullptr, 16));
        if (write(fd, packet, sizeof packet) != static_cast<ssize_t>(sizeof packet)) {
            std::fprintf(stderr, "write %s: %s\n", argv[1], std::strerror(errno));
            return 1;
        }
    }
    close(fd);
    return 0;
}
