/*
 * Implements a list of raw pointers and two levels of string list, sharing one stable merge sort
 * and one message formatter. The abstract string list builds searching, name=value access,
 * delimited text, streaming and assignment on a few virtuals, so an override in the vector-backed
 * list reaches them too. That list brackets its edits with Changing and Changed, which stay silent
 * while the update count is above zero. Bulk operations hold a TStringsUpdateGuard, so listeners
 * get one pair of calls for the whole operation. Loading goes from file to stream to bytes to
 * decoded text to SetTextStr, and saving takes the reverse way.
 */
#include "platform/classes/Lists.h"

#include <algorithm>
#include <utility>

#include "platform/classes/Encoding.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

namespace {

const Char* const SListIndexError = u"List index out of bounds (%d)";
const Char* const SListCapacityError = u"List capacity out of bounds (%d)";
const Char* const SListCountError = u"List count out of bounds (%d)";
const Char* const SDuplicateString = u"String list does not allow duplicates";
const Char* const SSortedListError = u"Operation not allowed on sorted list";

// Replaces only the first %d, so index 7 gives "List index out of bounds (7)". A message without
// the marker passes through unchanged, which is why such callers simply pass 0 as Data.
String ListMessage(const Char* Msg, Integer Data) {
  String s = Msg;
  size_t p = s.find(u"%d");
  if (p != String::npos) s.replace(p, 2, IntToStr(Data));
  return s;
}

// A stable order of 0..Count-1 by a "sorts before" test, by bottom-up merging: every access
// stays in range whatever the test answers.
template <class Before>
std::vector<Integer> StableOrder(Integer Count, Before before) {
  // A negative Count becomes 0 here and also keeps the fill loop from running, so the result is
  // empty. tmp can use order.size() because order is declared before it.
  std::vector<Integer> order(size_t(std::max(Count, 0))), tmp(order.size());
  for (Integer i = 0; i < Count; ++i) order[size_t(i)] = i;
  const size_t n = order.size();
  // Runs of length width are already in order, and each pass doubles them. With n = 5, the passes
  // merge runs of 1, 2 and 4, the last joining [0,4) with [4,5).
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      // Clamping to n handles the short tail: a run without a partner gets mid == n, and is still
      // copied to tmp because the buffers are swapped afterwards.
      size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      // The right item wins only when it sorts strictly before the left one, so equal items keep
      // their original order.
      size_t a = lo, b = mid, k = lo;
      while (a < mid && b < hi) tmp[k++] = before(order[b], order[a]) ? order[b++] : order[a++];
      while (a < mid) tmp[k++] = order[a++];
      while (b < hi) tmp[k++] = order[b++];
    }
    // The merged pass becomes the input of the next one; the old buffer can be reused because each
    // pass writes all n places.
    order.swap(tmp);
  }
  return order;
}


}  // namespace

// ---------------------------------------------------------------------------------------------
// TList

TESSOR_IMPLEMENT_CLASS(TList, TObject)

void TList::Error(const char16_t* Msg, Integer Data) { throw EListError(ListMessage(Msg, Data)); }

void TList::CheckIndex(Integer Index) const {
  if (Index < 0 || Index >= Count()) Error(SListIndexError, Index);
}

Integer TList::Add(void* Item) {
  FList.push_back(Item);
  return Count() - 1;
}

void TList::Insert(Integer Index, void* Item) {
  // Index == Count is accepted and appends.
  if (Index < 0 || Index > Count()) Error(SListIndexError, Index);
  FList.insert(FList.begin() + Index, Item);
}

void TList::Delete(Integer Index) {
  CheckIndex(Index);
  FList.erase(FList.begin() + Index);
}

Integer TList::Remove(void* Item) {
  Integer i = IndexOf(Item);
  if (i >= 0) Delete(i);
  return i;
}

Integer TList::IndexOf(void* Item) const {
  auto it = std::find(FList.begin(), FList.end(), Item);
  return it == FList.end() ? -1 : Integer(it - FList.begin());
}

void* TList::Extract(void* Item) {
  Integer i = IndexOf(Item);
  // A stored null pointer that is found also comes back as nullptr, so the result does not tell
  // that case from absence.
  if (i < 0) return nullptr;
  Delete(i);
  return Item;
}

