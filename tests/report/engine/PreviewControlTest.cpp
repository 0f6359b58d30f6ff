// The preview control: the page layout, zoom and its modes, navigation, the text search over
// the pages' recorded text, filling while a report runs, page editing, the keys and the wheel as
// a user gives them, right-to-left pages wider than the view, and a picture of a right-to-left
// Persian preview to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/FormText.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/CodePages.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Messages.h"
#include "report/engine/PreviewControl.h"
#include "report/engine/PreviewWindow.h"
#include "report/engine/SearchDialog.h"
#include "report/model/base/StringTable.h"
#include "report/model/document/LibraryStartup.h"
#include "tests/report/engine/StoreFixtures.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UserInput.h"

using namespace FrxAlign;

using StoreFixtures::TStoreReport;
using StoreFixtures::Utf8;

namespace {

class PreviewControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form.reset(new TForm(nullptr));
    Form->SetBounds(0, 0, 820, 620);
    Preview = new TfrxPreview(Form.get());
    Preview->SetParent(Form.get());
    Preview->SetAlign(alClient);
  }
  void TearDown() override {
    R.Report->SetPreview(nullptr);
    Form.reset();
  }
  // Prepares Pages pages of Rows rows while the viewer is attached, as a run would fill it.
  void Fill(Integer Pages, Integer Rows) {
    R.Report->SetPreview(Preview);
    StoreFixtures::PrepareRows(R, Pages, Rows);
  }
  void Show() {
    Form->Show();
    Application->ProcessMessages();
  }

  // The form as painted now, also written to the test output under Name to look at.
  std::unique_ptr<TBitmap> Picture(const std::string& Name) { return StoreFixtures::FormPicture(Form.get(), Name); }

  TStoreReport R;
  std::unique_ptr<TForm> Form;
  TfrxPreview* Preview = nullptr;
};

// A window that embeds a viewer stored with its frame and its events.
class TViewerHostForm : public TForm {
  TESSOR_CLASS(TViewerHostForm, TForm)
 public:
  explicit TViewerHostForm(TComponent* AOwner) : TForm(AOwner) {}
  std::vector<Integer> Pages;
  Integer Downs = 0;
  void PreviewPageChanged(TfrxPreview*, Integer PageNo) { Pages.push_back(PageNo); }
  void PreviewMouseDown(TObject*, TMouseButton, TShiftState, Integer, Integer) { ++Downs; }
};
TESSOR_IMPLEMENT_CLASS(TViewerHostForm, TForm)

const String ViewerHostText =
    uR"(object ViewerHost: TViewerHostForm
  Left = 0
  Top = 0
  ClientWidth = 600
  ClientHeight = 400
  object Preview1: TfrxPreview
    Left = 0
    Top = 0
    Width = 600
    Height = 400
    Align = alClient
    BevelEdges = [beLeft, beTop]
    BevelInner = bvNone
    BevelKind = bkFlat
    BevelOuter = bvRaised
    BorderStyle = bsNone
    BorderWidth = 6
    OnMouseDown = PreviewMouseDown
    OnPageChanged = PreviewPageChanged
  end
end
)";

}  // namespace

