/*
 * Provides a theme interface with one fixed look, painted with GDI calls. OpenThemeData turns a
 * class name into a handle kept in a locked set, and the drawing and query calls pass the handle
 * through Checked before using it. LookOf then decides whether a part and state exist and which
 * colours they have; the background, text, size and colour calls go on from that answer, so what
 * it refuses they refuse too. PaintPart turns the look into boxes, lines and arrows.
 * ThemeProcAddress hands out the same functions by name.
 */
#include "platform/ui/window/Themes.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "platform/graphics/GdiGuards.h"
#include "platform/rtl/Strings.h"

enum class TThemeClass { Button, ComboBox, Header, Progress, Spin, ScrollBar, Edit, Tab, ToolTip, ToolBar };

// What an HTHEME points to. It holds nothing but the class; parts and states come with each call,
// so one handle serves all parts of its class.
class TThemeData {
 public:
  explicit TThemeData(TThemeClass AClass) : Class(AClass) {}
  TThemeClass Class;
};

namespace {

// Guards the set of open handles. Opening, closing and checking a handle all take it.
std::mutex ThemeDataLock;
std::unordered_set<TThemeData*>& LiveThemeData() {
  static std::unordered_set<TThemeData*> live;
  return live;
}

// Looks the handle up by its address without reading through it, so a closed or made-up handle
// gives null here instead of an access to freed memory. Callers turn the null into E_INVALIDARG or
// false.
const TThemeData* Checked(HTHEME Theme) {
  std::lock_guard<std::mutex> guard(ThemeDataLock);
  return Theme && LiveThemeData().count(Theme) ? Theme : nullptr;
}

// Kept for SetThemeAppProperties and GetThemeAppProperties; the painting code does not consult it.
DWORD AppProperties = STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS;

// ---- The look: colours by class, part and state

constexpr COLORREF Rgb(Byte R, Byte G, Byte B) { return RGB(R, G, B); }
// Means "no colour" in a look: a fill of None leaves the background as it is, a border of None
// draws no outline. GetThemeColor reports it as a failure, not as a colour.
constexpr COLORREF None = CLR_INVALID;

const COLORREF ThemeAccent = Rgb(0, 120, 215);
const COLORREF AccentDark = Rgb(0, 84, 153);
const COLORREF Text = Rgb(0, 0, 0);
const COLORREF GrayText = Rgb(160, 160, 160);
const COLORREF White = Rgb(255, 255, 255);
const COLORREF Glyph = Rgb(51, 51, 51);

// The brace lists below fill these fields by position: fill, border, text, mark. A field moved or
// inserted here would silently shift the colours in all of them.
struct TLook {
  COLORREF Fill = None;
  COLORREF Border = None;
  COLORREF TextColor = Text;
  COLORREF Mark = Glyph;  // arrows, check marks, dots
};

// The four ordinary states of a clickable face.
TLook Face(Integer State) {
  // Numbers outside 2 to 4 get the normal face. The range is not checked here: callers test the
  // state themselves, and a defaulted push button relies on falling through to normal.
  switch (State) {
    case 2: return {Rgb(229, 241, 251), ThemeAccent, Text, Glyph};
    case 3: return {Rgb(204, 228, 247), AccentDark, Text, Glyph};
    case 4: return {Rgb(204, 204, 204), Rgb(191, 191, 191), GrayText, GrayText};
    default: return {Rgb(225, 225, 225), Rgb(173, 173, 173), Text, Glyph};
  }
}

// A box or circle to tick: states 1-4 of one kind of mark.
TLook Tick(Integer State) {
  // Folds the groups of four onto one: state 7 gives (7 - 1) % 4 + 1 = 3, the pressed look,
  // whichever mark the box carries. The mark itself is chosen in PaintButton.
  switch ((State - 1) % 4 + 1) {
    case 2: return {White, ThemeAccent, Text, ThemeAccent};
    case 3: return {Rgb(204, 228, 247), AccentDark, Text, AccentDark};
    case 4: return {White, Rgb(204, 204, 204), GrayText, Rgb(204, 204, 204)};
    default: return {White, Glyph, Text, Glyph};
  }
}

// Like the other look functions, answers whether the part has this state. Look may already be
// written when the answer is false, so it must not be used before the result is tested.
bool ButtonLook(Integer Part, Integer State, TLook& Look) {
  switch (Part) {
    case BP_PUSHBUTTON:
      Look = Face(State);
      if (State == PBS_DEFAULTED) Look.Border = ThemeAccent;
      return State >= 1 && State <= 6;
    case BP_RADIOBUTTON: Look = Tick(State); return State >= 1 && State <= 8;
    // Twenty states are five groups of four. PaintButton draws a mark for the second and third
    // group and leaves the others empty.
    case BP_CHECKBOX: Look = Tick(State); return State >= 1 && State <= 20;
    case BP_GROUPBOX:
      // A group box takes any state number; a disabled one differs just in its text colour.
      Look = {None, Rgb(220, 220, 220), State == GBS_DISABLED ? GrayText : Text, Glyph};
      return true;
    default: return false;
  }
}

bool ComboBoxLook(Integer Part, Integer State, TLook& Look) {
  switch (Part) {
    case CP_DROPDOWNBUTTON:
    case CP_DROPDOWNBUTTONRIGHT:
    case CP_DROPDOWNBUTTONLEFT:
      Look = Face(State);
      if (State == CBXS_NORMAL) Look.Fill = Look.Border = None;  // the arrow alone on the field
      return State >= 1 && State <= 4;
    case CP_BORDER:
    case CP_READONLY:
      Look = Face(State);
      // The border part surrounds an edit field, so it takes the field's white, or light grey when
      // disabled. The read-only part keeps the button face.
      if (Part == CP_BORDER) Look.Fill = State == 4 ? Rgb(240, 240, 240) : White;
      return State >= 1 && State <= 4;
    default: return false;
  }
}

bool HeaderLook(Integer Part, Integer State, TLook& Look) {
  switch (Part) {
    case HP_HEADERITEM:
    case HP_HEADERITEMLEFT:
    case HP_HEADERITEMRIGHT:
      // States 4 to 6 are accepted too and share the white of the normal header.
      Look = {State == HIS_HOT ? Rgb(217, 235, 249) : State == HIS_PRESSED ? Rgb(188, 220, 244) : White,
              Rgb(229, 229, 229), Rgb(76, 96, 122), Glyph};
      return State >= 1 && State <= 6;
    case HP_HEADERSORTARROW: Look = {None, None, Text, Rgb(86, 125, 176)}; return State == 1 || State == 2;
    default: return false;
  }
}

// No state comes in, since progress parts look the same in all of them; any state number is
// therefore accepted for a known part.
bool ProgressLook(Integer Part, TLook& Look) {
  switch (Part) {
    case PP_BAR:
    case PP_BARVERT: Look = {Rgb(230, 230, 230), Rgb(188, 188, 188), Text, Glyph}; return true;
    case PP_CHUNK:
    case PP_CHUNKVERT:
    case PP_FILL:
    case PP_FILLVERT: Look = {Rgb(6, 176, 37), None, Text, Glyph}; return true;
    default: return false;
  }
}

bool ScrollBarLook(Integer Part, Integer State, TLook& Look) {
  switch (Part) {
    case SBP_ARROWBTN:
      // Arrow button states come in fours, one group for a direction. The place within the group
      // picks the face here, and PaintScrollBar takes the direction from the group number.
      Look = Face((State - 1) % 4 + 1);
      // At rest the arrow button has the colour of the track and no outline, so it blends in until
      // the mouse reaches it.
      if ((State - 1) % 4 == 0) Look.Fill = Rgb(240, 240, 240), Look.Border = None;
      return State >= 1 && State <= 20;
    case SBP_THUMBBTNHORZ:
    case SBP_THUMBBTNVERT:
      Look = {State == SCRBS_HOT ? Rgb(166, 166, 166) : State == SCRBS_PRESSED ? Rgb(96, 96, 96)
                                                                               : Rgb(205, 205, 205),
              None, Text, Glyph};
      return State >= 1 && State <= 5;
    case SBP_LOWERTRACKHORZ:
    case SBP_UPPERTRACKHORZ:
    case SBP_LOWERTRACKVERT:
    case SBP_UPPERTRACKVERT:
    case SBP_SIZEBOX: Look = {Rgb(240, 240, 240), None, Text, Glyph}; return true;
    case SBP_GRIPPERHORZ:
    // Grippers count as existing parts but have neither fill nor border, so Box returns without
    // painting for them.
    case SBP_GRIPPERVERT: Look = {None, None, Text, Glyph}; return true;
    default: return false;
  }
}

bool EditLook(Integer Part, Integer State, TLook& Look) {
  // Tested first because the switch below looks at the state alone and would give a look to any
  // part.
  if (Part != EP_EDITTEXT && Part != EP_BACKGROUND && Part != EP_EDITBORDER_NOSCROLL) return false;
  switch (State) {
    case ETS_HOT: Look = {White, Rgb(23, 23, 23), Text, Glyph}; break;
    case ETS_SELECTED:
    case ETS_FOCUSED: Look = {White, ThemeAccent, Text, Glyph}; break;
    case ETS_DISABLED: Look = {Rgb(240, 240, 240), Rgb(204, 204, 204), GrayText, GrayText}; break;
    case ETS_READONLY: Look = {Rgb(240, 240, 240), Rgb(122, 122, 122), Text, Glyph}; break;
    default: Look = {White, Rgb(122, 122, 122), Text, Glyph}; break;
  }
  // The background part shares the fills above and differs just in having no frame.
  if (Part == EP_BACKGROUND) Look.Border = None;
  return State >= 1 && State <= 7;
}

bool TabLook(Integer Part, Integer State, TLook& Look) {
  // A range test: it needs the part numbers of the tab items to follow one another without a gap,
  // as does the same test in PaintPart.
  if (Part >= TABP_TABITEM && Part <= TABP_TOPTABITEMBOTHEDGE) {
    switch (State) {
      case TIS_HOT: Look = {Rgb(216, 234, 249), Rgb(126, 180, 234), Text, Glyph}; break;
      case TIS_SELECTED:
      case TIS_FOCUSED: Look = {White, Rgb(217, 217, 217), Text, Glyph}; break;
      case TIS_DISABLED: Look = {Rgb(240, 240, 240), Rgb(217, 217, 217), GrayText, GrayText}; break;
      default: Look = {Rgb(240, 240, 240), Rgb(217, 217, 217), Text, Glyph}; break;
    }
    return State >= 1 && State <= 5;
  }
  if (Part == TABP_PANE) {
    Look = {White, Rgb(217, 217, 217), Text, Glyph};
    return true;
  }
  if (Part == TABP_BODY) {
    Look = {White, None, Text, Glyph};
    return true;
  }
  return false;
}

bool ToolBarLook(Integer Part, Integer State, TLook& Look) {
  // Also a range test over consecutive part numbers. It bounds the part from above, which lets the
  // separator test below get by with a single comparison.
  if (Part < TP_BUTTON || Part > TP_SEPARATORVERT) return false;
  switch (State) {
    case TS_HOT: Look = {Rgb(229, 243, 255), Rgb(204, 232, 255), Text, Glyph}; break;
    case TS_PRESSED:
    case TS_CHECKED: Look = {Rgb(204, 232, 255), Rgb(153, 209, 255), Text, Glyph}; break;
    case TS_HOTCHECKED: Look = {Rgb(204, 232, 255), ThemeAccent, Text, Glyph}; break;
    case TS_DISABLED: Look = {None, None, GrayText, GrayText}; break;
    default: Look = {None, None, Text, Glyph}; break;
  }
  // Separators drop the look chosen by state. Their line colour travels in Border, where
  // PaintToolBar picks it up.
  if (Part >= TP_SEPARATOR) Look = {None, Rgb(189, 189, 189), Text, Glyph};
  return State >= 1 && State <= 8;
}

// Whether the part exists, and its look in the state.
bool LookOf(TThemeClass Class, Integer Part, Integer State, TLook& Look) {
  // The single place that decides which parts and states exist. A new class needs a case here and
  // one in PaintPart, and a name in ClassNames before it can be opened.
  switch (Class) {
    case TThemeClass::Button: return ButtonLook(Part, State, Look);
    case TThemeClass::ComboBox: return ComboBoxLook(Part, State, Look);
    case TThemeClass::Header: return HeaderLook(Part, State, Look);
    case TThemeClass::Progress: return ProgressLook(Part, Look);
    case TThemeClass::Spin:
      // The face is set before part and state are tested, so a refused spin part leaves a filled
      // Look behind.
      Look = Face(State);
      return Part >= SPNP_UP && Part <= SPNP_DOWNHORZ && State >= 1 && State <= 4;
    case TThemeClass::ScrollBar: return ScrollBarLook(Part, State, Look);
    case TThemeClass::Edit: return EditLook(Part, State, Look);
    case TThemeClass::Tab: return TabLook(Part, State, Look);
    case TThemeClass::ToolTip:
      Look = {White, Rgb(118, 118, 118), Rgb(87, 87, 87), Glyph};
      return Part >= TTP_STANDARD && Part <= TTP_BALLOON;
    case TThemeClass::ToolBar: return ToolBarLook(Part, State, Look);
  }
  return false;
}

// ---- Drawing

void Box(HDC DC, const TRect& R, COLORREF Fill, COLORREF Border, Integer Radius = 0) {
  if (R.IsEmpty()) return;
  // Without a border FillRect does the work, because Rectangle would outline the area with
  // whatever pen is selected in the DC.
  if (Border == None) {
    if (Fill == None) return;
    TGdiHandle<HBRUSH> b(CreateSolidBrush(Fill));
    FillRect(DC, &R, b);
    return;
  }
  TGdiHandle<HPEN> p(CreatePen(PS_SOLID, 1, Border));
  // With no fill the handle stays null and the stock NULL_BRUSH is selected below, so the inside
  // of the frame keeps what was there.
  TGdiHandle<HBRUSH> b(Fill == None ? nullptr : CreateSolidBrush(Fill));
  // The selections are declared after the pen and brush and so end before them: a GDI object must
  // not be deleted while it is selected into a DC. The other drawing helpers keep the same order.
  TSelectObject sp(DC, p);
  TSelectObject sb(DC, Fill == None ? GetStockObject(NULL_BRUSH) : HGDIOBJ(b.Get()));
  // Radius goes in as the width and height of the corner ellipse, so it acts as a diameter: 3
  // rounds a corner by about a pixel and a half.
  if (Radius > 0) RoundRect(DC, R.Left, R.Top, R.Right, R.Bottom, Radius, Radius);
  else Rectangle(DC, R.Left, R.Top, R.Right, R.Bottom);
}

// LineTo leaves out its end point, so a one pixel line from R.Top to R.Bottom covers the rows
// R.Top to R.Bottom - 1 and stays inside the rectangle.
void PaintLine(HDC DC, Integer X1, Integer Y1, Integer X2, Integer Y2, COLORREF Color, Integer Width = 1) {
  TGdiHandle<HPEN> p(CreatePen(PS_SOLID, Width, Color));
  TSelectObject sp(DC, p);
  MoveToEx(DC, X1, Y1, nullptr);
  LineTo(DC, X2, Y2);
}

enum TArrow { arUp, arDown, arLeft, arRight };

// A solid triangle pointing Dir, centred in R.
void Arrow(HDC DC, const TRect& R, TArrow Dir, COLORREF Color) {
  const Integer cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
  // Half the length of the triangle's base: a quarter of the shorter side, but at least 2 so that
  // a tiny button still shows an arrow. In a 16 x 16 rectangle at (0, 0) s is 4, and arDown gets
  // the corners (4, 6), (12, 6) and (8, 11).
  const Integer s = std::max(2, std::min(R.Width(), R.Height()) / 4);
  TPoint pts[3];
  switch (Dir) {
    case arUp: pts[0] = {cx - s, cy + s / 2}; pts[1] = {cx + s, cy + s / 2}; pts[2] = {cx, cy - s / 2 - 1}; break;
    case arDown: pts[0] = {cx - s, cy - s / 2}; pts[1] = {cx + s, cy - s / 2}; pts[2] = {cx, cy + s / 2 + 1}; break;
    case arLeft: pts[0] = {cx + s / 2, cy - s}; pts[1] = {cx + s / 2, cy + s}; pts[2] = {cx - s / 2 - 1, cy}; break;
    case arRight: pts[0] = {cx - s / 2, cy - s}; pts[1] = {cx - s / 2, cy + s}; pts[2] = {cx + s / 2 + 1, cy}; break;
  }
  // Outline and inside share one colour, so the triangle is solid up to its edge.
  TGdiHandle<HPEN> p(CreatePen(PS_SOLID, 1, Color));
  TGdiHandle<HBRUSH> b(CreateSolidBrush(Color));
  TSelectObject sp(DC, p), sb(DC, b);
  Polygon(DC, pts, 3);
}

// The box of a check box or the circle of a radio button: its true size (13 pixels, less in a
// smaller rectangle), centred in R.
TRect TickBox(const TRect& R) {
  // The outer max keeps the side from going negative when R is inverted. For a rectangle of 20 x
  // 17 at (0, 0) the side is 13 and the box runs from (3, 2) to (16, 15).
  const Integer s = std::max(0, std::min({13, R.Width(), R.Height()}));
  const Integer left = R.Left + (R.Width() - s) / 2, top = R.Top + (R.Height() - s) / 2;
  return TRect(left, top, left + s, top + s);
}

// A filled circle (or ellipse) in R.
void Disc(HDC DC, const TRect& R, COLORREF Fill, COLORREF Border) {
  TGdiHandle<HPEN> p(CreatePen(PS_SOLID, 1, Border));
  TGdiHandle<HBRUSH> b(CreateSolidBrush(Fill));
  TSelectObject sp(DC, p), sb(DC, b);
  Ellipse(DC, R.Left, R.Top, R.Right, R.Bottom);
}

// Takes the colours from L but still needs State, because the look does not say which mark, dot or
// second frame belongs to it.
void PaintButton(HDC DC, Integer Part, Integer State, const TRect& R, const TLook& L) {
  if (Part == BP_PUSHBUTTON) {
    Box(DC, R, L.Fill, L.Border, 3);
    // ButtonLook already made the outer border the accent colour; a second frame one pixel further
    // in makes it two pixels thick.
    if (State == PBS_DEFAULTED) {
      TRect in = R;
      InflateRect(&in, -1, -1);
      Box(DC, in, None, ThemeAccent, 2);
    }
  } else if (Part == BP_RADIOBUTTON) {
    const TRect c = TickBox(R);
    Disc(DC, c, L.Fill, L.Border);
    // States from RBS_CHECKEDNORMAL up are the checked ones. The inset of 3 on both sides turns
    // the 13 pixel circle into a dot of 7.
    if (State >= RBS_CHECKEDNORMAL) {
      TRect dot = c;
      InflateRect(&dot, -3, -3);
      Disc(DC, dot, L.Mark, L.Mark);
    }
  } else if (Part == BP_CHECKBOX) {
    const TRect c = TickBox(R);
    Box(DC, c, L.Fill, L.Border);
    // State 7 gives (7 - 1) / 4 = 1, a check mark, in the pressed colours that Tick chose for the
    // same number.
    const Integer kind = (State - 1) / 4;  // 0 unchecked, 1 checked, 2 mixed, 3+ as unchecked
    if (kind == 1) {
      TGdiHandle<HPEN> p(CreatePen(PS_SOLID, 2, L.Mark));
      TSelectObject sp(DC, p);
      // Offsets from the corner of the 13 pixel box: down from (3, 6) to the low point (5, 9),
      // then up to (10, 3).
      const TPoint tick[3] = {{c.Left + 3, c.Top + 6}, {c.Left + 5, c.Top + 9}, {c.Left + 10, c.Top + 3}};
      Polyline(DC, tick, 3);
    } else if (kind == 2) {
      // The mixed state is a filled square, 7 x 7 in a box of full size.
      TRect in = c;
      InflateRect(&in, -3, -3);
      Box(DC, in, L.Mark, None);
    }
  } else {  // group box: a light frame
    Box(DC, R, None, L.Border, 2);
  }
}

void PaintScrollBar(HDC DC, Integer Part, Integer State, const TRect& R, const TLook& L) {
  if (Part == SBP_ARROWBTN) {
    Box(DC, R, L.Fill, L.Border);
    // The order must match the groups of four states: up for 1 to 4, down for 5 to 8, left for 9
    // to 12, right for 13 to 16. State 10 gives 9 / 4 = 2, the left arrow, with the hot face.
    static const TArrow dirs[4] = {arUp, arDown, arLeft, arRight};
    Arrow(DC, R, dirs[((State - 1) / 4) % 4], L.Mark);
  } else if (Part == SBP_THUMBBTNHORZ || Part == SBP_THUMBBTNVERT) {
    TRect in = R;
    // The thumb is drawn 2 pixels narrower on both long sides, 13 wide in a bar of 17. The strips
    // beside it are not painted here, so the track has to be drawn first.
    if (Part == SBP_THUMBBTNVERT) InflateRect(&in, -2, 0);
    else InflateRect(&in, 0, -2);
    Box(DC, in, L.Fill, None);
  } else {
    Box(DC, R, L.Fill, L.Border);
  }
}

void PaintToolBar(HDC DC, Integer Part, const TRect& R, const TLook& L) {
  // The separator between buttons is an upright line, the one named VERT a level line; both stop 2
  // pixels short of the edges.
  if (Part == TP_SEPARATOR) {
    const Integer x = (R.Left + R.Right) / 2;
    PaintLine(DC, x, R.Top + 2, x, R.Bottom - 2, L.Border);
    return;
  }
  if (Part == TP_SEPARATORVERT) {
    const Integer y = (R.Top + R.Bottom) / 2;
    PaintLine(DC, R.Left + 2, y, R.Right - 2, y, L.Border);
    return;
  }
  // Normal and disabled buttons have neither fill nor border, so nothing is painted and the bar
  // shows through.
  Box(DC, R, L.Fill, L.Border, 2);
  if (Part == TP_DROPDOWNBUTTON || Part == TP_SPLITBUTTONDROPDOWN) {
    TRect a = R;
    // A drop-down button keeps its arrow in the rightmost 12 pixels: from 28 to 40 in a button 40
    // wide. The max stops the area from reaching past the left edge of a narrower button. A split
    // button's arrow part uses its whole rectangle.
    if (Part == TP_DROPDOWNBUTTON) a.Left = std::max(a.Left, a.Right - 12);
    Arrow(DC, a, arDown, L.Mark);
  }
}

// Part and State must have passed LookOf. The painters calculate with the state unchecked: a state
// of -3 would index the arrow directions in PaintScrollBar with -1.
void PaintPart(HDC DC, TThemeClass Class, Integer Part, Integer State, const TRect& R, const TLook& L) {
  switch (Class) {
    case TThemeClass::Button: PaintButton(DC, Part, State, R, L); return;
    case TThemeClass::ComboBox:
      Box(DC, R, L.Fill, L.Border);
      // The border and read-only parts are frames; the remaining parts that ComboBoxLook accepts
      // are drop-down buttons and get the arrow.
      if (Part != CP_BORDER && Part != CP_READONLY) Arrow(DC, R, arDown, L.Mark);
      return;
    case TThemeClass::Header:
      if (Part == HP_HEADERSORTARROW) {
        Arrow(DC, R, State == HSAS_SORTEDUP ? arUp : arDown, L.Mark);
        return;
      }
      // No full frame here: one line at the right and one at the bottom, so neighbouring header
      // items are parted by a single line and not by a double one.
      Box(DC, R, L.Fill, None);
      PaintLine(DC, R.Right - 1, R.Top, R.Right - 1, R.Bottom, L.Border);
      PaintLine(DC, R.Left, R.Bottom - 1, R.Right, R.Bottom - 1, L.Border);
      return;
    case TThemeClass::Progress: Box(DC, R, L.Fill, L.Border); return;
    case TThemeClass::Spin:
      Box(DC, R, L.Fill, L.Border);
      Arrow(DC, R, Part == SPNP_UP ? arUp : Part == SPNP_DOWN ? arDown : Part == SPNP_UPHORZ ? arRight : arLeft, L.Mark);
      return;
    case TThemeClass::ScrollBar: PaintScrollBar(DC, Part, State, R, L); return;
    case TThemeClass::Tab:
      // The box draws a full frame, and for a chosen tab its bottom line is then painted over in
      // the fill colour. That line starts at Left + 1 and ends before Right - 1, so the side
      // borders stay whole.
      Box(DC, R, L.Fill, L.Border);
      // The chosen tab opens into the pane below it.
      if (Part >= TABP_TABITEM && Part <= TABP_TOPTABITEMBOTHEDGE && (State == TIS_SELECTED || State == TIS_FOCUSED))
        PaintLine(DC, R.Left + 1, R.Bottom - 1, R.Right - 1, R.Bottom - 1, L.Fill);
      return;
    case TThemeClass::ToolBar: PaintToolBar(DC, Part, R, L); return;
    case TThemeClass::Edit:
    case TThemeClass::ToolTip: Box(DC, R, L.Fill, L.Border); return;
  }
}

struct TClassName {
  const char16_t* Name;
  TThemeClass Class;
};
// The classes that can be opened. A name not listed here makes OpenThemeData move on to the next
// name in its list.
const TClassName ClassNames[] = {
    {u"button", TThemeClass::Button},    {u"combobox", TThemeClass::ComboBox},   {u"header", TThemeClass::Header},
    {u"progress", TThemeClass::Progress}, {u"spin", TThemeClass::Spin},          {u"scrollbar", TThemeClass::ScrollBar},
    {u"edit", TThemeClass::Edit},         {u"tab", TThemeClass::Tab},            {u"tooltip", TThemeClass::ToolTip},
    {u"toolbar", TThemeClass::ToolBar},
};

}  // namespace

