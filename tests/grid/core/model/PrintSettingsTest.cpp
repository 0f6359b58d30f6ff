// The grid's print and HTML settings: defaults as published, copies by contents, and the
// grid streaming both objects.
#include "grid/core/model/PrintSettings.h"

#include "platform/classes/FormText.h"
#include "platform/classes/TypInfo.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

// Most values are read by published property name, so a property that is missing or renamed in the
// type info fails here just as a changed default does.
TEST(PrintSettings, DefaultsReadThroughTheRegistry) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  TPrintSettings* p = g->PrintSettings();
  EXPECT_EQ(p->Owner(), g.get());
  // Enumerations and booleans are both compared as the text of their value, which is why Centered
  // is expected as the word True.
  struct {
    const char16_t* Name;
    String Value;
  } cases[] = {
      {u"Time", u"ppNone"},        {u"Borders", u"pbSingle"},       {u"BorderStyle", u"psSolid"},
      {u"FitToPage", u"fpNever"},  {u"Orientation", u"poPortrait"}, {u"Centered", u"True"},
      {u"UseDisplayFont", u"True"}, {u"RepeatFixedRows", u"False"},
  };
  for (auto& c : cases) EXPECT_EQ(GetEnumProp(p, c.Name), c.Value) << U8(c.Name);
  EXPECT_EQ(GetStrProp(p, u"DateFormat"), u"dd/mm/yyyy");
  EXPECT_EQ(GetStrProp(p, u"PageNumSep"), u"/");
  THTMLSettings* h = g->HTMLSettings();
  EXPECT_EQ(GetOrdProp(h, u"BorderSize"), 1);
  EXPECT_EQ(GetOrdProp(h, u"Width"), 100);
  EXPECT_TRUE(h->ExportImages());
  EXPECT_EQ(h->ColWidths()->Count(), 0);
}

TEST(PrintSettings, AssignCopiesFontsAndTitleLinesAsContents) {
  Owned<TRavUvuzovOvaz> a(NewGrid(3, 3)), b(NewGrid(3, 3));
  TPrintSettings* pa = a->PrintSettings();
  pa->Font()->SetName(u"Vazirmatn");
  pa->Font()->SetSize(14);
  pa->TitleLines()->Add(u"<b>فاکتور فروش</b>");
  pa->SetPageNumSep(u" از ");
  pa->SetRepeatFixedRows(true);
  // Set to true on the source so that the false found on the target later proves the value was
  // left out of the copy.
  pa->SetFixedCellsAlways(true);
  // The setter copies into the object b already has and does not adopt pa, so the owner checked
  // below is still b.
  b->SetPrintSettings(pa);
  TPrintSettings* pb = b->PrintSettings();
  // The fonts must be two objects. With a shared font the name and size checks would pass without
  // anything having been copied.
  EXPECT_NE(pb->Font(), pa->Font());
  EXPECT_EQ(pb->Font()->Name(), u"Vazirmatn");
  EXPECT_EQ(pb->Font()->Size(), 14);
  EXPECT_EQ(pb->TitleLines()->Text(), pa->TitleLines()->Text());
  EXPECT_EQ(pb->PageNumSep(), u" از ");
  EXPECT_TRUE(pb->RepeatFixedRows());
  EXPECT_FALSE(pb->FixedCellsAlways());  // belongs to each grid
  EXPECT_EQ(pb->Owner(), b.get());
  // Changing the source after the copy shows that nothing is shared: the target still has its one
  // title line and its font name.
  pa->TitleLines()->Clear();
  pa->Font()->SetName(u"Other");
  EXPECT_EQ(pb->TitleLines()->Count(), 1);
  EXPECT_EQ(pb->Font()->Name(), u"Vazirmatn");
  // Another class cannot be taken.
  EXPECT_THROW(pb->Assign(a->HTMLSettings()), EInvalidCast);
}

