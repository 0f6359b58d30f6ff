// Component streaming: the binary component stream, its reader and writer.
//
// A stream starts with the signature "TPF0" and holds one component entry:
//   [prefix] class name, component name, properties, end marker, child entries, end marker.
// The prefix is one byte $F0 | flags (ffInherited, ffChildPos, ffInline), followed by the child
// position as an integer value when ffChildPos is set. Names are short strings (a length byte and
// that many bytes). A property is its dotted name followed by one value: a value-type byte
// (TValueType) and the value's bytes, little-endian. Lists, collections and entries end with
// vaNull; a set is a list of element names ended by an empty name.
//
// The value-level calls (ReadInteger, WriteString, ReadListBegin, NextValue ...) are public so
// that other formats can be built on the same stream (the grid's cell stream, clipboard data).
// Every read checks the data: a truncated or malformed stream raises EReadError, never reads
// past the end or allocates more than the stream holds.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Encoding.h"
#include "platform/classes/Object.h"
#include "platform/classes/TypInfo.h"

class TStream;
class TComponent;
class TCollection;
class TStrings;
class Variant;
struct TPropInfo;

enum TValueType : Byte {
  vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent, vaFalse, vaTrue,
  vaBinary, vaSet, vaLString, vaNil, vaCollection, vaSingle, vaCurrency, vaDate, vaWString,
  vaInt64, vaUTF8String, vaDouble
};
constexpr Byte vaLast = vaDouble;

// Flags of a component entry.
enum TFilerFlag { ffInherited = 1, ffChildPos = 2, ffInline = 4 };
using TFilerFlags = Byte;

// The four bytes every component stream starts with.
inline constexpr char FilerSignature[4] = {'T', 'P', 'F', '0'};

// An integer as the stream keeps it: its value type (the smallest that holds it) and its bytes,
// low first, into Out (nine bytes at most); the count written.
size_t EncodeStreamInteger(Int64 Value, Byte* Out);
// The value type an identifier is written as: False, True, nil and Null have their own, any
// other is vaIdent followed by its name.
TValueType StreamIdentType(const String& Ident);

class TReader;
class TWriter;

using TReaderProc = std::function<void(TReader* Reader)>;
using TWriterProc = std::function<void(TWriter* Writer)>;
using TStreamProc = std::function<void(TStream* Stream)>;

// Common part of TReader and TWriter.
class TFiler : public TObject {
  TESSOR_CLASS(TFiler, TObject)
 public:
  // The reader reads ahead in blocks of BufSize bytes; the writer writes straight through.
  explicit TFiler(TStream* Stream, Integer BufSize = 4096);
  ~TFiler() override = default;

  // The stream, positioned just after the last value read or written. A reader forgets what it
  // had read ahead, so bytes taken from the stream directly are skipped by its next read.
  TStream* Stream() {
    FlushBuffer();
    return FStream;
  }
  // The component whose owned components the stream describes; references are resolved and
  // written relative to it.
  TComponent* Root() const { return FRoot; }
  virtual void SetRoot(TComponent* Value);
  TComponent* LookupRoot() const { return FLookupRoot; }
  // The writer's ancestor object: properties equal to it are not written.
  TPersistent* Ancestor() const { return FAncestor; }
  void SetAncestor(TPersistent* Value) { FAncestor = Value; }
  bool IgnoreChildren() const { return FIgnoreChildren; }
  void SetIgnoreChildren(bool Value) { FIgnoreChildren = Value; }

  // Custom property data, offered from DefineProperties. The reader calls ReadData when the
  // stream holds a property of that name; the writer writes the property through WriteData
  // when HasData is true.
  virtual void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData,
                              bool HasData) = 0;
  // As DefineProperty, with the data as a block of bytes (vaBinary): ReadData gets a stream
  // over the block, WriteData writes into a memory stream that becomes the block.
  virtual void DefineBinaryProperty(const String& Name, TStreamProc ReadData,
                                    TStreamProc WriteData, bool HasData) = 0;
  // Puts the stream just after the last value read or written. A reader does this on
  // destruction too; call it when the stream is read further while the reader lives on.
  virtual void FlushBuffer() {}

 protected:
  TStream* FStream;
  TComponent* FRoot = nullptr;
  TComponent* FLookupRoot = nullptr;
  TPersistent* FAncestor = nullptr;
  bool FIgnoreChildren = false;
};

