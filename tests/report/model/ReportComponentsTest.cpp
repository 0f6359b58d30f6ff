// The report object tree: fonts inherited through ParentFont, naming, lookup, copying, geometry
// restrictions, alignment of children, print bounds, dialog components and the difference
// texts the prepared pages record.
#include <gtest/gtest.h>

#include "platform/classes/Filer.h"
#include "platform/rtl/Formatting.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/DialogPage.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/base/StringTable.h"
#include "report/model/document/XmlSerializer.h"
#include "tests/report/model/ModelFixtures.h"
#include "tests/report/model/ModelTestClasses.h"

namespace {

class ReportComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureModelUnits(); }
};

std::unique_ptr<TFont> MakeFont(const String& Name, Integer Size) {
  auto f = std::make_unique<TFont>();
  f->SetName(Name);
  f->SetSize(Size);
  return f;
}

class TTestNullBand : public TfrxNullBand {
 public:
  TTestNullBand() : TfrxNullBand(nullptr) {}
  void Draw(TCanvas*, Extended, Extended, Extended, Extended) override {}
};

TEST_F(ReportComponentsTest, FontsFollowTheParentUntilAChildHasItsOwn) {
  TfrxReport report(nullptr);
  auto* page = new TTestPage(&report);
  auto tahoma = MakeFont(u"Tahoma", 8);
  page->SetFont(tahoma.get());
  auto* band = new TTestBand(page);
  auto* memo = new TTestMemo(band);
  EXPECT_EQ(band->Font()->Name(), u"Tahoma");
  EXPECT_EQ(memo->Font()->Size(), 8);
  EXPECT_TRUE(memo->ParentFont());

  page->Font()->SetSize(14);  // a change of one attribute travels down
  EXPECT_EQ(band->Font()->Size(), 14);
  EXPECT_EQ(memo->Font()->Size(), 14);

  auto own = MakeFont(u"Arial", 9);
  band->SetFont(own.get());
  EXPECT_FALSE(band->ParentFont());
  EXPECT_EQ(memo->Font()->Size(), 9);  // the grandchild follows its own parent
  page->Font()->SetSize(20);
  EXPECT_EQ(band->Font()->Size(), 9);
  EXPECT_EQ(memo->Font()->Size(), 9);

  // Moving to another parent takes that parent's font.
  memo->SetParent(page);
  EXPECT_EQ(memo->Font()->Size(), 20);
  EXPECT_EQ(band->Objects()->Count(), 0);
  EXPECT_EQ(page->Objects()->IndexOf(memo), 1);
  // A new object starts as Arial 10, black, with the default character set.
  TTestMemo detached(nullptr);
  EXPECT_EQ(detached.Font()->Name(), u"Arial");
  EXPECT_EQ(detached.Font()->Size(), 10);
  EXPECT_EQ(detached.Font()->Color(), clBlack);
  EXPECT_EQ(TfrxDataSet(nullptr).BaseName(), u"DataSet");
  EXPECT_EQ(TfrxDialogControl(nullptr).BaseName(), u"Dialog");
  EXPECT_EQ(detached.Report(), nullptr);
}

TEST_F(ReportComponentsTest, ATreeNeverHoldsAnObjectBelowItself) {
  TfrxReport report(nullptr);
  auto* page = new TTestPage(&report);
  auto* band = new TTestBand(page);
  EXPECT_THROW(page->SetParent(band), EInvalidOperation);
  EXPECT_THROW(page->SetParent(page), EInvalidOperation);
  EXPECT_EQ(band->Parent(), page);
  EXPECT_EQ(page->Parent(), &report);
}

