// Printing prepared pages to a printer that writes PDF files: which pages in which order, the
// copies and their numbers, the sheets of the scale, split and join modes, the print options
// given back afterwards, and the failures that must not pass for a print (nothing printed,
// cancelled, a printer that is gone, an error in the middle of a job).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <cctype>
#include <string>
#include <vector>

#include "platform/print/TestPrinters.h"
#include "report/engine/PagePrinting.h"
#include "report/engine/PrinterLayer.h"
#include "report/model/document/ReportOptions.h"
#include "platform/ui/controls/Forms.h"
#include "tests/report/engine/StoreFixtures.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TestSupport.h"

using StoreFixtures::TStoreReport;
using StoreFixtures::Utf8;

namespace {

String Native(const std::filesystem::path& p) {
  String s;
  for (char c : p.string()) s += Char(static_cast<unsigned char>(c));
  return s;
}

std::string Run(const std::string& Command) {
  return TestSupport::RunCommand(Command, nullptr, /*WithErrors=*/false);
}

struct TPdf {
  int Pages = 0;
  std::vector<std::pair<double, double>> Sizes;  // points, per page
  std::vector<std::string> Texts;                // per page
};

// The number after Key in Text from Pos on (searching forward), or -1.
double NumberAfter(const std::string& Text, const std::string& Key, size_t& Pos) {
  Pos = Text.find(Key, Pos);
  if (Pos == std::string::npos) return -1;
  Pos += Key.size();
  while (Pos < Text.size() && Text[Pos] == ' ') ++Pos;
  size_t end = Pos;
  while (end < Text.size() && (isdigit(static_cast<unsigned char>(Text[end])) || Text[end] == '.')) ++end;
  if (end == Pos) return -1;
  const double v = std::stod(Text.substr(Pos, end - Pos));
  Pos = end;
  return v;
}

TPdf ReadPdf(const std::filesystem::path& File) {
  TPdf pdf;
  const std::string info = Run("pdfinfo -l 1000 '" + File.string() + "' 2>/dev/null");
  size_t pos = 0;
  const double pages = NumberAfter(info, "Pages:", pos);
  pdf.Pages = pages < 0 ? 0 : int(pages);
  // "Page    1 size: 595.276 x 841.89 pts (A4)"
  pos = 0;
  while ((pos = info.find(" size:", pos)) != std::string::npos) {
    const double w = NumberAfter(info, " size:", pos);
    const double h = NumberAfter(info, "x", pos);
    pdf.Sizes.emplace_back(w, h);
  }
  for (int p = 1; p <= pdf.Pages; ++p)
    pdf.Texts.push_back(Run("pdftotext -f " + std::to_string(p) + " -l " + std::to_string(p) + " '" +
                            File.string() + "' - 2>/dev/null"));
  return pdf;
}

// The "Page n" footers in sheet order; 0 for a sheet without one.
std::vector<int> FooterOrder(const TPdf& Pdf) {
  std::vector<int> order;
  for (const std::string& text : Pdf.Texts) {
    size_t pos = 0;
    const double n = NumberAfter(text, "Page ", pos);
    order.push_back(n < 0 ? 0 : int(n));
  }
  return order;
}

TTestPrinter Office() {
  TTestPrinter p;
  p.Name = u"Office";
  p.Dpi = 150;
  return p;
}

class PagePrintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StoreFixtures::EnsureUnits();
    System = std::make_unique<TTestPrinterScope>(std::vector<TTestPrinter>{Office()}, u"Office", Native(Tmp.path()));
    // The list is made once per process: it must see this test's printers.
    InstalledPrinterList()->FillPrinters();
    InstalledPrinterList()->SetPrinterIndex(InstalledPrinterList()->IndexOf(u"Office"));
    R = std::make_unique<TStoreReport>();
    Options()->SetShowDialog(false);
    Options()->SetPrinter(u"Office");
  }
  void TearDown() override {
    R.reset();
    // The printers let go of the test's devices while those are still there.
    InstalledPrinterList()->Clear();
    System.reset();
    InstalledPrinterList()->FillPrinters();
    InstalledPrinterList()->SetPrinterIndex(0);
  }
  TfrxPrintOptions* Options() { return R->Report->PrintOptions(); }
  std::filesystem::path Output(const std::string& Name) {
    const auto file = Tmp / Name;
    Options()->SetPrnOutFileName(Native(file));
    return file;
  }

  TestSupport::TempDir Tmp;
  std::unique_ptr<TTestPrinterScope> System;
  std::unique_ptr<TStoreReport> R;
};

}  // namespace

