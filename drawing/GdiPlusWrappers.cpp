/*
 * Puts C++ objects around the flat GDI+ functions: a wrapper holds a native handle and its
 * destructor gives that handle back. Failed calls are not thrown but recorded in the wrapper,
 * where the latest failure stays until GetLastStatus reads and clears it. Brushes, pens, paths,
 * fonts and images are handed to the graphics object, which does the painting, and the text
 * helpers build their GDI+ font from a TFont on the way. The guards at the end change a graphics
 * object for one scope and put it back in their destructors, so the graphics must outlive them.
 */
#include "drawing/GdiPlusWrappers.h"

#include <cmath>
#include <cstring>

#include "platform/rtl/Math.h"

// ---- Memory -------------------------------------------------------------------------------

void* TGdiplusBase::operator new(size_t Size) {
  // A null may only mean that GDI+ is not running yet, so the operator tries to start it and asks
  // once more. EOutOfMemory follows when the start fails or the second request gives null too. An
  // object on the stack does not come through here, so its constructor needs GDI+ to be running
  // already.
  void* p = GdipAlloc(Size);
  if (!p && StartGdiPlusOnDemand()) p = GdipAlloc(Size);
  if (!p) throw EOutOfMemory(u"Out of memory");
  // GdipAlloc does not promise cleared memory, so the block is zeroed before the constructor runs.
  std::memset(p, 0, Size);
  return p;
}

// Has to stay paired with operator new above: the block comes from GdipAlloc, not from the
// ordinary C++ heap.
void TGdiplusBase::operator delete(void* Ptr) { GdipFree(Ptr); }

// Resolves to the SetStatus of whichever class uses it. Its value is the status of this one call,
// so a caller can test it without an older recorded failure getting in the way.
#define RECORD(Call) SetStatus(Call)

// ---- Region -------------------------------------------------------------------------------

Status TGPRegion::SetStatus(Status S) {
  // Success does not wipe out a recorded failure, so several calls can be made in a row and
  // checked once at the end. InvalidParameter followed by Ok leaves InvalidParameter; a later
  // OutOfMemory would replace it. The SetStatus methods of the other classes keep the same rule.
  if (S != Ok) lastResult = S;
  return S;
}

TGPRegion::TGPRegion(const TGPRectF& Rect) { lastResult = GdipCreateRegionRect(&Rect, &nativeRegion); }
TGPRegion::TGPRegion(TGPGraphicsPath* Path) {
  // A null wrapper is passed on as a null handle, so it is GDI+ that answers, through the status,
  // and nothing is dereferenced here. The same pattern serves arguments for which null is a valid
  // choice, such as a string format or image attributes.
  lastResult = GdipCreateRegionPath(Path ? Path->nativePath : nullptr, &nativeRegion);
}
TGPRegion::~TGPRegion() { GdipDeleteRegion(nativeRegion); }
Status TGPRegion::Exclude(TGPGraphicsPath* Path) {
  // The region itself changes and the path is only read, so the path can be freed afterwards.
  return RECORD(GdipCombineRegionPath(nativeRegion, Path ? Path->nativePath : nullptr, CombineModeExclude));
}
Status TGPRegion::Union(TGPRegion* Region) {
  return RECORD(GdipCombineRegionRegion(nativeRegion, Region ? Region->nativeRegion : nullptr, CombineModeUnion));
}
Status TGPRegion::GetLastStatus() {
  // Reading also clears: a second call returns Ok unless something failed in between, so ask once
  // and keep the answer. The other GetLastStatus methods work the same way.
  Status s = lastResult;
  lastResult = Ok;
  return s;
}

// ---- Fonts --------------------------------------------------------------------------------

TGPFontFamily::TGPFontFamily(const String& Name, TGPFontCollection* FontCollection) {
  // Without a collection the name is looked up among the installed fonts. An unknown name shows up
  // as FontFamilyNotFound in lastResult, which MakeFont tests for.
  lastResult = GdipCreateFontFamilyFromName(Name.c_str(), FontCollection ? FontCollection->nativeFontCollection : nullptr,
                                            &nativeFamily);
}
TGPFontFamily::TGPFontFamily(GpFontFamily* NativeOrig, Status S) : nativeFamily(NativeOrig), lastResult(S) {}
TGPFontFamily::~TGPFontFamily() { GdipDeleteFontFamily(nativeFamily); }
Status TGPFontFamily::GetLastStatus() {
  Status s = lastResult;
  lastResult = Ok;
  return s;
}

namespace {
// One shared object for each generic family, made at the first request and handed out again
// afterwards. Callers get a pointer to the shared object and must not delete it.
TGPFontFamily* SharedSans = nullptr;
TGPFontFamily* SharedSerif = nullptr;
TGPFontFamily* SharedMono = nullptr;
}  // namespace

struct TGPFontFamilyMaker : TGPFontFamily {
  // Adds no data; it lets the functions below build a family from a handle they already hold,
  // together with the status of the call that produced it.
  TGPFontFamilyMaker(GpFontFamily* F, Status S) : TGPFontFamily(F, S) {}
};

TGPFontFamily* TGPFontFamily::GenericSansSerif() {
  if (!SharedSans) {
    GpFontFamily* f = nullptr;
    // The status travels into the shared object with the handle, so a caller can learn from that
    // object whether GDI+ had such a family.
    Status s = GdipGetGenericFontFamilySansSerif(&f);
    SharedSans = new TGPFontFamilyMaker(f, s);
  }
  return SharedSans;
}
TGPFontFamily* TGPFontFamily::GenericSerif() {
  if (!SharedSerif) {
    GpFontFamily* f = nullptr;
    Status s = GdipGetGenericFontFamilySerif(&f);
    SharedSerif = new TGPFontFamilyMaker(f, s);
  }
  return SharedSerif;
}
TGPFontFamily* TGPFontFamily::GenericMonospace() {
  if (!SharedMono) {
    GpFontFamily* f = nullptr;
    Status s = GdipGetGenericFontFamilyMonospace(&f);
    SharedMono = new TGPFontFamilyMaker(f, s);
  }
  return SharedMono;
}

TGPFont::TGPFont(TGPFontFamily* Family, REAL EmSize, Integer Style, Unit_ Unit) {
  lastResult = GdipCreateFont(Family ? Family->nativeFamily : nullptr, EmSize, Style, Unit, &nativeFont);
}

TGPFont::TGPFont(const String& FamilyName, REAL EmSize, Integer Style, Unit_ Unit, TGPFontCollection* FontCollection) {
  GpFontFamily* family = nullptr;
  // The status of this lookup is not kept. A failure leaves the family null, the font creation
  // then fails as well, and that leads to the fallback.
  GdipCreateFontFamilyFromName(FamilyName.c_str(), FontCollection ? FontCollection->nativeFontCollection : nullptr,
                               &family);
  lastResult = GdipCreateFont(family, EmSize, Style, Unit, &nativeFont);
  // Covers an unknown family as well as a style the found family does not have. lastResult then
  // tells how the fallback went, so Ok does not prove that the requested font is the one in use.
  if (lastResult != Ok) lastResult = GdipCreateFont(TGPFontFamily::GenericSansSerif()->nativeFamily, EmSize, Style, Unit, &nativeFont);
  // The handle is needed only while the font is created; the font lives on without it. The shared
  // sans serif family is not the one released here.
  if (family) GdipDeleteFontFamily(family);
}
TGPFont::TGPFont(GpFont* Font, Status S) : nativeFont(Font), lastResult(S) {}
TGPFont::~TGPFont() { GdipDeleteFont(nativeFont); }
Status TGPFont::GetLastStatus() {
  Status s = lastResult;
  lastResult = Ok;
  return s;
}

// ---- String format ------------------------------------------------------------------------

Status TGPStringFormat::SetStatus(Status S) {
  if (S != Ok) lastError = S;
  return S;
}
TGPStringFormat::TGPStringFormat(Integer FormatFlags, Word Language) {
  lastError = GdipCreateStringFormat(FormatFlags, Language, &nativeFormat);
}
TGPStringFormat::TGPStringFormat(TGPStringFormat* Format) {
  // Makes an independent copy of the settings: later changes to one format do not reach the other.
  lastError = GdipCloneStringFormat(Format ? Format->nativeFormat : nullptr, &nativeFormat);
}
TGPStringFormat::TGPStringFormat(GpStringFormat* Cloned, Status S) : nativeFormat(Cloned), lastError(S) {}
TGPStringFormat::~TGPStringFormat() { GdipDeleteStringFormat(nativeFormat); }
// For horizontal text this places lines between the left and right edges of the layout rectangle,
// while SetLineAlignment places the block between top and bottom. The vertical-text format flag
// swaps the two directions.
Status TGPStringFormat::SetAlignment(StringAlignment Align) { return RECORD(GdipSetStringFormatAlign(nativeFormat, Align)); }
StringAlignment TGPStringFormat::GetAlignment() {
  // Preset because a failed call may leave the variable unwritten. The getter then returns this
  // value, and only GetLastStatus tells it from a real answer. Other getters here follow the
  // pattern with presets of their own.
  StringAlignment a = StringAlignmentNear;
  SetStatus(GdipGetStringFormatAlign(nativeFormat, &a));
  return a;
}
Status TGPStringFormat::SetLineAlignment(StringAlignment Align) {
  return RECORD(GdipSetStringFormatLineAlign(nativeFormat, Align));
}
StringAlignment TGPStringFormat::GetLineAlignment() {
  StringAlignment a = StringAlignmentNear;
  SetStatus(GdipGetStringFormatLineAlign(nativeFormat, &a));
  return a;
}
Status TGPStringFormat::SetTrimming(StringTrimming Trimming) {
  return RECORD(GdipSetStringFormatTrimming(nativeFormat, Trimming));
}
StringTrimming TGPStringFormat::GetTrimming() {
  StringTrimming t = StringTrimmingNone;
  SetStatus(GdipGetStringFormatTrimming(nativeFormat, &t));
  return t;
}
Status TGPStringFormat::SetFormatFlags(Integer Flags) { return RECORD(GdipSetStringFormatFlags(nativeFormat, Flags)); }
Integer TGPStringFormat::GetFormatFlags() {
  Integer f = 0;
  SetStatus(GdipGetStringFormatFlags(nativeFormat, &f));
  return f;
}
Status TGPStringFormat::SetHotkeyPrefix(Integer Prefix) {
  return RECORD(GdipSetStringFormatHotkeyPrefix(nativeFormat, Prefix));
}
Integer TGPStringFormat::GetHotkeyPrefix() {
  Integer p = 0;
  SetStatus(GdipGetStringFormatHotkeyPrefix(nativeFormat, &p));
  return p;
}
Status TGPStringFormat::GetLastStatus() {
  Status s = lastError;
  lastError = Ok;
  return s;
}

