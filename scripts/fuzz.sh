#!/usr/bin/env bash
# Builds the libFuzzer target of the text codecs with clang into build/fuzz
# and runs it for SECONDS (default 20) from a fixed seed. The corpus in
# build/fuzz/corpus grows from run to run; an input that fails a check is
# kept as build/fuzz/crash-<hash> and the run fails.
#
#   scripts/fuzz.sh [SECONDS] [more libFuzzer options...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
shift || true

cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz
mkdir -p build/fuzz/corpus

# Long inputs from the start (-len_control=0), so that texts of several
# chunks and markers far into the buffer come up within a short run.
if build/fuzz/TextCodecFuzz -seed=1 -max_total_time="$seconds" -max_len=8192 -len_control=0 \
    -artifact_prefix=build/fuzz/ "$@" build/fuzz/corpus >build/fuzz/fuzz.log 2>&1; then
    tail -n 1 build/fuzz/fuzz.log
else
    tail -n 60 build/fuzz/fuzz.log
    exit 1
fi
