/*
 * Finds the GDI+ functions by name, starts the library once and keeps the outcome in file-level
 * state that the other routines read. GdiPlusAvailable is the gate: it fills the entry table on
 * first use, and a call through GP before it, or after UnloadGdiPlus, gets a null pointer. Bad
 * statuses become EdxGdipException through the two check functions, while encoder identifiers are
 * looked up on demand and cached in slots. Object memory comes from GDI+ or the ordinary heap,
 * with a header recording which. A separate loader runs the start and end procedures of units.
 */
#include "drawing/DynamicGdiPlus.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/graphics/GdiGuards.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

// The status is kept beside the message so that a handler can test it; InvalidParameter, which is
// 2, reads "Invalid operation in GDI+ (Code: 2)".
EdxGdipException::EdxGdipException(GpStatus AStatus)
    : EdxException(Format(u"Invalid operation in GDI+ (Code: %d)", {Integer(AStatus)})), FStatus(AStatus) {}

// ---- Units loader -------------------------------------------------------------------------

namespace {
TdxUnitsLoader* Loader = nullptr;
// Only a library defers its units; this is a program.
constexpr bool UnitsDeferred = false;
}  // namespace

TdxUnitsLoader::~TdxUnitsLoader() { Finalize(); }

void TdxUnitsLoader::AddUnit(TdxUnitProc AInitializeProc, TdxUnitProc AFinalizeProc) {
  if (AInitializeProc) {
    if (UnitsDeferred) {
      InitializeList.push_back(AInitializeProc);
    } else {
      FInitialized = true;
      AInitializeProc();
    }
  }
  if (AFinalizeProc) FinalizeList.push_back(AFinalizeProc);
}

void TdxUnitsLoader::RemoveUnit(TdxUnitProc AFinalizeProc) {
  auto it = std::find(FinalizeList.begin(), FinalizeList.end(), AFinalizeProc);
  if (it == FinalizeList.end()) return;
  // Erased before it runs, so Finalize cannot run it a second time; a procedure registered twice
  // loses only its first entry.
  FinalizeList.erase(it);
  AFinalizeProc();
}

void TdxUnitsLoader::Initialize() {
  // The queue moves to a local first, so a procedure that adds units while running does not
  // disturb the loop.
  const std::vector<TdxUnitProc> queued = std::move(InitializeList);
  InitializeList.clear();
  for (TdxUnitProc p : queued) p();
  FInitialized = true;
}

void TdxUnitsLoader::Finalize() {
  // Runs in reverse order of registration: with A, B and C added, C ends first and A last, so a
  // unit can still use those added before it. If nothing was initialized, the list is dropped
  // without being run.
  if (FInitialized)
    for (size_t i = FinalizeList.size(); i-- > 0;) FinalizeList[i]();
  FInitialized = false;
  FinalizeList.clear();
}

TdxUnitsLoader* UnitsLoader() {
  if (!Loader) Loader = new TdxUnitsLoader();
  return Loader;
}

void FreeUnitsLoader() {
  // The destructor runs the finalizers while Loader still points at the object, so one that asks
  // for UnitsLoader() gets this loader and not a new one.
  delete Loader;
  Loader = nullptr;
}

// ---- Loading GDI+ -------------------------------------------------------------------------

