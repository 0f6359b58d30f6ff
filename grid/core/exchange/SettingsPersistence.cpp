// The grid's settings kept outside its form description: the column states string, column
// widths in an INI file or the registry store, and the print settings as one INI section.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "grid/core/exchange/CsvFiles.h"
#include "grid/core/model/CellRangeOperations.h"
#include "grid/core/model/StringGrid.h"
#include "platform/classes/IniFiles.h"
#include "platform/classes/Streams.h"
#include "platform/os/Registry.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Colors.h"

namespace {

// Items are joined without quoting or escaping, so none may contain a comma itself. An empty list
// gives an empty text, which SplitAt turns back into no items.
String Joined(const std::vector<String>& Items) {
  String s;
  for (size_t i = 0; i < Items.size(); ++i) s += (i ? u"," : u"") + Items[i];
  return s;
}

// The store of the grid's column layout, or null when the grid names none. Loads open the
// registry read-only so that nothing is created by reading.
std::unique_ptr<TCustomIniFile> ColumnStore(TRavUvuzovOvaz* G, TColumnSize* CS, bool ForWriting) {
  // Null tells the save methods to return without writing. The load methods test the same three
  // conditions themselves before they call this, so they can use the result without a null check.
  if (G->ComponentState().Contains(csDesigning) || CS->Key().empty() || CS->Section().empty()) return nullptr;
  if (CS->Location() == clIniFile) return std::make_unique<TMemIniFile>(CS->Key());
  return std::make_unique<TRegistryIniFile>(CS->Key(), ForWriting ? KEY_ALL_ACCESS : KEY_READ);
}

// Inverse of StyleBits: 5 is 1 + 4 and gives bold and underline. Bits above 8 are ignored, so an
// odd stored number still yields a valid style.
TFontStyles StyleFromBits(Integer Bits) {
  TFontStyles s;
  if (Bits & 1) s = s + fsBold;
  if (Bits & 2) s = s + fsItalic;
  if (Bits & 4) s = s + fsUnderline;
  if (Bits & 8) s = s + fsStrikeOut;
  return s;
}

// The bit values are part of the stored format and must stay in step with StyleFromBits; changing
// one here would alter the meaning of files already written.
Integer StyleBits(TFontStyles s) {
  return (s.Contains(fsBold) ? 1 : 0) | (s.Contains(fsItalic) ? 2 : 0) | (s.Contains(fsUnderline) ? 4 : 0) |
         (s.Contains(fsStrikeOut) ? 8 : 0);
}

// The loader's test is for exactly "Y", so both letters must stay upper case.
String YN(bool Value) { return Value ? u"Y" : u"N"; }

// Empty items are kept, so positions stay aligned: "a,,b" gives three items and "a," gives two.
// Only a wholly empty text gives none, which lets callers treat a missing field as an empty list.
std::vector<String> SplitAt(const String& S, Char Sep) {
  std::vector<String> items;
  if (S.empty()) return items;
  size_t start = 0;
  for (size_t at; (at = S.find(Sep, start)) != String::npos; start = at + 1) items.push_back(S.substr(start, at - start));
  items.push_back(S.substr(start));
  return items;
}

// Columns the grid can hide and show again (its visible-column table).
constexpr Integer MaxStoredColumns = 512;

// A stored column order (display position -> column, -1 entries left out) must name each of its
// first columns exactly once, or it cannot be inverted; such an order is refused whole.
void CheckColumnOrder(const std::vector<Integer>& Order, Integer Columns) {
  // With k entries, each must lie in 0..k-1 and none may repeat, which together make the list a
  // permutation. {1,0} passes for a grid of five columns, since a shorter order is allowed; {0,2}
  // fails because 2 is not below the size of 2. An empty order passes.
  std::vector<bool> seen(Order.size(), false);
  bool ok = Integer(Order.size()) <= Columns;
  for (Integer v : Order) {
    if (!ok) break;
    if (v < 0 || v >= Integer(Order.size()) || seen[size_t(v)]) ok = false;
    else seen[size_t(v)] = true;
  }
  if (!ok) throw Exception(u"Invalid column order");
}

// For each position p, the index at which p occurs: what the column order's reset undoes.
TIntList* InvertedOrder(const std::vector<Integer>& Order, TIntList* List) {
  // Order {2,0,1} gives {1,2,0}: 0 occurs at index 1, 1 at index 2 and 2 at index 0. The order
  // must have passed CheckColumnOrder first: a position that never occurs would add nothing and
  // shift all later entries. The list passed in is overwritten and returned.
  List->Clear();
  for (Integer p = 0; p < Integer(Order.size()); ++p)
    for (Integer i = 0; i < Integer(Order.size()); ++i)
      if (Order[size_t(i)] == p) {
        List->Add(i);
        break;
      }
  return List;
}

// A real column's width: a hidden column keeps the width it had before it was hidden.
Integer RealColWidth(TRavUvuzovOvaz* G, Integer i) {
  // The index is a real column. A hidden column has no place among the shown ones, so its width
  // comes from the table of all columns; a shown one must first be turned into its display
  // position.
  return G->IsHiddenColumn(i) ? G->AllColWidths(i) : G->ColWidths(G->RealToDisplayCol(i));
}

}  // namespace

