// Report options and the style sheet: defaults, Clear and the subsets Assign copies, the silent
// mode's two faces, the password check, connection names from the settings store, styles with
// unique names, applied to memos, stored as a "style" document, and everything loaded back with
// a report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/Registry.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportStyles.h"
#include "report/model/base/StringTable.h"
#include "tests/report/model/ModelFixtures.h"
#include "tests/report/model/ModelTestClasses.h"
#include "tests/report/model/PropertyCompare.h"

using namespace ModelFixtures;

namespace {

// Each test starts with the units up, since the option objects read texts from the resource table
// and the reports need the registered classes. Only the first call does the work.
class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureModelUnits(); }
};

// The published values of an object as "Name=value" lines, through the type information.
std::string Published(TObject* Obj) {
  std::string s;
  for (const TPropInfo* p : GetPropList(Obj)) {
    // Objects and events have no simple text value, so they are left out. The Description list of
    // the report options, for one, never shows here, which is why those options are compared
    // through PropertyCompare instead.
    if (p->Kind() == tkClass || p->Kind() == tkMethod) continue;
    // Lines follow the order of the property list, so an expected text also pins the order in
    // which the properties are published.
    s += ToUtf8(p->Name) + "=" + ToUtf8(VarToStr(GetPropValue(Obj, p))) + "\n";
  }
  return s;
}

// Installs a password answer for the life of the object.
class TPasswordAnswer {
 public:
  // The handler counts its calls, hands back Text through the reference and returns Confirm as the
  // user's OK or cancel. It captures this, so the object must stay where it is while the handler
  // is installed.
  TPasswordAnswer(bool Confirm, const String& Text) {
    SetPasswordQuery([this, Confirm, Text](String& Password) {
      ++Asked;
      Password = Text;
      return Confirm;
    });
  }
  // Sets the query to null and does not bring back an earlier one, so only one such object should
  // be alive at a time.
  ~TPasswordAnswer() { SetPasswordQuery(nullptr); }
  Integer Asked = 0;
};

}  // namespace

TEST_F(OptionsTest, DefaultsThroughTheTypeInformation) {
  // The clock is fixed before the options are made, because a new TfrxReportOptions takes both its
  // dates from it. The value 45000.25 is a quarter past the start of day 45000, which is 6:00.
  TestSupport::ScopedClock clock(45000.25);
  TfrxEngineOptions engine;
  EXPECT_EQ(Published(&engine),
            "ConvertNulls=True\nDoublePass=False\nMaxMemSize=10\nPrintIfEmpty=True\n"
            "SilentMode=False\nNewSilentMode=simMessageBoxes\nTempDir=\nUseFileCache=False\n"
            "IgnoreDevByZero=False\n");
  // These three are not in the published text above, so they can only be checked through their
  // getters.
  EXPECT_TRUE(engine.DestroyForms());
  EXPECT_TRUE(engine.UseGlobalDataSetList());
  EXPECT_FALSE(engine.EnableThreadSafe());
  TfrxPreviewOptions preview;
  EXPECT_EQ(Published(&preview),
            "AllowEdit=True\nButtons=pbPrint,pbLoad,pbSave,pbExport,pbZoom,pbFind,pbOutline,"
            "pbPageSetup,pbTools,pbEdit,pbNavigator,pbExportQuick\nDoubleBuffered=True\n"
            "Maximized=True\nMDIChild=False\nModal=True\nOutlineExpand=True\n"
            "OutlineVisible=False\nOutlineWidth=120\nPagesInCache=50\nShowCaptions=False\n"
            "ThumbnailVisible=False\nZoom=1\nZoomMode=zmDefault\nPictureCacheInFile=False\n");
  TfrxPrintOptions print;
  EXPECT_EQ(Published(&print),
            "Copies=1\nCollate=True\nPageNumbers=\nPrinter=" +
                ToUtf8(ResourceTable()->Get(u"prDefault")) +
                "\nPrintMode=pmDefault\nPrintOnSheet=0\nPrintPages=ppAll\nReverse=False\n"
                "ShowDialog=True\nSwapPageSize=False\n");
  // The comparison above takes the printer name from the resource table and would pass with any
  // text there; this one pins the text itself.
  EXPECT_EQ(print.Printer(), u"پيش فرض");
  EXPECT_EQ(print.SplicingLine(), 3);
  TfrxReportOptions info;
  EXPECT_EQ(info.CreateDate(), 45000.25);
  EXPECT_EQ(info.LastChange(), 45000.25);
  EXPECT_FALSE(info.Compressed());
}

