// Settings the grid keeps outside its form description: the print settings section (golden
// file), loads that neither write nor half-apply, column widths and the column states string.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/classes/FormText.h"
#include "platform/rtl/Formatting.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

std::string FileBytes(const std::filesystem::path& p) {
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
  g->SavePrintSettings(P(file), u"Print");
  const std::string golden = FileBytes(TestSupport::SourcePath("tests/grid/core/golden/print-settings.ini"));
  EXPECT_EQ(FileBytes(file), golden);
  // And it reads back into another grid as it was.
  Owned<TRavUvuzovOvaz> h(NewGrid(3, 3));
  h->LoadPrintSettings(P(file), u"Print");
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
  g->PrintSettings()->Font()->SetStyle(TFontStyles() + fsBold);
  const auto file = tmp / "none.ini";
  g->LoadPrintSettings(P(file), u"Print");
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
    f << "; kept\r\n[Print]\r\nBorders=9\r\nFitToPage=2\r\nFontStyle=0\r\nTitleLines=a\\nb\r\n";
  }
  const std::string before = FileBytes(file);
  const auto stamp = std::filesystem::last_write_time(file);
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  g->PrintSettings()->SetBorders(pbDouble);
  g->LoadPrintSettings(P(file), u"Print");
  EXPECT_EQ(FileBytes(file), before);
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
  g->ColumnSize()->SetKey(P(file));
  g->ColumnSize()->SetSection(u"Invoice");
  g->LoadColSizes();
  EXPECT_FALSE(std::filesystem::exists(file));
  g->SetColWidths(0, 40);
  g->SetColWidths(1, 120);
  g->SetColWidths(2, 77);
  g->SaveColSizes();
  EXPECT_EQ(FileBytes(file), "[Invoice]\r\nCol0=40\r\nCol1=120\r\nCol2=77\r\n\r\n");
  Owned<TRavUvuzovOvaz> h(NewGrid(3, 3));
  h->ColumnSize()->Assign(g->ColumnSize());
  h->LoadColSizes();
  EXPECT_EQ(h->ColWidths(0), 40);
  EXPECT_EQ(h->ColWidths(1), 120);
  EXPECT_EQ(h->ColWidths(2), 77);
}