// Builds "count#widths#order#visible" for StringToColumnStates. Three columns 64 wide in natural
// order with the middle one hidden give "3#64,64,64#0,1,2#1,0,1". The getters alone are used, so
// the grid is not changed.
String TRavUvuzovOvaz::ColumnStatesToString() {
  // ColCount leaves hidden columns out, so they are added back; the widths and flags below run
  // over real columns.
  const Integer n = ColCount() + NumHiddenColumns();
  std::vector<String> widths, order, visible;
  // By real column: a hidden column keeps the width it had before it was hidden.
  for (Integer i = 0; i < n; ++i) widths.push_back(IntToStr(RealColWidth(this, i)));
  // An empty column order means the columns were never rearranged; the natural order is written
  // out in full so that the field is filled either way.
  if (FColumnOrder->Count() == 0)
    for (Integer i = 0; i < n; ++i) order.push_back(IntToStr(i));
  else
    for (Integer i = 0; i < FColumnOrder->Count(); ++i) order.push_back(IntToStr(FColumnOrder->Items(i)));
  for (Integer i = 0; i < n; ++i) visible.push_back(IsHiddenColumn(i) ? u"0" : u"1");
  return IntToStr(n) + u"#" + Joined(widths) + u"#" + Joined(order) + u"#" + Joined(visible);
}

// Works in two stages: parse and check all four fields into local lists, then change the grid in a
// fixed sequence of count, order, hiding and widths. The later steps address columns by real index
// and rely on the earlier ones being done.
void TRavUvuzovOvaz::StringToColumnStates(const String& Value) {
  // A text without a separator, the empty one included, is taken as no stored state and leaves the
  // grid alone without an error.
  if (Value.find(u'#') == String::npos) return;
  // Every field is read and checked before the grid changes.
  std::vector<String> fields = SplitAt(Value, u'#');
  // Missing trailing fields become empty and so mean no change of that kind: "3#" sets three
  // columns but brings no order, no hidden columns and no widths.
  fields.resize(std::max<size_t>(fields.size(), 4));
  const Integer n = StrToInt(Trim(fields[0]));
  // Checked before the count is used as a size for the flags below and for the grid itself.
  if (n < 1 || n > MaxStoredColumns) throw Exception(u"Invalid column count " + fields[0]);
  std::vector<Integer> order, widths;
  std::vector<bool> hidden(size_t(n), false);
  for (const String& item : SplitAt(fields[2], u',')) {
    const Integer v = StrToInt(Trim(item));
    if (v != -1) order.push_back(v);
  }
  // Runs after the -1 entries are dropped, so the order may be shorter than the column count but
  // must still be a permutation of its own length.
  CheckColumnOrder(order, n);
  const std::vector<String> vis = SplitAt(fields[3], u',');
  // Only "0" hides a column. Columns beyond the end of the list keep the preset false and stay
  // visible.
  for (Integer c = 0; c < n && c < Integer(vis.size()); ++c) hidden[size_t(c)] = Trim(vis[size_t(c)]) == u"0";
  // At least one column stays in view.
  if (std::all_of(hidden.begin(), hidden.end(), [](bool h) { return h; })) hidden[0] = false;
  for (const String& item : SplitAt(fields[1], u',')) {
    const Integer w = StrToInt(Trim(item));
    if (w < 0) throw Exception(u"Invalid column width " + item);
    widths.push_back(w);
  }

  // The old order and hidden state go first, so that the new count applies to a grid with all its
  // columns in view and the stored order is not mixed with the previous one.
  FColumnOrder->Clear();
  UnHideColumnsAll();
  SetColCount(n);
  if (!order.empty()) {
    // The reset undoes whatever order the list holds, so feeding it the inverse moves the columns
    // into the wanted order. The list then holds the inverse and must be refilled with the real
    // order, or later saves would write the wrong one.
    InvertedOrder(order, FColumnOrder.get());
    ResetColumnOrder(this);
    FColumnOrder->Clear();
    for (Integer v : order) FColumnOrder->Add(v);
  }
  for (Integer c = n - 1; c >= 0; --c)
    if (hidden[size_t(c)]) HideColumn(c);
  TColumnSize* cs = ColumnSize();
  const bool stretch = cs->Stretch();
  // Stretching is off while widths are set, so that it does not readjust columns between the
  // single assignments. The old setting is put back after the last width.
  cs->SetStretch(false);
  if (stretch) {
    // A stretch column of -1 stands for the last shown column. The range test covers a stretch
    // column that lies outside the new column count.
    const Integer sc = cs->StretchColumn() == -1 ? ColCount() - 1 : cs->StretchColumn();
    if (sc >= 0 && sc < ColCount()) SetDefaultColWidth(ColWidths(sc));
  }
  // The list may be shorter than the column count; columns without a stored width keep the one
  // they have now. Widths are stored by real column, hence the split between hidden and shown.
  for (Integer i = 0; i < n && i < Integer(widths.size()); ++i) {
    if (IsHiddenColumn(i)) SetAllColWidths(i, widths[size_t(i)]);
    else SetColWidths(RealToDisplayCol(i), widths[size_t(i)]);
  }
  cs->SetStretch(stretch);
}

