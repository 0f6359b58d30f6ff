// Sorting of the grid's normal rows.
//
// A sort reads each sort column once into keys (numbers, dates or texts by the column's compare
// style), orders row numbers stably (on packed keys where the style is one order of numbers or
// code units, else with a merge sort on the compare), and then moves the rows once, with their
// heights, the sort cross-reference, the row flags, the selection and the undo entries. Until
// that last step nothing of the grid changes, so an event handler that raises leaves the grid as
// it was.
//
// The keys of columns of numbers (and of their tie columns) are kept for the next sort of the
// same columns, with the settings they were read under: sorting a column one way and then the
// other reads its cells once. They move with the rows the sort moves and go with any other
// change of the rows (the storage counts its changes).
//
// A sort's work lists are kept few and small, for at its peak they sit beside every cell of the
// grid: texts are compared in place, a column of words holds no numbers, the records ordered are
// twelve bytes, the keys they were made from go before they are sorted, and their radix sort
// needs room for half of them.
//
// A column's style is chosen once for the column, from all its texts, so that one sort compares
// every pair the same way: numbers, dates, date-times and times when every non-empty text is one;
// numbers before texts when a column mixes them; texts otherwise. Comparing each pair by what its
// first text looks like would give no consistent order, and the result would depend on the order
// the compares happen to be made in.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "drawing/FilterExpression.h"
#include "drawing/GridNumbers.h"
#include "grid/core/model/CellRangeOperations.h"
#include "grid/core/model/GridGuards.h"
#include "grid/core/model/GridLocale.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"

TESSOR_IMPLEMENT_CLASS(TSortIndexList, TIntList)



// ---- TSortIndexList

void TSortIndexList::AddIndex(Integer ColumnIndex, bool Ascending) {
  Add(Integer((uint32_t(ColumnIndex) & 0x7FFFFFFFu) | (Ascending ? 0u : 0x80000000u)));
}

Integer TSortIndexList::FindIndex(Integer ColumnIndex) const {
  for (Integer i = 0; i < Count(); ++i)
    if (SortColumns(i) == ColumnIndex) return i;
  return -1;
}

void TSortIndexList::SetSortColumns(Integer i, Integer Column) {
  SetInteger(i, Integer((uint32_t(Items(i)) & 0x80000000u) | (uint32_t(Column) & 0x7FFFFFFFu)));
}

void TSortIndexList::SetSortDirections(Integer i, bool Ascending) {
  SetInteger(i, Integer((uint32_t(Items(i)) & 0x7FFFFFFFu) | (Ascending ? 0u : 0x80000000u)));
}

void TSortIndexList::ToggleIndex(Integer ColumnIndex) {
  const Integer i = FindIndex(ColumnIndex);
  if (i >= 0) SetSortDirections(i, !SortDirections(i));
}

String TSortIndexList::SaveToString() const {
  String s;
  for (Integer i = 0; i < Count(); ++i) {
    if (i > 0) s += u';';
    s += SortDirections(i) ? u'u' : u'd';
    s += IntToStr(SortColumns(i) & 0xFFFF);
  }
  return s;
}

void TSortIndexList::LoadFromString(const String& Value) {
  Clear();
  size_t start = 0;
  while (start <= Value.size()) {
    size_t end = Value.find(u';', start);
    if (end == String::npos) end = Value.size();
    const String item = Value.substr(start, end - start);
    Integer col = 0;
    // A column number that does not read as one is left out rather than guessed.
    if (item.size() >= 2 && TryStrToInt(item.substr(1), col) && col >= 0) AddIndex(col, item[0] == u'u');
    start = end + 1;
  }
}

// ---- TSortSettings setters

void TSortSettings::SetShow(bool Value) {
  if (FShow == Value) return;
  FShow = Value;
  if (FGrid) FGrid->SyncSortPaintState();
}

void TSortSettings::SetColumn(Integer Value) {
  if (FColumn == Value) return;
  FColumn = Value;
  if (FGrid) FGrid->SyncSortPaintState();
}

void TSortSettings::SetDirection(TSortDirection Value) {
  if (FDirection == Value) return;
  FDirection = Value;
  if (FGrid) FGrid->SyncSortPaintState();
}

void TSortSettings::SetIndexShow(bool Value) {
  if (FIndexShow == Value) return;
  FIndexShow = Value;
  if (FGrid) FGrid->SyncSortPaintState();
}

void TSortSettings::SetRow(Integer Value) {
  if (FGrid && Value >= FGrid->FixedRows()) throw Exception(u"Sort row should be smaller than number of fixed rows");
  FRow = Value;
}

void TSortSettings::SetHeaderLook(TColor& Field, TColor Value) {
  if (Field == Value) return;
  Field = Value;
  if (FGrid && FGrid->FixedRows() > 0) RepaintRow(FGrid, FGrid->FixedRows() - 1);
}

void TSortSettings::SetHeaderColor(TColor Value) { SetHeaderLook(FHeaderColor, Value); }
void TSortSettings::SetHeaderColorTo(TColor Value) { SetHeaderLook(FHeaderColorTo, Value); }
void TSortSettings::SetHeaderMirrorColor(TColor Value) { SetHeaderLook(FHeaderMirrorColor, Value); }
void TSortSettings::SetHeaderMirrorColorTo(TColor Value) { SetHeaderLook(FHeaderMirrorColorTo, Value); }

void TSortSettings::SetIndexColor(TColor Value) {
  FIndexColor = Value;
  GlyphsChanged();
}

void TSortSettings::GlyphsChanged() {
  if (FGrid && FGrid->FixedRows() > 0) RepaintRow(FGrid, FGrid->FixedRows() - 1);
}

void TSortSettings::SetUpGlyph(TBitmap* Value) { FUpGlyph->Assign(Value), GlyphsChanged(); }
void TSortSettings::SetDownGlyph(TBitmap* Value) { FDownGlyph->Assign(Value), GlyphsChanged(); }
void TSortSettings::SetIndexUpGlyph(TBitmap* Value) { FIndexUpGlyph->Assign(Value), GlyphsChanged(); }
void TSortSettings::SetIndexDownGlyph(TBitmap* Value) { FIndexDownGlyph->Assign(Value), GlyphsChanged(); }

void TSortSettings::Remove() {
  FColumn = -1;
  if (!FGrid) return;
  FGrid->SortIndexList()->Clear();
  FGrid->SyncSortPaintState();
  if (FGrid->FixedRows() > 0) RepaintRow(FGrid, FGrid->FixedRows() - 1);
}

// ---- TSortSettings string forms

String TSortSettings::SaveToString() const {
  if (FIndexShow && FGrid) return u"i;" + FGrid->SortIndexList()->SaveToString();
  return String(FDirection == sdAscending ? u"u" : u"d") + IntToStr(FColumn);
}

void TSortSettings::LoadFromString(const String& Value) {
  if (Value.empty()) return;
  SetShow(true);
  if (Value.size() < 2) throw EVurAzurError(u"Invalid sort settings specifier");
  if (Value.find(u"i;") != String::npos) {
    SetIndexShow(true);
    const String rest = Value.substr(2);
    if (!rest.empty() && FGrid) {
      FGrid->SortIndexList()->LoadFromString(rest);
      if (FGrid->SortIndexList()->Count() > 0) FGrid->QSortIndexed();
    }
    return;
  }
  SetIndexShow(false);
  SetDirection(Value.find(u'u') != String::npos ? sdAscending : sdDescending);
  Integer col = 0;
  if (!TryStrToInt(Value.substr(1), col)) return;
  FColumn = col;
  if (FGrid) FGrid->QSort();
}

// ---- Dates

TSortDateReader::TSortDateReader() : FSeparator(GridDateSeparator()) {
  const String fmt = GridShortDateFormat();
  auto first = [&](Char Upper) {
    for (size_t i = 0; i < fmt.size(); ++i)
      if (fmt[i] == Upper || fmt[i] == Upper + (u'a' - u'A')) return i;
    return String::npos;
  };
  const size_t pd = first(u'D'), pm = first(u'M'), py = first(u'Y');
  FKnown = pd != String::npos && pm != String::npos && py != String::npos;
  auto rank = [&](size_t p) { return uint8_t(Integer(p > pd) + Integer(p > pm) + Integer(p > py)); };
  if (FKnown) {
    FDay = rank(pd);
    FMonth = rank(pm);
    FYear = rank(py);
  }
}

int TSortDateReader::ReadPlain(StringView Text, TDateTime& Value) const {
  if (!FKnown) return -1;
  // Three runs of one to nine digits parted by the separator.
  uint32_t part[3] = {0, 0, 0};
  size_t k = 0, digits = 0;
  for (const Char c : Text) {
    if (c >= u'0' && c <= u'9') {
      if (++digits > 9) return -1;
      part[k] = part[k] * 10 + uint32_t(c - u'0');
    } else if (c == FSeparator && digits > 0 && k < 2) {
      ++k;
      digits = 0;
    } else {
      return -1;
    }
  }
  if (k != 2 || digits == 0) return -1;
  const uint32_t day = part[FDay], month = part[FMonth], year = part[FYear];
  if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1 || year > 9999) return 0;
  return TryEncodeDate(Word(year), Word(month), Word(day), Value) ? 1 : 0;
}

bool TSortDateReader::Read(StringView Text, TDateTime& Value) const {
  if (!FKnown) return false;
  const int plain = ReadPlain(Text, Value);
  return plain < 0 ? ParseLocaleDateTime(Text, Value) : plain > 0;
}

// ---- Keys

