// Drawing objects behind handles: fonts, pens, brushes, bitmaps, regions; rectangle helpers.
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/graphics/internal/GdiInternal.h"
#include "platform/graphics/internal/GraphicsInternal.h"

// Implements GDI object handles on top of Qt. A handle is a pointer to a heap object, and a
// process-wide registry behind one mutex records its type, whether it is stock and how often it is
// selected. Creation functions check their input, fill in the object and then register it;
// GetObject and AsPen cast a handle by the type found there, and DeleteObject removes the entry
// before it frees the object. Bitmaps keep their pixels in 32-bit QImages whatever depth they
// report, so the DIB functions convert on the way in and out. The rectangle helpers and MulDiv are
// plain arithmetic without shared state.
TGdiObject::~TGdiObject() = default;

// ---- Handle registry -----------------------------------------------------------------------

namespace {

// What the registry knows about a handle. It is kept apart from the object, so a stale pointer can
// be looked up as a key without being dereferenced.
struct TObjInfo {
  DWORD Type = 0;
  bool Stock = false;
  // Selection count, moved by AddSelection. While it is above zero DeleteObject refuses to free
  // the object.
  Integer Selected = 0;
};

// A function-local static is built on first use, so code that creates GDI objects during static
// initialisation finds the mutex ready. The mutex is not recursive: code that holds it must not
// call the functions below that lock it again.
std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
// The returned map may be touched only with RegistryMutex held.
std::unordered_map<TGdiObject*, TObjInfo>& Registry() {
  static auto* r = new std::unordered_map<TGdiObject*, TObjInfo>();  // lives as long as the process
  return *r;
}

// Counts the objects taken out of the registry: what a thread learnt about an object before the
// count last moved still holds.
std::atomic<uint64_t> Removals{0};

}  // namespace

// Makes a handle known. The type given here decides which class GetObject and AsPen cast to, so it
// must match the class really allocated. Registration has to come before the handle is handed out,
// because an unregistered pointer has type 0 and DeleteObject refuses it.
void RegisterGdiObject(TGdiObject* Obj, DWORD Type, bool Stock) {
  std::lock_guard lock(RegistryMutex());
  Registry()[Obj] = TObjInfo{Type, Stock, 0};
}

bool IsStockObject(TGdiObject* Obj) {
  std::lock_guard lock(RegistryMutex());
  auto it = Registry().find(Obj);
  return it != Registry().end() && it->second.Stock;
}

// Returns 0 for null and for pointers that are not registered. A small per-thread table answers
// repeated questions; it is emptied as soon as the removal count has moved, since a freed address
// may by then belong to a new object of another type.
DWORD GetObjectType(HGDIOBJ Obj) {
  if (!Obj) return 0;
  // The live objects this thread asked about lately, so that drawing with the same font or pen
  // call after call takes no lock.
  struct TRecent {
    const TGdiObject* Obj = nullptr;
    DWORD Type = 0;
  };
  thread_local TRecent recent[16];
  thread_local uint64_t learnt = 0;
  // The count is read before the lookup below. If an object is deleted in between, the next call
  // sees a newer count and clears the table; reading it afterwards could hide that deletion and
  // keep a stale entry.
  const uint64_t removals = Removals.load(std::memory_order_acquire);
  if (removals != learnt) {
    for (TRecent& r : recent) r = {};
    learnt = removals;
  }
  // The low four address bits are dropped because heap blocks are commonly 16-byte aligned, and
  // the next four choose the slot: an address ending in 0x1230 goes to slot 3. Two objects sharing
  // a slot merely evict one another, which costs a lock and no wrong answer, as the full pointer
  // is compared.
  TRecent& slot = recent[(reinterpret_cast<uintptr_t>(Obj) >> 4) & 15];
  if (slot.Obj == Obj) return slot.Type;
  DWORD type = 0;
  {
    std::lock_guard lock(RegistryMutex());
    auto it = Registry().find(Obj);
    if (it != Registry().end()) type = it->second.Type;
  }
  // A miss is not remembered. Registering an object does not move the removal count, so a stored 0
  // would outlive the moment when a new object is registered at that address.
  if (type) slot = {Obj, type};
  return type;
}

// Stock objects are left out because they stay registered for good; the result is the number of
// objects somebody still has to delete.
size_t LiveGdiObjectCount() {
  std::lock_guard lock(RegistryMutex());
  return size_t(std::count_if(Registry().begin(), Registry().end(), [](const auto& e) { return !e.second.Stock; }));
}

// Null and unregistered objects are ignored. Increments and decrements must balance: a surplus
// increment makes DeleteObject fail for that object from then on.
void AddSelection(TGdiObject* Obj, Integer Delta) {
  if (!Obj) return;
  std::lock_guard lock(RegistryMutex());
  auto it = Registry().find(Obj);
  if (it != Registry().end()) it->second.Selected += Delta;
}

// Both pen types share TPenObj, so one cast serves CreatePen and ExtCreatePen handles. Other types
// and unknown handles give null.
TPenObj* AsPen(HGDIOBJ h) {
  DWORD t = GetObjectType(h);
  return t == OBJ_PEN || t == OBJ_EXTPEN ? static_cast<TPenObj*>(h) : nullptr;
}

// Fails for null, for unknown handles, which includes a second delete of the same one, and for
// objects still selected. A stock object reports success and stays alive, so callers can delete
// whatever they hold without asking where it came from.
BOOL DeleteObject(HGDIOBJ Obj) {
  if (!Obj) return false;
  {
    std::lock_guard lock(RegistryMutex());
    auto it = Registry().find(Obj);
    if (it == Registry().end()) return false;
    if (it->second.Stock) return true;
    if (it->second.Selected > 0) return false;
    Registry().erase(it);
    // The count moves while the lock is held and before the memory is freed. The address can
    // therefore be reused only after other threads have a reason to drop what they remembered
    // about it.
    Removals.fetch_add(1, std::memory_order_release);
  }
  // Freed outside the lock, so a destructor that reaches the registry does not block on a mutex
  // its own thread holds.
  delete Obj;
  return true;
}

// Turns a colour value into a bare 0x00BBGGRR. A high byte of 0xFF marks a symbolic colour, which
// ColorToRGB resolves; other high bytes are cut off, so 0x02112233 becomes 0x00112233.
COLORREF PlainColor(COLORREF c) {
  if ((c & 0xFF000000u) == 0xFF000000u) return ColorToRGB(static_cast<TColor>(c));
  return c & 0x00FFFFFFu;
}

// ---- Rectangles ----------------------------------------------------------------------------