// SilentMode is a yes or no view of NewSilentMode. Writing true gives simSilent, and simReThrow
// reads back as false.
TEST_F(OptionsTest, SilentModeHasTwoFaces) {
  TfrxEngineOptions e;
  e.SetSilentMode(true);
  EXPECT_EQ(e.NewSilentMode(), simSilent);
  e.SetNewSilentMode(simReThrow);
  EXPECT_FALSE(e.SilentMode());
  // SilentMode already reads false here, yet writing false still turns simReThrow into
  // simMessageBoxes. A setter that skipped equal values would fail this.
  e.SetSilentMode(false);
  EXPECT_EQ(e.NewSilentMode(), simMessageBoxes);
}

// Each block sets fields that Clear resets together with fields it leaves alone, all to values
// other than their defaults, so that both outcomes can be told apart.
TEST_F(OptionsTest, ClearRestoresItsOwnFieldsOnly) {
  TestSupport::ScopedClock clock(45000.25);
  TfrxEngineOptions e;
  e.SetConvertNulls(false);
  e.SetDoublePass(true);
  e.SetIgnoreDevByZero(true);
  e.SetMaxMemSize(99);
  e.Clear();
  EXPECT_TRUE(e.ConvertNulls());
  EXPECT_FALSE(e.DoublePass());
  EXPECT_FALSE(e.IgnoreDevByZero());
  // The limit stays at 99 and does not go back to its default of 10.
  EXPECT_EQ(e.MaxMemSize(), 99);

  TfrxPreviewOptions p;
  p.SetOutlineVisible(true);
  p.SetOutlineWidth(200);
  p.SetPagesInCache(7);
  p.SetZoom(2);
  p.SetModal(false);
  p.Clear();
  EXPECT_FALSE(p.OutlineVisible());
  EXPECT_EQ(p.OutlineWidth(), 120);
  EXPECT_EQ(p.PagesInCache(), 50);
  // Zoom and Modal keep the values set above, while the outline fields and the page cache went
  // back to 120, 50 and hidden.
  EXPECT_EQ(p.Zoom(), 2);
  EXPECT_FALSE(p.Modal());

  TfrxPrintOptions pr;
  pr.SetCopies(3);
  pr.SetSwapPageSize(true);
  pr.SetPrnOutFileName(u"out.prn");
  pr.SetPrinter(u"Laser");
  pr.SetDuplex(dmHorizontal);
  pr.Clear();
  EXPECT_EQ(pr.Copies(), 1);
  EXPECT_EQ(pr.Printer(), ResourceTable()->Get(u"prDefault"));
  EXPECT_EQ(pr.Duplex(), dmNone);
  // The paper swap and the output file name outlive Clear, unlike the copies, printer and duplex
  // mode checked before them.
  EXPECT_TRUE(pr.SwapPageSize());
  EXPECT_EQ(pr.PrnOutFileName(), u"out.prn");

  // With Info on the document information survives; the password never does.
  TfrxReportOptions r;
  r.SetAuthor(u"نویسنده");
  r.Description()->SetText(u"about\r\n");
  r.SetPassword(u"secret");
  r.SetPrevPassword(u"secret");
  r.SetHiddenPassword(u"preset");
  r.SetName(u"Invoice");
  r.SetVersionMajor(u"2");
  r.SetInfo(true);
  r.Clear();
  EXPECT_EQ(r.Author(), u"نویسنده");
  EXPECT_EQ(r.Description()->Count(), 1);
  EXPECT_EQ(r.VersionMajor(), u"2");
  EXPECT_EQ(r.Password(), u"");
  EXPECT_EQ(r.PrevPassword(), u"");
  EXPECT_EQ(r.Name(), u"");
  // The preset password stays even though the password, the accepted one and the report name are
  // gone.
  EXPECT_EQ(r.HiddenPassword(), u"preset");
  // The same object is cleared again with Info off. The author, description and version that
  // survived the first Clear now go, so Info alone makes the difference.
  r.SetInfo(false);
  r.Clear();
  EXPECT_EQ(r.Author(), u"");
  EXPECT_EQ(r.Description()->Count(), 0);
  EXPECT_EQ(r.VersionMajor(), u"");
}

