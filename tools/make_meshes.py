#!/usr/bin/env python3
"""Builds the characters' low-poly hair, beard and headwear meshes, and the course pieces' meshes, into assets/meshes/.

Each mesh is a few closed, faceted solids made from shapes here (nothing is downloaded, and every
run gives the same files). Coordinates are in the head bone's space: the head is a ball of radius
0.17 centred 0.15 above the bone, and the face looks along -z. Triangles wind so that the cross
product of their first two edges points outwards, as the engine's meshes do; every face gets its
own flat normal. The course pieces (trampoline, wind vane) are in their own object's space, one unit
a metre, standing on y = 0. Run it again after changing a shape and commit the results:

    tools/make_meshes.py            # writes assets/meshes/*.json
    tools/make_meshes.py --check    # fails when a committed mesh differs from its shape
"""

import argparse
import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "meshes")
HEAD = (0.0, 0.15, 0.0)


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def unit(a):
    n = math.sqrt(dot(a, a))
    return (a[0] / n, a[1] / n, a[2] / n) if n > 1e-12 else (0.0, 1.0, 0.0)


class Solid:
    """A closed solid: polygons (lists of points) around an inside point that orients them."""

    def __init__(self, inside):
        self.inside = inside
        self.polygons = []

    def add(self, *points):
        self.polygons.append(list(points))


def dome(centre, radius, rings, slices, lowest, front_lift=0.0, squash=(1.0, 1.0, 1.0)):
    """A cap of a ball from latitude `lowest` (degrees) to the top, closed by a flat bottom. The
    front (-z) edge is lifted by `front_lift` degrees, so the cap clears the face."""
    s = Solid((centre[0], centre[1] + radius * 0.55, centre[2]))
    grid = []
    for r in range(rings + 1):
        row = []
        for k in range(slices):
            lon = 2 * math.pi * k / slices
            front = max(0.0, -math.cos(lon))  # 1 at the face (-z), 0 at the sides and back
            lo = lowest + front_lift * front
            lat = math.radians(lo + (90.0 - lo) * r / rings)
            if r == rings:
                lat = math.radians(89.0)
            x = math.cos(lat) * math.sin(lon) * radius * squash[0]
            y = math.sin(lat) * radius * squash[1]
            z = -math.cos(lat) * math.cos(lon) * radius * squash[2]
            row.append((centre[0] + x, centre[1] + y, centre[2] + z))
        grid.append(row)
    top = (centre[0], centre[1] + radius * squash[1], centre[2])
    for r in range(rings):
        for k in range(slices):
            k2 = (k + 1) % slices
            s.add(grid[r][k], grid[r][k2], grid[r + 1][k2], grid[r + 1][k])
    for k in range(slices):
        s.add(grid[rings][k], grid[rings][(k + 1) % slices], top)
    s.add(*grid[0])
    return s