BOOL SetRect(TRect* R, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  if (!R) return false;
  *R = TRect(Left, Top, Right, Bottom);
  return true;
}
BOOL SetRectEmpty(TRect* R) { return SetRect(R, 0, 0, 0, 0); }
BOOL CopyRect(TRect* Dst, const TRect* Src) {
  if (!Dst || !Src) return false;
  *Dst = *Src;
  return true;
}
BOOL IsRectEmpty(const TRect* R) { return !R || R->IsEmpty(); }
BOOL EqualRect(const TRect* A, const TRect* B) { return A && B && *A == *B; }
// Left and top edges belong to the rectangle, right and bottom do not: with Left 0 and Right 10, X
// = 9 is inside and X = 10 is outside.
BOOL PtInRect(const TRect* R, TPoint P) {
  return R && P.X >= R->Left && P.X < R->Right && P.Y >= R->Top && P.Y < R->Bottom;
}
BOOL OffsetRect(TRect* R, Integer dx, Integer dy) {
  if (!R) return false;
  R->Left += dx;
  R->Right += dx;
  R->Top += dy;
  R->Bottom += dy;
  return true;
}
// Moves both sides, so the width changes by twice dx. Negative values shrink and the result is not
// normalised: 0..10 with dx = -6 becomes Left 6, Right 4.
BOOL InflateRect(TRect* R, Integer dx, Integer dy) {
  if (!R) return false;
  R->Left -= dx;
  R->Right += dx;
  R->Top -= dy;
  R->Bottom += dy;
  return true;
}
// The overlap is computed into a local first, so Dst may be the same rectangle as A or B.
// Rectangles that merely touch do not intersect: 0..10 and 10..20 give Left 10 and Right 10, which
// is empty, so Dst is cleared and the result is false.
BOOL IntersectRect(TRect* Dst, const TRect* A, const TRect* B) {
  if (!Dst || !A || !B) return false;
  TRect r(std::max(A->Left, B->Left), std::max(A->Top, B->Top), std::min(A->Right, B->Right),
          std::min(A->Bottom, B->Bottom));
  if (r.IsEmpty() || A->IsEmpty() || B->IsEmpty()) {
    *Dst = TRect();
    return false;
  }
  *Dst = r;
  return true;
}
// Gives the bounding box of both, including space neither covers: (0,0,2,2) and (5,5,6,6) give
// (0,0,6,6). An empty operand is left out, as its coordinates would otherwise stretch the box.
BOOL UnionRect(TRect* Dst, const TRect* A, const TRect* B) {
  if (!Dst || !A || !B) return false;
  if (A->IsEmpty()) {
    *Dst = B->IsEmpty() ? TRect() : *B;
  } else if (B->IsEmpty()) {
    *Dst = *A;
  } else {
    *Dst = TRect(std::min(A->Left, B->Left), std::min(A->Top, B->Top), std::max(A->Right, B->Right),
                 std::max(A->Bottom, B->Bottom));
  }
  return !Dst->IsEmpty();
}
// Cuts B out of A where the rest is still one rectangle, which needs an overlap spanning the full
// height or width of A and touching one of its edges. A = (0,0,10,10) with B = (6,0,20,10) leaves
// (0,0,6,10). A hole, a corner or a strip through the middle leaves A as it was.
BOOL SubtractRect(TRect* Dst, const TRect* A, const TRect* B) {
  if (!Dst || !A || !B) return false;
  *Dst = *A;
  TRect i;
  if (!IntersectRect(&i, A, B)) return !Dst->IsEmpty();
  // Only a cut that leaves a rectangle changes A.
  if (i.Top == A->Top && i.Bottom == A->Bottom) {
    // When B covers A completely the overlap equals A, so this branch moves Left onto Right; the
    // emptiness test below then clears Dst and returns false.
    if (i.Left == A->Left) Dst->Left = i.Right;
    else if (i.Right == A->Right) Dst->Right = i.Left;
  } else if (i.Left == A->Left && i.Right == A->Right) {
    if (i.Top == A->Top) Dst->Top = i.Bottom;
    else if (i.Bottom == A->Bottom) Dst->Bottom = i.Top;
  }
  if (Dst->IsEmpty()) {
    *Dst = TRect();
    return false;
  }
  return true;
}
// Number * Numerator / Denominator, rounded to nearest with halves away from zero: MulDiv(5, 1, 2)
// is 3 and MulDiv(-5, 1, 2) is -3. A zero denominator or a result beyond 32 bits gives -1, which a
// caller cannot tell from a true quotient of -1.
Integer MulDiv(Integer Number, Integer Numerator, Integer Denominator) {
  if (Denominator == 0) return -1;
  // The product of two 32-bit values is at most 2^62 in size, so neither negating it nor adding
  // half the denominator can overflow 64 bits.
  Int64 p = static_cast<Int64>(Number) * Numerator;
  Int64 d = Denominator;
  // Both signs are flipped so that the divisor is positive; the rounding below then has to look at
  // the sign of p alone.
  if (d < 0) {
    p = -p;
    d = -d;
  }
  Int64 q = p >= 0 ? (p + d / 2) / d : -((-p + d / 2) / d);
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<Integer>(q);
}

// ---- Fonts ---------------------------------------------------------------------------------

void SetLogFontFaceName(LOGFONT& LogFont, StringView Name) {
  std::fill(std::begin(LogFont.lfFaceName), std::end(LogFont.lfFaceName), Char(0));
  size_t n = std::min<size_t>(Name.size(), LF_FACESIZE - 1);
  std::copy_n(Name.data(), n, LogFont.lfFaceName);
}

// Stops at the end of the array too, so a face name that fills the field without a terminator is
// still read within bounds.
String LogFontFaceName(const LOGFONT& LogFont) {
  size_t n = 0;
  while (n < LF_FACESIZE && LogFont.lfFaceName[n]) ++n;
  return String(LogFont.lfFaceName, n);
}

HFONT CreateFontIndirect(const LOGFONT* LogFont) {
  if (!LogFont) return nullptr;
  auto* f = new TFontObj();
  f->Log = *LogFont;
  // The caller's structure may lack a terminator, so one is forced into the copy the font keeps.
  f->Log.lfFaceName[LF_FACESIZE - 1] = 0;
  RegisterGdiObject(f, OBJ_FONT);
  return f;
}