// ---- Matrix -------------------------------------------------------------------------------

Status TGPMatrix::SetStatus(Status S) {
  if (S != Ok) lastResult = S;
  return S;
}
TGPMatrix::TGPMatrix() { lastResult = GdipCreateMatrix(&nativeMatrix); }
TGPMatrix::TGPMatrix(REAL M11, REAL M12, REAL M21, REAL M22, REAL Dx, REAL Dy) {
  // A point (x, y) goes to (x*M11 + y*M21 + Dx, x*M12 + y*M22 + Dy). With the values 2, 0, 0, 3,
  // 10, 20 the point (1, 1) becomes (12, 23).
  lastResult = GdipCreateMatrix2(M11, M12, M21, M22, Dx, Dy, &nativeMatrix);
}
TGPMatrix::TGPMatrix(const TGPRectF& Rect, const TGPPointF* DstPlg) {
  // DstPlg has to hold three points: the places where the upper-left, upper-right and lower-left
  // corners of Rect land. The fourth corner follows from these, as the result is a parallelogram.
  lastResult = GdipCreateMatrix3(&Rect, DstPlg, &nativeMatrix);
}
TGPMatrix::TGPMatrix(const TGPRect& Rect, const TGPPoint* DstPlg) {
  lastResult = GdipCreateMatrix3I(&Rect, DstPlg, &nativeMatrix);
}
// Takes over the handle, which the destructor will delete, so the caller must not delete it too.
// Clone uses this for the copy it has made.
TGPMatrix::TGPMatrix(GpMatrix* Native) : nativeMatrix(Native) {}
TGPMatrix::~TGPMatrix() { GdipDeleteMatrix(nativeMatrix); }
TGPMatrix* TGPMatrix::Clone() {
  GpMatrix* m = nullptr;
  // A failure recorded earlier answers nothing, as the recorder returns it again.
  if (SetStatus(GdipCloneMatrix(nativeMatrix, &m)) != Ok || lastResult != Ok) {
    // The copy can exist even here, when the cloning worked but an older failure is still
    // recorded. It would leak without this release.
    if (m) GdipDeleteMatrix(m);
    return nullptr;
  }
  return new TGPMatrix(m);
}
Status TGPMatrix::GetElements(REAL* M) { return RECORD(GdipGetMatrixElements(nativeMatrix, M)); }
Status TGPMatrix::SetElements(REAL M11, REAL M12, REAL M21, REAL M22, REAL Dx, REAL Dy) {
  return RECORD(GdipSetMatrixElements(nativeMatrix, M11, M12, M21, M22, Dx, Dy));
}
REAL TGPMatrix::OffsetX() {
  REAL e[6];
  // The elements arrive in the order M11, M12, M21, M22, Dx, Dy, so index 4 is the horizontal
  // offset and index 5, used by OffsetY, the vertical one. After a failure the array is not read
  // and the answer is 0.
  return GetElements(e) == Ok ? e[4] : 0;
}
REAL TGPMatrix::OffsetY() {
  REAL e[6];
  return GetElements(e) == Ok ? e[5] : 0;
}
Status TGPMatrix::Reset() { return RECORD(GdipSetMatrixElements(nativeMatrix, 1, 0, 0, 1, 0, 0)); }
Status TGPMatrix::Multiply(TGPMatrix* Matrix, MatrixOrder Order) {
  return RECORD(GdipMultiplyMatrix(nativeMatrix, Matrix ? Matrix->nativeMatrix : nullptr, Order));
}
// Order decides which step meets a point first: Prepend puts the new step before what the matrix
// already does, Append after it. If the matrix doubles and a move by 10 is added, x = 1 becomes (1
// + 10) * 2 = 22 with Prepend and 1 * 2 + 10 = 12 with Append.
Status TGPMatrix::Translate(REAL X, REAL Y, MatrixOrder Order) { return RECORD(GdipTranslateMatrix(nativeMatrix, X, Y, Order)); }
Status TGPMatrix::Scale(REAL X, REAL Y, MatrixOrder Order) { return RECORD(GdipScaleMatrix(nativeMatrix, X, Y, Order)); }
Status TGPMatrix::Rotate(REAL Angle, MatrixOrder Order) { return RECORD(GdipRotateMatrix(nativeMatrix, Angle, Order)); }
Status TGPMatrix::RotateAt(REAL Angle, const TGPPointF& Center, MatrixOrder Order) {
  // Turning about a point means moving the centre to the origin, rotating and moving back.
  // Prepended steps act in the reverse of the order they are called, so this branch issues them
  // backwards. On an identity matrix, 90 degrees about (10, 0) takes (12, 0) to (10, 2) in either
  // branch.
  if (Order == MatrixOrderPrepend) {
    SetStatus(GdipTranslateMatrix(nativeMatrix, Center.X, Center.Y, Order));
    SetStatus(GdipRotateMatrix(nativeMatrix, Angle, Order));
    return RECORD(GdipTranslateMatrix(nativeMatrix, -Center.X, -Center.Y, Order));
  }
  SetStatus(GdipTranslateMatrix(nativeMatrix, -Center.X, -Center.Y, Order));
  SetStatus(GdipRotateMatrix(nativeMatrix, Angle, Order));
  // The returned status is that of the last step alone; a failure in the first two is found
  // through GetLastStatus.
  return RECORD(GdipTranslateMatrix(nativeMatrix, Center.X, Center.Y, Order));
}
Status TGPMatrix::Shear(REAL X, REAL Y, MatrixOrder Order) { return RECORD(GdipShearMatrix(nativeMatrix, X, Y, Order)); }
Status TGPMatrix::Invert() { return RECORD(GdipInvertMatrix(nativeMatrix)); }
Status TGPMatrix::TransformPoints(TGPPointF* Pts, Integer Count) {
  // The results overwrite the caller's array, so keep a copy if the original points are still
  // needed.
  return RECORD(GdipTransformMatrixPoints(nativeMatrix, Pts, Count));
}
Status TGPMatrix::TransformPoints(TGPPoint* Pts, Integer Count) {
  return RECORD(GdipTransformMatrixPointsI(nativeMatrix, Pts, Count));
}
Status TGPMatrix::TransformVectors(TGPPointF* Pts, Integer Count) {
  // Vectors are directions, so the offset is left out. With a scale of 2 and an offset of 10, the
  // point value 3 becomes 16 but the vector value 3 becomes 6.
  return RECORD(GdipVectorTransformMatrixPoints(nativeMatrix, Pts, Count));
}
Status TGPMatrix::TransformVectors(TGPPoint* Pts, Integer Count) {
  return RECORD(GdipVectorTransformMatrixPointsI(nativeMatrix, Pts, Count));
}
BOOL TGPMatrix::IsInvertible() {
  BOOL r = false;
  // A failed query leaves the preset false, so a matrix that cannot be examined counts as not
  // invertible.
  SetStatus(GdipIsMatrixInvertible(nativeMatrix, &r));
  return r;
}
BOOL TGPMatrix::IsIdentity() {
  BOOL r = false;
  SetStatus(GdipIsMatrixIdentity(nativeMatrix, &r));
  return r;
}
Status TGPMatrix::GetLastStatus() {
  Status s = lastResult;
  lastResult = Ok;
  return s;
}

// ---- Image attributes ---------------------------------------------------------------------

