// TCanvas: the drawing calls of the class library over a device context.
#include <QImage>
#include <deque>

#include "platform/graphics/GdiGuards.h"
#include "platform/graphics/internal/BitmapPixels.h"
#include "platform/graphics/internal/GdiInternal.h"
#include "platform/graphics/internal/GraphicsInternal.h"
#include "platform/graphics/Graphics.h"

// Draws lines, shapes, text and images on a device context and keeps a font, pen and brush
// selected in it on demand. A drawing method typically calls Changing, then RequiredState, then
// the GDI function, then Changed. RequiredState selects what FState marks as not valid, and a
// change to the font, pen or brush clears its bit, so the next drawing call selects it afresh. The
// objects found in the device context at first are kept in FOldFont, FOldPen and FOldBrush, and
// DeselectHandles puts them back when the handle changes or the canvas is destroyed.
TESSOR_IMPLEMENT_CLASS(TCanvas, TPersistent)

namespace {

// Indexed directly by FPen->Mode() in RequiredState, so the order must match the pen mode
// enumeration: mode 0 gives R2_BLACK, mode 4 gives R2_COPYPEN.
constexpr Integer PenModes[] = {R2_BLACK,      R2_WHITE,       R2_NOP,         R2_NOT,
                                R2_COPYPEN,    R2_NOTCOPYPEN,  R2_MERGEPENNOT, R2_MASKPENNOT,
                                R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,    R2_NOTMERGEPEN,
                                R2_MASKPEN,    R2_NOTMASKPEN,  R2_XORPEN,      R2_NOTXORPEN};

// Folds the set into one DrawText flag word. For example, tfCenter, tfVerticalCenter and
// tfSingleLine give 0x1 | 0x4 | 0x20 = 0x25. tfLeft and tfTop add nothing because DT_LEFT and
// DT_TOP are zero; they are what DrawText does by default.
UINT DrawTextFlags(TTextFormat F) {
  static constexpr std::pair<TTextFormats, UINT> Map[] = {
      {tfBottom, DT_BOTTOM},           {tfCalcRect, DT_CALCRECT},       {tfCenter, DT_CENTER},
      {tfEditControl, DT_EDITCONTROL}, {tfEndEllipsis, DT_END_ELLIPSIS}, {tfPathEllipsis, DT_PATH_ELLIPSIS},
      {tfExpandTabs, DT_EXPANDTABS},   {tfExternalLeading, DT_EXTERNALLEADING}, {tfLeft, DT_LEFT},
      {tfModifyString, DT_MODIFYSTRING}, {tfNoClip, DT_NOCLIP},        {tfNoPrefix, DT_NOPREFIX},
      {tfRight, DT_RIGHT},             {tfRtlReading, DT_RTLREADING},   {tfSingleLine, DT_SINGLELINE},
      {tfTop, DT_TOP},                 {tfVerticalCenter, DT_VCENTER},  {tfWordBreak, DT_WORDBREAK},
      {tfHidePrefix, DT_HIDEPREFIX},   {tfNoFullWidthCharBreak, DT_NOFULLWIDTHCHARBREAK},
      {tfPrefixOnly, DT_PREFIXONLY},   {tfTabStop, DT_TABSTOP},         {tfWordEllipsis, DT_WORD_ELLIPSIS}};
  UINT r = 0;
  for (auto [f, dt] : Map)
    if (F.Contains(f)) r |= dt;
  return r;
}

}  // namespace

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {
  // The callbacks hold this canvas by raw pointer, so it must stay at the same address as long as
  // they are installed.
  FFont->OnChange = [this](TObject* s) { FontChanged(s); };
  FPen->OnChange = [this](TObject* s) { PenChanged(s); };
  FBrush->OnChange = [this](TObject* s) { BrushChanged(s); };
}

// Runs before the members are destroyed, so the font, pen and brush are out of the device context
// by the time their objects go away.
TCanvas::~TCanvas() { DeselectHandles(); }

// The state bits stay set after the handle is given out. A caller that selects its own objects or
// changes the colours must put them back or call Refresh, or later drawing will trust the stale
// bits.
HDC TCanvas::Handle() {
  // Code that draws on the handle directly (DrawText ...) draws with the canvas's font, pen and
  // brush.
  RequiredState({csHandleValid, csFontValid, csPenValid, csBrushValid});
  return FHandle;
}

