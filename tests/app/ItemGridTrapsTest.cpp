// The item grid's traps, driven as the user meets them: an edit left open when another invoice
// comes, separators and signs typed into amounts, a row whose product passes the money range,
// Return on the last cell, several rows pasted at once and the wheel over the grid.
#include <gtest/gtest.h>

#include <functional>

#include "app/AmountChecks.h"
#include "app/InvoiceFile.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "grid/core/editing/InplaceEditor.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "report/export/ExportFileName.h"
#include "report/export/ImageExport.h"
#include "report/export/PdfExportFilter.h"
#include "platform/ui/lists/ListControls.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/WindowFunctions.h"
#include "platform/ui/common/SpinControls.h"
#include "platform/ui/standard/MemoControl.h"
#include "platform/ui/standard/StandardControls.h"
#include "tests/app/WindowTestSupport.h"

using namespace WindowTest;

namespace {

class ItemGridTrapsTest : public WindowTestBase {
 protected:
  void TearDown() override {
    W.reset();
    WindowTestBase::TearDown();
  }
  void Open(const String& Argument = String()) {
    TessorStartupArgument = Argument;
    W.reset(new TfrmTessorMain(nullptr));
    TessorStartupArgument.clear();
    ShowAndActivate(W.get());
    W->Gride1->SetFocus();
    Pump();
  }
  // Goes to the cell, selects what it holds and types Text; the editor stays open.
  void TypeInto(Integer Col, Integer Row, const String& Text) {
    W->Gride1->GotoCell(Col, Row);
    Pump(1);
    if (!W->Gride1->Cells(Col, Row).empty()) PressKey('A', TShiftState{ssCtrl});
    TypeText(Text);
  }
  void TypeCell(Integer Col, Integer Row, const String& Text) {
    TypeInto(Col, Row, Text);
    PressKey(VK_RETURN);
  }
  String EditorText() const {
    VUzeVizozazOzav* e = W->Gride1->NormalEdit();
    return e && W->Gride1->EditMode() ? e->Text() : W->Gride1->Cells(W->Gride1->Col(), W->Gride1->Row());
  }
  String SaveAs(const std::string& Name, const TTessorDocument& Doc) {
    const String name = FromUtf8((Home->path() / Name).string());
    (void)WriteTessorFile(name, Doc);
    return name;
  }
  void ClearBalloon() {
    W->Gride1->SetInvalidEntryTitle(String());
    W->Gride1->SetInvalidEntryText(String());
  }
  std::unique_ptr<TfrmTessorMain> W;
};

TTessorDocument OneItem(const String& Description, const String& Quantity, const String& Price) {
  TTessorDocument d;
  d.Number = u"7";
  d.Date = u"1405/01/05";
  d.Items = {{Description, Quantity, Price, String(), String()}};
  return d;
}

}  // namespace

