#!/usr/bin/env python3
"""The page in headless Chromium (WebGL 2 through SwiftShader) plays level 1's recording, at its
recorded frame times, to the native program's summary line, and its picture at 3 s of game time
is the native offscreen picture of that moment, within a small tolerance for rasterisation.

    chromium_replay.py NATIVE_PROGRAM SITE_DIR ASSETS_DIR

Exits 77 (skipped, with the reason) without Chromium or a web build in SITE_DIR."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import zlib

SKIP = 77
AT = 3.0
# Mean difference per channel (0-255), and the share of pixels off by more than 48 in a channel.
MEAN_LIMIT = 3.0
OFF_LIMIT = 0.01


def read_png(path):
    """Width, height and RGBA rows of an 8-bit RGBA or RGB PNG without interlacing."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, idat, w = 8, b"", 0
    while at < len(data):
        n = int.from_bytes(data[at:at + 4], "big")
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big"), body[8], body[9]
            assert depth == 8 and colour in (2, 6) and body[12] == 0, f"{path}: unsupported PNG"
            bpp = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        at += 12 + n
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line) if bpp == 4 else bytes(x for px in zip(*[iter(line)] * 3) for x in (*px, 255)))
        prev = line
    return w, h, rows


def compare(a, b):
    (wa, ha, ra), (wb, hb, rb) = read_png(a), read_png(b)
    if (wa, ha) != (wb, hb):
        return f"sizes differ: {wa}x{ha} against {wb}x{hb}", False
    total, off = 0, 0
    for x, y in zip(ra, rb):
        for i in range(0, len(x), 4):
            d = [abs(x[i + k] - y[i + k]) for k in range(3)]
            total += sum(d)
            off += max(d) > 48
    mean = total / (wa * ha * 3)
    share = off / (wa * ha)
    return f"mean difference {mean:.2f} per channel, {share * 100:.2f} % of pixels off", \
        mean <= MEAN_LIMIT and share <= OFF_LIMIT


def summary(text):
    m = re.search(r"level=\d+ result=\S+ score=\S+ frames=\S+ resets=\S+", text)
    return m.group(0) if m else None


def main():
    native, site, assets = sys.argv[1:4]
    chromium = os.environ.get("PELK_CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        print("web: Chromium is not installed (tools/setup web); skipped")
        return SKIP
    if not os.path.exists(os.path.join(site, "pelk-launch.wasm")):
        print(f"web: no web build in {site} (tools/web build makes it); skipped")
        return SKIP
    recording = os.path.join(assets, "inputs", "level1.rec")
    screen = re.search(r"^screen (\d+) (\d+)$", open(recording).read(), re.M).groups()
    with tempfile.TemporaryDirectory(prefix="pelk-chromium-") as scratch:
        native_shot = os.path.join(scratch, "native.png")
        out = subprocess.run([native, "--headless", "--replay", recording, "--screenshot", native_shot, "--at",
                              str(AT), "--seconds", "100", "--data-dir", os.path.join(scratch, "data")],
                             capture_output=True, text=True, timeout=120)
        want = summary(out.stdout)
        if not want or not os.path.exists(native_shot):
            print(f"native run gave no line or picture: {out.stdout} {out.stderr}")
            return 1

        shots = os.path.join(scratch, "shots")
        os.makedirs(shots)
        server = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(__file__), "..", "..", "web", "serve.py"),
                                   "--dir", site, "--port", "0", "--quiet", "--shots", shots],
                                  stdout=subprocess.PIPE, text=True)
        try:
            url = re.search(r"http://\S+", server.stdout.readline()).group(0)
            args = ["--width", screen[0], "--height", screen[1], "--replay", "/assets/inputs/level1.rec",
                    "--screenshot", "/shot.png", "--at", str(AT), "--seconds", "100"]
            page = url + "?no-sw&shot=shot.png&" + "&".join("arg=" + a for a in args)
            cmd = [chromium, "--headless", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                   "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                   "--disable-backgrounding-occluded-windows", "--enable-logging=stderr", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--disable-quic", "--user-data-dir=" + os.path.join(scratch, "profile"),
                   f"--window-size={screen[0]},{screen[1]}", "--remote-debugging-port=0", page]
            # Chromium will not start as root without it; everyone else keeps the sandbox.
            if hasattr(os, "geteuid") and os.geteuid() == 0:
                cmd.insert(1, "--no-sandbox")
            browser = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                       errors="replace")
            console, done = [], threading.Event()

            def read():
                for line in browser.stderr:
                    m = re.search(r':CONSOLE[^\]]*\] "(.*)", source:', line)
                    if not m:
                        continue
                    console.append(m.group(1))
                    if m.group(1).startswith(("page: picture", "page: failed", "page: no WebGL")):
                        done.set()

            threading.Thread(target=read, daemon=True).start()
            done.wait(300)
            time.sleep(0.5)
            browser.kill()
            browser.wait()
        finally:
            server.kill()
            server.wait()
        text = "\n".join(console)
        got = summary(text)
        ok = got == want
        print(f"native:   {want}\nchromium: {got}")
        if not ok:
            print("the page's console:\n" + text[-3000:])
        shot = os.path.join(shots, "shot.png")
        if not os.path.exists(shot):
            print("the page sent no picture")
            return 1
        said, same = compare(native_shot, shot)
        print(f"picture at {AT} s: {said} (limits {MEAN_LIMIT}, {OFF_LIMIT * 100:.0f} %)")
        if os.environ.get("PELK_WEB_SHOTS"):
            shutil.copy(shot, os.path.join(os.environ["PELK_WEB_SHOTS"], "chromium-level1.png"))
        return 0 if ok and same else 1


if __name__ == "__main__":
    sys.exit(main())
