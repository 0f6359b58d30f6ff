// The GDI layer: handles to drawing objects, device contexts and the calls that draw on them.
//
// An HDC is a device context (window, memory bitmap, printer or recording metafile) holding the
// GDI state over a painter. Coordinates given to drawing calls are logical; the map mode, the
// window/viewport origins and extents and the layout (LAYOUT_RTL mirrors x) turn them into
// device pixels. Text is measured and drawn through the platform's text engine, so every kind
// of device measures identically.
//
// Handles are pointers to platform objects. Calls given a handle that is null, deleted or of the
// wrong kind fail the way GDI does (0/false/null) instead of crashing.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/rtl/PlatformTypes.h"
#include "platform/rtl/System.h"
#include "platform/text/TextEngine.h"

class TStream;

BOOL SetRect(TRect* R, Integer Left, Integer Top, Integer Right, Integer Bottom);
BOOL SetRectEmpty(TRect* R);
BOOL CopyRect(TRect* Dst, const TRect* Src);
BOOL IsRectEmpty(const TRect* R);
BOOL EqualRect(const TRect* A, const TRect* B);
BOOL PtInRect(const TRect* R, TPoint P);
BOOL OffsetRect(TRect* R, Integer dx, Integer dy);
BOOL InflateRect(TRect* R, Integer dx, Integer dy);
// Both give false and an empty Dst when the result is empty.
BOOL IntersectRect(TRect* Dst, const TRect* A, const TRect* B);
BOOL UnionRect(TRect* Dst, const TRect* A, const TRect* B);
BOOL SubtractRect(TRect* Dst, const TRect* A, const TRect* B);
Integer MulDiv(Integer Number, Integer Numerator, Integer Denominator);  // rounded; -1 on /0

// ---- Handles -------------------------------------------------------------------------------

// Base of every drawing object behind a handle.
class TGdiObject {
 public:
  virtual ~TGdiObject();
  TGdiObject(const TGdiObject&) = delete;
  TGdiObject& operator=(const TGdiObject&) = delete;

 protected:
  TGdiObject() = default;
};
class TGdiFont : public TGdiObject {};
class TGdiPen : public TGdiObject {};
class TGdiBrush : public TGdiObject {};
class TGdiBitmap : public TGdiObject {};
class TGdiRegion : public TGdiObject {};
class TGdiPalette : public TGdiObject {};

// GetObjectType results.
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_PAL = 5;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;
constexpr DWORD OBJ_MEMDC = 10;
constexpr DWORD OBJ_EXTPEN = 11;
constexpr DWORD OBJ_ENHMETADC = 12;
constexpr DWORD OBJ_ENHMETAFILE = 13;

// GetStockObject indexes.
constexpr Integer WHITE_BRUSH = 0;
constexpr Integer LTGRAY_BRUSH = 1;
constexpr Integer GRAY_BRUSH = 2;
constexpr Integer DKGRAY_BRUSH = 3;
constexpr Integer BLACK_BRUSH = 4;
constexpr Integer NULL_BRUSH = 5;
constexpr Integer HOLLOW_BRUSH = NULL_BRUSH;
constexpr Integer WHITE_PEN = 6;
constexpr Integer BLACK_PEN = 7;
constexpr Integer NULL_PEN = 8;
constexpr Integer OEM_FIXED_FONT = 10;
constexpr Integer ANSI_FIXED_FONT = 11;
constexpr Integer ANSI_VAR_FONT = 12;
constexpr Integer SYSTEM_FONT = 13;
constexpr Integer DEVICE_DEFAULT_FONT = 14;
constexpr Integer DEFAULT_PALETTE = 15;
constexpr Integer SYSTEM_FIXED_FONT = 16;
constexpr Integer DEFAULT_GUI_FONT = 17;
constexpr Integer DC_BRUSH = 18;
constexpr Integer DC_PEN = 19;

HGDIOBJ GetStockObject(Integer Index);
DWORD GetObjectType(HGDIOBJ Obj);
// Copies the object's description (LOGFONT, LOGPEN, EXTLOGPEN, LOGBRUSH, BITMAP, DIBSECTION)
// into Buffer, at most Size bytes; returns the bytes copied, or the size needed when Buffer is
// null; 0 on an invalid handle.
Integer GetObject(HGDIOBJ Obj, Integer Size, void* Buffer);
// Frees the object. Stock objects are left alone (true); an object selected into a DC is not
// freed (false).
BOOL DeleteObject(HGDIOBJ Obj);

// ---- Fonts ---------------------------------------------------------------------------------

constexpr Integer LF_FACESIZE = 32;

struct LOGFONT {
  LONG lfHeight = 0;       // logical units; < 0 character height, > 0 cell height
  LONG lfWidth = 0;
  LONG lfEscapement = 0;   // tenths of a degree, counter-clockwise
  LONG lfOrientation = 0;
  LONG lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  Char lfFaceName[LF_FACESIZE] = {};
};
using LOGFONTW = LOGFONT;
using TLogFont = LOGFONT;

// Copies a face name into lfFaceName (cut to 31 characters).
void SetLogFontFaceName(LOGFONT& LogFont, StringView Name);
String LogFontFaceName(const LOGFONT& LogFont);

constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE CLEARTYPE_QUALITY = 5;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

using TEXTMETRIC = TTextMetric;
using TEXTMETRICW = TTextMetric;
using OUTLINETEXTMETRIC = TOutlineTextMetric;
using OUTLINETEXTMETRICW = TOutlineTextMetric;
// ABC comes from the text engine.

HFONT CreateFontIndirect(const LOGFONT* LogFont);
HFONT CreateFont(Integer Height, Integer Width, Integer Escapement, Integer Orientation, Integer Weight,
                 DWORD Italic, DWORD Underline, DWORD StrikeOut, DWORD CharSet, DWORD OutPrecision,
                 DWORD ClipPrecision, DWORD Quality, DWORD PitchAndFamily, const Char* FaceName);

