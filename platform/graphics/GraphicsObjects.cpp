// Fonts, pens and brushes.
#include <climits>
#include <utility>

#include "platform/graphics/GdiGuards.h"
#include "platform/graphics/Graphics.h"

// Keeps the attributes of fonts, pens and brushes and turns them into GDI handles on demand. A
// setter stores the new value and, if the GDI object depends on it, drops the cached handle
// through HandleChanged; the next call of Handle builds a new one. Changes that the GDI object
// does not hold, such as a font's colour or a pen's mode, only call Changed. Both ways end in
// OnChange, where the owner can react. A handle got from Handle is therefore good only until the
// next change and must not be deleted by the caller.
TESSOR_IMPLEMENT_CLASS(TGraphicsObject, TPersistent)
TESSOR_IMPLEMENT_CLASS(TFont, TGraphicsObject)
TESSOR_IMPLEMENT_CLASS(TPen, TGraphicsObject)
TESSOR_IMPLEMENT_CLASS(TBrush, TGraphicsObject)

PTypeInfo ColorTypeInfo() {
  // Built on the first call and shared afterwards, so the colour names and all colour properties
  // refer to one and the same type.
  static const PTypeInfo info = MakeIntegerTypeInfo(u"TColor", otSLong, INT32_MIN, INT32_MAX);
  return info;
}

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

// ---- TFont ---------------------------------------------------------------------------------

TFont::TFont() : FName(u"Tahoma"), FHeight(-MulDiv(8, 96, 72)) {}

// Frees directly instead of through HandleChanged, so OnChange does not fire for an object that is
// going away.
TFont::~TFont() { FreeHandle(); }

void TFont::FreeHandle() {
  if (FHandle) {
    DeleteObject(FHandle);
    FHandle = nullptr;
  }
}

// Owners deselect the old handle in their OnChange; it is freed after them.
void TFont::HandleChanged() {
  // FHandle is cleared before the notification, so a handler that asks for Handle gets a font with
  // the new attributes, not the old one.
  TGdiHandle<HFONT> old(std::exchange(FHandle, nullptr));
  Changed();
}

// Copies the description, never the handle, since each font deletes its own. All fields are set
// before the single notification, so the owner does not see a half-copied font. The resolution
// stays that of this font: a height of -13 at 96 dots per inch is 10 points and becomes -17 at
// 120.
void TFont::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TFont*>(Source)) {
    if (f == this) return;
    FName = f->FName;
    FHeight = f->FHeight;
    // A font of another resolution keeps its point size here.
    if (f->FPixelsPerInch != FPixelsPerInch) FHeight = -MulDiv(f->Size(), FPixelsPerInch, 72);
    FStyle = f->FStyle;
    FCharset = f->FCharset;
    FColor = f->FColor;
    FPitch = f->FPitch;
    FOrientation = f->FOrientation;
    HandleChanged();
    return;
  }
  inherited::Assign(Source);
}

void TFont::SetName(const String& Value) {
  if (Value.empty() || Value == FName) return;
  // The face name field of LOGFONT needs its last place for the terminator.
  FName = Value.substr(0, LF_FACESIZE - 1);
  HandleChanged();
}

// Heights are negative for a character height, so the sign is turned: -11 at 96 dots per inch
// gives 8.25, rounded to 8. A positive height gives a negative size.
Integer TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }

void TFont::SetSize(Integer Value) { SetHeight(-MulDiv(Value, FPixelsPerInch, 72)); }

void TFont::SetHeight(Integer Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  HandleChanged();
}

// Changes only the scale between Size and Height. The height in pixels stays, so the handle
// remains valid, but -16 reads as 12 points at 96 and as 10 at 120.
void TFont::SetPixelsPerInch(Integer Value) {
  if (Value > 0) FPixelsPerInch = Value;
}

void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  HandleChanged();
}

void TFont::SetCharset(TFontCharset Value) {
  if (Value == FCharset) return;
  FCharset = Value;
  HandleChanged();
}

