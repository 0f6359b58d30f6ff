#include "grid/core/editing/InplaceEditor.h"

#include <algorithm>

#include "drawing/GridNumbers.h"
#include "drawing/GridText.h"
#include "grid/core/model/GridLocale.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/WindowFunctions.h"

TESSOR_IMPLEMENT_CLASS(VUzeVizozazOzav, TInplaceEdit)

VUzeVizozazOzav::VUzeVizozazOzav(TComponent* AOwner) : TInplaceEdit(AOwner) {}

TRavUvuzovOvaz* VUzeVizozazOzav::GridEx() const { return dynamic_cast<TRavUvuzovOvaz*>(Grid()); }

// Multi-line cells always; word-wrapped ones where the cell shows more than one line (a
// one-line cell keeps the one-line edit, balloon and all).
bool VUzeVizozazOzav::WantsLines(bool& Wrap) const {
  TRavUvuzovOvaz* g = GridEx();
  Wrap = false;
  if (!g || g->EditControl() == edPassword) return false;
  if (g->WordWrap() && g->HandleAllocated()) {
    TCanvas* cv = g->Canvas();
    cv->Font()->Assign(g->Font());
    Wrap = g->CellRect(g->Col(), g->Row()).Height() >= 2 * cv->TextHeight(u"gh");
  }
  return Wrap || g->Multilinecells();
}

// Cells of several lines are edited over several lines, word-wrapped as the grid shows them.
void VUzeVizozazOzav::CreateParams(TCreateParams& Params) {
  TInplaceEdit::CreateParams(Params);
  FLines = WantsLines(FWrap);
  if (!FLines) return;
  Params.Style |= ES_MULTILINE | ES_WANTRETURN;
  if (FWrap) Params.Style &= ~ES_AUTOHSCROLL;
}

Integer VUzeVizozazOzav::LineTop(Integer Pos) {
  return Integer(SHORT(HIWORD(Perform(EM_POSFROMCHAR, WPARAM(Pos), 0))));
}

bool VUzeVizozazOzav::CaretOnEdgeLine(bool Last) {
  if (!FLines || !HandleAllocated()) return true;
  const Integer caret = LineTop(SelStart());
  return Last ? caret >= LineTop(GetTextLen()) : caret <= LineTop(0);
}

void VUzeVizozazOzav::UpdateContents() {
  TRavUvuzovOvaz* g = GridEx();
  // The window is made anew when the cell asks for lines (or wrapping) it has not.
  bool wrap = false;
  if (const bool lines = WantsLines(wrap); HandleAllocated() && (lines != FLines || wrap != FWrap)) RecreateWnd();
  {
    // Filling and setting up the editor is no edit.
    if (g) g->FNoEditChange = true;
    TScopeExit filled([g] {
      if (g) g->FNoEditChange = false;
    });
    // The editor looks as the cell is painted: its colour, font and alignment (the alignment
    // first, as it makes the edit's window anew).
    TColor color = clWindow;
    TAlignment ha = taLeftJustify;
    if (g) {
      g->CellEditorLooks(g->Col(), g->Row(), color, g->FEditorFont.get(), ha);
      SetAlignment(ha);
    }
    TInplaceEdit::UpdateContents();
    if (g) {
      SetColor(color);
      SetFont(g->FEditorFont.get());
      FColE = g->Col();
      FRowE = g->Row();
      SetPasswordChar(g->EditControl() == edPassword ? g->PasswordChar() : Char(0));
      FLengthLimit = SmallInt(std::clamp(g->MaxEditLength(), 0, 32767));
      if (FLengthLimit > 0) SetMaxLength(FLengthLimit);
    }
  }
  if (g) g->DoGetEditorProp(g->Col(), g->Row());
}

void TGridProperties::SetMaxEditLength(Integer Value) {
  FMaxEditLength = Value;
  if (auto* e = dynamic_cast<VUzeVizozazOzav*>(InplaceEditor())) {
    e->SetLengthLimit(SmallInt(std::clamp(Value, 0, 32767)));
    e->SetMaxLength(e->LengthLimit());
  }
}

bool VUzeVizozazOzav::TurnChar(TEditorType Kind, Char& Key) {
  Char k = Key;
  if (Kind == edCapital || Kind == edUpperCase) k = AnsiUpperChar(Key);
  if (Kind == edLowerCase) k = AnsiLowerChar(Key);
  bool changed = k != Key;
  Key = k;
  return changed;
}

