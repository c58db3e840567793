#!/usr/bin/env python3
"""Writes the sounds of everything that moves into assets/sounds, beside the
weapons' sounds (tools/synth_weapon_sounds.py): the engine and rotor loops
whose pitch the game raises with speed, the tyre squeal loop, the thump of a
crash or hard landing, the UI click and the quiet ambient loops. Mono, 22.05
kHz, 16 bit. A loop repeats without a seam: its tones are whole numbers of
cycles over its length, and its noise is faded into its own start.
Deterministic: the same files every run. Usage: tools/synth_feel_sounds.py"""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")


def write(name, samples, gain=0.9):
    path = os.path.join(OUT, name)
    peak = max(1e-9, max(abs(s) for s in samples))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(32000 * gain * s / peak)) for s in samples))


def cycles(hz, seconds):
    """The nearest frequency that fits a whole number of cycles into the loop."""
    return max(1, round(hz * seconds)) / seconds


def seamless(samples, fade):
    """Folds the last `fade` samples over the first ones, so the end runs into the start."""
    n = len(samples) - fade
    out = samples[:n]
    for i in range(fade):
        a = i / fade
        out[i] = out[i] * a + samples[n + i] * (1 - a)
    return out


def lowpassed(rnd, n, k):
    out, low = [], 0.0
    for _ in range(n):
        low += k * (rnd.uniform(-1, 1) - low)
        out.append(low)
    return out


def engine(seconds, base, seed):
    """A four-stroke burble: a fundamental with its firing harmonics, a little rough."""
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    f = cycles(base, seconds)
    wobble = cycles(7, seconds)
    rough = lowpassed(rnd, n + 400, 0.08)
    out = []
    for i in range(n + 400):
        t = i / RATE
        p = 2 * math.pi * f * t
        v = 0.8 * math.sin(p) + 0.5 * math.sin(2 * p + 0.3) + 0.3 * math.sin(3 * p + 1.1) + 0.15 * math.sin(4 * p)
        v *= 0.85 + 0.15 * math.sin(2 * math.pi * wobble * t)
        out.append(v + 0.6 * rough[i])
    return seamless(out, 400)


def rotor(seconds, blades_hz, seed):
    """Blade slaps (a pulse train of low noise bursts) over a turbine whine."""
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    slap = cycles(blades_hz, seconds)
    whine = cycles(880, seconds)
    noise = lowpassed(rnd, n + 400, 0.15)
    out = []
    for i in range(n + 400):
        t = i / RATE
        phase = (slap * t) % 1.0
        pulse = math.exp(-phase / 0.12)
        v = 1.2 * pulse * noise[i] * 3 + 0.5 * pulse * math.sin(2 * math.pi * cycles(55, seconds) * t)
        v += 0.06 * math.sin(2 * math.pi * whine * t)
        out.append(v)
    return seamless(out, 400)


def squeal(seconds, seed):
    """A tyre scrubbing: a wavering high tone in hiss."""
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    tone = cycles(1150, seconds)
    waver = cycles(6, seconds)
    out = []
    for i in range(n + 300):
        t = i / RATE
        v = math.sin(2 * math.pi * tone * t + 2.0 * math.sin(2 * math.pi * waver * t))
        v += 0.35 * math.sin(2 * math.pi * 2 * tone * t) + 0.3 * rnd.uniform(-1, 1)
        out.append(v)
    return seamless(out, 300)


def thump(seconds, seed):
    """A body hitting something: a falling low tone and a crunch of noise."""
    rnd = random.Random(seed)
    out, low = [], 0.0
    for i in range(int(seconds * RATE)):
        t = i / RATE
        attack = min(1.0, t / 0.003)
        low += 0.2 * (rnd.uniform(-1, 1) - low)
        body = math.sin(2 * math.pi * (70 - 30 * t) * t) * math.exp(-t / 0.12)
        crunch = low * math.exp(-t / 0.05)
        out.append(attack * (body + 1.5 * crunch))
    return out


def click(seconds):
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        out.append(math.exp(-t / 0.006) * math.sin(2 * math.pi * 2200 * t) * min(1.0, t / 0.0005))
    return out


def wind(seconds, seed, brightness):
    """Slowly swelling air: low-passed noise whose loudness drifts, faded into its start."""
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    fade = RATE // 4
    noise = lowpassed(rnd, n + fade, brightness)
    swell = cycles(0.5, seconds)
    out = []
    for i in range(n + fade):
        t = i / RATE
        out.append(noise[i] * (0.7 + 0.3 * math.sin(2 * math.pi * swell * t)))
    return seamless(out, fade)


def main():
    write("engine_loop.wav", engine(0.5, 55, 11))
    write("motorcycle_loop.wav", engine(0.5, 82, 12))
    write("rotor_loop.wav", rotor(1.0, 5, 13))
    write("tyre_squeal_loop.wav", squeal(0.5, 14))
    write("crash_thump.wav", thump(0.5, 15))
    write("ui_click.wav", click(0.05))
    write("ambient_outdoor_loop.wav", wind(1.5, 16, 0.03), gain=0.5)
    write("ambient_indoor_loop.wav", wind(1.5, 17, 0.01), gain=0.4)


if __name__ == "__main__":
    main()
