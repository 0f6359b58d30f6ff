// Rich-text cells, radio groups, always-visible editor buttons, a cell scroll bar and a
// self-drawing cell, in both reading orders.
#include <gtest/gtest.h>

#include "drawing/ControlPainters.h"
#include "grid/core/cells/CellGraphics.h"
#include "gridpaint/GridLooks.h"
#include "tests/gridpaint/GridPaintSupport.h"

using namespace GridPaintTest;

namespace {

// Draws a filled blue square with a caption, under or over the cell's text.
class TBadgeDrawer : public TInterfacedPersistent, public ICellDrawer {
 public:
  explicit TBadgeDrawer(bool Before) : FBefore(Before) {}
  void* QueryInterface(const TGUID& IID) override {
    if (IID == ICellDrawer::IID) return static_cast<ICellDrawer*>(this);
    return TInterfacedPersistent::QueryInterface(IID);
  }
  void Draw(TCanvas* Canvas, const TRect& R, TRavUvuzovOvaz*, bool, Integer ARow, Integer ACol) override {
    ++Calls;
    LastRow = ARow, LastCol = ACol;
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(FBefore ? TColor(0xFFE0C0) : clBlue);
    Canvas->FillRect(TRect(R.Left + 2, R.Top + 2, R.Left + 2 + 14, R.Bottom - 2));
  }
  Integer GetWidth() override { return 16; }
  Integer GetHeight() override { return 16; }
  bool IsBeforeText() override { return FBefore; }
  Integer Calls = 0, LastRow = -1, LastCol = -1;

