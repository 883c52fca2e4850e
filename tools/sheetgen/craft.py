"""The player's fighter, the enemy craft and the two bosses (white-ground sheets)."""
import math

from . import palette as P
from .raster import Solid, ellipse, mirrored, polygon, transformed


# --- the player's fighter: 3 cells of 32 x 32 (level, banked right, banked left) ------------------

# A banked ship rolls about its fuselage: the fuselage keeps its width and slides toward the turn, the
# lowered wing stays nearly full, the raised one is foreshortened, and the fuselage's flank (its
# underside) shows on the raised side. The left bank is the right bank mirrored, so both read alike.
FUSELAGE_HALF = 3.6              # px of the level ship either side of its middle line
BANK_LOWERED, BANK_RAISED = 0.9, 0.5
BANK_SHIFT = 1.0                 # px toward the turn


def _bank_picture_u(u):
    """Where, from the middle of the banked-right picture, the level ship's offset u lands."""
    if abs(u) <= FUSELAGE_HALF:
        return u + BANK_SHIFT
    scale = BANK_LOWERED if u > 0 else BANK_RAISED
    return math.copysign(FUSELAGE_HALF, u) + (u - math.copysign(FUSELAGE_HALF, u)) * scale + BANK_SHIFT


def _bank_map(banked):
    """Maps a pixel of the (banked right) picture back onto the level ship."""
    def fn(x, y):
        if not banked:
            return x, y
        pu = x - 16.0 - BANK_SHIFT
        if abs(pu) <= FUSELAGE_HALF:
            return 16.0 + pu, y
        scale = BANK_LOWERED if pu > 0 else BANK_RAISED
        edge = math.copysign(FUSELAGE_HALF, pu)
        return 16.0 + edge + (pu - edge) / scale, y
    return fn


def _bank_column(x, banked):
    """The column of the banked picture that shows the level ship's column x."""
    if not banked:
        return x
    return int(math.floor(16.0 + _bank_picture_u(x + 0.5 - 16.0)))


def _despeckle(s, ramp):
    """Lone dark pixels inside the hull (where two parts' shaded rims meet) take their neighbours' shade."""
    index = {c: i for i, c in enumerate(ramp)}
    for _ in range(3):  # a fixed pixel may leave its dark neighbour alone in turn
        if not _despeckle_pass(s, ramp, index):
            return


