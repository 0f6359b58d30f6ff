#include "grid/core/editing/DatePickers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "drawing/ControlPainters.h"
#include "drawing/GridNumbers.h"
#include "grid/core/editing/EditorControls.h"
#include "grid/core/model/StringGrid.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/ControlRegistration.h"
#include "platform/ui/window/Themes.h"

using namespace GridAttachedLabel;

TESSOR_IMPLEMENT_CLASS(TVadDateTimePicker, TDateTimePicker)
TESSOR_IMPLEMENT_CLASS(TCustomDateTimePicker, TVadDateTimePicker)
TESSOR_IMPLEMENT_CLASS(TGridDatePicker, TCustomDateTimePicker)
TESSOR_IMPLEMENT_CLASS(TDorUvovUzorOderiz, TCustomDateTimePicker)
TESSOR_IMPLEMENT_CLASS(TGridDateTimePicker, TDorUvovUzorOderiz)

namespace {

// Whether the installed visual-style calls report an active style.
bool PickerThemeActive() {
  const TThemeCalls* calls = ControlThemeCalls();
  return calls && calls->IsThemeActive();
}

}  // namespace

UINT DTPShiftFocusMessage() {
  static const UINT id = RegisterWindowMessage(u"DTPShiftFocus");
  return id;
}

// ---------------------------------------------------------------------------------------------
// TVadDateTimePicker

// The 3D look of its own (not the parent's), with the single border and no frame colour.
TVadDateTimePicker::TVadDateTimePicker(TComponent* AOwner) : TDateTimePicker(AOwner) {
  SetParentCtl3D(false);
  SetBorderStyle(bsSingle);
  SetCtl3D(true);
}

void TVadDateTimePicker::SetColour(TColor& Field, TColor Value) {
  if (Field == Value) return;
  Field = Value;
  Invalidate();
}

void TVadDateTimePicker::SetBorderColor(TColor Value) { SetColour(FBorderColor, Value); }
void TVadDateTimePicker::SetFocusBorderColor(TColor Value) { SetColour(FFocusBorderColor, Value); }
void TVadDateTimePicker::SetButtonColor(TColor Value) { SetColour(FButtonColor, Value); }
void TVadDateTimePicker::SetButtonColorHot(TColor Value) { SetColour(FButtonColorHot, Value); }
void TVadDateTimePicker::SetButtonColorDown(TColor Value) { SetColour(FButtonColorDown, Value); }
void TVadDateTimePicker::SetButtonBorderColor(TColor Value) { SetColour(FButtonBorderColor, Value); }
void TVadDateTimePicker::SetButtonTextColor(TColor Value) { SetColour(FButtonTextColor, Value); }
void TVadDateTimePicker::SetButtonTextColorHot(TColor Value) { SetColour(FButtonTextColorHot, Value); }
void TVadDateTimePicker::SetButtonTextColorDown(TColor Value) { SetColour(FButtonTextColorDown, Value); }

void TVadDateTimePicker::SetFocusBorder(bool Value) {
  if (Value == FFocusBorder) return;
  FFocusBorder = Value;
  Invalidate();
}

void TVadDateTimePicker::SetIsWinXP(bool Value) {
  FIsWinXP = Value;
  Invalidate();
}

void TVadDateTimePicker::SetMetroStyle(bool Value) {
  if (FMetroStyle == Value) return;
  FMetroStyle = Value;
  Invalidate();
}

bool TVadDateTimePicker::MetroLook() const {
  return FMetroStyle && !FInnerPicker && !ComponentState().Contains(csDesigning);
}

// Three tiers for the button, the first that applies: explicit colours, the visual style, the
// classic frame control. Hovered and pressed show in the first two.
void TVadDateTimePicker::PaintButton(TCanvas* Canvas, const TRect& R) {
  const HWND wnd = HandleAllocated() ? Handle() : nullptr;
  if (FButtonColor != clNoColor) {
    auto pick = [](TColor Wanted, TColor Fallback) { return Wanted != clNoColor ? Wanted : Fallback; };
    TColor face = FButtonColor, arrow = pick(FButtonTextColor, clBlack);
    if (!Enabled()) {
      face = clBtnFace, arrow = clGrayText;
    } else if (FButtonHover && FButtonDown) {
      face = pick(FButtonColorDown, face), arrow = pick(FButtonTextColorDown, arrow);
    } else if (FButtonHover) {
      face = pick(FButtonColorHot, face), arrow = pick(FButtonTextColorHot, arrow);
    }
    const TColor line = FButtonBorderColor != clNoColor ? FButtonBorderColor : clNone;
    // The leading line faces the fields: the left edge, or the right one under right-to-left.
    if (UseRightToLeftAlignment()) {
      DrawColouredDropButton(Canvas, R, face, clNone, arrow);
      if (line != clNone) {
        Canvas->Pen()->SetColor(line);
        Canvas->MoveTo(R.Right - 1, R.Top);
        Canvas->LineTo(R.Right - 1, R.Bottom);
      }
    } else {
      DrawColouredDropButton(Canvas, R, face, line, arrow);
    }
    return;
  }
  Integer state = CBXS_NORMAL;
  if (!Enabled())
    state = CBXS_DISABLED;
  else if (FButtonDown && DroppedDown())
    state = CBXS_PRESSED;
  else if (FButtonHover && !FButtonDown && !DroppedDown())
    state = CBXS_HOT;
  DrawControlDropButton(Canvas, wnd, R, FIsWinXP, state, false);
}

