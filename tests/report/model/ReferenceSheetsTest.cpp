// Sheets of frames (every style at several widths, a fill, two sides only, a drop shadow),
// hatches and the seven shapes, drawn at scale 1 and at scale 2 with an offset, on a bitmap and
// through the PDF printer, compared with checked-in reference pictures. The pictures are left
// in the build tree's test-output/report/model to look at.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ShapeView.h"
#include "tests/report/model/DrawingSupport.h"
#include "tests/report/model/ModelUnits.h"
#include "tests/support/TestSupport.h"

using namespace DrawingSupport;

namespace {

constexpr TColor Yellow = 0x00FFFF;
constexpr TColor LightBlue = 0xF0D8A0;
constexpr TColor Grey = 0x808080;

const TfrxFrameTypes AllSides{ftLeft, ftRight, ftTop, ftBottom};

// A page of views laid out in report pixels, drawn at a scale and offset.
struct TSheet {
  TfrxReport Report{nullptr};
  TfrxReportPage* Page = new TfrxReportPage(&Report);
  Integer Width = 0, Height = 0;  // at scale 1

  template <class T>
  T* Add(Extended L, Extended T0, Extended W, Extended H) {
    auto* v = new T(Page);
    v->SetBounds(L, T0, W, H);
    return v;
  }
  void Draw(TCanvas* Canvas, Extended Scale, Extended OffsetX, Extended OffsetY) {
    for (Integer i = 0; i < Page->Objects()->Count(); ++i)
      if (auto* v = dynamic_cast<TfrxView*>(Page->Objects()->Items(i)))
        v->Draw(Canvas, Scale, Scale, OffsetX, OffsetY);
  }
};

// Rows: the eight styles. Columns: widths 1, 2, 3 and 5 without fill; width 3 over a fill;
// width 3 on the left and top sides only; width 2 with a drop shadow.
void BuildFrames(TSheet& S) {
  const Extended cellW = 60, cellH = 34, gap = 16;
  const Integer columns = 7;
  for (Integer row = 0; row < 8; ++row) {
    for (Integer col = 0; col < columns; ++col) {
      auto* v = S.Add<TfrxView>(gap + col * (cellW + gap), gap + row * (cellH + gap), cellW, cellH);
      TfrxFrame* f = v->Frame();
      f->SetTyp(AllSides);
      f->SetStyle(TfrxFrameStyle(row));
      f->SetColor(row % 2 ? clBlue : clBlack);
      const Extended widths[] = {1, 2, 3, 5, 3, 3, 2};
      f->SetWidth(widths[col]);
      if (col == 4) v->SetColor(Yellow);
      if (col == 5) f->SetTyp(TfrxFrameTypes{ftLeft, ftTop});
      if (col == 6) {
        f->SetDropShadow(true);
        f->SetShadowColor(Grey);
        f->SetShadowWidth(4);
        v->SetColor(LightBlue);
      }
    }
  }
  S.Width = Integer(gap + columns * (cellW + gap));
  S.Height = Integer(gap + 8 * (cellH + gap));
}

// Columns: solid and clear brushes, then the six hatches. Rows: no fill, a yellow fill, a red
// frame over a fill with a double frame.
void BuildHatches(TSheet& S) {
  const Extended cell = 44, gap = 14;
  const TBrushStyle styles[] = {bsSolid,     bsClear, bsHorizontal, bsVertical,
                                bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross};
  for (Integer row = 0; row < 3; ++row)
    for (Integer col = 0; col < 8; ++col) {
      auto* v = S.Add<TfrxView>(gap + col * (cell + gap), gap + row * (cell + gap), cell, cell);
      v->SetBrushStyle(styles[col]);
      v->Frame()->SetTyp(AllSides);
      v->Frame()->SetColor(row == 2 ? clRed : clGreen);
      if (row >= 1) v->SetColor(Yellow);
      if (row == 2) v->Frame()->SetStyle(fsDouble);
    }
  S.Width = Integer(gap + 8 * (cell + gap));
  S.Height = Integer(gap + 3 * (cell + gap));
}

// Columns: the seven figures. Rows: outline only; filled with a wider coloured outline;
// hatched over a fill; dashed outline; double outline.
void BuildShapes(TSheet& S) {
  const Extended cellW = 64, cellH = 44, gap = 14;
  for (Integer row = 0; row < 5; ++row)
    for (Integer col = 0; col < 7; ++col) {
      auto* s = S.Add<TfrxShapeView>(gap + col * (cellW + gap), gap + row * (cellH + gap), cellW,
                                     cellH);
      s->SetShape(TfrxShapeKind(col));
      TfrxFrame* f = s->Frame();
      switch (row) {
        case 1:
          s->SetColor(Yellow);
          f->SetColor(clRed);
          f->SetWidth(2);
          break;
        case 2:
          s->SetColor(Yellow);
          s->SetBrushStyle(bsDiagCross);
          f->SetColor(clBlue);
          break;
        case 3:
          f->SetStyle(fsDash);
          f->SetColor(clGreen);
          break;
        case 4:
          f->SetStyle(fsDouble);
          f->SetColor(clBlue);
          break;
        default: break;
      }
    }
  S.Width = Integer(gap + 7 * (cellW + gap));
  S.Height = Integer(gap + 5 * (cellH + gap));
}

struct TScale {
  const char* Suffix;
  Extended Scale, OffsetX, OffsetY;
};
const TScale Scales[] = {{"1x", 1, 0, 0}, {"2x", 2, 10, 6}};

class ReferenceSheetsTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { EnsureModelUnits(); }
};

