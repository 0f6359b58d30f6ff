// The grid's clipboard exchange: the one path of the clipboard keys, the grid's copy, cut and
// paste operations, the smart fill of a selection and the drop target's text paste.
#include "grid/core/exchange/GridClipboard.h"

#include <algorithm>
#include <cstdio>

#include "drawing/GridNumbers.h"
#include "drawing/GridText.h"
#include "drawing/RichText.h"
#include "grid/core/model/CellRangeOperations.h"
#include "grid/core/exchange/CellStreams.h"
#include "grid/core/model/GridLocale.h"
#include "grid/core/model/GridOptions.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/window/Clipboard.h"

// The grid's memory of its clipboard operations.
struct TGridClipboardState {
  static TPoint& TopLeft(TRavUvuzovOvaz* G) { return G->FClipTopLeft; }
  static TClipOperation& LastOp(TRavUvuzovOvaz* G) { return G->FClipLastOp; }
  static bool& PasteAll(TRavUvuzovOvaz* G) { return G->FPasteAll; }
};

namespace {

using TState = TGridClipboardState;

bool StartsWith(const String& S, StringView P) { return S.size() >= P.size() && StringView(S).substr(0, P.size()) == P; }

bool CanPaste(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow) {
  return Grid->Navigation()->AllowClipboardAlways() || Grid->IsEditable(ACol, ARow);
}

// Scoped opening of the clipboard: closed also when an exception escapes.
struct TOpenClipboard {
  TClipboard* C;
  explicit TOpenClipboard(TClipboard* AC) : C(AC) { C->Open(); }
  ~TOpenClipboard() { C->Close(); }
};

// A sequence of undoable changes, closed also when an exception escapes.
struct TUndoSequence {
  TVurAzurUndoRedo* U;
  explicit TUndoSequence(TRavUvuzovOvaz* Grid) : U(Grid->UndoRedo()) {
    if (U) U->StartSequence();
  }
  ~TUndoSequence() {
    if (U) U->StopSequence();
  }
};

struct TPasteCellsBracket {
  TRavUvuzovOvaz* G;
  explicit TPasteCellsBracket(TRavUvuzovOvaz* AG) : G(AG) { G->BeginPasteCells(); }
  ~TPasteCellsBracket() { G->EndPasteCells(); }
};

// The text one cell contributes to a copy.
String CellClipText(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow) {
  String t;
  const Integer rc = Grid->DisplayToRealCol(ACol);
  if (rc < 0 || rc >= Grid->AllColCount() || ARow < 0 || ARow >= Grid->RowCount()) return t;
  Grid->SaveCell(rc, ARow, t);
  if (StartsWith(t, u"|\\")) {
    String w;
    UnescapeWideText(t, w);
    t = w;
  }
  if (!Grid->Navigation()->CopyHTMLTagsToClipboard() && t.find(u"</") != String::npos) {
    t = Grid->StrippedCells(rc, ARow);
  } else if (t.find(u"{\\") != String::npos) {
    TRichTextDocument doc;
    Grid->CellToRich(rc, ARow, doc);
    t = doc.PlainText();
  }
  // Line breaks last, on the final text, so that a field is quoted once and pastes back whole.
  if (Grid->ExcelClipboardFormat() && LineCount(t, Grid->Multilinecells()) > 1) {
    QuoteMultiLine(t);
  } else if (t.find(u'\r') != String::npos) {
    // CR LF becomes one LF: turning each CR into LF would double every line break when the
    // text is pasted back.
    CRLFToLF(t);
    String l;
    CRToLF(t, l);
    t = u"\"" + l + u"\"";
  }
  return t;
}

// Whether a display column and row address a cell of the grid.
bool Inside(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow) {
  const Integer rc = Grid->DisplayToRealCol(ACol);
  return rc >= 0 && rc < Grid->AllColCount() && ARow >= 0 && ARow < Grid->RowCount();
}

bool EndsWithLineBreak(const String& Text) { return !Text.empty() && (Text.back() == u'\r' || Text.back() == u'\n'); }

}  // namespace

UINT GridClipboardFormat() { return RegisterClipboardFormat(u"TRavUvuzovOvaz Cells"); }

