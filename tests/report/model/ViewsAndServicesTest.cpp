// Views as report objects (bracketed tag and link texts while printing, difference texts, data
// binding), the published properties of the classes in their order, and the bases of the
// engine, outline, prepared pages, viewer, export filters and designer.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "report/model/document/Bands.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/EngineInterfaces.h"
#include "report/model/document/PictureView.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportRegistries.h"
#include "report/model/document/ReportStyles.h"
#include "report/model/document/ShapeView.h"
#include "tests/report/model/ModelUnits.h"
#include "tests/report/model/PropertyCompare.h"

namespace {

// Builds report objects directly in code, calls one of their services and checks the resulting
// text, state or exception. Small subclasses take the place of the parts a running program
// supplies: a report that answers expressions from a map, an engine that notes the bands it is
// given, and an outline, viewers and an export filter with just enough behaviour to be created.
// Where a base class leaves a step to its descendants, the tests expect EAbstractError. The export
// filter registry and the outline factory are shared by the whole process, so tests compare
// registry counts with a starting value and take the factory away again after use.
class ViewsAndServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureModelUnits(); }
};

// A report that knows a few values, as value resolution would give them.
class TCalcReport : public TfrxReport {
 public:
  TCalcReport() : TfrxReport(nullptr) {}
  // Looks up the whole expression text as one key and parses nothing. The call is counted before
  // the lookup, so failed evaluations count too.
  Variant Calc(const String& Expr) override {
    ++Calls;
    auto it = Values.find(Expr);
    if (it == Values.end()) throw EVariantError(u"Unknown variable " + Expr);
    return it->second;
  }
  std::map<String, Variant> Values;
  // PrintingExpandsTagAndLinkAndPutsThemBack sets this back to 0 to prove that texts without
  // brackets never reach Calc.
  Integer Calls = 0;
};

class TTestEngine : public TfrxCustomEngine {
 public:
  explicit TTestEngine(TfrxReport* R) : TfrxCustomEngine(R) {}
  // Keeps the pointer as given, null included, and draws nothing. Overriding one ShowBand hides
  // the base's other overloads, so the using-declaration below is needed for EngineBase to call
  // the one that takes a class.
  void ShowBand(TfrxBand* Band) override {
    Shown.push_back(Band);
  }
  using TfrxCustomEngine::ShowBand;
  std::vector<TfrxBand*> Shown;
};

class TTestOutline : public TfrxCustomOutline {
 public:
  explicit TTestOutline(TfrxCustomPreviewPages* P) : TfrxCustomOutline(P) {}
  // The one step answered here; the others stay with the base, which is why LevelRoot still throws
  // in PreparedPagesMakeTheirOutline.
  Integer GetCount() override { return 0; }
};

// Adds nothing to the base, so that the base's own Init can be seen to throw.
class TTestPreview : public TfrxCustomPreview {
 public:
  explicit TTestPreview(TComponent* AOwner) : TfrxCustomPreview(AOwner) {}
};

// A viewer that counts its initialisations (a report initialises the viewer it is given).
class TInitPreview : public TfrxCustomPreview {
 public:
  explicit TInitPreview(TComponent* AOwner) : TfrxCustomPreview(AOwner) {}
  // Must not call the base, whose Init throws; SetPreview on a report calls this at once.
  void Init() override { ++Inits; }
  Integer Inits = 0;
};

class TTestFilter : public TfrxCustomExportFilter {
  // Gives the class its StaticClass, which CreateNoRegister needs to build a filter from a class
  // reference. It goes with the TESSOR_IMPLEMENT_CLASS line after the class.
  TESSOR_CLASS(TTestFilter, TfrxCustomExportFilter)
 public:
  explicit TTestFilter(TComponent* AOwner) : TfrxCustomExportFilter(AOwner) {}
  // Replaces the base step, which throws EAbstractError.
  void ExportObject(TfrxComponent*) override { ++Exported; }
  Integer Exported = 0;
};
TESSOR_IMPLEMENT_CLASS(TTestFilter, TfrxCustomExportFilter)

bool Registered(TfrxCustomExportFilter* F) {
  // Compares addresses, not classes, so two TTestFilter objects are told apart.
  TfrxExportFilterCollection* list = ExportFilterRegistry();
  for (Integer i = 0; i < list->Count(); ++i)
    if (list->Items(i)->Filter == F) return true;
  return false;
}

}  // namespace

