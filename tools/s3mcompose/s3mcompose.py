#!/usr/bin/env python3
"""Compiles a text score into a Scream Tracker 3 module (S3M) with synthesised instruments.

    tools/s3mcompose/s3mcompose.py SCORE OUT.s3m     compile SCORE into OUT.s3m
    tools/s3mcompose/s3mcompose.py --check SCORE OUT.s3m
                                                    exit 1 unless OUT.s3m is what SCORE gives

The instruments are 8-bit unsigned mono samples made here from a few partials under an
envelope, so the module needs nothing but the score. The output is deterministic: the same
score always gives the same bytes (the noise of the drums comes from a fixed generator).

The score, one statement a line; '#' after a space starts a comment:

    song "NAME"                 the song name (28 characters at most)
    speed N / tempo N           the initial speed (ticks a row) and tempo
    global N                    the global volume, 0..64
    channel NAME K [K ...] [alternate]
                                names channel K (a group of several for chords; with
                                'alternate' a group's single notes take its channels in turn,
                                so that each rings on under the next)
    instrument NAME KIND key=value ...
                                KIND: loop (a looped tone), oneshot (a decaying tone), or one
                                of the drums kick, snare, hat
    drum NAME = INSTRUMENT NOTE a name for a drum sound
    chord NAME = NOTE NOTE ...  a chord, one note per channel of a group
    define NAME TOKENS...       a phrase to reuse as $NAME
    pattern NAME                a pattern of 64 rows, up to 'end'
        like OTHER              start from OTHER's lines
        tempo N / speed N       a T or A command on row 0
        jump N                  a B command on row 63 (to order N)
        fx NAME                 the channel that carries these commands (the last by default)
        NAME: TOKENS...         the events of a channel or group, from row 0 on
    end
    orders N: PATTERN ...       the order list from position N on (gaps hold markers)

Tokens of a line: a note (c4 is middle C, f#3, bb5), a chord name, a drum name, '.' (nothing),
'^' (note cut), 'vNN' (only a volume), '!Xhh' (only a command), '@INSTRUMENT' (the instrument
of the notes that follow), '$NAME' (a phrase; '$NAME^+12' transposed by semitones) and
'[ ... ]*N' (repeated), 'v=NN' (the volume of the notes that follow) and '|' (a bar line,
which must fall on a multiple of 16 rows). A note, chord, drum or event may carry ':ROWS' (how
many rows it takes; it stays the default for the tokens after it), 'vNN' (its volume) and
'!Xhh' (its command). '~' before a note or chord ties it to the note sounding on its channel:
the pitch moves there without a new start (a voice whose note stays the same is left alone),
so held chords change without a break; the first pattern of an orders statement cannot tie.

Clicks are taken out on the way: a note struck or cut on a channel that may still sound (a
looped tone, or a oneshot not yet died away) is faded out by a volume slide over the row
before, also across the patterns that follow each other in the order list.

Only the standard library is used; the build does not run this: the module is committed.
"""

import math
import re
import struct
import sys

ROWS = 64
MAX_CHANNELS = 28
NOTE_NAMES = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}
MIDDLE_C = 261.6255653
# Samples are 8-bit: the loudest stays a little below full scale.
PEAK = 118


class ScoreError(Exception):
    pass


# --- instruments -----------------------------------------------------------------------------