// Widths are kept by real column: with a column hidden when they are saved or loaded, each width
// goes back to its own column once every column shows, the hidden one's included. A file written
// with no column hidden is read as before.
TEST(SettingsPersistence, ColumnWidthsGoBackToTheirOwnColumnsWhateverIsHidden) {
  struct TCase {
    const char* Name;
    std::vector<Integer> HiddenWhenSaved, HiddenWhenLoaded;  // real columns
    std::string File;                                        // written instead of saving, when set
    std::vector<Integer> Want;                               // real columns' widths, all shown
  };
  const std::vector<TCase> cases = {
      {"hidden when saved and when loaded", {1}, {1}, "", {40, 120, 77, 90}},
      {"hidden when saved only", {1}, {}, "", {40, 120, 77, 90}},
      {"hidden when loaded only", {}, {2}, "", {40, 120, 77, 90}},
      {"two hidden, the first column among them", {0, 2}, {0, 3}, "", {40, 120, 77, 90}},
      {"a file saved with none hidden", {}, {}, "[S]\r\nCol0=40\r\nCol1=120\r\nCol2=77\r\n", {40, 120, 77, 64}},
      {"a negative width is left out", {}, {1}, "[S]\r\nCol0=40\r\nCol1=-5\r\n", {40, 64, 64, 64}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TestSupport::TempDir tmp;
    const auto file = tmp / "cols.ini";
    auto store = [&](TRavUvuzovOvaz* g) {
      g->ColumnSize()->SetLocation(clIniFile);
      g->ColumnSize()->SetKey(P(file));
      g->ColumnSize()->SetSection(u"S");
    };
    if (k.File.empty()) {
      Owned<TRavUvuzovOvaz> g(NewGrid(4, 3));
      store(g.get());
      const Integer widths[] = {40, 120, 77, 90};
      for (Integer c = 0; c < 4; ++c) g->SetColWidths(c, widths[c]);
      for (Integer c : k.HiddenWhenSaved) g->HideColumn(c);
      g->SaveColSizes();
      EXPECT_EQ(FileBytes(file), "[S]\r\nCol0=40\r\nCol1=120\r\nCol2=77\r\nCol3=90\r\n\r\n");
    } else {
      WriteBytes(file, k.File);
    }
    Owned<TRavUvuzovOvaz> h(NewGrid(4, 3));
    store(h.get());
    for (Integer c : k.HiddenWhenLoaded) h->HideColumn(c);
    h->LoadColSizes();
    h->UnHideColumnsAll();
    ASSERT_EQ(h->ColCount(), 4);
    std::vector<Integer> got;
    for (Integer c = 0; c < 4; ++c) got.push_back(h->ColWidths(c));
    EXPECT_EQ(got, k.Want);
  }
}

// With ColumnSize.Save the grid keeps its widths by itself: saved when it is freed, loaded when
// its window is made and when it is read from its form description. A load finds nothing to
// read when the file is missing, and creates none.
TEST(SettingsPersistence, ColumnSizeSaveKeepsTheWidthsAcrossGrids) {
  TestSupport::TempDir tmp;
  const auto file = tmp / "widths.ini";
  auto keep = [&](TRavUvuzovOvaz* g) {
    g->ColumnSize()->SetSave(true);
    g->ColumnSize()->SetLocation(clIniFile);
    g->ColumnSize()->SetKey(P(file));
    g->ColumnSize()->SetSection(u"Items");
  };
  {
    TForm* form = nullptr;
    TRavUvuzovOvaz* g = EditingGridOnForm(form, 3, 3);
    keep(g);
    g->HandleNeeded();  // nothing stored yet: the widths stay, no file appears
    EXPECT_FALSE(std::filesystem::exists(file));
    g->SetColWidths(0, 33);
    g->SetColWidths(1, 144);
    g->SetColWidths(2, 55);
    TObject::Free(form);
  }
  EXPECT_EQ(FileBytes(file), "[Items]\r\nCol0=33\r\nCol1=144\r\nCol2=55\r\n\r\n");
  {
    // Its window made, a new grid shows the stored widths.
    TForm* form = nullptr;
    TRavUvuzovOvaz* g = EditingGridOnForm(form, 3, 3);
    keep(g);
    EXPECT_EQ(g->ColWidths(1), 64);
    g->HandleNeeded();
    EXPECT_EQ(g->ColWidths(0), 33);
    EXPECT_EQ(g->ColWidths(1), 144);
    EXPECT_EQ(g->ColWidths(2), 55);
    g->SetColWidths(2, 66);
    TObject::Free(form);
  }
  // Read from its form description (the settings stream with it), a windowless grid does too.
  Owned<TRavUvuzovOvaz> source(NewGrid(3, 3));
  source->SetName(u"Widths");
  keep(source.get());
  const String text = WriteComponentToText(source.get());
  EXPECT_NE(text.find(u"ColumnSize.Save = True"), String::npos) << U8(text);
  Owned<TRavUvuzovOvaz> read(NewGrid(3, 3));
  ReadComponentFromText(text, read.Ptr);
  EXPECT_TRUE(read->ColumnSize()->Save());
  EXPECT_EQ(read->ColumnSize()->Location(), clIniFile);
  EXPECT_EQ(read->ColWidths(2), 66);
  // An unreadable store leaves the widths and the grid's window alone.
  WriteBytes(file, "\xff\xfe[");
  std::filesystem::permissions(file, std::filesystem::perms::none);
  TForm* form = nullptr;
  TRavUvuzovOvaz* g = EditingGridOnForm(form, 3, 3);
  keep(g);
  g->ColumnSize()->SetSave(true);
  EXPECT_NO_THROW(g->HandleNeeded());
  g->ColumnSize()->SetSave(false);
  TObject::Free(form);
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
}

TEST(SettingsPersistence, ColumnStatesString) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  g->SetColWidths(0, 64);
  g->SetColWidths(1, 80);
  g->SetColWidths(2, 20);
  EXPECT_EQ(g->ColumnStatesToString(), u"3#64,80,20#0,1,2#1,1,1");
}