TEST(PageLayout, RowsAreFilledThenCentredAndRightToLeftMirrorsThem) {
  TfrxPageList list;
  for (int i = 0; i < 3; ++i) list.AddPage(794, 1123, 0.5);
  list.CalcBounds(900);
  // Two pages of 397 + 10 fit 900; the row of 814 is moved by (900 - 814 + 10) div 2 + 10.
  EXPECT_EQ(list.Items(0).OffsetX, 58);
  EXPECT_EQ(list.Items(1).OffsetX, 58 + 407);
  EXPECT_EQ(list.Items(0).OffsetY, 10);
  EXPECT_EQ(list.Items(2).OffsetY, 10 + 562 + 10);
  EXPECT_EQ(list.Items(2).OffsetX, (900 - 407 + 10) / 2 + 10);
  EXPECT_EQ(list.GetMaxBounds(), TPoint(814, 582 + 562));

  struct Case {
    Integer Y, X, Page;
    // Without an x the last page whose row starts above the point (with a fifth of a page to
    // spare); with one the page that holds the point, and beside the pages the row's last page.
  } cases[] = {{20, 0, 1},  {600, 0, 2},  {470, 0, 2}, {20, 500, 1}, {20, 100, 0},
               {20, 30, 1}, {600, 30, 2}, {5, 30, -1}, {0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
    EXPECT_EQ(list.FindPage(c.Y, c.X), c.Page);
  }
  // Right to left the first page of a row is on the right.
  const TRect r = list.GetPageBounds(0, 900, 0.5, true);
  EXPECT_EQ(r.Left, 900 - 397 - 58);
  // Outside the list: an A4 placeholder.
  EXPECT_EQ(list.GetPageBounds(7, 900, 1, false).Right - list.GetPageBounds(7, 900, 1, false).Left, 794);
}

TEST_F(PreviewControlTest, ZoomKeepsItsLimitsAndTheModesFitThePage) {
  Fill(3, 2);
  Show();
  Preview->SetZoom(0.1);
  EXPECT_EQ(Preview->Zoom(), 0.25L);
  EXPECT_EQ(Preview->ZoomMode(), zmDefault);
  Preview->SetZoom(0.35);
  Preview->MouseWheelScroll(-120, false, true);
  EXPECT_NEAR(double(Preview->Zoom()), 0.3, 1e-9);

  // A portrait page in a wide window: the height decides.
  Preview->SetZoomMode(zmWholePage);
  const Integer h = Preview->Workspace()->Height();
  EXPECT_NEAR(double(Preview->Zoom()), (h - 26) / 1122.52, 0.01);
  Preview->SetZoomMode(zmPageWidth);
  EXPECT_GT(Preview->Zoom(), 0.9);
  // A landscape page in a tall window: the width decides.
  Form->SetBounds(0, 0, 420, 900);
  R.Page->SetOrientation(poLandscape);
  Fill(2, 1);
  Preview->SetZoomMode(zmWholePage);
  const Integer w = Preview->Workspace()->Width();
  EXPECT_LT(Preview->Zoom(), 0.5);
  EXPECT_GT(Preview->Zoom(), (w - 80) / 1122.52);
}

TEST_F(PreviewControlTest, NavigationClampsAndTellsEveryChange) {
  std::vector<Integer> changes;
  Preview->OnPageChanged = [&](TfrxPreview*, Integer Page) { changes.push_back(Page); };
  Fill(3, 2);
  Show();
  TfrxPreview* p = Preview;
  const std::vector<std::pair<std::function<void()>, Integer>> steps = {
      {[p] { p->Last(); }, 3}, {[p] { p->Next(); }, 3}, {[p] { p->First(); }, 1},
      {[p] { p->Prior(); }, 1}, {[p] { p->Next(); }, 2}};
  for (const auto& [go, page] : steps) {
    changes.clear();
    go();
    EXPECT_EQ(Preview->PageNo(), page);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), page);
  }
  Preview->SetPageNo(9);
  EXPECT_EQ(Preview->PageNo(), 3);
  Preview->SetPageNo(-4);
  EXPECT_EQ(Preview->PageNo(), 1);
  // Deleting page 2 of 3 shows page 1 (the page number is past the new last page but one).
  Preview->SetPageNo(2);
  Preview->DeletePage();
  EXPECT_EQ(Preview->PageCount(), 2);
  EXPECT_EQ(Preview->PageNo(), 1);
  Preview->AddPage();
  EXPECT_EQ(Preview->PageCount(), 3);
}

TEST_F(PreviewControlTest, TheSearchFindsTextPageByPageAndSaysWhenThereIsNone) {
  Fill(5, 3);
  Show();
  TestSupport::TCapture boxes;
  EXPECT_TRUE(Preview->FindText(u"item 8", true, false));
  EXPECT_EQ(Preview->PageNo(), 3);
  EXPECT_TRUE(Preview->FindTextFound());
  // Case matters when asked.
  EXPECT_FALSE(Preview->FindText(u"item 8", true, true));
  EXPECT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(Utf8(boxes.Shown[0].Text), Utf8(ResourceTable()->Get(u"clStrNotFound")));

  // Find-next goes on after the last find: on the same page first, then further.
  EXPECT_TRUE(Preview->FindText(u"Item 1", true, true));
  EXPECT_EQ(Preview->PageNo(), 1);
  Preview->FindNext();  // "Item 10" on page 4
  EXPECT_TRUE(Preview->FindTextFound());
  EXPECT_EQ(Preview->PageNo(), 4);
  Preview->FindNext();  // "Item 11", same page
  EXPECT_EQ(Preview->PageNo(), 4);
  EXPECT_TRUE(Preview->FindTextFound());
  // The Persian title is found as typed.
  EXPECT_TRUE(Preview->FindText(u"فروش", false, false));
  Preview->FindTextClear();
  EXPECT_FALSE(Preview->FindTextFound());
  EXPECT_EQ(boxes.Shown.size(), 1u);
}

