/*
 * Puts a scrolling window, a flat combo box and a tool-bar panel on top of the native controls.
 * The scroll window keeps range, page and position per axis in its own fields and mirrors them to
 * the scroll bars; scroll messages go through the position setters, which clamp the value and then
 * notify. The combo box lets the base class handle and draw first, then paints its border and drop
 * button over the result, choosing the look from enabled, focus, mouse and drop-down state. The
 * panel picks its alignment from where it is placed. The unit's init function registers the
 * published properties and the classes.
 */
#include "report/engine/ScrollWindow.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/ControlRegistration.h"
#include "platform/ui/lists/ListMessages.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"

TESSOR_IMPLEMENT_CLASS(TfrxScrollWin, TCustomControl)
TESSOR_IMPLEMENT_CLASS(TfrxCustomComboBox, TCustomComboBox)
TESSOR_IMPLEMENT_CLASS(TfrxComboBox, TfrxCustomComboBox)
TESSOR_IMPLEMENT_CLASS(TfrxTBPanel, TPanel)

// ---- Helpers -------------------------------------------------------------------------------

TColor BlendColors(TColor C1, TColor C2, Integer A) {
  // A negative colour value names a system colour whose index is in the low byte; it must become
  // real RGB before its channels can be mixed.
  auto resolve = [](TColor c) -> Cardinal {
    if (Integer(c) < 0) return Cardinal(GetSysColor(Integer(Cardinal(c) & 0xFF)));
    return Cardinal(c);
  };
  const Cardinal c1 = resolve(C1), c2 = resolve(C2);
  // A is the share of C1: hundredths below 100, thousandths from 100 up, so pure C1 takes 1000.
  // Adding d / 2 rounds to nearest: channels 0 and 255 with A = 30 give (255 * 70 + 0 * 30 + 50) /
  // 100 = 179.
  const Integer d = A < 100 ? 100 : 1000;
  Cardinal result = 0;
  for (Integer shift = 0; shift <= 16; shift += 8) {
    const Integer b1 = Integer((c1 >> shift) & 0xFF), b2 = Integer((c2 >> shift) & 0xFF);
    const Integer mixed = (b2 * (d - A) + b1 * A + d / 2) / d;
    result |= Cardinal(mixed & 0xFF) << shift;
  }
  return TColor(result);
}

// Measures on the screen DC, so it works before a control has a window. The inner scope takes the
// font out of the DC before the DC is released.
Integer ScreenFontHeight(TFont* Font) {
  HDC dc = GetDC(nullptr);
  TEXTMETRIC tm{};
  {
    TSelectObject select(dc, Font->Handle());
    GetTextMetrics(dc, &tm);
  }
  ReleaseDC(nullptr, dc);
  return tm.tmHeight;
}

Word MinWord(Word A, Word B) { return A < B ? A : B; }

// ---- Scroll window -------------------------------------------------------------------------

TfrxScrollWin::TfrxScrollWin(TComponent* AOwner) : TCustomControl(AOwner) {
  FSmallChange = 1;
  FLargeChange = 10;
  SetControlStyle(ControlStyle() + csNeedsBorderPaint);
}

void TfrxScrollWin::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN | WS_HSCROLL | WS_VSCROLL;
  if (FBorderStyle == bsSingle) {
    // The sunken edge of new-style controls replaces the flat border.
    if (Ctl3D()) {
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    } else {
      Params.Style |= WS_BORDER;
    }
  }
}

// UpdateBar does nothing without a handle, so values set earlier exist only in the fields. They
// are sent here, which also restores the bars after SetBorderStyle recreates the window.
void TfrxScrollWin::CreateWnd() {
  TCustomControl::CreateWnd();
  UpdateBar(SB_HORZ, FHorzRange, FHorzPage, FHorzPosition);
  UpdateBar(SB_VERT, FVertRange, FVertPage, FVertPosition);
}

void TfrxScrollWin::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TfrxScrollWin::UpdateBar(Integer Bar, Integer Range, Integer Page, Integer Position) {
  if (!HandleAllocated()) return;
  SCROLLINFO info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
  info.nMin = 0;
  // A page larger than the range gives a maximum of 0, which leaves nothing to scroll: range 100
  // with page 120 sends 0, not 100.
  info.nMax = Range < Page ? 0 : Range;
  info.nPage = UINT(std::max(0, Page));
  info.nPos = Position;
  info.nTrackPos = Position;
  FlatSB_SetScrollInfo(Handle(), Bar, &info, true);
}

