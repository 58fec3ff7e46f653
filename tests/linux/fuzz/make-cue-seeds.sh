#!/usr/bin/env bash
# Makes the seeds of the cue fuzz target from the game's own click: its first few hundred samples
# in each encoding a click may come in, every file well under the fuzzer's 4096-byte inputs.
set -euo pipefail
here=$(dirname "$0")
click="$here/../../../assets/ClickSnd.wav"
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
# The IMA ADPCM seed again as RF64: the sizes of the file and of the data, and the fact chunk's
# frame count, left at 0xFFFFFFFF for the ds64 chunk that comes first.
python3 - "$out/ima-adpcm.wav" "$out/rf64-ima-adpcm.wav" <<'PY'
import struct, sys
riff = open(sys.argv[1], 'rb').read()
chunks, at, data_size, frames = b'', 12, 0, 0
while at + 8 <= len(riff):
    cid, size = riff[at:at + 4], struct.unpack('<I', riff[at + 4:at + 8])[0]
    body = riff[at + 8:at + 8 + size]
    if cid == b'fact':
        frames = struct.unpack('<I', body[:4])[0]
        body = b'\xff\xff\xff\xff' + body[4:]
    data_size = size if cid == b'data' else data_size
    chunks += cid + struct.pack('<I', 0xFFFFFFFF if cid == b'data' else size) + body + b'\0' * (size & 1)
    at += 8 + size + (size & 1)
ds64 = b'ds64' + struct.pack('<IQQQI', 28, 4 + 36 + len(chunks), data_size, frames, 0)
open(sys.argv[2], 'wb').write(b'RF64\xff\xff\xff\xffWAVE' + ds64 + chunks)
PY
