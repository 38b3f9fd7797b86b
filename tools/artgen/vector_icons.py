"""The desktop's scalable icon and its one-colour symbolic icon, as SVG.

The scalable icon is the pixel icon of icons.app_icon drawn as shapes: the same rings,
ellipses, colours and glint on the same 32-unit grid, so that at any size it shows what the
pixel icons show at theirs. `colour_at` reads the shapes back at a point; check.py holds the
shapes to the 512-pixel icon, so a change to the one without the other is caught.

The symbolic icon is the same figure reduced to one colour on a 16-unit grid: the bezel, the
golden ring of the eye, and its heart with the glint left out, as GNOME's symbolic icons are.
"""

import math

from palette import GEMS, GOLD, INK, NIGHT, WHITE

# The layout of icons.app_icon on its 32-unit grid, measured at the large sizes (where a ring's
# width is its share of the grid, not the one pixel the small sizes keep).
CENTRE = 16.0
OUTER, BEZEL_OUT, BEZEL_IN, EYE = 15.6, 14.6, 12.4, 11.6
# The eye: an ellipse a little above the middle, its bands at these fractions of it, and the
# heart, a smaller ellipse higher still.
EYE_CY, EYE_RX, EYE_RY = -0.5, 11.4, 11.6
GOLD_BAND, INNER_BAND = 0.8, 0.62
HEART_CY, HEART_RX, HEART_RY, HEART_CORE = -1.6, 5.2, 6.4, 0.55
GLINT = ((12, 9), (13, 9), (12, 10))

# The bezel is lit from the top left: each band of gold spans the directions within this many
# degrees of the light (lit > 0.9, > 0.2 and > -0.5 in icons.app_icon, as angles).
BEZEL_BANDS = ((GOLD[2], 180.0), (GOLD[3], math.degrees(math.acos(-0.5 / math.sqrt(2)))),
               (GOLD[5], math.degrees(math.acos(0.2 / math.sqrt(2)))),
               (GOLD[6], math.degrees(math.acos(0.9 / math.sqrt(2)))))
LIGHT = 225.0  # the top left, in degrees from the x axis (y pointing down)


def _hex(colour):
    return "#%02x%02x%02x" % tuple(colour)


# --- the shapes --------------------------------------------------------------------------------
# Each layer: (kind, geometry, colour, side); later layers cover earlier ones. A side "lit"
# or "heart-lit" keeps the layer to the half of the icon its two-tone shading lights:
# ux + uy < 0 for the eye's bands, ux + uy > -3 for the heart.

def _layers():
    layers = [("circle", (0.0, 0.0, OUTER), INK, None)]
    for colour, half in BEZEL_BANDS:
        layers.append(("sector", (BEZEL_IN, BEZEL_OUT, half), colour, None))
    layers.append(("circle", (0.0, 0.0, BEZEL_IN), INK, None))
    eye = (0.0, 0.0, EYE)
    layers.append(("circle", eye, GEMS[3][2], None))
    layers.append(("circle", eye, GEMS[3][3], "lit"))
    for band, dark, light in ((GOLD_BAND, GOLD[2], GOLD[4]), (INNER_BAND, GEMS[2][2], GEMS[2][3])):
        geometry = (0.0, EYE_CY, EYE_RX * band, EYE_RY * band)
        layers.append(("ellipse", geometry, dark, None))
        layers.append(("ellipse", geometry, light, "lit"))
    heart = (0.0, HEART_CY, HEART_RX, HEART_RY)
    layers.append(("ellipse", heart, GEMS[4][2], None))
    layers.append(("ellipse", heart, GEMS[4][1], "heart-lit"))
    layers.append(("ellipse", (0.0, HEART_CY, HEART_RX * HEART_CORE, HEART_RY * HEART_CORE),
                   NIGHT[0], None))
    for gx, gy in GLINT:
        layers.append(("square", (gx, gy), WHITE, None))
    return layers


def _inside(kind, g, ux, uy):
    if kind == "circle":
        return math.hypot(ux - g[0], uy - g[1]) < g[2]
    if kind == "ellipse":
        return math.hypot((ux - g[0]) / g[2], (uy - g[1]) / g[3]) < 1.0
    if kind == "sector":
        r = math.hypot(ux, uy)
        if not g[0] < r <= g[1]:
            return False
        angle = math.degrees(math.atan2(uy, ux)) % 360.0
        off = abs((angle - LIGHT + 180.0) % 360.0 - 180.0)
        return off < g[2]
    if kind == "square":
        x, y = ux + CENTRE, uy + CENTRE
        return g[0] <= x < g[0] + 1 and g[1] <= y < g[1] + 1
    raise ValueError(kind)


def _on_side(side, ux, uy):
    if side == "lit":
        return ux + uy < 0
    if side == "heart-lit":
        return ux + uy > -3
    return True


def colour_at(x, y):
    """The scalable icon's colour at (x, y) of its 32-unit grid, None where it is clear."""
    ux, uy = x - CENTRE, y - CENTRE
    colour = None
    for kind, g, c, side in _layers():
        if _on_side(side, ux, uy) and _inside(kind, g, ux, uy):
            colour = c
    return colour


# --- SVG ---------------------------------------------------------------------------------------

