// More cell access of the string grid: real rows (hidden rows included) for texts, wide texts,
// objects and numbers, the recorded column order, stripped texts, the current cell's text, the
// per-cell looks, the graphic's room in a cell, rich text and the hint class.
#include <algorithm>
#include <cmath>

#include "drawing/GridText.h"
#include "drawing/MarkupText.h"
#include "drawing/RichText.h"
#include "drawing/RichTextWriter.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Forms.h"

// Gives the stored text of a cell as a view, without building a string, when nothing can stand
// between storage and display. A result of nullopt means "no answer from here", not an empty text:
// a display handler, URLs shown in the text, group counts in column 1 or a cell outside the grid
// rule the short way out.
std::optional<StringView> TRavUvuzovOvaz::StoredDisplayText(Integer ACol, Integer ARow) {
  if (OnGetDisplText || OnGetDisplWideText || FURLShowInText || (ACol == 1 && FGrouping->ShowGroupCount()) ||
      !InGrid(ACol, ARow))
    return std::nullopt;
  const std::vector<TGridRowData>& rows = ConstStorageRows();
  // A row the storage does not reach yet is an empty text, which is a real answer and so not
  // nullopt.
  if (size_t(ARow) >= rows.size()) return StringView();
  const TGridRowData& row = rows[size_t(ARow)];
  // A filled slot means the cell has properties of its own, so its raw text may not be what is
  // displayed.
  if (size_t(ACol) < row.Objects.size() && row.Objects[size_t(ACol)]) return std::nullopt;
  return row.Cells.Get(size_t(ACol));
}

// ---- Real rows

void TRavUvuzovOvaz::SetAllGridCells(Integer ACol, Integer ARow, const String& Value) {
  // Must come before the casts to size_t below, where -1 would turn into a huge index.
  if (ACol < 0 || ARow < 0) throw EVurAzurError(u"Invalid row accessed");
  // A hidden row has no shown index, so its text goes straight into the stored row and there is
  // nothing to repaint.
  if (TGridRowData* it = HiddenItem(ARow)) {
    it->Cells.Set(size_t(ACol), Value);
    return;
  }
  // From here on the row is a shown one, and its real index has to become a shown index before the
  // grid's normal cell access can use it.
  const Integer d = DisplRowIndex(ARow);
  if (!InGrid(ACol, d)) GridIndexOutOfRange();
  SetGridCells(ACol, d, Value);
  RepaintCell(ACol, d);
}

String TRavUvuzovOvaz::AllWideCells(Integer ACol, Integer ARow) {
  String wide;
  UnescapeWideText(AllCells(ACol, ARow), wide);
  return wide;
}

void TRavUvuzovOvaz::SetAllWideCells(Integer ACol, Integer ARow, const String& Value) {
  SetAllCells(ACol, ARow, Value);
}

String TRavUvuzovOvaz::WideCells(Integer ACol, Integer ARow) {
  String wide;
  UnescapeWideText(Cells(ACol, ARow), wide);
  return wide;
}

String TRavUvuzovOvaz::CtrlVal(Integer ACol, Integer ARow, const String& ID) {
  String v;
  // A control that is not found and a control with an empty value both give an empty string.
  return HTMLGetControlValue(Cells(ACol, ARow), ID, v) ? v : String();
}

void TRavUvuzovOvaz::SetCtrlVal(Integer ACol, Integer ARow, const String& ID, const String& Value) {
  String s = Cells(ACol, ARow);
  // The change is made in a copy of the cell's text, and the cell is written only when the control
  // was found and set.
  if (HTMLSetControlValue(s, ID, Value)) SetCells(ACol, ARow, s);
}

