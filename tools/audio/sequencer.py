"""A small pattern sequencer: turns a song description (songs.py) into a
seamless stereo loop.

Notation
  melody bar   tokens of equal length: scale degree 1-7, "'" per octave up,
               "," per octave down, "b"/"#" prefix to alter; "-" holds the
               previous note (also across bar lines), "." is a rest.
  chord        roman numeral on a scale degree, diatonic to the mode; a "b"/"#"
               prefix moves the root and makes it major; suffix "M" or "m"
               forces major or minor, "7" adds the diatonic seventh, "sus2",
               "sus4" and "add9" do what they say.
  arp bar      chord-tone indices (0 = lowest tone of the voicing; beyond the
               voicing wraps up an octave), "-" and "." as above.
  bass bar     "R" root, "3" third, "5" fifth, "7" seventh, "8" octave,
               "-" and "." as above.
  drum bar     one character per step: "X" accent, "x" normal, "o" ghost, "." rest.

The loop is rendered with a few seconds of tail and folded (dsp.fold), so notes
and echoes that ring past the end sound over the start, as they do when the
clip repeats.
"""

import math
import random
import re
from array import array
from itertools import repeat
from operator import add, mul

import dsp
import instruments
from dsp import SR

SCALES = {
    'major': (0, 2, 4, 5, 7, 9, 11),
    'minor': (0, 2, 3, 5, 7, 8, 10),
    'dorian': (0, 2, 3, 5, 7, 9, 10),
}
ROMAN = ('I', 'II', 'III', 'IV', 'V', 'VI', 'VII')
CHORD = re.compile(r'([b#]?)(VII|VI|V|IV|III|II|I|vii|vi|v|iv|iii|ii|i)(M|m)?(7)?(sus2|sus4|add9)?')
TAIL_SECONDS = 4.0
PRE_ROLL = 0.05
# Vorbis adds about half a dB to the peaks; this lands near -6 dBFS decoded.
PEAK_DB = -6.8
VELOCITY = {'X': 1.0, 'x': 0.75, 'o': 0.42}

# Mix levels in dB RMS over the bars where a part plays, before the master
# level is set; a part's 'level' overrides its role's default.
LEVELS = {'lead': -16.0, 'lead2': -22.0, 'arp': -23.0, 'pad': -24.0, 'bass': -19.0,
          'kick': -19.0, 'snare': -22.0, 'clap': -26.0, 'tom': -24.0, 'hat': -29.0,
          'ohat': -32.0, 'shaker': -30.0, 'rim': -28.0}