// ---- Pens ----------------------------------------------------------------------------------

constexpr UINT PS_SOLID = 0;
constexpr UINT PS_DASH = 1;
constexpr UINT PS_DOT = 2;
constexpr UINT PS_DASHDOT = 3;
constexpr UINT PS_DASHDOTDOT = 4;
constexpr UINT PS_NULL = 5;
constexpr UINT PS_INSIDEFRAME = 6;
constexpr UINT PS_USERSTYLE = 7;
constexpr UINT PS_ALTERNATE = 8;
constexpr UINT PS_STYLE_MASK = 0x0000000F;
constexpr UINT PS_ENDCAP_ROUND = 0x00000000;
constexpr UINT PS_ENDCAP_SQUARE = 0x00000100;
constexpr UINT PS_ENDCAP_FLAT = 0x00000200;
constexpr UINT PS_ENDCAP_MASK = 0x00000F00;
constexpr UINT PS_JOIN_ROUND = 0x00000000;
constexpr UINT PS_JOIN_BEVEL = 0x00001000;
constexpr UINT PS_JOIN_MITER = 0x00002000;
constexpr UINT PS_JOIN_MASK = 0x0000F000;
constexpr UINT PS_COSMETIC = 0x00000000;
constexpr UINT PS_GEOMETRIC = 0x00010000;
constexpr UINT PS_TYPE_MASK = 0x000F0000;

struct LOGPEN {
  UINT lopnStyle = PS_SOLID;
  TPoint lopnWidth;  // X is the width; Y unused
  COLORREF lopnColor = 0;
};

// EXTLOGPEN: GetObject copies the fixed part followed by all elpNumEntries style entries, so
// ask for the size first (Buffer null) when the pen has a user style.
struct EXTLOGPEN {
  DWORD elpPenStyle = 0;
  DWORD elpWidth = 0;
  UINT elpBrushStyle = 0;
  COLORREF elpColor = 0;
  UInt64 elpHatch = 0;
  DWORD elpNumEntries = 0;
  DWORD elpStyleEntry[1] = {};
};

struct LOGBRUSH;
HPEN CreatePen(Integer Style, Integer Width, COLORREF Color);
HPEN CreatePenIndirect(const LOGPEN* LogPen);
// PS_USERSTYLE takes StyleCount dash/gap lengths (logical units for geometric pens).
HPEN ExtCreatePen(DWORD Style, DWORD Width, const LOGBRUSH* Brush, DWORD StyleCount, const DWORD* StyleEntries);

// ---- Brushes -------------------------------------------------------------------------------

constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;
constexpr UINT BS_DIBPATTERN = 5;
constexpr UINT BS_DIBPATTERNPT = 6;

constexpr Integer HS_HORIZONTAL = 0;
constexpr Integer HS_VERTICAL = 1;
constexpr Integer HS_FDIAGONAL = 2;
constexpr Integer HS_BDIAGONAL = 3;
constexpr Integer HS_CROSS = 4;
constexpr Integer HS_DIAGCROSS = 5;

struct LOGBRUSH {
  UINT lbStyle = BS_SOLID;
  COLORREF lbColor = 0;
  UInt64 lbHatch = 0;  // hatch style, or the HBITMAP of a pattern brush
};

HBRUSH CreateSolidBrush(COLORREF Color);
HBRUSH CreateHatchBrush(Integer Hatch, COLORREF Color);
// The bitmap is copied; a monochrome pattern draws its 0 bits in the text colour and its 1 bits
// in the background colour of the DC.
HBRUSH CreatePatternBrush(HBITMAP Bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* LogBrush);
// A brush of a system colour, shared and never freed.
HBRUSH GetSysColorBrush(Integer Index);

// ---- Bitmaps -------------------------------------------------------------------------------

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;

struct BITMAP {
  LONG bmType = 0;
  LONG bmWidth = 0;
  LONG bmHeight = 0;
  LONG bmWidthBytes = 0;  // bytes per row, rounded to 16 bits as GDI does
  WORD bmPlanes = 1;
  WORD bmBitsPixel = 0;
  void* bmBits = nullptr;  // DIB sections only
};

struct BITMAPINFOHEADER {
  DWORD biSize = 40;
  LONG biWidth = 0;
  LONG biHeight = 0;  // > 0 bottom-up rows, < 0 top-down
  WORD biPlanes = 1;
  WORD biBitCount = 0;
  DWORD biCompression = BI_RGB;
  DWORD biSizeImage = 0;
  LONG biXPelsPerMeter = 0;
  LONG biYPelsPerMeter = 0;
  DWORD biClrUsed = 0;
  DWORD biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
  BYTE rgbBlue = 0;
  BYTE rgbGreen = 0;
  BYTE rgbRed = 0;
  BYTE rgbReserved = 0;
};

// Followed in memory by the colour table (biClrUsed entries, or 2^biBitCount for <= 8 bits;
// three DWORD masks for BI_BITFIELDS).
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3] = {};
};

// Bytes per DIB row: rows are padded to 32 bits. 0 when the row would not fit an Integer (or
// Width is negative).
constexpr Integer DibRowBytes(Integer Width, Integer BitCount) {
  const int64_t bytes = ((int64_t(Width) * BitCount + 31) / 32) * 4;
  return bytes < 0 || bytes > 0x7FFFFFFF ? 0 : Integer(bytes);
}