TObject* TRavUvuzovOvaz::AllObjects(Integer ACol, Integer ARow) {
  // Reading outside the grid gives null, where SetAllObjects raises an error for the same negative
  // indexes.
  if (ACol < 0 || ARow < 0) return nullptr;
  if (TGridRowData* it = HiddenItem(ARow)) {
    // A stored row's object list may be shorter than the grid is wide; a column past its end
    // simply has no object.
    if (size_t(ACol) >= it->Objects.size()) return nullptr;
    auto* p = static_cast<TCellProperties*>(it->Objects[size_t(ACol)]);
    return p ? p->CellObject() : nullptr;
  }
  const Integer d = DisplRowIndex(ARow);
  return InGrid(ACol, d) ? Objects(ACol, d) : nullptr;
}

void TRavUvuzovOvaz::SetAllObjects(Integer ACol, Integer ARow, TObject* Value) {
  if (ACol < 0 || ARow < 0) throw EVurAzurError(u"Invalid row accessed");
  if (TGridRowData* it = HiddenItem(ARow)) {
    // Checked before the resize below, which would otherwise grow the stored row to whatever
    // column was asked for.
    if (ACol >= TotalColCount()) GridIndexOutOfRange();
    // The stored slot holds the cell's properties; the object goes inside them, as it does for
    // a shown row, so the row comes back whole when it is shown again.
    if (it->Objects.size() <= size_t(ACol)) it->Objects.resize(size_t(ACol) + 1, nullptr);
    // Texts and objects are grown together, so that the stored row reaches this column in both
    // lists.
    if (it->Cells.size() <= size_t(ACol)) it->Cells.resize(size_t(ACol) + 1);
    auto* p = static_cast<TCellProperties*>(it->Objects[size_t(ACol)]);
    // The cell has no properties yet. New ones start from the same defaults a handler may supply,
    // so that storing an object does not change how the cell looks once its row is shown.
    if (!p) {
      TCellDefaults d;
      // Set before GetCellDefaults is called, so that the grid's word wrap is the starting value
      // and whatever is filled in there wins.
      d.WW = FWordWrap;
      GetCellDefaults(ACol, ARow, d);
      p = new TCellProperties(this, ACol, ARow);
      p->SetAlignment(d.HA);
      p->SetFontName(d.FontName);
      p->SetFontSize(d.FontSize);
      p->SetFontStyle(d.FontStyle);
      p->SetFontColor(d.FontColor);
      p->SetGradientDirection(d.GD);
      p->SetVAlignment(d.VA);
      p->SetWordWrap(d.WW);
      p->SetBrushColor(d.BrushColor);
      p->SetBrushColorTo(d.ColorTo);
      it->Objects[size_t(ACol)] = p;
    }
    p->SetCellObject(Value);
    return;
  }
  SetObjects(ACol, DisplRowIndex(ARow), Value);
}

void TRavUvuzovOvaz::SetAllInts(Integer ACol, Integer ARow, Integer Value) {
  SetAllCells(ACol, ARow, IntToStr(Value));
}

void TRavUvuzovOvaz::SetAllFloats(Integer ACol, Integer ARow, double Value) {
  // The number is kept as text in the grid's float format, so digits the format drops are lost
  // when the cell is read back.
  SetAllCells(ACol, ARow, Format(FFloatFormat, {Value}));
}

// ---- Stripped text and lines

String TRavUvuzovOvaz::StrippedCells(Integer ACol, Integer ARow) {
  String r;
  HTMLToPlainText(Cells(ACol, ARow), r);
  return r;
}

Integer TRavUvuzovOvaz::LinesInCell(Integer ACol, Integer ARow) { return LineCount(Cells(ACol, ARow), true); }

// ---- Column order

void TRavUvuzovOvaz::SetColumnOrder() {
  // Records the present order as the starting one: entry i names column i. ColumnPosition later
  // searches this list to find where a column has gone.
  FColumnOrder->Clear();
  // Hidden columns too: one taken out to a list is found by its place when it comes back.
  for (Integer c = 0; c < AllColCount(); ++c) FColumnOrder->Add(c);
}

