#!/usr/bin/env bash
# The live host's MIDI end to end: TormalinII_Live_scriptedmidi (the program over the scripted MIDI layer) beside a
# private JACK server on the dummy backend, under the X server of tools/xvfb-test.sh, with the stream open. The chain
# is seeded with a map entry (engine, controller 7 on the output level, id 28) at -24 dB, and preferences for JACK (no
# dialog opens). Case A: a sysex, then CC 7 = 64 on channel 1, then a note-on; once they have been read the window is
# grabbed; after SIGTERM the saved chain is the seed with only its output level changed, to the mapped value of 64.
# Case B: only a sysex; the window is grabbed once the poll has passed it, and the saved chain is byte-identical to
# the seed. The header's output knob differs between the two grabs. Case B runs first: its grab is what case A's
# knob must move from. Every path comes from mktemp; only the server
# started here is stopped, by its PID. Needs TMN_BUILD_DIR.
set -euo pipefail

e2e_name=live_midi_roundtrip
program="TormalinII_Live_scriptedmidi"
source "$(dirname "${BASH_SOURCE[0]}")/live_e2e.sh"
cp "$build/tests/live/e2e/$program" "$work/program/"
start_jack

# The output level that controller data 64 gives on the table's row 28 (-32..32 dB), in single precision as the map
# computes it: minimum + (data x k) x (maximum - minimum), k the float nearest 1/127.
expected_level=$(python3 - <<'PY'
import struct
f32 = lambda x: struct.unpack("<f", struct.pack("<f", x))[0]
k = f32(1.0 / 127.0)
print("%.9g" % f32(-32.0 + f32(f32(64.0 * k) * f32(32.0 - -32.0))))
PY
)

# The device list both cases share: one input, the default.
script_head='device 1 0 ALSA Scripted foot controller
default 0'

# Waits up to 30 s for a line of the program's MIDI trace that matches the pattern.
wait_for_trace() {
  retry_for 30 trace_has "$1" "$2" ||
    fail "$2: no \"$1\" in the MIDI trace: $(tail -n 5 "$work/trace.txt" 2>/dev/null | tr '\n' ' ')"
}
trace_has() {
  grep -q -E "$1" "$work/trace.txt" 2>/dev/null && return 0
  kill -0 "$app_pid" 2>/dev/null || fail "$2: the program ended early"
  return 1
}

# One run: seeded chain and preferences, the script, start; `during` runs once the program is up; SIGTERM; exit 0.
run_case() {
  local name=$1 script=$2 during=$3
  "$build/tools/chunk/tmn_chunk" "$work/seed.dat" cc7-output 2> >(quiet) || fail "$name: tmn_chunk failed"
  cp "$work/seed.dat" "$preset"
  "$build/tools/prefs/tmn_prefs" write "$preferences" 12 -1 -1 44100 2> >(quiet) || fail "tmn_prefs could not write"
  printf '%s\n%s\n' "$script_head" "$script" > "$work/script.txt"
  rm -f "$work/trace.txt"

  TMN_MIDI_SCRIPT="$work/script.txt" TMN_MIDI_TRACE="$work/trace.txt" "$work/program/$program" 2> >(quiet) &
  app_pid=$!
  wait_for_window "$name"
  wait_for_program_ports "$name"
  "$during"

  kill -TERM "$app_pid"
  expect_clean_exit SIGTERM "$name"
  [[ -s $preset ]] || fail "$name: no $preset after SIGTERM"
}

# Waits for the splash, which keeps itself in front, to go, then grabs the program's window.
grab_window() {
  wait_for_splash_gone
  sleep 0.3
  import -window "$window" "$screenshots/$1.png"
}

# The header's output knob in a window grab (the header's layout is fixed by the skin).
output_knob() { convert "$screenshots/$1.png" -crop 60x50+690+115 +repage "$work/$1_knob.png"; }

# Case B: only a sysex; the program polls past its time and reads nothing.
after_sysex() {
  wait_for_trace '^poll (1[0-9]{3}|[2-9][0-9]{3}|[0-9]{5,})$' case_b
  grab_window live_midi_window_seed_level
}
run_case case_b 'sysex 300 f0 43 10 4c 00 00 7e 00 f7' after_sysex
grep -q '^read ' "$work/trace.txt" && fail "case_b: the poll read a message"
cmp "$work/seed.dat" "$preset" || fail "case_b: the chain changed"

output_knob live_midi_window_seed_level

# Case A: the CC is read and the chain header reflects it, on the GUI thread: the window is grabbed until its output
# knob has moved from the seed level's (changed: the pixels it differs in); the note-on follows.
changed=0
knob_moved() {
  import -window "$window" "$screenshots/live_midi_window_after_cc.png" || return 1
  output_knob live_midi_window_after_cc
  changed=$(compare -metric AE "$work/live_midi_window_after_cc_knob.png" "$work/live_midi_window_seed_level_knob.png" \
    null: 2>&1 || true)
  (( ${changed%% *} > 0 ))
}
after_cc() {
  wait_for_trace '^read [0-9]+ b0 07 40$' case_a
  wait_for_trace '^read [0-9]+ 90 3c 64$' case_a
  wait_for_splash_gone
  retry_for 60 knob_moved || true
}
run_case case_a 'sysex 300 f0 7e 7f 06 01 f7
event 500 b0 07 40
event 700 90 3c 64' after_cc
grep -q -E '^read [0-9]+ f' "$work/trace.txt" && fail "case_a: a sysex byte reached the poll"
"$build/tools/chunk/tmn_chunk" check-output-level "$work/seed.dat" "$preset" "$expected_level" ||
  fail "case_a: the saved chain is not the seed with the output level at $expected_level dB"
echo "live_midi_roundtrip: case_a: output level $expected_level dB, nothing else changed"

(( ${changed%% *} > 0 )) || fail "the header's output knob looks the same at -24 dB and at $expected_level dB"
echo "live_midi_roundtrip: the output knob differs in $changed pixels between the seed level and the mapped level"

stop_jack
echo "live_midi_roundtrip: passed"
