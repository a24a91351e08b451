#!/bin/sh
# Builds the libFuzzer targets of the parsers that read outside input with clang into BUILDDIR
# and runs each for SECONDS with its corpus (seeds from the repository; the corpus grows in
# BUILDDIR only). TARGETS (default: all) picks some of them. A target is rebuilt only when a
# source is newer than it. Exits 77 (skipped) when clang or its libFuzzer runtime is missing.
# A campaign: FUZZ_RUNS=10000000 ends each target after that many executions (or SECONDS,
# whichever comes first); the figures are in BUILDDIR/NAME.log.
# usage: run-fuzzers.sh SOURCEDIR BUILDDIR SECONDS [TARGET...]
set -eu
src=$1 out=$2 seconds=$3
shift 3
all="report_descriptor_fuzzer hid_path_fuzzer filter_wire_fuzzer config_fuzzer macro_fuzzer record_fuzzer ledeffect_fuzzer
    sidemodel_fuzzer macro_group_fuzzer resource_index_fuzzer layout_values_fuzzer layout_fuzzer safe_reader_fuzzer
    install_file_fuzzer"
targets=${*:-$all}

clang=$(command -v clang++ || command -v clang++-14 || true)
if [ -z "$clang" ]; then
    echo "SKIPPED: clang++ is not installed, so the fuzz targets cannot be built"
    exit 77
fi
mkdir -p "$out"
# Several of these scripts may run at once (ctest -j): the probe is private to this one.
probe=$out/probe-$$
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' > "$probe.cpp"
if ! "$clang" -fsanitize=fuzzer "$probe.cpp" -o "$probe" 2>/dev/null; then
    rm -f "$probe" "$probe.cpp"
    echo "SKIPPED: $clang has no libFuzzer runtime (libclang-rt-dev), so the fuzz targets cannot be built"
    exit 77
fi
rm -f "$probe" "$probe.cpp"

flags="-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I$src/src"
settings="$src/src/settings/AppConfig.cpp $src/src/settings/AtomicFileWriter.cpp $src/src/settings/BrokenFileKeeper.cpp $src/src/settings/KeptFiles.cpp
    $src/src/settings/LedEffectConfig.cpp $src/src/settings/MacroConfig.cpp $src/src/settings/MacroGroup.cpp
    $src/src/settings/MacroGroupFile.cpp $src/src/settings/MacroItemXml.cpp
    $src/src/settings/NumberText.cpp $src/src/settings/RecordConfig.cpp $src/src/settings/SaveFailures.cpp
    $src/src/settings/SettingsFileReader.cpp $src/src/settings/SettingsFolder.cpp $src/src/settings/SettingsLocation.cpp
    $src/src/settings/SideModelConfig.cpp $src/src/settings/XmlFile.cpp $src/src/settings/UserFileGuard.cpp"
# The platform code every reader of files shares (the safe reader, the XML depth check).
platform="$src/src/platform/AppFolder.cpp $src/src/platform/SafeFileReader.cpp $src/src/platform/XmlDepth.cpp"

# qt_flags [MODULE...]: compiler and linker flags for Qt modules (default Qt6Widgets); empty when
# Qt's development files are missing.
qt_flags() {
    # shellcheck disable=SC2068
    pkg-config --cflags --libs ${@:-Qt6Widgets} 2>/dev/null | sed 's/$/ -fPIC/'
}