// A text found low on a page is scrolled into the view and stays there, on the first page as
// on a later one.
TEST_F(PreviewControlTest, TheTextFoundStaysInTheView) {
  Fill(3, 3);
  Show();
  Preview->SetZoom(1);
  Application->ProcessMessages();
  TfrxPreviewWorkspace* w = Preview->Workspace();
  for (const Integer page : {1, 2}) {
    SCOPED_TRACE(page);
    ASSERT_TRUE(Preview->FindText(u"Page " + String(1, Char(u'0' + page)), true, true));
    EXPECT_EQ(Preview->PageNo(), page);
    const TRect found = PreviewSearch().FoundRect;
    const Integer top = w->PageList()->Items(page - 1).OffsetY - w->VertPosition();
    const Integer textTop = top + Integer(found.Top * w->Zoom()), textBottom = top + Integer(found.Bottom * w->Zoom());
    EXPECT_GE(textTop, 0);
    EXPECT_LE(textBottom, w->ClientHeight());
  }
}

TEST_F(PreviewControlTest, ARunFillsTheViewerAndCommandsWaitForItsEnd) {
  std::vector<Integer> changes;
  Preview->OnPageChanged = [&](TfrxPreview*, Integer Page) { changes.push_back(Page); };
  R.Report->SetPreview(Preview);
  Show();
  TfrxPreviewPages* pages = R.Pages();
  pages->Initialize();
  EXPECT_TRUE(Preview->Running());
  // Commands are refused while pages come in.
  EXPECT_FALSE(Preview->Print());
  pages->AddSourcePage(R.Page);
  pages->BeginPass();
  for (int p = 0; p < 3; ++p) {
    pages->AddPage(R.Page);
    pages->AddObject(R.Header);
  }
  // Each page shows as soon as it is begun; the thumbnails wait for the end.
  EXPECT_EQ(Preview->Workspace()->PageList()->Count(), 3);
  EXPECT_EQ(Preview->Thumbnail()->PageList()->Count(), 0);
  pages->Finish();
  EXPECT_FALSE(Preview->Running());
  EXPECT_EQ(Preview->Workspace()->PageList()->Count(), 3);
  EXPECT_EQ(Preview->Thumbnail()->PageList()->Count(), 3);
  EXPECT_FALSE(changes.empty());
  EXPECT_EQ(Preview->PageNo(), 1);
}

TEST_F(PreviewControlTest, APersianReportRightToLeftLooksRight) {
  Form->SetBiDiMode(bdRightToLeft);
  R.Report->PreviewOptions()->SetRTLPreview(true);
  R.Report->PreviewOptions()->SetThumbnailVisible(true);
  R.Report->PreviewOptions()->SetOutlineWidth(130);
  R.Title->SetText(u"فاکتور فروش شماره ۱۲۳");
  R.Title->SetHAlign(haRight);
  R.Title->SetRTLReading(true);
  R.Title->Font()->SetSize(14);
  R.Title->SetBounds(300, 5, 400, 28);
  R.Name->SetHAlign(haRight);
  R.Name->SetBounds(490, 0, 200, 18);
  Fill(4, 3);
  Show();
  Preview->SetZoom(0.5);
  Preview->SetPageNo(2);
  Application->ProcessMessages();
  auto bmp = Picture("preview-rtl.png");

  // The thumbnails sit on the right; the gaps between pages show the back colour; the page is
  // white; the first page of a row is the right-most one.
  TfrxPreviewWorkspace* ws = Preview->Workspace();
  EXPECT_GT(Preview->Thumbnail()->Left(), ws->Left());
  const TPoint wsOrigin(ws->Left() + Preview->Left(), ws->Top() + Preview->Top());
  EXPECT_EQ(bmp->Canvas()->Pixels(wsOrigin.X + ws->Width() / 2, wsOrigin.Y + 4), TColor(0x808080));
  EXPECT_EQ(bmp->Canvas()->Pixels(wsOrigin.X + ws->Width() / 2, wsOrigin.Y + 200), clWhite);
  // Two pages to a row at a small zoom: the first one is on the right.
  Preview->SetZoom(0.25);
  const TRect first = ws->PageList()->GetPageBounds(0, ws->ClientWidth(), 0.25, true);
  const TRect second = ws->PageList()->GetPageBounds(1, ws->ClientWidth(), 0.25, true);
  EXPECT_GT(first.Left, second.Left);
  EXPECT_EQ(first.Top, second.Top);
}

