// The grid's own text format in files and streams.
#include "grid/core/exchange/GridTextFiles.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

#include "drawing/GridText.h"
#include "grid/core/model/CellRangeOperations.h"
#include "grid/core/exchange/FileProgress.h"
#include "grid/core/exchange/GridRowLoader.h"
#include "platform/classes/Encoding.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/controls/Forms.h"

namespace {

// The grid's own format carries a rich cell whole, as its markup on one line, whatever the
// exports to other programs are set to: grids copy their cells to each other through it.
class TKeepRichMarkup {
 public:
  explicit TKeepRichMarkup(TRavUvuzovOvaz* AGrid) : G(AGrid), Was(AGrid->SaveWithRTF()) { G->SetSaveWithRTF(true); }
  ~TKeepRichMarkup() { G->SetSaveWithRTF(Was); }
  TKeepRichMarkup(const TKeepRichMarkup&) = delete;
  TKeepRichMarkup& operator=(const TKeepRichMarkup&) = delete;

 private:
  TRavUvuzovOvaz* G;
  bool Was;
};

String EncodedCell(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow) {
  String t;
  Grid->SaveCell(ACol, ARow, t);
  if (t.empty()) return t;
  String e;
  EncodeLineBreaks(t, e);
  return e;
}

// Leading digits (after optional blanks and sign) exist: a real number, not just 0.
bool HasNumber(StringView S) {
  size_t i = 0;
  while (i < S.size() && (S[i] == u' ' || S[i] == u'\t')) ++i;
  if (i < S.size() && (S[i] == u'-' || S[i] == u'+')) ++i;
  if (i < S.size() && S[i] == u'$') ++i;
  return i < S.size() && S[i] >= u'0' && S[i] <= u'9';
}

bool InGridRange(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow) {
  return ACol >= 0 && ACol < Grid->ColCount() && ARow >= 0 && ARow < Grid->RowCount();
}

void LoadDecoded(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow, const String& Text) {
  String d;
  DecodeLineBreaks(Text, Grid->Multilinecells(), d);
  Grid->LoadCell(ACol, ARow, d);
}

// 16-bit units up to a CR or the end; the unit after the CR (the LF) is dropped. False when
// no unit remained.
bool ReadStreamLine(TStream* Stream, String& Line) {
  Line.clear();
  Char c = 0;
  if (Stream->Read(&c, sizeof c) != Int64(sizeof c)) return false;
  for (;;) {
    if (c == u'\r') {
      Stream->Read(&c, sizeof c);
      return true;
    }
    Line += c;
    if (Stream->Read(&c, sizeof c) != Int64(sizeof c)) return true;
  }
}

// Decimal digits of V added to Text without a temporary string.
void AppendInt(String& Text, Integer V) {
  Char buf[12];
  Char* end = buf + 12;
  Char* p = end;
  uint32_t u = V < 0 ? 0u - uint32_t(V) : uint32_t(V);
  do {
    *--p = Char(u'0' + u % 10);
    u /= 10;
  } while (u);
  if (V < 0) *--p = u'-';
  Text.append(p, size_t(end - p));
}

// ValToInt of a part of a line.
Integer ViewToInt(StringView S) {
  Int64 v = 0;
  Integer p = ScanInteger(S, 32, v);
  if (p == 0) return Integer(v);
  if (p > 1 && ScanInteger(S.substr(0, size_t(p - 1)), 32, v) == 0) return Integer(v);
  return 0;
}

// Each line of Text, split at CR LF, CR or LF, handed to Sink with its number from 0.
template <typename TSink>
void ForEachTextFileLine(StringView Text, TSink&& Sink) {
  size_t i = 0, index = 0;
  while (i < Text.size()) {
    size_t j = i;
    while (j < Text.size() && Text[j] != u'\r' && Text[j] != u'\n') ++j;
    Sink(index++, Text.substr(i, j - i));
    if (j < Text.size() && Text[j] == u'\r') {
      ++j;
      if (j < Text.size() && Text[j] == u'\n') ++j;
    } else if (j < Text.size()) {
      ++j;
    }
    i = j;
  }
}

// Digits only, as the writer puts them: the value without the general integer syntax.
bool PlainTextFileNumber(StringView S, Integer& Value) {
  if (S.empty() || S.size() > 9) return false;
  Integer v = 0;
  for (Char c : S) {
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + Integer(c - u'0');
  }
  Value = v;
  return true;
}

// The text of a grid file in the encoding its byte-order mark names (the ANSI code page
// without one). The usual UTF-16LE file is read straight into Units, which the text is a view
// of (no string is cleared first to be overwritten); any other is decoded into Decoded.
StringView ReadGridTextFile(const String& FileName, std::unique_ptr<Char[]>& Units, String& Decoded) {
  TFileStream in(FileName, fmOpenRead | fmShareDenyWrite);
  if constexpr (std::endian::native == std::endian::little) {
    Byte mark[2] = {};
    const Int64 size = in.Size();
    if (size >= 2 && in.Read(mark, 2) == 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
      const size_t n = size_t((size - 2) / 2);
      Units = std::make_unique_for_overwrite<Char[]>(std::max<size_t>(n, 1));
      const Int64 got = in.Read(Units.get(), Int64(n * sizeof(Char)));
      return StringView(Units.get(), size_t(std::max<Int64>(got, 0)) / sizeof(Char));
    }
    in.SetPosition(0);
  }
  TMemoryStream m;
  m.LoadFromStream(&in);
  const Byte* data = static_cast<const Byte*>(m.Memory());
  const size_t n = size_t(m.Size());
  TEncoding* enc = nullptr;
  const Integer skip = TEncoding::GetBufferEncoding(data, n, enc, TEncoding::ANSI());
  Decoded = enc->GetString(data + skip, n - size_t(skip));
  return Decoded;
}

bool DataRemains(TStream* Stream) { return Stream->Size() - Stream->Position() >= Int64(sizeof(Char)); }

}  // namespace