bool TVadDateTimePicker::DrawsFlatOutline() const { return !Ctl3D() && FBorderColor != clNoColor; }

TColor TVadDateTimePicker::FlatOutlineColour() const {
  if (BorderStyle() == bsNone) return Parent() ? Parent()->Color() : clBtnFace;
  if ((CommonControlsVersion() >> 16) > 5) return TColor(0xB99D7F);
  return FBorderColor;
}

// The window's outline, and a line one pixel inside along the left and top in the parent's
// colour, where the 3D edge would have shown its shadow.
void TVadDateTimePicker::PaintFlatOutline() {
  if (!DrawsFlatOutline()) return;
  const TColor line = FlatOutlineColour();
  if (line == clNoColor) return;
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(line);
  const TRect r = ClientRect();
  c->FrameRect(r);
  if (!Parent() || (BorderStyle() != bsNone && BorderStyle() != bsSingle)) return;
  c->Brush()->SetColor(Parent()->Color());
  c->FillRect(TRect(r.Left + 1, r.Top + 1, r.Left + 2, r.Bottom - 1));
  c->FillRect(TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Top + 2));
}

// The platform's picker with its 3D edge stays as it is. Without the 3D look the flat outline;
// in the flat (metro) look the frame: BorderColor (FocusBorderColor while focused) round a ring
// of the control's own colour, the disabled frame while disabled, and the button on a flat face.
void TVadDateTimePicker::Paint() {
  TDateTimePicker::Paint();
  if (Ctl3D() && !MetroLook()) return;
  PaintFlatOutline();
  if (!MetroLook()) return;
  TColor frame = FBorderColor;
  if (FFocusBorderColor != clNoColor && Focused()) frame = FFocusBorderColor;
  TCanvas* c = Canvas();
  // Flat: the frame colour (the parent's when none is set) round a ring of the control's own
  // colour, which covers the sunken edge; the button on a flat face.
  const TColor face = Enabled() ? Color() : clBtnFace;
  const bool focusFrame = frame == clNoColor && FFocusBorder && !ComponentState().Contains(csDesigning) &&
                          (FMouseInControl || (Screen && Screen->ActiveControl() == this));
  // Disabled, the flat look frames in the disabled colour, frame colours or not.
  if (!Enabled()) frame = TColor(0xB99D7F);
  else if (focusFrame) frame = clBtnFace;
  else if (frame == clNoColor) frame = Parent() ? Parent()->Color() : clBtnFace;
  TRect r = ClientRect();
  if (focusFrame) DrawEdge(c->Handle(), &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(frame);
  c->FrameRect(r);
  InflateRect(&r, -1, -1);
  c->Brush()->SetColor(face);
  c->FrameRect(r);
  if (Kind() == dtkDate && DateMode() == dmComboBox) {
    TRect b = ButtonRect();
    InflateRect(&b, -1, -1);
    c->FillRect(b);
    InflateRect(&b, -1, -1);
    PaintButton(c, b);
  }
}

void TVadDateTimePicker::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  FButtonDown = Button == mbLeft || Button == mbRight;
  Invalidate();
  TDateTimePicker::MouseDown(Button, Shift, X, Y);
}

void TVadDateTimePicker::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TDateTimePicker::MouseMove(Shift, X, Y);
  const TRect b = ButtonRect();
  const bool hover = X >= b.Left && X < b.Right && Y >= 0 && Y < Height();
  if (hover != FButtonHover) {
    FButtonHover = hover;
    Invalidate();
  }
}

void TVadDateTimePicker::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  FButtonDown = false;
  Invalidate();
  TDateTimePicker::MouseUp(Button, Shift, X, Y);
}