// Every source field is set away from its default, so a field that Assign skips shows up as the
// default in the target. DestroyForms, for example, is false in the source and still true in the
// copy.
TEST_F(OptionsTest, AssignCopiesAFixedSubset) {
  TfrxEngineOptions a, b;
  a.SetDoublePass(true);
  a.SetMaxMemSize(5);
  a.SetNewSilentMode(simReThrow);
  a.SetTempDir(u"/tmp/x");
  a.SetDestroyForms(false);
  a.SetEnableThreadSafe(true);
  a.SetUseGlobalDataSetList(false);
  b.Assign(&a);
  EXPECT_TRUE(b.DoublePass());
  EXPECT_EQ(b.MaxMemSize(), 5);
  EXPECT_EQ(b.NewSilentMode(), simReThrow);
  EXPECT_EQ(b.TempDir(), u"/tmp/x");
  EXPECT_TRUE(b.DestroyForms());
  EXPECT_FALSE(b.EnableThreadSafe());
  EXPECT_TRUE(b.UseGlobalDataSetList());
  TfrxPreviewOptions other;
  b.Assign(&other);  // another class: ignored
  // DoublePass is still true, so an object of another class neither raises an error nor resets the
  // target.
  EXPECT_TRUE(b.DoublePass());

  TfrxPreviewOptions pa, pb;
  pa.SetRTLPreview(true);
  pa.SetButtons(TfrxPreviewButtons{pbPrint});
  pa.SetZoomMode(zmWholePage);
  pb.Assign(&pa);
  EXPECT_TRUE(pb.RTLPreview());
  EXPECT_EQ(pb.Buttons(), TfrxPreviewButtons{pbPrint});
  EXPECT_EQ(pb.ZoomMode(), zmWholePage);

  TfrxPrintOptions ra, rb;
  ra.SetCopies(4);
  ra.SetPageNumbers(u"1-3");
  ra.SetSplicingLine(9);
  ra.SetPagesOnSheet(2);
  ra.SetSwapPageSize(true);
  ra.SetDuplex(dmVertical);
  rb.Assign(&ra);
  EXPECT_EQ(rb.Copies(), 4);
  EXPECT_EQ(rb.PageNumbers(), u"1-3");
  EXPECT_EQ(rb.SplicingLine(), 9);
  // The three fields from here on were set in the source but keep their defaults, while
  // SplicingLine, just above, is copied.
  EXPECT_EQ(rb.PagesOnSheet(), 0);
  EXPECT_FALSE(rb.SwapPageSize());
  EXPECT_EQ(rb.Duplex(), dmNone);

  TfrxReportOptions oa, ob;
  oa.SetAuthor(u"a");
  oa.SetPassword(u"p");
  oa.SetPrevPassword(u"p");
  oa.SetHiddenPassword(u"h");
  oa.SetInfo(true);
  oa.SetVersionBuild(u"7");
  oa.Description()->Add(u"d");
  ob.Assign(&oa);
  EXPECT_EQ(ob.Author(), u"a");
  EXPECT_EQ(ob.Password(), u"p");
  EXPECT_EQ(ob.VersionBuild(), u"7");
  EXPECT_EQ(ob.Description()->Count(), 1);
  // The password is copied but not the accepted or preset one, so the copy does not inherit the
  // right to skip the question. Info is not copied either.
  EXPECT_EQ(ob.PrevPassword(), u"");
  EXPECT_EQ(ob.HiddenPassword(), u"");
  EXPECT_FALSE(ob.Info());
}

