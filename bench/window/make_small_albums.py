#!/usr/bin/env python3
"""Writes COUNT small albums for the window benchmark: folder NNNNN with a
WAV image of SECONDS of synthetic CD audio (each album its own length, so
each is its own disc) and a sheet of two tracks."""
import os
import random
import struct
import sys

root, count, seconds = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
rng = random.Random(1)
block = bytes(rng.getrandbits(8) for _ in range(4 * 44100))
for index in range(count):
    name = "%05d" % index
    folder = os.path.join(root, name)
    os.makedirs(folder)
    frames = int(44100 * seconds) + index % 200 * 588
    frames -= frames % 588
    data = (block * (frames // 44100 + 1))[: frames * 4]
    with open(os.path.join(folder, name + ".wav"), "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt ")
        f.write(struct.pack("<IHHIIHH", 16, 1, 2, 44100, 176400, 4, 16) + b"data" + struct.pack("<I", len(data)))
        f.write(data)
    half = frames // 588 // 2
    with open(os.path.join(folder, name + ".cue"), "w", newline="") as f:
        f.write('FILE "%s.wav" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n' % name)
        f.write("  TRACK 02 AUDIO\r\n    INDEX 01 %02d:%02d:%02d\r\n" % (half // 4500, half // 75 % 60, half % 75))