Status TGPImageAttributes::SetStatus(Status S) {
  if (S != Ok) lastResult = S;
  return S;
}
TGPImageAttributes::TGPImageAttributes() { lastResult = GdipCreateImageAttributes(&nativeImageAttr); }
TGPImageAttributes::TGPImageAttributes(GpImageAttributes* Native, Status S) : nativeImageAttr(Native), lastResult(S) {}
TGPImageAttributes::~TGPImageAttributes() { GdipDisposeImageAttributes(nativeImageAttr); }
TGPImageAttributes* TGPImageAttributes::Clone() {
  GpImageAttributes* c = nullptr;
  SetStatus(GdipCloneImageAttributes(nativeImageAttr, &c));
  // A wrapper comes back even when the copying fails, unlike with TGPMatrix::Clone. It carries the
  // recorded status, which can also be an older failure of this object, so check it before use.
  return new TGPImageAttributes(c, lastResult);
}
Status TGPImageAttributes::SetToIdentity(ColorAdjustType Type) {
  return RECORD(GdipSetImageAttributesToIdentity(nativeImageAttr, Type));
}
Status TGPImageAttributes::Reset(ColorAdjustType Type) { return RECORD(GdipResetImageAttributes(nativeImageAttr, Type)); }
Status TGPImageAttributes::SetColorMatrix(const ColorMatrix& Matrix, ColorMatrixFlags Mode, ColorAdjustType Type) {
  // The true argument switches the adjustment on for this Type. The Clear methods make the same
  // native call with false, and the values they pass beside it are only fillers. The null is the
  // place of a separate matrix for greys.
  return RECORD(GdipSetImageAttributesColorMatrix(nativeImageAttr, Type, true, &Matrix, nullptr, Mode));
}
Status TGPImageAttributes::ClearColorMatrix(ColorAdjustType Type) {
  return RECORD(GdipSetImageAttributesColorMatrix(nativeImageAttr, Type, false, nullptr, nullptr, ColorMatrixFlagsDefault));
}
Status TGPImageAttributes::SetColorMatrices(const ColorMatrix& Matrix, const ColorMatrix& GrayMatrix,
                                            ColorMatrixFlags Mode, ColorAdjustType Type) {
  // Here greys can get a matrix of their own. Whether they do depends on Mode: with the default
  // flag GDI+ applies the first matrix to all colours.
  return RECORD(GdipSetImageAttributesColorMatrix(nativeImageAttr, Type, true, &Matrix, &GrayMatrix, Mode));
}
// One native setting holds both matrices, so switching it off through ClearColorMatrix covers the
// pair.
Status TGPImageAttributes::ClearColorMatrices(ColorAdjustType Type) { return ClearColorMatrix(Type); }
Status TGPImageAttributes::SetThreshold(REAL Threshold, ColorAdjustType Type) {
  return RECORD(GdipSetImageAttributesThreshold(nativeImageAttr, Type, true, Threshold));
}
Status TGPImageAttributes::ClearThreshold(ColorAdjustType Type) {
  return RECORD(GdipSetImageAttributesThreshold(nativeImageAttr, Type, false, 0));
}
Status TGPImageAttributes::SetGamma(REAL Gamma, ColorAdjustType Type) {
  return RECORD(GdipSetImageAttributesGamma(nativeImageAttr, Type, true, Gamma));
}
Status TGPImageAttributes::ClearGamma(ColorAdjustType Type) {
  return RECORD(GdipSetImageAttributesGamma(nativeImageAttr, Type, false, 0));
}
Status TGPImageAttributes::SetNoOp(ColorAdjustType Type) { return RECORD(GdipSetImageAttributesNoOp(nativeImageAttr, Type, true)); }
Status TGPImageAttributes::ClearNoOp(ColorAdjustType Type) {
  return RECORD(GdipSetImageAttributesNoOp(nativeImageAttr, Type, false));
}
Status TGPImageAttributes::SetColorKey(ARGB Low, ARGB High, ColorAdjustType Type) {
  // Low and High are compared channel by channel: a pixel turns transparent when its red, green
  // and blue each lie between the two bounds. Equal bounds pick out one single colour.
  return RECORD(GdipSetImageAttributesColorKeys(nativeImageAttr, Type, true, Low, High));
}
Status TGPImageAttributes::ClearColorKey(ColorAdjustType Type) {
  return RECORD(GdipSetImageAttributesColorKeys(nativeImageAttr, Type, false, 0, 0));
}
Status TGPImageAttributes::SetOutputChannel(ColorChannelFlags Flags, ColorAdjustType Type) {
  return RECORD(GdipSetImageAttributesOutputChannel(nativeImageAttr, Type, true, Flags));
}
Status TGPImageAttributes::ClearOutputChannel(ColorAdjustType Type) {
  // The channel value is a filler, since false switches the setting off.
  return RECORD(GdipSetImageAttributesOutputChannel(nativeImageAttr, Type, false, ColorChannelFlagsLast));
}
Status TGPImageAttributes::SetOutputChannelColorProfile(const String& FileName, ColorAdjustType Type) {
  return RECORD(GdipSetImageAttributesOutputChannelColorProfile(nativeImageAttr, Type, true, FileName.c_str()));
}
Status TGPImageAttributes::ClearOutputChannelColorProfile(ColorAdjustType Type) {
  return RECORD(GdipSetImageAttributesOutputChannelColorProfile(nativeImageAttr, Type, false, nullptr));
}
Status TGPImageAttributes::SetRemapTable(UINT MapSize, const ColorMap* Map, ColorAdjustType Type) {
  // MapSize counts the entries of Map, not bytes.
  return RECORD(GdipSetImageAttributesRemapTable(nativeImageAttr, Type, true, MapSize, Map));
}
Status TGPImageAttributes::ClearRemapTable(ColorAdjustType Type) {
  return RECORD(GdipSetImageAttributesRemapTable(nativeImageAttr, Type, false, 0, nullptr));
}
Status TGPImageAttributes::SetBrushRemapTable(UINT MapSize, const ColorMap* Map) {
  // Limits the table to brush colours, so images drawn with the same attributes are not remapped
  // by it.
  return SetRemapTable(MapSize, Map, ColorAdjustTypeBrush);
}
Status TGPImageAttributes::ClearBrushRemapTable() { return ClearRemapTable(ColorAdjustTypeBrush); }
Status TGPImageAttributes::SetWrapMode(WrapMode Wrap, ARGB Color, BOOL Clamp) {
  // Color fills the area outside the image when Wrap is the clamp mode; the tiling modes repeat
  // the image there instead.
  return RECORD(GdipSetImageAttributesWrapMode(nativeImageAttr, Wrap, Color, Clamp));
}
Status TGPImageAttributes::GetAdjustedPalette(ColorPalette* Palette, ColorAdjustType Type) {
  // The palette passed in is also the output: its entries are replaced by the adjusted colours.
  return RECORD(GdipGetImageAttributesAdjustedPalette(nativeImageAttr, Palette, Type));
}
Status TGPImageAttributes::GetLastStatus() {
  Status s = lastResult;
  lastResult = Ok;
  return s;
}

// ---- Images -------------------------------------------------------------------------------

Status TGPImage::SetStatus(Status S) {
  if (S != Ok) lastResult = S;
  return S;
}
TGPImage::TGPImage(const String& FileName, bool UseEmbeddedColorManagement) {
  // GDI+ keeps the file open for as long as the image exists, so the file cannot be overwritten or
  // deleted until this object is destroyed. The ICM variant applies the colour profile embedded in
  // the file.
  lastResult = UseEmbeddedColorManagement ? GdipLoadImageFromFileICM(FileName.c_str(), &nativeImage)
                                          : GdipLoadImageFromFile(FileName.c_str(), &nativeImage);
}
TGPImage::TGPImage(IStream* Stream, bool UseEmbeddedColorManagement) {
  // GDI+ may read from the stream again after loading, so the stream's data has to stay available
  // until the image is destroyed.
  lastResult = UseEmbeddedColorManagement ? GdipLoadImageFromStreamICM(Stream, &nativeImage)
                                          : GdipLoadImageFromStream(Stream, &nativeImage);
}
TGPImage::TGPImage(GpImage* NativeImage, Status S) : nativeImage(NativeImage), lastResult(S) {}
TGPImage::~TGPImage() { GdipDisposeImage(nativeImage); }
UINT TGPImage::GetWidth() {
  UINT w = 0;
  SetStatus(GdipGetImageWidth(nativeImage, &w));
  return w;
}
UINT TGPImage::GetHeight() {
  UINT h = 0;
  SetStatus(GdipGetImageHeight(nativeImage, &h));
  return h;
}
TGPImageFormat TGPImage::GetFormat() {
  GUID g;
  // ifUndefined has two meanings: the query failed, or the format's GUID is not in the table
  // below. GetLastStatus tells them apart.
  if (SetStatus(GdipGetImageRawFormat(nativeImage, &g)) != Ok) return ifUndefined;
  static const struct {
    const GUID* Id;
    TGPImageFormat Format;
  } map[] = {{&ImageFormatMemoryBMP, ifMemoryBMP}, {&ImageFormatBMP, ifBMP},   {&ImageFormatEMF, ifEMF},
             {&ImageFormatWMF, ifWMF},             {&ImageFormatJPEG, ifJPEG}, {&ImageFormatPNG, ifPNG},
             {&ImageFormatGIF, ifGIF},             {&ImageFormatTIFF, ifTIFF}, {&ImageFormatEXIF, ifEXIF},
             {&ImageFormatIcon, ifIcon}};
  for (const auto& m : map)
    if (*m.Id == g) return m.Format;
  return ifUndefined;
}
GpPixelFormat TGPImage::GetPixelFormat() {
  GpPixelFormat f = PixelFormatUndefined;
  SetStatus(GdipGetImagePixelFormat(nativeImage, &f));
  return f;
}
// Bits 8 to 15 of a GDI+ pixel format hold the bits per pixel. For 24-bit RGB the format is
// 0x21808, and 0x218 & 0xFF = 0x18, which is 24.
Integer TGPImage::GetPixelDepth() { return (GetPixelFormat() >> 8) & 0xFF; }
// Tests one flag bit of the format, so the image data is not examined. HasAlphaChannel does
// likewise: it tells that the format can store alpha, not that some pixel is transparent.
bool TGPImage::HasPalette() { return (GetPixelFormat() & PixelFormatIndexed) != 0; }
bool TGPImage::HasAlphaChannel() { return (GetPixelFormat() & PixelFormatAlpha) != 0; }
TGPImage* TGPImage::GetThumbnailImage(UINT W, UINT H, GetThumbnailImageAbort Callback, void* CallbackData) {
  GpImage* t = nullptr;
  SetStatus(GdipGetImageThumbnail(nativeImage, W, H, &t, Callback, CallbackData));
  // Without a native thumbnail there is nothing to wrap, and the reason stays recorded in this
  // image. Otherwise the new object owns the thumbnail and the caller owns the object.
  if (!t) return nullptr;
  return new TGPImage(t, lastResult);
}
Status TGPImage::Save(const String& FileName, const CLSID& Encoder, const EncoderParameters* Params) {
  return RECORD(GdipSaveImageToFile(nativeImage, FileName.c_str(), &Encoder, Params));
}
Status TGPImage::Save(IStream* Stream, const CLSID& Encoder, const EncoderParameters* Params) {
  // Encoder must be the class identifier of an installed encoder, which is not the same GUID as
  // the image format that GetFormat compares.
  return RECORD(GdipSaveImageToStream(nativeImage, Stream, &Encoder, Params));
}
Status TGPImage::SaveAdd(TGPImage* NewImage, const EncoderParameters* Params) {
  // The null test is needed because the next line reads a field of NewImage. The refusal is
  // recorded like a GDI+ failure, so callers see both in the same way.
  if (!NewImage) return RECORD(InvalidParameter);
  return RECORD(GdipSaveAddImage(nativeImage, NewImage->nativeImage, Params));
}
// Changes the image in place. A quarter turn swaps width and height, so sizes read earlier no
// longer hold.
Status TGPImage::RotateFlip(RotateFlipType Type) { return RECORD(GdipImageRotateFlip(nativeImage, Type)); }
Status TGPImage::GetLastStatus() {
  Status s = lastResult;
  lastResult = Ok;
  return s;
}

