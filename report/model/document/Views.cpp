/*
 * Turns a view's bounds, fill and frame into canvas drawing, and carries its data link, printed
 * texts, difference text and published properties. Draw first has SetupDrawArea convert report
 * units to device pixels kept in FX to FDY, then paints the background, then the frame over it;
 * the other drawing methods read those fields, so they depend on that call. PaintFrame tries to
 * draw the solid sides in one go and otherwise hands each side to DrawFrameLine, which picks the
 * method for its style. While printing, BeforePrint saves the tag and URL, GetData expands them
 * and AfterPrint puts them back.
 */
#include "report/model/document/Views.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/graphics/GdiGuards.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Strings.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/document/Report.h"
#include "report/model/base/XmlDocument.h"
#include "report/model/document/XmlSerializer.h"

TESSOR_IMPLEMENT_CLASS(TfrxFrameLine, TPersistent)
TESSOR_IMPLEMENT_CLASS(TfrxFrame, TPersistent)
TESSOR_IMPLEMENT_CLASS(TfrxView, TfrxReportComponent)
TESSOR_IMPLEMENT_CLASS(TfrxStretcheable, TfrxView)

Integer frxDeviceRound(Extended Value) {
  // Well inside Integer, so that sums of a few device values cannot overflow either.
  constexpr Extended Limit = 268435456;
  // Not-a-number compares false with both limits and would reach the cast, so it is caught first.
  if (std::isnan(Value)) return 0;
  if (Value > Limit) return Integer(Limit);
  if (Value < -Limit) return -Integer(Limit);
  return Integer(Round(Value));
}

// ---------------------------------------------------------------------------------------------
// Frames

void TfrxFrameLine::Assign(TPersistent* Source) {
  // A source of another class is ignored. FFrame is not copied, so the line keeps its own frame.
  auto* src = dynamic_cast<TfrxFrameLine*>(Source);
  if (!src) return;
  FColor = src->FColor;
  FStyle = src->FStyle;
  FWidth = src->FWidth;
}

// A side without a frame counts as stored in full; one with a frame only where it departs from
// that frame.
bool TfrxFrameLine::IsColorStored() const { return !FFrame || FColor != FFrame->Color(); }
bool TfrxFrameLine::IsStyleStored() const { return !FFrame || FStyle != FFrame->Style(); }
bool TfrxFrameLine::IsWidthStored() const { return !FFrame || FWidth != FFrame->Width(); }

TfrxFrame::TfrxFrame() = default;

TfrxFrame::~TfrxFrame() = default;

void TfrxFrame::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TfrxFrame*>(Source);
  if (!src) return;
  // Fields are copied directly: the setters would spread the frame's colour, style and width over
  // the sides. The sides follow one by one, so differing sides survive the copy.
  FColor = src->FColor;
  FDropShadow = src->FDropShadow;
  FShadowWidth = src->FShadowWidth;
  FShadowColor = src->FShadowColor;
  FStyle = src->FStyle;
  FTyp = src->FTyp;
  FWidth = src->FWidth;
  FLeftLine.Assign(&src->FLeftLine);
  FTopLine.Assign(&src->FTopLine);
  FRightLine.Assign(&src->FRightLine);
  FBottomLine.Assign(&src->FBottomLine);
}

// Overwrites the colour of every side, so a side that is to differ has to be set after the frame.
// SetStyle and SetWidth work the same way.
void TfrxFrame::SetColor(TColor Value) {
  FColor = Value;
  for (TfrxFrameLine* l : {&FLeftLine, &FTopLine, &FRightLine, &FBottomLine})
    l->SetColor(Value);
}

void TfrxFrame::SetStyle(TfrxFrameStyle Value) {
  FStyle = Value;
  for (TfrxFrameLine* l : {&FLeftLine, &FTopLine, &FRightLine, &FBottomLine})
    l->SetStyle(Value);
}

void TfrxFrame::SetWidth(Extended Value) {
  FWidth = Value;
  for (TfrxFrameLine* l : {&FLeftLine, &FTopLine, &FRightLine, &FBottomLine})
    l->SetWidth(Value);
}

// ---------------------------------------------------------------------------------------------
// TfrxView

TfrxView::TfrxView(TComponent* AOwner)
    : TfrxReportComponent(AOwner) {
  FComponentStyle.Include(csDefaultDiff);
}

TfrxView::~TfrxView() = default;

bool TfrxView::IsDataField() const { return FDataSet && !FDataField.empty(); }

void TfrxView::SetDataSet(TfrxDataSet* Value) {
  FDataSet = Value;
  FDataSetName = Value ? Value->UserName() : String();
  // Told when the data set goes away (this class hears of no other).
  if (Value) Value->FreeNotification(this);
}

