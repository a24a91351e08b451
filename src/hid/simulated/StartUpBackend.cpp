#include "hid/simulated/StartUpBackend.h"

#include "hid/HidPath.h"
#include "hid/simulated/SimulatedHidBackend.h"
#include "hid/SysfsHidBackend.h"

namespace hid {

namespace {

// Whether the configured keyboard has a collection on the system, whether or not it can be
// opened: a keyboard that is present but not accessible must not be replaced by the
// simulation, so that the user is told to fix the access.
bool KeyboardPresent(HidBackend& backend, const KeyboardIdentity& keyboard)
{
    std::vector<HidCollectionRecord> records;
    if (!backend.Enumerate(records))
        return false;
    for (const auto& record : records) {
        ParsedHidPath parsed;
        if (!ParseHidDevicePath(record.path, parsed))
            continue;
        const bool vendor = keyboard.vendorId <= 0 || parsed.vendorId == keyboard.vendorId;
        const bool product = keyboard.productId == 0 || parsed.productId == keyboard.productId;
        const bool iface = keyboard.interfaceNumber == -1 || parsed.interfaceNumber == keyboard.interfaceNumber;
        const bool collection = keyboard.collectionNumber == -1 || parsed.collectionNumber == keyboard.collectionNumber;
        if (vendor && product && iface && collection)
            return true;
    }
    return false;
}

} // namespace

std::shared_ptr<HidBackend> StartUpBackend(const KeyboardIdentity& keyboard, BackendChoice choice,
                                           const std::string& sysfsRoot, const std::string& devRoot)
{
    if (choice != BackendChoice::Simulated) {
        auto system = std::make_shared<SysfsHidBackend>(sysfsRoot, devRoot);
        if (choice == BackendChoice::System || KeyboardPresent(*system, keyboard))
            return system;
    }
    SimulatedHidBackend::Options options;
    options.virtualDevice = true;
    return std::make_shared<SimulatedHidBackend>(options);
}

} // namespace hid
