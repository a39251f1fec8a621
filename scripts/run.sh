#!/usr/bin/env bash
# Sets everything up, builds the installer and runs it under Wine, in a
# private prefix inside the build folder (your own ~/.wine is not touched).
# Arguments go to the installer, e.g. scripts/run.sh -s
#
# Without a display it runs on a private Xvfb and, once the wizard's window
# shows (the first run sets up the Wine prefix before; at most 120 s), saves
# a picture of the screen to build/wizard.png; end it with Ctrl-C.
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

# Waits for the wizard's window, then saves a picture of the screen.
picture_of_wizard() {
    local title="Tessavin Installation Wizard Installation Wizard" deadline=$((SECONDS + 120))
    until xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "No wizard window after 120 s: no picture taken"
            return 1
        fi
        sleep 1
    done
    sleep 1 # for the page to be drawn
    import -window root build/wizard.png && echo "Picture of the wizard: $PWD/build/wizard.png"
}

source scripts/xvfb.sh
picture=
cleanup() {
    [ -z "$picture" ] || kill "$picture" 2>/dev/null || true
    wineserver -k >/dev/null 2>&1 || true
    stop_xvfb
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
    start_xvfb
    rm -f build/wizard.png
    echo "No display: running on Xvfb $DISPLAY; a picture of the wizard goes to build/wizard.png once it shows"
    picture_of_wizard &
    picture=$!
fi
[ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1

set +e
wine build/windows/TessavinInstaller.exe "$@"
status=$?
echo "installer exit code: $status"
exit $status