TEST_F(ReportComponentsTest, NamesAreUniqueInTheReport) {
  TfrxReport report(nullptr);
  auto* page = new TTestPage(&report);
  auto* m1 = new TTestMemo(page);
  m1->SetName(u"TTestMemo1");
  auto* m2 = new TTestMemo(page);
  m2->SetName(u"TTestMemo3");
  m1->SetName(u"TTESTMEMO1");  // the same name in another case is no change
  EXPECT_EQ(m1->Name(), u"TTestMemo1");
  try {
    m2->SetName(u"ttestmemo1");
    FAIL() << "duplicate accepted";
  } catch (const EDuplicateName& e) {
    EXPECT_EQ(e.Message(), u"شیء دیگری از گزارش همین نام را دارد.");
  }
  EXPECT_EQ(m2->Name(), u"TTestMemo3");

  auto* m3 = new TTestMemo(page);
  m3->CreateUniqueName();
  EXPECT_EQ(m3->Name(), u"TTestMemo2");
  auto* m4 = new TTestMemo(page);
  m4->CreateUniqueName();
  EXPECT_EQ(m4->Name(), u"TTestMemo4");

  // An object that comes from an ancestor report keeps its name.
  m4->SetAncestorMark(true);
  EXPECT_THROW(m4->SetName(u"Other"), Exception);
  EXPECT_EQ(m4->Name(), u"TTestMemo4");
}

// The report keeps its objects' names at hand; what it answers follows every way a name comes
// or goes: renames, frees, moves between parents and reports, loading, copying and clearing.
TEST_F(ReportComponentsTest, NamesStayUniqueThroughRenamesFreesMovesAndLoads) {
  TfrxReport report(nullptr);
  auto* page = new TTestPage(&report);
  page->SetName(u"Page1");
  auto* band = new TTestBand(page);
  band->SetName(u"Band1");
  std::vector<TTestMemo*> memos;
  for (int i = 1; i <= 40; ++i) {
    memos.push_back(new TTestMemo(band));
    memos.back()->SetName(u"Memo" + IntToStr(i));
  }
  EXPECT_EQ(report.FindObject(u"MEMO40"), memos[39]);
  EXPECT_THROW(memos[1]->SetName(u"memo1"), EDuplicateName);
  EXPECT_THROW(memos[1]->SetName(u"BAND1"), EDuplicateName);
  EXPECT_EQ(memos[1]->Name(), u"Memo2");

  // A rename frees the old name and takes the new one.
  memos[0]->SetName(u"Total");
  EXPECT_EQ(report.FindObject(u"memo1"), nullptr);
  EXPECT_EQ(report.FindObject(u"total"), memos[0]);
  EXPECT_THROW(memos[1]->SetName(u"TOTAL"), EDuplicateName);
  memos[1]->SetName(u"mEMO1");
  EXPECT_EQ(report.FindObject(u"Memo1"), memos[1]);
  memos[1]->SetName(String());
  EXPECT_EQ(report.FindObject(u"Memo1"), nullptr);

  // A freed object's name is free again, with those of its children.
  delete memos[0];
  EXPECT_EQ(report.FindObject(u"Total"), nullptr);
  memos[2]->SetName(u"total");
  EXPECT_EQ(report.FindObject(u"TOTAL"), memos[2]);
  auto* sub = new TTestMemo(memos[3]);
  sub->SetName(u"Inner");
  delete memos[3];
  EXPECT_EQ(report.FindObject(u"inner"), nullptr);
  EXPECT_EQ(report.FindObject(u"memo4"), nullptr);

  // A band taken out of the tree takes its names along; put back, they count again.
  auto* loose = new TTestBand(page);
  loose->SetName(u"Loose");
  auto* looseMemo = new TTestMemo(loose);
  looseMemo->SetName(u"Kept");
  loose->SetParent(nullptr);
  EXPECT_EQ(report.FindObject(u"kept"), nullptr);
  EXPECT_EQ(report.FindObject(u"loose"), nullptr);
  loose->SetParent(page);
  EXPECT_EQ(report.FindObject(u"KEPT"), looseMemo);
  EXPECT_THROW(memos[5]->SetName(u"kept"), EDuplicateName);

  // Moved into another report, an object is named there.
  TfrxReport other(nullptr);
  auto* otherPage = new TTestPage(&other);
  loose->SetParent(otherPage);
  EXPECT_EQ(report.FindObject(u"Kept"), nullptr);
  EXPECT_EQ(other.FindObject(u"kept"), looseMemo);
  auto* otherMemo = new TTestMemo(otherPage);
  EXPECT_THROW(otherMemo->SetName(u"KEPT"), EDuplicateName);
  EXPECT_THROW(looseMemo->SetName(u"Memo7"), EDuplicateName);  // still owned here, named there
  looseMemo->SetName(u"Kept2");
  EXPECT_EQ(other.FindObject(u"KEPT2"), looseMemo);
  delete loose;
  EXPECT_EQ(other.FindObject(u"Kept2"), nullptr);

  // Names read back from report XML are checked alike; a copy has its own names.
  TMemoryStream ms;
  report.SaveToStream(&ms);
  TfrxReport loaded(nullptr);
  ms.SetPosition(0);
  loaded.LoadFromStream(&ms);
  EXPECT_EQ(loaded.Errors()->Count(), 0);
  auto* loadedMemo = dynamic_cast<TTestMemo*>(loaded.FindObject(u"memo40"));
  ASSERT_NE(loadedMemo, nullptr);
  EXPECT_THROW(loadedMemo->SetName(u"TOTAL"), EDuplicateName);
  TfrxReport copy(nullptr);
  copy.AssignAll(&loaded);
  EXPECT_NE(copy.FindObject(u"Memo40"), nullptr);
  EXPECT_NE(copy.FindObject(u"Memo40"), loadedMemo);
  EXPECT_THROW(copy.FindObject(u"Memo40")->SetName(u"total"), EDuplicateName);
  auto* fresh = new TTestMemo(copy.FindObject(u"Band1"));
  fresh->CreateUniqueName();
  EXPECT_EQ(fresh->Name(), u"TTestMemo1");
  copy.Clear();
  EXPECT_EQ(copy.FindObject(u"Memo40"), nullptr);
  auto* again = new TTestPage(&copy);
  again->SetName(u"Memo40");
  EXPECT_EQ(copy.FindObject(u"memo40"), again);

  // A name given twice without the checks: the first in tree order is found, and once one of
  // them goes the other still is.
  auto* twin = new TTestMemo(band);
  twin->TComponent::SetName(u"Twin");
  auto* early = new TTestBand(nullptr);
  auto* twin2 = new TTestMemo(early);
  twin2->SetName(u"TWIN");
  early->SetParent(page);
  page->Objects()->Move(page->Objects()->IndexOf(early), 0);
  EXPECT_EQ(report.FindObject(u"twin"), twin2);
  delete early;
  EXPECT_EQ(report.FindObject(u"twin"), twin);
}

