// The grid's plain settings and events live in a C++ layer below the grid (TGridProperties): the
// class registry still sees the grid right above the base grid, and the published properties
// that layer holds read and write through the registry as the grid's own do.
#include "drawing/HintInfo.h"
#include "grid/core/cells/CellCheck.h"
#include "grid/core/input/SearchControls.h"
#include "grid/core/model/CellRangeOperations.h"
#include "grid/core/model/ScrollBars.h"
#include "platform/classes/FormText.h"
#include "platform/classes/TypInfo.h"
#include "platform/ui/controls/Forms.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

TEST(GridProperties, TheRegistryListsTheBaseGridAsTheParent) {
  // Parent is the registry's link, not the C++ base class. A layer put between the two classes in
  // C++ must not show up here, so the descriptor has to be the very one TBaseGrid returns.
  EXPECT_EQ(TRavUvuzovOvaz::StaticClass()->Parent, TBaseGrid::StaticClass());
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  EXPECT_EQ(g->ClassType(), TRavUvuzovOvaz::StaticClass());
  EXPECT_TRUE(g->InheritsFrom(TBaseGrid::StaticClass()));
  // The lookup by name must give the same descriptor object as StaticClass, not merely one with an
  // equal name.
  EXPECT_EQ(FindClass(u"TRavUvuzovOvaz"), TRavUvuzovOvaz::StaticClass());
}

// Defaults are read before anything is written. After that each direction is tried: a registry
// write seen by the getter, and a setter's write seen by the registry.
TEST(GridProperties, LooksStartAtTheirDefaultsAndWriteThroughTheRegistry) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  EXPECT_EQ(GetOrdProp(g.get(), u"SelectionColor"), 0xEACAB6);
  EXPECT_EQ(GetOrdProp(g.get(), u"ZoomFactor"), 0);
  EXPECT_EQ(GetEnumProp(g.get(), u"Look"), u"glXP");
  EXPECT_EQ(GetEnumProp(g.get(), u"VAlignment"), u"vtaTop");
  SetOrdProp(g.get(), u"SelectionColor", 0x123456);
  EXPECT_EQ(g->SelectionColor(), TColor(0x123456));
  g->SetURLColor(clRed);
  EXPECT_EQ(GetOrdProp(g.get(), u"URLColor"), clRed);
  SetPropValue(g.get(), u"EnableHTML", false);
  EXPECT_FALSE(g->EnableHTML());
  // Object properties reach the objects the grid made for its looks.
  EXPECT_EQ(GetObjectProp(g.get(), u"ControlLook"), g->ControlLook());
  EXPECT_EQ(GetObjectProp(g.get(), u"FixedFont"), g->FixedFont());
}

// The first four checks need an untouched grid, since they state defaults. IntelliPan is then
// moved from ipVertical to ipBoth, so a write that did nothing could not pass.
TEST(GridProperties, EditingAndInputSettingsWriteThroughTheRegistry) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  EXPECT_EQ(GetEnumProp(g.get(), u"InvalidEntryIcon"), u"ieWarning");
  EXPECT_EQ(GetEnumProp(g.get(), u"IntelliPan"), u"ipVertical");
  EXPECT_EQ(GetStrProp(g.get(), u"CheckTrue"), u"Y");
  EXPECT_TRUE(g->EnhRowColMove());
  SetPropValue(g.get(), u"Lookup", true);
  EXPECT_TRUE(g->Lookup());
  SetEnumProp(g.get(), u"DefaultEditor", u"edComboList");
  EXPECT_EQ(g->DefaultEditor(), edComboList);
  SetEnumProp(g.get(), u"IntelliPan", u"ipBoth");
  EXPECT_EQ(g->IntelliPan(), ipBoth);
  SetStrProp(g.get(), u"CheckFalse", u"خیر");
  EXPECT_EQ(g->CheckFalse(), u"خیر");
  SetOrdProp(g.get(), u"HintColor", clYellow);
  EXPECT_EQ(g->HintColor(), clYellow);
}

// PropType shows only that the three named events are published as method properties. Firing is
// tried on a fourth one, OnCellsChanged.
TEST(GridProperties, EventsOfTheLayerArePublishedAndFire) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  EXPECT_EQ(PropType(g.get(), u"OnGetCellColor"), tkMethod);
  EXPECT_EQ(PropType(g.get(), u"OnCellValidate"), tkMethod);
  EXPECT_EQ(PropType(g.get(), u"OnSelectionChanged"), tkMethod);
  Integer changed = 0;
  g->OnCellsChanged = [&](TObject* Sender, TRect) {
    EXPECT_EQ(Sender, g.get());
    ++changed;
  };
  // The event is raised directly, without changing a cell, so the count of 1 comes from this call
  // alone.
  g->DoCellsChanged(TRect{1, 1, 1, 1});
  EXPECT_EQ(changed, 1);
}

