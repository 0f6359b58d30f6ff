// The PDF printer's text layer: the lines noted per page are matched, in order, with the text
// objects of the page's content stream (one per glyph run, as the PDF writer makes them); each
// glyph's code gets the text it stands for in its font's map (a code of its own where the same
// glyph stands for other text elsewhere), and spans carry typed text where glyphs cannot.
#include "platform/graphics/internal/PdfTextLayer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "platform/text/ExtractorOrder.h"
#include "platform/text/internal/QtGlyphs.h"

namespace {

bool Inflate(std::string_view In, std::string& Out) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  Out.clear();
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(In.data()));
  z.avail_in = static_cast<uInt>(In.size());
  char buf[65536];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    Out.append(buf, sizeof buf - z.avail_out);
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  return rc == Z_STREAM_END;
}

std::string Deflate(std::string_view In) {
  uLongf size = compressBound(static_cast<uLong>(In.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(In.data()),
                static_cast<uLong>(In.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    return std::string();
  out.resize(size);
  return out;
}

bool IsPdfBlank(char C) { return C == ' ' || C == '\n' || C == '\r' || C == '\t'; }

// The number after Key in Text ("/Length 12" or "/Contents 9 0 R"): the first integer; Ref set
// when it is followed by "0 R". False when Key is not there.
bool NumberAfter(std::string_view Text, std::string_view Key, long& Value, bool& Ref) {
  const size_t at = Text.find(Key);
  if (at == std::string_view::npos) return false;
  size_t i = at + Key.size();
  while (i < Text.size() && IsPdfBlank(Text[i])) ++i;
  const char* end = Text.data() + Text.size();
  auto [p, ec] = std::from_chars(Text.data() + i, end, Value);
  if (ec != std::errc() || Value < 0) return false;
  std::string_view rest(p, size_t(end - p));
  const size_t k = rest.find_first_not_of(" \r\n");
  Ref = k != std::string_view::npos && rest.substr(k, 1) == "0" && rest.substr(k).find("R") < 6;
  return true;
}

// The object a key refers to ("/ToUnicode 17 0 R"), 0 when it names none.
long RefAfter(std::string_view Text, std::string_view Key) {
  long n = 0;
  bool ref = false;
  return NumberAfter(Text, Key, n, ref) && ref ? n : 0;
}

void PutHex4(std::string& Out, unsigned V) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", V & 0xFFFF);
  Out += buf;
}

// Text as UTF-16 in hex, as a map or a string of the file holds it.
void PutHexText(std::string& Out, StringView Text) {
  for (Char c : Text) PutHex4(Out, c);
}

// The values of a run of hex digits ("<062A>" as 0x062A, "<0627 0644>" as two units).
String HexUnits(std::string_view Hex) {
  String out;
  unsigned v = 0;
  int digits = 0;
  for (char c : Hex) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) continue;
    v = v << 4 | unsigned(d);
    if (++digits == 4) {
      out += Char(v);
      v = 0;
      digits = 0;
    }
  }
  return out;
}

// A ToUnicode map as the writer makes it: single codes and ranges, each range given a first text
// (counted up) or a list of texts. Code -> text.
std::map<unsigned, String> ReadUnicodeMap(std::string_view Map) {
  std::map<unsigned, String> out;
  auto hexAt = [&](size_t& At, std::string_view& Hex) {
    const size_t open = Map.find('<', At);
    if (open == std::string_view::npos) return false;
    const size_t close = Map.find('>', open);
    if (close == std::string_view::npos) return false;
    Hex = Map.substr(open + 1, close - open - 1);
    At = close + 1;
    return true;
  };
  for (size_t at = 0;;) {
    const size_t chars = Map.find("beginbfchar", at), ranges = Map.find("beginbfrange", at);
    const size_t start = std::min(chars, ranges);
    if (start == std::string_view::npos) break;
    const bool range = start == ranges;
    const size_t end = Map.find(range ? "endbfrange" : "endbfchar", start);
    if (end == std::string_view::npos) break;
    size_t p = start + (range ? 12 : 11);
    std::string_view a, b, dst;
    while (p < end) {
      if (!hexAt(p, a) || p > end) break;
      if (range) {
        if (!hexAt(p, b) || p > end) break;
        const String from = HexUnits(a), to = HexUnits(b);
        if (from.size() != 1 || to.size() != 1) break;
        size_t q = p;
        while (q < end && IsPdfBlank(Map[q])) ++q;
        if (q < end && Map[q] == '[') {
          p = q + 1;
          for (unsigned c = from[0]; c <= to[0]; ++c) {
            if (!hexAt(p, dst) || p > end) break;
            out[c] = HexUnits(dst);
          }
          const size_t close = Map.find(']', p);
          if (close == std::string_view::npos || close > end) break;
          p = close + 1;
        } else {
          if (!hexAt(p, dst) || p > end) break;
          String t = HexUnits(dst);
          for (unsigned c = from[0]; c <= to[0] && !t.empty(); ++c) {
            out[c] = t;
            ++t.back();
          }
        }
      } else {
        if (!hexAt(p, dst) || p > end) break;
        const String code = HexUnits(a);
        if (code.size() == 1) out[code[0]] = HexUnits(dst);
      }
    }
    at = end;
  }
  return out;
}

// Where the key Name stands in Text (a whole name: "/W" is not the start of "/WineTahoma").
size_t FindKey(std::string_view Text, std::string_view Name) {
  for (size_t at = Text.find(Name); at != std::string_view::npos; at = Text.find(Name, at + 1)) {
    const size_t end = at + Name.size();
    if (end >= Text.size() || IsPdfBlank(Text[end]) || std::string_view("[]<>()/{}%").find(Text[end]) != std::string_view::npos)
      return at;
  }
  return std::string_view::npos;
}

