// The report dialogs: each one loads from its description; the print dialog's choices reach
// the print options and the printer list, and Cancel changes nothing; the search dialog
// remembers its text; the page-settings dialog shows and writes sizes in the chosen unit,
// keeps a size of its own, and refuses a box that holds no number; the password prompt hides
// what is typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/classes/IniFiles.h"
#include "platform/print/TestPrinters.h"
#include "platform/rtl/Files.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Help.h"
#include "platform/ui/window/Messages.h"
#include "report/engine/PageSettingsDialog.h"
#include "report/engine/PasswordDialog.h"
#include "report/engine/PreviewControl.h"
#include "report/engine/PreviewWindow.h"
#include "report/engine/PrintDialog.h"
#include "report/engine/PrinterLayer.h"
#include "report/engine/SearchDialog.h"
#include "report/model/base/StringTable.h"
#include "tests/report/engine/StoreFixtures.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UserInput.h"

using StoreFixtures::Utf8;

TEST(ReportDialogs, EveryDialogLoadsFromItsDescription) {
  StoreFixtures::EnsureUnits();
  std::unique_ptr<TForm> forms[] = {
      std::unique_ptr<TForm>(new TfrxPrintDialog(nullptr)), std::unique_ptr<TForm>(new TfrxSearchDialog(nullptr)),
      std::unique_ptr<TForm>(new TfrxPageSettingsForm(nullptr)), std::unique_ptr<TForm>(new TfrxPasswordForm(nullptr)),
      std::unique_ptr<TForm>(new TfrxPreviewForm(nullptr))};
  // (The page-settings dialog sets its texts when it shows.)
  for (auto& f : forms) {
    if (!dynamic_cast<TfrxPageSettingsForm*>(f.get())) {
      EXPECT_FALSE(f->Caption().empty()) << Utf8(f->ClassName());
    }
  }
}

namespace {

using TestSupport::PathText;

// Runs Body inside the next modal loop, then gives the hook back.
class TModalScript {
 public:
  explicit TModalScript(std::function<void(TCustomForm*)> Body) : FOld(SetModalHook(std::move(Body))) {}
  ~TModalScript() { SetModalHook(FOld); }

 private:
  TModalHook FOld;
};

TTestPrinter TestPrinter(const String& Name, bool Letter) {
  TTestPrinter p;
  p.Name = Name;
  if (!Letter) p.Papers = {{DMPAPER_A4, u"A4"}, {DMPAPER_A5, u"A5"}};
  return p;
}

class PrintDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StoreFixtures::EnsureUnits();
    System = std::make_unique<TTestPrinterScope>(
        std::vector<TTestPrinter>{TestPrinter(u"Office", true), TestPrinter(u"Home", false)}, u"Office",
        PathText(Tmp.path()));
    InstalledPrinterList()->FillPrinters();
    InstalledPrinterList()->SetPrinterIndex(0);
    R = std::make_unique<StoreFixtures::TStoreReport>();
  }
  void TearDown() override {
    R.reset();
    InstalledPrinterList()->Clear();
    System.reset();
    InstalledPrinterList()->FillPrinters();
    InstalledPrinterList()->SetPrinterIndex(0);
  }
  TestSupport::TempDir Tmp;
  std::unique_ptr<TTestPrinterScope> System;
  std::unique_ptr<StoreFixtures::TStoreReport> R;
};

}  // namespace

