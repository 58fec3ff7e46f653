#!/usr/bin/env bash
# The Windows game's start-up under Wine, as a player sees it, against a bare Win32 window: time
# to the first painted client area and peak memory, on a Wine session of its own (private Xvfb,
# prefix, wineserver), and the size of grimzy.exe. Nothing else runs in the session, so Wine's
# desktop process ends with each program and starts again with the next: every figure holds its
# start, as a player's first start of a Wine session does (about 100 ms of it here).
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
"$build/tests/win/host/wine_first_paint" "$prefix.run" "$prefix.env" "$build/grimzy.exe" \
    "$build/bench/win/bare_window.exe" "$runs"
