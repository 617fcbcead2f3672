#!/usr/bin/env python3
"""Writes CTDB's answer for the benchmark disc FOLDER/disc.cue (one FILE,
track 1 at its start) into the cache folder CACHE, as CTDB would hold it
for a rip of that disc: the disc's CRC and each track's, worked out here
with zlib over the windows CTDB keeps, at confidence 9.
  ctdb_record.py FOLDER CACHE"""
import base64
import hashlib
import os
import re
import struct
import sys
import zlib

HEADER = 44  # make_disc.py writes a plain 44-byte header
SECTOR = 588  # samples
ROW = 10 * SECTOR  # CTDB's parity row
CHUNK = 1 << 24


def tocid(starts, end):
    text = "".join("%08X" % (s - starts[0]) for s in starts[1:]) + "%08X" % (end - starts[0])
    text += "00000000" * (100 - len(starts))
    digest = base64.b64encode(hashlib.sha1(text.encode()).digest()).decode()
    return digest.replace("+", ".").replace("/", "_").replace("=", "-")


def crc_of(wav, begin, end):
    """zlib's CRC32 of the samples [begin, end) of the open WAV file."""
    wav.seek(HEADER + 4 * begin)
    crc, left = 0, 4 * (end - begin)
    while left > 0:
        chunk = wav.read(min(CHUNK, left))
        crc = zlib.crc32(chunk, crc)
        left -= len(chunk)
    return crc


def main():
    folder, cache = sys.argv[1], sys.argv[2]
    sheet = open(os.path.join(folder, "disc.cue")).read()
    starts = [(int(m) * 60 + int(s)) * 75 + int(f) for m, s, f in re.findall(r"INDEX 01 (\d+):(\d\d):(\d\d)", sheet)]
    with open(os.path.join(folder, "disc.wav"), "rb") as wav:
        data_bytes = struct.unpack("<I", wav.read(HEADER)[40:44])[0]
        end = data_bytes // 4 // SECTOR
        n = (end - starts[0]) * SECTOR
        first, last = starts[0] * SECTOR + ROW, starts[0] * SECTOR + n - (ROW + n % ROW)
        edges = [first] + [s * SECTOR for s in starts[1:]] + [last]
        tracks = [crc_of(wav, edges[k], edges[k + 1]) for k in range(len(starts))]
        disc = crc_of(wav, first, last)
    toc = ":".join(str(s) for s in starts) + ":%d" % end
    os.makedirs(cache, exist_ok=True)
    with open(os.path.join(cache, tocid(starts, end) + ".xml"), "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<ctdb xmlns="http://db.cuetools.net/ns/mmd-1.0#">\n'
                  ' <entry confidence="9" crc32="%08x" id="1" npar="8" stride="5880" toc="%s" trackcrcs="%s" />\n'
                  '</ctdb>\n' % (disc, toc, " ".join("%08x" % c for c in tracks)))


main()
