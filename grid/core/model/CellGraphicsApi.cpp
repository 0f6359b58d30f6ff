/*
 * Puts graphics into grid cells, changes them, reads them back and removes them. The adding
 * methods go through CreateCellGraphic, which replaces the cell's previous graphic, and then fill
 * in the new TCellGraphic according to its kind. The kinds share one small set of fields (index,
 * angle, boolean, error position and length, two object slots), so what a field means depends on
 * CellType, and most getters and setters test the type before touching it. Some queries first map
 * the cell through BaseCell, and the button text and push methods turn a display column into a
 * real one. Cell scroll bars can also size themselves from the cell's text, through a height query
 * shared by every grid.
 */
#include <algorithm>
#include <memory>

#include "grid/core/model/StringGrid.h"

namespace {

// Packs a colour value into an object slot of a graphic. The result is not an address and must not
// be dereferenced or freed, which is why callers pass false as the last argument of SetObjects,
// while the Create methods pass true for real objects.
TObject* ColourSlot(TColor c) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(c)); }

// Any alignment other than top or center ends up as bottom.
TCellVAlign VAlignOf(TVAlignment v) { return v == vtaTop ? vaTop : v == vtaCenter ? vaCenter : vaBottom; }

// One query for the whole process, not one per grid. While it is null, CellTextChanged estimates
// the height from the number of text lines.
TGridTextHeightQuery GTextHeightQuery = nullptr;

}  // namespace

// Replaces the query for all grids; passing null brings back the line-count estimate. Ranges
// already stored in scroll bars stay as they are until CellTextChanged runs for their cells.
void SetGridTextHeightQuery(TGridTextHeightQuery Query) { GTextHeightQuery = Query; }
TGridTextHeightQuery GridTextHeightQuery() { return GTextHeightQuery; }

// Installs a fresh graphic in the cell and returns it for the caller to set up. The returned
// pointer belongs to the cell, so callers must not delete it, and it becomes stale once the cell's
// graphic is replaced or removed.
TCellGraphic* TRavUvuzovOvaz::CreateCellGraphic(Integer ACol, Integer ARow) {
  // Read before the slot is overwritten, since afterwards the cell no longer leads to its previous
  // object.
  TObject* old = GraphicObjects(ACol, ARow);
  // Held until the cell takes it: a cell outside the grid raises and must not leak it.
  std::unique_ptr<TCellGraphic> g(new TCellGraphic());
  SetGraphicObjects(ACol, ARow, g.get());
  // Freed after the cell points to the new graphic, so the cell does not refer to a deleted object
  // in between. The class must match exactly: an application's own object, or one of a derived
  // class, is left alone.
  if (old && old->ClassType() == TCellGraphic::StaticClass()) TObject::Free(old);
  // With columns hidden the cell shows at another display column.
  if (NumHiddenColumns() > 0 && DisplColIndex(ACol) != ACol) RepaintCell(ACol, ARow);
  return g.release();
}

// Does nothing when the cell has no graphic or one of another kind, so callers need not test
// first. It looks at exactly the given cell, without the BaseCell mapping that HasGraphicOfKind
// does.
void TRavUvuzovOvaz::RemoveGraphicOfKind(Integer ACol, Integer ARow, std::initializer_list<TCellType> Kinds) {
  auto* g = dynamic_cast<TCellGraphic*>(GraphicObjects(ACol, ARow));
  if (!g || std::find(Kinds.begin(), Kinds.end(), g->CellType()) == Kinds.end()) return;
  RemoveCellGraphic(ACol, ARow);
}

// Returns true when the cell had a graphic, even a shared one that is detached but not freed.
bool TRavUvuzovOvaz::RemoveCellGraphic(Integer ACol, Integer ARow) {
  auto* g = dynamic_cast<TCellGraphic*>(GraphicObjects(ACol, ARow));
  if (!g) return false;
  // Cleared before the graphic is freed, so that nothing reaches a deleted graphic through the
  // cell.
  SetGraphicObjects(ACol, ARow, nullptr);
  // The row check boxes' shared graphic is never a cell's own.
  if (g->CellType() != ctVirtCheckBox && g->CellType() != ctRowCheckBox) TObject::Free(g);
  // No repaint is asked for while the grid itself is being destroyed.
  if (!FDestroying) RepaintCell(ACol, ARow);
  return true;
}

