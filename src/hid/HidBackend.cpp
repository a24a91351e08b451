#include "hid/HidBackend.h"

#include "hid/SysfsHidBackend.h"

#include <mutex>

namespace hid {

namespace {

std::mutex& BackendMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<HidBackend>& BackendSlot()
{
    static std::shared_ptr<HidBackend> backend;
    return backend;
}

} // namespace

void InstallHidBackend(std::shared_ptr<HidBackend> backend)
{
    std::lock_guard guard(BackendMutex());
    BackendSlot() = std::move(backend);
}

std::shared_ptr<HidBackend> ActiveHidBackend()
{
    std::lock_guard guard(BackendMutex());
    auto& slot = BackendSlot();
    if (!slot)
        slot = std::make_shared<SysfsHidBackend>("/sys", "/dev");
    return slot;
}

} // namespace hid