BOOL IsThemeActive() { return true; }
BOOL IsAppThemed() { return true; }

// The list holds names parted by semicolons, and the first known one wins: "Foo;Button" skips
// "Foo" and opens the button class. A null list or one without a known name gives null. Each
// success makes a new handle, which the caller gives back through CloseThemeData.
HTHEME OpenThemeData(HWND, const Char* ClassList) {
  if (!ClassList) return nullptr;
  String list = ClassList;
  size_t start = 0;
  // At the last name end is list.size(), so start becomes size + 1 and the loop stops. An empty
  // list runs once with an empty name, which matches no class.
  while (start <= list.size()) {
    size_t end = list.find(u';', start);
    if (end == String::npos) end = list.size();
    const String name = Trim(list.substr(start, end - start));
    for (const TClassName& c : ClassNames)
      if (SameText(name, c.Name)) {
        auto* theme = new TThemeData(c.Class);
        std::lock_guard<std::mutex> guard(ThemeDataLock);
        LiveThemeData().insert(theme);
        return theme;
      }
    start = end + 1;
  }
  return nullptr;
}

HRESULT CloseThemeData(HTHEME Theme) {
  std::lock_guard<std::mutex> guard(ThemeDataLock);
  // erase answers 0 for a handle that is not open, so closing one twice returns E_INVALIDARG
  // instead of deleting it again.
  if (!Theme || !LiveThemeData().erase(Theme)) return E_INVALIDARG;
  delete Theme;
  return S_OK;
}

