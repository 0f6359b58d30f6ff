#!/usr/bin/env python3
"""How many characters of a PDF's lines each common reader gets wrong.

Usage: copy_text_readers.py FILE.pdf LINES.txt [PDFJS_FOLDER]
       copy_text_readers.py --cases TEST_OUTPUT [PDFJS_FOLDER]

LINES.txt holds the lines the PDF shows, one a line, as typed. Each reader's text is split
into lines; direction marks and white space are left out; each typed line counts the edit
distance to the closest line read. Readers: pdftotext plain, -layout and -raw (poppler),
mutool draw -F txt (mupdf) and pdf.js (getTextContent, run with node from PDFJS_FOLDER, a
folder whose node_modules holds pdfjs-dist). A reader that is not installed is left out.

With --cases, the files the export tests leave in their output folder (build-asan/test-output)
are measured, each beside the lines typed into it:
  invoice-layouts/a4-joined.pdf, a5-joined.pdf  the A4 and A5 invoices of five items whose words
                                                 are joined by zero-width non-joiners (Tahoma,
                                                 regular and bold)
  pdf/joined-words.pdf                           such lines, with digits and Latin words, in every
                                                 face the export embeds (with and without a glyph
                                                 for the joiner, regular and bold)
  pdf/mixed-lines.pdf                            mixed Persian, Latin and digit lines
Lines are compared with their joiners; set VERBOSE=1 to list the lines a reader gets wrong with
what it read.
"""
import os
import shutil
import subprocess
import sys

MARKS = set("\u200e\u200f\u061c\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069\ufeff")

CASES = [
    ("invoice-layouts/a4-joined.pdf", "invoice-layouts/a4-joined.txt"),
    ("invoice-layouts/a5-joined.pdf", "invoice-layouts/a5-joined.txt"),
    ("pdf/joined-words.pdf", "pdf/joined-words.txt"),
    ("pdf/mixed-lines.pdf", None),
]

# The lines of pdf/mixed-lines.pdf (PdfCopyTextTest's mixed lines) are read from the test's
# source when no lines file lies beside it.
MIXED_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "PdfCopyTextTest.cpp")


def clean(s):
    return "".join(c for c in s if c not in MARKS and not c.isspace())


def distance(a, b):
    prev = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        cur = [i]
        for j, cb in enumerate(b, 1):
            cur.append(min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (ca != cb)))
        prev = cur
    return prev[-1]


def run(cmd, cwd=None):
    return subprocess.run(cmd, cwd=cwd, capture_output=True, check=True).stdout.decode("utf-8", "replace")


def readers(pdf, pdfjs):
    out = {}
    if shutil.which("pdftotext"):
        for name, args in (("pdftotext", []), ("pdftotext -layout", ["-layout"]), ("pdftotext -raw", ["-raw"])):
            out[name] = run(["pdftotext", "-enc", "UTF-8", *args, pdf, "-"])
    if shutil.which("mutool"):
        out["mutool txt"] = run(["mutool", "draw", "-q", "-F", "txt", "-o", "-", pdf])
    if pdfjs and shutil.which("node"):
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pdfjs_text.mjs")
        out["pdf.js"] = run(["node", script, os.path.abspath(pdf)], cwd=pdfjs)
    return out


def measure(pdf, typed, pdfjs, verbose):
    total = sum(len(clean(l)) for l in typed)
    for name, text in readers(pdf, pdfjs).items():
        read = [clean(l) for l in text.split("\n")]
        read = [l for l in read if l]
        wrong = exact = 0
        for line in typed:
            want = clean(line)
            # A line read may hold others beside it (a table's row in layout mode): the closest
            # stretch of it counts.
            best = len(want)
            closest = ""
            for got in read:
                d = distance(want, got) if len(got) <= len(want) + 2 else min(
                    distance(want, got[i:i + len(want)]) for i in range(len(got) - len(want) + 1))
                if d < best:
                    best, closest = d, got
            wrong += best
            exact += best == 0
            if best and verbose:
                print(f"    {best:3} {line}  <- {closest}")
        print(f"  {name:18} {wrong:5} of {total} characters wrong ({100.0 * wrong / max(total, 1):.1f}%), "
              f"{exact} of {len(typed)} lines exact")


def mixed_lines():
    lines = []
    inside = False
    for l in open(MIXED_SOURCE, encoding="utf-8"):
        if "MixedLines()" in l and "{" in l:
            inside = True
        elif inside and l.strip().startswith("};"):
            break
        elif inside and l.strip().startswith('u"'):
            lines.append(l.strip()[2:].rsplit('"', 1)[0])
    return lines


def read_lines(path):
    return [l for l in open(path, encoding="utf-8").read().split("\n") if l.strip()]


def main():
    verbose = bool(os.environ.get("VERBOSE"))
    if len(sys.argv) > 2 and sys.argv[1] == "--cases":
        folder = sys.argv[2]
        pdfjs = sys.argv[3] if len(sys.argv) > 3 else None
        for pdf, lines in CASES:
            path = os.path.join(folder, pdf)
            if not os.path.exists(path):
                print(f"{pdf}: not there (run the export tests first)")
                continue
            typed = read_lines(os.path.join(folder, lines)) if lines else mixed_lines()
            print(pdf)
            measure(path, typed, pdfjs, verbose)
        return
    pdf, lines_file = sys.argv[1], sys.argv[2]
    pdfjs = sys.argv[3] if len(sys.argv) > 3 else None
    measure(pdf, read_lines(lines_file), pdfjs, verbose)


main()
