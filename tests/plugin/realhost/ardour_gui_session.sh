#!/usr/bin/env bash
# Runs on an X server of its own (under xvfb-run): a private jackd on the dummy backend; Ardour's own tools make an
# empty session and insert the plug-in on a monitored audio track (ardour7-lua), then Ardour's GUI opens the session,
# fed by a test tone (jack_simple_client). Records the track's output, opens the mixer (Alt+M) and the plug-in's
# editor with a double click on its processor entry, drags the editor's output knob up, saves (Ctrl+S), records again,
# grabs the screen and quits. Each step waits, within a bound, for what it needs (the track's ports, the mixer's strip,
# Ardour's exit). Prints key=value lines, wait_<step> the time of each wait; the session file saved after the drag is
# left in the scratch folder as after.ardour, the one before as before.ardour.
# ardour_gui_session.sh <scratch folder> <plug-in file> <grab file> <knob x,y in the editor> <Ardour's library folder>
set -u
source "$(dirname "${BASH_SOURCE[0]}")/host_session_steps.sh"
inPrivateShm "$0" "$@"
trap endLeftProcesses EXIT
scratch=$1 plugin=$2 grab=$3 knob=$4 library=$5
server="tmn-$$"
export HOME="$scratch/home" JACK_DEFAULT_SERVER="$server" JACK_NO_AUDIO_RESERVATION=1 GSETTINGS_BACKEND=memory
export TORMALINII_INSTALLATION_DIR="$scratch/installation" LXVST_PATH="$(dirname "$plugin")"
config="$HOME/.config/ardour7"
mkdir -p "$config" "$TORMALINII_INSTALLATION_DIR"
[[ -n "${TMN_SKINS:-}" ]] && ln -s "$TMN_SKINS" "$TORMALINII_INSTALLATION_DIR/skins"
# Not a first start (no new-user wizard); the engine starts on JACK without asking.
touch "$config/.a7"
cat >"$config/config" <<CONFIG
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config><Option name="try-autostart-engine" value="1"/></Config>
  <Extra><AudioMIDISetup><EngineStates>
    <State backend="JACK" driver="Dummy" device="Dummy" input-device="" output-device="" sample-rate="48000"
      buffer-size="256" n-periods="2" input-latency="0" output-latency="0" input-channels="0" output-channels="0"
      active="1" use-buffered-io="0" midi-option="" lru="1"><MIDIDevices/></State>
  </EngineStates></AudioMIDISetup></Extra>
</Ardour>
CONFIG
started=$(date +%s%N)
elapsed() { elapsedSince "$started"; }

# findMainWindow: sets main to Ardour's main window once it shows the session, and answers whether it does.
findMainWindow() {
  main=$(xdotool search --onlyvisible --name '^tmn - Ardour' 2>/dev/null | head -1)
  [[ -n "$main" ]]
}

# stripShown: whether the mixer strip's first processor entry (the plug-in, pre-fader, which Ardour fills in red) is
# under the point the double click goes to.
stripShown() {
  local rgb
  rgb=$(import -window "$main" -crop 1x1+331+214 +repage -depth 8 txt:- 2>/dev/null |
    sed -nE 's/^0,0: \(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/p')
  [[ -n "$rgb" ]] && awk -v rgb="$rgb" 'BEGIN { split(rgb, c, " "); exit !(c[1] >= c[2] + 32 && c[1] >= c[3] + 32) }'
}

# jackOutOfStep: whether jackd's log shows a client's requests out of step. On a starved machine Ardour's clients (the
# Lua tool that prepares the session, then Ardour) now and then write two requests on one JACK socket at once (the
# Virtual Keyboard port's name beside another): the server reads garbage and mostly goes on, but now and then cuts the
# client off, or leaves the Lua tool's track unmonitored.
jackOutOfStep() { grep -qE 'Unknown request|CheckSize error|CheckRead error' "$scratch/jackd.log"; }

# ardourCutOff: whether JACK has cut Ardour off.
ardourCutOff() { grep -q 'JACK HALTED' "$scratch/ardour.log" 2>/dev/null; }

# windowOrCutOff, portsOrCutOff: whether the main window (main) or the track's ports show, or Ardour is cut off from
# JACK (when waiting on is no use).
windowOrCutOff() { ardourCutOff || findMainWindow; }
portsOrCutOff() { ardourCutOff || jackPortsExist "ardour:Guitar/audio_in 1" "ardour:Guitar/audio_out 1"; }
# heardOrOutOfStep: whether the tone is heard at the track's output, or JACK is out of step or has cut Ardour off.
heardOrOutOfStep() { ardourCutOff || jackOutOfStep || levelMovedFrom -inf heard "ardour:Guitar/audio_out 1"; }

