// Views, frames and shapes on devices: device rectangles, the drop shadow, frame sides and their
// ends, hatches, the seven shape figures and the double frame, checked by pixels and by the
// recorded drawing calls; and whole sheets of frames, hatches and shapes at two scales compared
// with reference pictures, on a bitmap and through the PDF printer.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/graphics/Gdi.h"
#include "report/model/document/Bands.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ShapeView.h"
#include "tests/report/model/DrawingSupport.h"
#include "tests/report/model/ModelUnits.h"
#include "tests/support/TestSupport.h"

using namespace DrawingSupport;

namespace {

class ViewDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureModelUnits();
    page = new TfrxReportPage(&report);
  }
  TfrxView* View(Extended L, Extended T, Extended W, Extended H) {
    auto* v = new TfrxView(page);
    v->SetBounds(L, T, W, H);
    return v;
  }
  TfrxShapeView* Shape(TfrxShapeKind Kind, Extended L, Extended T, Extended W, Extended H) {
    auto* s = new TfrxShapeView(page);
    s->SetShape(Kind);
    s->SetBounds(L, T, W, H);
    return s;
  }
  TfrxReport report{nullptr};
  TfrxReportPage* page = nullptr;
};

// The drawing calls one draw request records, by record type.
std::vector<TEnhMetaRecord> Recorded(const std::function<void(TCanvas*)>& Draw) {
  HDC dc = CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
  {
    TCanvas canvas;
    canvas.SetHandle(dc);
    Draw(&canvas);
    canvas.SetHandle(nullptr);
  }
  HENHMETAFILE mf = CloseEnhMetaFile(dc);
  std::vector<TEnhMetaRecord> out;
  EnumEnhMetaFile(nullptr, mf, [&](const TEnhMetaRecord& R) {
    out.push_back(R);
    return true;
  }, nullptr);
  DeleteEnhMetaFile(mf);
  return out;
}

std::vector<TEnhMetaRecord> OfType(const std::vector<TEnhMetaRecord>& All, TEmrType Type) {
  std::vector<TEnhMetaRecord> out;
  for (const auto& r : All)
    if (r.iType == Type) out.push_back(r);
  return out;
}

bool IsWhite(TBitmap* B, Integer X, Integer Y) { return PixelAt(B, X, Y) == clWhite; }

}  // namespace

TEST_F(ViewDrawingTest, DeviceRectanglesRoundHalfToEven) {
  const struct {
    Extended Left, Top, Width, Height, Scale, OffsetX, OffsetY;
    Integer X, Y, X1, Y1;
  } cases[] = {
      {10.5L, 0, 20, 10, 1, 0, 0, 10, 0, 30, 10},      // 10.5 goes down to 10, 30.5 to 30
      {11.5L, 0, 20, 10, 1, 0, 0, 12, 0, 32, 10},      // 11.5 goes up to 12
      {10, 10, 20, 10, 1.5L, 0, 0, 15, 15, 45, 30},
      {3, 1, 5, 3, 2, 0.5L, 0.5L, 6, 2, 16, 8},         // 6.5 to 6, 2.5 to 2, 16.5 to 16, 8.5 to 8
      {-10.5L, -2.5L, 21, 5, 1, 0, 0, -10, -2, 10, 2},  // halves below zero go to even too
  };
  TfrxView* v = View(0, 0, 0, 0);
  for (const auto& c : cases) {
    v->SetBounds(c.Left, c.Top, c.Width, c.Height);
    auto sheet = NewSheet(4, 4);
    v->SetupDrawArea(sheet->Canvas(), c.Scale, c.Scale, c.OffsetX, c.OffsetY);
    EXPECT_EQ(v->FX, c.X) << double(c.Left);
    EXPECT_EQ(v->FY, c.Y) << double(c.Top);
    EXPECT_EQ(v->FX1, c.X1) << double(c.Left);
    EXPECT_EQ(v->FY1, c.Y1) << double(c.Top);
    EXPECT_EQ(v->FDX, c.X1 - c.X);
    EXPECT_EQ(v->FDY, c.Y1 - c.Y);
  }
  // A view inside a band: the band's place counts.
  auto* band = new TfrxMasterData(page);
  band->SetBounds(0, 100, 500, 30);
  auto* inner = new TfrxView(band);
  inner->SetBounds(5, 5, 10, 10);
  auto sheet = NewSheet(4, 4);
  inner->SetupDrawArea(sheet->Canvas(), 1, 1, 0, 0);
  EXPECT_EQ(inner->FY, 105);
  // A broken file's absurd sizes stay within integers instead of overflowing.
  v->SetBounds(0, 0, 1e30L, 1e30L);
  v->SetupDrawArea(sheet->Canvas(), 1, 1, 0, 0);
  EXPECT_GT(v->FX1, 0);
}