void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  // The colour is not part of a LOGFONT, so the handle can stay.
  Changed();
}

void TFont::SetPitch(TFontPitch Value) {
  if (Value == FPitch) return;
  FPitch = Value;
  HandleChanged();
}

void TFont::SetOrientation(Integer Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  HandleChanged();
}

LOGFONT TFont::LogFont() const {
  LOGFONT lf;
  lf.lfHeight = FHeight;
  // Both angles are in tenths of a degree, 900 being a quarter turn, and are kept equal because
  // the GDI expects that in its compatible mode.
  lf.lfEscapement = FOrientation;
  lf.lfOrientation = FOrientation;
  lf.lfWeight = FStyle.Contains(fsBold) ? 700 : 400;
  lf.lfItalic = FStyle.Contains(fsItalic);
  lf.lfUnderline = FStyle.Contains(fsUnderline);
  lf.lfStrikeOut = FStyle.Contains(fsStrikeOut);
  lf.lfCharSet = FCharset;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = FPitch == fpFixed ? FIXED_PITCH : FPitch == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
  SetLogFontFaceName(lf, FName);
  return lf;
}

HFONT TFont::Handle() {
  if (!FHandle) {
    LOGFONT lf = LogFont();
    FHandle = CreateFontIndirect(&lf);
    if (!FHandle) throw EOutOfResources(u"Out of system resources");
  }
  return FHandle;
}

// Takes over the attributes of Value but not the handle itself, which stays with the caller;
// Handle later builds a font of our own. Anything that does not yield a full LOGFONT is ignored.
void TFont::SetHandle(HFONT Value) {
  LOGFONT lf;
  if (!Value || GetObject(Value, sizeof(lf), &lf) != sizeof(lf)) return;
  String name = LogFontFaceName(lf);
  if (!name.empty()) FName = name;
  FHeight = lf.lfHeight;
  FOrientation = lf.lfEscapement;
  TFontStyles st;
  // Weights are reduced to two: a semi-bold 600 becomes bold and is created again as 700.
  if (lf.lfWeight >= 600) st.Include(fsBold);
  if (lf.lfItalic) st.Include(fsItalic);
  if (lf.lfUnderline) st.Include(fsUnderline);
  if (lf.lfStrikeOut) st.Include(fsStrikeOut);
  FStyle = st;
  FCharset = lf.lfCharSet;
  // The two low bits hold the pitch; the family in the higher bits is dropped.
  Byte pitch = lf.lfPitchAndFamily & 3;
  FPitch = pitch == FIXED_PITCH ? fpFixed : pitch == VARIABLE_PITCH ? fpVariable : fpDefault;
  HandleChanged();
}

// ---- TPen ----------------------------------------------------------------------------------

TPen::~TPen() { FreeHandle(); }

void TPen::FreeHandle() {
  if (FHandle) {
    DeleteObject(FHandle);
    FHandle = nullptr;
  }
}

void TPen::HandleChanged() {
  TGdiHandle<HPEN> old(std::exchange(FHandle, nullptr));
  Changed();
}

void TPen::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPen*>(Source)) {
    if (p == this) return;
    FColor = p->FColor;
    FStyle = p->FStyle;
    FWidth = p->FWidth;
    FMode = p->FMode;
    HandleChanged();
    return;
  }
  inherited::Assign(Source);
}

void TPen::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  HandleChanged();
}

void TPen::SetStyle(TPenStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  HandleChanged();
}

void TPen::SetWidth(Integer Value) {
  if (Value < 0 || Value == FWidth) return;
  FWidth = Value;
  HandleChanged();
}

void TPen::SetMode(TPenMode Value) {
  if (Value == FMode) return;
  FMode = Value;
  // The mode is no part of the GDI pen, so the handle is kept and only the owner is told.
  Changed();
}

