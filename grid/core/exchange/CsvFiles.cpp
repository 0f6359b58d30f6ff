#include "grid/core/exchange/CsvFiles.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <type_traits>

#include "drawing/GridText.h"
#include "grid/core/exchange/FileProgress.h"
#include "grid/core/exchange/GridRowLoader.h"
#include "grid/core/model/CellRangeOperations.h"
#include "grid/core/model/StringGrid.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/DialogTexts.h"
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

// The text of a file written a block of whole lines at a time: each full block goes out
// encoded (the byte-order mark before the first) through one safe file stream, made when the
// first block is full; Finish writes the rest and puts the file in place. Without Finish the
// stream is dropped and the old file stays.
class TCsvBlockWriter {
 public:
  TCsvBlockWriter(const String& FileName, TTextFileEncoding Encoding, bool WithBOM, std::string_view Prefix)
      : FFileName(FileName), FEncoding(Encoding), FBOM(WithBOM), FPrefix(Prefix) {
    FText.reserve(kBlockChars + kBlockChars / 4);
  }
  // The text being built; whole lines are added to it.
  String& Text() { return FText; }
  // A line ends: a full block goes out.
  void LineDone() {
    if (FText.size() >= kBlockChars) WriteBlock();
  }
  void Finish() {
    if (!FOut) {
      // Everything fitted in one block: one write, as a small file always had.
      ReplaceFileBytes(FFileName, EncodeText(FText, FEncoding, FBOM), FPrefix);
      return;
    }
    WriteBlock();
    FOut->Commit();
  }

 private:
  static constexpr size_t kBlockChars = size_t(1) << 18;
  void WriteBlock() {
    if (!FOut) {
      FOut = std::make_unique<TSafeFileStream>(FFileName);
      FOut->WriteBuffer(FPrefix.data(), Int64(FPrefix.size()));
    }
    const std::string bytes = EncodeText(FText, FEncoding, FBOM);
    FBOM = false;
    FOut->WriteBuffer(bytes.data(), Int64(bytes.size()));
    FText.clear();
  }
  const String& FFileName;
  TTextFileEncoding FEncoding;
  bool FBOM;
  std::string_view FPrefix;
  String FText;
  std::unique_ptr<TSafeFileStream> FOut;
};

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

namespace {

// A text file read from a stream a block at a time, twice if need be (the lines counted first,
// then read), so that the file is never held whole: its bytes as units of its encoding after the
// byte-order mark (a UTF-16 file's odd last byte is not one), and its text in blocks of whole
// lines that decode as the whole text would, each ending just after a line break, which no
// multi-byte sequence holds. A stream that cannot go back is read into memory first.
class TTextStreamBlocks {
 public:
  explicit TTextStreamBlocks(TStream* S) : FStream(S) {
    bool seekable = false;
    try {
      FStart = S->Position();
      seekable = FStart >= 0 && S->Seek(FStart, soBeginning) == FStart;
    } catch (const Exception&) {
      seekable = false;
    }
    if (!seekable) {
      FOwned = std::make_unique<TBytesStream>(ReadAllBytes(S));
      FStream = FOwned.get();
      FStart = 0;
    }
    char head[3] = {};
    const Int64 n = FStream->Read(head, 3);
    FEncoding = DetectTextEncoding(std::string_view(head, size_t(std::max<Int64>(n, 0))));
    switch (FEncoding) {
      case TTextFileEncoding::Utf8: FBodyStart = FStart + 3; break;
      case TTextFileEncoding::Utf16LE:
      case TTextFileEncoding::Utf16BE:
        FBodyStart = FStart + 2;
        FUnit = 2;
        break;
      case TTextFileEncoding::Ansi: FBodyStart = FStart; break;
    }
  }

  // The lines of the text (CR LF, CR and LF end one; a final break makes no empty line).
  size_t LineCount() {
    size_t lines = 0;
    bool crBefore = false, open = false;  // a CR ended the last block; a line has begun
    ForEachBodyBlock([&](std::string_view B) {
      const size_t n = B.size() / FUnit;
      for (size_t i = 0; i < n; ++i) {
        const Char b = Break(B, i);
        if (crBefore) {
          crBefore = false;
          if (b == u'\n') continue;  // the LF of a CR LF
        }
        if (!b) {
          open = true;
          continue;
        }
        ++lines;
        open = false;
        if (b == u'\r') {
          if (i + 1 < n) {
            if (Break(B, i + 1) == u'\n') ++i;
          } else {
            crBefore = true;
          }
        }
      }
    });
    return lines + open;
  }

