// The special editors placed over a cell: which control serves an editor kind, placing, filling
// and focusing it, reading its value back, and the key protocol the controls share (store and
// validate, then leave the cell).
#include <algorithm>
#include <cmath>

#include "drawing/GridNumbers.h"
#include "grid/core/editing/DatePickers.h"
#include "grid/core/editing/DropDownEditorLink.h"
#include "grid/core/editing/EditorControls.h"
#include "grid/core/editing/RichInplaceEditor.h"
#include "grid/core/editing/EditLink.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/lists/ListMessages.h"
#include "platform/ui/window/Themes.h"

namespace {

template <class T>
T* MakeEditor(TRavUvuzovOvaz* G, T*& Field) {
  if (!Field) {
    Field = new T(G);
    Field->SetVisible(false);
    Field->SetEnabled(false);
    Field->SetParent(G);
    // Made after the grid took its colour tones: it takes them too.
    ApplyGridEditorLook(G, Field, true);
  }
  return Field;
}

// The grid whose edit Escape is closing: its special editor stores nothing.
const TRavUvuzovOvaz* CancellingGrid = nullptr;

}  // namespace

TGridSpin* TRavUvuzovOvaz::SpinEdit() {
  if (!FEditSpin) {
    TGridSpin* s = MakeEditor(this, FEditSpin);
    s->SetBorderStyle(bsNone);
    // Its buttons drawn in the visual style while one is active, as the grid's own are.
    s->SetIsWinXP(IsThemeActive());
  }
  return FEditSpin;
}
TGridCombo* TRavUvuzovOvaz::Combobox() { return MakeEditor(this, FEditCombo); }
TGridEditBtn* TRavUvuzovOvaz::EditBtn() { return MakeEditor(this, FEditBtn); }
TGridCheckBox* TRavUvuzovOvaz::EditCheck() { return MakeEditor(this, FEditCheck); }
TGridButton* TRavUvuzovOvaz::GridButton() { return MakeEditor(this, FGridButton); }
TGridUnitEditBtn* TRavUvuzovOvaz::UnitEditBtn() { return MakeEditor(this, FEditUnitBtn); }

TGridDatePicker* TRavUvuzovOvaz::DateTimePicker() {
  if (!FEditDate) {
    TGridDatePicker* p = MakeEditor(this, FEditDate);
    p->OnChange = [this](TObject* Sender) { DoDateTimeChange(Sender); };
    p->OnDropDown = [this](TObject*) { DatePickerDropDown(); };
    p->OnCloseUp = [this](TObject*) { DatePickerCloseUp(); };
  }
  return FEditDate;
}

void TRavUvuzovOvaz::DatePickerDropDown() {
  if (OnDatePickerDropDown) OnDatePickerDropDown(this, Row(), DisplayToRealCol(Col()));
}

void TRavUvuzovOvaz::DatePickerCloseUp() {
  if (OnDatePickerCloseUp) OnDatePickerCloseUp(this, Row(), DisplayToRealCol(Col()));
  // The chosen day ends the edit at once; the grid takes the focus back from the calendar.
  if (FMouseActions->DirectDateClose() && FEditMode) {
    HideInplaceEdit();
    if (HandleAllocated() && CanFocus()) SetFocus();
  }
}

TGridDateTimePicker* TRavUvuzovOvaz::DateAndTimePicker() {
  if (!FEditDateTime) {
    TGridDateTimePicker* p = MakeEditor(this, FEditDateTime);
    p->SetAutoTab(true);
    p->OnChange = [this](TObject* Sender) { DoDateTimeChange(Sender); };
  }
  return FEditDateTime;
}

void TRavUvuzovOvaz::DoDateTimeChange(TObject* Picker) {
  if (!OnDateTimeChange) return;
  auto* p = dynamic_cast<TDateTimePicker*>(Picker);
  if (!p) return;
  // A picker that holds no date reports none.
  const bool empty = p->ShowCheckbox() && !p->Checked();
  OnDateTimeChange(this, Col(), Row(), empty ? TDateTime(0) : p->DateTime());
}

