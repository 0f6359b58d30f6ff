#!/usr/bin/env python3
"""The header check refuses headers planted to lean on what they do not include (the two ways a
header compiled in the tests' build but not in the user's: a macro the precompiled header brought
in, a class an earlier file of the unity batch brought in), and passes the real ones.

    CheckHeadersTest.py <source folder> <build folder>
"""
import os
import sys

src = os.path.realpath(sys.argv[1])
build = os.path.realpath(sys.argv[2])
sys.path.insert(0, os.path.join(src, "scripts"))
import check_headers  # noqa: E402

failures = 0


def read(name):
    with open(os.path.join(src, name)) as f:
        return f.read()


def expect(name, want, headers, overlay=None, text=None):
    global failures
    status, out = check_headers.check(src, build, headers, overlay or {}, jobs=2)
    ok = (status == 0) if want == "pass" else (status == 1)
    if text and text not in out:
        ok = False
    print(("ok   " if ok else "FAIL ") + name)
    if not ok:
        print("     wanted %s, exit %d" % (want, status))
        print("\n".join("     " + line for line in out.split("\n")))
        failures += 1


filtering = "grid/core/model/Filtering.h"
type_info = '#include "platform/classes/TypInfo.h"\n'
assert type_info in read(filtering)
expect("the grid's filtering header as it is", "pass", [filtering])
# The enumeration macro comes from the type information header, which every precompiled header
# holds.
expect("an enumeration without the type information header", "fail", [],
       {filtering: read(filtering).replace(type_info, "")}, filtering + " does not compile on its own")
# A collection used with only the lists header included, as if an earlier file of the batch had
# brought the collections header in.
expect("a class an earlier file would have brought in", "fail", [],
       {"report/model/Planted.h": '#pragma once\n#include "platform/classes/Lists.h"\n'
                                  "inline int Count(const TCollection& C) { return C.Count(); }\n"},
       "report/model/Planted.h does not compile on its own")
expect("a header outside every library", "fail", [], {"nowhere/Planted.h": "#pragma once\n"},
       "no library of the build compiles its folder")

sys.exit(1 if failures else 0)
