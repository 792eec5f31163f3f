"""Synthesised instruments for the sequencer.

Every melodic instrument is a function (freq, gate seconds) -> mono buffer that
includes its release; drums take no arguments. Results are cached, so a note
that a song plays fifty times is computed once.

Low end is kept light on purpose: the game plays its music an octave down on
dark levels, so basses are bright and short-ish and the kick is a "tok" rather
than a sub boom.
"""

import math
import random
from array import array
from itertools import accumulate
from operator import mul

import dsp
from dsp import SR, TWO_PI

TABLE = 4096
MASK = TABLE - 1
_tables = {}
_cache = {}


def table(kind, nharm):
    """One band-limited cycle (additive, with Lanczos smoothing against ringing)."""
    nharm = max(1, int(nharm))
    key = (kind, nharm)
    if key in _tables:
        return _tables[key]
    acc = [0.0] * TABLE
    for h in range(1, nharm + 1):
        if kind == 'saw':
            amp = 1.0 / h
        elif kind == 'square':
            amp = 1.0 / h if h % 2 else 0.0
        elif kind == 'pulse':  # 25 % duty
            amp = abs(math.sin(math.pi * h * 0.25)) / h
        elif kind == 'soft':  # warm, flute/organ-like: a few quickly falling partials
            amp = (1.0, 0.32, 0.12, 0.06, 0.03)[h - 1] if h <= 5 else 0.0
        else:
            raise ValueError(kind)
        if amp == 0.0:
            continue
        x = math.pi * h / (nharm + 1)
        amp *= math.sin(x) / x
        w = TWO_PI * h / TABLE
        for i in range(TABLE):
            acc[i] += amp * math.sin(w * i)
    p = max(abs(v) for v in acc)
    tab = [v / p for v in acc]
    _tables[key] = tab
    return tab


def harmonics_below(freq, limit_hz, most):
    return max(1, min(most, int(limit_hz / freq)))


def wt_osc(tab, freq, n, phase=0.0, vib_depth=0.0, vib_rate=5.0, vib_delay=0.0):
    """Table oscillator; vibrato depth in semitones, faded in after vib_delay seconds."""
    inc = freq * TABLE / SR
    p0 = phase * TABLE
    if not vib_depth:
        return [tab[int(p0 + i * inc) & MASK] for i in range(n)]
    d0 = dsp.samples(vib_delay)
    ramp = max(1, dsp.samples(0.25))
    sin = math.sin
    w = TWO_PI * vib_rate / SR
    k = vib_depth / 12.0 * math.log(2.0)
    incs = (inc * (1.0 + k * min(1.0, max(0.0, (i - d0) / ramp)) * sin(w * i)) for i in range(n))
    return [tab[int(p) & MASK] for p in accumulate(incs, initial=p0)][:n]


def env_adsr(n, gate, attack, decay, sustain, release):
    """Linear attack, exponential decay to sustain, exponential release after gate."""
    exp = math.exp
    a_n = max(1, dsp.samples(attack))
    g_n = min(n, dsp.samples(gate))
    k = 1.0 - sustain
    held = [i / a_n for i in range(min(a_n, g_n))]
    held += [sustain + k * exp(-(i - a_n) / SR / decay) for i in range(len(held), g_n)]
    last = held[-1] if held else 0.0
    return held + [last * exp(-i / SR / release) for i in range(n - g_n)]


def apply(buf, env):
    return array('d', map(mul, buf, env))


END_FADE = 0.005


def cached(fn):
    """Memoises a note and gives it a short fade at the very end, so a tail cut
    off at its buffer's length never clicks."""
    def wrapper(*args):
        key = (fn.__name__,) + tuple(round(a, 4) if isinstance(a, float) else a for a in args)
        if key not in _cache:
            buf = array('d', fn(*args))
            m = min(len(buf), dsp.samples(END_FADE))
            for i in range(m):
                buf[len(buf) - 1 - i] *= i / m
            _cache[key] = buf
        return _cache[key]
    wrapper.__name__ = fn.__name__
    return wrapper


def _length(gate, release):
    return dsp.samples(gate + 5.0 * release)


# --- melodic -------------------------------------------------------------------

