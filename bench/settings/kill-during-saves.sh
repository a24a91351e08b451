#!/bin/sh
# Kills a process with SIGKILL at a random moment of saving a settings file, N times per
# file (every file the program saves, large and small: macro.xml of 4 MB and of two short
# groups, record.xml of about 1 MB and of three keys, ledeffect.xml, sidemodel.xml), and checks
# after every kill that the file is whole: one of the two states it is saved in, never cut or
# empty (corrupt) and never missing (lost). After the last kill one normal save must leave no
# temporary file behind. KIND... picks some of them.
# usage: bench/settings/kill-during-saves.sh BUILDDIR [N [KIND...]]
set -eu
build=$1 runs=${2:-1000}
shift $(($# < 2 ? $# : 2))
kinds=${*:-macro macro-small record record-small ledeffect sidemodel}
loop=$build/bench/settings_save_loop
[ -x "$loop" ] || { echo "build settings_save_loop first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
for kind in $kinds; do
    dir=$work/$kind
    file=${kind%%-*}
    mkdir -p "$dir"
    "$loop" prepare "$dir" "$kind"
    corrupt=0 lost=0 midwrite=0 before=$(date +%s)
    i=0
    while [ "$i" -lt "$runs" ]; do
        i=$((i + 1))
        rm -f "$dir/saving"
        "$loop" save "$dir" "$kind" 2>/dev/null &
        saver=$!
        # Once it has loaded the file, 0 to 99 ms: several small saves or about one 4 MB save.
        while [ ! -e "$dir/saving" ] && kill -0 "$saver" 2>/dev/null; do sleep 0.01; done
        sleep "0.0$(awk -v s="$i" 'BEGIN { srand(s); printf "%02d", int(rand() * 100) }')"
        kill -9 "$saver"
        wait "$saver" 2>/dev/null || true
        # A temporary file of this saver: the kill came in the middle of writing.
        [ -z "$(find "$dir" -name "$file.xml.tmp-$saver-*" | head -n 1)" ] || midwrite=$((midwrite + 1))
        if [ ! -f "$dir/$file.xml" ]; then
            lost=$((lost + 1))
        elif ! "$loop" check "$dir" "$kind" 2>/dev/null; then
            corrupt=$((corrupt + 1))
            cp "$dir/$file.xml" "$build/corrupt-$kind-$i.xml"
        fi
    done
    leftBefore=$(find "$dir" -name "$file.xml.tmp-*" | wc -l)
    # The next save, by another process, removes the killed savers' temporary files.
    "$loop" prepare "$dir" "$kind"
    leftAfter=$(find "$dir" -name "$file.xml.tmp-*" | wc -l)
    echo "$kind ($file.xml, $(du -h "$dir/$file.xml" | cut -f1)): $runs kills in $(( $(date +%s) - before )) s" \
        "($midwrite in the middle of writing), $corrupt corrupt, $lost lost," \
        "$leftBefore temporary files before the next save, $leftAfter after"
    [ "$corrupt" -eq 0 ] && [ "$lost" -eq 0 ] && [ "$leftAfter" -eq 0 ] || status=1
done
exit $status