// A check passes without asking when the password is empty or equals the accepted or the preset
// one. Those rows hold the wrong answer "x", so a needless question would fail them. The answer
// "S" for "s" shows that case counts, and a right answer that is cancelled is still refused.
TEST_F(OptionsTest, PasswordCheck) {
  struct TCase {
    const char* Name;
    const char16_t* Password;
    const char16_t* Prev;
    const char16_t* Hidden;
    bool Installed, Confirm;
    const char16_t* Entered;
    bool Result;
    Integer Asked;
  } cases[] = {
      {"no password", u"", u"", u"", true, true, u"x", true, 0},
      {"accepted before", u"s", u"s", u"", true, true, u"x", true, 0},
      {"preset by the host", u"s", u"", u"s", true, true, u"x", true, 0},
      {"the right answer", u"s", u"", u"", true, true, u"s", true, 1},
      {"a wrong answer", u"s", u"", u"", true, true, u"S", false, 1},
      {"cancelled", u"s", u"", u"", true, false, u"s", false, 1},
      {"nobody to ask", u"s", u"", u"", false, false, u"", false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TfrxReport report(nullptr);
    // In silent mode a refusal is added to the error list and no box opens, so the loop can look
    // for it there.
    report.EngineOptions()->SetNewSilentMode(simSilent);
    TfrxReportOptions* o = report.ReportOptions();
    o->SetPassword(c.Password);
    o->SetPrevPassword(c.Prev);
    o->SetHiddenPassword(c.Hidden);
    // Lives for one row only, so its destructor removes the handler before the next row. The last
    // row then really has nobody to ask.
    std::unique_ptr<TPasswordAnswer> answer;
    if (c.Installed) answer = std::make_unique<TPasswordAnswer>(c.Confirm, c.Entered);
    EXPECT_EQ(o->CheckPassword(), c.Result);
    EXPECT_EQ(answer ? answer->Asked : 0, c.Asked);
    EXPECT_EQ(report.Errors()->IndexOf(u"Invalid password") >= 0, !c.Result);
    // A right answer is remembered as the accepted password, which by the second row of the table
    // lets a later check pass without asking.
    if (c.Result && c.Asked) {
      EXPECT_EQ(o->PrevPassword(), c.Password);
    }
  }
  // A refusal is shown by the silent mode: here as an error box.
  TfrxReport report(nullptr);
  report.ReportOptions()->SetPassword(u"s");
  // A new report starts with simMessageBoxes, so this refusal comes as a box. The capture records
  // it and answers with mrOk.
  TestSupport::TCapture capture(mrOk);
  EXPECT_FALSE(report.ReportOptions()->CheckPassword());
  ASSERT_EQ(capture.Shown.size(), 1u);
  EXPECT_EQ(capture.Shown[0].Text,
            ResourceTable()->Get(u"clErrors") + u"\r\nInvalid password\r\n");
}

// The name Sales is stored twice, under the machine root and in the FIB key of the user root. Both
// values reach the event, the machine's first, so a handler must expect more than one call for one
// name.
TEST_F(OptionsTest, ConnectionNamesAskTheSettingsStoreInOrder) {
  {
    // The block ends the registry object before the report looks the names up.
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(ConnectionsRegistryKey, true));
    reg.WriteString(u"Sales", u"machine");
    reg.CloseKey();
    reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(ConnectionsRegistryKey + u"FIB", true));
    reg.WriteString(u"Sales", u"user fib");
    reg.WriteString(u"Empty", u"");
  }
  TfrxReport report(nullptr);
  std::vector<String> seen;
  report.OnSetConnection = [&](const String& s) { seen.push_back(s); };
  report.ReportOptions()->SetConnectionName(u"Sales");
  EXPECT_EQ(seen, (std::vector<String>{u"machine", u"user fib"}));
  EXPECT_EQ(report.ReportOptions()->ConnectionName(), u"Sales");
  seen.clear();
  // Empty is a stored name with an empty value, and the next call passes an empty name. Neither
  // reaches the event.
  report.ReportOptions()->SetConnectionName(u"Empty");
  report.ReportOptions()->SetConnectionName(u"");
  EXPECT_TRUE(seen.empty());
  // Assign takes the name without asking.
  TfrxReportOptions copy;
  // This object was made without a report, so setting its name adds nothing to the list. The check
  // after Assign therefore speaks for the report's options alone.
  copy.SetConnectionName(u"Sales");
  report.ReportOptions()->Assign(&copy);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(report.ReportOptions()->ConnectionName(), u"Sales");
}

