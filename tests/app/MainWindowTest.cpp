// The invoice window driven as a person drives it: typed items and amounts, both ways of the
// discount and the tax, the save question answered each way, save and open with the file's
// bytes checked, the recent files, the clock and the commands of the ribbon.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/AmountInWords.h"
#include "app/CalendarControls.h"
#include "app/InvoiceFile.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "grid/core/editing/InplaceEditor.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/controls/Actions.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/lists/ListControls.h"
#include "platform/ui/standard/MemoControl.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/common/Ribbon.h"
#include "platform/ui/common/SpinControls.h"
#include "platform/ui/common/StatusBars.h"
#include "platform/ui/standard/StandardControls.h"
#include "platform/ui/common/TabSets.h"
#include "platform/ui/common/TabControls.h"
#include "platform/ui/controls/Timers.h"
#include "tests/app/WindowTestSupport.h"

using namespace WindowTest;
namespace fs = std::filesystem;

namespace {

class MainWindowTest : public WindowTestBase {
 protected:
  void SetUp() override {
    WindowTestBase::SetUp();
    TessorStartupArgument.clear();
  }
  void TearDown() override {
    W.reset();
    WindowTestBase::TearDown();
  }
  TfrmTessorMain* Open(const String& Argument = String()) {
    TessorStartupArgument = Argument;
    W.reset(new TfrmTessorMain(nullptr));
    TessorStartupArgument.clear();
    return W.get();
  }
  // Types into a cell as the user does: the cell gets the focus, what it held is selected
  // (Ctrl+A) and replaced by the text, then Enter.
  void TypeCell(Integer Col, Integer Row, const String& Text) {
    W->Gride1->GotoCell(Col, Row);
    Pump(1);
    if (!W->Gride1->Cells(Col, Row).empty()) PressKey('A', TShiftState{ssCtrl});
    TypeText(Text);
    PressKey(VK_RETURN);
  }
  void ShowIt() {
    ShowAndActivate(W.get());
    W->Gride1->SetFocus();
    Pump();
  }
  // A three-item invoice typed in.
  void TypeItems() {
    ShowIt();
    const char16_t* items[][3] = {{u"کاغذ A4", u"3", u"2500"}, {u"خودکار آبی", u"10", u"1200"}, {u"منگنه", u"4", u"45000"}};
    for (Integer i = 0; i < 3; ++i) {
      if (i > 0) W->Gride1->AddRow();
      for (Integer c = 0; c < 3; ++c) TypeCell(c + 1, i + 1, items[i][c]);
    }
  }
  String Path(const std::string& Name) const { return FromUtf8((Home->path() / Name).string()); }
  std::unique_ptr<TfrmTessorMain> W;
};

std::string FileBytes(const String& FileName) { return TestSupport::ReadFile(ToUtf8(FileName)); }

// The text of a short-string field of record Rec at Offset (code page 1256 bytes).
std::string Field(const std::string& File, size_t Rec, size_t Offset) {
  const size_t at = Rec * 265 + Offset;
  return File.substr(at + 1, size_t(Byte(File[at])));
}

}  // namespace

TEST_F(MainWindowTest, ComesUpFromItsDescription) {
  TestSupport::ScopedClock clock(EncodeDate(2026, 12, 12) + EncodeTime(9, 5, 0, 0));
  Open();
  EXPECT_EQ(W->ClientWidth(), 895);
  EXPECT_EQ(W->ClientHeight(), 543);
  EXPECT_TRUE(W->UseRightToLeftReading());
  EXPECT_EQ(W->Font()->Name(), u"Tahoma");
  EXPECT_EQ(W->Gride1->ColCount(), 6);
  EXPECT_EQ(W->Gride1->RowCount(), 3);
  const Integer widths[] = {40, 226, 44, 83, 96, 395};
  for (Integer c = 0; c < 5; ++c) EXPECT_EQ(W->Gride1->ColWidths(c), widths[c]) << c;
  EXPECT_GE(W->Gride1->ColWidths(5), widths[5]);  // the remarks fill the rest
  EXPECT_EQ(W->Gride1->Cells(1, 0), u"شرح");
  // The empty invoice's totals row.
  EXPECT_EQ(W->Gride1->Cells(0, 2), u"1");
  EXPECT_EQ(W->Gride1->Cells(1, 2), u"مجموع");
  EXPECT_EQ(W->Gride1->Cells(2, 2), u"0");
  EXPECT_EQ(W->Gride1->Cells(4, 2), u"0");
  EXPECT_EQ(W->lblSamAll->Caption(), u"0");
  EXPECT_EQ(W->cmbTittle->Text(), u"تسور فروش");
  EXPECT_EQ(W->tsMain->Tabs()->Strings(2), u"     فروشنده     ");
  EXPECT_EQ(W->Notebook1->PageIndex(), 0);
  EXPECT_EQ(W->statButtom->Panels()->Items(0)->Text(), u"");
  // The clock: time, four blanks, weekday, two blanks, today's solar date.
  EXPECT_EQ(U8(W->statButtom->Panels()->Items(1)->Text()), U8(u"09:05    شنبه  1405/09/21"));
  EXPECT_EQ(W->txtDate->Date(), u"1405/09/21");
  // Every ten seconds the clock is set again; past midnight the date follows.
  EXPECT_EQ(W->tmrTime->Interval(), 10000u);
  {
    TestSupport::ScopedClock later(EncodeDate(2026, 12, 13) + EncodeTime(0, 0, 10, 0));
    W->tmrTimeTimer(W->tmrTime);
    EXPECT_EQ(U8(W->statButtom->Panels()->Items(1)->Text()),
              U8(u"00:00    " + ZVSunCalendarArithmetic::WeekDayNames[1] + u"  1405/09/22"));
  }
  // A click on the status bar shows the calendar panel, another hides it.
  EXPECT_FALSE(W->cld1->Visible());
  W->statButtomMouseUp(W->statButtom, mbLeft, TShiftState(), 5, 5);
  EXPECT_TRUE(W->cld1->Visible());
  W->statButtomMouseUp(W->statButtom, mbLeft, TShiftState(), 5, 5);
  EXPECT_FALSE(W->cld1->Visible());
  EXPECT_FALSE(W->DocModified());
  EXPECT_EQ(W->CurrentFileName(), u"");
  EXPECT_EQ(W->rbn1->TabCount(), 4);
  // Without a file no caption ends in a dash; the currency has its first-start default.
  EXPECT_EQ(U8(W->rbn1->Caption()), U8(u"نرم افزاری کوروین - تسور"));
  EXPECT_EQ(U8(W->Caption()), U8(u"تسور"));
  EXPECT_EQ(U8(W->cmbPriceUnit->Text()), U8(u"ریال"));
  EXPECT_EQ(U8(W->lblSamAllStr->Caption()), U8(u"صفر ریال"));
}

