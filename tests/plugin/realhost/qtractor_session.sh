#!/usr/bin/env bash
# Runs on an X server of its own (under xvfb-run): a private jackd on the dummy backend, then qtractor with a session
# that holds the plug-in on an audio track; asks qtractor for the plug-in's editor with a double click on the track's
# plug-in list, grabs the screen and quits. Prints key=value lines.
# qtractor_session.sh <scratch folder> <plug-in file> <sequencer stub or empty> <grab file>
set -u
scratch=$1 plugin=$2 stub=$3 grab=$4
server="tmn-$$"
export HOME="$scratch/home" JACK_DEFAULT_SERVER="$server" JACK_NO_AUDIO_RESERVATION=1 GSETTINGS_BACKEND=memory
mkdir -p "$HOME/.config/rncbc.org" "$scratch/installation"

jackd --no-realtime -n "$server" -d dummy -r 48000 -p 256 >"$scratch/jackd.log" 2>&1 &
jack=$!
sleep 2
if ! kill -0 "$jack" 2>/dev/null; then
  echo "error=jackd did not start"
  exit 0
fi

session="$scratch/tmn.qts"
cat >"$session" <<SESSION
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE qtractorSession>
<session version="0.9.31" name="tmn">
 <properties><directory>$scratch</directory><sample-rate>48000</sample-rate></properties>
 <tracks>
  <track name="Guitar" type="audio">
   <properties><input-bus>Master</input-bus><output-bus>Master</output-bus></properties>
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

main=""
for _ in $(seq 60); do
  main=$(xdotool search --name 'tmn.qts' 2>/dev/null | head -1)
  [[ -n "$main" ]] && break
  sleep 0.5
done
echo "session_loaded=$([[ -n "$main" ]] && echo 1 || echo 0)"
sleep 3
echo "gtk2_in_host=$(grep -c 'libgtk-x11-2.0' "/proc/$host/maps" 2>/dev/null | grep -q '^[1-9]' && echo 1 || echo 0)"
echo "plugin_started=$(xdotool search --classname 'TormalinII' 2>/dev/null | wc -l | tr -d ' ')"

# The track's plug-in list sits in the track header's bus column; a double click opens the plug-in's editor.
topWindows() { xwininfo -root -children | grep -cE '^ +0x'; }
before=$(topWindows)
if [[ -n "$main" ]]; then
  xdotool mousemove --window "$main" 180 180 click --repeat 2 --delay 80 1
  sleep 4
fi
echo "host_windows_opened=$(($(topWindows) - before))"
xwininfo -root -tree >"$scratch/tree.txt" 2>&1
# Our editor's frame: a window of the plug-in's toolkit (class TormalinII.so) with the editor's height.
echo "editor_frames=$(grep -cE '"TormalinII.* [0-9]+x512\+' "$scratch/tree.txt")"
# qtractor's editor window takes the editor's height; its own plug-in form, shown for effects without an editor, does
# not.
echo "host_editor_windows=$(grep -cE '\("qtractor" "Qtractor"\) +[0-9]+x512\+' "$scratch/tree.txt")"
import -window root "$grab" 2>/dev/null
echo "host_alive=$(kill -0 "$host" 2>/dev/null && echo 1 || echo 0)"

kill -TERM "$host" 2>/dev/null
for _ in $(seq 20); do kill -0 "$host" 2>/dev/null || break; sleep 0.5; done
kill -KILL "$host" 2>/dev/null
wait "$host"
echo "host_exit=$?"
echo "x_errors=$(grep -cE 'X Error|BadWindow|BadMatch|BadDrawable' "$scratch/qtractor.log")"
kill -TERM "$jack" 2>/dev/null
wait "$jack"
echo "done=1"
