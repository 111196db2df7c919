#!/usr/bin/env python3
"""Synthesises the sample sounds and music of the game's data set.

Writes into Data/Sounds/ and Data/Music/ of the repository (or the folder given
with --out):
  Sounds/click.wav, Sounds/ding.wav,
  Sounds/static.wav, Sounds/thud.wav,
  Sounds/ring.wav                         short effects, 16-bit PCM WAV
  Sounds/pop.ogg, Sounds/coin.ogg,
  Sounds/whoosh.ogg                       short effects, Ogg Vorbis
  Music/theme.mod                         a 4-channel module (ProTracker "M.K.")
  Music/theme.ogg                         the same tune rendered as a stream

Everything is computed here from sine, square, triangle and noise; the only outside
program is sox, which encodes the WAV renderings to Ogg Vorbis:
  apt-get install -y sox libsox-fmt-all
The output is deterministic apart from the encoder. The build uses the committed
files and never runs this script.
"""
import argparse
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050


# --- Wave shapes and envelopes -------------------------------------------------------

def sine(phase):
    return math.sin(2 * math.pi * phase)


def square(phase):
    return 1.0 if (phase % 1.0) < 0.5 else -1.0


def triangle(phase):
    p = phase % 1.0
    return 4 * p - 1 if p < 0.5 else 3 - 4 * p


def envelope(t, length, attack=0.005, release=0.05):
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def tone(freq, length, shape=sine, volume=0.5, decay=0.0, attack=0.005, release=0.05):
    count = int(length * RATE)
    out = []
    for i in range(count):
        t = i / RATE
        level = volume * envelope(t, length, attack, release) * math.exp(-decay * t)
        out.append(level * shape(freq * t))
    return out


def mix(*tracks):
    length = max(len(track) for track in tracks)
    out = [0.0] * length
    for track in tracks:
        for i, value in enumerate(track):
            out[i] += value
    return out


def write_wav(path, samples):
    with wave.open(path, "wb") as file:
        file.setnchannels(1)
        file.setsampwidth(2)
        file.setframerate(RATE)
        frames = bytearray()
        for value in samples:
            frames += struct.pack("<h", int(max(-1.0, min(1.0, value)) * 32767))
        file.writeframes(bytes(frames))


def write_ogg(path, samples):
    sox = shutil.which("sox")
    if not sox:
        sys.exit("sox is needed to encode Ogg Vorbis: apt-get install -y sox libsox-fmt-all")
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "render.wav")
        write_wav(source, samples)
        subprocess.run([sox, source, "-C", "2", path], check=True)


# --- Sound effects -------------------------------------------------------------------

def click():
    noise = random.Random(1)
    count = int(0.03 * RATE)
    return [0.8 * (noise.random() * 2 - 1) * math.exp(-i / (0.004 * RATE)) for i in range(count)]


def ding():
    return mix(tone(1320, 0.6, volume=0.45, decay=6),
               tone(2640, 0.6, volume=0.15, decay=9),
               tone(3960, 0.6, volume=0.05, decay=12))


def pop():
    count = int(0.12 * RATE)
    out = []
    phase = 0.0
    for i in range(count):
        t = i / RATE
        freq = 900 - 5000 * t
        phase += freq / RATE
        out.append(0.6 * sine(phase) * math.exp(-t * 30))
    return out


def coin():
    return tone(988, 0.08, square, volume=0.25, release=0.01) + tone(1319, 0.3, square, volume=0.25, decay=8)


def whoosh():
    noise = random.Random(2)
    count = int(0.5 * RATE)
    out = []
    low = 0.0
    for i in range(count):
        t = i / RATE
        cutoff = 0.02 + 0.25 * math.sin(math.pi * t / 0.5)
        low += cutoff * ((noise.random() * 2 - 1) - low)
        out.append(1.4 * low * math.sin(math.pi * t / 0.5))
    return out


