#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix made for this run alone, on an
# X display of its own, and removes both afterwards, so that tests which touch
# drive C:, the registry or the screen share nothing with each other or with
# the user's ~/.wine.
#
#   run-in-fresh-prefix.sh PROGRAM.exe [ARGS...]
#   run-in-fresh-prefix.sh --through SCRIPT PROGRAM.exe [ARGS...]
#
# With --through, the host's SCRIPT is started in place of wine once the
# prefix is ready, with WINEPREFIX and DISPLAY set and the program and its
# arguments as its own: it makes what the test needs on the Linux side (a
# link or a mount in drive C:), then starts the program with wine itself and
# passes its exit code on.
#
# The program's exit code is passed on. KEEP_WINEPREFIX=1 keeps the prefix
# (its path is printed) for a look after a failure.
set -u
here=$(cd "$(dirname "$0")" && pwd)
[ -n "${TESSAVIN_FIXED_LAYOUT:-}" ] || exec "$here/../../scripts/fixed-layout.sh" "$0" "$@"
source "$here/../../scripts/xvfb.sh"

runner=wine
if [ "${1:-}" = --through ]; then
    runner=$2
    shift 2
fi

prefix=$(mktemp -d "${TMPDIR:-/tmp}/tessavin-wine.XXXXXX")
export WINEPREFIX="$prefix"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko install prompts in a fresh prefix.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

cleanup() {
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    stop_xvfb
    if [ "${KEEP_WINEPREFIX:-0}" = 1 ]; then
        echo "kept Wine prefix: $prefix" >&2
    else
        rm -rf "$prefix"
    fi
}
trap cleanup EXIT
start_xvfb

if ! wineboot -i >/dev/null 2>&1; then
    echo "run-in-fresh-prefix: wineboot failed for $prefix" >&2
    exit 125
fi
wineserver -w >/dev/null 2>&1

"$runner" "$@"