// The live data set's name wins, so a rename shows at once; the stored name serves while no data
// set is linked.
String TfrxView::DataSetName() const { return FDataSet ? FDataSet->UserName() : FDataSetName; }

void TfrxView::SetDataSetName(const String& Value) {
  FDataSetName = Value;
  FDataSet = FindDataSet(FDataSet, Value);
  if (FDataSet) FDataSet->FreeNotification(this);
}

// Drops the pointer before it can dangle. FDataSetName stays, so DataSetName still answers with
// the name last stored.
void TfrxView::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxReportComponent::Notification(AComponent, Operation);
  // The component may be half destroyed: only its address is compared.
  if (Operation == opRemove && FDataSet && static_cast<TComponent*>(FDataSet) == AComponent)
    FDataSet = nullptr;
}

void TfrxView::SetupDrawArea(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
                             Extended OffsetY) {
  FCanvas = Canvas;
  FScaleX = ScaleX;
  FScaleY = ScaleY;
  FOffsetX = OffsetX;
  FOffsetY = OffsetY;
  const Extended left = AbsLeft(), top = AbsTop();
  // Both edges are rounded from their absolute positions instead of rounding the width, so
  // touching objects share a pixel edge. With scale 1.1, left 3 and width 3 the edges are 3.3 and
  // 6.6, giving FX 3 and FX1 7; a neighbour starting at 6 also gets 7.
  FX = frxDeviceRound(OffsetX + ScaleX * left);
  FY = frxDeviceRound(OffsetY + ScaleY * top);
  FX1 = frxDeviceRound(OffsetX + ScaleX * (left + Width()));
  FY1 = frxDeviceRound(OffsetY + ScaleY * (top + Height()));
  // The shadow lies inside the object's bounds.
  if (FFrame.DropShadow()) {
    FX1 -= frxDeviceRound(ScaleX * FFrame.ShadowWidth());
    FY1 -= frxDeviceRound(ScaleY * FFrame.ShadowWidth());
  }
  FDX = FX1 - FX;
  FDY = FY1 - FY;
  // The horizontal scale sets the frame's thickness for all sides, upright or not.
  FFrameWidth = frxDeviceRound(ScaleX * FFrame.Width());
}

namespace {

bool IsHatch(TBrushStyle S) { return S >= bsHorizontal && S <= bsDiagCross; }

// Hatch brushes count from bsHorizontal.
Integer HatchOf(TBrushStyle S) { return Integer(S) - Integer(bsHorizontal); }

}  // namespace

void TfrxView::PaintBackground() {
  if (!FCanvas) return;
  FCanvas->Brush()->SetStyle(FBrushStyle);
  if (FColor != clNone) {
    FCanvas->Brush()->SetColor(FColor);
    FCanvas->Brush()->SetStyle(bsSolid);
    FCanvas->FillRect(TRect(FX, FY, FX1, FY1));
  }
  // A hatch in no colour shows nothing.
  if (IsHatch(FBrushStyle) && FFrame.Color() != clNone) {
    HDC dc = FCanvas->Handle();
    TGdiHandle<HBRUSH> hatch(CreateHatchBrush(HatchOf(FBrushStyle), ColorToRGB(FFrame.Color())));
    if (!hatch) return;
    TSelectObject brush(dc, hatch);
    // No outline: whatever pen the canvas holds from earlier drawing must not show here.
    TSelectObject pen(dc, GetStockObject(NULL_PEN));
    ::Rectangle(dc, FX, FY, FX1 + 1, FY1 + 1);
  }
}

// Draws w lines side by side with the current canvas pen, which has to be one pixel wide for the
// thickness to come out right.
void TfrxView::DrawThickLine(Integer x, Integer y, Integer x1, Integer y1, Integer w) {
  if (!FCanvas) return;
  if (w == 0) w = 1;
  // The offsets centre the bundle: width 3 gives -1 to 1, width 4 gives -2 to 1, with the extra
  // line on the upper or left side.
  const Integer from = -(w / 2);
  const Integer to = w % 2 == 0 ? w / 2 - 1 : w / 2;
  // The copies are shifted across the line's main direction; an exact diagonal shifts sideways.
  // Int64 keeps the differences from overflowing.
  const bool horizontal = std::abs(Int64(x1) - x) > std::abs(Int64(y1) - y);
  for (Integer i = from; i <= to; ++i) {
    if (horizontal) {
      FCanvas->MoveTo(x, y + i);
      FCanvas->LineTo(x1, y1 + i);
    } else {
      FCanvas->MoveTo(x + i, y);
      FCanvas->LineTo(x1 + i, y1);
    }
  }
}

