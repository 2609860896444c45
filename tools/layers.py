#!/usr/bin/env python3
"""The include graph of the engine, read from the sources' own #include lines.

  tools/layers.py counts [ROOT]           folder-to-folder include counts
  tools/layers.py check [ROOT]            exit 1 on an include that breaks the rules below
  tools/layers.py picture [ROOT]          the layers and modules as a Mermaid graph
  tools/layers.py picture --write FILE    puts the graph into FILE between its two marker lines
  tools/layers.py picture --check FILE    exit 1 when the graph in FILE is not the current one

The rules:
  1. app -> game -> toolkit -> platform: a layer includes only itself and the layers below it;
     inside platform, a folder includes only the folders that LOWER names for it (and what those
     include in turn).
  2. A subsystem's internal/ folder and its backend folders (bullet/, gl/, sdl/) are its own: no
     file outside the subsystem includes them.
  3. A third-party header is named only inside the folders that wrap it (THIRD_PARTY); the device
     libraries' headers (SDL, OpenGL, Dear ImGui's backends for them) only inside a subsystem's
     backend folders, sdl/ or gl/ (DEVICE_HEADERS).
"""

import collections
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE_DIRS = ["platform", "toolkit", "game", "app", "examples"]

# What each folder of platform/ stands on, directly.
LOWER = {
    "platform/math": [],
    "platform/input": ["platform/math"],
    "platform/core": ["platform/math"],
    "platform/tween": ["platform/core"],
    "platform/loop": ["platform/core", "platform/input", "platform/tween"],
    "platform/services": ["platform/loop"],
    "platform/physics": ["platform/loop"],
    "platform/audio": ["platform/loop"],
    "platform/debug": ["platform/loop"],
    "platform/ui": ["platform/loop", "platform/audio"],
    "platform/window": ["platform/loop", "platform/debug"],
    "platform/render": ["platform/ui", "platform/window"],
}
# The top layers, each above everything of the ones after it.
TOP = ["examples", "app", "game", "toolkit"]
# platform/fwd.h and platform/Install.h declare only; anything in platform/ may include them.
SHARED = {"platform/fwd.h", "platform/Install.h"}
PRIVATE_DIRS = ("internal", "bullet", "gl", "sdl")

# A third-party header (by the start of its name) and the folders that may name it.
THIRD_PARTY = [
    (("SDL.h", "SDL2/", "SDL_"), ("platform/window/", "platform/audio/", "platform/services/")),
    (("imgui",), ("platform/window/", "platform/debug/")),
    (("GL/", "EGL/"), ("platform/window/", "platform/render/")),
    (("stb_",), ("platform/ui/", "platform/render/")),
    # The loaders of several subsystems read JSON; above the engine layer nothing does.
    (("nlohmann/",), ("platform/",)),
    (("bt", "BulletCollision/", "BulletDynamics/", "LinearMath/"), ("platform/physics/bullet/",)),
    (("unicode/",), ("platform/services/",)),
    (("sqlite3",), ("platform/services/",)),
    (("CLI/",), ("app/",)),
]

# The device libraries, named only inside a backend folder: platform/<subsystem>/sdl/ or .../gl/.
DEVICE_HEADERS = ("SDL.h", "SDL2/", "SDL_", "GL/", "EGL/", "GLES2/", "GLES3/", "imgui_impl_")
DEVICE_FOLDER = re.compile(r"^platform/[^/]+/(sdl|gl)/")

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"]+)[>"]', re.M)


def folder_of(path):
    """The unit a file belongs to: platform/<sub>, platform itself, or the top folder."""
    parts = path.split("/")
    if parts[0] == "platform":
        return "platform/" + parts[1] if len(parts) > 2 else "platform"
    return parts[0]


def sources(root, dirs):
    for top in dirs:
        base = os.path.join(root, top)
        for d, subdirs, files in os.walk(base):
            subdirs.sort()
            for f in sorted(files):
                if f.endswith((".h", ".hpp", ".cpp", ".cc")):
                    full = os.path.join(d, f)
                    yield os.path.relpath(full, root).replace(os.sep, "/"), full


def includes(full):
    with open(full, encoding="utf-8", errors="replace") as fh:
        text = fh.read()
    for m in INCLUDE.finditer(text):
        yield m.group(1), m.group(2), text.count("\n", 0, m.start()) + 1


