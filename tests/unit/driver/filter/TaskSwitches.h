#pragma once

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>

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

// Waits up to MS for no thread of this process but the calling one to be running or runnable
// (state R in /proc/self/task/*/stat), so a wake count that starts then sees only new wake-ups,
// not a thread that a loaded machine has not yet let reach its wait.
inline bool WaitUntilOtherThreadsSleep(int ms = 5000) {
    std::string self = std::to_string(gettid());
    for (int waited = 0;; ++waited) {
        bool allAsleep = true;
        if (DIR* dir = opendir("/proc/self/task")) {
            while (dirent* entry = readdir(dir)) {
                std::string name = entry->d_name;
                if (name == "." || name == ".." || name == self) continue;
                std::ifstream stat("/proc/self/task/" + name + "/stat");
                std::string line;
                std::getline(stat, line);
                size_t close = line.rfind(')'); // the name in parentheses may hold anything
                if (close == std::string::npos || close + 2 >= line.size()) continue; // gone
                char state = line[close + 2];
                if (state == 'R') allAsleep = false;
            }
            closedir(dir);
        }
        if (allAsleep) return true;
        if (waited >= ms) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Threads of this process (entries of /proc/self/task).
inline int ThreadCount() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') ++count;
        closedir(dir);
    }
    return count;
}