TEST_F(ViewsAndServicesTest, BracketedExpressionsInTagTexts) {
  TCalcReport report;
  // The value of "self" itself holds brackets, to show that results are not scanned a second time.
  // "empty" is Null and must give no text. The last key has a dot and quotes, which have to reach
  // Calc unchanged.
  report.Values = {{u"Line", Variant(3)},       {u"a", Variant(1)},
                   {u"b", Variant(u"two")},     {u"self", Variant(u"[a]")},
                   {u"empty", Null()},          {u"Items.\"Name\"", Variant(u"شیر")}};
  auto* page = new TfrxReportPage(&report);
  auto* v = new TfrxView(page);
  const struct {
    const char16_t* Text;
    const char16_t* Expanded;
  } cases[] = {
      {u"Row [Line]", u"Row 3"},
      {u"[a][b]", u"1two"},
      {u"no brackets", u"no brackets"},
      {u"[self] is not expanded again", u"[a] is not expanded again"},
      {u"[empty]|", u"|"},
      {u"ends in [", u"ends in ["},
      {u"[Items.\"Name\"]", u"شیر"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    // Expansion rewrites its argument in place, so each case works on its own copy.
    String s = c.Text;
    v->ExpandBracketedText(s);
    EXPECT_EQ(s, c.Expanded) << ToUtf8(c.Text);
  }
  // An evaluation error is not swallowed or turned into text; it reaches the caller.
  String unknown = u"x [missing] y";
  EXPECT_THROW(v->ExpandBracketedText(unknown), EVariantError);
  // Outside a report nothing can be evaluated: the text stays.
  TfrxView loose(nullptr);
  String s = u"[a]";
  loose.ExpandBracketedText(s);
  EXPECT_EQ(s, u"[a]");
}

TEST_F(ViewsAndServicesTest, PrintingExpandsTagAndLinkAndPutsThemBack) {
  TCalcReport report;
  report.Values = {{u"Line", Variant(3)}, {u"id", Variant(42)}};
  auto* page = new TfrxReportPage(&report);
  auto* v = new TfrxView(page);
  v->SetTagStr(u"Row [Line]");
  v->SetURL(u"https://example.org/?i=[id]");
  v->SetBounds(1, 2, 3, 4);
  // BeforePrint makes the view the report's "Self" and keeps the texts and bounds that AfterPrint
  // later restores. The expansion itself is checked after GetData, so the order is BeforePrint,
  // GetData, AfterPrint.
  v->BeforePrint();
  EXPECT_EQ(report.SelfValue(), v);
  v->GetData();
  EXPECT_EQ(v->TagStr(), u"Row 3");
  EXPECT_EQ(v->URL(), u"https://example.org/?i=42");
  // Stands for a view moved and resized while printing; AfterPrint must bring back 1, 2, 3, 4.
  v->SetBounds(10, 20, 30, 40);
  v->AfterPrint();
  EXPECT_EQ(v->TagStr(), u"Row [Line]");
  EXPECT_EQ(v->URL(), u"https://example.org/?i=[id]");
  EXPECT_EQ(v->Left(), 1);
  EXPECT_EQ(v->Height(), 4);
  // Texts without brackets are not evaluated at all.
  report.Calls = 0;
  v->SetTagStr(u"plain");
  v->SetURL(u"");
  v->BeforePrint();
  v->GetData();
  EXPECT_EQ(report.Calls, 0);
  // The report forgets a freed view as its "Self".
  TObject::Free(v);
  // Without this the report would keep a pointer to a deleted object.
  EXPECT_EQ(report.SelfValue(), nullptr);
}

TEST_F(ViewsAndServicesTest, DifferenceTextsOfViews) {
  TfrxView ref(nullptr);
  ref.SetBounds(10, 10, 100, 20);
  struct TCase {
    const char* Name;
    std::function<void(TfrxView&)> Change;
    const char16_t* Diff;
  } cases[] = {
      {"nothing", [](TfrxView&) {}, u""},
      {"a bottom side colour only",
       [](TfrxView& v) { v.Frame()->BottomLine()->SetColor(clRed); },
       u" Frame.BottomLine.Color=\"255\""},
      {"the frame colour, one side kept",
       [](TfrxView& v) {
         v.Frame()->SetColor(clRed);
         // Setting the frame colour has just turned all four sides red. Putting the left one back
         // to black makes it differ from its frame, so it gets an entry of its own with the value
         // 0.
         v.Frame()->LeftLine()->SetColor(clBlack);
       },
       u" Frame.Color=\"255\" Frame.LeftLine.Color=\"0\""},
      {"frame width, style and sides",
       [](TfrxView& v) {
         v.Frame()->SetWidth(2.5L);
         v.Frame()->SetStyle(fsDash);
         // A set is written as a bit mask: ftLeft is bit 0 and ftBottom bit 3, so 1 + 8 = 9.
         v.Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftBottom});
         // Has to follow the frame's SetWidth, which would otherwise overwrite it with 2.5.
         v.Frame()->TopLine()->SetWidth(1);
       },
       u" Frame.Style=\"1\" Frame.Typ=\"9\" Frame.Width=\"2.5\" Frame.TopLine.Width=\"1\""},
      {"a shadow",
       [](TfrxView& v) {
         v.Frame()->SetDropShadow(true);
         v.Frame()->SetShadowWidth(6);
         // clGray is 0x808080, which is 8421504 in decimal.
         v.Frame()->SetShadowColor(clGray);
       },
       u" Frame.DropShadow=\"1\" Frame.ShadowColor=\"8421504\" Frame.ShadowWidth=\"6\""},
      {"view values",
       [](TfrxView& v) {
         v.SetBrushStyle(bsCross);
         v.SetAlign(baRight);
         v.SetColor(clYellow);
         v.SetCursor(150);
         v.SetPrintable(false);
         // Characters with a meaning in XML are written as numeric references: "<" becomes &#60;
         // and "&" becomes &#38;.
         v.SetTagStr(u"a<b");
         v.SetURL(u"x&y");
       },
       u" BrushStyle=\"6\" Align=\"2\" Color=\"65535\" Cursor=\"150\" Printable=\"0\""
       u" TagStr=\"a&#60;b\" URL=\"x&#38;y\""},
      {"geometry first", [](TfrxView& v) { v.SetTop(12); v.SetColor(clWhite); },
       u" t=\"12\" Color=\"16777215\""},
  };
  for (const auto& c : cases) {
    TfrxView v(nullptr);
    // The same bounds as the reference, so geometry shows up only where a case changes it.
    v.SetBounds(10, 10, 100, 20);
    c.Change(v);
    EXPECT_EQ(v.Diff(&ref), c.Diff) << c.Name;
  }
  // A shape adds its kind; it is recorded by its difference, a plain view by all attributes.
  TfrxShapeView shape(nullptr), shapeRef(nullptr);
  // Kinds are written by ordinal: rectangle 0, round rectangle 1, ellipse 2.
  shape.SetShape(skEllipse);
  EXPECT_EQ(shape.Diff(&shapeRef), u" Shape=\"2\"");
  EXPECT_FALSE(shape.frComponentStyle().Contains(csDefaultDiff));
  EXPECT_TRUE(ref.frComponentStyle().Contains(csDefaultDiff));
  EXPECT_EQ(shape.GetDescription(), u"obShape");
  // Created without an owner, so the test has to free it.
  TfrxShapeView* designed = TfrxShapeView::DesignCreate(nullptr, skDiamond);
  EXPECT_EQ(designed->Shape(), skDiamond);
  EXPECT_TRUE(designed->IsDesigning());
  TObject::Free(designed);
}

