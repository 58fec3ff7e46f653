#!/usr/bin/python3
"""icon_png.py RAW SIZE PNG: the raw R, G, B, A pixels grimzy_web_icon wrote, as a PNG file."""
import struct
import sys
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def main():
    raw_path, size, png_path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    with open(raw_path, "rb") as f:
        pixels = f.read()
    stride = size * 4
    if len(pixels) != stride * size:
        sys.exit(f"icon_png.py: {raw_path} holds {len(pixels)} bytes, not {stride * size}")
    rows = b"".join(b"\0" + pixels[y * stride:(y + 1) * stride] for y in range(size))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    with open(png_path, "wb") as f:
        f.write(png)


main()
