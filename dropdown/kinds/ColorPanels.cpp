/*
 * Draws the three panels of the colour popup and turns mouse and key input into a chosen colour.
 * The cube finds its cell by distance to the cell centres, the spectrum computes the colour under
 * the pointer with the same function that painted its picture, and the box grid searches the
 * rectangles left by its last layout. A successful press stores the new colour first and then
 * fires the panel's select event, so that a handler can read it. The hot state follows the pointer
 * and is kept apart from the selection. The box grid needs UpdateLayout after its boxes change,
 * before it is painted or hit.
 */
#include "dropdown/kinds/ColorPanels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/rtl/Formatting.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"

TESSOR_IMPLEMENT_CLASS(TAdvCustomColorSelectorPanel, TCustomControl)
TESSOR_IMPLEMENT_CLASS(TAdvColorCubePanel, TAdvCustomColorSelectorPanel)
TESSOR_IMPLEMENT_CLASS(TAdvColorSpectrumPanel, TAdvCustomColorSelectorPanel)
TESSOR_IMPLEMENT_CLASS(TColorBoxAppearance, TPersistent)
TESSOR_IMPLEMENT_CLASS(TCustomColorSelector, TAdvCustomColorSelectorPanel)

TAdvCustomColorSelectorPanel::TAdvCustomColorSelectorPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  // The Paint methods fill the whole background and then draw over it; double buffering keeps that
  // half-drawn state off the screen.
  SetDoubleBuffered(true);
}

void TAdvCustomColorSelectorPanel::ShouldHide() {
  if (OnShouldHide) OnShouldHide(this);
}

// ---- The cube --------------------------------------------------------------------------------

namespace {

// The web colours of the cube's cells, row by row (7, 8, ... 13, ... 8, 7 cells).
const TColor CubeColors[TAdvColorCubePanel::CellCount] = {
    0x663300, 0x996633, 0xCC6633, 0x993300, 0x990000, 0xCC0000, 0x660000,
    0x666600, 0x996600, 0xCC9900, 0xCC6600, 0xCC3300, 0xFF0000, 0xFF3333, 0x993333,
    0x808000, 0x999900, 0xCCCC33, 0xFFCC00, 0xFF9900, 0xFF6600, 0xFF6633, 0xCC3333, 0x996666,
    0x669933, 0x99CC00, 0xCCFF00, 0xFFFF00, 0xFFCC33, 0xFF9933, 0xFF9966, 0xFF6666, 0xFF0066, 0xCC0066,
    0x339933, 0x66CC00, 0x99FF00, 0xCCFF66, 0xFFFF66, 0xFFCC66, 0xFFCC99, 0xFF9999, 0xFF6699, 0xFF3399, 0xFF0099,
    0x006600, 0x00CC00, 0x00FF00, 0x99FF66, 0xCCFF99, 0xFFFFCC, 0xFFECCC, 0xFFCCCC, 0xFF99CC, 0xFF66CC, 0xFF00CC, 0xCC0099,
    0x003300, 0x008000, 0x33CC33, 0x66FF66, 0x99FF99, 0xCCFFCC, 0xFFFFFF, 0xFFCCFF, 0xFF99FF, 0xFF66FF, 0xFF00FF, 0xCC00CC, 0x660066,
    0x006633, 0x009900, 0x33FF66, 0x66FF99, 0x99FFCC, 0xCCFFFF, 0xCCCCFF, 0xCC99FF, 0xCC66FF, 0xCC33FF, 0x9900CC, 0x800080,
    0x003333, 0x009966, 0x33FF99, 0x66FFCC, 0x99FFFF, 0x99CCFF, 0x9999FF, 0x9966FF, 0x9933FF, 0x9933CC, 0x990099,
    0x336666, 0x00CC99, 0x33FFCC, 0x66FFFF, 0x66CCFF, 0x6699FF, 0x807CFF, 0x6600FF, 0x9300D6, 0x663399,
    0x008080, 0x00CCCC, 0x00FFFF, 0x00CCFF, 0x3399FF, 0x0066FF, 0x5050FF, 0x6600CC, 0x330066,
    0x336699, 0x0099CC, 0x0099FF, 0x0066CC, 0x0033FF, 0x0000FF, 0x0000CC, 0x330099,
    0x003366, 0x006699, 0x0033CC, 0x003399, 0x000099, 0x000080, 0x2100A5,
};

// Corners of a hexagon standing on its point, clockwise from the upper left: half width B, upright
// sides 2 * A long, points 2 * A above and below the centre. X = 55, Y = 20, B = 6, A = 3 gives
// (49, 17), (55, 14), (61, 17), (61, 23), (55, 26), (49, 23).
std::array<TPoint, 6> HexagonCorners(Integer X, Integer Y, Integer B, Integer A) {
  return {TPoint(X - B, Y - A), TPoint(X, Y - 2 * A), TPoint(X + B, Y - A),
          TPoint(X + B, Y + A), TPoint(X, Y + 2 * A), TPoint(X - B, Y + A)};
}

void DrawHexagon(TCanvas* Canvas, Integer X, Integer Y, Integer B, Integer A) {
  const std::array<TPoint, 6> p = HexagonCorners(X, Y, B, A);
  Canvas->Polygon(std::vector<TPoint>(p.begin(), p.end()));
}

// The frames are a few pixels inside a small cell: they are set pixel by pixel, every corner
// included, so that no corner slips a pixel inwards and leaves a gap in the frame.
void FrameHexagon(TCanvas* Canvas, Integer X, Integer Y, Integer B, Integer A, TColor Color) {
  const std::array<TPoint, 6> p = HexagonCorners(X, Y, B, A);
  for (size_t i = 0; i < p.size(); ++i) {
    TPoint from = p[i];
    const TPoint to = p[(i + 1) % p.size()];
    // Bresenham's line in integers, with dy held negative so that err weighs both axes. An edge 5
    // across and 3 down sets the offsets (0, 0), (1, 1), (2, 1), (3, 2), (4, 2), (5, 3).
    const Integer dx = std::abs(to.X - from.X), dy = -std::abs(to.Y - from.Y);
    const Integer sx = from.X < to.X ? 1 : -1, sy = from.Y < to.Y ? 1 : -1;
    Integer err = dx + dy;
    for (;;) {
      Canvas->SetPixels(from.X, from.Y, Color);
      // Tested after the pixel is set, so both ends of each edge are drawn and an edge of length
      // zero still sets one pixel.
      if (from.X == to.X && from.Y == to.Y) break;
      const Integer e2 = 2 * err;
      // Both tests use the same e2, so one pass may step in x and y together. An upright edge has
      // dx = 0 and never passes this first test, so its sx does not matter.
      if (e2 >= dy) err += dy, from.X += sx;
      if (e2 <= dx) err += dx, from.Y += sy;
    }
  }
}

}  // namespace

