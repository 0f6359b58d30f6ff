/*
 * Implements the controls a grid lays over the cell being edited and decides, key by key, whether
 * the control or the grid acts. Each finds its grid through its owner. A text control's KeyDown
 * hands the text to EditorStore on a leaving key: a refusal reloads the text and swallows the key,
 * an acceptance passes the key on through EditorLeave or DoneInplaceEdit. KeyPress then drops the
 * character belonging to a key already dealt with, and setting Key to 0 is the sign throughout
 * that nothing further may handle it. Losing the focus hides the edit unless the grid's FBlockKill
 * is set.
 */
#include "grid/core/editing/EditorControls.h"

#include <algorithm>
#include <cmath>

#include "drawing/GridNumbers.h"
#include "grid/core/editing/DatePickers.h"
#include "grid/core/editing/InplaceEditor.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Forms.h"

// Each line repeats the class and base named by TESSOR_CLASS in the class declaration, so a change
// of base has to be made in both places.
TESSOR_IMPLEMENT_CLASS(TGridSpin, TVadSpinEdit)
TESSOR_IMPLEMENT_CLASS(TGridCombo, TVadComboBox)
TESSOR_IMPLEMENT_CLASS(TGridEditBtn, TVadEditBtn)
TESSOR_IMPLEMENT_CLASS(TGridUnitEditBtn, TVadUnitEditBtn)
TESSOR_IMPLEMENT_CLASS(TGridCheckBox, TCheckBox)
TESSOR_IMPLEMENT_CLASS(TGridButton, TButton)