// Answers for the cell BaseCell names, so the kind found may belong to a graphic stored at other
// coordinates. An index out of range gives false instead of an exception, and the test must come
// before BaseCell is asked.
bool TRavUvuzovOvaz::HasGraphicOfKind(Integer ACol, Integer ARow, std::initializer_list<TCellType> Kinds) {
  if (ACol < 0 || ARow < 0 || ACol >= AllColCount() || ARow >= RowCount()) return false;
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  return g && std::find(Kinds.begin(), Kinds.end(), g->CellType()) != Kinds.end();
}

// The upper limits include hidden lines: with ColCount 5 and 2 hidden columns, column 6 passes and
// column 7 raises. Callers run it before CreateCellGraphic, so a refused cell keeps its old
// graphic.
void TRavUvuzovOvaz::CheckGraphicCell(Integer ACol, Integer ARow) {
  if (ACol >= ColCount() + NumHiddenColumns() || ARow >= RowCount() + NumHiddenRows()) throw Exception(u"Invalid cell");
}

// ---- Pictures, bitmaps, icons, images

void TRavUvuzovOvaz::AddPicture(Integer ACol, Integer ARow, TPicture* APicture, bool Transparent, TStretchMode Mode,
                                Integer Padding, TCellHAlign hal, TCellVAlign val) {
  CreateCellGraphic(ACol, ARow)->SetPicture(APicture, Transparent, Mode, Padding, hal, val);
}

// Creates an empty picture for the caller to fill. AddPicture sets up the graphic, then SetObjects
// attaches the same picture again with true, marking it as the graphic's own. The unique_ptr lets
// go only after that, so a cell that raises does not leak the picture.
TPicture* TRavUvuzovOvaz::CreatePicture(Integer ACol, Integer ARow, bool Transparent, TStretchMode Mode,
                                        Integer Padding, TCellHAlign hal, TCellVAlign val) {
  auto p = std::make_unique<TPicture>();
  AddPicture(ACol, ARow, p.get(), Transparent, Mode, Padding, hal, val);
  GetCellGraphic(ACol, ARow)->SetObjects(p.get(), nullptr, true);
  return p.release();
}

// The kind is tested before the cast because in other kinds this slot may hold a packed colour,
// and dynamic_cast on that would read an invalid address. The other typed getters below follow the
// same order.
TPicture* TRavUvuzovOvaz::GetPicture(Integer ACol, Integer ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g && g->CellType() == ctPicture ? dynamic_cast<TPicture*>(g->CellBitmap()) : nullptr;
}

void TRavUvuzovOvaz::AddBitmap(Integer ACol, Integer ARow, TBitmap* ABmp, bool Transparent, TCellHAlign hal,
                               TCellVAlign val) {
  CreateCellGraphic(ACol, ARow)->SetBitmap(ABmp, Transparent, hal, val);
}

// Works as CreatePicture does: the bitmap stays with the unique_ptr until the graphic has been
// told it owns it.
TBitmap* TRavUvuzovOvaz::CreateBitmap(Integer ACol, Integer ARow, bool Transparent, TCellHAlign hal, TCellVAlign val) {
  auto b = std::make_unique<TBitmap>();
  AddBitmap(ACol, ARow, b.get(), Transparent, hal, val);
  GetCellGraphic(ACol, ARow)->SetObjects(b.get(), nullptr, true);
  return b.release();
}

TBitmap* TRavUvuzovOvaz::GetBitmap(Integer ACol, Integer ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g && g->CellType() == ctBitmap ? dynamic_cast<TBitmap*>(g->CellBitmap()) : nullptr;
}