namespace {

bool IsNumberText(const String& S) {
  const Integer k = TextNumberKind(S);
  return k == 0 || k == 1 || k == 5;
}

// A text of a numeric style: prefix and suffix taken out (their first occurrence), then read as
// a number with the locale's separators; a text that is no number counts as 0.
double NumericValue(const String& Text, const String& Prefix, const String& Suffix) {
  Extended v = 0;
  if (Prefix.empty() && Suffix.empty()) return LocaleTextToFloat(Text, v) ? double(v) : 0.0;
  String S = Text;
  if (!Suffix.empty())
    if (size_t p = S.find(Suffix); p != String::npos) S.erase(p, Suffix.size());
  if (!Prefix.empty())
    if (size_t p = S.find(Prefix); p != String::npos) S.erase(p, Prefix.size());
  return LocaleTextToFloat(S, v) ? double(v) : 0.0;
}

double DateValue(const String& S, TSortStyle Style) {
  TDateTime d = 0;
  try {
    switch (Style) {
      case ssShortDateEU: return ParseDateDMY(S);
      case ssShortDateUS: return ParseDateMDY(S);
      case ssTime: return StrToTimeDef(Trim(S), 0);
      default: return ParseLocaleDateTime(Trim(S), d) ? d : 0;
    }
  } catch (const Exception&) {
    return 0;  // a date that does not exist counts as none
  }
}

bool IsTimeText(const String& S) {
  TDateTime d = 0;
  return S.find(GridTimeSeparator()) != String::npos && TryStrToTime(Trim(S), d);
}

// Stable insertion sort of row numbers First..Last.
template <class Less>
void InsertionSort(Integer* First, Integer* Last, Less less) {
  for (Integer* i = First + (First != Last); i < Last; ++i) {
    const Integer x = *i;
    Integer* j = i;
    while (j > First && less(x, *(j - 1))) {
      *j = *(j - 1);
      --j;
    }
    *j = x;
  }
}

// The length of the runs the merge sort starts from; no longer run is ever sorted otherwise.
constexpr std::ptrdiff_t kSmallRun = 16;

// Stable merge sort of row numbers; safe with any compare, even one that contradicts itself.
template <class Less>
void MergeSort(std::vector<Integer>& V, Less less) {
  const size_t n = V.size();
  constexpr size_t kRun = size_t(kSmallRun);
  for (size_t lo = 0; lo < n; lo += kRun) InsertionSort(V.data() + lo, V.data() + std::min(n, lo + kRun), less);
  std::vector<Integer> tmp(n);
  for (size_t width = kRun; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(n, lo + width), hi = std::min(n, lo + 2 * width);
      if (mid >= hi || !less(V[mid], V[mid - 1])) {
        std::copy(V.begin() + Integer(lo), V.begin() + Integer(hi), tmp.begin() + Integer(lo));
        continue;
      }
      size_t a = lo, b = mid, o = lo;
      while (a < mid && b < hi) tmp[o++] = less(V[b], V[a]) ? V[b++] : V[a++];
      while (a < mid) tmp[o++] = V[a++];
      while (b < hi) tmp[o++] = V[b++];
    }
    V.swap(tmp);
  }
}

// Whether a text can read as a number at all: every character one a number may hold (digits of
// any script, the locale's separators, signs, exponents). Most words fail at their first letter.
bool CouldBeNumber(StringView S, Char Dec, Char Th) {
  for (Char c : S) {
    if (c >= u'0' && c <= u'9') continue;
    if (c == Dec || c == Th || c == u'-' || c == u'+' || c == u'e' || c == u'E') continue;
    if (c < 0x80 || !IsNumber(c)) return false;
  }
  return true;
}

// A number's bits in an unsigned order that is the numbers' order (0 and -0 alike).
uint64_t NumberOrderBits(double V) {
  if (V == 0) V = 0;
  uint64_t b = 0;
  std::memcpy(&b, &V, sizeof b);
  return (b >> 63) ? ~b : b | (uint64_t(1) << 63);
}

// Four characters of a text from Offset, packed so that the packs order as the texts do; a text
// that ends sooner is padded with zeros.
uint64_t TextPack(StringView S, size_t Offset) {
  uint64_t k = 0;
  for (size_t i = 0; i < 4; ++i) k = (k << 16) | (Offset + i < S.size() ? uint64_t(S[Offset + i]) : 0u);
  return k;
}

// One position to order: the leading part of its key, and the position itself, which breaks
// ties and keeps the sort stable, with its group (blanks kept apart, numbers before texts) in
// the top two bits. Twelve bytes: the records and the radix sort's second copy of them are the
// largest lists a sort holds.
struct TKeyRecord {
  static constexpr uint32_t kPosLimit = uint32_t(1) << 30;
  uint32_t KeyHalves[2];
  uint32_t PosGroup;
  uint64_t Key() const {
    uint64_t k;
    std::memcpy(&k, KeyHalves, sizeof k);
    return k;
  }
  void SetKey(uint64_t K) { std::memcpy(KeyHalves, &K, sizeof K); }
  uint32_t Pos() const { return PosGroup & (kPosLimit - 1); }
  uint32_t Group() const { return PosGroup >> 30; }
};

bool RecordLess(const TKeyRecord& A, const TKeyRecord& B) {
  if (A.Group() != B.Group()) return A.Group() < B.Group();
  const uint64_t a = A.Key(), b = B.Key();
  if (a != b) return a < b;
  return A.Pos() < B.Pos();
}

// Sorts records whose positions ascend on their groups and keys, a byte at a time, least
// significant first, skipping the bytes all of them share: each pass keeps the order of the one
// before, so equal keys stay in their positions' order. Spare: room for as many records.
void RadixSortRecords(TKeyRecord* First, TKeyRecord* Last, std::vector<TKeyRecord>& Spare) {
  const size_t n = size_t(Last - First);
  // Only the bytes that differ somewhere take a pass: bytes 0-7 of the key, then the group.
  uint64_t keyOr = 0, keyAnd = ~uint64_t(0);
  uint32_t groupOr = 0, groupAnd = ~uint32_t(0);
  for (size_t i = 0; i < n; ++i) {
    const uint64_t key = First[i].Key();
    keyOr |= key;
    keyAnd &= key;
    groupOr |= First[i].Group();
    groupAnd &= First[i].Group();
  }
  int digit[9];
  int digits = 0;
  for (int d = 0; d < 8; ++d)
    if (((keyOr ^ keyAnd) >> (8 * d)) & 0xFF) digit[digits++] = d;
  if ((groupOr ^ groupAnd) & 0xFF) digit[digits++] = 8;
  if (digits == 0) return;
  auto byteOf = [](const TKeyRecord& r, int d) {
    return d < 8 ? size_t((r.Key() >> (8 * d)) & 0xFF) : size_t(r.Group());
  };
  std::vector<uint32_t> counts(size_t(digits) * 256);
  for (size_t i = 0; i < n; ++i)
    for (int x = 0; x < digits; ++x) ++counts[size_t(x) * 256 + byteOf(First[i], digit[x])];
  Spare.resize(n);
  TKeyRecord* from = First;
  TKeyRecord* to = Spare.data();
  for (int x = 0; x < digits; ++x) {
    uint32_t* c = counts.data() + size_t(x) * 256;
    uint32_t sum = 0;
    for (size_t b = 0; b < 256; ++b) {
      const uint32_t k = c[b];
      c[b] = sum;
      sum += k;
    }
    const int d = digit[x];
    for (size_t i = 0; i < n; ++i) to[c[byteOf(from[i], d)]++] = from[i];
    std::swap(from, to);
  }
  if (from != First) std::copy(from, from + n, First);
}

// Sorts records as RecordLess orders them: many records whose positions ascend by their radix,
// others by compares.
void SortRecords(TKeyRecord* First, TKeyRecord* Last, std::vector<TKeyRecord>& Spare) {
  const size_t n = size_t(Last - First);
  // Records in order already, or in the reverse order (after a sort the other way): one look
  // at each instead of passes over them.
  auto sameKey = [](const TKeyRecord& A, const TKeyRecord& B) { return A.Group() == B.Group() && A.Key() == B.Key(); };
  bool inOrder = true, reversed = true;
  for (size_t i = 1; i < n && (inOrder || reversed); ++i) {
    const TKeyRecord& a = First[i - 1];
    const TKeyRecord& b = First[i];
    if (sameKey(a, b)) {
      if (a.Pos() > b.Pos()) inOrder = reversed = false;
    } else {
      const bool less = a.Group() != b.Group() ? a.Group() < b.Group() : a.Key() < b.Key();
      inOrder = inOrder && less;
      reversed = reversed && !less;
    }
  }
  if (inOrder) return;
  if (reversed) {
    // The runs of equal keys change places; each keeps its order.
    std::reverse(First, Last);
    for (TKeyRecord* i = First; i < Last;) {
      TKeyRecord* j = i + 1;
      while (j < Last && sameKey(*i, *j)) ++j;
      std::reverse(i, j);
      i = j;
    }
    return;
  }
  constexpr size_t kRadixFrom = 512;
  bool ascending = n >= kRadixFrom;
  for (size_t i = 1; i < n && ascending; ++i) ascending = First[i - 1].Pos() < First[i].Pos();
  if (!ascending) {
    if (n <= size_t(kSmallRun)) {
      for (TKeyRecord* i = First + (n > 0); i < Last; ++i) {
        const TKeyRecord x = *i;
        TKeyRecord* j = i;
        for (; j > First && RecordLess(x, *(j - 1)); --j) *j = *(j - 1);
        *j = x;
      }
    } else {
      std::sort(First, Last, RecordLess);
    }
    return;
  }
  // Each half sorted on its own, with room for half the records, and the halves merged: the
  // second list of records is the sort's largest but for the first, and a half of it fits
  // where the keys the records were made from were.
  if (n < 2 * kRadixFrom) {
    RadixSortRecords(First, Last, Spare);
    return;
  }
  const size_t half = n / 2;
  RadixSortRecords(First, First + half, Spare);
  RadixSortRecords(First + half, Last, Spare);
  if (!RecordLess(First[half], First[half - 1])) return;
  Spare.assign(First, First + half);
  const TKeyRecord* a = Spare.data();
  const TKeyRecord* const aEnd = a + half;
  TKeyRecord* b = First + half;
  TKeyRecord* out = First;
  while (a < aEnd && b < Last) *out++ = RecordLess(*b, *a) ? *b++ : *a++;
  std::copy(a, aEnd, out);
}

}  // namespace

