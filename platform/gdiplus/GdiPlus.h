// The GDI+ flat API: start-up, graphics over a DC or an image, pens, brushes (solid, hatch,
// texture, linear and path gradients), paths, regions, matrices, fonts and string formats,
// images and bitmaps with their codecs, image attributes.
//
// Drawing goes to the same painters as the GDI layer and text goes through the platform's text
// engine, so text drawn here and text drawn with GDI measure alike (GDI+ adds its usual sixth
// of an em on each side of a line unless the format is typographic).
//
// Every call returns a GpStatus; a null or dead handle gives InvalidParameter, a call before
// GdiplusStartup (or after the last GdiplusShutdown) GdiplusNotInitialized. Handles are owned
// by the caller and freed with their delete/dispose call. Angles are degrees, clockwise (y
// down); coordinates are world units (pixels unless a transform says otherwise).
#pragma once

#include <cstdint>

#include "platform/graphics/Gdi.h"
#include "platform/os/GlobalMemory.h"
#include "platform/rtl/PlatformTypes.h"
#include "platform/rtl/System.h"

// ---- Status and enumerations (GDI+ values) ---------------------------------------------------

enum GpStatus : Integer {
  // Zero is the success value, so a caller tests for Ok itself; treating the result as a Boolean
  // would read success as false. Calls with out-parameters report through this code alone, so
  // check it before the returned handle or number is used.
  Ok = 0, GenericError = 1, InvalidParameter = 2, OutOfMemory = 3, ObjectBusy = 4,
  InsufficientBuffer = 5, NotImplemented = 6, Win32Error = 7, WrongState = 8, Aborted = 9,
  FileNotFound = 10, ValueOverflow = 11, AccessDenied = 12, UnknownImageFormat = 13,
  FontFamilyNotFound = 14, FontStyleNotFound = 15, NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17, GdiplusNotInitialized = 18, PropertyNotFound = 19,
  PropertyNotSupported = 20
};
using Status = GpStatus;

// The two rules differ where figures overlap or nest. For a square inside a square, both wound the
// same way, a point in the inner one has winding number 2: Alternate sees an even count and leaves
// a hole, Winding sees a non-zero count and fills it.
enum GpFillMode : Integer { FillModeAlternate = 0, FillModeWinding = 1 };
enum GpUnit : Integer {
  // A point is 1/72 inch and a document unit 1/300 inch, so the pixel size of a length depends on
  // the resolution of the target: 12 points at 96 dpi are 12 / 72 * 96 = 16 pixels.
  UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2, UnitPoint = 3, UnitInch = 4, UnitDocument = 5,
  UnitMillimeter = 6
};
enum GpDashStyle : Integer {
  DashStyleSolid = 0, DashStyleDash = 1, DashStyleDot = 2, DashStyleDashDot = 3,
  DashStyleDashDotDot = 4, DashStyleCustom = 5
};
enum GpLineCap : Integer {
  // Values are not contiguous, so they cannot index a table directly. The anchor caps run from
  // 0x10 to 0x14, and testing bit 0x10 alone is not enough to recognise them, because
  // LineCapCustom has that bit too (0xFF & 0x10 = 0x10).
  LineCapFlat = 0, LineCapSquare = 1, LineCapRound = 2, LineCapTriangle = 3, LineCapNoAnchor = 0x10,
  LineCapSquareAnchor = 0x11, LineCapRoundAnchor = 0x12, LineCapDiamondAnchor = 0x13,
  LineCapArrowAnchor = 0x14, LineCapCustom = 0xFF
};
enum GpWrapMode : Integer {
  // The flip modes work as two bits, 1 for X and 2 for Y, and FlipXY is their sum 3. Clamp stands
  // apart as 4: nothing is repeated outside the image or gradient.
  WrapModeTile = 0, WrapModeTileFlipX = 1, WrapModeTileFlipY = 2, WrapModeTileFlipXY = 3,
  WrapModeClamp = 4
};
enum GpLinearGradientMode : Integer {
  LinearGradientModeHorizontal = 0, LinearGradientModeVertical = 1,
  LinearGradientModeForwardDiagonal = 2, LinearGradientModeBackwardDiagonal = 3
};
enum GpCombineMode : Integer {
  // Exclude and Complement are the two differences, in opposite directions. With an existing range
  // 0..10 and a new one 5..15, Exclude leaves 0..5 (old without new) and Complement leaves 10..15
  // (new without old), while Intersect gives 5..10 and Xor both outer parts.
  CombineModeReplace = 0, CombineModeIntersect = 1, CombineModeUnion = 2, CombineModeXor = 3,
  CombineModeExclude = 4, CombineModeComplement = 5
};
// Points are row vectors, so a prepended operation acts on a point before the existing transform
// and an appended one after it. Starting from a scale by 2 and adding a translation of 10, x = 1
// becomes (1 + 10) * 2 = 22 with Prepend and 1 * 2 + 10 = 12 with Append.
enum GpMatrixOrder : Integer { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };
// The same numbers come back as GpPenType for a pen's fill. Path gradient is 3 and linear gradient
// 4, the reverse of the order in which the two groups of brush calls are declared below.
enum GpBrushType : Integer {
  BrushTypeSolidColor = 0, BrushTypeHatchFill = 1, BrushTypeTextureFill = 2,
  BrushTypePathGradient = 3, BrushTypeLinearGradient = 4
};
using GpPenType = Integer;  // the brush type of the pen's fill, -1 when unknown
enum GpSmoothingMode : Integer {
  SmoothingModeInvalid = -1, SmoothingModeDefault = 0, SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2, SmoothingModeNone = 3, SmoothingModeAntiAlias = 4,
  SmoothingModeAntiAlias8x8 = 5
};
enum GpInterpolationMode : Integer {
  InterpolationModeInvalid = -1, InterpolationModeDefault = 0, InterpolationModeLowQuality = 1,
  InterpolationModeHighQuality = 2, InterpolationModeBilinear = 3, InterpolationModeBicubic = 4,
  InterpolationModeNearestNeighbor = 5, InterpolationModeHighQualityBilinear = 6,
  InterpolationModeHighQualityBicubic = 7
};
enum GpCompositingMode : Integer { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };
enum GpCompositingQuality : Integer {
  CompositingQualityInvalid = -1, CompositingQualityDefault = 0, CompositingQualityHighSpeed = 1,
  CompositingQualityHighQuality = 2, CompositingQualityGammaCorrected = 3,
  CompositingQualityAssumeLinear = 4
};
enum GpTextRenderingHint : Integer {
  TextRenderingHintSystemDefault = 0, TextRenderingHintSingleBitPerPixelGridFit = 1,
  TextRenderingHintSingleBitPerPixel = 2, TextRenderingHintAntiAliasGridFit = 3,
  TextRenderingHintAntiAlias = 4, TextRenderingHintClearTypeGridFit = 5
};
enum GpPixelOffsetMode : Integer {
  // The mode decides where a pixel lies in the coordinate grid. With None, pixel 0 is centred on 0
  // and spans -0.5..0.5; with Half it spans 0..1, so a fill from 0 to 10 lines up with the edges
  // of ten pixels.
  PixelOffsetModeInvalid = -1, PixelOffsetModeDefault = 0, PixelOffsetModeHighSpeed = 1,
  PixelOffsetModeHighQuality = 2, PixelOffsetModeNone = 3, PixelOffsetModeHalf = 4
};
// Near and Far are relative to the reading direction, not to the left and right sides: Near is the
// left edge for left-to-right text and the right edge once StringFormatFlagsDirectionRightToLeft
// is set.
enum GpStringAlignment : Integer { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };
enum GpStringTrimming : Integer {
  StringTrimmingNone = 0, StringTrimmingCharacter = 1, StringTrimmingWord = 2,
  StringTrimmingEllipsisCharacter = 3, StringTrimmingEllipsisWord = 4, StringTrimmingEllipsisPath = 5
};
// These values are passed to GdipSetStringFormatHotkeyPrefix as a plain Integer. None draws an
// ampersand as it stands, Show removes it and underlines the following character, Hide removes it
// without the underline.
enum GpHotkeyPrefix : Integer { HotkeyPrefixNone = 0, HotkeyPrefixShow = 1, HotkeyPrefixHide = 2 };
// String format flags.
constexpr Integer StringFormatFlagsDirectionRightToLeft = 0x0001;
// The flags are separate bits and are combined with |; for instance NoWrap with NoClip is 0x1000 |
// 0x4000 = 0x5000.
constexpr Integer StringFormatFlagsDirectionVertical = 0x0002;
constexpr Integer StringFormatFlagsNoFitBlackBox = 0x0004;
constexpr Integer StringFormatFlagsDisplayFormatControl = 0x0020;
constexpr Integer StringFormatFlagsNoFontFallback = 0x0400;
// Without this bit the measured width leaves out blanks at the end of a line, so code that places
// a following run of text by the measured width would lose the gap between them.
constexpr Integer StringFormatFlagsMeasureTrailingSpaces = 0x0800;
constexpr Integer StringFormatFlagsNoWrap = 0x1000;
// Lays out whole lines only: a last line that would be cut by the bottom of the layout rectangle
// is left out instead of being partly shown.
constexpr Integer StringFormatFlagsLineLimit = 0x2000;
constexpr Integer StringFormatFlagsNoClip = 0x4000;
// Font styles.
constexpr Integer FontStyleRegular = 0;
constexpr Integer FontStyleBold = 1;
constexpr Integer FontStyleItalic = 2;
// Equal to FontStyleBold | FontStyleItalic (1 | 2 = 3), so a style must be tested bit by bit;
// comparing with FontStyleBold would miss bold italic text. Bold with underline is 1 | 4 = 5.
constexpr Integer FontStyleBoldItalic = 3;
constexpr Integer FontStyleUnderline = 4;
constexpr Integer FontStyleStrikeout = 8;