TEST_F(PreviewControlTest, PreparedReportsGoToFilesAndComeBackThroughTheViewer) {
  Fill(3, 2);
  Show();
  TestSupport::TempDir tmp;
  const String file = FromUtf8((tmp / "invoice.fp3").string());
  Preview->SaveToFile(file);
  EXPECT_FALSE(Preview->Locked());
  Preview->Clear();
  EXPECT_EQ(Preview->PageCount(), 0);
  Preview->LoadFromFile(file);
  EXPECT_FALSE(Preview->Locked());
  EXPECT_EQ(Preview->PageCount(), 3);
  EXPECT_EQ(Preview->PageNo(), 1);
  EXPECT_FALSE(Preview->MessagePanel()->Visible());
  // Keys move through the pages.
  Preview->Perform(WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(Preview->PageNo(), 3);
  Preview->Perform(WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(Preview->PageNo(), 1);
}

// A damaged prepared report does not take away what the viewer shows: the error names the file
// and what is wrong with it, and the same pages stay, with the page the user was on.
TEST_F(PreviewControlTest, AFailedOpenKeepsThePagesShown) {
  Fill(3, 2);
  Show();
  Preview->SetPageNo(2);
  const std::string before = StoreFixtures::DumpAll(R.Pages());
  TestSupport::TempDir tmp;
  const String good = FromUtf8((tmp / "good.fp3").string());
  Preview->SaveToFile(good);
  std::string text;
  {
    std::ifstream in((tmp / "good.fp3").string(), std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(text.size(), 200u);
  struct TCase {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"truncated", text.substr(0, text.size() / 2)},
      {"garbage", std::string("\x01\xff garbage \x00 not a report", 26)},
      {"empty", ""},
      {"another root", "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport/>"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string name = std::string(c.Name) + ".fp3";
    std::ofstream((tmp / name).string(), std::ios::binary) << c.Bytes;
    const String file = FromUtf8((tmp / name).string());
    try {
      Preview->LoadFromFile(file);
      ADD_FAILURE() << "the damaged file was taken";
    } catch (const Exception& E) {
      const std::string message = Utf8(E.Message());
      EXPECT_NE(message.find(Utf8(file)), std::string::npos) << message;
      // The reason follows the name.
      EXPECT_GT(message.size(), Utf8(file).size() + 25) << message;
    }
    EXPECT_FALSE(Preview->Locked());
    EXPECT_FALSE(Preview->MessagePanel()->Visible());
    EXPECT_EQ(Preview->PageCount(), 3);
    EXPECT_EQ(Preview->PageNo(), 2);
    EXPECT_EQ(StoreFixtures::DumpAll(R.Pages()), before);
  }
  // The viewer still draws the page it showed.
  Application->ProcessMessages();
  auto bmp = Picture("preview-after-failed-open.png");
  TfrxPreviewWorkspace* ws = Preview->Workspace();
  EXPECT_EQ(bmp->Canvas()->Pixels(ws->Left() + Preview->Left() + ws->Width() / 2,
                                  ws->Top() + Preview->Top() + 200),
            clWhite);
  // A good file still opens after them.
  Preview->LoadFromFile(good);
  EXPECT_EQ(Preview->PageCount(), 3);
  EXPECT_EQ(Preview->PageNo(), 1);
  EXPECT_EQ(StoreFixtures::DumpAll(R.Pages()), before);
}

TEST_F(PreviewControlTest, AClickOnALinkInTheWorkspaceFollowsItInEitherReadingOrder) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    R.Report->SetPreview(nullptr);
    R.Report->PreviewOptions()->SetRTLPreview(rtl);
    R.Name->SetURL(u"@4");
    Fill(4, 1);
    Show();
    Preview->SetZoom(0.25);  // several pages to a row
    Application->ProcessMessages();
    TfrxPreviewWorkspace* ws = Preview->Workspace();
    // The link on the second page of the first row.
    ws->SetVertPosition(0);
    ws->SetHorzPosition(0);
    const TRect page = ws->PageList()->GetPageBounds(1, ws->ClientWidth(), 0.25, rtl);
    const Integer x = page.Left + Integer((R.Page->LeftMargin() * fr01cm + 10 + 20) * 0.25);
    const Integer y = page.Top + Integer((R.Page->TopMargin() * fr01cm + 40 + 8) * 0.25);
    ws->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ws->Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    EXPECT_EQ(Preview->PageNo(), 4);
    // A click in a page without a link makes that page the current one.
    ws->SetVertPosition(0);
    const TRect first = ws->PageList()->GetPageBounds(0, ws->ClientWidth(), 0.25, rtl);
    ws->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.Left + 5, first.Bottom - 5));
    ws->Perform(WM_LBUTTONUP, 0, MAKELPARAM(first.Left + 5, first.Bottom - 5));
    EXPECT_EQ(Preview->PageNo(), 1);
  }
}

