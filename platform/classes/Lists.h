// Lists: TList (pointers), TStrings (abstract list of strings with attached objects) and
// TStringList.
//
// Indexes are 0-based. A bad index raises EListError (TList) or EStringListError (TStringList)
// "List index out of bounds (<index>)".
#pragma once

#include <exception>
#include <functional>
#include <vector>

#include "platform/classes/Object.h"

class TStream;
class TEncoding;
class TReader;
class TWriter;

// ---------------------------------------------------------------------------------------------
// TList: a list of untyped pointers it does not own.

// Negative when Item1 sorts before Item2, 0 when equal, positive after.
using TListSortCompare = std::function<Integer(void* Item1, void* Item2)>;

class TList : public TObject {
  TESSOR_CLASS(TList, TObject)
 public:
  TList() = default;
  ~TList() override = default;

  Integer Add(void* Item);
  void Insert(Integer Index, void* Item);  // 0 <= Index <= Count
  void Delete(Integer Index);
  // Removes the first occurrence; returns its former index, -1 when absent.
  Integer Remove(void* Item);
  Integer IndexOf(void* Item) const;
  // Removes the first occurrence and returns it; nullptr when absent.
  void* Extract(void* Item);
  void Exchange(Integer Index1, Integer Index2);
  void Move(Integer CurIndex, Integer NewIndex);
  // Stable; an inconsistent Compare gives some order, never a crash.
  void Sort(const TListSortCompare& Compare);
  // Removes the nil items.
  void Pack();
  virtual void Clear();
  void* First() const;  // raise on an empty list
  void* Last() const;
  Integer Count() const { return Integer(FList.size()); }
  // Growing adds nil items.
  void SetCount(Integer NewCount);
  Integer Capacity() const { return Integer(FList.capacity()); }
  // Below Count raises EListError "List capacity out of bounds (<n>)".
  void SetCapacity(Integer NewCapacity);
  void* Items(Integer Index) const;
  void SetItems(Integer Index, void* Item);
  // Copies the items of Source.
  void Assign(const TList* Source);
  // The items, for range-for and algorithms.
  const std::vector<void*>& List() const { return FList; }

 protected:
  [[noreturn]] static void Error(const char16_t* Msg, Integer Data);

 private:
  void CheckIndex(Integer Index) const;
  std::vector<void*> FList;
};

// A TList of T*.
template <class T>
class TListOf : public TList {
 public:
  Integer Add(T* Item) { return TList::Add(Item); }
  void Insert(Integer Index, T* Item) { TList::Insert(Index, Item); }
  Integer Remove(T* Item) { return TList::Remove(Item); }
  Integer IndexOf(T* Item) const { return TList::IndexOf(Item); }
  T* Extract(T* Item) { return static_cast<T*>(TList::Extract(Item)); }
  T* First() const { return static_cast<T*>(TList::First()); }
  T* Last() const { return static_cast<T*>(TList::Last()); }
  T* Items(Integer Index) const { return static_cast<T*>(TList::Items(Index)); }
  void SetItems(Integer Index, T* Item) { TList::SetItems(Index, Item); }
};

// ---------------------------------------------------------------------------------------------
// TStrings: the abstract list of strings. Descendants implement Get, GetCount, Insert, Delete
// and Clear (and GetObject/PutObject when they keep objects); everything else is built on them.

class TStrings : public TPersistent {
  TESSOR_CLASS(TStrings, TPersistent)
 public:
  TStrings() = default;
  ~TStrings() override = default;

  virtual Integer Add(const String& S);
  virtual Integer AddObject(const String& S, TObject* AObject);
  void Append(const String& S) { Add(S); }
  // Appends every line of Strings with its object (Strings may be this list).
  virtual void AddStrings(TStrings* Strings);
  virtual void Clear() = 0;
  virtual void Delete(Integer Index) = 0;
  virtual void Insert(Integer Index, const String& S) = 0;
  virtual void InsertObject(Integer Index, const String& S, TObject* AObject);
  virtual void Exchange(Integer Index1, Integer Index2);
  virtual void Move(Integer CurIndex, Integer NewIndex);
  // Index of the first line equal to S under CompareStrings, -1 when none.
  virtual Integer IndexOf(const String& S) const;
  // Index of the first line whose name (the text before NameValueSeparator) is Name.
  virtual Integer IndexOfName(const String& Name) const;
  virtual Integer IndexOfObject(TObject* AObject) const;
  // Same lines (exact comparison) in the same order.
  bool Equals(const TStrings* Strings) const;

  // Copies the lines, objects and the delimiter settings of another TStrings.
  void Assign(TPersistent* Source) override;