Integer ValToInt(const String& S) {
  Int64 v = 0;
  Integer p = ScanInteger(S, 32, v);
  if (p == 0) return Integer(v);
  if (p > 1 && ScanInteger(StringView(S).substr(0, size_t(p - 1)), 32, v) == 0) return Integer(v);
  return 0;
}

void SaveToFile(TRavUvuzovOvaz* Grid, const String& FileName, bool Unicode) {
  const TKeepRichMarkup rich(Grid);
  // With the hidden columns saved, positions are real columns and the hidden ones come too;
  // otherwise the shown columns, each read from the real column behind it.
  const bool hidden = Grid->SaveHiddenCells();
  const Integer h = hidden ? Grid->NumHiddenColumns() : 0;
  const Integer c0 = SaveStartCol(Grid), c1 = SaveEndCol(Grid) + h;
  auto realCol = [&](Integer c) { return hidden ? c : Grid->DisplayToRealCol(c); };
  auto width = [&](Integer c) { return hidden ? Grid->AllColWidths(c) : Grid->ColWidths(c); };
  const Integer r0 = SaveStartRow(Grid), r1 = SaveEndRow(Grid);
  // The file is replaced whole, or left as it was when writing fails. The text goes to it in
  // blocks of whole lines.
  TSafeFileStream out(FileName);
  TEncoding* enc = Unicode ? TEncoding::Unicode() : TEncoding::ANSI();
  const TBytes preamble = enc->GetPreamble();
  out.WriteBuffer(preamble.data(), Int64(preamble.size()));
  String text = IntToStr(SaveColCount(Grid) + h) + u"," + IntToStr(SaveRowCount(Grid)) + u"\r\n";
  auto flush = [&] {
    if (Unicode && std::endian::native == std::endian::little) {
      // The text's own units are the file's UTF-16LE bytes.
      out.WriteBuffer(text.data(), Int64(text.size() * sizeof(Char)));
    } else {
      const TBytes body = enc->GetBytes(text);
      out.WriteBuffer(body.data(), Int64(body.size()));
    }
    text.clear();
  };
  constexpr size_t block = size_t(1) << 17;
  for (Integer c = c0; c <= c1; ++c) {
    text += u"cw " + IntToStr(c) + u"," + IntToStr(width(c)) + u"\r\n";
    if (text.size() >= block) flush();
  }
  TFileProgress progress{Grid};
  const double span = std::max(1, SaveRowCount(Grid) - 1);
  Grid->ExportNotification(0, r0);
  String t, e;
  for (Integer r = r0; r <= r1; ++r) {
    Grid->ExportNotification(5, r);
    for (Integer c = c0; c <= c1; ++c) {
      Grid->SaveCell(realCol(c), r, t);
      if (t.empty()) continue;
      AppendInt(text, c);
      text += u',';
      AppendInt(text, r);
      text += u',';
      // A bare LF ends a line of the file as surely as CR LF does.
      if (t.find_first_of(u"\r\n") != String::npos) {
        EncodeLineBreaks(t, e);
        text += e;
      } else {
        text += t;
      }
      text += u"\r\n";
    }
    if (text.size() >= block) flush();
    progress.Report(r / span * 100.0);
  }
  Grid->ExportNotification(2, -1);
  flush();
  out.Commit();
}

