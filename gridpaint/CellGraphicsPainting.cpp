// The graphic layer of a cell: layout of the graphic, drawing by kind, check boxes, radio
// buttons and rotated text.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/CellDrawing.h"
#include "drawing/ControlPainters.h"
#include "gridpaint/CellPaintRecord.h"
#include "gridpaint/GridLooks.h"
#include "gridpaint/GridPainting.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Math.h"
#include "platform/ui/window/Themes.h"

namespace {

// The narrowing to Integer is unchecked, so callers must pass values whose rounded result fits
// one; here they pass pixel lengths and percentages.
Integer RoundI(double v) { return static_cast<Integer>(Round(static_cast<Extended>(v))); }

// Some cell kinds keep a colour number in a pointer-sized slot instead of an object. Going through
// intptr_t makes the narrowing cast legal where pointers are wider than a colour. Such a slot must
// never be dereferenced or cast to a class.
TColor SlotColor(TObject* Slot) { return static_cast<TColor>(reinterpret_cast<intptr_t>(Slot)); }

// A TPicture is a holder and not itself a TGraphic, so it is unwrapped first. A null slot or an
// object of another class gives null, which callers must test. The result still belongs to the
// picture or the cell.
TGraphic* PictureGraphic(TObject* o) {
  if (auto* p = dynamic_cast<TPicture*>(o)) return p->Graphic();
  return dynamic_cast<TGraphic*>(o);
}

// The bitmap lives only for this call, so the resource is loaded again at each draw.
void DrawResourceTransparent(TCanvas* C, const String& Name, Integer X, Integer Y) {
  try {
    TBitmap b;
    b.LoadFromResourceName(Name);
    b.SetTransparent(true);
    C->Draw(X, Y, &b);
  } catch (const Exception&) {
    // A missing bitmap draws nothing.
  }
}

}  // namespace

// Values outside the range stick to its ends: -5 gives 0 and 130 gives 100. PaintProgress relies
// on this to keep the themed chunk inside its bar.
double ClampPercent(double X) { return std::clamp(X, 0.0, 100.0); }

// Measures without drawing. ACol is the real column, as GetCellGraphic and Cells take it. A cell
// with no graphic gets the layout as constructed, and kinds that set no size below keep its
// default width and height. TGraphicPainter places the graphic from the width and height held in
// such a layout, so the sizes here must agree with what the painters draw.
TCellGraphicLayout GetCellGraphicLayout(TRavUvuzovOvaz* G, Integer ACol, Integer ARow) {
  TCellGraphicLayout l;
  TCellGraphic* g = G->GetCellGraphic(ACol, ARow);
  if (!g) return l;
  l.Graphic = g;
  l.HAlign = g->CellHAlign();
  l.VAlign = g->CellVAlign();
  TControlLook* cl = G->ControlLook();
  TCustomImageList* il = G->GridImages();
  // The kind has to be known before a slot is read: CellBitmap holds an object for some kinds and
  // a bare colour number for others, such as ctProgress, and a dynamic_cast on a colour number
  // would be undefined behaviour.
  switch (g->CellType()) {
    case ctBitmap:
    case ctIcon:
      if (auto* gr = dynamic_cast<TGraphic*>(g->CellType() == ctIcon ? g->CellIcon() : g->CellBitmap()))
        l.Width = gr->Width(), l.Height = gr->Height();
      break;
    case ctImageList:
    case ctDataImage:
      if (il) l.Width = il->Width(), l.Height = il->Height();
      // The text of a ctDataImage cell is the number that picks the image, so it is not shown
      // beside it.
      l.ShowText = g->CellType() == ctImageList;
      break;
    case ctCheckBox:
    case ctTriStateCheckBox: l.Width = l.Height = cl->CheckSize(); break;
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
      l.Width = l.Height = cl->CheckSize();
      l.ShowText = false;
      break;
    case ctRotated:
    case ctRadio:
    case ctProgress:
    case ctRangeIndicator:
    case ctXPProgress: l.ShowText = false; break;
    case ctImages:
      if (il) {
        auto* list = dynamic_cast<TIntList*>(g->CellBitmap());
        Integer n = list ? list->Count() : 0;
        // CellBoolean lays the images side by side, otherwise they are stacked. Three 16 by 16
        // images measure 48 by 16 or 16 by 48. PaintImages steps the same way, and an index that
        // draws nothing still counts here and keeps its place there.
        if (g->CellBoolean())
          l.Width = n * il->Width(), l.Height = il->Height();
        else
          l.Width = il->Width(), l.Height = n * il->Height();
      }
      break;
    case ctPicture:
    case ctFilePicture: {
      // CellRect wants the displayed column, while Cells wants the real one, hence the conversion
      // for this call only.
      const TRect cr = G->CellRect(G->DisplColIndex(ACol), ARow);
      const TPoint s = g->GetPictureSize(cr.Width(), cr.Height(), !G->Cells(ACol, ARow).empty());
      l.Width = s.X, l.Height = s.Y;
      break;
    }
    case ctButton:
    case ctBitButton:
      // CellIndex packs the button's size, the width in the low 16 bits and the height in the next
      // 16. 0x00140050 means 80 wide and 20 high.
      l.Width = g->CellIndex() & 0xFFFF;
      l.Height = (g->CellIndex() >> 16) & 0xFFFF;
      break;
    // PaintProgressPie draws in a fixed square of 20 pixels, so the two numbers must change
    // together.
    case ctProgressPie: l.Width = l.Height = 20; break;
    case ctInterface:
      if (ICellDrawer* d = CellDrawerOf(g)) l.Width = d->GetWidth(), l.Height = d->GetHeight();
      break;
    // The box is 4 pixels larger than the button, because PaintCheckOrRadioButton starts the face
    // XYOffset().X to the right of the box's left edge.
    case ctRadioButton: l.Width = l.Height = cl->RadioSize() + 4; break;
    // The shape is a square that follows the row height less the offset above and below. A row of
    // 22 with an offset of 2 gives 18 by 18.
    case ctShape: l.Width = l.Height = G->RowHeights(ARow) - 2 * G->XYOffset().Y; break;
    case ctRating:
      // CellAngle is the number of stars, each 16 wide with a gap of 2, so five stars take 90
      // pixels. PaintRating advances by the same 18.
      l.Width = g->CellAngle() * 18;
      l.Height = 16;
      l.ShowText = false;
      break;
    default: break;
  }
  return l;
}

// ---- Check boxes and radio buttons