// A click in the grey beside a page, or on a thumbnail, makes that page the current one; the
// thumbnail strip stays where it was, so the thumbnail clicked stays under the pointer.
TEST_F(PreviewControlTest, AClickBesideAPageOrOnAThumbnailPicksThatPage) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    R.Report->SetPreview(nullptr);
    R.Report->PreviewOptions()->SetRTLPreview(rtl);
    Fill(4, 1);
    TestInput::ShowAndActivate(Form.get());
    Preview->SetZoom(0.25);  // three pages in the first row, the fourth alone in the second
    Application->ProcessMessages();
    TfrxPreviewWorkspace* ws = Preview->Workspace();
    ws->SetVertPosition(0);
    ASSERT_EQ(Preview->PageNo(), 1);
    const TRect fourth = ws->PageList()->GetPageBounds(3, ws->ClientWidth(), 0.25, rtl);
    ASSERT_GT(fourth.Left, 30);
    struct Case {
      const char* Where;
      Integer X, Y, Page;
    } cases[] = {{"left of the fourth page", fourth.Left - 20, fourth.Top + 40, 4},
                 {"right of the fourth page", fourth.Right + 20, fourth.Bottom - 10, 4},
                 {"on the fourth page", fourth.Left + 20, fourth.Top + 40, 4}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Where);
      Preview->SetPageNo(1);
      ws->SetVertPosition(0);
      TestInput::ClickAt(ws, TPoint(c.X, c.Y));
      EXPECT_EQ(Preview->PageNo(), c.Page);
    }
  }

  R.Report->SetPreview(nullptr);
  R.Report->PreviewOptions()->SetRTLPreview(false);
  R.Report->PreviewOptions()->SetThumbnailVisible(true);
  Fill(30, 1);
  TestInput::ShowAndActivate(Form.get());
  TfrxPreviewWorkspace* strip = Preview->Thumbnail();
  ASSERT_TRUE(strip->Visible());
  strip->SetVertPosition(300);
  Application->ProcessMessages();
  const Integer before = strip->VertPosition();
  ASSERT_GT(before, 0);
  // The third thumbnail below the top of the strip's view.
  const Integer top = strip->PageList()->FindPage(before, 0);
  const TRect thumb = strip->PageList()->GetPageBounds(top + 3, strip->ClientWidth(), 0.1, false);
  TestInput::ClickAt(strip, TPoint(thumb.Left + thumb.Width() / 2, thumb.Top - before + 5));
  EXPECT_EQ(Preview->PageNo(), top + 4);
  EXPECT_EQ(strip->VertPosition(), before);
  // The page workspace shows the page picked.
  TfrxPreviewWorkspace* ws = Preview->Workspace();
  EXPECT_EQ(ws->PageList()->FindPage(ws->VertPosition(), 0), top + 3);
}

// A window stored with a framed viewer and handlers for its page changes and mouse presses
// loads; the frame insets the panes, and the handlers are called.
TEST_F(PreviewControlTest, AStoredViewerWithItsFrameAndEventsLoads) {
  RegisterClassProps<TViewerHostForm>([](TPropRegistrar<TViewerHostForm>& r) {
    r.Method(u"PreviewPageChanged", &TViewerHostForm::PreviewPageChanged);
    r.Method(u"PreviewMouseDown", &TViewerHostForm::PreviewMouseDown);
  });
  RegisterClass(TViewerHostForm::StaticClass());
  std::unique_ptr<TViewerHostForm> host(new TViewerHostForm(nullptr));
  ReadComponentFromText(ViewerHostText, host.get());
  auto* viewer = dynamic_cast<TfrxPreview*>(host->FindComponent(u"Preview1"));
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->BevelEdges(), (TBevelEdges{beLeft, beTop}));
  EXPECT_EQ(viewer->BevelInner(), bvNone);
  EXPECT_EQ(viewer->BevelKind(), bkFlat);
  EXPECT_EQ(viewer->BevelOuter(), bvRaised);
  EXPECT_EQ(viewer->BorderStyle(), bsNone);
  EXPECT_EQ(viewer->BorderWidth(), 6);
  // The panes sit inside the border and the bevel of the left and top edges.
  host->Show();
  Application->ProcessMessages();
  TfrxPreviewWorkspace* ws = viewer->Workspace();
  const TPoint origin = ws->ClientToParent(TPoint(0, 0), viewer);
  EXPECT_EQ(origin.Y, 6 + 1);
  EXPECT_EQ(ws->Top() + ws->Height(), viewer->ClientHeight() - 6);
  EXPECT_EQ(ws->Left() + ws->Width(), viewer->ClientWidth() - 6);

  R.Report->SetPreview(viewer);
  StoreFixtures::PrepareRows(R, 3, 1);
  Application->ProcessMessages();
  host->Pages.clear();
  viewer->Last();
  EXPECT_EQ(host->Pages, std::vector<Integer>{3});
  ws->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 40));
  ws->Perform(WM_LBUTTONUP, 0, MAKELPARAM(40, 40));
  EXPECT_EQ(host->Downs, 1);
  R.Report->SetPreview(nullptr);
}

