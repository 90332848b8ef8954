#!/usr/bin/env python3
"""Fails when an #include runs up the layers.

Layers, low to high, as the README's Layout lists them; a file may include its own layer and those
below:
  files        the atomic store and the checked opener every file is written and read through
  workers      engine workers (a thread with one job slot) and the capture streams they write
  settings     the settings file's records, its load and save, the data folder's paths, the ROM
               limits and the image identity; theme/ beside it (colours and metrics)
  console      guest/, diagnostics/, vdp/, ym2612/, sound/, z80/, machine/ (the 68000 side), video/,
               generated/: the guest state, the reports, the chips, the machine that drives them and
               the translated routines, which call one another inside a frame and link as one group
  persist      battery RAM, snapshot blobs, replay writer, feedback replays
  mods         the preloaded mod catalog, the built-in feature catalog and the mod package library
  host         program start-up, frame loop, pacing, input, overlay menu; launcher/ beside it

Inside the console its folders include one another only down CONSOLE_ORDER (folders of one rank
nothing of each other), so its include graph has no cycle. The calls inside a frame still run both
ways through the link group: a chip reaches the machine only through what it is handed (the guest
state, a hook), and the symbol check does not judge the console's folders against one another.

Beside the order: mods/ includes neither host/ nor launcher/, launcher/ includes nothing of host/,
and host/ reaches launcher/ only from the entry that starts it. No file is excused by its name.

Includes are found as the compiler finds them: comments and line splices removed, a quoted one
beside the including file first, then from the project root, every path through its symlinks to
the file it names (so "../../<root's name>/host/x.h" and a folder linked into another count). An
include through a macro is followed to the header the macro names; one the check cannot follow is
a fault. Every file of a layer folder is read, whatever its suffix; a folder holding sources that
is in no layer and not outside them (OUTSIDE) is a fault, and so is an include of one.
check_layer_symbols.py holds the built libraries to the same rules, cmake/layers.cmake the link.
Upward includes the tree still holds are listed in KNOWN; one that is gone must leave the list too.
Usage: check_layers.py [source root] | --self-test | --layers
"""
import os
import re
import sys
import tempfile

LAYERS = [
    ("files",),
    ("workers",),
    ("settings", "theme"),
    ("guest", "generated", "machine", "vdp", "ym2612", "z80", "video", "sound", "diagnostics"),
    ("persist",),
    ("mods",),
    ("host", "launcher"),
]
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}

# The console's folders from the bottom up (README: the console's list, in this order): the guest
# state every part reads and writes; the reports everything reports into; the VDP and the YM2612;
# the sound mixing over the FM chip; the Z80, which writes the sound chips; the 68000 side, whose
# bus, scheduler, reset and rollback drive them all; presentation and the translated routines.
CONSOLE_ORDER = [
    ("guest",),
    ("diagnostics",),
    ("vdp", "ym2612"),
    ("sound",),
    ("z80",),
    ("machine",),
    ("video", "generated"),
]
CONSOLE_RANK = {folder: rank for rank, folders in enumerate(CONSOLE_ORDER) for folder in folders}
assert set(CONSOLE_RANK) == set(next(folders for folders in LAYERS if "machine" in folders))

# Folders outside the layers (README: "Outside the layers"); none of them is linked into the program.
OUTSIDE = ("assets", "cartridge", "cmake", "scripts", "tests", "tools")

# The one file of host/ that starts the launcher.
HOST_TO_LAUNCHER = {"host/rom_choice.cpp"}

# Upward includes that remain, as "file -> header"; none do.
KNOWN = set()

DIRECTIVE = re.compile(r"^[ \t]*#[ \t]*include(?:_next)?\b[ \t]*(.*)$", re.M)
DEFINE = re.compile(r"^[ \t]*#[ \t]*define[ \t]+([A-Za-z_]\w*)(?![\w(])[ \t]*(.*)$", re.M)
SPELLED = re.compile(r'^(["<])([^">]+)[">]\s*$')
SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".cxx", ".c++", ".h", ".hh", ".hpp", ".hxx", ".h++", ".inc", ".inl",
                   ".ipp", ".tcc")
