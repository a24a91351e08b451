#include "driver/thread/ThreadNumber.h"

#include <atomic>

namespace driver {

namespace {
std::atomic<uint32_t> g_next{0};
thread_local uint32_t t_number = 0;
} // namespace

uint32_t NewThreadNumber() {
    uint32_t n;
    do {
        n = ++g_next;
    } while (n == 0);
    return n;
}

void AdoptThreadNumber(uint32_t number) { t_number = number; }

uint32_t CurrentThreadNumber() {
    if (t_number == 0) t_number = NewThreadNumber();
    return t_number;
}

} // namespace driver
