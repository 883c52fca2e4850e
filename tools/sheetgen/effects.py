"""Black-ground sheets that give light: explosions, the ring, the boss blast and the charge glow."""
import math

from . import palette as P
from .raster import Glow, Rng, clamp, hexrgb, noise, ramp_colour, smoothstep

# Fire by heat: white only at the very top, then yellow, orange and red, saturated all the way down,
# so that fire that cools grows redder and darker instead of paler.
FIRE = [(0.00, hexrgb("2a0400")), (0.12, hexrgb("5c0a00")), (0.25, hexrgb("961400")),
        (0.38, hexrgb("cc2800")), (0.50, hexrgb("f04c08")), (0.62, hexrgb("ff7a10")),
        (0.74, hexrgb("ffa818")), (0.84, hexrgb("ffd030")), (0.92, hexrgb("fff080")),
        (0.97, hexrgb("fffce8")), (1.00, hexrgb("ffffff"))]
# The same fire a little hotter in its middle band: the yellow-white fireball and the boss blast.
BRIGHT_FIRE = [(0.00, hexrgb("2a0400")), (0.12, hexrgb("5c0a00")), (0.25, hexrgb("961400")),
               (0.36, hexrgb("d83000")), (0.46, hexrgb("ff6010")), (0.58, hexrgb("ff9818")),
               (0.70, hexrgb("ffc828")), (0.82, hexrgb("ffe858")), (0.91, hexrgb("fff8a8")),
               (0.97, hexrgb("fffef0")), (1.00, hexrgb("ffffff"))]
LEVELS = 10           # the fire is painted in a few flat bands, like hand-shaded pixel art
OPAQUE_HEAT = 0.36    # from this heat on a fire pixel hides what lies behind it
FAINTEST_HEAT = 0.05  # below it, nothing


def _paint(field, ramp, w, h):
    """Turns a heat field (0 to 1) into a Glow. Opacity rises with the heat, so cooling fire also
    grows thinner and lets the stars through; what is see-through is below OPAQUE_HEAT, where the
    ramps hold only reds and ember oranges, which stay fire when the stamp halves them (a halved
    yellow reads as olive mud)."""
    g = Glow(w, h)
    for y in range(h):
        for x in range(w):
            t = clamp(field[y * w + x])
            if t <= FAINTEST_HEAT:
                continue
            q = math.ceil(t * LEVELS) / LEVELS
            alpha = clamp((t - FAINTEST_HEAT) / (OPAQUE_HEAT - FAINTEST_HEAT))
            g.put(x, y, ramp_colour(ramp, q), alpha)
    return g


def _raise(field, i, v):
    if v > field[i]:
        field[i] = min(v, 1.0)


def _fireball(field, w, h, cx, cy, radius, heat, seed, hole=0.0, torn=0.0):
    """A billowing ball of fire: rough edge, mottled inside, hottest at its middle (heat, at most 1):
    white only in a few pixels there, then yellow, orange and a red rim. Its middle is burnt out when
    hole > 0; torn > 0 tears it into tongues over cooler, redder fire."""
    r2 = radius * 1.3 + 2
    for y in range(max(0, int(cy - r2)), min(h, int(cy + r2) + 1)):
        for x in range(max(0, int(cx - r2)), min(w, int(cx + r2) + 1)):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            d = math.hypot(dx, dy)
            edge = radius * (0.82 + 0.36 * noise(dx / 5.0 + 40, dy / 5.0, seed))
            if d >= edge:
                continue
            u = d / edge
            v = heat * (1 - 0.64 * u ** 1.2) * (1 - smoothstep(0.8, 1.0, u))
            v *= 1 - 0.12 * (1 - noise(dx / 4.0 + 0.5, dy / 4.0 + 17.5, seed + 1)) * smoothstep(0.0, 0.3, u)  # the heart is not mottled
            v *= 1 - hole * (1 - u) ** 2
            if torn:
                v *= 0.45 + 0.55 * smoothstep(torn, torn + 0.22, noise(dx / 4.5 + 90.5, dy / 4.5 + 0.5, seed + 2))
            _raise(field, y * w + x, v)


def _blob(field, w, h, cx, cy, radius, heat):
    """A small round spot of heat (a fragment, an ember): hot in its middle, cooling to its rim."""
    r2 = radius + 2
    for y in range(max(0, int(cy - r2)), min(h, int(cy + r2) + 1)):
        for x in range(max(0, int(cx - r2)), min(w, int(cx + r2) + 1)):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            _raise(field, y * w + x, heat * (1 - smoothstep(radius * 0.3, radius, d)))


