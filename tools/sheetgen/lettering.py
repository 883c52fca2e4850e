"""Our own letters: a bold bitmap face for the score labels and a stroke face for the logo."""
import math

from .raster import Glow, Image, clamp, hexrgb, lerp_colour

LABEL_GLYPHS = {
    "1": ["..##..", ".###..", "####..", "..##..", "..##..", "..##..", "..##..", "..##..", "######",
          "######"],
    "U": ["##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##",
          "#######", ".#####."],
    "P": ["######.", "#######", "##...##", "##...##", "#######", "######.", "##.....", "##.....",
          "##.....", "##....."],
    "!": ["##", "##", "##", "##", "##", "##", "##", "..", "##", "##"],
    "2": [".#####.", "#######", "##...##", ".....##", "...###.", "..###..", ".##....", "##.....",
          "#######", "#######"],
    "x": ["......", "......", "......", "##..##", ".####.", "..##..", ".####.", "##..##", "......",
          "......"],
    " ": ["...", "...", "...", "...", "...", "...", "...", "...", "...", "..."],
}


# Taller letters for the doubled-points label, which has only two: they fill its 15 pixels of height.
TALL_GLYPHS = {
    "x": [".......", ".......", ".......", ".......", ".......", ".......", "##...##", "###.###", ".#####.",
          "..###..", ".#####.", "###.###", "##...##"],
    "2": [".#######.", "#########", "###...###", "###...###", "......###", ".....###.", "....###..",
          "...###...", "..###....", ".###.....", "###......", "#########", "#########"],
}


def label(text, w, h, top, bottom, edge, slant=True, glyph_set=LABEL_GLYPHS, gap=2):
    """An opaque label on black: letters shaded from top to bottom colour, a dark edge round them."""
    glyphs = [glyph_set[c] for c in text]
    rows = len(glyphs[0])
    lean_most = (rows - 1) // 4 if slant else 0
    width = sum(len(g[0]) for g in glyphs) + gap * (len(glyphs) - 1) + lean_most
    ox = (w - width) // 2 + 1
    oy = (h - rows) // 2
    ink = set()
    x0 = ox
    for g in glyphs:
        for y, row in enumerate(g):
            lean = (rows - 1 - y) // 4 if slant else 0  # a slight forward lean
            for x, ch in enumerate(row):
                if ch == "#":
                    ink.add((x0 + x + lean, oy + y))
        x0 += len(g[0]) + gap
    glow = Glow(w, h)
    for (x, y) in ink:
        t = (y - oy) / float(rows - 1)
        glow.put(x, y, lerp_colour(top, bottom, t), 1.0)
    # the dark edge below and to the right keeps the letters readable over stars and fire
    for (x, y) in ink:
        for dx, dy in ((1, 0), (0, 1), (1, 1)):
            p = (x + dx, y + dy)
            if p not in ink and 0 <= p[0] < w and 0 <= p[1] < h:
                glow.put(p[0], p[1], edge, 1.0)
    return glow


def double_points_label():
    return label("x2", 25, 15, hexrgb("fffac0"), hexrgb("f0b000"), hexrgb("3a2000"), glyph_set=TALL_GLYPHS,
                 gap=1)


def extra_ship_label():
    return label("1UP !!", 50, 15, hexrgb("d8ffd0"), hexrgb("20c030"), hexrgb("003010"))


# --- the logo -----------------------------------------------------------------------------------
# Strokes on a grid 4 units wide and 6 high, y downwards.
STROKES = {
    "N": [[(0, 6), (0, 0), (4, 6), (4, 0)]],
    "O": [[(1, 0), (3, 0), (4, 1), (4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0)]],
    "V": [[(0, 0), (2, 6), (4, 0)]],
    "A": [[(0, 6), (2, 0), (4, 6)], [(0.9, 3.9), (3.1, 3.9)]],
    "R": [[(0, 6), (0, 0), (3, 0), (4, 1), (4, 2), (3, 3), (0, 3)], [(2.2, 3), (4, 6)]],
    "Y": [[(0, 0), (2, 3), (4, 0)], [(2, 3), (2, 6)]],
    "P": [[(0, 6), (0, 0), (3, 0), (4, 1), (4, 2), (3, 3), (0, 3)]],
    "J": [[(4, 0), (4, 5), (3, 6), (1, 6), (0, 5)]],
    "E": [[(4, 0), (0, 0), (0, 6), (4, 6)], [(0, 3), (3, 3)]],
    "C": [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5)]],
    "T": [[(0, 0), (4, 0)], [(2, 0), (2, 6)]],
    " ": [],
}


