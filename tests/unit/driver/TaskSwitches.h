#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

// ThreadSanitizer runs a background thread of its own that wakes regularly: wake counts mean
// nothing there.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kWakeCountsAreMeaningful = false;
#else
inline constexpr bool kWakeCountsAreMeaningful = true;
#endif

// Context switches of every thread of this process except the calling one, from
// /proc/self/task/*/status: a thread that sleeps blocked adds none.
inline uint64_t OtherThreadsSwitches() {
    uint64_t total = 0;
    std::string self = std::to_string(gettid());
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return 0;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == ".." || name == self) continue;
        std::ifstream status("/proc/self/task/" + name + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::stoull(line.substr(line.find(':') + 1));
        }
    }
    closedir(dir);
    return total;
}
