#!/usr/bin/env bash
# The zip and the installer a Windows player downloads, tried as the player meets them, under Wine
# in the test run's session (cmake/wine-prefix.sh): its prefix, X server and locale.
#   windows-package-test.sh build      cpack puts both together in OUT from the built tree
#   windows-package-test.sh files      what each holds, and that they are 64-bit
#   windows-package-test.sh portable   the zip unpacked into a folder nobody may write to, played
#   windows-package-test.sh installer  a silent install, the game started from its Start-menu
#                                      entry, and a silent uninstall that keeps the player's files
# Options (all given by tests/windows/package/CMakeLists.txt):
#   --out DIR --cpack FILE --config FILE --wine-run FILE --session FILE --prefix DIR --exe FILE
#   --source DIR --objdump FILE --version VERSION --pictures DIR (the installer's bitmaps)
set -euo pipefail

action=$1
shift
while [ $# -ge 2 ]; do
    case "$1" in
    --out) out=$2 ;;
    --cpack) cpack=$2 ;;
    --config) config=$2 ;;
    --wine-run) wine_run=$2 ;;
    --session) session=$2 ;;
    --prefix) WINEPREFIX=$2 ;;
    --exe) built_exe=$2 ;;
    --source) source_dir=$2 ;;
    --objdump) objdump=$2 ;;
    --version) version=$2 ;;
    --pictures) pictures=$2 ;;
    *)
        echo "unknown option $1" >&2
        exit 2
        ;;
    esac
    shift 2
done

zip=$out/grimzy-$version-win64.zip
setup=$out/grimzy-$version-setup.exe
# The files of both, as Explorer lists them.
shipped="ClickSnd.wav
LICENSE.txt
README.txt
grimzy.exe"
caption='Гримзы 30x20 (Очки:0)'
work=$out/$action
# Exit status that ctest reads as "skipped" (SKIP_RETURN_CODE).
skip=77