TGPBitmap::TGPBitmap(IStream* Stream, bool UseEmbeddedColorManagement) {
  lastResult = UseEmbeddedColorManagement ? GdipCreateBitmapFromStreamICM(Stream, &nativeImage)
                                          : GdipCreateBitmapFromStream(Stream, &nativeImage);
}
TGPBitmap::TGPBitmap(Integer Width, Integer Height, GpPixelFormat Format) {
  // With no pixel buffer given, GDI+ allocates the memory itself and works out the row length,
  // which is why the stride is 0.
  lastResult = GdipCreateBitmapFromScan0(Width, Height, 0, Format, nullptr, &nativeImage);
}
TGPBitmap::TGPBitmap(GpBitmap* NativeBitmap) { nativeImage = NativeBitmap; }
TGPBitmap* TGPBitmap::FromStream(IStream* Stream, bool UseEmbeddedColorManagement) {
  // The bitmap is returned even when the stream did not decode. The caller owns it and should ask
  // it for its status.
  return new TGPBitmap(Stream, UseEmbeddedColorManagement);
}
Status TGPBitmap::GetPixel(Integer X, Integer Y, ARGB& Color) { return RECORD(GdipBitmapGetPixel(nativeImage, X, Y, &Color)); }
Status TGPBitmap::SetPixel(Integer X, Integer Y, ARGB Color) { return RECORD(GdipBitmapSetPixel(nativeImage, X, Y, Color)); }
Status TGPBitmap::GetHBITMAP(ARGB Background, HBITMAP& Result) {
  // Transparent parts are blended with Background, as the GDI bitmap is meant for drawing without
  // alpha. The caller owns the handle and frees it with DeleteObject.
  return RECORD(GdipCreateHBITMAPFromBitmap(nativeImage, &Result, Background));
}

// ---- Brushes ------------------------------------------------------------------------------

Status TGPBrush::SetStatus(Status S) {
  if (S != Ok) lastResult = S;
  return S;
}
// A plain brush has no native brush behind it, and the status says so. The constructors below that
// create a native brush replace this value with the result of their own call.
TGPBrush::TGPBrush() { lastResult = NotImplemented; }
TGPBrush::TGPBrush(GpBrush* NativeBrush, Status S) : nativeBrush(NativeBrush), lastResult(S) {}
TGPBrush::~TGPBrush() { GdipDeleteBrush(nativeBrush); }
Status TGPBrush::GetLastStatus() {
  Status s = lastResult;
  lastResult = Ok;
  return s;
}

TGPSolidBrush::TGPSolidBrush(ARGB Color) {
  lastResult = GdipCreateSolidFill(Color, &nativeBrush);
}

TGPHatchBrush::TGPHatchBrush(HatchStyle Style, ARGB Fore, ARGB Back) {
  // Fore colours the lines of the pattern and Back the gaps between them.
  lastResult = GdipCreateHatchBrush(Style, Fore, Back, &nativeBrush);
}
HatchStyle TGPHatchBrush::GetHatchStyle() {
  HatchStyle s = HatchStyleHorizontal;
  SetStatus(GdipGetHatchStyle(nativeBrush, &s));
  return s;
}
Status TGPHatchBrush::GetForegroundColor(ARGB& Color) { return RECORD(GdipGetHatchForegroundColor(nativeBrush, &Color)); }
Status TGPHatchBrush::GetBackgroundColor(ARGB& Color) { return RECORD(GdipGetHatchBackgroundColor(nativeBrush, &Color)); }

TGPTextureBrush::TGPTextureBrush(TGPImage* Image, WrapMode Wrap) {
  // Uses the whole image as the tile. The overloads with a rectangle take only that part of the
  // image, so its coordinates belong to the image and not to the place being painted.
  lastResult = GdipCreateTexture(Image ? Image->nativeImage : nullptr, Wrap, &nativeBrush);
}
TGPTextureBrush::TGPTextureBrush(TGPImage* Image, WrapMode Wrap, const TGPRectF& R) {
  lastResult = GdipCreateTexture2(Image ? Image->nativeImage : nullptr, Wrap, R.X, R.Y, R.Width, R.Height, &nativeBrush);
}
TGPTextureBrush::TGPTextureBrush(TGPImage* Image, WrapMode Wrap, REAL X, REAL Y, REAL W, REAL H) {
  lastResult = GdipCreateTexture2(Image ? Image->nativeImage : nullptr, Wrap, X, Y, W, H, &nativeBrush);
}
TGPTextureBrush::TGPTextureBrush(TGPImage* Image, WrapMode Wrap, const TGPRect& R) {
  lastResult = GdipCreateTexture2I(Image ? Image->nativeImage : nullptr, Wrap, R.X, R.Y, R.Width, R.Height, &nativeBrush);
}
TGPTextureBrush::TGPTextureBrush(TGPImage* Image, WrapMode Wrap, Integer X, Integer Y, Integer W, Integer H) {
  lastResult = GdipCreateTexture2I(Image ? Image->nativeImage : nullptr, Wrap, X, Y, W, H, &nativeBrush);
}
TGPTextureBrush::TGPTextureBrush(TGPImage* Image, const TGPRectF& R, TGPImageAttributes* Attr) {
  // There is no wrap argument here: the wrap mode comes from the attributes, as do colour
  // adjustments.
  lastResult = GdipCreateTextureIA(Image ? Image->nativeImage : nullptr, Attr ? Attr->nativeImageAttr : nullptr, R.X,
                                   R.Y, R.Width, R.Height, &nativeBrush);
}
TGPTextureBrush::TGPTextureBrush(TGPImage* Image, const TGPRect& R, TGPImageAttributes* Attr) {
  lastResult = GdipCreateTextureIAI(Image ? Image->nativeImage : nullptr, Attr ? Attr->nativeImageAttr : nullptr, R.X,
                                    R.Y, R.Width, R.Height, &nativeBrush);
}
Status TGPTextureBrush::ResetTransform() { return RECORD(GdipResetTextureTransform(nativeBrush)); }
Status TGPTextureBrush::TranslateTransform(REAL Dx, REAL Dy, MatrixOrder Order) {
  // Moves the pattern, not the shape being filled. Tiles start at the origin of the graphics, so a
  // shift is needed to line them up with a shape placed elsewhere.
  return RECORD(GdipTranslateTextureTransform(nativeBrush, Dx, Dy, Order));
}
Status TGPTextureBrush::ScaleTransform(REAL Sx, REAL Sy, MatrixOrder Order) {
  return RECORD(GdipScaleTextureTransform(nativeBrush, Sx, Sy, Order));
}
Status TGPTextureBrush::RotateTransform(REAL Angle, MatrixOrder Order) {
  return RECORD(GdipRotateTextureTransform(nativeBrush, Angle, Order));
}
Status TGPTextureBrush::SetWrapMode(WrapMode Wrap) { return RECORD(GdipSetTextureWrapMode(nativeBrush, Wrap)); }
WrapMode TGPTextureBrush::GetWrapMode() {
  WrapMode w = WrapModeTile;
  SetStatus(GdipGetTextureWrapMode(nativeBrush, &w));
  return w;
}
TGPImage* TGPTextureBrush::GetImage() {
  GpImage* img = nullptr;
  SetStatus(GdipGetTextureImage(nativeBrush, &img));
  if (!img) return nullptr;
  // The new wrapper disposes the native image when it is destroyed; the caller has to delete the
  // wrapper. Its status is the one recorded in the brush, older failures included.
  return new TGPImage(img, lastResult);
}