// Finds where a recorded column stands now. With the order 0, 2, 1, 3 column 2 is found at entry
// 1, so the result is 1. Without a recorded order, or when the column is not in it, the column's
// own index comes back. The result can be -1 while grouped: grouping on column 0 and asking for
// column 0 finds entry 0 and takes one off.
Integer TRavUvuzovOvaz::ColumnPosition(Integer ACol) {
  if (FColumnOrder->Count() == 0) return ACol;
  const bool grouped = GroupColumn() != -1;
  // The order still names the group column: the last column is one entry further.
  const Integer n = std::min(FColumnOrder->Count(), ColCount() + NumHiddenColumns() + (grouped ? 1 : 0));
  Integer i = 0;
  while (i < n && FColumnOrder->Items(i) != ACol) ++i;
  if (i == n) return ACol;
  // The group column is out of the grid while grouped: the columns after it stand one left.
  return grouped && ACol >= GroupColumn() ? i - 1 : i;
}

String TRavUvuzovOvaz::OriginalCells(Integer ACol, Integer ARow) {
  // A negative position, possible for the group column itself, falls back on the index as given.
  Integer c = ColumnPosition(ACol);
  return Cells(c < 0 ? ACol : c, ARow);
}

void TRavUvuzovOvaz::SetOriginalCells(Integer ACol, Integer ARow, const String& Value) {
  Integer c = ColumnPosition(ACol);
  SetCells(c < 0 ? ACol : c, ARow, Value);
}

// ---- Current cell

String TRavUvuzovOvaz::GetCurrentCellText() {
  // Col() counts shown columns while the cell texts go by real ones, so the column is converted
  // before the text is read.
  Integer rc = DisplayToRealCol(Col());
  if (!InGrid(rc, Row())) return String();
  return Cells(rc, Row());
}

void TRavUvuzovOvaz::SetCurrentCellText(const String& Value) {
  Integer rc = DisplayToRealCol(Col());
  if (!InGrid(rc, Row())) return;
  // In a merged cell the text belongs to the base cell, so the edit is sent there. SetEditText
  // expects a shown column, which is why the base cell's real column is converted back.
  TPoint b = BaseCell(rc, Row());
  if (b.X == rc && b.Y == Row())
    SetEditText(Col(), Row(), Value);
  else
    SetEditText(RealToDisplayCol(b.X), b.Y, Value);
}

// ---- Per-cell looks

TColor TRavUvuzovOvaz::ColorsTo(Integer ACol, Integer ARow) const {
  // A cell without properties reads as the default, here clNone. The other getters built on
  // FindCellProperties work the same way, each with its own default.
  TCellProperties* p = FindCellProperties(ACol, ARow);
  return p ? p->BrushColorTo() : clNone;
}

void TRavUvuzovOvaz::SetColorsTo(Integer ACol, Integer ARow, TColor Value) {
  if (!InGrid(ACol, ARow)) GridIndexOutOfRange();
  CellProperties(ACol, ARow)->SetBrushColorTo(Value);
  RepaintCell(ACol, ARow);
}

TCellGradientDirection TRavUvuzovOvaz::Gradients(Integer ACol, Integer ARow) const {
  TCellProperties* p = FindCellProperties(ACol, ARow);
  return p ? p->GradientDirection() : GradientVertical;
}

void TRavUvuzovOvaz::SetGradients(Integer ACol, Integer ARow, TCellGradientDirection Value) {
  if (!InGrid(ACol, ARow)) GridIndexOutOfRange();
  CellProperties(ACol, ARow)->SetGradientDirection(Value);
  RepaintCell(ACol, ARow);
}

bool TRavUvuzovOvaz::WordWraps(Integer ACol, Integer ARow) {
  // Unlike the neighbouring getters this one reads through CellProperties, whose result is used
  // without a null test, so a cell outside the grid is refused first.
  if (!InGrid(ACol, ARow)) GridIndexOutOfRange();
  return CellProperties(ACol, ARow)->WordWrap();
}

void TRavUvuzovOvaz::SetWordWraps(Integer ACol, Integer ARow, bool Value) {
  if (!InGrid(ACol, ARow)) GridIndexOutOfRange();
  CellProperties(ACol, ARow)->SetWordWrap(Value);
  RepaintCell(ACol, ARow);
}