TEST_F(MainWindowTest, EveryCommandHasItsCaptionAndShortcutAndTheMissingExportsWait) {
  Open();
  ShowIt();  // the actions are updated while the application idles
  Application->ProcessMessages();
  struct Case {
    const char16_t* Name;
    const char16_t* Caption;
    TShortCut ShortCut;
    bool Enabled;
  };
  const Case cases[] = {
      {u"acNew", u"جدید", 16462, true},       {u"acOpen", u"فراخوانی", 16463, true},
      {u"acSave", u"ذخیره", 16467, true},     {u"acSaveAs", u"ذخیره در ...", 0, true},
      {u"acExit", u"خروج", 0, true},          {u"actBank", u"انبار", 0, true},
      {u"actPageA4", u"A4", 0, true},         {u"actPageA5", u"A5", 0, true},
      {u"actAutoCorrect", u"تصحیح خودکار", 0, true},
      {u"actShowPeresent", u"نمایش درصد در تسور", 0, true},
      {u"actAutoMulti", u"ضرب خودکار ردیفها", 0, true},
      {u"actAbout", u"درباره نرم افزار", 0, true},
      {u"acPreview", u"پیش نمایش", 0, true},  {u"acPrint", u"چاپ", 16464, true},
      {u"actPDF", u"PDF", 0, true},            {u"acExitPreview", u"بازگشت", 0, true},
      // The preview's zoom, search and page commands wait for a preview.
      {u"acZoomIn", u"بزرگنمایی", 0, false},    {u"acZoomOut", u"کوچکنمایی", 0, false},
      {u"acSWidth", u"پهنای صفحه", 0, false},   {u"acSHeight", u"تمام صفحه", 0, false},
      {u"acFind", u"جستجو", 16454, false},      {u"acFindNext", u"بعدی", 0, false},
      {u"acPageFirst", u"اولین", 0, false},     {u"acPagePrv", u"قبلی", 0, false},
      {u"acPageNext", u"بعدی", 0, false},       {u"acPageLast", u"آخرین", 0, false},
      {u"acFirstPage", u"صفحه اول", 0, false},  {u"acPriorPage", u"صفحه قبل", 0, false},
      {u"acNextPage", u"صفحه بعد", 0, false},   {u"acLastPage", u"صفحه آخر", 0, false},
      {u"actGIF", u"GIF", 0, true},            {u"actBMP", u"BMP", 0, true},
      {u"actJPG", u"JPG", 0, true},            {u"actHTML", u"HTML", 0, true},
      {u"actXLS", u"XLS", 0, true},            {u"actDOC", u"RTF", 0, true},
  };
  for (const Case& c : cases) {
    TAction* a = W->Action(c.Name);
    EXPECT_EQ(U8(a->Caption()), U8(c.Caption)) << U8(c.Name);
    EXPECT_EQ(a->ShortCut(), c.ShortCut) << U8(c.Name);
    EXPECT_EQ(a->Enabled(), c.Enabled) << U8(c.Name);
  }
  auto* cut = dynamic_cast<TEditCut*>(W->FindComponent(u"EditCut1"));
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->Caption(), u"برش");
  EXPECT_TRUE(W->Action(u"actPageA4")->Checked());
  EXPECT_FALSE(W->Action(u"actPageA5")->Checked());
  // The page sizes are a radio pair.
  W->Action(u"actPageA5")->Execute();
  EXPECT_TRUE(W->Action(u"actPageA5")->Checked());
  EXPECT_FALSE(W->Action(u"actPageA4")->Checked());
}

TEST(ShownTexts, WriteYehAndKafThePersianWay) {
  // The forms, the printed layouts and the string tables hold what the user reads: Persian
  // "ی" and "ک", never the Arabic letters, which read as another spelling. The printer names
  // stay as they are: a saved report carries them as its printer.
  const std::string arabicYeh = "\u064A", arabicKaf = "\u0643";
  std::vector<std::string> found;
  for (const char* folder : {"resources/forms", "resources/reports", "resources/strings"}) {
    for (const fs::directory_entry& e : fs::directory_iterator(TestSupport::SourcePath(folder))) {
      std::ifstream in(e.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        if (line.find("\"prVirtual\"") != std::string::npos || line.find("\"prDefault\"") != std::string::npos) continue;
        if (line.find(arabicYeh) != std::string::npos || line.find(arabicKaf) != std::string::npos)
          found.push_back(e.path().filename().string() + ":" + std::to_string(n) + ": " + line.substr(0, 160));
      }
    }
  }
  EXPECT_EQ(found, std::vector<std::string>());
}

TEST_F(MainWindowTest, TypedItemsAreMultipliedAndTotalledAndSpelledOut) {
  Open();
  W->cmbPriceUnit->SetText(u"ریال");
  TypeItems();
  const Integer t = W->Gride1->RowCount() - 1;
  ASSERT_EQ(t, 4);
  EXPECT_EQ(U8(W->Gride1->Cells(1, 1)), U8(u"کاغذ A4"));
  EXPECT_EQ(W->Gride1->Cells(4, 1), u"7500");
  EXPECT_EQ(W->Gride1->Cells(4, 2), u"12000");
  EXPECT_EQ(W->Gride1->Cells(4, 3), u"180000");
  EXPECT_EQ(W->Gride1->Cells(0, t), u"3");
  EXPECT_EQ(W->Gride1->Cells(2, t), u"17");
  EXPECT_EQ(W->Gride1->Cells(4, t), u"199500");
  EXPECT_EQ(W->Gride1->Cells(0, 3), u"3");  // row headers
  EXPECT_EQ(W->txtRO2->Text(), u"199500");
  EXPECT_EQ(W->lblSamAll->Caption(), u"199,500");
  EXPECT_EQ(U8(W->lblSamAllStr->Caption()), U8(NumberToWords(u"199500") + u" ریال"));
  EXPECT_TRUE(W->DocModified());
  // Numbers are not completed from earlier entries ("2500" was typed before); texts are, from
  // their own column's (a description is no remark).
  TypeCell(2, 2, u"2");
  EXPECT_EQ(W->Gride1->Cells(2, 2), u"2");
  EXPECT_EQ(W->Gride1->Cells(4, 2), u"2400");
  TypeCell(5, 3, u"کا");
  EXPECT_EQ(U8(W->Gride1->Cells(5, 3)), U8(u"کا"));
  // A quantity may have a fraction; the line total is rounded to a whole amount.
  TypeCell(2, 1, u"2.5");
  EXPECT_EQ(W->Gride1->Cells(4, 1), u"6250");
  // With automatic multiplication off, a typed line total stays.
  W->Action(u"actAutoMulti")->Execute();
  ASSERT_FALSE(W->Action(u"actAutoMulti")->Checked());
  TypeCell(2, 2, u"20");
  EXPECT_EQ(W->Gride1->Cells(4, 2), u"2400");
}

TEST_F(MainWindowTest, DiscountAndTaxFollowEitherTheirPercentageOrTheirAmount) {
  Open();
  ShowIt();
  TypeCell(1, 1, u"خدمات");
  TypeCell(2, 1, u"1");
  TypeCell(3, 1, u"1001");
  // Percentages typed: 15 % of 1001 is 150 (rounded down), 9 % of 851 is 76.
  W->seTakhfif->SetFocus();
  W->seTakhfif->SelectAll();
  TypeText(u"15");
  W->seMalyat->SetFocus();
  W->seMalyat->SelectAll();
  TypeText(u"9");
  EXPECT_EQ(W->txtRO1->Text(), u"150");
  EXPECT_EQ(W->txtRO2->Text(), u"851");
  EXPECT_EQ(W->txtRO3->Text(), u"76");
  EXPECT_EQ(W->lblSamAll->Caption(), u"927");
  // Amounts typed into their fields: the percentage follows (rounded down) and the typed
  // amount stays.
  W->txtRO1->SetFocus();
  W->txtRO1->SelectAll();
  TypeText(u"155");
  EXPECT_EQ(W->txtRO1->Text(), u"155");
  EXPECT_EQ(W->seTakhfif->Value(), 15);
  EXPECT_EQ(W->txtRO2->Text(), u"846");
  EXPECT_EQ(W->txtRO3->Text(), u"76");  // 9 % of 846 rounded down
  W->txtRO3->SetFocus();
  W->txtRO3->SelectAll();
  TypeText(u"100");
  EXPECT_EQ(W->seMalyat->Value(), 11);
  EXPECT_EQ(W->txtRO3->Text(), u"100");
  EXPECT_EQ(W->lblSamAll->Caption(), u"946");
  // An amount larger than the sum becomes the whole sum at 100 %.
  W->txtRO1->SetFocus();
  W->txtRO1->SelectAll();
  TypeText(u"5000");
  EXPECT_EQ(W->seTakhfif->Value(), 100);
  EXPECT_EQ(W->txtRO1->Text(), u"1001");
  EXPECT_EQ(W->txtRO2->Text(), u"0");
  // The typed tax is never more than what it is taken from: with nothing left after the
  // discount there is no tax, as a discount above the sum is the sum.
  EXPECT_EQ(W->txtRO3->Text(), u"0");
  EXPECT_EQ(W->lblSamAll->Caption(), u"0");
  // A percentage typed beyond 100 counts as 100 until the box brings it back.
  W->seTakhfif->SetText(u"150");
  EXPECT_EQ(W->txtRO1->Text(), u"1001");
  EXPECT_EQ(W->txtRO2->Text(), u"0");
  // A percentage again: the amount follows it.
  W->seTakhfif->SetValue(10);
  EXPECT_EQ(W->txtRO1->Text(), u"100");
  EXPECT_EQ(W->txtRO2->Text(), u"901");
  W->txtRO3->SetFocus();
  W->txtRO3->SelectAll();
  TypeText(u"100");
  // Levies that are not a whole number show light red and count as nothing.
  W->txtRO4->SetText(u"12a");
  EXPECT_EQ(W->txtRO4->Color(), InvalidAmountColor);
  W->txtRO4->SetText(u"50");
  EXPECT_EQ(W->txtRO4->Color(), clWindow);
  EXPECT_EQ(W->lblSamAll->Caption(), FormatFloat(u",0", 901 + 100 + 50));
}

