// The binary cell stream.
#include "grid/core/CellStreams.h"

#include <algorithm>

#include "grid/core/CellGraphics.h"
#include "grid/core/CellRangeOperations.h"
#include "grid/core/FilePicture.h"
#include "grid/core/GridTextFiles.h"
#include "grid/core/StringGrid.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Lists.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Formatting.h"

namespace {

// The null pointer is never read; it only selects the type information for E. Values travel as
// names rather than ordinals, so reordering an enum keeps old streams readable, while renaming a
// value makes ReadEnum refuse them.
template <class E>
String EnumName(E Value) {
  return GetEnumName(TypeInfoFor(static_cast<E*>(nullptr)), Integer(Value));
}

// Writes the signature, the class name and an empty second string, the three things OpenRecord
// reads back in that order. Each call needs a matching EndRecord once the properties are written.
void BeginRecord(TWriter& W, const String& ClassName) {
  W.WriteSignature();
  W.WriteStr(ClassName);
  W.WriteStr(String());
}
// The first end mark is what stops the reader's EndOfList loop over the properties. CloseRecord
// then consumes both marks, so leaving one out would shift every record that follows.
void EndRecord(TWriter& W) {
  W.WriteListEnd();  // properties
  W.WriteListEnd();  // children
}
void Prop(TWriter& W, const String& Name) { W.WriteStr(Name); }

// Graphics whose payload is an object (bitmap, icon, list, picture) carry that object in a
// record of its own after the graphic record.
bool HasPayload(TCellType T) {
  switch (T) {
    case ctBitmap: case ctIcon: case ctRadio: case ctImages: case ctPicture: case ctFilePicture:
    case ctBitButton:
      return true;
    default:
      return false;
  }
}

// Limits of a payload: streams come from other programs too.
constexpr Int64 MaxPictureBytes = Int64(32) << 20;
// These limits are inclusive: a list of 4096 items is accepted and the 4097th raises.
constexpr Integer MaxListItems = 4096;
constexpr size_t MaxListItemLength = 4096;
constexpr size_t MaxFileNameLength = 4096;

// The picture classes a cell picture may travel as: the raster formats and icons this program
// decodes itself. Anything else (metafiles with their records, classes added by other units)
// stays behind, so a stream never hands its bytes to a decoder it names.
bool TravellingGraphic(const TGraphic* G) {
  // The comparison is for the exact class, so a descendant of TBitmap is refused although a
  // dynamic_cast would accept it.
  if (!G) return false;
  const TClass c = G->ClassType();
  return c == TBitmap::StaticClass() || c == TJPEGImage::StaticClass() || c == TPngImage::StaticClass() ||
         c == TIcon::StaticClass();
}
// The reading side has only a name to go by, so this list has to match the classes in
// TravellingGraphic. A class added to just one of them would be written and then refused, or
// accepted but never written.
bool TravellingClassName(const std::string& Name) {
  return Name == "TBitmap" || Name == "TJPEGImage" || Name == "TPngImage" || Name == "TIcon";
}

// The stored form of a graphic or a picture (its "Data" property), empty for an empty one.
TBytes StoredForm(TPersistent* P) {
  TMemoryStream m;
  {
    // The inner block ends the writer's life before m is read, so nothing it may still hold back
    // is missed.
    TWriter w(&m);
    w.WriteDefinedProperties(P);
  }
  if (m.Size() == 0) return {};
  m.SetPosition(0);
  TReader r(&m);
  // The stream holds a property name followed by its binary value. The name is read only to step
  // over it, because the payload records store the value under names of their own.
  r.ReadStr();
  return r.ReadBinary();
}

// Fills a graphic or picture from its stored form; a form that does not decode raises.
void LoadStoredForm(TPersistent* P, const TBytes& Data) {
  // Rebuilds in memory the name and value pair that StoredForm took apart, then lets ReadProperty
  // hand the bytes to P just as for a normally streamed property.
  TMemoryStream m;
  {
    TWriter w(&m);
    w.WriteStr(u"Data");
    w.WriteBinary(Data.data(), Int64(Data.size()));
  }
  m.SetPosition(0);
  TReader r(&m);
  r.ReadProperty(P);
}

// The object a payload-carrying graphic can send: the one it owns, of a class that travels.
TObject* PayloadObject(TCellGraphic* G) {
  // An object the graphic merely refers to is not sent. The null result makes SaveRectToBinStream
  // write HasGraphic as false for such a cell.
  if (!G->CellCreated()) return nullptr;
  switch (G->CellType()) {
    case ctBitmap: case ctBitButton: {
      auto* b = dynamic_cast<TBitmap*>(G->CellBitmap());
      return b && b->ClassType() == TBitmap::StaticClass() ? b : nullptr;
    }
    case ctIcon: {
      auto* i = dynamic_cast<TIcon*>(G->CellIcon());
      return i && i->ClassType() == TIcon::StaticClass() ? i : nullptr;
    }
    case ctRadio: return dynamic_cast<TStrings*>(G->CellBitmap());
    case ctImages: return dynamic_cast<TIntList*>(G->CellBitmap());
    case ctPicture: {
      auto* p = dynamic_cast<TPicture*>(G->CellBitmap());
      // A picture without a graphic still travels, as an empty one. One that holds a graphic
      // travels only if TravellingGraphic accepts its class.
      return p && (!p->Graphic() || TravellingGraphic(p->Graphic())) ? p : nullptr;
    }
    case ctFilePicture: return dynamic_cast<TFilePicture*>(G->CellBitmap());
    default: return nullptr;
  }
}

// Both ends are included and From > To gives an empty string. Columns 2 to 4 with widths 64, 64
// and 20 give "64,64,20", the form ParseSizes takes apart.
String JoinSizes(Integer From, Integer To, const std::function<Integer(Integer)>& Size) {
  String s;
  for (Integer i = From; i <= To; ++i) {
    if (i > From) s += u',';
    s += IntToStr(Size(i));
  }
  return s;
}

// Being noreturn, it lets the callers go on as if the checked value were good, without a return
// after the call.
[[noreturn]] void Corrupt(const String& Why) { throw EReadError(u"Invalid cell stream: " + Why); }

// An unknown name gives a negative number and refuses the stream, so a value outside the enum
// never reaches a setter.
template <class E>
E ReadEnum(TReader& R) {
  const Integer v = GetEnumValue(TypeInfoFor(static_cast<E*>(nullptr)), R.ReadIdent());
  if (v < 0) Corrupt(u"unknown value");
  return E(v);
}

Integer ReadRanged(TReader& R, Integer Lo, Integer Hi) {
  const Integer v = R.ReadInteger();
  if (v < Lo || v > Hi) Corrupt(u"value out of range");
  return v;
}

// A list of sizes, exactly Count of them, each 0..MaxLoadedColWidth.
std::vector<Integer> ParseSizes(const String& Text, Integer Count) {
  std::vector<Integer> v;
  // With a count of zero the text is not looked at.
  if (Count == 0) return v;
  size_t i = 0;
  for (;;) {
    // When no comma is left, find returns npos and the minimum turns that into the text's end. For
    // "64,20" the first round has j = 2 and reads 64, the second has i = 3 and j = 5 and reads 20,
    // and then j equals the size and the loop stops.
    const size_t j = std::min(Text.find(u',', i), Text.size());
    Integer n = 0;
    if (!TryStrToInt(Text.substr(i, j - i), n) || n < 0 || n > MaxLoadedColWidth) Corrupt(u"bad size");
    v.push_back(n);
    // Checked inside the loop so that a long text cannot grow the vector beyond Count + 1 entries.
    if (Integer(v.size()) > Count) Corrupt(u"too many sizes");
    if (j >= Text.size()) break;
    i = j + 1;
  }
  if (Integer(v.size()) != Count) Corrupt(u"too few sizes");
  return v;
}

// The defaults stand for properties the stream leaves out. The sizes stay as text until the whole
// header is read, because ColWidths may come before the ColCount it is checked against.
struct THeader {
  Integer ColCount = 0, RowCount = 0, ID = 0;
  String ColWidths, RowHeights;
  bool FullGrid = false;
};

// Reads one record's opening; returns its class name.
String OpenRecord(TReader& R) {
  R.ReadSignature();
  const String cls = R.ReadStr();
  R.ReadStr();
  return cls;
}
// Call this only once EndOfList is true; it consumes the two marks written by EndRecord.
void CloseRecord(TReader& R) {
  R.ReadListEnd();
  R.ReadListEnd();
}

// Exactly 32 MiB still passes. The limit applies here, before the bytes reach a decoder.
TBytes ReadPictureBytes(TReader& R) {
  TBytes b = R.ReadBinary();
  if (Int64(b.size()) > MaxPictureBytes) Corrupt(u"picture too large");
  return b;
}

std::vector<String> ReadItems(TReader& R) {
  std::vector<String> items;
  R.ReadListBegin();
  while (!R.EndOfList()) {
    if (Integer(items.size()) >= MaxListItems) Corrupt(u"list too long");
    items.push_back(R.ReadString());
    if (items.back().size() > MaxListItemLength) Corrupt(u"list item too long");
  }
  R.ReadListEnd();
  return items;
}

// No data gives a new, empty object, which matches WriteBinaryProp leaving out empty values. A
// decoding exception is turned into the same EReadError as other bad content, so callers see one
// kind of failure.
template <class T>
std::unique_ptr<T> Decoded(const TBytes& Data) {
  auto o = std::make_unique<T>();
  if (Data.empty()) return o;
  try {
    LoadStoredForm(o.get(), Data);
  } catch (const Exception&) {
    Corrupt(u"picture does not decode");
  }
  return o;
}

// The payload record after a graphic of type T. Every payload is decoded, also when only
// checking, so that a picture that does not decode refuses the whole stream; with G set the
// new object is attached to it (the cell owns it).
void ReadPayload(TReader& R, TCellType T, TCellGraphic* G, TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow) {
  const bool bitmap = T == ctBitmap || T == ctBitButton, list = T == ctRadio || T == ctImages;
  const String cls = OpenRecord(R);
  // The class name the record must carry follows from the graphic's type. Bitmaps and bit buttons
  // share one name, as do radio and image lists; the last choice is left for ctFilePicture.
  const String want = bitmap ? u"TGridBMPIO" : T == ctIcon ? u"TGridIconIO" : list ? u"TGridSLIO"
                      : T == ctPicture ? u"TGridPicIO" : u"TGridFilePicIO";
  const String dataName = bitmap ? u"Bitmap.Data" : T == ctIcon ? u"Icon.Data" : u"Picture.Data";
  TBytes data;
  std::vector<String> items;
  String fileName;
  if (cls != want) Corrupt(u"payload record expected");
  // Properties may come in any order, unknown ones are skipped, and a repeated one replaces the
  // earlier value.
  while (!R.EndOfList()) {
    const String n = R.ReadStr();
    if (!list && T != ctFilePicture && n == dataName) data = ReadPictureBytes(R);
    else if (list && n == u"Strings.Strings") items = ReadItems(R);
    else if (T == ctFilePicture && n == u"Picture.Filename") {
      fileName = R.ReadString();
      if (fileName.size() > MaxFileNameLength || fileName.find(Char(0)) != String::npos) Corrupt(u"bad file name");
    } else R.SkipValue();
  }
  CloseRecord(R);

  if (bitmap) {
    auto b = Decoded<TBitmap>(data);
    // The last argument, true, marks the object as owned by the graphic, which is why the
    // unique_ptr gives it up. Without G it is destroyed at the end of this block, having served
    // only to prove that the data decodes.
    if (G) G->SetObjects(b.release(), nullptr, true);
  } else if (T == ctIcon) {
    auto i = Decoded<TIcon>(data);
    if (G) G->SetObjects(nullptr, i.release(), true);
  } else if (T == ctPicture) {
    // A short string names the class; only the program's own raster classes are decoded.
    if (!data.empty()) {
      // The first byte is the length of the name. For "TBitmap" it is 7 and the name fills bytes 1
      // to 7, so at least 8 bytes are needed; the size test must come before the string is built
      // from them.
      const size_t len = data[0];
      if (len == 0 || len >= data.size() ||
          !TravellingClassName(std::string(reinterpret_cast<const char*>(data.data()) + 1, len)))
        Corrupt(u"picture class not accepted");
    }
    auto p = Decoded<TPicture>(data);
    if (G) G->SetObjects(p.release(), nullptr, true);
  } else if (T == ctRadio) {
    if (!G) return;
    auto l = std::make_unique<TStringList>();
    for (const String& s : items) l->Add(s);
    G->SetObjects(l.release(), nullptr, true);
  } else if (T == ctImages) {
    // The numbers are checked before the return for a missing G, so the checking pass already
    // refuses a bad index. Items "3" and "7" become "3,7", the text form the list takes.
    String joined;
    for (const String& s : items) {
      Integer v = 0;
      if (!TryStrToInt(s, v)) Corrupt(u"bad image index");
      if (!joined.empty()) joined += u',';
      joined += IntToStr(v);
    }
    if (!G) return;
    auto l = std::make_unique<TIntList>(ACol, ARow);
    l->SetStrValue(joined);
    // Set after the values are loaded, so filling the list does not repaint through this handler.
    // It holds a plain pointer to the grid, so the list must not report changes after the grid is
    // gone.
    l->OnChange = [Grid](TObject*, Integer c, Integer r) { Grid->RepaintCell(c, r); };
    G->SetObjects(l.release(), nullptr, true);
  } else if (T == ctFilePicture) {
    if (!G) return;
    auto f = std::make_unique<TFilePicture>();
    f->SetFilename(fileName);
    G->SetObjects(f.release(), nullptr, true);
  }
}

// One pass over the stream. With Grid null it only checks; the checked stream is then read
// again with the grid, which cannot fail since the same bytes were accepted.
THeader ReadCells(TRavUvuzovOvaz* Grid, TRavUvuzovOvaz* Target, TPoint P, TStream* Stream) {
  TReader r(Stream);
  THeader h;
  if (OpenRecord(r) != u"TGridPropIO") Corrupt(u"no header");
  while (!r.EndOfList()) {
    const String n = r.ReadStr();
    if (n == u"ColCount") h.ColCount = ReadRanged(r, 0, MaxLoadedColCount);
    else if (n == u"RowCount") h.RowCount = ReadRanged(r, 0, MaxLoadedRowCount);
    else if (n == u"ColWidths") h.ColWidths = r.ReadString();
    else if (n == u"RowHeights") h.RowHeights = r.ReadString();
    else if (n == u"FullGrid") h.FullGrid = r.ReadBoolean();
    else if (n == u"ID") h.ID = Integer(r.ReadInteger());
    else r.SkipValue();
  }
  CloseRecord(r);
  // Parsed in the checking pass too, so a wrong number of sizes is found before the grid is
  // cleared.
  const std::vector<Integer> widths = ParseSizes(h.ColWidths, h.ColCount);
  const std::vector<Integer> heights = ParseSizes(h.RowHeights, h.RowCount);
  if (h.FullGrid && (h.ColCount == 0 || h.RowCount == 0)) Corrupt(u"empty grid");
  if (Grid && h.FullGrid) {
    // The counts must be set before the sizes, since the loops below address columns and rows that
    // have to exist by then.
    Grid->Clear();
    Grid->SetRowCount(h.RowCount);
    Grid->SetColCount(h.ColCount);
    for (Integer c = 0; c < h.ColCount; ++c) Grid->SetColWidths(c, widths[size_t(c)]);
    for (Integer rr = 0; rr < h.RowCount; ++rr) Grid->SetRowHeights(rr, heights[size_t(rr)]);
  }
  // The grid the cells land in (its size after a whole-grid header).
  const Integer cols = h.FullGrid || !Target ? h.ColCount : Target->ColCount();
  // Without a Target, as in CheckBinStream, the header's own counts serve as the grid.
  const Integer rows = h.FullGrid || !Target ? h.RowCount : Target->RowCount();
  // The maximum with 1 allows one cell even when a count is zero, and Int64 keeps the product from
  // overflowing. A 3 by 2 header allows 6 cells and the seventh raises.
  const Int64 maxCells = Int64(std::max(1, h.ColCount)) * std::max(1, h.RowCount);

  bool first = true;
  TPoint origin(0, 0);
  Int64 count = 0;
  while (!r.EndOfStream()) {
    if (OpenRecord(r) != u"TGridCellIO") Corrupt(u"cell record expected");
    if (++count > maxCells) Corrupt(u"more cells than the header holds");
    Integer col = 0, row = 0;
    String text;
    bool hasProp = false;
    while (!r.EndOfList()) {
      const String n = r.ReadStr();
      // Any cell a grid that passes the header's limits can hold (a saved grid reads back whole).
      if (n == u"Col") col = ReadRanged(r, 0, MaxLoadedColCount - 1);
      else if (n == u"Row") row = ReadRanged(r, 0, MaxLoadedRowCount - 1);
      else if (n == u"Cell") text = r.ReadString();
      else if (n == u"HasProp") hasProp = r.ReadBoolean();
      else r.SkipValue();
    }
    CloseRecord(r);
    // In a partial stream the first cell becomes the origin. SaveRectToBinStream writes row by row
    // from the top left, so that is the corner of the saved rectangle.
    if (first && !h.FullGrid) origin = TPoint(col, row);
    first = false;
    // Cells saved from column 3, row 2 and loaded at P = (5, 1) land from 3 + 5 - 3 = 5 and 2 + 1
    // - 2 = 1; the next one, saved at column 4, lands in column 6.
    const Integer tc = col + P.X - origin.X, tr = row + P.Y - origin.Y;
    const bool inside = tc >= 0 && tc < cols && tr >= 0 && tr < rows;
    // A cell beyond the grid's edge is dropped, but its records are still read and checked to keep
    // the stream in step.
    if (Grid && inside) Grid->SetCellEx(tc, tr, text);
    if (!hasProp) continue;

    if (OpenRecord(r) != u"TGridCellPropIO") Corrupt(u"properties record expected");
    // With p null each value below is still read and checked and only the setter is skipped. That
    // is why every branch reads first and tests p afterwards; a read placed behind the test would
    // make the two passes differ.
    TCellProperties* p = Grid && inside ? Grid->CellProperties(tc, tr) : nullptr;
    bool hasGraphic = false;
    while (!r.EndOfList()) {
      const String n = r.ReadStr();
      // This flag has no "CellProperties." prefix, so it must be tested before the prefix check
      // skips it.
      if (n == u"HasGraphic") { hasGraphic = r.ReadBoolean(); continue; }
      if (n.rfind(u"CellProperties.", 0) != 0) { r.SkipValue(); continue; }
      // 15 is the length of "CellProperties.", so the rest is the bare property name.
      const String f = n.substr(15);
      // The spans in the next two branches are cut to the grid's edge: with 5 columns and the cell
      // in column 3, a span of 4 becomes min(4, 5 - 1 - 3) = 1.
      if (f == u"IsBaseCell") { bool v = r.ReadBoolean(); if (p) p->SetIsBaseCell(v); }
      else if (f == u"CellSpanX") { Integer v = ReadRanged(r, -1, 65535); if (p) p->SetCellSpanX(std::min(v, cols - 1 - tc)); }
      else if (f == u"CellSpanY") { Integer v = ReadRanged(r, -1, 65535); if (p) p->SetCellSpanY(std::min(v, rows - 1 - tr)); }
      else if (f == u"Alignment") { auto v = ReadEnum<TAlignment>(r); if (p) p->SetAlignment(v); }
      else if (f == u"BorderColor") { Integer v = r.ReadInteger(); if (p) p->SetBorderColor(v); }
      else if (f == u"BorderWidth") { Integer v = ReadRanged(r, 0, 100); if (p) p->SetBorderWidth(v); }
      else if (f == u"BrushColor") { Integer v = r.ReadInteger(); if (p) p->SetBrushColor(v); }
      else if (f == u"BrushColorTo") { Integer v = r.ReadInteger(); if (p) p->SetBrushColorTo(v); }
      else if (f == u"BrushStyle") { auto v = ReadEnum<TBrushStyle>(r); if (p) p->SetBrushStyle(v); }
      else if (f == u"FontColor") { Integer v = r.ReadInteger(); if (p) p->SetFontColor(v); }
      else if (f == u"FontName") { String v = r.ReadString(); if (v.size() > 255) Corrupt(u"font name"); if (p) p->SetFontName(v); }
      else if (f == u"FontSize") { Integer v = ReadRanged(r, -1000, 1000); if (p) p->SetFontSize(v); }
      else if (f == u"FontStyle") {
        TFontStyles s;
        for (const String& e : r.ReadSetNames()) {
          const Integer v = GetEnumValue(TypeInfoFor(static_cast<TFontStyle*>(nullptr)), e);
          if (v < 0) Corrupt(u"unknown font style");
          s.Include(TFontStyle(v));
        }
        if (p) p->SetFontStyle(s);
      }
      else if (f == u"Editor") { auto v = ReadEnum<TEditorType>(r); if (p) p->SetEditor(v); }
      else if (f == u"GradientDirection") { auto v = ReadEnum<TCellGradientDirection>(r); if (p) p->SetGradientDirection(v); }
      else if (f == u"ReadOnly") { bool v = r.ReadBoolean(); if (p) p->SetReadOnly(v); }
      else if (f == u"VAlignment") { auto v = ReadEnum<TVAlignment>(r); if (p) p->SetVAlignment(v); }
      else if (f == u"WordWrap") { bool v = r.ReadBoolean(); if (p) p->SetWordWrap(v); }
      else if (f == u"NodeLevel") { Integer v = ReadRanged(r, 0, 65535); if (p) p->SetNodeLevel(v); }
      // Object values and component references from another grid or process mean nothing
      // here and are never attached.
      else r.SkipValue();
    }
    CloseRecord(r);
    if (!hasGraphic) continue;

    if (OpenRecord(r) != u"TGridGraphicIO") Corrupt(u"graphic record expected");
    TCellGraphic* g = Grid && inside ? Grid->CreateCellGraphic(tc, tr) : nullptr;
    // Kept apart from g because the type decides whether a payload record follows, also when g is
    // null. If the stream names no type it stays ctNone and no payload is read.
    TCellType type = ctNone;
    while (!r.EndOfList()) {
      const String n = r.ReadStr();
      if (n.rfind(u"CellGraphic.", 0) != 0) { r.SkipValue(); continue; }
      // 12 is the length of "CellGraphic.".
      const String f = n.substr(12);
      if (f == u"CellType") {
        type = ReadEnum<TCellType>(r);
        if (g) g->SetCellType(type);
      }
      else if (f == u"CellVAlign") { auto v = ReadEnum<TCellVAlign>(r); if (g) g->SetCellVAlign(v); }
      else if (f == u"CellHAlign") { auto v = ReadEnum<TCellHAlign>(r); if (g) g->SetCellHAlign(v); }
      else if (f == u"CellIndex") { Integer v = r.ReadInteger(); if (g) g->SetCellIndex(v); }
      else if (f == u"CellTransparent") { bool v = r.ReadBoolean(); if (g) g->SetCellTransparent(v); }
      else if (f == u"CellBoolean") { bool v = r.ReadBoolean(); if (g) g->SetCellBoolean(v); }
      else if (f == u"CellCheckBoxState") { auto v = ReadEnum<TCheckBoxState>(r); if (g) g->SetCellCheckBoxState(v); }
      else if (f == u"CellAngle") { Integer v = ReadRanged(r, -3600, 3600); if (g) g->SetCellAngle(v); }
      else if (f == u"CellValue") { Double v = r.ReadDouble(); if (g) g->SetCellValue(v); }
      else if (f == u"CellErrFrom") { Integer v = ReadRanged(r, 0, 1 << 24); if (g) g->SetCellErrFrom(v); }
      else if (f == u"CellErrLen") { Integer v = ReadRanged(r, 0, 1 << 24); if (g) g->SetCellErrLen(v); }
      else r.SkipValue();  // CellText is cleared on reading; CellCreated follows the payload
    }
    CloseRecord(r);
    // Called even when g is null, since the payload record has to be consumed before the next cell
    // record.
    if (HasPayload(type)) ReadPayload(r, type, g, Grid, tc, tr);
  }
  return h;
}

// Writes the strings as one list value, which ReadItems reads until the end mark.
void WriteStrings(TWriter& W, const String& Name, TStrings* L) {
  Prop(W, Name);
  W.WriteListBegin();
  for (Integer i = 0; i < L->Count(); ++i) W.WriteString(L->Strings(i));
  W.WriteListEnd();
}

// An empty value is left out together with its name, as a name without a value would break the
// reading.
void WriteBinaryProp(TWriter& W, const String& Name, const TBytes& Data) {
  if (Data.empty()) return;
  Prop(W, Name);
  W.WriteBinary(Data.data(), Int64(Data.size()));
}

// The payload record of a graphic that has one (PayloadObject is not null).
void WritePayload(TWriter& W, TCellGraphic* G) {
  // PayloadObject has already checked the class for this cell type, which is what the static_casts
  // below rely on.
  TObject* o = PayloadObject(G);
  switch (G->CellType()) {
    case ctBitmap: case ctBitButton:
      BeginRecord(W, u"TGridBMPIO");
      WriteBinaryProp(W, u"Bitmap.Data", StoredForm(static_cast<TBitmap*>(o)));
      break;
    case ctIcon:
      BeginRecord(W, u"TGridIconIO");
      WriteBinaryProp(W, u"Icon.Data", StoredForm(static_cast<TIcon*>(o)));
      break;
    case ctRadio:
      BeginRecord(W, u"TGridSLIO");
      WriteStrings(W, u"Strings.Strings", static_cast<TStrings*>(o));
      break;
    case ctImages: {
      BeginRecord(W, u"TGridSLIO");
      TStringList l;
      // The comma text is split into one string per index, so image lists share the record form of
      // radio lists. "3,7" is sent as two items, and ReadPayload joins them again.
      l.SetCommaText(static_cast<TIntList*>(o)->StrValue());
      WriteStrings(W, u"Strings.Strings", &l);
      break;
    }
    case ctPicture:
      BeginRecord(W, u"TGridPicIO");
      WriteBinaryProp(W, u"Picture.Data", StoredForm(static_cast<TPicture*>(o)));
      break;
    case ctFilePicture: {
      BeginRecord(W, u"TGridFilePicIO");
      const String& name = static_cast<TFilePicture*>(o)->Filename();
      if (!name.empty()) { Prop(W, u"Picture.Filename"); W.WriteString(name); }
      break;
    }
    default:
      // Returns without EndRecord because no record was begun.
      return;
  }
  EndRecord(W);
}

}  // namespace