enum GpFlushIntention : Integer { FlushIntentionFlush = 0, FlushIntentionSync = 1 };
enum GpRotateFlipType : Integer {
  // The rotation is clockwise and comes before the flip. Values 0..3 are the pure quarter turns
  // and 4..7 the same turns followed by a horizontal mirror; that covers every distinct result,
  // which is why the vertical flips below need no values of their own.
  RotateNoneFlipNone = 0, Rotate90FlipNone = 1, Rotate180FlipNone = 2, Rotate270FlipNone = 3,
  RotateNoneFlipX = 4, Rotate90FlipX = 5, Rotate180FlipX = 6, Rotate270FlipX = 7,
  // A half turn maps (x, y) to (-x, -y), and mirroring x then gives (x, -y), a plain vertical
  // flip; so RotateNoneFlipY is 6, the value of Rotate180FlipX. Since these names are aliases, a
  // switch that lists both names of a pair does not compile.
  RotateNoneFlipY = Rotate180FlipX, Rotate180FlipY = RotateNoneFlipX, Rotate270FlipY = Rotate90FlipX,
  Rotate90FlipY = Rotate270FlipX
};
enum GpColorAdjustType : Integer {
  // Default to Text are the real categories 0..4, and ColorAdjustTypeCount = 5 is their number,
  // fit for sizing a table. ColorAdjustTypeAny = 6 lies beyond such a table and must not be used
  // as its index.
  ColorAdjustTypeDefault = 0, ColorAdjustTypeBitmap = 1, ColorAdjustTypeBrush = 2,
  ColorAdjustTypePen = 3, ColorAdjustTypeText = 4, ColorAdjustTypeCount = 5, ColorAdjustTypeAny = 6
};
enum GpColorMatrixFlags : Integer {
  // Grays here are colours with equal red, green and blue. Default transforms them like other
  // colours, SkipGrays leaves them unchanged, and AltGray sends them through the separate gray
  // matrix handed to GdipSetImageAttributesColorMatrix.
  ColorMatrixFlagsDefault = 0, ColorMatrixFlagsSkipGrays = 1, ColorMatrixFlagsAltGray = 2
};
enum GpColorChannelFlags : Integer {
  // The four channels are numbered 0..3, and ColorChannelFlagsLast = 4 marks the end of the list
  // rather than a channel. Despite the name the values are consecutive numbers, not bits to be
  // combined.
  ColorChannelFlagsC = 0, ColorChannelFlagsM = 1, ColorChannelFlagsY = 2, ColorChannelFlagsK = 3,
  ColorChannelFlagsLast = 4
};
enum GpImageType : Integer { ImageTypeUnknown = 0, ImageTypeBitmap = 1, ImageTypeMetafile = 2 };

// The 53 hatch styles.
enum GpHatchStyle : Integer {
  // Enumerators without a value count up from 0, so their order is part of the interface:
  // inserting or moving one would renumber the styles after it, including any number a caller has
  // stored.
  HatchStyleHorizontal, HatchStyleVertical, HatchStyleForwardDiagonal, HatchStyleBackwardDiagonal,
  HatchStyleCross, HatchStyleDiagonalCross, HatchStyle05Percent, HatchStyle10Percent,
  HatchStyle20Percent, HatchStyle25Percent, HatchStyle30Percent, HatchStyle40Percent,
  HatchStyle50Percent, HatchStyle60Percent, HatchStyle70Percent, HatchStyle75Percent,
  HatchStyle80Percent, HatchStyle90Percent, HatchStyleLightDownwardDiagonal,
  HatchStyleLightUpwardDiagonal, HatchStyleDarkDownwardDiagonal, HatchStyleDarkUpwardDiagonal,
  HatchStyleWideDownwardDiagonal, HatchStyleWideUpwardDiagonal, HatchStyleLightVertical,
  HatchStyleLightHorizontal, HatchStyleNarrowVertical, HatchStyleNarrowHorizontal,
  HatchStyleDarkVertical, HatchStyleDarkHorizontal, HatchStyleDashedDownwardDiagonal,
  HatchStyleDashedUpwardDiagonal, HatchStyleDashedHorizontal, HatchStyleDashedVertical,
  HatchStyleSmallConfetti, HatchStyleLargeConfetti, HatchStyleZigZag, HatchStyleWave,
  HatchStyleDiagonalBrick, HatchStyleHorizontalBrick, HatchStyleWeave, HatchStylePlaid,
  HatchStyleDivot, HatchStyleDottedGrid, HatchStyleDottedDiamond, HatchStyleShingle,
  HatchStyleTrellis, HatchStyleSphere, HatchStyleSmallGrid, HatchStyleSmallCheckerBoard,
  // HatchStyleTotal comes after the 53 real styles, numbered 0..52, and so takes the value 53 by
  // counting. A new style has to stand before it to be included.
  HatchStyleLargeCheckerBoard, HatchStyleOutlinedDiamond, HatchStyleSolidDiamond, HatchStyleTotal,
  // These names add no styles. LargeGrid shares the value 4 with Cross, and Min and Max give the
  // inclusive range 0..52 for checking a style that arrives as a number.
  HatchStyleLargeGrid = HatchStyleCross, HatchStyleMin = HatchStyleHorizontal,
  HatchStyleMax = HatchStyleTotal - 1
};

// Pixel formats: index | bits per pixel << 8 | flags.
using GpPixelFormat = Integer;
// The flag bits start at bit 16, above the format index in the low byte and the depth in the next
// one, so the three parts can be joined with | and taken apart with masks.
constexpr GpPixelFormat PixelFormatIndexed = 0x00010000;
constexpr GpPixelFormat PixelFormatGDI = 0x00020000;
constexpr GpPixelFormat PixelFormatAlpha = 0x00040000;
// Marks colour components already multiplied by alpha. Half-transparent red is 0x80FF0000 in plain
// ARGB and 0x80800000 premultiplied (255 * 128 / 255 = 128); reading one form as the other gives
// colours that are too dark or out of range.
constexpr GpPixelFormat PixelFormatPAlpha = 0x00080000;
constexpr GpPixelFormat PixelFormatCanonical = 0x00200000;
constexpr GpPixelFormat PixelFormatUndefined = 0;
// Works out as 1 | 0x100 | 0x10000 | 0x20000 = 0x30101. An indexed pixel holds a position in the
// palette, not a colour, so such pixels mean nothing without the palette that belongs to them.
constexpr GpPixelFormat PixelFormat1bppIndexed = 1 | (1 << 8) | PixelFormatIndexed | PixelFormatGDI;
constexpr GpPixelFormat PixelFormat4bppIndexed = 2 | (4 << 8) | PixelFormatIndexed | PixelFormatGDI;
constexpr GpPixelFormat PixelFormat8bppIndexed = 3 | (8 << 8) | PixelFormatIndexed | PixelFormatGDI;
// Three bytes a pixel, so a row need not end on a four-byte boundary by itself. The value is 8 |
// 0x1800 | 0x20000 = 0x21808, and (value >> 8) & 0xFF gives back the 24 bits per pixel.
constexpr GpPixelFormat PixelFormat24bppRGB = 8 | (24 << 8) | PixelFormatGDI;
// Four bytes a pixel like the ARGB formats, but without PixelFormatAlpha: the fourth byte carries
// no opacity, and code that copies these pixels into an ARGB bitmap has to set alpha to 255
// itself.
constexpr GpPixelFormat PixelFormat32bppRGB = 9 | (32 << 8) | PixelFormatGDI;
// The full value is 0x26200A. It differs from the premultiplied format below in index and flags
// while the depth is 32 in both, so checking the depth alone does not tell how the colour bytes
// are to be read.
constexpr GpPixelFormat PixelFormat32bppARGB = 10 | (32 << 8) | PixelFormatAlpha | PixelFormatGDI | PixelFormatCanonical;
constexpr GpPixelFormat PixelFormat32bppPARGB = 11 | (32 << 8) | PixelFormatAlpha | PixelFormatPAlpha | PixelFormatGDI;

// Lock modes of GdipBitmapLockBits.
constexpr UINT ImageLockModeRead = 1;
// Read and write are bits: ImageLockModeRead | ImageLockModeWrite = 3 asks for the present pixels
// and for changes to be stored. With write alone the buffer's initial contents should not be
// relied on, so fill the whole locked rectangle.
constexpr UINT ImageLockModeWrite = 2;
// Added to the read or write bit when the caller supplies the buffer. Scan0 and Stride of the
// BitmapData must then be set before GdipBitmapLockBits, and the memory must stay valid until the
// matching unlock.
constexpr UINT ImageLockModeUserInputBuf = 4;

// ---- Records -----------------------------------------------------------------------------

using ARGB = Cardinal;  // 0xAARRGGBB
using REAL = float;

struct GpPointF { REAL X = 0, Y = 0; };
struct GpPoint { Integer X = 0, Y = 0; };
// Holds a position and a size, unlike the GDI RECT with its right and bottom edges. A rectangle
// from 10 to 15 has X = 10 and Width = 5; copying a right edge into Width would make it end at 25.
struct GpRectF { REAL X = 0, Y = 0, Width = 0, Height = 0; };
struct GpRect { Integer X = 0, Y = 0, Width = 0, Height = 0; };
struct GpSizeF { REAL Width = 0, Height = 0; };

using GUID = TGUID;
using CLSID = TGUID;