// Events of the reader.
using TFindComponentClassEvent =
    std::function<void(TReader* Reader, const String& ClassName, TClass& ComponentClass)>;
using TReaderError = std::function<void(TReader* Reader, const String& Message, bool& Handled)>;
using TSetNameEvent =
    std::function<void(TReader* Reader, TComponent* Component, String& Name)>;
using TReferenceNameEvent = std::function<void(TReader* Reader, String& Name)>;
using TAncestorNotFoundEvent = std::function<void(TReader* Reader, const String& ComponentName,
                                                  TClass ComponentClass, TComponent*& Component)>;
using TFindMethodEvent = std::function<void(TReader* Reader, const String& MethodName,
                                            TMethod& Method, bool& Error)>;
using TCreateComponentEvent =
    std::function<void(TReader* Reader, TClass ComponentClass, TComponent*& Component)>;

class TReader : public TFiler {
  TESSOR_CLASS(TReader, TFiler)
 public:
  explicit TReader(TStream* Stream, Integer BufSize = 4096);
  // Puts the stream back just after the last byte consumed.
  ~TReader() override;

  void FlushBuffer() override;

  // Value level. Each Read* expects the value kind it names and raises EReadError "Invalid
  // property value" for another one.
  TValueType ReadValue();
  // The type of the next value, without consuming it.
  TValueType NextValue();
  // True when the next value is the end marker (not consumed).
  bool EndOfList();
  void ReadListBegin();
  void ReadListEnd();
  // vaInt8/16/32 (and vaInt64 within the 32-bit range).
  Integer ReadInteger();
  // Any integer value.
  Int64 ReadInt64();
  bool ReadBoolean();
  // A one-character string.
  Char ReadChar();
  Char ReadWideChar();
  // Any float or integer value.
  Extended ReadFloat();
  Single ReadSingle();
  Double ReadDouble();
  Currency ReadCurrency();
  TDateTime ReadDate();
  // Any string kind (8-bit strings in the system code page, UTF-16, UTF-8).
  String ReadString();
  String ReadWideString();
  // An identifier, or False, True, nil and Null as their names.
  String ReadIdent();
  // vaBinary: the bytes of the block.
  TBytes ReadBinary();
  // vaSet: the element names.
  std::vector<String> ReadSetNames();
  Variant ReadVariant();
  // Skips one value of any kind.
  void SkipValue();
  // A short string (length byte, bytes as UTF-8): names of properties, classes, components.
  String ReadStr();
  // Raises EReadError "Invalid stream format" unless the next four bytes are the signature.
  void ReadSignature();
  void ReadPrefix(TFilerFlags& Flags, Integer& AChildPos);
  // True when the stream is at its end.
  bool EndOfStream();

  // Property level.
  // One property (name and value) into Instance. An unknown property raises EReadError "Error
  // reading <Component>.<Name>: Property <Name> does not exist" unless OnError handles it, in
  // which case the value is skipped.
  void ReadProperty(TPersistent* Instance);
  // Items of a collection (vaCollection already read): the collection is cleared first.
  void ReadCollection(TCollection* Collection);

