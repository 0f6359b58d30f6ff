// The grid's looks, styles, colour tones and office theme: what each sets (tables of styles),
// the order of their effects (a style's look first), the control look's fixed-gradient colours
// and their painted copy, and pictures of the grid in its looks compared with references.
#include <gtest/gtest.h>

#include <memory>

#include "chrome/ThemeNotifier.h"
#include "drawing/GridNumbers.h"
#include "grid/core/input/SearchControls.h"
#include "gridpaint/GridLooks.h"
#include "platform/classes/FormText.h"
#include "platform/classes/SyncObjs.h"
#include "platform/os/Registry.h"
#include "platform/rtl/Strings.h"
#include "tests/grid/support/GridUnits.h"
#include "tests/gridpaint/GridPaintSupport.h"

namespace {

using namespace GridPaintTest;

using GridTest::NewGrid;
using GridTest::Owned;

// The registry at an empty store of the test's own.
class ScopedRegistry {
 public:
  // FDir is a member, so it exists before this body uses its path, and it is destroyed after the
  // destructor's body has pointed the registry elsewhere.
  ScopedRegistry() { SetRegistryStoreFile(FromUtf8((FDir / "registry").string())); }
  ~ScopedRegistry() { SetRegistryStoreFile(String()); }
  // Writes one value as a test's stand for an installed setting. The leading backslash makes the
  // path start at the root key, and true creates the key when it is missing, so tests can start
  // from an empty store.
  void SetInteger(const String& Key, const String& Name, Integer Value) {
    TRegistry reg;
    reg.OpenKey(u"\\" + Key, true);
    reg.WriteInteger(Name, Value);
    reg.CloseKey();
  }

 private:
  TestSupport::TempDir FDir;
};

// The custom look is the one with an identifier but an empty caption.
TEST(GridLooksTest, IdentifiersAndCaptions) {
  struct Case {
    TGridLook Look;
    const Char* Ident;
    const Char* Caption;
  } cases[] = {{glStandard, u"glStandard", u"Standard"}, {glSoft, u"glSoft", u"Soft"},
               {glClassic, u"glClassic", u"Classic"},    {glVIZ, u"glVIZ", u"VIZ"},
               {glXP, u"glXP", u"Windows XP"},           {glListView, u"glListView", u"ListView"},
               {glVista, u"glVista", u"Windows Vista"},  {glWin7, u"glWin7", u"Windows 7"},
               {glOffice2007, u"glOffice2007", u"Office2007"}, {glCustom, u"glCustom", u""}};
  for (const Case& c : cases) {
    EXPECT_EQ(LookIdent(c.Look), c.Ident);
    EXPECT_EQ(LookCaption(c.Look), c.Caption);
  }
}

// A new grid already has the XP look. Red and lime serve as markers: if setting that look again
// applied its colours, they would be overwritten.
TEST(GridLooksTest, TheSameLookAgainChangesNothing) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  EXPECT_EQ(g->Look(), glXP);
  EXPECT_EQ(GridLookState(g.get())->StyleNr, 6);
  g->SetSelectionColor(clRed);
  g->SetGridLineColor(clLime);
  SetLook(g.get(), glXP);
  EXPECT_EQ(g->SelectionColor(), clRed);
  EXPECT_EQ(g->GridLineColor(), clLime);
}

// Choosing this look runs the Luna style, so the expected colours are the same as in Luna's row of
// the style table further down, and the style number left behind is Luna's. The hover and pressed
// colours are checked here as well, since that table leaves them out.
TEST(GridLooksTest, TheOffice2007LookAppliesLuna) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  SetLook(g.get(), glOffice2007);
  EXPECT_EQ(GridLookState(g.get())->StyleNr, 4);
  EXPECT_EQ(g->SelectionStyle(), ssOffice2007);
  EXPECT_EQ(g->VIZGradientFrom(), TColor(16513526));
  EXPECT_EQ(g->VIZGradientTo(), TColor(15260626));
  EXPECT_EQ(g->ControlLook()->FixedGradientHoverFrom(), TColor(15000287));
  EXPECT_EQ(g->ControlLook()->FixedGradientHoverBorder(), TColor(12033927));
  EXPECT_EQ(g->VIZGradientDownBorder(), TColor(14991773));
  EXPECT_EQ(g->GridLineColor(), TColor(15855083));
  EXPECT_EQ(g->GridFixedLineColor(), TColor(13745060));
  EXPECT_EQ(g->ActiveCellColor(), TColor(10344697));
  EXPECT_EQ(g->SelectionColor(), TColor(6210033));
  EXPECT_EQ(g->SearchFooter()->Color(), TColor(16513526));
  EXPECT_EQ(g->BorderColor(), TColor(12164479));
}

