// The grid's drop-down editors: they take the header and footer settings the grid's control
// look streams, and the grid's styles (all but the track bar and the grid list) and colour
// tones (all of them).
#include <gtest/gtest.h>

#include "dropdown/edit/DropDownUnits.h"
#include "dropdown/kinds/MemoDropDown.h"
#include "dropdown/kinds/TrackBarDropDown.h"
#include "gridpaint/GridLooks.h"
#include "platform/classes/FormText.h"
#include "tests/grid/support/GridUnits.h"

namespace {

using GridTest::NewGrid;
using GridTest::Owned;

// Each test gets the looks unit freshly switched on and off around it, while the drop-down unit
// and the grid's class are set up once for the whole suite. A test that switches the looks unit
// off itself has to switch it on again before TearDown runs.
class GridDropDownEditors : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitDropDownUnit();
    RegisterClass(TRavUvuzovOvaz::StaticClass());
  }
  void SetUp() override { InitGridLooksUnit(); }
  void TearDown() override { DoneGridLooksUnit(); }
};

// The bands are written through one grid, turned into form text, and read back through a second
// grid.
TEST_F(GridDropDownEditors, TheControlLookHoldsTheBandsAndStreamsThem) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  g->SetName(u"Grid1");
  auto* header = dynamic_cast<THeaderAppearance*>(g->ControlLook()->DropDownHeader());
  auto* footer = dynamic_cast<TFooterAppearance*>(g->ControlLook()->DropDownFooter());
  ASSERT_NE(header, nullptr);
  ASSERT_NE(footer, nullptr);
  header->SetCaption(u"سرستون");
  header->SetHeight(30);
  header->SetButtonAlignment(BandButtons::baLeft);
  static_cast<THeaderButton*>(header->Buttons()->Add())->SetCaption(u"OK");
  footer->SetVisible(false);
  footer->SetColor(TColor(0x123456));
  // The three searches below look for full dotted paths, so they also check that the bands are
  // stored nested under the control look.
  const String text = WriteComponentToText(g.get());
  EXPECT_NE(text.find(u"ControlLook.DropDownHeader.Height = 30"), String::npos) << ToUtf8(text);
  EXPECT_NE(text.find(u"ControlLook.DropDownHeader.ButtonAlignment = baLeft"), String::npos);
  EXPECT_NE(text.find(u"ControlLook.DropDownFooter.Visible = False"), String::npos);

  // The second grid has had nothing set on it, so the values checked below come from the text and
  // not from shared objects.
  Owned<TRavUvuzovOvaz> back(NewGrid(3, 3));
  ReadComponentFromText(text, back.Ptr);
  auto* h2 = static_cast<THeaderAppearance*>(back->ControlLook()->DropDownHeader());
  auto* f2 = static_cast<TFooterAppearance*>(back->ControlLook()->DropDownFooter());
  EXPECT_EQ(h2->Caption(), u"سرستون");
  EXPECT_EQ(h2->Height(), 30);
  EXPECT_EQ(h2->ButtonAlignment(), BandButtons::baLeft);
  // The count is asserted before Button(0) is used, so that an empty collection ends the test
  // instead of being indexed.
  ASSERT_EQ(h2->Buttons()->Count(), 1);
  EXPECT_EQ(h2->Buttons()->Button(0)->Caption(), u"OK");
  EXPECT_FALSE(f2->Visible());
  EXPECT_EQ(f2->Color(), TColor(0x123456));

  // Copying the control look copies the bands.
  Owned<TRavUvuzovOvaz> copy(NewGrid(3, 3));
  // This path copies object to object without any text.
  copy->ControlLook()->Assign(g->ControlLook());
  EXPECT_EQ(static_cast<THeaderAppearance*>(copy->ControlLook()->DropDownHeader())->Caption(), u"سرستون");
}

TEST_F(GridDropDownEditors, EditorsTakeTheBandsStylesAndTones) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  auto* header = static_cast<THeaderAppearance*>(g->ControlLook()->DropDownHeader());
  header->SetCaption(u"Pick");
  static_cast<TFooterAppearance*>(g->ControlLook()->DropDownFooter())->SetVisible(false);
  auto* memo = new TAdvMemoDropDown(g.Ptr);
  auto* track = new TAdvTrackBarDropDown(g.Ptr);
  // The bands are already set here, and registering the editor is what hands them over: nothing
  // else is called before the editors are checked.
  SetGridDropDownEditor(g.Ptr, gdeMemo, memo);
  SetGridDropDownEditor(g.Ptr, gdeTrackBar, track);
  EXPECT_EQ(memo->DropDownHeader()->Caption(), u"Pick");
  EXPECT_FALSE(memo->DropDownFooter()->Visible());
  EXPECT_EQ(track->DropDownHeader()->Caption(), u"Pick");

  // The same call reaches both editors, but the track bar keeps the style it had.
  SetComponentStyle(g.Ptr, tsOffice2010Black);
  EXPECT_EQ(memo->GetComponentStyle(), tsOffice2010Black);
  EXPECT_EQ(track->GetComponentStyle(), tsOffice2007Luna) << "the track bar takes no styles";
  // The Office 2010 style above moved the grid off glXP, so this is a real change of look. Setting
  // the look a grid already has does nothing and would leave the memo black.
  SetLook(g.Ptr, glXP);  // a look hands the editors the XP style
  EXPECT_EQ(memo->GetComponentStyle(), tsWindowsXP);

  TColorTones t;
  // The tones are initialised first because just two of their fields are given values here.
  InitColorTones(t);
  t.Background.BrushColor = TColor(0x203040);
  t.Hover.BrushColor = TColor(0x506070);
  SetColorTones(g.Ptr, t);
  // The background tone becomes the button's normal colour and the hover tone its hot colour. The
  // track bar is checked too, since it takes tones although it takes no styles.
  EXPECT_EQ(memo->Button()->ButtonColor, TColor(0x203040));
  EXPECT_EQ(track->Button()->ButtonColorHot, TColor(0x506070));

  // A freed editor is forgotten.
  TObject::Free(memo);
  // The slot must be null before the style and tones are applied again below, or those calls would
  // reach a destroyed memo.
  EXPECT_EQ(GridLookState(g.Ptr)->DropDownEditors[gdeMemo], nullptr);
  SetComponentStyle(g.Ptr, tsOffice2003Blue);
  // Passing null empties the slot without freeing the track bar.
  SetGridDropDownEditor(g.Ptr, gdeTrackBar, nullptr);
  SetColorTones(g.Ptr, t);
  EXPECT_EQ(GridLookState(g.Ptr)->DropDownEditors[gdeTrackBar], nullptr);
}

TEST_F(GridDropDownEditors, AGridMadeWithoutTheDropDownLayerHasNoBands) {
  // The unit has to be off before the grid is made, because this is about a grid that never had
  // bands.
  DoneGridLooksUnit();
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  EXPECT_EQ(g->ControlLook()->DropDownHeader(), nullptr);
  const String text = WriteComponentToText(g.get());
  EXPECT_EQ(text.find(u"DropDownHeader"), String::npos);
  // Switched on again so that TearDown has a matching call to undo.
  InitGridLooksUnit();
}

}  // namespace
