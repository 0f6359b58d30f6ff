#include "grid/core/exchange/CsvFiles.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "drawing/GridText.h"
#include "grid/core/model/CellRangeOperations.h"
#include "grid/core/exchange/FileProgress.h"
#include "grid/core/exchange/GridRowLoader.h"
#include "grid/core/model/StringGrid.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/lists/Grids.h"

namespace {

constexpr Char Quote = u'"';
constexpr Char VTab = Char(11);

bool HasLineBreak(const String& s) { return s.find_first_of(u"\r\n") != String::npos; }

// CR LF, a lone CR and a lone LF all become one Into.
String ReplaceLineBreaks(const String& s, const String& Into) {
  String r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'\r') {
      if (i + 1 < s.size() && s[i + 1] == u'\n') ++i;
      r += Into;
    } else if (s[i] == u'\n') {
      r += Into;
    } else {
      r += s[i];
    }
  }
  return r;
}

String Doubled(const String& s) {
  String r;
  r.reserve(s.size() + 2);
  for (Char c : s) {
    r += c;
    if (c == Quote) r += Quote;
  }
  return r;
}

std::string ReadFileBytes(TStream* S) {
  TBytes b = ReadAllBytes(S);
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

}  // namespace

void ReplaceFileBytes(const String& FileName, std::string_view Bytes, std::string_view Prefix) {
  TSafeFileStream out(FileName);
  out.WriteBuffer(Prefix.data(), Int64(Prefix.size()));
  out.WriteBuffer(Bytes.data(), Int64(Bytes.size()));
  out.Commit();
}

String CsvField(const String& Text, const TCsvFieldRules& R) {
  if (Text.empty()) {
    if (R.AlwaysQuotes) return u"\"\"";
    if (R.JavaCSV) return u"^";
    return R.QuoteEmptyCells ? u"\"\"" : String();
  }
  String t = Text;
  if (R.OemConvert) TextToOem(t);
  const bool multi = HasLineBreak(t);
  if (multi) t = ReplaceLineBreaks(t, R.JavaCSV ? String(u"~") : String(1, VTab));
  const bool quote = R.AlwaysQuotes || (multi && !R.JavaCSV) || t.find(Quote) != String::npos ||
                     (R.Delimiter != 0 && t.find(R.Delimiter) != String::npos);
  if (!quote) return t;
  return Quote + Doubled(t) + Quote;
}