def ours(inc):
    return inc.split("/")[0] in SOURCE_DIRS


def counts(root):
    c = collections.Counter()
    for rel, full in sources(root, SOURCE_DIRS):
        for _, inc, _ in includes(full):
            if ours(inc) and folder_of(rel) != folder_of(inc):
                c[(folder_of(rel), folder_of(inc))] += 1
    return c


def below(folder):
    """Every folder that `folder` may include."""
    if folder in TOP:
        return set(TOP[TOP.index(folder) + 1 :]) | set(LOWER) | {"platform"}
    seen, todo = set(), list(LOWER.get(folder, []))
    while todo:
        f = todo.pop()
        if f not in seen:
            seen.add(f)
            todo.extend(LOWER.get(f, []))
    return seen


def private_owner(inc):
    """The subsystem whose private folder holds `inc`, or None."""
    parts = inc.split("/")
    for i, p in enumerate(parts[:-1]):
        if p in PRIVATE_DIRS and i >= 1:
            return "/".join(parts[:i])
    return None


def problems(root):
    out = []
    for rel, full in sources(root, SOURCE_DIRS):
        here = folder_of(rel)
        for quote, inc, line in includes(full):
            where = f"{rel}:{line}: "
            if ours(inc):
                there = folder_of(inc)
                owner = private_owner(inc)
                if owner and not rel.startswith(owner + "/"):
                    out.append(where + f'"{inc}" is private to {owner}/')
                elif inc in SHARED or there == here:
                    continue
                elif there not in below(here):
                    out.append(where + f'{here} may not include {there} ("{inc}")')
                continue
            for prefixes, owners in THIRD_PARTY:
                if inc.startswith(prefixes) and not rel.startswith(owners):
                    out.append(where + f"<{inc}> is named outside the folders that wrap it: " + ", ".join(owners))
            if inc.startswith(DEVICE_HEADERS) and not DEVICE_FOLDER.match(rel):
                out.append(where + f"<{inc}> is a device library's: named only in a backend folder (sdl/, gl/)")
    return out


MERMAID_BEGIN = "<!-- layers: made by tools/layers.py picture --write; do not edit by hand -->"
MERMAID_END = "<!-- end of layers -->"


def picture(root):
    """The top layers as one chain, and inside platform/ each folder with the folders it includes.
    Edges only, no counts: the picture changes when the structure does, not with every include."""
    edges = set()
    for a, b in counts(root):
        if a.startswith("platform/") and b.startswith("platform/"):
            edges.add((a, b))
        elif a in ("app", "game", "toolkit"):
            edges.add((a, "platform" if b.startswith("platform") else b))
    lines = ["```mermaid", "graph TD"]
    for a, b in sorted(edges):
        lines.append(f'    {a.replace("platform/", "p_")}["{a}"] --> {b.replace("platform/", "p_")}["{b}"]')
    lines.append("```")
    return "\n".join(lines)


def with_picture(text, pic):
    start, end = text.find(MERMAID_BEGIN), text.find(MERMAID_END)
    if start < 0 or end < start:
        raise SystemExit("the file has no marker lines for the picture")
    return text[: start + len(MERMAID_BEGIN)] + "\n" + pic + "\n" + text[end:]


def main(argv):
    args = argv[1:]
    cmd = args.pop(0) if args else "counts"
    if cmd == "counts":
        for (a, b), n in sorted(counts(args[0] if args else ROOT).items()):
            print(f"{n:4d}  {a} -> {b}")
        return 0
    if cmd == "check":
        found = problems(args[0] if args else ROOT)
        for p in found:
            print(p)
        print(f"{len(found)} include(s) break the layer rules" if found else "the layers hold")
        return 1 if found else 0
    if cmd == "picture":
        if len(args) == 2 and args[0] in ("--write", "--check"):
            path = args[1]
            with open(path, encoding="utf-8") as fh:
                text = fh.read()
            fresh = with_picture(text, picture(ROOT))
            if args[0] == "--check":
                if fresh != text:
                    print(f"{path}: the layer picture is out of date; run tools/layers.py picture --write {path}")
                    return 1
                return 0
            with open(path, "w", encoding="utf-8") as fh:
                fh.write(fresh)
            return 0
        print(picture(args[0] if args else ROOT))
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
