// The binary cell stream: round trips of texts, properties and graphics, placing a block at a
// point, whole-grid streams, and hostile streams (truncated, mutated, oversized, foreign
// picture classes) that must leave the grid as it was.
#include "grid/core/exchange/CellStreams.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "grid/core/cells/CellGraphics.h"
#include "grid/core/cells/FilePicture.h"
#include "grid/core/exchange/GridTextFiles.h"
#include "platform/graphics/Graphics.h"
#include "platform/classes/Filer.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/StandardControls.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

std::string Bytes(TMemoryStream& m) { return std::string(static_cast<const char*>(m.Memory()), size_t(m.Size())); }

void FillStream(TMemoryStream& m, const std::string& b) {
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

// Hand-written streams, as another writer would give them: a record's start (signature, class,
// no name) and end, and the grid record with its sizes.
void BeginRecord(TWriter& w, const char16_t* Class) {
  w.WriteSignature();
  w.WriteStr(Class);
  w.WriteStr(u"");
}
void EndRecord(TWriter& w) {
  w.WriteListEnd();
  w.WriteListEnd();
}
void WriteGridRecord(TWriter& w, Integer Cols, Integer Rows, const String& Widths, const String& Heights, bool Full) {
  BeginRecord(w, u"TGridPropIO");
  w.WriteStr(u"ColCount"); w.WriteInteger(Cols);
  w.WriteStr(u"RowCount"); w.WriteInteger(Rows);
  w.WriteStr(u"ColWidths"); w.WriteString(Widths);
  w.WriteStr(u"RowHeights"); w.WriteString(Heights);
  w.WriteStr(u"FullGrid"); w.WriteBoolean(Full);
  EndRecord(w);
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
    FillStream(m, whole.substr(0, n));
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
  FillStream(m, header + cells + cells);
  EXPECT_THROW(LoadAtPointFromBinStream(dst.G, TPoint(0, 0), &m), EReadError);
  EXPECT_EQ(Snapshot(dst.G), before);
}

// Streams from other programs: oversized headers, size lists shorter than the counts, unknown
// cell types and picture cells whose payload is not a picture of their kind are refused before
// anything changes.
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
      WriteGridRecord(w, c.Cols, c.Rows, c.Widths, c.Heights, c.Full);
      BeginRecord(w, u"TGridCellIO");
      w.WriteStr(u"Col"); w.WriteInteger(0);
      w.WriteStr(u"Row"); w.WriteInteger(0);
      w.WriteStr(u"Cell"); w.WriteString(u"بیگانه");
      w.WriteStr(u"HasProp"); w.WriteBoolean(c.CellType != nullptr);
      EndRecord(w);
      if (c.CellType) {
        BeginRecord(w, u"TGridCellPropIO");
        w.WriteStr(u"HasGraphic"); w.WriteBoolean(true);
        EndRecord(w);
        BeginRecord(w, u"TGridGraphicIO");
        w.WriteStr(u"CellGraphic.CellType"); w.WriteIdent(c.CellType);
        EndRecord(w);
        BeginRecord(w, u"TGridPicIO");
        w.WriteStr(u"Picture.Data"); w.WriteBinary("GIF89a", 6);
        EndRecord(w);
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
  while (runs <= 50 || std::chrono::steady_clock::now() < end) {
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
    FillStream(m, b);
    try {
      LoadAtPointFromBinStream(dst.G, TPoint(1, 1), &m);
    } catch (const Exception&) {
    }
    EXPECT_LE(dst.G->RowCount(), 65536);
    ++runs;
  }
}

// ---- Pictures and lists ------------------------------------------------------------------

namespace {

std::unique_ptr<TBitmap> Swatch(TColor Left, TColor Right) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(6, 4);
  b->Canvas()->Brush()->SetColor(Left);
  b->Canvas()->FillRect(TRect(0, 0, 3, 4));
  b->Canvas()->Brush()->SetColor(Right);
  b->Canvas()->FillRect(TRect(3, 0, 6, 4));
  return b;
}

// An icon file holding one PNG picture.
std::unique_ptr<TIcon> SwatchIcon() {
  TPngImage png;
  png.Assign(Swatch(clRed, clBlue).get());
  TMemoryStream p;
  png.SaveToStream(&p);
  const uint32_t n = uint32_t(p.Size());
  std::string ico("\0\0\1\0\1\0", 6);
  const unsigned char entry[16] = {6, 4, 0, 0, 1, 0, 32, 0, Byte(n), Byte(n >> 8), Byte(n >> 16), Byte(n >> 24), 22, 0, 0, 0};
  ico.append(reinterpret_cast<const char*>(entry), 16);
  ico += Bytes(p);
  TMemoryStream m;
  FillStream(m, ico);
  auto icon = std::make_unique<TIcon>();
  icon->LoadFromStream(&m);
  return icon;
}

TColor PixelOf(TGraphic* G, Integer X, Integer Y) {
  TBitmap b;
  b.Assign(G);
  return b.Canvas()->Pixels(X, Y);
}

TMemoryStream* StreamOf(TRavUvuzovOvaz* G, TRect R, TMemoryStream& M) {
  M.Clear();
  SaveRectToBinStream(G, R, &M);
  M.SetPosition(0);
  return &M;
}

}  // namespace

