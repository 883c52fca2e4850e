"""Colour ramps shared by the sheets, each from dark to light."""
from .raster import hexrgb


def ramp(*codes):
    return [hexrgb(c) for c in codes]


OUTLINE = hexrgb("101418")
HULL_GREY = ramp("2a3038", "4a525e", "6e7886", "96a0ae", "c0c8d2", "eef2f6")
CANOPY_BLUE = ramp("0c1a50", "16308c", "2456c8", "4c8cf0", "a8d4ff")
EXHAUST_RED = ramp("6a0a0a", "b01818", "e83a20", "ff8a30", "ffe070")
LIGHT_YELLOW = ramp("8a6000", "d8a000", "ffd830", "fff4a0")
CRAFT_RED = ramp("3a0608", "6e0c12", "a8161c", "e02a2a", "ff6a5a", "ffb0a0")
ARMOUR_BLUE = ramp("0a1440", "14286e", "1e44a8", "3a6ee0", "7aa8ff", "c8dcff")
WARSHIP_TEAL = ramp("03201e", "064440", "0b6e66", "129a8e", "3cc8b8", "9cf0e4")
STEEL_GREY = ramp("1c1e24", "3a3e48", "5c626e", "868c98", "b2b8c2", "e4e8ee")
CORE_RED = ramp("400000", "800808", "c01010", "ff3020", "ff8060", "ffd0b0")
EYE_RED = ramp("600000", "d01010", "ff5030", "ffc0a0")
EYE_YELLOW = ramp("806000", "e0b000", "fff040", "ffffc0")
ROCK_ORANGE = ramp("3a1804", "6e300a", "a45010", "d87818", "f8a040", "ffd890")
ROCK_CYAN = ramp("04262e", "0a4a58", "107888", "20a8b8", "58d8e4", "b8f8ff")
FLAME = ramp("701000", "c02808", "f05a10", "ff9a20", "ffd84a", "fff8c0")
BEAM_CYAN = ramp("0a6a80", "10c8e8", "ffffff")
LENS = ramp("0a1c78", "1840c8", "2a78f0", "40b8ff", "90eeff", "f0ffff")
# the enemy missile: a cooler, bluer steel than the ship's hull, and a warm warhead
MISSILE_STEEL = ramp("222c40", "2e3e5a", "4c6488", "7c98bc", "b8cce4")
MISSILE_OUTLINE = hexrgb("06080e")
WARHEAD = ramp("a02c08", "e06010", "ffa030", "ffe080")