 private:
  bool FBefore;
};

class CellControlsPaint : public ::testing::TestWithParam<bool> {};

TEST_P(CellControlsPaint, MatchesItsGoldenPicture) {
  const bool rtl = GetParam();
  // The grid's graphics refer to these without owning them: they outlive the grid.
  TStringList vertical, horizontal;
  TBadgeDrawer under(true), over(false);
  TInvoiceGrid ig(rtl, 4, 720, 200);
  TRavUvuzovOvaz* G = ig.Grid;
  G->FloatingFooter()->SetVisible(false);
  G->SetRowHeights(1, 52);
  G->SetRowHeights(2, 30);
  G->ControlLook()->SetControlStyle(csClassic);
  // Rich text: coloured, bold and larger runs; a centred second paragraph; a Persian paragraph
  // that says its own reading order.
  G->SetCells(1, 1,
              u"{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}{\\colortbl ;\\red200\\green0\\blue0;\\red0\\green128\\blue0;}"
              u"\\f0\\fs16 Plain {\\b\\cf1 red bold} {\\fs24\\cf2 big}\\par\\qc {\\i centred}\\par}");
  G->SetCells(5, 1,
              u"{\\rtf1{\\colortbl ;\\red0\\green0\\blue200;}\\rtlpar\\fs18 \\u1601?\\u1575?\\u1705?\\u1578?\\u1608?\\u1585? "
              u"{\\b\\cf1 \\u1601?\\u1585?\\u1608?\\u1588?}\\par}");
  // Radio groups: three items one below the other, two side by side.
  for (const Char* s : {u"نقد", u"چک", u"کارت"}) vertical.Add(s);
  for (const Char* s : {u"بله", u"خیر"}) horizontal.Add(s);
  G->AddRadio(3, 1, 0, 1, &vertical);
  G->AddRadio(4, 1, 1, 0, &horizontal);
  // Editor buttons shown while not editing: a list in column 2, spin buttons in column 3.
  G->ControlLook()->SetDropDownAlwaysVisible(true);
  G->ControlLook()->SetSpinButtonsAlwaysVisible(true);
  G->OnGetEditorType = [](TObject*, Integer c, Integer r, TEditorType& e) {
    if (r >= 2 && c == 2) e = edComboList;
    if (r >= 2 && c == 3) e = edSpinEdit;
  };
  G->SetCells(2, 2, u"یک");
  G->SetCells(3, 2, u"12");
  // A cell whose text is taller than the row, scrolled down by 10 pixels.
  TCellGraphic* sb = G->CreateCellGraphic(5, 2);
  sb->SetCellType(ctScrollbar);
  sb->SetCellAngle(30);   // page
  sb->SetCellErrFrom(70);  // range
  sb->SetCellIndex(10);   // position
  G->SetCells(5, 2, u"سطر یکم\r\nسطر دوم\r\nسطر سوم\r\nسطر چهارم");
  G->SetWordWrap(true);
  // Self-drawing cells, under and over their text.
  G->CreateCellGraphic(1, 3)->SetCellType(ctInterface);
  G->GetCellGraphic(1, 3)->SetObjects(&over, nullptr, false);
  G->CreateCellGraphic(1, 4)->SetCellType(ctInterface);
  G->GetCellGraphic(1, 4)->SetObjects(&under, nullptr, false);
  G->SetCells(1, 3, u"روی متن");
  G->SetCells(1, 4, u"زیر متن");
  G->FocusCell(4, 4);
  auto b = Render(G);
  EXPECT_GE(over.Calls, 1);
  EXPECT_EQ(over.LastRow, 3);
  EXPECT_EQ(over.LastCol, 1);
  EXPECT_GE(under.Calls, 1);
  std::string problem = CheckGolden(b.get(), rtl ? "controls-rtl" : "controls-ltr");
  EXPECT_TRUE(problem.empty()) << problem;

  // The drop-down button of an empty list cell sits at its trailing edge: the right edge left to
  // right, the left edge right to left.
  const TRect cr = G->CellRect(2, 4);
  auto darkIn = [&](Integer x0, Integer x1) {
    Integer n = 0;
    for (Integer y = cr.Top; y < cr.Bottom; ++y)
      for (Integer x = x0; x < x1; ++x) {
        const COLORREF p = ColorToRGB(PixelAt(b.get(), x, y));
        n += GetRValue(p) + GetGValue(p) + GetBValue(p) < 200;
      }
    return n;
  };
  const Integer right = darkIn(cr.Right - 17, cr.Right - 1), left = darkIn(cr.Left + 1, cr.Left + 17);
  EXPECT_GT(rtl ? left : right, 5) << "no drop-down button at the trailing edge";
  EXPECT_EQ(rtl ? right : left, 0);
}

// A selected rich cell (not the current one) shows its text in the selection text colour unless
// SelectionRTFKeep keeps the runs' own colours.
TEST(RichCellPaint, SelectedCellTakesTheSelectionTextColour) {
  TInvoiceGrid ig(false, 3, 720, 200);
  TRavUvuzovOvaz* G = ig.Grid;
  G->FloatingFooter()->SetVisible(false);
  G->SetSelectionTextColor(clYellow);
  G->SetCells(1, 1, u"{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\cf1\\fs28 RED RED RED}");
  G->FocusCell(2, 1);
  TGridRect sel;
  sel.Left = 1, sel.Top = 1, sel.Right = 2, sel.Bottom = 1;
  G->SetSelection(sel);
  const TRect cr = G->CellRect(1, 1);
  auto count = [&](bool keep) {
    G->SetSelectionRTFKeep(keep);
    auto b = Render(G);
    Integer red = 0, yellow = 0;
    for (Integer y = cr.Top; y < cr.Bottom; ++y)
      for (Integer x = cr.Left; x < cr.Right; ++x) {
        const COLORREF p = ColorToRGB(PixelAt(b.get(), x, y));
        const bool r = GetRValue(p) > 200, g = GetGValue(p) > 200, bl = GetBValue(p) < 60;
        red += r && GetGValue(p) < 60 && bl;
        yellow += r && g && bl;
      }
    return std::pair{red, yellow};
  };
  const auto [redPlain, yellowPlain] = count(false);
  EXPECT_EQ(redPlain, 0);
  EXPECT_GT(yellowPlain, 30);
  const auto [redKept, yellowKept] = count(true);
  EXPECT_GT(redKept, 30);
  EXPECT_EQ(yellowKept, 0);
}

INSTANTIATE_TEST_SUITE_P(Grid, CellControlsPaint, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "RightToLeft" : "LeftToRight"; });

}  // namespace