TEST(GridLooksTest, WritingTheGridsLookAppliesIt) {
  // Writing the property applies a look only while the looks unit is on. The end of this test
  // switches it off and shows the difference.
  InitGridLooksUnit();
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  g->SetLook(glWin7);
  EXPECT_EQ(GridLookState(g.get())->StyleNr, 11);
  EXPECT_EQ(g->SelectionStyle(), ssWin7);
  EXPECT_EQ(g->VIZGradientFrom(), TColor(16645370));
  // The XP look resets the selection colour it comes with.
  g->SetSelectionColor(clRed);
  // The grid is at glWin7 here, so going to glXP is a real change and its selection colour
  // replaces the red. From glXP to glXP the red would have stayed.
  g->SetLook(glXP);
  EXPECT_EQ(g->SelectionColor(), TColor(15387318));
  // The style interfaces reach the same operations.
  IVIZStyle* style = nullptr;
  IVIZTones* tones = nullptr;
  // Supports fills the pointer, so both results are asserted before either pointer is used.
  ASSERT_TRUE(Supports(g.get(), style));
  ASSERT_TRUE(Supports(g.get(), tones));
  style->SetComponentStyle(tsOffice2010Silver);
  EXPECT_EQ(g->VIZGradientFrom(), TColor(15262687));
  TColorTones t;
  InitColorTones(t);
  t.Foreground.BrushColor = TColor(0x604020);
  tones->SetColorTones(t);
  // The foreground tone's brush colours the fixed cells, here through the interface instead of the
  // free function.
  EXPECT_EQ(g->FixedColor(), TColor(0x604020));
  DoneGridLooksUnit();
  // With the unit off the grid no longer offers the style interface, so callers have to ask again
  // rather than keep the answer from before.
  EXPECT_FALSE(Supports(g.get(), style));
  g->SetLook(glOffice2007);  // only stored without the looks unit
  EXPECT_EQ(g->Look(), glOffice2007);
  EXPECT_EQ(g->SelectionStyle(), ssDefault);
}

TEST(GridLooksTest, ObsidianTakesLunasHoverOnlyWhenItChangesTheLook) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  // The new grid has the XP look, so this first call changes the look to Office 2007. That applies
  // Luna first, and Obsidian then writes its own colours over it: the start colour is Obsidian's,
  // while the control look's hover colour and style number 4 remain from Luna.
  SetComponentStyle(g.get(), tsOffice2007Obsidian);
  EXPECT_EQ(GridLookState(g.get())->StyleNr, 4);
  EXPECT_EQ(g->ControlLook()->FixedGradientHoverFrom(), TColor(15000287));
  EXPECT_EQ(g->VIZGradientFrom(), TColor(16250871));
  // Already Office 2007: the control look's hover colours are its initial ones, the painted ones
  // stay, their mirrors go.
  TColor hoverFrom = g->VIZGradientHoverFrom(), downBorder = g->VIZGradientDownBorder();
  // The look is already Office 2007, so Luna does not run in between. This time the number is
  // Obsidian's own 5, and the control look's hover start goes from 15000287 to 8421504. Applying a
  // style twice is therefore not the same as applying it once.
  SetComponentStyle(g.get(), tsOffice2007Obsidian);
  EXPECT_EQ(GridLookState(g.get())->StyleNr, 5);
  EXPECT_EQ(g->ControlLook()->FixedGradientHoverFrom(), TColor(8421504));
  EXPECT_EQ(g->ControlLook()->FixedGradientHoverTo(), TColor(16777215));
  EXPECT_EQ(g->VIZGradientHoverFrom(), hoverFrom);
  EXPECT_EQ(g->VIZGradientDownBorder(), downBorder);
  EXPECT_EQ(g->VIZGradientHoverMirrorFrom(), clNone);
  EXPECT_EQ(g->VIZGradientDownMirrorTo(), clNone);
}