class Noise:
    """A fixed 32-bit linear congruential generator: the same drums every time."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) / float(1 << 23) - 1.0


def parse_partials(text):
    partials = []
    for item in text.split(","):
        ratio, amp = item.split(":")
        partials.append((float(ratio), float(amp)))
    return partials


def to_bytes(signal):
    out = bytearray()
    for v in signal:
        out.append(max(1, min(255, 128 + int(round(v * PEAK)))))
    return bytes(out)


def normalise(signal, peak=1.0):
    top = max(abs(v) for v in signal) or 1.0
    return [v * peak / top for v in signal]


def make_loop(p):
    """A tone whose last cycles loop: attack, decay to the sustain level, then the loop.

    One cycle is 'cycle' samples, and C-4 plays at C2Spd = middle C x cycle, so the tone is in
    tune. Vibrato is phase modulation whose period is 'vibcycles' cycles, so the loop (that
    many cycles) ends exactly where it began."""
    partials = parse_partials(p["partials"])
    cycle = int(p.get("cycle", 32))
    c2spd = int(round(MIDDLE_C * cycle))
    attack = float(p.get("attack", 0.01)) * c2spd
    decay = float(p.get("decay", 0.3)) * c2spd
    sustain = float(p.get("sustain", 0.7))
    vibrato = float(p.get("vibrato", 0.0))
    vibcycles = int(p.get("vibcycles", 64))
    head_cycles = int(math.ceil((attack + decay * 3) / cycle))
    head_cycles = (head_cycles + vibcycles - 1) // vibcycles * vibcycles
    total = (head_cycles + vibcycles) * cycle
    loop_begin = head_cycles * cycle
    raw = []
    for i in range(total):
        depth = vibrato * min(1.0, i / float(loop_begin or 1))
        phase = i / float(cycle) + depth * math.sin(2 * math.pi * i / float(vibcycles * cycle))
        raw.append(sum(a * math.sin(2 * math.pi * r * phase) for r, a in partials))
    raw = normalise(raw)
    out = []
    for i, v in enumerate(raw):
        if i < attack:
            env = i / attack
        elif i < loop_begin:
            t = (i - attack) / decay
            env = sustain + (1.0 - sustain) * math.exp(-t)
            # The head ends exactly on the sustain level, so the loop joins without a step.
            env = sustain + (env - sustain) * (loop_begin - i) / float(loop_begin - attack)
        else:
            env = sustain
        out.append(v * env)
    return to_bytes(out), c2spd, loop_begin


def make_oneshot(p):
    """A tone that dies away: partials (whole or not) under an exponential decay, each partial
    dying the faster the higher it is."""
    partials = parse_partials(p["partials"])
    cycle = int(p.get("cycle", 32))
    c2spd = int(round(MIDDLE_C * cycle))
    length = int(float(p.get("length", 1.0)) * c2spd)
    decay = float(p.get("decay", 0.3)) * c2spd
    attack = max(1.0, float(p.get("attack", 0.002)) * c2spd)
    out = []
    for i in range(length):
        v = 0.0
        for r, a in partials:
            v += a * math.exp(-i * math.sqrt(r) / decay) * math.sin(2 * math.pi * r * i / cycle)
        env = min(1.0, i / attack)
        # The last tenth fades to silence.
        tail = min(1.0, (length - i) / (0.1 * length))
        out.append(v * env * tail)
    return to_bytes(normalise(out, float(p.get("peak", 1.0)))), c2spd, None


def make_drum(kind, p):
    # The output's own rate: struck at C-4 a drum steps one sample an output sample, so a
    # player that does not interpolate makes no images of it above its top.
    rate = 22050
    length = int(float(p.get("length", 0.2)) * rate)
    noise = Noise(int(p.get("seed", 1)))
    out = []
    phase = 0.0
    low = 0.0
    for i in range(length):
        t = i / float(rate)
        if kind == "kick":
            # A thump that falls from 200 Hz to 50, its second harmonic for the punch a small
            # speaker still plays (100 to 300 Hz, over the bass), and the beater's click: noise
            # with its lows taken away, gone within a few milliseconds.
            freq = 50.0 + 150.0 * math.exp(-t * 25.0)
            phase += freq / rate
            v = math.sin(2 * math.pi * phase) * math.exp(-t * 12.0)
            v += 0.45 * math.sin(4 * math.pi * phase) * math.exp(-t * 35.0)
            n = noise.next()
            low += 0.5 * (n - low)
            v += 0.35 * (n - low) * math.exp(-t * 450.0)
        elif kind == "snare":
            phase += 185.0 / rate
            tone = 0.5 * math.sin(2 * math.pi * phase) * math.exp(-t * 30.0)
            v = tone + 0.8 * noise.next() * math.exp(-t * 22.0)
        else:  # hat: noise with its lows taken away
            n = noise.next()
            low += 0.35 * (n - low)
            v = (n - low) * math.exp(-t * float(p.get("damp", 60.0)))
        # A start from silence (a strike on a quiet channel must not step either) and a short
        # fade at the end.
        fade = min(1.0, i / (0.0015 * rate), (length - i) / (0.05 * length + 1))
        out.append(v * fade)
    return to_bytes(normalise(out, float(p.get("peak", 1.0)))), rate, None


def make_instrument(kind, params):
    if kind == "loop":
        return make_loop(params)
    if kind == "oneshot":
        return make_oneshot(params)
    if kind in ("kick", "snare", "hat"):
        return make_drum(kind, params)
    raise ScoreError("unknown instrument kind " + kind)


# --- the score -------------------------------------------------------------------------------

def note_value(text):
    """'c4' -> 0x40 (S3M: octave in the high nibble), or None when text is not a note."""
    m = re.fullmatch(r"([a-g])(#|b)?(\d)", text)
    if not m:
        return None
    semis = NOTE_NAMES[m.group(1)] + {"#": 1, "b": -1, None: 0}[m.group(2)]
    return note_from_semitones(int(m.group(3)) * 12 + semis)


def note_from_semitones(n):
    if n < 0 or n >= 8 * 12:
        raise ScoreError("note out of range")
    return ((n // 12) << 4) | (n % 12)


def semitones(note):
    return (note >> 4) * 12 + (note & 15)


class Score:
    def __init__(self):
        self.song = "Pavonix"
        self.speed = 6
        self.tempo = 125
        self.global_volume = 64
        self.channels = {}     # name -> [channel, ...]
        self.instruments = []  # (name, kind, params)
        self.drums = {}        # name -> (instrument number, note)
        self.chords = {}       # name -> [note, ...]
        self.defines = {}      # name -> [token, ...]
        self.patterns = {}     # name -> {"lines": {}, "tempo", "speed", "jump", "fx"}
        self.pattern_order = []
        self.orders = {}       # position -> pattern name
        self.starts = []       # the first position of each orders statement
        self.alternate = set() # groups whose single notes take their channels in turn


def tokenize(text):
    return re.findall(r"\[|\]\*\d+|[^\s\[\]]+", text)


def parse(path):
    score = Score()
    pattern = None
    with open(path) as f:
        lines = f.readlines()
    for number, raw in enumerate(lines, 1):
        # A comment starts with '#' at the start of a line or after a space (f#4 is a note).
        line = re.sub(r"(^|\s)#.*", "", raw).strip()
        if not line:
            continue
        try:
            pattern = parse_line(score, pattern, line)
        except ScoreError as e:
            raise ScoreError("%s:%d: %s" % (path, number, e))
        except (ValueError, KeyError, IndexError) as e:
            raise ScoreError("%s:%d: cannot read this line (%s)" % (path, number, e))
    if pattern is not None:
        raise ScoreError("%s: pattern %s has no end" % (path, pattern))
    return score


def parse_line(score, pattern, line):
    word, _, rest = line.partition(" ")
    rest = rest.strip()
    if pattern is not None:
        p = score.patterns[pattern]
        if word == "end":
            return None
        if word == "like":
            for name, tokens in score.patterns[rest]["lines"].items():
                p["lines"].setdefault(name, tokens)
        elif word in ("tempo", "speed", "jump"):
            p[word] = int(rest)
        elif word == "fx":
            p["fx"] = rest
        elif word.endswith(":"):
            p["lines"][word[:-1]] = tokenize(rest)
        else:
            raise ScoreError("unknown statement in a pattern: " + word)
        return pattern
    if word == "song":
        score.song = rest.strip('"')
    elif word == "speed":
        score.speed = int(rest)
    elif word == "tempo":
        score.tempo = int(rest)
    elif word == "global":
        score.global_volume = int(rest)
    elif word == "channel":
        name, *ks = rest.split()
        if ks and ks[-1] == "alternate":
            score.alternate.add(name)
            ks = ks[:-1]
        score.channels[name] = [int(k) for k in ks]
    elif word == "instrument":
        name, kind, *kv = rest.split()
        score.instruments.append((name, kind, dict(item.split("=", 1) for item in kv)))
    elif word == "drum":
        name, _, value = rest.partition("=")
        ins, note = value.split()
        score.drums[name.strip()] = (instrument_number(score, ins), note_value(note))
    elif word == "chord":
        name, _, value = rest.partition("=")
        score.chords[name.strip()] = [note_value(n) for n in value.split()]
    elif word == "define":
        name, *tokens = rest.split(None, 1)
        score.defines[name] = tokenize(tokens[0] if tokens else "")
    elif word == "pattern":
        if rest in score.patterns:
            raise ScoreError("pattern %s twice" % rest)
        score.patterns[rest] = {"lines": {}, "tempo": None, "speed": None, "jump": None,
                                "fx": None}
        score.pattern_order.append(rest)
        return rest
    elif word == "orders":
        at, _, names = rest.partition(":")
        score.starts.append(int(at))
        for i, name in enumerate(names.split()):
            score.orders[int(at) + i] = name
    else:
        raise ScoreError("unknown statement " + word)
    return None


def instrument_number(score, name):
    for i, (n, _, _) in enumerate(score.instruments):
        if n == name:
            return i + 1
    raise ScoreError("no instrument " + name)


def expand(score, tokens, shift=0):
    """Macros and repetitions resolved; notes transposed by shift semitones."""
    out = []
    i = 0
    while i < len(tokens):
        t = tokens[i]
        if t == "[":
            depth, j = 1, i + 1
            while depth:
                if j >= len(tokens):
                    raise ScoreError("a '[' without its ']'")
                if tokens[j] == "[":
                    depth += 1
                elif tokens[j].startswith("]"):
                    depth -= 1
                j += 1
            inner = expand(score, tokens[i + 1:j - 1], shift)
            out.extend(inner * int(tokens[j - 1][2:]))
            i = j
            continue
        if t.startswith("$"):
            m = re.fullmatch(r"\$(\w+)(?:\^([+-]\d+))?", t)
            if not m or m.group(1) not in score.defines:
                raise ScoreError("no phrase " + t)
            out.extend(expand(score, score.defines[m.group(1)], shift + int(m.group(2) or 0)))
        else:
            out.append(transpose(t, shift) if shift else t)
        i += 1
    return out


def transpose(token, shift):
    m = re.match(r"([a-g](?:#|b)?\d)(.*)", token)
    if not m:
        return token
    n = note_from_semitones(semitones(note_value(m.group(1))) + shift)
    name = ["c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"][n & 15]
    return name + str(n >> 4) + m.group(2)


TOKEN = re.compile(r"([^:v!]+|v\d+|!\w+)?(?::(\d+))?(?:v(\d+))?(?:!([A-Z])([0-9A-Fa-f]{2}))?$")


def render_line(score, name, tokens):
    """The cells of one channel line (or group): {row: {channel: [note, ins, vol, cmd, info]}}."""
    channels = score.channels[name]
    cells = {}
    row, length, instrument, default_volume = 0, 4, 0, None
    last = {}  # channel -> the note it was last given in this line
    turn = 0  # of an alternating group: the channel the next single note takes
    for t in expand(score, tokens):
        if t.startswith("@"):
            instrument = instrument_number(score, t[1:])
            continue
        if t.startswith("v="):
            default_volume = int(t[2:])
            continue
        if t == "|":
            if row % 16:
                raise ScoreError("line %s: bar line at row %d" % (name, row))
            continue
        m = TOKEN.match(t)
        if not m:
            raise ScoreError("cannot read token " + t)
        head, rows, vol, cmd, info = m.groups()
        if rows:
            length = int(rows)
        tie = bool(head) and head.startswith("~")
        if tie:
            head = head[1:]
        if head and head.startswith("v") and head[1:].isdigit():
            vol = head[1:]
            head = None
        if head and head.startswith("!"):
            cmd, info = head[1], head[2:]
            head = None
        notes = None
        ins = instrument
        if head is None or head == ".":
            notes = [None] * len(channels)
        elif head == "^":
            notes = [254] * len(channels)
        elif head in score.chords:
            notes = score.chords[head]
            if len(notes) != len(channels):
                raise ScoreError("chord %s has %d notes for %d channels" %
                                 (head, len(notes), len(channels)))
        elif head in score.drums:
            ins, note = score.drums[head]
            notes = [note] * len(channels)
        elif note_value(head) is not None:
            notes = [note_value(head)] * len(channels)
        else:
            raise ScoreError("unknown token " + t)
        if name in score.alternate and head not in score.chords and head not in (None, ".", "^"):
            # One channel rings on while the other takes the next note.
            notes = [notes[0] if i == turn % len(channels) else None for i in range(len(channels))]
            turn += 1
        if vol is None and default_volume is not None and head not in (None, ".", "^"):
            vol = str(default_volume)
        if row + length > ROWS:
            raise ScoreError("line %s runs past row 63" % name)
        for k, note in zip(channels, notes):
            if tie and note is not None:
                if cmd:
                    raise ScoreError("a tied note takes no command: " + t)
                if last.get(k) == note and vol is None:
                    continue  # the voice holds its note through the change
                # A glide fast enough to land on the note at the next tick in any player: the
                # sample runs on, so the pitch changes without a restart (and without a step).
                last[k] = note
                cells.setdefault(row, {})[k] = [note, 0, int(vol) if vol is not None else None,
                                                TONE_PORTAMENTO, 0xFF]
                continue
            if note is not None:
                last[k] = note
            if note is None and vol is None and cmd is None:
                continue
            cell = [note, ins if note not in (None, 254) else 0,
                    int(vol) if vol is not None else None,
                    ord(cmd) - ord("A") + 1 if cmd else 0, int(info, 16) if cmd else 0]
            if cell[2] is not None and cell[2] > 64:
                raise ScoreError("volume above 64")
            cells.setdefault(row, {})[k] = cell
        row += length
    return cells


def render_pattern(score, name):
    """The cells the lines of pattern name give, without the pattern's own commands."""
    p = score.patterns[name]
    cells = {}
    for line, tokens in p["lines"].items():
        if line not in score.channels:
            raise ScoreError("pattern %s: no channel %s" % (name, line))
        try:
            rendered = render_line(score, line, tokens)
        except ScoreError as e:
            raise ScoreError("pattern %s: %s" % (name, e))
        for row, by_channel in rendered.items():
            for k, cell in by_channel.items():
                if k in cells.get(row, {}):
                    raise ScoreError("pattern %s: two lines on channel %d" % (name, k))
                cells.setdefault(row, {})[k] = cell
    return cells


