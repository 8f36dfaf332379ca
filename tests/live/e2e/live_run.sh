#!/usr/bin/env bash
# Runs the built live host end to end beside a private JACK server on the dummy backend, under the X server of
# tools/xvfb-test.sh: start and SIGTERM (exit 0 within 10 s, both files written), then start and Alt-X through
# xdotool (the chain comes back byte-identical), then start, stop the server (SIGSTOP, a sound server that hangs) and
# SIGTERM: the program still ends within 10 s with 0 and writes the chain. Every path comes from mktemp; only the
# server started here is stopped, by its PID. Needs TMN_BUILD_DIR.
set -euo pipefail

e2e_name=live_run
source "$(dirname "${BASH_SOURCE[0]}")/live_e2e.sh"
start_jack

# Preferences for the private server (JACK, its default ports, this environment's audio fingerprint), so that no
# device dialog opens at start-up and the program plays through the server.
"$build/tools/prefs/tmn_prefs" write "$preferences" 12 -1 -1 44100 2> >(quiet) || fail "tmn_prefs could not write"

# Starts the program; sets app_pid and window, and logs the time to the shown frame.
start_live() {
  local started=$(date +%s%N)
  "$work/program/TormalinII_Live" 2> >(quiet) &
  app_pid=$!
  wait_for_window
  echo "live_run: frame shown $(( ($(date +%s%N) - started) / 1000000 )) ms after start"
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
wait_for_splash_gone
xdotool windowfocus --sync "$window"
import -window "$window" "$screenshots/live_app_window.png"
xdotool key --clearmodifiers alt+x
expect_clean_exit Alt-X
cmp "$work/first_preset.dat" "$preset" || fail "the chain did not come back byte-identical"

# Run 3: the server stops answering while the stream runs; closing the program does not wait for it.
rm -f "$preset"
start_live
wait_for_program_ports "stuck server"
kill -STOP "$jack_pid"
kill -TERM "$app_pid"
expect_clean_exit "SIGTERM with the server stopped" "stuck server"
kill -CONT "$jack_pid"
cmp "$work/first_preset.dat" "$preset" || fail "stuck server: the chain was not written"

stop_jack
echo "live_run: passed"
