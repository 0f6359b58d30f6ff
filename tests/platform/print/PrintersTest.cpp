// The printer list, device modes, printer DCs and the printer object, against a system of
// printers the tests control (the machines that run them have none), and PDFs checked with
// outside tools.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>

#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/PdfPrinter.h"
#include "platform/print/Printers.h"
#include "platform/print/internal/PrintSystem.h"
#include "platform/rtl/Formatting.h"
#include "tests/platform/print/PrintTestApp.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"

namespace {

using TestSupport::PathText;

// Returns the tool's output without its error output, so warnings can't disturb the parsing. A
// caller that wants both adds 2>&1 to the command itself.
std::string RunTool(const std::string& Command) {
  return TestSupport::RunCommand(Command, nullptr, /*WithErrors=*/false);
}

// Printers as a test describes them; their jobs are written as PDFs into a spool folder.
struct TFakeSystem : TPrintSystem {
  // Read afresh at each Printers() call, so a test can add or remove printers halfway by assigning
  // to it.
  std::vector<TPrinterInfo> List;
  String Default;
  std::filesystem::path Spool;
  // Counts calls to BeginJob, failed ones included, so 0 shows that a job was refused before it
  // reached the print system.
  Integer Jobs = 0;
  std::vector<TPrinterInfo> Printers() override { return List; }
  String DefaultPrinter() override { return Default; }
  std::unique_ptr<TPrintJob> BeginJob(const String& Printer, const TJobPage& Page, const String& DocName,
                                      const String& Output, String& Error) override {
    ++Jobs;
    // A job without an output file is named after its printer: one for Office becomes Office.pdf
    // in the spool folder.
    String file = Output.empty() ? PathText(Spool / (QString::fromStdU16String(Printer).toStdString() + ".pdf"))
                                 : Output;
    return CreatePdfJob(file, Page, DocName, Error);
  }
};

TPrinterInfo OfficePrinter(const String& Name = u"Office") {
  TPrinterInfo p;
  p.Name = Name;
  p.Port = u"usb://office";
  p.Papers = {{DMPAPER_A4, u"A4"}, {DMPAPER_A5, u"A5"}, {DMPAPER_LETTER, u"Letter"}};
  p.Bins = {{DMBIN_AUTO, u"Automatic"}, {DMBIN_MANUAL, u"Manual feed"}};
  p.Duplex = true;
  p.Resolutions = {300, 600};
  DEVMODE& m = p.Defaults;
  // These flags mark the members set below as meaningful defaults.
  m.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_DUPLEX |
               DM_YRESOLUTION | DM_COLLATE;
  m.dmOrientation = DMORIENT_PORTRAIT;
  m.dmPaperSize = DMPAPER_A4;
  m.dmCopies = 1;
  m.dmDefaultSource = DMBIN_AUTO;
  m.dmPrintQuality = m.dmYResolution = 300;
  m.dmDuplex = DMDUP_SIMPLEX;
  // The unprintable edge in tenths of a millimetre. At 300 dpi, 42 * 300 / 254 is 49.6, the offset
  // of 50 pixels that the device caps test expects.
  p.MarginTenths = 42;
  return p;
}

class PrintersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrintTest::EnsureApp();
    auto fake = std::make_unique<TFakeSystem>();
    // SetPrintSystem takes over the object, so this plain pointer is kept for the tests to change
    // the printers through.
    Fake = fake.get();
    Fake->Spool = Tmp.path();
    // The call hands back the system it replaces, which is held here until TearDown puts it back.
    FOld = SetPrintSystem(std::move(fake));
  }
  // The fake comes back from this call and is destroyed at once, so Fake must not be used
  // afterwards.
  void TearDown() override { SetPrintSystem(std::move(FOld)); }

  TestSupport::TempDir Tmp;
  TFakeSystem* Fake = nullptr;

 private:
  std::unique_ptr<TPrintSystem> FOld;
};

std::vector<String> Names() {
  std::vector<PRINTER_INFO_4> list;
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to return
  // a list.
  EXPECT_TRUE(EnumPrinters(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, list));
  std::vector<String> names;
  for (auto& p : list) names.push_back(p.pPrinterName);
  return names;
}

}  // namespace

TEST(PaperTable, HoldsTheStandardIdsWithTheirSizes) {
  // The ids run from 1 to 68 with gaps at 48 and 49, which makes 66 papers.
  EXPECT_EQ(PaperSizes().size(), 66u);
  for (Integer missing : {0, 48, 49, 69, 256, -9}) EXPECT_EQ(FindPaperSize(missing), nullptr) << missing;
  struct Case {
    // Sizes are in tenths of a millimetre: paper 9 is 2100 by 2970, or 210 by 297 mm. Id 35 is
    // wider than high, so the width must not be taken for the shorter side.
    Integer Id, W, H;
  } cases[] = {{1, 2159, 2794}, {9, 2100, 2970}, {11, 1480, 2100}, {35, 1760, 1250}, {66, 4200, 5940}, {68, 3220, 4450}};
  for (const Case& c : cases) {
    const TPaperSize* p = FindPaperSize(c.Id);
    ASSERT_NE(p, nullptr) << c.Id;
    EXPECT_EQ(p->Width, c.W) << c.Id;
    EXPECT_EQ(p->Height, c.H) << c.Id;
  }
  EXPECT_EQ(String(FindPaperSize(DMPAPER_A4)->Name), u"A4");
}

TEST_F(PrintersTest, WithoutSystemPrintersThePdfPrinterIsTheListAndTheDefault) {
  EXPECT_EQ(Names(), std::vector<String>{PdfPrinterName});
  EXPECT_EQ(DefaultPrinterName(), PdfPrinterName);
  String device = GetProfileString(u"windows", u"device", u"");
  // The device entry holds several fields parted by commas, with the printer's name first.
  EXPECT_EQ(device.substr(0, device.find(u',')), PdfPrinterName);
  // A key that the print layer does not supply gives back the caller's default.
  EXPECT_EQ(GetProfileString(u"windows", u"other", u"x"), u"x");
  TPrinter p;
  EXPECT_EQ(p.Printers()->Count(), 1);
  EXPECT_EQ(p.PrinterName(), PdfPrinterName);
}