HRESULT DrawThemeBackground(HTHEME Theme, HDC DC, Integer PartId, Integer StateId, const TRect* Rect,
                            const TRect* Clip) {
  const TThemeData* t = Checked(Theme);
  TLook look;
  // Everything is tested before the DC is touched, so a refused call paints nothing.
  if (!t || !DC || !Rect || !LookOf(t->Class, PartId, StateId, look)) return E_INVALIDARG;
  TSavedDC saved(DC);
  // Intersecting can only narrow the clip region the caller already had. The DC state is saved
  // before this, so the narrower region need not be undone by hand.
  if (Clip) IntersectClipRect(DC, Clip->Left, Clip->Top, Clip->Right, Clip->Bottom);
  PaintPart(DC, t->Class, PartId, StateId, *Rect, look);
  return S_OK;
}

HRESULT DrawThemeText(HTHEME Theme, HDC DC, Integer PartId, Integer StateId, const Char* Text, Integer CharCount,
                      DWORD TextFlags, DWORD, const TRect* Rect) {
  const TThemeData* t = Checked(Theme);
  TLook look;
  if (!t || !DC || !Rect || !Text || !LookOf(t->Class, PartId, StateId, look)) return E_INVALIDARG;
  TSavedDC saved(DC);
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, look.TextColor);
  // DrawText may write to its rectangle, as it does with DT_CALCRECT, while the caller's is const;
  // hence a copy.
  TRect r = *Rect;
  DrawText(DC, Text, CharCount, &r, TextFlags);
  return S_OK;
}