void TRavUvuzovOvaz::AddIcon(Integer ACol, Integer ARow, TIcon* AIcon, TCellHAlign hal, TCellVAlign val) {
  CreateCellGraphic(ACol, ARow)->SetIcon(AIcon, hal, val);
}

// An icon travels in the second object slot, unlike pictures and bitmaps, which use the first.
TIcon* TRavUvuzovOvaz::CreateIcon(Integer ACol, Integer ARow, TCellHAlign hal, TCellVAlign val) {
  auto i = std::make_unique<TIcon>();
  AddIcon(ACol, ARow, i.get(), hal, val);
  GetCellGraphic(ACol, ARow)->SetObjects(nullptr, i.get(), true);
  return i.release();
}

// Without an image list the call is ignored and the cell keeps the graphic it had.
void TRavUvuzovOvaz::AddImageIdx(Integer ACol, Integer ARow, Integer Aidx, TCellHAlign hal, TCellVAlign val) {
  if (!GridImages()) return;
  CreateCellGraphic(ACol, ARow)->SetImageIdx(Aidx, hal, val);
}

// On false, idx is left untouched, so the caller must not rely on it.
bool TRavUvuzovOvaz::GetImageIdx(Integer ACol, Integer ARow, Integer& idx) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!GridImages() || !g || g->CellType() != ctImageList) return false;
  idx = g->CellIndex();
  return true;
}

void TRavUvuzovOvaz::SetImageIdx(Integer ACol, Integer ARow, Integer idx) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!GridImages() || !g || g->CellType() != ctImageList) return;
  g->SetCellIndex(idx);
  RepaintCell(ACol, ARow);
}

// The image number doubles as the cell's value, but existing text wins: a cell showing 3 keeps its
// 3 when Aidx is 5, and an empty cell receives 5.
void TRavUvuzovOvaz::AddDataImage(Integer ACol, Integer ARow, Integer Aidx, TCellHAlign hal, TCellVAlign val) {
  if (!GridImages()) return;
  CreateCellGraphic(ACol, ARow)->SetDataImage(Aidx, hal, val);
  if (Cells(ACol, ARow).empty()) SetInts(ACol, ARow, Aidx);
}

// Repaints even when there was no data image to remove.
void TRavUvuzovOvaz::RemoveDataImage(Integer ACol, Integer ARow) {
  RemoveGraphicOfKind(ACol, ARow, {ctDataImage});
  RepaintCell(ACol, ARow);
}

// The callback lets the graphic ask for a repaint of its cell. It captures the grid by plain
// pointer, so the graphic must not call it after the grid is gone.
void TRavUvuzovOvaz::AddMultiImage(Integer ACol, Integer ARow, Integer Dir, TCellHAlign hal, TCellVAlign val) {
  if (!GridImages()) return;
  CreateCellGraphic(ACol, ARow)->SetMultiImage(ACol, ARow, Dir, hal, val,
                                               [this](TObject*, Integer c, Integer r) { RepaintCell(c, r); });
}

TIntList* TRavUvuzovOvaz::CellImages(Integer ACol, Integer ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g && g->CellType() == ctImages ? dynamic_cast<TIntList*>(g->CellBitmap()) : nullptr;
}

// ---- Progress, pies, ranges

void TRavUvuzovOvaz::AddProgressFormatted(Integer ACol, Integer ARow, TColor FGColor, TColor FGTextColor,
                                          TColor BKColor, TColor BKTextColor, const String& Fmt, Integer Min,
                                          Integer Max) {
  // A progress graphic spreads its settings over general fields: bar and background colours in the
  // object slots, their text colours in index and angle, Min and Max in the error position and
  // length. Code that reads these fields has to know the kind first.
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  g->SetCellType(ctProgress);
  g->SetCellHAlign(haLeft);
  g->SetCellVAlign(vaTop);
  g->SetObjects(ColourSlot(FGColor), ColourSlot(BKColor), false);
  g->SetCellIndex(FGTextColor);
  g->SetCellAngle(BKTextColor);
  g->SetCellBoolean(true);
  g->SetCellErrFrom(Min);
  g->SetCellErrLen(Max);
  g->SetCellText(Fmt);
  // With automatic number alignment on, the cell's text is aligned right, as the bar stands for a
  // number.
  if (FAutoNumAlign) SetAlignments(ACol, ARow, taRightJustify);
}