TFontStyles TRavUvuzovOvaz::FontStyles(Integer ACol, Integer ARow) const {
  TCellProperties* p = FindCellProperties(ACol, ARow);
  return p ? p->FontStyle() : TFontStyles();
}

void TRavUvuzovOvaz::SetFontStyles(Integer ACol, Integer ARow, TFontStyles Value) {
  if (!InGrid(ACol, ARow)) GridIndexOutOfRange();
  CellProperties(ACol, ARow)->SetFontStyle(Value);
  RepaintCell(ACol, ARow);
}

String TRavUvuzovOvaz::FontNames(Integer ACol, Integer ARow) const {
  TCellProperties* p = FindCellProperties(ACol, ARow);
  return p ? p->FontName() : String();
}

void TRavUvuzovOvaz::SetFontNames(Integer ACol, Integer ARow, const String& Value) {
  if (!InGrid(ACol, ARow)) GridIndexOutOfRange();
  CellProperties(ACol, ARow)->SetFontName(Value);
  RepaintCell(ACol, ARow);
}

Integer TRavUvuzovOvaz::FontSizes(Integer ACol, Integer ARow) const {
  TCellProperties* p = FindCellProperties(ACol, ARow);
  return p ? p->FontSize() : 0;
}

void TRavUvuzovOvaz::SetFontSizes(Integer ACol, Integer ARow, Integer Value) {
  if (!InGrid(ACol, ARow)) GridIndexOutOfRange();
  CellProperties(ACol, ARow)->SetFontSize(Value);
  RepaintCell(ACol, ARow);
}

// The result is borrowed. For a cell without properties it is the grid's own font, so changing it
// changes the grid. Otherwise it is one scratch font shared by these calls: the next call for such
// a cell overwrites it, and changes made to it do not reach the cell. Use SetFonts to change a
// cell.
TFont* TRavUvuzovOvaz::Fonts(Integer ACol, Integer ARow) {
  TCellProperties* p = FindCellProperties(ACol, ARow);
  if (!p) return Font();
  if (!FCellFont) FCellFont = std::make_unique<TFont>();
  // Starting from the grid's font fills in what the cell's properties do not hold; the four
  // settings below then replace the cell's own part.
  FCellFont->Assign(Font());
  FCellFont->SetName(p->FontName());
  FCellFont->SetSize(p->FontSize());
  FCellFont->SetStyle(p->FontStyle());
  FCellFont->SetColor(p->FontColor());
  return FCellFont.get();
}

void TRavUvuzovOvaz::SetFonts(Integer ACol, Integer ARow, TFont* Value) {
  // A null font is ignored even for a cell outside the grid, because this test comes before the
  // range check.
  if (!Value) return;
  if (!InGrid(ACol, ARow)) GridIndexOutOfRange();
  TCellProperties* p = CellProperties(ACol, ARow);
  p->SetFontName(Value->Name());
  p->SetFontSize(Value->Size());
  p->SetFontStyle(Value->Style());
  p->SetFontColor(Value->Color());
  if (!LockUpdate()) RepaintCell(ACol, ARow);
}

// ---- Graphics

TIntList* TRavUvuzovOvaz::GetCellImages(Integer ACol, Integer ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  // For ctImages the graphic's bitmap field carries a list of image indexes, so the type is tested
  // before the cast.
  return g && g->CellType() == ctImages ? dynamic_cast<TIntList*>(g->CellBitmap()) : nullptr;
}

namespace {

TGraphic* GraphicOf(TObject* o) {
  // A picture is a wrapper, so its inner graphic is measured; an object of another kind, or null,
  // gives null.
  if (auto* p = dynamic_cast<TPicture*>(o)) return p->Graphic();
  return dynamic_cast<TGraphic*>(o);
}

}  // namespace

