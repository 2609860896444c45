#!/usr/bin/env python3
"""Every level's recording, replayed in a real window at the display's own pace, ends with the
summary line the recording wrote: the window runs the same ticks as the headless run that made it.

Usage: window_replay.py PELK_LAUNCH INPUTS_DIR JOBS [LEVEL...]
  Plays INPUTS_DIR/levelN.rec for the levels given (all of them when none is), JOBS windows at a time,
  each `pelk-launch --replay FILE --real-time` on the X server of DISPLAY (run under xvfb-run). The
  recordings are read as they are now, so a level recorded again is checked against its new line.
"""
import os
import re
import subprocess
import sys
import tempfile
import time


def result_line(path):
    line = None
    with open(path) as f:
        for text in f:
            if text.startswith("result "):
                line = text[len("result "):].strip()
    return line


def main():
    program, inputs, jobs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    levels = [int(a) for a in sys.argv[4:]]
    if not levels:
        found = [re.fullmatch(r"level(\d+)\.rec", n) for n in os.listdir(inputs)]
        levels = sorted(int(m.group(1)) for m in found if m)
    if not levels:
        print(f"no level recordings in {inputs}")
        return 1
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: run this under xvfb-run")
        return 1

    scratch = tempfile.TemporaryDirectory(prefix="pelk-window-replay-")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", XDG_DATA_HOME=scratch.name)
    env.pop("SDL_VIDEODRIVER", None)
    waiting = list(levels)
    running = {}
    failures = []
    start = time.monotonic()
    while waiting or running:
        while waiting and len(running) < jobs:
            level = waiting.pop(0)
            rec = os.path.join(inputs, f"level{level}.rec")
            proc = subprocess.Popen([program, "--replay", rec, "--real-time"], env=env,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            running[level] = (proc, rec, time.monotonic())
        for level, (proc, rec, began) in list(running.items()):
            if proc.poll() is None:
                continue
            del running[level]
            out, err = proc.communicate()
            want = result_line(rec)
            summary = out.strip().splitlines()[-1] if out.strip() else ""
            got = re.sub(r" wall=\S+$", "", summary)
            pace = re.search(r"played at the display's pace: .*", err)
            window = re.search(r"window: (\S+),", err)
            problems = []
            if proc.returncode != 0:
                problems.append(f"exit {proc.returncode}")
            if not window or window.group(1) != "x11":
                problems.append("no x11 window (" + (window.group(1) if window else "none") + ")")
            if not pace:
                problems.append("not played at the display's pace")
            if got != want:
                problems.append(f"ended as '{got}', recorded as '{want}'")
            took = time.monotonic() - began
            print(f"level {level}: {got} in {took:.1f} s; {pace.group(0) if pace else '-'}"
                  + ("" if not problems else " -- FAILED: " + "; ".join(problems)))
            if problems:
                failures.append(level)
                sys.stdout.write(err[-3000:])
        time.sleep(0.05)
    print(f"{len(levels)} levels in {time.monotonic() - start:.1f} s, {jobs} at a time; "
          + ("all ended as recorded" if not failures else f"failed: {failures}"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
