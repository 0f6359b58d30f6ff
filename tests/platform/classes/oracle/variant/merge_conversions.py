#!/usr/bin/env python3
"""Builds fixtures/variant/conversions.txt from Free Pascal's table (gen_conversions.sh) and
our own (the test writes it to test-output/variant/conversions_ours.txt). Rows where the two
differ keep our answer, followed by Free Pascal's and the reason; a difference no rule below
explains stops the merge.

Usage: merge_conversions.py fpc.txt ours.txt > ../../fixtures/variant/conversions.txt
"""
import sys


def reason(src, dst, fpc, ours):
    if ours.startswith("!EVariantOverflowError"):
        if dst == "Date":
            return "a day count outside the years 1 to 9999 is no date"
        return "a value outside the target's range raises; fpc wraps it or fails differently"
    if dst == "Date" and src.startswith("Str"):
        return "a number text is a day count, as in the operators; fpc reads '12' as a day"
    if fpc.startswith("!EVariantError|Invalid variant type cast") and ours.startswith(
            "!EVariantTypeCastError|Could not convert"):
        return "the platform raises its conversion error with the types named"
    if src == "Null" and ours.startswith("!EVariantTypeCastError"):
        return "the message names the requested type"
    if src in ("StrSp12", "Str1.5"):
        return "a number text with blanks around it or a fraction is read as a number"
    return None


def load(path):
    rows, order = {}, []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line:
                parts = line.split("|", 2)
                key = parts[0] + "|" + parts[1]
                rows[key] = parts[2]
                order.append(key)
    return rows, order


def main():
    fpc, order = load(sys.argv[1])
    ours, _ = load(sys.argv[2])
    unexplained = []
    for key in order:
        f, o = fpc[key], ours[key]
        if f == o:
            print(key + "|" + o)
            continue
        why = reason(*key.split("|"), f, o)
        if why is None:
            unexplained.append(key + "  fpc " + f + "  ours " + o)
        print(key + "|" + o + "|fpc " + f + "|" + (why or "?"))
    if unexplained:
        sys.stderr.write("unexplained differences:\n" + "\n".join(unexplained) + "\n")
        sys.exit(1)


main()
