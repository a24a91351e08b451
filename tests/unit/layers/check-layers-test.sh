#!/bin/sh
# scripts/check-layers on small trees: a clean one passes; each kind of upward dependency fails.
set -u
check=$1/scripts/check-layers
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

make_tree() {
    rm -rf "$tmp/t" && mkdir -p "$tmp/t/src/hid" "$tmp/t/src/driver/inject" "$tmp/t/src/driver/filter" "$tmp/t/src/shared" "$tmp/t/components/vhidflt" \
        "$tmp/t/src/ui/main" "$tmp/t/src/app"
    printf '#include "hid/HidPath.h"\n#include "platform/Clock.h"\n' > "$tmp/t/src/hid/HidPath.cpp"
    : > "$tmp/t/src/hid/HidPath.h"
    printf 'VHidev& VHidev::Instance() {\n' > "$tmp/t/src/driver/inject/VHidev.cpp"
    printf '    CMainDlg window(AppConfig::Instance(), VHidev::Instance());\n' > "$tmp/t/src/app/StartUp.cpp"
    printf '    window.Show();\n' > "$tmp/t/src/ui/main/CMainDlg.cpp"
    printf '#include "hid/HidPath.h"\n#include "shared/FilterWireProtocol.h"\n' > "$tmp/t/src/driver/filter/FilterChannel.cpp"
    printf '#include "shared/FilterWireProtocol.h"\n#include "KeyRouter.h"\n' > "$tmp/t/components/vhidflt/KeyRouter.cpp"
    printf 'add_library(kb_hid STATIC HidPath.cpp)\ntarget_link_libraries(kb_hid PUBLIC kb_platform)\n' > "$tmp/t/src/hid/CMakeLists.txt"
    printf 'add_library(kb_vhidflt_logic STATIC KeyRouter.cpp)\ntarget_link_libraries(kb_vhidflt_logic PUBLIC kb_shared)\n' \
        > "$tmp/t/components/vhidflt/CMakeLists.txt"
}

expect() { # NAME WANTED-STATUS
    bash "$check" "$tmp/t" > "$tmp/out" 2>&1
    status=$?
    if [ "$status" -ne "$2" ]; then
        echo "FAIL $1: status $status, expected $2"; cat "$tmp/out"; failures=$((failures + 1))
    else
        echo "ok   $1"
    fi
}

make_tree; expect "clean tree" 0
make_tree; echo '#include "driver/inject/VHidev.h"' >> "$tmp/t/src/hid/HidPath.cpp"; expect "hid includes driver" 1
make_tree; echo '#include "vhidflt/KeyRouter.h"' >> "$tmp/t/src/driver/filter/FilterChannel.cpp"; expect "src includes components" 1
make_tree; echo '#include "KeyRouter.h"' >> "$tmp/t/src/driver/filter/FilterChannel.cpp"; expect "a bare name from elsewhere" 1
make_tree; echo '#include "hid/HidPath.h"' >> "$tmp/t/components/vhidflt/KeyRouter.cpp"; expect "component includes hid" 1
make_tree; echo 'target_link_libraries(kb_hid PUBLIC kb_driver)' >> "$tmp/t/src/hid/CMakeLists.txt"; expect "hid links driver" 1
make_tree; echo 'target_link_libraries(kb_hid PUBLIC kb_vhidflt_logic)' >> "$tmp/t/src/hid/CMakeLists.txt"; expect "hid links a component" 1
make_tree; echo 'target_link_libraries(kb_vhidflt_logic PUBLIC kb_protocol)' >> "$tmp/t/components/vhidflt/CMakeLists.txt"
expect "component links protocol" 1
make_tree; echo '#include "hid/simulated/SimulatedHidBackend.h"' >> "$tmp/t/src/driver/filter/FilterChannel.cpp"
expect "driver includes the simulated backend" 1
make_tree; echo '    RecordConfig::Instance().Records();' >> "$tmp/t/src/ui/main/CMainDlg.cpp"
expect "the window reaches a settings object" 1
make_tree; echo '    VHidev::Instance().ReleaseAll();' >> "$tmp/t/src/driver/inject/VHidev.cpp"
expect "the driver reaches the virtual device" 1
make_tree; printf '    auto backend = std::make_shared<hid::SysfsHidBackend>("/sys", "/dev");\n' >> "$tmp/t/src/app/StartUp.cpp"
printf 'hid::SysfsHidBackend::SysfsHidBackend(std::string sysfsRoot, std::string devRoot)\n' >> "$tmp/t/src/hid/HidPath.cpp"
expect "the start-up code and the HID folder make the backend" 0
make_tree; echo '    hid::HidDevice hid(hid::ActiveHidBackend());' >> "$tmp/t/src/ui/main/CMainDlg.cpp"
expect "the window reaches the process-wide backend" 1
make_tree; echo '    hid::InstallHidBackend(backend);' >> "$tmp/t/src/driver/filter/FilterChannel.cpp"
expect "the driver installs a process-wide backend" 1
make_tree; echo '    hid::SysfsHidBackend backend("/sys", "/dev");' >> "$tmp/t/src/driver/filter/FilterChannel.cpp"
expect "the driver makes the system backend" 1
make_tree; echo '    auto backend = std::make_shared<hid::SimulatedHidBackend>(options);' >> "$tmp/t/src/ui/main/CMainDlg.cpp"
expect "the window makes the simulated backend" 1
make_tree; printf '    // not hid::SysfsHidBackend backend("/sys", "/dev")\nvoid Use(const hid::SysfsHidBackend& backend);\n' \
    >> "$tmp/t/src/driver/filter/FilterChannel.cpp"
expect "a comment and a reference make no backend" 0

[ "$failures" -eq 0 ]
