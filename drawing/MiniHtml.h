// The mini-HTML text engine that draws cell texts, hints and captions: THTMLDrawParams and
// HTMLDrawCanvas (layout, drawing, measuring and hit testing of anchors, images and form-like
// CONTROL elements in one call), and the markup colour and number readers.
//
// Tags: A (HREF, TITLE), B, I, U, S, E (error underline), SHAD (shadow), BLINK, Z (hidden), SUB,
// SUP, FONT (FACE, COLOR, BGCOLOR, SIZE), HI, R (rotation by "a" degrees), BR, HR, P (ALIGN,
// INDENT, BGCOLOR), UL and LI (bulleted lists), IND ("x": a tab stop), IMG (SRC, ALT, WIDTH,
// HEIGHT, ALIGN), CONTROL (EDIT, PASSWORD, MASK, COMBO, CHECK, RADIO, BUTTON) and BODY (BGCOLOR,
// BACKGROUND); any other tag is consumed without effect. In text, entities become their
// characters, "&&" one ampersand, and another "&" underlines the character after it. Picture
// sources: "IDX:n" from Images, a name from PictureContainer, an address from ImageCache
// (HtmlPictures.h says which addresses load), "SSYS:"/"LSYS:" a small/large shell icon.
// Lines are laid out once and drawn, measured and hit-tested from that one layout, so the
// measured size is the drawn size and a tag's style never reaches text before it.
// Right-to-left: lines align right, indents and list bullets start at the right edge, and runs
// of opposite direction keep their own order inside the line.
#pragma once

#include "drawing/HtmlPictures.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/System.h"
#include "platform/ui/controls/Controls.h"

struct THTMLDrawParams {
  TCanvas* Canvas = nullptr;
  String Text;
  TRect Rect;
  // Pictures of IMG sources "IDX:n".
  TCustomImageList* Images = nullptr;
  Integer HitX = -1, HitY = -1;
  Integer FocusIndex = -1;  // anchor that gets a focus rectangle, from 0
  Integer HoverIndex = 0;   // hovered anchor, from 1
  Integer ShadowOffset = 1;
  // A CONTROL whose ID equals ControlID counts as hit wherever the point is; nothing is drawn.
  bool LocateControl = false;
  bool MeasureOnly = false;
  // Image-list pictures are drawn scaled by ImageScale.
  bool Printing = false;
  bool Selected = false;
  // False draws BLINK text in the canvas's starting brush colour (hidden).
  bool BlinkPhase = false;
  bool HoverEnabled = false;
  bool WordWrap = true;
  bool ControlPressed = false;
  double ImageScale = 1.0;
  TColor LinkColor = clBlue;
  TColor HoverBackColor = clNone;
  TColor HoverTextColor = clNone;
  TColor ShadowColor = clGray;

  String HitHref, PlainText, FocusHref, HitTitle;
  Integer ExtentX = 0, ExtentY = 0;
  Integer AnchorCount = 0;
  Integer HitIndex = -1;
  TRect HitRect;
  TRect ControlRect;
  String ControlID, ControlValue, ControlType;

  THTMLPictureCache* ImageCache = nullptr;
  TPictureContainer* PictureContainer = nullptr;
  HWND ThemeWindow = nullptr;
  TBiDiMode BiDiMode = bdLeftToRight;
};

// True when (HitX, HitY) lies over anchor text, an image inside an anchor or a CONTROL element
// (HitHref "ctrl"), or when LocateControl found the control.
bool HTMLDrawCanvas(THTMLDrawParams& Params);

// Highlight colours of the HI tag, shared by every call.
void SetHTMLHighlightColors(TColor BackColor, TColor TextColor);

// How a "#RRGGBB" value that is short or holds a character other than an upper-case
// hexadecimal digit reads. This engine reads each channel alone, a missing one as 0, and clamps
// each to 0..255; the GDI+ engine (chrome/GdiPlusMiniHtml.h) takes a value shorter than seven
// characters as black and lets a stray digit's value carry into the next channel.
enum class THexColorReading { PerChannel, WholeValue };

// A colour name ("clRed", "clBtnFace": letter case ignored) or a "#RRGGBB" value; 0 for an
// unknown name.
TColor HTMLColorFromName(const String& Name, THexColorReading Reading = THexColorReading::PerChannel);
// "#RRGGBB" in upper case.
TColor HTMLHexToColor(const String& Text, THexColorReading Reading = THexColorReading::PerChannel);
Integer HTMLHexPairToInt(const String& Text);
// The leading integer of a text (decimal, or hexadecimal after "$", "x" or "0x"); 0 when none.
Integer HTMLStrToInt(const String& Text);

// DrawText flags for a caller's reading order under a Middle-Eastern system locale: right-to-left
// swaps DT_RIGHT (unless centred) and adds DT_RTLREADING.
UINT HTMLDrawTextFlags(UINT Flags, TBiDiMode BiDiMode);
bool HTMLIsDirectory(const String& Path);
// The shell icon Name (an icon number, or a file name whose type gives the icon), small or
// Large: its size in Size, drawn at (X, Y) when Draw (scaled by Scale through a bitmap when
// Printing).
void HTMLDrawShellIcon(TCanvas* Canvas, Integer X, Integer Y, TSize& Size, double Scale, bool Printing, bool Draw,
                       bool Large, const String& Name);
// Copies Bitmap device-independently into R (printer output).
void HTMLStretchBitmap(TCanvas* Canvas, const TRect& R, TBitmap* Bitmap);
