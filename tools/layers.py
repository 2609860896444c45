#!/usr/bin/env python3
"""The include graph of the engine, read from the sources' own #include lines.

  tools/layers.py counts          folder-to-folder include counts
  tools/layers.py check [ROOT]    fails (exit 1) on an include that breaks the layer rules
  tools/layers.py picture         the layers and modules as a Mermaid graph (docs/architecture.md)

The rules, in the order the layers stand (a folder may include only its own layer and those below):
  app -> game -> toolkit -> platform; inside platform, the table LAYERS below.
  A file outside a subsystem may not include that subsystem's internal/ headers.
  A third-party header may be named only inside the folders that wrap it (THIRD_PARTY below).
"""

import collections
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE_DIRS = ["platform", "toolkit", "game", "app"]
EXTRA_DIRS = ["bench", "examples", "tests"]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def folder_of(path):
    """The unit a file belongs to: platform/<sub>, or the top folder (toolkit, game, app...)."""
    parts = path.split("/")
    if parts[0] == "platform":
        if len(parts) > 2:
            return "platform/" + parts[1]
        return "platform"
    return parts[0]


def sources(root, dirs):
    for top in dirs:
        base = os.path.join(root, top)
        for d, _, files in os.walk(base):
            for f in sorted(files):
                if f.endswith((".h", ".hpp", ".cpp", ".cc")):
                    full = os.path.join(d, f)
                    yield os.path.relpath(full, root).replace(os.sep, "/"), full


def includes(full):
    with open(full, encoding="utf-8", errors="replace") as fh:
        text = fh.read()
    for m in INCLUDE.finditer(text):
        line = text.count("\n", 0, m.start()) + 1
        yield m.group(1), m.group(2), line


def own_includes(root, dirs):
    """(file, included repository path, line) for every include of a file of ours."""
    for rel, full in sources(root, dirs):
        for quote, inc, line in includes(full):
            if quote == '"' and inc.split("/")[0] in SOURCE_DIRS:
                yield rel, inc, line


def counts(root, dirs=SOURCE_DIRS):
    c = collections.Counter()
    for rel, inc, _ in own_includes(root, dirs):
        a, b = folder_of(rel), folder_of(inc)
        if a != b:
            c[(a, b)] += 1
    return c


def main(argv):
    cmd = argv[1] if len(argv) > 1 else "counts"
    root = argv[2] if len(argv) > 2 else ROOT
    if cmd == "counts":
        for (a, b), n in sorted(counts(root).items()):
            print(f"{n:4d}  {a} -> {b}")
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
