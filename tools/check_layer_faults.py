#!/usr/bin/env python3
"""Plants each kind of layer fault in a small tree built by the project's own CMake functions and
asserts that the layers' guards catch it.

The tree has one folder per layer folder of check_layers.LAYERS, each a subsystem library of one
source that links the layers below (the console's libraries as one group), and the copies of
cmake/ and the two checks it needs. Each case adds its files; then the tree is configured and built
(cmake/layers.cmake refuses an upward library link and links every layer whole), and
check_layers.py and check_layer_symbols.py run over it. A case names the guards that must fail:
"build", "includes", "symbols"; the clean tree must pass all three.
Usage: check_layer_faults.py --cmake CMAKE --nm NM --objdump OBJDUMP [--cxx CXX]
"""
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layer_symbols  # noqa: E402
import check_layers  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT = os.path.dirname(HERE)
CONSOLE = next(folders for folders in check_layers.LAYERS if "machine" in folders)

HOST_X = {"host/x.h": "int host_x();\n", "host/x.cpp": '#include "host/x.h"\nint host_x() { return 1; }\n'}

# (what is planted, its files, the guards that must catch it)
CASES = [
    ("an include behind a comment",
     {**HOST_X, "persist/a.cpp": '#include /* c */ "host/x.h"\nint persist_a() { return host_x(); }\n'},
     {"build", "includes", "symbols"}),
    ("an include through the root's own name",
     {**HOST_X, "persist/a.cpp": '#include "../../gridholt/host/x.h"\nint persist_a() { return host_x(); }\n'},
     {"build", "includes", "symbols"}),
    ("a folder linked to a higher one",
     {**HOST_X, "persist/up": ("link", "../host"),
      "persist/a.cpp": '#include "persist/up/x.h"\nint persist_a() { return host_x(); }\n'},
     {"build", "includes", "symbols"}),
    ("a .hh header including a higher one",
     {**HOST_X, "persist/a.hh": '#include "host/x.h"\ninline int persist_hh() { return host_x(); }\n'},
     {"includes", "symbols"}),
    ("a folder in no layer",
     {"extra/e.h": "inline int extra_e() { return 2; }\n",
      "persist/a.cpp": '#include "extra/e.h"\nint persist_a() { return extra_e(); }\n'},
     {"includes"}),
    ("a weak definition in host/",
     {"host/w.cpp": "__attribute__((weak)) int host_w() { return 3; }\n",
      "persist/a.cpp": "int host_w();\nint persist_a() { return host_w(); }\n"},
     {"build", "symbols"}),
    ("a weak reference in persist/",
     {**HOST_X, "persist/a.cpp": "__attribute__((weak)) int host_x();\n"
                                 "int persist_a() { return host_x ? host_x() : 0; }\n"},
     {"symbols"}),
    ("a C++17 inline variable of host/",
     {"host/level.h": "inline int g_host_level = 4;\n",
      "host/level.cpp": '#include "host/level.h"\nint host_level() { return g_host_level; }\n',
      "persist/a.cpp": "extern int g_host_level;\nint persist_a() { return g_host_level; }\n"},
     {"build", "symbols"}),
    ("an inline function reached through a macro include",
     {"host/fast.h": "inline int host_fast() { return 5; }\n",
      "persist/a.cpp": '#define HOST_FAST "host/fast.h"\n#include HOST_FAST\nint persist_a() { return host_fast(); }\n'},
     {"includes"}),
    ("an inline function of a video/ header that calls launcher/",
     {"launcher/run.cpp": "int launcher_run() { return 6; }\n",
      "video/scale.h": "int launcher_run();\ninline int video_scale() { return launcher_run(); }\n"},
     {"symbols"}),
    ("a call up the layers that no include shows",
     {**HOST_X, "sound/a.cpp": "int host_x();\nint sound_a() { return host_x(); }\n"},
     {"build", "symbols"}),
    ("a chip including the machine that drives it",
     {"machine/bus.h": "inline int machine_bus() { return 7; }\n",
      "vdp/a.cpp": '#include "machine/bus.h"\nint vdp_a() { return machine_bus(); }\n'},
     {"includes"}),
    ("a library linking a higher layer's",
     {"settings/CMakeLists.txt": "gridholt_subsystem(gridholt_settings DEPS gridholt_mods)\n"},
     {"build"}),
]