TAdvColorCubePanel::TAdvColorCubePanel(TComponent* AOwner) : TAdvCustomColorSelectorPanel(AOwner) {
  InitCubeCells();
  SetShowRGBHint(true);
  SetCubeSize();
}

void TAdvColorCubePanel::InitCubeCells() {
  FCubeSize = TPoint(6, 3);
  // Entry 0 is a placeholder: cells are numbered from 1, and the colour of cell n is CubeColors[n
  // - 1].
  FCubeCells.assign(CellCount + 1, TCubeCell());
  Integer n = 1;
  for (Integer j = 1; j <= 13; ++j) {
    // Rows grow from 7 to 13 cells and shrink back to 7: 70 cells in rows 1 to 7 and 57 in rows 8
    // to 13. The sum must stay CellCount, or n would run past both arrays.
    const Integer count = j <= 7 ? j + 6 : 20 - j;
    // Each row is shifted by half a cell, so its points fit between the cells of the next row: the
    // first centre is at 55 in row 1, 19 in row 7 and 55 again in row 13.
    const Integer x0 = j <= 7 ? 55 - 6 * (j - 1) : 19 + 6 * (j - 7);
    const Integer y = 20 + 10 * (j - 1);
    for (Integer i = 0; i < count; ++i, ++n) FCubeCells[size_t(n)] = {x0 + 12 * i, y, CubeColors[n - 1]};
  }
}

// Room for the widest row, whose cells reach from x = 13 to 169, and for rows reaching from y = 14
// to 146. The position is kept.
void TAdvColorCubePanel::SetCubeSize() { SetBounds(Left(), Top(), 182, 160); }

// Forgets the hot cell of the last showing and restores the fixed size. The picker derives the
// popup's size from this panel's, so a size left by alignment must not survive.
void TAdvColorCubePanel::ResetHot() {
  FHotIndex = -1;
  SetCubeSize();
}

void TAdvColorCubePanel::SetShowRGBHint(bool Value) {
  FShowRGBHint = Value;
  SetShowHint(Value);
}

// A negative Index means "find the cell by colour". A click passes its own index, so the clicked
// cell is marked without a search. The colour is stored even when no cell has it; the index then
// stays -1.
void TAdvColorCubePanel::SelectColor(TColor Color, Integer Index) {
  FSelectedColor = Color;
  if (Index < 0) {
    // Starts at 1 because the placeholder in entry 0 holds clNone and would otherwise match that
    // colour.
    for (Integer i = 1; i <= CellCount; ++i)
      if (FCubeCells[size_t(i)].Color == Color) {
        Index = i;
        break;
      }
  }
  FSelectedIndex = Index;
}

