#!/usr/bin/env bash
# The live host's sound end to end beside a private JACK server on the dummy backend, under the X server of
# tools/xvfb-test.sh: preferences seeded for JACK with this environment's fingerprint (no dialog opens), the
# program's ports fed by a metronome and recorded, the output peak over the input peak of the empty chain at 0 dB
# checked on both channels, the window grabbed while the signal plays, then SIGTERM (exit 0 within 10 s) and the
# preferences byte-identical to the seed. Every path comes from mktemp; only the server started here is stopped, by
# its PID. Needs TMN_BUILD_DIR.
set -euo pipefail

build=${TMN_BUILD_DIR:?TMN_BUILD_DIR names the build folder}
title="Brightwater Sound Tormalin Mk II"
client="TormalinII_Live"
screenshots="$build/test-output/screenshots"
mkdir -p "$screenshots"

work=$(mktemp -d "${TMPDIR:-/tmp}/tmn-live-audio.XXXXXX")
jack_pid=""
app_pid=""
metro_pid=""
cleanup() {
  [[ -n $metro_pid ]] && kill "$metro_pid" 2>/dev/null || true
  [[ -n $app_pid ]] && kill -KILL "$app_pid" 2>/dev/null || true
  [[ -n $jack_pid ]] && kill "$jack_pid" 2>/dev/null && wait "$jack_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/home" "$work/config" "$work/data" "$work/cache" "$work/program"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
cp "$build/live/TormalinII_Live" "$work/program/"
cp -r "$build/data" "$work/installation"
export TORMALINII_INSTALLATION_DIR="$work/installation"
preferences="$work/installation/preferences.dat"

# JACK and ALSA write their chatter to stderr; keep everything else.
quiet() { grep -v -i -E 'jack|alsa|dummy|driver|server|^$|cannot|acquire|release|xrun' >&2 || true; }

fail() {
  echo "live_audio_roundtrip: $*" >&2
  exit 1
}

server="tmn_e2e_$$"
JACK_NO_AUDIO_RESERVATION=1 jackd -r -n "$server" -d dummy -r 44100 -p 256 -C 2 -P 2 > "$work/jackd.out" 2> >(quiet) &
jack_pid=$!
export JACK_DEFAULT_SERVER="$server" JACK_NO_START_SERVER=1
jack_wait -w -s "$server" -t 10 > /dev/null 2> >(quiet)

"$build/tools/prefs/tmn_prefs" write "$preferences" 12 -1 -1 44100 2> >(quiet) || fail "tmn_prefs could not write"
cp "$preferences" "$work/seed_preferences.dat"

"$work/program/TormalinII_Live" 2> >(quiet) &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1) ||
  fail "no window titled \"$title\""
for _ in $(seq 150); do
  jack_lsp 2> /dev/null | grep -q "^$client:" && break
  sleep 0.1
done
mapfile -t ports < <(jack_lsp 2> /dev/null | grep "^$client:")
(( ${#ports[@]} == 4 )) || fail "expected 4 ports of $client, found: ${ports[*]:-none}"
ins=("${ports[0]}" "${ports[1]}")
outs=("${ports[2]}" "${ports[3]}")

# Only the test's signal reaches the inputs: drop every automatic connection of the program's ports.
for port in "${ports[@]}"; do
  jack_lsp -c "$port" 2> /dev/null | sed -n 's/^   //p' | while read -r peer; do
    jack_disconnect "$port" "$peer" 2> /dev/null || jack_disconnect "$peer" "$port" 2> /dev/null || true
  done
done

jack_metro -n tmn_metro -b 120 > /dev/null 2> >(quiet) &
metro_pid=$!
for _ in $(seq 50); do
  jack_lsp 2> /dev/null | grep -q "^tmn_metro:" && break
  sleep 0.1
done
metro=$(jack_lsp 2> /dev/null | grep "^tmn_metro:" | head -n 1)
[[ -n $metro ]] || fail "no metronome port"
for port in "${ins[@]}"; do jack_connect "$metro" "$port"; done

jack_rec -f "$work/out.wav" -d 3 "$metro" "${outs[@]}" > /dev/null 2> >(quiet) &
rec_pid=$!
sleep 1.5
import -window "$window" "$screenshots/live_audio_window_case_a.png"
wait "$rec_pid" || fail "jack_rec failed"

sox "$work/out.wav" -t f32 -e floating-point "$work/out.f32"
python3 - "$work/out.f32" <<'PY' || fail "output over input is not 1 within 5 %"
import math, struct, sys
data = open(sys.argv[1], "rb").read()
samples = struct.unpack("<%df" % (len(data) // 4), data)
peaks = [max(abs(x) for x in samples[c::3]) for c in range(3)]
finite = all(math.isfinite(x) for x in samples)
print("live_audio_roundtrip: input peak %.4f, output peaks %.4f %.4f" % tuple(peaks))
ok = finite and peaks[0] > 0.01 and all(abs(p / peaks[0] - 1.0) <= 0.05 for p in peaks[1:])
sys.exit(0 if ok else 1)
PY

kill "$metro_pid"
metro_pid=""
kill -TERM "$app_pid"
waited=0
while kill -0 "$app_pid" 2>/dev/null; do
  (( waited++ < 100 )) || fail "still running 10 s after SIGTERM"
  sleep 0.1
done
status=0
wait "$app_pid" || status=$?
app_pid=""
(( status == 0 )) || fail "exit status $status after SIGTERM"
cmp "$work/seed_preferences.dat" "$preferences" || fail "the preferences changed"

kill -0 "$jack_pid" 2>/dev/null || fail "the JACK server $server stopped"
kill "$jack_pid"
wait "$jack_pid" 2>/dev/null || true
jack_pid=""
echo "live_audio_roundtrip: xruns reported by jackd: $(grep -c -i xrun "$work/jackd.out" || true)"
echo "live_audio_roundtrip: passed"