def box(centre, half, taper=1.0):
    """A box; `taper` narrows its top face (a wedge when small)."""
    cx, cy, cz = centre
    hx, hy, hz = half
    s = Solid(centre)
    b = [(cx + sx * hx, cy - hy, cz + sz * hz) for sx, sz in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
    t = [(cx + sx * hx * taper, cy + hy, cz + sz * hz * taper) for sx, sz in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
    s.add(*b)
    s.add(*t)
    for i in range(4):
        j = (i + 1) % 4
        s.add(b[i], b[j], t[j], t[i])
    return s


def cone(base, tip, radius, sides=5):
    s = Solid(tuple(base[i] * 0.75 + tip[i] * 0.25 for i in range(3)))
    axis = unit(sub(tip, base))
    side = unit(cross(axis, (0.0, 0.0, 1.0) if abs(axis[2]) < 0.9 else (1.0, 0.0, 0.0)))
    other = cross(axis, side)
    ring = []
    for k in range(sides):
        a = 2 * math.pi * k / sides
        ring.append(tuple(base[i] + radius * (math.cos(a) * side[i] + math.sin(a) * other[i]) for i in range(3)))
    s.add(*ring)
    for k in range(sides):
        s.add(ring[k], ring[(k + 1) % sides], tip)
    return s


def ball(centre, radius, rings=3, slices=6):
    s = Solid(centre)
    pts = []
    for r in range(1, rings):
        lat = -math.pi / 2 + math.pi * r / rings
        pts.append([(centre[0] + radius * math.cos(lat) * math.sin(2 * math.pi * k / slices),
                     centre[1] + radius * math.sin(lat),
                     centre[2] + radius * math.cos(lat) * math.cos(2 * math.pi * k / slices)) for k in range(slices)])
    bottom = (centre[0], centre[1] - radius, centre[2])
    top = (centre[0], centre[1] + radius, centre[2])
    for k in range(slices):
        k2 = (k + 1) % slices
        s.add(pts[0][k], pts[0][k2], bottom)
        s.add(pts[-1][k], pts[-1][k2], top)
        for r in range(len(pts) - 1):
            s.add(pts[r][k], pts[r][k2], pts[r + 1][k2], pts[r + 1][k])
    return s


def mesh(solids):
    vertices, normals, triangles = [], [], []
    for s in solids:
        for poly in s.polygons:
            # A fan over the polygon, turned to face away from the solid's inside.
            n = (0.0, 0.0, 0.0)
            for i in range(1, len(poly) - 1):
                c = cross(sub(poly[i], poly[0]), sub(poly[i + 1], poly[0]))
                n = (n[0] + c[0], n[1] + c[1], n[2] + c[2])
            mid = tuple(sum(p[i] for p in poly) / len(poly) for i in range(3))
            if dot(n, sub(mid, s.inside)) < 0:
                poly = poly[::-1]
                n = (-n[0], -n[1], -n[2])
            n = unit(n)
            base = len(vertices)
            for p in poly:
                vertices.append([round(v, 4) for v in p])
                normals.append([round(v, 4) for v in n])
            for i in range(1, len(poly) - 1):
                triangles += [base, base + i, base + i + 1]
    return {"vertices": vertices, "normals": normals, "triangles": triangles}


def hair_crop():
    return [dome(HEAD, 0.185, 3, 10, -15.0, front_lift=45.0)]


def hair_spikes():
    solids = [dome(HEAD, 0.18, 2, 9, 0.0, front_lift=35.0)]
    for i, (x, z, lean) in enumerate(((0.0, 0.0, 0.0), (-0.09, 0.02, -1), (0.09, 0.02, 1), (0.0, 0.09, 0),
                                      (-0.06, -0.07, -0.5), (0.06, -0.07, 0.5))):
        base = (x, HEAD[1] + 0.14, z)
        tip = (x + lean * 0.05, HEAD[1] + 0.3 - 0.02 * (i % 2), z + (0.05 if z > 0.05 else -0.02))
        solids.append(cone(base, tip, 0.055))
    return solids


def hair_bun():
    return [dome(HEAD, 0.185, 3, 10, -25.0, front_lift=55.0, squash=(1.0, 1.05, 1.08)),
            ball((0.0, HEAD[1] + 0.2, 0.1), 0.075)]


def beard_full():
    # Jaw and chin: a wedge below the mouth, round the front of the head.
    return [box((0.0, 0.06, -0.1), (0.13, 0.06, 0.075), taper=0.85),
            box((0.0, 0.0, -0.13), (0.07, 0.04, 0.045), taper=1.2)]


def beard_goatee():
    return [cone((0.0, 0.06, -0.155), (0.0, -0.04, -0.17), 0.04, sides=5),
            box((0.0, 0.1, -0.16), (0.05, 0.012, 0.02))]


def moustache():
    return [box((-0.035, 0.105, -0.163), (0.035, 0.014, 0.018), taper=0.6),
            box((0.035, 0.105, -0.163), (0.035, 0.014, 0.018), taper=0.6)]


def prism(centre, radius, height, sides=10):
    """An upright many-sided drum standing on y = centre[1]."""
    s = Solid((centre[0], centre[1] + height * 0.5, centre[2]))
    ring = lambda y: [(centre[0] + radius * math.cos(2 * math.pi * k / sides), y,
                       centre[2] + radius * math.sin(2 * math.pi * k / sides)) for k in range(sides)]
    low, high = ring(centre[1]), ring(centre[1] + height)
    s.add(*low)
    s.add(*high)
    for k in range(sides):
        k2 = (k + 1) % sides
        s.add(low[k], low[k2], high[k2], high[k])
    return s


def hat_cap():
    return [dome(HEAD, 0.197, 3, 10, 8.0), box((0.0, HEAD[1] + 0.055, -0.22), (0.12, 0.012, 0.08))]


def hat_beanie():
    return [dome(HEAD, 0.2, 3, 10, -8.0, front_lift=30.0), ball((0.0, HEAD[1] + 0.215, 0.0), 0.055)]


def hat_party():
    return [cone((0.0, HEAD[1] + 0.14, 0.0), (0.02, HEAD[1] + 0.48, 0.0), 0.12, sides=8),
            ball((0.02, HEAD[1] + 0.49, 0.0), 0.04)]


def hat_top():
    return [prism((0.0, HEAD[1] + 0.12, 0.0), 0.27, 0.025, sides=12), prism((0.0, HEAD[1] + 0.13, 0.0), 0.16, 0.26, sides=12)]


def hat_viking():
    solids = [dome(HEAD, 0.205, 3, 10, 5.0)]
    for side in (-1, 1):
        solids.append(cone((side * 0.16, HEAD[1] + 0.1, 0.0), (side * 0.3, HEAD[1] + 0.3, 0.0), 0.045, sides=6))
    return solids


def hat_crown():
    solids = [prism((0.0, HEAD[1] + 0.13, 0.0), 0.15, 0.08, sides=10)]
    for k in range(5):
        a = 2 * math.pi * k / 5
        x, z = 0.13 * math.cos(a), 0.13 * math.sin(a)
        solids.append(cone((x, HEAD[1] + 0.2, z), (x * 1.05, HEAD[1] + 0.3, z * 1.05), 0.04, sides=4))
    return solids


def trampoline():
    # A round pad of radius 1 on a rim, on four short legs: 0.35 m high in all.
    solids = [prism((0.0, 0.22, 0.0), 1.0, 0.1, sides=12), prism((0.0, 0.3, 0.0), 0.86, 0.05, sides=12)]
    for k in range(4):
        a = math.pi / 4 + k * math.pi / 2
        solids.append(box((0.8 * math.cos(a), 0.11, 0.8 * math.sin(a)), (0.06, 0.11, 0.06)))
    return solids


def wind_vane():
    # Three arrows pointing along +x, stacked in a column 1 m high: the gust's direction.
    solids = []
    for y in (0.15, 0.5, 0.85):
        solids.append(box((-0.15, y, 0.0), (0.3, 0.04, 0.04)))
        solids.append(cone((0.15, y, 0.0), (0.45, y, 0.0), 0.12, sides=4))
    return solids


MESHES = {
    "hair_crop": hair_crop,
    "hair_spikes": hair_spikes,
    "hair_bun": hair_bun,
    "beard_full": beard_full,
    "beard_goatee": beard_goatee,
    "moustache": moustache,
    "hat_cap": hat_cap,
    "hat_beanie": hat_beanie,
    "hat_party": hat_party,
    "hat_top": hat_top,
    "hat_viking": hat_viking,
    "hat_crown": hat_crown,
    "trampoline": trampoline,
    "wind_vane": wind_vane,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed meshes")
    args = parser.parse_args()
    os.makedirs(OUT, exist_ok=True)
    stale = []
    for name, build in MESHES.items():
        text = json.dumps(mesh(build()), separators=(",", ":")) + "\n"
        path = os.path.join(OUT, name + ".json")
        if args.check:
            with open(path, encoding="utf-8") as f:
                if f.read() != text:
                    stale.append(path)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    if stale:
        print("differs from its shape: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