namespace {

HMODULE Module = 0;
bool Available = false;
// Remembers the attempt, so after a failure the library is not searched for again on each call.
bool Tried = false;
ULONG_PTR Token = 0;
ULONG_PTR HookToken = 0;
GdiplusStartupOutput Output;
std::unordered_map<std::string, FARPROC> Entries;

const char* const EntryNames[] = {
    "GdipAlloc", "GdipFree", "GdiplusStartup", "GdiplusShutdown", "GdipCloneBrush", "GdipDeleteBrush",
    "GdipGetBrushType", "GdipCreateSolidFill", "GdipSetSolidFillColor", "GdipGetSolidFillColor",
    "GdipCreateLineBrushFromRectI", "GdipGetLineRectI", "GdipSetLineColors", "GdipGetLineColors",
    "GdipSetLineWrapMode", "GdipGetLineWrapMode", "GdipCreateHatchBrush", "GdipGetHatchStyle",
    "GdipGetHatchForegroundColor", "GdipGetHatchBackgroundColor", "GdipCreatePen1", "GdipCreatePen2", "GdipClonePen",
    "GdipDeletePen", "GdipGetPenFillType", "GdipSetPenBrushFill", "GdipGetPenBrushFill", "GdipSetPenColor",
    "GdipGetPenColor", "GdipSetPenMode", "GdipGetPenMode", "GdipSetPenWidth", "GdipGetPenWidth",
    "GdipGetPenDashStyle", "GdipSetPenDashStyle", "GdipCreateFromHDC", "GdipDeleteGraphics", "GdipGetDC",
    "GdipReleaseDC", "GdipGraphicsClear", "GdipDrawLineI", "GdipDrawLinesI", "GdipFillRectangleI", "GdipDrawArcI",
    "GdipDrawBezierI", "GdipDrawRectangleI", "GdipDrawEllipseI", "GdipDrawPieI", "GdipDrawPolygonI",
    "GdipDrawCurve2I", "GdipDrawClosedCurve2I", "GdipFillPolygonI", "GdipFillEllipseI", "GdipFillPieI",
    "GdipFillClosedCurveI", "GdipLoadImageFromStream", "GdipCreateBitmapFromFile", "GdipCreateBitmapFromStream",
    "GdipCreateBitmapFromStreamICM", "GdipCreateHBITMAPFromBitmap", "GdipLoadImageFromFile", "GdipGetImageDimension",
    "GdipDrawImageRectI", "GdipDisposeImage", "GdipGetImageEncodersSize", "GdipGetImageEncoders",
    "GdipSaveImageToStream", "GdipCreateBitmapFromHBITMAP", "GdipIsVisibleRect", "GdipIsVisibleRectI",
    "GdipGetEncoderParameterListSize", "GdipGetEncoderParameterList", "GdipCreateBitmapFromGdiDib",
    "GdipCreateBitmapFromScan0", "GdipBitmapLockBits", "GdipBitmapUnlockBits", "GdipDrawImageRectRectI",
    "GdipDrawImageRectRect", "GdipDrawImagePointRect", "GdipCloneImage", "GdipCreateTexture2I",
    "GdipCreateImageAttributes", "GdipDisposeImageAttributes", "GdipSetImageAttributesColorMatrix", "GdipAddPathArc",
    "GdipAddPathLine", "GdipClosePathFigure", "GdipCreatePath", "GdipDeletePath", "GdipDrawPath", "GdipFillPath",
    "GdipStartPathFigure", "GdipSetInterpolationMode", "GdipGetInterpolationMode", "GdipCreateCachedBitmap",
    "GdipDeleteCachedBitmap", "GdipDrawCachedBitmap", "GdipCreateBitmapFromGraphics", "GdipGetImageGraphicsContext",
    "GdipGetImageWidth", "GdipGetImageHeight", "GdipSetCompositingMode", "GdipGetCompositingMode",
    "GdipSetCompositingQuality", "GdipGetCompositingQuality", "GdipSetSmoothingMode", "GdipGetSmoothingMode",
    "GdipCloneBitmapAreaI", "GdipGetImageRawFormat"};

// Available is set only at the very end, once every entry is resolved and both start-up steps have
// succeeded. When a later step fails, Module stays loaded until UnloadGdiPlus frees it.
void LoadGdiPlus() {
  Module = LoadLibrary(u"gdiplus.dll");
  if (!Module) return;
  Entries.clear();
  for (const char* name : EntryNames) {
    FARPROC p = GetProcAddress(Module, name);
    if (!p) {
      // The first missing entry makes GDI+ unavailable; the rest are not looked up.
      Entries.clear();
      return;
    }
    Entries[name] = p;
  }
  GdiplusStartupInput input;
  input.GdiplusVersion = 1;
  input.DebugEventCallback = nullptr;
  // With its background thread suppressed, GDI+ needs the caller to run the notification hook
  // after start-up and the unhook before shutdown.
  input.SuppressBackgroundThread = true;
  input.SuppressExternalCodecs = false;
  Output = GdiplusStartupOutput();
  if (GP(GdiplusStartup)(&Token, &input, &Output) != Ok || !Output.NotificationHook ||
      Output.NotificationHook(&HookToken) != Ok) {
    // Shutdown comes before Entries.clear(), because GP finds GdiplusShutdown in that table.
    if (Token) GP(GdiplusShutdown)(Token);
    Token = 0;
    Output = GdiplusStartupOutput();
    Entries.clear();
    return;
  }
  Available = true;
}

}  // namespace