// The glyph widths of a CID font's /W array, by CID; ArrayEnd: where its closing bracket stands.
bool ReadWidths(std::string_view Font, std::map<unsigned, long>& Widths, size_t& ArrayEnd) {
  const size_t w = FindKey(Font, "/W");
  if (w == std::string_view::npos) return false;
  size_t p = Font.find('[', w);
  if (p == std::string_view::npos) return false;
  ++p;
  auto number = [&](long& V) {
    while (p < Font.size() && IsPdfBlank(Font[p])) ++p;
    auto [q, ec] = std::from_chars(Font.data() + p, Font.data() + Font.size(), V);
    if (ec != std::errc()) return false;
    p = size_t(q - Font.data());
    // Fractions are left out: widths are whole units here.
    if (p < Font.size() && Font[p] == '.')
      while (++p < Font.size() && Font[p] >= '0' && Font[p] <= '9') {
      }
    return true;
  };
  for (;;) {
    while (p < Font.size() && IsPdfBlank(Font[p])) ++p;
    if (p >= Font.size()) return false;
    if (Font[p] == ']') {
      ArrayEnd = p;
      return true;
    }
    long first = 0;
    if (!number(first) || first < 0) return false;
    while (p < Font.size() && IsPdfBlank(Font[p])) ++p;
    if (p < Font.size() && Font[p] == '[') {
      ++p;
      for (long c = first;; ++c) {
        while (p < Font.size() && IsPdfBlank(Font[p])) ++p;
        if (p < Font.size() && Font[p] == ']') {
          ++p;
          break;
        }
        long v = 0;
        if (!number(v)) return false;
        Widths[unsigned(c)] = v;
      }
    } else {
      long last = 0, v = 0;
      if (!number(last) || !number(v) || last < first) return false;
      for (long c = first; c <= last; ++c) Widths[unsigned(c)] = v;
    }
  }
}

// The font resources of a page: resource name -> font object.
std::map<std::string, long> PageFonts(std::string_view Resources) {
  std::map<std::string, long> fonts;
  const size_t key = Resources.find("/Font");
  if (key == std::string_view::npos) return fonts;
  const size_t open = Resources.find("<<", key);
  const size_t close = Resources.find(">>", open);
  if (open == std::string_view::npos || close == std::string_view::npos) return fonts;
  const std::string_view dict = Resources.substr(open + 2, close - open - 2);
  for (size_t at = dict.find('/'); at != std::string_view::npos; at = dict.find('/', at + 1)) {
    size_t end = at + 1;
    while (end < dict.size() && !IsPdfBlank(dict[end]) && dict[end] != '/') ++end;
    long n = 0;
    const char* p = dict.data() + end;
    while (p < dict.data() + dict.size() && IsPdfBlank(*p)) ++p;
    if (std::from_chars(p, dict.data() + dict.size(), n).ec == std::errc())
      fonts[std::string(dict.substr(at + 1, end - at - 1))] = n;
  }
  return fonts;
}

// A number as a content stream writes it: at most four decimals, no trailing zeros.
void PutNumber(std::string& Out, double V) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", V);
  std::string_view s(buf);
  if (s.find('.') != std::string_view::npos) {
    while (s.back() == '0') s.remove_suffix(1);
    if (s.back() == '.') s.remove_suffix(1);
  }
  if (s == "-0") s = "0";
  Out += s;
}

// A text object as the writer makes it: "BT", "/Name size Tf 1 0 0 -1 0 0 Tm", then one line per
// glyph "x y Td <code> Tj" (each move from the glyph before), "ET".
struct TTextBlock {
  size_t Begin = 0, End = 0;       // the "BT" line and the end of the "ET" line
  std::string FontName;
  double Size = 0;
  bool Flipped = false;                // its text matrix is "1 0 0 -1 0 0": text space is the page's, y turned
  size_t GlyphsFrom = 0, GlyphsTo = 0;  // the glyph lines, one after the other with nothing between
  bool Plain = false;
  struct TOp {
    size_t HexAt;
    unsigned Code;
    double X, Y;  // where the glyph is drawn, text space
  };
  std::vector<TOp> Ops;
  std::vector<size_t> CopyOf;  // a copy's: the glyph of the object before it each op draws again
  long Font = 0;  // the font object
  // +1 where the text's x axis runs to the right or down on a page rendered as usual (x right,
  // y down), -1 where it runs left or up (turned text), by the state's matrix at "BT".
  double Forward = 1;
};

// The matrix (a b c d e f) of the graphics state before each "BT" of a content stream as the
// writer makes it: "q", "Q" and "cm" among other operators, operands before them, the text
// objects skipped. Where a text object's x axis runs on the rendered page.
void ReadTextDirections(std::string_view Content, std::vector<TTextBlock>& Blocks) {
  std::array<double, 6> m{1, 0, 0, 1, 0, 0};
  std::vector<std::array<double, 6>> saved;
  std::vector<double> operands;
  size_t next = 0;
  for (size_t at = 0; at < Content.size() && next < Blocks.size();) {
    while (at < Content.size() && IsPdfBlank(Content[at])) ++at;
    if (at >= Blocks[next].Begin) {
      // Text x runs along (a, b) in the page's space, y up: on the rendered page, (a, -b).
      const double rx = m[0], ry = -m[1];
      Blocks[next].Forward = (std::abs(rx) >= std::abs(ry) ? rx : ry) < 0 ? -1 : 1;
      at = Blocks[next++].End;
      operands.clear();
      continue;
    }
    size_t end = at;
    while (end < Content.size() && !IsPdfBlank(Content[end])) ++end;
    if (end == at) break;
    const std::string_view token = Content.substr(at, end - at);
    double v = 0;
    const auto r = std::from_chars(token.data(), token.data() + token.size(), v);
    if (r.ec == std::errc() && r.ptr == token.data() + token.size()) {
      operands.push_back(v);
    } else {
      if (token == "q") {
        saved.push_back(m);
      } else if (token == "Q") {
        if (!saved.empty()) m = saved.back(), saved.pop_back();
      } else if (token == "cm" && operands.size() >= 6) {
        const double* n = operands.data() + operands.size() - 6;
        m = {n[0] * m[0] + n[1] * m[2], n[0] * m[1] + n[1] * m[3], n[2] * m[0] + n[3] * m[2],
             n[2] * m[1] + n[3] * m[3], n[4] * m[0] + n[5] * m[2] + m[4], n[4] * m[1] + n[5] * m[3] + m[5]};
      }
      operands.clear();
    }
    at = end;
  }
}

