#!/usr/bin/env python3
"""Every product header compiles on its own.

Each header of a library (every .h outside tests/ and bench/) is compiled, syntax only, as a
translation unit that includes nothing but that header, with its library's flags from a build's
compile_commands.json, without the precompiled header and with NDEBUG defined, as the user's
Release build compiles it. A header that leans on what a precompiled header or an earlier file of
its unity batch brought in fails here, whatever the configuration of the build it runs in.

    check_headers.py --build DIR [--root DIR] [-j N] [HEADER...]

HEADER limits the check to those headers (paths from the root). check() is the same check for a
caller in this process (Headers None: every product header); its overlay maps a header to a text
compiled in its place.
"""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_boundary  # noqa: E402  (its reading of the libraries and their folders)

# Arguments of a compile command that are about the precompiled header, the output or the
# dependency file; the first set takes the next argument too.
_WITH_VALUE = {"-o", "-c", "-MT", "-MF", "-MQ", "-include"}
_ALONE = {"-MD", "-MMD", "-Winvalid-pch", "-fpch-preprocess"}


def _compiler_args(entry):
    """A compile command's compiler and flags, without launcher, source, output and PCH."""
    args = entry.get("arguments") or shlex.split(entry["command"])
    # Whatever launches the compiler (cmake -E env ..., ccache) comes first.
    start = max(i for i, a in enumerate(args) if re.search(r"(^|/)(c\+\+|g\+\+|clang\+\+)(-[0-9.]+)?$", a))
    out, skip = [args[start]], False
    for a in args[start + 1:]:
        if skip:
            skip = False
        elif a in _WITH_VALUE:
            skip = True
        elif a not in _ALONE:
            out.append(a)
    return out


def _target_flags(build):
    """The compiler and flags of each target of the build, from one of its C++ units."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    flags = {}
    for e in entries:
        m = re.search(r"CMakeFiles/([^/]+)\.dir/", e.get("output", "") + " " + e["file"])
        if m and m.group(1) not in flags and not e["file"].endswith(".c"):
            flags[m.group(1)] = (_compiler_args(e), e.get("directory", build))
    return flags


def product_headers(tree):
    return [n for n in tree.names() if n.endswith(".h") and not n.startswith(("tests/", "bench/"))]


def _compile(job):
    name, args, directory, path = job
    unit = '#include "%s"\n' % path
    run = subprocess.run(args + ["-fsyntax-only", "-DNDEBUG", "-x", "c++", "-"], input=unit, cwd=directory,
                         capture_output=True, text=True)
    if run.returncode == 0:
        return name, None
    errors = [l for l in run.stderr.split("\n") if "error" in l][:6]
    return name, "\n".join(errors) or run.stderr.strip()[:800]


def check(root, build, headers=None, overlay=None, jobs=None):
    """Returns (exit status, report). Overlay maps a header path to a text compiled in its place."""
    overlay = overlay or {}
    tree = check_boundary.Tree(root)
    with open(os.path.join(tree.root, "CMakeLists.txt")) as f:
        layers = check_boundary.Layers(f.read())
    if not os.path.isfile(os.path.join(build, "compile_commands.json")):
        return 2, "no compile_commands.json in %s: configure the build first" % build
    flags = _target_flags(build)
    names = sorted(set(product_headers(tree) if headers is None else headers) | set(overlay))
    with tempfile.TemporaryDirectory() as scratch:
        jobs_list, report = [], []
        for name in names:
            lib = layers.library(name)
            if lib not in flags:
                report.append("%s: no library of the build compiles its folder" % name)
                continue
            args, directory = flags[lib]
            path = os.path.join(tree.root, name)
            if name in overlay:
                path = os.path.join(scratch, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w") as f:
                    f.write(overlay[name])
            jobs_list.append((name, args, directory, path))
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs or len(os.sched_getaffinity(0))) as pool:
            for name, error in sorted(pool.map(_compile, jobs_list)):
                if error:
                    report.append("%s does not compile on its own:\n%s" % (name, error))
    if report:
        return 1, "\n".join(report)
    return 0, "%d headers compile on their own" % len(jobs_list)


def main(argv):
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    build, jobs, headers = None, None, []
    args = list(argv)
    while args:
        if args[0] in ("--root", "--build", "-j") and len(args) > 1:
            if args[0] == "--root":
                root = args[1]
            elif args[0] == "--build":
                build = args[1]
            else:
                jobs = int(args[1])
            args = args[2:]
        elif not args[0].startswith("-"):
            headers.append(args.pop(0))
        else:
            build = None
            break
    if not build:
        print("usage: check_headers.py --build DIR [--root DIR] [-j N] [HEADER...]", file=sys.stderr)
        return 2
    status, report = check(root, build, headers or None, jobs=jobs)
    print(report, file=sys.stderr if status == 2 else sys.stdout)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
