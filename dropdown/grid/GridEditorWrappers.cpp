/*
 * Lets drop-down edits serve as the in-place cell editors of a grid. MakeGridEditorWrapper creates
 * the editor for a kind with the grid as its owner, and the GridDropDown functions find the grid
 * again through that owner and do nothing useful without it. LoadCell brings a cell's value into
 * an editor; CellText or StoreCell takes it back. GridDropDownKeyDown decides which keys belong to
 * the grid and runs the sequence of storing, closing the popup and leaving the cell, while the
 * other hooks pass on changes, key presses, band clicks and loss of focus.
 */
#include "dropdown/grid/GridEditorWrappers.h"

#include "grid/core/editing/EditorControls.h"
#include "grid/core/model/StringGrid.h"
#include "platform/classes/Lists.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/window/Messages.h"

TESSOR_IMPLEMENT_CLASS(TGridTrackbarDropDown, TGridDropDownWrapper<TAdvTrackBarDropDown>)
TESSOR_IMPLEMENT_CLASS(TGridMemoDropDown, TGridDropDownWrapper<TAdvMemoDropDown>)
TESSOR_IMPLEMENT_CLASS(TGridCalculatorDropDown, TGridDropDownWrapper<TAdvCalculatorDropdown>)
TESSOR_IMPLEMENT_CLASS(TGridTimepickerDropDown, TGridDropDownWrapper<TAdvTimePickerDropDown>)
TESSOR_IMPLEMENT_CLASS(TGridColorDropDown, TGridListDropDownWrapper<TAdvColorPickerDropDown>)
TESSOR_IMPLEMENT_CLASS(TGridGridDropDown, TGridListDropDownWrapper<TAdvMultiColumnDropDown>)
TESSOR_IMPLEMENT_CLASS(TGridVurAzurDropDown, TGridListDropDownWrapper<TCustomVurAzurDropDown>)
TESSOR_IMPLEMENT_CLASS(TGridDetailPickerDropDown, TGridListDropDownWrapper<TAdvDetailDropDown>)
TESSOR_IMPLEMENT_CLASS(TGridImageDropDown, TGridListDropDownWrapper<TAdvImagePickerDropDown>)

namespace {

// Null when the owner is missing or is no such grid, so callers test the result before using it.
TRavUvuzovOvaz* OwnerGrid(TComponent* C) { return dynamic_cast<TRavUvuzovOvaz*>(C->Owner()); }

// Left and Right are absent because the caller judges them by whether the popup is open. Home
// counts only for a colour editor with its popup closed; elsewhere it stays with the edit.
bool IsGridKey(Word Key, bool PopupOpen, bool ColourKeys) {
  if (Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE) return true;
  // Has to follow the Tab, Enter and Escape test: an open colour popup keeps the other keys for
  // itself, yet those three must still reach the grid.
  if (ColourKeys && PopupOpen) return false;
  if (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_UP || Key == VK_DOWN) return true;
  return ColourKeys && Key == VK_HOME;
}

void FocusGrid(TRavUvuzovOvaz* G) {
  if (G->HandleAllocated() && G->CanFocus()) G->SetFocus();
}

// The value shown again after the grid's validation (ACol real, the current cell).
void ShowValidated(IGridDropDownEditor* Link, TRavUvuzovOvaz* G, const String& Text) {
  Link->LoadCell(G->DisplayToRealCol(G->Col()), G->Row(), Text);
}

}  // namespace

void GridDropDownChange(TAdvCustomDropDown* E, const String& Text) {
  // Changes made while the editor is hidden or the grid is not editing are not reported as edits
  // of the current cell.
  TRavUvuzovOvaz* g = OwnerGrid(E);
  if (g && E->Visible() && g->EditMode()) g->DoEditChange(g->Col(), g->Row(), Text);
}

void GridDropDownBands(TAdvCustomDropDown* E) {
  TRavUvuzovOvaz* g = OwnerGrid(E);
  if (!g) return;
  // Header and footer are copied independently; where the grid's look has none, the editor keeps
  // its own.
  if (TPersistent* h = g->ControlLook()->DropDownHeader()) E->DropDownHeader()->Assign(h);
  if (TPersistent* f = g->ControlLook()->DropDownFooter()) E->DropDownFooter()->Assign(f);
}

