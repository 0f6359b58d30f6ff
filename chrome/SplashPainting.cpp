// The splash window's content layers (program information, list lines, top-layer panels, free
// items) and the splash's style presets.
#include <cmath>
#include <cstring>
#include <vector>

#include "chrome/GdiPlusMiniHtml.h"
#include "chrome/SplashScreen.h"
#include "platform/os/FileVersion.h"
#include "platform/rtl/Formatting.h"

using namespace SplashScreen;

namespace {
// A graphics of the window's own when the caller gave none, with the splash's text rendering.
class TLayerGraphics {
 public:
  // Reads FSplashScreen unchecked, so the drawing methods return early when it is null. The text
  // rendering hint is also set on a graphics the caller passed in, and it stays set after this
  // wrapper is gone.
  TLayerGraphics(TSplashScreenWindow* W, TGPGraphics* Given) : FG(Given) {
    if (!FG) {
      FOwn = W->CreateGraphics();
      FG = FOwn.get();
    }
    FG->SetTextRenderingHint(W->FSplashScreen->TextRenderingHint());
  }
  TGPGraphics* operator->() const { return FG; }
  TGPGraphics* get() const { return FG; }

 private:
  // Filled only when the wrapper created the graphics itself, so a graphics handed in by the
  // caller is not deleted here. FG points to whichever of the two is in use.
  std::unique_ptr<TGPGraphics> FOwn;
  TGPGraphics* FG;
};

// Makes the same DrawFillText call as DrawHeading, but from the origin and with the flag before
// the angle set to true, and takes the extent from the size output. Text, font and fill arguments
// must stay alike in both helpers, or the layout would reserve a different size from what is
// drawn.
void MeasureHeading(TGPGraphics* G, TSplashHeadingText* H, GpTextRenderingHint Hint, Integer& W, Integer& Hh) {
  TPoint size;
  DrawFillText(G, H->Text(), TPoint(0, 0), H->Font(), H->GradientType(), H->Picture(), H->HatchStyle(),
               H->OpacityStart(), H->OpacityEnd(), H->ColorStart(), H->ColorEnd(), true, H->Angle(), Hint, size);
  W = size.X;
  Hh = size.Y;
}

void DrawHeading(TGPGraphics* G, TSplashHeadingText* H, GpTextRenderingHint Hint, Integer X, Integer Y) {
  TPoint size;
  DrawFillText(G, H->Text(), TPoint(X, Y), H->Font(), H->GradientType(), H->Picture(), H->HatchStyle(),
               H->OpacityStart(), H->OpacityEnd(), H->ColorStart(), H->ColorEnd(), false, H->Angle(), Hint, size);
}
}  // namespace

// Measures on the canvas of a throwaway one-pixel bitmap, so the caller needs no graphics. Without
// a splash or a text both sizes are 0, which the ch > 0 tests in DrawProgramInfo rely on.
TPoint TSplashScreenWindow::MeasureCopyright() {
  if (!FSplashScreen) return TPoint(0, 0);
  TBasicProgramInfo* info = FSplashScreen->BasicProgramInfo();
  if (info->CopyRight().empty()) return TPoint(0, 0);
  TBitmap scratch(1, 1);
  TCanvas* c = scratch.Canvas();
  c->Font()->Assign(info->CopyRightFont());
  return TPoint(c->TextWidth(info->CopyRight()), c->TextHeight(info->CopyRight()));
}