void TVadDateTimePicker::Dispatch(TMessage& Message) {
  TDateTimePicker::Dispatch(Message);
  if (Message.Msg == CM_CTL3DCHANGED) Invalidate();
  if ((Message.Msg == CM_MOUSEENTER || Message.Msg == CM_MOUSELEAVE) && Enabled()) {
    FMouseInControl = Message.Msg == CM_MOUSEENTER;
    if (FFocusBorder) Invalidate();
  }
  if ((Message.Msg == CM_ENTER || Message.Msg == CM_EXIT) && FFocusBorder) Invalidate();
  if (Message.Msg == CM_MOUSELEAVE && FButtonHover) {
    FButtonHover = false;
    FButtonDown = false;
    Invalidate();
  }
  // The time half of a combined picker keeps Tab, Enter and Esc when the picker does (a grid's
  // editor), or they would move the focus past the grid or press the form's buttons.
  if (Message.Msg == WM_GETDLGCODE && FInnerPicker && Parent())
    Message.Result |=
        Parent()->Perform(WM_GETDLGCODE, Message.WParam, Message.LParam) & (DLGC_WANTTAB | DLGC_WANTALLKEYS);
}

// ---------------------------------------------------------------------------------------------
// TCustomDateTimePicker

// Flat and borderless, the frame colour black: the time half of a combined picker.
TCustomDateTimePicker::TCustomDateTimePicker(TComponent* AOwner) : TVadDateTimePicker(AOwner) {
  SetCtl3D(false);
  SetBorderStyle(bsNone);
  SetBorderColor(clBlack);
  FAutoTab = false;
}

void TCustomDateTimePicker::Paint() {
  TVadDateTimePicker::Paint();
  if (Ctl3D() || MetroLook()) return;
  const TColor line = FlatOutlineColour();
  if (line == clNoColor) return;
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(line);
  TRect r = ClientRect();
  c->FrameRect(r);
  if (PickerThemeActive()) return;
  InflateRect(&r, -1, -1);
  c->FrameRect(r);
}

void TCustomDateTimePicker::KeyPress(Char& Key) {
  const bool digit = DecimalDigitValue(Key) >= 0;
  if (FAutoTab && digit) {
    Word y, mo, d, h, mi, s, ms;
    DecodeDateTime(DateTime(), y, mo, d, h, mi, s, ms);
    Fy = y, Fm = mo, Fd = d, Fh = h, Fn = mi, Fs = s;
  }
  TVadDateTimePicker::KeyPress(Key);
  if (FAutoTab && digit && HandleAllocated()) PostMessage(Handle(), DTPShiftFocusMessage(), 0, 0);
}

TCustomDateTimePicker::TTypedStep TCustomDateTimePicker::TypedStep() {
  Word y, mo, d, h, mi, s, ms;
  DecodeDateTime(DateTime(), y, mo, d, h, mi, s, ms);
  TTypedStep step = TTypedStep::None;
  if (Kind() == dtkTime) {
    if (h != Fh || mi != Fn || s != Fs) step = TTypedStep::Next;
  } else {
    const bool dayChanged = d != Fd, monthChanged = mo != Fm, yearChanged = y != Fy;
    // Without a format of its own the picker shows the locale's: its last field ends the walk.
    String fmt = Trim(Format());
    if (fmt.empty()) fmt = Trim(FormatSettings.ShortDateFormat);
    const Char c = fmt.empty() ? u'y' : fmt.back();
    const bool last = (dayChanged && (c == u'd' || c == u'D')) || (monthChanged && (c == u'm' || c == u'M')) ||
                      (yearChanged && (c == u'y' || c == u'Y'));
    if (last)
      step = TTypedStep::Last;
    else if (dayChanged || monthChanged || yearChanged)
      step = TTypedStep::Next;
  }
  // Messages of digits typed before this one may still be queued: they compare with now.
  Fy = y, Fm = mo, Fd = d, Fh = h, Fn = mi, Fs = s;
  return step;
}

void TCustomDateTimePicker::ShiftFocus() {
  if (TypedStep() == TTypedStep::Next) SetFieldIndex(FieldIndex() + 1);
}

void TCustomDateTimePicker::Dispatch(TMessage& Message) {
  if (Message.Msg == DTPShiftFocusMessage()) {
    ShiftFocus();
    return;
  }
  TVadDateTimePicker::Dispatch(Message);
}