TEST(GridLooksTest, TheSixteenStyles) {
  // One row per style: the look it selects, the header gradient, the active cell's gradient, the
  // two line colours and the search bar's gradient. clNone in the last column means that the bar
  // is filled with a single colour.
  struct Case {
    TVIZStyle Style;
    TGridLook Look;
    TColor From, To, Active, ActiveTo, Line, FixedLine, Search, SearchTo;
  } cases[] = {
      {tsOffice2003Blue, glXP, 16572875, 14722429, 9758459, 1414638, 12632256, 8421504, 16572875, clNone},
      {tsOffice2003Silver, glXP, 15524577, 11769496, 9758459, 1414638, 12632256, 8421504, 15524577, clNone},
      {tsOffice2003Olive, glXP, 13627626, 9224369, 9758459, 1414638, 12632256, 8421504, 13627626, clNone},
      {tsOffice2003Classic, glXP, 0xFFFFFF, 13423832, 14210516, 14210516, 12632256, 8421504, 0xFFFFFF, clNone},
      {tsOffice2007Luna, glOffice2007, 16513526, 15260626, 10344697, 6210033, 15855083, 13745060, 16513526, clNone},
      {tsOffice2007Obsidian, glOffice2007, 16250871, 14606046, 10344697, 6210033, 15062992, 8421504, 16250871, clNone},
      {tsWindowsXP, glXP, TColor(ColorToRGB(clBtnFace)), TColor(ColorToRGB(clBtnFace)), clBtnFace, clBtnFace,
       12632256, 8421504, TColor(ColorToRGB(clBtnFace)), clNone},
      {tsOffice2007Silver, glOffice2007, 15987697, 13289928, 10079487, 6921471, 15062992, 8421504, 15987697, clNone},
      {tsWindowsVista, glVista, 0xFFFFFF, 0xFFFFFF, 16644337, 16576469, 15527152, 13947601, 0xFFFFFF, 16052977},
      {tsWindows7, glWin7, 16645370, 16445670, 16575452, 16571329, 15527152, 13947601, 16645370, 16247261},
      {tsOffice2010Blue, glOffice2007, 16115674, 16115674, 6018559, 7467007, 12632256, 13086880, 16115674, 16115674},
      {tsOffice2010Silver, glOffice2007, 15262687, 15262687, 6018559, 7467007, 12632256, 12236209, 15262687, 15262687},
      {tsOffice2010Black, glOffice2007, 6974058, 6974058, 6018559, 7467007, 12632256, 4473924, 6974058, 6974058},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Style));
    // A fresh grid for each row, because a style's result depends on the look that was there
    // before it.
    Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
    SetComponentStyle(g.get(), c.Style);
    EXPECT_EQ(g->Look(), c.Look);
    EXPECT_EQ(g->VIZGradientFrom(), c.From);
    EXPECT_EQ(g->VIZGradientTo(), c.To);
    EXPECT_EQ(g->ActiveCellColor(), c.Active);
    EXPECT_EQ(g->ActiveCellColorTo(), c.ActiveTo);
    EXPECT_EQ(g->GridLineColor(), c.Line);
    EXPECT_EQ(g->GridFixedLineColor(), c.FixedLine);
    EXPECT_EQ(g->SearchFooter()->Color(), c.Search);
    EXPECT_EQ(g->SearchFooter()->ColorTo(), c.SearchTo);
  }
  // Windows 7: the sort header and a hover border on the painted copy only.
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  SetComponentStyle(g.get(), tsWindows7);
  EXPECT_EQ(g->SortSettings()->HeaderColor(), TColor(16579058));
  EXPECT_EQ(g->SortSettings()->HeaderMirrorColorTo(), TColor(16182488));
  // The two hover borders differ on purpose: 15657187 is what gets painted, while the control look
  // still holds 12632256.
  EXPECT_EQ(g->VIZGradientHoverBorder(), TColor(15657187));
  EXPECT_EQ(g->ControlLook()->FixedGradientHoverBorder(), TColor(12632256));
  EXPECT_EQ(g->SelectionStyle(), ssWin7);
  EXPECT_EQ(g->SelectionColor(), TColor(15387318));
  // Office 2010 Black: all four sort header colours.
  SetComponentStyle(g.get(), tsOffice2010Black);
  EXPECT_EQ(g->SortSettings()->HeaderColorTo(), TColor(12237498));
  EXPECT_EQ(g->SelectionStyle(), ssDefault);
}

// The control look's fixed gradient after a style: the style's own colours, or none where the
// style paints only the grid's copy, whatever the change of look wrote there first.
TEST(GridLooksTest, StylesWithoutControlLookColoursClearWhatTheirLookWrote) {
  // The clNone rows have a painted gradient all the same. For Office 2003 Classic the style table
  // expects a painted end of 13423832, while the control look holds none.
  struct Case {
    TVIZStyle Style;
    TColor From, To;
  } cases[] = {
      {tsOffice2003Blue, 16572875, 14722429},   {tsOffice2003Classic, clNone, clNone},
      {tsWindowsXP, clNone, clNone},            {tsWhidbey, clNone, clNone},
      {tsOffice2007Luna, 16513526, 15260626},   {tsWindowsVista, clNone, clNone},
      {tsWindows7, clNone, clNone},             {tsOffice2010Blue, clNone, clNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Style));
    Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
    // Moves the grid off glXP first, so that styles which select the XP look cause a change of
    // look too. Starting from glXP, that step would be skipped and there would be nothing to
    // clear.
    SetLook(g.get(), glStandard);
    if (c.Style == tsWhidbey) SetLook(g.get(), glVIZ);  // Whidbey keeps the look: one that writes them
    SetComponentStyle(g.get(), c.Style);
    EXPECT_EQ(g->ControlLook()->FixedGradientFrom(), c.From);
    EXPECT_EQ(g->ControlLook()->FixedGradientTo(), c.To);
  }
}