HFONT CreateFont(Integer Height, Integer Width, Integer Escapement, Integer Orientation, Integer Weight,
                 DWORD Italic, DWORD Underline, DWORD StrikeOut, DWORD CharSet, DWORD OutPrecision,
                 DWORD ClipPrecision, DWORD Quality, DWORD PitchAndFamily, const Char* FaceName) {
  LOGFONT lf;
  lf.lfHeight = Height;
  lf.lfWidth = Width;
  lf.lfEscapement = Escapement;
  lf.lfOrientation = Orientation;
  lf.lfWeight = Weight;
  lf.lfItalic = Italic ? 1 : 0;
  lf.lfUnderline = Underline ? 1 : 0;
  lf.lfStrikeOut = StrikeOut ? 1 : 0;
  lf.lfCharSet = static_cast<BYTE>(CharSet);
  lf.lfOutPrecision = static_cast<BYTE>(OutPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(ClipPrecision);
  lf.lfQuality = static_cast<BYTE>(Quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(PitchAndFamily);
  if (FaceName) SetLogFontFaceName(lf, StringView(FaceName));
  return CreateFontIndirect(&lf);
}

// ---- Pens ----------------------------------------------------------------------------------

HPEN CreatePen(Integer Style, Integer Width, COLORREF Color) {
  UINT s = static_cast<UINT>(Style) & PS_STYLE_MASK;
  // Styles past PS_INSIDEFRAME, such as user-defined dashes, need data this call does not take, so
  // they fall back to a solid line.
  if (s > PS_INSIDEFRAME) s = PS_SOLID;
  auto* p = new TPenObj();
  p->Style = s;
  p->Width = std::abs(Width);
  p->Color = Color;
  RegisterGdiObject(p, OBJ_PEN);
  return p;
}

HPEN CreatePenIndirect(const LOGPEN* LogPen) {
  if (!LogPen) return nullptr;
  return CreatePen(static_cast<Integer>(LogPen->lopnStyle), LogPen->lopnWidth.X, LogPen->lopnColor);
}

// Stricter than CreatePen: combinations that do not fit give null instead of a fallback. The
// checks come before the allocation, so the early returns have nothing to free.
HPEN ExtCreatePen(DWORD Style, DWORD Width, const LOGBRUSH* Brush, DWORD StyleCount, const DWORD* StyleEntries) {
  if (!Brush) return nullptr;
  UINT s = Style & PS_STYLE_MASK;
  bool geometric = (Style & PS_TYPE_MASK) == PS_GEOMETRIC;
  if (s == PS_USERSTYLE) {
    if (StyleCount == 0 || StyleCount > 16 || !StyleEntries) return nullptr;
    bool any = false;
    // At least one dash or gap must have a length; a pattern made of zeros would never advance
    // along the line.
    for (DWORD i = 0; i < StyleCount; ++i) any = any || StyleEntries[i] > 0;
    if (!any) return nullptr;
  } else if (StyleCount != 0 || s > PS_ALTERNATE) {
    return nullptr;
  }
  // Cosmetic pens are one pixel wide; only geometric ones have caps, joins and widths.
  if (!geometric && Width != 1) return nullptr;
  if (!geometric && (Style & (PS_ENDCAP_MASK | PS_JOIN_MASK))) return nullptr;
  if (Width > 0x7FFFFFF) return nullptr;
  auto* p = new TPenObj();
  p->Extended = true;
  p->Style = Style;
  // A cosmetic pen is stored with width 0, although the caller had to pass 1; GetObject turns it
  // back into 1 when it reports the pen.
  p->Width = geometric ? static_cast<Integer>(Width) : 0;
  p->Color = Brush->lbStyle == BS_NULL ? 0 : Brush->lbColor;
  // A null brush makes the pen invisible: the line style is replaced by PS_NULL, while the type,
  // cap and join bits stay.
  if (Brush->lbStyle == BS_NULL) p->Style = (Style & ~PS_STYLE_MASK) | PS_NULL;
  if (s == PS_USERSTYLE) p->UserStyle.assign(StyleEntries, StyleEntries + StyleCount);
  RegisterGdiObject(p, OBJ_EXTPEN);
  return p;
}

// ---- Brushes -------------------------------------------------------------------------------

HBRUSH CreateBrushIndirect(const LOGBRUSH* LogBrush) {
  if (!LogBrush) return nullptr;
  auto* b = new TBrushObj();
  b->Log = *LogBrush;
  switch (LogBrush->lbStyle) {
    case BS_SOLID:
    case BS_NULL:
      b->Log.lbHatch = 0;
      break;
    case BS_HATCHED:
      if (LogBrush->lbHatch > HS_DIAGCROSS) {
        delete b;
        return nullptr;
      }
      break;
    case BS_PATTERN: {
      // For a pattern brush lbHatch carries the bitmap handle instead of a hatch number.
      auto* bmp = AsBitmap(reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(LogBrush->lbHatch)));
      if (!bmp || bmp->Image.isNull()) {
        delete b;
        return nullptr;
      }
      // The brush holds its own QImage, so the bitmap handle may be deleted once the brush exists.
      b->Pattern = bmp->Image.convertToFormat(QImage::Format_RGB32);
      b->MonoPattern = bmp->BitCount == 1;
      b->Log.lbColor = 0;
      break;
    }
    default:
      delete b;
      return nullptr;
  }
  RegisterGdiObject(b, OBJ_BRUSH);
  return b;
}

HBRUSH CreateSolidBrush(COLORREF Color) {
  LOGBRUSH lb{BS_SOLID, Color, 0};
  return CreateBrushIndirect(&lb);
}

HBRUSH CreateHatchBrush(Integer Hatch, COLORREF Color) {
  // Must be tested before the cast below, which would turn a negative number into a huge unsigned
  // one.
  if (Hatch < 0) return nullptr;
  LOGBRUSH lb{BS_HATCHED, Color, static_cast<UInt64>(Hatch)};
  return CreateBrushIndirect(&lb);
}

HBRUSH CreatePatternBrush(HBITMAP Bitmap) {
  LOGBRUSH lb{BS_PATTERN, 0, static_cast<UInt64>(reinterpret_cast<uintptr_t>(static_cast<HGDIOBJ>(Bitmap)))};
  return CreateBrushIndirect(&lb);
}

// Builds one 8 by 8 tile, to be repeated over the filled area. The straight lines run through row
// or column 4, and the diagonals go from corner to corner so that they join up across tiles. An
// unknown hatch number gives plain background.
QImage HatchPattern(Integer Hatch, QColor Fore, QColor Back, bool TransparentBack) {
  QImage img(8, 8, QImage::Format_ARGB32);
  img.fill(TransparentBack ? QColor(0, 0, 0, 0) : Back);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      bool on = false;
      switch (Hatch) {
        case HS_HORIZONTAL: on = y == 4; break;
        case HS_VERTICAL: on = x == 4; break;
        case HS_FDIAGONAL: on = x == y; break;          // top-left to bottom-right
        case HS_BDIAGONAL: on = x == 7 - y; break;      // bottom-left to top-right
        case HS_CROSS: on = x == 4 || y == 4; break;
        case HS_DIAGCROSS: on = x == y || x == 7 - y; break;
      }
      if (on) img.setPixelColor(x, y, Fore);
    }
  return img;
}

// ---- Bitmaps -------------------------------------------------------------------------------

