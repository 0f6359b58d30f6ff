# Prints what a spreadsheet reader finds in an .xlsx file, one fact per line, for the tests to
# compare with what was written.
import sys

import openpyxl

wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
out = []
for row in ws.iter_rows():
    for c in row:
        if c.value is not None:
            out.append("value %s %s %r" % (c.coordinate, type(c.value).__name__, c.value))
        if c.has_style and c.style != "Normal":
            out.append("style %s %s" % (c.coordinate, c.style))
        if c.number_format != "General":
            out.append("numfmt %s %s" % (c.coordinate, c.number_format))
        b = c.border
        sides = "".join(k for k, s in (("L", b.left), ("R", b.right), ("T", b.top), ("B", b.bottom))
                        if s is not None and s.style)
        if sides:
            out.append("border %s %s" % (c.coordinate, sides))
for st in wb._named_styles:
    if st.name == "Normal":
        continue
    f = st.font
    color = f.color.rgb if f.color is not None else None
    fill = st.fill.fgColor.rgb if st.fill is not None and st.fill.fill_type == "solid" else None
    a = st.alignment
    out.append("named %s font=%s,%g,b%d,i%d,u%d,%s fill=%s h=%s v=%s rot=%s" % (
        st.name, f.name, f.sz, bool(f.b), bool(f.i), bool(f.u), color, fill,
        a.horizontal, a.vertical, a.textRotation))
for r, d in sorted(ws.row_dimensions.items()):
    if d.height is not None:
        out.append("height %d %g" % (r, d.height))
for k, d in sorted(ws.column_dimensions.items()):
    if d.customWidth:
        out.append("width %s %g" % (k, d.width))
for m in sorted(str(m) for m in ws.merged_cells.ranges):
    out.append("merge %s" % m)
pm = ws.page_margins
out.append("margins %g %g %g %g" % (pm.left, pm.right, pm.top, pm.bottom))
out.append("orientation %s" % ws.page_setup.orientation)
out.append("paper %s" % ws.page_setup.paperSize)
out.append("breaks %s" % ",".join(str(b.id) for b in ws.row_breaks.brk))
out.append("gridlines %s" % ws.sheet_view.showGridLines)
out.append("righttoleft %s" % bool(ws.sheet_view.rightToLeft))
ps = ws.sheet_properties.pageSetUpPr
out.append("fit %s %s %s" % (bool(ps is not None and ps.fitToPage), ws.page_setup.fitToWidth,
                             ws.page_setup.fitToHeight))
for img in ws._images:
    a = img.anchor
    out.append("picture %d,%d +%d,%d %dx%d" % (a._from.col, a._from.row, a._from.colOff,
                                              a._from.rowOff, a.ext.width, a.ext.height))
print("\n".join(out))
