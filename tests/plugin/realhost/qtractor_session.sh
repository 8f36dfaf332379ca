#!/usr/bin/env bash
# Runs on an X server of its own (under xvfb-run): a private jackd on the dummy backend, then qtractor with a session
# that holds the plug-in on a monitored audio track fed by a test tone (jack_simple_client). Saves the session and
# records the track's output, asks qtractor for the plug-in's editor with a double click on the track's plug-in list,
# drags the editor's output knob up, saves and records again, grabs the screen and quits. Prints key=value lines;
# the two saved sessions are left in the scratch folder as before.qts and after.qts.
# qtractor_session.sh <scratch folder> <plug-in file> <sequencer stub or empty> <grab file> <knob x,y in the editor>
set -u
scratch=$1 plugin=$2 stub=$3 grab=$4 knob=$5
server="tmn-$$"
export HOME="$scratch/home" JACK_DEFAULT_SERVER="$server" JACK_NO_AUDIO_RESERVATION=1 GSETTINGS_BACKEND=memory
mkdir -p "$HOME/.config/rncbc.org" "$scratch/installation"
[[ -n "${TMN_SKINS:-}" ]] && ln -s "$TMN_SKINS" "$scratch/installation/skins"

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

main=""
for _ in $(seq 60); do
  main=$(xdotool search --name 'tmn.qts' 2>/dev/null | head -1)
  [[ -n "$main" ]] && break
  sleep 0.5
done
echo "session_loaded=$([[ -n "$main" ]] && echo 1 || echo 0)"
sleep 2
echo "gtk2_in_host=$(grep -q 'libgtk-x11-2.0' "/proc/$host/maps" 2>/dev/null && echo 1 || echo 0)"
echo "plugin_started=$(xdotool search --classname 'TormalinII' 2>/dev/null | wc -l | tr -d ' ')"

# The test tone goes into qtractor's master input instead of the (silent) dummy playback.
jack_simple_client >"$scratch/tone.log" 2>&1 &
tone=$!
for _ in $(seq 20); do jack_lsp 2>/dev/null | grep -q '^jack_simple_client:output2$' && break; sleep 0.25; done
for k in 1 2; do
  jack_disconnect "jack_simple_client:output$k" "system:playback_$k" 2>/dev/null
  jack_connect "jack_simple_client:output$k" "Qtractor:Master/in_$k"
done

# The output's RMS level in dBFS over one second, or -inf.
outputLevel() {
  jack_rec -f "$scratch/$1.wav" -d 1 -b 24 Qtractor:Master/out_1 >/dev/null 2>&1
  sox "$scratch/$1.wav" -n stat 2>&1 | awk '/RMS +amplitude/{ if ($3 > 0) printf "%.2f", 20 * log($3) / log(10); else printf "-inf" }'
}
# Saves the session as <name>.qts through File > Save As (Save stays disabled until the session changes).
saveAs() {
  xdotool mousemove --window "$main" 20 8 click 1 sleep 0.5 mousemove --window "$main" 63 121 click 1
  for _ in $(seq 20); do xdotool search --onlyvisible --name '^Save Session' >/dev/null 2>&1 && break; sleep 0.25; done
  xdotool type --delay 10 "$scratch/$1.qts"
  xdotool key Return
  for _ in $(seq 20); do [[ -s "$scratch/$1.qts" ]] && break; sleep 0.25; done
}

sleep 0.5
echo "level_before=$(outputLevel before)"
saveAs before

# The track's plug-in list sits in the track header's bus column; a double click opens the plug-in's editor.
topWindows() { xwininfo -root -children | grep -cE '^ +0x'; }
windows=$(topWindows)
opened=$(date +%s%N)
if [[ -n "$main" ]]; then
  xdotool mousemove --window "$main" 180 180 click --repeat 2 --delay 80 1
fi
# Our editor's frame: a window of the plug-in's toolkit with the editor's height, inside qtractor's window.
frame=""
for _ in $(seq 60); do
  frame=$(xwininfo -root -tree 2>/dev/null | grep -iE '"TormalinII[^"]*"\) +[0-9]+x512\+' | awk '{print $1}' | head -1)
  [[ -n "$frame" ]] && break
  sleep 0.25
done
[[ -n "$frame" ]] && echo "editor_shown_ms=$((($(date +%s%N) - opened) / 1000000))"
sleep 1
echo "host_windows_opened=$(($(topWindows) - windows))"
xwininfo -root -tree >"$scratch/tree.txt" 2>&1
echo "editor_frames=$(grep -ciE '"TormalinII[^"]*"\) +[0-9]+x512\+' "$scratch/tree.txt")"
# qtractor's editor window takes the editor's height; its own plug-in form, shown for effects without an editor, does
# not.
echo "host_editor_windows=$(grep -cE '\("qtractor" "Qtractor"\) +[0-9]+x512\+' "$scratch/tree.txt")"

if [[ -n "$frame" ]]; then
  left=$(xwininfo -id "$frame" | awk '/Absolute upper-left X/{print $4}')
  top=$(xwininfo -id "$frame" | awk '/Absolute upper-left Y/{print $4}')
  x=$((left + ${knob%,*})) y=$((top + ${knob#*,}))
  # The pointer enters the knob near its centre and moves on to it, then drags 50 pixels up.
  xdotool mousemove $((x - 4)) $((y - 4)) sleep 0.2 mousemove "$x" "$y" sleep 0.3 mousedown 1 sleep 0.2
  for d in 5 10 15 20 25 30 35 40 45 50; do xdotool mousemove "$x" $((y - d)) sleep 0.05; done
  xdotool mouseup 1
  sleep 1.5
  echo "level_after=$(outputLevel after)"
  saveAs after
fi
import -window root "$grab" 2>/dev/null
echo "host_alive=$(kill -0 "$host" 2>/dev/null && echo 1 || echo 0)"
editors=$(pgrep -P "$host" -f TormalinII_editor | tr '\n' ' ')
echo "editor_processes=$(wc -w <<<"$editors")"

kill -TERM "$host" 2>/dev/null
for _ in $(seq 20); do kill -0 "$host" 2>/dev/null || break; sleep 0.5; done
kill -KILL "$host" 2>/dev/null
wait "$host"
echo "host_exit=$?"
left=0
for _ in $(seq 12); do
  left=0
  for pid in $editors; do kill -0 "$pid" 2>/dev/null && left=$((left + 1)); done
  ((left == 0)) && break
  sleep 0.25
done
echo "editor_processes_after_exit=$left"
echo "x_errors=$(grep -cE 'X Error|BadWindow|BadMatch|BadDrawable' "$scratch/qtractor.log")"
kill -TERM "$tone" "$jack" 2>/dev/null
wait "$tone" "$jack"
echo "done=1"