TEST(GridLooksTest, CustomStyleKeepsTheMetroScrollBars) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  TGridScrollBars* s = GridScrollBars(g.get());
  // The custom style is tried first, because Whidbey then puts the scroll bars back to normal and
  // the metro type would be gone.
  s->SetScrollType(ssMetro);
  SetComponentStyle(g.get(), tsCustom);
  EXPECT_EQ(s->ScrollType(), ssMetro);
  SetComponentStyle(g.get(), tsWhidbey);
  EXPECT_EQ(s->ScrollType(), ssNormal);
}

// There are two sets of colours: the ones stored in the control look and the copy the grid paints
// with. A write to the first reaches the second, with clNone treated differently for the start
// colour and for the mirrors.
TEST(GridLooksTest, TheControlLooksGradientAndItsPaintedCopy) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  TControlLook* cl = g->ControlLook();
  cl->SetFixedGradientFrom(clRed);
  EXPECT_EQ(g->VIZGradientFrom(), clRed);
  cl->SetFixedGradientFrom(clNone);  // the painted start stays
  EXPECT_EQ(g->VIZGradientFrom(), clRed);
  cl->SetFixedGradientMirrorTo(clNone);  // mirrors always go through
  EXPECT_EQ(g->VIZGradientMirrorTo(), clNone);
  cl->SetFixedGradientFrom(clBtnFace);  // stored as RGB in the painted copy
  EXPECT_EQ(g->VIZGradientFrom(), TColor(ColorToRGB(clBtnFace)));
  // Copies carry all fifteen colours.
  SetComponentStyle(g.get(), tsWindowsVista);
  // This control look is made without a grid, so Assign is tested on the stored colours alone.
  TControlLook other(nullptr);
  other.Assign(cl);
  // Compared with the source and not with a number, since Vista clears this colour in the control
  // look.
  EXPECT_EQ(other.FixedGradientFrom(), cl->FixedGradientFrom());
  EXPECT_EQ(other.FixedGradientMirrorFrom(), TColor(16447735));
  EXPECT_EQ(other.FixedGradientHoverFrom(), TColor(16775139));
  EXPECT_EQ(other.FixedGradientHoverBorder(), cl->FixedGradientHoverBorder());
  EXPECT_EQ(other.FixedGradientDownMirrorTo(), TColor(16109962));
  EXPECT_EQ(other.FixedGradientDownBorder(), TColor(11440207));
}

TEST(GridLooksTest, ColourTonesMakeAFlatLook) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  TColorTones t;
  InitColorTones(t);
  // A tone lists brush, border and text colour in that order. The foreground row thus gives the
  // fixed cells 0x7A4F2B with white text.
  t.Background = {TColor(0xFFFFFF), TColor(0xCCCCCC), TColor(0x202020)};
  t.Foreground = {TColor(0x7A4F2B), TColor(0x7A4F2B), TColor(0xFFFFFF)};
  t.Selected = {TColor(0xE0A050), TColor(0xE0A050), TColor(0x000000)};
  SetColorTones(g.get(), t);
  TGridLookState* s = GridLookState(g.get());
  EXPECT_EQ(s->ColorTones, t);
  // Tones go through the classic look, so the look the grid had before is lost.
  EXPECT_EQ(g->Look(), glClassic);
  EXPECT_TRUE(g->Flat());
  EXPECT_EQ(GridScrollBars(g.get())->ScrollType(), ssMetro);
  EXPECT_EQ(g->FixedColor(), TColor(0x7A4F2B));
  EXPECT_EQ(g->FixedFont()->Color(), TColor(0xFFFFFF));
  EXPECT_EQ(g->FixedFont()->Name(), u"Tahoma");
  EXPECT_EQ(g->Color(), TColor(0xFFFFFF));
  EXPECT_EQ(g->SelectionColor(), TColor(0xE0A050));
  // 15132390 is the grey 0xE6E6E6, a fixed value: the lines between normal cells do not take the
  // tones' border 0xCCCCCC.
  EXPECT_EQ(g->GridLineColor(), TColor(15132390));
  // The fixed cells' lines do follow the tones. They are worked out from the foreground brush, so
  // another brush gives other lines.
  EXPECT_EQ(g->GridFixedLineColor(), ChangeColorPercent(TColor(0x7A4F2B), -20));
  EXPECT_EQ(g->BorderStyle(), bsNone);
  EXPECT_EQ(g->ControlLook()->ControlStyle(), csGlyph);
  // The check box and radio pictures must be there, because the control style has just become
  // csGlyph.
  EXPECT_EQ(g->ControlLook()->CheckedGlyph()->Width(), 16);
  EXPECT_EQ(g->ControlLook()->RadioOffGlyph()->Height(), 16);
  EXPECT_TRUE(g->ControlLook()->FlatButton());
  EXPECT_EQ(g->FloatingFooter()->Color(), TColor(0x7A4F2B));
  EXPECT_EQ(g->CellNode()->NodeType(), cnFlat);
}

