// The cell graphics that answer keys and clicks: check boxes (their state in the graphic, or
// in the cell text for data check boxes), buttons, balloon hints and radio groups; and the
// cell texts the file writers store and the readers load.
#include <algorithm>

#include "graphics/GridText.h"
#include "graphics/MarkupText.h"
#include "grid/core/StringGrid.h"
#include "platform/rtl/Strings.h"

namespace {

// Gives cells their check boxes, buttons, balloons and radio groups, and turns cell contents into
// the texts that files store. The methods work on one TCellGraphic per cell, found through
// BaseCell, so that a merged block shares the graphic of its base cell. That object has a few
// general fields (CellIndex, CellAngle, CellBoolean and two object slots) whose meaning depends on
// CellType, so the type has to be tested before a field is read or written. The adding methods
// raise outside the grid, while the graphic queries and removals return without effect. The test
// below picks the kinds that can carry an attached balloon.
bool IsCheckKind(TCellType t) { return t == ctCheckBox || t == ctDataCheckBox || t == ctRadioButton; }

// The graphic owns the balloon's list only while it is attached to a check box or radio button
// (CellAngle 1) or while the graphic is a balloon of its own; the list sits in CellIcon then, so
// that the check box's own objects stay untouched.
TStringList* BalloonList(TCellGraphic* g) { return dynamic_cast<TStringList*>(g->CellIcon()); }

}  // namespace

// Puts a fresh graphic of the given kind into the base cell and hands it back for the caller to
// fill in. It makes no range check of its own; the adding methods here test InGrid before they
// call it. Whatever TCellGraphic the cell had is destroyed, so pointers to it taken earlier are
// invalid afterwards.
TCellGraphic* TRavUvuzovOvaz::MakeCellGraphic(Integer ACol, Integer ARow, TCellType AType) {
  TPoint b = BaseCell(ACol, ARow);
  // The cell's own graphic (not the shared row check box of column 0).
  if (auto* old = dynamic_cast<TCellGraphic*>(GraphicObjects(b.X, b.Y))) {
    // Detach before freeing, so that the cell does not refer to a destroyed object at any moment.
    SetGraphicObjects(b.X, b.Y, nullptr);
    TObject::Free(old);
  }
  auto* g = new TCellGraphic();
  g->SetCellType(AType);
  SetGraphicObjects(b.X, b.Y, g);
  RepaintCell(b.X, b.Y);
  return g;
}

// Works as a guarded removal: a graphic of another kind stays, so removing a radio group from a
// cell that holds a button changes nothing. The order is detach, free, repaint, so that the
// repaint finds the cell already without its graphic.
void TRavUvuzovOvaz::RemoveCellGraphicOfType(Integer ACol, Integer ARow, TCellType AType) {
  if (!InGrid(ACol, ARow)) return;
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  if (!g || g->CellType() != AType) return;
  SetGraphicObjects(b.X, b.Y, nullptr);
  TObject::Free(g);
  RepaintCell(b.X, b.Y);
}

// ---- Check boxes

void TRavUvuzovOvaz::AddCheckBox(Integer ACol, Integer ARow, bool State, bool Data) {
  if (!InGrid(ACol, ARow)) throw EInvalidGridOperation(u"Grid index out of range");
  TCellGraphic* g = MakeCellGraphic(ACol, ARow, Data ? ctDataCheckBox : ctCheckBox);
  g->SetCellBoolean(State);
  // A data check box keeps its state in the cell text, and GetCheckBoxState reads that text rather
  // than the graphic's boolean, so the text has to be written here too.
  if (Data) SetCells(ACol, ARow, State ? FCheckTrue : FCheckFalse);
}

// Radio buttons are left out on purpose of this test, although GetCheckBoxState and
// SetCheckBoxState accept them as well; HasRadioButton answers for those.
bool TRavUvuzovOvaz::HasCheckBox(Integer ACol, Integer ARow) {
  if (!InGrid(ACol, ARow)) return false;
  TPoint b = BaseCell(ACol, ARow);
  TCellType t = GetCellType(b.X, b.Y);
  return t == ctCheckBox || t == ctDataCheckBox || t == ctVirtCheckBox || t == ctTriStateCheckBox;
}

