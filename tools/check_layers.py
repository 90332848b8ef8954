#!/usr/bin/env python3
"""Fails when an #include runs up the layers.

Layers, low to high, as the README's Layout lists them; a file may include its own layer and those
below:
  workers      engine workers (a thread with one job slot) and the capture streams they write
  settings     the settings file's records, its load and save, the data folder's paths, the ROM
               limits, below everything that reads them; theme/ beside it (colours and metrics)
  console      generated/, machine/, video/, sound/, diagnostics/: the translated routines, the
               machine, its chips and the reports of the frame they run, which call one another
               inside a frame and link as one group
  persist      atomic files, battery RAM, snapshot blobs, replay writer, feedback replays
  mods         the preloaded mod catalog, the built-in feature catalog and the mod package library
  host         program start-up, frame loop, pacing, input, overlay menu; launcher/ beside it

Beside the order: mods/ includes neither host/ nor launcher/, launcher/ includes nothing of host/,
and host/ reaches launcher/ only from the entry that starts it. Every file is stored through the
atomic store, read through the checked opener, and the image identity is read everywhere, so any
layer may include them; they include no project header in turn.

Includes are found as the compiler finds them: a quoted one beside the including file first, then
from the project root. check_layer_symbols.py holds the built libraries to the same rules.
Upward includes the tree still holds are listed in KNOWN; one that is gone must leave the list too.
Usage: check_layers.py [source root] | --self-test
"""
import os
import re
import sys
import tempfile

LAYERS = [
    ("files",),
    ("workers",),
    ("settings", "theme"),
    ("generated", "machine", "vdp", "ym2612", "z80", "video", "sound", "diagnostics"),
    ("persist",),
    ("mods",),
    ("host", "launcher"),
]
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}

# Headers every layer may include; they include no project header.
LEAVES = {"files/atomic_file.h", "files/outside_file.h", "settings/game_identity.h"}

# The one file of host/ that starts the launcher.
HOST_TO_LAUNCHER = {"host/rom_choice.cpp"}

# Upward includes that remain, as "file -> header"; none do.
KNOWN = set()

INCLUDE = re.compile(r'^\s*#\s*include\s+(["<])([^">]+)[">]')
SOURCES = (".h", ".hpp", ".c", ".cpp", ".inc")


def folder_of(path):
    return path.split("/", 1)[0]


def stem(path):
    return os.path.splitext(path)[0]


LEAF_STEMS = {stem(leaf) for leaf in LEAVES}


def resolve(root, rel, header, quoted):
    """The header as the compiler finds it, relative to root; None outside the tree.

    A quoted include is looked up beside the including file first, then in the include roots (the
    project root and the build folder, which holds the same paths); an angle include only in the
    roots, and counts only when the tree holds it, since system headers share folder names."""
    if quoted:
        beside = os.path.normpath(os.path.join(os.path.dirname(rel), header)).replace(os.sep, "/")
        if header.startswith(("./", "../")) or os.path.isfile(os.path.join(root, beside)):
            return None if beside.startswith("../") or beside == ".." else beside
    rooted = os.path.normpath(header).replace(os.sep, "/")
    if rooted.startswith("../") or os.path.isabs(rooted):
        return None
    if not quoted and not os.path.isfile(os.path.join(root, rooted)):
        return None
    return rooted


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
                        if not m:
                            continue
                        header = resolve(root, rel, m.group(2), m.group(1) == '"')
                        if header:
                            yield rel, number, header


def rule(src, dst):
    """What a use of dst (a header, or the source that defines a symbol) by the file src breaks:
    (message, may be listed in KNOWN), or None when the use is allowed."""
    src_folder, dst_folder = folder_of(src), folder_of(dst)
    if stem(src) in LEAF_STEMS and stem(dst) != stem(src):
        return f"{stem(src)}.h is a leaf every layer includes", False
    if dst_folder not in RANK or src_folder not in RANK or src_folder == dst_folder or stem(dst) in LEAF_STEMS:
        return None
    if src_folder == "mods" and dst_folder in ("host", "launcher"):
        return "mods/ includes neither host/ nor launcher/", False
    if src_folder == "launcher" and dst_folder == "host":
        return "launcher/ includes nothing of host/; shared pieces go below both", False
    if src_folder == "host" and dst_folder == "launcher":
        if src in HOST_TO_LAUNCHER:
            return None
        return f"host/ reaches launcher/ only from {', '.join(sorted(HOST_TO_LAUNCHER))}", False
    if RANK[dst_folder] > RANK[src_folder]:
        return f"{src_folder}/ is below {dst_folder}/", True
    return None


def against_known(breaks, known, gone):
    """The faults of (key, line, listable) breaks that KNOWN does not list, and a line for each KNOWN
    entry that no break names any more (gone says where it was looked for)."""
    found, seen = [], set()
    for key, line, listable in breaks:
        if listable:
            seen.add(key)
            if key in known:
                continue
        found.append(line)
    for key in sorted(known - seen):
        found.append(f"{key}: {gone}; drop it from KNOWN")
    return found


def faults(root, known=frozenset(KNOWN)):
    breaks = []
    for rel, number, header in includes(root):
        broken = rule(rel, header)
        if broken:
            message, listable = broken
            breaks.append((f"{rel} -> {header}", f"{rel}:{number}: includes {header}: {message}", listable))
    return against_known(breaks, known, "no longer in the tree")


