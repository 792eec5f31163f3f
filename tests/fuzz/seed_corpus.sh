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