// Amounts typed for the discount and the tax stand as typed after a save and an open; the file
// keeps their whole percentages beside them, for readers that know only those. A typed tax
// above the sum after discount is that whole sum, at 100 %, as a discount above the sum is.
TEST_F(MainWindowTest, TypedDiscountAndTaxAmountsSurviveSaveAndOpen) {
  Open();
  ShowIt();
  TypeCell(1, 1, u"خدمات");
  TypeCell(2, 1, u"1");
  TypeCell(3, 1, u"1000");
  auto type = [](TEdit* Edit, const String& Text) {
    Edit->SetFocus();
    Edit->SelectAll();
    TypeText(Text);
  };
  type(W->txtRO1, u"155");
  type(W->txtRO3, u"5000");
  EXPECT_EQ(W->txtRO3->Text(), u"845");
  EXPECT_EQ(W->seMalyat->Value(), 100);
  EXPECT_EQ(W->lblSamAll->Caption(), u"1,690");
  type(W->txtRO3, u"50");
  EXPECT_EQ(W->txtRO2->Text(), u"845");
  EXPECT_EQ(W->lblSamAll->Caption(), u"895");
  const String name = Path("amounts.ZVT");
  {
    ScopedFileDialogs dialogs({name});
    ASSERT_TRUE(W->SaveTessor(false));
  }
  const std::string f = FileBytes(name);
  ASSERT_EQ(f.size(), 265u * 3);
  EXPECT_EQ(Field(f, 1, 0), "15");
  EXPECT_EQ(Field(f, 1, 71), "discount=155 tax=50");
  EXPECT_EQ(Field(f, 1, 142), "5");
  struct Shown {
    const char16_t *Discount, *Percent, *After, *Tax, *TaxPercent, *Total;
  };
  auto expect = [&](const Shown& s) {
    EXPECT_EQ(W->txtRO1->Text(), s.Discount);
    EXPECT_EQ(W->seTakhfif->Text(), s.Percent);
    EXPECT_EQ(W->txtRO2->Text(), s.After);
    EXPECT_EQ(W->txtRO3->Text(), s.Tax);
    EXPECT_EQ(W->seMalyat->Text(), s.TaxPercent);
    EXPECT_EQ(W->lblSamAll->Caption(), s.Total);
  };
  Open(name);
  expect({u"155", u"15", u"845", u"50", u"5", u"895"});
  EXPECT_FALSE(W->DocModified());
  // A percentage chosen again gives the amount again: the file keeps only the other amount.
  ShowIt();
  W->seTakhfif->SetFocus();
  W->seTakhfif->SelectAll();
  TypeText(u"10");
  expect({u"100", u"10", u"900", u"50", u"5", u"950"});
  ASSERT_TRUE(W->SaveTessor(false));
  EXPECT_EQ(Field(FileBytes(name), 1, 71), "tax=50");
  Open(name);
  expect({u"100", u"10", u"900", u"50", u"5", u"950"});
}

// A percentage typed past 100 (here in Persian digits) is 100 at once, and the box says why in
// its balloon.
TEST_F(MainWindowTest, APercentagePastAHundredIsAHundredAndTheBoxSaysWhy) {
  Open();
  ShowIt();
  TypeCell(2, 1, u"1");
  TypeCell(3, 1, u"1000");
  struct Case {
    TSpinEdit* Box;
    const char16_t* What;
  };
  for (const Case& c : {Case{W->seTakhfif, u"تخفیف"}, Case{W->seMalyat, u"مالیات"}}) {
    SCOPED_TRACE(U8(c.What));
    std::vector<std::pair<String, String>> balloons;
    const TWndMethod old = c.Box->WindowProc();
    c.Box->SetWindowProc([&balloons, old](TMessage& m) {
      if (m.Msg == EM_SHOWBALLOONTIP) {
        auto* b = reinterpret_cast<const EDITBALLOONTIP*>(m.LParam);
        balloons.emplace_back(b->pszTitle, b->pszText);
      }
      old(m);
    });
    c.Box->SetFocus();
    c.Box->SelectAll();
    TypeText(u"۱۵۰");
    c.Box->SetWindowProc(old);
    EXPECT_EQ(c.Box->Text(), u"100");
    ASSERT_EQ(balloons.size(), 1u);
    EXPECT_EQ(U8(balloons[0].first), U8(u"«150» پذیرفته نشد"));
    EXPECT_EQ(U8(balloons[0].second),
              U8(String(c.What) + u" بیش از ۱۰۰ درصد نمی‌شود؛ ۱۰۰ گذاشته شد."));
  }
  EXPECT_EQ(W->txtRO1->Text(), u"1000");
  EXPECT_EQ(W->txtRO3->Text(), u"0");
}

TEST_F(MainWindowTest, MoneyBeyondThe32BitRangeIsExact) {
  Open();
  ShowIt();
  TypeCell(2, 1, u"3");
  TypeCell(3, 1, u"900000000000");  // 2.7e12
  W->seMalyat->SetValue(9);
  EXPECT_EQ(W->Gride1->Cells(4, 1), u"2700000000000");
  EXPECT_EQ(W->txtRO3->Text(), u"243000000000");
  EXPECT_EQ(W->lblSamAll->Caption(), u"2,943,000,000,000");
  // An amount beyond the money range is refused in light red.
  W->txtRO4->SetText(u"999999999999999");
  EXPECT_EQ(W->txtRO4->Color(), InvalidAmountColor);
  EXPECT_EQ(W->lblSamAll->Caption(), u"2,943,000,000,000");
}

