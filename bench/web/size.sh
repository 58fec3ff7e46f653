#!/usr/bin/env bash
# The page's code as a browser downloads it: grimzy.wasm and every script index.html loads, each
# gzipped (-9), against the goal of 48 KiB in all.
#   bench/web/size.sh [BUILD-DIR]        (default build-web; build it first)
set -euo pipefail
dir=${1:-build-web}/web
total=0
for file in grimzy.wasm grimzy.js $(sed -n 's/.*<script src="\([^"]*\)".*/\1/p' "$dir/index.html" | grep -v '^grimzy.js$'); do
    raw=$(stat -c%s "$dir/$file")
    packed=$(gzip -9c "$dir/$file" | wc -c)
    total=$((total + packed))
    printf '%-12s %8d bytes %7d gzipped\n' "$file" "$raw" "$packed"
done
printf '%-12s %25d gzipped (goal %d)\n' total "$total" $((48 * 1024))
