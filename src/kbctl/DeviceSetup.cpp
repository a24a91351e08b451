#include "kbctl/DeviceSetup.h"

#include "hid/HidTrace.h"
#include "hid/simulated/SimulatedHidBackend.h"
#include "hid/SysfsHidBackend.h"

#include <cstdio>
#include <cstdlib>

namespace kbctl {

DeviceSetup::DeviceSetup(const Options& options)
{
    // Standard output carries results and the simulated keyboard's reports only.
    hid::SetTraceStream(std::getenv("KBCTL_TRACE") ? stderr : nullptr);
    if (options.simulate) {
        auto simulated = std::make_shared<hid::SimulatedHidBackend>();
        simulated->Keyboard().SetReportLog([](const std::string& line) {
            std::fprintf(stdout, "%s\n", line.c_str());
            std::fflush(stdout);
        });
        backend_ = simulated;
    } else {
        backend_ = std::make_shared<hid::SysfsHidBackend>(options.sysfsRoot, options.devRoot);
    }
}

} // namespace kbctl
