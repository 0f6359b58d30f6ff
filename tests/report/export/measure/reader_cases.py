#!/usr/bin/env python3
"""Hand-made variants of an exported PDF, to show what each reader makes of each way of writing
the same glyphs at the same places.

Usage: reader_cases.py FILE.pdf OUT_FOLDER

FILE.pdf is a file of the PDF export (say the tests' invoice-layouts/a4-joined.pdf). Its text
lines are written again, every glyph where it stands, in these ways (one file each):
  written.pdf        as the export writes them (the input, uncompressed)
  joiner-point.pdf   joiners and the slivers carrying a ligature's second letter without width,
                     at the place where they stand (how joiners were written before: poppler
                     takes such a character for the end of a line)
  visual-order.pdf   the glyphs of each line from left to right (how lines were written before
                     their glyphs went in the order of their characters: mupdf reads right-to-
                     left words backwards)
Each can then be measured with copy_text_readers.py and the lines typed into FILE.pdf. Needs
qpdf and its fix-qdf.
"""
import os
import re
import subprocess
import sys

SLIVER = 50  # the export's sliver width, thousandths of an em


def objects(text):
    return {int(m.group(1)): m.group(2) for m in re.finditer(r"\n(\d+) 0 obj\n(.*?)\nendobj", text, re.S)}


def fonts(text):
    """Each font resource name: its widths by code and the codes of joiners and slivers."""
    objs = objects(text)
    widths = {}
    for n, o in objs.items():
        if "/CIDFontType" in o:
            m = re.search(r"/W \[(.*?)\n  \]", o, re.S)
            w = {}
            if m:
                # "c [w1 w2 ...]" runs
                for start, run in re.findall(r"(\d+)\s*\[([\d\s]*)\]", m.group(1)):
                    for i, v in enumerate(run.split()):
                        w[int(start) + i] = int(v)
            dw = re.search(r"/DW (\d+)", o)
            widths[n] = (w, int(dw.group(1)) if dw else 1000)
    unicode_maps = {}
    for n, o in objs.items():
        if "beginbfchar" in o:
            unicode_maps[n] = dict(re.findall(r"<([0-9A-Fa-f]{2}|[0-9A-Fa-f]{4})> <([0-9A-Fa-f]+)>", o))
    out = {}
    type0 = {}
    for n, o in objs.items():
        d = re.search(r"/DescendantFonts \[\s*(\d+) 0 R", o)
        u = re.search(r"/ToUnicode (\d+) 0 R", o)
        if d:
            w, dw = widths[int(d.group(1))]
            # An encoding map of the export's own: codes below 0x80 in one byte, the rest in two
            # from 0x8000.
            short = re.search(r"/Encoding \d+ 0 R", o) is not None
            raw = unicode_maps.get(int(u.group(1)), {}) if u else {}
            m = {code_of(a, short): b for a, b in raw.items()}
            slivers = {c for c, t in m.items() if w.get(c) == SLIVER}
            type0[n] = (w, dw, slivers, int(d.group(1)), short)
    for n, o in objs.items():
        for name, ref in re.findall(r"/(F\d+) (\d+) 0 R", o):
            if int(ref) in type0:
                out[name] = type0[int(ref)]
    return out


def code_of(hexes, short):
    c = int(hexes, 16)
    return c - 0x7F80 if short and len(hexes) == 4 else c


def code_hex(code, short):
    if not short:
        return "%04x" % code
    return "%02x" % code if code < 0x80 else "%04x" % (code + 0x7F80)