// CreateUniqueName fills the first gap: with Style1 and Style3 taken, the third item becomes
// Style2, not Style4. Names are compared without regard to case, so STYLE1 counts as a duplicate
// of Style1.
TEST_F(OptionsTest, StyleNamesAreUniqueInTheirSheet) {
  TfrxStyles sheet;
  TfrxStyleItem* a = sheet.Add();
  a->SetName(u"Style1");
  TfrxStyleItem* b = sheet.Add();
  b->SetName(u"Style3");
  TfrxStyleItem* c = sheet.Add();
  c->CreateUniqueName();
  EXPECT_EQ(c->Name(), u"Style2");
  try {
    c->SetName(u"STYLE1");
    ADD_FAILURE() << "a duplicate name was taken";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Duplicate name");
  }
  // The refused name left the old one in place.
  EXPECT_EQ(c->Name(), u"Style2");
  c->SetName(u"style2");  // its own name in another case
  EXPECT_EQ(sheet.Find(u"STYLE2"), c);
  EXPECT_EQ(sheet.Find(u"none"), nullptr);
  TStringList names;
  sheet.GetList(&names);
  EXPECT_EQ(names.Text(), u"Style1\r\nStyle3\r\nstyle2\r\n");
  // A new style: no colour, Arial 10.
  EXPECT_EQ(a->Color(), clNone);
  EXPECT_EQ(a->Font()->Name(), u"Arial");
  EXPECT_EQ(a->Font()->Size(), 10);
}

TEST_F(OptionsTest, ApplyingASheetRestylesTheMemos) {
  TfrxReport report(nullptr);
  // The page is owned by the report and the memos by the page, so they are freed with their owners
  // and not here.
  auto* page = new TfrxReportPage(&report);
  auto* styled = new TTestMemo(page);
  auto* orphan = new TTestMemo(page);
  auto* plain = new TTestMemo(page);
  TfrxStyles sheet;
  TfrxStyleItem* title = sheet.Add();
  title->SetName(u"Title");
  title->SetColor(clYellow);
  title->Font()->SetName(u"Tahoma");
  title->Font()->SetSize(14);
  title->Frame()->SetTyp(TfrxFrameTypes{ftBottom});
  // The memos get their style names before the report has a sheet, so the look can only come from
  // SetStyles below. One name differs from the sheet's only in case, one is not in the sheet, and
  // the third memo has none.
  styled->SetStyle(u"title");
  orphan->SetStyle(u"Gone");
  orphan->SetColor(clRed);
  report.SetStyles(&sheet);
  EXPECT_EQ(report.Styles()->Count(), 1);
  EXPECT_EQ(styled->Color(), clYellow);
  EXPECT_EQ(styled->Font()->Name(), u"Tahoma");
  // The font now comes from the style, so the memo no longer follows its parent's.
  EXPECT_FALSE(styled->ParentFont());
  EXPECT_EQ(styled->Frame()->Typ(), TfrxFrameTypes{ftBottom});
  EXPECT_EQ(styled->Style(), u"title");
  // A name the sheet lacks is dropped from the memo, but the memo's own colour stays.
  EXPECT_EQ(orphan->Style(), u"");
  EXPECT_EQ(orphan->Color(), clRed);
  EXPECT_EQ(plain->Color(), clNone);
  // A memo told a style the sheet has takes it at once.
  plain->SetStyle(u"Title");
  EXPECT_EQ(plain->Color(), clYellow);
  report.SetStyles(nullptr);
  EXPECT_EQ(report.Styles()->Count(), 0);
}

