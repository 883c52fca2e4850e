"""Black-ground sheets that give light: explosions, the ring, the boss blast and the charge glow."""
import math

from .raster import Glow, Rng, clamp, hexrgb, noise, ramp_colour, smoothstep

ORANGE_FIRE = [(0.0, hexrgb("5a0c00")), (0.3, hexrgb("b82a06")), (0.55, hexrgb("ff7016")),
               (0.8, hexrgb("ffc838")), (1.0, hexrgb("fff6d0"))]
YELLOW_FIRE = [(0.0, hexrgb("701400")), (0.3, hexrgb("e06014")), (0.55, hexrgb("ffc840")),
               (0.8, hexrgb("fff090")), (1.0, hexrgb("ffffff"))]
RED_RING = [(0.0, hexrgb("400000")), (0.4, hexrgb("b00c0c")), (0.7, hexrgb("ff3018")),
            (1.0, hexrgb("ffc0a0"))]
WHITE_BLAST = [(0.0, hexrgb("601800")), (0.25, hexrgb("d05010")), (0.5, hexrgb("ffa830")),
               (0.75, hexrgb("fff080")), (1.0, hexrgb("ffffff"))]
# what is left of any fire: orange going to dull red, never a dimmed yellow (which reads as olive mud)
EMBER = [(0.0, hexrgb("3a0600")), (0.3, hexrgb("8c1800")), (0.55, hexrgb("e04a10")),
         (0.8, hexrgb("ffa030")), (1.0, hexrgb("ffe49a"))]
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


def _billows(field, w, h, rng, seed, count, ring, puff, heat, breakup=0.0):
    """A fireball tearing apart: separate puffs of flame round the centre, each with its own hot heart."""
    turn = rng.uniform(0, 2 * math.pi)
    for k in range(count):
        ang = turn + 2 * math.pi * k / count + rng.uniform(-0.35, 0.35)
        d = ring * rng.uniform(0.7, 1.1)
        _fireball(field, w, h, 48 + d * math.cos(ang), 48 + d * math.sin(ang), puff * rng.uniform(0.75, 1.1),
                  heat * rng.uniform(0.85, 1.05), 0.0, seed + 7 * k, breakup)


def _fire_ring(field, w, h, seed, radius, width, heat, gaps):
    """The edge of a spent fireball: a ring of flame, thick and thin by turns and broken into arcs
    (gaps: how much of it has gone out), brightest along its middle line."""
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
            v *= 0.25 + 0.95 * smoothstep(0.3, 0.65, noise(x / 2.6, y / 2.6, seed + 3))  # clumps, not a tube
            i = y * w + x
            if v > field[i]:
                field[i] = v


def _embers(field, w, h, rng, count, inner, outer, size, heat):
    """Glowing bits left by the fire: small spots with a hot middle and a soft rim."""
    for _ in range(count):
        ang = rng.uniform(0, 2 * math.pi)
        d = inner + (outer - inner) * math.sqrt(rng.random())
        _blob(field, w, h, 48 + d * math.cos(ang), 48 + d * math.sin(ang), size * rng.uniform(0.6, 1.0),
              heat * rng.uniform(0.75, 1.0))


def _fade_out(field, w, h, reach):
    """No heat past reach from the centre, dying away over the last pixels: a cell never fills to its
    border and nothing is cut flat at it."""
    for y in range(h):
        for x in range(w):
            d = math.hypot(x + 0.5 - 48, y + 0.5 - 48)
            field[y * w + x] *= 1 - smoothstep(reach - 9, reach, d)


def burst(ramp, seed, frames, frags, reach, frag_size):
    """Explosion cells of 96 x 96: a hot core that swells, tears into puffs and dies to embers, while
    fragments fly outwards, thin out and cool.

    frames: per cell a dict of
      core: (radius px, heat, cooler middle, torn into wisps), the fireball itself;
      ring: (radius, width, heat, gaps), what is left of its edge;
      billows: (count, distance, radius, heat, torn), puffs of flame torn off it;
      sparks: (heat, share still alight, size), the fragments;
      embers: (count, inner, outer, size, heat), scattered glowing bits;
      reach: the radius nothing passes (46 leaves the border black);
      ramp: the colours, when they are no longer those of the whole sheet."""
    w = h = 96
    rng = Rng(seed)
    parts = _fragments(rng, frags, reach, frag_size)
    out = []
    for f, fr in enumerate(frames):
        field = [0.0] * (w * h)
        local = Rng(seed * 31 + f)
        if fr.get("core"):
            radius, heat, hole, breakup = fr["core"]
            _fireball(field, w, h, 48, 48, radius, heat, hole, seed + 3 * f, breakup)
        if fr.get("ring"):
            _fire_ring(field, w, h, seed + 5 * f, *fr["ring"])
        if fr.get("billows"):
            _billows(field, w, h, local, seed + 100 * f, *fr["billows"])
        if fr.get("sparks"):
            heat, share, grow = fr["sparks"]
            progress = (f + 1) / float(len(frames))
            for k, (ang, dist, size) in enumerate(parts):
                if (k * 7 % frags) >= share * frags:
                    continue  # this one has burnt out
                d = dist * (0.25 + 0.75 * progress)
                x, y = 48 + d * math.cos(ang), 48 + d * math.sin(ang)
                s = max(1.2, size * grow)
                hv = heat * (0.75 + 0.25 * ((k * 37) % 10) / 10.0)
                _blob(field, w, h, x, y, s, hv)
                # a short trail back toward the centre
                tx, ty = 48 + (d - s * 1.6) * math.cos(ang), 48 + (d - s * 1.6) * math.sin(ang)
                _blob(field, w, h, tx, ty, s * 0.6, hv * 0.55)
        if fr.get("embers"):
            _embers(field, w, h, local, *fr["embers"])
        _fade_out(field, w, h, fr.get("reach", 46))
        out.append(_paint(field, fr.get("ramp", ramp), w, h))
    return out