void TList::Exchange(Integer Index1, Integer Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(FList[size_t(Index1)], FList[size_t(Index2)]);
}

// NewIndex is the position in the finished list. Move(0, 2) on A B C D first erases A, leaving B C
// D, then inserts at 2 and gives B C A D.
void TList::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  void* item = FList[size_t(CurIndex)];
  FList.erase(FList.begin() + CurIndex);
  FList.insert(FList.begin() + NewIndex, item);
}

void TList::Sort(const TListSortCompare& Compare) {
  if (Count() < 2 || !Compare) return;
  // Indexes are sorted, not the items, so Compare runs against an unchanged FList. If it raises,
  // the list keeps its old order, because the swap comes last.
  auto order = StableOrder(Count(), [&](Integer a, Integer b) {
    return Compare(FList[size_t(a)], FList[size_t(b)]) < 0;
  });
  std::vector<void*> sorted;
  sorted.reserve(FList.size());
  for (Integer i : order) sorted.push_back(FList[size_t(i)]);
  FList.swap(sorted);
}

// std::remove shifts the non-null items forward in their order and erase cuts off the leftover
// tail.
void TList::Pack() { FList.erase(std::remove(FList.begin(), FList.end(), nullptr), FList.end()); }

void TList::Clear() {
  FList.clear();
  // clear alone would keep the storage; shrink_to_fit asks for it to be released, though the
  // library may decline.
  FList.shrink_to_fit();
}

void* TList::First() const {
  CheckIndex(0);
  return FList.front();
}

void* TList::Last() const {
  // On an empty list this checks index -1, so the error message reports -1, where First reports 0.
  CheckIndex(Count() - 1);
  return FList.back();
}

void TList::SetCount(Integer NewCount) {
  if (NewCount < 0) Error(SListCountError, NewCount);
  // Shrinking drops the pointers at the end without freeing what they point to.
  FList.resize(size_t(NewCount), nullptr);
}

void TList::SetCapacity(Integer NewCapacity) {
  if (NewCapacity < Count()) Error(SListCapacityError, NewCapacity);
  // reserve does not shrink, so a value between Count and the current capacity changes nothing.
  FList.reserve(size_t(NewCapacity));
}

void* TList::Items(Integer Index) const {
  CheckIndex(Index);
  return FList[size_t(Index)];
}

void TList::SetItems(Integer Index, void* Item) {
  CheckIndex(Index);
  FList[size_t(Index)] = Item;
}

void TList::Assign(const TList* Source) {
  // A null Source leaves the list as it is rather than emptying it.
  if (Source && Source != this) FList = Source->FList;
}

// ---------------------------------------------------------------------------------------------
// TStrings

TESSOR_IMPLEMENT_CLASS(TStrings, TPersistent)

Integer TStrings::Add(const String& S) {
  Integer index = GetCount();
  Insert(index, S);
  return index;
}

Integer TStrings::AddObject(const String& S, TObject* AObject) {
  // The object goes to the index Add returns, which need not be the end when a descendant
  // overrides Add.
  Integer index = Add(S);
  PutObject(index, AObject);
  return index;
}