namespace {

// Keys that store the text before the cell is left. Esc and the page keys are not among them: Esc
// restores the old value instead, and the page keys go to the grid without an EditorStore call in
// the controls that pass them on.
bool IsLeaveKey(Word Key) { return Key == VK_TAB || Key == VK_RETURN || Key == VK_UP || Key == VK_DOWN; }

// Whether a kind's filter takes the character typed into Text (selection SelStart, SelLen):
// integers take digits and one leading "-", decimal numbers also one decimal separator; the
// thousand separator is dropped silently.
bool NumberKindAccepts(bool Float, Char Key, const String& Text, Integer SelStart, Integer SelLen, bool Ctrl,
                       bool& Beep) {
  Beep = false;
  // Control characters such as Backspace (8) or Ctrl+C (3) arrive as characters too and must pass,
  // or editing and clipboard keys would stop working.
  if (Key < 32) return true;
  // Digits of any script count here; the callers turn the ones above 127 into ASCII afterwards.
  if (DecimalDigitValue(Key) >= 0) return true;
  const String sel = Text.substr(size_t(std::clamp(SelStart, 0, Integer(Text.size()))),
                                 size_t(std::max(SelLen, 0)));
  // What remains once the selection is overwritten. Duplicates are looked for in this, not in the
  // whole text: with "-5" fully selected the rest is empty, so typing "-" is accepted, while with
  // the caret at 0 and nothing selected it is refused.
  const String rest = Text.substr(0, size_t(std::clamp(SelStart, 0, Integer(Text.size())))) +
                      Text.substr(size_t(std::min<Integer>(Integer(Text.size()), SelStart + std::max(SelLen, 0))));
  if (Key == u'-') {
    if (SelStart == 0 && rest.find(u'-') == String::npos) return true;
    Beep = true;
    return false;
  }
  if (Float) {
    // Returns with Beep still false, so the caller drops the character without a sound.
    if (Key == LocaleThousandSeparator()) return false;
    if (Key == LocaleDecimalSeparator()) return rest.find(Key) == String::npos;
    // Other characters pass a decimal field only while Ctrl is held; the integer branch below does
    // not look at Ctrl and beeps instead.
    return Ctrl;
  }
  Beep = true;
  return false;
}

// The keys an editor keeps from the dialog: Enter and Esc always, Tab when the grid moves on it.
void KeepEditorKeys(TMessage& Message, TRavUvuzovOvaz* G, bool TabsOnly) {
  // The bits are added to what the base class answered, so callers run the inherited WMGetDlgCode
  // first.
  Message.Result |= DLGC_WANTALLKEYS | DLGC_WANTARROWS;
  // The test has to agree with the one in the control's KeyDown: the spin and the unit edit check
  // goTabs, the combo and the ellipsis edit ask EditorWantsTab. If they differed, Tab would be
  // claimed from the dialog but not stored, or the reverse.
  if (G && (TabsOnly ? G->Options().Contains(goTabs) : G->EditorWantsTab())) Message.Result |= DLGC_WANTTAB;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TGridSpin

TGridSpin::TGridSpin(TComponent* AOwner) : TVadSpinEdit(AOwner) {
  SetMinValue(0);
  SetMaxValue(100);
  SetIncrement(1);
}

// Null when the owner is not a grid. The controls then behave like their base classes, so callers
// check the result before using it.
TRavUvuzovOvaz* TGridSpin::Grid() const { return dynamic_cast<TRavUvuzovOvaz*>(Owner()); }

// Called after the inherited button handling, so the handler is given the value as that left it.
// The spin type picks both the event and the form of the value.
void TGridSpin::FireSpinClick(bool Up) {
  TRavUvuzovOvaz* g = Grid();
  if (!g) return;
  switch (SpinType()) {
    case sptFloat:
      if (g->OnFloatSpinClick) g->OnFloatSpinClick(g, g->Col(), g->Row(), FloatValue(), Up);
      break;
    case sptNormal:
      if (g->OnSpinClick) g->OnSpinClick(g, g->Col(), g->Row(), Value(), Up);
      break;
    case sptDate:
      if (g->OnDateSpinClick) g->OnDateSpinClick(g, g->Col(), g->Row(), DateValue(), Up);
      break;
    case sptTime:
      if (g->OnTimeSpinClick) g->OnTimeSpinClick(g, g->Col(), g->Row(), TimeValue(), Up);
      break;
  }
}

void TGridSpin::UpButtonClick(TObject* Sender) {
  TVadSpinEdit::UpButtonClick(Sender);
  FireSpinClick(true);
}

void TGridSpin::DownButtonClick(TObject* Sender) {
  TVadSpinEdit::DownButtonClick(Sender);
  FireSpinClick(false);
}

// A page step that would pass the limit is dropped, not shortened: with maximum 100, increment 10
// and value 95, Page Up leaves 95. The key still counts as handled, so the inherited KeyDown does
// not see it.
bool TGridSpin::RangeKey(Word Key) {
  if (SpinType() == sptNormal) {
    const Integer v = Value();
    if (Key == VK_PRIOR && v + Increment() <= MaxValue()) SetValue(v + Increment());
    if (Key == VK_NEXT && v - Increment() >= MinValue()) SetValue(v - Increment());
    if (Key == VK_HOME) SetValue(MaxValue());
    if (Key == VK_END) SetValue(MinValue());
  } else if (SpinType() == sptFloat) {
    const double v = FloatValue();
    if (Key == VK_PRIOR && v + IncrementFloat() <= MaxFloatValue()) SetFloatValue(v + IncrementFloat());
    if (Key == VK_NEXT && v - IncrementFloat() >= MinFloatValue()) SetFloatValue(v - IncrementFloat());
    if (Key == VK_HOME) SetFloatValue(MaxFloatValue());
    if (Key == VK_END) SetFloatValue(MinFloatValue());
  } else {
    return false;
  }
  TRavUvuzovOvaz* g = Grid();
  if (g && g->OnSpinClick) g->OnSpinClick(g, g->Col(), g->Row(), Value(), Key == VK_PRIOR || Key == VK_HOME);
  return true;
}

void TGridSpin::KeyDown(Word& Key, TShiftState Shift) {
  TRavUvuzovOvaz* g = Grid();
  if (!g) {
    TVadSpinEdit::KeyDown(Key, Shift);
    return;
  }
  // For dates and times RangeKey returns false, and these keys fall through to the inherited
  // handling at the end.
  if ((Key == VK_PRIOR || Key == VK_NEXT || Key == VK_HOME || Key == VK_END) && RangeKey(Key)) {
    Key = 0;
    return;
  }
  if (Key == VK_ESCAPE) {
    SetText(g->OriginalCellValue());
    g->EditorCancel(true);
    Key = 0;
    return;
  }
  if (IsLeaveKey(Key)) {
    // Without goTabs, Tab skips the store and goes straight to EditorLeave.
    if (Key != VK_TAB || g->Options().Contains(goTabs)) {
      if (!g->EditorStore(Text())) {
        // The validation may have changed the cell, so the text is read back from it rather than
        // kept. FNoAutoAdvance tells the grid not to move on for this key.
        SetText(g->CurrentCell());
        SetSelStart(GetTextLen());
        g->FNoAutoAdvance = true;
        Key = 0;
        return;
      }
      // The stored text can differ from the typed one once it has been validated; the control
      // shows what the cell now holds.
      SetText(g->CurrentCell());
    }
    g->EditorLeave(Key, Shift, true);
    Key = 0;
    return;
  }
  TVadSpinEdit::KeyDown(Key, Shift);
}

void TGridSpin::KeyPress(Char& Key) {
  // KeyDown has already acted on these keys, but Windows still delivers their characters; they are
  // dropped so that the edit does not receive them as input.
  if (Key == VK_ESCAPE || Key == VK_RETURN || Key == VK_TAB) {
    Key = 0;
    return;
  }
  TVadSpinEdit::KeyPress(Key);
}

// An empty text stays empty where the cell may be left empty. Once the grid has stored the
// value and closed the edit, the hidden spin's text is no one's value: it is left alone.
void TGridSpin::CMExit(TMessage& Message) {
  // Read before the inherited exit handling, which may run handlers that change the text or remove
  // the control.
  const bool empty = AllowEmptyValue() && Trim(Text()).empty();
  TCustomEdit::CMExit(Message);
  // ControlExists has to stay first: if the exit handling has freed the spin, none of its members
  // may be read. The local flag remains valid in that case.
  if (!ControlExists(this) || empty || !EditorOpen()) return;
  ClampOnExit();
}

bool TGridSpin::EditorOpen() const {
  TRavUvuzovOvaz* g = Grid();
  return !g || (g->EditMode() && Visible() && Enabled());
}

void TGridSpin::DoExit() {
  TRavUvuzovOvaz* g = Grid();
  // The edit is closed before the inherited DoExit, so exit handlers run with the cell no longer
  // being edited. With FBlockKill set, the focus can move away without closing it.
  if (g && !g->FBlockKill) g->HideInplaceEdit();
  TVadSpinEdit::DoExit();
}

void TGridSpin::WMGetDlgCode(TMessage& Message) {
  TVadSpinEdit::WMGetDlgCode(Message);
  KeepEditorKeys(Message, Grid(), true);
}

void TGridSpin::Change() {
  TVadSpinEdit::Change();
  // The EditorOpen test keeps text set into a hidden or disabled spin from being reported to the
  // grid as typing.
  if (TRavUvuzovOvaz* g = Grid(); g && EditorOpen()) g->DoEditChange(g->Col(), g->Row(), Text());
}

// ---------------------------------------------------------------------------------------------
// TGridCombo

TGridCombo::TGridCombo(TComponent* AOwner) : TVadComboBox(AOwner) { SetButtonWidth(16); }

TRavUvuzovOvaz* TGridCombo::Grid() const { return dynamic_cast<TRavUvuzovOvaz*>(Owner()); }

String TGridCombo::StoreText() const {
  TRavUvuzovOvaz* g = Grid();
  if (Style() == csDropDownList && ItemIndex() < 0 && g) return g->CurrentCell();
  return Text();
}

// For a pick-only list a cell text that is not among the items gives index -1, nothing picked.
// StoreText then answers with the cell's text, so opening and leaving such a cell does not alter
// it.
void TGridCombo::ShowCellText() {
  TRavUvuzovOvaz* g = Grid();
  if (!g) return;
  const String t = g->CurrentCell();
  if (Style() == csDropDownList)
    SetItemIndex(Items()->IndexOf(t));
  else
    SetText(t);
}

// A refused value: the combo shows what the validation left, selected for retyping (after Tab
// the caret waits at its end), and the key that tried to leave does not advance.
void TGridCombo::ShowRefused(Word Key) {
  // Not checked for null: the callers get here only after the grid's own EditorStore has returned
  // false.
  TRavUvuzovOvaz* g = Grid();
  const String t = g->NewCellText();
  if (Style() == csDropDownList) {
    SetItemIndex(Items()->IndexOf(t));
  } else {
    SetText(t);
    if (Key == VK_TAB) {
      SetSelStart(GetTextLen());
      SetSelLength(0);
    } else {
      SelectAll();
    }
  }
  Invalidate();
  g->FNoAutoAdvance = true;
}

void TGridCombo::FireComboChange() {
  TRavUvuzovOvaz* g = Grid();
  if (!g || ItemIndex() == FLastIndex) return;
  // Remembered before the handlers run, so a handler that causes another change notice for the
  // same item does not get called again.
  FLastIndex = ItemIndex();
  const Integer i = ItemIndex();
  // An editable combo whose text matches no item has index -1; the handlers then get an empty
  // string and a null object.
  const String sel = i >= 0 ? Items()->Strings(i) : String();
  // The combo events carry the real column, while DoEditChange is given the displayed one. The two
  // can differ, so they must not be interchanged.
  const Integer c = g->DisplayToRealCol(g->Col());
  if (g->OnComboChange) g->OnComboChange(g, c, g->Row(), i, sel);
  if (g->OnComboObjectChange) g->OnComboObjectChange(g, c, g->Row(), i, sel, i >= 0 ? Items()->Objects(i) : nullptr);
}

void TGridCombo::KeyDown(Word& Key, TShiftState Shift) {
  TRavUvuzovOvaz* g = Grid();
  if (!g) {
    TVadComboBox::KeyDown(Key, Shift);
    return;
  }
  // After Backspace or Delete the completion in DoChange pauses; otherwise releasing the key would
  // put back the part just deleted.
  FWorkMode = !(Key == VK_BACK || Key == VK_DELETE);
  const bool listMode = DroppedDown() || Style() == csDropDownList;
  // Up and Down move the grid's cursor unless the combo keeps them.
  if ((Key == VK_UP || Key == VK_DOWN) && !g->Navigation()->ComboGetUpDown() && !DroppedDown() &&
      !Shift.Contains(ssAlt)) {
    if (!g->EditorStore(StoreText())) {
      ShowRefused(Key);
      Key = 0;
      return;
    }
    ShowCellText();
    // AlwaysEdit is off only while the edit is hidden, and then returns to its earlier value, so
    // the setting itself is not changed by moving with an arrow.
    const bool always = g->Navigation()->AlwaysEdit();
    g->Navigation()->SetAlwaysEdit(false);
    g->HideInplaceEdit();
    g->Navigation()->SetAlwaysEdit(always);
    if (g->HandleAllocated() && g->CanFocus()) g->SetFocus();
    // The grid gets a copy, because its KeyDown may change the key; the combo's own Key is cleared
    // separately.
    Word k = Key;
    g->KeyDown(k, Shift);
    Key = 0;
    return;
  }
  // In list mode the page keys, Home and End stay with the list, and Left and Right leave. In a
  // closed editable combo it is the other way round for Left and Right, which move the caret.
  const bool handled = Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE ||
                       (listMode ? (Key == VK_LEFT || Key == VK_RIGHT)
                                 : (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_UP || Key == VK_DOWN));
  // Alt+Down goes to the inherited handling, being the usual key for opening the list.
  if (!handled || (Shift.Contains(ssAlt) && Key == VK_DOWN)) {
    TVadComboBox::KeyDown(Key, Shift);
    return;
  }
  if (Key == VK_ESCAPE) {
    ShowCellText();
    g->EditorCancel(true);
    Key = 0;
    return;
  }
  if (Key == VK_RETURN || Key == VK_UP || Key == VK_DOWN || Key == VK_TAB) {
    if (Key != VK_TAB || g->EditorWantsTab()) {
      if (!g->EditorStore(StoreText())) {
        ShowRefused(Key);
        Key = 0;
        return;
      }
      ShowCellText();
    }
    // Tab ends here, whether or not it was stored above. Enter, Up and Down carry on to
    // DoneInplaceEdit below.
    if (Key == VK_TAB) {
      g->EditorLeave(Key, Shift, false);
      Key = 0;
      return;
    }
  }
  if (listMode && (Key == VK_LEFT || Key == VK_RIGHT)) {
    g->HideInplaceEdit();
    if (g->HandleAllocated() && g->CanFocus()) g->SetFocus();
    Word k = Key;
    g->KeyDown(k, Shift);
    Key = 0;
    ReopenEditorAfterLeave(g);
    return;
  }
  // End moves the caret in the editable text, so it is handed back although it is in the handled
  // set.
  if (!listMode && Key == VK_END) {
    TVadComboBox::KeyDown(Key, Shift);
    return;
  }
  // Enter, Up and Down arrive here with their value stored, the page keys without a store of their
  // own. The editor may then reopen, on whichever cell the grid has made current.
  g->DoneInplaceEdit(Key, Shift);
  Key = 0;
  ReopenEditorAfterLeave(g);
}

void TGridCombo::KeyUp(Word& Key, TShiftState Shift) {
  // The block set by a refused value lasts until the key comes up, so a held key cannot advance
  // meanwhile.
  if (TRavUvuzovOvaz* g = Grid()) g->FNoAutoAdvance = false;
  if (Key != VK_RETURN) TVadComboBox::KeyUp(Key, Shift);
  DoChange();
}

void TGridCombo::KeyPress(Char& Key) {
  TRavUvuzovOvaz* g = Grid();
  // The handler runs before the filter below, so it also hears Enter, Esc and Tab, and it may
  // replace or clear the key.
  if (g && g->OnKeyPress) g->OnKeyPress(this, Key);
  if (Key == VK_RETURN && OnReturnKey) OnReturnKey(this);
  if (Key == VK_ESCAPE || Key == VK_RETURN || Key == VK_TAB) {
    Key = 0;
    return;
  }
  TVadComboBox::KeyPress(Key);
}

void TGridCombo::WndProc(TMessage& Message) {
  TRavUvuzovOvaz* g = Grid();
  if (Message.Msg == WM_MOUSEWHEEL && g && Visible() && Items()->Count() > 0) {
    const SmallInt delta = GET_WHEEL_DELTA_WPARAM(Message.WParam);
    Integer i = ItemIndex();
    // The result stays within the list. With nothing picked (-1), a step in either direction picks
    // the first item: down gives min(0, Count - 1) = 0, up gives max(-2, 0) = 0.
    i = delta < 0 ? std::min(i + 1, Items()->Count() - 1) : std::max(i - 1, 0);
    if (i != ItemIndex()) {
      SetItemIndex(i);
      g->DoEditChange(g->Col(), g->Row(), Text());
      FireComboChange();
    }
    // Claimed even at either end of the list, where nothing moves, so the inherited handling does
    // not act on the same wheel turn.
    Message.Result = 1;
    return;
  }
  TVadComboBox::WndProc(Message);
}

void TGridCombo::DoEnter() {
  TVadComboBox::DoEnter();
  TRavUvuzovOvaz* g = Grid();
  if (!g || Style() == csDropDownList) return;
  // With select-all the text comes selected, as in the text editor, so that typing replaces it
  // however the combo got the focus (an arrow with the editor always shown gives no tab focus);
  // without it the caret starts after the text.
  if (g->Navigation()->EditSelectAll()) {
    SelectAll();
  } else {
    SetSelStart(GetTextLen());
    SetSelLength(0);
  }
  // Opened by a click: the caret goes where the click was.
  if (g->LButFlg && HandleAllocated()) {
    TPoint p;
    GetCursorPos(&p);
    p = ScreenToClient(p);
    if (p.X >= 0 && p.Y >= 0 && p.X < Width() && p.Y < Height()) {
      // The text's place in the box is known once the box has been painted where it now is.
      Update();
      // EM_CHARFROMPOS takes client coordinates and returns the character index in the low word.
      // Setting the caret here replaces the selection made above; the flag is cleared only when
      // the click lay inside the combo, so another click is left unclaimed.
      SetSelStart(LOWORD(SendMessage(Handle(), EM_CHARFROMPOS, 0, MAKELPARAM(p.X, p.Y))));
      SetSelLength(0);
      g->LButFlg = false;
    }
  }
}

void TGridCombo::WMGetDlgCode(TMessage& Message) {
  TVadComboBox::WMGetDlgCode(Message);
  KeepEditorKeys(Message, Grid(), false);
}

void TGridCombo::Change() {
  TVadComboBox::Change();
  TRavUvuzovOvaz* g = Grid();
  if (!g || !Visible()) return;
  g->DoEditChange(g->Col(), g->Row(), Text());
  FireComboChange();
}

void TGridCombo::DoChange() {
  TRavUvuzovOvaz* g = Grid();
  if (!g || !FWorkMode || !g->Lookup() || Style() == csDropDownList) return;
  const String text = Text();
  const Integer caret = std::clamp(SelStart(), 0, Integer(text.size()));
  // Completion needs typed text before the caret and no selection. A completed tail is itself
  // selected, so releasing a further key such as Shift does not complete it again.
  if (caret == 0 || SelLength() != 0) return;
  const bool cs = g->LookupCaseSensitive();
  const String typed = text.substr(0, size_t(caret));
  const String key = cs ? typed : AnsiUpperCase(typed);
  // Finds the first item in list order that begins with the typed text; an exact match further
  // down does not take precedence.
  auto match = [&](TStrings* list, Integer& index) {
    for (Integer i = 0; i < list->Count(); ++i) {
      String item = list->Strings(i);
      String cmp = cs ? item : AnsiUpperCase(item);
      if (cmp.size() >= key.size() && cmp.compare(0, key.size(), key) == 0) {
        index = i;
        return item;
      }
    }
    index = -1;
    return String();
  };
  Integer idx = -1;
  String item = match(Items(), idx);
  // The combo's own items come first. The index kept in FItemIdx below belongs to whichever of the
  // two lists matched.
  if (idx < 0) item = match(g->LookupItems(), idx);
  if (idx < 0) return;
  // The typed part keeps its own case and only the tail comes from the item: "be" with the item
  // "Berlin" gives "berlin" with "rlin" selected, so the next character replaces the tail. Text
  // that stood after the caret is dropped.
  const String completed = typed + item.substr(typed.size(), 255);
  if (completed == text) return;
  SetText(completed);
  SetSelStart(Integer(typed.size()));
  SetSelLength(Integer(completed.size() - typed.size()));
  FItemIdx = idx;
  FItemChange = true;
}

void TGridCombo::SizeDropDownWidth() {
  Integer w = Width();
  TCanvas* c = Canvas();
  for (Integer i = 0; i < Items()->Count(); ++i) {
    Integer t = c ? c->TextWidth(Items()->Strings(i)) : 0;
    // A list with more items than it shows at once has to scroll and keeps a wider margin. At
    // combo width 100, an item 90 wide gives 115 in a scrolling list but leaves 100 in a short
    // one. The list is never made narrower than the combo.
    if (Items()->Count() > DropDownCount()) {
      if (w - 25 < t) w = t + 25;
    } else if (w - 5 < t) {
      w = t + 8;
    }
  }
  SetListWidth(w);
}

void TGridCombo::DoExit() {
  TRavUvuzovOvaz* g = Grid();
  // Done before the edit is hidden, while the text is still the one typed. Empty text and text
  // already listed are not added, so the history holds no repeats from here.
  if (g && g->LookupHistory() && !Text().empty() && Items()->IndexOf(Text()) < 0) Items()->Add(Text());
  if (g && !g->FBlockKill) g->HideInplaceEdit();
  TVadComboBox::DoExit();
}

// ---------------------------------------------------------------------------------------------
// TGridEditBtn

TGridEditBtn::TGridEditBtn(TComponent* AOwner) : TVadEditBtn(AOwner) {
  SetButtonCaption(u"...");
  SetText(String());
}

TRavUvuzovOvaz* TGridEditBtn::Grid() const { return dynamic_cast<TRavUvuzovOvaz*>(Owner()); }

void TGridEditBtn::DoButtonClick(TObject*) { EllipsButtonClick(); }

void TGridEditBtn::WMGetDlgCode(TMessage& Message) {
  TVadEditBtn::WMGetDlgCode(Message);
  KeepEditorKeys(Message, Grid(), false);
}

void TGridEditBtn::EllipsButtonClick() {
  TRavUvuzovOvaz* g = Grid();
  if (!g) return;
  // The handler receives the text by reference and may replace it; whatever it leaves is shown.
  // This method does not write the cell itself.
  String s = Text();
  g->DoEllipsClick(g->DisplayToRealCol(g->Col()), g->Row(), s);
  SetText(s);
  SelectAll();
  if (FStopEditAfterClick) {
    g->HideInplaceEdit();
    if (g->HandleAllocated() && g->CanFocus()) g->SetFocus();
  }
}

void TGridEditBtn::KeyPress(Char& Key) {
  TRavUvuzovOvaz* g = Grid();
  if (g && g->OnKeyPress) g->OnKeyPress(g, Key);
  if (Key == VK_RETURN || Key == VK_TAB) {
    Key = 0;
    return;
  }
  if (g) {
    const TEditorType kind = g->EditControl();
    if (kind == edNumericEditBtn || kind == edFloatEditBtn) {
      bool beep = false;
      // A negative result means the key is down, since GetKeyState reports that in the high bit.
      const bool ctrl = GetKeyState(VK_CONTROL) < 0;
      if (!NumberKindAccepts(kind == edFloatEditBtn, Key, Text(), SelStart(), SelLength(), ctrl, beep)) {
        if (beep) MessageBeep(0);
        Key = 0;
        return;
      }
      // Digits of other scripts are kept as ASCII digits, so the number reads and sums.
      if (Key > 127 && DecimalDigitValue(Key) >= 0) Key = Char(u'0' + DecimalDigitValue(Key));
    }
  }
  TVadEditBtn::KeyPress(Key);
}

void TGridEditBtn::PasteChecked() {
  TRavUvuzovOvaz* g = Grid();
  if (!g || ReadOnly()) return;
  String text;
  if (!AskGridPaste(g, this, text)) return;
  // A line copied with its line break: the break goes, a text of several lines keeps them.
  const size_t brk = text.find(u"\r\n");
  // Only a break that is both the first and at the very end is cut: "abc\r\n" has it at 3, and 3 +
  // 2 is the length 5, so "abc" remains. In "a\r\nb\r\n" the first break is at 1, and the text
  // stays whole.
  if (brk != String::npos && brk + 2 == text.size()) text.resize(brk);
  // Taken before SetText, which may move the selection.
  Integer selStart = SelStart(), selLen = SelLength();
  SetText(PasteOverSelection(Text(), selStart, selLen, text));
  g->SetCurrentCellText(Text());
  // Pasting over a selection leaves the new text selected; otherwise the caret goes behind it, so
  // 4 characters pasted at position 3 put it at 7.
  if (selLen > 0) {
    SetSelStart(selStart);
    SetSelLength(Integer(text.size()));
  } else {
    SetSelStart(selStart + Integer(text.size()));
    SetSelLength(0);
  }
}

void TGridEditBtn::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_PASTE && Grid() && EditorEnabled()) {
    PasteChecked();
    return;
  }
  TVadEditBtn::Dispatch(Message);
}