void ReadTextBlock(std::string_view Content, TTextBlock& B) {
  double x = 0, y = 0;
  bool between = false;  // a line other than a glyph's after the first glyph
  B.Plain = true;
  for (size_t at = B.Begin; at < B.End;) {
    size_t eol = Content.find('\n', at);
    if (eol == std::string_view::npos || eol > B.End) eol = B.End;
    std::string_view line = Content.substr(at, eol - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t next = eol + 1;
    if (line.size() > 3 && line.substr(line.size() - 3) == " Tj") {
      const size_t open = line.rfind('<'), close = line.rfind('>');
      double dx = 0, dy = 0;
      const char* p = line.data();
      const char* end = line.data() + line.size();
      auto r1 = std::from_chars(p, end, dx);
      auto r2 = r1.ec == std::errc() ? std::from_chars(r1.ptr + 1, end, dy) : r1;
      unsigned code = 0;
      const bool ok = open != std::string_view::npos && close == open + 5 && r2.ec == std::errc() &&
                      std::string_view(r2.ptr, size_t(end - r2.ptr)).substr(0, 4) == " Td " &&
                      std::from_chars(line.data() + open + 1, line.data() + close, code, 16).ptr == line.data() + close;
      if (!ok) {
        B.Plain = false;
      } else {
        if (between) B.Plain = false;
        x += dx;
        y += dy;
        if (B.Ops.empty()) B.GlyphsFrom = at;
        B.GlyphsTo = std::min(next, B.End);
        B.Ops.push_back({at + open + 1, code, x, y});
      }
    } else if (line.size() > 4 && line[0] == '/' && line.find(" Tf") != std::string_view::npos && B.FontName.empty()) {
      const size_t space = line.find(' ');
      B.FontName = std::string(line.substr(1, space - 1));
      const char* p = line.data() + space + 1;
      std::from_chars(p, line.data() + line.size(), B.Size);
      B.Flipped = line.find("Tf 1 0 0 -1 0 0 Tm") != std::string_view::npos;
    } else if (!B.Ops.empty() && line != "ET") {
      between = true;
    }
    at = next;
  }
  B.Plain = B.Plain && B.Flipped && B.Size > 0 && !B.Ops.empty();
}

// What a font of the file gets: each code's text, codes of their own for a glyph's other texts
// and for slivers (an invisible glyph standing for a direction mark or a ligature's second
// letter), and the width readers take a joiner for.
struct TFontTexts {
  // Per code the writer used: each text met, with how often.
  std::map<unsigned, std::map<String, size_t>> Met;
  std::map<String, unsigned> Slivers;  // sliver texts (their codes once given)
  std::set<std::pair<unsigned, String>> Joiners;
  // The code written for (code, text) where it is not the code itself.
  std::map<std::pair<unsigned, String>, unsigned> Extra;
  std::vector<unsigned> ExtraGlyph;  // per code from Count on: the glyph it draws
  std::map<unsigned, long> Widths;
  std::map<unsigned, long> Written;  // the widths as the file gives them in the end
  // Slivers draw the glyph of a space the font drew (no ink), in among the glyphs they stand
  // beside; in a font that drew none, its first glyph, invisibly.
  bool HasBlank = false;
  unsigned Blank = 0;
  unsigned Count = 0;  // codes the font had (its glyphs)
  bool CanExtend = false;
  // The code for a glyph's text: its own, or one of its own for another text.
  unsigned CodeFor(unsigned Code, const String& Text) const {
    const auto e = Extra.find({Code, Text});
    return e == Extra.end() ? Code : e->second;
  }
};

// A sliver's width in thousandths of an em, as the export's.
constexpr long SliverUnits = 50;

// The outline of a glyph drawn at X, Y (page space, y down) at Size pixels per em: path operators
// filled as the glyph would be.
void PutOutline(std::string& Out, const std::vector<float>& Outline, Integer UnitsPerEm, double Size, double X,
                double Y) {
  const double s = Size / UnitsPerEm;
  double cx = 0, cy = 0;
  auto point = [&](float GX, float GY) {
    PutNumber(Out, X + GX * s);
    Out += ' ';
    PutNumber(Out, Y - GY * s);
    Out += ' ';
  };
  for (size_t i = 0; i < Outline.size();) {
    const int kind = int(Outline[i]);
    const float* v = Outline.data() + i + 1;
    switch (kind) {
      case 0:
        point(v[0], v[1]);
        Out += "m\n";
        cx = v[0], cy = v[1];
        i += 3;
        break;
      case 1:
        point(v[0], v[1]);
        Out += "l\n";
        cx = v[0], cy = v[1];
        i += 3;
        break;
      case 2: {
        // A quadratic segment as the cubic one it is.
        const float c1x = float(cx + 2.0 / 3 * (v[0] - cx)), c1y = float(cy + 2.0 / 3 * (v[1] - cy));
        const float c2x = float(v[2] + 2.0 / 3 * (v[0] - v[2])), c2y = float(v[3] + 2.0 / 3 * (v[1] - v[3]));
        point(c1x, c1y);
        point(c2x, c2y);
        point(v[2], v[3]);
        Out += "c\n";
        cx = v[2], cy = v[3];
        i += 5;
        break;
      }
      case 3:
        point(v[0], v[1]);
        point(v[2], v[3]);
        point(v[4], v[5]);
        Out += "c\n";
        cx = v[4], cy = v[5];
        i += 7;
        break;
      default:
        Out += "h\n";
        i += 1;
        break;
    }
  }
  Out += "f\n";
}

bool IsJoinerText(const String& T) { return T.size() == 1 && (T[0] == u'\u200C' || T[0] == u'\u200D'); }

}  // namespace