Integer CommonControlsVersion() { return (6 << 16) | 0; }

namespace {
// The date and time pickers need the common controls of version 4.70 or later.
bool DatePickersAvailable() { return CommonControlsVersion() >= ((4 << 16) | 70); }
}  // namespace

// Every editor's show step tells the application with the grid's edit link, so that it can set
// the link up for the cell as well.
void TRavUvuzovOvaz::DoGetEditorProp(Integer ACol, Integer ARow) {
  if (OnGetEditorProp) OnGetEditorProp(this, ACol, ARow, FEditLink);
  if (OnGetEditorPropInt) OnGetEditorPropInt(this, ARow, ACol);
}

void TRavUvuzovOvaz::DoEllipsClick(Integer ACol, Integer ARow, String& S) {
  if (OnEllipsClick) OnEllipsClick(this, ACol, ARow, S);
}

void TRavUvuzovOvaz::StoreEditorValue(Integer ACol, Integer ARow, const String& Value) {
  SetEditText(RealToDisplayCol(ACol), ARow, Value);
  SetCells(ACol, ARow, Value);
}

void TRavUvuzovOvaz::ShowCellEdit() {
  if (HandleAllocated()) Perform(WM_KEYDOWN, VK_F2, 0);
}

namespace {

// The cell's text as the spin edit's value by its kind; an empty text stays empty where the
// edit allows an empty value (a date without one starts from now).
void SetSpinValue(TGridSpin* s, TEditorType Kind, const String& v) {
  // The range bounds the user's steps, not what the cell already holds: a value outside it
  // shows as it is, or opening the editor and leaving it would store the bound instead.
  const Integer minInt = s->MinValue(), maxInt = s->MaxValue();
  const double minFloat = s->MinFloatValue(), maxFloat = s->MaxFloatValue();
  const TDateTime minDate = s->MinDateValue(), maxDate = s->MaxDateValue();
  s->SetMaxValue(minInt);
  s->SetMaxFloatValue(minFloat);
  s->SetMaxDateValue(minDate);
  TScopeExit bounds([&] {
    s->SetMaxValue(maxInt);
    s->SetMaxFloatValue(maxFloat);
    s->SetMaxDateValue(maxDate);
  });
  if (Kind == edSpinEdit) {
    Integer n = 0;
    s->SetSpinType(sptNormal);
    if (s->AllowEmptyValue() && Trim(v).empty())
      s->SetText(String());
    else
      s->SetValue(TryStrToInt(AsciiDigits(Trim(v)), n) ? n : 0);  // Persian digits read as digits
  } else if (Kind == edFloatSpinEdit) {
    double f = 0;
    // The numeric part comes with a "." for the locale's decimal separator: it is read so.
    String num;
    NumericTextToFloatText(v, num);
    TFormatSettings dot = FormatSettings;
    dot.DecimalSeparator = u'.';
    dot.ThousandSeparator = 0;
    s->SetSpinType(sptFloat);
    if (s->AllowEmptyValue() && Trim(v).empty())
      s->SetText(String());
    else s->SetFloatValue(TryStrToFloat(num, f, dot) ? f : 0);
  } else if (Kind == edTimeSpinEdit) {
    s->SetText(v);
    s->SetSpinType(sptTime);
    if (Trim(v).empty() && s->AllowEmptyValue()) s->SetText(String());
  } else {
    TDateTime d = 0;
    s->SetSpinType(sptDate);
    if (s->AllowEmptyValue() && Trim(v).empty())
      s->SetText(String());
    else s->SetDateValue(!Trim(v).empty() && TryStrToDate(AsciiDigits(Trim(v)), d) ? d : Now());
  }
}

}  // namespace

