#!/usr/bin/env bash
# Sets everything up and runs every test: the platform-free units natively
# (plain and with AddressSanitizer + UndefinedBehaviorSanitizer), then the
# Windows build under Wine on a private Xvfb display.
set -euo pipefail
cd "$(dirname "$0")/.."

eval "$(scripts/setup.sh | grep '^WX_PREFIX=')"
export WX_PREFIX

jobs=$(nproc)

for preset in host host-asan; do
    echo "== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done

echo "== fuzz (text codecs)"
scripts/fuzz.sh 20

echo "== windows"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"

# One X server for the Wine runs of this test command, ended with it.
source scripts/xvfb.sh
start_xvfb
trap stop_xvfb EXIT
ctest --preset windows -j "$jobs"
