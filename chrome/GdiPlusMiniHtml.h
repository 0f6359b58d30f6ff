// HTMLDrawGDIP: the mini-HTML markup (B, I, U, S, FONT, A, IMG, LI, UL, P, BR, HR, SUB, SUP, SHAD,
// HI, E, Z, IND, OF, BODY, BLINK) laid out, measured and drawn on a GDI+ graphics, with anchor hit
// testing; and its small text helpers.
#pragma once

#include "drawing/GdiPlusPictureContainer.h"
#include "drawing/GdiPlusWrappers.h"

class TCustomImageList;
class TCanvas;
class TBitmap;

// Lays Text out in Rect and draws it (or only measures it with MeasureOnly). True when
// (HitX, HitY) lies over an anchor's text or an image inside an anchor.
bool HTMLDrawGDIP(TGPGraphics* Graphics, TFont* Font, const String& Text, const TRect& Rect, TCustomImageList* Images,
                  Integer HitX, Integer HitY, Integer FocusAnchor, Integer HoverAnchor, Integer ShadowOffset,
                  bool CheckOnly, bool MeasureOnly, bool Printing, bool Selected, bool BlinkOn, bool HoverEnabled,
                  bool WordWrap, double ImageScale, TColor URLColor, TColor HoverBackColor, TColor HoverTextColor,
                  TColor ShadowColor, String& HitHref, String& PlainText, String& FocusHref, Integer& XSize,
                  Integer& YSize, Integer& AnchorCount, Integer& HitIndex, TRect& HitRect, void* Reserved,
                  TGDIPPictureContainer* PictureContainer, Integer LineSpacing);

// The markup engine's colour readers (drawing/MiniHtml.h): names and "#RRGGBB" in any letter
// case, the value read as this engine reads it (THexColorReading::WholeValue).
TColor HTMLColorFromNameGDIP(const String& Name);
TColor HTMLHexToColorGDIP(const String& S);
Integer HTMLHexPairToIntGDIP(const String& S);
// 1-based position (0 when absent; an empty Sub stands at 1), letters compared in upper case.
Integer HTMLPosNoCaseGDIP(const String& Sub, const String& S);
// 1-based position of Sub in S (0 when absent), also given in Position.
Integer HTMLPosVarGDIP(const String& Sub, const String& S, Integer& Position);
// Unlike HTMLStrToInt: no "x" prefix, a minus counts before any trailing text, and reading stops
// at the digit that overflows.
Integer HTMLStrToIntGDIP(const String& S);
bool HTMLReplaceNoCaseGDIP(const String& Old, const String& New, String& S);
// Only the first "<#...>" marker loses its brackets (HTMLStripMarkers takes every one).
String HTMLStripMarkersGDIP(const String& S);
String HTMLLineBreaksToBRGDIP(const String& S);
// The named entities decoded once, letters in any case (so "&amp;lt;" shows "&lt;").
String HTMLDecodeEntitiesGDIP(const String& S);

// System shell icons for "SSYS:" (small) and "LSYS:" (large) sources, as the GDI markup engine
// finds them: by system image-list index or by the file type of the path, the disk never
// searched. Size gets the icon size; with Draw the icon is drawn at (X, Y), and when Printing
// stretched by Scale.
void HTMLDrawShellIconGDIP(TCanvas* Canvas, Integer X, Integer Y, TSize& Size, double Scale, bool Printing, bool Draw,
                           bool Large, const String& Path);
void HTMLStretchBitmapGDIP(TCanvas* Canvas, const TRect& R, TBitmap* Bitmap);
bool HTMLIsDirectoryGDIP(const String& Path);