@cached
def pluck(freq, gate):
    """Karplus-Strong string: a noise burst circulating in a tuned, lossy loop."""
    rng = random.Random(int(freq * 100))
    period = SR / freq
    delay = int(period - 0.6)
    frac = period - 0.5 - delay            # the averaging filter adds half a sample
    c = (1.0 - frac) / (1.0 + frac)       # all-pass coefficient for the fraction
    t60 = min(2.5, 1.2 * (440.0 / freq) ** 0.5)
    rho = 10.0 ** (-3.0 / (freq * t60))
    n = _length(gate, 0.06)
    excite = dsp.onepole_lp(dsp.white(delay, rng), min(9000.0, freq * 9.0))
    excite = dsp.scale(excite, 1.0 / max(1e-9, dsp.peak(excite)))
    y = [0.0] * (n + delay + 1)
    u1 = v1 = 0.0
    off = delay + 1
    for i in range(n):
        j = i + off
        u = rho * 0.5 * (y[j - delay] + y[j - delay - 1])
        v = c * u + u1 - c * v1
        u1, v1 = u, v
        y[j] = v + (excite[i] if i < delay else 0.0)
    out = y[off:]
    env = env_adsr(n, gate, 0.001, 10.0, 1.0, 0.06)
    return dsp.onepole_hp(apply(out, env), 90.0)


@cached
def keys(freq, gate):
    """Two-operator FM electric piano: the modulation index falls as the note rings."""
    n = _length(gate, 0.15)
    wc = TWO_PI * freq / SR
    wt = TWO_PI * freq * 14.0 / SR
    sin, exp = math.sin, math.exp
    idx = [1.6 * exp(-i / SR / 0.35) + 0.25 for i in range(n)]
    tine = [0.12 * exp(-i / SR / 0.03) for i in range(n)]
    out = [sin(wc * i + ix * sin(wc * i) + tn * sin(wt * i)) for i, ix, tn in zip(range(n), idx, tine)]
    env = env_adsr(n, gate, 0.003, 0.9, 0.25, 0.15)
    return apply(out, env)


@cached
def bell(freq, gate):
    """FM bell (inharmonic 1 : 3.5), rings past the gate."""
    n = dsp.samples(gate + 1.2)
    wc = TWO_PI * freq / SR
    wm = wc * 3.5
    sin, exp = math.sin, math.exp
    out = [sin(wc * i + 2.0 * exp(-i / SR / 0.4) * sin(wm * i)) for i in range(n)]
    env = env_adsr(n, gate, 0.002, 0.5, 0.0, 0.3)
    return apply(out, env)


@cached
def marimba(freq, gate):
    """Struck bar: fundamental plus the bar's 3.9x and 10x partials, short."""
    n = dsp.samples(min(gate, 0.25) + 0.9)
    sin, exp = math.sin, math.exp
    w = TWO_PI * freq / SR
    out = [sin(w * i) * exp(-i / SR / 0.35)
           + 0.25 * sin(3.93 * w * i) * exp(-i / SR / 0.06)
           + 0.06 * sin(9.9 * w * i) * exp(-i / SR / 0.015) for i in range(n)]
    a_n = dsp.samples(0.002)
    for i in range(a_n):
        out[i] *= i / a_n
    return array('d', out)


@cached
def lead(freq, gate):
    """Soft pulse lead with delayed vibrato."""
    n = _length(gate, 0.07)
    tab = table('pulse', harmonics_below(freq, 4500.0, 24))
    out = wt_osc(tab, freq, n, 0.0, 0.18, 5.5, 0.18)
    env = env_adsr(n, gate, 0.008, 0.3, 0.75, 0.07)
    return apply(out, env)


@cached
def flute(freq, gate):
    """Breathy flute: soft harmonic table, vibrato and a breath-noise onset."""
    n = _length(gate, 0.09)
    tab = table('soft', 5)
    out = wt_osc(tab, freq, n, 0.0, 0.22, 5.0, 0.2)
    rng = random.Random(int(freq))
    breath = dsp.svf(dsp.white(n, rng), freq * 2.0, 1.5, 'bp')
    exp = math.exp
    bmix = [0.12 + 0.35 * exp(-i / SR / 0.05) for i in range(n)]
    out = [o + b * m for o, b, m in zip(out, breath, bmix)]
    env = env_adsr(n, gate, 0.05, 0.4, 0.85, 0.09)
    return apply(out, env)


@cached
def pad(freq, gate):
    """Two detuned warm saws, slow to swell and slow to die."""
    n = _length(gate, 0.5)
    tab = table('saw', harmonics_below(freq, 2200.0, 14))
    a = wt_osc(tab, freq * 2.0 ** (6 / 1200.0), n, 0.0)
    b = wt_osc(tab, freq * 2.0 ** (-6 / 1200.0), n, 0.37)
    out = [x + y for x, y in zip(a, b)]
    env = env_adsr(n, gate, 0.45, 1.5, 0.8, 0.5)
    return apply(out, env)