bool TRavUvuzovOvaz::HasRadioButton(Integer ACol, Integer ARow) {
  if (!InGrid(ACol, ARow)) return false;
  TPoint b = BaseCell(ACol, ARow);
  return GetCellType(b.X, b.Y) == ctRadioButton;
}

// The result tells whether the cell has a state at all; State is left as the caller set it when
// the result is false.
bool TRavUvuzovOvaz::GetCheckBoxState(Integer ACol, Integer ARow, bool& State) {
  if (!InGrid(ACol, ARow)) return false;
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  if (!g) return false;
  switch (g->CellType()) {
    // Any text other than FCheckTrue counts as unchecked, an empty or foreign text included.
    case ctDataCheckBox: State = GridCells(b.X, b.Y) == FCheckTrue; return true;
    case ctCheckBox: case ctRadioButton: case ctVirtCheckBox: State = g->CellBoolean(); return true;
    // Two values have to express three states: only cbChecked gives true, so the third state reads
    // the same as unchecked.
    case ctTriStateCheckBox: State = g->CellCheckBoxState() == cbChecked; return true;
    default: return false;
  }
}

// Writes the state to the place GetCheckBoxState reads it from: the cell text for a data check
// box, the graphic for the others. A bool can set a tri-state box to checked or unchecked but not
// to its third state.
bool TRavUvuzovOvaz::SetCheckBoxState(Integer ACol, Integer ARow, bool State) {
  if (!InGrid(ACol, ARow)) return false;
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  if (!g) return false;
  switch (g->CellType()) {
    case ctDataCheckBox: SetCells(b.X, b.Y, State ? FCheckTrue : FCheckFalse); break;
    case ctCheckBox: case ctRadioButton: case ctVirtCheckBox: g->SetCellBoolean(State); break;
    case ctTriStateCheckBox: g->SetCellCheckBoxState(State ? cbChecked : cbUnchecked); break;
    default: return false;
  }
  RepaintCell(b.X, b.Y);
  return true;
}

// A cell without a state is left alone because the read fails first. A tri-state box in its third
// state reads as false and so becomes checked. The click event is not raised here; DoCheckBoxClick
// does that separately.
void TRavUvuzovOvaz::ToggleCheckBoxCell(Integer ACol, Integer ARow) {
  bool state = false;
  if (GetCheckBoxState(ACol, ARow, state)) SetCheckBoxState(ACol, ARow, !state);
}

void TRavUvuzovOvaz::DoCheckBoxClick(Integer ACol, Integer ARow, bool State) {
  if (OnCheckBoxClick) OnCheckBoxClick(this, ACol, ARow, State);
}

// ---- Buttons

void TRavUvuzovOvaz::AddButton(Integer ACol, Integer ARow, Integer BW, Integer BH, const String& Caption) {
  if (!InGrid(ACol, ARow)) throw EInvalidGridOperation(u"Grid index out of range");
  TCellGraphic* g = MakeCellGraphic(ACol, ARow, ctButton);
  g->SetCellText(Caption);
  // Width and height share one integer, the width in the low 16 bits and the height above it. A
  // button of 60 by 16 gives 60 + 16 * 65536 = 1048636. The width is masked so that its upper bits
  // cannot spill into the height.
  g->SetCellIndex((BW & 0xFFFF) | (BH << 16));
}

bool TRavUvuzovOvaz::HasButton(Integer ACol, Integer ARow) {
  if (!InGrid(ACol, ARow)) return false;
  TPoint b = BaseCell(ACol, ARow);
  return GetCellType(b.X, b.Y) == ctButton;
}