HPEN TPen::Handle() {
  if (!FHandle) {
    // Indexed by FStyle, so the order must follow TPenStyle. SetHandle casts the other way and
    // relies on the same order.
    static constexpr UINT Styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
    FHandle = CreatePen(Integer(Styles[FStyle]), FWidth, ColorToRGB(FColor));
    if (!FHandle) throw EOutOfResources(u"Out of system resources");
  }
  return FHandle;
}

void TPen::SetHandle(HPEN Value) {
  LOGPEN lp;
  if (!Value || GetObject(Value, sizeof(lp), &lp) != sizeof(lp)) return;
  // The mask removes the cap and join bits of the style; what is then beyond PS_INSIDEFRAME
  // becomes solid.
  UINT s = lp.lopnStyle & PS_STYLE_MASK;
  FStyle = s <= PS_INSIDEFRAME ? TPenStyle(s) : psSolid;
  FWidth = lp.lopnWidth.X;
  FColor = TColor(lp.lopnColor);
  HandleChanged();
}

// ---- TBrush --------------------------------------------------------------------------------

TBrush::~TBrush() { FreeHandle(); }

void TBrush::FreeHandle() {
  if (FHandle && FOwnHandle) DeleteObject(FHandle);
  FHandle = nullptr;
  FOwnHandle = true;
}

void TBrush::HandleChanged() {
  // A stock brush is not ours to delete, so old stays empty for it. The flag returns to true for
  // the brush that Handle creates next.
  TGdiHandle<HBRUSH> old(FOwnHandle ? FHandle : nullptr);
  FHandle = nullptr;
  FOwnHandle = true;
  Changed();
}

void TBrush::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBrush*>(Source)) {
    if (b == this) return;
    FColor = b->FColor;
    FStyle = b->FStyle;
    // Only the reference is copied: both brushes then use the same bitmap.
    FBitmap = b->FBitmap;
    HandleChanged();
    return;
  }
  inherited::Assign(Source);
}

void TBrush::SetColor(TColor Value) {
  // A clear brush goes on even with an unchanged colour, because it still has to become solid.
  if (Value == FColor && FStyle != bsClear) return;
  FColor = Value;
  // A colour makes a clear brush solid again, as users of the canvas expect.
  if (FStyle == bsClear) FStyle = bsSolid;
  HandleChanged();
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  HandleChanged();
}

// Has no test for an equal value: setting the same bitmap again rebuilds the pattern from its
// present content.
void TBrush::SetBitmap(TBitmap* Value) {
  FBitmap = Value;
  HandleChanged();
}

HBRUSH TBrush::Handle() {
  if (!FHandle) {
    // A bitmap with content takes precedence over style and colour.
    if (FBitmap && !FBitmap->Empty()) {
      FHandle = CreatePatternBrush(FBitmap->Handle());
    } else {
      switch (FStyle) {
        case bsSolid: FHandle = CreateSolidBrush(ColorToRGB(FColor)); break;
        case bsClear:
          FHandle = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
          FOwnHandle = false;
          break;
        // The hatch styles must stand in the order of the GDI's HS_ values: bsHorizontal gives 0,
        // which is HS_HORIZONTAL. SetHandle adds the same offset back.
        default: FHandle = CreateHatchBrush(Integer(FStyle) - Integer(bsHorizontal), ColorToRGB(FColor)); break;
      }
    }
    if (!FHandle) throw EOutOfResources(u"Out of system resources");
  }
  return FHandle;
}

// Reads the attributes and leaves the handle with the caller. Styles other than null and the known
// hatches, patterns included, are taken as solid.
void TBrush::SetHandle(HBRUSH Value) {
  LOGBRUSH lb;
  if (!Value || GetObject(Value, sizeof(lb), &lb) != sizeof(lb)) return;
  FColor = TColor(lb.lbColor);
  if (lb.lbStyle == BS_NULL) FStyle = bsClear;
  else if (lb.lbStyle == BS_HATCHED && lb.lbHatch <= HS_DIAGCROSS) FStyle = TBrushStyle(bsHorizontal + Integer(lb.lbHatch));
  else FStyle = bsSolid;
  HandleChanged();
}
