// The drop-down editors as the string grid's editors over cells: TGridTrackbarDropDown,
// TGridMemoDropDown, TGridCalculatorDropDown, TGridTimepickerDropDown, TGridColorDropDown,
// TGridGridDropDown, TGridVurAzurDropDown, TGridDetailPickerDropDown and TGridImageDropDown, on
// their shared bases TGridDropDownWrapper and TGridListDropDownWrapper. Each keeps the grid's key protocol: Esc puts the cell's
// text back (also after the popup changed the value), Enter (and Up and Down, but in the colour
// picker) stores the value and has the grid validate it (a refused value keeps the editor open on
// the value the validation left), Tab follows the grid's Tab rule, Alt+Down opens the popup, and
// Left and Right with the popup open close the editor and move the grid's cursor. The calculator
// completes a pending operation on Enter before its value is stored.
//
// MakeGridEditorWrapper makes the wrapper of a drop-down kind from one table; the grid's looks
// install it as the grid's maker for the kinds it wraps (the others are edited as text).
#pragma once

#include "dropdown/kinds/CalculatorDropDown.h"
#include "dropdown/kinds/ColorPickerDropDown.h"
#include "dropdown/kinds/DetailDropDown.h"
#include "dropdown/kinds/GridDropDown.h"
#include "dropdown/kinds/ImagePickerDropDown.h"
#include "dropdown/kinds/MemoDropDown.h"
#include "dropdown/kinds/MultiColumnDropDown.h"
#include "dropdown/kinds/TimePickerDropDown.h"
#include "dropdown/kinds/TrackBarDropDown.h"
#include "grid/core/editing/DropDownEditorLink.h"

class TRavUvuzovOvaz;

// The key protocol the wrappers share; the wrapper tells what differs for it.
struct TGridDropDownKeys {
  // Up and Down leave the cell without the store-and-validate step; only Tab, Enter and Esc are
  // the grid's while the popup is open, and Home is the grid's while it is closed.
  bool ColourKeys = false;
  // Run before an Enter stores the value.
  std::function<void()> BeforeEnter;
};
// True when the key was the grid's (Key is then 0, or passed on to the edit).
bool GridDropDownKeyDown(TAdvCustomDropDown* Editor, IGridDropDownEditor* Link, Word& Key, TShiftState Shift,
                         const TGridDropDownKeys& Keys);
// The other steps the wrappers share: the grid's OnKeyPress sees a typed character first and the
// keys that end the edit are dropped (False: nothing is left for the edit); leaving the focus
// ends the edit unless the focus went to the popup; a change is the grid's edit change; Tab is
// claimed under the grid's Tab rule; the value stored into a cell (ACol real).
bool GridDropDownKeyPress(TAdvCustomDropDown* Editor, Char& Key);
void GridDropDownExit(TAdvCustomDropDown* Editor);
void GridDropDownChange(TAdvCustomDropDown* Editor, const String& Text);
void GridDropDownDlgCode(TAdvCustomDropDown* Editor, TMessage& Message);
// Editing started by a click: the caret goes under the pointer (when it is over the editor).
void GridDropDownCaretAtClick(TAdvCustomDropDown* Editor);
void GridDropDownStore(TAdvCustomDropDown* Editor, Integer ACol, Integer ARow, const String& Text);
// The popup's header and footer as the grid's control look has them now.
void GridDropDownBands(TAdvCustomDropDown* Editor);
// A click on a button of the popup's header or footer, for the grid.
void GridDropDownBandClick(TAdvCustomDropDown* Editor, bool Footer, Integer ButtonIndex);