TEST_F(MainWindowTest, SaveWritesTheRecordsAndNewStartsFromTheSavedNumber) {
  Open();
  W->cmbTittle->SetItemIndex(1);
  W->txtNumber->SetText(u"41");
  W->txtDate->SetDate(u"1403/02/18");
  W->txtCustName->SetText(u"شرکت آلفا");
  W->txtCustBCode->SetText(u"4111");
  W->txtCustPCode->SetText(u"1234567890");
  W->txtCustTell->SetText(u"021-555");
  W->txtCustAdr->SetText(u"تهران");
  W->memNote->SetText(u"تحویل فوری");
  TypeItems();
  W->seTakhfif->SetValue(10);
  W->txtRO4->SetText(u"500");
  ScopedFileDialogs dialogs({Path("x.zvt")});
  ASSERT_TRUE(W->SaveTessor(false));
  ASSERT_EQ(dialogs.Asked, 1u);
  EXPECT_EQ(U8(dialogs.Titles[0]), U8(u"ذخیره"));
  EXPECT_EQ(U8(dialogs.Filters[0]), U8(u"فایل تسور |*.ZVT"));
  // A name ending in .zvt in another case gets no second extension.
  const String name = Path("x.zvt");
  EXPECT_EQ(W->CurrentFileName(), name);
  EXPECT_FALSE(W->DocModified());
  const std::string f = FileBytes(name);
  ASSERT_EQ(f.size(), 265u * 5);
  struct Case {
    size_t Rec, Offset;
    const char16_t* Text;
  };
  const Case cases[] = {
      {0, 0, u"شرکت آلفا,4111"}, {0, 71, u"تهران"},  {0, 142, u"41"},      {0, 183, u"1403/02/18"},
      {0, 224, u"1234567890,021-555"}, {1, 0, u"10"}, {1, 71, u"                    "}, {1, 142, u"0"},
      {1, 183, u"500"}, {1, 224, u"تحویل فوری"}, {2, 0, u"کاغذ A4"}, {2, 142, u"3"}, {2, 183, u"2500"},
      {2, 224, u"7500"}, {4, 0, u"منگنه"}, {4, 224, u"180000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Field(f, c.Rec, c.Offset), std::string(UnicodeToCodePage(c.Text, 1256))) << c.Rec << ":" << c.Offset;
  // The recent list and the captions know the file.
  EXPECT_EQ(W->lstRecents->Items()->Count(), 1);
  EXPECT_EQ(W->lstRecents->Items()->Strings(0), name);
  EXPECT_EQ(U8(W->rbn1->RecentItems()->Strings(0)), U8(u"\u2066" + name + u"\u2069"));
  EXPECT_EQ(U8(W->rbn1->Caption()), U8(u"نرم افزاری کوروین - تسور - \u2066x.zvt\u2069"));
  EXPECT_EQ(U8(W->Caption()), U8(u"تسور - \u2066" + name + u"\u2069"));
  // Saving a titled invoice asks for no name.
  W->txtRO4->SetText(u"600");
  ASSERT_TRUE(W->SaveTessor(false));
  EXPECT_EQ(dialogs.Asked, 1u);
  EXPECT_EQ(Field(FileBytes(name), 1, 183), "600");
  // New: the saved customer name and the saved number plus one.
  W->NewTessor();
  EXPECT_EQ(W->Gride1->RowCount(), 3);
  EXPECT_EQ(W->Gride1->Cells(1, 1), u"");
  EXPECT_EQ(U8(W->txtCustName->Text()), U8(u"شرکت آلفا"));
  EXPECT_EQ(W->txtNumber->Text(), u"42");
  EXPECT_EQ(W->txtRO4->Text(), u"0");
  EXPECT_EQ(W->seTakhfif->Value(), 0);
  EXPECT_EQ(W->CurrentFileName(), u"");
  EXPECT_EQ(U8(W->Caption()), U8(u"تسور"));
  EXPECT_EQ(U8(W->rbn1->Caption()), U8(u"نرم افزاری کوروین - تسور"));
  EXPECT_FALSE(W->DocModified());
}

TEST_F(MainWindowTest, OpenPutsTheFileBackAndATrickyFileReadsAsTheRulesSay) {
  // A file written by hand: three items, levies that are not digits, a percentage above 100.
  TTessorDocument d;
  d.CustName = u"بهرام";
  d.CustBCode = u"99";
  d.Number = u"7";
  d.Date = u"1402/12/29";
  d.Takhfif = u"150";
  d.Malyat = u"20";
  d.Levies = u"12a";
  d.Note = u"یادداشت";
  d.Items = {{u"الف", u"2", u"100", u"200", u"-"}, {u"ب", u"1", u"50", u"50", u""}, {u"ج", u"x", u"5", u"9", u""}};
  const String name = Path("tricky.ZVT");
  (void)WriteTessorFile(name, d);
  Open(name);  // the command-line argument
  EXPECT_EQ(W->CurrentFileName(), name);
  EXPECT_EQ(U8(W->Caption()), U8(u"تسور - \u2066" + name + u"\u2069"));
  EXPECT_EQ(W->Gride1->RowCount(), 5);
  EXPECT_EQ(U8(W->Gride1->Cells(1, 1)), U8(u"الف"));
  EXPECT_EQ(W->Gride1->Cells(5, 1), u"-");
  // "x" is no quantity: the row keeps what it holds, is marked and counts in no sum.
  EXPECT_EQ(W->Gride1->Cells(4, 3), u"9");
  EXPECT_TRUE(W->ItemRowInvalid(3));
  EXPECT_EQ(W->Gride1->Cells(2, 4), u"3");
  EXPECT_EQ(W->Gride1->Cells(4, 4), u"250");
  EXPECT_EQ(W->txtNumber->Text(), u"7");
  EXPECT_EQ(W->txtDate->Date(), u"1402/12/29");
  EXPECT_EQ(U8(W->txtCustName->Text()), U8(u"بهرام"));
  EXPECT_EQ(W->txtCustBCode->Text(), u"99");
  EXPECT_EQ(W->seTakhfif->Text(), u"0");
  EXPECT_EQ(W->seMalyat->Text(), u"20");
  EXPECT_EQ(W->txtRO4->Text(), u"0");
  EXPECT_EQ(U8(W->memNote->Text()), U8(u"یادداشت 12a"));
  EXPECT_EQ(W->txtRO3->Text(), u"50");  // 20 % of 250
  EXPECT_FALSE(W->DocModified());
  EXPECT_EQ(W->lstRecents->Items()->Count(), 1);
  // A file of two records is an invoice without items.
  TTessorDocument empty;
  const String name2 = Path("empty.ZVT");
  (void)WriteTessorFile(name2, empty);
  ASSERT_TRUE(W->OpenTessor(name2));
  EXPECT_EQ(W->Gride1->RowCount(), 2);
  EXPECT_EQ(W->Gride1->Cells(1, 1), u"مجموع");
  EXPECT_EQ(W->lblSamAll->Caption(), u"0");
}

TEST_F(MainWindowTest, TheSaveQuestionIsAskedOnceAndEachAnswerDoesWhatItSays) {
  TTessorDocument other;
  other.CustName = u"دیگری";
  other.Items = {{u"کالا", u"1", u"10", u"10", u""}};
  const String otherName = Path("other.ZVT");
  (void)WriteTessorFile(otherName, other);
  struct Case {
    const char* What;
    TModalResult Answer;
    bool Opened;
    bool Saved;
  };
  const Case cases[] = {
      {"cancel abandons the open", mrCancel, false, false},
      {"no opens without saving", mrNo, true, false},
      {"yes saves, then opens", mrYes, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Open();
    ShowIt();
    TypeCell(1, 1, u"تغییر");
    ASSERT_TRUE(W->DocModified());
    const String mine = Path(std::string("mine-") + std::to_string(c.Answer) + ".ZVT");
    ScopedFileDialogs dialogs({mine});
    ScopedBoxes boxes({c.Answer});
    EXPECT_EQ(W->OpenTessor(otherName), c.Opened);
    ASSERT_EQ(boxes.Shown.size(), 1u);  // asked once
    EXPECT_EQ(U8(boxes.Shown[0].Text),
              U8(u"فایل کنونی تغییر کرده است. آیا مایلید قبل از بستن آن را ذخیره کنید؟"));
    EXPECT_TRUE(boxes.Shown[0].Buttons.Contains(mbCancel));
    EXPECT_EQ(FileExists(mine), c.Saved);
    EXPECT_EQ(U8(W->Gride1->Cells(1, 1)), U8(c.Opened ? u"کالا" : u"تغییر"));
    EXPECT_EQ(W->DocModified(), !c.Opened);
  }
  // Cancel keeps the window open; No lets it close.
  Open();
  ShowIt();
  TypeCell(1, 1, u"x");
  {
    ScopedBoxes boxes({mrCancel});
    bool can = true;
    W->FormCloseQuery(W.get(), can);
    EXPECT_FALSE(can);
  }
  {
    ScopedBoxes boxes({mrNo});
    bool can = false;
    W->FormCloseQuery(W.get(), can);
    EXPECT_TRUE(can);
  }
  // A cancelled save dialog after Yes abandons too.
  {
    ScopedBoxes boxes({mrYes});
    ScopedFileDialogs dialogs({u""});
    W->NewTessor();
    EXPECT_EQ(W->Gride1->Cells(1, 1), u"x");
  }
}

TEST_F(MainWindowTest, AFailedOpenSaysSoAndLeavesTheInvoiceAsItWas) {
  Open();
  ShowIt();
  TypeCell(1, 1, u"بماند");
  W->txtCustName->SetText(u"مشتری");
  const String damaged = Path("damaged.ZVT");
  {
    std::ofstream out(ToUtf8(damaged), std::ios::binary);
    out << std::string(265 + 100, 'x');
  }
  fs::create_directories(Home->path() / "folder.ZVT");
  struct Case {
    const char* What;
    String File;
    String Why;  // the reason the message gives
  };
  const Case cases[] = {
      {"a short file", damaged, u"این پرونده یک تسور خوانا نیست"},
      {"a missing file", Path("missing.ZVT"), u"چنین پرونده‌ای وجود ندارد."},
      {"a folder", Path("folder.ZVT"), u"نام یک پوشه است"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ScopedBoxes boxes({mrNo});  // the save question: go on without saving
    EXPECT_FALSE(W->OpenTessor(c.File));
    ASSERT_EQ(boxes.Shown.size(), 2u);
    const String& text = boxes.Shown[1].Text;
    EXPECT_NE(text.find(u"خطا در فراخوانی"), String::npos);
    EXPECT_EQ(text.find(u"خطا در ذخیره"), String::npos);
    // Which file, drawn left to right inside the Persian text, and why.
    EXPECT_NE(text.find(u"\u2066" + c.File + u"\u2069"), String::npos) << U8(text);
    EXPECT_NE(text.find(c.Why), String::npos) << U8(text);
    EXPECT_EQ(boxes.Shown[1].DlgType, mtError);
    EXPECT_EQ(U8(W->Gride1->Cells(1, 1)), U8(u"بماند"));
    EXPECT_EQ(U8(W->txtCustName->Text()), U8(u"مشتری"));
    EXPECT_TRUE(W->DocModified());
  }
}

TEST_F(MainWindowTest, AReadOnlyInvoiceOpensAndAFailedSaveKeepsTheOldFile) {
  TTessorDocument d;
  d.CustName = u"فقط خواندنی";
  d.Items = {{u"یک", u"1", u"1", u"1", u""}};
  const String name = Path("ro.ZVT");
  (void)WriteTessorFile(name, d);
  fs::permissions(ToUtf8(name), fs::perms::owner_read | fs::perms::group_read);
  Open();
  ShowIt();
  ASSERT_TRUE(W->OpenTessor(name));
  EXPECT_EQ(U8(W->txtCustName->Text()), U8(u"فقط خواندنی"));
  // A save that cannot be written (its name is taken by a folder): the message, nothing
  // recorded as saved, the open file untouched.
  const std::string before = FileBytes(name);
  fs::create_directories(Home->path() / "taken.ZVT" / "inside");
  ScopedFileDialogs dialogs({Path("taken")});
  ScopedBoxes boxes;
  W->Notebook1->SetPageIndex(1);  // the buyer's page, where the user types
  Pump();
  W->txtCustName->SetText(u"تغییر");
  EXPECT_FALSE(W->SaveTessor(true));
  ASSERT_EQ(boxes.Shown.size(), 1u);
  // Which file and why, and that the window's invoice is still there.
  EXPECT_EQ(U8(boxes.Shown[0].Text.substr(0, 12)), U8(u"خطا در ذخیره"));
  EXPECT_NE(boxes.Shown[0].Text.find(u"\u2066" + Path("taken.ZVT") + u"\u2069"), String::npos) << U8(boxes.Shown[0].Text);
  EXPECT_NE(boxes.Shown[0].Text.find(u"نام یک پوشه است"), String::npos);
  EXPECT_NE(boxes.Shown[0].Text.find(u"همان‌گونه که بود"), String::npos);
  EXPECT_EQ(boxes.Shown[0].DlgType, mtError);
  EXPECT_EQ(U8(W->txtCustName->Text()), U8(u"تغییر"));
  EXPECT_EQ(W->CurrentFileName(), name);
  EXPECT_TRUE(W->DocModified());
  EXPECT_EQ(FileBytes(name), before);
  EXPECT_EQ(W->lstRecents->Items()->Count(), 1);
  fs::permissions(ToUtf8(name), fs::perms::owner_all);
}

TEST_F(MainWindowTest, ValuesTooLongForTheFileAreNamedInAWarning) {
  Open();
  W->txtCustName->SetText(String(80, u'ن'));
  W->memNote->SetText(String(50, u'ی'));
  ScopedFileDialogs dialogs({Path("long.ZVT")});
  ScopedBoxes boxes;
  ASSERT_TRUE(W->SaveTessor(false));
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].DlgType, mtWarning);
  EXPECT_NE(boxes.Shown[0].Text.find(u"نام خریدار"), String::npos);
  EXPECT_NE(boxes.Shown[0].Text.find(u"توضیحات"), String::npos);
  EXPECT_EQ(Field(FileBytes(Path("long.ZVT")), 0, 0).size(), 70u);
}

TEST_F(MainWindowTest, RecentFilesKeepTheLastTenAndOpenWhenChosen) {
  Open();
  std::vector<String> names;
  for (Integer i = 0; i < 11; ++i) {
    TTessorDocument d;
    d.Number = IntToStr(i);
    names.push_back(Path("r" + std::to_string(i) + ".ZVT"));
    (void)WriteTessorFile(names.back(), d);
    ASSERT_TRUE(W->OpenTessor(names.back()));
  }
  TStrings* items = W->lstRecents->Items();
  ASSERT_EQ(items->Count(), 10);
  EXPECT_EQ(items->Strings(0), names[1]);
  EXPECT_EQ(items->Strings(9), names[10]);
  ASSERT_TRUE(W->OpenTessor(names[3]));
  EXPECT_EQ(items->Count(), 10);
  EXPECT_EQ(items->Strings(9), names[3]);
  EXPECT_EQ(W->rbn1->RecentItems()->Count(), 10);
  // The ribbon's recent item opens its file.
  ASSERT_TRUE(W->rbn1->OnRecentItemClick);
  W->rbn1->OnRecentItemClick(W->rbn1, names[5], 0);
  EXPECT_EQ(W->CurrentFileName(), names[5]);
  // The menu shows each path isolated; what it hands back opens the file itself.
  EXPECT_EQ(U8(W->rbn1->RecentItems()->Strings(9)), U8(u"\u2066" + names[5] + u"\u2069"));
  W->rbn1->OnRecentItemClick(W->rbn1, W->rbn1->RecentItems()->Strings(8), 8);
  EXPECT_EQ(W->CurrentFileName(), names[3]);
  W->rbn1->OnRecentItemClick(W->rbn1, W->rbn1->RecentItems()->Strings(8), 8);
  EXPECT_EQ(W->CurrentFileName(), names[5]);
  EXPECT_EQ(W->txtNumber->Text(), u"5");
  // The list survives a restart through the settings.
  W.reset();
  Open();
  EXPECT_EQ(W->lstRecents->Items()->Count(), 10);
  EXPECT_EQ(W->lstRecents->Items()->Strings(9), names[5]);
}

// Two windows of the program at once: each file either opened stays in the recent files.
TEST_F(MainWindowTest, TwoProgramsKeepEachOthersRecentFiles) {
  Open();
  std::unique_ptr<TfrmTessorMain> other(new TfrmTessorMain(nullptr));
  const String a = Path("a.ZVT"), b = Path("b.ZVT");
  (void)WriteTessorFile(a, TTessorDocument());
  (void)WriteTessorFile(b, TTessorDocument());
  ASSERT_TRUE(W->OpenTessor(a));
  ASSERT_TRUE(other->OpenTessor(b));
  EXPECT_EQ(other->lstRecents->Items()->Count(), 2);
  other.reset();
  W.reset();
  Open();
  TStrings* items = W->lstRecents->Items();
  ASSERT_EQ(items->Count(), 2);
  EXPECT_EQ(items->Strings(0), a);
  EXPECT_EQ(items->Strings(1), b);
}

TEST_F(MainWindowTest, TheCommandLineOpensAFileOfFourCharactersOrMore) {
  fs::create_directories(Home->path() / "cl");
  const fs::path old = fs::current_path();
  fs::current_path(Home->path() / "cl");
  TTessorDocument d;
  d.Number = u"77";
  (void)WriteTessorFile(u"x.ZVT", d);
  Open(u"a.b");
  EXPECT_EQ(W->CurrentFileName(), u"");
  Open(u"x.ZVT");
  EXPECT_EQ(W->txtNumber->Text(), u"77");
  EXPECT_EQ(ExtractFileName(W->CurrentFileName()), u"x.ZVT");
  // A file that cannot be opened says so, and a new invoice begins.
  {
    ScopedBoxes boxes;
    Open(u"missing.ZVT");
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].DlgType, mtError);
  }
  EXPECT_EQ(W->CurrentFileName(), u"");
  EXPECT_EQ(W->Gride1->Cells(1, 2), u"مجموع");
  fs::current_path(old);
}