def _segments(text, x0, y0, unit, advance, lean):
    segs = []
    x = x0
    for ch in text:
        for line in STROKES[ch]:
            pts = [(x + u * unit + (6 - v) * unit * lean, y0 + v * unit) for u, v in line]
            segs += list(zip(pts, pts[1:]))
        x += (advance if ch != " " else advance * 0.6)
    return segs


def _seg_dist(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    L = dx * dx + dy * dy
    t = 0 if L == 0 else clamp(((px - ax) * dx + (py - ay) * dy) / L)
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def _coverage(w, h, segs, half):
    """Share of each pixel (3 x 3 samples) within half a stroke width of a segment."""
    cov = [0.0] * (w * h)
    for (a, b) in segs:
        x_lo = int(max(0, min(a[0], b[0]) - half - 1))
        x_hi = int(min(w - 1, max(a[0], b[0]) + half + 1))
        y_lo = int(max(0, min(a[1], b[1]) - half - 1))
        y_hi = int(min(h - 1, max(a[1], b[1]) + half + 1))
        for y in range(y_lo, y_hi + 1):
            for x in range(x_lo, x_hi + 1):
                hits = sum(1 for sy in (0.17, 0.5, 0.83) for sx in (0.17, 0.5, 0.83)
                           if _seg_dist(x + sx, y + sy, a, b) <= half)
                cov[y * w + x] = max(cov[y * w + x], hits / 9.0)
    return cov


def _blur(values, w, h, radius):
    out = values
    for _ in range(3):  # three box passes approximate a soft round glow
        tmp = [0.0] * (w * h)
        for y in range(h):
            acc = 0.0
            row = out[y * w:(y + 1) * w]
            for x in range(-radius, w + radius):
                if x + radius < w:
                    acc += row[x + radius]
                if x - radius - 1 >= 0:
                    acc -= row[x - radius - 1]
                if 0 <= x < w:
                    tmp[y * w + x] = acc / (2 * radius + 1)
        res = [0.0] * (w * h)
        for x in range(w):
            acc = 0.0
            for y in range(-radius, h + radius):
                if y + radius < h:
                    acc += tmp[(y + radius) * w + x]
                if y - radius - 1 >= 0:
                    acc -= tmp[(y - radius - 1) * w + x]
                if 0 <= y < h:
                    res[y * w + x] = acc / (2 * radius + 1)
        out = res
    return out


def logo():
    """The opening's logo: NOVA RAY in glowing cyan, PROJECT beneath between two rules."""
    w, h = 310, 65
    big = _segments("NOVA RAY", 39, 6.5, 5.6, 32.0, 0.12)
    small_text = "PROJECT"
    unit, adv = 1.9, 13.0
    span = adv * (len(small_text) - 1) + 4 * unit
    sx = (w - span) / 2.0
    small = _segments(small_text, sx, 48, unit, adv, 0.0)
    rules = [((32, 53.5), (sx - 10, 53.5)), ((sx + span + 10, 53.5), (w - 32, 53.5))]
    core = _coverage(w, h, big, 2.8)
    fine = _coverage(w, h, small + rules, 1.1)
    both = [max(a, b) for a, b in zip(core, fine)]
    halo = _blur(both, w, h, 3)
    inner = _blur(core, w, h, 1)
    img = Image(w, h)
    deep, mid, bright = hexrgb("004a78"), hexrgb("10c8ff"), hexrgb("e8ffff")
    for y in range(h):
        for x in range(w):
            i = y * w + x
            g = clamp(halo[i] * 2.2)
            c = lerp_colour(0, deep, g)
            if both[i] > 0:
                # letters: cyan at the rim, near white along the middle of each stroke
                heat = clamp(inner[i] * 1.25) if core[i] > 0 else clamp(fine[i] * 0.9)
                letter = lerp_colour(mid, bright, heat ** 1.6)
                c = lerp_colour(c, letter, both[i])
            img.set(x, y, c)
    return img