// Writes one entry per display position: Pos0 holds the column shown first. With no rearranged
// order the list is empty and no position is written.
void TRavUvuzovOvaz::SaveColPositions() {
  auto ini = ColumnStore(this, ColumnSize(), true);
  if (!ini) return;
  for (Integer i = 0; i < FColumnOrder->Count(); ++i)
    ini->WriteInteger(ColumnSize()->Section(), u"Pos" + IntToStr(i), FColumnOrder->Items(i));
  // The INI store collects its writes in memory, so without this call nothing would reach the
  // file.
  ini->UpdateFile();
}

// Restores only the order; which columns are hidden is taken from the grid as it stands and put
// back afterwards. The order is read and checked before the grid is touched.
void TRavUvuzovOvaz::LoadColPositions() {
  if (ComponentState().Contains(csDesigning) || ColumnSize()->Key().empty() || ColumnSize()->Section().empty()) return;
  // Reading creates no file or key.
  if (ColumnSize()->Location() == clIniFile && !FileExists(ColumnSize()->Key())) return;
  std::unique_ptr<TCustomIniFile> ini;
  try {
    ini = ColumnStore(this, ColumnSize(), false);
  } catch (const Exception&) {
    // A registry key that cannot be opened counts as nothing saved. For an INI file the existence
    // test has already passed, so a failure there is a real error and goes to the caller.
    if (ColumnSize()->Location() == clIniFile) throw;
    return;
  }
  const String section = ColumnSize()->Section();
  // Pos0 serves as the sign that an order was saved at all; without it the present order stays.
  if (ini->ReadInteger(section, u"Pos0", -1) == -1) return;
  std::vector<Integer> order;
  for (Integer i = 0; i < AllColCount(); ++i) {
    const Integer v = ini->ReadInteger(section, u"Pos" + IntToStr(i), -1);
    if (v != -1) order.push_back(v);
  }
  // An order saved by a wider grid can fail here: 3,0,1,2 read by a grid of three columns gives
  // 3,0,1, and 3 is out of range. The exception comes before any change.
  CheckColumnOrder(order, AllColCount());
  // Collected by real column before everything is unhidden, since that step erases the
  // information.
  std::vector<Integer> hidden;
  for (Integer c = 0; c < AllColCount(); ++c)
    if (IsHiddenColumn(c)) hidden.push_back(c);
  // The same inverse-then-reset sequence as in StringToColumnStates; the real order replaces the
  // inverse at the end.
  InvertedOrder(order, FColumnOrder.get());
  UnHideColumnsAll();
  ResetColumnOrder(this);
  for (Integer c : hidden) HideColumn(c);
  FColumnOrder->Clear();
  for (Integer v : order) FColumnOrder->Add(v);
}