void LoadFromFile(TRavUvuzovOvaz* Grid, const String& FileName) {
  std::unique_ptr<Char[]> units;
  String fileText;
  const StringView text = ReadGridTextFile(FileName, units, fileText);
  const bool allCols = Grid->SaveFixedCells() || Grid->SaveFixedCols();
  const bool allRows = Grid->SaveFixedCells() || Grid->SaveFixedRows();
  const Integer colOffset = allCols ? 0 : Grid->FixedCols();
  const Integer rowOffset = allRows ? 0 : Grid->FixedRows();
  // The header is checked whole before anything changes.
  Integer cols = Grid->ColCount(), rows = Grid->RowCount();
  const StringView header = StringView(text).substr(0, StringView(text).find_first_of(u"\r\n"));
  if (!header.empty()) {
    const size_t comma = header.find(u',');
    const Integer nc = ViewToInt(header.substr(0, comma));
    const Integer nr = comma == StringView::npos ? 0 : ViewToInt(header.substr(comma + 1));
    cols = nc < 0 || nc > MaxLoadedColCount ? -1 : colOffset + nc;
    rows = nr < 0 || nr > MaxLoadedRowCount ? -1 : rowOffset + nr;
  }
  if (cols <= 0 || rows <= 0) throw EVurAzurError(u"File contains no data or corrupt file " + FileName);
  Grid->SetColCount(cols);
  Grid->SetRowCount(rows);
  const TGridBulkLoad bulk(Grid);
  TFileProgress progress{Grid};
  const double span = std::max(1, rows - 1);
  String cell, decoded;
  const bool allLines = Grid->Multilinecells();
  TGridRowLoader loader(Grid, TGridRowLoader::THook::LoadCell);
  ForEachTextFileLine(text, [&](size_t i, StringView l) {
    if (i == 0) return;
    if (l.substr(0, 2) == u"cw") {
      loader.Flush();
      const size_t comma = l.find(u',');
      if (comma == StringView::npos || comma < 3) return;
      const Integer index = ViewToInt(l.substr(3, comma - 3));
      const Integer width = ViewToInt(l.substr(comma + 1, 255));
      if (index >= 0 && index < Grid->ColCount() && width >= 0 && width <= MaxLoadedColWidth)
        Grid->SetColWidths(index, width);
      return;
    }
    // A cell line needs both numbers; anything else is not ours and is skipped.
    const size_t c1 = l.find(u',');
    if (c1 == StringView::npos) return;
    const size_t c2 = l.find(u',', c1 + 1);
    if (c2 == StringView::npos) return;
    const StringView colText = l.substr(0, c1), rowText = l.substr(c1 + 1, c2 - c1 - 1);
    Integer col = 0, row = 0;
    if (!PlainTextFileNumber(colText, col) || !PlainTextFileNumber(rowText, row)) {
      if (!HasNumber(colText) || !HasNumber(rowText)) return;
      col = ViewToInt(colText);
      row = ViewToInt(rowText);
    }
    if (!InGridRange(Grid, col, row)) return;
    cell.assign(l.substr(c2 + 1));
    if (cell.find(Char(8)) != String::npos) {
      DecodeLineBreaks(cell, allLines, decoded);
      loader.Load(col, row, decoded);
    } else {
      loader.Load(col, row, cell);
    }
    // Whoever hears of the progress sees the cells read so far.
    if (Grid->OnFileProgress && std::lround(row / span * 100.0) != progress.Last) loader.Flush();
    progress.Report(row / span * 100.0);
    // Keeps the window alive on long files without paying for it on every line.
    if ((i & 65535) == 0 && Application) {
      loader.Flush();
      Application->ProcessMessages();
    }
  });
  loader.Flush();
  Grid->DoCellsChanged(TRect(0, 0, Grid->ColCount(), Grid->RowCount()));
  Grid->DoCellsLoaded();
}