void DrawCheck(TRavUvuzovOvaz* G, TCanvas* C, TRect R, bool Checked, TCheckBoxState State, bool UseState,
               TCellControlStyle Style, bool Mixed, bool Enabled) {
  TControlLook* cl = G->ControlLook();
  // Either look option forces the enabled appearance. Only the drawing changes; whether the cell
  // can be edited is decided elsewhere.
  if (cl->NoDisabledCheckRadioLook() || cl->CheckAlwaysActive()) Enabled = true;
  // With UseState the three-valued State replaces both flags, so the caller's Checked and Mixed
  // are ignored. cbUnchecked leaves both false.
  if (UseState) {
    Checked = State == cbChecked;
    Mixed = State == cbGrayed;
  }
  // Done before the switch, so that with theming off the classic frame is chosen at once.
  if (Style == csTheme && !IsThemeActive()) Style = csClassic;
  const Integer cs = cl->CheckSize();
  switch (Style) {
    case csWinXP:
    case csVIZ: {
      const Integer base = Style == csWinXP ? 5 : 1;
      // The picture number counts up from the style's base: 1 more when unchecked, 2 more when
      // disabled. For csWinXP a checked enabled box is 5 and an unchecked disabled one 8; csVIZ
      // uses 1 to 4. The number stays a single digit, which the fixed zero in the name needs.
      const Integer n = base + (Checked ? 0 : 1) + (Enabled ? 0 : 2);
      DrawResourceTransparent(C, u"ASGCHK0" + IntToStr(n), R.Left, R.Top);
      break;
    }
    case csGlyph: {
      // The glyphs belong to the control look, so the transparent flag set here stays on the
      // shared bitmap. An empty glyph draws nothing, with no fallback to another style.
      TBitmap* b = Checked ? cl->CheckedGlyph() : cl->UnCheckedGlyph();
      if (!b->Empty()) {
        b->SetTransparent(true);
        C->Draw(R.Left, R.Top, b);
      }
      break;
    }
    case csBorland: {
      TRect r(R.Left, R.Top, R.Left + cs, R.Top + cs);
      C->Brush()->SetStyle(bsSolid);
      C->Brush()->SetColor(Enabled ? clBtnFace : clBtnShadow);
      C->Pen()->SetColor(clBtnFace);
      C->Rectangle(r);
      C->Pen()->SetColor(clBtnHighlight);
      // The light stroke runs up the left side and along the top. The shadow stroke then carries
      // on from the pen's last position, down the right side and back along the bottom, so the
      // order of these calls matters.
      C->MoveTo(r.Left, r.Bottom - 1), C->LineTo(r.Left, r.Top), C->LineTo(r.Right - 1, r.Top);
      C->Pen()->SetColor(clBtnShadow);
      C->LineTo(r.Right - 1, r.Bottom - 1), C->LineTo(r.Left, r.Bottom - 1);
      if (Checked) {
        // Only the local copy moves, which lifts the mark one pixel above the centre of the
        // already drawn frame. The strokes come in pairs one pixel apart to make the mark two
        // pixels thick.
        r.Top -= 1, r.Bottom -= 1;
        const Integer mid = r.Top + r.Height() / 2;
        C->Pen()->SetColor(Enabled ? cl->Color() : clGray);
        C->MoveTo(r.Left + 2, mid), C->LineTo(r.Left + 2, r.Bottom - 1);
        C->MoveTo(r.Left + 3, mid), C->LineTo(r.Left + 3, r.Bottom - 1);
        C->MoveTo(r.Left + 2, r.Bottom - 1), C->LineTo(r.Right - 2, r.Top + 3);
        C->MoveTo(r.Left + 3, r.Bottom - 1), C->LineTo(r.Right - 1, r.Top + 3);
      }
      break;
    }
    case csTheme: {
      TRect r(R.Left, R.Top, R.Left + cs, R.Top + cs);
      // Mixed wins over Checked, so a box with both flags set shows the mixed state.
      Integer st = Mixed ? (Enabled ? CBS_MIXEDNORMAL : CBS_MIXEDDISABLED)
                   : Checked ? (Enabled ? CBS_CHECKEDNORMAL : CBS_CHECKEDDISABLED)
                             : (Enabled ? CBS_UNCHECKEDNORMAL : CBS_UNCHECKEDDISABLED);
      // Theming can be active and the class data still fail to open. A null handle then falls
      // through to the classic frame, so something is drawn either way. An opened handle has to be
      // closed before leaving the case.
      HTHEME th = OpenThemeData(nullptr, u"button");
      if (th) {
        DrawThemeBackground(th, C->Handle(), BP_CHECKBOX, st, &r, nullptr);
        CloseThemeData(th);
        break;
      }
      [[fallthrough]];
    }
    default: {
      // This frame is centred in R, while the other styles start at its top left corner. With R 20
      // wide and a check size of 13 it starts 3 pixels in. The two agree when R is exactly the
      // check size.
      TRect r(R.Left + (R.Width() - cs) / 2, R.Top + (R.Height() - cs) / 2, 0, 0);
      r.Right = r.Left + cs, r.Bottom = r.Top + cs;
      UINT s = DFCS_BUTTONCHECK;
      if (Checked || Mixed) s |= DFCS_CHECKED;
      // Windows draws the mixed look from the three-state button combined with the checked flag,
      // which is why Mixed also sets DFCS_CHECKED above.
      if (Mixed) s |= DFCS_BUTTON3STATE;
      if (Style == csFlat) s |= DFCS_FLAT;
      if (!Enabled) s |= DFCS_INACTIVE;
      DrawFrameControl(C->Handle(), &r, DFC_BUTTON, s);
      break;
    }
  }
}

namespace {

// One radio button's face with its top left corner at (x, y).
void DrawRadioFace(TCanvas* C, TControlLook* cl, TCellControlStyle Style, Integer x, Integer y, bool On,
                   bool Disabled, double Scale) {
  switch (Style) {
    case csBorland: {
      C->Brush()->SetStyle(bsSolid);
      C->Brush()->SetColor(clBtnFace);
      C->Pen()->SetColor(clBtnFace);
      // The diamond is centred at (x + 8, y + 8) and reaches 6 pixels each way, so it fits the
      // 16-pixel box that DrawRadio reserves for the styles other than classic and flat.
      C->Polygon({{x + 2, y + 8}, {x + 8, y + 2}, {x + 14, y + 8}, {x + 8, y + 14}});
      // The upper left and lower left edges take one colour and the right edges the other.
      // Swapping white and grey when on makes the same diamond look pressed in instead of raised.
      C->Pen()->SetColor(On ? clGray : clWhite);
      C->MoveTo(x + 2, y + 8), C->LineTo(x + 8, y + 2);
      C->MoveTo(x + 2, y + 8), C->LineTo(x + 8, y + 14);
      C->Pen()->SetColor(On ? clWhite : clGray);
      C->MoveTo(x + 8, y + 2), C->LineTo(x + 14, y + 8);
      C->LineTo(x + 8, y + 14);
      if (On) {
        C->Brush()->SetColor(cl->Color());
        C->Pen()->SetColor(cl->Color());
        C->Polygon({{x + 6, y + 8}, {x + 8, y + 6}, {x + 10, y + 8}, {x + 8, y + 10}});
      }
      break;
    }
    case csWinXP:
    case csVIZ: {
      const Integer base = Style == csWinXP ? 5 : 1;
      // Numbered as the check boxes are: the base, 1 more when off, 2 more when disabled. An
      // enabled button that is on is 5 for csWinXP and 1 for csVIZ.
      DrawResourceTransparent(C, u"ASGRAD0" + IntToStr(base + (On ? 0 : 1) + (Disabled ? 2 : 0)), x, y);
      break;
    }
    case csGlyph: {
      TBitmap* b = On ? cl->RadioOnGlyph() : cl->RadioOffGlyph();
      if (!b->Empty()) {
        b->SetTransparent(true);
        C->Draw(x, y, b);
      }
      break;
    }
    case csTheme: {
      TRect r(x, y, x + 16, y + 16);
      HTHEME t = OpenThemeData(nullptr, u"button");
      if (t) {
        Integer st = On ? (Disabled ? RBS_CHECKEDDISABLED : RBS_CHECKEDNORMAL)
                        : (Disabled ? RBS_UNCHECKEDDISABLED : RBS_UNCHECKEDNORMAL);
        DrawThemeBackground(t, C->Handle(), BP_RADIOBUTTON, st, &r, nullptr);
        CloseThemeData(t);
        break;
      }
      // Without theme data the button is drawn by the classic code below, at the size of the look
      // and not at 16 pixels.
      [[fallthrough]];
    }
    default: {
      const Integer rs = cl->RadioSize();
      // Scale acts only on this frame; the other styles keep their fixed or bitmap size. The flat
      // frame is 2 pixels larger than RadioSize, and DrawRadio repeats this formula when it
      // mirrors the button, so both must change together.
      const Integer sz = RoundI((Style == csFlat ? rs + 2 : rs) * Scale);
      TRect r(x, y, x + sz, y + sz);
      UINT s = DFCS_BUTTONRADIO;
      if (On) s |= DFCS_CHECKED;
      if (Disabled) s |= DFCS_INACTIVE;
      if (Style == csFlat) s |= DFCS_FLAT;
      DrawFrameControl(C->Handle(), &r, DFC_BUTTON, s);
      break;
    }
  }
}

}  // namespace

