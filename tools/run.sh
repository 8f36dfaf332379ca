#!/usr/bin/env bash
# Builds what a player runs (the live host once it exists, the plug-in, the probe tool, the generated data and the
# user guide) and starts the live host with the generated data as its installation folder.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

build=build/default
cmake --preset default >/dev/null
targets=(TormalinII TormalinII_gui TormalinII_editor vst2_probe factory_data skin userguide)
known=$(cmake --build --preset default --target help 2>/dev/null || true)
[[ $known == *$'\nTormalinII_Live:'* ]] && targets+=(TormalinII_Live)
cmake --build --preset default -j "$(nproc)" --target "${targets[@]}"

data="$PWD/$build/data"
live=$build/live/TormalinII_Live
if [[ -x "$live" ]]; then
  export TORMALINII_INSTALLATION_DIR="$data"
  exec "$live" "$@"
fi

cat <<TEXT

The live host (TormalinII_Live) is not built yet. What is built:
  plug-in:     $PWD/$build/plugin/TormalinII.so (its editor: TormalinII_gui.2 beside it, and
               TormalinII_editor, the editor's own process for hosts whose GUI holds GTK 2)
  probe tool:  $PWD/$build/tools/vst2_probe/vst2_probe
  data folder: $data
  user guide:  $data/userguide.pdf

Next steps:
  - try the plug-in without a host:    $build/tools/vst2_probe/vst2_probe $build/plugin/TormalinII.so
  - use it in a VST 2 host: point the host's VST path at $PWD/$build/plugin and start the host with
    TORMALINII_INSTALLATION_DIR=$data
  - build and run every test:          tools/test.sh
TEXT
