#!/usr/bin/env bash
# Builds everything and starts the live host with the generated data as its installation folder.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

build=build/default
live=$build/live/TormalinII_Live
if [[ -x "$live" ]]; then
  export TORMALINII_INSTALLATION_DIR="$PWD/$build/data"
  exec "$live" "$@"
fi

echo "Built programs:"
find "$build" -maxdepth 3 -type f -executable \( -name 'TormalinII*' -o -name 'vst2_probe' -o -name 'skingen' -o -name 'datagen' \) -print | sort
echo "Test binaries (run them all with tools/test.sh):"
find "$build/tests" -type f -executable -name '*test*' -printf '  %P\n' 2>/dev/null | sort
echo "The live host (TormalinII_Live) is not built yet."