using TSheetBuild = void (*)(TSheet&);
struct TSheetKind {
  const char* Name;
  TSheetBuild Build;
};
const TSheetKind Kinds[] = {{"frames", BuildFrames}, {"hatches", BuildHatches},
                            {"shapes", BuildShapes}};

Integer SheetSize(Integer Size, const TScale& S, Extended Offset) {
  return Integer(Size * S.Scale + 2 * Offset);
}

}  // namespace

// On a bitmap the picture is exact: the drawing is not smoothed.
TEST_P(ReferenceSheetsTest, BitmapMatchesTheReference) {
  const TSheetKind& kind = Kinds[GetParam()];
  for (const TScale& scale : Scales) {
    TSheet sheet;
    kind.Build(sheet);
    const std::string name = std::string(kind.Name) + "-" + scale.Suffix;
    auto bitmap = NewSheet(SheetSize(sheet.Width, scale, scale.OffsetX),
                           SheetSize(sheet.Height, scale, scale.OffsetY));
    sheet.Draw(bitmap->Canvas(), scale.Scale, scale.OffsetX, scale.OffsetY);
    const std::string problem = CheckAgainstReference(bitmap.get(), name, 0.001);
    EXPECT_TRUE(problem.empty()) << problem;
  }
}

// Through the PDF printer and back: its own reference within a small tolerance; and against
// the bitmap, every object's marks cover the same area and show its colours. (The PDF
// rasteriser draws slanted and curved strokes a pixel or two wider than a bitmap, and the PDF
// writer stores hatch brushes as smoothed pattern images, so pixels are not compared there.)
TEST_P(ReferenceSheetsTest, PdfPrinterMatchesTheReference) {
  REQUIRE_TOOLS("pdftoppm");
  const TSheetKind& kind = Kinds[GetParam()];
  for (const TScale& scale : Scales) {
    TSheet sheet;
    kind.Build(sheet);
    const std::string name = std::string(kind.Name) + "-" + scale.Suffix;
    std::string error;
    auto page = DrawThroughPdf(SheetSize(sheet.Width, scale, scale.OffsetX),
                               SheetSize(sheet.Height, scale, scale.OffsetY),
                               [&](TCanvas* c) {
                                 sheet.Draw(c, scale.Scale, scale.OffsetX, scale.OffsetY);
                               },
                               error, TestSupport::OutputPath("report/model/" + name + ".pdf"));
    ASSERT_TRUE(page) << error;
    const std::string problem = CheckAgainstReference(page.get(), name + "-pdf", 0.005);
    EXPECT_TRUE(problem.empty()) << problem;
    if (UpdatingReferences()) continue;
    auto bitmap = LoadPng(ReferencePath(name));
    ASSERT_TRUE(bitmap) << "no reference " << ReferencePath(name);
    const Integer slack = Integer(2 * scale.Scale);
    for (Integer i = 0; i < sheet.Page->Objects()->Count(); ++i) {
      auto* v = static_cast<TfrxView*>(sheet.Page->Objects()->Items(i));
      // The object's cell: its bounds and half the gap around them.
      const Extended m = 6;
      const TRect cell(Integer((v->Left() - m) * scale.Scale + scale.OffsetX),
                       Integer((v->Top() - m) * scale.Scale + scale.OffsetY),
                       Integer((v->Left() + v->Width() + m) * scale.Scale + scale.OffsetX),
                       Integer((v->Top() + v->Height() + m) * scale.Scale + scale.OffsetY));
      const TRect a = InkBounds(bitmap.get(), cell), b = InkBounds(page.get(), cell);
      const std::string where = name + " object " + std::to_string(i);
      EXPECT_LE(std::abs(a.Left - b.Left), slack) << where;
      EXPECT_LE(std::abs(a.Top - b.Top), slack) << where;
      EXPECT_LE(std::abs(a.Right - b.Right), slack) << where;
      EXPECT_LE(std::abs(a.Bottom - b.Bottom), slack) << where;
      for (TColor c : {v->Frame()->Color(), v->Color()}) {
        if (c != clNone && HasColour(bitmap.get(), cell, c)) {
          EXPECT_TRUE(HasColour(page.get(), cell, c)) << where << " colour " << c;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sheets, ReferenceSheetsTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(Kinds[info.param].Name);
                         });
