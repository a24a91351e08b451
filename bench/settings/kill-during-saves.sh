#!/bin/sh
# Kills a process with SIGKILL at a random moment of saving a settings file, N times per
# file (a 4 MB macro.xml and a small ledeffect.xml), and checks after every kill that the
# file is whole: one of the two states it is saved in, never cut or empty (corrupt) and never
# missing (lost). After the last kill one normal save must leave no temporary file behind.
# usage: bench/settings/kill-during-saves.sh BUILDDIR [N]
set -eu
build=$1 runs=${2:-1000}
loop=$build/bench/settings_save_loop
[ -x "$loop" ] || { echo "build settings_save_loop first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for kind in macro ledeffect; do
    dir=$work/$kind
    mkdir -p "$dir"
    "$loop" prepare "$dir" "$kind"
    corrupt=0 lost=0 before=$(date +%s)
    i=0
    while [ "$i" -lt "$runs" ]; do
        i=$((i + 1))
        "$loop" save "$dir" "$kind" 2>/dev/null &
        saver=$!
        # 0 to 99 ms: long enough for several small saves or one 4 MB save.
        sleep "0.0$(awk -v s="$i" 'BEGIN { srand(s); printf "%02d", int(rand() * 100) }')"
        kill -9 "$saver"
        wait "$saver" 2>/dev/null || true
        if [ ! -f "$dir/$kind.xml" ]; then
            lost=$((lost + 1))
        elif ! "$loop" check "$dir" "$kind" 2>/dev/null; then
            corrupt=$((corrupt + 1))
            cp "$dir/$kind.xml" "$work/corrupt-$kind-$i.xml"
        fi
    done
    leftBefore=$(find "$dir" -name "$kind.xml.tmp-*" | wc -l)
    # The next save, by another process, removes the killed savers' temporary files.
    "$loop" prepare "$dir" "$kind"
    leftAfter=$(find "$dir" -name "$kind.xml.tmp-*" | wc -l)
    echo "$kind.xml ($(du -h "$dir/$kind.xml" | cut -f1)): $runs kills in $(( $(date +%s) - before )) s," \
        "$corrupt corrupt, $lost lost, $leftBefore temporary files before the next save, $leftAfter after"
    [ "$corrupt" -eq 0 ] && [ "$lost" -eq 0 ] && [ "$leftAfter" -eq 0 ] || exit 1
done