void TRavUvuzovOvaz::SaveColSizes() {
  auto ini = ColumnStore(this, ColumnSize(), true);
  if (!ini) return;
  // By real column, so each width goes back to its own column whatever is hidden then; with no
  // column hidden real and shown columns are the same.
  for (Integer i = 0; i < AllColCount(); ++i)
    ini->WriteInteger(ColumnSize()->Section(), u"Col" + IntToStr(i), RealColWidth(this, i));
  ini->UpdateFile();
}

// A width missing from the store falls back to the column's present width, so it is later
// recognised as unchanged. A store written for fewer columns therefore leaves the extra ones as
// they are.
void TRavUvuzovOvaz::LoadColSizes() {
  if (ComponentState().Contains(csDesigning) || ColumnSize()->Key().empty() || ColumnSize()->Section().empty()) return;
  // A missing store is simply nothing to load (reading creates no file or key).
  if (ColumnSize()->Location() == clIniFile && !FileExists(ColumnSize()->Key())) return;
  std::unique_ptr<TCustomIniFile> ini;
  try {
    ini = ColumnStore(this, ColumnSize(), false);
  } catch (const Exception&) {
    if (ColumnSize()->Location() == clIniFile) throw;
    return;  // no such registry key
  }
  const Integer n = AllColCount();
  std::vector<Integer> widths(static_cast<size_t>(n));
  // Everything is read before anything is applied.
  for (Integer i = 0; i < n; ++i)
    widths[size_t(i)] = ini->ReadInteger(ColumnSize()->Section(), u"Col" + IntToStr(i), RealColWidth(this, i));
  for (Integer i = 0; i < n; ++i) {
    // Negative widths are ignored here, whereas StringToColumnStates refuses them with an
    // exception.
    if (widths[size_t(i)] < 0 || widths[size_t(i)] == RealColWidth(this, i)) continue;
    if (IsHiddenColumn(i)) SetAllColWidths(i, widths[size_t(i)]);
    else SetColWidths(RealToDisplayCol(i), widths[size_t(i)]);
  }
}

// For callers that must go on even when the stored widths cannot be read; LoadColSizes itself
// still reports such errors.
void TRavUvuzovOvaz::LoadSavedColSizes() {
  try {
    LoadColSizes();
  } catch (const Exception&) {
  }
}

// The key names and value forms must match LoadPrintSettings, which replaces a missing key with a
// default instead of reporting it.
void TRavUvuzovOvaz::SavePrintSettings(const String& Key, const String& Section) {
  // Existing contents of the file are read in first, so its other sections survive when the file
  // is written back.
  TMemIniFile ini(Key);
  TPrintSettings* p = PrintSettings();
  auto wi = [&](const Char* k, Integer v) { ini.WriteInteger(Section, k, v); };
  auto ws = [&](const Char* k, const String& v) { ini.WriteString(Section, k, v); };
  wi(u"ColumnSpacing", p->ColumnSpacing());
  wi(u"RowSpacing", p->RowSpacing());
  wi(u"TitleSpacing", p->TitleSpacing());
  wi(u"FixedHeight", p->FixedHeight());
  wi(u"FixedWidth", p->FixedWidth());
  ws(u"Centered", YN(p->Centered()));
  ws(u"NoAutoSize", YN(p->NoAutoSize()));
  ws(u"UseFixedHeight", YN(p->UseFixedHeight()));
  ws(u"UseFixedWidth", YN(p->UseFixedWidth()));
  ws(u"RepeatFixedRows", YN(p->RepeatFixedRows()));
  ws(u"RepeatFixedCols", YN(p->RepeatFixedCols()));
  ws(u"UseDisplFont", YN(p->UseDisplayFont()));
  ws(u"UseDefOrientation", YN(p->UseDefaultOrientation()));
  wi(u"Borders", p->Borders());
  wi(u"BorderColor", p->BorderColor());
  wi(u"BorderStyle", p->BorderStyle());
  wi(u"Date", Integer(p->Date()));
  wi(u"PageNr", Integer(p->PageNr()));
  wi(u"Title", Integer(p->Title()));
  wi(u"Time", Integer(p->Time()));
  ws(u"DateFormat", p->DateFormat());
  ws(u"TitleText", p->TitleText());
  wi(u"FooterSize", p->FooterSize());
  wi(u"HeaderSize", p->HeaderSize());
  wi(u"LeftSize", p->LeftSize());
  wi(u"RightSize", p->RightSize());
  wi(u"FitToPage", p->FitToPage());
  // Each font gives four keys formed from its prefix, such as HeaderFontName and HeaderFontSize.
  // The loader uses the same three prefixes.
  const std::pair<const Char*, TFont*> fonts[] = {
      {u"Font", p->Font()}, {u"HeaderFont", p->HeaderFont()}, {u"FooterFont", p->FooterFont()}};
  for (auto& [name, f] : fonts) {
    String k = name;
    ws((k + u"Name").c_str(), f->Name());
    wi((k + u"Size").c_str(), f->Size());
    wi((k + u"Style").c_str(), StyleBits(f->Style()));
    wi((k + u"Color").c_str(), f->Color());
  }
  ws(u"PageNumSep", p->PageNumSep());
  ws(u"PageSuffix", p->PageSuffix());
  ws(u"PagePrefix", p->PagePrefix());
  wi(u"Orientation", p->Orientation());
  // An INI value must fit on one line. Each carriage return becomes a backslash and the letter n,
  // and line feeds are dropped, so a CR LF pair yields one mark and not two.
  String lines;
  for (Char ch : p->TitleLines()->Text()) {
    if (ch == u'\r')
      lines += u"\\n";
    else if (ch != u'\n')
      lines += ch;
  }
  ws(u"TitleLines", lines);
  ws(u"PrintGraphics", YN(p->PrintGraphics()));
  ini.UpdateFile();
}

