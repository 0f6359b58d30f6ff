// Leaving the goods store dialog without changes (its back button clicked with the mouse, and
// Escape), the prices of its list, and where confirmed goods land in the invoice.
#include <gtest/gtest.h>

#include "app/GoodsStore.h"
#include "app/GoodsStoreDialog.h"
#include "app/ImageButton.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/lists/ListView.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/standard/StandardControls.h"
#include "platform/ui/window/WindowFunctions.h"
#include "tests/app/GoodsFixtures.h"
#include "tests/app/WindowTestSupport.h"

using namespace WindowTest;

namespace {

class GoodsDialogTest : public WindowTestBase {
 protected:
  void SetUp() override {
    WindowTestBase::SetUp();
    StoreFile = DefaultStoreFileName();
    TessorStartupArgument.clear();
  }
  std::string StoreBytes() const { return TestSupport::ReadFile(ToUtf8(StoreFile)); }
  static void Select(TfrmBank* B, Integer Index) {
    B->lv1->SetItemIndex(Index);
    Pump(1);
  }
  String StoreFile;
};

// How the user leaves the dialog in each case; every way must end it with Cancel.
enum class TLeave { BackButton, Escape, EscapeInAnEdit };

struct LeaveCase {
  const char* What;
  TLeave How;
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.What; }

class LeavingTheStore : public GoodsDialogTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingTheStore, ChangesNeitherTheInvoiceNorTheGoodsFile) {
  const LeaveCase& c = GetParam();
  SaveStore(StoreFile, {Goods(1, u"کاغذ", 12500, 5), Goods(2, u"قلم", 800, 2)});
  const std::string before = StoreBytes();
  std::unique_ptr<TfrmTessorMain> w(new TfrmTessorMain(nullptr));
  ShowAndActivate(w.get());
  bool stuck = false;
  TModalResult result = mrNone;
  {
    ScopedModalHook hook([&](TCustomForm* f) {
      auto* b = dynamic_cast<TfrmBank*>(f);
      if (!b) return;
      SetActiveWindow(b->Handle());
      Pump();
      // An order chosen, then given up with the dialog.
      Select(b, 0);
      b->ChangeOrder(true);
      switch (c.How) {
        case TLeave::BackButton:
          TestInput::ClickAt(b->btnBack, TPoint(b->btnBack->Width() / 2, b->btnBack->Height() / 2));
          break;
        case TLeave::Escape:
          b->lv1->SetFocus();
          Pump(1);
          PressKey(VK_ESCAPE);
          break;
        case TLeave::EscapeInAnEdit:
          b->edtName->SetFocus();
          Pump(1);
          PressKey(VK_ESCAPE);
          break;
      }
      result = b->ModalResult();
      // A dialog that ignored the user would wait for ever: end it so that the test fails.
      if (result == mrNone) {
        stuck = true;
        b->SetModalResult(mrAbort);
      }
    });
    w->actBankExecute(nullptr);
  }
  EXPECT_FALSE(stuck) << c.What << " did not close the dialog";
  EXPECT_EQ(result, mrCancel);
  EXPECT_EQ(w->Gride1->RowCount(), 3);
  EXPECT_EQ(w->Gride1->Cells(1, 1), u"");
  EXPECT_FALSE(w->DocModified());
  EXPECT_EQ(StoreBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingTheStore,
                         ::testing::Values(LeaveCase{"a click on the back button", TLeave::BackButton},
                                           LeaveCase{"Escape in the list", TLeave::Escape},
                                           LeaveCase{"Escape in the name edit", TLeave::EscapeInAnEdit}),
                         [](const ::testing::TestParamInfo<LeaveCase>& i) {
                           switch (i.param.How) {
                             case TLeave::BackButton: return std::string("BackButton");
                             case TLeave::Escape: return std::string("EscapeInTheList");
                             case TLeave::EscapeInAnEdit: return std::string("EscapeInAnEdit");
                           }
                           return std::string();
                         });

TEST_F(GoodsDialogTest, TheBodyStillDragsTheDialogButNotOverTheBackButton) {
  std::unique_ptr<TfrmBank> b(new TfrmBank(nullptr));
  ShowAndActivate(b.get());
  auto hit = [&](TControl* Over, TPoint P) {
    const TPoint s = Over->ClientToScreen(P);
    return b->Perform(WM_NCHITTEST, 0, MAKELPARAM(s.X, s.Y));
  };
  EXPECT_EQ(hit(b->btnBack, TPoint(10, 10)), HTCLIENT);
  EXPECT_EQ(hit(b.get(), TPoint(300, 380)), HTCAPTION);
}

TEST_F(GoodsDialogTest, PricesAreGroupedInTheListAndPlainInTheEdit) {
  SaveStore(StoreFile, {Goods(1, u"میز", 12500000, 2), Goods(2, u"قلم", 800, 9)});
  std::unique_ptr<TfrmBank> b(new TfrmBank(nullptr));
  ShowAndActivate(b.get());
  ASSERT_EQ(b->lv1->Items()->Count(), 2);
  EXPECT_EQ(b->lv1->Items()->Item(0)->SubItems()->Strings(2), u"12,500,000");
  EXPECT_EQ(b->lv1->Items()->Item(1)->SubItems()->Strings(2), u"800");
  Select(b.get(), 0);
  EXPECT_EQ(b->edtPrice->Text(), u"12500000");
  // Saving the row with a changed stock keeps the price and shows it grouped again.
  b->edtCountEx->SetText(u"4");
  b->EditsChange(nullptr);
  b->btnADDClick(nullptr);
  std::vector<TDataMem> after;
  LoadStore(StoreFile, after);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].Price.Value, 12500000LL * 10000);
  EXPECT_EQ(after[0].CountEx, 4);
  EXPECT_EQ(b->lv1->Items()->Item(0)->SubItems()->Strings(2), u"12,500,000");
}

