"""Pictures, a seeded random source, shapes, and the two ways a sprite becomes sheet + mask."""
import math

WHITE = 0xFFFFFF
BLACK = 0x000000


def rgb(r, g, b):
    c = lambda v: max(0, min(255, int(round(v))))
    return (c(r) << 16) | (c(g) << 8) | c(b)


def hexrgb(s):
    return int(s.lstrip("#"), 16)


def split(p):
    return (p >> 16) & 255, (p >> 8) & 255, p & 255


class Image:
    """0xRRGGBB pixels, row by row."""

    def __init__(self, w, h, fill=BLACK):
        self.w, self.h, self.px = w, h, [fill] * (w * h)

    def get(self, x, y):
        return self.px[y * self.w + x]

    def set(self, x, y, p):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = p

    def paste(self, src, ox, oy):
        for y in range(src.h):
            for x in range(src.w):
                self.set(ox + x, oy + y, src.get(x, y))


class Rng:
    """A small linear congruential generator: the same seed gives the same artwork everywhere."""

    def __init__(self, seed):
        self.s = (seed * 2654435761 + 1013904223) & 0xFFFFFFFF

    def random(self):
        self.s = (self.s * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.s >> 8) / float(1 << 24)

    def uniform(self, a, b):
        return a + (b - a) * self.random()