void TSplashScreenWindow::DrawProgramInfo(TGPGraphics* Graphics) {
  if (!FSplashScreen) return;
  TLayerGraphics g(this, Graphics);
  TBasicProgramInfo* info = FSplashScreen->BasicProgramInfo();
  TSplashHeadingText* name = info->ProgramName();
  TSplashHeadingText* version = info->ProgramVersion();
  const GpTextRenderingHint hint = FSplashScreen->TextRenderingHint();
  // The inset keeps the texts clear of rounded corners, and the right edge gives up 5 pixels more.
  // Corner and centre locations are worked out from these four edges; a location outside the
  // listed six uses its stored position instead.
  TRect r = InsetByRounding(FSplashScreen->Fill()->Rounding(), GetContentRect());
  r.Right -= 5;
  const Integer L = r.Left, T = r.Top, Rt = r.Right, B = r.Bottom;
  constexpr Integer g1 = 1, g3 = 3;
  Integer nw = 0, nh = 0, vw = 0, vh = 0;
  MeasureHeading(g.get(), name, hint, nw, nh);
  MeasureHeading(g.get(), version, hint, vw, vh);
  const TPoint cs = MeasureCopyright();
  const Integer cw = cs.X, ch = cs.Y;
  const TItemLocation nl = name->Location(), vl = version->Location(), cl = info->CopyRightLocation();

  Integer x = 0, y = 0;
  switch (nl) {
    case ilTopLeft: x = L, y = T; break;
    case ilTopCenter: x = L + (Rt - L - nw) / 2, y = T; break;
    case ilTopRight:
      // Leaves room for a version in the same corner. With Rt = 395, nw = 100 and vw = 40 the name
      // starts at 395 - 100 - 41 = 254 and ends at 354, one pixel before the version at 355.
      x = Rt - nw - (vl == ilTopRight && vw > 0 ? vw + g1 : 0);
      y = T;
      break;
    case ilBottomLeft:
      x = L;
      y = B - nh - (cl == ilBottomLeft && ch > 0 ? ch + g3 : 0);
      break;
    case ilBottomCenter:
      x = L + (Rt - L - nw) / 2;
      y = B - nh - (cl == ilBottomCenter ? ch + g3 + vh : 0);
      break;
    case ilBottomRight:
      x = Rt - nw - (vl == ilBottomRight && vw > 0 ? vw + g1 : 0);
      y = B - nh - (cl == ilBottomRight && ch > 0 ? ch + g3 : 0);
      break;
    default: x = name->PosX(), y = name->PosY(); break;
  }
  DrawHeading(g.get(), name, hint, x, y);

  switch (vl) {
    case ilTopLeft:
      // Beside the name, the version is centred on the name's height: a 30 pixel name and a 12
      // pixel version put it 9 pixels lower than the name's top.
      if (nl == ilTopLeft && nw >= 1) x = L + nw + g1, y = T + (nh - vh) / 2;
      else x = L, y = T;
      break;
    case ilTopCenter:
      x = L + (Rt - L - vw) / 2;
      y = T + (nl == ilTopCenter ? nh + vh : 0);
      break;
    case ilTopRight: x = Rt - vw, y = T; break;
    case ilBottomLeft:
      if (nl == ilBottomLeft && nw > 0) x = L + nw + g1, y = B - nh;
      else x = L, y = B - vh;
      if (cl == ilBottomLeft && ch > 0) y -= ch + g3;
      break;
    case ilBottomCenter:
    case ilBottomRight:
      x = vl == ilBottomCenter ? L + (Rt - L - vw) / 2 : Rt - vw;
      y = nh > 0 ? B - nh : B - vh;
      if (cl == vl && ch > 0) y -= ch + g3;
      break;
    default: x = version->PosX(), y = version->PosY(); break;
  }
  DrawHeading(g.get(), version, hint, x, y);

  auto below = [&](TItemLocation At, Integer Min) {
    if (nl == At && nh >= Min) return nh + g3;
    if (vl == At && vh >= Min) return vh + g3;
    return 0;
  };
  switch (cl) {
    case ilTopLeft: x = L, y = T + below(ilTopLeft, 1); break;
    case ilTopCenter: x = L + (Rt - L - cw) / 2, y = T + below(ilTopCenter, 1); break;
    case ilTopRight: x = Rt - cw, y = T + below(ilTopRight, 1); break;
    case ilBottomLeft: x = L, y = B - ch; break;
    case ilBottomCenter: x = L + (Rt - L - cw) / 2, y = B - ch; break;
    case ilBottomRight: x = Rt - cw, y = B - ch; break;
    default: x = info->CopyRightPosX(), y = info->CopyRightPosY(); break;
  }
  TPoint size;
  DrawFillText(g.get(), info->CopyRight(), TPoint(x, y), info->CopyRightFont(), gtSolid, nullptr, HatchStyleHorizontal,
               255, 255, info->CopyRightFont()->Color(), clNone, false, 0, hint, size);
}

