// Report pages: paper by id or custom, orientation with the size swap and turned margins,
// columns, sizes in pixels, the printer's defaults, band widths by column, the background, and
// round trips; dialog pages against a stand-in window; data pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/model/document/Bands.h"
#include "report/model/document/DialogPage.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/document/PictureView.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "tests/report/model/DrawingSupport.h"
#include "tests/report/model/ModelFixtures.h"
#include "tests/report/model/ModelUnits.h"
#include "tests/report/model/PropertyCompare.h"

using namespace ModelFixtures;

namespace {

class PagesTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureModelUnits(); }
};

// A window that keeps what the page tells it, with borders of 8 pixels and a caption of 30.
class TTestDialogWindow : public TfrxDialogWindow {
 public:
  // Position and size are plain fields behind the overrides, so a test can read them directly or
  // change them behind the page's back, as a user dragging the window would.
  Integer Left() const override { return FLeft; }
  void SetLeft(Integer V) override { FLeft = V; }
  Integer Top() const override { return FTop; }
  void SetTop(Integer V) override { FTop = V; }
  Integer Width() const override { return FWidth; }
  void SetWidth(Integer V) override { FWidth = V; }
  Integer Height() const override { return FHeight; }
  void SetHeight(Integer V) override { FHeight = V; }
  // The client area is the window less its edges: 16 is the two side borders, 38 the caption of 30
  // and the bottom border of 8. The setters add the same amounts back, so a client width of 250
  // makes the window 266 wide and reads back as 250.
  Integer ClientWidth() const override { return FWidth - 16; }
  void SetClientWidth(Integer V) override { FWidth = V + 16; }
  Integer ClientHeight() const override { return FHeight - 38; }
  void SetClientHeight(Integer V) override { FHeight = V + 38; }
  void SetCaption(const String& V) override { Caption = V; }
  void SetColor(TColor V) override { Color = V; }
  // Only the name is kept, not the font pointer, so nothing here depends on how long the page's
  // font lives.
  void SetFont(TFont* V) override { FontName = V->Name(); }
  void SetBorderStyle(TFormBorderStyle V) override { BorderStyle = V; }
  // Each call is kept, not just the last, because the tests check the order in which the page
  // lowers and raises the window.
  void SetStayOnTop(bool V) override { StayOnTop.push_back(V); }
  void SetPosition(TPosition V) override { Position = V; }
  void SetWindowState(TWindowState V) override { State = V; }
  void SetKeyPreview(bool V) override { KeyPreview = V; }
  void SetShowHint(bool V) override { ShowHint = V; }
  bool Visible() const override { return FVisible; }
  void Hide() override { FVisible = false; }
  // Stands in for the modal loop. The hook runs synchronously while the window counts as visible,
  // and the result is read only afterwards, so a hook that sets FModalResult decides what the page
  // gets back. Without a hook the call returns at once with the result already there.
  TModalResult ShowModal() override {
    FVisible = true;
    if (OnShowModal) OnShowModal();
    FVisible = false;
    return FModalResult;
  }
  TModalResult ModalResult() const override { return FModalResult; }
  void SetModalResult(TModalResult V) override { FModalResult = V; }
  void FocusChanged() override { ++FocusChanges; }

  Integer FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FVisible = false;
  TModalResult FModalResult = mrNone;
  String Caption, FontName;
  // These starting values differ from what the dialog test expects later, such as clNone against
  // clBtnFace or wsMinimized against wsNormal. A match therefore shows that the page really set
  // the value.
  TColor Color = clNone;
  TFormBorderStyle BorderStyle = bsNone;
  std::vector<bool> StayOnTop;
  TPosition Position = poDesigned;
  TWindowState State = wsMinimized;
  bool KeyPreview = false, ShowHint = false;
  Integer FocusChanges = 0;
  // Filled in by the factory, since the page's tag has another value once its constructor is done.
  // The -1 means that no factory made this window.
  NativeInt TagWhileMade = -1;
  std::function<void()> OnShowModal;
};