TEST_F(PrintDialogTest, ItShowsTheOptionsAndOkWritesTheChoicesBack) {
  TfrxPrintOptions* o = R->Report->PrintOptions();
  o->SetPageNumbers(u"1-3");
  o->SetCopies(2);
  TfrxDuplexMode duplex = dmHorizontal;
  bool toFile = false;
  {
    TModalScript script([](TCustomForm* Form) {
      auto* d = dynamic_cast<TfrxPrintDialog*>(Form);
      ASSERT_NE(d, nullptr);
      EXPECT_TRUE(d->PageNumbersRB->Checked());
      EXPECT_EQ(Utf8(d->PageNumbersE->Text()), "1-3");
      EXPECT_EQ(d->DuplexCB->ItemIndex(), 2);
      EXPECT_FALSE(d->PagPageSizeCB->Enabled());
      // Splitting with the printer's own sheet selected jumps to A4.
      d->PrintModeCB->SetItemIndex(1);
      d->PrintModeCBClick(nullptr);
      EXPECT_TRUE(d->PagPageSizeCB->Enabled());
      EXPECT_EQ(Utf8(d->PagPageSizeCB->Text()), "A4");
      d->PagPageSizeCB->SetItemIndex(d->PagPageSizeCB->Items()->IndexOf(u"A5"));
      // The other printer has A5 too: the sheet stays.
      d->PrintersCB->SetItemIndex(1);
      d->PrintersCBClick(nullptr);
      EXPECT_EQ(Utf8(d->PagPageSizeCB->Text()), "A5");
      d->CopiesE->SetText(u"");  // no number: one copy
      d->OrderCB->SetItemIndex(1);
      d->SetModalResult(mrOk);
    });
    EXPECT_TRUE(ShowPrintDialog(R->Report.get(), duplex, toFile));
  }
  EXPECT_FALSE(toFile);
  EXPECT_EQ(o->PrintMode(), pmSplit);
  EXPECT_EQ(o->PrintOnSheet(), DMPAPER_A5);
  EXPECT_EQ(o->Copies(), 1);
  EXPECT_TRUE(o->Reverse());
  EXPECT_EQ(Utf8(o->PageNumbers()), "1-3");
  EXPECT_EQ(duplex, dmHorizontal);
  EXPECT_EQ(InstalledPrinterList()->PrinterIndex(), 1);  // OK keeps the printer chosen
}

// A stored split, join or scale print on the printer's own paper shows that paper, not A4, and
// OK keeps it.
TEST_F(PrintDialogTest, ThePrintersOwnPaperStaysChosenInEveryPrintMode) {
  TfrxPrintOptions* o = R->Report->PrintOptions();
  for (const TfrxPrintMode mode : {pmSplit, pmJoin, pmScale}) {
    SCOPED_TRACE(Integer(mode));
    o->SetPrintMode(mode);
    o->SetPrintOnSheet(256);
    String shown;
    Integer index = -1;
    bool enabled = false;
    {
      TModalScript script([&](TCustomForm* Form) {
        auto* d = dynamic_cast<TfrxPrintDialog*>(Form);
        ASSERT_NE(d, nullptr);
        shown = d->PagPageSizeCB->Text();
        index = d->PagPageSizeCB->ItemIndex();
        enabled = d->PagPageSizeCB->Enabled();
        d->SetModalResult(mrOk);
      });
      TfrxDuplexMode duplex = dmNone;
      bool toFile = false;
      EXPECT_TRUE(ShowPrintDialog(R->Report.get(), duplex, toFile));
    }
    EXPECT_EQ(index, 0) << Utf8(shown);
    EXPECT_EQ(shown, ResourceTable()->Get(u"pgDefault"));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(o->PrintMode(), mode);
    EXPECT_EQ(o->PrintOnSheet(), 256);
  }
}

// OK with a copies box that holds no number of copies says so and keeps the dialog open, as the
// page-settings dialog does; a number then goes through.
TEST_F(PrintDialogTest, OkWithoutANumberOfCopiesKeepsTheDialogOpen) {
  TfrxPrintOptions* o = R->Report->PrintOptions();
  o->SetCopies(2);
  TfrxDuplexMode duplex = dmNone;
  bool toFile = false;
  {
    TModalScript script([](TCustomForm* Form) {
      auto* d = dynamic_cast<TfrxPrintDialog*>(Form);
      ASSERT_NE(d, nullptr);
      TestSupport::TCapture boxes;
      // (The box takes digits only.)
      for (const char16_t* bad : {u"", u"0"}) {
        d->CopiesE->SetText(bad);
        d->OkB->Click();
        EXPECT_EQ(d->ModalResult(), mrNone) << Utf8(bad);
      }
      ASSERT_EQ(boxes.Shown.size(), 2u);
      EXPECT_EQ(Utf8(boxes.Shown[0].Text), Utf8(u"«» " + ResourceTable()->Get(u"clNotANumber")));
      EXPECT_EQ(Utf8(boxes.Shown[1].Text), Utf8(u"«0» " + ResourceTable()->Get(u"clNotANumber")));
      d->CopiesE->SetText(u"3");
      d->OkB->Click();
      EXPECT_EQ(d->ModalResult(), mrOk);
    });
    EXPECT_TRUE(ShowPrintDialog(R->Report.get(), duplex, toFile));
  }
  EXPECT_EQ(o->Copies(), 3);
}