void TRavUvuzovOvaz::PlaceSpecialEditor(TWinControl* Ctl, const TRect& Rect, TColor Color) {
  Ctl->SetBounds(Rect.Left, Rect.Top, Rect.Right - Rect.Left - 1, Rect.Bottom - Rect.Top - 1);
  Ctl->SetVisible(true);
  Ctl->SetEnabled(true);
  Ctl->SetColor(Color);
  SetEditorFont(Ctl);
  FEditMode = true;
}

void TRavUvuzovOvaz::SetEditorFont(TWinControl* Ctl) {
  Ctl->SetParentFont(false);
  Ctl->SetFont(FEditorFont.get());
}

void TRavUvuzovOvaz::FocusSpecialEditor(TWinControl* Ctl) {
  if (Ctl->CanFocus()) Ctl->SetFocus();
}

// The character typed on the cell that opened the editor goes on to the editor.
void TRavUvuzovOvaz::SendStartChar(TWinControl* Ctl) {
  if (FStartEditChar && Ctl->HandleAllocated()) Ctl->Perform(WM_CHAR, WPARAM(FStartEditChar), 0);
}

// The spin edit of the number, date and time kinds; a spin button pressed on the cell steps it.
TWinControl* TRavUvuzovOvaz::OpenSpinEditor(const TRect& Rect, TColor Color, Integer RealCol, Integer ARow,
                                           const String& Value) {
  TGridSpin* s = SpinEdit();
  s->ReCreate();
  PlaceSpecialEditor(s, Rect, Color);
  s->SetExcelStyleDecimalSeparator(FExcelStyleDecimalSeparator);
  DoGetEditorProp(RealCol, ARow);
  SetSpinValue(s, FEditControl, Value);
  FocusSpecialEditor(s);
  SendStartChar(s);
  if (FSpinUpClick) s->UpClick();
  if (FSpinDnClick) s->DownClick();
  FSpinUpClick = FSpinDnClick = false;
  return s;
}

TWinControl* TRavUvuzovOvaz::OpenComboEditor(const TRect& Rect, TColor Color, Integer RealCol, Integer ARow,
                                            const String& Value) {
  TGridCombo* cb = Combobox();
  cb->SetDropDownCount(ControlLook()->DropDownCount());
  DoGetEditorProp(RealCol, ARow);
  cb->SetStyle(FEditControl == edComboList ? csDropDownList : csDropDown);
  const Integer h = Rect.Bottom - Rect.Top - 1;
  cb->SetBounds(Rect.Left, Rect.Top, Rect.Right - Rect.Left - 1, h);
  cb->SetEnabled(true);
  cb->SetDroppedDown(false);
  if (FEditControl == edComboList) {
    // A text that is no item leaves the list without a choice: nothing is picked, reported
    // or stored for the user.
    Integer i = cb->Items()->IndexOf(GridCells(BaseCell(RealCol, ARow).X, BaseCell(RealCol, ARow).Y));
    if (i < 0 && FComboIdx >= 0 && FComboIdx < cb->Items()->Count()) i = FComboIdx;
    cb->SetItemIndex(i);
  } else {
    cb->SetText(Value);
    if (FComboIdx >= 0 && cb->ItemIndex() < 0 && FComboIdx < cb->Items()->Count()) cb->SetItemIndex(FComboIdx);
  }
  // Over the soft and the modern looks the combo is drawn flat and etched (before its colour:
  // a combo turning flat takes its parent's, and the cell's is the one to show).
  if (const TGridLook look = Look(); look == glSoft || (look >= glVIZ && look <= glOffice2007)) {
    cb->SetFlat(true);
    cb->SetEtched(true);
  }
  cb->SetColor(Color);
  SetEditorFont(cb);
  cb->SetMaxLength(FMaxComboLength);
  // The selection field fills the cell with the combo's own edges around it (after the font,
  // which sizes it anew).
  cb->HandleNeeded();
  cb->Perform(CB_SETITEMHEIGHT, WPARAM(-1), LPARAM(std::max(h - 6, 1)));
  cb->SetVisible(true);
  FEditMode = true;
  if (FNavigation->AutoComboDropSize()) cb->SizeDropDownWidth();
  // A width the application set before the combo had its window reaches the list now.
  else if (cb->DropWidth() > 0) cb->Perform(CB_SETDROPPEDWIDTH, WPARAM(cb->DropWidth()), 0);
  FocusSpecialEditor(cb);
  if (FMouseActions->DirectComboDrop() || ControlLook()->DropDownAlwaysVisible()) cb->SetDroppedDown(true);
  if (FMouseActions->DirectEdit() && FMouseActions->DirectComboDrop()) {
    const TGridRect sel = Selection();
    DoSelectionChanged(sel.Left, sel.Top, sel.Right, sel.Bottom);
  }
  SendStartChar(cb);
  return cb;
}