namespace {

// The keys a grid-bound picker keeps: Enter and Tab store and validate (a refused value is
// shown and the picker keeps the focus), Esc puts the cell's own text back (an empty cell stays
// empty), and the page keys and End end the edit through the grid while the calendar is
// closed. False for the other keys.
template <class TPicker>
bool GridPickerKey(TPicker* P, TRavUvuzovOvaz* G, Word& Key, TShiftState Shift) {
  const bool handled = Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_PRIOR || Key == VK_NEXT ||
                       Key == VK_END;
  if (!G || !handled) return false;
  if (Key == VK_ESCAPE) {
    P->LoadCellText(G->OriginalCellValue());
    G->EditorCancel(true);
    Key = 0;
    return true;
  }
  // A refusal held back the advance of the key it refused only: this is a new try.
  G->SetNoAutoAdvance(false);
  // A field typed only in part is the user's value too.
  P->CommitTyped();
  // A picker that could not read its cell and was given no date keeps the cell's text.
  const String text = P->HasValue() ? P->CellText() : G->CurrentCell();
  // The page keys store here too while the calendar is closed: a refusal must keep the editor
  // open, which the grid's own leave step cannot do once the time half has lost the focus.
  const bool page = (Key == VK_PRIOR || Key == VK_NEXT) && !P->DroppedDown();
  if ((Key == VK_RETURN || page || (Key == VK_TAB && G->EditorWantsTab())) && !G->EditorStore(text)) {
    P->LoadCellText(G->NewCellText());
    G->SetNoAutoAdvance(true);
    if (!P->Focused() && P->CanFocus()) P->SetFocus();
    Key = 0;
    return true;
  }
  if (Key == VK_TAB || Key == VK_RETURN || !P->DroppedDown()) G->EditorLeave(Key, Shift, false);
  Key = 0;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TGridDatePicker

// Over its cell the date editor keeps the plain picker's chrome: the 3D look with the single
// border and no frame colour.
TGridDatePicker::TGridDatePicker(TComponent* AOwner) : TCustomDateTimePicker(AOwner) {
  SetBorderStyle(bsSingle);
  SetCtl3D(true);
  SetBorderColor(clNoColor);
  // A filled field hands the caret on, so a date can be typed through in one go.
  SetAutoTab(true);
}

TRavUvuzovOvaz* TGridDatePicker::Grid() const { return dynamic_cast<TRavUvuzovOvaz*>(Owner()); }

namespace {

// Reads a text the picker wrote in its own Format: the digit groups of the text, in order, are
// the format's fields (the picker shows every field as digits). False when the groups do not
// match the fields or make no valid date or time.
bool TryReadByFormat(const String& Format, const String& Text, TDateTime& Value) {
  struct TField {
    Char Kind;
    Integer Width;
  };
  std::vector<TField> fields;
  Char last = 0;
  for (size_t i = 0; i < Format.size();) {
    const Char c = Format[i];
    if (c == u'\'' || c == u'"') {
      const size_t end = Format.find(c, i + 1);
      i = end == String::npos ? Format.size() : end + 1;
      continue;
    }
    Char kind = 0;
    switch (c) {
      case u'y':
      case u'Y': kind = u'y'; break;
      case u'M': kind = u'M'; break;
      case u'm': kind = last == u'h' ? u'n' : u'M'; break;
      case u'd':
      case u'D': kind = u'd'; break;
      case u'h':
      case u'H': kind = u'h'; break;
      case u'n':
      case u'N': kind = u'n'; break;
      case u's':
      case u'S': kind = u's'; break;
      default: break;
    }
    size_t j = i + 1;
    while (j < Format.size() && Format[j] == c) ++j;
    if (kind) {
      fields.push_back({kind, Integer(j - i)});
      last = kind;
    }
    i = j;
  }
  std::vector<Integer> groups;
  for (size_t i = 0; i < Text.size();) {
    if (Text[i] < u'0' || Text[i] > u'9') {
      ++i;
      continue;
    }
    Integer n = 0;
    size_t j = i;
    for (; j < Text.size() && Text[j] >= u'0' && Text[j] <= u'9' && j - i < 6; ++j) n = n * 10 + (Text[j] - u'0');
    groups.push_back(n);
    i = j;
  }
  if (fields.empty() || groups.size() != fields.size()) return false;
  Word y0, m0, d0;
  DecodeDate(::Date(), y0, m0, d0);
  Integer y = y0, mo = m0, d = d0, h = 0, mi = 0, sec = 0;
  for (size_t k = 0; k < fields.size(); ++k) {
    const Integer n = groups[k];
    switch (fields[k].Kind) {
      case u'y': y = fields[k].Width <= 2 && n < 100 ? 2000 + n : n; break;
      case u'M': mo = n; break;
      case u'd': d = n; break;
      case u'h': h = n; break;
      case u'n': mi = n; break;
      case u's': sec = n; break;
      default: break;
    }
  }
  if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 59) return false;
  TDateTime date = 0, time = 0;
  if (!TryEncodeDate(Word(y), Word(mo), Word(d), date) || !TryEncodeTime(Word(h), Word(mi), Word(sec), 0, time))
    return false;
  Value = date + time;
  return true;
}

}  // namespace

void TGridDatePicker::LoadCellText(const String& Text) {
  TDateTime v = 0;
  const String t = AsciiDigits(Trim(Text));
  // A format the application gave the picker is the one the cell's text was kept in.
  bool ok = !Format().empty() && TryReadByFormat(Format(), t, v);
  if (ok && Kind() == dtkTime) v -= std::floor(v);
  if (!ok) ok = Kind() == dtkTime ? TryStrToTime(t, v) : TryStrToDate(t, v);
  FHasValue = ok && !t.empty();
  if (Kind() == dtkTime)
    SetTime(FHasValue ? v : TDateTime(0));
  else
    SetDate(FHasValue ? v : ::Date());
  // A value the picker's range moved is no longer the cell's: it stores in the picker's spelling.
  const TDateTime shown = DateTime();
  const bool asRead = Kind() == dtkTime ? std::abs((shown - std::floor(shown)) - (v - std::floor(v))) < 1e-9
                                        : std::floor(shown) == std::floor(v);
  FLoaded.Take(FHasValue && asRead ? Text : String(), shown);
}

void TGridDatePicker::LoadCellDate(TDateTime Value) {
  FHasValue = true;
  SetDate(Value);
  FLoaded.Take(String(), 0);
}

String TGridDatePicker::CellText() const {
  if (!FHasValue) return String();
  if (const String* kept = FLoaded.Kept(DateTime())) return *kept;
  // A format the application gave the picker is the text it shows and the cell keeps.
  if (!Format().empty()) return DisplayText();
  return Kind() == dtkTime ? TimeToStr(DateTime()) : DateToStr(DateTime());
}

void TGridDatePicker::Change() {
  FHasValue = true;
  TCustomDateTimePicker::Change();
  if (TRavUvuzovOvaz* g = Grid(); g && Visible()) g->DoEditChange(g->Col(), g->Row(), CellText());
}

void TGridDatePicker::DropDown() {
  FOldDropped = true;
  if (TMonthCalendar* cal = Calendar()) {
    cal->SetWeekNumbers(FWeekNumbers);
    cal->SetShowToday(FShowToday);
    cal->SetShowTodayCircle(FShowTodayCircle);
    // Sized to what it shows, 2 pixels to spare each way; the trailing edge stays in line with
    // the picker's.
    const TSize need = cal->MinimumSize();
    const Integer w = need.cx + 4, h = need.cy + 4;
    const Integer left = UseRightToLeftAlignment() ? cal->Left() : cal->Left() + cal->Width() - w;
    cal->SetBounds(std::max(0, left), cal->Top(), w, h);
  }
  TCustomDateTimePicker::DropDown();
}

void TGridDatePicker::CloseUp() {
  FOldDropped = false;
  TCustomDateTimePicker::CloseUp();
}

void TGridDatePicker::KeyDown(Word& Key, TShiftState Shift) {
  if (!GridPickerKey(this, Grid(), Key, Shift)) TCustomDateTimePicker::KeyDown(Key, Shift);
}

void TGridDatePicker::KeyPress(Char& Key) {
  // A typed digit is a value even when it leaves the date as it was (an empty cell shows
  // today until the user types or picks).
  if (DecimalDigitValue(Key) >= 0 && (!ShowCheckbox() || Checked())) FHasValue = true;
  TCustomDateTimePicker::KeyPress(Key);
  TRavUvuzovOvaz* g = Grid();
  if (g && g->OnKeyPress && Key) g->OnKeyPress(g, Key);
}

void TGridDatePicker::DoExit() {
  CommitTyped();
  TRavUvuzovOvaz* g = Grid();
  if (g && !g->FBlockKill && !DroppedDown()) g->HideInplaceEdit();
  TCustomDateTimePicker::DoExit();
}

void TGridDatePicker::Paint() {
  TCustomDateTimePicker::Paint();
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clWindow);
  for (Integer ring = 0; ring < 2; ++ring) {
    c->FrameRect(r);
    InflateRect(&r, -1, -1);
  }
}