void TRavUvuzovOvaz::AddProgressEx(Integer ACol, Integer ARow, TColor FGColor, TColor FGTextColor, TColor BKColor,
                                   TColor BKTextColor) {
  AddProgressFormatted(ACol, ARow, FGColor, FGTextColor, BKColor, BKTextColor, String(), 0, 100);
}

// The boolean is cleared after the shared setup because AddProgressFormatted sets it to true; in
// the other order the setting would be lost. The two text colours are passed as 0.
void TRavUvuzovOvaz::AddProgress(Integer ACol, Integer ARow, TColor FGColor, TColor BKColor) {
  AddProgressFormatted(ACol, ARow, FGColor, 0, BKColor, 0, String(), 0, 100);
  GetCellGraphic(ACol, ARow)->SetCellBoolean(false);
}

void TRavUvuzovOvaz::AddAdvProgress(Integer ACol, Integer ARow, Integer Min, Integer Max) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  g->SetCellType(ctXPProgress);
  g->SetCellHAlign(haLeft);
  g->SetCellVAlign(vaTop);
  g->SetCellErrFrom(Min);
  g->SetCellErrLen(Max);
}

// The pie's value is kept in the angle field, which is what SetProgressPie updates later.
void TRavUvuzovOvaz::AddProgressPie(Integer ACol, Integer ARow, TColor Color, Integer Value) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  g->SetCellType(ctProgressPie);
  g->SetCellHAlign(haBeforeText);
  g->SetCellVAlign(vaTop);
  g->SetObjects(ColourSlot(Color), nullptr, false);
  g->SetCellAngle(Value);
}

void TRavUvuzovOvaz::SetProgressPie(Integer ACol, Integer ARow, Integer Value) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType() != ctProgressPie) return;
  g->SetCellAngle(Value);
  RepaintCell(ACol, ARow);
}

void TRavUvuzovOvaz::AddRangeIndicator(Integer ACol, Integer ARow, Integer Range, TColor NegColor, TColor PosColor,
                                       bool ShowValue) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  g->SetCellType(ctRangeIndicator);
  g->SetCellHAlign(haLeft);
  g->SetCellVAlign(vaTop);
  // The range goes into the index field, with the negative colour in the first slot and the
  // positive one in the second.
  g->SetCellIndex(Range);
  g->SetObjects(ColourSlot(NegColor), ColourSlot(PosColor), false);
  g->SetCellBoolean(ShowValue);
}

// ---- Comments, shapes, ratings

void TRavUvuzovOvaz::AddColorComment(Integer ACol, Integer ARow, const String& Comment, TColor Color) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  g->SetCellType(ctComment);
  g->SetCellHAlign(haLeft);
  g->SetCellVAlign(vaTop);
  g->SetCellText(Comment);
  // The comment's colour is held in the index field.
  g->SetCellIndex(Color);
}

void TRavUvuzovOvaz::AddComment(Integer ACol, Integer ARow, const String& Comment) {
  AddColorComment(ACol, ARow, Comment, ControlLook()->CommentColor());
}

// Adds a comment in the default colour to a cell without a graphic, or changes the text of an
// existing comment and keeps its colour. A cell with another kind of graphic is left as it is.
void TRavUvuzovOvaz::SetComment(Integer ACol, Integer ARow, const String& Value) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g)
    AddComment(ACol, ARow, Value);
  else if (g->CellType() == ctComment)
    g->SetCellText(Value);
}

// Comment receives the text of whatever graphic the cell has, even when the result is false, so
// use it only after true. Without a graphic it is not written at all.
bool TRavUvuzovOvaz::IsComment(Integer ACol, Integer ARow, String& Comment) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return false;
  Comment = g->CellText();
  return g->CellType() == ctComment;
}