TEST_F(ViewDrawingTest, DropShadowLiesInsideTheBounds) {
  TfrxView* v = View(10, 10, 100, 20);
  v->SetColor(clYellow);
  v->Frame()->SetDropShadow(true);
  v->Frame()->SetShadowColor(clBlue);
  v->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  auto sheet = NewSheet(140, 50);
  v->Draw(sheet->Canvas(), 1, 1, 0, 0);
  SavePng(sheet.get(), OutputPath("shadow-100x20"));
  EXPECT_EQ(v->FDX, 96);
  EXPECT_EQ(v->FDY, 16);
  // Fill inside the frame, frame on its edges, shadow strips 4 wide right and below.
  EXPECT_EQ(PixelAt(sheet.get(), 50, 18), clYellow);
  EXPECT_EQ(PixelAt(sheet.get(), 10, 18), clBlack);
  EXPECT_EQ(PixelAt(sheet.get(), 106, 18), clBlack);
  for (Integer x : {107, 108, 109}) EXPECT_EQ(PixelAt(sheet.get(), x, 18), clBlue) << x;
  EXPECT_TRUE(IsWhite(sheet.get(), 110, 18));
  for (Integer y : {27, 28, 29}) EXPECT_EQ(PixelAt(sheet.get(), 50, y), clBlue) << y;
  EXPECT_TRUE(IsWhite(sheet.get(), 50, 30));
  // The shadow starts one shadow width in from the top and the left.
  EXPECT_TRUE(IsWhite(sheet.get(), 108, 12));
  EXPECT_EQ(PixelAt(sheet.get(), 108, 14), clBlue);
  EXPECT_TRUE(IsWhite(sheet.get(), 12, 28));
  EXPECT_EQ(PixelAt(sheet.get(), 14, 28), clBlue);

  // A frame of width 0 draws no side, the shadow still.
  auto bare = NewSheet(140, 50);
  v->SetColor(clNone);
  v->Frame()->SetWidth(0);
  v->Draw(bare->Canvas(), 1, 1, 0, 0);
  EXPECT_TRUE(IsWhite(bare.get(), 10, 18));
  EXPECT_EQ(PixelAt(bare.get(), 108, 18), clBlue);
}

TEST_F(ViewDrawingTest, SolidSidesMeetInTheCornersAndPullInAtFreeEnds) {
  // Left and top, width 3: the left side reaches the top side, and stops short of the free
  // bottom end by half its width; the two sides meet, so they are one stroke through the corner.
  TfrxView* v = View(20, 20, 60, 40);
  v->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftTop});
  v->Frame()->SetWidth(3);
  auto records = Recorded([&](TCanvas* c) { v->Draw(c, 1, 1, 0, 0); });
  auto strokes = OfType(records, EMR_POLYLINE);
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_TRUE(OfType(records, EMR_LINETO).empty());
  // From the left side's free end (FY1 - 3 div 2) up to the corner, then along the top to its
  // free end, pulled in the same way.
  EXPECT_EQ(strokes[0].Params, (std::vector<Integer>{20, 59, 20, 20, 79, 20}));
  // A geometric pen with square ends and mitred joins, three pixels wide.
  auto pens = OfType(records, EMR_SELECTPEN);
  ASSERT_FALSE(pens.empty());
  bool wide = false;
  for (const auto& p : pens)
    wide = wide ||
           (p.Pen.elpWidth == 3 && (p.Pen.elpPenStyle & PS_ENDCAP_MASK) == PS_ENDCAP_SQUARE &&
            (p.Pen.elpPenStyle & PS_JOIN_MASK) == PS_JOIN_MITER);
  EXPECT_TRUE(wide);

  auto sheet = NewSheet(100, 80);
  v->Draw(sheet->Canvas(), 1, 1, 0, 0);
  EXPECT_EQ(PixelAt(sheet.get(), 20, 40), clBlack);
  EXPECT_EQ(PixelAt(sheet.get(), 40, 20), clBlack);
  EXPECT_TRUE(IsWhite(sheet.get(), 20, 62));
}