void TfrxScrollWin::SetHorzRange(Integer Value) {
  FHorzRange = Value;
  UpdateBar(SB_HORZ, FHorzRange, FHorzPage, FHorzPosition);
}

void TfrxScrollWin::SetVertRange(Integer Value) {
  FVertRange = Value;
  UpdateBar(SB_VERT, FVertRange, FVertPage, FVertPosition);
}

// Going through SetHorzRange with the unchanged range refreshes the bar, since range and page are
// sent together.
void TfrxScrollWin::SetHorzPage(Integer Value) {
  FHorzPage = Value;
  SetHorzRange(FHorzRange);
}

void TfrxScrollWin::SetVertPage(Integer Value) {
  FVertPage = Value;
  SetVertRange(FVertRange);
}

void TfrxScrollWin::SetHorzPosition(Integer Value) {
  // The last position still shows a full page: range 500 and page 200 stop at 300. The outer max
  // must come last, because a page larger than the range makes the upper limit negative and the
  // position then has to be 0.
  Value = std::max(0, std::min(Value, FHorzRange - FHorzPage));
  // An unchanged position ends here, so HorzPositionChanged runs only on a real move, and by then
  // the field already holds the new value.
  if (Value == FHorzPosition) return;
  FHorzPosition = Value;
  if (HandleAllocated()) FlatSB_SetScrollPos(Handle(), SB_HORZ, Value, true);
  HorzPositionChanged();
}

void TfrxScrollWin::SetVertPosition(Integer Value) {
  Value = std::max(0, std::min(Value, FVertRange - FVertPage));
  if (Value == FVertPosition) return;
  FVertPosition = Value;
  if (HandleAllocated()) FlatSB_SetScrollPos(Handle(), SB_VERT, Value, true);
  VertPositionChanged();
}

void TfrxScrollWin::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

// Turns a scroll request into a target position. Targets may lie outside the range, because the
// position setters clamp them.
void TfrxScrollWin::ScrollMessage(Integer Bar, TMessage& Message) {
  const Integer position = Bar == SB_HORZ ? FHorzPosition : FVertPosition;
  const Integer range = Bar == SB_HORZ ? FHorzRange : FVertRange;
  Integer value = position;
  switch (LOWORD(Message.WParam)) {
    case SB_LINEUP: value = position - FSmallChange; break;
    case SB_LINEDOWN: value = position + FSmallChange; break;
    case SB_PAGEUP: value = position - FLargeChange; break;
    case SB_PAGEDOWN: value = position + FLargeChange; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      // The message carries only 16 bits of thumb position, so the full value is read from the
      // bar; the message's own word serves only when that call fails.
      SCROLLINFO info;
      info.fMask = SIF_TRACKPOS;
      value = FlatSB_GetScrollInfo(Handle(), Bar, &info) ? info.nTrackPos : Integer(HIWORD(Message.WParam));
      break;
    }
    case SB_TOP: value = 0; break;
    // The setter cuts this down to range minus page, the last full page.
    case SB_BOTTOM: value = range; break;
    // Other codes, such as the end of a scroll, leave the position alone.
    default: return;
  }
  if (Bar == SB_HORZ)
    SetHorzPosition(value);
  else
    SetVertPosition(value);
}

void TfrxScrollWin::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      // Reports the background as erased without drawing; Paint fills the whole client area, so
      // erasing first would only add flicker.
      Message.Result = 1;
      return;
    case WM_GETDLGCODE:
      // Asks for arrows, Tab and the other keys, which a dialog would otherwise use for moving
      // between controls.
      Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
      return;
    case WM_HSCROLL:
      ScrollMessage(SB_HORZ, Message);
      Message.Result = 0;
      return;
    case WM_VSCROLL:
      ScrollMessage(SB_VERT, Message);
      Message.Result = 0;
      return;
    default:
      TCustomControl::WndProc(Message);
  }
}

// ---- Flat combo box ------------------------------------------------------------------------

TfrxCustomComboBox::TfrxCustomComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {
  FButtonWidth = 11;
  SetItemHeight(ScreenFontHeight(Font()));
  SetWidth(100);
  FEditOffset = 0;
}

void TfrxCustomComboBox::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (HandleAllocated()) SendMessage(Handle(), EM_SETREADONLY, WPARAM(Value), 0);
}

