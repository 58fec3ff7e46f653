#!/usr/bin/env bash
# The whole suite on Debian 13 from a Debian 12 machine: a minimal Debian 13 root made with
# debootstrap and kept outside the clone, this tree copied into it, and ./test run there as it
# runs on a Debian 13 machine (it installs what it needs into the root, builds and tests).
#   scripts/debian13.sh        make the root when it is missing, then run ./test inside it
# GRIMZY_DEBIAN13_ROOT names the root (default /var/cache/grimzy/debian13). Kept between runs and
# brought up to date at the start of each (apt-get upgrade inside it): a second run downloads only
# Debian's updates and rebuilds only what changed. Needs root, as debootstrap and chroot do. To
# start the root afresh, remove it with scripts/debian13.sh --remove.
set -euo pipefail
. "$(dirname "$0")/setup.sh"

root=${GRIMZY_DEBIAN13_ROOT:-/var/cache/grimzy/debian13}
ready="$root/etc/grimzy-root" # written last: a root without it was left half made
tree=/srv/grimzy              # the copy of this tree, inside the root

if [ "$(id -u)" -ne 0 ]; then
    echo "debian13.sh: making and entering a Debian 13 root needs root; run as root," >&2
    echo "  or test this release alone: GRIMZY_RELEASES=host ./test" >&2
    exit 1
fi

# unmount_under DIR: every mount at or below DIR, the deepest first.
unmount_under() {
    local dir
    dir=$(realpath -m "$1")
    awk -v dir="$dir" '$5 == dir || index($5, dir "/") == 1 { print $5 }' /proc/self/mountinfo |
        sort -r | while read -r mount; do umount -l "$mount"; done
}

# remove DIR: a root and nothing beyond it, even if a mount was left in it.
remove() {
    [ -e "$1" ] || return 0
    unmount_under "$1"
    rm -rf --one-file-system "$1"
}

# mirror [security]: the Debian mirror this machine's apt sources name (the security archive's
# with `security`), so that the root comes from where the machine's own packages do; nothing when
# they name none. The project names no mirror of its own.
mirror() {
    local uris
    uris=$( { sed -n 's/^URIs:[[:space:]]*//p' /etc/apt/sources.list.d/*.sources 2>/dev/null | tr ' ' '\n'
              awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i !~ /^\[/) { print $i; break } }' \
                  /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null; } | grep -v '^$' || true)
    if [ "${1:-}" = security ]; then
        grep -m1 -- '-security' <<<"$uris" || true
    else
        grep -v -m1 -- '-security' <<<"$uris" || true
    fi
}

make_root() {
    local new="$root.new" main security
    main=$(mirror)
    security=$(mirror security)
    if [ -z "$main" ]; then
        echo "debian13.sh: this machine's apt sources (/etc/apt/sources.list and" >&2
        echo "  /etc/apt/sources.list.d/) name no Debian mirror to make the Debian 13 root from." >&2
        echo "  Add the mirror you use to them, or test this release alone: GRIMZY_RELEASES=host ./test" >&2
        exit 1
    fi
    remove "$new"
    mkdir -p "$(dirname "$root")"
    echo "Making a Debian 13 root in $root from $main"
    debootstrap --variant=minbase trixie "$new" "$main"
    cat >"$new/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $main
Suites: trixie trixie-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    if [ -n "$security" ]; then
        cat >>"$new/etc/apt/sources.list.d/debian.sources" <<EOF

Types: deb
URIs: $security
Suites: trixie-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    else
        echo "debian13.sh: the apt sources name no security archive; the root goes without one"
    fi
    rm -f "$new/etc/apt/sources.list"
    # No documentation or other languages' messages in a root that only builds and tests.
    cat >"$new/etc/dpkg/dpkg.cfg.d/grimzy-root" <<'EOF'
path-exclude=/usr/share/doc/*
path-include=/usr/share/doc/*/copyright
path-exclude=/usr/share/info/*
EOF
    echo "Debian 13 root for grimzy's tests, made $(date -u +%F)" >"$new/etc/grimzy-root"
    mv "$new" "$root"
}

if [ "${1:-}" = --remove ]; then
    remove "$root"
    exit 0
fi

# One run at a time in the root: two would build in the same folders.
mkdir -p "$(dirname "$root")"
exec 9>"$root.lock"
flock 9

[ -f "$ready" ] || { remove "$root"; make_root; }

# What this run mounts it unmounts at the end; mounts already there (a run before that was
# killed, a developer at work in the root) are used as they are.
mounted=()
attach() { # attach TARGET MOUNT-ARGS...
    local target="$root$1"
    shift
    mountpoint -q "$target" && return 0
    mount "$@" "$target"
    mounted=("$target" "${mounted[@]}")
}
detach() {
    local target
    for target in "${mounted[@]}"; do umount -l "$target"; done
}
trap detach EXIT
attach /proc --bind /proc
attach /sys --bind /sys
attach /dev --bind /dev
attach /dev/pts --bind /dev/pts
attach /dev/shm -t tmpfs -o mode=1777 tmpfs
cp -L /etc/resolv.conf "$root/etc/resolv.conf"

# Today's Debian 13, as a fresh machine and CI get it: the root's packages are brought up to date
# at every run (a few seconds when nothing changed), from the mirror its sources took from this
# machine's when it was made. An update that needs a new package brings it in (as a fresh
# machine would have it); nothing is removed. Changed configuration files are kept as they are.
echo "=== Debian 13: bringing the root's packages up to date"
in_root() {
    chroot "$root" /usr/bin/env -i \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}
in_root apt-get update -qq
in_root apt-get upgrade -y -qq --with-new-pkgs -o Dpkg::Use-Pty=0 \
    -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold

# The tree as it stands, uncommitted changes included; the root's own build folders stay.
mkdir -p "$root$tree"
tar -C "$GRIMZY_ROOT" --exclude=./.git --exclude='./build*' -cf - . |
    (cd "$root$tree" && find . -mindepth 1 -maxdepth 1 ! -name 'build*' -exec rm -rf {} + && tar -xf -)

echo "=== Debian 13 ($(. "$root/etc/os-release" && echo "$PRETTY_NAME")): ./test in $root$tree"
# A clean environment, as on a machine of its own; GRIMZY_RELEASES=host keeps it from looking for
# another release in turn. Everything is built and tested here as on a Debian 13 machine: the
# Windows game too, with Debian 13's MinGW-w64 and under its Wine 10, which shows a Windows
# player's game otherwise than Debian 12's Wine 8 (its UI Automation client; a window only hidden
# stays on the X screen); and the browser game, Debian 13's Emscripten (3.1.69) being another
# compiler and runtime than Debian 12's.
chroot "$root" /usr/bin/env -i \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    TERM="${TERM:-dumb}" CI="${CI:-}" GRIMZY_RELEASES=host GRIMZY_WINDOWS=on \
    /bin/bash -c "cd $tree && ./test"