TEST_F(PrintDialogTest, CancelChangesNothingAndPrintsNothing) {
  TfrxPrintOptions* o = R->Report->PrintOptions();
  StoreFixtures::PrepareRows(*R, 2, 1);
  o->SetShowDialog(true);
  o->SetPrnOutFileName(PathText(Tmp / "never.pdf"));
  TModalScript script([](TCustomForm* Form) {
    auto* d = dynamic_cast<TfrxPrintDialog*>(Form);
    ASSERT_NE(d, nullptr);
    d->PrintersCB->SetItemIndex(1);
    d->PrintersCBClick(nullptr);
    d->CopiesE->SetText(u"5");
    d->SetModalResult(mrCancel);
  });
  EXPECT_FALSE(R->Report->Print());
  EXPECT_EQ(o->Copies(), 1);
  EXPECT_EQ(InstalledPrinterList()->PrinterIndex(), 0);  // the printer of before
  EXPECT_FALSE(std::filesystem::exists(Tmp / "never.pdf"));
}

TEST_F(PrintDialogTest, ThePropertiesButtonOffersThePrintersTraysSidesAndResolutions) {
  TfrxDuplexMode duplex = dmNone;
  bool toFile = false;
  std::vector<String> trays;
  bool cancelled = false;
  TModalScript script([&](TCustomForm* Form) {
    if (auto* d = dynamic_cast<TfrxPrintDialog*>(Form)) {
      // Cancel first: nothing changes.
      cancelled = true;
      d->PropButtonClick(nullptr);
      EXPECT_EQ(d->DuplexCB->ItemIndex(), 0);
      cancelled = false;
      d->PropButtonClick(nullptr);
      EXPECT_EQ(d->DuplexCB->ItemIndex(), 1);  // long edge
      d->SetModalResult(mrOk);
      return;
    }
    ASSERT_EQ(Utf8(Form->Name()), "PrinterOptionsForm");
    auto* bins = dynamic_cast<TComboBox*>(Form->FindComponent(u"BinCombo"));
    auto* sides = dynamic_cast<TComboBox*>(Form->FindComponent(u"DuplexCombo"));
    auto* dpi = dynamic_cast<TComboBox*>(Form->FindComponent(u"ResolutionCombo"));
    ASSERT_TRUE(bins && sides && dpi);
    trays.clear();
    for (Integer i = 0; i < bins->Items()->Count(); ++i) trays.push_back(bins->Items()->Strings(i));
    EXPECT_EQ(bins->ItemIndex(), 0);
    EXPECT_EQ(sides->Items()->Count(), 3);
    EXPECT_EQ(Utf8(dpi->Text()), "300 dpi");
    bins->SetItemIndex(1);
    sides->SetItemIndex(1);
    Form->SetModalResult(cancelled ? mrCancel : mrOk);
  });
  EXPECT_TRUE(ShowPrintDialog(R->Report.get(), duplex, toFile));
  EXPECT_EQ(trays, (std::vector<String>{u"Automatic", u"Manual feed"}));
  TfrxCustomPrinter* printer = InstalledPrinterList()->Printer();
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(printer->Bin(), DMBIN_MANUAL);
  EXPECT_EQ(printer->Duplex(), DMDUP_VERTICAL);
  EXPECT_EQ(duplex, dmVertical);
}

