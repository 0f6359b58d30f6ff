#!/usr/bin/env python3
"""The user's build and the tests' build compile the same files in the same batches.

The tests' build stands in for the user's: it compiles each library's files in the same unity
batches, with the same include paths and definitions, so a file that compiles there only thanks
to what an earlier file of its batch brought in fails there as it would in the user's build.
What may differ is the optimisation, the debug information, the sanitizers and NDEBUG. This
check compares two configured build folders and names every library whose batches, include
paths or definitions differ.

    check_same_batches.py USER_BUILD TESTS_BUILD
"""
import glob
import json
import os
import re
import shlex
import sys

# Flags that change what the compiler reads, not only what it makes of it.
_READS = re.compile(r"^(-I|-isystem|-iquote|-D|-U|-include|-std=)")
# What the build type defines: the Release build turns off asserts and Qt's debug output. The
# header check compiles every header with NDEBUG, so an assert-only name cannot hide a lean.
_BUILD_TYPE = {"-DNDEBUG", "-DQT_NO_DEBUG"}


def _relative(text, build):
    """The text with the build folder's own path written as <build>."""
    for path in {os.path.realpath(build), os.path.abspath(build)}:
        text = text.replace(path + "/", "<build>/")
    return text


def _batches(build):
    """Each library's unity batches: target/unity name -> the files it includes, build folder
    paths made relative so the two folders compare."""
    out = {}
    for path in glob.glob(os.path.join(build, "CMakeFiles", "*.dir", "Unity", "unity_*")):
        if path.endswith(".o"):
            continue
        target = os.path.basename(os.path.dirname(os.path.dirname(path)))
        with open(path) as f:
            text = _relative(f.read(), build)
        out[target + "/" + os.path.basename(path)] = re.findall(r'#include "([^"]+)"', text)
    return out


def _reading_flags(build):
    """Each unity unit's include paths and definitions, in order."""
    path = os.path.join(build, "compile_commands.json")
    if not os.path.exists(path):
        return {}
    with open(path) as f:
        entries = json.load(f)
    out = {}
    for e in entries:
        m = re.search(r"CMakeFiles/([^/]+\.dir)/Unity/(unity_[^/]+)$", e["file"])
        if not m:
            continue
        args = e.get("arguments") or shlex.split(e["command"])
        flags, it = [], iter(args)
        for a in it:
            if a in ("-I", "-isystem", "-iquote", "-D", "-U", "-include"):
                a += next(it, "")
            if _READS.match(a) and a not in _BUILD_TYPE:
                flags.append(_relative(a, build))
        out[m.group(1) + "/" + m.group(2)] = flags
    return out


def compare(user, tests):
    """The differences between the two builds' batches, as lines; none when they agree."""
    lines = []
    ub, tb = _batches(user), _batches(tests)
    if not ub:
        lines.append("%s: no unity batches (configured without them?)" % user)
    for unit in sorted(ub):
        if unit not in tb:
            lines.append("%s: only in the user's build" % unit)
        elif ub[unit] != tb[unit]:
            lines.append("%s: the files of the batch differ" % unit)
    uf, tf = _reading_flags(user), _reading_flags(tests)
    for unit in sorted(set(uf) & set(tf)):
        if uf[unit] != tf[unit]:
            only_u = [f for f in uf[unit] if f not in tf[unit]]
            only_t = [f for f in tf[unit] if f not in uf[unit]]
            lines.append("%s: include paths or definitions differ (user's only: %s; tests' only: %s)"
                         % (unit, " ".join(only_u) or "-", " ".join(only_t) or "-"))
    return lines


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    lines = compare(argv[1], argv[2])
    for l in lines:
        print(l)
    print("%s: %s" % ("batches differ" if lines else "same batches", "%s and %s" % (argv[1], argv[2])))
    return 1 if lines else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
