#!/usr/bin/env bash
# Makes docs/screenshot.png, the README's picture of the game as a player sees it: the real game,
# framed by a window manager on a private X server, after a first move, with the pointer resting
# on a group. The board is a new random one each time.
# Usage: scripts/screenshot.sh [BUILD_DIR] [OUTPUT.png]
# Needs a built game (./run or ./test) and the test tools: xvfb, openbox, xdotool, x11-utils, imagemagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$root/docs/screenshot.png}
[ -x "$build/grimzy" ] || { echo "no game in $build: build it first (./run)" >&2; exit 1; }

pids=()
work=$(mktemp -d)
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# wait_for SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds; fails at the deadline.
wait_for() {
    local tries=$(($1 * 10))
    shift
    until "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

display=
for n in $(seq 140 189); do
    # A lock whose process is gone is stale: Xvfb takes such a display over by itself.
    lock="/tmp/.X$n-lock"
    if [ -e "$lock" ] && kill -0 "$(tr -d ' ' <"$lock")" 2>/dev/null; then continue; fi
    Xvfb ":$n" -noreset -screen 0 760x580x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    if wait_for 5 test -S "/tmp/.X11-unix/X$n" && kill -0 "$xvfb" 2>/dev/null \
        && [ "$(tr -d ' ' <"$lock" 2>/dev/null)" = "$xvfb" ]; then
        display=":$n"
        pids+=("$xvfb")
        break
    fi
    kill "$xvfb" 2>/dev/null || true
done
[ -n "$display" ] || { echo "no X display could be started" >&2; exit 1; }
export DISPLAY=$display

# The system's own configuration, whatever a user of this machine made of theirs.
openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >/dev/null 2>&1 &
pids+=($!)
# A window manager announces itself on the root window once it has taken the screen over.
wait_for 10 sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" || { echo "openbox did not start" >&2; exit 1; }

# A portable copy of the game, with settings that place its window and keep it quiet.
cp "$build/grimzy" "$build/grimzy_sound.so" "$root/assets/ClickSnd.wav" "$work/"
printf '[Настройка]\r\nАнимация=1\r\nБлоки=0\r\nЗвук=0\r\n[Позиция]\r\nX=40\r\nY=30\r\n' |
    iconv -f UTF-8 -t CP1251 >"$work/Grimzy.ini"
(cd "$work" && exec env QT_QPA_PLATFORM=xcb ./grimzy >"$work/game.log" 2>&1) &
game=$!
pids+=("$game")

window=
find_window() { window=$(xdotool search --onlyvisible --pid "$game" --name '^Гримзы 30x20' | head -n 1) && [ -n "$window" ]; }
wait_for 20 find_window || { echo "the game's window did not appear:" >&2; cat "$work/game.log" >&2; exit 1; }
# The window manager frames the window after it appears.
wait_for 5 sh -c "xprop -id $window _NET_FRAME_EXTENTS | grep -q =" || { echo "openbox did not frame the window" >&2; exit 1; }
# The window itself on the screen: xwininfo, since xdotool counts a framed window's offset in its
# frame twice.
info=$(xwininfo -id "$window")
field() { sed -n "s/^ *$1: *//p" <<<"$info"; }
X=$(field 'Absolute upper-left X')
Y=$(field 'Absolute upper-left Y')
WIDTH=$(field Width)
HEIGHT=$(field Height)
board_top=$((Y + HEIGHT - 400))

visible() { xdotool search --onlyvisible --pid "$game" 2>/dev/null | wc -l; }
# Rests the pointer on cells across the board until one shows a group's tooltip.
point_at_group() {
    local col row
    for row in 14 10 17 6; do
        for col in 8 15 22 4 27 11 19; do
            xdotool mousemove 0 0 mousemove $((X + col * 20 - 10)) $((board_top + row * 20 - 10))
            if wait_for 1 test "$(visible)" -gt 1; then return 0; fi
        done
    done
    return 1
}
point_at_group || { echo "no group found under the pointer" >&2; exit 1; }
# The first move: the caption's score grows once the board has settled.
xdotool click 1
wait_for 10 sh -c "xdotool getwindowname $window | grep -qv 'Очки:0)'" || { echo "the move was not played" >&2; exit 1; }
point_at_group || { echo "no group found under the pointer" >&2; exit 1; }

# The frame and everything on it, the tooltip included.
read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
mkdir -p "$(dirname "$out")"
import -window root -crop "$((WIDTH + left + right))x$((HEIGHT + top + bottom))+$((X - left))+$((Y - top))" \
    +repage -colors 64 "PNG8:$out"
echo "wrote $out"
