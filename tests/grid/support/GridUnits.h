// Shared by the grid's test programs: the units they stand on, brought up once per program and
// taken down after it (the painting tests add the grid's painter), a grid made without a
// window, and an owner that frees what a test made.
#pragma once

#include <gtest/gtest.h>

#include "grid/core/StringGrid.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/text/TextEngine.h"
#include "platform/ui/Forms.h"

namespace GridTest {

class TGridUnits : public ::testing::Environment {
 public:
  // The painter's start and end, or nullptr for none.
  TGridUnits(void (*InitPainter)(), void (*DonePainter)()) : FInitPainter(InitPainter), FDonePainter(DonePainter) {}
  void SetUp() override {
    SetMessageDlgHandler([](const TMessageDlgParams& p) { return ModalResultOfButton(p.DefaultButton); });
    InitClassesUnit();
    InitializeTextEngine();
    InitGraphicsUnit();
    InitUiUnit();
    InitGridUnit();
    if (FInitPainter) FInitPainter();
    Application->Initialize();
  }
  void TearDown() override {
    if (FDonePainter) FDonePainter();
    DoneGridUnit();
    DoneUiUnit();
    DoneGraphicsUnit();
    DoneClassesUnit();
    SetMessageDlgHandler(nullptr);
  }

 private:
  void (*FInitPainter)();
  void (*FDonePainter)();
};

// A grid of Cols x Rows (one fixed row and column) with no owner and no window; freed by the
// caller (or by Owned).
inline TRavUvuzovOvaz* NewGrid(Integer Cols, Integer Rows) {
  auto* g = new TRavUvuzovOvaz(nullptr);
  g->SetColCount(Cols);
  g->SetRowCount(Rows);
  return g;
}

template <class T>
struct Owned {
  T* Ptr;
  explicit Owned(T* p) : Ptr(p) {}
  ~Owned() { TObject::Free(Ptr); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  T* operator->() const { return Ptr; }
  T* get() const { return Ptr; }
};

}  // namespace GridTest
