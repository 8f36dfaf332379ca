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
  [[ -n $jack_pid ]] && kill "$jack_pid" 2>/dev/null && wait "$jack_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/scratch_session.sh"
preset="$work/program/live_preset.dat"

# JACK and ALSA write their chatter to stderr; keep everything else.
quiet() { grep -v -i -E 'jack|alsa|dummy|driver|server|^$|cannot|acquire|release|xrun|signal received' >&2 || true; }

fail() {
  echo "$e2e_name: $*" >&2
  exit 1
}

# Starts the private server on the dummy backend and waits for it; its output is kept in $work/jackd.out and
# $work/jackd.err.
server="tmn_e2e_$$"
start_jack() {
  JACK_NO_AUDIO_RESERVATION=1 jackd -r -n "$server" -d dummy -r 44100 -p 256 -C 2 -P 2 > "$work/jackd.out" \
    2> >(tee "$work/jackd.err" | quiet) &
  jack_pid=$!
  export JACK_DEFAULT_SERVER="$server" JACK_NO_START_SERVER=1
  jack_wait -w -s "$server" -t 10 > /dev/null 2> >(quiet)
}

# Checks that the server still runs, then stops it.
stop_jack() {
  kill -0 "$jack_pid" 2>/dev/null || fail "the JACK server $server stopped"
  kill "$jack_pid"
  wait "$jack_pid" 2>/dev/null || true
  jack_pid=""
}

# Waits up to 20 s for the program's window and sets window; $1 (optional) names the case in the failure line.
wait_for_window() {
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1) ||
    fail "${1:+$1: }no window titled \"$title\""
}

# Waits up to 15 s for the program's JACK ports.
wait_for_program_ports() {
  for _ in $(seq 150); do
    jack_lsp 2> /dev/null | grep -q "^$client:" && break
    sleep 0.1
  done
}

# Waits up to 10 s for the splash, which keeps itself in front, to go.
wait_for_splash_gone() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^Splash$' > /dev/null || break
    sleep 0.1
  done
}

# Waits up to 10 s for the program to end after $1 and checks that it exited with 0; $2 (optional) names the case.
expect_clean_exit() {
  local waited=0
  while kill -0 "$app_pid" 2>/dev/null; do
    (( waited++ < 100 )) || fail "${2:+$2: }still running 10 s after $1"
    sleep 0.1
  done
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  (( status == 0 )) || fail "${2:+$2: }exit status $status after $1"
}
