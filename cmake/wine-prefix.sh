#!/bin/sh
# The Windows tests' Wine prefix, made afresh for a test run and taken down after it.
#   wine-prefix.sh start PREFIX   make PREFIX anew and keep one wineserver up for it
#   wine-prefix.sh stop PREFIX    end that wineserver (and every program still running there)
set -eu
action=$1
prefix=$2
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml='

case "$action" in
start)
    # A server left running by an earlier run would serve the old prefix's files.
    wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
    mkdir -p "$prefix"
    # Kept up until `stop`: with a server already running each program starts in a fraction of
    # a second, where a cold start takes seconds.
    wineserver -p </dev/null >/dev/null 2>&1
    # Wine's own notes about the working folder and the missing 32-bit part go to the log only.
    timeout 300 wineboot -i >"$prefix.log" 2>&1 || { cat "$prefix.log" >&2; exit 1; }
    # A program that crashes ends with its exit status; no dialog waits for a click.
    timeout 60 wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
        >>"$prefix.log" 2>&1
    # Debian's Wine does not find its own fonts where it looks for them: without them the
    # frames' buttons draw as letters and dialogs fall back to fonts without Cyrillic.
    if [ -d /usr/share/wine/fonts ]; then
        cp /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/"
    fi
    echo "Wine prefix ready: $prefix"
    ;;
stop)
    wineserver -k 2>/dev/null || true
    ;;
*)
    echo "wine-prefix.sh: start or stop, not '$action'" >&2
    exit 2
    ;;
esac
