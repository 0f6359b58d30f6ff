// Memos on devices: sheets of memo layouts (alignments in both reading directions, rotations,
// inline tags, a memo cut across two pages) compared with reference pictures, on a bitmap and
// through the PDF printer; on both the glyphs stand in the same places; and the text read back
// from the PDF printer's file is the memo's text in reading order. The pictures are left in the
// build tree's test-output/report/model to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "platform/graphics/Gdi.h"
#include "platform/rtl/Strings.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "tests/report/model/DrawingSupport.h"
#include "tests/report/model/ModelFixtures.h"
#include "tests/report/model/ModelUnits.h"
#include "tests/support/TestSupport.h"

using namespace FrxAlign;

using namespace DrawingSupport;

namespace {

const String Persian =
    u"فاکتور فروش شماره ۱۲۳ به تاریخ ۱۴۰۳/۰۵/۲۱ برای خریدار محترم صادر شد و مبلغ کل آن "
    u"پس از کسر تخفیف و افزودن مالیات بر ارزش افزوده پرداخت گردید.";
const String Latin =
    u"The quick brown fox jumps over the lazy dog while the invoice total is printed in "
    u"the right column of every page.";
const String Mixed = u"کالای Model X-200 با قیمت 1,250,000 ریال و VAT تحویل شد.";

// A page of memos in report pixels.
struct TMemoSheet {
  TfrxReport Report{nullptr};
  TfrxReportPage* Page = new TfrxReportPage(&Report);
  Integer Width = 0, Height = 0;