namespace {

// Creates and registers a black bitmap. A zero width or height gives a valid handle with a null
// image, so users of Image must expect that; a null return means the pixel memory could not be
// had.
TBitmapObj* NewBitmap(Integer Width, Integer Height, Integer BitCount, QImage::Format Format) {
  auto* b = new TBitmapObj();
  b->BitCount = BitCount;
  if (Width > 0 && Height > 0) {
    b->Image = QImage(Width, Height, Format);
    if (b->Image.isNull()) {
      delete b;
      return nullptr;
    }
    b->Image.fill(Qt::black);
  }
  RegisterGdiObject(b, OBJ_BITMAP);
  return b;
}

}  // namespace

// Stores the pixels as RGB32 and keeps the requested depth only as BitCount. Without Bits the
// bitmap stays black. Formats up to 8 bits have no colour table here: 1 bit becomes black or
// white, 4 and 8 bits become grey levels.
HBITMAP CreateBitmap(Integer Width, Integer Height, UINT Planes, UINT BitCount, const void* Bits) {
  if (Width < 0 || Height < 0 || Planes != 1) return nullptr;
  if (BitCount != 1 && BitCount != 4 && BitCount != 8 && BitCount != 16 && BitCount != 24 && BitCount != 32)
    return nullptr;
  if (static_cast<Int64>(Width) * Height > (Int64(1) << 28)) return nullptr;
  TBitmapObj* b = NewBitmap(Width, Height, static_cast<Integer>(BitCount), QImage::Format_RGB32);
  if (!b || !Bits || b->Image.isNull()) return b;
  // Device-dependent rows: top-down, padded to 16 bits.
  const Byte* src = static_cast<const Byte*>(Bits);
  // For example, 10 pixels at 1 bit need 10 bits and take 2 bytes; 5 pixels at 24 bits need 120
  // bits and take 16 bytes, one of them padding.
  Integer rowBytes = ((Width * static_cast<Integer>(BitCount) + 15) / 16) * 2;
  for (Integer y = 0; y < Height; ++y) {
    const Byte* row = src + static_cast<size_t>(y) * rowBytes;
    auto* out = reinterpret_cast<QRgb*>(b->Image.scanLine(y));
    for (Integer x = 0; x < Width; ++x) {
      switch (BitCount) {
        // The leftmost pixel is in the highest bit: x = 0 shifts by 7 and x = 7 by 0.
        case 1: out[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFFFFu : 0xFF000000u; break;
        case 4: {
          Byte v = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
          // Multiplying by 17 spreads 0..15 evenly over 0..255: 8 becomes 136 and 15 becomes 255.
          Byte g = static_cast<Byte>(v * 17);
          out[x] = qRgb(g, g, g);
          break;
        }
        case 8: out[x] = qRgb(row[x], row[x], row[x]); break;
        case 16: {
          Word v = static_cast<Word>(row[2 * x] | row[2 * x + 1] << 8);
          // Five bits per channel with red on top; scaling by 255 / 31 maps 31 to 255 and 16 to
          // 131.
          out[x] = qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
          break;
        }
        case 24: out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
        case 32: out[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]); break;
      }
    }
  }
  return b;
}

HBITMAP CreateCompatibleBitmap(HDC DC, Integer Width, Integer Height) {
  Integer bits = 32;
  // IsLiveDC comes first, since Kind may be read only from a device context that still exists. The
  // new bitmap is monochrome just when the one selected into a memory DC is; otherwise it has 32
  // bits.
  if (DC && IsLiveDC(DC) && DC->Kind == TDcKind::Memory) {
    if (auto* sel = AsBitmap(DC->Bitmap)) bits = sel->BitCount == 1 ? 1 : 32;
  }
  if (Width < 0 || Height < 0) return nullptr;
  if (static_cast<Int64>(Width) * Height > (Int64(1) << 28)) return nullptr;
  return NewBitmap(Width, Height, bits, QImage::Format_RGB32);
}

// Takes a Qt image in as a bitmap. Alpha is preserved by using ARGB32, other images become RGB32,
// and BitCount remembers a source depth below 24, so an 8-bit grey image still reports 8.
HBITMAP CreateBitmapFromImage(const QImage& Image) {
  auto* b = new TBitmapObj();
  if (Image.format() == QImage::Format_Mono || Image.format() == QImage::Format_MonoLSB) {
    b->Image = Image.convertToFormat(QImage::Format_RGB32);
    b->BitCount = 1;
    // Whatever the colour table said, a monochrome bitmap holds black and white.
    for (int y = 0; y < b->Image.height(); ++y) {
      auto* px = reinterpret_cast<QRgb*>(b->Image.scanLine(y));
      // The grey value decides: 128 and above turns white, anything darker black, which keeps the
      // rule that a 1-bit bitmap contains just two colours.
      for (int x = 0; x < b->Image.width(); ++x) px[x] = qGray(px[x]) >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
    }
  } else if (Image.hasAlphaChannel()) {
    b->Image = Image.convertToFormat(QImage::Format_ARGB32);
    b->BitCount = 32;
  } else {
    b->Image = Image.convertToFormat(QImage::Format_RGB32);
    b->BitCount = Image.depth() >= 24 ? 32 : Image.depth();
  }
  RegisterGdiObject(b, OBJ_BITMAP);
  return b;
}

// Hands out a pointer into the bitmap object, which remains the owner. It ends with DeleteObject
// and must not be freed by the caller.
QImage* BitmapImage(HBITMAP Bitmap) {
  auto* b = AsBitmap(Bitmap);
  return b ? &b->Image : nullptr;
}

TSize GetBitmapDimension(HBITMAP Bitmap) {
  auto* b = AsBitmap(Bitmap);
  return b ? TSize(b->Image.width(), b->Image.height()) : TSize();
}

// The output pointer is cleared before the checks, so it is null after a failure. The negative
// biHeight required here is the DIB mark for top-down rows and is negated to get the image height.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* Info, UINT Usage, void** Bits, void* Section, DWORD) {
  if (Bits) *Bits = nullptr;
  if (!Info || Section || !DibUsageOk(Info, Usage)) return nullptr;
  const BITMAPINFOHEADER& h = Info->bmiHeader;
  // The pixels are the image's own memory, so only the layout QImage shares can be handed out:
  // 32-bit rows, top-down.
  if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight >= 0) return nullptr;
  TBitmapObj* b = NewBitmap(h.biWidth, -h.biHeight, 32, QImage::Format_RGB32);
  if (!b) return nullptr;
  b->DibSection = true;
  // This address stays good only while Image keeps the same buffer. Code that works on a DIB
  // section has to draw into the image; assigning another one would leave the caller writing to
  // the old pixels.
  if (Bits) *Bits = b->Image.bits();
  return b;
}

