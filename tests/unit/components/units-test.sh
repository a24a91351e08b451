#!/bin/sh
# The installed units' command lines, expanded as systemd expands them with the options file
# they read, pass each daemon's own option check: the package's units with its
# /etc/default/kbcompanion (as shipped, and with its commented examples switched on), and the
# units scripts/install-system writes. A variable no EnvironmentFile sets fails the test.
set -eu
source_dir=$1
staged=$2   # the package's filled-in units
bin=$3      # where the built vhidev and vhidflt are
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs the ExecStart of UNIT with the variables of ENVFILE (systemd's rules: $NAME splits into
# words at white space, ${NAME} stays one word) and the built daemon in place of the installed.
check_unit() {
    unit=$1
    envfile=$2
    line=$(sed -n 's/^ExecStart=//p' "$unit")
    [ -n "$line" ] || fail "$unit has no ExecStart"
    for name in $(printf '%s\n' "$line" | grep -o '\$[{]\{0,1\}[A-Za-z_][A-Za-z0-9_]*' | tr -d '${'); do
        grep -q '^EnvironmentFile=-/etc/default/kbcompanion$' "$unit" ||
            fail "$(basename "$unit") passes \$$name but reads no options file"
        grep -q "^$name=" "$envfile" || fail "$(basename "$unit") passes \$$name, which $envfile does not set"
    done
    program=$(printf '%s\n' "$line" | cut -d' ' -f1)
    set --
    # The options file's values, as systemd reads them (one assignment a line, quotes removed).
    for word in $line; do
        case "$word" in
            "$program") set -- "$bin/$(basename "$program")" ;;
            \${*}|\$*)
                name=$(printf '%s' "$word" | tr -d '${}')
                value=$(sed -n "s/^$name=//p" "$envfile" | tail -n 1 | sed 's/^"\(.*\)"$/\1/')
                case "$word" in
                    \${*}) set -- "$@" "$value" ;;
                    *) for part in $value; do set -- "$@" "$part"; done ;;
                esac ;;
            *) set -- "$@" "$word" ;;
        esac
    done
    "$@" --check >"$work/check.log" 2>&1 || { cat "$work/check.log" >&2; fail "$(basename "$unit"): $* --check"; }
}

default=$source_dir/packaging/debian/default
# The examples, switched on, with a user that exists here.
sed -e 's/^#\(KBCOMPANION_[A-Z_]*=\)/\1/' -e 's/alice/root/' "$default" > "$work/default-examples"
grep -q '^KBCOMPANION_VHIDEV_OPTIONS="--user root"' "$work/default-examples" || fail "no example for vhidev"
for unit in "$staged/kbcompanion-vhidev.service" "$staged/kbcompanion-vhidflt.service"; do
    check_unit "$unit" "$default"
    check_unit "$unit" "$work/default-examples"
done

case "$(uname -m)" in x86_64|amd64) arch=x64 ;; i?86) arch=x86 ;; aarch64|arm64) arch=arm64 ;; *) arch=$(uname -m) ;; esac
mkdir -p "$work/app/driver/$arch"
cp "$source_dir/resources/config.xml" "$work/app/"
cp "$bin/vhidev" "$bin/vhidflt" "$work/app/driver/$arch/"
# install-system names the user itself; "nobody" stands for the desktop user here.
"$source_dir/scripts/install-system" --app "$work/app" --user nobody --root "$work/root" >/dev/null
: > "$work/empty"
for service in vhidev vhidflt; do
    check_unit "$work/root/etc/systemd/system/kbcompanion-$service.service" "$work/empty"
done
echo "units test passed"