TEST_F(GoodsDialogTest, PersianDigitsAreTakenAsTheGridTakesThemAndANameSaysWhatTheFileKeeps) {
  SaveStore(StoreFile, {Goods(1, u"میز", 12500000, 2)});
  std::unique_ptr<TfrmBank> b(new TfrmBank(nullptr));
  ShowAndActivate(b.get());
  // A new good typed as a Persian keyboard types it, Return from one edit to the next.
  b->btnNewClick(nullptr);
  Pump(1);
  ASSERT_TRUE(b->edtCode->Focused());
  {
    ScopedBoxes boxes;
    for (const char16_t* typed : {u"۱۲", u"دفتر ۱۰۰ برگ", u"۲۵۰۰۰", u"٥", u""}) {
      TypeText(typed);
      PressKey(VK_RETURN);
    }
    // Nothing refused; one word that the file writes the name's digits as Latin ones.
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].DlgType, mtWarning);
    EXPECT_NE(boxes.Shown[0].Text.find(u"رقم‌های فارسی"), String::npos) << U8(boxes.Shown[0].Text);
    EXPECT_NE(boxes.Shown[0].Text.find(u"دفتر ۱۰۰ برگ"), String::npos) << U8(boxes.Shown[0].Text);
  }
  std::vector<TDataMem> after;
  LoadStore(StoreFile, after);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1].Code, 12u);
  EXPECT_EQ(after[1].Price.Value, 25000LL * 10000);
  EXPECT_EQ(after[1].CountEx, 5);
  EXPECT_EQ(U8(after[1].Name), U8(u"دفتر 100 برگ"));
  ASSERT_EQ(b->lv1->Items()->Count(), 2);
  EXPECT_EQ(b->lv1->Items()->Item(1)->SubItems()->Strings(2), u"25,000");
  // An order typed in Persian digits above the stock comes down to the stock; saved, it is a
  // number, and the word about digits is not said twice.
  Select(b.get(), 1);
  ScopedBoxes boxes;
  b->edtCount->SetText(u"۹");
  EXPECT_EQ(b->edtCount->Text(), u"5");
  b->edtCount->SetText(u"۳");
  b->edtName->SetText(u"دفتر ۲۰۰ برگ");
  b->btnADDClick(nullptr);
  EXPECT_TRUE(boxes.Shown.empty());
  ASSERT_EQ(b->memData.size(), 2u);
  EXPECT_EQ(b->memData[1].Count, 3);
  EXPECT_EQ(b->memData[1].CountEx, 5);
  SavePng(b.get(), "goods-persian-digits.png");
}