// The published image-format identifiers (GdipGetImageRawFormat).
extern const GUID ImageFormatUndefined, ImageFormatMemoryBMP, ImageFormatBMP, ImageFormatEMF,
    ImageFormatWMF, ImageFormatJPEG, ImageFormatPNG, ImageFormatGIF, ImageFormatTIFF,
    ImageFormatEXIF, ImageFormatIcon;

using DebugEventProc = void (*)(Integer Level, char* Message);
using NotificationHookProc = GpStatus (*)(ULONG_PTR* Token);
using NotificationUnhookProc = void (*)(ULONG_PTR Token);

struct GdiplusStartupInput {
  // The default 1 is the version GdiplusStartup accepts, so a default-constructed input is ready
  // for use; set this to another number and start-up is refused.
  UINT GdiplusVersion = 1;
  DebugEventProc DebugEventCallback = nullptr;
  // By the GDI+ contract, a caller that sets this must supply a GdiplusStartupOutput and call the
  // two hooks returned there around its own message loop. With the default false the output record
  // is not needed.
  BOOL SuppressBackgroundThread = false;
  BOOL SuppressExternalCodecs = false;
};
struct GdiplusStartupOutput {
  NotificationHookProc NotificationHook = nullptr;
  NotificationUnhookProc NotificationUnhook = nullptr;
};

// 5 x 5 colour matrix applied to (R, G, B, A, 1) rows: out = in x M, components 0..1.
struct ColorMatrix { REAL m[5][5] = {}; };
// Both colours include alpha, so opaque red 0xFFFF0000 and half-transparent red 0x80FF0000 are
// different values of oldColor and need an entry apiece.
struct ColorMap { ARGB oldColor = 0, newColor = 0; };
// A header followed by a run of colours: Entries is declared with one element, but Count says how
// many really follow, so the record must be allocated larger than sizeof. For 256 colours that is
// 12 + 255 * 4 = 1032 bytes. The default Count is 0 although there is room for one entry.
struct ColorPalette {
  UINT Flags = 0;
  UINT Count = 0;
  ARGB Entries[1] = {};
};

struct BitmapData {
  UINT Width = 0, Height = 0;
  // Distance in bytes from one row to the next, not in pixels, and signed because a bottom-up
  // image has a negative one. Row y starts at Scan0 + y * Stride after a cast to a byte pointer.
  // Rows may be padded: three 24-bit pixels take 9 bytes, but a row aligned to four bytes is 12
  // long.
  Integer Stride = 0;
  GpPixelFormat PixelFormat = 0;
  void* Scan0 = nullptr;
  // Belongs to the library between lock and unlock; leave it alone and hand the same record to
  // GdipBitmapUnlockBits.
  UINT_PTR Reserved = 0;
};

// Value is an untyped pointer to memory the caller keeps, described by Type and NumberOfValues, so
// the three must agree. For JPEG quality, Guid is EncoderQuality, NumberOfValues 1, Type
// EncoderParameterValueTypeLong, and Value points to a ULONG such as 90 that stays alive until the
// save call returns.
struct EncoderParameter {
  GUID Guid;
  ULONG NumberOfValues = 0;
  ULONG Type = 0;
  void* Value = nullptr;
};
// Like ColorPalette, a count with a trailing array declared as one element: a single parameter
// fits the plain record, more need a larger allocation. Count starts at 0, so filling Parameter[0]
// without setting Count to 1 describes an empty list.
struct EncoderParameters {
  UINT Count = 0;
  EncoderParameter Parameter[1];
};
// The quality parameter of the JPEG encoder (a ULONG 0..100).
extern const GUID EncoderQuality;
constexpr ULONG EncoderParameterValueTypeLong = 4;

// The strings and signature bytes are referred to, not contained, and the strings lie in the same
// buffer as the records. Keep that buffer until the last use of these pointers, and copy what has
// to outlive it; copying the record alone copies the pointers.
struct ImageCodecInfo {
  // Identifies the codec and is what the save calls take as Encoder. FormatID is a different
  // identifier, that of the file format, and does not serve in its place.
  CLSID Clsid;
  GUID FormatID;
  const Char* CodecName = nullptr;
  const Char* DllName = nullptr;
  const Char* FormatDescription = nullptr;
  const Char* FilenameExtension = nullptr;
  // The usual key for finding a codec: search the records for "image/png", say, and then pass the
  // Clsid of the match to GdipSaveImageToFile.
  const Char* MimeType = nullptr;
  DWORD Flags = 0;
  DWORD Version = 0;
  DWORD SigCount = 0;
  DWORD SigSize = 0;
  // Signature bytes for recognising a file: SigCount patterns of SigSize bytes stand one after
  // another, and SigMask has the same layout, telling which bits of the file's bytes are compared
  // with the pattern.
  const Byte* SigPattern = nullptr;
  const Byte* SigMask = nullptr;
};

using DrawImageAbort = BOOL (*)(void* CallbackData);
using GetThumbnailImageAbort = DrawImageAbort;

// ---- COM stream over memory ---------------------------------------------------------------

// The stream interface the image calls read from and write to.
class IStream {
 public:
  // Ownership is by reference count: each AddRef needs its Release. This class has no
  // QueryInterface and its own order of methods, so its virtual table does not match the COM
  // interface of the same name, and a pointer to it cannot be handed to code that expects that
  // one.
  virtual ULONG AddRef() = 0;
  // The pointer must be taken as dead after giving up one's own reference. For a stream made with
  // DeleteOnRelease the final call also frees the memory block, so a handle from
  // GetHGlobalFromStream is invalid from then on.
  virtual ULONG Release() = 0;
  // Bytes moved in *Done (may be null); S_OK (0) or S_FALSE (1) when fewer were moved.
  virtual HRESULT Read(void* Buffer, ULONG Count, ULONG* Done) = 0;
  virtual HRESULT Write(const void* Buffer, ULONG Count, ULONG* Done) = 0;
  // Origin 0 start, 1 current, 2 end; the new position in *NewPos (may be null).
  virtual HRESULT Seek(Int64 Move, DWORD Origin, uint64_t* NewPos) = 0;
  // The size is an unsigned 64-bit number, while Read and Write count in ULONG, so a long transfer
  // has to be split into several calls.
  virtual HRESULT SetSize(uint64_t NewSize) = 0;
  virtual uint64_t Size() = 0;

 protected:
  // Protected so that deleting through an IStream pointer does not compile; clients give the
  // object up with Release, which keeps the reference count in charge of its lifetime.
  virtual ~IStream() = default;
};
// The literal is unsigned because 0x80030001 does not fit a signed 32-bit number; the cast then
// yields a negative HRESULT. Failure codes are negative, so test for a value below zero: S_FALSE
// (1) is not a failure, though it is not S_OK either.
constexpr HRESULT STG_E_INVALIDFUNCTION = HRESULT(0x80030001u);
// A stream over a global memory block (a new one when Mem is null), growing it on writes;
// with DeleteOnRelease the last Release frees the block.
HRESULT CreateStreamOnHGlobal(HGLOBAL Mem, BOOL DeleteOnRelease, IStream** Stream);
// The block under a stream made by CreateStreamOnHGlobal.
HRESULT GetHGlobalFromStream(IStream* Stream, HGLOBAL* Mem);

// ---- Handles ------------------------------------------------------------------------------

struct GpGraphics;
// The handle types are only declared, so users of this header can hold pointers to them but cannot
// create, copy, measure or delete the objects directly. Everything goes through the calls below,
// and the layout can change without affecting callers.
struct GpPen;
struct GpBrush;
// The brush kinds share one handle type; a call on a brush of another kind is refused.
using GpSolidFill = GpBrush;
using GpHatch = GpBrush;
using GpTexture = GpBrush;
using GpLineGradient = GpBrush;
using GpPathGradient = GpBrush;
struct GpPath;
struct GpRegion;
struct GpMatrix;
struct GpFontFamily;
struct GpFont;
struct GpFontCollection;
struct GpStringFormat;
// GpBitmap is merely another name for this type, so the compiler accepts any image where a bitmap
// is asked for. Use GdipGetImageType when the image may be a metafile.
struct GpImage;
struct GpImageAttributes;
struct GpCachedBitmap;
using GpBitmap = GpImage;

// Expands to the return type alone, so each declaration that begins with it is an ordinary
// function returning GpStatus. Functions that return something else, such as GdipAlloc, are
// declared without it.
#define GDIPAPI GpStatus

// ---- Start-up and memory ------------------------------------------------------------------

// Each successful start-up hands out a token of its own; GDI+ stays up until every token is
// shut down. A version other than 1 gives UnsupportedGdiplusVersion.
GDIPAPI GdiplusStartup(ULONG_PTR* Token, const GdiplusStartupInput* Input, GdiplusStartupOutput* Output);
// An unknown or already closed token is ignored.
void GdiplusShutdown(ULONG_PTR Token);
// Number of start-ups not yet shut down.
Integer GdiplusStartupCount();
// Null while GDI+ is not started.
void* GdipAlloc(size_t Size);
// The counterpart of GdipAlloc. Release such memory here, not with delete or free, and do so
// before the last GdiplusShutdown.
void GdipFree(void* Ptr);

// ---- Graphics -----------------------------------------------------------------------------