// Used when no dotted pen can be created: the pattern is painted into a one-bit mask, then the
// colour is put through the mask onto DC.
void DrawDottedLineMask(HDC DC, Integer x, Integer y, Integer x1, Integer y1, Integer d,
                        TfrxFrameStyle Style, TColor Color) {
  if (!DC || Color == clNone) return;
  d = std::max(d, 1);
  Integer w = x1 - x, h = y1 - y;
  // A straight line has no extent across itself and gets the dot size d there, so the loops below
  // place a single row of dots.
  if (w == 0) w = d;
  if (h == 0) h = d;
  if (w < 0 || h < 0) {
    // Drawn from the other end.
    if (w < 0) {
      x = x1;
      w = -w;
    }
    if (h < 0) {
      y = y1;
      h = -h;
    }
  }
  // A mask beyond any page is a broken file, not a frame worth the memory.
  if (Int64(w) * h > (Int64(1) << 26)) return;
  TDcHandle mem(CreateCompatibleDC(nullptr));
  TGdiHandle<HBITMAP> mask(CreateBitmap(w, h, 1, 1, nullptr));
  if (!mem || !mask) return;
  {
    TSelectObject bitmap(mem, mask);
    PatBlt(mem, 0, 0, w, h, WHITENESS);
    TSelectObject pen(mem, GetStockObject(NULL_PEN));
    TSelectObject brush(mem, GetStockObject(BLACK_BRUSH));
    // A dot of d and a gap of d: with d = 3 the dots begin at 0, 6, 12 and so on, and the last one
    // is cut off at the mask's edge if it does not fit.
    for (Integer cy = 0; cy < h; cy += 2 * d)
      for (Integer cx = 0; cx < w; cx += 2 * d) {
        if (d < 2) {
          SetPixelV(mem, cx, cy, RGB(0, 0, 0));
        } else if (Style == fsAltDot) {
          // A null pen leaves the right and bottom edges out.
          ::Ellipse(mem, cx, cy, cx + d + 1, cy + d + 1);
        } else {
          TRect r(cx, cy, cx + d, cy + d);
          ::FillRect(mem, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
      }
  }
  TSelectObject bitmap(mem, mask);
  TGdiHandle<HBRUSH> colour(CreateSolidBrush(ColorToRGB(Color)));
  TSelectObject brush(DC, colour);
  // Copying from a one-bit bitmap turns its 0 bits into the text colour and its 1 bits into the
  // background colour, so these have to be black and white for the mask to work. The target shifts
  // by d / 2 to centre the dots on the line.
  COLORREF oldText = SetTextColor(DC, RGB(0, 0, 0));
  COLORREF oldBack = SetBkColor(DC, RGB(255, 255, 255));
  // Where the mask is black the brush, elsewhere the page as it was.
  BitBlt(DC, x - d / 2, y - d / 2, w, h, mem, 0, 0, 0x00B8074A);
  SetTextColor(DC, oldText);
  SetBkColor(DC, oldBack);
}

// Draws one side in the manner of its style. StartDrawn and EndDrawn tell whether the adjoining
// sides at the two ends are drawn. The caller has set the canvas pen for this line, which the
// dashed and double styles use.
void TfrxView::DrawFrameLine(Integer x, Integer y, Integer x1, Integer y1, TfrxFrameLine* Line,
                             TfrxFrameType Side, bool StartDrawn, bool EndDrawn) {
  if (!FCanvas || !Line || Line->Color() == clNone) return;
  const Integer w = std::max(frxDeviceRound(Line->Width() * FScaleX), 0);
  const bool vertical = Side == ftLeft || Side == ftRight;
  const TfrxFrameStyle style = Line->Style();

  if (style == fsSolid || style == fsDouble) {
    // An end that meets no drawn side is pulled in so the line does not stick out.
    if (vertical) {
      // The square cap of the solid pen reaches half a width past the end: with w = 4 and y = 10
      // the line starts at 12 and its cap reaches back to 10.
      if (!StartDrawn) y += w / 2;
      if (!EndDrawn) y1 -= w / 2;
    } else {
      if (!StartDrawn) x += w / 2;
      if (!EndDrawn) x1 -= w / 2;
    }
  }

  switch (style) {
    case fsSolid: DrawSolidFrameLine(x, y, x1, y1, Line, w); return;
    case fsDouble: DrawDoubleFrameLine(x, y, x1, y1, Line, Side, w, StartDrawn, EndDrawn); return;
    case fsAltDot:
    case fsSquare: DrawDottedFrameLine(x, y, x1, y1, Line, w); return;
    default:
      // Dashes: w parallel lines of the one-pixel dashed canvas pen.
      DrawThickLine(x, y, x1, y1, w);
      return;
  }
}

void TfrxView::DrawSolidFrameLine(Integer x, Integer y, Integer x1, Integer y1, TfrxFrameLine* Line,
                                  Integer w) {
  HDC dc = FCanvas->Handle();
  LOGBRUSH lb;
  lb.lbStyle = BS_SOLID;
  lb.lbColor = ColorToRGB(Line->Color());
  // Square caps make meeting sides fill their corner. If the pen cannot be created, the canvas pen
  // draws the line.
  TGdiHandle<HPEN> pen(
      ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE, DWORD(w), &lb, 0, nullptr));
  if (!pen) {
    FCanvas->MoveTo(x, y);
    FCanvas->LineTo(x1, y1);
    return;
  }
  TSelectObject select(dc, pen);
  MoveToEx(dc, x, y, nullptr);
  ::LineTo(dc, x1, y1);
}

// Returns true when the sides are dealt with and false, with nothing drawn, when PaintFrame has to
// draw them one by one.
bool TfrxView::DrawSolidFrameSides(bool Left, bool Right, bool Top, bool Bottom) {
  const TfrxFrame* f = &FFrame;
  // Clockwise from the top; each side's line and whether it is drawn.
  const TfrxFrameLine* lines[4] = {f->TopLine(), f->RightLine(), f->BottomLine(), f->LeftLine()};
  const bool drawn[4] = {Top, Right, Bottom, Left};
  const TfrxFrameLine* first = nullptr;
  // Every drawn side must be solid and match the first in colour and width, as one pen serves them
  // all; sides that are not drawn do not count.
  for (Integer i = 0; i < 4; ++i) {
    if (!drawn[i]) continue;
    if (!first) first = lines[i];
    if (lines[i]->Style() != fsSolid || lines[i]->Color() != first->Color() || lines[i]->Width() != first->Width())
      return false;
  }
  if (!first || f->Style() != fsSolid) return false;
  if (first->Color() == clNone) return true;
  // Square-capped sides that meet cover what one stroke through their corners with mitred
  // joins covers: one pen for the frame and one stroke per run of sides that meet.
  const Integer w = std::max(frxDeviceRound(first->Width() * FScaleX), 0);
  LOGBRUSH lb;
  lb.lbStyle = BS_SOLID;
  lb.lbColor = ColorToRGB(first->Color());
  TGdiHandle<HPEN> pen(
      ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_MITER, DWORD(w), &lb, 0, nullptr));
  if (!pen) return false;
  HDC dc = FCanvas->Handle();
  TSelectObject select(dc, pen);
  // The corners clockwise from the top left; side i runs from corner i to corner i + 1. An end
  // that meets no drawn side is pulled in so the line does not stick out, as on its own.
  const TPoint corners[4] = {TPoint(FX, FY), TPoint(FX1, FY), TPoint(FX1, FY1), TPoint(FX, FY1)};
  // Moves an end inwards along its own side. Sides 2 and 3 run leftwards and upwards, so their
  // signs are reversed: with w = 4 the bottom side starts at FX1 - 2 and ends at FX + 2.
  auto pulled = [&](Integer Side, bool AtStart) {
    TPoint p = corners[(Side + (AtStart ? 0 : 1)) % 4];
    const Integer d = AtStart ? w / 2 : -(w / 2);
    switch (Side) {
      case 0: p.X += d; break;
      case 1: p.Y += d; break;
      case 2: p.X -= d; break;
      default: p.Y -= d; break;
    }
    return p;
  };
  // A closed frame has no side without a drawn neighbour before it, so the search for runs below
  // would find nothing.
  if (Top && Right && Bottom && Left) {
    const TPoint box[5] = {corners[0], corners[1], corners[2], corners[3], corners[0]};
    ::Polyline(dc, box, 5);
    return true;
  }
  // Each run starts at a drawn side whose neighbour before it is not drawn.
  for (Integer start = 0; start < 4; ++start) {
    // (start + 3) % 4 is the side before. With only left and top drawn, side 3 starts the single
    // run, from the bottom left corner over the top left one to the top right; side 0 is passed
    // over because side 3 is drawn.
    if (!drawn[start] || drawn[(start + 3) % 4]) continue;
    TPoint pts[5];
    Integer n = 0;
    pts[n++] = pulled(start, true);
    Integer side = start;
    while (drawn[(side + 1) % 4]) {
      side = (side + 1) % 4;
      pts[n++] = corners[side];
    }
    pts[n++] = pulled(side, false);
    ::Polyline(dc, pts, n);
  }
  return true;
}

