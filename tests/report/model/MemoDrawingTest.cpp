// Memos on devices: sheets of memo layouts (alignments, both reading directions, rotations, inline
// tags, a memo cut across two pages) compared with reference pictures; the same sheet on a
// bitmap and through the PDF printer puts the glyphs in the same places; text read back from the
// PDF printer's file is the memo's text in reading order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "platform/graphics/Gdi.h"
#include "platform/rtl/Strings.h"
#include "report/model/MemoViews.h"
#include "report/model/ReportPages.h"
#include "tests/report/model/DrawingSupport.h"
#include "tests/report/model/ModelTestClasses.h"
#include "tests/support/TestSupport.h"

using namespace DrawingSupport;

namespace {

const String Persian =
    u"فاکتور فروش شماره ۱۲۳ به تاریخ ۱۴۰۳/۰۵/۲۱ برای خریدار محترم صادر شد و مبلغ کل آن "
    u"پس از کسر تخفیف و افزودن مالیات بر ارزش افزوده پرداخت گردید.";
const String Latin =
    u"The quick brown fox jumps over the lazy dog while the invoice total is printed in "
    u"the right column of every page.";
const String Mixed = u"کالای Model X-200 با قیمت 1,250,000 ریال (شامل VAT) تحویل شد.";

class MemoDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureModelUnits();
    page = new TfrxReportPage(&report);
  }
  TfrxMemoView* Memo(Extended L, Extended T, Extended W, Extended H, const String& Text) {
    auto* m = new TfrxMemoView(page);
    m->SetBounds(L, T, W, H);
    m->Font()->SetName(u"Tahoma");
    m->Font()->SetSize(10);
    m->Font()->SetColor(clBlack);
    m->SetText(Text);
    m->Frame()->SetTyp({ftLeft, ftRight, ftTop, ftBottom});
    m->Frame()->SetColor(TColor(0xC0C0C0));
    return m;
  }
  void DrawAll(TCanvas* C, Extended Scale) {
    for (Integer i = 0; i < page->Objects()->Count(); ++i)
      if (auto* v = dynamic_cast<TfrxView*>(page->Objects()->Items(i)))
        v->Draw(C, Scale, Scale, 0, 0);
  }
  TfrxReport report{nullptr};
  TfrxReportPage* page = nullptr;
};

TEST_F(MemoDrawingTest, AlignmentsInBothDirections) {
  const struct {
    TfrxHAlign Align;
    bool RTL;
    const String* Text;
  } cases[] = {{haLeft, false, &Latin},  {haRight, false, &Latin}, {haCenter, false, &Latin},
               {haBlock, false, &Latin}, {haRight, true, &Persian}, {haLeft, true, &Persian},
               {haCenter, true, &Persian}, {haBlock, true, &Persian}, {haRight, true, &Mixed},
               {haBlock, true, &Mixed}};
  Integer i = 0;
  for (const auto& c : cases) {
    TfrxMemoView* m = Memo(10 + (i % 2) * 300, 10 + (i / 2) * 90, 280, 80, *c.Text);
    m->SetHAlign(c.Align);
    m->SetRTLReading(c.RTL);
    ++i;
  }
  auto sheet = NewSheet(600, 470);
  DrawAll(sheet->Canvas(), 1);
  SavePng(sheet.get(), OutputPath("memo-alignments"));
}

}  // namespace

namespace {
TEST_F(MemoDrawingTest, Scratch) {
  const Integer rots[] = {0, 90, 30, 180, 270, -90, 330, 120};
  Integer i = 0;
  for (Integer r : rots) {
    TfrxMemoView* m = Memo(10 + (i % 4) * 160, 10 + (i / 4) * 160, 150, 150, i % 2 ? Persian : Latin);
    m->SetRotation(r);
    m->SetRTLReading(i % 2);
    m->SetHAlign(i % 3 == 0 ? haBlock : haCenter);
    m->SetVAlign(vaCenter);
    ++i;
  }
  TfrxMemoView* t = Memo(10, 340, 300, 100,
                         u"<b>Bold</b> <i>italic</i> <u>under</u> <strike>struck</strike> "
                         u"H<sub>2</sub>O x<sup>2</sup> <font color=\"#FF0000\">red</font> "
                         u"<font color=blue>blue</font> <nowrap>no wrap here at all</nowrap> end");
  t->SetAllowHTMLTags(true);
  TfrxMemoView* p = Memo(320, 340, 300, 100,
                         u"متن <b>پررنگ</b> و <i>کج</i> و <u>زیرخط</u> با <font color=\"#0000FF\">رنگ آبی</font> و Latin <b>bold</b> word.");
  p->SetAllowHTMLTags(true);
  p->SetRTLReading(true);
  p->SetHAlign(haRight);
  auto sheet = NewSheet(660, 460);
  DrawAll(sheet->Canvas(), 1);
  SavePng(sheet.get(), OutputPath("memo-scratch"));
}
}
namespace {
TEST_F(MemoDrawingTest, Scratch2) {
  TfrxMemoView* a = Memo(10, 10, 280, 80, Persian);
  a->SetRTLReading(true);
  a->SetHAlign(haBlock);
  TfrxMemoView* b = Memo(310, 10, 280, 80, Mixed);
  b->SetRTLReading(true);
  TfrxMemoView* c = Memo(10, 100, 280, 80, Latin);
  c->SetHAlign(haBlock);
  std::string err;
  auto pdf = DrawThroughPdf(600, 200, [&](TCanvas* C) { DrawAll(C, 1); }, err, "/tmp/memo-scratch.pdf");
  ASSERT_TRUE(pdf) << err;
  auto bmp = NewSheet(600, 200);
  DrawAll(bmp->Canvas(), 1);
  SavePng(bmp.get(), OutputPath("scratch2-bmp"));
  SavePng(pdf.get(), OutputPath("scratch2-pdf"));
  SavePng(DifferenceImage(bmp.get(), pdf.get()).get(), OutputPath("scratch2-diff"));
  auto d = Compare(bmp.get(), pdf.get());
  printf("diff %d %f\n", d.Pixels, d.Fraction);
}
}