// A report that records the script events it is asked to run and plays a script's part: key
// codes become 13, key characters "Z", and a close query is refused.
class TParamEventReport : public TfrxReport {
 public:
  TParamEventReport() : TfrxReport(nullptr) {}
  void DoNotifyEvent(TObject* Obj, const String& EventName, bool RunAlways) override {
    Calls.push_back(ToUtf8(EventName) + (RunAlways ? " always" : ""));
    Senders.push_back(Obj);
  }
  // Params is an array whose element 0 is the sender and element 1 the value the event carries. It
  // comes by reference, so what is put into element 1 goes back to the caller as the script's
  // answer. The old value is recorded first, before any of the lines below replace it.
  void DoParamEvent(const String& EventName, Variant& Params, bool RunAlways) override {
    Calls.push_back(ToUtf8(EventName) + (RunAlways ? " always" : ""));
    Senders.push_back(VarToObject(VarArrayGet(Params, {0})));
    Second.push_back(VarToStr(VarArrayGet(Params, {1})));
    if (EventName == u"KeyDown") VarArrayPut(Params, Variant(13), {1});
    if (EventName == u"KeyPress") VarArrayPut(Params, Variant(u"Z"), {1});
    // An empty text stands for a script that leaves no usable key code; the dialog test expects
    // the caller to keep its own key then.
    if (EventName == u"KeyUp") VarArrayPut(Params, Variant(u""), {1});
    if (EventName == u"CloseQuery") VarArrayPut(Params, Variant(false), {1});
  }
  void SetProgressMessage(const String& Value, bool IsHint) override {
    Calls.push_back("progress " + ToUtf8(Value) + (IsHint ? " hint" : ""));
  }
  // The three lists do not run in step. Progress messages add to Calls alone, and Second grows
  // only with parameter events, so Second[0] belongs to KeyDown although three other events come
  // before it in Calls.
  std::vector<std::string> Calls;
  std::vector<TObject*> Senders;
  std::vector<String> Second;
};

// Installs a factory of stand-in windows for the life of the object.
class TWindowFactoryGuard {
 public:
  TWindowFactoryGuard() {
    // The lambda holds this, so the guard must stay alive and in place while pages may still be
    // created. Tests declare it before the report whose pages should get windows.
    SetDialogWindowFactory([this](TfrxDialogPage* Page) {
      auto w = std::make_unique<TTestDialogWindow>();
      w->TagWhileMade = Page->Tag();
      // Ownership leaves with the returned pointer. Made only observes the latest window and is
      // valid no longer than the owner keeps that window.
      Made = w.get();
      return w;
    });
  }
  // The factory is global; taking it out again keeps later tests free of windows and of a pointer
  // to a dead guard.
  ~TWindowFactoryGuard() { SetDialogWindowFactory(nullptr); }
  TTestDialogWindow* Made = nullptr;
};

// A page that snaps its bands to character cells.
class TTestDotMatrixPage : public TfrxReportPage {
 public:
  explicit TTestDotMatrixPage(TComponent* AOwner) : TfrxReportPage(AOwner) {}
  bool IsDotMatrix() const override { return true; }
};

}  // namespace

