// The binary cell stream: round trips of texts, properties and graphics, placing a block at a
// point, whole-grid streams, and hostile streams (truncated, mutated, oversized, foreign
// picture classes) that must leave the grid as it was.
#include "grid/core/CellStreams.h"

#include <chrono>
#include <random>

#include "grid/core/CellGraphics.h"
#include "platform/classes/Filer.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

struct TGrid {
  TRavUvuzovOvaz* G;
  TGrid(Integer Cols, Integer Rows) : G(new TRavUvuzovOvaz(nullptr)) {
    G->SetColCount(Cols);
    G->SetRowCount(Rows);
  }
  ~TGrid() { TObject::Free(G); }
};

std::string Bytes(TMemoryStream& m) { return std::string(static_cast<const char*>(m.Memory()), size_t(m.Size())); }

void Fill(TMemoryStream& m, const std::string& b) {
  m.Clear();
  m.WriteBuffer(b.data(), Int64(b.size()));
  m.SetPosition(0);
}

// Every text of the grid, row by row, to compare a grid before and after a refused load.
std::string Snapshot(TRavUvuzovOvaz* g) {
  std::string s = std::to_string(g->ColCount()) + "x" + std::to_string(g->RowCount()) + ":";
  for (Integer r = 0; r < g->RowCount(); ++r)
    for (Integer c = 0; c < g->ColCount(); ++c) s += U8(g->GridCells(c, r)) + "|";
  return s;
}

// A source grid: Persian texts, a bold right-aligned cell with a brush, a checked check box.
void FillSource(TRavUvuzovOvaz* g) {
  g->SetCells(1, 1, u"فاکتور");
  g->SetCells(2, 1, u"مبلغ, ریال");
  g->SetCells(1, 2, u"سطر اول\r\nسطر دوم");
  TCellProperties* p = g->CellProperties(2, 1);
  p->SetFontStyle(TFontStyles{fsBold});
  p->SetAlignment(taRightJustify);
  p->SetBrushColor(0x00FFCC);
  p->SetFontName(u"Tahoma");
  g->CellProperties(2, 2);
  TCellGraphic* cg = g->CreateCellGraphic(2, 2);
  cg->SetCellType(ctCheckBox);
  cg->SetCellBoolean(true);
}

}  // namespace

TEST(CellStreams, ABlockLandsAtThePointWithItsPropertiesAndGraphics) {
  TGrid src(4, 4);
  FillSource(src.G);
  TMemoryStream m;
  SaveRectToBinStream(src.G, TRect(1, 1, 2, 2), &m);
  EXPECT_EQ(Bytes(m).substr(0, 4), "TPF0");

  TGrid dst(10, 10);
  dst.G->SetCells(6, 8, u"باید پاک شود");  // the block's empty cell (2, 2) lands here
  m.SetPosition(0);
  LoadAtPointFromBinStream(dst.G, TPoint(5, 7), &m);
  EXPECT_EQ(U8(dst.G->GridCells(5, 7)), U8(u"فاکتور"));
  EXPECT_EQ(U8(dst.G->GridCells(6, 7)), U8(u"مبلغ, ریال"));
  EXPECT_EQ(U8(dst.G->GridCells(5, 8)), U8(u"سطر اول\r\nسطر دوم"));
  EXPECT_EQ(dst.G->GridCells(6, 8), u"");
  ASSERT_TRUE(dst.G->HasCellProperties(6, 7));
  TCellProperties* p = dst.G->CellProperties(6, 7);
  EXPECT_TRUE(p->FontStyle().Contains(fsBold));
  EXPECT_EQ(p->Alignment(), taRightJustify);
  EXPECT_EQ(p->BrushColor(), 0x00FFCC);
  EXPECT_EQ(U8(p->FontName()), "Tahoma");
  TCellGraphic* g = dst.G->GetCellGraphic(6, 8);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->CellType(), ctCheckBox);
  EXPECT_TRUE(g->CellBoolean());
  EXPECT_EQ(m.Position(), m.Size());
}

TEST(CellStreams, AWholeGridStreamReplacesTheGridThroughAFile) {
  TGrid src(3, 3);
  src.G->SetSaveFixedCells(true);
  src.G->SetColWidths(0, 31);
  src.G->SetColWidths(2, 77);
  src.G->SetRowHeights(1, 40);
  FillSource(src.G);
  const String file = UTF8Decode(TestSupport::OutputPath("grid-cells.bin").string());
  SaveToBinFile(src.G, file);

  TGrid dst(8, 8);
  dst.G->SetCells(7, 7, u"کهنه");
  LoadFromBinFile(dst.G, file);
  EXPECT_EQ(dst.G->ColCount(), 3);
  EXPECT_EQ(dst.G->RowCount(), 3);
  EXPECT_EQ(dst.G->ColWidths(0), 31);
  EXPECT_EQ(dst.G->ColWidths(2), 77);
  EXPECT_EQ(dst.G->RowHeights(1), 40);
  EXPECT_EQ(Snapshot(dst.G), Snapshot(src.G));
}