TEST_F(MainWindowTest, PagesFollowTheTabsAndSettingsPersist) {
  Open();
  bool allow = true;
  W->tsMainChange(W->tsMain, 2, allow);
  EXPECT_EQ(W->Notebook1->PageIndex(), 2);
  EXPECT_EQ(W->statButtom->Panels()->Items(0)->Text(), u"");
  W->tsMainChange(W->tsMain, 1, allow);
  EXPECT_EQ(W->Notebook1->PageIndex(), 1);
  // The seller's data: saved by its button, back at the next start.
  W->txtComName->Lines()->SetText(u"فروشگاه نمونه\r\nشعبه دو");
  W->txtComTell->SetText(u"021-1");
  W->btn1Click(nullptr);
  // Options.
  W->Action(u"actAutoCorrect")->Execute();
  EXPECT_FALSE(W->Gride1->Lookup());
  W->spnTop->SetValue(12);
  W->cmbPriceUnit->SetText(u"تومان");
  W->cmbPriceUnitExit(nullptr);
  W.reset();
  const std::string ini =
      TestSupport::ReadFile(ConfigDir() / "QuorvinSoftware" / "Tessor2" / "options.ini");
  EXPECT_NE(ini.find("txtComName.Lines_Count=2"), std::string::npos) << ini;
  EXPECT_NE(ini.find("actAutoCorrect.Checked=False"), std::string::npos) << ini;
  EXPECT_NE(ini.find("spnTop.Value=12"), std::string::npos) << ini;
  Open();
  EXPECT_EQ(W->txtComName->Lines()->Count(), 2);
  EXPECT_EQ(W->txtComTell->Text(), u"021-1");
  EXPECT_FALSE(W->Action(u"actAutoCorrect")->Checked());
  EXPECT_FALSE(W->Gride1->Lookup());
  EXPECT_EQ(W->spnTop->Value(), 12);
  EXPECT_EQ(U8(W->cmbPriceUnit->Text()), U8(u"تومان"));
}