TEST_F(ViewDrawingTest, NoFrameColourOrNoSidesDrawsNoFrame) {
  const struct {
    const char* Name;
    std::function<void(TfrxFrame*)> Set;
  } cases[] = {
      {"no sides", [](TfrxFrame* f) { f->SetTyp(TfrxFrameTypes{}); }},
      {"no colour", [](TfrxFrame* f) { f->SetColor(clNone); }},
      {"no width", [](TfrxFrame* f) { f->SetWidth(0); }},
      {"a negative width", [](TfrxFrame* f) { f->SetWidth(-3); }},
  };
  for (const auto& c : cases) {
    TfrxView* v = View(10, 10, 30, 20);
    v->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
    c.Set(v->Frame());
    auto sheet = NewSheet(50, 40);
    v->Draw(sheet->Canvas(), 1, 1, 0, 0);
    for (Integer y = 0; y < 40; ++y)
      for (Integer x = 0; x < 50; ++x) ASSERT_TRUE(IsWhite(sheet.get(), x, y)) << c.Name;
  }
}

// Sides alike are drawn together; sides of different colours one by one. Both must cover the
// same pixels, for every set of sides, width and scale: one side's colour off by one unit makes
// the same frame go the side-by-side way.
TEST_F(ViewDrawingTest, SidesDrawnTogetherCoverWhatTheyCoverOneByOne) {
  const TColor colour = TColor(0x204060), nearly = TColor(0x204061);
  const TfrxFrameType sides[] = {ftLeft, ftRight, ftTop, ftBottom};
  for (Extended width : {1.0L, 2.0L, 3.0L, 5.0L})
    for (Extended scale : {1.0L, 1.5L, 2.3L})
      for (Integer set = 1; set < 16; ++set) {
        TfrxFrameTypes typ;
        for (Integer i = 0; i < 4; ++i)
          if (set & (1 << i)) typ.Include(sides[i]);
        auto draw = [&](bool Alike) {
          TfrxView* v = View(10, 12, 31, 23);
          v->Frame()->SetTyp(typ);
          v->Frame()->SetWidth(width);
          v->Frame()->SetColor(colour);
          if (!Alike) v->Frame()->BottomLine()->SetColor(nearly);
          auto sheet = NewSheet(120, 100);
          v->Draw(sheet->Canvas(), scale, scale, 3, 2);
          return sheet;
        };
        auto together = draw(true), apart = draw(false);
        const TRect all(0, 0, 120, 100);
        ASSERT_FALSE(InkBounds(together.get(), all).IsEmpty()) << set;
        const TDifference d = Compare(together.get(), apart.get(), 4);
        EXPECT_TRUE(d.SameSize);
        EXPECT_EQ(d.Pixels, 0) << "sides " << set << ", width " << double(width) << ", scale " << double(scale);
      }
}