void TfrxView::DrawDoubleFrameLine(Integer x, Integer y, Integer x1, Integer y1, TfrxFrameLine* Line,
                                   TfrxFrameType Side, Integer w, bool StartDrawn, bool EndDrawn) {
  const bool vertical = Side == ftLeft || Side == ftRight;
  const Integer e1 = StartDrawn ? w : 0, e2 = EndDrawn ? w : 0;
  const bool farSide = Side == ftRight || Side == ftBottom;
  // The outer line runs on past the ends, the inner one stops short of them.
  const Integer a1 = farSide ? e1 : -e1, a2 = farSide ? e2 : -e2;
  // Opposite shifts for the second line. For a left side at x = 10 from 10 to 50 with w = 2 and
  // both neighbours drawn, the outer line is at 8 from 8 to 52 and the inner at 12 from 12 to 48.
  const Integer b1 = -a1, b2 = -a2;
  TPen* pen = FCanvas->Pen();
  if (vertical) {
    FCanvas->MoveTo(x - w, y + a1);
    FCanvas->LineTo(x1 - w, y1 - a2);
  } else {
    FCanvas->MoveTo(x + a1, y - w);
    FCanvas->LineTo(x1 - a2, y1 - w);
  }
  // The strip between the lines gets the view's colour, or stays as it was without one; the pen
  // then has to return to the line's colour for the second line.
  if (FColor != clNone) {
    pen->SetColor(FColor);
    FCanvas->MoveTo(x, y);
    FCanvas->LineTo(x1, y1);
  }
  pen->SetColor(Line->Color());
  if (vertical) {
    FCanvas->MoveTo(x + w, y + b1);
    FCanvas->LineTo(x1 + w, y1 - b2);
  } else {
    FCanvas->MoveTo(x + b1, y + w);
    FCanvas->LineTo(x1 - b2, y1 + w);
  }
}