void DrawRadio(TRavUvuzovOvaz* G, TCanvas* C, TRect R, bool Upward, double Scale, TCellControlStyle Style,
               Integer ARow, Integer ACol, bool Selected, TStrings* Items, bool Disabled, bool Horizontal,
               Integer Index, Integer Count) {
  TControlLook* cl = G->ControlLook();
  if (cl->NoDisabledCheckRadioLook() || cl->RadioAlwaysActive()) Disabled = false;
  // This has to come before classic is worked out, since the whole layout below depends on the
  // style that is really used.
  if (Style == csTheme && !IsThemeActive()) Style = csClassic;
  SetBkMode(C->Handle(), TRANSPARENT);
  if (Selected && G->ShowSelection() && G->SelectionTextColor() != clNone) C->Font()->SetColor(G->SelectionTextColor());
  const bool classic = Style == csClassic || Style == csFlat;
  const Integer rs = cl->RadioSize();
  // One line height serves for all captions and comes from the canvas's current font, so the font
  // must be set before the call.
  const Integer th = C->TextHeight(u"gh");
  // Right to left the group is the mirror image of its left-to-right layout inside R: buttons at
  // the right, each caption to the left of its button, horizontal items running leftwards.
  const bool rtl = G->UseRightToLeftAlignment();
  // Mirrors a span of width w at x inside R. With R from 10 to 110, a 13-pixel button at 12 moves
  // to 95 and ends at 108: 2 pixels from the right edge, as it was 2 from the left. Left to right,
  // x comes back unchanged.
  auto mx = [&](Integer x, Integer w) { return rtl ? R.Left + R.Right - x - w : x; };
  const Integer savedFlags = C->TextFlags();
  // The reading-order flag must not leak to later drawing on the same canvas, so the old flags
  // come back however the function is left.
  TScopeExit restoreFlags([&] { C->SetTextFlags(savedFlags); });
  if (rtl) C->SetTextFlags(savedFlags | ETO_RTLREADING);
  const String cellText = G->Cells(ACol, ARow);
  Integer runX = R.Left;
  for (Integer i = 1; i <= Count; ++i) {
    // A null or short list gives an empty caption, so Count may exceed the list. A lone radio
    // button is drawn with no list at all.
    String text = Items && i - 1 < Items->Count() ? Items->Strings(i - 1) : String();
    // Index is zero-based while i starts at 1. With -1 the item whose caption equals the cell's
    // text is on, and equal captions are all on. With -1 and no list nothing is on, which is how a
    // lone button is shown as off.
    const bool on = (Index == -1 && Items && text == cellText) || i == Index + 1;
    Integer x, y;
    if (Horizontal) {
      // The offset grows with i, so runX is corrected after each caption. Classic with a size of
      // 13 and scale 1 from 0: the first button is at 2, its caption at 15 and, if 30 wide, ends
      // at 45. runX becomes 45 + 4 - 15 = 34, and the second button lands at 13 + 34 + 2 = 49. An
      // empty caption leaves runX alone.
      x = classic ? (i - 1) * rs + runX + 2 : runX + i * 16 - 14;
      const Integer ih = classic ? rs : 16;
      y = R.Top + (R.Height() - ih) / 2;
    } else {
      const Integer step = classic ? th : std::max(16, th);
      // Upward stacks from the bottom, so the first item is the lowest: with the bottom at 100 and
      // a step of 16 it starts at 84. Downward starts 2 pixels below the top.
      y = Upward ? R.Bottom - step * i : R.Top + step * (i - 1) + 2;
      x = R.Left;
      // A button without a caption is centred across R, which is what places a lone radio button.
      if (text.empty()) x = R.Left + (R.Width() - (classic ? rs : 16)) / 2;
    }
    const Integer lx = x;  // the left-to-right place, for the caption
    // Mirroring needs the width actually drawn, since it is the button's right edge that decides
    // where its left edge goes.
    x = mx(x, classic ? RoundI((Style == csFlat ? rs + 2 : rs) * Scale) : 16);
    DrawRadioFace(C, cl, Style, x, y, on, Disabled, Scale);
    if (!text.empty()) {
      // Horizontal items put the caption directly after the button; stacked items leave a few
      // pixels more. The place is worked out left to right from lx and mirrored only when drawn,
      // because that needs the caption's own width.
      Integer tx = Horizontal ? lx + (classic ? RoundI(rs * Scale) : 16)
                              : lx + (classic ? RoundI((rs + 4) * Scale) : (Style == csTheme || Style == csBorland ? 20 : 18));
      const Integer tw = C->TextWidth(text);
      C->Brush()->SetStyle(bsClear);
      C->TextOut(mx(tx, tw), y + ((classic ? rs : 16) - th) / 2, text);
      // The next item's button starts 4 pixels after this caption (the item offsets above
      // are taken back out of the running x).
      if (Horizontal) runX = tx + tw + 4 - (classic ? i * rs + 2 : (i + 1) * 16 - 14);
    }
  }
}

// ---- Rotated text

void RotatedTextOrigin(TRect& R, TAlignment HAlign, TVAlignment VAlign, Integer h2, Integer w2, Integer h1,
                       Integer w1, Integer Angle) {
  // The text turns anticlockwise about its start point, and its bounding box is w1 + h1 wide and
  // w2 + h2 high. Each quadrant puts the start point at a different spot of that box, which the
  // cases below allow for. The angle must already lie within 0 to 359.
  const Integer width = R.Width(), height = R.Height();
  // Quadrant limits belong to the lower quadrant, so 0 and 90 are both in the first. For 90
  // degrees, a 60 by 14 text gives w1 = 0, h1 = 14, w2 = 60, h2 = 0. Centred in a box 20 wide and
  // 100 high it starts 3 from the left and 80 from the top, and runs up to 20.
  const Integer q = Angle <= 90 ? 1 : Angle <= 180 ? 2 : Angle <= 270 ? 3 : 4;
  Integer left = R.Left, top = R.Top;
  switch (q) {
    case 1:
      left = HAlign == taLeftJustify ? R.Left : HAlign == taRightJustify ? R.Right - w1 - h1 : R.Left + (width - w1 - h1) / 2;
      top = VAlign == vtaTop ? R.Top + w2 : VAlign == vtaBottom ? R.Bottom - h2 : R.Top + w2 - (w2 + h2 - height) / 2;
      break;
    case 2:
      left = HAlign == taLeftJustify ? R.Left + w1 : HAlign == taRightJustify ? R.Right - h1 : R.Right - (h1 + width - w1) / 2;
      top = VAlign == vtaTop ? R.Top + w2 + h2 : VAlign == vtaBottom ? R.Bottom : R.Top + w2 + h2 - (h2 + w2 - height) / 2;
      break;
    case 3:
      left = HAlign == taLeftJustify ? R.Left + w1 + h1 : HAlign == taRightJustify ? R.Right : R.Right - (width - w1 - h1) / 2;
      top = VAlign == vtaTop ? R.Top + h2 : VAlign == vtaBottom ? R.Bottom - w2 : R.Top + h2 - (w2 + h2 - height) / 2;
      break;
    default:
      left = HAlign == taLeftJustify ? R.Left + h1 : HAlign == taRightJustify ? R.Right - w1 : R.Left + (h1 + width - w1) / 2;
      top = VAlign == vtaTop ? R.Top : VAlign == vtaBottom ? R.Bottom - h2 - w2 : R.Top - (w2 + R.Top + h2 - R.Bottom) / 2;
      break;
  }
  // Only the start point is written back. Right and Bottom keep the old box's values, so R is no
  // longer a rectangle to clip or fill with.
  R.Left = left;
  R.Top = top;
}