// Missing keys take the fixed defaults given here, not the current settings, so loading from an
// absent file resets the values listed below.
void TRavUvuzovOvaz::LoadPrintSettings(const String& Key, const String& Section) {
  // Reading only: a missing file is read as empty and is not created.
  TMemIniFile ini(FileExists(Key) ? Key : String());
  auto ri = [&](const Char* k, Integer d) { return ini.ReadInteger(Section, k, d); };
  auto rs = [&](const Char* k, const String& d) { return ini.ReadString(Section, k, d); };
  // Anything but exactly "Y" counts as false, including a lower-case "y".
  auto rb = [&](const Char* k, const Char* d) { return ini.ReadString(Section, k, d) == u"Y"; };
  // Values outside 1..6 become ppNone, unlike the range checks on borders and pen style, which
  // skip the assignment.
  auto pos = [&](const Char* k) {
    Integer v = ri(k, 0);
    return v >= 1 && v <= 6 ? TPrintPosition(v) : TPrintPosition::ppNone;
  };
  // Everything is read first, then applied to a copy that replaces the settings at once.
  TPrintSettings n;
  TPrintSettings* p = PrintSettings();
  // Starting from the current settings matters for values rejected by a range check: a stored
  // Borders of 12 is skipped, and the border setting in use stays.
  n.Assign(p);
  n.SetColumnSpacing(ri(u"ColumnSpacing", 20));
  n.SetRowSpacing(ri(u"RowSpacing", 20));
  n.SetTitleSpacing(ri(u"TitleSpacing", 20));
  n.SetFixedHeight(ri(u"FixedHeight", 0));
  n.SetFixedWidth(ri(u"FixedWidth", 0));
  n.SetCentered(rb(u"Centered", u"Y"));
  n.SetNoAutoSize(rb(u"NoAutoSize", u"N"));
  n.SetUseFixedHeight(rb(u"UseFixedHeight", u"N"));
  n.SetUseFixedWidth(rb(u"UseFixedWidth", u"N"));
  n.SetRepeatFixedRows(rb(u"RepeatFixedRows", u"N"));
  n.SetRepeatFixedCols(rb(u"RepeatFixedCols", u"N"));
  n.SetUseDisplayFont(rb(u"UseDisplFont", u"N"));
  n.SetUseDefaultOrientation(rb(u"UseDefOrientation", u"N"));
  if (Integer v = ri(u"Borders", 0); v >= 0 && v <= 8) n.SetBorders(TPrintBorders(v));
  n.SetBorderColor(ri(u"BorderColor", 0));
  if (Integer v = ri(u"BorderStyle", 0); v >= 0 && v <= 6) n.SetBorderStyle(TPenStyle(v));
  n.SetDate(pos(u"Date"));
  n.SetPageNr(pos(u"PageNr"));
  n.SetTitle(pos(u"Title"));
  n.SetTime(pos(u"Time"));
  n.SetDateFormat(rs(u"DateFormat", u""));
  n.SetTitleText(rs(u"TitleText", u""));
  n.SetFooterSize(ri(u"FooterSize", 100));
  n.SetHeaderSize(ri(u"HeaderSize", 100));
  n.SetLeftSize(ri(u"LeftSize", 100));
  n.SetRightSize(ri(u"RightSize", 100));
  if (Integer v = ri(u"FitToPage", 0); v >= 0 && v <= 4) n.SetFitToPage(TFitToPage(v));
  // These are the copy's own fonts, so the grid's fonts do not change until the final assignment.
  const std::pair<const Char*, TFont*> fonts[] = {
      {u"Font", n.Font()}, {u"HeaderFont", n.HeaderFont()}, {u"FooterFont", n.FooterFont()}};
  for (auto& [name, f] : fonts) {
    String k = name;
    f->SetName(rs((k + u"Name").c_str(), u"Arial"));
    f->SetSize(ri((k + u"Size").c_str(), 10));
    // The stored style replaces the current one (a stored plain font loads plain).
    f->SetStyle(StyleFromBits(ri((k + u"Style").c_str(), 0)));
    f->SetColor(ri((k + u"Color").c_str(), 0));
  }
  n.SetPageNumSep(rs(u"PageNumSep", u""));
  n.SetPageSuffix(rs(u"PageSuffix", u""));
  n.SetPagePrefix(rs(u"PagePrefix", u""));
  if (Integer v = ri(u"Orientation", 0); v == 0 || v == 1) n.SetOrientation(TPrinterOrientation(v));
  String lines = rs(u"TitleLines", u"");
  String text;
  // Reverses the coding of SavePrintSettings. A backslash that is last, or followed by another
  // character than n, is copied as it is; the length test keeps the look-ahead inside the text.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == u'\\' && i + 1 < lines.size() && lines[i + 1] == u'n') {
      text += u'\r';
      // Skips the letter n, which would otherwise appear at the start of the next title line.
      ++i;
    } else {
      text += lines[i];
    }
  }
  n.TitleLines()->SetText(text);
  n.SetPrintGraphics(rb(u"PrintGraphics", u"N"));
  // This setting is not stored in the file, so its value is taken before the assignment and put
  // back after it.
  const bool keepFixed = p->FixedCellsAlways();
  p->Assign(&n);
  p->SetFixedCellsAlways(keepFixed);
}