// Works out the room a cell's graphic takes beside or above its text. A side of 0 means the
// graphic takes nothing from the text in that direction: width generally counts when the graphic
// stands beside the text or is alone, height when it stands over or under the text or is alone.
// The full alignments are applied last.
TPoint TRavUvuzovOvaz::GetCellGraphicSize(Integer ACol, Integer ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || !InGrid(ACol, ARow)) return {0, 0};
  const bool withText = !Cells(ACol, ARow).empty();
  const TCellHAlign ha = g->CellHAlign();
  const TCellVAlign va = g->CellVAlign();
  const bool besideText = ha == haBeforeText || ha == haAfterText;
  const bool overText = va == vaUnderText || va == vaAboveText;
  const TRect cr = CellRect(DisplColIndex(ACol), ARow);
  TCustomImageList* il = GridImages();
  Integer w = 0, h = 0;
  bool ownFullWidth = false;
  auto textSize = [&](const String& s) {
    // Measures in the grid's font, not the cell's own, and leaves that font set on the canvas.
    Canvas()->Font()->Assign(Font());
    return TPoint(Canvas()->TextWidth(s), Canvas()->TextHeight(s));
  };
  switch (g->CellType()) {
    case ctBitmap:
    case ctIcon:
      if (TGraphic* gr = GraphicOf(g->CellType() == ctIcon ? g->CellIcon() : g->CellBitmap())) {
        w = besideText || !withText ? gr->Width() : 0;
        // An icon reports its height in every layout, a bitmap only where it takes vertical room.
        h = g->CellType() == ctIcon || overText || !withText ? gr->Height() : 0;
      }
      break;
    case ctImageList:
    case ctDataImage:
      if (il) {
        w = besideText || !withText ? il->Width() : 0;
        h = overText || !withText ? il->Height() : 0;
      }
      break;
    case ctPicture:
    case ctFilePicture: {
      const TPoint s = g->GetPictureSize(cr.Width(), cr.Height(), withText);
      w = s.X, h = s.Y;
      break;
    }
    case ctButton:
    case ctBitButton:
      // The button's size is packed into one number, the width in the low 16 bits and the height
      // in the next 16: 0x00140050 is 80 wide and 20 high.
      w = g->CellIndex() & 0xFFFF;
      h = (g->CellIndex() >> 16) & 0xFFFF;
      if (withText) {
        if (ha == haCenter || overText) w = 0;
        // Beside a text a full-width button still spans the cell: the caption only sizes a
        // button that is alone in it.
        if (ha == haFull) w = textSize(g->CellText()).X + 4;
        if (!overText) h = 0;
      } else if (ha == haFull && !g->CellText().empty()) {
        // Alone in the cell, the button is as wide as its caption plus 4, and ownFullWidth keeps
        // the full alignment at the end from stretching it to the cell.
        w = textSize(g->CellText()).X + 4;
        ownFullWidth = true;
      }
      break;
    case ctInterface:
      // The drawer's own size; without one (a side of 0) the cell's.
      if (ICellDrawer* d = CellDrawerOf(g)) w = d->GetWidth(), h = d->GetHeight();
      if (w <= 0 || h <= 0) w = cr.Width(), h = cr.Height();
      break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
    case ctTriStateCheckBox: w = h = ControlLook()->CheckSize(); break;
    case ctRadioButton: w = h = ControlLook()->RadioSize(); break;
    case ctRadio: {
      // The radio captions travel in the bitmap field as a string list, and CellBoolean chooses a
      // row over a column. Three captions 30, 50 and 40 wide and 14 high take 156 by 14 in a row,
      // and 62 by 48 in a column, where a line is at least 16 high.
      auto* sl = dynamic_cast<TStrings*>(g->CellBitmap());
      const Integer n = sl ? sl->Count() : 0;
      const Integer th = textSize(u"gh").Y;
      if (g->CellBoolean()) {
        for (Integer i = 0; i < n; ++i) w += textSize(sl->Strings(i)).X + 12;
        h = th;
      } else {
        Integer widest = 0;
        for (Integer i = 0; i < n; ++i) widest = std::max(widest, textSize(sl->Strings(i)).X);
        w = 12 + widest;
        h = std::max(16, th) * n;
      }
      break;
    }
    case ctImages:
      if (il) {
        auto* list = dynamic_cast<TIntList*>(g->CellBitmap());
        // Without a list the count is 0 and so is the side along which the images are laid. Three
        // 16 by 16 images take 48 by 16 in a row and 16 by 48 in a column.
        const Integer n = list ? list->Count() : 0;
        if (g->CellBoolean())
          w = n * il->Width(), h = il->Height();
        else
          w = il->Width(), h = n * il->Height();
      }
      break;
    case ctProgressPie: w = h = 20; break;
    case ctRating:
      // The rating's width follows its count at 18 a step, so 5 gives 90; ownFullWidth keeps that
      // width under full alignment.
      w = g->CellAngle() * 18;
      h = 16;
      ownFullWidth = true;
      break;
    default: break;
  }
  // Runs after the switch so that full alignment overrides the measured size, even for kinds the
  // switch leaves at 0.
  if (va == vaFull) h = cr.Height();
  if (ha == haFull && !ownFullWidth) w = cr.Width();
  return {w, h};
}

