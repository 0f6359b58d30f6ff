// The goods store dialog (adding goods, orders within the stock, the tabs and the search, the
// hand-off to the invoice), the calendar panel and the date edit's drop-down, the image button,
// and pictures of the windows to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/AboutBox.h"
#include "app/CalendarControls.h"
#include "app/GoodsStore.h"
#include "app/GoodsStoreDialog.h"
#include "app/ImageButton.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "grid/core/model/StringGrid.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/lists/ListView.h"
#include "platform/ui/common/Ribbon.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/standard/StandardControls.h"
#include "platform/ui/common/TabControls.h"
#include "platform/ui/common/TabSets.h"
#include "tests/app/GoodsFixtures.h"
#include "tests/app/WindowTestSupport.h"

using namespace WindowTest;
namespace fs = std::filesystem;

namespace {

class StoreTest : public WindowTestBase {
 protected:
  void SetUp() override {
    WindowTestBase::SetUp();
    StoreFile = DefaultStoreFileName();
  }
  void WriteStore(const std::vector<TDataMem>& Items) { SaveStore(StoreFile, Items); }
  TListItem* Row(TfrmBank* B, Integer Index) { return B->lv1->Items()->Item(Index); }
  void Select(TfrmBank* B, Integer Index) {
    B->lv1->SetItemIndex(Index);
    Pump(1);
  }
  String StoreFile;
};

}  // namespace

TEST_F(StoreTest, WithoutAFileTheFirstItemAddedCreatesIt) {
  ASSERT_FALSE(FileExists(StoreFile));
  std::unique_ptr<TfrmBank> b(new TfrmBank(nullptr));
  ASSERT_TRUE(b->StoreLoaded());
  EXPECT_EQ(b->lv1->Items()->Count(), 0);
  EXPECT_EQ(b->Caption(), u"انبار");
  EXPECT_FALSE(b->btnADD->Enabled());
  b->btnNewClick(nullptr);
  EXPECT_TRUE(b->InAddNew);
  EXPECT_FALSE(b->lv1->Enabled());
  b->edtCode->SetText(u"12");
  b->edtName->SetText(u"کاغذ");
  b->edtPrice->SetText(u"12500");
  b->edtCountEx->SetText(u"3");
  b->EditsChange(nullptr);
  ASSERT_TRUE(b->btnADD->Enabled());
  b->btnADDClick(nullptr);
  EXPECT_FALSE(b->InAddNew);
  EXPECT_TRUE(b->lv1->Enabled());
  EXPECT_EQ(fs::file_size(ToUtf8(StoreFile)), 48u);
  ASSERT_EQ(b->lv1->Items()->Count(), 1);
  EXPECT_EQ(U8(Row(b.get(), 0)->SubItems()->Strings(3)), U8(u"کاغذ"));
  // A code the file cannot hold is refused with a clear message, and nothing changes.
  b->btnNewClick(nullptr);
  b->edtCode->SetText(u"99999999999");
  b->edtName->SetText(u"x");
  b->edtPrice->SetText(u"1");
  b->edtCountEx->SetText(u"1");
  b->EditsChange(nullptr);
  EXPECT_THROW(b->btnADDClick(nullptr), EConvertError);
  EXPECT_EQ(b->memData.size(), 1u);
  EXPECT_EQ(fs::file_size(ToUtf8(StoreFile)), 48u);
}

// Two store windows on one file: the goods one adds stay when the other edits and deletes, and
// each edit keeps what the other saved.
TEST_F(StoreTest, TwoStoreWindowsKeepEachOthersChanges) {
  WriteStore({Goods(1, u"کیف", 12500, 5), Goods(2, u"قلم", 800, 2)});
  std::unique_ptr<TfrmBank> a(new TfrmBank(nullptr)), b(new TfrmBank(nullptr));
  ShowAndActivate(a.get());
  b->btnNewClick(nullptr);
  b->edtCode->SetText(u"3");
  b->edtName->SetText(u"سینی");
  b->edtPrice->SetText(u"900");
  b->edtCountEx->SetText(u"6");
  b->EditsChange(nullptr);
  b->btnADDClick(nullptr);
  // The first window, which never saw the new goods, changes a price.
  Select(a.get(), 0);
  a->edtPrice->SetText(u"13000");
  a->EditsChange(nullptr);
  a->btnADDClick(nullptr);
  std::vector<TDataMem> after;
  LoadStore(StoreFile, after);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0].Price.Value, 13000LL * 10000);
  EXPECT_EQ(after[2].Code, 3u);
  ASSERT_EQ(a->lv1->Items()->Count(), 3) << "the list shows the file as it is now";
  EXPECT_EQ(U8(a->memData[2].Name), U8(u"سینی"));
  // The second window deletes goods; the first window's edit of another keeps the deletion.
  Select(b.get(), 1);
  {
    ScopedBoxes boxes({mrYes});
    b->btnDeleteClick(nullptr);
  }
  Select(a.get(), 2);
  a->edtCountEx->SetText(u"8");
  a->EditsChange(nullptr);
  a->btnADDClick(nullptr);
  after.clear();
  LoadStore(StoreFile, after);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].Price.Value, 13000LL * 10000) << "the delete kept the price the first window saved";
  EXPECT_EQ(after[1].Code, 3u);
  EXPECT_EQ(after[1].CountEx, 8);
}