  // Component level.
  // A whole stream (signature and entry) into Root, or into a new component of the stream's
  // class when Root is nullptr. References are fixed up and Loaded is called for every read
  // component afterwards.
  TComponent* ReadRootComponent(TComponent* Root);
  // One entry (without signature) into Component, or into a new or (for inherited entries)
  // existing component owned by Owner.
  TComponent* ReadComponent(TComponent* Component);
  // Entries until the end marker, each created with AOwner and AParent; Proc gets each one.
  void ReadComponents(TComponent* AOwner, TComponent* AParent,
                      const std::function<void(TComponent*)>& Proc);
  // Properties and children of Instance (its ReadState hook calls this).
  void ReadData(TComponent* Instance);
  // Properties until the end marker, into Instance (used for custom data).
  void ReadPropertiesOf(TPersistent* Instance);

  // Resolves the component references read so far; those naming components that do not
  // exist yet stay in the global list (GlobalFixupReferences).
  void FixupReferences();

  TComponent* Owner() const { return FOwner; }
  void SetOwner(TComponent* Value) { FOwner = Value; }
  TComponent* Parent() const { return FParent; }
  void SetParent(TComponent* Value) { FParent = Value; }
  void SetRoot(TComponent* Value) override;

  void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc WriteData,
                            bool HasData) override;

  TFindComponentClassEvent OnFindComponentClass;
  TReaderError OnError;
  TSetNameEvent OnSetName;
  TReferenceNameEvent OnReferenceName;
  TAncestorNotFoundEvent OnAncestorNotFound;
  TFindMethodEvent OnFindMethod;
  TCreateComponentEvent OnCreateComponent;

 protected:
  // Offers Message to OnError; true when handled (the caller then skips the value).
  virtual bool Error(const String& Message);
  virtual TClass FindComponentClass(const String& ClassName);

 private:
  // A reference read by name, set when the whole stream has been read.
  struct TFixup {
    TPersistent* Instance;
    const TPropInfo* Prop;
    TComponent* Component;
    String Name;
  };
  // Reading goes through FBuffer, which holds the stream's bytes from FBufStart on; the reader
  // has consumed FBufPos of its FBufEnd bytes, and the stream stands at FBufStart + FBufEnd.
  // Until the first read (and after FlushBuffer) the stream's position is not known yet.
  bool FillBuffer();
  void EmptyBuffer();
  Int64 ReadAvailable(void* Buffer, Int64 Count);
  void ReadBytes(void* Buffer, Int64 Count);
  void SkipBytes(Int64 Count);
  Byte PeekByte();
  Byte ReadByte();
  Int64 Position();
  void SeekTo(Int64 Pos);
  void CheckAvailable(Int64 Count);
  Int64 ReadIntegerBody(TValueType Type);
  Extended ReadExtendedBody();
  String ReadStringBody(TValueType Type);
  [[noreturn]] void InvalidValue();
  void ReadPropValue(TPersistent* Instance, const TPropInfo* PropInfo);
  void ReadComponentProperty(TPersistent* Instance, const TPropInfo* PropInfo);
  void SkipProperty();
  void SkipComponent(bool SkipHeader);
  void LoadedAll();
  String PropertyContext(const String& PropName) const;

  std::unique_ptr<Byte[]> FBuffer;
  Integer FBufSize;
  Integer FBufPos = 0;
  Integer FBufEnd = 0;
  Int64 FBufStart = 0;
  bool FPositionKnown = false;
  Int64 FStreamSize = -1;  // read once, when a length must be checked beyond the buffer

  TComponent* FOwner = nullptr;
  TComponent* FParent = nullptr;
  std::vector<TComponent*> FLoaded;  // components read, in reading order
  std::vector<TFixup> FFixups;
  String FPropName;                  // the property DefineProperty is asked about
  bool FDefinedFound = false;
  String FInstanceName;              // the component being read, for messages
  Integer FDepth = 0;
};

class TWriter : public TFiler {
  TESSOR_CLASS(TWriter, TFiler)
 public:
  explicit TWriter(TStream* Stream, Integer BufSize = 4096);
  ~TWriter() override;