void TAdvColorCubePanel::SetSelectedColor(TColor Value) { SelectColor(Value, -1); }

Integer TAdvColorCubePanel::CellAtPoint(TPoint P) const {
  // The hit area is a circle of radius 6, not the hexagon. Where circles touch or overlap the
  // lower index wins: (61, 20) is 6 from the centres at 55 and 67 and gives cell 1. The small gaps
  // at the corners between cells give -1.
  const Integer limit = FCubeSize.X * FCubeSize.X;
  for (Integer i = 1; i <= CellCount; ++i) {
    const TCubeCell& c = FCubeCells[size_t(i)];
    const Integer dx = P.X - c.X, dy = P.Y - c.Y;
    if (dx * dx + dy * dy <= limit) return i;
  }
  return -1;
}

String TAdvColorCubePanel::CellHint(TColor Color) {
  // ColorToRGB turns a system colour into its real value first; red is the low byte. 0x996633
  // therefore reads as Red 51, Green 102, Blue 153.
  const COLORREF c = ColorToRGB(Color);
  return Format(u"Red: %d,  Green: %d,  Blue: %d",
                {Integer(GetRValue(c)), Integer(GetGValue(c)), Integer(GetBValue(c))});
}

void TAdvColorCubePanel::DrawCubeCell(TCanvas* Canvas, Integer Index) {
  if (Index < 1 || Index > CellCount) return;
  const TCubeCell& c = FCubeCells[size_t(Index)];
  Canvas->Pen()->SetColor(c.Color);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(c.Color);
  DrawHexagon(Canvas, c.X, c.Y, 6, 3);
  auto frame = [&](TColor Outer) {
    // Half width 5 keeps the frame off the column at X + 6, which the cell shares with its right
    // neighbour; that one is drawn later and would paint over it.
    FrameHexagon(Canvas, c.X, c.Y, 5, 3, Outer);
    FrameHexagon(Canvas, c.X, c.Y, 4, 2, clWhite);
  };
  // Both frames cover the same pixels, so the order decides: a cell that is hot and selected ends
  // up black.
  if (Index == FHotIndex) frame(clRed);
  if (Index == FSelectedIndex) frame(clBlack);
}

void TAdvColorCubePanel::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  for (Integer i = 1; i <= CellCount; ++i) DrawCubeCell(c, i);
}

void TAdvColorCubePanel::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAdvCustomColorSelectorPanel::MouseDown(Button, Shift, X, Y);
  const Integer i = CellAtPoint(TPoint(X, Y));
  if (i < 1) return;
  // The selection is complete before OnSelect runs, since the picker's handler reads SelectedColor
  // at once and then closes the popup.
  SelectColor(FCubeCells[size_t(i)].Color, i);
  Invalidate();
  if (OnSelect) OnSelect(this);
}

void TAdvColorCubePanel::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TAdvCustomColorSelectorPanel::MouseMove(Shift, X, Y);
  const Integer i = CellAtPoint(TPoint(X, Y));
  // Most moves stay within one cell; leaving here spares a repaint and a new hint for each of
  // them.
  if (i == FHotIndex) return;
  FHotIndex = i;
  Invalidate();
  if (!FShowRGBHint) return;
  SetHint(i >= 1 ? CellHint(FCubeCells[size_t(i)].Color) : String());
  // Takes down the hint on display, which still shows the previous cell's values.
  if (Application) Application->CancelHint();
}

void TAdvColorCubePanel::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAdvCustomColorSelectorPanel::MouseUp(Button, Shift, X, Y);
  // Runs for a release anywhere on the panel, whether or not the press hit a cell.
  ShouldHide();
}

// ---- The spectrum ----------------------------------------------------------------------------