def _n(v):
    """A coordinate as SVG text: three decimals at most, no trailing zeros."""
    text = "%.3f" % v
    return text.rstrip("0").rstrip(".") if "." in text else text


def _point(r, degrees):
    a = math.radians(degrees)
    return CENTRE + r * math.cos(a), CENTRE + r * math.sin(a)


def _element(kind, g, fill, clip):
    attrs = ' fill="%s"%s' % (fill, ' clip-path="url(#%s)"' % clip if clip else "")
    if kind == "circle":
        return '<circle cx="%s" cy="%s" r="%s"%s/>' % (
            _n(CENTRE + g[0]), _n(CENTRE + g[1]), _n(g[2]), attrs)
    if kind == "ellipse":
        return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s/>' % (
            _n(CENTRE + g[0]), _n(CENTRE + g[1]), _n(g[2]), _n(g[3]), attrs)
    if kind == "square":
        return '<rect x="%d" y="%d" width="1" height="1"%s/>' % (g[0], g[1], attrs)
    # An annular sector around the light's direction; the whole ring when it goes all round.
    r0, r1, half = g
    if half >= 180.0:
        return ('<path d="M%s %sa%s %s 0 1 0 %s 0a%s %s 0 1 0 %s 0ZM%s %sa%s %s 0 1 1 %s 0a%s %s 0 1 1 %s 0Z"'
                ' fill-rule="evenodd"%s/>') % (
            _n(CENTRE - r1), _n(CENTRE), _n(r1), _n(r1), _n(2 * r1), _n(r1), _n(r1), _n(-2 * r1),
            _n(CENTRE - r0), _n(CENTRE), _n(r0), _n(r0), _n(2 * r0), _n(r0), _n(r0), _n(-2 * r0),
            attrs)
    a0, a1 = LIGHT - half, LIGHT + half
    large = 1 if 2 * half > 180.0 else 0
    p0, p1, p2, p3 = _point(r1, a0), _point(r1, a1), _point(r0, a1), _point(r0, a0)
    return '<path d="M%s %sA%s %s 0 %d 1 %s %sL%s %sA%s %s 0 %d 0 %s %sZ"%s/>' % (
        _n(p0[0]), _n(p0[1]), _n(r1), _n(r1), large, _n(p1[0]), _n(p1[1]),
        _n(p2[0]), _n(p2[1]), _n(r0), _n(r0), large, _n(p3[0]), _n(p3[1]), attrs)


# The halves of the two-tone shading, as clip paths over the 32-unit square: x + y < 32 is
# ux + uy < 0, and x + y > 29 is ux + uy > -3.
CLIPS = {
    "lit": "0 0 32 0 0 32",
    "heart-lit": "29 0 32 0 32 32 0 32 0 29",
}


def scalable_svg():
    lines = ['<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 32 32">',
             "<defs>"]
    for name, points in CLIPS.items():
        lines.append('<clipPath id="%s"><polygon points="%s"/></clipPath>' % (name, points))
    lines.append("</defs>")
    for kind, g, colour, side in _layers():
        lines.append(_element(kind, g, _hex(colour), side))
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def _ring(cx, cy, rx, ry, clockwise):
    """A closed ellipse for a path, drawn one way round or the other."""
    sweep = 1 if clockwise else 0
    return "M%s %sa%s %s 0 1 %d %s 0a%s %s 0 1 %d %s 0Z" % (
        _n(cx - rx), _n(cy), _n(rx), _n(ry), sweep, _n(2 * rx), _n(rx), _n(ry), sweep, _n(-2 * rx))


def symbolic_svg():
    """The 16-unit one-colour figure: the bezel's ring, the eye's golden ring and the heart,
    holes cut by the even-odd rule."""
    h = 0.5  # the 32-unit layout at half size
    c = 8.0
    parts = [
        _ring(c, c, OUTER * h, OUTER * h, True),
        _ring(c, c, BEZEL_IN * h, BEZEL_IN * h, False),
        _ring(c, c + EYE_CY * h, EYE_RX * GOLD_BAND * h, EYE_RY * GOLD_BAND * h, True),
        _ring(c, c + EYE_CY * h, EYE_RX * INNER_BAND * h, EYE_RY * INNER_BAND * h, False),
        # The heart a little smaller than the pixel icon's, to stay inside the golden ring.
        _ring(c, c + HEART_CY * h, HEART_RX * 0.85 * h, HEART_RY * 0.85 * h, True),
    ]
    # The glint, a hole at the top left of the heart where the pixel icon's glint is.
    glint = _ring(6.9, 5.7, 0.55, 0.55, False)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">\n'
            '<path fill="#2e3436" fill-rule="evenodd" d="%s%s"/>\n</svg>\n' % ("".join(parts), glint))


def check_against(icon_512):
    """How many pixels of the 512-pixel icon (an RGBA array) the scalable icon colours
    otherwise, sampled at the pixels' centres."""
    n = icon_512.shape[0]
    wrong = 0
    for y in range(n):
        for x in range(n):
            want = colour_at((x + 0.5) * 32.0 / n, (y + 0.5) * 32.0 / n)
            px = icon_512[y, x]
            if want is None:
                wrong += int(px[3] != 0)
            else:
                wrong += int(px[3] == 0 or tuple(int(v) for v in px[:3]) != tuple(want))
    return wrong
