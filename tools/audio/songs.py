"""The game's music, written in the sequencer's notation (see sequencer.py).

Each piece has its own key, tempo, instruments and tunes. Keys and bass
registers are chosen so that an octave down (dark levels) the bass still sits
above about 50 Hz.

Field guide: key is the tonic as a MIDI note in octave 4; parts give each role
its instrument, pan, reverb and delay sends (melodic parts also their
octave above `key`, pads and arpeggios the centre note of their voicing, the
bass its lowest note; 'level' overrides the
role's default mix level); form lists the sections in playing order.
"""

# Shared drum parts ------------------------------------------------------------

POP = {
    'kick': 'X.......X.x.....',
    'snare': '....X.......X...',
    'hat': 'x.o.x.o.x.o.x.o.',
}
POP_FILL = {
    'kick': 'X.......X.x.....',
    'snare': '....X.......XxXX',
    'hat': 'x.o.x.o.x.o.....',
}
POP_LIGHT = {
    'kick': 'X.......X.......',
    'hat': '..x...x...x...x.',
    'shaker': 'o.o.o.o.o.o.o.o.',
}

music_a_1 = {
    'name': 'music_a_1', 'bpm': 124, 'key': 62, 'mode': 'major', 'seed': 101,
    'parts': {
        'lead': {'inst': 'pluck', 'octave': 1, 'pan': 0.1, 'rev': 0.25, 'delay': 0.22},
        'lead2': {'inst': 'lead', 'octave': 0, 'pan': -0.2, 'rev': 0.2},
        'arp': {'inst': 'marimba', 'centre': 74, 'pan': -0.35, 'rev': 0.2,
                'accent': {0: 1.0, 2: 0.8, 1: 0.6, 3: 0.6}},
        'pad': {'inst': 'pad', 'centre': 64, 'pan': 0.0, 'rev': 0.5},
        'bass': {'inst': 'bass', 'low': 45, 'pan': 0.0, 'rev': 0.03},
        'kick': {}, 'snare': {'pan': 0.05, 'rev': 0.2},
        'hat': {'pan': 0.3}, 'shaker': {'pan': -0.3},
    },
    'progressions': {
        'A': 'I V vi IV I V IV V',
        'B': 'vi IV I V vi IV ii V',
    },
    'melodies': {
        'A': ['1 - 3 - 5 - 3 5', '7, - 2 - 5 - 4 3', '3 - - 2 1 - 6, -', '4 - 3 - 2 - - .',
              "1 - 3 - 5 - 1' -", '7 - 6 - 5 - 2 -', '6 - 5 - 4 - 6 -', '5 - - - . 4 3 2'],
        'B': ['6 - - - 5 - 6 -', "1' - - - 7 - 6 -", '5 - - - 3 - 5 -', "2' - 1' - 7 - - -",
              '6 - - - 5 - 6 -', "1' - - - 2' - 1' -", "4 - 6 - 2' - 1' -", '7 - - - 6 - 5 -'],
    },
    'arps': {
        'run': ['0 1 2 1 0 1 2 1 0 1 2 1 0 1 2 3'],
        'skip': ['0 . 2 . 1 . 2 . 0 . 2 . 1 . 3 .'],
    },
    'basslines': {
        'bounce': ['R . . R 5 . R . R . . R 8 . 5 .'],
        'roots': ['R - - - - - - - R - - - 5 - - -'],
    },
    'drums': {'pop': POP, 'fill': POP_FILL, 'light': POP_LIGHT},
    'fx': {'delay_beats': 0.75, 'delay_feedback': 0.3, 'reverb_seconds': 1.6, 'reverb_level': 0.8},
    'form': [
        {'chords': 'A', 'melody': {'lead': 'A'}, 'arp': 'skip', 'bass': 'roots', 'pad': True,
         'drums': 'light'},
        {'chords': 'B', 'melody': {'lead': 'B'}, 'arp': 'run', 'bass': 'bounce', 'pad': True,
         'drums': 'pop', 'fill': 'fill'},
        {'chords': 'A', 'melody': {'lead': 'A', 'lead2': 'A'}, 'arp': 'run', 'bass': 'bounce',
         'pad': True, 'drums': 'pop'},
        {'chords': 'B', 'melody': {'lead': 'B', 'lead2': 'B'}, 'arp': 'skip', 'bass': 'bounce',
         'pad': True, 'drums': 'pop', 'fill': 'fill'},
    ],
}