TEST(GridLooksTest, OlderColourSchemes) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  // The green scheme gives the same header gradient as the Office 2003 olive style, 13627626 to
  // 9224369, and here the control look gets it as well.
  SetTheme(g.get(), xpGreen);
  EXPECT_EQ(g->VIZGradientFrom(), TColor(13627626));
  EXPECT_EQ(g->ControlLook()->FixedGradientTo(), TColor(9224369));
  EXPECT_EQ(g->ActiveCellColor(), TColor(9758459));
  SetTheme(g.get(), vistaAero);
  EXPECT_EQ(g->VIZGradientMirrorFrom(), TColor(16447735));
  EXPECT_EQ(g->SearchFooter()->Color(), TColor(15524577));
  // Without a scheme the control look has no start colour, while the painted gradient still ends
  // in a real one: the button face turned into RGB.
  SetTheme(g.get(), xpNone);
  EXPECT_EQ(g->ActiveCellColorTo(), TColor(16767411));
  EXPECT_EQ(g->ControlLook()->FixedGradientFrom(), clNone);
  EXPECT_EQ(g->VIZGradientTo(), TColor(ColorToRGB(clBtnFace)));
}

TEST(GridLooksTest, FollowingTheOfficeTheme) {
  ScopedRegistry reg;
  // The registry store is empty, so no Office setting is found and the desktop theme decides.
  // NormalColor gives the blue Office 2003 theme. The source is global and has to be reset at the
  // end of the test.
  SetDesktopThemeSource([] { return TDesktopTheme{true, true, u"NormalColor"}; });
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  FollowOfficeTheme(g.get());
  EXPECT_EQ(GridLookState(g.get())->LastOfficeTheme, ot2003Blue);
  EXPECT_EQ(g->VIZGradientFrom(), TColor(16572875));
  // Unchanged theme: nothing is applied again.
  g->SetSelectionColor(clRed);
  FollowOfficeTheme(g.get());
  EXPECT_EQ(g->SelectionColor(), clRed);
  // Once an Office setting exists it goes before the desktop theme. The meaning of the number
  // depends on the version's key: 3 is the black 2010 theme here, and under 12.0 in the next test
  // it is the black 2007 one.
  reg.SetInteger(u"Software\\Microsoft\\Office\\14.0\\Common", u"Theme", 3);
  FollowOfficeTheme(g.get());
  EXPECT_EQ(GridLookState(g.get())->LastOfficeTheme, ot2010Black);
  // The change of look to Office 2007 applied Luna on the way, which left its number.
  EXPECT_EQ(g->Look(), glOffice2007);
  // The number is not a reliable sign of the style in use: it says Luna although the colours are
  // those of Office 2010 Black.
  EXPECT_EQ(GridLookState(g.get())->StyleNr, int(tsOffice2007Luna));
  EXPECT_EQ(g->VIZGradientFrom(), TColor(6974058));
  // At design time nothing happens.
  Owned<TRavUvuzovOvaz> d(NewGrid(4, 4));
  // Set before the first call, so the remembered theme is still otUnknown afterwards.
  d->SetDesigning(true);
  FollowOfficeTheme(d.get());
  EXPECT_EQ(GridLookState(d.get())->LastOfficeTheme, otUnknown);
  SetDesktopThemeSource(nullptr);
  // These themes must lead to real styles; tsCustom would mean that no style was found for them.
  for (TOfficeTheme t : {ot2007Black, ot2007Silver, ot2003Classic}) EXPECT_NE(StyleOfOfficeTheme(t), tsCustom);
  EXPECT_EQ(StyleOfOfficeTheme(ot2007Black), tsOffice2007Obsidian);
}

