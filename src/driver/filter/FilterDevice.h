#pragma once

#include "driver/filter/FilterConnection.h"
#include "driver/thread/PollEvent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace HidUsbFilter {

// The control device's handle set: three opens (read, write, read-write) and one stop event
// per handle. A null connection is the closed handle. The channel guards the fields.
struct FilterDevice {
    std::shared_ptr<driver::FilterConnection> readHandle;
    std::shared_ptr<driver::FilterConnection> writeHandle;
    std::shared_ptr<driver::FilterConnection> ioHandle; // every request goes here
    driver::PollEvent readStop;
    driver::PollEvent writeStop;
    driver::PollEvent ioStop;
    uint32_t access = 0xC0000000u;
    std::string name; // "\\.\vhidflt" once opened
};

} // namespace HidUsbFilter