def static():
    # A television between channels: a short hiss that fades.
    noise = random.Random(3)
    count = int(0.35 * RATE)
    return [0.35 * (noise.random() * 2 - 1) * envelope(i / RATE, 0.35, 0.01, 0.15) for i in range(count)]


def thud():
    # Something dropped into the bin: a low knock and a rattle of the lid.
    knock = tone(110, 0.25, volume=0.7, decay=18)
    noise = random.Random(4)
    rattle = [0.0] * int(0.08 * RATE) + [
        0.25 * (noise.random() * 2 - 1) * math.exp(-i / (0.02 * RATE)) for i in range(int(0.12 * RATE))]
    return mix(knock, rattle)


def ring():
    # A telephone's bell: two trills of two alternating tones.
    out = []
    for burst in range(2):
        for k in range(10):
            out += tone(1200 if k % 2 else 950, 0.04, volume=0.35, release=0.005)
        out += [0.0] * int(0.15 * RATE)
    return out


# --- The tune ------------------------------------------------------------------------
# Rows of a 64-row pattern, one entry per row; None is a rest, "-" holds the note.
# Notes are names like "C3" in the module's octaves 1 to 3.

NOTE_NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
PERIODS = [856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
           428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
           214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113]
PAL_CLOCK = 7093789.2
ROW_SECONDS = 6 * 0.02  # speed 6 at 125 BPM
WAVE_LENGTH = 32        # samples per cycle of the looped instruments


def note_index(name):
    return NOTE_NAMES.index(name[:-1]) + 12 * (int(name[-1]) - 1)


def note_frequency(name):
    # A looped cycle of WAVE_LENGTH samples played at the period's rate.
    return PAL_CLOCK / (2 * PERIODS[note_index(name)]) / WAVE_LENGTH


def spread(notes, step):
    rows = []
    for note in notes:
        rows.append(note)
        rows.extend(["-"] * (step - 1))
    return rows


MELODY = [
    spread(["E3", "G3", "A3", "G3", "E3", "D3", "C3", "D3",
            "E3", "E3", "D3", "D3", "C3", None, "G2", None], 4),
    spread(["A2", "C3", "D3", "E3", "G3", "E3", "D3", "C3",
            "D3", "E3", "C3", "A2", "C3", None, None, None], 4),
]
BASS = [
    spread(["C2", "G1", "A1", "E1", "F1", "C2", "G1", "G1"], 8),
    spread(["A1", "E1", "F1", "C2", "G1", "G1", "C2", "C2"], 8),
]
DRUMS = ["K", None, "H", None] * 16  # kick on the beat, hat between

INSTRUMENT_LEAD, INSTRUMENT_BASS, INSTRUMENT_KICK, INSTRUMENT_HAT = 1, 2, 3, 4


def lead_wave():
    return [0.6 * square(i / WAVE_LENGTH) + 0.3 * sine(2 * i / WAVE_LENGTH) for i in range(WAVE_LENGTH)]


def bass_wave():
    return [0.9 * triangle(i / WAVE_LENGTH) for i in range(WAVE_LENGTH)]


def kick_wave(rate):
    count = int(0.15 * rate)
    out = []
    phase = 0.0
    for i in range(count):
        t = i / rate
        phase += (140 - 400 * t) / rate
        out.append(0.95 * sine(phase) * math.exp(-t * 25))
    return out


def hat_wave(rate):
    noise = random.Random(3)
    count = int(0.05 * rate)
    return [0.5 * (noise.random() * 2 - 1) * math.exp(-i / (0.01 * rate)) for i in range(count)]


def to_signed_bytes(samples):
    return bytes((int(max(-1.0, min(1.0, v)) * 127) & 0xFF) for v in samples)