HRESULT GetThemePartSize(HTHEME Theme, HDC, Integer PartId, Integer StateId, const TRect* Rect, THEMESIZE Size,
                         TSize* Result) {
  const TThemeData* t = Checked(Theme);
  TLook look;
  if (!t || !Result || !LookOf(t->Class, PartId, StateId, look)) return E_INVALIDARG;
  // A size of (0, 0) means the part has no size of its own. A push button asked with TS_DRAW and a
  // rectangle of 80 x 24 answers 80 x 24; with another size kind or without Rect it answers (0,
  // 0), still with S_OK.
  TSize s(0, 0);
  switch (t->Class) {
    case TThemeClass::Button:
      if (PartId == BP_RADIOBUTTON || PartId == BP_CHECKBOX) s = TSize(13, 13);
      break;
    case TThemeClass::ComboBox:
      if (PartId != CP_BORDER && PartId != CP_READONLY) s = TSize(17, 20);
      break;
    case TThemeClass::Header:
      if (PartId == HP_HEADERSORTARROW) s = TSize(9, 5);
      break;
    // The parts up to SPNP_DOWN are stacked one above the other and so are wide and low; the
    // horizontal pair stands side by side and is narrow and high.
    case TThemeClass::Spin: s = PartId <= SPNP_DOWN ? TSize(15, 10) : TSize(10, 15); break;
    case TThemeClass::ScrollBar:
      if (PartId == SBP_ARROWBTN || PartId == SBP_SIZEBOX) s = TSize(17, 17);
      else if (PartId == SBP_THUMBBTNHORZ || PartId == SBP_THUMBBTNVERT) s = TSize(8, 8);
      break;
    case TThemeClass::ToolBar:
      if (PartId == TP_SEPARATOR) s = TSize(6, 6);
      else if (PartId == TP_SPLITBUTTONDROPDOWN) s = TSize(12, 12);
      break;
    default: break;
  }
  // Stretching parts take the size they are drawn in.
  if (Size == TS_DRAW && Rect && s == TSize(0, 0)) s = TSize(Rect->Width(), Rect->Height());
  *Result = s;
  return S_OK;
}

