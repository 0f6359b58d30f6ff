#!/usr/bin/python3
"""Reads an HTML file as browsers do (html5lib, which finds the encoding itself) and prints
"ENCODING <name>", then per table row "ROW" and per cell
"CELL <colspan> <rowspan> <text> <href> <img srcs>": text (a <br> as a line feed) and href as
hexadecimal UTF-8, the picture sources comma separated; "-" stands for an empty field.
"""
import os
import sys

import html5lib

# The cell reading of the report export's table checker.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "report", "export"))
from html_tables import cell_text, hexed  # noqa: E402


def main():
    with open(sys.argv[1], "rb") as f:
        parser = html5lib.HTMLParser(tree=html5lib.getTreeBuilder("etree"), namespaceHTMLElements=False)
        doc = parser.parse(f.read())
    print("ENCODING", parser.documentEncoding)
    for row in doc.iter("tr"):
        print("ROW")
        for cell in row:
            if cell.tag != "td":
                continue
            link = cell.find(".//a")
            imgs = ",".join(i.get("src", "") for i in cell.iter("img"))
            print("CELL", cell.get("colspan", "1"), cell.get("rowspan", "1"), hexed(cell_text(cell)),
                  hexed(link.get("href", "") if link is not None else ""), imgs or "-")


if __name__ == "__main__":
    main()
