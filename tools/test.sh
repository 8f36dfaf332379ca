#!/usr/bin/env bash
# Builds and runs every test: all tests under the default preset, those that need no wxWidgets again under
# AddressSanitizer and UndefinedBehaviorSanitizer (benchmarks and real-host runs only under default), and the thread
# tests under TSan. The sanitizer presets build only the executables of the tests they run. First, every C++ file must
# be formatted as .clang-format says.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/check-format.sh

# JACK keeps the registration of a server killed before its exit in /dev/shm and refuses to start a ninth one; with no
# JACK server running, every registration there is stale.
if ! pgrep -x 'jackd|jackdbus' >/dev/null; then
  find /dev/shm -maxdepth 1 -user "$(id -u)" \( -name 'jack-*' -o -name 'jack_*' \) -exec rm -rf {} +
fi

jobs=$(nproc)
run_preset() {
  local preset=$1
  echo "=== $preset ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
}

run_preset tsan
run_preset asan-ubsan
run_preset default