void TfrxView::DrawDottedFrameLine(Integer x, Integer y, Integer x1, Integer y1, TfrxFrameLine* Line,
                                   Integer w) {
  HDC dc = FCanvas->Handle();
  const TfrxFrameStyle style = Line->Style();
  if (FColor != clNone) {
    TPen* pen = FCanvas->Pen();
    TColor old = pen->Color();
    pen->SetColor(FColor);
    DrawThickLine(x, y, x1, y1, w);
    pen->SetColor(old);
  }
  // Dash and gap lengths in turn. A dash of length 0 leaves only its two round caps, which
  // together form the dot.
  DWORD pattern[2];
  DWORD caps = PS_ENDCAP_FLAT;
  if (w <= 1) {
    pattern[0] = pattern[1] = 1;
  } else if (style == fsSquare) {
    pattern[0] = pattern[1] = DWORD(w);
  } else {
    // Round dots of diameter w every 2w.
    pattern[0] = 0;
    pattern[1] = DWORD(2 * w);
    caps = PS_ENDCAP_ROUND;
  }
  LOGBRUSH lb;
  lb.lbStyle = BS_SOLID;
  lb.lbColor = ColorToRGB(Line->Color());
  TGdiHandle<HPEN> pen(ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | caps,
                                    DWORD(std::max(w, 1)), &lb, 2, pattern));
  if (!pen) {
    DrawDottedLineMask(dc, x, y, x1, y1, w, style, Line->Color());
    return;
  }
  TSelectObject select(dc, pen);
  MoveToEx(dc, x, y, nullptr);
  ::LineTo(dc, x1, y1);
}