bool GdiPlusAvailable() {
  if (!Available && !Tried) {
    Tried = true;
    LoadGdiPlus();
  }
  return Available;
}

void UnloadGdiPlus() {
  if (Available) {
    // Unhook and shutdown both call into the library, so they must come before FreeLibrary; GP
    // also needs the entry table, which is cleared last.
    if (Output.NotificationUnhook) Output.NotificationUnhook(HookToken);
    GP(GdiplusShutdown)(Token);
  }
  if (Module) FreeLibrary(Module);
  Module = 0;
  Available = false;
  Tried = false;
  Token = HookToken = 0;
  Output = GdiplusStartupOutput();
  Entries.clear();
}

void ResetGdiPlusState() {
  Available = false;
  Tried = false;
}

const std::vector<const char*>& GdiPlusEntryNames() {
  static const std::vector<const char*> names(std::begin(EntryNames), std::end(EntryNames));
  return names;
}

FARPROC GdiPlusEntry(const char* Name) {
  auto it = Entries.find(Name);
  return it == Entries.end() ? nullptr : it->second;
}

ULONG_PTR GdiPlusLayerToken() { return Token; }
ULONG_PTR GdiPlusLayerHookToken() { return HookToken; }

void CheckGdipStatus(GpStatus AStatus) {
  if (AStatus != Ok) throw EdxGdipException(AStatus);
}

void CheckGdipCondition(bool ACondition) {
  if (!ACondition) throw EdxGdipException(InvalidParameter);
}

GpBitmap* CreateARGBBitmap(Integer Width, Integer Height) {
  GpBitmap* b = nullptr;
  CheckGdipCondition(GdiPlusAvailable());
  // Stride 0 and a null pixel pointer make GDI+ allocate the pixels itself. Colours are stored
  // premultiplied by alpha, and the caller has to dispose of the bitmap.
  CheckGdipStatus(GP(GdipCreateBitmapFromScan0)(Width, Height, 0, PixelFormat32bppPARGB, nullptr, &b));
  return b;
}

// ---- Encoders -----------------------------------------------------------------------------

namespace {
CLSID Slots[esCount];
const char16_t* const SlotMime[esCount] = {u"image/bmp", u"image/png", u"image/jpeg", u"image/tiff", u"image/gif"};

bool Zero(const CLSID& C) {
  static const Byte zero[8] = {};
  return std::memcmp(&C, zero, 8) == 0;
}

}  // namespace

CLSID FindEncoderClsid(const String& MimeType) {
  if (!GdiPlusAvailable()) return CLSID{};
  UINT count = 0, size = 0;
  if (GP(GdipGetImageEncodersSize)(&count, &size) != Ok || size == 0) return CLSID{};
  // The size is in bytes and covers more than count structures, because the strings they point to
  // lie in the same block; buf must therefore outlive the reads of MimeType.
  std::vector<Byte> buf(size);
  auto* info = reinterpret_cast<ImageCodecInfo*>(buf.data());
  if (GP(GdipGetImageEncoders)(count, size, info) != Ok) return CLSID{};
  for (UINT i = 0; i < count; ++i)
    if (info[i].MimeType && SameText(info[i].MimeType, MimeType)) return info[i].Clsid;
  return CLSID{};
}

const CLSID& EnsureEncoderClsid(TdxEncoderSlot Slot) {
  if (Zero(Slots[Slot])) {
    // An identifier once found is kept; a failed search leaves the slot zero, so the next call
    // searches again.
    Slots[Slot] = FindEncoderClsid(SlotMime[Slot]);
    if (Zero(Slots[Slot])) throw EdxGdipException(GenericError);
  }
  return Slots[Slot];
}

