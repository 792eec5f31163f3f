#!/usr/bin/python3
"""Twofold beside two other open-source 2D games, each in a window under one Xvfb, on the same cores.

    /usr/bin/python3 bench/peers.py BINARY [--rounds 5] [--cores 2,3] [--settle 4] [--seconds 6] [--json FILE]

The peers are the Debian packages `supertux` (SuperTux 0.6.3, a level of its first world) and
`caveexpress` (its first ice map); without them, or without Xvfb, the script says so and stops (exit
0), so nothing depends on them. Every program draws with SDL's software renderer at 1280x720, is
pinned to the same cores (taskset) and stands idle in a level (no input). Per run:

- first frame: from just before the process starts to the first moment the screen shows any picture
  (the screen polled every few milliseconds: one method for every program, so no one's own clock
  flatters it; a picture that fades in from black counts once its first pixel is lit);
- CPU s per s: the process's user and system time (all threads) over `--seconds` of wall time,
  starting `--settle` seconds after the start;
- RSS: resident memory at the end of that window.

Rounds alternate the programs; each ratio (Twofold over a peer) is taken within a round, and the
table gives its min / median / max over the rounds. The menu row compares the games' own first screens.
Use a Release build of Twofold.
"""
import argparse
import ctypes
import ctypes.util
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SUPERTUX = "/usr/games/supertux2"
CAVEEXPRESS = "/usr/games/caveexpress"
SUPERTUX_LEVEL = "/usr/share/games/supertux2/levels/world1/welcome_antarctica.stl"
TICKS = os.sysconf("SC_CLK_TCK")


class Screen:
    """The X screen's pixels, read through Xlib on one connection (opening one per look fails soon)."""

    class Image(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                    ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                    ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                    ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                    ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                    ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p),
                    ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]

    def __init__(self, display):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(Screen.Image)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.dpy = self.x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display " + display)
        self.root = self.x.XDefaultRootWindow(self.dpy)

    def lit(self):
        """True when any pixel of the screen is not black."""
        img = self.x.XGetImage(self.dpy, self.root, 0, 0, 1280, 720, 0x00ffffff, 2)  # ZPixmap, colour planes
        if not img:
            return False
        data = ctypes.string_at(img.contents.data, img.contents.bytes_per_line * img.contents.height)
        img.contents.destroy_image(ctypes.cast(img, ctypes.c_void_p))
        return data.count(0) != len(data)


def start_xvfb():
    r, w = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    with os.fdopen(r) as f:
        display = ":" + f.readline().strip()
    return proc, display


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime (fields 14 and 15)


def rss_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0


def command(program, where, binary, work):
    """The command line and environment for `program` ("twofold", "supertux", "caveexpress") at `where`
    ("menu" or a Twofold scene name; peers go to their level for anything but the menu)."""
    home = os.path.join(work, program + "-home")
    os.makedirs(home, exist_ok=True)
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"), XDG_CONFIG_HOME=os.path.join(home, "config"),
               SDL_RENDER_DRIVER="software", SDL_FRAMEBUFFER_ACCELERATION="0", SDL_AUDIODRIVER="dummy",
               ALSOFT_DRIVERS="null")
    if program == "twofold":
        data = os.path.join(work, "twofold-data")
        shutil.rmtree(data, ignore_errors=True)
        os.makedirs(data)
        with open(os.path.join(data, "preferences.json"), "w") as f:
            json.dump({"values": {"lang": {"string": "en"}, "config": {"int": 1}}, "version": 1}, f)
        cmd = [binary, "--quiet", "--data-dir", data]
        if where != "menu":
            cmd += ["--scene", where]
        return cmd, env
    if program == "supertux":
        cmd = [SUPERTUX, "--window", "--geometry", "1280x720", "--renderer", "sdl", "--disable-sound", "--disable-music"]
        return cmd + ([] if where == "menu" else [SUPERTUX_LEVEL]), env
    return [CAVEEXPRESS] + ([] if where == "menu" else ["-map", "ice-01"]), env