// A drop-down editor TBase bound to the grid that owns it.
template <class TBase>
class TGridDropDownWrapper : public TBase, public IGridDropDownEditor {
 public:
  explicit TGridDropDownWrapper(TComponent* AOwner) : TBase(AOwner) {
    this->OnDropDownHeaderButtonClick = [this](TObject*, Integer I) { GridDropDownBandClick(this, false, I); };
    this->OnDropDownFooterButtonClick = [this](TObject*, Integer I) { GridDropDownBandClick(this, true, I); };
  }
  String CellText() override { return this->Text(); }
  void StoreCell(Integer ACol, Integer ARow) override { GridDropDownStore(this, ACol, ARow, CellText()); }
  void OpenPopup() override {
    if (!this->DroppedDown()) this->ShowDropDown();
  }
  void ClosePopup(bool Cancel) override {
    if (this->DroppedDown()) this->HideDropDown(Cancel);
  }
  bool PopupOpen() override { return this->DroppedDown(); }
  void PrepareForCell() override { GridDropDownBands(this); }

 protected:
  virtual TGridDropDownKeys GridKeys() { return {}; }
  void KeyDown(Word& Key, TShiftState Shift) override {
    if (!GridDropDownKeyDown(this, this, Key, Shift, GridKeys())) TBase::KeyDown(Key, Shift);
  }
  void KeyPress(Char& Key) override {
    if (GridDropDownKeyPress(this, Key)) TBase::KeyPress(Key);
  }
  void DoExit() override {
    GridDropDownExit(this);
    TBase::DoExit();
  }
  void Change() override {
    TBase::Change();
    GridDropDownChange(this, CellText());
  }
  void WMGetDlgCode(TMessage& Message) override {
    TBase::WMGetDlgCode(Message);
    GridDropDownDlgCode(this, Message);
  }
  // The kinds with a text to place a caret in put it under a click that opened them.
  virtual bool CaretAtClick() { return false; }
  // The kinds that keep Enter and Esc from the dialog answer the special-key query themselves
  // (the base would hand an Esc on to the dialog's cancel button).
  virtual bool KeepsEnterAndEsc() { return false; }
  void WndProc(TMessage& Message) override {
    if (Message.Msg == CM_WANTSPECIALKEY && (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE) &&
        KeepsEnterAndEsc()) {
      Message.Result = 1;
      return;
    }
    TBase::WndProc(Message);
    if (Message.Msg == WM_SETFOCUS && CaretAtClick()) GridDropDownCaretAtClick(this);
  }
};

// For the drop-downs that step their list or picker on a key-down after their own handling: the
// grid's keys are taken before the drop-down sees them.
template <class TBase>
class TGridListDropDownWrapper : public TGridDropDownWrapper<TBase> {
 public:
  explicit TGridListDropDownWrapper(TComponent* AOwner) : TGridDropDownWrapper<TBase>(AOwner) {}

 protected:
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_KEYDOWN) {
      Word key = Word(Message.WParam);
      if (GridDropDownKeyDown(this, this, key, KeyboardStateToShiftState(), this->GridKeys())) {
        Message.Result = 0;
        return;
      }
    }
    TGridDropDownWrapper<TBase>::Dispatch(Message);
  }
};

class TGridTrackbarDropDown : public TGridDropDownWrapper<TAdvTrackBarDropDown> {
  TESSOR_CLASS(TGridTrackbarDropDown, TGridDropDownWrapper<TAdvTrackBarDropDown>)
 public:
  explicit TGridTrackbarDropDown(TComponent* AOwner);
  void LoadCell(Integer ACol, Integer ARow, const String& V) override;
  void DoChange() {}

 protected:
  bool CaretAtClick() override { return true; }
  // Enter and Esc are the editor's, not the dialog's.
  bool KeepsEnterAndEsc() override { return true; }
};

class TGridMemoDropDown : public TGridDropDownWrapper<TAdvMemoDropDown> {
  TESSOR_CLASS(TGridMemoDropDown, TGridDropDownWrapper<TAdvMemoDropDown>)
 public:
  explicit TGridMemoDropDown(TComponent* AOwner);
  // The memo's lines are the cell's lines.
  void LoadCell(Integer ACol, Integer ARow, const String& V) override;
  String CellText() override;

 protected:
  bool CaretAtClick() override { return true; }
};

class TGridCalculatorDropDown : public TGridDropDownWrapper<TAdvCalculatorDropdown> {
  TESSOR_CLASS(TGridCalculatorDropDown, TGridDropDownWrapper<TAdvCalculatorDropdown>)
 public:
  explicit TGridCalculatorDropDown(TComponent* AOwner);
  void LoadCell(Integer ACol, Integer ARow, const String& V) override;

