// A check box cell made read-only keeps its state under a click in its box and under Space,
// also where the look keeps check boxes active without editing; a writable one still toggles.
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

TEST(ReadOnlyCheckBox, NeitherAClickNorSpaceTogglesIt) {
  struct TCase {
    const char* Name;
    bool Editing, AlwaysActive, ReadOnly, Data;
    bool Toggles;
  } cases[] = {
      {"editing", true, false, true, false, false},
      {"always active", false, true, true, false, false},
      {"always active, data box", false, true, true, true, false},
      {"editing and always active", true, true, true, false, false},
      {"always active, writable", false, true, false, false, true},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TShownGrid s(5, 6);
    TRavUvuzovOvaz* g = s.Grid;
    if (k.Editing) g->SetOptions(With(g->Options(), {goEditing}));
    g->ControlLook()->SetCheckAlwaysActive(k.AlwaysActive);
    g->AddCheckBox(2, 3, false, k.Data);
    g->SetReadOnly(2, 3, k.ReadOnly);
    LeftClick(g, CellCentre(g, 2, 3));
    EXPECT_EQ(g->IsChecked(2, 3), k.Toggles) << "click";
    g->SetCol(2);
    g->SetRow(3);
    s.Focus();
    PressKeys(VK_SPACE);
    EXPECT_FALSE(g->IsChecked(2, 3)) << "space";
  }
}