TEST_F(PagesTest, PaperByIdOrCustom) {
  TfrxReport report(nullptr);
  // Pages created with the report as owner are freed with it, which is why the tests delete only
  // what they want gone early.
  auto* page = new TfrxReportPage(&report);
  // A new page is portrait A4.
  EXPECT_EQ(page->PaperSize(), 9);
  EXPECT_EQ(page->PaperWidth(), 210);
  EXPECT_EQ(page->PaperHeight(), 297);
  EXPECT_EQ(page->Width(), 794);
  EXPECT_EQ(page->Height(), 1123);
  EXPECT_EQ(page->Bin(), DMBIN_AUTO);
  EXPECT_EQ(page->PageCount(), 1);
  EXPECT_TRUE(page->PrintIfEmpty());
  EXPECT_TRUE(page->TitleBeforeHeader());
  EXPECT_EQ(page->Color(), clNone);
  EXPECT_FALSE(page->BackPictureView()->KeepAspectRatio());

  // Each case changes a fresh page and lists the paper id, the size in millimetres and the size in
  // pixels. At 96 pixels to 25.4 mm, 210 mm is 793.7 and rounds to 794, and 100.5 mm is 379.8 and
  // rounds to 380. Dimensions are kept to 8 decimals: 210.000000004 ends up as 210, yet setting it
  // still turns the id into the custom one, 256.
  const struct {
    const char* Name;
    std::function<void(TfrxReportPage*)> Do;
    Integer Size;
    Extended Width, Height;
    Integer PixelWidth, PixelHeight;
  } cases[] = {
      {"a width a hair off 210", [](TfrxReportPage* p) { p->SetPaperWidth(210.000000004L); },
       256, 210, 297, 794, 1123},
      {"a custom height", [](TfrxReportPage* p) { p->SetPaperHeight(100.5L); }, 256, 210, 100.5L,
       794, 380},
      {"A5 from the table", [](TfrxReportPage* p) { p->SetPaperSize(11); }, 11, 148, 210, 559, 794},
      {"letter", [](TfrxReportPage* p) { p->SetPaperSize(1); }, 1, 215.9L, 279.4L, 816, 1056},
      {"an id the table lacks keeps the sizes", [](TfrxReportPage* p) { p->SetPaperSize(48); }, 48,
       210, 297, 794, 1123},
      {"a custom id keeps the sizes", [](TfrxReportPage* p) { p->SetPaperSize(300); }, 300, 210,
       297, 794, 1123},
      {"landscape A4", [](TfrxReportPage* p) {
         // The order matters here: the page is already turned when the id is set, so the table's
         // 210 x 297 must arrive swapped, as 297 x 210.
         p->SetOrientation(poLandscape);
         p->SetPaperSize(9);
       }, 9, 297, 210, 1123, 794},
      {"size and dimensions without the table",
       [](TfrxReportPage* p) { p->SetSizeAndDimensions(9, 100, 50.123456789L); }, 9, 100,
       50.12345679L, 378, 189},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new page for each case keeps the size or orientation left by one case out of the next.
    auto* p = new TfrxReportPage(&report);
    c.Do(p);
    EXPECT_EQ(p->PaperSize(), c.Size);
    EXPECT_NEAR(double(p->PaperWidth()), double(c.Width), 1e-9);
    EXPECT_NEAR(double(p->PaperHeight()), double(c.Height), 1e-9);
    EXPECT_EQ(p->Width(), c.PixelWidth);
    EXPECT_EQ(p->Height(), c.PixelHeight);
  }
  // Every paper of the table has a size; ids outside it have none.
  Integer count = 0;
  // The table's length comes back through count, so the loop below depends on this call being made
  // first.
  const TPaperInfo* table = PaperTable(count);
  EXPECT_EQ(count, 66);
  for (Integer i = 0; i < count; ++i) EXPECT_GT(table[i].X * table[i].Y, 0);
  // The -1 values are markers: after a failed lookup w must still hold -1, which shows that an
  // unknown id leaves the outputs alone.
  Extended w = -1, h = -1;
  EXPECT_FALSE(PaperDimensionsById(256, w, h));
  EXPECT_EQ(w, -1);
  EXPECT_TRUE(PaperDimensionsById(66, w, h));
  EXPECT_EQ(w, 420);
}

TEST_F(PagesTest, TurningThePageSwapsSizesAndTurnsMargins) {
  TfrxReport report(nullptr);
  auto* page = new TfrxReportPage(&report);
  // Four different margins make every move visible. Turning to landscape carries top to left,
  // bottom to right, right to top and left to bottom, so 5, 6, 7, 8 for left, right, top, bottom
  // become 7, 8, 6, 5.
  page->SetLeftMargin(5);
  page->SetRightMargin(6);
  page->SetTopMargin(7);
  page->SetBottomMargin(8);
  page->SetOrientation(poLandscape);
  EXPECT_EQ(page->PaperWidth(), 297);
  EXPECT_EQ(page->PaperHeight(), 210);
  EXPECT_EQ(page->Width(), 1123);
  EXPECT_EQ(page->LeftMargin(), 7);
  EXPECT_EQ(page->RightMargin(), 8);
  EXPECT_EQ(page->TopMargin(), 6);
  EXPECT_EQ(page->BottomMargin(), 5);
  // The same orientation again changes nothing.
  page->SetOrientation(poLandscape);
  EXPECT_EQ(page->LeftMargin(), 7);
  // Turning back has to use the opposite mapping. Applying the first one twice would give a left
  // margin of 6 instead of the original 5.
  page->SetOrientation(poPortrait);
  EXPECT_EQ(page->PaperWidth(), 210);
  EXPECT_EQ(page->LeftMargin(), 5);
  EXPECT_EQ(page->RightMargin(), 6);
  EXPECT_EQ(page->TopMargin(), 7);
  EXPECT_EQ(page->BottomMargin(), 8);
  EXPECT_EQ(page->PaperSize(), 9);
}