// Where confirmed goods land: the grid before, the goods ordered, the item rows after.
struct LandingCase {
  const char* What;
  std::vector<String> Before;  // descriptions of the item rows ("" for an empty row)
  std::vector<String> After;
};

void PrintTo(const LandingCase& c, std::ostream* os) { *os << c.What; }

class GoodsLanding : public GoodsDialogTest, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(GoodsLanding, FillTheEmptyLastItemRowFirst) {
  const LandingCase& c = GetParam();
  std::unique_ptr<TfrmTessorMain> w(new TfrmTessorMain(nullptr));
  TRavUvuzovOvaz* g = w->Gride1;
  for (size_t i = 0; i < c.Before.size(); ++i) {
    if (i > 0) g->AddRow();
    g->SetCells(1, Integer(i) + 1, c.Before[i]);
  }
  TDataMem a = Goods(1, u"کاغذ", 12500, 5), b = Goods(2, u"قلم", 800, 2), none = Goods(3, u"پوشه", 10, 9);
  a.Count = 2;
  b.Count = 1;
  AddOrderedGoods(g, {a, none, b});
  ASSERT_EQ(g->RowCount(), Integer(c.After.size()) + 2) << c.What;
  for (size_t i = 0; i < c.After.size(); ++i) EXPECT_EQ(ToUtf8(g->Cells(1, Integer(i) + 1)), ToUtf8(c.After[i])) << c.What;
  const Integer first = Integer(c.After.size()) - 1;  // the row of the first good
  EXPECT_EQ(g->Cells(2, first), u"2");
  EXPECT_EQ(g->Cells(3, first), u"12500");
  EXPECT_EQ(g->Cells(4, first), u"25000");
  EXPECT_EQ(g->Cells(4, first + 1), u"800");
}

INSTANTIATE_TEST_SUITE_P(
    Grids, GoodsLanding,
    ::testing::Values(LandingCase{"a new invoice", {u""}, {u"کاغذ", u"قلم"}},
                      LandingCase{"after a typed item", {u"میز"}, {u"میز", u"کاغذ", u"قلم"}},
                      LandingCase{"an empty row at the end", {u"میز", u""}, {u"میز", u"کاغذ", u"قلم"}},
                      LandingCase{"an empty row in the middle stays", {u"", u"میز"}, {u"", u"میز", u"کاغذ", u"قلم"}}));

TEST_F(GoodsDialogTest, ARowWithOnlyARemarkIsNotEmpty) {
  std::unique_ptr<TfrmTessorMain> w(new TfrmTessorMain(nullptr));
  w->Gride1->SetCells(5, 1, u"یادداشت");
  TDataMem a = Goods(1, u"کاغذ", 100, 5);
  a.Count = 1;
  AddOrderedGoods(w->Gride1, {a});
  ASSERT_EQ(w->Gride1->RowCount(), 4);
  EXPECT_EQ(ToUtf8(w->Gride1->Cells(5, 1)), ToUtf8(u"یادداشت"));
  EXPECT_EQ(ToUtf8(w->Gride1->Cells(1, 2)), ToUtf8(u"کاغذ"));
}

}  // namespace