TEST_F(ViewDrawingTest, HatchesFollowTheFrameColourWithoutAStrayOutline) {
  TfrxView* v = View(10, 10, 40, 40);
  v->SetBrushStyle(bsCross);
  v->Frame()->SetColor(clRed);
  auto sheet = NewSheet(60, 60);
  // A pen left on the canvas by earlier drawing must not outline the hatch.
  sheet->Canvas()->Pen()->SetColor(clGreen);
  sheet->Canvas()->Pen()->SetWidth(3);
  v->Draw(sheet->Canvas(), 1, 1, 0, 0);
  Integer red = 0, other = 0;
  for (Integer y = 0; y < 60; ++y)
    for (Integer x = 0; x < 60; ++x) {
      TColor c = PixelAt(sheet.get(), x, y);
      if (c == clRed) ++red;
      else if (c != clWhite) ++other;
    }
  EXPECT_GT(red, 100);
  EXPECT_EQ(other, 0);
  // The hatch covers the area the frame lines run along, and nothing outside it.
  for (Integer i = 0; i < 60; ++i) {
    EXPECT_TRUE(IsWhite(sheet.get(), i, 9));
    EXPECT_TRUE(IsWhite(sheet.get(), 9, i));
    EXPECT_TRUE(IsWhite(sheet.get(), i, 51));
    EXPECT_TRUE(IsWhite(sheet.get(), 51, i));
  }
  // Without a frame colour there is nothing to hatch with.
  auto none = NewSheet(60, 60);
  v->Frame()->SetColor(clNone);
  v->Draw(none->Canvas(), 1, 1, 0, 0);
  for (Integer y = 0; y < 60; ++y)
    for (Integer x = 0; x < 60; ++x) ASSERT_TRUE(IsWhite(none.get(), x, y));
}

TEST_F(ViewDrawingTest, ShapeFiguresInDevicePixels) {
  // A 40 x 100 device rectangle at (10, 20): each figure's drawing call.
  struct TCase {
    TfrxShapeKind Kind;
    TEmrType Type;
    std::vector<Integer> Params;
  };
  const TCase cases[] = {
      {skRectangle, EMR_RECTANGLE, {10, 20, 51, 121}},
      {skRoundRectangle, EMR_ROUNDRECT, {10, 20, 51, 121, 10, 10}},  // Curve 0: 40 div 4
      {skEllipse, EMR_ELLIPSE, {10, 20, 51, 121}},
      {skTriangle, EMR_POLYGON, {50, 120, 10, 120, 30, 20, 50, 120}},
      {skDiamond, EMR_POLYGON, {30, 20, 50, 70, 30, 120, 10, 70}},
  };
  for (const auto& c : cases) {
    TfrxShapeView* s = Shape(c.Kind, 10, 20, 40, 100);
    auto records = OfType(Recorded([&](TCanvas* cv) { s->Draw(cv, 1, 1, 0, 0); }), c.Type);
    ASSERT_EQ(records.size(), 1u) << int(c.Kind);
    EXPECT_EQ(records[0].Params, c.Params) << int(c.Kind);
  }
  // A curve of its own is in tens of report pixels, scaled.
  TfrxShapeView* round = Shape(skRoundRectangle, 10, 20, 40, 100);
  round->SetCurve(2);
  auto rr = OfType(Recorded([&](TCanvas* cv) { round->Draw(cv, 1.5L, 1.5L, 0, 0); }),
                   EMR_ROUNDRECT);
  ASSERT_EQ(rr.size(), 1u);
  EXPECT_EQ(rr[0].Params[4], 30);
  // Diagonals: as many one-pixel lines as the frame is wide, corner to corner.
  TfrxShapeView* d1 = Shape(skDiagonal1, 10, 20, 40, 100);
  d1->Frame()->SetWidth(3);
  auto all = Recorded([&](TCanvas* cv) { d1->Draw(cv, 1, 1, 0, 0); });
  auto moves = OfType(all, EMR_MOVETOEX);
  auto lines = OfType(all, EMR_LINETO);
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_EQ(moves[0].Params, (std::vector<Integer>{9, 120}));
  EXPECT_EQ(lines[0].Params, (std::vector<Integer>{49, 20}));
  EXPECT_EQ(moves[2].Params, (std::vector<Integer>{11, 120}));
  TfrxShapeView* d2 = Shape(skDiagonal2, 10, 20, 100, 40);
  auto d2lines = OfType(Recorded([&](TCanvas* cv) { d2->Draw(cv, 1, 1, 0, 0); }), EMR_LINETO);
  ASSERT_EQ(d2lines.size(), 1u);
  EXPECT_EQ(d2lines[0].Params, (std::vector<Integer>{110, 60}));
}