TEST_F(ItemGridTrapsTest, AnEditLeftOpenIsDroppedWhenAnotherInvoiceComes) {
  const String other = SaveAs("other.ZVT", OneItem(u"مداد", u"2", u"100"));
  Open();
  struct Case {
    const char* Name;
    std::function<void(TfrmTessorMain*)> Next;
    const char16_t* Row1;  // what row 1 holds afterwards
  };
  const Case cases[] = {
      {"new", [](TfrmTessorMain* w) { w->NewTessor(); }, u""},
      {"open", [&](TfrmTessorMain* w) { w->OpenTessor(other); }, u"مداد"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TypeInto(1, 1, u"نوشته نیمه کاره");
    ASSERT_TRUE(W->DocModified());
    {
      ScopedBoxes boxes({mrNo});  // the save question: go on without saving
      c.Next(W.get());
      EXPECT_EQ(boxes.Shown.size(), 1u);
    }
    Pump(1);
    EXPECT_EQ(U8(W->Gride1->Cells(1, 1)), U8(c.Row1));
    EXPECT_EQ(U8(EditorText()), U8(c.Row1));
    // The first move stores nothing of the dropped edit.
    W->Gride1->SetFocus();
    Pump(1);
    PressKey(VK_TAB);
    Pump(1);
    EXPECT_EQ(U8(W->Gride1->Cells(1, 1)), U8(c.Row1));
    EXPECT_FALSE(W->DocModified());
  }
  // The file opened before keeps its row.
  TTessorDocument back;
  ReadTessorFile(other, back);
  ASSERT_EQ(back.Items.size(), 1u);
  EXPECT_EQ(U8(back.Items[0].Description), U8(u"مداد"));
}

TEST_F(ItemGridTrapsTest, TheEditorShowsItsRowsOwnTextAfterRowsChange) {
  Open();
  W->Gride1->SetRowCount(5);
  for (Integer r = 1; r <= 3; ++r) W->Gride1->SetCells(1, r, u"r" + IntToStr(r));
  W->CalcAll();
  // Delete the row under an open editor: the editor shows the row that took its place.
  TypeInto(1, 2, u"x");
  W->mnuDeleteClick(nullptr);
  Pump(1);
  EXPECT_EQ(U8(EditorText()), U8(W->Gride1->Cells(W->Gride1->Col(), W->Gride1->Row())));
  PressKey(VK_ESCAPE);
  Pump(1);
  EXPECT_EQ(W->Gride1->Cells(1, 1), u"r1");
  EXPECT_EQ(W->Gride1->Cells(1, 2), u"r3");
  // A row added above an open editor, then its undo: the editor follows its rows' texts.
  TypeInto(1, 2, u"y");
  W->mnuAddRowClick(nullptr);
  Pump(1);
  W->Gride1->SetFocus();
  Pump(1);
  EXPECT_EQ(U8(EditorText()), U8(W->Gride1->Cells(W->Gride1->Col(), W->Gride1->Row())));
  ASSERT_TRUE(W->UndoItemRows());
  Pump(1);
  EXPECT_EQ(U8(EditorText()), U8(W->Gride1->Cells(W->Gride1->Col(), W->Gride1->Row())));
  PressKey(VK_TAB);
  Pump(1);
  for (Integer r = 1; r <= W->Gride1->RowCount() - 2; ++r) EXPECT_NE(W->Gride1->Cells(1, r), u"x") << r;
  EXPECT_EQ(W->Gride1->Cells(1, 1), u"r1");
}

TEST_F(ItemGridTrapsTest, TypedSeparatorsAreKeptAndRefusedCharactersSayWhy) {
  Open();
  TypeCell(1, 1, u"کالا");
  TypeCell(2, 1, u"1");
  TypeCell(3, 1, u"1000");
  struct Case {
    Integer Col;
    const char16_t* Typed;
    const char16_t* Stored;
    TAmountError Said;  // aeNone: no balloon
  };
  const Case cases[] = {
      {2, u"۲٫۵", u"2.5", aeNone},
      {2, u"2/5", u"2.5", aeNone},
      {2, u"۳.۵", u"3.5", aeNone},
      {3, u"1,500", u"1500", aeNone},
      {3, u"۱٬۲۵۰٬۰۰۰", u"1250000", aeNone},
      {3, u"-5000", u"5000", aeNegative},  // the sign is refused aloud
      {3, u"12٫5", u"125", aeNoFraction},
      {2, u"۲٫۵٫", u"2.5", aeSeparators},
      {3, u"12x00", u"1200", aeNotANumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.Typed));
    ClearBalloon();
    TypeCell(c.Col, 1, c.Typed);
    EXPECT_EQ(U8(W->Gride1->Cells(c.Col, 1)), U8(c.Stored));
    EXPECT_EQ(U8(W->Gride1->InvalidEntryText()), U8(AmountErrorText(c.Said)));
    if (W->Gride1->EditMode()) PressKey(VK_ESCAPE);
  }
  TypeInto(2, 1, u"۲٫۵");
  SavePng(W.get(), "typed-decimal.png");
  PressKey(VK_RETURN);
  // A thousands separator out of its place is no thousands separator: the value is refused
  // when the cell is left, never read as fifteen.
  ClearBalloon();
  TypeCell(2, 1, u"۱,۵");
  EXPECT_EQ(W->Gride1->Cells(2, 1), u"2.5");
  EXPECT_EQ(U8(W->Gride1->InvalidEntryText()), U8(AmountErrorText(aeGrouping)));
  PressKey(VK_ESCAPE);
  EXPECT_EQ(W->Gride1->Cells(4, 1), u"3000");
}