  void BeginUpdate();
  void EndUpdate();  // an EndUpdate without BeginUpdate is ignored

  // Reading detects a UTF-8, UTF-16LE or UTF-16BE byte-order mark; without one the text is
  // taken in Encoding, or in TEncoding::Default() (code page 1256) when Encoding is null. The
  // encoding found is remembered (Encoding()).
  virtual void LoadFromStream(TStream* Stream);
  virtual void LoadFromStream(TStream* Stream, TEncoding* AEncoding);
  virtual void LoadFromFile(const String& FileName);
  virtual void LoadFromFile(const String& FileName, TEncoding* AEncoding);
  // Writes Text in Encoding (Default() when null); with WriteBOM the encoding's byte-order mark
  // first. The forms without an encoding use the one the list was loaded with (Encoding()).
  // SaveToFile replaces the file only when all was written.
  // A descendant overriding one form of these overloads adds `using TStrings::LoadFromStream;`
  // (and so on) to keep the others visible.
  virtual void SaveToStream(TStream* Stream);
  virtual void SaveToStream(TStream* Stream, TEncoding* AEncoding);
  virtual void SaveToFile(const String& FileName);
  virtual void SaveToFile(const String& FileName, TEncoding* AEncoding);

  Integer Count() const { return GetCount(); }
  String Strings(Integer Index) const { return Get(Index); }
  void SetStrings(Integer Index, const String& S) { Put(Index, S); }
  TObject* Objects(Integer Index) const { return GetObject(Index); }
  void SetObjects(Integer Index, TObject* AObject) { PutObject(Index, AObject); }
  virtual Integer Capacity() const { return GetCount(); }
  virtual void SetCapacity(Integer) {}

  // Every line followed by CR LF. Setting splits at CR LF, CR and LF; a final line break adds
  // no empty line.
  String Text() const { return GetTextStr(); }
  void SetText(const String& Value) { SetTextStr(Value); }
  // The lines joined by Delimiter. A line is quoted (QuoteChar, inner quotes doubled) when it
  // holds the delimiter, the quote or (unless StrictDelimiter) a character up to the blank; a
  // list of one empty line gives two quotes. Reading: quoted items lose their quotes; unless
  // StrictDelimiter, blanks also separate items and blanks around items are dropped.
  String DelimitedText() const;
  void SetDelimitedText(const String& Value);
  // DelimitedText with ',' and '"' and StrictDelimiter off, whatever the settings.
  String CommaText() const;
  void SetCommaText(const String& Value);

  // Name=Value lines. Names of a line without the separator is empty; so is its value.
  String Names(Integer Index) const;
  String Values(const String& Name) const;
  // An empty Value deletes the line; a new name is added at the end (in order, when sorted).
  void SetValues(const String& Name, const String& Value);
  String ValueFromIndex(Integer Index) const;
  void SetValueFromIndex(Integer Index, const String& Value);

  Char Delimiter() const { return FDelimiter; }
  void SetDelimiter(Char C) { FDelimiter = C; }
  Char QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(Char C) { FQuoteChar = C; }
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool V) { FStrictDelimiter = V; }
  Char NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(Char C) { FNameValueSeparator = C; }
  // The encoding the last load found; null before any load.
  TEncoding* Encoding() const { return FEncoding; }
  bool WriteBOM() const { return FWriteBOM; }
  void SetWriteBOM(bool V) { FWriteBOM = V; }

 protected:
  virtual String Get(Integer Index) const = 0;
  virtual Integer GetCount() const = 0;
  virtual TObject* GetObject(Integer Index) const;
  // The default replaces the line by Delete and InsertObject, keeping its object.
  virtual void Put(Integer Index, const String& S);
  virtual void PutObject(Integer Index, TObject* AObject);
  virtual String GetTextStr() const;
  virtual void SetTextStr(const String& Value);
  // Called with true when the first BeginUpdate starts and with false when the last EndUpdate
  // ends.
  virtual void SetUpdateState(bool Updating);
  // Comparison used by IndexOf, IndexOfName and the sorted lists: AnsiCompareText here.
  virtual Integer CompareStrings(const String& S1, const String& S2) const;
  // Stores a changed Name=Value line at Index (Put; sorted lists re-place it).
  virtual void PutNameValue(Integer Index, const String& Line);
  Integer UpdateCount() const { return FUpdateCount; }
  void SetEncoding(TEncoding* E) { FEncoding = E; }
  // The lines in component streams: the property "Strings", a list of strings, written when
  // there are lines (or, against an ancestor, when they differ from its lines).
  void DefineProperties(TFiler* Filer) override;
  void ReadData(TReader* Reader);
  void WriteData(TWriter* Writer);

 private:
  Integer NameSeparatorPos(const String& Line) const;  // 0-based, -1 when none
  String DelimitedText(Char Delim, Char Quote, bool Strict) const;
  void SetDelimitedText(const String& Value, Char Delim, Char Quote, bool Strict);
  Integer FUpdateCount = 0;
  Char FDelimiter = u',';
  Char FQuoteChar = u'"';
  Char FNameValueSeparator = u'=';
  bool FStrictDelimiter = false;
  bool FWriteBOM = true;
  TEncoding* FEncoding = nullptr;
};

