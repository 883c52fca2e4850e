"""The player's fighter, the enemy craft and the two bosses (white-ground sheets)."""
import math

from . import palette as P
from .raster import Solid, ellipse, mirrored, polygon, transformed


# --- the player's fighter: 3 cells of 32 x 32 (level, banked right, banked left) ------------------

# A banked ship: the wing on the side it rolls to is foreshortened most; the picture slides that way.
BANK_DIP, BANK_LIFT, BANK_SHIFT = 0.64, 0.94, 1.0


def _bank_scale(u, bank):
    return BANK_DIP if (u > 0) == (bank > 0) else BANK_LIFT


def _bank_map(bank):
    """Maps a pixel of the banked picture back onto the level ship."""
    def fn(x, y):
        if bank == 0:
            return x, y
        u = x - 16.0 - BANK_SHIFT * bank
        return 16.0 + u / _bank_scale(u, bank), y
    return fn


def _bank_column(x, bank):
    """The column of the banked picture that shows the level ship's column x."""
    if bank == 0:
        return x
    u = x + 0.5 - 16.0
    return int(round(16.0 + u * _bank_scale(u, bank) + BANK_SHIFT * bank - 0.5))


def fighter(bank):
    s = Solid(32, 32)
    m = _bank_map(bank)
    cx = 16.0
    body = mirrored([(15.4, 1.0), (14.2, 4.0), (13.3, 9.0), (12.8, 14.0), (12.4, 22.0), (12.8, 27.5),
                     (13.6, 29.5)], cx)
    left_wing = polygon([(13.0, 12.0), (5.0, 19.0), (1.2, 23.5), (1.6, 26.5), (6.0, 26.0), (13.0, 25.5)])
    right_wing = polygon([(2 * cx - x, y) for x, y in [(13.0, 12.0), (5.0, 19.0), (1.2, 23.5), (1.6, 26.5),
                                                       (6.0, 26.0), (13.0, 25.5)]])
    pod_l = polygon([(8.0, 9.5), (8.7, 7.0), (10.3, 7.0), (11.0, 9.5), (11.0, 23.0), (8.0, 23.0)])
    pod_r = polygon([(2 * cx - x, y) for x, y in [(8.0, 9.5), (8.7, 7.0), (10.3, 7.0), (11.0, 9.5),
                                                  (11.0, 23.0), (8.0, 23.0)]])
    tail_l = polygon([(13.0, 23.0), (10.0, 28.0), (10.5, 30.0), (13.5, 28.5)])
    tail_r = polygon([(2 * cx - x, y) for x, y in [(13.0, 23.0), (10.0, 28.0), (10.5, 30.0), (13.5, 28.5)]])
    # the wing that lifts toward the light is brighter, the dipping one darker
    lift = {0: (2.6, 2.6), 1: (3.3, 1.6), -1: (1.6, 3.3)}[bank]
    s.part(transformed(left_wing, m), P.HULL_GREY, base=lift[0], bevel=1.5)
    s.part(transformed(right_wing, m), P.HULL_GREY, base=lift[1], bevel=1.5)
    s.part(transformed(tail_l, m), P.HULL_GREY, base=lift[0] - 0.5, bevel=1.2)
    s.part(transformed(tail_r, m), P.HULL_GREY, base=lift[1] - 0.5, bevel=1.2)
    s.part(transformed(pod_l, m), P.HULL_GREY, base=lift[0] + 0.4, bevel=1.2)
    s.part(transformed(pod_r, m), P.HULL_GREY, base=lift[1] + 0.4, bevel=1.2)
    s.part(transformed(body, m), P.HULL_GREY, base=3.0, bevel=2.5, amp=2.6)
    s.part(transformed(ellipse(cx, 10.8, 1.9, 3.6), m), P.CANOPY_BLUE, dome=True, base=2.0)
    s.outline(P.OUTLINE)
    # exhaust below the tail, lights on the gun pods and wing tips
    red, yellow = P.EXHAUST_RED, P.LIGHT_YELLOW
    for y, cols in ((29, [(14, 2), (15, 3), (16, 3), (17, 2)]), (30, [(15, 4), (16, 4)]),
                    (31, [(15, 1), (16, 1)])):
        for x, shade in cols:
            s.set(_bank_column(x, bank), y, red[shade])
    for x in (9, 22):
        s.set(_bank_column(x, bank), 8, yellow[3])
        s.set(_bank_column(x, bank), 9, yellow[2])
    for x in (2, 29):
        s.set(_bank_column(x, bank), 24, yellow[2])
        s.set(_bank_column(x, bank), 25, yellow[1])
    s.set(_bank_column(16, bank), 16, yellow[2] if bank == 0 else yellow[1])
    s.set(_bank_column(15, bank), 16, yellow[2])
    return s


