// The grid's clipboard exchange.
#include "grid/core/GridClipboard.h"

#include <algorithm>
#include <cstdio>

#include "drawing/GridText.h"
#include "grid/core/CellStreams.h"
#include "grid/core/GridOptions.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/Clipboard.h"

namespace {

bool StartsWith(const String& S, StringView P) { return S.size() >= P.size() && StringView(S).substr(0, P.size()) == P; }

// AllowClipboardAlways overrides the cell's own editability, so a paste can then reach read-only
// cells.
bool CanPaste(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow) {
  return Grid->Navigation()->AllowClipboardAlways() || Grid->IsEditable(ACol, ARow);
}

// One value into a cell (display column): check boxes take the checked state, others the text.
void PasteCell(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow, const String& Value) {
  const Integer rc = Grid->DisplayToRealCol(ACol);
  // The comparison is exact: a value that differs from the checked text, even just in case or by a
  // space, unchecks the box.
  if (Grid->HasCheckBox(rc, ARow))
    Grid->SetCheckBoxStateEx(rc, ARow, Value == Grid->DoGetCheckTrue(rc, ARow));
  else
    Grid->SetCellEx(rc, ARow, Value);
}

// Scoped opening of the clipboard: closed also when an exception escapes.
struct TOpenClipboard {
  TClipboard* C;
  explicit TOpenClipboard(TClipboard* AC) : C(AC) { C->Open(); }
  ~TOpenClipboard() { C->Close(); }
};

}  // namespace

// Windows returns the same id for the same name in every process, so changing the name ends the
// exchange with programs that use the old one. Registered ids lie in 0xC000 to 0xFFFF, so the
// callers' casts to Word lose nothing.
UINT GridClipboardFormat() { return RegisterClipboardFormat(u"TRavUvuzovOvaz Cells"); }