// Height for the rows shown plus 2 pixels: 20 items of height 16 with DropDownCount 8 give 16 * 8
// + 2 = 130. An empty list still gets one row. The count is capped at 0xFFFF before the cast,
// since 65536 would wrap to 0 as a Word.
Integer TfrxCustomComboBox::ListHeight() {
  const Integer count = Items()->Count();
  if (DropDownCount() > 0 && count > 0)
    return ItemHeight() * MinWord(Word(DropDownCount()), Word(std::min(count, 0xFFFF))) + 2;
  return ItemHeight() + 2;
}

// Decides between the highlighted and the plain look. At design time the answer is always true;
// the handle is checked before the focus is compared with it.
bool TfrxCustomComboBox::IsActive() {
  if (ComponentState().Contains(csDesigning)) return true;
  if (DroppedDown() || msMouseInControl) return true;
  return HandleAllocated() && (GetFocus() == Handle() || Focused());
}

void TfrxCustomComboBox::CreateParams(TCreateParams& Params) {
  TCustomComboBox::CreateParams(Params);
  // An edit with a list of fixed rows of ItemHeight, whatever Style says.
  Params.Style = (Params.Style & ~DWORD(CBS_SIMPLE | CBS_DROPDOWN | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED)) |
                 CBS_DROPDOWN | CBS_OWNERDRAWFIXED;
}

void TfrxCustomComboBox::CreateWnd() {
  TCustomComboBox::CreateWnd();
  // The edit's read-only state belongs to the window, so each new window has to be given the
  // stored flag again.
  SendMessage(Handle(), EM_SETREADONLY, WPARAM(FReadOnly), 0);
}

void TfrxCustomComboBox::PaintImageArea(HDC DC, Integer, const TRect& R) {
  if (FEditOffset <= 0) return;
  FillRect(DC, &R, GetSysColorBrush(COLOR_WINDOW));
}

