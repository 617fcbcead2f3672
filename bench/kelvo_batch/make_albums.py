#!/usr/bin/env python3
"""Writes albums of synthetic CD audio for the kelvo-batch benchmark: for each
name, a folder with <name>.wav (16-bit stereo, 44.1 kHz) and <name>.cue naming
<name>.<ext>; run.sh encodes the WAV files into their images. With
--jobs-library the albums are twelve WavPack and Monkey's Audio ones; with
--format EXT, three albums of that one format."""
import os
import random
import struct
import sys

root, minutes = sys.argv[1], float(sys.argv[2])
albums = [("flac1", "flac"), ("flac2", "flac"), ("wv1", "wv"), ("wv2", "wv"), ("ape1", "ape"), ("wav1", "wav")]
if sys.argv[3:] == ["--jobs-library"]:
    albums = [("%s%d" % (ext, n), ext) for n in range(1, 7) for ext in ("wv", "ape")]
elif sys.argv[3:4] == ["--format"]:
    albums = [("%s%d" % (sys.argv[4], n), sys.argv[4]) for n in range(1, 4)]
for index, (name, ext) in enumerate(albums):
    folder = os.path.join(root, name)
    os.makedirs(folder)
    frames = int(44100 * 60 * minutes) + index * 588  # each disc its own length
    rng = random.Random(index)
    block = bytes(rng.getrandbits(8) & 0x3F if i % 2 else rng.getrandbits(8) for i in range(4 * 44100))
    data = (block * (frames // 44100 + 1))[: frames * 4]
    with open(os.path.join(folder, name + ".wav"), "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt ")
        f.write(struct.pack("<IHHIIHH", 16, 1, 2, 44100, 176400, 4, 16) + b"data" + struct.pack("<I", len(data)))
        f.write(data)
    sectors = frames // 588
    with open(os.path.join(folder, name + ".cue"), "w", newline="") as f:
        f.write('FILE "%s.%s" WAVE\r\n' % (name, ext))
        for track, start in enumerate(range(0, sectors - 75, max(sectors // 4, 75))):
            f.write("  TRACK %02d AUDIO\r\n    INDEX 01 %02d:%02d:%02d\r\n"
                    % (track + 1, start // 4500, start // 75 % 60, start % 75))
    print(name, ext)
