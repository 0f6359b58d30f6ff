# Prints what a word-processing reader (python3-docx) finds in a .docx file, one fact per line,
# for the tests to compare with what was written: the body's paragraphs and tables in order,
# each table cell's paragraphs with their alignment, and the header's text and pictures.
import sys

import docx
from docx.oxml.ns import qn
from docx.table import Table
from docx.text.paragraph import Paragraph


def describe(p):
    # align is the stored value as the reader gives it; shown is the side the text shows on:
    # in a right-to-left paragraph the stored left and right are its leading and trailing edges.
    align = "-" if p.alignment is None else str(int(p.alignment))
    ppr = p._p.pPr
    bidi = ppr is not None and ppr.find(qn("w:bidi")) is not None
    shown = {"0": "2", "2": "0"}.get(align, align) if bidi else align
    rtl = all(r._r.rPr is not None and r._r.rPr.find(qn("w:rtl")) is not None for r in p.runs) and p.runs
    return "align=%s shown=%s bidi=%d rtl=%d %s" % (align, shown, bidi, bool(rtl), p.text)


d = docx.Document(sys.argv[1])
for el in d.element.body.iterchildren():
    if el.tag == qn("w:p"):
        p = Paragraph(el, d)
        print("para style=%s %s" % (p.style.name, describe(p)))
    elif el.tag == qn("w:tbl"):
        t = Table(el, d)
        print("table %d x %d" % (len(t.rows), len(t.columns)))
        for r, row in enumerate(t.rows, 1):
            for c, cell in enumerate(row.cells, 1):
                for p in cell.paragraphs:
                    print("cell %d %d %s" % (r, c, describe(p)))
print("header %s" % " | ".join(p.text for p in d.sections[0].header.paragraphs))
print("pictures %d" % len(d.inline_shapes))