TGPLinearGradientBrush::TGPLinearGradientBrush(const TGPPointF& P1, const TGPPointF& P2, ARGB C1, ARGB C2) {
  // The gradient runs from P1 to P2 and, because of the tile mode, starts again beyond them. A
  // shape reaching past the points therefore shows a hard edge where the last colour meets the
  // first.
  lastResult = GdipCreateLineBrush(&P1, &P2, C1, C2, WrapModeTile, &nativeBrush);
}
TGPLinearGradientBrush::TGPLinearGradientBrush(const TGPPoint& P1, const TGPPoint& P2, ARGB C1, ARGB C2) {
  lastResult = GdipCreateLineBrushI(&P1, &P2, C1, C2, WrapModeTile, &nativeBrush);
}
TGPLinearGradientBrush::TGPLinearGradientBrush(const TGPRectF& R, ARGB C1, ARGB C2, LinearGradientMode Mode) {
  lastResult = GdipCreateLineBrushFromRect(&R, C1, C2, Mode, WrapModeTile, &nativeBrush);
}
TGPLinearGradientBrush::TGPLinearGradientBrush(const TGPRect& R, ARGB C1, ARGB C2, LinearGradientMode Mode) {
  lastResult = GdipCreateLineBrushFromRectI(&R, C1, C2, Mode, WrapModeTile, &nativeBrush);
}
TGPLinearGradientBrush::TGPLinearGradientBrush(const TGPRectF& R, ARGB C1, ARGB C2, REAL Angle, BOOL Scalable) {
  // Angle is in degrees, clockwise from the x-axis. Scalable says whether the angle changes with
  // the brush's transform.
  lastResult = GdipCreateLineBrushFromRectWithAngle(&R, C1, C2, Angle, Scalable, WrapModeTile, &nativeBrush);
}
TGPLinearGradientBrush::TGPLinearGradientBrush(const TGPRect& R, ARGB C1, ARGB C2, REAL Angle, BOOL Scalable) {
  lastResult = GdipCreateLineBrushFromRectWithAngleI(&R, C1, C2, Angle, Scalable, WrapModeTile, &nativeBrush);
}
Status TGPLinearGradientBrush::SetGammaCorrection(BOOL Use) { return RECORD(GdipSetLineGammaCorrection(nativeBrush, Use)); }
Status TGPLinearGradientBrush::SetInterpolationColors(const ARGB* Colors, const REAL* Positions, Integer Count) {
  // Refused here and recorded, so a non-positive count does not reach GDI+. Colors and Positions
  // need Count entries each, with positions rising from 0 to 1.
  if (Count <= 0) return RECORD(InvalidParameter);
  return RECORD(GdipSetLinePresetBlend(nativeBrush, Colors, Positions, Count));
}

TGPPathGradientBrush::TGPPathGradientBrush(TGPGraphicsPath* Path) {
  // The path gives the outline from which the colours run to the centre point, which GDI+ first
  // places at the centroid of the path's points.
  lastResult = GdipCreatePathGradientFromPath(Path ? Path->nativePath : nullptr, &nativeBrush);
}
Status TGPPathGradientBrush::SetCenterColor(ARGB Color) {
  SetStatus(GdipSetPathGradientCenterColor(nativeBrush, Color));
  // Returns the recorded status rather than that of this call alone: an older failure not yet read
  // comes back even when the colour was set.
  return lastResult;
}
Status TGPPathGradientBrush::GetCenterColor(ARGB& Color) {
  SetStatus(GdipGetPathGradientCenterColor(nativeBrush, &Color));
  return lastResult;
}
Status TGPPathGradientBrush::SetCenterPoint(const TGPPointF& P) { return RECORD(GdipSetPathGradientCenterPoint(nativeBrush, &P)); }
Status TGPPathGradientBrush::SetCenterPoint(const TGPPoint& P) { return RECORD(GdipSetPathGradientCenterPointI(nativeBrush, &P)); }
Status TGPPathGradientBrush::GetCenterPoint(TGPPointF& P) { return RECORD(GdipGetPathGradientCenterPoint(nativeBrush, &P)); }
Status TGPPathGradientBrush::GetCenterPoint(TGPPoint& P) { return RECORD(GdipGetPathGradientCenterPointI(nativeBrush, &P)); }
Integer TGPPathGradientBrush::GetPointCount() {
  Integer n = 0;
  SetStatus(GdipGetPathGradientPointCount(nativeBrush, &n));
  return n;
}
Status TGPPathGradientBrush::SetSurroundColors(const ARGB* Colors, Integer& Count) {
  // A failed count query gives 0, which the next test rejects. The limit is one colour for each
  // point of the path: with 4 points, 5 colours are refused as InvalidParameter and no colour is
  // set.
  const Integer points = GetPointCount();
  if (!Colors || Count > points || points <= 0) return RECORD(InvalidParameter);
  // GDI+ writes back through the count, so it works on a copy, and the caller's Count changes only
  // after success.
  Integer n = Count;
  Status s = RECORD(GdipSetPathGradientSurroundColorsWithCount(nativeBrush, Colors, &n));
  if (s == Ok) Count = n;
  return s;
}
Status TGPPathGradientBrush::GetSurroundColors(ARGB* Colors, Integer& Count) {
  if (!Colors) return RECORD(InvalidParameter);
  // Asks first how many colours there are, since the native call writes that many into the array
  // whatever room the caller has.
  Integer surround = 0;
  Status s = RECORD(GdipGetPathGradientSurroundColorCount(nativeBrush, &surround));
  if (s != Ok) return s;
  // Count comes in as the room in Colors and goes out as the number written. With 4 colours, a
  // Count of 3 gives InsufficientBuffer and stays 3, while a Count of 6 succeeds.
  if (Count < surround || surround <= 0) return RECORD(InsufficientBuffer);
  Integer n = surround;
  s = RECORD(GdipGetPathGradientSurroundColorsWithCount(nativeBrush, Colors, &n));
  if (s == Ok) Count = n;
  return s;
}
Status TGPPathGradientBrush::SetWrapMode(WrapMode Wrap) { return RECORD(GdipSetPathGradientWrapMode(nativeBrush, Wrap)); }
Status TGPPathGradientBrush::SetGammaCorrection(BOOL Use) {
  return RECORD(GdipSetPathGradientGammaCorrection(nativeBrush, Use));
}
Status TGPPathGradientBrush::SetInterpolationColors(const ARGB* Colors, const REAL* Positions, Integer Count) {
  // Checks Colors as well as the count, which the linear gradient's method of the same name leaves
  // to GDI+.
  if (Count <= 0 || !Colors) return RECORD(InvalidParameter);
  return RECORD(GdipSetPathGradientPresetBlend(nativeBrush, Colors, Positions, Count));
}

// ---- Pen ----------------------------------------------------------------------------------

Status TGPPen::SetStatus(Status S) {
  if (S != Ok) lastResult = S;
  return S;
}
TGPPen::TGPPen(ARGB Color, REAL Width) { lastResult = GdipCreatePen1(Color, Width, UnitWorld, &nativePen); }
TGPPen::TGPPen(TGPBrush* Brush, REAL Width) {
  lastResult = GdipCreatePen2(Brush ? Brush->nativeBrush : nullptr, Width, UnitWorld, &nativePen);
}
TGPPen::~TGPPen() { GdipDeletePen(nativePen); }
Status TGPPen::SetBrush(TGPBrush* Brush) {
  return RECORD(GdipSetPenBrushFill(nativePen, Brush ? Brush->nativeBrush : nullptr));
}
TGPBrush* TGPPen::GetBrush() {
  TGPBrush* b = nullptr;
  // The wrapper class has to match the native brush, so the type is asked first. A failed query
  // gives -1, which no case matches, and the result is null.
  switch (GetPenType()) {
    case BrushTypeSolidColor: b = new TGPSolidBrush(); break;
    case BrushTypeHatchFill: b = new TGPHatchBrush(); break;
    case BrushTypeTextureFill: b = new TGPTextureBrush(); break;
    case BrushTypePathGradient: b = new TGPBrush(); break;
    case BrushTypeLinearGradient: b = new TGPLinearGradientBrush(); break;
    default: return nullptr;
  }
  GpBrush* native = nullptr;
  SetStatus(GdipGetPenBrushFill(nativePen, &native));
  // The empty wrapper takes over the native brush and will delete it; the caller deletes the
  // wrapper. If the query failed, the wrapper holds null and the failure is recorded in the pen,
  // not in the brush.
  b->nativeBrush = native;
  return b;
}
Status TGPPen::SetDashStyle(DashStyle Style) { return RECORD(GdipSetPenDashStyle(nativePen, Style)); }
DashStyle TGPPen::GetDashStyle() {
  DashStyle d = DashStyleSolid;
  SetStatus(GdipGetPenDashStyle(nativePen, &d));
  return d;
}
Status TGPPen::SetEndCap(GpLineCap Cap) { return RECORD(GdipSetPenEndCap(nativePen, Cap)); }
GpPenType TGPPen::GetPenType() {
  // -1 is not a brush type, so a failed query cannot be mistaken for a solid brush, whose type is
  // 0.
  GpPenType t = -1;
  SetStatus(GdipGetPenFillType(nativePen, &t));
  return t;
}
Status TGPPen::GetLastStatus() {
  Status s = lastResult;
  lastResult = Ok;
  return s;
}

// ---- Path ---------------------------------------------------------------------------------

