#!/usr/bin/env bash
# Sets everything up and runs every test: the platform-free units natively
# (plain and with AddressSanitizer + UndefinedBehaviorSanitizer), a short fuzz
# run of the text codecs, then the Windows build under Wine, each test program
# in a fresh prefix on an Xvfb display of its own.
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
ctest --preset windows -j "$jobs"
