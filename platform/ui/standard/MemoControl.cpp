/*
 * Presents the single text of an edit control as a list of lines and turns memo properties into
 * window styles. TMemoStrings holds no lines itself: a read splits the control's text, and a
 * change to one line splits, edits, joins with CR LF and writes the whole text back. TCustomMemo
 * owns that list, recreates its window when a style property changes and asks the window by
 * message where the caret is. Its key handlers decide whether Tab, Return and Esc stay in the
 * memo.
 */
#include "platform/ui/standard/MemoControl.h"

#include "platform/rtl/Formatting.h"
#include "platform/ui/controls/ControlRegistration.h"
#include "platform/ui/controls/Forms.h"

TESSOR_IMPLEMENT_CLASS(TMemoStrings, TStrings)
TESSOR_IMPLEMENT_CLASS(TCustomMemo, TCustomEdit)
TESSOR_IMPLEMENT_CLASS(TMemo, TCustomMemo)

// ---------------------------------------------------------------------------------------------
// TMemoStrings

std::vector<String> TMemoStrings::Split() const {
  // Empty text gives no lines, not one empty line. "a", CR LF, CR LF, "b" gives "a", "" and "b",
  // since a break directly after another closes an empty line.
  std::vector<String> lines;
  String text = FMemo->Text();
  if (text.empty()) return lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    lines.push_back(text.substr(start, i - start));
    // Steps over the LF of a CR LF pair; otherwise the pair would count as two breaks and add an
    // empty line.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  // The text after the last break is a line; a final break adds none.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

void TMemoStrings::Join(const std::vector<String>& Lines) {
  String text;
  // Breaks go between lines, with none after the last. Lone CR or LF breaks in the old text come
  // back as CR LF after any edit of a line.
  for (size_t i = 0; i < Lines.size(); ++i) {
    if (i) text += u"\r\n";
    text += Lines[i];
  }
  FMemo->SetText(text);
}

// Count and Get each split the whole text anew, so a loop over the lines by index repeats that
// work at every step. GetTextStr reads the text without splitting.
Integer TMemoStrings::GetCount() const { return Integer(Split().size()); }

String TMemoStrings::Get(Integer Index) const {
  std::vector<String> lines = Split();
  if (Index < 0 || Index >= Integer(lines.size()))
    throw EStringListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return lines[size_t(Index)];
}

void TMemoStrings::Put(Integer Index, const String& S) {
  std::vector<String> lines = Split();
  if (Index < 0 || Index >= Integer(lines.size())) throw EStringListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  // A line break inside S is not filtered out: the next Split reads such an entry as more than one
  // line.
  lines[size_t(Index)] = S;
  Join(lines);
}

void TMemoStrings::Insert(Integer Index, const String& S) {
  std::vector<String> lines = Split();
  // Unlike Put and Delete, an Index equal to the line count is allowed here and appends.
  if (Index < 0 || Index > Integer(lines.size())) throw EStringListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  lines.insert(lines.begin() + Index, S);
  Join(lines);
}

void TMemoStrings::Delete(Integer Index) {
  std::vector<String> lines = Split();
  if (Index < 0 || Index >= Integer(lines.size())) throw EStringListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  lines.erase(lines.begin() + Index);
  Join(lines);
}

void TMemoStrings::Clear() { FMemo->SetText(String()); }

String TMemoStrings::GetTextStr() const { return FMemo->Text(); }

void TMemoStrings::SetTextStr(const String& Value) { FMemo->SetText(Value); }

void TMemoStrings::SetUpdateState(bool Updating) {
  // Without a window there is no drawing to hold back. When updating ends, drawing is switched on
  // first and the memo then invalidated, so that changes made in between get painted.
  if (FMemo->HandleAllocated()) {
    SendMessage(FMemo->Handle(), WM_SETREDRAW, Updating ? 0 : 1, 0);
    if (!Updating) FMemo->Invalidate();
  }
}

// ---------------------------------------------------------------------------------------------
// TCustomMemo

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(new TMemoStrings(this)) {
  // The list merely stores the memo's pointer, so it can be built while the memo is still under
  // construction. Fixed height and auto-size are turned off because a memo's height does not
  // follow from its font.
  FControlStyle.Exclude(csFixedHeight);
  SetAutoSize(false);
  FWidth = 185;
  FHeight = 89;
}

TCustomMemo::~TCustomMemo() {
  // The window goes while FLines and this class's overrides still exist. Left to a base
  // destructor, messages sent during destruction would no longer reach them.
  DestroyHandle();
}

void TCustomMemo::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // The base sets its styles first, and the memo then adjusts them. ES_AUTOHSCROLL has to be
  // cleared for wrapping, because the multi-line window turns wrapping off when it finds that bit.
  Params.Style |= ES_MULTILINE;
  if (FWordWrap) Params.Style &= ~ES_AUTOHSCROLL;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  // A wrapped memo has nothing to scroll sideways.
  if ((FScrollBars == ssHorizontal || FScrollBars == ssBoth) && !FWordWrap) Params.Style |= WS_HSCROLL;
}

bool TCustomMemo::CanAutoSize(Integer&, Integer&) { return false; }

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  // CreateParams reads this property when a window is created, so a new value needs a new window.
  RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  RecreateWnd();
}