GDIPAPI GdipCreateFromHDC(HDC DC, GpGraphics** Graphics);
// A graphics draws on something it was created for, so delete it before the DC or image underneath
// goes away.
GDIPAPI GdipDeleteGraphics(GpGraphics* Graphics);
GDIPAPI GdipGetImageGraphicsContext(GpImage* Image, GpGraphics** Graphics);
GDIPAPI GdipFlush(GpGraphics* Graphics, GpFlushIntention Intention);
GDIPAPI GdipGraphicsClear(GpGraphics* Graphics, ARGB Color);
GDIPAPI GdipSetWorldTransform(GpGraphics* Graphics, GpMatrix* Matrix);
// Fills a matrix that already exists, as the single pointer shows: create it with GdipCreateMatrix
// first. The creating calls take a pointer to a pointer instead and hand out a new object.
GDIPAPI GdipGetWorldTransform(GpGraphics* Graphics, GpMatrix* Matrix);
GDIPAPI GdipResetWorldTransform(GpGraphics* Graphics);
// Changes the current transform instead of replacing it, so repeated calls add up: two
// translations by 10 move later drawing by 20. Use GdipResetWorldTransform, or save and restore
// the state, to get back.
GDIPAPI GdipTranslateWorldTransform(GpGraphics* Graphics, REAL Dx, REAL Dy, GpMatrixOrder Order);
GDIPAPI GdipScaleWorldTransform(GpGraphics* Graphics, REAL Sx, REAL Sy, GpMatrixOrder Order);
GDIPAPI GdipRotateWorldTransform(GpGraphics* Graphics, REAL Angle, GpMatrixOrder Order);
// A DC drawing on the same surface; the graphics refuses work (ObjectBusy) until released.
GDIPAPI GdipGetDC(GpGraphics* Graphics, HDC* DC);
// Hand back the DC received from GdipGetDC. Until this has been done, drawing calls on the
// graphics fail with ObjectBusy, so it must also run on error paths.
GDIPAPI GdipReleaseDC(GpGraphics* Graphics, HDC DC);
// SourceOver blends by alpha, SourceCopy overwrites the pixel including its alpha. A brush with
// alpha 0 therefore changes nothing under SourceOver but clears the pixels to transparent under
// SourceCopy.
GDIPAPI GdipSetCompositingMode(GpGraphics* Graphics, GpCompositingMode Mode);
GDIPAPI GdipGetCompositingMode(GpGraphics* Graphics, GpCompositingMode* Mode);
GDIPAPI GdipSetCompositingQuality(GpGraphics* Graphics, GpCompositingQuality Quality);
GDIPAPI GdipGetCompositingQuality(GpGraphics* Graphics, GpCompositingQuality* Quality);
GDIPAPI GdipSetTextRenderingHint(GpGraphics* Graphics, GpTextRenderingHint Mode);
GDIPAPI GdipGetTextRenderingHint(GpGraphics* Graphics, GpTextRenderingHint* Mode);
GDIPAPI GdipSetSmoothingMode(GpGraphics* Graphics, GpSmoothingMode Mode);
GDIPAPI GdipGetSmoothingMode(GpGraphics* Graphics, GpSmoothingMode* Mode);
GDIPAPI GdipSetInterpolationMode(GpGraphics* Graphics, GpInterpolationMode Mode);
GDIPAPI GdipGetInterpolationMode(GpGraphics* Graphics, GpInterpolationMode* Mode);
GDIPAPI GdipSetPixelOffsetMode(GpGraphics* Graphics, GpPixelOffsetMode Mode);
GDIPAPI GdipGetPixelOffsetMode(GpGraphics* Graphics, GpPixelOffsetMode* Mode);
GDIPAPI GdipGetDpiX(GpGraphics* Graphics, REAL* Dpi);
GDIPAPI GdipGetDpiY(GpGraphics* Graphics, REAL* Dpi);
// Clipping. Rectangles and paths are taken in world units as the transform stands now.
GDIPAPI GdipSetClipGraphics(GpGraphics* Graphics, GpGraphics* Source, GpCombineMode Mode);
// Mode joins the rectangle with the clip already set; Replace drops the earlier clip, while
// Intersect can only narrow it. Nested drawing code that wants to stay inside its caller's clip
// needs Intersect.
GDIPAPI GdipSetClipRect(GpGraphics* Graphics, REAL X, REAL Y, REAL Width, REAL Height, GpCombineMode Mode);
GDIPAPI GdipSetClipRectI(GpGraphics* Graphics, Integer X, Integer Y, Integer Width, Integer Height, GpCombineMode Mode);
GDIPAPI GdipSetClipPath(GpGraphics* Graphics, GpPath* Path, GpCombineMode Mode);
GDIPAPI GdipSetClipRegion(GpGraphics* Graphics, GpRegion* Region, GpCombineMode Mode);
GDIPAPI GdipResetClip(GpGraphics* Graphics);
// The clip in world units (an infinite region when there is none).
GDIPAPI GdipGetClip(GpGraphics* Graphics, GpRegion* Region);
GDIPAPI GdipGetClipBounds(GpGraphics* Graphics, GpRectF* Rect);
GDIPAPI GdipIsClipEmpty(GpGraphics* Graphics, BOOL* Result);
// Answers whether some part of the rectangle lies within the visible clip, not whether the whole
// of it does, which makes it suited to skipping items that need no drawing.
GDIPAPI GdipIsVisibleRect(GpGraphics* Graphics, REAL X, REAL Y, REAL Width, REAL Height, BOOL* Result);
GDIPAPI GdipIsVisibleRectI(GpGraphics* Graphics, Integer X, Integer Y, Integer Width, Integer Height, BOOL* Result);
// Saved graphics states (transform, clip, modes).
GDIPAPI GdipSaveGraphics(GpGraphics* Graphics, UINT* State);
// State is the number returned by GdipSaveGraphics. States nest: after saving A and then B,
// restoring A also discards B, so B cannot be restored afterwards.
GDIPAPI GdipRestoreGraphics(GpGraphics* Graphics, UINT State);

// ---- Drawing and filling ------------------------------------------------------------------

GDIPAPI GdipDrawPath(GpGraphics* Graphics, GpPen* Pen, GpPath* Path);
// There is no fill mode argument because the path has its own, given to GdipCreatePath. Open
// figures are filled as if a line joined their ends, without changing the path.
GDIPAPI GdipFillPath(GpGraphics* Graphics, GpBrush* Brush, GpPath* Path);
GDIPAPI GdipFillRegion(GpGraphics* Graphics, GpBrush* Brush, GpRegion* Region);
GDIPAPI GdipFillRectangle(GpGraphics* Graphics, GpBrush* Brush, REAL X, REAL Y, REAL Width, REAL Height);
GDIPAPI GdipFillRectangleI(GpGraphics* Graphics, GpBrush* Brush, Integer X, Integer Y, Integer Width, Integer Height);
GDIPAPI GdipFillRectangles(GpGraphics* Graphics, GpBrush* Brush, const GpRectF* Rects, Integer Count);
// The outline is centred on the rectangle's edges and so reaches X + Width. With a one-pixel pen,
// a 10 by 10 rectangle at 0 covers columns 0..10, eleven pixels, whereas filling the same
// rectangle covers ten.
GDIPAPI GdipDrawRectangle(GpGraphics* Graphics, GpPen* Pen, REAL X, REAL Y, REAL Width, REAL Height);
GDIPAPI GdipDrawRectangleI(GpGraphics* Graphics, GpPen* Pen, Integer X, Integer Y, Integer Width, Integer Height);
GDIPAPI GdipDrawLine(GpGraphics* Graphics, GpPen* Pen, REAL X1, REAL Y1, REAL X2, REAL Y2);
GDIPAPI GdipDrawLineI(GpGraphics* Graphics, GpPen* Pen, Integer X1, Integer Y1, Integer X2, Integer Y2);
// Joins Count points with Count - 1 segments and does not return to the start; GdipDrawPolygon
// adds the closing segment.
GDIPAPI GdipDrawLines(GpGraphics* Graphics, GpPen* Pen, const GpPointF* Points, Integer Count);
GDIPAPI GdipDrawLinesI(GpGraphics* Graphics, GpPen* Pen, const GpPoint* Points, Integer Count);
// The rectangle bounds the full ellipse, not the visible arc. Angles start at the positive x axis:
// with the rectangle (0, 0, 100, 100), start 0 and sweep 90 the arc runs from (100, 50) to (50,
// 100). A negative sweep goes counter-clockwise.
GDIPAPI GdipDrawArc(GpGraphics* Graphics, GpPen* Pen, REAL X, REAL Y, REAL Width, REAL Height, REAL StartAngle, REAL SweepAngle);
GDIPAPI GdipDrawArcI(GpGraphics* Graphics, GpPen* Pen, Integer X, Integer Y, Integer Width, Integer Height, REAL StartAngle, REAL SweepAngle);
// Points 1 and 4 are the ends of the curve, points 2 and 3 the control points that pull it; the
// curve generally does not pass through those two.
GDIPAPI GdipDrawBezier(GpGraphics* Graphics, GpPen* Pen, REAL X1, REAL Y1, REAL X2, REAL Y2, REAL X3, REAL Y3, REAL X4, REAL Y4);
GDIPAPI GdipDrawBezierI(GpGraphics* Graphics, GpPen* Pen, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4);
GDIPAPI GdipDrawEllipse(GpGraphics* Graphics, GpPen* Pen, REAL X, REAL Y, REAL Width, REAL Height);
GDIPAPI GdipDrawEllipseI(GpGraphics* Graphics, GpPen* Pen, Integer X, Integer Y, Integer Width, Integer Height);
GDIPAPI GdipFillEllipse(GpGraphics* Graphics, GpBrush* Brush, REAL X, REAL Y, REAL Width, REAL Height);
GDIPAPI GdipFillEllipseI(GpGraphics* Graphics, GpBrush* Brush, Integer X, Integer Y, Integer Width, Integer Height);
GDIPAPI GdipDrawPolygon(GpGraphics* Graphics, GpPen* Pen, const GpPointF* Points, Integer Count);
GDIPAPI GdipDrawPolygonI(GpGraphics* Graphics, GpPen* Pen, const GpPoint* Points, Integer Count);
GDIPAPI GdipFillPolygon(GpGraphics* Graphics, GpBrush* Brush, const GpPointF* Points, Integer Count, GpFillMode Mode);
GDIPAPI GdipFillPolygonI(GpGraphics* Graphics, GpBrush* Brush, const GpPoint* Points, Integer Count, GpFillMode Mode);
// Unlike GdipDrawArc, this also draws the two radii that join the ends of the arc to the centre of
// the ellipse.
GDIPAPI GdipDrawPie(GpGraphics* Graphics, GpPen* Pen, REAL X, REAL Y, REAL Width, REAL Height, REAL StartAngle, REAL SweepAngle);
GDIPAPI GdipDrawPieI(GpGraphics* Graphics, GpPen* Pen, Integer X, Integer Y, Integer Width, Integer Height, REAL StartAngle, REAL SweepAngle);
GDIPAPI GdipFillPie(GpGraphics* Graphics, GpBrush* Brush, REAL X, REAL Y, REAL Width, REAL Height, REAL StartAngle, REAL SweepAngle);
GDIPAPI GdipFillPieI(GpGraphics* Graphics, GpBrush* Brush, Integer X, Integer Y, Integer Width, Integer Height, REAL StartAngle, REAL SweepAngle);
// A spline through all the given points, not a Bezier with control points. Tension 0 gives
// straight segments, and larger values bend the curve more strongly.
GDIPAPI GdipDrawCurve2I(GpGraphics* Graphics, GpPen* Pen, const GpPoint* Points, Integer Count, REAL Tension);
GDIPAPI GdipDrawClosedCurve2I(GpGraphics* Graphics, GpPen* Pen, const GpPoint* Points, Integer Count, REAL Tension);
GDIPAPI GdipFillClosedCurveI(GpGraphics* Graphics, GpBrush* Brush, const GpPoint* Points, Integer Count);