TColor SpectrumColorAt(Integer X, Integer Y) {
  const Integer n = TAdvColorSpectrumPanel::SpectrumSize;
  // Points off the picture take the colour of the nearest edge, which also keeps h below 6 for the
  // switch.
  X = std::clamp(X, 0, n - 1);
  Y = std::clamp(Y, 0, n - 1);
  // The pure hue at this column.
  const double h = X * 6.0 / n;
  // The integer part of h picks one of six stretches between neighbouring pure hues, f the way
  // along it. Column 32 gives h = 1.5, halfway from yellow to green; column 64 gives h = 3,
  // exactly cyan.
  const double f = h - std::floor(h);
  double r = 0, g = 0, b = 0;
  switch (Integer(h)) {
    case 0: r = 1, g = f; break;
    case 1: r = 1 - f, g = 1; break;
    case 2: g = 1, b = f; break;
    case 3: g = 1 - f, b = 1; break;
    case 4: r = f, b = 1; break;
    // Covers h from 5 up to 5.95: the last column is close to red but keeps a trace of blue.
    default: r = 1, b = 1 - f; break;
  }
  // White above the middle row, black below it.
  const double mid = n / 2.0;
  if (Y < mid) {
    const double t = Y / mid;
    // Each channel is pulled towards 1 by the distance from the middle row. Row 32 of column 0 has
    // t = 0.5 and gives (255, 128, 128).
    r = 1 - (1 - r) * t, g = 1 - (1 - g) * t, b = 1 - (1 - b) * t;
  } else {
    // Dividing by n - 1 - mid, that is 63, makes row 64 the pure hue (t = 1) and row 127 exactly
    // black (t = 0).
    const double t = 1 - (Y - mid) / (n - 1 - mid);
    r *= t, g *= t, b *= t;
  }
  auto byte = [](double V) { return Byte(std::clamp(Integer(std::lround(V * 255)), 0, 255)); };
  return TColor(RGB(byte(r), byte(g), byte(b)));
}

// A slanted tube with its tip at the lower left and a bulb at the upper right.
char EyedropperPixel(Integer X, Integer Y) {
  // The bulb.
  const double bx = X - 25.5, by = Y - 5.5;
  const double bulb = std::sqrt(bx * bx + by * by);
  if (bulb <= 4.6) return 'X';
  // The collar across the tube under the bulb.
  const double u = (X - Y) / std::sqrt(2.0), v = (X + Y) / std::sqrt(2.0);
  // u runs along the tube and v across it. The tip (1, 30) and the collar's centre (20, 11) both
  // have X + Y = 31, so they share one v and the tube lies straight between them.
  const double cu = (20.0 - 11.0) / std::sqrt(2.0), cv = (20.0 + 11.0) / std::sqrt(2.0);
  if (std::abs(v - cv) <= 4.5 && std::abs(u - cu) <= 1.2) return 'X';
  // The tube from the tip (1, 30) to the collar.
  const double tu0 = (1.0 - 30.0) / std::sqrt(2.0);
  if (u >= tu0 && u <= cu) {
    // The first 2.5 pixels from the tip are thin. There half - 1.0 is negative, so the tip is all
    // black; further up, a white core up to 1.2 from the axis lies between black walls.
    const double half = u - tu0 < 2.5 ? 0.8 : 2.2;
    const double d = std::abs(v - (1.0 + 30.0) / std::sqrt(2.0));
    if (d <= half) return d <= half - 1.0 ? 'o' : 'X';
  }
  return ' ';
}

TCursor EyedropperCursor() {
  static bool registered = false;
  // Without a Screen the cursor number is still returned and a later call tries again, as it also
  // does after CreateCursor has failed.
  if (registered || !Screen) return crEyedropper;
  uint8_t andPlane[32 * 4] = {}, xorPlane[32 * 4] = {};
  for (Integer y = 0; y < 32; ++y)
    for (Integer x = 0; x < 32; ++x) {
      const char p = EyedropperPixel(x, y);
      // One bit per pixel, four bytes per row, leftmost pixel in the highest bit: x = 10, y = 2 is
      // bit 5 of byte 9.
      const Integer byte = y * 4 + x / 8, bit = 7 - x % 8;
      // A set AND bit leaves the screen as it is, both bits clear give black, and XOR alone gives
      // white. An 'X' therefore needs no bit at all.
      if (p == ' ') andPlane[byte] |= uint8_t(1 << bit);
      if (p == 'o') xorPlane[byte] |= uint8_t(1 << bit);
    }
  if (HCURSOR cursor = CreateCursor(0, 1, 30, 32, 32, andPlane, xorPlane)) {
    Screen->SetCursors(crEyedropper, cursor);
    registered = true;
  }
  return crEyedropper;
}

TAdvColorSpectrumPanel::TAdvColorSpectrumPanel(TComponent* AOwner)
    : TAdvCustomColorSelectorPanel(AOwner), FSpectrumImage(std::make_unique<TBitmap>(SpectrumSize, SpectrumSize)) {
  // The picture never changes, so its 16384 pixels are computed once here and Paint only copies
  // them.
  TCanvas* c = FSpectrumImage->Canvas();
  for (Integer y = 0; y < SpectrumSize; ++y)
    for (Integer x = 0; x < SpectrumSize; ++x) c->SetPixels(x, y, SpectrumColorAt(x, y));
  EyedropperCursor();
  LayoutPanel();
}