 protected:
  TGridDropDownKeys GridKeys() override;
  bool CaretAtClick() override { return true; }
};

class TGridTimepickerDropDown : public TGridDropDownWrapper<TAdvTimePickerDropDown> {
  TESSOR_CLASS(TGridTimepickerDropDown, TGridDropDownWrapper<TAdvTimePickerDropDown>)
 public:
  explicit TGridTimepickerDropDown(TComponent* AOwner);
  void LoadCell(Integer ACol, Integer ARow, const String& V) override;
};

// The cell's value is its background colour; the colour's text is what the cell stores.
// A shape cell's value is its shape's fill colour.
class TGridColorDropDown : public TGridListDropDownWrapper<TAdvColorPickerDropDown> {
  TESSOR_CLASS(TGridColorDropDown, TGridListDropDownWrapper<TAdvColorPickerDropDown>)
 public:
  explicit TGridColorDropDown(TComponent* AOwner);
  void LoadCell(Integer ACol, Integer ARow, const String& V) override;
  String CellText() override { return SelectedColorText(); }
  void StoreCell(Integer ACol, Integer ARow) override;

 protected:
  TGridDropDownKeys GridKeys() override;
  void WMGetDlgCode(TMessage& Message) override;
  // Enter and Esc are the editor's, not the dialog's.
  bool KeepsEnterAndEsc() override { return true; }
};

// The multi-column list: the cell's text is the chosen row's lookup text.
class TGridGridDropDown : public TGridListDropDownWrapper<TAdvMultiColumnDropDown> {
  TESSOR_CLASS(TGridGridDropDown, TGridListDropDownWrapper<TAdvMultiColumnDropDown>)
 public:
  explicit TGridGridDropDown(TComponent* AOwner);
  void LoadCell(Integer ACol, Integer ARow, const String& V) override;
};

// The grid list: its popup is a grid of our own, which the application fills through
// GetDropDownGrid when it gives no items.
class TGridVurAzurDropDown : public TGridListDropDownWrapper<TCustomVurAzurDropDown> {
  TESSOR_CLASS(TGridVurAzurDropDown, TGridListDropDownWrapper<TCustomVurAzurDropDown>)
 public:
  explicit TGridVurAzurDropDown(TComponent* AOwner);
  void LoadCell(Integer ACol, Integer ARow, const String& V) override;
  TRavUvuzovOvaz* GetDropDownGrid() const;
};

// The detail list: the item whose caption is the cell's text comes selected.
class TGridDetailPickerDropDown : public TGridListDropDownWrapper<TAdvDetailDropDown> {
  TESSOR_CLASS(TGridDetailPickerDropDown, TGridListDropDownWrapper<TAdvDetailDropDown>)
 public:
  explicit TGridDetailPickerDropDown(TComponent* AOwner);
  void LoadCell(Integer ACol, Integer ARow, const String& V) override;
};

// The image picker over an image cell: the picture of the grid's image list that the cell shows
// (an image-list cell) or whose index the cell holds (a data-image cell). The chosen picture goes
// into the cell; the cell's text changes only for a data-image cell, whose text is the index.
class TGridImageDropDown : public TGridListDropDownWrapper<TAdvImagePickerDropDown> {
  TESSOR_CLASS(TGridImageDropDown, TGridListDropDownWrapper<TAdvImagePickerDropDown>)
 public:
  explicit TGridImageDropDown(TComponent* AOwner);
  void LoadCell(Integer ACol, Integer ARow, const String& V) override;
  String CellText() override;
  void StoreCell(Integer ACol, Integer ARow) override;

 private:
  TCellType FCellKind = ctNone;
  String FLoadedText;
};

// The wrapper of a drop-down kind, owned by Grid; null for a kind without one.
TAdvCustomDropDown* MakeGridEditorWrapper(TEditorType Kind, TRavUvuzovOvaz* Grid);
bool HasGridEditorWrapper(TEditorType Kind);