TEST_F(StoreTest, OrdersStayWithinTheStockAndTheTabsListWhatTheySay) {
  WriteStore({Goods(12, u"کاغذ", 12500, 3), Goods(7, u"قلم", 800, 10), Goods(120, u"پوشه", 3000, 0)});
  std::unique_ptr<TfrmBank> b(new TfrmBank(nullptr));
  ShowAndActivate(b.get());
  ASSERT_EQ(b->lv1->Items()->Count(), 3);
  Select(b.get(), 0);
  EXPECT_EQ(b->edtCode->Text(), u"12");
  EXPECT_EQ(b->edtCountEx->Text(), u"3");
  for (Integer i = 0; i < 5; ++i) b->ChangeOrder(true);
  EXPECT_EQ(Row(b.get(), 0)->SubItems()->Strings(0), u"3");
  EXPECT_EQ(b->memData[0].Count, 3);
  // An order typed above the stock becomes the stock.
  b->edtCount->SetText(u"5");
  b->EditsChange(nullptr);
  EXPECT_EQ(b->edtCount->Text(), u"3");
  b->ChangeOrder(false);
  EXPECT_EQ(b->memData[0].Count, 2);
  // The ordered goods' tab.
  b->ShowStoreItems(false);
  ASSERT_EQ(b->lv1->Items()->Count(), 1);
  EXPECT_EQ(b->PageSel->TabIndex(), 1);
  // The search: names and codes that contain the text.
  b->SearchStoreItems(u"12");
  ASSERT_EQ(b->lv1->Items()->Count(), 2);
  EXPECT_EQ(Row(b.get(), 1)->Caption(), u"2");
  EXPECT_EQ(b->PageSel->TabIndex(), 2);
  b->SearchStoreItems(u"");
  EXPECT_EQ(b->lv1->Items()->Count(), 0);
  SavePng(b.get(), "goods-store.png");
}

TEST_F(StoreTest, ConfirmedOrdersBecomeInvoiceRowsAndLowerTheStock) {
  WriteStore({Goods(1, u"کاغذ", 12500, 5), Goods(2, u"قلم", 800, 2)});
  TessorStartupArgument.clear();
  std::unique_ptr<TfrmTessorMain> w(new TfrmTessorMain(nullptr));
  // Cancel: nothing added, the invoice not marked.
  {
    ScopedModalHook hook([](TCustomForm* f) {
      if (auto* b = dynamic_cast<TfrmBank*>(f)) b->btnBackClick(nullptr);
    });
    w->actBankExecute(nullptr);
  }
  EXPECT_EQ(w->Gride1->RowCount(), 3);
  EXPECT_FALSE(w->DocModified());
  {
    ScopedModalHook hook([this](TCustomForm* f) {
      auto* b = dynamic_cast<TfrmBank*>(f);
      if (!b) return;
      Select(b, 0);
      b->ChangeOrder(true);
      b->ChangeOrder(true);
      Select(b, 1);
      b->ChangeOrder(true);
      b->btn1Click(nullptr);
    });
    w->actBankExecute(nullptr);
  }
  // The new invoice's empty first row takes the first good.
  ASSERT_EQ(w->Gride1->RowCount(), 4);
  EXPECT_EQ(U8(w->Gride1->Cells(1, 1)), U8(u"کاغذ"));
  EXPECT_EQ(w->Gride1->Cells(2, 1), u"2");
  EXPECT_EQ(w->Gride1->Cells(3, 1), u"12500");
  EXPECT_EQ(w->Gride1->Cells(4, 1), u"25000");
  EXPECT_EQ(w->Gride1->Cells(4, 2), u"800");
  EXPECT_EQ(w->Gride1->Cells(4, 3), u"25800");
  EXPECT_EQ(w->lblSamAll->Caption(), u"25,800");
  EXPECT_TRUE(w->DocModified());
  std::vector<TDataMem> after;
  LoadStore(StoreFile, after);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].CountEx, 3);
  EXPECT_EQ(after[1].CountEx, 1);
  EXPECT_EQ(after[0].Count, 0);
}