TEST_F(ViewsAndServicesTest, FrameValuesGoToTheSidesAndAreStoredOnlyWhereTheyDiffer) {
  TfrxFrame f;
  f.SetColor(clRed);
  f.SetWidth(3);
  f.SetStyle(fsDot);
  // A frame setter passes its value on to all four sides. A side that equals its frame is not
  // stored, which keeps saved reports free of repeats.
  for (TfrxFrameLine* l : {f.LeftLine(), f.TopLine(), f.RightLine(), f.BottomLine()}) {
    EXPECT_EQ(l->Color(), clRed);
    EXPECT_EQ(l->Width(), 3);
    EXPECT_EQ(l->Style(), fsDot);
    EXPECT_FALSE(l->IsColorStored());
  }
  f.TopLine()->SetColor(clBlue);
  EXPECT_TRUE(f.TopLine()->IsColorStored());
  TfrxFrame copy;
  // Assign must carry the side values too, not just the frame's: the blue top side has to survive.
  copy.Assign(&f);
  EXPECT_TRUE(PropertyCompare::Differences(&f, &copy).empty());
  EXPECT_EQ(copy.TopLine()->Color(), clBlue);
  // Writing a side copies it.
  TfrxFrameLine line(nullptr);
  line.SetWidth(7);
  // "line" lives on the stack, so keeping its address instead of its values would leave the frame
  // with a dangling pointer.
  copy.SetBottomLine(&line);
  EXPECT_EQ(copy.BottomLine()->Width(), 7);
  EXPECT_NE(copy.BottomLine(), &line);
}