TEST_F(PrintersTest, SystemPrintersComeFirstAndTheSystemDefaultWins) {
  Fake->List = {OfficePrinter(u"Office"), OfficePrinter(u"Hall")};
  EXPECT_EQ(Names(), (std::vector<String>{u"Office", u"Hall", PdfPrinterName}));
  EXPECT_EQ(DefaultPrinterName(), u"Office");  // the system names none: its first printer
  Fake->Default = u"Hall";
  EXPECT_EQ(DefaultPrinterName(), u"Hall");
  std::vector<PRINTER_INFO_5> five;
  ASSERT_TRUE(EnumPrinters(PRINTER_ENUM_LOCAL, five));
  ASSERT_EQ(five.size(), 3u);
  EXPECT_EQ(five[0].pPortName, u"usb://office");
  // Hall is second in the list, and the flag follows the system's default rather than the
  // position.
  EXPECT_TRUE(five[1].Attributes & PRINTER_ATTRIBUTE_DEFAULT);
  // Names are found whatever their case.
  HPRINTER h = nullptr;
  ASSERT_TRUE(OpenPrinter(u"hALL", &h, nullptr));
  EXPECT_TRUE(ClosePrinter(h));
  // A failed open must leave null in the handle, so that a caller can't go on with the value from
  // the earlier open.
  EXPECT_FALSE(OpenPrinter(u"Basement", &h, nullptr));
  EXPECT_EQ(h, nullptr);
  EXPECT_NE(PrintErrorMessage().find(u"Basement"), String::npos);
}

TEST_F(PrintersTest, DeviceModeAndCapabilitiesDescribeThePrinter) {
  Fake->List = {OfficePrinter()};
  // With no buffers and mode 0 the call returns the number of bytes a caller has to provide.
  EXPECT_EQ(DocumentProperties(nullptr, nullptr, u"Office", nullptr, nullptr, 0), LONG(sizeof(DEVMODE)));
  DEVMODE m;
  ASSERT_EQ(DocumentProperties(nullptr, nullptr, u"Office", &m, nullptr, DM_OUT_BUFFER), IDOK);
  EXPECT_EQ(m.dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(m.dmPrintQuality, 300);
  EXPECT_EQ(String(m.dmDeviceName), u"Office");
  DEVMODE in;
  // With DM_IN_BUFFER the flagged members of this structure are laid over the printer's defaults,
  // and the merged result comes out in m.
  in.dmFields = DM_PAPERSIZE | DM_ORIENTATION | DM_COPIES | DM_COLLATE | DM_DUPLEX;
  in.dmPaperSize = DMPAPER_A5;
  in.dmOrientation = DMORIENT_LANDSCAPE;
  in.dmCopies = 3;
  in.dmCollate = DMCOLLATE_TRUE;
  in.dmDuplex = DMDUP_VERTICAL;
  in.dmDefaultSource = DMBIN_MANUAL;  // not flagged: the default stays
  ASSERT_EQ(DocumentProperties(nullptr, nullptr, u"Office", &m, &in, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
  EXPECT_EQ(m.dmPaperSize, DMPAPER_A5);
  EXPECT_EQ(m.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(m.dmCopies, 3);
  EXPECT_EQ(m.dmCollate, DMCOLLATE_TRUE);
  EXPECT_EQ(m.dmDuplex, DMDUP_VERTICAL);
  EXPECT_EQ(m.dmDefaultSource, DMBIN_AUTO);

  // The count from the call without a buffer sets the size of the arrays. Ids and names come in
  // the same order, so papers[1] and the name in slot 1 both belong to A5.
  ASSERT_EQ(DeviceCapabilities(u"Office", u"", DC_PAPERS, nullptr, nullptr), 3);
  WORD papers[3];
  DeviceCapabilities(u"Office", u"", DC_PAPERS, papers, nullptr);
  EXPECT_EQ(papers[1], DMPAPER_A5);
  Char names[3 * PaperNameLength];
  EXPECT_EQ(DeviceCapabilities(u"Office", u"", DC_PAPERNAMES, names, nullptr), 3);
  EXPECT_EQ(String(names + 2 * PaperNameLength), u"Letter");
  Char bins[2 * BinNameLength];
  EXPECT_EQ(DeviceCapabilities(u"Office", u"", DC_BINNAMES, bins, nullptr), 2);
  EXPECT_EQ(String(bins + BinNameLength), u"Manual feed");
  EXPECT_EQ(DeviceCapabilities(u"Office", u"", DC_DUPLEX, nullptr, nullptr), 1);
  // 0 is a real answer, no two-sided printing, while an unknown printer or capability below gives
  // -1. Callers have to keep the two apart.
  EXPECT_EQ(DeviceCapabilities(PdfPrinterName, u"", DC_DUPLEX, nullptr, nullptr), 0);
  EXPECT_EQ(DeviceCapabilities(PdfPrinterName, u"", DC_PAPERS, nullptr, nullptr), 66);
  EXPECT_EQ(DeviceCapabilities(u"Gone", u"", DC_PAPERS, nullptr, nullptr), -1);
  EXPECT_EQ(DeviceCapabilities(u"Office", u"", 999, nullptr, nullptr), -1);
}

// GetDeviceCaps of a printer DC follows the paper, the orientation and the resolution.
TEST_F(PrintersTest, DeviceCapsMatchPaperOrientationAndResolution) {
  Fake->List = {OfficePrinter()};
  // The pixels are the size in tenths * dpi / 254, rounded. A4 at 600 dpi: 2100 * 600 / 254 is
  // 4960.6, so 4961, and 2970 gives 7016. Landscape swaps the two. At 254 dpi a pixel is a tenth
  // of a millimetre, so the custom 800 by 1200 comes out unchanged.
  struct Case {
    const char16_t* Printer;
    SHORT Paper, Orientation, Dpi, Width, Height;  // custom size in tenths for DMPAPER_USER
    Integer PhysW, PhysH, Offset;
  } cases[] = {
      {PdfPrinterName, DMPAPER_A4, DMORIENT_PORTRAIT, 600, 0, 0, 4961, 7016, 0},
      {PdfPrinterName, DMPAPER_A4, DMORIENT_LANDSCAPE, 600, 0, 0, 7016, 4961, 0},
      {PdfPrinterName, DMPAPER_A5, DMORIENT_PORTRAIT, 300, 0, 0, 1748, 2480, 0},
      {PdfPrinterName, DMPAPER_A5, DMORIENT_LANDSCAPE, 300, 0, 0, 2480, 1748, 0},
      {PdfPrinterName, DMPAPER_USER, DMORIENT_PORTRAIT, 254, 800, 1200, 800, 1200, 0},
      {u"Office", DMPAPER_LETTER, DMORIENT_PORTRAIT, 300, 0, 0, 2550, 3300, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Paper << "/" << c.Orientation << "/" << c.Dpi);
    DEVMODE m;
    m.dmFields = DM_PAPERSIZE | DM_ORIENTATION | DM_PRINTQUALITY;
    m.dmPaperSize = c.Paper;
    m.dmOrientation = c.Orientation;
    m.dmPrintQuality = c.Dpi;
    // The id alone gives no size for a custom paper, so width and length come with flags of their
    // own.
    if (c.Paper == DMPAPER_USER) {
      m.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
      m.dmPaperWidth = c.Width;
      m.dmPaperLength = c.Height;
    }
    HDC dc = CreateIC(u"", c.Printer, u"", &m);
    ASSERT_NE(dc, nullptr) << QString::fromStdU16String(PrintErrorMessage()).toStdString();
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.Dpi);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), c.Dpi);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), c.PhysW);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), c.PhysH);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), c.Offset);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), c.Offset);
    // The margin is lost on both sides: Letter on Office is 2550 wide with an offset of 50, which
    // leaves 2450 to print on.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.PhysW - 2 * c.Offset);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.PhysH - 2 * c.Offset);
    // An information context measures but does not print.
    DOCINFO di;
    EXPECT_LE(StartDoc(dc, &di), 0);
    DeleteDC(dc);
  }
}