// The date, date with up-down buttons and time kinds. An empty or unreadable cell shows today
// (or midnight) but stands for no value until the user picks one, so closing stores nothing new.
TWinControl* TRavUvuzovOvaz::OpenDatePicker(const TRect& Rect, TColor Color, Integer RealCol, Integer ARow,
                                           const String& Value) {
  TGridDatePicker* p = DateTimePicker();
  const bool time = FEditControl == edTimeEdit;
  p->SetKind(time ? dtkTime : dtkDate);
  p->SetDateMode(FEditControl == edDateEditUpDown ? dmUpDown : dmComboBox);
  DoGetEditorProp(RealCol, ARow);
  p->LoadCellText(Value);
  // A new edit starts in the first field, whichever field the last one ended in.
  p->SetFieldIndex(0);
  if (!time && OnCustomStrToDate && !Trim(Value).empty()) {
    TDateTime d = Now();
    OnCustomStrToDate(this, Value, d);
    p->LoadCellDate(d);
  }
  FDateLoadedText = p->CellText();
  PlaceSpecialEditor(p, Rect, Color);
  FocusSpecialEditor(p);
  if (!time && FMouseActions->DirectDateDrop()) p->SetDroppedDown(true);
  if (!time) SendStartChar(p);
  return p;
}

TWinControl* TRavUvuzovOvaz::OpenDateAndTimePicker(const TRect& Rect, TColor Color, Integer RealCol, Integer ARow,
                                                  const String& Value) {
  TGridDateTimePicker* p = DateAndTimePicker();
  p->SetKind(dkDateTime);
  p->SetBorderStyle(bsNone);
  p->LoadCellText(Value);
  FDateLoadedText = p->CellText();
  const Integer w = Rect.Right - Rect.Left - 1, h = Rect.Bottom - Rect.Top - 1;
  p->SetBounds(Rect.Left, Rect.Top, w, std::max(p->Height(), h));
  DoGetEditorProp(RealCol, ARow);
  p->SetVisible(true);
  p->SetEnabled(true);
  p->SetColor(Color);
  SetEditorFont(p);
  FEditMode = true;
  FocusSpecialEditor(p);
  return p;
}

// The number and unit kinds: the cell's text is split into the number and its unit.
TWinControl* TRavUvuzovOvaz::OpenUnitEditor(const TRect& Rect, TColor Color, Integer RealCol, Integer ARow,
                                           const String& Value) {
  TGridUnitEditBtn* e = UnitEditBtn();
  e->ReCreate();
  PlaceSpecialEditor(e, Rect, Color);
  e->SetMaxLength(GetEditLimit());
  e->SetUnitID(String());
  e->SetText(String());
  DoGetEditorProp(RealCol, ARow);
  // Split by the units the application gave; a text with none of them stays whole.
  e->SetTextAndUnit(Value);
  if (e->UnitID().empty()) e->SetText(Value);
  FocusSpecialEditor(e);
  SendStartChar(e);
  return e;
}

