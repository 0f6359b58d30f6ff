/*
 * Date and time pickers that draw in explicit colours, walk from field to field as digits are
 * typed, and edit a grid cell. A typed digit makes KeyPress remember the date fields and post a
 * message; when the message is dispatched, ShiftFocus compares the fields with the remembered ones
 * and moves on if one has changed. The grid's picker is filled by LoadCellText and read back by
 * CellText, with FHasValue telling a real value from a date that is merely shown. Its key handling
 * stores through the grid first and leaves the cell only if the grid took the text.
 */
#include "grid/core/DatePickers.h"

#include <cmath>

#include "drawing/GridNumbers.h"
#include "grid/core/StringGrid.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"

TESSOR_IMPLEMENT_CLASS(TVadDateTimePicker, TDateTimePicker)
TESSOR_IMPLEMENT_CLASS(TCustomDateTimePicker, TVadDateTimePicker)
TESSOR_IMPLEMENT_CLASS(TGridDatePicker, TCustomDateTimePicker)

UINT DTPShiftFocusMessage() {
  // Registered once per process; Windows gives the same string the same identifier throughout the
  // session, so the message cannot clash with the control's own ones.
  static const UINT id = RegisterWindowMessage(u"DTPShiftFocus");
  return id;
}

// ---------------------------------------------------------------------------------------------
// TVadDateTimePicker

TVadDateTimePicker::TVadDateTimePicker(TComponent* AOwner) : TDateTimePicker(AOwner) {}

void TVadDateTimePicker::SetBorderColor(TColor Value) {
  FBorderColor = Value;
  Invalidate();
}

void TVadDateTimePicker::SetButtonColor(TColor Value) {
  FButtonColor = Value;
  Invalidate();
}

void TVadDateTimePicker::SetButtonTextColor(TColor Value) {
  FButtonTextColor = Value;
  Invalidate();
}

// Explicit colours draw over the platform's look: the frame in BorderColor, the button as a
// flat face with a triangle.
void TVadDateTimePicker::Paint() {
  TDateTimePicker::Paint();
  TCanvas* c = Canvas();
  // The face is inset by one pixel so that the frame drawn afterwards has room. In a client area
  // of 100 by 21 with a button 17 wide, b is (83, 1, 99, 20), its centre is (91, 10) and the
  // triangle runs through (88, 9), (94, 9) and (91, 12).
  if (FButtonColor != clNoColor && Kind() == dtkDate && DateMode() == dmComboBox) {
    const Integer w = ButtonWidth();
    const bool rtl = UseRightToLeftAlignment();
    TRect b = rtl ? TRect(1, 1, w, ClientHeight() - 1) : TRect(ClientWidth() - w, 1, ClientWidth() - 1, ClientHeight() - 1);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(FButtonColor);
    c->FillRect(b);
    const TColor t = FButtonTextColor != clNoColor ? FButtonTextColor : clBlack;
    c->Pen()->SetColor(t);
    c->Brush()->SetColor(t);
    const Integer cx = (b.Left + b.Right) / 2, cy = (b.Top + b.Bottom) / 2;
    c->Polygon({{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}});
  }
  if (FBorderColor != clNoColor) {
    c->Brush()->SetStyle(bsSolid);
    // A disabled picker gets a fixed frame colour in place of BorderColor.
    c->Brush()->SetColor(Enabled() ? FBorderColor : TColor(0xB99D7F));
    c->FrameRect(ClientRect());
  }
}

// ---------------------------------------------------------------------------------------------
// TCustomDateTimePicker

TCustomDateTimePicker::TCustomDateTimePicker(TComponent* AOwner) : TVadDateTimePicker(AOwner) {}

void TCustomDateTimePicker::KeyPress(Char& Key) {
  const bool digit = DecimalDigitValue(Key) >= 0;
  // The fields have to be copied before the base handles the digit, or ShiftFocus would have
  // nothing older to compare with.
  if (FAutoTab && digit) {
    Word y, mo, d, h, mi, s, ms;
    DecodeDateTime(DateTime(), y, mo, d, h, mi, s, ms);
    Fy = y, Fm = mo, Fd = d, Fh = h, Fn = mi, Fs = s;
  }
  TVadDateTimePicker::KeyPress(Key);
  // Posted, not called: the comparison must wait until the control has finished with the key and
  // its date is up to date.
  if (FAutoTab && digit && HandleAllocated()) PostMessage(Handle(), DTPShiftFocusMessage(), 0, 0);
}

