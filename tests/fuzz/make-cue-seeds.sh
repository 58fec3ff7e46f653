#!/usr/bin/env bash
# Makes the seeds of the cue fuzz target from the game's own click: its first few hundred samples
# in each encoding a click may come in, every file well under the fuzzer's 4096-byte inputs.
set -euo pipefail
here=$(dirname "$0")
click="$here/../../assets/ClickSnd.wav"
out=${1:-"$here/corpus/cue"}
mkdir -p "$out"
sox -R "$click" "$out/pcm16.wav" trim 0 300s
sox -R "$click" -b 8 -c 2 "$out/pcm8-stereo.wav" trim 0 200s
sox -R "$click" -b 24 "$out/pcm24.wav" trim 0 200s
sox -R "$click" -e floating-point -b 32 "$out/float.wav" trim 0 200s
sox -R "$click" -e u-law "$out/u-law.wav" trim 0 300s
sox -R "$click" -e a-law "$out/a-law.wav" trim 0 300s
sox -R "$click" -e ima-adpcm "$out/ima-adpcm.wav" trim 0 600s
sox -R "$click" -e ms-adpcm "$out/ms-adpcm.wav" trim 0 1000s
sox -R "$click" -e gsm-full-rate "$out/gsm.wav" trim 0 600s
