/*
 * In-place editors that a grid lays over its current cell: a spin edit for numbers, dates and
 * times, a combo box, an edit with a button, a check box and a push button. They find their grid
 * through the owner and mostly fall back to the plain control without one. A key that ends the
 * edit first offers the text to the grid's EditorStore; a refusal keeps the editor open and sets
 * or selects the text again, while success hands the key to the grid, which leaves the cell.
 * Losing the focus hides the editor unless the grid has set FBlockKill, and text changes are
 * reported through DoEditChange while the editor is visible.
 */
#include "grid/core/EditorControls.h"

#include <algorithm>
#include <cmath>

#include "drawing/GridNumbers.h"
#include "grid/core/InplaceEditor.h"
#include "grid/core/StringGrid.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Forms.h"

TESSOR_IMPLEMENT_CLASS(TGridSpin, TSpinEdit)
TESSOR_IMPLEMENT_CLASS(TGridCombo, TComboBox)
TESSOR_IMPLEMENT_CLASS(TGridEditBtn, TEdit)
TESSOR_IMPLEMENT_CLASS(TGridCheckBox, TCheckBox)
TESSOR_IMPLEMENT_CLASS(TGridButton, TButton)

namespace {

// Keys on which the spin edit and the button edit store their text; both callers add their own
// test for Tab.
bool IsLeaveKey(Word Key) { return Key == VK_TAB || Key == VK_RETURN || Key == VK_UP || Key == VK_DOWN; }

// Whether a kind's filter takes the character typed into Text (selection SelStart, SelLen):
// integers take digits and one leading "-", decimal numbers also one decimal separator; the
// thousand separator is dropped silently.
bool NumberKindAccepts(bool Float, Char Key, const String& Text, Integer SelStart, Integer SelLen, bool Ctrl,
                       bool& Beep) {
  Beep = false;
  // Control characters such as Backspace pass unfiltered.
  if (Key < 32) return true;
  if (DecimalDigitValue(Key) >= 0) return true;
  const String sel = Text.substr(size_t(std::clamp(SelStart, 0, Integer(Text.size()))),
                                 size_t(std::max(SelLen, 0)));
  // What remains once the selection is replaced. Testing this and not the whole text lets the user
  // type over an existing sign or separator: in "-12" with everything selected, rest is empty and
  // "-" is taken; with just the caret at 0, rest is "-12" and it is refused.
  const String rest = Text.substr(0, size_t(std::clamp(SelStart, 0, Integer(Text.size())))) +
                      Text.substr(size_t(std::min<Integer>(Integer(Text.size()), SelStart + std::max(SelLen, 0))));
  if (Key == u'-') {
    if (SelStart == 0 && rest.find(u'-') == String::npos) return true;
    Beep = true;
    return false;
  }
  if (Float) {
    // Refused with Beep left false, as is a second decimal separator on the next line.
    if (Key == LocaleThousandSeparator()) return false;
    if (Key == LocaleDecimalSeparator()) return rest.find(Key) == String::npos;
    // Other characters get through a decimal field only with Ctrl held down.
    return Ctrl;
  }
  Beep = true;
  return false;
}

// The keys an editor keeps from the dialog: Enter and Esc always, Tab when the grid moves on it.
void KeepEditorKeys(TMessage& Message, TRavUvuzovOvaz* G, bool TabsOnly) {
  // The flags are added to what the base class answered, so call this after the inherited handler.
  // TabsOnly asks for the grid's goTabs option alone; otherwise EditorWantsTab decides.
  Message.Result |= DLGC_WANTALLKEYS | DLGC_WANTARROWS;
  if (G && (TabsOnly ? G->Options().Contains(goTabs) : G->EditorWantsTab())) Message.Result |= DLGC_WANTTAB;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TGridSpin

TGridSpin::TGridSpin(TComponent* AOwner) : TSpinEdit(AOwner) {
  SetMinValue(0);
  SetMaxValue(100);
  SetIncrement(1);
}

TRavUvuzovOvaz* TGridSpin::Grid() const { return dynamic_cast<TRavUvuzovOvaz*>(Owner()); }

// Reads the present text as the new kind and writes it back in that kind's format. Text the new
// kind cannot read is replaced by the getter's fallback, for example FMinFloatValue for a decimal
// or midnight for a time.
void TGridSpin::SetSpinType(TVadSpinType Value) {
  FSpinType = Value;
  switch (Value) {
    case sptNormal: SetValue(this->Value()); break;
    case sptFloat: SetFloatValue(FloatValue()); break;
    case sptDate: SetDateValue(DateValue()); break;
    case sptTime: SetTimeValue(TimeValue()); break;
  }
}

double TGridSpin::FloatValue() const {
  // Empty text counts as 0, unreadable text as the lower limit.
  double v = 0;
  String t = Trim(Text());
  if (t.empty()) return 0;
  return TryStrToFloat(t, v) ? v : FMinFloatValue;
}

void TGridSpin::SetFloatValue(double Value) {
  // Equal limits mean no limit. Otherwise the minimum must lie below the maximum, since std::clamp
  // is undefined for crossed bounds.
  if (FMinFloatValue != FMaxFloatValue) Value = std::clamp(Value, FMinFloatValue, FMaxFloatValue);
  // A precision of 2 writes 1.5 with two decimals, as 1.50; a precision of 0 leaves the number of
  // decimals to FloatToStr.
  String t = FPrecision > 0 ? FloatToStrF(Value, ffFixed, 15, FPrecision) : FloatToStr(Value);
  if (Text() != t) SetText(t);
}

void TGridSpin::SetPrecision(Integer Value) {
  // A negative precision becomes 0, and a decimal already shown is rewritten at once with the new
  // number of places.
  FPrecision = std::max(Value, 0);
  if (FSpinType == sptFloat) SetFloatValue(FloatValue());
}

TDateTime TGridSpin::DateValue() const {
  String t = Trim(Text());
  // An empty text or "0" stands for the present moment, so the first step on an empty cell starts
  // from today. Other unreadable text gives the lower limit.
  if (t.empty() || t == u"0") return Now();
  TDateTime d = 0;
  return TryStrToDate(t, d) ? d : FMinDateValue;
}

void TGridSpin::SetDateValue(TDateTime Value) {
  if (FMinDateValue != FMaxDateValue) Value = std::clamp(Value, FMinDateValue, FMaxDateValue);
  // Step picks the field to change by the caret, so the caret has to survive the rewrite for
  // repeated steps to hit the same field.
  const Integer caret = SelStart();
  SetText(DateToStr(Value));
  SetSelStart(caret);
}

TDateTime TGridSpin::TimeValue() const {
  TDateTime t = 0;
  // Unreadable text counts as midnight.
  return TryStrToTime(Trim(Text()), t) ? t : 0;
}

void TGridSpin::SetTimeValue(TDateTime Value) {
  if (FMinDateValue != FMaxDateValue) Value = std::clamp(Value, FMinDateValue, FMaxDateValue);
  const Integer caret = SelStart();
  // Without seconds, 09:05:30 is shown as 9:05, so the seconds are gone from the next value read
  // back from the text.
  SetText(FShowSeconds ? TimeToStr(Value) : FormatDateTime(u"h:nn", Value));
  SetSelStart(caret);
}

// Decides whether KeyPress lets a character through. It starts from the characters that some kind
// of value could use and then narrows the answer by spin type, caret and selection; the later
// tests can only turn ok off.
bool TGridSpin::AcceptsChar(Char Key) {
  if (Key == 8) return EditorEnabled();
  const TFormatSettings& fs = FormatSettings;
  const Char dec = fs.DecimalSeparator, ths = fs.ThousandSeparator, ts = fs.TimeSeparator, ds = fs.DateSeparator;
  bool ok = Key == dec || Key == ths || Key == ts || Key == ds || DecimalDigitValue(Key) >= 0 || Key == u'-' ||
            (Key < 32 && Key != 13);
  const String text = Text();
  const Integer selStart = SelStart(), selLen = SelLength();
  const String sel = text.substr(size_t(std::clamp(selStart, 0, Integer(text.size()))), size_t(std::max(selLen, 0)));
  // A date or time separator typed into a spin of another kind passes only if the locale also uses
  // that character in numbers. Where "-" separates dates, it can still start a negative number,
  // but a time spin refuses it.
  auto otherSep = [&](Char sep) {
    if (sep == dec || sep == ths || sep == u'-' || sep == u'+') ok = ok && (FSpinType == sptNormal || FSpinType == sptFloat);
    else ok = false;
  };
  if (Key == ts && FSpinType != sptTime) otherSep(ts);
  if (Key == ds && FSpinType != sptDate) otherSep(ds);
  if (Key == u'-') {
    // The sign goes in front only. A second one is accepted just when the selection starts at the
    // front and covers the old one.
    if (text.find(u'-') == String::npos)
      ok = ok && selStart <= 0;
    else
      ok = ok && sel.find(u'-') != String::npos && selStart <= 0;
  }
  if (FSpinType == sptNormal) ok = ok && (DecimalDigitValue(Key) >= 0 || Key == u'-' || Key < 32);
  if (FSpinType == sptFloat && Key != 27 && Key != 13 && Key != 8) {
    if (Key == ths) ok = false;
    const size_t p = text.find(dec);
    if (Key == dec && p != String::npos && sel.find(dec) == String::npos) ok = false;
    // Limits the decimals typed after the separator. With a precision of 2 and "3.14", the
    // separator is at 1 and the length is 4, which is not below 1 + 1 + 2, so another digit is
    // refused; "3.1" still takes one. Digits before the separator and typing over a selection are
    // not limited here.
    if (ok && FPrecision > 0 && p != String::npos && selStart > Integer(p) && selLen == 0 && Key != dec)
      ok = Integer(text.size()) < Integer(p) + 1 + FPrecision;
  }
  // Two separators are enough for hours, minutes and seconds.
  if (FSpinType == sptTime && Key == ts && std::count(text.begin(), text.end(), ts) >= 2) ok = false;
  // With the text part disabled the value changes by stepping, so printable characters are
  // refused.
  if (!EditorEnabled() && Key >= 32) ok = false;
  return ok;
}

// Moves the value one step in the unit that fits the spin type. Dates and times read the caret to
// find out which field is meant, then go through the setters, which apply the limits and put the
// caret back.
void TGridSpin::Step(bool Up, bool Page) {
  if (ReadOnly()) {
    MessageBeep(0);
    return;
  }
  const Integer sign = Up ? 1 : -1;
  switch (FSpinType) {
    case sptNormal: SetValue(Value() + sign * Increment()); break;
    case sptFloat: SetFloatValue(FloatValue() + sign * (Page ? FIncrementFloatPage : FIncrementFloat)); break;
    case sptDate: {
      // The field under the caret, in the order the short date format gives the fields.
      const String fmt = AnsiUpperCase(FormatSettings.ShortDateFormat);
      const String text = Text();
      const Char ds = FormatSettings.DateSeparator;
      Integer field = 0;
      // Counts the separators left of the caret. In "2024-03-31" with the caret at 6 there is one,
      // so field is 1.
      for (Integer i = 0; i < std::min<Integer>(SelStart(), Integer(text.size())); ++i) field += text[size_t(i)] == ds;
      std::vector<Char> order;
      // Reduces the format to the first appearance of its letters: "yyyy-MM-dd" gives Y, M, D, and
      // field 1 is then the month. A field beyond the list is treated as the day.
      for (Char c : fmt)
        if ((c == u'Y' || c == u'M' || c == u'D') && std::find(order.begin(), order.end(), c) == order.end())
          order.push_back(c);
      const Char what = field < Integer(order.size()) ? order[size_t(field)] : u'D';
      TDateTime d = DateValue();
      if (what == u'D') {
        // Whole days can simply be added, as a date value counts days; the turn of a month or year
        // follows by itself.
        d += sign;
      } else {
        // Months and years keep the day where the target month has it, else its last day
        // (29 February steps to 28 February, never to an error).
        Word y, m, day;
        DecodeDate(d, y, m, day);
        Integer yy = y, mm = m;
        if (what == u'M') {
          // December plus one becomes January of the next year, and January minus one December of
          // the year before.
          mm += sign;
          if (mm < 1) { mm = 12; --yy; }
          if (mm > 12) { mm = 1; ++yy; }
        } else {
          yy += sign;
        }
        // EncodeDate takes years 1 to 9999, so a step past either end leaves the text as it is.
        if (yy < 1 || yy > 9999) return;
        Word last = DaysInAMonth(Word(yy), Word(mm));
        // One month up from 31 March gives min(31, 30), hence 30 April. The fraction added back is
        // the time of day.
        d = EncodeDate(Word(yy), Word(mm), std::min(day, last)) + (d - std::floor(d));
      }
      SetDateValue(d);
      break;
    }
    case sptTime: {
      const String text = Text();
      const Char ts = FormatSettings.TimeSeparator;
      // In "9:05:30" the separators are at 1 and 4: a caret at 0 or 1 steps the hours, 2 to 4 the
      // minutes, and 5 or more the seconds if they are shown.
      const size_t t1 = text.find(ts), t2 = t1 == String::npos ? String::npos : text.find(ts, t1 + 1);
      const size_t caret = size_t(std::max(SelStart(), 0));
      double amount;
      if (t1 == String::npos || caret <= t1)
        amount = FIncrementHours / 24.0;
      else if (FShowSeconds && t2 != String::npos && caret > t2)
        amount = FIncrementSeconds / 86400.0;
      else
        amount = FIncrementMinutes / 1440.0;
      // Whole days of an increment drop out: the time wraps round midnight, whatever the step.
      double t = std::fmod(TimeValue() + sign * amount, 1.0);
      // fmod keeps the sign, so one hour down from midnight gives about -0.0417, which becomes
      // 0.9583, or 23:00.
      if (t < 0) t += 1.0;
      // Rounding to whole seconds stops the binary error of fractions such as 1/24 from building
      // up over many steps. It can also round up to a full day, which the next line turns back
      // into midnight.
      t = std::round(t * 86400.0) / 86400.0;
      if (t >= 1.0) t = 0;
      SetTimeValue(t);
      break;
    }
  }
}

void TGridSpin::StepUp(bool Page) { Step(true, Page); }
void TGridSpin::StepDown(bool Page) { Step(false, Page); }

// Passes the grid's handler for this spin type the value after the step, so callers step first.
// Column and row are those of the grid's current cell.
void TGridSpin::FireSpinClick(bool Up) {
  TRavUvuzovOvaz* g = Grid();
  if (!g) return;
  switch (FSpinType) {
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

void TGridSpin::UpClick() {
  StepUp(false);
  FireSpinClick(true);
}

void TGridSpin::DownClick() {
  StepDown(false);
  FireSpinClick(false);
}

void TGridSpin::KeyDown(Word& Key, TShiftState Shift) {
  TRavUvuzovOvaz* g = Grid();
  if (!g) {
    TSpinEdit::KeyDown(Key, Shift);
    return;
  }
  // Page keys and Home and End move the number within its range.
  if (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_HOME || Key == VK_END) {
    if (FSpinType == sptNormal) {
      const Integer v = Value();
      // A step that would pass the limit is not taken at all: at 95 with an increment of 10 and a
      // maximum of 100, Page Up leaves 95. Home goes to the maximum and End to the minimum, and
      // Home is reported to the handler as an upward move.
      if (Key == VK_PRIOR && v + Increment() <= MaxValue()) SetValue(v + Increment());
      if (Key == VK_NEXT && v - Increment() >= MinValue()) SetValue(v - Increment());
      if (Key == VK_HOME) SetValue(MaxValue());
      if (Key == VK_END) SetValue(MinValue());
      if (g->OnSpinClick) g->OnSpinClick(g, g->Col(), g->Row(), Value(), Key == VK_PRIOR || Key == VK_HOME);
      Key = 0;
      return;
    }
    if (FSpinType == sptFloat) {
      const double v = FloatValue();
      if (Key == VK_PRIOR && v + FIncrementFloat <= FMaxFloatValue) SetFloatValue(v + FIncrementFloat);
      if (Key == VK_NEXT && v - FIncrementFloat >= FMinFloatValue) SetFloatValue(v - FIncrementFloat);
      if (Key == VK_HOME) SetFloatValue(FMaxFloatValue);
      if (Key == VK_END) SetFloatValue(FMinFloatValue);
      Key = 0;
      return;
    }
  }
  if (Key == VK_ESCAPE) {
    SetText(g->OriginalCellValue());
    g->EditorCancel(true);
    Key = 0;
    return;
  }
  // Up and Down arrive here as well, so they store and leave the cell and do not step the value. A
  // Tab without goTabs leaves without storing here.
  if (IsLeaveKey(Key)) {
    if (Key != VK_TAB || g->Options().Contains(goTabs)) {
      if (!g->EditorStore(Text())) {
        // The grid refused the text: its own cell text comes back with the caret at the end, the
        // editor stays, and FNoAutoAdvance holds back the automatic move.
        SetText(g->CurrentCell());
        SetSelStart(GetTextLen());
        g->FNoAutoAdvance = true;
        Key = 0;
        return;
      }
      // Shows what the grid really holds now, which may differ from what was typed.
      SetText(g->CurrentCell());
    }
    g->EditorLeave(Key, Shift, true);
    Key = 0;
    return;
  }
  TSpinEdit::KeyDown(Key, Shift);
}

void TGridSpin::KeyPress(Char& Key) {
  // KeyDown has already dealt with these keys; passed on as characters, they would make a
  // single-line edit beep.
  if (Key == VK_ESCAPE || Key == VK_RETURN || Key == VK_TAB) {
    Key = 0;
    return;
  }
  // The replacement comes before AcceptsChar, which knows only the locale's separator. With a
  // comma locale, "." from the numeric keypad is thus taken as a comma.
  if (Key == u'.' && FExcelStyleDecimalSeparator) Key = LocaleDecimalSeparator();
  if (!AcceptsChar(Key)) {
    MessageBeep(0);
    Key = 0;
    return;
  }
  // Goes past TSpinEdit's own KeyPress, as AcceptsChar has already decided for the current kind.
  TCustomEdit::KeyPress(Key);
}

void TGridSpin::CMExit(TMessage& Message) {
  // The integer clamp of the base would rewrite a decimal, date or time text.
  if (FSpinType == sptNormal) {
    // An allowed empty text must skip the base's clamp, which would put a number in its place.
    if (FAllowEmptyValue && Trim(Text()).empty()) {
      TCustomEdit::CMExit(Message);
      return;
    }
    TSpinEdit::CMExit(Message);
    return;
  }
  TCustomEdit::CMExit(Message);
  // Handlers run by the exit may have destroyed this control, so its existence is checked before a
  // member is read.
  if (!ControlExists(this) || (FAllowEmptyValue && Trim(Text()).empty())) return;
  if (FSpinType == sptFloat) {
    // A decimal typed outside the limits is pulled to the nearer one: 12.5 with limits 0 and 10
    // becomes 10. Equal limits leave it alone.
    double v = FloatValue(), c = FMinFloatValue != FMaxFloatValue ? std::clamp(v, FMinFloatValue, FMaxFloatValue) : v;
    if (c != v) SetFloatValue(c);
  }
}

void TGridSpin::DoExit() {
  TRavUvuzovOvaz* g = Grid();
  // FBlockKill marks focus changes during which the grid wants the editor to stay.
  if (g && !g->FBlockKill) g->HideInplaceEdit();
  TSpinEdit::DoExit();
}

void TGridSpin::WMGetDlgCode(TMessage& Message) {
  TSpinEdit::WMGetDlgCode(Message);
  KeepEditorKeys(Message, Grid(), true);
}

void TGridSpin::Change() {
  TSpinEdit::Change();
  // Changes made while the editor is hidden are not edits by the user and go unreported.
  if (TRavUvuzovOvaz* g = Grid(); g && Visible()) g->DoEditChange(g->Col(), g->Row(), Text());
}

// ---------------------------------------------------------------------------------------------
// TGridCombo

TGridCombo::TGridCombo(TComponent* AOwner) : TComboBox(AOwner) {}

TRavUvuzovOvaz* TGridCombo::Grid() const { return dynamic_cast<TRavUvuzovOvaz*>(Owner()); }

String TGridCombo::StoreText() const {
  TRavUvuzovOvaz* g = Grid();
  // A pure list cannot show a text that is not among its items. If the cell holds "blue" and the
  // list does not, ItemIndex is -1, and returning the cell's own text keeps a store from wiping
  // it.
  if (Style() == csDropDownList && ItemIndex() < 0 && g) return g->CurrentCell();
  return Text();
}

// Brings the combo back in line with the cell, after a store or on Esc. In a pure list a text that
// is not an item clears the selection.
void TGridCombo::ShowCellText() {
  TRavUvuzovOvaz* g = Grid();
  if (!g) return;
  const String t = g->CurrentCell();
  if (Style() == csDropDownList)
    SetItemIndex(Items()->IndexOf(t));
  else
    SetText(t);
}

void TGridCombo::FireComboChange() {
  TRavUvuzovOvaz* g = Grid();
  // Both the wheel and Change lead here; FLastIndex lets one selection be reported once.
  if (!g || ItemIndex() == FLastIndex) return;
  FLastIndex = ItemIndex();
  const Integer i = ItemIndex();
  const String sel = i >= 0 ? Items()->Strings(i) : String();
  // Handlers get the real column, which can differ from the displayed one.
  const Integer c = g->DisplayToRealCol(g->Col());
  if (g->OnComboChange) g->OnComboChange(g, c, g->Row(), i, sel);
  if (g->OnComboObjectChange) g->OnComboObjectChange(g, c, g->Row(), i, sel, i >= 0 ? Items()->Objects(i) : nullptr);
}

void TGridCombo::KeyDown(Word& Key, TShiftState Shift) {
  TRavUvuzovOvaz* g = Grid();
  if (!g) {
    TComboBox::KeyDown(Key, Shift);
    return;
  }
  // After Backspace or Delete, KeyUp must not complete the text again, or the characters just
  // removed would come straight back.
  FWorkMode = !(Key == VK_BACK || Key == VK_DELETE);
  const bool listMode = DroppedDown() || Style() == csDropDownList;
  // Up and Down move the grid's cursor unless the combo keeps them.
  if ((Key == VK_UP || Key == VK_DOWN) && !g->Navigation()->ComboGetUpDown() && !DroppedDown() &&
      !Shift.Contains(ssAlt)) {
    // The text is stored before the cursor moves. If the grid refuses it, the combo stays open
    // with its text selected, ready to be typed over.
    if (!g->EditorStore(StoreText())) {
      if (Style() != csDropDownList) SelectAll();
      g->FNoAutoAdvance = true;
      Key = 0;
      return;
    }
    ShowCellText();
    const bool always = g->Navigation()->AlwaysEdit();
    // AlwaysEdit is off just while the editor is hidden and is restored before the key reaches the
    // grid, so the move itself runs under the user's setting.
    g->Navigation()->SetAlwaysEdit(false);
    g->HideInplaceEdit();
    g->Navigation()->SetAlwaysEdit(always);
    if (g->HandleAllocated() && g->CanFocus()) g->SetFocus();
    // The grid gets a copy, and the combo's own Key is zeroed so that the same press is not
    // handled twice.
    Word k = Key;
    g->KeyDown(k, Shift);
    Key = 0;
    return;
  }
  // Which keys end the edit depends on the mode: with a list open or a pure list Left and Right
  // do, while an editable closed combo needs those for its caret and gives up the vertical and
  // page keys.
  const bool handled = Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE ||
                       (listMode ? (Key == VK_LEFT || Key == VK_RIGHT)
                                 : (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_UP || Key == VK_DOWN));
  // Alt+Down stays with the combo, where it opens the list.
  if (!handled || (Shift.Contains(ssAlt) && Key == VK_DOWN)) {
    TComboBox::KeyDown(Key, Shift);
    return;
  }
  if (Key == VK_ESCAPE) {
    ShowCellText();
    g->FEditing = false;
    g->RestoreCachedCell();
    g->HideInplaceEdit();
    if (g->HandleAllocated() && g->CanFocus()) g->SetFocus();
    Key = 0;
    return;
  }
  if (Key == VK_RETURN || Key == VK_UP || Key == VK_DOWN || Key == VK_TAB) {
    if (Key != VK_TAB || g->EditorWantsTab()) {
      if (!g->EditorStore(StoreText())) {
        if (Style() != csDropDownList) SelectAll();
        g->FNoAutoAdvance = true;
        Key = 0;
        return;
      }
      ShowCellText();
    }
    // Tab leaves the cell in either case, Enter only with AdvanceOnEnter; otherwise Enter runs on
    // to DoneInplaceEdit at the end.
    if (Key == VK_TAB || (Key == VK_RETURN && g->Navigation()->AdvanceOnEnter())) {
      g->EditorLeave(Key, Shift, false);
      Key = 0;
      return;
    }
  }
  // In list mode the sideways arrows walk the grid. The editor is hidden and the focus returned
  // before the grid handles the key.
  if (listMode && (Key == VK_LEFT || Key == VK_RIGHT)) {
    g->HideInplaceEdit();
    if (g->HandleAllocated() && g->CanFocus()) g->SetFocus();
    Word k = Key;
    g->KeyDown(k, Shift);
    Key = 0;
    return;
  }
  if (!listMode && Key == VK_END) {
    TComboBox::KeyDown(Key, Shift);
    return;
  }
  g->DoneInplaceEdit(Key, Shift);
  Key = 0;
}

void TGridCombo::KeyUp(Word& Key, TShiftState Shift) {
  // Ends the block that a refused store set in KeyDown, so it lasts until the key is released.
  if (TRavUvuzovOvaz* g = Grid()) g->FNoAutoAdvance = false;
  if (Key != VK_RETURN) TComboBox::KeyUp(Key, Shift);
  // Completion waits for the key's release, when the text already holds the typed character.
  DoChange();
}

void TGridCombo::KeyPress(Char& Key) {
  TRavUvuzovOvaz* g = Grid();
  // The handler comes first and may change Key, so the tests below see its result. Its sender is
  // the combo, not the grid.
  if (g && g->OnKeyPress) g->OnKeyPress(this, Key);
  if (Key == VK_RETURN && OnReturnKey) OnReturnKey(this);
  if (Key == VK_ESCAPE || Key == VK_RETURN || Key == VK_TAB) {
    Key = 0;
    return;
  }
  TComboBox::KeyPress(Key);
}

void TGridCombo::WndProc(TMessage& Message) {
  TRavUvuzovOvaz* g = Grid();
  if (Message.Msg == WM_MOUSEWHEEL && g && Visible() && Items()->Count() > 0) {
    const SmallInt delta = GET_WHEEL_DELTA_WPARAM(Message.WParam);
    Integer i = ItemIndex();
    // One message moves one item, whatever the size of the delta, and stops at either end of the
    // list. With nothing selected (-1), both directions pick item 0.
    i = delta < 0 ? std::min(i + 1, Items()->Count() - 1) : std::max(i - 1, 0);
    if (i != ItemIndex()) {
      SetItemIndex(i);
      g->DoEditChange(g->Col(), g->Row(), Text());
      FireComboChange();
    }
    // The message counts as handled even at the end of the list, so the wheel does not go on to
    // the base control.
    Message.Result = 1;
    return;
  }
  TComboBox::WndProc(Message);
}

void TGridCombo::DoEnter() {
  TComboBox::DoEnter();
  TRavUvuzovOvaz* g = Grid();
  // Without select-all an editable combo starts with the caret after its text.
  if (g && !g->Navigation()->EditSelectAll() && Style() != csDropDownList) {
    SetSelStart(GetTextLen());
    SetSelLength(0);
  }
}

void TGridCombo::WMGetDlgCode(TMessage& Message) {
  TComboBox::WMGetDlgCode(Message);
  KeepEditorKeys(Message, Grid(), false);
}

void TGridCombo::Change() {
  TComboBox::Change();
  TRavUvuzovOvaz* g = Grid();
  if (!g || !Visible()) return;
  g->DoEditChange(g->Col(), g->Row(), Text());
  FireComboChange();
}

// Completes the typed text from the combo's items or the grid's lookup list. With "lo" typed and
// "London" in the list, case ignored, the text becomes "london" with the caret at 2 and the last
// four characters selected, so the next typed character replaces them.
void TGridCombo::DoChange() {
  TRavUvuzovOvaz* g = Grid();
  if (!g || !FWorkMode || !g->Lookup() || Style() == csDropDownList) return;
  const String text = Text();
  const Integer caret = std::clamp(SelStart(), 0, Integer(text.size()));
  // A caret at the start or a standing selection means that there is no typed beginning to
  // complete.
  if (caret == 0 || SelLength() != 0) return;
  const bool cs = g->LookupCaseSensitive();
  // Only the part left of the caret is searched for; whatever stood to its right is replaced by
  // the rest of the item.
  const String typed = text.substr(0, size_t(caret));
  const String key = cs ? typed : AnsiUpperCase(typed);
  auto match = [&](TStrings* list, Integer& index) {
    for (Integer i = 0; i < list->Count(); ++i) {
      String item = list->Strings(i);
      String cmp = cs ? item : AnsiUpperCase(item);
      // The first item with this beginning wins, so the order of the list decides between several
      // candidates.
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
  // The grid's lookup list is a fallback, asked only when none of the combo's own items fits. The
  // index kept below may therefore belong to either list.
  if (idx < 0) item = match(g->LookupItems(), idx);
  if (idx < 0) return;
  // What the user typed keeps its case; at most 255 characters of the item are appended.
  const String completed = typed + item.substr(typed.size(), 255);
  if (completed == text) return;
  SetText(completed);
  SetSelStart(Integer(typed.size()));
  SetSelLength(Integer(completed.size() - typed.size()));
  FItemIdx = idx;
  FItemChange = true;
}

// Widens the dropped list to its longest item and does not make it narrower than the combo.
void TGridCombo::SizeDropDownWidth() {
  Integer w = Width();
  TCanvas* c = Canvas();
  for (Integer i = 0; i < Items()->Count(); ++i) {
    Integer t = c ? c->TextWidth(Items()->Strings(i)) : 0;
    // More items than fit need room for a scroll bar. A combo 100 wide with 20 items, 8 of them
    // visible, and a text of 90 gives 75 < 90, so the width becomes 115.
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
  // New text joins the list before the editor is hidden, while it is certainly still the user's
  // entry; text already listed is not added again.
  if (g && g->LookupHistory() && !Text().empty() && Items()->IndexOf(Text()) < 0) Items()->Add(Text());
  if (g && !g->FBlockKill) g->HideInplaceEdit();
  TComboBox::DoExit();
}

// ---------------------------------------------------------------------------------------------
// TGridEditBtn

TGridEditBtn::TGridEditBtn(TComponent* AOwner) : TEdit(AOwner) {
  // Owned by the edit, so it is destroyed with it and the handler's captured pointer does not
  // outlive its target. It takes no tab stop, as Tab belongs to the grid.
  FButton = new TButton(this);
  FButton->SetCaption(u"...");
  FButton->SetWidth(18);
  FButton->SetTabStop(false);
  FButton->OnClick = [this](TObject*) { EllipsButtonClick(); };
  FButton->SetParent(this);
}

TRavUvuzovOvaz* TGridEditBtn::Grid() const { return dynamic_cast<TRavUvuzovOvaz*>(Owner()); }

void TGridEditBtn::PlaceButton() {
  if (!FButton) return;
  TRect client = ClientRect();
  const Integer w = FButton->Width();
  const bool rtl = UseRightToLeftAlignment();
  // The button sits at the reading end of the text: right, or left in right-to-left layout.
  FButton->SetBounds(rtl ? 0 : client.Right - w, 0, w, client.Height());
  if (HandleAllocated())
    SendMessage(Handle(), EM_SETMARGINS, rtl ? 1 : 2, rtl ? MAKELONG(WORD(w + 2), 0) : MAKELONG(0, WORD(w + 2)));
}

void TGridEditBtn::Dispatch(TMessage& Message) {
  TEdit::Dispatch(Message);
  // Placed after the base has handled the message, when the client area has its new size.
  if (Message.Msg == WM_SIZE || Message.Msg == CM_BIDIMODECHANGED) PlaceButton();
}

void TGridEditBtn::WMGetDlgCode(TMessage& Message) {
  TEdit::WMGetDlgCode(Message);
  KeepEditorKeys(Message, Grid(), false);
}

// Runs the grid's button handler with the edit's text and shows the text as it stands after the
// call. It is not stored in the cell here; that happens when the edit ends.
void TGridEditBtn::EllipsButtonClick() {
  TRavUvuzovOvaz* g = Grid();
  if (!g) return;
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
  // The grid's handler runs before the number filter, so a character it substitutes is checked
  // too.
  if (g && g->OnKeyPress) g->OnKeyPress(g, Key);
  if (Key == VK_RETURN || Key == VK_TAB) {
    Key = 0;
    return;
  }
  if (g) {
    const TEditorType kind = g->EditControl();
    // The two numeric kinds share one filter; the other button editors take any text.
    if (kind == edNumericEditBtn || kind == edFloatEditBtn) {
      bool beep = false;
      const bool ctrl = GetKeyState(VK_CONTROL) < 0;
      if (!NumberKindAccepts(kind == edFloatEditBtn, Key, Text(), SelStart(), SelLength(), ctrl, beep)) {
        if (beep) MessageBeep(0);
        Key = 0;
        return;
      }
    }
  }
  TEdit::KeyPress(Key);
}

void TGridEditBtn::KeyDown(Word& Key, TShiftState Shift) {
  TRavUvuzovOvaz* g = Grid();
  const bool handled = Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_PRIOR || Key == VK_NEXT ||
                       Key == VK_UP || Key == VK_DOWN;
  FWorkMode = !(Key == VK_BACK || Key == VK_DELETE);
  // Caret and length before the key acts, kept for KeyUp to see whether an arrow key could still
  // move the caret.
  FSelKeyDown = SelStart();
  FLenKeyDown = GetTextLen();
  if (!g || !handled) {
    // The grid's handler sees the keys that stay in the edit; those that end it are handled below
    // without it.
    if (g && g->OnKeyDown && Key != 0) g->OnKeyDown(g, Key, Shift);
    TEdit::KeyDown(Key, Shift);
    return;
  }
  if (Key == VK_ESCAPE) {
    SetText(g->OriginalCellValue());
    g->EditorCancel(true);
    Key = 0;
    return;
  }
  // Page Up, Page Down and a Tab the grid does not want skip the store and go on to EditorLeave.
  if (IsLeaveKey(Key) && (Key != VK_TAB || g->EditorWantsTab())) {
    const bool ok = g->EditorStore(Text());
    // Shown in both outcomes, since the grid may have altered the text. After a refusal it is also
    // selected and the editor stays open.
    SetText(g->NewCellText());
    if (!ok) {
      SelectAll();
      Key = 0;
      return;
    }
  }
  g->EditorLeave(Key, Shift, false);
  Key = 0;
}

void TGridEditBtn::KeyUp(Word& Key, TShiftState Shift) {
  TRavUvuzovOvaz* g = Grid();
  if (g && g->OnKeyUp) g->OnKeyUp(g, Key, Shift);
  // Only a plain arrow with no selection can walk out: with Shift held it is selecting text, not
  // moving.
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
  if (Key != VK_RETURN) TEdit::KeyUp(Key, Shift);
  // Runs after the release for the same reason as in the combo: the text is then up to date.
  LookupComplete();
}

void TGridEditBtn::LookupComplete() {
  if (TRavUvuzovOvaz* g = Grid(); g && FWorkMode) CompleteFromLookup(g, this);
}

void TGridEditBtn::DoExit() {
  TRavUvuzovOvaz* g = Grid();
  if (g && !g->FBlockKill) g->HideInplaceEdit();
  TEdit::DoExit();
}

void TGridEditBtn::Change() {
  TEdit::Change();
  if (TRavUvuzovOvaz* g = Grid(); g && Visible()) g->DoEditChange(g->Col(), g->Row(), Text());
}

// ---------------------------------------------------------------------------------------------
// TGridCheckBox and TGridButton

TGridCheckBox::TGridCheckBox(TComponent* AOwner) : TCheckBox(AOwner) {}

TRavUvuzovOvaz* TGridCheckBox::Grid() const { return dynamic_cast<TRavUvuzovOvaz*>(Owner()); }

void TGridCheckBox::KeyDown(Word& Key, TShiftState Shift) {
  TRavUvuzovOvaz* g = Grid();
  // Keys that close the check box; Space is not among them, so it still toggles the box.
  const bool leaves = Key == VK_RETURN || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_LEFT ||
                      Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN;
  if (!g || !leaves) {
    TCheckBox::KeyDown(Key, Shift);
    return;
  }
  const Word k0 = Key;
  // The box is hidden and the focus returned before the grid moves. Enter then advances the cell
  // and Up and Down are replayed on the grid, while the remaining keys just end the edit.
  g->HideInplaceEdit();
  if (g->HandleAllocated() && g->CanFocus()) g->SetFocus();
  if (k0 == VK_RETURN) g->AutoAdvanceCell(g->Col(), g->Row(), false, false, true, true, false);
  if (k0 == VK_UP || k0 == VK_DOWN) {
    Word k = k0;
    g->KeyDown(k, Shift);
  }
  Key = 0;
}

void TGridCheckBox::DoExit() {
  TRavUvuzovOvaz* g = Grid();
  if (g && !g->FBlockKill) g->HideInplaceEdit();
  TCheckBox::DoExit();
}

TGridButton::TGridButton(TComponent* AOwner) : TButton(AOwner) {}

TRavUvuzovOvaz* TGridButton::Grid() const { return dynamic_cast<TRavUvuzovOvaz*>(Owner()); }

// Runs the grid's button handler on the caption. The resulting text becomes both the caption and
// the cell's text, written directly with no pass through EditorStore.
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
  if (g->HandleAllocated() && g->CanFocus()) g->SetFocus();
}

void TGridButton::KeyDown(Word& Key, TShiftState Shift) {
  TRavUvuzovOvaz* g = Grid();
  if (!g) {
    TButton::KeyDown(Key, Shift);
    return;
  }
  // Arrows would move the focus between controls in a dialog; here they go to the grid's cursor
  // once the button is hidden.
  if (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN) {
    const Word k0 = Key;
    HideToGrid();
    Word k = k0;
    g->KeyDown(k, Shift);
    Key = 0;
    return;
  }
  if (Key == VK_ESCAPE) {
    HideToGrid();
    // The cell is restored after the editor has gone, so hiding it cannot overwrite the restored
    // text.
    g->RestoreCachedCell();
    Key = 0;
    return;
  }
  TButton::KeyDown(Key, Shift);
}

void TGridButton::KeyUp(Word& Key, TShiftState Shift) {
  if (Key == VK_SPACE) {
    // Space acts on release, so holding it down does not repeat the call.
    Pressed();
    Invalidate();
    Key = 0;
    return;
  }
  TButton::KeyUp(Key, Shift);
}

void TGridButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TButton::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft && Grid()) Pressed();
}

void TGridButton::WMGetDlgCode(TMessage& Message) {
  TButton::WMGetDlgCode(Message);
  // Asks the dialog for the arrow keys, without which the KeyDown branch for them would not be
  // reached.
  Message.Result |= DLGC_WANTARROWS;
}

void TGridButton::DoExit() {
  TRavUvuzovOvaz* g = Grid();
  if (g && !g->FBlockKill) g->HideInplaceEdit();
  TButton::DoExit();
}