TEST_F(ItemGridTrapsTest, ARowWhoseProductPassesTheRangeShowsNoStaleTotal) {
  Open();
  TypeCell(1, 1, u"کالا");
  TypeCell(2, 1, u"3");
  TypeCell(3, 1, u"2500");
  ASSERT_EQ(W->Gride1->Cells(4, 1), u"7500");
  // A file's row whose product is beyond the money range: no line total is shown.
  TTessorDocument d = OneItem(u"زیاد", u"1000000", u"900000000000000");
  d.Items[0].Total = u"7500";
  const String name = SaveAs("big.ZVT", d);
  {
    ScopedBoxes boxes({mrNo});
    ASSERT_TRUE(W->OpenTessor(name));
  }
  EXPECT_TRUE(W->ItemRowInvalid(1));
  EXPECT_EQ(W->Gride1->Cells(4, 1), u"");
  // Typed, the amount that would pass the range is refused with the total's message.
  ScopedBoxes boxes;
  W->NewTessor();
  TypeCell(2, 1, u"1000000");
  ClearBalloon();
  TypeCell(3, 1, u"900000000000000");
  EXPECT_EQ(W->Gride1->Cells(3, 1), u"");
  EXPECT_NE(W->Gride1->InvalidEntryText().find(u"بیش از حد مجاز"), String::npos);
  if (W->Gride1->EditMode()) PressKey(VK_ESCAPE);
  EXPECT_EQ(W->Gride1->Cells(4, 1), u"");
}

TEST_F(ItemGridTrapsTest, AValueThatWouldTakeASumPastTheRangeIsRefusedAndEverythingAgrees) {
  Open();
  TypeCell(1, 1, u"یک");
  TypeCell(2, 1, u"2");
  TypeCell(3, 1, u"999,999,999,999");
  W->Gride1->AddRow();
  TypeCell(1, 2, u"دو");
  TypeCell(2, 2, u"1");
  TypeCell(3, 2, u"999999999999");
  TypeCell(2, 1, u"900");
  ASSERT_EQ(W->Gride1->RowCount(), 4);
  ASSERT_EQ(W->Gride1->Cells(4, 1), u"899999999999100");
  // The second 900 would take the sum of line totals past the money range: refused in a
  // balloon, the cell keeps its 1, the row its total, and no box comes.
  {
    ScopedBoxes boxes;
    ClearBalloon();
    TypeCell(2, 2, u"900");
    EXPECT_EQ(W->Gride1->Cells(2, 2), u"1");
    EXPECT_EQ(U8(W->Gride1->InvalidEntryText()), U8(AmountErrorText(aeTotalTooLarge)));
    EXPECT_EQ(U8(W->Gride1->InvalidEntryTitle()), U8(u"«900» پذیرفته نشد"));
    if (W->Gride1->EditMode()) PressKey(VK_ESCAPE);
    EXPECT_TRUE(boxes.Shown.empty());
  }
  auto agree = [&](const char* Quantity, const char* Sum, const char* Shown) {
    const Integer t = W->Gride1->RowCount() - 1;
    EXPECT_EQ(U8(W->Gride1->Cells(2, t)), Quantity);
    EXPECT_EQ(U8(W->Gride1->Cells(4, t)), Sum);
    EXPECT_EQ(U8(W->txtRO2->Text()), Sum);
    EXPECT_EQ(U8(W->lblSamAll->Caption()), Shown);
    // The printed page reads the same totals.
    Variant q = Unassigned(), s = Unassigned(), g = Unassigned();
    W->Report1GetValue(u"S2", q);
    W->Report1GetValue(u"S4", s);
    W->Report1GetValue(u"MN", g);
    EXPECT_EQ(U8(VarToStr(s)), Shown);
    EXPECT_EQ(U8(VarToStr(g)), Shown);
    EXPECT_EQ(U8(StringReplace(VarToStr(q), u",", u"", {rfReplaceAll})), Quantity);
  };
  EXPECT_EQ(W->Gride1->Cells(4, 2), u"999999999999");
  EXPECT_FALSE(W->ItemRowInvalid(1));
  EXPECT_FALSE(W->ItemRowInvalid(2));
  agree("901", "900999999999099", "900,999,999,999,099");
  // A file that holds such rows: the row that passes the sum is marked and left out of every
  // sum alike, and the invoice opens without an error.
  TTessorDocument d = OneItem(u"یک", u"900", u"999999999999");
  d.Items.push_back({u"دو", u"900", u"999999999999", String(), String()});
  d.Items.push_back({u"سه", u"2", u"100", String(), String()});
  const String name = SaveAs("past-the-range.ZVT", d);
  {
    ScopedBoxes boxes({mrNo});
    ASSERT_TRUE(W->OpenTessor(name));
    EXPECT_EQ(boxes.Shown.size(), 1u);  // the save question, and nothing else
  }
  EXPECT_FALSE(W->ItemRowInvalid(1));
  EXPECT_TRUE(W->ItemRowInvalid(2));
  EXPECT_FALSE(W->ItemRowInvalid(3));
  EXPECT_EQ(W->Gride1->Cells(4, 2), u"899999999999100");
  agree("902", "899999999999300", "899,999,999,999,300");
  // Brought down, it counts again.
  TypeCell(2, 2, u"1");
  EXPECT_FALSE(W->ItemRowInvalid(2));
  agree("903", "900999999999299", "900,999,999,999,299");
  SavePng(W.get(), "sum-past-the-range.png");
}