TEST_F(PagesTest, ColumnsDivideThePrintableWidth) {
  TfrxReport report(nullptr);
  auto* page = new TfrxReportPage(&report);
  page->SetLeftMargin(10);
  page->SetRightMargin(10);
  // Margins must be in place before the columns are set, since the width is divided at that
  // moment: 210 - 10 - 10 leaves 190 mm, or 63.33 for each of three columns, starting at 0, 63.33
  // and 126.67.
  page->SetColumns(3);
  EXPECT_NEAR(double(page->ColumnWidth()), 190.0 / 3, 1e-12);
  ASSERT_EQ(page->ColumnPositions()->Count(), 3);
  EXPECT_EQ(page->ColumnPositions()->Strings(0), u"0");
  // Positions are kept as text, and only the first seven characters are compared so that the last
  // digits of the fraction do not matter.
  EXPECT_EQ(page->ColumnPositions()->Strings(1).substr(0, 7), u"63.3333");
  EXPECT_EQ(page->ColumnPositions()->Strings(2).substr(0, 7), u"126.666");
  // No columns means an empty position list, not a single entry at 0.
  page->SetColumns(0);
  EXPECT_EQ(page->ColumnPositions()->Count(), 0);
  // Page counts below 1 are not taken.
  page->SetPageCount(0);
  page->SetPageCount(-2);
  EXPECT_EQ(page->PageCount(), 1);
  page->SetPageCount(3);
  EXPECT_EQ(page->PageCount(), 3);
}

TEST_F(PagesTest, DefaultsComeFromThePrinter) {
  TfrxReport report(nullptr);
  auto* page = new TfrxReportPage(&report);
  // Moves the page away from A4 first, so that the values checked after SetDefaults cannot be left
  // over from the constructor.
  page->SetSizeAndDimensions(256, 100, 100);
  page->SetDefaults();
  EXPECT_EQ(page->LeftMargin(), 10);
  EXPECT_EQ(page->BottomMargin(), 10);
  EXPECT_EQ(page->PaperSize(), 9);
  EXPECT_EQ(page->Height(), 1123);
  // A printer that prints landscape letter: its sizes are taken as they are.
  SetPrinterDefaultsSource([] {
    TfrxPrinterDefaults d;
    d.Paper = 1;
    d.Width = 279.4L;
    d.Height = 215.9L;
    // The sizes above are already those of the turned sheet. Swapping them again for landscape
    // would make the paper 215.9 wide, which the check on PaperWidth would catch.
    d.Orientation = poLandscape;
    return d;
  });
  page->SetDefaults();
  // The source is global, so it is removed as soon as the page has read it and before anything is
  // checked.
  SetPrinterDefaultsSource(nullptr);
  EXPECT_EQ(page->PaperSize(), 1);
  EXPECT_EQ(page->Orientation(), poLandscape);
  EXPECT_EQ(page->PaperWidth(), 279.4L);
  EXPECT_EQ(page->LeftMargin(), 10);
}

TEST_F(PagesTest, AlignChildrenSizesBandsByPageAndColumn) {
  TfrxReport report(nullptr);
  auto* page = new TfrxReportPage(&report);
  page->SetLeftMargin(10);
  page->SetRightMargin(10);
  page->SetTopMargin(10);
  page->SetBottomMargin(10);
  // Two columns on 190 mm of printable width give 95 mm each. The master band takes one column,
  // while the page footer and the report title go by the full printable width.
  page->SetColumns(2);
  auto* footer = new TfrxPageFooter(page);
  auto* master = new TfrxMasterData(page);
  auto* title = new TfrxReportTitle(page);
  // A band that starts further right gets only what is left, here the printable width less 20
  // pixels.
  title->SetLeft(20);
  auto* vertical = new TfrxMasterData(page);
  // A vertical band is sized along the page's height instead: 297 less the two margins of 10 is
  // 277 mm, and the top of 100 pixels comes off that.
  vertical->SetVertical(true);
  vertical->SetTop(100);
  auto* memo = new TfrxView(master);
  memo->SetAlign(baClient);
  page->AlignChildren();
  const Extended printable = 190 * frxMillimetre;
  EXPECT_NEAR(double(footer->Width()), double(printable), 1e-9);
  EXPECT_NEAR(double(master->Width()), double(95 * frxMillimetre), 1e-9);
  EXPECT_NEAR(double(title->Width()), double(printable - 20), 1e-9);
  EXPECT_NEAR(double(vertical->Height()), double(277 * frxMillimetre - 100), 1e-9);
  // The band aligned its own children; the page measures the whole sheet again.
  EXPECT_NEAR(double(memo->Width()), double(master->Width()), 1e-9);
  EXPECT_EQ(page->Width(), 794);
  EXPECT_EQ(page->FindBand(TfrxDataBand::StaticClass()), master);
  // FindBand accepts descendants of the class it is given and returns the first match. The footer
  // was created first, so it is the answer for the base class, and a class with no band on the
  // page gives null.
  EXPECT_EQ(page->FindBand(TfrxBand::StaticClass()), footer);
  EXPECT_EQ(page->FindBand(TfrxGroupHeader::StaticClass()), nullptr);
}

