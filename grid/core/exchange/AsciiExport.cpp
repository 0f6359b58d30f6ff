// The grid as plain text: each column padded to its longest line plus one blank, aligned as the
// cell is; further lines of a multi-line cell go to continuation lines under their column.
#include <algorithm>
#include <memory>

#include "drawing/GridText.h"
#include "grid/core/exchange/BusyCursor.h"
#include "grid/core/exchange/CsvFiles.h"
#include "grid/core/model/StringGrid.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Strings.h"

namespace {

// Lays the grid out as text in fixed-width columns and writes it to a file in one go. Each
// exported column is measured first, since a row can be padded only once the widths are known;
// then each row becomes one line plus the continuation lines its multi-line cells need. Padding
// goes left of right-aligned text and alternates for centred text, starting on the left, so "ab"
// in width 5 gets two blanks before and one after.
String Aligned(String t, size_t Width, TAlignment A) {
  if (A == taRightJustify) {
    if (t.size() < Width) t.insert(0, Width - t.size(), u' ');
  } else if (A == taCenter) {
    while (t.size() < Width) {
      t.insert(0, 1, u' ');
      if (t.size() < Width) t += u' ';
    }
  }
  return t;
}

}  // namespace

void TRavUvuzovOvaz::SaveToASCII(const String& FileName, bool Unicode) { WriteASCIIFile(FileName, false, Unicode); }
void TRavUvuzovOvaz::AppendToASCII(const String& FileName, bool Unicode) { WriteASCIIFile(FileName, true, Unicode); }

void TRavUvuzovOvaz::WriteASCIIFile(const String& FileName, bool Append, bool Unicode) {
  const TBusyCursor busy;
  TTextFileEncoding enc = Unicode ? TTextFileEncoding::Utf16LE : TTextFileEncoding::Ansi;
  bool bom = Unicode, needBreak = false;
  const bool appending = Append && FileExists(FileName);
  std::string old;
  if (appending) {
    std::unique_ptr<TFileStream> in(new TFileStream(FileName, fmOpenRead | fmShareDenyNone));
    TBytes b = ReadAllBytes(in.get());
    old.assign(reinterpret_cast<const char*>(b.data()), b.size());
    // An existing non-empty file dictates the encoding, overriding Unicode, and gets no second
    // byte order mark; an empty one is treated like a new file.
    if (!old.empty()) {
      enc = DetectTextEncoding(old);
      bom = false;
      const size_t k = old.size();
      // A UTF-16 line feed is two bytes, 0A 00 in little-endian and 00 0A in big-endian, so the
      // last pair is tested.
      if (enc == TTextFileEncoding::Utf16LE) needBreak = !(k >= 2 && old[k - 2] == '\n' && old[k - 1] == 0);
      else if (enc == TTextFileEncoding::Utf16BE) needBreak = !(k >= 2 && old[k - 2] == 0 && old[k - 1] == '\n');
      else needBreak = old.back() != '\n' && old.back() != '\r';
    }
  }
  const bool allCols = SaveFixedCells() || SaveFixedCols(), allRows = SaveFixedCells() || SaveFixedRows();
  const Integer h = FSaveHiddenCells ? NumHiddenColumns() : 0;
  const Integer firstCol = allCols ? 0 : FixedCols(), lastCol = ColCount() - 1 + h;
  const Integer firstRow = allRows ? 0 : FixedRows();
  // When hidden columns are saved, c is already a real index and lastCol is raised by their
  // number; otherwise c counts displayed columns and must be mapped.
  auto realCol = [&](Integer c) { return FSaveHiddenCells ? c : DisplayToRealCol(c); };

  std::vector<size_t> width;
  for (Integer c = firstCol; c <= lastCol; ++c)
    width.push_back(size_t(MaxColumnTextLength(this, realCol(c), Multilinecells())));

  std::vector<String> out;
  if (needBreak) out.emplace_back();
  ExportNotification(0, firstRow);
  for (Integer r = firstRow; r < RowCount(); ++r) {
    ExportNotification(5, r);
    String line;
    std::vector<String> more;
    for (Integer c = firstCol; c <= lastCol; ++c) {
      String t;
      SaveCell(realCol(c), r, t);
      const std::vector<String> lines = PlainTextLines(t, Multilinecells());
      TAlignment ha = taLeftJustify;
      TVAlignment va = vtaTop;
      GetCellAlignment(realCol(c), r, ha, va);
      const size_t w = width[size_t(c - firstCol)];
      // Where this column starts in the row; continuation lines are filled with blanks up to here.
      const size_t at = line.size();
      String cell = Aligned(lines[0], w, ha);
      cell.resize(std::max(cell.size(), w + 1), u' ');
      line += cell;
      for (size_t i = 1; i < lines.size(); ++i) {
        // i rises by one at a time, so adding a single line is enough.
        if (more.size() < i) more.emplace_back();
        String& m = more[i - 1];
        if (m.size() < at) m.resize(at, u' ');
        m += lines[i];
      }
    }
    out.push_back(std::move(line));
    for (String& m : more) out.push_back(std::move(m));
  }
  ExportNotification(2, -1);
  ReplaceFileBytes(FileName, EncodeTextLines(out, enc, bom), old);
}