// Every prefix of a sound stream, and a stream with one cell more than its header holds, is
// refused with the grid untouched: no half-applied block.
TEST(CellStreams, TruncatedAndOverfullStreamsChangeNothing) {
  TGrid src(4, 4);
  FillSource(src.G);
  TMemoryStream m;
  SaveRectToBinStream(src.G, TRect(1, 1, 2, 2), &m);
  const std::string whole = Bytes(m);
  TGrid dst(6, 6);
  dst.G->SetCells(0, 0, u"ثابت");
  const std::string before = Snapshot(dst.G);
  for (size_t n = 1; n < whole.size(); ++n) {
    Fill(m, whole.substr(0, n));
    try {
      LoadAtPointFromBinStream(dst.G, TPoint(0, 0), &m);
      // A prefix that ends exactly after a cell record is a smaller sound block.
      dst.G->SetCells(0, 0, u"ثابت");
      for (Integer r = 0; r < 6; ++r)
        for (Integer c = 0; c < 6; ++c)
          if (r || c) dst.G->SetCells(c, r, u"");
    } catch (const EStreamError&) {
      EXPECT_EQ(Snapshot(dst.G), before) << "prefix " << n;
    }
  }

  // The block's records twice: more cells than the header's 2 x 2.
  std::string header, cells;
  {
    TMemoryStream one;
    SaveRectToBinStream(src.G, TRect(1, 1, 1, 1), &one);
    const std::string b = Bytes(one);
    const size_t at = b.find("TPF0", 4);
    header = b.substr(0, at);
    cells = b.substr(at);
  }
  Fill(m, header + cells + cells);
  EXPECT_THROW(LoadAtPointFromBinStream(dst.G, TPoint(0, 0), &m), EReadError);
  EXPECT_EQ(Snapshot(dst.G), before);
}

// Streams from other programs: oversized headers, size lists shorter than the counts, and
// picture cells (whose payload would name a decoder) are refused before anything changes.
TEST(CellStreams, ForeignStreamsAreValidated) {
  struct Case {
    const char* Name;
    Integer Cols, Rows;
    const char16_t* Widths;
    const char16_t* Heights;
    bool Full;
    const char16_t* CellType;  // a graphic record of this type after one cell, or null
  } cases[] = {
      {"huge", 1000000, 1000000, u"1", u"1", true, nullptr},
      {"short widths", 3, 1, u"10,10", u"10", true, nullptr},
      {"bad width", 1, 1, u"-4", u"10", true, nullptr},
      {"picture", 1, 1, u"10", u"10", false, u"ctPicture"},
      {"bitmap", 1, 1, u"10", u"10", false, u"ctBitmap"},
      {"unknown type", 1, 1, u"10", u"10", false, u"ctNoSuchThing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoryStream m;
    {
      TWriter w(&m);
      auto begin = [&](const char16_t* cls) { w.WriteSignature(); w.WriteStr(cls); w.WriteStr(u""); };
      auto end = [&] { w.WriteListEnd(); w.WriteListEnd(); };
      begin(u"TGridPropIO");
      w.WriteStr(u"ColCount"); w.WriteInteger(c.Cols);
      w.WriteStr(u"RowCount"); w.WriteInteger(c.Rows);
      w.WriteStr(u"ColWidths"); w.WriteString(c.Widths);
      w.WriteStr(u"RowHeights"); w.WriteString(c.Heights);
      w.WriteStr(u"FullGrid"); w.WriteBoolean(c.Full);
      end();
      begin(u"TGridCellIO");
      w.WriteStr(u"Col"); w.WriteInteger(0);
      w.WriteStr(u"Row"); w.WriteInteger(0);
      w.WriteStr(u"Cell"); w.WriteString(u"بیگانه");
      w.WriteStr(u"HasProp"); w.WriteBoolean(c.CellType != nullptr);
      end();
      if (c.CellType) {
        begin(u"TGridCellPropIO");
        w.WriteStr(u"HasGraphic"); w.WriteBoolean(true);
        end();
        begin(u"TGridGraphicIO");
        w.WriteStr(u"CellGraphic.CellType"); w.WriteIdent(c.CellType);
        end();
        begin(u"TGridPicIO");
        w.WriteStr(u"Picture.Data"); w.WriteBinary("GIF89a", 6);
        end();
      }
    }
    m.SetPosition(0);
    TGrid dst(4, 4);
    dst.G->SetCells(1, 1, u"بماند");
    const std::string before = Snapshot(dst.G);
    EXPECT_THROW(LoadAtPointFromBinStream(dst.G, TPoint(1, 1), &m), Exception);
    EXPECT_EQ(Snapshot(dst.G), before);
  }
}

TEST(CellStreams, FuzzedStreamsAreHandled) {
  TGrid src(4, 4);
  FillSource(src.G);
  TMemoryStream m;
  SaveRectToBinStream(src.G, TRect(0, 0, 3, 3), &m);
  const std::string seed = Bytes(m);
  std::mt19937 rng(45);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int runs = 0;
  while (std::chrono::steady_clock::now() < end) {
    std::string b = seed;
    const int edits = 1 + int(rng() % 6);
    for (int e = 0; e < edits && !b.empty(); ++e) {
      const size_t at = rng() % b.size();
      switch (rng() % 4) {
        case 0: b[at] = char(rng()); break;
        case 1: b.erase(at, 1 + rng() % 4); break;
        case 2: b.insert(at, 1, char(rng())); break;
        case 3: b.resize(at); break;
      }
    }
    TGrid dst(5, 5);
    Fill(m, b);
    try {
      LoadAtPointFromBinStream(dst.G, TPoint(1, 1), &m);
    } catch (const Exception&) {
    }
    EXPECT_LE(dst.G->RowCount(), 65536);
    ++runs;
  }
  EXPECT_GT(runs, 50);
}