TEST_F(PrintersTest, ResetDcTakesANewPaperOutsideADocument) {
  HDC dc = CreateDC(u"", PdfPrinterName, u"", nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 4961);  // A4 at 600 dpi by default
  DEVMODE m;
  m.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
  m.dmPaperSize = DMPAPER_A5;
  m.dmOrientation = DMORIENT_LANDSCAPE;
  // Success returns the same handle and refusal returns null, so the result must not be stored
  // over the only copy of the handle.
  EXPECT_EQ(ResetDC(dc, &m), dc);
  EXPECT_EQ(ResetDC(dc, &m), dc);  // twice in a row, as callers do
  // A5 on its side is 2100 tenths wide, just as wide as upright A4, so the width stays 4961. The
  // change shows in the height: 1480 * 600 / 254 gives 3496.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 4961);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 3496);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4961);
  // 48 is a gap in the paper table; the landscape flag and value are still set from before.
  m.dmPaperSize = 48;
  EXPECT_EQ(ResetDC(dc, &m), nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 3496);  // the refused setup changed nothing
  DeleteDC(dc);
}

TEST_F(PrintersTest, BadInputGivesClearErrors) {
  Fake->List = {OfficePrinter()};
  // The path goes through plain.txt as if it were a folder. That fails for a privileged user too,
  // which a test built on file permissions would not.
  const String bad = PathText(Tmp / "plain.txt" / "out.pdf");
  std::ofstream(Tmp / "plain.txt") << "a file, not a folder";
  // Fails makes the call and tells whether it was refused in the way that call reports it: null, a
  // negative number or 0. Says is a piece of the message expected right afterwards.
  struct Case {
    const char* What;
    std::function<bool()> Fails;
    const char16_t* Says;
  } cases[] = {
      {"unknown paper id",
       [] {
         DEVMODE m;
         m.dmFields = DM_PAPERSIZE;
         m.dmPaperSize = 48;
         return CreateDC(u"", PdfPrinterName, u"", &m) == nullptr;
       },
       u"Unknown paper size 48"},
      {"custom paper without a size",
       [] {
         DEVMODE m;
         m.dmFields = DM_PAPERSIZE;
         // DM_PAPERWIDTH and DM_PAPERLENGTH are left out, so there is no size to go with the
         // custom id.
         m.dmPaperSize = DMPAPER_USER;
         return DocumentProperties(nullptr, nullptr, u"Office", &m, &m, DM_IN_BUFFER | DM_OUT_BUFFER) < 0;
       },
       u"custom paper size"},
      {"unknown orientation",
       [] {
         DEVMODE m;
         m.dmFields = DM_ORIENTATION;
         m.dmOrientation = 7;
         return CreateIC(u"", u"Office", u"", &m) == nullptr;
       },
       u"orientation"},
      {"unknown printer", [] { return CreateDC(u"", u"Nowhere", u"", nullptr) == nullptr; }, u"Nowhere"},
      {"output into a file that is not a folder",
       [&] {
         HDC dc = CreateDC(u"", PdfPrinterName, u"", nullptr);
         DOCINFO di;
         di.lpszDocName = u"x";
         di.lpszOutput = bad.c_str();
         bool failed = StartDoc(dc, &di) <= 0;
         DeleteDC(dc);
         return failed;
       },
       u"plain.txt"},
      {"raw output without a file",
       [] {
         HPRINTER h = nullptr;
         OpenPrinter(u"Office", &h, nullptr);
         // The null is the output file: raw data has nowhere to go without one.
         DOC_INFO_1 di{u"raw", nullptr, u"RAW"};
         bool failed = StartDocPrinter(h, 1, &di) == 0;
         ClosePrinter(h);
         return failed;
       },
       u"only into a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_TRUE(c.Fails());
    // Read before the next case runs, so the text belongs to the call just made.
    EXPECT_NE(PrintErrorMessage().find(c.Says), String::npos)
        << QString::fromStdU16String(PrintErrorMessage()).toStdString();
  }
  // The printer object raises them as exceptions and stays usable.
  TPrinter p;
  p.SetPrinterIndex(p.Printers()->IndexOf(PdfPrinterName));
  p.SetPaperSize(DMPAPER_A5);
  // The paper is checked before it is taken over: the object keeps A5, and its DC still measures
  // 1480 * 600 / 254, or 3496 pixels.
  EXPECT_THROW(p.SetPaperSize(48), EPrinter);
  EXPECT_EQ(p.PaperSize(), DMPAPER_A5);
  EXPECT_EQ(GetDeviceCaps(p.Handle(), PHYSICALWIDTH), 3496);
  p.SetFileName(bad);
  try {
    p.BeginDoc();
    // Records the failure without leaving the test, so the state of the printer object is still
    // checked below.
    ADD_FAILURE() << "printed into " << QString::fromStdU16String(bad).toStdString();
  } catch (const EPrinter& e) {
    EXPECT_NE(e.Message().find(u"Cannot write the file"), String::npos);
  }
  EXPECT_FALSE(p.Printing());
  // The list holds two printers, Office and the PDF printer, so index 5 lies outside it.
  EXPECT_THROW(p.SetPrinterIndex(5), EPrinter);
  // There is no open document after the failed BeginDoc, so there is no page to follow.
  EXPECT_THROW(p.NewPage(), EPrinter);
}

TEST_F(PrintersTest, APrinterThatDisappearsRefusesTheJob) {
  Fake->List = {OfficePrinter()};
  // The DC and the printer object are both set up while Office is listed; the list is emptied
  // afterwards, so the refusal has to come at the start of the document.
  HDC dc = CreateDC(u"", u"Office", u"", nullptr);
  ASSERT_NE(dc, nullptr);
  TPrinter p;
  p.SetPrinterIndex(p.Printers()->IndexOf(u"Office"));
  Fake->List.clear();
  DOCINFO di;
  di.lpszDocName = u"gone";
  EXPECT_LE(StartDoc(dc, &di), 0);
  EXPECT_NE(PrintErrorMessage().find(u"no longer available"), String::npos);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);  // the DC itself stays valid
  DeleteDC(dc);
  EXPECT_THROW(p.BeginDoc(), EPrinter);
  EXPECT_FALSE(p.Printing());
  EXPECT_EQ(Fake->Jobs, 0);
  // Once listed again it prints.
  Fake->List = {OfficePrinter()};
  // The object keeps its own printer list. After Refresh the index is looked up again, because
  // positions may have changed.
  p.Refresh();
  p.SetPrinterIndex(p.Printers()->IndexOf(u"Office"));
  p.BeginDoc();
  p.EndDoc();
  EXPECT_EQ(Fake->Jobs, 1);
  // No file name was given, so the fake system chose this one from the printer's name.
  EXPECT_TRUE(std::filesystem::exists(Tmp / "Office.pdf"));
}