void TGridDatePicker::WMGetDlgCode(TMessage& Message) {
  TCustomDateTimePicker::WMGetDlgCode(Message);
  Message.Result |= DLGC_WANTALLKEYS;
  if (TRavUvuzovOvaz* g = Grid(); g && g->EditorWantsTab()) Message.Result |= DLGC_WANTTAB;
}

// ---------------------------------------------------------------------------------------------
// TDorUvovUzorOderiz

TDorUvovUzorOderiz::TDorUvovUzorOderiz(TComponent* AOwner)
    : TCustomDateTimePicker(AOwner), FFocusTimer(std::make_unique<TTimer>(nullptr)) {
  FWidth = 200;
  FFocusTimer->SetEnabled(false);
  FFocusTimer->SetInterval(20);
  FFocusTimer->OnTimer = [this](TObject*) { FFocusTimer->SetEnabled(false); };
  FShownDate = Date();
  FLabel.ShowsOwnFont = [this] { return !FParentFnt; };
  FLabel.ShowsControlFont = true;
  SetBorderStyle(bsSingle);
  SetCtl3D(true);
  LayoutTimePicker();
}

void TDorUvovUzorOderiz::SetBorderStyle(TBorderStyle Value) {
  if (Value == BorderStyle()) return;
  TCustomDateTimePicker::SetBorderStyle(Value);
  LayoutTimePicker();
}