TEST(SettingsPersistence, VisualPropertiesRoundTripAndBadFilesChangeNothing) {
  TestSupport::TempDir tmp;
  const auto file = tmp / "look.txt";
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  g->SetColor(0x123456);
  g->SetLook(glOffice2007);
  g->Font()->SetName(u"Vazirmatn");
  g->Font()->SetSize(13);
  g->Font()->SetStyle(TFontStyles() + fsItalic);
  SetOrdProp(g->Balloon(), u"BackgroundColor", 0x00AA00);
  SetOrdProp(g->Bands(), u"Active", 1);
  g->SaveVisualProps(P(file));
  const std::string text = FileBytes(file);
  EXPECT_EQ(text.rfind("Color=", 0), 0u) << text;
  EXPECT_NE(text.find("\r\nFont.Style=fsItalic\r\nFont.Size=13\r\nFont.Name=Vazirmatn\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nLook=glOffice2007\r\n"), std::string::npos) << text;

  Owned<TRavUvuzovOvaz> h(NewGrid(3, 3));
  h->LoadVisualProps(P(file));
  EXPECT_EQ(h->Color(), TColor(0x123456));
  EXPECT_EQ(h->Look(), glOffice2007);
  EXPECT_EQ(h->Font()->Name(), u"Vazirmatn");
  EXPECT_EQ(h->Font()->Size(), 13);
  EXPECT_TRUE(h->Font()->Style() == TFontStyles() + fsItalic);
  EXPECT_EQ(GetOrdProp(h->Balloon(), u"BackgroundColor"), 0x00AA00);
  EXPECT_EQ(GetOrdProp(h->Bands(), u"Active"), 1);

  // A malformed value further down leaves every earlier key unapplied; missing keys are kept.
  struct {
    const char* What;
    std::string Content;
  } bad[] = {
      {"bad colour", "Color=clRed\r\nGridLineColor=notacolour\r\n"},
      {"bad integer", "Color=clRed\r\nFont.Size=big\r\n"},
  };
  for (auto& c : bad) {
    SCOPED_TRACE(c.What);
    Owned<TRavUvuzovOvaz> k(NewGrid(3, 3));
    const TColor before = k->Color();
    {
      std::ofstream f(tmp / "bad.txt", std::ios::binary);
      f << c.Content;
    }
    EXPECT_ANY_THROW(k->LoadVisualProps(P(tmp / "bad.txt")));
    EXPECT_EQ(k->Color(), before);
  }
  Owned<TRavUvuzovOvaz> m(NewGrid(3, 3));
  m->SetColor(0x445566);
  {
    std::ofstream f(tmp / "partial.txt", std::ios::binary);
    f << "URLShow=TRUE\r\n";
  }
  m->LoadVisualProps(P(tmp / "partial.txt"));
  EXPECT_EQ(m->Color(), TColor(0x445566));
  EXPECT_TRUE(m->URLShow());
  EXPECT_THROW(m->LoadVisualProps(P(tmp / "missing.txt")), Exception);
}

namespace {

// Row 0 of each shown column, left to right.
String Headers(TRavUvuzovOvaz* g) {
  String s;
  for (Integer c = 0; c < g->ColCount(); ++c) s += g->Cells(c, 0);
  return s;
}

TRavUvuzovOvaz* LetteredGrid() {
  TRavUvuzovOvaz* g = NewGrid(4, 2);
  const Char* names[] = {u"A", u"B", u"C", u"D"};
  for (Integer c = 0; c < 4; ++c) {
    g->SetCells(c, 0, names[c]);
    g->SetColWidths(c, 30 + 10 * c);
  }
  return g;
}

}  // namespace

