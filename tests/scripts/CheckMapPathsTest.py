#!/usr/bin/env python3
"""The map check finds the paths a map names that the tree lacks, in a small tree and in the real
one with a stale path planted, and lets through every form of path that exists.

    CheckMapPathsTest.py <source folder>
"""
import os
import shutil
import sys
import tempfile

src = os.path.realpath(sys.argv[1])
sys.path.insert(0, os.path.join(src, "scripts"))
import check_map_paths  # noqa: E402

work = tempfile.mkdtemp()
failures = 0


def write(path, text=""):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def expect(case, root, files, count, *wanted):
    global failures
    got, report = check_map_paths.check(root, files)
    bad = got != count or any(w not in report for w in wanted)
    if bad:
        failures += 1
    print("%s %s: %d missing%s" % ("FAIL" if bad else "ok", case, got, ("\n" + report) if bad else ""))


small = os.path.join(work, "small")
for f in ("grid/core/editing/InplaceEditor.h", "grid/core/editing/InplaceEditor.cpp", "app/MainWindow.cpp",
          "resources/grammars/pascal.xml", "tests/grid/core/arranging/SortingTest.cpp", ".ci/run"):
    write(os.path.join(small, f))
write(os.path.join(small, "MAP.md"), "\n".join([
    "grid/core/editing/InplaceEditor.cpp, a room's path editing/InplaceEditor, a stem app/MainWindow,",
    "a folder grid/core/ and tests/grid/core/arranging/, a pattern resources/grammars/<dialect>.xml,",
    "a bare name InplaceEditor.h, ./.ci/run, made folders build-asan/test-output/ and a ratio 1/64.",
    "Absolute paths (/usr/include/qt6) and addresses (https://example.org/a/b) are no paths of ours."]) + "\n")
expect("every-form-that-exists", small, ["MAP.md"], 0)
write(os.path.join(small, "STALE.md"), "\n".join([
    "grid/core/InplaceEditor.cpp moved into a room; tests/grid/core/SortingTest.cpp too.",
    "A room that is none: painting/InplaceEditor. A stem app/MainWindows, a bare name Editing.cpp,",
    "a pattern resources/forms/<name>.frm."]) + "\n")
expect("stale-paths", small, ["STALE.md"], 6, "STALE.md:1: grid/core/InplaceEditor.cpp",
       "STALE.md:1: tests/grid/core/SortingTest.cpp", "STALE.md:2: painting/InplaceEditor",
       "STALE.md:2: app/MainWindows", "STALE.md:2: Editing.cpp", "STALE.md:3: resources/forms/<name>.frm")

# The real maps pass; a path from before the rooms, planted in a copy of the real map, does not.
expect("real-maps", src, ["ARCHITECTURE.md", "README.md"], 0)
with open(os.path.join(src, "ARCHITECTURE.md"), encoding="utf-8") as f:
    text = f.read()
write(os.path.join(work, "planted", "PLANTED.md"), text + "\nThe grid class: grid/core/StringGrid.h.\n")
lines = text.count("\n") + 2
expect("real-map-with-a-stale-path", src, [os.path.join(work, "planted", "PLANTED.md")], 1,
       "PLANTED.md:%d: grid/core/StringGrid.h" % lines)

shutil.rmtree(work, ignore_errors=True)
if failures:
    print("%d case(s) failed" % failures)
    sys.exit(1)
print("all cases passed")
