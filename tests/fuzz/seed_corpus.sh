#!/usr/bin/env bash
# Refreshes the fuzz targets' seed corpora from the shipped content: a few small files of each kind,
# since every byte of a seed is mutated on every run.
set -euo pipefail
cd "$(dirname "$0")/../.."
c=tests/fuzz/corpus
pick() {  # corpus folder, then files
  local dest=$c/$1; shift
  mkdir -p "$dest"
  for f in "$@"; do cp "$f" "$dest/"; done
}
pick map_loader content/maps/slime_arena.tmj content/maps/screens.tmj tests/fixtures/maps/small.tmj
pick tileset_reader content/maps/ground.tsj tests/fixtures/maps/tiles.tsj
pick template_loader content/templates/creatures/Frog.json content/templates/creatures/Butterfly.json \
  content/templates/creatures/Projectile.json content/templates/Checkpoint.json
pick animation_reader content/animations/creatures/apple.json content/animations/world/crusher_blades.json \
  content/animations/ui/level_end.json
pick sprite_sheet_reader content/sprites/hero/body.json $(ls -S content/sprites/*/*.json | head -1)
pick input_script tests/fixtures/input/villager_quest.json
# One line of each language, the table's own shape.
python3 - "$c/localisation_reader/data.json" <<'PY'
import json, sys
d = json.load(open("content/data.json"))
keys = sorted(d["en"])[:3]
json.dump({lang: {k: texts[k] for k in keys if k in texts} for lang, texts in d.items()},
          open(sys.argv[1], "w"), ensure_ascii=False, indent=1)
PY
mkdir -p $c/prefs_reader
printf '%s\n' '{"version": 1, "values": {"Heart": {"int": 4}, "lang": {"string": "tr"}, "sound_volume": {"float": 0.5}}}' \
  > $c/prefs_reader/preferences.json
# Pictures: the smallest shipped of each colour type (RGB, RGBA), and a mid-sized sprite.
pick png_picture content/sprites/ui/pixel_white.png content/sprites/ui/top_shade.png \
  $(ls -S content/sprites/*/*.png | tail -20 | head -1)
# Sounds: the two smallest shipped WAV files, and the first fifth of a second of a shipped Ogg Vorbis
# file written again as one (every shipped one is a few hundred KB).
pick sound_file content/audio/button.wav content/audio/pickup.wav
python3 - content/audio/night.ogg "$c/sound_file/night_start.ogg" <<'PY'
import ctypes, sys
sf = ctypes.CDLL("libsndfile.so.1")
class Info(ctypes.Structure):
    _fields_ = [("frames", ctypes.c_int64), ("samplerate", ctypes.c_int), ("channels", ctypes.c_int),
                ("format", ctypes.c_int), ("sections", ctypes.c_int), ("seekable", ctypes.c_int)]
sf.sf_open.restype = ctypes.c_void_p
sf.sf_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(Info)]
sf.sf_readf_short.argtypes = sf.sf_writef_short.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int64]
sf.sf_close.argtypes = [ctypes.c_void_p]
SFM_READ, SFM_WRITE, OGG_VORBIS = 0x10, 0x20, 0x200060
info = Info()
src = sf.sf_open(sys.argv[1].encode(), SFM_READ, ctypes.byref(info))
frames = info.samplerate // 5
pcm = (ctypes.c_short * (frames * info.channels))()
got = sf.sf_readf_short(src, pcm, frames)
sf.sf_close(src)
out = Info(samplerate=info.samplerate, channels=info.channels, format=OGG_VORBIS)
dst = sf.sf_open(sys.argv[2].encode(), SFM_WRITE, ctypes.byref(out))
sf.sf_writef_short(dst, pcm, got)
sf.sf_close(dst)
PY
