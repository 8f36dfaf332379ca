# Steps the real-host session scripts share (sourced by them): the private JACK server, the editor's frame, a drag on
# its knob, the track's output level, the editor processes left, the session's end. Each prints nothing but what it
# answers.

# startPrivateJack: starts jackd named $server on the dummy backend at 48 kHz, its log in $scratch/jackd.log, and sets
# jack to its pid.
startPrivateJack() {
  jackd --no-realtime -n "$server" -d dummy -r 48000 -p 256 >"$scratch/jackd.log" 2>&1 &
  jack=$!
}

# privateJackRuns: whether that server still runs; when not, prints an error line with the end of its log.
privateJackRuns() {
  kill -0 "$jack" 2>/dev/null && return 0
  echo "error=jackd did not start: $(grep -v -i -E '^(jackdmp|copyright|jackdmp comes|this is free|under certain)' "$scratch/jackd.log" | tail -n 3 | tr '\n' ' ')"
  return 1
}

# Waits up to 15 s for our editor's frame (a window of the plug-in's toolkit with the editor's height) and prints its
# id, or nothing.
waitForEditorFrame() {
  local frame=""
  for _ in $(seq 60); do
    frame=$(xwininfo -root -tree 2>/dev/null | grep -iE '"TormalinII[^"]*"\) +[0-9]+x512\+' | awk '{print $1}' | head -1)
    [[ -n "$frame" ]] && break
    sleep 0.25
  done
  echo "$frame"
}

# The count of editor frames in a saved window tree: editorFrames <tree file>.
editorFrames() { grep -ciE '"TormalinII[^"]*"\) +[0-9]+x512\+' "$1"; }

# awaitEditorFrame <open time in ns>: waits for our editor's frame and sets frame to its id (empty when none shows),
# prints the time to it and the count of editor frames, and leaves the window tree in $scratch/tree.txt.
awaitEditorFrame() {
  frame=$(waitForEditorFrame)
  [[ -n "$frame" ]] && echo "editor_shown_ms=$((($(date +%s%N) - $1) / 1000000))"
  sleep 1
  xwininfo -root -tree >"$scratch/tree.txt" 2>&1
  echo "editor_frames=$(editorFrames "$scratch/tree.txt")"
}

# dragKnob <frame> <x,y in the editor>: the pointer enters the knob near its centre and moves on to it, then drags
# 50 pixels up.
dragKnob() {
  local left top x y
  left=$(xwininfo -id "$1" | awk '/Absolute upper-left X/{print $4}')
  top=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/{print $4}')
  x=$((left + ${2%,*})) y=$((top + ${2#*,}))
  xdotool mousemove $((x - 4)) $((y - 4)) sleep 0.2 mousemove "$x" "$y" sleep 0.3 mousedown 1 sleep 0.2
  for d in 5 10 15 20 25 30 35 40 45 50; do xdotool mousemove "$x" $((y - d)) sleep 0.05; done
  xdotool mouseup 1
}

# outputLevel <file name> <JACK output port>: the port's RMS level in dBFS over one second, or -inf.
outputLevel() {
  jack_rec -f "$scratch/$1.wav" -d 1 -b 24 "$2" >/dev/null 2>&1
  sox "$scratch/$1.wav" -n stat 2>&1 | awk '/RMS +amplitude/{ if ($3 > 0) printf "%.2f", 20 * log($3) / log(10); else printf "-inf" }'
}

# processesLeft <pid...>: how many of the processes still run after at most 3 s.
processesLeft() {
  local left=0
  for _ in $(seq 12); do
    left=0
    for pid in "$@"; do kill -0 "$pid" 2>/dev/null && left=$((left + 1)); done
    ((left == 0)) && break
    sleep 0.25
  done
  echo "$left"
}

# running <pid>: whether the process runs (an ended child that was not reaped yet does not).
running() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null)
  [[ -n "$state" && "$state" != Z* ]]
}

# endProcess <pid>: ends a child of this shell (TERM, KILL after 10 s unless it has ended) and answers its exit status.
# A JACK server or client that hangs in its shutdown on a starved machine is killed instead of holding the session.
endProcess() {
  kill -TERM "$1" 2>/dev/null
  for _ in $(seq 20); do running "$1" || break; sleep 0.5; done
  kill -KILL "$1" 2>/dev/null
  wait "$1"
}

# finishHostSession <host pid> <host log> <tone pid> <JACK pid> <editor pids...>: ends the host (unless it has ended by
# itself), the tone and JACK, and prints the host's exit, the editor processes left and the X errors in the host's log.
finishHostSession() {
  local host=$1 log=$2 tone=$3 jack=$4
  shift 4
  endProcess "$host"
  echo "host_exit=$?"
  echo "editor_processes_after_exit=$(processesLeft "$@")"
  echo "x_errors=$(grep -cE 'X Error|BadWindow|BadMatch|BadDrawable' "$log")"
  endProcess "$tone"
  endProcess "$jack"
}
