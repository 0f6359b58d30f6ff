#!/usr/bin/env python3
"""What the common PDF readers copy out of exported PDFs, against the lines typed into them.

Usage: copy_text_readers.py [options] FOLDER
       copy_text_readers.py [options] FILE.pdf LINES.txt

FOLDER holds line sets, each a PDF of ours NAME.pdf beside the lines typed into it NAME.txt (one
a line, as typed), and, where one was written, files of the same pages by others to measure
beside it: Qt's NAME-qt.pdf (QPdfWriter) and the PDF export's NAME-export.pdf. The copy tests
write the exported sets into build-asan/test-output/pdf-copy and the sets printed to a PDF file
(the PDF printer), with the export's files beside them, into build-asan/test-output/
pdf-print-copy; tests/report/export/measure/PdfCopyPeers.cpp writes the exported sets with Qt's
files beside them. A lines file whose first line is "#words" holds paragraphs the layout wraps:
only their words are counted, over the whole text read.

Readers: pdftotext plain, -layout and -raw (poppler), mutool draw -F txt (mupdf), PDFium
(Chrome's and Edge's viewers: FPDFText_GetText, through the npm package @hyzyla/pdfium 2.1,
and the build of chromium/8046 through its 3.0, installed as pdfium-8046) and
pdf.js (Firefox's viewer: getTextContent, npm package pdfjs-dist), the last three run with node
in the folder whose node_modules holds them (this script's own folder, where scripts/setup.sh
--tests installs them; --node DIR names another). A reader that is not installed is left out.

For each set and reader, each typed line is matched with the line read that holds it best, and
counted: lines read exactly as typed (white space as one blank, direction marks left out,
presentation forms as their letters),
words intact (a typed word among that line's words), letters out of place (the edit distance of
the letters alone) and word spaces kept (a typed blank read as one between the same letters);
and over the whole text, the direction marks copied that nothing typed holds.

Options:
  --json FILE     write the figures (ours and the other writers') as JSON
  --check FILE    compare our figures with those recorded in FILE: exit 1 when a reader reads
                  fewer lines exactly, fewer words intact, fewer spaces, more letters out of
                  place or more direction marks than recorded (a set or reader missing here is not checked)
  --all           with --check: every set and reader recorded must be measured; when one is
                  not (a reader or a set missing), exit 1 under CI=true and 77 (skipped)
                  elsewhere
  --record FILE   write our figures as the recorded ones
  --verbose       list each line a reader does not read exactly, with what it read
"""
import collections
import json
import os
import shutil
import subprocess
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))

# Direction marks and embeddings readers add or keep: not text a user typed.
MARKS = set("\u200e\u200f\u061c\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069\ufeff")
SPACES = set(" \t\u00a0\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200a\u202f\u3000")

# The other writers' files of a set, NAME-<suffix>.pdf, measured beside ours: suffix, label.
PEERS = [("qt", "Qt"), ("export", "export")]
READERS = ["pdftotext", "pdftotext -layout", "pdftotext -raw", "mutool", "PDFium", "PDFium 8046", "pdf.js"]
# What a recorded figure may not fall below (or, for letters out of place, rise above).
CHECKED = ["exact", "intact", "spaces_kept", "letters_wrong", "marks"]
# Figures where fewer is better.
FEWER = {"letters_wrong", "marks"}
# Direction marks a reader copies that no typed text holds (the embeddings pdftotext puts around
# runs of each direction are its own, and not counted).
DIRECTION_MARKS = set("\u200e\u200f\u061c")


def normal(s):
    """Direction marks out, each stretch of white space one blank, none at the ends, Arabic
    presentation forms (which some writers map glyphs to) as the letters they show."""
    out, blank = [], False
    for c in "".join(unicodedata.normalize("NFKC", c) if "\ufb50" <= c <= "\ufdff" or "\ufe70" <= c <= "\ufeff"
                     else c for c in s):
        if c in MARKS:
            continue
        if c in SPACES:
            blank = bool(out)
            continue
        if blank:
            out.append(" ")
            blank = False
        out.append(c)
    return "".join(out)


def letters(s):
    return s.replace(" ", "")


