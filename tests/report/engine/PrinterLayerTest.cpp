// The printer list and printer objects over printers the tests describe: which printer is
// current, paper choice, orientation, the device mode a job gets, and printers that go away.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "platform/print/TestPrinters.h"
#include "platform/rtl/CodePages.h"
#include "report/engine/PrinterLayer.h"
#include "report/model/base/StringTable.h"
#include "tests/report/engine/StoreFixtures.h"
#include "tests/support/TestSupport.h"

using StoreFixtures::Utf8;

namespace {

// Widens the path one byte at a time, without decoding it, so a character stored as two bytes
// becomes two Chars. The cast through unsigned char matters where char is signed: byte 0xC3 would
// otherwise sign-extend to 0xFFC3 instead of 0x00C3.
String NativeName(const std::filesystem::path& p) {
  String s;
  for (char c : p.string()) s += Char(static_cast<unsigned char>(c));
  return s;
}

// Sets just the name and the margin; the tests also count on the defaults of TTestPrinter for
// papers, bins and resolution, so changing those defaults changes the expected values below. The
// margin is in tenths of a millimetre: 42 is 4.2 mm, which the printer reports as 4.
TTestPrinter OfficePrinter(const String& Name = u"Office") {
  TTestPrinter p;
  p.Name = Name;
  p.MarginTenths = 42;
  return p;
}

// Keeps the list's own order, because the tests compare positions as well as names.
std::vector<String> Names(TfrxPrinters& List) {
  std::vector<String> names;
  for (Integer i = 0; i < List.Printers()->Count(); ++i) names.push_back(List.Printers()->Strings(i));
  return names;
}

// The Objects slot carries the paper number itself in place of a pointer to an object, so it must
// be cast back and never dereferenced. Going through intptr_t keeps the conversion legal where
// pointers are wider than Integer.
Integer PaperId(TfrxCustomPrinter* P, Integer Index) {
  return Integer(reinterpret_cast<std::intptr_t>(P->Papers()->Objects(Index)));
}

// The framework builds a new fixture for each test, so each has its own Tmp for the files its
// printers write.
class PrinterLayerTest : public ::testing::Test {
 protected:
  void SetUp() override { StoreFixtures::EnsureUnits(); }
  TestSupport::TempDir Tmp;
};

}  // namespace