namespace {

// Colour table of a DIB (entries used by <= 8 bit formats).
std::vector<QRgb> DibPalette(const BITMAPINFO* Info) {
  const BITMAPINFOHEADER& h = Info->bmiHeader;
  std::vector<QRgb> pal;
  if (h.biBitCount > 8) return pal;
  // A biClrUsed of 0 stands for the full table, 16 entries at 4 bits. The limit of 256 below
  // bounds how much is read from the caller's table and fits the header buffer in DibLinesToImage.
  DWORD n = h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount);
  n = std::min<DWORD>(n, 256);
  const RGBQUAD* q = Info->bmiColors;
  for (DWORD i = 0; i < n; ++i) pal.push_back(qRgb(q[i].rgbRed, q[i].rgbGreen, q[i].rgbBlue));
  return pal;
}

// Gate for the reading functions: uncompressed, positive width, either row order. The area is
// computed in 64 bits and capped at 2^28 pixels, which also rules out a height whose absolute
// value would not fit in 32 bits.
bool DibFormatOk(const BITMAPINFOHEADER& h) {
  return h.biSize >= 40 && h.biCompression == BI_RGB && h.biWidth > 0 && h.biHeight != 0 &&
         (h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8 || h.biBitCount == 24 ||
          h.biBitCount == 32) &&
         static_cast<Int64>(h.biWidth) * std::abs(static_cast<Int64>(h.biHeight)) <= (Int64(1) << 28);
}

}  // namespace

// Decodes a band of a DIB whose first row in Bits is scan line Start. Got is the number of lines
// decoded and stays 0 on failure.
QImage DibLinesToImage(const void* Bits, const BITMAPINFO* Info, UINT Start, UINT Lines, Integer& Got) {
  Got = 0;
  if (!Bits || !Info || !DibFormatOk(Info->bmiHeader)) return QImage();
  const BITMAPINFOHEADER& h = Info->bmiHeader;
  Int64 lines = std::min<Int64>(Lines, static_cast<Int64>(std::abs(h.biHeight)) - static_cast<Int64>(Start));
  if (lines <= 0) return QImage();
  // A header for only the given lines, so that no more rows are read than Bits holds.
  std::vector<Byte> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  std::memcpy(info.data(), Info, sizeof(BITMAPINFOHEADER) + DibPalette(Info).size() * sizeof(RGBQUAD));
  auto* sub = reinterpret_cast<BITMAPINFO*>(info.data());
  // The sign is kept because it carries the row order; only the count changes.
  sub->bmiHeader.biHeight = static_cast<LONG>(h.biHeight > 0 ? lines : -lines);
  QImage part = DibToImage(Bits, sub);
  if (!part.isNull()) Got = static_cast<Integer>(lines);
  return part;
}

// A DIB as an image (top-down, RGB32); null image when the format is not understood.
QImage DibToImage(const void* Bits, const BITMAPINFO* Info) {
  if (!Bits || !Info || !DibFormatOk(Info->bmiHeader)) return QImage();
  const BITMAPINFOHEADER& h = Info->bmiHeader;
  Integer w = h.biWidth, hh = std::abs(h.biHeight);
  bool bottomUp = h.biHeight > 0;
  Integer rowBytes = DibRowBytes(w, h.biBitCount);
  std::vector<QRgb> pal = DibPalette(Info);
  QImage img(w, hh, QImage::Format_RGB32);
  const Byte* src = static_cast<const Byte*>(Bits);
  for (Integer y = 0; y < hh; ++y) {
    // A bottom-up DIB stores its last row first, so image row 0 of a 10-row bitmap is read from
    // stored row 9.
    const Byte* row = src + static_cast<size_t>(bottomUp ? hh - 1 - y : y) * rowBytes;
    auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (Integer x = 0; x < w; ++x) {
      Integer idx = 0;
      switch (h.biBitCount) {
        case 1: idx = (row[x / 8] >> (7 - x % 8)) & 1; break;
        case 4: idx = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF; break;
        case 8: idx = row[x]; break;
        // True-colour pixels are complete at this point; continue moves on to the next pixel and
        // skips the palette lookup after the switch.
        case 24: out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); continue;
        case 32: out[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]); continue;
      }
      // A short colour table may not cover each index a pixel can hold; those beyond it become
      // black.
      out[x] = idx < static_cast<Integer>(pal.size()) ? pal[idx] : qRgb(0, 0, 0);
    }
  }
  return img;
}

namespace {
// Bytes of a whole DIB; 0 when a DWORD cannot hold them (GDI then leaves biSizeImage 0).
DWORD DibImageBytes(Integer Width, Integer BitCount, Integer Height) {
  const Int64 bytes = Int64(DibRowBytes(Width, BitCount)) * Height;
  return bytes < 0 || bytes > Int64(0xFFFFFFFF) ? 0 : static_cast<DWORD>(bytes);
}
}  // namespace