TEST_F(PrintersTest, AbortLeavesNoFileAndRawDataGoesToTheFileUnchanged) {
  const auto pdf = Tmp / "aborted.pdf";
  TPrinter p;
  p.SetFileName(PathText(pdf));
  p.BeginDoc();
  p.Canvas()->TextOut(10, 10, u"draft");
  p.Abort();
  EXPECT_TRUE(p.Aborted());
  EXPECT_FALSE(std::filesystem::exists(pdf));

  HPRINTER h = nullptr;
  ASSERT_TRUE(OpenPrinter(PdfPrinterName, &h, nullptr));
  const String out = PathText(Tmp / "job.prn");
  DOC_INFO_1 di{u"raw", out.c_str(), u"RAW"};
  ASSERT_GT(StartDocPrinter(h, 1, &di), 0u);
  ASSERT_TRUE(StartPagePrinter(h));
  // The length is given because the data holds a zero byte, where a plain C string would end: 1 +
  // 1 + 3 + 1 + 5 + 1 makes 12. The bytes 0x1b and 0xff would also show up a conversion of text.
  const std::string bytes("\x1b@raw\0bytes\xff", 12);
  DWORD written = 0;
  EXPECT_TRUE(WritePrinter(h, bytes.data(), DWORD(bytes.size()), &written));
  EXPECT_EQ(written, bytes.size());
  EXPECT_TRUE(EndPagePrinter(h));
  EXPECT_TRUE(EndDocPrinter(h));
  EXPECT_TRUE(ClosePrinter(h));
  EXPECT_EQ(TestSupport::ReadFile(Tmp / "job.prn"), bytes);
  EXPECT_FALSE(WritePrinter(h, bytes.data(), 1, &written));  // a closed handle is refused
}