// The keys of one column over the sorted rows.
struct TRavUvuzovOvaz::TSortKeys {
  enum TClass : uint8_t { kNumber, kText };
  TSortStyle Style = ssAlphabetic;
  bool Numeric = false;  // Num holds the keys (numbers, dates, check states, image indexes)
  bool Mixed = false;    // numbers before texts
  // The numbers of a numeric column; a mixed column's are in Pack, which a number has no other
  // use for (NumberAt).
  std::vector<double> Num;
  // Above 0 when every number is a whole count of 1 / FixedScale (a power of ten): then the
  // counts less FixedMin order the numbers, in fewer bytes than the numbers' own bits.
  double FixedScale = 0;
  int64_t FixedMin = 0;
  uint64_t FixedKey(double V) const { return uint64_t(int64_t(std::nearbyint(V * FixedScale)) - FixedMin); }
  // The texts compared: stored cells read in place while nothing can change them during the
  // sort, else the texts in Owned (made, changed for the compare, or copied).
  std::vector<StringView> Text;
  std::vector<String> Owned;
  std::vector<uint64_t> Pack;   // the first four characters of each text, packed (TextPack)
  std::vector<uint64_t> Pack2;  // the next four, read while the text is at hand
  std::vector<uint8_t> Class;
  std::vector<uint8_t> Blank;
  Integer Col = 0;
  // Read from the stored texts alone, in place (no copies, no events): the keys hold while the
  // rows do not change, and follow the rows as they move.
  bool Reusable = false;
  size_t Bytes() const {
    return Num.capacity() * sizeof(double) + Text.capacity() * sizeof(StringView) +
           (Pack.capacity() + Pack2.capacity()) * sizeof(uint64_t) + Class.capacity() + Blank.capacity();
  }
  double NumberAt(size_t I) const {
    if (!Mixed) return Num[I];
    double v;
    std::memcpy(&v, &Pack[I], sizeof v);
    return v;
  }
  // Once ordered on records of their leading characters: the rest goes, texts and the next
  // characters (Pack2) kept for the texts that tie on the leading ones.
  void KeepTextsOnly() {
    std::vector<double>().swap(Num);
    std::vector<uint64_t>().swap(Pack);
    std::vector<uint8_t>().swap(Class);
    std::vector<uint8_t>().swap(Blank);
  }
  // Ordered by code units (after upper-casing or stripping), which keys can express.
  bool Ordinal() const { return Numeric || (Style != ssCustom && Style != ssRaw && Style != ssAnsiAlphaCase &&
                                            Style != ssAnsiAlphaNoCase); }
};

// The keys the last sort read, one entry per sort column as far as it read, kept for a sort of
// the same columns over the same rows. They hold while the grid's rows are as they were read
// (the storage's change count), the sort's own row moves aside, which carry them along.
struct TRavUvuzovOvaz::TSortKeyCache {
  // What a column's keys were read under, besides the texts.
  struct TSignature {
    Integer Col = 0;
    TSortStyle Style = ssAlphabetic;  // the style asked for, before detection
    bool IgnoreCase = false, VirtualCells = false, URLShowInText = false, ShowGroupCount = false;
    TFormatSettings Format;
  };
  struct TEntry {
    TSignature Sig;
    std::unique_ptr<TSortKeys> Keys;  // none: the column was not read (ignored), or not kept
    // Position -> key; empty while position p has key p. Keys read for the tied rows only have
    // kUntiedKey at the other positions.
    std::vector<uint32_t> Slot;
    size_t Count = 0;  // positions with a key
    size_t Bytes() const { return (Keys ? Keys->Bytes() : 0) + Slot.capacity() * sizeof(uint32_t); }
  };
  static constexpr uint32_t kUntiedKey = ~uint32_t(0);
  // At most this much per sorted row is kept: the keys of a numeric column and of a numeric
  // tie column. Keys of texts (33 bytes a row) are not: kept while the tie columns are read,
  // they would raise the sort's peak by a fifth of the grid.
  static constexpr size_t kBytesPerRow = 24;
  uint64_t Version = 0;
  Integer From = 0;
  size_t Rows = 0;
  std::vector<TEntry> Columns;

  size_t Bytes() const {
    size_t b = 0;
    for (const TEntry& e : Columns) b += e.Bytes();
    return b;
  }

  // The signature of a column's keys read now over rows starting with FirstRow; false when
  // keys read now could not be kept (an event takes part).
  static bool SignatureOf(TRavUvuzovOvaz& G, Integer ACol, Integer FirstRow, TSignature& Sig) {
    if (G.OnGetFormat || G.OnCustomCompare || G.OnRawCompare || G.OnGetDisplText || G.OnGetDisplWideText)
      return false;
    const TSortSettings* ss = G.FSortSettings.get();
    Sig.Col = ACol;
    Sig.Style = ss->AutoFormat() ? ssAutomatic : (ss->IgnoreCase() ? ssAlphaNoCase : ssAlphabetic);
    if (Sig.Style == ssAutomatic) {
      const TCellType t = G.GetCellType(ACol, FirstRow);
      if (t == ctCheckBox || t == ctDataCheckBox || t == ctVirtCheckBox || t == ctRowCheckBox) return false;
    }
    Sig.IgnoreCase = ss->IgnoreCase();
    Sig.VirtualCells = ss->SortOnVirtualCells();
    Sig.URLShowInText = G.FURLShowInText;
    Sig.ShowGroupCount = G.FGrouping->ShowGroupCount();
    Sig.Format = FormatSettings;
    return true;
  }

  static bool SameFormat(const TFormatSettings& A, const TFormatSettings& B) {
    return A.DecimalSeparator == B.DecimalSeparator && A.ThousandSeparator == B.ThousandSeparator &&
           A.DateSeparator == B.DateSeparator && A.TimeSeparator == B.TimeSeparator &&
           A.ListSeparator == B.ListSeparator && A.CurrencyString == B.CurrencyString &&
           A.CurrencyFormat == B.CurrencyFormat && A.NegCurrFormat == B.NegCurrFormat &&
           A.CurrencyDecimals == B.CurrencyDecimals && A.ShortDateFormat == B.ShortDateFormat &&
           A.LongDateFormat == B.LongDateFormat && A.ShortTimeFormat == B.ShortTimeFormat &&
           A.LongTimeFormat == B.LongTimeFormat && A.TimeAMString == B.TimeAMString &&
           A.TimePMString == B.TimePMString && A.ShortMonthNames == B.ShortMonthNames &&
           A.LongMonthNames == B.LongMonthNames && A.ShortDayNames == B.ShortDayNames &&
           A.LongDayNames == B.LongDayNames && A.TwoDigitYearCenturyWindow == B.TwoDigitYearCenturyWindow;
  }

  static bool Same(const TSignature& A, const TSignature& B) {
    return A.Col == B.Col && A.Style == B.Style && A.IgnoreCase == B.IgnoreCase && A.VirtualCells == B.VirtualCells &&
           A.URLShowInText == B.URLShowInText && A.ShowGroupCount == B.ShowGroupCount && SameFormat(A.Format, B.Format);
  }

  // The rows From..From+Rows-1 moved so that row Order[k] came to From + k: each key goes
  // with its row. Keys of every row move themselves; keys of some rows stay, and their slots
  // move. One list at a time is gathered anew, after the rows' own moves have freed theirs.
  void Follow(const std::vector<Integer>& Order) {
    auto gather = [&](auto& V) {
      if (V.size() != Rows) return;
      std::remove_reference_t<decltype(V)> moved(Rows);
      constexpr size_t kAhead = 16;
      for (size_t k = 0; k < Rows; ++k) {
        if (k + kAhead < Rows) __builtin_prefetch(&V[size_t(Order[k + kAhead] - From)]);
        moved[k] = std::move(V[size_t(Order[k] - From)]);
      }
      V.swap(moved);
    };
    for (TEntry& e : Columns) {
      if (!e.Keys) continue;
      if (!e.Slot.empty()) {
        gather(e.Slot);
        continue;
      }
      TSortKeys& K = *e.Keys;
      gather(K.Num);
      gather(K.Text);
      gather(K.Pack);
      gather(K.Pack2);
      gather(K.Class);
      gather(K.Blank);
    }
  }
};

void TRavUvuzovOvaz::DropSortKeyCache() { FSortKeyCache.reset(); }

// ---- Keys of a column

namespace {

// A sort by images: an image list cell by its index; a bitmap or icon by the picture object it
// shows, so that the rows showing one picture come together; anything else before them all.
double ImageSortKey(const TCellGraphic* G) {
  if (!G) return -1;
  switch (G->CellType()) {
    case ctImageList: return G->CellIndex();
    case ctBitmap: return G->CellBitmap() ? double(reinterpret_cast<uintptr_t>(G->CellBitmap())) : -1;
    case ctIcon: return G->CellIcon() ? double(reinterpret_cast<uintptr_t>(G->CellIcon())) : -1;
    default: return -1;
  }
}

// Sets FixedScale where every number has at most four decimals: a count of hundredths, say,
// orders amounts as their bits would, but in three bytes instead of eight.
template <class TKeys>
void FindFixedScale(TKeys& K) {
  K.FixedScale = 0;
  // Below this a number times the scale rounds to the right whole number.
  constexpr double kLimit = 1125899906842624.0;  // 2^50
  for (double scale : {1.0, 10.0, 100.0, 1000.0, 10000.0}) {
    double lo = kLimit;
    bool whole = true;
    for (const double v : K.Num) {
      const double x = v * scale;
      if (!(std::fabs(x) < kLimit)) return;  // NaN, infinite or too large at any scale
      const double r = std::nearbyint(x);
      if (r / scale != v) {
        whole = false;
        break;
      }
      lo = std::min(lo, r);
    }
    if (whole) {
      K.FixedScale = scale;
      K.FixedMin = int64_t(lo);
      return;
    }
  }
}

}  // namespace