// Works in two modes. Without Bits it fills in the header, and for up to 8 bits a grey table, and
// returns the height; with Bits it converts the requested scan lines and returns how many were
// written.
Integer GetDIBits(HDC, HBITMAP Bitmap, UINT Start, UINT Lines, void* Bits, BITMAPINFO* Info, UINT Usage) {
  auto* b = AsBitmap(Bitmap);
  if (!b || !DibUsageOk(Info, Usage)) return 0;
  BITMAPINFOHEADER& h = Info->bmiHeader;
  if (h.biSize < 40) return 0;
  const QImage& img = b->Image;
  Integer w = img.width(), hh = img.height();
  if (h.biBitCount == 0) {
    // Asked for the bitmap's own format.
    h.biWidth = w;
    h.biHeight = hh;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(b->BitCount == 1 ? 1 : 32);
    h.biCompression = BI_RGB;
    h.biSizeImage = DibImageBytes(w, h.biBitCount, hh);
    if (!Bits) return hh;
  }
  if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 24 && h.biBitCount != 32)
    return 0;
  if (!Bits) {
    h.biWidth = w;
    h.biHeight = hh;
    h.biPlanes = 1;
    h.biCompression = BI_RGB;
    h.biSizeImage = DibImageBytes(w, h.biBitCount, hh);
    if (h.biBitCount <= 8) {
      // A grey ramp (black and white for 1 bit).
      Integer n = 1 << h.biBitCount;
      for (Integer i = 0; i < n; ++i) {
        // Spreads the entries over 0..255: at 4 bits n - 1 is 15, so entry 1 is 17 and entry 15 is
        // 255. The caller's structure needs room for all n entries, up to 256.
        Byte g = static_cast<Byte>(i * 255 / (n - 1));
        Info->bmiColors[i] = RGBQUAD{g, g, g, 0};
      }
      h.biClrUsed = 0;
    }
    return hh;
  }
  // Nothing is scaled, so the width asked for must match the bitmap exactly; the height may
  // differ, and lines without an image row are skipped below.
  if (h.biWidth != w || h.biHeight == 0 || img.isNull()) return 0;
  Integer dibH = std::abs(h.biHeight);
  bool bottomUp = h.biHeight > 0;
  Integer rowBytes = DibRowBytes(w, h.biBitCount);
  std::vector<QRgb> pal = DibPalette(Info);
  if (h.biBitCount <= 8 && pal.empty()) return 0;
  // An index must fit its bits, whatever biClrUsed claims.
  std::vector<RGBQUAD> quads;
  // With biBitCount 4 and biClrUsed 200 only 16 entries take part; a larger index would spill into
  // the neighbouring pixel when it is shifted into place.
  for (size_t i = 0; i < pal.size() && i < (size_t(1) << std::min<int>(h.biBitCount, 8)); ++i)
    quads.push_back(RGBQUAD{Byte(qBlue(pal[i])), Byte(qGreen(pal[i])), Byte(qRed(pal[i])), 0});
  // Remembers the palette index found for a colour, so the palette is searched once per distinct
  // colour and not once per pixel.
  std::unordered_map<QRgb, Byte> nearest;
  Integer copied = 0;
  for (UINT line = Start; line < Start + Lines && static_cast<Integer>(line) < dibH; ++line) {
    // DIB scan line "line" counts from the bottom for bottom-up DIBs.
    Integer imgY = bottomUp ? hh - 1 - static_cast<Integer>(line) : static_cast<Integer>(line);
    if (imgY < 0 || imgY >= hh) continue;
    Byte* row = static_cast<Byte*>(Bits) + static_cast<size_t>(line - Start) * rowBytes;
    // The row must start as zeros, because 1-bit and 4-bit pixels are ORed into shared bytes; this
    // also clears the padding.
    std::memset(row, 0, static_cast<size_t>(rowBytes));
    const auto* in = reinterpret_cast<const QRgb*>(img.constScanLine(imgY));
    for (Integer x = 0; x < w; ++x) {
      QRgb c = in[x];
      switch (h.biBitCount) {
        case 24:
          row[3 * x] = static_cast<Byte>(qBlue(c));
          row[3 * x + 1] = static_cast<Byte>(qGreen(c));
          row[3 * x + 2] = static_cast<Byte>(qRed(c));
          break;
        case 32:
          row[4 * x] = static_cast<Byte>(qBlue(c));
          row[4 * x + 1] = static_cast<Byte>(qGreen(c));
          row[4 * x + 2] = static_cast<Byte>(qRed(c));
          // The fourth byte carries alpha for images that have it and is 0 for the others, whose
          // stored filler would otherwise leak out.
          row[4 * x + 3] = b->Image.hasAlphaChannel() ? static_cast<Byte>(qAlpha(c)) : 0;
          break;
        default: {
          // Nearest palette entry, as the BMP writer picks it.
          QRgb key = c & 0xFFFFFF;
          auto it = nearest.find(key);
          Byte best = it != nearest.end() ? it->second : (nearest[key] = GraphicsDetail::NearestIndex(key, quads));
          if (h.biBitCount == 1) row[x / 8] |= static_cast<Byte>(best << (7 - x % 8));
          else if (h.biBitCount == 4) row[x / 2] |= static_cast<Byte>(best << (x % 2 ? 0 : 4));
          else row[x] = static_cast<Byte>(best);
        }
      }
    }
    ++copied;
  }
  return copied;
}

// Decodes the given lines to RGB32 and then copies them row by row. The DIB must be as wide as the
// bitmap; rows falling outside the bitmap are skipped.
Integer SetDIBits(HDC, HBITMAP Bitmap, UINT Start, UINT Lines, const void* Bits, const BITMAPINFO* Info,
                  UINT Usage) {
  auto* b = AsBitmap(Bitmap);
  if (!b || !Bits || !DibUsageOk(Info, Usage) || !DibFormatOk(Info->bmiHeader)) return 0;
  const BITMAPINFOHEADER& h = Info->bmiHeader;
  if (h.biWidth != b->Image.width()) return 0;
  Integer lines = 0;
  QImage part = DibLinesToImage(Bits, Info, Start, Lines, lines);
  if (part.isNull()) return 0;
  Integer hh = b->Image.height();
  for (Integer i = 0; i < lines; ++i) {
    Integer line = static_cast<Integer>(Start) + i;
    Integer imgY = h.biHeight > 0 ? hh - 1 - line : line;
    Integer partY = h.biHeight > 0 ? lines - 1 - i : i;
    if (imgY < 0 || imgY >= hh) continue;
    std::memcpy(b->Image.scanLine(imgY), part.constScanLine(partY), static_cast<size_t>(b->Image.width()) * 4);
  }
  // The copied rows may hold colours, so a 1-bit bitmap is reduced to black and white again.
  if (b->BitCount == 1) {
    for (Integer y = 0; y < hh; ++y) {
      auto* px = reinterpret_cast<QRgb*>(b->Image.scanLine(y));
      for (Integer x = 0; x < b->Image.width(); ++x) px[x] = qGray(px[x]) >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
    }
  }
  return lines;
}

// ---- Regions -------------------------------------------------------------------------------

