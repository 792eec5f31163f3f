#!/usr/bin/env python3
"""Checks the generated sounds as the game will read them (decoded with sox).

    python3 tools/audio/check_audio.py [DIR]

For every file: channels, length, peak and RMS, clipped samples. Effects must
be short, peak near -3 dBFS and start and end near silence; loops (ambience
and music) must join: the step from the last sample to the first must look
like any other step between neighbouring samples, and an ambience's head and tail must
have about the same loudness (music may change section at the join). Exits non-zero if anything fails.
"""

import math
import os
import subprocess
import sys
from array import array

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # keep the content tree free of caches

import make_audio  # noqa: E402

SR = 44100


def decode(path):
    info = subprocess.run(['sox', '--i', '-c', path], capture_output=True, text=True, check=True)
    ch = int(info.stdout.strip())
    rate = int(subprocess.run(['sox', '--i', '-r', path], capture_output=True, text=True,
                              check=True).stdout.strip())
    raw = subprocess.run(['sox', path, '-t', 'raw', '-e', 'floating-point', '-b', '32', '-L', '-'],
                         capture_output=True, check=True).stdout
    data = array('f')
    data.frombytes(raw)
    if sys.byteorder == 'big':
        data.byteswap()
    return rate, [data[c::ch] for c in range(ch)]


def db(x):
    return 20.0 * math.log10(x) if x > 0 else -999.0


def rms(xs):
    return math.sqrt(math.fsum(v * v for v in xs) / max(1, len(xs)))


def percentile(xs, p):
    s = sorted(xs)
    return s[min(len(s) - 1, int(p * len(s)))]


def check(path, kind):
    rate, chans = decode(path)
    n = len(chans[0])
    problems = []
    pk = max(max(abs(v) for v in c) for c in chans)
    level = math.sqrt(sum(rms(c) ** 2 for c in chans) / len(chans))
    clipped = sum(1 for c in chans for v in c if abs(v) >= 0.999)
    line = '%-10s %dch %5d Hz %7.2f s  peak %6.1f dBFS  rms %6.1f dBFS' % (
        os.path.basename(path), len(chans), rate, n / rate, db(pk), db(level))
    if rate != SR:
        problems.append('rate %d' % rate)
    if clipped:
        problems.append('%d clipped samples' % clipped)
    if db(level) < -45.0:
        problems.append('nearly silent')
    if kind == 'sfx':
        edge = max(max(abs(c[0]), abs(c[-1])) for c in chans)
        line += '  ends %.4f' % edge
        if len(chans) != 1:
            problems.append('not mono')
        if n / rate > 1.0:
            problems.append('longer than 1 s')
        if not -3.5 <= db(pk) <= -2.5:
            problems.append('peak not about -3 dBFS')
        if edge > 0.01:
            problems.append('does not start/end near silence')
    else:
        w = int(0.5 * rate)
        worst_ratio = 0.0
        worst_rms = 0.0
        for c in chans:
            # Typical neighbour steps near the ends, against the step across the join.
            steps = [abs(c[i + 1] - c[i]) for i in range(2 * w)] + \
                    [abs(c[i + 1] - c[i]) for i in range(n - 2 * w, n - 1)]
            typical = percentile(steps, 0.99)
            join = abs(c[0] - c[-1])
            worst_ratio = max(worst_ratio, join / max(typical, 1e-6))
            worst_rms = max(worst_rms, abs(db(rms(c[:w])) - db(rms(c[-w:]))))
        line += '  join %.2fx p99 step, head/tail %.1f dB' % (worst_ratio, worst_rms)
        if worst_ratio > 1.5:
            problems.append('loop join steps more than any neighbour step')
        if kind == 'ambience' and worst_rms > 3.0:
            problems.append('head and tail loudness differ')
        lo, hi = (60.0, 120.0) if kind == 'music' else (10.0, 20.0)
        if not lo - 0.01 <= n / rate <= hi + 0.01:
            problems.append('length outside %g-%g s' % (lo, hi))
        if kind == 'music' and db(pk) > -5.5:
            problems.append('music peak above -6 dBFS')
    return line, problems


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else make_audio.DEFAULT_OUT
    failed = 0
    for kind, name in make_audio.all_jobs():
        ext = '.wav' if kind == 'sfx' else '.ogg'
        path = os.path.join(out_dir, name + ext)
        if not os.path.exists(path):
            print('%-10s MISSING' % (name + ext))
            failed += 1
            continue
        line, problems = check(path, kind)
        line += '  %7d bytes' % os.path.getsize(path)
        print(line + ('  FAIL: ' + '; '.join(problems) if problems else '  ok'))
        failed += bool(problems)
    print('%d problem file(s)' % failed if failed else 'all files ok')
    sys.exit(1 if failed else 0)


if __name__ == '__main__':
    main()
