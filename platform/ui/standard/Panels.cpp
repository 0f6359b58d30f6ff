/*
 * Draws a container as nested bands: an outer bevel, a plain border, an inner bevel, then a filled
 * middle that carries the caption. Paint works inwards by letting Frame3D shrink one rectangle,
 * and AdjustClientRect takes the same widths off the area for child controls, so the two must
 * change together. Setters that alter those widths realign the children and repaint, while the
 * border style belongs to the window itself and reaches it through CreateParams.
 */
#include "platform/ui/standard/Panels.h"

TESSOR_IMPLEMENT_CLASS(TCustomPanel, TCustomControl)
TESSOR_IMPLEMENT_CLASS(TPanel, TCustomPanel)

void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width) {
  Canvas->Pen()->SetWidth(1);
  // The lines are drawn on Right and Bottom themselves, so the exclusive edges are pulled in here
  // and put back after the loop. With Width 1, a rectangle 0,0,10,10 is drawn along 0 and 9 and
  // leaves as 1,1,9,9.
  --Rect.Bottom;
  --Rect.Right;
  for (Integer i = 0; i < Width; ++i) {
    Canvas->Pen()->SetColor(TopColor);
    Canvas->Polyline({TPoint(Rect.Left, Rect.Bottom), TPoint(Rect.Left, Rect.Top), TPoint(Rect.Right, Rect.Top)});
    Canvas->Pen()->SetColor(BottomColor);
    Canvas->Polyline({TPoint(Rect.Right, Rect.Top), TPoint(Rect.Right, Rect.Bottom), TPoint(Rect.Left - 1, Rect.Bottom)});
    InflateRect(&Rect, -1, -1);
  }
  ++Rect.Bottom;
  ++Rect.Right;
}

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque,
                                csDoubleClicks, csReplicatable};
  FWidth = 185;
  FHeight = 41;
  SetColor(clBtnFace);
}

void TCustomPanel::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) {
    if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

TRect TCustomPanel::WindowFrameMargins() const {
  // Must agree with the styles set in CreateParams: 2 pixels for the client edge, 1 for the plain
  // border.
  Integer b = FBorderStyle != bsSingle ? 0 : Ctl3D() ? 2 : 1;
  return TRect(b, b, b, b);
}

void TCustomPanel::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  InflateRect(&Rect, -FBorderWidth, -FBorderWidth);
  // BevelWidth 2 with both bevels on and BorderWidth 3 takes 4 + 3 = 7 pixels off each side.
  // bvSpace takes up room like the other bevels.
  Integer bevel = (FBevelOuter != bvNone ? FBevelWidth : 0) + (FBevelInner != bvNone ? FBevelWidth : 0);
  InflateRect(&Rect, -bevel, -bevel);
}

void TCustomPanel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  auto colours = [](TBevelCut Bevel, TColor& Top, TColor& Bottom) {
    Top = Bevel == bvLowered ? clBtnShadow : clBtnHighlight;
    Bottom = Bevel == bvLowered ? clBtnHighlight : clBtnShadow;
  };
  TColor top = clBtnHighlight, bottom = clBtnShadow;
  if (FBevelOuter != bvNone) {
    colours(FBevelOuter, top, bottom);
    Frame3D(c, r, top, bottom, FBevelWidth);
  }
  Frame3D(c, r, Color(), Color(), FBorderWidth);
  if (FBevelInner != bvNone) {
    colours(FBevelInner, top, bottom);
    Frame3D(c, r, top, bottom, FBevelWidth);
  }
  c->Brush()->SetColor(Color());
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(r);
  String caption = Caption();
  if (caption.empty()) return;
  c->Brush()->SetStyle(bsClear);
  c->Font()->Assign(Font());
  Integer fontHeight = c->TextHeight(u"W");
  // Centres one line of text: between 1 and 40 with a font height of 13, Top becomes (41 - 13) / 2
  // = 14 and Bottom 27.
  r.Top = ((r.Bottom + r.Top) - fontHeight) / 2;
  r.Bottom = r.Top + fontHeight;
  // Indexed by the numeric value of FAlignment, so the entries must stay in the order of
  // TAlignment.
  static const Integer alignments[3] = {Integer(DT_LEFT), Integer(DT_RIGHT), Integer(DT_CENTER)};
  Integer flags = DrawTextBiDiModeFlags(Integer(DT_EXPANDTABS | DT_VCENTER) | alignments[FAlignment]);
  SetBkMode(c->Handle(), TRANSPARENT);
  SetTextColor(c->Handle(), ColorToRGB(Font()->Color()));
  DrawText(c->Handle(), caption.c_str(), Integer(caption.size()), &r, UINT(flags));
}

void TCustomPanel::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_BIDIMODECHANGED) Invalidate();
  TCustomControl::Dispatch(Message);
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut Value) {
  FBevelInner = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut Value) {
  FBevelOuter = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelWidth(TBevelWidth Value) {
  // At least 1, because a bevel is switched off with bvNone and not with a zero width.
  FBevelWidth = std::max(1, Value);
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderWidth(TBorderWidth Value) {
  FBorderWidth = std::max(0, Value);
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  Perform(CM_BORDERCHANGED, 0, 0);
}

void TCustomPanel::SetParentBackground(bool Value) {
  FParentBackground = Value;
  Invalidate();
}

TPanel::TPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}