TEST_F(ViewsAndServicesTest, PublishedPropertiesInTheirOrder) {
  using PropertyCompare::PropertyNames;
  // The names come as one string separated by spaces, so a missing, added or moved property fails
  // the comparison alike.
  EXPECT_EQ(PropertyNames(TfrxFrameLine::StaticClass()), "Color Style Width");
  EXPECT_EQ(PropertyNames(TfrxFrame::StaticClass()),
            "Color DropShadow ShadowColor ShadowWidth Style Typ Width LeftLine TopLine "
            "RightLine BottomLine");
  EXPECT_EQ(PropertyNames(TfrxView::StaticClass()),
            "Name Tag Description Align Printable ShiftMode Left Top Width Height GroupIndex "
            "Restrictions Visible OnAfterData OnAfterPrint OnBeforePrint OnPreviewClick "
            "OnPreviewDblClick Hint ShowHint");
  // Inherited properties come first and the class's own follow, so the expected text is built from
  // the parent's list.
  EXPECT_EQ(PropertyNames(TfrxShapeView::StaticClass()),
            PropertyNames(TfrxView::StaticClass()) +
                " Curve Shape BrushStyle Color Cursor Frame TagStr URL");
  EXPECT_EQ(PropertyNames(TfrxMasterData::StaticClass()),
            "Name Tag Description Font Height Left ParentFont Restrictions Top Vertical Visible "
            "Width OnAfterCalcHeight OnAfterPrint OnBeforePrint AllowSplit Child Columns "
            "ColumnWidth ColumnGap DataSet DataSetName FooterAfterEach KeepChild KeepFooter "
            "KeepHeader KeepTogether OutlineText PrintChildIfInvisible PrintIfDetailEmpty "
            "RowCount StartNewPage Stretched OnMasterDetail");
  // Equal lists mean that this band publishes nothing beyond the base band.
  EXPECT_EQ(PropertyNames(TfrxColumnFooter::StaticClass()),
            PropertyNames(TfrxBand::StaticClass()));
  EXPECT_EQ(PropertyNames(TfrxPageHeader::StaticClass()),
            PropertyNames(TfrxBand::StaticClass()) +
                " Child PrintChildIfInvisible PrintOnFirstPage Stretched");
  EXPECT_EQ(PropertyNames(TfrxUserDataSet::StaticClass()),
            "Name Tag Description Enabled RangeBegin RangeEnd RangeEndCount UserName "
            "OnCheckEOF OnFirst OnNext OnPrior Fields OnGetValue OnNewGetValue");
  EXPECT_EQ(PropertyNames(TfrxEngineOptions::StaticClass()),
            "ConvertNulls DoublePass MaxMemSize PrintIfEmpty SilentMode NewSilentMode TempDir "
            "UseFileCache IgnoreDevByZero");
  EXPECT_EQ(PropertyNames(TfrxStyleItem::StaticClass()), "Name Color Font Frame");
  // Paper and orientation come before the margins and columns that depend on them.
  const std::string page = PropertyNames(TfrxReportPage::StaticClass());
  // Checks only the part before BackPicture. Were that name missing, find would give npos, substr
  // would return the whole list and the comparison would fail.
  EXPECT_EQ(page.substr(0, page.find(" BackPicture")),
            "Name Tag Font Visible Orientation PaperWidth PaperHeight PaperSize LeftMargin "
            "RightMargin TopMargin BottomMargin Columns ColumnWidth ColumnPositions");
}

TEST_F(ViewsAndServicesTest, EngineBase) {
  TfrxReport report(nullptr);
  auto* page = new TfrxReportPage(&report);
  auto* band = new TfrxMasterData(page);
  band->SetName(u"MasterData1");
  TTestEngine engine(&report);
  // Band names are found whatever their case: "masterdata1" finds MasterData1.
  engine.ShowBandByName(u"masterdata1");
  // An unknown name is no error here: ShowBand is still called, with null, so an engine's override
  // must accept it.
  engine.ShowBandByName(u"Nothing");
  ASSERT_EQ(engine.Shown.size(), 2u);
  EXPECT_EQ(engine.Shown[0], band);
  EXPECT_EQ(engine.Shown[1], nullptr);
  engine.StopReport();
  EXPECT_TRUE(report.Terminated());
  // The engine reads DoublePass from the report's options, so the change made on the report below
  // shows up at once.
  EXPECT_FALSE(engine.DoublePass());
  report.EngineOptions()->SetDoublePass(true);
  EXPECT_TRUE(engine.DoublePass());
  EXPECT_NE(engine.NotifyList(), nullptr);
  engine.SetPageHeight(1000);
  EXPECT_EQ(engine.PageHeight(), 1000);
  EXPECT_THROW(engine.Run(), EAbstractError);
  EXPECT_THROW(engine.FreeSpace(), EAbstractError);
  EXPECT_THROW(engine.ShowBand(TfrxMasterData::StaticClass()), EAbstractError);
  // Unlike the steps above, this one has a base version and must return without throwing.
  engine.BreakAllKeep();
}