# prepareSession: makes the empty session and inserts the plug-in on a monitored track with Ardour's Lua tool; answers
# whether it did (the tool says inserted=1 once the track monitors its input).
prepareSession() {
  rm -rf "$sessions/tmn"
  ardour7-new_empty_session -s 48000 "$sessions/tmn" tmn >"$scratch/new_session.log" 2>&1
  ardour7-lua "$scratch/insert.lua" >"$scratch/insert.log" 2>&1
  grep -q '^inserted=1' "$scratch/insert.log"
}

# startArdour: starts Ardour's GUI on a fresh copy of the prepared session as host, waits up to 60 s for its main window
# (main) and up to 30 s for the track's ports, and answers whether they came with Ardour on JACK.
startArdour() {
  rm -rf "$sessions/tmn"
  cp -a "$scratch/prepared" "$sessions/tmn"
  ardour -a -n "$sessions/tmn/tmn.ardour" >"$scratch/ardour.log" 2>&1 &
  host=$!
  main=""
  waitUntil ardour_window 60 windowOrCutOff && [[ -n "$main" ]] || return 1
  waitUntil ardour_ports 30 portsOrCutOff && ! ardourCutOff
}

# startSession: starts Ardour (startArdour), feeds the test tone into the track's input instead of the (silent) dummy
# capture and records the track's output as levelBefore; answers whether all of it went, a silent track counting as
# gone only with JACK out of step.
startSession() {
  startArdour || return 1
  jack_disconnect system:capture_1 "ardour:Guitar/audio_in 1" 2>/dev/null
  connectTone "ardour:Guitar/audio_in 1"
  waitUntil tone_heard 30 heardOrOutOfStep
  levelBefore=$(outputLevel before "ardour:Guitar/audio_out 1")
  [[ "$levelBefore" != -inf ]] || ! jackOutOfStep
}

# whyNot: why a start went wrong, for its line.
whyNot() {
  if ardourCutOff; then echo "Ardour cut off from JACK"
  elif [[ -z "$main" ]]; then echo "no window"
  elif jackOutOfStep; then echo "JACK out of step"
  else echo "no track ports"; fi
}

# restartJack <name>: ends the tone, Ardour and the JACK server, keeps their logs as jackd-<name>.log and
# ardour-<name>.log and starts the server again.
restartJack() {
  endProcess tone "$tone"
  tone=""
  endProcess host "$host"
  endProcess jackd "$jack"
  mv "$scratch/jackd.log" "$scratch/jackd-$1.log"
  [[ -f "$scratch/ardour.log" ]] && mv "$scratch/ardour.log" "$scratch/ardour-$1.log"
  startPrivateJack
  privateJackRuns
}

# sessionSavedSince <stamp>: whether the session file's time and size differ from the stamp and it is whole.
sessionSavedSince() {
  [[ "$(stat -c %.9Y.%s "$sessions/tmn/tmn.ardour")" != "$1" ]] && grep -q '</Session>' "$sessions/tmn/tmn.ardour"
}

startPrivateJack
LD_LIBRARY_PATH="$library" "$library/ardour-vst-scanner" -f "$plugin" >"$scratch/scan.log" 2>&1
echo "scanned=$?"
sessions="$scratch/sessions"
privateJackRuns || exit 0
cat >"$scratch/insert.lua" <<LUA
AudioEngine:set_backend("JACK", "", "")
AudioEngine:start(false)
load_session("$sessions/tmn", "tmn")
local tracks = Session:new_audio_track(1, 2, nil, 1, "Guitar", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true)
local track = tracks:front()
local plugin = ARDOUR.LuaAPI.new_plugin(Session, "Tormalin Mk II", ARDOUR.PluginType.LXVST, "")
if plugin:isnil() then
  print("inserted=0")
  os.exit(3)
end
track:add_processor_by_index(plugin, 0, nil, true)
local monitoring = track:monitoring_control()
monitoring:set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
for _ = 1, 3000 do
  if monitoring:get_value() == ARDOUR.MonitorChoice.MonitorInput then break end
  ARDOUR.LuaAPI.usleep(20000)
