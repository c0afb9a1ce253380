#!/usr/bin/env python3
"""Draws the control's pictures, a hand-held GPS receiver, and writes them as Windows bitmaps.

    Toolbox.bmp          16 x 15, 4 bits per pixel, the 16 standard colours (bitmap 1)
    TTavGPSReceiver.bmp  24 x 24, 8 bits per pixel, 256-colour palette (bitmap TTAVGPSRECEIVER)

The background is button-face silver and the bottom-left pixel is background, so hosts that take
that pixel as the transparent colour see only the receiver. Run from anywhere; no arguments.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "src", "activex", "resources")

# The 16 standard colours, in their usual order.
VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

# Antenna stub, body, screen with a position cross, three keys and the enter key.
TOOLBOX = [
    "..........kk....",
    "..........kk....",
    "..........kk....",
    "....kkkkkkkk....",
    "...kddddddddk...",
    "...kdwwwwwwdk...",
    "...kdwwwnwwdk...",
    "...kdwnnrnwdk...",
    "...kdwwwnwwdk...",
    "...kdwwwwwwdk...",
    "...kddddddddk...",
    "...kdyyddyydk...",
    "...kddddddddk...",
    "...kddrrrrddk...",
    "....kkkkkkkk....",
]
TOOLBOX_COLOURS = {
    ".": (192, 192, 192), "k": (0, 0, 0), "d": (128, 128, 128), "w": (255, 255, 255),
    "n": (0, 0, 128), "r": (255, 0, 0), "y": (255, 255, 0),
}

COMPONENT = [
    "...............kkk......",
    "...............kgk......",
    "...............kgk......",
    "...............kgk......",
    "...............kgk......",
    "......kkkkkkkkkkkk......",
    ".....khddddddddddsk.....",
    ".....khkkkkkkkkkksk.....",
    ".....khkllllllllksk.....",
    ".....khkllllnlllksk.....",
    ".....khkllllnlllksk.....",
    ".....khklnnnrnnlksk.....",
    ".....khkllllnlllksk.....",
    ".....khkllllnlllksk.....",
    ".....khkllllllllksk.....",
    ".....khkkkkkkkkkksk.....",
    ".....khddddddddddsk.....",
    ".....khyyddyyddyysk.....",
    ".....khooddooddoosk.....",
    ".....khddddddddddsk.....",
    ".....khdddrrrrdddsk.....",
    ".....khdddrrrrdddsk.....",
    ".....khddddddddddsk.....",
    "......kkkkkkkkkkkk......",
]
COMPONENT_COLOURS = {
    ".": (192, 192, 192), "k": (16, 16, 20), "g": (96, 96, 104), "d": (64, 68, 76),
    "h": (112, 118, 128), "s": (40, 42, 48), "l": (168, 200, 136), "n": (40, 64, 40),
    "r": (216, 32, 32), "y": (232, 192, 48), "o": (150, 120, 24),
}


def check(grid, width, height):
    assert len(grid) == height, len(grid)
    for row in grid:
        assert len(row) == width, row


def bmp(width, height, bits, palette, indices):
    """A bottom-up BITMAPINFOHEADER bitmap; indices is a list of rows, top row first."""
    row_bytes = ((width * bits + 31) // 32) * 4
    pixels = bytearray()
    for row in reversed(indices):
        packed = bytearray()
        if bits == 8:
            packed.extend(row)
        else:
            for x in range(0, width, 2):
                hi = row[x]
                lo = row[x + 1] if x + 1 < width else 0
                packed.append((hi << 4) | lo)
        packed.extend(b"\0" * (row_bytes - len(packed)))
        pixels.extend(packed)
    colours = bytearray()
    for r, g, b in palette:
        colours.extend(bytes((b, g, r, 0)))
    offset = 14 + 40 + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels),
                       3780, 3780, len(palette), 0)
    return header + info + bytes(colours) + bytes(pixels)


def toolbox():
    check(TOOLBOX, 16, 15)
    index = {key: VGA16.index(rgb) for key, rgb in TOOLBOX_COLOURS.items()}
    rows = [[index[c] for c in row] for row in TOOLBOX]
    return bmp(16, 15, 4, VGA16, rows)


def component():
    check(COMPONENT, 24, 24)
    palette = list(dict.fromkeys(COMPONENT_COLOURS.values()))
    # The rest of the 256 entries: the 6 x 6 x 6 colour cube, then a grey ramp.
    for r in range(6):
        for g in range(6):
            for b in range(6):
                palette.append((r * 51, g * 51, b * 51))
    level = 8
    while len(palette) < 256:
        palette.append((level, level, level))
        level += 8
    index = {key: palette.index(rgb) for key, rgb in COMPONENT_COLOURS.items()}
    rows = [[index[c] for c in row] for row in COMPONENT]
    return bmp(24, 24, 8, palette[:256], rows)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in (("Toolbox.bmp", toolbox()), ("TTavGPSReceiver.bmp", component())):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