TEST_F(ItemGridTrapsTest, ReturnOnTheLastCellAddsARow) {
  Open();
  TypeCell(1, 1, u"یک");
  TypeCell(5, 1, u"آخر");
  EXPECT_EQ(W->Gride1->RowCount(), 4);  // a new item row before the totals
  EXPECT_EQ(W->Gride1->Row(), 2);
  EXPECT_EQ(U8(W->Gride1->Cells(5, 1)), U8(u"آخر"));
  EXPECT_EQ(W->Gride1->Cells(1, 2), u"");
  EXPECT_NE(W->Gride1->Row(), 1);
}

TEST_F(ItemGridTrapsTest, SeveralPastedRowsFillThatManyRows) {
  Open();
  W->Gride1->GotoCell(1, 1);
  Pump(1);
  Clipboard()->SetAsText(u"کاغذ\t3\t2500\r\nخودکار\t۱۰\t1,200\r\nمنگنه\tدو\t45000\r\nچسب\t2\t-5\r\n");
  PressKey('V', TShiftState{ssCtrl});
  Pump(1);
  ASSERT_EQ(W->Gride1->RowCount(), 6);  // four items and the totals
  EXPECT_EQ(U8(W->Gride1->Cells(1, 1)), U8(u"کاغذ"));
  EXPECT_EQ(W->Gride1->Cells(4, 1), u"7500");
  EXPECT_EQ(W->Gride1->Cells(2, 2), u"10");
  EXPECT_EQ(W->Gride1->Cells(3, 2), u"1200");
  EXPECT_EQ(W->Gride1->Cells(4, 2), u"12000");
  EXPECT_EQ(U8(W->Gride1->Cells(1, 3)), U8(u"منگنه"));
  EXPECT_EQ(W->Gride1->Cells(2, 3), u"");  // refused
  EXPECT_EQ(W->Gride1->Cells(3, 4), u"");  // refused
  EXPECT_EQ(U8(W->Gride1->Cells(1, 5)), U8(u"مجموع"));
  SavePng(W.get(), "pasted-rows.png");
  // One balloon names both refused cells.
  const String said = W->Gride1->InvalidEntryTitle() + W->Gride1->InvalidEntryText();
  EXPECT_NE(said.find(u"«دو»"), String::npos) << U8(said);
  EXPECT_NE(said.find(u"«-5»"), String::npos) << U8(said);
  // It stands on the editor, opened for it on the current cell.
  ASSERT_TRUE(W->Gride1->EditMode());
  ASSERT_NE(W->Gride1->NormalEdit(), nullptr);
  EXPECT_TRUE(W->Gride1->NormalEdit()->Visible());
}