end
if monitoring:get_value() ~= ARDOUR.MonitorChoice.MonitorInput then
  print("monitoring=0")
  os.exit(4)
end
Session:save_state("", false, false, false, false, false)
close_session()
print("inserted=1")
LUA
# Ardour's Lua tool now and then fails to start its engine or to monitor the track on a starved machine: it tries three
# times, on a fresh server after a failure, and a failure says why. Ardour starts on a server in step.
tone="" host=""
for insert in 1 2 3; do
  prepareSession && break
  ((insert < 3)) || break
  echo "insert_failed=$insert: $(tail -n 3 "$scratch/insert.log" | tr '\n' ' ')"
  restartJack "insert-$insert" || exit 0
done
echo "session_made=$([[ -f "$sessions/tmn/tmn.ardour" ]] && echo 1 || echo 0)"
grep '^inserted=' "$scratch/insert.log" || echo "insert_log=$(tail -n 3 "$scratch/insert.log" | tr '\n' ' ')"
cp "$sessions/tmn/tmn.ardour" "$scratch/before.ardour"
cp -a "$sessions/tmn" "$scratch/prepared"
if jackOutOfStep; then restartJack insert || exit 0; fi
echo "prepared_ms=$(elapsed)"

# The window shows before the engine has made the track's ports. Ardour cut off from JACK, or a silent track on a JACK
# server out of step, is not Ardour's session with our plug-in but a fault of Ardour's JACK client: the server and
# Ardour start again, three times at most.
levelBefore=""
for start in 1 2 3; do
  startSession && break
  ((start < 3)) || break
  echo "ardour_start_failed=$start: $(whyNot)"
  restartJack "$start" || exit 0
done
echo "ardour_starts=$start"
echo "session_loaded=$([[ -n "$main" ]] && echo 1 || echo 0)"
echo "gtk2_in_host=$(grep -q 'libgtk-x11-2.0' "/proc/$host/maps" 2>/dev/null && echo 1 || echo 0)"
echo "gui_ms=$(elapsed)"
[[ -n "$main" ]] && echo "level_before=$levelBefore"

# The mixer window shows the track's strip; its first processor entry is the plug-in. A double click anywhere else
# would open some other dialog of Ardour's, so none is made unless the entry shows.
opened=0
if [[ -n "$main" ]]; then
  xdotool mousemove --window "$main" 1000 600 key alt+m
  if waitUntil mixer_strip 30 stripShown; then
    opened=$(date +%s%N)
    xdotool mousemove --window "$main" 331 214 click --repeat 2 --delay 80 1
  fi
fi
frame=""
((opened)) && awaitEditorFrame "$opened"
saveWindowTree
echo "host_editor_windows=$(grep -cE '"[^"]*Tormalin Mk II[^"]*\[VST\]": \("ardour' "$scratch/tree.txt")"

if [[ -n "$frame" ]]; then
  dragKnob "$frame" "$knob"
  # The drag reaches the plug-in through the editor process: recorded again once the output has moved.
  waitUntil level_moved 60 levelMovedFrom "$levelBefore" moving "ardour:Guitar/audio_out 1"
  echo "level_after=$(outputLevel after "ardour:Guitar/audio_out 1")"
fi
echo "jack_out_of_step=$(jackOutOfStep && echo 1 || echo 0)"
import -window root "$grab" 2>/dev/null
echo "host_alive=$(running "$host" && echo 1 || echo 0)"
editors=$(pgrep -P "$host" -f TormalinII_editor | tr '\n' ' ')
echo "editor_processes=$(wc -w <<<"$editors")"

# Saved from the main window's keyboard shortcut.
if [[ -n "$main" ]]; then
  saved=$(stat -c %.9Y.%s "$sessions/tmn/tmn.ardour")
  xdotool mousemove --window "$main" 1000 600 key ctrl+s
  waitUntil session_saved 60 sessionSavedSince "$saved"
  cp "$sessions/tmn/tmn.ardour" "$scratch/after.ardour"
fi

# Session > Quit; the session was just saved, so Ardour asks nothing. It is ended when it has not quit in time.
[[ -n "$main" ]] && xdotool mousemove --window "$main" 1000 600 key ctrl+q
waitUntil ardour_exit 30 ended "$host"
finishHostSession "$host" "$scratch/ardour.log" "$tone" "$jack" $editors
echo "total_ms=$(elapsed)"
echo "done=1"