HRESULT GetThemeBackgroundContentRect(HTHEME Theme, HDC, Integer PartId, Integer StateId, const TRect* Bounds,
                                      TRect* Content) {
  const TThemeData* t = Checked(Theme);
  TLook look;
  if (!t || !Bounds || !Content || !LookOf(t->Class, PartId, StateId, look)) return E_INVALIDARG;
  // Works on a copy and writes at the end, so Bounds and Content may be the same rectangle.
  TRect r = *Bounds;
  // A push button keeps 3 pixels free, which clears the double frame of its default state: bounds
  // of (0, 0, 75, 25) give (3, 3, 72, 22). Other parts lose just the pixel of their border, if
  // they have one.
  const Integer inset = t->Class == TThemeClass::Button && PartId == BP_PUSHBUTTON ? 3
                        : look.Border != None                                      ? 1
                                                                                   : 0;
  InflateRect(&r, -inset, -inset);
  *Content = r;
  return S_OK;
}

HRESULT GetThemeColor(HTHEME Theme, Integer PartId, Integer StateId, Integer PropId, COLORREF* Color) {
  const TThemeData* t = Checked(Theme);
  TLook look;
  if (!t || !Color || !LookOf(t->Class, PartId, StateId, look)) return E_INVALIDARG;
  // Stays None for an unknown property as well as for a colour the look lacks, such as the border
  // of a progress chunk. Both return E_INVALIDARG and leave *Color as it was.
  COLORREF c = None;
  if (PropId == TMT_FILLCOLOR) c = look.Fill;
  else if (PropId == TMT_BORDERCOLOR) c = look.Border;
  else if (PropId == TMT_TEXTCOLOR) c = look.TextColor;
  if (c == None) return E_INVALIDARG;
  *Color = c;
  return S_OK;
}