def module_bytes():
    drum_rate = PAL_CLOCK / (2 * 428)  # drums are played at C-2
    instruments = [
        ("lead", to_signed_bytes(lead_wave()), True, 40),
        ("bass", to_signed_bytes(bass_wave()), True, 48),
        ("kick", to_signed_bytes(kick_wave(drum_rate)), False, 64),
        ("hat", to_signed_bytes(hat_wave(drum_rate)), False, 32),
    ]
    out = bytearray(b"shop town theme".ljust(20, b"\0"))
    for index in range(31):
        if index < len(instruments):
            name, data, looped, volume = instruments[index]
            words = len(data) // 2
            out += name.encode().ljust(22, b"\0")
            out += struct.pack(">HBBHH", words, 0, volume, 0, words if looped else 1)
        else:
            out += b"\0" * 22 + struct.pack(">HBBHH", 0, 0, 0, 0, 1)
    order = [0, 1]
    out += bytes([len(order), 127]) + bytes(order).ljust(128, b"\0") + b"M.K."

    def cell(note, instrument, effect=0, param=0):
        period = PERIODS[note_index(note)] if note else 0
        return bytes([(instrument & 0xF0) | (period >> 8), period & 0xFF,
                      ((instrument & 0x0F) << 4) | effect, param])

    def channel_cell(rows, row, instrument):
        note = rows[row]
        if note == "-":
            return cell(None, 0)
        if note is None:
            return cell(None, 0, 0xC, 0)  # a rest: volume 0
        return cell(note, instrument)

    for pattern in range(len(order)):
        for row in range(64):
            drum = DRUMS[row]
            drum_cell = cell("C2", INSTRUMENT_KICK if drum == "K" else INSTRUMENT_HAT) if drum else cell(None, 0)
            out += channel_cell(MELODY[pattern], row, INSTRUMENT_LEAD)
            out += channel_cell(BASS[pattern], row, INSTRUMENT_BASS)
            out += drum_cell
            out += cell(None, 0)
    for _, data, _, _ in instruments:
        out += data
    return bytes(out)


def render_tune():
    """The module's notes rendered directly, for the stream version."""
    row_samples = int(ROW_SECONDS * RATE)
    total = row_samples * 64 * len(MELODY)
    out = [0.0] * total

    def add(rows, pattern, shape, volume, octave_shift=1.0):
        row = 0
        while row < 64:
            note = rows[row]
            if note in (None, "-"):
                row += 1
                continue
            length = 1
            while row + length < 64 and rows[row + length] == "-":
                length += 1
            seconds = length * ROW_SECONDS
            start = (pattern * 64 + row) * row_samples
            for i, value in enumerate(tone(note_frequency(note) * octave_shift, seconds, shape, volume,
                                           decay=1.5, release=0.03)):
                if start + i < total:
                    out[start + i] += value
            row += length

    for pattern in range(len(MELODY)):
        add(MELODY[pattern], pattern, square, 0.12)
        add(BASS[pattern], pattern, triangle, 0.3)
        for row, drum in enumerate(DRUMS):
            start = (pattern * 64 + row) * row_samples
            hit = kick_wave(RATE) if drum == "K" else hat_wave(RATE) if drum else []
            for i, value in enumerate(hit):
                if start + i < total:
                    out[start + i] += 0.5 * value
    return out


def main():
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "Data"))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=root, help="data folder (default: the repository's Data/)")
    args = parser.parse_args()
    sounds = os.path.join(args.out, "Sounds")
    music = os.path.join(args.out, "Music")
    os.makedirs(sounds, exist_ok=True)
    os.makedirs(music, exist_ok=True)

    write_wav(os.path.join(sounds, "click.wav"), click())
    write_wav(os.path.join(sounds, "ding.wav"), ding())
    write_wav(os.path.join(sounds, "static.wav"), static())
    write_wav(os.path.join(sounds, "thud.wav"), thud())
    write_wav(os.path.join(sounds, "ring.wav"), ring())
    write_ogg(os.path.join(sounds, "pop.ogg"), pop())
    write_ogg(os.path.join(sounds, "coin.ogg"), coin())
    write_ogg(os.path.join(sounds, "whoosh.ogg"), whoosh())
    with open(os.path.join(music, "theme.mod"), "wb") as file:
        file.write(module_bytes())
    write_ogg(os.path.join(music, "theme.ogg"), render_tune())


if __name__ == "__main__":
    main()
