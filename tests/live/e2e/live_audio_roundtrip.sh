#!/usr/bin/env bash
# The live host's sound end to end beside a private JACK server on the dummy backend, under the X server of
# tools/xvfb-test.sh. Two cases, each from a canonical chain (tmn_chunk) and preferences seeded for JACK with this
# environment's fingerprint (no dialog opens): the program's ports fed by a metronome and recorded, the window grabbed
# while the signal plays, then SIGTERM (exit 0 within 10 s), the chain and the preferences byte-identical to what was
# given. Case A: the empty chain at -6.02 dB halves the signal; case B: amp_01 -> speaker_01 gives a finite sound for
# ten seconds. Each case prints the server's xrun reports by kind (on a loaded machine they count its scheduling;
# live_core_audio_jack_test holds the host's own processor time against the period). Every path comes from mktemp;
# only the server started here is stopped, by its PID. Needs TMN_BUILD_DIR.
set -euo pipefail

e2e_name=live_audio_roundtrip
metro_pid=""
cleanup_more() { [[ -n $metro_pid ]] && kill "$metro_pid" 2>/dev/null || true; }
source "$(dirname "${BASH_SOURCE[0]}")/live_e2e.sh"
start_jack

# Measures the recording: metronome, output 1, output 2, interleaved. "half": each output peak over the input peak is
# 0.5 within 5 %; "sound": the outputs are finite and not silent.
measure() {
  sox "$work/out.wav" -t f32 -e floating-point "$work/out.f32"
  python3 - "$work/out.f32" "$1" <<'PY'
import math, struct, sys
data = open(sys.argv[1], "rb").read()
samples = struct.unpack("<%df" % (len(data) // 4), data)
peaks = [max(abs(x) for x in samples[c::3]) for c in range(3)]
finite = all(math.isfinite(x) for x in samples)
print("live_audio_roundtrip: %s: input peak %.4f, output peaks %.4f %.4f" % (sys.argv[2], *peaks))
if sys.argv[2] == "half":
    ok = peaks[0] > 0.01 and all(abs(p / peaks[0] - 0.5) <= 0.025 for p in peaks[1:])
else:
    ok = all(p > 1e-4 for p in peaks[1:])
sys.exit(0 if finite and ok else 1)
PY
}

# Drops every connection of the port, both ways; false when jack_lsp could not list them.
disconnect_port() {
  local listing peer
  listing=$(jack_lsp -c "$1" 2> /dev/null) || return 1
  while read -r peer; do
    jack_disconnect "$1" "$peer" 2> /dev/null || jack_disconnect "$peer" "$1" 2> /dev/null || return 1
  done < <(sed -n 's/^   //p' <<< "$listing")
}

# The program connects its ports to the server's system ports when its stream starts: true once all four are.
program_ports_connected() {
  local port
  for port in "${ports[@]}"; do
    jack_lsp -c "$port" 2> /dev/null | grep -q '^   ' || return 1
  done
}

metro_port() { metro=$(jack_ports | grep "^tmn_metro:" | head -n 1) && [[ -n $metro ]]; }

# One run: canonical chain and seeded preferences, start, $4 seconds of signal through the program's ports, SIGTERM,
# files checked.
run_case() {
  local name=$1 chain=$2 expectation=$3 seconds=$4
  "$build/tools/chunk/tmn_chunk" "$work/canonical.dat" "$chain" 2> >(quiet) || fail "$name: tmn_chunk failed"
  cp "$work/canonical.dat" "$preset"
  "$build/tools/prefs/tmn_prefs" write "$preferences" 12 -1 -1 44100 2> >(quiet) || fail "tmn_prefs could not write"
  cp "$preferences" "$work/seed_preferences.dat"

  "$work/program/TormalinII_Live" 2> >(quiet) &
  app_pid=$!
  local window
  wait_for_window "$name"
  wait_for_program_ports "$name"
  mapfile -t ports < <(jack_ports | grep "^$client:")

  # Only the test's signal reaches the inputs: drop every automatic connection of the program's ports once they are
  # made.
  retry_for 10 program_ports_connected || echo "$e2e_name: $name: the program left a port unconnected" >&2
  local port
  for port in "${ports[@]}"; do
    retry_for 20 disconnect_port "$port" || fail "$name: could not disconnect $port"
  done

  jack_metro -n tmn_metro -b 120 > /dev/null 2> >(quiet) &
  metro_pid=$!
  local metro
  retry_for 20 metro_port || fail "$name: no metronome port"
  # The metronome's port exists before its client is active, and a server refuses to connect an inactive client.
  retry_for 20 jack_connect "$metro" "${ports[0]}" 2> /dev/null || fail "$name: could not connect $metro to ${ports[0]}"
  retry_for 20 jack_connect "$metro" "${ports[1]}" 2> /dev/null || fail "$name: could not connect $metro to ${ports[1]}"

  jack_rec -f "$work/out.wav" -d "$seconds" "$metro" "${ports[2]}" "${ports[3]}" > /dev/null 2> >(quiet) &
  local rec_pid=$!
  sleep 1.5
  import -window "$window" "$screenshots/live_audio_window_$name.png"
  wait "$rec_pid" || fail "$name: jack_rec failed"
  measure "$expectation" || fail "$name: the output is not as expected"
  echo "$e2e_name: $name: $seconds s played; xrun reports so far: $(xrun_report)"

  kill "$metro_pid"
  wait "$metro_pid" 2> /dev/null || true
  metro_pid=""
  kill -TERM "$app_pid"
  expect_clean_exit SIGTERM "$name"
  cmp "$work/canonical.dat" "$preset" || fail "$name: the chain changed"
  cmp "$work/seed_preferences.dat" "$preferences" || fail "$name: the preferences changed"
}

run_case case_a empty-half half 3
run_case case_b amp-speaker sound 10

stop_jack
echo "live_audio_roundtrip: passed"
