"""The colours of the jewel box: night grounds, velvet, gold, and one gem for each piece size.

Every picture draws from these few ramps, which keeps each blob set and each screen far
below the 256 colours its palette holds and makes the whole set read as one.
"""

from canvas import mix, ramp, rgb

# Outlines and the darkest ground.
INK = rgb(10, 4, 22)
BLACK = rgb(0, 0, 0)
WHITE = rgb(255, 255, 255)

# Night sky and lacquer, darkest first.
NIGHT = ramp((14, 8, 34), (22, 12, 50), (32, 18, 70), (44, 26, 92), (60, 36, 118), (80, 50, 146))
# Plum enamel, darkest first.
PLUM = ramp((38, 12, 50), (60, 22, 76), (86, 34, 104), (114, 52, 134), (146, 80, 166), (184, 124, 204))
# Velvet lining of the board's empty cells, darkest first.
VELVET = ramp((10, 6, 28), (22, 12, 48), (36, 20, 70), (50, 30, 92), (70, 46, 120))

# Gold for lettering, digits and fittings, darkest first.
GOLD = ramp(
    (70, 34, 8), (122, 70, 10), (176, 112, 14), (224, 158, 20), (244, 190, 40), (252, 222, 110),
    (255, 246, 200),
)

# The colours the high score screen fills and writes with (the nearest entries of the
# system colour table to its purple and gold).
SCORE_PURPLE = rgb(0x66, 0x33, 0x99)
SCORE_GOLD = rgb(0xFF, 0xCC, 0x00)
# The grey the pause screen fills the board with (system colour 190).
PAUSE_GREY = rgb(0x33, 0x33, 0x33)

# One gem for each cell count of a piece: cool and pale for the small ones, warm and bright
# for the large ones. Each ramp runs from the deepest shade to the highlight.
GEMS = {
    1: ramp((58, 46, 82), (100, 88, 126), (146, 134, 172), (190, 180, 212), (226, 218, 240), (255, 248, 255)),
    2: ramp((6, 52, 66), (12, 92, 106), (24, 138, 150), (60, 190, 192), (134, 230, 224), (222, 255, 248)),
    3: ramp((6, 54, 26), (12, 96, 46), (26, 144, 68), (64, 194, 100), (140, 232, 148), (224, 255, 224)),
    4: ramp((12, 22, 92), (22, 44, 150), (38, 80, 208), (78, 126, 242), (146, 180, 255), (226, 236, 255)),
    5: ramp((54, 14, 86), (94, 30, 138), (142, 54, 190), (186, 96, 228), (224, 156, 248), (252, 230, 255)),
    6: ramp((100, 36, 6), (164, 68, 8), (222, 112, 14), (248, 158, 44), (255, 204, 116), (255, 242, 210)),
    7: ramp((86, 6, 22), (146, 14, 38), (206, 30, 54), (240, 78, 94), (255, 150, 158), (255, 228, 232)),
    9: ramp((100, 76, 6), (164, 132, 14), (222, 192, 28), (248, 226, 76), (255, 248, 158), (255, 255, 236)),
}

# The gems of the colour-blind mode: each keeps apart from every other in lightness or in
# the blue-yellow direction that all three kinds of colour blindness still see, pale for the
# small pieces and deep or warm for the large ones. Each base sits in the middle of its ramp.
SAFE_BASES = {
    1: (211, 255, 187), 2: (122, 249, 248), 3: (65, 150, 129), 4: (29, 27, 225),
    5: (135, 70, 171), 6: (233, 139, 70), 7: (143, 25, 7), 9: (255, 217, 0),
}


def _safe_ramp(base):
    dark = (10, 4, 22)
    return [mix(base, dark, 0.7), mix(base, dark, 0.45), mix(base, dark, 0.2), rgb(*base),
            mix(base, (255, 255, 255), 0.45), mix(base, (255, 255, 255), 0.85)]


SAFE_GEMS = {n: _safe_ramp(base) for n, base in SAFE_BASES.items()}

# The bar: a rod of pale crystal, and the same rod in ruby for the energy lost.
CRYSTAL = ramp((16, 40, 70), (34, 88, 130), (70, 150, 190), (130, 210, 232), (200, 244, 252), (250, 255, 255))
RUBY = ramp((60, 4, 16), (120, 10, 30), (186, 24, 46), (232, 64, 78), (255, 140, 140), (255, 222, 222))