// R holds display columns and both its ends are inclusive. Two rows of two cells give a TAB b CR
// LF c TAB d CR LF, the last row ending in a break too, while a single row has no line break.
String ClipboardTextOfRect(TRavUvuzovOvaz* Grid, TRect R) {
  String text;
  for (Integer r = R.Top; r <= R.Bottom; ++r) {
    for (Integer c = R.Left; c <= R.Right; ++c) {
      String t;
      const Integer rc = Grid->DisplayToRealCol(c);
      // A position outside the grid leaves the text empty but still gets its tab, so the columns
      // after it stay aligned.
      if (rc >= 0 && rc < Grid->ColCount() && r >= 0 && r < Grid->RowCount()) Grid->SaveCell(rc, r, t);
      if (StartsWith(t, u"|\\")) {
        String w;
        UnescapeWideText(t, w);
        t = w;
      }
      if (t.find(u'\r') != String::npos) {
        // CR LF becomes one LF: turning each CR into LF would double every line break when
        // the text is pasted back.
        CRLFToLF(t);
        // The CRs that stood alone become LF as well, because PasteText splits rows at CR and
        // takes LF as a break within a cell. A cell of x CR LF y therefore goes out as x LF y in
        // quotes.
        String l;
        CRToLF(t, l);
        t = u"\"" + l + u"\"";
      }
      text += t;
      if (c < R.Right) text += u'\t';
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

// Reads up to the first zero byte, or to the end if there is none, since a clipboard block can be
// larger than its data.
String RtfFromClipboardBytes(const TBytes& Bytes) {
  const auto end = std::find(Bytes.begin(), Bytes.end(), Byte(0));
  return FromAnsi(std::string_view(reinterpret_cast<const char*>(Bytes.data()), size_t(end - Bytes.begin())));
}

// The offsets count bytes of the UTF-8 result from its very start, not characters. The header
// takes 13 + 22 + 20 + 26 + 24 = 105 bytes, so StartHTML is 105; a fragment of one "é" puts
// EndFragment two bytes after StartFragment. A change to head or tail needs no other edit, as
// their sizes are measured.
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

void CopyRectToClipboard(TRavUvuzovOvaz* Grid, TRect R) {
  Grid->ExportNotification(0, -1);
  // Collected before the clipboard is opened, so an exception while reading the cells leaves the
  // clipboard untouched.
  const String text = ClipboardTextOfRect(Grid, R);
  TClipboard* cb = Clipboard();
  TOpenClipboard open(cb);
  cb->SetAsText(text);
  if (Grid->Navigation()->AllowRTFClipboard()) {
    const Integer rc = Grid->DisplayToRealCol(R.Left);
    // Rich text is offered for the top left cell alone, and just when its content holds an RTF
    // group; the other cells travel in the other formats.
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

// Rows end at CR or CR LF and fields at tabs. The result counts the fields read, including those
// that no cell accepted; LastLineFields is the field count of the last line, not of the widest.
Integer PasteText(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow, Integer& Lines, Integer& LastLineFields,
                  const String& Text) {
  Lines = 0;
  LastLineFields = 0;
  TNavigation* nav = Grid->Navigation();
  if (ACol < 0 || ARow < 0) return 0;
  if (!Grid->Options().Contains(goEditing) && !nav->AllowClipboardAlways()) return 0;
  Integer count = 0, col = ACol, row = ARow, maxCol = -1, maxRow = -1;
  size_t i = 0;
  // The bound includes the size so that empty text, or the nothing after a final line break, still
  // passes once as an empty line. The loop ends at the break on last.
  while (i <= Text.size()) {
    size_t e = Text.find(u'\r', i);
    const bool last = e == String::npos;
    if (last) e = Text.size();
    const String line = Text.substr(i, e - i);
    ++Lines;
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
      // LF inside a field marks a multi-line cell, so the pair of quotes ClipboardTextOfRect put
      // around it comes off. In a field without LF, quotes are data and stay.
      if (v.find(u'\n') != String::npos) {
        if (!v.empty() && v.front() == u'"') v.erase(0, 1);
        if (!v.empty() && v.back() == u'"') v.pop_back();
        VTabToCRLF(v);
      }
      // col advances by one per field, so growing by one column at a time keeps up with any line
      // length. Without growth, fields past the last column are counted and dropped.
      if (col == Grid->ColCount() && nav->AllowClipboardColGrow()) Grid->SetColCount(col + 1);
      // Text ending in a line break leaves one empty field at the end; storing it would blank the
      // cell below the pasted block.
      const bool skipEmptyTail = lastField && last && v.empty();
      if (!skipEmptyTail && col < Grid->ColCount() && row < Grid->RowCount() && CanPaste(Grid, col, row)) {
        // A handler that clears allow keeps the cell as it was, and the cell then does not extend
        // the changed range.
        bool allow = true;
        if (Grid->OnClipboardBeforePasteCell) Grid->OnClipboardBeforePasteCell(Grid, col, row, v, allow);
        if (allow) {
          PasteCell(Grid, col, row, v);
          maxCol = std::max(maxCol, col);
          maxRow = std::max(maxRow, row);
          if (Grid->OnClipboardAfterPasteCell) Grid->OnClipboardAfterPasteCell(Grid, col, row, v);
        }
      }
      if (lastField) break;
      f = t + 1;
      ++col;
    }
    LastLineFields = fields;
    if (last) break;
    i = e + 1;
    if (i < Text.size() && Text[i] == u'\n') ++i;
    col = ACol;
    ++row;
    // Requires text after the break, so a final CR LF does not add an empty row to the grid.
    if (row == Grid->RowCount() && i < Text.size() && nav->AllowClipboardRowGrow()) Grid->SetRowCount(row + 1);
  }
  // maxCol is still -1 if no cell was stored, and then no change is reported.
  if (maxCol >= 0)
    Grid->DoCellsChanged(TRect(Grid->DisplayToRealCol(ACol), ARow, Grid->DisplayToRealCol(maxCol), maxRow));
  return count;
}

// Tries the grid's own format, then RTF, then plain text, and uses the first that is present and
// allowed. Rows and Cols receive the whole grid's size after the first, 1 and 1 after RTF, and
// PasteText's line and last-line field counts after text.
Integer PasteFromClipboardAt(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow, Integer& Rows, Integer& Cols) {
  TClipboard* cb = Clipboard();
  TNavigation* nav = Grid->Navigation();
  Rows = Cols = 0;
  if (nav->AllowFmtClipboard() && cb->HasFormat(Word(GridClipboardFormat()))) {
    const std::vector<Byte> b = cb->AsBytes(Word(GridClipboardFormat()));
    TMemoryStream m;
    m.WriteBuffer(b.data(), Int64(b.size()));
    // Writing left the position at the end; the reader has to start from the first byte.
    m.SetPosition(0);
    // Other programs can put anything under this name: the reader checks it all first.
    LoadAtPointFromBinStream(Grid, TPoint(ACol, ARow), &m);
    // The size of the loaded block is not known here, so the report covers everything from the
    // target cell to the grid's last cell.
    Grid->DoCellsChanged(TRect(ACol, ARow, Grid->ColCount() - 1, Grid->RowCount() - 1));
    Rows = Grid->RowCount();
    Cols = Grid->ColCount();
    return 1;
  }
  const Word rtf = Word(RegisterClipboardFormat(u"Rich Text Format"));
  if (nav->AllowRTFClipboard() && cb->HasFormat(rtf)) {
    const String rich = RtfFromClipboardBytes(cb->AsBytes(rtf));
    // The whole RTF goes into the one cell and is not split at tabs or line breaks.
    if (CanPaste(Grid, ACol, ARow)) PasteCell(Grid, ACol, ARow, rich);
    Rows = Cols = 1;
    return 0;
  }
  if (cb->HasFormat(CF_UNICODETEXT) || cb->HasFormat(CF_TEXT)) return PasteText(Grid, ACol, ARow, Rows, Cols, cb->AsText());
  return 0;
}
