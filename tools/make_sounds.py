#!/usr/bin/env python3
"""Synthesises the game's sound clips into assets/sounds/ as 16-bit mono WAV files.

Every clip is made here from oscillators, noise and envelopes, so nothing is downloaded and the
output is the same on every run (the noise has fixed seeds). Run it again after changing a sound
and commit the results:

    tools/make_sounds.py            # writes assets/sounds/*.wav
    tools/make_sounds.py --check    # fails when a committed clip differs from its synthesis
    tools/make_sounds.py --list     # names and lengths

Other parts of the game may add their own clips: write a function that returns a list of floats
in [-1, 1] at RATE samples a second and add it to CLIPS.
"""

import argparse
import io
import math
import os
import struct
import sys
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "sounds")
RATE = 24000
TAU = 2.0 * math.pi


# ---- building blocks -------------------------------------------------------------------------------

class Noise:
    """A fixed sequence of white noise in [-1, 1] (a linear congruential generator)."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) / 8388608.0 - 1.0


def samples(seconds):
    return [0.0] * int(seconds * RATE)


def env_ad(t, attack, decay):
    """Linear attack to 1, then an exponential decay with the given time constant."""
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def add_tone(out, start, freq, seconds, volume, attack=0.003, decay=0.2, harmonics=((1, 1.0),), glide=0.0):
    """Adds a tone with partials (ratio, weight) from `start` seconds; `glide` bends the pitch by
    that many octaves over the tone's length."""
    phase = [0.0] * len(harmonics)
    first = int(start * RATE)
    for i in range(int(seconds * RATE)):
        n = first + i
        if n >= len(out):
            break
        t = i / RATE
        f = freq * (2.0 ** (glide * t / seconds))
        e = env_ad(t, attack, decay) * volume
        v = 0.0
        for k, (ratio, weight) in enumerate(harmonics):
            phase[k] += TAU * f * ratio / RATE
            v += math.sin(phase[k]) * weight
        out[n] += v * e


def add_noise(out, start, seconds, volume, seed, attack=0.002, decay=0.05, brightness=0.3, sweep=0.0):
    """Adds low-passed noise; `brightness` is the one-pole filter's coefficient (0 dark, 1 white),
    `sweep` moves it over the length (positive opens it)."""
    noise = Noise(seed)
    low = 0.0
    first = int(start * RATE)
    for i in range(int(seconds * RATE)):
        n = first + i
        if n >= len(out):
            break
        t = i / RATE
        c = min(1.0, max(0.005, brightness + sweep * t / seconds))
        low += c * (noise.next() - low)
        out[n] += low * env_ad(t, attack, decay) * volume


def fade_out(out, seconds=0.01):
    n = min(len(out), int(seconds * RATE))
    for i in range(n):
        out[len(out) - 1 - i] *= i / n


def normalise(out, peak):
    top = max((abs(x) for x in out), default=0.0)
    if top > 0.0:
        scale = peak / top
        for i in range(len(out)):
            out[i] *= scale
    return out


def finish(out, peak):
    fade_out(out)
    return normalise(out, peak)


BELL = ((1, 1.0), (2.0, 0.35), (3.01, 0.18), (4.2, 0.08))
PLUCK = ((1, 1.0), (2, 0.5), (3, 0.25), (4, 0.12), (5, 0.06))
SOFT = ((1, 1.0), (2, 0.2))


def note(semitones_from_a4):
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


# ---- the clips -------------------------------------------------------------------------------------

def swing():
    """The launcher arm drawing back: a short rising whoosh."""
    s = samples(0.22)
    add_noise(s, 0.0, 0.22, 1.0, 101, attack=0.08, decay=0.05, brightness=0.04, sweep=0.25)
    return finish(s, 0.55)


def throw():
    """The arm striking and throwing: a wooden knock, a low thump and a rush of air."""
    s = samples(0.42)
    add_tone(s, 0.0, 90.0, 0.25, 1.0, attack=0.002, decay=0.06, harmonics=SOFT, glide=-0.8)
    add_tone(s, 0.0, 620.0, 0.05, 0.35, attack=0.001, decay=0.012, harmonics=PLUCK)
    add_noise(s, 0.01, 0.4, 0.9, 202, attack=0.02, decay=0.12, brightness=0.25, sweep=-0.2)
    return finish(s, 0.8)


def gate_add():
    """An adding gate: one bright bell note (played faster as the counter grows)."""
    s = samples(0.5)
    add_tone(s, 0.0, note(3), 0.5, 1.0, attack=0.002, decay=0.16, harmonics=BELL)
    return finish(s, 0.6)


def gate_multiply():
    """A multiplying gate: a quick rising two-note arpeggio with a shimmer."""
    s = samples(0.6)
    add_tone(s, 0.0, note(3), 0.3, 0.8, attack=0.002, decay=0.08, harmonics=BELL)
    add_tone(s, 0.07, note(10), 0.5, 1.0, attack=0.002, decay=0.18, harmonics=BELL)
    add_tone(s, 0.07, note(22), 0.4, 0.25, attack=0.01, decay=0.12)
    return finish(s, 0.6)


