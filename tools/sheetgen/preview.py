"""Checks the look of a sheet the way the game draws it: every cell stamped over test grounds."""
import os

from . import png
from .raster import Image, Rng, rgb

MID_GREY = 0x808080


def stars(w, h, seed=5):
    """Black with scattered stars of a few brightnesses, like the play field."""
    img = Image(w, h)
    rng = Rng(seed)
    for _ in range(max(4, w * h // 40)):
        x, y = int(rng.random() * w), int(rng.random() * h)
        v = int(rng.uniform(80, 255))
        img.set(x, y, rgb(v, v, v))
    return img


def stamp(ground, bg, sheet, mask):
    out = Image(bg.w, bg.h)
    for i, b in enumerate(bg.px):
        if ground == "white":
            out.px[i] = (b | mask.px[i]) & sheet.px[i]
        elif ground == "black":
            out.px[i] = (b & mask.px[i]) ^ sheet.px[i]
        else:
            out.px[i] = sheet.px[i]
    return out


def write(folder, name, ground, sheet, mask):
    os.makedirs(folder, exist_ok=True)
    png.write(os.path.join(folder, name + "-sheet.png"), sheet)
    if mask is None:
        return
    png.write(os.path.join(folder, name + "-mask.png"), mask)
    for tag, bg in (("black", Image(sheet.w, sheet.h)), ("grey", Image(sheet.w, sheet.h, MID_GREY)),
                    ("stars", stars(sheet.w, sheet.h))):
        png.write(os.path.join(folder, "%s-over-%s.png" % (name, tag)), stamp(ground, bg, sheet, mask))


def scene(folder, sheets):
    """A made-up moment of play at 1x, stamped as the game does, to judge how the sprites read."""
    bg = stars(480, 480, seed=9)
    placements = [  # sheet, cell width, cell, x, y
        ("EN5", 64, 0, 208, 70), ("EN3", 32, 0, 100, 190), ("EN3", 32, 0, 340, 190),
        ("EN2", 32, 0, 40, 120), ("EN1", 16, 0, 160, 260), ("EN1", 16, 1, 240, 300),
        ("EN7", 16, 2, 300, 240), ("EN7", 16, 3, 420, 150), ("EN4", 16, 1, 60, 330),
        ("TOKU2", 5, 0, 233, 150), ("TOKU2", 5, 0, 113, 240), ("TOKU6", 64, 0, 330, 280),
        ("TOKU1", 16, 0, 228, 350), ("TOKU1", 16, 0, 228, 300), ("TOKU5", 64, 0, 130, 320),
        ("TOKU10", 16, 0, 420, 330), ("EN6", 64, 0, 380, 20),
        ("PL", 32, 0, 220, 420), ("PL", 32, 1, 120, 420), ("PL", 32, 2, 320, 420),
        ("TOKU7", 32, 1, 220, 404), ("TOKU3", 96, 1, 130, 150), ("TOKU4", 96, 2, 20, 200),
        ("TOKU8", 96, 1, 280, 330), ("TOKU9", 96, 2, 330, 60), ("TOKU11", 25, 0, 160, 120),
        ("TOKU12", 50, 0, 300, 400),
    ]
    for name, cw, cell, x0, y0 in placements:
        ground, sheet, mask = sheets[name]
        for y in range(sheet.h):
            for x in range(cw):
                px, py = x0 + x, y0 + y
                if not (0 <= px < 480 and 0 <= py < 480):
                    continue
                i = py * 480 + px
                s, m = sheet.get(cw * cell + x, y), mask.get(cw * cell + x, y)
                bg.px[i] = (bg.px[i] | m) & s if ground == "white" else (bg.px[i] & m) ^ s
    png.write(os.path.join(folder, "scene.png"), bg)
