#!/usr/bin/env bash
# Builds what a player runs (the live host, the plug-in, the probe tool, the generated data and the user guide) and
# starts the live host with the generated data as its installation folder.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

build=build/default
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" \
  --target TormalinII_Live TormalinII TormalinII_gui TormalinII_editor vst2_probe factory_data skin userguide

export TORMALINII_INSTALLATION_DIR="$PWD/$build/data"
exec "$build/live/TormalinII_Live" "$@"
