"""Sound effects: a small sfxr-like voice (oscillator, pitch slide, vibrato,
arpeggio jump, duty sweep, attack/sustain/punch/decay envelope, resonant
low-pass and high-pass) and the game's effects built by layering voices.

The game plays most effects at a random pitch between 0.5 and 1.5, so each one
is designed to stay pleasant across that range: nothing depends on an exact
pitch and nothing is so low that it turns to rumble an octave down.
"""

import math
import random
from array import array
from dataclasses import dataclass

import dsp
from dsp import SR, TWO_PI


@dataclass
class Voice:
    wave: str = 'square'         # square, saw, triangle, sine, noise
    freq: float = 440.0          # Hz at the start
    slide: float = 0.0           # octaves per second
    slide_accel: float = 0.0     # octaves per second per second
    vib_depth: float = 0.0       # semitones
    vib_rate: float = 6.0        # Hz
    arp_time: float = 0.0        # seconds; 0 = no jump
    arp_ratio: float = 1.0       # frequency multiplier after arp_time
    repeat: float = 0.0          # seconds; restarts slide and arpeggio
    duty: float = 0.5            # square duty
    duty_sweep: float = 0.0      # per second
    attack: float = 0.005
    sustain: float = 0.05
    punch: float = 0.0           # extra level at the start of sustain
    decay: float = 0.2
    decay_curve: float = 2.0     # 1 = linear, higher = quicker fall
    lp: float = 0.0              # Hz; 0 = off
    lp_sweep: float = 0.0        # octaves per second
    lp_q: float = 0.7
    hp: float = 0.0              # Hz; 0 = off
    gain: float = 1.0
    delay: float = 0.0           # seconds before the voice starts in the effect
    seed: int = 1


def _blep(t, dt):
    """PolyBLEP residual that rounds the steps of square and saw waves."""
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def render_voice(v):
    length = v.attack + v.sustain + v.decay
    n = dsp.samples(length)
    rng = random.Random(v.seed)
    out = dsp.zeros(n)
    phase = 0.0
    noise_val = 0.0
    noise_phase = 0.0
    sin = math.sin
    a_n = max(1, dsp.samples(v.attack))
    s_n = dsp.samples(v.sustain)
    d_n = max(1, dsp.samples(v.decay))
    for i in range(n):
        t = i / SR
        tl = t % v.repeat if v.repeat > 0 else t
        octs = v.slide * tl + 0.5 * v.slide_accel * tl * tl
        f = v.freq * 2.0 ** octs
        if v.arp_time > 0 and tl >= v.arp_time:
            f *= v.arp_ratio
        if v.vib_depth:
            f *= 2.0 ** (v.vib_depth / 12.0 * sin(TWO_PI * v.vib_rate * t))
        f = min(max(f, 10.0), SR * 0.45)
        dt = f / SR
        phase += dt
        if phase >= 1.0:
            phase -= 1.0
        w = v.wave
        if w == 'square':
            duty = min(0.95, max(0.05, v.duty + v.duty_sweep * t))
            s = 1.0 if phase < duty else -1.0
            s += _blep(phase, dt)
            p2 = phase - duty
            if p2 < 0.0:
                p2 += 1.0
            s -= _blep(p2, dt)
        elif w == 'saw':
            s = 2.0 * phase - 1.0 - _blep(phase, dt)
        elif w == 'triangle':
            s = 4.0 * phase - 1.0 if phase < 0.5 else 3.0 - 4.0 * phase
        elif w == 'sine':
            s = sin(TWO_PI * phase)
        else:
            # Sample-and-hold noise clocked at 32 values per period, so the
            # voice's pitch colours the noise (low = crunchy rumble).
            noise_phase += dt * 32.0
            if noise_phase >= 1.0:
                noise_phase %= 1.0
                noise_val = 2.0 * rng.random() - 1.0
            s = noise_val
        if i < a_n:
            env = i / a_n
        elif i < a_n + s_n:
            env = 1.0 + v.punch * (1.0 - (i - a_n) / max(1, s_n))
        else:
            x = 1.0 - (i - a_n - s_n) / d_n
            env = (x if x > 0.0 else 0.0) ** v.decay_curve
        out[i] = s * env
    if v.lp > 0:
        if v.lp_sweep:
            cut = [min(18000.0, max(60.0, v.lp * 2.0 ** (v.lp_sweep * i / SR))) for i in range(n)]
            out = dsp.svf(out, cut, v.lp_q)
        else:
            out = dsp.svf(out, v.lp, v.lp_q)
    if v.hp > 0:
        out = dsp.onepole_hp(out, v.hp)
    return dsp.scale(out, v.gain)