def _despeckle_pass(s, ramp, index):
    fixes = []
    for y in range(s.h):
        for x in range(s.w):
            k = index.get(s.get(x, y))
            if k is None or k > 1:
                continue
            around = [index.get(s.get(x + dx, y + dy)) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))]
            lighter = sorted(v for v in around if v is not None and v >= k + 2)
            if len(lighter) >= 3:
                fixes.append((x, y, ramp[lighter[len(lighter) // 2]]))
    for x, y, c in fixes:
        s.set(x, y, c)
    return fixes


def fighter(banked):
    s = Solid(32, 32)
    m = _bank_map(banked)
    cx = 16.0
    body = mirrored([(15.4, 1.0), (14.2, 4.0), (13.3, 9.0), (12.8, 14.0), (12.4, 22.0), (12.8, 27.5),
                     (13.6, 28.6)], cx)
    wing = [(13.0, 12.0), (5.0, 19.0), (1.2, 23.5), (1.6, 26.5), (6.0, 26.0), (13.0, 25.5)]
    pod = [(8.0, 9.5), (8.7, 7.0), (10.3, 7.0), (11.0, 9.5), (11.0, 23.0), (8.0, 23.0)]
    tail = [(13.0, 23.0), (10.0, 27.0), (10.3, 28.6), (13.5, 28.6)]  # ends on the nozzles' row
    flip = lambda pts: [(2 * cx - x, y) for x, y in pts]
    # level: the left side a little brighter (light from the top left); banked right: the lowered
    # right wing turns from the light, the raised left one catches it
    left, right = (2.6, 2.6) if not banked else (3.0, 2.0)
    s.part(transformed(polygon(wing), m), P.HULL_GREY, base=left, bevel=1.5)
    s.part(transformed(polygon(flip(wing)), m), P.HULL_GREY, base=right, bevel=1.5)
    s.part(transformed(polygon(tail), m), P.HULL_GREY, base=left - 0.5, bevel=1.2)
    s.part(transformed(polygon(flip(tail)), m), P.HULL_GREY, base=right - 0.5, bevel=1.2)
    s.part(transformed(polygon(pod), m), P.HULL_GREY, base=left + 0.4, bevel=1.2)
    s.part(transformed(polygon(flip(pod)), m), P.HULL_GREY, base=right + 0.4, bevel=1.2)
    s.part(transformed(body, m), P.HULL_GREY, base=3.0, bevel=2.5, amp=2.6)
    if banked:  # the fuselage's left flank, its underside, turned into view
        flank = polygon([(12.2, 8.0), (13.4, 6.0), (13.4, 27.0), (12.2, 27.5)])
        s.part(transformed(flank, m), P.HULL_GREY[:3], base=0.8, bevel=1.0, amp=0.8)
    s.part(transformed(ellipse(cx, 10.8, 1.9, 3.6), m), P.CANOPY_BLUE, dome=True, base=2.0)
    _despeckle(s, P.HULL_GREY)
    s.outline(P.OUTLINE)
    # exhaust below the nozzles, lights on the gun pods and wing tips
    red, yellow = P.EXHAUST_RED, P.LIGHT_YELLOW
    for y, cols in ((29, [(14, 2), (15, 3), (16, 3), (17, 2)]), (30, [(15, 4), (16, 4)]),
                    (31, [(15, 1), (16, 1)])):
        for x, shade in cols:
            s.set(_bank_column(x, banked), y, red[shade])
    for x in (9, 22):
        s.set(_bank_column(x, banked), 8, yellow[3])
        s.set(_bank_column(x, banked), 9, yellow[2])
    for x in (2, 29):
        s.set(_bank_column(x, banked), 24, yellow[2])
        s.set(_bank_column(x, banked), 25, yellow[1])
    s.set(_bank_column(16, banked), 16, yellow[2])
    s.set(_bank_column(15, banked), 16, yellow[2])
    return s


def mirrored_cell(s):
    out = Solid(s.w, s.h)
    for y in range(s.h):
        for x in range(s.w):
            out.set(s.w - 1 - x, y, s.get(x, y))
    return out


def player_cells():
    right = fighter(True)
    return [fighter(False), right, mirrored_cell(right)]


# --- enemies -------------------------------------------------------------------------------------

def winged_craft():
    """A red winged craft that faces down toward the player, its wings swept back (up)."""
    s = Solid(32, 32)
    cx = 16.0
    wing = [(12.5, 9.0), (6.0, 4.0), (1.2, 1.5), (2.0, 7.0), (4.0, 12.0), (3.0, 17.0), (7.5, 15.0),
            (9.0, 20.0), (13.0, 21.0)]
    s.part(polygon(wing), P.CRAFT_RED, base=2.4, bevel=1.6)
    s.part(polygon([(2 * cx - x, y) for x, y in wing]), P.CRAFT_RED, base=2.0, bevel=1.6)
    # membrane ribs
    for (x0, y0, x1, y1) in ((11, 11, 3, 3), (11, 15, 5, 13), (11, 18, 8, 18)):
        for t in range(9):
            x = x0 + (x1 - x0) * t / 8.0
            y = y0 + (y1 - y0) * t / 8.0
            for xx, shade in ((int(x), 1), (int(2 * cx - x - 0.01), 1)):
                if s.get(xx, int(y)) is not None:
                    s.set(xx, int(y), P.CRAFT_RED[shade])
    body = mirrored([(15.0, 3.0), (12.6, 8.0), (11.6, 15.0), (12.2, 22.0), (13.5, 27.5), (15.2, 30.5)], cx)
    s.part(body, P.CRAFT_RED, base=3.0, bevel=3.0, amp=2.5)
    s.part(mirrored([(16.0, 19.0), (13.2, 21.0), (13.0, 24.5), (14.8, 27.5)], cx), P.CRAFT_RED, base=1.4,
           bevel=1.0, amp=1.0)
    for ex in (-1, 1):  # two slanted eyes, glaring down at the player
        eye = [(cx + ex * 3.6, 22.4), (cx + ex * 1.0, 23.8), (cx + ex * 1.1, 25.1), (cx + ex * 3.4, 24.2)]
        s.part(polygon(eye), P.EYE_YELLOW, base=2.2, amp=0.9)
    s.set(14, 23, P.EYE_YELLOW[3])
    s.set(17, 23, P.EYE_YELLOW[3])
    s.part(ellipse(16.0, 11.0, 1.4, 3.0), P.CRAFT_RED, dome=True, base=4.0)
    s.outline(P.OUTLINE)
    return s


def armoured_craft():
    """A blue armoured craft facing down: a narrow hull between two heavy shoulder plates, set apart by
    dark gaps, guns under the plates, engines at the back and a dark visor with two yellow eyes."""
    s = Solid(32, 32)
    cx = 16.0
    blue, grey = P.ARMOUR_BLUE, P.STEEL_GREY

    def shoulder(m):
        right = m(0) > cx
        flip = lambda pts: [(m(x), y) for x, y in pts]
        # the gun under the plate, its muzzle pointing at the player
        s.part(polygon(flip([(3.5, 20.0), (6.5, 20.0), (6.5, 28.5), (3.5, 28.5)])), grey, base=2.4, bevel=1.0,
               amp=1.6)
        plate = polygon(flip([(10.0, 4.0), (6.5, 5.0), (2.0, 8.5), (0.8, 13.5), (1.2, 20.5), (3.5, 24.0),
                              (8.0, 24.5), (10.0, 20.0)]))
        s.part(plate, blue, base=2.2 if right else 2.8, bevel=1.8, amp=2.6)
        # its lower half is a second, darker plate hung under the first
        lower = polygon(flip([(0.0, 14.6), (10.5, 13.6), (10.5, 26.0), (0.0, 26.0)]))
        s.part(lambda x, y: plate(x, y) and lower(x, y), blue, base=1.7 if right else 2.2, bevel=1.4,
               amp=1.8)
    _both_sides(shoulder, cx)
    hull = mirrored([(14.0, 1.5), (12.0, 4.0), (11.2, 11.0), (11.4, 22.0), (13.0, 28.0), (15.2, 31.0)], cx)
    s.part(hull, blue, base=2.8, bevel=2.0, amp=2.6)
    # the raised back plate of the hull
    s.part(mirrored([(15.0, 4.5), (13.2, 6.5), (13.0, 13.5), (15.0, 15.0)], cx), blue, base=3.8, bevel=1.2,
           amp=1.4)
    # the visor across the front
    s.part(mirrored([(15.5, 19.5), (12.0, 20.0), (12.2, 24.0), (15.5, 24.5)], cx), blue[:2], base=0.2, amp=0.6)
    s.outline(P.OUTLINE)

    # seams: the shoulder plates are two plates each, the hull has a joint behind the visor
    def seams(m):
        _seam(s, blue, m(2), 14, m(9), 13, blue[1], blue[5])
        _seam(s, blue, m(3), 21, m(9), 19, blue[1])
    _both_sides(seams, cx)
    _seam(s, blue, 12, 17, 19, 17, blue[1], blue[4])
    # engines at the back and the eyes in the visor
    for x in (13, 14, 17, 18):
        s.set(x, 1, P.EXHAUST_RED[3])
    s.set(13, 0, P.EXHAUST_RED[1])
    s.set(18, 0, P.EXHAUST_RED[1])
    for x0 in (13, 17):
        s.set(x0, 21, P.EYE_YELLOW[2])
        s.set(x0 + 1, 21, P.EYE_YELLOW[3])
        s.set(x0, 22, P.EYE_YELLOW[1])
        s.set(x0 + 1, 22, P.EYE_YELLOW[2])
    return s


def _line_pixels(x0, y0, x1, y1):
    n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
    return [(int(round(x0 + (x1 - x0) * t / max(n - 1, 1))), int(round(y0 + (y1 - y0) * t / max(n - 1, 1))))
            for t in range(n)]


def _seam(s, plating, x0, y0, x1, y1, dark, lit=None, lit_step=(0, 1)):
    """A panel line scribed into the plating (only over pixels of the plating's colours), with the lit
    lip of the next plate beside it."""
    plate = set(plating)
    for x, y in _line_pixels(x0, y0, x1, y1):
        if s.get(x, y) in plate:
            s.set(x, y, dark)
    if lit is None:
        return
    for x, y in _line_pixels(x0, y0, x1, y1):
        lx, ly = x + lit_step[0], y + lit_step[1]
        if s.get(lx, ly) in plate and s.get(lx, ly) != dark:
            s.set(lx, ly, lit)


def _both_sides(fn, cx):
    """Runs fn(mirror) for the left half (mirror = identity) and the right half of a symmetric craft."""
    fn(lambda x: x)
    fn(lambda x: 2 * cx - x)


def warship():
    """The boss of stages 1 to 4: a heavy teal warship bearing down, bow at the bottom. Swept wings with
    thick fins trailing behind them, plated hull with panel lines, grey gun turrets on the wings, red
    sensor eyes at the bow and three engines glowing at the stern."""
    s = Solid(64, 64)
    cx = 32.0
    teal, grey = P.WARSHIP_TEAL, P.STEEL_GREY

    def flip(points, m):
        return [(m(x), y) for x, y in points]

    # trailing fins first, so the wings and hull overlap their roots
    def fins(m):
        right = m(0) > cx
        s.part(polygon(flip([(4.0, 25.0), (0.6, 14.0), (1.0, 10.5), (3.8, 10.5), (13.0, 20.0)], m)), teal,
               base=1.9 if right else 2.4, bevel=1.6)
        s.part(polygon(flip([(15.5, 18.0), (9.5, 6.0), (10.5, 3.0), (13.5, 3.5), (22.5, 15.0)], m)), teal,
               base=1.9 if right else 2.4, bevel=1.6)
    _both_sides(fins, cx)

    def wing(m):
        right = m(0) > cx
        s.part(polygon(flip([(24.0, 13.0), (12.0, 17.5), (4.0, 22.0), (1.5, 27.5), (2.5, 34.0), (8.0, 37.5),
                             (24.0, 45.0)], m)), teal, base=2.1 if right else 2.6, bevel=2.2, amp=2.4)
        # a raised armour plate along the wing's leading edge
        s.part(polygon(flip([(23.0, 38.0), (8.5, 33.0), (4.0, 31.5), (4.5, 34.0), (9.0, 37.0), (23.0, 43.5)], m)),
               teal, base=3.2, bevel=1.2, amp=1.5)
    _both_sides(wing, cx)

    hull = mirrored([(28.0, 3.5), (24.5, 7.0), (22.5, 16.0), (21.5, 30.0), (22.5, 44.0), (24.5, 53.0),
                     (28.0, 59.5), (31.0, 62.5)], cx)
    s.part(hull, teal, base=2.6, bevel=3.0, amp=2.6)
    # the raised spine down the middle of the hull
    s.part(mirrored([(30.0, 7.0), (27.0, 11.0), (26.5, 36.0), (29.0, 41.0)], cx), teal, base=3.5, bevel=1.6,
           amp=1.7)
    # the bow: a dark armoured prow with the sensor eyes
    s.part(mirrored([(31.0, 42.0), (25.5, 44.0), (24.5, 51.0), (27.5, 57.5), (31.0, 60.0)], cx), teal[:4],
           base=1.0, bevel=1.5, amp=1.6)

    # engines at the stern: grey housings with hot exhaust inside
    for ex in (26.0, 32.0, 38.0):
        s.part(ellipse(ex, 4.8, 3.1, 3.4), grey, base=2.2, bevel=1.2, amp=2.0)
        s.part(ellipse(ex, 4.4, 1.7, 2.0), P.EXHAUST_RED, dome=True, base=2.8, amp=1.8)
    for ex in (26, 32, 38):
        s.set(ex - 1, 4, P.LIGHT_YELLOW[3])
        s.set(ex - 1, 3, P.LIGHT_YELLOW[2])

    # gun turrets on the wings, barrels pointing down at the player
    def turret(m):
        tx = m(13.0)
        s.part(polygon([(tx - 1.0, 29.0), (tx + 1.0, 29.0), (tx + 1.0, 36.5), (tx - 1.0, 36.5)]), grey, base=2.0,
               bevel=1.0, amp=1.5)
        s.part(ellipse(tx, 27.5, 3.6, 3.3), grey, dome=True, base=2.4, amp=2.2)
    _both_sides(turret, cx)

    s.outline(P.OUTLINE)

    # panel lines: across the hull, along the wings, round the spine; each with a lit lip below
    dark, lip = teal[1], teal[5]
    for y in (13, 22, 31):
        _seam(s, teal, 23, y, 26, y, dark, lip)
        _seam(s, teal, 38, y, 41, y, dark, lip)
    _seam(s, teal, 25, 42, 39, 42, teal[0], lip)
    _seam(s, teal, 29, 57, 35, 57, teal[0])
    _seam(s, teal, 32, 11, 32, 36, teal[2])  # the spine's two plates
    # vents on the flanks and rivets along the spine
    for y in (34, 36, 38):
        _seam(s, teal, 23, y, 25, y, teal[0])
        _seam(s, teal, 39, y, 41, y, teal[0])
    for y in (16, 26):
        s.set(28, y, teal[5])
        s.set(35, y, teal[4])

    def wing_lines(m):
        _seam(s, teal, m(22), 17, m(8), 22, dark, lip)
        _seam(s, teal, m(21), 25, m(5), 28, dark, lip)
        _seam(s, teal, m(18), 17, m(18), 24, dark)
        _seam(s, teal, m(9), 22, m(9), 30, dark)
        _seam(s, teal, m(2.5), 13, m(8), 20, dark)  # down the fins
        _seam(s, teal, m(12), 5, m(18), 14, dark)
    _both_sides(wing_lines, cx)

    # the red eyes of the bow and lamps at the wing tips
    def eyes(m):
        for x, y, k in ((27, 47, 2), (28, 47, 3), (29, 48, 2), (27, 48, 1), (28, 48, 2), (29, 49, 1)):
            s.set(int(m(x + 0.5) - 0.5), y, P.EYE_RED[k])
        s.set(int(m(3.5) - 0.5), 29, P.EYE_RED[2])
        s.set(int(m(3.5) - 0.5), 30, P.EYE_RED[1])
    _both_sides(eyes, cx)
    return s


def star_burst():
    """The last boss: a grey spiked star burst around a red core."""
    s = Solid(64, 64)
    cx = cy = 32.0
    points = []
    n = 12
    for i in range(2 * n):
        ang = math.pi * i / n - math.pi / 2 + 0.13
        r = (30.5 if i % 4 == 0 else 25.0) if i % 2 == 0 else 12.5
        points.append((cx + r * math.cos(ang), cy + r * math.sin(ang)))
    s.part(polygon(points), P.STEEL_GREY, base=2.6, bevel=2.2, amp=2.6)
    s.part(ellipse(cx, cy, 14.0, 14.0), P.STEEL_GREY, dome=True, base=2.0, amp=2.4)
    s.part(ellipse(cx, cy, 10.6, 10.6), P.STEEL_GREY[:3], base=0.4, bevel=1.0, amp=1.0)
    s.part(ellipse(cx, cy, 8.8, 8.8), P.CORE_RED, dome=True, base=2.4, amp=2.6)
    for x, y, k in ((28, 28, 5), (29, 28, 4), (28, 29, 4)):
        s.set(x, y, P.CORE_RED[k])
    # rivets around the core ring
    for i in range(8):
        ang = math.pi * i / 4 + math.pi / 8
        s.set(int(cx + 12.3 * math.cos(ang)), int(cy + 12.3 * math.sin(ang)), P.STEEL_GREY[5])
    s.outline(P.OUTLINE)
    return s