music_a_2 = {
    'name': 'music_a_2', 'bpm': 140, 'key': 67, 'mode': 'major', 'seed': 102,
    'parts': {
        'lead': {'inst': 'lead', 'octave': 0, 'pan': 0.0, 'rev': 0.15, 'delay': 0.18,
                 'legato': 0.8},
        'lead2': {'inst': 'bell', 'octave': 1, 'pan': 0.3, 'rev': 0.3},
        'arp': {'inst': 'pluck', 'centre': 71, 'pan': -0.4, 'rev': 0.15,
                'accent': {0: 1.0, 2: 0.75, 1: 0.55, 3: 0.55}},
        'pad': {'inst': 'pad', 'centre': 62, 'pan': 0.0, 'rev': 0.4},
        'bass': {'inst': 'bass', 'low': 43, 'pan': 0.0},
        'kick': {}, 'snare': {'rev': 0.15}, 'clap': {'rev': 0.25},
        'hat': {'pan': -0.25}, 'ohat': {'pan': 0.25},
    },
    'progressions': {
        'A': 'I IV I V I IV V I',
        'B': 'vi iii IV I IV V vi V',
    },
    'melodies': {
        'A': ["5 . 5 3 5 . 1' .", "6 . 6 4 6 . 1' .", '5 . 3 . 1 . 3 5', '2 - - - . . . .',
              "5 . 5 3 5 . 1' .", "6 . 6 4 6 . 2' 1'", "7 - 2' - 7 - 5 -", "1' - - - . 5 6 7"],
        'B': ["1' - - 7 6 - 3 -", '7 - - 6 5 - - -', '6 - - 5 4 - 6 -', '5 - - - - - . .',
              "4 - 6 - 1' - 6 -", "5 - 7 - 2' - 3' -", "3' - 2' - 1' - 7 -", "6 - 7 - 2' - - -"],
    },
    'arps': {
        'up': ['0 1 2 3 0 1 2 3 0 1 2 3 0 1 2 3'],
        'octaves': ['0 . 3 . 1 . 3 . 2 . 3 . 1 . 3 .'],
    },
    'basslines': {
        'octave': ['R . 8 . R . 8 . R . 8 . R . 8 5'],
        'walk': ['R . . . 5 . . . R . . . 3 . 5 .'],
    },
    'drums': {
        'main': {'kick': 'X...X...X...X...', 'snare': '....X.......X...', 'clap': '....x.......x...',
                 'hat': 'x.x.x.x.x.x.x.x.', 'ohat': '..x...x...x...x.'},
        'fill': {'kick': 'X...X...X...X.X.', 'snare': '....X.......XXXX', 'hat': 'x.x.x.x.x.x.....'},
        'half': {'kick': 'X.......X.......', 'snare': '........X.......', 'hat': 'x.x.x.x.x.x.x.x.'},
    },
    'fx': {'delay_beats': 0.5, 'delay_feedback': 0.3, 'reverb_seconds': 1.3, 'reverb_level': 0.7},
    'form': [
        {'chords': 'A', 'melody': {'lead': 'A'}, 'arp': 'up', 'bass': 'octave', 'pad': True,
         'drums': 'main', 'fill': 'fill'},
        {'chords': 'A', 'melody': {'lead': 'A', 'lead2': 'A'}, 'arp': 'octaves', 'bass': 'octave',
         'pad': True, 'drums': 'main', 'fill': 'fill'},
        {'chords': 'B', 'melody': {'lead': 'B'}, 'arp': 'up', 'bass': 'walk', 'pad': True,
         'drums': 'half'},
        {'chords': 'B', 'melody': {'lead': 'B', 'lead2': 'B'}, 'arp': 'octaves', 'bass': 'walk',
         'pad': True, 'drums': 'main', 'fill': 'fill'},
        {'chords': 'A', 'arp': 'up', 'bass': 'octave', 'pad': True, 'drums': 'half'},
    ],
}

