#!/usr/bin/env bash
# The Windows game's start-up under Wine, as a player sees it, against a bare Win32 window: time
# to the first painted client area, peak resident memory and PSS then, a hover's repaint against
# the bare window's, and the game's memory after its first click with the sound; on a Wine session
# of its own (private Xvfb and PulseAudio, prefix, wineserver) whose desktop process is kept up
# between the runs, and the size of grimzy.exe.
# Usage: bench/wine-first-paint.sh [BUILD_WINDOWS_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-windows}" && pwd)
runs=${2:-7}
prefix="$build/wine-bench"
trap 'sh "$root/cmake/wine-prefix.sh" stop "$prefix"' EXIT
sh "$root/cmake/wine-prefix.sh" start "$prefix"
sed "s|^session=.*|session='$prefix.env'|; s|^export WINEPREFIX=.*|export WINEPREFIX='$prefix'|" \
    "$build/wine-run" >"$prefix.run"
chmod +x "$prefix.run"
"$build/tests/windows/host/wine_first_paint" "$prefix.run" "$prefix.env" "$build/grimzy.exe" \
    "$build/bench/windows/bare_window.exe" "$runs" "$root/assets/ClickSnd.wav"