TEST_F(PagesTest, BackgroundDrawsOverThePrintableAreaWhenItShows) {
  TfrxReport report(nullptr);
  auto* page = new TfrxReportPage(&report);
  page->SetSizeAndDimensions(256, 50, 30);  // 189 x 113 pixels
  page->SetLeftMargin(10);
  page->SetTopMargin(5);
  page->SetColor(0x00FFFF);
  page->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  // Draws on a new sheet every time, at scale 1 and without offset, so a pixel coloured by one
  // drawing cannot be mistaken for the work of the next.
  auto draw = [&] {
    auto sheet = DrawingSupport::NewSheet(189, 113);
    page->Draw(sheet->Canvas(), 1, 1, 0, 0);
    return sheet;
  };
  auto shown = draw();
  // Left margin 10 mm is 38 pixels, top 5 mm 19.
  EXPECT_EQ(DrawingSupport::PixelAt(shown.get(), 37, 50), clWhite);
  // Column 37 is still margin and column 38 carries the black frame line, so the background starts
  // exactly where the rounded margin ends.
  EXPECT_EQ(DrawingSupport::PixelAt(shown.get(), 38, 50), clBlack);
  EXPECT_EQ(DrawingSupport::PixelAt(shown.get(), 60, 50), 0x00FFFF);
  EXPECT_EQ(DrawingSupport::PixelAt(shown.get(), 60, 18), clWhite);
  page->SetBackPicturePrintable(false);
  // The printable flag counts only while printing, so both are needed to suppress the background.
  // It takes the page colour away too, not just the picture.
  page->SetIsPrinting(true);
  auto printed = draw();
  EXPECT_EQ(DrawingSupport::PixelAt(printed.get(), 60, 50), clWhite);
  // Printing is switched off again so that the next drawing depends on the visible flag alone.
  page->SetIsPrinting(false);
  page->SetBackPictureVisible(false);
  auto hidden = draw();
  EXPECT_EQ(DrawingSupport::PixelAt(hidden.get(), 60, 50), clWhite);
}