// A double click on the text is one on the cell it edits as well.
void TGridEditBtn::DblClick() {
  TVadEditBtn::DblClick();
  // This event takes the row before the column, the reverse of the other cell events raised here.
  if (TRavUvuzovOvaz* g = Grid(); g && g->OnDblClickCell) g->OnDblClickCell(g, g->Row(), g->Col());
}

void TGridEditBtn::KeyDown(Word& Key, TShiftState Shift) {
  TRavUvuzovOvaz* g = Grid();
  const bool handled = Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_PRIOR || Key == VK_NEXT ||
                       Key == VK_UP || Key == VK_DOWN;
  FWorkMode = !(Key == VK_BACK || Key == VK_DELETE);
  // Caret and length as they were before the key acts, for KeyUp to compare with. With the caret
  // at 5 of 5, Right leaves it at 5 and may walk out of the cell; from 4 it only moves to 5.
  FSelKeyDown = SelStart();
  FLenKeyDown = GetTextLen();
  if (!g || !handled) {
    // The grid's handler runs first and may clear the key, in which case the paste test below no
    // longer matches.
    if (g && g->OnKeyDown && Key != 0) g->OnKeyDown(g, Key, Shift);
    // The paste keys go through the paste message, where the grid's clipboard events decide.
    if (g && ((Key == u'V' && Shift == TShiftState{ssCtrl}) || (Key == VK_INSERT && Shift == TShiftState{ssShift}))) {
      Perform(WM_PASTE, 0, 0);
      Key = 0;
      return;
    }
    TVadEditBtn::KeyDown(Key, Shift);
    return;
  }
  // The editor's own handler hears the keys that leave the cell as well.
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
  // A handler that cleared the key has dealt with it: nothing is stored and the cell is not left.
  if (Key == 0) return;
  if (Key == VK_ESCAPE) {
    SetText(g->OriginalCellValue());
    g->EditorCancel(true);
    Key = 0;
    return;
  }
  if (IsLeaveKey(Key) && (Key != VK_TAB || g->EditorWantsTab())) {
    const bool ok = g->EditorStore(Text());
    // Shown after both outcomes, since the validation can change an accepted value as well as a
    // refused one. Only the refusal selects it and stays.
    SetText(g->NewCellText());
    if (!ok) {
      SelectAll();
      Key = 0;
      return;
    }
  }
  // The page keys, and a Tab the grid does not want, get here without the store above.
  g->EditorLeave(Key, Shift, false);
  Key = 0;
}