TEST_F(ViewDrawingTest, ShapeOutlineOnlyCoversItsDeviceRectangle) {
  TfrxShapeView* s = Shape(skRectangle, 10, 10, 30, 20);
  auto sheet = NewSheet(60, 40);
  s->Draw(sheet->Canvas(), 1, 1, 0, 0);
  // Outline from FX to FX1 inclusive, nothing inside.
  EXPECT_EQ(PixelAt(sheet.get(), 10, 20), clBlack);
  EXPECT_EQ(PixelAt(sheet.get(), 40, 20), clBlack);
  EXPECT_EQ(PixelAt(sheet.get(), 25, 10), clBlack);
  EXPECT_EQ(PixelAt(sheet.get(), 25, 30), clBlack);
  EXPECT_TRUE(IsWhite(sheet.get(), 25, 20));
  EXPECT_TRUE(IsWhite(sheet.get(), 41, 20));
  EXPECT_TRUE(IsWhite(sheet.get(), 25, 31));
}

TEST_F(ViewDrawingTest, HatchedShapeIsFilledFirstThenHatchedInTheFrameColour) {
  TfrxShapeView* s = Shape(skRectangle, 10, 10, 40, 40);
  s->SetColor(clYellow);
  s->SetBrushStyle(bsHorizontal);
  s->Frame()->SetColor(clRed);
  auto sheet = NewSheet(60, 60);
  s->Draw(sheet->Canvas(), 1, 1, 0, 0);
  Integer yellow = 0, red = 0;
  for (Integer y = 11; y < 50; ++y)
    for (Integer x = 11; x < 50; ++x) {
      TColor c = PixelAt(sheet.get(), x, y);
      yellow += c == clYellow;
      red += c == clRed;
    }
  EXPECT_GT(yellow, 800);
  EXPECT_GT(red, 100);
  EXPECT_EQ(yellow + red, 39 * 39);
  auto records = Recorded([&](TCanvas* cv) { s->Draw(cv, 1, 1, 0, 0); });
  EXPECT_EQ(OfType(records, EMR_RECTANGLE).size(), 2u);
}

TEST_F(ViewDrawingTest, DoubleFrameShapesDrawTwiceAndLeaveTheObjectAsItWas) {
  TfrxShapeView* s = Shape(skEllipse, 10, 10, 100, 60);
  s->Frame()->SetStyle(fsDouble);
  s->Frame()->TopLine()->SetStyle(fsDash);  // a side of its own style survives drawing
  auto records = OfType(Recorded([&](TCanvas* cv) { s->Draw(cv, 1, 1, 0, 0); }), EMR_ELLIPSE);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Params, (std::vector<Integer>{10, 10, 111, 71}));
  // Two report pixels inside (the frame is 1 wide).
  EXPECT_EQ(records[1].Params, (std::vector<Integer>{12, 12, 109, 69}));
  EXPECT_EQ(s->Left(), 10);
  EXPECT_EQ(s->Top(), 10);
  EXPECT_EQ(s->Width(), 100);
  EXPECT_EQ(s->Height(), 60);
  EXPECT_EQ(s->Frame()->Style(), fsDouble);
  EXPECT_EQ(s->Frame()->LeftLine()->Style(), fsDouble);
  EXPECT_EQ(s->Frame()->TopLine()->Style(), fsDash);

  const struct {
    TfrxShapeKind Kind;
    std::vector<Integer> Inner;  // the second figure's first numbers
  } insets[] = {
      {skRectangle, {14, 14, 107, 67}},  // width 2: 4 in, 8 narrower
      {skTriangle, {102, 66, 18, 66}},   // 8 in; 16 narrower, 12 lower
      {skDiamond, {60, 16, 104, 40}},    // 6 in, 12 smaller
  };
  for (const auto& k : insets) {
    TfrxShapeView* t = Shape(k.Kind, 10, 10, 100, 60);
    t->Frame()->SetStyle(fsDouble);
    t->Frame()->SetWidth(2);
    auto all = Recorded([&](TCanvas* cv) { t->Draw(cv, 1, 1, 0, 0); });
    auto figures = OfType(all, k.Kind == skRectangle ? EMR_RECTANGLE : EMR_POLYGON);
    ASSERT_EQ(figures.size(), 2u) << int(k.Kind);
    std::vector<Integer> head(figures[1].Params.begin(),
                              figures[1].Params.begin() + Integer(k.Inner.size()));
    EXPECT_EQ(head, k.Inner) << int(k.Kind);
  }
}

