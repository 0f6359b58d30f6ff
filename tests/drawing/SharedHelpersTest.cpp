// Helpers the drawing layer keeps for the layers above it: the two readings of a "#RRGGBB"
// colour, the line-by-line gradient, the version text, picture addresses, and the guards that
// put a canvas back also when drawing raises.
#include <gtest/gtest.h>

#include <memory>

#include "drawing/CellDrawing.h"
#include "drawing/ComponentVersion.h"
#include "drawing/DrawingGuards.h"
#include "drawing/GdiPlusPicture.h"
#include "drawing/MiniHtml.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/GuiApplication.h"
#include "tests/drawing/GdiPlusTestSupport.h"

namespace {

using GdiPlusTest::White;

}  // namespace

TEST(SharedHelpers, HexColoursReadPerChannelOrWhole) {
  // Well-formed values read alike.
  EXPECT_EQ(HTMLHexToColor(u"#FF8000", THexColorReading::PerChannel), TColor(0x0080FF));
  EXPECT_EQ(HTMLHexToColor(u"#FF8000", THexColorReading::WholeValue), TColor(0x0080FF));
  // A short value: the channels that are there, or black.
  EXPECT_EQ(HTMLHexToColor(u"#12", THexColorReading::PerChannel), TColor(0x12));
  EXPECT_EQ(HTMLHexToColor(u"#12", THexColorReading::WholeValue), TColor(0));
  // A stray character: clamped in its channel, or carried into the next one.
  EXPECT_EQ(HTMLHexToColor(u"#GG0000", THexColorReading::PerChannel), TColor(0xFF));
  EXPECT_EQ(HTMLHexToColor(u"#GG0000", THexColorReading::WholeValue), TColor(0x110));
  // Names are read from one table whatever the reading.
  EXPECT_EQ(HTMLColorFromName(u"clInfoBk", THexColorReading::WholeValue), TColor(0xFF000018));
  EXPECT_EQ(HTMLColorFromName(u"#00FF00", THexColorReading::WholeValue), TColor(0x00FF00));
}

TEST(SharedHelpers, LineGradientStepsByTruncation) {
  EXPECT_EQ(LineGradientColor(clBlack, clWhite, 0, 2), TColor(0x000000));
  EXPECT_EQ(LineGradientColor(clBlack, clWhite, 1, 2), TColor(0x7F7F7F));
  EXPECT_EQ(LineGradientColor(clBlack, clWhite, 2, 2), TColor(0xFFFFFF));
  EXPECT_EQ(LineGradientColor(clWhite, clBlack, 1, 3), TColor(0xAAAAAA));
  auto b = White(10, 10);
  FillLineGradient(b->Canvas(), clBlack, clWhite, TRect(2, 2, 8, 6), false);
  for (Integer y = 2; y < 6; ++y) {
    EXPECT_EQ(b->Canvas()->Pixels(2, y), LineGradientColor(clBlack, clWhite, y - 2, 4)) << y;
    EXPECT_EQ(b->Canvas()->Pixels(7, y), LineGradientColor(clBlack, clWhite, y - 2, 4)) << y;
  }
  EXPECT_EQ(b->Canvas()->Pixels(2, 6), clWhite);
  EXPECT_EQ(b->Canvas()->Pixels(8, 2), clWhite);
  // An end colour of clNone is the start colour; an empty rectangle still gets its first line.
  FillLineGradient(b->Canvas(), clRed, clNone, TRect(0, 8, 4, 8), false);
  EXPECT_EQ(b->Canvas()->Pixels(0, 8), clRed);
  EXPECT_EQ(b->Canvas()->Pixels(0, 9), clWhite);
}

TEST(SharedHelpers, VersionNumbersReadByteByByte) {
  EXPECT_EQ(VersionNumberText(0x01030000), u"1.3.0.0");
  EXPECT_EQ(VersionNumberText(0x06000104), u"6.0.1.4");
  EXPECT_EQ(VersionNumberText(0xFF0A0B0C), u"255.10.11.12");
}

TEST(SharedHelpers, PictureAddresses) {
  String rest;
  EXPECT_EQ(SplitPictureAddress(u"res://Logo", rest), TPictureAddress::Resource);
  EXPECT_EQ(rest, u"Logo");
  EXPECT_EQ(SplitPictureAddress(u"File://C/A.png", rest), TPictureAddress::File);
  EXPECT_EQ(rest, u"C/A.png");
  EXPECT_EQ(SplitPictureAddress(u"http://x", rest), TPictureAddress::Other);
  EXPECT_EQ(rest, u"");
}

TEST(SharedHelpers, CanvasGuardsPutTheCanvasBackWhenDrawingRaises) {
  auto b = White(20, 20);
  TCanvas* c = b->Canvas();
  c->Font()->SetName(u"Tahoma");
  c->Font()->SetSize(9);
  try {
    TSavedCanvasFont font(c);
    c->Font()->SetSize(30);
    throw Exception(u"stop");
  } catch (const Exception&) {
  }
  EXPECT_EQ(c->Font()->Size(), 9);
  try {
    TSavedCanvasDC dc(c);
    IntersectClipRect(c->Handle(), 0, 0, 5, 5);
    throw Exception(u"stop");
  } catch (const Exception&) {
  }
  // The clip is gone again: a fill reaches the whole bitmap.
  c->Brush()->SetColor(clBlue);
  c->FillRect(TRect(0, 0, 20, 20));
  EXPECT_EQ(c->Pixels(15, 15), clBlue);
}