void TGridEditBtn::KeyUp(Word& Key, TShiftState Shift) {
  TRavUvuzovOvaz* g = Grid();
  if (g && g->OnKeyUp) g->OnKeyUp(g, Key, Shift);
  if (g && (Key == VK_LEFT || Key == VK_RIGHT) && Shift.Empty() && SelLength() == 0 &&
      g->Navigation()->CursorWalkEditor()) {
    // As in the default editor: the key that cannot move the caret past an end walks out.
    bool forward = false;
    if (CaretWalksOut(Key, FSelKeyDown, FLenKeyDown, SelStart(), UseRightToLeftAlignment(), forward)) {
      Key = 0;
      g->EditorWalk(forward, Text());
      return;
    }
  }
  if (Key != VK_RETURN) TVadEditBtn::KeyUp(Key, Shift);
  LookupComplete();
}

void TGridEditBtn::LookupComplete() {
  if (TRavUvuzovOvaz* g = Grid(); g && FWorkMode) CompleteFromLookup(g, this);
}

void TGridEditBtn::DoExit() {
  TRavUvuzovOvaz* g = Grid();
  if (g && !g->FBlockKill) g->HideInplaceEdit();
  TVadEditBtn::DoExit();
}

void TGridEditBtn::Change() {
  TVadEditBtn::Change();
  if (TRavUvuzovOvaz* g = Grid(); g && Visible()) g->DoEditChange(g->Col(), g->Row(), Text());
}