// Planes must be 1; BitCount 1 (monochrome), 4, 8, 16, 24 or 32. Bits (rows padded to 16 bits,
// top-down, as GDI's device-dependent bitmaps) may be null (contents black).
HBITMAP CreateBitmap(Integer Width, Integer Height, UINT Planes, UINT BitCount, const void* Bits);
// A bitmap compatible with the DC: a memory DC gives the format of its selected bitmap (the 1x1
// monochrome one of a fresh memory DC makes a monochrome bitmap); other DCs and null give 32 bits.
HBITMAP CreateCompatibleBitmap(HDC DC, Integer Width, Integer Height);
// A DIB whose pixels the caller reaches through *Bits. The pixels are the bitmap's own memory,
// so only 32-bit BI_RGB top-down DIBs (biHeight < 0) are offered; other formats give null.
HBITMAP CreateDIBSection(HDC DC, const BITMAPINFO* Info, UINT Usage, void** Bits, void* Section, DWORD Offset);
TSize GetBitmapDimension(HBITMAP Bitmap);
// Copies rows [Start, Start + Lines) of the bitmap as a DIB in Info's format (1, 4, 8, 24 or
// 32 bits, BI_RGB). Bits null: fills Info's header (size, biSizeImage, colour table) only.
// Returns the number of rows copied (or, Bits null, the bitmap height); 0 on failure.
Integer GetDIBits(HDC DC, HBITMAP Bitmap, UINT Start, UINT Lines, void* Bits, BITMAPINFO* Info, UINT Usage);
// Writes rows of a DIB into the bitmap; returns the rows written.
Integer SetDIBits(HDC DC, HBITMAP Bitmap, UINT Start, UINT Lines, const void* Bits, const BITMAPINFO* Info,
                  UINT Usage);

// ---- Icons ---------------------------------------------------------------------------------

// An icon: an AND mask (white = transparent) and a colour image XORed over what the mask
// leaves (black where transparent); a 32-bit colour image with alpha is drawn blended.
struct ICONINFO {
  BOOL fIcon = true;
  DWORD xHotspot = 0;
  DWORD yHotspot = 0;
  HBITMAP hbmMask = nullptr;   // monochrome; without hbmColor twice as high (AND over XOR)
  HBITMAP hbmColor = nullptr;  // may be null: a monochrome icon
};
// The bitmaps are copied. Null without a mask or when the sizes disagree.
HICON CreateIconIndirect(const ICONINFO* Info);
// Fills Info with new bitmaps (a monochrome mask and a colour bitmap) the caller deletes.
BOOL GetIconInfo(HICON Icon, ICONINFO* Info);
BOOL DestroyIcon(HICON Icon);
constexpr UINT DI_MASK = 0x0001;
constexpr UINT DI_IMAGE = 0x0002;
constexpr UINT DI_NORMAL = 0x0003;
constexpr UINT DI_COMPAT = 0x0004;
constexpr UINT DI_DEFAULTSIZE = 0x0008;
// Width/Height 0 (or DI_DEFAULTSIZE): the icon's own size. DI_MASK alone copies the mask,
// DI_IMAGE alone the colour image, DI_NORMAL draws the icon transparently. Step and
// FlickerFreeBrush are not used.
BOOL DrawIconEx(HDC DC, Integer X, Integer Y, HICON Icon, Integer Width, Integer Height, UINT Step,
                HBRUSH FlickerFreeBrush, UINT Flags);
BOOL DrawIcon(HDC DC, Integer X, Integer Y, HICON Icon);

// ---- Palettes ------------------------------------------------------------------------------

// Every device here is true-colour: palettes only carry colour tables (bitmaps of 8 bits and
// fewer), and selecting or realising one changes no colour.
struct PALETTEENTRY {
  BYTE peRed = 0;
  BYTE peGreen = 0;
  BYTE peBlue = 0;
  BYTE peFlags = 0;
};
// Followed in memory by the other palNumEntries - 1 entries.
struct LOGPALETTE {
  WORD palVersion = 0x300;
  WORD palNumEntries = 0;
  PALETTEENTRY palPalEntry[1];
};
// Null when LogPalette is null or has no entries.
HPALETTE CreatePalette(const LOGPALETTE* LogPalette);
// Copies entries [Start, Start + Count) (cut to the palette) and returns how many; Entries null
// gives the number of entries. 0 on an invalid handle. GetObject of a palette gives that
// number as a WORD.
UINT GetPaletteEntries(HPALETTE Palette, UINT Start, UINT Count, PALETTEENTRY* Entries);
// Returns the palette selected before (null on failure).
HPALETTE SelectPalette(HDC DC, HPALETTE Palette, BOOL ForceBackground);
// The number of entries mapped into the system palette: none on a true-colour device.
UINT RealizePalette(HDC DC);

// ---- Regions -------------------------------------------------------------------------------

constexpr Integer RGN_AND = 1;
constexpr Integer RGN_OR = 2;
constexpr Integer RGN_XOR = 3;
constexpr Integer RGN_DIFF = 4;
constexpr Integer RGN_COPY = 5;
// Region results (ERROR of GDI is RGN_ERROR here).
constexpr Integer RGN_ERROR = 0;
constexpr Integer NULLREGION = 1;
constexpr Integer SIMPLEREGION = 2;
constexpr Integer COMPLEXREGION = 3;
// Polygon fill modes.
constexpr Integer ALTERNATE = 1;
constexpr Integer WINDING = 2;

HRGN CreateRectRgn(Integer Left, Integer Top, Integer Right, Integer Bottom);
HRGN CreateRectRgnIndirect(const TRect* R);
HRGN CreateEllipticRgn(Integer Left, Integer Top, Integer Right, Integer Bottom);
HRGN CreateEllipticRgnIndirect(const TRect* R);
HRGN CreateRoundRectRgn(Integer Left, Integer Top, Integer Right, Integer Bottom, Integer WidthEllipse,
                        Integer HeightEllipse);