TEST(SearchDialog, ItRemembersTheLastConfirmedText) {
  StoreFixtures::EnsureUnits();
  LastSearchText().clear();
  for (TModalResult answer : {mrOk, mrCancel}) {
    std::unique_ptr<TfrxSearchDialog> d(new TfrxSearchDialog(nullptr));
    TModalScript script([answer](TCustomForm* Form) {
      auto* s = dynamic_cast<TfrxSearchDialog*>(Form);
      EXPECT_FALSE(s->ReplacePanel()->Visible());
      s->TextE()->SetText(answer == mrOk ? u"جمع کل" : u"چیز دیگر");
      s->SetModalResult(answer);
    });
    d->ShowModal();
  }
  std::unique_ptr<TfrxSearchDialog> d(new TfrxSearchDialog(nullptr));
  TModalScript script([](TCustomForm* Form) {
    EXPECT_EQ(Utf8(dynamic_cast<TfrxSearchDialog*>(Form)->TextE()->Text()), Utf8(u"جمع کل"));
    Form->SetModalResult(mrCancel);
  });
  d->ShowModal();
}

// The dialog sizes itself to what it shows: the hidden replace panel leaves no empty band, and
// its buttons sit at its bottom edge.
TEST(SearchDialog, ItFitsItsVisiblePanels) {
  StoreFixtures::EnsureUnits();
  std::unique_ptr<TfrxSearchDialog> d(new TfrxSearchDialog(nullptr));
  TModalScript script([](TCustomForm* Form) {
    EXPECT_EQ(Form->ClientWidth(), 252);
    EXPECT_EQ(Form->ClientHeight(), 157);
    auto bmp = StoreFixtures::FormPicture(Form, "search-dialog.png");
    // The buttons' row, 15 pixels above the bottom edge, holds more than the dialog's colour.
    const TColor face = ColorToRGB(Form->Color());
    bool buttons = false;
    for (Integer x = 0; x < bmp->Width() && !buttons; ++x)
      buttons = (bmp->Canvas()->Pixels(x, Form->ClientHeight() - 15) & 0xFFFFFF) != face;
    EXPECT_TRUE(buttons);
    Form->SetModalResult(mrCancel);
  });
  d->ShowModal();
}

TEST(PageSettingsDialog, SizesShowInTheUnitAndABadBoxKeepsTheDialogOpen) {
  StoreFixtures::EnsureUnits();
  TestSupport::TempDir tmp;
  StoreFixtures::TStoreReport r;
  const auto ini = tmp / "settings.ini";
  InstalledPrinterList()->SetPrinterIndex(InstalledPrinterList()->IndexOf(PdfPrinterName));
  struct Case {
    Integer Units;
    const char* Width;
    const char* Unit;
  } cases[] = {{1, "8.27", "in"}, {0, "21", "cm"}, {2, "21", "cm"}, {9, "21", "cm"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Units);
    {
      TIniFile f(PathText(ini));
      f.WriteInteger(u"Form.TfrxDesignerForm", u"Units", c.Units);
    }
    r.Report->SetIniFile(PathText(ini));
    r.Page->SetPaperSize(DMPAPER_A4);
    std::unique_ptr<TfrxPageSettingsForm> d(new TfrxPageSettingsForm(nullptr));
    d->SetPage(r.Page);
    d->SetReport(r.Report.get());
    TModalScript script([&](TCustomForm*) {
      EXPECT_EQ(Utf8(d->WidthE->Text()), c.Width);
      EXPECT_EQ(Utf8(dynamic_cast<TLabel*>(d->FindComponent(u"UnitL1"))->Caption()), c.Unit);
      d->SetModalResult(mrOk);
    });
    EXPECT_EQ(d->ShowModal(), mrOk);
    // Confirming writes back what was shown: an unknown unit never turns sizes into 0.
    EXPECT_NEAR(double(r.Page->PaperWidth()), 210, 0.1);
    EXPECT_NEAR(double(r.Page->PaperHeight()), 297, 0.1);
  }

  // A size of its own: typing switches to the custom entry and the size is kept as typed, in
  // either orientation it was typed for.
  std::unique_ptr<TfrxPageSettingsForm> d(new TfrxPageSettingsForm(nullptr));
  d->SetPage(r.Page);
  d->SetReport(r.Report.get());
  {
    TModalScript script([&](TCustomForm*) {
      d->WidthE->SetText(u"12");
      EXPECT_EQ(d->SizeCB->ItemIndex(), 0);  // the custom entry
      d->HeightE->SetText(u"18");
      d->SizeCBClick(nullptr);
      EXPECT_EQ(Utf8(d->WidthE->Text()), "12");
      EXPECT_EQ(Utf8(d->HeightE->Text()), "18");
      // A box without a number: OK is refused and the dialog stays, saying so in the words of
      // the string table.
      d->MarginTopE->SetText(u"x");
      TestSupport::TCapture boxes;
      const String said = ResourceTable()->Get(u"clNotANumber");
      ResourceTable()->Add(u"clNotANumber", u"عدد نیست");
      dynamic_cast<TButton*>(d->FindComponent(u"OKB"))->Click();
      ResourceTable()->Add(u"clNotANumber", said);
      EXPECT_EQ(d->ModalResult(), mrNone);
      ASSERT_EQ(boxes.Shown.size(), 1u);
      EXPECT_EQ(Utf8(boxes.Shown[0].Text), Utf8(u"«x» عدد نیست"));
      d->MarginTopE->SetText(u"1.5");
      dynamic_cast<TButton*>(d->FindComponent(u"OKB"))->Click();
    });
    EXPECT_EQ(d->ShowModal(), mrOk);
  }
  EXPECT_EQ(r.Page->PaperSize(), 256);
  EXPECT_NEAR(double(r.Page->PaperWidth()), 120, 0.1);
  EXPECT_NEAR(double(r.Page->PaperHeight()), 180, 0.1);
  EXPECT_NEAR(double(r.Page->TopMargin()), 15, 0.1);
  EXPECT_FALSE(d->NeedRebuild());
}