void TRavUvuzovOvaz::ShowSpecialEditor(Integer C, Integer R) {
  FEditing = true;
  FSpecialEditor = true;
  FEditActive = true;
  TRect rect = CellRect(C, R);
  if (UseRightToLeftAlignment()) rect.Left += 1;
  const Integer w = rect.Right - rect.Left - 1, h = rect.Bottom - rect.Top - 1;
  const Integer rc = DisplayToRealCol(C);
  // A press that opened the editor sizes, moves or selects nothing more.
  FGridState = gsNormal;
  FEditCtrl = nullptr;
  const String v = GetEditText(C, R);
  FNoEditChange = false;
  // The control looks as the cell is painted: its background colour and its font.
  TColor color = Color();
  TAlignment ha = taLeftJustify;
  CellEditorLooks(C, R, color, FEditorFont.get(), ha);
  // Filling the control is no typing (its changes do not reach the cell as they go).
  TRestoreValue<bool> starting(FEditStart, true);
  switch (FEditControl) {
    case edSpinEdit:
    case edFloatSpinEdit:
    case edTimeSpinEdit:
    case edDateSpinEdit: FEditCtrl = OpenSpinEditor(rect, color, rc, R, v); break;
    case edDateEdit:
    case edDateEditUpDown:
    case edTimeEdit:
      // Without the date controls the edit is open but shows and stores nothing.
      if (DatePickersAvailable())
        FEditCtrl = OpenDatePicker(rect, color, rc, R, v);
      else
        FEditMode = true;
      break;
    case edDateTimeEdit:
      if (DatePickersAvailable())
        OpenDateAndTimePicker(rect, color, rc, R, v);
      else
        FEditMode = true;
      break;
    case edUnitEditBtn:
    case edNumericUnitEditBtn:
    case edFloatUnitEditBtn: FEditCtrl = OpenUnitEditor(rect, color, rc, R, v); break;
    case edComboEdit:
    case edComboList: FEditCtrl = OpenComboEditor(rect, color, rc, R, v); break;
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn: {
      TGridEditBtn* e = EditBtn();
      e->ReCreate();
      PlaceSpecialEditor(e, rect, color);
      e->SetText(v);
      e->SetMaxLength(GetEditLimit());
      DoGetEditorProp(rc, R);
      FocusSpecialEditor(e);
      SendStartChar(e);
      FEditCtrl = e;
      break;
    }
    case edCheckBox: {
      TGridCheckBox* c = EditCheck();
      PlaceSpecialEditor(c, rect, color);
      c->SetCaption(v);
      c->SetState(cbUnchecked);
      FocusSpecialEditor(c);
      break;
    }
    case edCustom: ShowEditLink(rect, color, rc, R); break;
    case edRichEdit: FEditCtrl = OpenRichEditor(rect, color, rc, R); break;
    case edButton: {
      TGridButton* b = GridButton();
      b->SetBounds(rect.Left - 1, rect.Top - 1, w + 2, h + 2);
      b->SetCaption(v);
      SetEditorFont(b);
      b->SetVisible(true);
      b->SetEnabled(true);
      FEditMode = true;
      FocusSpecialEditor(b);
      FEditCtrl = b;
      break;
    }
    default:
      if (IsDropDownEditorKind(FEditControl)) {
        FEditCtrl = OpenDropDownEditor(rect, color, rc, R, v);
        break;
      }
      // A kind with no control of its own (edDataCheckBox): the edit opens with nothing shown
      // and closes storing nothing.
      FEditMode = true;
      break;
  }
  FStartEditChar = 0;
}

void TRavUvuzovOvaz::PlaceEditCtrlOnCell() {
  if (!FEditMode || !FEditCtrl || !FEditCtrl->Visible()) return;
  // The rectangle each control was opened on (a button covers the cell's lines too).
  TRect rect = CellRect(Col(), Row());
  if (UseRightToLeftAlignment()) rect.Left += 1;
  const Integer w = rect.Right - rect.Left - 1, h = rect.Bottom - rect.Top - 1;
  if (FGridButton && FEditCtrl == FGridButton)
    FEditCtrl->SetBounds(rect.Left - 1, rect.Top - 1, w + 2, h + 2);
  else
    FEditCtrl->SetBounds(rect.Left, rect.Top, w, h);
}