// The rectangle is in the coordinates of CellRect, and is empty when the cell has no button.
// CellRect takes a display column, hence the conversion of the real base column.
TRect TRavUvuzovOvaz::GetButtonRect(Integer ACol, Integer ARow) {
  if (!HasButton(ACol, ARow)) return TRect();
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  TRect r = CellRect(RealToDisplayCol(b.X), b.Y);
  // Undoes the packing of AddButton. The mask after the shift drops the sign bits a negative
  // integer would bring in, so both sizes lie in 0 to 65535 and the test below catches zero.
  const Integer bw = g->CellIndex() & 0xFFFF, bh = (g->CellIndex() >> 16) & 0xFFFF;
  if (bw <= 0 || bh <= 0) return r;  // a button filling the cell
  // Centred vertically at the cell's far edge (the near edge holds the text).
  const Integer top = r.Top + (r.Height() - bh) / 2;
  // Two pixels stay free at the edge. For a cell from 100 to 200 across and 20 to 44 down, a 60 by
  // 16 button has its top at 20 + (24 - 16) / 2 = 24; it spans 138 to 198 left to right, or 102 to
  // 162 right to left.
  if (UseRightToLeftAlignment()) return TRect(r.Left + 2, top, r.Left + 2 + bw, top + bh);
  return TRect(r.Right - 2 - bw, top, r.Right - 2, top + bh);
}

void TRavUvuzovOvaz::DoButtonClick(Integer ACol, Integer ARow) {
  if (OnButtonClick) OnButtonClick(this, ACol, ARow);
}

// A cell is enabled when CheckCanEdit does not refuse it and it is not a fixed cell. CheckCanEdit
// is given the real column but DoIsFixedCell the display column, so the two calls must not share
// one index. Coordinates outside the grid skip BaseCell and are passed on as they are.
bool TRavUvuzovOvaz::IsCellEnabled(Integer ACol, Integer ARow) {
  TPoint b = InGrid(ACol, ARow) ? BaseCell(ACol, ARow) : TPoint(ACol, ARow);
  bool can = true;
  CheckCanEdit(b.X, b.Y, can);
  bool fixed = false;
  DoIsFixedCell(RealToDisplayCol(b.X), b.Y, fixed);
  return can && !fixed;
}

// ---- Balloons

void TRavUvuzovOvaz::AddBalloon(Integer ACol, Integer ARow, const String& Title, const String& Text,
                                TBalloonIcon Icon) {
  // Three outcomes follow: an empty cell gets a graphic of its own kind ctBalloon, a check box or
  // radio button gets the balloon attached, and a cell with any other graphic stays as it is. An
  // existing ctBalloon belongs to the last group, so a new text needs RemoveBalloon first.
  if (!InGrid(ACol, ARow)) throw EInvalidGridOperation(u"Grid index out of range");
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  if (g) {
    // Attached to a check box or radio button; a second balloon replaces nothing.
    if (!IsCheckKind(g->CellType()) || g->CellAngle() == 1 || g->CellBitmap()) return;
    // The order of the two entries matters: IsBalloon reads the title from position 0 and the text
    // from position 1.
    auto* sl = new TStringList();
    sl->Add(Title);
    sl->Add(Text);
    // The 1 marks the balloon as attached; without it IsBalloon and RemoveBalloon would take the
    // cell for a plain check box. It is set before the list is handed over, because ownership of
    // the list depends on it.
    g->SetCellAngle(1);
    g->SetCellIndex(Integer(Icon));
    g->SetObjects(nullptr, sl, true);
    return;
  }
  g = MakeCellGraphic(b.X, b.Y, ctBalloon);
  auto* sl = new TStringList();
  sl->Add(Title);
  sl->Add(Text);
  g->SetObjects(nullptr, sl, true);
  g->SetCellIndex(Integer(Icon));
  g->SetCellAngle(0);
}

void TRavUvuzovOvaz::RemoveBalloon(Integer ACol, Integer ARow) {
  if (!InGrid(ACol, ARow)) return;
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  if (!g) return;
  // An attached balloon is taken off while the check box or radio button remains. The mark is
  // cleared after the list is released, since the graphic owns the list only while the mark is
  // set.
  if (IsCheckKind(g->CellType()) && g->CellAngle() == 1) {
    g->SetObjects(nullptr, nullptr, false);  // frees the list
    g->SetCellAngle(0);
    return;
  }
  RemoveCellGraphicOfType(b.X, b.Y, ctBalloon);
}

// Finds a balloon that is the cell's own graphic. One attached to a check box or radio button
// gives false here; IsBalloon recognises both forms.
bool TRavUvuzovOvaz::HasBalloon(Integer ACol, Integer ARow) {
  if (!InGrid(ACol, ARow)) return false;
  TPoint b = BaseCell(ACol, ARow);
  return GetCellType(b.X, b.Y) == ctBalloon;
}