void ExtendSelectionToMergedCells(TRavUvuzovOvaz* Grid) {
  const TGridRect s = Grid->Selection();
  TGridRect n = s;
  if (Grid->IsMergedCell(s.Left, s.Top)) {
    const TPoint b = Grid->BaseCell(s.Left, s.Top);
    n.Left = b.X;
    n.Top = b.Y;
  }
  if (Grid->IsMergedCell(s.Right, s.Bottom)) {
    const TPoint b = Grid->BaseCell(s.Right, s.Bottom);
    const TPoint span = Grid->CellSpan(b.X, b.Y);
    n.Right = std::min(b.X + std::max(0, span.X), Grid->ColCount() - 1);
    n.Bottom = std::min(b.Y + std::max(0, span.Y), Grid->RowCount() - 1);
  }
  if (n.Left != s.Left || n.Top != s.Top || n.Right != s.Right || n.Bottom != s.Bottom) Grid->SetSelection(n);
}

String ClipboardTextOfRect(TRavUvuzovOvaz* Grid, TRect R, bool UseFilter) {
  TMouseActions* ma = Grid->MouseActions();
  auto rowTaken = [&](Integer r) {
    if (!UseFilter || !ma->DisjunctRowSelect() || ma->DisjunctColSelect()) return true;
    return Grid->RowSelect(ma->RowSelectPersistent() ? Grid->DisplayToRealRow(r) : r);
  };
  auto colTaken = [&](Integer c) { return !UseFilter || !ma->DisjunctColSelect() || Grid->ColSelect(c); };
  String text;
  for (Integer r = R.Top; r <= R.Bottom; ++r) {
    if (!rowTaken(r)) continue;
    Grid->ExportNotification(1, r);
    bool first = true;
    for (Integer c = R.Left; c <= R.Right; ++c) {
      if (!colTaken(c)) continue;
      // Separators only between the columns taken: a trailing TAB would paste an extra empty
      // field over the next cell.
      if (!first) text += u'\t';
      first = false;
      text += CellClipText(Grid, c, r);
    }
    if (R.Top < R.Bottom) text += u"\r\n";
  }
  return text;
}

TBytes RtfToClipboardBytes(const String& Rtf) {
  TBytes b;
  b.reserve(Rtf.size());
  for (Char ch : Rtf) {
    if (ch < 0x80) {
      b.push_back(Byte(ch));
      continue;
    }
    // \uN takes a signed 16-bit value; "?" is the fallback for readers without Unicode.
    const std::string esc = "\\u" + std::to_string(int16_t(ch)) + "?";
    b.insert(b.end(), esc.begin(), esc.end());
  }
  return b;
}

String RtfFromClipboardBytes(const TBytes& Bytes) {
  const auto end = std::find(Bytes.begin(), Bytes.end(), Byte(0));
  return FromAnsi(std::string_view(reinterpret_cast<const char*>(Bytes.data()), size_t(end - Bytes.begin())));
}

std::string ClipboardHTMLDescription(const String& Fragment) {
  const std::string head =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">"
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head><body>"
      "<!--StartFragment-->";
  const std::string tail = "<!--EndFragment--></body></html>";
  const std::string body = UTF8Encode(Fragment);
  auto field = [](const char* Name, size_t V) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s%010zu\r\n", Name, V);
    return std::string(buf);
  };
  // Every header line has a fixed width, so its length is known before the offsets are.
  const std::string version = "Version:1.0\r\n";
  const size_t headerLen = version.size() + field("StartHTML:", 0).size() + field("EndHTML:", 0).size() +
                           field("StartFragment:", 0).size() + field("EndFragment:", 0).size();
  const size_t startHtml = headerLen, startFragment = startHtml + head.size();
  const size_t endFragment = startFragment + body.size(), endHtml = endFragment + tail.size();
  std::string r = version;
  r += field("StartHTML:", startHtml) + field("EndHTML:", endHtml) + field("StartFragment:", startFragment) +
       field("EndFragment:", endFragment);
  return r + head + body + tail;
}

void CopyHTMLToClipboard(const String& Fragment) {
  const std::string d = ClipboardHTMLDescription(Fragment);
  TClipboard* cb = Clipboard();
  TOpenClipboard open(cb);
  cb->SetAsBytes(Word(RegisterClipboardFormat(u"HTML Format")), std::vector<Byte>(d.begin(), d.end()));
  cb->SetAsText(Fragment);
}

