// Drawing helpers the drop-down editors, the item selector and the grid's painting share:
// FillGradientBands (TGradientDirection), MixColors, BrightenColor, FillRectWithBorder,
// DrawImageAndCaption, DrawGlyphTransparent, MeasureText, FitTextWithEllipsis,
// DrawHtmlCaption, CaseFoldText and the locale separators. None keeps state.
#pragma once

#include "platform/graphics/Graphics.h"
#include "platform/rtl/System.h"

TESSOR_ENUM(TGradientDirection, gdHorizontal, gdVertical)

Char ThousandSeparatorChar();
Char DecimalSeparatorChar();
// Steps 0 or below is taken as 1.
void FillGradientBands(TCanvas* Canvas, TColor FromColor, TColor ToColor, Integer Steps, TRect R, bool Horizontal);
TColor MixColors(TColor C1, TColor C2, Integer Percent);
TColor BrightenColor(TColor Color, Integer PR, Integer PG, Integer PB);
void FillRectWithBorder(TCanvas* Canvas, TRect R, TColor Color, TColor ColorTo, TColor BorderColor,
                        Integer BorderWidth, TGradientDirection Direction);
void DrawImageAndCaption(TCanvas* Canvas, TRect R, const String& Caption, TCustomImageList* Images,
                         Integer ImageIndex);
void DrawGlyphTransparent(TCanvas* Canvas, TBitmap* Glyph, TColor Color, TRect R);
void MeasureText(TCanvas* Canvas, const String& Text, TPoint& Size);
void FitTextWithEllipsis(TCanvas* Canvas, const String& Text, Integer MaxWidth, bool AddEllipsis, String& Result);
// A markup caption in R (measured only unless Draw): "IDX:n" images come from Images, themed
// parts are drawn for ThemeWindow. The popup bands wrap their captions at blanks (WordWrap).
void DrawHtmlCaption(TCanvas* Canvas, const String& Text, TRect R, TCustomImageList* Images, bool Draw,
                     HWND ThemeWindow, TPoint& Extent, bool WordWrap = false);
void CaseFoldText(const String& Text, bool KeepCase, String& Result);