def _hash2(ix, iy, seed):
    h = (ix * 374761393 + iy * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def noise(x, y, seed=0):
    """Smooth value noise in [0, 1]."""
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = x - ix, y - iy
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a, b = _hash2(ix, iy, seed), _hash2(ix + 1, iy, seed)
    c, d = _hash2(ix, iy + 1, seed), _hash2(ix + 1, iy + 1, seed)
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def smoothstep(e0, e1, v):
    t = clamp((v - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


def lerp_colour(a, b, t):
    ar, ag, ab = split(a)
    br, bg, bb = split(b)
    return rgb(ar + (br - ar) * t, ag + (bg - ag) * t, ab + (bb - ab) * t)


def ramp_colour(stops, t):
    """stops: list of (position, colour) sorted by position; returns the colour at t."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return lerp_colour(c0, c1, (t - p0) / (p1 - p0))
    return stops[-1][1]


# --- shapes: predicates on a pixel centre (x + 0.5, y + 0.5) --------------------------------------

def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            x0, y0 = points[i]
            x1, y1 = points[(i + 1) % n]
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit
    return inside


def mirrored(half_points, cx):
    """A left-right symmetric polygon from its left outline (top to bottom)."""
    right = [(2 * cx - x, y) for x, y in reversed(half_points)]
    return polygon(list(half_points) + right)


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def transformed(shape, fn):
    """shape seen through a coordinate map fn(x, y) -> (x', y') of the drawing into the shape."""
    return lambda x, y: shape(*fn(x, y))


# --- solid sprites: parts with bevelled shading, then an outline ---------------------------------

def _distance_inside(mask, w, h):
    """Chamfer distance from the outside, 1 at the edge pixels of the mask."""
    big = 1e9
    d = [0.0 if not mask[i] else big for i in range(w * h)]
    diag = 1.414

    def at(x, y):
        if 0 <= x < w and 0 <= y < h:
            return d[y * w + x]
        return 0.0
    for y in range(h):
        for x in range(w):
            i = y * w + x
            if d[i]:
                d[i] = min(d[i], at(x - 1, y) + 1, at(x, y - 1) + 1, at(x - 1, y - 1) + diag, at(x + 1, y - 1) + diag)
    for y in range(h - 1, -1, -1):
        for x in range(w - 1, -1, -1):
            i = y * w + x
            if d[i]:
                d[i] = min(d[i], at(x + 1, y) + 1, at(x, y + 1) + 1, at(x + 1, y + 1) + diag, at(x - 1, y + 1) + diag)
    return d


class Solid:
    """A hard-edged sprite: each pixel is a colour or None (outside the shape)."""

    def __init__(self, w, h, light=(-0.6, -0.8)):
        self.w, self.h = w, h
        self.px = [None] * (w * h)
        n = math.hypot(*light)
        self.light = (light[0] / n, light[1] / n)

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y * self.w + x]
        return None

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = c

    def part(self, shape, ramp, base=None, bevel=2.0, amp=None, dome=False, only_over=False):
        """Paints shape in the colours of ramp (dark to light), lit from self.light.

        base: ramp index of flat areas; bevel: width of the lit or shaded rim in pixels;
        dome: shade the whole area like a rounded body; only_over: paint only over pixels already set."""
        w, h = self.w, self.h
        mask = [shape(x + 0.5, y + 0.5) for y in range(h) for x in range(w)]
        if only_over:
            mask = [m and self.px[i] is not None for i, m in enumerate(mask)]
        d = _distance_inside(mask, w, h)
        top = len(ramp) - 1
        base = top / 2.0 if base is None else base
        amp = top / 2.0 + 0.5 if amp is None else amp
        lx, ly = self.light
        dmax = max([v for v in d if v < 1e8] or [1.0])

        def D(x, y):
            if 0 <= x < w and 0 <= y < h:
                return d[y * w + x]
            return 0.0
        for y in range(h):
            for x in range(w):
                i = y * w + x
                if not mask[i]:
                    continue
                gx = D(x + 1, y) - D(x - 1, y)
                gy = D(x, y + 1) - D(x, y - 1)
                g = math.hypot(gx, gy)
                lit = 0.0 if g == 0 else -(gx * lx + gy * ly) / g
                if dome:
                    rim = 1.0 - clamp((d[i] - 1) / max(dmax - 1, 1.0))
                    shade = base + amp * lit * rim + 0.35 * amp * (1 - rim)
                else:
                    rim = clamp(1.0 - (d[i] - 1) / bevel)
                    shade = base + amp * lit * rim
                self.px[i] = ramp[int(round(clamp(shade, 0, top)))]

    def pixels(self, art, palette, ox=0, oy=0):
        """Sets pixels from rows of characters; '.' and ' ' leave the pixel as it is."""
        for y, row in enumerate(art):
            for x, ch in enumerate(row):
                if ch in ". ":
                    continue
                self.set(ox + x, oy + y, None if ch == "_" else palette[ch])

    def outline(self, colour, diagonal=False):
        add = []
        for y in range(self.h):
            for x in range(self.w):
                if self.get(x, y) is not None:
                    continue
                nb = [(1, 0), (-1, 0), (0, 1), (0, -1)]
                if diagonal:
                    nb += [(1, 1), (-1, 1), (1, -1), (-1, -1)]
                if any(self.get(x + dx, y + dy) not in (None, colour) for dx, dy in nb):
                    add.append((x, y))
        for x, y in add:
            self.set(x, y, colour)


def white_ground(sprites):
    """Sheet and mask of a white-ground sheet from Solid cells laid side by side.

    Mask: white inside the shape, black elsewhere. Sheet: the sprite's colours inside, white elsewhere."""
    w = sum(s.w for s in sprites)
    h = max(s.h for s in sprites)
    sheet, mask = Image(w, h, WHITE), Image(w, h, BLACK)
    ox = 0
    for s in sprites:
        for y in range(s.h):
            for x in range(s.w):
                c = s.get(x, y)
                if c is not None:
                    sheet.set(ox + x, y, c)
                    mask.set(ox + x, y, WHITE)
        ox += s.w
    return sheet, mask


class Glow:
    """A light-emitting sprite: per pixel a colour and an opacity in [0, 1]."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.col = [BLACK] * (w * h)
        self.alpha = [0.0] * (w * h)

    def put(self, x, y, colour, alpha):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.col[y * self.w + x] = colour
            self.alpha[y * self.w + x] = clamp(alpha)


# Soft-edge steps of a black-ground sheet: (least opacity, mask grey). The mask keeps the top bits of the
# background and the sheet colour uses only the bits the mask clears, so the stamp (AND mask, XOR sheet)
# adds the glow to a dimmed copy of the background instead of inverting it.
SOFT_STEPS = ((0.78, 0x00), (0.46, 0x80), (0.22, 0xC0), (0.07, 0xE0))


def black_ground(glows, soft=True):
    """Sheet and mask of a black-ground sheet from Glow cells laid side by side."""
    w = sum(g.w for g in glows)
    h = max(g.h for g in glows)
    sheet, mask = Image(w, h, BLACK), Image(w, h, WHITE)
    ox = 0
    for g in glows:
        for y in range(g.h):
            for x in range(g.w):
                a = g.alpha[y * g.w + x]
                steps = SOFT_STEPS if soft else SOFT_STEPS[:1]
                grey = next((m for least, m in steps if a >= least), None)
                if grey is None:
                    continue
                r, gg, b = split(g.col[y * g.w + x])
                r, gg, b = r * a, gg * a, b * a
                if grey:  # keep the colour within the bits the mask clears
                    cap = 255 - grey
                    top = max(r, gg, b, 1)
                    if top > cap:
                        r, gg, b = r * cap / top, gg * cap / top, b * cap / top
                    r, gg, b = int(r) & cap, int(gg) & cap, int(b) & cap
                sheet.set(ox + x, y, rgb(r, gg, b))
                mask.set(ox + x, y, grey * 0x010101)
        ox += g.w
    return sheet, mask
