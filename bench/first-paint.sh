#!/usr/bin/env bash
# Start-up as a player sees it, on a private X server: time to the first painted board and peak memory.
# Usage: bench/first-paint.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-9}

display=
for n in $(seq 90 139); do
    # A lock whose process is gone is stale: Xvfb takes such a display over by itself.
    lock="/tmp/.X$n-lock"
    if [ -e "$lock" ] && kill -0 "$(tr -d ' ' <"$lock")" 2>/dev/null; then continue; fi
    Xvfb ":$n" -noreset -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do
        [ "$(tr -d ' ' <"$lock" 2>/dev/null)" = "$xvfb" ] && [ -S "/tmp/.X11-unix/X$n" ] && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$xvfb" 2>/dev/null && [ "$(tr -d ' ' <"$lock" 2>/dev/null)" = "$xvfb" ]; then
        display=":$n"
        break
    fi
    kill "$xvfb" 2>/dev/null || true
done
[ -n "$display" ] || { echo "no X display could be started" >&2; exit 1; }
trap 'kill "$xvfb" 2>/dev/null || true' EXIT

DISPLAY=$display QT_QPA_PLATFORM=xcb "$build/bench/grimzy_first_paint" "$build/grimzy" "$runs"