void LoadEncoderClsids() {
  for (int s = 0; s < esCount; ++s) {
    try {
      EnsureEncoderClsid(TdxEncoderSlot(s));
    } catch (const EdxGdipException&) {
      // No encoder of this kind here: the slot stays empty.
    }
  }
}

const CLSID& EncoderClsidSlot(TdxEncoderSlot Slot) { return Slots[Slot]; }

// ---- Base class and pixels ----------------------------------------------------------------

namespace {
// Memory blocks remember whether GDI+ gave them, ahead of the object.
struct alignas(std::max_align_t) THeader {
  // The alignment of the struct rounds its size up to a multiple of the strictest basic alignment,
  // so the object placed behind it is aligned too.
  bool FromGdiPlus;
};
// Carries the answer from operator new to the constructor that follows on the same thread. The
// constructor resets it, so a later object on the stack does not inherit it.
thread_local bool LastFromGdiPlus = false;
}  // namespace

void* TdxGPBase::operator new(size_t Size) {
  void* raw = nullptr;
  bool gp = false;
  if (GdiPlusAvailable()) {
    raw = GP(GdipAlloc)(Size + sizeof(THeader));
    gp = raw != nullptr;
  }
  if (!raw) raw = std::malloc(Size + sizeof(THeader));
  if (!raw) throw EOutOfMemory(u"Out of memory");
  static_cast<THeader*>(raw)->FromGdiPlus = gp;
  LastFromGdiPlus = gp;
  return static_cast<Byte*>(raw) + sizeof(THeader);
}

void TdxGPBase::operator delete(void* Ptr) {
  if (!Ptr) return;
  // Steps back over the header to the address the allocator returned. The flag stored there, not
  // whether GDI+ is available now, selects how the block is freed.
  void* raw = static_cast<Byte*>(Ptr) - sizeof(THeader);
  if (static_cast<THeader*>(raw)->FromGdiPlus) GdipFree(raw);
  else std::free(raw);
}

TdxGPBase::TdxGPBase() : FIsGPUsed(LastFromGdiPlus) { LastFromGdiPlus = false; }

ARGB PackColorWithAlpha(TColor Color, Byte A) { return ColorToAlphaARGB(A, Color); }

Integer BitmapBitsPerPixel(TBitmap* Bitmap) {
  switch (Bitmap->PixelFormat()) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pf32bit: return 32;
    // Other formats, such as a device-dependent bitmap, have no fixed depth, so the canvas's
    // device is asked.
    default: return GetDeviceCaps(Bitmap->Canvas()->Handle(), BITSPIXEL);
  }
}

bool ReadBitmapBits(TBitmap* Bitmap, bool TopDown, std::vector<RGBQUAD>& Bits) {
  Bits.clear();
  const Integer w = Bitmap->Width(), h = Bitmap->Height();
  if (w <= 0 || h <= 0) return true;
  Bits.resize(size_t(w) * size_t(h));
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = w;
  // A negative height asks GDI for top-down rows: for a bitmap 3 rows high, -3 puts the top row
  // first in Bits and 3 puts the bottom row first.
  info.bmiHeader.biHeight = TopDown ? -h : h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  TDcHandle dc(CreateCompatibleDC(nullptr));
  HBITMAP bmp = Bitmap->Handle();
  bool ok = GetDIBits(dc, bmp, 0, UINT(h), Bits.data(), &info, DIB_RGB_COLORS) == h;
  if (!ok) {
    // Row by row, each failed row once more through a buffer of its own.
    ok = true;
    std::vector<RGBQUAD> row(static_cast<size_t>(w));
    for (Integer y = 0; y < h; ++y) {
      RGBQUAD* dst = Bits.data() + size_t(y) * size_t(w);
      // A row that fails twice makes the result false, but the loop goes on, so the remaining rows
      // are still read.
      if (GetDIBits(dc, bmp, UINT(y), 1, dst, &info, DIB_RGB_COLORS) == 1) continue;
      if (GetDIBits(dc, bmp, UINT(y), 1, row.data(), &info, DIB_RGB_COLORS) == 1) std::copy(row.begin(), row.end(), dst);
      else ok = false;
    }
  }
  return ok;
}