TEST(PrintSettings, HtmlAssignKeepsImagesAndWidthsAndIgnoresOtherClasses) {
  Owned<TRavUvuzovOvaz> a(NewGrid(3, 3)), b(NewGrid(3, 3));
  THTMLSettings* ha = a->HTMLSettings();
  THTMLSettings* hb = b->HTMLSettings();
  ha->SetBorderSize(3);
  ha->SetXHTML(true);
  ha->SetSummary(u"خلاصه");
  // The source gets the opposite of the default, so the true read from the target afterwards is
  // its own value.
  ha->SetExportImages(false);
  ha->ColWidths()->Add(40);
  // The lists start as 40 in the source and 7 in the target. One item of 7 afterwards means the
  // list was neither replaced nor appended to.
  hb->ColWidths()->Add(7);
  hb->Assign(ha);
  EXPECT_EQ(hb->BorderSize(), 3);
  EXPECT_TRUE(hb->XHTML());
  EXPECT_EQ(hb->Summary(), u"خلاصه");
  EXPECT_TRUE(hb->ExportImages());
  ASSERT_EQ(hb->ColWidths()->Count(), 1);
  EXPECT_EQ(hb->ColWidths()->Items(0), 7);
  // HTML settings pass over an object of another class in silence, while print settings throw
  // EInvalidCast for one. The border size of 3 from the earlier copy must survive.
  hb->Assign(a->PrintSettings());  // ignored
  EXPECT_EQ(hb->BorderSize(), 3);
}

TEST(PrintSettings, StreamWithTheGrid) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  g->SetName(u"Grid");
  g->PrintSettings()->SetTitleText(u"گزارش");
  // The value has to differ from the default fpNever to appear in the text; likewise the width of
  // 80 below against 100.
  g->PrintSettings()->SetFitToPage(fpShrink);
  g->HTMLSettings()->SetWidth(80);
  String text = WriteComponentToText(g.get());
  EXPECT_NE(text.find(u"PrintSettings.FitToPage = fpShrink"), String::npos) << U8(text);
  EXPECT_NE(text.find(u"HTMLSettings.Width = 80"), String::npos) << U8(text);
  EXPECT_EQ(text.find(u"PrintSettings.Borders"), String::npos);  // defaults are not written
}

// Texts written with the grid come back as they were, an empty one too (where the setting's own
// default is not empty): an empty page number separator prints pages without their total.
TEST(PrintSettings, TextsComeBackFromTheStreamAsWrittenEmptyOnesToo) {
  struct TCase {
    const char* Name;
    String PageNumSep, DateFormat;
  };
  // The empty cases matter most: an empty text differs from the default, so it must be written.
  // Were it skipped, the reading grid would keep its own "/" or "dd/mm/yyyy".
  const std::vector<TCase> cases = {
      {"defaults", u"/", u"dd/mm/yyyy"},
      {"empty separator", u"", u"dd/mm/yyyy"},
      {"empty date format", u"/", u""},
      {"Persian separator", u" از ", u"yyyy/mm/dd"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
    g->SetName(u"Grid");
    g->PrintSettings()->SetPageNumSep(k.PageNumSep);
    g->PrintSettings()->SetDateFormat(k.DateFormat);
    const String text = WriteComponentToText(g.get());
    // A new grid starts with the default texts, so a value lost from the stream shows up as the
    // default.
    Owned<TRavUvuzovOvaz> back(NewGrid(3, 3));
    ReadComponentFromText(text, back.get());
    EXPECT_EQ(back->PrintSettings()->PageNumSep(), k.PageNumSep) << U8(text);
    EXPECT_EQ(back->PrintSettings()->DateFormat(), k.DateFormat);
    // Assigned, the texts stay as they are.
    Owned<TRavUvuzovOvaz> copy(NewGrid(3, 3));
    // The copy starts from the defaults too, so an empty text has to overwrite them here as well.
    copy->SetPrintSettings(g->PrintSettings());
    EXPECT_EQ(copy->PrintSettings()->PageNumSep(), k.PageNumSep);
    EXPECT_EQ(copy->PrintSettings()->DateFormat(), k.DateFormat);
  }
}