TEST(GridLooksTest, AdaptingToTheOfficeThemeFollowsItsChanges) {
  // Declared before the grid, so it is destroyed after it and the test's store stays in place for
  // as long as the grid lives.
  ScopedRegistry reg;
  reg.SetInteger(u"Software\\Microsoft\\Office\\12.0\\Common", u"Theme", 1);
  reg.SetInteger(u"Software\\Microsoft\\Office\\12.0\\Common\\General", u"Seen", 1);
  TInvoiceGrid ig(true, 1, 400, 120);
  TRavUvuzovOvaz* g = ig.Grid;
  // Switching this on applies the current theme at once and also registers a listener for later
  // changes. The checks below cover both.
  SetAutoThemeAdapt(g, true);
  EXPECT_EQ(GridLookState(g)->LastOfficeTheme, ot2007Blue);
  EXPECT_EQ(g->Look(), glOffice2007);
  ASSERT_NE(GridLookState(g)->ThemeListener, nullptr);
  ASSERT_NE(CurrentThemeNotifier(), nullptr);
  // The watcher arms its watch on its own thread; a change before that would go unseen.
  for (Integer i = 0; i < 1000 && ArmedRegistryWatches() == 0; ++i) Sleep(10);
  ASSERT_GT(ArmedRegistryWatches(), 0);
  reg.SetInteger(u"Software\\Microsoft\\Office\\12.0\\Common", u"Theme", 3);
  for (Integer i = 0; i < 500 && GridLookState(g)->LastOfficeTheme != ot2007Black; ++i) {
    Sleep(20);
    // The change is noticed on the watcher's thread but applied on this one. CheckSynchronize runs
    // what that thread has queued, so without it the loop would wait its full 10 seconds for
    // nothing.
    CheckSynchronize();
    Application->ProcessMessages();
  }
  EXPECT_EQ(GridLookState(g)->LastOfficeTheme, ot2007Black);
  EXPECT_EQ(g->VIZGradientFrom(), TColor(16250871));
  // The listener goes first and the shared notifier is deleted afterwards, so the grid is not left
  // registered with a deleted object. Switching off does not delete the notifier; the test does.
  SetAutoThemeAdapt(g, false);
  EXPECT_EQ(GridLookState(g)->ThemeListener, nullptr);
  delete CurrentThemeNotifier();
}

TEST(GridLooksTest, AdaptingToTheOfficeThemeReachesTheSearchBar) {
  ScopedRegistry reg;
  TInvoiceGrid ig(true, 1, 400, 120);
  TRavUvuzovOvaz* g = ig.Grid;
  // The bar is made visible before its forward button is fetched from the panel.
  g->SearchFooter()->SetVisible(true);
  TVurAzurButton* next = g->SearchPanel()->ForwardButton();
  // Checked first, so that the true below is known to come from the grid's switch.
  ASSERT_FALSE(next->AutoThemeAdapt());
  SetAutoThemeAdapt(g, true);
  EXPECT_TRUE(g->SearchFooter()->AutoThemeAdapt());
  EXPECT_TRUE(next->AutoThemeAdapt());
  // Switching off has to travel the same way, from the grid to the footer settings and on to the
  // button.
  SetAutoThemeAdapt(g, false);
  EXPECT_FALSE(g->SearchFooter()->AutoThemeAdapt());
  EXPECT_FALSE(next->AutoThemeAdapt());
  delete CurrentThemeNotifier();
}