// Drops the text that IsComment may have filled in from a graphic of another kind.
String TRavUvuzovOvaz::GetComment(Integer ACol, Integer ARow) {
  String c;
  return IsComment(ACol, ARow, c) ? c : String();
}

void TRavUvuzovOvaz::RemoveAllComments() {
  for (Integer c = 0; c < ColCount(); ++c)
    for (Integer r = 0; r < RowCount(); ++r) RemoveComment(c, r);
}

void TRavUvuzovOvaz::AddShape(Integer ACol, Integer ARow, Integer Shape, TColor FillColor, TColor LineColor,
                              TCellHAlign hal, TCellVAlign val) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  g->SetCellType(ctShape);
  // A shape keeps its form in the angle, its fill colour in the index and its line colour in the
  // first object slot; SetShapeColor and GetShapeColor rely on the fill being in the index.
  g->SetCellAngle(Shape);
  g->SetCellIndex(FillColor);
  g->SetObjects(ColourSlot(LineColor), nullptr, false);
  g->SetCellHAlign(hal);
  g->SetCellVAlign(val);
}

void TRavUvuzovOvaz::SetShapeColor(Integer ACol, Integer ARow, TColor FillColor) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  // The comma puts both calls under the condition, so a cell without a shape is neither changed
  // nor repainted.
  if (g && g->CellType() == ctShape) g->SetCellIndex(FillColor), RepaintCell(ACol, ARow);
}

// clNone stands for a cell without a shape.
TColor TRavUvuzovOvaz::GetShapeColor(Integer ACol, Integer ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g && g->CellType() == ctShape ? static_cast<TColor>(g->CellIndex()) : clNone;
}

void TRavUvuzovOvaz::AddRating(Integer ACol, Integer ARow, Integer Scale, TColor FillColor, TColor EmptyColor) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  g->SetCellType(ctRating);
  g->SetCellAngle(Scale);
  g->SetCellHAlign(haFull);
  g->SetCellIndex(FillColor);
  g->SetObjects(ColourSlot(EmptyColor), nullptr, false);
}

// ---- Markers and rotated text

void TRavUvuzovOvaz::AddMarker(Integer ACol, Integer ARow, Integer ErrPos, Integer ErrLen) {
  // A marker rides on the graphic the cell already has, so a marked picture stays a picture. Only
  // a bare cell gets a graphic of its own for it, with the kind ctEmpty.
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) {
    g = CreateCellGraphic(ACol, ARow);
    g->SetCellType(ctEmpty);
  }
  g->SetCellErrFrom(ErrPos);
  g->SetCellErrLen(ErrLen);
  RepaintCell(ACol, ARow);
}

// Both values come back as 0 when the cell has no graphic, the same as after RemoveMarker.
void TRavUvuzovOvaz::GetMarker(Integer ACol, Integer ARow, Integer& ErrPos, Integer& ErrLen) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  ErrPos = g ? g->CellErrFrom() : 0;
  ErrLen = g ? g->CellErrLen() : 0;
}

void TRavUvuzovOvaz::RemoveMarker(Integer ACol, Integer ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return;
  // A ctEmpty graphic was made just to carry the marker and goes away with it; any other kind
  // stays, and only its marker fields are reset.
  if (g->CellType() == ctEmpty) {
    RemoveGraphicOfKind(ACol, ARow, {ctEmpty});
  } else {
    g->SetCellErrFrom(0);
    g->SetCellErrLen(0);
    RepaintCell(ACol, ARow);
  }
}

void TRavUvuzovOvaz::RemoveAllMarkers() {
  for (Integer c = 0; c < ColCount(); ++c)
    for (Integer r = 0; r < RowCount(); ++r) RemoveMarker(c, r);
}

void TRavUvuzovOvaz::AddRotated(Integer ACol, Integer ARow, Integer AAngle, const String& s) {
  CreateCellGraphic(ACol, ARow)->SetAngle(AAngle);
  SetCells(ACol, ARow, s);
}