HRGN CreatePolygonRgn(const TPoint* Points, Integer Count, Integer FillMode);
HRGN CreatePolyPolygonRgn(const TPoint* Points, const Integer* Counts, Integer Polygons, Integer FillMode);
// Dest = Src1 op Src2 (RGN_COPY uses Src1 only); Dest may be one of the sources.
Integer CombineRgn(HRGN Dest, HRGN Src1, HRGN Src2, Integer Mode);
Integer OffsetRgn(HRGN Rgn, Integer dx, Integer dy);
BOOL SetRectRgn(HRGN Rgn, Integer Left, Integer Top, Integer Right, Integer Bottom);
BOOL PtInRegion(HRGN Rgn, Integer X, Integer Y);
BOOL RectInRegion(HRGN Rgn, const TRect* R);
Integer GetRgnBox(HRGN Rgn, TRect* Box);
BOOL EqualRgn(HRGN A, HRGN B);
// The region as its rectangles (top to bottom, left to right).
std::vector<TRect> GetRegionRects(HRGN Rgn);
BOOL FillRgn(HDC DC, HRGN Rgn, HBRUSH Brush);
BOOL FrameRgn(HDC DC, HRGN Rgn, HBRUSH Brush, Integer Width, Integer Height);
BOOL PaintRgn(HDC DC, HRGN Rgn);
BOOL InvertRgn(HDC DC, HRGN Rgn);

// ---- Device contexts -----------------------------------------------------------------------

// A memory DC with a 1x1 monochrome bitmap selected; DC (may be null) gives the resolution.
HDC CreateCompatibleDC(HDC DC);
// Frees a memory, printer or metafile DC (a metafile DC that was not closed is discarded).
BOOL DeleteDC(HDC DC);
// The screen as an information DC (what GetDC of no window gives): 96 dpi, 32 bits, fonts and
// text metrics work, nothing is drawn. Free it with ReleaseScreenDC (or DeleteDC).
HDC GetScreenDC();
Integer ReleaseScreenDC(HDC DC);  // 1 when DC was a screen DC, else 0
// Printer DCs: the device state is taken up again as at creation; a printer DC of the printing
// layer takes the paper, orientation and resolution of DevMode (a DEVMODE) outside a page.
// Returns DC, or null when it is not a live DC or the new setup is refused.
HDC ResetDC(HDC DC, const void* DevMode);
HGDIOBJ SelectObject(HDC DC, HGDIOBJ Obj);
HGDIOBJ GetCurrentObject(HDC DC, UINT ObjectType);
// SaveDC returns the new level (>= 1) or 0; RestoreDC takes a level, or a negative count back
// from the current one.
Integer SaveDC(HDC DC);
BOOL RestoreDC(HDC DC, Integer SavedDC);

constexpr Integer TRANSPARENT = 1;
constexpr Integer OPAQUE = 2;
Integer SetBkMode(HDC DC, Integer Mode);
Integer GetBkMode(HDC DC);
COLORREF SetBkColor(HDC DC, COLORREF Color);
COLORREF GetBkColor(HDC DC);
COLORREF SetTextColor(HDC DC, COLORREF Color);
COLORREF GetTextColor(HDC DC);
COLORREF SetDCBrushColor(HDC DC, COLORREF Color);
COLORREF SetDCPenColor(HDC DC, COLORREF Color);

constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT TA_RTLREADING = 256;
constexpr UINT TA_MASK = TA_BASELINE + TA_CENTER + TA_UPDATECP + TA_RTLREADING;
constexpr UINT GDI_ERROR = 0xFFFFFFFFu;
UINT SetTextAlign(HDC DC, UINT Align);
UINT GetTextAlign(HDC DC);
Integer SetTextCharacterExtra(HDC DC, Integer Extra);
Integer GetTextCharacterExtra(HDC DC);

constexpr Integer R2_BLACK = 1;
constexpr Integer R2_NOTMERGEPEN = 2;
constexpr Integer R2_MASKNOTPEN = 3;
constexpr Integer R2_NOTCOPYPEN = 4;
constexpr Integer R2_MASKPENNOT = 5;
constexpr Integer R2_NOT = 6;
constexpr Integer R2_XORPEN = 7;
constexpr Integer R2_NOTMASKPEN = 8;
constexpr Integer R2_MASKPEN = 9;
constexpr Integer R2_NOTXORPEN = 10;
constexpr Integer R2_NOP = 11;
constexpr Integer R2_MERGENOTPEN = 12;
constexpr Integer R2_COPYPEN = 13;
constexpr Integer R2_MERGEPENNOT = 14;
constexpr Integer R2_MERGEPEN = 15;
constexpr Integer R2_WHITE = 16;
// Mixes apply on bitmap devices; vector devices (printer, PDF) draw R2_COPYPEN.
Integer SetROP2(HDC DC, Integer Mode);
Integer GetROP2(HDC DC);

constexpr Integer BLACKONWHITE = 1;
constexpr Integer WHITEONBLACK = 2;
constexpr Integer COLORONCOLOR = 3;
constexpr Integer HALFTONE = 4;
constexpr Integer STRETCH_ANDSCANS = BLACKONWHITE;
constexpr Integer STRETCH_ORSCANS = WHITEONBLACK;
constexpr Integer STRETCH_DELETESCANS = COLORONCOLOR;
constexpr Integer STRETCH_HALFTONE = HALFTONE;
// Shrinking a black and white source, BLACKONWHITE keeps black (merged pixels ANDed) and
// WHITEONBLACK keeps white (ORed); HALFTONE smooths; COLORONCOLOR and colour sources take the
// nearest pixel.
Integer SetStretchBltMode(HDC DC, Integer Mode);
Integer GetStretchBltMode(HDC DC);
Integer SetPolyFillMode(HDC DC, Integer Mode);
Integer GetPolyFillMode(HDC DC);
BOOL SetBrushOrgEx(HDC DC, Integer X, Integer Y, TPoint* Old);