// ---------------------------------------------------------------------------------------------
// TGridUnitEditBtn

TGridUnitEditBtn::TGridUnitEditBtn(TComponent* AOwner) : TVadUnitEditBtn(AOwner) {
  SetText(String());
  // The grid tells its own handler of a unit chosen, with the cell being edited.
  OnUnitChanged = [this](TObject*, const String& NewUnit) {
    TRavUvuzovOvaz* g = Grid();
    if (g && g->OnUnitChanged) g->OnUnitChanged(g, g->Col(), g->Row(), NewUnit);
  };
}

TRavUvuzovOvaz* TGridUnitEditBtn::Grid() const { return dynamic_cast<TRavUvuzovOvaz*>(Owner()); }

void TGridUnitEditBtn::DoButtonClick(TObject* Sender) {
  if (TRavUvuzovOvaz* g = Grid()) {
    // Value and unit travel as one string, so the handler can change either; the result is split
    // again on the way back. The inherited click handling follows, with or without a grid.
    String s = TextAndUnit();
    g->DoEllipsClick(g->DisplayToRealCol(g->Col()), g->Row(), s);
    SetTextAndUnit(s);
    SelectAll();
  }
  TVadUnitEditBtn::DoButtonClick(Sender);
}

void TGridUnitEditBtn::KeyPress(Char& Key) {
  TRavUvuzovOvaz* g = Grid();
  if (Key == VK_RETURN || Key == VK_TAB) {
    Key = 0;
    return;
  }
  if (g) {
    const TEditorType kind = g->EditControl();
    if (kind == edNumericUnitEditBtn || kind == edFloatUnitEditBtn) {
      bool beep = false;
      const bool ctrl = GetKeyState(VK_CONTROL) < 0;
      // Only the value part is tested, as Text() is used here and TextAndUnit() for storing; the
      // unit's letters do not disturb the number check.
      if (!NumberKindAccepts(kind == edFloatUnitEditBtn, Key, Text(), SelStart(), SelLength(), ctrl, beep)) {
        if (beep) MessageBeep(0);
        Key = 0;
        return;
      }
      if (Key > 127 && DecimalDigitValue(Key) >= 0) Key = Char(u'0' + DecimalDigitValue(Key));
    }
  }
  TVadUnitEditBtn::KeyPress(Key);
}

