// Random memo texts through the whole export: Persian and Latin letters, both kinds of digits,
// combining marks, emoji, joiners, direction marks and control characters, mixed at random
// from a fixed seed. Every case must export, pass qpdf's structural check, and give its
// letters and digits back through a text extractor in order.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "tests/report/export/PdfFixtures.h"
#include "tests/support/FuzzInputs.h"

using namespace FrxAlign;

using namespace PdfFixtures;

namespace {

using TSplitMix = FuzzInputs::TFuzzRandom;

// Each kind of piece a text is made of, and in which kinds of text it appears.
enum TKind { kMixed, kLatin, kPersian };
struct TPool {
  std::vector<String> Items;
  Integer Weight;
  bool InLatin, InPersian;
};

String Range(char16_t From, char16_t To) {
  String s;
  for (char16_t c = From; c <= To; ++c) s += c;
  return s;
}

std::vector<String> Singles(const String& Chars) {
  std::vector<String> out;
  for (Char c : Chars) out.push_back(String(1, c));
  return out;
}

const std::vector<TPool>& Pools() {
  static const std::vector<TPool> pools = [] {
    std::vector<TPool> p;
    // Persian letters (Arabic block letters used in Persian, and the Persian additions).
    p.push_back({Singles(Range(u'\u0627', u'\u063A') + Range(u'\u0641', u'\u0648') + u"\u067E\u0686\u0698\u06A9\u06AF\u06CC"), 30, false, true});
    p.push_back({Singles(Range(u'a', u'z') + Range(u'A', u'Z')), 20, true, false});
    p.push_back({Singles(Range(u'0', u'9') + Range(u'\u06F0', u'\u06F9')), 12, true, true});
    // Combining marks: Arabic vowel signs, Latin accents.
    p.push_back({Singles(Range(u'\u064B', u'\u0652')), 4, false, true});
    p.push_back({Singles(u"\u0301\u0308\u0327"), 3, true, false});
    // Emoji: single code points beyond the first plane, a heart with a presentation selector,
    // a family joined with ZWJ, a flag, a skin-tone modifier.
    p.push_back({{u"\U0001F600", u"\U0001F44D", u"\u2764\uFE0F", u"\U0001F468\u200D\U0001F469\u200D\U0001F467",
                  u"\U0001F1EE\U0001F1F7", u"\U0001F44B\U0001F3FD"},
                 4, true, true});
    p.push_back({Singles(u"\u200C\u200D"), 4, true, true});
    // Direction marks, embeddings, overrides and isolates: they reorder what is shown.
    p.push_back({Singles(u"\u200E\u200F\u061C\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069"), 4, false, false});
    // Every C0 control, NUL included; tab, CR and LF are the likely ones.
    p.push_back({Singles(Range(u'\u0000', u'\u001F') + u"\t\r\n\r\n"), 5, true, true});
    p.push_back({Singles(u"   "), 15, true, true});
    return p;
  }();
  return pools;
}

bool InKind(const TPool& P, TKind Kind) { return Kind == kMixed || (Kind == kLatin ? P.InLatin : P.InPersian); }

String RandomText(TSplitMix& Rng, TKind Kind) {
  Integer total = 0;
  for (const TPool& p : Pools())
    if (InKind(p, Kind)) total += p.Weight;
  String s;
  const size_t len = 8 + Rng.Below(48);
  for (size_t i = 0; i < len; ++i) {
    Integer pick = Integer(Rng.Below(size_t(total)));
    for (const TPool& p : Pools()) {
      if (!InKind(p, Kind)) continue;
      if (pick < p.Weight) {
        s += p.Items[Rng.Below(p.Items.size())];
        break;
      }
      pick -= p.Weight;
    }
  }
  return s;
}

// What is compared, and why:
// - Letters and digits (Persian and Latin letters, ASCII and Persian digits): each must come
//   back exactly as often as the memo holds it, in every case. In order only where the text
//   has one direction and no direction marks (the Latin-only and the Persian-only cases): an
//   extractor gives mixed lines back in its own guess of an order (poppler picks one direction
//   for the whole page and lays the runs out by position), not in the memo's logical order.
//   In the Persian-only cases the order is that of the letters, the digits left out: numbers
//   parted by a space or an emoji are shown right to left there (as the bidi rules have it),
//   and an extractor reads such a group back as one left-to-right number.
// - Combining marks and emoji (counted by their base code points): each must come back as
//   often as the memo holds it, in any order; where they sit is the fallback face's and the
//   extractor's business (a mark on a joined letter travels in the line's ActualText).
// - Not compared: controls, direction marks, white space (no ink; extractors add and move
//   them), joiners, variation selectors and skin-tone modifiers (ink-less or folded into the
//   emoji's glyph).
// And nothing comes back that is not a character: no U+FFFD, no torn surrogate pair.
bool IsCompared(char32_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         (c >= 0x06F0 && c <= 0x06F9) || (c >= 0x0621 && c <= 0x064A) || c == 0x067E || c == 0x0686 ||
         c == 0x0698 || c == 0x06A9 || c == 0x06AF || c == 0x06CC;
}
bool IsLetter(char32_t c) { return IsCompared(c) && !(c >= u'0' && c <= u'9') && !(c >= 0x06F0 && c <= 0x06F9); }
bool IsMarkOrEmoji(char32_t c) {
  return (c >= 0x064B && c <= 0x0652) || c == 0x0301 || c == 0x0308 || c == 0x0327 || c == 0x2764 ||
         (c >= 0x1F1E6 && c <= 0x1F1FF) || (c >= 0x1F400 && c <= 0x1F3FA) || (c >= 0x1F440 && c <= 0x1F64F);
}
bool IsBroken(char32_t c) { return c == 0xFFFD || (c >= 0xD800 && c < 0xE000); }

std::u32string CodePoints(const String& S) {
  std::u32string out;
  for (size_t i = 0; i < S.size(); ++i) {
    char32_t c = S[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (S[++i] - 0xDC00);
    out += c;
  }
  return out;
}

std::u32string Filtered(const String& S, bool (*Pred)(char32_t)) {
  std::u32string out;
  for (char32_t c : CodePoints(S))
    if (Pred(c)) out += c;
  return out;
}

std::u32string Sorted(std::u32string S) {
  std::sort(S.begin(), S.end());
  return S;
}

std::string Show(const std::u32string& S) {
  String s;
  for (char32_t c : S) {
    if (c >= 0x10000) {
      s += Char(0xD800 + ((c - 0x10000) >> 10));
      s += Char(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      s += Char(c);
    }
  }
  return Utf8(s);
}

std::string Escaped(const String& S) {
  std::string out;
  char buf[16];
  for (char32_t c : CodePoints(S)) {
    if (c < 0x80 && c >= 0x20) {
      out += char(c);
    } else {
      std::snprintf(buf, sizeof buf, "\\u{%X}", unsigned(c));
      out += buf;
    }
  }
  return out;
}

constexpr uint64_t Seed = 0x7E5502026ull;
constexpr Integer Cases = 21;  // seven of each kind

}  // namespace

TEST(PdfFuzz, RandomMemoTextsExportCheckAndComeBack) {
  REQUIRE_TOOLS("qpdf", "pdftotext");
  const std::filesystem::path dir = TestSupport::OutputPath("pdf/fuzz");
  std::filesystem::create_directories(dir);
  TSplitMix rng{Seed};
  for (Integer n = 0; n < Cases; ++n) {
    const TKind kind = TKind(n % 3);
    const String text = RandomText(rng, kind);
    const bool rtl = kind == kPersian || (kind == kMixed && rng.Below(2) == 0);
    SCOPED_TRACE("case " + std::to_string(n) + (rtl ? " rtl" : " ltr") + ": " + Escaped(text));
    // One memo alone on the page, wide and tall enough that nothing is clipped.
    TInvoiceReport r;
    r.Header->SetHeight(1000);
    r.Title->SetText(u"");
    r.Latin->SetBounds(0, 0, 718, 990);
    r.Latin->Font()->SetName(rtl ? u"Tahoma" : u"Arial");
    r.Latin->SetRTLReading(rtl);
    r.Latin->SetHAlign(rtl ? haRight : haLeft);
    r.Latin->SetText(text);
    // The memo's own text is what the file must give back. (The memo keeps a text only up to
    // its first U+0000.)
    const String held = r.Latin->Text();
    TfrxPreviewPages* pages = r.Pages();
    pages->Initialize();
    pages->AddSourcePage(r.Page);
    pages->BeginPass();
    pages->AddPage(r.Page);
    pages->AddObject(r.Header);
    pages->Finish();

    TfrxPDFExport f(nullptr);
    const std::string path = (dir / ("case" + std::to_string(n) + ".pdf")).string();
    ASSERT_TRUE(ExportToFile(r.Report.get(), f, path));
    int code = 0;
    const std::string check = RunTool("qpdf --check '" + path + "' 2>&1", &code);
    EXPECT_EQ(code, 0) << check;
    EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;
    const String back = UTF8Decode(RunTool("pdftotext -enc UTF-8 '" + path + "' - 2>&1", &code));
    EXPECT_EQ(code, 0) << Utf8(back);
    EXPECT_EQ(Show(Filtered(back, IsBroken)), "") << Utf8(back);
    const std::u32string want = Filtered(held, IsCompared), got = Filtered(back, IsCompared);
    EXPECT_EQ(Show(Sorted(got)), Show(Sorted(want))) << Utf8(back);
    if (kind == kLatin) {
      EXPECT_EQ(Show(got), Show(want)) << Utf8(back);
    }
    if (kind == kPersian) {
      EXPECT_EQ(Show(Filtered(back, IsLetter)), Show(Filtered(held, IsLetter))) << Utf8(back);
    }
    EXPECT_EQ(Show(Sorted(Filtered(back, IsMarkOrEmoji))), Show(Sorted(Filtered(held, IsMarkOrEmoji)))) << Utf8(back);
  }
}