void TPdfTextLayer::Line(StringView Text, bool RightToLeft, const TShapedLine& Shaped, std::span<const Integer> Drawn) {
  TPage& page = FPages.back();
  const size_t first = page.Objects.size();
  const size_t runs = Shaped.Runs.size();
  if (Text.empty()) {
    for (Integer d : Drawn) page.Objects.push_back(TObject{{}, 0, d < 0});
    return;
  }
  thread_local TExtractorLine plan;
  thread_local std::vector<const void*> faces;
  thread_local std::vector<bool> markable;
  faces.clear();
  for (const TGlyphRun& run : Shaped.Runs) faces.push_back(run.Font);
  markable.assign(runs, true);
  const bool plain =
      std::all_of(Text.begin(), Text.end(), [](Char c) { return c >= 0x20 && (c < 0xD800 || c >= 0xE000); }) &&
      std::all_of(faces.begin(), faces.end(), [&](const void* f) { return f == faces.front(); });
  PlanExtractorLine(Text, RightToLeft, Shaped, faces, plain, markable, plan);
  thread_local std::vector<String> texts, rest;
  thread_local std::vector<Integer> starts;
  std::vector<std::vector<TGlyph>> glyphs(runs);
  bool exact = true;
  const String mark(1, RightToLeft ? u'\u200F' : u'\u200E');
  // The added marks in the order they are drawn, which is the order of the plan's marks.
  size_t markNo = 0;
  const auto apart = [&] {
    const size_t m = markNo++;
    return m < plan.MarkApart.size() && plan.MarkApart[m];
  };
  for (size_t r = 0; r < runs; ++r) {
    const TGlyphRun& run = Shaped.Runs[r];
    ExtractorGlyphTexts(Text, run, true, texts, rest, starts, exact);
    std::vector<TGlyph>& out = glyphs[r];
    out.resize(run.Glyphs.size());
    const bool startApart = (plan.MarksAt[r] & 1) && apart();
    for (size_t k = 0; k < out.size(); ++k) {
      TGlyph& g = out[k];
      g.Text = texts[k];
      exact = exact && !g.Text.empty();
      g.PenX = -float(run.OffsetsX[k]) / 64;
      g.PenY = float(run.OffsetsY[k]) / 64;
      g.Advance = float(run.Advances[k]) / 64;
      g.Joiner = run.Advances[k] == 0 && IsJoinerText(g.Text);
      // The second letter of a ligature, to the glyph's left (after it in reading order).
      if (!rest[k].empty()) {
        g.Before.push_back(rest[k]);
        g.BeforeApart.push_back(false);
      }
      if (ExtractorMarksAround(plan, Shaped, r, g.Text)) {
        g.Before.push_back(u"\u200F");
        g.BeforeApart.push_back(apart());
        g.After.push_back(u"\u200F");
        g.AfterApart.push_back(apart());
      }
      // A mark the face places off where the pen stands.
      const bool offMark = run.Advances[k] == 0 && !g.Text.empty() && (run.OffsetsX[k] != 0 || run.OffsetsY[k] != 0) &&
                           std::all_of(g.Text.begin(), g.Text.end(), [](Char c) { return IsMarkOnLetter(c); });
      if (offMark) GlyphDesignOutline(run.Font, run.Glyphs[k], g.Outline);
    }
    if (out.empty()) {
      if (plan.MarksAt[r] & 2) apart();
      continue;
    }
    if (plan.MarksAt[r] & 1) {
      out.front().Before.insert(out.front().Before.begin(), mark);
      out.front().BeforeApart.insert(out.front().BeforeApart.begin(), startApart);
    }
    if (plan.MarksAt[r] & 2) {
      out.back().After.push_back(mark);
      out.back().AfterApart.push_back(apart());
    }
  }
  // Where the line's runs went; Own: the run's own objects, without the copies drawn after it.
  std::vector<size_t> firstOf(runs, SIZE_MAX), lastOf(runs, 0), lastOwn(runs, 0);
  for (size_t k = 0; k < Drawn.size(); ++k) {
    const Integer d = Drawn[k];
    if (d >= 0 && size_t(d) < runs) {
      const TGlyphRun& run = Shaped.Runs[size_t(d)];
      page.Objects.push_back(TObject{std::move(glyphs[size_t(d)]), run.Font ? run.Font->UnitsPerEm() : 0, false});
      firstOf[size_t(d)] = std::min(firstOf[size_t(d)], first + k);
      lastOf[size_t(d)] = lastOwn[size_t(d)] = first + k;
    } else {
      page.Objects.push_back(TObject{{}, 0, true});
      // A copy belongs to the run drawn before it, and draws its glyphs again: as their outlines
      // it stands for no text to any reader (mutool, which reads no span's replacement text,
      // would copy each of its glyphs twice).
      for (size_t r = 0; r < runs; ++r) {
        if (firstOf[r] == SIZE_MAX || lastOf[r] + 1 != first + k) continue;
        lastOf[r] = first + k;
        const TGlyphRun& run = Shaped.Runs[r];
        TObject& copy = page.Objects.back();
        if (!run.Font || run.Font->UnitsPerEm() <= 0 || !copy.Outlines.empty()) continue;
        copy.UnitsPerEm = run.Font->UnitsPerEm();
        copy.Outlines.resize(run.Glyphs.size());
        for (size_t g = 0; g < run.Glyphs.size(); ++g) GlyphDesignOutline(run.Font, run.Glyphs[g], copy.Outlines[g]);
      }
    }
  }
  if (page.Objects.size() == first) return;
  // A copy drawn over a run (a bold face drawn twice) that cannot be drawn as outlines stands for
  // nothing, in an empty span of its own; inside a span carrying text it needs none, and nested
  // there poppler would end the outer span with it (and lose the rest of its text).
  auto uncover = [&](size_t From, size_t To) {
    for (size_t k = From; k <= To; ++k) page.Objects[k].Copy = false;
  };
  if (!exact) {
    // The glyphs cannot give the text back: the line carries it.
    page.Spans.push_back(TSpan{first, page.Objects.size() - 1, String(Text)});
    uncover(first, page.Objects.size() - 1);
    return;
  }
  // A number's span ends with its own glyphs, the copy drawn after them left out.
  for (const TExtractorLine::TCodeSpan& code : plan.Codes) {
    if (firstOf[code.First] == SIZE_MAX || firstOf[code.Last] == SIZE_MAX) continue;
    page.Spans.push_back(TSpan{firstOf[code.First], lastOwn[code.Last], String(code.Typed), true});
    uncover(firstOf[code.First], lastOwn[code.Last]);
  }
}

bool TPdfTextLayer::Empty() const {
  for (const TPage& page : FPages)
    for (const TObject& o : page.Objects)
      if (!o.Glyphs.empty()) return false;
  return true;
}

