"""Ambience beds: "nature" (wind and birds) and "night" (crickets and a low wind).

Both are stereo loops. The wind is filtered noise whose slow movements are
sums of sines with a whole number of cycles per loop, so they line up at the
join, and the noise itself is crossfaded over the head. Birds and crickets are
events placed on a circle: a call that runs past the end is folded onto the
start.
"""

import math
import random
from array import array

import dsp
from dsp import SR, TWO_PI

# Ambience plays under the music all the time, so it sits lower than both the
# music and the effects: around -30 dBFS RMS, calls peaking near -15 dBFS.
CROSSFADE = 1.5


def to_rms(bufs, rms_db):
    r = math.sqrt(sum(dsp.rms(b) ** 2 for b in bufs) / len(bufs))
    return [dsp.scale(b, dsp.undb(rms_db) / r) for b in bufs]


def mix(*layers):
    """Sums stereo layers [(left, right), ...]."""
    left = array('d', map(sum, zip(*(l for l, _ in layers))))
    right = array('d', map(sum, zip(*(r for _, r in layers))))
    return left, right


def periodic_lfo(n, loop, rng, cycles=(1, 2, 3, 5), lo=0.0, hi=1.0):
    """A smooth random movement between lo and hi that repeats every `loop` samples."""
    comps = [(c, rng.uniform(0.4, 1.0) / c ** 0.7, rng.uniform(0.0, TWO_PI)) for c in cycles]
    norm = sum(a for _, a, _ in comps)
    sin = math.sin
    w = TWO_PI / loop
    out = []
    for i in range(n):
        s = sum(a * sin(w * c * i + p) for c, a, p in comps) / norm  # -1..1
        out.append(lo + (hi - lo) * 0.5 * (1.0 + s))
    return out


def wind(loop, rng, lo_hz, hi_hz, q, gust_depth):
    """One channel of wind, loop + CROSSFADE seconds long before the crossfade."""
    n = loop + dsp.samples(CROSSFADE)
    src = dsp.pink(n, rng)
    cut = periodic_lfo(n, loop, rng, lo=lo_hz, hi=hi_hz)
    howl = dsp.svf(src, cut, q, 'bp')
    body = dsp.onepole_lp(src, lo_hz)
    gust = periodic_lfo(n, loop, rng, cycles=(1, 2, 4, 7), lo=1.0 - gust_depth, hi=1.0)
    out = array('d', ((h + 0.6 * b) * g for h, b, g in zip(howl, body, gust)))
    return dsp.crossfade_loop(out, loop, dsp.samples(CROSSFADE))


def place(events, loop, tail):
    """Mixes (buffer, start, gain_left, gain_right) events onto a circular stereo loop."""
    left, right = dsp.zeros(loop + tail), dsp.zeros(loop + tail)
    for buf, start, gl, gr in events:
        pos = start % loop
        dsp.mix_into(left, buf, pos, gl)
        dsp.mix_into(right, buf, pos, gr)
    return dsp.fold(left, loop), dsp.fold(right, loop)


def pan_gains(pan, gain):
    a = (pan + 1.0) * math.pi / 4.0
    return gain * math.cos(a), gain * math.sin(a)


# --- birds -----------------------------------------------------------------

def glide(f0, f1, dur, vib_depth=0.0, vib_rate=0.0, harmonic=0.12):
    """A sine whose pitch glides from f0 to f1, in a smooth window."""
    n = dsp.samples(dur)
    out = dsp.zeros(n)
    phase = 0.0
    sin = math.sin
    for i in range(n):
        x = i / n
        f = f0 * (f1 / f0) ** x
        if vib_depth:
            f += vib_depth * sin(TWO_PI * vib_rate * i / SR)
        phase += TWO_PI * f / SR
        w = sin(math.pi * x) ** 2
        out[i] = w * (sin(phase) + harmonic * sin(2.0 * phase))
    return out


def sequence(parts):
    """parts: (buffer, start seconds, gain) -> one buffer."""
    n = max(dsp.samples(s) + len(b) for b, s, _ in parts)
    out = dsp.zeros(n)
    for b, s, g in parts:
        dsp.mix_into(out, b, dsp.samples(s), g)
    return out


def tweets(rng):
    k = rng.randint(3, 5)
    f = rng.uniform(3800, 4600)
    return sequence([(glide(f, f * 0.72, 0.055), i * rng.uniform(0.09, 0.11), 1.0 - 0.1 * i)
                     for i in range(k)])


def whistle(rng):
    f = rng.uniform(2100, 2500)
    return sequence([(glide(f, f * 1.25, 0.22), 0.0, 1.0),
                     (glide(f * 0.9, f * 0.88, 0.3, vib_depth=60, vib_rate=9), 0.3, 0.8)])