// Lays the text out in a box of the list area's size and keeps only the resulting width and
// height; the other outputs are dropped. An empty text gives height 0, so such an item still takes
// up the spacing in DrawListItems.
TRect TSplashScreenWindow::MeasureListItem(TGPGraphics* Graphics, TSplashListItem* Item) {
  if (!FSplashScreen || !Item || Item->HTMLText().empty()) return TRect(0, 0, 0, 0);
  TSplashListItemsSettings* st = FSplashScreen->ListItemsSettings();
  const TRect area = st->Rect()->GetRect();
  String a, b, c;
  Integer xs = 0, ys = 0, anchors = 0, hit = -1;
  TRect hr;
  HTMLDrawGDIP(Graphics, st->HTMLFont(), Item->HTMLText(), TRect(0, 0, area.Width(), area.Height()),
               FSplashScreen->Images(), 0, 0, -1, -1, st->HTMLShadowOffset(), false, true, false, false, false, false,
               true, 1.0, st->HTMLURLColor(), clNone, clNone, st->HTMLShadowColor(), a, b, c, xs, ys, anchors, hit, hr,
               nullptr, FSplashScreen->PictureContainer(), 2);
  return TRect(0, 0, xs, ys);
}

// Works in three passes: stack every item, push out the oldest if the stack is too tall, then draw
// the rest. The positions are stored in each item's FDisplayRect, so they remain available after
// painting.
void TSplashScreenWindow::DrawListItems(TGPGraphics* Graphics) {
  if (!FSplashScreen) return;
  TSplashListItems* items = FSplashScreen->ListItems();
  const Integer n = items->Count();
  if (n == 0) return;
  TLayerGraphics g(this, Graphics);
  TSplashListItemsSettings* st = FSplashScreen->ListItemsSettings();
  const TRect A = st->Rect()->GetRect();
  const Integer space = st->Space();
  // Stacked from the area's top, one below the other.
  Integer y = A.Top;
  for (Integer i = 0; i < n; ++i) {
    TSplashListItem* it = items->Items(i);
    const Integer h = MeasureListItem(g.get(), it).Height();
    it->FDisplayRect = TRect(A.Left, y, A.Right, y + h);
    y += h + space;
  }
  // Too many: the oldest go out at the top until the newest fits (the newest always shows).
  Integer first = 0;
  // Example: five items of height 20 with space 5 in an area from 100 to 200 put the last bottom
  // at 220, so overflow is 20. Dropping the first item frees 25, which is enough; the rest move up
  // by 25 and the last one ends at 195.
  if (items->Items(n - 1)->FDisplayRect.Bottom > A.Bottom) {
    Integer overflow = items->Items(n - 1)->FDisplayRect.Bottom - A.Bottom;
    for (Integer i = 0; i < n; ++i) {
      // Tested before anything is dropped, so the last item survives even when it alone is taller
      // than the area.
      if (i == n - 1) {
        first = i;
        break;
      }
      TSplashListItem* it = items->Items(i);
      // The height must be read before the next line collapses the rectangle, or only the spacing
      // would be counted as freed.
      overflow -= it->FDisplayRect.Height() + space;
      it->FDisplayRect.Top = it->FDisplayRect.Bottom = -1;
      if (overflow <= 0) {
        first = i + 1;
        break;
      }
    }
    // The first surviving item still has its place from the stacking pass, so its distance from
    // the area's top is exactly what the dropped items occupied.
    const Integer shift = items->Items(first)->FDisplayRect.Top - A.Top;
    for (Integer i = first; i < n; ++i) {
      TRect& r = items->Items(i)->FDisplayRect;
      r.Top -= shift;
      r.Bottom -= shift;
    }
  }
  for (Integer i = first; i < n; ++i) {
    TSplashListItem* it = items->Items(i);
    if (it->HTMLText().empty()) continue;
    const Integer top = it->FDisplayRect.Top;
    String a, b, c;
    Integer xs = 0, ys = 0, anchors = 0, hit = -1;
    TRect hr;
    // The box has the full area size, starting at the item's top, instead of the item's own
    // rectangle. That gives the text the same room as in MeasureListItem, so it wraps as it was
    // measured.
    HTMLDrawGDIP(g.get(), st->HTMLFont(), it->HTMLText(),
                 TRect(A.Left, top, A.Left + st->Rect()->Width(), top + st->Rect()->Height()), FSplashScreen->Images(),
                 0, 0, -1, -1, st->HTMLShadowOffset(), false, false, false, false, false, false, true, 1.0,
                 st->HTMLURLColor(), clNone, clNone, st->HTMLShadowColor(), a, b, c, xs, ys, anchors, hit, hr, nullptr,
                 FSplashScreen->PictureContainer(), 2);
  }
}