TAdvColorSpectrumPanel::~TAdvColorSpectrumPanel() = default;

TRect TAdvColorSpectrumPanel::SpectrumRect() const {
  return TRect(FImageLeft, FImageTop, FImageLeft + SpectrumSize, FImageTop + SpectrumSize);
}

void TAdvColorSpectrumPanel::LayoutPanel() {
  // The size comes first because the picture is centred by Width(): 150 wide puts it at 11, so
  // that it covers (11, 10) to (139, 138).
  SetBounds(Left(), Top(), 150, 174);
  FImageLeft = (Width() - SpectrumSize) / 2;
  FImageTop = 10;
  const TRect p = SpectrumRect();
  // The swatches become (10, 146, 73, 166) and (77, 146, 140, 166): equal widths, 4 apart, with
  // their outer edges in line with the white frame around the picture.
  FSelectedRect = TRect(p.Left - 1, p.Bottom + 8, p.Left + SpectrumSize / 2 - 2, p.Bottom + 28);
  FHotRect = TRect(FSelectedRect.Right + 4, FSelectedRect.Top, p.Left + SpectrumSize + 1, FSelectedRect.Bottom);
  FHotColor = clNone;
  Invalidate();
}

bool TAdvColorSpectrumPanel::InSpectrum(Integer X, Integer Y) const {
  const TRect p = SpectrumRect();
  return X >= p.Left && X < p.Right && Y >= p.Top && Y < p.Bottom;
}

void TAdvColorSpectrumPanel::DrawSwatch(TCanvas* Canvas, const TRect& R, TColor Color) {
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Pen()->SetColor(TColor(0x808080));
  Canvas->Rectangle(R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1);
  Canvas->Pen()->SetColor(clWhite);
  // For clNone the brush stays clear, so only the frame is drawn and the panel's background shows
  // inside.
  Canvas->Brush()->SetStyle(Color == clNone ? bsClear : bsSolid);
  if (Color != clNone) Canvas->Brush()->SetColor(Color);
  Canvas->Rectangle(R);
}

void TAdvColorSpectrumPanel::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  const TRect p = SpectrumRect();
  c->Draw(p.Left, p.Top, FSpectrumImage.get());
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetColor(clWhite);
  // Rectangle leaves out its right and bottom edge, so this frame lies directly around the picture
  // and covers none of it.
  c->Rectangle(p.Left - 1, p.Top - 1, p.Right + 1, p.Bottom + 1);
  c->Pen()->SetColor(TColor(0x808080));
  c->Rectangle(p.Left - 2, p.Top - 2, p.Right + 2, p.Bottom + 2);
  DrawSwatch(c, FSelectedRect, FSelectedColor);
  DrawSwatch(c, FHotRect, FHotColor);
}

void TAdvColorSpectrumPanel::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TAdvCustomColorSelectorPanel::MouseMove(Shift, X, Y);
  const bool over = InSpectrum(X, Y);
  SetCursor(over ? EyedropperCursor() : crDefault);
  // Off the picture the last hot colour stays in its swatch.
  if (!over) return;
  FHotColor = SpectrumColorAt(X - FImageLeft, Y - FImageTop);
  InvalidateRect(Handle(), &FHotRect, false);
  Invalidate();
}

void TAdvColorSpectrumPanel::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAdvCustomColorSelectorPanel::MouseDown(Button, Shift, X, Y);
  if (!InSpectrum(X, Y)) return;
  // Computed from the press itself, as no move need have come before it; setting both colours
  // keeps the two swatches in step.
  FHotColor = SpectrumColorAt(X - FImageLeft, Y - FImageTop);
  FSelectedColor = FHotColor;
  Invalidate();
  if (OnSelect) OnSelect(this);
}

void TAdvColorSpectrumPanel::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAdvCustomColorSelectorPanel::MouseUp(Button, Shift, X, Y);
  ShouldHide();
}

// ---- The colour boxes ------------------------------------------------------------------------

void TColorBoxAppearance::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TColorBoxAppearance*>(Source);
  // Any other source goes to the base class. OnChange is not copied: a handler belongs to its own
  // object.
  if (!s) return TPersistent::Assign(Source);
  BorderColor = s->BorderColor;
  OuterBorderColorHot = s->OuterBorderColorHot;
  InnerBorderColorHot = s->InnerBorderColorHot;
  OuterBorderColorSelected = s->OuterBorderColorSelected;
  InnerBorderColorSelected = s->InnerBorderColorSelected;
}

