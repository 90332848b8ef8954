#!/usr/bin/env python3
"""Fails when an #include runs up the layers.

Layers, low to high; a file may include its own layer and those below:
  workers      background workers and the capture streams they write
  settings     the settings file, the data folder's paths, below everything that reads them;
               theme/ beside it
  console      generated/, machine/, video/, sound/, diagnostics/: the translated routines, the
               machine, its chips and the reports of the frame they run, which call one another
               inside a frame and link as one group
  persist      battery RAM, states, snapshots, replays
  mods         the mod catalogs and the package library
  host         the runner; launcher/ beside it

Beside the order: mods/ includes neither host/ nor launcher/, launcher/ includes nothing of host/,
and host/ reaches launcher/ only from the entry that starts it. Every file is stored through the
atomic store, read through the checked opener, and the image identity is read everywhere, so any
layer may include them; they include no project header in turn.

Upward includes the tree still holds are listed in KNOWN; one that is gone must leave the list too.
Usage: check_layers.py [source root] | --self-test
"""
import os
import re
import sys
import tempfile

LAYERS = [
    ("workers",),
    ("settings", "theme"),
    ("generated", "machine", "video", "sound", "diagnostics"),
    ("persist",),
    ("mods",),
    ("host", "launcher"),
]
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}

# Headers every layer may include; they include no project header.
LEAVES = {"persist/atomic_file.h", "persist/outside_file.h", "generated/game_identity.h"}

# The one file of host/ that starts the launcher.
HOST_TO_LAUNCHER = {"host/rom_choice.cpp"}

# Upward includes that remain, as "file -> header".
KNOWN = {
    # The runner's persistence still reaches into the host it serves (frame loop services, input,
    # overlay, sim step, run set-up).
    "persist/feedback_playback.cpp -> host/sim_step.h",
    "persist/feedback_replay.cpp -> host/runtime_setup.h",
    "persist/feedback_replay.cpp -> host/sim_step.h",
    "persist/load_hold.cpp -> host/frame_loop_services.h",
    "persist/load_hold.cpp -> host/input.h",
    "persist/load_hold.cpp -> host/overlay_host.h",
    "persist/load_hold.cpp -> host/video_setup.h",
    "persist/local_states_screen.cpp -> host/frame_loop_services.h",
    "persist/local_states_screen.cpp -> host/input.h",
    "persist/rb_digest.cpp -> host/benchmark.h",
    "persist/rb_probe.cpp -> host/sim_step.h",
    "persist/rb_state.cpp -> host/sim_step_rb.h",
    "persist/runner_sram.cpp -> host/runtime_setup.h",
    "persist/runner_state.cpp -> host/frame_loop_services.h",
    "persist/state_writer.cpp -> host/video_setup.h",
    # Replays record the mod choices through the provider table of mods/.
    "persist/feedback_mods.cpp -> mods/mod_provider.h",
    # The console's reports read the command line and the frame loop; its PNG writer takes the
    # state folder from persist/, the row pipeline the sim step's hooks.
    "diagnostics/evidence.cpp -> host/run_options.h",
    "diagnostics/session.h -> persist/replay_writer.h",
    "diagnostics/stage_report.cpp -> host/frame_loop.h",
    "video/png_writer.cpp -> persist/runner_state.h",
    "video/row_pipeline.cpp -> host/sim_step.h",
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = (".h", ".hpp", ".c", ".cpp", ".inc")


def folder_of(path):
    return path.split("/", 1)[0]


def includes(root):
    for folder in RANK:
        for dirpath, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if m and "/" in m.group(1):
                            yield rel, number, m.group(1)


def faults(root, known=frozenset(KNOWN)):
    found, seen = [], set()
    for rel, number, header in includes(root):
        src, dst = folder_of(rel), folder_of(header)
        where = f"{rel}:{number}: includes {header}"
        own = os.path.splitext(rel)[0] + ".h"
        if own in LEAVES and header != own:
            found.append(f"{where}: {own} is a leaf every layer includes")
            continue
        if dst not in RANK or src == dst or header in LEAVES:
            continue
        if src == "mods" and dst in ("host", "launcher"):
            found.append(f"{where}: mods/ includes neither host/ nor launcher/")
        elif src == "launcher" and dst == "host":
            found.append(f"{where}: launcher/ includes nothing of host/; shared pieces go below both")
        elif src == "host" and dst == "launcher" and rel not in HOST_TO_LAUNCHER:
            found.append(f"{where}: host/ reaches launcher/ only from {', '.join(sorted(HOST_TO_LAUNCHER))}")
        elif RANK[dst] > RANK[src]:
            key = f"{rel} -> {header}"
            seen.add(key)
            if key not in known:
                found.append(f"{where}: {src}/ is below {dst}/")
    for key in sorted(known - seen):
        found.append(f"{key}: no longer in the tree; drop it from KNOWN")
    return found


# One include per case in an otherwise empty tree: the part of the fault text expected, or None.
SELF_TEST = [
    ("mods/a.cpp", "host/b.h", "mods/ includes neither"),
    ("mods/a.cpp", "launcher/b.h", "mods/ includes neither"),
    ("launcher/a.cpp", "host/b.h", "launcher/ includes nothing of host/"),
    ("host/a.cpp", "launcher/b.h", "host/ reaches launcher/ only"),
    ("settings/a.cpp", "mods/b.h", "settings/ is below mods/"),
    ("settings/a.cpp", "persist/b.h", "settings/ is below persist/"),
    ("theme/a.cpp", "launcher/b.h", "theme/ is below launcher/"),
    ("generated/game_identity.h", "machine/b.h", "is a leaf"),
    ("sound/a.cpp", "persist/b.h", "sound/ is below persist/"),
    ("workers/a.h", "machine/b.h", "workers/ is below machine/"),
    ("persist/atomic_file.cpp", "persist/b.h", "is a leaf"),
    ("host/rom_choice.cpp", "launcher/launcher.h", None),
    ("launcher/a.cpp", "settings/b.h", None),
    ("video/a.cpp", "persist/atomic_file.h", None),
    ("settings/a.cpp", "persist/atomic_file.h", None),
    ("settings/a.cpp", "generated/game_identity.h", None),
    ("video/a.cpp", "settings/b.h", None),
    ("machine/a.cpp", "diagnostics/b.h", None),
    ("host/a.cpp", "cartridge/b.h", None),
]


def self_test():
    failed = 0
    for src, header, expected in SELF_TEST:
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, os.path.dirname(src)))
            with open(os.path.join(root, src), "w") as f:
                f.write(f'#include <cstdio>\n#include "{header}"\n')
            found = faults(root, frozenset())
        ok = any(expected in line for line in found) if expected else not found
        if not ok:
            failed += 1
            print(f"self-test: {src} -> {header}: expected {expected or 'no fault'}, got {found}")
    # A listed include that is gone is a fault of its own.
    with tempfile.TemporaryDirectory() as root:
        if not any("no longer in the tree" in line for line in faults(root, frozenset({"video/a.cpp -> host/b.h"}))):
            failed += 1
            print("self-test: a stale entry of KNOWN is not reported")
    return 1 if failed else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    found = faults(os.path.abspath(root))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
