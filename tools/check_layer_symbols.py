#!/usr/bin/env python3
"""Fails when a built library uses a symbol of a layer above it.

The include check sees what a file includes; this one sees what the linker joins. Every undefined
symbol of each subsystem library (libgridholt_<folder>.a) is looked up among the strong definitions
(functions, globals) of the others, and the use is judged by the include check's layers and rules,
so a call or an `extern` declaration that no header shows is caught as well. Weak and unique
definitions (inline functions, templates) live in every library that uses them and count for none.

Upward uses the tree still holds are listed in KNOWN as "user source -> symbol"; one that is gone
must leave the list too.
Usage: check_layer_symbols.py --nm NM SOURCE_ROOT LIBRARY... | --self-test --nm NM --cxx CXX --ar AR
"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402  (the layers and their rules live there)

KNOWN = set()  # upward uses that remain, as "file -> symbol"; none do

LIBRARY = re.compile(r"libgridholt_([a-z]+)\.a$")
# nm -P: "archive[member]: name type [value size]".
LINE = re.compile(r"^.*\[([^\]]+)\]: (\S+) (\S)")
STRONG = set("TDBRGSCi")


def symbols(nm, library):
    """(member, name, defined) for every global symbol of the archive."""
    out = subprocess.run([nm, "-A", "-P", "-g", library], check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        m = LINE.match(line)
        if m and (m.group(3) == "U" or m.group(3) in STRONG):
            yield m.group(1), m.group(2), m.group(3) != "U"


def source_of(root, folder, member):
    """The source an archive member was built from (members keep only the file's name)."""
    name = member[:-2] if member.endswith(".o") else member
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


def faults(nm, root, libraries, known=frozenset(KNOWN)):
    defined, used, sources = {}, [], {}
    for library in libraries:
        m = LIBRARY.search(os.path.basename(library))
        if not m or m.group(1) not in check_layers.RANK:
            return [f"{library}: not a subsystem library (libgridholt_<folder>.a)"]
        folder = m.group(1)
        for member, name, is_definition in symbols(nm, library):
            if (folder, member) not in sources:
                sources[folder, member] = source_of(root, folder, member)
            src = sources[folder, member]
            if is_definition:
                defined.setdefault(name, []).append(src)
            else:
                used.append((src, name))
    upward = []
    for src, name in used:
        for dst in defined.get(name, ()):
            broken = check_layers.rule(src, dst)
            if broken:
                upward.append((src, name, dst, broken))
    names = readable(sorted({name for _, name, _, _ in upward}))
    breaks = [(f"{src} -> {names[name]}", f"{src}: uses {names[name]} of {dst}: {message}", listable)
              for src, name, dst, (message, listable) in sorted(upward)]
    return sorted(set(check_layers.against_known(breaks, known, "no longer in the libraries")))


# Fixture sources compiled into one library per folder: a planted upward call, a planted `extern`
# of a higher layer's global, and uses the rules allow.
FIXTURE = {
    "host/pads.cpp": "int g_host_pads = 1;\nint host_step() { return 2; }\n",
    "host/rom_choice.cpp": "int launcher_run();\nint host_choose() { return launcher_run(); }\n",
    "host/other.cpp": "int launcher_run();\nint host_other() { return launcher_run(); }\n",
    "launcher/run.cpp": "int launcher_run() { return 3; }\n",
    "launcher/reach.cpp": "int host_step();\nint launcher_reach() { return host_step(); }\n",
    "persist/calls.cpp": "int host_step();\nint persist_calls() { return host_step(); }\n",
    "persist/reads.cpp": "extern int g_host_pads;\nint persist_reads() { return g_host_pads; }\n",
    "files/atomic_file.cpp": "int atomic_store() { return 4; }\n",
    "persist/down.cpp": "int machine_tick();\nint persist_down() { return machine_tick(); }\n",
    "machine/tick.cpp": "int machine_tick() { return 5; }\n",
    "machine/up.cpp": "int persist_calls();\nint machine_up() { return persist_calls(); }\n",
    "settings/store.cpp": "int atomic_store();\nint settings_store() { return atomic_store(); }\n",
    "settings/inline.cpp": "inline int shared_inline() { return 6; }\nint settings_inline() { return shared_inline(); }\n",
    "mods/inline.cpp": "inline int shared_inline() { return 6; }\nint mods_inline() { return shared_inline(); }\n",
}
EXPECTED = {
    "launcher/reach.cpp: uses host_step of host/pads.cpp: launcher/ includes nothing of host/; shared pieces go below both",
    "host/other.cpp: uses launcher_run of launcher/run.cpp: host/ reaches launcher/ only from host/rom_choice.cpp",
    "persist/calls.cpp: uses host_step of host/pads.cpp: persist/ is below host/",
    "persist/reads.cpp: uses g_host_pads of host/pads.cpp: persist/ is below host/",
    "machine/up.cpp: uses persist_calls of persist/calls.cpp: machine/ is below persist/",
}


def self_test(nm, cxx, ar):
    with tempfile.TemporaryDirectory() as root:
        objects = {}
        for path, text in FIXTURE.items():
            check_layers.plant(root, path, text)
            obj = os.path.join(root, path + ".o")
            subprocess.run([cxx, "-c", "-O0", "-o", obj, os.path.join(root, path)], check=True)
            objects.setdefault(check_layers.folder_of(path), []).append(obj)
        libraries = []
        for folder, objs in sorted(objects.items()):
            library = os.path.join(root, f"libgridholt_{folder}.a")
            subprocess.run([ar, "qc", library] + objs, check=True)
            libraries.append(library)
        failed = 0
        found = set(faults(nm, root, libraries, frozenset()))
        if found != EXPECTED:
            failed += 1
            print("self-test: faults of the fixture libraries differ")
            for line in sorted(found - EXPECTED):
                print(f"  unexpected: {line}")
            for line in sorted(EXPECTED - found):
                print(f"  missing: {line}")
        listed = frozenset({"persist/calls.cpp -> host_step", "persist/reads.cpp -> g_host_pads",
                            "machine/up.cpp -> persist_calls"})
        left = set(faults(nm, root, libraries, listed))
        if left != EXPECTED - {line for line in EXPECTED if "is below" in line}:
            failed += 1
            print(f"self-test: listed upward uses are still reported, or the rules' faults went: {sorted(left)}")
        stale = faults(nm, root, libraries, listed | {"persist/gone.cpp -> host_step"})
        if not any(line.startswith("persist/gone.cpp -> host_step: no longer") for line in stale):
            failed += 1
            print("self-test: a stale entry of KNOWN is not reported")
    return 1 if failed else 0


def main():
    args = sys.argv[1:]
    tools = {}
    while len(args) >= 2 and args[0] in ("--nm", "--cxx", "--ar"):
        tools[args[0][2:]] = args[1]
        args = args[2:]
    nm = tools.get("nm", "nm")
    if args == ["--self-test"]:
        return self_test(nm, tools.get("cxx", "c++"), tools.get("ar", "ar"))
    if len(args) < 2:
        print(__doc__.strip().splitlines()[-1])
        return 2
    found = faults(nm, os.path.abspath(args[0]), args[1:])
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
