// The clipboard keys' plain-text exchange: the selected cells as lines of tab-separated texts,
// and such text pasted from the selection's top-left cell on.
#include <algorithm>

#include "grid/core/StringGrid.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Clipboard.h"

void TRavUvuzovOvaz::CopySelectionToClipboard() {
  const TGridRect s = Selection();
  String text;
  for (Integer r = s.Top; r <= s.Bottom; ++r) {
    if (r > s.Top) text += u"\r\n";
    for (Integer c = s.Left; c <= s.Right; ++c) {
      if (c > s.Left) text += u'\t';
      const Integer rc = DisplayToRealCol(c);
      if (!InGrid(rc, r) || IsMergedNonBaseCell(rc, r)) continue;
      // Line breaks inside a cell would split it into rows when pasted back.
      String v = Cells(rc, r);
      for (Char& ch : v)
        if (ch == u'\r' || ch == u'\n' || ch == u'\t') ch = u' ';
      text += v;
    }
  }
  Clipboard()->SetAsText(text);
}

void TRavUvuzovOvaz::CutSelectionToClipboard() {
  CopySelectionToClipboard();
  const TGridRect s = Selection();
  bool changed = false;
  for (Integer r = s.Top; r <= s.Bottom; ++r)
    for (Integer c = s.Left; c <= s.Right; ++c) {
      const Integer rc = DisplayToRealCol(c);
      if (!InGrid(rc, r) || !IsEditable(c, r) || Cells(rc, r).empty()) continue;
      SetCells(rc, r, String());
      changed = true;
    }
  if (changed) {
    FGridModified = true;
    if (EditorMode()) InvalidateEditor();
    DoCellsChanged(TRect(s.Left, s.Top, s.Right, s.Bottom));
  }
}

void TRavUvuzovOvaz::PasteSelectionFromClipboard() {
  String text = Clipboard()->AsText();
  if (text.empty()) return;
  // One line break at the end closes the last row, it opens no new one.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, u"\r\n") == 0)
    text.resize(text.size() - 2);
  else if (!text.empty() && text.back() == u'\n')
    text.pop_back();
  const TGridRect s = Selection();
  Integer r = s.Top, c = s.Left, maxC = c;
  bool changed = false;
  String cell;
  auto put = [&] {
    const Integer rc = DisplayToRealCol(c);
    // Cells beyond the grid, fixed cells and read-only cells keep what they have.
    if (c < ColCount() && r < RowCount() && InGrid(rc, r) && IsEditable(c, r) && Cells(rc, r) != cell) {
      SetCells(rc, r, cell);
      changed = true;
    }
    maxC = std::max(maxC, c);
    cell.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    Char ch = text[i];
    if (ch == u'\t') {
      put();
      ++c;
    } else if (ch == u'\r' || ch == u'\n') {
      put();
      if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      ++r;
      c = s.Left;
    } else {
      cell += ch;
    }
  }
  put();
  if (changed) {
    FGridModified = true;
    if (EditorMode()) InvalidateEditor();
    DoCellsChanged(TRect(s.Left, s.Top, std::min(maxC, ColCount() - 1), std::min(r, RowCount() - 1)));
  }
}