TEST(SheetCounting, LeftoversOfElevenMillimetresTakeAnotherSheet) {
  struct Case {
    Extended P1, P3;
    Integer X;
  } cases[] = {{420, 210, 2}, {425, 210, 2}, {432, 210, 3}, {210, 210, 1}, {100, 210, 1}, {205, 210, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.P1);
    Integer x = -1, y = -1;
    CountSheetsForPage(c.P1, 297, c.P3, 297, x, y);
    EXPECT_EQ(x, c.X);
    EXPECT_EQ(y, 1);
  }
  // An A3 page on A4 sheets: 2 x 2 upright, 1 x 2 turned, so the sheets turn.
  Integer x = 0, y = 0;
  bool rotate = false;
  ChooseSplitOrientation(x, y, rotate, 297, 420, 210, 297);
  EXPECT_TRUE(rotate);
  EXPECT_EQ(x * y, 2);
  // A5 pages on an A4 sheet: 2 x 2 against 1 x 2.
  ChooseSplitOrientation(x, y, rotate, 210, 297, 148, 210);
  EXPECT_TRUE(rotate);
  EXPECT_EQ(x * y, 2);
  // A tie keeps the sheet upright.
  ChooseSplitOrientation(x, y, rotate, 210, 210, 100, 100);
  EXPECT_FALSE(rotate);
}

TEST_F(PagePrintingTest, PagesComeOutInTheOrderAndSelectionAsked) {
  REQUIRE_TOOLS("pdfinfo", "pdftotext");
  StoreFixtures::PrepareRows(*R, 5, 3);
  struct Case {
    const char* What;
    String PageNumbers;
    TfrxPrintPages Which;
    bool Reverse;
    std::vector<int> Order;
  } cases[] = {
      {"all", u"", ppAll, false, {1, 2, 3, 4, 5}},
      {"reverse", u"", ppAll, true, {5, 4, 3, 2, 1}},
      {"odd", u"", ppOdd, false, {1, 3, 5}},
      {"even, reversed", u"", ppEven, true, {4, 2}},
      {"a list with a range", u"2, 4-5", ppAll, false, {2, 4, 5}},
      {"a range past the end", u"1-6", ppAll, false, {1, 2, 3, 4, 5}},
      {"a descending range", u"3-1", ppAll, false, {3, 2, 1}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const auto file = Output("order" + std::to_string(n++) + ".pdf");
    Options()->SetPageNumbers(c.PageNumbers);
    Options()->SetPrintPages(c.Which);
    Options()->SetReverse(c.Reverse);
    EXPECT_TRUE(R->Report->Print());
    const TPdf pdf = ReadPdf(file);
    EXPECT_EQ(FooterOrder(pdf), c.Order);
    ASSERT_FALSE(pdf.Sizes.empty());
    // A4 at its own size.
    EXPECT_NEAR(pdf.Sizes[0].first, 595.3, 1);
    EXPECT_NEAR(pdf.Sizes[0].second, 841.9, 1);
  }
  // The rows and the Persian title reach the paper as text.
  const TPdf pdf = ReadPdf(Tmp / "order0.pdf");
  EXPECT_NE(pdf.Texts[1].find("Item 5"), std::string::npos) << pdf.Texts[1];
  // (The text layer may give the Arabic letters in their presentation forms.)
  const bool title = pdf.Texts[0].find(Utf8(u"فاکتور")) != std::string::npos ||
                     pdf.Texts[0].find(Utf8(u"\uFED3\uFE8E\uFB90\uFE98\uFEEE\u0631")) != std::string::npos;
  EXPECT_TRUE(title) << pdf.Texts[0];
}

TEST_F(PagePrintingTest, APageListThatNamesNoPagePrintsNothingAndSaysSo) {
  StoreFixtures::PrepareRows(*R, 5, 3);
  for (const String& list : {String(u"7-9"), String(u"12")}) {
    SCOPED_TRACE(Utf8(list));
    const auto file = Output("none.pdf");
    Options()->SetPageNumbers(list);
    EXPECT_FALSE(R->Report->Print());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(InstalledPrinterList()->Printer()->Printing());
  }
  // Only odd pages asked of a report whose list holds only even ones.
  Options()->SetPageNumbers(u"2,4");
  Options()->SetPrintPages(ppOdd);
  EXPECT_FALSE(R->Report->Print());
}

TEST_F(PagePrintingTest, CopiesAreCollatedOrLeftToThePrinter) {
  REQUIRE_TOOLS("pdfinfo", "pdftotext");
  StoreFixtures::PrepareRows(*R, 3, 2);
  std::vector<std::pair<int, Integer>> printed;  // page number, copy number
  R->Report->OnPrintPage = [&](TfrxReportPage*, Integer CopyNo) {
    printed.emplace_back(int(printed.size()), CopyNo);
  };
  TfrxPrinter* printer = dynamic_cast<TfrxPrinter*>(InstalledPrinterList()->Printer());
  ASSERT_NE(printer, nullptr);

  // Collated: two passes, the printer asked for one copy, the memos numbered per pass.
  auto file = Output("collate.pdf");
  Options()->SetCopies(2);
  Options()->SetCollate(true);
  EXPECT_TRUE(R->Report->Print());
  EXPECT_EQ(FooterOrder(ReadPdf(file)), (std::vector<int>{1, 2, 3, 1, 2, 3}));
  ASSERT_EQ(printed.size(), 6u);
  EXPECT_EQ(printed[0].second, 1);
  EXPECT_EQ(printed[3].second, 2);
  EXPECT_EQ(printer->Mode()->dmCopies, 1);

  // Not collated: one pass, the printer makes the copies, the memos say copy 1.
  printed.clear();
  file = Output("copies.pdf");
  Options()->SetCopies(3);
  Options()->SetCollate(false);
  EXPECT_TRUE(R->Report->Print());
  EXPECT_EQ(ReadPdf(file).Pages, 3);
  ASSERT_EQ(printed.size(), 3u);
  EXPECT_EQ(printed[2].second, 1);
  EXPECT_EQ(printer->Mode()->dmCopies, 3);
  // The copy number is 0 again outside a print.
  EXPECT_EQ(R->Pages()->CopyNo(), 0);
}

TEST_F(PagePrintingTest, ATwoSidedCollatedCopyStartsOnAFrontSide) {
  REQUIRE_TOOLS("pdfinfo", "pdftotext");
  StoreFixtures::PrepareRows(*R, 3, 2);
  const auto file = Output("duplex.pdf");
  Options()->SetCopies(2);
  Options()->SetCollate(true);
  Options()->SetDuplex(dmVertical);
  EXPECT_TRUE(R->Report->Print());
  // Three pages and the empty back of the third sheet, twice.
  EXPECT_EQ(FooterOrder(ReadPdf(file)), (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 0}));
  EXPECT_EQ(Options()->Duplex(), dmVertical);
}

