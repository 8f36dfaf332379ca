# Steps the real-host session scripts share (sourced by them): bounded waits, the private JACK server, the editor's
# frame, a drag on its knob, the track's output level, the editor processes left, the session's end. Each prints nothing
# but what it answers; each wait prints how long it took or that it timed out.

# inPrivateShm <script> <arguments...>: runs the script again (once) in a mount namespace of its own over a fresh
# /dev/shm, where the machine allows it, and prints private_shm=1 there or private_shm=0 where it runs as it is. JACK2
# binds every client's socket there under the client's name alone, whatever its server: a JACK session beside this one
# that does not take the machine's JACK lock (a host tried by hand) would take this one's clients of the same name.
inPrivateShm() {
  if [[ -z "${TMN_PRIVATE_SHM:-}" ]] && unshare -m true 2>/dev/null; then
    exec unshare -m bash -c 'export TMN_PRIVATE_SHM=0; mount -t tmpfs tmpfs /dev/shm && TMN_PRIVATE_SHM=1; exec bash "$@"' \
      bash "$@"
  fi
  echo "private_shm=${TMN_PRIVATE_SHM:-0}"
}

# elapsedSince <time in ns>: the milliseconds since then.
elapsedSince() { echo $((($(date +%s%N) - $1) / 1000000)); }

# waitUntil <name> <bound in s> <command...>: runs the command every quarter second until it succeeds or the bound has
# passed, prints wait_<name>=<ms> ms or wait_<name>=timeout after <ms> ms, and answers whether it succeeded. The
# command runs in this shell, so it may set variables.
waitUntil() {
  local name=$1 bound=$2 start
  start=$(date +%s%N)
  shift 2
  until "$@"; do
    if (($(elapsedSince "$start") >= bound * 1000)); then
      echo "wait_$name=timeout after $(elapsedSince "$start") ms"
      return 1
    fi
    sleep 0.25
  done
  echo "wait_$name=$(elapsedSince "$start") ms"
}

# startPrivateJack: starts jackd named $server on the dummy backend at 48 kHz, its log in $scratch/jackd.log, and sets
# jack to its pid. Its clients get 10 s to answer: with the default half second, a client starved of the CPU misses a
# request's timeout, and it and the server fall out of step (garbled requests, the host's ports gone, silence).
startPrivateJack() {
  jackd --no-realtime -t 10000 -n "$server" -d dummy -r 48000 -p 256 >"$scratch/jackd.log" 2>&1 &
  jack=$!
}

# jackAnswers: whether the private server takes a client, or has ended (when waiting on is no use).
jackAnswers() { ended "$jack" || JACK_NO_START_SERVER=1 jack_lsp >/dev/null 2>&1; }

# privateJackRuns: waits up to 30 s for that server to take clients and answers whether it runs; when not, prints an
# error line with the end of its log.
privateJackRuns() {
  waitUntil jackd 30 jackAnswers
  running "$jack" && return 0
  echo "error=jackd did not start: $(grep -v -i -E '^(jackdmp|copyright|jackdmp comes|this is free|under certain)' "$scratch/jackd.log" | tail -n 3 | tr '\n' ' ')"
  return 1
}

# jackPortsExist <port...>: whether the private server lists every one of the ports.
jackPortsExist() {
  local ports port
  ports=$(JACK_NO_START_SERVER=1 jack_lsp 2>/dev/null) || return 1
  for port in "$@"; do grep -qxF "$port" <<<"$ports" || return 1; done
}

# jackConnected <port> <other port>: whether the two ports are connected.
jackConnected() { JACK_NO_START_SERVER=1 jack_lsp -c "$1" 2>/dev/null | sed 's/^ *//' | grep -qxF "$2"; }

# connectTone <track input port...>: starts the test tone (jack_simple_client) as tone, waits up to 30 s for its ports,
# takes them off the dummy playback and connects its first outputs to the given ports, up to 10 s for each link.
connectTone() {
  local k=1 port
  jack_simple_client >"$scratch/tone.log" 2>&1 &
  tone=$!
  waitUntil tone_ports 30 jackPortsExist jack_simple_client:output1 jack_simple_client:output2
  jack_disconnect jack_simple_client:output1 system:playback_1 2>/dev/null
  jack_disconnect jack_simple_client:output2 system:playback_2 2>/dev/null
  for port in "$@"; do
    jack_connect "jack_simple_client:output$k" "$port"
    waitUntil "tone_link_$k" 10 jackConnected "jack_simple_client:output$k" "$port"
    k=$((k + 1))
  done
}