def orange_explosion():
    return burst(ORANGE_FIRE, 11, [
        dict(core=(13, 1.25, 0.0, 0.0), sparks=(1.0, 1.0, 1.0)),
        dict(core=(19, 1.1, 0.2, 0.0), sparks=(0.95, 1.0, 0.85)),
        # torn apart: a smaller hot heart, puffs of flame round it, the fragments further out
        dict(core=(15, 0.9, 0.1, 0.0), billows=(10, 16, 5.5, 0.78), sparks=(0.8, 0.8, 0.7)),
        # dying: a few small dark embers where the puffs were
        dict(sparks=(0.5, 0.6, 0.55), embers=(14, 6, 26, 2.4, 0.58), reach=44, ramp=EMBER),
    ], frags=16, reach=40, frag_size=3.4)


def yellow_fireball():
    return burst(YELLOW_FIRE, 23, [
        dict(core=(17, 1.35, 0.0, 0.0), sparks=(0.9, 1.0, 1.0)),
        dict(core=(27, 1.25, 0.1, 0.0), sparks=(0.85, 1.0, 0.85)),
        dict(core=(33, 1.05, 0.35, 0.0), sparks=(0.6, 0.9, 0.7)),
        # the fire is out: embers scattered over the ground it covered, the ground showing between them
        dict(ring=(30, 7.0, 0.66, 0.4), sparks=(0.6, 0.5, 0.55), embers=(10, 8, 30, 2.2, 0.6), reach=44,
             ramp=EMBER),
    ], frags=12, reach=44, frag_size=3.6)


def boss_blast():
    return burst(WHITE_BLAST, 37, [
        dict(core=(24, 1.5, 0.0, 0.0), sparks=(1.0, 1.0, 1.0)),
        dict(core=(33, 1.45, 0.0, 0.0), sparks=(1.0, 1.0, 0.9)),
        dict(core=(36, 1.2, 0.3, 0.0), sparks=(0.85, 1.0, 0.8)),
        # breaking up: ragged tongues of flame round a small hot heart, embers flung out
        dict(core=(12, 0.9, 0.0, 0.0), ring=(32, 9.0, 0.9, 0.25), sparks=(0.65, 0.7, 0.6),
             embers=(10, 16, 40, 2.2, 0.6), ramp=EMBER),
        dict(sparks=(0.5, 0.45, 0.5), embers=(16, 8, 38, 2.2, 0.54), reach=44, ramp=EMBER),
    ], frags=26, reach=46, frag_size=4.0)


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
    """Three cells of 32 x 16: a ring of cyan sparks drawn in toward the ship's nose at the bottom middle.

    The ring closes in from cell to cell (far, halfway, arriving), each spark trailing a streak back the
    way it came, while the light at the nose grows; between two rings a few loose specks glitter."""
    w, h = 32, 16
    gx, gy = 16.0, 15.0
    rng = Rng(71)
    rays = [math.pi * (1.04 + 0.92 * i / 8.0) + rng.uniform(-0.07, 0.07) for i in range(9)]
    specks = [(rng.uniform(math.pi * 1.05, math.pi * 1.95), rng.uniform(5.0, 12.0)) for _ in range(6)]
    out = []
    for f, (dist, heat) in enumerate(((11.0, 0.9), (7.5, 0.95), (4.2, 1.0))):
        field = [0.0] * (w * h)

        def at(ang, d):
            return gx + 1.12 * d * math.cos(ang), gy + 0.98 * d * math.sin(ang)
        for k, ang in enumerate(rays):
            d = dist + (0.8 if k % 2 else 0.0)  # a ragged ring, not a drawn arc
            for j in range(1, 4):  # the streak, fading outwards
                x, y = at(ang, d + 1.1 * j)
                _blob(field, w, h, x, y, 1.0, heat * (0.66 - 0.14 * j))
            x, y = at(ang, d)
            _blob(field, w, h, x, y, 1.7, heat)
        for k, (ang, d) in enumerate(specks):
            if k % 3 != f:
                x, y = at(ang, d)
                _blob(field, w, h, x, y, 1.2, 0.5)
        _blob(field, w, h, gx, gy, 2.6 + 0.8 * f, 0.7 + 0.15 * f)
        out.append(_paint(field, CYAN_SPARK, w, h))
    return out