void CopyRectToClipboard(TRavUvuzovOvaz* Grid, TRect R, bool UseFilter) {
  TState::TopLeft(Grid) = TPoint(R.Left, R.Top);
  Grid->ExportNotification(0, -1);
  const bool wholeRows = R.Top <= Grid->FixedRows() && R.Bottom >= Grid->RowCount() - Grid->FixedFooters() - 1;
  for (Integer r = R.Top; r <= R.Bottom; ++r) Grid->ExportNotification(wholeRows ? 1 : 3, r);
  const String text = ClipboardTextOfRect(Grid, R, UseFilter);
  TClipboard* cb = Clipboard();
  TOpenClipboard open(cb);
  cb->SetAsText(text);
  if (Grid->Navigation()->AllowRTFClipboard()) {
    const Integer rc = Grid->DisplayToRealCol(R.Left);
    const String rich = rc >= 0 && rc < Grid->ColCount() ? Grid->GetCellEx(rc, R.Top) : String();
    if (rich.find(u"{\\") != String::npos)
      cb->SetAsBytes(Word(RegisterClipboardFormat(u"Rich Text Format")), RtfToClipboardBytes(rich));
  }
  if (Grid->Navigation()->AllowFmtClipboard()) {
    TMemoryStream m;
    SaveRectToBinStream(Grid, R, &m);
    const Byte* p = static_cast<const Byte*>(m.Memory());
    cb->SetAsBytes(Word(GridClipboardFormat()), std::vector<Byte>(p, p + m.Size()));
  }
  Grid->ExportNotification(2, -1);
}

bool ClipboardLineFeedsBreak(const String& Text) { return Text.find(u'\r') == String::npos; }

size_t ClipboardLineEnd(const String& Text, size_t From, bool LineFeedsBreak) {
  if (!LineFeedsBreak) return Text.find(u'\r', From);
  bool quoted = false, fieldStart = true;
  for (size_t i = From; i < Text.size(); ++i) {
    const Char c = Text[i];
    if (quoted) {
      // A doubled quote is a quote of the text; a quote closes the field only where the field
      // ends, so a lone quote inside keeps the field's line breaks its own.
      if (c != u'"') continue;
      if (i + 1 < Text.size() && Text[i + 1] == u'"') {
        ++i;
        continue;
      }
      quoted = !(i + 1 == Text.size() || Text[i + 1] == u'\t' || Text[i + 1] == u'\n');
      continue;
    }
    if (c == u'\n') return i;
    if (fieldStart && c == u'"') quoted = true;
    fieldStart = c == u'\t';
  }
  return String::npos;
}

size_t AfterClipboardLineBreak(const String& Text, size_t End) {
  return End + (Text[End] == u'\r' && End + 1 < Text.size() && Text[End + 1] == u'\n' ? 2 : 1);
}

void MeasureClipboardText(const String& Text, Integer& Cols, Integer& Rows) {
  Cols = 1;
  Rows = 0;
  const bool lf = ClipboardLineFeedsBreak(Text);
  for (size_t i = 0;;) {
    const size_t e = ClipboardLineEnd(Text, i, lf);
    const size_t end = e == String::npos ? Text.size() : e;
    Cols = std::max(Cols, Integer(1 + std::count(Text.begin() + i, Text.begin() + end, u'\t')));
    if (e == String::npos) break;
    i = AfterClipboardLineBreak(Text, e);
    // A final line break closes the last line and opens none.
    if (i >= Text.size()) break;
    ++Rows;
  }
}

// The end of the rows a paste fills: a visible fixed footer stays the last row.
bool FooterRowShown(TRavUvuzovOvaz* Grid) {
  return Grid->FloatingFooter()->Visible() && Grid->FloatingFooter()->FooterStyle() == fsFixedLastRow;
}
Integer PastedRowsEnd(TRavUvuzovOvaz* Grid) { return FooterRowShown(Grid) ? Grid->RowCount() - 1 : Grid->RowCount(); }

// N more rows for a paste, above the footer row where it shows.
void GrowPastedRows(TRavUvuzovOvaz* Grid, Integer N) {
  if (FooterRowShown(Grid)) Grid->InsertRows(Grid->RowCount() - 1, N);
  else Grid->SetRowCount(Grid->RowCount() + N);
}