// ---- Images in drawing --------------------------------------------------------------------

GDIPAPI GdipDrawImage(GpGraphics* Graphics, GpImage* Image, REAL X, REAL Y);
// With no destination size, GDI+ goes by the image's physical size, so its resolution counts: 100
// pixels stored at 192 dpi come out 50 pixels wide on a 96 dpi graphics. Use GdipDrawImageRectI
// for a fixed pixel size.
GDIPAPI GdipDrawImageI(GpGraphics* Graphics, GpImage* Image, Integer X, Integer Y);
GDIPAPI GdipDrawImageRect(GpGraphics* Graphics, GpImage* Image, REAL X, REAL Y, REAL Width, REAL Height);
GDIPAPI GdipDrawImageRectI(GpGraphics* Graphics, GpImage* Image, Integer X, Integer Y, Integer Width, Integer Height);
// Takes the source rectangle in SrcUnit and stretches it onto the destination rectangle in world
// units. Attributes may be null for unchanged colours. Callback may be null; otherwise
// CallbackData is passed back to it, and a true result asks for the drawing to stop.
GDIPAPI GdipDrawImageRectRect(GpGraphics* Graphics, GpImage* Image, REAL DstX, REAL DstY, REAL DstWidth,
                              REAL DstHeight, REAL SrcX, REAL SrcY, REAL SrcWidth, REAL SrcHeight, GpUnit SrcUnit,
                              GpImageAttributes* Attributes, DrawImageAbort Callback, void* CallbackData);
GDIPAPI GdipDrawImageRectRectI(GpGraphics* Graphics, GpImage* Image, Integer DstX, Integer DstY, Integer DstWidth,
                               Integer DstHeight, Integer SrcX, Integer SrcY, Integer SrcWidth, Integer SrcHeight,
                               GpUnit SrcUnit, GpImageAttributes* Attributes, DrawImageAbort Callback,
                               void* CallbackData);
GDIPAPI GdipDrawImagePointRect(GpGraphics* Graphics, GpImage* Image, REAL X, REAL Y, REAL SrcX, REAL SrcY,
                               REAL SrcWidth, REAL SrcHeight, GpUnit SrcUnit);
GDIPAPI GdipCreateCachedBitmap(GpBitmap* Bitmap, GpGraphics* Graphics, GpCachedBitmap** Cached);
GDIPAPI GdipDeleteCachedBitmap(GpCachedBitmap* Cached);
GDIPAPI GdipDrawCachedBitmap(GpGraphics* Graphics, GpCachedBitmap* Cached, Integer X, Integer Y);

// ---- Text ---------------------------------------------------------------------------------

// Length -1: up to the terminating zero. The format may be null (the default format).
GDIPAPI GdipDrawString(GpGraphics* Graphics, const Char* Text, Integer Length, const GpFont* Font,
                       const GpRectF* LayoutRect, const GpStringFormat* Format, const GpBrush* Brush);
// Bounding box of the laid-out text; CodepointsFitted and LinesFilled may be null.
GDIPAPI GdipMeasureString(GpGraphics* Graphics, const Char* Text, Integer Length, const GpFont* Font,
                          const GpRectF* LayoutRect, const GpStringFormat* Format, GpRectF* BoundingBox,
                          Integer* CodepointsFitted, Integer* LinesFilled);
// Adds glyph outlines to the path. No graphics or GpFont is involved, so family, style and size
// come separately, and EmSize is in the path's own coordinates: a size in points must be converted
// first, 12 points at 96 dpi giving 16.
GDIPAPI GdipAddPathString(GpPath* Path, const Char* Text, Integer Length, const GpFontFamily* Family, Integer Style,
                          REAL EmSize, const GpRectF* LayoutRect, const GpStringFormat* Format);

// ---- Pens ---------------------------------------------------------------------------------

GDIPAPI GdipCreatePen1(ARGB Color, REAL Width, GpUnit Unit, GpPen** Pen);
GDIPAPI GdipCreatePen2(GpBrush* Brush, REAL Width, GpUnit Unit, GpPen** Pen);
GDIPAPI GdipClonePen(GpPen* Pen, GpPen** Clone);
// Needed for clones as well: a pen from GdipClonePen is a separate object with its own delete
// call.
GDIPAPI GdipDeletePen(GpPen* Pen);
GDIPAPI GdipSetPenBrushFill(GpPen* Pen, GpBrush* Brush);
// A new brush (the caller's) copying the pen's fill.
GDIPAPI GdipGetPenBrushFill(GpPen* Pen, GpBrush** Brush);
GDIPAPI GdipGetPenFillType(GpPen* Pen, GpPenType* Type);
GDIPAPI GdipSetPenDashStyle(GpPen* Pen, GpDashStyle Style);
GDIPAPI GdipGetPenDashStyle(GpPen* Pen, GpDashStyle* Style);
GDIPAPI GdipSetPenStartCap(GpPen* Pen, GpLineCap Cap);
GDIPAPI GdipSetPenEndCap(GpPen* Pen, GpLineCap Cap);
GDIPAPI GdipSetPenColor(GpPen* Pen, ARGB Color);
// A single colour exists only for a pen with a solid fill. Ask GdipGetPenFillType first; for the
// other kinds GdipGetPenBrushFill gives the fill as a brush.
GDIPAPI GdipGetPenColor(GpPen* Pen, ARGB* Color);
// Pen alignment: 0 centre, 1 inset.
GDIPAPI GdipSetPenMode(GpPen* Pen, Integer Mode);
GDIPAPI GdipGetPenMode(GpPen* Pen, Integer* Mode);
// Measured in the unit the pen was created with. A width of 2 under UnitWorld grows with the world
// transform, to 6 under a scale of 3, but stays 2 pixels under UnitPixel.
GDIPAPI GdipSetPenWidth(GpPen* Pen, REAL Width);
GDIPAPI GdipGetPenWidth(GpPen* Pen, REAL* Width);

// ---- Brushes ------------------------------------------------------------------------------

GDIPAPI GdipCloneBrush(GpBrush* Brush, GpBrush** Clone);
// One call serves all the brush kinds, since they share the handle type.
GDIPAPI GdipDeleteBrush(GpBrush* Brush);
// Because the compiler cannot tell the kinds apart, call this before using a kind-specific getter
// or setter on a brush of unknown origin.
GDIPAPI GdipGetBrushType(GpBrush* Brush, GpBrushType* Type);
GDIPAPI GdipCreateSolidFill(ARGB Color, GpSolidFill** Brush);
GDIPAPI GdipSetSolidFillColor(GpSolidFill* Brush, ARGB Color);
GDIPAPI GdipGetSolidFillColor(GpSolidFill* Brush, ARGB* Color);
GDIPAPI GdipCreateHatchBrush(GpHatchStyle Style, ARGB Fore, ARGB Back, GpHatch** Brush);
GDIPAPI GdipGetHatchStyle(GpHatch* Brush, GpHatchStyle* Style);
GDIPAPI GdipGetHatchForegroundColor(GpHatch* Brush, ARGB* Color);
GDIPAPI GdipGetHatchBackgroundColor(GpHatch* Brush, ARGB* Color);
GDIPAPI GdipCreateTexture(GpImage* Image, GpWrapMode Wrap, GpTexture** Brush);
GDIPAPI GdipCreateTexture2(GpImage* Image, GpWrapMode Wrap, REAL X, REAL Y, REAL Width, REAL Height, GpTexture** Brush);
GDIPAPI GdipCreateTexture2I(GpImage* Image, GpWrapMode Wrap, Integer X, Integer Y, Integer Width, Integer Height,
                            GpTexture** Brush);
// Has no wrap argument: the wrap mode comes from the attributes, set by
// GdipSetImageAttributesWrapMode, and can be changed afterwards with GdipSetTextureWrapMode.
GDIPAPI GdipCreateTextureIA(GpImage* Image, GpImageAttributes* Attributes, REAL X, REAL Y, REAL Width, REAL Height,
                            GpTexture** Brush);