void SaveToStream(TRavUvuzovOvaz* Grid, TStream* Stream) {
  const TKeepRichMarkup rich(Grid);
  const Integer c0 = SaveStartCol(Grid), c1 = SaveEndCol(Grid);
  const Integer r0 = SaveStartRow(Grid), r1 = SaveEndRow(Grid);
  String text = IntToStr(SaveColCount(Grid)) + u"," + IntToStr(SaveRowCount(Grid)) + u"\r\n";
  for (Integer c = 0; c < Grid->ColCount(); ++c)
    text += u"cw " + IntToStr(c) + u"," + IntToStr(Grid->ColWidths(c)) + u"\r\n";
  Grid->ExportNotification(0, r0);
  for (Integer r = r0; r <= r1; ++r) {
    Grid->ExportNotification(5, r);
    for (Integer c = c0; c <= c1; ++c) {
      // Cells are read by their real column; the record keeps the shown position.
      const String t = EncodedCell(Grid, Grid->DisplayToRealCol(c), r);
      if (!t.empty()) text += IntToStr(c - c0) + u"," + IntToStr(r - r0) + u"," + t + u"\r\n";
    }
  }
  Grid->ExportNotification(2, -1);
  Stream->WriteBuffer(text.data(), Int64(text.size() * sizeof(Char)));
}

void LoadFromStream(TRavUvuzovOvaz* Grid, TStream* Stream) {
  String l;
  if (DataRemains(Stream) && ReadStreamLine(Stream, l) && !l.empty()) {
    const size_t comma = l.find(u',');
    const Integer nc = StrToInt(l.substr(0, comma));
    const Integer nr = StrToInt(comma == String::npos ? String() : l.substr(comma + 1));
    if (nc < 0 || nc > MaxLoadedColCount || nr < 0 || nr > MaxLoadedRowCount)
      throw EVurAzurError(u"Stream contains no data or corrupt data");
    const Integer cols = nc + SaveStartCol(Grid), rows = nr + SaveStartRow(Grid);
    Grid->SetColCount(cols);
    Grid->SetRowCount(rows);
  }
  const Integer c0 = SaveStartCol(Grid), r0 = SaveStartRow(Grid);
  while (DataRemains(Stream)) {
    const Int64 at = Stream->Position();
    ReadStreamLine(Stream, l);
    if (l.compare(0, 2, u"cw") == 0) {
      const String rest = l.substr(std::min<size_t>(3, l.size()));
      const size_t comma = rest.find(u',');
      const Integer index = StrToInt(rest.substr(0, comma));
      const Integer width = StrToInt(comma == String::npos ? String() : rest.substr(comma + 1));
      // Out of range widths are dropped, as the file reader does.
      if (index >= 0 && index < Grid->ColCount() && width >= 0 && width <= MaxLoadedColWidth)
        Grid->SetColWidths(index, width);
      continue;
    }
    const size_t k1 = l.find(u',');
    const size_t k2 = k1 == String::npos ? String::npos : l.find(u',', k1 + 1);
    if (k1 == String::npos || k1 == 0 || k2 == String::npos || k2 == k1 + 1) {
      Stream->SetPosition(at);
      break;
    }
    const Integer col = StrToInt(l.substr(0, k1)) + c0;
    const Integer row = StrToInt(l.substr(k1 + 1, k2 - k1 - 1)) + r0;
    if (InGridRange(Grid, col, row)) LoadDecoded(Grid, col, row, l.substr(k2 + 1));
  }
  Grid->DoCellsChanged(TRect(0, 0, Grid->ColCount(), Grid->RowCount()));
  Grid->DoCellsLoaded();
}

void TRavUvuzovOvaz::AssignCells(TPersistent* Source) {
  auto* source = dynamic_cast<TRavUvuzovOvaz*>(Source);
  if (!source) return;
  TMemoryStream stream;
  SaveToStream(source, &stream);
  stream.SetPosition(0);
  LoadFromStream(this, &stream);
}
