// TfrxXMLSerializer: report objects to the attribute text of report XML and back, through the
// published properties; whole object trees to XML documents and back, with references between
// objects resolved after loading and every problem of a load recorded in Errors instead of
// stopping it. Also the reference names of components, the look-up of a reference by path, and
// collections stored as property texts inside form data.
//
// Attribute text: ' Name="value"' repeated. Numbers are written with "." as the decimal
// separator whatever the process settings, and read with "." or ",". Sub-objects write their
// properties with a dotted prefix (Font.Name), string lists as Prefix.Text, custom property data
// as Prefix + PropData (hexadecimal form data).
//
// A report file is untrusted input: an element whose class is unknown, is not a report object
// class or cannot be created is recorded in Errors and skipped with its subtree; nothing but
// report objects is ever created from a file.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "report/model/base/XmlDocument.h"

class TfrxComponent;
class TfrxReport;
class TCollection;
class TCollectionItem;

// A float as stored in report XML: the shortest text, always with ".".
String frxFloatToXMLText(Extended Value);

// A reference waiting to be resolved after a load.
class TfrxFixupItem : public TObject {
  TESSOR_CLASS(TfrxFixupItem, TObject)
 public:
  TfrxFixupItem() = default;
  TPersistent* Obj = nullptr;
  const TPropInfo* PropInfo = nullptr;
  String Value;
};

// One attribute of a property text: its name and its value as written (still escaped). Applied
// through ReadComponentAttributes it also keeps how it applies to objects of the class it first
// met (the sub-objects on its way, the property, the value converted), so applying it to the
// next object of that class looks up no name and converts no text.
struct TfrxAttribute {
  String Name;
  String Value;

  enum class TWay : Byte {
    Unprepared, AsText, Nothing, Left, Top, Width, Height, MemoText, ListText, Ordinal, Float,
    Str
  };
  // How the value text becomes what Way applies: a number, an enumeration (by number or
  // name), or a text unescaped (decoded first from an old-format document; Lines adds the
  // line break a stored list text lost).
  enum class TConversion : Byte {
    None, Float, Integer, Enumeration, Unescaped, UnescapedOld, Lines, LinesOld
  };
  TWay Way = TWay::Unprepared;
  TConversion Conversion = TConversion::None;
  TClass PreparedFor = nullptr;
  bool PreparedOldFormat = false;
  // The sub-object properties walked to the target, each with the class of what it gives.
  std::vector<std::pair<const TPropInfo*, TClass>> Path;
  const TPropInfo* Prop = nullptr;
  // The value converted.
  struct TConverted {
    Int64 Ordinal = 0;
    Extended Float = 0;
    String Text;
  } Converted;
};
// A property text split once, to be applied to many objects.
using TfrxAttributes = std::vector<TfrxAttribute>;

// How attribute names apply to objects of each class, worked out on first use (nothing of a
// value is kept). A reader of many objects of few classes keeps one across its reads.
struct TfrxAttributeWays {
  struct TClassWays {
    TClass Class = nullptr;
    bool OldFormat = false;
    TfrxAttributes Names;
  };
  std::vector<TClassWays> Classes;
  // Where the last look-up ended: objects of one class list their names in much the same
  // order, so the next name is looked for after the last one found first.
  size_t LastClass = 0;
  size_t NextName = 0;
};

using TfrxGetAncestorEvent = std::function<void(const String& ComponentName, TPersistent*& Ancestor)>;

class TfrxXMLSerializer : public TObject {
  TESSOR_CLASS(TfrxXMLSerializer, TObject)
 public:
  explicit TfrxXMLSerializer(TStream* Stream);
  ~TfrxXMLSerializer() override;

  // The property text of Obj, each attribute name prefixed with Add. Ancestor (of Obj's class)
  // leaves out what equals it; may be nullptr.
  String ObjToXML(TPersistent* Obj, const String& Add = String(), TPersistent* Ancestor = nullptr);
  // Applies a property text to Obj; a value that cannot be applied is one line in Errors.
  void XMLToObj(const String& s, TPersistent* Obj);

