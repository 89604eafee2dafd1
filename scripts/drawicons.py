#!/usr/bin/env python3
"""Draws the last-resort icons where the theme and the flag set have none:
the speed factors' numerals (resources/icons.txt marks them "drawn") and the
flags famfamfam-flag-png lacks. Each is a tile whose colour comes from its
name and whose glyph is the name's leading letters or digits.

A name is a resource path ("icons/digit_type1_5_32.png"); a trailing
_16/_24/_32/_48/_64 before the suffix sets the size (else 32).
"""
import os
import re
import struct
import zlib
import hashlib

# 5x7 glyphs, one string of 7 rows of 5 bits each.
FONT = {
    'A': "01110 10001 10001 11111 10001 10001 10001", 'B': "11110 10001 10001 11110 10001 10001 11110",
    'C': "01110 10001 10000 10000 10000 10001 01110", 'D': "11110 10001 10001 10001 10001 10001 11110",
    'E': "11111 10000 10000 11110 10000 10000 11111", 'F': "11111 10000 10000 11110 10000 10000 10000",
    'G': "01110 10001 10000 10111 10001 10001 01111", 'H': "10001 10001 10001 11111 10001 10001 10001",
    'I': "01110 00100 00100 00100 00100 00100 01110", 'J': "00111 00010 00010 00010 00010 10010 01100",
    'K': "10001 10010 10100 11000 10100 10010 10001", 'L': "10000 10000 10000 10000 10000 10000 11111",
    'M': "10001 11011 10101 10101 10001 10001 10001", 'N': "10001 10001 11001 10101 10011 10001 10001",
    'O': "01110 10001 10001 10001 10001 10001 01110", 'P': "11110 10001 10001 11110 10000 10000 10000",
    'Q': "01110 10001 10001 10001 10101 10010 01101", 'R': "11110 10001 10001 11110 10100 10010 10001",
    'S': "01111 10000 10000 01110 00001 00001 11110", 'T': "11111 00100 00100 00100 00100 00100 00100",
    'U': "10001 10001 10001 10001 10001 10001 01110", 'V': "10001 10001 10001 10001 10001 01010 00100",
    'W': "10001 10001 10001 10101 10101 10101 01010", 'X': "10001 10001 01010 00100 01010 10001 10001",
    'Y': "10001 10001 01010 00100 00100 00100 00100", 'Z': "11111 00001 00010 00100 01000 10000 11111",
    '0': "01110 10001 10011 10101 11001 10001 01110", '1': "00100 01100 00100 00100 00100 00100 01110",
    '2': "01110 10001 00001 00010 00100 01000 11111", '3': "11111 00010 00100 00010 00001 10001 01110",
    '4': "00010 00110 01010 10010 11111 00010 00010", '5': "11111 10000 11110 00001 00001 10001 01110",
    '6': "00110 01000 10000 11110 10001 10001 01110", '7': "11111 00001 00010 00100 01000 01000 01000",
    '8': "01110 10001 10001 01110 10001 10001 01110", '9': "01110 10001 10001 01111 00001 00010 01100",
}
NOISE = {"action", "symbol", "icon", "icons", "images", "image", "png", "svg", "btn", "filetype"}


def glyph_text(name):
    stem = os.path.splitext(os.path.basename(name))[0]
    numeral = re.match(r"digit_[a-z0-9]+?_(\d+)_\d+$", stem)
    if numeral:
        return numeral.group(1)
    words = [w for w in re.split(r"[_\-\s.]+", stem) if w and not w.isdigit() and w.lower() not in NOISE]
    if not words:
        words = [stem or "x"]
    text = "".join(w[0] for w in words[:2]).upper()
    return "".join(c for c in text if c in FONT) or "X"


def icon_size(name):
    m = re.search(r"_(16|22|24|32|48|64|128)\.[a-z]+$", name)
    return int(m.group(1)) if m else 32


def colour(name):
    h = hashlib.sha1(name.encode()).digest()
    return (40 + h[0] % 160, 40 + h[1] % 160, 40 + h[2] % 160)


def draw(name):
    size = icon_size(name)
    r, g, b = colour(name)
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    radius = max(2, size // 6)
    for y in range(size):
        for x in range(size):
            dx = max(radius - x, x - (size - 1 - radius), 0)
            dy = max(radius - y, y - (size - 1 - radius), 0)
            if dx * dx + dy * dy <= radius * radius:
                px[y][x] = (r, g, b, 255)
    text = glyph_text(name)
    scale = max(1, (size - 4) // (6 * len(text)))
    width = (6 * len(text) - 1) * scale
    x0, y0 = (size - width) // 2, (size - 7 * scale) // 2
    for i, ch in enumerate(text):
        rows = FONT[ch].split()
        for row, bits in enumerate(rows):
            for col, bit in enumerate(bits):
                if bit == "1":
                    for sy in range(scale):
                        for sx in range(scale):
                            x = x0 + (i * 6 + col) * scale + sx
                            y = y0 + row * scale + sy
                            if 0 <= x < size and 0 <= y < size:
                                px[y][x] = (255, 255, 255, 255)
    return size, px


def png(size, px):
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def svg(name):
    size = icon_size(name)
    r, g, b = colour(name)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
            '<rect width="%d" height="%d" rx="%d" fill="#%02x%02x%02x"/>'
            '<text x="50%%" y="66%%" text-anchor="middle" font-family="sans-serif" font-size="%d" fill="#fff">%s</text>'
            '</svg>\n' % (size, size, size, size, size, size, size // 6, r, g, b, size // 2, glyph_text(name)))


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