  // Hands the text to Sink in blocks of whole lines (the last one may lack its break) until
  // Sink returns false.
  template <class F>
  void ForEachTextBlock(F&& Sink) {
    std::string pending;
    bool more = true;
    auto flush = [&](bool atEnd) {
      const size_t n = pending.size() / FUnit;
      size_t cut = n;
      if (!atEnd) {
        // Just after the last line break; a CR at the very end may begin a CR LF, so not there.
        while (cut > 0 && !Break(pending, cut - 1)) --cut;
        if (cut == n && cut > 0 && Break(pending, cut - 1) == u'\r') {
          --cut;
          while (cut > 0 && !Break(pending, cut - 1)) --cut;
        }
      }
      if (cut == 0) return;
      more = Sink(Decode(std::string_view(pending).substr(0, cut * FUnit)));
      pending.erase(0, cut * FUnit);
    };
    ForEachBodyBlock([&](std::string_view B) {
      if (!more) return false;
      pending.append(B);
      flush(false);
      return more;
    });
    if (more && !pending.empty()) flush(true);
  }

  // The stream ends where reading it whole would leave it.
  void SkipToEnd() {
    if (!FOwned) FStream->Seek(0, soEnd);
  }

  // The first Count lines of the text (fewer when it has fewer).
  std::vector<String> FirstLines(size_t Count) {
    std::vector<String> lines;
    ForEachTextBlock([&](const String& Text) {
      ForEachCsvLine(Text, [&](StringView Line) {
        if (lines.size() < Count) lines.emplace_back(Line);
      });
      return lines.size() < Count;
    });
    return lines;
  }

 private:
  static constexpr size_t kBlockBytes = size_t(1) << 20;

  // The body's bytes from its start, in blocks of whole units, until Sink returns false.
  template <class F>
  void ForEachBodyBlock(F&& Sink) {
    if (FStream->Seek(FBodyStart, soBeginning) != FBodyStart) throw EReadError(u"Stream read error");
    std::string buf(kBlockBytes, '\0');
    size_t carry = 0;
    for (;;) {
      const Int64 got = FStream->Read(buf.data() + carry, Int64(kBlockBytes - carry));
      if (got <= 0) break;
      const size_t total = carry + size_t(got), whole = total - total % FUnit;
      if constexpr (std::is_same_v<decltype(Sink(std::string_view())), bool>) {
        if (!Sink(std::string_view(buf.data(), whole))) return;
      } else {
        Sink(std::string_view(buf.data(), whole));
      }
      carry = total - whole;
      if (carry) buf[0] = buf[whole];
    }
  }

  // The unit at I of B when it is a line break, else 0.
  Char Break(std::string_view B, size_t I) const {
    if (FUnit == 1) {
      const char c = B[I];
      return c == '\r' || c == '\n' ? Char(c) : 0;
    }
    const unsigned char x = B[2 * I], y = B[2 * I + 1];
    const Char c = FEncoding == TTextFileEncoding::Utf16LE ? Char(x | (y << 8)) : Char((x << 8) | y);
    return c == u'\r' || c == u'\n' ? c : 0;
  }

  String Decode(std::string_view Part) const {
    switch (FEncoding) {
      case TTextFileEncoding::Utf8: return UTF8Decode(Part);
      case TTextFileEncoding::Ansi: return FromAnsi(Part);
      default: break;
    }
    const bool le = FEncoding == TTextFileEncoding::Utf16LE;
    String text(Part.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
      const unsigned char x = Part[2 * i], y = Part[2 * i + 1];
      text[i] = Char(le ? (x | (y << 8)) : ((x << 8) | y));
    }
    return text;
  }

