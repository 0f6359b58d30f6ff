// Drawing a prepared page on a recording canvas (where the objects land, mirrored margins,
// which views a printer leaves out) and finding the object under the mouse (cursor, links to
// pages, anchors and outside targets, drill-down groups, overlapping views).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/graphics/Gdi.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/window/Shell.h"
#include "report/engine/PreviewControl.h"
#include "tests/report/engine/StoreFixtures.h"

using StoreFixtures::TStoreReport;
using StoreFixtures::Utf8;

namespace {

struct TTextRecord {
  String Text;
  TRect Bounds;
};

std::vector<TTextRecord> DrawnTexts(TfrxPreviewPages* Pages, Integer Index) {
  TMetafile mf;
  {
    TMetafileCanvas canvas(&mf, nullptr);
    Pages->DrawPage(Index, &canvas, 1, 1, 0, 0);
  }
  std::vector<TTextRecord> texts;
  EnumEnhMetaFile(
      nullptr, mf.Handle(),
      [&](const TEnhMetaRecord& r) {
        if (r.iType == EMR_EXTTEXTOUTW && !r.Text.empty()) texts.push_back({r.Text, r.Bounds});
        return true;
      },
      nullptr);
  return texts;
}

const TTextRecord* FindText(const std::vector<TTextRecord>& Texts, const String& Part) {
  for (const TTextRecord& t : Texts)
    if (t.Text.find(Part) != String::npos) return &t;
  return nullptr;
}

// A viewer that counts how often the report is prepared again.
class TCountingPreview : public TfrxPreview {
 public:
  using TfrxPreview::TfrxPreview;
  void RefreshReport() override { ++Refreshes; }
  int Refreshes = 0;
};

class PageDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    R.Page->SetLeftMargin(10);
    R.Page->SetTopMargin(10);
    R.Page->SetRightMargin(10);
    Preview = std::make_unique<TCountingPreview>(nullptr);
    Preview->SetBounds(0, 0, 800, 600);
  }
  void Attach() { R.Report->SetPreview(Preview.get()); }
  // Device point of a report point of page Index at scale 1.
  TPoint At(Extended X, Extended Y) {
    return TPoint(Integer(std::nearbyint(R.Page->LeftMargin() * fr01cm + X)),
                  Integer(std::nearbyint(R.Page->TopMargin() * fr01cm + Y)));
  }
  TCursor Over(Integer Index, TPoint P, bool Click = false,
               TMouseButton Button = mbLeft) {
    TCursor cursor = crDefault;
    R.Pages()->ObjectOver(Index, P.X, P.Y, Button, TShiftState(), 1, 0, 0, Click, cursor, false);
    return cursor;
  }

  TStoreReport R;
  std::unique_ptr<TCountingPreview> Preview;
};

}  // namespace

TEST_F(PageDrawingTest, ObjectsAreDrawnFromTheMarginsAndMirroredMarginsSwapOnEvenPages) {
  R.Page->SetMirrorMargins(true);
  R.Page->SetLeftMargin(10);
  R.Page->SetRightMargin(25);
  StoreFixtures::PrepareRows(R, 2, 1);
  const auto first = DrawnTexts(R.Pages(), 0);
  const auto second = DrawnTexts(R.Pages(), 1);
  const TTextRecord* a = FindText(first, u"Item 1");
  const TTextRecord* b = FindText(second, u"Item 2");
  ASSERT_TRUE(a && b);
  // The second page starts 25 mm in instead of 10: 15 mm further right.
  EXPECT_NEAR(b->Bounds.Left - a->Bounds.Left, 15 * fr01cm, 2);
  EXPECT_NEAR(a->Bounds.Left, 10 * fr01cm + 10, 6);
  TfrxReportPage* page = R.Pages()->GetPage(1);
  EXPECT_EQ(page->LeftMargin(), 10);
  EXPECT_EQ(page->RightMargin(), 25);
}

TEST_F(PageDrawingTest, ARecordingCanvasGetsEveryViewAndAnIndexOutsideDrawsNothing) {
  R.PageNo->SetPrintable(false);
  StoreFixtures::PrepareRows(R, 1, 2);
  const auto texts = DrawnTexts(R.Pages(), 0);
  EXPECT_NE(FindText(texts, u"Page 1"), nullptr);  // on screen even when not printable
  EXPECT_NE(FindText(texts, u"Item 2"), nullptr);
  EXPECT_TRUE(DrawnTexts(R.Pages(), 5).empty());
  EXPECT_TRUE(DrawnTexts(R.Pages(), -1).empty());
}

