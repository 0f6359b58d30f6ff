// Shared by the grid's test programs: the units they stand on, brought up once per program and
// taken down after it (the painting tests add the grid's painter), a grid made without a
// window (bare, or held by a fixture), and an owner that frees what a test made.
#pragma once

#include <gtest/gtest.h>

#include "grid/core/model/StringGrid.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/text/TextEngine.h"
#include "platform/ui/controls/Forms.h"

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

// A grid with no owner and no window, freed with the fixture: the grid's own size, or Cols x
// Rows with one fixed row and column (none with NoFixed), editable with Editing.
struct TGrid {
  enum TSetup : unsigned { NoFixed = 1, Editing = 2 };
  TRavUvuzovOvaz* const G = new TRavUvuzovOvaz(nullptr);
  TGrid() = default;
  TGrid(Integer Cols, Integer Rows, unsigned Setup = 0) {
    if (Setup & NoFixed) {
      G->SetFixedRows(0);
      G->SetFixedCols(0);
    }
    G->SetColCount(Cols);
    G->SetRowCount(Rows);
    if (Setup & Editing) G->SetOptions(G->Options() + TGridOptions{goEditing});
  }
  ~TGrid() { TObject::Free(G); }
  TGrid(const TGrid&) = delete;
  TGrid& operator=(const TGrid&) = delete;
  TRavUvuzovOvaz* operator->() const { return G; }
};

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