def add_pattern_commands(score, name, cells):
    """The speed, tempo and jump of pattern name, on its fx channel or the next free one."""
    p = score.patterns[name]
    fx = score.channels[p["fx"]][0] if p["fx"] else max(k for ks in score.channels.values()
                                                        for k in ks)
    for word, row, command in (("speed", 0, 1), ("tempo", 0, 20), ("jump", 63, 2)):
        if p[word] is None:
            continue
        cell = cells.setdefault(row, {}).setdefault(fx, [None, 0, None, 0, 0])
        if cell[3]:
            # Row 0 may need both the speed and the tempo: the next free channel takes one.
            free = [k for k in range(channel_count(score)) if not cells[row].get(k, [0] * 5)[3]]
            if not free:
                raise ScoreError("pattern %s: no channel free for %s" % (name, word))
            cell = cells[row].setdefault(free[-1], [None, 0, None, 0, 0])
        cell[3], cell[4] = command, p[word]


# --- taking the clicks out ----------------------------------------------------------------
#
# The player has no ramp: a note struck on a channel that still sounds jumps from wherever the
# old waveform was to the new sample's first byte, and a cut jumps to silence. So before every
# strike or cut on a channel that may still sound, its note fades out over the row before (a
# volume slide down, on the later ticks of that row), and the strike begins from silence. A
# pattern's last row fades a note that the next pattern in the order list strikes over at
# its first row, and a note sounding into a pattern fades before that pattern strikes again.