TPoint TCustomMemo::CaretPos() const {
  auto* self = const_cast<TCustomMemo*>(this);
  DWORD start = 0, end = 0;
  // The positions are fetched through pointers because the message result has just 16 bits for
  // each.
  SendMessage(self->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // The caret is the selection's moving end; for a plain caret both ends agree.
  Integer pos = Integer(end);
  // Text "ab", CR LF, "cde" with the caret before "d": the position is 5, its line is 1 and that
  // line starts at 4, so the result is X = 1, Y = 1.
  Integer line = Integer(SendMessage(self->Handle(), EM_LINEFROMCHAR, WPARAM(pos), 0));
  Integer lineStart = Integer(SendMessage(self->Handle(), EM_LINEINDEX, WPARAM(line), 0));
  return TPoint(pos - lineStart, line);
}

void TCustomMemo::SetCaretPos(TPoint Value) {
  // A negative Y is raised to 0, since EM_LINEINDEX takes a negative number to mean the caret's
  // own line.
  Integer lineStart = Integer(SendMessage(Handle(), EM_LINEINDEX, WPARAM(std::max(0, Value.Y)), 0));
  // A line past the last one answers -1; the caret is then placed from the end of the text. Text
  // counts a CR LF as two characters, just as the window's positions do.
  if (lineStart < 0) lineStart = Integer(Text().size());
  Integer pos = lineStart + std::max(0, Value.X);
  SendMessage(Handle(), EM_SETSEL, WPARAM(pos), LPARAM(pos));
}

void TCustomMemo::WMGetDlgCode(TMessage& Message) {
  TCustomEdit::WMGetDlgCode(Message);
  // Tab and Return are settled separately: DLGC_WANTTAB follows FWantTabs either way, while
  // DLGC_WANTALLKEYS is only ever removed, which lets the dialog act on Return.
  if (FWantTabs) Message.Result |= DLGC_WANTTAB;
  else Message.Result &= ~LRESULT(DLGC_WANTTAB);
  if (!FWantReturns) Message.Result &= ~LRESULT(DLGC_WANTALLKEYS);
}

void TCustomMemo::CNKeyDown(TMessage& Message) {
  // Esc belongs to the dialog (its cancel button) even though the memo wants the other keys.
  if (Message.CharCode() == VK_ESCAPE && KeyDataToShiftState(Message.LParam).Empty()) {
    // If no form is found or the form returns 0, the key goes on to the base handling below.
    if (TCustomForm* f = GetParentForm(this); f && f->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0) {
      Message.Result = 1;
      return;
    }
  }
  TCustomEdit::CNKeyDown(Message);
}

void TCustomMemo::CMEnter(TMessage& Message) {
  // Lines are edited where the caret was left: selecting them all on the way in would let the
  // first key typed replace the whole text.
  TWinControl::CMEnter(Message);
}

void TCustomMemo::KeyPress(Char& Key) {
  // The base runs first, so the test also covers a Key that it has changed. Setting Key to 0 drops
  // the character.
  TCustomEdit::KeyPress(Key);
  if ((Key == u'\r' && !FWantReturns) || (Key == u'\t' && !FWantTabs)) Key = 0;
}

TMemo::TMemo(TComponent* AOwner) : TCustomMemo(AOwner) {}

// ---------------------------------------------------------------------------------------------
// Registration

void InitMemoControl() {
  RegisterClassProps<TMemo>([](TPropRegistrar<TMemo>& r) {
    PublishControlProps(r, {cpAlign});
    r.Property(u"Alignment", &TCustomEdit::Alignment, &TCustomEdit::SetAlignment).Default(taLeftJustify);
    PublishControlProps(r, {cpAnchors, cpBiDiMode});
    r.Property(u"BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle)
        .Type(BorderStyleTypeInfo())
        .Default(bsSingle);
    r.Property(u"Color", &TControl::Color, &TControl::SetColor).Type(ColorTypeInfo()).Default(clWindow);
    PublishControlProps(r, {cpConstraints, cpCtl3D, cpDoubleBuffered, cpEnabled, cpFont});
    r.Property(u"HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection).Default(true);
    r.Property(u"Lines", &TCustomMemo::Lines, &TCustomMemo::SetLines);
    r.Property(u"MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
    PublishControlProps(r, {cpParentBiDiMode});
    r.Property(u"ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
    PublishControlProps(r, {cpParentCtl3D, cpParentFont, cpParentShowHint});
    r.Property(u"ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
    // The defaults of ScrollBars, WantReturns, WantTabs and WordWrap repeat the initial values of
    // the fields in TCustomMemo, so the two places must change together.
    r.Property(u"ScrollBars", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars).Default(ssNone);
    PublishControlProps(r, {cpShowHint, cpTabOrder});
    r.Property(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
    PublishControlProps(r, {cpVisible});
    r.Property(u"WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns).Default(true);
    r.Property(u"WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs).Default(false);
    r.Property(u"WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap).Default(true);
    r.Property(u"OnChange", &TCustomEdit::OnChange, &TCustomEdit::OnChange);
    PublishControlProps(r, {cpOnClick, cpOnContextPopup, cpOnDblClick, cpOnEnter, cpOnExit, cpOnKeyDown, cpOnKeyPress,
                            cpOnKeyUp, cpOnMouseDown, cpOnMouseEnter, cpOnMouseLeave, cpOnMouseMove, cpOnMouseUp});
  });
  RegisterClasses({TCustomMemo::StaticClass(), TMemo::StaticClass()});
}

void DoneMemoControl() {
  UnRegisterClass(TCustomMemo::StaticClass());
  UnRegisterClass(TMemo::StaticClass());
}