TEST_F(PagePrintingTest, SheetModesScaleSplitAndJoinPages) {
  REQUIRE_TOOLS("pdfinfo", "pdftotext");
  struct Case {
    const char* What;
    TfrxPrintMode Mode;
    Integer PagePaper;  // of the report page
    Integer Sheet;
    int Sheets;
    double Width, Height;  // of the first sheet, points
  } cases[] = {
      // A4 pages scaled onto A5 sheets.
      {"scale", pmScale, DMPAPER_A4, DMPAPER_A5, 3, 419.5, 595.3},
      // One A3 page over two turned A4 sheets, three times.
      {"split", pmSplit, DMPAPER_A3, DMPAPER_A4, 6, 841.9, 595.3},
      // Two A5 pages side by side on a turned A4 sheet: three pages on two sheets.
      {"join", pmJoin, DMPAPER_A5, DMPAPER_A4, 2, 841.9, 595.3},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    R = std::make_unique<TStoreReport>();
    Options()->SetShowDialog(false);
    Options()->SetPrinter(u"Office");
    Options()->SetSplicingLine(0);
    R->Page->SetPaperSize(c.PagePaper);
    StoreFixtures::PrepareRows(*R, 3, 2);
    const auto file = Output("mode" + std::to_string(n++) + ".pdf");
    Options()->SetPrintMode(c.Mode);
    Options()->SetPrintOnSheet(c.Sheet);
    EXPECT_TRUE(R->Report->Print());
    const TPdf pdf = ReadPdf(file);
    // Kept to look at.
    const auto kept = TestSupport::OutputPath(std::string("printing/") + c.What + ".pdf");
    std::filesystem::create_directories(kept.parent_path());
    std::filesystem::copy_file(file, kept, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(pdf.Pages, c.Sheets);
    ASSERT_FALSE(pdf.Sizes.empty());
    EXPECT_NEAR(pdf.Sizes[0].first, c.Width, 1);
    EXPECT_NEAR(pdf.Sizes[0].second, c.Height, 1);
    if (c.Mode == pmJoin) {
      // (The footers sit below an A5 page: the rows tell the pages apart.)
      EXPECT_NE(pdf.Texts[0].find("Item 1"), std::string::npos) << pdf.Texts[0];
      EXPECT_NE(pdf.Texts[0].find("Item 3"), std::string::npos) << pdf.Texts[0];
      EXPECT_NE(pdf.Texts[1].find("Item 5"), std::string::npos) << pdf.Texts[1];
    }
    if (c.Mode == pmScale) {
      // The memos were told the smaller of the two ratios while they were drawn; 1 again now.
      EXPECT_EQ(R->Pages()->PrintScale(), 1);
    }
  }
}

TEST_F(PagePrintingTest, TheOptionsAreTheReportsAgainAfterThePrint) {
  StoreFixtures::PrepareRows(*R, 2, 2);
  Output("restore.pdf");
  Options()->SetCopies(0);  // the job takes 1
  bool after = false, before = false;
  R->Report->OnPrintReport = [&](TObject*) { before = true; };
  R->Report->OnAfterPrintReport = [&](TObject*) { after = true; };
  EXPECT_TRUE(R->Report->Print());
  EXPECT_TRUE(before);
  EXPECT_TRUE(after);
  EXPECT_EQ(Options()->Copies(), 0);
  EXPECT_EQ(Utf8(Options()->PrnOutFileName()), (Tmp / "restore.pdf").string());
}

TEST_F(PagePrintingTest, ACancelledOrFailedJobIsNoSuccessAndLeavesNoOpenDocument) {
  StoreFixtures::PrepareRows(*R, 4, 2);
  TfrxCustomPrinter* printer = InstalledPrinterList()->Printer();

  // Cancelled after the second page.
  Output("cancel.pdf");
  int pages = 0;
  R->Report->OnPrintPage = [&](TfrxReportPage*, Integer) {
    if (++pages == 2) R->Report->SetTerminated(true);
  };
  EXPECT_FALSE(R->Report->Print());
  EXPECT_FALSE(printer->Printing());

  // An error in the middle: the job is aborted and the error passes on.
  Output("error.pdf");
  bool after = false;
  R->Report->OnAfterPrintReport = [&](TObject*) { after = true; };
  int seen = 0;
  R->Report->OnPrintPage = [&](TfrxReportPage*, Integer) {
    if (++seen == 3) throw Exception(u"paper jam");
  };
  EXPECT_THROW(R->Report->Print(), Exception);
  EXPECT_TRUE(after);
  EXPECT_FALSE(printer->Printing());
  EXPECT_EQ(Options()->Copies(), 1);

  // The printer went away: said plainly, nothing printed.
  R->Report->OnPrintPage = nullptr;
  System->SetPrinters({}, u"");
  const auto file = Output("gone.pdf");
  EXPECT_FALSE(R->Report->Print());
  EXPECT_FALSE(std::filesystem::exists(file));
}

// Print to a file over an existing one on a disk that fills up part way: the old file stays as it
// was, nothing is left beside it, and the print is no success but an error the user reads in
// Persian, with the file's name.
TEST_F(PagePrintingTest, AFullDiskLeavesTheOldFileAndSaysSoInPersian) {
  StoreFixtures::PrepareRows(*R, 4, 2);
  const auto file = Output("x.prn");
  const std::string old(20000, 'o');
  TestSupport::WriteFile(file, old);
  R->Report->EngineOptions()->SetNewSilentMode(simReThrow);
  Application->SetBiDiMode(bdRightToLeft);
  String message;
  bool printed = false;
  for (const rlim_t room : {rlim_t(0), rlim_t(4096)}) {
    SCOPED_TRACE(room);
    try {
      TestSupport::ScopedFileSizeLimit full(room);
      printed = R->Report->Print();
    } catch (const Exception& e) {
      message = e.Message();
    }
    EXPECT_FALSE(printed);
    EXPECT_EQ(TestSupport::ReadFile(file), old);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Tmp.path())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"x.prn"});
    EXPECT_NE(message.find(u"نوشتن پرونده ممکن نشد و پرونده همان‌گونه که بود مانده است"), String::npos) << Utf8(message);
    EXPECT_NE(message.find(u"جای خالی دیسک برای آن کافی نیست."), String::npos) << Utf8(message);
    EXPECT_NE(message.find(Native(file)), String::npos) << Utf8(message);
    message.clear();
  }
  // A read-only file is refused before anything is written, in Persian too (the superuser may
  // write any file).
  if (::geteuid() != 0) {
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    try {
      R->Report->Print();
    } catch (const Exception& e) {
      message = e.Message();
    }
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    EXPECT_NE(message.find(u"این پرونده فقط خواندنی است."), String::npos) << Utf8(message);
  }
  Output("missing/x.prn");
  message.clear();
  try {
    R->Report->Print();
  } catch (const Exception& e) {
    message = e.Message();
  }
  EXPECT_NE(message.find(u"پوشه‌ای که پرونده باید در آن نوشته شود وجود ندارد."), String::npos) << Utf8(message);
  // A folder's name: said in Persian too, the folder left as it was.
  std::filesystem::create_directory(Output("folder.prn"));
  message.clear();
  try {
    R->Report->Print();
  } catch (const Exception& e) {
    message = e.Message();
  }
  EXPECT_NE(message.find(u"این نام، نام یک پوشه است، نه یک پرونده."), String::npos) << Utf8(message);
  EXPECT_EQ(message.find(u"It is"), String::npos) << Utf8(message);
  EXPECT_TRUE(std::filesystem::is_directory(Tmp / "folder.prn"));
  Application->SetBiDiMode(bdLeftToRight);
  Output("x.prn");
  // With room again the print replaces the file.
  EXPECT_TRUE(R->Report->Print());
  EXPECT_EQ(TestSupport::ReadFile(file).substr(0, 5), "%PDF-");
}