def player_cells():
    return [fighter(0), fighter(1), fighter(-1)]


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
    """A blue armoured craft facing down: a heavy octagonal hull, shoulder plates, a visor with eyes."""
    s = Solid(32, 32)
    cx = 16.0
    shoulder = [(9.0, 6.0), (3.0, 8.0), (1.5, 13.0), (2.0, 22.0), (5.0, 25.0), (9.0, 23.0)]
    s.part(polygon(shoulder), P.ARMOUR_BLUE, base=2.6, bevel=1.8)
    s.part(polygon([(2 * cx - x, y) for x, y in shoulder]), P.ARMOUR_BLUE, base=2.2, bevel=1.8)
    hull = mirrored([(12.0, 2.0), (8.0, 5.0), (6.5, 10.0), (6.5, 21.0), (9.0, 27.0), (12.5, 30.0)], cx)
    s.part(hull, P.ARMOUR_BLUE, base=2.8, bevel=2.4, amp=2.6)
    s.part(mirrored([(13.0, 6.0), (10.5, 8.0), (10.0, 15.0), (12.0, 17.0)], cx), P.ARMOUR_BLUE, base=3.6,
           bevel=1.5, amp=1.6)
    # plate seams
    for x in range(8, 24):
        if s.get(x, 18) is not None:
            s.set(x, 18, P.ARMOUR_BLUE[1])
    for y in (12, 16):
        s.set(3, y, P.ARMOUR_BLUE[1])
        s.set(4, y, P.ARMOUR_BLUE[1])
        s.set(27, y, P.ARMOUR_BLUE[1])
        s.set(28, y, P.ARMOUR_BLUE[1])
    # the visor: a dark band across the front with two yellow eyes
    s.part(mirrored([(15.0, 20.5), (10.0, 21.0), (10.5, 24.5), (15.0, 25.0)], cx), P.ARMOUR_BLUE[:2], base=0,
           amp=0.6)
    for x in (11, 12, 13):
        s.set(x, 22, P.EYE_YELLOW[2])
        s.set(x, 23, P.EYE_YELLOW[1])
    for x in (18, 19, 20):
        s.set(x, 22, P.EYE_YELLOW[2])
        s.set(x, 23, P.EYE_YELLOW[1])
    s.set(12, 22, P.EYE_YELLOW[3])
    s.set(19, 22, P.EYE_YELLOW[3])
    s.outline(P.OUTLINE)
    return s


def warship():
    """The boss of stages 1 to 4: a large teal warship facing down, red eyes, spines trailing behind."""
    s = Solid(64, 64)
    cx = 32.0
    spines = [((30.0, 17.0), (34.0, 17.0), (32.0, 1.0)), ((23.5, 19.0), (28.0, 15.5), (19.0, 2.5)),
              ((17.0, 25.5), (21.0, 19.5), (7.0, 7.0)), ((12.5, 34.0), (15.5, 27.5), (1.5, 17.0))]
    for (a, b, tip) in spines:
        s.part(polygon([a, tip, b]), P.WARSHIP_TEAL, base=2.0, bevel=1.2)
        s.part(polygon([(2 * cx - a[0], a[1]), (2 * cx - tip[0], tip[1]), (2 * cx - b[0], b[1])]),
               P.WARSHIP_TEAL, base=1.6, bevel=1.2)
    fin = [(20.0, 26.0), (8.0, 34.0), (2.0, 44.0), (4.0, 50.0), (12.0, 46.0), (21.0, 46.0)]
    s.part(polygon(fin), P.WARSHIP_TEAL, base=2.3, bevel=2.0)
    s.part(polygon([(2 * cx - x, y) for x, y in fin]), P.WARSHIP_TEAL, base=1.9, bevel=2.0)
    hull = mirrored([(30.0, 12.0), (23.0, 16.0), (17.0, 26.0), (15.5, 38.0), (19.0, 50.0), (25.0, 58.0),
                     (30.0, 62.0)], cx)
    s.part(hull, P.WARSHIP_TEAL, base=2.6, bevel=4.0, amp=2.8)
    ridge = mirrored([(31.0, 14.0), (28.5, 20.0), (28.0, 34.0), (30.5, 38.0)], cx)
    s.part(ridge, P.WARSHIP_TEAL, base=3.6, bevel=1.5, amp=1.5)
    # the face: a dark brow plate, two red eyes, a jaw slot
    brow = mirrored([(31.0, 39.0), (22.0, 40.0), (20.5, 46.0), (24.0, 50.0), (30.0, 51.0)], cx)
    s.part(brow, P.WARSHIP_TEAL[:3], base=0.8, bevel=1.4, amp=1.2)
    for ex in (-1, 1):
        eye = polygon([(cx + ex * 3.0, 43.5), (cx + ex * 9.5, 42.0), (cx + ex * 9.0, 46.0), (cx + ex * 4.0, 46.5)])
        s.part(eye, P.EYE_RED, base=2.0, amp=1.4)
    for ex in (25, 38):
        s.set(ex, 43, P.EYE_RED[3])
    # panel seams along the flanks and a row of lamps on each fin
    for ex in (-1, 1):
        for k in range(5):
            s.set(int(cx + ex * (13.5 - 0.4 * k)) - (1 if ex < 0 else 0), 27 + 2 * k, P.WARSHIP_TEAL[1])
        for k, (x, y) in enumerate(((10.5, 40.5), (7.5, 43.5), (13.5, 41.5))):
            px = int(x) if ex < 0 else int(2 * cx - x)
            s.set(px, int(y), P.EYE_RED[2 if k == 0 else 1])
    for x in range(29, 35):
        s.set(x, 55, P.WARSHIP_TEAL[0])
    s.set(29, 56, P.WARSHIP_TEAL[0])
    s.set(34, 56, P.WARSHIP_TEAL[0])
    s.outline(P.OUTLINE)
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
