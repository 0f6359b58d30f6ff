// Bold and italic memos whose characters only a regular face of another family covers (private
// use symbols, musical symbols, dingbats): the missing style is made up on that face, and its
// runs are shaped and placed with their own advances. Such memos export in both reading
// directions and give their text back through a text extractor; a random table of memos
// (fonts, styles, scripts, symbols, private-use characters) exports one by one.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "tests/report/export/PdfFixtures.h"
#include "tests/support/FuzzInputs.h"

using namespace FrxAlign;

using namespace PdfFixtures;

namespace {

// Code points of S (a surrogate pair is one).
std::u32string FallbackCodePoints(const String& S) {
  std::u32string out;
  for (size_t i = 0; i < S.size(); ++i) {
    char32_t c = S[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (S[++i] - 0xDC00);
    out += c;
  }
  return out;
}

// Letters, digits and the symbols the cases use: what must come back, each as often as typed.
bool IsInk(char32_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         (c >= 0x06F0 && c <= 0x06F9) || (c >= 0x0621 && c <= 0x064A) || c == 0x067E || c == 0x0686 ||
         c == 0x0698 || c == 0x06A9 || c == 0x06AF || c == 0x06CC || c == 0xE011 || c == 0xE00A ||
         c == 0x1D11E || c == 0x2701 || c == 0xF000 || (c >= 0x4E00 && c <= 0x9FFF);
}

std::string ShowCodePoints(std::u32string S, bool Sort) {
  if (Sort) std::sort(S.begin(), S.end());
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

std::u32string InkOf(const String& S) {
  std::u32string out;
  for (char32_t c : FallbackCodePoints(S))
    if (IsInk(c)) out += c;
  return out;
}

struct TFallbackMemo {
  String FontName;
  TFontStyles Style;
  bool RightToLeft;
  String Text;
};

// Exports one memo alone on a page into Name under the test output; checks the file with qpdf and
// returns what pdftotext reads from it.
String ExportFallbackMemo(const TFallbackMemo& M, const std::string& Name) {
  TInvoiceReport r;
  r.Header->SetHeight(1000);
  r.Title->SetText(u"");
  r.Latin->SetBounds(0, 0, 718, 990);
  r.Latin->Font()->SetName(M.FontName);
  r.Latin->Font()->SetSize(12);
  r.Latin->Font()->SetStyle(M.Style);
  r.Latin->SetRTLReading(M.RightToLeft);
  r.Latin->SetHAlign(M.RightToLeft ? haRight : haLeft);
  r.Latin->SetText(M.Text);
  TfrxPreviewPages* pages = r.Pages();
  pages->Initialize();
  pages->AddSourcePage(r.Page);
  pages->BeginPass();
  pages->AddPage(r.Page);
  pages->AddObject(r.Header);
  pages->Finish();
  const std::filesystem::path dir = TestSupport::OutputPath("pdf/fallback");
  std::filesystem::create_directories(dir);
  const std::string path = (dir / Name).string();
  TfrxPDFExport f(nullptr);
  EXPECT_TRUE(ExportToFile(r.Report.get(), f, path));
  int code = 0;
  const std::string check = RunTool("qpdf --check '" + path + "' 2>&1", &code);
  EXPECT_EQ(code, 0) << check;
  const String back = UTF8Decode(RunTool("pdftotext -enc UTF-8 '" + path + "' - 2>&1", &code));
  EXPECT_EQ(code, 0) << Utf8(back);
  return back;
}

String StyleName(TFontStyles S) {
  String n;
  if (S.Contains(fsBold)) n += u"bold";
  if (S.Contains(fsItalic)) n += u"italic";
  if (S.Contains(fsUnderline)) n += u"underline";
  return n.empty() ? u"regular" : n;
}

}  // namespace

TEST(PdfFallbackFaces, StyledMemosNeedingRegularOnlyFacesExportAndComeBack) {
  REQUIRE_TOOLS("qpdf", "pdftotext");
  // U+E011 and U+E00A: private-use symbols only OpenSymbol has; U+1D11E: a clef only Noto Music
  // has; U+F000: only the regular DejaVu Sans has it. None of them has a bold or italic face.
  const String persian = u"مبلغ \uE011 کل ۱۲۳ ریال \U0001D11E";
  const String latin = u"Total \uE011 due 125 \uE00A and \U0001D11E end \uF000";
  const String alone = u"\uE011\uE00A";
  const std::vector<TFallbackMemo> cases = {
      {u"Tahoma", TFontStyles{fsBold}, true, persian},
      {u"Tahoma", TFontStyles{fsBold}, false, persian},
      {u"Tahoma", TFontStyles{fsItalic}, true, persian},
      {u"Tahoma", TFontStyles{fsBold, fsItalic}, true, persian},
      {u"Tahoma", TFontStyles{fsBold}, true, alone},
      {u"Arial", TFontStyles{fsBold}, false, latin},
      {u"Arial", TFontStyles{fsBold}, true, latin},
      {u"Arial", TFontStyles{fsItalic}, false, latin},
      {u"Arial", TFontStyles{fsBold, fsItalic}, true, latin},
      {u"Arial", TFontStyles{fsBold}, false, alone},
      {u"Times New Roman", TFontStyles{fsBold}, true, persian + u" " + latin},
      {u"Courier New", TFontStyles{fsItalic}, false, latin + u" " + persian},
  };
  for (size_t n = 0; n < cases.size(); ++n) {
    const TFallbackMemo& m = cases[n];
    SCOPED_TRACE(Utf8(m.FontName + u" " + StyleName(m.Style) + (m.RightToLeft ? u" rtl: " : u" ltr: ") + m.Text));
    const String back = ExportFallbackMemo(m, "styled" + std::to_string(n) + ".pdf");
    EXPECT_EQ(ShowCodePoints(InkOf(back), true), ShowCodePoints(InkOf(m.Text), true)) << Utf8(back);
  }
}

TEST(PdfFallbackFaces, RandomMemosExportOneByOne) {
  REQUIRE_TOOLS("qpdf", "pdftotext");
  FuzzInputs::TFuzzRandom rng{0x63FA11BAC4ull};
  const String fonts[] = {u"Tahoma", u"Arial", u"Times New Roman", u"Courier New", u"B Nazanin", u"Wingdings"};
  const TFontStyles styles[] = {TFontStyles{}, TFontStyles{fsBold}, TFontStyles{fsItalic},
                                TFontStyles{fsBold, fsItalic}, TFontStyles{fsBold, fsUnderline}};
  // Pieces a text is made of: words of both scripts, digits, symbols of regular-only faces,
  // private-use characters no face has, CJK, emoji, marks and joiners, spaces.
  const std::vector<String> pieces = {
      u"فاکتور", u"کالا", u"لاَ", u"نرم‌افزار", u"Invoice", u"Quorvin", u"۱۴۰۳", u"1,250", u"(۹٪)", u"\uE011",
      u"\uE00A", u"\U0001D11E", u"\u2701", u"\uF000", u"\uE0FF", u"\U000F0001", u"中文", u"\U0001F600",
      u"\u200C", u"\u200F", u" ", u" ", u" ", u"-", u"/"};
  constexpr Integer Cases = 16;
  for (Integer n = 0; n < Cases; ++n) {
    TFallbackMemo m;
    m.FontName = fonts[rng.Below(std::size(fonts))];
    m.Style = styles[rng.Below(std::size(styles))];
    m.RightToLeft = rng.Below(2) == 0;
    const size_t count = 2 + rng.Below(14);
    for (size_t k = 0; k < count; ++k) m.Text += pieces[rng.Below(pieces.size())];
    SCOPED_TRACE("case " + std::to_string(n) + ": " +
                 Utf8(m.FontName + u" " + StyleName(m.Style) + (m.RightToLeft ? u" rtl: " : u" ltr: ") + m.Text));
    const String back = ExportFallbackMemo(m, "random" + std::to_string(n) + ".pdf");
    // Nothing broken comes back, and every letter, digit and covered symbol does.
    for (char32_t c : FallbackCodePoints(back)) EXPECT_FALSE(c == 0xFFFD || (c >= 0xD800 && c < 0xE000)) << Utf8(back);
    if (m.FontName != u"Wingdings") {
      EXPECT_EQ(ShowCodePoints(InkOf(back), true), ShowCodePoints(InkOf(m.Text), true)) << Utf8(back);
    }
  }
}