def readme_layers(text):
    """The layers of the README's Layout: each numbered item's folders, up to its first blank line."""
    section = text.split("\n## Layout\n", 1)[1].split("\n## ", 1)[0] if "\n## Layout\n" in text else ""
    items = re.split(r"^\d+\. ", section, flags=re.M)[1:]
    return [set(re.findall(r"`([a-z]+)/`", item.split("\n\n", 1)[0])) for item in items]


def layout_faults(root):
    try:
        with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
            listed = readme_layers(f.read())
    except OSError as e:
        return [f"README.md: {e.strerror}"]
    if listed != [set(folders) for folders in LAYERS]:
        shown = " < ".join("/".join(sorted(folders)) for folders in listed) or "no numbered layers"
        return [f"README.md: its Layout lists {shown}; LAYERS differ"]
    return []


# One include per case in an otherwise empty tree, with the header planted where it resolves (or
# where a fourth field says): the part of the fault text expected, or None.
SELF_TEST = [
    ("mods/a.cpp", '"host/b.h"', "mods/ includes neither"),
    ("mods/a.cpp", '"launcher/b.h"', "mods/ includes neither"),
    ("launcher/a.cpp", '"host/b.h"', "launcher/ includes nothing of host/"),
    ("launcher/a.cpp", '"../host/frame_loop.h"', "launcher/ includes nothing of host/"),
    ("launcher/binding/a.cpp", '"../../host/b.h"', "launcher/ includes nothing of host/"),
    ("persist/a.cpp", '"./../host/b.h"', "persist/ is below host/"),
    ("persist/a.cpp", "<host/b.h>", "persist/ is below host/"),
    ("host/a.cpp", '"launcher/b.h"', "host/ reaches launcher/ only"),
    ("settings/a.cpp", '"mods/b.h"', "settings/ is below mods/"),
    ("settings/a.cpp", '"persist/b.h"', "settings/ is below persist/"),
    ("theme/a.cpp", '"launcher/b.h"', "theme/ is below launcher/"),
    ("settings/game_identity.h", '"machine/b.h"', "is a leaf"),
    ("sound/a.cpp", '"persist/b.h"', "sound/ is below persist/"),
    ("workers/a.h", '"machine/b.h"', "workers/ is below machine/"),
    ("files/atomic_file.cpp", '"persist/b.h"', "is a leaf"),
    ("files/atomic_file.cpp", '"b.h"', "is a leaf"),
    ("host/rom_choice.cpp", '"launcher/launcher.h"', None),
    ("host/rom_choice.cpp", '"../launcher/launcher.h"', None),
    ("launcher/a.cpp", '"settings/b.h"', None),
    ("launcher/ui/a.cpp", '"host/b.h"', None, "launcher/ui/host/b.h"),
    ("launcher/a.cpp", '"../settings/b.h"', None),
    ("launcher/a.cpp", '"../../outside/host/b.h"', None),
    ("persist/a.cpp", "<sound/asound.h>", None),
    ("video/a.cpp", '"files/atomic_file.h"', None),
    ("settings/a.cpp", '"files/atomic_file.h"', None),
    ("settings/a.cpp", '"settings/game_identity.h"', None),
    ("video/a.cpp", '"settings/b.h"', None),
    ("machine/a.cpp", '"diagnostics/b.h"', None),
    ("host/a.cpp", '"cartridge/b.h"', None),
]


def plant(root, path, text=""):
    os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
    with open(os.path.join(root, path), "w") as f:
        f.write(text)


def self_test():
    failed = 0
    for src, spelled, expected, *planted in SELF_TEST:
        with tempfile.TemporaryDirectory() as root:
            header = spelled[1:-1]
            where = os.path.normpath(os.path.join(os.path.dirname(src), header)) if header.startswith(".") else header
            where = planted[0] if planted else where
            # The system header of the angle case is absent from the tree, as it is in the real one.
            if not where.startswith("..") and spelled != "<sound/asound.h>":
                plant(root, where)
            plant(root, src, f"#include <cstdio>\n#include {spelled}\n")
            found = faults(root, frozenset())
        ok = any(expected in line for line in found) if expected else not found
        if not ok:
            failed += 1
            print(f"self-test: {src} -> {spelled}: expected {expected or 'no fault'}, got {found}")
    # The README's Layout and LAYERS say the same thing.
    layout = "# G\n\n## Layout\n\nText.\n\n" + "".join(
        f"{n}. " + "; ".join(f"`{f}/` does" for f in folders) + "\n   more\n" for n, folders in enumerate(LAYERS, 1))
    for text, agrees in ((layout + "\nOutside: `tools/`\n\n## Next\n", True),
                         (layout.replace("`persist/`", "`mods/`", 1).replace("5. `mods/`", "5. `persist/`"), False),
                         (layout.replace("`theme/`", "`cartridge/`"), False), ("# G\n", False)):
        with tempfile.TemporaryDirectory() as root:
            plant(root, "README.md", text)
            if (not layout_faults(root)) != agrees:
                failed += 1
                print(f"self-test: a README Layout that {'agrees' if agrees else 'differs'} is judged wrongly")
    # A listed include that is gone is a fault of its own.
    with tempfile.TemporaryDirectory() as root:
        if not any("no longer in the tree" in line for line in faults(root, frozenset({"video/a.cpp -> host/b.h"}))):
            failed += 1
            print("self-test: a stale entry of KNOWN is not reported")
    return 1 if failed else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if sys.argv[1:] == ["--layers"]:
        print("\n".join(" ".join(folders) for folders in LAYERS))
        return 0
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    found = faults(os.path.abspath(root)) + layout_faults(os.path.abspath(root))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