// Printing over an existing file that is cancelled, or whose raw document is never ended, leaves
// that file as it was, and nothing beside it.
TEST_F(PrintersTest, ACancelledPrintLeavesAnExistingFileAsItWas) {
  // Lists the names in the folder to reveal temporary files left behind. They are sorted because a
  // directory iterator promises no order.
  auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Tmp.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto pdf = Tmp / "invoice.pdf";
  TestSupport::WriteFile(pdf, "the old invoice");
  {
    // The block destroys the printer object before the folder is checked, so whatever its
    // destructor does has happened by then. The blocks below do the same for their handles.
    TPrinter p;
    p.SetFileName(PathText(pdf));
    p.BeginDoc();
    p.Canvas()->TextOut(10, 10, u"draft");
    // A second page makes sure that cancelling also discards pages already finished.
    p.NewPage();
    p.Canvas()->TextOut(10, 10, u"draft");
    p.Abort();
  }
  EXPECT_EQ(TestSupport::ReadFile(pdf), "the old invoice");
  EXPECT_EQ(entries(), std::vector<std::string>{"invoice.pdf"});
  {
    HDC dc = CreatePdfPrinterDC(PathText(pdf), 100, 50, 96);
    DOCINFO di;
    di.lpszDocName = u"draft";
    ASSERT_GT(StartDoc(dc, &di), 0);
    StartPage(dc);
    EXPECT_EQ(AbortDoc(dc), 1);
    DeleteDC(dc);
  }
  EXPECT_EQ(TestSupport::ReadFile(pdf), "the old invoice");
  const auto prn = Tmp / "job.prn";
  TestSupport::WriteFile(prn, "the old job");
  {
    HPRINTER h = nullptr;
    ASSERT_TRUE(OpenPrinter(PdfPrinterName, &h, nullptr));
    const String out = PathText(prn);
    DOC_INFO_1 di{u"raw", out.c_str(), u"RAW"};
    ASSERT_GT(StartDocPrinter(h, 1, &di), 0u);
    DWORD written = 0;
    EXPECT_TRUE(WritePrinter(h, "new", 3, &written));
    // Closed without EndDocPrinter, so the document is unfinished and the three bytes written must
    // not reach the file.
    EXPECT_TRUE(ClosePrinter(h));
  }
  EXPECT_EQ(TestSupport::ReadFile(prn), "the old job");
  EXPECT_EQ(entries(), (std::vector<std::string>{"invoice.pdf", "job.prn"}));
  // Finished, the print replaces the file.
  TPrinter p;
  p.SetFileName(PathText(pdf));
  p.BeginDoc();
  p.Canvas()->TextOut(10, 10, u"final");
  p.EndDoc();
  EXPECT_EQ(TestSupport::ReadFile(pdf).substr(0, 5), "%PDF-");
  EXPECT_EQ(entries(), (std::vector<std::string>{"invoice.pdf", "job.prn"}));
}

namespace {

// Whether a file printed to is whole: the old one, or a PDF that ends as a finished one does.
bool PrintedFileIsWhole(const std::string& Bytes, const std::string& Old) {
  // The kill came before the new file took the old one's place.
  if (Bytes == Old) return true;
  // Takes the last 32 bytes, or the whole text if it is shorter; without the size check the
  // subtraction would wrap around.
  std::string end = Bytes.substr(Bytes.size() > 32 ? Bytes.size() - 32 : 0);
  while (!end.empty() && (end.back() == '\n' || end.back() == '\r')) end.pop_back();
  // The start alone proves nothing, as a half-written PDF has it too. The end marker is written
  // last, so both together stand for a finished file; trailing line ends were removed above so
  // that they don't hide the marker.
  return Bytes.rfind("%PDF-", 0) == 0 && end.size() >= 5 && end.substr(end.size() - 5) == "%%EOF";
}

}  // namespace

// The printing process of the kill test below: prints a few pages to the file over and over
// until it is killed.
TEST(PrintToFileChild, DISABLED_PrintsOverAndOver) {
  const char* target = std::getenv("TESSOR_TARGET");
  // Without a target there is no parent to kill this process, and the endless loop below would
  // hang a run that includes disabled tests.
  if (!target) GTEST_SKIP();
  PrintTest::EnsureApp();
  for (int round = 0;; ++round) {
    TPrinter p;
    p.SetPrinterIndex(p.Printers()->IndexOf(PdfPrinterName));
    p.SetFileName(QString::fromUtf8(target).toStdU16String());
    p.BeginDoc();
    // Six pages of 40 lines give a print enough work for a kill to land inside it.
    for (int page = 0; page < 6; ++page) {
      if (page > 0) p.NewPage();
      for (int line = 0; line < 40; ++line)
        p.Canvas()->TextOut(100, 100 + 60 * line, u"فاکتور " + IntToStr(round) + u" سطر " + IntToStr(line));
    }
    p.EndDoc();
  }
}

// A process killed at any point while printing over a file leaves the old file or the new one,
// whole, and the next print to that file clears what it left beside it.
TEST_F(PrintersTest, APrintKilledPartWayLeavesTheOldFileOrTheNewOne) {
  const auto pdf = Tmp / "killed.pdf";
  const std::string old = "the old invoice";
  // The fixed seed repeats the same waits in each run; where the child stands when killed still
  // depends on the machine.
  std::mt19937 random(20261215);
  int torn = 0;
  constexpr int Kills = 4;
  for (int i = 0; i < Kills; ++i) {
    // Put back in each round, since the child before may have replaced it with a finished PDF.
    TestSupport::WriteFile(pdf, old);
    // Starts this test program again with a filter that selects the printing loop, and hands it
    // the file through the environment.
    const pid_t child = TestSupport::SpawnSelf("PrintToFileChild.*", {{"TESSOR_TARGET", pdf.string()}});
    ASSERT_GT(child, 0);
    // Past the child's start-up, somewhere in its first prints.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500 + random() % 1500));
    ::kill(child, SIGKILL);
    // SIGKILL is 9, so this is 137. It proves that the child was still running when killed; one
    // that had skipped or failed would have exited by itself and tested nothing.
    EXPECT_EQ(TestSupport::WaitChild(child), 128 + SIGKILL);
    if (!PrintedFileIsWhole(TestSupport::ReadFile(pdf), old)) ++torn;
  }
  EXPECT_EQ(torn, 0);
  TPrinter p;
  // One more print to the same file, this time to its end, has to clear what up to four killed
  // prints left in the folder.
  p.SetFileName(PathText(pdf));
  p.BeginDoc();
  p.EndDoc();
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(Tmp.path())) ++entries;
  // The one entry is killed.pdf itself.
  EXPECT_EQ(entries, 1);
}