# findEditorFrame: sets frame to our editor's frame (a window of the plug-in's toolkit with the editor's height), empty
# when none shows, and answers whether one does.
findEditorFrame() {
  frame=$(xwininfo -root -tree 2>/dev/null | grep -iE '"TormalinII[^"]*"\) +[0-9]+x512\+' | awk '{print $1}' | head -1)
  [[ -n "$frame" ]]
}

# The count of editor frames in a saved window tree: editorFrames <tree file>.
editorFrames() { grep -ciE '"TormalinII[^"]*"\) +[0-9]+x512\+' "$1"; }

# awaitEditorFrame <open time in ns>: waits up to 30 s for our editor's frame, sets frame to its id (empty when none
# shows) and prints the time to it; then gives the editor a second to settle.
awaitEditorFrame() {
  waitUntil editor_frame 30 findEditorFrame && echo "editor_shown_ms=$(elapsedSince "$1")"
  sleep 1
}

# saveWindowTree: leaves the window tree in $scratch/tree.txt and prints the count of editor frames in it.
saveWindowTree() {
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

# outputLevel <file name> <JACK output port>: the port's RMS level in dBFS over one second (its recording given 20 s),
# or -inf.
outputLevel() {
  timeout -k 2 20 jack_rec -f "$scratch/$1.wav" -d 1 -b 24 "$2" >/dev/null 2>&1
  sox "$scratch/$1.wav" -n stat 2>&1 | awk '/RMS +amplitude/{ if ($3 > 0) printf "%.2f", 20 * log($3) / log(10); else printf "-inf" }'
}

# levelMovedFrom <dB> <file name> <JACK output port>: whether a second of the port's output is sound more than 1 dB
# from the level given (any sound, where that is -inf).
levelMovedFrom() {
  local level
  level=$(outputLevel "$2" "$3")
  [[ -n "$level" && "$level" != -inf ]] || return 1
  [[ "$1" == -inf ]] && return 0
  awk -v now="$level" -v was="$1" 'BEGIN { exit !(now - was > 1 || was - now > 1) }'
}

# running <pid>: whether the process runs (an ended child that was not reaped yet does not).
running() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null)
  [[ -n "$state" && "$state" != Z* ]]
}

# ended <pid>: whether the process has ended.
ended() { ! running "$1"; }

# runningCount <pid...>: how many of the processes run.
runningCount() {
  local left=0 pid
  for pid in "$@"; do kill -0 "$pid" 2>/dev/null && left=$((left + 1)); done
  echo "$left"
}

# noneRunning <pid...>: whether none of the processes runs.
noneRunning() { (($(runningCount "$@") == 0)); }

# endProcess <name> <pid>: ends a child of this shell (TERM, KILL unless it has ended within 10 s) and answers its exit
# status; does nothing for an empty pid. A JACK server or client that hangs in its shutdown on a starved machine is
# killed instead of holding the session.
endProcess() {
  [[ -n "$2" ]] || return 0
  kill -TERM "$2" 2>/dev/null
  waitUntil "${1}_end" 10 ended "$2" || kill -KILL "$2" 2>/dev/null
  wait "$2"
}

# endLeftProcesses: kills the host, the tone and JACK where they still run; the scripts' exit trap, for a script ended
# midway (a timeout, a failed step).
endLeftProcesses() {
  local pid
  for pid in ${host:-} ${tone:-} ${jack:-}; do running "$pid" && kill -KILL "$pid" 2>/dev/null; done
  return 0
}

# finishHostSession <host pid> <host log> <tone pid> <JACK pid> <editor pids...>: ends the host (unless it has ended by
# itself), the tone and JACK, and prints the host's exit, the editor processes left once they ended (at most 30 s) and
# the X errors in the host's log.
finishHostSession() {
  local host=$1 log=$2 tone=$3 jack=$4
  shift 4
  endProcess host "$host"
  echo "host_exit=$?"
  waitUntil editors_end 30 noneRunning "$@"
  echo "editor_processes_after_exit=$(runningCount "$@")"
  echo "x_errors=$(grep -cE 'X Error|BadWindow|BadMatch|BadDrawable' "$log")"
  endProcess tone "$tone"
  endProcess jackd "$jack"
}
