#!/usr/bin/python3
"""The AccurateRip v1 and v2 checksums of track files with whipper's module
(Debian's whipper package, built for the system's python3), as
"NN<TAB>v1<TAB>v2" lines in lowercase hex; the files are the disc's tracks
in order.
  whipper_sums.py TRACK.wav ..."""
import sys

import accuraterip

paths = sys.argv[1:]
for n, path in enumerate(paths, 1):
    v1, v2 = accuraterip.compute(path, n, len(paths))
    print("%02d\t%08x\t%08x" % (n, v1, v2))