Status TGPGraphicsPath::SetStatus(Status S) {
  if (S != Ok) lastResult = S;
  return S;
}
TGPGraphicsPath::TGPGraphicsPath(FillMode Mode) { lastResult = GdipCreatePath(Mode, &nativePath); }
// Takes over an existing native path, which the destructor deletes.
TGPGraphicsPath::TGPGraphicsPath(GpPath* NativePath) : nativePath(NativePath) {}
TGPGraphicsPath::~TGPGraphicsPath() { GdipDeletePath(nativePath); }
Status TGPGraphicsPath::Reset() { return RECORD(GdipResetPath(nativePath)); }
// Joins the last point of the current figure to its first, and the next piece added starts a new
// figure. Without it an outline stays open at that corner when drawn with a pen.
Status TGPGraphicsPath::CloseFigure() { return RECORD(GdipClosePathFigure(nativePath)); }
Status TGPGraphicsPath::AddLine(const TGPPointF& A, const TGPPointF& B) {
  // If the figure is open, GDI+ first joins its last point to A. That is how lines and arcs added
  // one after another form one outline.
  return RECORD(GdipAddPathLine(nativePath, A.X, A.Y, B.X, B.Y));
}
Status TGPGraphicsPath::AddLine(REAL X1, REAL Y1, REAL X2, REAL Y2) {
  return RECORD(GdipAddPathLine(nativePath, X1, Y1, X2, Y2));
}
Status TGPGraphicsPath::AddLines(const TGPPoint* Points, Integer Count) {
  return RECORD(GdipAddPathLine2I(nativePath, Points, Count));
}
Status TGPGraphicsPath::AddRectangle(const TGPRectF& R) {
  return RECORD(GdipAddPathRectangle(nativePath, R.X, R.Y, R.Width, R.Height));
}
Status TGPGraphicsPath::AddRectangle(const TGPRect& R) {
  return RECORD(GdipAddPathRectangleI(nativePath, R.X, R.Y, R.Width, R.Height));
}
Status TGPGraphicsPath::AddArc(const TGPRectF& R, REAL Start, REAL Sweep) {
  // The rectangle bounds the whole ellipse of which the arc is a part. Angles are in degrees,
  // clockwise from the x-axis: Start 180 and Sweep 90 give the top-left corner of a rounded
  // rectangle.
  return RECORD(GdipAddPathArc(nativePath, R.X, R.Y, R.Width, R.Height, Start, Sweep));
}
Status TGPGraphicsPath::AddArc(REAL X, REAL Y, REAL W, REAL H, REAL Start, REAL Sweep) {
  return RECORD(GdipAddPathArc(nativePath, X, Y, W, H, Start, Sweep));
}
Status TGPGraphicsPath::AddPie(const TGPRectF& R, REAL Start, REAL Sweep) {
  // Unlike an arc, a pie is a closed figure of its own, with two straight edges to the centre.
  return RECORD(GdipAddPathPie(nativePath, R.X, R.Y, R.Width, R.Height, Start, Sweep));
}
Status TGPGraphicsPath::AddPie(REAL X, REAL Y, REAL W, REAL H, REAL Start, REAL Sweep) {
  return RECORD(GdipAddPathPie(nativePath, X, Y, W, H, Start, Sweep));
}
Status TGPGraphicsPath::AddEllipse(const TGPRectF& R) {
  return RECORD(GdipAddPathEllipse(nativePath, R.X, R.Y, R.Width, R.Height));
}
Status TGPGraphicsPath::AddEllipse(REAL X, REAL Y, REAL W, REAL H) { return RECORD(GdipAddPathEllipse(nativePath, X, Y, W, H)); }
Status TGPGraphicsPath::AddPolygon(const TGPPointF* P, Integer Count) { return RECORD(GdipAddPathPolygon(nativePath, P, Count)); }
Status TGPGraphicsPath::AddPolygon(const TGPPoint* P, Integer Count) { return RECORD(GdipAddPathPolygonI(nativePath, P, Count)); }
// The curve passes through all the given points, unlike a Bezier curve, which only bends towards
// its two inner points. The overload with Tension sets how tight it is; 0 gives straight lines.
Status TGPGraphicsPath::AddCurve(const TGPPointF* P, Integer Count) { return RECORD(GdipAddPathCurve(nativePath, P, Count)); }
Status TGPGraphicsPath::AddCurve(const TGPPoint* P, Integer Count) { return RECORD(GdipAddPathCurveI(nativePath, P, Count)); }
Status TGPGraphicsPath::AddCurve(const TGPPoint* P, Integer Count, REAL Tension) {
  return RECORD(GdipAddPathCurve2I(nativePath, P, Count, Tension));
}
Status TGPGraphicsPath::AddBezier(const TGPPointF& A, const TGPPointF& B, const TGPPointF& C, const TGPPointF& D) {
  // A and D are the ends, B and C the control points.
  return RECORD(GdipAddPathBezier(nativePath, A.X, A.Y, B.X, B.Y, C.X, C.Y, D.X, D.Y));
}
Status TGPGraphicsPath::AddBezier(const TGPPoint& A, const TGPPoint& B, const TGPPoint& C, const TGPPoint& D) {
  return RECORD(GdipAddPathBezier(nativePath, REAL(A.X), REAL(A.Y), REAL(B.X), REAL(B.Y), REAL(C.X), REAL(C.Y),
                                  REAL(D.X), REAL(D.Y)));
}
Status TGPGraphicsPath::AddBezier(REAL X1, REAL Y1, REAL X2, REAL Y2, REAL X3, REAL Y3, REAL X4, REAL Y4) {
  return RECORD(GdipAddPathBezier(nativePath, X1, Y1, X2, Y2, X3, Y3, X4, Y4));
}
Status TGPGraphicsPath::AddString(const String& Text, Integer Length, TGPFontFamily* Family, Integer Style, REAL EmSize,
                                  const TGPRectF& LayoutRect, TGPStringFormat* Format) {
  // Length is passed on unchecked, unlike in MeasureString and DrawString. It must not exceed the
  // text; -1 means up to the terminating null. EmSize is in the path's own units, not in points.
  return RECORD(GdipAddPathString(nativePath, Text.c_str(), Length, Family ? Family->nativeFamily : nullptr, Style,
                                  EmSize, &LayoutRect, Format ? Format->nativeFormat : nullptr));
}
Status TGPGraphicsPath::GetLastStatus() {
  Status s = lastResult;
  lastResult = Ok;
  return s;
}

// ---- Graphics -----------------------------------------------------------------------------