bool VUzeVizozazOzav::KindAccepts(TEditorType Kind, Char Key, const String& Text, Integer Pos) {
  if (Key == 8 || Key == 9 || Key == 13 || Key == 27) return true;
  const bool digit = DecimalDigitValue(Key) >= 0;
  switch (Kind) {
    case edNumeric:
      return digit || (Key == u'-' && Pos == 0 && Text.find(u'-') == String::npos);
    case edPositiveNumeric:
      return digit;
    case edFloat:
    case edPositiveFloat:
      if (digit) return true;
      if (Key == GridDecimalSeparator()) return Text.find(Key) == String::npos;
      if (Key == u'-') return Kind == edFloat && Pos == 0 && Text.find(u'-') == String::npos;
      return false;
    default:
      return true;
  }
}

bool VUzeVizozazOzav::FilterChar(Char& Key) {
  TRavUvuzovOvaz* g = GridEx();
  if (!g) return true;
  const TEditorType kind = g->EditControl();
  String text = Text();
  Integer selStart = SelStart(), selLen = SelLength();
  if (FLengthLimit > 0 && Integer(text.size()) >= FLengthLimit && selLen == 0 && Key != 8 && Key != 27 && Key != 13)
    return false;
  if (Key == GridThousandSeparator() && (kind == edFloat || kind == edPositiveFloat)) return false;
  if (kind == edValidChars && Key != 8 && Key != 13 && Key != 27 && !g->AcceptsValidChar(Key)) {
    MessageBeep(0);
    return false;
  }
  // The selection is about to be replaced: its characters do not count.
  String rest = text.substr(0, size_t(selStart)) + text.substr(size_t(std::min<Integer>(Integer(text.size()), selStart + selLen)));
  if (!KindAccepts(kind, Key, rest, selStart)) {
    if (!(Key == GridDecimalSeparator() && (kind == edFloat || kind == edPositiveFloat))) MessageBeep(0);
    return false;
  }
  TurnChar(kind, Key);
  return true;
}

bool VUzeVizozazOzav::CheckBeforeLeaving() {
  TRavUvuzovOvaz* g = GridEx();
  if (!g) return true;
  const String saved = g->FOldCellText;
  if (g->ValidateCell(Text())) return true;
  Revert(saved);
  return false;
}

void VUzeVizozazOzav::Revert(const String& Saved) {
  TRavUvuzovOvaz* g = GridEx();
  if (!g) return;
  SetText(g->FNewCellText);
  if (g->Navigation()->EditSelectAll())
    SelectAll();
  else
    SetSelStart(GetTextLen());
  g->FOldCellText = Saved;
}

// The clipboard keys go through the clipboard messages, where the grid's events decide.
bool VUzeVizozazOzav::ClipboardKey(Word& Key, TShiftState Shift) {
  const bool ctrlOnly = Shift == TShiftState{ssCtrl}, shiftOnly = Shift == TShiftState{ssShift};
  UINT clip = 0;
  if ((ctrlOnly && Key == u'V') || (shiftOnly && Key == VK_INSERT)) clip = WM_PASTE;
  if ((ctrlOnly && Key == u'C') || (ctrlOnly && Key == VK_INSERT)) clip = WM_COPY;
  if ((ctrlOnly && Key == u'X') || (shiftOnly && Key == VK_DELETE)) clip = WM_CUT;
  if (!clip) return false;
  Perform(clip, 0, 0);
  Key = 0;
  return true;
}

// Shift with an arrow at the text's end the arrow points past (caret walking on): the value is
// stored and the grid takes the keys (to extend the selection).
bool VUzeVizozazOzav::ShiftArrowPastEnd(Word& Key, TShiftState Shift, const String& Text, const String& Saved) {
  TRavUvuzovOvaz* g = GridEx();
  if (!((Key == VK_LEFT || Key == VK_RIGHT) && Shift == TShiftState{ssShift} && g->Navigation()->CursorWalkEditor() &&
        SelLength() == 0))
    return false;
  const bool towardStart = (Key == VK_LEFT) != UseRightToLeftAlignment();
  if (!((towardStart && FSelKeyDown == 0) || (!towardStart && FSelKeyDown == FLenKeyDown))) return false;
  {
    g->FValidating = true;
    TScopeExit validated([g] { g->FValidating = false; });
    g->SetCurrentCell(Text);
  }
  if (!g->ValidateCell(Text)) {
    Revert(Saved);
    Key = 0;
    return true;
  }
  SetText(g->FNewCellText);
  g->HideInplaceEdit();
  if (g->HandleAllocated() && g->CanFocus()) g->SetFocus();
  Key = 0;
  return true;
}