// ---- Visual properties

namespace {

// vkSortIndex: the sort index colour, kept by the sort header's look.
enum TVisualKind { vkColor, vkBool, vkInt, vkFont, vkEnum, vkSortIndex };
// The key is both the line's name in the file and the property path to resolve; the kind decides
// how the value is turned into text and back. A new kind needs a case in both SaveVisualProps and
// LoadVisualProps.
struct TVisualKey {
  const Char* Key;
  TVisualKind Kind;
};

// In file order; the names are the grid's published property paths.
const TVisualKey VisualKeys[] = {
    {u"Color", vkColor}, {u"HintColor", vkColor}, {u"SelectionColor", vkColor}, {u"SelectionColorTo", vkColor},
    {u"SelectionMirrorColor", vkColor}, {u"SelectionMirrorColorTo", vkColor}, {u"SelectionTextColor", vkColor},
    {u"URLColor", vkColor}, {u"URLShow", vkBool}, {u"URLShowInText", vkBool}, {u"ScrollColor", vkColor},
    {u"ActiveRowColor", vkColor}, {u"ActiveRowShow", vkBool}, {u"ActiveCellShow", vkBool}, {u"Font", vkFont},
    {u"ActiveCellColor", vkColor}, {u"ActiveCellColorTo", vkColor}, {u"ActiveCellFont", vkFont},
    {u"FixedFont", vkFont}, {u"Balloon.BackgroundColor", vkColor}, {u"Balloon.TextColor", vkColor},
    {u"Balloon.Transparency", vkInt}, {u"Bands.PrimaryColor", vkColor}, {u"Bands.SecondaryColor", vkColor},
    {u"Bands.Active", vkBool}, {u"SortSettings.IndexColor", vkSortIndex}, {u"FloatingFooter.Color", vkColor},
    {u"ControlLook.CheckSize", vkInt}, {u"ControlLook.Color", vkColor}, {u"ControlLook.CommentColor", vkColor},
    {u"ControlLook.ControlStyle", vkEnum}, {u"ControlLook.FixedGradientFrom", vkColor},
    {u"ControlLook.FixedGradientTo", vkColor}, {u"ControlLook.RadioSize", vkInt},
    {u"ControlLook.FlatButton", vkBool}, {u"ControlLook.ProgressBorderColor", vkColor},
    {u"ControlLook.ProgressXP", vkBool}, {u"Look", vkEnum}, {u"SearchFooter.Color", vkColor},
    {u"SearchFooter.ColorTo", vkColor}, {u"Grouping.HeaderColor", vkColor}, {u"Grouping.HeaderColorTo", vkColor},
    {u"Grouping.HeaderTextColor", vkColor}, {u"Grouping.HeaderUnderline", vkBool},
    {u"Grouping.HeaderLineColor", vkColor}, {u"Grouping.HeaderLineWidth", vkInt},
    {u"Grouping.SummaryColor", vkColor}, {u"Grouping.SummaryColorTo", vkColor},
    {u"Grouping.SummaryTextColor", vkColor}, {u"Grouping.SummaryLine", vkBool},
    {u"Grouping.SummaryLineColor", vkColor}, {u"Grouping.SummaryLineWidth", vkInt}, {u"GridLineColor", vkColor},
    {u"GridFixedLineColor", vkColor}, {u"BackGround.Top", vkInt}, {u"BackGround.Left", vkInt},
    {u"BackGround.Display", vkEnum}, {u"BackGround.Cells", vkEnum}, {u"BackGround.Color", vkColor},
    {u"BackGround.ColorTo", vkColor},
};

// The object and property name a key path names ("Bands.Active" is Bands' Active).
std::pair<TObject*, String> Resolve(TObject* Grid, const String& Path) {
  // Only the first dot splits the path, so a key can reach one object below the grid and no
  // deeper. A path without a dot is returned unchecked as a property of the grid.
  size_t dot = Path.find(u'.');
  if (dot == String::npos) return {Grid, Path};
  const TPropInfo* info = GetPropInfo(Grid, Path.substr(0, dot));
  TObject* owner = info ? GetObjectProp(Grid, info) : nullptr;
  if (!owner) throw Exception(u"No property " + Path);
  return {owner, Path.substr(dot + 1)};
}

// A plain font gives an empty text, which the loader reads back as no styles.
String StyleNames(TFontStyles s) {
  std::vector<String> names;
  const std::pair<TFontStyle, const Char*> all[] = {
      {fsBold, u"fsBold"}, {fsItalic, u"fsItalic"}, {fsUnderline, u"fsUnderline"}, {fsStrikeOut, u"fsStrikeOut"}};
  for (auto& [st, name] : all)
    if (s.Contains(st)) names.push_back(name);
  return Joined(names);
}

}  // namespace

