// CSV and fixed-width files of a grid with hidden columns: what the writer took from a column is
// read back into that column, and a hidden column the file does not hold keeps its cells.
#include <vector>

#include "grid/core/cells/IntegerList.h"
#include "grid/core/exchange/CsvFiles.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

// Five columns and four rows (one fixed row and column, saved with the rest), every cell "-" or
// "c:r" of its real column and row, the given real columns hidden.
TRavUvuzovOvaz* HidingGrid(const std::vector<Integer>& Hidden, bool Numbered, bool SaveHidden) {
  TRavUvuzovOvaz* g = NewGrid(5, 4);
  for (Integer c = 0; c < 5; ++c)
    for (Integer r = 0; r < 4; ++r) g->SetCells(c, r, Numbered ? IntToStr(c) + u":" + IntToStr(r) : String(u"-"));
  for (Integer c : Hidden) g->HideColumn(c);
  g->SetSaveHiddenCells(SaveHidden);
  return g;
}

// The column start positions of a fixed-width file whose column widths are Widths.
TIntList* Starts(TIntList* Widths) {
  auto* s = new TIntList();
  Integer at = 1;
  s->Add(at);
  for (Integer i = 0; i < Widths->Count(); ++i) s->Add(at += Widths->Items(i));
  return s;
}

}  // namespace

TEST(HiddenColumnFiles, WhatWasWrittenFromAColumnIsReadBackIntoIt) {
  struct THidden {
    const char* Name;
    std::vector<Integer> Cols;
  } hiddenCases[] = {{"one in the middle", {2}}, {"two apart", {1, 3}}, {"the last", {4}}, {"the first normal", {1}}};
  for (const bool fixedWidth : {false, true}) {
    for (const bool saveHidden : {false, true}) {
      for (const THidden& h : hiddenCases) {
        SCOPED_TRACE(std::string(fixedWidth ? "fixed width, " : "CSV, ") +
                     (saveHidden ? "hidden cells saved, " : "hidden cells not saved, ") + h.Name);
        TestSupport::TempDir tmp;
        const String file = P(tmp / (fixedWidth ? "cells.txt" : "cells.csv"));
        Owned<TRavUvuzovOvaz> from(HidingGrid(h.Cols, true, saveHidden));
        Owned<TRavUvuzovOvaz> to(HidingGrid(h.Cols, false, saveHidden));
        if (fixedWidth) {
          TIntList widths;
          from->SaveToFixed(file, &widths);
          std::unique_ptr<TIntList> starts(Starts(&widths));
          to->LoadFromFixed(file, starts.get(), true, -1);
        } else {
          from->SaveToCSV(file, false);
          to->LoadFromCSV(file, 0);
        }
        for (Integer c = 0; c < 5; ++c) {
          EXPECT_EQ(to->IsHiddenColumn(c), from->IsHiddenColumn(c)) << c;
          for (Integer r = 0; r < 4; ++r) {
            const bool inFile = saveHidden || !from->IsHiddenColumn(c);
            EXPECT_EQ(U8(to->Cells(c, r)), inFile ? U8(IntToStr(c) + u":" + IntToStr(r)) : std::string("-"))
                << "column " << c << ", row " << r;
          }
        }
      }
    }
  }
}

TEST(HiddenColumnFiles, ALineWiderThanTheGridAddsColumnsAfterTheShownOnes) {
  TestSupport::TempDir tmp;
  WriteBytes(tmp / "wide.csv", "h,h,h,h,h,h,h\r\na,b,c,d,e,f,g\r\n");
  Owned<TRavUvuzovOvaz> g(HidingGrid({2}, false, false));
  g->LoadFromCSV(P(tmp / "wide.csv"), 0);
  EXPECT_EQ(g->ColCount(), 7);
  EXPECT_TRUE(g->IsHiddenColumn(2));
  const std::vector<std::pair<Integer, const char*>> want = {{0, "a"}, {1, "b"}, {2, "-"}, {3, "c"},
                                                             {4, "d"}, {5, "e"}, {6, "f"}, {7, "g"}};
  for (const auto& [c, text] : want) EXPECT_EQ(U8(g->Cells(c, 1)), std::string(text)) << "column " << c;
}
