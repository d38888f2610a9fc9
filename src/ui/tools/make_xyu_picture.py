#!/usr/bin/env python3
"""Draws the joke window's picture (155 x 301) and writes it as xyu.jpg beside this script.

The picture is our own: a night sky over a hill with a locked padlock, drawn pixel by pixel here
and turned into a JPEG by ImageMagick's convert.
"""
import math
import os
import subprocess

W, H = 155, 301


def pixel(x, y):
    # Sky: dark blue at the top to violet at the horizon.
    t = y / H
    r, g, b = int(20 + 90 * t), int(24 + 30 * t), int(70 + 90 * t)
    # A few stars from a fixed pattern.
    if y < 180 and (x * 7919 + y * 104729) % 397 == 0:
        r, g, b = 250, 250, 210
    # The moon.
    if (x - 118) ** 2 + (y - 40) ** 2 < 16 ** 2 and (x - 111) ** 2 + (y - 35) ** 2 >= 14 ** 2:
        r, g, b = 245, 235, 170
    # The hill.
    hill = 230 + 18 * math.sin(x / 22.0)
    if y > hill:
        r, g, b = 30, 90 + int((y - hill) * 0.4), 40
    # The padlock: shackle, then body with a keyhole.
    cx, cy = 77, 150
    d = math.hypot(x - cx, y - (cy - 20))
    if 20 <= d <= 27 and y <= cy - 20:
        r, g, b = 190, 190, 200
    if cx - 23 <= x <= cx + 23 and cy - 20 <= y <= cy + 30:
        r, g, b = 210, 160, 40
        if (x - cx) ** 2 + (y - (cy + 2)) ** 2 < 6 ** 2 or (abs(x - cx) <= 2 and cy + 2 <= y <= cy + 18):
            r, g, b = 40, 30, 20
    return bytes((r, g, b))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ppm = b"P6 %d %d 255\n" % (W, H) + b"".join(pixel(x, y) for y in range(H) for x in range(W))
    subprocess.run(["convert", "ppm:-", "-quality", "90", os.path.join(here, "xyu.jpg")], input=ppm, check=True)


if __name__ == "__main__":
    main()