// Writes one header and then, for each cell, a cell record followed as needed by its properties,
// graphic and payload records. Each flag or type tells ReadCells whether another record follows,
// so the order here and there must change together.
void SaveRectToBinStream(TRavUvuzovOvaz* Grid, TRect R, TStream* Stream) {
  TWriter w(Stream);
  // Right and Bottom belong to the rectangle, hence the + 1: Left 1 and Right 3 are three columns.
  const Integer cols = R.Right - R.Left + 1, rows = R.Bottom - R.Top + 1;
  // The flag makes the reader clear and resize its grid instead of placing the cells at a point.
  const bool full = Grid->SaveFixedCells()
                        ? cols == Grid->ColCount() && rows == Grid->RowCount()
                        : cols == Grid->ColCount() - Grid->FixedCols() && rows == Grid->RowCount() - Grid->FixedRows();
  BeginRecord(w, u"TGridPropIO");
  Prop(w, u"ColCount"); w.WriteInteger(cols);
  Prop(w, u"RowCount"); w.WriteInteger(rows);
  const String cw = JoinSizes(R.Left, R.Right, [&](Integer c) { return Grid->ColWidths(c); });
  const String rh = JoinSizes(R.Top, R.Bottom, [&](Integer r) { return Grid->RowHeights(r); });
  if (!cw.empty()) { Prop(w, u"ColWidths"); w.WriteString(cw); }
  if (!rh.empty()) { Prop(w, u"RowHeights"); w.WriteString(rh); }
  Prop(w, u"FullGrid"); w.WriteBoolean(full);
  // The handle is asked for only if it already exists, so saving does not create a window. It is
  // narrowed to Integer and serves as an identifier, with 0 for none; it must not be turned back
  // into a handle.
  Prop(w, u"ID"); w.WriteInteger(Grid->HandleAllocated() ? Integer(reinterpret_cast<intptr_t>(Grid->Handle())) : 0);
  EndRecord(w);

  Grid->ExportNotification(0, R.Top);
  for (Integer r = R.Top; r <= R.Bottom; ++r) {
    Grid->ExportNotification(5, r);
    for (Integer c = R.Left; c <= R.Right; ++c) {
      const bool hasProp = Grid->HasCellProperties(c, r);
      BeginRecord(w, u"TGridCellIO");
      Prop(w, u"Col"); w.WriteInteger(c);
      Prop(w, u"Row"); w.WriteInteger(r);
      // Col and Row are the positions in this grid, which the reader shifts to the target. Empty
      // text is left out and reads back as empty.
      const String text = Grid->GetCellEx(c, r);
      if (!text.empty()) { Prop(w, u"Cell"); w.WriteString(text); }
      Prop(w, u"HasProp"); w.WriteBoolean(hasProp);
      EndRecord(w);
      if (!hasProp) continue;

      TCellProperties* p = Grid->CellProperties(c, r);
      TCellGraphic* g = Grid->GetCellGraphic(c, r);
      // A graphic whose object the application owns, or whose picture cannot travel, goes
      // without the graphic.
      const bool hasGraphic =
          g && g->CellType() != ctEmpty && (!HasPayload(g->CellType()) || PayloadObject(g) != nullptr);
      BeginRecord(w, u"TGridCellPropIO");
      auto pp = [&](const char16_t* Name) { Prop(w, String(u"CellProperties.") + Name); };
      pp(u"IsBaseCell"); w.WriteBoolean(p->IsBaseCell());
      pp(u"CellSpanX"); w.WriteInteger(p->CellSpanX());
      pp(u"CellSpanY"); w.WriteInteger(p->CellSpanY());
      pp(u"Alignment"); w.WriteIdent(EnumName(p->Alignment()));
      pp(u"BorderColor"); w.WriteInteger(p->BorderColor());
      pp(u"BorderWidth"); w.WriteInteger(p->BorderWidth());
      pp(u"BrushColor"); w.WriteInteger(p->BrushColor());
      pp(u"BrushColorTo"); w.WriteInteger(p->BrushColorTo());
      pp(u"BrushStyle"); w.WriteIdent(EnumName(p->BrushStyle()));
      pp(u"FontColor"); w.WriteInteger(p->FontColor());
      if (!p->FontName().empty()) { pp(u"FontName"); w.WriteString(p->FontName()); }
      pp(u"FontSize"); w.WriteInteger(p->FontSize());
      std::vector<String> styles;
      // The loop relies on fsStrikeOut being the last style; one added after it would not be saved
      // until the bound is moved.
      for (Integer s = 0; s <= Integer(fsStrikeOut); ++s)
        if (p->FontStyle().Contains(TFontStyle(s))) styles.push_back(EnumName(TFontStyle(s)));
      pp(u"FontStyle"); w.WriteSetNames(styles);
      pp(u"Editor"); w.WriteIdent(EnumName(p->Editor()));
      pp(u"GradientDirection"); w.WriteIdent(EnumName(p->GradientDirection()));
      pp(u"ReadOnly"); w.WriteBoolean(p->ReadOnly());
      pp(u"VAlignment"); w.WriteIdent(EnumName(p->VAlignment()));
      pp(u"WordWrap"); w.WriteBoolean(p->WordWrap());
      pp(u"NodeLevel"); w.WriteInteger(p->NodeLevel());
      Prop(w, u"HasGraphic"); w.WriteBoolean(hasGraphic);
      EndRecord(w);
      if (!hasGraphic) continue;

      BeginRecord(w, u"TGridGraphicIO");
      auto gp = [&](const char16_t* Name) { Prop(w, String(u"CellGraphic.") + Name); };
      gp(u"CellType"); w.WriteIdent(EnumName(g->CellType()));
      gp(u"CellVAlign"); w.WriteIdent(EnumName(g->CellVAlign()));
      gp(u"CellHAlign"); w.WriteIdent(EnumName(g->CellHAlign()));
      gp(u"CellIndex"); w.WriteInteger(g->CellIndex());
      gp(u"CellTransparent"); w.WriteBoolean(g->CellTransparent());
      gp(u"CellCreated"); w.WriteBoolean(g->CellCreated());
      gp(u"CellBoolean"); w.WriteBoolean(g->CellBoolean());
      gp(u"CellCheckBoxState"); w.WriteIdent(EnumName(g->CellCheckBoxState()));
      gp(u"CellAngle"); w.WriteInteger(g->CellAngle());
      // Zero is left out, and the reader then leaves the new graphic's value alone.
      if (g->CellValue() != 0) { gp(u"CellValue"); w.WriteDouble(g->CellValue()); }
      gp(u"CellErrFrom"); w.WriteInteger(g->CellErrFrom());
      gp(u"CellErrLen"); w.WriteInteger(g->CellErrLen());
      if (!g->CellText().empty()) { gp(u"CellText"); w.WriteString(g->CellText()); }
      EndRecord(w);
      // hasGraphic already ensures that PayloadObject is not null for these types, as WritePayload
      // requires.
      if (HasPayload(g->CellType())) WritePayload(w, g);
    }
  }
  Grid->ExportNotification(2, -1);
}

