"""Black-ground sheets that give light: explosions, the ring, the boss blast and the charge glow."""
import math

from .raster import Glow, Rng, clamp, hexrgb, noise, ramp_colour, smoothstep

ORANGE_FIRE = [(0.0, hexrgb("5a0c00")), (0.3, hexrgb("b82a06")), (0.55, hexrgb("ff7016")),
               (0.8, hexrgb("ffc838")), (1.0, hexrgb("fff6d0"))]
YELLOW_FIRE = [(0.0, hexrgb("702800")), (0.3, hexrgb("e87818")), (0.55, hexrgb("ffc840")),
               (0.8, hexrgb("fff090")), (1.0, hexrgb("ffffff"))]
RED_RING = [(0.0, hexrgb("400000")), (0.4, hexrgb("b00c0c")), (0.7, hexrgb("ff3018")),
            (1.0, hexrgb("ffc0a0"))]
WHITE_BLAST = [(0.0, hexrgb("601800")), (0.25, hexrgb("d05010")), (0.5, hexrgb("ffa830")),
               (0.75, hexrgb("fff080")), (1.0, hexrgb("ffffff"))]
CYAN_SPARK = [(0.0, hexrgb("003848")), (0.4, hexrgb("0898c0")), (0.75, hexrgb("40e8ff")),
              (1.0, hexrgb("f0ffff"))]

LEVELS = 7  # the fire is painted in a few flat bands, like hand-shaded pixel art


def _paint(field, ramp, w, h):
    """Turns a heat field into a Glow: colour from the ramp, opacity rising with the heat, so that
    cooling fire also grows thinner and lets the stars through."""
    g = Glow(w, h)
    for y in range(h):
        for x in range(w):
            t = clamp(field[y * w + x])
            if t <= 0.03:
                continue
            q = math.ceil(t * LEVELS) / LEVELS
            g.put(x, y, ramp_colour(ramp, q), clamp(t / 0.6) ** 1.1)
    return g


def _fireball(field, w, h, cx, cy, radius, heat, hole, seed, breakup=0.0):
    """A billowing ball of fire: rough edge, mottled inside, its middle cooler when hole > 0,
    torn into wisps when breakup > 0."""
    r2 = radius * 1.3 + 2
    for y in range(max(0, int(cy - r2)), min(h, int(cy + r2) + 1)):
        for x in range(max(0, int(cx - r2)), min(w, int(cx + r2) + 1)):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            d = math.hypot(dx, dy)
            edge = radius * (0.8 + 0.45 * noise(dx / 5.0 + 40, dy / 5.0, seed))
            if d >= edge:
                continue
            u = d / edge
            v = heat * (1 - u * u) ** 0.6
            v *= 0.75 + 0.45 * noise(dx / 5.0, dy / 5.0 + 17, seed + 1)
            v *= 1 - hole * (1 - u) ** 2
            if breakup:
                v *= smoothstep(breakup, breakup + 0.25, noise(dx / 4.0 + 90, dy / 4.0, seed + 2))
            i = y * w + x
            if v > field[i]:
                field[i] = v


def _blob(field, w, h, cx, cy, radius, heat):
    """A soft round spot of heat (a fragment, a spark); the hotter of two overlapping spots wins."""
    r2 = radius + 3
    for y in range(max(0, int(cy - r2)), min(h, int(cy + r2) + 1)):
        for x in range(max(0, int(cx - r2)), min(w, int(cx + r2) + 1)):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            d = math.hypot(dx, dy)
            v = heat * (1 - smoothstep(radius * 0.35, radius, d))
            i = y * w + x
            if v > field[i]:
                field[i] = v


def _fragments(rng, count, reach, size):
    out = []
    for _ in range(count):
        out.append((rng.uniform(0, 2 * math.pi), rng.uniform(0.45, 1.0) * reach, rng.uniform(0.6, 1.0) * size))
    return out