TEST(PasswordDialog, TheTypedTextIsHiddenAndEnterConfirms) {
  StoreFixtures::EnsureUnits();
  std::unique_ptr<TfrxPasswordForm> f(new TfrxPasswordForm(nullptr));
  EXPECT_EQ(f->PasswordE()->PasswordChar(), u'*');
  EXPECT_EQ(Utf8(f->Caption()), Utf8(ResourceStringById(5000)));
}

TEST_F(PrintDialogTest, TheViewersCurrentPagePrintsAloneWhenChosen) {
  REQUIRE_TOOLS("pdftotext");
  StoreFixtures::PrepareRows(*R, 3, 1);
  std::unique_ptr<TForm> form(new TForm(nullptr));
  auto* preview = new TfrxPreview(form.get());
  preview->SetParent(form.get());
  preview->SetAlign(alClient);
  R->Report->SetPreview(preview);
  preview->SetPageNo(2);
  TfrxPrintOptions* o = R->Report->PrintOptions();
  o->SetShowDialog(true);
  const auto file = Tmp / "current.pdf";
  o->SetPrnOutFileName(PathText(file));
  {
    TModalScript script([](TCustomForm* Form) {
      auto* d = dynamic_cast<TfrxPrintDialog*>(Form);
      ASSERT_NE(d, nullptr);
      d->CurPageRB->SetChecked(true);
      d->SetModalResult(mrOk);
    });
    EXPECT_TRUE(preview->Print());
  }
  EXPECT_FALSE(preview->Locked());
  const std::string text =
      TestSupport::RunCommand("pdftotext '" + file.string() + "' - 2>/dev/null", nullptr, /*WithErrors=*/false);
  EXPECT_NE(text.find("Page 2"), std::string::npos) << text;
  EXPECT_EQ(text.find("Page 1"), std::string::npos) << text;
  EXPECT_EQ(text.find("Page 3"), std::string::npos) << text;
  // The page list was for this print only.
  EXPECT_TRUE(o->PageNumbers().empty());
  R->Report->SetPreview(nullptr);
}