// The keys that cancel the edit or leave the cell validate it first (a refused value is put
// back and the key goes, its character with it); Home and End move the caret within the text.
bool VUzeVizozazOzav::LeaveOrCaretKey(Word& Key, TShiftState Shift, const String& Text, const String& Saved) {
  TRavUvuzovOvaz* g = GridEx();
  auto refuse = [&](bool SwallowChar) {
    Revert(Saved);
    Key = 0;
    if (SwallowChar) FSwallowChar = true;
    return true;
  };
  switch (Key) {
    case VK_ESCAPE:
      SetText(g->FCellCache);
      g->EditorCancel(false);
      Key = 0;
      FSwallowChar = true;
      return true;
    case VK_TAB:
      if (!g->EditorWantsTab()) return false;
      if (!g->ValidateCell(Text)) return refuse(true);
      SetText(g->FNewCellText);
      g->HideInplaceEdit();
      if (g->Options().Contains(goTabs)) {
        Word k = VK_TAB;
        g->KeyDown(k, Shift);
      } else if (TCustomForm* f = GetParentForm(g)) {
        // Kept only for the check: once it passed, Tab goes on to the next control.
        f->SelectNext(g, !Shift.Contains(ssShift), true);
      }
      Key = 0;
      FSwallowChar = true;
      return true;
    case VK_UP:
    case VK_DOWN:
      // Inside a text of several lines the arrows move between its lines: the cell is left from
      // its first line up or its last line down.
      if (!CaretOnEdgeLine(Key == VK_DOWN)) {
        TCustomMaskEdit::KeyDown(Key, Shift);
        return true;
      }
      if (!g->ValidateCell(Text)) return refuse(false);
      SetText(g->FNewCellText);
      TInplaceEdit::KeyDown(Key, Shift);
      // Left by an arrow: with disjunct rows, the row the cursor lands on is the selection.
      if (g->MouseActions()->DisjunctRowSelect()) {
        g->ClearRowSelect();
        g->SetRowSelect(g->MouseActions()->RowSelectPersistent() ? g->RealRowIndex(g->Row()) : g->Row(), true);
      }
      return true;
    case VK_PRIOR:
    case VK_NEXT:
      // Checked before the grid pages, as the arrows are: where the cursor cannot go further
      // the value is still checked and reported changed.
      if (!g->ValidateCell(Text)) return refuse(false);
      SetText(g->FNewCellText);
      TInplaceEdit::KeyDown(Key, Shift);
      return true;
    case VK_RETURN:
      if (!g->Navigation()->LineFeedOnEnter() && !Shift.Contains(ssCtrl) && !g->ValidateCell(Text)) return refuse(true);
      return false;
    case VK_HOME:
    case VK_END:
      if (Shift.Contains(ssCtrl) || Shift.Contains(ssShift)) return false;
      SetSelStart(Key == VK_HOME ? 0 : GetTextLen());
      Key = 0;
      return true;
    default: return false;
  }
}