void TStrings::AddStrings(TStrings* Strings) {
  if (!Strings) return;
  TStringsUpdateGuard guard(this);
  // The count is taken before the loop, so adding a list to itself ends: three appended lines
  // become six instead of growing without limit.
  const Integer n = Strings->GetCount();
  for (Integer i = 0; i < n; ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
}

void TStrings::InsertObject(Integer Index, const String& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

void TStrings::Exchange(Integer Index1, Integer Index2) {
  TStringsUpdateGuard guard(this);
  // Both lines and both objects are read before the first Put, since that Put overwrites what the
  // second one needs.
  String s1 = Get(Index1), s2 = Get(Index2);
  TObject* o1 = GetObject(Index1);
  TObject* o2 = GetObject(Index2);
  Put(Index1, s2);
  PutObject(Index1, o2);
  Put(Index2, s1);
  PutObject(Index2, o1);
}

void TStrings::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  // Check both first: failing after the Delete would lose the line.
  const Integer n = GetCount();
  if (CurIndex < 0 || CurIndex >= n) throw EStringListError(ListMessage(SListIndexError, CurIndex));
  if (NewIndex < 0 || NewIndex >= n) throw EStringListError(ListMessage(SListIndexError, NewIndex));
  TStringsUpdateGuard guard(this);
  String s = Get(CurIndex);
  TObject* o = GetObject(CurIndex);
  Delete(CurIndex);
  // The list is one line shorter here, so NewIndex already means the final position. With three
  // lines, moving 0 to 2 inserts at index 2 of a two-line list, which appends.
  InsertObject(NewIndex, s, o);
}

Integer TStrings::IndexOf(const String& S) const {
  const Integer n = GetCount();
  for (Integer i = 0; i < n; ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

Integer TStrings::NameSeparatorPos(const String& Line) const {
  // Only the first separator counts: "a=b=c" gives 1, so the name is "a" and the value "b=c".
  size_t p = Line.find(FNameValueSeparator);
  return p == String::npos ? -1 : Integer(p);
}

Integer TStrings::IndexOfName(const String& Name) const {
  const Integer n = GetCount();
  for (Integer i = 0; i < n; ++i) {
    String line = Get(i);
    Integer p = NameSeparatorPos(line);
    // A line without the separator has no name and is skipped, even when Name is empty; "=x" does
    // match an empty Name.
    if (p >= 0 && CompareStrings(line.substr(0, size_t(p)), Name) == 0) return i;
  }
  return -1;
}

Integer TStrings::IndexOfObject(TObject* AObject) const {
  const Integer n = GetCount();
  for (Integer i = 0; i < n; ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

// Uses plain string inequality rather than CompareStrings, so case matters whatever the list's
// setting. Attached objects are not compared.
bool TStrings::Equals(const TStrings* Strings) const {
  if (!Strings) return false;
  const Integer n = GetCount();
  if (n != Strings->GetCount()) return false;
  for (Integer i = 0; i < n; ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

void TStrings::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TStrings*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  // Needed before the Clear below, which would otherwise empty the source too.
  if (src == this) return;
  TStringsUpdateGuard guard(this);
  Clear();
  // The settings come over before the lines, and FEncoding with them, so a later save without an
  // encoding uses the one the source was loaded with.
  FDelimiter = src->FDelimiter;
  FQuoteChar = src->FQuoteChar;
  FNameValueSeparator = src->FNameValueSeparator;
  FStrictDelimiter = src->FStrictDelimiter;
  FWriteBOM = src->FWriteBOM;
  FEncoding = src->FEncoding;
  AddStrings(src);
}

void TStrings::BeginUpdate() {
  // SetUpdateState runs while the count is still 0, because TStringList::Changing notifies only
  // then. If a handler raises here, the count has not been raised and needs no EndUpdate.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  if (FUpdateCount <= 0) return;
  // Decremented before the call, so that Changed sees 0 and sends the one notification for the
  // whole update.
  if (--FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

// This default and the empty PutObject below suit descendants that store no objects: reading gives
// nullptr and writing is dropped.
TObject* TStrings::GetObject(Integer) const { return nullptr; }

void TStrings::PutObject(Integer, TObject*) {}

void TStrings::Put(Integer Index, const String& S) {
  TStringsUpdateGuard guard(this);
  // The object must be fetched before Delete takes the line away; it is then attached to the new
  // text.
  TObject* o = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, o);
}

void TStrings::PutNameValue(Integer Index, const String& Line) { Put(Index, Line); }

Integer TStrings::CompareStrings(const String& S1, const String& S2) const { return AnsiCompareText(S1, S2); }

// The last line gets a break too, so one empty line gives a single line break while an empty list
// gives an empty string.
String TStrings::GetTextStr() const {
  String result;
  const Integer n = GetCount();
  for (Integer i = 0; i < n; ++i) {
    result += Get(i);
    result += sLineBreak;
  }
  return result;
}

void TStrings::SetTextStr(const String& Value) {
  TStringsUpdateGuard guard(this);
  Clear();
  const size_t n = Value.size();
  size_t i = 0;
  while (i < n) {
    // For "a", CR LF, LF, "b" this finds "a", then an empty line at the second break, then "b".
    size_t start = i;
    while (i < n && Value[i] != u'\r' && Value[i] != u'\n') ++i;
    Add(Value.substr(start, i - start));
    // CR and LF are each optional, so CR LF, a lone CR and a lone LF all count as one break. After
    // a final break i equals n and the loop ends, adding no empty line.
    if (i < n && Value[i] == u'\r') ++i;
    if (i < n && Value[i] == u'\n') ++i;
  }
}

String TStrings::DelimitedText() const { return DelimitedText(FDelimiter, FQuoteChar, FStrictDelimiter); }

String TStrings::DelimitedText(Char Delim, Char Quote, bool Strict) const {
  const Integer n = GetCount();
  // Without this case a single empty line would give an empty string, which reads back as no lines
  // at all.
  if (n == 1 && Get(0).empty()) return String(2, Quote);
  String result;
  for (Integer i = 0; i < n; ++i) {
    String s = Get(i);
    // With a comma as delimiter, "a b" is quoted when Strict is off, because reading would split
    // it at the blank, and left plain when Strict is on.
    bool quote = std::any_of(s.begin(), s.end(), [&](Char c) {
      return c == Quote || c == Delim || (!Strict && c <= u' ');
    });
    if (i > 0) result += Delim;
    result += quote ? AnsiQuotedStr(s, Quote) : s;
  }
  return result;
}

void TStrings::SetDelimitedText(const String& Value) {
  SetDelimitedText(Value, FDelimiter, FQuoteChar, FStrictDelimiter);
}

void TStrings::SetDelimitedText(const String& Value, Char Delim, Char Quote, bool Strict) {
  TStringsUpdateGuard guard(this);
  Clear();
  const size_t n = Value.size();
  // Carries its own bounds test, so callers may pass an index at the end. Under Strict it answers
  // false throughout, which keeps blanks as part of the items.
  auto blank = [&](size_t k) { return !Strict && k < n && Value[k] <= u' '; };
  size_t i = 0;
  while (blank(i)) ++i;
  while (i < n) {
    String s;
    // A quote opens a quoted item only at the item's start; in a"b it is an ordinary character.
    if (Value[i] == Quote) {
      // A quoted item: doubled quotes stand for one; a missing closing quote takes the rest.
      for (++i; i < n; ++i) {
        if (Value[i] == Quote) {
          // Reading "a""b" with its outer quotes adds a, turns the inner pair into one quote, adds
          // b and stops behind the closing quote, giving a"b.
          if (i + 1 < n && Value[i + 1] == Quote) {
            s += Quote;
            ++i;
          } else {
            ++i;
            break;
          }
        } else {
          s += Value[i];
        }
      }
    } else {
      // The item may be empty: in "a,,b" the second comma stops the scan at once and an empty line
      // is added.
      size_t start = i;
      while (i < n && Value[i] != Delim && !blank(i)) ++i;
      s = Value.substr(start, i - start);
    }
    Add(s);
    while (blank(i)) ++i;
    if (i < n && Value[i] == Delim) {
      // A delimiter in the last place stands before one more, empty item, which the loop would
      // miss because i reaches n. So "a," gives "a" and an empty line.
      if (i + 1 == n) Add(String());
      ++i;
      while (blank(i)) ++i;
    }
  }
}

String TStrings::CommaText() const { return DelimitedText(u',', u'"', false); }

void TStrings::SetCommaText(const String& Value) { SetDelimitedText(Value, u',', u'"', false); }

void TStrings::DefineProperties(TFiler* Filer) {
  bool hasData = GetCount() > 0;
  // An ancestor replaces the count test altogether, so a list that was emptied is still written
  // when its ancestor has lines.
  if (auto* ancestor = dynamic_cast<TStrings*>(Filer->Ancestor())) hasData = !Equals(ancestor);
  Filer->DefineProperty(
      u"Strings", [this](TReader* Reader) { ReadData(Reader); },
      [this](TWriter* Writer) { WriteData(Writer); }, hasData);
}

void TStrings::ReadData(TReader* Reader) {
  Reader->ReadListBegin();
  {
    // The inner scope closes the update, and so notifies listeners, before the end of the list is
    // read. Lines go in through the virtual Add, so a sorted list places them by its own rules.
    TStringsUpdateGuard guard(this);
    Clear();
    while (!Reader->EndOfList()) Add(Reader->ReadString());
  }
  Reader->ReadListEnd();
}

// Only the strings are written; attached objects are not part of the stream.
void TStrings::WriteData(TWriter* Writer) {
  Writer->WriteListBegin();
  for (Integer i = 0; i < GetCount(); ++i) Writer->WriteString(Get(i));
  Writer->WriteListEnd();
}

String TStrings::Names(Integer Index) const {
  String line = Get(Index);
  Integer p = NameSeparatorPos(line);
  return p >= 0 ? line.substr(0, size_t(p)) : String();
}

String TStrings::Values(const String& Name) const {
  Integer i = IndexOfName(Name);
  // A missing name and a name with an empty value both give an empty string; IndexOfName tells
  // them apart.
  if (i < 0) return String();
  return ValueFromIndex(i);
}

void TStrings::SetValues(const String& Name, const String& Value) {
  Integer i = IndexOfName(Name);
  if (Value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  String line = Name + FNameValueSeparator + Value;
  // PutNameValue is used for an existing line because Put raises on a sorted TStringList.
  if (i < 0) Add(line);
  else PutNameValue(i, line);
}

String TStrings::ValueFromIndex(Integer Index) const {
  String line = Get(Index);
  Integer p = NameSeparatorPos(line);
  // p + 1 is at most the line's length, so substr stays in range: "k=" has p = 1, and substr(2)
  // gives an empty string.
  return p >= 0 ? line.substr(size_t(p) + 1) : String();
}

void TStrings::SetValueFromIndex(Integer Index, const String& Value) {
  if (Value.empty()) {
    if (Index >= 0) Delete(Index);
    return;
  }
  // A negative index that comes with a value adds a line with an empty name, such as "=x".
  if (Index < 0) {
    Add(FNameValueSeparator + Value);
    return;
  }
  PutNameValue(Index, Names(Index) + FNameValueSeparator + Value);
}

void TStrings::LoadFromStream(TStream* Stream) { LoadFromStream(Stream, nullptr); }

void TStrings::LoadFromStream(TStream* Stream, TEncoding* AEncoding) {
  if (!Stream) throw EStreamError(u"No source stream");
  TBytes buffer = ReadAllBytes(Stream);
  TEncoding* encoding = AEncoding;
  // encoding goes in as the caller's choice, or null, and comes back as the one to decode with.
  // The returned number of leading bytes is kept out of the decoded text.
  Integer skip = TEncoding::GetBufferEncoding(buffer, encoding, TEncoding::Default());
  String text = encoding->GetString(buffer.data() + skip, buffer.size() - size_t(skip));
  SetTextStr(text);
  // Remembered only after the text is in, so a failed load keeps the earlier encoding. A change
  // handler run by SetTextStr can still see that earlier one.
  FEncoding = encoding;
}

void TStrings::LoadFromFile(const String& FileName) { LoadFromFile(FileName, nullptr); }

void TStrings::LoadFromFile(const String& FileName, TEncoding* AEncoding) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream, AEncoding);
}

// FEncoding is null until a load, an Assign or a descendant sets it; the overload then falls back
// to TEncoding::Default().
void TStrings::SaveToStream(TStream* Stream) { SaveToStream(Stream, FEncoding); }

void TStrings::SaveToStream(TStream* Stream, TEncoding* AEncoding) {
  if (!Stream) throw EStreamError(u"No destination stream");
  TEncoding* encoding = AEncoding ? AEncoding : TEncoding::Default();
  TBytes bytes;
  // The preamble and the encoded text are joined in one buffer, so the stream receives a single
  // write.
  if (FWriteBOM) bytes = encoding->GetPreamble();
  TBytes text = encoding->GetBytes(GetTextStr());
  bytes.insert(bytes.end(), text.begin(), text.end());
  Stream->WriteBuffer(bytes.data(), Int64(bytes.size()));
}

void TStrings::SaveToFile(const String& FileName) { SaveToFile(FileName, FEncoding); }

void TStrings::SaveToFile(const String& FileName, TEncoding* AEncoding) {
  TSafeFileStream stream(FileName);
  SaveToStream(&stream, AEncoding);
  // Reached only when SaveToStream returned normally; an exception leaves the scope without the
  // commit.
  stream.Commit();
}

// ---------------------------------------------------------------------------------------------
// TStringList

TESSOR_IMPLEMENT_CLASS(TStringList, TStrings)

TStringList::~TStringList() {
  // With the handlers cleared first, freeing the owned objects cannot lead to a notification from
  // a list that is being destroyed.
  OnChange = nullptr;
  OnChanging = nullptr;
  if (FOwnsObjects)
    for (auto& item : FList) delete item.FObject;
}

void TStringList::Error(const char16_t* Msg, Integer Data) { throw EStringListError(ListMessage(Msg, Data)); }

void TStringList::CheckIndex(Integer Index) const {
  if (Index < 0 || Index >= GetCount()) Error(SListIndexError, Index);
}

void TStringList::Changed() {
  // Silent inside an update; the outermost EndUpdate calls this again through SetUpdateState once
  // the count is 0.
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating) Changing();
  else Changed();
}

Integer TStringList::Add(const String& S) { return AddObject(S, nullptr); }

Integer TStringList::AddObject(const String& S, TObject* AObject) {
  // The end is the place for an unsorted list. On a sorted one Find overwrites it even when it
  // returns false, then giving the insertion point.
  Integer index = GetCount();
  if (FSorted && Find(S, index)) {
    // The existing line keeps its own object; AObject is not stored.
    if (FDuplicates == dupIgnore) return index;
    if (FDuplicates == dupError) Error(SDuplicateString, 0);
  }
  InsertItem(index, S, AObject);
  return index;
}

void TStringList::InsertItem(Integer Index, const String& S, TObject* AObject) {
  // Comes before the edit, so a handler that raises prevents the insertion and leaves the list
  // untouched.
  Changing();
  FList.insert(FList.begin() + Index, TStringItem{S, AObject});
  Changed();
}

void TStringList::Insert(Integer Index, const String& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(Integer Index, const String& S, TObject* AObject) {
  if (FSorted) Error(SSortedListError, 0);
  if (Index < 0 || Index > GetCount()) Error(SListIndexError, Index);
  InsertItem(Index, S, AObject);
}

void TStringList::Delete(Integer Index) {
  CheckIndex(Index);
  Changing();
  TObject* o = FList[size_t(Index)].FObject;
  // The line leaves the list before its object is deleted, so code run by the object's destructor
  // no longer finds it here.
  FList.erase(FList.begin() + Index);
  if (FOwnsObjects) delete o;
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list sends no notifications.
  if (FList.empty()) return;
  Changing();
  std::vector<TStringItem> old;
  // The items move to a local vector first, so the list is already empty while the owned objects
  // are being deleted.
  old.swap(FList);
  if (FOwnsObjects)
    for (auto& item : old) delete item.FObject;
  Changed();
}

void TStringList::Exchange(Integer Index1, Integer Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  // Whole items change places, string and object together, within one Changing and Changed pair.
  std::swap(FList[size_t(Index1)], FList[size_t(Index2)]);
  Changed();
}

void TStringList::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  if (FSorted) Error(SSortedListError, 0);
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  Changing();
  // Moved directly, so an owned object is not freed on the way.
  TStringItem item = std::move(FList[size_t(CurIndex)]);
  FList.erase(FList.begin() + CurIndex);
  FList.insert(FList.begin() + NewIndex, std::move(item));
  Changed();
}

Integer TStringList::IndexOf(const String& S) const {
  if (!FSorted) return TStrings::IndexOf(S);
  Integer index;
  return Find(S, index) ? index : -1;
}

// On exit lo is the first position not before S. In {a, c}, looking for b moves lo to 1 and then
// hi to 0, so Index is 1 and false is returned.
bool TStringList::Find(const String& S, Integer& Index) const {
  bool found = false;
  Integer lo = 0, hi = GetCount() - 1;
  while (lo <= hi) {
    // Written this way so that the sum lo + hi cannot overflow.
    Integer mid = lo + (hi - lo) / 2;
    Integer c = CompareStrings(FList[size_t(mid)].FString, S);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        // Without dupAccept any match will do: lo = mid passes hi and ends the loop. With
        // dupAccept the search goes on to the left: in {a, b, b, c}, b is met at 1, a at 0 moves
        // lo back to 1, and Index is the first b.
        if (FDuplicates != dupAccept) lo = mid;
      }
    }
  }
  Index = lo;
  return found;
}

void TStringList::Sort() {
  // Goes through CompareStrings, the same test Find uses, so the order produced is the one the
  // binary search expects.
  CustomSort([](TStringList* List, Integer A, Integer B) {
    return List->CompareStrings(List->FList[size_t(A)].FString, List->FList[size_t(B)].FString);
  });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  if (FSorted || GetCount() < 2 || !Compare) return;
  // The comparison sees the list unchanged; the new order is applied at the end.
  auto order = StableOrder(GetCount(), [&](Integer a, Integer b) { return Compare(this, a, b) < 0; });
  // Changing first: if OnChanging raises, the list is still whole.
  Changing();
  std::vector<TStringItem> sorted;
  sorted.reserve(FList.size());
  // order holds each index exactly once, so no item is moved from twice.
  for (Integer i : order) sorted.push_back(std::move(FList[size_t(i)]));
  FList.swap(sorted);
  Changed();
}

void TStringList::SetSorted(bool Value) {
  if (Value == FSorted) return;
  // Must run before FSorted is set, because CustomSort returns at once on a sorted list. Equal
  // lines already present stay, whatever Duplicates says.
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (Value == FCaseSensitive) return;
  FCaseSensitive = Value;
  if (FSorted) {
    // The old order may be wrong under the new comparison and would mislead Find. The flag is
    // dropped first, since otherwise SetSorted would see no change and CustomSort would refuse to
    // work.
    FSorted = false;
    SetSorted(true);
  }
}

void TStringList::SetCapacity(Integer NewCapacity) {
  if (NewCapacity < GetCount()) Error(SListCapacityError, NewCapacity);
  FList.reserve(size_t(NewCapacity));
}

String TStringList::Get(Integer Index) const {
  CheckIndex(Index);
  return FList[size_t(Index)].FString;
}

TObject* TStringList::GetObject(Integer Index) const {
  CheckIndex(Index);
  return FList[size_t(Index)].FObject;
}

void TStringList::Put(Integer Index, const String& S) {
  if (FSorted) Error(SSortedListError, 0);
  CheckIndex(Index);
  Changing();
  // Only the text is replaced; the line keeps its object.
  FList[size_t(Index)].FString = S;
  Changed();
}

// Permitted on a sorted list, because the order depends on the strings alone.
void TStringList::PutObject(Integer Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  FList[size_t(Index)].FObject = AObject;
  Changed();
}

void TStringList::PutNameValue(Integer Index, const String& Line) {
  if (!FSorted) {
    Put(Index, Line);
    return;
  }
  // A sorted list takes the changed line out and adds it again where it now belongs.
  CheckIndex(Index);
  Changing();
  TStringItem item = std::move(FList[size_t(Index)]);
  // Taken out before the search, so the line cannot count as a duplicate of itself.
  FList.erase(FList.begin() + Index);
  Integer at;
  // at refers to the shortened list. Changing "a=1" to "a=9" in {a=1, a=5, b=1} searches {a=5,
  // b=1}, gets 1, and ends with {a=5, a=9, b=1}.
  if (Find(Line, at) && FDuplicates != dupAccept) {
    if (FDuplicates == dupError) {
      // The original line returns to its old index before the error is raised, so a refused change
      // leaves the list as it was, and Changed still pairs with Changing.
      FList.insert(FList.begin() + Index, std::move(item));
      Changed();
      Error(SDuplicateString, 0);
    }
    // dupIgnore: the equal line already there stays, this one goes.
    if (FOwnsObjects && item.FObject && IndexOfObject(item.FObject) < 0) delete item.FObject;
  } else {
    // The new text takes over the object of the line it replaces.
    FList.insert(FList.begin() + at, TStringItem{Line, item.FObject});
  }
  Changed();
}

Integer TStringList::CompareStrings(const String& S1, const String& S2) const {
  // Sort, Find, IndexOf and IndexOfName all compare through here, so any change in its result must
  // be followed by a re-sort of a sorted list, as SetCaseSensitive does.
  return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}