// Every payload kind travels with its object: pictures of the program's own classes, the
// radio options and image indexes as lists, a file picture by its name.
TEST(CellStreams, PicturesAndListsTravelWithTheirCells) {
  TGrid src(9, 2);
  src.G->CreateBitmap(0, 1, false, haLeft, vaTop)->Assign(Swatch(clRed, clLime).get());
  TPicture* png = src.G->CreatePicture(1, 1, false, noStretch, 0, haLeft, vaTop);
  {
    TPngImage p;
    p.Assign(Swatch(clBlue, clYellow).get());
    png->SetGraphic(&p);
  }
  TPicture* jpg = src.G->CreatePicture(2, 1, false, noStretch, 0, haLeft, vaTop);
  {
    TJPEGImage j;
    j.Assign(Swatch(clWhite, clWhite).get());
    jpg->SetGraphic(&j);
  }
  src.G->CreateIcon(3, 1, haLeft, vaTop)->Assign(SwatchIcon().get());
  TStrings* radio = src.G->CreateRadio(4, 1, 0, 1);
  radio->Add(u"نقد");
  radio->Add(u"چک");
  {
    TCellGraphic* g = src.G->CreateCellGraphic(5, 1);
    g->SetCellType(ctImages);
    auto* l = new TIntList(5, 1);
    l->SetStrValue(u"3,0,12");
    g->SetObjects(l, nullptr, true);
  }
  src.G->CreateFilePicture(6, 1, false, noStretch, 0, haLeft, vaTop)->SetFilename(u"تصویر.png");
  src.G->CreatePicture(7, 1, false, noStretch, 0, haLeft, vaTop);  // no picture yet
  {
    TCellGraphic* g = src.G->CreateCellGraphic(8, 1);
    g->SetCellType(ctBitButton);
    g->SetObjects(Swatch(clGreen, clGreen).release(), nullptr, true);
  }

  TMemoryStream m;
  TGrid dst(12, 4);
  LoadAtPointFromBinStream(dst.G, TPoint(2, 2), StreamOf(src.G, TRect(0, 1, 8, 1), m));
  auto graphic = [&](Integer c) { return dst.G->GetCellGraphic(c + 2, 2); };
  for (Integer c = 0; c < 9; ++c) {
    ASSERT_NE(graphic(c), nullptr) << c;
    EXPECT_TRUE(graphic(c)->CellCreated()) << c;
    EXPECT_EQ(graphic(c)->CellType(), src.G->GetCellGraphic(c, 1)->CellType()) << c;
  }
  auto* bmp = dynamic_cast<TBitmap*>(graphic(0)->CellBitmap());
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->Width(), 6);
  EXPECT_EQ(ColorToRGB(bmp->Canvas()->Pixels(1, 1)), ColorToRGB(clRed));
  EXPECT_EQ(ColorToRGB(bmp->Canvas()->Pixels(4, 2)), ColorToRGB(clLime));
  auto* p1 = dynamic_cast<TPicture*>(graphic(1)->CellBitmap());
  ASSERT_TRUE(p1 && p1->Graphic());
  EXPECT_EQ(p1->Graphic()->ClassType(), TPngImage::StaticClass());
  EXPECT_EQ(ColorToRGB(PixelOf(p1->Graphic(), 5, 0)), ColorToRGB(clYellow));
  auto* p2 = dynamic_cast<TPicture*>(graphic(2)->CellBitmap());
  ASSERT_TRUE(p2 && p2->Graphic());
  EXPECT_EQ(p2->Graphic()->ClassType(), TJPEGImage::StaticClass());
  EXPECT_EQ(p2->Width(), 6);
  auto* icon = dynamic_cast<TIcon*>(graphic(3)->CellIcon());
  ASSERT_TRUE(icon && !icon->Empty());
  EXPECT_EQ(icon->Width(), 6);
  auto* options = dynamic_cast<TStrings*>(graphic(4)->CellBitmap());
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(U8(options->Text()), U8(u"نقد\r\nچک\r\n"));
  auto* images = dynamic_cast<TIntList*>(graphic(5)->CellBitmap());
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(U8(images->StrValue()), "3,0,12");
  auto* file = dynamic_cast<TFilePicture*>(graphic(6)->CellBitmap());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(U8(file->Filename()), U8(u"تصویر.png"));
  auto* empty = dynamic_cast<TPicture*>(graphic(7)->CellBitmap());
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->Graphic(), nullptr);
  auto* glyph = dynamic_cast<TBitmap*>(graphic(8)->CellBitmap());
  ASSERT_NE(glyph, nullptr);
  EXPECT_EQ(ColorToRGB(glyph->Canvas()->Pixels(0, 0)), ColorToRGB(clGreen));

  // The copies belong to the target: the source can go.
  src.G->ClearAll();
  EXPECT_EQ(ColorToRGB(bmp->Canvas()->Pixels(1, 1)), ColorToRGB(clRed));
}

