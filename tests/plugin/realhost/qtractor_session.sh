#!/usr/bin/env bash
# Runs on an X server of its own (under xvfb-run): a private jackd on the dummy backend, then qtractor with a session
# that holds the plug-in on a monitored audio track fed by a test tone (jack_simple_client). Saves the session and
# records the track's output, asks qtractor for the plug-in's editor with a double click on the track's plug-in list,
# drags the editor's output knob up, saves and records again, grabs the screen and quits. Each step waits, within a
# bound, for what it needs. Prints key=value lines, wait_<step> the time of each wait; the two saved sessions are left
# in the scratch folder as before.qts and after.qts.
# qtractor_session.sh <scratch folder> <plug-in file> <sequencer stub or empty> <grab file> <knob x,y in the editor>
set -u
source "$(dirname "${BASH_SOURCE[0]}")/host_session_steps.sh"
inPrivateShm "$0" "$@"
trap endLeftProcesses EXIT
scratch=$1 plugin=$2 stub=$3 grab=$4 knob=$5
server="tmn-$$"
export HOME="$scratch/home" JACK_DEFAULT_SERVER="$server" JACK_NO_AUDIO_RESERVATION=1 GSETTINGS_BACKEND=memory
mkdir -p "$HOME/.config/rncbc.org" "$scratch/installation"
[[ -n "${TMN_SKINS:-}" ]] && ln -s "$TMN_SKINS" "$scratch/installation/skins"

startPrivateJack
privateJackRuns || exit 0

session="$scratch/tmn.qts"
cat >"$session" <<SESSION
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE qtractorSession>
<session version="0.9.31" name="tmn">
 <properties><directory>$scratch</directory><sample-rate>48000</sample-rate></properties>
 <tracks>
  <track name="Guitar" type="audio">
   <properties><input-bus>Master</input-bus><output-bus>Master</output-bus></properties>
   <state><monitor>1</monitor></state>
   <plugins>
    <plugin type="VST2"><filename>$plugin</filename><index>0</index><label>Tormalin Mk II</label>
     <activated>1</activated></plugin>
   </plugins>
  </track>
 </tracks>
</session>
SESSION

preload=()
[[ -n "$stub" ]] && preload=(env "LD_PRELOAD=$stub")
"${preload[@]}" env TORMALINII_INSTALLATION_DIR="$scratch/installation" LXVST_PATH="$(dirname "$plugin")" \
  qtractor "$session" >"$scratch/qtractor.log" 2>&1 &
host=$!

# findMainWindow: sets main to qtractor's main window once it shows the session, and answers whether it does.
findMainWindow() {
  main=$(xdotool search --name 'tmn.qts' 2>/dev/null | head -1)
  [[ -n "$main" ]]
}

main=""
waitUntil qtractor_window 60 findMainWindow
echo "session_loaded=$([[ -n "$main" ]] && echo 1 || echo 0)"
# Time for a toolkit that must not start to show.
sleep 2
echo "gtk2_in_host=$(grep -q 'libgtk-x11-2.0' "/proc/$host/maps" 2>/dev/null && echo 1 || echo 0)"
echo "plugin_started=$(xdotool search --classname 'TormalinII' 2>/dev/null | wc -l | tr -d ' ')"

# The test tone goes into qtractor's master input instead of the (silent) dummy playback.
tone=""
if [[ -n "$main" ]]; then
  waitUntil qtractor_ports 30 jackPortsExist Qtractor:Master/in_1 Qtractor:Master/in_2 Qtractor:Master/out_1
  connectTone Qtractor:Master/in_1 Qtractor:Master/in_2
fi

# saveDialogShown: whether qtractor's Save Session dialog shows.
saveDialogShown() { xdotool search --onlyvisible --name '^Save Session' >/dev/null 2>&1; }

# Saves the session as <name>.qts through File > Save As (Save stays disabled until the session changes).
saveAs() {
  xdotool mousemove --window "$main" 20 8 click 1 sleep 0.5 mousemove --window "$main" 63 121 click 1
  waitUntil "save_dialog_$1" 20 saveDialogShown || return
  xdotool type --delay 10 "$scratch/$1.qts"
  xdotool key Return
  waitUntil "saved_$1" 20 test -s "$scratch/$1.qts"
}

levelBefore=""
if [[ -n "$main" ]]; then
  waitUntil tone_heard 30 levelMovedFrom -inf heard Qtractor:Master/out_1
  levelBefore=$(outputLevel before Qtractor:Master/out_1)
  echo "level_before=$levelBefore"
  saveAs before
fi

# The track's plug-in list sits in the track header's bus column; a double click opens the plug-in's editor.
frame=""
if [[ -n "$main" ]]; then
  opened=$(date +%s%N)
  xdotool mousemove --window "$main" 180 180 click --repeat 2 --delay 80 1
  # Our editor's frame: a window of the plug-in's toolkit with the editor's height, inside qtractor's window.
  awaitEditorFrame "$opened"
fi
saveWindowTree
# qtractor's editor window takes the editor's height; its own plug-in form, shown for effects without an editor, does
# not.
echo "host_editor_windows=$(grep -cE '\("qtractor" "Qtractor"\) +[0-9]+x512\+' "$scratch/tree.txt")"

if [[ -n "$frame" ]]; then
  dragKnob "$frame" "$knob"
  # The drag reaches the plug-in through the editor process: recorded again once the output has moved.
  waitUntil level_moved 60 levelMovedFrom "$levelBefore" moving Qtractor:Master/out_1
  echo "level_after=$(outputLevel after Qtractor:Master/out_1)"
  saveAs after
fi
import -window root "$grab" 2>/dev/null
echo "host_alive=$(running "$host" && echo 1 || echo 0)"
editors=$(pgrep -P "$host" -f TormalinII_editor | tr '\n' ' ')
echo "editor_processes=$(wc -w <<<"$editors")"

finishHostSession "$host" "$scratch/qtractor.log" "$tone" "$jack" $editors
echo "done=1"
