#!/usr/bin/env python3
"""Writes a Windows icon file from the program's PNG pictures: make-icon.py OUT.ico IN.png [IN.png ...]

Each picture becomes one 32-bit image of the icon (colour with alpha, and the transparency mask older readers
use). Reads the PNG kinds data/icons holds: 8-bit palette (with tRNS), RGB and RGBA, not interlaced.
"""

import struct
import sys
import zlib


def chunks(data):
    position = 8
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        yield kind, data[position + 8:position + 8 + length]
        position += 12 + length


def unfilter(raw, width, height, pixel_bytes):
    stride = width * pixel_bytes
    rows, previous, position = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[position], bytearray(raw[position + 1:position + 1 + stride])
        position += 1 + stride
        for i in range(stride):
            left = line[i - pixel_bytes] if i >= pixel_bytes else 0
            up = previous[i]
            corner = previous[i - pixel_bytes] if i >= pixel_bytes else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                estimate = left + up - corner
                nearest = min((abs(estimate - left), 0, left), (abs(estimate - up), 1, up),
                              (abs(estimate - corner), 2, corner))[2]
                line[i] = (line[i] + nearest) & 0xFF
        rows.append(bytes(line))
        previous = line
    return rows


def read_png(path):
    """The picture's size and its pixels as (r, g, b, a) rows, top row first."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG file")
    palette, alphas, compressed = [], b"", b""
    for kind, body in chunks(data):
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"tRNS":
            alphas = body
        elif kind == b"IDAT":
            compressed += body
    if depth != 8 or interlace != 0 or colour not in (2, 3, 6):
        raise SystemExit(f"{path}: only 8-bit palette, RGB or RGBA pictures without interlacing")
    pixel_bytes = {2: 3, 3: 1, 6: 4}[colour]
    pixels = []
    for row in unfilter(zlib.decompress(compressed), width, height, pixel_bytes):
        if colour == 3:
            pixels.append([palette[i] + ((alphas[i] if i < len(alphas) else 255),) for i in row])
        elif colour == 2:
            pixels.append([tuple(row[i:i + 3]) + (255,) for i in range(0, len(row), 3)])
        else:
            pixels.append([tuple(row[i:i + 4]) for i in range(0, len(row), 4)])
    return width, height, pixels


def icon_image(width, height, pixels):
    """One image of an icon file: the bitmap header (twice the height: colour and mask), bottom row first."""
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    mask_stride = ((width + 31) // 32) * 4
    mask = b""
    for row in reversed(pixels):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + colour + mask


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    images = [(w, h, icon_image(w, h, p)) for w, h, p in (read_png(path) for path in sys.argv[2:])]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for width, height, image in images:
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(sys.argv[1], "wb") as out:
        out.write(directory + b"".join(image for _, _, image in images))


if __name__ == "__main__":
    main()