std::unique_ptr<TRavUvuzovOvaz::TSortKeys> TRavUvuzovOvaz::BuildSortKeys(Integer ACol,
                                                                          const std::vector<Integer>& Rows) {
  auto k = std::make_unique<TSortKeys>();
  k->Col = ACol;
  const TSortSettings* ss = FSortSettings.get();
  TSortStyle style = ss->AutoFormat() ? ssAutomatic : (ss->IgnoreCase() ? ssAlphaNoCase : ssAlphabetic);
  String prefix, suffix;
  if (OnGetFormat) OnGetFormat(this, ACol, style, prefix, suffix);
  // A handler run during the sort may change cells: then every text is a copy of its own.
  const bool inPlace = !OnGetFormat && !OnCustomCompare && !OnRawCompare && !OnGetDisplText && !OnGetDisplWideText;
  const size_t n = Rows.size();
  const bool noCase = ss->IgnoreCase();
  const Char dec = GridDecimalSeparator(), th = GridThousandSeparator();
  const Char dateSep = GridDateSeparator(), timeSep = GridTimeSeparator();
  // Values read while the style was chosen, used again for the keys.
  // What reading found while the style was chosen, used again for the keys: the numbers and
  // dates read are kept in Num.
  enum : uint8_t { kReadNone, kReadNumber, kReadDate, kReadNoNumber };
  std::vector<uint8_t> read(n, kReadNone);
  // Num is made with the first number or date read: a column of words needs none.
  auto setNum = [&](size_t i, double V) {
    if (k->Num.size() != n) k->Num.assign(n, 0.0);
    k->Num[i] = V;
  };
  bool detect = false;
  if (style == ssAutomatic) {
    const TCellType t = n > 0 ? GetCellType(ACol, Rows[0]) : ctNone;
    if (t == ctCheckBox || t == ctDataCheckBox || t == ctVirtCheckBox || t == ctRowCheckBox) style = ssCheckBox;
    else detect = true;
  }
  size_t filled = 0, numbers = 0, dates = 0, times = 0;
  const bool slashDates = dateSep == u'/' && dec != u'/' && th != u'/';
  bool withTime = false;
  const bool plainDates = slashDates && timeSep != u'/' && !(timeSep >= u'0' && timeSep <= u'9');
  // A text that is none of number, date or time makes the column one of texts; after it only
  // whether a number occurs matters, and once one does the style is settled.
  bool other = false;
  const TSortDateReader dateReader;
  String text;  // the text being read, its buffer kept from one cell to the next
  auto detectOne = [&](size_t i, StringView s) {
    ++filled;
    TDateTime d = 0;
    // The usual date cell, digits and two "/" date separators, is no number and no time: read
    // as the steps below would read it, without them.
    if (plainDates)
      if (const int plain = dateReader.ReadPlain(s, d); plain >= 0) {
        read[i] = kReadNoNumber;
        if (other) return;
        if (plain > 0) {
          setNum(i, d);
          read[i] = kReadDate;
          ++dates;
        } else {
          other = true;
          detect = numbers == 0;
        }
        return;
      }
    if (double v = 0; ReadPlainNumber(s, v)) {
      // After a text the column is one of texts: the number is read again with the others.
      if (!other) {
        setNum(i, v);
        read[i] = kReadNumber;
      }
      ++numbers;
      detect = !other;
      return;
    }
    // A text with a "/" date separator that is no number separator is no number.
    const bool slashed = slashDates && s.find(u'/') != StringView::npos;
    const bool mayNumber = !slashed && CouldBeNumber(s, dec, th);
    if (!mayNumber) read[i] = kReadNoNumber;
    if (other) {
      if (mayNumber && IsNumberText(String(s))) {
        ++numbers;
        detect = false;
      }
      return;
    }
    const bool mayDate = s.find(dateSep) != StringView::npos;
    const bool mayTime = s.find(timeSep) != StringView::npos;
    if (mayNumber || mayTime) text.assign(s.data(), s.size());
    const bool trimmed = s.front() > u' ' && s.back() > u' ';
    if (mayNumber && IsNumberText(text)) {
      ++numbers;
    } else if (mayDate && dateReader.Read(trimmed ? s : StringView(Trim(String(s))), d)) {
      setNum(i, d);
      read[i] = kReadDate;
      ++dates;
      withTime = withTime || mayTime;
    } else if (mayTime && IsTimeText(text)) {
      ++times;
    } else {
      other = true;
      detect = numbers == 0;
    }
  };
  // One pass over the cells, each read once while it is at hand: stored cells in place (numbers
  // need no copy of their text), virtual ones made; the leading characters of each kept.
  std::vector<String> made;
  std::vector<StringView> texts;
  k->Blank.resize(n);
  // The texts and their leading characters are kept as they are read once the column is known
  // to be one of texts (or a text had to be made); those read before that are read again at the
  // end, if it is. A column of numbers then holds neither.
  auto textStyle = [](TSortStyle St) {
    return St != ssAutomatic && St != ssNumeric && St != ssFinancial && St != ssDate && St != ssDateTime &&
           St != ssShortDateEU && St != ssShortDateUS && St != ssTime && St != ssCheckBox && St != ssImages &&
           St != ssRaw;
  };
  size_t keptFrom = n;  // rows from here on were kept as read
  auto startKeeping = [&](size_t i) {
    keptFrom = i;
    texts.resize(n);
    k->Pack.resize(n);
    k->Pack2.resize(n);
  };
  if (textStyle(style)) startKeeping(0);
  const std::vector<TGridRowData>& store = ConstStorageRows();
  const bool virtualCells = ss->SortOnVirtualCells();
  // The stored text is the shown one in the whole column (a cell holding an object aside): read
  // straight from the rows.
  const bool direct = !virtualCells || (!OnGetDisplText && !OnGetDisplWideText && !FURLShowInText &&
                                        !(ACol == 1 && FGrouping->ShowGroupCount()) && ACol >= 0 &&
                                        ACol < TotalColCount());
  const size_t stored = store.size();
  const Integer rowCount = RowCount();
  auto storedRow = [&](size_t i) -> const TGridRowData* {
    const size_t r = size_t(Rows[i]);
    return r < stored ? &store[r] : nullptr;
  };
  // The text of a cell in place; a text made for it (a handler may take part) goes to made[i],
  // which only the first reading may fill.
  auto textOf = [&](size_t i, bool& Made) -> StringView {
    const TGridRowData* row = direct && Rows[i] >= 0 && Rows[i] < rowCount ? storedRow(i) : nullptr;
    if (row && !(size_t(ACol) < row->Objects.size() && row->Objects[size_t(ACol)]))
      return row->Cells.Get(size_t(ACol));
    if (!virtualCells) return TStringGrid::CellRef(ACol, Rows[i]);
    if (const std::optional<StringView> shown = StoredDisplayText(ACol, Rows[i])) return *shown;
    Made = true;
    if (made.empty()) made.resize(n);
    return made[i] = Cells(ACol, Rows[i]);
  };
  // A text read again: one read before the texts were kept, which was in place.
  auto textAgain = [&](size_t i) {
    if (i >= keptFrom) return texts[i];
    bool unused = false;
    return textOf(i, unused);
  };
  auto readOne = [&](size_t i) {
    bool wasMade = false;
    const StringView s = textOf(i, wasMade);
    k->Blank[i] = s.empty();
    if (detect && !s.empty()) detectOne(i, s);
    if (keptFrom == n && (other || wasMade)) startKeeping(i);
    if (keptFrom <= i) {
      texts[i] = s;
      k->Pack[i] = TextPack(s, 0);
      k->Pack2[i] = s.size() > 4 ? TextPack(s, 4) : 0;
    }
  };
  // Rows lie anywhere in memory once sorted: a row's block is fetched well ahead without being
  // read (reading it would wait for it); a few rows later, its header at hand, the cell's own
  // text, which may lie a line further on.
  constexpr size_t kBlockAhead = 24, kTextAhead = 12;
  for (size_t i = 0; i < n; ++i) {
    if (i + kBlockAhead < n)
      if (const TGridRowData* row = storedRow(i + kBlockAhead)) __builtin_prefetch(row->Cells.Data());
    if (i + kTextAhead < n)
      if (const TGridRowData* row = storedRow(i + kTextAhead)) {
        const StringView t = row->Cells.Get(size_t(ACol));
        __builtin_prefetch(t.data());
        __builtin_prefetch(t.data() + t.size());
      }
    readOne(i);
  }
  if (style == ssAutomatic) {
    if (!other && filled > 0 && numbers == filled) style = ssNumeric;
    else if (!other && filled > 0 && dates == filled) style = withTime ? ssDateTime : ssDate;
    else if (!other && filled > 0 && times == filled) style = ssTime;
    else {
      style = noCase ? ssAlphaNoCase : ssAlphabetic;
      k->Mixed = numbers > 0;
    }
  }
  if (style == ssAlphaNumeric || style == ssAlphaNumericNoCase) {
    k->Mixed = true;
    style = style == ssAlphaNumeric ? ssAlphabetic : ssAlphaNoCase;
  }
  k->Style = style;
  switch (style) {
    case ssNumeric:
    case ssFinancial:
    case ssDate:
    case ssDateTime:
    case ssShortDateEU:
    case ssShortDateUS:
    case ssTime:
    case ssCheckBox:
    case ssImages:
      k->Numeric = true;
      if (k->Num.size() != n) k->Num.assign(n, 0.0);
      for (size_t i = 0; i < n; ++i) {
        double v = 0;
        const uint8_t known = read[i];
        if (known == kReadNumber && (style == ssNumeric || style == ssFinancial) && prefix.empty() && suffix.empty()) {
          continue;  // read already
        } else if (known == kReadDate && (style == ssDate || style == ssDateTime)) {
          continue;
        } else if (style == ssNumeric || style == ssFinancial) {
          const StringView t = textAgain(i);
          if (!(prefix.empty() && suffix.empty() && ReadPlainNumber(t, v))) v = NumericValue(String(t), prefix, suffix);
        } else if (style == ssCheckBox) {
          bool state = false;
          v = GetCheckBoxState(ACol, Rows[i], state) && state ? 1 : 0;
        } else if (style == ssImages) {
          TCellGraphic* g = FindCellProperties(ACol, Rows[i]) ? GetCellGraphic(ACol, Rows[i]) : nullptr;
          v = ImageSortKey(g);
        } else {
          v = DateValue(String(textAgain(i)), style);
        }
        k->Num[i] = v;
      }
      FindFixedScale(*k);
      // Numbers are ordered on Num alone: the packed texts would only add to the sort's peak.
      std::vector<uint64_t>().swap(k->Pack);
      std::vector<uint64_t>().swap(k->Pack2);
      k->Reusable = inPlace && made.empty() && style != ssCheckBox && style != ssImages;
      return k;
    case ssRaw:
      return k;
    default:
      break;
  }
  // The texts read before they were kept are read again (in place: none of them was made).
  const size_t reread = keptFrom;
  if (texts.size() != n) {
    texts.resize(n);
    k->Pack.resize(n);
    k->Pack2.resize(n);
  }
  for (size_t i = 0; i < reread; ++i) {
    bool unused = false;
    texts[i] = textOf(i, unused);
  }
  // Texts are compared: in place, or as strings of their own where the compare needs them so.
  k->Owned = std::move(made);
  const bool own = !inPlace || style == ssHTML || style == ssAlphaNoCase || style == ssCustom ||
                   style == ssAnsiAlphaCase || style == ssAnsiAlphaNoCase;
  if (own) {
    std::vector<String>& owned = k->Owned;
    owned.resize(n);
    for (size_t i = 0; i < n; ++i)
      if (owned[i].data() != texts[i].data()) owned[i] = String(texts[i]);
    if (style == ssHTML)
      for (size_t i = 0; i < n; ++i) owned[i] = StrippedCells(ACol, Rows[i]);
    else if (style == ssAlphaNoCase)
      for (String& s : owned) s = UpperCase(s);
    for (size_t i = 0; i < n; ++i) texts[i] = owned[i];
  }
  const bool changed = style == ssHTML || style == ssAlphaNoCase;
  for (size_t i = 0, to = changed ? n : reread; i < to; ++i) {
    k->Pack[i] = TextPack(texts[i], 0);
    k->Pack2[i] = TextPack(texts[i], 4);
  }
  if (k->Mixed) {
    k->Class.resize(n);
    for (size_t i = 0; i < n; ++i) {
      // What the style's reading found out is used again where the texts are the ones it read.
      const uint8_t known = changed ? uint8_t(kReadNone) : read[i];
      double v = known == kReadNumber ? k->Num[i] : 0.0;
      bool isNumber = known == kReadNumber || (known != kReadNoNumber && ReadPlainNumber(texts[i], v));
      if (!isNumber && known != kReadNoNumber && CouldBeNumber(texts[i], dec, th)) {
        const String s(texts[i]);
        Extended e = 0;
        isNumber = IsNumberText(s) && LocaleTextToFloat(s, e);
        v = isNumber ? double(e) : 0.0;
      }
      k->Class[i] = isNumber ? TSortKeys::kNumber : TSortKeys::kText;
      if (isNumber) std::memcpy(&k->Pack[i], &v, sizeof v);
    }
  }
  std::vector<double>().swap(k->Num);
  k->Text = std::move(texts);
  k->Reusable = !own && k->Owned.empty();
  return k;
}

