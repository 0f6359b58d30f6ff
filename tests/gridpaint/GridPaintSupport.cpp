#include "tests/gridpaint/GridPaintSupport.h"

#include "chrome/ThemeApi.h"
#include "platform/rtl/Strings.h"
#include "tests/grid/support/GridUnits.h"
#include "tests/support/GoldenImage.h"

namespace GridPaintTest {

namespace {

// The painter and, as the program has them, the visual-style calls the control painters use.
void InitPainting() {
  InitGridPaintUnit();
  InitThemeApiUnit();
}
void DonePainting() {
  DoneThemeApiUnit();
  DoneGridPaintUnit();
}

[[maybe_unused]] ::testing::Environment* const Environment =
    ::testing::AddGlobalTestEnvironment(new GridTest::TGridUnits(InitPainting, DonePainting));

const Byte* Row(TBitmap* B, Integer Y) { return static_cast<const Byte*>(B->ScanLine(Y)); }

}  // namespace

TInvoiceGrid::TInvoiceGrid(bool RightToLeft, Integer Items, Integer Width, Integer Height) {
  Form = new TForm(nullptr);
  Form->SetBounds(0, 0, Width + 40, Height + 60);
  Grid = new TRavUvuzovOvaz(Form);
  Grid->SetParent(Form);
  Grid->SetBounds(0, 0, Width, Height);
  if (RightToLeft) Grid->SetBiDiMode(bdRightToLeft);
  Grid->SetColCount(6);
  Grid->SetRowCount(Items + 2);
  Grid->SetDefaultRowHeight(21);
  Grid->Font()->SetName(u"Tahoma");
  Grid->Font()->SetHeight(-11);
  Grid->FixedFont()->SetName(u"Tahoma");
  Grid->FixedFont()->SetHeight(-11);
  const Integer widths[] = {40, 160, 44, 83, 96, 280};
  for (Integer c = 0; c < 6; ++c) Grid->SetColWidths(c, widths[c]);
  Grid->SetActiveRowShow(true);
  Grid->SetActiveCellShow(true);
  Grid->Bands()->SetActive(true);
  Grid->ShowModified()->SetEnabled(true);
  Grid->SetVAlignment(vtaBottom);
  Grid->SetEnhTextSize(true);
  Grid->SetLook(glXP);
  const Char* headers[] = {u"رديف", u"شرح", u"تعداد", u"في", u"قيمت كل", u"ملاحظات"};
  for (Integer c = 0; c < 6; ++c) Grid->SetCells(c, 0, headers[c]);
  Grid->FloatingFooter()->SetVisible(true);
  Form->Show();
  for (int i = 0; i < 3; ++i) Application->ProcessMessages();
}

TInvoiceGrid::~TInvoiceGrid() { TObject::Free(Form); }

std::unique_ptr<TBitmap> Render(TWinControl* Control) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(Control->Width(), Control->Height());
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(TRect(0, 0, Control->Width(), Control->Height()));
  for (int i = 0; i < 3; ++i) Application->ProcessMessages();
  Control->PaintTo(b->Canvas(), 0, 0);
  return b;
}

TColor PixelAt(TBitmap* Bitmap, Integer X, Integer Y) {
  const Byte* p = Row(Bitmap, Y) + 4 * X;
  return TColor(RGB(p[2], p[1], p[0]));
}

void SavePng(TBitmap* Bitmap, const std::string& Path) { GoldenImage::SaveBitmapPng(Bitmap, Path); }

std::string CheckGolden(TBitmap* Actual, const std::string& Name, double MaxFraction) {
  return GoldenImage::CheckFile(Actual, TestSupport::SourcePath("tests/gridpaint/golden/" + Name + ".png"),
                                TestSupport::OutputPath("gridpaint/" + Name + ".png"), {16, MaxFraction});
}

}  // namespace GridPaintTest
