// The platform's base types, shared by every layer: the integer aliases of the system API, result
// codes, message parameters, handles (pointers to platform objects, declared here and defined by
// the layer that owns them) and the point, size and rectangle records.
#pragma once

#include <cstdint>

#include "platform/rtl/System.h"

// ---- Integers ------------------------------------------------------------------------------

using BOOL = bool;
using BYTE = Byte;
using WORD = Word;
using DWORD = Cardinal;
using UINT = Cardinal;
using LONG = Integer;
using INT = Integer;
using ULONG = Cardinal;
using SHORT = SmallInt;
using USHORT = Word;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using UINT_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;

// ---- Message parameters and results --------------------------------------------------------

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using ATOM = Word;

// ---- Result codes --------------------------------------------------------------------------

using HRESULT = LongInt;
// Both success codes are non-negative, so a caller that must tell S_FALSE from S_OK has to compare
// with S_OK itself.
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
// The literal is unsigned with its top bit set. In a 32-bit HRESULT the cast wraps it to a
// negative number, here -2147467263, and that sign is what FAILED looks at.
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT E_PENDING = static_cast<HRESULT>(0x8000000Au);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
// Tests the sign alone, so S_FALSE (1) passes as well as S_OK.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// ---- Handles -------------------------------------------------------------------------------
// Each is a pointer to the owning layer's object; a layer that only passes a handle on needs
// nothing more than this declaration.

class TGdiObject;
// While these classes are only declared, the compiler sees no relation between them: an HFONT does
// not convert to HGDIOBJ until a definition that shows such a base class is visible.
class TGdiFont;
class TGdiPen;
class TGdiBrush;
class TGdiBitmap;
class TGdiRegion;
class TGdiPalette;
class TDeviceContext;
class TEnhMetaFile;
class TIconHandle;
class TWindowHandle;
class TMenuHandle;
class TCursorHandle;

using HGDIOBJ = TGdiObject*;
using HFONT = TGdiFont*;
using HPEN = TGdiPen*;
using HBRUSH = TGdiBrush*;
using HBITMAP = TGdiBitmap*;
using HRGN = TGdiRegion*;
using HPALETTE = TGdiPalette*;
using HDC = TDeviceContext*;
using HENHMETAFILE = TEnhMetaFile*;
using HICON = TIconHandle*;
using HWND = TWindowHandle*;
using HMENU = TMenuHandle*;
using HCURSOR = TCursorHandle*;
using HINSTANCE = uintptr_t;
using HMODULE = uintptr_t;
using HKEY = uintptr_t;

// ---- Points, sizes and rectangles ----------------------------------------------------------

struct TPoint {
  Integer X = 0, Y = 0;
  constexpr TPoint() = default;
  constexpr TPoint(Integer AX, Integer AY) : X(AX), Y(AY) {}
  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

// Has the same layout as TPoint but is a separate type, so an extent cannot be passed as a
// position by mistake. Negative extents are stored as given.
struct TSize {
  Integer cx = 0, cy = 0;
  constexpr TSize() = default;
  constexpr TSize(Integer Acx, Integer Acy) : cx(Acx), cy(Acy) {}
  friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
  // Right and Bottom lie just outside the rectangle: edges 10 and 30 span 20 units, 10 to 29.
  Integer Left = 0, Top = 0, Right = 0, Bottom = 0;
  constexpr TRect() = default;
  constexpr TRect(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom)
      : Left(ALeft), Top(ATop), Right(ARight), Bottom(ABottom) {}
  // The corners are stored unsorted; swapped ones give a negative Width or Height.
  constexpr TRect(const TPoint& TopLeft, const TPoint& BottomRight)
      : Left(TopLeft.X), Top(TopLeft.Y), Right(BottomRight.X), Bottom(BottomRight.Y) {}
  // Negative when the edges are inverted, and the difference must fit Integer.
  constexpr Integer Width() const { return Right - Left; }
  constexpr Integer Height() const { return Bottom - Top; }
  constexpr TPoint TopLeft() const { return {Left, Top}; }
  constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  // One collapsed or inverted axis is enough: {5, 5, 5, 20} is empty although its Height is 15.
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  // Compares the four edges, so two empty rectangles at different places are unequal; use IsEmpty
  // to test for emptiness.
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

using RECT = TRect;
using POINT = TPoint;
using SIZE = TSize;
using PRECT = TRect*;
using PPOINT = TPoint*;

constexpr TPoint Point(Integer X, Integer Y) { return {X, Y}; }
constexpr TRect Rect(Integer Left, Integer Top, Integer Right, Integer Bottom) { return {Left, Top, Right, Bottom}; }
// The last two arguments are extents, not edges: Bounds(10, 20, 30, 40) gives {10, 20, 40, 60},
// while Rect with the same numbers is 20 by 20. Each sum must fit Integer.
constexpr TRect Bounds(Integer Left, Integer Top, Integer Width, Integer Height) {
  return {Left, Top, Left + Width, Top + Height};
}