TEST_F(PagesTest, PagesRoundTripThroughReportXml) {
  // The clock is held at one value, so a time taken from it cannot make the two saves compared
  // below differ.
  TestSupport::ScopedClock clock(45000.5);
  TfrxReport report(nullptr);
  auto* page = new TfrxReportPage(&report);
  page->SetName(u"Page1");
  // The margins are set before the turn, so the page that is saved holds them already turned: 7 on
  // the left, not 5.
  page->SetLeftMargin(5);
  page->SetRightMargin(6);
  page->SetTopMargin(7);
  page->SetBottomMargin(8);
  page->SetOrientation(poLandscape);
  page->SetColumns(2);
  page->SetColor(0xC0FFC0);
  page->Frame()->SetTyp(TfrxFrameTypes{ftTop});
  page->Frame()->SetWidth(2);
  page->SetBin(3);
  page->SetDuplex(dmVertical);
  page->SetMirrorMargins(true);
  // The angle brackets have to survive escaping in the XML, as the line breaks in the guides below
  // do.
  page->SetOutlineText(u"<Page>");
  page->SetPrintIfEmpty(false);
  page->SetTitleBeforeHeader(false);
  page->SetPageCount(2);
  page->HGuides()->SetText(u"10\r\n20\r\n");
  page->SetOnBeforePrint(u"Page1OnBeforePrint");
  page->SetBackPicturePrintable(false);
  auto* custom = new TfrxReportPage(&report);
  custom->SetName(u"Page2");
  custom->SetPaperWidth(100.25L);
  custom->SetPaperHeight(50);
  custom->SetResetPageNumbers(true);
  auto* png = new TPngImage();
  {
    auto bmp = DrawingSupport::NewSheet(3, 2);
    png->Assign(bmp.get());
  }
  custom->BackPicture()->SetGraphic(png);
  // The image is deleted before the report is saved, so the page's picture has to hold its own
  // copy of it.
  delete png;
  auto* dialog = new TfrxDialogPage(&report);
  dialog->SetName(u"Dialog1");
  dialog->SetCaption(u"پرسش");
  dialog->SetBorderStyle(bsDialog);
  dialog->SetPosition(poDesigned);
  dialog->SetBounds(10, 20, 300, 200);
  dialog->FOnShow = u"Dialog1OnShow";
  auto* data = new TfrxDataPage(&report);
  data->SetName(u"Data");

  const std::string bytes = Save(report);
  TfrxReport read(nullptr);
  Load(read, bytes);
  EXPECT_EQ(read.Errors()->Count(), 0) << ToUtf8(read.Errors()->Text());
  // Saving what was read must give the same bytes, which also catches differences that no
  // published property shows.
  EXPECT_EQ(Save(read), bytes);
  for (const char16_t* name : {u"Page1", u"Page2", u"Dialog1", u"Data"}) {
    TfrxComponent* a = report.FindObject(name);
    TfrxComponent* b = read.FindObject(name);
    ASSERT_TRUE(b) << ToUtf8(name);
    EXPECT_EQ(a->ClassType(), b->ClassType());
    auto diffs = PropertyCompare::Differences(a, b);
    std::string list;
    for (const auto& d : diffs) list += d + " ";
    EXPECT_TRUE(diffs.empty()) << ToUtf8(name) << ": " << list;
    // The sizes are compared directly as well, so a page whose pixel size was not worked out again
    // after loading is noticed.
    EXPECT_EQ(a->Width(), b->Width()) << ToUtf8(name);
    EXPECT_EQ(a->Height(), b->Height()) << ToUtf8(name);
  }
  auto* r1 = static_cast<TfrxReportPage*>(read.FindObject(u"Page1"));
  EXPECT_EQ(r1->Orientation(), poLandscape);
  // Still 7: reading the orientation must not turn the margins a second time, which would put the
  // 6 of the top margin here.
  EXPECT_EQ(r1->LeftMargin(), 7);
  EXPECT_EQ(r1->PaperSize(), 9);
  EXPECT_EQ(r1->ColumnPositions()->Count(), 2);
  auto* r2 = static_cast<TfrxReportPage*>(read.FindObject(u"Page2"));
  // Setting a width or height by hand made the paper a custom one, and the id comes back as such
  // instead of being matched to the table.
  EXPECT_EQ(r2->PaperSize(), DMPAPER_USER);
  ASSERT_NE(r2->BackPicture()->Graphic(), nullptr);
  EXPECT_EQ(r2->BackPicture()->Width(), 3);
}