void GridDropDownBandClick(TAdvCustomDropDown* E, bool Footer, Integer ButtonIndex) {
  TRavUvuzovOvaz* g = OwnerGrid(E);
  if (!g) return;
  const auto& event = Footer ? g->OnDropDownFooterButtonClick : g->OnDropDownHeaderButtonClick;
  if (event) event(g, g->Col(), g->Row(), ButtonIndex);
}

bool GridDropDownKeyPress(TAdvCustomDropDown* E, Char& Key) {
  TRavUvuzovOvaz* g = OwnerGrid(E);
  // The grid's handler sees the character first and can replace it or set it to 0. Escape, Enter
  // and Tab are dropped afterwards, even if the handler produced them, since GridDropDownKeyDown
  // deals with those keys. False means no character is left to insert.
  if (g && g->OnKeyPress) g->OnKeyPress(E, Key);
  if (Key == VK_ESCAPE || Key == VK_RETURN || Key == VK_TAB) Key = 0;
  return Key != 0;
}

void GridDropDownExit(TAdvCustomDropDown* E) {
  TRavUvuzovOvaz* g = OwnerGrid(E);
  // With the popup dropped down the editor must stay, because the focus may have gone to the popup
  // itself.
  if (g && g->EditMode() && !E->DroppedDown() && E->Visible()) g->HideInplaceEdit();
}

void GridDropDownDlgCode(TAdvCustomDropDown* E, TMessage& Message) {
  // The flags are added to the result, so what an earlier handler put there survives. Tab is
  // requested only when the grid wants it in the editor; otherwise dialog navigation may take it.
  Message.Result |= DLGC_WANTARROWS | DLGC_WANTCHARS;
  if (TRavUvuzovOvaz* g = OwnerGrid(E); g && g->EditorWantsTab()) Message.Result |= DLGC_WANTTAB;
}

void GridDropDownCaretAtClick(TAdvCustomDropDown* E) {
  TRavUvuzovOvaz* g = OwnerGrid(E);
  // LButFlg works once: it is cleared only after the caret has been placed, so an early return
  // leaves it set.
  if (!g || !g->LButFlg || !E->HandleAllocated()) return;
  TPoint p;
  GetCursorPos(&p);
  p = E->ScreenToClient(p);
  // The right and bottom edges are outside: a width of 100 accepts X from 0 to 99.
  if (p.X < 0 || p.Y < 0 || p.X >= E->Width() || p.Y >= E->Height()) return;
  // The text's place in the edit is known once the edit has been painted where it now is.
  E->Update();
  // For an edit control the low word of the answer is the character index; the high word is the
  // line.
  E->SetSelStart(LOWORD(SendMessage(E->Handle(), EM_CHARFROMPOS, 0, MAKELPARAM(p.X, p.Y))));
  E->SetSelLength(0);
  g->LButFlg = false;
}

void GridDropDownStore(TAdvCustomDropDown* E, Integer ACol, Integer ARow, const String& Text) {
  if (TRavUvuzovOvaz* g = OwnerGrid(E)) g->StoreEditorValue(ACol, ARow, Text);
}