void VUzeVizozazOzav::KeyDown(Word& Key, TShiftState Shift) {
  TRavUvuzovOvaz* g = GridEx();
  if (!g) {
    TInplaceEdit::KeyDown(Key, Shift);
    return;
  }
  g->InplaceEditKeyDown(Key, Shift);
  if (Key == 0) return;
  if (ClipboardKey(Key, Shift)) return;
  FWorkmode = !(Key == VK_BACK || Key == VK_DELETE);
  FSelKeyDown = SelStart();
  FLenKeyDown = GetTextLen();
  const String text = Text();
  const String saved = g->FOldCellText;
  if (ShiftArrowPastEnd(Key, Shift, text, saved)) return;
  // With caret walking the arrow keys at the text's ends are the key-up's: the edit only moves
  // its caret here.
  if ((Key == VK_LEFT || Key == VK_RIGHT) && Shift.Empty() && g->Navigation()->CursorWalkEditor()) {
    TCustomMaskEdit::KeyDown(Key, Shift);
    return;
  }
  if (LeaveOrCaretKey(Key, Shift, text, saved)) return;
  if (Key == VK_RETURN && (Shift.Contains(ssCtrl) || Shift.Contains(ssShift)) && g->SizeWhileTyping()->Height() &&
      g->Multilinecells())
    GrowRowForNewLine();
  // Ctrl+Enter breaks the line in cells that hold several lines, where allowed; else it does
  // nothing (it neither stores nor leaves the cell).
  // A break goes only into texts (not numbers or passwords) and only where it still fits.
  const auto breakFits = [&] {
    return TakesLineFeeds(g->EditControl()) &&
           !(FLengthLimit > 0 && Integer(Text().size()) - SelLength() + 2 > FLengthLimit);
  };
  if (Key == VK_RETURN && Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) {
    if (g->Navigation()->AllowCtrlEnter() && (g->WordWrap() || g->Multilinecells()) && breakFits()) SetSelText(u"\r\n");
    Key = 0;
    FSwallowChar = true;
    return;
  }
  // With line feeds on Enter, the editors of texts break the line and keep the cell (the value
  // is validated when the cursor leaves it).
  if (Key == VK_RETURN && g->Navigation()->LineFeedOnEnter() && TakesLineFeeds(g->EditControl())) {
    if (breakFits()) SetSelText(u"\r\n");
    Key = 0;
    FSwallowChar = true;
    return;
  }
  TInplaceEdit::KeyDown(Key, Shift);
  // An editor of several lines breaks none by itself: Enter's character stores the value.
  if (Key == VK_RETURN && FLines) Key = 0;
}

bool VUzeVizozazOzav::TakesLineFeeds(TEditorType Kind) {
  switch (Kind) {
    case edNormal:
    case edCapital:
    case edMixedCase:
    case edLowerCase:
    case edUpperCase:
    case edValidChars: return true;
    default: return false;
  }
}

void VUzeVizozazOzav::GrowRowForNewLine() {
  TRavUvuzovOvaz* g = GridEx();
  const Integer row = g->Row();
  // The text with the line about to begin (a break and a blank).
  const Integer lines = LineCount(Text() + u"\r\n ", true);
  Integer most = 0;
  for (Integer c = 0; c < g->ColCount(); ++c)
    most = std::max(most, LineCount(g->Cells(g->DisplayToRealCol(c), row), true));
  {
    TColumnSize* cs = g->ColumnSize();
    const bool synch = cs->SynchWithGrid();
    cs->SetSynchWithGrid(false);
    TScopeExit restore([cs, synch] { cs->SetSynchWithGrid(synch); });
    if (lines < most) {
      // Another cell of the row is taller still: the row fits its cells.
      if (TGridTypingSizer sizer = GridTypingSizer()) sizer(g, false, row);
    } else {
      TCanvas* cv = g->Canvas();
      cv->Font()->Assign(Font());
      const Integer th = cv->TextHeight(u"gh");
      Integer h = lines * (th + th / 8) + 2 * g->XYOffset().Y;
      if (g->MinRowHeight() > 0) h = std::max(h, g->MinRowHeight());
      if (g->MaxRowHeight() > 0) h = std::min(h, g->MaxRowHeight());
      g->SetRowHeights(row, h);
    }
  }
  if (g->OnEndRowSize) g->OnEndRowSize(g, row);
}

void VUzeVizozazOzav::KeyPress(Char& Key) {
  if (FSwallowChar) {
    FSwallowChar = false;
    if (Key == VK_RETURN || Key == VK_TAB || Key == VK_ESCAPE) {
      Key = 0;
      return;
    }
  }
  TRavUvuzovOvaz* g = GridEx();
  // The line feed of Ctrl+Enter: the key-down broke the line already.
  if (g && Key == 10) {
    Key = 0;
    return;
  }
  if (g && Key == VK_RETURN && !g->Navigation()->LineFeedOnEnter()) {
    if (!g->ValidateCell(Text())) {
      SetText(g->CurrentCell());
      Key = 0;
      return;
    }
  }
  if (g && Key >= 32 && !FilterChar(Key)) {
    Key = 0;
    return;
  }
  TInplaceEdit::KeyPress(Key);
}

