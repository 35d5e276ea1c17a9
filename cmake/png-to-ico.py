#!/usr/bin/env python3
"""Packs square PNG images into one Windows .ico file, each kept as PNG.

Usage: png-to-ico.py OUTPUT.ico IMAGE.png [IMAGE.png ...]

Windows reads PNG-compressed icon entries of any size since Vista, so the images go in as
they are, smallest first. The .ico is written beside its final name and renamed over it, so
that an interrupted build never leaves a truncated icon that looks up to date.
"""

import os
import struct
import sys

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
# Samples per pixel of each PNG colour type, to state the entry's bits per pixel.
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
MAX_SIDE = 256  # an .ico directory holds a side in one byte, 0 standing for 256


def read_png(path):
    """The image's bytes, side and bits per pixel; refuses what an icon cannot hold."""
    with open(path, "rb") as f:
        data = f.read()
    # The signature, then the IHDR chunk: length, type, width, height, depth, colour type.
    if len(data) < 33 or data[:8] != PNG_SIGNATURE or data[12:16] != b"IHDR":
        sys.exit(f"{path}: not a PNG image")
    width, height, depth, colour_type = struct.unpack(">IIBB", data[16:26])
    if width != height or not 1 <= width <= MAX_SIDE:
        sys.exit(f"{path}: {width}x{height}: an icon image is square, 1 to {MAX_SIDE} pixels")
    if colour_type not in CHANNELS:
        sys.exit(f"{path}: unknown PNG colour type {colour_type}")
    return data, width, depth * CHANNELS[colour_type]


def pack(images):
    """The .ico file's bytes for (data, side, bits) images with distinct sides."""
    images = sorted(images, key=lambda image: image[1])
    sides = [side for _, side, _ in images]
    if len(set(sides)) != len(sides):
        sys.exit(f"two images of the same size among {sides}")
    # ICONDIR: reserved, type 1 (icon), count; then one 16-byte ICONDIRENTRY per image.
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = len(out) + 16 * len(images)
    for data, side, bits in images:
        # Colour count 0 (no palette), reserved 0, one plane; the resource compiler copies
        # planes and bits into the program's icon group, where Windows reads them to choose.
        out += struct.pack("<BBBBHHII", side % MAX_SIDE, side % MAX_SIDE, 0, 0, 1, bits,
                           len(data), offset)
        offset += len(data)
    for data, _, _ in images:
        out += data
    return bytes(out)


def main(argv):
    if len(argv) < 3:
        sys.exit(f"usage: {argv[0]} OUTPUT.ico IMAGE.png [IMAGE.png ...]")
    output = argv[1]
    icon = pack([read_png(path) for path in argv[2:]])
    partial = output + ".part"
    with open(partial, "wb") as f:
        f.write(icon)
    os.replace(partial, output)


if __name__ == "__main__":
    main(sys.argv)