void TSplashScreenWindow::DrawTopLayerItems(TGPGraphics* Graphics) {
  if (!FSplashScreen) return;
  TAdvSplashTopLayerItems* items = FSplashScreen->TopLayerItems();
  if (items->Count() == 0) return;
  // The caller's graphics when there is one: a surface takes one painter at a time, so a
  // second graphics on the layered picture would draw nothing.
  TLayerGraphics g(this, Graphics);
  const TRect area = GetFillRect();
  // Drawn in collection order, so a later panel covers an earlier one.
  for (Integer i = 0; i < items->Count(); ++i) items->Items(i)->Draw(g.get(), area);
}

// Draws a picture or, failing that, an image from the list, and then the text to its right.
// Graphics and FSplashScreen are used unchecked; DrawItems makes sure of both before calling.
void TSplashScreenWindow::DrawItem(TGPGraphics* Graphics, TSplashItem* Item) {
  if (!Item || !Item->Visible()) return;
  Integer x = Item->PosX();
  TCustomImageList* images = FSplashScreen->Images();
  if (!Item->Picture()->Empty()) {
    DrawPictureColorKeyed(Graphics, TPoint(Item->PosX(), Item->PosY()), Item->Picture());
    Item->Picture()->GetImageSizes();
    x += Item->Picture()->Width() + FSplashScreen->PictureGap();
  } else if (images && Item->ImageIndex() >= 0) {
    // Through the graphics' own device context, so the image lands in the layered picture too.
    TGraphicsCanvas dc(Graphics);
    // The surrounding block ends the life of dc before the text is drawn, since GDI+ rejects
    // drawing on a graphics while its device context is still handed out.
    if (dc.Canvas()) images->Draw(dc.Canvas(), Item->PosX(), Item->PosY(), Item->ImageIndex(), true);
    // The text moves right even if no canvas was available. An item at 10 with a 16 pixel image
    // and a gap of 4 has its text at 30.
    x += images->Width() + FSplashScreen->PictureGap();
  }
  if (!Item->Text().empty()) {
    TPoint size;
    DrawFillText(Graphics, Item->Text(), TPoint(x, Item->PosY()), Item->Font(), gtSolid, nullptr, HatchStyleHorizontal,
                 255, 255, Item->Font()->Color(), clNone, false, 0, FSplashScreen->TextRenderingHint(), size);
  }
}

void TSplashScreenWindow::DrawItems(TGPGraphics* Graphics) {
  if (!FSplashScreen) return;
  TSplashItems* items = FSplashScreen->Items();
  if (items->Count() == 0) return;
  TLayerGraphics g(this, Graphics);
  for (Integer i = 0; i < items->Count(); ++i) DrawItem(g.get(), items->Items(i));
}

// ---- Component: style presets and the parts' notifications --------------------------------