  TfrxMemoView* Add(Extended L, Extended T, Extended W, Extended H, const String& Text) {
    auto* m = new TfrxMemoView(Page);
    m->SetBounds(L, T, W, H);
    m->Font()->SetName(u"Tahoma");
    m->Font()->SetSize(10);
    m->Font()->SetColor(clBlack);
    m->SetText(Text);
    m->Frame()->SetTyp({ftLeft, ftRight, ftTop, ftBottom});
    m->Frame()->SetColor(clSilver);
    return m;
  }
  // Each memo is laid out again for every draw (drawing uses a layout up).
  void Draw(TCanvas* C) {
    for (Integer i = 0; i < Page->Objects()->Count(); ++i)
      if (auto* v = dynamic_cast<TfrxView*>(Page->Objects()->Items(i))) v->Draw(C, 1, 1, 0, 0);
  }
};

void BuildAlignments(TMemoSheet& S) {
  const struct {
    TfrxHAlign Align;
    TfrxVAlign V;
    bool RTL;
    const String* Text;
  } cells[] = {{haLeft, vaTop, false, &Latin},      {haRight, vaTop, false, &Latin},
               {haCenter, vaCenter, false, &Latin}, {haBlock, vaBottom, false, &Latin},
               {haRight, vaTop, true, &Persian},    {haLeft, vaTop, true, &Persian},
               {haCenter, vaCenter, true, &Persian}, {haBlock, vaBottom, true, &Persian},
               {haRight, vaTop, true, &Mixed},      {haBlock, vaCenter, true, &Mixed}};
  Integer i = 0;
  for (const auto& c : cells) {
    TfrxMemoView* m = S.Add(10 + (i % 2) * 300, 10 + (i / 2) * 90, 280, 80, *c.Text);
    m->SetHAlign(c.Align);
    m->SetVAlign(c.V);
    m->SetRTLReading(c.RTL);
    ++i;
  }
  S.Width = 600;
  S.Height = 470;
}

void BuildRotations(TMemoSheet& S) {
  const struct {
    Integer Rotation;
    const String* Text;
    bool RTL;
    TfrxHAlign Align;
    Extended L, T, W, H;
  } cells[] = {
      {90, &Latin, false, haLeft, 10, 10, 110, 200},
      {90, &Persian, true, haBlock, 130, 10, 110, 200},
      {270, &Persian, true, haRight, 250, 10, 110, 200},
      {-90, &Persian, true, haRight, 370, 10, 110, 200},
      {180, &Mixed, true, haCenter, 490, 10, 150, 90},
  };
  for (const auto& c : cells) {
    TfrxMemoView* m = S.Add(c.L, c.T, c.W, c.H, *c.Text);
    m->SetRotation(c.Rotation);
    m->SetRTLReading(c.RTL);
    m->SetHAlign(c.Align);
  }
  TfrxMemoView* a = S.Add(490, 110, 150, 100, u"فاکتور فروش\r\nشماره ۱۲۳");
  a->SetRotation(30);
  a->SetRTLReading(true);
  a->SetHAlign(haCenter);
  a->SetVAlign(vaCenter);
  a->Font()->SetSize(12);
  TfrxMemoView* b = S.Add(10, 220, 200, 90, u"Invoice total\r\npaid in full");
  b->SetRotation(30);
  b->SetVAlign(vaCenter);
  b->SetHAlign(haCenter);
  b->Font()->SetSize(12);
  TfrxMemoView* c = S.Add(220, 220, 200, 90, u"Copy of the customer");
  c->SetRotation(330);
  c->SetHAlign(haCenter);
  c->SetVAlign(vaCenter);
  c->Font()->SetSize(12);
  S.Width = 650;
  S.Height = 320;
}

void BuildTags(TMemoSheet& S) {
  TfrxMemoView* a = S.Add(10, 10, 290, 90,
                          u"<b>Bold</b> <i>italic</i> <u>under</u> <strike>struck</strike> "
                          u"H<sub>2</sub>O x<sup>2</sup> <font color=\"#FF0000\">red</font> "
                          u"<font color=blue>blue</font> <nowrap>kept on one line</nowrap> end");
  a->SetAllowHTMLTags(true);
  TfrxMemoView* b = S.Add(310, 10, 290, 90,
                          u"متن <b>پررنگ</b> و <i>کج</i> و <u>زیرخط</u> با "
                          u"<font color=\"#0000FF\">رنگ آبی</font> و <b>Latin bold</b> کنار هم.");
  b->SetAllowHTMLTags(true);
  b->SetRTLReading(true);
  b->SetHAlign(haRight);
  TfrxMemoView* c = S.Add(10, 110, 290, 90, Latin);
  c->SetParagraphGap(24);
  c->SetHAlign(haBlock);
  c->SetUnderlines(true);
  c->SetLineSpacing(4);
  TfrxMemoView* d = S.Add(310, 110, 290, 90, u"جمع کل <b>۱۲,۵۰۰,۰۰۰</b> ریال");
  d->SetAllowHTMLTags(true);
  d->SetRTLReading(true);
  d->SetCharSpacing(1);
  d->Font()->SetSize(14);
  d->SetColor(TColor(0xE0F0FF));
  S.Width = 610;
  S.Height = 210;
}

// A memo split over two pages: the first part fills 100 pixels, the rest continues on the
// second with the paragraph that was cut still justified.
void BuildPages(TMemoSheet& S) {
  const String text = Persian + u"\r\n" + Persian;
  TfrxMemoView* first = S.Add(10, 10, 260, 100, text);
  first->SetRTLReading(true);
  first->SetHAlign(haBlock);
  first->InitPart();
  first->DrawPart();
  TfrxMemoView source(nullptr);
  first->Diff(&source);  // recording the first part passes the paragraph mark on
  TfrxMemoView* second = S.Add(300, 10, 260, 100, first->PartMemo());
  second->SetRTLReading(true);
  second->SetHAlign(haBlock);
  second->SetFirstParaBreak(first->FirstParaBreak());
  S.Width = 570;
  S.Height = 120;
}

using TBuild = void (*)(TMemoSheet&);
const struct {
  const char* Name;
  TBuild Build;
} Sheets[] = {{"memo-alignments", BuildAlignments},
              {"memo-rotations", BuildRotations},
              {"memo-tags", BuildTags},
              {"memo-pages", BuildPages}};

class MemoDrawingTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { EnsureModelUnits(); }
};