// Turns the cell's present graphic into rotated text instead of replacing it, and leaves the
// cell's text alone, unlike AddRotated.
void TRavUvuzovOvaz::SetRotated(Integer ACol, Integer ARow, Integer AAngle) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) g = CreateCellGraphic(ACol, ARow);
  // A graphic that owned a picture lets go of it before it becomes rotated text.
  g->ClearObjects();
  g->SetAngle(AAngle);
  RepaintCell(ACol, ARow);
}

// aAngle is written only when the result is true.
bool TRavUvuzovOvaz::IsRotated(Integer ACol, Integer ARow, Integer& aAngle) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType() != ctRotated) return false;
  aAngle = g->CellAngle();
  return true;
}

// ---- Tri-state check boxes and radio buttons

void TRavUvuzovOvaz::AddTriStateCheckBox(Integer ACol, Integer ARow, TCheckBoxState State) {
  // Checked first so that an invalid cell raises before anything is created or replaced.
  CheckGraphicCell(ACol, ARow);
  CreateCellGraphic(ACol, ARow)->SetCheckBox(State, true, haBeforeText, VAlignOf(VAlignment()));
}

// The result tells whether the cell has a tri-state check box, not whether its state changed.
bool TRavUvuzovOvaz::SetTriStateCheckBoxState(Integer ACol, Integer ARow, TCheckBoxState State) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType() != ctTriStateCheckBox) return false;
  g->SetCellCheckBoxState(State);
  RepaintCell(ACol, ARow);
  return true;
}

void TRavUvuzovOvaz::AddRadioButton(Integer ACol, Integer ARow, bool State) {
  CheckGraphicCell(ACol, ARow);
  CreateCellGraphic(ACol, ARow)->SetRadioButton(State, true, haBeforeText, VAlignOf(VAlignment()));
}

bool TRavUvuzovOvaz::IsRadioButtonChecked(Integer ACol, Integer ARow) {
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  return g && g->CellType() == ctRadioButton && g->CellBoolean();
}

// Returns true for any radio button, including one already in the wanted state; the repaint is
// skipped in that case. Other buttons are not switched off here, which is the work of
// SetRadioButtonColumnIndex.
bool TRavUvuzovOvaz::SetRadioButtonState(Integer ACol, Integer ARow, bool State) {
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  if (!g || g->CellType() != ctRadioButton) return false;
  if (g->CellBoolean() != State) {
    g->SetCellBoolean(State);
    RepaintCell(ACol, ARow);
  }
  return true;
}

// Index is a grid row, not a position among the buttons. With 1 fixed row, 5 rows and Index 3, row
// 3 is switched on and rows 1, 2 and 4 off. An index that matches no normal row, such as -1,
// clears the whole column.
void TRavUvuzovOvaz::SetRadioButtonColumnIndex(Integer ACol, Integer Index) {
  for (Integer r = FixedRows(); r < RowCount(); ++r) SetRadioButtonState(ACol, r, r == Index);
}

// Gives the first checked row from the top, in the same row numbering SetRadioButtonColumnIndex
// takes, or -1 when none is checked.
Integer TRavUvuzovOvaz::GetRadioButtonColumnIndex(Integer ACol) {
  for (Integer r = FixedRows(); r < RowCount(); ++r)
    if (IsRadioButtonChecked(ACol, r)) return r;
  return -1;
}

// Replaces the graphics of all rows below the fixed ones, and every button starts unchecked.
void TRavUvuzovOvaz::AddRadioButtonColumn(Integer ACol) {
  for (Integer r = FixedRows(); r < RowCount(); ++r) AddRadioButton(ACol, r, false);
}

// ---- Buttons

void TRavUvuzovOvaz::AddButton(Integer ACol, Integer ARow, Integer BW, Integer BH, const String& Caption,
                               TCellHAlign hal, TCellVAlign val) {
  CreateCellGraphic(ACol, ARow)->SetButton(BW, BH, Caption, hal, val);
  RepaintCell(ACol, ARow);
}