void TAdvSmoothSplashScreen::SetComponentStyle(TVIZStyle AStyle) {
  struct TPreset {
    TColor Color, ColorTo, Mirror, MirrorTo, Border;
    bool MirrorGradient;
  };
  constexpr TColor N = clNone;
  constexpr TColor Face = TColor(0xFF00000F);
  // Indexed directly by the style value, so the rows must keep the order of the TVIZStyle
  // enumerators. The tsCustom row is never applied; it only keeps the rows after it in place.
  static const TPreset presets[] = {
      {0xFDEADA, 0xE4AE88, N, N, 0xDFD2C5, false},                 // tsOffice2003Blue
      {0xF7F3F3, 0xE6D8D8, N, N, 0x927476, false},                 // tsOffice2003Silver
      {0xCFF0EA, 0x8CC0B1, N, N, 0x6B7760, false},                 // tsOffice2003Olive
      {0xFFFFFF, 0xC9D1D5, N, N, 0x808080, false},                 // tsOffice2003Classic
      {0xFAF1E9, 0xEDD8C7, 0xEDD8C7, 0xFFF2E7, 0xE3B28D, true},    // tsOffice2007Luna
      {0xCFC6C1, 0xC5BBB4, 0xC5BBB4, 0xECECE5, 0x000000, true},    // tsOffice2007Obsidian
      {Face, Face, N, N, 0x000000, false},                         // tsWindowsXP
      {0xFFFFFF, 0xD9E9EC, N, N, 0x828F92, false},                 // tsWhidbey
      {0, 0, 0, 0, 0, false},                                      // tsCustom: unchanged
      {0xF6F1EE, 0xE7DCD5, 0xE7DCD5, 0xF4F4EE, 0x74706F, true},    // tsOffice2007Silver
      {0xFDF8F1, 0xFCEFD5, N, N, 0xFDDE99, false},                 // tsWindowsVista
      {0xFCEBDC, 0xFCDBC1, N, N, 0xCEA27D, false},                 // tsWindows7
      {Face, Face, N, N, 0x808080, false},                         // tsTerminal
      {0xFDF6EF, 0xF0DAC7, N, N, 0xC7B29F, false},                 // tsOffice2010Blue
      {0xFFFFFF, 0xEDE5E0, N, N, 0xD2CDC8, false},                 // tsOffice2010Silver
      {0xBFBFBF, 0x919191, N, N, 0x6D6D6D, false},                 // tsOffice2010Black
  };
  // Stands before the return below, so even tsCustom and styles without a row get the vertical
  // gradient while their colours stay as they were.
  FFill->SetGradientType(gtVertical);
  // The cast turns a negative value into a huge one, so a single comparison guards both ends of
  // the table.
  if (AStyle == tsCustom || size_t(AStyle) >= std::size(presets)) return;
  const TPreset& p = presets[AStyle];
  FFill->SetColor(p.Color);
  FFill->SetColorTo(p.ColorTo);
  FFill->SetColorMirror(p.Mirror);
  FFill->SetColorMirrorTo(p.MirrorTo);
  FFill->SetBorderColor(p.Border);
  // Rows without the flag leave the mirror gradient type as it was and only clear or replace the
  // mirror colours.
  if (p.MirrorGradient) FFill->SetGradientMirrorType(gtVertical);
}

// Setting all four colours to the same brush colour makes the fill flat whatever gradient type is
// still selected. Only the background tone is used.
void TAdvSmoothSplashScreen::SetColorTones(const TColorTones& ATones) {
  FFill->SetBorderColor(ATones.Background.BorderColor);
  FFill->SetColor(ATones.Background.BrushColor);
  FFill->SetColorTo(ATones.Background.BrushColor);
  FFill->SetColorMirror(ATones.Background.BrushColor);
  FFill->SetColorMirrorTo(ATones.Background.BrushColor);
  FFill->SetGradientMirrorType(gtNone);
}

void* TAdvSmoothSplashScreen::QueryInterface(const TGUID& IID) {
  // The cast to the interface must come before the conversion to void*: with several bases each
  // interface has its own address inside the object, and a plain this would hand out the wrong
  // one.
  if (IID == IVIZStyle::IID) return static_cast<IVIZStyle*>(this);
  if (IID == IVIZTones::IID) return static_cast<IVIZTones*>(this);
  return TComponent::QueryInterface(IID);
}

// Replaces the three program texts with those in the running executable's version resource, but
// only at run time and with AutoLoad on, so a form being designed keeps the texts typed into it.
void TAdvSmoothSplashScreen::LoadProgramInfo() {
  if (ComponentState().Contains(csDesigning) || !FBasicProgramInfo->AutoLoad()) return;
  const String exe = Application->ExeName();
  Cardinal handle = 0;
  // A size of 0 means the executable has no version resource; the texts set earlier then stay.
  if (GetFileVersionInfoSize(exe, &handle) == 0) return;
  FBasicProgramInfo->SetCopyRight(VersionInfoText(exe, u"LegalCopyright"));
  FBasicProgramInfo->ProgramName()->SetText(VersionInfoText(exe, u"ProductName"));
  FBasicProgramInfo->ProgramVersion()->SetText(VersionInfoText(exe, u"FileVersion"));
}

// Does nothing until the splash is showing, so items can be filled in beforehand without a window.
// A change to one item repaints the whole window through here.
void TAdvSmoothSplashScreen::InvalidateSplash() {
  if (!ComponentState().Contains(csDesigning) && FShowing && FSplashWindow) FSplashWindow->Invalidate();
}

void TAdvSmoothSplashScreen::ItemChanged(TSplashItem*) { InvalidateSplash(); }

void TAdvSmoothSplashScreen::InvalidateWindow() {
  if (FSplashWindow && FShowing) FSplashWindow->Invalidate();
}