// Map modes.
constexpr Integer MM_TEXT = 1;
constexpr Integer MM_LOMETRIC = 2;
constexpr Integer MM_HIMETRIC = 3;
constexpr Integer MM_LOENGLISH = 4;
constexpr Integer MM_HIENGLISH = 5;
constexpr Integer MM_TWIPS = 6;
constexpr Integer MM_ISOTROPIC = 7;
constexpr Integer MM_ANISOTROPIC = 8;
Integer SetMapMode(HDC DC, Integer Mode);
Integer GetMapMode(HDC DC);
BOOL SetWindowOrgEx(HDC DC, Integer X, Integer Y, TPoint* Old);
BOOL GetWindowOrgEx(HDC DC, TPoint* P);
BOOL SetWindowExtEx(HDC DC, Integer X, Integer Y, TSize* Old);
BOOL GetWindowExtEx(HDC DC, TSize* S);
BOOL SetViewportOrgEx(HDC DC, Integer X, Integer Y, TPoint* Old);
BOOL GetViewportOrgEx(HDC DC, TPoint* P);
BOOL SetViewportExtEx(HDC DC, Integer X, Integer Y, TSize* Old);
BOOL GetViewportExtEx(HDC DC, TSize* S);
BOOL OffsetWindowOrgEx(HDC DC, Integer dx, Integer dy, TPoint* Old);
BOOL OffsetViewportOrgEx(HDC DC, Integer dx, Integer dy, TPoint* Old);
BOOL LPtoDP(HDC DC, TPoint* Points, Integer Count);
BOOL DPtoLP(HDC DC, TPoint* Points, Integer Count);

constexpr DWORD LAYOUT_RTL = 0x00000001;
constexpr DWORD LAYOUT_BITMAPORIENTATIONPRESERVED = 0x00000008;
// LAYOUT_RTL mirrors the x axis: logical x = 0 is the right edge of the device.
DWORD SetLayout(HDC DC, DWORD Layout);
DWORD GetLayout(HDC DC);

// Clipping. SelectClipRgn/ExtSelectClipRgn take device coordinates (the region is copied;
// null removes the clip); IntersectClipRect/ExcludeClipRect take logical ones.
Integer SelectClipRgn(HDC DC, HRGN Rgn);
Integer ExtSelectClipRgn(HDC DC, HRGN Rgn, Integer Mode);
Integer IntersectClipRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom);
Integer ExcludeClipRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom);
Integer OffsetClipRgn(HDC DC, Integer dx, Integer dy);
// 1 and Rgn set to the clip (device coordinates), 0 when there is none, -1 on error.
Integer GetClipRgn(HDC DC, HRGN Rgn);
// Logical bounds of what can be drawn.
Integer GetClipBox(HDC DC, TRect* R);
// Makes the current clip the meta region; later clips are intersected with it.
Integer SetMetaRgn(HDC DC);
BOOL PtVisible(HDC DC, Integer X, Integer Y);
BOOL RectVisible(HDC DC, const TRect* R);

// Lines and shapes (outlines with the pen, interiors with the brush).
BOOL MoveToEx(HDC DC, Integer X, Integer Y, TPoint* Old);
BOOL GetCurrentPositionEx(HDC DC, TPoint* P);
BOOL LineTo(HDC DC, Integer X, Integer Y);
BOOL Polyline(HDC DC, const TPoint* Points, Integer Count);
BOOL PolylineTo(HDC DC, const TPoint* Points, Integer Count);
BOOL Polygon(HDC DC, const TPoint* Points, Integer Count);
BOOL PolyPolygon(HDC DC, const TPoint* Points, const Integer* Counts, Integer Polygons);
BOOL PolyPolyline(HDC DC, const TPoint* Points, const DWORD* Counts, DWORD Polylines);
BOOL PolyBezier(HDC DC, const TPoint* Points, DWORD Count);
BOOL Rectangle(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom);
BOOL RoundRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer Width, Integer Height);
BOOL Ellipse(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom);
// Arcs run counter-clockwise from the radial through (XStart, YStart) to the one through (XEnd, YEnd).
BOOL Arc(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer XStart, Integer YStart,
         Integer XEnd, Integer YEnd);
BOOL Pie(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer XStart, Integer YStart,
         Integer XEnd, Integer YEnd);
BOOL Chord(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer XStart, Integer YStart,
           Integer XEnd, Integer YEnd);
// FillRect/FrameRect take a brush handle, or a system colour index + 1 as GDI allows.
Integer FillRect(HDC DC, const TRect* R, HBRUSH Brush);
Integer FrameRect(HDC DC, const TRect* R, HBRUSH Brush);
BOOL InvertRect(HDC DC, const TRect* R);
BOOL DrawFocusRect(HDC DC, const TRect* R);
COLORREF SetPixel(HDC DC, Integer X, Integer Y, COLORREF Color);
BOOL SetPixelV(HDC DC, Integer X, Integer Y, COLORREF Color);
// CLR_INVALID outside the bitmap or on a device without pixels.
COLORREF GetPixel(HDC DC, Integer X, Integer Y);

// DrawEdge.
constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
constexpr UINT BDR_OUTER = 0x0003;
constexpr UINT BDR_INNER = 0x000C;
constexpr UINT BDR_RAISED = 0x0005;
constexpr UINT BDR_SUNKEN = 0x000A;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_TOPLEFT = BF_TOP | BF_LEFT;
constexpr UINT BF_TOPRIGHT = BF_TOP | BF_RIGHT;
constexpr UINT BF_BOTTOMLEFT = BF_BOTTOM | BF_LEFT;
constexpr UINT BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_DIAGONAL = 0x0010;
constexpr UINT BF_MIDDLE = 0x0800;
constexpr UINT BF_SOFT = 0x1000;
constexpr UINT BF_ADJUST = 0x2000;
constexpr UINT BF_FLAT = 0x4000;
constexpr UINT BF_MONO = 0x8000;
// Draws the edge inside R; with BF_ADJUST shrinks R to the area inside it.
BOOL DrawEdge(HDC DC, TRect* R, UINT Edge, UINT Flags);

