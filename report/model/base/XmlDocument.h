// The report library's XML dialect: elements, the document with its paging file, the stream
// reader and writer, and the escaping of attribute values.
//
// An element keeps its attributes as one raw text (the characters after the blank that ends the
// tag name, up to the closing bracket); attributes are found and changed by searching that
// text. A document can page single elements out to a temporary stream and read them back on
// demand; such elements carry the marker ld="0" in the file.
//
// Bytes: tag names are in the system ANSI code page; attribute text and element content are
// UTF-8 (ANSI in a document of the old format, whose header says version "1.0" and has no
// standalone).
#pragma once

#include <memory>
#include <vector>

#include "platform/classes/Streams.h"
#include "platform/classes/Variants.h"

TESSOR_DECLARE_EXCEPTION(TfrxInvalidXMLException, Exception)

// The six characters LF, CR, '"', '&', '<' and '>' as decimal character references; nothing
// else is touched.
String XMLEscapeText(const String& Text);
// Decimal character references and the entities quot, amp, lt and gt. A reference that is not
// well formed (no digits, no closing ';', a code beyond U+10FFFF) stays as it is.
String XMLUnescapeText(const String& Text);
// A variant as attribute text: integers in decimal, floats by FloatToStr, dates by the short
// date format, strings escaped, Booleans as "1"/"0", anything else empty.
String ValueToXMLText(const Variant& Value);

class TfrxXMLItem : public TObject {
  TESSOR_CLASS(TfrxXMLItem, TObject)
 public:
  TfrxXMLItem() = default;
  // Frees the children and takes the element out of its parent.
  ~TfrxXMLItem() override;

  // Frees the children; an unloadable element becomes not loaded.
  void Clear();
  TfrxXMLItem* Add();
  TfrxXMLItem* Add(const String& AName);
  // Appends Item (taking it from its former parent); adding a child again moves it to the end.
  void AddItem(TfrxXMLItem* Item);
  // Index may be Count() (appends); outside that the element stays where it was.
  void InsertItem(Integer Index, TfrxXMLItem* Item);
  // Index of the first child named AName (case ignored), -1 when none.
  Integer Find(const String& AName) const;
  // That child, or a new child of that name appended.
  TfrxXMLItem* FindItem(const String& AName);
  Integer IndexOf(const TfrxXMLItem* Item) const;
  // The topmost ancestor.
  TfrxXMLItem* Root();

  // Attribute values by name (case ignored); an absent attribute reads as empty.
  String Prop(const String& AName) const { return GetProp(AName); }
  void SetProp(const String& AName, const String& AValue);
  String GetProp(const String& AName) const;
  bool PropExists(const String& AName) const;
  void DeleteProp(const String& AName);

  Integer Count() const { return FItems ? Integer(FItems->size()) : 0; }
  // Raises EListError for an index outside 0..Count()-1.
  TfrxXMLItem* Items(Integer Index) const;
  TfrxXMLItem* operator[](Integer Index) const { return Items(Index); }
  void* Data() const { return FData; }
  void SetData(void* V) { FData = V; }
  bool Loaded() const { return FLoaded; }
  bool Modified() const { return FModified; }
  void SetModified(bool V) { FModified = V; }
  const String& Name() const { return FName; }
  void SetName(const String& V) {
    FName = V;
    Changed();
  }
  // Offsets are kept in 40 bits (a high byte and a low word).
  Int64 Offset() const { return (Int64(FHiOffset) << 32) | Int64(Cardinal(FLoOffset)); }
  void SetOffset(Int64 V);
  TfrxXMLItem* Parent() const { return FParent; }
  const String& Text() const { return FText; }
  void SetText(const String& V) {
    FText = V;
    Changed();
  }
  bool Unloadable() const { return FUnloadable; }
  void SetUnloadable(bool V) { FUnloadable = V; }
  const String& Value() const { return FValue; }
  void SetValue(const String& V) {
    FValue = V;
    Changed();
  }

 private:
  // 1-based position of the blank before the attribute in " " + FText (0 when absent); the
  // name starts at that position in FText.
  Integer PropPos(const String& AName) const;
  void RemoveChild(TfrxXMLItem* Item);
  // The element or one below it changed: the paging stream no longer holds them as they are.
  void Changed() {
    for (TfrxXMLItem* p = this; p; p = p->FParent) p->FStored = false;
  }

  void* FData = nullptr;
  Byte FHiOffset = 0;
  std::unique_ptr<std::vector<TfrxXMLItem*>> FItems;
  bool FLoaded = true;
  Integer FLoOffset = 0;
  bool FModified = false;
  String FName;
  TfrxXMLItem* FParent = nullptr;
  String FText;
  bool FUnloadable = false;
  // Loaded from the paging stream and unchanged since: paging it out again writes nothing.
  bool FStored = false;
  String FValue;

  friend class TfrxXMLDocument;
  friend class TfrxXMLReader;
};