// A job whose pages have papers of their own: each sheet comes out with its page's paper.
TEST_F(PagePrintingTest, EachPageOfAJobGetsItsOwnPaper) {
  REQUIRE_TOOLS("pdfinfo", "pdftotext");
  auto* second = new TfrxReportPage(R->Report.get());
  second->SetName(u"Page2");
  second->SetPaperSize(DMPAPER_A5);
  second->SetOrientation(poLandscape);
  auto* note = new TfrxMemoView(second);
  note->SetName(u"Note");
  note->SetBounds(10, 10, 300, 20);
  note->SetText(u"Page 2");
  TfrxPreviewPages* pages = R->Pages();
  pages->Initialize();
  pages->AddSourcePage(R->Page);
  pages->AddSourcePage(second);
  pages->BeginPass();
  pages->AddPage(R->Page);
  R->PageNo->SetText(u"Page 1");
  pages->AddObject(R->Footer);
  pages->AddPage(second);
  pages->AddObject(note);
  pages->AddPage(R->Page);
  R->PageNo->SetText(u"Page 3");
  pages->AddObject(R->Footer);
  pages->Finish();

  const auto file = Output("papers.pdf");
  EXPECT_TRUE(R->Report->Print()) << Utf8(R->Report->Errors()->Text());
  const TPdf pdf = ReadPdf(file);
  ASSERT_EQ(pdf.Pages, 3);
  ASSERT_GE(pdf.Sizes.size(), 3u);  // (the file's size follows the pages')
  EXPECT_EQ(FooterOrder(pdf), (std::vector<int>{1, 2, 3}));
  // A4 portrait, A5 landscape, A4 portrait again.
  const std::pair<double, double> sizes[] = {{595.3, 841.9}, {595.3, 419.5}, {595.3, 841.9}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(pdf.Sizes[i].first, sizes[i].first, 1);
    EXPECT_NEAR(pdf.Sizes[i].second, sizes[i].second, 1);
  }
}

// A printer that went away after it was chosen: the user reads why in Persian, with its name.
TEST_F(PagePrintingTest, APrinterGoneIsSaidInPersian) {
  StoreFixtures::PrepareRows(*R, 2, 2);
  R->Report->EngineOptions()->SetNewSilentMode(simReThrow);
  Application->SetBiDiMode(bdRightToLeft);
  System->SetPrinters({}, u"");
  String message;
  try {
    EXPECT_FALSE(R->Report->Print());
  } catch (const Exception& e) {
    message = e.Message();
  }
  Application->SetBiDiMode(bdLeftToRight);
  EXPECT_NE(message.find(u"چاپگری با نام «"), String::npos) << Utf8(message);
  EXPECT_NE(message.find(u"Office"), String::npos) << Utf8(message);
  EXPECT_EQ(message.find(u"no printer named"), String::npos) << Utf8(message);
}