void TRavUvuzovOvaz::SaveVisualProps(const String& FileName) {
  // The whole text is built in memory first, so an exception while reading a property leaves an
  // existing file untouched.
  String text;
  auto line = [&](const String& k, const String& v) { text += k + u"=" + v + u"\r\n"; };
  for (const TVisualKey& e : VisualKeys) {
    // Handled before Resolve because this colour is read through the sort settings' own accessor
    // and not by property name.
    if (e.Kind == vkSortIndex) {
      line(e.Key, ColorToString(SortSettings()->IndexColor()));
      continue;
    }
    auto [obj, name] = Resolve(this, e.Key);
    switch (e.Kind) {
      case vkSortIndex: break;
      case vkColor: line(e.Key, ColorToString(TColor(GetOrdProp(obj, name)))); break;
      case vkBool: line(e.Key, GetOrdProp(obj, name) ? u"true" : u"false"); break;
      case vkInt: line(e.Key, IntToStr(GetOrdProp(obj, name))); break;
      // Enumerations are stored by name, so the file does not depend on the numeric order of the
      // values.
      case vkEnum: line(e.Key, GetEnumProp(obj, name)); break;
      // One font key becomes four lines, for instance Font.Color, Font.Style, Font.Size and
      // Font.Name.
      case vkFont: {
        auto* f = dynamic_cast<TFont*>(GetObjectProp(obj, GetPropInfo(obj, name)));
        line(String(e.Key) + u".Color", ColorToString(f->Color()));
        line(String(e.Key) + u".Style", StyleNames(f->Style()));
        line(String(e.Key) + u".Size", IntToStr(f->Size()));
        line(String(e.Key) + u".Name", f->Name());
      }
    }
  }
  // The converted bytes need a variable of their own: the view passed on the next line only points
  // into them.
  const AnsiString bytes = AnsiOf(text);
  ReplaceFileBytes(FileName, std::string_view(bytes.data(), bytes.size()));
}