class TfrxXMLReader : public TObject {
  TESSOR_CLASS(TfrxXMLReader, TObject)
 public:
  explicit TfrxXMLReader(TStream* Stream);
  // Leaves the stream at the first byte the reader did not consume.
  ~TfrxXMLReader() override;

  // Reads the first tag, which must be the "?xml" header, and notes the old format.
  void ReadHeader();
  // Reads one element with its descendants into Item; without ReadChildren an element marked
  // ld="0" keeps only its offset and becomes unloadable and not loaded. Raises "Invalid file
  // format" when the stream ends, or an end tag comes, before any element.
  void ReadRootItem(TfrxXMLItem* Item, bool ReadChildren = true);
  [[noreturn]] void RaiseException();

  Int64 Position() const { return FPosition; }
  void SetPosition(Int64 Value);
  Int64 Size() const { return FSize; }
  bool OldFormat() const { return FOldFormat; }
  // For reading an element at an offset of a stream whose header was read before.
  void SetOldFormat(bool V) { FOldFormat = V; }

 private:
  // Reads the next tag outside comments; false at the end of the stream.
  bool ReadTagBytes(std::string& Tag);
  void ReadTag(String& Name, String& Text);
  // False when no element follows (end of stream or an end tag).
  bool ReadItem(TfrxXMLItem* Item, bool ReadChildren, Integer Depth);
  bool NextByte(Byte& B);

  std::unique_ptr<Byte[]> FBuffer;
  Integer FBufPos = 0;
  Integer FBufEnd = 0;
  Int64 FPosition = 0;
  Int64 FSize = 0;
  TStream* FStream = nullptr;
  bool FOldFormat = false;
  String FLastName;
};

class TfrxXMLWriter : public TObject {
  TESSOR_CLASS(TfrxXMLWriter, TObject)
 public:
  explicit TfrxXMLWriter(TStream* Stream) : FStream(Stream) {}

  void WriteHeader();
  // Writes Item with its descendants, then whatever is still buffered.
  void WriteRootItem(TfrxXMLItem* Item);

  TStream* TempStream() const { return FTempStream; }
  void SetTempStream(TStream* V) { FTempStream = V; }
  // Elements of the temporary stream before this offset are in the old (ANSI) format.
  void SetTempOldFormatEnd(Int64 V) { FTempOldFormatEnd = V; }
  bool AutoIndent() const { return FAutoIndent; }
  void SetAutoIndent(bool V) { FAutoIndent = V; }

 private:
  void WriteItem(TfrxXMLItem* Item, Integer Level);
  void WriteLn(const std::string& Line, Integer Level);
  void Flush();

  bool FAutoIndent = false;
  std::string FBuffer;
  TStream* FStream = nullptr;
  TStream* FTempStream = nullptr;
  Int64 FTempOldFormatEnd = 0;
};

class TfrxXMLDocument : public TObject {
  TESSOR_CLASS(TfrxXMLDocument, TObject)
 public:
  TfrxXMLDocument();
  ~TfrxXMLDocument() override;

  // Clears the root and closes the paging file.
  void Clear();
  // With AllowPartialLoading the elements marked ld="0" stay on Stream and the document takes
  // ownership of Stream (it is freed by the next Clear, load or the destructor, also when the
  // load fails); without it the caller keeps Stream. A stream without a root element raises
  // TfrxInvalidXMLException.
  void LoadFromStream(TStream* Stream, bool AllowPartialLoading = false);
  void SaveToStream(TStream* Stream);
  // Opens the file read-only and loads it partially; the file stays open until the document is
  // cleared, reloaded or freed.
  void LoadFromFile(const String& FileName);
  // Replaces the file only when the whole document was written, then reads it back partially.
  void SaveToFile(const String& FileName);
  // Reads a paged-out element back; changes made to its attributes meanwhile survive.
  void LoadItem(TfrxXMLItem* Item);
  // Writes a loaded, unloadable element to the paging file and frees its children.
  void UnloadItem(TfrxXMLItem* Item);

  bool AutoIndent() const { return FAutoIndent; }
  void SetAutoIndent(bool V) { FAutoIndent = V; }
  TfrxXMLItem* Root() const { return FRoot.get(); }
  const String& TempDir() const { return FTempDir; }
  void SetTempDir(const String& V) { FTempDir = V; }
  bool OldVersion() const { return FOldVersion; }

 private:
  void OpenPagingFile();
  void ClosePagingFile();

  bool FAutoIndent = false;
  std::unique_ptr<TfrxXMLItem> FRoot;
  String FTempDir;
  String FTempFile;
  std::unique_ptr<TStream> FTempStream;
  bool FTempFileCreated = false;
  bool FOldVersion = false;
  // The paging stream holds the loaded file up to here: its elements are read in the file's
  // format, those paged out later in UTF-8.
  Int64 FOldFormatEnd = 0;
};
