"""Signal primitives shared by the effect, ambience and music generators.

Buffers are array('d') of floats in -1..1. Pure Python, so anything that runs
over a whole track is written as slice-wise map() calls (block recursions for
combs and delays); per-sample loops are kept to single notes and hits.
"""

import math
import os
import struct
import subprocess
import tempfile
import wave
import zlib
from array import array
from itertools import repeat
from operator import add, mul

SR = 44100
TWO_PI = 2.0 * math.pi


def zeros(n):
    return array('d', bytes(8 * max(0, int(n))))


def secs(n_samples):
    return n_samples / SR


def samples(seconds):
    return int(round(seconds * SR))


def db(x):
    return 20.0 * math.log10(x) if x > 0 else -math.inf


def undb(d):
    return 10.0 ** (d / 20.0)


def scale(buf, gain):
    return array('d', map(mul, buf, repeat(gain, len(buf))))


def mix_into(dst, src, pos=0, gain=1.0):
    """Adds src into dst (an array or, for speed on long buses, a list) at
    sample pos; the part outside dst is dropped."""
    start = max(0, pos)
    end = min(len(dst), pos + len(src))
    if end <= start:
        return
    piece = src[start - pos:end - pos]
    if gain != 1.0:
        piece = map(mul, piece, repeat(gain, end - start))
    summed = map(add, dst[start:end], piece)
    dst[start:end] = list(summed) if isinstance(dst, list) else array('d', summed)


def peak(buf):
    return max(max(buf, default=0.0), -min(buf, default=0.0))


def rms(buf):
    if not buf:
        return 0.0
    return math.sqrt(math.fsum(map(mul, buf, buf)) / len(buf))


def normalise(bufs, peak_db):
    """Scales one or more channels together so the loudest sample sits at peak_db."""
    p = max(peak(b) for b in bufs)
    if p <= 0.0:
        raise ValueError('cannot normalise a silent buffer')
    g = undb(peak_db) / p
    return [scale(b, g) for b in bufs]


def fade(buf, fade_in, fade_out):
    """Raised-cosine fades (in seconds) so effects start and end without a click."""
    out = array('d', buf)
    n = len(out)
    a = min(n, samples(fade_in))
    for i in range(a):
        out[i] *= 0.5 - 0.5 * math.cos(math.pi * i / a)
    b = min(n, samples(fade_out))
    for i in range(b):
        out[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / b)
    return out


def trim_tail(buf, threshold_db=-70.0, keep=0.01):
    """Cuts trailing near-silence, leaving `keep` seconds after the last audible sample."""
    t = undb(threshold_db) * max(peak(buf), 1e-12)
    last = len(buf) - 1
    while last > 0 and abs(buf[last]) < t:
        last -= 1
    return buf[:min(len(buf), last + 1 + samples(keep))]


def soft_clip(buf, drive=1.0):
    """tanh saturation; drive > 1 squeezes the peaks of a mix before it is normalised."""
    return scale(array('d', map(math.tanh, scale(buf, drive))), 1.0 / drive)


# --- noise -----------------------------------------------------------------

def white(n, rng):
    u = rng.random
    return array('d', (2.0 * u() - 1.0 for _ in range(n)))


def pink(n, rng):
    """Paul Kellet's economy pink filter over white noise (about -3 dB/octave)."""
    u = rng.random
    out = zeros(n)
    b0 = b1 = b2 = 0.0
    for i in range(n):
        w = 2.0 * u() - 1.0
        b0 = 0.99765 * b0 + w * 0.0990460
        b1 = 0.96300 * b1 + w * 0.2965164
        b2 = 0.57000 * b2 + w * 1.0526913
        out[i] = (b0 + b1 + b2 + w * 0.1848) * 0.2
    return out


def brown(n, rng, leak=0.997):
    u = rng.random
    out = zeros(n)
    y = 0.0
    for i in range(n):
        y = leak * y + (2.0 * u() - 1.0) * 0.05
        out[i] = y
    return out


