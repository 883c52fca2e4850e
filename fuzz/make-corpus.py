#!/usr/bin/env python3
"""Writes the seed corpus of the data-file fuzzer: valid and damaged score.dat and option.dat."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
os.makedirs(here, exist_ok=True)


def record(score, name, stage):
    return struct.pack("<hH", score, len(name)) + name + struct.pack("<h", stage)


factory = [(4000, 5), (3500, 4), (3000, 3), (2500, 2), (2000, 1),
           (5000, 5), (4500, 4), (4000, 3), (3500, 2), (3000, 1),
           (6000, 5), (5000, 4), (4000, 3), (3000, 2), (2000, 1)]
factory_bytes = b"".join(record(s, b"NUMBER %d" % (i % 5 + 1), st) for i, (s, st) in enumerate(factory))
factory_bytes += record(0, b"", 0)
full_width = bytes.fromhex("8260 8261 8262 8140 817c 8160 8f49")  # a 7-character entered name
entered = record(30000, full_width, 6) + factory_bytes[14:]

options = struct.pack("<16h", 0, 30, 0, 0, 1, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0)
seeds = {
    "score-factory": factory_bytes,
    "score-entered-name": entered,
    "score-with-tail": factory_bytes + b"\xde\xad\xbe\xef",
    "score-cut-in-name": factory_bytes[:40],
    "score-huge-length": struct.pack("<hH", 1000, 0xFFFF) + b"NN" + factory_bytes,
    "score-negative": record(-1, b"\x81\x20\xff\x80", -32768) * 16,
    "score-empty-names": record(0, b"", 0) * 16,
    "option-default": options,
    "option-out-of-range": struct.pack("<16h", 7, -5, 5, 2, 9, 1, 2, 3, 4, 5, 0, 13, -1, -2, -3, -4),
    "option-short": options[:31],
    "option-long": options + b"\x01",
    "option-one-byte": b"\x02",
    "empty": b"",
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