void TRavUvuzovOvaz::AddBitButton(Integer ACol, Integer ARow, Integer BW, Integer BH, const String& Caption,
                                  TBitmap* Glyph, TCellHAlign hal, TCellVAlign val) {
  CreateCellGraphic(ACol, ARow)->SetBitButton(BW, BH, Caption, Glyph, hal, val);
  RepaintCell(ACol, ARow);
}

// The glyph is handed over as in CreatePicture, so the caller may draw on the returned bitmap but
// must not delete it.
TBitmap* TRavUvuzovOvaz::CreateBitButton(Integer ACol, Integer ARow, Integer BW, Integer BH, const String& Caption,
                                         TCellHAlign hal, TCellVAlign val) {
  auto b = std::make_unique<TBitmap>();
  AddBitButton(ACol, ARow, BW, BH, Caption, b.get(), hal, val);
  GetCellGraphic(ACol, ARow)->SetObjects(b.get(), nullptr, true);
  return b.release();
}

// ACol is a display column here, whereas GetCellGraphic and RepaintCell are given the real one.
// The kind is not tested, so the caption goes to whatever graphic the cell has.
void TRavUvuzovOvaz::SetButtonText(Integer ACol, Integer ARow, const String& Caption) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return;
  const Integer rc = RealColIndex(ACol);
  if (TCellGraphic* g = GetCellGraphic(rc, ARow)) {
    g->SetCellText(Caption);
    RepaintCell(rc, ARow);
  }
}

// Takes a display column like SetButtonText. An empty result can mean an index out of range, no
// graphic, or an empty caption.
String TRavUvuzovOvaz::GetButtonText(Integer ACol, Integer ARow) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return String();
  TCellGraphic* g = GetCellGraphic(RealColIndex(ACol), ARow);
  return g ? g->CellText() : String();
}

void TRavUvuzovOvaz::PushButton(Integer ACol, Integer ARow, bool Push) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return;
  const Integer rc = RealColIndex(ACol);
  TCellGraphic* g = GetCellGraphic(rc, ARow);
  // A node keeps its expanded flag in the same field.
  if (!g || g->CellType() == ctNode) return;
  // For a button this flag is its pressed state.
  g->SetCellBoolean(Push);
  RepaintCell(rc, ARow);
}

void TRavUvuzovOvaz::RemoveAllButtons() {
  for (Integer c = 0; c < ColCount(); ++c)
    for (Integer r = 0; r < RowCount(); ++r) RemoveButton(c, r);
}

// ---- Cell scroll bars

void TRavUvuzovOvaz::AddScrollBar(Integer ACol, Integer ARow, bool AutoRange) {
  // A scroll bar keeps its page size in the angle, its range in the error position, its scroll
  // position in the index and its automatic range flag in the boolean. It starts with page 0 and
  // range 100.
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  g->SetCellType(ctScrollbar);
  g->SetCellAngle(0);
  g->SetCellErrFrom(100);
  g->SetCellBoolean(AutoRange);
  // Must follow the flag set above, since CellTextChanged ignores a bar without it. The starting
  // page and range are replaced at once.
  if (AutoRange) CellTextChanged(ACol, ARow);
}

// HasScrollBar has to come first: the graphic is then used without a null test.
bool TRavUvuzovOvaz::HasAutoRangeScrollBar(Integer ACol, Integer ARow) {
  if (!HasScrollBar(ACol, ARow)) return false;
  TPoint b = BaseCell(ACol, ARow);
  return GetCellGraphic(b.X, b.Y)->CellBoolean();
}

// Refits an automatic bar to its text: the page becomes the row's height and the range the text's
// height. It stores the new values without repainting.
void TRavUvuzovOvaz::CellTextChanged(Integer ACol, Integer ARow) {
  if (!HasAutoRangeScrollBar(ACol, ARow)) return;
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  g->SetCellAngle(RowHeights(b.Y));
  Integer h = 0;
  if (GTextHeightQuery) {
    h = GTextHeightQuery(this, b.X, b.Y);
  } else {
    const String t = Cells(b.X, b.Y);
    // Each line break adds a line: text with 2 breaks at a default row height of 20 gives 3 * 20 =
    // 60. Empty text still counts as one line.
    h = Integer(std::count(t.begin(), t.end(), u'\n') + 1) * DefaultRowHeight();
  }
  g->SetCellErrFrom(h);
}