TEST_F(StoreTest, DeletingAsksFirstAndEnterWalksThroughTheBoxes) {
  WriteStore({Goods(1, u"کاغذ", 12500, 5), Goods(2, u"قلم", 800, 2)});
  std::unique_ptr<TfrmBank> b(new TfrmBank(nullptr));
  ShowAndActivate(b.get());
  Select(b.get(), 0);
  {
    ScopedBoxes boxes({mrNo});
    b->btnDeleteClick(nullptr);
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(U8(boxes.Shown[0].Text), U8(u"آیا از پاک کردن این آیتم مطمئنید؟"));
  }
  EXPECT_EQ(b->memData.size(), 2u);
  Select(b.get(), 0);
  {
    ScopedBoxes boxes({mrYes});
    b->btnDeleteClick(nullptr);
  }
  ASSERT_EQ(b->memData.size(), 1u);
  EXPECT_EQ(U8(b->memData[0].Name), U8(u"قلم"));
  EXPECT_EQ(fs::file_size(ToUtf8(StoreFile)), 48u);
  // Enter in the code moves on to the name, and so on; Enter in the order saves.
  b->btnNewClick(nullptr);
  Pump();
  EXPECT_TRUE(b->edtCode->Focused());
  TypeText(u"33");
  PressKey(VK_RETURN);
  EXPECT_TRUE(b->edtName->Focused());
  TypeText(u"مداد");
  PressKey(VK_RETURN);
  TypeText(u"500");
  PressKey(VK_RETURN);
  TypeText(u"9");
  PressKey(VK_RETURN);
  EXPECT_TRUE(b->edtCount->Focused());
  PressKey(VK_RETURN);
  ASSERT_EQ(b->memData.size(), 2u);
  EXPECT_EQ(b->memData[1].Code, 33u);
  EXPECT_EQ(b->memData[1].CountEx, 9);
  EXPECT_EQ(fs::file_size(ToUtf8(StoreFile)), 96u);
}

TEST_F(StoreTest, ADamagedStoreLoadsItsWholeRecordsAndSaysSo) {
  WriteStore({Goods(1, u"کاغذ", 12500, 5)});
  {
    std::ofstream out(ToUtf8(StoreFile), std::ios::binary | std::ios::app);
    out << "xyz";
  }
  ScopedBoxes boxes;
  std::unique_ptr<TfrmBank> b(new TfrmBank(nullptr));
  EXPECT_TRUE(b->StoreLoaded());
  EXPECT_EQ(b->memData.size(), 1u);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].DlgType, mtWarning);
}

// ---- Calendar

class CalendarTest : public WindowTestBase {};