def base_tree():
    """The files of the clean tree: one library per layer folder over the layers below."""
    tree = {}
    below = []
    for folders in check_layers.LAYERS:
        for folder in folders:
            tree[f"{folder}/{folder}_base.cpp"] = f"int {folder}_base() {{ return 0; }}\n"
            deps = " DEPS " + " ".join(below) if below else ""
            tree[f"{folder}/CMakeLists.txt"] = f"gridholt_subsystem(gridholt_{folder}{deps})\n"
        if folders == CONSOLE:
            below = ["gridholt_console"] + below
        else:
            below = [f"gridholt_{folder}" for folder in folders] + below
    group = ",".join(f"gridholt_{folder}" for folder in CONSOLE)
    lines = ["cmake_minimum_required(VERSION 3.25)", "project(gridholt CXX)", "set(CMAKE_CXX_STANDARD 20)",
             "find_package(Python3 REQUIRED COMPONENTS Interpreter)",
             "include(cmake/subsystem.cmake)", "include(cmake/layers.cmake)"]
    for folders in check_layers.LAYERS:
        lines += [f"add_subdirectory({folder})" for folder in folders]
        if folders == CONSOLE:
            lines += ["add_library(gridholt_console INTERFACE)",
                      f'target_link_libraries(gridholt_console INTERFACE "$<LINK_GROUP:RESCAN,{group}>")']
    lines.append("gridholt_layers_hold(GROUPS gridholt_console)")
    tree["CMakeLists.txt"] = "\n".join(lines) + "\n"
    tree["README.md"] = ""
    return tree


def run_case(tools, name, planted):
    """The guards that fail over the base tree with planted added, and what they said."""
    with tempfile.TemporaryDirectory() as scratch:
        root = os.path.join(scratch, "gridholt")
        for path in ("cmake/subsystem.cmake", "cmake/layers.cmake", "cmake/layer_main.cpp", "cmake/empty.cpp",
                     "tools/check_layers.py", "tools/check_layer_symbols.py"):
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            shutil.copy(os.path.join(PROJECT, path), os.path.join(root, path))
        check_layers.plant_tree(root, {**base_tree(), **planted})
        build = os.path.join(root, "build")
        env = dict(os.environ, CXX=tools["cxx"]) if tools.get("cxx") else None
        said, failed = [], set()
        configure = subprocess.run([tools["cmake"], "-S", root, "-B", build, "-G", "Ninja"], capture_output=True,
                                   text=True, env=env)
        built = configure.returncode == 0 and subprocess.run(
            [tools["cmake"], "--build", build, "-j", "2"], capture_output=True, text=True).returncode == 0
        if not built:
            failed.add("build")
        # The libraries as far as they were built: a failed whole link still leaves every archive.
        if configure.returncode == 0:
            subprocess.run([tools["cmake"], "--build", build, "-j", "2", "--", "-k", "0"], capture_output=True, text=True)
        found = check_layers.faults(root, frozenset())
        if found:
            failed.add("includes")
            said += found
        libraries = []
        for folders in check_layers.LAYERS:
            for folder in folders:
                for suffix in ("", "_headers"):
                    library = os.path.join(build, folder, f"libgridholt_{folder}{suffix}.a")
                    if os.path.exists(library):
                        libraries.append(library)
        if libraries:
            found = check_layer_symbols.faults(tools["nm"], tools["objdump"], root, libraries, frozenset())
            if found:
                failed.add("symbols")
                said += found
        return failed, said


def main():
    args = sys.argv[1:]
    tools = {}
    while len(args) >= 2 and args[0] in ("--cmake", "--nm", "--objdump", "--cxx"):
        tools[args[0][2:]] = args[1]
        args = args[2:]
    if args or not {"cmake", "nm", "objdump"} <= set(tools):
        print(__doc__.strip().splitlines()[-1])
        return 2
    cases = [("the clean tree", {}, set())] + CASES
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(lambda case: run_case(tools, case[0], case[1]), cases))
    failed = 0
    for (name, _, expected), (caught, said) in zip(cases, results):
        if caught != expected:
            failed += 1
            print(f"{name}: expected {sorted(expected) or 'no guard'} to fail, {sorted(caught) or 'none'} did")
            for line in said:
                print(f"  {line}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