// Setting the current handle again keeps the selected state. The previous handle is deselected but
// not released here, and null leaves the canvas without a device, so the next drawing call goes
// through CreateHandle.
void TCanvas::SetHandle(HDC Value) {
  if (Value == FHandle) return;
  DeselectHandles();
  FHandle = Value;
  if (FHandle) FState.Include(csHandleValid);
}

void TCanvas::CreateHandle() { throw EInvalidOperation(u"Canvas does not allow drawing"); }

void TCanvas::DeselectHandles() {
  // A device context that has already gone is left untouched, but the fields below are still
  // reset. An object whose valid bit is clear needs no restoring: its change handler has already
  // swapped in a stock object.
  if (FHandle && IsLiveDC(FHandle)) {
    if (FState.Contains(csFontValid) && FOldFont) SelectObject(FHandle, FOldFont);
    if (FState.Contains(csPenValid) && FOldPen) SelectObject(FHandle, FOldPen);
    if (FState.Contains(csBrushValid) && FOldBrush) SelectObject(FHandle, FOldBrush);
  }
  FOldFont = FOldPen = FOldBrush = nullptr;
  FState = TCanvasState();
  FHandle = nullptr;
}

// Brings the device context to at least the requested state and leaves valid parts alone, so
// repeated drawing with an unchanged pen costs no new selection. Throws when no handle can be
// obtained.
void TCanvas::RequiredState(TCanvasState ReqState) {
  if (!FHandle) {
    CreateHandle();
    if (!FHandle) throw EInvalidOperation(u"Canvas does not allow drawing");
    FState.Include(csHandleValid);
  }
  if (ReqState.Contains(csFontValid) && !FState.Contains(csFontValid)) {
    HGDIOBJ old = SelectObject(FHandle, FFont->Handle());
    // Only the first selection records the old object. After a font change, SelectObject returns
    // the stock font put in by FontChanged, and storing that would lose the one to restore at the
    // end.
    if (!FOldFont) FOldFont = old;
    // The text colour belongs to the device context, not to the font handle, so it is set along
    // with the font. The pen's raster mode below is handled likewise.
    SetTextColor(FHandle, ColorToRGB(FFont->Color()));
    FState.Include(csFontValid);
  }
  if (ReqState.Contains(csPenValid) && !FState.Contains(csPenValid)) {
    HGDIOBJ old = SelectObject(FHandle, FPen->Handle());
    if (!FOldPen) FOldPen = old;
    SetROP2(FHandle, PenModes[FPen->Mode()]);
    FState.Include(csPenValid);
  }
  if (ReqState.Contains(csBrushValid) && !FState.Contains(csBrushValid)) {
    HGDIOBJ old = SelectObject(FHandle, FBrush->Handle());
    if (!FOldBrush) FOldBrush = old;
    // Background colour and mode also affect text and the gaps of dashed pens, which is why text
    // and line calls ask for csBrushValid too.
    SetBkColor(FHandle, ColorToRGB(FBrush->Color()));
    SetBkMode(FHandle, FBrush->Style() == bsSolid ? OPAQUE : TRANSPARENT);
    FState.Include(csBrushValid);
  }
}

// Selects a stock font so that the old font handle is no longer in use by the device context and
// can be deleted. The new one is selected when a call next needs it.
void TCanvas::FontChanged(TObject*) {
  if (FState.Contains(csFontValid)) {
    FState.Exclude(csFontValid);
    if (FHandle) SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
  }
}

void TCanvas::PenChanged(TObject*) {
  if (FState.Contains(csPenValid)) {
    FState.Exclude(csPenValid);
    if (FHandle) SelectObject(FHandle, GetStockObject(BLACK_PEN));
  }
}

// The background colour and mode share the brush's bit, so they are set again together with the
// new brush.
void TCanvas::BrushChanged(TObject*) {
  if (FState.Contains(csBrushValid)) {
    FState.Exclude(csBrushValid);
    if (FHandle) SelectObject(FHandle, GetStockObject(WHITE_BRUSH));
  }
}