TEST_F(ViewsAndServicesTest, PreparedPagesMakeTheirOutline) {
  TfrxReport report(nullptr);
  {
    // With no factory set, prepared pages have no outline, and callers must be ready for null.
    TfrxCustomPreviewPages bare(&report);
    EXPECT_EQ(bare.Outline(), nullptr);
    EXPECT_THROW(bare.GetCount(), EAbstractError);
    EXPECT_THROW(bare.Export(nullptr), EAbstractError);
  }
  // The factory is asked in the constructor of the pages: the outline is still there after the
  // factory has been removed. Removing it right away keeps it from reaching later tests.
  SetOutlineFactory([](TfrxCustomPreviewPages* P) { return std::make_unique<TTestOutline>(P); });
  TfrxCustomPreviewPages pages(&report);
  SetOutlineFactory(nullptr);
  ASSERT_NE(pages.Outline(), nullptr);
  EXPECT_EQ(pages.Outline()->PreviewPages(), &pages);
  EXPECT_EQ(pages.Report(), &report);
  TTestEngine engine(&report);
  // The outline gives back the engine set on its pages, so it needs no engine of its own.
  pages.SetEngine(&engine);
  engine.SetPreviewPages(&pages);
  EXPECT_EQ(pages.Outline()->Engine(), &engine);
  EXPECT_EQ(pages.Outline()->Count(), 0);
  EXPECT_THROW(pages.Outline()->LevelRoot(), EAbstractError);
}

TEST_F(ViewsAndServicesTest, AViewerLeavesItsReportWhenFreed) {
  TfrxReport report(nullptr);
  {
    TTestPreview base(nullptr);
    EXPECT_THROW(base.Init(), EAbstractError);
  }
  auto* preview = new TInitPreview(nullptr);
  report.SetPreview(preview);
  EXPECT_EQ(preview->Report(), &report);
  EXPECT_EQ(preview->Inits, 1);
  TObject::Free(preview);
  EXPECT_EQ(report.Preview(), nullptr);
  // Also when the report does not know it as its viewer.
  auto* other = new TInitPreview(nullptr);
  report.SetPreview(other);
  auto* stray = new TInitPreview(nullptr);
  // Links in one direction only: stray knows the report, but the report's viewer is still "other".
  // Freeing stray must therefore clear the report's pointer only if it points to stray itself.
  stray->SetReport(&report);
  TObject::Free(stray);
  EXPECT_EQ(report.Preview(), other);
  TObject::Free(other);
  EXPECT_EQ(report.Preview(), nullptr);
}