TEST_F(PageDrawingTest, TheMouseOverAViewGivesItsCursorAndItsLinkInTheStatus) {
  R.Name->SetURL(u"@2");
  R.Amount->SetCursor(crHelp);
  R.Title->SetHint(u"Title|The invoice title");
  R.Title->SetShowHint(true);
  StoreFixtures::PrepareRows(R, 3, 1);
  Attach();
  struct Case {
    const char* What;
    TPoint Point;
    TCursor Cursor;
  } cases[] = {
      {"a link with the default cursor", At(10 + 5, 40 + 5), crHandPoint},
      {"a cursor of its own", At(300 + 5, 40 + 5), crHelp},
      {"nothing there", At(600, 300), crDefault},
      // Right and bottom edges are outside.
      {"the right edge of the link", At(10 + 200, 40 + 5), crDefault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(Over(0, c.Point), c.Cursor);
  }
  // A hint of the view reaches the viewer when it takes the report's hints.
  Over(0, At(10 + 5, 5));
  EXPECT_EQ(Utf8(Preview->Hint()), "Title");
  EXPECT_TRUE(Preview->ShowHint());
  // Moving never follows a link.
  EXPECT_EQ(Preview->PageNo(), 1);
}

TEST_F(PageDrawingTest, ClickingALinkGoesToItsPageOrAnchorAndOpensOnlyWebAndMailLinks) {
  StoreFixtures::PrepareRows(R, 3, 1);
  Attach();
  ASSERT_EQ(Preview->PageCount(), 3);
  std::vector<String> opened;
  SetShellOpenHook([&](const String& Target) {
    opened.push_back(Target);
    return true;
  });
  // Two anchors of one name: the last one counts, whatever the letter case.
  TfrxPreviewPages* pages = R.Pages();
  pages->SetCurPage(0);
  pages->AddAnchor(u"Totals");
  pages->SetCurPage(2);
  pages->AddAnchor(u"TOTALS");

  struct Case {
    const char* What;
    String Url;
    Integer Page;  // shown afterwards
    size_t Opened;
  } cases[] = {
      {"a page link", u"@3", 3, 0},
      {"a page link past the end", u"@9", 3, 0},
      {"a page link that is no number", u"@x", 1, 0},
      {"an anchor", u"#totals", 3, 0},
      {"an anchor that is not there", u"#nothing", 1, 0},
      {"a web link", u"https://example.org/a", 1, 1},
      {"a mail link", u"mailto:info@example.org", 1, 1},
      {"a program", u"/usr/bin/xterm", 1, 0},
      {"a local file", u"file:///etc/passwd", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    opened.clear();
    Preview->SetPageNo(1);
    R.Pages()->GetPage(0);
    pages->FollowLink(c.Url);
    EXPECT_EQ(Preview->PageNo(), c.Page);
    EXPECT_EQ(opened.size(), c.Opened);
  }
  SetShellOpenHook(nullptr);

  // The same through a click on a view.
  R.Name->SetURL(u"@2");
  StoreFixtures::PrepareRows(R, 3, 1);
  Preview->SetPageNo(1);
  Over(0, At(10 + 5, 40 + 5), true);
  EXPECT_EQ(Preview->PageNo(), 2);
}

TEST_F(PageDrawingTest, ALeftClickInADrillDownHeaderTogglesItsGroup) {
  auto* group = new TfrxGroupHeader(R.Page);
  group->SetName(u"Group1");
  group->SetBounds(0, 200, 700, 30);
  group->SetDrillDown(true);
  group->SetDrillName(u"g1");
  auto* caption = new TfrxMemoView(group);
  caption->SetName(u"GroupCaption");
  caption->SetBounds(10, 0, 200, 20);
  caption->SetText(u"گروه");
  TfrxPreviewPages* pages = R.Pages();
  pages->Initialize();
  pages->AddSourcePage(R.Page);
  pages->BeginPass();
  pages->AddPage(R.Page);
  group->SetTop(100);
  pages->AddObject(group);
  pages->Finish();
  Attach();

  EXPECT_EQ(Over(0, At(300, 110)), crHandPoint);  // on the header, outside the memo
  EXPECT_EQ(Over(0, At(15, 105)), crHandPoint);   // on the memo inside it
  EXPECT_EQ(R.Report->DrillState()->Count(), 0);

  Over(0, At(300, 110), true, mbRight);
  EXPECT_EQ(R.Report->DrillState()->Count(), 0);
  EXPECT_EQ(Preview->Refreshes, 0);

  Over(0, At(300, 110), true);
  ASSERT_EQ(R.Report->DrillState()->Count(), 1);
  EXPECT_EQ(Utf8(R.Report->DrillState()->Strings(0)), "g1");
  Over(0, At(15, 105), true);
  EXPECT_EQ(R.Report->DrillState()->Count(), 0);
  EXPECT_EQ(Preview->Refreshes, 2);
}

TEST_F(PageDrawingTest, OfOverlappingViewsTheLaterOneWins) {
  auto* over = new TfrxMemoView(R.Data);
  over->SetName(u"Over");
  over->SetBounds(100, 0, 150, 18);  // on top of Name (10..210)
  over->SetCursor(crHelp);
  R.Name->SetCursor(crSizeAll);
  StoreFixtures::PrepareRows(R, 1, 1);
  EXPECT_EQ(Over(0, At(150, 45)), crHelp);
  EXPECT_EQ(Over(0, At(50, 45)), crSizeAll);
}