void TColorBoxAppearance::LoadDefaults() {
  // The defaults live only in the field initialisers of the class, so a fresh object supplies
  // them.
  TColorBoxAppearance defaults;
  Assign(&defaults);
}

namespace {

// Values are 0xBBGGRR: 0x7D491F is red 1F, green 49, blue 7D. Each column holds one theme colour
// with its shades below.
const TColor DiscretePalette[6][10] = {
    {0xFFFFFF, 0x000000, 0xE1ECEE, 0x7D491F, 0xBD814F, 0x4D50C0, 0x59BB9B, 0xA26480, 0xC6AC4B, 0x4696F7},
    {0xF2F2F2, 0x7F7F7F, 0xC3D9DD, 0xDACEC2, 0xF1E5DB, 0xDBDCF2, 0xDDF1EB, 0xECE0E5, 0xF3EEDB, 0xDAEAFD},
    {0xD8D8D8, 0x595959, 0x97BDC4, 0xE2B38D, 0xE4CCB8, 0xB7B9E5, 0xBCE3D7, 0xD9C1CC, 0xE8DDB7, 0xB5D5FB},
    {0xBFBFBF, 0x3F3F3F, 0x538993, 0xD48D54, 0xD7B395, 0x9496D9, 0x9BD6C3, 0xC7A2B2, 0xDCCD92, 0x8FC0FA},
    {0xA5A5A5, 0x262626, 0x294449, 0x5D3617, 0x926036, 0x343795, 0x3C9276, 0x7A495F, 0x9B8531, 0x096CE3},
    {0x7F7F7F, 0x0C0C0C, 0x101B1D, 0x3E240F, 0x614024, 0x232463, 0x28614F, 0x51313F, 0x675820, 0x064897},
};
// The first row stands alone; the other five join into one framed strip per column.
const TItemPos DiscreteRows[6] = {ipStandAlone, ipTop, ipMiddle, ipMiddle, ipMiddle, ipBottom};

}  // namespace

TCustomColorSelector::TCustomColorSelector(TComponent* AOwner)
    : TAdvCustomColorSelectorPanel(AOwner), FColorBoxAppearance(std::make_unique<TColorBoxAppearance>()) {
  SetParentColor(true);
  // There are no boxes yet, so this sets the size of the empty panel. Within a constructor the
  // call runs this class's version, not an override.
  UpdateLayout();
}

TCustomColorSelector::~TCustomColorSelector() = default;

void TCustomColorSelector::LoadDiscretePalette() {
  FItems.clear();
  FItemIndex = FItemHot = -1;
  // Filled row by row, so a box's index is row * 10 + col. The rectangles stay empty until
  // UpdateLayout runs.
  for (Integer row = 0; row < 6; ++row)
    for (Integer col = 0; col < 10; ++col) FItems.push_back({DiscretePalette[row][col], DiscreteRows[row], true, {}});
}

TRect TCustomColorSelector::GetBoxArea() {
  const TRect c = ClientRect();
  return TRect(c.Left + FOffSetX, c.Top + FOffSetY, c.Right - FOffSetX, c.Bottom - FOffSetY);
}

void TCustomColorSelector::UpdateLayout() {
  if (FItems.empty()) {
    SetBounds(Left(), Top(), 100, 50);
    return;
  }
  FItemHot = -1;
  const TPoint size = GetColorBoxSize();
  const Integer w = size.X, h = size.Y, x0 = FOffSetX, y0 = FOffSetY;
  Integer x = x0, y = y0, col = 0, maxx = 0;
  bool gap = false;
  for (size_t i = 0; i < FItems.size(); ++i) {
    FItems[i].Rect = TRect(x, y, x + w, y + h);
    ++col;
    // Leaves x and y on the last box, since the panel's size is taken from them below.
    if (i + 1 == FItems.size()) break;
    // One free-standing box in a row is enough to put a gap below that row; framed rows touch each
    // other. With the defaults the six rows start at y = 4, 20, 32, 44, 56 and 68.
    if (FItems[i].ColorBoxPos == ipStandAlone) gap = true;
    if (col < FColumns) {
      x += w + FColumnGap;
    } else {
      if (gap) y += FColumnGap;
      gap = false;
      y += h;
      maxx = std::max(maxx, x);
      x = x0;
      col = 0;
    }
  }
  // maxx keeps the width of a full row when the last one is short. The 60 default boxes end at x =
  // 148, y = 68, which gives 148 + 12 + 4 + 1 = 165 by 68 + 12 + 4 = 84.
  SetBounds(Left(), Top(), std::max(x, maxx) + w + x0 + 1, y + h + y0);
  Invalidate();
}