def tone(freq, dur, partials=((1.0, 1.0),), decay=0.1, attack=0.002, freq_end=None, gain=1.0):
    """Decaying sine partials (a struck, bell-like or woody body)."""
    n = dsp.samples(dur)
    out = dsp.zeros(n)
    a_n = max(1, dsp.samples(attack))
    sin, exp = math.sin, math.exp
    phases = [0.0] * len(partials)
    for i in range(n):
        t = i / SR
        f = freq if freq_end is None else freq * (freq_end / freq) ** (t / dur)
        s = 0.0
        for k, (ratio, amp) in enumerate(partials):
            phases[k] += f * ratio / SR
            # Higher partials die faster, as on a real struck object.
            s += amp * sin(TWO_PI * phases[k]) * exp(-t * ratio / decay)
        env = i / a_n if i < a_n else 1.0
        out[i] = s * env * gain
    # Layers are often cut before they have died away; never let the cut click.
    return dsp.fade(out, 0.0, min(0.02, dur / 3))


def noise_burst(dur, centre, q, decay, seed, gain=1.0):
    rng = random.Random(seed)
    n = dsp.samples(dur)
    src = dsp.white(n, rng)
    exp = math.exp
    env = [exp(-i / SR / decay) for i in range(n)]
    src = array('d', map(lambda a, b: a * b, src, env))
    return dsp.fade(dsp.scale(dsp.biquad_bp(src, centre, q), gain), 0.0, min(0.01, dur / 3))


def layer(parts):
    """parts: (buffer, start seconds, gain)."""
    n = max(dsp.samples(start) + len(buf) for buf, start, _ in parts)
    out = dsp.zeros(n)
    for buf, start, gain in parts:
        dsp.mix_into(out, buf, dsp.samples(start), gain)
    return out


def voices(*vs):
    return layer([(render_voice(v), v.delay, 1.0) for v in vs])


# --- the effects -------------------------------------------------------------

def jump():
    # A rising square "boing" with a triangle an octave down for body.
    return voices(
        Voice('square', 260, slide=5.5, slide_accel=-9.0, duty=0.32, duty_sweep=0.6,
              attack=0.004, sustain=0.04, decay=0.17, lp=3800, lp_q=0.9, gain=0.8),
        Voice('triangle', 130, slide=5.5, slide_accel=-9.0, attack=0.004, sustain=0.04,
              decay=0.15, gain=0.5))


def pickup():
    # A soft grab: a short woody thump and a quick two-step blip upwards.
    thump = tone(190, 0.09, ((1.0, 1.0), (2.3, 0.3)), decay=0.05, freq_end=130)
    blip = voices(Voice('triangle', 392, arp_time=0.045, arp_ratio=1.5, attack=0.003,
                        sustain=0.06, decay=0.07, gain=0.9),
                  Voice('square', 784, arp_time=0.045, arp_ratio=1.5, duty=0.25, attack=0.003,
                        sustain=0.05, decay=0.06, lp=2500, gain=0.18))
    return layer([(thump, 0.0, 0.8), (blip, 0.012, 1.0)])


def throw():
    # An air whoosh: noise through a band-pass that sweeps up and back down.
    n = dsp.samples(0.34)
    rng = random.Random(31)
    src = dsp.pink(n, rng)
    cut = []
    for i in range(n):
        x = i / n
        cut.append(500.0 + 2600.0 * math.sin(math.pi * x ** 0.7) ** 2)
    body = dsp.svf(src, cut, q=2.2, mode='bp')
    env = [math.sin(math.pi * min(1.0, (i / n) ** 0.6)) ** 2 for i in range(n)]
    whoosh = array('d', map(lambda a, b: a * b, body, env))
    fwip = render_voice(Voice('sine', 950, slide=-3.5, attack=0.02, sustain=0.03, decay=0.14,
                              gain=0.22))
    return layer([(whoosh, 0.0, 2.5), (fwip, 0.05, 1.0)])


def apple():
    # Two bright chime notes (a rising fourth) with a shimmer of vibrato.
    bell = ((1.0, 1.0), (2.0, 0.25), (3.0, 0.12), (4.2, 0.05))
    a = tone(1318.5, 0.3, bell, decay=0.18)
    b = tone(1760.0, 0.5, bell, decay=0.3)
    sparkle = render_voice(Voice('sine', 3520, vib_depth=0.3, vib_rate=18, attack=0.01,
                                 sustain=0.05, decay=0.25, gain=0.12, seed=5))
    return layer([(a, 0.0, 0.7), (b, 0.075, 0.8), (sparkle, 0.08, 1.0)])