// DrawFrameControl.
constexpr UINT DFC_CAPTION = 1;
constexpr UINT DFC_MENU = 2;
constexpr UINT DFC_SCROLL = 3;
constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFCS_CAPTIONCLOSE = 0x0000;
constexpr UINT DFCS_CAPTIONMIN = 0x0001;
constexpr UINT DFCS_CAPTIONMAX = 0x0002;
constexpr UINT DFCS_CAPTIONRESTORE = 0x0003;
constexpr UINT DFCS_CAPTIONHELP = 0x0004;
constexpr UINT DFCS_MENUARROW = 0x0000;
constexpr UINT DFCS_MENUCHECK = 0x0001;
constexpr UINT DFCS_MENUBULLET = 0x0002;
constexpr UINT DFCS_SCROLLUP = 0x0000;
constexpr UINT DFCS_SCROLLDOWN = 0x0001;
constexpr UINT DFCS_SCROLLLEFT = 0x0002;
constexpr UINT DFCS_SCROLLRIGHT = 0x0003;
constexpr UINT DFCS_SCROLLCOMBOBOX = 0x0005;
constexpr UINT DFCS_BUTTONCHECK = 0x0000;
constexpr UINT DFCS_BUTTONRADIOIMAGE = 0x0001;
constexpr UINT DFCS_BUTTONRADIOMASK = 0x0002;
constexpr UINT DFCS_BUTTONRADIO = 0x0004;
constexpr UINT DFCS_BUTTON3STATE = 0x0008;
constexpr UINT DFCS_BUTTONPUSH = 0x0010;
constexpr UINT DFCS_INACTIVE = 0x0100;
constexpr UINT DFCS_PUSHED = 0x0200;
constexpr UINT DFCS_HOT = 0x1000;
constexpr UINT DFCS_CHECKED = 0x0400;
constexpr UINT DFCS_ADJUSTRECT = 0x2000;
constexpr UINT DFCS_FLAT = 0x4000;
constexpr UINT DFCS_MONO = 0x8000;
BOOL DrawFrameControl(HDC DC, TRect* R, UINT Type, UINT State);

// Raster operations: the ternary code in bits 16..23 (bit i of it is the result for
// pattern = bit 2 of i, source = bit 1, destination = bit 0), as GDI encodes them.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
// Pixels: the ternary operation applies bit by bit on bitmap devices, and through the
// painter's own raster operations on other raster painters for SRCAND, SRCPAINT, SRCINVERT,
// SRCERASE, NOTSRCERASE and NOTSRCCOPY. Devices without readable pixels (printer, PDF, metafile
// replayed there) draw the source as a picture with alpha: pixels whose result is the
// destination (a mask's white under SRCAND, the 1 bits under 0x00B8074A) are left out, pixels
// whose result does not depend on it are drawn, and the rest take the source (so a mask under
// SRCAND followed by the colour image under SRCINVERT draws an icon); PATCOPY paints the
// pattern. A monochrome source is expanded with the destination's text colour
// (0 bits) and background colour (1 bits); a colour source blitted onto a monochrome
// destination turns pixels of the source DC's background colour white, others black.
BOOL BitBlt(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src, Integer XSrc, Integer YSrc,
            DWORD Rop);
BOOL StretchBlt(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src, Integer XSrc,
                Integer YSrc, Integer WidthSrc, Integer HeightSrc, DWORD Rop);
BOOL PatBlt(HDC DC, Integer X, Integer Y, Integer Width, Integer Height, DWORD Rop);
// Source rectangle in DIB coordinates (y up from the bottom row for bottom-up DIBs, as GDI).
// Returns the number of scan lines drawn, 0 on failure.
Integer StretchDIBits(HDC DC, Integer XDest, Integer YDest, Integer DestWidth, Integer DestHeight, Integer XSrc,
                      Integer YSrc, Integer SrcWidth, Integer SrcHeight, const void* Bits, const BITMAPINFO* Info,
                      UINT Usage, DWORD Rop);
Integer SetDIBitsToDevice(HDC DC, Integer XDest, Integer YDest, DWORD Width, DWORD Height, Integer XSrc,
                          Integer YSrc, UINT StartScan, UINT Lines, const void* Bits, const BITMAPINFO* Info,
                          UINT Usage);

// GetDeviceCaps.
constexpr Integer DRIVERVERSION = 0;
constexpr Integer TECHNOLOGY = 2;
constexpr Integer HORZSIZE = 4;
constexpr Integer VERTSIZE = 6;
constexpr Integer HORZRES = 8;
constexpr Integer VERTRES = 10;
constexpr Integer BITSPIXEL = 12;
constexpr Integer PLANES = 14;
constexpr Integer NUMBRUSHES = 16;
constexpr Integer NUMPENS = 18;
constexpr Integer NUMFONTS = 22;
constexpr Integer NUMCOLORS = 24;
constexpr Integer RASTERCAPS = 38;
constexpr Integer ASPECTX = 40;
constexpr Integer ASPECTY = 42;
constexpr Integer ASPECTXY = 44;
constexpr Integer LOGPIXELSX = 88;
constexpr Integer LOGPIXELSY = 90;
constexpr Integer SIZEPALETTE = 104;
constexpr Integer PHYSICALWIDTH = 110;
constexpr Integer PHYSICALHEIGHT = 111;
constexpr Integer PHYSICALOFFSETX = 112;
constexpr Integer PHYSICALOFFSETY = 113;
constexpr Integer DT_PLOTTER = 0;
constexpr Integer DT_RASDISPLAY = 1;
constexpr Integer DT_RASPRINTER = 2;
constexpr Integer DT_METAFILE = 5;
constexpr Integer RC_BITBLT = 1;
constexpr Integer RC_STRETCHBLT = 0x0800;
constexpr Integer RC_STRETCHDIB = 0x2000;
constexpr Integer RC_DI_BITMAP = 0x0080;
Integer GetDeviceCaps(HDC DC, Integer Index);

