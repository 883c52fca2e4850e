"""Minimal PNG writer and reader for 24-bit RGB pictures (no other library needed)."""
import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode(width, height, pixels):
    """pixels: row-major list of 0xRRGGBB ints. Returns the PNG bytes (8-bit RGB, no filter)."""
    assert len(pixels) == width * height
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for p in pixels[y * width:(y + 1) * width]:
            raw += bytes(((p >> 16) & 255, (p >> 8) & 255, p & 255))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header)
            + _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b""))


def write(path, image):
    data = encode(image.w, image.h, image.px)
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    """Reads back what encode() writes (8-bit RGB, filter 0); returns (w, h, pixels)."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ctype == 2
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    px = []
    stride = 1 + 3 * w
    for y in range(h):
        row = raw[y * stride:(y + 1) * stride]
        assert row[0] == 0
        for x in range(w):
            r, g, b = row[1 + 3 * x:4 + 3 * x]
            px.append((r << 16) | (g << 8) | b)
    return w, h, px
