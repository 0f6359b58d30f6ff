// The grid's plain settings and events live in a C++ layer below the grid (TGridProperties): the
// class registry still sees the grid right above the base grid, and the published properties
// that layer holds read and write through the registry as the grid's own do.
#include "platform/classes/TypInfo.h"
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
