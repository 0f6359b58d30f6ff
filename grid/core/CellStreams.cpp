// The binary cell stream.
#include "grid/core/CellStreams.h"

#include <algorithm>

#include "grid/core/CellGraphics.h"
#include "grid/core/CellRangeOperations.h"
#include "grid/core/GridTextFiles.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/Formatting.h"

namespace {

template <class E>
String EnumName(E Value) {
  return GetEnumName(TypeInfoFor(static_cast<E*>(nullptr)), Integer(Value));
}

void BeginRecord(TWriter& W, const String& ClassName) {
  W.WriteSignature();
  W.WriteStr(ClassName);
  W.WriteStr(String());
}
void EndRecord(TWriter& W) {
  W.WriteListEnd();  // properties
  W.WriteListEnd();  // children
}
void Prop(TWriter& W, const String& Name) { W.WriteStr(Name); }

// Graphics whose payload is an object (bitmap, icon, list, picture) carry that object in a
// record of its own; those do not travel yet, so their cells go without the graphic.
bool HasPayload(TCellType T) {
  switch (T) {
    case ctBitmap: case ctIcon: case ctRadio: case ctImages: case ctPicture: case ctFilePicture:
    case ctBitButton:
      return true;
    default:
      return false;
  }
}

String JoinSizes(Integer From, Integer To, const std::function<Integer(Integer)>& Size) {
  String s;
  for (Integer i = From; i <= To; ++i) {
    if (i > From) s += u',';
    s += IntToStr(Size(i));
  }
  return s;
}

[[noreturn]] void Corrupt(const String& Why) { throw EReadError(u"Invalid cell stream: " + Why); }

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
  if (Count == 0) return v;
  size_t i = 0;
  for (;;) {
    const size_t j = std::min(Text.find(u',', i), Text.size());
    Integer n = 0;
    if (!TryStrToInt(Text.substr(i, j - i), n) || n < 0 || n > MaxLoadedColWidth) Corrupt(u"bad size");
    v.push_back(n);
    if (Integer(v.size()) > Count) Corrupt(u"too many sizes");
    if (j >= Text.size()) break;
    i = j + 1;
  }
  if (Integer(v.size()) != Count) Corrupt(u"too few sizes");
  return v;
}

struct THeader {
  Integer ColCount = 0, RowCount = 0;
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
void CloseRecord(TReader& R) {
  R.ReadListEnd();
  R.ReadListEnd();
}

// One pass over the stream. With Grid null it only checks; the checked stream is then read
// again with the grid, which cannot fail since the same bytes were accepted.
void ReadCells(TRavUvuzovOvaz* Grid, TRavUvuzovOvaz* Target, TPoint P, TStream* Stream) {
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
    else r.SkipValue();
  }
  CloseRecord(r);
  const std::vector<Integer> widths = ParseSizes(h.ColWidths, h.ColCount);
  const std::vector<Integer> heights = ParseSizes(h.RowHeights, h.RowCount);
  if (h.FullGrid && (h.ColCount == 0 || h.RowCount == 0)) Corrupt(u"empty grid");
  if (Grid && h.FullGrid) {
    Grid->Clear();
    Grid->SetRowCount(h.RowCount);
    Grid->SetColCount(h.ColCount);
    for (Integer c = 0; c < h.ColCount; ++c) Grid->SetColWidths(c, widths[size_t(c)]);
    for (Integer rr = 0; rr < h.RowCount; ++rr) Grid->SetRowHeights(rr, heights[size_t(rr)]);
  }
  // The grid the cells land in (its size after a whole-grid header).
  const Integer cols = h.FullGrid ? h.ColCount : Target->ColCount();
  const Integer rows = h.FullGrid ? h.RowCount : Target->RowCount();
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
    if (first && !h.FullGrid) origin = TPoint(col, row);
    first = false;
    const Integer tc = col + P.X - origin.X, tr = row + P.Y - origin.Y;
    const bool inside = tc >= 0 && tc < cols && tr >= 0 && tr < rows;
    if (Grid && inside) Grid->SetCellEx(tc, tr, text);
    if (!hasProp) continue;

    if (OpenRecord(r) != u"TGridCellPropIO") Corrupt(u"properties record expected");
    TCellProperties* p = Grid && inside ? Grid->CellProperties(tc, tr) : nullptr;
    bool hasGraphic = false;
    while (!r.EndOfList()) {
      const String n = r.ReadStr();
      if (n == u"HasGraphic") { hasGraphic = r.ReadBoolean(); continue; }
      if (n.rfind(u"CellProperties.", 0) != 0) { r.SkipValue(); continue; }
      const String f = n.substr(15);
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
    while (!r.EndOfList()) {
      const String n = r.ReadStr();
      if (n.rfind(u"CellGraphic.", 0) != 0) { r.SkipValue(); continue; }
      const String f = n.substr(12);
      if (f == u"CellType") {
        const TCellType t = ReadEnum<TCellType>(r);
        if (HasPayload(t)) Corrupt(u"picture cells are not accepted");
        if (g) g->SetCellType(t);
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
  }
}

}  // namespace

void SaveRectToBinStream(TRavUvuzovOvaz* Grid, TRect R, TStream* Stream) {
  TWriter w(Stream);
  const Integer cols = R.Right - R.Left + 1, rows = R.Bottom - R.Top + 1;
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
      const String text = Grid->GetCellEx(c, r);
      if (!text.empty()) { Prop(w, u"Cell"); w.WriteString(text); }
      Prop(w, u"HasProp"); w.WriteBoolean(hasProp);
      EndRecord(w);
      if (!hasProp) continue;

      TCellProperties* p = Grid->CellProperties(c, r);
      TCellGraphic* g = Grid->GetCellGraphic(c, r);
      const bool hasGraphic = g && g->CellType() != ctEmpty && !HasPayload(g->CellType());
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
      if (g->CellValue() != 0) { gp(u"CellValue"); w.WriteDouble(g->CellValue()); }
      gp(u"CellErrFrom"); w.WriteInteger(g->CellErrFrom());
      gp(u"CellErrLen"); w.WriteInteger(g->CellErrLen());
      if (!g->CellText().empty()) { gp(u"CellText"); w.WriteString(g->CellText()); }
      EndRecord(w);
    }
  }
  Grid->ExportNotification(2, -1);
}

void LoadAtPointFromBinStream(TRavUvuzovOvaz* Grid, TPoint P, TStream* Stream) {
  const Int64 start = Stream->Position();
  ReadCells(nullptr, Grid, P, Stream);
  Stream->SetPosition(start);
  ReadCells(Grid, Grid, P, Stream);
}

void SaveToBinStream(TRavUvuzovOvaz* Grid, TStream* Stream) {
  SaveRectToBinStream(Grid, TRect(SaveStartCol(Grid), SaveStartRow(Grid), SaveEndCol(Grid), SaveEndRow(Grid)), Stream);
}

void LoadFromBinStream(TRavUvuzovOvaz* Grid, TStream* Stream) { LoadAtPointFromBinStream(Grid, TPoint(0, 0), Stream); }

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
