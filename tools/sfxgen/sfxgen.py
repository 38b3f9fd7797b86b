#!/usr/bin/env python3
"""Synthesises the game's ten sound effects as 8-bit unsigned mono WAV files at 8000 Hz.

    tools/sfxgen/sfxgen.py [--out DIR]     write resources/sounds/*.wav (or into DIR)
    tools/sfxgen/sfxgen.py --check [DIR]   check the files without writing them

The effects are small additive voices (a few harmonics under an envelope), all of one family
so that they sit together: soft bell tones for the events, a glide for lifting a piece, a short
wooden knock for setting it down, a low hum for the energy loss (it repeats every 1.5 s while
the bar bites, so it is soft and slow), a rising arpeggio when a level ends well and a falling
one when the energy runs out. Every file starts and ends on silence (byte 128) through short
raised-cosine fades and carries no DC offset.

The levels are set for the game's mix: an effect channel plays its bytes at the effects volume
(256 by default, 512 at the top of the slider) while a music channel plays at most at 64.
Against the play music's loudness (A-weighted RMS over the effect's length against the
music's), the cues a player must not miss (the energy lost and out, the level done) stand 2 to
4 dB over it and the sounds of the moves (lift, set down, put back) sit 0 to 3 dB under it;
tests/resources/sounds/sound_mix_test.cpp holds them to that.

Only the standard library is used; the build does not run this: the WAV files are committed.
"""

import argparse
import math
import os
import sys
import wave

RATE = 8000
FADE_IN_MS = 3.0     # long enough to avoid a click, short enough to keep the attack
FADE_OUT_MS = 12.0

# Semitone steps from A4 = 440 Hz.
def note(name):
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2,
             "G#": -1, "A": 0, "A#": 1, "B": 2}
    octave = int(name[-1])
    return 440.0 * 2.0 ** ((names[name[:-1]] + 12 * (octave - 4)) / 12.0)


def silence(n):
    return [0.0] * n


def mix_into(out, part, start=0):
    for i, v in enumerate(part):
        if 0 <= start + i < len(out):
            out[start + i] += v


def voice(n, freq, partials, envelope, vibrato=(0.0, 0.0)):
    """n samples of a voice whose pitch freq(t) may glide; partials are (ratio, level) pairs.

    Partials that would pass 3600 Hz are left out, so nothing folds back below the 4000 Hz
    limit of the 8000 Hz files.
    """
    rate_hz, depth = vibrato
    phase = 0.0
    out = []
    for i in range(n):
        t = i / RATE
        f = freq(t) * (1.0 + depth * math.sin(2 * math.pi * rate_hz * t))
        phase += 2 * math.pi * f / RATE
        v = 0.0
        for ratio, level in partials:
            if f * ratio < 3600:
                v += level * math.sin(ratio * phase)
        out.append(v * envelope(t))
    return out


def percussive(attack, decay):
    """A quick rise then an exponential fall with time constant decay (seconds)."""
    def env(t):
        if t < attack:
            return 0.5 - 0.5 * math.cos(math.pi * t / attack)
        return math.exp(-(t - attack) / decay)
    return env


def swell(attack, hold, release):
    """Raised-cosine rise, a level stretch, raised-cosine fall."""
    def env(t):
        if t < attack:
            return 0.5 - 0.5 * math.cos(math.pi * t / attack)
        if t < attack + hold:
            return 1.0
        r = (t - attack - hold) / release
        return 0.5 + 0.5 * math.cos(math.pi * min(r, 1.0))
    return env


def steady(f):
    return lambda t: f


def glide(f0, f1, seconds):
    """From f0 to f1 along an exponential path in the given time, then holding f1."""
    return lambda t: f0 * (f1 / f0) ** min(t / seconds, 1.0)


BELL = [(1.0, 1.0), (2.0, 0.32), (3.0, 0.12), (4.2, 0.05)]
WOOD = [(1.0, 1.0), (2.0, 0.2), (3.92, 0.25)]
HUM = [(1.0, 1.0), (2.0, 0.45), (3.0, 0.2), (4.0, 0.08)]
BRASS = [(1.0, 1.0), (2.0, 0.55), (3.0, 0.32), (4.0, 0.16), (5.0, 0.07)]


def bell(n, name, decay=0.06):
    return voice(n, steady(note(name)), BELL, percussive(0.004, decay))


def arpeggio(n, names, spacing, decay, last_decay):
    out = silence(n)
    step = int(spacing * RATE)
    for k, name in enumerate(names):
        d = last_decay if k == len(names) - 1 else decay
        mix_into(out, bell(n - k * step, name, d), k * step)
    return out


def effect_test(n):
    # The settings' test sound: one clear ping.
    return bell(n, "A5", 0.05)


def effect_ping_high(n):
    return bell(n, "E5", 0.05)


def effect_ping_low(n):
    return voice(n, glide(note("C5"), note("B4"), 0.15), BELL, percussive(0.004, 0.05))


def effect_put_back(n):
    # Back where it came from, nothing gained: a gentle falling pair.
    out = silence(n)
    mix_into(out, voice(int(0.16 * RATE), steady(note("B4")), BELL, percussive(0.004, 0.05)))
    mix_into(out, bell(n - int(0.12 * RATE), "G4", 0.09), int(0.12 * RATE))
    return out


def effect_energy_lost(n):
    # A soft hum that sinks a little, with a slow vibrato: heard again and again while the
    # bar bites, it must not grate. It sits in the middle of the range, over the bass and the
    # kick, where it is heard as loud as it measures and a small speaker still carries it.
    return voice(n, glide(note("G4"), note("E4"), 0.9), HUM,
                 swell(0.08, 0.22, n / RATE - 0.3), vibrato=(5.0, 0.012))


