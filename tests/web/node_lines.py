#!/usr/bin/env python3
"""The Node build of the web version plays like the native program: every level's recording, and
--autoplay --levels 1-N over every level, give the same summary lines (wall time aside).

    node_lines.py NATIVE_PROGRAM NODE_PROGRAM_JS ASSETS_DIR

Exits 77 (skipped, with the reason) when there is no Node build or no node."""
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77


def lines(cmd, data_dir):
    out = subprocess.run(cmd + ["--data-dir", data_dir], capture_output=True, text=True, timeout=600)
    got = [re.sub(r" wall=\S+", "", line) for line in out.stdout.splitlines() if line.startswith("level=")]
    if not got:
        got = [f"(no summary line; exit {out.returncode}: {out.stderr.strip()[-300:]})"]
    return got


def main():
    native, node_js, assets = sys.argv[1:4]
    node = shutil.which("node")
    if not node:
        print("web: node is not installed (tools/setup web); skipped")
        return SKIP
    if not os.path.exists(node_js):
        print(f"web: no Node build at {node_js} (tools/web build makes it); skipped")
        return SKIP
    # Node 20's own fetch cannot read the program's .wasm from a path.
    web = [node, "--no-experimental-fetch", node_js, "--assets", assets]
    inputs = os.path.join(assets, "inputs")
    recordings = sorted((f for f in os.listdir(inputs) if re.fullmatch(r"level\d+\.rec", f)),
                        key=lambda f: int(re.sub(r"\D", "", f)))
    levels = len([f for f in os.listdir(os.path.join(assets, "templates")) if re.fullmatch(r"Level\d+\.json", f)])
    runs = [(f"--replay {r}", ["--headless", "--replay", os.path.join(inputs, r)]) for r in recordings]
    runs.append((f"--autoplay --levels 1-{levels}", ["--headless", "--autoplay", "--levels", f"1-{levels}"]))

    def both(run):
        name, args = run
        with tempfile.TemporaryDirectory(prefix="pelk-web-") as scratch:
            a = lines([native] + args, os.path.join(scratch, "native"))
            b = lines(web + args, os.path.join(scratch, "node"))
        return name, a, b

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
        for name, a, b in pool.map(both, runs):
            if a == b:
                print(f"same  {name}: {len(a)} line(s)")
                continue
            failed += 1
            print(f"DIFF  {name}")
            for x, y in zip(a + [""] * len(b), b + [""] * len(a)):
                if x != y:
                    print(f"  native: {x}\n  node:   {y}")
    print(f"web: {len(runs) - failed} of {len(runs)} runs give the native program's summary lines")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
