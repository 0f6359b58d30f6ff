/*
 * Builds invoice grids on forms of their own, paints controls into bitmaps, and reads or compares
 * the pixels. A grid is set up either by explicit calls or from the form description stored as a
 * resource, and both ways end by showing the form and handling its queued messages, so a test gets
 * a grid ready to paint. Render yields the 32-bit bitmap whose layout PixelAt relies on, and
 * Differing and the golden check work on such pictures.
 */
#include "tests/gridpaint/GridPaintSupport.h"

#include <sstream>
#include <string>

#include "chrome/ThemeApi.h"
#include "platform/classes/Resources.h"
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
// Takes the units down in the reverse of the order InitPainting brought them up.
void DonePainting() {
  DoneThemeApiUnit();
  DoneGridPaintUnit();
}

// The registration runs while statics are initialized, before the tests start. GoogleTest owns the
// environment and deletes it, so nothing here may free it.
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
  // The two extra rows are the header and the totals: Items = 1 gives three rows.
  Grid->SetRowCount(Items + 2);
  Grid->SetDefaultRowHeight(21);
  Grid->Font()->SetName(u"Tahoma");
  Grid->Font()->SetHeight(-11);
  Grid->FixedFont()->SetName(u"Tahoma");
  Grid->FixedFont()->SetHeight(-11);
  Grid->ActiveCellFont()->SetName(u"Tahoma");
  Grid->ActiveCellFont()->SetHeight(-11);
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

// The form owns the grid, so freeing the form frees both; Grid must not be deleted on its own.
TInvoiceGrid::~TInvoiceGrid() { TObject::Free(Form); }

namespace {

// The item grid's object in the invoice window's form description, without its event lines.
String ItemGridDescription() {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!FindResource(u"TFRMTESSORMAIN", u"FORMS", data, size)) throw Exception(u"no invoice form description");
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t start = text.find("object Gride1: TRavUvuzovOvaz");
  if (start == std::string::npos) throw Exception(u"no item grid in the invoice form description");
  // If no newline comes before the match, rfind gives npos and adding 1 wraps to 0, the start of
  // the text.
  const size_t lineStart = text.rfind('\n', start) + 1;
  const std::string indent = text.substr(lineStart, start - lineStart);
  // Nested objects are indented deeper, so the first "end" at the grid's own indent closes the
  // grid. With two blanks, "\n  end" does not match "\n    end".
  const size_t end = text.find("\n" + indent + "end", start);
  std::string grid;
  std::istringstream lines(text.substr(lineStart, end - lineStart));
  for (std::string line; std::getline(lines, line);) {
    // The blank after "Align" keeps properties such as Alignment. Lines of nested objects are
    // filtered too.
    const size_t at = line.find_first_not_of(' ');
    // Events name the window's methods; Align fills a window this form is not.
    if (at != std::string::npos && (line.compare(at, 2, "On") == 0 || line.compare(at, 6, "Align ") == 0)) continue;
    grid += line + "\n";
  }
  // The cut stopped before the closing line, so it is put back here.
  return FromUtf8(grid + indent + "end\n");
}

}  // namespace

TFormInvoiceGrid::TFormInvoiceGrid(bool RightToLeft, Integer Items, Integer Width, Integer Height) {
  Form = new TForm(nullptr);
  Form->ReadFormText(u"object InvoiceGridForm: TForm\n  Font.Name = 'Tahoma'\n" + ItemGridDescription() + u"end\n");
  Form->SetBounds(0, 0, Width + 40, Height + 60);
  Grid = dynamic_cast<TRavUvuzovOvaz*>(Form->FindComponent(u"Gride1"));
  Grid->SetBounds(0, 0, Width, Height);
  // The description already reads right to left, so only the other order needs setting.
  if (!RightToLeft) Grid->SetBiDiMode(bdLeftToRight);
  Grid->SetRowCount(Items + 2);
  // The widths the invoice window gives the columns; the remarks take the rest.
  const Integer widths[] = {40, 226, 44, 83, 96};
  for (Integer c = 0; c < 5; ++c) Grid->SetColWidths(c, widths[c]);
  Form->Show();
  for (int i = 0; i < 3; ++i) Application->ProcessMessages();
}

TFormInvoiceGrid::~TFormInvoiceGrid() { TObject::Free(Form); }

std::unique_ptr<TBitmap> Render(TWinControl* Control) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(Control->Width(), Control->Height());
  // White underneath gives pixels the control leaves unpainted a known colour.
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(TRect(0, 0, Control->Width(), Control->Height()));
  for (int i = 0; i < 3; ++i) Application->ProcessMessages();
  Control->PaintTo(b->Canvas(), 0, 0);
  return b;
}

TColor PixelAt(TBitmap* Bitmap, Integer X, Integer Y) {
  // Pixels take four bytes, blue first: X = 10 reads bytes 40 to 42. X and Y must lie inside the
  // bitmap.
  const Byte* p = Row(Bitmap, Y) + 4 * X;
  return TColor(RGB(p[2], p[1], p[0]));
}

void SavePng(TBitmap* Bitmap, const std::string& Path) { GoldenImage::SaveBitmapPng(Bitmap, Path); }

std::string CheckGolden(TBitmap* Actual, const std::string& Name, double MaxFraction) {
  // The default MaxFraction of 0.01 lets about 1440 pixels of a 720 by 200 render differ.
  return GoldenImage::CheckFile(Actual, TestSupport::SourcePath("tests/gridpaint/golden/" + Name + ".png"),
                                TestSupport::OutputPath("gridpaint/" + Name + ".png"), {16, MaxFraction});
}

// The pixels of R that differ between two pictures.
Integer Differing(TBitmap* A, TBitmap* B, const TRect& R) {
  // Right and Bottom are exclusive, so an empty R gives 0. Colours must match exactly, without the
  // golden check's tolerance.
  Integer n = 0;
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x) n += PixelAt(A, x, y) != PixelAt(B, x, y);
  return n;
}

}  // namespace GridPaintTest
