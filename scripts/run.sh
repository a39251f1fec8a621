#!/usr/bin/env bash
# Sets everything up, builds the installer and runs it under Wine, in a
# private prefix inside the build folder (your own ~/.wine is not touched).
# Arguments go to the installer, e.g. scripts/run.sh -s
#
# Without a display it runs on a private Xvfb and saves a screenshot of the
# wizard to build/wizard.png; end it with Ctrl-C.
set -euo pipefail
cd "$(dirname "$0")/.."
# Wine here runs without address randomisation (see the script for why).
[ -n "${TESSAVIN_FIXED_LAYOUT:-}" ] || exec scripts/fixed-layout.sh scripts/run.sh "$@"

eval "$(scripts/setup.sh | grep '^WX_PREFIX=')"
export WX_PREFIX
cmake --preset windows >/dev/null
cmake --build --preset windows --target TessavinInstaller -j "$(nproc)"

export WINEPREFIX="$PWD/build/wine-prefix"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

source scripts/xvfb.sh
cleanup() { wineserver -k >/dev/null 2>&1 || true; stop_xvfb; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
    start_xvfb
    echo "No display: running on Xvfb $DISPLAY; a screenshot goes to build/wizard.png"
    (sleep 8 && import -window root build/wizard.png 2>/dev/null) &
fi
[ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1

set +e
wine build/windows/TessavinInstaller.exe "$@"
status=$?
echo "installer exit code: $status"
exit $status