// Not a test: kills prints over an existing file at random points many times and prints how
// many left a torn file (tests/platform/print/measure-print-kills.sh).
TEST(PrintKillsMeasure, DISABLED_KillAtRandom) {
  // The number of kills can be set from outside; text that is not a number becomes 0 and no round
  // runs.
  const int kills = std::getenv("TESSOR_KILLS") ? std::atoi(std::getenv("TESSOR_KILLS")) : 40;
  TestSupport::TempDir dir;
  const auto pdf = dir / "killed.pdf";
  const std::string old = "the old invoice";
  std::mt19937 random(1);
  int torn = 0, replaced = 0;
  for (int i = 0; i < kills; ++i) {
    TestSupport::WriteFile(pdf, old);
    const pid_t child = TestSupport::SpawnSelf("PrintToFileChild.*", {{"TESSOR_TARGET", pdf.string()}});
    // Waits from 1000 to 2999 ms, starting earlier than the test above does.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000 + random() % 2000));
    ::kill(child, SIGKILL);
    TestSupport::WaitChild(child);
    const std::string now = TestSupport::ReadFile(pdf);
    if (!PrintedFileIsWhole(now, old)) ++torn;
    // A torn file differs from the old one as well, so it is counted in both numbers. The print
    // below subtracts it: 10 replaced with 1 torn means 9 whole new files.
    if (now != old) ++replaced;
  }
  // Counts the target too, so 1 means that nothing was left beside it.
  int left = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++left;
  std::printf("print to file: %d kills, torn %d, replaced by a whole new file %d, files in the folder %d\n", kills, torn,
              replaced - torn, left);
}

TEST_F(PrintersTest, ThePdfPrinterNamesTheFileItChoseItself) {
  // The documents folder of a home of this test.
  TestSupport::ScopedEnv home("HOME", Tmp.path().string().c_str());
  TestSupport::ScopedEnv docs("XDG_DOCUMENTS_DIR", (Tmp.path() / "Documents").string().c_str());
  std::filesystem::create_directories(Tmp / "Documents");
  // Makes a new printer object per document, so no file name carries over from one print to the
  // next. An empty File leaves the choice to the PDF printer.
  auto print = [](const String& File) {
    TPrinter p;
    p.SetPrinterIndex(p.Printers()->IndexOf(PdfPrinterName));
    p.SetTitle(u"فاکتور 12");
    p.SetFileName(File);
    p.BeginDoc();
    p.Canvas()->TextOut(100, 100, u"x");
    p.EndDoc();
  };
  {
    // Given no file: it writes one of its own and says where, in a box of its own.
    TestSupport::TCapture boxes;
    print(String());
    const String file = LastPdfPrinterFile();
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(std::filesystem::exists(ToUtf8(file)));
    // The document's title is part of the name it chose.
    EXPECT_NE(file.find(u"فاکتور 12"), String::npos);
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].DlgType, mtInformation);
    EXPECT_NE(boxes.Shown[0].Text.find(file), String::npos) << ToUtf8(boxes.Shown[0].Text);
    // A second document never replaces the first.
    print(String());
    // The title is the same as before, so the name has to be made different in some other way.
    EXPECT_NE(LastPdfPrinterFile(), file);
    EXPECT_TRUE(std::filesystem::exists(ToUtf8(file)));
    EXPECT_EQ(boxes.Shown.size(), 2u);
  }
  {
    // Given a file, the user chose it: nothing to tell.
    TestSupport::TCapture boxes;
    const String chosen = PathText(Tmp / "chosen.pdf");
    const String before = LastPdfPrinterFile();
    print(chosen);
    EXPECT_TRUE(std::filesystem::exists(Tmp / "chosen.pdf"));
    EXPECT_TRUE(boxes.Shown.empty());
    // Stays as it was: it reports files the printer named itself, not those the user chose.
    EXPECT_EQ(LastPdfPrinterFile(), before);
  }
}

// Three pages of Persian and Latin text printed to the PDF printer, per paper and orientation.
struct PdfCase {
  const char* Name;
  Integer Paper;
  TPrinterOrientation Orientation;
  // In points of 1/72 inch, as pdfinfo prints them: 210 mm / 25.4 * 72 is 595.28 and 297 mm is
  // 841.89.
  double WidthPt, HeightPt;
};

// One line of Persian words, in logical order, naming the page.
String PersianLine(Integer Page) {
  static const String ordinal[] = {u"اول", u"دوم", u"سوم"};
  // Page counts from 1 and must stay within 1 to 3, the words there are.
  return u"فاکتور فروش صفحه " + ordinal[Page - 1];
}

// The fixture's fake system lists no printers, so the PDF printer is the default and the test
// needn't select it.
class PdfPrintTest : public PrintersTest, public ::testing::WithParamInterface<PdfCase> {};