TEST_F(CalendarTest, TheMonthGridShowsTheNeighbouringMonthsAroundTheShownOne) {
  std::unique_ptr<TForm> f(new TForm(nullptr));
  f->SetBiDiMode(bdRightToLeft);
  TZVCalendar* c = new TZVCalendar(f.get());
  c->SetParent(f.get());
  f->SetClientWidth(c->Width());
  f->SetClientHeight(c->Height());
  EXPECT_EQ(c->Width(), 235);
  EXPECT_EQ(c->Height(), 186);
  TZVStringGrid* g = c->StringGrid();
  EXPECT_EQ(g->Cells(6, 0), u"جمعه");
  // A month that starts on Saturday shows seven days of the month before in its first row.
  String start;
  for (Integer m = 1; m <= 12 && start.empty(); ++m) {
    const String d = u"1403/" + ZVSunCalendarArithmetic::TwoDigits(m) + u"/01";
    if (c->WeekDayIndex(d) == 0) start = d;
  }
  ASSERT_FALSE(start.empty());
  c->SetDay(start);
  EXPECT_EQ(g->Cells(0, 2), u"1");
  EXPECT_EQ(g->Cells(6, 1), IntToStr(c->MonthDays(c->ShownMonth() == 1 ? 1402 : 1403, c->ShownMonth() == 1 ? 12 : c->ShownMonth() - 1)));
  EXPECT_EQ(g->FCellColors->GetItem(0, 1), c->DisableColor());
  EXPECT_EQ(g->Row(), 2);
  EXPECT_EQ(g->Col(), 0);
  // Esfand of a leap year has 30 days, followed by Farvardin of the next year.
  c->SetDay(u"1403/12/30");
  EXPECT_EQ(c->DayOnGrid(), u"1403/12/30");
  EXPECT_EQ(c->ShownYear(), 1403);
  c->MonthStep(13);
  EXPECT_EQ(c->DayOnGrid(), u"1404/01/31");  // the last day stays the last day
  c->MonthStep(0);
  EXPECT_EQ(c->DayOnGrid(), u"1403/12/30");
  // The last day of a 31-day month stays the last day of a 30-day one.
  c->SetDay(u"1403/06/31");
  c->MonthStep(7);
  EXPECT_EQ(c->DayOnGrid(), u"1403/07/30");
  // The stepper stops at the ends of the calendar.
  c->SetDay(u"1206/01/10");
  c->MonthStep(0);
  EXPECT_EQ(c->DayOnGrid(), u"1206/01/10");
  c->SetDay(u"1498/12/10");
  c->MonthStep(13);
  EXPECT_EQ(c->DayOnGrid(), u"1498/12/10");
  // A click on a day of the next month moves there.
  c->SetDay(u"1403/07/15");
  Integer clicks = 0;
  c->OnClick = [&](TObject*) { ++clicks; };
  c->GridClick(6, 6);
  EXPECT_EQ(c->ShownMonth(), 8);
  EXPECT_EQ(clicks, 1);
  // A refused date shows its message and changes nothing.
  ScopedBoxes boxes;
  c->SetDay(u"1403/13/01");
  EXPECT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(c->ShownMonth(), 8);
  c->SetDay(u"1403/02/18");
  ShowAndActivate(f.get());
  SavePng(f.get(), "calendar.png");
}

TEST_F(CalendarTest, TheDateEditDropsACalendarDownAtItsDate) {
  std::unique_ptr<TForm> f(new TForm(nullptr));
  TZVCalendarEdit* e = ShowDateEdit(f.get());
  e->SetDate(u"91/1/5");
  // Ctrl (of a shortcut) leaves it closed; F4 drops it down.
  e->Edit()->SetFocus();
  PressKey('C', TShiftState{ssCtrl});
  EXPECT_EQ(e->DropDownForm(), nullptr);
  PressKey(VK_F4);
  Pump();
  ASSERT_NE(e->DropDownCalendar(), nullptr);
  EXPECT_EQ(e->DropDownCalendar()->DayOnGrid(), u"1391/01/05");
  EXPECT_EQ(e->DropDownForm()->Left(), e->ClientToScreen(TPoint(0, 0)).X);
  // A click on a day copies it into the edit; Escape closes the calendar.
  e->DropDownCalendar()->GridClick(3, 3);
  EXPECT_EQ(e->Date().substr(0, 8), u"1391/01/");
  EXPECT_NE(e->Date(), u"91/1/5");
  e->CloseUp();
  Pump();
  EXPECT_EQ(e->DropDownForm(), nullptr);
  // Date keeps at most ten characters.
  e->SetDate(u"1403/02/18xyz");
  EXPECT_EQ(e->Date(), u"1403/02/18");
}

// ---- Image button

namespace {

// A picture of 8 by 8 pixels of one colour.
std::unique_ptr<TPicture> SolidPicture(TColor Colour) {
  auto p = std::make_unique<TPicture>();
  TBitmap b;
  b.SetSize(8, 8);
  b.Canvas()->Brush()->SetColor(Colour);
  b.Canvas()->FillRect(TRect(0, 0, 8, 8));
  p->Assign(&b);
  return p;
}

}  // namespace

TEST_F(CalendarTest, TheImageButtonShowsThePictureOfItsState) {
  std::unique_ptr<TZVImageBtn> b(new TZVImageBtn(nullptr));
  auto normal = SolidPicture(clWhite), enter = SolidPicture(clYellow), down = SolidPicture(clRed);
  b->SetNormalPicture(normal.get());
  b->Pictures()->SetPicEnter(enter.get());
  b->Pictures()->SetPicDown(down.get());
  Integer changes = 0;
  b->OnStateChanged = [&](TObject*) { ++changes; };
  b->SetState(stEntered);
  EXPECT_EQ(b->State(), stEntered);
  b->SetState(stClicked2);  // no picture for it: nothing changes but the event
  EXPECT_EQ(b->State(), stEntered);
  EXPECT_EQ(changes, 2);
  b->SetState(stDown);
  EXPECT_EQ(b->State(), stDown);
  b->Click();  // no first-click picture: back to the normal one
  EXPECT_EQ(b->State(), stDefault);
  EXPECT_EQ(b->ClickCount(), 0);
  EXPECT_FALSE(IsUsablePicture(nullptr));
}