  // Root (with its children) into XMLItem, or into a new indented document saved to the stream.
  void WriteRootComponent(TfrxComponent* Root, bool SaveChildren = true,
                          TfrxXMLItem* XMLItem = nullptr, bool Streaming = false);
  // A tree into Root from XMLItem, or from the document of the stream. A malformed document
  // raises TfrxInvalidXMLException.
  void ReadRootComponent(TfrxComponent* Root, TfrxXMLItem* XMLItem = nullptr);
  // The one-line form: class name and property text.
  String WriteComponentStr(TfrxComponent* c);
  // "<" + the one-line form + "/>" in UTF-8 to the stream.
  void WriteComponent(TfrxComponent* c);
  // A new object from its one-line form, owned by Root; nullptr for a blank text. An unknown
  // class, or one that is not a report object class, raises EClassNotFound.
  TfrxComponent* ReadComponentStr(TfrxComponent* Root, const String& s, bool DontFixup = false);
  // The same as ReadComponentStr(Root, class name + " " + Base's text + " " + Props, true)
  // without joining and splitting the texts again: a new object of Class (a report object
  // class), Base applied, then Props; references are left unresolved. Base's attributes keep
  // how they apply to Class for the next call.
  TfrxComponent* ReadComponentAttributes(TfrxComponent* Root, TClass Class,
                                         TfrxAttributes& Base, const String& Props);
  // Root given split attributes as ReadRootComponent gives it an element's property text (the
  // object loading meanwhile, references resolved against Root, then Loaded); the attributes
  // keep how they apply to Root's class for the next call.
  void ReadRootAttributes(TfrxComponent* Root, TfrxAttributes& Attributes);
  // The attributes of a property text in order. Malformed text ends the list and is one line
  // in Errors, as when the text is applied.
  TfrxAttributes SplitAttributes(const String& s);
  // One element of the stream (its children are dropped) as ReadComponentStr.
  TfrxComponent* ReadComponent(TfrxComponent* Root);
  // Applies a property text to an existing object, references resolved against Root.
  void ReadPersistentStr(TfrxComponent* Root, TPersistent* Obj, const String& s);

  void FixupReferences();
  void ClearFixups();
  // Appends copies of the pending references to List (of TfrxFixupItem; the caller frees them).
  void CopyFixupList(TList* List);

  TStrings* Errors() const { return FErrors.get(); }
  TfrxComponent* Owner() const { return FOwner; }
  void SetOwner(TfrxComponent* Value) { FOwner = Value; }
  TStream* Stream() const { return FStream; }
  bool SerializeDefaultValues() const { return FSerializeDefaultValues; }
  void SetSerializeDefaultValues(bool Value) { FSerializeDefaultValues = Value; }
  bool OldFormat() const { return FOldFormat; }
  void SetOldFormat(bool Value) { FOldFormat = Value; }
  // Where ReadComponentAttributes keeps how names apply to classes; nullptr: its own, kept
  // while the serializer lives.
  void SetAttributeWays(TfrxAttributeWays* Ways) { FWays = Ways; }

  TfrxGetAncestorEvent OnGetAncestor;

