# Sourced by the live host's end-to-end scripts after they set $e2e_name (the name their lines start with): the build
# folder, the window title, the screenshots folder, a mktemp work folder removed on exit with a scratch session in it,
# and the steps every script takes beside a private JACK server. The cleanup stops only what the script started, by
# PID, and first calls cleanup_more when the script defines it. Needs TMN_BUILD_DIR.
build=${TMN_BUILD_DIR:?TMN_BUILD_DIR names the build folder}
title="Brightwater Sound Tormalin Mk II"
client="TormalinII_Live"  # the program's JACK client
screenshots="$build/test-output/screenshots"
mkdir -p "$screenshots"

work=$(mktemp -d "${TMPDIR:-/tmp}/tmn-$e2e_name.XXXXXX")
jack_pid=""
app_pid=""
cleanup() {
  if declare -F cleanup_more > /dev/null; then cleanup_more; fi
  [[ -n $app_pid ]] && kill -KILL "$app_pid" 2>/dev/null || true
  [[ -n $jack_pid ]] && kill -CONT "$jack_pid" 2>/dev/null && kill "$jack_pid" 2>/dev/null && wait "$jack_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/scratch_session.sh"
preset="$work/program/live_preset.dat"

# JACK and ALSA write their chatter to stderr; keep everything else.
quiet() { grep -v -i -E 'jack|alsa|dummy|driver|server|^$|cannot|acquire|release|xrun|signal received|notif|checkres' >&2 || true; }

fail() {
  echo "$e2e_name: $*" >&2
  exit 1
}

# Runs the command until it succeeds or $1 seconds have passed (wall clock: a loaded machine makes each try slow);
# false when it never succeeded.
retry_for() {
  local deadline=$(( $(date +%s) + $1 ))
  shift
  until "$@"; do
    (( $(date +%s) < deadline )) || return 1
    sleep 0.2
  done
}

# JACK2 binds every client's socket in /dev/shm under the client's name alone, whatever server it joins: two
# sessions side by side (this program, jack_lsp, jack_connect on two private servers) take each other's sockets and
# their servers refuse or lose clients. One session at a time on the machine, held until the script ends.
exec {jack_lock}> /dev/shm/tmn-live-e2e.lock
flock -w 900 "$jack_lock" || fail "another live end-to-end session held the JACK lock for 15 minutes"

# The private server runs with real-time scheduling where the machine grants it (as a musician's would), so that a
# loaded machine does not make its clients late; elsewhere without.
if chrt -f 1 true 2>/dev/null; then jack_scheduling=-R; else jack_scheduling=-r; fi

# Starts the private server on the dummy backend and waits for it; its output is kept in $work/jackd.out and
# $work/jackd.err.
server="tmn_e2e_$$"
start_jack() {
  JACK_NO_AUDIO_RESERVATION=1 jackd "$jack_scheduling" -n "$server" -d dummy -r 44100 -p 256 -C 2 -P 2 \
    > "$work/jackd.out" 2> >(tee "$work/jackd.err" | quiet) &
  jack_pid=$!
  export JACK_DEFAULT_SERVER="$server" JACK_NO_START_SERVER=1
  jack_wait -w -s "$server" -t 60 > /dev/null 2> >(quiet) || fail "the JACK server $server did not start in 60 s"
}

# Checks that the server still runs, then stops it.
stop_jack() {
  kill -0 "$jack_pid" 2>/dev/null || fail "the JACK server $server stopped"
  kill "$jack_pid"
  wait "$jack_pid" 2>/dev/null || true
  jack_pid=""
}

# The ports of the private server: one per line, or nothing when jack_lsp could not reach the server.
jack_ports() { jack_lsp "$@" 2> /dev/null; }

# The xrun reports of the private server so far: its own late wake-ups, clients not yet running when the cycle ended
# (the machine's scheduler) and clients still running (their own work), and of these the program's.
xrun_report() {
  local log="$work/jackd.err"
  local driver triggered running ours_triggered ours_running
  driver=$(grep -c 'JackTimedDriver::Process XRun' "$log" || true)
  triggered=$(grep -c 'was not finished, state = Triggered' "$log" || true)
  running=$(grep -c 'was not finished, state = Running' "$log" || true)
  ours_triggered=$(grep -c "client = $client was not finished, state = Triggered" "$log" || true)
  ours_running=$(grep -c "client = $client was not finished, state = Running" "$log" || true)
  echo "late wake-ups of the server $driver, clients not yet running $triggered ($ours_triggered of $client)," \
    "clients still running $running ($ours_running of $client)"
}

# Waits up to 30 s for the program's window and sets window; $1 (optional) names the case in the failure line.
wait_for_window() {
  window=$(timeout 30 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1) ||
    fail "${1:+$1: }no window titled \"$title\""
}

# Waits up to 30 s for the program's four JACK ports.
wait_for_program_ports() {
  retry_for 30 program_has_ports || fail "${1:+$1: }the program's stream is not open: $(jack_ports | tr '\n' ' ')"
}
program_has_ports() { (( $(jack_ports | grep -c "^$client:") == 4 )); }

# Waits up to 60 s for the splash, which keeps itself in front, to go.
wait_for_splash_gone() { retry_for 60 splash_gone || true; }
splash_gone() { ! xdotool search --onlyvisible --name '^Splash$' > /dev/null; }

# Waits up to 60 s for the program to end after $1 (it saves its chain first) and checks that it exited with 0; $2
# (optional) names the case.
expect_clean_exit() {
  retry_for 60 program_gone || fail "${2:+$2: }still running 60 s after $1"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  (( status == 0 )) || fail "${2:+$2: }exit status $status after $1"
}
program_gone() { ! kill -0 "$app_pid" 2>/dev/null; }