def trill(rng):
    f = rng.uniform(3300, 3900)
    return glide(f, f * 0.95, rng.uniform(0.6, 0.9), vib_depth=450, vib_rate=rng.uniform(24, 32))


def chips(rng):
    f = rng.uniform(2400, 2800)
    return sequence([(glide(f, f * 1.7, 0.04), 0.0, 1.0), (glide(f, f * 1.8, 0.045), 0.12, 0.9)])


BIRDS = (tweets, whistle, trill, chips)


def nature():
    loop = dsp.samples(20.0)
    rng = random.Random(201)
    wl = wind(loop, rng, 300.0, 900.0, 1.2, 0.6)
    wr = wind(loop, rng, 280.0, 850.0, 1.2, 0.6)
    # Some of each side in the other, so the wind is wide but not two separate winds.
    wl, wr = ([a + 0.35 * b for a, b in zip(wl, wr)], [b + 0.35 * a for a, b in zip(wl, wr)])
    events = []
    t = 0.4
    while t < 20.0:
        call = rng.choice(BIRDS)(rng)
        pan = rng.uniform(-0.7, 0.7)
        gain = rng.uniform(0.25, 1.0)
        gl, gr = pan_gains(pan, gain)
        events.append((call, dsp.samples(t), gl, gr))
        # Now and then a bird answers itself.
        if rng.random() < 0.4:
            events.append((call, dsp.samples(t + len(call) / SR + rng.uniform(0.2, 0.5)),
                           gl * 0.8, gr * 0.8))
        t += rng.uniform(1.2, 3.2)
    birds = dsp.normalise(place(events, loop, dsp.samples(3.0)), -15.0)
    # Leaves: a thin, high rustle that follows the gusts.
    ll = dsp.svf(dsp.pink(loop + dsp.samples(CROSSFADE), rng), 4500.0, 0.8, 'bp')
    rustle_env = periodic_lfo(len(ll), loop, rng, cycles=(2, 3, 5, 8), lo=0.0, hi=1.0)
    ll = array('d', (x * e * e for x, e in zip(ll, rustle_env)))
    ll = dsp.crossfade_loop(ll, loop, dsp.samples(CROSSFADE))
    lr = ll[loop // 2:] + ll[:loop // 2]
    bed = to_rms([wl, wr], -32.0)
    leaves = to_rms([ll, lr], -45.0)
    return mix(bed, leaves, birds)


# --- night -----------------------------------------------------------------

def pulse(carrier, dur):
    n = dsp.samples(dur)
    sin = math.sin
    w = TWO_PI * carrier / SR
    return array('d', (sin(math.pi * i / n) ** 2 * (sin(w * i) + 0.08 * sin(2 * w * i))
                       for i in range(n)))


def chirp(carrier, pulses, pulse_len, spacing):
    p = pulse(carrier, pulse_len)
    return sequence([(p, k * spacing, 1.0 - 0.08 * k) for k in range(pulses)])


# (carrier Hz, pulses per chirp, pulse s, pulse spacing s, chirp period s, pan, gain)
CRICKETS = (
    (4300, 4, 0.014, 0.030, 0.62, -0.5, 1.0),
    (4750, 3, 0.012, 0.026, 0.81, 0.55, 0.8),
    (3950, 5, 0.016, 0.034, 1.05, 0.1, 0.55),
    (5200, 3, 0.010, 0.022, 0.47, -0.2, 0.35),
)


def night():
    loop_s = 20.0
    loop = dsp.samples(loop_s)
    rng = random.Random(202)
    wl = wind(loop, rng, 120.0, 320.0, 0.9, 0.5)
    wr = wind(loop, rng, 110.0, 300.0, 0.9, 0.5)
    events = []
    for carrier, pulses, plen, spacing, period, pan, gain in CRICKETS:
        # A whole number of chirps per loop keeps each cricket's rhythm across the join.
        count = round(loop_s / period)
        period = loop_s / count
        c = chirp(carrier, pulses, plen, spacing)
        offset = rng.uniform(0.0, period)
        for k in range(count):
            g = gain * rng.uniform(0.8, 1.0)
            gl, gr = pan_gains(pan, g)
            t = offset + k * period + rng.uniform(-0.008, 0.008)
            events.append((c, dsp.samples(t), gl, gr))
    # A far tree cricket: long soft trills with rests.
    far = chirp(2900, 90, 0.012, 0.025)
    far = dsp.onepole_lp(far, 3500)
    for t in (1.0, 8.0, 14.5):
        gl, gr = pan_gains(0.6, 0.25)
        events.append((far, dsp.samples(t), gl, gr))
    crickets = dsp.normalise(place(events, loop, dsp.samples(3.0)), -19.0)
    bed = to_rms([wl, wr], -31.0)
    return mix(bed, crickets)


AMBIENCES = {'nature': nature, 'night': night}
