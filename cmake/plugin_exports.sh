#!/usr/bin/env bash
# Writes the plug-in's export list for its GUI library:
#   plugin_exports.sh <nm> <version script> <undefined list> --gui <archive>... --plugin <archive>...
# The version script exports the two entry names and every symbol that the GUI library's code uses, does not define
# itself and the plug-in's code defines; everything else stays local. The undefined list ("-Wl,-u,<symbol>" lines, a
# compiler response file) makes the plug-in link those symbols in even where it does not use them itself. The GUI
# library thus runs the plug-in's one copy of the engine's code and process-wide state. Files are replaced only when
# their text changes.
set -euo pipefail
nm=$1 script=$2 undefined=$3
shift 3
gui=() plugin=() side=
for argument; do
  case $argument in
    --gui) side=gui ;;
    --plugin) side=plugin ;;
    *) if [[ $side == gui ]]; then gui+=("$argument"); else plugin+=("$argument"); fi ;;
  esac
done

# The external symbols of archives, undefined (U) or defined (D), sorted.
symbols() {
  local wanted=$1
  shift
  "$nm" -P -g "$@" | awk -v wanted="$wanted" '
    NF >= 2 && $2 ~ /^[A-Za-z]$/ { undefined = ($2 ~ /^[Uwv]$/); if ((wanted == "U") == undefined) print $1 }' |
    LC_ALL=C sort -u
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
symbols U "${gui[@]}" >"$work/gui_undefined"
symbols D "${gui[@]}" >"$work/gui_defined"
symbols D "${plugin[@]}" >"$work/plugin_defined"
LC_ALL=C comm -23 "$work/gui_undefined" "$work/gui_defined" | LC_ALL=C comm -12 - "$work/plugin_defined" >"$work/exported"

{
  printf '{\n  global:\n    VSTPluginMain;\n    main;\n'
  sed 's/.*/    &;/' "$work/exported"
  printf '  local: *;\n};\n'
} >"$work/script"
sed 's/.*/-Wl,-u,&/' "$work/exported" >"$work/undefined"
cmp -s "$work/script" "$script" || cp "$work/script" "$script"
cmp -s "$work/undefined" "$undefined" || cp "$work/undefined" "$undefined"