// A state other than 0 has to lie in the part's own range, so a push button in state 7 counts as
// not defined.
BOOL IsThemePartDefined(HTHEME Theme, Integer PartId, Integer StateId) {
  const TThemeData* t = Checked(Theme);
  TLook look;
  // State 0 asks about the part in any state.
  return t && LookOf(t->Class, PartId, StateId == 0 ? 1 : StateId, look);
}

BOOL IsThemeBackgroundPartiallyTransparent(HTHEME Theme, Integer PartId, Integer StateId) {
  const TThemeData* t = Checked(Theme);
  TLook look;
  if (!t || !LookOf(t->Class, PartId, StateId, look)) return false;
  // Radio buttons and check boxes have a fill but cover just their small box, and a group box is a
  // mere frame, so the background shows around or inside them.
  return look.Fill == None || (t->Class == TThemeClass::Button && PartId != BP_PUSHBUTTON);
}

HRESULT DrawThemeEdge(HTHEME Theme, HDC DC, Integer, Integer, const TRect* DestRect, UINT Edge, UINT Flags,
                      TRect* ContentRect) {
  if (!Checked(Theme) || !DC || !DestRect) return E_INVALIDARG;
  TRect r = *DestRect;
  // The part and state are not used: this is the classic system edge. BF_ADJUST makes DrawEdge
  // shrink r to the area inside the edge, which is what ContentRect receives.
  DrawEdge(DC, &r, Edge, Flags | BF_ADJUST);
  if (ContentRect) *ContentRect = r;
  return S_OK;
}

