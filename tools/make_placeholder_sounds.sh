#!/usr/bin/env bash
# Writes short placeholder clips under content/audio/ with the names the audio manager's entries use,
# until the real recordings replace them. Needs sox (with Ogg Vorbis support).
set -euo pipefail
out="${1:-$(dirname "$0")/../content/audio}"
mkdir -p "$out"
fx() { sox -q -n -r 44100 -c 1 -b 16 "$out/$1.wav" synth "${@:2}" fade 0.005 0 0.02 gain -6; }
fx jump 0.18 square 330-660
fx pickup 0.12 sine 880-1320
fx throw 0.2 triangle 700-250
fx apple 0.15 sine 1320
fx bomb 0.5 brownnoise
fx crate1 0.25 pinknoise
fx crate2 0.3 brownnoise
fx death1 0.4 sawtooth 440-110
fx death2 0.45 square 300-90
fx death3 0.5 triangle 520-130
fx button 0.06 square 1000
ogg() { sox -q -n -r 44100 -c 2 "$out/$1.ogg" synth "${@:2}" gain -12; }
ogg nature 8 pinknoise tremolo 0.3 60
ogg night 8 brownnoise tremolo 0.2 40
ogg music_a_1 8 sine 262 sine 330
ogg music_a_2 8 sine 294 sine 370
ogg music_a_3 8 sine 330 sine 415
ogg music_b_1 8 triangle 220 triangle 277
ogg music_b_2 8 triangle 247 triangle 311
ogg main_menu 8 sine 196 sine 247