music_a_3 = {
    'name': 'music_a_3', 'bpm': 100, 'key': 65, 'mode': 'major', 'seed': 103, 'swing': 0.13,
    'parts': {
        'lead': {'inst': 'flute', 'octave': 1, 'pan': 0.1, 'rev': 0.3, 'delay': 0.12},
        'lead2': {'inst': 'marimba', 'octave': 1, 'pan': -0.15, 'rev': 0.2},
        'arp': {'inst': 'keys', 'centre': 67, 'pan': -0.3, 'rev': 0.25,
                'accent': {0: 0.9, 2: 1.0, 1: 0.6, 3: 0.6}},
        'pad': {'inst': 'pad', 'centre': 62, 'pan': 0.2, 'rev': 0.5},
        'bass': {'inst': 'bass', 'low': 41, 'pan': 0.0},
        'kick': {}, 'rim': {'pan': 0.35, 'rev': 0.2},
        'shaker': {'pan': -0.3}, 'snare': {'rev': 0.2, 'level': -26.0},
    },
    'progressions': {
        'A': 'I vi ii V I vi IV V',
        'B': 'IV V iii vi ii V I V',
    },
    'melodies': {
        'A': ['5, - 1 3 5 - 3 -', '3 - 2 1 6, - 1 -', '2 - 4 - 6 - 5 4', '7, - 2 - 5 - - -',
              '5, - 1 3 5 - 6 5', '6 - 5 3 1 - - -', "4 - 6 - 1' - 6 4", '5 - - - . . . .'],
        'B': ['6 - - 5 4 - 2 -', '5 - - 4 3 - 2 -', '3 - - 2 3 - 5 -', '6 - - - - - 5 6',
              "1' - 6 - 4 - 2 -", '2 - 7, - 5, - 7, -', '1 - - - 3 - 5 -', '4 - 3 - 2 - - -'],
    },
    'arps': {
        # Off-beat piano stabs: a chord on the "and" of every beat.
        'comp': ['. . 0 . . . 1 . . . 0 . . . 2 .'],
        'broken': ['0 . 1 . 2 . 1 . 0 . 1 . 2 . 3 .'],
    },
    'basslines': {
        'two': ['R - - - 5 - - - R - - - 5 - - -'],
        'walk': ['R - - - 3 - - - 5 - - - 8 - - -'],
    },
    'drums': {
        'swing': {'kick': 'X.......x.......', 'rim': '....x.......x...', 'shaker': 'x.o.x.o.x.o.x.o.'},
        'full': {'kick': 'X.......X.x.....', 'snare': '....x.......x...', 'shaker': 'x.o.x.o.x.o.x.o.'},
        'fill': {'kick': 'X.......X.......', 'snare': '....x.......x.xx', 'shaker': 'x.o.x.o.x.o.x.o.'},
    },
    'fx': {'delay_beats': 1.5, 'delay_feedback': 0.25, 'reverb_seconds': 1.8, 'reverb_level': 0.8},
    'form': [
        {'chords': 'A', 'melody': {'lead': 'A'}, 'arp': 'comp', 'bass': 'two', 'pad': True,
         'drums': 'swing'},
        {'chords': 'B', 'melody': {'lead': 'B'}, 'arp': 'comp', 'bass': 'walk', 'pad': True,
         'drums': 'full', 'fill': 'fill'},
        {'chords': 'A', 'melody': {'lead2': 'A'}, 'arp': 'broken', 'bass': 'two', 'pad': True,
         'drums': 'swing'},
        {'chords': 'B', 'melody': {'lead': 'B', 'lead2': 'B'}, 'arp': 'comp', 'bass': 'walk',
         'pad': True, 'drums': 'full', 'fill': 'fill'},
    ],
}

