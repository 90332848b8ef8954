#!/usr/bin/env python3
"""Fails when a built library uses a symbol of a layer above it, or holds a weak symbol.

The include check sees what a file includes; this one sees what the compiler made of it. Every
undefined or weak reference of each subsystem library (libgridholt_<folder>.a) is looked up among
the definitions of the others, and the use is judged by the include check's layers and rules, so a
call or an `extern` declaration that no header shows is caught as well. Inline functions, inline
variables and templates are defined in every library that emits them: a use is upward only when no
library at or below the user defines the symbol.

Beside each library, libgridholt_<folder>_headers.a holds every header of the folder compiled on
its own with its inline functions kept (cmake/subsystem.cmake): what an inline function calls and
what an inline variable is count for the header, used or not, and a source's use of a symbol that a
header it includes already answers for is left to that header.

The project has no weak symbols: a weak definition outside the inline and template groups, or a weak
reference to a symbol a library defines, fails wherever it stands.

Upward uses the tree still holds are listed in KNOWN as "user source -> symbol"; one that is gone
must leave the list too.
Usage: check_layer_symbols.py --nm NM --objdump OBJDUMP SOURCE_ROOT LIBRARY...
       check_layer_symbols.py --self-test --nm NM --objdump OBJDUMP --cxx CXX --ar AR
"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402  (the layers and their rules live there)

KNOWN = set()  # upward uses that remain, as "file -> symbol"; none do

LIBRARY = re.compile(r"libgridholt_([a-z0-9]+)(_headers)?\.a$")
# nm -P: "archive[member]: name type [value size]".
LINE = re.compile(r"^.*\[([^\]]+)\]: (\S+) (\S)")
STRONG = set("TDBRGSCi")
VAGUE = set("WVu")   # inline functions, templates, inline variables: one copy per library that emits them
USES = set("Uwv")
# objdump -t: "value flags section size name"; flags are seven columns, the second "w" for weak.
OBJDUMP_LINE = re.compile(r"^[0-9a-f]+ (.{7}) (\S+)\s+[0-9a-f]+\s+(?:\.hidden )?(\S+)$")
OBJDUMP_MEMBER = re.compile(r"^(\S+):\s+file format ")
# Sections a weak definition lands in when it is declared weak rather than emitted inline: an inline
# function's or variable's own section carries the symbol's name after these.
PLAIN_SECTIONS = {".text", ".data", ".bss", ".rodata", ".tdata", ".tbss", ".data.rel", ".data.rel.ro",
                  ".data.rel.local", ".data.rel.ro.local"}


def symbols(nm, library):
    """(member, name, type letter) for every global symbol of the archive."""
    out = subprocess.run([nm, "-A", "-P", "-g", library], check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        m = LINE.match(line)
        if m and (m.group(3) in USES or m.group(3) in STRONG or m.group(3) in VAGUE):
            yield m.group(1), m.group(2), m.group(3)


def weak_symbols(objdump, library):
    """(member, name, defined) for every symbol of the archive declared weak."""
    out = subprocess.run([objdump, "-t", library], check=True, capture_output=True, text=True).stdout
    member = "?"
    for line in out.splitlines():
        m = OBJDUMP_MEMBER.match(line)
        if m:
            member = m.group(1)
            continue
        m = OBJDUMP_LINE.match(line)
        if not m or m.group(1)[1] != "w":
            continue
        section, name = m.group(2), m.group(3)
        if section == "*UND*":
            yield member, name, False
        elif section in PLAIN_SECTIONS:
            yield member, name, True


def source_of(root, folder, member, headers):
    """The source an archive member was built from (members keep only the file's name); a member of
    a headers library is the header itself."""
    name = member[:-2] if member.endswith(".o") else member
    if headers and name.endswith(".cpp"):
        name = name[:-4]
    hits = []
    for dirpath, _, names in os.walk(os.path.join(root, folder)):
        if name in names:
            hits.append(os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/"))
    return hits[0] if len(hits) == 1 else f"{folder}/{name}"


def readable(names):
    """Demangled names without their parameter lists, so a key names the function or global."""
    try:
        out = subprocess.run(["c++filt", "-p"], input="\n".join(names), check=True, capture_output=True,
                             text=True).stdout.splitlines()
    except (OSError, subprocess.CalledProcessError):
        return dict(zip(names, names))
    return dict(zip(names, out)) if len(out) == len(names) else dict(zip(names, names))


def included_headers(root):
    """file -> every header it includes, directly or through others."""
    direct = {}
    for rel, _, header, _ in check_layers.includes(root):
        if header:
            direct.setdefault(rel, set()).add(header)
    closed = {}

    def close(rel, seen):
        if rel in closed:
            return closed[rel]
        found = set()
        for header in direct.get(rel, ()):
            if header not in seen:
                found |= {header} | close(header, seen | {header})
        closed[rel] = found
        return found
    return {rel: close(rel, {rel}) for rel in direct}


def faults(nm, objdump, root, libraries, known=frozenset(KNOWN)):
    strong, vague, used, sources, weak = {}, {}, [], {}, []
    for library in libraries:
        m = LIBRARY.search(os.path.basename(library))
        if not m or m.group(1) not in check_layers.RANK:
            return [f"{library}: not a subsystem library (libgridholt_<folder>[_headers].a)"]
        folder, headers = m.group(1), bool(m.group(2))

        def src_of(member):
            if (library, member) not in sources:
                sources[library, member] = source_of(root, folder, member, headers)
            return sources[library, member]
        for member, name, kind in symbols(nm, library):
            src = src_of(member)
            if kind in STRONG:
                strong.setdefault(name, []).append(src)
            elif kind in VAGUE:
                vague.setdefault(name, []).append(src)
            else:
                used.append((src, name))
        for member, name, defined in weak_symbols(objdump, library):
            weak.append((src_of(member), name, defined))
    upward = {}
    for src, name in used:
        homes = strong.get(name) or vague.get(name) or ()
        judged = [(dst, check_layers.rule(src, dst)) for dst in homes]
        if judged and all(broken for _, broken in judged):
            upward.setdefault((src, name), judged)
    # A source's use that a header it includes already answers for is the header's.
    if upward:
        closure = included_headers(root)
        answered = {(src, name) for src, name in upward}
        upward = {(src, name): judged for (src, name), judged in upward.items()
                  if not any((header, name) in answered for header in closure.get(src, ()))}
    names = readable(sorted({name for _, name in upward} | {name for _, name, _ in weak}))
    breaks = []
    for (src, name), judged in sorted(upward.items()):
        for dst, (message, listable) in sorted(judged):
            breaks.append((f"{src} -> {names[name]}", f"{src}: uses {names[name]} of {dst}: {message}", listable))
    for src, name, defined in sorted(set(weak)):
        if defined:
            breaks.append((src, f"{src}: defines {names[name]} weak: the project has no weak symbols", False))
        elif name in strong or name in vague:
            breaks.append((src, f"{src}: refers to {names[name]} weakly: the project has no weak symbols", False))
    return sorted(set(check_layers.against_known(breaks, known, "no longer in the libraries")))


# Fixture sources compiled into one library per folder, headers on their own into its headers library
# as the build does: planted upward calls, globals and inline uses, weak symbols, and uses the rules
# allow.
FIXTURE = {
    "host/pads.cpp": "int g_host_pads = 1;\nint host_step() { return 2; }\n",
    "host/rom_choice.cpp": "int launcher_run();\nint host_choose() { return launcher_run(); }\n",
    "host/other.cpp": "int launcher_run();\nint host_other() { return launcher_run(); }\n",
    "host/level.h": "inline int g_host_level = 7;\n",
    "host/level.cpp": '#include "host/level.h"\nint host_level() { return g_host_level; }\n',
    "host/default.cpp": "__attribute__((weak)) int host_default() { return 8; }\n",
    "host/present.cpp": '#include "video/scale.h"\nint host_present() { return video_scale(); }\n',
    "launcher/run.cpp": "int launcher_run() { return 3; }\n",
    "launcher/reach.cpp": "int host_step();\nint launcher_reach() { return host_step(); }\n",
    "persist/calls.cpp": "int host_step();\nint persist_calls() { return host_step(); }\n",
    "persist/reads.cpp": "extern int g_host_pads;\nint persist_reads() { return g_host_pads; }\n",
    "persist/level.cpp": "extern int g_host_level;\nint persist_level() { return g_host_level; }\n",
    "persist/fallback.cpp": "int host_default();\nint persist_fallback() { return host_default(); }\n",
    "persist/maybe.cpp": "__attribute__((weak)) int host_step();\n"
                         "int persist_maybe() { return host_step ? host_step() : 0; }\n",
    "files/atomic_file.cpp": "int atomic_store() { return 4; }\n",
    "persist/down.cpp": "int machine_tick();\nint persist_down() { return machine_tick(); }\n",
    "machine/tick.cpp": "int machine_tick() { return 5; }\n",
    "machine/up.cpp": "int persist_calls();\nint machine_up() { return persist_calls(); }\n",
    "video/scale.h": "int launcher_run();\ninline int video_scale() { return launcher_run() + 1; }\n",
    "video/unused.h": "int mods_count();\ninline int video_unused() { return mods_count(); }\n",
    "mods/count.cpp": "int mods_count() { return 9; }\n",
    "settings/store.cpp": "int atomic_store();\nint settings_store() { return atomic_store(); }\n",
    "settings/inline.h": "inline int shared_inline() { return 6; }\n",
    "settings/inline.cpp": '#include "settings/inline.h"\nint settings_inline() { return shared_inline(); }\n',
    "mods/inline.cpp": '#include "settings/inline.h"\nint mods_inline() { return shared_inline(); }\n',
}
EXPECTED = {
    "launcher/reach.cpp: uses host_step of host/pads.cpp: launcher/ includes nothing of host/; shared pieces go below both",
    "host/other.cpp: uses launcher_run of launcher/run.cpp: host/ reaches launcher/ only from host/rom_choice.cpp",
    "persist/calls.cpp: uses host_step of host/pads.cpp: persist/ is below host/",
    "persist/reads.cpp: uses g_host_pads of host/pads.cpp: persist/ is below host/",
    "persist/level.cpp: uses g_host_level of host/level.cpp: persist/ is below host/",
    "persist/fallback.cpp: uses host_default of host/default.cpp: persist/ is below host/",
    "persist/maybe.cpp: uses host_step of host/pads.cpp: persist/ is below host/",
    "machine/up.cpp: uses persist_calls of persist/calls.cpp: machine/ is below persist/",
    "video/scale.h: uses launcher_run of launcher/run.cpp: video/ is below launcher/",
    "video/unused.h: uses mods_count of mods/count.cpp: video/ is below mods/",
    "host/default.cpp: defines host_default weak: the project has no weak symbols",
    "persist/maybe.cpp: refers to host_step weakly: the project has no weak symbols",
}


def build_fixture(root, cxx, ar, fixture):
    """Compiles fixture into libgridholt_<folder>.a and libgridholt_<folder>_headers.a under root."""
    objects = {}
    for path, text in fixture.items():
        check_layers.plant(root, path, text)
    for path in fixture:
        folder = check_layers.folder_of(path)
        if path.endswith(".h"):
            stub = os.path.join(root, "objects", path + ".cpp")
            check_layers.plant(root, os.path.relpath(stub, root), f'#include "{path}"\n')
            source, key, extra = stub, folder + "_headers", ["-fkeep-inline-functions"]
        else:
            source, key, extra = os.path.join(root, path), folder, []
        obj = os.path.join(root, "objects", os.path.relpath(source, root) + ".o")
        os.makedirs(os.path.dirname(obj), exist_ok=True)
        subprocess.run([cxx, "-std=c++20", "-c", "-O0", *extra, "-I", root, "-o", obj, source], check=True)
        objects.setdefault(key, []).append(obj)
    libraries = []
    for key, objs in sorted(objects.items()):
        library = os.path.join(root, f"libgridholt_{key}.a")
        subprocess.run([ar, "qc", library] + objs, check=True)
        libraries.append(library)
    return libraries


def self_test(nm, objdump, cxx, ar):
    with tempfile.TemporaryDirectory() as root:
        libraries = build_fixture(root, cxx, ar, FIXTURE)
        failed = 0
        found = set(faults(nm, objdump, root, libraries, frozenset()))
        if found != EXPECTED:
            failed += 1
            print("self-test: faults of the fixture libraries differ")
            for line in sorted(found - EXPECTED):
                print(f"  unexpected: {line}")
            for line in sorted(EXPECTED - found):
                print(f"  missing: {line}")
        listed = frozenset({"persist/calls.cpp -> host_step", "persist/reads.cpp -> g_host_pads",
                            "machine/up.cpp -> persist_calls"})
        left = set(faults(nm, objdump, root, libraries, listed))
        kept = {line for line in EXPECTED if not any(line.startswith(key.replace(" -> ", ": uses ") + " of ")
                                                    for key in listed)}
        if left != kept:
            failed += 1
            print(f"self-test: listed upward uses are still reported, or the rules' faults went: {sorted(left)}")
        stale = faults(nm, objdump, root, libraries, listed | {"persist/gone.cpp -> host_step"})
        if not any(line.startswith("persist/gone.cpp -> host_step: no longer") for line in stale):
            failed += 1
            print("self-test: a stale entry of KNOWN is not reported")
    return 1 if failed else 0


def main():
    args = sys.argv[1:]
    tools = {}
    while len(args) >= 2 and args[0] in ("--nm", "--objdump", "--cxx", "--ar"):
        tools[args[0][2:]] = args[1]
        args = args[2:]
    nm, objdump = tools.get("nm", "nm"), tools.get("objdump", "objdump")
    if args == ["--self-test"]:
        return self_test(nm, objdump, tools.get("cxx", "c++"), tools.get("ar", "ar"))
    if len(args) < 2:
        print(__doc__.strip().splitlines()[-2])
        return 2
    found = faults(nm, objdump, os.path.abspath(args[0]), args[1:])
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