void TCustomColorSelector::SetColumns(Integer Value) {
  if (Value == FColumns || Value < 1) return;
  FColumns = Value;
  UpdateLayout();
}

void TCustomColorSelector::SetColumnGap(Integer Value) {
  if (Value == FColumnGap) return;
  FColumnGap = Value;
  UpdateLayout();
}

void TCustomColorSelector::SetColorBoxWidth(Integer Value) {
  if (Value == FColorBoxWidth) return;
  FColorBoxWidth = Value;
  UpdateLayout();
}

void TCustomColorSelector::SetColorBoxHeight(Integer Value) {
  if (Value == FColorBoxHeight) return;
  FColorBoxHeight = Value;
  UpdateLayout();
}

void TCustomColorSelector::SetItemColorStyle(TSelectionColorStyle Value) {
  if (Value == FItemColorStyle) return;
  FItemColorStyle = Value;
  // Every style but scCustom brings the default frame colours back, so own colours have to be set
  // under scCustom.
  if (Value != scCustom) FColorBoxAppearance->LoadDefaults();
  Invalidate();
}

void TCustomColorSelector::InvalidateItem(Integer Index) {
  if (Index < 0 || Index >= ItemCount() || !HandleAllocated()) return;
  InvalidateRect(Handle(), &FItems[size_t(Index)].Rect, true);
}

// An index past the end or of a disabled box changes nothing. A negative one clears the selection,
// keeps SelectedColor and fires no event. Selecting the current box again does fire OnItemSelect,
// so a click on it can still close the popup.
void TCustomColorSelector::SetItemIndex(Integer Value) {
  if (Value >= ItemCount()) return;
  if (Value >= 0 && !FItems[size_t(Value)].Enabled) return;
  if (FItemIndex >= 0 && FItemIndex != Value) InvalidateItem(FItemIndex);
  FItemIndex = Value;
  if (Value < 0) return;
  FSelectedColor = FItems[size_t(Value)].Color;
  InvalidateItem(Value);
  if (OnItemSelect) OnItemSelect(this);
}

void TCustomColorSelector::SetItemHot(Integer Value) {
  if (Value == FItemHot) return;
  if (Value >= 0 && (Value >= ItemCount() || !FItems[size_t(Value)].Enabled)) return;
  // InvalidateItem ignores -1, so neither the old nor the new index needs a test here.
  InvalidateItem(FItemHot);
  FItemHot = Value;
  InvalidateItem(FItemHot);
}

void TCustomColorSelector::SetSelectedColor(TColor Value) {
  if (Value == FSelectedColor) return;
  if (Value == clNone) SetItemIndex(-1);
  // Set before the search, so that a colour without a box is still remembered. A match goes
  // through SetItemIndex and fires OnItemSelect, which is why the picker detaches its handler
  // while preparing the popup.
  FSelectedColor = Value;
  Integer found = -1;
  for (Integer i = 0; i < ItemCount(); ++i)
    if (FItems[size_t(i)].Color == Value) {
      found = i;
      break;
    }
  SetItemIndex(found);
}

Integer TCustomColorSelector::ItemAtPos(TPoint P) const {
  for (Integer i = 0; i < ItemCount(); ++i)
    if (const TRect& r = FItems[size_t(i)].Rect; P.X >= r.Left && P.X < r.Right && P.Y >= r.Top && P.Y < r.Bottom)
      return i;
  return -1;
}

void TCustomColorSelector::SelectFirst() {
  if (ItemCount() > 0) SetItemIndex(0);
}

void TCustomColorSelector::SelectLast() {
  if (ItemCount() > 0) SetItemIndex(ItemCount() - 1);
}

void TCustomColorSelector::SelectNext() {
  if (ItemCount() > 0 && FItemIndex < ItemCount() - 1) SetItemIndex(FItemIndex + 1);
}

void TCustomColorSelector::SelectPrevious() {
  if (ItemCount() == 0) return;
  SetItemIndex(FItemIndex < 0 ? 0 : std::max(FItemIndex - 1, 0));
}

void TCustomColorSelector::HotNext() {
  if (ItemCount() > 0 && FItemHot < ItemCount() - 1) SetItemHot(FItemHot + 1);
}

void TCustomColorSelector::HotPrevious() {
  if (ItemCount() == 0) return;
  SetItemHot(FItemHot < 0 ? 0 : std::max(FItemHot - 1, 0));
}

