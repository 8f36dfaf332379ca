#!/usr/bin/env bash
# Runs the built live host end to end beside a private JACK server on the dummy backend, under the X server of
# tools/xvfb-test.sh: start and SIGTERM (exit 0 within 10 s, both files written), then start and Alt-X through
# xdotool (the chain comes back byte-identical). Every path comes from mktemp; only the server started here is
# stopped, by its PID. Needs TMN_BUILD_DIR.
set -euo pipefail

build=${TMN_BUILD_DIR:?TMN_BUILD_DIR names the build folder}
title="Brightwater Sound Tormalin Mk II"
screenshots="$build/test-output/screenshots"
mkdir -p "$screenshots"

work=$(mktemp -d "${TMPDIR:-/tmp}/tmn-live-e2e.XXXXXX")
jack_pid=""
app_pid=""
cleanup() {
  [[ -n $app_pid ]] && kill -KILL "$app_pid" 2>/dev/null || true
  [[ -n $jack_pid ]] && kill "$jack_pid" 2>/dev/null && wait "$jack_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/scratch_session.sh"
preset="$work/program/live_preset.dat"

# JACK and ALSA write their chatter to stderr; keep everything else.
quiet() { grep -v -i -E 'jack|alsa|dummy|driver|server|^$|cannot|acquire|release' >&2 || true; }

server="tmn_e2e_$$"
JACK_NO_AUDIO_RESERVATION=1 jackd -r -n "$server" -d dummy -r 44100 -p 256 -C 2 -P 2 > /dev/null 2> >(quiet) &
jack_pid=$!
export JACK_DEFAULT_SERVER="$server" JACK_NO_START_SERVER=1
jack_wait -w -s "$server" -t 10 > /dev/null 2> >(quiet)

fail() {
  echo "live_run: $*" >&2
  exit 1
}

# Preferences for the private server (JACK, its default ports, this environment's audio fingerprint), so that no
# device dialog opens at start-up and the program plays through the server.
"$build/tools/prefs/tmn_prefs" write "$preferences" 12 -1 -1 44100 2> >(quiet) || fail "tmn_prefs could not write"

# Starts the program; sets app_pid and window, and logs the time to the shown frame.
start_live() {
  local started=$(date +%s%N)
  "$work/program/TormalinII_Live" 2> >(quiet) &
  app_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1) ||
    fail "no window titled \"$title\""
  echo "live_run: frame shown $(( ($(date +%s%N) - started) / 1000000 )) ms after start"
}

# Waits up to 10 s for the program to end and checks that it exited with 0.
expect_clean_exit() {
  local waited=0
  while kill -0 "$app_pid" 2>/dev/null; do
    (( waited++ < 100 )) || fail "still running 10 s after $1"
    sleep 0.1
  done
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  (( status == 0 )) || fail "exit status $status after $1"
}

# Run 1: ended by SIGTERM.
start_live
kill -TERM "$app_pid"
expect_clean_exit SIGTERM
[[ -s $preset ]] || fail "no $preset after SIGTERM"
[[ -s $preferences ]] || fail "no $preferences after SIGTERM"
cp "$preset" "$work/first_preset.dat"

# Run 2: File > Exit through its accelerator, once the splash (which keeps itself in front) has gone; the window is
# grabbed then, fully drawn.
start_live
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^Splash$' > /dev/null || break
  sleep 0.1
done
xdotool windowfocus --sync "$window"
import -window "$window" "$screenshots/live_app_window.png"
xdotool key --clearmodifiers alt+x
expect_clean_exit Alt-X
cmp "$work/first_preset.dat" "$preset" || fail "the chain did not come back byte-identical"

kill -0 "$jack_pid" 2>/dev/null || fail "the JACK server $server stopped"
kill "$jack_pid"
wait "$jack_pid" 2>/dev/null || true
jack_pid=""
echo "live_run: passed"
