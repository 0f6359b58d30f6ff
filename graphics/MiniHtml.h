// The mini-HTML text engine that draws cell texts, hints and captions: THTMLDrawParams and
// HTMLDrawCanvas (layout, drawing, measuring and anchor hit testing in one call), and the markup
// colour and number readers.
//
// Tags: A (HREF, TITLE), B, I, U, S, SUB, SUP, FONT (FACE, COLOR, BGCOLOR, SIZE), HI, Z (hidden), BR, HR,
// P (ALIGN) and /P; any other tag is consumed without effect. Lines are measured once and drawn
// from the same layout, so the measured size is the drawn size. Right-to-left: lines align right
// and runs of opposite direction keep their own order inside the line.
#pragma once

#include "platform/graphics/Graphics.h"
#include "platform/rtl/System.h"
#include "platform/ui/Controls.h"

struct THTMLDrawParams {
  TCanvas* Canvas = nullptr;
  String Text;
  TRect Rect;
  Integer HitX = -1, HitY = -1;
  Integer FocusIndex = -1;
  Integer HoverIndex = 0;
  bool MeasureOnly = false;
  bool Selected = false;
  bool HoverEnabled = false;
  bool WordWrap = true;
  TColor LinkColor = clBlue;
  TColor HoverBackColor = clNone;
  TColor HoverTextColor = clNone;
  TBiDiMode BiDiMode = bdLeftToRight;

  String HitHref, PlainText, FocusHref, HitTitle;
  Integer ExtentX = 0, ExtentY = 0;
  Integer AnchorCount = 0;
  Integer HitIndex = -1;
  TRect HitRect;
};

// True when (HitX, HitY) lies over anchor text.
bool HTMLDrawCanvas(THTMLDrawParams& Params);

// Highlight colours of the HI tag, shared by every call.
void SetHTMLHighlightColors(TColor BackColor, TColor TextColor);

TColor HTMLColorFromName(const String& Name);
// "#RRGGBB" in upper case.
TColor HTMLHexToColor(const String& Text);
Integer HTMLHexPairToInt(const String& Text);
// The leading integer of a text (decimal, or hexadecimal after "$", "x" or "0x"); 0 when none.
Integer HTMLStrToInt(const String& Text);