GDIPAPI GdipCreateTextureIAI(GpImage* Image, GpImageAttributes* Attributes, Integer X, Integer Y, Integer Width,
                             Integer Height, GpTexture** Brush);
GDIPAPI GdipResetTextureTransform(GpTexture* Brush);
// Moves the pattern within the brush, not the shape being filled. The changes accumulate from one
// call to the next until GdipResetTextureTransform.
GDIPAPI GdipTranslateTextureTransform(GpTexture* Brush, REAL Dx, REAL Dy, GpMatrixOrder Order);
GDIPAPI GdipScaleTextureTransform(GpTexture* Brush, REAL Sx, REAL Sy, GpMatrixOrder Order);
GDIPAPI GdipRotateTextureTransform(GpTexture* Brush, REAL Angle, GpMatrixOrder Order);
GDIPAPI GdipSetTextureWrapMode(GpTexture* Brush, GpWrapMode Wrap);
GDIPAPI GdipGetTextureWrapMode(GpTexture* Brush, GpWrapMode* Wrap);
// A new image (the caller's) with the texture's pixels.
GDIPAPI GdipGetTextureImage(GpTexture* Brush, GpImage** Image);
GDIPAPI GdipCreateLineBrush(const GpPointF* Point1, const GpPointF* Point2, ARGB Color1, ARGB Color2,
                            GpWrapMode Wrap, GpLineGradient** Brush);
GDIPAPI GdipCreateLineBrushI(const GpPoint* Point1, const GpPoint* Point2, ARGB Color1, ARGB Color2,
                             GpWrapMode Wrap, GpLineGradient** Brush);
GDIPAPI GdipCreateLineBrushFromRect(const GpRectF* Rect, ARGB Color1, ARGB Color2, GpLinearGradientMode Mode,
                                    GpWrapMode Wrap, GpLineGradient** Brush);
GDIPAPI GdipCreateLineBrushFromRectI(const GpRect* Rect, ARGB Color1, ARGB Color2, GpLinearGradientMode Mode,
                                     GpWrapMode Wrap, GpLineGradient** Brush);
// Angle is measured clockwise from the x axis. With IsAngleScalable true it is adapted to the
// proportions of the rectangle, so on a rectangle that is not square the gradient's direction
// differs from the angle given.
GDIPAPI GdipCreateLineBrushFromRectWithAngle(const GpRectF* Rect, ARGB Color1, ARGB Color2, REAL Angle,
                                             BOOL IsAngleScalable, GpWrapMode Wrap, GpLineGradient** Brush);
GDIPAPI GdipCreateLineBrushFromRectWithAngleI(const GpRect* Rect, ARGB Color1, ARGB Color2, REAL Angle,
                                              BOOL IsAngleScalable, GpWrapMode Wrap, GpLineGradient** Brush);
GDIPAPI GdipSetLineGammaCorrection(GpLineGradient* Brush, BOOL UseGamma);
// Colors and Positions are parallel arrays of Count entries. Positions rise from 0 to 1 and
// include both ends; colours red, white, blue at 0, 0.25, 1 put white a quarter of the way along.
// These colours take the place of the two given at creation.
GDIPAPI GdipSetLinePresetBlend(GpLineGradient* Brush, const ARGB* Colors, const REAL* Positions, Integer Count);
GDIPAPI GdipGetLineRect(GpLineGradient* Brush, GpRectF* Rect);
GDIPAPI GdipGetLineRectI(GpLineGradient* Brush, GpRect* Rect);
GDIPAPI GdipSetLineColors(GpLineGradient* Brush, ARGB Color1, ARGB Color2);
// Writes two colours, start and end, so Colors must point to an array of at least two.
GDIPAPI GdipGetLineColors(GpLineGradient* Brush, ARGB* Colors);
GDIPAPI GdipSetLineWrapMode(GpLineGradient* Brush, GpWrapMode Wrap);
GDIPAPI GdipGetLineWrapMode(GpLineGradient* Brush, GpWrapMode* Wrap);
GDIPAPI GdipCreatePathGradientFromPath(const GpPath* Path, GpPathGradient** Brush);
GDIPAPI GdipSetPathGradientCenterColor(GpPathGradient* Brush, ARGB Color);
GDIPAPI GdipGetPathGradientCenterColor(GpPathGradient* Brush, ARGB* Color);
GDIPAPI GdipSetPathGradientCenterPoint(GpPathGradient* Brush, const GpPointF* Point);
GDIPAPI GdipGetPathGradientCenterPoint(GpPathGradient* Brush, GpPointF* Point);
GDIPAPI GdipSetPathGradientCenterPointI(GpPathGradient* Brush, const GpPoint* Point);
GDIPAPI GdipGetPathGradientCenterPointI(GpPathGradient* Brush, GpPoint* Point);
GDIPAPI GdipGetPathGradientPointCount(GpPathGradient* Brush, Integer* Count);
GDIPAPI GdipGetPathGradientSurroundColorCount(GpPathGradient* Brush, Integer* Count);
// Count in: room in Colors; out: colours written (taken).
GDIPAPI GdipGetPathGradientSurroundColorsWithCount(GpPathGradient* Brush, ARGB* Colors, Integer* Count);
// Count is read and then written, so it must be a variable and has to be set again before the next
// call. Compare the returned number with the one passed in to see how many colours were accepted.
GDIPAPI GdipSetPathGradientSurroundColorsWithCount(GpPathGradient* Brush, const ARGB* Colors, Integer* Count);
GDIPAPI GdipSetPathGradientWrapMode(GpPathGradient* Brush, GpWrapMode Wrap);
GDIPAPI GdipSetPathGradientGammaCorrection(GpPathGradient* Brush, BOOL UseGamma);
// Positions run from the boundary (0) to the centre (1).
GDIPAPI GdipSetPathGradientPresetBlend(GpPathGradient* Brush, const ARGB* Colors, const REAL* Positions, Integer Count);

// ---- Paths --------------------------------------------------------------------------------

GDIPAPI GdipCreatePath(GpFillMode Mode, GpPath** Path);
GDIPAPI GdipDeletePath(GpPath* Path);
GDIPAPI GdipClonePath(GpPath* Path, GpPath** Clone);
GDIPAPI GdipResetPath(GpPath* Path);
// Ends the current figure without closing it, so the next segment is not joined to the last one.
// To get a closed outline, call GdipClosePathFigure before it.
GDIPAPI GdipStartPathFigure(GpPath* Path);
GDIPAPI GdipClosePathFigure(GpPath* Path);
GDIPAPI GdipGetPointCount(GpPath* Path, Integer* Count);
// Matrix and Pen may be null. Given a matrix, the bounds are those of the transformed path; given
// a pen, room for the line's thickness is added, so the result can be larger than the painted area
// but suits invalidation.
GDIPAPI GdipGetPathWorldBounds(GpPath* Path, GpRectF* Bounds, const GpMatrix* Matrix, const GpPen* Pen);
GDIPAPI GdipIsVisiblePathPoint(GpPath* Path, REAL X, REAL Y, GpGraphics* Graphics, BOOL* Result);
GDIPAPI GdipAddPathLine(GpPath* Path, REAL X1, REAL Y1, REAL X2, REAL Y2);
GDIPAPI GdipAddPathLine2(GpPath* Path, const GpPointF* Points, Integer Count);
GDIPAPI GdipAddPathLine2I(GpPath* Path, const GpPoint* Points, Integer Count);
GDIPAPI GdipAddPathRectangle(GpPath* Path, REAL X, REAL Y, REAL Width, REAL Height);
GDIPAPI GdipAddPathRectangleI(GpPath* Path, Integer X, Integer Y, Integer Width, Integer Height);
// Within an open figure a straight line joins the previous end point to the start of the arc.
// Rounded rectangles rely on this: four corner arcs and a closing call produce the sides by
// themselves.
GDIPAPI GdipAddPathArc(GpPath* Path, REAL X, REAL Y, REAL Width, REAL Height, REAL StartAngle, REAL SweepAngle);
GDIPAPI GdipAddPathPie(GpPath* Path, REAL X, REAL Y, REAL Width, REAL Height, REAL StartAngle, REAL SweepAngle);
GDIPAPI GdipAddPathEllipse(GpPath* Path, REAL X, REAL Y, REAL Width, REAL Height);
GDIPAPI GdipAddPathPolygon(GpPath* Path, const GpPointF* Points, Integer Count);
GDIPAPI GdipAddPathPolygonI(GpPath* Path, const GpPoint* Points, Integer Count);
GDIPAPI GdipAddPathCurve(GpPath* Path, const GpPointF* Points, Integer Count);
GDIPAPI GdipAddPathCurveI(GpPath* Path, const GpPoint* Points, Integer Count);
// Same as GdipAddPathCurveI but with the tension chosen by the caller; 0 reduces the curve to
// straight segments between the points.
GDIPAPI GdipAddPathCurve2I(GpPath* Path, const GpPoint* Points, Integer Count, REAL Tension);
GDIPAPI GdipAddPathBezier(GpPath* Path, REAL X1, REAL Y1, REAL X2, REAL Y2, REAL X3, REAL Y3, REAL X4, REAL Y4);

// ---- Regions ------------------------------------------------------------------------------