TEST_P(PdfPrintTest, ThreePagesOfTheRightSizeWithTheTextInOrder) {
  REQUIRE_TOOLS("pdfinfo", "pdftotext", "pdftoppm");
  const PdfCase& c = GetParam();
  const auto pdf = Tmp / "doc.pdf";
  TPrinter p;
  p.SetPaperSize(c.Paper);
  p.SetOrientation(c.Orientation);
  p.SetTitle(u"فاکتور");
  p.SetFileName(PathText(pdf));
  p.BeginDoc();
  // Positions are fractions of the page, so one drawing serves the four combinations of paper and
  // orientation.
  const Integer w = p.PageWidth(), h = p.PageHeight();
  EXPECT_EQ(w, GetDeviceCaps(p.Handle(), HORZRES));
  for (Integer page = 1; page <= 3; ++page) {
    if (page > 1) p.NewPage();
    TCanvas* cv = p.Canvas();
    cv->Pen()->SetWidth(8);
    cv->Brush()->SetStyle(bsClear);
    cv->Rectangle(TRect(w / 20, h / 20, w - w / 20, h - h / 20));
    cv->Font()->SetName(u"Tahoma");
    cv->Font()->SetSize(20);
    const String fa = PersianLine(page);
    TRect r{w / 10, h / 10, w - w / 10, h / 10 + cv->TextHeight(fa) * 2};
    // The right-to-left flag sets the reading order of the line and DT_RIGHT its place, so the
    // Persian text starts at the right edge of the rectangle.
    DrawText(cv->Handle(), fa.c_str(), Integer(fa.size()), &r, DT_RIGHT | DT_RTLREADING | DT_SINGLELINE);
    cv->Font()->SetName(u"Arial");
    cv->Font()->SetSize(14);
    cv->TextOut(w / 10, h / 4, u"Invoice page " + IntToStr(page) + u" total 12,500");
  }
  p.EndDoc();
  const std::string file = pdf.string();
  const std::string info = RunTool("pdfinfo '" + file + "'");
  int pageCount = 0;
  auto pagesAt = info.find("Pages:");
  ASSERT_NE(pagesAt, std::string::npos) << info;
  EXPECT_EQ(std::sscanf(info.c_str() + pagesAt, "Pages: %d", &pageCount), 1);
  EXPECT_EQ(pageCount, 3) << info;
  double pw = 0, ph = 0;
  auto at = info.find("Page size:");
  ASSERT_NE(at, std::string::npos) << info;
  ASSERT_EQ(std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &pw, &ph), 2) << info;
  // One point of tolerance takes up the rounding of the page to whole pixels.
  EXPECT_NEAR(pw, c.WidthPt, 1.0) << info;
  EXPECT_NEAR(ph, c.HeightPt, 1.0) << info;
  // Readers give the shaped letters as their presentation forms; compared by compatibility.
  const QString text = QString::fromStdString(RunTool("pdftotext '" + file + "' -"))
                           .normalized(QString::NormalizationForm_KC)
                           .remove(QChar(0x202B))
                           .remove(QChar(0x202C));
  // pdftotext ends a page with a form feed, so three pages may split into four pieces with an
  // empty last one; hence at least 3 and not exactly 3.
  const QStringList pages = text.split(QChar(u'\f'));
  ASSERT_GE(pages.size(), 3) << text.toStdString();
  for (int page = 1; page <= 3; ++page) {
    const QString& t = pages[page - 1];
    EXPECT_TRUE(t.contains(QString("Invoice page %1 total 12,500").arg(page))) << t.toStdString();
    EXPECT_TRUE(t.contains(QString::fromStdU16String(PersianLine(page)))) << t.toStdString();
  }
  // The temporary folder goes away with the test, so the PDF and small page images are kept in the
  // output folder for people to look at.
  const auto png = TestSupport::OutputPath("platform/print/" + std::string(c.Name));
  std::filesystem::create_directories(png.parent_path());
  std::filesystem::copy_file(pdf, png.string() + ".pdf", std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(std::system(("pdftoppm -r 40 -png '" + file + "' '" + png.string() + "'").c_str()), 0);
}

// Copied out of the PDF printer's file, each line reads as it was typed: logical order, numbers
// and punctuation in their places, letters as themselves (not their presentation forms), ZWNJ
// kept; whole pages of Persian, of Latin text and of both.
TEST_F(PrintersTest, ThePdfPrintersTextCopiesAsTyped) {
  REQUIRE_TOOLS("pdftotext", "qpdf");
  const std::vector<std::vector<String>> pages = {
      {u"فاکتور فروش شماره ۱۳۱۴۵-۶۷۸", u"تلفن: (021) 8845-1200 داخلی ۱۲", u"می‌توانید از www.example.ir خرید کنید",
       u"جمع کل: ۱۲٬۵۰۰٬۰۰۰ ریال (با ۹٪ مالیات)", u"Invoice 1403/01/15 تحویل"},
      {u"Total 12,500 Rials", u"Page 2 of 3 (draft)"},
      {u"کالای شماره ۲۰ - رنگ: آبی", u"ساخت کره (Korea) مدل KX-7", u"Mixed line: 3 کالا, 2 services"}};
  const auto pdf = Tmp / "text.pdf";
  TPrinter p;
  p.SetPaperSize(DMPAPER_A4);
  p.SetFileName(PathText(pdf));
  p.BeginDoc();
  const Integer w = p.PageWidth(), h = p.PageHeight();
  for (size_t page = 0; page < pages.size(); ++page) {
    if (page > 0) p.NewPage();
    TCanvas* cv = p.Canvas();
    Integer y = h / 10;
    for (const String& line : pages[page]) {
      // One Persian letter makes the whole line right-to-left, so "Mixed line: 3 کالا, 2 services"
      // counts as Persian. Digits and punctuation alone don't decide it.
      const bool persian = line.find_first_of(u"ابپتثجحخدذرزسشصضطظعغفقکگلمنوهی") != String::npos;
      cv->Font()->SetName(persian ? u"Tahoma" : u"Arial");
      cv->Font()->SetSize(14);
      // Bold follows from whether y is odd. As y grows by three text heights, a line of odd height
      // flips the style for the next one and a line of even height keeps it.
      cv->Font()->SetStyle(y % 2 ? TFontStyles{fsBold} : TFontStyles{});
      TRect r{w / 10, y, w - w / 10, y + cv->TextHeight(line) * 2};
      DrawText(cv->Handle(), line.c_str(), Integer(line.size()), &r,
               persian ? DT_RIGHT | DT_RTLREADING | DT_SINGLELINE : DT_LEFT | DT_SINGLELINE);
      // The wide step keeps lines from overlapping, so the extracted text can be compared line by
      // line.
      y += cv->TextHeight(line) * 3;
    }
  }
  p.EndDoc();
  const std::string file = pdf.string();
  // RunTool returns output and not the exit status, so the shell prints the status as rc=. The
  // complaints are joined in to explain a failure.
  const std::string check = RunTool("qpdf --check '" + file + "' 2>&1; echo rc=$?");
  EXPECT_NE(check.find("rc=0"), std::string::npos) << check;
  // The plain mode follows the reading order and -layout the places on the page; the text has to
  // survive both.
  for (const char* mode : {"", "-layout "}) {
    SCOPED_TRACE(mode);
    QString text = QString::fromStdString(RunTool("pdftotext " + std::string(mode) + "'" + file + "' -"));
    // These marks steer direction and may be added by the extraction, so they don't count as text.
    // ZWNJ, U+200C, is not among them: if it were lost, the comparison below would fail.
    for (QChar mark : {QChar(0x200E), QChar(0x200F), QChar(0x202A), QChar(0x202B), QChar(0x202C), QChar(0x202D),
                       QChar(0x202E)})
      text.remove(mark);
    // These ranges hold the Arabic presentation forms. Here they are an error, whereas the test
    // above folds them into plain letters before comparing.
    for (QChar c : text)
      EXPECT_FALSE((c >= QChar(0xFB50) && c <= QChar(0xFDFF)) || (c >= QChar(0xFE70) && c <= QChar(0xFEFF)))
          << "presentation form U+" << std::hex << int(c.unicode());
    const QStringList out = text.split(QChar(u'\f'));
    ASSERT_GE(out.size(), qsizetype(pages.size())) << text.toStdString();
    for (size_t page = 0; page < pages.size(); ++page) {
      QStringList lines;
      // Blank lines and outer spaces come from the page layout, in -layout mode above all, and are
      // dropped.
      for (const QString& l : out[qsizetype(page)].split(u'\n'))
        if (!l.trimmed().isEmpty()) lines.push_back(l.trimmed());
      // The counts must agree before the loop uses the same index on both lists.
      ASSERT_EQ(lines.size(), qsizetype(pages[page].size())) << out[qsizetype(page)].toStdString();
      for (size_t i = 0; i < pages[page].size(); ++i)
        EXPECT_EQ(lines[qsizetype(i)], QString::fromStdU16String(pages[page][i])) << lines[qsizetype(i)].toStdString();
    }
  }
}

