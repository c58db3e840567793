#!/usr/bin/env python3
"""Writes the weapons' sounds into assets/sounds: each shot a burst of noise
with a sharp attack and a fast decay (a low thump under it for the heavier
guns), each reload a few metallic clicks. Deterministic: the same files every
run. Usage: tools/synth_weapon_sounds.py"""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")


def write(name, samples):
    path = os.path.join(OUT, name)
    peak = max(1e-9, max(abs(s) for s in samples))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(32000 * s / peak)) for s in samples))


def shot(seconds, decay, thump_hz, thump_gain, lowpass, seed):
    rnd = random.Random(seed)
    out, low = [], 0.0
    for i in range(int(seconds * RATE)):
        t = i / RATE
        attack = min(1.0, t / 0.002)
        noise = rnd.uniform(-1, 1)
        low += lowpass * (noise - low)  # one-pole low-pass: darker for bigger guns
        crack = low * math.exp(-t / decay)
        thump = thump_gain * math.sin(2 * math.pi * thump_hz * t) * math.exp(-t / (decay * 1.5))
        out.append(attack * (crack + thump))
    return out


def clicks(times, seconds, pitch, seed):
    rnd = random.Random(seed)
    out = [0.0] * int(seconds * RATE)
    for k, at in enumerate(times):
        start = int(at * RATE)
        f = pitch * (1.0 + 0.15 * k)
        for i in range(int(0.03 * RATE)):
            t = i / RATE
            env = math.exp(-t / 0.004)
            v = env * (0.6 * math.sin(2 * math.pi * f * t) + 0.4 * rnd.uniform(-1, 1))
            if start + i < len(out):
                out[start + i] += v
    return out


def main():
    write("rifle_shot.wav", shot(0.35, 0.045, 90, 0.5, 0.55, 1))
    write("pistol_shot.wav", shot(0.25, 0.03, 140, 0.3, 0.7, 2))
    write("sniper_shot.wav", shot(0.8, 0.09, 60, 0.8, 0.35, 3))
    write("shotgun_shot.wav", shot(0.6, 0.07, 70, 0.9, 0.3, 4))
    write("rifle_reload.wav", clicks([0.05, 0.45, 0.6], 0.8, 2600, 5))
    write("pistol_reload.wav", clicks([0.05, 0.3], 0.5, 3200, 6))
    write("sniper_reload.wav", clicks([0.05, 0.25, 0.55, 0.7], 0.9, 2200, 7))
    write("shotgun_reload.wav", clicks([0.05, 0.35, 0.65, 0.95], 1.1, 1800, 8))


if __name__ == "__main__":
    main()