Integer PasteText(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow, Integer& Lines, Integer& LastLineFields,
                  const String& Text) {
  Lines = 0;
  LastLineFields = 0;
  TNavigation* nav = Grid->Navigation();
  if (ACol < 0 || ARow < 0) return 0;
  if (!Grid->Options().Contains(goEditing) && !nav->AllowClipboardAlways() &&
      !Grid->MouseActions()->RangeSelectAndEdit())
    return 0;
  Integer count = 0, col = ACol, row = ARow, maxCol = -1, maxRow = -1;
  {
    TUndoSequence undo(Grid);
    const bool lf = ClipboardLineFeedsBreak(Text);
    size_t i = 0;
    while (i <= Text.size()) {
      size_t e = ClipboardLineEnd(Text, i, lf);
      const bool last = e == String::npos;
      if (last) e = Text.size();
      const String line = Text.substr(i, e - i);
      ++Lines;
      Grid->ImportNotification(TState::PasteAll(Grid) ? 1 : 3, row);
      if (!line.empty() && nav->ClipboardPasteAction() == paInsert && row < Grid->RowCount())
        Grid->InsertRows(row, 1);
      Integer fields = 0;
      size_t f = 0;
      for (;;) {
        size_t t = line.find(u'\t', f);
        const bool lastField = t == String::npos;
        if (lastField) t = line.size();
        String v = line.substr(f, t - f);
        ++fields;
        ++count;
        // A quoted multi-line field: line breaks as LF, or as character 11 in the
        // spreadsheet form.
        if (v.find(u'\n') != String::npos || v.find(Char(11)) != String::npos) {
          if (!v.empty() && v.front() == u'"') v.erase(0, 1);
          if (!v.empty() && v.back() == u'"') v.pop_back();
          VTabToCRLF(v);
        }
        if (col == Grid->ColCount() && nav->AllowClipboardColGrow()) Grid->SetColCount(col + 1);
        const bool skipEmptyTail = lastField && last && v.empty();
        if (!skipEmptyTail && col < Grid->ColCount() && row < Grid->RowCount() && CanPaste(Grid, col, row)) {
          bool allow = true;
          const bool wide = StartsWith(v, u"|\\");
          String w;
          if (wide) {
            UnescapeWideText(v, w);
            if (Grid->OnClipboardBeforePasteWideCell) Grid->OnClipboardBeforePasteWideCell(Grid, col, row, w, allow);
            EscapeWideText(w, v);
          } else if (Grid->OnClipboardBeforePasteCell) {
            Grid->OnClipboardBeforePasteCell(Grid, col, row, v, allow);
          }
          if (allow) {
            Grid->PasteCell(col, row, v);
            maxCol = std::max(maxCol, col);
            maxRow = std::max(maxRow, row);
            if (wide && Grid->OnClipboardAfterPasteWideCell) Grid->OnClipboardAfterPasteWideCell(Grid, col, row, w);
            else if (!wide && Grid->OnClipboardAfterPasteCell) Grid->OnClipboardAfterPasteCell(Grid, col, row, v);
          }
        }
        if (lastField) break;
        f = t + 1;
        ++col;
      }
      LastLineFields = fields;
      if (last) break;
      i = AfterClipboardLineBreak(Text, e);
      col = ACol;
      ++row;
      if (row == PastedRowsEnd(Grid) && i < Text.size() && nav->AllowClipboardRowGrow()) GrowPastedRows(Grid, 1);
    }
  }
  if (maxCol >= 0) {
    const TRect done(ACol, ARow, maxCol, maxRow);
    Grid->ClipboardOperationDone(TState::TopLeft(Grid), done, TState::LastOp(Grid));
    Grid->DoCellsChanged(TRect(Grid->DisplayToRealCol(ACol), ARow, Grid->DisplayToRealCol(maxCol), maxRow));
  }
  return count;
}

