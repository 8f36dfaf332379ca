#!/usr/bin/env bash
# Runs a GUI test binary on a private X server: xvfb-test.sh <binary> [args]. The desktop environment is fixed
# (X11 backend, no accessibility bus, no overlay scroll bars, scale 1, C locale) and HOME and the XDG folders point
# into a temporary folder. Retries once when the server fails to start (-a can race under parallel ctest).
set -u

work=$(mktemp -d "${TMPDIR:-/tmp}/tmn-xvfb.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/config" "$work/data" "$work/cache" "$work/runtime"
chmod 700 "$work/runtime"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime"
export GDK_BACKEND=x11 NO_AT_BRIDGE=1 GTK_OVERLAY_SCROLLING=0 GDK_SCALE=1 LC_ALL=C GSETTINGS_BACKEND=memory
unset WAYLAND_DISPLAY

for attempt in 1 2; do
  rm -f "$work/started"
  xvfb-run -a -s "-screen 0 1280x1024x24" -e "$work/xvfb.log" \
    bash -c 'touch "$0"; exec "$@"' "$work/started" "$@"
  status=$?
  [[ -e "$work/started" ]] && exit "$status"
  echo "xvfb-test: the X server did not start (attempt $attempt)" >&2
  cat "$work/xvfb.log" >&2 2>/dev/null
  sleep 1
done
exit 1