GDIPAPI GdipCreateRegion(GpRegion** Region);  // infinite
GDIPAPI GdipCreateRegionRect(const GpRectF* Rect, GpRegion** Region);
GDIPAPI GdipCreateRegionRectI(const GpRect* Rect, GpRegion** Region);
GDIPAPI GdipCreateRegionPath(GpPath* Path, GpRegion** Region);
GDIPAPI GdipCloneRegion(GpRegion* Region, GpRegion** Clone);
GDIPAPI GdipDeleteRegion(GpRegion* Region);
// Region is both the first operand and the result, so its old shape is lost; take a copy with
// GdipCloneRegion beforehand if it is still needed.
GDIPAPI GdipCombineRegionRect(GpRegion* Region, const GpRectF* Rect, GpCombineMode Mode);
GDIPAPI GdipCombineRegionPath(GpRegion* Region, GpPath* Path, GpCombineMode Mode);
GDIPAPI GdipCombineRegionRegion(GpRegion* Region, GpRegion* Other, GpCombineMode Mode);
GDIPAPI GdipGetRegionBounds(GpRegion* Region, GpGraphics* Graphics, GpRectF* Rect);
// Test for this before using the bounds: an infinite region has no meaningful rectangle to work
// with. A new region from GdipCreateRegion is infinite, not empty, so a union with it stays
// infinite; to build up a shape, begin with Replace.
GDIPAPI GdipIsInfiniteRegion(GpRegion* Region, GpGraphics* Graphics, BOOL* Result);
GDIPAPI GdipIsEmptyRegion(GpRegion* Region, GpGraphics* Graphics, BOOL* Result);
GDIPAPI GdipIsVisibleRegionPoint(GpRegion* Region, REAL X, REAL Y, GpGraphics* Graphics, BOOL* Result);

// ---- Fonts and string formats -------------------------------------------------------------

// FontFamilyNotFound when no installed face answers to the name (after substitution).
GDIPAPI GdipCreateFontFamilyFromName(const Char* Name, GpFontCollection* Collection, GpFontFamily** Family);
GDIPAPI GdipDeleteFontFamily(GpFontFamily* Family);
GDIPAPI GdipCloneFontFamily(GpFontFamily* Family, GpFontFamily** Clone);
// No buffer length is passed, so a shorter buffer would be overrun.
GDIPAPI GdipGetFamilyName(const GpFontFamily* Family, Char* Name, Word Language);  // 32 characters
GDIPAPI GdipGetGenericFontFamilySansSerif(GpFontFamily** Family);
GDIPAPI GdipGetGenericFontFamilySerif(GpFontFamily** Family);
GDIPAPI GdipGetGenericFontFamilyMonospace(GpFontFamily** Family);
GDIPAPI GdipCreateFont(const GpFontFamily* Family, REAL EmSize, Integer Style, GpUnit Unit, GpFont** Font);
GDIPAPI GdipCreateFontFromDC(HDC DC, GpFont** Font);
GDIPAPI GdipDeleteFont(GpFont* Font);
GDIPAPI GdipCloneFont(GpFont* Font, GpFont** Clone);
// The number is in the font's own unit, so read it together with GdipGetFontUnit: 12 may mean 12
// pixels or, with UnitPoint at 96 dpi, 16 pixels.
GDIPAPI GdipGetFontSize(GpFont* Font, REAL* Size);
GDIPAPI GdipGetFontStyle(GpFont* Font, Integer* Style);
GDIPAPI GdipGetFontUnit(GpFont* Font, GpUnit* Unit);
GDIPAPI GdipGetFontHeight(const GpFont* Font, const GpGraphics* Graphics, REAL* Height);
GDIPAPI GdipCreateStringFormat(Integer Flags, Word Language, GpStringFormat** Format);
// The typographic format: no padding at the line ends, no wrapping on overflow, no clipping.
GDIPAPI GdipStringFormatGetGenericTypographic(GpStringFormat** Format);
GDIPAPI GdipStringFormatGetGenericDefault(GpStringFormat** Format);
GDIPAPI GdipCloneStringFormat(const GpStringFormat* Format, GpStringFormat** Clone);
GDIPAPI GdipDeleteStringFormat(GpStringFormat* Format);
// Places text along the line; GdipSetStringFormatLineAlign places the block of lines across it.
// Centring in a rectangle both ways needs StringAlignmentCenter in both calls.
GDIPAPI GdipSetStringFormatAlign(GpStringFormat* Format, GpStringAlignment Align);
GDIPAPI GdipGetStringFormatAlign(GpStringFormat* Format, GpStringAlignment* Align);
GDIPAPI GdipSetStringFormatLineAlign(GpStringFormat* Format, GpStringAlignment Align);
GDIPAPI GdipGetStringFormatLineAlign(GpStringFormat* Format, GpStringAlignment* Align);
GDIPAPI GdipSetStringFormatTrimming(GpStringFormat* Format, GpStringTrimming Trimming);
GDIPAPI GdipGetStringFormatTrimming(GpStringFormat* Format, GpStringTrimming* Trimming);
// Replaces the whole set of flags. To add one, read the present value with
// GdipGetStringFormatFlags, combine it with | and write it back; passing NoWrap alone would drop
// the others.
GDIPAPI GdipSetStringFormatFlags(GpStringFormat* Format, Integer Flags);
GDIPAPI GdipGetStringFormatFlags(GpStringFormat* Format, Integer* Flags);
GDIPAPI GdipSetStringFormatHotkeyPrefix(GpStringFormat* Format, Integer Prefix);
GDIPAPI GdipGetStringFormatHotkeyPrefix(GpStringFormat* Format, Integer* Prefix);

// ---- Matrices -----------------------------------------------------------------------------

GDIPAPI GdipCreateMatrix(GpMatrix** Matrix);
// A point maps to x' = x * M11 + y * M21 + Dx and y' = x * M12 + y * M22 + Dy. A quarter turn is
// M11 = 0, M12 = 1, M21 = -1, M22 = 0, which takes (1, 0) to (0, 1): clockwise on screen, where y
// points down.
GDIPAPI GdipCreateMatrix2(REAL M11, REAL M12, REAL M21, REAL M22, REAL Dx, REAL Dy, GpMatrix** Matrix);
// Maps the rectangle onto the parallelogram of three points (top-left, top-right, bottom-left).
GDIPAPI GdipCreateMatrix3(const GpRectF* Rect, const GpPointF* DstPlg, GpMatrix** Matrix);
// DstPlg must hold three points; the fourth corner follows from them. Mapping the rectangle (0, 0,
// 10, 10) to (0, 0), (20, 0), (0, 30) gives a scale of 2 in x and 3 in y. A rectangle without
// width or height determines no such mapping.
GDIPAPI GdipCreateMatrix3I(const GpRect* Rect, const GpPoint* DstPlg, GpMatrix** Matrix);
GDIPAPI GdipCloneMatrix(GpMatrix* Matrix, GpMatrix** Clone);
GDIPAPI GdipDeleteMatrix(GpMatrix* Matrix);
GDIPAPI GdipSetMatrixElements(GpMatrix* Matrix, REAL M11, REAL M12, REAL M21, REAL M22, REAL Dx, REAL Dy);
GDIPAPI GdipGetMatrixElements(const GpMatrix* Matrix, REAL* Elements);  // six values
// The result goes into Matrix: Matrix x Other with Append, Other x Matrix with Prepend.
// Multiplication does not commute, so swapping the order changes the result except in special
// cases such as two translations.
GDIPAPI GdipMultiplyMatrix(GpMatrix* Matrix, GpMatrix* Other, GpMatrixOrder Order);
GDIPAPI GdipTranslateMatrix(GpMatrix* Matrix, REAL Dx, REAL Dy, GpMatrixOrder Order);
GDIPAPI GdipScaleMatrix(GpMatrix* Matrix, REAL Sx, REAL Sy, GpMatrixOrder Order);
// Turns about the origin. To turn about a point P, with Append in each step, translate by -P,
// rotate, then translate by P.
GDIPAPI GdipRotateMatrix(GpMatrix* Matrix, REAL Angle, GpMatrixOrder Order);
GDIPAPI GdipShearMatrix(GpMatrix* Matrix, REAL ShearX, REAL ShearY, GpMatrixOrder Order);
// InvalidParameter for a matrix that cannot be inverted.
GDIPAPI GdipInvertMatrix(GpMatrix* Matrix);
// Overwrites the points in place and includes the translation. Under a translation by (10, 0), the
// point (1, 2) becomes (11, 2).
GDIPAPI GdipTransformMatrixPoints(GpMatrix* Matrix, GpPointF* Points, Integer Count);
GDIPAPI GdipTransformMatrixPointsI(GpMatrix* Matrix, GpPoint* Points, Integer Count);
// For distances and directions rather than positions: the translation is left out, so under a
// translation by (10, 0) the vector (1, 2) stays (1, 2), while scaling and rotation still apply.
GDIPAPI GdipVectorTransformMatrixPoints(GpMatrix* Matrix, GpPointF* Points, Integer Count);
GDIPAPI GdipVectorTransformMatrixPointsI(GpMatrix* Matrix, GpPoint* Points, Integer Count);
// Invertible means that M11 * M22 - M12 * M21 is not zero. A scale with 0 in one direction fails
// this, since it flattens the plane to a line.
GDIPAPI GdipIsMatrixInvertible(const GpMatrix* Matrix, BOOL* Result);
GDIPAPI GdipIsMatrixIdentity(const GpMatrix* Matrix, BOOL* Result);

// ---- Images and bitmaps -------------------------------------------------------------------