// A flat grid with colour tones draws its cell buttons in the tone of their state, caption in
// the tone's text colour; without tones the classic face stays.
TEST(CellButtonPaint, AFlatGridWithTonesDrawsButtonsInItsTones) {
  TInvoiceGrid ig(false, 3, 720, 200);
  TRavUvuzovOvaz* G = ig.Grid;
  G->FloatingFooter()->SetVisible(false);
  G->SetColWidths(2, 120);
  G->ControlLook()->SetNoDisabledButtonLook(true);  // the grid is not editing: no disabled look
  G->AddButton(2, 1, 100, 18, u"WWWW", haCenter, vaCenter);
  G->AddButton(2, 2, 100, 18, u"WWWW", haCenter, vaCenter);
  ASSERT_NE(G->GetCellGraphic(2, 2), nullptr);
  G->GetCellGraphic(2, 2)->SetCellBoolean(true);  // pressed
  G->SetFlat(true);
  auto near = [](TColor A, TColor B) {
    const COLORREF a = ColorToRGB(A), b = ColorToRGB(B);
    return std::abs(Integer(GetRValue(a)) - GetRValue(b)) < 24 && std::abs(Integer(GetGValue(a)) - GetGValue(b)) < 24 &&
           std::abs(Integer(GetBValue(a)) - GetBValue(b)) < 24;
  };
  auto countIn = [&](TBitmap* b, Integer Row, TColor Want) {
    const TRect r = G->CellRect(2, Row);
    Integer n = 0;
    for (Integer y = r.Top; y < r.Bottom; ++y)
      for (Integer x = r.Left; x < r.Right; ++x) n += near(PixelAt(b, x, y), Want);
    return n;
  };
  auto plain = Render(G);
  EXPECT_EQ(countIn(plain.get(), 1, TColor(0x40C040)), 0);
  TColorTones t;
  InitColorTones(t);
  t.Background = {TColor(0x40C040), TColor(0x206020), TColor(0x0000FF)};  // green face, red text
  t.Selected = {TColor(0xC04040), TColor(0x602020), TColor(0xFFFFFF)};    // blue face when down
  SetColorTones(G, t);
  auto toned = Render(G);
  SavePng(toned.get(), TestSupport::OutputPath("gridpaint/cell-buttons-toned.png").string());
  EXPECT_GT(countIn(toned.get(), 1, TColor(0x40C040)), 300);
  EXPECT_GT(countIn(toned.get(), 1, TColor(0x0000FF)), 10);  // the caption
  // Pressed: the selected tone.
  EXPECT_GT(countIn(toned.get(), 2, TColor(0xC04040)), 300);
  // Not flat: the classic face again.
  G->SetFlat(false);
  auto classic = Render(G);
  EXPECT_EQ(countIn(classic.get(), 1, TColor(0x40C040)), 0);
}

// The pointer over a cell button paints it hot (the hover tone of a toned flat grid); moving off
// the button and leaving the grid paint it plain again. An expand glyph counts the same way.
TEST(CellButtonPaint, TheButtonUnderThePointerIsPaintedHotUntilThePointerLeaves) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TInvoiceGrid ig(rtl, 3, 720, 200);
    TRavUvuzovOvaz* G = ig.Grid;
    G->FloatingFooter()->SetVisible(false);
    G->SetColWidths(2, 120);
    G->ControlLook()->SetNoDisabledButtonLook(true);
    G->AddButton(2, 1, 100, 18, u"WWWW", haCenter, vaCenter);
    G->SetFlat(true);
    TColorTones t;
    InitColorTones(t);
    t.Background = {TColor(0x40C040), TColor(0x206020), TColor(0x0000FF)};
    t.Hover = {TColor(0x40C0C0), TColor(0x206060), TColor(0x000000)};  // olive face while hot
    SetColorTones(G, t);
    auto countIn = [&](TBitmap* b, TColor Want) {
      const TRect r = G->CellRect(G->RealToDisplayCol(2), 1);
      Integer n = 0;
      for (Integer y = r.Top; y < r.Bottom; ++y)
        for (Integer x = r.Left; x < r.Right; ++x) n += ColorToRGB(PixelAt(b, x, y)) == ColorToRGB(Want);
      return n;
    };
    auto move = [&](Integer X, Integer Y) { G->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(X, Y)); };
    auto plain = Render(G);
    // The button is where it was painted.
    const TRect b = G->GetButtonRect(2, 1);
    ASSERT_FALSE(IsRectEmpty(&b));
    EXPECT_GT(countIn(plain.get(), TColor(0x40C040)), 300);
    EXPECT_EQ(countIn(plain.get(), TColor(0x40C0C0)), 0);
    move(b.Left + 5, b.Top + 5);
    EXPECT_EQ(G->HoverButtonX, 2);
    EXPECT_EQ(G->HoverButtonY, 1);
    auto hot = Render(G);
    SavePng(hot.get(), TestSupport::OutputPath(rtl ? "gridpaint/cell-button-hot-rtl.png" : "gridpaint/cell-button-hot.png").string());
    EXPECT_GT(countIn(hot.get(), TColor(0x40C0C0)), 300);
    EXPECT_EQ(countIn(hot.get(), TColor(0x40C040)), 0);
    // Still in the cell but off the button: plain.
    const TRect cell = G->CellRect(G->RealToDisplayCol(2), 1);
    move(rtl ? cell.Right - 3 : cell.Left + 3, b.Top + 5);
    EXPECT_EQ(G->HoverButtonX, -1);
    EXPECT_GT(countIn(Render(G).get(), TColor(0x40C040)), 300);
    move(b.Left + 5, b.Top + 5);
    EXPECT_EQ(G->HoverButtonX, 2);
    G->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(G->HoverButtonX, -1);
    EXPECT_EQ(G->HoverButtonY, -1);
    EXPECT_EQ(countIn(Render(G).get(), TColor(0x40C0C0)), 0);
  }
}