// What does not travel: a picture the application owns, and a picture of a class other than
// the program's own raster classes; their cells keep their text and go without the graphic.
TEST(CellStreams, OwnedOrForeignPicturesStayBehind) {
  TGrid src(3, 1);
  auto owned = Swatch(clRed, clRed);
  src.G->AddBitmap(0, 0, owned.get(), false, haLeft, vaTop);
  src.G->SetCells(0, 0, u"الف");
  TPicture* meta = src.G->CreatePicture(1, 0, false, noStretch, 0, haLeft, vaTop);
  {
    TMetafile mf;
    mf.SetWidth(10);
    mf.SetHeight(10);
    meta->SetGraphic(&mf);
  }
  src.G->SetCells(1, 0, u"ب");
  TMemoryStream m;
  TGrid dst(3, 1);
  LoadAtPointFromBinStream(dst.G, TPoint(0, 0), StreamOf(src.G, TRect(0, 0, 1, 0), m));
  EXPECT_EQ(U8(dst.G->GridCells(0, 0)), U8(u"الف"));
  EXPECT_EQ(U8(dst.G->GridCells(1, 0)), U8(u"ب"));
  EXPECT_EQ(dst.G->GetCellGraphic(0, 0), nullptr);
  EXPECT_EQ(dst.G->GetCellGraphic(1, 0), nullptr);
}