// True means the key was used up, and Key is then 0; false leaves it to the editor. The popup
// state is read once at the start, so later steps go by how things stood when the key arrived,
// even after ClosePopup.
bool GridDropDownKeyDown(TAdvCustomDropDown* Editor, IGridDropDownEditor* Link, Word& Key, TShiftState Shift,
                         const TGridDropDownKeys& Keys) {
  TRavUvuzovOvaz* g = OwnerGrid(Editor);
  if (!g || !g->EditMode() || Key == 0) return false;
  const bool open = Link->PopupOpen();
  // Left and Right over an open popup belong to the grid's cursor.
  const bool sideways = open && (Key == VK_LEFT || Key == VK_RIGHT);
  // Alt+Down is left to the editor although plain Down belongs to the grid.
  if (!sideways && (!IsGridKey(Key, open, Keys.ColourKeys) || (Shift.Contains(ssAlt) && Key == VK_DOWN))) return false;
  if (Key == VK_ESCAPE) {
    // The cell's own text comes back, whatever the popup did to the value.
    Link->ClosePopup(true);
    ShowValidated(Link, g, g->OriginalCellValue());
    g->EditorCancel(true);
    Key = 0;
    return true;
  }
  const bool arrows = Key == VK_UP || Key == VK_DOWN;
  // Up and Down do not store for colour editors, and Tab stores here only if the grid wants Tab in
  // the editor. Page Up, Page Down, End and Home skip this step.
  const bool stores = Key == VK_RETURN || sideways || (arrows && !Keys.ColourKeys) ||
                      (Key == VK_TAB && g->EditorWantsTab());
  if (stores) {
    // Must run before CellText is read below, as it may change the value.
    if (Key == VK_RETURN && Keys.BeforeEnter) Keys.BeforeEnter();
    // Cleared before each attempt to store; a refusal sets it again, and it then stays set until
    // the next storing key gets here.
    g->SetNoAutoAdvance(false);
    if (!g->EditorStore(Link->CellText())) {
      // Refused: the editor stays on the value the validation left, selected for retyping
      // (after Tab the caret waits at its end).
      Link->ClosePopup(false);
      ShowValidated(Link, g, g->NewCellText());
      if (Key == VK_TAB) {
        Editor->SetSelStart(Editor->GetTextLen());
        Editor->SetSelLength(0);
      } else {
        Editor->SelectAll();
      }
      g->SetNoAutoAdvance(true);
      Key = 0;
      return true;
    }
  }
  // Example: Left over an open popup is stored above, then the popup closes, the editor hides, the
  // grid gets the focus and receives Left as its own key press. Up takes the same path but is not
  // sent on. Key is zeroed only after Perform has used it.
  if (open && Key != VK_TAB && Key != VK_RETURN) {
    Link->ClosePopup(false);
    g->HideInplaceEdit();
    FocusGrid(g);
    if (sideways) g->Perform(WM_KEYDOWN, Key, 0);
    Key = 0;
    ReopenEditorAfterLeave(g);
    return true;
  }
  // With the popup closed, End moves within the edit. Nothing has been stored or closed by this
  // point.
  if (!open && Key == VK_END) return false;
  Link->ClosePopup(false);
  // Remembered now because Key is 0 by the time the test below needs it.
  const bool tab = Key == VK_TAB;
  g->EditorLeave(Key, Shift, false);
  Key = 0;
  // Tab has moved on by the grid's Tab step, which opens the next editor itself.
  if (!tab) ReopenEditorAfterLeave(g);
  return true;
}

// ---------------------------------------------------------------------------------------------
// The wrappers

// The value is the position; a cell that holds no number shows its text.
TGridTrackbarDropDown::TGridTrackbarDropDown(TComponent* AOwner) : TGridDropDownWrapper(AOwner) {
  SetEditorEnabled(true);
}

void TGridTrackbarDropDown::LoadCell(Integer, Integer, const String& V) {
  Integer n = 0;
  const bool number = ReadTrackPosition(Trim(V), n);
  // Position first, raw text second, so the text is what remains shown. " 7 " gives position 7;
  // "abc" gives the minimum position with "abc" in the edit.
  SetPosition(number ? n : Min());
  if (!number) SetText(V);
}

TGridMemoDropDown::TGridMemoDropDown(TComponent* AOwner) : TGridDropDownWrapper(AOwner) {}

void TGridMemoDropDown::LoadCell(Integer, Integer, const String& V) {
  TStringList lines;
  lines.SetText(V);
  // The list is local, so the pointer is valid only during this call.
  SetMemoText(&lines);
}

String TGridMemoDropDown::CellText() {
  String s;
  for (Integer i = 0; i < MemoText()->Count(); ++i) {
    // Breaks go between lines only: "a" and "b" give "a\r\nb", and an empty memo gives an empty
    // string.
    if (i > 0) s += u"\r\n";
    s += MemoText()->Strings(i);
  }
  return s;
}

TGridCalculatorDropDown::TGridCalculatorDropDown(TComponent* AOwner) : TGridDropDownWrapper(AOwner) {
  SetEditorEnabled(true);
}

void TGridCalculatorDropDown::LoadCell(Integer, Integer, const String& V) { SetEditText(V); }

// Enter completes the pending operation, so its result is what is stored.
TGridDropDownKeys TGridCalculatorDropDown::GridKeys() {
  TGridDropDownKeys keys;
  // The hook captures this wrapper, so the returned keys must not outlive it.
  keys.BeforeEnter = [this] { CalcResult(); };
  return keys;
}

TGridTimepickerDropDown::TGridTimepickerDropDown(TComponent* AOwner) : TGridDropDownWrapper(AOwner) {
  FocusDraw = false;
  SetEditorEnabled(true);
}

