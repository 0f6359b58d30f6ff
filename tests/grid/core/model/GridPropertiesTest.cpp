// The grid's plain settings and events live in a C++ layer below the grid (TGridProperties): the
// class registry still sees the grid right above the base grid, and the published properties
// that layer holds read and write through the registry as the grid's own do.
#include "grid/core/cells/CellCheck.h"
#include "grid/core/model/CellRangeOperations.h"
#include "grid/core/model/ScrollBars.h"
#include "platform/classes/FormText.h"
#include "platform/classes/TypInfo.h"
#include "platform/ui/controls/Forms.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

TEST(GridProperties, TheRegistryListsTheBaseGridAsTheParent) {
  EXPECT_EQ(TRavUvuzovOvaz::StaticClass()->Parent, TBaseGrid::StaticClass());
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  EXPECT_EQ(g->ClassType(), TRavUvuzovOvaz::StaticClass());
  EXPECT_TRUE(g->InheritsFrom(TBaseGrid::StaticClass()));
  EXPECT_EQ(FindClass(u"TRavUvuzovOvaz"), TRavUvuzovOvaz::StaticClass());
}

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
  g->DoCellsChanged(TRect{1, 1, 1, 1});
  EXPECT_EQ(changed, 1);
}

// ---- The feature settings in a form description

namespace {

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

void ExpectFeatureSettings(TForm* F) {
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
  TGridScrollBars* s = FindGridScrollBars(g);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->ScrollType(), ssFlat);
  EXPECT_EQ(s->ScrollWidth(), 9);
  EXPECT_EQ(s->ScrollBarAlways(), saVert);
  EXPECT_EQ(s->ScrollHints(), shBoth);
  EXPECT_TRUE(s->ScrollSynch());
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
  g->SetFilterDropDownClear(u"(همه)");
  const String text = WriteComponentToText(f);
  EXPECT_NE(text.find(u"CellChecker = Check1"), String::npos) << ToUtf8(text);
  EXPECT_NE(text.find(u"ScrollType = ssFlat"), String::npos);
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
  for (const char16_t* name :
       {u"AutoNumber", u"AutoNumAlign", u"FilterDropDownAuto", u"FilterDropDownCheck", u"FilterDropDownColumns",
        u"FilterDropDownClear", u"AutoFilterUpdate", u"ScrollType", u"ScrollWidth", u"ScrollColor", u"ScrollHints", u"ScrollSynch",
        u"ScrollProportional", u"ScrollBarAlways", u"CellChecker", u"SaveFixed", u"MinColWidth"})
    EXPECT_EQ(text.find(name), String::npos) << ToUtf8(name) << "\n" << ToUtf8(text);
  EXPECT_EQ(FindGridScrollBars(g.get()), nullptr);
}