bool VUzeVizozazOzav::CaretWalk(bool Forward) {
  TRavUvuzovOvaz* g = GridEx();
  const Integer col = g->Col(), row = g->Row();
  const Integer realCol = g->DisplayToRealCol(col);
  const Integer span = Forward ? std::max(g->CellSpan(realCol, row).X, 0) : 0;
  const Integer next = Forward ? col + span + 1 : col - 1;
  const bool inRange = Forward ? col < g->ColCount() - g->FixedRightCols() - 1 : col > g->FixedCols();
  // A check box or button beside the cell: the cursor steps onto it, no editor opens there.
  if (inRange && g->IsControlCell(next, row)) {
    if (g->ValidateCell(Text())) {
      g->HideInplaceEdit();
      g->SetCol(next);
    }
    return true;
  }
  // A refused value stays in its cell.
  if (!g->ValidateCell(Text())) return true;
  SetText(g->FNewCellText);
  g->HideInplaceEdit();
  const TAdvanceDirection dir = g->Navigation()->AdvanceDirection();
  g->Navigation()->SetAdvanceDirection(adLeftRight);
  TScopeExit restore([&] { g->Navigation()->SetAdvanceDirection(dir); });
  g->AutoAdvanceCell(col, row, g->Navigation()->CursorWalkAlwaysEdit(), false, Forward, true, true);
  return true;
}

void VUzeVizozazOzav::KeyUp(Word& Key, TShiftState Shift) {
  TRavUvuzovOvaz* g = GridEx();
  // Left and Right only move the caret (or walk out of the cell): the completion is for typing,
  // and run on a caret moved back it would replace what was typed after it.
  if (g && (Key == VK_LEFT || Key == VK_RIGHT)) {
    bool forward = false;
    if (Shift.Empty() && g->Navigation()->CursorWalkEditor() && SelLength() == 0 &&
        CaretWalksOut(Key, FSelKeyDown, FLenKeyDown, SelStart(), UseRightToLeftAlignment(), forward)) {
      Key = 0;
      CaretWalk(forward);
    }
    return;
  }
  TInplaceEdit::KeyUp(Key, Shift);
  // A descendant hears whether a formula is being typed.
  if (g) g->FormulaEditState(!Text().empty() && Text()[0] == u'=');
  DoChange();
  // The cell grows with the text typed into it.
  TGridTypingSizer sizer = GridTypingSizer();
  if (!g || !sizer) return;
  if (g->SizeWhileTyping()->Width()) sizer(g, true, g->Col());
  if (g->SizeWhileTyping()->Height() && g->WordWrap()) {
    {
      TColumnSize* cs = g->ColumnSize();
      const bool synch = cs->SynchWithGrid();
      cs->SetSynchWithGrid(false);
      TScopeExit restore([cs, synch] { cs->SetSynchWithGrid(synch); });
      sizer(g, false, g->Row());
    }
    if (g->OnEndRowSize) g->OnEndRowSize(g, g->Row());
  }
}

// Tab stays with the editor whenever leaving the cell checks its value, so that a refused value
// keeps the focus in the cell.
void VUzeVizozazOzav::CMWantSpecialKey(TMessage& Message) {
  TInplaceEdit::CMWantSpecialKey(Message);
  if (TRavUvuzovOvaz* g = GridEx(); g && Word(Message.WParam) == VK_TAB && g->EditorWantsTab()) Message.Result = 1;
}

void VUzeVizozazOzav::Change() {
  TInplaceEdit::Change();
  TRavUvuzovOvaz* g = GridEx();
  if (g) g->DoEditChange(g->Col(), g->Row(), Text());
}

// Placed on its cell (a merged block's whole rectangle) as the editors over cells are: inside
// the cell's lines, a pixel in from the left one when reading right to left; the text starts
// three pixels in.
void VUzeVizozazOzav::BoundsChanged() {
  TRavUvuzovOvaz* g = GridEx();
  if (!g) return;
  TRect r = g->CellRect(g->Col(), g->Row());
  if (r.Width() <= 0 || r.Height() <= 0) return;
  if (g->UseRightToLeftAlignment()) r.Left += 1;
  SetBounds(r.Left, r.Top, r.Right - r.Left - 1, r.Bottom - r.Top - 1);
  if (!HandleAllocated()) return;
  const TRect format(3, 3, Width() - 2, Height());
  Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&format));
}

