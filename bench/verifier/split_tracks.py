#!/usr/bin/env python3
"""Splits the benchmark disc (FOLDER/disc.wav with FOLDER/disc.cue, one FILE,
INDEX 01 lines only) into one WAV file per track, FOLDER/tracks/NN.wav, for
tools that check one track file at a time; prints their paths in order.
  split_tracks.py FOLDER"""
import os
import re
import struct
import sys

SECTOR = 588 * 4


def main():
    folder = sys.argv[1]
    with open(os.path.join(folder, "disc.cue")) as cue:
        starts = [(int(m), int(s), int(f)) for m, s, f in re.findall(r"INDEX 01 (\d+):(\d+):(\d+)", cue.read())]
    starts = [((m * 60 + s) * 75 + f) * SECTOR for m, s, f in starts]
    out = os.path.join(folder, "tracks")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(folder, "disc.wav"), "rb") as wav:
        header = wav.read(44)
        size = struct.unpack("<I", header[40:44])[0]
        ends = starts[1:] + [size]
        for n, (start, end) in enumerate(zip(starts, ends), 1):
            path = os.path.join(out, "%02d.wav" % n)
            with open(path, "xb") as track:
                track.write(b"RIFF" + struct.pack("<I", 36 + end - start) + header[8:40] + struct.pack("<I", end - start))
                wav.seek(44 + start)
                left = end - start
                while left > 0:
                    block = wav.read(min(left, 1 << 22))
                    track.write(block)
                    left -= len(block)
            print(path)


main()