void TGridTimepickerDropDown::LoadCell(Integer, Integer, const String& V) { SetEditText(V); }

// Offers the picker's standard colours; the picks in the open picker reach the grid's
// OnColorSelect.
TGridColorDropDown::TGridColorDropDown(TComponent* AOwner) : TGridListDropDownWrapper(AOwner) {
  // A list that already has colours is left alone, which avoids adding the defaults twice.
  if (Colors()->Count() == 0) AddDefaultColors();
  OnSelect = [this](TObject*) {
    if (TRavUvuzovOvaz* g = OwnerGrid(this); g && Visible()) g->DoColorSelect(SelectedColor(), SelectedColorText());
  };
}

void TGridColorDropDown::LoadCell(Integer ACol, Integer ARow, const String&) {
  if (TRavUvuzovOvaz* g = OwnerGrid(this)) {
    if (g->GetCellType(ACol, ARow) == ctShape) {
      SetSelectedColor(g->GetShapeColor(ACol, ARow));
      return;
    }
    // The cell's text plays no part in the choice. A cell without a colour of its own, clNone,
    // shows the grid's colour instead.
    const TColor c = g->Colors(ACol, ARow);
    SetSelectedColor(c == clNone ? g->Color() : c);
  }
}

// The colour's text into the cell, then the colour as the shape's fill or the cell's background.
void TGridColorDropDown::StoreCell(Integer ACol, Integer ARow) {
  TRavUvuzovOvaz* g = OwnerGrid(this);
  if (!g) return;
  // Read once before the event and the store, so the colour applied at the end is the one that was
  // picked, whatever those calls do to the selection.
  const TColor c = SelectedColor();
  String text = SelectedColorText();
  if (g->OnColorSelected) g->OnColorSelected(g, ACol, ARow, c, text);
  g->StoreEditorValue(ACol, ARow, text);
  if (g->GetCellType(ACol, ARow) == ctShape)
    g->SetShapeColor(ACol, ARow, c);
  else
    g->SetColors(ACol, ARow, c);
}

TGridDropDownKeys TGridColorDropDown::GridKeys() {
  TGridDropDownKeys keys;
  // With the popup open, only Tab, Enter, Escape, Left and Right then go to the grid; with it
  // closed, Home does too.
  keys.ColourKeys = true;
  return keys;
}

void TGridColorDropDown::WMGetDlgCode(TMessage& Message) {
  TGridListDropDownWrapper::WMGetDlgCode(Message);
  // Added after the inherited handler has filled in the result, so Tab, Enter and Escape also come
  // to this control instead of dialog navigation.
  Message.Result |= DLGC_WANTALLKEYS;
}

TGridGridDropDown::TGridGridDropDown(TComponent* AOwner) : TGridListDropDownWrapper(AOwner) {
  SetEditorEnabled(true);
}

// The row whose lookup text is the cell's text comes chosen (the first row for an empty cell);
// the edit then shows the cell's text as it is, so a text that only starts an item's is not
// completed behind the user's back.
void TGridGridDropDown::LoadCell(Integer, Integer, const String& V) {
  BeginUpdate();
  SetItemIndex(V.empty() ? 0 : GetItemIndex(V));
  EndUpdate();
  SetEditText(V);
}

TGridVurAzurDropDown::TGridVurAzurDropDown(TComponent* AOwner) : TGridListDropDownWrapper(AOwner) {
  SetEditorEnabled(true);
}

void TGridVurAzurDropDown::LoadCell(Integer, Integer, const String& V) {
  if (TRavUvuzovOvaz* inner = GetDropDownGrid()) inner->SetFixedRowAlways(true);
  BeginUpdate();
  EndUpdate();
  SetEditText(V);
}

TRavUvuzovOvaz* TGridVurAzurDropDown::GetDropDownGrid() const { return GetGrid(); }

TGridDetailPickerDropDown::TGridDetailPickerDropDown(TComponent* AOwner) : TGridListDropDownWrapper(AOwner) {
  SetEditorEnabled(true);
}

void TGridDetailPickerDropDown::LoadCell(Integer, Integer, const String& V) {
  SetEditText(V);
  const Integer i = Items()->IndexOf(V);
  // A text that matches no item is still shown in the edit, but chooses nothing.
  if (i >= 0) SetItemIndex(i);
}

