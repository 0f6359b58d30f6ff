// The script engine's own small XML tree: dialect grammars and intermediate programs are kept
// in it. Deliberately separate from the report library's XML document: no character data
// between tags, no partial loading, and the reader raises plain Exception.
//
// An element keeps its attributes as raw text ("x=\"1\" y=\"2\""), values in escaped form;
// Prop/SetProp find, decode and encode one attribute inside that text.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/classes/Object.h"

class TStream;

// Attribute-value escaping. Line feed, carriage return, double quote, "<", ">" and "&" become
// decimal character references, so every text survives SetProp/GetProp and a save/load round
// trip unchanged (including texts that look like references themselves).
String ScriptXMLEscape(const String& Text);
// Decodes decimal character references ("&#65;") and "&quot;"; any other "&" stays.
String ScriptXMLUnescape(const String& Text);

class TfsXMLItem : public TObject {
  TESSOR_CLASS(TfsXMLItem, TObject)
 public:
  TfsXMLItem() = default;
  // Destroys the whole subtree and takes the item out of its parent's children.
  ~TfsXMLItem() override;

  // A new last child.
  TfsXMLItem* Add();
  // Makes Item the last child (taking it from its former parent); the item is owned from now.
  void AddItem(TfsXMLItem* Item);
  void InsertItem(Integer Index, TfsXMLItem* Item);
  // Destroys every child; name and attribute text stay.
  void Clear();
  // Deep copy of Item's name, attribute text, Data and descendants (after Clear).
  void Assign(TfsXMLItem* Item);
  // Index of the first child named Name (case ignored), -1 when none.
  Integer Find(const String& Name) const;
  // The child found by Find, or a new empty child of that name: readers never get nothing.
  TfsXMLItem* FindItem(const String& Name);
  Integer IndexOf(const TfsXMLItem* Item) const;
  bool PropExists(const String& Index) const;
  TfsXMLItem* Root();

  Integer Count() const { return FItems ? Integer(FItems->size()) : 0; }
  TfsXMLItem* GetItems(Integer Index) const;
  TfsXMLItem* Items(Integer Index) const { return GetItems(Index); }
  void* Data() const { return FData; }
  void SetData(void* Value) { FData = Value; }
  const String& Name() const { return FName; }
  void SetName(String Value) { FName = std::move(Value); }
  TfsXMLItem* Parent() const { return FParent; }
  // Leaves the former parent's children; does not join Value's.
  void SetParent(TfsXMLItem* Value);
  const String& Text() const { return FText; }
  void SetText(String Value) { FText = std::move(Value); }
  String Prop(const String& Index) const { return GetProp(Index); }
  String GetProp(const String& Index) const;
  void SetProp(const String& Index, const String& Value);

 private:
  void* FData = nullptr;
  std::unique_ptr<std::vector<TfsXMLItem*>> FItems;
  String FName;
  TfsXMLItem* FParent = nullptr;
  String FText;
};

class TfsXMLDocument : public TObject {
  TESSOR_CLASS(TfsXMLDocument, TObject)
 public:
  TfsXMLDocument();
  ~TfsXMLDocument() override;

  void Clear();
  // Malformed input raises Exception "Invalid file format"; items read before it stay.
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream);
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName);

  bool AutoIndent() const { return FAutoIndent; }
  void SetAutoIndent(bool Value) { FAutoIndent = Value; }
  TfsXMLItem* Root() const { return FRoot.get(); }

 private:
  bool FAutoIndent = false;
  std::unique_ptr<TfsXMLItem> FRoot;
};

class TfsXMLReader : public TObject {
  TESSOR_CLASS(TfsXMLReader, TObject)
 public:
  explicit TfsXMLReader(TStream* Stream);
  // Leaves the stream right after the last byte consumed, not after what was buffered.
  ~TfsXMLReader() override;

  [[noreturn]] void RaiseException();
  void ReadHeader();
  void ReadRootItem(TfsXMLItem* Item);

  Int64 Position() const { return FPosition; }
  void SetPosition(Int64 Value);
  Int64 Size() const { return FSize; }

 private:
  // Reads one tag into Name and attribute text; Name is empty at the end of the data.
  void ReadItem(String& Name, String& Text);
  // False when Item received an end tag or nothing.
  bool ReadElement(TfsXMLItem* Item, Integer Depth);
  bool NextByte(char& C);

  std::vector<char> FBuffer;
  Integer FBufPos = 0;
  Integer FBufEnd = 0;
  Int64 FPosition = 0;
  Int64 FSize = 0;
  TStream* FStream;
  String FLastName;
};

class TfsXMLWriter : public TObject {
  TESSOR_CLASS(TfsXMLWriter, TObject)
 public:
  explicit TfsXMLWriter(TStream* Stream) : FStream(Stream) {}

  void WriteHeader();
  void WriteRootItem(TfsXMLItem* RootItem);

  bool AutoIndent() const { return FAutoIndent; }
  void SetAutoIndent(bool Value) { FAutoIndent = Value; }
  TStream* TempStream() const { return FTempStream; }
  void SetTempStream(TStream* Value) { FTempStream = Value; }

 private:
  void WriteLn(const std::string& Line);
  void WriteItem(TfsXMLItem* Item, Integer Level);
  void Flush();

  bool FAutoIndent = false;
  std::string FBuffer;
  TStream* FStream;
  TStream* FTempStream = nullptr;
};