// A double click on the text is one on the cell it edits as well.
void VUzeVizozazOzav::DblClick() {
  TInplaceEdit::DblClick();
  if (TRavUvuzovOvaz* g = GridEx(); g && g->OnDblClickCell) g->OnDblClickCell(g, g->Row(), g->Col());
}

void VUzeVizozazOzav::DoExit() {
  TInplaceEdit::DoExit();
  TRavUvuzovOvaz* g = GridEx();
  if (!g || !ControlExists(g)) return;
  g->FStartEditChar = 0;
  g->FormulaEditState(false);
  // Alt+Backspace is the edit's own undo: the focus it moves leaves the edit as it is.
  if (AltBackHeld()) return;
  // The focus gone to another control ends the edit: the value is checked and the editor
  // closed, so nothing typed into it later can reach the cell unchecked. Back to the grid (which
  // hands it on to the editor) the edit goes on and is checked when the cursor leaves the cell.
  const bool toGrid = g->HandleAllocated() && GetFocus() == g->Handle();
  if (!toGrid) LeaveEditForOtherControl();
  // A cell the editor leaves offers its text to later lookups, typed or only passed through (a
  // refused value is back to the cell's own by now).
  if (g->LookupHistory() && FRowE < g->RowCount() && FColE < g->ColCount()) {
    const String t = g->Cells(g->DisplayToRealCol(FColE), FRowE);
    if (!Trim(t).empty() && g->LookupItems()->IndexOf(t) < 0) g->LookupItems()->Add(t);
  }
  g->InplaceEditCaretMoved(Text(), TPoint(-1, -1), -1);
  // The cell the edit was on, by its real column as the special editors report it.
  if (!g->FValidating && !g->FEditing) g->DoEditingDone(g->DisplayToRealCol(FColE), FRowE);
}

bool VUzeVizozazOzav::AltBackHeld() const {
  // The keys as they are now: a flag kept from their messages could outlive a release this
  // editor never saw.
  return (GetKeyState(VK_MENU) & 0x8000) != 0 && (GetKeyState(VK_BACK) & 0x8000) != 0;
}

void VUzeVizozazOzav::LeaveEditForOtherControl() {
  TRavUvuzovOvaz* g = GridEx();
  {
    // A refused value is back to the cell's own text by now.
    TScopeExit closed([this, g] {
      g->HideEditor();
      g->FEditing = false;
      g->FEditMode = false;
    });
    if (g->FEditing) g->ValidateCell(Text());
  }
  {
    g->FNoEditChange = true;
    TScopeExit loaded([g] { g->FNoEditChange = false; });
    SetText(g->CurrentCell());
  }
  // The cell is selected again: what Escape and the next edit start from is its text now.
  if (FColE == g->Col() && FRowE == g->Row()) {
    g->FCellCache = g->CurrentCell();
    g->StoreOldCellValue(g->Col(), g->Row());
  }
}

void VUzeVizozazOzav::ReportCaret() {
  TRavUvuzovOvaz* g = GridEx();
  const Integer pos = SelStart();
  if (!g || !HandleAllocated() || pos <= 0) return;
  const LRESULT at = Perform(EM_POSFROMCHAR, WPARAM(pos - 1), 0);
  g->InplaceEditCaretMoved(Text(), TPoint(SHORT(LOWORD(at)), SHORT(HIWORD(at))), pos);
}

void VUzeVizozazOzav::FocusGained() {
  TRavUvuzovOvaz* g = GridEx();
  if (!g) return;
  g->FNoEditChange = false;
  FLengthLimit = SmallInt(std::clamp(g->MaxEditLength(), 0, 32767));
  if (FLengthLimit > 0) SetMaxLength(FLengthLimit);
  const bool click = g->LButFlg;
  if (!EditMask().empty() && !click && g->Navigation()->ImproveMaskSel()) {
    SetSelStart(0);
    SetSelLength(1);
    return;
  }
  if (!g->Navigation()->EditSelectAll()) {
    SetSelStart(GetTextLen());
    SetSelLength(0);
  }
  if (!click) return;
  // Opened by a click inside it: the caret goes to the character clicked.
  PlaceCaretAtClick();
  g->LButFlg = false;
}

