#!/usr/bin/env python3
"""Re-creates every sound of the game into content/audio/.

    python3 tools/audio/make_audio.py [--jobs N] [--out DIR] [--levels] [NAME ...]

Effects are 16-bit mono WAV; ambience and music are stereo OGG Vorbis
(oggenc). Everything is seeded, so a re-run gives the same files.
"""

import argparse
import multiprocessing
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # keep the content tree free of caches

import ambience  # noqa: E402
import dsp  # noqa: E402
import sequencer  # noqa: E402
import sfx  # noqa: E402
import songs  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
DEFAULT_OUT = os.path.join(ROOT, 'content', 'audio')
OGG_QUALITY = 3


def all_jobs():
    # Longest first, so the pool is not left waiting on one big song at the end.
    return ([('music', n) for n in songs.SONGS] + [('ambience', n) for n in ambience.AMBIENCES]
            + [('sfx', n) for n in sfx.EFFECTS])


def run(job, out_dir, levels=False):
    kind, name = job
    start = time.time()
    if kind == 'sfx':
        path = os.path.join(out_dir, name + '.wav')
        chans = [sfx.make(name)]
        dsp.write_wav(path, chans)
    else:
        path = os.path.join(out_dir, name + '.ogg')
        chans = ambience.AMBIENCES[name]() if kind == 'ambience' else sequencer.render(songs.SONGS[name], levels)
        dsp.write_ogg(path, chans, OGG_QUALITY)
    return name, path, len(chans[0]) / dsp.SR, time.time() - start


def _run(args):
    return run(*args)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('names', nargs='*', help='only these sounds (default: all)')
    ap.add_argument('--out', default=DEFAULT_OUT, help='output folder (default: content/audio)')
    ap.add_argument('--jobs', type=int, default=os.cpu_count() or 1,
                    help='parallel processes (default: one per core)')
    ap.add_argument('--levels', action='store_true',
                    help="print each music part's level (slower; for mixing)")
    args = ap.parse_args()

    jobs = all_jobs()
    if args.names:
        known = {n for _, n in jobs}
        unknown = [n for n in args.names if n not in known]
        if unknown:
            ap.error('unknown sound(s): %s (known: %s)' % (', '.join(unknown), ', '.join(sorted(known))))
        jobs = [j for j in jobs if j[1] in args.names]
    os.makedirs(args.out, exist_ok=True)

    start = time.time()
    work = [(j, args.out, args.levels) for j in jobs]
    if args.jobs > 1 and len(work) > 1:
        with multiprocessing.Pool(min(args.jobs, len(work))) as pool:
            results = pool.imap_unordered(_run, work)
            for name, path, seconds, took in results:
                print('%-10s %6.2f s  %8d bytes  (%.1f s)' % (name, seconds, os.path.getsize(path), took),
                      flush=True)
    else:
        for w in work:
            name, path, seconds, took = _run(w)
            print('%-10s %6.2f s  %8d bytes  (%.1f s)' % (name, seconds, os.path.getsize(path), took),
                  flush=True)
    print('done: %d sounds in %.1f s -> %s' % (len(work), time.time() - start, args.out))


if __name__ == '__main__':
    main()