def thud():
    """A body part hitting something: a dull low knock with a short burst of dark noise."""
    s = samples(0.24)
    add_tone(s, 0.0, 120.0, 0.24, 1.0, attack=0.002, decay=0.05, harmonics=SOFT, glide=-0.5)
    add_noise(s, 0.0, 0.1, 1.2, 303, attack=0.001, decay=0.02, brightness=0.12)
    return finish(s, 0.8)


def crate_break():
    """A crate breaking: a crack, then a few wooden clatters."""
    s = samples(0.55)
    add_noise(s, 0.0, 0.12, 1.3, 404, attack=0.001, decay=0.03, brightness=0.6)
    add_tone(s, 0.0, 180.0, 0.2, 0.7, attack=0.001, decay=0.04, harmonics=PLUCK, glide=-0.4)
    for k, (at, f) in enumerate(((0.09, 420.0), (0.17, 360.0), (0.26, 480.0), (0.36, 390.0))):
        add_tone(s, at, f, 0.08, 0.45 - 0.07 * k, attack=0.001, decay=0.015, harmonics=PLUCK)
        add_noise(s, at, 0.05, 0.5 - 0.08 * k, 410 + k, attack=0.001, decay=0.012, brightness=0.5)
    return finish(s, 0.8)


def finish_zone():
    """A character landing in the finish: a soft pop and a high sparkle."""
    s = samples(0.45)
    add_tone(s, 0.0, note(-5), 0.12, 0.8, attack=0.002, decay=0.03, harmonics=SOFT, glide=1.0)
    add_tone(s, 0.05, note(15), 0.4, 0.5, attack=0.003, decay=0.1, harmonics=BELL)
    add_tone(s, 0.1, note(22), 0.35, 0.35, attack=0.003, decay=0.08, harmonics=BELL)
    return finish(s, 0.6)


def success():
    """The level won: a rising major arpeggio that ends on a held chord."""
    s = samples(1.4)
    for k, semis in enumerate((3, 7, 10, 15)):
        add_tone(s, 0.11 * k, note(semis), 0.5, 0.7, attack=0.004, decay=0.12, harmonics=PLUCK)
    for semis in (3, 7, 10, 15):
        add_tone(s, 0.46, note(semis), 0.94, 0.45, attack=0.01, decay=0.35, harmonics=BELL)
    return finish(s, 0.75)


def fail():
    """The level lost: a falling minor figure, low and soft."""
    s = samples(1.1)
    for k, semis in enumerate((0, -2, -5)):
        add_tone(s, 0.16 * k, note(semis - 12), 0.4, 0.8, attack=0.005, decay=0.14, harmonics=PLUCK)
    add_tone(s, 0.48, note(-20), 0.62, 0.9, attack=0.01, decay=0.25, harmonics=PLUCK, glide=-0.15)
    return finish(s, 0.75)


def tick():
    """One step of the score count-up: a short wooden tick."""
    s = samples(0.05)
    add_tone(s, 0.0, 1500.0, 0.05, 1.0, attack=0.0005, decay=0.008, harmonics=PLUCK)
    return finish(s, 0.45)


def click():
    """A UI press: a bright click with a body."""
    s = samples(0.08)
    add_tone(s, 0.0, 900.0, 0.08, 1.0, attack=0.0005, decay=0.015, harmonics=PLUCK, glide=0.3)
    add_noise(s, 0.0, 0.02, 0.4, 505, attack=0.0005, decay=0.004, brightness=0.7)
    return finish(s, 0.55)


def coin():
    """Coins arriving: two quick high notes."""
    s = samples(0.35)
    add_tone(s, 0.0, note(26), 0.1, 0.8, attack=0.001, decay=0.04, harmonics=BELL)
    add_tone(s, 0.07, note(31), 0.28, 1.0, attack=0.001, decay=0.09, harmonics=BELL)
    return finish(s, 0.55)


CLIPS = {
    "swing": swing,
    "throw": throw,
    "gate_add": gate_add,
    "gate_multiply": gate_multiply,
    "thud": thud,
    "crate_break": crate_break,
    "finish": finish_zone,
    "success": success,
    "fail": fail,
    "tick": tick,
    "click": click,
    "coin": coin,
}


def encode(values):
    """The WAV file's bytes: 16-bit signed mono at RATE."""
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767.0))))) for v in values)
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    return buffer.getvalue()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed clips instead")
    parser.add_argument("--list", action="store_true", help="print the clips' names and lengths")
    args = parser.parse_args()
    os.makedirs(OUT, exist_ok=True)
    differ = []
    for name, make in CLIPS.items():
        data = encode(make())
        path = os.path.join(OUT, name + ".wav")
        if args.list:
            print(f"{name}.wav {(len(data) - 44) / 2 / RATE:.2f} s")
        elif args.check:
            if not os.path.exists(path) or open(path, "rb").read() != data:
                differ.append(name)
        else:
            with open(path, "wb") as f:
                f.write(data)
    if differ:
        print("differ from their synthesis: " + ", ".join(differ), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