Integer PasteFromClipboardAt(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow, Integer& Rows, Integer& Cols) {
  TClipboard* cb = Clipboard();
  TNavigation* nav = Grid->Navigation();
  Rows = Cols = 0;
  if (Grid->UseGridClipboardFormat() && cb->HasFormat(Word(GridClipboardFormat()))) {
    // The grid's own cells obey the rules a pasted text does: nothing lands in a grid that
    // takes no edits, nor in a cell that refuses them.
    if (!(Grid->Options().Contains(goEditing) || nav->AllowClipboardAlways() ||
          Grid->MouseActions()->RangeSelectAndEdit()))
      return 0;
    TPasteCellsBracket bracket(Grid);
    TUndoSequence undo(Grid);
    const std::vector<Byte> b = cb->AsBytes(Word(GridClipboardFormat()));
    TMemoryStream m;
    m.WriteBuffer(b.data(), Int64(b.size()));
    m.SetPosition(0);
    // Other programs can put anything under this name: the whole block is checked before the
    // grid grows for it.
    const TBinStreamHeader h = CheckBinStream(&m);
    const bool insert = nav->ClipboardPasteAction() == paInsert;
    if (nav->AllowClipboardRowGrow() || nav->AllowClipboardColGrow() || insert) {
      if (h.ColCount + ACol >= Grid->ColCount() && nav->AllowClipboardColGrow()) Grid->SetColCount(h.ColCount + ACol);
      if (h.RowCount + ARow > PastedRowsEnd(Grid) && nav->AllowClipboardRowGrow())
        GrowPastedRows(Grid, h.RowCount + ARow - PastedRowsEnd(Grid));
      Rows = Grid->RowCount();
      Cols = Grid->ColCount();
      if (insert && h.RowCount > 0) Grid->InsertRows(ARow, h.RowCount);
    }
    PasteBinStreamAt(Grid, TPoint(ACol, ARow), &m, [Grid](Integer C, Integer R) { return CanPaste(Grid, C, R); });
    const TRect done(ACol, ARow, ACol + h.ColCount - 1, ARow + h.RowCount - 1);
    const bool own = Grid->HandleAllocated() && h.ID == Integer(reinterpret_cast<intptr_t>(Grid->Handle()));
    Grid->ClipboardOperationDone(own ? TState::TopLeft(Grid) : TPoint(-1, -1), done, TState::LastOp(Grid));
    if (h.ColCount > 0 && h.RowCount > 0)
      Grid->DoCellsChanged(TRect(ACol, ARow, std::min(done.Right, Grid->ColCount() - 1),
                                 std::min(done.Bottom, Grid->RowCount() - 1)));
    return h.ColCount * h.RowCount;
  }
  const Word rtf = Word(RegisterClipboardFormat(u"Rich Text Format"));
  if (nav->AllowRTFClipboard() && cb->HasFormat(rtf)) {
    const String rich = RtfFromClipboardBytes(cb->AsBytes(rtf));
    if (CanPaste(Grid, ACol, ARow)) Grid->PasteCell(ACol, ARow, rich);
    Rows = Cols = 1;
    return 0;
  }
  if (cb->HasFormat(CF_UNICODETEXT) || cb->HasFormat(CF_TEXT)) return PasteText(Grid, ACol, ARow, Rows, Cols, cb->AsText());
  return 0;
}

// ---- The grid's operations

void TRavUvuzovOvaz::CopyToClipBoard() {
  CopyRectToClipboard(this, TRect(SaveStartCol(this), SaveStartRow(this), SaveEndCol(this), SaveEndRow(this)));
  FClipLastOp = coCopy;
}

void TRavUvuzovOvaz::CopySelectionToClipboard() {
  ExtendSelectionToMergedCells(this);
  const TGridRect s = Selection();
  TRect r(s.Left, s.Top, s.Right, s.Bottom);
  bool filter = false;
  if (FMouseActions->DisjunctRowSelect() && !FNavigation->AllowFmtClipboard()) {
    r = TRect(TBaseGrid::FixedCols(), SaveStartRow(this), ColCount() - FixedRightCols() - 1, SaveEndRow(this));
    filter = true;
  } else if (FMouseActions->DisjunctColSelect() && !FNavigation->AllowFmtClipboard()) {
    r = TRect(SaveStartCol(this), SaveStartRow(this), SaveEndCol(this), SaveEndRow(this));
    filter = true;
  }
  CopyRectToClipboard(this, r, filter);
  FClipLastOp = coCopy;
}

void TRavUvuzovOvaz::CutToClipboard() {
  CopyToClipBoard();
  FClipLastOp = coCut;
  const TRect r(SaveStartCol(this), SaveStartRow(this), SaveEndCol(this), SaveEndRow(this));
  for (Integer row = r.Top; row <= r.Bottom; ++row) {
    for (Integer c = r.Left; c <= r.Right; ++c)
      // The copy took the shown columns: a hidden one keeps its text.
      if (FNavigation->AllowClipboardAlways() || IsEditable(c, row)) SetCellEx(RealColIndex(c), row, String());
    if (ShowModified()->Enabled()) SetRowModified(row, true);
  }
  FGridModified = true;
  if (EditorMode()) InvalidateEditor();
  // Footers and listeners learn of the cleared cells as of any other change.
  DoCellsChanged(r);
}