TDorUvovUzorOderiz::~TDorUvovUzorOderiz() = default;

void TDorUvovUzorOderiz::SetKind(TAdvDateTimeKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  TCustomDateTimePicker::SetKind(Value == dkTime ? dtkTime : dtkDate);
  if (Value == dkTime && !FTimeFormat.empty()) SetFormat(FTimeFormat);
  LayoutTimePicker();
}

void TDorUvovUzorOderiz::SetDateTime(TDateTime Value) {
  Word y, mo, d, h, mi, s, ms;
  DecodeDateTime(Value, y, mo, d, h, mi, s, ms);
  // A change notice the setting itself may cause does not re-decide the time picker's state.
  TRestoreValue<bool> ignore(FIgnoreTimePickerCheck, true);
  TCustomDateTimePicker::SetDateTime(EncodeDate(y, mo, d) + EncodeTime(h, mi, s, 0));
  FShownDate = Date();
  if (FTimePicker) FTimePicker->SetDateTime(DateTime());
  FollowCheckBox();
}

void TDorUvovUzorOderiz::SetChecked(bool Value) {
  TRestoreValue<bool> ignore(FIgnoreTimePickerCheck, true);
  TCustomDateTimePicker::SetChecked(Value);
  FollowCheckBox();
}

void TDorUvovUzorOderiz::SetMetroStyle(bool Value) {
  TCustomDateTimePicker::SetMetroStyle(Value);
  LayoutTimePicker();
}

void TDorUvovUzorOderiz::FollowCheckBox() {
  if (FTimePicker && ShowCheckbox()) FTimePicker->SetEnabled(Enabled() && Checked());
}

// The user changed the value or the check box. A notice the program's own setting caused keeps
// the time picker's state; the flag covers that one notice only, so the user's next change
// (unchecking, say) is never lost.
void TDorUvovUzorOderiz::Change() {
  if (!FIgnoreTimePickerCheck) FollowCheckBox();
  if (ShowCheckbox()) {
    Word y0, m0, d0, y1, m1, d1;
    DecodeDate(FShownDate, y0, m0, d0);
    DecodeDate(Date(), y1, m1, d1);
    const TPoint pt = y1 != y0 ? TPoint(80, 5) : m1 != m0 ? TPoint(46, 5) : d1 != d0 ? TPoint(28, 5) : TPoint(-1, -1);
    if (pt.X >= 0) {
      Fpt = pt;
      FFocusTimer->SetEnabled(true);
    }
  }
  FShownDate = Date();
  TCustomDateTimePicker::Change();
}

void TDorUvovUzorOderiz::SetTimeFormat(const String& Value) {
  FTimeFormat = Value;
  if (FKind == dkTime) SetFormat(Value);
  LayoutTimePicker();
}

void TDorUvovUzorOderiz::SetAutoTab(bool Value) {
  TCustomDateTimePicker::SetAutoTab(Value);
  if (FTimePicker) FTimePicker->SetAutoTab(Value);
}

void TDorUvovUzorOderiz::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TCustomDateTimePicker::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (ComponentState().Contains(csDestroying)) return;
  LayoutTimePicker();
  FLabel.Place();
}

