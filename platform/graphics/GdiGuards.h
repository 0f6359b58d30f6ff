// Scoped guards for GDI state: whatever a drawing routine saves, selects or creates is put back
// or freed when the routine leaves, also when it leaves by an exception (EAbort from a callback).
//
//   TSavedDC       SaveDC now, RestoreDC to that level on leaving
//   TSelectObject  SelectObject now, select the previous object back on leaving (fonts, pens,
//                  brushes, bitmaps; a region is a clip, not a selection: use TSavedDC)
//   TGdiHandle<H>  owns a created handle (pen, brush, font, region, bitmap) and deletes it
//   TDcHandle      owns a created DC and deletes it
//
// Guards undo in the reverse order of their declaration: declare an owned handle before the
// guard that selects it, so that it is no longer selected when it is deleted.
#pragma once

#include <utility>

#include "platform/graphics/Gdi.h"

class TSavedDC {
 public:
  [[nodiscard]] explicit TSavedDC(HDC DC) : FDC(DC), FLevel(DC ? SaveDC(DC) : 0) {}
  ~TSavedDC() {
    if (FLevel > 0) RestoreDC(FDC, FLevel);
  }
  TSavedDC(const TSavedDC&) = delete;
  TSavedDC& operator=(const TSavedDC&) = delete;
  Integer Level() const { return FLevel; }

 private:
  HDC FDC;
  Integer FLevel;
};

class TSelectObject {
 public:
  [[nodiscard]] TSelectObject(HDC DC, HGDIOBJ Obj) : FDC(DC), FOld(DC && Obj ? SelectObject(DC, Obj) : nullptr) {}
  ~TSelectObject() {
    if (FOld) SelectObject(FDC, FOld);
  }
  TSelectObject(const TSelectObject&) = delete;
  TSelectObject& operator=(const TSelectObject&) = delete;
  HGDIOBJ Previous() const { return FOld; }

 private:
  HDC FDC;
  HGDIOBJ FOld;
};

template <class H>
class TGdiHandle {
 public:
  TGdiHandle() = default;
  [[nodiscard]] explicit TGdiHandle(H Handle) : FHandle(Handle) {}
  ~TGdiHandle() { Reset(); }
  TGdiHandle(TGdiHandle&& Other) noexcept : FHandle(std::exchange(Other.FHandle, nullptr)) {}
  TGdiHandle& operator=(TGdiHandle&& Other) noexcept {
    if (this != &Other) {
      Reset();
      FHandle = std::exchange(Other.FHandle, nullptr);
    }
    return *this;
  }
  TGdiHandle(const TGdiHandle&) = delete;
  TGdiHandle& operator=(const TGdiHandle&) = delete;

  H Get() const { return FHandle; }
  operator H() const { return FHandle; }
  explicit operator bool() const { return FHandle != nullptr; }
  H Release() { return std::exchange(FHandle, nullptr); }
  void Reset(H Handle = nullptr) {
    if (FHandle && FHandle != Handle) DeleteObject(FHandle);
    FHandle = Handle;
  }

 private:
  H FHandle = nullptr;
};

class TDcHandle {
 public:
  TDcHandle() = default;
  [[nodiscard]] explicit TDcHandle(HDC DC) : FDC(DC) {}
  ~TDcHandle() {
    if (FDC) DeleteDC(FDC);
  }
  TDcHandle(TDcHandle&& Other) noexcept : FDC(std::exchange(Other.FDC, nullptr)) {}
  TDcHandle& operator=(TDcHandle&& Other) noexcept {
    if (this != &Other) {
      if (FDC) DeleteDC(FDC);
      FDC = std::exchange(Other.FDC, nullptr);
    }
    return *this;
  }
  TDcHandle(const TDcHandle&) = delete;
  TDcHandle& operator=(const TDcHandle&) = delete;

  HDC Get() const { return FDC; }
  operator HDC() const { return FDC; }
  HDC Release() { return std::exchange(FDC, nullptr); }

 private:
  HDC FDC = nullptr;
};
