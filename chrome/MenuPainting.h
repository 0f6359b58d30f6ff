// The painting steps of owner-drawn menus: two-colour gradients computed channel by channel
// (FillGradientRect), a slice of a larger gradient so that items painted one by one look like
// one gradient over the whole menu (FillGradientSlice), framed and two-part gradients
// (DrawFramedGradient, DrawMirrorGradient), gradient bands of separators and the side-bar
// splitter (DrawGradientBand), background pictures in ten placements (PaintMenuBackground),
// the side bar's turned caption, border and splitter, and turned fonts (CreateRotatedFont).
#pragma once

#include "chrome/MenuAppearance.h"

// Start + i * (end - start) div N per channel over N rows or columns; the end colour itself is
// not reached. An end colour of clNone is the start colour (a solid fill).
void FillGradientRect(TCanvas* Canvas, const TRect& R, AdvMenus::TGradientDirection Direction, TColor EndColor,
                      TColor StartColor);
// The part of the gradient over Full that lies in Clip.
void FillGradientSlice(TCanvas* Canvas, const TRect& Full, AdvMenus::TGradientDirection Direction, TColor EndColor,
                       TColor StartColor, const TRect& Clip);
void DrawFramedGradient(TCanvas* Canvas, const TRect& R, bool Enabled, TColor BorderColor,
                        AdvMenus::TGradientDirection Direction, TColor EndColor, TColor StartColor);
// The upper half from start to end, the lower half from the mirror start to the mirror end
// (one gradient when there is no mirror start), then the frame.
void DrawMirrorGradient(TCanvas* Canvas, const TRect& R, bool Enabled, TColor BorderColor,
                        AdvMenus::TGradientDirection Direction, TColor MirrorEndColor, TColor MirrorStartColor,
                        TColor EndColor, TColor StartColor);
void DrawGradientBand(TCanvas* Canvas, const TRect& R, Integer Margin, Integer GradientWidth,
                      AdvMenus::TGradientType GradientType, AdvMenus::TGradientDirection Direction, TColor EndColor,
                      TColor StartColor);
void PaintMenuBackground(TCanvas* Canvas, const TRect& R, TBackground* Background, bool Gradient);
void DrawSideBarCaption(TCustomAdvMenuStyler* Styler, TCanvas* Canvas, const TRect& R);
void DrawSideBarBorder(TCustomAdvMenuStyler* Styler, TCanvas* Canvas, const TRect& R);
void DrawSideBarSplitter(TCustomAdvMenuStyler* Styler, TCanvas* Canvas, const TRect& R);
// The caller owns and deletes the font.
HFONT CreateRotatedFont(TFont* Font, Integer Angle);

// Small rectangle helpers.
inline Integer RectWidth(const TRect& R) { return R.Right - R.Left; }
inline Integer RectHeight(const TRect& R) { return R.Bottom - R.Top; }
// A rectangle of W x H centred in R.
TRect CenteredRect(const TRect& R, Integer W, Integer H);