// The time picker is as wide as its text needs and sits against the button: left of it, or
// right of it under right-to-left, where the button is at the left end.
void TDorUvovUzorOderiz::LayoutTimePicker() {
  if (ComponentState().Contains(csDestroying)) return;
  if (FKind != dkDateTime) {
    if (FTimePicker) {
      const bool hadFocus = FTimePicker->Focused();
      TObject::Free(FTimePicker);
      FTimePicker = nullptr;
      if (hadFocus && CanFocus()) SetFocus();
    }
    return;
  }
  if (!FTimePicker) {
    FTimePicker = new TCustomDateTimePicker(this);
    FTimePicker->FInnerPicker = true;
    FTimePicker->FreeNotification(this);
    FTimePicker->SetKind(dtkTime);
    FTimePicker->SetParentBiDiMode(true);
    FTimePicker->SetAutoTab(AutoTab());
    FTimePicker->SetDateTime(DateTime());
    FTimePicker->OnChange = [this](TObject*) {
      // The own value carries the time too, so DateTime reads the whole moment.
      TCustomDateTimePicker::SetDateTime(Date() + FTimePicker->Time());
      Change();
      if (OnTimeChange) OnTimeChange(this);
    };
    FTimePicker->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { TimePickerKeyDown(Key, Shift); };
    FTimePicker->OnClick = [this](TObject*) { DoClick(); };
    FTimePicker->SetParent(this);
  }
  FTimePicker->SetFormat(FTimeFormat);
  FTimePicker->SetColor(Color());
  FTimePicker->SetFont(Font());
  FTimePicker->SetEnabled(Enabled() && (!ShowCheckbox() || Checked()));
  // As wide as the time's text in the picker's font and 31 pixels for the up-down pair, left of
  // the button (right of it under right-to-left); the platform answers as a modern one (common
  // controls 6, the locale calls by name), and no bevels are drawn.
  TRect text(0, 0, 1000, 200);
  {
    HDC dc = GetDC(nullptr);
    TScopeExit release([&] { ReleaseDC(nullptr, dc); });
    TSelectObject font(dc, Font()->Handle());
    const String shown = FTimePicker->DisplayText();
    DrawText(dc, shown.c_str(), Integer(shown.size()), &text, DT_CALCRECT | DT_SINGLELINE);
  }
  const Integer a = text.Width() + 31;
  Integer left, top, h;
  if (PickerThemeActive()) {
    left = Width() - a - (MetroLook() ? 21 : 34), top = 1, h = Height() - 2;
  } else {
    left = Width() - a - 21, top = 2, h = Height() - 4;
  }
  if (UseRightToLeftAlignment()) left = Width() - left - a;
  FTimePicker->SetBounds(left, top, a, std::max(h, 0));
  FTimePicker->SetVisible(true);
}

void TDorUvovUzorOderiz::ShiftFocus() {
  if (FKind == dkTime) return TCustomDateTimePicker::ShiftFocus();
  switch (TypedStep()) {
    case TTypedStep::Next: SetFieldIndex(FieldIndex() + 1); break;
    case TTypedStep::Last:
      // The date is complete: the typing goes on in the time.
      if (FTimePicker && FTimePicker->CanFocus()) {
        FTimePicker->SetFieldIndex(0);
        FTimePicker->SetFocus();
      }
      break;
    case TTypedStep::None: break;
  }
}

void TDorUvovUzorOderiz::TimePickerKeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TDorUvovUzorOderiz::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomDateTimePicker::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  FLabel.Removed(AComponent);
  if (AComponent == FTimePicker) FTimePicker = nullptr;
}

void TDorUvovUzorOderiz::Loaded() {
  TCustomDateTimePicker::Loaded();
  LayoutTimePicker();
  FLabel.FollowEnabled();
  FParentFnt = ParentFont();
  FLabel.Place();
}