def run(program, where, a, display, screen, work):
    cmd, env = command(program, where, a.binary, work)
    env["DISPLAY"] = display
    env.pop("SDL_VIDEODRIVER", None)
    start = time.monotonic()
    proc = subprocess.Popen(["taskset", "-c", a.cores] + cmd, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    first = None
    try:
        while time.monotonic() - start < 30 and proc.poll() is None:
            if screen.lit():
                first = time.monotonic() - start
                break
            time.sleep(0.002)
        if first is None:
            raise RuntimeError("%s showed nothing" % program)
        time.sleep(max(0.0, a.settle - (time.monotonic() - start)))
        c0, t0 = cpu_seconds(proc.pid), time.monotonic()
        time.sleep(a.seconds)
        cpu = (cpu_seconds(proc.pid) - c0) / (time.monotonic() - t0)
        rss = rss_mb(proc.pid)
    finally:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    # The screen is cleared by the window going; wait for that so the next run starts from nothing.
    deadline = time.monotonic() + 5
    while screen.lit() and time.monotonic() < deadline:
        time.sleep(0.02)
    return {"first": first, "cpu": cpu, "rss": rss}


def spread(values):
    return "%.2f / %.2f / %.2f" % (min(values), statistics.median(values), max(values))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary", type=os.path.abspath)
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--cores", default="2,3")
    ap.add_argument("--settle", type=float, default=4)
    ap.add_argument("--seconds", type=float, default=6)
    ap.add_argument("--json")
    a = ap.parse_args()
    missing = [p for p in (SUPERTUX, CAVEEXPRESS) if not os.path.exists(p)]
    if missing or not shutil.which("Xvfb"):
        print("peers: skipped: %s not installed (apt-get install supertux caveexpress xvfb to compare)" %
              ", ".join(missing or ["Xvfb"]))
        return 0
    lands = ["Level 6 Evil", "Level 1"]
    runs = {}
    xvfb, display = start_xvfb()
    try:
        screen = Screen(display)
        with tempfile.TemporaryDirectory(prefix="twofold-peers-") as work:
            for r in range(a.rounds):
                for program, where in [("twofold", "menu"), ("supertux", "menu"), ("caveexpress", "menu"),
                                       ("twofold", lands[0]), ("supertux", "level"), ("caveexpress", "level"),
                                       ("twofold", lands[1])]:
                    res = run(program, where, a, display, screen, work)
                    runs.setdefault((program, where), []).append(res)
                    print("round %d  %-11s %-12s first frame %6.0f ms  CPU %.3f s/s  RSS %5.0f MB" % (
                        r + 1, program, where, res["first"] * 1e3, res["cpu"], res["rss"]), flush=True)
    finally:
        xvfb.terminate()
        xvfb.wait()

    def ratios(ours, peer, key):
        return [o[key] / p[key] for o, p in zip(runs[ours], runs[peer]) if p[key] > 0]

    print("\n| Twofold / peer (min / median / max) | CPU s per s in a level | first frame | RSS |\n|---|---|---|---|")
    table = {}
    for land in lands:
        for peer, name in [("supertux", "SuperTux"), ("caveexpress", "CaveExpress")]:
            row = {k: ratios(("twofold", land), (peer, "level"), k) for k in ("cpu", "first", "rss")}
            table["%s / %s" % (land, name)] = row
            print("| %s / %s | %s | %s | %.2f |" % (land, name, spread(row["cpu"]), spread(row["first"]),
                                                    statistics.median(row["rss"])))
    for peer, name in [("supertux", "SuperTux"), ("caveexpress", "CaveExpress")]:
        first = ratios(("twofold", "menu"), (peer, "menu"), "first")
        table["menu / %s" % name] = {"first": first}
        print("| menu / %s | | %s | |" % (name, spread(first)))
    if a.json:
        with open(a.json, "w") as f:
            json.dump({"table": table, "runs": {"%s %s" % k: v for k, v in runs.items()}}, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