void TRavUvuzovOvaz::CutSelectionToClipboard() {
  const TGridRect s = Selection();
  CopySelectionToClipboard();
  FClipLastOp = coCut;
  const bool modified = ShowModified()->Enabled();
  // Picked rows (columns) lose the cells the copy took, no others: not their headers, right
  // fixed columns, footers or hidden columns. One undo step for all of them.
  auto remember = [&](Integer RealCol, Integer ARow) {
    if (!UndoRedo()) return;
    const String old = GridCells(RealCol, ARow);
    if (!old.empty()) UndoRedo()->RegisterChange(RealCol, DisplayToRealRow(ARow), old, String());
  };
  const bool fmt = FNavigation->AllowFmtClipboard();
  if (FMouseActions->DisjunctRowSelect()) {
    TUndoSequence undo(this);
    const Integer c0 = fmt ? s.Left : TBaseGrid::FixedCols(), c1 = fmt ? s.Right : ColCount() - FixedRightCols() - 1;
    const Integer r0 = std::max(TBaseGrid::FixedRows(), SaveStartRow(this)), r1 = SaveEndRow(this);
    for (Integer r = r0; r <= r1; ++r) {
      if (!RowSelect(FlagRowOf(r))) continue;
      // Shown columns in runs of adjacent real columns.
      for (Integer c = c0; c <= c1;) {
        const Integer first = DisplayToRealCol(c);
        Integer last = first;
        remember(first, r);
        for (++c; c <= c1 && DisplayToRealCol(c) == last + 1; ++c) remember(++last, r);
        ClearRect(first, r, last, r);
      }
      if (modified) SetRowModified(r, true);
    }
  } else if (FMouseActions->DisjunctColSelect()) {
    TUndoSequence undo(this);
    const Integer r0 = fmt ? s.Top : SaveStartRow(this), r1 = fmt ? s.Bottom : SaveEndRow(this);
    for (Integer c = std::max(TBaseGrid::FixedCols(), SaveStartCol(this)); c <= SaveEndCol(this); ++c) {
      if (!ColSelect(c)) continue;
      // The marks are by shown column; the cells by real one.
      const Integer rc = DisplayToRealCol(c);
      for (Integer r = r0; r <= r1; ++r) remember(rc, r);
      ClearRect(rc, r0, rc, r1);
    }
  } else {
    TUndoSequence undo(this);
    for (Integer r = s.Top; r <= s.Bottom; ++r) {
      for (Integer c = s.Left; c <= s.Right; ++c) {
        const Integer rc = RealColIndex(c);
        if (!InGrid(rc, r) || !(FNavigation->AllowClipboardAlways() || IsEditable(c, r))) continue;
        if (UndoRedo()) UndoRedo()->RegisterChange(rc, DisplayToRealRow(r), GridCells(rc, r), String());
        SetCellEx(rc, r, String());
        // The cut cells travel with their looks; a cell left alone keeps its own (a read-only
        // cell stays read-only).
        if (FNavigation->AllowFmtClipboard()) FreeCellPropsRect(rc, r, rc, r);
      }
      if (modified) SetRowModified(r, true);
    }
  }
  FGridModified = true;
  if (EditorMode()) InvalidateEditor();
  DoCellsChanged(TRect(s.Left, s.Top, s.Right, s.Bottom));
  if (NumHiddenColumns() > 0) Invalidate();
}

void TRavUvuzovOvaz::PasteFromClipboard() {
  ImportNotification(0, -1);
  FPasteAll = true;
  Integer rows = 0, cols = 0;
  try {
    PasteFromClipboardAt(this, SaveStartCol(this), SaveStartRow(this), rows, cols);
  } catch (...) {
    FPasteAll = false;
    throw;
  }
  FPasteAll = false;
  ImportNotification(2, -1);
  DoCellsLoaded();
}

void TRavUvuzovOvaz::PasteCell(Integer ACol, Integer ARow, const String& Value) {
  const Integer rc = DisplayToRealCol(ACol);
  // The history holds real columns and stored texts, as edits do: undo must find this cell past
  // hidden columns and put back what it held, not what it showed.
  if (UndoRedo()) UndoRedo()->RegisterChange(rc, DisplayToRealRow(ARow), GridCells(rc, ARow), Value);
  if (HasCheckBox(rc, ARow))
    SetCheckBoxStateEx(rc, ARow, Value == DoGetCheckTrue(rc, ARow));
  else
    SetCellEx(rc, ARow, Value);
  if (rc != ACol) RepaintCell(ACol, ARow);
  FGridModified = true;
  if (EditorMode() && ACol == Col() && ARow == Row()) InvalidateEditor();
}

void TRavUvuzovOvaz::ClipboardOperationDone(TPoint, TRect Dest, TClipOperation) {
  if (!ShowModified()->Enabled()) return;
  for (Integer r = std::max(0, Dest.Top); r <= Dest.Bottom && r < RowCount(); ++r) SetRowModified(r, true);
}