void TfrxCustomComboBox::PaintBorder(HDC DC, bool Highlighted) {
  TRect r(0, 0, Width(), Height());
  FrameRect(DC, &r, GetSysColorBrush(Highlighted ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
  InflateRect(&r, -1, -1);
  FrameRect(DC, &r, GetSysColorBrush(COLOR_WINDOW));
  InflateRect(&r, -1, -1);
  // The innermost frame stops short of the button. With width 100 and button width 11 its last
  // column is 84, the separator line is at 85 and the button face starts at 86, so a change to one
  // offset must be matched in PaintDropButton and in the edit rectangle.
  r.Right -= FButtonWidth + 2;
  FrameRect(DC, &r, GetSysColorBrush(COLOR_WINDOW));
}

// Draws a downward triangle in three rows. LineTo leaves out its end point, so the rows are 5, 3
// and 1 pixels wide. The guard declared last is destroyed first, taking the pen out of the DC
// before it is deleted.
void TfrxCustomComboBox::PaintArrow(HDC DC, Integer X, TColor Color, Integer Y) {
  TGdiHandle<HPEN> pen(CreatePen(PS_SOLID, 1, ColorToRGB(Color)));
  TSelectObject select(DC, pen.Get());
  for (Integer i = 0; i <= 2; ++i) {
    MoveToEx(DC, X + i, Y + i, nullptr);
    LineTo(DC, X + 5 - i, Y + i);
  }
}

void TfrxCustomComboBox::PaintDropButton(HDC DC, TfrxDropButtonState State) {
  const Integer w = Width(), h = Height();
  TRect r(w - FButtonWidth - 3, 1, w - 1, h - 1);
  // Centres the 5 pixel arrow on the button: width 100 and button width 11 give 5 + 100 - 11 - 4 =
  // 90, so it covers columns 90 to 94 of a face running from 86 to 98.
  const Integer ax = FButtonWidth / 2 + w - FButtonWidth - 4;
  const Integer ay = (h - 4) / 2 + 1;
  TColor face = clBtnFace, separator = clWindow, arrow = clBtnText;
  if (State == dbsHot) {
    face = BlendColors(clHighlight, clWindow, 30);
    separator = clHighlight;
  } else if (State == dbsPressed) {
    face = BlendColors(clHighlight, clWindow, 50);
    separator = clHighlight;
    arrow = clCaptionText;
  }
  TGdiHandle<HBRUSH> brush(CreateSolidBrush(ColorToRGB(face)));
  FillRect(DC, &r, brush.Get());
  if (State == dbsNormal) FrameRect(DC, &r, GetSysColorBrush(COLOR_WINDOW));
  {
    TGdiHandle<HPEN> pen(CreatePen(PS_SOLID, 1, ColorToRGB(separator)));
    TSelectObject select(DC, pen.Get());
    MoveToEx(DC, w - FButtonWidth - 4, 1, nullptr);
    LineTo(DC, w - FButtonWidth - 4, h - 1);
  }
  PaintArrow(DC, ax, arrow, ay);
}

void TfrxCustomComboBox::PaintDisabled(HDC DC) {
  TRect r(0, 0, Width(), Height());
  TGdiHandle<HBRUSH> face(CreateSolidBrush(ColorToRGB(clBtnFace)));
  FillRect(DC, &r, face.Get());
  FrameRect(DC, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  PaintArrow(DC, FButtonWidth / 2 + Width() - FButtonWidth - 4, clGrayText, (Height() - 4) / 2 + 1);
}

// Paints on the window DC, whose origin is the control's outer corner, so the coordinates match
// Width and Height. The DC must be released on the way out, hence the single exit after it is
// obtained.
void TfrxCustomComboBox::PaintFrame() {
  if (!HandleAllocated()) return;
  HDC dc = GetWindowDC(Handle());
  if (!dc) return;
  if (Enabled()) {
    PaintImageArea(dc, ItemIndex(), TRect(3, 3, FEditOffset + 3, Height() - 3));
    if (IsActive()) {
      PaintBorder(dc, true);
      PaintDropButton(dc, DroppedDown() ? dbsPressed : dbsHot);
    } else {
      PaintBorder(dc, false);
      PaintDropButton(dc, dbsNormal);
    }
  } else {
    PaintDisabled(dc);
  }
  ReleaseDC(Handle(), dc);
}

void TfrxCustomComboBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      TCustomComboBox::WndProc(Message);
      msMouseInControl = Message.Msg == CM_MOUSEENTER;
      // While the list is open the button stays pressed whatever the mouse does, so only the flag
      // changes.
      if (Enabled() && !DroppedDown()) PaintFrame();
      return;
    case CM_FONTCHANGED:
      TCustomComboBox::WndProc(Message);
      // Rows are as high as the font, so the height is measured again and an existing window is
      // rebuilt with it.
      SetItemHeight(ScreenFontHeight(Font()));
      if (HandleAllocated()) RecreateWnd();
      return;
    case CM_ENABLEDCHANGED:
      TCustomComboBox::WndProc(Message);
      Invalidate();
      return;
    case WM_SETTEXT:
      Invalidate();
      break;
    case CM_DROPDOWNLISTPOS:
      // The list opens ListWidth wide (the box's width when 0) and as high as its items need.
      if (auto* wp = reinterpret_cast<WINDOWPOS*>(Message.LParam)) {
        wp->cx = ListWidth() > 0 ? ListWidth() : Width();
        wp->cy = ListHeight();
        Message.Result = 1;
      }
      return;
    case CM_EDITPARTPOS:
      // The edit part sits inside the flat frame, left of the drop button.
      if (auto* r = reinterpret_cast<TRect*>(Message.LParam)) {
        *r = TRect(FEditOffset + 3, 3, FEditOffset + 3 + std::max(0, Width() - FButtonWidth - FEditOffset - 8),
                   3 + std::max(0, Height() - 6));
        Message.Result = 1;
      }
      return;
    case CM_DROPDOWNLISTTOP:
      // The list keeps its first item on top while the chosen one is among the first rows.
      Message.Result = ItemIndex() <= DropDownCount() ? 1 : 0;
      return;
    default:
      break;
  }
  // Cases that broke out above reach the base class here. Its drawing must come first, as the flat
  // frame is painted over it.
  TCustomComboBox::WndProc(Message);
  switch (Message.Msg) {
    case WM_PAINT:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      PaintFrame();
      break;
    case CN_COMMAND:
      // Opening or closing the list switches the button between its pressed and other looks.
      if (HIWORD(Message.WParam) == CBN_CLOSEUP || HIWORD(Message.WParam) == CBN_DROPDOWN) PaintFrame();
      break;
    default:
      break;
  }
}

void TfrxCustomComboBox::KeyPress(Char& Key) {
  TCustomComboBox::KeyPress(Key);
  if (FReadOnly) {
    // A zero key drops the character, so typing cannot change a read-only box.
    Key = 0;
    return;
  }
  if (Key >= 32 && Key != 127) {
    // Typing completes to the first item the typed text begins; the rest stays selected.
    const String typed = Text().substr(0, size_t(std::max<Integer>(SelStart(), 0))) + Key;
    for (Integer i = 0; i < Items()->Count(); ++i) {
      const String item = Items()->Strings(i);
      if (item.size() < typed.size() || !AnsiSameText(item.substr(0, typed.size()), typed)) continue;
      // With "Ar" typed and "i" pressed, the item "Arial" matches regardless of case: the text
      // becomes "Arial" and "al" is selected, ready to be overwritten by the next key. The first
      // match in list order wins.
      SetItemIndex(i);
      SetText(item);
      SetSelStart(Integer(typed.size()));
      SetSelLength(Integer(item.size() - typed.size()));
      // The character is already part of the text just set; passing it on would insert it twice.
      // Without a match it goes through unchanged.
      Key = 0;
      return;
    }
    return;
  }
  // Control keys, Backspace among them, arrive here. The chosen item's own text is put back and
  // the selection is restored around it, then the key continues to the edit.
  const Integer index = ItemIndex();
  if (index >= 0 && index < Items()->Count()) {
    const Integer start = SelStart(), length = SelLength();
    SetText(Items()->Strings(index));
    SetSelStart(start);
    SetSelLength(length);
  }
}

// ---- Tool-bar panel ------------------------------------------------------------------------

TfrxTBPanel::TfrxTBPanel(TComponent* AOwner) : TPanel(AOwner) {
  SetAlign(alLeft);
  SetWidth(8);
  SetHeight(8);
  SetBevelInner(bvNone);
  SetBevelOuter(bvNone);
  TControlStyle style = ControlStyle();
  // The panel declares itself opaque and does not take over its parent's background.
  style.Exclude(csParentBackground);
  style.Include(csOpaque);
  SetControlStyle(style);
}

void TfrxTBPanel::SetParent(TWinControl* AParent) {
  TPanel::SetParent(AParent);
  // Alignment is left alone when the panel is being destroyed or detached, as there is no host to
  // look at.
  if (ComponentState().Contains(csDestroying) || !AParent) return;
  // Inside a panel that is itself placed along an edge, the host panel follows that edge.
  if (dynamic_cast<TPanel*>(Parent()) && AParent->Parent()) {
    // The host's own parent decides: on a left or right edge the panels stack from the top,
    // otherwise they line up from the left.
    const TAlign outer = AParent->Parent()->Align();
    SetAlign(outer == alLeft || outer == alRight ? alTop : alLeft);
  }
}

void InitScrollWindowUnit() {
  RegisterClassProps<TfrxScrollWin>([](TPropRegistrar<TfrxScrollWin>& r) {
    PublishControlProps(r, {cpAlign, cpAnchors, cpBiDiMode, cpColor, cpParentBiDiMode, cpVisible});
  });
  RegisterClassProps<TfrxComboBox>([](TPropRegistrar<TfrxComboBox>& r) {
    PublishControlProps(r, {cpAnchors, cpBiDiMode, cpColor, cpEnabled, cpFont, cpParentBiDiMode, cpParentColor,
                            cpParentFont, cpParentShowHint, cpShowHint, cpTabOrder, cpTabStop, cpText, cpVisible,
                            cpOnClick, cpOnDblClick, cpOnEnter, cpOnExit, cpOnKeyDown, cpOnKeyPress, cpOnKeyUp,
                            cpPopupMenu});
    r.Property(u"ReadOnly", &TfrxComboBox::ReadOnly, &TfrxComboBox::SetReadOnly).Default(false);
    r.Property(u"ListWidth", &TfrxComboBox::ListWidth, &TfrxComboBox::SetListWidth).Default(0);
    r.Property(u"DropDownCount", &TfrxComboBox::DropDownCount, &TfrxComboBox::SetDropDownCount).Default(8);
    // ItemHeight is registered without a default, because its starting value is measured from the
    // font.
    r.Property(u"ItemHeight", &TfrxComboBox::ItemHeight, &TfrxComboBox::SetItemHeight);
  });
  RegisterClasses({TfrxScrollWin::StaticClass(), TfrxComboBox::StaticClass(), TfrxTBPanel::StaticClass()});
}