// The value is stored with its unit; a refused one shows the cell's text, an accepted one comes
// back split into value and unit.
void TGridUnitEditBtn::KeyDown(Word& Key, TShiftState Shift) {
  TRavUvuzovOvaz* g = Grid();
  const bool handled = Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_PRIOR || Key == VK_NEXT ||
                       Key == VK_UP || Key == VK_DOWN;
  if (!g || !handled) {
    TVadUnitEditBtn::KeyDown(Key, Shift);
    return;
  }
  if (Key == VK_ESCAPE) {
    // The unit is cleared before the original value is split back, so that one chosen during the
    // edit is not carried over.
    SetUnitID(String());
    SetText(g->OriginalCellValue());
    SetTextAndUnit(g->OriginalCellValue());
    g->EditorCancel(true);
    Key = 0;
    return;
  }
  if (IsLeaveKey(Key) && (Key != VK_TAB || g->Options().Contains(goTabs))) {
    if (!g->EditorStore(TextAndUnit())) {
      SetText(g->CurrentCell());
      SetTextAndUnit(g->CurrentCell());
      SetSelStart(GetTextLen());
      Key = 0;
      return;
    }
    SetTextAndUnit(g->CurrentCell());
  }
  g->EditorLeave(Key, Shift, true);
  Key = 0;
}