// Forces font, pen, brush and their colours and modes to be set again on next use, for instance
// after outside code changed them on the handle. The handlers ignore the sender, hence null.
void TCanvas::Refresh() {
  FontChanged(nullptr);
  PenChanged(nullptr);
  BrushChanged(nullptr);
}

// A plain count that does not wait. TryLock fails whenever the count is above zero, even for the
// code that raised it, and an extra Unlock at zero does nothing.
void TCanvas::Lock() { ++FLockCount; }
void TCanvas::Unlock() {
  if (FLockCount > 0) --FLockCount;
}
bool TCanvas::TryLock() {
  if (FLockCount) return false;
  Lock();
  return true;
}

// Called ahead of RequiredState, so a handler may still change the font, pen or brush and the
// drawing that follows will use it.
void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

TPoint TCanvas::PenPos() {
  RequiredState({csHandleValid});
  TPoint p;
  GetCurrentPositionEx(FHandle, &p);
  return p;
}

TRect TCanvas::ClipRect() {
  RequiredState({csHandleValid});
  TRect r;
  GetClipBox(FHandle, &r);
  return r;
}

// Moves the current position without painting, so no change is notified and no pen is needed.
void TCanvas::MoveTo(Integer X, Integer Y) {
  RequiredState({csHandleValid});
  MoveToEx(FHandle, X, Y, nullptr);
}

void TCanvas::LineTo(Integer X, Integer Y) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::LineTo(FHandle, X, Y);
  Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Polyline(FHandle, Points.data(), Integer(Points.size()));
  Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Polygon(FHandle, Points.data(), Integer(Points.size()));
  Changed();
}

// GDI expects one starting point plus three for each curve: 4 points draw one curve, 7 draw two.
void TCanvas::PolyBezier(const std::vector<TPoint>& Points) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::PolyBezier(FHandle, Points.data(), DWORD(Points.size()));
  Changed();
}

// Outlined with the pen and filled with the brush. Right and bottom edges are excluded, as usual
// in GDI.
void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Rectangle(FHandle, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::RoundRect(FHandle, X1, Y1, X2, Y2, X3, Y3);
  Changed();
}

void TCanvas::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Ellipse(FHandle, X1, Y1, X2, Y2);
  Changed();
}

// The last two points only give directions from the ellipse's centre, where the arc starts and
// ends; they need not lie on the curve. Pie and Chord read them the same way.
void TCanvas::Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Arc(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

void TCanvas::Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Pie(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

void TCanvas::Chord(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4,
                    Integer Y4) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Chord(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

void TCanvas::FillRect(const TRect& R) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  ::FillRect(FHandle, &R, FBrush->Handle());
  Changed();
}

// The border is drawn with the brush, not the pen, so pen width and style have no effect.
void TCanvas::FrameRect(const TRect& R) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  ::FrameRect(FHandle, &R, FBrush->Handle());
  Changed();
}

// Drawn by XOR, so a second call with the same rectangle removes it.
void TCanvas::DrawFocusRect(const TRect& R) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  ::DrawFocusRect(FHandle, &R);
  Changed();
}