// The parent window is not asked to paint; the area gets the plain button face colour. The brush
// belongs to the system and must not be deleted.
HRESULT DrawThemeParentBackground(HWND, HDC DC, const TRect* Rect) {
  if (!DC || !Rect) return E_INVALIDARG;
  FillRect(DC, Rect, GetSysColorBrush(COLOR_BTNFACE));
  return S_OK;
}

HRESULT GetCurrentThemeName(Char* ThemeFileName, Integer MaxNameChars, Char* ColorBuff, Integer MaxColorChars,
                            Char* SizeBuff, Integer MaxSizeChars) {
  auto put = [](Char* Buffer, Integer Max, const String& Value) {
    // A caller who does not want one of the three names passes null or a length of 0 for it.
    if (!Buffer || Max <= 0) return;
    // One place is kept for the closing zero: with Max 5, "NormalSize" is cut to "Norm". A
    // shortened name still ends in S_OK.
    const size_t n = std::min(size_t(Max - 1), Value.size());
    std::copy(Value.begin(), Value.begin() + std::ptrdiff_t(n), Buffer);
    Buffer[n] = 0;
  };
  put(ThemeFileName, MaxNameChars, u"Default.msstyles");
  put(ColorBuff, MaxColorChars, u"NormalColor");
  put(SizeBuff, MaxSizeChars, u"NormalSize");
  return S_OK;
}