bool TRavUvuzovOvaz::UseGridClipboardFormat() { return FNavigation->AllowFmtClipboard(); }

namespace {

// The smart fill of a selection after the clipboard was pasted at its top-left cell (P values).
class TSmartFill {
 public:
  TSmartFill(TRavUvuzovOvaz* AGrid, TGridRect ASel) : G(AGrid), S(ASel) {}

  String Text(Integer ACol, Integer ARow) {
    if (!Inside(G, ACol, ARow)) return String();
    const Integer rc = G->DisplayToRealCol(ACol);
    if (G->HasCheckBox(rc, ARow)) {
      bool state = false;
      G->GetCheckBoxState(rc, ARow, state);
      return state ? G->CheckTrue() : G->CheckFalse();
    }
    return G->Cells(rc, ARow);
  }

  // One value into one cell of the selection, with the paste events (not for the top-left
  // cell, which holds the pasted value already); whether the cell took it.
  bool Put(Integer ACol, Integer ARow, String Value, bool PerCellDone) {
    if (!Inside(G, ACol, ARow) || !CanPaste(G, ACol, ARow)) return false;
    const bool first = ACol == S.Left && ARow == S.Top;
    bool allow = true;
    if (!first && G->OnClipboardBeforePasteCell) G->OnClipboardBeforePasteCell(G, ACol, ARow, Value, allow);
    if (!allow) return false;
    G->PasteCell(ACol, ARow, Value);
    if (!first && G->OnClipboardAfterPasteCell) G->OnClipboardAfterPasteCell(G, ACol, ARow, Value);
    if (PerCellDone) G->ClipboardOperationDone(G->ClipTopLeft(), TRect(ACol, ARow, ACol, ARow), G->ClipLastOp());
    return true;
  }

  // Every cell, column by column, top to bottom.
  template <class F>
  void EachCell(F&& Fn) {
    for (Integer c = S.Left; c <= S.Right; ++c)
      for (Integer r = S.Top; r <= S.Bottom; ++r)
        if (!Fn(c, r)) return;
  }

  void Repeat() {
    TPasteCellsBracket bracket(G);
    const String v = Text(S.Left, S.Top);
    EachCell([&](Integer c, Integer r) { Put(c, r, v, true); return true; });
  }

  // A date, number or integer series seeded by the first two cells; false when A and B are
  // none of them.
  bool Series() {
    const bool column = S.Left == S.Right && S.Top < S.Bottom;
    const String a = Text(S.Left, S.Top);
    const String b = column ? Text(S.Left, S.Top + 1) : Text(S.Left + 1, S.Top);
    const Char ds = GridDateSeparator(), ts = GridTimeSeparator();
    const auto dateLike = [&](const String& x) { return HasTwoDateSeparators(x) || x.find(ts) != String::npos; };
    TPasteCellsBracket bracket(G);
    if (dateLike(a) && dateLike(b)) {
      try {
        const TDateTime first = StrToDateTime(a);
        const TDateTime cb = StrToDateTime(b);
        const TDateTime step = cb - first;
        Word ya, ma, da, yb, mb, db;
        DecodeDate(first, ya, ma, da);
        DecodeDate(cb, yb, mb, db);
        const bool date = a.find(ds) != String::npos;
        // Each value is stepped from the first, so a month's last day shortened once (31 January
        // to 29 February) does not shorten the months after it.
        Integer k = 0;
        EachCell([&](Integer col, Integer row) {
          const TDateTime c = k == 0 ? first
                                     : IncDateParts(k * (Integer(yb) - ya), k * (Integer(mb) - ma),
                                                    k * (Integer(db) - da), first, k * step);
          ++k;
          Put(col, row, date ? DateToStr(c) : TimeToStr(c), true);
          return true;
        });
      } catch (const EConvertError&) {
        // The series ends; the cells filled keep their values.
      }
      return true;
    }
    const Char dec = GridDecimalSeparator();
    if (a.find(dec) != String::npos || b.find(dec) != String::npos) {
      try {
        double c = double(StrToFloat(a));
        const double step = double(StrToFloat(b)) - c;
        EachCell([&](Integer col, Integer row) {
          Put(col, row, Format(G->FloatFormat(), {c}), true);
          c += step;
          return true;
        });
      } catch (const EConvertError&) {
      }
      return true;
    }
    Integer ia = 0, ib = 0;
    if (TryStrToInt(a, ia) && TryStrToInt(b, ib)) {
      Int64 c = ia;
      const Int64 step = Int64(ib) - ia;
      EachCell([&](Integer col, Integer row) {
        Put(col, row, IntToStr(c), true);
        c += step;
        return true;
      });
      return true;
    }
    return false;
  }

