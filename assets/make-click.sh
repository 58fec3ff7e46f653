#!/usr/bin/env bash
# Synthesises ClickSnd.wav, the game's click: 70 ms of a 1.6 kHz tone mixed with pink noise,
# fading out linearly; 44.1 kHz, 16-bit mono. -R keeps the noise, and so the file, the same each run.
set -euo pipefail
out=${1:-"$(dirname "$0")/ClickSnd.wav"}
sox -R -n -r 44100 -b 16 -e signed-integer -c 1 "$out" \
    synth 0.07 sine 1600 synth 0.07 pinknoise mix \
    fade t 0.001 0.07 0.068 \
    gain -n -3