// A date picker's value into the cell: nothing while the user chose no value or left the one
// shown (an empty, unreadable or clamped text stays as it is), empty for a picker cleared of its
// date, else the picker's text; a time picker's own format shapes its text without touching the
// process-wide format.
void TRavUvuzovOvaz::StoreDateCell(Integer RealCol, Integer ARow, TDateTimePicker* Picker, bool HasValue,
                                   const String& Text) {
  if (!HasValue) return;
  if (Picker->ShowCheckbox() && !Picker->Checked()) {
    StoreEditorValue(RealCol, ARow, String());
    return;
  }
  if (Text == FDateLoadedText) return;
  const bool ownFormat = FEditControl == edTimeEdit && !Picker->Format().empty();
  StoreEditorValue(RealCol, ARow, ownFormat ? FormatDateTime(Picker->Format(), Picker->DateTime()) : Text);
}

void TRavUvuzovOvaz::HideSpecialEditor(Integer C, Integer R) {
  if (FDestroying || !FSpecialEditor) return;
  FSpecialEditor = false;
  FBlockKill = true;
  const Integer rc = DisplayToRealCol(C);
  FStartEditChar = 0;
  // Escape stores nothing: the control's reading of a text it could not parse (a spin's 0 or
  // today) must not replace the cell's own.
  const bool cancelling = CancellingGrid == this;
  const bool wasOpen = FEditMode && !cancelling;
  auto close = [&](TWinControl* ctl) {
    FEditMode = false;
    if (!ctl) return;
    const bool hadFocus = ctl->Focused();
    ctl->SetEnabled(false);
    ctl->SetVisible(false);
    if (hadFocus && HandleAllocated() && CanFocus()) SetFocus();
  };
  TScopeExit unblock([this] {
    FBlockKill = false;
    FEditActive = false;
  });
  TWinControl* const shown = FEditCtrl;
  FEditCtrl = nullptr;
  if (!InGrid(rc, R)) {
    close(shown);
    return;
  }
  switch (FEditControl) {
    case edSpinEdit:
    case edFloatSpinEdit:
    case edTimeSpinEdit:
    case edDateSpinEdit: {
      TGridSpin* s = FEditSpin;
      if (!s) break;
      // Escape stores nothing: the cell keeps its text.
      if (!cancelling) {
        if (s->AllowEmptyValue() && Trim(s->Text()).empty()) StoreEditorValue(rc, R, String());
        else if (FEditControl == edSpinEdit) StoreEditorValue(rc, R, IntToStr(s->Value()));
        else if (FEditControl == edFloatSpinEdit) StoreEditorValue(rc, R, Format(FFloatFormat, {s->FloatValue()}));
        else if (FEditControl == edTimeSpinEdit) StoreEditorValue(rc, R, s->Text());
        else StoreEditorValue(rc, R, DateToStr(s->DateValue()));
      }
      close(s);
      break;
    }
    case edDateEdit:
    case edDateEditUpDown:
    case edTimeEdit:
      if (FEditDate) FEditDate->CommitTyped();
      if (FEditDate && wasOpen && DatePickersAvailable())
        StoreDateCell(rc, R, FEditDate, FEditDate->HasValue(), FEditDate->CellText());
      if (FEditDate) FEditDate->SetDroppedDown(false);
      close(FEditDate);
      break;
    case edDateTimeEdit:
      // A field typed in part, in the date or the time, is the user's value too.
      if (FEditDateTime && wasOpen) FEditDateTime->CommitTyped();
      if (FEditDateTime && wasOpen && DatePickersAvailable())
        StoreDateCell(rc, R, FEditDateTime, FEditDateTime->HasValue(), FEditDateTime->CellText());
      close(FEditDateTime);
      break;
    case edUnitEditBtn:
    case edNumericUnitEditBtn:
    case edFloatUnitEditBtn:
      if (FEditUnitBtn && wasOpen) StoreEditorValue(rc, R, FEditUnitBtn->TextAndUnit());
      close(FEditUnitBtn);
      break;
    case edComboEdit:
    case edComboList:
      if (FEditCombo && wasOpen) StoreEditorValue(rc, R, FEditCombo->StoreText());
      close(FEditCombo);
      break;
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn:
      if (FEditBtn && wasOpen) StoreEditorValue(rc, R, FEditBtn->Text());
      close(FEditBtn);
      break;
    case edCustom: HideEditLink(rc, R, wasOpen); break;
    case edCheckBox: close(FEditCheck); break;
    case edButton: close(FGridButton); break;
    case edRichEdit:
      CloseRichEditor(rc, R, wasOpen);
      close(FInplaceRichEdit);
      break;
    default: {
      // A drop-down editor stores its value while the edit is open; its popup closes first.
      TWinControl* ctl =
          IsDropDownEditorKind(FEditControl) ? FDropDownEditors[FEditControl - edTrackbarDropDown] : nullptr;
      if (auto* link = dynamic_cast<IGridDropDownEditor*>(ctl)) {
        link->ClosePopup(false);
        if (wasOpen) link->StoreCell(rc, R);
      }
      close(ctl);
      break;
    }
  }
  if (FEditControl != edNormal && FEditActive) DoEditingDone(rc, R);
}