  // The pasted block of N cells repeated down the column or along the row.
  void RepeatBlock(Integer N) {
    if (N <= 0) return;
    TPasteCellsBracket bracket(G);
    const bool column = S.Left == S.Right;
    if (column) {
      for (Integer r = S.Top + N; r <= S.Bottom; ++r) Put(S.Left, r, Text(S.Left, r - N), false);
      G->ClipboardOperationDone(G->ClipTopLeft(), TRect(S.Left, S.Top + N, S.Left, S.Bottom), G->ClipLastOp());
    } else {
      for (Integer c = S.Left + N; c <= S.Right; ++c) Put(c, S.Top, Text(c - N, S.Top), false);
      G->ClipboardOperationDone(G->ClipTopLeft(), TRect(S.Left + N, S.Top, S.Right, S.Top), G->ClipLastOp());
    }
  }

 private:
  TRavUvuzovOvaz* G;
  TGridRect S;
};

}  // namespace

void TRavUvuzovOvaz::PasteSelectionFromClipboard() {
  ImportNotification(0, -1);
  FPasteAll = false;
  ExtendSelectionToMergedCells(this);
  const TGridRect s = Selection();
  const Integer target = Options().Contains(goRowSelect) ? TBaseGrid::FixedCols() : s.Left;
  Integer lines = 0, fields = 0;
  const Integer p = PasteFromClipboardAt(this, target, s.Top, lines, fields);
  if (!FNavigation->AllowSmartClipboard()) return;
  const Integer h = (s.Right - s.Left + 1) * (s.Bottom - s.Top + 1);
  if (p == h + 1) return;
  TSmartFill fill(this, s);
  const bool oneCol = s.Left == s.Right, oneRow = s.Top == s.Bottom;
  if (p == 1 && h > 1) {
    fill.Repeat();
  } else if (p > 1 && (oneCol || oneRow)) {
    if (fill.Series()) {
      DoCellsChanged(TRect(s.Left, s.Top, s.Right, s.Bottom));
      return;
    }
    // The block's size: its values without the empty piece after a final line break.
    const bool textBlock = !(UseGridClipboardFormat() && Clipboard()->HasFormat(Word(GridClipboardFormat())));
    const Integer n = textBlock && EndsWithLineBreak(Clipboard()->AsText()) ? p - 1 : p;
    fill.RepeatBlock(n);
  }
  // One row pasted into a selection of several rows and columns repeats down its rows, one
  // column across its columns. The shape is the clipboard's own: the empty piece after a final
  // line break is no line and no field (counting it would smear a block across the columns).
  if (s.Bottom > s.Top && s.Right > s.Left && p != 1) {
    Integer blockCols = fields, blockRows = lines;
    if (UseGridClipboardFormat() && Clipboard()->HasFormat(Word(GridClipboardFormat()))) {
      std::vector<Byte> b = Clipboard()->AsBytes(Word(GridClipboardFormat()));
      TMemoryStream m;
      m.WriteBuffer(b.data(), Int64(b.size()));
      m.SetPosition(0);
      const TBinStreamHeader h = CheckBinStream(&m);
      blockCols = h.ColCount;
      blockRows = h.RowCount;
    } else if (Clipboard()->HasFormat(CF_UNICODETEXT) || Clipboard()->HasFormat(CF_TEXT)) {
      MeasureClipboardText(Clipboard()->AsText(), blockCols, blockRows);
      ++blockRows;
    }
    Integer l = 0, f = 0;
    // Each repetition goes to the current row or column, as a paste of the user's would.
    if (blockRows == 1)
      for (Integer r = s.Top + 1; r <= s.Bottom; ++r) {
        SetRowEx(r);
        PasteFromClipboardAt(this, s.Left, r, l, f);
        SetSelection(s);
      }
    if (blockCols == 1)
      for (Integer c = s.Left + 1; c <= s.Right; ++c) {
        SetCol(c);
        PasteFromClipboardAt(this, c, s.Top, l, f);
        SetSelection(s);
      }
  }
  ImportNotification(2, -1);
  DoCellsChanged(TRect(s.Left, s.Top, s.Right, s.Bottom));
  DoCellsLoaded();
}
