#!/bin/sh
# Builds the HID parsers' libFuzzer targets with clang into BUILDDIR and runs each for
# SECONDS. Exits 77 (skipped) when clang or its libFuzzer runtime is missing.
# usage: run-fuzzers.sh SOURCEDIR BUILDDIR SECONDS
set -eu
src=$1 out=$2 seconds=$3

clang=$(command -v clang++ || command -v clang++-14 || true)
if [ -z "$clang" ]; then
    echo "SKIPPED: clang++ is not installed, so the fuzz targets cannot be built"
    exit 77
fi
mkdir -p "$out"
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' > "$out/probe.cpp"
if ! "$clang" -fsanitize=fuzzer "$out/probe.cpp" -o "$out/probe" 2>/dev/null; then
    echo "SKIPPED: $clang has no libFuzzer runtime (libclang-rt-dev), so the fuzz targets cannot be built"
    exit 77
fi

flags="-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I$src/src"
"$clang" $flags "$src/tests/fuzz/ReportDescriptorFuzzer.cpp" "$src/src/hid/ReportDescriptor.cpp" -o "$out/report_descriptor_fuzzer"
"$clang" $flags "$src/tests/fuzz/HidPathFuzzer.cpp" "$src/src/hid/HidPath.cpp" -o "$out/hid_path_fuzzer"

# Seeds: the fixtures' report descriptors and a few paths. The corpora grow in OUT only.
mkdir -p "$out/corpus/descriptor" "$out/corpus/path"
i=0
find "$src/tests/fixtures/sysfs" -name report_descriptor -type f | while read -r f; do
    i=$((i + 1))
    cp "$f" "$out/corpus/descriptor/seed$i"
done
cp "$src/tests/fuzz/seeds/path/"* "$out/corpus/path/"

# -timeout catches a hang on one input; leaks are reported by AddressSanitizer.
run() {
    name=$1 corpus=$2 maxlen=$3
    echo "== $name for ${seconds}s"
    if "$out/$name" -max_total_time="$seconds" -timeout=10 -max_len="$maxlen" -rss_limit_mb=1024 \
        -print_final_stats=1 -artifact_prefix="$out/$name-" "$out/corpus/$corpus" > "$out/$name.log" 2>&1; then
        tail -n 12 "$out/$name.log"
    else
        cat "$out/$name.log"
        echo "FAILED: $name found a crash, leak or hang; the input is in $out/$name-*"
        return 1
    fi
}
status=0
# Descriptors are at most 4096 bytes on Linux; paths are far shorter than 1024.
run report_descriptor_fuzzer descriptor 4096 || status=1
run hid_path_fuzzer path 1024 || status=1
exit $status