# --- filters (per sample; for notes, hits and short effects) ---------------

def onepole_lp(buf, cutoff):
    k = 1.0 - math.exp(-TWO_PI * cutoff / SR)
    out = zeros(len(buf))
    y = 0.0
    for i, x in enumerate(buf):
        y += k * (x - y)
        out[i] = y
    return out


def onepole_hp(buf, cutoff):
    k = 1.0 - math.exp(-TWO_PI * cutoff / SR)
    out = zeros(len(buf))
    y = 0.0
    for i, x in enumerate(buf):
        y += k * (x - y)
        out[i] = x - y
    return out


def svf(buf, cutoff, q=0.7, mode='lp'):
    """Chamberlin state-variable filter. cutoff may be a number or a per-sample
    sequence (for sweeps); mode is 'lp', 'bp' or 'hp'."""
    n = len(buf)
    out = zeros(n)
    low = band = 0.0
    damp = 1.0 / max(q, 0.5)
    sweep = not isinstance(cutoff, (int, float))
    f = 2.0 * math.sin(math.pi * min(cutoff, SR / 6.0) / SR) if not sweep else 0.0
    sel = {'lp': 0, 'bp': 1, 'hp': 2}[mode]
    sin, pi_sr, fmax = math.sin, math.pi / SR, SR / 6.0
    for i in range(n):
        if sweep:
            c = cutoff[i]
            f = 2.0 * sin(pi_sr * (c if c < fmax else fmax))
        x = buf[i]
        low += f * band
        high = x - low - damp * band
        band += f * high
        out[i] = low if sel == 0 else (band if sel == 1 else high)
    return out


def biquad_bp(buf, centre, q):
    """RBJ band-pass (0 dB peak gain), for fixed resonances."""
    w = TWO_PI * centre / SR
    alpha = math.sin(w) / (2.0 * q)
    a0 = 1.0 + alpha
    b0, b2 = alpha / a0, -alpha / a0
    a1, a2 = -2.0 * math.cos(w) / a0, (1.0 - alpha) / a0
    out = zeros(len(buf))
    x1 = x2 = y1 = y2 = 0.0
    for i, x in enumerate(buf):
        y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        out[i] = y
    return out


# --- block recursions (whole tracks) ---------------------------------------

def feedback_delay(x, d, g, extra=0):
    """y[n] = x[n-d] + g*y[n-d]: an echo train (first echo after d samples).
    Computed one d-sized block at a time, so d should be a few hundred samples
    or more. `extra` pads the output so the tail can ring out."""
    n = len(x) + extra
    y = zeros(n)
    y[d:len(x) + d] = x[:max(0, min(len(x), n - d))]
    for k in range(2 * d, n, d):
        e = min(k + d, n)
        y[k:e] = array('d', map(add, y[k:e], map(mul, y[k - d:e - d], repeat(g, e - k))))
    return y


def allpass(x, d, g):
    """Schroeder all-pass y[n] = -g*x[n] + x[n-d] + g*y[n-d], block-wise."""
    n = len(x)
    y = array('d', map(mul, x, repeat(-g, n)))
    for k in range(d, n, d):
        e = min(k + d, n)
        y[k:e] = array('d', map(add, y[k:e], map(add, x[k - d:e - d],
                                                   map(mul, y[k - d:e - d], repeat(g, e - k)))))
    return y


def halve(buf):
    """2:1 decimation with a 2-tap average (enough ahead of a dark reverb)."""
    return array('d', map(lambda a, b: 0.5 * (a + b), buf[0::2], buf[1::2]))


def double(buf, n):
    """Linear 1:2 interpolation back to length n."""
    out = zeros(n)
    m = len(buf)
    out[0:2 * m:2] = buf
    mids = array('d', map(lambda a, b: 0.5 * (a + b), buf[:-1], buf[1:]))
    out[1:2 * m - 2:2] = mids
    return out