def align(a, b):
    """Semi-global alignment of A inside B (B's ends free): the distance and, for each index of
    A, the index of B it stands on (or -1)."""
    n, m = len(a), len(b)
    inf = 1 << 30
    # cost[i][j]: A[:i] aligned ending at B[:j]
    cost = [[0] * (m + 1)]
    back = [[0] * (m + 1)]
    for i in range(1, n + 1):
        row, brow = [i] + [inf] * m, [1] + [0] * m
        prev = cost[i - 1]
        ca = a[i - 1]
        for j in range(1, m + 1):
            best, how = prev[j - 1] + (ca != b[j - 1]), 0
            if prev[j] + 1 < best:
                best, how = prev[j] + 1, 1
            if row[j - 1] + 1 < best:
                best, how = row[j - 1] + 1, 2
            row[j], brow[j] = best, how
        cost.append(row)
        back.append(brow)
    end = min(range(m + 1), key=lambda j: cost[n][j])
    dist = cost[n][end]
    at = [-1] * n
    i, j = n, end
    while i > 0 and j > 0:
        how = back[i][j]
        if how == 0:
            if a[i - 1] == b[j - 1]:
                at[i - 1] = j - 1
            i, j = i - 1, j - 1
        elif how == 1:
            i -= 1
        else:
            j -= 1
    return dist, at


def best_line(want, read, counts):
    """The read line that holds Want best: (letters distance, line)."""
    want_letters = letters(want)
    wc = collections.Counter(want_letters)
    # The few lines sharing most letters, then the closest of them.
    scored = sorted(range(len(read)), key=lambda k: -sum(min(v, counts[k][c]) for c, v in wc.items()))[:3]
    best = (len(want_letters) + 1, "")
    for k in scored:
        d, _ = align(want_letters, letters(read[k]))
        if d < best[0]:
            best = (d, read[k])
    return best


def measure_lines(text, typed, verbose=False, label=""):
    read = [normal(l) for l in text.replace("\f", "\n").split("\n")]
    read = [l for l in read if l]
    counts = [collections.Counter(letters(l)) for l in read]
    f = collections.Counter()
    f["marks"] = sum(c in DIRECTION_MARKS for c in text)
    for line in typed:
        want = normal(line)
        words = want.split(" ")
        f["lines"] += 1
        f["words"] += len(words)
        f["spaces"] += len(words) - 1
        f["letters"] += len(letters(want))
        if not read:
            f["letters_wrong"] += len(letters(want))
            continue
        dist, got = best_line(want, read, counts)
        f["letters_wrong"] += dist
        exact = f" {want} " in f" {got} "
        f["exact"] += exact
        tokens = collections.Counter(got.split(" "))
        for w in words:
            if tokens[w] > 0:
                tokens[w] -= 1
                f["intact"] += 1
        # A typed blank kept: read as a blank between the letters it stands between.
        _, at = align(want, got)
        for i, c in enumerate(want):
            if c == " " and at[i] >= 0:
                f["spaces_kept"] += 1
        if verbose and not exact:
            print(f"      {label:18} {dist:3}  {line}  <-  {got}")
    return dict(f)


def measure_words(text, typed):
    """Paragraphs the layout wraps: their words, over the whole text."""
    tokens = collections.Counter(normal(text.replace("\f", " ").replace("\n", " ")).split(" "))
    f = collections.Counter()
    f["marks"] = sum(c in DIRECTION_MARKS for c in text)
    for line in typed:
        for w in normal(line).split(" "):
            if not w:
                continue
            f["words"] += 1
            if tokens[w] > 0:
                tokens[w] -= 1
                f["intact"] += 1
    return dict(f)


def run(cmd, cwd=None):
    return subprocess.run(cmd, cwd=cwd, capture_output=True, check=True).stdout.decode("utf-8", "replace")


def node_texts(script, pdfs, folder, args=()):
    """Each file's text, from one node run of Script (with Args) over all of them."""
    out = run(["node", os.path.join(HERE, script), *args] + [os.path.abspath(p) for p in pdfs], cwd=folder)
    texts = {}
    for part in out.split("\f==> ")[1:]:
        name, _, text = part.partition("\n")
        texts[name] = text
    return {p: texts.get(os.path.abspath(p), "") for p in pdfs}


def node_reader_there(folder, package):
    return shutil.which("node") and os.path.isdir(os.path.join(folder, "node_modules", package))


def read_all(pdfs, folder):
    """Reader name -> {pdf: text} for the readers installed."""
    out = {}
    if shutil.which("pdftotext"):
        for name, args in (("pdftotext", []), ("pdftotext -layout", ["-layout"]), ("pdftotext -raw", ["-raw"])):
            out[name] = {p: run(["pdftotext", "-enc", "UTF-8", *args, p, "-"]) for p in pdfs}
    if shutil.which("mutool"):
        out["mutool"] = {p: run(["mutool", "draw", "-q", "-F", "txt", "-o", "-", p]) for p in pdfs}
    if node_reader_there(folder, "@hyzyla/pdfium"):
        out["PDFium"] = node_texts("pdfium_text.mjs", pdfs, folder)
    if node_reader_there(folder, "pdfium-8046"):
        out["PDFium 8046"] = node_texts("pdfium_text.mjs", pdfs, folder, ["--package", "pdfium-8046"])
    if node_reader_there(folder, "pdfjs-dist"):
        out["pdf.js"] = node_texts("pdfjs_text.mjs", pdfs, folder)
    return out