// Fills the three results only on success, so the caller's values survive a false answer. A list
// with fewer than two entries counts as no balloon.
bool TRavUvuzovOvaz::IsBalloon(Integer ACol, Integer ARow, String& Title, String& Text, TBalloonIcon& Icon) {
  if (!InGrid(ACol, ARow)) return false;
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  if (!g) return false;
  if (!(g->CellType() == ctBalloon || (IsCheckKind(g->CellType()) && g->CellAngle() == 1))) return false;
  TStringList* sl = BalloonList(g);
  if (!sl || sl->Count() < 2) return false;
  Title = sl->Strings(0);
  Text = sl->Strings(1);
  // The icon is kept as a plain integer, so it is brought into 0 to 3 before the cast: 7 becomes 3
  // and -1 becomes 0.
  Icon = TBalloonIcon(std::clamp(g->CellIndex(), 0, 3));
  return true;
}

// ---- Radio groups

void TRavUvuzovOvaz::AddRadio(Integer ACol, Integer ARow, Integer DirRadio, Integer IdxRadio, TStrings* sl) {
  if (!InGrid(ACol, ARow)) throw EInvalidGridOperation(u"Grid index out of range");
  TCellGraphic* g = MakeCellGraphic(ACol, ARow, ctRadio);
  // The number of captions at this moment, 0 without a list. AdvanceRadioIndex does not rely on it
  // and asks the list itself for its count.
  g->SetCellAngle(sl ? sl->Count() : 0);
  g->SetCellBoolean(DirRadio != 0);
  g->SetCellIndex(IdxRadio);
  // The list goes into the bitmap slot, where GetRadioStrings looks for it. The last argument is
  // false because the list comes from the caller; CreateRadio passes true for the list it makes.
  g->SetObjects(sl, nullptr, false);
}

// Like AddRadio, but starts with an empty list that the caller fills through the returned pointer.
// The graphic owns that list, so the caller must not free it, nor use it after the radio group is
// removed or replaced.
TStrings* TRavUvuzovOvaz::CreateRadio(Integer ACol, Integer ARow, Integer DirRadio, Integer IdxRadio) {
  if (!InGrid(ACol, ARow)) throw EInvalidGridOperation(u"Grid index out of range");
  TCellGraphic* g = MakeCellGraphic(ACol, ARow, ctRadio);
  auto* sl = new TStringList();
  g->SetCellAngle(0);
  g->SetCellBoolean(DirRadio != 0);
  g->SetCellIndex(IdxRadio);
  g->SetObjects(sl, nullptr, true);
  return sl;
}

bool TRavUvuzovOvaz::GetRadioIdx(Integer ACol, Integer ARow, Integer& IdxRadio) {
  if (!InGrid(ACol, ARow)) return false;
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  if (!g) return false;
  // The index is copied before the kind is tested, so the value means something only when the
  // result is true; for a button it would be the packed size.
  IdxRadio = g->CellIndex();
  return g->CellType() == ctRadio;
}

bool TRavUvuzovOvaz::SetRadioIdx(Integer ACol, Integer ARow, Integer IdxRadio) {
  if (!InGrid(ACol, ARow)) return false;
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  // Only a radio group's index: the same field holds other graphics' image index, button size
  // or colours, which must not change.
  if (!g || g->CellType() != ctRadio) return false;
  g->SetCellIndex(IdxRadio);
  // Choosing no entry also empties the cell text. Other indexes leave the text alone and are not
  // compared with the number of captions.
  if (IdxRadio == -1) SetCells(b.X, b.Y, String());
  RepaintCell(b.X, b.Y);
  return true;
}

TStrings* TRavUvuzovOvaz::GetRadioStrings(Integer ACol, Integer ARow) {
  if (!InGrid(ACol, ARow)) return nullptr;
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  if (!g || g->CellType() != ctRadio) return nullptr;
  return dynamic_cast<TStrings*>(g->CellBitmap());
}

bool TRavUvuzovOvaz::IsRadio(Integer ACol, Integer ARow) {
  if (!InGrid(ACol, ARow)) return false;
  TPoint b = BaseCell(ACol, ARow);
  return GetCellType(b.X, b.Y) == ctRadio;
}