TPoint TRavUvuzovOvaz::GetCellGraphicPrintSize(Integer ACol, Integer ARow, TPoint PrintCellSize, double Scale) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || !InGrid(ACol, ARow)) return {0, 0};
  const Integer dc = DisplColIndex(ACol);
  TCustomImageList* il = GridImages();
  auto rounded = [](double v) { return Integer(std::lround(v)); };
  switch (g->CellType()) {
    case ctBitmap:
    case ctIcon:
      if (TGraphic* gr = GraphicOf(g->CellType() == ctIcon ? g->CellIcon() : g->CellBitmap()))
        return {gr->Width(), gr->Height()};
      return {0, 0};
    case ctDataImage:
      return il ? TPoint(il->Width(), il->Height()) : TPoint(0, 0);
    case ctImageList:
      // Beside text only where the layout puts it there; the full height always.
      if (!il) return {0, 0};
      return {GetCellGraphicSize(ACol, ARow).X, il->Height()};
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
    case ctTriStateCheckBox:
    case ctRadioButton:
    case ctRadio:
    case ctImages:
      return GetCellGraphicSize(ACol, ARow);
    case ctNode:
    case ctProgressPie: return {20, 20};
    case ctPicture:
    case ctFilePicture:
      // The scale is tested because the fitted size is divided by it: a picture fitted to 300 by
      // 150 at scale 1.5 gives 200 by 100.
      if (Scale > 0 && g->CellBitmap()) {
        const TPoint s = g->GetPictureSize(PrintCellSize.X, PrintCellSize.Y, !Cells(ACol, ARow).empty());
        return {rounded(s.X / Scale), rounded(s.Y / Scale)};
      }
      return {0, 0};
    case ctProgress:
    case ctXPProgress: return {ColWidths(dc), RowHeights(ARow)};
    case ctButton:
    case ctBitButton: return {g->CellIndex() & 0xFFFF, (g->CellIndex() >> 16) & 0xFFFF};
    case ctInterface: {
      Integer w = 0, h = 0;
      if (ICellDrawer* d = CellDrawerOf(g)) w = d->GetWidth(), h = d->GetHeight();
      const TRect cr = CellRect(dc, ARow);
      // Here a missing side is replaced on its own, while GetCellGraphicSize takes both sides from
      // the cell as soon as one is missing.
      return {w > 0 ? w : cr.Width(), h > 0 ? h : cr.Height()};
    }
    case ctShape: {
      // A square as high as the row less the offset above and below: a row of 22 with an offset of
      // 2 gives 18. Very low rows stop at 0.
      const Integer side = std::max(RowHeights(ARow) - 2 * XYOffset().Y, 0);
      return {side, side};
    }
    default: return {0, 0};
  }
}