// ---- Ordering

Integer TRavUvuzovOvaz::CompareSortKeys(const TSortKeys& K, size_t X, size_t Y, Integer Row1, Integer Row2) {
  if (K.Mixed && K.Class[X] != K.Class[Y]) return K.Class[X] < K.Class[Y] ? -1 : 1;
  if (K.Numeric || (K.Mixed && K.Class[X] == TSortKeys::kNumber)) {
    const double x = K.NumberAt(X), y = K.NumberAt(Y);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  Integer r = 0;
  switch (K.Style) {
    case ssAnsiAlphaCase: r = AnsiCompareStr(K.Owned[X], K.Owned[Y]); break;
    case ssAnsiAlphaNoCase: r = AnsiCompareText(K.Owned[X], K.Owned[Y]); break;
    case ssCustom:
      if (OnCustomCompare) OnCustomCompare(this, K.Owned[X], K.Owned[Y], r);
      break;
    case ssRaw:
      if (OnRawCompare) OnRawCompare(this, K.Col, Row1, Row2, r);
      break;
    default: r = K.Text[X].compare(K.Text[Y]); break;
  }
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

namespace {

// Work lists of OrderOnKeys, kept from one call to the next.
struct TOrderScratch {
  struct TRun {
    size_t From, To, Offset;
  };
  std::vector<TKeyRecord> Records, Spare;
  std::vector<TRun> Runs;
  std::vector<uint8_t> Same;  // a record equal to the one before it on the whole key
};

// Orders the positions First..Last on one column's keys where the keys are one consistent order
// of code units or numbers: records sorted on their groups and leading keys, texts that tie on
// four characters sorted again on the next four. Ties keep their order. The key of position p is
// K's entry Slot[p] (p without Slot). False (nothing done) for keys no such order expresses.
// With Ties, the runs whose keys are equal are added to it, as offsets from First plus Base.
// Spend: K itself, when nothing reads it after this call: what the records hold of it goes
// before the records are sorted.
template <class TKeys, class TTies>
bool OrderOnKeys(const TKeys& K, TKeys* Spend, const uint32_t* Slot, bool Ascending, bool IgnoreBlanks,
                 bool BlanksFirst, Integer* First, Integer* Last, TOrderScratch& W, TTies* Ties, size_t Base) {
  if (!K.Ordinal()) return false;
  std::vector<TKeyRecord>& R = W.Records;
  auto text = [&](uint32_t Pos) { return K.Text[Slot ? Slot[Pos] : Pos]; };
  // Characters 4-7 were packed with the keys; the texts are read from the eighth on.
  auto packAt = [&](uint32_t Pos, size_t Offset) {
    const size_t at = Slot ? Slot[Pos] : Pos;
    return Offset == 4 ? K.Pack2[at] : TextPack(K.Text[at], Offset);
  };
  const size_t n = size_t(Last - First);
  const uint64_t flip = Ascending ? 0 : ~uint64_t(0);
  // Blanks kept apart go first or last whatever the direction (ordered among themselves on
  // their keys, a check box's state say); a mixed column's numbers come before its texts
  // ascending, after them descending.
  const uint32_t numberGroup = K.Mixed && !Ascending ? 2 : 1;
  const uint32_t textGroup = K.Mixed && Ascending ? 2 : 1;
  R.resize(n);
  bool texts = false;
  for (size_t i = 0; i < n; ++i) {
    TKeyRecord& r = R[i];
    const uint32_t at = uint32_t(First[i]);
    if (at >= TKeyRecord::kPosLimit) return false;
    const size_t pos = Slot ? Slot[at] : at;
    const bool number = K.Numeric || (K.Mixed && K.Class[pos] == TKeys::kNumber);
    uint32_t group = number ? numberGroup : textGroup;
    if (IgnoreBlanks && K.Blank[pos]) group = BlanksFirst ? 0 : 3;
    r.PosGroup = at | group << 30;
    if (number) {
      if (K.FixedScale > 0) {
        r.SetKey(K.FixedKey(K.Num[pos]) ^ flip);
      } else {
        const double v = K.NumberAt(pos);
        if (std::isnan(v)) return false;
        r.SetKey(NumberOrderBits(v) ^ flip);
      }
    } else {
      r.SetKey(K.Pack[pos] ^ flip);
      texts = texts || group == textGroup;
    }
  }
  auto isText = [&](uint32_t Group) { return !K.Numeric && Group == textGroup; };
  if (Spend) Spend->KeepTextsOnly();
  SortRecords(R.data(), R.data() + n, W.Spare);
  std::vector<uint8_t>& same = W.Same;
  if (Ties) {
    same.resize(n);
    if (n > 0) same[0] = 0;
    for (size_t i = 1; i < n; ++i) same[i] = R[i].Group() == R[i - 1].Group() && R[i].Key() == R[i - 1].Key();
  }
  if (texts) {
    // Runs of texts alike in the characters read so far, each ordered on the next ones.
    std::vector<TOrderScratch::TRun>& runs = W.Runs;
    runs.clear();
    auto queueRuns = [&](size_t From, size_t To, size_t Offset) {
      for (size_t i = From; i < To;) {
        size_t j = i + 1;
        while (j < To && R[j].Group() == R[i].Group() && R[j].Key() == R[i].Key()) ++j;
        if (j - i > 1 && isText(R[i].Group())) runs.push_back({i, j, Offset});
        i = j;
      }
    };
    queueRuns(0, n, 4);
    while (!runs.empty()) {
      TOrderScratch::TRun run = runs.back();
      runs.pop_back();
      // A run's texts agree up to run.Offset (padding included): read on while they all agree.
      for (;;) {
        bool longer = false, differ = false;
        const uint64_t k0 = packAt(R[run.From].Pos(), run.Offset);
        for (size_t i = run.From; i < run.To; ++i) {
          if (run.Offset > 4 && i + 8 < run.To) __builtin_prefetch(text(R[i + 8].Pos()).data());
          longer = longer || text(R[i].Pos()).size() > run.Offset;
          const uint64_t key = packAt(R[i].Pos(), run.Offset);
          R[i].SetKey(key ^ flip);
          differ = differ || key != k0;
        }
        if (!longer) {
          // Equal but for zeros at their ends: the shorter text goes first.
          auto length = [&](const TKeyRecord& A) { return text(A.Pos()).size(); };
          std::stable_sort(R.begin() + std::ptrdiff_t(run.From), R.begin() + std::ptrdiff_t(run.To),
                           [&](const TKeyRecord& A, const TKeyRecord& B) {
                             return Ascending ? length(A) < length(B) : length(A) > length(B);
                           });
          if (Ties)
            for (size_t i = run.From + 1; i < run.To; ++i) same[i] = length(R[i]) == length(R[i - 1]);
          break;
        }
        if (differ) {
          SortRecords(R.data() + run.From, R.data() + run.To, W.Spare);
          if (Ties)
            for (size_t i = run.From + 1; i < run.To; ++i) same[i] = R[i].Key() == R[i - 1].Key();
          queueRuns(run.From, run.To, run.Offset + 4);
          break;
        }
        run.Offset += 4;
      }
    }
  }
  for (size_t i = 0; i < n; ++i) First[i] = Integer(R[i].Pos());
  if (Ties)
    for (size_t i = 1; i < n;) {
      if (!same[i]) {
        ++i;
        continue;
      }
      size_t j = i + 1;
      while (j < n && same[j]) ++j;
      Ties->push_back({Base + i - 1, Base + j});
      i = j;
    }
  return true;
}

}  // namespace

std::vector<Integer> TRavUvuzovOvaz::SortedOrder(Integer From, Integer To, const std::vector<Integer>& Columns,
                                                 const std::vector<bool>& Ascending) {
  std::vector<Integer> order;
  if (To < From || Columns.empty()) return order;
  const size_t n = size_t(To - From + 1);
  const bool ignoreBlanks = FSortSettings->IgnoreBlanks();
  const bool blanksFirst = FSortSettings->BlankPos() == blFirst;
  // Positions 0..n-1 of the rows, ordered a column at a time: the first column orders them all,
  // each following one the runs that tie on the columns before it. A column's keys are read for
  // the rows it orders, its style chosen from them.
  std::vector<Integer> idx(n);
  for (size_t i = 0; i < n; ++i) idx[i] = Integer(i);
  struct TRange {
    size_t From, To;
  };
  std::vector<TRange> ranges{{0, n}}, next;
  std::vector<Integer> run, subRows;
  std::vector<uint32_t> slot;
  // Keys kept from the sort before, where they still hold for these rows; else they go before
  // any key is read.
  const uint64_t version = StorageVersion();
  if (TSortKeyCache* c = FSortKeyCache.get(); c && (c->Version != version || c->From != From || c->Rows != n))
    FSortKeyCache.reset();
  if (!FSortKeyCache) {
    FSortKeyCache = std::make_shared<TSortKeyCache>();
    FSortKeyCache->Version = version;
    FSortKeyCache->From = From;
    FSortKeyCache->Rows = n;
  }
  // Held here: a handler run during the sort may drop the grid's own.
  const std::shared_ptr<TSortKeyCache> held = FSortKeyCache;
  TSortKeyCache* cache = held.get();
  size_t readCols = 0;  // the columns read so far, cache->Columns' entries
  for (size_t p = 0; p < Columns.size() && !ranges.empty(); ++p) {
    if (IsIgnoredColumn(Columns[p])) continue;  // every pair ties on it
    const bool whole = ranges.size() == 1 && ranges[0].From == 0 && ranges[0].To == n;
    // The positions to order, and the first of them in the grid's order.
    size_t wanted = 0, firstPos = n;
    for (const TRange& r : ranges) {
      wanted += r.To - r.From;
      for (size_t i = r.From; i < r.To; ++i) firstPos = std::min(firstPos, size_t(idx[i]));
    }
    TSortKeyCache::TSignature sig;
    // Without a handler taking part, nothing but this sort touches the kept keys meanwhile.
    const bool keep = TSortKeyCache::SignatureOf(*this, Columns[p], From + Integer(firstPos), sig);
    if (!keep) cache->Columns.clear();
    if (keep && cache->Columns.size() <= readCols) cache->Columns.resize(readCols + 1);
    TSortKeyCache::TEntry scratchEntry;
    TSortKeyCache::TEntry& entry = keep ? cache->Columns[readCols++] : scratchEntry;
    // Kept keys serve where they were read for exactly these positions.
    bool reuse = keep && entry.Keys && entry.Count == wanted && TSortKeyCache::Same(entry.Sig, sig);
    if (reuse && !entry.Slot.empty())
      for (size_t ri = 0; ri < ranges.size() && reuse; ++ri)
        for (size_t i = ranges[ri].From; i < ranges[ri].To && reuse; ++i)
          reuse = entry.Slot[size_t(idx[i])] != TSortKeyCache::kUntiedKey;
    std::unique_ptr<TSortKeys> owned;
    const TSortKeys* k = nullptr;
    const uint32_t* map = nullptr;
    if (reuse) {
      ++FSortKeyCacheHits;
      k = entry.Keys.get();
      map = entry.Slot.empty() ? nullptr : entry.Slot.data();
    } else {
      // The stale keys go before new ones are read: this column's, and those of the columns
      // after it, which broke the ties of other keys.
      entry = TSortKeyCache::TEntry();
      if (keep) cache->Columns.resize(readCols);
      if (whole) {
        std::vector<Integer> rows(n);
        for (size_t i = 0; i < n; ++i) rows[i] = From + Integer(i);
        owned = BuildSortKeys(Columns[p], rows);
      } else {
        // The tied rows are read in the grid's order, not the sorted one: their cells then lie
        // one after the other in the storage rather than anywhere.
        constexpr uint32_t kUntied = TSortKeyCache::kUntiedKey;
        slot.assign(n, kUntied);
        for (const TRange& r : ranges)
          for (size_t i = r.From; i < r.To; ++i) slot[size_t(idx[i])] = 0;
        subRows.clear();
        for (size_t i = 0; i < n; ++i)
          if (slot[i] != kUntied) {
            slot[i] = uint32_t(subRows.size());
            subRows.push_back(From + Integer(i));
          }
        owned = BuildSortKeys(Columns[p], subRows);
      }
      k = owned.get();
      map = whole ? nullptr : slot.data();
      const size_t bytes = owned->Bytes() + (whole ? 0 : slot.capacity() * sizeof(uint32_t));
      if (keep && owned->Reusable && cache->Bytes() + bytes <= TSortKeyCache::kBytesPerRow * n) {
        entry.Sig = std::move(sig);
        entry.Count = wanted;
        entry.Keys = std::move(owned);
        if (!whole) {
          entry.Slot.swap(slot);
          map = entry.Slot.data();
        }
      }
    }
    // The work lists of one column go before the next column's keys are read: the two would
    // otherwise be the peak of the sort.
    TOrderScratch scratch;
    // Compare of two positions on this column: below 0 when a goes first.
    auto compare = [&](Integer a, Integer b) -> int {
      const size_t x = map ? map[a] : size_t(a), y = map ? map[b] : size_t(b);
      if (ignoreBlanks && k->Blank[x] != k->Blank[y]) return k->Blank[x] == blanksFirst ? -1 : 1;
      const Integer r = CompareSortKeys(*k, x, y, From + a, From + b);
      return Ascending[p] ? r : -r;
    };
    // The same compare, numbers compared here, and texts read only where their first eight
    // characters agree: the packs of two texts order as the texts do wherever they differ.
    const bool packs = !k->Numeric && k->Ordinal();
    auto quickCompare = [&](Integer a, Integer b) -> int {
      const size_t x = map ? map[a] : size_t(a), y = map ? map[b] : size_t(b);
      if (k->Numeric && !(ignoreBlanks && k->Blank[x] != k->Blank[y])) {
        const double u = k->Num[x], v = k->Num[y];
        const int r = u < v ? -1 : (u > v ? 1 : 0);
        return Ascending[p] ? r : -r;
      }
      if (packs && !(ignoreBlanks && k->Blank[x] != k->Blank[y]) &&
          !(k->Mixed && (k->Class[x] == TSortKeys::kNumber || k->Class[y] == TSortKeys::kNumber))) {
        if (k->Pack[x] != k->Pack[y]) return (k->Pack[x] < k->Pack[y]) == Ascending[p] ? -1 : 1;
        if (k->Pack2[x] != k->Pack2[y]) return (k->Pack2[x] < k->Pack2[y]) == Ascending[p] ? -1 : 1;
      }
      return compare(a, b);
    };
    next.clear();
    // The runs still tied after this column are wanted where a column follows.
    std::vector<TRange>* ties = p + 1 < Columns.size() ? &next : nullptr;
    for (const TRange& r : ranges) {
      Integer* first = idx.data() + r.From;
      Integer* last = idx.data() + r.To;
      // Keys of this sort alone, read for one range, are spent once its records are made.
      TSortKeys* spend = owned && ranges.size() == 1 ? owned.get() : nullptr;
      if (OrderOnKeys(*k, spend, map, Ascending[p], ignoreBlanks, blanksFirst, first, last, scratch, ties, r.From))
        continue;
      if (last - first <= kSmallRun) {
        // A few rows tied on the columns before: sorted in place as the merge sort sorts its runs.
        InsertionSort(first, last, [&](Integer a, Integer b) { return quickCompare(a, b) < 0; });
      } else {
        run.assign(first, last);
        MergeSort(run, [&](Integer a, Integer b) { return compare(a, b) < 0; });
        std::copy(run.begin(), run.end(), first);
      }
      if (!ties) continue;
      for (size_t i = r.From; i < r.To;) {
        size_t j = i + 1;
        while (j < r.To && quickCompare(idx[j - 1], idx[j]) == 0) ++j;
        if (j - i > 1) next.push_back({i, j});
        i = j;
      }
    }
    ranges.swap(next);
  }
  cache->Columns.resize(readCols);
  // Nothing may change the rows while their keys are read; should anything have, none is kept.
  if (StorageVersion() != version && FSortKeyCache == held) FSortKeyCache.reset();
  order.resize(n);
  for (size_t i = 0; i < n; ++i) order[i] = From + idx[i];
  return order;
}

Integer TRavUvuzovOvaz::CompareCellsInColumn(Integer ACol, Integer ARow1, bool Descending, Integer ARow2) {
  if (IsIgnoredColumn(ACol) || ARow1 == ARow2) return 0;
  std::unique_ptr<TSortKeys> k = BuildSortKeys(ACol, {ARow1, ARow2});
  if (FSortSettings->IgnoreBlanks() && k->Blank[0] != k->Blank[1]) {
    // The blank goes to its place whatever the direction.
    const bool first = FSortSettings->BlankPos() == blFirst;
    const Integer before = k->Blank[0] == first ? -1 : 1;
    return Descending ? -before : before;
  }
  return CompareSortKeys(*k, 0, 1, ARow1, ARow2);
}

// ---- Moving the rows

void TRavUvuzovOvaz::ApplyRowOrder(Integer From, const std::vector<Integer>& Order) {
  const Integer n = Integer(Order.size());
  if (n < 2) return;
  const Integer To = From + n - 1;
  bool identity = true;
  for (Integer k = 0; k < n && identity; ++k) identity = Order[size_t(k)] == From + k;
  if (identity) return;
  if (EditorMode()) HideInplaceEdit();
  const bool single = FSortSettings->SingleColumn();
  const Integer sortCol = FSortSettings->Column();
  const bool keepFirstCol = FSortSettings->NormalCellsOnly() && TBaseGrid::FixedCols() > 0;
  // Kept sort keys follow whole rows moved as they are; any other change drops them.
  std::shared_ptr<TSortKeyCache> keys = std::move(FSortKeyCache);
  if (keys && (single || keepFirstCol || keys->Version != StorageVersion() || keys->From != From ||
               keys->Rows != size_t(n)))
    keys.reset();
  // Blocks that rows moving apart would tear are split; a block within one row moves with it
  // unless only some of its cells move.
  for (const TBlock& b : BlocksCrossingRows(From, To)) {
    const bool cut = b.SpanY > 0 || (single && b.SpanX > 0 && b.Col <= sortCol && sortCol <= b.Col + b.SpanX) ||
                     (keepFirstCol && b.Col == 0 && b.SpanX > 0);
    if (cut) {
      SplitCells(b.Col, b.Row);
      keys.reset();
    }
  }
  std::vector<TGridRowData>& rows = StorageRows();
  if (rows.size() < size_t(To + 1)) rows.resize(size_t(To + 1));
  const uint64_t movedVersion = StorageVersion();
  // The new position of each row of the range.
  std::vector<Integer> newPos(static_cast<size_t>(n));
  for (Integer k = 0; k < n; ++k) newPos[size_t(Order[size_t(k)] - From)] = From + k;
  // A cell's text and object taken out of its row, and put into another.
  auto takeCell = [](TGridRowData& r, Integer c) {
    std::pair<String, TObject*> cell{String(r.Cells.Get(size_t(c))), nullptr};
    if (size_t(c) < r.Objects.size()) cell.second = r.Objects[size_t(c)];
    return cell;
  };
  auto putCell = [](TGridRowData& r, Integer c, const std::pair<String, TObject*>& cell) {
    r.Cells.Set(size_t(c), cell.first);
    if (!cell.second && r.Objects.size() <= size_t(c)) return;
    if (r.Objects.size() <= size_t(c)) r.Objects.resize(size_t(c) + 1, nullptr);
    r.Objects[size_t(c)] = cell.second;
  };
  if (single) {
    // Only the sort column's cells change places.
    if (sortCol >= 0) {
      std::vector<std::pair<String, TObject*>> moved(static_cast<size_t>(n));
      for (Integer k = 0; k < n; ++k) moved[size_t(k)] = takeCell(rows[size_t(Order[size_t(k)])], sortCol);
      for (Integer k = 0; k < n; ++k) putCell(rows[size_t(From + k)], sortCol, moved[size_t(k)]);
    }
  } else {
    std::vector<std::pair<String, TObject*>> firstCol;
    if (keepFirstCol)
      for (Integer r = From; r <= To; ++r) firstCol.push_back(takeCell(rows[size_t(r)], 0));
    // Each row moves once, along the cycles of the permutation: no second copy of the rows. A
    // cycle's positions are listed first, so that the rows a few steps on are fetched early.
    std::vector<bool> placed(static_cast<size_t>(n));
    std::vector<Integer> cycle;
    for (Integer k = 0; k < n; ++k) {
      if (placed[size_t(k)] || Order[size_t(k)] == From + k) continue;
      cycle.clear();
      for (Integer j = k; !placed[size_t(j)]; j = Order[size_t(j)] - From) {
        placed[size_t(j)] = true;
        cycle.push_back(From + j);
      }
      auto held = std::move(rows[size_t(cycle[0])]);
      const size_t len = cycle.size();
      for (size_t i = 0; i + 1 < len; ++i) {
        if (i + 8 < len) __builtin_prefetch(&rows[size_t(cycle[i + 8])]);
        rows[size_t(cycle[i])] = std::move(rows[size_t(cycle[i + 1])]);
      }
      rows[size_t(cycle[len - 1])] = std::move(held);
    }

    for (Integer k = 0; k < Integer(firstCol.size()); ++k) putCell(rows[size_t(From + k)], 0, firstCol[size_t(k)]);
    // Heights go with their rows.
    bool custom = false;
    for (Integer r = From; r <= To && !custom; ++r) custom = RowHeights(r) != DefaultRowHeight();
    if (custom) {
      std::vector<Integer> h(static_cast<size_t>(n));
      for (Integer k = 0; k < n; ++k) h[size_t(k)] = RowHeights(Order[size_t(k)]);
      for (Integer k = 0; k < n; ++k) SetRowHeights(From + k, h[size_t(k)]);
    }
  }
  // The keys move once the rows' own work lists are gone, unless something changed the rows
  // meanwhile.
  if (keys && !single && StorageVersion() == movedVersion) {
    keys->Follow(Order);
    keys->Version = movedVersion;
    FSortKeyCache = std::move(keys);
  }
  FSwapCount += n;
  // The cross-reference: the number each row had before sorting moves with it.
  if (FSortRowXRef->Count() == RowCount()) {
    std::vector<Integer> x(static_cast<size_t>(n));
    for (Integer k = 0; k < n; ++k) x[size_t(k)] = FSortRowXRef->Items(Order[size_t(k)]);
    for (Integer k = 0; k < n; ++k) FSortRowXRef->SetInteger(From + k, x[size_t(k)]);
  }
  if (FSortRow >= From && FSortRow <= To) FSortRow = newPos[size_t(FSortRow - From)];
  if (single) {
    UndoRemap([&](Integer& Col, Integer& Row) {
      const Integer d = ShownRowOfReal(Row);
      if (Col == sortCol && d >= From && d <= To) Row = DisplayToRealRow(newPos[size_t(d - From)]);
      return true;
    });
    Invalidate();
    return;
  }
  // Lists kept per real row: the flags, and the selection when it follows the rows.
  std::vector<Integer> reals(static_cast<size_t>(n));
  for (Integer k = 0; k < n; ++k) reals[size_t(k)] = DisplayToRealRow(From + k);
  const bool selectFollows = FMouseActions->DisjunctRowSelect() && FNavigation->MoveRowOnSort();
  std::vector<TIntList*> lists{FModifiedRows.get(), FEnabledRows.get()};
  if (selectFollows) lists.push_back(FRowSelect.get());
  for (TIntList* l : lists) {
    if (l->Count() <= reals.front()) continue;  // no row of the range has an entry
    l->Grow(reals.back() + 1);
    std::vector<Integer> v(static_cast<size_t>(n));
    for (Integer k = 0; k < n; ++k) v[size_t(k)] = l->Items(reals[size_t(Order[size_t(k)] - From)]);
    for (Integer k = 0; k < n; ++k) l->SetInteger(reals[size_t(k)], v[size_t(k)]);
  }
  // Real row of a row of the range before the move -> its real row after.
  auto realMap = [&](Integer Real) {
    const Integer d = ShownRowOfReal(Real);
    return d >= From && d <= To ? reals[size_t(newPos[size_t(d - From)] - From)] : Real;
  };
  if (selectFollows) {
    std::vector<Integer> sel(FSelectedRows->Values());
    FSelectedRows->Clear();
    for (Integer x : sel) FSelectedRows->Insert(FSelectedRows->Count(), realMap(x));
    SelectedCellsRemap([&](Integer&, Integer& Row) {
      if (Row >= From && Row <= To) Row = newPos[size_t(Row - From)];
      return true;
    });
  }
  UndoRemap([&](Integer&, Integer& Row) {
    Row = realMap(Row);
    return true;
  });
  Invalidate();
}

void TRavUvuzovOvaz::SyncSortPaintState() {
  std::vector<Integer>& idx = SortIndexes();
  idx.clear();
  for (Integer i = 0; i < FSortIndexList->Count(); ++i) {
    const Integer c = FSortIndexList->SortColumns(i) + 1;
    idx.push_back(FSortIndexList->SortDirections(i) ? c : -c);
  }
  SetPaintSortShow(FSortSettings->Show());
  SetPaintSortColumn(FSortSettings->Column());
  SetPaintSortDescending(FSortSettings->Direction() == sdDescending);
}

void TRavUvuzovOvaz::RunSort(const std::vector<Integer>& Columns, const std::vector<bool>& Ascending,
                             bool Indexed) {
  if (FSortRowXRef->Count() != RowCount()) InitSortXRef();
  const Integer from = FixedRows(), to = LastNormalRow();
  // Everything that can raise (the texts, the format and compare events) runs before a row moves.
  const std::vector<Integer> order = SortedOrder(from, to, Columns, Ascending);
  auto updates = HoldUpdates(this);
  const Integer oldRow = Row(), oldTop = TopRow();
  auto sortRow = TRestoreValue(FSortRow, oldRow);
  ApplyRowOrder(from, order);
  const bool moveRow = FNavigation->MoveRowOnSort();
  if (moveRow && FSortRow >= 0 && FSortRow < RowCount() && FSortRow != oldRow) FocusCell(Col(), FSortRow);
  if (!moveRow && !Indexed && OnRowUpdate) OnRowUpdate(this, oldRow, Row());
  if (FNavigation->KeepScrollOnSort()) SetTopRow(std::min(oldTop, std::max(RowCount() - 1, 0)));
}

// ---- Entry points

void TRavUvuzovOvaz::QSort() {
  const Integer c = FSortSettings->Column();
  if (c < 0 || c >= TotalColCount()) return;
  FSortIndexList->Clear();
  const bool asc = FSortSettings->Direction() == sdAscending;
  FSortDir = asc ? 1 : -1;
  std::vector<Integer> cols{c};
  // Ties go to the following columns, hidden ones included.
  if (FSortSettings->Full())
    for (Integer k = c + 1; k < TotalColCount(); ++k) cols.push_back(k);
  const std::vector<bool> ascending(cols.size(), asc);
  if (!SortWithinGroups(cols, ascending)) RunSort(cols, ascending, false);
  SyncSortPaintState();
}

void TRavUvuzovOvaz::QSortIndexed() {
  if (FSortIndexList->Count() == 0) throw EVurAzurError(u"No indexes specified for indexed sort");
  std::vector<Integer> cols;
  std::vector<bool> asc;
  const Integer last = FSortSettings->Full() ? FSortIndexList->Count() : 1;
  for (Integer i = 0; i < last; ++i) {
    const Integer c = FSortIndexList->SortColumns(i);
    if (c >= TotalColCount()) continue;  // a column that is gone takes no part
    cols.push_back(c);
    asc.push_back(FSortIndexList->SortDirections(i));
  }
  if (!cols.empty() && !SortWithinGroups(cols, asc)) RunSort(cols, asc, true);
  SyncSortPaintState();
}

void TRavUvuzovOvaz::QuickSort(Integer ACol, Integer Left, Integer Right) {
  if (ACol < 0 || ACol >= TotalColCount()) return;
  Left = std::max(Left, 0);
  Right = std::min(Right, RowCount() - 1);
  if (Right <= Left) return;
  std::vector<Integer> cols{ACol};
  if (FSortSettings->Full())
    for (Integer k = ACol + 1; k < TotalColCount(); ++k) cols.push_back(k);
  const std::vector<bool> ascending(cols.size(), FSortSettings->Direction() == sdAscending);
  ApplyRowOrder(Left, SortedOrder(Left, Right, cols, ascending));
}

void TRavUvuzovOvaz::QuickSortIndexed(Integer Left, Integer Right) {
  Left = std::max(Left, 0);
  Right = std::min(Right, RowCount() - 1);
  if (Right <= Left) return;
  std::vector<Integer> cols;
  std::vector<bool> asc;
  const Integer last = FSortSettings->Full() ? FSortIndexList->Count() : std::min(1, FSortIndexList->Count());
  for (Integer i = 0; i < last; ++i) {
    const Integer c = FSortIndexList->SortColumns(i);
    if (c < 0 || c >= TotalColCount()) continue;
    cols.push_back(c);
    asc.push_back(FSortIndexList->SortDirections(i));
  }
  if (!cols.empty()) ApplyRowOrder(Left, SortedOrder(Left, Right, cols, asc));
}

bool TRavUvuzovOvaz::SortLine(Integer ACol, Integer ARow1, Integer ARow2) {
  // Without a sort made there is no direction to put the rows in.
  if (FSortDir == 0 || ACol < 0 || ARow1 == ARow2) return false;
  if (ARow1 < 0 || ARow2 < 0 || ARow1 >= RowCount() || ARow2 >= RowCount()) return false;
  const bool descending = FSortDir < 0;
  Integer r = 0;
  for (Integer c = ACol; c < TotalColCount() && r == 0; ++c) r = CompareCellsInColumn(c, ARow1, descending, ARow2);
  if (r != FSortDir) return false;
  SortSwapRows(ARow1, ARow2);
  return true;
}

bool TRavUvuzovOvaz::QUnSort() {
  const Integer n = RowCount();
  // The reference must still describe these rows: one entry per row, each number once.
  bool valid = FSortRowXRef->Count() == n;
  std::vector<Integer> order(size_t(std::max(n, 0)), -1);
  for (Integer k = 0; k < n && valid; ++k) {
    const Integer v = FSortRowXRef->Items(k);
    valid = v >= 0 && v < n && order[size_t(v)] < 0;
    if (valid) order[size_t(v)] = k;
  }
  if (!valid) {
    InitSortXRef();
    return false;
  }
  auto updates = HoldUpdates(this);
  ApplyRowOrder(0, order);
  return true;
}

void TRavUvuzovOvaz::Sort(Integer Column, TSortDirection Direction) {
  FSortSettings->SetColumn(Column);
  FSortSettings->SetDirection(Direction);
  QSort();
}

void TRavUvuzovOvaz::SortByColumn(Integer Col) {
  if (RowCount() <= 1) return;
  FSortSettings->SetColumn(Col);
  QSort();
}

void TRavUvuzovOvaz::ClickSort(Integer ACol, bool IndexKey) {
  bool doSort = !IsIgnoredColumn(ACol);
  if (OnCanSort) OnCanSort(this, ACol, doSort);
  if (!doSort) {
    RepaintCell(ACol, FSortSettings->Row());
    return;
  }
  if (FEditMode) HideInplaceEdit();
  if (FSortRowXRef->Count() != RowCount()) InitSortXRef();
  // Merged blocks would tie rows together: split first, merged again after the sort.
  const bool remerge = FSortSettings->AutoColumnMerge();
  if (remerge) SplitAllCells(this);
  TScopeExit merged([this, remerge] {
    if (remerge) ApplyMergedColumns();
  });
  const Cardinal started = GetTickCount();
  // A grid that selects whole rows keeps its first visible column through the sort.
  const bool keepLeft = FNavigation->KeepHorizScroll() && Options().Contains(goRowSelect);
  const Integer left = LeftCol();
  if (keepLeft) BeginUpdate();
  auto restoreLeft = [this, keepLeft, left] {
    if (!keepLeft) return;
    if (left < ColCount()) SetLeftCol(left);
    EndUpdate();
  };
  TScopeExit leftKept(restoreLeft);
  if (FSortSettings->IndexShow()) {
    const TSortIndexList* l = FSortIndexList.get();
    const bool ascending = FSortSettings->InitSortDirection() == sdAscending;
    if (IndexKey) {
      if (l->FindIndex(ACol) >= 0) FSortIndexList->ToggleIndex(ACol);
      else FSortIndexList->AddIndex(ACol, ascending);
    } else if (l->Count() == 1 && l->SortColumns(0) == ACol) {
      FSortIndexList->ToggleIndex(ACol);
    } else {
      FSortIndexList->Clear();
      FSortIndexList->AddIndex(ACol, ascending);
    }
    FSortSettings->SetColumn(l->Count() > 0 ? l->SortColumns(0) : -1);
    if (l->Count() > 0) FSortSettings->SetDirection(l->SortDirections(0) ? sdAscending : sdDescending);
    QSortIndexed();
  } else {
    bool unSort = false;
    if (FSortSettings->Column() == ACol) {
      const TSortDirection before = FSortSettings->Direction();
      FSortSettings->SetDirection(before == sdAscending ? sdDescending : sdAscending);
      unSort = FSortSettings->UndoSort() && before != FSortSettings->InitSortDirection();
    } else {
      FSortSettings->SetDirection(FSortSettings->InitSortDirection());
    }
    FSortSettings->SetColumn(ACol);
    if (unSort) {
      QUnSort();
      FSortSettings->SetColumn(-1);
      FSortIndexList->Clear();
      SyncSortPaintState();
    } else {
      QSort();
    }
  }
  FSortTime = Integer(GetTickCount() - started);
  leftKept.Dismiss();
  restoreLeft();
  merged.Dismiss();
  if (remerge) ApplyMergedColumns();
  // Controls in cells go where their cells went.
  CellControlsUpdate(true);
  if (OnClickSort) OnClickSort(this, FSortSettings->Column());
}