void TDorUvovUzorOderiz::Dispatch(TMessage& Message) {
  TCustomDateTimePicker::Dispatch(Message);
  if (ComponentState().Contains(csDestroying)) return;
  FLabel.ControlMessage(Message);
  switch (Message.Msg) {
    case CM_ENABLEDCHANGED:
    case CM_BIDIMODECHANGED:
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
    case CM_SHOWINGCHANGED:
    case WM_SIZE: LayoutTimePicker(); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// TGridDateTimePicker

TGridDateTimePicker::TGridDateTimePicker(TComponent* AOwner) : TDorUvovUzorOderiz(AOwner) {}

TRavUvuzovOvaz* TGridDateTimePicker::Grid() const { return dynamic_cast<TRavUvuzovOvaz*>(Owner()); }

void TGridDateTimePicker::LoadCellText(const String& Text) {
  TDateTime v = 0;
  const String t = AsciiDigits(Trim(Text));
  bool ok = false;
  switch (Kind()) {
    case dkDate: ok = TryStrToDate(t, v); break;
    case dkTime: ok = TryStrToTime(t, v); break;
    case dkDateTime: ok = TryStrToDateTime(t, v); break;
  }
  FHasValue = ok && !t.empty();
  if (Kind() == dkTime)
    SetDateTime(::Date() + (FHasValue ? v - std::floor(v) : 0));
  else
    SetDateTime(FHasValue ? v : Now());
  FLoaded.Take(FHasValue ? Text : String(), DateTime());
}

String TGridDateTimePicker::CellText() const {
  if (!FHasValue) return String();
  if (const String* kept = FLoaded.Kept(DateTime())) return *kept;
  switch (Kind()) {
    case dkDate: return DateToStr(DateTime());
    case dkTime: return TimeToStr(DateTime());
    case dkDateTime: break;
  }
  // The short time, as the cell held it: a moment without seconds keeps none, one with seconds
  // keeps them (the short format would drop them from a cell only opened and left).
  Word h, m, sec, ms;
  DecodeTime(DateTime(), h, m, sec, ms);
  const String& format = sec ? FormatSettings.LongTimeFormat : FormatSettings.ShortTimeFormat;
  return DateToStr(DateTime()) + u" " + FormatDateTime(format, DateTime());
}

void TGridDateTimePicker::Change() {
  FHasValue = true;
  TDorUvovUzorOderiz::Change();
  if (TRavUvuzovOvaz* g = Grid(); g && Visible()) g->DoEditChange(g->Col(), g->Row(), CellText());
}

void TGridDateTimePicker::CommitTyped() {
  TDorUvovUzorOderiz::CommitTyped();
  if (TCustomDateTimePicker* t = TimePicker()) t->CommitTyped();
}

void TGridDateTimePicker::KeyDown(Word& Key, TShiftState Shift) {
  if (!GridPickerKey(this, Grid(), Key, Shift)) TDorUvovUzorOderiz::KeyDown(Key, Shift);
}

void TGridDateTimePicker::TimePickerKeyDown(Word& Key, TShiftState Shift) {
  TDorUvovUzorOderiz::TimePickerKeyDown(Key, Shift);
  if (Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END)
    KeyDown(Key, Shift);
}

void TGridDateTimePicker::WMGetDlgCode(TMessage& Message) {
  TDorUvovUzorOderiz::WMGetDlgCode(Message);
  Message.Result |= DLGC_WANTALLKEYS;
  if (TRavUvuzovOvaz* g = Grid(); g && g->EditorWantsTab()) Message.Result |= DLGC_WANTTAB;
}

void RegisterDatePickerProps() {
  // Read from the class; a value written in a form is ignored. The combined picker redeclares it.
  RegisterClassProps<TVadDateTimePicker>([](TPropRegistrar<TVadDateTimePicker>& r) {
    r.Property(
        u"Version", [](TVadDateTimePicker* p) { return p->Version(); }, [](TVadDateTimePicker*, String) {});
  });
  RegisterClassProps<TDorUvovUzorOderiz>([](TPropRegistrar<TDorUvovUzorOderiz>& r) {
    using P = TDorUvovUzorOderiz;
    PublishControlProps(r, {cpCtl3D});
    r.Property(u"FocusLabel", &P::FocusLabel, &P::SetFocusLabel).Default(false);
    r.Property(u"Kind", &P::Kind, &P::SetKind).Default(dkDateTime);
    // The moment, read and written as the picker's own parts: the date keeps the time of day,
    // the time keeps the date.
    r.Property(
         u"Date", [](P* p) { return p->Date(); }, [](P* p, TDateTime v) { p->SetDate(v); })
        .Type(DateTimeTypeInfo());
    r.Property(
         u"Time", [](P* p) { return p->TimePicker() ? p->TimePicker()->Time() : p->Time(); },
         [](P* p, TDateTime v) { p->SetTime(v); })
        .Type(DateTimeTypeInfo());
    r.Property(
         u"DateTime", [](P* p) { return p->DateTime(); }, [](P* p, TDateTime v) { p->SetDateTime(v); })
        .Type(DateTimeTypeInfo());
    r.Property(u"LabelAlwaysEnabled", &P::LabelAlwaysEnabled, &P::SetLabelAlwaysEnabled).Default(false);
    r.Property(u"LabelCaption", &P::LabelCaption, &P::SetLabelCaption);
    r.Property(u"LabelFont", &P::LabelFont, &P::SetLabelFont);
    r.Property(u"LabelMargin", &P::LabelMargin, &P::SetLabelMargin).Default(4);
    r.Property(u"LabelPosition", &P::LabelPosition, &P::SetLabelPosition).Default(lpLeftTop);
    r.Property(u"LabelTransparent", &P::LabelTransparent, &P::SetLabelTransparent).Default(false);
    r.Property(u"TimeFormat", &P::TimeFormat, &P::SetTimeFormat);
    // Read from the class; a value written in a form is ignored.
    r.Property(
        u"Version", [](P* p) { return p->Version(); }, [](P*, String) {});
    r.Property(u"OnTimeChange", &P::OnTimeChange, &P::OnTimeChange);
    r.Property(
        u"OnLabelClick", [](P* p) { return p->OnLabelClick(); },
        [](P* p, TNotifyEvent v) { p->OnLabelClick() = std::move(v); });
    r.Property(
        u"OnLabelDblClick", [](P* p) { return p->OnLabelDblClick(); },
        [](P* p, TNotifyEvent v) { p->OnLabelDblClick() = std::move(v); });
  });
}