TEST_F(PagesTest, DialogPageDrivesItsWindow) {
  TWindowFactoryGuard factory;
  TParamEventReport report;
  // This has to come before the page is created, because the constructor makes the window and the
  // factory reads the tag at that moment.
  report.EngineOptions()->SetEnableThreadSafe(true);
  auto* page = new TfrxDialogPage(&report);
  TTestDialogWindow* w = factory.Made;
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(page->DialogForm(), w);
  // Made while the page's tag told it to be thread-safe; the tag is the page's own again.
  EXPECT_EQ(w->TagWhileMade, 318);
  EXPECT_EQ(page->Tag(), 0);
  EXPECT_TRUE(w->KeyPreview);
  EXPECT_TRUE(w->ShowHint);
  EXPECT_EQ(w->FontName, u"Tahoma");
  EXPECT_EQ(page->Font()->Size(), 8);
  EXPECT_EQ(w->Color, clBtnFace);
  EXPECT_EQ(page->BorderStyle(), bsSizeable);
  EXPECT_EQ(page->Position(), poScreenCenter);

  // The window takes whole pixels, so the page's fractions are rounded: 10.4 becomes 10 and 20.6
  // becomes 21.
  page->SetBounds(10.4L, 20.6L, 300, 200);
  EXPECT_EQ(w->FLeft, 10);
  EXPECT_EQ(w->FTop, 21);
  EXPECT_EQ(w->FWidth, 300);
  page->SetClientWidth(250);
  EXPECT_EQ(w->FWidth, 266);
  EXPECT_EQ(page->Width(), 266);
  EXPECT_EQ(page->ClientWidth(), 250);
  page->SetCaption(u"عنوان");
  EXPECT_EQ(w->Caption, u"عنوان");
  page->SetColor(clWhite);
  EXPECT_EQ(w->Color, clWhite);

  // Shown modally: style and border applied, events reach the report's script.
  page->SetBorderStyle(bsDialog);
  page->FOnActivate = u"Activate";
  page->FOnShow = u"Show";
  page->FOnClick = u"Click";
  page->FOnKeyDown = u"KeyDown";
  page->FOnKeyPress = u"KeyPress";
  page->FOnKeyUp = u"KeyUp";
  page->FOnCloseQuery = u"CloseQuery";
  // The page is asked to show a window that is already visible.
  w->FVisible = true;
  Word key = 65, up = 66;
  Char ch = u'a';
  bool canClose = true;
  // Plays the user's session by raising the window's events by hand while ShowModal runs. It
  // refers to the local variables by reference, so it may only run while they exist. The mouse
  // move and the change have no script name set and so add no named event to Calls.
  w->OnShowModal = [&] {
    w->FLeft = 40;  // the user moved the window
    w->OnShow(w);
    w->OnActivate(w);
    w->OnClick(w);
    w->OnKeyDown(w, key, TShiftState{ssShift, ssCtrl});
    w->OnKeyPress(w, ch);
    w->OnKeyUp(w, up, TShiftState{});
    w->OnCloseQuery(w, canClose);
    w->OnMouseMove(w, TShiftState{}, 1, 2);
    w->OnChange(w);
    w->FModalResult = mrOk;
  };
  EXPECT_EQ(page->ShowModal(), mrOk);
  EXPECT_EQ(w->BorderStyle, bsDialog);
  EXPECT_EQ(w->Position, poScreenCenter);
  EXPECT_EQ(w->State, wsNormal);
  // The window is lowered once before it is shown and raised once afterwards.
  EXPECT_EQ(w->StayOnTop, (std::vector<bool>{false, true}));
  EXPECT_EQ(w->FocusChanges, 1);
  // After the dialog closes the page takes over the position to which the window was moved.
  EXPECT_EQ(page->Left(), 40);
  // The last entry has two blanks because the message between "progress " and " hint" is empty.
  EXPECT_EQ(report.Calls,
            (std::vector<std::string>{"Show always", "Activate always", "Click always",
                                      "KeyDown always", "KeyPress always", "KeyUp always",
                                      "CloseQuery always", "progress  hint"}));
  // The script sees the window as the sender of these events, not the page.
  for (TObject* sender : report.Senders) EXPECT_EQ(sender, w);
  // Key code and shift byte go out; what the script leaves comes back.
  EXPECT_EQ(report.Second[0], u"65");
  EXPECT_EQ(key, 13);
  EXPECT_EQ(report.Second[1], u"a");
  EXPECT_EQ(ch, u'Z');
  EXPECT_EQ(up, 66);  // an empty text is no key code: the key stays
  EXPECT_FALSE(canClose);
  EXPECT_EQ(page->ModalResult(), mrOk);

  // The window stays on top also when showing fails.
  w->OnShowModal = [] { throw EAbort(u""); };
  EXPECT_THROW(page->ShowModal(), EAbort);
  EXPECT_EQ(w->StayOnTop.back(), true);
}

TEST_F(PagesTest, DialogPageLoadedWithAClientSizeTakesItsWindowSizeFromIt) {
  TestSupport::ScopedClock clock(45000.5);
  std::string bytes;
  {
    TfrxReport report(nullptr);
    auto* page = new TfrxDialogPage(&report);
    page->SetName(u"Dialog1");
    page->SetBounds(0, 0, 999, 999);
    // No factory is installed yet, so this page has no window and no borders. The file then
    // carries client sizes that were never widened by a frame.
    page->SetClientWidth(300);
    page->SetClientHeight(120);
    bytes = Save(report);
  }
  // Installed only for the reading, so the loaded page gets a window whose edges must be added:
  // 300 + 16 is 316 and 120 + 38 is 158. The 999 set before plays no part.
  TWindowFactoryGuard factory;
  TfrxReport read(nullptr);
  Load(read, bytes);
  TTestDialogWindow* w = factory.Made;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->ClientWidth(), 300);
  EXPECT_EQ(w->ClientHeight(), 120);
  auto* page = static_cast<TfrxDialogPage*>(read.FindObject(u"Dialog1"));
  EXPECT_EQ(page->Width(), 316);
  EXPECT_EQ(page->Height(), 158);
}