TEST_F(MainWindowTest, TheGridsContextMenuAddsAndDeletesRowsButKeepsOneItem) {
  Open();
  ShowIt();
  TypeCell(1, 1, u"اول");
  W->mnuAddRowClick(nullptr);
  EXPECT_EQ(W->Gride1->RowCount(), 4);
  EXPECT_EQ(U8(W->Gride1->Cells(1, 1)), U8(u"اول"));
  EXPECT_EQ(W->Gride1->Cells(1, 2), u"");
  EXPECT_EQ(W->Gride1->Cells(0, 3), u"2");
  W->Gride1->SelectRows(1, 2);
  W->mnuDeleteClick(nullptr);
  EXPECT_EQ(W->Gride1->RowCount(), 3);  // one item row stays
  EXPECT_EQ(W->Gride1->Cells(1, 2), u"مجموع");
  W->Gride1->SelectRows(1, 1);
  W->mnuDeleteClick(nullptr);
  EXPECT_EQ(W->Gride1->RowCount(), 3);
}

TEST_F(MainWindowTest, ShortcutKeysRunTheirCommands) {
  Open();
  ShowIt();
  TypeCell(1, 1, u"میز");
  ScopedFileDialogs dialogs({Path("keys.ZVT"), u""});
  PressKey('S', TShiftState{ssCtrl});
  Pump();
  ASSERT_EQ(dialogs.Asked, 1u);
  EXPECT_TRUE(FileExists(Path("keys.ZVT")));
  EXPECT_FALSE(W->DocModified());
  PressKey('O', TShiftState{ssCtrl});  // the open dialog, cancelled
  Pump();
  EXPECT_EQ(dialogs.Asked, 2u);
  EXPECT_EQ(U8(dialogs.Titles[1]), U8(u"فراخوانی"));
  PressKey('N', TShiftState{ssCtrl});
  Pump();
  EXPECT_EQ(W->Gride1->Cells(1, 1), u"");
  EXPECT_EQ(W->CurrentFileName(), u"");
}

TEST_F(MainWindowTest, AnExtensionAddedAfterTheDialogDoesNotReplaceAFileUnasked) {
  TTessorDocument d;
  d.Number = u"1";
  const String existing = Path("kept.ZVT");
  (void)WriteTessorFile(existing, d);
  const std::string before = FileBytes(existing);
  Open();
  W->txtNumber->SetText(u"2");
  {
    ScopedFileDialogs dialogs({Path("kept")});
    ScopedBoxes boxes({mrNo});
    EXPECT_FALSE(W->SaveTessor(true));
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(FileBytes(existing), before);
  }
  {
    ScopedFileDialogs dialogs({Path("kept")});
    ScopedBoxes boxes({mrYes});
    EXPECT_TRUE(W->SaveTessor(true));
    EXPECT_EQ(Field(FileBytes(existing), 0, 142), "2");
  }
}

TEST_F(MainWindowTest, SettingsThatCannotBeWrittenAreReportedOnceAndTheInvoiceGoesOn) {
  // The settings folder's place is taken by a file.
  const fs::path blocked = ConfigDir() / "QuorvinSoftware";
  { std::ofstream(blocked.string()) << "x"; }
  ScopedBoxes boxes;
  Open();
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].DlgType, mtWarning);
  EXPECT_EQ(W->Gride1->Cells(1, 2), u"مجموع");
  ScopedFileDialogs dialogs({Path("still.ZVT")});
  EXPECT_TRUE(W->SaveTessor(false));
  EXPECT_TRUE(FileExists(Path("still.ZVT")));
  EXPECT_EQ(boxes.Shown.size(), 1u);
}

TEST_F(MainWindowTest, PersianDigitsAreTheSameNumbers) {
  Open();
  ShowIt();
  TypeCell(1, 1, u"دفتر");
  TypeCell(2, 1, u"۳");
  TypeCell(3, 1, u"٢٥٠٠");  // Arabic-Indic
  EXPECT_EQ(W->Gride1->Cells(2, 1), u"3");
  EXPECT_EQ(W->Gride1->Cells(3, 1), u"2500");
  EXPECT_EQ(W->Gride1->Cells(4, 1), u"7500");
  W->txtRO4->SetFocus();
  W->txtRO4->SelectAll();
  TypeText(u"۵۰");
  EXPECT_EQ(W->txtRO4->Text(), u"50");
  EXPECT_EQ(W->lblSamAll->Caption(), u"7,550");
  // The percentage boxes too: 7 % of 7500 is 525, 10 % of the 6975 left is 697.
  W->seTakhfif->SetFocus();
  W->seTakhfif->SelectAll();
  TypeText(u"۷");
  EXPECT_EQ(W->seTakhfif->Text(), u"7");
  EXPECT_EQ(W->txtRO1->Text(), u"525");
  W->seMalyat->SetFocus();
  W->seMalyat->SelectAll();
  TypeText(u"١٠");
  EXPECT_EQ(W->seMalyat->Text(), u"10");
  EXPECT_EQ(W->txtRO3->Text(), u"697");
  EXPECT_EQ(W->lblSamAll->Caption(), u"7,722");
  // Letters stay out of them.
  TypeText(u"x");
  EXPECT_EQ(W->seMalyat->Text(), u"10");
  // Pasted Persian digits are the same number too: 12 % of 7500 is 900.
  W->seTakhfif->SetFocus();
  W->seTakhfif->SelectAll();
  Clipboard()->SetAsText(u"۱۲");
  PressKey('V', TShiftState{ssCtrl});
  EXPECT_EQ(W->seTakhfif->Text(), u"12");
  EXPECT_EQ(W->txtRO1->Text(), u"900");
}

TEST_F(MainWindowTest, ANumberTypedInPersianDigitsCountsUpInTheSameDigits) {
  Open();
  // The number saved, and the one the next new invoice proposes.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"۱۲۳", u"۱۲۴"}, {u"۱۲۹", u"۱۳۰"}, {u"٩٩", u"١٠٠"}, {u"124", u"125"}, {u"12a", u"12a"}};
  std::vector<String> names;
  for (size_t i = 0; i < std::size(cases); ++i) names.push_back(Path("n" + std::to_string(i) + ".ZVT"));
  ScopedFileDialogs dialogs(names);
  ScopedBoxes boxes;  // the note that the file writes Persian digits as Latin ones
  for (const auto& [saved, next] : cases) {
    W->txtNumber->SetText(saved);
    ASSERT_TRUE(W->SaveTessor(false));
    W->NewTessor();
    EXPECT_EQ(U8(W->txtNumber->Text()), U8(next)) << U8(saved);
  }
}