def effect_lift(n):
    # Up it comes: a quick rising glide that dies away as it rises (heard at every lift, it
    # stays light, and its short body lets its samples use more of their 8 bits).
    return voice(n, glide(note("A4"), note("A5"), 0.12), [(1.0, 1.0), (2.0, 0.25)],
                 percussive(0.006, 0.05))


def effect_set_down(n):
    # Down it goes: a short falling knock.
    return voice(n, glide(note("E5"), note("A4"), 0.04), WOOD, percussive(0.004, 0.045))


def effect_level_done(n):
    return arpeggio(n, ["C5", "E5", "G5", "C6"], 0.09, 0.07, 0.16)


def effect_energy_out(n):
    # Falling steps, the last one long and wavering.
    out = silence(n)
    names = ["G4", "F#4", "F4"]
    length = int(0.36 * RATE)
    for k, name in enumerate(names):
        mix_into(out, voice(length, steady(note(name)), BRASS, swell(0.03, 0.2, 0.12)),
                 k * int(0.38 * RATE))
    start = 3 * int(0.38 * RATE)
    mix_into(out, voice(n - start, glide(note("E4"), note("D#4"), 0.6), BRASS,
                        swell(0.03, 0.35, (n - start) / RATE - 0.38), vibrato=(5.5, 0.015)),
             start)
    return out


def effect_fanfare(n):
    out = silence(n)
    step = int(0.11 * RATE)
    for k, name in enumerate(["C5", "E5", "G5"]):
        mix_into(out, bell(int(0.3 * RATE), name, 0.06), k * step)
    chord = 3 * step
    for name in ["C5", "E5", "G5", "C6"]:
        mix_into(out, [0.5 * v for v in bell(n - chord, name, 0.5)], chord)
    return out


# Resource id, file name, length in samples (bytes), maker, and the loudest sample as a
# fraction of full scale: the effect's level in the mix. The cues a player must not miss stand
# about 3 dB over the play music, the sounds of the moves about 1.5 dB under it; the effects
# the game does not play keep the level of those they are like (the settings' test sound and
# the pings that of the moves, the fanfare that of the cues).
EFFECTS = [
    (4000, "4000-test.wav", 1463, effect_test, 0.462),
    (4001, "4001-ping-high.wav", 1463, effect_ping_high, 0.462),
    (4002, "4002-ping-low.wav", 1463, effect_ping_low, 0.462),
    (4003, "4003-put-back.wav", 3505, effect_put_back, 0.449),
    (4004, "4004-energy-lost.wav", 7983, effect_energy_lost, 0.451),
    (4005, "4005-lift.wav", 1463, effect_lift, 0.390),
    (4006, "4006-set-down.wav", 2270, effect_set_down, 0.564),
    (4007, "4007-level-done.wav", 6435, effect_level_done, 0.551),
    (4008, "4008-energy-out.wav", 14420, effect_energy_out, 0.407),
    (4009, "4009-fanfare.wav", 14016, effect_fanfare, 0.870),
]


def finish(samples, peak):
    """Removes any DC, fades both ends to silence, scales to peak, makes 8-bit bytes."""
    n = len(samples)
    mean = sum(samples) / n
    samples = [v - mean for v in samples]
    fade_in = int(FADE_IN_MS * RATE / 1000)
    fade_out = int(FADE_OUT_MS * RATE / 1000)
    for i in range(fade_in):
        samples[i] *= 0.5 - 0.5 * math.cos(math.pi * i / fade_in)
    for i in range(fade_out):
        samples[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / fade_out)
    loudest = max(abs(v) for v in samples) or 1.0
    return bytes(max(1, min(255, 128 + round(127 * peak * v / loudest))) for v in samples)


def write(path, data):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(RATE)
        w.writeframes(data)


def check(path, length, peak):
    """Problems with one file, as text lines."""
    problems = []
    with wave.open(path, "rb") as w:
        if (w.getnchannels(), w.getsampwidth(), w.getframerate()) != (1, 1, RATE):
            problems.append("not 8-bit mono at %d Hz" % RATE)
        data = w.readframes(w.getnframes())
    if len(data) != length:
        problems.append("%d samples, not %d" % (len(data), length))
    if not data:
        return problems + ["no samples"]
    if data[0] != 128 or data[-1] != 128:
        problems.append("starts at %d and ends at %d, not 128" % (data[0], data[-1]))
    # The first and last steps stay small: no click at either end.
    edge = max(abs(data[i + 1] - data[i]) for i in list(range(8)) + list(range(len(data) - 9, len(data) - 1)))
    if edge > 4:
        problems.append("a jump of %d at an end" % edge)
    mean = sum(data) / len(data)
    if abs(mean - 128) > 0.5:
        problems.append("DC offset %.2f" % (mean - 128))
    # The loudest sample is the level the table gives, within a step either way.
    loudest = max(abs(v - 128) for v in data)
    if abs(loudest - round(127 * peak)) > 1:
        problems.append("peaks at %d, not %d" % (loudest, round(127 * peak)))
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.normpath(os.path.join(here, "..", "..", "resources", "sounds"))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=default, help="folder of the WAV files")
    parser.add_argument("--check", action="store_true", help="check the files, write nothing")
    args = parser.parse_args()
    failed = False
    for _, name, length, make, peak in EFFECTS:
        path = os.path.join(args.out, name)
        if not args.check:
            samples = make(length)
            assert len(samples) == length, name
            write(path, finish(samples, peak))
        for problem in check(path, length, peak):
            print("%s: %s" % (name, problem), file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