// Objects of a report hear only of the objects they refer to, yet each reference is cleared
// when its target goes: freed, or freed with its report.
TEST_F(ReportComponentsTest, ReferencesAreClearedWhenTheirTargetIsFreed) {
  TfrxReport report(nullptr);
  auto* page = new TfrxReportPage(&report);
  auto* band = new TfrxMasterData(page);
  auto* child = new TfrxChild(page);
  band->SetChild(child);
  auto* data = new TfrxUserDataSet(&report);
  band->SetDataSet(data);
  page->SetDataSet(data);
  report.SetDataSet(data);
  std::vector<TTestMemo*> memos;
  for (int i = 0; i < 60; ++i) {
    memos.push_back(new TTestMemo(band));
    memos.back()->SetDataSet(data);
  }
  memos[0]->SetFlowTo(memos[1]);
  auto* subPage = new TfrxReportPage(&report);
  auto* subreport = new TfrxSubreport(band);
  subreport->SetPage(subPage);
  // A data set of no report, and one the views stop referring to before it goes.
  auto* global = new TfrxUserDataSet(nullptr);
  memos[2]->SetDataSet(global);
  auto* dropped = new TfrxUserDataSet(&report);
  memos[3]->SetDataSet(dropped);
  memos[3]->SetDataSet(data);

  delete memos[1];
  EXPECT_EQ(memos[0]->FlowTo(), nullptr);
  delete child;
  EXPECT_EQ(band->Child(), nullptr);
  delete subPage;
  EXPECT_EQ(subreport->Page(), nullptr);
  delete global;
  EXPECT_EQ(memos[2]->DataSet(), nullptr);
  delete dropped;
  EXPECT_EQ(memos[3]->DataSet(), data);

  // Half the views go first; the data set then leaves the others and the band without it.
  for (int i = 59; i >= 30; --i) delete memos[size_t(i)];
  delete data;
  EXPECT_EQ(band->DataSet(), nullptr);
  EXPECT_EQ(page->DataSet(), nullptr);
  EXPECT_EQ(report.DataSet(), nullptr);
  for (int i = 3; i < 30; ++i) EXPECT_EQ(memos[size_t(i)]->DataSet(), nullptr) << i;

  // The other way round: a page whose subreport goes no longer has one.
  auto* page2 = new TfrxReportPage(&report);
  auto* sub2 = new TfrxSubreport(band);
  sub2->SetPage(page2);
  EXPECT_EQ(page2->SubReport(), sub2);
  delete sub2;
  EXPECT_EQ(page2->SubReport(), nullptr);

  // A report freed with objects referring to each other and to a data set of another owner.
  auto* globalData = new TfrxUserDataSet(nullptr);
  {
    TfrxReport doomed(nullptr);
    auto* p = new TfrxReportPage(&doomed);
    auto* b = new TfrxMasterData(p);
    for (int i = 0; i < 30; ++i) (new TTestMemo(b))->SetDataSet(globalData);
    b->SetDataSet(globalData);
    auto* first = new TTestMemo(b);
    auto* last = new TTestMemo(p);
    first->SetFlowTo(last);
  }
  // The data set no longer tells the freed views of its own end.
  delete globalData;
}