music_b_1 = {
    'name': 'music_b_1', 'bpm': 136, 'key': 57, 'mode': 'minor', 'seed': 104,
    'parts': {
        'lead': {'inst': 'lead', 'octave': 1, 'pan': 0.05, 'rev': 0.2, 'delay': 0.2,
                 'legato': 0.85},
        'lead2': {'inst': 'pluck', 'octave': 0, 'pan': -0.25, 'rev': 0.2},
        'arp': {'inst': 'pluck', 'centre': 69, 'pan': 0.4, 'rev': 0.15, 'delay': 0.1,
                'accent': {0: 1.0, 2: 0.6, 1: 0.5, 3: 0.75}},
        'pad': {'inst': 'pad', 'centre': 60, 'pan': -0.1, 'rev': 0.45},
        'bass': {'inst': 'bass', 'low': 45, 'pan': 0.0},
        'kick': {}, 'snare': {'rev': 0.2}, 'tom': {'pan': -0.2, 'rev': 0.2},
        'hat': {'pan': 0.3}, 'ohat': {'pan': -0.3},
    },
    'progressions': {
        'A': 'i VI iv VM i VI VII VM',
        'B': 'VI VII i i iv i VM VM',
        'C': 'i VI iv VM',
    },
    'melodies': {
        'A': ['1 . 1 2 3 - 1 -', '6 - 5 - 3 - - -', '4 . 4 5 6 - 4 -', '#7, - 2 - 5 - 2 -',
              '1 . 1 2 3 - 5 -', '6 - 5 - 3 - 1 -', '2 - 4 - 7 - 5 -', '#7 - - - 6 - 5 -'],
        'B': ["3' - - 2' 1' - 6 -", "2' - - 1' 7 - 5 -", "1' - - - 3' - 1' -", '5 - - - - - . .',
              "6 - 4 - 1' - 6 -", '5 - 3 - 1 - 3 -', '#7, - 2 - 5 - #7 -', '#7 - 6 - 5 - 4 -'],
    },
    'arps': {
        'drive': ['0 0 1 0 2 0 1 0 0 0 1 0 2 0 3 0'],
        'climb': ['0 1 2 3 1 2 3 4 2 3 4 5 3 4 5 4'],
    },
    'basslines': {
        'eighths': ['R R R R R R R R R R R R R R 8 5'],
        'pulse': ['R . R . R . R . R . R . R . 5 .'],
    },
    'drums': {
        'drive': {'kick': 'X.....x.X.......', 'snare': '....X.......X...',
                  'hat': 'x.xox.xox.xox.xo', 'ohat': '..............x.'},
        'fill': {'kick': 'X.....x.X.......', 'snare': '....X.......X.XX', 'tom': '........x.x.x...',
                 'hat': 'x.xox.xo........'},
        'tense': {'kick': 'X.......X.......', 'hat': 'x.x.x.x.x.x.x.x.', 'tom': '......x.......x.'},
    },
    'fx': {'delay_beats': 0.75, 'delay_feedback': 0.35, 'reverb_seconds': 1.7, 'reverb_level': 0.8},
    'form': [
        {'chords': 'A', 'melody': {'lead': 'A'}, 'arp': 'drive', 'bass': 'pulse', 'pad': True,
         'drums': 'drive', 'fill': 'fill'},
        {'chords': 'B', 'melody': {'lead': 'B'}, 'arp': 'drive', 'bass': 'eighths', 'pad': True,
         'drums': 'drive', 'fill': 'fill'},
        {'chords': 'A', 'melody': {'lead2': 'A', 'lead': 'A'}, 'arp': 'climb', 'bass': 'eighths',
         'pad': True, 'drums': 'drive', 'fill': 'fill'},
        {'chords': 'B', 'melody': {'lead': 'B', 'lead2': 'B'}, 'arp': 'drive', 'bass': 'eighths',
         'pad': True, 'drums': 'drive', 'fill': 'fill'},
        {'chords': 'C', 'arp': 'climb', 'bass': 'pulse', 'pad': True, 'drums': 'tense'},
    ],
}

music_b_2 = {
    'name': 'music_b_2', 'bpm': 92, 'key': 60, 'mode': 'minor', 'seed': 105,
    'parts': {
        'lead': {'inst': 'keys', 'octave': 1, 'pan': 0.1, 'rev': 0.3, 'delay': 0.25},
        'lead2': {'inst': 'flute', 'octave': 1, 'pan': -0.2, 'rev': 0.35},
        'arp': {'inst': 'bell', 'centre': 79, 'pan': -0.35, 'rev': 0.3, 'delay': 0.15,
                'accent': {0: 1.0, 2: 0.7, 1: 0.55, 3: 0.55}},
        'pad': {'inst': 'pad', 'centre': 63, 'pan': 0.15, 'rev': 0.5},
        'bass': {'inst': 'bass', 'low': 43, 'pan': 0.0, 'rev': 0.05},
        'kick': {}, 'snare': {'rev': 0.35}, 'clap': {'rev': 0.4},
        'hat': {'pan': 0.3}, 'shaker': {'pan': -0.3}, 'tom': {'rev': 0.3},
    },
    'progressions': {
        'A': 'i i VI VI iv iv VM VM',
        'B': 'VI VII i i VI VII VM VM',
    },
    'melodies': {
        'A': ['1 - 2 - 3 - - 2', '1 - - - 5, - - -', '6, - 1 - 3 - - 4', '3 - - - 1 - - -',
              '4 - 5 - 6 - - 5', '4 - - - 1 - - -', '2 - 3 - 4 - 5 -', '#7, - - - 2 - 5, -'],
        'B': ["3' - - - 1' - 6 -", "2' - - - 7 - 4 -", "1' - - 7 1' - 5 -", '3 - - - - - . .',
              "3' - 2' - 1' - 6 -", "7 - 1' - 2' - 4' -", "2' - - - #7 - 5 -", '4 - 3 - 2 - #7, -'],
    },
    'arps': {
        # A music-box figure, sixteenths.
        'box': ['0 2 1 2 0 2 1 2 0 2 1 2 0 2 3 2'],
        'slow': ['0 - 1 - 2 - 1 - 0 - 1 - 2 - 3 -'],
    },
    'basslines': {
        'half': ['R - - - - - - . R - - - 5 - - .'],
        'push': ['R - - R - - R - R - - R - - 5 -'],
    },
    'drums': {
        # Half-time: the backbeat only on beat three.
        'half': {'kick': 'X.........X.....', 'snare': '........X.......', 'hat': 'x.o.x.o.x.o.x.o.'},
        'busy': {'kick': 'X.....x...X.....', 'snare': '........X.......', 'clap': '........x.......',
                 'hat': 'x.oox.oox.oox.oo', 'shaker': '....o.......o...'},
        'fill': {'kick': 'X.....x...X.....', 'snare': '........X.......', 'tom': '..........x.x.xx',
                 'hat': 'x.oox.oo........'},
    },
    'fx': {'delay_beats': 0.75, 'delay_feedback': 0.4, 'reverb_seconds': 2.2, 'reverb_level': 0.9},
    'form': [
        {'chords': 'A', 'melody': {'lead': 'A'}, 'arp': 'slow', 'bass': 'half', 'pad': True,
         'drums': 'half'},
        {'chords': 'B', 'melody': {'lead': 'B'}, 'arp': 'box', 'bass': 'push', 'pad': True,
         'drums': 'busy', 'fill': 'fill'},
        {'chords': 'A', 'melody': {'lead2': 'A', 'lead': 'A'}, 'arp': 'box', 'bass': 'push',
         'pad': True, 'drums': 'busy'},
        {'chords': 'B', 'melody': {'lead': 'B', 'lead2': 'B'}, 'arp': 'box', 'bass': 'push',
         'pad': True, 'drums': 'busy', 'fill': 'fill'},
    ],
}