// From here to IsThemeDialogTextureEnabled nothing is stored by window: the setters report success
// without effect and the getters give a fixed answer.
HRESULT SetWindowTheme(HWND, const Char*, const Char*) { return S_OK; }
HTHEME GetWindowTheme(HWND) { return nullptr; }
HRESULT EnableTheming(BOOL) { return S_OK; }
HRESULT EnableThemeDialogTexture(HWND, DWORD) { return S_OK; }
BOOL IsThemeDialogTextureEnabled(HWND) { return false; }
DWORD GetThemeAppProperties() { return AppProperties; }
void SetThemeAppProperties(DWORD Flags) { AppProperties = Flags; }

namespace {

// The entries that have no counterpart here: found, so a loader that insists on every name
// starts, and answering E_NOTIMPL to whoever calls them.
HRESULT NotAvailable() { return E_NOTIMPL; }

using TProc = void (*)();
// Brings functions of different signatures to one pointer type so that they fit in one table.
// Whoever receives the pointer has to cast it back to the function's real type before calling it.
template <class F>
TProc Proc(F* Function) {
  return reinterpret_cast<TProc>(Function);
}

}  // namespace

// Looks a function up by its exact name, case included, and gives null for a null or unlisted
// name. A pointer alone does not prove the function does its work, as many names lead to
// NotAvailable.
void (*ThemeProcAddress(const char* Name))() {
  if (!Name) return nullptr;
  struct TEntry {
    const char* Name;
    TProc Address;
  };
  // A function implemented later has to replace its NotAvailable entry here, or callers who load
  // by name will go on getting E_NOTIMPL.
  static const TEntry entries[] = {
      {"OpenThemeData", Proc(&OpenThemeData)},
      {"CloseThemeData", Proc(&CloseThemeData)},
      {"DrawThemeBackground", Proc(&DrawThemeBackground)},
      {"DrawThemeText", Proc(&DrawThemeText)},
      {"GetThemeBackgroundContentRect", Proc(&GetThemeBackgroundContentRect)},
      {"GetThemeBackgroundExtent", Proc(&NotAvailable)},
      {"GetThemeTextExtent", Proc(&NotAvailable)},
      {"GetThemeTextMetrics", Proc(&NotAvailable)},
      {"GetThemeBackgroundRegion", Proc(&NotAvailable)},
      {"HitTestThemeBackground", Proc(&NotAvailable)},
      {"DrawThemeEdge", Proc(&DrawThemeEdge)},
      {"DrawThemeIcon", Proc(&NotAvailable)},
      {"IsThemePartDefined", Proc(&IsThemePartDefined)},
      {"IsThemeBackgroundPartiallyTransparent", Proc(&IsThemeBackgroundPartiallyTransparent)},
      {"GetThemeColor", Proc(&GetThemeColor)},
      {"GetThemeMetric", Proc(&NotAvailable)},
      {"GetThemeString", Proc(&NotAvailable)},
      {"GetThemeBool", Proc(&NotAvailable)},
      {"GetThemeInt", Proc(&NotAvailable)},
      {"GetThemeEnumValue", Proc(&NotAvailable)},
      {"GetThemePosition", Proc(&NotAvailable)},
      {"GetThemeFont", Proc(&NotAvailable)},
      {"GetThemeRect", Proc(&NotAvailable)},
      {"GetThemeMargins", Proc(&NotAvailable)},
      {"GetThemeIntList", Proc(&NotAvailable)},
      {"SetWindowTheme", Proc(&SetWindowTheme)},
      {"GetThemeFilename", Proc(&NotAvailable)},
      {"GetThemeSysColor", Proc(&NotAvailable)},
      {"GetThemeSysColorBrush", Proc(&NotAvailable)},
      {"GetThemeSysBool", Proc(&NotAvailable)},
      {"GetThemeSysSize", Proc(&NotAvailable)},
      {"GetThemeSysFont", Proc(&NotAvailable)},
      {"GetThemeSysString", Proc(&NotAvailable)},
      {"GetThemeSysInt", Proc(&NotAvailable)},
      {"IsThemeActive", Proc(&IsThemeActive)},
      {"IsAppThemed", Proc(&IsAppThemed)},
      {"GetWindowTheme", Proc(&GetWindowTheme)},
      {"EnableThemeDialogTexture", Proc(&EnableThemeDialogTexture)},
      {"IsThemeDialogTextureEnabled", Proc(&IsThemeDialogTextureEnabled)},
      {"GetThemeAppProperties", Proc(&GetThemeAppProperties)},
      {"SetThemeAppProperties", Proc(&SetThemeAppProperties)},
      {"GetCurrentThemeName", Proc(&GetCurrentThemeName)},
      {"GetThemeDocumentationProperty", Proc(&NotAvailable)},
      {"GetThemePartSize", Proc(&GetThemePartSize)},
      {"DrawThemeParentBackground", Proc(&DrawThemeParentBackground)},
      {"EnableTheming", Proc(&EnableTheming)},
  };
  for (const TEntry& e : entries)
    if (std::strcmp(e.Name, Name) == 0) return e.Address;
  return nullptr;
}
