#!/bin/sh
# The Windows tests' Wine session, made afresh for a test run and taken down after it.
#   wine-prefix.sh start PREFIX [HOLDER]
#                                 a private X server (Xvfb) and sound server (PulseAudio with a
#                                 null sink), the Russian locale, the prefix PREFIX made anew, and
#                                 one wineserver kept up for it; what the programs need to reach
#                                 them goes into PREFIX.env, which wine-run reads. HOLDER, a
#                                 Windows program, is run as `HOLDER hold` for the whole session
#   wine-prefix.sh stop PREFIX    ends the wineserver (and every program still running there) and
#                                 the servers that start started
set -eu
action=$1
prefix=$2
session="$prefix.session" # the servers' sockets, logs and the locale
envfile="$prefix.env"
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
# No prompts to download Mono or Gecko, which nothing here uses, and no menu entries or icons
# made in the Unix home for what a program puts in the Start menu.
export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'

stop_session() {
    wineserver -k 2>/dev/null || true
    if [ -f "$envfile" ]; then
        for pid in $(sed -n 's/^# pid //p' "$envfile"); do
            kill "$pid" 2>/dev/null || true
        done
    fi
    rm -f "$envfile"
}

# Waits up to 20 s (or $limit tenths of a second) for the command to succeed.
wait_for() {
    tries=0
    until "$@" >/dev/null 2>&1; do
        tries=$((tries + 1))
        [ "$tries" -lt "${limit:-200}" ] || return 1
        sleep 0.1
    done
}

case "$action" in
start)
    # A session left by an earlier run would serve the old prefix's files.
    stop_session
    rm -rf "$prefix" "$session"
    mkdir -p "$prefix" "$session"
    chmod 700 "$session"

    # Xvfb at a depth of 24: the board's pixels reach the screen exactly; large enough for the
    # game enlarged twice where it opens first. Several test programs share it one after another
    # (they hold the ctest resource lock `wine_desktop`), so it never resets between clients.
    # setsid and no inherited output: ctest must not wait for it. The server takes the first
    # display free and says which (-displayfd): a number picked here beforehand could be taken by
    # another server in the meantime, or be one whose socket this file system does not show (in a
    # chroot, a server outside it holds the display's abstract socket), and its clients would then
    # reach that server, not this one.
    setsid Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp -noreset \
        3>"$session/display" </dev/null >"$session/xvfb.log" 2>&1 &
    xvfb=$!
    echo "# pid $xvfb" >"$envfile"
    if ! wait_for grep -q '^[0-9][0-9]*$' "$session/display"; then
        cat "$session/xvfb.log" >&2
        exit 1
    fi
    display=$(cat "$session/display")
    if ! wait_for xdpyinfo -display ":$display"; then
        cat "$session/xvfb.log" >&2
        exit 1
    fi

    # The click goes to a null sink whose monitor the sound test records. norewinds: otherwise the
    # monitor drops the start of each new stream, and a short click goes unheard.
    cat >"$session/server.pa" <<PA
load-module module-null-sink sink_name=grimzy rate=44100 channels=2 norewinds=1
set-default-sink grimzy
load-module module-native-protocol-unix socket=$session/native auth-anonymous=1
PA
    HOME="$session" XDG_RUNTIME_DIR="$session" XDG_CONFIG_HOME="$session/config" \
        setsid pulseaudio -n -F "$session/server.pa" --daemonize=no --exit-idle-time=-1 \
        --use-pid-file=no --disable-shm=yes </dev/null >"$session/pulse.log" 2>&1 &
    pulse=$!
    echo "# pid $pulse" >>"$envfile"
    if ! wait_for pactl --server="unix:$session/native" info; then
        cat "$session/pulse.log" >&2
        exit 1
    fi

    # Wine takes the Windows locale from LANG: Russian buttons in its own dialogs and message
    # boxes. A machine without the Russian locale gets one of the session's own.
    locpath=
    if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
        mkdir -p "$session/locale"
        localedef -i ru_RU -f UTF-8 "$session/locale/ru_RU.UTF-8" 2>>"$session/locale.log" || true
        locpath="$session/locale"
    fi

    {
        echo "export DISPLAY=:$display"
        echo "export PULSE_SERVER=unix:$session/native"
        echo "export LANG=ru_RU.UTF-8"
        echo "export LC_ALL=ru_RU.UTF-8"
        [ -z "$locpath" ] || echo "export LOCPATH=$locpath"
    } >>"$envfile"
    . "$envfile"

    # Wine's own notes about the working folder and the missing 32-bit part go to the log only.
    timeout 300 wineboot -i >"$prefix.log" 2>&1 || { cat "$prefix.log" >&2; exit 1; }
    # Making a prefix starts its services twice (once for the new prefix, once for wineboot -i),
    # and the second service manager, finding the first one's database locked, can start no
    # service: RpcSs then never runs, and every later start of Wine's desktop process waits 10 s
    # for it in vain. So the server that made the prefix is left to end by itself, once wineboot's
    # work is done (ending it in the middle of that leaves a prefix the next start updates
    # again), and the session starts on a server of its own.
    timeout 120 wineserver -w
    # Kept up until `stop`: with a server already running each program starts in a fraction of
    # a second, where a cold start takes seconds.
    wineserver -p </dev/null >/dev/null 2>&1
    # A program that crashes ends with its exit status; no dialog waits for a click.
    timeout 60 wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
        >>"$prefix.log" 2>&1
    # Debian's Wine does not find its own fonts where it looks for them: without them the
    # frames' buttons draw as letters and dialogs fall back to fonts without Cyrillic.
    if [ -d /usr/share/wine/fonts ]; then
        cp /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/"
    fi
    # RpcSs must run: its service starts, and shows as running (state 4).
    if ! timeout 60 wine sc start rpcss >>"$prefix.log" 2>&1 ||
        ! wait_for sh -c 'timeout 60 wine sc query rpcss | grep -q "STATE *: *4 "'; then
        echo "wine-prefix.sh: RpcSs does not start in $prefix" >&2
        cat "$prefix.log" >&2
        exit 1
    fi
    # Wine closes a desktop a second after the last program on it has ended, and a program that
    # starts within that second finds none and ends at once, windowless. The tests start their
    # programs one after another: the holder stays on the desktop until `stop`. Its output and
    # that of the desktop process it starts go to a file (ctest would wait for a pipe's end).
    if [ -n "${3:-}" ]; then
        setsid wine "$3" hold </dev/null >"$session/hold.log" 2>&1 &
        echo "# pid $!" >>"$envfile"
        if ! limit=900 wait_for grep -q '^holding' "$session/hold.log"; then
            echo "wine-prefix.sh: the desktop's holder $3 did not start" >&2
            cat "$session/hold.log" >&2
            exit 1
        fi
    fi
    echo "Wine session ready: $prefix on display :$display"
    ;;
stop)
    stop_session
    ;;
*)
    echo "wine-prefix.sh: start or stop, not '$action'" >&2
    exit 2
    ;;
esac