def tokens(array):
    """The strings (as bytes) and numbers of a TJ array or a Tj operand, in order."""
    out, i, n = [], 0, len(array)
    escapes = {"n": 10, "r": 13, "t": 9, "b": 8, "f": 12}
    while i < n:
        ch = array[i]
        if ch == "<":
            j = array.index(">", i)
            out.append(bytes.fromhex(array[i + 1:j]))
            i = j + 1
        elif ch == "(":
            data, depth, i = bytearray(), 1, i + 1
            while True:
                ch = array[i]
                if ch == "\\":
                    nxt = array[i + 1]
                    if nxt in "01234567":
                        k = i + 1
                        while k < i + 4 and array[k] in "01234567":
                            k += 1
                        data.append(int(array[i + 1:k], 8) & 0xFF)
                        i = k
                        continue
                    if nxt in "\r\n":  # a line continuation
                        i += 2
                        continue
                    data.append(escapes.get(nxt, ord(nxt)))
                    i += 2
                    continue
                if ch == "(":
                    depth += 1
                elif ch == ")":
                    depth -= 1
                    if depth == 0:
                        i += 1
                        break
                data.append(ord(ch) & 0xFF)
                i += 1
            out.append(bytes(data))
        elif ch in "-.0123456789":
            m = re.match(r"-?[\d.]+", array[i:])
            out.append(float(m.group(0)))
            i += len(m.group(0))
        else:
            i += 1
    return out


def glyphs_of(array, font):
    """The glyphs of a TJ array: (position, code, width), positions in thousandths of the size."""
    w, dw = font[0], font[1]
    pen, out = 0.0, []
    for token in tokens(array):
        if isinstance(token, bytes):
            i = 0
            while i < len(token):
                size = 1 if font[4] and token[i] < 0x80 else 2
                c = code_of(token[i:i + size].hex(), font[4])
                i += size
                out.append([pen, c, w.get(c, dw)])
                pen += w.get(c, dw)
        else:
            pen -= token
    return out


def write_array(glyphs, short):
    parts, pen, run = [], 0.0, ""
    for at, code, width in glyphs:
        move = pen - at
        if abs(move) >= 0.005:
            if run:
                parts.append("<" + run + ">")
                run = ""
            parts.append(("%.2f" % move).rstrip("0").rstrip("."))
        run += code_hex(code, short)
        pen = at + width
    if run:
        parts.append("<" + run + ">")
    return "[" + " ".join(parts) + "] TJ"


def variant(text, kind):
    table = fonts(text)
    out, font = [], None
    for line in text.split("\n"):
        m = re.match(r"/(F\d+) [\d.]+ Tf", line)
        if m:
            font = table.get(m.group(1))
        m = re.match(r"^\[(.*)\] TJ$", line) or re.match(r"^(<[0-9a-fA-F]+>|\(.*\)) Tj$", line)
        if m and font:
            g = glyphs_of(m.group(1), font)
            if kind == "joiner-point":
                for item in g:
                    if item[1] in font[2]:
                        item[0] += item[2]
                        item[2] = 0
            elif kind == "visual-order":
                g.sort(key=lambda item: item[0])
            line = write_array(g, font[4])
        out.append(line)
    text = "\n".join(out)
    if kind == "joiner-point":
        # The slivers' widths in the fonts: none.
        for w, dw, slivers, descendant, _ in {f[3]: f for f in table.values()}.values():
            if not slivers:
                continue
            widths = " ".join("%d [%d]" % (c, 0 if c in slivers else v) for c, v in sorted(w.items()))
            head = "\n%d 0 obj\n" % descendant
            at = text.index(head)
            end = text.index("\nendobj", at)
            body = re.sub(r"/W \[(.*?)\n  \]", "/W [ " + widths + " ]", text[at:end], flags=re.S)
            text = text[:at] + body + text[end:]
    return text


def main():
    src, folder = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    qdf = os.path.join(folder, "written.qdf")
    subprocess.run(["qpdf", "--qdf", "--object-streams=disable", "--stream-data=uncompress", src, qdf], check=True)
    text = open(qdf, "rb").read().decode("latin-1")
    for kind in ("written", "joiner-point", "visual-order"):
        made = text if kind == "written" else variant(text, kind)
        raw = os.path.join(folder, kind + ".qdf")
        with open(raw, "wb") as f:
            f.write(made.encode("latin-1"))
        with open(os.path.join(folder, kind + ".pdf"), "wb") as f:
            subprocess.run(["fix-qdf", raw], stdout=f, check=True)
        os.remove(raw)
        print(os.path.join(folder, kind + ".pdf"))


main()