// The names become part of the test names and of the output files, so they hold just letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Papers, PdfPrintTest,
                         ::testing::Values(PdfCase{"A4Portrait", DMPAPER_A4, poPortrait, 595.28, 841.89},
                                           PdfCase{"A4Landscape", DMPAPER_A4, poLandscape, 841.89, 595.28},
                                           PdfCase{"A5Portrait", DMPAPER_A5, poPortrait, 419.53, 595.28},
                                           PdfCase{"A5Landscape", DMPAPER_A5, poLandscape, 595.28, 419.53}),
                         [](const auto& i) { return std::string(i.param.Name); });

// Whatever the machine has installed, the list ends with the PDF printer and a DC prints to it.
TEST(SystemPrinters, TheListAlwaysEndsWithThePdfPrinter) {
  // No fixture here, so the machine's own print system is used. Nothing can be assumed about its
  // printers beyond the one at the end.
  PrintTest::EnsureApp();
  std::vector<PRINTER_INFO_4> list;
  ASSERT_TRUE(EnumPrinters(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, list));
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.back().pPrinterName, PdfPrinterName);
  EXPECT_FALSE(DefaultPrinterName().empty());
  // An information context is enough to measure, and nothing can be sent to a real printer through
  // it.
  HDC dc = CreateIC(u"", DefaultPrinterName(), u"", nullptr);
  ASSERT_NE(dc, nullptr) << QString::fromStdU16String(PrintErrorMessage()).toStdString();
  EXPECT_GT(GetDeviceCaps(dc, LOGPIXELSY), 0);
  DeleteDC(dc);
}

TEST_F(PrintersTest, AMetafileMadeForAPrinterMeasuresAsThatPrinter) {
  HDC printer = CreateDC(u"", PdfPrinterName, u"", nullptr);
  ASSERT_NE(printer, nullptr);
  TCanvas onPrinter;
  // The canvas draws with the printer's DC and gives the text width that the metafile is compared
  // with.
  onPrinter.SetHandle(printer);
  onPrinter.Font()->SetName(u"Tahoma");
  onPrinter.Font()->SetSize(10);
  const String text = u"جمع کل: ۱۲٬۵۰۰ ریال";
  TMetafile mf;
  {
    // The printer DC is the reference that the metafile takes its measures from. The canvas ends
    // with this block, before the metafile is saved.
    TMetafileCanvas c(&mf, printer);
    HDC h = c.Handle();
    EXPECT_EQ(GetDeviceCaps(h, LOGPIXELSX), 600);
    EXPECT_EQ(GetDeviceCaps(h, HORZRES), GetDeviceCaps(printer, HORZRES));
    EXPECT_EQ(GetDeviceCaps(h, VERTRES), GetDeviceCaps(printer, VERTRES));
    // The page of A4 in millimetres, which together with the pixels fixes the scale of the
    // drawing.
    EXPECT_EQ(GetDeviceCaps(h, HORZSIZE), 210);
    EXPECT_EQ(GetDeviceCaps(h, VERTSIZE), 297);
    EXPECT_EQ(GetDeviceCaps(h, TECHNOLOGY), DT_RASPRINTER);
    c.Font()->SetName(u"Tahoma");
    c.Font()->SetSize(10);
    // Equal widths show that the 10 point font was sized at the printer's 600 dpi and not at the
    // screen's 96.
    EXPECT_EQ(c.TextWidth(text), onPrinter.TextWidth(text));
    c.TextOut(100, 100, text);
  }
  // The saved file names the printer's page as its reference device.
  mf.SetEnhanced(true);
  TMemoryStream s;
  mf.SaveToStream(&s);
  // The last field read below starts at offset 84 and takes 4 bytes, so the reads end at 88.
  ASSERT_GT(s.Size(), 88);
  auto i32 = [&](size_t At) {
    int32_t v;
    // Copying the bytes avoids reading an integer through a pointer of another type.
    std::memcpy(&v, static_cast<const char*>(s.Memory()) + At, 4);
    return v;
  };
  // In the header of an enhanced metafile the reference device's size stands at 72 and 76 in
  // pixels, and at 80 and 84 in millimetres.
  EXPECT_EQ(i32(72), GetDeviceCaps(printer, HORZRES));
  EXPECT_EQ(i32(76), GetDeviceCaps(printer, VERTRES));
  EXPECT_EQ(i32(80), 210);
  EXPECT_EQ(i32(84), 297);
  // The canvas lets go of the DC before it is deleted, as its destructor runs later and must not
  // touch a dead handle.
  onPrinter.SetHandle(nullptr);
  DeleteDC(printer);

  // Made for the screen it keeps the screen's measure.
  TMetafile screen;
  // With no reference DC the screen is used: 96 dpi, and the technology of a metafile instead of a
  // printer.
  TMetafileCanvas c(&screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(c.Handle(), LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(c.Handle(), TECHNOLOGY), DT_METAFILE);
}