// Saves a sheet with an ampersand, non-Latin text and mixed frame settings, then reads it back.
// The ampersand is stored as its character code, 38, and comes back as the plain character.
TEST_F(OptionsTest, StyleSheetsAsDocuments) {
  TfrxStyles sheet;
  sheet.SetName(u"Invoice & co");
  TfrxStyleItem* s = sheet.Add();
  s->SetName(u"سرتیتر");
  s->SetColor(0x00EEDD);
  s->Font()->SetName(u"B Titr");
  s->Font()->SetStyle(TFontStyles{fsBold});
  s->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight});
  s->Frame()->SetStyle(fsDouble);
  // Only the left line gets a colour, while the double style was set on the whole frame. The
  // checks below find the colour on the left line and the style on the right one, so both levels
  // survive the document.
  s->Frame()->LeftLine()->SetColor(clRed);
  sheet.Add()->SetName(u"Body");

  TMemoryStream ms;
  sheet.SaveToStream(&ms);
  const std::string bytes = BytesOf(ms);
  EXPECT_NE(bytes.find("<style Name=\"Invoice &#38; co\">"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("<item Name="), std::string::npos);

  TfrxStyles read;
  auto in = StreamOf(bytes);
  read.LoadFromStream(in.get());
  EXPECT_EQ(read.Name(), u"Invoice & co");
  ASSERT_EQ(read.Count(), 2);
  EXPECT_TRUE(PropertyCompare::Differences(sheet.Items(0), read.Items(0)).empty());
  EXPECT_EQ(read.Items(0)->Frame()->LeftLine()->Color(), clRed);
  EXPECT_EQ(read.Items(0)->Frame()->RightLine()->Style(), fsDouble);

  // A document of another kind leaves the sheet empty.
  auto other = StreamOf("<?xml version=\"1.0\" encoding=\"utf-8\"?><variables><item Name=\"a\"/>"
                        "</variables>");
  // The sheet still holds the two styles read before, so a count of 0 shows that loading also
  // drops what was there.
  read.LoadFromStream(other.get());
  EXPECT_EQ(read.Count(), 0);

  TestSupport::TempDir tmp;
  const String file = FromUtf8((tmp / "styles.xml").string());
  sheet.SaveToFile(file);
  TfrxStyles fromFile;
  fromFile.LoadFromFile(file);
  EXPECT_EQ(fromFile.Count(), 2);
}

