#!/usr/bin/env bash
# Runs on an X server of its own (under xvfb-run): a private jackd on the dummy backend, then qtractor on a fresh home
# with a session of one audio track and its VST path (LXVST_PATH) on the plug-in's folder. Opens the plug-in
# selection dialog from the track's plug-in list (Add Plugin...), set up to list VST 2 plug-ins named "Tormalin", which
# scans the folders; grabs the screen and quits. Prints key=value lines: wait_<step> the time of each bounded wait, the
# files of the plug-in's folder that the scan lists and their names, read from qtractor's scan cache.
# qtractor_scan_session.sh <scratch folder> <plug-in folder> <sequencer stub or empty> <grab file>
set -u
source "$(dirname "${BASH_SOURCE[0]}")/host_session_steps.sh"
inPrivateShm "$0" "$@"
trap endLeftProcesses EXIT
scratch=$1 folder=$2 stub=$3 grab=$4
server="tmn-$$"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_CACHE_HOME="$scratch/home/.cache"
export JACK_DEFAULT_SERVER="$server" JACK_NO_AUDIO_RESERVATION=1 GSETTINGS_BACKEND=memory
mkdir -p "$XDG_CONFIG_HOME/rncbc.org" "$scratch/installation"
# The dialog opens on VST 2 plug-ins (type 3) whose name holds "Tormalin".
cat >"$XDG_CONFIG_HOME/rncbc.org/Qtractor.conf" <<CONFIG
[Default]
PluginSearch=Tormalin
PluginType=3
CONFIG
cache="$XDG_CACHE_HOME/Qtractor/qtractor_vst2_scan.cache"

startPrivateJack
privateJackRuns || exit 0

session="$scratch/scan.qts"
cat >"$session" <<SESSION
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE qtractorSession>
<session version="0.9.31" name="scan">
 <properties><directory>$scratch</directory><sample-rate>48000</sample-rate></properties>
 <tracks>
  <track name="Guitar" type="audio">
   <properties><input-bus>Master</input-bus><output-bus>Master</output-bus></properties>
  </track>
 </tracks>
</session>
SESSION

preload=()
[[ -n "$stub" ]] && preload=(env "LD_PRELOAD=$stub")
"${preload[@]}" env TORMALINII_INSTALLATION_DIR="$scratch/installation" LXVST_PATH="$folder" \
  qtractor "$session" >"$scratch/qtractor.log" 2>&1 &
host=$!

# findMainWindow: sets main to qtractor's main window once it shows the session, and answers whether it does.
findMainWindow() {
  main=$(xdotool search --name 'scan.qts' 2>/dev/null | head -1)
  [[ -n "$main" ]]
}

# findDialog: sets dialog to the plug-in selection dialog once it shows, and answers whether it does.
findDialog() {
  dialog=$(xdotool search --onlyvisible --name '^Plugins' 2>/dev/null | head -1)
  [[ -n "$dialog" ]]
}

# scanEnded: whether the scan has filled the cache and its helper process has ended.
scanEnded() { [[ -s "$cache" ]] && ! pgrep -P "$host" -f qtractor_plugin_scan >/dev/null; }

main=""
waitUntil qtractor_window 60 findMainWindow
echo "session_loaded=$([[ -n "$main" ]] && echo 1 || echo 0)"
sleep 2

# The track's plug-in list sits in the track header's bus column; its menu's first entry is Add Plugin...
dialog=""
if [[ -n "$main" ]]; then
  xdotool mousemove --window "$main" 180 190 click 3 sleep 1 mousemove --window "$main" 240 200 sleep 0.3 click 1
  waitUntil plugin_dialog 20 findDialog
fi
echo "dialog_shown=$([[ -n "$dialog" ]] && echo 1 || echo 0)"
# The scan checks the libraries in a helper process, which appends each to the cache and ends with the scan.
[[ -n "$dialog" ]] && waitUntil scan 60 scanEnded
sleep 1
import -window root "$grab" 2>/dev/null
echo "scanned=$(scanEnded && echo 1 || echo 0)"
listed=$(awk -F'|' -v folder="$folder/" 'index($7, folder) == 1 { print $7 }' "$cache" 2>/dev/null)
echo "listed=$(tr '\n' ' ' <<<"$listed" | sed 's/ $//')"
echo "listed_names=$(awk -F'|' -v folder="$folder/" 'index($7, folder) == 1 { print $2 }' "$cache" 2>/dev/null |
  sort -u | tr '\n' ',' | sed 's/,$//')"

endProcess host "$host"
echo "host_exit=$?"
endProcess jackd "$jack"
echo "done=1"
