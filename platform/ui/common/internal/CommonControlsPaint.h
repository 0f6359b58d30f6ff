// What the tab, status, tool, spin and range controls share (platform internal): measuring
// captions before a window exists, and the small pieces they draw.
#pragma once

#include "platform/ui/controls/Controls.h"

// The size of Text in Font, without a window (a single line).
TSize MeasureCaption(TFont* Font, const String& Text);
// Draws Text in R with DrawText Flags, in Color, over whatever is there.
void DrawCaption(TCanvas* Canvas, TRect R, const String& Text, UINT Flags, TColor Color);
// A caption as a disabled control shows it: embossed grey.
void DrawDisabledCaption(TCanvas* Canvas, TRect R, const String& Text, UINT Flags);
// A solid triangle pointing the way (DFCS_SCROLLUP, DFCS_SCROLLDOWN, DFCS_SCROLLLEFT,
// DFCS_SCROLLRIGHT) centred in R.
void DrawArrow(TCanvas* Canvas, const TRect& R, UINT Direction, TColor Color, Integer Size = 3);
// The tab the Left, Right, Home or End key moves to from Current among Count tabs (the arrows
// mirrored right to left); false for other keys.
bool TabKeyTarget(Word Key, Integer Current, Integer Count, bool RightToLeft, Integer& Target);
// Mirrors a rectangle within a width (right-to-left layout).
inline TRect MirrorRect(const TRect& R, Integer Width) { return TRect(Width - R.Right, R.Top, Width - R.Left, R.Bottom); }