void PlaceRotatedText(TCanvas* C, TRect& R, Integer Angle, TVAlignment VAlign, TAlignment HAlign, const String& Text) {
  // This must be the size of the upright text, so the font's orientation may be set only after
  // this call, as PaintRotatedText does.
  TSize ext = C->TextExtent(Text);
  InflateRect(&R, -2, -2);
  const double a = Angle * std::numbers::pi / 180.0;
  // w1 and w2 are the width and height covered by the text's length, h1 and h2 those covered by
  // its line height. The signs are dropped because RotatedTextOrigin works out the direction from
  // the quadrant.
  const Integer w1 = std::abs(RoundI(std::cos(a) * ext.cx)), h1 = std::abs(RoundI(std::sin(a) * ext.cy));
  const Integer w2 = std::abs(RoundI(std::sin(a) * ext.cx)), h2 = std::abs(RoundI(std::cos(a) * ext.cy));
  // The remainder keeps the sign of a negative angle in C++, hence the second step: -90 becomes
  // 270, and 360 becomes 0.
  RotatedTextOrigin(R, HAlign, VAlign, h2, w2, h1, w1, ((Angle % 360) + 360) % 360);
}

// ---- The graphic step: one painter per cell kind

namespace {

// The look record of the styled progress bar, from the grid's progress appearance; an uncomplete
// part without its own colour shows the cell's background.
TProgressAppearanceRec ProgressLook(TRavUvuzovOvaz* G, TColor CellBackground) {
  TGridProgressAppearance* pa = G->ProgressAppearance();
  TProgressAppearanceRec look;
  look.Level0Color = pa->Level0Color(), look.Level0ColorTo = pa->Level0ColorTo();
  look.Level1Color = pa->Level1Color(), look.Level1ColorTo = pa->Level1ColorTo();
  look.Level2Color = pa->Level2Color(), look.Level2ColorTo = pa->Level2ColorTo();
  look.Level3Color = pa->Level3Color(), look.Level3ColorTo = pa->Level3ColorTo();
  look.Level1Perc = pa->Level1Perc(), look.Level2Perc = pa->Level2Perc();
  look.ShowBorder = pa->ShowBorder(), look.BorderColor = pa->BorderColor();
  look.Stacked = pa->Stacked(), look.ShowPercentage = pa->ShowPercentage();
  look.CompletionSmooth = pa->CompletionSmooth(), look.ShowGradient = pa->ShowGradient();
  look.Font = G->Font(), look.CompleteFontColor = pa->CompleteFontColor(), look.Steps = pa->Steps();
  look.BackgroundColor = pa->UnCompleteColor() == clNone ? CellBackground : pa->UnCompleteColor();
  return look;
}

// One cell graphic painted: what its painters share (the cell paint, the graphic, and the
// rectangles in the cell's own co-ordinates: R the cell, Cr the cell inset by the grid's
// offsets, Gr the graphic's place in it).
struct TGraphicPainter {
  TGraphicPainter(TCellPaint& Paint, const TRect& Cell, TCellGraphic* AGraphic, TVAlignment VA);
  void Paint();

  // Both placing methods fill Gr from Cr and the graphic's size. PlaceHorizontally also uses the
  // text width, so that the graphic and the text can stand side by side.
  void PlaceHorizontally();
  void PlaceVertically(TVAlignment VA);
  bool CanEdit() const;
  // The cell's value as a number; a text that is no number counts as 0.
  double FloatValue() const;
  Integer IntValue() const;
  // Logical is in the cell's own left-to-right co-ordinates. The callback has to draw at the
  // rectangle it is handed, not at Logical, or pictures would land in the wrong place in a
  // right-to-left grid.
  void DrawUnmirrored(const TRect& Logical, const std::function<void(const TRect&)>& Draw) {
    P.O.DrawRect(Logical, Draw);
  }

  void PaintBitmap();
  void PaintImageList();
  void PaintImages();
  void PaintPicture();
  void PaintCheckOrRadioButton();
  void PaintRadioGroup();
  void PaintRotatedText();
  void PaintNode();
  void PaintTreeLines(TCellNode* cn, Integer RowIndent, Integer Mid);
  void PaintNodeBox(TCellNode* cn, Integer BoxLeft, Integer Mid);
  void PaintProgress();
  void PaintProgressPie();
  void PaintRangeIndicator();
  void PaintXPProgress();
  void PaintComment();
  void PaintButton();
  void PaintShape();
  void PaintInterface();
  void PaintRating();