void TGridUnitEditBtn::DoExit() {
  TRavUvuzovOvaz* g = Grid();
  if (g && !g->FBlockKill) g->HideInplaceEdit();
  TVadUnitEditBtn::DoExit();
}

void TGridUnitEditBtn::WMGetDlgCode(TMessage& Message) {
  TVadUnitEditBtn::WMGetDlgCode(Message);
  KeepEditorKeys(Message, Grid(), true);
}

// ---------------------------------------------------------------------------------------------
// TGridCheckBox and TGridButton

TGridCheckBox::TGridCheckBox(TComponent* AOwner) : TCheckBox(AOwner) {}

TRavUvuzovOvaz* TGridCheckBox::Grid() const { return dynamic_cast<TRavUvuzovOvaz*>(Owner()); }

void TGridCheckBox::KeyDown(Word& Key, TShiftState Shift) {
  TRavUvuzovOvaz* g = Grid();
  const bool leaves = Key == VK_RETURN || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_LEFT ||
                      Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN;
  // Esc, now the box keeps it from the form's cancel button, ends the edit as in the other
  // editors: the cell goes back to its value from before it.
  if (g && Key == VK_ESCAPE) {
    g->EditorCancel(true);
    Key = 0;
    return;
  }
  if (!g || !leaves) {
    TCheckBox::KeyDown(Key, Shift);
    return;
  }
  // Kept aside because the key decides what happens after the edit is closed. Enter may advance to
  // another cell, Up and Down are repeated to the grid, and the other leaving keys only close the
  // edit.
  const Word k0 = Key;
  g->HideInplaceEdit();
  if (g->HandleAllocated() && g->CanFocus()) g->SetFocus();
  if (k0 == VK_RETURN) g->AutoAdvanceCell(g->Col(), g->Row(), false, false, true, true, false);
  if (k0 == VK_UP || k0 == VK_DOWN) {
    Word k = k0;
    g->KeyDown(k, Shift);
  }
  Key = 0;
}