VOLUME_SLIDE = 4
TONE_PORTAMENTO = 7
# A oneshot note counts as sounding until this share of its sample has played (its end fades
# to silence anyway).
SOUNDING_SHARE = 0.9


def pattern_timing(score):
    """Seconds a row lasts, and the ticks of a row, for each pattern: its own tempo and speed,
    else those of the pattern before it in the score."""
    timing = {}
    tempo, speed = score.tempo, score.speed
    for name in score.pattern_order:
        p = score.patterns[name]
        tempo = p["tempo"] or tempo
        speed = p["speed"] or speed
        per_tick = 22050 // max(1, (2 * tempo) // 5)
        timing[name] = (speed * per_tick / 22050.0, speed)
    return timing


def order_successors(score, orders):
    """For each pattern, the patterns that follow it in the order list (or by its jump)."""
    def next_named(i):
        for _ in range(len(orders) + 1):
            if i >= len(orders):
                i = 0  # past the end the song starts again
            if orders[i] is not None:
                return orders[i]
            i += 1  # a marker
        return None

    successors = {}
    for i, name in enumerate(orders):
        if name is None:
            continue
        jump = score.patterns[name]["jump"]
        successors.setdefault(name, set()).add(next_named(jump if jump is not None else i + 1))
    return successors


def strike_note(cell):
    """The note a cell strikes (a new start or a cut), or None."""
    if cell is None or cell[0] is None or cell[0] == 255:
        return None
    if cell[3] == TONE_PORTAMENTO:
        return None
    return cell[0]


