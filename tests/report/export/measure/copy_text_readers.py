#!/usr/bin/env python3
"""How many characters of a PDF's lines each common reader gets wrong.

Usage: copy_text_readers.py FILE.pdf LINES.txt [PDFJS_FOLDER]

LINES.txt holds the lines the PDF shows, one a line, as typed. Each reader's text is split
into lines; direction marks and white space are left out; each typed line counts the edit
distance to the closest line read. Readers: pdftotext plain, -layout and -raw (poppler),
mutool draw -F txt (mupdf) and pdf.js (getTextContent, run with node from PDFJS_FOLDER, a
folder whose node_modules holds pdfjs-dist). A reader that is not installed is left out.
"""
import os
import shutil
import subprocess
import sys

MARKS = set("\u200e\u200f\u061c\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069\ufeff")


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


def main():
    pdf, lines_file = sys.argv[1], sys.argv[2]
    pdfjs = sys.argv[3] if len(sys.argv) > 3 else None
    typed = [l for l in open(lines_file, encoding="utf-8").read().split("\n") if l.strip()]
    total = sum(len(clean(l)) for l in typed)
    verbose = os.environ.get("VERBOSE")
    for name, text in readers(pdf, pdfjs).items():
        read = [clean(l) for l in text.split("\n")]
        read = [l for l in read if l]
        wrong = exact = 0
        for line in typed:
            want = clean(line)
            best = min([len(want)] + [distance(want, got) for got in read])
            wrong += best
            exact += best == 0
            if best and verbose:
                print("   ", best, line)
        print(f"{name:18} {wrong:5} of {total} characters wrong ({100.0 * wrong / total:.1f}%), "
              f"{exact} of {len(typed)} lines exact")


main()