def _puffs(field, w, h, rng, seed, count, ring, puff, heats, torn=0.0):
    """A fireball tearing apart: separate puffs of flame round the centre, each at its own heat."""
    turn = rng.uniform(0, 2 * math.pi)
    for k in range(count):
        ang = turn + 2 * math.pi * k / count + rng.uniform(-0.35, 0.35)
        d = ring * rng.uniform(0.6, 1.1)
        _fireball(field, w, h, 48 + d * math.cos(ang), 48 + d * math.sin(ang), puff * rng.uniform(0.7, 1.15),
                  rng.uniform(*heats), seed + 7 * k, torn=torn)


def _fire_ring(field, w, h, seed, radius, width, heat, gaps):
    """The edge of a spent fireball: a ring of flame, thick and thin by turns and broken into arcs
    (gaps: how much of it has gone out), hottest along its middle line."""
    for y in range(h):
        for x in range(w):
            dx, dy = x + 0.5 - 48, y + 0.5 - 48
            d = math.hypot(dx, dy)
            a = math.atan2(dy, dx)
            ca, sa = math.cos(a) * 2.2, math.sin(a) * 2.2  # noise round the ring, seamless
            wd = width * (0.6 + 0.8 * noise(ca + 20, sa + 5, seed))
            v = heat * (1 - smoothstep(0, wd, abs(d - radius * (0.92 + 0.16 * noise(ca, sa, seed + 1)))))
            if v <= 0:
                continue
            v *= smoothstep(gaps, gaps + 0.2, noise(ca * 1.6 + 3, sa * 1.6 + 9, seed + 2))
            v *= 0.45 + 0.55 * smoothstep(0.3, 0.65, noise(x / 2.6, y / 2.6, seed + 3))  # clumps, not a tube
            _raise(field, y * w + x, v)


def _embers(field, w, h, rng, count, inner, outer, size, heats):
    """Glowing bits left by the fire, scattered between inner and outer px from the centre."""
    for _ in range(count):
        ang = rng.uniform(0, 2 * math.pi)
        d = inner + (outer - inner) * math.sqrt(rng.random())
        _blob(field, w, h, 48 + d * math.cos(ang), 48 + d * math.sin(ang), size * rng.uniform(0.7, 1.15),
              rng.uniform(*heats))


def _fade_out(field, w, h, reach):
    """No heat past reach from the centre, dying away over the last pixels: a cell never fills to its
    border and nothing is cut flat at it."""
    for y in range(h):
        for x in range(w):
            d = math.hypot(x + 0.5 - 48, y + 0.5 - 48)
            field[y * w + x] *= 1 - smoothstep(reach - 8, reach, d)


def burst(ramp, seed, frames, frags, reach, frag_size):
    """Explosion cells of 96 x 96: one fire that swells, tears into puffs and tongues and cools to a
    scatter of embers, while fragments fly outwards and cool with it.

    frames: per cell a dict of
      core: (radius px, heat, burnt-out middle, torn), the fireball itself;
      ring: (radius, width, heat, gaps), what is left of its edge;
      puffs: (count, distance, radius, (least, most heat), torn), flames torn off it;
      sparks: (heat, share still alight, size), the fragments;
      embers: (count, inner, outer, size, (least, most heat)), scattered glowing bits;
      reach: the radius nothing passes (46 leaves the border black)."""
    w = h = 96
    rng = Rng(seed)
    parts = [(rng.uniform(0, 2 * math.pi), rng.uniform(0.45, 1.0) * reach, rng.uniform(0.6, 1.0) * frag_size)
             for _ in range(frags)]
    out = []
    for f, fr in enumerate(frames):
        field = [0.0] * (w * h)
        local = Rng(seed * 31 + f)
        if fr.get("core"):
            radius, heat, hole, torn = fr["core"]
            _fireball(field, w, h, 48, 48, radius, heat, seed + 3 * f, hole, torn)
        if fr.get("ring"):
            _fire_ring(field, w, h, seed + 5 * f, *fr["ring"])
        if fr.get("puffs"):
            _puffs(field, w, h, local, seed + 100 * f, *fr["puffs"])
        if fr.get("sparks"):
            heat, share, grow = fr["sparks"]
            progress = (f + 1) / float(len(frames))
            for k, (ang, dist, size) in enumerate(parts):
                if (k * 7 % frags) >= share * frags:
                    continue  # this one has burnt out
                d = dist * (0.25 + 0.75 * progress)
                s = max(1.2, size * grow)
                hv = heat * (0.75 + 0.25 * ((k * 37) % 10) / 10.0)
                _blob(field, w, h, 48 + d * math.cos(ang), 48 + d * math.sin(ang), s, hv)
                # a short trail back toward the centre, cooler
                back = d - s * 1.6
                _blob(field, w, h, 48 + back * math.cos(ang), 48 + back * math.sin(ang), s * 0.6, hv * 0.55)
        if fr.get("embers"):
            _embers(field, w, h, local, *fr["embers"])
        _fade_out(field, w, h, fr.get("reach", 46))
        out.append(_paint(field, ramp, w, h))
    return out