void TCanvas::FloodFill(Integer X, Integer Y, TColor Color, TFillStyle FillStyle) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  // Done on the pixels: find the area, then fill it with the brush as a region of rows.
  COLORREF key = ColorToRGB(Color) & 0xFFFFFF;
  QImage* img = DcKind(FHandle) == TDcKind::Memory ? FHandle->RasterImage() : nullptr;
  if (!img) {
    // The area is found from the pixels already drawn, which only a bitmap keeps; printers,
    // metafiles and windows would silently get nothing filled.
    Changed();
    throw EInvalidOperation(u"FloodFill needs a bitmap canvas: this device keeps no pixels to find the area in");
  }
  // The pixel a drawing call at (X, Y) paints (one left of LPtoDP's point on a mirrored DC).
  QPointF sp = DevPoint(FHandle, X, Y);
  QPoint start(int(sp.x()), int(sp.y()));
  QPoint o = FHandle->DeviceOrigin.toPoint();
  TSize dev{GetDeviceCaps(FHandle, HORZRES), GetDeviceCaps(FHandle, VERTRES)};
  // Search coordinates are relative to the device origin within the image, so the image's share
  // shrinks by that offset. With a device 100 wide, an image 120 wide and an origin at 30, w is
  // min(100, 90) = 90.
  int w = std::min(dev.cx, img->width() - o.x()), h = std::min(dev.cy, img->height() - o.y());
  // Passing this test also proves that w and h are at least 1, which the allocation of seen relies
  // on.
  if (start.x() < 0 || start.y() < 0 || start.x() >= w || start.y() >= h) {
    Changed();
    return;
  }
  // These two formats hold one QRgb per pixel and can be read straight from the scan line; others
  // go through QImage::pixel, which converts.
  bool direct = img->format() == QImage::Format_RGB32 || img->format() == QImage::Format_ARGB32;
  auto px = [&](int x, int y) {
    QRgb c = direct ? reinterpret_cast<const QRgb*>(img->constScanLine(y + o.y()))[x + o.x()]
                    : img->pixel(x + o.x(), y + o.y());
    return COLORREF(FromQColor(c));
  };
  // With fsSurface the area consists of pixels equal to the key colour; otherwise it spreads over
  // other colours until it meets the key as a border.
  auto inside = [&](int x, int y) {
    COLORREF c = px(x, y);
    return FillStyle == fsSurface ? c == key : c != key;
  };
  if (!inside(start.x(), start.y())) {
    Changed();
    return;
  }
  // One byte per pixel marks what is already in a run, so the search ends. The size_t cast comes
  // before the multiplication to keep large images from overflowing int.
  std::vector<Byte> seen(size_t(w) * h, 0);
  std::deque<QPoint> todo{start};
  bool mirrored = FHandle->Mirrored();
  TGdiHandle<HRGN> area(CreateRectRgn(0, 0, 0, 0));
  while (!todo.empty()) {
    QPoint p = todo.front();
    todo.pop_front();
    // The queue may hold duplicates and pixels outside the area, since neighbours are added
    // untested. The range checks must come first because seen is indexed right after them.
    if (p.x() < 0 || p.y() < 0 || p.x() >= w || p.y() >= h || seen[size_t(p.y()) * w + p.x()] || !inside(p.x(), p.y()))
      continue;
    // Widens the point to a whole run. Popped at x = 5 in a row matching from 3 to 7, it gives l =
    // 3 and r = 7, then queues the pixels directly above and below; diagonal contact does not
    // connect.
    int l = p.x(), r = p.x();
    while (l > 0 && !seen[size_t(p.y()) * w + l - 1] && inside(l - 1, p.y())) --l;
    while (r + 1 < w && !seen[size_t(p.y()) * w + r + 1] && inside(r + 1, p.y())) ++r;
    for (int x = l; x <= r; ++x) {
      seen[size_t(p.y()) * w + x] = 1;
      if (p.y() > 0) todo.emplace_back(x, p.y() - 1);
      if (p.y() + 1 < h) todo.emplace_back(x, p.y() + 1);
    }
    // Clip regions are mirrored on a mirrored DC: hand the run over as it will be mirrored.
    Integer cx = FHandle->DeviceSize.cx;
    // Region edges exclude the right side. For a run 10 to 19 on a device 100 wide, the plain
    // region is 10 to 20 and the mirrored one 80 to 90, which mirroring turns back into 10 to 20.
    TGdiHandle<HRGN> run(mirrored ? CreateRectRgn(cx - r - 1, p.y(), cx - l, p.y() + 1)
                                  : CreateRectRgn(l, p.y(), r + 1, p.y() + 1));
    CombineRgn(area, area, run, RGN_OR);
  }
  {
    // FillRgn takes device coordinates as a clip region would; fill through a clip instead.
    TSavedDC saved(FHandle);
    // Intersecting keeps the fill within any clip already set. Painting waits until the search is
    // over, so new brush pixels cannot disturb the colour tests.
    ExtSelectClipRgn(FHandle, area, RGN_AND);
    TRect all{0, 0, w, h};
    // FillRect takes logical coordinates, so the device rectangle is converted first, its two
    // corners treated as an array of two points.
    DPtoLP(FHandle, reinterpret_cast<TPoint*>(&all), 2);
    ::FillRect(FHandle, &all, FBrush->Handle());
  }
  Changed();
}