TEST_F(PagesTest, WithoutAWindowADialogPageKeepsItsSettingsButCannotShow) {
  TfrxReport report(nullptr);
  auto* page = new TfrxDialogPage(&report);
  EXPECT_EQ(page->DialogForm(), nullptr);
  page->SetClientWidth(200);
  EXPECT_EQ(page->ClientWidth(), 200);
  // With no window there are no borders to add, so the client width and the width are the same.
  EXPECT_EQ(page->Width(), 200);
  page->SetModalResult(mrCancel);
  EXPECT_EQ(page->ModalResult(), mrCancel);
  // Initialize has to cope with a missing window; only showing the page is refused.
  page->Initialize();
  EXPECT_THROW(page->ShowModal(), EInvalidOperation);
  // Freed under the report load lock, which it leaves free again.
  TObject::Free(page);
  ReportLoadLock->Enter();
  ReportLoadLock->Leave();
}

TEST_F(PagesTest, DataPageAndDescriptions) {
  TfrxReport report(nullptr);
  auto* data = new TfrxDataPage(&report);
  EXPECT_EQ(data->Width(), 1000);
  EXPECT_EQ(data->Height(), 1000);
  EXPECT_EQ(data->GetDescription(), u"obDataPage");
  auto* page = new TfrxReportPage(&report);
  page->CreateUniqueName();
  EXPECT_EQ(page->Name(), u"Page1");
  EXPECT_EQ(page->GetDescription(), u"obRepPage");
  EXPECT_EQ(TfrxDialogPage(nullptr).GetDescription(), u"obDlgPage");
}

TEST_F(PagesTest, BandsOnADotMatrixPageSnapToCharacterCells) {
  TfrxReport report(nullptr);
  auto* page = new TTestDotMatrixPage(&report);
  auto* band = new TfrxMasterData(page);
  band->SetTop(40);
  band->SetHeight(60);
  band->SetLeft(10);
  // The results fit a cell of 9.6 x 17 pixels, each value going to the nearest multiple: 40
  // becomes 2 x 17 = 34, 60 becomes 4 x 17 = 68 and 10 becomes 9.6.
  EXPECT_EQ(band->Top(), 34);
  EXPECT_EQ(band->Height(), 68);
  EXPECT_NEAR(double(band->Left()), 9.6, 1e-12);
  // On a plain page nothing snaps.
  auto* plain = new TfrxMasterData(new TfrxReportPage(&report));
  plain->SetTop(40);
  EXPECT_EQ(plain->Top(), 40);
}

TEST_F(PagesTest, SubreportAndItsPageKnowEachOther) {
  TfrxReport report(nullptr);
  auto* page = new TfrxReportPage(&report);
  auto* band = new TfrxMasterData(page);
  auto* sub = new TfrxSubreport(band);
  auto* inner = new TfrxReportPage(&report);
  EXPECT_FALSE(inner->IsSubReport());
  sub->SetPage(inner);
  EXPECT_TRUE(inner->IsSubReport());
  EXPECT_EQ(inner->SubReport(), sub);
  // The link is undone from either side. Freeing the subreport makes the inner page an ordinary
  // one again, and freeing the page below clears the pointer in the second subreport, so neither
  // is left pointing at a dead object.
  TObject::Free(sub);
  EXPECT_FALSE(inner->IsSubReport());
  auto* sub2 = new TfrxSubreport(band);
  sub2->SetPage(inner);
  TObject::Free(inner);
  EXPECT_EQ(sub2->Page(), nullptr);
  // The subreport itself is never recorded on prepared pages.
  EXPECT_FALSE(sub2->frComponentStyle().Contains(csPreviewVisible));
  EXPECT_EQ(sub2->Frame()->Typ(), (TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom}));
  EXPECT_EQ(sub2->Color(), clSilver);
  EXPECT_EQ(sub2->Font()->Name(), u"Tahoma");
}