TEST_F(ReportComponentsTest, AllObjectsIsPreOrderAndFindObjectIgnoresCase) {
  TfrxReport report(nullptr);
  auto* page = new TTestPage(&report);
  auto* b1 = new TTestBand(page);
  auto* v1 = new TTestView(b1);
  auto* v2 = new TTestView(b1);
  auto* b2 = new TTestBand(page);
  auto* v3 = new TTestView(b2);
  std::vector<TfrxComponent*> expected{b1, v1, v2, b2, v3};
  TListOf<TfrxComponent>* all = page->AllObjects();
  ASSERT_EQ(all->Count(), 5);
  for (Integer i = 0; i < 5; ++i) EXPECT_EQ(all->Items(i), expected[size_t(i)]);
  v3->SetName(u"Memo7");
  EXPECT_EQ(report.FindObject(u"memo7"), v3);
  EXPECT_EQ(report.FindObject(u"nothing"), nullptr);
  EXPECT_EQ(v3->Page(), page);
  EXPECT_EQ(v3->Report(), &report);
  EXPECT_EQ(v3->Owner(), &report);
}

TEST_F(ReportComponentsTest, AssignCopiesPropertiesAndAssignAllTheSubtree) {
  TfrxReport a(nullptr), b(nullptr);
  auto* src = new TTestMemo(&a);
  src->SetName(u"Src");
  src->SetBounds(1, 2, 3, 4);
  src->SetText(u"hello");
  new TTestView(src);
  auto* dst = new TTestMemo(&b);
  dst->SetName(u"Dst");
  new TTestView(dst);
  dst->Assign(src);
  EXPECT_EQ(dst->Text(), u"hello\r\n");
  EXPECT_EQ(dst->Height(), 4);
  EXPECT_EQ(dst->Objects()->Count(), 0);  // children freed, none copied
  EXPECT_EQ(dst->Name(), u"Dst");

  TStringList notAComponent;
  dst->Assign(&notAComponent);  // ignored
  EXPECT_EQ(dst->Height(), 4);

  TfrxReport c(nullptr);
  auto* page = new TTestPage(&a);
  page->SetName(u"Page1");
  auto* v = new TTestView(page);
  v->SetName(u"View1");
  v->SetLeft(33);
  c.AssignAll(&a);
  auto* copy = dynamic_cast<TTestView*>(c.FindObject(u"View1"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Left(), 33);
  EXPECT_EQ(copy->Parent(), c.FindObject(u"Page1"));
}

TEST_F(ReportComponentsTest, RestrictionsStopOnlyDesignerObjects) {
  TTestView v(nullptr);
  v.SetRestrictions(TfrxRestrictions{rfDontMove, rfDontSize});
  v.SetBounds(1, 2, 3, 4);
  EXPECT_EQ(v.Left(), 1);
  EXPECT_EQ(v.Width(), 3);
  v.SetIsDesigning(true);
  v.SetBounds(10, 20, 30, 40);
  EXPECT_EQ(v.Left(), 1);
  EXPECT_EQ(v.Top(), 2);
  EXPECT_EQ(v.Width(), 3);
  EXPECT_EQ(v.Height(), 4);
  TfrxComponent* d = TfrxComponent::DesignCreate(TTestView::StaticClass(), nullptr, 0);
  EXPECT_TRUE(d->IsDesigning());
  TObject::Free(d);
  EXPECT_THROW(TfrxComponent::DesignCreate(TStringList::StaticClass(), nullptr, 0), EInvalidCast);
}

TEST_F(ReportComponentsTest, AlignChildren) {
  TTestBand band(nullptr);
  band.SetBounds(0, 0, 500, 100);
  auto view = [&](TfrxAlign a, Extended l, Extended t, Extended w, Extended h) {
    auto* v = new TTestView(&band);
    v->SetAlign(a);
    v->SetBounds(l, t, w, h);
    return v;
  };
  // Two left-aligned views side by side from the left edge; a width view between a left and a
  // right one fills the space; right views stack from the right edge.
  TTestBand other(nullptr);
  other.SetBounds(0, 0, 500, 100);
  auto placed = [&](TfrxAlign a, Extended l, Extended t, Extended w, Extended h) {
    auto* v = new TTestView(&other);
    v->SetAlign(a);
    v->SetBounds(l, t, w, h);
    return v;
  };
  TTestView* l1 = view(baLeft, 50, 0, 40, 20);
  TTestView* l2 = view(baLeft, 120, 10, 30, 20);
  TTestView* w = view(baWidth, 200, 5, 10, 20);
  TTestView* r1 = view(baRight, 300, 0, 60, 20);
  TTestView* below = view(baLeft, 400, 60, 10, 10);  // overlaps nothing vertically
  TTestView* c = placed(baCenter, 0, 70, 100, 10);
  TTestView* bottom = placed(baBottom, 0, 0, 10, 30);
  TTestView* client = placed(baClient, 5, 5, 5, 5);
  band.AlignChildren();
  other.AlignChildren();
  EXPECT_EQ(l1->Left(), 0);
  EXPECT_EQ(l2->Left(), 40);
  EXPECT_EQ(r1->Left(), 440);
  EXPECT_EQ(w->Left(), 70);
  EXPECT_EQ(w->Width(), 370);
  EXPECT_EQ(below->Left(), 0);
  EXPECT_EQ(c->Left(), 200);
  EXPECT_EQ(bottom->Top(), 70);
  EXPECT_EQ(client->Left(), 0);
  EXPECT_EQ(client->Width(), 500);
  EXPECT_EQ(client->Height(), 100);
}

// Views are taken in the order of their positions as numbers: a view a million pixels out
// comes after one just short of it, and views left of zero come first, nearest to zero first.
// Without aligned views nothing moves.
TEST_F(ReportComponentsTest, AlignChildrenOrdersByPositionAsNumbers) {
  TTestBand band(nullptr);
  band.SetBounds(0, 0, 2000000, 100);
  auto view = [&](TTestBand& Band, TfrxAlign a, Extended l) {
    auto* v = new TTestView(&Band);
    v->SetAlign(a);
    v->SetBounds(l, 0, 10, 20);
    return v;
  };
  TTestView* far = view(band, baRight, 1234567.5L);
  TTestView* near = view(band, baRight, 999999);
  band.AlignChildren();
  // The rightmost in position order stays at the edge, the other stacks to its left.
  EXPECT_EQ(far->Left(), 1999990);
  EXPECT_EQ(near->Left(), 1999980);

  TTestBand left(nullptr);
  left.SetBounds(0, 0, 500, 100);
  TTestView* minusFive = view(left, baLeft, -5);
  TTestView* minusOne = view(left, baLeft, -1);
  TTestView* plain = view(left, baNone, 300);
  left.AlignChildren();
  // -1 is taken first and goes to the edge; -5 follows it.
  EXPECT_EQ(minusOne->Left(), 0);
  EXPECT_EQ(minusFive->Left(), 10);
  EXPECT_EQ(plain->Left(), 300);

  TTestBand none(nullptr);
  none.SetBounds(0, 0, 500, 100);
  TTestView* a = view(none, baNone, -7.125L);
  TTestView* b = view(none, baNone, 9.5L);
  none.AlignChildren();
  EXPECT_EQ(a->Left(), -7.125L);
  EXPECT_EQ(b->Left(), 9.5L);
}

TEST_F(ReportComponentsTest, PrintBoundsAndRealBounds) {
  TTestBand band(nullptr);
  band.SetBounds(10, 200, 500, 100);
  auto* v = new TTestView(&band);
  v->SetBounds(1.25L, 2.5L, 3.75L, 4.125L);
  v->BeforePrint();
  v->SetBounds(9, 9, 99, 999);
  v->AfterPrint();
  EXPECT_EQ(v->Left(), 1.25L);
  EXPECT_EQ(v->Top(), 2.5L);
  EXPECT_EQ(v->Width(), 3.75L);
  EXPECT_EQ(v->Height(), 4.125L);
  TfrxRect r = v->GetRealBounds();
  EXPECT_EQ(r.Left, 11.25L);
  EXPECT_EQ(r.Bottom, 206.625L);
  TfrxRectArea area(v);
  EXPECT_EQ(area.X1, 15);
  EXPECT_EQ(area.Y, 202.5L);
  TfrxRect fr = FrxRectFromBounds(1, 2, 3, 4);
  EXPECT_EQ(fr.Right, 3);
  // Positions inside a dialog page are relative to the page.
  TfrxDialogPage dialog(nullptr);
  dialog.SetLeft(100);
  TTestView inDialog(&dialog);
  inDialog.SetLeft(5);
  EXPECT_EQ(inDialog.AbsLeft(), 5);
}

TEST_F(ReportComponentsTest, DialogComponentsAreIconsOfFixedSize) {
  TfrxReport report(nullptr);
  auto* ds = new TfrxDataSet(&report);
  ds->SetName(u"Users");
  EXPECT_EQ(ds->UserName(), u"Users");
  EXPECT_EQ(ds->Width(), 28);
  EXPECT_FALSE(ds->frComponentStyle().Contains(csPreviewVisible));
  ds->SetBounds(10.6L, 20.4L, 100, 100);
  // Drawn without a name: glyphs need the window layer's application object.
  TfrxDataSet unnamed(nullptr);
  unnamed.SetBounds(10, 20, 60, 70);
  TBitmap bmp;
  bmp.SetSize(100, 100);
  bmp.Canvas()->Brush()->SetColor(clWhite);
  bmp.Canvas()->FillRect(TRect{0, 0, 100, 100});
  unnamed.Draw(bmp.Canvas(), 2, 2, 50, 50);  // scale and offset do not apply
  EXPECT_EQ(unnamed.Width(), 28);
  EXPECT_EQ(unnamed.Height(), 28);
  EXPECT_EQ(bmp.Canvas()->Pixels(24, 34), ColorToRGB(clBtnFace));
  EXPECT_EQ(bmp.Canvas()->Pixels(50, 60), clWhite);
  // The rounded position travels in form data.
  TMemoryStream ms;
  {
    TWriter w(&ms);
    w.WriteDefinedProperties(ds);
  }
  EXPECT_EQ(ModelFixtures::BytesOf(ms), std::string("\x05pLeft\x02\x0b\x04pTop\x02\x14", 15));
  EXPECT_THROW(ds->SetUserName(u"  "), Exception);
  EXPECT_EQ(ds->UserName(), u"Users");
}

TEST_F(ReportComponentsTest, ClearKeepsObjectsFromAnAncestorReport) {
  TfrxReport report(nullptr);
  auto* page = new TTestPage(&report);
  auto* keep = new TTestBand(page);
  keep->SetAncestor(true);
  auto* inner = new TTestView(keep);
  (void)inner;
  new TTestView(page);
  page->Clear();
  ASSERT_EQ(page->Objects()->Count(), 1);
  EXPECT_EQ(page->Objects()->Items(0), keep);
  EXPECT_EQ(keep->Objects()->Count(), 0);
}

TEST_F(ReportComponentsTest, FindDataSetByReportOrGlobalList) {
  TfrxReport r1(nullptr), r2(nullptr);
  auto* d1 = new TfrxDataSet(&r1);
  d1->SetName(u"Items");
  auto* d2 = new TfrxDataSet(&r2);
  d2->SetName(u"Items");
  // Through the process-wide list each report finds its own.
  EXPECT_EQ(r1.FindDataSet(nullptr, u"items"), d1);
  EXPECT_EQ(r2.FindDataSet(nullptr, u"ITEMS"), d2);
  EXPECT_EQ(r1.FindDataSet(d2, u""), nullptr);
  EXPECT_EQ(r1.FindDataSet(d2, u"none"), d2);
  // Through the report's own list.
  r1.EngineOptions()->SetUseGlobalDataSetList(false);
  EXPECT_EQ(r1.FindDataSet(nullptr, u"Items"), nullptr);
  r1.DataSets()->Add(d1);
  EXPECT_EQ(r1.FindDataSet(nullptr, u"Items"), d1);
  TObject::Free(d1);  // the report forgets a data set that goes away
  EXPECT_EQ(r1.DataSets()->Count(), 0);
  r1.DataSets()->Add(d2);  // also one another report owns
  TObject::Free(d2);
  EXPECT_EQ(r1.DataSets()->Count(), 0);
}

// What the prepared pages record for a printed copy against its source object (a memo always
// records its text, "u").
TEST_F(ReportComponentsTest, DifferenceTexts) {
  TfrxReport report(nullptr);
  auto* page = new TTestPage(&report);
  auto* band = new TTestBand(page);
  band->SetBounds(0, 20, 700, 30);
  auto* src = new TTestMemo(band);
  src->SetBounds(10, 0, 100, 18.9L);
  src->SetName(u"Memo1");
  TTestMemo copy(nullptr);
  copy.SetParent(band);
  copy.SetBounds(10, 0, 100, 18.9L);
  auto red = MakeFont(u"Tahoma", 12);
  red->SetColor(clRed);
  red->SetStyle(TFontStyles{fsBold, fsUnderline});

  struct TCase {
    const char* Name;
    std::function<void()> Change;
    const char16_t* Diff;
  } cases[] = {
      {"unchanged", [] {}, u" u=\"\""},
      {"moved by less than the tolerance", [&] { copy.SetLeft(10.00005L); }, u" u=\"\""},
      {"moved and stretched",
       [&] {
         copy.SetLeft(12.5L);
         copy.SetHeight(40);
       },
       u" l=\"12.5\" h=\"40\" u=\"\""},
      {"hidden, retagged", [&] {
         copy.SetVisible(false);
         copy.SetTag(-3);
       },
       u" Visible=\"0\" Tag=\"-3\" u=\"\""},
      {"own font", [&] { copy.SetFont(red.get()); },
       u" Font.Name=\"Tahoma\" Font.Size=\"12\" Font.Color=\"255\" Font.Style=\"5\""
       u" ParentFont=\"0\" u=\"\""},
      {"auto width never writes the width", [&] {
         copy.SetAutoWidth(true);
         copy.SetWidth(300);
       },
       u" AutoWidth=\"1\" u=\"\""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    copy.SetBounds(10, 0, 100, 18.9L);
    copy.SetVisible(true);
    copy.SetTag(0);
    copy.SetAutoWidth(false);
    copy.SetParentFont(true);
    c.Change();
    EXPECT_EQ(copy.Diff(src), String(c.Diff));
  }
  // A band always records its top.
  TTestBand bandCopy(nullptr);
  bandCopy.SetBounds(0, 20, 700, 30);
  EXPECT_EQ(BaseComponentDiff(&bandCopy, band), u" t=\"20\"");

  // All attributes, then the difference against the source.
  copy.SetParentFont(true);
  copy.SetAutoWidth(false);
  copy.SetBounds(10, 0, 100, 18.9L);
  copy.SetText(u"a<b");
  EXPECT_EQ(copy.AllDiff(nullptr),
            u"Left=\"10\" Top=\"0\" Width=\"100\" Height=\"18.9\" Text=\"a&#60;b\"");
  copy.SetTop(5);
  EXPECT_EQ(copy.AllDiff(src),
            u"Left=\"10\" Top=\"5\" Width=\"100\" Height=\"18.9\" Text=\"a&#60;b\"  t=\"5\"");
  TTestNullBand nullBand;
  nullBand.SetBounds(3, 4, 0, 0);
  // Its published geometry, then its place once more for the reader of prepared pages.
  EXPECT_EQ(nullBand.AllDiff(nullptr),
            u"Height=\"0\" Left=\"3\" Top=\"4\" Width=\"0\" l=\"3\" t=\"4\"");

  // Numbers keep "." whatever the process settings say.
  TFormatSettings saved = FormatSettings;
  FormatSettings.DecimalSeparator = u',';
  copy.SetTop(0.5L);
  String d = copy.Diff(src);
  FormatSettings = saved;
  EXPECT_EQ(d, u" t=\"0.5\" u=\"a&#60;b\"");
}

// The prepared pages write, in the first pass of a two-pass run, only what BaseComponentDiff
// knows; in the final pass a view with csDefaultDiff all its attributes.
TEST_F(ReportComponentsTest, RecordingOfPrintedCopies) {
  auto record = [](TfrxComponent* copy, TfrxComponent* source, bool finalPass) -> String {
    if (!copy->Visible() || !copy->frComponentStyle().Contains(csPreviewVisible)) return u"";
    if (!source) return copy->AllDiff(nullptr);
    if (!finalPass) return BaseComponentDiff(copy, source);
    return copy->frComponentStyle().Contains(csDefaultDiff) ? copy->AllDiff(source)
                                                            : copy->Diff(source);
  };
  TTestView src(nullptr), copy(nullptr);
  src.SetBounds(1, 1, 10, 10);
  copy.SetBounds(1, 2, 10, 10);
  EXPECT_EQ(record(&copy, &src, false), u" t=\"2\"");
  EXPECT_EQ(record(&copy, &src, true),
            u"Left=\"1\" Top=\"2\" Width=\"10\" Height=\"10\"  t=\"2\"");
  TTestMemo msrc(nullptr), mcopy(nullptr);
  EXPECT_EQ(record(&mcopy, &msrc, true), u" u=\"\"");  // memos have their own difference
  TfrxDataSet ds(nullptr);
  EXPECT_EQ(record(&ds, nullptr, true), u"");  // dialog components are never recorded
}

}  // namespace