// A click whose handler changes the page shows the change at once.
TEST_F(PreviewControlTest, APageAClickChangedIsShownChanged) {
  bool clicked = false;
  R.Report->OnClickObject = [&](TfrxView* View, TMouseButton, TShiftState, bool& Modified) {
    clicked = true;
    if (auto* memo = dynamic_cast<TfrxMemoView*>(View); memo && memo->Text().find(u"Item 1") == 0) {
      memo->SetText(u"WWWWWWWWWWWWWWWW");
      Modified = true;
    }
  };
  Fill(1, 1);
  Show();
  Preview->SetZoom(1);
  Application->ProcessMessages();
  TfrxPreviewWorkspace* ws = Preview->Workspace();
  ws->SetVertPosition(0);
  ws->SetHorzPosition(0);
  Application->ProcessMessages();
  const std::unique_ptr<TBitmap> before = Picture("click-before");
  const TRect page = ws->PageList()->GetPageBounds(0, ws->ClientWidth(), 1, false);
  const Integer x = page.Left + Integer(R.Page->LeftMargin() * fr01cm + 10 + 20);
  const Integer y = page.Top + Integer(R.Page->TopMargin() * fr01cm + 40 + 8);
  ws->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  ws->Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  Application->ProcessMessages();
  const std::unique_ptr<TBitmap> after = Picture("click-after");
  Integer changed = 0;
  for (Integer py = 0; py < before->Height(); ++py)
    for (Integer px = 0; px < before->Width(); ++px)
      if (before->Canvas()->Pixels(px, py) != after->Canvas()->Pixels(px, py)) ++changed;
  EXPECT_TRUE(clicked);
  EXPECT_GT(changed, 100);
  R.Report->OnClickObject = nullptr;
}

// Over a page the workspace shows the library's open hand; over a link the pointing hand, so a
// link stands out from the page around it.
TEST_F(PreviewControlTest, PagesShowTheOpenHandAndLinksThePointingHand) {
  R.Name->SetURL(u"@2");
  Fill(2, 1);
  Show();
  Preview->SetZoom(1);
  Application->ProcessMessages();
  TfrxPreviewWorkspace* ws = Preview->Workspace();
  ws->SetVertPosition(0);
  ws->SetHorzPosition(0);
  const TRect page = ws->PageList()->GetPageBounds(0, ws->ClientWidth(), 1, false);
  ws->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(page.Left + 5, page.Bottom - 5));
  EXPECT_EQ(ws->Cursor(), crHand);
  const Integer x = page.Left + Integer(R.Page->LeftMargin() * fr01cm + 10 + 20);
  const Integer y = page.Top + Integer(R.Page->TopMargin() * fr01cm + 40 + 8);
  ws->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  EXPECT_EQ(ws->Cursor(), crHandPoint);
  // The open hand is a cursor of its own, not the arrow nor the pointing hand.
  ASSERT_NE(Screen, nullptr);
  EXPECT_NE(Screen->Cursors(crHand), Screen->Cursors(crDefault));
  EXPECT_NE(Screen->Cursors(crHand), Screen->Cursors(crHandPoint));
  for (TCursor c : {crZoom, crFormat}) EXPECT_NE(Screen->Cursors(c), Screen->Cursors(crDefault)) << c;
  // The library takes its cursors away at exit and puts them back when it starts again.
  RemoveReportCursors();
  EXPECT_EQ(Screen->Cursors(crHand), Screen->Cursors(crDefault));
  InstallReportCursors();
  EXPECT_NE(Screen->Cursors(crHand), Screen->Cursors(crDefault));
}

namespace {

// The wheel turned by Notches over a point of a control, with Ctrl held when asked.
void TurnWheel(TControl* Control, TPoint Point, Integer Notches, bool Ctrl = false) {
  const TPoint s = Control->ClientToScreen(Point);
  SetCursorPos(s.X, s.Y);
  std::vector<INPUT> in;
  auto key = [&](bool up) {
    INPUT i;
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = VK_CONTROL;
    i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    in.push_back(i);
  };
  if (Ctrl) key(false);
  INPUT w;
  w.type = INPUT_MOUSE;
  w.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_WHEEL;
  w.mi.mouseData = DWORD(Word(SmallInt(Notches * WHEEL_DELTA)));
  in.push_back(w);
  if (Ctrl) key(true);
  SendInput(UINT(in.size()), in.data());
  TestInput::Pump(1);
}

}  // namespace