# moc_sources FOLDER: runs moc on the headers of FOLDER that declare Q_OBJECT (into
# BUILDDIR/moc, again only when the header is newer) and prints the generated sources.
moc_sources() {
    moc=$(pkg-config --variable=libexecdir Qt6Core)/moc
    mkdir -p "$out/moc"
    for h in $(grep -l Q_OBJECT "$1"/*.h); do
        gen=$out/moc/moc_$(basename "$h" .h).cpp
        if [ ! -f "$gen" ] || [ "$h" -nt "$gen" ]; then
            "$moc" -I"$src/src" "$h" -o "$gen" || return 1
        fi
        echo "$gen"
    done
}

# build NAME SOURCES...: compiles when the target is missing or older than a source or header.
build() {
    name=$1
    shift
    if [ -x "$out/$name" ] && [ -z "$(find "$src/src" "$src/components" "$src/tests/fuzz" -newer "$out/$name" -name '*.[ch]*' | head -n 1)" ]; then
        return 0
    fi
    echo "== building $name"
    # shellcheck disable=SC2086
    "$clang" $flags "$@" -o "$out/$name.new" && mv "$out/$name.new" "$out/$name"
}

# seed CORPUS FILES...: copies seeds into the corpus folder.
seed() {
    corpus=$out/corpus/$1
    shift
    mkdir -p "$corpus"
    for f in "$@"; do
        [ -f "$f" ] && cp "$f" "$corpus/seed-$(printf '%s' "$f" | cksum | cut -d' ' -f1)"
    done
    return 0
}

# run NAME CORPUS MAXLEN [DICTIONARY]: -timeout catches a hang on one input; leaks are reported
# by AddressSanitizer.
run() {
    name=$1 corpus=$2 maxlen=$3 dict=${4:-}
    echo "== $name for ${seconds}s"
    # shellcheck disable=SC2046
    if "$out/$name" -max_total_time="$seconds" $([ -n "${FUZZ_RUNS:-}" ] && echo "-runs=$FUZZ_RUNS") $([ -n "$dict" ] && echo "-dict=$dict") -timeout=10 -max_len="$maxlen" \
        -print_final_stats=1 -artifact_prefix="$out/$name-" "$out/corpus/$corpus" > "$out/$name.log" 2>&1; then
        grep -E '^stat::number_of_executed_units|^stat::average_exec_per_sec|^#[0-9]+.*DONE' "$out/$name.log" || tail -n 3 "$out/$name.log"
        echo "corpus: $(find "$out/corpus/$corpus" -type f | wc -l) files"
    else
        tail -n 40 "$out/$name.log"
        echo "FAILED: $name found a crash, leak or hang; the input is in $out/$name-*"
        return 1
    fi
}

# ASan keeps 256 MB of freed memory in quarantine and the 30 innermost frames of every allocation
# by default. It gets those frames by following frame pointers, which Qt and the system's
# libraries do not keep: walking through their frames it reads whatever the register held, and
# stores each such stack as a new one. A long campaign of a Qt target then grew by about 160 MB
# per million inputs and slowed to a fifth of its speed. With two frames (the allocating call and
# its caller) the store stayed flat. A use after free within one input is still caught, and a
# finding still shows its whole stack; only where its memory was allocated and freed is cut to
# two frames (run the input again with the defaults to see more).
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=64:malloc_context_size=2}"

status=0
for target in $targets; do
    case $target in
    report_descriptor_fuzzer)
        build "$target" "$src/tests/fuzz/ReportDescriptorFuzzer.cpp" "$src/src/hid/ReportDescriptor.cpp" || { status=1; continue; }
        # shellcheck disable=SC2046
        seed descriptor $(find "$src/tests/fixtures/sysfs" -name report_descriptor -type f)
        # Descriptors are at most 4096 bytes on Linux.
        run "$target" descriptor 4096 || status=1 ;;
    hid_path_fuzzer)
        build "$target" "$src/tests/fuzz/HidPathFuzzer.cpp" "$src/src/hid/HidPath.cpp" || { status=1; continue; }
        seed path "$src/tests/fuzz/seeds/path/"*
        run "$target" path 1024 || status=1 ;;
    filter_wire_fuzzer)
        build "$target" "$src/tests/fuzz/FilterWireFuzzer.cpp" || { status=1; continue; }
        seed wire "$src/tests/fuzz/seeds/wire/"*
        run "$target" wire 8192 || status=1 ;;
    config_fuzzer | macro_fuzzer | record_fuzzer | ledeffect_fuzzer | sidemodel_fuzzer)
        file=${target%_fuzzer}
        case $file in config) n=0 ;; macro) n=1 ;; record) n=2 ;; ledeffect) n=3 ;; *) n=4 ;; esac
        # shellcheck disable=SC2086
        build "$target" -DSETTINGS_LOADER=$n "$src/tests/fuzz/SettingsFileFuzzer.cpp" $settings $platform -lpugixml \
            || { status=1; continue; }
        seed "$file" "$src/tests/fixtures/settings/"*/"$file.xml" "$src/resources/$file.xml"
        run "$target" "$file" 65536 || status=1 ;;
    macro_group_fuzzer)
        # shellcheck disable=SC2086
        build "$target" "$src/tests/fuzz/MacroGroupFileFuzzer.cpp" $settings $platform -lpugixml || { status=1; continue; }
        seed group "$src/tests/fixtures/settings/"*/macro.xml "$src/tests/fuzz/seeds/group/"*
        run "$target" group 65536 || status=1 ;;
    resource_index_fuzzer)
        # shellcheck disable=SC2046
        build "$target" "$src/tests/fuzz/ResourceIndexFuzzer.cpp" "$src/src/ui/framework/SResProviderFiles.cpp" \
            "$src/src/ui/framework/STrace.cpp" $platform -lpugixml $(qt_flags) || { status=1; continue; }
        seed index "$src/resources/uires/uires.idx" "$src/tests/fuzz/seeds/index/"*
        run "$target" index 8192 || status=1 ;;
    layout_values_fuzzer)
        # shellcheck disable=SC2046
        build "$target" "$src/tests/fuzz/LayoutValuesFuzzer.cpp" "$src/src/ui/framework/SAttr.cpp" \
            "$src/src/ui/framework/SPosition.cpp" -lpugixml $(qt_flags Qt6Gui) \
            || { status=1; continue; }
        # shellcheck disable=SC2046
        seed layout-values $(find "$src/resources/uires/layout" "$src/tests/fuzz/seeds/layout" -name '*.xml' -type f)
        # Every value goes through every parser, so the time per input grows with its length: 8 KB
        # holds the largest shipped layout (6.3 KB) with room to spare.
        run "$target" layout-values 8192 "$src/tests/fuzz/layout.dict" || status=1 ;;
    layout_fuzzer)
        framework=$src/src/ui/framework
        mocs=$(moc_sources "$framework") || { status=1; continue; }
        # The framework follows the tray's presence on the session bus.
        # shellcheck disable=SC2046,SC2086
        build "$target" -DKB_RESOURCE_DIR="\"$src/resources/uires\"" "$src/tests/fuzz/LayoutFuzzer.cpp" \
            "$framework"/*.cpp $mocs $platform -lpugixml $(qt_flags Qt6Widgets Qt6DBus) || { status=1; continue; }
        # shellcheck disable=SC2046
        seed layout $(find "$src/resources/uires/layout" "$src/tests/fuzz/seeds/layout" -name '*.xml' -type f)
        export LSAN_OPTIONS="suppressions=$src/tests/fuzz/layout-leaks.supp:print_suppressions=0"
        run "$target" layout 16384 "$src/tests/fuzz/layout.dict" || status=1
        unset LSAN_OPTIONS ;;
    safe_reader_fuzzer)
        # shellcheck disable=SC2086
        build "$target" "$src/tests/fuzz/SafeReaderFuzzer.cpp" $platform -lpugixml || { status=1; continue; }
        seed read "$src/tests/fuzz/seeds/read/"*
        run "$target" read 65536 || status=1 ;;
    install_file_fuzzer)
        # shellcheck disable=SC2086
        build "$target" -I"$src/components/devcon" "$src/tests/fuzz/InstallFileFuzzer.cpp" \
            "$src/components/devcon/InstallFile.cpp" $platform -lpugixml || { status=1; continue; }
        seed install "$src/components/devcon/"*.inf
        run "$target" install 4096 || status=1 ;;
    *)
        echo "unknown fuzz target $target"
        status=1 ;;
    esac
done
exit $status