void TfrxView::PaintFrame() {
  if (!FCanvas) return;
  TfrxFrame* f = &FFrame;
  TPen* pen = FCanvas->Pen();
  // The shadow is painted before the tests below, so a view without frame sides still casts one.
  if (f->DropShadow() && f->ShadowColor() != clNone) {
    pen->SetStyle(psSolid);
    pen->SetWidth(1);
    pen->SetColor(f->ShadowColor());
    // With a = 4 DrawThickLine covers FX1 to FX1 + 3, the strip SetupDrawArea left free on the
    // right.
    const Integer a = frxDeviceRound(f->ShadowWidth() * FScaleX);
    DrawThickLine(FX1 + a / 2, FY + a, FX1 + a / 2, FY1, a);
    const Integer b = frxDeviceRound(f->ShadowWidth() * FScaleY);
    DrawThickLine(FX + b, FY1 + b / 2, FX1 + b, FY1 + b / 2, b);
  }
  // Written as a negation so that a width that is not a number also ends here.
  if (f->Typ().Empty() || f->Color() == clNone || !(f->Width() > 0)) return;

  TBrush* brush = FCanvas->Brush();
  brush->SetStyle(bsSolid);
  // The gaps of dashed sides show the fill, or the page when there is none.
  if (f->Style() != fsSolid) {
    if (FColor == clNone)
      brush->SetStyle(bsClear);
    else
      brush->SetColor(FColor);
  }
  // Sets the canvas pen for a side and returns its width: the scaled width for solid and double
  // sides, otherwise 1, because DrawThickLine builds the thickness of dashes from one-pixel lines.
  auto setPen = [&](TfrxFrameLine* line) {
    pen->SetColor(line->Color());
    Integer width = 1;
    TPenStyle ps = psSolid;
    if (line->Style() == fsSolid || line->Style() == fsDouble)
      width = std::max(frxDeviceRound(line->Width() * FScaleX), 0);
    else if (line->Style() <= fsDashDotDot)
      ps = TPenStyle(line->Style());
    // The dotted styles draw with pens of their own; the canvas pen stays plain.
    pen->SetStyle(ps);
    pen->SetWidth(width);
    return width;
  };
  const TfrxFrameTypes typ = f->Typ();
  const bool left = typ.Contains(ftLeft), right = typ.Contains(ftRight);
  const bool top = typ.Contains(ftTop), bottom = typ.Contains(ftBottom);
  if (DrawSolidFrameSides(left, right, top, bottom)) {
    // The canvas keeps the pen the sides were drawn with, as when drawn one by one: a line's
    // arrow heads take it.
    setPen(top ? f->TopLine() : right ? f->RightLine() : bottom ? f->BottomLine() : f->LeftLine());
    return;
  }
  if (left) {
    // Styles other than solid and double return 1, so 2 here means a solid or double side in a
    // frame that is not solid; it starts a pixel higher, at 19 for FY 20.
    const Integer k = setPen(f->LeftLine()) == 2 && f->Style() != fsSolid ? 1 : 0;
    DrawFrameLine(FX, FY - k, FX, FY1, f->LeftLine(), ftLeft, top, bottom);
  }
  if (right) {
    setPen(f->RightLine());
    DrawFrameLine(FX1, FY, FX1, FY1, f->RightLine(), ftRight, top, bottom);
  }
  if (top) {
    setPen(f->TopLine());
    DrawFrameLine(FX, FY, FX1, FY, f->TopLine(), ftTop, left, right);
  }
  if (bottom) {
    // LineTo leaves out the end point, so a dashed bottom side told to end at FX1 + 1 also paints
    // FX1.
    const Integer k = setPen(f->BottomLine()) == 1 && f->Style() != fsSolid ? 1 : 0;
    DrawFrameLine(FX, FY1, FX1 + k, FY1, f->BottomLine(), ftBottom, left, right);
  }
}