// The first pass has no grid to write to and gets it only as Target, for its size, so a refused
// stream leaves the grid unchanged. The stream must allow seeking back, and everything from its
// current position to its end is taken as cell records.
void LoadAtPointFromBinStream(TRavUvuzovOvaz* Grid, TPoint P, TStream* Stream) {
  const Int64 start = Stream->Position();
  ReadCells(nullptr, Grid, P, Stream);
  Stream->SetPosition(start);
  ReadCells(Grid, Grid, P, Stream);
}

// Checks every record, payloads included, before returning the header, and puts the stream back to
// where it was so that the caller can go on to load it.
TBinStreamHeader CheckBinStream(TStream* Stream) {
  const Int64 start = Stream->Position();
  const THeader h = ReadCells(nullptr, nullptr, TPoint(0, 0), Stream);
  Stream->SetPosition(start);
  TBinStreamHeader r;
  r.ColCount = h.ColCount;
  r.RowCount = h.RowCount;
  r.ID = h.ID;
  r.FullGrid = h.FullGrid;
  return r;
}

void SaveToBinStream(TRavUvuzovOvaz* Grid, TStream* Stream) {
  SaveRectToBinStream(Grid, TRect(SaveStartCol(Grid), SaveStartRow(Grid), SaveEndCol(Grid), SaveEndRow(Grid)), Stream);
}

// A partial stream is placed with its first saved cell at column 0, row 0, wherever it was saved
// from.
void LoadFromBinStream(TRavUvuzovOvaz* Grid, TStream* Stream) { LoadAtPointFromBinStream(Grid, TPoint(0, 0), Stream); }

// The stream is completed in memory first, so an exception while saving the cells leaves an
// existing file untouched.
void SaveToBinFile(TRavUvuzovOvaz* Grid, const String& FileName) {
  TMemoryStream m;
  SaveToBinStream(Grid, &m);
  m.SaveToFile(FileName);
}

void LoadFromBinFile(TRavUvuzovOvaz* Grid, const String& FileName) {
  TMemoryStream m;
  m.LoadFromFile(FileName);
  LoadFromBinStream(Grid, &m);
}