// Decodes PNG, JPEG, GIF (first frame), BMP, TIFF and icons, and EMF and WMF metafiles (drawn
// at their own size, their type ImageTypeMetafile); UnknownImageFormat for anything else.
GDIPAPI GdipLoadImageFromFile(const Char* FileName, GpImage** Image);
GDIPAPI GdipLoadImageFromFileICM(const Char* FileName, GpImage** Image);
GDIPAPI GdipLoadImageFromStream(IStream* Stream, GpImage** Image);
GDIPAPI GdipLoadImageFromStreamICM(IStream* Stream, GpImage** Image);
// Our own addition: why the calling thread's last image load failed, in the reader's words ("" after
// one that succeeded). The status codes say only that it failed.
String GdipLastImageLoadError();
// Also the call for a GpBitmap, which is the same type, and for images handed out by clone,
// thumbnail and texture calls.
GDIPAPI GdipDisposeImage(GpImage* Image);
GDIPAPI GdipCloneImage(GpImage* Image, GpImage** Clone);
GDIPAPI GdipGetImageType(GpImage* Image, GpImageType* Type);
GDIPAPI GdipGetImageWidth(GpImage* Image, UINT* Width);
GDIPAPI GdipGetImageHeight(GpImage* Image, UINT* Height);
GDIPAPI GdipGetImageDimension(GpImage* Image, REAL* Width, REAL* Height);
GDIPAPI GdipGetImageHorizontalResolution(GpImage* Image, REAL* Dpi);
GDIPAPI GdipGetImageVerticalResolution(GpImage* Image, REAL* Dpi);
GDIPAPI GdipGetImageRawFormat(GpImage* Image, GUID* Format);
GDIPAPI GdipGetImagePixelFormat(GpImage* Image, GpPixelFormat* Format);
GDIPAPI GdipGetImageThumbnail(GpImage* Image, UINT Width, UINT Height, GpImage** Thumb,
                              GetThumbnailImageAbort Callback, void* CallbackData);
// Encoder is the Clsid of a record from GdipGetImageEncoders; passing a format identifier such as
// ImageFormatPNG does not name an encoder. The encoder decides the contents of the file, not the
// extension in FileName. Params may be null for the default settings.
GDIPAPI GdipSaveImageToFile(GpImage* Image, const Char* FileName, const CLSID* Encoder,
                            const EncoderParameters* Params);
GDIPAPI GdipSaveImageToStream(GpImage* Image, IStream* Stream, const CLSID* Encoder, const EncoderParameters* Params);
// Multi-frame saving is not offered by our encoders: NotImplemented.
GDIPAPI GdipSaveAddImage(GpImage* Image, GpImage* NewImage, const EncoderParameters* Params);
// Changes the image itself. A quarter turn exchanges the sides, 40 x 30 becoming 30 x 40, so a
// width or height read earlier has to be read again.
GDIPAPI GdipImageRotateFlip(GpImage* Image, GpRotateFlipType Type);
GDIPAPI GdipCreateBitmapFromStream(IStream* Stream, GpBitmap** Bitmap);
GDIPAPI GdipCreateBitmapFromStreamICM(IStream* Stream, GpBitmap** Bitmap);
GDIPAPI GdipCreateBitmapFromFile(const Char* FileName, GpBitmap** Bitmap);
// Scan0 null: GDI+ owns zeroed pixels. Otherwise the bitmap works on the caller's memory
// (Stride bytes a row), which must outlive it.
GDIPAPI GdipCreateBitmapFromScan0(Integer Width, Integer Height, Integer Stride, GpPixelFormat Format, Byte* Scan0,
                                  GpBitmap** Bitmap);
GDIPAPI GdipCreateBitmapFromHBITMAP(HBITMAP Bitmap, HPALETTE Palette, GpBitmap** Result);
GDIPAPI GdipCreateBitmapFromGdiDib(const BITMAPINFO* Info, void* Bits, GpBitmap** Bitmap);
// The graphics supplies properties such as the resolution; what has been drawn on it is not copied
// into the new bitmap.
GDIPAPI GdipCreateBitmapFromGraphics(Integer Width, Integer Height, GpGraphics* Graphics, GpBitmap** Bitmap);
// A 32-bit bitmap of the pixels composed over Background, alpha premultiplied.
GDIPAPI GdipCreateHBITMAPFromBitmap(GpBitmap* Bitmap, HBITMAP* Result, ARGB Background);
GDIPAPI GdipBitmapGetPixel(GpBitmap* Bitmap, Integer X, Integer Y, ARGB* Color);
// Coordinates are pixels, 0..Width - 1 and 0..Height - 1. For many pixels, one GdipBitmapLockBits
// over the area avoids a call and its checks per pixel.
GDIPAPI GdipBitmapSetPixel(GpBitmap* Bitmap, Integer X, Integer Y, ARGB Color);
// 32bppARGB, 32bppPARGB, 32bppRGB and 24bppRGB views; written pixels go back on unlock.
GDIPAPI GdipBitmapLockBits(GpBitmap* Bitmap, const GpRect* Rect, UINT Flags, GpPixelFormat Format, BitmapData* Data);
// Must follow a successful lock, with the same BitmapData. Scan0 is not to be used afterwards
// unless the caller supplied the memory.
GDIPAPI GdipBitmapUnlockBits(GpBitmap* Bitmap, BitmapData* Data);
GDIPAPI GdipCloneBitmapAreaI(Integer X, Integer Y, Integer Width, Integer Height, GpPixelFormat Format,
                             GpBitmap* Source, GpBitmap** Clone);

// ---- Image attributes ---------------------------------------------------------------------

GDIPAPI GdipCreateImageAttributes(GpImageAttributes** Attributes);
GDIPAPI GdipCloneImageAttributes(const GpImageAttributes* Attributes, GpImageAttributes** Clone);
GDIPAPI GdipDisposeImageAttributes(GpImageAttributes* Attributes);
// Gives the category an identity matrix of its own, so that the settings of ColorAdjustTypeDefault
// no longer apply to it; GdipResetImageAttributes instead removes the category's settings.
GDIPAPI GdipSetImageAttributesToIdentity(GpImageAttributes* Attributes, GpColorAdjustType Type);
GDIPAPI GdipResetImageAttributes(GpImageAttributes* Attributes, GpColorAdjustType Type);
GDIPAPI GdipSetImageAttributesColorMatrix(GpImageAttributes* Attributes, GpColorAdjustType Type, BOOL Enable,
                                          const ColorMatrix* Matrix, const ColorMatrix* GrayMatrix,
                                          GpColorMatrixFlags Flags);
GDIPAPI GdipSetImageAttributesThreshold(GpImageAttributes* Attributes, GpColorAdjustType Type, BOOL Enable,
                                        REAL Threshold);
GDIPAPI GdipSetImageAttributesGamma(GpImageAttributes* Attributes, GpColorAdjustType Type, BOOL Enable, REAL Gamma);
// Enable true suspends the category's colour adjustments without deleting them, and a later call
// with false brings them back.
GDIPAPI GdipSetImageAttributesNoOp(GpImageAttributes* Attributes, GpColorAdjustType Type, BOOL Enable);
// A colour becomes transparent when its components all lie between those of Low and High,
// inclusive. The test is made component by component, not on the ARGB number as a whole; equal
// values for both select a single colour.
GDIPAPI GdipSetImageAttributesColorKeys(GpImageAttributes* Attributes, GpColorAdjustType Type, BOOL Enable,
                                        ARGB Low, ARGB High);
GDIPAPI GdipSetImageAttributesOutputChannel(GpImageAttributes* Attributes, GpColorAdjustType Type, BOOL Enable,
                                            GpColorChannelFlags Channel);
// Colour profiles are not offered: enabling one gives NotImplemented, disabling succeeds.
GDIPAPI GdipSetImageAttributesOutputChannelColorProfile(GpImageAttributes* Attributes, GpColorAdjustType Type,
                                                        BOOL Enable, const Char* FileName);
// MapSize is the number of ColorMap entries, not their size in bytes.
GDIPAPI GdipSetImageAttributesRemapTable(GpImageAttributes* Attributes, GpColorAdjustType Type, BOOL Enable,
                                         UINT MapSize, const ColorMap* Map);
GDIPAPI GdipSetImageAttributesWrapMode(GpImageAttributes* Attributes, GpWrapMode Wrap, ARGB Color, BOOL Clamp);
// Palette is input and output: its entries are replaced by the adjusted colours, so Count must be
// set and a copy kept if the original colours are needed.
GDIPAPI GdipGetImageAttributesAdjustedPalette(GpImageAttributes* Attributes, ColorPalette* Palette,
                                              GpColorAdjustType Type);

// ---- Encoders -----------------------------------------------------------------------------

// Our encoders: image/bmp, image/jpeg, image/png (and image/gif, image/tiff where offered).
GDIPAPI GdipGetImageEncodersSize(UINT* Count, UINT* Size);
// Size bytes at Encoders: Count records followed by their strings.
GDIPAPI GdipGetImageEncoders(UINT Count, UINT Size, ImageCodecInfo* Encoders);
// First step of two: allocate Size bytes, then pass the same Count and Size to
// GdipGetImageDecoders. Count * sizeof(ImageCodecInfo) is too small a buffer, because Size also
// covers data placed behind the records.
GDIPAPI GdipGetImageDecodersSize(UINT* Count, UINT* Size);
GDIPAPI GdipGetImageDecoders(UINT Count, UINT Size, ImageCodecInfo* Decoders);
// Ask here for the bytes needed, allocate them, and pass the same size to
// GdipGetEncoderParameterList; sizeof(EncoderParameters) has room for one parameter and none for
// the values it points to.
GDIPAPI GdipGetEncoderParameterListSize(GpImage* Image, const CLSID* Encoder, UINT* Size);
GDIPAPI GdipGetEncoderParameterList(GpImage* Image, const CLSID* Encoder, UINT Size, EncoderParameters* Params);

// ---- The library by name ------------------------------------------------------------------

// The entry point of this layer named Name ("GdipCreatePen1" ...), for code that loads the
// library by name; null for a name it does not have.
void (*GdiPlusProcAddress(const char* Name))();
