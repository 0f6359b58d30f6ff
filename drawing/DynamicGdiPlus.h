// The GDI+ layer loaded by name: the units loader (TdxUnitsLoader), the entry table of GDI+
// functions found in "gdiplus.dll" at run time, its own start-up, errors as exceptions
// (EdxException, EdxGdipException), the encoder identifiers, TdxGPBase and the pixel routines.
#pragma once

#include <vector>

#include "drawing/GdiPlusHelpers.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/window/Libraries.h"

class EdxException : public Exception {
 public:
  using Exception::Exception;
  String ClassName() const override { return u"EdxException"; }
};

class EdxGdipException : public EdxException {
 public:
  explicit EdxGdipException(GpStatus AStatus);
  GpStatus Status() const { return FStatus; }
  String ClassName() const override { return u"EdxGdipException"; }

 private:
  GpStatus FStatus;
};

using TdxUnitProc = void (*)();

// Pairs of initialize and finalize procedures of the units; in a program (not a library) an
// initialize procedure runs as it is added.
class TdxUnitsLoader {
 public:
  TdxUnitsLoader() = default;
  ~TdxUnitsLoader();
  void AddUnit(TdxUnitProc AInitializeProc, TdxUnitProc AFinalizeProc);
  // Runs AFinalizeProc when it was registered, and forgets it.
  void RemoveUnit(TdxUnitProc AFinalizeProc);
  void Initialize();
  void Finalize();
  bool Initialized() const { return FInitialized; }

 private:
  std::vector<TdxUnitProc> FinalizeList, InitializeList;
  bool FInitialized = false;
};
TdxUnitsLoader* UnitsLoader();
// Frees the loader (finalizing what is left).
void FreeUnitsLoader();

// Loads the library and starts GDI+ on first use; false when anything is missing (no error is
// shown).
bool GdiPlusAvailable();
void UnloadGdiPlus();
void ResetGdiPlusState();
// The entry points, in the order they are resolved.
const std::vector<const char*>& GdiPlusEntryNames();
// An entry of the table (null before loading or for a name it lacks).
FARPROC GdiPlusEntry(const char* Name);
template <class F>
F GdiPlusEntryAs(const char* Name) {
  return reinterpret_cast<F>(GdiPlusEntry(Name));
}
// Calls an entry point by name with its own signature: GP(GdipCreatePath)(FillModeWinding, &p).
#define GP(Name) (GdiPlusEntryAs<decltype(&::Name)>(#Name))
// The tokens of the layer's own start-up, for tests.
ULONG_PTR GdiPlusLayerToken();
ULONG_PTR GdiPlusLayerHookToken();

// Raises EdxGdipException for any status but Ok, with "Invalid operation in GDI+ (Code: %d)".
void CheckGdipStatus(GpStatus AStatus);
// A false condition raises EdxGdipException with InvalidParameter.
void CheckGdipCondition(bool ACondition);
GpBitmap* CreateARGBBitmap(Integer Width, Integer Height);

// The encoder of a MIME type (ASCII letters compared without case); a zero identifier when there
// is none.
CLSID FindEncoderClsid(const String& MimeType);
// The five slots, in the order bmp, png, jpeg, tiff, gif.
enum TdxEncoderSlot { esBmp, esPng, esJpeg, esTiff, esGif, esCount };
// The slot's identifier, looked up while it is zero; EdxGdipException (GenericError) when no
// encoder matches.
const CLSID& EnsureEncoderClsid(TdxEncoderSlot Slot);
// Fills the slots that have an encoder. A missing encoder leaves its slot empty (saving in that
// format fails later) instead of stopping the program's start.
void LoadEncoderClsids();
const CLSID& EncoderClsidSlot(TdxEncoderSlot Slot);

// Objects in GDI+'s memory while GDI+ is available, in ordinary memory otherwise.
class TdxGPBase {
 public:
  static void* operator new(size_t Size);
  static void operator delete(void* Ptr);
  virtual ~TdxGPBase() = default;
  bool IsGPUsed() const { return FIsGPUsed; }

 protected:
  TdxGPBase();

 private:
  bool FIsGPUsed = false;
};

// GDI+ ARGB of a platform colour with an alpha (system colours resolved).
ARGB PackColorWithAlpha(TColor Color, Byte A);
Integer BitmapBitsPerPixel(TBitmap* Bitmap);
// The bitmap's pixels as 32-bit rows (top-down when TopDown); false when a read failed.
bool ReadBitmapBits(TBitmap* Bitmap, bool TopDown, std::vector<RGBQUAD>& Bits);