def orange_explosion():
    return burst(FIRE, 11, [
        # a small white heart, yellow and orange round it, a red rim
        dict(core=(13, 1.0, 0.0, 0.0), sparks=(0.8, 1.0, 1.0)),
        # swollen and cooler: orange, its edge breaking up
        dict(core=(18, 0.86, 0.1, 0.12), sparks=(0.75, 1.0, 0.85)),
        # torn apart: puffs of flame at different heat round a small orange heart
        dict(core=(8, 0.66, 0.0, 0.0), puffs=(8, 15, 6.0, (0.42, 0.7), 0.1), sparks=(0.62, 0.8, 0.7)),
        # cooling: dull red puffs and embers where the fire was
        dict(puffs=(6, 17, 4.2, (0.26, 0.4), 0.3), embers=(44, 6, 34, 1.5, (0.3, 0.5)), sparks=(0.42, 0.6, 0.55),
             reach=44),
    ], frags=16, reach=40, frag_size=3.4)


def yellow_fireball():
    return burst(BRIGHT_FIRE, 23, [
        dict(core=(17, 1.0, 0.0, 0.0), sparks=(0.78, 1.0, 1.0)),
        dict(core=(25, 0.92, 0.05, 0.06), sparks=(0.74, 1.0, 0.85)),
        # breaking into tongues and puffs, hottest still in the middle
        dict(core=(28, 0.78, 0.3, 0.3), puffs=(7, 22, 7.0, (0.45, 0.68), 0.15), sparks=(0.6, 0.9, 0.7)),
        dict(puffs=(7, 22, 5.0, (0.26, 0.42), 0.3), embers=(72, 8, 38, 1.5, (0.3, 0.55)), sparks=(0.45, 0.5, 0.55),
             reach=44),
    ], frags=12, reach=44, frag_size=3.6)


def boss_blast():
    return burst(BRIGHT_FIRE, 37, [
        dict(core=(23, 1.0, 0.0, 0.0), sparks=(0.8, 1.0, 1.0)),
        dict(core=(32, 0.97, 0.0, 0.0), sparks=(0.76, 1.0, 0.9)),
        dict(core=(37, 0.88, 0.25, 0.2), puffs=(9, 30, 7.5, (0.5, 0.75), 0.12), sparks=(0.8, 1.0, 0.8)),
        # breaking up: ragged arcs of flame round an orange heart, embers flung out
        dict(core=(12, 0.72, 0.0, 0.0), ring=(32, 9.0, 0.7, 0.25), sparks=(0.6, 0.7, 0.6),
             embers=(16, 16, 40, 1.8, (0.4, 0.6))),
        # what is left: a wide scatter of cooling puffs and embers
        dict(puffs=(8, 28, 4.5, (0.26, 0.42), 0.3), embers=(110, 6, 40, 1.5, (0.28, 0.55)),
             sparks=(0.45, 0.45, 0.5), reach=44),
    ], frags=26, reach=46, frag_size=4.0)


# --- the ship destroyed: pixel art, hard-edged ---------------------------------------------------

RING_COLOURS = [  # per cell: outer edge, inner edge
    (hexrgb("ff7040"), hexrgb("d01810")),
    (hexrgb("ff4a24"), hexrgb("a80c0c")),
    (hexrgb("d82818"), hexrgb("760606")),
    (hexrgb("982010"), hexrgb("500404")),
]


def _arcs(a, count, gaps, turn):
    """True where the ring is still alight at angle a: count arcs, gaps their share gone out."""
    t = ((a + turn) / (2 * math.pi) * count) % 1.0
    return t >= gaps


