#!/usr/bin/env python3
"""Synthesises the game's sound clips into assets/sounds/ as 16-bit mono WAV files.

Every clip is made here from oscillators, noise and envelopes, so nothing is downloaded and the
output is the same on every run (the noise has fixed seeds). Run it again after changing a sound
and commit the results:

    tools/make_sounds.py            # writes assets/sounds/*.wav
    tools/make_sounds.py --check    # fails when a committed clip differs from its synthesis
    tools/make_sounds.py --list     # names and lengths
    tools/make_sounds.py --report   # loudness, peak, largest step and spectral centroid of each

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
RATE = 48000
# The largest change from one sample to the next that a clip may have at its fastest playback
# speed. A bigger one is heard as a click or a harsh edge on a phone's speaker, and the mix, where
# several voices add up, must stay under 0.05: levelling the bright clips by it keeps that.
MAX_STEP = 0.022
# The first 5 ms of a clip, its attack, may move faster: a voice starting is heard as the sound's
# own edge, not as a click in something already playing.
ONSET_STEP = 0.04
ONSET = int(0.005 * RATE)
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
    # The coefficients were chosen at 24 kHz: the same filter at RATE keeps each sound's colour.
    per_sample = 24000.0 / RATE
    low = 0.0
    first = int(start * RATE)
    for i in range(int(seconds * RATE)):
        n = first + i
        if n >= len(out):
            break
        t = i / RATE
        c = min(1.0, max(0.005, brightness + sweep * t / seconds))
        low += (1.0 - (1.0 - c) ** per_sample) * (noise.next() - low)
        out[n] += low * env_ad(t, attack, decay) * volume


def fade_in(out, seconds=0.002):
    """A raised-cosine ramp from silence, so no clip starts with a step (a click)."""
    n = min(len(out), int(seconds * RATE))
    for i in range(n):
        out[i] *= 0.5 - 0.5 * math.cos(math.pi * i / n)


def fade_out(out, seconds=0.03):
    """A raised-cosine ramp to silence at the end; the last sample is exactly zero."""
    n = min(len(out), int(seconds * RATE))
    for i in range(n):
        out[len(out) - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / n)


def highpass(out, cutoff=40.0):
    """A first-order high-pass that takes out any offset and rumble below `cutoff` Hz."""
    a = 1.0 / (1.0 + TAU * cutoff / RATE)
    last_in = last_out = 0.0
    for i, x in enumerate(out):
        last_out = a * (last_out + x - last_in)
        last_in = x
        out[i] = last_out


def lowpass(out, cutoff):
    """A two-pole low-pass (two one-poles in a row) that keeps the top end soft."""
    c = 1.0 - math.exp(-TAU * cutoff / RATE)
    a = b = 0.0
    for i, x in enumerate(out):
        a += c * (x - a)
        b += c * (a - b)
        out[i] = b


def room(out, wet, seconds=0.8, damping=0.35):
    """Adds a small room's tail: four damped feedback combs in parallel and two all-passes in a row.
    `seconds` is the time the tail takes to fall by 60 dB; the output is extended by the tail."""
    tail = int(seconds * RATE * 0.6)
    dry = out + [0.0] * tail
    total = [0.0] * len(dry)
    for delay_ms in (29.7, 37.1, 41.1, 43.7):
        d = int(delay_ms * RATE / 1000.0)
        g = 10.0 ** (-3.0 * (delay_ms / 1000.0) / seconds)
        line = [0.0] * d
        low = 0.0
        for i, x in enumerate(dry):
            y = line[i % d]
            low += (1.0 - damping) * (y - low)
            line[i % d] = x + g * low
            total[i] += y
    for delay_ms, g in ((5.0, 0.7), (1.7, 0.7)):
        d = int(delay_ms * RATE / 1000.0)
        line = [0.0] * d
        for i, x in enumerate(total):
            y = line[i % d]
            v = x + g * y
            line[i % d] = v
            total[i] = y - g * v
    out[:] = [x + wet * 0.25 * t for x, t in zip(dry, total)]
    return out


def loudest_rms(out, window=0.05):
    """The RMS of the loudest `window` seconds (steps of half a window)."""
    n = max(1, int(window * RATE))
    best = 0.0
    for start in range(0, max(1, len(out) - n + 1), n // 2 or 1):
        part = out[start:start + n]
        best = max(best, math.sqrt(sum(x * x for x in part) / len(part)))
    return best


def largest_step(out):
    return max((abs(b - a) for a, b in zip(out, out[1:])), default=0.0)


def finish(out, loudness_db, ceiling_db=-3.0, top_hz=5000.0, fastest=1.0):
    """Makes a clip ready to ship: rumble and offset out, top end softened, faded in and out, and
    scaled so its loudest 50 ms has the given RMS level (dBFS), its peak never above the ceiling
    and no step between samples above MAX_STEP (ONSET_STEP in its attack) when played `fastest`
    times its speed (the game
    raises some sounds' pitch). Scaling every clip by loudness rather than by peak keeps them even
    beside each other."""
    highpass(out)
    lowpass(out, top_hz)
    fade_in(out)
    fade_out(out)
    rms = loudest_rms(out)
    top = max((abs(x) for x in out), default=0.0)
    onset = max(largest_step(out[:ONSET + 1]) * fastest / ONSET_STEP, 1e-9)
    body = max(largest_step(out[ONSET:]) * fastest / MAX_STEP, 1e-9)
    if rms > 0.0:
        scale = min(10.0 ** (loudness_db / 20.0) / rms, 10.0 ** (ceiling_db / 20.0) / top, 1.0 / onset, 1.0 / body)
        for i in range(len(out)):
            out[i] *= scale
    return out


BELL = ((1, 1.0), (2.0, 0.3), (3.01, 0.12), (4.2, 0.05))
PLUCK = ((1, 1.0), (2, 0.4), (3, 0.15), (4, 0.06))
SOFT = ((1, 1.0), (2, 0.2))
WARM = ((1, 1.0), (2, 0.35), (3, 0.12))


def note(semitones_from_a4):
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


# ---- the clips -------------------------------------------------------------------------------------
# Loudness targets (dBFS RMS of the loudest 50 ms): stings and chimes lead, the sounds that repeat
# many times a level (throws, thuds, ticks) sit below them.

def swing():
    """The launcher arm drawing back: a short, dark rising whoosh."""
    s = samples(0.24)
    add_noise(s, 0.0, 0.24, 1.0, 101, attack=0.09, decay=0.05, brightness=0.03, sweep=0.12)
    return finish(s, -30.0, top_hz=3000.0)


def throw_take(seed, knock_hz, rush_sweep):
    """The arm striking and throwing: a wooden knock with a bright crack on top, a low thump and a
    rush of air that carries on a phone's small speaker (most of its energy above 1 kHz)."""
    s = samples(0.32)
    add_tone(s, 0.0, 110.0, 0.16, 0.25, attack=0.004, decay=0.04, harmonics=SOFT, glide=-0.7)
    add_tone(s, 0.0, knock_hz, 0.06, 0.6, attack=0.001, decay=0.014, harmonics=PLUCK)
    add_noise(s, 0.0, 0.03, 0.5, seed, attack=0.001, decay=0.006, brightness=0.45)
    add_noise(s, 0.012, 0.3, 0.9, seed + 1, attack=0.03, decay=0.07, brightness=0.45, sweep=rush_sweep)
    return finish(s, -27.0, top_hz=5000.0)


def throw():
    return throw_take(202, 1150.0, 0.1)


def throw_2():
    return throw_take(212, 1350.0, 0.16)


def throw_3():
    return throw_take(222, 980.0, 0.05)


def gate_add():
    """An adding gate: one round bell note (played higher as the counter grows)."""
    s = samples(0.42)
    add_tone(s, 0.0, note(3), 0.42, 1.0, attack=0.004, decay=0.14, harmonics=BELL)
    add_tone(s, 0.0, note(3) * 1.003, 0.42, 0.4, attack=0.004, decay=0.1)
    return finish(room(s, 0.5, seconds=0.5), -29.0, top_hz=4500.0, fastest=2.5)


def gate_multiply():
    """A multiplying gate: a quick rising two-note figure with a shimmer."""
    s = samples(0.5)
    add_tone(s, 0.0, note(3), 0.25, 0.8, attack=0.004, decay=0.07, harmonics=BELL)
    add_tone(s, 0.07, note(10), 0.43, 1.0, attack=0.004, decay=0.16, harmonics=BELL)
    add_tone(s, 0.07, note(22), 0.35, 0.18, attack=0.02, decay=0.1)
    return finish(room(s, 0.5, seconds=0.5), -25.0, top_hz=4500.0, fastest=2.0)


def thud():
    """A body part hitting something: a bright slap over a soft low knock, so a phone's speaker
    carries it, with a short burst of noise."""
    s = samples(0.22)
    add_tone(s, 0.0, 150.0, 0.12, 0.25, attack=0.003, decay=0.03, harmonics=SOFT, glide=-0.5)
    add_tone(s, 0.0, 1500.0, 0.06, 0.7, attack=0.002, decay=0.014, harmonics=SOFT)
    add_noise(s, 0.0, 0.08, 0.8, 303, attack=0.002, decay=0.016, brightness=0.4)
    return finish(s, -27.0, top_hz=5000.0)


def crate_break():
    """A crate breaking: a bright crack, then a few wooden clatters, high enough to carry on a
    phone's speaker."""
    s = samples(0.5)
    add_noise(s, 0.0, 0.12, 1.0, 404, attack=0.002, decay=0.03, brightness=0.4)
    add_tone(s, 0.0, 240.0, 0.2, 0.35, attack=0.002, decay=0.04, harmonics=PLUCK, glide=-0.4)
    for k, (at, f) in enumerate(((0.09, 1260.0), (0.17, 1080.0), (0.26, 1440.0), (0.36, 1170.0))):
        add_tone(s, at, f, 0.08, 0.45 - 0.07 * k, attack=0.001, decay=0.015, harmonics=PLUCK)
        add_noise(s, at, 0.05, 0.4 - 0.07 * k, 410 + k, attack=0.002, decay=0.012, brightness=0.4)
    return finish(room(s, 0.25, seconds=0.3), -25.0, top_hz=5000.0)


def finish_zone():
    """A character landing in the finish: a soft pop and a high sparkle."""
    s = samples(0.4)
    add_tone(s, 0.0, note(-5), 0.12, 0.8, attack=0.004, decay=0.03, harmonics=SOFT, glide=1.0)
    add_tone(s, 0.05, note(15), 0.35, 0.45, attack=0.004, decay=0.09, harmonics=BELL)
    add_tone(s, 0.1, note(22), 0.3, 0.3, attack=0.004, decay=0.07, harmonics=BELL)
    return finish(room(s, 0.45, seconds=0.5), -26.0, top_hz=5000.0)


def success():
    """The level won: a bright rising major arpeggio that opens onto a held, shimmering chord."""
    s = samples(1.5)
    for k, semis in enumerate((3, 7, 10, 15)):
        add_tone(s, 0.09 * k, note(semis), 0.45, 0.75, attack=0.004, decay=0.11, harmonics=PLUCK)
    for k, semis in enumerate((3, 10, 15, 19, 22)):
        # A slight detune between the chord's voices makes it shimmer instead of sitting still.
        add_tone(s, 0.36, note(semis) * (1.0 + 0.0015 * (k - 2)), 1.14, 0.4, attack=0.015, decay=0.4,
                 harmonics=BELL)
    add_tone(s, 0.36, note(-9), 1.0, 0.15, attack=0.01, decay=0.3, harmonics=WARM)
    for k, semis in enumerate((27, 31, 34)):
        add_tone(s, 0.42 + 0.06 * k, note(semis), 0.3, 0.12, attack=0.003, decay=0.08)
    return finish(room(s, 0.6, seconds=1.0), -21.0, top_hz=5000.0)


def fail():
    """The level lost: three falling notes that sag in pitch, like a sigh, pitched and voiced (a
    reedy edge over a soft low line) to carry on a phone's small speaker."""
    s = samples(1.25)
    for k, semis in enumerate((15, 14, 13)):
        add_tone(s, 0.2 * k, note(semis), 0.3, 0.8, attack=0.008, decay=0.12, harmonics=PLUCK,
                 glide=-0.04)
    add_tone(s, 0.6, note(12), 0.65, 0.9, attack=0.012, decay=0.28, harmonics=PLUCK, glide=-0.25)
    add_tone(s, 0.6, note(24), 0.5, 0.3, attack=0.012, decay=0.2, glide=-0.25)
    add_tone(s, 0.6, note(0), 0.65, 0.2, attack=0.02, decay=0.3, harmonics=SOFT, glide=-0.25)
    return finish(room(s, 0.35, seconds=0.7), -22.0, top_hz=5000.0)


def tick():
    """One step of the score count-up: a short, soft wooden tick."""
    s = samples(0.05)
    add_tone(s, 0.0, 1250.0, 0.05, 1.0, attack=0.0008, decay=0.007, harmonics=SOFT)
    add_tone(s, 0.0, 2500.0 * 1.07, 0.05, 0.2, attack=0.0008, decay=0.004)
    return finish(s, -27.0, top_hz=4500.0)


def click():
    """A UI press: a rounded pop with a little body."""
    s = samples(0.08)
    add_tone(s, 0.0, 700.0, 0.08, 1.0, attack=0.001, decay=0.014, harmonics=SOFT, glide=0.4)
    add_noise(s, 0.0, 0.015, 0.25, 505, attack=0.001, decay=0.003, brightness=0.3)
    return finish(s, -25.0, top_hz=5000.0)


def coin():
    """Coins arriving: two quick high notes with a short sparkle of room."""
    s = samples(0.32)
    add_tone(s, 0.0, note(26), 0.1, 0.8, attack=0.002, decay=0.035, harmonics=BELL)
    add_tone(s, 0.07, note(31), 0.25, 1.0, attack=0.002, decay=0.08, harmonics=BELL)
    return finish(room(s, 0.35, seconds=0.4), -24.0, top_hz=5000.0)


def bumper():
    """A character bouncing off a bumper: a bright, springy boing that bends up, with a snap on top,
    louder than the gates' chimes so it is not lost under them."""
    s = samples(0.36)
    add_tone(s, 0.0, 880.0, 0.36, 1.0, attack=0.002, decay=0.1, harmonics=PLUCK, glide=0.9)
    add_tone(s, 0.0, 1760.0 * 1.01, 0.22, 0.6, attack=0.002, decay=0.06, glide=0.9)
    add_tone(s, 0.0, 220.0, 0.2, 0.12, attack=0.002, decay=0.05, harmonics=SOFT, glide=0.9)
    add_noise(s, 0.0, 0.03, 0.7, 606, attack=0.001, decay=0.008, brightness=0.6)
    return finish(room(s, 0.25, seconds=0.35), -20.0, top_hz=5000.0)


def prize_fill():
    """One step of the prize filling: a short bright pluck, played ever higher as the fill rises."""
    s = samples(0.16)
    add_tone(s, 0.0, note(15), 0.16, 1.0, attack=0.002, decay=0.04, harmonics=PLUCK)
    add_tone(s, 0.0, note(27), 0.1, 0.25, attack=0.002, decay=0.025)
    return finish(s, -27.0, top_hz=5000.0)


def prize_full():
    """The prize full: a bright fanfare sting, two chords up a fourth with a sparkle."""
    s = samples(0.9)
    for semis in (3, 7, 10):
        add_tone(s, 0.0, note(semis + 12), 0.25, 0.55, attack=0.003, decay=0.08, harmonics=PLUCK)
    for k, semis in enumerate((8, 12, 15, 20)):
        add_tone(s, 0.14, note(semis + 12) * (1.0 + 0.001 * k), 0.76, 0.5, attack=0.004, decay=0.25,
                 harmonics=BELL)
    for k, semis in enumerate((32, 36, 39)):
        add_tone(s, 0.2 + 0.05 * k, note(semis), 0.25, 0.15, attack=0.002, decay=0.06)
    return finish(room(s, 0.5, seconds=0.7), -21.0, top_hz=5000.0)


CLIPS = {
    "swing": swing,
    "throw": throw,
    "throw_2": throw_2,
    "throw_3": throw_3,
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
    "bumper": bumper,
    "prize_fill": prize_fill,
    "prize_full": prize_full,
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


def centroid(values):
    """The spectral centroid in Hz: where the clip's energy sits (a phone's small speaker carries
    little below 1 kHz)."""
    import numpy  # only for the report

    power = numpy.abs(numpy.fft.rfft(numpy.array(values))) ** 2
    freqs = numpy.fft.rfftfreq(len(values), 1.0 / RATE)
    return float((power * freqs).sum() / max(power.sum(), 1e-30))


def report(name, values):
    db = lambda v: 20.0 * math.log10(max(v, 1e-9))
    print(f"{name:14s} {len(values) / RATE:5.2f} s  loudness {db(loudest_rms(values)):6.1f} dBFS  "
          f"peak {db(max(abs(x) for x in values)):6.1f} dBFS  step {largest_step(values):.3f}  "
          f"centroid {centroid(values):5.0f} Hz")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed clips instead")
    parser.add_argument("--list", action="store_true", help="print the clips' names and lengths")
    parser.add_argument("--report", action="store_true",
                        help="print each clip's loudness, peak, largest step and centroid (needs numpy)")
    args = parser.parse_args()
    os.makedirs(OUT, exist_ok=True)
    differ = []
    for name, make in CLIPS.items():
        values = make()
        data = encode(values)
        path = os.path.join(OUT, name + ".wav")
        if args.report:
            report(name, values)
        elif args.list:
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