// Printing (printer DCs; on other DCs they fail with a value <= 0).
struct DOCINFO {
  Integer cbSize = sizeof(DOCINFO);
  const Char* lpszDocName = nullptr;
  const Char* lpszOutput = nullptr;
  const Char* lpszDatatype = nullptr;
  DWORD fwType = 0;
};
Integer StartDoc(HDC DC, const DOCINFO* Info);
Integer StartPage(HDC DC);
Integer EndPage(HDC DC);
Integer EndDoc(HDC DC);
Integer AbortDoc(HDC DC);

// ---- Text ----------------------------------------------------------------------------------

constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;
constexpr UINT ETO_GLYPH_INDEX = 0x0010;
constexpr UINT ETO_RTLREADING = 0x0080;
constexpr UINT ETO_IGNORELANGUAGE = 0x1000;
constexpr UINT ETO_PDY = 0x2000;

BOOL TextOut(HDC DC, Integer X, Integer Y, const Char* Text, Integer Count);
// Dx: the advance of every UTF-16 unit (glyph with ETO_GLYPH_INDEX) in logical units; with
// ETO_PDY pairs of x and y advances (y ignored). R: the opaquing/clipping rectangle.
BOOL ExtTextOut(HDC DC, Integer X, Integer Y, UINT Options, const TRect* R, const Char* Text, UINT Count,
                const Integer* Dx);
BOOL GetTextExtentPoint32(HDC DC, const Char* Text, Integer Count, TSize* Size);
// Fit (may be null): characters that fit in MaxExtent (< 0: no limit); Dx (may be null): the
// partial extents (entry i: width of characters 0..i), for all Count characters.
BOOL GetTextExtentExPoint(HDC DC, const Char* Text, Integer Count, Integer MaxExtent, Integer* Fit, Integer* Dx,
                          TSize* Size);
BOOL GetTextMetrics(HDC DC, TEXTMETRIC* Metric);
// Size (of the caller's buffer, 0 with Metric null gives the size needed). Returns 0 on failure.
UINT GetOutlineTextMetrics(HDC DC, UINT Size, OUTLINETEXTMETRIC* Metric);
BOOL GetCharWidth32(HDC DC, UINT First, UINT Last, Integer* Widths);
BOOL GetCharABCWidths(HDC DC, UINT First, UINT Last, ABC* Widths);
// Table 0: the whole font file; otherwise a table tag (see FontData.h). GDI_ERROR on failure.
DWORD GetFontData(HDC DC, DWORD Table, DWORD Offset, void* Buffer, DWORD Size);
Integer GetTextFace(HDC DC, Integer Count, Char* FaceName);
// ANSI forms: the bytes are text in the system code page (one UTF-16 unit per byte), so Dx
// and the partial extents keep their one entry per byte. The outline metrics are the same
// structure as the wide form's (its names stay UTF-16).
using OUTLINETEXTMETRICA = TOutlineTextMetric;
BOOL ExtTextOutA(HDC DC, Integer X, Integer Y, UINT Options, const TRect* R, const char* Text, UINT Count,
                 const Integer* Dx);
BOOL GetTextExtentExPointA(HDC DC, const char* Text, Integer Count, Integer MaxExtent, Integer* Fit, Integer* Dx,
                           TSize* Size);
UINT GetOutlineTextMetricsA(HDC DC, UINT Size, OUTLINETEXTMETRICA* Metric);
// The engine font selected into the DC at its device size (for platform code that shapes itself).
const TTextFont* GetDCTextFont(HDC DC);

// DrawText / DrawTextEx.
constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_TABSTOP = 0x00000080;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_INTERNAL = 0x00001000;
constexpr UINT DT_EDITCONTROL = 0x00002000;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_MODIFYSTRING = 0x00010000;
constexpr UINT DT_RTLREADING = 0x00020000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
constexpr UINT DT_NOFULLWIDTHCHARBREAK = 0x00080000;
constexpr UINT DT_HIDEPREFIX = 0x00100000;
constexpr UINT DT_PREFIXONLY = 0x00200000;

struct DRAWTEXTPARAMS {
  UINT cbSize = sizeof(DRAWTEXTPARAMS);
  Integer iTabLength = 0;  // in average character widths
  Integer iLeftMargin = 0;
  Integer iRightMargin = 0;
  UINT uiLengthDrawn = 0;
};

// Count -1: Text is null-terminated. Returns the height of the text (logical units), 0 on
// failure; with DT_CALCRECT, R gets the bounds of the text instead of drawing it (its right
// edge moves to the widest line; with DT_WORDBREAK the width is kept and lines break there).
// DT_MODIFYSTRING is ignored: the caller's text is never written to.
Integer DrawText(HDC DC, const Char* Text, Integer Count, TRect* R, UINT Format);
Integer DrawTextEx(HDC DC, const Char* Text, Integer Count, TRect* R, UINT Format, DRAWTEXTPARAMS* Params);

// ---- Enhanced metafiles --------------------------------------------------------------------