namespace {

// «تائید و اضافه» takes the order typed into «تعداد سفارش», as Enter there does: the good is
// clicked in the list (which orders one), the order typed over it, then the button clicked.
struct TypedOrderCase {
  const char* What;
  const char16_t* Order;  // typed; the empty text clears the edit
  bool SetByCode;         // put into the edit as a program would, past its digit rule
  Integer Quantity;       // what the invoice gets; 0: nothing; -1: refused, the dialog stays
};

void PrintTo(const TypedOrderCase& c, std::ostream* os) { *os << c.What; }

class ConfirmTakesTheTypedOrder : public GoodsDialogTest, public ::testing::WithParamInterface<TypedOrderCase> {};

TEST_P(ConfirmTakesTheTypedOrder, AsEnterDoes) {
  const TypedOrderCase& c = GetParam();
  SaveStore(StoreFile, {Goods(1, u"کاغذ", 12500, 5), Goods(2, u"قلم", 800, 2)});
  std::unique_ptr<TfrmTessorMain> w(new TfrmTessorMain(nullptr));
  ShowAndActivate(w.get());
  std::vector<TMessageDlgParams> boxes;
  bool stayed = false;
  {
    ScopedModalHook hook([&](TCustomForm* f) {
      auto* b = dynamic_cast<TfrmBank*>(f);
      if (!b) return;
      SetActiveWindow(b->Handle());
      Pump();
      const TRect r = b->lv1->Items()->Item(0)->DisplayRect();
      TestInput::ClickAt(b->lv1, TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
      Pump(1);
      ASSERT_EQ(b->edtCount->Text(), u"1");
      TestInput::ClickAt(b->edtCount, TPoint(10, b->edtCount->Height() / 2));
      Pump(1);
      if (c.SetByCode) {
        b->edtCount->SetText(c.Order);
      } else {
        PressKey('A', TShiftState{ssCtrl});
        if (*c.Order) TypeText(c.Order);
        else PressKey(VK_DELETE);
      }
      Pump(1);
      ScopedBoxes shown;
      TestInput::ClickAt(b->btn1, TPoint(b->btn1->Width() / 2, b->btn1->Height() / 2));
      Pump(1);
      boxes = shown.Shown;
      if (b->ModalResult() == mrNone) {
        stayed = true;
        b->SetModalResult(mrCancel);
      }
    });
    w->actBankExecute(nullptr);
  }
  std::vector<TDataMem> after;
  LoadStore(StoreFile, after);
  ASSERT_EQ(after.size(), 2u);
  if (c.Quantity < 0) {
    EXPECT_TRUE(stayed) << "the dialog closed";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(U8(boxes[0].Text), U8(u"تعداد سفارش باید یک عدد باشد."));
    EXPECT_EQ(after[0].CountEx, 5);
    EXPECT_EQ(w->Gride1->Cells(1, 1), u"");
    return;
  }
  EXPECT_FALSE(stayed);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(after[0].CountEx, 5 - c.Quantity);
  EXPECT_EQ(after[1].CountEx, 2);
  ASSERT_EQ(w->Gride1->RowCount(), 3);
  if (c.Quantity == 0) {
    EXPECT_EQ(w->Gride1->Cells(1, 1), u"");
    return;
  }
  EXPECT_EQ(U8(w->Gride1->Cells(1, 1)), U8(u"کاغذ"));
  EXPECT_EQ(w->Gride1->Cells(2, 1), IntToStr(c.Quantity));
  EXPECT_EQ(w->Gride1->Cells(4, 1), IntToStr(12500 * c.Quantity));
}

INSTANTIATE_TEST_SUITE_P(Orders, ConfirmTakesTheTypedOrder,
                         ::testing::Values(TypedOrderCase{"Three", u"3", false, 3},
                                           TypedOrderCase{"ThreeInPersianDigits", u"۳", false, 3},
                                           TypedOrderCase{"MoreThanTheStockIsTheStock", u"9", false, 5},
                                           TypedOrderCase{"EmptiedIsNoOrder", u"", false, 0},
                                           TypedOrderCase{"NoNumberIsRefused", u"3x", true, -1}),
                         [](const ::testing::TestParamInfo<TypedOrderCase>& i) { return std::string(i.param.What); });

}  // namespace