void VUzeVizozazOzav::WndProc(TMessage& Message) {
  if (Message.Msg == WM_SETFOCUS) {
    TInplaceEdit::WndProc(Message);
    FocusGained();
    return;
  }
  if (TRavUvuzovOvaz* g = GridEx()) {
    if (Message.Msg == WM_KEYDOWN) g->InplaceEditKeyMessage(Message);
    if (Message.Msg == WM_COPY || Message.Msg == WM_CUT) {
      bool allow = true;
      const auto& e = Message.Msg == WM_COPY ? g->OnClipboardCopy : g->OnClipboardCut;
      if (e) e(this, allow);
      if (!allow) return;
    } else if (Message.Msg == WM_PASTE) {
      PasteFromClipboardChecked();
      return;
    } else if (Message.Msg == WM_CHAR) {
      TypeChar(Message);
      return;
    } else if (Message.Msg == WM_KEYUP) {
      TInplaceEdit::WndProc(Message);
      ReportCaret();
      return;
    }
  }
  TInplaceEdit::WndProc(Message);
}

void VUzeVizozazOzav::TypeChar(TMessage& Message) {
  TRavUvuzovOvaz* g = GridEx();
  // The keypad's decimal key (scan-code bit 22) types the locale's separator.
  if (Message.CharCode() == u'.' && g->ExcelStyleDecimalSeparator() && (Message.LParam & (LPARAM(1) << 22)) != 0)
    Message.SetCharCode(GridDecimalSeparator());
  const String before = Text();
  TInplaceEdit::WndProc(Message);
  if (!HandleAllocated() || !g->EditorMode() || Text() == before) return;
  // A mixed-case cell is re-cased as a whole while it is typed, the caret kept.
  if (g->EditControl() == edMixedCase) {
    String mixed;
    MixedCaseText(Text(), mixed);
    if (mixed != Text()) {
      const Integer at = SelStart();
      SetText(mixed);
      SetSelStart(std::min(at, GetTextLen()));
    }
  }
  // Typed full (to the length limit, or every place of a mask) with the caret at the end: the
  // cell is done, and the grid moves on as Enter would.
  TNavigation* nav = g->Navigation();
  if (!nav->AdvanceAuto() || SelLength() != 0 || SelStart() != GetTextLen()) return;
  const bool full = nav->AdvanceOnEnter() && g->MaxEditLength() > 0 && GetTextLen() >= g->MaxEditLength();
  const bool maskFilled = IsMasked() && EditText().find(u' ') == String::npos;
  if (!full && !maskFilled) return;
  Char enter = VK_RETURN;
  KeyPress(enter);
}

void VUzeVizozazOzav::PlaceCaretAtClick() {
  TRavUvuzovOvaz* g = GridEx();
  if (!g || !g->LButFlg || !HandleAllocated()) return;
  // The press point, in the editor's co-ordinates: a click beside it (the editor is smaller
  // than its cell) leaves the editor's own selection.
  const TPoint p = ScreenToClient(g->ClientToScreen(TPoint(g->Clickposx, g->Clickposy)));
  if (p.X < 0 || p.Y < 0 || p.X >= ClientWidth() || p.Y >= ClientHeight()) return;
  g->LButFlg = false;
  const Integer at = Integer(LOWORD(Perform(EM_CHARFROMPOS, 0, MAKELPARAM(p.X, p.Y))));
  SetSelStart(std::clamp(at, 0, GetTextLen()));
  SetSelLength(0);
}

bool CaretWalksOut(Word Key, Integer SelAtKeyDown, Integer LenAtKeyDown, Integer SelNow, bool RightToLeft,
                   bool& Forward) {
  // Past the start to the cell before, past the end to the cell after.
  bool back = LenAtKeyDown > 0 && SelAtKeyDown == 0 && SelNow == 0;
  Forward = LenAtKeyDown > 0 && SelAtKeyDown == LenAtKeyDown && SelNow == LenAtKeyDown;
  if (LenAtKeyDown == 0) {
    back = (Key == VK_LEFT) != RightToLeft;
    Forward = !back;
  }
  return back || Forward;
}

