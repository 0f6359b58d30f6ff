#!/usr/bin/env python3
"""The batch comparison finds a file moved to another batch, a batch one build lacks and an
include path or definition one build adds, and lets through what only the build type changes.

    CheckSameBatchesTest.py <source folder>
"""
import json
import os
import shutil
import sys
import tempfile

src = os.path.realpath(sys.argv[1])
sys.path.insert(0, os.path.join(src, "scripts"))
import check_same_batches  # noqa: E402

work = tempfile.mkdtemp()
failures = 0
BATCHES = {"grid_core": [["grid/core/A.cpp", "grid/core/B.cpp"], ["grid/core/C.cpp"]],
           "tessor_resources": [["<build>/tessor_resources.cpp"]]}
FLAGS = "-I{src} -DTESSOR_X -O1 -fsanitize=address"


def make(name, batches=BATCHES, flags=FLAGS):
    build = os.path.join(work, name)
    entries = []
    for target, units in batches.items():
        folder = os.path.join(build, "CMakeFiles", target + ".dir", "Unity")
        os.makedirs(folder, exist_ok=True)
        for i, files in enumerate(units):
            unit = os.path.join(folder, "unity_%d_cxx.cxx" % i)
            with open(unit, "w") as f:
                for p in files:
                    f.write('#include "%s"\n' % p.replace("<build>", build))
            entries.append({"directory": build, "file": unit,
                            "command": "/usr/bin/c++ %s -o x.o -c %s" % (flags.format(src=src), unit)})
    with open(os.path.join(build, "compile_commands.json"), "w") as f:
        json.dump(entries, f)
    return build


def expect(case, user, tests, count, *wanted):
    global failures
    lines = check_same_batches.compare(user, tests)
    text = "\n".join(lines)
    bad = len(lines) != count or any(w not in text for w in wanted)
    if bad:
        failures += 1
    print("%s %s: %d differences%s" % ("FAIL" if bad else "ok", case, len(lines), ("\n" + text) if bad else ""))


tests = make("tests")
expect("the same batches in another folder", make("user"), tests, 0)
expect("what the build type defines",
       make("release", flags="-I{src} -DTESSOR_X -DNDEBUG -DQT_NO_DEBUG -O2 -g1"), tests, 0)
moved = {"grid_core": [["grid/core/A.cpp"], ["grid/core/B.cpp", "grid/core/C.cpp"]],
         "tessor_resources": BATCHES["tessor_resources"]}
expect("a file moved to the next batch", make("moved", batches=moved), tests, 2, "grid_core.dir/unity_0_cxx.cxx")
expect("a batch the tests' build lacks",
       make("more", batches=dict(BATCHES, chrome=[["chrome/S.cpp"]])), tests, 1, "chrome.dir/unity_0_cxx.cxx: only")
expect("an include path only the tests' build has",
       make("user2"), make("tests2", flags="-I{src} -I{src}/tests -DTESSOR_X -O1"), 3, "tests' only: -I")
expect("a definition only the user's build has",
       make("user3", flags="-I{src} -DTESSOR_X -DTESSOR_Y"), tests, 3, "user's only: -DTESSOR_Y")
expect("a user's build without batches", os.path.join(work, "empty"), tests, 1, "no unity batches")

shutil.rmtree(work)
print("%d failed" % failures)
sys.exit(1 if failures else 0)