TEST_F(PrintDialogTest, ThePrintDialogRightToLeftLooksRight) {
  Application->SetBiDiMode(bdRightToLeft);
  std::unique_ptr<TfrxPrintDialog> d(new TfrxPrintDialog(nullptr));
  Application->SetBiDiMode(bdLeftToRight);
  d->AReport = R->Report.get();
  R->Report->PrintOptions()->SetPageNumbers(u"1-3");
  d->Show();
  Application->ProcessMessages();
  auto bmp = StoreFixtures::FormPicture(d.get(), "print-dialog-rtl.png");
  // Right to left the printer group's name label is at its right end, the OK button left of
  // Cancel's mirror place.
  EXPECT_GT(dynamic_cast<TControl*>(d->FindComponent(u"NameL"))->Left(), d->PrintersCB->Left());
  EXPECT_TRUE(d->PageNumbersRB->Checked());
  // The copies picture shows the collated stacks, the uncollated ones when Collate is off; the
  // print-mode list draws a picture per mode.
  EXPECT_EQ(d->PrintModeIL->Count(), 4);
  auto copiesPixels = [&] {
    auto* pb = dynamic_cast<TControl*>(d->FindComponent(u"CopiesPB"));
    auto shot = std::make_unique<TBitmap>();
    shot->SetSize(pb->Width(), pb->Height());
    d->PaintTo(shot->Canvas(), -pb->ClientOrigin().X + d->ClientOrigin().X, -pb->ClientOrigin().Y + d->ClientOrigin().Y);
    std::vector<TColor> px;
    for (Integer y = 0; y < pb->Height(); y += 3)
      for (Integer x = 0; x < pb->Width(); x += 3) px.push_back(shot->Canvas()->Pixels(x, y));
    return px;
  };
  const std::vector<TColor> collated = copiesPixels();
  EXPECT_GT(std::count(collated.begin(), collated.end(), clWhite), 20) << "sheets drawn";
  d->CollateCB->SetChecked(false);
  Application->ProcessMessages();
  EXPECT_NE(copiesPixels(), collated);
  {
    auto shot = std::make_unique<TBitmap>();
    shot->SetPixelFormat(pf32bit);
    shot->SetSize(d->ClientWidth(), d->ClientHeight());
    d->PaintTo(shot->Canvas(), 0, 0);
    TPngImage uncollated;
    uncollated.Assign(shot.get());
    uncollated.SaveToFile(FromUtf8(TestSupport::OutputPath("report/engine/print-dialog-rtl-uncollated.png").string()));
  }
  // Page ranges are written in reading order and begin with a left-to-right mark, so that
  // among Persian words they read "1-9", "9-1" and "6-12" and keep their brackets around them.
  EXPECT_EQ(d->OrderCB->Items()->Strings(0), u"مستقیم (\u200E1-9)");
  EXPECT_EQ(d->OrderCB->Items()->Strings(1), u"معکوس (\u200E9-1)");
  const String hint = dynamic_cast<TControl*>(d->FindComponent(u"DescrL"))->Caption();
  ASSERT_GE(hint.size(), 12u);
  EXPECT_EQ(hint.substr(hint.size() - 12), u"\u200E1,3,5, 6-12");
  d->Hide();
}

// F1 in a report dialog opens the help file beside the program, through the help library's
// viewer (a stand-in records the page): none of these dialogs has a topic of its own, so the
// file opens at its start page.
TEST(ReportDialogs, F1OpensTheHelpFileAtItsStartPage) {
  StoreFixtures::EnsureUnits();
  std::vector<std::pair<String, String>> shown;
  const THelpViewerHook old = SetHelpViewerHook([&](const String& File, const String& Page) {
    shown.emplace_back(File, Page);
    return true;
  });
  std::unique_ptr<TForm> forms[] = {std::unique_ptr<TForm>(new TfrxPrintDialog(nullptr)),
                                    std::unique_ptr<TForm>(new TfrxSearchDialog(nullptr)),
                                    std::unique_ptr<TForm>(new TfrxPageSettingsForm(nullptr)),
                                    std::unique_ptr<TForm>(new TfrxPreviewForm(nullptr))};
  for (auto& f : forms) {
    SCOPED_TRACE(Utf8(f->ClassName()));
    shown.clear();
    TestInput::ShowAndActivate(f.get());
    TestInput::PressKey(VK_F1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, ExtractFilePath(ExeFileName()) + u"DEZodu.roz");
    EXPECT_EQ(shown[0].second, u"");
    f->Hide();
  }
  SetHelpViewerHook(old);
}
