#!/usr/bin/env python3
"""Writes the SMS window's two short sounds into resources/Sound/ (run once; output committed).

捌.wav: a short double beep before each message part is sent.
tc.wav: a rising two-note chime for each message received.
"""
import math
import os
import struct
import wave

RATE = 22050


def tone(freq, seconds, volume=0.5):
    n = int(RATE * seconds)
    fade = int(RATE * 0.01)
    out = []
    for i in range(n):
        env = min(1.0, i / fade, (n - i) / fade)
        out.append(volume * env * math.sin(2 * math.pi * freq * i / RATE))
    return out


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(s * 32767)) for s in samples))


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "Sound")
    os.makedirs(folder, exist_ok=True)
    write(os.path.join(folder, "捌.wav"), tone(1320, 0.07) + silence(0.05) + tone(1320, 0.07))
    write(os.path.join(folder, "tc.wav"), tone(880, 0.12) + tone(1175, 0.18))


if __name__ == "__main__":
    main()