void TfrxView::Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
                    Extended OffsetY) {
  SetupDrawArea(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  PaintBackground();
  PaintFrame();
}

// ---------------------------------------------------------------------------------------------
// Printing

void TfrxView::ExpandBracketedText(String& S) {
  TfrxReport* report = Report();
  if (!report) return;
  // 1-based; the last character never opens an expression.
  Integer i = 1;
  while (i < Integer(S.size())) {
    if (S[size_t(i - 1)] != u'[') {
      ++i;
      continue;
    }
    Integer start = i, end = i;
    // start and end come back as the 1-based positions of the brackets; equal positions mean no
    // expression was found, and the bracket stays as plain text.
    String expr = FindBracketExpression(S, u"[", u"]", start, end);
    if (end == start) {
      ++i;
      continue;
    }
    String value = VarToStr(report->Calc(expr));
    S.replace(size_t(start - 1), size_t(end - start + 1), value);
    // Goes on behind the inserted value, so brackets inside it are not evaluated. "A[x]B" with x =
    // 17 becomes "A17B" and the scan resumes at position 4.
    i = start + Integer(value.size());
  }
}

void TfrxView::BeforePrint() {
  TfrxReportComponent::BeforePrint();
  // Kept before GetData replaces the expressions, so AfterPrint can bring them back for the next
  // printing.
  FTempTag = FTagStr;
  FTempURL = FURL;
  if (TfrxReport* report = Report()) report->SetSelfValue(this);
}

void TfrxView::GetData() {
  TfrxReportComponent::GetData();
  if (FTagStr.find(u'[') != String::npos) ExpandBracketedText(FTagStr);
  if (FURL.find(u'[') != String::npos) ExpandBracketedText(FURL);
}

void TfrxView::AfterPrint() {
  TfrxReportComponent::AfterPrint();
  FTagStr = FTempTag;
  FURL = FTempURL;
}

// ---------------------------------------------------------------------------------------------
// Difference texts

namespace {

void FrameDiff(String& s, TfrxFrame* f, TfrxFrame* rf) {
  const bool colour = f->Color() != rf->Color();
  if (colour) AddDiffAttr(s, u"Frame.Color", IntToStr(Integer(f->Color())));
  if (f->DropShadow() != rf->DropShadow())
    AddDiffAttr(s, u"Frame.DropShadow", DiffBoolText(f->DropShadow()));
  if (f->ShadowColor() != rf->ShadowColor())
    AddDiffAttr(s, u"Frame.ShadowColor", IntToStr(Integer(f->ShadowColor())));
  if (FloatsDiffer(f->ShadowWidth(), rf->ShadowWidth()))
    AddDiffAttr(s, u"Frame.ShadowWidth", frxFloatToXMLText(f->ShadowWidth()));
  const bool style = f->Style() != rf->Style();
  if (style) AddDiffAttr(s, u"Frame.Style", IntToStr(Integer(f->Style())));
  if (f->Typ() != rf->Typ()) AddDiffAttr(s, u"Frame.Typ", IntToStr(Int64(f->Typ().Bits())));
  const bool width = FloatsDiffer(f->Width(), rf->Width());
  if (width) AddDiffAttr(s, u"Frame.Width", frxFloatToXMLText(f->Width()));
  const struct {
    const char16_t* Prefix;
    TfrxFrameLine* Line;
    TfrxFrameLine* Ref;
  } sides[] = {{u"Frame.LeftLine", f->LeftLine(), rf->LeftLine()},
               {u"Frame.TopLine", f->TopLine(), rf->TopLine()},
               {u"Frame.RightLine", f->RightLine(), rf->RightLine()},
               {u"Frame.BottomLine", f->BottomLine(), rf->BottomLine()}};
  // A side is measured against its own frame when the frame's value was written (the reader
  // sets it on all sides first), otherwise against the reference side.
  for (const auto& side : sides) {
    const String prefix = side.Prefix;
    TfrxFrameLine* l = side.Line;
    // If the frame went from black to red and the sides with it, only Frame.Color is written; a
    // left side still black adds Frame.LeftLine.Color, although it equals the reference side.
    if (colour ? l->Color() != f->Color() : l->Color() != side.Ref->Color())
      AddDiffAttr(s, prefix + u".Color", IntToStr(Integer(l->Color())));
    if (style ? l->Style() != f->Style() : l->Style() != side.Ref->Style())
      AddDiffAttr(s, prefix + u".Style", IntToStr(Integer(l->Style())));
    if (width ? FloatsDiffer(l->Width(), f->Width()) : FloatsDiffer(l->Width(), side.Ref->Width()))
      AddDiffAttr(s, prefix + u".Width", frxFloatToXMLText(l->Width()));
  }
}

}  // namespace

String TfrxView::Diff(TfrxComponent* AComponent) {
  String s = BaseComponentDiff(this, AComponent);
  auto* v = dynamic_cast<TfrxView*>(AComponent);
  // For null or a component that is not a view only the common part is written.
  if (!v) return s;
  if (FBrushStyle != v->FBrushStyle) AddDiffAttr(s, u"BrushStyle", IntToStr(Integer(FBrushStyle)));
  if (FAlign != v->FAlign) AddDiffAttr(s, u"Align", IntToStr(Integer(FAlign)));
  if (FColor != v->FColor) AddDiffAttr(s, u"Color", IntToStr(Integer(FColor)));
  FrameDiff(s, &FFrame, &v->FFrame);
  if (FCursor != v->FCursor) AddDiffAttr(s, u"Cursor", IntToStr(Integer(FCursor)));
  if (FPrintable != v->FPrintable) AddDiffAttr(s, u"Printable", DiffBoolText(FPrintable));
  // Free text may hold quotes or markup characters and is escaped; the numbers above need none.
  if (FTagStr != v->FTagStr) AddDiffAttr(s, u"TagStr", XMLEscapeText(FTagStr));
  if (FURL != v->FURL) AddDiffAttr(s, u"URL", XMLEscapeText(FURL));
  return s;
}

// ---------------------------------------------------------------------------------------------
// Published properties

void RegisterViewProps() {
  RegisterClassProps<TfrxFrameLine>([](TPropRegistrar<TfrxFrameLine>& r) {
    // No defaults: a side is written whenever it differs from its frame.
    r.Property(u"Color", &TfrxFrameLine::Color, &TfrxFrameLine::SetColor)
        .Type(ColorTypeInfo())
        .NoDefault()
        .Stored(&TfrxFrameLine::IsColorStored);
    r.Property(u"Style", &TfrxFrameLine::Style, &TfrxFrameLine::SetStyle)
        .NoDefault()
        .Stored(&TfrxFrameLine::IsStyleStored);
    r.Property(u"Width", &TfrxFrameLine::Width, &TfrxFrameLine::SetWidth)
        .Stored(&TfrxFrameLine::IsWidthStored);
  });
  RegisterClassProps<TfrxFrame>([](TPropRegistrar<TfrxFrame>& r) {
    r.Property(u"Color", &TfrxFrame::Color, &TfrxFrame::SetColor)
        .Type(ColorTypeInfo())
        .Default(clBlack);
    r.Property(u"DropShadow", &TfrxFrame::DropShadow, &TfrxFrame::SetDropShadow).Default(false);
    r.Property(u"ShadowColor", &TfrxFrame::ShadowColor, &TfrxFrame::SetShadowColor)
        .Type(ColorTypeInfo())
        .Default(clBlack);
    r.Property(u"ShadowWidth", &TfrxFrame::ShadowWidth, &TfrxFrame::SetShadowWidth)
        .Stored(&TfrxFrame::IsShadowWidthStored);
    r.Property(u"Style", &TfrxFrame::Style, &TfrxFrame::SetStyle).Default(fsSolid);
    r.Property(u"Typ", &TfrxFrame::Typ, &TfrxFrame::SetTyp).Default(TfrxFrameTypes{});
    r.Property(u"Width", &TfrxFrame::Width, &TfrxFrame::SetWidth).Stored(&TfrxFrame::IsWidthStored);
    // Registered after Color, Style and Width, whose setters overwrite the sides: values applied
    // in this order leave a side's own settings standing.
    r.Property(u"LeftLine", &TfrxFrame::LeftLine, &TfrxFrame::SetLeftLine);
    r.Property(u"TopLine", &TfrxFrame::TopLine, &TfrxFrame::SetTopLine);
    r.Property(u"RightLine", &TfrxFrame::RightLine, &TfrxFrame::SetRightLine);
    r.Property(u"BottomLine", &TfrxFrame::BottomLine, &TfrxFrame::SetBottomLine);
  });
  // BrushStyle, Color, Frame and the like are left out here; a derived class adds the ones it
  // offers through PublishViewProps, as the shape view does.
  RegisterClassProps<TfrxView>([](TPropRegistrar<TfrxView>& r) {
    r.Property(u"Align", &TfrxView::Align, &TfrxView::SetAlign).Default(baNone);
    r.Property(u"Printable", &TfrxView::Printable, &TfrxView::SetPrintable).Default(true);
    r.Property(u"ShiftMode", &TfrxView::ShiftMode, &TfrxView::SetShiftMode).Default(smAlways);
    r.Property(u"Left", &TfrxView::Left, &TfrxView::SetLeft);
    r.Property(u"Top", &TfrxView::Top, &TfrxView::SetTop);
    r.Property(u"Width", &TfrxView::Width, &TfrxView::SetWidth);
    r.Property(u"Height", &TfrxView::Height, &TfrxView::SetHeight);
    r.Property(u"GroupIndex", &TfrxView::GroupIndex, &TfrxView::SetGroupIndex).Default(0);
    r.Property(u"Restrictions", &TfrxView::Restrictions, &TfrxView::SetRestrictions)
        .Default(TfrxRestrictions{});
    r.Property(u"Visible", &TfrxView::Visible, &TfrxView::SetVisible).Default(true);
    r.Property(u"OnAfterData", &TfrxView::OnAfterData, &TfrxView::SetOnAfterData);
    r.Property(u"OnAfterPrint", &TfrxView::OnAfterPrint, &TfrxView::SetOnAfterPrint);
    r.Property(u"OnBeforePrint", &TfrxView::OnBeforePrint, &TfrxView::SetOnBeforePrint);
    r.Property(u"OnPreviewClick", &TfrxView::OnPreviewClick, &TfrxView::SetOnPreviewClick);
    r.Property(u"OnPreviewDblClick", &TfrxView::OnPreviewDblClick,
               &TfrxView::SetOnPreviewDblClick);
    r.Property(u"Hint", &TfrxView::Hint, &TfrxView::SetHint);
    r.Property(u"ShowHint", &TfrxView::ShowHint, &TfrxView::SetShowHint).Default(false);
  });
  RegisterClassProps<TfrxStretcheable>([](TPropRegistrar<TfrxStretcheable>& r) {
    r.Property(u"StretchMode", &TfrxStretcheable::StretchMode, &TfrxStretcheable::SetStretchMode)
        .Default(smDontStretch);
  });
}
