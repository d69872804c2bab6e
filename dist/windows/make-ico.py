#!/usr/bin/env python3
"""Packs PNG images into one Windows icon file: make-ico.py OUT.ico IN.png...

Each PNG is stored whole, as Windows has read them inside icons since Vista; its size is read from
its own header.
"""
import struct
import sys

out, images = sys.argv[1], sys.argv[2:]
blobs = [open(p, "rb").read() for p in images]
header = struct.pack("<HHH", 0, 1, len(blobs))
offset = len(header) + 16 * len(blobs)
entries = b""
for blob in blobs:
    if blob[:8] != b"\x89PNG\r\n\x1a\n" or blob[12:16] != b"IHDR":
        sys.exit(f"not a PNG: {images[blobs.index(blob)]}")
    width, height = struct.unpack(">II", blob[16:24])
    # 256 is written as 0, the format's way of saying it.
    entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(blob), offset)
    offset += len(blob)
with open(out, "wb") as f:
    f.write(header + entries + b"".join(blobs))