def read_typed(path):
    lines = [l for l in open(path, encoding="utf-8").read().split("\n") if l.strip()]
    if lines and lines[0].strip() == "#words":
        return lines[1:], True
    return lines, False


def sets_in(folder):
    names = sorted(n[:-4] for n in os.listdir(folder)
                   if n.endswith(".pdf") and not any(n.endswith(f"-{suffix}.pdf") for suffix, _ in PEERS)
                   and os.path.exists(os.path.join(folder, n[:-4] + ".txt")))
    return [(n, os.path.join(folder, n + ".pdf"), os.path.join(folder, n + ".txt")) for n in names]


def summary(f):
    marks = f", {f.get('marks', 0)} direction marks"
    if "lines" not in f:
        return f"{f.get('intact', 0):4} of {f.get('words', 0):4} words intact" + marks
    return (f"{f.get('exact', 0):3} of {f['lines']:3} lines exact, {f.get('intact', 0):4} of {f['words']:4} words intact, "
            f"{f.get('letters_wrong', 0):4} of {f['letters']:5} letters out of place, "
            f"{f.get('spaces_kept', 0):4} of {f['spaces']:4} spaces kept" + marks)


def main():
    args = sys.argv[1:]
    opts = {}
    verbose = False
    rest = []
    i = 0
    while i < len(args):
        if args[i] in ("--json", "--check", "--record", "--node"):
            opts[args[i]] = args[i + 1]
            i += 2
        elif args[i] == "--all":
            opts["--all"] = True
            i += 1
        elif args[i] == "--verbose":
            verbose = True
            i += 1
        else:
            rest.append(args[i])
            i += 1
    verbose = verbose or bool(os.environ.get("VERBOSE"))
    folder = opts.get("--node", HERE)
    if len(rest) == 2:
        sets = [(os.path.splitext(os.path.basename(rest[0]))[0], rest[0], rest[1])]
    elif len(rest) == 1:
        sets = sets_in(rest[0])
    else:
        print(__doc__)
        return 2
    pdfs = []
    for name, pdf, _ in sets:
        pdfs.append(pdf)
        for suffix, _ in PEERS:
            peer = f"{pdf[:-4]}-{suffix}.pdf"
            if os.path.exists(peer):
                pdfs.append(peer)
    texts = read_all(pdfs, folder)
    figures = {}
    for name, pdf, txt in sets:
        typed, words_only = read_typed(txt)
        print(f"{name}: {len(typed)} {'paragraphs' if words_only else 'lines'}")
        figures[name] = {}
        for reader in READERS:
            if reader not in texts:
                continue
            row = {}
            for side, path in [("ours", pdf)] + [(suffix, f"{pdf[:-4]}-{suffix}.pdf") for suffix, _ in PEERS]:
                if path not in texts[reader]:
                    continue
                text = texts[reader][path]
                row[side] = measure_words(text, typed) if words_only else measure_lines(
                    text, typed, verbose and side == "ours", reader)
            figures[name][reader] = row
            print(f"  {reader:18} {'ours':6} {summary(row['ours'])}")
            for suffix, label in PEERS:
                if suffix in row:
                    print(f"  {'':18} {label:6} {summary(row[suffix])}")
    if "--json" in opts:
        with open(opts["--json"], "w", encoding="utf-8") as f:
            json.dump(figures, f, ensure_ascii=False, indent=1, sort_keys=True)
    if "--record" in opts:
        recorded = {name: {reader: row["ours"] for reader, row in readers.items()} for name, readers in figures.items()}
        with open(opts["--record"], "w", encoding="utf-8") as f:
            json.dump(recorded, f, ensure_ascii=False, indent=1, sort_keys=True)
            f.write("\n")
    if "--check" in opts:
        recorded = json.load(open(opts["--check"], encoding="utf-8"))
        worse, missing = [], []
        for name, readers in recorded.items():
            for reader, want in readers.items():
                got = figures.get(name, {}).get(reader, {}).get("ours")
                if got is None:
                    missing.append(f"{name}, {reader}")
                    continue
                for key in CHECKED:
                    if key not in want:
                        continue
                    g = got.get(key, 0)
                    if (g > want[key]) if key in FEWER else (g < want[key]):
                        worse.append(f"{name}, {reader}: {key} {g}, recorded {want[key]}")
        for w in worse:
            print("below its recorded figure: " + w)
        print(f"{len(worse)} figures below those recorded")
        if worse:
            return 1
        if missing and "--all" in opts:
            print("not measured (a reader or a set missing): " + "; ".join(missing))
            return 1 if os.environ.get("CI") == "true" else 77
        return 0
    return 0


sys.exit(main())