// The invoice's grid in its own look and in a few styles and tones, as the screen shows it.
TEST(GridLooksTest, TheGridRepaintsInItsLooks) {
  // The name serves both as the trace and as the name of the reference picture. The first row
  // applies nothing and so shows the invoice grid's own look.
  struct Case {
    const char* Name;
    std::function<void(TRavUvuzovOvaz*)> Apply;
  } cases[] = {
      {"grid-look-invoice-rtl", [](TRavUvuzovOvaz*) {}},
      {"grid-style-office2007luna-rtl", [](TRavUvuzovOvaz* g) { SetComponentStyle(g, tsOffice2007Luna); }},
      {"grid-style-windows7-rtl", [](TRavUvuzovOvaz* g) { SetComponentStyle(g, tsWindows7); }},
      {"grid-style-office2010black-rtl", [](TRavUvuzovOvaz* g) { SetComponentStyle(g, tsOffice2010Black); }},
      {"grid-look-classic-rtl", [](TRavUvuzovOvaz* g) { SetLook(g, glClassic); }},
      {"grid-tones-rtl",
       [](TRavUvuzovOvaz* g) {
         TColorTones t;
         InitColorTones(t);
         t.Background = {TColor(0xFFFFFF), TColor(0xD0D0D0), TColor(0x202020)};
         t.Foreground = {TColor(0x7A4F2B), TColor(0x7A4F2B), TColor(0xFFFFFF)};
         t.Selected = {TColor(0xE0A050), TColor(0xE0A050), TColor(0x000000)};
         SetColorTones(g, t);
       }},
      {"grid-scroll-flat-rtl",
       [](TRavUvuzovOvaz* g) {
         TGridScrollBars* s = GridScrollBars(g);
         s->SetScrollType(ssFlat);
         s->SetScrollColor(TColor(0xF0E0D0));
         s->SetScrollWidth(10);
         s->SetScrollBarAlways(saVert);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new grid for each picture keeps one look's leftovers out of the next.
    TInvoiceGrid ig(true, 2, 520, 150);
    TRavUvuzovOvaz* g = ig.Grid;
    g->SetCells(1, 1, u"خودکار آبی");
    g->SetCells(2, 1, u"12");
    g->SetCells(3, 1, u"5000");
    c.Apply(g);
    std::unique_ptr<TBitmap> shot = Render(g);
    EXPECT_EQ(CheckGolden(shot.get(), c.Name), "");
  }
}

}  // namespace

// The link settings repaint the grid when they change, and only then.
TEST(GridLooksTest, LinkSettingsRepaintOnChange) {
  TInvoiceGrid ig(true);
  TRavUvuzovOvaz* g = ig.Grid;
  Integer paints = 0;
  // Counts finished paints. The counter is captured by reference, so it must outlive the grid's
  // last paint handled in this test.
  g->OnPainted = [&](TObject*) { ++paints; };
  // Several rounds are run, so that messages posted while others are being handled are dealt with
  // too.
  auto pump = [] {
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
  };
  pump();
  struct Case {
    const char* Name;
    std::function<void(bool)> Set;
  } cases[] = {
      {"URLShow", [g](bool v) { g->SetURLShow(v); }},
      {"URLShowInText", [g](bool v) { g->SetURLShowInText(v); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The case before ended by switching its setting off, which may have left a repaint waiting.
    // It is drained here, before the counter is cleared, so that it is not counted for this case.
    pump();
    paints = 0;
    c.Set(true);
    pump();
    EXPECT_GT(paints, 0);
    paints = 0;
    // The same value a second time: the setter must notice that nothing changed and leave the grid
    // alone.
    c.Set(true);
    pump();
    EXPECT_EQ(paints, 0);
    c.Set(false);
  }
}

namespace {

using namespace GridPaintTest;

// Gives the distance from the window's top left corner to its client area. Render's picture covers
// the whole window, so positions such as those from CellRect have to be moved by it: with a border
// 2 pixels wide, client point (10, 5) is at (12, 7) in the picture.
TPoint ClientOriginOf(TRavUvuzovOvaz* G) {
  const TPoint client = G->ClientToScreen(TPoint(0, 0));
  const TPoint window = G->Parent()->ClientToScreen(TPoint(G->Left(), G->Top()));
  return TPoint(client.X - window.X, client.Y - window.Y);
}

// Counts exact matches, so blended edge pixels are left out. The right and bottom edges are not
// included, and the rectangle is clipped to the bitmap: an area wholly outside gives 0.
Integer CountColour(TBitmap* B, const TRect& R, TColor C) {
  Integer n = 0;
  for (Integer y = std::max(0, R.Top); y < std::min(B->Height(), R.Bottom); ++y)
    for (Integer x = std::max(0, R.Left); x < std::min(B->Width(), R.Right); ++x)
      if (PixelAt(B, x, y) == C) ++n;
  return n;
}

TColorTones BrownTones() {
  TColorTones t;
  InitColorTones(t);
  // The magenta border appears in no other tone, so finding it in a picture proves that the
  // background's border colour was used.
  t.Background = {TColor(0xF8F8F8), TColor(0xFF00FF), TColor(0x202020)};
  t.Foreground = {TColor(0x1F4F7A), TColor(0x1F4F7A), TColor(0xFFFFFF)};
  t.Selected = {TColor(0xE0A050), TColor(0xE0A050), TColor(0x000000)};
  t.Hover = {TColor(0xD0D0D0), TColor(0xD0D0D0), TColor(0x000000)};
  return t;
}

}  // namespace

// A style gives the search bar its colours, and the bar paints in them.
TEST(GridLooksTest, AStyleColoursTheSearchBar) {
  TInvoiceGrid ig(true, 2, 500, 160);
  TRavUvuzovOvaz* g = ig.Grid;
  g->SearchFooter()->SetVisible(true);
  Application->ProcessMessages();
  SetComponentStyle(g, tsOffice2010Black);
  ASSERT_NE(g->SearchPanel(), nullptr);
  // The property is checked apart from the pixels below, which tells a colour that was not handed
  // on from one that was not painted.
  EXPECT_EQ(g->SearchPanel()->Color(), TColor(6974058));
  auto b = Render(g);
  const TPoint o = ClientOriginOf(g);
  const TControl* bar = g->SearchPanel();
  const TRect area(o.X + bar->Left(), o.Y + bar->Top(), o.X + bar->Left() + bar->Width(),
                   o.Y + bar->Top() + bar->Height());
  // A fair number of pixels is enough, as the bar's own controls cover part of it.
  EXPECT_GT(CountColour(b.get(), area, TColor(6974058)), 100);
}

// Colour tones colour the floating footer's strip as they colour the headers (the strip shows
// them where no cell is drawn), and the editor buttons shown in every cell take the tones.
TEST(GridLooksTest, ColourTonesReachTheFooterStripAndTheEditorButtons) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TInvoiceGrid ig(rtl, 2, 720, 160);
    TRavUvuzovOvaz* g = ig.Grid;
    g->ControlLook()->SetDropDownAlwaysVisible(true);
    // Just the cell in column 3, row 1 gets a drop-down button, so the count below looks at a
    // single known place. The handler is set before the tones are applied.
    g->OnHasComboBox = [](TObject*, Integer ACol, Integer ARow, bool& Has) { Has = ACol == 3 && ARow == 1; };
    SetColorTones(g, BrownTones());
    auto b = Render(g);
    const TPoint o = ClientOriginOf(g);
    const TControl* panel = g->FooterPanel();
    // Runs across the whole client width instead of the panel's cells, because the part beyond the
    // last cell is where an uncoloured strip would show.
    const TRect strip(o.X, o.Y + panel->Top(), o.X + g->ClientWidth(), o.Y + panel->Top() + panel->Height());
    // Not one pixel of the untoned button face may remain. The next line then checks that the
    // tone's colour really took its place.
    EXPECT_EQ(CountColour(b.get(), strip, TColor(ColorToRGB(clBtnFace))), 0);
    EXPECT_GT(CountColour(b.get(), strip, TColor(0x1F4F7A)), 100);
    TRect cell = g->CellRect(3, 1);
    // CellRect counts from the client area, so the cell is moved to its place in the picture.
    OffsetRect(&cell, o.X, o.Y);
    // The button's edge line is the tones' background border colour.
    EXPECT_GT(CountColour(b.get(), cell, TColor(0xFF00FF)), 5);
  }
}

// The grid's AutoThemeAdapt is stored with it, and a grid loaded following the office theme
// takes the theme's style once it is read.
TEST(GridLooksTest, AGridStoredFollowingTheOfficeThemeFollowsItWhenLoaded) {
  ScopedRegistry reg;
  // With no Office settings in the store, the desktop theme leads to the blue Office 2003 theme,
  // which is what the loaded grid is expected to find.
  SetDesktopThemeSource([] { return TDesktopTheme{true, true, u"NormalColor"}; });
  TForm* f = new TForm(nullptr);
  auto* g = new TRavUvuzovOvaz(f);
  g->SetName(u"Grid1");
  g->SetAutoThemeAdapt(true);
  EXPECT_TRUE(g->SearchFooter()->AutoThemeAdapt());
  const String text = WriteComponentToText(g);
  EXPECT_NE(text.find(u"AutoThemeAdapt = True"), String::npos) << ToUtf8(text);
  // The copy is read into a grid on a form of its own, on which the flag has not been set.
  TForm* other = new TForm(nullptr);
  auto* back = new TRavUvuzovOvaz(other);
  ReadComponentFromText(text, back);
  EXPECT_TRUE(back->AutoThemeAdapt());
  EXPECT_TRUE(back->SearchFooter()->AutoThemeAdapt());
  // FollowOfficeTheme is not called anywhere in this test, so the theme seen here was applied by
  // the reading itself.
  EXPECT_EQ(GridLookState(back)->LastOfficeTheme, ot2003Blue);
  EXPECT_EQ(back->VIZGradientFrom(), TColor(16572875));
  // Assign hands the flag on.
  Owned<TRavUvuzovOvaz> copy(NewGrid(3, 3));
  // The third grid belongs to neither form and gets the flag from Assign alone.
  copy->Assign(back);
  EXPECT_TRUE(copy->AutoThemeAdapt());
  // The theme source is shared by all tests, so it is put back before the next one runs.
  SetDesktopThemeSource(nullptr);
  TObject::Free(other);
  TObject::Free(f);
  delete CurrentThemeNotifier();
}