// Picks in the open picker reach the grid's OnImageSelect.
TGridImageDropDown::TGridImageDropDown(TComponent* AOwner) : TGridListDropDownWrapper(AOwner) {
  OnSelect = [this](TObject*) {
    if (TRavUvuzovOvaz* g = OwnerGrid(this); g && Visible() && g->EditMode()) g->DoImageSelect(ItemIndex());
  };
}

void TGridImageDropDown::LoadCell(Integer ACol, Integer ARow, const String& V) {
  // Text and cell kind are kept from loading because CellText and StoreCell rely on them later;
  // LoadCell must therefore run first.
  FLoadedText = V;
  TRavUvuzovOvaz* g = OwnerGrid(this);
  FCellKind = g ? g->GetCellType(ACol, ARow) : ctNone;
  if (g && (FCellKind == ctImageList || FCellKind == ctDataImage)) {
    SetImages(g->GridImages());
    if (Items()->Count() == 0) AddImagesFromImageList();
    Integer index = -1;
    if (FCellKind == ctImageList) {
      // Reset on failure, so that whatever the call left in index is not taken for a picture. The
      // text conversion below does the same: " 3 " gives 3, "x" gives -1.
      if (!g->GetImageIdx(ACol, ARow, index)) index = -1;
    } else if (!TryStrToInt(Trim(V), index)) {
      index = -1;
    }
    SetImageIndex(index);
  }
  SetEditText(ItemIndex() < 0 ? String() : Items()->Item(ItemIndex())->Caption());
}

// A data-image cell holds the chosen index; other cells keep their text. Without a chosen
// picture the cell stays as it was.
String TGridImageDropDown::CellText() {
  // An image-list cell also returns its loaded text here; its index is written by StoreCell.
  if (FCellKind == ctDataImage && ImageIndex() >= 0) return IntToStr(ImageIndex());
  return FLoadedText;
}

void TGridImageDropDown::StoreCell(Integer ACol, Integer ARow) {
  TRavUvuzovOvaz* g = OwnerGrid(this);
  if (!g) return;
  const Integer index = ImageIndex();
  // The event is raised even when no picture is chosen, with a negative index; only after that
  // does the method stop without storing.
  if (g->OnImageSelected) g->OnImageSelected(g, ACol, ARow, index);
  if (index < 0) return;
  if (FCellKind == ctImageList)
    g->SetImageIdx(ACol, ARow, index);
  else if (FCellKind == ctDataImage)
    g->StoreEditorValue(ACol, ARow, IntToStr(index));
}

// ---------------------------------------------------------------------------------------------
// The table of wrapped kinds.

namespace {

template <class T>
TAdvCustomDropDown* Make(TRavUvuzovOvaz* G) {
  // The grid becomes the component's owner, which is what OwnerGrid casts back to.
  return new T(G);
}

struct TWrapperEntry {
  TEditorType Kind;
  TAdvCustomDropDown* (*Maker)(TRavUvuzovOvaz*);
};

// Both functions below search this table, so a new kind needs only one entry here. The first match
// wins, so a kind should appear once.
const TWrapperEntry Wrappers[] = {
    {edTrackbarDropDown, &Make<TGridTrackbarDropDown>},
    {edMemoDropDown, &Make<TGridMemoDropDown>},
    {edCalculatorDropDown, &Make<TGridCalculatorDropDown>},
    {edTimePickerDropDown, &Make<TGridTimepickerDropDown>},
    {edColorPickerDropDown, &Make<TGridColorDropDown>},
    {edDetailDropDown, &Make<TGridDetailPickerDropDown>},
    {edGridDropDown, &Make<TGridGridDropDown>},
    {edImagePickerDropDown, &Make<TGridImageDropDown>},
    {edVurAzurDropDown, &Make<TGridVurAzurDropDown>},
};

}  // namespace

// Creates a new editor on every call; a kind that is not in the table gives null.
TAdvCustomDropDown* MakeGridEditorWrapper(TEditorType Kind, TRavUvuzovOvaz* Grid) {
  for (const TWrapperEntry& w : Wrappers)
    if (w.Kind == Kind) return w.Maker(Grid);
  return nullptr;
}

bool HasGridEditorWrapper(TEditorType Kind) {
  for (const TWrapperEntry& w : Wrappers)
    if (w.Kind == Kind) return true;
  return false;
}
