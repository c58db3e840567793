#!/usr/bin/env python3
"""Draws the sniper scope's overlay into assets/ui/scope.png: a clear round lens with a
dark rim, thin cross hairs and a small red ring at the centre, on opaque black that runs
out to both sides. The picture is four times as wide as it is high, so drawn at the
screen's height with its proportions kept it stays round and blacks out the sides of any
screen up to 4:1. Deterministic: the same file every run. Usage: tools/draw_scope.py"""
import math
import os
import struct
import zlib

HEIGHT = 512
WIDTH = 4 * HEIGHT
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "ui", "scope.png")

R = HEIGHT / 2  # the lens fills the picture's height
LENS = 0.914 * R  # clear glass inside this radius
RIM = 0.945 * R  # dark rim out to this radius, black beyond
HAIR = 0.008 * R  # half the cross hairs' width
DOT_IN, DOT_OUT = 0.028 * R, 0.047 * R  # the red centre ring


def cover(edge, d):
    """Share of a pixel at signed distance d (pixels, negative inside) from an edge."""
    return max(0.0, min(1.0, 0.5 - (d - edge)))


def pixel(x, y):
    cx, cy = x + 0.5 - WIDTH / 2, y + 0.5 - HEIGHT / 2
    r = math.hypot(cx, cy)
    glass = cover(LENS, r)
    outside = 1.0 - cover(RIM, r)
    rim = max(0.0, 1.0 - glass - outside)
    # On the glass: the cross hairs, stopping short of the red ring around the centre.
    hair = max(cover(HAIR, abs(cx)), cover(HAIR, abs(cy))) * 0.9 * (1.0 - cover(DOT_OUT + 3, r))
    ring = min(cover(DOT_OUT, r), 1.0 - cover(DOT_IN, r))
    mark, colour = (ring, (200, 20, 20)) if ring >= hair else (hair, (0, 0, 0))
    # Black outside, the dark grey rim, then what lies on the clear glass (premultiplied).
    alpha = outside + rim + glass * mark
    rgb = [(rim * 20 + glass * mark * c) / alpha if alpha > 0 else 0 for c in colour]
    return [int(round(max(0.0, min(255.0, c)))) for c in rgb] + [int(round(255 * min(1.0, alpha)))]


def main():
    rows = []
    for y in range(HEIGHT):
        line = bytearray(b"\x00")
        for x in range(WIDTH):
            # Far from the lens everything is plain black: no need to work it out.
            if abs(x + 0.5 - WIDTH / 2) > R + 1:
                line += b"\x00\x00\x00\xff"
            else:
                line += bytes(pixel(x, y))
        rows.append(bytes(line))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
    png += chunk(b"IEND", b"")
    with open(OUT, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