void TRavUvuzovOvaz::LoadVisualProps(const String& FileName) {
  std::string bytes;
  {
    // The inner block closes the file before parsing starts. Others may read it meanwhile but not
    // write to it.
    TFileStream in(FileName, fmOpenRead | fmShareDenyWrite);
    const TBytes b = ReadAllBytes(&in);
    bytes.assign(reinterpret_cast<const char*>(b.data()), b.size());
  }
  TStringList lines;
  lines.SetText(FromAnsi(bytes));
  // False means the file has no such line, and the property then keeps its value. A line that is
  // present but empty returns true with an empty text.
  auto value = [&](const String& k, String& v) {
    Integer i = lines.IndexOfName(k);
    if (i < 0) return false;
    v = lines.ValueFromIndex(i);
    return true;
  };
  // Every value is read and checked first; only then is anything applied, so a bad line
  // leaves the grid as it was.
  std::vector<std::function<void()>> apply;
  for (const TVisualKey& e : VisualKeys) {
    String v;
    if (e.Kind == vkSortIndex) {
      if (value(e.Key, v)) {
        // An empty value means no colour; any other text that is not a colour raises an exception
        // while the grid is still unchanged.
        TColor c = v.empty() ? clNone : StringToColor(v);
        apply.push_back([this, c] { SortSettings()->SetIndexColor(c); });
      }
      continue;
    }
    auto [obj, name] = Resolve(this, e.Key);
    switch (e.Kind) {
      case vkSortIndex: break;
      case vkColor:
        if (!value(e.Key, v)) break;
        {
          TColor c = v.empty() ? clNone : StringToColor(v);
          // The target object is found now but used only after all keys are read. Captures are by
          // value because these variables are gone by then.
          apply.push_back([obj, name, c] { SetOrdProp(obj, name, c); });
        }
        break;
      case vkBool:
        if (!value(e.Key, v)) break;
        {
          // Case does not matter, and any text other than "true" is read as false without an
          // error.
          bool b = UpperCase(v) == u"TRUE";
          apply.push_back([obj, name, b] { SetOrdProp(obj, name, b); });
        }
        break;
      case vkInt:
        if (!value(e.Key, v)) break;
        {
          Integer n = StrToInt(v);
          apply.push_back([obj, name, n] { SetOrdProp(obj, name, n); });
        }
        break;
      case vkEnum: {
        if (!value(e.Key, v)) break;
        // An unknown name leaves the property (a custom look is written but not read).
        const TPropInfo* info = GetPropInfo(obj, name);
        // GetEnumValue gives -1 for a name the type does not have, which the next test filters
        // out.
        Integer ord = GetEnumValue(info->PropType, v);
        if (ord >= 0 && !(String(e.Key) == u"Look" && SameText(v, u"glCustom")))
          apply.push_back([obj, info, ord] { SetOrdProp(obj, info, ord); });
        break;
      }
      case vkFont: {
        auto* f = dynamic_cast<TFont*>(GetObjectProp(obj, GetPropInfo(obj, name)));
        // Shared ownership is needed because std::function requires a callable that can be copied,
        // and the font must live until the change is applied.
        auto font = std::make_shared<TFont>();
        // Starting from the current font keeps whatever the file omits: a file with only Font.Size
        // changes the size and leaves name, colour and style.
        font->Assign(f);
        bool any = false;
        const String k = e.Key;
        if (value(k + u".Color", v)) {
          font->SetColor(v.empty() ? clNone : StringToColor(v));
          any = true;
        }
        if (value(k + u".Style", v)) {
          // Starts from no styles, so a present but empty line makes the font plain. Names are
          // searched for anywhere in the text, so their order and separators do not matter.
          TFontStyles st;
          if (v.find(u"fsBold") != String::npos) st = st + fsBold;
          if (v.find(u"fsItalic") != String::npos) st = st + fsItalic;
          if (v.find(u"fsUnderline") != String::npos) st = st + fsUnderline;
          if (v.find(u"fsStrikeOut") != String::npos) st = st + fsStrikeOut;
          font->SetStyle(st);
          any = true;
        }
        if (value(k + u".Size", v)) {
          font->SetSize(StrToInt(v));
          any = true;
        }
        if (value(k + u".Name", v)) {
          font->SetName(v);
          any = true;
        }
        // The font is assigned once with all its changes together, and not at all when the file
        // has none of its four lines.
        if (any) apply.push_back([f, font] { f->Assign(font.get()); });
      }
    }
  }
  // Changes run in the order of the key table, so where two properties affect each other the later
  // key wins.
  for (auto& a : apply) a();
}