NOT_READ = ("CMakeLists.txt",)


def folder_of(path):
    return path.split("/", 1)[0]


def strip_comments(text):
    """The text as the preprocessor sees its directives: line splices joined, comments replaced by a
    space (a block comment keeps its line breaks), string and character literals kept, raw string
    literals emptied (their lines kept)."""
    text = text.replace("\\\r\n", "").replace("\\\n", "")
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c == "/" and text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
            out.append(" ")
        elif c == "/" and text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(" " + "\n" * text.count("\n", i, j))
            i = j
        elif c == "R" and text.startswith('R"', i) and re.search(r"(?:^|[^\w])(?:u8|u|U|L)?$", text[max(0, i - 3):i]):
            m = re.match(r'R"([^()\\ ]{0,16})\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i + m.end())
            end = n if end < 0 else end + len(m.group(1)) + 2
            out.append('R""' + "\n" * text.count("\n", i, end))  # no directive inside
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_text(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return strip_comments(f.read())


def is_build_folder(path):
    return os.path.basename(path).startswith("build") or os.path.exists(os.path.join(path, "CMakeCache.txt"))


def layer_files(root):
    """Every file of the layer folders, relative to root (symlinked folders are not walked)."""
    for folder in RANK:
        for dirpath, dirs, names in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for name in sorted(names):
                path = os.path.join(dirpath, name)
                if name in NOT_READ or name.endswith(".md") or not os.path.isfile(path):
                    continue
                yield os.path.relpath(path, root).replace(os.sep, "/")


def macros(root, files):
    """NAME -> the header spellings a project #define gives it ("x.h" or <x.h>); a name defined in the
    project as anything else maps to None."""
    found = {}
    for rel in files:
        for name, value in DEFINE.findall(read_text(os.path.join(root, rel))):
            m = SPELLED.match(value.strip())
            spelled = (m.group(1), m.group(2)) if m else None
            if name in found and found[name] != spelled:
                found[name] = None
            else:
                found.setdefault(name, spelled)
    return found


def inside(root, path):
    """path through its symlinks, relative to root, or None when it lies outside the tree."""
    real_root, real = os.path.realpath(root), os.path.realpath(path)
    if real != real_root and not real.startswith(real_root + os.sep):
        return None
    return os.path.relpath(real, real_root).replace(os.sep, "/")


def resolve(root, rel, header, quoted):
    """The header as the compiler finds it, relative to root; None outside the tree.

    A quoted include is looked up beside the including file first, then in the include roots (the
    project root and the build folder, which holds the same paths); an angle include only in the
    roots. A header the tree does not hold counts only under a layer folder's name (the build
    folder's generated headers); anything else is a system header."""
    if quoted:
        beside = os.path.join(root, os.path.dirname(rel), header)
        if os.path.isfile(beside):
            return inside(root, beside)
        if header.startswith(("./", "../")):
            found = inside(root, beside)
            return found if found and folder_of(found) in RANK else None
    if os.path.isabs(header):
        return inside(root, header) if os.path.isfile(header) else None
    rooted = os.path.join(root, header)
    if os.path.isfile(rooted):
        return inside(root, rooted)
    normal = os.path.normpath(header).replace(os.sep, "/")
    return normal if quoted and folder_of(normal) in RANK and not normal.startswith("../") else None


def includes(root, files=None):
    """(file, line, header or None, fault or None) for every include of the layer folders."""
    files = list(layer_files(root)) if files is None else files
    defined = macros(root, files)
    for rel in files:
        text = read_text(os.path.join(root, rel))
        for m in DIRECTIVE.finditer(text):
            number = text.count("\n", 0, m.start()) + 1
            argument = m.group(1).strip()
            spelled = SPELLED.match(argument)
            if spelled:
                forms = [(spelled.group(1), spelled.group(2))]
            else:
                name = re.match(r"[A-Za-z_]\w*", argument)
                if not name or name.group(0) not in defined:
                    # A macro of a system header (FT_FREETYPE_H) names a system header.
                    if name and not argument[name.end():].strip():
                        continue
                    yield rel, number, None, f"includes {argument}, which the check cannot follow"
                    continue
                if defined[name.group(0)] is None:
                    yield rel, number, None, f"includes {argument}, a macro the check cannot follow"
                    continue
                forms = [defined[name.group(0)]]
            for quote, header in forms:
                found = resolve(root, rel, header, quote == '"')
                if found:
                    yield rel, number, found, None


def rule(src, dst):
    """What a use of dst (a header, or the source that defines a symbol) by the file src breaks:
    (message, may be listed in KNOWN), or None when the use is allowed."""
    src_folder, dst_folder = folder_of(src), folder_of(dst)
    if src_folder not in RANK or src_folder == dst_folder:
        return None
    if dst_folder not in RANK:
        if dst_folder in OUTSIDE or "/" not in dst:
            return None
        return f"{dst_folder}/ is in no layer of the Layout", False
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


def console_rule(src, dst):
    """What an include of dst by src breaks inside the console: (message, may be listed in KNOWN), or
    None when the two are not both console folders or dst stands lower."""
    src_folder, dst_folder = folder_of(src), folder_of(dst)
    if src_folder == dst_folder or src_folder not in CONSOLE_RANK or dst_folder not in CONSOLE_RANK:
        return None
    if CONSOLE_RANK[dst_folder] > CONSOLE_RANK[src_folder]:
        return f"{src_folder}/ is below {dst_folder}/ in the console", True
    if CONSOLE_RANK[dst_folder] == CONSOLE_RANK[src_folder]:
        return f"{src_folder}/ and {dst_folder}/ stand side by side in the console", True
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


def stray_folders(root):
    """Folders of the tree that hold sources but are in no layer and not outside them."""
    found = []
    for name in sorted(os.listdir(root)):
        path = os.path.join(root, name)
        if name.startswith(".") or name in RANK or name in OUTSIDE or not os.path.isdir(path) \
                or is_build_folder(path):
            continue
        for _, _, names in os.walk(path):
            if any(n.endswith(SOURCE_SUFFIXES) for n in names):
                found.append(f"{name}/: holds sources but is in no layer of the Layout and not outside them")
                break
    return found


def faults(root, known=frozenset(KNOWN)):
    breaks = []
    for rel, number, header, fault in includes(root):
        if fault:
            breaks.append((f"{rel}:{number}", f"{rel}:{number}: {fault}", False))
            continue
        broken = rule(rel, header) or console_rule(rel, header)
        if broken:
            message, listable = broken
            breaks.append((f"{rel} -> {header}", f"{rel}:{number}: includes {header}: {message}", listable))
    return against_known(breaks, known, "no longer in the tree") + stray_folders(root)


def readme_layers(text):
    """The layers of the README's Layout (each numbered item's folders, up to its first blank line)
    and the folders of its "Outside the layers" paragraph."""
    section = text.split("\n## Layout\n", 1)[1].split("\n## ", 1)[0] if "\n## Layout\n" in text else ""
    items = re.split(r"^\d+\. ", section, flags=re.M)[1:]
    layers = [set(re.findall(r"`([a-z0-9]+)/`", item.split("\n\n", 1)[0])) for item in items]
    outside = section.split("\nOutside the layers:", 1)[1].split("\n\n", 1)[0] if "\nOutside the layers:" in section else ""
    return layers, set(re.findall(r"`([a-z0-9]+)/`", outside))


def readme_console(text):
    """The console's folders as the README's Layout lists them: one set per line of its item's list."""
    section = text.split("\n## Layout\n", 1)[1].split("\n## ", 1)[0] if "\n## Layout\n" in text else ""
    for item in re.split(r"^\d+\. ", section, flags=re.M)[1:]:
        item = item.split("\n\n", 1)[0]
        if "`machine/`" in item:
            return [set(re.findall(r"`([a-z0-9]+)/`", line)) for line in re.split(r"^   - ", item, flags=re.M)[1:]]
    return []


def layout_faults(root):
    try:
        with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
            text = f.read()
    except OSError as e:
        return [f"README.md: {e.strerror}"]
    listed, outside = readme_layers(text)
    console = readme_console(text)
    found = []
    if console != [set(folders) for folders in CONSOLE_ORDER]:
        shown = " < ".join("/".join(sorted(folders)) for folders in console) or "no list"
        found.append(f"README.md: its console's folders read {shown}; CONSOLE_ORDER differs")
    if listed != [set(folders) for folders in LAYERS]:
        shown = " < ".join("/".join(sorted(folders)) for folders in listed) or "no numbered layers"
        found.append(f"README.md: its Layout lists {shown}; LAYERS differ")
    if outside != set(OUTSIDE):
        found.append(f"README.md: outside the layers it lists {', '.join(sorted(outside)) or 'nothing'}; OUTSIDE differs")
    return found


# Planted trees, one fault (or one allowed use) each: (files, the part of the fault text expected or
# None). A file's text is what it holds; ("link", target) makes it a symlink. The tree's root is a
# folder named gridholt.
def one_include(src, spelled, planted=None):
    """A tree of one include: the including file and the header where the include finds it."""
    header = spelled[1:-1]
    where = planted or (os.path.normpath(os.path.join(os.path.dirname(src), header)) if header.startswith(".")
                        else header)
    tree = {src: f"#include <cstdio>\n#include {spelled}\n"}
    if not where.startswith(".."):
        tree[where] = ""
    return tree


SELF_TEST = [
    (one_include("mods/a.cpp", '"host/b.h"'), "mods/ includes neither"),
    (one_include("mods/a.cpp", '"launcher/b.h"'), "mods/ includes neither"),
    (one_include("launcher/a.cpp", '"host/b.h"'), "launcher/ includes nothing of host/"),
    (one_include("launcher/a.cpp", '"../host/frame_loop.h"'), "launcher/ includes nothing of host/"),
    (one_include("launcher/binding/a.cpp", '"../../host/b.h"'), "launcher/ includes nothing of host/"),
    (one_include("persist/a.cpp", '"./../host/b.h"'), "persist/ is below host/"),
    (one_include("persist/a.cpp", "<host/b.h>"), "persist/ is below host/"),
    (one_include("host/a.cpp", '"launcher/b.h"'), "host/ reaches launcher/ only"),
    (one_include("settings/a.cpp", '"mods/b.h"'), "settings/ is below mods/"),
    (one_include("settings/a.cpp", '"persist/b.h"'), "settings/ is below persist/"),
    (one_include("theme/a.cpp", '"launcher/b.h"'), "theme/ is below launcher/"),
    (one_include("settings/game_identity.h", '"machine/b.h"'), "settings/ is below machine/"),
    (one_include("sound/a.cpp", '"persist/b.h"'), "sound/ is below persist/"),
    (one_include("workers/a.h", '"machine/b.h"'), "workers/ is below machine/"),
    (one_include("files/atomic_file.cpp", '"settings/b.h"'), "files/ is below settings/"),
    (one_include("files/outside_file.h", '"workers/b.h"'), "files/ is below workers/"),
    (one_include("vdp/a.cpp", '"persist/b.h"'), "vdp/ is below persist/"),
    (one_include("z80/a.cpp", '"mods/b.h"'), "z80/ is below mods/"),
    # Up the console's own order, and across one of its lines.
    (one_include("vdp/a.cpp", '"machine/gbus.h"'), "vdp/ is below machine/ in the console"),
    (one_include("vdp/vdp_render.h", '"../machine/b.h"'), "vdp/ is below machine/ in the console"),
    (one_include("z80/a.cpp", '"machine/scheduler.h"'), "z80/ is below machine/ in the console"),
    (one_include("ym2612/a.cpp", '"sound/fm_shadow.h"'), "ym2612/ is below sound/ in the console"),
    (one_include("diagnostics/a.cpp", '"z80/z80.h"'), "diagnostics/ is below z80/ in the console"),
    (one_include("guest/a.h", '"diagnostics/b.h"'), "guest/ is below diagnostics/ in the console"),
    (one_include("machine/a.cpp", '"generated/b.h"'), "machine/ is below generated/ in the console"),
    (one_include("vdp/a.cpp", '"ym2612/b.h"'), "vdp/ and ym2612/ stand side by side"),
    (one_include("generated/a.cpp", '"video/b.h"'), "generated/ and video/ stand side by side"),
    ({"sound/a.cpp": '#include /* c */ "z80/b.h"\n', "z80/b.h": ""}, "sound/ is below z80/ in the console"),
    # Forms the compiler accepts.
    ({"persist/a.cpp": '#include /* c */ "host/b.h"\n', "host/b.h": ""}, "persist/ is below host/"),
    ({"persist/a.cpp": '#include \\\n "host/b.h"\n', "host/b.h": ""}, "persist/ is below host/"),
    ({"persist/a.cpp": '# /* a */ include "host/b.h" // b\n', "host/b.h": ""}, "persist/ is below host/"),
    (one_include("persist/a.cpp", '"../../gridholt/host/b.h"', "host/b.h"), "persist/ is below host/"),
    ({"persist/a.cpp": '#include "persist/up/b.h"\n', "persist/up": ("link", "../host"), "host/b.h": ""},
     "persist/ is below host/"),
    ({"persist/a.cpp": '#include "persist/b.h"\n', "persist/b.h": ("link", "../host/b.h"), "host/b.h": ""},
     "persist/ is below host/"),
    ({"persist/a.hh": '#include "host/b.h"\n', "host/b.h": ""}, "persist/ is below host/"),
    ({"persist/a.cpp": '#include "persist/a.hh"\n', "persist/a.hh": '#include "host/b.hh"\n', "host/b.hh": ""},
     "persist/ is below host/"),
    ({"persist/a.cpp": '#define H "host/b.h"\n#include H\n', "host/b.h": ""}, "persist/ is below host/"),
    ({"persist/a.cpp": '#include "persist/names.h"\n#include HOST_B\n',
      "persist/names.h": "#define HOST_B <host/b.h>\n", "host/b.h": ""}, "persist/ is below host/"),
    ({"persist/a.cpp": '#define P(x) #x\n#define H P(host/b.h)\n#include H\n', "host/b.h": ""},
     "a macro the check cannot follow"),
    ({"persist/a.cpp": '#include P(host/b.h)\n', "host/b.h": ""}, "which the check cannot follow"),
    (one_include("persist/a.cpp", '"extra/b.h"'), "extra/ is in no layer"),
    ({"extra/b.cpp": "int extra_b() { return 1; }\n"}, "extra/: holds sources"),
    # Uses the rules allow.
    (one_include("host/rom_choice.cpp", '"launcher/launcher.h"'), None),
    (one_include("host/rom_choice.cpp", '"../launcher/launcher.h"'), None),
    (one_include("launcher/a.cpp", '"settings/b.h"'), None),
    (one_include("launcher/ui/a.cpp", '"host/b.h"', "launcher/ui/host/b.h"), None),
    (one_include("launcher/a.cpp", '"../settings/b.h"'), None),
    (one_include("launcher/a.cpp", '"../../outside/host/b.h"'), None),
    ({"persist/a.cpp": "#include <sound/asound.h>\n"}, None),
    ({"launcher/a.cpp": "#include <ft2build.h>\n#include FT_FREETYPE_H\n"}, None),
    ({"persist/a.cpp": '// #include "host/b.h"\n/* #include "host/b.h" */\n', "host/b.h": ""}, None),
    ({"video/a.h": 'const char* k = R"(\n#include "host/b.h"\n)";\n', "host/b.h": ""}, None),
    (one_include("video/a.cpp", '"files/atomic_file.h"'), None),
    (one_include("settings/a.cpp", '"files/outside_file.h"'), None),
    (one_include("settings/a.cpp", '"settings/game_identity.h"'), None),
    (one_include("video/a.cpp", '"settings/b.h"'), None),
    (one_include("machine/a.cpp", '"diagnostics/b.h"'), None),
    (one_include("machine/a.cpp", '"vdp/b.h"'), None),
    (one_include("machine/a.cpp", '"z80/z80.h"'), None),
    (one_include("z80/a.cpp", '"sound/audio_events.h"'), None),
    (one_include("sound/a.cpp", '"ym2612/ym2612.h"'), None),
    (one_include("vdp/a.cpp", '"guest/guest_state.h"'), None),
    (one_include("generated/a.cpp", '"machine/b.h"'), None),
    (one_include("video/a.cpp", '"vdp/b.h"'), None),
    (one_include("host/a.cpp", '"cartridge/b.h"'), None),
    (one_include("sound/a.cpp", '"diagnostics/build_revision.h"', "build/diagnostics/build_revision.h"), None),
    ({"build-x/CMakeCache.txt": "", "build-x/a.cpp": ""}, None),
]


def plant(root, path, text=""):
    os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
    if isinstance(text, tuple):
        os.symlink(text[1], os.path.join(root, path))
        return
    with open(os.path.join(root, path), "w") as f:
        f.write(text)


def plant_tree(root, tree):
    for path, text in sorted(tree.items(), key=lambda item: isinstance(item[1], tuple)):
        plant(root, path, text)


def self_test():
    failed = 0
    for tree, expected in SELF_TEST:
        with tempfile.TemporaryDirectory() as scratch:
            root = os.path.join(scratch, "gridholt")
            os.mkdir(root)
            plant_tree(root, tree)
            found = faults(root, frozenset())
        ok = any(expected in line for line in found) if expected else not found
        if not ok:
            failed += 1
            print(f"self-test: {sorted(tree)}: expected {expected or 'no fault'}, got {found}")
    # The README's Layout and LAYERS say the same thing, and so do its outside folders and OUTSIDE.
    console = "".join("   - " + "; ".join(f"`{f}/` does" for f in folders) + "\n     more\n" for folders in CONSOLE_ORDER)
    layout = "# G\n\n## Layout\n\nText.\n\n" + "".join(
        f"{n}. " + ("The console\n" + console if "machine" in folders else
                    "; ".join(f"`{f}/` does" for f in folders) + "\n   more\n") for n, folders in enumerate(LAYERS, 1))
    outside = "\nOutside the layers: " + ", ".join(f"`{f}/` x" for f in OUTSIDE) + ".\n"
    for text, agrees in ((layout + outside + "\n## Next\n", True),
                         (layout.replace("`persist/`", "`mods/`", 1).replace("6. `mods/`", "6. `persist/`") + outside, False),
                         (layout.replace("`theme/`", "`cartridge/`") + outside, False),
                         (layout.replace("`z80/`", "`sound/`", 1).replace("- `sound/`", "- `z80/`", 1) + outside, False),
                         (layout.replace("`ym2612/` does", "more").replace("- `sound/`", "- `ym2612/` does; `sound/`")
                          + outside, False),
                         (layout + outside.replace("`tools/`", "`extra/`"), False),
                         (layout, False), ("# G\n", False)):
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