bool TPdfTextLayer::ApplyTo(std::string& Pdf) const {
  // The cross-reference table: where each object starts.
  const size_t sx = Pdf.rfind("startxref");
  if (sx == std::string::npos) return false;
  long xrefAt = 0;
  bool ref = false;
  if (!NumberAfter(std::string_view(Pdf).substr(sx), "startxref", xrefAt, ref) || size_t(xrefAt) >= sx ||
      Pdf.compare(size_t(xrefAt), 4, "xref") != 0)
    return false;
  size_t pos = size_t(xrefAt) + 4;
  while (pos < Pdf.size() && (Pdf[pos] == '\r' || Pdf[pos] == '\n')) ++pos;
  long first = -1, count = 0;
  {
    const char* end = Pdf.data() + sx;
    auto r1 = std::from_chars(Pdf.data() + pos, end, first);
    if (r1.ec != std::errc() || first != 0) return false;
    auto r2 = std::from_chars(r1.ptr + 1, end, count);
    if (r2.ec != std::errc() || count <= 1) return false;
    pos = size_t(r2.ptr - Pdf.data());
    while (pos < Pdf.size() && (Pdf[pos] == ' ' || Pdf[pos] == '\r' || Pdf[pos] == '\n')) ++pos;
  }
  const size_t entries = pos;
  if (entries + size_t(count) * 20 > sx) return false;
  std::vector<long> offsets(size_t(count), -1);
  for (long n = 1; n < count; ++n) {
    const char* e = Pdf.data() + entries + size_t(n) * 20;
    if (e[17] != 'n') continue;
    long off = 0;
    if (std::from_chars(e, e + 10, off).ec != std::errc() || off <= 0 || off >= xrefAt) return false;
    offsets[size_t(n)] = off;
  }
  std::string trailer = Pdf.substr(entries + size_t(count) * 20, sx - entries - size_t(count) * 20);
  // Each object runs to the next one (or to the table).
  std::map<long, long> byOffset;
  for (long n = 1; n < count; ++n)
    if (offsets[size_t(n)] > 0) byOffset[offsets[size_t(n)]] = n;
  if (byOffset.empty()) return false;
  std::vector<std::string> chunks(static_cast<size_t>(count), std::string());
  for (auto it = byOffset.begin(); it != byOffset.end(); ++it) {
    const auto next = std::next(it);
    const long end = next == byOffset.end() ? xrefAt : next->first;
    chunks[size_t(it->second)] = Pdf.substr(size_t(it->first), size_t(end - it->first));
  }
  auto object = [&](long n) -> const std::string* {
    return n > 0 && n < count && offsets[size_t(n)] > 0 ? &chunks[size_t(n)] : nullptr;
  };
  // The pages in order: catalog, page tree, its kids (a flat tree, as the writer makes it).
  long root = 0, pagesObj = 0;
  if (!NumberAfter(trailer, "/Root", root, ref) || !ref || !object(root)) return false;
  if (!NumberAfter(*object(root), "/Pages", pagesObj, ref) || !ref || !object(pagesObj)) return false;
  const std::string& tree = *object(pagesObj);
  const size_t kidsAt = tree.find("/Kids");
  const size_t open = tree.find('[', kidsAt), close = tree.find(']', open);
  if (kidsAt == std::string::npos || open == std::string::npos || close == std::string::npos) return false;
  std::vector<long> pages;
  {
    const char* p = tree.data() + open + 1;
    const char* end = tree.data() + close;
    for (;;) {
      while (p < end && IsPdfBlank(*p)) ++p;
      long n = 0;
      auto r = std::from_chars(p, end, n);
      if (r.ec != std::errc()) break;
      pages.push_back(n);
      p = r.ptr;
      // " 0 R"
      while (p < end && *p != 'R') ++p;
      ++p;
    }
  }

  // A stream object's data: its place in the chunk, its length and its bytes (inflated).
  struct TStreamAt {
    size_t DataAt = 0;
    long Length = 0, LengthObj = 0;
    bool LengthRef = false, Flate = false;
    std::string Data;
  };
  auto readStream = [&](long N, TStreamAt& S) {
    const std::string* chunk = object(N);
    if (!chunk) return false;
    const size_t dictAt = chunk->find("<<"), streamAt = chunk->find("stream", dictAt);
    if (dictAt == std::string::npos || streamAt == std::string::npos) return false;
    const std::string_view dict = std::string_view(*chunk).substr(dictAt, streamAt - dictAt);
    if (!NumberAfter(dict, "/Length", S.LengthObj, S.LengthRef)) return false;
    if (S.LengthRef) {
      const std::string* l = object(S.LengthObj);
      bool r2 = false;
      if (!l || !NumberAfter(*l, " obj", S.Length, r2)) return false;
    } else {
      S.Length = S.LengthObj;
    }
    S.DataAt = streamAt + 6;
    if (chunk->compare(S.DataAt, 2, "\r\n") == 0)
      S.DataAt += 2;
    else if (S.DataAt < chunk->size() && (*chunk)[S.DataAt] == '\n')
      ++S.DataAt;
    if (S.DataAt + size_t(S.Length) > chunk->size()) return false;
    S.Flate = dict.find("/FlateDecode") != std::string_view::npos;
    const std::string_view raw = std::string_view(*chunk).substr(S.DataAt, size_t(S.Length));
    if (S.Flate) return Inflate(raw, S.Data);
    S.Data.assign(raw);
    return true;
  };
  // Puts Data (compressed where the stream was) in place of a stream's bytes.
  auto writeStream = [&](long N, TStreamAt& S, const std::string& Data) {
    const std::string bytes = S.Flate ? Deflate(Data) : Data;
    if (bytes.empty() && !Data.empty()) return false;
    std::string& chunk = chunks[size_t(N)];
    chunk = chunk.substr(0, S.DataAt) + bytes + chunk.substr(S.DataAt + size_t(S.Length));
    const std::string len = std::to_string(bytes.size());
    if (S.LengthRef) {
      chunks[size_t(S.LengthObj)] = std::to_string(S.LengthObj) + " 0 obj\n" + len + "\nendobj\n";
    } else {
      const size_t at = chunk.find("/Length");
      size_t numAt = at + 7;
      while (chunk[numAt] == ' ') ++numAt;
      size_t numEnd = numAt;
      while (numEnd < chunk.size() && chunk[numEnd] >= '0' && chunk[numEnd] <= '9') ++numEnd;
      chunk.replace(numAt, numEnd - numAt, len);
    }
    return true;
  };

  // The pages whose text objects match the lines noted, with each object's place and glyphs.
  struct TPageWork {
    long Contents = 0;
    TStreamAt Stream;
    std::vector<TTextBlock> Blocks;
  };
  std::vector<TPageWork> work(std::min(pages.size(), FPages.size()));
  std::map<long, TFontTexts> fonts;
  for (size_t i = 0; i < work.size(); ++i) {
    const TPage& noted = FPages[i];
    if (noted.Objects.empty()) continue;
    const std::string* page = object(pages[i]);
    long contents = 0;
    if (!page || page->find("/Type /Pages") != std::string::npos ||
        !NumberAfter(*page, "/Contents", contents, ref) || !ref || !object(contents))
      continue;
    TPageWork& w = work[i];
    if (!readStream(contents, w.Stream)) continue;
    const std::string& content = w.Stream.Data;
    // The text objects of the page, one per glyph run noted.
    std::vector<TTextBlock> blocks;
    bool inText = false;
    for (size_t at = 0; at < content.size();) {
      size_t eol = content.find('\n', at);
      if (eol == std::string::npos) eol = content.size();
      std::string_view line(content.data() + at, eol - at);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line == "BT") {
        inText = true;
        TTextBlock b;
        b.Begin = at;
        blocks.push_back(std::move(b));
      }
      if (line == "ET" && inText) {
        blocks.back().End = std::min(content.size(), eol + 1);
        inText = false;
      }
      at = eol + 1;
    }
    if (inText) blocks.pop_back();
    if (blocks.size() != noted.Objects.size()) continue;
    ReadTextDirections(content, blocks);
    const long resources = RefAfter(*page, "/Resources");
    const std::string* res = resources ? object(resources) : page;
    const std::map<std::string, long> names = res ? PageFonts(*res) : std::map<std::string, long>();
    for (size_t k = 0; k < blocks.size(); ++k) {
      TTextBlock& b = blocks[k];
      const TObject& o = noted.Objects[k];
      if (!o.Outlines.empty()) {
        // A copy is drawn as outlines only where it draws glyphs of the object before it, in their
        // order (it may leave some out: the separators of a number).
        ReadTextBlock(content, b);
        const TTextBlock* before = k > 0 ? &blocks[k - 1] : nullptr;
        bool same = b.Plain && before && before->Ops.size() == o.Outlines.size();
        b.CopyOf.clear();
        for (size_t g = 0, j = 0; same && g < b.Ops.size(); ++g, ++j) {
          while (j < before->Ops.size() && before->Ops[j].Code != b.Ops[g].Code) ++j;
          same = j < before->Ops.size();
          b.CopyOf.push_back(j);
        }
        if (!same) b.Ops.clear();
        continue;
      }
      if (o.Glyphs.empty()) continue;
      ReadTextBlock(content, b);
      const auto f = names.find(b.FontName);
      if (f == names.end() || b.Ops.size() != o.Glyphs.size()) {
        b.Ops.clear();
        continue;
      }
      b.Font = f->second;
      TFontTexts& font = fonts[b.Font];
      for (size_t g = 0; g < b.Ops.size(); ++g) {
        const TGlyph& glyph = o.Glyphs[g];
        ++font.Met[b.Ops[g].Code][glyph.Text];
        if (glyph.Joiner) font.Joiners.insert({b.Ops[g].Code, glyph.Text});
        if (!b.Plain) continue;
        for (const String& t : glyph.Before) font.Slivers.emplace(t, 0);
        for (const String& t : glyph.After) font.Slivers.emplace(t, 0);
        if (glyph.Joiner) font.Slivers.emplace(glyph.Text, 0);
      }
    }
    w.Contents = contents;
    w.Blocks = std::move(blocks);
  }

  // Each font's codes: the text met most often keeps the code, other texts and slivers get codes
  // of their own (from after the font's last glyph, mapped to their glyphs by a CIDToGIDMap).
  long nextObject = count;
  std::vector<std::string> added;
  bool changed = false;
  for (auto& [fontObj, font] : fonts) {
    const std::string* type0 = object(fontObj);
    if (!type0) continue;
    long descendant = 0;
    if (const size_t at = type0->find("/DescendantFonts"); at != std::string::npos) {
      const char* p = type0->data() + type0->find('[', at) + 1;
      while (p < type0->data() + type0->size() && IsPdfBlank(*p)) ++p;
      std::from_chars(p, type0->data() + type0->size(), descendant);
    }
    const long toUnicode = RefAfter(*type0, "/ToUnicode");
    const std::string* cidFont = object(descendant);
    if (!cidFont || !toUnicode || !object(toUnicode) || type0->find("/Identity-H") == std::string::npos) {
      font.Slivers.clear();
      continue;
    }
    size_t wEnd = 0;
    const size_t wAt = FindKey(*cidFont, "/W");
    const bool identity = cidFont->find("/CIDToGIDMap /Identity") != std::string::npos;
    const bool haveWidths = ReadWidths(*cidFont, font.Widths, wEnd);
    unsigned glyphs = font.Widths.empty() ? 0 : font.Widths.rbegin()->first + 1;
    for (const auto& [code, met] : font.Met) glyphs = std::max(glyphs, code + 1);
    font.Count = glyphs;
    font.CanExtend = identity && haveWidths && wAt != std::string::npos;
    TStreamAt mapStream;
    if (!readStream(toUnicode, mapStream)) {
      font.Slivers.clear();
      continue;
    }
    std::map<unsigned, String> map = ReadUnicodeMap(mapStream.Data);
    auto extend = [&](unsigned Glyph) {
      if (!font.CanExtend || font.Count + font.ExtraGlyph.size() >= 0xFFFF) return 0u;
      font.ExtraGlyph.push_back(Glyph);
      return font.Count + unsigned(font.ExtraGlyph.size()) - 1;
    };
    for (auto& [code, met] : font.Met) {
      // The text met most often keeps the code.
      const String* best = nullptr;
      size_t most = 0;
      for (const auto& [text, n] : met)
        if (!text.empty() && n > most) {
          best = &text;
          most = n;
        }
      if (!best) continue;
      map[code] = *best;
      for (const auto& [text, n] : met) {
        if (text.empty() || &text == best) continue;
        if (const unsigned extra = extend(code)) {
          font.Extra[{code, text}] = extra;
          map[extra] = text;
        }
      }
    }
    for (const auto& [code, met] : font.Met)
      if (met.count(String(u" "))) {
        font.HasBlank = true;
        font.Blank = code;
        break;
      }
    for (auto& [text, code] : font.Slivers)
      if ((code = extend(font.HasBlank ? font.Blank : 0)) != 0) map[code] = text;
    std::erase_if(font.Slivers, [](const auto& S) { return S.second == 0; });
    // The map, one code a line in blocks of a hundred.
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\n"
        "endcodespacerange\n";
    std::vector<std::pair<unsigned, const String*>> list;
    for (const auto& [code, text] : map)
      if (!text.empty() && code <= 0xFFFF) list.emplace_back(code, &text);
    for (size_t from = 0; from < list.size(); from += 100) {
      const size_t to = std::min(list.size(), from + 100);
      cmap += std::to_string(to - from) + " beginbfchar\n";
      for (size_t k = from; k < to; ++k) {
        cmap += '<';
        PutHex4(cmap, list[k].first);
        cmap += "> <";
        PutHexText(cmap, *list[k].second);
        cmap += ">\n";
      }
      cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    if (!writeStream(toUnicode, mapStream, cmap)) {
      font.Extra.clear();
      font.ExtraGlyph.clear();
      font.Slivers.clear();
      continue;
    }
    changed = true;
    font.Written = font.Widths;
    if (!font.CanExtend) continue;
    // The widths: a joiner as wide as a sliver (readers take one of no width for the end of a
    // word), extra codes as wide as their glyphs.
    std::map<unsigned, long> widths = font.Widths;
    bool widthsChanged = false;
    for (const auto& [code, text] : font.Joiners) {
      widths[font.CodeFor(code, text)] = SliverUnits;
      widthsChanged = true;
    }
    for (size_t k = 0; k < font.ExtraGlyph.size(); ++k) {
      const unsigned code = font.Count + unsigned(k);
      if (widths.count(code)) continue;
      const bool sliver = std::any_of(font.Slivers.begin(), font.Slivers.end(),
                                      [&](const auto& S) { return S.second == code; });
      const auto w = font.Widths.find(font.ExtraGlyph[k]);
      widths[code] = sliver ? SliverUnits : w == font.Widths.end() ? 0 : w->second;
      widthsChanged = true;
    }
    font.Written = widths;
    std::string& cid = chunks[size_t(descendant)];
    if (widthsChanged) {
      std::string array = "/W [";
      for (auto it = widths.begin(); it != widths.end();) {
        array += std::to_string(it->first) + " [";
        unsigned next = it->first;
        for (; it != widths.end() && it->first == next; ++it, ++next) array += std::to_string(it->second) + " ";
        array += "]\n";
      }
      cid.replace(wAt, wEnd + 1 - wAt, array + "]");
    }
    if (font.ExtraGlyph.empty()) continue;
    std::string gidMap;
    const unsigned total = font.Count + unsigned(font.ExtraGlyph.size());
    gidMap.reserve(size_t(total) * 2);
    for (unsigned c = 0; c < total; ++c) {
      const unsigned g = c < font.Count ? c : font.ExtraGlyph[c - font.Count];
      gidMap += char(g >> 8);
      gidMap += char(g & 0xFF);
    }
    const std::string packed = Deflate(gidMap);
    const long mapObj = nextObject++;
    added.push_back(std::to_string(mapObj) + " 0 obj\n<<\n/Length " + std::to_string(packed.size()) +
                    "\n/Filter /FlateDecode\n>>\nstream\n" + packed + "\nendstream\nendobj\n");
    const size_t idAt = cid.find("/CIDToGIDMap /Identity");
    cid.replace(idAt, 22, "/CIDToGIDMap " + std::to_string(mapObj) + " 0 R");
    // The set of the font's codes would leave the new ones out.
    if (const long descriptor = RefAfter(cid, "/FontDescriptor"); descriptor && object(descriptor)) {
      std::string& d = chunks[size_t(descriptor)];
      const size_t set = d.find("/CIDSet");
      if (set != std::string::npos) {
        const size_t r = d.find('R', set);
        if (r != std::string::npos) d.erase(set, r + 1 - set);
      }
    }
  }

  // The pages' text objects written again: each glyph under its code, slivers beside them, marks
  // off their letters as outlines with invisible copies where the pen stands; spans where the
  // glyphs cannot stand for the text, and around glyphs drawn again.
  for (size_t i = 0; i < work.size(); ++i) {
    TPageWork& w = work[i];
    if (!w.Contents) continue;
    const TPage& noted = FPages[i];
    const std::string& content = w.Stream.Data;
    // What goes in where (with what it replaces), in the order of the places and, at one place,
    // of the ranks: spans closing, outlines, spans opening (the widest first), glyphs.
    struct TEdit {
      size_t At;
      int Rank;
      size_t Erase;
      std::string Text;
    };
    std::vector<TEdit> edits;
    // A number's span opens after the slivers before its first glyph and closes after its last
    // glyph, inside the text objects, so that the direction marks at its ends are read beside
    // it (inside, the span's text would take their place).
    auto inText = [&](size_t K) { return w.Blocks[K].Font && w.Blocks[K].Plain && !w.Blocks[K].Ops.empty(); };
    std::vector<std::vector<const TSpan*>> opens(w.Blocks.size());
    std::vector<size_t> closes(w.Blocks.size(), 0);
    std::vector<bool> placed(noted.Spans.size(), false);
    for (size_t n = 0; n < noted.Spans.size(); ++n) {
      const TSpan& s = noted.Spans[n];
      if (!s.Code || s.Last >= w.Blocks.size() || s.First > s.Last || !inText(s.First) || !inText(s.Last)) continue;
      opens[s.First].push_back(&s);
      ++closes[s.Last];
      placed[n] = true;
    }
    auto openSpan = [](std::string& Out, StringView Text) {
      Out += "/Span <</ActualText <FEFF";
      PutHexText(Out, Text);
      Out += ">>> BDC\n";
    };
    for (size_t k = 0; k < w.Blocks.size(); ++k) {
      const TTextBlock& b = w.Blocks[k];
      const TObject& o = noted.Objects[k];
      if (!o.Outlines.empty() && !b.Ops.empty()) {
        // Its glyphs out of the text object, their outlines after it, filled as they were.
        std::string outlines;
        for (size_t g = 0; g < b.Ops.size(); ++g)
          PutOutline(outlines, o.Outlines[b.CopyOf[g]], o.UnitsPerEm, b.Size, b.Ops[g].X, -b.Ops[g].Y);
        edits.push_back({b.GlyphsFrom, 4, b.GlyphsTo - b.GlyphsFrom, std::string()});
        edits.push_back({b.End, 1, 0, std::move(outlines)});
        continue;
      }
      if (o.Copy) {
        edits.push_back({b.Begin, 3, 0, "/Span <</ActualText <>>> BDC\n"});
        edits.push_back({b.End, 0, 0, "EMC\n"});
      }
      if (!b.Font || b.Ops.empty()) continue;
      const TFontTexts& font = fonts[b.Font];
      if (!b.Plain) {
        // Only the codes.
        for (size_t g = 0; g < b.Ops.size(); ++g) {
          const unsigned code = font.CodeFor(b.Ops[g].Code, o.Glyphs[g].Text);
          if (code == b.Ops[g].Code) continue;
          std::string hex;
          PutHex4(hex, code);
          edits.push_back({b.Ops[g].HexAt, 4, 4, hex});
        }
        continue;
      }
      // Text space is the page's with y turned.
      const double sliver = double(SliverUnits) / 1000 * b.Size;
      std::string ops, outlines;
      // Glyphs side by side on one baseline and of one rendering go into one TJ, as a text
      // object of their own to PDFium: a glyph a text object, PDFium takes lines one below the
      // other for one line where a glyph is wider than the one before it.
      // A reader finds a glyph in a TJ by adding widths and adjustments to the pen, which lands a
      // hair off the place the writer gave (4 decimals written, sums in floating point); a
      // rasteriser that floors positions then draws a glyph meant for a whole pixel one pixel to
      // its left. Glyphs are aimed a little past their places (all of them, so that those
      // placed by a move stay in their order with those placed by the pen), and the pen is
      // followed as the file moves it (the numbers as written), so no error adds up. Past: to
      // the right or down on the rendered page, along the text's x axis or against it as the
      // text is turned.
      const double Aim = b.Forward / 256;
      double x = 0, y = 0, pen = 0;
      bool invisible = false, inArray = false;
      // Cut: the next glyph on the same baseline starts a TJ of its own, where the pen stands.
      bool cut = false;
      auto flush = [&]() {
        if (inArray) ops += "] TJ\n";
        inArray = cut = false;
      };
      auto put = [&](double X, double Y, unsigned Code, bool Invisible) {
        X += Aim;
        if (inArray && Invisible == invisible && std::abs(Y - y) < 1e-4) {
          if (cut) ops += "] TJ\n[";
          cut = false;
          const double kern = std::round((pen - X) * 1000 / b.Size * 1e4) / 1e4;
          if (kern != 0) {
            ops += ' ';
            PutNumber(ops, kern);
            ops += ' ';
          }
          pen -= kern / 1000 * b.Size;
        } else {
          flush();
          if (Invisible != invisible) {
            ops += Invisible ? "3 Tr\n" : "0 Tr\n";
            invisible = Invisible;
          }
          const double dx = std::round((X - x) * 1e4) / 1e4, dy = std::round((Y - y) * 1e4) / 1e4;
          PutNumber(ops, dx);
          ops += ' ';
          PutNumber(ops, dy);
          ops += " Td [";
          x += dx;
          y += dy;
          pen = x;
          inArray = true;
        }
        ops += '<';
        PutHex4(ops, Code);
        ops += '>';
        const auto w = font.Written.find(Code);
        pen += double(w == font.Written.end() ? 1000 : w->second) / 1000 * b.Size;
      };
      // A mark set apart is a TJ of its own: a text object of no ink, which PDFium skips.
      auto putSlivers = [&](const std::vector<String>& Texts, const std::vector<bool>& Apart, double X, double Y) {
        for (size_t n = 0; n < Texts.size(); ++n) {
          const auto s = font.Slivers.find(Texts[n]);
          if (s == font.Slivers.end()) continue;
          const bool alone = n < Apart.size() && Apart[n];
          cut = cut || alone;
          put(X, Y, s->second, !font.HasBlank);
          cut = alone;
        }
      };
      for (size_t g = 0; g < b.Ops.size(); ++g) {
        const TTextBlock::TOp& op = b.Ops[g];
        const TGlyph& glyph = o.Glyphs[g];
        const double penX = op.X + glyph.PenX, penY = op.Y - glyph.PenY;
        // Slivers end where they stand: to the left of the pen, and of the pen after the glyph.
        putSlivers(glyph.Before, glyph.BeforeApart, penX - sliver, penY);
        if (g == 0 && !opens[k].empty()) {
          flush();
          for (const TSpan* s : opens[k]) openSpan(ops, s->Text);
        }
        const unsigned code = font.CodeFor(op.Code, glyph.Text);
        if (!glyph.Outline.empty() && o.UnitsPerEm > 0) {
          put(penX, penY, code, true);
          PutOutline(outlines, glyph.Outline, o.UnitsPerEm, b.Size, op.X, -op.Y);
        } else if (const auto j = glyph.Joiner ? font.Slivers.find(glyph.Text) : font.Slivers.end();
                   j != font.Slivers.end()) {
          // A joiner is a sliver ending where the glyph after it starts: drawn with its own glyph,
          // which has no ink, PDFium leaves it out (it drops what covers no width on the page).
          put(op.X - sliver, op.Y, j->second, !font.HasBlank);
        } else {
          put(op.X, op.Y, code, false);
        }
        if (g + 1 == b.Ops.size() && closes[k] > 0) {
          flush();
          for (size_t n = 0; n < closes[k]; ++n) ops += "EMC\n";
        }
        putSlivers(glyph.After, glyph.AfterApart, penX + glyph.Advance - sliver, penY);
      }
      flush();
      if (invisible) ops += "0 Tr\n";
      edits.push_back({b.GlyphsFrom, 4, b.GlyphsTo - b.GlyphsFrom, std::move(ops)});
      if (!outlines.empty()) edits.push_back({b.End, 1, 0, std::move(outlines)});
    }
    for (size_t n = 0; n < noted.Spans.size(); ++n) {
      const TSpan& s = noted.Spans[n];
      if (placed[n] || s.Last >= w.Blocks.size() || s.First > s.Last) continue;
      std::string open;
      openSpan(open, s.Text);
      // From inside the first object's state to inside the last one's: poppler lays the span's
      // text out in the font of the state at its end, and past an object's "Q" there is none
      // (the text would land on a line of its own, of no height).
      edits.push_back({w.Blocks[s.First].Begin, 2, 0, std::move(open)});
      edits.push_back({w.Blocks[s.Last].End, 0, 0, "EMC\n"});
    }
    if (edits.empty()) continue;
    std::stable_sort(edits.begin(), edits.end(),
                     [](const TEdit& A, const TEdit& B) { return A.At != B.At ? A.At < B.At : A.Rank < B.Rank; });
    std::string out;
    out.reserve(content.size() + content.size() / 4);
    size_t copied = 0;
    for (const TEdit& e : edits) {
      if (e.At < copied) continue;
      out.append(content, copied, e.At - copied);
      out += e.Text;
      copied = e.At + e.Erase;
    }
    out.append(content, copied, std::string::npos);
    if (!writeStream(w.Contents, w.Stream, out)) continue;
    changed = true;
  }
  if (!changed) return false;
  // The file again: the objects in their order, the new ones after them, then the table with
  // their new places.
  std::string out = Pdf.substr(0, size_t(byOffset.begin()->first));
  const long total = nextObject;
  std::vector<size_t> placed(size_t(total), 0);
  for (const auto& [off, n] : byOffset) {
    placed[size_t(n)] = out.size();
    out += chunks[size_t(n)];
  }
  for (size_t k = 0; k < added.size(); ++k) {
    placed[size_t(count) + k] = out.size();
    out += added[k];
  }
  const size_t table = out.size();
  out += "xref\n0 " + std::to_string(total) + "\n";
  for (long n = 0; n < total; ++n) {
    if (n >= count || offsets[size_t(n)] > 0) {
      char e[24];
      std::snprintf(e, sizeof e, "%010zu 00000 n \n", placed[size_t(n)]);
      out += e;
    } else {
      out.append(Pdf, entries + size_t(n) * 20, 20);
    }
  }
  if (total != count) {
    const size_t size = trailer.find("/Size");
    if (size == std::string::npos) return false;
    size_t numAt = size + 5;
    while (numAt < trailer.size() && IsPdfBlank(trailer[numAt])) ++numAt;
    size_t numEnd = numAt;
    while (numEnd < trailer.size() && trailer[numEnd] >= '0' && trailer[numEnd] <= '9') ++numEnd;
    trailer.replace(numAt, numEnd - numAt, std::to_string(total));
  }
  out += trailer;
  out += "startxref\n" + std::to_string(table) + "\n%%EOF\n";
  Pdf = std::move(out);
  return true;
}
