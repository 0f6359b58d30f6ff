#!/usr/bin/env python3
"""Names what failed in the last ctest run of a build folder, case by case.

ctest runs each test program once with all its cases, so it names only the program. Each
program writes a Google Test XML report into <build>/test-results/ and, while it runs,
<program>.xml.running with the case under way (left behind when the program crashes or is
stopped). From those this lists, for every failed ctest test: the failed cases with file:line
and message, or the case the program stopped in, or that every case passed and the program
failed after them (a leak report at exit, for one).

    failed-tests.py <build folder>
"""
import os
import sys
import xml.etree.ElementTree as ET

build = sys.argv[1] if len(sys.argv) > 1 else "."
results = os.path.join(build, "test-results")
source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def short(where):
    """file:line with the file named from the source folder when it lies there."""
    path, colon, line = where.rpartition(":")
    if not colon or not os.path.isabs(path):
        return where
    relative = os.path.relpath(path, source)
    return (path if relative.startswith("..") else relative) + ":" + line


def failed_ctest_tests():
    try:
        with open(os.path.join(build, "Testing", "Temporary", "LastTestsFailed.log")) as f:
            return [line.strip().split(":", 1)[1] for line in f if ":" in line]
    except OSError:
        return []


def failed_cases(report):
    """(Suite.Case, [(where, message)]) for each failed case of a report."""
    out = []
    for case in ET.parse(report).getroot().iter("testcase"):
        problems = []
        for failure in case.findall("failure"):
            text = failure.get("message") or failure.text or ""
            where, _, message = text.partition("\n")
            problems.append((short(where.strip()), " ".join(message.split())))
        if problems:
            out.append(("%s.%s" % (case.get("classname"), case.get("name")), problems))
    return out


def describe(test):
    report = os.path.join(results, test + ".xml")
    running = report + ".running"
    lines = []
    if os.path.exists(running):
        with open(running) as f:
            lines.append("stopped %s (a crash or a time-out: see its output above)" % f.read().strip())
    if os.path.exists(report):
        try:
            for name, problems in failed_cases(report):
                for where, message in problems:
                    if len(message) > 300:
                        message = message[:297] + "..."
                    lines.append("%s  %s  %s" % (name, where, message))
        except ET.ParseError:
            lines.append("its report %s does not parse" % report)
        if not lines:
            lines.append("every case passed; the program failed after them (see its output above)")
    elif not lines:
        lines.append("see its output above")
    return lines


def main():
    tests = failed_ctest_tests()
    if not tests:
        return 0
    print("\nFailed, case by case:")
    for test in tests:
        print(test)
        for line in describe(test):
            print("  " + line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