TEST_F(OptionsTest, OptionsAndStylesLoadWithTheReport) {
  TestSupport::ScopedClock clock(45000.25);
  TfrxReport report(nullptr);
  report.EngineOptions()->SetDoublePass(true);
  report.EngineOptions()->SetConvertNulls(false);
  report.EngineOptions()->SetMaxMemSize(32);
  report.EngineOptions()->SetNewSilentMode(simReThrow);
  report.PreviewOptions()->SetOutlineVisible(true);
  report.PreviewOptions()->SetButtons(TfrxPreviewButtons{pbPrint, pbZoom, pbNoEmail});
  report.PreviewOptions()->SetZoom(1.5L);
  report.PrintOptions()->SetCopies(2);
  report.PrintOptions()->SetPrinter(u"Laser");
  report.PrintOptions()->SetPrintPages(ppEven);
  report.ReportOptions()->SetAuthor(u"فروشگاه");
  report.ReportOptions()->Description()->SetText(u"line 1\r\nline 2\r\n");
  report.ReportOptions()->SetVersionMajor(u"4");
  // Differs from the fixed clock, so a date of 40000.5 after loading must come from the document
  // and not from the making of the new report.
  report.ReportOptions()->SetCreateDate(40000.5);
  TfrxStyles sheet;
  TfrxStyleItem* s = sheet.Add();
  s->SetName(u"Header");
  s->SetColor(clSilver);
  s->Frame()->SetWidth(2);
  report.SetStyles(&sheet);

  TMemoryStream ms;
  report.SaveToStream(&ms);
  const std::string bytes = BytesOf(ms);
  // The document as stored: the component reading takes every option it holds.
  TfrxReport stored(nullptr);
  {
    auto in = StreamOf(bytes);
    // The qualified call goes past the report's own LoadFromStream to the component's, so none of
    // the report's filtering takes place.
    stored.TfrxComponent::LoadFromStream(in.get());
  }
  EXPECT_EQ(Published(stored.EngineOptions()), Published(report.EngineOptions()));
  EXPECT_EQ(Published(stored.PreviewOptions()), Published(report.PreviewOptions()));
  TMemoryStream storedAgain;
  stored.SaveToStream(&storedAgain);
  // Saving what was just read gives the same bytes, so nothing is lost or reordered between
  // reading and writing.
  EXPECT_EQ(BytesOf(storedAgain), bytes);

  // A report's own load keeps the host's engine and preview settings but the few a document
  // carries.
  TfrxReport read(nullptr);
  auto in = StreamOf(bytes);
  read.LoadFromStream(in.get());
  EXPECT_EQ(read.Errors()->Count(), 0) << ToUtf8(read.Errors()->Text());
  EXPECT_TRUE(read.EngineOptions()->DoublePass());
  EXPECT_FALSE(read.EngineOptions()->ConvertNulls());
  // The document holds 32 and simReThrow, but the new report keeps its own 10 and simMessageBoxes.
  // DoublePass and ConvertNulls, checked just before, are taken from the document.
  EXPECT_EQ(read.EngineOptions()->MaxMemSize(), 10);
  EXPECT_EQ(read.EngineOptions()->NewSilentMode(), simMessageBoxes);
  EXPECT_TRUE(read.PreviewOptions()->OutlineVisible());
  // The stored zoom of 1.5 and the stored button set are passed over in the same way, while the
  // outline flag is taken.
  EXPECT_EQ(read.PreviewOptions()->Zoom(), 1);
  EXPECT_EQ(read.PreviewOptions()->Buttons(), TfrxPreviewOptions::DefaultButtons());
  // Print options get no such filter: every published value matches the saved report.
  EXPECT_EQ(Published(read.PrintOptions()), Published(report.PrintOptions()));
  EXPECT_TRUE(PropertyCompare::Differences(report.ReportOptions(), read.ReportOptions()).empty());
  EXPECT_EQ(read.ReportOptions()->CreateDate(), 40000.5);
  ASSERT_EQ(read.Styles()->Count(), 1);
  EXPECT_TRUE(PropertyCompare::Differences(sheet.Items(0), read.Styles()->Items(0)).empty());
  // Writing an option object into the report copies what Assign copies.
  TfrxEngineOptions host;
  host.SetEnableThreadSafe(true);
  host.SetMaxMemSize(1);
  read.SetEngineOptions(&host);
  // MaxMemSize changes from 10 to 1, while EnableThreadSafe stays false although the host object
  // has it on.
  EXPECT_EQ(read.EngineOptions()->MaxMemSize(), 1);
  EXPECT_FALSE(read.EngineOptions()->EnableThreadSafe());
}