  // Value level.
  void WriteValue(TValueType Value);
  void WriteListBegin();
  void WriteListEnd();
  // The smallest of vaInt8, vaInt16, vaInt32 and vaInt64 that holds the value.
  void WriteInteger(Int64 Value);
  void WriteBoolean(bool Value);
  void WriteChar(Char Value);
  void WriteWideChar(Char Value);
  void WriteFloat(Extended Value);
  void WriteSingle(Single Value);
  void WriteDouble(Double Value);
  void WriteCurrency(Currency Value);
  void WriteDate(TDateTime Value);
  // vaString or vaLString for ASCII text, vaUTF8String otherwise.
  void WriteString(const String& Value);
  void WriteWideString(const String& Value);
  void WriteUTF8Str(const String& Value);
  // An identifier; False, True, nil and Null become their value types.
  void WriteIdent(const String& Ident);
  void WriteBinary(const void* Data, Int64 Count);
  void WriteSetNames(const std::vector<String>& Names);
  // Empty, Null, numbers, Booleans, dates, currency and strings; other kinds raise EWriteError.
  void WriteVariant(const Variant& Value);
  // A short string; raises EWriteError for text longer than 255 bytes in UTF-8.
  void WriteStr(const String& Value);
  void WriteSignature();
  void WritePrefix(TFilerFlags Flags, Integer AChildPos);

  // Property level.
  // Published properties of Instance that are stored and differ from the ancestor or default,
  // then its custom properties (DefineProperties).
  void WriteProperties(TPersistent* Instance);
  // Only the custom properties (DefineProperties) of Instance.
  void WriteDefinedProperties(TPersistent* Instance);
  void WriteCollection(TCollection* Value);

  // Component level.
  // Signature and the entry of Root with its children.
  void WriteRootComponent(TComponent* Root);
  // As WriteRootComponent, leaving out what equals Ancestor (a component of the same class).
  void WriteDescendent(TComponent* Root, TComponent* AAncestor);
  // One entry (without signature).
  void WriteComponent(TComponent* Component);

  void SetRoot(TComponent* Value) override;
  void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc WriteData,
                            bool HasData) override;

  // A reference to Component as the stream stores it, relative to LookupRoot: its name, or
  // owner name and name for a component of another root; empty when it cannot be named.
  String ComponentReferenceName(TComponent* Component) const;

 private:
  void WriteBytes(const void* Buffer, Int64 Count);
  void WriteByte(Byte B);
  void WritePropName(const String& Name);
  void WriteProperty(TPersistent* Instance, const TPropInfo* PropInfo);
  // The kinds of WriteProperty: an event's handler name, a sub-object (a reference, a
  // collection or a persistent's own properties), and a value.
  void WriteMethodProperty(TPersistent* Instance, const TPropInfo* PropInfo, TObject* Ancestor);
  void WriteObjectProperty(TPersistent* Instance, const TPropInfo* PropInfo, TObject* Ancestor);
  void WriteValueProperty(TPersistent* Instance, const TPropInfo* PropInfo);
  void WriteData(TComponent* Instance);
  // Prefix, class, name and data of a component written against AAncestor.
  void WriteComponentEntry(TComponent* Component, TComponent* AAncestor, TFilerFlags Flags,
                           Integer ChildPos);

  String FPropPath;
  TComponent* FAncestorRoot = nullptr;
};

// Resolves the references that named components of other roots not loaded at the time; call
// after loading a form that others refer to. Resolved entries are removed.
void GlobalFixupReferences();
// Forgets the pending references that concern Root (it is being destroyed), or all of them.
void RemoveFixupReferences(TComponent* Root, const String& RootName = String());
void RemoveAllFixupReferences();

// Streams holding one component (signature and entry).
void WriteComponentToStream(TStream* Stream, TComponent* Instance);
void WriteDescendentToStream(TStream* Stream, TComponent* Instance, TComponent* Ancestor);
// Reads into Instance, or into a new component of the stream's class owned by nobody when
// Instance is nullptr; returns the component.
TComponent* ReadComponentFromStream(TStream* Stream, TComponent* Instance);
