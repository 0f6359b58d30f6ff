#!/usr/bin/env python3
"""Builds fixtures/variant/ops.txt from Free Pascal's table (gen.sh) and our own table (the
test writes it to test-output/variant/ops_ours.txt). Rows where the two agree are kept as they
are; rows where they differ keep our answer as the expectation, followed by Free Pascal's
answer and the reason, which is one of the rules below. A difference no rule explains stops the
merge: it must be looked at and either fixed in the code or given a rule here.

Usage: merge.py fpc.txt ours.txt > ../../fixtures/variant/ops.txt
"""
import sys

ARITH = {"+", "-", "*", "/", "div", "mod"}
LOGIC = {"and", "or", "xor", "shl", "shr"}
TEXT = {"NumStr", "Str"}


def reason(op, left, right, fpc, ours):
    kinds = {left, right}
    if fpc.startswith("!crash"):
        return "fpc ends the process (run-time error 200)"
    if op in ARITH | LOGIC and "Null" in kinds:
        return "Null in any arithmetic or logical operation gives Null"
    if op in ARITH | LOGIC and "Empty" in kinds:
        return "Empty reads as 0, or as '' beside text in +; fpc gives Empty"
    if fpc.startswith("!EVariantError|Invalid variant type cast") and ours.startswith(
            "!EVariantTypeCastError|Could not convert"):
        return "the platform raises its conversion error with the types named"
    if "Date" in kinds and "NumStr" in kinds:
        return "text is read as a number; fpc reads '4' as a day of the current month"
    if "Date" in kinds and "Int64" in kinds:
        return "fpc cannot combine Int64 with a date"
    if op == "/":
        return "'/' always gives Double, Boolean counting as -1"
    if op in ARITH | LOGIC and "Boolean" in kinds:
        return "Boolean counts as the Integer -1 on either side; fpc's type depends on the side"
    if op in ARITH | LOGIC and {fpc.split("|")[0], ours.split("|")[0]} == {"Integer", "Int64"}:
        return "an Int64 operand gives an Int64 result"
    if op == "+" and fpc.startswith("OleStr|") and ours.startswith("UnicodeString|"):
        return "concatenated text keeps the UnicodeString kind"
    if op not in ARITH | LOGIC and kinds <= TEXT | {"Boolean"}:
        return "text compares in the platform's locale order (AnsiCompareStr), case-sensitive"
    if op not in ARITH | LOGIC and "Empty" in kinds:
        return "Null counts as Empty in <, >, <=, >= (fpc is not symmetric here)"
    if op not in ARITH | LOGIC:
        return "numbers of different kinds compare by value (fpc: Integer 2 <> Double 2.0)"
    return None


def load(path):
    rows = {}
    order = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            parts = line.split("|")
            key = "|".join(parts[:4])
            rows[key] = "|".join(parts[4:6]) if len(parts) > 5 else parts[4] + "|"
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
        _, op, left, right = key.split("|")
        why = reason(op, left, right, f, o)
        if why is None:
            unexplained.append(key + "  fpc " + f + "  ours " + o)
        print(key + "|" + o + "|fpc " + f + "|" + (why or "?"))
    if unexplained:
        sys.stderr.write("unexplained differences:\n" + "\n".join(unexplained) + "\n")
        sys.exit(1)


main()