void TRavUvuzovOvaz::EditorCancel(bool TakeFocus) {
  FEditing = false;
  RestoreCachedCell();
  {
    TRestoreValue<const TRavUvuzovOvaz*> cancelling(CancellingGrid, this);
    HideInplaceEdit();
  }
  if (TakeFocus && HandleAllocated() && CanFocus()) SetFocus();
}

bool TRavUvuzovOvaz::EditorStore(const String& Text) {
  SetCurrentCell(Text);
  return ValidateCell(Text);
}

void TRavUvuzovOvaz::EditorLeave(Word& Key, TShiftState Shift, bool TabsOnly) {
  if (Key == VK_TAB) {
    if (Options().Contains(goTabs)) {
      HideInplaceEdit();
      if (HandleAllocated() && CanFocus()) SetFocus();
      TabAdvance(Shift.Contains(ssShift));
    } else if (!TabsOnly && EditorWantsTab() && HandleAllocated()) {
      PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
    }
    Key = 0;
    return;
  }
  if (Key == VK_RETURN && FNavigation->AdvanceOnEnter()) {
    HideInplaceEdit();
    if (HandleAllocated() && CanFocus()) SetFocus();
    Key = 0;
    if (!FNoAutoAdvance) AutoAdvanceCell(Col(), Row(), false, false, true, true, false);
    FNoAutoAdvance = false;
    return;
  }
  DoneInplaceEdit(Key, Shift);
  Key = 0;
}

void TRavUvuzovOvaz::EditorWalk(bool Forward, const String& Text) {
  const Integer col = Col(), row = Row();
  const Integer span = Forward ? std::max(CellSpan(DisplayToRealCol(col), row).X, 0) : 0;
  const Integer next = Forward ? col + span + 1 : col - 1;
  const bool inRange = Forward ? col < ColCount() - FFixedRightCols - 1 : col > FixedCols();
  if (inRange && IsControlCell(next, row)) {
    if (EditorStore(Text)) {
      HideInplaceEdit();
      if (HandleAllocated() && CanFocus()) SetFocus();
      SetCol(next);
    }
    return;
  }
  if (!EditorStore(Text)) return;
  HideInplaceEdit();
  if (HandleAllocated() && CanFocus()) SetFocus();
  const TAdvanceDirection dir = FNavigation->AdvanceDirection();
  FNavigation->SetAdvanceDirection(adLeftRight);
  TScopeExit restore([&] { FNavigation->SetAdvanceDirection(dir); });
  AutoAdvanceCell(col, row, FNavigation->CursorWalkAlwaysEdit(), false, Forward, true, true);
}
