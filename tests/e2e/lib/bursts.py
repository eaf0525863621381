#!/usr/bin/env python3
# The stretches of sound in 16-bit mono samples (a raw file, or a WAV file's
# data): one line "START LENGTH" for each run of samples that is not
# silent, runs apart by at least 0.3 s of silence at 22050 Hz.
import struct
import sys

path = sys.argv[1]
data = open(path, "rb").read()
if data[:4] == b"RIFF":
    data = data[44:]
count = len(data) // 2
samples = struct.unpack("<%dh" % count, data[: count * 2])
gap = int(0.3 * 22050)
start = last = None
for i, value in enumerate(samples):
    if value == 0:
        continue
    if start is None or i - last > gap:
        if start is not None:
            print(start, last - start + 1)
        start = i
    last = i
if start is not None:
    print(start, last - start + 1)