void TCanvas::TextOut(Integer X, Integer Y, const String& Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  ExtTextOut(FHandle, X, Y, UINT(FTextFlags), nullptr, Text.data(), UINT(Text.size()), nullptr);
  // Leaves the current position at the end of the text: X = 10 with a width of 40 moves it to 50,
  // on the same Y.
  MoveToEx(FHandle, X + TextWidth(Text), Y, nullptr);
  Changed();
}

void TCanvas::TextRect(const TRect& R, Integer X, Integer Y, const String& Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  UINT options = ETO_CLIPPED | UINT(FTextFlags);
  // ETO_OPAQUE fills the whole of R with the background colour, which RequiredState took from the
  // brush; a clear brush leaves what lies behind the text.
  if (FBrush->Style() != bsClear) options |= ETO_OPAQUE;
  ExtTextOut(FHandle, X, Y, options, &R, Text.data(), UINT(Text.size()), nullptr);
  Changed();
}

// With tfCalcRect, DrawText adjusts R to the size of the text and draws nothing.
void TCanvas::TextRect(TRect& R, String& Text, TTextFormat Format) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  UINT flags = DrawTextFlags(Format);
  // The background of the text is the brush's, left alone when it is clear.
  Integer oldMode = SetBkMode(FHandle, FBrush->Style() == bsClear ? TRANSPARENT : OPAQUE);
  DrawText(FHandle, Text.data(), Integer(Text.size()), &R, flags);
  // The mode must be put back by hand: csBrushValid is still set, so RequiredState would not
  // correct it for later calls.
  SetBkMode(FHandle, oldMode);
  Changed();
}

TSize TCanvas::TextExtent(const String& Text) {
  RequiredState({csHandleValid, csFontValid});
  TSize s;
  GetTextExtentPoint32(FHandle, Text.data(), Integer(Text.size()), &s);
  return s;
}

// Both measure the full text again; call TextExtent once when width and height are needed.
Integer TCanvas::TextWidth(const String& Text) { return TextExtent(Text).cx; }
Integer TCanvas::TextHeight(const String& Text) { return TextExtent(Text).cy; }

// A null or empty graphic returns before Changing, so no notification is sent. The graphic is
// drawn at its own size, while StretchDraw fits it to the rectangle.
void TCanvas::Draw(Integer X, Integer Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState({csHandleValid});
  Graphic->Draw(this, Bounds(X, Y, Graphic->Width(), Graphic->Height()));
  Changed();
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState({csHandleValid});
  Graphic->Draw(this, R);
  Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  if (!Canvas) return;
  Changing();
  // The brush is needed because a copy mode may combine the pixels with the destination's brush
  // pattern.
  RequiredState({csHandleValid, csBrushValid});
  HDC src = Canvas->Handle();
  Canvas->RequiredState({csHandleValid, csBrushValid});
  StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), src, Source.Left, Source.Top,
             Source.Width(), Source.Height(), DWORD(FCopyMode));
  Changed();
}

void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
  if (!Bitmap || Bitmap->Empty()) return;
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  // Pixels of Color take the brush: fill the destination, then draw the bitmap with Color as
  // its transparent key.
  QImage src = GraphicsDetail::KeyedImage(BitmapPixels(*Bitmap).copy(ToQRect(Source)), ToQColor(ColorToRGB(Color)).rgb());
  ::FillRect(FHandle, &Dest, FBrush->Handle());
  TBitmap tmp;
  SetBitmapPixels(tmp, src);
  // The bitmap needs an alpha channel that drawing respects, or the keyed pixels would cover the
  // brush fill laid down above.
  tmp.SetPixelFormat(pf32bit);
  tmp.SetAlphaFormat(true);
  static_cast<TGraphic*>(&tmp)->Draw(this, Dest);
  Changed();
}

TColor TCanvas::Pixels(Integer X, Integer Y) {
  RequiredState({csHandleValid});
  COLORREF c = GetPixel(FHandle, X, Y);
  // GetPixel reports CLR_INVALID for a point it cannot read, such as one outside the clip area;
  // callers get -1.
  return c == CLR_INVALID ? TColor(-1) : TColor(c);
}

void TCanvas::SetPixels(Integer X, Integer Y, TColor Value) {
  Changing();
  RequiredState({csHandleValid});
  SetPixel(FHandle, X, Y, ColorToRGB(Value));
  Changed();
}
