#!/usr/bin/env bash
# Shared set-up of ./run and ./test: install missing Debian packages, configure and build.
# Sourced, not run: defines ensure_packages, configured, configure and build_tree.
set -euo pipefail

GRIMZY_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# packages SECTION...: the names listed under those sections of packages.txt, each once.
packages() {
    awk -v want=" $* " '
        { sub(/#.*/, ""); gsub(/[ \t]+/, " "); sub(/^ /, ""); sub(/ $/, "") }
        /^\[.*\]$/ { section = substr($0, 2, length($0) - 2); next }
        NF && section == "" { print "packages.txt: " $1 " stands before any [section]" > "/dev/stderr"; exit 1 }
        NF && index(want, " " section " ") { for (i = 1; i <= NF; i++) if (!seen[$i]++) print $i }
    ' "$GRIMZY_ROOT/packages.txt"
}

# missing_packages SECTION...: those of the packages that are not installed.
missing_packages() {
    local pkg
    packages "$@" |
        while read -r pkg; do
            dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -q '^install ok installed$' || echo "$pkg"
        done
}

# ensure_packages SECTION...: installs what is missing of those sections as root; otherwise
# prints the apt-get line and stops.
ensure_packages() {
    local missing
    missing=$(missing_packages "$@" | tr '\n' ' ')
    [ -z "${missing// /}" ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages. Run this once as root (or with sudo), then start again:" >&2
        echo "  apt-get update && apt-get install -y --no-install-recommends ${missing% }" >&2
        exit 1
    fi
    echo "Installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
}

# configured DIR [-DNAME=VALUE...]: DIR has a build file and its cache holds every setting given.
configured() {
    local dir="$GRIMZY_ROOT/$1" setting name
    shift
    # build.ninja, not the cache: a configure that failed half-way leaves a cache but no build file.
    [ -f "$dir/build.ninja" ] || return 1
    for setting in "$@"; do
        setting=${setting#-D}
        name=${setting%%=*}
        sed -n "s/^$name:[A-Z]*=//p" "$dir/CMakeCache.txt" | grep -qxF -- "${setting#*=}" || return 1
    done
}

# configure DIR BUILD_TYPE [cmake args...]
configure() {
    local dir=$1 type=$2
    shift 2
    cmake -S "$GRIMZY_ROOT" -B "$GRIMZY_ROOT/$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
}

# build_tree DIR BUILD_TYPE [-DNAME=VALUE...]
# Configures DIR unless it is configured with those settings already (so ./test turns the tests on
# in a tree ./run made), then builds everything in it.
build_tree() {
    configured "$1" "${@:3}" || configure "$@"
    cmake --build "$GRIMZY_ROOT/$1" -j"$(nproc)"
}