  TCellPaint& P;
  // Members are initialised in the order of declaration and cl is read through G, so G must stay
  // declared before it.
  TRavUvuzovOvaz* const G;
  TCanvas* const C;
  TControlLook* const cl;
  TCellGraphic* const Graphic;
  const TCellType type;
  const TRect R;
  // The graphic's size, and the room the text takes beside it.
  const Integer W, H, T;
  TRect Cr, Gr;
};

TGraphicPainter::TGraphicPainter(TCellPaint& Paint, const TRect& Cell, TCellGraphic* AGraphic, TVAlignment VA)
    : P(Paint),
      G(Paint.Grid),
      C(Paint.Canvas),
      cl(G->ControlLook()),
      Graphic(AGraphic),
      type(AGraphic->CellType()),
      R(Cell),
      W(Paint.Layout.Width),
      H(Paint.Layout.Height),
      T(Paint.TextWidth > 0 ? Paint.TextWidth + 2 : 0),
      Cr(Cell) {
  // Nodes and bars start from the whole cell and set their own margins. Other kinds are inset by
  // one less than the offset: an offset of 2 insets by 1. This must precede the placing calls,
  // which read Cr.
  if (type != ctNode && type != ctProgress && type != ctRangeIndicator && type != ctXPProgress)
    InflateRect(&Cr, -(G->XYOffset().X - 1), -(G->XYOffset().Y - 1));
  PlaceHorizontally();
  PlaceVertically(VA);
}

void TGraphicPainter::PlaceHorizontally() {
  switch (Graphic->CellHAlign()) {
    case haLeft: Gr.Left = Cr.Left + 1, Gr.Right = Gr.Left + W; break;
    case haRight: Gr.Left = Cr.Right - W - 1, Gr.Right = Cr.Right - 1; break;
    case haCenter:
      // A graphic too wide to centre starts at the left edge and runs over on the right, so its
      // beginning stays visible.
      Gr.Left = W < Cr.Width() ? Cr.Left + (Cr.Width() - W) / 2 : Cr.Left + 1;
      Gr.Right = Gr.Left + W;
      break;
    case haBeforeText:
      // When centred, graphic and text are treated as one block. In a cell from 0 to 100 with T =
      // 42 and W = 16 the block starts at 21, so the graphic takes 21 to 37. Right is set before
      // Left is held at the cell's edge, so a box held there becomes narrower.
      Gr.Left = P.HA == taLeftJustify    ? Cr.Left + 1
                : P.HA == taRightJustify ? Cr.Right - T - W
                                         : Cr.Left + (Cr.Width() - T - W) / 2;
      Gr.Right = Gr.Left + W;
      Gr.Left = std::max(Gr.Left, Cr.Left + 1);
      break;
    case haAfterText:
      // The same block with the text first: with the numbers above the graphic starts at 42 + 21 =
      // 63.
      Gr.Left = P.HA == taLeftJustify    ? Cr.Left + T
                : P.HA == taRightJustify ? Cr.Right - W - 1
                                         : Cr.Left + T + (Cr.Width() - T - W) / 2;
      Gr.Right = Gr.Left + W;
      Gr.Left = std::max(Gr.Left, Cr.Left + 1);
      break;
    case haFull: Gr.Left = Cr.Left, Gr.Right = Cr.Right; break;
  }
}

// A check box or radio button follows the cell's own vertical alignment where it has one.
void TGraphicPainter::PlaceVertically(TVAlignment VA) {
  TCellVAlign cva = Graphic->CellVAlign();
  const bool checkKind = type == ctCheckBox || type == ctDataCheckBox || type == ctVirtCheckBox ||
                         type == ctRowCheckBox || type == ctRadioButton || type == ctTriStateCheckBox;
  // The cell's alignment overrides the graphic's only where it differs from the grid's default;
  // otherwise the graphic's own setting stands.
  if (checkKind && VA != G->VAlignment()) cva = VA == vtaTop ? vaTop : VA == vtaCenter ? vaCenter : vaBottom;
  switch (cva) {
    case vaTop:
    case vaAboveText: Gr.Top = Cr.Top + 1, Gr.Bottom = Gr.Top + H; break;
    case vaBottom: Gr.Top = Cr.Bottom - H - 1, Gr.Bottom = Gr.Top + H; break;
    case vaCenter:
      Gr.Top = H < Cr.Height() ? Cr.Top + (Cr.Height() - H) / 2 : Cr.Top + 1;
      Gr.Bottom = Gr.Top + H;
      break;
    case vaUnderText: Gr.Top = Cr.Bottom - H, Gr.Bottom = Cr.Bottom; break;
    case vaFull: Gr.Top = Cr.Top, Gr.Bottom = Cr.Bottom; break;
  }
}

bool TGraphicPainter::CanEdit() const {
  // The answer starts as true and is passed by reference for the grid to change. It is asked again
  // at each painting and here decides only between the enabled and disabled look.
  bool e = true;
  G->CheckCanEdit(P.RCol, P.ARow, e);
  return e;
}

double TGraphicPainter::FloatValue() const {
  try {
    return G->Floats(P.RCol, P.ARow);
  } catch (const Exception&) {
    return 0;
  }
}

Integer TGraphicPainter::IntValue() const {
  try {
    return G->Ints(P.RCol, P.ARow);
  } catch (const Exception&) {
    return 0;
  }
}

void TGraphicPainter::Paint() {
  // Cr and Gr are ready by now, so each painter only draws, refining its place where its kind
  // needs it. A kind without a case draws nothing.
  switch (type) {
    case ctBitmap:
    case ctIcon: PaintBitmap(); break;
    case ctImageList:
    case ctDataImage: PaintImageList(); break;
    case ctImages: PaintImages(); break;
    case ctPicture:
    case ctFilePicture: PaintPicture(); break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
    case ctTriStateCheckBox:
    case ctRadioButton: PaintCheckOrRadioButton(); break;
    case ctRadio: PaintRadioGroup(); break;
    case ctRotated: PaintRotatedText(); break;
    case ctNode: PaintNode(); break;
    case ctProgress: PaintProgress(); break;
    case ctProgressPie: PaintProgressPie(); break;
    case ctRangeIndicator: PaintRangeIndicator(); break;
    case ctXPProgress: PaintXPProgress(); break;
    case ctComment: PaintComment(); break;
    case ctButton:
    case ctBitButton:
    case ctExpand: PaintButton(); break;
    case ctShape: PaintShape(); break;
    case ctInterface: PaintInterface(); break;
    case ctRating: PaintRating(); break;
    default: break;
  }
}

void TGraphicPainter::PaintBitmap() {
  auto* gr = dynamic_cast<TGraphic*>(type == ctIcon ? Graphic->CellIcon() : Graphic->CellBitmap());
  if (!gr || gr->Empty()) return;
  // The flag is written to the bitmap at each painting, so a bitmap shared by several cells takes
  // each cell's own setting in turn. Icons are left as they are.
  if (type == ctBitmap) gr->SetTransparent(Graphic->CellTransparent());
  DrawUnmirrored(TRect(Gr.Left, Gr.Top, Gr.Left + gr->Width(), Gr.Top + gr->Height()),
                 [&](const TRect& r) { C->Draw(r.Left, r.Top, gr); });
}

// A data image adds the cell's value to the graphic's index.
void TGraphicPainter::PaintImageList() {
  TCustomImageList* il = G->GridImages();
  if (!il) return;
  Integer idx = Graphic->CellIndex();
  if (type == ctDataImage) {
    // IntValue is not used here, because its 0 for a text that is no number would show the image
    // at the base index. Such a cell must show none.
    try {
      idx += G->Ints(P.RCol, P.ARow);
    } catch (const Exception&) {
      return;
    }
  }
  // Checked after the sum, so a base of 10 with a cell value of 2 needs at least 13 images. An
  // index outside the list draws nothing.
  if (idx < 0 || idx >= il->Count()) return;
  DrawUnmirrored(TRect(Gr.Left, Gr.Top, Gr.Left + il->Width(), Gr.Top + il->Height()),
                 [&](const TRect& r) { il->Draw(C, r.Left, r.Top, idx, true); });
}

void TGraphicPainter::PaintImages() {
  TCustomImageList* il = G->GridImages();
  auto* list = dynamic_cast<TIntList*>(Graphic->CellBitmap());
  if (!il || !list) return;
  Integer x = Gr.Left, y = Gr.Top;
  for (Integer i = 0; i < list->Count(); ++i) {
    const Integer idx = list->Items(i);
    if (idx >= 0 && idx < il->Count())
      DrawUnmirrored(TRect(x, y, x + il->Width(), y + il->Height()),
                     [&](const TRect& r) { il->Draw(C, r.Left, r.Top, idx, true); });
    // The step is taken for a skipped index too, which leaves a gap and keeps the later images
    // where the measured layout expects them.
    if (Graphic->CellBoolean())
      x += il->Width();
    else
      y += il->Height();
  }
}

void TGraphicPainter::PaintPicture() {
  // A file picture reads its file for each painting.
  if (auto* fp = dynamic_cast<TFilePicture*>(Graphic->CellBitmap())) {
    DrawUnmirrored(Gr, [&](const TRect& r) { fp->DrawPicture(C, r); });
    return;
  }
  TGraphic* gr = PictureGraphic(Graphic->CellBitmap());
  if (!gr || gr->Empty()) return;
  // A non-zero CellAngle here means stretch to the graphic's rectangle; otherwise the picture
  // keeps its natural size from the top left corner.
  DrawUnmirrored(Gr, [&](const TRect& r) {
    if (Graphic->CellAngle() != 0 || type == ctFilePicture)
      C->StretchDraw(r, gr);
    else
      C->Draw(r.Left, r.Top, gr);
  });
}

void TGraphicPainter::PaintCheckOrRadioButton() {
  const bool dataKind = type == ctDataCheckBox || type == ctVirtCheckBox || type == ctRowCheckBox;
  // These kinds show no text beside the box, so a measured text width must not push it aside.
  const Integer t = dataKind ? 0 : T;
  // The horizontal place is worked out again from the cell's text alignment, replacing the one
  // from PlaceHorizontally; the vertical place stays. Centred in 100 pixels with t = 42 and W =
  // 15, the text starts at 29, so the box goes to 14 and ends where the text begins.
  if (P.HA == taLeftJustify)
    Gr.Left = Cr.Left + 1;
  else if (P.HA == taRightJustify)
    Gr.Left = std::max(Cr.Left + 1, (Cr.Right - t) - W - 1);
  else if (t < 1)
    Gr.Left = Cr.Left + std::max(0, Cr.Width() - W) / 2;
  else
    Gr.Left = std::max(Cr.Left + 1, Cr.Left + std::max(0, Cr.Width() - t) / 2 - W);
  Gr.Right = Gr.Left + W;
  const bool enabled = CanEdit();
  // Check boxes are pictures: drawn unmirrored at their mirrored place.
  auto unmirrored = P.O.Unmirrored();
  TRect sr = P.O.ToScreen(Gr);
  switch (type) {
    case ctCheckBox:
    case ctRowCheckBox:
      // For these kinds a CellAngle above 0 marks the mixed state, which wins over CellBoolean in
      // the themed style.
      DrawCheck(G, C, sr, Graphic->CellBoolean(), cbUnchecked, false, cl->ControlStyle(), Graphic->CellAngle() > 0,
                enabled);
      break;
    case ctDataCheckBox:
    case ctVirtCheckBox:
      // The state is not stored in the graphic: the box is checked exactly when the cell's text
      // equals the text the grid gives for true. Any other text, an empty one included, shows as
      // unchecked unless that is the true text.
      DrawCheck(G, C, sr, G->Cells(P.RCol, P.ARow) == G->DoGetCheckTrue(P.RCol, P.ARow), cbUnchecked, false,
                cl->ControlStyle(), false, enabled);
      break;
    case ctTriStateCheckBox:
      DrawCheck(G, C, sr, false, Graphic->CellCheckBoxState(), true, cl->ControlStyle(), Graphic->CellAngle() > 0,
                enabled);
      break;
    default: {
      const TRect rr = P.O.ToScreen(TRect(Gr.Left + G->XYOffset().X, Gr.Top, Gr.Left + G->XYOffset().X + cl->RadioSize(),
                                          Gr.Top + cl->RadioSize()));
      // With no list and a count of 1 the button has no caption. Index 0 then means on and -1 off.
      DrawRadio(G, C, rr, false, 1.0, cl->ControlStyle(), P.ARow, P.RCol, false, nullptr, !enabled, false,
                Graphic->CellBoolean() ? 0 : -1, 1);
      break;
    }
  }
}

void TGraphicPainter::PaintRadioGroup() {
  const bool enabled = CanEdit();
  auto* items = dynamic_cast<TStrings*>(Graphic->CellBitmap());
  auto unmirrored = P.O.Unmirrored();
  // CellBoolean lays the group out horizontally, and CellIndex is the chosen item or -1 to match
  // the cell's text. Without a list the count is 0 and nothing is drawn.
  DrawRadio(G, C, P.O.ToScreen(Cr), false, 1.0, cl->ControlStyle(), P.ARow, P.RCol, P.State.Contains(gdSelected),
            items, !enabled, Graphic->CellBoolean(), Graphic->CellIndex(), items ? items->Count() : 0);
}

void TGraphicPainter::PaintRotatedText() {
  String text = G->Cells(P.RCol, P.ARow);
  {
    auto unmirrored = P.O.Unmirrored();
    TRect tr = P.O.ToScreen(Cr);
    // The clip must be copied first, because PlaceRotatedText overwrites the corner of tr with the
    // text's start point.
    TRect clip = tr;
    PlaceRotatedText(C, tr, Graphic->CellAngle(), P.VA, P.HA, text);
    TFont saved;
    saved.Assign(C->Font());
    TScopeExit restoreFont([&] { C->Font()->Assign(&saved); });
    // Font orientation is counted in tenths of a degree, so 90 becomes 900. It is set after the
    // measuring above, and the guard puts the old font back for the sort indicator and later
    // painters.
    C->Font()->SetOrientation(Graphic->CellAngle() * 10);
    InflateRect(&clip, -2, -2);
    C->Brush()->SetStyle(bsClear);
    DrawClipped(C, clip, [&] { C->TextOut(tr.Left, tr.Top, text); });
  }
  // A rotated header of a sorted column shows the indicator too, in from the cell's trailing
  // edge (the graphic's own box has no width: beside it the indicator would leave the cell).
  if (ShowsSortIndicator(G, P.ACol, P.RCol, P.ARow)) DrawSortIndicator(G, C, P.RCol, Cr.Right - 10, Gr.Top + 8);
}

void TGraphicPainter::PaintNode() {
  TCellNode* cn = G->CellNode();
  const Integer indent = cn->NodeIndent();
  const Integer rowIndent = G->GetRowIndent(P.ARow);
  const Integer boxLeft = R.Left + rowIndent - indent / 2 - 4;
  const Integer mid = R.Top + R.Height() / 2;
  // The lines come first so that the box is painted over them. Fixed rows get none.
  if (cn->ShowTree() && P.ARow >= G->FixedRows()) PaintTreeLines(cn, rowIndent, mid);
  PaintNodeBox(cn, boxLeft, mid);
}

// The node's own stretch of the tree: down to its children, up to the row above.
void TGraphicPainter::PaintTreeLines(TCellNode* cn, Integer RowIndent, Integer Mid) {
  const Integer indent = cn->NodeIndent();
  C->Pen()->SetColor(cn->TreeColor());
  C->Pen()->SetWidth(1);
  const Integer l = R.Left + RowIndent - indent;
  const Integer x = l + indent / 2 + 2;
  const Integer nextIndent = P.ARow + 1 < G->RowCount() ? G->GetRowIndent(P.ARow + 1) : 0;
  // The line down is drawn only to a following row that is indented. A contracted node followed by
  // a shallower row has nothing to join below, so it gets none; the last row counts as followed by
  // indent 0.
  if (P.ARow + 1 < G->RowCount() && nextIndent > 0 && !(Graphic->CellBoolean() && nextIndent < RowIndent))
    C->MoveTo(x, Mid), C->LineTo(x, R.Bottom);
  // The stub up joins a row above that is at least as deep. It is only 6 pixels long and starts at
  // the cell's top edge.
  if (P.ARow - 1 >= G->FixedRows() && G->GetRowIndent(P.ARow - 1) >= RowIndent)
    C->MoveTo(x, R.Top), C->LineTo(x, R.Top + 6);
}

// The open or closed box by the node type; pictures are keyed on the cell's background.
void TGraphicPainter::PaintNodeBox(TCellNode* cn, Integer BoxLeft, Integer Mid) {
  // The background has to be read before the box drawing changes the brush. The selection colour
  // is applied last, so that a picture in a selected cell blends with the selection.
  TColor back = C->Brush()->Color();
  if (back == clNone) back = G->FixedCols() >= 1 ? G->FixedColor() : G->Color();
  if (G->ShowSelection() && P.State.Contains(gdSelected)) back = G->SelectionColor();
  const bool contracted = Graphic->CellBoolean();
  auto keyedResource = [&](const TRect& Logical, const Char* Name) {
    DrawUnmirrored(Logical, [&](const TRect& r) {
      try {
        DrawKeyedResourceBitmap(C, back, r, Name);
      } catch (const Exception&) {
      }
    });
  };
  switch (cn->NodeType()) {
    case cn3D: {
      TRect a(BoxLeft, R.Top, R.Right, R.Bottom);
      FillRectColor(C, a, cn->Color());
      TRect e = a;
      DrawEdge(C->Handle(), &e, BDR_RAISEDINNER, BF_RECT);
      break;
    }
    case cnLeaf:
      keyedResource(TRect(BoxLeft, Mid - 6, BoxLeft + 16, Mid + 10), contracted ? u"ASGLEAFCLOSE" : u"ASGLEAFOPEN");
      break;
    case cnXP:
      keyedResource(TRect(BoxLeft + 4, Mid - 5, BoxLeft + 13, Mid + 4), contracted ? u"XPNODEC" : u"XPNODEO");
      break;
    case cnGlyph:
      // Both glyphs are needed, so that a node does not change style when it opens. If either is
      // empty the plain box below is drawn for both states.
      if (!cn->ContractGlyph()->Empty() && !cn->ExpandGlyph()->Empty()) {
        TBitmap* b = contracted ? cn->ContractGlyph() : cn->ExpandGlyph();
        DrawUnmirrored(TRect(BoxLeft, Mid - b->Height() / 2, BoxLeft + b->Width(), Mid + b->Height()),
                       [&](const TRect& r) { DrawKeyedBitmap(C, b, back, r); });
        break;
      }
      [[fallthrough]];
    default: {
      const Integer x = BoxLeft + 4, y = Mid - 4;
      C->Brush()->SetStyle(bsSolid);
      C->Brush()->SetColor(cn->Color());
      if (cn->NodeType() == cnFlat) {
        C->Pen()->SetColor(cn->NodeColor());
        C->Rectangle(x, y, x + 9, y + 9);
        // The horizontal stroke is drawn in both states and makes a minus. The contracted node
        // adds the vertical one, which turns it into a plus.
        C->MoveTo(x + 2, y + 4), C->LineTo(x + 7, y + 4);
        if (contracted) C->MoveTo(x + 4, y + 2), C->LineTo(x + 4, y + 7);
      } else {
        TRect e(x, y, x + 8, y + 8);
        C->FillRect(e);
        DrawEdge(C->Handle(), &e, contracted ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT | BF_SOFT);
      }
      break;
    }
  }
}

// The themed bar where the look asks for it, else the bar with its colours in the graphic's
// slots (the text colours the inverse of the bar's unless given).
void TGraphicPainter::PaintProgress() {
  const double v = FloatValue();
  TRect pr = Cr;
  if ((cl->ControlStyle() == csWinXP || cl->ControlStyle() == csTheme) && IsThemeActive() && cl->ProgressXP()) {
    InflateRect(&pr, -cl->ProgressMarginX(), -cl->ProgressMarginY());
    if (HTHEME th = OpenThemeData(nullptr, u"progress")) {
      DrawThemeBackground(th, C->Handle(), PP_BAR, 0, &pr, nullptr);
      InflateRect(&pr, -2, -2);
      // The chunk is measured inside the frame, after the 2-pixel inset. With 96 pixels left and a
      // value of 25 it is 24 wide.
      pr.Right = pr.Left + RoundI(pr.Width() * ClampPercent(v) / 100.0);
      DrawThemeBackground(th, C->Handle(), PP_CHUNK, 1, &pr, nullptr);
      CloseThemeData(th);
    }
    return;
  }
  InflateRect(&pr, -2, -2);
  TColor fg = SlotColor(Graphic->CellBitmap()), bk = SlotColor(Graphic->CellIcon());
  TColor fgText, bkText;
  // CellBoolean says that the text colours were given, and they then sit in CellIndex and
  // CellAngle. For this kind those two are colours, not an index and an angle.
  if (Graphic->CellBoolean()) {
    fgText = static_cast<TColor>(Graphic->CellIndex());
    bkText = static_cast<TColor>(Graphic->CellAngle());
  } else {
    // System colours are resolved to real RGB values first, since inverting the bits of a symbolic
    // colour would give nonsense. White gives black.
    fgText = static_cast<TColor>(ColorToRGB(fg) ^ 0xFFFFFF);
    bkText = static_cast<TColor>(ColorToRGB(bk) ^ 0xFFFFFF);
  }
  auto unmirrored = P.O.Unmirrored();
  DrawProgressBar(C, P.O.ToScreen(pr), fg, fgText, bk, bkText, v, cl->ProgressMarginX(), cl->ProgressMarginY(),
                  Graphic->CellErrFrom(), Graphic->CellErrLen(), Graphic->CellText(), cl->ProgressBorderColor(), false);
}

void TGraphicPainter::PaintProgressPie() {
  // The pie's colour sits in the bitmap slot and its value in CellAngle, so the cell's own text
  // plays no part.
  DrawUnmirrored(TRect(Gr.Left, Gr.Top, Gr.Left + 20, Gr.Top + 20), [&](const TRect& r) {
    DrawProgressPie(C, r, SlotColor(Graphic->CellBitmap()), Graphic->CellAngle(), false);
  });
}

void TGraphicPainter::PaintRangeIndicator() {
  TRect rr = Cr;
  InflateRect(&rr, -cl->ProgressMarginX(), -cl->ProgressMarginY());
  const Integer v = IntValue();
  DrawUnmirrored(rr, [&](const TRect& r) {
    DrawCenteredBar(C, r, v, Graphic->CellIndex(), Graphic->CellBoolean(), SlotColor(Graphic->CellIcon()),
                    SlotColor(Graphic->CellBitmap()));
  });
}

// The value's place in the graphic's range (CellErrFrom to CellErrLen) as a percentage.
void TGraphicPainter::PaintXPProgress() {
  TRect pr = Cr;
  InflateRect(&pr, -cl->ProgressMarginX(), -cl->ProgressMarginY());
  pr.Right -= 1, pr.Bottom -= 1;
  const Integer v = IntValue();
  // With a range of 20 to 60, a value of 30 gives 10 / 40, so 25 percent. The result is held to 0
  // to 100 only when drawn.
  const Integer range = Graphic->CellErrLen() - Graphic->CellErrFrom();
  // An empty range has nothing to measure against: it shows as complete once reached.
  const Integer perc = range == 0 ? (v >= Graphic->CellErrLen() ? 100 : 0)
                                  : RoundI(std::abs(double(v - Graphic->CellErrFrom())) / range * 100);
  const TProgressAppearanceRec look = ProgressLook(G, P.BrushColor);
  DrawUnmirrored(pr, [&](const TRect& r) { DrawStyledProgressBar(C, r, std::clamp(perc, 0, 100), look); });
}

// A triangle in the cell's top trailing corner.
void TGraphicPainter::PaintComment() {
  if (cl->CommentColor() == clNone) return;
  // A colour of the comment's own (black too) when it says it has one.
  TColor c = Graphic->CellAngle() != clNone ? static_cast<TColor>(Graphic->CellIndex()) : cl->CommentColor();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(c);
  C->Pen()->SetColor(c);
  C->Polygon({{R.Right - 7, R.Top}, {R.Right - 2, R.Top}, {R.Right - 2, R.Top + 5}});
  // The brush goes back to the grid's colour, so that drawing after this does not fill with the
  // comment's colour.
  C->Brush()->SetColor(G->Color());
}

// Buttons keep their offset in the cell in the graphic's value (for the press test); an expand
// button sits in the cell's top trailing corner with its arrow.
void TGraphicPainter::PaintButton() {
  TRect cellR = P.O.ToLogical(P.R);
  // Both offsets share one number, the top in the high 16 bits and the left in the low ones: 3
  // down and 5 across is 196613. They are measured in logical co-ordinates, so they are the same
  // in a mirrored grid, and they are current only once the cell has been painted.
  Graphic->SetCellValue(double(((Gr.Top - cellR.Top) & 0xFFFF) << 16 | ((Gr.Left - cellR.Left) & 0xFFFF)));
  bool enabled = true;
  if (!cl->NoDisabledButtonLook()) enabled = CanEdit();
  Integer look = cl->FlatButton() ? clkFlat : clkThemed;
  const bool hot = P.RCol == G->HoverButtonX && P.ARow == G->HoverButtonY;
  // Pressed wins over hot, and disabled then replaces both, except for an expand button, which
  // keeps its state in a cell that cannot be edited.
  Integer state = Graphic->CellBoolean() ? cpsPressed : hot ? cpsHot : cpsNormal;
  if (!enabled && type != ctExpand) state = cpsDisabled;
  // A flat grid with colour tones draws its buttons in the tone of their state.
  const TColorTones& tones = GridLookState(G)->ColorTones;
  if (G->Flat() && tones.Background.BrushColor != clNone) look = clkOffice;
  const TColorTone& tone = state == cpsPressed    ? tones.Selected
                           : state == cpsDisabled ? tones.Disabled
                           : state == cpsHot      ? tones.Hover
                                                  : tones.Background;
  TRect b = type == ctExpand ? TRect(Cr.Right - 13, Cr.Top, Cr.Right, Cr.Top + 13) : Gr;
  auto unmirrored = P.O.Unmirrored();
  TRect sb = P.O.ToScreen(b);
  DrawButtonFace(C, G->HandleAllocated() ? G->Handle() : nullptr, sb, look, state,
                 look == clkOffice ? tones : TColorTones{});
  // Done after the face is drawn, so only the arrow, glyph and caption move with the press.
  if (state == cpsPressed) OffsetRect(&sb, 1, 1);
  if (type == ctExpand) {
    C->Pen()->SetColor(clBlack);
    bool expanded = false;
    try {
      // An empty value, or one that does not convert to a Boolean, counts as collapsed. The arrow
      // then points down, otherwise up.
      expanded = !VarIsEmpty(Graphic->CellVar()) && Graphic->CellVar().AsBoolean();
    } catch (const Exception&) {
    }
    if (!expanded)
      C->MoveTo(sb.Right - 10, sb.Top + 5), C->LineTo(sb.Right - 7, sb.Top + 8), C->LineTo(sb.Right - 3, sb.Top + 4);
    else
      C->MoveTo(sb.Right - 10, sb.Top + 8), C->LineTo(sb.Right - 7, sb.Top + 5), C->LineTo(sb.Right - 3, sb.Top + 9);
    return;
  }
  if (type == ctBitButton) {
    if (auto* glyph = dynamic_cast<TBitmap*>(Graphic->CellBitmap()); glyph && !glyph->Empty()) {
      glyph->SetTransparent(true);
      C->Draw(sb.Left + 1, sb.Top + 1, glyph);
      // The caption is centred in what is left after the glyph, not in the whole button.
      sb.Left += glyph->Width() + 2;
    }
  }
  String cap = Graphic->CellText();
  TRect tr = sb;
  tr.Left += 1;
  SetBkMode(C->Handle(), TRANSPARENT);
  C->Font()->SetColor(look == clkOffice && tone.TextColor != clNone ? tone.TextColor
                      : state == cpsDisabled                         ? clGrayText
                                                                     : clBtnText);
  // A caption with a line break is drawn over several lines. DT_VCENTER works only together with
  // DT_SINGLELINE, so such a caption starts at the top of the button.
  UINT f = DT_CENTER | DT_VCENTER | (cap.find(u'\r') != String::npos ? DT_WORDBREAK : DT_SINGLELINE | DT_END_ELLIPSIS);
  DrawText(C->Handle(), cap.c_str(), Integer(cap.size()), &tr, UINT(G->DrawTextBiDiModeFlags(Integer(f))));
}

void TGraphicPainter::PaintShape() {
  // The shape number is held within the known shapes before the cast, so an out-of-range CellAngle
  // draws the first or last shape.
  DrawCellShape(C, Gr.Left, Gr.Top, Gr.Width() - 1, Gr.Height() - 1,
                static_cast<TCellShape>(std::clamp(Graphic->CellAngle(), 0, Integer(csHalfStar))),
                static_cast<TColor>(Graphic->CellIndex()), SlotColor(Graphic->CellBitmap()));
}

void TGraphicPainter::PaintInterface() {
  // A drawer that paints under the text has had its turn before the text.
  if (ICellDrawer* d = CellDrawerOf(Graphic); d && !d->IsBeforeText()) {
    // The drawer gets one pixel more to the left and top than the inset cell. Its last two
    // arguments are the row and then the column, the reverse of the grid's usual order.
    DrawUnmirrored(TRect(Cr.Left - 1, Cr.Top - 1, Cr.Right, Cr.Bottom),
                   [&](const TRect& r) { d->Draw(C, r, G, P.State.Contains(gdSelected), P.ARow, P.RCol); });
  }
}

// CellAngle stars, filled up to the value rounded to halves.
void TGraphicPainter::PaintRating() {
  const double v = FloatValue();
  // Doubling before rounding keeps halves: 3.3 gives 6.6, then 7, then 3.5. Of five stars the
  // first three are then full, the fourth is half and the fifth empty.
  const double r = static_cast<double>(Round(static_cast<Extended>(2 * v))) / 2;
  const TColor full = static_cast<TColor>(Graphic->CellIndex()), empty = SlotColor(Graphic->CellBitmap());
  Integer x = Gr.Left;
  for (Integer i = 0; i < Graphic->CellAngle(); ++i) {
    const bool isEmpty = i + 1 > r;
    DrawCellShape(C, x, Gr.Top, 16, 16, csStar, isEmpty ? empty : full, isEmpty ? empty : full);
    // The half star is laid over an empty one already drawn, so the order of the two calls
    // matters.
    if (isEmpty && i < r) DrawCellShape(C, x, Gr.Top, 16, 16, csHalfStar, full, full);
    x += 18;
  }
}

}  // namespace

// Graphic must not be null, since the painter reads its kind at once. The layout, text width and
// horizontal alignment in P must be filled in beforehand, because the placing uses them. The
// painter lives only for this statement and keeps nothing.
void DrawCellGraphic(TCellPaint& P, TRect R, TCellGraphic* Graphic, TVAlignment VA) {
  TGraphicPainter(P, R, Graphic, VA).Paint();
}
