#!/usr/bin/env bash
# Start-up as a player sees it, on a private X server: time to the first painted board and peak memory.
# Usage: bench/first-paint.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-9}

display=
for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    if kill -0 "$xvfb" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no X display could be started" >&2; exit 1; }
trap 'kill "$xvfb" 2>/dev/null || true' EXIT

DISPLAY=$display QT_QPA_PLATFORM=xcb "$build/bench/grimzy_first_paint" "$build/grimzy" "$runs"
