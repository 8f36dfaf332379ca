#!/usr/bin/env bash
# Runs one libFuzzer target for a given time: tools/fuzz.sh <target> [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: tools/fuzz.sh <target> [seconds]}
seconds=${2:-60}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "fuzz_$target"
mkdir -p "build/fuzz/work/$target"
exec "build/fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" "build/fuzz/work/$target" "fuzz/corpus/$target"
