#!/usr/bin/env python3
"""Every file and folder the maps name exists.

ARCHITECTURE.md and README.md name paths of the tree (report/model/run/ReportRun.cpp), paths
inside a library's rooms (editing/InplaceEditor), stems that stand for a header and its code
(app/MainWindow) and bare file names (Editing.cpp). A path is looked up from the root or, failing
that, below any folder (a room's path); a bare name anywhere; <name> matches any one part. Build folders (build*/) are not looked up: they are made, not kept.

    check_map_paths.py [--root DIR] [FILE...]

FILE is a path from the root (or an absolute one). Without FILE it reads ARCHITECTURE.md and README.md of the root. It prints each path that is
missing with its file and line, and exits with 1 when there is one.
"""
import fnmatch
import os
import re
import sys

# A path: two or more parts joined by "/", not inside a longer word, URL or absolute path.
_PATH = re.compile(r"(?<![\w/.<>:-])((?:[\w.-]|<\w+>)+(?:/(?:[\w.-]|<\w+>)+)+/?)")
# A bare file name with an extension of the tree's files.
_FILE = re.compile(r"(?<![\w/.<>-])([A-Za-z][\w-]*\.(?:cpp|h|py|sh|cmake|frm|xml|htm|ppd))\b")


def _tree(root):
    """Every folder and file of the tree, as paths from the root."""
    paths = set()
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        dirs[:] = [d for d in dirs if d != ".git" and not (rel == "." and d.startswith("build"))]
        for name in dirs + files:
            paths.add(os.path.normpath(os.path.join(rel, name)))
    return paths


def _exists(token, paths):
    path = token.rstrip("/")
    pattern = re.sub(r"<\w+>", "*", path)
    wild = pattern != path

    def match(candidate):
        if wild:
            return fnmatch.fnmatchcase(candidate, pattern) or fnmatch.fnmatchcase(os.path.splitext(candidate)[0],
                                                                                  pattern)
        return candidate == path or os.path.splitext(candidate)[0] == path

    for p in paths:
        if match(p):
            return True
        if "/" in p:
            # Below any folder (a room's path: editing/InplaceEditor): the last parts of p.
            parts = p.split("/")
            for i in range(1, len(parts)):
                if match("/".join(parts[i:])):
                    return True
    return False


def check(root, files):
    """(missing, report): the paths of Files that the tree under Root lacks."""
    paths = _tree(root)
    names = {os.path.basename(p) for p in paths}
    missing = []
    for name in files:
        with open(os.path.join(root, name), encoding="utf-8") as f:
            lines = f.read().split("\n")
        for number, line in enumerate(lines, 1):
            for m in _PATH.finditer(line):
                token = m.group(1).rstrip(".,;:)")
                if token.startswith("./"):
                    token = token[2:]
                if token.split("/")[0].startswith("build") or re.fullmatch(r"[\d/.]+", token):
                    continue
                if not _exists(token, paths):
                    missing.append("%s:%d: %s" % (name, number, token))
            for m in _FILE.finditer(line):
                if m.group(1) not in names:
                    missing.append("%s:%d: %s" % (name, number, m.group(1)))
    if missing:
        return len(missing), "paths named but missing:\n" + "\n".join(missing)
    return 0, "every path named exists"


def main(argv):
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    args = list(argv)
    if args[:1] == ["--root"] and len(args) > 1:
        root = args[1]
        args = args[2:]
    count, report = check(root, args or ["ARCHITECTURE.md", "README.md"])
    print(report)
    return 1 if count else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