namespace {

HRGN NewRegion(const QRegion& r) {
  auto* o = new TRegionObj();
  o->Rgn = r;
  RegisterGdiObject(o, OBJ_REGION);
  return o;
}

Integer RegionKind(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

HRGN CreateRectRgn(Integer Left, Integer Top, Integer Right, Integer Bottom) {
  return NewRegion(QRegion(ToQRect(TRect(Left, Top, Right, Bottom))));
}
HRGN CreateRectRgnIndirect(const TRect* R) {
  return R ? CreateRectRgn(R->Left, R->Top, R->Right, R->Bottom) : nullptr;
}
HRGN CreateEllipticRgn(Integer Left, Integer Top, Integer Right, Integer Bottom) {
  return NewRegion(QRegion(ToQRect(TRect(Left, Top, Right, Bottom)), QRegion::Ellipse));
}
HRGN CreateEllipticRgnIndirect(const TRect* R) {
  return R ? CreateEllipticRgn(R->Left, R->Top, R->Right, R->Bottom) : nullptr;
}
// The ellipse sizes are full diameters while Qt takes radii, hence the halving: 20 gives corners
// of radius 10. The outline is rounded to whole pixels, and the intersection keeps it from
// reaching past the rectangle.
HRGN CreateRoundRectRgn(Integer Left, Integer Top, Integer Right, Integer Bottom, Integer WidthEllipse,
                        Integer HeightEllipse) {
  QRect r = ToQRect(TRect(Left, Top, Right, Bottom));
  QPainterPath path;
  path.addRoundedRect(QRectF(r), std::abs(WidthEllipse) / 2.0, std::abs(HeightEllipse) / 2.0);
  return NewRegion(QRegion(path.toFillPolygon().toPolygon()).intersected(r));
}
HRGN CreatePolygonRgn(const TPoint* Points, Integer Count, Integer FillMode) {
  if (!Points || Count < 0) return nullptr;
  QPolygon poly;
  for (Integer i = 0; i < Count; ++i) poly << QPoint(Points[i].X, Points[i].Y);
  return NewRegion(QRegion(poly, FillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}
// Points holds the polygons one after another, and p moves on by the count of the one just read.
// For two nested squares, winding mode unites them into a filled square, while the other mode XORs
// them and leaves a ring.
HRGN CreatePolyPolygonRgn(const TPoint* Points, const Integer* Counts, Integer Polygons, Integer FillMode) {
  if (!Points || !Counts || Polygons < 0) return nullptr;
  QRegion r;
  const TPoint* p = Points;
  for (Integer k = 0; k < Polygons; ++k) {
    // Nothing has been registered yet, so returning here leaks no region.
    if (Counts[k] < 0) return nullptr;
    QPolygon poly;
    for (Integer i = 0; i < Counts[k]; ++i) poly << QPoint(p[i].X, p[i].Y);
    p += Counts[k];
    r = FillMode == WINDING ? r.united(QRegion(poly, Qt::WindingFill)) : r.xored(QRegion(poly, Qt::OddEvenFill));
  }
  return NewRegion(r);
}

// The result is built in a local region before Dest is written, so Dest may also be one of the
// sources. Dest must be an existing region handle, and Src2 is ignored for RGN_COPY.
Integer CombineRgn(HRGN Dest, HRGN Src1, HRGN Src2, Integer Mode) {
  auto* d = AsRegion(Dest);
  auto* a = AsRegion(Src1);
  auto* b = AsRegion(Src2);
  if (!d || !a || (Mode != RGN_COPY && !b)) return RGN_ERROR;
  QRegion r;
  switch (Mode) {
    case RGN_AND: r = a->Rgn.intersected(b->Rgn); break;
    case RGN_OR: r = a->Rgn.united(b->Rgn); break;
    case RGN_XOR: r = a->Rgn.xored(b->Rgn); break;
    case RGN_DIFF: r = a->Rgn.subtracted(b->Rgn); break;
    case RGN_COPY: r = a->Rgn; break;
    default: return RGN_ERROR;
  }
  d->Rgn = r;
  return RegionKind(r);
}
Integer OffsetRgn(HRGN Rgn, Integer dx, Integer dy) {
  auto* r = AsRegion(Rgn);
  if (!r) return RGN_ERROR;
  r->Rgn.translate(dx, dy);
  return RegionKind(r->Rgn);
}
BOOL SetRectRgn(HRGN Rgn, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  auto* r = AsRegion(Rgn);
  if (!r) return false;
  r->Rgn = QRegion(ToQRect(TRect(Left, Top, Right, Bottom)));
  return true;
}
BOOL PtInRegion(HRGN Rgn, Integer X, Integer Y) {
  auto* r = AsRegion(Rgn);
  return r && r->Rgn.contains(QPoint(X, Y));
}
BOOL RectInRegion(HRGN Rgn, const TRect* R) {
  auto* r = AsRegion(Rgn);
  return r && R && r->Rgn.intersects(ToQRect(*R));
}
Integer GetRgnBox(HRGN Rgn, TRect* Box) {
  auto* r = AsRegion(Rgn);
  if (!r || !Box) return RGN_ERROR;
  *Box = FromQRect(r->Rgn.boundingRect());
  return RegionKind(r->Rgn);
}
BOOL EqualRgn(HRGN A, HRGN B) {
  auto* a = AsRegion(A);
  auto* b = AsRegion(B);
  return a && b && a->Rgn == b->Rgn;
}
// Splits the region into the rectangles QRegion stores it as; the list is empty for an empty
// region or a bad handle.
std::vector<TRect> GetRegionRects(HRGN Rgn) {
  std::vector<TRect> out;
  if (auto* r = AsRegion(Rgn))
    for (const QRect& q : r->Rgn) out.push_back(FromQRect(q));
  return out;
}

// ---- Stock objects and GetObject -----------------------------------------------------------

HGDIOBJ GetStockObject(Integer Index) {
  static HGDIOBJ stock[20] = {};
  static std::once_flag once;
  std::call_once(once, [] {
    auto brush = [](UINT style, COLORREF c) {
      auto* b = new TBrushObj();
      b->Log = LOGBRUSH{style, c, 0};
      RegisterGdiObject(b, OBJ_BRUSH, true);
      return static_cast<HGDIOBJ>(b);
    };
    auto pen = [](UINT style, COLORREF c) {
      auto* p = new TPenObj();
      p->Style = style;
      p->Color = c;
      RegisterGdiObject(p, OBJ_PEN, true);
      return static_cast<HGDIOBJ>(p);
    };
    auto font = [](const char16_t* face, Integer height, Integer weight) {
      auto* f = new TFontObj();
      f->Log.lfHeight = height;
      f->Log.lfWeight = weight;
      f->Log.lfCharSet = DEFAULT_CHARSET;
      SetLogFontFaceName(f->Log, face);
      RegisterGdiObject(f, OBJ_FONT, true);
      return static_cast<HGDIOBJ>(f);
    };
    stock[WHITE_BRUSH] = brush(BS_SOLID, RGB(255, 255, 255));
    stock[LTGRAY_BRUSH] = brush(BS_SOLID, RGB(192, 192, 192));
    stock[GRAY_BRUSH] = brush(BS_SOLID, RGB(128, 128, 128));
    stock[DKGRAY_BRUSH] = brush(BS_SOLID, RGB(64, 64, 64));
    stock[BLACK_BRUSH] = brush(BS_SOLID, RGB(0, 0, 0));
    stock[NULL_BRUSH] = brush(BS_NULL, 0);
    stock[WHITE_PEN] = pen(PS_SOLID, RGB(255, 255, 255));
    stock[BLACK_PEN] = pen(PS_SOLID, 0);
    stock[NULL_PEN] = pen(PS_NULL, 0);
    stock[OEM_FIXED_FONT] = font(u"Courier New", 12, FW_NORMAL);
    stock[ANSI_FIXED_FONT] = font(u"Courier New", 13, FW_NORMAL);
    stock[ANSI_VAR_FONT] = font(u"Tahoma", 13, FW_NORMAL);
    stock[SYSTEM_FONT] = font(u"Tahoma", 16, FW_BOLD);
    stock[DEVICE_DEFAULT_FONT] = font(u"Tahoma", 16, FW_NORMAL);
    auto* pal = new TPaletteObj();
    RegisterGdiObject(pal, OBJ_PAL, true);
    stock[DEFAULT_PALETTE] = pal;
    stock[SYSTEM_FIXED_FONT] = font(u"Courier New", 16, FW_NORMAL);
    // In GDI a negative height means the character height, while the positive ones above are cell
    // heights including internal leading.
    stock[DEFAULT_GUI_FONT] = font(u"Tahoma", -11, FW_NORMAL);
    stock[DC_BRUSH] = brush(BS_SOLID, RGB(255, 255, 255));
    stock[DC_PEN] = pen(PS_SOLID, 0);
  });
  if (Index < 0 || Index >= 20) return nullptr;
  return stock[Index];
}

// The colours are read when the first brush is asked for and the brushes are kept for the whole
// process, so callers share them and need not delete them.
HBRUSH GetSysColorBrush(Integer Index) {
  static HBRUSH brushes[COLOR_ENDCOLORS + 1] = {};
  static std::once_flag once;
  std::call_once(once, [] {
    for (Integer i = 0; i <= COLOR_ENDCOLORS; ++i) {
      auto* b = new TBrushObj();
      b->Log = LOGBRUSH{BS_SOLID, GetSysColor(i), 0};
      RegisterGdiObject(b, OBJ_BRUSH, true);
      brushes[i] = b;
    }
  });
  if (Index < 0 || Index > COLOR_ENDCOLORS) return nullptr;
  return brushes[Index];
}

// Without a buffer it returns the size needed; otherwise it copies at most Size bytes and returns
// the number copied, so a short buffer gets a truncated structure. Regions, null and unknown
// handles give 0.
Integer GetObject(HGDIOBJ Obj, Integer Size, void* Buffer) {
  auto copy = [&](const void* src, Integer n) -> Integer {
    if (!Buffer) return n;
    Integer k = std::min(Size, n);
    if (k <= 0) return 0;
    std::memcpy(Buffer, src, static_cast<size_t>(k));
    return k;
  };
  switch (GetObjectType(Obj)) {
    case OBJ_FONT:
      return copy(&static_cast<TFontObj*>(Obj)->Log, sizeof(LOGFONT));
    case OBJ_PEN: {
      auto* p = static_cast<TPenObj*>(Obj);
      LOGPEN lp{p->Style & PS_STYLE_MASK, TPoint(p->Width, 0), p->Color};
      return copy(&lp, sizeof(LOGPEN));
    }
    case OBJ_EXTPEN: {
      auto* p = static_cast<TPenObj*>(Obj);
      // The style entries follow the fixed part directly, so the size varies: three entries add 12
      // bytes. Room for one is reserved even without entries, since the structure itself declares
      // one.
      std::vector<Byte> buf(offsetof(EXTLOGPEN, elpStyleEntry) + std::max<size_t>(1, p->UserStyle.size()) * 4);
      EXTLOGPEN e;
      e.elpPenStyle = p->Style;
      e.elpWidth = static_cast<DWORD>((p->Style & PS_TYPE_MASK) == PS_GEOMETRIC ? p->Width : 1);
      e.elpBrushStyle = (p->Style & PS_STYLE_MASK) == PS_NULL ? BS_NULL : BS_SOLID;
      e.elpColor = p->Color;
      e.elpNumEntries = static_cast<DWORD>(p->UserStyle.size());
      std::memcpy(buf.data(), &e, offsetof(EXTLOGPEN, elpStyleEntry));
      if (!p->UserStyle.empty())
        std::memcpy(buf.data() + offsetof(EXTLOGPEN, elpStyleEntry), p->UserStyle.data(), p->UserStyle.size() * 4);
      Integer n = static_cast<Integer>(offsetof(EXTLOGPEN, elpStyleEntry) + p->UserStyle.size() * 4);
      return copy(buf.data(), std::max<Integer>(n, static_cast<Integer>(sizeof(EXTLOGPEN))));
    }
    case OBJ_BRUSH:
      return copy(&static_cast<TBrushObj*>(Obj)->Log, sizeof(LOGBRUSH));
    case OBJ_BITMAP: {
      auto* b = static_cast<TBitmapObj*>(Obj);
      DIBSECTION ds;
      ds.dsBm.bmWidth = b->Image.width();
      ds.dsBm.bmHeight = b->Image.height();
      ds.dsBm.bmBitsPixel = static_cast<WORD>(b->BitCount);
      ds.dsBm.bmWidthBytes = ((ds.dsBm.bmWidth * b->BitCount + 15) / 16) * 2;
      if (b->DibSection) {
        ds.dsBm.bmBits = b->Image.bits();
        ds.dsBm.bmWidthBytes = DibRowBytes(ds.dsBm.bmWidth, 32);
        ds.dsBmih.biWidth = ds.dsBm.bmWidth;
        // Negative again, matching the top-down layout CreateDIBSection insists on.
        ds.dsBmih.biHeight = -ds.dsBm.bmHeight;
        ds.dsBmih.biBitCount = 32;
        ds.dsBmih.biSizeImage = static_cast<DWORD>(ds.dsBm.bmWidthBytes * ds.dsBm.bmHeight);
        // A DIB section gives the full DIBSECTION when the buffer can take it or when only the
        // size is asked; a smaller buffer gets the plain BITMAP below.
        if (!Buffer || Size >= static_cast<Integer>(sizeof(DIBSECTION))) return copy(&ds, sizeof(DIBSECTION));
      }
      return copy(&ds.dsBm, sizeof(BITMAP));
    }
    case OBJ_PAL: {
      WORD n = static_cast<WORD>(static_cast<TPaletteObj*>(Obj)->Entries.size());
      return copy(&n, sizeof(n));
    }
    case OBJ_REGION:
    default:
      return 0;
  }
}

// ---- Palettes ------------------------------------------------------------------------------

HPALETTE CreatePalette(const LOGPALETTE* LogPalette) {
  if (!LogPalette || LogPalette->palNumEntries == 0) return nullptr;
  auto* pal = new TPaletteObj();
  const PALETTEENTRY* first = LogPalette->palPalEntry;
  pal->Entries.assign(first, first + LogPalette->palNumEntries);
  RegisterGdiObject(pal, OBJ_PAL);
  return pal;
}

// Without Entries it returns the palette size. Otherwise the request is cut to what exists: 16
// entries with Start 10 and Count 20 copy 6.
UINT GetPaletteEntries(HPALETTE Palette, UINT Start, UINT Count, PALETTEENTRY* Entries) {
  auto* pal = AsPalette(Palette);
  if (!pal) return 0;
  UINT n = static_cast<UINT>(pal->Entries.size());
  if (!Entries) return n;
  // Has to come before the subtraction below, which is unsigned and would wrap to a huge count.
  if (Start >= n) return 0;
  Count = std::min(Count, n - Start);
  std::copy_n(pal->Entries.begin() + Start, Count, Entries);
  return Count;
}
