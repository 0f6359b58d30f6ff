/*
 * Exercises a GDI-style drawing API by drawing into small in-memory bitmaps and reading the result
 * back, pixel by pixel or as the box around whatever is no longer white. Each test builds its own
 * device contexts, so no state passes from one test to the next. Within a test the order of calls
 * matters: modes, layouts and selected objects stay in force until changed, and a pen, brush or
 * font has to be deselected before it can be deleted. Printer output is checked from outside, by
 * running PDF tools on the finished file, and two tests also save a picture for viewing.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "platform/graphics/internal/DcQt.h"
#include "platform/graphics/Gdi.h"
#include "tests/platform/graphics/GraphicsTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace GraphicsTestSupport;

// ---- Map modes and mirroring ---------------------------------------------------------------

TEST(GdiMapModes, FixedModesMapTheirUnitsToDevicePixels) {
  TMemDC m(200, 200);
  struct Case {
    Integer Mode;
    TPoint Logical;
    TPoint Device;
  };
  // The screen counts as 96 pixels per inch, so each fixed mode is checked with lengths of whole
  // or half inches: 254 tenths of a millimetre, 1000 thousandths of an inch and 1440 twips all
  // give 96 pixels. Except in MM_TEXT, y runs upwards, which is why a negative logical y gives a
  // positive device y.
  const Case cases[] = {
      {MM_TEXT, {10, 20}, {10, 20}},        {MM_LOMETRIC, {254, -254}, {96, 96}},
      {MM_HIMETRIC, {2540, -5080}, {96, 192}}, {MM_LOENGLISH, {100, -50}, {96, 48}},
      {MM_HIENGLISH, {1000, 1000}, {96, -96}}, {MM_TWIPS, {1440, -720}, {96, 48}},
  };
  for (const Case& c : cases) {
    SetMapMode(m.DC, c.Mode);
    // The conversion overwrites the point in place, so it works on a copy and the table entry
    // stays available for the check of the way back. That check can demand equality because every
    // case falls on a whole pixel.
    TPoint p = c.Logical;
    ASSERT_TRUE(LPtoDP(m.DC, &p, 1));
    EXPECT_EQ(p, c.Device) << "mode " << c.Mode;
    ASSERT_TRUE(DPtoLP(m.DC, &p, 1));
    EXPECT_EQ(p, c.Logical) << "mode " << c.Mode;
  }
}

TEST(GdiMapModes, AnisotropicAndIsotropicExtents) {
  TMemDC m(200, 200);
  SetMapMode(m.DC, MM_ANISOTROPIC);
  SetWindowExtEx(m.DC, 1000, 500, nullptr);
  SetViewportExtEx(m.DC, 100, 100, nullptr);
  SetWindowOrgEx(m.DC, 100, 0, nullptr);
  SetViewportOrgEx(m.DC, 10, 20, nullptr);
  // x is (600 - 100) * 100 / 1000 + 10 = 60 and y is 250 * 100 / 500 + 20 = 70: the window origin
  // is taken off before scaling, the viewport origin added after it.
  TPoint p(600, 250);
  LPtoDP(m.DC, &p, 1);
  EXPECT_EQ(p, TPoint(60, 70));
  // Isotropic keeps one scale on both axes: the smaller one.
  SetMapMode(m.DC, MM_ISOTROPIC);
  // The window extent goes first because the viewport extent is fitted against it. The scales
  // asked for are 100/1000 = 0.1 across and 100/500 = 0.2 down; 0.1 wins, so the viewport height
  // shrinks to 500 * 0.1 = 50.
  SetWindowExtEx(m.DC, 1000, 500, nullptr);
  SetViewportExtEx(m.DC, 100, 100, nullptr);
  TSize vp;
  GetViewportExtEx(m.DC, &vp);
  EXPECT_EQ(vp, TSize(100, 50));
  // Extents are ignored outside the scalable modes.
  SetMapMode(m.DC, MM_TEXT);
  // The call still reports success here, but the extent reads back as 1 x 1.
  EXPECT_TRUE(SetWindowExtEx(m.DC, 7, 7, nullptr));
  TSize we;
  GetWindowExtEx(m.DC, &we);
  EXPECT_EQ(we, TSize(1, 1));
}

TEST(GdiMapModes, SaveAndRestoreBringBackTheState) {
  TMemDC m(50, 50);
  SetTextColor(m.DC, RGB(1, 2, 3));
  Integer level = SaveDC(m.DC);
  EXPECT_EQ(level, 1);
  SetMapMode(m.DC, MM_LOMETRIC);
  SetTextColor(m.DC, RGB(9, 9, 9));
  SetLayout(m.DC, LAYOUT_RTL);
  HFONT f = CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
  SelectObject(m.DC, f);
  EXPECT_FALSE(DeleteObject(f));  // selected
  // -1 names the most recently saved state. Restoring also selects the earlier font again, and
  // that is what lets the DeleteObject below succeed where the one above was refused.
  ASSERT_TRUE(RestoreDC(m.DC, -1));
  EXPECT_EQ(GetMapMode(m.DC), MM_TEXT);
  EXPECT_EQ(GetTextColor(m.DC), RGB(1, 2, 3));
  EXPECT_EQ(GetLayout(m.DC), 0u);
  EXPECT_TRUE(DeleteObject(f));
  EXPECT_FALSE(RestoreDC(m.DC, 1));  // nothing saved any more
}

TEST(GdiMirroring, ShapesAtZeroLandAtTheRightEdge) {
  TMemDC m(100, 40);
  SetLayout(m.DC, LAYOUT_RTL);
  // On a mirrored DC pixel column x lands in column 99 - x of the 100 wide bitmap, so logical
  // columns 0 to 9 fill device columns 90 to 99.
  TRect r(0, 0, 10, 10);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(m.DC, &r, red);
  EXPECT_EQ(m.Ink(), QRect(90, 0, 10, 10));
  EXPECT_EQ(m.At(99, 0), RGB(255, 0, 0));
  EXPECT_EQ(m.At(89, 0), RGB(255, 255, 255));
  SelectObject(m.DC, red);
  SelectObject(m.DC, GetStockObject(NULL_PEN));
  // Logical columns 20 to 29 are filled, and column 29 becomes device column 99 - 29 = 70, the new
  // left end of the ink.
  Rectangle(m.DC, 20, 20, 31, 31);  // without a pen one pixel smaller: 10 x 10
  QRect all = m.Ink();
  EXPECT_EQ(all.left(), 70);
  SetPixel(m.DC, 0, 35, RGB(0, 0, 255));
  EXPECT_EQ(m.At(99, 35), RGB(0, 0, 255));
  // GetPixel takes logical coordinates and mirrors them as SetPixel did, whereas At reads the
  // bitmap by device column; the same pixel is therefore 0 here and 99 above.
  EXPECT_EQ(GetPixel(m.DC, 0, 35), RGB(0, 0, 255));
  TPoint p(0, 0);
  LPtoDP(m.DC, &p, 1);
  // A point converts as an edge between pixels, not as a pixel: edge 0 becomes edge 100, although
  // pixel 0 becomes pixel 99.
  EXPECT_EQ(p.X, 100);
  // Takes the red brush out of the DC so that it can be deleted.
  SelectObject(m.DC, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
  Save(m.Image(), "mirrored-shapes.png");
}

// A line on a mirrored DC covers the mirror image of the pixels it covers unmirrored, whichever
// way it runs.
TEST(GdiMirroring, ALineIsTheMirrorImageOfTheUnmirroredLine) {
  struct Case {
    const char* Name;
    TPoint From, To;
  };
  const Case cases[] = {{"rightwards", {10, 5}, {30, 5}},
                        {"leftwards", {30, 7}, {10, 7}},
                        {"downwards", {12, 2}, {12, 20}},
                        {"upwards", {14, 20}, {14, 2}},
                        {"corner", {40, 30}, {20, 30}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemDC plain(50, 40), mirrored(50, 40);
    SetLayout(mirrored.DC, LAYOUT_RTL);
    for (TMemDC* m : {&plain, &mirrored}) {
      MoveToEx(m->DC, c.From.X, c.From.Y, nullptr);
      LineTo(m->DC, c.To.X, c.To.Y);
      // Continues from the current position that the first LineTo left at the corner, so the joint
      // between two segments is mirrored as well.
      if (std::string(c.Name) == "corner") LineTo(m->DC, 20, 38);
    }
    const QRect ink = plain.Ink();
    // Two blank bitmaps would also be mirror images of each other, so the comparison means
    // something only once there is ink.
    ASSERT_FALSE(ink.isEmpty());
    // The left edge of the mirrored box is the width less the old right edge. For "rightwards" the
    // ink starts at 10 and is 20 wide, which gives 50 - 10 - 20 = 20.
    EXPECT_EQ(mirrored.Ink(), QRect(50 - ink.left() - ink.width(), ink.top(), ink.width(), ink.height()));
    EXPECT_EQ(mirrored.Image().mirrored(true, false), plain.Image());
  }
}

// The same holds for the lines the fast route leaves to the stroker: dotted and dashed lines,
// the shortest lines, slanting lines and wide pens.
TEST(GdiMirroring, EveryLineIsTheMirrorImageOfTheUnmirroredLine) {
  struct Case {
    const char* Name;
    Integer Style, Width;
    TPoint From, To;
  };
  const Case cases[] = {
      {"dotted across", PS_DOT, 1, {5, 5}, {40, 5}},       {"dashed across", PS_DASH, 1, {40, 9}, {2, 9}},
      {"dotted down", PS_DOT, 1, {12, 2}, {12, 30}},       {"one pixel", PS_SOLID, 1, {20, 12}, {21, 12}},
      {"one pixel down", PS_SOLID, 1, {20, 14}, {20, 15}}, {"slanting", PS_SOLID, 1, {3, 4}, {40, 25}},
      {"slanting back", PS_SOLID, 1, {40, 4}, {7, 33}},    {"wide across", PS_SOLID, 3, {10, 20}, {30, 20}},
      {"wide down", PS_SOLID, 2, {25, 5}, {25, 30}},       {"wide slanting", PS_SOLID, 3, {5, 5}, {35, 30}},
      {"wide dashed", PS_DASH, 2, {5, 36}, {45, 36}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemDC plain(50, 40), mirrored(50, 40);
    SetLayout(mirrored.DC, LAYOUT_RTL);
    for (TMemDC* m : {&plain, &mirrored}) {
      HPEN pen = CreatePen(c.Style, c.Width, RGB(0, 0, 0));
      HGDIOBJ old = SelectObject(m->DC, pen);
      MoveToEx(m->DC, c.From.X, c.From.Y, nullptr);
      LineTo(m->DC, c.To.X, c.To.Y);
      // The pen has to leave the DC before it is deleted, so the previous one is put back first.
      SelectObject(m->DC, old);
      DeleteObject(pen);
    }
    ASSERT_FALSE(plain.Ink().isEmpty());
    EXPECT_EQ(mirrored.Image().mirrored(true, false), plain.Image());
  }
}

// ---- Shapes --------------------------------------------------------------------------------

TEST(GdiShapes, OnePixelPenCoversLeftToRightMinusOne) {
  TMemDC m(40, 40);
  SelectObject(m.DC, GetStockObject(NULL_BRUSH));
  Rectangle(m.DC, 5, 5, 15, 12);
  EXPECT_EQ(m.Ink(), QRect(5, 5, 10, 7));
  TMemDC l(40, 40);
  MoveToEx(l.DC, 2, 3, nullptr);
  LineTo(l.DC, 12, 3);  // the end point is not drawn
  EXPECT_EQ(l.Ink(), QRect(2, 3, 10, 1));
  TPoint cp;
  // The current position moves to the end point even though that pixel stays undrawn, so a
  // following LineTo starts by drawing it.
  GetCurrentPositionEx(l.DC, &cp);
  EXPECT_EQ(cp, TPoint(12, 3));
}

// An outline of any size covers its rectangle's first and last column and row, the lower-right
// corner included: each pixel of the rectangle is read back, for pens and for frames.
TEST(GdiShapes, SmallOutlinesCoverTheirLastColumnAndRow) {
  struct Shape {
    const char* Name;
    std::function<void(HDC, const TRect&)> Draw;
  };
  const Shape shapes[] = {
      {"rectangle", [](HDC DC, const TRect& R) { Rectangle(DC, R.Left, R.Top, R.Right, R.Bottom); }},
      {"frame", [](HDC DC, const TRect& R) { FrameRect(DC, &R, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))); }},
      // Through the corner pixels themselves.
      {"polygon",
       [](HDC DC, const TRect& R) {
         // Polygon points name the pixels the outline runs through, whereas a rectangle's right
         // and bottom lie one past its last pixel; hence the - 1.
         const TPoint p[] = {
             {R.Left, R.Top}, {R.Right - 1, R.Top}, {R.Right - 1, R.Bottom - 1}, {R.Left, R.Bottom - 1}};
         Polygon(DC, p, 4);
       }},
      {"closed polyline",
       [](HDC DC, const TRect& R) {
         const TPoint p[] = {{R.Left, R.Top},
                             {R.Right - 1, R.Top},
                             {R.Right - 1, R.Bottom - 1},
                             {R.Left, R.Bottom - 1},
                             {R.Left, R.Top}};
         Polyline(DC, p, 5);
         SetPixel(DC, R.Left, R.Top, RGB(0, 0, 0));  // the last point is not drawn
       }},
  };
  for (const Shape& s : shapes)
    for (Integer w = 2; w <= 6; ++w)
      for (Integer h = 2; h <= 6; ++h) {
        TMemDC m(20, 20);
        // Without a brush the interior stays white, so a pixel wrongly drawn inside the outline
        // shows up in the comparison.
        SelectObject(m.DC, GetStockObject(NULL_BRUSH));
        const TRect r(5, 7, 5 + w, 7 + h);
        s.Draw(m.DC, r);
        std::string got, want;
        // The scan begins one pixel outside the rectangle and ends one pixel beyond it, so an
        // outline that is too large fails as well as one with gaps.
        for (Integer y = r.Top - 1; y <= r.Bottom; ++y) {
          for (Integer x = r.Left - 1; x <= r.Right; ++x) {
            const bool inside = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
            // This is also true for some pixels outside the rectangle, such as the one above the
            // top left corner, and so it counts only together with inside. A 3 x 3 shape expects
            // ### over #.# over ###; with a side of 2 every pixel is edge.
            const bool edge = x == r.Left || x == r.Right - 1 || y == r.Top || y == r.Bottom - 1;
            want += inside && edge ? '#' : '.';
            got += m.At(x, y) == RGB(255, 255, 255) ? '.' : '#';
          }
          got += '\n';
          want += '\n';
        }
        // Comparing whole pictures as text makes a failure print both of them, which shows where
        // the pixels differ.
        EXPECT_EQ(got, want) << s.Name << " " << w << " x " << h;
      }
}

// A small polygon's outline covers each of its corners, in either reading order of the DC: the
// colour cube's hexagon frames had their lower right corner a pixel inside, which left a gap.
TEST(GdiShapes, PolygonOutlinesCoverEveryCorner) {
  for (bool mirrored : {false, true})
    for (Integer b : {2, 3, 4, 6})
      for (Integer a : {1, 2, 3}) {
        TMemDC m(40, 40);
        if (mirrored) SetLayout(m.DC, LAYOUT_RTL);
        SelectObject(m.DC, GetStockObject(NULL_BRUSH));
        const Integer X = 20, Y = 20;
        // The corners go round from the upper left, with the two tips above and below the centre.
        // The largest case, b = 6 and a = 3, spans 14 to 26 both ways and so stays inside the 40 x
        // 40 bitmap, mirrored or not.
        const TPoint p[] = {{X - b, Y - a}, {X, Y - 2 * a}, {X + b, Y - a},
                            {X + b, Y + a}, {X, Y + 2 * a}, {X - b, Y + a}};
        Polygon(m.DC, p, 6);
        for (const TPoint& q : p) {
          // Read through the DC, which mirrors as it drew.
          EXPECT_EQ(GetPixel(m.DC, q.X, q.Y), RGB(0, 0, 0))
              << "corner " << q.X << "," << q.Y << " of " << b << " x " << a << (mirrored ? " mirrored" : "");
        }
        // Nothing outside the corners' box.
        const QRect ink = m.Ink();
        // Both end columns are drawn, which adds the 1: b = 2 runs from 18 to 22, five columns.
        // Mirroring moves the box but keeps its size, so one check serves both layouts.
        EXPECT_EQ(ink.width(), 2 * b + 1);
        EXPECT_EQ(ink.height(), 4 * a + 1);
      }
}

TEST(GdiShapes, PensAndBrushesDrawWhatTheySay) {
  TMemDC m(320, 200);
  LOGBRUSH lb{BS_SOLID, RGB(0, 0, 160), 0};
  // Lengths alternate between drawn and skipped: 12 on, 4 off, 2 on, 4 off. That is 14 of every 22
  // units drawn, roughly two thirds of an edge, and the loose bounds on the pixel count below
  // allow for where the pattern starts.
  DWORD dashes[] = {12, 4, 2, 4};
  HPEN geo = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_BEVEL, 5, &lb, 4, dashes);
  ASSERT_NE(geo, nullptr);
  HPEN dot = CreatePen(PS_DOT, 1, RGB(200, 0, 0));
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 128, 0));
  HGDIOBJ oldPen = SelectObject(m.DC, geo);
  HGDIOBJ oldBrush = SelectObject(m.DC, hatch);
  Rectangle(m.DC, 10, 10, 110, 80);
  SelectObject(m.DC, dot);
  Ellipse(m.DC, 130, 10, 230, 80);
  RoundRect(m.DC, 240, 10, 310, 80, 20, 20);
  // The box comes first, then the start and end points, which GDI joins counterclockwise by
  // default: a quarter for the pie, the upper half for the chord and three quarters for the arc.
  Pie(m.DC, 10, 100, 90, 180, 90, 140, 50, 100);
  Chord(m.DC, 110, 100, 190, 180, 190, 140, 110, 140);
  Arc(m.DC, 210, 100, 290, 180, 290, 140, 250, 180);
  // The points are in the order of a star drawn in one stroke, so its lines cross and go round the
  // middle twice. Alternate filling would leave that middle empty; WINDING fills it.
  TPoint star[] = {{160, 110}, {175, 190}, {130, 135}, {190, 135}, {145, 190}};
  SetPolyFillMode(m.DC, WINDING);
  SelectObject(m.DC, GetStockObject(GRAY_BRUSH));
  Polygon(m.DC, star, 5);
  SelectObject(m.DC, oldPen);
  SelectObject(m.DC, oldBrush);
  DeleteObject(geo);
  DeleteObject(dot);
  DeleteObject(hatch);
  Save(m.Image(), "shapes.png");
  // The hatched interior shows both colours; the pie is filled from its centre.
  EXPECT_EQ(m.At(60, 45) == RGB(0, 128, 0) || m.At(61, 45) == RGB(0, 128, 0) || m.At(62, 45) == RGB(0, 128, 0) ||
                m.At(63, 45) == RGB(0, 128, 0),
            true);
  // The dashed geometric pen: five pixels wide, on for part of its length only.
  int on = 0;
  for (int x = 10; x < 110; ++x) on += m.At(x, 10) == RGB(0, 0, 160);
  EXPECT_GT(on, 40);
  EXPECT_LT(on, 90);
  // A pen five wide centred on row 10 covers rows 8 to 12, so row 8 is the outermost one it
  // reaches.
  EXPECT_EQ(m.At(60, 8), RGB(0, 0, 160) ) << "width";
  EXPECT_EQ(m.At(160, 150), RGB(128, 128, 128));  // winding fills the star's middle
}

TEST(GdiShapes, DrawEdgeUsesTheSystemColoursAndAdjusts) {
  TMemDC m(30, 30);
  TRect r(0, 0, 20, 20);
  DrawEdge(m.DC, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
  // BF_ADJUST shrinks the caller's rectangle to what is left inside the edge, which is two pixels
  // thick on each side. Below, columns 0 and 19 are the outer ring, 1 and 18 the inner one.
  EXPECT_EQ(r, TRect(2, 2, 18, 18));
  EXPECT_EQ(m.At(0, 5), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(m.At(1, 5), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(m.At(19, 5), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(m.At(18, 5), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(m.At(10, 10), GetSysColor(COLOR_BTNFACE));
  TRect box(22, 0, 30, 8);
  EXPECT_TRUE(DrawFrameControl(m.DC, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED));
}

// ---- Clipping ------------------------------------------------------------------------------

TEST(GdiClip, ClipRegionsLimitDrawing) {
  TMemDC m(60, 60);
  TRect all(0, 0, 60, 60);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  // An empty region that only serves to receive the clip region. GetClipRgn returns 0 while the DC
  // has no clip, and 1 once it has filled this in.
  HRGN none = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(m.DC, none), 0);
  EXPECT_EQ(IntersectClipRect(m.DC, 10, 10, 50, 50), SIMPLEREGION);
  EXPECT_EQ(ExcludeClipRect(m.DC, 20, 20, 30, 30), COMPLEXREGION);
  FillRect(m.DC, &all, black);
  // The ink box does not reveal the hole cut at 20 to 30, so single pixels inside and outside the
  // hole are read as well.
  EXPECT_EQ(m.Ink(), QRect(10, 10, 40, 40));
  EXPECT_EQ(m.At(25, 25), RGB(255, 255, 255));
  EXPECT_EQ(m.At(15, 15), RGB(0, 0, 0));
  TRect box;
  EXPECT_EQ(GetClipBox(m.DC, &box), COMPLEXREGION);
  EXPECT_EQ(box, TRect(10, 10, 50, 50));
  EXPECT_EQ(GetClipRgn(m.DC, none), 1);
  EXPECT_TRUE(PtInRegion(none, 10, 10));
  EXPECT_FALSE(PtInRegion(none, 25, 25));
  DeleteObject(none);
  // The meta region stays when the clip is removed.
  SetMetaRgn(m.DC);
  SelectClipRgn(m.DC, nullptr);
  // The clip rectangle of 10 to 50 has moved into the meta region, which selecting a null region
  // does not touch, so (5, 5) stays hidden.
  EXPECT_FALSE(PtVisible(m.DC, 5, 5));
  EXPECT_TRUE(PtVisible(m.DC, 12, 12));
  HRGN ell = CreateEllipticRgn(20, 20, 60, 60);
  SelectClipRgn(m.DC, ell);
  // The ellipse has its centre at (40, 40) and a radius of 20. (22, 22) is 18 away on both axes,
  // about 25 in all, and so lies outside although it is within the bounding box.
  EXPECT_FALSE(PtVisible(m.DC, 22, 22));  // outside the ellipse
  EXPECT_TRUE(PtVisible(m.DC, 40, 40));
  DeleteObject(ell);
}

TEST(GdiClip, MapModeAppliesToClipRectangles) {
  TMemDC m(100, 100);
  SetMapMode(m.DC, MM_LOENGLISH);  // 100 units per inch, y up
  IntersectClipRect(m.DC, 0, 0, 50, -50);
  // 1000 units are 960 pixels, far more than the bitmap, so only the clip can limit the ink: 50
  // hundredths of an inch are 48 pixels.
  TRect all(0, 0, 1000, -1000);
  FillRect(m.DC, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(m.Ink(), QRect(0, 0, 48, 48));
}

// ---- Raster operations ---------------------------------------------------------------------

TEST(GdiRop, TernaryOperationsOnPixels) {
  // Chosen so that the bits of the three colours, taken together, meet entries 1 to 7 of the
  // operation's truth table.
  const COLORREF S = RGB(0xF0, 0x0F, 0xAA), D = RGB(0xCC, 0x33, 0x55), P = RGB(0x0F, 0xFF, 0x3C);
  // Works out the expected colour independently of BitBlt. The operation code is a truth table of
  // eight bits, and each colour bit looks up its own entry.
  auto bits = [](Byte rop, Cardinal p, Cardinal s, Cardinal d) {
    Cardinal r = 0;
    for (int i = 0; i < 24; ++i) {
      // The pattern bit weighs 4, the source bit 2 and the destination bit 1. With SRCCOPY, code
      // 0xCC, entries 2, 3, 6 and 7 are set, exactly those where the source bit is 1.
      int idx = ((p >> i) & 1) << 2 | ((s >> i) & 1) << 1 | ((d >> i) & 1);
      r |= static_cast<Cardinal>((rop >> idx) & 1) << i;
    }
    return r;
  };
  struct Case {
    DWORD Rop;
    const char* Name;
  };
  const Case cases[] = {{SRCCOPY, "SRCCOPY"},     {SRCAND, "SRCAND"},       {SRCINVERT, "SRCINVERT"},
                        {SRCPAINT, "SRCPAINT"},   {PATCOPY, "PATCOPY"},     {DSTINVERT, "DSTINVERT"},
                        {0x00B8074A, "PSDPxax"},  {NOTSRCCOPY, "NOTSRCCOPY"}, {BLACKNESS, "BLACKNESS"},
                        {WHITENESS, "WHITENESS"}, {MERGECOPY, "MERGECOPY"}, {PATINVERT, "PATINVERT"}};
  TMemDC src(4, 4);
  TRect r(0, 0, 4, 4);
  HBRUSH sb = CreateSolidBrush(S);
  FillRect(src.DC, &r, sb);
  DeleteObject(sb);
  for (const Case& c : cases) {
    TMemDC dst(4, 4);
    HBRUSH db = CreateSolidBrush(D), pb = CreateSolidBrush(P);
    FillRect(dst.DC, &r, db);
    HGDIOBJ old = SelectObject(dst.DC, pb);
    // The blit covers only the middle 2 x 2 pixels of the 4 x 4 bitmap, which leaves a border to
    // show that nothing outside was touched.
    ASSERT_TRUE(BitBlt(dst.DC, 1, 1, 2, 2, src.DC, 0, 0, c.Rop)) << c.Name;
    SelectObject(dst.DC, old);
    DeleteObject(db);
    DeleteObject(pb);
    // The truth table sits in bits 16 to 23 of the operation code, so 0x00B8074A gives 0xB8.
    Byte rop = static_cast<Byte>(c.Rop >> 16);
    EXPECT_EQ(dst.At(1, 1), bits(rop, P, S, D)) << c.Name;
    EXPECT_EQ(dst.At(0, 0), D) << c.Name << " outside the rectangle";
  }
}

TEST(GdiRop, MonochromeSourcesTakeTheDestinationsColours) {
  TMemDC mono(2, 1, 1);
  SetPixel(mono.DC, 0, 0, RGB(0, 0, 0));
  SetPixel(mono.DC, 1, 0, RGB(255, 255, 255));
  TMemDC dst(2, 1);
  SetTextColor(dst.DC, RGB(200, 0, 0));
  SetBkColor(dst.DC, RGB(0, 0, 200));
  // A black source pixel takes the destination's text colour and a white one its background
  // colour.
  BitBlt(dst.DC, 0, 0, 2, 1, mono.DC, 0, 0, SRCCOPY);
  EXPECT_EQ(dst.At(0, 0), RGB(200, 0, 0));
  EXPECT_EQ(dst.At(1, 0), RGB(0, 0, 200));
  // And colour to monochrome: the source's background colour becomes white.
  TMemDC colour(2, 1);
  SetPixel(colour.DC, 0, 0, RGB(10, 20, 30));
  SetBkColor(colour.DC, RGB(10, 20, 30));
  TMemDC mask(2, 1, 1);
  // The second colour pixel was never set and is still white. That differs from the background
  // colour chosen on the source DC, so it becomes black in the mask.
  BitBlt(mask.DC, 0, 0, 2, 1, colour.DC, 0, 0, SRCCOPY);
  EXPECT_EQ(mask.At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(mask.At(1, 0), RGB(0, 0, 0));
}

TEST(GdiRop, CompatibleBitmapOfAFreshMemoryDCIsMonochrome) {
  EnsureApp();
  // A new memory DC holds a monochrome bitmap until another is selected, and a bitmap made to
  // match it is therefore monochrome too. With a null DC the screen format is used, 32 bits.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP b = CreateCompatibleBitmap(dc, 8, 8);
  BITMAP bm;
  ASSERT_EQ(GetObject(b, sizeof(bm), &bm), static_cast<Integer>(sizeof(BITMAP)));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HBITMAP c = CreateCompatibleBitmap(nullptr, 8, 8);
  GetObject(c, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  DeleteObject(b);
  DeleteObject(c);
  DeleteDC(dc);
}

TEST(GdiRop, Rop2MixesThePen) {
  TMemDC m(10, 3);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SelectObject(m.DC, red);
  SetROP2(m.DC, R2_XORPEN);
  MoveToEx(m.DC, 0, 1, nullptr);
  LineTo(m.DC, 10, 1);
  // The white background XORed with the red pen, 0xFFFFFF with red cleared, is cyan. Drawing the
  // same line again gives white back.
  EXPECT_EQ(m.At(5, 1), RGB(0, 255, 255));
  MoveToEx(m.DC, 0, 1, nullptr);
  LineTo(m.DC, 10, 1);
  EXPECT_EQ(m.At(5, 1), RGB(255, 255, 255));
  SetROP2(m.DC, R2_NOP);
  // Runs back from where the last line ended. R2_NOP leaves the pixels as they are, so the bitmap
  // must still have no ink.
  LineTo(m.DC, 0, 1);
  EXPECT_EQ(m.Ink(), QRect());
  SelectObject(m.DC, GetStockObject(BLACK_PEN));
  DeleteObject(red);
}

TEST(GdiRop, StretchAndDibs) {
  TMemDC m(20, 20);
  // A 2 x 2 bottom-up 24-bit DIB: bottom row red, blue; top row green, white.
  std::vector<Byte> bits = {0, 0, 255, 255, 0, 0, 0, 0, 0, 255, 0, 255, 255, 255, 0, 0};
  // A positive height means the rows are stored from the bottom up. Pixels are blue, green, red,
  // and each row is padded to a multiple of four bytes: 2 * 3 = 6 becomes 8, hence the two zeros
  // at the end of each row.
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = 2;
  bi.bmiHeader.biHeight = 2;
  bi.bmiHeader.biBitCount = 24;
  // The result counts source rows, not destination rows, so it is 2. Each source pixel grows to a
  // 10 x 10 block, and the samples below lie well inside three of the blocks.
  EXPECT_EQ(StretchDIBits(m.DC, 0, 0, 20, 20, 0, 0, 2, 2, bits.data(), &bi, DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(m.At(2, 18), RGB(255, 0, 0));
  EXPECT_EQ(m.At(18, 18), RGB(0, 0, 255));
  EXPECT_EQ(m.At(2, 2), RGB(0, 255, 0));
  // GetDIBits gives the rows back bottom-up.
  BITMAPINFO out{};
  out.bmiHeader.biWidth = 20;
  out.bmiHeader.biHeight = 20;
  out.bmiHeader.biBitCount = 32;
  std::vector<Byte> px(20 * 20 * 4);
  EXPECT_EQ(GetDIBits(m.DC, m.Bitmap, 0, 20, px.data(), &out, DIB_RGB_COLORS), 20);
  EXPECT_EQ(px[2], 255);  // first pixel of the bottom row: red
  EXPECT_EQ(px[0], 0);
}

TEST(GdiCaps, DevicesReportTheirKindAndResolution) {
  TMemDC m(300, 200);
  EXPECT_EQ(GetDeviceCaps(m.DC, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(m.DC, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(m.DC, TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_EQ(GetDeviceCaps(m.DC, HORZRES), 300);
  EXPECT_EQ(GetDeviceCaps(m.DC, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(m.DC, PLANES), 1);
  TestSupport::TempDir tmp;
  // The arguments are paper width and height in millimetres, dots per inch and the margin in
  // millimetres. 210 / 25.4 * 300 rounds to 2480, 297 to 3508 and the margin of 5 to 59; the
  // printable width is then 2480 - 2 * 59 pixels, or 210 - 2 * 5 = 200 mm.
  HDC pdf = CreatePdfPrinterDC(QString::fromStdString((tmp / "p.pdf").string()).toStdU16String(), 210, 297, 300, 5);
  EXPECT_EQ(GetDeviceCaps(pdf, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(pdf, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(pdf, PHYSICALWIDTH), 2480);
  EXPECT_EQ(GetDeviceCaps(pdf, PHYSICALHEIGHT), 3508);
  EXPECT_EQ(GetDeviceCaps(pdf, PHYSICALOFFSETX), 59);
  EXPECT_EQ(GetDeviceCaps(pdf, HORZRES), 2480 - 2 * 59);
  EXPECT_EQ(GetDeviceCaps(pdf, HORZSIZE), 200);
  DeleteDC(pdf);
  HDC mf = CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetDeviceCaps(mf, TECHNOLOGY), DT_METAFILE);
  // Closing ends the recording DC and hands back a metafile handle, which has to be deleted
  // separately.
  DeleteEnhMetaFile(CloseEnhMetaFile(mf));
  // A page without width throws, unlike bad handles, which are reported through return values.
  EXPECT_THROW(CreatePdfPrinterDC(u"x.pdf", 0, 297, 300), EArgumentException);
}

TEST(GdiCaps, InvalidHandlesFailQuietly) {
  TMemDC m(4, 4);
  HDC dead = CreateCompatibleDC(nullptr);
  DeleteDC(dead);
  EXPECT_FALSE(Rectangle(dead, 0, 0, 1, 1));
  EXPECT_EQ(GetDeviceCaps(dead, LOGPIXELSX), 0);
  EXPECT_EQ(SelectObject(m.DC, nullptr), nullptr);
  HBRUSH b = CreateSolidBrush(0);
  // The variable keeps the old handle value, so the calls below check that a stale handle is
  // recognised and refused.
  DeleteObject(b);
  EXPECT_EQ(GetObjectType(b), 0u);
  EXPECT_EQ(SelectObject(m.DC, b), nullptr);
  EXPECT_FALSE(DeleteObject(b));
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));  // stock objects stay
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), OBJ_BRUSH);
}

TEST(GdiPrinter, PdfPrinterWritesOnePagePerStartPage) {
  EnsureApp();
  TestSupport::TempDir tmp;
  std::string file = TestSupport::OutputPath("graphics/doc.pdf").string();
  HDC dc = CreatePdfPrinterDC(QString::fromStdString(file).toStdU16String(), 100, 50, 150);
  EXPECT_LT(StartPage(dc), 0);  // no document yet
  DOCINFO di;
  di.lpszDocName = u"doc";
  ASSERT_GT(StartDoc(dc, &di), 0);
  // A second document cannot start while one is open.
  EXPECT_LT(StartDoc(dc, &di), 0);
  for (int page = 0; page < 3; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    HBRUSH b = CreateSolidBrush(RGB(0, 0, 200));
    TRect r(100, 100, 300, 200);
    FillRect(dc, &r, b);
    DeleteObject(b);
    // The outline below surrounds the blue rectangle, and a filling brush would paint over it.
    HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // The page is 100 x 50 mm, about 590 x 295 pixels at 150 dpi, so this outlines the whole page.
    Rectangle(dc, 0, 0, 590, 295);
    SelectObject(dc, old);
    EXPECT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  std::string out = (tmp / "info.txt").string();
  REQUIRE_TOOLS("pdfinfo", "pdftoppm");
  ASSERT_EQ(std::system(("pdfinfo '" + file + "' > '" + out + "'").c_str()), 0);
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t at = text.find("Pages:");
  ASSERT_NE(at, std::string::npos);
  // Six is the length of "Pages:", and stoi skips the blanks that follow it.
  EXPECT_EQ(std::stoi(text.substr(at + 6)), 3) << text;
  // The rectangle sits where the page's pixels say: 100 px at 150 dpi is 16.9 mm.
  std::string png = (tmp / "p").string();
  // Rendering at the printer's own 150 dpi makes one picture pixel equal one device pixel, so
  // drawing coordinates can be looked up directly. Page 2 is rendered, and -singlefile keeps the
  // page number out of the file name.
  ASSERT_EQ(std::system(("pdftoppm -r 150 -png -f 2 -singlefile '" + file + "' '" + png + "'").c_str()), 0);
  QImage page(QString::fromStdString(png + ".png"));
  ASSERT_FALSE(page.isNull());
  // 100 mm at 150 dpi is 590.55 pixels, so one pixel of rounding either way is accepted.
  EXPECT_NEAR(page.width(), 591, 1);
  EXPECT_NEAR(page.height(), 295, 1);
  EXPECT_EQ(qBlue(page.pixel(200, 150)), 200);
  EXPECT_EQ(qRed(page.pixel(200, 150)), 0);
  // Ten pixels left of the blue rectangle the page must still be white; the mask drops the alpha
  // byte.
  EXPECT_EQ(page.pixel(90, 150) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(GdiMirroring, BitmapsAreMirroredUnlessPreserved) {
  TMemDC src(2, 1);
  SetPixel(src.DC, 0, 0, RGB(255, 0, 0));
  SetPixel(src.DC, 1, 0, RGB(0, 0, 255));
  struct Case {
    DWORD Layout;
    COLORREF AtRightEdge;
  };
  for (const Case& c : {Case{LAYOUT_RTL, RGB(255, 0, 0)}, Case{LAYOUT_RTL | LAYOUT_BITMAPORIENTATIONPRESERVED, RGB(0, 0, 255)}}) {
    TMemDC dst(10, 1);
    SetLayout(dst.DC, c.Layout);
    // The two pixels land in columns 8 and 9 with either layout. Plain mirroring also turns the
    // picture round, putting its first pixel, red, at the right edge; with the orientation
    // preserved the last one, blue, is there.
    BitBlt(dst.DC, 0, 0, 2, 1, src.DC, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.At(9, 0), c.AtRightEdge) << c.Layout;
    EXPECT_EQ(dst.Ink(), QRect(8, 0, 2, 1));
  }
}

TEST(GdiShapes, InvertingTwiceRestores) {
  TMemDC m(30, 30);
  TRect r(5, 5, 25, 25);
  HBRUSH b = CreateSolidBrush(RGB(10, 100, 200));
  FillRect(m.DC, &r, b);
  DeleteObject(b);
  // A deep copy, so the drawing that follows cannot change the picture it is compared with.
  QImage before = m.Image().copy();
  // Overlaps both the filled square and the white margin, so two colours are inverted: (10, 100,
  // 200) becomes (245, 155, 55) and white becomes black.
  TRect inv(0, 0, 15, 15);
  InvertRect(m.DC, &inv);
  EXPECT_EQ(m.At(10, 10), RGB(245, 155, 55));
  EXPECT_EQ(m.At(2, 2), RGB(0, 0, 0));
  InvertRect(m.DC, &inv);
  DrawFocusRect(m.DC, &r);
  // Shows that the focus rectangle did leave a mark; otherwise the check after the second call,
  // which erases it, would pass even if nothing were drawn.
  EXPECT_NE(m.Image(), before);
  DrawFocusRect(m.DC, &r);
  EXPECT_EQ(m.Image(), before);
}

TEST(GdiCaps, DCOverAPaintDevice) {
  EnsureApp();
  QImage img(40, 20, QImage::Format_RGB32);
  img.fill(Qt::white);
  // The DC draws into the caller's image rather than a bitmap of its own, so the image has to
  // outlive the DC.
  HDC dc = CreatePaintDeviceDC(&img, TDcKind::Window);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 40);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
  SetPixel(dc, 3, 4, RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(dc, 3, 4), RGB(1, 2, 3));
  DeleteDC(dc);
  // Read after DeleteDC, when the pixels must have reached the image. Qt keeps red in the high
  // byte of the colour, whereas a COLORREF has it in the low byte, so RGB(1, 2, 3) reads as
  // 0x010203 here.
  EXPECT_EQ(img.pixel(3, 4) & 0xFFFFFF, 0x010203u);
}