void TRavUvuzovOvaz::RemoveRadio(Integer ACol, Integer ARow) { RemoveCellGraphicOfType(ACol, ARow, ctRadio); }

// Steps to the next caption and wraps to the first after the last, keeping index, CellVar and cell
// text in step. With CheckEdit, CheckCanEdit can refuse before anything has changed.
bool TRavUvuzovOvaz::AdvanceRadioIndex(Integer ACol, Integer ARow, bool CheckEdit) {
  if (!IsRadio(ACol, ARow)) return false;
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  if (CheckEdit) {
    bool allowed = true;
    CheckCanEdit(b.X, b.Y, allowed);
    if (!allowed) return false;
  }
  TStrings* sl = GetRadioStrings(b.X, b.Y);
  // A group without captions has nothing to step to.
  if (!sl || sl->Count() == 0) return false;
  // Without a valid index the position comes from the cell text. With captions A, B, C and index
  // -1, the text B is found at 1 and gives 2, so C follows; index 2 gives 3, which wraps to 0. An
  // unknown text gives -1 + 1 = 0, the first caption.
  Integer next = g->CellIndex() >= 0 ? g->CellIndex() + 1 : sl->IndexOf(GridCells(b.X, b.Y)) + 1;
  if (next >= sl->Count()) next = 0;
  // An index below -1 is kept, so such a group goes on finding its position from the cell text at
  // each step; CellVar receives the new position in either case.
  if (g->CellIndex() >= -1) g->SetCellIndex(next);
  g->SetCellVar(Variant(next));
  SetCells(b.X, b.Y, sl->Strings(next));
  RepaintCell(b.X, b.Y);
  return false;
}

// ---- Cell texts for the file writers and readers

void TRavUvuzovOvaz::SaveCell(Integer ACol, Integer ARow, String& Value) {
  // Starts from the stored text, which the text from Cells replaces when FSaveVirtCells is set.
  Value = GridCells(ACol, ARow);
  if (FSaveVirtCells) Value = Cells(ACol, ARow);
  // A check box whose state lives in the graphic would be saved as an empty text, so its state is
  // written as the checked or unchecked text instead. A data check box needs no case here, because
  // its text already is its state. A cell with a text of its own keeps that text.
  if (Value.empty() && InGrid(ACol, ARow)) {
    TPoint b = BaseCell(ACol, ARow);
    TCellGraphic* g = GetCellGraphic(b.X, b.Y);
    if (g && g->CellType() == ctCheckBox)
      Value = g->CellBoolean() ? FCheckTrue : FCheckFalse;
    else if (g && g->CellType() == ctTriStateCheckBox)
      Value = g->CellCheckBoxState() == cbChecked ? FCheckTrue : FCheckFalse;
  }
  switch (CellTextKind(Value, true)) {
    case 1:
      if (!FSaveWithHTML) {
        String plain;
        HTMLToPlainText(Value, plain);
        Value = plain;
      }
      break;
    case 2:
      if (FSaveWithRTF) {
        // One line: a line break becomes a blank, so a control word before it never fuses with
        // the text after it.
        String one;
        // The return of a CR LF pair is skipped and its line feed becomes the blank, so the pair
        // yields one blank, not two. A lone return or line feed also gives one: "a", CR, LF, "b"
        // ends as "a b".
        for (size_t i = 0; i < Value.size(); ++i) {
          if (Value[i] == u'\r' && i + 1 < Value.size() && Value[i + 1] == u'\n') continue;
          one += (Value[i] == u'\r' || Value[i] == u'\n') ? u' ' : Value[i];
        }
        Value = one;
      }
      break;
    default:
      break;
  }
  // Comes last, so the handler sees the text after the conversions above, and what it leaves in
  // Value is what the caller receives.
  if (OnSaveCell) OnSaveCell(this, ACol, ARow, Value);
}

// The handler works on a copy and runs before the text is stored, so it can change what enters the
// cell while the caller's Value stays untouched.
void TRavUvuzovOvaz::LoadCell(Integer ACol, Integer ARow, const String& Value) {
  String v = Value;
  if (OnLoadCell) OnLoadCell(this, ACol, ARow, v);
  SetGridCells(ACol, ARow, v);
}