 private:
  // The steps of ObjToXML: a property's attribute value (false when it is not written: equal to
  // the ancestor's or the default), a sub-object's attributes, the form data attribute.
  bool PropToXMLText(TPersistent* Obj, const TPropInfo* p, TPersistent* Ancestor, String& Value);
  static bool IsComponentProp(const TPropInfo* p);
  String SubObjectToXML(TPersistent* Obj, const TPropInfo* p, const String& Add, TPersistent* Ancestor);
  String DefinedPropsToXML(TPersistent* Obj, const String& Add, TPersistent* Ancestor);
  void AddFixup(TPersistent* Obj, const TPropInfo* PropInfo, const String& Value);
  void ApplyAttribute(TPersistent* Obj, const String& Name, const String& Value);
  // Works out how A applies to objects of Obj's class, as ApplyAttribute would apply it; AsText
  // where only ApplyAttribute can (custom data, references, values that do not convert).
  void PrepareAttribute(TPersistent* Obj, TfrxAttribute& A);
  // The part of PrepareAttribute that needs no value: the way to the target and the
  // conversion its value takes.
  void ResolveAttribute(TPersistent* Obj, TfrxAttribute& A);
  // Value converted as A's conversion says, into Into; false when it does not convert.
  static bool ConvertValue(const TfrxAttribute& A, StringView Value,
                           TfrxAttribute::TConverted& Into);
  // Applies a prepared attribute; false (nothing done) when Obj or a sub-object on the way is
  // not of the class it was prepared on, or it must be applied as text.
  // ObjClass is Obj's class.
  static bool ApplyPrepared(TPersistent* Obj, TClass ObjClass, const TfrxAttribute& A) {
    return ApplyPrepared(Obj, ObjClass, A, A.Converted);
  }
  static bool ApplyPrepared(TPersistent* Obj, TClass ObjClass, const TfrxAttribute& A,
                            const TfrxAttribute::TConverted& Value);
  // XMLToObj for an object being read: each name's way looked up once per class.
  void ApplyPropsText(const String& s, TfrxComponent* Obj);
  // The resolved way of Name for objects of Obj's class (ObjClass), found or made.
  const TfrxAttribute& WayOf(TPersistent* Obj, TClass ObjClass, StringView Name);
  // Applies each attribute, prepared for Obj's class on first use; a failure is one line in
  // Errors.
  void ApplyAttributes(TfrxComponent* Obj, TfrxAttributes& Attributes);
  // ApplyAttribute with a failure recorded in Errors.
  void TryApplyAttribute(TPersistent* Obj, const String& Name, const String& Value);
  // Calls Apply(name, value) for each attribute of s; false when malformed text ended it.
  template <typename F>
  bool ForEachAttribute(const String& s, F&& Apply);
  // The same with the name and value as views into s.
  template <typename F>
  bool ForEachAttributeView(const String& s, F&& Apply);
  // A new object of Class, filled by Fill while it is loading; Loaded after.
  template <typename F>
  TfrxComponent* ReadNewComponent(TfrxComponent* Root, TClass Class, bool DontFixup, F&& Fill);
  void ReadPropData(TPersistent* Target, const String& Value);
  void WriteItem(TfrxXMLItem* Item, TfrxComponent* c, TfrxComponent* Root, bool SaveChildren,
                 bool Streaming);
  void ReadItem(TfrxXMLItem* Item, TfrxComponent* Obj, TfrxComponent* Parent,
                std::vector<TfrxComponent*>& Loaded);
  void ResetReader();

  std::unique_ptr<TStringList> FErrors;
  std::vector<std::unique_ptr<TfrxFixupItem>> FFixups;
  TfrxComponent* FOwner = nullptr;
  std::unique_ptr<TMemoryStream> FReaderStream;
  std::unique_ptr<TReader> FReader;
  bool FSerializeDefaultValues = false;
  TStream* FStream;
  bool FOldFormat = false;
  // The custom-data reader was used since it was last made afresh.
  bool FReaderUsed = false;
  TfrxAttributeWays FOwnWays;
  TfrxAttributeWays* FWays = nullptr;
  TfrxAttribute::TConverted FScratch;
};

// How a reference to Component is written, relative to Owner: its name, or the global
// component's name and a dot before it (a frame adds its own name); empty when it cannot be
// named.
String ComponentReferenceName(TComponent* Component, TComponent* Owner);
// The component a reference text names from Root; nullptr when none. A failing search raises
// EClassNotFound "Missing <name>".
TComponent* FindComponentByPath(TComponent* Root, const String& Name);
// Collections in form data: while the report is written as XML, as a list of property texts;
// otherwise in the standard collection form. Reading takes either form.
void WriteCollectionAsXML(TCollection* Collection, TWriter* Writer, TfrxReport* Report);
void ReadCollectionFromXML(TCollection* Collection, TReader* Reader, TfrxReport* Report);
// Collections in report XML (the style sheet, the variables): an "item" child of Item per
// collection item, its properties as the child's attributes. Reading adds an item for each
// "item" child and passes over other children.
void SaveCollectionItemsToXML(TCollection* Collection, TfrxXMLItem* Item);
void LoadCollectionItemsFromXML(TCollection* Collection, TfrxXMLItem* Item, bool OldXMLFormat);
// Each pair of character 1 and a character c in the item's 8-bit and wide string properties (and
// text variants) becomes the character c + 128.
void DecodeCollectionItemStrings(TCollectionItem* Item);