REVERB_COMBS = (1557, 1617, 1491, 1422, 1277, 1356)  # at full rate; halved inside
REVERB_ALLPASSES = (556, 441, 341)
STEREO_SPREAD = 23


def reverb(send, seconds=1.6, tail=2.5, damp_hz=4500.0):
    """A Schroeder/Freeverb-style room on a mono send, returned as (left, right).
    Runs at half rate to save time; the input is darkened first because the
    block-wise combs cannot damp inside the loop."""
    n = len(send) + samples(tail)
    src = zeros(n)
    src[:len(send)] = send
    src = onepole_lp(src, damp_hz)
    half = halve(src)
    outs = []
    for spread in (0, STEREO_SPREAD):
        acc = zeros(len(half))
        for c in REVERB_COMBS:
            d = (c + spread) // 2
            g = 10.0 ** (-3.0 * d / (SR / 2) / seconds)  # -60 dB after `seconds`
            comb = feedback_delay(half, d, g)[:len(half)]
            acc = array('d', map(add, acc, comb))
        for a in REVERB_ALLPASSES:
            acc = allpass(acc, (a + spread) // 2, 0.5)
        outs.append(scale(double(acc, n), 1.0 / len(REVERB_COMBS)))
    return outs[0], outs[1]


# --- loops -----------------------------------------------------------------

def fold(buf, length, offset=0):
    """Wraps a rendering onto a loop of `length` samples that starts at sample
    `offset` of buf: whatever rings past the end (last notes, echo and reverb
    tails) sounds over the head, and whatever starts before the loop (notes
    pushed early by human timing) over the end, exactly as when the clip
    repeats. The loop is periodic by construction."""
    out = zeros(length)
    j, n = 0, len(buf)
    while j < n:
        dst = (j - offset) % length
        m = min(length - dst, n - j)
        mix_into(out, buf[j:j + m], dst)
        j += m
    return out


def crossfade_loop(buf, length, overlap):
    """For material with no note structure (noise beds): the `overlap` samples
    rendered past `length` are faded out over the head while the head fades in
    (equal power, since the two are uncorrelated noise)."""
    if len(buf) < length + overlap:
        raise ValueError('crossfade_loop needs length + overlap samples')
    out = array('d', buf[:length])
    for i in range(overlap):
        a = 0.5 * math.pi * i / overlap
        out[i] = buf[i] * math.sin(a) + buf[length + i] * math.cos(a)
    return out


# --- files -----------------------------------------------------------------

def to_pcm16(channels):
    n = len(channels[0])
    if any(len(c) != n for c in channels):
        raise ValueError('channels differ in length')
    pcm = array('h', bytes(2 * n * len(channels)))
    for ci, ch in enumerate(channels):
        if peak(ch) > 1.0:
            ch = array('d', (min(1.0, max(-1.0, v)) for v in ch))
        pcm[ci::len(channels)] = array('h', map(round, map(mul, ch, repeat(32767.0, n))))
    if struct.pack('=h', 1) != struct.pack('<h', 1):
        pcm.byteswap()
    return pcm


def write_wav(path, channels):
    pcm = to_pcm16(channels)
    with wave.open(path, 'wb') as w:
        w.setnchannels(len(channels))
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())


def write_ogg(path, channels, quality=3):
    """Encodes through oggenc with a serial number derived from the file name,
    so that re-running the tool gives byte-identical files."""
    serial = zlib.crc32(os.path.basename(path).encode()) & 0x7FFFFFFF
    fd, tmp = tempfile.mkstemp(suffix='.wav')
    os.close(fd)
    try:
        write_wav(tmp, channels)
        subprocess.run(['oggenc', '-Q', '-q', str(quality), '-s', str(serial),
                        '-o', path, tmp], check=True)
    finally:
        os.remove(tmp)