TEST_F(ItemGridTrapsTest, TheWheelScrollsTheGridUnderThePointer) {
  Open();
  W->Gride1->SetRowCount(42);
  for (Integer r = 1; r <= 40; ++r) W->Gride1->SetCells(1, r, u"r" + IntToStr(r));
  W->CalcAll();
  W->Gride1->GotoCell(1, 1);
  struct Case {
    const char* Name;
    TWinControl* Focus;
  };
  const Case cases[] = {{"grid", W->Gride1}, {"number", W->txtNumber}, {"discount", W->seTakhfif},
                        {"levies", W->txtRO4}, {"note", W->memNote}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    W->Gride1->SetTopRow(1);
    if (c.Focus->CanFocus()) c.Focus->SetFocus();
    Pump(1);
    const Integer row = W->Gride1->Row(), discount = W->seTakhfif->Value();
    const TRect r = W->Gride1->CellRect(2, 3);
    TestInput::MoveMouseTo(W->Gride1, TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_WHEEL;
    in.mi.mouseData = DWORD(Word(SmallInt(-120)));
    SendInput(1, &in);
    Pump(1);
    EXPECT_GT(W->Gride1->TopRow(), 1);
    // Only the view moves: the current row and the focused control keep their values.
    EXPECT_EQ(W->Gride1->Row(), row);
    EXPECT_EQ(W->seTakhfif->Value(), discount);
  }
}

TEST_F(ItemGridTrapsTest, WhatTheFileCannotHoldIsNamedOnceWhenSaving) {
  Open();
  W->cmbTittle->SetItemIndex(0);  // «پیش تسور»: the file has no place for the title
  W->txtCustName->SetText(u"فروشگاه ۲۴");
  const String name = FromUtf8((Home->path() / "notes.ZVT").string());
  ScopedFileDialogs dialogs({name});
  {
    ScopedBoxes boxes;
    ASSERT_TRUE(W->SaveTessor(false));
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].DlgType, mtWarning);
    EXPECT_NE(boxes.Shown[0].Text.find(u"«پیش تسور»"), String::npos) << U8(boxes.Shown[0].Text);
    EXPECT_NE(boxes.Shown[0].Text.find(u"رقم‌های فارسی"), String::npos) << U8(boxes.Shown[0].Text);
  }
  // Once for this invoice.
  ScopedBoxes boxes;
  ASSERT_TRUE(W->SaveTessor(false));
  EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(ItemGridTrapsTest, AnExportThatCannotBeWrittenSaysWhyInPersian) {
  Open();
  TypeCell(1, 1, u"کالا");
  const String target = FromUtf8((Home->path() / "no-such-folder" / "x.pdf").string());
  W->frxPDFExport1->SetShowDialog(false);
  W->frxPDFExport1->SetFileName(target);
  ScopedBoxes boxes;
  W->actPDFExecute(nullptr);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  const String text = boxes.Shown[0].Text;
  EXPECT_NE(text.find(u"خطا در صدور"), String::npos) << U8(text);
  EXPECT_NE(text.find(u"پوشه‌ای که پرونده باید در آن ذخیره شود وجود ندارد"), String::npos) << U8(text);
  EXPECT_NE(text.find(target), String::npos) << U8(text);
  EXPECT_EQ(text.find(u"Cannot"), String::npos) << U8(text);
  EXPECT_TRUE(boxes.Shown[0].RightToLeft);
}


// An export whose files could not be put in place says, in Persian and after the reason, what
// became of them.
TEST_F(ItemGridTrapsTest, AnExportWhoseFilesWereNotReplacedSaysSoInPersian) {
  Open();
  TypeCell(1, 1, u"کالا");
  const String target = FromUtf8((Home->path() / "x.jpg").string());
  W->frxJPEGExport1->SetShowDialog(false);
  W->frxJPEGExport1->SetFileName(target);
  const TExportCommitHook old = SetExportCommitHook([](const String& F) {
    throw EWriteError(u"Cannot write file \"" + F + u"\". Permission denied");
  });
  ScopedBoxes boxes;
  W->actJPGExecute(nullptr);
  SetExportCommitHook(old);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  const String text = boxes.Shown[0].Text;
  EXPECT_NE(text.find(u"خطا در صدور"), String::npos) << U8(text);
  EXPECT_NE(text.find(u"هیچ پرونده‌ای از این صدور جایگزین نشد"), String::npos) << U8(text);
  EXPECT_EQ(text.find(u"No file"), String::npos) << U8(text);
}