TEST_F(PreviewControlTest, KeysTypedIntoTheWorkspacePageAndScrollTheViewer) {
  Fill(4, 2);
  TestInput::ShowAndActivate(Form.get());
  Preview->SetZoom(1.5);  // wider and taller than the view
  TfrxPreviewWorkspace* ws = Preview->Workspace();
  // A click on a page gives the workspace the keys (before, they went to whatever control had
  // them and never reached the viewer).
  TestInput::ClickAt(ws, TPoint(ws->ClientWidth() / 2, 60));
  ASSERT_TRUE(ws->Focused());
  ASSERT_GT(ws->HorzRange(), ws->HorzPage());
  auto top = [ws](Integer Page) { return ws->PageList()->Items(Page - 1).OffsetY - 10; };
  const TShiftState none, ctrl{ssCtrl};
  struct Case {
    Word Key;
    TShiftState Shift;
    Integer Page;              // the current page after the key
    std::function<Integer()> Vert, Horz;  // the positions it gives, from the ones before
  };
  Integer v = 0, h = 0;
  const Case cases[] = {
      {VK_NEXT, ctrl, 2, [&] { return top(2); }, [&] { return h; }},
      {VK_DOWN, none, 2, [&] { return v + 8; }, [&] { return h; }},
      {VK_NEXT, none, 2, [&] { return v + 300; }, [&] { return h; }},
      {VK_UP, none, 2, [&] { return v - 8; }, [&] { return h; }},
      {VK_PRIOR, none, 2, [&] { return v - 300; }, [&] { return h; }},
      {VK_RIGHT, none, 2, [&] { return v; }, [&] { return h + 8; }},
      {VK_LEFT, none, 2, [&] { return v; }, [&] { return h - 8; }},
      {VK_END, none, 4, [&] { return std::min(top(4), ws->VertRange() - ws->VertPage()); }, [&] { return h; }},
      {VK_PRIOR, ctrl, 3, [&] { return top(3); }, [&] { return h; }},
      {VK_HOME, none, 1, [&] { return 0; }, [&] { return h; }},
      {VK_PRIOR, ctrl, 1, [&] { return 0; }, [&] { return h; }},
  };
  ws->SetHorzPosition(20);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.Key << (c.Shift.Contains(ssCtrl) ? " with Ctrl" : ""));
    v = ws->VertPosition();
    h = ws->HorzPosition();
    const Integer wantV = c.Vert(), wantH = c.Horz();
    TestInput::PressKey(c.Key, c.Shift);
    EXPECT_EQ(Preview->PageNo(), c.Page);
    EXPECT_EQ(ws->VertPosition(), wantV);
    EXPECT_EQ(ws->HorzPosition(), wantH);
  }
}

TEST_F(PreviewControlTest, TheWheelOverTheViewerScrollsItAndZoomsWithCtrl) {
  Fill(3, 2);
  TestInput::ShowAndActivate(Form.get());
  Preview->SetZoom(1);
  TfrxPreviewWorkspace* ws = Preview->Workspace();
  const TPoint over(ws->ClientWidth() / 2, ws->ClientHeight() / 2);
  ws->SetVertPosition(100);
  TurnWheel(ws, over, -3);  // towards the user: down, 20 pixels a notch
  EXPECT_EQ(ws->VertPosition(), 160);
  TurnWheel(ws, over, 1);
  EXPECT_EQ(ws->VertPosition(), 140);
  TurnWheel(ws, over, -1);
  EXPECT_EQ(ws->VertPosition(), 160);
  // Far enough down the next page becomes the current one.
  for (int i = 0; i < 80 && Preview->PageNo() == 1; ++i) TurnWheel(ws, over, -1);
  EXPECT_EQ(Preview->PageNo(), 2);
  // With Ctrl a tenth more or less, never below 0.3; the embedding window hears of it.
  Integer told = 0;
  Preview->OnZoomChanged = [&](TObject*) { ++told; };
  TurnWheel(ws, over, 1, true);
  EXPECT_NEAR(double(Preview->Zoom()), 1.1, 1e-9);
  EXPECT_EQ(told, 1);
  Preview->SetZoom(0.35);
  TurnWheel(ws, over, -1, true);
  EXPECT_NEAR(double(Preview->Zoom()), 0.3, 1e-9);
  // A relayout at the same zoom is not a change.
  told = 0;
  Preview->UpdatePages();
  EXPECT_EQ(told, 0);
}

