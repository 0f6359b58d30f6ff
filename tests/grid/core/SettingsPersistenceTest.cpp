// Settings the grid keeps outside its form description: the print settings section (golden
// file), loads that neither write nor half-apply, column widths and the column states string.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rtl/Formatting.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

String Native(const std::filesystem::path& p) { return UTF8Decode(p.string()); }

// Reads the file in binary, so line ends are compared as they were written. A file that cannot be
// opened gives an empty string.
std::string Bytes(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace

TEST(SettingsPersistence, PrintSettingsAreWrittenAsTheGoldenSection) {
  TestSupport::TempDir tmp;
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  TPrintSettings* p = g->PrintSettings();
  p->SetTitleText(u"فاکتور فروش");
  p->TitleLines()->Add(u"شرکت نمونه");
  p->TitleLines()->Add(u"<b>شعبه ۲</b>");
  p->SetPageNr(TPrintPosition::ppBottomCenter);
  p->SetBorders(pbAround);
  p->SetFitToPage(fpShrink);
  p->SetRepeatFixedRows(true);
  p->Font()->SetName(u"Vazirmatn");
  p->Font()->SetSize(12);
  p->Font()->SetStyle(TFontStyles() + fsBold + fsUnderline);
  p->SetPagePrefix(u"صفحه");
  p->SetOrientation(poLandscape);
  const auto file = tmp / "print.ini";
  g->SavePrintSettings(Native(file), u"Print");
  // The comparison is byte for byte, so a change in the order of keys, their spelling, the
  // encoding of the Persian texts or the line ends fails here, even if the settings would still
  // load.
  const std::string golden = Bytes(TestSupport::SourcePath("tests/grid/core/golden/print-settings.ini"));
  EXPECT_EQ(Bytes(file), golden);
  // And it reads back into another grid as it was.
  Owned<TRavUvuzovOvaz> h(NewGrid(3, 3));
  h->LoadPrintSettings(Native(file), u"Print");
  TPrintSettings* q = h->PrintSettings();
  EXPECT_EQ(q->TitleText(), p->TitleText());
  EXPECT_EQ(q->TitleLines()->Text(), p->TitleLines()->Text());
  EXPECT_EQ(q->PageNr(), TPrintPosition::ppBottomCenter);
  EXPECT_EQ(q->Borders(), pbAround);
  EXPECT_EQ(q->FitToPage(), fpShrink);
  EXPECT_TRUE(q->RepeatFixedRows());
  EXPECT_EQ(q->Font()->Name(), u"Vazirmatn");
  EXPECT_EQ(q->Font()->Size(), 12);
  EXPECT_TRUE(q->Font()->Style() == (TFontStyles() + fsBold + fsUnderline));
  EXPECT_EQ(q->PagePrefix(), u"صفحه");
  EXPECT_EQ(q->Orientation(), poLandscape);
}

TEST(SettingsPersistence, LoadingFromAMissingFileGivesTheDefaultsAndCreatesNothing) {
  TestSupport::TempDir tmp;
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  // Bold is set first so that the load has something to undo; on a font that was plain already,
  // the style check at the end would prove nothing.
  g->PrintSettings()->Font()->SetStyle(TFontStyles() + fsBold);
  const auto file = tmp / "none.ini";
  g->LoadPrintSettings(Native(file), u"Print");
  EXPECT_FALSE(std::filesystem::exists(file));
  TPrintSettings* p = g->PrintSettings();
  EXPECT_EQ(p->ColumnSpacing(), 20);
  EXPECT_EQ(p->LeftSize(), 100);
  EXPECT_EQ(p->FooterSize(), 100);
  EXPECT_TRUE(p->Centered());
  EXPECT_FALSE(p->UseDisplayFont());
  EXPECT_EQ(p->Font()->Name(), u"Arial");
  EXPECT_EQ(p->Font()->Size(), 10);
  // The stored style is assigned: a plain font loads plain over a bold one.
  EXPECT_TRUE(p->Font()->Style().Empty());
}

TEST(SettingsPersistence, LoadingAnExistingFileLeavesItsBytesAlone) {
  TestSupport::TempDir tmp;
  const auto file = tmp / "user.ini";
  {
    std::ofstream f(file, std::ios::binary);
    // The escaped backslash writes a literal \n into the file, which the load turns into a line
    // break: a\nb becomes the two title lines counted below. Binary mode keeps the \r\n pairs as
    // given.
    f << "; kept\r\n[Print]\r\nBorders=9\r\nFitToPage=2\r\nFontStyle=0\r\nTitleLines=a\\nb\r\n";
  }
  const std::string before = Bytes(file);
  // The time stamp is taken as well as the bytes, because a load that rewrote the file with the
  // same content would pass the byte comparison.
  const auto stamp = std::filesystem::last_write_time(file);
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  // A value set beforehand shows whether the 9 from the file is ignored or replaces it.
  // FitToPage=2 is in range and does load, so one bad value does not stop the rest.
  g->PrintSettings()->SetBorders(pbDouble);
  g->LoadPrintSettings(Native(file), u"Print");
  EXPECT_EQ(Bytes(file), before);
  EXPECT_EQ(std::filesystem::last_write_time(file), stamp);
  EXPECT_EQ(g->PrintSettings()->Borders(), pbDouble);  // 9 is out of range: kept
  EXPECT_EQ(g->PrintSettings()->FitToPage(), fpShrink);
  EXPECT_EQ(g->PrintSettings()->TitleLines()->Count(), 2);
}

TEST(SettingsPersistence, ColumnWidthsRoundTripThroughAnIniFileAndLoadsCreateNothing) {
  TestSupport::TempDir tmp;
  const auto file = tmp / "cols.ini";
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  g->ColumnSize()->SetLocation(clIniFile);
  g->ColumnSize()->SetKey(Native(file));
  g->ColumnSize()->SetSection(u"Invoice");
  // Loading before any save, with the location, key and section already set, must not create the
  // file.
  g->LoadColSizes();
  EXPECT_FALSE(std::filesystem::exists(file));
  g->SetColWidths(0, 40);
  g->SetColWidths(1, 120);
  g->SetColWidths(2, 77);
  g->SaveColSizes();
  // Widths are written one key per column, numbered from 0, and the section ends with an empty
  // line.
  EXPECT_EQ(Bytes(file), "[Invoice]\r\nCol0=40\r\nCol1=120\r\nCol2=77\r\n\r\n");
  Owned<TRavUvuzovOvaz> h(NewGrid(3, 3));
  // Assign carries over the location, key and section, so the second grid reads the same file
  // without being set up again.
  h->ColumnSize()->Assign(g->ColumnSize());
  h->LoadColSizes();
  EXPECT_EQ(h->ColWidths(0), 40);
  EXPECT_EQ(h->ColWidths(1), 120);
  EXPECT_EQ(h->ColWidths(2), 77);
}

TEST(SettingsPersistence, ColumnStatesString) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  g->SetColWidths(0, 64);
  g->SetColWidths(1, 80);
  g->SetColWidths(2, 20);
  // The fields are separated by #: the column count comes first, then the widths 64, 80 and 20 set
  // above. The last two fields are what a grid with otherwise untouched columns gives.
  EXPECT_EQ(g->ColumnStatesToString(), u"3#64,80,20#0,1,2#1,1,1");
}