  TStream* FStream;
  std::unique_ptr<TStream> FOwned;
  Int64 FStart = 0, FBodyStart = 0;
  TTextFileEncoding FEncoding = TTextFileEncoding::Ansi;
  size_t FUnit = 1;
};

}  // namespace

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
  // The lines go out a block at a time, encoded, through the safe file stream (made with the
  // first full block, so a small file is written at the end in one step as before): the file
  // is never held whole, and the old file stays until the new one is complete.
  TCsvBlockWriter out(FileName, enc, bom, old);
  String& text = out.Text();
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
    out.LineDone();
    progress.Report(double(r) / std::max(1, RowCount() - 1) * 100.0);
  }
  ExportNotification(2, -1);
  out.Finish();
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
  // The file is read a block at a time, twice: its lines are counted, then read. Neither its
  // bytes nor its text are ever held whole.
  TTextStreamBlocks blocks(AStream);
  const size_t lineCount = blocks.LineCount();
  if (lineCount == 0) throw EInvalidGridOperation(u"File is empty");
  // A visible floating footer stays the last row: the rows grow above it.
  const bool footer = Insert && FloatingFooter()->Visible();
  Integer row = Insert ? RowCount() : SaveStartRow(this);
  if (footer) row = RowCount() - 1;
  TCsvFieldRules rules{FDelimiter, false, FQuoteEmptyCells, FJavaCSV, FOemConvert};
  if (rules.Delimiter == 0) {
    const std::vector<String> two = blocks.FirstLines(2);
    rules.Delimiter = DetectCsvDelimiter(two[0], two.size() > 1 ? two[1] : String());
  }
  // The floating totals row is the fixed footer: counted once.
  const Integer tail = std::max(FixedFooters(), footer ? 1 : 0);
  const size_t first = FLoadFirstRow ? 0 : 1;
  const size_t counted = lineCount - first;
  TFileProgress progress{this};
  Integer read = 0;
  const Integer g = FSaveHiddenCells ? NumHiddenColumns() : 0;
  // The rows are made at once (growing a step at a time moves the storage again and again).
  const size_t toRead = MaxRows > 0 ? std::min(counted, size_t(MaxRows)) : counted;
  if (row + Integer(toRead) + tail > RowCount()) SetRowCount(row + Integer(toRead) + tail);
  String oem, field;
  TGridRowLoader loader(this, TGridRowLoader::THook::LoadCell);
  size_t li = 0;
  auto done = [&] { return MaxRows > 0 && read >= MaxRows; };
  auto readLine = [&](StringView line) {
    if (li++ < first || done()) return;
    if (FOemConvert) {
      oem.assign(line);
      OemToText(oem);
      line = oem;
    }
    if (row >= RowCount() - tail) SetRowCount(row + 1000 + tail);
    // The fields go where the writer took them from: the real columns in order when hidden
    // cells are saved, else the shown columns (a hidden column keeps its cells).
    Integer col = SaveStartCol(this);
    ForEachCsvField(line, rules, field, nullptr, [&](String& f) {
      if (col + 1 - g > ColCount()) {
        loader.Flush();
        SetColCount(col + 1 - g);
      }
      loader.Load(FSaveHiddenCells ? col : DisplayToRealCol(col), row, f);
      ++col;
    });
    loader.Flush();
    ++row;
    ++read;
    progress.Report((counted ? double(read) / double(counted) : 1.0) * 100.0);
  };
  blocks.ForEachTextBlock([&](const String& Text) {
    ForEachCsvLine(Text, readLine);
    return !done();
  });
  blocks.SkipToEnd();
  SetRowCount(row + tail);
  FMaxRowCount = RowCount();
  DoCellsChanged(TRect{0, 0, ColCount(), RowCount()});
  DoCellsLoaded();
}

std::vector<String> PlainTextLines(const String& Text, bool SplitLines) {
  if (!SplitLines) return {ReplaceLineBreaks(Text, u" ")};
  std::vector<String> lines;
  String rest = Text;
  for (;;) {
    String l;
    TakeFirstLine(rest, true, l);
    lines.push_back(ReplaceLineBreaks(l, u" "));
    if (rest.empty()) break;
  }
  return lines;
}

