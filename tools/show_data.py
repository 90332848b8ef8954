#!/usr/bin/env python3
"""Makes the bundled cartridge's scene data: tiles, palettes and the DAC sample, as GNU as source.

    tools/show_data.py cartridge/src/show_data.inc

Everything is computed here (no outside artwork); the output is committed beside the sources.
"""
import math
import sys


def tile(rows):
    """8 strings of 8 hex digits (colour indices) -> 16 words."""
    words = []
    for r in rows:
        assert len(r) == 8, r
        words.append(int(r[:4], 16))
        words.append(int(r[4:], 16))
    return words


def cells(pixels, w, h):
    """w*8 x h*8 colour grid -> tiles in sprite order (column by column)."""
    out = []
    for cx in range(w):
        for cy in range(h):
            out.append(tile(["".join("%X" % pixels[cy * 8 + y][cx * 8 + x] for x in range(8)) for y in range(8)]))
    return out


def grid(w, h, fn):
    return [[fn(x, y) for x in range(w)] for y in range(h)]


def hill_top():
    return tile(["00000000", "00000000", "00000000", "00033000", "00322300", "03222230", "32222223", "22222222"])


def hill_body():
    return tile(["22222222", "22322222", "22222232", "22222222", "23222222", "22222322", "22222222", "22223222"])


def brick():
    return tile(["44444445", "44444445", "44444445", "55555555", "44454444", "44454444", "44454444", "55555555"])


def coin():
    return tile(["00055000", "00566500", "05655650", "05655650", "05655650", "05655650", "00566500", "00055000"])


def player():
    # Body with an eye and a nose on the right: a flip shows at once.
    def px(x, y):
        if 2 <= x <= 12 and 1 <= y <= 14:
            if 9 <= x <= 10 and 4 <= y <= 5:
                return 6
            if x >= 13 - 1 and 7 <= y <= 8:
                return 2
            return 1 if y < 11 else 2
        if 13 <= x <= 15 and 7 <= y <= 8:
            return 2
        return 0
    return cells(grid(16, 16, px), 2, 2)


def critter():
    # Diamond with a mark in its top-right quarter.
    def px(x, y):
        d = abs(x - 7.5) + abs(y - 7.5)
        if d > 7.5:
            return 0
        if x > 9 and y < 6:
            return 7
        return 3 if d < 4 else 4
    return cells(grid(16, 16, px), 2, 2)


def shadow_disk():
    # Colour 14 of palette 3: the highlight operator when shadow/highlight is on: a lit disk in the dark band.
    return cells(grid(32, 32, lambda x, y: 14 if (x - 15.5) ** 2 + (y - 15.5) ** 2 < 15 ** 2 else 0), 4, 4)


FONT = {  # 3x5 digits and letters, '#' lit
    "0": ["###", "#.#", "#.#", "#.#", "###"], "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["###", "..#", "###", "#..", "###"], "3": ["###", "..#", ".##", "..#", "###"],
    "4": ["#.#", "#.#", "###", "..#", "..#"], "5": ["###", "#..", "###", "..#", "###"],
    "6": ["###", "#..", "###", "#.#", "###"], "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"], "9": ["###", "#.#", "###", "..#", "###"],
    "A": [".#.", "#.#", "###", "#.#", "#.#"], "B": ["##.", "#.#", "##.", "#.#", "##."],
    "C": ["###", "#..", "#..", "#..", "###"], "D": ["##.", "#.#", "#.#", "#.#", "##."],
    "E": ["###", "#..", "##.", "#..", "###"], "F": ["###", "#..", "##.", "#..", "#.."],
}


def glyph(ch):
    # 3x5 scaled to 6x5 wide strokes in a 8x8 cell on the status-bar colour 9.
    g = FONT[ch]
    rows = []
    for y in range(8):
        r = ""
        for x in range(8):
            gx, gy = (x - 1) // 2, y - 1
            lit = 0 <= gx < 3 and 0 <= gy < 5 and x >= 1 and g[gy][gx] == "#"
            r += "1" if lit else "9"
        rows.append(r)
    return tile(rows)