// ---- The feature settings in a form description

namespace {

// The scroll settings stand here as properties of the grid, though the checks read them from a
// separate TGridScrollBars object. Dotted names such as Grouping.Summary set a property of an
// object the grid holds. SaveFixedCells and SaveFixedRows get opposite values, so mixing up the
// two would show.
const char16_t* FeatureFormText = uR"(object FeatureForm: TForm
  Caption = 'x'
  object Check1: TRavUvuzovOvazCheck
    AutoCorrect = True
  end
  object Grid1: TRavUvuzovOvaz
    Left = 0
    Top = 0
    Width = 300
    Height = 200
    AutoNumberStart = 5
    AutoNumberOffset = 2
    AutoNumberDirection = sdDescending
    AutoNumAlign = True
    MinColWidth = 30
    FilterDropDownAuto = True
    FilterDropDownCheck = True
    FilterDropDownColumns = fdAll
    AutoFilterUpdate = False
    ScrollType = ssFlat
    ScrollWidth = 9
    ScrollBarAlways = saVert
    ScrollHints = shBoth
    ScrollSynch = True
    CellChecker = Check1
    SaveFixedCells = False
    SaveFixedRows = True
    Grouping.Summary = True
    Grouping.HeaderUnderline = True
    Grouping.SummaryLineWidth = 3
    SearchFooter.SearchColumn = 2
    SearchFooter.ShowClose = False
  end
end
)";

// Shared by the form read from FeatureFormText and the one read back from written text, so both
// must meet the same values. A failing ASSERT here returns from this helper only; the calling test
// goes on and has to check its own pointers.
void ExpectFeatureSettings(TForm* F) {
  // The cast gives null both when no component has this name and when it is of another class, so
  // one check covers both cases.
  auto* g = dynamic_cast<TRavUvuzovOvaz*>(F->FindComponent(u"Grid1"));
  auto* k = dynamic_cast<TRavUvuzovOvazCheck*>(F->FindComponent(u"Check1"));
  ASSERT_NE(g, nullptr);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(g->AutoNumberStart(), 5);
  EXPECT_EQ(g->AutoNumberOffset(), 2);
  EXPECT_EQ(g->AutoNumberDirection(), sdDescending);
  EXPECT_TRUE(g->AutoNumAlign());
  EXPECT_EQ(g->MinColWidth(), 30);
  EXPECT_TRUE(g->FilterDropDownAuto());
  EXPECT_TRUE(g->FilterDropDownCheck());
  EXPECT_EQ(g->FilterDropDownColumns(), fdAll);
  EXPECT_FALSE(g->AutoFilterUpdate());
  // This lookup can return null, as it does for a grid at its defaults. A null here means that
  // reading the description did not create the scroll settings.
  TGridScrollBars* s = FindGridScrollBars(g);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->ScrollType(), ssFlat);
  EXPECT_EQ(s->ScrollWidth(), 9);
  EXPECT_EQ(s->ScrollBarAlways(), saVert);
  EXPECT_EQ(s->ScrollHints(), shBoth);
  EXPECT_TRUE(s->ScrollSynch());
  // Compares addresses: the name Check1 must have been resolved to the checker found in this same
  // form.
  EXPECT_EQ(CellChecker(g), k);
  EXPECT_TRUE(k->AutoCorrect());
  EXPECT_FALSE(g->SaveFixedCells());
  EXPECT_TRUE(g->SaveFixedRows());
  EXPECT_TRUE(g->Grouping()->Summary());
  EXPECT_TRUE(g->Grouping()->HeaderUnderline());
  EXPECT_EQ(g->Grouping()->SummaryLineWidth(), 3);
  EXPECT_EQ(g->SearchFooter()->SearchColumn(), 2);
  EXPECT_FALSE(g->SearchFooter()->ShowClose());
}

}  // namespace