def midi_hz(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


def degree_semitones(scale, degree_index):
    octave, idx = divmod(degree_index, 7)
    return scale[idx] + 12 * octave


def parse_degree(token, scale):
    m = re.fullmatch(r"([b#]?)([1-7])([',]*)", token)
    if not m:
        raise ValueError('bad melody token %r' % token)
    acc, deg, marks = m.groups()
    semis = degree_semitones(scale, int(deg) - 1)
    semis += 12 * (marks.count("'") - marks.count(','))
    semis += {'': 0, 'b': -1, '#': 1}[acc]
    return semis


def parse_chord(symbol, scale):
    """Returns the chord as semitones above the key's tonic: (root, [intervals])."""
    m = CHORD.fullmatch(symbol)
    if not m:
        raise ValueError('bad chord %r' % symbol)
    acc, numeral, quality, seventh, extra = m.groups()
    d = ROMAN.index(numeral.upper())
    root = degree_semitones(scale, d)
    if acc:
        root += -1 if acc == 'b' else 1
        quality = quality or 'M'
    if quality == 'M':
        tones = [0, 4, 7]
    elif quality == 'm':
        tones = [0, 3, 7]
    else:
        tones = [degree_semitones(scale, d + k) - root for k in (0, 2, 4)]
    if seventh:
        tones.append(degree_semitones(scale, d + 6) - degree_semitones(scale, d) if not acc else 10)
    if extra == 'sus2':
        tones[1] = 2
    elif extra == 'sus4':
        tones[1] = 5
    elif extra == 'add9':
        tones.append(14)
    return root, tones


def voice_chord(key, root, tones, centre, previous=None):
    """Chooses the inversion whose notes sit closest to `centre` (and to the
    previous voicing), for smooth pad and arpeggio movement."""
    pcs = [(key + root + t) for t in tones]
    best, best_cost = None, None
    for inv in range(len(pcs)):
        for shift in range(-3, 4):
            v = sorted(p + 12 * shift + (12 if k < inv else 0) for k, p in enumerate(pcs))
            mean = sum(v) / len(v)
            cost = abs(mean - centre)
            if previous:
                cost += 0.5 * sum(min(abs(a - b) for b in previous) for a in v) / len(v)
            if best_cost is None or cost < best_cost:
                best, best_cost = v, cost
    return best


def tokens(bar):
    return bar.split()


class Song:
    """Carries one song's settings; see songs.py for the fields."""

    def __init__(self, piece):
        self.piece = piece
        self.name = piece['name']
        self.bpm = piece['bpm']
        self.key = piece['key']
        self.scale = SCALES[piece['mode']]
        self.swing = piece.get('swing', 0.0)
        self.bar_seconds = 4 * 60.0 / self.bpm
        self.bars = sum(len(piece['progressions'][s['chords']].split()) for s in piece['form'])
        self.length = int(round(self.bars * self.bar_seconds * SR))
        self.rng = random.Random(piece['seed'])

    def time(self, bar, frac):
        """Seconds at fraction `frac` (0..1) of bar `bar`, with swing on off-beat eighths."""
        beats = frac * 4.0
        beat, within = divmod(beats, 1.0)
        if self.swing:
            s = 0.5 + self.swing
            within = within / 0.5 * s if within < 0.5 else s + (within - 0.5) / 0.5 * (1.0 - s)
        return (bar * 4.0 + beat + within) * 60.0 / self.bpm


def _sequence(bars, parse):
    """Flattens bars of tokens into (bar, start frac, length frac, value) notes,
    joining "-" holds across bar lines."""
    notes = []
    for b, bar in enumerate(bars):
        toks = tokens(bar)
        step = 1.0 / len(toks)
        for k, tok in enumerate(toks):
            if tok == '-':
                if notes and notes[-1] is not None:
                    notes[-1][2] += step
                continue
            if tok == '.':
                notes.append(None)
                continue
            notes.append([b, k * step, step, parse(tok)])
    return [n for n in notes if n is not None]


def events(song):
    """All note events of the song: (role, start seconds, freq or None, gate seconds, velocity)."""
    piece = song.piece
    out = []
    bar0 = 0
    pad_voicing = None
    for section in piece['form']:
        chords = piece['progressions'][section['chords']].split()
        nbars = len(chords)
        parsed = [parse_chord(c, song.scale) for c in chords]

        def add_notes(role, notes, base_midi, legato=0.92, vel=1.0):
            for b, start, length, semis in notes:
                t0 = song.time(bar0 + b, start)
                t1 = song.time(bar0 + b, start + length)
                out.append((role, t0, midi_hz(base_midi + semis), (t1 - t0) * legato, vel))

        # Melodic lines: each entry maps a role to a melody name.
        for role, mel in section.get('melody', {}).items():
            inst = piece['parts'][role]
            bars = piece['melodies'][mel]
            if len(bars) != nbars:
                raise ValueError('%s: melody %s has %d bars, chords have %d'
                                 % (song.name, mel, len(bars), nbars))
            notes = _sequence(bars, lambda t: parse_degree(t, song.scale))
            add_notes(role, notes, piece['key'] + 12 * inst.get('octave', 1), inst.get('legato', 0.92))

        # Pad: one held voicing per run of equal chords.
        if section.get('pad'):
            inst = piece['parts']['pad']
            b = 0
            while b < nbars:
                e = b
                while e + 1 < nbars and chords[e + 1] == chords[b]:
                    e += 1
                root, tones = parsed[b]
                pad_voicing = voice_chord(piece['key'], root, tones, inst['centre'], pad_voicing)
                t0 = song.time(bar0 + b, 0.0)
                t1 = song.time(bar0 + e + 1, 0.0)
                for m in pad_voicing:
                    out.append(('pad', t0, midi_hz(m), (t1 - t0) * 0.97, 1.0))
                b = e + 1

        # Arpeggio over the chord of each bar.
        if section.get('arp'):
            inst = piece['parts']['arp']
            pattern = piece['arps'][section['arp']]
            voicing = None
            for b in range(nbars):
                root, tones = parsed[b]
                voicing = voice_chord(piece['key'], root, tones[:3], inst['centre'], voicing)
                bar_pat = pattern[b % len(pattern)]
                notes = _sequence([bar_pat], lambda t: int(t))
                for _, start, length, idx in notes:
                    o, k = divmod(idx, len(voicing))
                    t0 = song.time(bar0 + b, start)
                    t1 = song.time(bar0 + b, start + length)
                    out.append(('arp', t0, midi_hz(voicing[k] + 12 * o), (t1 - t0) * 0.9,
                                inst.get('accent', {}).get(round(start * 16) % 4, 1.0)))

        # Bass from the chord roots.
        if section.get('bass'):
            inst = piece['parts']['bass']
            pattern = piece['basslines'][section['bass']]
            for b in range(nbars):
                root, tones = parsed[b]
                base = inst['low'] + (piece['key'] + root - inst['low']) % 12
                third = tones[1]
                fifth = tones[2]
                seventh = tones[3] if len(tones) > 3 else 10
                pick = {'R': 0, '3': third, '5': fifth, '7': seventh, '8': 12}
                bar_pat = pattern[b % len(pattern)]
                notes = _sequence([bar_pat], lambda t: pick[t])
                for _, start, length, semis in notes:
                    t0 = song.time(bar0 + b, start)
                    t1 = song.time(bar0 + b, start + length)
                    out.append(('bass', t0, midi_hz(base + semis), (t1 - t0) * 0.85, 1.0))

        # Drums; the last bar of a section may use the kit's fill.
        if section.get('drums'):
            kit = piece['drums'][section['drums']]
            for b in range(nbars):
                bar_kit = kit
                if b == nbars - 1 and section.get('fill'):
                    bar_kit = piece['drums'][section['fill']]
                for drum, steps in bar_kit.items():
                    steps = steps.replace(' ', '')
                    for k, ch in enumerate(steps):
                        if ch in VELOCITY:
                            t0 = song.time(bar0 + b, k / len(steps))
                            out.append((drum, t0, None, 0.0, VELOCITY[ch]))
        bar0 += nbars
    return out


def _constant_power(pan):
    a = (pan + 1.0) * math.pi / 4.0
    return math.cos(a), math.sin(a)


_energy = {}


def _gain(song, role, part, notes):
    """Gain that brings a part to its mix level, from the energy of its notes
    (overlaps treated as uncorrelated) over the bars in which it plays."""
    energy = 0.0
    bars = set()
    bar_samples = song.bar_seconds * SR
    for note, pos, v in notes:
        if id(note) not in _energy:
            _energy[id(note)] = math.fsum(map(mul, note, note))
        energy += v * v * _energy[id(note)]
        bars.add(int(max(0, pos) / bar_samples))
    level = part.get('level', LEVELS[role])
    active = len(bars) * bar_samples
    return dsp.undb(level) / math.sqrt(energy / active)


def render(piece, debug=False):
    """Renders a song to a folded stereo loop (left, right); with debug, prints
    the level of each part (computed from whole tracks, so slower)."""
    song = Song(piece)
    pre = dsp.samples(PRE_ROLL)
    total = pre + song.length + dsp.samples(TAIL_SECONDS)
    evs = events(song)
    rng = song.rng

    by_role = {}
    for ev in evs:
        by_role.setdefault(ev[0], []).append(ev)

    # The buses are plain lists: element-wise sums over whole tracks run about
    # twice as fast on lists as on arrays.
    left, right = [0.0] * total, [0.0] * total
    rev_send, delay_send = [0.0] * total, [0.0] * total

    def acc(dst, src, g):
        if g == 1.0:
            dst[:] = map(add, dst, src)
        else:
            dst[:] = map(add, dst, map(mul, src, repeat(g, total)))

    levels = {}
    for role in sorted(by_role):
        part = piece['parts'][role]
        notes = []
        for _, t0, freq, gate, vel in by_role[role]:
            if freq is None:
                note = instruments.DRUMS[part.get('inst', role)]()
            else:
                note = instruments.MELODIC[part['inst']](freq, round(gate, 3))
            # A little human timing and level.
            jitter = rng.uniform(-0.004, 0.004)
            notes.append((note, pre + dsp.samples(t0 + jitter), vel * rng.uniform(0.92, 1.0)))
        g = _gain(song, role, part, notes)
        gl, gr = _constant_power(part.get('pan', 0.0))
        buses = [(bus, g * k) for bus, k in ((left, gl), (right, gr),
                                              (rev_send, part.get('rev', 0.0)),
                                              (delay_send, part.get('delay', 0.0))) if k]
        if sum(len(n) for n, _, _ in notes) < 0.7 * total and not debug:
            # Sparse parts (drums, short notes) go straight onto the buses.
            for note, pos, v in notes:
                for bus, k in buses:
                    dsp.mix_into(bus, note, pos, v * k)
        else:
            track = [0.0] * total
            for note, pos, v in notes:
                dsp.mix_into(track, note, pos, v)
            for bus, k in buses:
                acc(bus, track, k)
            if debug:
                levels[role] = dsp.db(g * dsp.rms(track[:song.length]))  # whole loop, not active bars

    fx = piece.get('fx', {})
    if any(delay_send):
        # Ping-pong echo: odd repeats left, even repeats right.
        beats = fx.get('delay_beats', 0.75)
        d = dsp.samples(beats * 60.0 / song.bpm)
        fb = fx.get('delay_feedback', 0.35)
        chain = dsp.feedback_delay(array('d', delay_send), 2 * d, fb * fb)[:total]
        dark = dsp.onepole_lp(chain, 3500.0)
        acc(left, dark[d:] + dsp.zeros(d), 1.0)
        acc(right, dark, fb)
        acc(rev_send, dark, 0.3)
    if debug:
        levels['delay'] = dsp.db(dsp.rms(delay_send))
        levels['reverb in'] = dsp.db(dsp.rms(rev_send))
        print(song.name, ' '.join('%s %.1f' % kv for kv in sorted(levels.items())))
    rl, rr = dsp.reverb(array('d', rev_send), fx.get('reverb_seconds', 1.8), tail=0.0)
    wet = fx.get('reverb_level', 1.0)
    acc(left, rl[:total], wet)
    acc(right, rr[:total], wet)

    left = dsp.fold(array('d', left), song.length, pre)
    right = dsp.fold(array('d', right), song.length, pre)

    # Even out the drum peaks a little, then set the level.
    drive = fx.get('drive', 1.6)
    pre = 0.9 / max(dsp.peak(left), dsp.peak(right))
    left = dsp.soft_clip(dsp.scale(left, pre), drive)
    right = dsp.soft_clip(dsp.scale(right, pre), drive)
    return dsp.normalise([left, right], piece.get('peak_db', PEAK_DB))