Status TGPGraphics::SetStatus(Status S) {
  if (S != Ok) lastResult = S;
  return S;
}
// The device context stays the caller's and has to remain valid until this object is destroyed.
TGPGraphics::TGPGraphics(HDC DC) { lastResult = GdipCreateFromHDC(DC, &nativeGraphics); }
TGPGraphics::TGPGraphics(TGPImage* Image) {
  // Drawing goes into the image's own pixels, so the image must outlive the graphics. Without an
  // image no call is made and there is no native graphics.
  if (Image) lastResult = GdipGetImageGraphicsContext(Image->nativeImage, &nativeGraphics);
}
TGPGraphics::~TGPGraphics() { GdipDeleteGraphics(nativeGraphics); }
// The caller owns the new object. It is returned whatever happened, so its status tells whether
// the image can be drawn on.
TGPGraphics* TGPGraphics::FromImage(TGPImage* Image) { return new TGPGraphics(Image); }
void TGPGraphics::Flush(FlushIntention Intention) { GdipFlush(nativeGraphics, Intention); }
Status TGPGraphics::Clear(ARGB Color) { return RECORD(GdipGraphicsClear(nativeGraphics, Color)); }
Status TGPGraphics::SetTransform(TGPMatrix* M) {
  // Replaces the current transform instead of combining with it. The matrix is copied, so later
  // changes to M have no effect on the graphics.
  return RECORD(GdipSetWorldTransform(nativeGraphics, M ? M->nativeMatrix : nullptr));
}
Status TGPGraphics::ResetTransform() { return RECORD(GdipResetWorldTransform(nativeGraphics)); }
HDC TGPGraphics::GetHDC() {
  // Until ReleaseHDC gives the context back, GDI+ refuses other calls on this graphics with
  // ObjectBusy. TGraphicsCanvas pairs the two calls; null means that there is nothing to release.
  HDC dc = nullptr;
  SetStatus(GdipGetDC(nativeGraphics, &dc));
  return dc;
}
void TGPGraphics::ReleaseHDC(HDC DC) { SetStatus(GdipReleaseDC(nativeGraphics, DC)); }
Status TGPGraphics::SetCompositingQuality(CompositingQuality Q) { return RECORD(GdipSetCompositingQuality(nativeGraphics, Q)); }
CompositingQuality TGPGraphics::GetCompositingQuality() {
  // The preset is the invalid mode, so a caller can tell a failed query from a real setting.
  // GetSmoothingMode does the same, and TGraphicsSmoothing depends on it.
  CompositingQuality q = CompositingQualityInvalid;
  SetStatus(GdipGetCompositingQuality(nativeGraphics, &q));
  return q;
}
Status TGPGraphics::SetTextRenderingHint(TextRenderingHint M) { return RECORD(GdipSetTextRenderingHint(nativeGraphics, M)); }
TextRenderingHint TGPGraphics::GetTextRenderingHint() {
  TextRenderingHint h = TextRenderingHintSystemDefault;
  SetStatus(GdipGetTextRenderingHint(nativeGraphics, &h));
  return h;
}
Status TGPGraphics::SetSmoothingMode(SmoothingMode M) { return RECORD(GdipSetSmoothingMode(nativeGraphics, M)); }
SmoothingMode TGPGraphics::GetSmoothingMode() {
  SmoothingMode m = SmoothingModeInvalid;
  SetStatus(GdipGetSmoothingMode(nativeGraphics, &m));
  return m;
}
Status TGPGraphics::SetInterpolationMode(GpInterpolationMode M) { return RECORD(GdipSetInterpolationMode(nativeGraphics, M)); }
Status TGPGraphics::DrawPath(TGPPen* Pen, TGPGraphicsPath* Path) {
  return RECORD(GdipDrawPath(nativeGraphics, Pen ? Pen->nativePen : nullptr, Path ? Path->nativePath : nullptr));
}
Status TGPGraphics::FillPath(TGPBrush* Brush, TGPGraphicsPath* Path) {
  // An open figure is filled as though it were closed by a straight line.
  return RECORD(GdipFillPath(nativeGraphics, Brush ? Brush->nativeBrush : nullptr, Path ? Path->nativePath : nullptr));
}
// Hands over to the overload with four numbers, so there is a single place that makes the native
// call. The other rectangle overloads do likewise.
Status TGPGraphics::FillRectangle(TGPBrush* Brush, const TGPRectF& R) { return FillRectangle(Brush, R.X, R.Y, R.Width, R.Height); }
Status TGPGraphics::FillRectangle(TGPBrush* Brush, REAL X, REAL Y, REAL W, REAL H) {
  return RECORD(GdipFillRectangle(nativeGraphics, Brush ? Brush->nativeBrush : nullptr, X, Y, W, H));
}
Status TGPGraphics::DrawRectangle(TGPPen* Pen, const TGPRectF& R) { return DrawRectangle(Pen, R.X, R.Y, R.Width, R.Height); }
Status TGPGraphics::DrawRectangle(TGPPen* Pen, REAL X, REAL Y, REAL W, REAL H) {
  return RECORD(GdipDrawRectangle(nativeGraphics, Pen ? Pen->nativePen : nullptr, X, Y, W, H));
}
Status TGPGraphics::DrawLine(TGPPen* Pen, REAL X1, REAL Y1, REAL X2, REAL Y2) {
  return RECORD(GdipDrawLine(nativeGraphics, Pen ? Pen->nativePen : nullptr, X1, Y1, X2, Y2));
}
Status TGPGraphics::DrawArc(TGPPen* Pen, REAL X, REAL Y, REAL W, REAL H, REAL Start, REAL Sweep) {
  return RECORD(GdipDrawArc(nativeGraphics, Pen ? Pen->nativePen : nullptr, X, Y, W, H, Start, Sweep));
}
Status TGPGraphics::DrawArc(TGPPen* Pen, const TGPRectF& R, REAL Start, REAL Sweep) {
  return DrawArc(Pen, R.X, R.Y, R.Width, R.Height, Start, Sweep);
}
Status TGPGraphics::DrawEllipse(TGPPen* Pen, const TGPRectF& R) { return DrawEllipse(Pen, R.X, R.Y, R.Width, R.Height); }
Status TGPGraphics::DrawEllipse(TGPPen* Pen, REAL X, REAL Y, REAL W, REAL H) {
  return RECORD(GdipDrawEllipse(nativeGraphics, Pen ? Pen->nativePen : nullptr, X, Y, W, H));
}
// The integer fields select the overload with Integer arguments below, so this form ends in the
// integer GDI+ function and the TGPRectF form in the floating-point one.
Status TGPGraphics::DrawEllipse(TGPPen* Pen, const TGPRect& R) { return DrawEllipse(Pen, R.X, R.Y, R.Width, R.Height); }
Status TGPGraphics::DrawEllipse(TGPPen* Pen, Integer X, Integer Y, Integer W, Integer H) {
  return RECORD(GdipDrawEllipseI(nativeGraphics, Pen ? Pen->nativePen : nullptr, X, Y, W, H));
}
Status TGPGraphics::FillEllipse(TGPBrush* Brush, const TGPRectF& R) { return FillEllipse(Brush, R.X, R.Y, R.Width, R.Height); }
Status TGPGraphics::FillEllipse(TGPBrush* Brush, REAL X, REAL Y, REAL W, REAL H) {
  return RECORD(GdipFillEllipse(nativeGraphics, Brush ? Brush->nativeBrush : nullptr, X, Y, W, H));
}
Status TGPGraphics::FillEllipse(TGPBrush* Brush, const TGPRect& R) { return FillEllipse(Brush, R.X, R.Y, R.Width, R.Height); }
Status TGPGraphics::FillEllipse(TGPBrush* Brush, Integer X, Integer Y, Integer W, Integer H) {
  return RECORD(GdipFillEllipseI(nativeGraphics, Brush ? Brush->nativeBrush : nullptr, X, Y, W, H));
}
Status TGPGraphics::FillPolygon(TGPBrush* Brush, const TGPPointF* P, Integer Count, FillMode Mode) {
  // Mode matters where the outline crosses itself: the alternate rule leaves holes where parts
  // overlap an even number of times, while the winding rule can fill them.
  return RECORD(GdipFillPolygon(nativeGraphics, Brush ? Brush->nativeBrush : nullptr, P, Count, Mode));
}
Status TGPGraphics::FillPolygon(TGPBrush* Brush, const TGPPoint* P, Integer Count, FillMode Mode) {
  return RECORD(GdipFillPolygonI(nativeGraphics, Brush ? Brush->nativeBrush : nullptr, P, Count, Mode));
}
Status TGPGraphics::DrawImage(TGPImage* Image, Integer X, Integer Y) {
  // Without a size GDI+ uses the physical size of the image, so resolution counts. An image 200
  // pixels wide at 192 dpi covers 100 pixels on a 96 dpi graphics. Pass a width and height to
  // avoid this.
  return RECORD(GdipDrawImageI(nativeGraphics, Image ? Image->nativeImage : nullptr, X, Y));
}
Status TGPGraphics::DrawImage(TGPImage* Image, const TGPRectF& R) { return DrawImage(Image, R.X, R.Y, R.Width, R.Height); }
Status TGPGraphics::DrawImage(TGPImage* Image, REAL X, REAL Y, REAL W, REAL H) {
  return RECORD(GdipDrawImageRect(nativeGraphics, Image ? Image->nativeImage : nullptr, X, Y, W, H));
}
Status TGPGraphics::DrawImage(TGPImage* Image, const TGPRectF& D, REAL SrcX, REAL SrcY, REAL SrcW, REAL SrcH,
                              Unit_ SrcUnit, TGPImageAttributes* Attr, DrawImageAbort Callback, void* CallbackData) {
  // D is the target and the Src values choose the part of the image, measured in SrcUnit; a
  // difference in size stretches it. Attr may be null for no colour changes. A callback that
  // returns true stops the drawing.
  return RECORD(GdipDrawImageRectRect(nativeGraphics, Image ? Image->nativeImage : nullptr, D.X, D.Y, D.Width, D.Height,
                                      SrcX, SrcY, SrcW, SrcH, SrcUnit, Attr ? Attr->nativeImageAttr : nullptr, Callback,
                                      CallbackData));
}
Status TGPGraphics::DrawImageRect(TGPImage* Image, Integer X, Integer Y, Integer W, Integer H) {
  return RECORD(GdipDrawImageRect(nativeGraphics, Image ? Image->nativeImage : nullptr, REAL(X), REAL(Y), REAL(W), REAL(H)));
}
Status TGPGraphics::DrawImageRect(TGPImage* Image, const TGPRectF& R) {
  // Position and size are rounded separately, so the right edge can shift. X = 0.6 and Width =
  // 10.6 become 1 and 11, which ends at 12, although the exact edge is 11.2. DrawImage with the
  // same rectangle does not round.
  return DrawImageRect(Image, Integer(Round(R.X)), Integer(Round(R.Y)), Integer(Round(R.Width)), Integer(Round(R.Height)));
}

namespace {
Integer CountOf(const String& Text, Integer Length) {
  // Turns a negative or too large length into the length of the text, so GDI+ does not read past
  // its end. For a text of 3 characters, -1 and 10 both give 3, while 2 stays 2.
  return Length < 0 || Length > Integer(Text.size()) ? Integer(Text.size()) : Length;
}
}  // namespace

Status TGPGraphics::MeasureString(const String& Text, Integer Length, TGPFont* Font, const TGPRectF& LayoutRect,
                                  TGPStringFormat* Format, TGPRectF& Box, Integer* Fitted, Integer* Lines) {
  // Box gets the bounds of the text as laid out inside LayoutRect, so wrapping and alignment
  // affect it. Fitted and Lines receive the characters that fitted and the lines used, and may be
  // null.
  return RECORD(GdipMeasureString(nativeGraphics, Text.c_str(), CountOf(Text, Length), Font ? Font->nativeFont : nullptr,
                                  &LayoutRect, Format ? Format->nativeFormat : nullptr, &Box, Fitted, Lines));
}
Status TGPGraphics::MeasureString(const String& Text, Integer Length, TGPFont* Font, const TGPPointF& Origin,
                                  TGPStringFormat* Format, TGPRectF& Box) {
  // A width and height of 0 mean no limit, so the text is not wrapped and breaks only at its own
  // line ends.
  const TGPRectF r{Origin.X, Origin.Y, 0, 0};
  return MeasureString(Text, Length, Font, r, Format, Box);
}
Status TGPGraphics::MeasureString(const String& Text, Integer Length, TGPFont* Font, const TGPRectF& LayoutRect,
                                  TGPRectF& Box) {
  return MeasureString(Text, Length, Font, LayoutRect, nullptr, Box);
}
Status TGPGraphics::DrawString(const String& Text, Integer Length, TGPFont* Font, const TGPRectF& LayoutRect,
                               TGPStringFormat* Format, TGPBrush* Brush) {
  return RECORD(GdipDrawString(nativeGraphics, Text.c_str(), CountOf(Text, Length), Font ? Font->nativeFont : nullptr,
                               &LayoutRect, Format ? Format->nativeFormat : nullptr, Brush ? Brush->nativeBrush : nullptr));
}
Status TGPGraphics::DrawString(const String& Text, Integer Length, TGPFont* Font, const TGPPointF& Origin,
                               TGPBrush* Brush) {
  // The empty rectangle serves as a bare starting point here too: the text is neither wrapped nor
  // cut off.
  return DrawString(Text, Length, Font, TGPRectF{Origin.X, Origin.Y, 0, 0}, nullptr, Brush);
}
Status TGPGraphics::DrawString(const String& Text, Integer Length, TGPFont* Font, const TGPPointF& Origin,
                               TGPStringFormat* Format, TGPBrush* Brush) {
  return DrawString(Text, Length, Font, TGPRectF{Origin.X, Origin.Y, 0, 0}, Format, Brush);
}
Status TGPGraphics::SetClip(TGPRegion* Region, CombineMode Mode) {
  // Mode says how the region meets the present clip: replace drops the old clip, while intersect
  // can only narrow it.
  return RECORD(GdipSetClipRegion(nativeGraphics, Region ? Region->nativeRegion : nullptr, Mode));
}
Status TGPGraphics::SetClip(TGPGraphicsPath* Path, CombineMode Mode) {
  return RECORD(GdipSetClipPath(nativeGraphics, Path ? Path->nativePath : nullptr, Mode));
}
Status TGPGraphics::SetClip(const TGPRectF& R, CombineMode Mode) {
  return RECORD(GdipSetClipRect(nativeGraphics, R.X, R.Y, R.Width, R.Height, Mode));
}
Status TGPGraphics::ExcludeClip(const TGPRectF& R) {
  // Takes the rectangle out of the present clip. Repeated calls add up until ResetClip makes the
  // clip infinite again.
  return RECORD(GdipSetClipRect(nativeGraphics, R.X, R.Y, R.Width, R.Height, CombineModeExclude));
}
Status TGPGraphics::ExcludeClip(TGPRegion* Region) {
  return RECORD(GdipSetClipRegion(nativeGraphics, Region ? Region->nativeRegion : nullptr, CombineModeExclude));
}
Status TGPGraphics::ResetClip() { return RECORD(GdipResetClip(nativeGraphics)); }

