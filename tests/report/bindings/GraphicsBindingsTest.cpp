// Drawing through the script bindings: a script in two dialects draws shapes, lines, text and a
// stretched picture on a bitmap; the pixels that matter are checked and the picture is written
// to test-output/script-drawing-<dialect>.png to be looked at.
#include <gtest/gtest.h>

#include "platform/graphics/Graphics.h"
#include "report/script/ScriptProgram.h"
#include "tests/report/support/ScriptTestHost.h"
#include "tests/support/TestSupport.h"

namespace {

// The dialect also becomes part of the test name and of the PNG file name, so it must hold only
// characters valid in both. The script must leave its result in a global variable called b.
struct TDrawing {
  const char* Dialect;
  const char* Source;
};

// Keeps no state: each case builds its own script host, so no variable of one dialect is seen by
// the other.
class GraphicsBindingsTest : public ::testing::TestWithParam<TDrawing> {};

// Runs the script to its end, takes the finished bitmap out of the script's variable b and probes
// single pixels. The same coordinates are checked for each dialect, so the sources have to draw
// the same picture.
TEST_P(GraphicsBindingsTest, AScriptDrawsOnABitmap) {
  TScriptTestHost Host(FromUtf8(GetParam().Dialect));
  // A failed run ends the test here, since there would be no bitmap to look at.
  ASSERT_TRUE(Host.Run(FromUtf8(GetParam().Source)))
      << ToUtf8(Host.Script()->ErrorMsg) << " at " << ToUtf8(Host.Script()->ErrorPos);
  auto* B = static_cast<TBitmap*>(
      VarToObject(Host.Script()->GetVariables(u"b"), TBitmap::StaticClass()));
  ASSERT_NE(B, nullptr);
  TCanvas* C = B->Canvas();
  // StretchDraw(10, 20, 110, 70, red): the 100 by 50 rectangle whose top-left is (10, 20).
  EXPECT_EQ(C->Pixels(10, 20), clRed);
  // The right and bottom edges are exclusive: 10 + 100 - 1 = 109 and 20 + 50 - 1 = 69 give the
  // last red pixel, and (110, 70) is background again.
  EXPECT_EQ(C->Pixels(109, 69), clRed);
  EXPECT_EQ(C->Pixels(110, 70), clWhite);
  EXPECT_EQ(C->Pixels(9, 20), clWhite);
  // The blue ellipse's centre and the green line.
  EXPECT_EQ(C->Pixels(170, 45), clBlue);
  // The line runs along y = 100 from x = 10 to 210, so x = 150 lies well inside it, on the middle
  // row of the 3-pixel pen.
  EXPECT_EQ(C->Pixels(150, 100), clGreen);
  // Text went somewhere below the line: some pixel there is no longer white.
  bool Inked = false;
  // The scan starts at 105 to stay clear of the thick green line at 100, which would count as ink,
  // and ends at the bitmap's height. Any colour but white will do, so the result doesn't depend on
  // glyph shapes or smoothing.
  for (Integer y = 105; y < 140 && !Inked; ++y)
    for (Integer x = 10; x < 200 && !Inked; ++x) Inked = C->Pixels(x, y) != clWhite;
  EXPECT_TRUE(Inked);
  // The pixel checks above don't stop the test when they fail, so the picture is still written and
  // can be compared with the failure.
  TPngImage Png;
  Png.Assign(B);
  Png.SaveToFile(FromUtf8(
      TestSupport::OutputPath(std::string("script-drawing-") + GetParam().Dialect + ".png").string()));
  // The script left its bitmap to the host.
  TObject::Free(B);
}

// The white rectangle comes first because the background checks and the text scan need a known
// colour. The stretched source is a single colour, so scaling 2 by 2 up to 100 by 50 can't blend
// in another one. The brush is cleared before the text so that only glyphs leave ink. Each script
// frees red itself but leaves b alive for the test.
INSTANTIATE_TEST_SUITE_P(
    Dialects, GraphicsBindingsTest,
    ::testing::Values(
        TDrawing{"ZoraduZivede",
                 "var b, red: TBitmap;\n"
                 "begin\n"
                 "  b := TBitmap.Create;\n"
                 "  b.Width := 220; b.Height := 140;\n"
                 "  b.Canvas.Brush.Color := clWhite;\n"
                 "  b.Canvas.Pen.Color := clWhite;\n"
                 "  b.Canvas.Rectangle(0, 0, 220, 140);\n"
                 "  red := TBitmap.Create;\n"
                 "  red.Width := 2; red.Height := 2;\n"
                 "  red.Canvas.Brush.Color := clRed; red.Canvas.Pen.Color := clRed;\n"
                 "  red.Canvas.Rectangle(0, 0, 2, 2);\n"
                 "  b.Canvas.StretchDraw(10, 20, 110, 70, red);\n"
                 "  b.Canvas.Brush.Color := clBlue; b.Canvas.Pen.Color := clNavy;\n"
                 "  b.Canvas.Ellipse(140, 20, 200, 70);\n"
                 "  b.Canvas.Pen.Color := clGreen; b.Canvas.Pen.Width := 3;\n"
                 "  b.Canvas.MoveTo(10, 100); b.Canvas.LineTo(210, 100);\n"
                 "  b.Canvas.Brush.Style := bsClear;\n"
                 "  b.Canvas.Font.Name := 'Tahoma'; b.Canvas.Font.Size := 14;\n"
                 "  b.Canvas.Font.Color := clBlack;\n"
                 "  b.Canvas.TextOut(10, 108, 'فاکتور ' + IntToStr(b.Canvas.TextWidth('ab')));\n"
                 "  red.Free;\n"
                 "end."},
        TDrawing{"JScript",
                 "var b, red;\n"
                 "b = new TBitmap();\n"
                 "b.Width = 220; b.Height = 140;\n"
                 "b.Canvas.Brush.Color = clWhite;\n"
                 "b.Canvas.Pen.Color = clWhite;\n"
                 "b.Canvas.Rectangle(0, 0, 220, 140);\n"
                 "red = new TBitmap();\n"
                 "red.Width = 2; red.Height = 2;\n"
                 "red.Canvas.Brush.Color = clRed; red.Canvas.Pen.Color = clRed;\n"
                 "red.Canvas.Rectangle(0, 0, 2, 2);\n"
                 "b.Canvas.StretchDraw(10, 20, 110, 70, red);\n"
                 "b.Canvas.Brush.Color = clBlue; b.Canvas.Pen.Color = clNavy;\n"
                 "b.Canvas.Ellipse(140, 20, 200, 70);\n"
                 "b.Canvas.Pen.Color = clGreen; b.Canvas.Pen.Width = 3;\n"
                 "b.Canvas.MoveTo(10, 100); b.Canvas.LineTo(210, 100);\n"
                 "b.Canvas.Brush.Style = bsClear;\n"
                 "b.Canvas.Font.Name = \"Tahoma\"; b.Canvas.Font.Size = 14;\n"
                 "b.Canvas.Font.Color = clBlack;\n"
                 "b.Canvas.TextOut(10, 108, \"فاکتور \" + IntToStr(b.Canvas.TextWidth(\"ab\")));\n"
                 "delete red;\n"}),
    [](const ::testing::TestParamInfo<TDrawing>& Info) { return std::string(Info.param.Dialect); });

}  // namespace