TEST_F(ViewsAndServicesTest, ExportFiltersRegisterThemselves) {
  // Other filters may already be registered in this process, so only differences from this count
  // are checked.
  const Integer before = ExportFilterRegistry()->Count();
  auto* form = new TComponent(nullptr);
  // The constructor does the registering. The form is the owner and frees the filter at the end of
  // the test.
  auto* filter = new TTestFilter(form);
  EXPECT_TRUE(Registered(filter));
  EXPECT_EQ(ExportFilterRegistry()->Count(), before + 1);
  EXPECT_FALSE(filter->NoRegister());
  // What a filter that keeps the base steps answers.
  EXPECT_EQ(filter->ShowModal(), mrOk);
  EXPECT_TRUE(filter->Start());
  EXPECT_EQ(filter->GetDescription(), u"");
  EXPECT_TRUE(filter->ShowDialog());
  EXPECT_TRUE(filter->UseFileCache());
  EXPECT_TRUE(filter->ShowProgress());
  EXPECT_FALSE(filter->OverwritePrompt());
  EXPECT_FALSE(filter->SlaveExport());
  EXPECT_EQ(filter->Files(), nullptr);
  filter->SetFiles(new TStringList());

  TfrxCustomExportFilter* quiet =
      TfrxCustomExportFilter::CreateNoRegister(TTestFilter::StaticClass());
  ASSERT_NE(quiet, nullptr);
  EXPECT_TRUE(quiet->NoRegister());
  EXPECT_FALSE(Registered(quiet));
  EXPECT_TRUE(quiet->ShowDialog());  // its constructor ran in full
  EXPECT_EQ(ExportFilterRegistry()->Count(), before + 1);
  // Freeing a filter that was never registered must leave the other entries alone.
  TObject::Free(quiet);
  EXPECT_EQ(ExportFilterRegistry()->Count(), before + 1);
  // The next filter registers again.
  TTestFilter next(nullptr);
  // Suppressing registration applies to that one creation; a switch left on would keep this filter
  // out.
  EXPECT_TRUE(Registered(&next));
  // A class that is not an export filter is refused with an exception, not with null.
  EXPECT_THROW(TfrxCustomExportFilter::CreateNoRegister(TfrxReport::StaticClass()), EInvalidCast);

  // Freeing the form frees its filter, which leaves the registry.
  TObject::Free(form);
  EXPECT_EQ(ExportFilterRegistry()->Count(), before + 1);  // only "next" is left
  TfrxCustomExportFilter base(nullptr);
  EXPECT_THROW(base.ExportObject(nullptr), EAbstractError);
}

TEST_F(ViewsAndServicesTest, DesignerBase) {
  TfrxReport report(nullptr);
  TfrxCustomDesigner designer(nullptr, &report, true);
  EXPECT_EQ(designer.Report(), &report);
  EXPECT_TRUE(designer.IsPreviewDesigner());
  EXPECT_NE(designer.Objects(), nullptr);
  EXPECT_NE(designer.SelectedObjects(), nullptr);
  // Clearing comes first, so the flag found on the report afterwards can only come from the second
  // call.
  designer.SetModified(false);
  EXPECT_FALSE(report.Modified());
  designer.SetModified(true);
  EXPECT_TRUE(designer.Modified());
  EXPECT_TRUE(report.Modified());
  EXPECT_THROW(designer.UpdateDataTree(), EAbstractError);
}

TEST_F(ViewsAndServicesTest, PictureViewDrawsItsPicture) {
  TfrxReport report(nullptr);
  auto* page = new TfrxReportPage(&report);
  auto* pic = new TfrxPictureView(page);
  EXPECT_EQ(pic->Color(), clWhite);
  // Transparency and fill colour go together: on gives clNone, off brings back white.
  pic->SetTransparent(true);
  EXPECT_EQ(pic->Color(), clNone);
  pic->SetTransparent(false);
  EXPECT_EQ(pic->Color(), clWhite);
  // A 2 x 1 picture, red and blue, stretched with its aspect into 40 x 40 and centred.
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  // Twice as wide as high, so in a 40 x 40 view it becomes 40 x 20, and centring puts it at rows
  // 10 to 29. Red takes the left half, blue the right; (5, 20) and (35, 20) lie well inside them,
  // and (20, 5) lies above the picture.
  bmp.SetSize(2, 1);
  bmp.Canvas()->SetPixels(0, 0, clRed);
  bmp.Canvas()->SetPixels(1, 0, clBlue);
  pic->Picture()->SetGraphic(&bmp);
  pic->SetBounds(0, 0, 40, 40);
  pic->SetCenter(true);
  TBitmap sheet;
  sheet.SetPixelFormat(pf32bit);
  sheet.SetSize(40, 40);
  // A green ground shows that the white found above the picture was painted by the view and was
  // not there before.
  sheet.Canvas()->Brush()->SetColor(clGreen);
  sheet.Canvas()->FillRect(TRect(0, 0, 40, 40));
  pic->Draw(sheet.Canvas(), 1, 1, 0, 0);
  EXPECT_EQ(sheet.Canvas()->Pixels(5, 20), clRed);
  EXPECT_EQ(sheet.Canvas()->Pixels(35, 20), clBlue);
  EXPECT_EQ(sheet.Canvas()->Pixels(20, 5), clWhite);  // the fill above the picture
  // AutoSize takes the picture's size.
  pic->SetAutoSize(true);
  // The size now comes from the 2 x 1 bitmap and replaces the 40 x 40 bounds set earlier.
  EXPECT_EQ(pic->Width(), 2);
  EXPECT_EQ(pic->Height(), 1);
  EXPECT_TRUE(pic->PictureChanged());
}