void TCustomColorSelector::HandleKey(Word Key, bool EditorEnabled, bool DroppedDown) {
  // Relies on the key codes from VK_PRIOR (33) to VK_DOWN (40) being consecutive.
  if (!Enabled() || Key < VK_PRIOR || Key > VK_DOWN || ItemCount() == 0) return;
  switch (Key) {
    case VK_NEXT:
    case VK_END: SelectLast(); break;
    case VK_PRIOR:
    case VK_HOME: SelectFirst(); break;
    case VK_LEFT:
    case VK_RIGHT:
      // While the popup is closed, Left and Right belong to the editor's caret.
      if (!DroppedDown && EditorEnabled) break;
      if (Key == VK_LEFT) SelectPrevious();
      else SelectNext();
      break;
    case VK_UP:
    case VK_DOWN: {
      if (!DroppedDown) {
        if (Key == VK_UP) SelectPrevious();
        else SelectNext();
        break;
      }
      // In the open popup Up and Down move a whole row: with ten columns, 23 goes to 33, while 55
      // has no box below it and stays. With nothing selected, either key starts at box 0.
      const Integer target = FItemIndex < 0 ? 0 : FItemIndex + (Key == VK_UP ? -FColumns : FColumns);
      if (target >= 0 && target < ItemCount()) SetItemIndex(target);
      break;
    }
    default: break;
  }
}

void TCustomColorSelector::DrawColorBox(Integer Index, TCanvas* Canvas) {
  if (Index < 0 || Index >= ItemCount() || !Canvas) return;
  const TColorBoxItem& item = FItems[size_t(Index)];
  const TColorBoxAppearance* a = FColorBoxAppearance.get();
  TColor outer = clNone, inner = clNone;
  const bool hot = Index == FItemHot, selected = Index == FItemIndex;
  if (hot) outer = a->OuterBorderColorHot, inner = a->InnerBorderColorHot;
  // Comes after the hot colours and replaces them, so a selected box looks the same under the
  // pointer.
  if (selected) outer = a->OuterBorderColorSelected, inner = a->InnerBorderColorSelected;
  TRect r = item.Rect;
  if (item.Color != clNone) {
    Canvas->Pen()->SetColor(item.Color);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(item.Color);
    Canvas->Rectangle(r);
  }
  if (hot || selected) {
    Canvas->Brush()->SetStyle(bsClear);
    if (outer != clNone) {
      Canvas->Pen()->SetColor(outer);
      Canvas->Rectangle(r);
      // The inner frame moves in by one pixel only when an outer one was drawn.
      r = TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    }
    if (inner != clNone) {
      Canvas->Pen()->SetColor(inner);
      Canvas->Rectangle(r);
    }
    return;
  }
  Canvas->Pen()->SetColor(a->BorderColor);
  // LineTo leaves out its end point. Lines therefore run to b + 1 to reach the last row, and the
  // corner at (rr, t) is set by the line that starts there.
  const Integer l = r.Left, t = r.Top, rr = r.Right - 1, b = r.Bottom - 1;
  auto line = [&](Integer X1, Integer Y1, Integer X2, Integer Y2) {
    Canvas->MoveTo(X1, Y1);
    Canvas->LineTo(X2, Y2);
  };
  switch (item.ColorBoxPos) {
    case ipStandAlone:
      Canvas->Brush()->SetStyle(bsClear);
      Canvas->Rectangle(r);
      break;
    case ipTop:
      line(l, b + 1, l, t), line(l, t, rr, t), line(rr, t, rr, b + 1);
      break;
    case ipMiddle:
      // Sides only, so a strip of shades shows no line between its boxes.
      line(l, t, l, b + 1), line(rr, t, rr, b + 1);
      break;
    case ipBottom:
      line(l, t, l, b), line(l, b, rr, b), line(rr, t, rr, b + 1);
      break;
  }
}

void TCustomColorSelector::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  for (Integer i = 0; i < ItemCount(); ++i) DrawColorBox(i, c);
}

void TCustomColorSelector::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAdvCustomColorSelectorPanel::MouseDown(Button, Shift, X, Y);
  const Integer i = ItemAtPos(TPoint(X, Y));
  if (i >= 0 && FItems[size_t(i)].Enabled) SetItemIndex(i);
}

void TCustomColorSelector::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TAdvCustomColorSelectorPanel::MouseMove(Shift, X, Y);
  Integer i = ItemAtPos(TPoint(X, Y));
  // Passing the disabled box on would make SetItemHot return early and leave the previous box lit.
  if (i >= 0 && !FItems[size_t(i)].Enabled) i = -1;
  SetItemHot(i);
}

void TCustomColorSelector::CMMouseLeave(TMessage& Message) {
  TAdvCustomColorSelectorPanel::CMMouseLeave(Message);
  // No move arrives once the pointer is outside, so the hot box has to be cleared here.
  SetItemHot(-1);
}