// Pos is stored as given, without limiting it to the bar's range.
void TRavUvuzovOvaz::SetScrollPosition(Integer ACol, Integer ARow, Integer Pos) {
  if (!HasScrollBar(ACol, ARow)) return;
  TPoint b = BaseCell(ACol, ARow);
  GetCellGraphic(b.X, b.Y)->SetCellIndex(Pos);
  RepaintCell(b.X, b.Y);
}

// -1 means the cell has no scroll bar.
Integer TRavUvuzovOvaz::GetScrollPosition(Integer ACol, Integer ARow) {
  if (!HasScrollBar(ACol, ARow)) return -1;
  TPoint b = BaseCell(ACol, ARow);
  return GetCellGraphic(b.X, b.Y)->CellIndex();
}

// Overwrites page and range without a repaint. On a bar with automatic range the values last until
// the next CellTextChanged.
void TRavUvuzovOvaz::SetScrollProp(Integer ACol, Integer ARow, TScrollProp Prop) {
  if (!HasScrollBar(ACol, ARow)) return;
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  g->SetCellAngle(Prop.PageSize);
  g->SetCellErrFrom(Prop.Range);
}

// Both members are -1 when there is no scroll bar, which tells that case from a page size of 0.
TScrollProp TRavUvuzovOvaz::GetScrollProp(Integer ACol, Integer ARow) {
  if (!HasScrollBar(ACol, ARow)) return {-1, -1};
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  return {g->CellAngle(), g->CellErrFrom()};
}

// ---- Interfaced cells and file pictures

void TRavUvuzovOvaz::AddInterfacedCell(Integer ACol, Integer ARow, TInterfacedPersistent* AObject) {
  CreateCellGraphic(ACol, ARow)->SetInterfacedCell(AObject);
}

// Supports is asked only for ctInterface graphics, because the slot may hold a packed colour in
// other kinds.
ICellDrawer* CellDrawerOf(TCellGraphic* Graphic) {
  ICellDrawer* d = nullptr;
  if (Graphic && Graphic->CellType() == ctInterface) Supports(Graphic->CellBitmap(), d);
  return d;
}

TInterfacedPersistent* TRavUvuzovOvaz::GetInterfacedCell(Integer ACol, Integer ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g && g->CellType() == ctInterface ? dynamic_cast<TInterfacedPersistent*>(g->CellBitmap()) : nullptr;
}

void TRavUvuzovOvaz::AddFilePicture(Integer ACol, Integer ARow, TFilePicture* AFilePicture, bool Transparent,
                                    TStretchMode Mode, Integer Padding, TCellHAlign hal, TCellVAlign val) {
  CreateCellGraphic(ACol, ARow)->SetFilePicture(AFilePicture, Transparent, Mode, Padding, hal, val);
}

// Ownership passes to the graphic in the same steps as in CreatePicture.
TFilePicture* TRavUvuzovOvaz::CreateFilePicture(Integer ACol, Integer ARow, bool Transparent, TStretchMode Mode,
                                                Integer Padding, TCellHAlign hal, TCellVAlign val) {
  auto p = std::make_unique<TFilePicture>();
  AddFilePicture(ACol, ARow, p.get(), Transparent, Mode, Padding, hal, val);
  GetCellGraphic(ACol, ARow)->SetObjects(p.get(), nullptr, true);
  return p.release();
}

TFilePicture* TRavUvuzovOvaz::GetFilePicture(Integer ACol, Integer ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g && g->CellType() == ctFilePicture ? dynamic_cast<TFilePicture*>(g->CellBitmap()) : nullptr;
}
