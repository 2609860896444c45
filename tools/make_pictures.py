#!/usr/bin/env python3
"""Draws the game's UI pictures (buttons, panels, icons, prizes) into assets/pictures/, and its desktop icon.

Every picture is drawn here from shapes, so nothing is downloaded and the output is the same on
every run. Each picture gets a NAME.png.json beside it with its pixels per unit in the scene, and
sliced ones the border that stays unscaled.
Run it again after changing a shape and commit the results:

    tools/make_pictures.py            # writes assets/pictures/*.png and packaging/icons/pelk-launch*
    tools/make_pictures.py --check    # fails when a committed picture differs from its drawing
"""

import argparse
import json
import math
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "pictures")


# ---- shapes as signed distances (negative inside), in pixels --------------------------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def rounded_box(cx, cy, hw, hh, r):
    def d(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return d


def polygon(points):
    def d(x, y):
        best = float("inf")
        inside = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            t = ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)
            t = min(1.0, max(0.0, t))
            best = min(best, math.hypot(x - ax - ex * t, y - ay - ey * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / (ey or 1e-12):
                inside = not inside
        return -best if inside else best
    return d


def ring(cx, cy, r, half_width):
    c = circle(cx, cy, r)
    return lambda x, y: abs(c(x, y)) - half_width


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def star_points(cx, cy, outer, inner, points=5, turn=-90.0):
    pts = []
    for k in range(points * 2):
        r = outer if k % 2 == 0 else inner
        a = math.radians(turn + k * 180.0 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(cx, cy, outer, inner, points=5, turn=-90.0):
    return polygon(star_points(cx, cy, outer, inner, points, turn))


def arc(cx, cy, r, half_width, start_deg, end_deg):
    """A ring segment between two angles (degrees, y down, clockwise on screen)."""
    band = ring(cx, cy, r, half_width)

    def d(x, y):
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360.0
        lo, hi = start_deg % 360.0, end_deg % 360.0
        within = lo <= a <= hi if lo <= hi else (a >= lo or a <= hi)
        if within:
            return band(x, y)
        # Outside the angles: the distance to the nearer end cap.
        ends = []
        for deg in (start_deg, end_deg):
            rad = math.radians(deg)
            ends.append(math.hypot(x - cx - r * math.cos(rad), y - cy - r * math.sin(rad)) - half_width)
        return min(ends)
    return d


# ---- painting -----------------------------------------------------------------------------------

class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def fill(self, shape, colour, soft=1.0):
        """Paints `colour` (r, g, b, a in 0..1, or a function of x and y giving one) over the shape."""
        for y in range(self.h):
            for x in range(self.w):
                d = shape(x + 0.5, y + 0.5)
                cover = min(1.0, max(0.0, 0.5 - d / soft))
                if cover <= 0.0:
                    continue
                c = colour(x + 0.5, y + 0.5) if callable(colour) else colour
                self.over(x, y, c, cover)

    def over(self, x, y, c, cover):
        p = self.px[y * self.w + x]
        a = c[3] * cover
        out_a = a + p[3] * (1.0 - a)
        if out_a <= 0.0:
            return
        for k in range(3):
            p[k] = (c[k] * a + p[k] * p[3] * (1.0 - a)) / out_a
        p[3] = out_a

    def png(self):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                for v in self.px[y * self.w + x]:
                    raw.append(int(round(min(1.0, max(0.0, v)) * 255.0)))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
                + chunk(b"IEND", b""))


def vertical(top, bottom, h):
    def colour(_x, y):
        t = y / h
        return tuple(top[k] + (bottom[k] - top[k]) * t for k in range(4))
    return colour


def radial(inner, outer, cx, cy, r):
    def colour(x, y):
        t = min(1.0, math.hypot(x - cx, y - cy) / r)
        return tuple(inner[k] + (outer[k] - inner[k]) * t for k in range(4))
    return colour


WHITE = (1.0, 1.0, 1.0, 1.0)
OUTLINE = (0.16, 0.14, 0.22, 1.0)
GOLD = (1.0, 0.80, 0.20, 1.0)
GOLD_DARK = (0.80, 0.52, 0.08, 1.0)


# ---- the pictures -------------------------------------------------------------------------------

def white():
    c = Canvas(4, 4)
    c.fill(lambda x, y: -10.0, WHITE)
    return c, None


def rounded():
    c = Canvas(96, 96)
    c.fill(rounded_box(48, 48, 47, 47, 28), WHITE)
    return c, [32, 32, 32, 32]


def panel():
    c = Canvas(128, 128)
    c.fill(rounded_box(64, 64, 63, 63, 40), (0.78, 0.78, 0.84, 1.0))
    c.fill(rounded_box(64, 62, 59, 59, 36), vertical((1, 1, 1, 1), (0.90, 0.91, 0.95, 1), 128))
    return c, [44, 44, 44, 44]


def button():
    # A raised button: a darker lip along the bottom edge under a lighter face.
    c = Canvas(96, 96)
    c.fill(rounded_box(48, 50, 47, 45, 30), (0.70, 0.70, 0.74, 1.0))
    c.fill(rounded_box(48, 45, 47, 43, 30), vertical((1, 1, 1, 1), (0.88, 0.88, 0.90, 1), 96))
    return c, [34, 34, 34, 36]


def dot():
    c = Canvas(128, 128)
    c.fill(circle(64, 64, 62), WHITE)
    return c, None


def ring_picture():
    c = Canvas(256, 256)
    c.fill(ring(128, 128, 118, 8), WHITE)
    c.fill(circle(128, 128, 110), (1, 1, 1, 0.18))
    return c, None


def glow():
    c = Canvas(256, 256)
    cx = cy = 128
    rays = []
    for k in range(12):
        a0 = math.radians(k * 30.0 - 6.0)
        a1 = math.radians(k * 30.0 + 6.0)
        rays.append(polygon([(cx, cy), (cx + 130 * math.cos(a0), cy + 130 * math.sin(a0)),
                             (cx + 130 * math.cos(a1), cy + 130 * math.sin(a1))]))
    c.fill(intersect(union(*rays), circle(cx, cy, 126)), radial((1, 0.97, 0.7, 0.9), (1, 0.85, 0.3, 0.0), cx, cy, 126),
           soft=2.0)
    c.fill(circle(cx, cy, 70), radial((1, 1, 0.9, 0.95), (1, 0.9, 0.5, 0.0), cx, cy, 70), soft=3.0)
    return c, None


def hand():
    c = Canvas(128, 128)
    finger = rounded_box(52, 40, 11, 34, 11)
    palm = rounded_box(66, 88, 30, 28, 16)
    thumb = rounded_box(36, 84, 9, 18, 9)
    shape = union(finger, palm, thumb)
    outline = lambda x, y: shape(x, y) - 5.0
    c.fill(outline, OUTLINE)
    c.fill(shape, WHITE)
    for k in range(3):
        c.fill(rounded_box(64 + k * 14, 64, 5, 6, 5), (0.85, 0.85, 0.9, 1.0))
    return c, None


def vibration():
    c = Canvas(128, 128)
    c.fill(subtract(rounded_box(64, 64, 24, 42, 9), rounded_box(64, 62, 16, 30, 4)), WHITE)
    c.fill(circle(64, 98, 3.5), WHITE)
    for side in (-1, 1):
        base = 0.0 if side > 0 else 180.0
        for k, r in enumerate((34, 46)):
            c.fill(arc(64, 64, r, 3.5, base - 30 + k * 4, base + 30 - k * 4), WHITE)
    return c, None


def sound():
    """A loudspeaker with two sound waves, white on clear."""
    c = Canvas(128, 128)
    c.fill(polygon([(18, 48), (40, 48), (66, 24), (66, 104), (40, 80), (18, 80)]), WHITE)
    c.fill(intersect(arc(60, 64, 22, 5, -50, 50), lambda x, y: 76 - x), WHITE)
    c.fill(intersect(arc(60, 64, 42, 5, -50, 50), lambda x, y: 76 - x), WHITE)
    return c, None


def person():
    """A waiting character: a round head over a rounded body, white on clear."""
    c = Canvas(128, 128)
    c.fill(circle(64, 34, 20), WHITE)
    c.fill(rounded_box(64, 90, 30, 34, 16), WHITE)
    return c, None


def strike():
    """The stroke across a switch that is off: a rounded bar with a dark edge."""
    c = Canvas(160, 32)
    c.fill(rounded_box(80, 16, 78, 14, 12), (0.13, 0.14, 0.24, 1))
    c.fill(rounded_box(80, 16, 72, 8, 8), (1.0, 0.38, 0.42, 1))
    return c, None


def highlight():
    # The upper-right quarter of the joystick ring, glowing; scenes turn it for the other quarters.
    c = Canvas(256, 256)
    c.fill(arc(128, 128, 112, 16, 275, 355), radial((1, 1, 1, 1), (1, 1, 1, 0.4), 128, 128, 128), soft=2.0)
    return c, None


def play_icon():
    c = Canvas(128, 128)
    c.fill(polygon([(40, 24), (40, 104), (106, 64)]), WHITE)
    return c, None


def retry_icon():
    c = Canvas(128, 128)
    c.fill(arc(64, 66, 38, 8, 200, 500 - 40), WHITE)
    c.fill(polygon([(18, 28), (22, 70), (58, 50)]), WHITE)
    return c, None


def next_icon():
    c = Canvas(128, 128)
    c.fill(union(rounded_box(52, 64, 34, 10, 6), polygon([(70, 26), (112, 64), (70, 102)])), WHITE)
    return c, None


def pause_icon():
    c = Canvas(128, 128)
    c.fill(union(rounded_box(44, 64, 14, 40, 6), rounded_box(84, 64, 14, 40, 6)), WHITE)
    return c, None


def gear_icon():
    """A cog with eight teeth round a hole, white on clear."""
    c = Canvas(128, 128)
    teeth = []
    for k in range(8):
        a = math.radians(k * 45.0)
        cx, cy = 64 + 44 * math.cos(a), 64 + 44 * math.sin(a)
        hw, hh = 11, 11
        teeth.append(lambda x, y, cx=cx, cy=cy, a=a: rounded_box(0, 0, hw, hh, 4)(
            (x - cx) * math.cos(a) + (y - cy) * math.sin(a), -(x - cx) * math.sin(a) + (y - cy) * math.cos(a)))
    c.fill(subtract(union(circle(64, 64, 40), *teeth), circle(64, 64, 17)), WHITE)
    return c, None


def shake_icon():
    """A framed view (a hill under the sun) between motion marks: the screen shake switch."""
    c = Canvas(128, 128)
    c.fill(subtract(rounded_box(64, 64, 34, 26, 6), rounded_box(64, 64, 26, 18, 2)), WHITE)
    c.fill(intersect(polygon([(38, 82), (58, 58), (72, 72), (80, 64), (92, 82)]), rounded_box(64, 64, 26, 18, 2)), WHITE)
    c.fill(circle(80, 54, 5), WHITE)
    for side in (-1, 1):
        for k in range(2):
            x = 64 + side * (44 + k * 10)
            c.fill(rounded_box(x, 64, 3.5, 18 - k * 7, 3.5), WHITE)
    return c, None


def shop_icon():
    """A shopping bag with a handle, white on clear."""
    c = Canvas(128, 128)
    c.fill(arc(64, 48, 20, 5, 180, 360), WHITE)
    c.fill(subtract(rounded_box(64, 80, 38, 34, 8), circle(64, 112, 0)), WHITE)
    return c, None


def lock_icon():
    """A padlock: what a look not bought yet shows, dark on clear."""
    c = Canvas(128, 128)
    c.fill(arc(64, 52, 22, 7, 180, 360), OUTLINE)
    c.fill(rounded_box(64, 82, 36, 30, 9), OUTLINE)
    c.fill(circle(64, 78, 7), (1, 1, 1, 0.9))
    c.fill(rounded_box(64, 90, 3, 10, 3), (1, 1, 1, 0.9))
    return c, None


def check_icon():
    """A tick: a look that is worn."""
    c = Canvas(128, 128)
    c.fill(union(polygon([(22, 66), (36, 52), (58, 74), (52, 94)]),
                 polygon([(44, 86), (92, 30), (108, 44), (56, 100)])), WHITE)
    return c, None


def look_outfit():
    """A T-shirt, white on clear: an outfit's tile, tinted with its colour."""
    c = Canvas(128, 128)
    shirt = union(polygon([(30, 30), (50, 22), (64, 30), (78, 22), (98, 30), (116, 54), (98, 66), (92, 58), (92, 110),
                           (36, 110), (36, 58), (30, 66), (12, 54)]))
    c.fill(lambda x, y: shirt(x, y) - 4.0, OUTLINE)
    c.fill(shirt, WHITE)
    c.fill(arc(64, 24, 14, 3, 20, 160), (0.8, 0.8, 0.85, 1.0))
    return c, None


def look_hat():
    """A hat with a brim, white on clear: a headwear tile, tinted with its colour."""
    c = Canvas(128, 128)
    hat = union(rounded_box(64, 62, 30, 30, 12), rounded_box(64, 92, 54, 9, 8))
    c.fill(lambda x, y: hat(x, y) - 4.0, OUTLINE)
    c.fill(hat, WHITE)
    c.fill(rounded_box(64, 78, 30, 5, 2), (0.8, 0.8, 0.85, 1.0))
    return c, None


def coin():
    c = Canvas(128, 128)
    c.fill(circle(64, 64, 60), GOLD_DARK)
    c.fill(circle(64, 61, 56), radial((1, 0.92, 0.45, 1), GOLD, 52, 48, 70))
    c.fill(ring(64, 61, 42, 3), GOLD_DARK)
    c.fill(star(64, 62, 26, 11), (1, 0.95, 0.6, 1))
    return c, None


def prize_gift():
    c = Canvas(256, 256)
    box = rounded_box(128, 160, 92, 76, 14)
    lid = rounded_box(128, 90, 104, 24, 10)
    c.fill(lambda x, y: min(box(x, y), lid(x, y)) - 6, OUTLINE)
    c.fill(box, vertical((0.95, 0.25, 0.35, 1), (0.75, 0.12, 0.25, 1), 256))
    c.fill(lid, (1.0, 0.36, 0.45, 1))
    c.fill(rounded_box(128, 150, 16, 96, 4), GOLD)
    c.fill(arc(100, 52, 26, 8, 20, 250), GOLD)
    c.fill(arc(156, 52, 26, 8, 290, 520), GOLD)
    return c, None


def prize_star():
    c = Canvas(256, 256)
    c.fill(lambda x, y: star(128, 134, 120, 52)(x, y) - 6, OUTLINE)
    c.fill(star(128, 134, 120, 52), radial((1, 0.95, 0.55, 1), (1, 0.7, 0.1, 1), 110, 110, 130))
    c.fill(star(128, 134, 60, 26), (1, 1, 0.8, 0.6))
    return c, None


def prize_crown():
    c = Canvas(256, 256)
    points = [(28, 196), (28, 84), (82, 136), (128, 56), (174, 136), (228, 84), (228, 196)]
    body = polygon(points)
    c.fill(lambda x, y: body(x, y) - 6, OUTLINE)
    c.fill(body, vertical((1, 0.88, 0.35, 1), (0.9, 0.6, 0.1, 1), 256))
    c.fill(rounded_box(128, 198, 104, 16, 6), GOLD_DARK)
    for x, y, col in ((28, 80, (0.3, 0.8, 1, 1)), (128, 50, (1, 0.3, 0.4, 1)), (228, 80, (0.4, 1, 0.5, 1))):
        c.fill(circle(x, y, 14), col)
    return c, None


def prize_rocket():
    c = Canvas(256, 256)
    body = union(rounded_box(128, 130, 36, 80, 34), polygon([(92, 120), (128, 24), (164, 120)]))
    fins = union(polygon([(92, 150), (52, 214), (96, 200)]), polygon([(164, 150), (204, 214), (160, 200)]))
    shape = union(body, fins)
    c.fill(lambda x, y: shape(x, y) - 6, OUTLINE)
    c.fill(fins, (0.95, 0.3, 0.35, 1))
    c.fill(body, vertical((1, 1, 1, 1), (0.8, 0.82, 0.9, 1), 256))
    c.fill(circle(128, 104, 20), (0.3, 0.7, 1, 1))
    c.fill(polygon([(108, 212), (128, 250), (148, 212)]), (1, 0.7, 0.2, 1))
    return c, None


# The desktop icon: a character thrown in an arc over a gate into the finish, on a sky tile. Drawn on
# a 256-unit square at any pixel size, and written as an SVG of the same shapes for the scalable icon.
ICON_UNITS = 256
ICON_SKY = ((0.40, 0.72, 1.0, 1), (0.72, 0.90, 1.0, 1))
ICON_GRASS = ((0.45, 0.82, 0.35, 1), (0.25, 0.62, 0.22, 1))
ICON_TILE = (128, 128, 124, 124, 44)
ICON_HILL = (128, 470, 270)
ICON_ARC = (128, 250, 150, 3, 200, 300)
ICON_FINISH = ((196, 196, 34, 10, 4), (0.95, 0.55, 0.2, 1))
ICON_GATE = ((110, 132, 30, 46, 10), (0.3, 0.55, 1.0, 0.55))
ICON_BODY = ((74, 92, 16, 22, 12), (74, 58, 15))
ICON_LIMBS = ([(60, 82), (36, 66), (40, 60), (64, 74)], [(88, 82), (112, 66), (108, 60), (84, 74)],
              [(66, 108), (52, 134), (60, 138), (74, 112)], [(82, 108), (96, 134), (88, 138), (74, 112)])
ICON_FIGURE = (1.0, 0.82, 0.3, 1)
ICON_STAR = (196, 56, 30, 13)


def app_icon(size=ICON_UNITS):
    k = ICON_UNITS / size

    def scaled(shape):
        return lambda x, y: shape(x * k, y * k) / k

    def shaded(colour):
        return (lambda x, y: colour(x * k, y * k)) if callable(colour) else colour

    c = Canvas(size, size)

    def fill(shape, colour):
        c.fill(scaled(shape), shaded(colour))

    tile = rounded_box(*ICON_TILE)
    fill(tile, vertical(*ICON_SKY, ICON_UNITS))
    fill(intersect(tile, circle(*ICON_HILL)), vertical(*ICON_GRASS, ICON_UNITS))
    fill(intersect(tile, arc(*ICON_ARC)), (1, 1, 1, 0.7))
    fill(rounded_box(*ICON_FINISH[0]), ICON_FINISH[1])
    fill(rounded_box(*ICON_GATE[0]), ICON_GATE[1])
    figure = union(rounded_box(*ICON_BODY[0]), circle(*ICON_BODY[1]), *(polygon(p) for p in ICON_LIMBS))
    fill(lambda x, y: figure(x, y) - 5, OUTLINE)
    fill(figure, ICON_FIGURE)
    fill(star(*ICON_STAR), (1, 1, 1, 0.95))
    return c, None


def app_icon_svg():
    """The same icon as app_icon(), as SVG text (the scalable icon of the desktop entry)."""
    def rgb(colour):
        return "#%02x%02x%02x" % tuple(int(round(v * 255)) for v in colour[:3])

    def box(cx, cy, hw, hh, r, fill, opacity=1.0, extra=""):
        faded = "" if opacity == 1 else f' fill-opacity="{opacity:g}"'
        return (f'<rect x="{cx - hw:g}" y="{cy - hh:g}" width="{2 * hw:g}" height="{2 * hh:g}" rx="{r:g}" '
                f'fill="{fill}"{faded}{extra}/>')

    def points(pts):
        return " ".join(f"{x:.3f},{y:.3f}".replace(".000", "") for x, y in pts)

    cx, cy, r, hw, a0, a1 = ICON_ARC
    ends = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))) for a in (a0, a1)]
    (bx, by, bhw, bhh, br), (hx, hy, hr) = ICON_BODY
    figure = ([box(bx, by, bhw, bhh, br, "inherit")] + [f'<circle cx="{hx}" cy="{hy}" r="{hr}"/>']
              + [f'<polygon points="{points(p)}"/>' for p in ICON_LIMBS])
    figure = "".join(figure).replace(' fill="inherit"', "")
    tx, ty, thw, thh, tr = ICON_TILE
    lines = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{ICON_UNITS}" height="{ICON_UNITS}" '
        f'viewBox="0 0 {ICON_UNITS} {ICON_UNITS}">',
        "<defs>",
        f'<linearGradient id="sky" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="{ICON_UNITS}">'
        f'<stop offset="0" stop-color="{rgb(ICON_SKY[0])}"/><stop offset="1" stop-color="{rgb(ICON_SKY[1])}"/>'
        "</linearGradient>",
        f'<linearGradient id="grass" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="{ICON_UNITS}">'
        f'<stop offset="0" stop-color="{rgb(ICON_GRASS[0])}"/><stop offset="1" stop-color="{rgb(ICON_GRASS[1])}"/>'
        "</linearGradient>",
        f'<clipPath id="tile">{box(tx, ty, thw, thh, tr, "#000")}</clipPath>',
        "</defs>",
        box(tx, ty, thw, thh, tr, "url(#sky)"),
        '<g clip-path="url(#tile)">',
        f'<circle cx="{ICON_HILL[0]}" cy="{ICON_HILL[1]}" r="{ICON_HILL[2]}" fill="url(#grass)"/>',
        f'<path d="M {ends[0][0]:.3f} {ends[0][1]:.3f} A {r} {r} 0 0 1 {ends[1][0]:.3f} {ends[1][1]:.3f}" '
        f'fill="none" stroke="#ffffff" stroke-opacity="0.7" stroke-width="{2 * hw}" stroke-linecap="round"/>',
        "</g>",
        box(*ICON_FINISH[0], rgb(ICON_FINISH[1])),
        box(*ICON_GATE[0], rgb(ICON_GATE[1]), ICON_GATE[1][3]),
        f'<g fill="{rgb(OUTLINE)}" stroke="{rgb(OUTLINE)}" stroke-width="10" stroke-linejoin="round">{figure}</g>',
        f'<g fill="{rgb(ICON_FIGURE)}">{figure}</g>',
        f'<polygon points="{points(star_points(*ICON_STAR))}" fill="#ffffff" fill-opacity="0.95"/>',
        "</svg>",
    ]
    return ("\n".join(lines) + "\n").encode()