TEST(GridProperties, FeatureSettingsMakeARoundTripThroughAFormDescription) {
  TForm* f = new TForm(nullptr);
  f->ReadFormText(FeatureFormText);
  ExpectFeatureSettings(f);
  auto* g = dynamic_cast<TRavUvuzovOvaz*>(f->FindComponent(u"Grid1"));
  ASSERT_NE(g, nullptr);
  // Set in code and absent from FeatureFormText, so its arrival in the second form can only come
  // from the written text. It also takes non-Latin letters through writing and reading.
  g->SetFilterDropDownClear(u"(همه)");
  const String text = WriteComponentToText(f);
  EXPECT_NE(text.find(u"CellChecker = Check1"), String::npos) << ToUtf8(text);
  EXPECT_NE(text.find(u"ScrollType = ssFlat"), String::npos);
  // The first form is still alive, so two components named Check1 exist while this one is read.
  // The second grid must link to its own form's checker.
  TForm* back = new TForm(nullptr);
  back->ReadFormText(text);
  ExpectFeatureSettings(back);
  auto* g2 = dynamic_cast<TRavUvuzovOvaz*>(back->FindComponent(u"Grid1"));
  ASSERT_NE(g2, nullptr);
  EXPECT_EQ(g2->FilterDropDownClear(), u"(همه)");
  TObject::Free(back);
  TObject::Free(f);
}

TEST(GridProperties, AGridAtItsDefaultsWritesNoFeatureSettingsAndMakesNoScrollSettings) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  g->SetName(u"Grid1");
  const String text = WriteComponentToText(g.get());
  // The names are searched as plain substrings, so a shortened one covers a family: AutoNumber
  // matches AutoNumberStart, AutoNumberOffset and AutoNumberDirection, and SaveFixed matches both
  // SaveFixedCells and SaveFixedRows.
  for (const char16_t* name :
       {u"AutoNumber", u"AutoNumAlign", u"FilterDropDownAuto", u"FilterDropDownCheck", u"FilterDropDownColumns",
        u"FilterDropDownClear", u"AutoFilterUpdate", u"ScrollType", u"ScrollWidth", u"ScrollColor", u"ScrollHints", u"ScrollSynch",
        u"ScrollProportional", u"ScrollBarAlways", u"CellChecker", u"SaveFixed", u"MinColWidth"})
    EXPECT_EQ(text.find(name), String::npos) << ToUtf8(name) << "\n" << ToUtf8(text);
  // Checked after the writing, so it also shows that asking for the scroll properties' values does
  // not create the object behind them.
  EXPECT_EQ(FindGridScrollBars(g.get()), nullptr);
}

// Assign makes a copy of a grid's setup: its looks, its settings objects, its sizes and its
// scroll settings come along, not only its cells.
TEST(GridProperties, AssignCopiesTheWholeSetup) {
  // The source is 4 by 6 and the target below starts at 2 by 2, so the copy and the closing
  // integrity check involve grids of unlike sizes.
  Owned<TRavUvuzovOvaz> src(NewGrid(4, 6));
  src->SetActiveCellShow(true);
  src->SetActiveCellColor(clYellow);
  src->SetActiveCellColorTo(clLime);
  src->ActiveCellFont()->SetColor(clMaroon);
  src->SetAnchorHint(true);
  src->SetAutoNumAlign(true);
  src->SetAutoFilterUpdate(false);
  src->FilterDropDown()->SetHeight(210);
  src->SearchFooter()->SetAlwaysHighLight(true);
  src->PrintSettings()->SetTitleText(u"فاکتور");
  src->HTMLSettings()->SetAutoPreview(true);
  src->CellNode()->SetNodeColor(clRed);
  src->SortSettings()->SetShow(true);
  src->DragScrollOptions()->SetActive(true);
  src->DragDropSettings()->SetOleAppendRows(true);
  src->ProgressAppearance()->SetLevel1Color(clPurple);
  src->ColumnSize()->SetSection(u"Cols");
  src->OfficeHint()->SetTitle(u"راهنما");
  src->Filter()->Add()->SetCondition(u">5");
  src->SetFixedColWidth(40);
  // Unlike FindGridScrollBars, this call makes the settings object when the grid has none yet, so
  // its result can be used at once.
  GridScrollBars(src.get())->SetScrollHints(shBoth);
  GridScrollBars(src.get())->SetScrollBarAlways(saVert);
  src->SetCells(1, 1, u"x");

  // A fresh grid has no scroll settings object, so finding one after Assign shows that the copy
  // made it.
  Owned<TRavUvuzovOvaz> g(NewGrid(2, 2));
  g->Assign(src.get());
  EXPECT_TRUE(g->ActiveCellShow());
  EXPECT_EQ(g->ActiveCellColor(), clYellow);
  EXPECT_EQ(g->ActiveCellColorTo(), clLime);
  EXPECT_EQ(g->ActiveCellFont()->Color(), clMaroon);
  EXPECT_TRUE(g->AnchorHint());
  EXPECT_TRUE(g->AutoNumAlign());
  EXPECT_FALSE(g->AutoFilterUpdate());
  EXPECT_EQ(g->FilterDropDown()->Height(), 210);
  EXPECT_TRUE(g->SearchFooter()->AlwaysHighLight());
  EXPECT_EQ(g->PrintSettings()->TitleText(), u"فاکتور");
  EXPECT_TRUE(g->HTMLSettings()->AutoPreview());
  EXPECT_EQ(g->CellNode()->NodeColor(), clRed);
  EXPECT_TRUE(g->SortSettings()->Show());
  EXPECT_TRUE(g->DragScrollOptions()->Active());
  EXPECT_TRUE(g->DragDropSettings()->OleAppendRows());
  EXPECT_EQ(g->ProgressAppearance()->Level1Color(), clPurple);
  EXPECT_EQ(g->ColumnSize()->Section(), u"Cols");
  EXPECT_EQ(g->OfficeHint()->Title(), u"راهنما");
  // An ASSERT, because Items(0) below needs an entry to exist.
  ASSERT_EQ(g->Filter()->Count(), 1);
  EXPECT_EQ(g->Filter()->Items(0)->Condition(), u">5");
  EXPECT_EQ(g->FixedColWidth(), 40);
  ASSERT_NE(FindGridScrollBars(g.get()), nullptr);
  EXPECT_EQ(FindGridScrollBars(g.get())->ScrollHints(), shBoth);
  EXPECT_EQ(FindGridScrollBars(g.get())->ScrollBarAlways(), saVert);
  EXPECT_EQ(g->Cells(1, 1), u"x");
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

namespace {

// The two grids complement each other: Grid1 stores DefaultRowHeight and AutoSize but no
// MinColWidth, Grid2 only MinColWidth. Each thus shows a stored limit on one axis and the fallback
// on the other.
const char16_t* LoadedFormText = uR"(object LoadedForm: TForm
  Caption = 'x'
  object Grid1: TRavUvuzovOvaz
    Left = 0
    Top = 0
    Width = 300
    Height = 200
    DefaultRowHeight = 26
    AutoSize = True
    SearchFooter.FindNextCaption = 'بعدی'
    SearchFooter.Color = clYellow
  end
  object Grid2: TRavUvuzovOvaz
    Left = 0
    Top = 0
    Width = 300
    Height = 200
    MinColWidth = 30
  end
end
)";

// Global because the sizer is installed as a plain function pointer and cannot capture a local
// counter.
Integer GLoadedSizerCalls = 0;
// Counts the call and leaves the columns as they are.
void CountingColumnsSizer(TRavUvuzovOvaz*, bool, Integer) { ++GLoadedSizerCalls; }

}  // namespace