def bomb():
    # Crunchy low noise with a closing filter, a thump under it and a crackle on top.
    boom = render_voice(Voice('noise', 90, slide=-1.2, attack=0.003, sustain=0.08, punch=0.8,
                              decay=0.75, decay_curve=2.2, lp=3200, lp_sweep=-3.2, lp_q=0.8,
                              seed=11))
    thump = tone(120, 0.4, ((1.0, 1.0), (1.5, 0.3)), decay=0.16, freq_end=48)
    crack = noise_burst(0.12, 2600, 0.8, 0.03, seed=12)
    return dsp.onepole_hp(layer([(boom, 0.0, 1.0), (thump, 0.0, 0.9), (crack, 0.0, 0.6)]), 45)


def _crate(seed, knock_freq, bursts, rattles):
    rng = random.Random(seed)
    parts = [(tone(knock_freq, 0.16, ((1.0, 1.0), (2.7, 0.5), (5.1, 0.2)), decay=0.05), 0.0, 0.9),
             (tone(knock_freq * 0.55, 0.12, ((1.0, 1.0),), decay=0.04, freq_end=knock_freq * 0.4),
              0.0, 0.6)]
    t = 0.0
    for k in range(bursts):
        # Splinters: short cracks, bright and loud first, then duller and quieter.
        dur = rng.uniform(0.012, 0.035)
        centre = rng.uniform(1400, 3200) * (1.0 - 0.4 * k / bursts)
        parts.append((noise_burst(dur, centre, 1.5, dur / 3, seed=seed * 100 + k),
                      t, 1.6 * (1.0 - 0.7 * k / bursts)))
        t += rng.uniform(0.012, 0.045)
    for k in range(rattles):
        # Pieces landing: small woody ticks.
        f = rng.uniform(500, 1100)
        parts.append((tone(f, 0.05, ((1.0, 1.0), (2.4, 0.4)), decay=0.012),
                      t + rng.uniform(0.02, 0.2), rng.uniform(0.12, 0.3)))
    return layer(parts)


def crate1():
    return _crate(seed=21, knock_freq=240, bursts=5, rattles=3)


def crate2():
    return _crate(seed=22, knock_freq=175, bursts=8, rattles=6)


def death1():
    # A falling, wobbling square: the classic "hurt".
    return voices(Voice('square', 620, slide=-3.0, vib_depth=0.9, vib_rate=14, duty=0.4,
                        duty_sweep=-0.5, attack=0.004, sustain=0.1, punch=0.3, decay=0.3,
                        lp=3000, lp_q=0.8, gain=0.8),
                  Voice('noise', 800, slide=-2.0, attack=0.002, sustain=0.02, decay=0.06,
                        lp=2500, gain=0.25, seed=41))


def death2():
    # A wet squelch: a saw dropping fast under a closing filter, with a pop.
    squelch = render_voice(Voice('saw', 330, slide=-4.5, attack=0.003, sustain=0.05, punch=0.5,
                                 decay=0.28, lp=2600, lp_sweep=-4.0, lp_q=2.5, gain=0.8))
    pop = tone(700, 0.05, ((1.0, 1.0),), decay=0.015, freq_end=350)
    splat = noise_burst(0.15, 900, 0.9, 0.05, seed=42)
    return layer([(pop, 0.0, 0.6), (squelch, 0.01, 1.0), (splat, 0.0, 0.7)])


def death3():
    # A sad three-note fall, the last note sagging with vibrato.
    notes = ((783.99, 0.0, 0.09), (659.25, 0.1, 0.09), (523.25, 0.2, 0.3))
    vs = []
    for k, (f, start, sus) in enumerate(notes):
        last = k == len(notes) - 1
        vs.append(Voice('triangle', f, slide=-0.8 if last else 0.0, vib_depth=0.35 if last else 0,
                        vib_rate=7, attack=0.004, sustain=sus, decay=0.15 if last else 0.04,
                        delay=start, gain=0.9))
        vs.append(Voice('square', f, slide=-0.8 if last else 0.0, duty=0.25, attack=0.004,
                        sustain=sus, decay=0.12 if last else 0.03, lp=2200, delay=start, gain=0.2))
    return voices(*vs)


def button():
    # A short, soft tick with a little pitch.
    tick = tone(1500, 0.07, ((1.0, 1.0), (2.0, 0.15)), decay=0.025, freq_end=1200)
    click = noise_burst(0.01, 4000, 1.0, 0.002, seed=51)
    return layer([(tick, 0.0, 0.9), (click, 0.0, 0.5)])


EFFECTS = {
    'jump': jump, 'pickup': pickup, 'throw': throw, 'apple': apple, 'bomb': bomb,
    'crate1': crate1, 'crate2': crate2, 'death1': death1, 'death2': death2,
    'death3': death3, 'button': button,
}

PEAK_DB = -3.0


def make(name):
    buf = EFFECTS[name]()
    buf = dsp.trim_tail(buf)
    buf = dsp.fade(buf, 0.002, 0.012)
    return dsp.normalise([buf], PEAK_DB)[0]