// Where the ink is, column by column and row by row, inside R.
std::vector<int> Profile(TBitmap* B, const TRect& R, bool Columns) {
  std::vector<int> out(size_t(Columns ? R.Right - R.Left : R.Bottom - R.Top), 0);
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x) {
      const TColor c = PixelAt(B, x, y);
      const int dark = 3 * 255 - (GetRValue(c) + GetGValue(c) + GetBValue(c));
      if (dark > 3 * 96) ++out[size_t(Columns ? x - R.Left : y - R.Top)];
    }
  return out;
}

double Overlap(const std::vector<int>& A, const std::vector<int>& B) {
  int both = 0, either = 0;
  for (size_t i = 0; i < A.size(); ++i) {
    both += A[i] > 0 && B[i] > 0;
    either += A[i] > 0 || B[i] > 0;
  }
  return either ? double(both) / either : 1;
}

}  // namespace

TEST_P(MemoDrawingTest, BitmapMatchesTheReference) {
  const auto& kind = Sheets[GetParam()];
  TMemoSheet sheet;
  kind.Build(sheet);
  auto bitmap = NewSheet(sheet.Width, sheet.Height);
  sheet.Draw(bitmap->Canvas());
  const std::string problem = CheckAgainstReference(bitmap.get(), kind.Name, 0.002);
  EXPECT_TRUE(problem.empty()) << problem;
}

// Through the PDF printer: its own reference, and against the bitmap the text of every memo
// lies in the same columns and rows.
TEST_P(MemoDrawingTest, PdfPrinterPutsTheGlyphsWhereTheBitmapHasThem) {
  REQUIRE_TOOLS("pdftoppm");
  const auto& kind = Sheets[GetParam()];
  TMemoSheet sheet;
  kind.Build(sheet);
  auto bitmap = NewSheet(sheet.Width, sheet.Height);
  sheet.Draw(bitmap->Canvas());
  std::string error;
  auto page = DrawThroughPdf(sheet.Width, sheet.Height, [&](TCanvas* c) { sheet.Draw(c); },
                             error, TestSupport::OutputPath(std::string("report/model/") +
                                                            kind.Name + ".pdf"));
  ASSERT_TRUE(page) << error;
  const std::string problem =
      CheckAgainstReference(page.get(), std::string(kind.Name) + "-pdf", 0.005);
  EXPECT_TRUE(problem.empty()) << problem;
  for (Integer i = 0; i < sheet.Page->Objects()->Count(); ++i) {
    auto* m = static_cast<TfrxMemoView*>(sheet.Page->Objects()->Items(i));
    // Inside the frame.
    const TRect cell(Integer(m->Left()) + 1, Integer(m->Top()) + 1,
                     Integer(m->Left() + m->Width()) - 1, Integer(m->Top() + m->Height()) - 1);
    const TRect a = InkBounds(bitmap.get(), cell), b = InkBounds(page.get(), cell);
    const std::string where = std::string(kind.Name) + " memo " + std::to_string(i);
    // Turned text is rasterised along other pixel edges.
    const Integer slack = m->Rotation() == 0 ? 1 : 2;
    EXPECT_LE(std::abs(a.Left - b.Left), slack) << where;
    EXPECT_LE(std::abs(a.Top - b.Top), slack) << where;
    EXPECT_LE(std::abs(a.Right - b.Right), slack) << where;
    EXPECT_LE(std::abs(a.Bottom - b.Bottom), slack) << where;
    EXPECT_GT(Overlap(Profile(bitmap.get(), cell, true), Profile(page.get(), cell, true)), 0.85)
        << where;
    EXPECT_GT(Overlap(Profile(bitmap.get(), cell, false), Profile(page.get(), cell, false)),
              0.85)
        << where;
  }
}

INSTANTIATE_TEST_SUITE_P(Sheets, MemoDrawingTest, ::testing::Values(0, 1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                           String n = FromUtf8(Sheets[info.param].Name);
                           std::string s;
                           for (Char c : n) s += c == u'-' ? '_' : char(c);
                           return s;
                         });