// A grid read from its form description sizes its columns when AutoSize was stored, its search
// bar takes the stored search footer settings, and sizing to contents keeps rows at the default
// height and columns above nothing unless the description set limits of its own.
TEST(GridProperties, AGridReadFromItsDescriptionTakesItsSizingLimits) {
  // The sizer is shared by all grids, so the previous one is kept and put back; otherwise later
  // tests in the same run would get the counting one.
  const TGridColumnsSizer was = GridColumnsSizer();
  // Must be installed before ReadFormText, since the sizing under test happens during the reading.
  SetGridColumnsSizer(&CountingColumnsSizer);
  GLoadedSizerCalls = 0;
  TForm* f = new TForm(nullptr);
  f->ReadFormText(LoadedFormText);
  // Restored before the first ASSERT, because a failing ASSERT leaves the test at once and would
  // skip it.
  SetGridColumnsSizer(was);
  auto* g1 = dynamic_cast<TRavUvuzovOvaz*>(f->FindComponent(u"Grid1"));
  auto* g2 = dynamic_cast<TRavUvuzovOvaz*>(f->FindComponent(u"Grid2"));
  ASSERT_NE(g1, nullptr);
  ASSERT_NE(g2, nullptr);
  // One call, for Grid1. Two would mean that Grid2, which stores no AutoSize, was sized as well,
  // or Grid1 twice.
  EXPECT_EQ(GLoadedSizerCalls, 1);
  // The stored DefaultRowHeight of 26 becomes the lower limit for rows. Grid2 stores none and gets
  // 22; for columns the fallback is 10, against Grid2's stored 30.
  EXPECT_EQ(g1->MinRowHeight(), 26);
  EXPECT_EQ(g1->MinColWidth(), 10);
  EXPECT_EQ(g2->MinRowHeight(), 22);
  EXPECT_EQ(g2->MinColWidth(), 30);
  // The search bar shows the search footer settings the description stored.
  ASSERT_NE(g1->SearchPanel(), nullptr);
  EXPECT_EQ(g1->SearchPanel()->FindNextCaption, u"بعدی");
  EXPECT_EQ(g1->SearchPanel()->Color(), clYellow);
  TObject::Free(f);
}