def _hull_chunk(g, x, y, size):
    """A piece of the ship's hull, lit from the top left: hull greys with a dark underside and, on
    the bigger pieces, a glowing torn edge."""
    grey = P.HULL_GREY
    rows = ["54", "31"] if size == 1 else ["542", "420", "r0."]
    colours = {"5": grey[5], "4": grey[4], "3": grey[3], "2": grey[2], "1": grey[1], "0": grey[0],
               "r": P.EXHAUST_RED[3]}
    for dy, row in enumerate(rows):
        for dx, ch in enumerate(row):
            if ch != ".":
                g.put(x + dx, y + dy, colours[ch], 1.0)


def red_ring():
    """The ship's end: a white-hot flash, then a red ring about 2 px wide that widens and breaks into
    arcs as it fades, hull fragments flying out inside it."""
    w = h = 96
    cells = [(11.0, 0.0, 6), (22.0, 0.18, 7), (33.0, 0.35, 8), (42.0, 0.55, 9)]  # radius, gaps, arcs
    rng = Rng(53)
    chunks = [(2 * math.pi * k / 7 + rng.uniform(-0.3, 0.3), rng.uniform(0.5, 0.85), 1 + (k % 2 == 0)) for k in range(7)]
    out = []
    for f, (radius, gaps, count) in enumerate(cells):
        g = Glow(w, h)
        outer, inner = RING_COLOURS[f]
        turn = 0.7 * f
        for y in range(1, h - 1):
            for x in range(1, w - 1):
                dx, dy = x + 0.5 - 48, y + 0.5 - 48
                d = math.hypot(dx, dy)
                if f == 0 and d < 8.5:  # the flash
                    g.put(x, y, hexrgb("ffffff") if d < 4.5 else hexrgb("fff0a0") if d < 6.5 else hexrgb("ffa040"),
                          1.0)
                    continue
                if not (radius - 1.0 <= d < radius + 1.0):
                    continue
                if not _arcs(math.atan2(dy, dx), count, gaps, turn):
                    continue
                g.put(x, y, outer if d >= radius else inner, 1.0)
        if f in (1, 2):
            for ang, share, size in chunks:
                d = radius * share * (1.0 if f == 1 else 0.92)
                _hull_chunk(g, int(round(48 + d * math.cos(ang) - 1)), int(round(48 + d * math.sin(ang) - 1)), size)
        out.append(g)
    return out


# --- the charge glow ------------------------------------------------------------------------------

GLOW_CORE = [hexrgb("ffffff"), hexrgb("c8ffff"), hexrgb("48e0ff"), hexrgb("1890d0"), hexrgb("0850a0")]
STREAK = [hexrgb("ffffff"), hexrgb("b0f8ff"), hexrgb("38c8f0"), hexrgb("1478b0")]  # head to tail end


def charge_glow():
    """Three cells of 32 x 16: a ball of light growing at the ship's nose (bottom middle), streaks of
    light pulled into it, each a white head with a tail of cooler cyan behind it, closer in each cell.
    Nothing reaches the cell's edge, and nothing is a lone dot: at 1x it must not pass for a star."""
    w, h = 32, 16
    cx, cy = 16.0, 11.0
    rng = Rng(71)
    rays = [math.pi * (1.1 + 0.8 * i / 6.0) + rng.uniform(-0.06, 0.06) for i in range(7)]
    out = []
    for f, (head, core) in enumerate(((7.6, 1.7), (6.0, 2.6), (4.6, 3.5))):
        g = Glow(w, h)

        def put(x, y, colour, alpha):
            if 1 <= x < w - 1 and 1 <= y < h - 1 and alpha > g.alpha[y * w + x]:
                g.put(x, y, colour, alpha)
        for k, ang in enumerate(rays):
            a = ang + 0.12 * f * (1 if k % 2 else -1)  # the streaks curl in as they come
            d0 = head + (0.9 if k % 2 else 0.0)
            hx, hy = cx + 1.3 * d0 * math.cos(a), cy + 0.9 * d0 * math.sin(a)
            ux, uy = math.cos(a) * 1.3, math.sin(a) * 0.9
            step = max(abs(ux), abs(uy))  # one pixel along the streak's longer axis per step
            for j, colour in enumerate(STREAK):
                put(int(math.floor(hx + ux / step * j)), int(math.floor(hy + uy / step * j)), colour,
                    1.0 if j < 3 else 0.5)
        for y in range(h):
            for x in range(w):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                for limit, colour, alpha in ((core * 0.45, 0, 1.0), (core * 0.75, 1, 1.0), (core, 2, 1.0),
                                             (core + 1.1, 3, 0.55), (core + 2.0, 4, 0.25)):
                    if d < limit:
                        put(x, y, GLOW_CORE[colour], alpha)
                        break
        out.append(g)
    return out