PICTURES = {
    "white": white,
    "rounded": rounded,
    "panel": panel,
    "button": button,
    "circle": dot,
    "ring": ring_picture,
    "glow": glow,
    "hand": hand,
    "vibration": vibration,
    "sound": sound,
    "strike": strike,
    "person": person,
    "highlight": highlight,
    "icon_play": play_icon,
    "icon_retry": retry_icon,
    "icon_next": next_icon,
    "icon_pause": pause_icon,
    "icon_gear": gear_icon,
    "icon_shake": shake_icon,
    "icon_shop": shop_icon,
    "icon_lock": lock_icon,
    "icon_check": check_icon,
    "look_outfit": look_outfit,
    "look_hat": look_hat,
    "coin": coin,
    "prize_gift": prize_gift,
    "prize_star": prize_star,
    "prize_crown": prize_crown,
    "prize_rocket": prize_rocket,
}

# Metres the longer side of a game picture spans where it stands in the scene (a sprite renderer, the
# Sprites viewer's grid of 1.2 by 1.7): written beside each picture as its pixels per unit.
WORLD_SIZE = 1.1

# Pictures that live outside the assets, by their path from the repository root: the desktop icon
# in the sizes the package installs, and scalable.
ICON_SIZES = (48, 64, 128, 256, 512)
OTHER_PICTURES = {f"packaging/icons/pelk-launch-{size}.png": (lambda size=size: app_icon(size)) for size in ICON_SIZES}
# The web page's icons, in the sizes a phone's home screen asks a web app for.
OTHER_PICTURES.update({f"web/icons/icon-{size}.png": (lambda size=size: app_icon(size)) for size in (192, 512)})
OTHER_FILES = {"packaging/icons/pelk-launch.svg": app_icon_svg}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed pictures instead")
    parser.add_argument("names", nargs="*", help="only these pictures")
    args = parser.parse_args()
    os.makedirs(OUT, exist_ok=True)
    stale = []
    jobs = [(name, os.path.join(OUT, name + ".png"), draw) for name, draw in PICTURES.items()]
    jobs += [(os.path.splitext(os.path.basename(rel))[0], os.path.join(ROOT, rel), draw)
             for rel, draw in OTHER_PICTURES.items()]
    jobs += [(os.path.splitext(os.path.basename(rel))[0], os.path.join(ROOT, rel), write)
             for rel, write in OTHER_FILES.items()]
    for name, target, draw in jobs:
        if args.names and name not in args.names:
            continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        made = draw()
        if isinstance(made, bytes):
            files = {target: made}
            border = None
        else:
            canvas, border = made
            files = {target: canvas.png()}
        meta = {"border": border} if border else {}
        if name in PICTURES:
            meta["pixelsPerUnit"] = round(max(canvas.w, canvas.h) / WORLD_SIZE, 2)
        if meta:
            files[target + ".json"] = (json.dumps(meta) + "\n").encode()
        for path, data in files.items():
            file = os.path.relpath(path, ROOT)
            if args.check:
                with open(path, "rb") as f:
                    if f.read() != data:
                        stale.append(file)
            else:
                with open(path, "wb") as f:
                    f.write(data)
    if stale:
        print("make_pictures: out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