void CompleteFromLookup(TRavUvuzovOvaz* Grid, TCustomEdit* Edit) {
  TStringList* items = Grid->LookupItems();
  if (!Grid->Lookup() || Edit->SelLength() != 0 || items->Count() == 0) return;
  const String text = Edit->Text();
  const Integer caret = std::clamp(Edit->SelStart(), 0, Integer(text.size()));
  if (caret == 0) return;
  const bool cs = Grid->LookupCaseSensitive();
  const String typed = text.substr(0, size_t(caret));
  const String key = cs ? typed : AnsiUpperCase(typed);
  for (Integer i = 0; i < items->Count(); ++i) {
    const String item = items->Strings(i);
    const String cmp = cs ? item : AnsiUpperCase(item);
    if (cmp.size() >= key.size() && cmp.compare(0, key.size(), key) == 0) {
      const String completed = typed + item.substr(typed.size(), 255);
      if (completed == text) return;
      Edit->SetText(completed);
      Edit->SetSelStart(Integer(typed.size()));
      Edit->SetSelLength(Integer(completed.size() - typed.size()));
      return;
    }
  }
}

void VUzeVizozazOzav::DoChange() {
  if (TRavUvuzovOvaz* g = GridEx(); g && FWorkmode) CompleteFromLookup(g, this);
}

bool AskGridPaste(TRavUvuzovOvaz* Grid, TObject* Editor, String& Text) {
  bool allow = Clipboard()->HasFormat(CF_TEXT) || Clipboard()->HasFormat(CF_UNICODETEXT);
  Text = allow ? Clipboard()->AsText() : String();
  if (Grid->OnClipboardPaste) Grid->OnClipboardPaste(Editor, allow);
  if (allow && Grid->OnClipboardBeforePasteCell)
    Grid->OnClipboardBeforePasteCell(Editor, Grid->Col(), Grid->Row(), Text, allow);
  return allow;
}

String PasteOverSelection(const String& Old, Integer& SelStart, Integer& SelLen, const String& Text) {
  SelStart = std::clamp(SelStart, 0, Integer(Old.size()));
  SelLen = std::clamp(SelLen, 0, Integer(Old.size()) - SelStart);
  return Old.substr(0, size_t(SelStart)) + Text + Old.substr(size_t(SelStart + SelLen));
}

void VUzeVizozazOzav::PasteFromClipboardChecked() {
  TRavUvuzovOvaz* g = GridEx();
  if (!g) return;
  String text;
  if (!AskGridPaste(g, this, text) || (FLengthLimit >= 1 && Integer(text.size()) > FLengthLimit)) return;
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, u"\r\n") == 0) text.resize(text.size() - 2);
  Integer selStart = SelStart(), selLen = SelLength();
  String now = PasteOverSelection(Text(), selStart, selLen, text);
  if (FLengthLimit >= 1 && Integer(now.size()) > FLengthLimit) return;
  // By kind: numbers only as numbers, cased kinds re-cased.
  const TEditorType kind = g->EditControl();
  const Integer numKind = TextNumberKind(now);
  switch (kind) {
    case edNumeric: case edPositiveNumeric:
      if (numKind != 0 || (kind == edPositiveNumeric && now.find(u'-') != String::npos)) return;
      break;
    case edFloat: case edPositiveFloat:
      if ((numKind != 0 && numKind != 1) || (kind == edPositiveFloat && now.find(u'-') != String::npos)) return;
      break;
    case edMixedCase: {
      String mixed;
      MixedCaseText(now, mixed);
      now = mixed;
      break;
    }
    case edLowerCase: now = AnsiLowerCase(now); break;
    case edUpperCase: now = AnsiUpperCase(now); break;
    case edValidChars:
      for (Char c : now)
        if (!g->AcceptsValidChar(c)) return;
      break;
    default: break;
  }
  SetText(now);
  if (selLen > 0) {
    SetSelStart(selStart);
    SetSelLength(Integer(text.size()));
  } else {
    SetSelStart(selStart + Integer(text.size()));
  }
  if (g->OnClipboardAfterPasteCell) g->OnClipboardAfterPasteCell(this, g->Col(), g->Row(), Text());
}