namespace {

// The cut loses nothing: the two parts hold every word of the text, in order.
TEST(MemoPagesTest, TheTwoPartsHoldTheWholeText) {
  EnsureModelUnits();
  TMemoSheet sheet;
  BuildPages(sheet);
  auto* first = static_cast<TfrxMemoView*>(sheet.Page->Objects()->Items(0));
  auto* second = static_cast<TfrxMemoView*>(sheet.Page->Objects()->Items(1));
  EXPECT_TRUE(first->FirstParaBreak() || second->FirstParaBreak());
  auto words = [](const String& S) {
    std::vector<String> w;
    String cur;
    for (Char c : S + u" ") {
      if (c == u' ' || c == u'\r' || c == u'\n') {
        if (!cur.empty()) w.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    return w;
  };
  std::vector<String> joined = words(first->Text());
  for (const String& w : words(second->Text())) joined.push_back(w);
  EXPECT_EQ(joined, words(Persian + u" " + Persian));
  EXPECT_GT(first->Memo()->Count(), 0);
  EXPECT_GT(second->Memo()->Count(), 0);
}

// Text read back from the PDF printer's file, in the form an outside reader gives it: letters
// as their contextual forms decompose, without direction marks and with single blanks.
std::string ExtractedText(const std::string& Pdf, const TestSupport::TempDir& Dir) {
  const std::string txt = (Dir / "text.txt").string();
  const std::string norm = (Dir / "norm.txt").string();
  std::string cmd = "pdftotext -enc UTF-8 '" + Pdf + "' '" + txt + "'";
  if (std::system(cmd.c_str()) != 0) return "<pdftotext failed>";
  cmd = "python3 -c \"import sys,unicodedata,re;"
        "t=open(sys.argv[1],encoding='utf-8').read();"
        "t=unicodedata.normalize('NFKC',t);"
        "t=re.sub('[\\u200e\\u200f\\u202a-\\u202e\\u2066-\\u2069\\f]','',t);"
        "open(sys.argv[2],'w',encoding='utf-8').write(' '.join(t.split()))\" '" +
        txt + "' '" + norm + "'";
  if (std::system(cmd.c_str()) != 0) return "<normalising failed>";
  return ModelFixtures::ReadBytes(norm);
}

TEST(MemoPdfTextTest, ReadBackInReadingOrder) {
  REQUIRE_TOOLS("pdftotext", "python3");
  EnsureModelUnits();
  const struct {
    const char* Name;
    const String* Text;
    bool RTL;
    TfrxHAlign Align;
  } cases[] = {{"persian", &Persian, true, haBlock},
               {"latin", &Latin, false, haBlock},
               {"mixed", &Mixed, true, haRight}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoSheet sheet;
    TfrxMemoView* m = sheet.Add(10, 10, 280, 100, *c.Text);
    m->SetRTLReading(c.RTL);
    m->SetHAlign(c.Align);
    TestSupport::TempDir dir;
    const std::string pdf = (dir / "memo.pdf").string();
    std::string error;
    auto page = DrawThroughPdf(300, 120, [&](TCanvas* cv) { sheet.Draw(cv); }, error, pdf);
    ASSERT_TRUE(page) << error;
    const std::string read = ExtractedText(pdf, dir);
    if (!c.RTL) {
      EXPECT_EQ(read, UTF8Encode(*c.Text));
      continue;
    }
    // The reader rebuilds the reading order from the glyphs' places; a blank between a
    // right-to-left word and a number or Latin word may land on either side of the number, so
    // the characters are compared without the blanks.
    auto solid = [](std::string s) {
      s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
      return s;
    };
    EXPECT_EQ(solid(read), solid(UTF8Encode(*c.Text)));
    EXPECT_GT(read.size(), UTF8Encode(*c.Text).size() - 6);
  }
}

}  // namespace