def bar():
    return tile(["99999999"] * 7 + ["88888888"])


def bgr(r, g, b):
    return (b & 14) << 8 | (g & 14) << 4 | (r & 14)


PALETTES = [
    # 0: system colours and the status bar (colour 1 white, 8/9 greys)
    [0x0000, 0x0EEE, 0x0E00, 0x00E0, 0x000E, 0x0EE0, 0x0E0E, 0x00EE,
     0x0888, 0x0444, 0x0800, 0x0080, 0x0008, 0x0880, 0x0808, 0x0088],
    # 1: planes, no red
    [0x0000, bgr(0, 2, 0), bgr(0, 6, 2), bgr(0, 10, 4), bgr(0, 4, 10), bgr(0, 2, 6),
     0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
    # 2: sprites (player red and yellow; critters and coins without red)
    [0x0000, bgr(14, 12, 0), bgr(12, 2, 0), bgr(0, 12, 14), bgr(0, 6, 12), bgr(0, 10, 8), bgr(0, 14, 14),
     bgr(0, 0, 6), 0, 0, 0, 0, 0, 0, 0, 0],
    # 3: sky bands for the raster effect (no red), then the operator slots
    [bgr(0, k, 14 - k // 2) for k in range(14)] + [0x0EEE, 0x0000],
]

GLINT = [bgr(0, 10, 8), bgr(0, 12, 10), bgr(0, 14, 12), bgr(2, 14, 14), bgr(0, 14, 12), bgr(0, 12, 10),
         bgr(0, 10, 8), bgr(0, 8, 6)]

TILE_FIRST = 16


def dac_sample(n=2048):
    # A decaying tom: a falling pitch with an exponential envelope, unsigned 8-bit around $80.
    out = []
    phase = 0.0
    for i in range(n):
        f = 0.045 - 0.02 * i / n
        phase += 2 * math.pi * f
        v = 0x80 + int(110 * math.exp(-3.0 * i / n) * math.sin(phase))
        out.append(max(0, min(255, v)))
    return out


def words_lines(words, per=8):
    return ["    .word   " + ", ".join("0x%04X" % w for w in words[i:i + per]) for i in range(0, len(words), per)]


def main(argv):
    if len(argv) != 2:
        print("usage: show_data.py <out.inc>", file=sys.stderr)
        return 2
    tiles = [("T_HILL_TOP", [hill_top()]), ("T_HILL", [hill_body()]), ("T_BRICK", [brick()]),
             ("T_COIN", [coin()]), ("T_PLAYER", player()), ("T_CRITTER", critter()),
             ("T_DISK", shadow_disk()), ("T_BAR", [bar()]), ("T_FONT", [glyph(c) for c in "0123456789ABCDEF"])]
    lines = ["| Scene data made by tools/show_data.py: tiles, palettes, palette glint and the DAC sample.", ""]
    n = TILE_FIRST
    for name, ts in tiles:
        lines.append("    .equ %s, %d" % (name, n))
        n += len(ts)
    lines.append("    .equ SHOW_TILE_FIRST, %d" % TILE_FIRST)
    lines.append("    .equ SHOW_TILE_LONGS, %d" % ((n - TILE_FIRST) * 8))
    lines += ["", "    .balign 2", "ShowTiles:"]
    for name, ts in tiles:
        lines.append("| %s" % name)
        for t in ts:
            lines += words_lines(t)
    lines += ["ShowPalettes:"]
    for p in PALETTES:
        lines += words_lines(p)
    lines += ["GlintTable:"] + words_lines(GLINT)
    lines.append("")
    with open(argv[1], "w") as f:
        f.write("\n".join(lines))
    samp = dac_sample()
    with open(argv[1].replace(".inc", "_dac.inc"), "w") as f:
        f.write("| DAC sample made by tools/show_data.py: 2,048 unsigned bytes.\n")
        for i in range(0, len(samp), 16):
            f.write("    .byte   " + ", ".join("0x%02X" % b for b in samp[i:i + 16]) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