TEST_F(PreviewControlTest, ARightToLeftPageWiderThanTheViewOpensAtItsRightEdge) {
  for (bool rtl : {true, false}) {
    SCOPED_TRACE(rtl ? "right-to-left window" : "left-to-right window");
    // A viewer of its own each time.
    R.Report->SetPreview(nullptr);
    SetUp();
    // Embedded in a right-to-left window the pages read right to left without being told.
    Form->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
    R.Report->PreviewOptions()->SetZoom(2);
    Fill(3, 2);
    TestInput::ShowAndActivate(Form.get());
    TfrxPreviewWorkspace* ws = Preview->Workspace();
    ASSERT_EQ(ws->RTLLanguage(), rtl);
    ASSERT_GT(ws->HorzRange(), ws->HorzPage());
    const Integer end = ws->HorzRange() - ws->HorzPage();
    // Right to left the position counts from the right edge, as the bar does.
    auto pageOnScreen = [&] {
      TRect r = ws->PageList()->GetPageBounds(0, ws->ClientWidth(), ws->Zoom(), rtl);
      OffsetRect(&r, rtl ? ws->HorzPosition() : -ws->HorzPosition(), 0);
      return r;
    };
    // The reading edge of the page is in view, ten pixels in; the other end of the bar shows
    // the other edge.
    EXPECT_EQ(ws->HorzPosition(), 0);
    if (rtl) {
      EXPECT_EQ(pageOnScreen().Right, ws->ClientWidth() - 10);
      ws->SetHorzPosition(end);
      EXPECT_EQ(pageOnScreen().Left, 10);
    } else {
      EXPECT_EQ(pageOnScreen().Left, 10);
      ws->SetHorzPosition(end);
      EXPECT_EQ(pageOnScreen().Right, ws->ClientWidth() - 10);
    }
    // The arrow keys move the view the way they point.
    ws->SetHorzPosition(100);
    const Integer before = pageOnScreen().Left;
    Preview->Perform(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(pageOnScreen().Left, before - 8);
    Preview->Perform(WM_KEYDOWN, VK_LEFT, 0);
    Preview->Perform(WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(pageOnScreen().Left, before + 8);
    // A click on the part of the page in view makes it the current page (the point is mirrored
    // back before the page is looked for).
    Preview->SetPageNo(2);
    ws->SetVertPosition(0);
    Application->ProcessMessages();
    const TRect page = pageOnScreen();
    const TPoint at(std::clamp(page.Right - 40, 5, ws->ClientWidth() - 5), page.Top + 40);
    ws->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.X, at.Y));
    ws->Perform(WM_LBUTTONUP, 0, MAKELPARAM(at.X, at.Y));
    EXPECT_EQ(Preview->PageNo(), 1);
    // Text found beyond the view is brought into it.
    ws->SetHorzPosition(rtl ? 0 : end);
    EXPECT_TRUE(Preview->FindText(u"Item 1", true, true));
    {
      const TRect r = pageOnScreen();
      const TRect f = PreviewSearch().FoundRect;
      EXPECT_GE(r.Left + Integer(f.Left * ws->Zoom()), 0);
      EXPECT_LE(r.Left + Integer(f.Right * ws->Zoom()), ws->ClientWidth());
    }
    // A new preview opens at the reading edge again.
    ws->SetHorzPosition(end);
    Preview->Clear();
    R.Report->SetPreview(nullptr);
    Fill(2, 1);
    EXPECT_EQ(ws->HorzPosition(), 0);
    Form->Hide();
  }
}

namespace {

// A filter whose last step, writing out its file, fails.
class TFinishFailsFilter : public TfrxCustomExportFilter {
  TESSOR_CLASS(TFinishFailsFilter, TfrxCustomExportFilter)
 public:
  explicit TFinishFailsFilter(TComponent* AOwner) : TfrxCustomExportFilter(AOwner) {
    SetShowDialog(false);
    SetFileName(u"out.dat");
  }
  void ExportObject(TfrxComponent*) override { ++Objects; }
  void Finish() override { throw EWriteError(u"the disk is full"); }
  Integer Objects = 0;
};

TESSOR_IMPLEMENT_CLASS(TFinishFailsFilter, TfrxCustomExportFilter)

}  // namespace

// An export whose filter fails to finish is a failure the user is shown, and the viewer it ran
// under is left unlocked: it still pages and lays out the next report.
TEST_F(PreviewControlTest, AnExportThatFailsToFinishLeavesTheViewerUsable) {
  Fill(3, 2);
  Show();
  for (bool progress : {false, true}) {
    SCOPED_TRACE(progress ? "with progress" : "without progress");
    R.Report->Errors()->Clear();
    TFinishFailsFilter f(nullptr);
    f.SetShowProgress(progress);
    EXPECT_FALSE(R.Pages()->Export(&f));
    EXPECT_GT(f.Objects, 0);
    EXPECT_NE(R.Report->Errors()->Text().find(u"the disk is full"), String::npos);
    EXPECT_FALSE(Preview->Locked());
    Preview->SetPageNo(1);
    Preview->Perform(WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(Preview->PageNo(), 3);
  }
  Preview->Clear();
  R.Report->SetPreview(nullptr);
  Fill(2, 1);
  EXPECT_EQ(Preview->PageCount(), 2);
}