def burst(cells, ramp, seed, core, frags, reach, frag_size, fade):
    """Explosion cells of 96 x 96: a hot core that swells and cools while fragments fly outwards.

    core: per cell (radius, heat, cooler middle, breakup); frags: how many fragments;
    fade: per cell heat of the fragments."""
    w = h = 96
    rng = Rng(seed)
    parts = _fragments(rng, frags, reach, frag_size)
    out = []
    for f in range(cells):
        field = [0.0] * (w * h)
        radius, heat, hole, breakup = core[f]
        if radius > 0:
            _fireball(field, w, h, 48, 48, radius, heat, hole, seed + 3 * f, breakup)
        progress = (f + 1) / float(cells)
        for k, (ang, dist, size) in enumerate(parts):
            d = dist * (0.25 + 0.75 * progress)
            x, y = 48 + d * math.cos(ang), 48 + d * math.sin(ang)
            s = max(1.2, size * (1.15 - 0.55 * progress))
            hv = fade[f] * (0.75 + 0.25 * ((k * 37) % 10) / 10.0)
            _blob(field, w, h, x, y, s, hv)
            # a short trail back toward the centre
            tx, ty = 48 + (d - s * 1.6) * math.cos(ang), 48 + (d - s * 1.6) * math.sin(ang)
            _blob(field, w, h, tx, ty, s * 0.6, hv * 0.55)
        out.append(_paint(field, ramp, w, h))
    return out


# core per cell: (radius px, heat, cooler middle, torn into wisps)
def orange_explosion():
    core = [(13, 1.25, 0.0, 0.0), (19, 1.1, 0.2, 0.0), (20, 0.8, 0.6, 0.1), (16, 0.45, 0.9, 0.45)]
    return burst(4, ORANGE_FIRE, 11, core, frags=16, reach=40, frag_size=3.4, fade=[1.0, 0.95, 0.7, 0.42])


def yellow_fireball():
    core = [(17, 1.35, 0.0, 0.0), (27, 1.25, 0.1, 0.0), (36, 0.95, 0.45, 0.0), (42, 0.6, 0.9, 0.42)]
    return burst(4, YELLOW_FIRE, 23, core, frags=12, reach=44, frag_size=3.6, fade=[0.9, 0.85, 0.6, 0.4])


def boss_blast():
    core = [(24, 1.5, 0.0, 0.0), (35, 1.45, 0.0, 0.0), (44, 1.2, 0.3, 0.0), (42, 0.8, 0.7, 0.25),
            (22, 0.4, 0.9, 0.5)]
    return burst(5, WHITE_BLAST, 37, core, frags=26, reach=46, frag_size=4.0, fade=[1.0, 1.0, 0.85, 0.6, 0.45])


def red_ring():
    """The ship's end: a red ring that widens and fades, a flash at its start."""
    w = h = 96
    out = []
    for f, (radius, width, heat) in enumerate(((8, 5.0, 1.0), (22, 4.5, 0.85), (33, 3.5, 0.6), (43, 2.6, 0.38))):
        field = [0.0] * (w * h)
        for y in range(h):
            for x in range(w):
                dx, dy = x + 0.5 - 48, y + 0.5 - 48
                d = math.hypot(dx, dy)
                wobble = 1 + 0.25 * (noise(math.atan2(dy, dx) * 3 + 10, f * 3.1, 5) - 0.5)
                v = heat * (1 - smoothstep(0, width * wobble, abs(d - radius)))
                if d < radius:  # a faint red haze inside the ring
                    v = max(v, heat * 0.3 * smoothstep(0, radius, d))
                if f == 0:
                    v = max(v, 1.1 * (1 - smoothstep(2, 11, d)))
                field[y * w + x] = v
        out.append(_paint(field, RED_RING, w, h))
    return out


def charge_glow():
    """Three cells of 32 x 16: cyan sparks drawn in toward the ship's nose at the bottom middle."""
    w, h = 32, 16
    gx, gy = 16.0, 14.0
    rng = Rng(71)
    sparks = [(math.pi * (1.02 + 0.96 * i / 9.0) + rng.uniform(-0.12, 0.12), rng.random()) for i in range(10)]
    out = []
    for f in range(3):
        field = [0.0] * (w * h)
        for ang, phase in sparks:
            t = (phase - f / 3.0) % 1.0  # 1: far out, 0: arrived
            d = 3.0 + 12.0 * t
            x, y = gx + 1.15 * d * math.cos(ang), gy + 0.8 * d * math.sin(ang)
            heat = 0.55 + 0.45 * (1 - t)
            _blob(field, w, h, x, y, 1.9, heat)
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                _blob(field, w, h, x + 1.5 * dx, y + 1.5 * dy, 1.0, heat * 0.6)
        _blob(field, w, h, gx, gy, 2.6 + f, 0.9)
        out.append(_paint(field, CYAN_SPARK, w, h))
    return out