void TCustomDateTimePicker::ShiftFocus() {
  Word y, mo, d, h, mi, s, ms;
  DecodeDateTime(DateTime(), y, mo, d, h, mi, s, ms);
  bool next = false;
  if (Kind() == dtkTime) {
    next = h != Fh || mi != Fn || s != Fs;
  } else {
    // With the format "dd/MM/yyyy", a day going from 1 to 12 moves the caret on to the month,
    // while a changed year stays put because the format ends in "y". A digit that leaves the date
    // as it was moves nothing.
    const bool dayChanged = d != Fd, monthChanged = mo != Fm, yearChanged = y != Fy;
    String fmt = Trim(Format());
    if (!fmt.empty()) {
      const Char c = fmt.back();
      const bool last = (dayChanged && (c == u'd' || c == u'D')) || (monthChanged && (c == u'm' || c == u'M')) ||
                        (yearChanged && (c == u'y' || c == u'Y'));
      next = !last && (dayChanged || monthChanged || yearChanged);
    } else {
      // The locale's order: the last field of the short date format ends the walk.
      const String f = Trim(FormatSettings.ShortDateFormat);
      const Char c = f.empty() ? u'y' : f.back();
      const bool last = (dayChanged && (c == u'd' || c == u'D')) || (monthChanged && (c == u'm' || c == u'M')) ||
                        (yearChanged && (c == u'y' || c == u'Y'));
      next = !last && (dayChanged || monthChanged || yearChanged);
    }
  }
  // Messages of digits typed before this one may still be queued: they compare with now.
  Fy = y, Fm = mo, Fd = d, Fh = h, Fn = mi, Fs = s;
  if (next) SetFieldIndex(FieldIndex() + 1);
}

void TCustomDateTimePicker::Dispatch(TMessage& Message) {
  if (Message.Msg == DTPShiftFocusMessage()) {
    ShiftFocus();
    return;
  }
  TVadDateTimePicker::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// TGridDatePicker

TGridDatePicker::TGridDatePicker(TComponent* AOwner) : TCustomDateTimePicker(AOwner) {}

// Null when the owner is not a grid; callers test for it and then act as a plain picker.
TRavUvuzovOvaz* TGridDatePicker::Grid() const { return dynamic_cast<TRavUvuzovOvaz*>(Owner()); }

void TGridDatePicker::LoadCellText(const String& Text) {
  TDateTime v = 0;
  const String t = AsciiDigits(Trim(Text));
  const bool ok = Kind() == dtkTime ? TryStrToTime(t, v) : TryStrToDate(t, v);
  FHasValue = ok && !t.empty();
  if (Kind() == dtkTime)
    SetTime(FHasValue ? v : TDateTime(0));
  else
    SetDate(FHasValue ? v : ::Date());
}

String TGridDatePicker::CellText() const {
  if (!FHasValue) return String();
  return Kind() == dtkTime ? TimeToStr(DateTime()) : DateToStr(DateTime());
}

void TGridDatePicker::Change() {
  // Set before the notifications, since CellText would still return an empty string to the grid
  // otherwise.
  FHasValue = true;
  TCustomDateTimePicker::Change();
  if (TRavUvuzovOvaz* g = Grid(); g && Visible()) g->DoEditChange(g->Col(), g->Row(), CellText());
}

void TGridDatePicker::DropDown() {
  FOldDropped = true;
  TCustomDateTimePicker::DropDown();
}

void TGridDatePicker::CloseUp() {
  FOldDropped = false;
  TCustomDateTimePicker::CloseUp();
}

void TGridDatePicker::KeyDown(Word& Key, TShiftState Shift) {
  TRavUvuzovOvaz* g = Grid();
  // Keys that end or cancel the edit; the others belong to the picker itself.
  const bool handled = Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_PRIOR || Key == VK_NEXT ||
                       Key == VK_END;
  if (!g || !handled) {
    TCustomDateTimePicker::KeyDown(Key, Shift);
    return;
  }
  if (Key == VK_ESCAPE) {
    // The cell's own text comes back: an empty cell stays empty.
    LoadCellText(g->OriginalCellValue());
    g->EditorCancel(true);
    Key = 0;
    return;
  }
  // A Tab that the grid does not want skips the store and goes straight to EditorLeave. When the
  // store is refused, the picker shows the grid's NewCellText and stays open, and FNoAutoAdvance
  // keeps the grid from moving on.
  if (Key == VK_RETURN || (Key == VK_TAB && g->EditorWantsTab())) {
    if (!g->EditorStore(CellText())) {
      LoadCellText(g->NewCellText());
      g->FNoAutoAdvance = true;
      Key = 0;
      return;
    }
  }
  // While the calendar is open, Page Up, Page Down and End do not leave the cell.
  if (Key == VK_TAB || Key == VK_RETURN || !FOldDropped) g->EditorLeave(Key, Shift, false);
  Key = 0;
}

void TGridDatePicker::KeyPress(Char& Key) {
  TCustomDateTimePicker::KeyPress(Key);
  TRavUvuzovOvaz* g = Grid();
  // The grid's handler runs last and is skipped if the base has already consumed the key by
  // zeroing it.
  if (g && g->OnKeyPress && Key) g->OnKeyPress(g, Key);
}

void TGridDatePicker::DoExit() {
  TRavUvuzovOvaz* g = Grid();
  // Opening the calendar can take the focus away from the picker, so an exit with the calendar
  // dropped down must not hide the editor.
  if (g && !g->FBlockKill && !DroppedDown()) g->HideInplaceEdit();
  TCustomDateTimePicker::DoExit();
}

void TGridDatePicker::WMGetDlgCode(TMessage& Message) {
  TCustomDateTimePicker::WMGetDlgCode(Message);
  // Without these flags a dialog would act on Enter and Esc itself and KeyDown would not see them;
  // Tab is claimed only when the grid wants it.
  Message.Result |= DLGC_WANTALLKEYS;
  if (TRavUvuzovOvaz* g = Grid(); g && g->EditorWantsTab()) Message.Result |= DLGC_WANTTAB;
}
