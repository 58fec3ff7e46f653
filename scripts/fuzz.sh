#!/usr/bin/env bash
# Builds the libFuzzer targets of the file readers with clang and runs them.
#   scripts/fuzz.sh build [DIR]                 configure and build into DIR (default build-fuzz)
#   scripts/fuzz.sh run TARGET [SECONDS] [DIR]  run fuzz_TARGET (ini, records, cue), default 30 s
#   scripts/fuzz.sh [SECONDS]                   build, then run every target
# FUZZ_SEED=N fixes libFuzzer's seed (the fuzz tests use one); without it each run picks its own.
# A run fails (exit 1) on any crash, sanitizer report, timeout or broken property; the input
# that caused it is left in DIR/artifacts-TARGET/.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
FUZZ_SRC="$ROOT/tests/linux/fuzz"
TARGETS=(ini records cue)

build() {
    local dir=$1
    local cxx=${FUZZ_CXX:-clang++}
    if ! command -v "$cxx" >/dev/null; then
        echo "fuzz.sh: $cxx not found (Debian packages clang and libclang-rt-dev)" >&2
        exit 1
    fi
    local generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    # A folder configured from another place (the project's tests moved, or another checkout's)
    # is made afresh: CMake would only look for its old sources again.
    if [ -f "$dir/CMakeCache.txt" ] &&
        ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$FUZZ_SRC/project" "$dir/CMakeCache.txt"; then
        rm -rf "$dir"
    fi
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$FUZZ_SRC/project" -B "$dir" "${generator[@]}" \
            -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
    cmake --build "$dir" -j"$(nproc)"
}

run() {
    local target=$1 seconds=$2 dir=$3
    local binary="$dir/fuzz_$target"
    if [ ! -x "$binary" ]; then
        echo "fuzz.sh: $binary is not built; run: scripts/fuzz.sh build $dir" >&2
        exit 1
    fi
    # The committed seeds stay as they are; what the run finds goes into a working corpus.
    local corpus="$dir/corpus-$target" artifacts="$dir/artifacts-$target"
    mkdir -p "$corpus" "$artifacts"
    local extra=()
    [ -f "$FUZZ_SRC/$target.dict" ] && extra+=("-dict=$FUZZ_SRC/$target.dict")
    [ -n "${FUZZ_SEED:-}" ] && extra+=("-seed=$FUZZ_SEED")
    local log="$dir/fuzz-$target.log"
    local status=0
    # Any sanitizer report ends the run with a failure, leaks included.
    ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1} \
    UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
        "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" "${extra[@]}" \
        "$corpus" "$FUZZ_SRC/corpus/$target" >"$log" 2>&1 || status=$?
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done )' "$log" || true
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$log" >&2
        echo "fuzz.sh: fuzz_$target found a problem (exit $status); inputs in $artifacts" >&2
        exit 1
    fi
    echo "fuzz_$target: no findings in ${seconds}s (log: $log)"
}

case "${1:-all}" in
    build)
        build "${2:-$ROOT/build-fuzz}"
        ;;
    run)
        [ $# -ge 2 ] || { echo "usage: $0 run TARGET [SECONDS] [DIR]" >&2; exit 2; }
        run "$2" "${3:-30}" "${4:-$ROOT/build-fuzz}"
        ;;
    *)
        seconds=30
        [[ "${1:-}" =~ ^[0-9]+$ ]] && seconds=$1
        build "$ROOT/build-fuzz"
        for t in "${TARGETS[@]}"; do
            run "$t" "$seconds" "$ROOT/build-fuzz"
        done
        ;;
esac
