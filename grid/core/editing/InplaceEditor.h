// VUzeVizozazOzav: the grid's default inplace text editor. On the platform's inplace edit it
// filters typed characters by the cell's editor kind, completes typed text from the lookup list,
// validates the value on the keys that leave the cell and reports every change to the grid.
#pragma once

#include "grid/core/cells/CellModel.h"
#include "platform/ui/lists/Grids.h"

class TRavUvuzovOvaz;

class VUzeVizozazOzav : public TInplaceEdit {
  TESSOR_CLASS(VUzeVizozazOzav, TInplaceEdit)
 public:
  explicit VUzeVizozazOzav(TComponent* AOwner);
  void UpdateContents() override;
  void BoundsChanged() override;
  SmallInt LengthLimit() const { return FLengthLimit; }
  void SetLengthLimit(SmallInt Value) { FLengthLimit = Value; }
  // The lookup completion, run after each key is released.
  void DoChange();
  // Whether an editor of the kind takes the character typed into Text at caret Pos.
  static bool KindAccepts(TEditorType Kind, Char Key, const String& Text, Integer Pos);
  // The character as the kind stores it (upper- or lower-cased); False when unchanged.
  static bool TurnChar(TEditorType Kind, Char& Key);
  // Whether Enter breaks the line in an editor of the kind when the navigation asks for line
  // feeds (the kinds of free text).
  static bool TakesLineFeeds(TEditorType Kind);
  // The text checked before a click takes the cursor to another cell; false when it was
  // refused (the editor stays, as after a refused key).
  bool CheckBeforeLeaving();

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void Change() override;
  void DoExit() override;
  void DblClick() override;
  void WndProc(TMessage& Message) override;
  void CMWantSpecialKey(TMessage& Message) override;
  void CreateParams(TCreateParams& Params) override;

 private:
  TRavUvuzovOvaz* GridEx() const;
  // Whether the editor kind accepts the character (and how it is turned).
  bool FilterChar(Char& Key);
  void Revert(const String& Saved);
  // The key groups of KeyDown; True when the key's handling ends there.
  bool ClipboardKey(Word& Key, TShiftState Shift);
  bool ShiftArrowPastEnd(Word& Key, TShiftState Shift, const String& Text, const String& Saved);
  bool LeaveOrCaretKey(Word& Key, TShiftState Shift, const String& Text, const String& Saved);
  // The clipboard's text pasted into the selection, as far as the cell's kind takes it.
  void PasteFromClipboardChecked();
  // A character typed into the editor: turned, applied, and what follows a full cell.
  void TypeChar(TMessage& Message);
  // After a key is released: the grid hears where the caret is.
  void ReportCaret();
  // The selection an editor given the focus starts with: all, the caret after the text, the
  // first character of a mask, or the caret where the click that opened it was.
  void FocusGained();
  // Ctrl or Shift with Enter in multi-line cells (SizeWhileTyping.Height): the row takes the
  // height of the text with one more line.
  void GrowRowForNewLine();
  // Alt and Backspace both down (the edit's own undo).
  bool AltBackHeld() const;
  // The focus went to another control: the value checked, the editor closed, the edit ended.
  void LeaveEditForOtherControl();
  SmallInt FLengthLimit = 0;
  bool FWorkmode = true;
  // The window holds several lines (the grid's multi-line cells or word wrap), and wraps them.
  bool FLines = false, FWrap = false;
  bool WantsLines(bool& Wrap) const;
  // The caret's line is the text's first (or Last) one; always so on one line.
  bool CaretOnEdgeLine(bool Last);
  Integer LineTop(Integer Pos);
  bool FSwallowChar = false;  // the key-down refused the key: its character goes too
  // Caret walking: the caret when the last key went down, and the walk into the cell before
  // (Forward False) or after the current one.
  Integer FSelKeyDown = 0;
  Integer FLenKeyDown = 0;
  bool CaretWalk(bool Forward);
  Integer FColE = 0, FRowE = 0;
  // A click that opened the editor (the grid's LButFlg) puts the caret on the character it hit.
  void PlaceCaretAtClick();
};

// Completes the text typed before the caret from the grid's lookup list: the first item that
// starts with it (case as the grid's lookup says) fills the rest, selected. Shared by the text
// editors placed over cells.
void CompleteFromLookup(TRavUvuzovOvaz* Grid, TCustomEdit* Edit);

// The clipboard's text for a paste into Editor, the editor of the grid's current cell, as the
// grid's clipboard events leave it: false when there is no text or the application refuses.
bool AskGridPaste(TRavUvuzovOvaz* Grid, TObject* Editor, String& Text);

// Old with Text put over its selection (SelStart and SelLen, clamped to Old on return).
String PasteOverSelection(const String& Old, Integer& SelStart, Integer& SelLen, const String& Text);

// Whether the release of Left or Right walks out of a text editor: the key that could not move
// the caret past an end of the text (SelAtKeyDown and LenAtKeyDown the caret and the text's
// length when the key went down, SelNow the caret now) walks to the cell before or after
// (Forward). Which key that is follows the text's reading order (right to left: Right at the
// start of Persian text); an empty text takes the key's own direction, mirrored under
// right-to-left alignment.
bool CaretWalksOut(Word Key, Integer SelAtKeyDown, Integer LenAtKeyDown, Integer SelNow, bool RightToLeft,
                   bool& Forward);
