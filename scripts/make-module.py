#!/usr/bin/env python3
"""Writes the credits music: a small Extended Module (FastTracker 2 format, version 1.04).

The tune, its instruments and their samples are all made here, from numbers: a looping chord
progression with bass, pad, an arpeggio lead and a drum kit of synthesised noise and sine
sweeps. Run it again after changing the tune; the output is byte-for-byte reproducible.

    scripts/make-module.py src/music/resources/credits.xm
"""

import math
import random
import struct
import sys

ROWS = 64
CHANNELS = 8
TEMPO = 6      # ticks per row
BPM = 125
RATE = 8363    # the sample rate of C-4 at relative note 0


def padded(text, size):
    data = text.encode("ascii")[:size]
    return data + b"\0" * (size - len(data))


# --- samples -----------------------------------------------------------------------------------

def cycle(shape, length):
    """One period of a waveform as 8-bit signed values, for looping."""
    out = []
    for i in range(length):
        phase = i / length
        if shape == "square":
            v = 0.55 if phase < 0.5 else -0.55
        elif shape == "saw":
            v = 0.6 * (2 * phase - 1)
        elif shape == "soft":  # a rounded organ-like tone: fundamental plus two harmonics
            v = 0.5 * math.sin(2 * math.pi * phase) + 0.2 * math.sin(4 * math.pi * phase) + 0.1 * math.sin(6 * math.pi * phase)
        else:
            v = 0.8 * math.sin(2 * math.pi * phase)
        out.append(int(round(v * 127)))
    return out


def tone(shape, periods=4, period=64):
    # Several periods, so the loop is long enough for the mixer. A period of 32 bytes played at
    # C-4 (8363 Hz) sounds C-4; longer periods are tuned up by the instrument's relative note.
    return cycle(shape, period) * periods


def kick():
    out = []
    phase = 0.0
    for i in range(3000):
        t = i / RATE
        freq = 160 * math.exp(-t * 18) + 45
        phase += 2 * math.pi * freq / RATE
        out.append(int(round(120 * math.exp(-t * 9) * math.sin(phase))))
    return out


def noise(length, decay, seed):
    rnd = random.Random(seed)
    out = []
    for i in range(length):
        t = i / RATE
        out.append(int(round(rnd.uniform(-1, 1) * 110 * math.exp(-t * decay))))
    return out


def delta(values):
    """Sample data is stored as differences from the previous byte."""
    out = bytearray()
    last = 0
    for v in values:
        v = max(-128, min(127, v))
        out.append((v - last) & 0xFF)
        last = v
    return bytes(out)


# name, sample, looped, volume, relative note
INSTRUMENTS = [
    ("bass", tone("saw", 8, 32), True, 52, 0),
    ("pad", tone("soft", 8, 64), True, 34, 12),
    ("lead", tone("square", 8, 32), True, 30, 0),
    ("kick", kick(), False, 64, 0),
    ("snare", noise(2600, 14, 7), False, 44, 0),
    ("hat", noise(700, 40, 11), False, 26, 12),
]


def instrument(name, sample, looped, volume, relative):
    data = delta(sample)
    header = bytearray()
    header += struct.pack("<I", 263)
    header += padded(name, 22)
    header += bytes([0])
    header += struct.pack("<H", 1)
    header += struct.pack("<I", 40)
    header += bytes(96)                      # every note plays sample 0
    header += bytes(48) + bytes(48)          # no envelopes
    header += bytes([0, 0, 0, 0, 0, 0, 0, 0, 0, 0])
    header += bytes([0, 0, 0, 0])            # no vibrato
    header += struct.pack("<H", 0)           # fade-out
    header += bytes(263 - len(header))
    sample_header = struct.pack("<IIIBbBBbB", len(data), 0, len(data) if looped else 0, volume, 0,
                                1 if looped else 0, 128, relative, 0) + padded(name, 22)
    return bytes(header) + sample_header + data


# --- the tune ----------------------------------------------------------------------------------

NOTE_NAMES = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9, "A#": 10, "B": 11}


def note(name, octave):
    return 12 * octave + NOTE_NAMES[name] + 1


# A minor progression: Am, F, C, G — each chord is one pattern of 64 rows.
CHORDS = [("A", [0, 3, 7]), ("F", [0, 4, 7]), ("C", [0, 4, 7]), ("G", [0, 4, 7])]
MELODY = [
    [12, None, 15, None, 19, None, 17, 15, 12, None, None, None, 10, None, 12, None],
    [12, None, 9, None, 7, None, 9, 12, 16, None, None, 14, 12, None, None, None],
    [7, None, 11, None, 12, None, 14, 16, 19, None, 16, None, 14, None, 12, None],
    [11, None, 14, None, 7, None, 11, 14, 19, None, None, 17, 14, None, 11, None],
]


def pattern(index, with_lead):
    root_name, chord = CHORDS[index]
    root = note(root_name, 2)
    rows = [[None] * CHANNELS for _ in range(ROWS)]
    for row in range(ROWS):
        beat = row % 16
        if beat in (0, 6, 10):
            rows[row][0] = (root, 1, 0x40)
        elif beat in (4, 12):
            rows[row][0] = (root + 12, 1, 0x30)
        if row % 32 == 0:
            for i, step in enumerate(chord):
                rows[row][1 + i] = (root + 24 + step, 2, 0x40)
        if row % 16 in (0, 8):
            rows[row][4] = (note("C", 4), 4, 0x40)
        if row % 16 in (4, 12):
            rows[row][5] = (note("C", 4), 5, 0x40)
        if row % 2 == 0:
            rows[row][6] = (note("C", 5), 6, 0x28 if row % 4 else 0x38)
        if with_lead and row % 4 == 0:
            step = MELODY[index][row // 4]
            if step is not None:
                rows[row][7] = (root + 24 + step, 3, 0x40)
        elif not with_lead and row % 2 == 0:
            arp = chord[(row // 2) % 3] + 12 * ((row // 6) % 2)
            rows[row][7] = (root + 24 + arp, 3, 0x20)
    data = bytearray()
    for row in rows:
        for cell in row:
            if cell is None:
                data.append(0x80)            # packed: empty
            else:
                n, ins, vol = cell
                data += bytes([0x80 | 0x07, n, ins, 0x10 + vol])
    return struct.pack("<IBHH", 9, 0, ROWS, len(data)) + bytes(data)


def module():
    patterns = [pattern(i % 4, i >= 4) for i in range(8)]
    order = list(range(8))
    header = bytearray()
    header += b"Extended Module: "
    header += padded("Velquist credits", 20)
    header += b"\x1a"
    header += padded("velquist make-module", 20)
    header += struct.pack("<H", 0x0104)
    header += struct.pack("<IHHHHHHHH", 276, len(order), 0, CHANNELS, len(patterns), len(INSTRUMENTS), 1, TEMPO, BPM)
    header += bytes(order) + bytes(256 - len(order))
    out = bytes(header) + b"".join(patterns) + b"".join(instrument(*i) for i in INSTRUMENTS)
    return out


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "wb") as f:
        f.write(module())


if __name__ == "__main__":
    main()
