#!/usr/bin/python3
"""Parses HTML documents the way browsers do (html5lib) and prints their tables.

For each file: "FILE <path>", "TITLE <hex>", "SCRIPTS <count>", then per table "TABLE", per
row "ROW" and per cell "CELL <colspan> <rowspan> <text> <tags> <href> <dir>", where text is
the cell's text (a <br> as a line feed) as hexadecimal UTF-8, tags the names of the elements
inside the cell (comma separated) and href the first link's target as hexadecimal UTF-8;
"-" stands for an empty field.
"""
import sys

import html5lib


def hexed(text):
    return text.encode("utf-8").hex() if text else "-"


def cell_text(element):
    parts = []

    def walk(e):
        if e.text:
            parts.append(e.text)
        for child in e:
            if child.tag == "br":
                parts.append("\n")
            walk(child)
            if child.tail:
                parts.append(child.tail)

    walk(element)
    return "".join(parts)


def main():
    for path in sys.argv[1:]:
        with open(path, "rb") as f:
            doc = html5lib.parse(f.read(), treebuilder="etree", namespaceHTMLElements=False,
                                 transport_encoding="utf-8")
        print("FILE", path)
        title = doc.find(".//title")
        print("TITLE", hexed(title.text if title is not None else ""))
        print("SCRIPTS", len(doc.findall(".//script")))
        for table in doc.iter("table"):
            print("TABLE")
            for row in table.iter("tr"):
                print("ROW")
                for cell in row:
                    if cell.tag != "td":
                        continue
                    tags = sorted({e.tag for e in cell.iter() if e is not cell})
                    link = cell.find(".//a")
                    href = link.get("href", "") if link is not None else ""
                    print("CELL", cell.get("colspan", "1"), cell.get("rowspan", "1"),
                          hexed(cell_text(cell)), ",".join(tags) or "-", hexed(href),
                          cell.get("dir", "-"))


if __name__ == "__main__":
    main()