namespace {

// Rows "r1".."rN" with quantity i and price 100 each.
void FillRows(TfrmTessorMain* W, Integer N) {
  W->Gride1->SetRowCount(N + 2);
  for (Integer r = 1; r <= N; ++r) {
    W->Gride1->SetCells(1, r, u"r" + IntToStr(r));
    W->Gride1->SetCells(2, r, IntToStr(r));
    W->Gride1->SetCells(3, r, u"100");
  }
  W->CalcAll();
}

std::vector<std::string> Descriptions(TfrmTessorMain* W) {
  std::vector<std::string> d;
  for (Integer r = 1; r <= W->Gride1->RowCount() - 2; ++r) d.push_back(U8(W->Gride1->Cells(1, r)));
  return d;
}

LPARAM CellCentre(TRavUvuzovOvaz* G, Integer ACol, Integer ARow) {
  const TRect r = G->CellRect(ACol, ARow);
  return MAKELPARAM((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

void RightClickCell(TRavUvuzovOvaz* G, Integer ACol, Integer ARow) {
  SendMessage(G->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, CellCentre(G, ACol, ARow));
  SendMessage(G->Handle(), WM_RBUTTONUP, 0, CellCentre(G, ACol, ARow));
}

// Drags a row by its number to another row's place, as the mouse does.
void DragRow(TRavUvuzovOvaz* G, Integer From, Integer To) {
  SendMessage(G->Handle(), WM_MOUSEMOVE, 0, CellCentre(G, 0, From));
  SendMessage(G->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, CellCentre(G, 0, From));
  for (Integer r = From + 1; r <= To; ++r) SendMessage(G->Handle(), WM_MOUSEMOVE, MK_LBUTTON, CellCentre(G, 0, r));
  SendMessage(G->Handle(), WM_LBUTTONUP, 0, CellCentre(G, 0, To));
}

}  // namespace

TEST_F(MainWindowTest, ARightClickMakesItsRowCurrentAndTheMenuDeletesThatRowUndoably) {
  Open();
  ShowIt();
  FillRows(W.get(), 6);
  W->Gride1->GotoCell(1, 1);
  Pump(1);
  RightClickCell(W->Gride1, 3, 4);
  EXPECT_EQ(W->Gride1->Row(), 4);
  EXPECT_EQ(W->Gride1->Selection().Top, 4);
  W->mnuDeleteClick(nullptr);
  EXPECT_EQ(Descriptions(W.get()), (std::vector<std::string>{"r1", "r2", "r3", "r5", "r6"}));
  EXPECT_EQ(W->Gride1->Cells(2, 6), u"17");  // the quantity sum without row 4
  // Ctrl+Z brings the row back with its totals.
  W->Gride1->SetFocus();
  Pump(1);
  PressKey('Z', TShiftState{ssCtrl});
  Pump(1);
  EXPECT_EQ(Descriptions(W.get()), (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5", "r6"}));
  EXPECT_EQ(W->Gride1->Cells(4, 4), u"400");
  EXPECT_EQ(W->Gride1->Cells(2, 7), u"21");
  EXPECT_EQ(W->lblSamAll->Caption(), u"2,100");
  EXPECT_EQ(W->Gride1->Row(), 4);
  // A right click on a row number selects that row too.
  RightClickCell(W->Gride1, 0, 2);
  W->mnuDeleteClick(nullptr);
  EXPECT_EQ(Descriptions(W.get()), (std::vector<std::string>{"r1", "r3", "r4", "r5", "r6"}));
  // The ribbon's undo does the same.
  TBasicAction* undo = dynamic_cast<TBasicAction*>(W->FindComponent(u"EditUndo1"));
  ASSERT_NE(undo, nullptr);
  undo->Update();
  EXPECT_TRUE(dynamic_cast<TCustomAction*>(undo)->Enabled());
  EXPECT_TRUE(undo->Execute());
  EXPECT_EQ(Descriptions(W.get()), (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5", "r6"}));
  EXPECT_TRUE(W->DocModified());
}

TEST_F(MainWindowTest, InsertedAndMovedRowsAndKeptCellsAreUndoneInTurn) {
  Open();
  ShowIt();
  FillRows(W.get(), 3);
  W->mnuAddRowClick(nullptr);  // an empty row at index 2
  EXPECT_EQ(Descriptions(W.get()), (std::vector<std::string>{"r1", "", "r2", "r3"}));
  TypeCell(1, 3, u"دوم");
  EXPECT_EQ(Descriptions(W.get()), (std::vector<std::string>{"r1", "", "دوم", "r3"}));
  W->Gride1->MoveRow(4, 1);
  W->Gride1->SetFocus();
  Pump(1);
  ASSERT_TRUE(W->UndoItemRows());  // the move (made here without the mouse) is not a step
  EXPECT_EQ(Descriptions(W.get()), (std::vector<std::string>{"r1", "", "r2", "r3"}));
  ASSERT_TRUE(W->UndoItemRows());
  EXPECT_EQ(Descriptions(W.get()), (std::vector<std::string>{"r1", "r2", "r3"}));
  EXPECT_FALSE(W->UndoItemRows());
  // The keys: Insert adds a row after the current one and goes to it, Ctrl+Del deletes the
  // current row; each is undone with Ctrl+Z.
  W->Gride1->GotoCell(1, 2);
  W->Gride1->SetFocus();
  Pump(1);
  PressKey(VK_INSERT);
  Pump(1);
  EXPECT_EQ(Descriptions(W.get()), (std::vector<std::string>{"r1", "r2", "", "r3"}));
  EXPECT_EQ(W->Gride1->Row(), 3);
  PressKey('Z', TShiftState{ssCtrl});
  Pump(1);
  EXPECT_EQ(Descriptions(W.get()), (std::vector<std::string>{"r1", "r2", "r3"}));
  W->Gride1->GotoCell(1, 2);
  Pump(1);
  PressKey(VK_DELETE, TShiftState{ssCtrl});
  Pump(1);
  EXPECT_EQ(Descriptions(W.get()), (std::vector<std::string>{"r1", "r3"}));
  PressKey('Z', TShiftState{ssCtrl});
  Pump(1);
  EXPECT_EQ(Descriptions(W.get()), (std::vector<std::string>{"r1", "r2", "r3"}));
  // A row dragged by its number to another place.
  DragRow(W->Gride1, 1, 3);
  Pump(1);
  EXPECT_EQ(Descriptions(W.get()), (std::vector<std::string>{"r2", "r3", "r1"}));
  EXPECT_EQ(W->Gride1->Cells(0, 3), u"3");
  ASSERT_TRUE(W->UndoItemRows());
  EXPECT_EQ(Descriptions(W.get()), (std::vector<std::string>{"r1", "r2", "r3"}));
  // A new invoice starts a new history.
  W->mnuAddRowClick(nullptr);
  ScopedBoxes boxes({mrNo});
  W->NewTessor();
  EXPECT_FALSE(W->UndoItemRows());
}

// A row deleted by its header and brought back by Ctrl+Z comes back as it was: no editor is left
// holding another cell's text, and what is typed and saved afterwards goes where the user typed.
TEST_F(MainWindowTest, AnUndoneRowDeleteLeavesEveryCellAndTheEditorAsTheyWere) {
  Open();
  ShowIt();
  Clipboard()->SetAsText(u"یک\t2\t1000\t\tیادداشت\r\nدو\t3\t500\r\n");
  W->Gride1->GotoCell(1, 1);
  Pump(1);
  PressKey('V', TShiftState{ssCtrl});
  Pump(1);
  ASSERT_EQ(Descriptions(W.get()), (std::vector<std::string>{"یک", "دو"}));
  ASSERT_EQ(W->Gride1->Cells(5, 1), u"یادداشت");
  // Row 1's header, Ctrl+Del, Ctrl+Z.
  SendMessage(W->Gride1->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, CellCentre(W->Gride1, 0, 1));
  SendMessage(W->Gride1->Handle(), WM_LBUTTONUP, 0, CellCentre(W->Gride1, 0, 1));
  Pump(1);
  PressKey(VK_DELETE, TShiftState{ssCtrl});
  Pump(1);
  ASSERT_EQ(Descriptions(W.get()), (std::vector<std::string>{"دو"}));
  PressKey('Z', TShiftState{ssCtrl});
  Pump(1);
  EXPECT_EQ(Descriptions(W.get()), (std::vector<std::string>{"یک", "دو"}));
  EXPECT_EQ(W->Gride1->Cells(5, 1), u"یادداشت");
  // An editor that shows is the current cell's, with that cell's text.
  auto editorInStep = [&] {
    auto* e = W->Gride1->NormalEdit();
    const String current = W->Gride1->Cells(W->Gride1->DisplayToRealCol(W->Gride1->Col()), W->Gride1->Row());
    return !e || !e->Visible() || e->Text() == current;
  };
  EXPECT_TRUE(editorInStep());
  // Tab on, Esc, and the save: every cell holds what it held.
  PressKey(VK_TAB);
  Pump(1);
  PressKey(VK_ESCAPE);
  Pump(1);
  EXPECT_EQ(Descriptions(W.get()), (std::vector<std::string>{"یک", "دو"}));
  EXPECT_EQ(W->Gride1->Cells(5, 1), u"یادداشت");
  EXPECT_EQ(W->Gride1->Cells(2, 2), u"3");
  EXPECT_EQ(W->Gride1->Cells(3, 2), u"500");
  // Row 2 deleted by its header and brought back the same way.
  SendMessage(W->Gride1->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, CellCentre(W->Gride1, 0, 2));
  SendMessage(W->Gride1->Handle(), WM_LBUTTONUP, 0, CellCentre(W->Gride1, 0, 2));
  Pump(1);
  PressKey(VK_DELETE, TShiftState{ssCtrl});
  Pump(1);
  EXPECT_EQ(Descriptions(W.get()), (std::vector<std::string>{"یک"}));
  PressKey('Z', TShiftState{ssCtrl});
  Pump(1);
  EXPECT_TRUE(editorInStep());
  PressKey(VK_ESCAPE);
  Pump(1);
  EXPECT_EQ(Descriptions(W.get()), (std::vector<std::string>{"یک", "دو"}));
  EXPECT_EQ(W->Gride1->Cells(5, 1), u"یادداشت");
  EXPECT_EQ(W->Gride1->Cells(5, 2), u"");
  EXPECT_EQ(W->Gride1->Cells(3, 2), u"500");
}

TEST_F(MainWindowTest, TypedAndPastedAmountsThatAreNoNumbersAreRefused) {
  Open();
  ShowIt();
  TypeCell(1, 1, u"کالا");
  TypeCell(2, 1, u"3");
  TypeCell(3, 1, u"2500");
  ASSERT_EQ(W->Gride1->Cells(4, 1), u"7500");
  // Letters typed into the quantity go nowhere; the quantity keeps its value.
  TypeCell(2, 1, u"abc");
  EXPECT_EQ(W->Gride1->Cells(2, 1), u"3");
  // A price with a letter inside is kept without it; a decimal separator has no place there.
  TypeCell(3, 1, u"12x00");
  EXPECT_EQ(W->Gride1->Cells(3, 1), u"1200");
  TypeCell(3, 1, u"12.5");
  EXPECT_EQ(W->Gride1->Cells(3, 1), u"125");
  // Quantities take one separator, Persian digits are stored as Latin ones.
  TypeCell(2, 1, u"۲.۵");
  EXPECT_EQ(W->Gride1->Cells(2, 1), u"2.5");
  EXPECT_EQ(W->Gride1->Cells(4, 1), u"312");  // 312.5 rounded to the even neighbour
  // Values refused when the cell is left: the cell keeps what it held and says why.
  struct Case {
    Integer Col;
    const char16_t* Typed;
    const char16_t* Kept;
  };
  const Case refused[] = {{2, u"1.23456", u"2.5"}, {3, u"9999999999999999", u"125"}};
  for (const Case& c : refused) {
    TypeCell(c.Col, 1, c.Typed);
    EXPECT_EQ(U8(W->Gride1->Cells(c.Col, 1)), U8(c.Kept)) << U8(c.Typed);
    EXPECT_FALSE(W->Gride1->InvalidEntryText().empty());
    PressKey(VK_ESCAPE);
  }
  // Pasted: a value with letters is refused, Persian digits are taken.
  struct Paste {
    const char16_t* Clip;
    const char16_t* Stored;
  };
  const Paste pastes[] = {{u"12x00", u"125"}, {u"-500", u"125"}, {u"۳۰۰", u"300"}, {u"٤٠٠\r\n", u"400"}};
  for (const Paste& p : pastes) {
    W->Gride1->GotoCell(3, 1);
    Pump(1);
    PressKey('A', TShiftState{ssCtrl});
    Clipboard()->SetAsText(p.Clip);
    PressKey('V', TShiftState{ssCtrl});
    PressKey(VK_RETURN);
    EXPECT_EQ(U8(W->Gride1->Cells(3, 1)), U8(p.Stored)) << U8(p.Clip);
  }
}

TEST_F(MainWindowTest, ARowWhoseAmountsAreNoNumbersCountsInNoSumAndIsMarked) {
  TTessorDocument doc;
  doc.Items = {{u"یک", u"abc", u"2500", u"7500", u""},
               {u"دو", u"4", u"12x00", u"4800", u""},
               {u"سه", u"2", u"1000", u"", u""}};
  const String name = Path("bad-amounts.ZVT");
  (void)WriteTessorFile(name, doc);
  Open(name);
  EXPECT_TRUE(W->ItemRowInvalid(1));
  EXPECT_TRUE(W->ItemRowInvalid(2));
  EXPECT_FALSE(W->ItemRowInvalid(3));
  const Integer t = W->Gride1->RowCount() - 1;
  EXPECT_EQ(W->Gride1->Cells(2, t), u"2");
  EXPECT_EQ(W->Gride1->Cells(4, t), u"2000");
  EXPECT_EQ(W->txtRO2->Text(), u"2000");
  EXPECT_EQ(W->lblSamAll->Caption(), u"2,000");
  // What the file held stays, to be corrected.
  EXPECT_EQ(W->Gride1->Cells(2, 1), u"abc");
  EXPECT_EQ(W->Gride1->Cells(4, 2), u"4800");
  // Corrected, the row counts again and loses its mark.
  ShowIt();
  TypeCell(2, 1, u"1");
  EXPECT_FALSE(W->ItemRowInvalid(1));
  EXPECT_EQ(W->Gride1->Cells(4, 1), u"2500");
  EXPECT_EQ(W->lblSamAll->Caption(), u"4,500");
}

TEST_F(MainWindowTest, ATypedDateIsCheckedAsTheCalendarChecksIt) {
  TestSupport::ScopedClock clock(EncodeDate(2026, 12, 12) + EncodeTime(9, 5, 0, 0));
  Open();
  ShowIt();
  TEdit* date = W->txtDate->Edit();
  struct Case {
    const char16_t* Typed;
    const char16_t* Kept;
    const char16_t* Message;  // empty: accepted
  };
  const Case cases[] = {
      {u"1405/13/40", u"1405/09/21", u"ماه اشتباه وارد شده است."},
      {u"1405/7/31", u"1405/09/21", u"روز اشتباه وارد شده است."},
      {u"1403/12/30", u"1403/12/30", u""},  // 1403 is a leap year
      {u"1404/12/30", u"1403/12/30", u"ماه اسفند فقط در سالهای کبیسه 30 روزه است."},
      {u"05/1/5", u"1405/01/05", u""},
      {u"abc", u"1405/01/05", u"سال اشتباه وارد شده است."},
      // Persian and Arabic-Indic digits are the same date, kept in Latin digits.
      {u"۱۴۰۳/۰۷/۱۵", u"1403/07/15", u""},
      {u"١٤٠٢/٠١/٠٩", u"1402/01/09", u""},
  };
  for (const Case& c : cases) {
    date->SetFocus();
    Pump(1);
    date->SelectAll();
    TypeText(c.Typed);
    ScopedBoxes boxes;
    W->txtNumber->SetFocus();  // leaving the date checks it
    Pump(1);
    EXPECT_EQ(U8(W->txtDate->Date()), U8(c.Kept)) << U8(c.Typed);
    if (*c.Message) {
      // A Persian sentence, read from the right, its full stop at its end.
      ASSERT_EQ(boxes.Shown.size(), 1u) << U8(c.Typed);
      EXPECT_EQ(U8(boxes.Shown[0].Text), U8(c.Message));
      EXPECT_TRUE(boxes.Shown[0].RightToLeft);
    } else {
      EXPECT_TRUE(boxes.Shown.empty()) << U8(c.Typed);
    }
  }
  // Enter checks too, and a save never writes a refused date.
  date->SetFocus();
  Pump(1);
  date->SelectAll();
  TypeText(u"1405/0/1");
  {
    ScopedBoxes boxes;
    EXPECT_FALSE(W->SaveTessor(false));
    ASSERT_EQ(boxes.Shown.size(), 1u);
  }
  EXPECT_EQ(U8(W->txtDate->Date()), "1402/01/09");
}