// The arrows, Enter and Esc leave the cell through the grid; as dialog keys the form would take
// them (its default and cancel buttons).
void TGridCheckBox::WMGetDlgCode(TMessage& Message) {
  TCheckBox::WMGetDlgCode(Message);
  Message.Result |= DLGC_WANTALLKEYS | DLGC_WANTARROWS;
}

void TGridCheckBox::DoExit() {
  TRavUvuzovOvaz* g = Grid();
  if (g && !g->FBlockKill) g->HideInplaceEdit();
  TCheckBox::DoExit();
}

TGridButton::TGridButton(TComponent* AOwner) : TButton(AOwner) {}

TRavUvuzovOvaz* TGridButton::Grid() const { return dynamic_cast<TRavUvuzovOvaz*>(Owner()); }

void TGridButton::Pressed() {
  TRavUvuzovOvaz* g = Grid();
  if (!g) return;
  String s = Caption();
  g->DoEllipsClick(g->DisplayToRealCol(g->Col()), g->Row(), s);
  SetCaption(s);
  g->SetCurrentCell(s);
}

void TGridButton::HideToGrid() {
  TRavUvuzovOvaz* g = Grid();
  if (!g) return;
  g->HideInplaceEdit();
  // The focus is asked for only when the grid has a window and can take it, as SetFocus on a
  // control that cannot be focused raises an error.
  if (g->HandleAllocated() && g->CanFocus()) g->SetFocus();
}

void TGridButton::KeyDown(Word& Key, TShiftState Shift) {
  TRavUvuzovOvaz* g = Grid();
  if (!g) {
    TButton::KeyDown(Key, Shift);
    return;
  }
  // The key moves on to the grid, which has the focus once the button has gone: an arrow as a
  // whole press (down and up), Esc after the cell has its text back.
  if (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN) {
    const Word k0 = Key;
    HideToGrid();
    Word k = k0;
    g->KeyDown(k, Shift);
    // Set again because the grid's KeyDown may have cleared it; the release must name the same key
    // as the press.
    k = k0;
    g->KeyUp(k, Shift);
    Key = 0;
    return;
  }
  if (Key == VK_ESCAPE) {
    HideToGrid();
    // The cell gets its text back after the edit has closed and before the grid sees Esc, so the
    // grid handles the key with the old value in place.
    g->RestoreCachedCell();
    Word k = VK_ESCAPE;
    g->KeyDown(k, Shift);
    Key = 0;
    return;
  }
  TButton::KeyDown(Key, Shift);
}

void TGridButton::KeyUp(Word& Key, TShiftState Shift) {
  // Space acts on release, not on press: a held key repeats its key-down, which would run the
  // handler again and again.
  if (Key == VK_SPACE) {
    Pressed();
    // The handler may have moved the focus, to a dialog for instance, so the button takes it back,
    // provided it can still be focused.
    if (CanFocus()) SetFocus();
    Invalidate();
    Key = 0;
    return;
  }
  TButton::KeyUp(Key, Shift);
}

// Esc is the button's (it gives the cell its text back), not the dialog's cancel button's.
void TGridButton::CMWantSpecialKey(TMessage& Message) {
  if (Message.WParam == VK_ESCAPE && Grid()) {
    Message.Result = 1;
    return;
  }
  TButton::CMWantSpecialKey(Message);
}

void TGridButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TButton::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft && Grid()) Pressed();
}

void TGridButton::WMGetDlgCode(TMessage& Message) {
  TButton::WMGetDlgCode(Message);
  // Only the arrows are claimed, so Enter and Tab keep their meaning in the dialog. Esc is claimed
  // separately in CMWantSpecialKey.
  Message.Result |= DLGC_WANTARROWS;
}

void TGridButton::DoExit() {
  TRavUvuzovOvaz* g = Grid();
  if (g && !g->FBlockKill) g->HideInplaceEdit();
  TButton::DoExit();
}

// The grid must not be null. Nothing happens when an edit is already open, and a cell that is not
// editable or holds a control of its own is passed over, leaving the cursor there without an
// editor.
void ReopenEditorAfterLeave(TRavUvuzovOvaz* Grid) {
  TNavigation* n = Grid->Navigation();
  if (!n->AdvanceOnEnter() || !n->AdvanceAutoEdit() || Grid->EditMode()) return;
  if (Grid->IsEditable(Grid->Col(), Grid->Row()) && !Grid->IsControlCell(Grid->Col(), Grid->Row()))
    Grid->ShowInplaceEdit();
}

namespace {
// Registering and unregistering both walk this one list, so a class added here is covered by both.
std::vector<TClass> StandAloneEditorClasses() {
  return {TVadSpinEdit::StaticClass(),    TVadSpinButton::StaticClass(), TVadEditBtn::StaticClass(),
          TVadUnitEditBtn::StaticClass(), TVadEditButton::StaticClass(), TVadComboBox::StaticClass(),
          TVadDateTimePicker::StaticClass(), TCustomDateTimePicker::StaticClass(),
          TDorUvovUzorOderiz::StaticClass()};
}
}  // namespace

void RegisterGridEditorControls() {
  RegisterSpinEditProps();
  RegisterButtonEditProps();
  RegisterLabelledComboProps();
  RegisterDatePickerProps();
  for (TClass c : StandAloneEditorClasses()) RegisterClass(c);
}

void UnRegisterGridEditorControls() {
  for (TClass c : StandAloneEditorClasses()) UnRegisterClass(c);
}
