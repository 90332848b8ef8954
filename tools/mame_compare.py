#!/usr/bin/env python3
"""Compares the runner's frame rate with MAME's on the same cartridge image, measured alternately.

    tools/mame_compare.py [--rounds 3] [--frames 5000] [--seconds 30] build/gridholt build/cartridge/gridholt.bin

Each round runs `gridholt --no-launcher --benchmark FRAMES IMAGE`, then `mame genesis -cart IMAGE
-bench SECONDS` (no video, no sound, unthrottled), so both see the same load on a shared machine.
MAME's "Average speed" is a share of real time; times the console's frame rate it is frames per
second. Prints the median of each and their ratio. MAME is only measured, never built against:
without a `mame` command the comparison is skipped (exit 0, "skipped" on the last line).
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

NTSC_FPS = 53693175 / (3420 * 262)  # master clock / (clocks a line * lines a frame): 59.92


def gridholt_fps(binary, image, frames):
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", SDL_RENDER_DRIVER="software")
    env["GENESIS_USER_DIR"] = tempfile.mkdtemp(prefix="mame-compare-")
    out = subprocess.run([binary, "--no-launcher", "--benchmark", str(frames), image], env=env,
                         capture_output=True, text=True, timeout=600).stdout
    for line in out.splitlines():
        if "_BENCHMARK {" in line:
            return float(json.loads(line[line.index("{"):])["fps"])
    raise RuntimeError("no benchmark line from " + binary)


def mame_fps(mame, image, seconds):
    # MAME writes its cfg and nvram folders into the working folder: a fresh one each run.
    run = subprocess.run([mame, "genesis", "-cart", os.path.abspath(image), "-bench", str(seconds), "-skip_gameinfo"],
                         cwd=tempfile.mkdtemp(prefix="mame-compare-"), capture_output=True, text=True, timeout=600)
    m = re.search(r"Average speed:\s*([0-9.]+)%", run.stdout + run.stderr)
    if not m:
        raise RuntimeError("no 'Average speed' from mame:\n" + run.stdout + run.stderr)
    return float(m.group(1)) / 100.0 * NTSC_FPS


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("binary")
    p.add_argument("image")
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--frames", type=int, default=5000)
    p.add_argument("--seconds", type=int, default=30)
    a = p.parse_args()
    mame = shutil.which("mame") or shutil.which("/usr/games/mame")
    if not mame:
        print("mame is not installed: comparison skipped")
        return 0
    ours, theirs = [], []
    for r in range(a.rounds):
        ours.append(gridholt_fps(a.binary, a.image, a.frames))
        theirs.append(mame_fps(mame, a.image, a.seconds))
        print(f"round {r + 1}: gridholt {ours[-1]:.0f} fps, mame {theirs[-1]:.0f} fps")
    o, t = statistics.median(ours), statistics.median(theirs)
    print(f"median: gridholt {o:.0f} fps, mame {t:.0f} fps, ratio {o / t:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