// ---- Rich text

void TRavUvuzovOvaz::CellToRich(Integer ACol, Integer ARow, TRichTextDocument& RichEditor) {
  const String s = Cells(ACol, ARow);
  // Cleared before the empty test, so an empty cell leaves an empty document rather than the
  // previous contents.
  RichEditor.Paragraphs.clear();
  if (s.empty()) return;
  // A text that opens with a brace and a backslash is taken as rich text and parsed as a whole.
  if (s.size() >= 2 && s[0] == u'{' && s[1] == u'\\') {
    RichEditor = ParseRichText(s);
    return;
  }
  // A plain text: one paragraph per line.
  size_t from = 0;
  while (true) {
    size_t at = s.find_first_of(u"\r\n", from);
    TRichParagraph p;
    String line = s.substr(from, at == String::npos ? String::npos : at - from);
    if (!line.empty()) {
      TRichTextRun run;
      run.Text = line;
      p.Runs.push_back(std::move(run));
    }
    // An empty line still adds a paragraph, one without runs, so blank lines between texts are
    // kept.
    RichEditor.Paragraphs.push_back(std::move(p));
    if (at == String::npos) break;
    // A carriage return followed by a line feed is one break: in "a\r\nb" the break is at 1 and
    // the next line starts at 3.
    from = at + (s[at] == u'\r' && at + 1 < s.size() && s[at + 1] == u'\n' ? 2 : 1);
    // A break at the very end adds no further paragraph, so "a\r\n" gives one.
    if (from >= s.size()) break;
  }
}

String TRavUvuzovOvaz::RichToString(const TRichTextDocument& RichEditor) {
  if (FDestroying) return String();
  return WriteRichText(RichEditor);
}

void TRavUvuzovOvaz::RichToCell(Integer ACol, Integer ARow, const TRichTextDocument& RichEditor) {
  SetCells(ACol, ARow, RichToString(RichEditor));
}

// ---- Hints

void TRavUvuzovOvaz::SetUseHTMLHints(bool Value) {
  FUseHTMLHints = Value;
  // The flag is kept even without an application object, but the hint class is then left unset
  // until this is called again.
  if (!Application) return;
  // The hint class belongs to the application, so this choice reaches hints outside the grid too.
  if (Value && GridHTMLHintWindowClass)
    Application->HintWindowClass = GridHTMLHintWindowClass;
  else
    Application->HintWindowClass = nullptr;
}

// ---- Sort order

Integer TRavUvuzovOvaz::SortedRowIndex(Integer ARow) {
  // Looks up which row the sort reference names at this place, then turns it into a real index; a
  // row outside the reference stands for itself. With the reference 2, 0, 1 row 0 leads to row 2.
  const Integer r = ARow >= 0 && ARow < FSortRowXRef->Count() ? FSortRowXRef->Items(ARow) : ARow;
  return DisplayToRealRow(r);
}

Integer TRavUvuzovOvaz::UnSortedRowIndex(Integer ARow) {
  if (FSortRowXRef->Count() == 0) return ARow;
  // The reverse lookup, by searching the reference: with 2, 0, 1 row 2 is found at place 0. The
  // result is not converted to a real index, unlike that of SortedRowIndex.
  const Integer i = FSortRowXRef->IndexOf(ARow);
  // A reference out of step with the rows does not know every row; such a row stays where it is
  // rather than pointing past the grid.
  return i >= 0 ? i : ARow;
}

String TRavUvuzovOvaz::UnSortedCells(Integer ACol, Integer ARow) {
  // Rows past the end of the reference took no part in the sort and are read where they stand.
  return Cells(ACol, ARow < FSortRowXRef->Count() ? UnSortedRowIndex(ARow) : ARow);
}

void TRavUvuzovOvaz::SetUnSortedCells(Integer ACol, Integer ARow, const String& Value) {
  SetCells(ACol, ARow < FSortRowXRef->Count() ? UnSortedRowIndex(ARow) : ARow, Value);
}