TEST_F(CalendarTest, AButtonLetGoOverTheImageButtonLeavesTheMouseOverPicture) {
  auto normal = SolidPicture(clWhite), enter = SolidPicture(clYellow), down = SolidPicture(clRed);
  std::unique_ptr<TForm> f(new TForm(nullptr));
  auto* b = new TZVImageBtn(f.get());
  b->SetParent(f.get());
  b->SetBounds(10, 10, 40, 20);
  b->SetNormalPicture(normal.get());
  b->Pictures()->SetPicEnter(enter.get());
  auto shown = [&] {
    auto* bmp = dynamic_cast<TBitmap*>(b->Picture()->Graphic());
    return bmp ? bmp->Canvas()->Pixels(1, 1) : clNone;
  };
  // Each case: with or without a held-down picture, the button pressed and let go at a point.
  struct Case {
    bool DownPicture;
    UINT Down, Up;
    Integer X;
    TPicState State;
    TColor Shown;
  };
  const Case cases[] = {
      {false, WM_RBUTTONDOWN, WM_RBUTTONUP, 20, stEntered, clYellow},  // entered before and after
      {true, WM_RBUTTONDOWN, WM_RBUTTONUP, 20, stEntered, clYellow},
      {false, WM_LBUTTONDOWN, WM_LBUTTONUP, 20, stEntered, clYellow},  // a click, then over it
      {true, WM_LBUTTONDOWN, WM_LBUTTONUP, 20, stEntered, clYellow},
      {false, WM_RBUTTONDOWN, WM_RBUTTONUP, 40, stDefault, clWhite},  // let go on its edge
  };
  for (const Case& c : cases) {
    auto none = std::make_unique<TPicture>();
    b->Pictures()->SetPicDown(c.DownPicture ? down.get() : none.get());
    b->Perform(CM_MOUSEENTER, 0, 0);
    ASSERT_EQ(b->State(), stEntered);
    b->Perform(c.Down, c.Down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, MAKELPARAM(c.X, 10));
    EXPECT_EQ(b->State(), c.DownPicture ? stDown : stEntered);
    b->Perform(c.Up, 0, MAKELPARAM(c.X, 10));
    EXPECT_EQ(b->State(), c.State) << c.DownPicture << " " << c.Up << " " << c.X;
    EXPECT_EQ(shown(), c.Shown) << c.DownPicture << " " << c.Up << " " << c.X;
    b->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(b->State(), stDefault);
    EXPECT_EQ(shown(), clWhite);
  }
}

TEST_F(CalendarTest, TheAboutBoxAndTheWindowPagesLookRight) {
  TessorStartupArgument.clear();
  std::unique_ptr<TfrmTessorMain> w(new TfrmTessorMain(nullptr));
  ShowAndActivate(w.get());
  for (Integer page : {0, 1, 2}) {
    bool allow = true;
    w->tsMain->SetTabIndex(page);
    w->tsMainChange(w->tsMain, page, allow);
    Pump();
    SavePng(w.get(), "main-window-page" + std::to_string(page) + ".png");
  }
  // Wider, the right-hand labels and boxes stay at the right edge with the grid between.
  w->tsMain->SetTabIndex(0);
  bool allow = true;
  w->tsMainChange(w->tsMain, 0, allow);
  w->SetClientWidth(1100);
  Pump();
  EXPECT_EQ(w->ClientWidth() - w->txtNumber->BoundsRect().Right, 895 - (692 + 115));
  EXPECT_GT(w->Gride1->ColWidths(5), 395 + 150);
  SavePng(w.get(), "main-window-wide.png");
  w->SetClientWidth(895);
  Pump();
  for (Integer tab : {1, 2, 3}) {
    w->rbn1->SetTabIndex(tab);
    Pump();
    SavePng(w.get(), "main-window-ribbon" + std::to_string(tab) + ".png");
  }
  std::unique_ptr<TfrmAbout> a(new TfrmAbout(nullptr));
  ShowAndActivate(a.get());
  SavePng(a.get(), "about.png");
  a->btnOKClick(nullptr);
  EXPECT_EQ(a->ModalResult(), mrOk);
}