namespace {
struct TRegionOf : TGPRegion {
  explicit TRegionOf(GpRegion* R) : TGPRegion(TGPRectF{}) {
    // The base constructor had to create a region of its own. That one is deleted before the given
    // handle takes its place, or it would leak; from then on the base destructor frees the given
    // one.
    GdipDeleteRegion(nativeRegion);
    nativeRegion = R;
  }
};
}  // namespace

TGPRegion* TGPGraphics::GetClip() {
  GpRegion* r = nullptr;
  // GdipGetClip fills an existing region and does not create one, so an empty holder has to be
  // made first.
  if (SetStatus(GdipCreateRegion(&r)) != Ok) return nullptr;
  BOOL infinite = false;
  // The comma expression runs the test for an infinite region and then uses only its answer; its
  // status is dropped, and a failed test counts as a finite region. Null therefore means either
  // that no clip is set or that a query failed.
  if (SetStatus(GdipGetClip(nativeGraphics, r)) != Ok || (GdipIsInfiniteRegion(r, nativeGraphics, &infinite), infinite)) {
    GdipDeleteRegion(r);
    return nullptr;
  }
  // The region is a copy of the clip and belongs to the caller; changing it does not change the
  // graphics until it is set with SetClip.
  return new TRegionOf(r);
}

Status TGPGraphics::GetLastStatus() {
  Status s = lastResult;
  lastResult = Ok;
  return s;
}

std::unique_ptr<TGPFont> TGPGraphics::MakeFont(TFont* AFont) {
  auto family = std::make_unique<TGPFontFamily>(AFont->Name());
  // Reads the field directly, so the status is not cleared. Arial steps in when the named family
  // is not installed, which can happen with names of fonts that GDI+ does not support.
  if (family->lastResult == FontFamilyNotFound || family->lastResult == FontStyleNotFound)
    family = std::make_unique<TGPFontFamily>(u"Arial");
  Integer style = FontStyleRegular;
  const TFontStyles s = AFont->Style();
  if (s.Contains(fsBold)) style |= FontStyleBold;
  if (s.Contains(fsItalic)) style |= FontStyleItalic;
  if (s.Contains(fsUnderline)) style |= FontStyleUnderline;
  // Points make the size in pixels depend on the resolution of the graphics: 12 points are 16
  // pixels at 96 dpi. The family is released on return, which the finished font does not mind.
  return std::make_unique<TGPFont>(family.get(), REAL(AFont->Size()), style, UnitPoint);
}

Integer TGPGraphics::TextWidth(const String& Text, TFont* AFont) {
  const std::unique_ptr<TGPFont> font = MakeFont(AFont);
  TGPRectF box;
  // The large layout area keeps ordinary text from wrapping. The result includes the margin GDI+
  // adds beside the text and leaves out trailing blanks, so it differs from the width DrawText
  // computes.
  MeasureString(Text, Integer(Text.size()), font.get(), TGPRectF{0, 0, 10000, 10000}, box);
  return Integer(Round(box.Width));
}

Integer TGPGraphics::TextHeight(const String& Text, TFont* AFont) {
  const std::unique_ptr<TGPFont> font = MakeFont(AFont);
  TGPRectF box;
  // Line ends in the text add to the height, as does a wrap if a line is wider than the 10000
  // units.
  MeasureString(Text, Integer(Text.size()), font.get(), TGPRectF{0, 0, 10000, 10000}, box);
  return Integer(Round(box.Height));
}

Integer TGPGraphics::DrawText(const String& Text, Integer Len, TRect& Rect, TFont* AFont, UINT Style, TColor BkColor) {
  const std::unique_ptr<TGPFont> font = MakeFont(AFont);
  // DT_CALCRECT is the one flag looked at; the other bits of Style change nothing. With it the
  // text is measured and not drawn.
  const bool calc = (Style & DT_CALCRECT) != 0;
  // A background needs the measured size as well, so Rect is also changed when a colour is given
  // without DT_CALCRECT. With neither, measuring is skipped and Rect stays as passed.
  if (calc || BkColor != clNone) {
    const Integer size = AFont->Size();
    // The amount taken off the measured width, since GDI+ adds a margin beside the text. It grows
    // with the font: size 8 gives 2, size 10 gives Round(1.33) + 2 = 3 and size 12 gives
    // Round(2.67) + 2 = 5.
    const double c = size >= 9 ? double(Round((size - 8) / 1.5)) + 2 : 2;
    // Only the copy is altered for measuring; the drawing below still uses Text.
    String copy = Text;
    // Trailing blanks are measured: the last one stands in as a letter.
    if (copy.size() > 1 && copy.back() == u' ') copy.back() = u'i';
    TGPRectF box;
    // The layout is 1000 units wider than Rect, so text somewhat wider than Rect still measures as
    // one line and Rect can grow to hold it.
    MeasureString(copy, Len, font.get(),
                  TGPRectF{REAL(Rect.Left), REAL(Rect.Top), REAL(Rect.Right - Rect.Left + 1000), REAL(Rect.Bottom - Rect.Top)},
                  box);
    // With Left = 10, a measured width of 47.3 and c = 5, Right becomes 10 + 42 = 52. Left and Top
    // stay as they are.
    Rect.Right = Rect.Left + Integer(Round(box.Width - c));
    Rect.Bottom = Rect.Top + Integer(Round(box.Height));
    if (BkColor != clNone) {
      TGPSolidBrush bk(ColorToOpaqueARGB(BkColor));
      // Painted before the text, which would otherwise be covered. This width is not rounded, so
      // the edge of the background can differ by a fraction from Rect.Right.
      FillRectangle(&bk, REAL(Rect.Left + 1), REAL(Rect.Top), REAL(box.Width - c + 1), box.Height);
    }
  }
  if (!calc) {
    TGPSolidBrush brush(ColorToOpaqueARGB(AFont->Color()));
    // Only the top-left corner of Rect is used: the text is not wrapped or clipped to the
    // rectangle.
    DrawString(Text, Len, font.get(), TGPPointF{REAL(Rect.Left), REAL(Rect.Top)}, &brush);
  }
  // The measured height if measuring took place, otherwise the height of the rectangle as the
  // caller passed it.
  return Rect.Bottom - Rect.Top;
}

// ---- Guards -------------------------------------------------------------------------------

TSavedGraphics::TSavedGraphics(TGPGraphics* Graphics) : FGraphics(Graphics) {
  // Saves the transform, clip and quality settings together. Graphics is used without a null test,
  // so it must be a real object.
  GdipSaveGraphics(Graphics->nativeGraphics, &FState);
}

// Going back to a saved state also discards states saved after it, so nested guards have to end in
// the reverse of their order of creation, as local variables do.
TSavedGraphics::~TSavedGraphics() { GdipRestoreGraphics(FGraphics->nativeGraphics, FState); }

TGraphicsSmoothing::TGraphicsSmoothing(TGPGraphics* Graphics, SmoothingMode Mode)
    : FGraphics(Graphics), FOld(Graphics->GetSmoothingMode()) {
  // The old mode has already been read in the initialiser list; setting the new one first would
  // lose it.
  Graphics->SetSmoothingMode(Mode);
}

TGraphicsSmoothing::~TGraphicsSmoothing() {
  // The invalid mode means that the old setting could not be read, so there is nothing to put back
  // and the new mode stays.
  if (FOld != SmoothingModeInvalid) FGraphics->SetSmoothingMode(FOld);
}

// Lends the graphics to GDI drawing through a canvas. While this object lives, GDI+ calls on the
// same graphics fail as busy, so keep its scope short and do not mix the two.
TGraphicsCanvas::TGraphicsCanvas(TGPGraphics* Graphics) : FGraphics(Graphics), FDC(Graphics->GetHDC()) {
  if (FDC) FCanvas.SetHandle(FDC);
}

TGraphicsCanvas::~TGraphicsCanvas() {
  if (!FDC) return;
  // The canvas lets go of the handle first, so it is not left holding a context that has already
  // gone back to GDI+.
  FCanvas.SetHandle(nullptr);
  FGraphics->ReleaseHDC(FDC);
}