// BeginUpdate now, EndUpdate when the scope ends, however it ends.
class TStringsUpdateGuard {
 public:
  [[nodiscard]] explicit TStringsUpdateGuard(TStrings* S) : FStrings(S) { FStrings->BeginUpdate(); }
  // As a finally block: an OnChange that raises reaches the caller unless an exception is
  // already on its way.
  ~TStringsUpdateGuard() noexcept(false) {
    if (std::uncaught_exceptions() == FUncaught) {
      FStrings->EndUpdate();
      return;
    }
    try {
      FStrings->EndUpdate();
    } catch (...) {
    }
  }
  TStringsUpdateGuard(const TStringsUpdateGuard&) = delete;
  TStringsUpdateGuard& operator=(const TStringsUpdateGuard&) = delete;

 private:
  TStrings* FStrings;
  int FUncaught = std::uncaught_exceptions();
};

// ---------------------------------------------------------------------------------------------
// TStringList

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
// Compares the lines at Index1 and Index2 of List: negative, 0 or positive.
using TStringListSortCompare = std::function<Integer(TStringList* List, Integer Index1, Integer Index2)>;

// A list of strings with objects. Sorted lists keep their order on Add (Duplicates decides what
// an equal string does: dupIgnore keeps the existing line, dupAccept adds, dupError raises
// EStringListError "String list does not allow duplicates"); Insert, Put and Move on them raise
// EStringListError "Operation not allowed on sorted list". With OwnsObjects the list frees the
// objects of the lines it deletes or clears (Assign copies object pointers: do not let two
// owning lists hold the same object).
class TStringList : public TStrings {
  TESSOR_CLASS(TStringList, TStrings)
 public:
  TStringList() = default;
  ~TStringList() override;

  Integer Add(const String& S) override;
  Integer AddObject(const String& S, TObject* AObject) override;
  void Clear() override;
  void Delete(Integer Index) override;
  void Insert(Integer Index, const String& S) override;
  void InsertObject(Integer Index, const String& S, TObject* AObject) override;
  void Exchange(Integer Index1, Integer Index2) override;
  void Move(Integer CurIndex, Integer NewIndex) override;
  Integer IndexOf(const String& S) const override;
  // Binary search (for sorted lists) under CompareStrings. Index receives the position of S or
  // where it would be inserted; with dupAccept the first of equal lines.
  virtual bool Find(const String& S, Integer& Index) const;
  // Sorting does nothing on a Sorted list (it is in order already). Stable.
  virtual void Sort();
  virtual void CustomSort(const TStringListSortCompare& Compare);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);  // switching on sorts
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  // Off by default: comparisons ignore case (AnsiCompareText), on: AnsiCompareStr.
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);  // re-sorts a sorted list
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }
  Integer Capacity() const override { return Integer(FList.capacity()); }
  void SetCapacity(Integer NewCapacity) override;

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  String Get(Integer Index) const override;
  Integer GetCount() const override { return Integer(FList.size()); }
  TObject* GetObject(Integer Index) const override;
  void Put(Integer Index, const String& S) override;
  void PutObject(Integer Index, TObject* AObject) override;
  void SetUpdateState(bool Updating) override;
  Integer CompareStrings(const String& S1, const String& S2) const override;
  void PutNameValue(Integer Index, const String& Line) override;
  virtual void Changed();
  virtual void Changing();
  // Inserts without the sorted-list checks.
  virtual void InsertItem(Integer Index, const String& S, TObject* AObject);

 private:
  struct TStringItem {
    String FString;
    TObject* FObject = nullptr;
  };
  void CheckIndex(Integer Index) const;
  [[noreturn]] static void Error(const char16_t* Msg, Integer Data);
  std::vector<TStringItem> FList;
  TDuplicates FDuplicates = dupIgnore;
  bool FSorted = false;
  bool FCaseSensitive = false;
  bool FOwnsObjects = false;
};

// The wide-string lists of the class library are the string lists: every String is UTF-16.
// (The class registry knows them by these names too; see InitClassesUnit.)
using TWideStrings = TStrings;
using TWideStringList = TStringList;