TEST(SettingsPersistence, ColumnStatesRestoreOrderVisibilityAndWidths) {
  Owned<TRavUvuzovOvaz> g(LetteredGrid());
  g->SetColumnOrder();
  g->MoveColumn(3, 0);  // D A B C
  g->SetColWidths(0, 99);
  g->HideColumn(1);
  const String states = g->ColumnStatesToString();
  const String shown = Headers(g.get());

  Owned<TRavUvuzovOvaz> h(LetteredGrid());
  h->StringToColumnStates(states);
  EXPECT_EQ(Headers(h.get()), shown);
  EXPECT_EQ(h->ColCount(), g->ColCount());
  for (Integer c = 0; c < g->ColCount(); ++c) EXPECT_EQ(h->ColWidths(c), g->ColWidths(c)) << c;
  EXPECT_EQ(h->ColumnStatesToString(), states);
  // A string without a field separator changes nothing.
  h->StringToColumnStates(u"garbage");
  EXPECT_EQ(h->ColumnStatesToString(), states);
}

TEST(SettingsPersistence, BadColumnStatesAreRefusedBeforeAnythingChanges) {
  const Char* bad[] = {
      u"4#30,x,50,60#0,1,2,3#1,1,1,1",  // a width that is no number
      u"4#30,40,50,60#0,1,1,3#1,1,1,1",  // a column named twice
      u"4#30,40,50,60#0,1,2,7#1,1,1,1",  // a column that does not exist
      u"100000#30#0#1",                  // more columns than a grid can hide and show
      u"0###",
      u"4#30,-5,50,60#0,1,2,3#1,1,1,1",
  };
  for (const Char* s : bad) {
    SCOPED_TRACE(U8(s));
    Owned<TRavUvuzovOvaz> g(LetteredGrid());
    g->SetColumnOrder();
    g->MoveColumn(2, 0);
    const String before = g->ColumnStatesToString();
    EXPECT_THROW(g->StringToColumnStates(s), Exception);
    EXPECT_EQ(g->ColumnStatesToString(), before);
    EXPECT_EQ(Headers(g.get()), u"CABD");
  }
}

TEST(SettingsPersistence, ColumnPositionsRoundTripAndLoadsNeverWrite) {
  TestSupport::TempDir tmp;
  const auto file = tmp / "cols.ini";
  Owned<TRavUvuzovOvaz> g(LetteredGrid());
  g->ColumnSize()->SetLocation(clIniFile);
  g->ColumnSize()->SetKey(P(file));
  g->ColumnSize()->SetSection(u"Invoice");
  g->LoadColPositions();
  EXPECT_FALSE(std::filesystem::exists(file));
  g->SetColumnOrder();
  g->MoveColumn(3, 1);  // A D B C
  g->SaveColPositions();
  EXPECT_EQ(FileBytes(file), "[Invoice]\r\nPos0=0\r\nPos1=3\r\nPos2=1\r\nPos3=2\r\n\r\n");
  const auto stamp = std::filesystem::last_write_time(file);

  Owned<TRavUvuzovOvaz> h(LetteredGrid());
  h->ColumnSize()->Assign(g->ColumnSize());
  h->HideColumn(2);
  h->LoadColPositions();
  h->UnHideColumnsAll();
  EXPECT_EQ(Headers(h.get()), u"ADBC");
  EXPECT_EQ(std::filesystem::last_write_time(file), stamp);

  // A stored order that names a column twice is refused and the grid keeps its order.
  std::ofstream(file, std::ios::binary) << "[Invoice]\r\nPos0=1\r\nPos1=1\r\nPos2=0\r\nPos3=2\r\n";
  Owned<TRavUvuzovOvaz> k(LetteredGrid());
  k->ColumnSize()->Assign(g->ColumnSize());
  EXPECT_THROW(k->LoadColPositions(), Exception);
  EXPECT_EQ(Headers(k.get()), u"ABCD");
}