namespace {

// The fields of one line, each handed to Sink in a scratch string it may take over. What
// CsvSplitLine describes; the readers use it without a vector of fields per line.
template <typename TSink>
void ForEachCsvField(StringView Line, const TCsvFieldRules& R, String& f, bool* Unterminated, TSink&& Sink) {
  if (Unterminated) *Unterminated = false;
  const size_t n = Line.size();
  size_t i = 0;
  auto finish = [&] {
    if (R.JavaCSV) TildeToLineBreaks(f);
    else if (f.find(VTab) != String::npos) VTabToCRLF(f);
    Sink(f);
  };
  if (R.Delimiter == 0) {
    if (!Line.empty() && Line[0] == Quote) {
      const size_t close = [&] {
        for (size_t k = 1; k < n; ++k) {
          if (Line[k] != Quote) continue;
          if (k + 1 < n && Line[k + 1] == Quote) { ++k; continue; }
          return k;
        }
        return String::npos;
      }();
      if (close == String::npos && Unterminated) *Unterminated = true;
      UndoubleChar(Quote, String(Line.substr(1, close == String::npos ? String::npos : close - 1)), f);
    } else {
      f.assign(Line);
    }
    if (!Line.empty()) finish();
    return;
  }
  while (i < n) {
    if (Line[i] == Quote) {
      f.clear();
      size_t k = i + 1;
      bool closed = false;
      while (k < n) {
        // Runs without a quote go over at once.
        const size_t q = Line.find(Quote, k);
        const size_t stop = q == StringView::npos ? n : q;
        f.append(Line.substr(k, stop - k));
        k = stop;
        if (k >= n) break;
        if (k + 1 < n && Line[k + 1] == Quote) {
          f += Quote;
          k += 2;
          continue;
        }
        closed = true;
        break;
      }
      if (!closed) {
        // No closing quote: the rest of the line is the text, nothing dropped.
        if (Unterminated) *Unterminated = true;
        finish();
        return;
      }
      // Anything between the closing quote and the delimiter is kept after the quoted part.
      size_t d = Line.find(R.Delimiter, k + 1);
      if (d == StringView::npos) d = n;
      f.append(Line.substr(k + 1, d - k - 1));
      finish();
      i = d == n ? n : d + 1;
    } else {
      size_t d = Line.find(R.Delimiter, i);
      if (d == StringView::npos) d = n;
      f.assign(Line.substr(i, d - i));
      finish();
      i = d == n ? n : d + 1;
    }
  }
}

// Whether a text goes into a field as it is (CsvField would return it unchanged).
bool PlainCsvText(const String& Text, const TCsvFieldRules& R) {
  if (Text.empty() || R.AlwaysQuotes || R.OemConvert) return false;
  for (Char c : Text)
    if (c == Quote || c == R.Delimiter || c == u'\r' || c == u'\n') return false;
  return true;
}

// Each line of the decoded text (line ends as DecodeTextLines takes them) handed to Sink.
template <typename TSink>
void ForEachCsvLine(StringView Text, TSink&& Sink) {
  size_t start = 0;
  const size_t n = Text.size();
  for (size_t i = 0; i < n; ++i) {
    if (Text[i] != u'\r' && Text[i] != u'\n') continue;
    Sink(Text.substr(start, i - start));
    if (Text[i] == u'\r' && i + 1 < n && Text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < n) Sink(Text.substr(start));
}

}  // namespace

std::vector<String> CsvSplitLine(const String& Line, const TCsvFieldRules& R, bool* Unterminated) {
  std::vector<String> fields;
  String f;
  ForEachCsvField(Line, R, f, Unterminated, [&](String& Field) { fields.push_back(std::move(Field)); });
  return fields;
}

Char DetectCsvDelimiter(const String& L1, const String& L2) {
  static const Char Candidates[] = {u',', u';', u'#', u'\t', u'|', u'@', u'*', u'-', u'+', u'&'};
  Integer best = 0;
  Char found = 0;
  for (Char c : Candidates) {
    const Integer u1 = CountUnpairedChars(c, L1), u2 = CountUnpairedChars(c, L2);
    if (u1 == u2 && u1 > best) best = u1, found = c;
  }
  if (found) return found;
  for (Char c : Candidates) {
    const Integer u1 = CountChar(c, L1), u2 = CountChar(c, L2);
    if (u1 == u2 && u1 > best) best = u1, found = c;
  }
  if (found) return found;
  for (Char c : Candidates) {
    const Integer m = std::max(CountChar(c, L1), CountChar(c, L2));
    if (m > best) best = m, found = c;
  }
  return found;
}

TTextFileEncoding DetectTextEncoding(std::string_view b) {
  if (b.size() >= 3 && b.substr(0, 3) == "\xEF\xBB\xBF") return TTextFileEncoding::Utf8;
  if (b.size() >= 2 && b.substr(0, 2) == "\xFF\xFE") return TTextFileEncoding::Utf16LE;
  if (b.size() >= 2 && b.substr(0, 2) == "\xFE\xFF") return TTextFileEncoding::Utf16BE;
  return TTextFileEncoding::Ansi;
}

String DecodeText(std::string_view b) {
  String text;
  switch (DetectTextEncoding(b)) {
    case TTextFileEncoding::Utf8:
      text = UTF8Decode(b.substr(3));
      break;
    case TTextFileEncoding::Utf16LE:
    case TTextFileEncoding::Utf16BE: {
      const bool le = DetectTextEncoding(b) == TTextFileEncoding::Utf16LE;
      text.reserve(b.size() / 2);
      for (size_t i = 2; i + 1 < b.size(); i += 2) {
        const unsigned char x = b[i], y = b[i + 1];
        text += Char(le ? (x | (y << 8)) : ((x << 8) | y));
      }
      break;
    }
    case TTextFileEncoding::Ansi:
      text = FromAnsi(b);
      break;
  }
  return text;
}

std::vector<String> DecodeTextLines(std::string_view b) {
  std::vector<String> lines;
  ForEachCsvLine(DecodeText(b), [&](StringView Line) { lines.emplace_back(Line); });
  return lines;
}

std::string EncodeTextLines(const std::vector<String>& Lines, TTextFileEncoding E, bool WithBOM) {
  String text;
  for (const String& l : Lines) {
    text += l;
    text += u"\r\n";
  }
  return EncodeText(text, E, WithBOM);
}

std::string EncodeText(const String& text, TTextFileEncoding E, bool WithBOM) {
  std::string out;
  switch (E) {
    case TTextFileEncoding::Utf8:
      if (WithBOM) out = "\xEF\xBB\xBF";
      out += UTF8Encode(text);
      break;
    case TTextFileEncoding::Utf16LE:
    case TTextFileEncoding::Utf16BE: {
      const bool le = E == TTextFileEncoding::Utf16LE;
      if (WithBOM) out = le ? "\xFF\xFE" : "\xFE\xFF";
      for (Char c : text) {
        const char lo = char(c & 0xFF), hi = char(c >> 8);
        out += le ? lo : hi;
        out += le ? hi : lo;
      }
      break;
    }
    case TTextFileEncoding::Ansi:
      out = AnsiOf(text);
      break;
  }
  return out;
}

// ---- The grid's methods

void TRavUvuzovOvaz::SaveToCSV(const String& FileName, bool Unicode) { WriteCSVFile(FileName, false, Unicode); }
void TRavUvuzovOvaz::AppendToCSV(const String& FileName, bool Unicode) { WriteCSVFile(FileName, true, Unicode); }

void TRavUvuzovOvaz::WriteCSVFile(const String& FileName, bool Append, bool Unicode) {
  TTextFileEncoding enc = Unicode ? TTextFileEncoding::Utf8 : TTextFileEncoding::Ansi;
  bool bom = Unicode;
  bool needBreak = false;
  std::string old;
  if (Append) {
    // The old lines stay as they are: only new bytes are added, in the file's own encoding.
    std::unique_ptr<TFileStream> in(new TFileStream(FileName, fmOpenRead | fmShareDenyNone));
    old = ReadFileBytes(in.get());
    if (!old.empty()) {
      enc = DetectTextEncoding(old);
      bom = false;
      needBreak = old.back() != '\n' && old.back() != '\r';
      if (enc == TTextFileEncoding::Utf16LE || enc == TTextFileEncoding::Utf16BE) {
        const size_t k = old.size();
        needBreak = k >= 2 && !(enc == TTextFileEncoding::Utf16LE ? (old[k - 2] == '\n' && old[k - 1] == 0)
                                                                   : (old[k - 2] == 0 && old[k - 1] == '\n'));
      }
    }
  }
  TCsvFieldRules rules{FDelimiter ? FDelimiter : u',', FAlwaysQuotes, FQuoteEmptyCells, FJavaCSV, FOemConvert};
  const Integer h = FSaveHiddenCells ? NumHiddenColumns() : 0;
  String text;
  // An empty first line supplies the line break the old last line lacks.
  if (needBreak) text += u"\r\n";
  TFileProgress progress{this};
  const Integer r0 = SaveStartRow(this), r1 = SaveEndRow(this);
  const Integer c0 = SaveStartCol(this), c1 = SaveEndCol(this) + h;
  ExportNotification(0, r0);
  String v;
  for (Integer r = r0; r <= r1; ++r) {
    ExportNotification(5, r);
    for (Integer c = c0; c <= c1; ++c) {
      if (c > c0) text += rules.Delimiter;
      SaveCell(FSaveHiddenCells ? c : DisplayToRealCol(c), r, v);
      if (PlainCsvText(v, rules))
        text += v;
      else
        text += CsvField(v, rules);
    }
    text += u"\r\n";
    progress.Report(double(r) / std::max(1, RowCount() - 1) * 100.0);
  }
  ExportNotification(2, -1);
  ReplaceFileBytes(FileName, EncodeText(text, enc, bom), old);
}

void TRavUvuzovOvaz::LoadFromCSV(const String& FileName, Integer MaxRows) {
  std::unique_ptr<TFileStream> s(new TFileStream(FileName, fmOpenRead | fmShareDenyNone));
  ReadCSVStream(s.get(), false, MaxRows);
}

void TRavUvuzovOvaz::InsertFromCSV(const String& FileName, Integer MaxRows) {
  std::unique_ptr<TFileStream> s(new TFileStream(FileName, fmOpenRead | fmShareDenyNone));
  ReadCSVStream(s.get(), true, MaxRows);
}

void TRavUvuzovOvaz::LoadFromCSVStream(TStream* AStream, Integer MaxRows) { ReadCSVStream(AStream, false, MaxRows); }

void TRavUvuzovOvaz::ReadCSVStream(TStream* AStream, bool Insert, Integer MaxRows) {
  const TGridBulkLoad bulk(this);
  String text;
  {
    const TBytes bytes = ReadAllBytes(AStream);
    text = DecodeText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  std::vector<StringView> lines;
  ForEachCsvLine(text, [&](StringView Line) { lines.push_back(Line); });
  if (lines.empty()) throw EInvalidGridOperation(u"File is empty");
  // A visible floating footer stays the last row: the rows grow above it.
  const bool footer = Insert && FloatingFooter()->Visible();
  Integer row = Insert ? RowCount() : SaveStartRow(this);
  if (footer) row = RowCount() - 1;
  TCsvFieldRules rules{FDelimiter, false, FQuoteEmptyCells, FJavaCSV, FOemConvert};
  if (rules.Delimiter == 0)
    rules.Delimiter = DetectCsvDelimiter(String(lines[0]), lines.size() > 1 ? String(lines[1]) : String());
  const Integer tail = FixedFooters() + (footer ? 1 : 0);
  size_t first = FLoadFirstRow ? 0 : 1;
  const size_t counted = lines.size() - first;
  TFileProgress progress{this};
  Integer read = 0;
  const Integer g = FSaveHiddenCells ? NumHiddenColumns() : 0;
  // The rows are made at once (growing a step at a time moves the storage again and again).
  const size_t toRead = MaxRows > 0 ? std::min(counted, size_t(MaxRows)) : counted;
  if (row + Integer(toRead) + tail > RowCount()) SetRowCount(row + Integer(toRead) + tail);
  String oem, field;
  TGridRowLoader loader(this, TGridRowLoader::THook::LoadCell);
  for (size_t li = first; li < lines.size() && (MaxRows <= 0 || read < MaxRows); ++li) {
    StringView line = lines[li];
    if (FOemConvert) {
      oem.assign(line);
      OemToText(oem);
      line = oem;
    }
    if (row >= RowCount() - tail) SetRowCount(row + 1000 + tail);
    Integer col = SaveStartCol(this);
    ForEachCsvField(line, rules, field, nullptr, [&](String& f) {
      if (col + 1 - g > ColCount()) {
        loader.Flush();
        SetColCount(col + 1 - g);
      }
      loader.Load(col, row, f);
      ++col;
    });
    loader.Flush();
    ++row;
    ++read;
    progress.Report((counted ? double(read) / double(counted) : 1.0) * 100.0);
  }
  SetRowCount(row + tail);
  FMaxRowCount = RowCount();
  DoCellsChanged(TRect{0, 0, ColCount(), RowCount()});
  DoCellsLoaded();
}

void TRavUvuzovOvaz::SaveToFixed(const String& FileName, TIntList* Positions) {
  const Integer h = FSaveHiddenCells ? NumHiddenColumns() : 0;
  const Integer first = SaveStartCol(this), last = SaveEndCol(this) + h;
  for (Integer c = first; c <= last; ++c) {
    if (c - first < Positions->Count()) continue;
    Integer m = 0;
    for (Integer r = 0; r < RowCount(); ++r) {
      String rest;
      SaveCell(FSaveHiddenCells ? c : DisplayToRealCol(c), r, rest);
      for (;;) {
        String l;
        TakeFirstLine(rest, Multilinecells(), l);
        m = std::max(m, Integer(l.size()));
        if (rest.empty()) break;
      }
    }
    Positions->Add(m + 1);
  }
  std::vector<String> lines;
  ExportNotification(0, SaveStartRow(this));
  for (Integer r = SaveStartRow(this); r <= SaveEndRow(this); ++r) {
    ExportNotification(5, r);
    String line;
    for (Integer c = first; c <= last; ++c) {
      String t;
      SaveCell(FSaveHiddenCells ? c : DisplayToRealCol(c), r, t);
      // A line break would start a new row of the file.
      t = ReplaceLineBreaks(t, u" ");
      const size_t w = size_t(std::max(0, Positions->Items(c - first)));
      t.resize(w, u' ');
      line += t;
    }
    lines.push_back(std::move(line));
  }
  ExportNotification(2, -1);
  try {
    ReplaceFileBytes(FileName, EncodeTextLines(lines, TTextFileEncoding::Ansi, false));
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& E) {
    throw EInvalidGridOperation(E.Message());
  }
}

void TRavUvuzovOvaz::LoadFromFixed(const String& FileName, TIntList* Positions, bool DoTrim, Integer MaxRows) {
  if (!FileExists(FileName)) throw EInvalidGridOperation(u"File " + FileName + u" not found");
  if (Positions->Count() < 2) throw EInvalidGridOperation(u"Fixed-width columns need at least two positions");
  std::unique_ptr<TFileStream> in;
  try {
    in.reset(new TFileStream(FileName, fmOpenRead | fmShareDenyNone));
  } catch (const Exception& E) {
    throw EInvalidGridOperation(E.Message());
  }
  const std::vector<String> lines = DecodeTextLines(ReadFileBytes(in.get()));
  std::vector<Integer> pos = Positions->Values();
  std::sort(pos.begin(), pos.end());
  for (size_t i = 0; i < pos.size(); ++i) Positions->SetInteger(Integer(i), pos[i]);
  SetColCount(FixedCols() + Integer(pos.size()) - 1);
  Integer row = SaveStartRow(this);
  Integer read = 0;
  for (size_t li = 0; li < lines.size(); ++li) {
    if (row >= RowCount()) SetRowCount(row + 1);
    const String& line = lines[li];
    for (size_t k = 0; k + 1 < pos.size(); ++k) {
      const Integer col = SaveStartCol(this) + Integer(k);
      if (col >= ColCount()) break;
      const size_t from = size_t(std::max(1, pos[k]) - 1), to = size_t(std::max(1, pos[k + 1]) - 1);
      String t = from < line.size() && to > from ? line.substr(from, to - from) : String();
      if (DoTrim) t = Trim(t);
      LoadCell(col, row, t);
    }
    ++row;
    ++read;
    if (MaxRows != -1 && read >= std::max(1, MaxRows)) break;
  }
  DoCellsChanged(TRect{0, 0, ColCount(), RowCount()});
  DoCellsLoaded();
}