not() {
    ! "$@"
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# wait_until SECONDS COMMAND...: runs COMMAND until it succeeds; false at the deadline.
# (`wait_until N not COMMAND...` waits for COMMAND to fail.)
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

# The session's display and locale, for xdotool and for the Windows programs.
session_env() {
    [ -f "$session" ] || fail "no Wine session at $session: run the tests through ctest"
    [ -n "${WINEPREFIX:-}" ] || fail "no --prefix"
    # shellcheck disable=SC1090
    . "$session" 2>/dev/null # (bash warns of LC_ALL set before LOCPATH)
    # Wine turns each Start-menu shortcut into a desktop entry and icons in the Unix user's home
    # (winemenubuilder), which Windows has no counterpart of: Wine gets a home of the test's own.
    export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
    mkdir -p "$HOME"
}

# Every Windows program through the build's runner: its prefix, Wine's messages off, a time limit.
wine() {
    "$wine_run" "$@"
}

# win_to_unix 'C:\...': the Unix path of a Windows path of the prefix.
win_to_unix() {
    wine winepath -u "$1" | tr -d '\r'
}

# The player's folders, as Windows names them and where they are.
known_folders() {
    local both
    both=$(wine cmd /c 'echo %APPDATA%^|%LOCALAPPDATA%' | tr -d '\r')
    appdata_win=${both%|*}
    localappdata_win=${both#*|}
    [[ "$appdata_win" == [A-Z]:\\* && "$localappdata_win" == [A-Z]:\\* ]] || fail "Wine names the folders '$both'"
    appdata=$(win_to_unix "$appdata_win")
    localappdata=$(win_to_unix "$localappdata_win")
    [[ -d $appdata && -d $localappdata ]] || fail "no $appdata or $localappdata"
}

game_window() {
    xdotool search --name "^Гримзы 30x20" 2>/dev/null | head -n 1
}

has_game_window() {
    [ -n "$(game_window)" ]
}

# running 'C:\...\grimzy.exe': true while that program runs in this prefix. Wine's programs are
# Unix processes named by their Windows path, with the prefix in their environment.
running() {
    local proc
    for proc in /proc/[0-9]*; do
        [ "$(tr '\0' '\n' 2>/dev/null <"$proc/cmdline" | head -n 1)" = "$1" ] || continue
        tr '\0' '\n' 2>/dev/null <"$proc/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
    done
    return 1
}

alive() {
    kill -0 "$1" 2>/dev/null
}

# Waits for the game's main window, and checks it is a new game's.
wait_for_game() {
    wait_until 120 has_game_window || fail "the game's window did not come"
    local name
    name=$(xdotool getwindowname "$(game_window)")
    [ "$name" = "$caption" ] || fail "the game's window is called '$name', not '$caption'"
}

# Closes the game as its close button does (WM_CLOSE, which taskkill without /f sends to each of
# its windows) and waits until it has gone.
close_game() {
    wine taskkill /im grimzy.exe >/dev/null || fail "taskkill found no game to close"
    wait_until 60 not has_game_window || fail "the game's window stays after a close"
}

# listing DIR: the names of the files below DIR, one a line, sorted.
listing() {
    (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
}

same_file() {
    cmp -s "$1" "$2" || fail "$1 differs from $2"
}

case "$action" in
build)
    rm -rf "$out"
    "$cpack" --config "$config" -B "$out" || fail "cpack could not make the packages"
    [ -s "$zip" ] || fail "no $zip"
    [ -s "$setup" ] || fail "no $setup"
    ;;

files)
    rm -rf "$work"
    mkdir -p "$work/zip"
    (cd "$work/zip" && unzip -q "$zip")
    # One folder at the top, so that unpacking it anywhere gives the game a folder of its own.
    [ "$(ls -A "$work/zip")" = Grimzy ] || fail "the zip's top holds $(ls -A "$work/zip")"
    [ "$(listing "$work/zip/Grimzy")" = "$shipped" ] || fail "the zip holds $(listing "$work/zip")"
    # The game as built (whose imports win_imports finds to be system DLLs), and no DLL beside it.
    same_file "$work/zip/Grimzy/grimzy.exe" "$built_exe"
    same_file "$work/zip/Grimzy/ClickSnd.wav" "$source_dir/assets/ClickSnd.wav"
    # The texts as Notepad reads them: Windows line ends, the read-me in UTF-8 with its mark.
    sed 's/$/\r/' "$source_dir/LICENSE" >"$work/LICENSE.crlf"
    same_file "$work/zip/Grimzy/LICENSE.txt" "$work/LICENSE.crlf"
    readme=$work/zip/Grimzy/README.txt
    [ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "README.txt has no UTF-8 mark"
    iconv -f UTF-8 -t UTF-8 "$readme" >/dev/null || fail "README.txt is not UTF-8"
    [ "$(grep -c $'\r$' "$readme")" = "$(wc -l <"$readme")" ] || fail "README.txt has Unix line ends"
    for text in "Гримзы $version" '%APPDATA%\Grimzy' '%LOCALAPPDATA%\Programs\Grimzy' "grimzy-$version-setup.exe" Wine; do
        grep -qF "$text" "$readme" || fail "README.txt does not say '$text'"
    done
    # Both 64-bit, the installer too: Debian's 64-bit Wine runs no 32-bit program.
    for exe in "$work/zip/Grimzy/grimzy.exe" "$setup"; do
        "$objdump" -f "$exe" | grep -q 'file format pei-x86-64' || fail "$exe is not a 64-bit Windows program"
    done
    ;;

portable)
    session_env
    known_folders
    # Unpacked where the player opens it, the game lands in its folder Grimzy there.
    unpacked=$work/unpacked
    game=$unpacked/Grimzy
    [ ! -d "$game" ] || chattr -R -i "$game" 2>/dev/null || true
    rm -rf "$unpacked" "$appdata/Grimzy"
    mkdir -p "$unpacked"
    (cd "$unpacked" && unzip -q "$zip")
    [ "$(ls -A "$unpacked")" = Grimzy ] || fail "unpacking gave $(ls -A "$unpacked")"
    # A folder the player may not write to: for an ordinary user its permissions, for root (who
    # writes anywhere, and whose wineserver opens the files) the immutable flag. Wine ignores the
    # Windows read-only attribute and access lists, which Windows would go by.
    if [ "$(id -u)" = 0 ]; then
        trap 'chattr -R -i "$game" 2>/dev/null || true' EXIT
        if ! chattr +i "$game" "$game"/*; then
            echo "root may not make $game immutable here (no CAP_LINUX_IMMUTABLE, or the file system)" >&2
            exit $skip
        fi
    else
        trap 'chmod -R u+w "$game"' EXIT
        chmod -R a-w "$game"
    fi
    ! touch "$game/probe" 2>/dev/null || fail "$game is still writable"

    # Started from its folder, as a double click in Explorer starts it.
    (cd "$game" && exec "$wine_run" "$game/grimzy.exe") >"$work/game.log" 2>&1 &
    pid=$!
    wait_for_game
    close_game
    wait_until 60 not alive $pid || fail "the game still runs after its window went"
    wait $pid || fail "the game ended with status $?: $(cat "$work/game.log")"

    # The settings went to the player's folder; the game's folder is as it came.
    [ -s "$appdata/Grimzy/Grimzy.ini" ] || fail "no Grimzy.ini in %APPDATA%\\Grimzy: $(ls -A "$appdata/Grimzy" 2>&1)"
    [ "$(listing "$game")" = "$shipped" ] || fail "the game's folder now holds $(listing "$game")"
    ;;

installer)
    session_env
    known_folders
    rm -rf "$work/player"
    mkdir -p "$work/player"
    install_win="$localappdata_win\\Programs\\Grimzy"
    install=$localappdata/Programs/Grimzy
    shortcut="$appdata/Microsoft/Windows/Start Menu/Programs/Гримзы.lnk"
    key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Grimzy'
    [ ! -e "$install" ] || fail "$install is there before the install"

    # The installer's pages show the game's own picture: its first page's header holds the
    # build's header bitmap, pixel for pixel, where NSIS would show its own.
    "$wine_run" "$setup" >"$work/setup.log" 2>&1 &
    setup_pid=$!
    setup_window() {
        local window
        for window in $(xdotool search --name '^Установка ' 2>/dev/null); do
            # (Russian.nlf's caption ends in a blank.)
            [ "$(xdotool getwindowname "$window" | sed 's/ *$//')" = 'Установка «Гримзы»' ] && echo "$window"
        done
    }
    header_shown() {
        local window
        window=$(setup_window)
        [ -n "$window" ] || return 1
        xwd -silent -id "$window" | convert xwd:- "$work/setup.png" 2>/dev/null || return 1
        [ "$(compare -metric AE -subimage-search "$work/setup.png" "$pictures/installer-header.bmp" \
            null: 2>&1 | cut -d' ' -f1)" = 0 ]
    }
    wait_until 60 header_shown || fail "the installer's page shows no game picture (see $work/setup.png)"
    wine taskkill /f /im "$(basename "$setup")" >/dev/null || fail "the installer could not be ended"
    wait_until 60 not alive $setup_pid || fail "the installer still runs"
    [ ! -e "$install" ] || fail "the installer left $install behind"

    # A leader table from earlier games, in the player's folder.
    rm -rf "$appdata/Grimzy"
    mkdir -p "$appdata/Grimzy"
    head -c 280 /dev/zero >"$appdata/Grimzy/Record.dat"
    cp "$appdata/Grimzy/Record.dat" "$work/player/"

    # An older version first: this game made up as 0.9, its grimzy.exe marked after the install
    # so that what replaces it shows.
    "$cpack" --config "$config" -B "$work/older" -G NSIS -D CPACK_PACKAGE_VERSION=0.9 \
        >"$work/older.log" 2>&1 || fail "cpack could not make version 0.9: $(cat "$work/older.log")"
    wine "$work/older/grimzy-0.9-setup.exe" /S || fail "the silent install of 0.9 ended with status $?"
    [ "$(listing "$install")" = "$shipped"$'\nuninstall.exe' ] || fail "the install holds $(listing "$install")"
    [ -f "$shortcut" ] || fail "no Start-menu entry at $shortcut"
    entry_present() {
        wine reg query "$key" >/dev/null 2>&1
    }
    installed_version() {
        wine reg query "$key" /v DisplayVersion | tr -d '\r' | awk '$1 == "DisplayVersion" { print $3 }'
    }
    [ "$(installed_version)" = 0.9 ] || fail "Apps says version '$(installed_version)', not 0.9"
    printf 'version 0.9' >>"$install/grimzy.exe"
    cp "$install/grimzy.exe" "$work/older.exe"

    # A failing check leaves no game behind, which would hold the test's output open.
    trap 'wine taskkill /f /im grimzy.exe >/dev/null 2>&1 || true' EXIT

    # The Start-menu entry starts the installed game. (Wine's `start /wait` does not wait for a
    # program started through a shortcut; the game is followed by its window and its process.)
    wine start /unix "$shortcut" || fail "start could not open $shortcut"
    wait_for_game

    # While it runs nothing is removed: Windows keeps a running program's file. (_?= runs the
    # uninstaller where it is, and waits for it: status 2 is an uninstall that stopped itself.)
    status=0
    wine "$install/uninstall.exe" /S "_?=$install_win" || status=$?
    [ "$status" = 2 ] || fail "the uninstaller ended with status $status while the game ran"
    [ "$(listing "$install")" = "$shipped"$'\nuninstall.exe' ] || fail "the install now holds $(listing "$install")"
    entry_present || fail "the entry went while the game ran"

    # Nor does an install of the new version change anything, and it fails rather than report an
    # upgrade it did not make. (Status 2: the installer stopped itself.)
    status=0
    wine "$setup" /S || status=$?
    [ "$status" = 2 ] || fail "the install over the open game ended with status $status"
    [ "$(listing "$install")" = "$shipped"$'\nuninstall.exe' ] || fail "the install now holds $(listing "$install")"
    same_file "$install/grimzy.exe" "$work/older.exe"
    [ "$(installed_version)" = 0.9 ] || fail "Apps says version '$(installed_version)' over the open 0.9"

    close_game
    wait_until 60 not running "$install_win\\grimzy.exe" || fail "the game still runs after its window went"
    # The installed game keeps the player's files in %APPDATA%, never beside itself: it knows it is
    # installed by the uninstaller beside it.
    [ ! -e "$install/Grimzy.ini" ] || fail "the installed game wrote Grimzy.ini beside itself"
    [ -s "$appdata/Grimzy/Grimzy.ini" ] || fail "no Grimzy.ini in %APPDATA%\\Grimzy: $(ls -A "$appdata/Grimzy")"
    [ "$(listing "$install")" = "$shipped"$'\nuninstall.exe' ] || fail "the install now holds $(listing "$install")"
    cp "$appdata/Grimzy/Grimzy.ini" "$work/player/"

    # With the game closed the new version replaces the old one and keeps the player's files.
    wine "$setup" /S || fail "the silent install over 0.9 ended with status $?"
    [ "$(listing "$install")" = "$shipped"$'\nuninstall.exe' ] || fail "the install holds $(listing "$install")"
    same_file "$install/grimzy.exe" "$built_exe"
    [ -f "$shortcut" ] || fail "no Start-menu entry at $shortcut"
    [ "$(listing "$appdata/Grimzy")" = $'Grimzy.ini\nRecord.dat' ] ||
        fail "the player's folder holds $(listing "$appdata/Grimzy")"
    same_file "$appdata/Grimzy/Grimzy.ini" "$work/player/Grimzy.ini"
    same_file "$appdata/Grimzy/Record.dat" "$work/player/Record.dat"

    # The entry in "Apps": reg writes UTF-16 with doubled backslashes.
    wine reg export "$key" "Z:${work//\//\\}\\entry.reg" /y >/dev/null || fail "no $key"
    entry=$(iconv -f UTF-16 -t UTF-8 "$work/entry.reg" | tr -d '\r')
    reg_value() {
        printf '"%s"="%s"' "$1" "$(printf '%s' "$2" | sed 's/\\/\\\\/g; s/"/\\"/g')"
    }
    for value in "DisplayName|Гримзы" "DisplayVersion|$version" "InstallLocation|$install_win" \
        "DisplayIcon|$install_win\\grimzy.exe,0" "UninstallString|\"$install_win\\uninstall.exe\"" \
        "QuietUninstallString|\"$install_win\\uninstall.exe\" /S"; do
        line=$(reg_value "${value%%|*}" "${value#*|}")
        grep -qxF "$line" <<<"$entry" || fail "the entry has no $line: $entry"
    done

    # As "Apps" removes it: the uninstaller copies itself away, returns at once and finishes later.
    wine "$install/uninstall.exe" /S || fail "the silent uninstall ended with status $?"
    wait_until 120 not test -e "$install" || fail "$install stays: $(listing "$install")"
    wait_until 60 not entry_present || fail "the entry stays"
    [ ! -e "$shortcut" ] || fail "the Start-menu entry stays"
    [ "$(listing "$appdata/Grimzy")" = $'Grimzy.ini\nRecord.dat' ] ||
        fail "the player's folder holds $(listing "$appdata/Grimzy")"
    same_file "$appdata/Grimzy/Grimzy.ini" "$work/player/Grimzy.ini"
    same_file "$appdata/Grimzy/Record.dat" "$work/player/Record.dat"
    ;;

*)
    echo "windows-package-test.sh: build, files, portable or installer, not '$action'" >&2
    exit 2
    ;;
esac