class Voice:
    """A note sounding on a channel: its instrument, volume and when it was struck."""

    def __init__(self, ins, volume, note, struck):
        self.ins, self.volume, self.note, self.struck = ins, volume, note, struck


def sounds_at(voice, t, instruments):
    if voice is None:
        return False
    length, c2spd, looped, _ = instruments[voice.ins - 1]
    if looped:
        return True
    rate = c2spd * 2.0 ** ((semitones(voice.note) - 48) / 12.0)
    return t - voice.struck < SOUNDING_SHARE * length / rate


def add_fade(cells, row, k, volume, speed):
    """A slide that takes volume to 0 by the row's last tick, unless the cell has a command."""
    cell = cells.setdefault(row, {}).get(k)
    if cell is not None and cell[3]:
        return
    if cell is None:
        cell = cells[row][k] = [None, 0, None, 0, 0]
    cell[3] = VOLUME_SLIDE
    cell[4] = max(1, min(15, -(-volume // max(1, speed - 1))))


def declick_pattern(cells, channels, row_seconds, speed, entry, instruments, fade=True):
    """Adds the fades one pattern needs; returns the voices still sounding at its end (as of a
    time 0 at its first row). entry: the voices sounding into it, struck at negative times."""
    voices = dict(entry)
    for k in channels:
        for row in range(ROWS):
            cell = cells.get(row, {}).get(k)
            if cell is None:
                continue
            t = row * row_seconds
            note = strike_note(cell)
            if note is not None:
                old = voices.get(k)
                # At the first row the fade belongs to the last row of the pattern before.
                if fade and row > 0 and sounds_at(old, t, instruments):
                    add_fade(cells, row - 1, k, old.volume, speed)
                if note == 254:
                    voices[k] = None
                    continue
                ins = cell[1] or (old.ins if old else 0)
                if not ins:
                    voices[k] = None
                    continue
                volume = cell[2] if cell[2] is not None else instruments[ins - 1][3]
                voices[k] = Voice(ins, volume, note, t)
            elif cell[2] is not None and voices.get(k):
                v = voices[k]  # a new volume for the note sounding (shared with other patterns)
                voices[k] = Voice(v.ins, cell[2], v.note, v.struck)
    end = ROWS * row_seconds
    return {k: Voice(v.ins, v.volume, v.note, v.struck - end)
            for k, v in voices.items() if v and sounds_at(v, end, instruments)}


def declick(score, cells_of, orders, instruments):
    timing = pattern_timing(score)
    successors = order_successors(score, orders)
    channels = range(channel_count(score))
    names = list(cells_of)
    # The voices sounding into each pattern: those its predecessors leave sounding, found by
    # going round the order list until nothing changes (a few passes).
    entry = {name: {} for name in names}
    for _ in range(4):
        for name in names:
            seconds, speed = timing[name]
            end = declick_pattern(copy_cells(cells_of[name]), channels, seconds, speed,
                                  entry[name], instruments, fade=False)
            for following in successors.get(name, ()):
                for k, v in end.items():
                    entry[following].setdefault(k, v)
    for name in names:
        seconds, speed = timing[name]
        cells = cells_of[name]
        end = declick_pattern(cells, channels, seconds, speed, entry[name], instruments)
        # A note still sounding at the end fades in the last row when a following pattern
        # strikes over it at its first row.
        for k, v in end.items():
            for following in successors.get(name, ()):
                if strike_note(cells_of[following].get(0, {}).get(k)) is not None:
                    add_fade(cells, ROWS - 1, k, v.volume, speed)
                    break


def copy_cells(cells):
    return {row: {k: list(c) for k, c in by_channel.items()} for row, by_channel in cells.items()}


def channel_count(score):
    return max(k for ks in score.channels.values() for k in ks) + 1


def pack_pattern(cells):
    out = bytearray()
    for row in range(ROWS):
        for k in sorted(cells.get(row, {})):
            note, ins, vol, cmd, info = cells[row][k]
            b = k
            if note is not None or ins:
                b |= 0x20
            if vol is not None:
                b |= 0x40
            if cmd:
                b |= 0x80
            out.append(b)
            if b & 0x20:
                out += bytes([note if note is not None else 255, ins])
            if b & 0x40:
                out.append(vol)
            if b & 0x80:
                out += bytes([cmd, info])
        out.append(0)
    return bytes(out)


# --- the module file -------------------------------------------------------------------------

def align(data):
    return data + b"\0" * (-len(data) % 16)


def build(score):
    if channel_count(score) > MAX_CHANNELS:
        raise ScoreError("more than %d channels" % MAX_CHANNELS)
    if not score.orders:
        raise ScoreError("no orders")
    for name in score.orders.values():
        if name not in score.patterns:
            raise ScoreError("orders name pattern %s, which is not in the score" % name)
    used = sorted(set(score.orders.values()), key=score.pattern_order.index)
    pattern_index = {name: i for i, name in enumerate(used)}
    last = max(score.orders)
    orders = [pattern_index[score.orders[i]] if i in score.orders else 254
              for i in range(last + 1)]
    if len(orders) % 2:
        orders.append(255)  # Scream Tracker keeps an even count
    samples = [make_instrument(kind, params) for _, kind, params in score.instruments]
    cells_of = {name: render_pattern(score, name) for name in used}
    for at in score.starts:
        first = cells_of[score.orders[at]].get(0, {})
        if any(c[3] == TONE_PORTAMENTO for c in first.values()):
            raise ScoreError("pattern %s starts order %d with a tie: nothing sounds to tie to"
                             % (score.orders[at], at))
    instruments = [(len(data), c2spd, loop is not None, int(params.get("volume", 64)))
                   for (data, c2spd, loop), (_, _, params) in zip(samples, score.instruments)]
    declick(score, cells_of, [score.orders.get(i) for i in range(len(orders))], instruments)
    for name in used:
        add_pattern_commands(score, name, cells_of[name])
    packed = [pack_pattern(cells_of[name]) for name in used]

    header = bytearray(0x60)
    header[0:28] = score.song.encode("ascii")[:27].ljust(28, b"\0")
    header[0x1C] = 0x1A
    header[0x1D] = 16
    struct.pack_into("<HHHHHH", header, 0x20, len(orders), len(samples), len(packed), 0,
                     0x1320, 2)
    header[0x2C:0x30] = b"SCRM"
    header[0x30] = score.global_volume
    header[0x31] = score.speed
    header[0x32] = score.tempo
    header[0x33] = 48  # master volume; bit 7 clear: mono
    header[0x34] = 16  # the ultra-click removal Scream Tracker 3 writes; no default panning
    count = channel_count(score)
    for i in range(32):
        header[0x40 + i] = i if i < count and i < 16 else 255
    head = bytes(header) + bytes(orders)
    tables_at = len(head)
    head += b"\0" * (2 * (len(samples) + len(packed)))
    body = bytearray(align(head))
    ins_at, pat_at = [], []
    for _ in samples:
        ins_at.append(len(body))
        body += b"\0" * 0x50
    for data in packed:
        pat_at.append(len(body))
        body += align(struct.pack("<H", len(data) + 2) + data)
    for i, ((name, _, params), (data, c2spd, loop)) in enumerate(zip(score.instruments, samples)):
        if len(data) > 0xFFFF:
            raise ScoreError("instrument %s is longer than 65535 bytes" % name)
        at = len(body)
        body += align(data)
        h = ins_at[i]
        body[h] = 1
        body[h + 1:h + 13] = name.upper().encode("ascii")[:8].ljust(12, b"\0")
        struct.pack_into("<HIII", body, h + 0x0E, at // 16, len(data), loop or 0, len(data))
        body[h + 0x1C] = int(params.get("volume", 64))
        body[h + 0x1F] = 1 if loop is not None else 0
        struct.pack_into("<I", body, h + 0x20, c2spd)
        body[h + 0x30:h + 0x4C] = name.encode("ascii")[:27].ljust(28, b"\0")
        body[h + 0x4C:h + 0x50] = b"SCRS"
    for i, at in enumerate(ins_at):
        struct.pack_into("<H", body, tables_at + 2 * i, at // 16)
    for i, at in enumerate(pat_at):
        struct.pack_into("<H", body, tables_at + 2 * (len(samples) + i), at // 16)
    return bytes(body)


def main(argv):
    check = argv[1:2] == ["--check"]
    args = argv[2:] if check else argv[1:]
    if len(args) != 2:
        sys.stderr.write(__doc__)
        return 2
    try:
        data = build(parse(args[0]))
    except ScoreError as e:
        sys.stderr.write("s3mcompose: %s\n" % e)
        return 1
    if check:
        with open(args[1], "rb") as f:
            if f.read() != data:
                sys.stderr.write("s3mcompose: %s is not what %s gives\n" % (args[1], args[0]))
                return 1
        return 0
    with open(args[1], "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