// A picture payload naming another class, or bytes that do not decode, refuses the whole
// stream: the cells before it in the stream are not applied either.
TEST(CellStreams, PicturePayloadsAreValidated) {
  struct Case {
    const char* Name;
    const char16_t* CellType;
    const char16_t* Record;
    const char16_t* Property;
    std::string Data;
  } cases[] = {
      {"metafile class", u"ctPicture", u"TGridPicIO", u"Picture.Data", std::string("\x09TMetafile", 10) + "ABCD"},
      {"unknown class", u"ctPicture", u"TGridPicIO", u"Picture.Data", std::string("\x06TNoSuch", 8)},
      {"class longer than data", u"ctPicture", u"TGridPicIO", u"Picture.Data", std::string("\x40TBitmap", 8)},
      {"bitmap that is no bitmap", u"ctBitmap", u"TGridBMPIO", u"Bitmap.Data", std::string("\x08\0\0\0GIF89a!!", 12)},
      {"bitmap size past its data", u"ctBitmap", u"TGridBMPIO", u"Bitmap.Data", std::string("\xff\xff\0\0BM", 6)},
      {"png that is no png", u"ctPicture", u"TGridPicIO", u"Picture.Data", std::string("\x09TPngImage", 10) + "\x89PNG...."},
      {"icon that is no icon", u"ctIcon", u"TGridIconIO", u"Icon.Data", std::string("\0\0\1\0\xff\xff", 6)},
      {"payload of another kind", u"ctBitmap", u"TGridPicIO", u"Picture.Data", std::string()},
      {"no payload", u"ctPicture", nullptr, nullptr, std::string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoryStream m;
    {
      TWriter w(&m);
      WriteGridRecord(w, 2, 1, u"10,10", u"10", false);
      BeginRecord(w, u"TGridCellIO");
      w.WriteStr(u"Col"); w.WriteInteger(0);
      w.WriteStr(u"Row"); w.WriteInteger(0);
      w.WriteStr(u"Cell"); w.WriteString(u"پیش");
      w.WriteStr(u"HasProp"); w.WriteBoolean(false);
      EndRecord(w);
      BeginRecord(w, u"TGridCellIO");
      w.WriteStr(u"Col"); w.WriteInteger(1);
      w.WriteStr(u"Row"); w.WriteInteger(0);
      w.WriteStr(u"HasProp"); w.WriteBoolean(true);
      EndRecord(w);
      BeginRecord(w, u"TGridCellPropIO");
      w.WriteStr(u"HasGraphic"); w.WriteBoolean(true);
      EndRecord(w);
      BeginRecord(w, u"TGridGraphicIO");
      w.WriteStr(u"CellGraphic.CellType"); w.WriteIdent(c.CellType);
      EndRecord(w);
      if (c.Record) {
        BeginRecord(w, c.Record);
        if (!c.Data.empty()) {
          w.WriteStr(c.Property);
          w.WriteBinary(c.Data.data(), Int64(c.Data.size()));
        }
        EndRecord(w);
      }
    }
    m.SetPosition(0);
    TGrid dst(4, 4);
    dst.G->SetCells(1, 1, u"بماند");
    const std::string before = Snapshot(dst.G);
    EXPECT_THROW(LoadAtPointFromBinStream(dst.G, TPoint(1, 1), &m), EReadError);
    EXPECT_EQ(Snapshot(dst.G), before);
    EXPECT_EQ(dst.G->GetCellGraphic(2, 1), nullptr);
  }
}

// Random edits and cuts inside the picture payloads only, so that the decoders see damaged
// pictures rather than damaged records, for a bounded time: a refusal or a sound load, never
// a crash or a grid changed by a refused stream.
TEST(CellStreams, DamagedPicturePayloadsAreHandled) {
  TGrid src(4, 1);
  src.G->CreateBitmap(0, 0, false, haLeft, vaTop)->Assign(Swatch(clRed, clLime).get());
  {
    TPngImage p;
    p.Assign(Swatch(clBlue, clYellow).get());
    src.G->CreatePicture(1, 0, false, noStretch, 0, haLeft, vaTop)->SetGraphic(&p);
    TJPEGImage j;
    j.Assign(Swatch(clNavy, clWhite).get());
    src.G->CreatePicture(2, 0, false, noStretch, 0, haLeft, vaTop)->SetGraphic(&j);
  }
  src.G->CreateIcon(3, 0, haLeft, vaTop)->Assign(SwatchIcon().get());
  TMemoryStream m;
  const std::string seed = Bytes(*StreamOf(src.G, TRect(0, 0, 3, 0), m));
  // The payload bytes: from each data property's value to the end of its record.
  std::vector<std::pair<size_t, size_t>> spans;
  for (const char* name : {"Bitmap.Data", "Picture.Data", "Icon.Data"}) {
    for (size_t at = seed.find(name); at != std::string::npos; at = seed.find(name, at + 1)) {
      const size_t from = at + std::strlen(name) + 5;  // the kind byte and the Int32 length
      const size_t to = seed.find("TPF0", from);
      spans.emplace_back(from, to == std::string::npos ? seed.size() : to);
    }
  }
  ASSERT_EQ(spans.size(), 4u);
  std::mt19937 rng(77);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  int runs = 0, refused = 0;
  while (runs <= 50 || std::chrono::steady_clock::now() < end) {
    std::string b = seed;
    const auto& span = spans[rng() % spans.size()];
    const int edits = 1 + int(rng() % 8);
    for (int e = 0; e < edits; ++e) {
      const size_t at = span.first + rng() % (span.second - span.first);
      if (rng() % 5 == 0) b[at] = char(0xff);
      else b[at] = char(rng());
    }
    if (rng() % 4 == 0) b.resize(span.first + rng() % (span.second - span.first));
    TGrid dst(5, 2);
    dst.G->SetCells(4, 1, u"بماند");
    const std::string before = Snapshot(dst.G);
    FillStream(m, b);
    try {
      LoadAtPointFromBinStream(dst.G, TPoint(0, 1), &m);
    } catch (const EReadError&) {
      ++refused;
      EXPECT_EQ(Snapshot(dst.G), before);
      EXPECT_EQ(dst.G->GetCellGraphic(0, 1), nullptr);
    }
    ++runs;
  }
  EXPECT_GT(refused, 0);
}

// ---- Stored bytes ------------------------------------------------------------------------

namespace {

void WriteCellStreamGolden(const std::filesystem::path& P, const std::string& B) {
  std::filesystem::create_directories(P.parent_path());
  std::FILE* f = std::fopen(P.string().c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(B.data(), 1, B.size(), f);
  std::fclose(f);
}

// Every kind of value the stream stores: Persian, ASCII, long and multi-line texts, numbers of
// each integer width (rows past 32,767, negative colours), properties, a fraction, a graphic's
// own text and each payload kind.
void FillEveryKind(TRavUvuzovOvaz* G) {
  G->SetColCount(12);
  G->SetRowCount(40005);
  G->SetColWidths(3, 300);
  G->SetCells(1, 40000, u"فاکتور فروش");
  G->SetCells(2, 40000, u"plain, \"quoted\"");
  G->SetCells(3, 40000, String(300, u'x'));
  G->SetCells(4, 40000, u"سطر اول\r\nسطر دوم");
  G->SetCells(5, 40000, String(u"é") + String(260, u'y'));
  FillSource(G);
  TCellProperties* p = G->CellProperties(1, 40000);
  p->SetFontStyle(TFontStyles{fsBold, fsItalic});
  p->SetAlignment(taCenter);
  p->SetBrushColor(clWindow);
  p->SetFontName(u"Vazir");
  p->SetFontSize(-13);
  p->SetCellSpanX(1);
  p->SetNodeLevel(300);
  TCellGraphic* g = G->CreateCellGraphic(2, 40000);
  g->SetCellType(ctProgress);
  g->SetCellValue(37.25);
  g->SetCellAngle(-450);
  G->CreateBitmap(3, 40001, false, haLeft, vaTop)->Assign(Swatch(clRed, clLime).get());
  {
    TPngImage png;
    png.Assign(Swatch(clBlue, clYellow).get());
    G->CreatePicture(4, 40001, false, noStretch, 0, haLeft, vaTop)->SetGraphic(&png);
  }
  G->CreateIcon(5, 40001, haLeft, vaTop)->Assign(SwatchIcon().get());
  TStrings* radio = G->CreateRadio(6, 40001, 0, 1);
  radio->Add(u"نقد");
  radio->Add(u"چک");
  {
    TCellGraphic* images = G->CreateCellGraphic(7, 40001);
    images->SetCellType(ctImages);
    auto* l = new TIntList(7, 40001);
    l->SetStrValue(u"3,0,12");
    images->SetObjects(l, nullptr, true);
  }
  G->CreateFilePicture(8, 40001, false, noStretch, 0, haLeft, vaTop)->SetFilename(u"تصویر.png");
  G->CreatePicture(9, 40001, false, noStretch, 0, haLeft, vaTop);
}

}  // namespace

// The bytes of a stream are what other programs and older files hold: they stay as they were,
// and a stream written in one go reads back the same whether it comes from memory or a file.
TEST(CellStreams, StoredBytesStayAsTheyWere) {
  TGrid src(1, 1);
  FillEveryKind(src.G);
  ASSERT_FALSE(src.G->HandleAllocated());  // the header's ID is then 0
  TMemoryStream m;
  m.WriteBuffer("lead", 4);  // written at the stream's position, after what is there
  SaveRectToBinStream(src.G, TRect(0, 39999, 10, 40002), &m);
  const std::string bytes = Bytes(m);
  ASSERT_EQ(bytes.substr(0, 8), "leadTPF0");
  const auto golden = TestSupport::SourcePath("tests/grid/core/fixtures/cells/every-kind.bin");
  if (TestSupport::UpdatingReferences()) WriteCellStreamGolden(golden, bytes.substr(4));
  EXPECT_EQ(bytes.substr(4), TestSupport::ReadFile(golden));

  // Read from the golden bytes at a position past the start: cell for cell as the source.
  FillStream(m, "lead" + TestSupport::ReadFile(golden));
  m.SetPosition(4);
  TGrid dst(12, 8);
  LoadAtPointFromBinStream(dst.G, TPoint(0, 1), &m);
  EXPECT_EQ(m.Position(), m.Size());
  for (Integer r = 0; r < 4; ++r)
    for (Integer c = 0; c <= 10; ++c) {
      EXPECT_EQ(U8(dst.G->GridCells(c, r + 1)), U8(src.G->GridCells(c, r + 39999))) << c << "," << r;
      TCellGraphic* a = src.G->GetCellGraphic(c, r + 39999);
      TCellGraphic* b = dst.G->GetCellGraphic(c, r + 1);
      ASSERT_EQ(a == nullptr, b == nullptr) << c << "," << r;
      if (a) {
        EXPECT_EQ(a->CellType(), b->CellType()) << c << "," << r;
      }
    }
  TCellProperties* p = dst.G->CellProperties(1, 2);
  EXPECT_EQ(p->BrushColor(), clWindow);
  EXPECT_EQ(p->FontSize(), -13);
  EXPECT_EQ(p->NodeLevel(), 300);
  EXPECT_TRUE(p->FontStyle().Contains(fsItalic));
  EXPECT_EQ(dst.G->GetCellGraphic(2, 2)->CellValue(), 37.25);
  EXPECT_EQ(dst.G->GetCellGraphic(2, 2)->CellAngle(), -450);

  // A whole grid through a file: the same bytes as through memory.
  TGrid small(4, 4);
  FillSource(small.G);
  const String file = UTF8Decode(TestSupport::OutputPath("grid-every-kind.bin").string());
  SaveToBinFile(small.G, file);
  TMemoryStream whole;
  SaveToBinStream(small.G, &whole);
  EXPECT_EQ(TestSupport::ReadFile(TestSupport::OutputPath("grid-every-kind.bin")), Bytes(whole));
}

// Texts at the edges of the stream's string forms read back as written: empty, ASCII up to and
// past 255 units, and texts whose first unit past ASCII comes first, last or past the 255th.
TEST(CellStreams, TextsAtTheEdgesOfTheStringFormsReadBack) {
  const std::vector<String> texts = {
      String(), u"a", String(255, u'x'), String(256, u'x'), u"abc\u06CC", String(254, u'x') + u"\u00E9",
      String(255, u'x') + u"\u00E9", u"\u00E9" + String(300, u'x'), u"\u007F", u"\u0080", String(u"a\0b", 3),
      u"\U0001F600", u"کالا " + String(40, u'z'),
  };
  TGrid src(3, Integer(texts.size()));
  src.G->SetSaveFixedCells(true);
  for (size_t i = 0; i < texts.size(); ++i) src.G->SetCells(1, Integer(i), texts[i]);
  TMemoryStream m;
  SaveToBinStream(src.G, &m);
  TGrid dst(2, 2);
  dst.G->SetSaveFixedCells(true);
  m.SetPosition(0);
  LoadFromBinStream(dst.G, &m);
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(U8(dst.G->GridCells(1, Integer(i))), U8(texts[i])) << "text " << i;
}

// Cell records from other writers, with their properties in another order, unknown ones among
// them or texts in UTF-8, read as this program's own; a position past the limits is refused in
// either layout.
TEST(CellStreams, CellRecordsInAnyLayoutReadAlike) {
  auto stream = [](TMemoryStream& m, Integer FarCol, bool Reordered) {
    m.Clear();
    TWriter w(&m);
    WriteGridRecord(w, 3, 1, u"10,10,10", u"10", false);
    BeginRecord(w, u"TGridCellIO");  // this program's layout
    w.WriteStr(u"Col"); w.WriteInteger(0);
    w.WriteStr(u"Row"); w.WriteInteger(0);
    w.WriteStr(u"Cell"); w.WriteString(u"plain");
    w.WriteStr(u"HasProp"); w.WriteBoolean(false);
    EndRecord(w);
    BeginRecord(w, u"TGridCellIO");
    if (Reordered) {
      w.WriteStr(u"HasProp"); w.WriteBoolean(false);
      w.WriteStr(u"Note"); w.WriteInteger(70000);
      w.WriteStr(u"Cell"); w.WriteUTF8Str(u"سلام");
      w.WriteStr(u"Row"); w.WriteInteger(0);
      w.WriteStr(u"Col"); w.WriteInteger(1);
    } else {
      w.WriteStr(u"Col"); w.WriteInteger(1);
      w.WriteStr(u"Row"); w.WriteInteger(0);
      w.WriteStr(u"Cell"); w.WriteString(u"سلام");
      w.WriteStr(u"HasProp"); w.WriteBoolean(false);
    }
    EndRecord(w);
    BeginRecord(w, u"TGridCellIO");
    w.WriteStr(u"Col"); w.WriteInteger(FarCol);
    w.WriteStr(u"Row"); w.WriteInteger(0);
    w.WriteStr(u"Cell"); w.WriteString(String(300, u'z'));
    w.WriteStr(u"HasProp"); w.WriteBoolean(false);
    EndRecord(w);
  };
  for (const bool reordered : {false, true}) {
    SCOPED_TRACE(reordered ? "reordered" : "own layout");
    TMemoryStream m;
    stream(m, 2, reordered);
    m.SetPosition(0);
    TGrid dst(5, 3);
    LoadAtPointFromBinStream(dst.G, TPoint(1, 2), &m);
    EXPECT_EQ(dst.G->GridCells(1, 2), u"plain");
    EXPECT_EQ(U8(dst.G->GridCells(2, 2)), U8(u"سلام"));
    EXPECT_EQ(dst.G->GridCells(3, 2), String(300, u'z'));

    stream(m, MaxLoadedColCount, reordered);
    m.SetPosition(0);
    TGrid far(5, 3);
    const std::string before = Snapshot(far.G);
    EXPECT_THROW(LoadAtPointFromBinStream(far.G, TPoint(1, 2), &m), EReadError);
    EXPECT_EQ(Snapshot(far.G), before);
  }
}

// A stream that is not in memory is read in pieces: records across the pieces' edges, a text
// longer than a piece, and a file cut short anywhere is refused with the grid unchanged.
TEST(CellStreams, LargeStreamsReadFromAFileInPieces) {
  TGrid src(40, 1000);
  for (Integer r = 0; r < 1000; ++r)
    for (Integer c = 0; c < 40; ++c) src.G->SetCells(c, r, (c + r) % 3 ? u"ردیف " + IntToStr(r) : IntToStr(c * r));
  src.G->SetCells(5, 500, String(700000, u'ک'));  // 1.4 MB of UTF-16
  TFontStyles bold{fsBold};
  src.G->CellProperties(7, 999)->SetFontStyle(bold);
  TMemoryStream m;
  SaveRectToBinStream(src.G, TRect(0, 0, 39, 999), &m);
  ASSERT_GT(m.Size(), Int64(3) << 20);
  const std::string whole = Bytes(m);
  const auto path = TestSupport::OutputPath("grid-large-cells.bin");
  const String file = UTF8Decode(path.string());
  WriteCellStreamGolden(path, whole);

  TGrid dst(40, 1000);
  {
    TFileStream in(file, fmOpenRead);
    LoadAtPointFromBinStream(dst.G, TPoint(0, 0), &in);
    EXPECT_EQ(in.Position(), in.Size());
  }
  EXPECT_EQ(Snapshot(dst.G), Snapshot(src.G));
  EXPECT_TRUE(dst.G->CellProperties(7, 999)->FontStyle().Contains(fsBold));

  for (const size_t cut : {size_t(1) << 20, whole.size() / 2, whole.size() - 3}) {
    SCOPED_TRACE(cut);
    WriteCellStreamGolden(path, whole.substr(0, cut));
    TGrid other(40, 1000);
    other.G->SetCells(0, 0, u"بماند");
    const std::string before = Snapshot(other.G);
    TFileStream in(file, fmOpenRead);
    EXPECT_THROW(LoadAtPointFromBinStream(other.G, TPoint(0, 0), &in), EReadError);
    EXPECT_EQ(Snapshot(other.G), before);
  }
}

namespace {

// Bytes handed out a few at a time, as a pipe or socket would: not a memory stream, so the
// reader takes them in pieces.
class TTrickleStream : public TStream {
 public:
  explicit TTrickleStream(std::string B) : FBytes(std::move(B)) {}
  Int64 Read(void* Buffer, Int64 Count) override {
    const Int64 n = std::min<Int64>({Count, 7, Int64(FBytes.size()) - FPos});
    if (n <= 0) return 0;
    std::memcpy(Buffer, FBytes.data() + FPos, size_t(n));
    FPos += n;
    return n;
  }
  Int64 Write(const void*, Int64) override { return 0; }
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override {
    FPos = std::clamp<Int64>(Origin == soBeginning ? Offset : Origin == soCurrent ? FPos + Offset : Int64(FBytes.size()) + Offset, 0,
                             Int64(FBytes.size()));
    return FPos;
  }

 private:
  std::string FBytes;
  Int64 FPos = 0;
};

}  // namespace

// The fuzzed streams again, taken a few bytes per read: a refusal or a sound load, the same
// as from memory.
TEST(CellStreams, FuzzedStreamsReadInPiecesActAsFromMemory) {
  TGrid src(4, 4);
  FillSource(src.G);
  TMemoryStream m;
  SaveRectToBinStream(src.G, TRect(0, 0, 3, 3), &m);
  const std::string seed = Bytes(m);
  std::mt19937 rng(46);
  // A fixed number of inputs, not as many as a time allows: a loaded machine checks as many.
  for (int runs = 0; runs < 100; ++runs) {
    std::string b = seed;
    const int edits = int(rng() % 4);
    for (int e = 0; e < edits && !b.empty(); ++e) {
      const size_t at = rng() % b.size();
      switch (rng() % 3) {
        case 0: b[at] = char(rng()); break;
        case 1: b.erase(at, 1 + rng() % 4); break;
        case 2: b.resize(at); break;
      }
    }
    TGrid fromMemory(5, 5), inPieces(5, 5);
    FillStream(m, b);
    TTrickleStream t(b);
    bool memoryRefused = false, piecesRefused = false;
    try {
      LoadAtPointFromBinStream(fromMemory.G, TPoint(1, 1), &m);
    } catch (const EReadError&) {
      memoryRefused = true;
    }
    try {
      LoadAtPointFromBinStream(inPieces.G, TPoint(1, 1), &t);
    } catch (const EReadError&) {
      piecesRefused = true;
    }
    EXPECT_EQ(memoryRefused, piecesRefused) << runs;
    EXPECT_EQ(Snapshot(fromMemory.G), Snapshot(inPieces.G)) << runs;
  }
}

// A whole grid read back is the tree it was: its node rows count as nodes again, so column 0
// draws the tree; the progress runs to 100 both ways; a cell's control comes back by its name.
TEST(CellStreams, TreesProgressAndCellControlsReadBack) {
  TForm* form = nullptr;
  TRavUvuzovOvaz* src = EditingGridOnForm(form, 3, 8);
  std::unique_ptr<TForm> own(form);
  src->SetSaveFixedCells(true);
  src->AddNode(1, 3);
  src->AddNode(4, 2);
  ASSERT_EQ(src->NumNodes(), 2);
  auto* edit = new TEdit(form);
  edit->SetName(u"CellEdit");
  src->CellProperties(2, 2)->SetControl(edit);
  std::vector<SmallInt> saved;
  src->OnFileProgress = [&](TObject*, SmallInt p) { saved.push_back(p); };
  TMemoryStream m;
  SaveToBinStream(src, &m);
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(saved.front(), 0);
  EXPECT_EQ(saved.back(), 100);

  auto* dst = new TRavUvuzovOvaz(form);
  dst->SetParent(form);
  dst->SetSaveFixedCells(true);
  std::vector<SmallInt> loaded;
  dst->OnFileProgress = [&](TObject*, SmallInt p) { loaded.push_back(p); };
  m.SetPosition(0);
  LoadFromBinStream(dst, &m);
  EXPECT_EQ(dst->NumNodes(), 2);
  EXPECT_TRUE(dst->HasNodes());
  ASSERT_FALSE(loaded.empty());
  EXPECT_TRUE(std::is_sorted(loaded.begin(), loaded.end()));
  EXPECT_EQ(dst->CellProperties(2, 2)->Control(), edit);

  // A name the form does not hold attaches nothing.
  edit->SetName(u"OtherEdit");
  m.SetPosition(0);
  LoadFromBinStream(dst, &m);
  EXPECT_EQ(dst->CellProperties(2, 2)->Control(), nullptr);
}

// A whole grid saved with a column hidden keeps every column: loaded back into the same grid
// the hidden column comes back hidden with its cells, into a fresh grid every column shows, in
// its place.
TEST(CellStreams, AWholeGridKeepsItsHiddenColumns) {
  TGrid src(4, 2, TGrid::NoFixed);
  for (Integer r = 0; r < 2; ++r)
    for (Integer c = 0; c < 4; ++c) src.G->SetCells(c, r, u"r" + IntToStr(c) + u"," + IntToStr(r));
  src.G->CellProperties(1, 1)->SetFontStyle(TFontStyles{fsBold});
  src.G->HideColumn(1);
  TMemoryStream m;
  SaveToBinStream(src.G, &m);
  auto row = [](TRavUvuzovOvaz* G, Integer R, Integer N) {
    std::vector<String> v;
    for (Integer c = 0; c < N; ++c) v.push_back(G->Cells(c, R));
    return v;
  };
  const std::vector<String> expected{u"r0,1", u"r1,1", u"r2,1", u"r3,1"};

  src.G->Clear();
  m.SetPosition(0);
  LoadFromBinStream(src.G, &m);
  EXPECT_EQ(src.G->ColCount(), 3);
  EXPECT_EQ(src.G->NumHiddenColumns(), 1);
  EXPECT_EQ(row(src.G, 1, 4), expected);
  EXPECT_TRUE(src.G->HasCellProperties(1, 1) && src.G->CellProperties(1, 1)->FontStyle().Contains(fsBold));

  TGrid fresh(2, 2, TGrid::NoFixed);
  m.SetPosition(0);
  LoadFromBinStream(fresh.G, &m);
  EXPECT_EQ(fresh.G->ColCount(), 4);
  EXPECT_EQ(row(fresh.G, 1, 4), expected);
}