Integer MaxColumnTextLength(TRavUvuzovOvaz* Grid, Integer RealCol, bool SplitLines) {
  size_t m = 0;
  for (Integer r = 0; r < Grid->RowCount(); ++r) {
    String t;
    Grid->SaveCell(RealCol, r, t);
    for (const String& l : PlainTextLines(t, SplitLines)) m = std::max(m, l.size());
  }
  return Integer(m);
}

namespace {

// The user reads that the file could not be made, and why, in Persian: whether it could not be
// created or its writing failed (a full disk).
[[noreturn]] void ThrowFixedNotMade(const String& FileName, const Exception& E) {
  TFileError found;
  const bool known = FindFileError(E.Message(), found);
  String reason = known ? PersianFileErrorReason(found.Reason) : String();
  if (reason.empty()) reason = IsolateLeftToRight(known ? found.Reason : E.Message());
  throw EInvalidGridOperation(u"پرونده " + IsolateLeftToRight(FileName) + u" ساخته نشد: " + reason);
}

// A file that is there but could not be opened for reading, and why, in Persian where the
// reason is one the user can act on.
[[noreturn]] void ThrowFixedNotRead(const String& FileName, const Exception& E) {
  const String message = E.Message();
  const size_t at = message.find(u"\". ");
  const String why = at == String::npos ? message : message.substr(at + 3);
  String reason;
  if (why == SysErrorMessage(EACCES) || why == SysErrorMessage(EPERM)) {
    reason = u"اجازه خواندن این پرونده را ندارید.";
  } else if (why == SysErrorMessage(EISDIR) || why.find(u", not a regular file.") != String::npos) {
    reason = PersianFileErrorReason(why);
  }
  if (reason.empty()) reason = IsolateLeftToRight(why);
  throw EInvalidGridOperation(u"پرونده " + IsolateLeftToRight(FileName) + u" خوانده نشد: " + reason);
}

}  // namespace

void TRavUvuzovOvaz::SaveToFixed(const String& FileName, TIntList* Positions) {
  const Integer h = FSaveHiddenCells ? NumHiddenColumns() : 0;
  const Integer first = SaveStartCol(this), last = SaveEndCol(this) + h;
  // Each row is one line of the file, its cells' line breaks written as blanks: the widths are
  // measured on the texts as written, so none is cut.
  for (Integer c = first; c <= last; ++c)
    if (c - first >= Positions->Count())
      Positions->Add(MaxColumnTextLength(this, FSaveHiddenCells ? c : DisplayToRealCol(c), false) + 1);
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
  } catch (const EFCreateError& E) {
    ThrowFixedNotMade(FileName, E);
  } catch (const EWriteError& E) {
    ThrowFixedNotMade(FileName, E);
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& E) {
    throw EInvalidGridOperation(E.Message());
  }
}

void TRavUvuzovOvaz::LoadFromFixed(const String& FileName, TIntList* Positions, bool DoTrim, Integer MaxRows) {
  if (!FileExists(FileName)) throw EInvalidGridOperation(u"پرونده " + IsolateLeftToRight(FileName) + u" پیدا نشد.");
  if (Positions->Count() < 2)
    throw EInvalidGridOperation(
        u"برای ستون‌های با پهنای ثابت دست کم دو جایگاه لازم است.");
  std::unique_ptr<TFileStream> in;
  try {
    in.reset(new TFileStream(FileName, fmOpenRead | fmShareDenyNone));
  } catch (const Exception& E) {
    ThrowFixedNotRead(FileName, E);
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
      // As in a CSV file: real columns when hidden cells are saved, else the shown ones.
      const Integer col = SaveStartCol(this) + Integer(k);
      if (col >= ColCount() + (FSaveHiddenCells ? NumHiddenColumns() : 0)) break;
      const size_t from = size_t(std::max(1, pos[k]) - 1), to = size_t(std::max(1, pos[k + 1]) - 1);
      String t = from < line.size() && to > from ? line.substr(from, to - from) : String();
      if (DoTrim) t = Trim(t);
      LoadCell(FSaveHiddenCells ? col : DisplayToRealCol(col), row, t);
    }
    ++row;
    ++read;
    if (MaxRows != -1 && read >= std::max(1, MaxRows)) break;
  }
  DoCellsChanged(TRect{0, 0, ColCount(), RowCount()});
  DoCellsLoaded();
}