main_menu = {
    'name': 'main_menu', 'bpm': 78, 'key': 63, 'mode': 'major', 'seed': 106,
    'parts': {
        'lead': {'inst': 'bell', 'octave': 1, 'pan': 0.15, 'rev': 0.4, 'delay': 0.25, 'level': -18.0},
        'lead2': {'inst': 'flute', 'octave': 1, 'pan': -0.1, 'rev': 0.4, 'delay': 0.1, 'level': -19.0},
        'arp': {'inst': 'keys', 'centre': 67, 'pan': -0.25, 'rev': 0.35,
                'accent': {0: 1.0, 2: 0.8, 1: 0.6, 3: 0.6}},
        'pad': {'inst': 'pad', 'centre': 60, 'pan': 0.1, 'rev': 0.6},
        'bass': {'inst': 'bass', 'low': 46, 'pan': 0.0, 'rev': 0.1},
        'shaker': {'pan': 0.35, 'rev': 0.2}, 'rim': {'pan': -0.35, 'rev': 0.3},
    },
    'progressions': {
        'A': 'I7 vi7 IV7 V I7 iii7 IV7 V',
        'B': 'IV7 V iii7 vi7 ii7 V IV7 Vsus4',
    },
    'melodies': {
        'A': ['3 - - - 5 - 7 -', "1' - - - 7 - 6 -", '6 - - - 5 - 3 -', '2 - - - - - . .',
              "3 - - - 5 - 1' -", '7 - - - 5 - 3 -', "4 - - - 6 - 1' -", '7 - - - 6 - 5 -'],
        'B': ["1' - - - 6 - 5 -", '5 - - - 4 - 2 -', '3 - - - 5 - 7 -', "1' - - - - - 7 6",
              '6 - - - 4 - 2 -', '5 - - - 4 - 2 -', "3 - 4 - 6 - 1' -", "2' - - - - - . ."],
    },
    'arps': {
        'float': ['0 . 1 . 2 . 3 . 2 . 1 . 2 . 1 .'],
        'sparse': ['0 - - - 2 - - - 3 - - - 2 - - -'],
    },
    'basslines': {
        'long': ['R - - - - - - - - - - - 5 - - -'],
    },
    'drums': {
        'soft': {'shaker': 'x.o.x.o.x.o.x.o.', 'rim': '........x.......'},
    },
    'fx': {'delay_beats': 1.5, 'delay_feedback': 0.35, 'reverb_seconds': 2.6, 'reverb_level': 1.0},
    'form': [
        {'chords': 'A', 'melody': {'lead': 'A'}, 'arp': 'sparse', 'bass': 'long', 'pad': True},
        {'chords': 'B', 'melody': {'lead': 'B'}, 'arp': 'float', 'bass': 'long', 'pad': True,
         'drums': 'soft'},
        {'chords': 'A', 'melody': {'lead2': 'A', 'lead': 'A'}, 'arp': 'float', 'bass': 'long',
         'pad': True, 'drums': 'soft'},
    ],
}

SONGS = {s['name']: s for s in (music_a_1, music_a_2, music_a_3, music_b_1, music_b_2, main_menu)}