// The PDF printer comes after the installed ones and does not count as physical. With nothing
// installed it is the sole entry, at index 0, and so becomes the current printer.
TEST_F(PrinterLayerTest, ListsTheSystemPrintersWithThePdfPrinterAndPicksTheDefault) {
  const String pdf = PdfPrinterName;
  struct Case {
    const char* What;
    std::vector<TTestPrinter> Printers;
    String Default;
    std::vector<String> Names;
    bool Physical;
    Integer Current;
  } cases[] = {
      {"none installed", {}, u"", {pdf}, false, 0},
      {"one", {OfficePrinter()}, u"Office", {u"Office", pdf}, true, 0},
      {"two, default named in other case", {OfficePrinter(), OfficePrinter(u"Home")}, u"HOME", {u"Office", u"Home", pdf}, true, 1},
      // Without a system default the platform names the first installed printer.
      {"two, no default", {OfficePrinter(), OfficePrinter(u"Home")}, u"", {u"Office", u"Home", pdf}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // The scope has to come before the list, which reads the installed printers when it is built.
    // Destruction runs the other way round, so the list goes while its printers are still
    // described.
    TTestPrinterScope system(c.Printers, c.Default, NativeName(Tmp.path()));
    TfrxPrinters list;
    EXPECT_EQ(Names(list), c.Names);
    EXPECT_EQ(list.HasPhysicalPrinters(), c.Physical);
    EXPECT_EQ(list.PrinterIndex(), c.Current);
    ASSERT_NE(list.Printer(), nullptr);
    // Current indexes the row's own Names: in the third row 1 gives "Home", although the default
    // was spelled "HOME".
    EXPECT_EQ(list.Printer()->Name(), c.Names[size_t(c.Current)]);
    EXPECT_TRUE(list.Printer()->Initialized()) << Utf8(list.Printer()->LastError());
    EXPECT_EQ(list.Printer()->DefPaper(), DMPAPER_A4);
    EXPECT_EQ(list.Printer()->DefPaperWidth(), 210);
    EXPECT_EQ(list.Printer()->DefPaperHeight(), 297);
    // The lookup ignores case too. Office is first in each row that has installed printers; in the
    // empty row the name is missing and the answer is -1.
    EXPECT_EQ(list.IndexOf(u"office"), c.Physical ? 0 : -1);
  }
}

TEST_F(PrinterLayerTest, CurrentPrinterFollowsIndexAndRefusesOneOutsideTheList) {
  // Home as the default puts the current index at 1, so the later move to 0 is a real change. With
  // the PDF printer the valid indexes are 0 to 2, which makes 3 the first one past the end and -2
  // the first below the special value -1.
  TTestPrinterScope system({OfficePrinter(), OfficePrinter(u"Home")}, u"Home", NativeName(Tmp.path()));
  TfrxPrinters list;
  ASSERT_EQ(list.PrinterIndex(), 1);
  EXPECT_TRUE(list.SetPrinterIndex(0));
  EXPECT_EQ(list.Printer()->Name(), u"Office");
  EXPECT_TRUE(list.Printer()->Initialized());
  for (Integer bad : {3, 99, -2}) {
    EXPECT_FALSE(list.SetPrinterIndex(bad)) << bad;
    // A refused index leaves the earlier choice in place instead of falling back to the default,
    // which would be 1 here.
    EXPECT_EQ(list.PrinterIndex(), 0) << bad;
    EXPECT_EQ(list.GetItem(bad), nullptr) << bad;
  }
  // -1 goes back to the system's default printer.
  EXPECT_TRUE(list.SetPrinterIndex(-1));
  EXPECT_EQ(list.PrinterIndex(), 1);
}

TEST_F(PrinterLayerTest, PapersAndBinsByIdAndByName) {
  TTestPrinterScope system({OfficePrinter()}, u"Office", NativeName(Tmp.path()));
  TfrxPrinters list;
  TfrxCustomPrinter* p = list.Printer();
  ASSERT_TRUE(p->Initialized());
  const String custom = ResourceTable()->Get(u"prCustom");
  // Four entries are the custom size at index 0 plus three papers of the device, so device papers
  // start at index 1.
  ASSERT_EQ(p->Papers()->Count(), 4);
  EXPECT_EQ(p->Papers()->Strings(0), custom);
  EXPECT_EQ(PaperId(p, 0), DMPAPER_USER);
  EXPECT_EQ(p->PaperIndex(DMPAPER_A5), 2);
  // Lookups by id and by name fail differently: an unknown id gives -1, while an unknown name
  // falls back to a usable value, DMPAPER_USER for papers and DMBIN_AUTO for bins.
  EXPECT_EQ(p->PaperIndex(DMPAPER_A3), -1);
  EXPECT_EQ(p->PaperNameToNumber(u"Letter"), DMPAPER_LETTER);
  EXPECT_EQ(p->PaperNameToNumber(u"no such paper"), DMPAPER_USER);
  EXPECT_EQ(p->Bins()->Strings(0), ResourceTable()->Get(u"prDefault"));
  EXPECT_EQ(p->BinNameToNumber(u"Manual feed"), DMBIN_MANUAL);
  EXPECT_EQ(p->BinNameToNumber(u"no such bin"), DMBIN_AUTO);
  EXPECT_EQ(p->BinIndex(DMBIN_MANUAL), 1);
  EXPECT_EQ(p->DPI(), (TPoint{300, 300}));
}

// Sizes are in millimetres. A named paper is stored upright and turned for landscape, so A5 goes
// from 148 x 210 to 210 x 148. A custom size is taken as already turned and is not swapped.
TEST_F(PrinterLayerTest, ViewParamsMeasureThePaperInEitherOrientation) {
  TTestPrinterScope system({OfficePrinter()}, u"Office", NativeName(Tmp.path()));
  TfrxPrinters list;
  TfrxCustomPrinter* p = list.Printer();
  struct Case {
    Integer Paper;
    Extended W, H;
    TPrinterOrientation Orientation;
    Extended ExpectW, ExpectH;
  } cases[] = {
      {DMPAPER_A5, 0, 0, poPortrait, 148, 210},
      {DMPAPER_A5, 0, 0, poLandscape, 210, 148},
      {DMPAPER_A4, 0, 0, poLandscape, 297, 210},
      {DMPAPER_LETTER, 0, 0, poPortrait, 216, 279},
      // A size of its own keeps exactly the given width and height.
      {DMPAPER_USER, 100.5L, 150.25L, poPortrait, 100.5L, 150.25L},
      {DMPAPER_USER, 150.25L, 100.5L, poLandscape, 150.25L, 100.5L},
  };
  for (const Case& c : cases) {
    // Adds the orientation to the label so that the two A5 rows can be told apart in a failure.
    SCOPED_TRACE(c.Paper * 10 + c.Orientation);
    ASSERT_TRUE(p->SetViewParams(c.Paper, c.W, c.H, c.Orientation)) << Utf8(p->LastError());
    EXPECT_EQ(p->Paper(), c.Paper);
    EXPECT_EQ(p->Orientation(), c.Orientation);
    // Exact comparison works because 100.5 and 150.25 have exact binary forms; a size such as
    // 100.1 could need a tolerance.
    EXPECT_EQ(p->PaperWidth(), c.ExpectW);
    EXPECT_EQ(p->PaperHeight(), c.ExpectH);
    // 4.2 mm of unprintable edge on every side, in whole millimetres.
    EXPECT_EQ(p->LeftMargin(), 4);
    EXPECT_EQ(p->TopMargin(), 4);
  }
}

TEST_F(PrinterLayerTest, PrintParamsReachTheDeviceModeAndTheJobGivesThemBack) {
  TTestPrinterScope system({OfficePrinter()}, u"Office", NativeName(Tmp.path()));
  TfrxPrinters list;
  auto* p = dynamic_cast<TfrxPrinter*>(list.Printer());
  ASSERT_NE(p, nullptr);
  // This pointer is fetched once and read after several later calls, so the setters must change
  // the device mode in place. After the job the test asks for Mode() again.
  const DEVMODE* m = p->Mode();
  ASSERT_NE(m, nullptr);

  // A size of its own goes in tenths, length and width swapped for landscape.
  ASSERT_TRUE(p->SetPrintParams(DMPAPER_USER, 120, 180, poLandscape, DMBIN_MANUAL, 1, 3)) << Utf8(p->LastError());
  EXPECT_EQ(m->dmPaperSize, DMPAPER_USER);
  // The 120 mm width lands in dmPaperLength as 1200 and the 180 mm height in dmPaperWidth as 1800,
  // because the device mode describes the upright sheet and leaves the turning to dmOrientation.
  EXPECT_EQ(m->dmPaperLength, 1200);
  EXPECT_EQ(m->dmPaperWidth, 1800);
  EXPECT_EQ(m->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(m->dmCopies, 3);
  EXPECT_EQ(m->dmDefaultSource, DMBIN_MANUAL);
  EXPECT_EQ(m->dmDuplex, DMDUP_VERTICAL);
  // dmFields says which members of the device mode count, so a value has to be stored together
  // with its flag.
  EXPECT_TRUE(m->dmFields & DM_DUPLEX);
  EXPECT_TRUE(m->dmFields & DM_PAPERLENGTH);
  EXPECT_EQ(p->Paper(), DMPAPER_USER);

  // Report duplex to device code: 0 the printer's default, 1 vertical, 2 horizontal, 3 simplex;
  // simplex adds no duplex flag. Bin 7 keeps the printer's default bin.
  struct Case {
    Integer ReportDuplex;
    SHORT Code;
    bool Flag;
  } cases[] = {{0, DMDUP_SIMPLEX, false}, {1, DMDUP_VERTICAL, true}, {2, DMDUP_HORIZONTAL, true}, {3, DMDUP_SIMPLEX, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ReportDuplex);
    // Without this reset the DM_DUPLEX flag from the row for 2 would still be set in the row for
    // 3, which expects it clear. Measuring A4 here also makes the 148 below proof that
    // SetPrintParams itself measured A5, since A4 would give 210.
    ASSERT_TRUE(p->SetViewParams(DMPAPER_A4, 0, 0, poPortrait));  // the mask starts afresh
    ASSERT_TRUE(p->SetPrintParams(DMPAPER_A5, 0, 0, poPortrait, DMBIN_AUTO, c.ReportDuplex, 1));
    EXPECT_EQ(m->dmDuplex, c.Code);
    EXPECT_EQ(bool(m->dmFields & DM_DUPLEX), c.Flag);
    EXPECT_EQ(m->dmDefaultSource, DMBIN_AUTO);
    // A named paper carries no explicit length, so the 1200 of the custom size above must not
    // linger.
    EXPECT_EQ(m->dmPaperLength, 0);
    EXPECT_EQ(p->PaperWidth(), 148);
  }

  // A job to a file with the manual bin; afterwards the device mode is back at the defaults.
  ASSERT_TRUE(p->SetPrintParams(DMPAPER_A5, 0, 0, poLandscape, DMBIN_MANUAL, 1, 1));
  const auto file = Tmp / "job.pdf";
  // The file name and title belong to the job and are set before BeginDoc starts it.
  p->SetFileName(NativeName(file));
  p->SetTitle(u"فاکتور");
  p->BeginDoc();
  ASSERT_TRUE(p->Printing()) << Utf8(p->LastError());
  for (int page = 0; page < 2; ++page) {
    p->BeginPage();
    p->Canvas()->TextOut(100, 100, u"سلام");
    p->EndPage();
  }
  p->EndDoc();
  EXPECT_FALSE(p->Printing());
  // The size is read after EndDoc has finished the file; a missing file makes file_size throw,
  // which fails the test as well.
  EXPECT_GT(std::filesystem::file_size(file), 0u);
  EXPECT_EQ(p->Mode()->dmDefaultSource, p->DefBin());
  EXPECT_EQ(p->Mode()->dmDuplex, p->DefDuplex());
  // Both read -1 once the job is over, so the manual bin and the duplex chosen for it do not carry
  // over to the next one.
  EXPECT_EQ(p->Bin(), -1);
  EXPECT_EQ(p->Duplex(), -1);
}

// This printer is made directly, with no list and no described system printers, so the test calls
// Init itself.
TEST_F(PrinterLayerTest, TheVirtualPrinterOffersThePaperTable) {
  TfrxVirtualPrinter p(ResourceTable()->Get(u"prVirtual"), String());
  p.Init();
  EXPECT_TRUE(p.Initialized());
  EXPECT_EQ(p.DPI(), (TPoint{600, 600}));
  EXPECT_EQ(p.DefPaper(), DMPAPER_A4);
  Integer count = 0;
  const TPaperInfo* table = PaperTable(count);
  // The extra entry is the custom size at index 0, which is why table row i is found at paper
  // index i + 1.
  ASSERT_EQ(p.Papers()->Count(), count + 1);
  EXPECT_EQ(PaperId(&p, 0), DMPAPER_USER);
  for (Integer i = 0; i < count; ++i) EXPECT_EQ(PaperId(&p, i + 1), table[i].Typ) << i;

  struct Case {
    Integer Paper;
    TPrinterOrientation Orientation;
    Integer ExpectPaper;
    Extended W, H;
  } cases[] = {
      {DMPAPER_A5, poLandscape, DMPAPER_A5, 210, 148},
      {DMPAPER_A5, poPortrait, DMPAPER_A5, 148, 210},
      {DMPAPER_A3, poLandscape, DMPAPER_A3, 420, 297},
      // Ids the table lacks keep the given size as a paper of its own.
      {48, poPortrait, DMPAPER_USER, 111, 222},
      {DMPAPER_USER, poLandscape, DMPAPER_USER, 111, 222},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Paper);
    // Each row passes 111 x 222, so a result of 420 x 297 for A3 landscape shows that the table's
    // size wins over the given one. The custom landscape row keeps 111 x 222 unswapped.
    EXPECT_TRUE(p.SetViewParams(c.Paper, 111, 222, c.Orientation));
    EXPECT_EQ(p.Paper(), c.ExpectPaper);
    EXPECT_EQ(p.PaperWidth(), c.W);
    EXPECT_EQ(p.PaperHeight(), c.H);
    EXPECT_EQ(p.Orientation(), c.Orientation);
    EXPECT_EQ(p.LeftMargin(), 5);
    EXPECT_EQ(p.BottomMargin(), 5);
  }
}

TEST_F(PrinterLayerTest, AnUnknownPaperIsRefusedAndThePrinterKeepsItsSettings) {
  TTestPrinterScope system({OfficePrinter()}, u"Office", NativeName(Tmp.path()));
  TfrxPrinters list;
  TfrxCustomPrinter* p = list.Printer();
  // A5 landscape differs from the refused requests in both paper and orientation, so a
  // half-applied change would show up below.
  ASSERT_TRUE(p->SetViewParams(DMPAPER_A5, 0, 0, poLandscape));
  for (Integer bad : {48, 300, -1}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(p->SetViewParams(bad, 0, 0, poPortrait));
    EXPECT_FALSE(p->LastError().empty());
    EXPECT_FALSE(p->SetPrintParams(bad, 0, 0, poPortrait, DMBIN_AUTO, 0, 1));
    // Checked after both refused calls, so neither measuring nor print setup may touch the
    // settings before the paper is accepted.
    EXPECT_EQ(p->Paper(), DMPAPER_A5);
    EXPECT_EQ(p->Orientation(), poLandscape);
    EXPECT_EQ(p->PaperWidth(), 210);
    EXPECT_EQ(p->PaperHeight(), 148);
    // The printer still measures what worked before.
    EXPECT_TRUE(p->SetViewParams(DMPAPER_A4, 0, 0, poLandscape));
    EXPECT_EQ(p->PaperWidth(), 297);
    // Puts A5 landscape back, since the next bad id is checked against the same starting state.
    ASSERT_TRUE(p->SetViewParams(DMPAPER_A5, 0, 0, poLandscape));
  }
}

TEST_F(PrinterLayerTest, APrinterThatIsGoneGivesAClearErrorAndNoJob) {
  TTestPrinterScope system({OfficePrinter(), OfficePrinter(u"Home")}, u"Office", NativeName(Tmp.path()));
  TfrxPrinters list;
  TfrxCustomPrinter* office = list.Printer();
  ASSERT_TRUE(office->Initialized());
  // The printers disappear after the list was built. The list keeps its entries, so the office
  // pointer stays usable and index 1 can still be chosen.
  system.SetPrinters({}, u"");

  // Not initialised yet and now gone: it stays uninitialised and says why.
  ASSERT_TRUE(list.SetPrinterIndex(1));
  // SetPrinterIndex returned true because the index is in the list; that does not mean the printer
  // is ready, so callers have to look at Initialized().
  EXPECT_FALSE(list.Printer()->Initialized());
  EXPECT_NE(Utf8(list.Printer()->LastError()).find("Home"), std::string::npos) << Utf8(list.Printer()->LastError());
  EXPECT_FALSE(list.Printer()->SetViewParams(DMPAPER_A4, 0, 0, poPortrait));

  // Initialised before it went: measuring and printing fail plainly.
  const Integer paper = office->Paper();
  EXPECT_FALSE(office->SetViewParams(DMPAPER_A5, 0, 0, poPortrait));
  EXPECT_NE(Utf8(office->LastError()).find("not valid"), std::string::npos) << Utf8(office->LastError());
  // The failed call must leave the old paper in place and not half-switch to A5.
  EXPECT_EQ(office->Paper(), paper);
  office->SetFileName(NativeName(Tmp / "gone.pdf"));
  office->BeginDoc();
  // A failed start shows in Printing() and LastError(), and the page calls that follow must
  // tolerate having no job.
  EXPECT_FALSE(office->Printing());
  EXPECT_FALSE(office->LastError().empty());
  office->BeginPage();  // nothing to draw on, and no crash
  office->EndPage();
  office->EndDoc();
  EXPECT_FALSE(std::filesystem::exists(Tmp / "gone.pdf"));
}

TEST_F(PrinterLayerTest, PaperDimensionsComeFromTheSharedTable) {
  Extended w = -1, h = -1;
  EXPECT_TRUE(PaperDimensionsById(DMPAPER_A4, w, h));
  EXPECT_EQ(w, 210);
  EXPECT_EQ(h, 297);
  EXPECT_FALSE(PaperDimensionsById(DMPAPER_USER, w, h));
  // A failed lookup leaves the outputs alone: w still holds the 210 from A4, so callers must check
  // the result before using the sizes.
  EXPECT_EQ(w, 210);
}

// Between the pages of a job the paper can change; a paper the device refuses is no success.
TEST_F(PrinterLayerTest, PrintParamsChangeThePaperBetweenPagesOfAJob) {
  TTestPrinterScope system({OfficePrinter()}, u"Office", NativeName(Tmp.path()));
  TfrxPrinters list;
  auto* p = dynamic_cast<TfrxPrinter*>(list.Printer());
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->SetPrintParams(DMPAPER_A4, 0, 0, poPortrait, DMBIN_AUTO, 0, 1));
  p->SetFileName(NativeName(Tmp / "papers.pdf"));
  p->BeginDoc();
  ASSERT_TRUE(p->Printing()) << Utf8(p->LastError());
  // One A4 page is finished first, so the changes below happen inside a job that has already
  // produced output.
  p->BeginPage();
  p->EndPage();
  // The rows depend on their order: the refused paper 300 expects 210 x 148, the sheet left by the
  // A5 landscape row before it.
  struct TCase {
    Integer Paper;
    TPrinterOrientation Orientation;
    bool Taken;
    Extended W, H;  // the sheet afterwards
  } Cases[] = {
      {DMPAPER_A5, poLandscape, true, 210, 148},
      {300, poPortrait, false, 210, 148},  // refused: the sheet stays
      {DMPAPER_A4, poPortrait, true, 210, 297},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Paper);
    EXPECT_EQ(p->SetPrintParams(c.Paper, 0, 0, c.Orientation, DMBIN_AUTO, 0, 1), c.Taken) << Utf8(p->LastError());
    if (!c.Taken) EXPECT_FALSE(p->LastError().empty());
    EXPECT_EQ(p->PaperWidth(), c.W);
    EXPECT_EQ(p->PaperHeight(), c.H);
    // A page is printed after the refusal too, on the sheet still in force, so a refused paper
    // does not end the job.
    p->BeginPage();
    p->EndPage();
  }
  // The job as a whole still ends in success, even though one paper change was refused on the way.
  EXPECT_TRUE(p->EndDoc()) << Utf8(p->LastError());
}