@cached
def bass(freq, gate):
    """Plucky saw bass; the bright table fades into a dark one as a filter sweep would."""
    n = _length(gate, 0.04)
    bright = wt_osc(table('saw', harmonics_below(freq, 2400.0, 14)), freq, n)
    dark = wt_osc(table('saw', 3), freq, n)
    exp = math.exp
    out = [d + (b - d) * exp(-i / SR / 0.09) for i, b, d in zip(range(n), bright, dark)]
    env = env_adsr(n, gate, 0.004, 0.18, 0.55, 0.04)
    return dsp.onepole_hp(apply(out, env), 70.0)


MELODIC = {'pluck': pluck, 'keys': keys, 'bell': bell, 'marimba': marimba,
           'lead': lead, 'flute': flute, 'pad': pad, 'bass': bass}


# --- drums -----------------------------------------------------------------------

def _noise(n, seed):
    return dsp.white(n, random.Random(seed))


@cached
def kick():
    n = dsp.samples(0.28)
    exp, sin = math.exp, math.sin
    phase = 0.0
    out = dsp.zeros(n)
    for i in range(n):
        t = i / SR
        f = 78.0 + 150.0 * exp(-t / 0.025)
        phase += TWO_PI * f / SR
        out[i] = sin(phase) * exp(-t / 0.09)
    click = dsp.onepole_hp(_noise(dsp.samples(0.004), 1), 2000.0)
    dsp.mix_into(out, click, 0, 0.5)
    return dsp.onepole_hp(out, 45.0)


@cached
def snare():
    n = dsp.samples(0.25)
    exp, sin = math.exp, math.sin
    body = [(sin(TWO_PI * 185.0 * i / SR) + 0.5 * sin(TWO_PI * 330.0 * i / SR)) * exp(-i / SR / 0.045)
            for i in range(n)]
    noise = dsp.onepole_hp(dsp.biquad_bp(_noise(n, 2), 3500.0, 0.6), 800.0)
    env = [exp(-i / SR / 0.07) for i in range(n)]
    out = [0.6 * b + 1.6 * x * e for b, x, e in zip(body, noise, env)]
    return array('d', out)


def _hat(length, decay, seed):
    n = dsp.samples(length)
    src = dsp.onepole_hp(dsp.onepole_hp(_noise(n, seed), 6500.0), 6500.0)
    exp = math.exp
    return apply(src, [exp(-i / SR / decay) for i in range(n)])


@cached
def hat():
    return _hat(0.08, 0.022, 3)


@cached
def ohat():
    return _hat(0.4, 0.14, 4)


@cached
def shaker():
    n = dsp.samples(0.12)
    src = dsp.biquad_bp(_noise(n, 5), 6500.0, 1.0)
    exp = math.exp
    env = [(min(1.0, i / (0.012 * SR))) * exp(-i / SR / 0.035) for i in range(n)]
    return apply(src, env)


@cached
def clap():
    n = dsp.samples(0.3)
    src = dsp.biquad_bp(_noise(n, 6), 1500.0, 1.2)
    exp = math.exp
    env = []
    for i in range(n):
        t = i / SR
        burst = max((exp(-(t - s) / 0.006) if t >= s else 0.0) for s in (0.0, 0.011, 0.022))
        env.append(max(burst, exp(-max(0.0, t - 0.022) / 0.08) if t >= 0.022 else 0.0))
    return apply(src, env)


@cached
def tom():
    n = dsp.samples(0.35)
    exp, sin = math.exp, math.sin
    phase = 0.0
    out = dsp.zeros(n)
    for i in range(n):
        t = i / SR
        phase += TWO_PI * (150.0 + 70.0 * exp(-t / 0.05)) / SR
        out[i] = sin(phase) * exp(-t / 0.14)
    return out


@cached
def rim():
    n = dsp.samples(0.1)
    exp, sin = math.exp, math.sin
    return array('d', [(sin(TWO_PI * 1250.0 * i / SR) + 0.4 * sin(TWO_PI * 2900.0 * i / SR))
                       * exp(-i / SR / 0.012) for i in range(n)])


DRUMS = {'kick': kick, 'snare': snare, 'hat': hat, 'ohat': ohat, 'shaker': shaker,
         'clap': clap, 'tom': tom, 'rim': rim}
