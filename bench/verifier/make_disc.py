#!/usr/bin/env python3
"""Writes a synthesised CD image for the verifier benchmark: FOLDER/disc.wav
(16-bit stereo 44.1 kHz, 70 minutes or 741 MB of noise with quiet passages,
so the CRC without null samples has zeros to leave out) and FOLDER/disc.cue
with twelve tracks.
  make_disc.py FOLDER [MINUTES]"""
import os
import struct
import sys

SECTOR = 588 * 4
SECTORS = (int(sys.argv[2]) if len(sys.argv) > 2 else 70) * 60 * 75
TRACKS = 12


def main():
    folder = sys.argv[1]
    data_bytes = SECTORS * SECTOR
    with open(os.path.join(folder, "disc.wav"), "wb") as wav:
        wav.write(b"RIFF" + struct.pack("<I", 36 + data_bytes) + b"WAVE")
        wav.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, 2, 44100, 176400, 4, 16))
        wav.write(b"data" + struct.pack("<I", data_bytes))
        block = 4096 * SECTOR // 4096 * 64  # 64 sectors at a time
        written = 0
        silence = bytes(block)
        while written < data_bytes:
            n = min(block, data_bytes - written)
            # Every 50th block is silent.
            wav.write(silence[:n] if (written // block) % 50 == 7 else os.urandom(n))
            written += n
    lines = ['FILE "disc.wav" WAVE']
    for t in range(TRACKS):
        start = SECTORS * t // TRACKS
        lines += ["  TRACK %02d AUDIO" % (t + 1),
                  "    INDEX 01 %02d:%02d:%02d" % (start // 75 // 60, start // 75 % 60, start % 75)]
    with open(os.path.join(folder, "disc.cue"), "w") as cue:
        cue.write("\r\n".join(lines) + "\r\n")


main()
