"""Small white-ground sprites: tumbling rocks, the flame ball, shots and missiles."""
import math

from . import palette as P
from .raster import Solid, clamp, ellipse, noise


def rock(frame, ramp, seed):
    """A lumpy rock, turned a quarter further in each frame, lit always from the top left."""
    s = Solid(16, 16)
    cx = cy = 8.0
    ang = frame * math.pi / 2

    def radius(t):
        return 6.2 + 1.5 * (noise(3.0 * math.cos(t) + 5, 3.0 * math.sin(t) + 5, seed) - 0.5) * 2

    def body(x, y):
        dx, dy = x - cx, y - cy
        # turn the point back into the rock's own frame
        rx = dx * math.cos(-ang) - dy * math.sin(-ang)
        ry = dx * math.sin(-ang) + dy * math.cos(-ang)
        return math.hypot(rx, ry) <= radius(math.atan2(ry, rx))
    s.part(body, ramp, dome=True, base=2.4, amp=2.8)
    craters = [(-2.2, -1.5, 1.6), (2.4, 2.0, 1.3), (1.8, -3.0, 1.0)]
    for (u, v, r) in craters:
        x = cx + u * math.cos(ang) - v * math.sin(ang)
        y = cy + u * math.sin(ang) + v * math.cos(ang)
        # a crater: a dark bowl with a lit far rim (the rim away from the light catches it)
        s.part(ellipse(x, y, r, r), ramp, base=1.0, bevel=r, amp=-1.4, only_over=True)
    s.outline(P.OUTLINE)
    return s


def rock_cells(ramp, seed):
    return [rock(f, ramp, seed) for f in range(4)]


def flame_ball(frame):
    """A burning ball whose tongues flicker round from frame to frame."""
    s = Solid(16, 16)
    cx, cy = 8.0, 8.5
    ph = frame * math.pi / 2

    def heat(x, y):
        dx, dy = x - cx, y - cy
        r = math.hypot(dx, dy)
        t = math.atan2(dy, dx)
        tongue = 1.4 * math.sin(5 * t + ph) + 0.8 * math.sin(3 * t - 2 * ph + 1.0)
        return 1.0 - r / (5.6 + tongue * 0.6)
    for y in range(16):
        for x in range(16):
            h = heat(x + 0.5, y + 0.5)
            if h >= 0:
                k = int(clamp(h * 7.5, 0, 5))
                s.set(x, y, P.FLAME[k])
    s.outline(P.FLAME[0])
    return s


def beams():
    """The normal shot: two beams, each cyan, a white core and dark cyan, at the left and right edge;
    a white tip leads, the tail thins out behind."""
    s = Solid(16, 20)
    dark, cyan, core = P.BEAM_CYAN
    rows = [(0, (None, core, None))] + [(y, (cyan, core, dark)) for y in range(1, 16)] + \
        [(16, (dark, cyan, dark)), (17, (None, cyan, dark)), (18, (None, dark, None))]
    for x0 in (0, 13):
        for y, cols in rows:
            for i, c in enumerate(cols):
                if c is not None:
                    s.set(x0 + i, y, c)
    return s


def missile():
    """A small steel missile falling nose down: a cool steel body of its own (not the ship's greys),
    a dark band round its middle, a warm warhead at the leading end, a 1 px dark outline all round,
    so that it stands apart from the ship and from the stars."""
    s = Solid(5, 16)
    rows = [
        ".OOO.",
        "O321O",
        "O432O",
        "O321O",
        "O321O",
        "O321O",
        "O000O",
        "O000O",
        "O321O",
        "O432O",
        "O321O",
        "O321O",
        "OabcO",
        "OYabO",
        ".OaO.",
        "..O..",
    ]
    steel = P.MISSILE_STEEL
    pal = {"O": P.MISSILE_OUTLINE, "0": steel[0], "1": steel[1], "2": steel[2], "3": steel[3], "4": steel[4],
           "a": P.WARHEAD[2], "b": P.WARHEAD[1], "c": P.WARHEAD[0], "Y": P.WARHEAD[3]}
    s.pixels(rows, pal)
    return s


def lens(w=16, h=32):
    """A blue-and-cyan lens, pointed at both ends, brightest along its middle."""
    s = Solid(w, h)
    cx, cy = w / 2.0, h / 2.0
    rx, ry = w / 2.0 - 0.6, h / 2.0 - 0.4

    def inside(x, y):
        v = abs(y - cy) / ry
        return v < 1 and abs(x - cx) <= rx * (1 - v * v) ** 0.8

    for y in range(h):
        for x in range(w):
            px, py = x + 0.5, y + 0.5
            if not inside(px, py):
                continue
            v = abs(py - cy) / ry
            half = rx * (1 - v * v) ** 0.8
            u = abs(px - cx) / max(half, 0.5)
            k = 5 - int(clamp(u * 4.2 + v * 1.2, 0, 5))
            s.set(x, y, P.LENS[k])
    return s


def lens_row():
    """The charge shot: four lenses side by side in one 64 x 32 picture."""
    row = Solid(64, 32)
    one = lens()
    for i in range(4):
        for y in range(32):
            for x in range(16):
                c = one.get(x, y)
                if c is not None:
                    row.set(16 * i + x, y, c)
    return row


def flame_drop():
    """A drop of fire falling down: a round hot head at the bottom, its tail flickering above."""
    s = Solid(16, 20)
    cx, cy, r = 8.0, 13.0, 5.8

    def heat(x, y):
        dy = y - cy
        if dy >= 0:
            d = math.hypot(x - cx, dy) / r
        else:  # the tail narrows upwards to a point at the top
            width = r * (1 + dy / 12.5) ** 1.3 if dy > -12.5 else 0
            d = abs(x - cx) / width if width > 0.1 else 9
            d = max(d, -dy / 12.5)
        return 1 - d

    for y in range(20):
        for x in range(16):
            hv = heat(x + 0.5, y + 0.5)
            if hv > 0:
                # the head burns yellow-white, the rim and tail red
                lift = 0.25 if y + 0.5 > cy - 1 else 0.0
                k = int(clamp((hv + lift) * 5.0, 0, 5))
                s.set(x, y, P.FLAME[k])
    return s


def flame_drop_row():
    row = Solid(64, 20)
    one = flame_drop()
    for i in range(4):
        for y in range(20):
            for x in range(16):
                c = one.get(x, y)
                if c is not None:
                    row.set(16 * i + x, y, c)
    return row