TEST_F(ViewDrawingTest, MetafileReplayMatchesDirectDrawing) {
  // The same views drawn on a bitmap and recorded, then played back: identical pixels.
  TfrxView* v = View(5, 5, 70, 30);
  v->SetColor(clYellow);
  v->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  v->Frame()->SetStyle(fsDashDot);
  v->Frame()->SetDropShadow(true);
  TfrxShapeView* s = Shape(skDiamond, 90, 5, 40, 30);
  s->SetBrushStyle(bsDiagCross);
  TfrxView* dots = View(140, 5, 40, 30);
  dots->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  dots->Frame()->SetStyle(fsAltDot);
  dots->Frame()->SetWidth(2);
  auto draw = [&](TCanvas* c) {
    v->Draw(c, 1, 1, 0, 0);
    s->Draw(c, 1, 1, 0, 0);
    dots->Draw(c, 1, 1, 0, 0);
  };
  // 192 x 48 pixels at 96 dpi, in hundredths of a millimetre.
  const TRect sheet(0, 0, 192, 48), frame(0, 0, 5080, 1270);
  auto direct = NewSheet(sheet.Right, sheet.Bottom);
  draw(direct->Canvas());
  HDC dc = CreateEnhMetaFile(nullptr, nullptr, &frame, nullptr);
  {
    TCanvas canvas;
    canvas.SetHandle(dc);
    draw(&canvas);
    canvas.SetHandle(nullptr);
  }
  HENHMETAFILE mf = CloseEnhMetaFile(dc);
  auto replayed = NewSheet(sheet.Right, sheet.Bottom);
  PlayEnhMetaFile(replayed->Canvas()->Handle(), mf, &sheet);
  DeleteEnhMetaFile(mf);
  SavePng(direct.get(), OutputPath("replay-direct"));
  SavePng(replayed.get(), OutputPath("replay-played"));
  TDifference d = Compare(direct.get(), replayed.get(), 0);
  EXPECT_TRUE(d.SameSize);
  EXPECT_EQ(d.Pixels, 0);
}

TEST_F(ViewDrawingTest, SubreportShowsItsFrameFillAndName) {
  auto* sub = new TfrxSubreport(page);
  sub->SetName(u"Subreport1");
  sub->SetBounds(10, 10, 120, 30);
  auto sheet = NewSheet(150, 50);
  sub->Draw(sheet->Canvas(), 1, 1, 0, 0);
  SavePng(sheet.get(), OutputPath("subreport"));
  EXPECT_EQ(PixelAt(sheet.get(), 10, 25), clBlack);
  EXPECT_EQ(PixelAt(sheet.get(), 125, 35), clSilver);
  // The name, in black text, in the top left corner.
  Integer ink = 0;
  for (Integer y = 12; y < 26; ++y)
    for (Integer x = 12; x < 80; ++x) ink += PixelAt(sheet.get(), x, y) != clSilver;
  EXPECT_GT(ink, 20);
}
