#!/usr/bin/env python3
"""Writes RelayPad's icons into data/icons/: the 32 x 32 picture from the pixel art below, the others from
data/icons/relaypad.svg.

relaypad-32.png is the program's own icon (the frame and the About box show it): 16 colours of the classic
4-bit palette plus transparency, drawn pixel by pixel. relaypad-<size>.png in the other freedesktop sizes are
rendered from the SVG with rsvg-convert (Debian's librsvg2-bin). The build uses the committed files; run this
after changing the art or the SVG, from the repository root: python3 scripts/gen-icons.py
"""

import pathlib
import struct
import subprocess
import zlib

ICONS = pathlib.Path("data/icons")
RENDERED_SIZES = (16, 22, 24, 48, 64, 128, 256)

# The classic 16-colour palette, one letter each; "." is transparent.
PALETTE = {
    "K": (0, 0, 0), "M": (128, 0, 0), "g": (0, 128, 0), "O": (128, 128, 0),
    "N": (0, 0, 128), "P": (128, 0, 128), "T": (0, 128, 128), "S": (192, 192, 192),
    "G": (128, 128, 128), "R": (255, 0, 0), "L": (0, 255, 0), "Y": (255, 255, 0),
    "B": (0, 0, 255), "F": (255, 0, 255), "A": (0, 255, 255), "W": (255, 255, 255),
}
TRANSPARENT = "."

# A notepad whose selected line an arrow carries into another program's window.
ART = (
    "................................",
    "...KK..KK..KK...................",
    ".KKSGKKSGKKSGKKKK...............",
    ".KNSGNNSGNNSGNNNKG..............",
    ".KNNNNNNNNNNNNNNKG..............",
    ".KNNNNNNNNNNNNNNKG..............",
    ".KWWWWWWWWWWWWWWKG..............",
    ".KWNNNNNNNNNKKKKKKKKKKKKKK......",
    ".KWNWWWWWWWWKRRRRRRRRRRRRK......",
    ".KWNNNNNNNNNKRRRRRRRRRRRRK......",
    ".KWWWWWWWWWWKRRRRRRRRRRRRK......",
    ".KWBBBBBBBBWKKKKKKKKKKRRRK......",
    ".KWWWWWWWWWWWWWWKGKRRRRRRRRRK...",
    ".KWWWWWWWWWWWWWWKG.KRRRRRRRK....",
    ".KWBBBBBBBBBBBWWKG..KRRRRRK.....",
    ".KWWWWWWWWWWWWWWKG...KRRRK......",
    ".KWWWWWWWWWWWWKKKKKKKKKKKKKKKKK.",
    ".KWBBBBBBBBBWWKNNNNNNNNNNNNNNNKG",
    ".KWWWWWWWWWWWWKNNNNNNNNNNNWWWNKG",
    ".KWWWWWWWWWWWWKNNNNNNNNNNNNNNNKG",
    ".KWBBBBBBBBBBBKSSSSSSSSSSSSSSSKG",
    ".KWWWWWWWWWWWWKSGGGGGGGGGGGGGSKG",
    ".KWWWWWWWWWWWWKSGWWWWWWWWWWWWSKG",
    ".KWBBBBBBBWWWWKSGWWWWWWWWWKWWSKG",
    ".KWWWWWWWWWWWWKSGWBBBBBBBBKWWSKG",
    ".KWWWWWWWWWWWWKSGWWWWWWWWWKWWSKG",
    ".KWWWWWWWWWWWWKSGWWWWWWWWWWWWSKG",
    ".KKKKKKKKKKKKKKSGWWWWWWWWWWWWSKG",
    "..GGGGGGGGGGGGKSGWWWWWWWWWWWWSKG",
    "..............KSSSSSSSSSSSSSSSKG",
    "..............KKKKKKKKKKKKKKKKKG",
    "...............GGGGGGGGGGGGGGGGG",
)


def png_chunk(kind: bytes, data: bytes) -> bytes:
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def indexed_png(art) -> bytes:
    """An 8-bit palette PNG: the 16 colours, then one transparent entry."""
    letters = list(PALETTE)
    index = {letter: number for number, letter in enumerate(letters)}
    index[TRANSPARENT] = len(letters)
    width, height = len(art[0]), len(art)
    if any(len(row) != width for row in art):
        raise SystemExit("the rows of the art differ in length")
    rows = b"".join(b"\0" + bytes(index[pixel] for pixel in row) for row in art)
    palette = b"".join(bytes(PALETTE[letter]) for letter in letters) + bytes(3)
    alpha = b"\xff" * len(letters) + b"\0"
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
            + png_chunk(b"PLTE", palette) + png_chunk(b"tRNS", alpha)
            + png_chunk(b"IDAT", zlib.compress(rows, 9)) + png_chunk(b"IEND", b""))


def main() -> None:
    if len(ART) != 32:
        raise SystemExit("the art must be 32 rows")
    (ICONS / "relaypad-32.png").write_bytes(indexed_png(ART))
    for size in RENDERED_SIZES:
        subprocess.run(["rsvg-convert", "--width", str(size), "--height", str(size),
                        "--output", str(ICONS / f"relaypad-{size}.png"), str(ICONS / "relaypad.svg")], check=True)


if __name__ == "__main__":
    main()