// Record types of our metafile format (EMR_ names for the calls they record).
enum TEmrType : DWORD {
  EMR_HEADER = 1,
  EMR_EOF,
  EMR_SELECTFONT,        // Params: none; Font: the LOGFONT
  EMR_SELECTPEN,         // ExtPen + Params: user style entries
  EMR_SELECTBRUSH,       // Brush; Data: a pattern bitmap as a 32-bit top-down DIB (Params: width, height)
  EMR_SELECTSTOCK,       // Params: stock index
  EMR_SAVEDC,
  EMR_RESTOREDC,         // Params: level
  EMR_SETBKMODE,         // Params: mode
  EMR_SETBKCOLOR,
  EMR_SETTEXTCOLOR,
  EMR_SETTEXTALIGN,
  EMR_SETROP2,
  EMR_SETSTRETCHBLTMODE,
  EMR_SETPOLYFILLMODE,
  EMR_SETMAPMODE,
  EMR_SETWINDOWORGEX,
  EMR_SETWINDOWEXTEX,
  EMR_SETVIEWPORTORGEX,
  EMR_SETVIEWPORTEXTEX,
  EMR_SETLAYOUT,
  EMR_SETTEXTCHAREXTRA,
  EMR_SETBRUSHORGEX,
  EMR_SELECTCLIPRGN,     // Params: mode, then Left, Top, Right, Bottom of each rectangle
  EMR_INTERSECTCLIPRECT,
  EMR_EXCLUDECLIPRECT,
  EMR_SETMETARGN,
  EMR_MOVETOEX,
  EMR_LINETO,
  EMR_POLYLINE,          // Params: x, y pairs
  EMR_POLYGON,
  EMR_POLYPOLYGON,       // Params: polygon count, counts, then points
  EMR_POLYBEZIER,
  EMR_RECTANGLE,
  EMR_ROUNDRECT,
  EMR_ELLIPSE,
  EMR_ARC,
  EMR_PIE,
  EMR_CHORD,
  EMR_FILLRECT,          // Brush
  EMR_FRAMERECT,
  EMR_INVERTRECT,
  EMR_SETPIXEL,
  EMR_PATBLT,            // Params: x, y, w, h, rop
  EMR_STRETCHBLT,        // Params: x, y, w, h, rop, source width, height; Data: 32-bit top-down pixels
  EMR_EXTTEXTOUT,        // Params: x, y, options, has rect, rect (4), then Dx; Text; Bounds
  EMR_SETPIXELV,
  EMR_OFFSETCLIPRGN,     // Params: dx, dy
  EMR_SETDCBRUSHCOLOR,   // Params: colour
  EMR_SETDCPENCOLOR,
  EMR_PLAYMETAFILE,      // Params: target rectangle (4); Data: the played metafile in stream form
};
// Wide and ANSI text output both record as EMR_EXTTEXTOUT (the text is kept as UTF-16).
constexpr TEmrType EMR_EXTTEXTOUTW = EMR_EXTTEXTOUT;
constexpr TEmrType EMR_EXTTEXTOUTA = EMR_EXTTEXTOUT;

// The bytes a record carries (pixels, a played metafile). They are never changed once made, so
// copies of a record, and records of one pattern or picture, share them.
class TRecordData {
 public:
  TRecordData() = default;
  TRecordData(std::vector<Byte> Bytes)
      : FBytes(Bytes.empty() ? nullptr : std::make_shared<const std::vector<Byte>>(std::move(Bytes))) {}
  const Byte* data() const { return FBytes ? FBytes->data() : nullptr; }
  size_t size() const { return FBytes ? FBytes->size() : 0; }
  bool empty() const { return size() == 0; }
  const std::vector<Byte>& Bytes() const;
  // Do both hold the same bytes, made once?
  bool SharedWith(const TRecordData& Other) const { return FBytes && FBytes == Other.FBytes; }

 private:
  std::shared_ptr<const std::vector<Byte>> FBytes;
};

// One record: what the call drew, in the metafile's logical units. Text records carry the text
// and the device bounds of the drawn text in the metafile's reference pixels.
struct TEnhMetaRecord {
  TEmrType iType = EMR_EOF;
  std::vector<Integer> Params;
  String Text;
  TRect Bounds;
  LOGFONT Font;
  EXTLOGPEN Pen;
  LOGBRUSH Brush;
  TRecordData Data;
};

struct TEnhMetaHeader {
  TRect rclBounds;  // reference pixels covered by the drawing
  TRect rclFrame;   // the picture frame, 0.01 mm
  TSize szlDevice;  // reference device size, pixels
  TSize szlMillimeters;
  Integer DpiX = 96, DpiY = 96;
  DWORD nRecords = 0;
  String Description;
};

// A recording DC. Ref (may be null: the screen) gives the resolution; Frame (0.01 mm, may be
// null: the drawing's bounds) the picture frame. FileName (may be null) is written at close.
HDC CreateEnhMetaFile(HDC Ref, const Char* FileName, const TRect* Frame, const Char* Description);
// Ends recording: frees the DC and returns the metafile (null when DC is no metafile DC).
HENHMETAFILE CloseEnhMetaFile(HDC DC);
BOOL DeleteEnhMetaFile(HENHMETAFILE Mf);
HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE Mf, const Char* FileName);
// Reads a metafile written by CopyEnhMetaFile/CloseEnhMetaFile; null when unreadable.
HENHMETAFILE GetEnhMetaFile(const Char* FileName);
BOOL GetEnhMetaFileHeader(HENHMETAFILE Mf, TEnhMetaHeader* Header);
// Draws the metafile so that its frame fills R (logical units of DC).
BOOL PlayEnhMetaFile(HDC DC, HENHMETAFILE Mf, const TRect* R);
// Calls Proc with each record in order; Proc returns false to stop. Returns false when stopped.
// With DC given, every record is also played on DC (fitted to R) before Proc sees it.
BOOL EnumEnhMetaFile(HDC DC, HENHMETAFILE Mf, const std::function<bool(const TEnhMetaRecord&)>& Proc,
                     const TRect* R);
// The metafile in our stream form: Size 0/Buffer null gives the size needed.
UINT GetEnhMetaFileBits(HENHMETAFILE Mf, UINT Size, Byte* Buffer);
// A metafile from its stream form; raises EInvalidImage on damaged data.
HENHMETAFILE SetEnhMetaFileBits(UINT Size, const Byte* Data);
// The file a metafile is saved as: our stream form, an enhanced metafile (EMF) or a placeable
// Windows metafile (WMF). The EMF and WMF files carry our stream form too, so they load back
// exactly; EMF and WMF files (placeable or not) from other programs are read record by record,
// and a metafile read from one is saved in that file's form as the file's own bytes.
enum class TMetaFileForm { Own, Enhanced, Windows };
void SaveEnhMetaFileToStream(HENHMETAFILE Mf, TStream& Stream, TMetaFileForm Form = TMetaFileForm::Own);
// Reads one metafile (any of the forms above) from the current position; raises EInvalidImage
// on damaged data.
HENHMETAFILE LoadEnhMetaFileFromStream(TStream& Stream);
