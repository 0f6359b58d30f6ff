/*
 * Turns report objects into attribute text and back. Writing goes through an object's published
 * properties, compares values with an ancestor or with declared defaults, and nests the text in
 * XML items for child objects. Reading splits such text into name and value pairs and applies each
 * to the object or to a subobject reached through a dotted name. References to components are
 * collected as fixups while reading and looked up by name in FOwner once the objects exist.
 * Attributes can also be prepared once per class and applied to many objects, which has to give
 * the same result as applying the text. Errors raised by single attributes are gathered in
 * FErrors, so the remaining ones are still applied.
 */
#include "report/model/document/XmlSerializer.h"

#include <cfloat>
#include <cmath>

#include "platform/classes/Collections.h"
#include "platform/classes/Component.h"
#include "platform/classes/Variants.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/DialogTexts.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportComponents.h"
#include "report/model/document/ReportUtils.h"
#include "report/model/base/StringTable.h"
#include "report/model/base/WideStrings.h"

TESSOR_IMPLEMENT_CLASS(TfrxFixupItem, TObject)
TESSOR_IMPLEMENT_CLASS(TfrxXMLSerializer, TObject)

namespace {

// Report files keep "." whatever the process settings say.
const TFormatSettings& XMLFormat() {
  static const TFormatSettings settings;
  return settings;
}

// Marks a report object as being written until the returned guard goes; other objects are
// left alone.
[[nodiscard]] auto WritingScope(TPersistent* Obj) {
  // A null or non-report object leaves c null and the guard does nothing, which ObjToXML relies on
  // when there is no ancestor. The earlier flag is put back rather than cleared, so a nested scope
  // on the same object does not end the outer one.
  auto* c = dynamic_cast<TfrxComponent*>(Obj);
  const bool old = c && c->IsWriting();
  if (c) c->SetIsWriting(true);
  return TScopeExit([c, old] {
    if (c) c->SetIsWriting(old);
  });
}

// The text of a string list with one trailing line break removed.
String ListText(const String& Text) {
  // Just one break goes: "a\r\n\r\n" becomes "a\r\n", and JoinedLines makes "a\r\n\r\n" of it
  // again when the text is read.
  if (Text.size() >= 2 && Text[Text.size() - 2] == u'\r' && Text.back() == u'\n')
    return Text.substr(0, Text.size() - 2);
  return Text;
}

// The inverse of ListText: the stored text joins the lines, so a last empty line is kept.
String JoinedLines(const String& Text) { return Text.empty() ? Text : Text + u"\r\n"; }

bool IsSingle(const String& Name, Char c) { return Name.size() == 1 && Name[0] == c; }

// Text read from an old-format document: its bytes hold UTF-8.
String DecodeOldFormat(const String& Value) { return UTF8Decode(AnsiOf(Value)); }

// Enumerations are written by name; the other ordinal kinds, sets among them, as a number.
// ApplyAttribute accepts both forms for an enumeration and a number for the rest.
String OrdinalText(const TPropInfo* p, Int64 Value) {
  if (p->Kind() == tkEnumeration) return GetEnumName(p->PropType, Integer(Value));
  return IntToStr(Value);
}

}  // namespace

String frxFloatToXMLText(Extended Value) { return FloatToStr(Value, XMLFormat()); }

// ---------------------------------------------------------------------------------------------
// Construction

TfrxXMLSerializer::TfrxXMLSerializer(TStream* Stream)
    : FErrors(std::make_unique<TStringList>()),
      FReaderStream(std::make_unique<TMemoryStream>()),
      FStream(Stream) {
  // A string list checks for duplicates only while it is sorted, so the two settings belong
  // together: a message raised by many objects is listed once, and the list is in text order, not
  // in the order the errors came.
  FErrors->SetSorted(true);
  FErrors->SetDuplicates(dupIgnore);
  // The reader works on FReaderStream, which ReadPropData refills for each PropData value, so the
  // stream has to exist before the reader does.
  FReader = std::make_unique<TReader>(FReaderStream.get(), 4096);
}

TfrxXMLSerializer::~TfrxXMLSerializer() = default;

// Replacing the reader drops whatever it gathered from custom data, such as references still to be
// resolved. The root is fetched before the old reader goes, because a new one starts without it.
void TfrxXMLSerializer::ResetReader() {
  TComponent* root = FReader ? FReader->Root() : nullptr;
  FReader.reset();
  FReader = std::make_unique<TReader>(FReaderStream.get(), 4096);
  FReader->SetRoot(root);
  FReaderUsed = false;
}

// ---------------------------------------------------------------------------------------------
// Writing

String TfrxXMLSerializer::ObjToXML(TPersistent* Obj, const String& Add, TPersistent* Ancestor) {
  // Each attribute brings its own leading blank, so a result that is not empty starts with one.
  // WriteComponentStr and WriteItem rely on that when they append the text directly to a class
  // name or to the Name attribute. Add is the dotted prefix of a subobject and is empty for the
  // object itself.
  String result;
  if (!Obj) return result;
  auto writing = WritingScope(Obj);
  // OnGetAncestor is asked just for report components and just when the caller passed no ancestor.
  // If Ancestor stays null, values are compared with their declared defaults instead.
  if (!Ancestor && OnGetAncestor) {
    if (auto* c = dynamic_cast<TfrxComponent*>(Obj)) OnGetAncestor(c->Name(), Ancestor);
  }
  // Only an object of the same class can be compared property by property.
  if (Ancestor && Ancestor->ClassType() != Obj->ClassType()) Ancestor = nullptr;
  // Code that looks at IsWriting, as WriteCollectionAsXML does for a report, then behaves alike
  // for the object and its ancestor, so that their values can be compared.
  auto ancestorWriting = WritingScope(Ancestor);

  for (const TPropInfo* p : GetPropList(Obj)) {
    if (!p->HasGetter() || !IsStoredProp(Obj, p)) continue;
    // An object that is not a component is written in place, its properties under a dotted prefix.
    // A component property is a reference and goes on to PropToXMLText, which writes a name.
    if (p->Kind() == tkClass && !IsComponentProp(p)) {
      result += SubObjectToXML(Obj, p, Add, Ancestor);
      continue;
    }
    String value;
    // An empty value writes no attribute. This also covers a component for which
    // ComponentReferenceName finds no usable name.
    if (PropToXMLText(Obj, p, Ancestor, value) && !value.empty())
      result += u' ' + Add + p->Name + u"=\"" + value + u'"';
  }

  // The lines of a memo are written here because SubObjectToXML skips wide string lists. ListText
  // takes off the last break, which the reading side adds again.
  if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(Obj)) {
    auto* ancestorMemo = dynamic_cast<TfrxCustomMemoView*>(Ancestor);
    if (!ancestorMemo || ancestorMemo->Text() != memo->Text())
      result += u" Text=\"" + XMLEscapeText(ListText(memo->Text())) + u'"';
  }
  result += DefinedPropsToXML(Obj, Add, Ancestor);
  return result;
}

// Puts the property's text into Value and answers false when the property is to be left out. With
// an ancestor the comparison is with its value, without one with the declared default or, for
// strings, with empty text. FSerializeDefaultValues switches these comparisons off, except for
// component references, which do not look at it.
bool TfrxXMLSerializer::PropToXMLText(TPersistent* Obj, const TPropInfo* p, TPersistent* Ancestor,
                                      String& Value) {
  const bool all = FSerializeDefaultValues;
  switch (p->Kind()) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkSet:
    case tkWChar:
    case tkInt64: {
      const Int64 v = GetOrdProp(Obj, p);
      if (!all) {
        // With an ancestor the declared default plays no part. If the default is 0, the ancestor
        // holds 5 and the object 0, the 0 must be written, or the inherited 5 would stand after
        // loading. An ordinal without a declared default is written whatever its value when there
        // is no ancestor.
        if (Ancestor) {
          if (v == GetOrdProp(Ancestor, p)) return false;
        } else if (p->HasDefault && v == p->Default) {
          return false;
        }
      }
      Value = OrdinalText(p, v);
      return true;
    }
    case tkFloat: {
      const Extended v = GetFloatProp(Obj, p);
      // Differences below 0.000001 count as equal: 10 against 10.0000005 is left out, 10 against
      // 10.001 is written. Without an ancestor a float is written even when it is 0.
      if (Ancestor && !all && std::fabs(v - GetFloatProp(Ancestor, p)) < 1e-6L) return false;
      Value = frxFloatToXMLText(v);
      return true;
    }
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: {
      const String v = GetStrProp(Obj, p);
      if (!all && (Ancestor ? v == GetStrProp(Ancestor, p) : v.empty())) return false;
      Value = XMLEscapeText(v);
      return true;
    }
    case tkVariant: {
      const Variant v = GetVariantProp(Obj, p);
      if (Ancestor && !all && v == GetVariantProp(Ancestor, p)) return false;
      Value = XMLEscapeText(VarToStr(v));
      return true;
    }
    case tkClass: {
      // A reference to a component, by name.
      auto* c = dynamic_cast<TComponent*>(GetObjectProp(Obj, p));
      if (!Ancestor) {
        if (!c) return false;
        Value = ComponentReferenceName(c, FOwner);
        return true;
      }
      auto* a = dynamic_cast<TComponent*>(GetObjectProp(Ancestor, p));
      // The names are compared, not the pointers: the ancestor can belong to another tree, where
      // the corresponding component is a different object with the same name. Case does not
      // matter, and a reference set on one side only counts as a difference.
      const bool differ = (c == nullptr) != (a == nullptr) || (c && a && !AnsiSameText(c->Name(), a->Name()));
      if (!differ) return false;
      Value = c ? ComponentReferenceName(c, FOwner) : String(u"nil");
      return true;
    }
    default: return false;
  }
}

// Goes by the class the property is declared with, not by the object it holds, so the answer is
// the same when the property is empty.
bool TfrxXMLSerializer::IsComponentProp(const TPropInfo* p) {
  TClass cls = GetObjectPropClass(p);
  return cls && cls->InheritsFrom(TComponent::StaticClass());
}

// Writes an owned object inside its holder's text. With Add "Frame." and a property named
// LeftLine, the nested ObjToXML call gets the prefix "Frame.LeftLine.", and ApplyAttribute follows
// the same dots back to the object. A null subobject writes nothing.
String TfrxXMLSerializer::SubObjectToXML(TPersistent* Obj, const TPropInfo* p, const String& Add,
                                         TPersistent* Ancestor) {
  auto* sub = dynamic_cast<TPersistent*>(GetObjectProp(Obj, p));
  if (!sub) return String();
  TPersistent* ancestorSub = Ancestor ? dynamic_cast<TPersistent*>(GetObjectProp(Ancestor, p)) : nullptr;
  // Wide lists store their own form data (memo texts are written as Text).
  if (dynamic_cast<TfrxWideStrings*>(sub)) return String();
  if (auto* list = dynamic_cast<TStrings*>(sub)) {
    auto* ancestorList = dynamic_cast<TStrings*>(ancestorSub);
    // A list is compared and written as one text, not line by line. Without an ancestor list it is
    // written even when it is empty.
    if (ancestorList && ancestorList->Text() == list->Text()) return String();
    return u' ' + Add + p->Name + u".Text=\"" + XMLEscapeText(ListText(list->Text())) + u'"';
  }
  return ObjToXML(sub, Add + p->Name + u".", ancestorSub);
}

String TfrxXMLSerializer::DefinedPropsToXML(TPersistent* Obj, const String& Add, TPersistent* Ancestor) {
  // Both streams must be produced in the same way and with the same root, since they are compared
  // as bytes below.
  auto writeDefined = [this](TPersistent* Source, TMemoryStream& Data) {
    TWriter writer(&Data, 4096);
    writer.SetRoot(FOwner);
    writer.WriteDefinedProperties(Source);
  };
  TMemoryStream data;
  writeDefined(Obj, data);
  if (data.Size() == 0) return String();
  if (Ancestor) {
    TMemoryStream ancestorData;
    writeDefined(Ancestor, ancestorData);
    // Custom data cannot be compared property by property, so the ancestor's data is written too
    // and the checksums decide. Equal data is left out; otherwise the whole block is written, not
    // just the part that differs.
    if (CRC32OfStream(&data) == CRC32OfStream(&ancestorData)) return String();
  }
  return u' ' + Add + u"PropData=\"" + StreamToHexString(&data) + u'"';
}

void TfrxXMLSerializer::WriteItem(TfrxXMLItem* Item, TfrxComponent* c, TfrxComponent* Root,
                                  bool SaveChildren, bool Streaming) {
  // "inherited" tells ReadItem that the object must already exist under its name, so nothing is
  // created for it. With Streaming set the class name is written in any case, and the text can be
  // read where no ancestor is present.
  Item->SetName(!Streaming && c->IsAncestor() ? String(u"inherited") : c->ClassName());
  // The root is written without an added Name because the reader is handed the root object itself.
  // The others carry theirs, which ReadItem uses to find a component that already exists before it
  // makes a new one.
  if (c == Root)
    Item->SetText(ObjToXML(c));
  else
    Item->SetText(u"Name=\"" + c->Name() + u"\"" + ObjToXML(c));
  if (!SaveChildren) return;
  for (Integer i = 0; i < c->Objects()->Count(); ++i)
    WriteItem(Item->Add(), c->Objects()->Items(i), Root, SaveChildren, Streaming);
}

void TfrxXMLSerializer::WriteRootComponent(TfrxComponent* Root, bool SaveChildren,
                                           TfrxXMLItem* XMLItem, bool Streaming) {
  // An owner set earlier is kept. References are written relative to FOwner, so it has to be known
  // before the first object is written.
  if (!FOwner) FOwner = Root;
  std::unique_ptr<TfrxXMLDocument> doc;
  // Without an item a whole document is built and saved to FStream. With one, just that item is
  // filled; saving it is up to the caller, and FStream is not used.
  if (!XMLItem) {
    doc = std::make_unique<TfrxXMLDocument>();
    doc->SetAutoIndent(true);
    XMLItem = doc->Root();
  }
  WriteItem(XMLItem, Root, Root, SaveChildren, Streaming);
  if (doc) doc->SaveToStream(FStream);
}

String TfrxXMLSerializer::WriteComponentStr(TfrxComponent* c) { return c->ClassName() + ObjToXML(c); }

// Writes a single element without a document header, the class name as its tag. ReadComponent is
// the counterpart that takes one such element from the stream.
void TfrxXMLSerializer::WriteComponent(TfrxComponent* c) {
  std::string bytes = "<" + UTF8Encode(WriteComponentStr(c)) + "/>";
  FStream->WriteBuffer(bytes.data(), Int64(bytes.size()));
}

// ---------------------------------------------------------------------------------------------
// Reading a property text

namespace {

// The load errors end in the report's error list shown to the user: Persian in a Persian
// application, with the file's own names and text kept left to right.
String MalformedAttributesText(const String& Fragment) {
  if (PersianDialogs()) return u"متن ویژگی‌ها نادرست است: " + IsolateLeftToRight(Fragment);
  return u"Malformed attribute text: " + Fragment;
}

String NoObjectToSetText(const String& Name, const String& Holder) {
  if (PersianDialogs())
    return u"مقدار " + IsolateLeftToRight(Name) + u" گذاشته نشد: " + IsolateLeftToRight(Holder) +
           u" شیئی ندارد";
  return u"Cannot set " + Name + u": " + Holder + u" holds no object";
}

String NotAReportObjectText(const String& Name) {
  if (PersianDialogs()) return u"نوع نادرست: " + IsolateLeftToRight(Name) + u" شیء گزارش نیست";
  return u"Invalid class typecast: " + Name + u" is not a report object";
}

}  // namespace

// Scans the text by hand: skip blanks, take the name up to "=", then the value between the next
// two quotes. ` Left="10" Top="5"` gives Left with 10 and Top with 5. A value ends at the next
// quote, so a quote inside it has to arrive escaped. The views point into s and must not be kept
// longer than s lives. At malformed text the scan stops with false; the pairs already passed to
// Apply stay applied.
template <typename F>
bool TfrxXMLSerializer::ForEachAttributeView(const String& s, F&& Apply) {
  const size_t n = s.size();
  size_t i = 0;
  for (;;) {
    while (i < n && s[i] <= u' ') ++i;
    if (i >= n) return true;
    size_t eq = s.find(u'=', i);
    if (eq == String::npos) {
      FErrors->Add(MalformedAttributesText(s.substr(i, 64)));
      return false;
    }
    size_t end = eq;
    while (end > i && s[end - 1] <= u' ') --end;
    // A missing name, as in `="5"`, ends the scan without a message. PropsSetMemoText stops at the
    // same place and has to be kept in step.
    if (end == i) return false;
    size_t open = s.find(u'"', eq + 1);
    size_t close = open == String::npos ? String::npos : s.find(u'"', open + 1);
    if (close == String::npos) {
      FErrors->Add(MalformedAttributesText(s.substr(i, 64)));
      return false;
    }
    const StringView text(s);
    Apply(text.substr(i, end - i), text.substr(open + 1, close - open - 1));
    i = close + 1;
  }
}

// Hands out copies instead of views, so the receiver may keep or move them, as SplitAttributes
// does.
template <typename F>
bool TfrxXMLSerializer::ForEachAttribute(const String& s, F&& Apply) {
  return ForEachAttributeView(s, [&](StringView Name, StringView Value) { Apply(String(Name), String(Value)); });
}

// The exception ends here, so one value that cannot be read does not keep the attributes after it
// from being applied.
void TfrxXMLSerializer::TryApplyAttribute(TPersistent* Obj, const String& Name,
                                          const String& Value) {
  try {
    ApplyAttribute(Obj, Name, Value);
  } catch (const Exception& e) {
    FErrors->Add(e.Message());
  }
}

void TfrxXMLSerializer::XMLToObj(const String& s, TPersistent* Obj) {
  ForEachAttribute(s, [&](String Name, String Value) { TryApplyAttribute(Obj, Name, Value); });
}

// Does the work of XMLToObj for a component, but looks up how each name is applied once per class
// through WayOf. FScratch is reused from one value to the next to save allocations. If the value
// does not convert, or the prepared way does not fit this object, the pair goes through
// ApplyAttribute as text, so both routes end alike.
void TfrxXMLSerializer::ApplyPropsText(const String& s, TfrxComponent* Obj) {
  const TClass cls = Obj->ClassType();
  ForEachAttributeView(s, [&](StringView Name, StringView Value) {
    const TfrxAttribute& way = WayOf(Obj, cls, Name);
    try {
      if (way.Way != TfrxAttribute::TWay::AsText && ConvertValue(way, Value, FScratch) &&
          ApplyPrepared(Obj, cls, way, FScratch))
        return;
      ApplyAttribute(Obj, String(Name), String(Value));
    } catch (const Exception& e) {
      FErrors->Add(e.Message());
    }
  });
}

// The pairs hold plain text at first. How each is applied is worked out at its first use, which
// lets one list serve many objects of a class without being parsed again.
TfrxAttributes TfrxXMLSerializer::SplitAttributes(const String& s) {
  TfrxAttributes result;
  ForEachAttribute(s, [&](String Name, String Value) {
    TfrxAttribute& a = result.emplace_back();
    a.Name = std::move(Name);
    a.Value = std::move(Value);
  });
  return result;
}

// Special names are tested before published properties, and their order matters. ResolveAttribute
// repeats the same decisions for prepared attributes, so a change here has to be made there too.
void TfrxXMLSerializer::ApplyAttribute(TPersistent* Obj, const String& Name, const String& Value) {
  TPersistent* target = Obj;
  String propName = Name;
  // Walks the dots to the object that holds the last part: for "Frame.Typ" the target becomes the
  // object in Frame and the property name Typ. An unknown part makes the whole name ignored, while
  // a known part that holds no object raises an error.
  if (Name.find(u'.') != String::npos) {
    size_t start = 0;
    for (;;) {
      size_t dot = Name.find(u'.', start);
      if (dot == String::npos) {
        propName = Name.substr(start);
        break;
      }
      String part = Name.substr(start, dot - start);
      const TPropInfo* p = GetPropInfo(target, part);
      if (!p) return;  // not a property of the target: the name matches nothing
      TPersistent* next = nullptr;
      if (p->Kind() == tkClass && p->HasGetter())
        next = dynamic_cast<TPersistent*>(GetObjectProp(target, p));
      if (!next)
        throw EPropertyError(NoObjectToSetText(Name, Name.substr(0, dot)));
      target = next;
      start = dot + 1;
    }
  }

  auto* component = dynamic_cast<TfrxComponent*>(target);
  auto* memo = dynamic_cast<TfrxCustomMemoView*>(target);
  // The short forms: h, l, t and w set a component's bounds, x and u a memo's text. Only u takes
  // account of the old format. On an object that is no memo, x and u are dropped, whereas the
  // bounds letters on an object that is no report component go on to the property lookup.
  if (propName.size() == 1) {
    if (component) {
      if (IsSingle(propName, u'h')) return component->SetHeight(TextToFloat(Value));
      if (IsSingle(propName, u'l')) return component->SetLeft(TextToFloat(Value));
      if (IsSingle(propName, u't')) return component->SetTop(TextToFloat(Value));
      if (IsSingle(propName, u'w')) return component->SetWidth(TextToFloat(Value));
    }
    if (IsSingle(propName, u'x')) {
      if (memo) memo->SetText(JoinedLines(XMLUnescapeText(Value)));
      return;
    }
    if (IsSingle(propName, u'u')) {
      if (memo) memo->SetText(JoinedLines(XMLUnescapeText(FOldFormat ? DecodeOldFormat(Value) : Value)));
      return;
    }
  }
  // A string list and a memo both take the text as joined lines, but just the memo's is decoded
  // for the old format. On another target, Text is treated as an ordinary property further down.
  if (propName == u"Text") {
    if (auto* list = dynamic_cast<TStrings*>(target))
      return list->SetText(JoinedLines(XMLUnescapeText(Value)));
    if (memo)
      return memo->SetText(
          JoinedLines(XMLUnescapeText(FOldFormat ? DecodeOldFormat(Value) : Value)));
  }
  if (propName == u"PropData") return ReadPropData(target, Value);
  // A report keeps the name it already has; the one in the text is not applied.
  if (propName == u"Name" && target->Is<TfrxReport>()) return;

  // A name without a matching property, or a property without a setter, is passed over silently,
  // so text with attributes this class does not know still loads.
  const TPropInfo* p = GetPropInfo(target, propName);
  if (!p || !p->HasSetter()) return;
  switch (p->Kind()) {
    case tkInteger:
    case tkChar:
    case tkSet:
    case tkWChar:
    case tkInt64: SetOrdProp(target, p, StrToInt64(Value)); break;
    case tkEnumeration: {
      // A number is tried first, so an enumeration loads from its ordinal as well as from the name
      // OrdinalText writes.
      Int64 v = 0;
      if (TryStrToInt64(Value, v))
        SetOrdProp(target, p, v);
      else
        SetEnumProp(target, p, Value);
      break;
    }
    case tkFloat: SetFloatProp(target, p, TextToFloat(Value)); break;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: SetStrProp(target, p, XMLUnescapeText(Value)); break;
    case tkVariant: SetVariantProp(target, p, Variant(XMLUnescapeText(Value))); break;
    // The component named here may not have been read yet, so the reference waits for
    // FixupReferences.
    case tkClass: AddFixup(target, p, Value); break;
    default: break;
  }
}

// Works out what ApplyAttribute would do with this name on objects of this class, without setting
// anything. The way starts as AsText, so each early return that does not change it sends the
// attribute through ApplyAttribute. Nothing means that applying it has no effect. The class and
// format it was worked out for are kept, since the result holds for them alone.
void TfrxXMLSerializer::ResolveAttribute(TPersistent* Obj, TfrxAttribute& A) {
  using TWay = TfrxAttribute::TWay;
  using TConversion = TfrxAttribute::TConversion;
  A.Way = TWay::AsText;
  A.Conversion = TConversion::None;
  A.PreparedFor = Obj->ClassType();
  A.PreparedOldFormat = FOldFormat;
  A.Path.clear();
  A.Prop = nullptr;
  // The same steps as ApplyAttribute, with the object's setters left for later.
  TPersistent* target = Obj;
  StringView propName = A.Name;
  if (A.Name.find(u'.') != String::npos) {
    size_t start = 0;
    for (;;) {
      size_t dot = A.Name.find(u'.', start);
      if (dot == String::npos) {
        propName = StringView(A.Name).substr(start);
        break;
      }
      const TPropInfo* p = GetPropInfo(target, A.Name.substr(start, dot - start));
      if (!p) {
        A.Way = TWay::Nothing;
        return;
      }
      TPersistent* next = nullptr;
      if (p->Kind() == tkClass && p->HasGetter())
        next = dynamic_cast<TPersistent*>(GetObjectProp(target, p));
      // The subobject is missing on this object, so its class cannot be recorded. The way stays
      // AsText, and ApplyAttribute raises its error or finds the object each time.
      if (!next) return;
      // The class of each object on the path is noted so that ApplyPrepared can check it before it
      // casts: another instance of the same holder class may hold an object of a different class.
      A.Path.emplace_back(p, next->ClassType());
      target = next;
      start = dot + 1;
    }
  }
  const bool component = dynamic_cast<TfrxComponent*>(target) != nullptr;
  const bool memo = dynamic_cast<TfrxCustomMemoView*>(target) != nullptr;
  if (propName.size() == 1) {
    const Char c = propName[0];
    if (component && (c == u'h' || c == u'l' || c == u't' || c == u'w')) {
      A.Conversion = TConversion::Float;
      A.Way = c == u'h' ? TWay::Height : c == u'l' ? TWay::Left : c == u't' ? TWay::Top : TWay::Width;
      return;
    }
    if (c == u'x' || c == u'u') {
      // The difference text joins the memo's lines: a last empty line comes back with the break.
      A.Way = memo ? TWay::MemoText : TWay::Nothing;
      A.Conversion = c == u'u' && FOldFormat ? TConversion::LinesOld : TConversion::Lines;
      return;
    }
  }
  if (propName == u"Text") {
    if (dynamic_cast<TStrings*>(target)) {
      A.Conversion = TConversion::Lines;
      A.Way = TWay::ListText;
      return;
    }
    if (memo) {
      A.Conversion = FOldFormat ? TConversion::LinesOld : TConversion::Lines;
      A.Way = TWay::MemoText;
      return;
    }
  }
  // Custom data goes through the reader for each object anew, so it stays AsText.
  if (propName == u"PropData") return;
  if (propName == u"Name" && target->Is<TfrxReport>()) {
    A.Way = TWay::Nothing;
    return;
  }
  const TPropInfo* p = GetPropInfo(target, String(propName));
  if (!p || !p->HasSetter()) {
    A.Way = TWay::Nothing;
    return;
  }
  A.Prop = p;
  switch (p->Kind()) {
    case tkInteger:
    case tkChar:
    case tkSet:
    case tkWChar:
    case tkInt64:
      A.Conversion = TConversion::Integer;
      A.Way = TWay::Ordinal;
      break;
    case tkEnumeration:
      A.Conversion = TConversion::Enumeration;
      A.Way = TWay::Ordinal;
      break;
    case tkFloat:
      A.Conversion = TConversion::Float;
      A.Way = TWay::Float;
      break;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      A.Conversion = TConversion::Unescaped;
      A.Way = TWay::Str;
      break;
    // Variants and references keep AsText. A reference needs its own fixup for each target object,
    // which a converted value could not supply.
    case tkVariant:
    case tkClass: break;
    default: A.Way = TWay::Nothing; break;
  }
}

namespace {

// A plain decimal ("-12", "0.5": digits, at most one "." inside, 19 digits at most) exactly as
// the general reader reads it: the digits are a whole number a long double holds exactly, and
// one division by an exact power of ten rounds once, to the nearest as the reader does.
bool SerializerPlainDecimal(StringView s, Extended& Value) {
  // For "-12.5" the digits gather to 125 with one decimal, 125 / 10 gives 12.5, and the sign makes
  // it -12.5. Forms such as ".5", "5.", "+1" and "1e3" are refused, and ConvertValue hands them to
  // TextToFloat.
  size_t i = 0;
  const bool negative = !s.empty() && s[0] == u'-';
  if (negative) ++i;
  uint64_t digits = 0;
  int count = 0;
  int decimals = -1;
  const size_t start = i;
  for (; i < s.size(); ++i) {
    const Char c = s[i];
    if (c >= u'0' && c <= u'9') {
      // The largest 19-digit number, 9999999999999999999, still fits 64 unsigned bits, so the sum
      // cannot overflow. Leading zeros count as digits too. As a digit must come before the point,
      // there are at most 18 decimals, within the table of powers.
      if (++count > 19) return false;
      digits = digits * 10 + uint64_t(c - u'0');
      if (decimals >= 0) ++decimals;
    } else if (c == u'.' && decimals < 0 && i > start) {
      decimals = 0;
    } else {
      return false;
    }
  }
  if (count == 0 || decimals == 0) return false;
  static const Extended powers[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                    1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                    1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L};
  Extended v = Extended(digits);
  if (decimals > 0) v /= powers[decimals];
  Value = negative ? -v : v;
  return true;
}

// Value unescaped into Into, whose storage is reused.
void SerializerUnescaped(StringView Value, String& Into) {
  // Text without "&" holds no entity, so the unescaping call and its new string are saved for the
  // common case.
  Into.assign(Value.data(), Value.size());
  if (Value.find(u'&') != StringView::npos) Into = XMLUnescapeText(Into);
}

// What SetOrdProp accepts without raising.
bool SerializerOrdinalInRange(const TPropInfo* p, Int64 Value) {
  // A set's value is a bit mask over its members. For members 0 to 3 the allowed mask is (1 << 4)
  // - 1 = 15, so 15 passes and 16 does not; a lowest member of 2 would take bits 0 and 1 out
  // again. A highest member of 63 gets the full mask separately, because a shift by 64 is
  // undefined.
  const PTypeInfo t = p->PropType;
  if (t->Kind == tkSet) {
    const PTypeInfo comp = t->CompType;
    uint64_t allowed =
        comp->MaxValue >= 63 ? ~uint64_t(0) : ((uint64_t(1) << (comp->MaxValue + 1)) - 1);
    allowed &= ~((uint64_t(1) << comp->MinValue) - 1);
    return (static_cast<uint64_t>(Value) & ~allowed) == 0;
  }
  // An unsigned 64-bit value above the signed range shows as negative in Int64, so comparing it
  // with the limits would refuse valid values.
  return t->OrdType == otUQWord || (Value >= t->MinValue && Value <= t->MaxValue);
}

// What SetFloatProp accepts without raising.
bool SerializerFloatInRange(const TPropInfo* p, Extended Value) {
  // Infinity and NaN are passed on without a size check. A finite value has to fit the storage
  // type: 1e39 is refused for a single but accepted for a double.
  if (!std::isfinite(Value)) return true;
  const TFloatType ft = p->PropType->FloatType;
  const Extended magnitude = std::fabs(Value);
  if (ft == ftSingle && magnitude > FLT_MAX) return false;
  return ft == ftExtended || ft == ftCurr || magnitude <= DBL_MAX;
}

}  // namespace

// Answers false instead of raising when the text does not convert; the caller then applies the
// attribute as text, and the error appears there. Just the field that belongs to the conversion is
// written, so the others may still hold the value before it. A.Prop must be set for an
// enumeration.
bool TfrxXMLSerializer::ConvertValue(const TfrxAttribute& A, StringView Value,
                                     TfrxAttribute::TConverted& Into) {
  using TConversion = TfrxAttribute::TConversion;
  try {
    switch (A.Conversion) {
      case TConversion::Float:
        if (!SerializerPlainDecimal(Value, Into.Float)) Into.Float = TextToFloat(String(Value));
        return true;
      case TConversion::Integer:
        if (ScanInteger(Value, 64, Into.Ordinal) != 0) Into.Ordinal = StrToInt64(String(Value));
        return true;
      case TConversion::Enumeration:
        if (ScanInteger(Value, 64, Into.Ordinal) != 0)
          Into.Ordinal = GetEnumValue(A.Prop->PropType, String(Value));
        // An unknown name raises each time it is applied, as text.
        return Into.Ordinal >= 0;
      case TConversion::Unescaped: SerializerUnescaped(Value, Into.Text); return true;
      case TConversion::UnescapedOld:
        Into.Text = XMLUnescapeText(DecodeOldFormat(String(Value)));
        return true;
      case TConversion::Lines:
        // As JoinedLines.
        SerializerUnescaped(Value, Into.Text);
        if (!Into.Text.empty()) Into.Text += u"\r\n";
        return true;
      case TConversion::LinesOld:
        Into.Text = JoinedLines(XMLUnescapeText(DecodeOldFormat(String(Value))));
        return true;
      case TConversion::None: return true;
    }
  } catch (const Exception&) {
    // A value that does not convert fails each time it is applied, as text.
  }
  return false;
}

// The resolving comes first because the conversion depends on the kind and property it finds. A
// value that does not convert turns the way back to AsText, so the error is raised for each object
// it is applied to, not here.
void TfrxXMLSerializer::PrepareAttribute(TPersistent* Obj, TfrxAttribute& A) {
  ResolveAttribute(Obj, A);
  A.Converted = TfrxAttribute::TConverted();
  if (A.Way == TfrxAttribute::TWay::AsText || A.Way == TfrxAttribute::TWay::Nothing) return;
  if (!ConvertValue(A, A.Value, A.Converted)) A.Way = TfrxAttribute::TWay::AsText;
}

// Answers false before any setter has run, so the caller can apply the attribute as text without
// doing it twice. ObjClass must be the class of Obj, since the casts below rest on the comparison
// with PreparedFor.
bool TfrxXMLSerializer::ApplyPrepared(TPersistent* Obj, TClass ObjClass, const TfrxAttribute& A,
                                      const TfrxAttribute::TConverted& Value) {
  using TWay = TfrxAttribute::TWay;
  if (A.Way == TWay::AsText || A.Way == TWay::Unprepared || ObjClass != A.PreparedFor)
    return false;
  // The way was worked out on objects of these very classes: each property on it is theirs,
  // of its kind and with its accessor, so the checks of the property access functions hold
  // and their accessors are called directly (a value out of the property's range still goes
  // through them, to raise as they do).
  TPersistent* target = Obj;
  for (const auto& [p, cls] : A.Path) {
    // The class was a persistent one when the way was worked out: the same class still is.
    TObject* next = p->GetObj ? p->GetObj(target) : GetObjectProp(target, p);
    // This instance lacks the subobject or holds one of another class, so the recorded property
    // may not belong to it.
    if (!next || next->ClassType() != cls) return false;
    target = static_cast<TPersistent*>(next);
  }
  switch (A.Way) {
    case TWay::Left: static_cast<TfrxComponent*>(target)->SetLeft(Value.Float); break;
    case TWay::Top: static_cast<TfrxComponent*>(target)->SetTop(Value.Float); break;
    case TWay::Width: static_cast<TfrxComponent*>(target)->SetWidth(Value.Float); break;
    case TWay::Height: static_cast<TfrxComponent*>(target)->SetHeight(Value.Float); break;
    case TWay::MemoText: static_cast<TfrxCustomMemoView*>(target)->SetText(Value.Text); break;
    case TWay::ListText: static_cast<TStrings*>(target)->SetText(Value.Text); break;
    case TWay::Ordinal:
      // The accessor is called directly just for a value within range. Otherwise, or when there is
      // no direct accessor, SetOrdProp takes over with its own checks. The float case below works
      // the same way.
      if (A.Prop->SetOrd && SerializerOrdinalInRange(A.Prop, Value.Ordinal))
        A.Prop->SetOrd(target, Value.Ordinal);
      else
        SetOrdProp(target, A.Prop, Value.Ordinal);
      break;
    case TWay::Float:
      if (A.Prop->SetFloat && SerializerFloatInRange(A.Prop, Value.Float))
        A.Prop->SetFloat(target, Value.Float);
      else
        SetFloatProp(target, A.Prop, Value.Float);
      break;
    case TWay::Str:
      if (A.Prop->SetStr)
        A.Prop->SetStr(target, Value.Text);
      else
        SetStrProp(target, A.Prop, Value.Text);
      break;
    default: break;
  }
  return true;
}

// Finds or adds the resolved way of a name for a class and format. The search starts after the
// name found last, since texts of one class tend to list attributes in the same order. With Left,
// Top and Width known, a text holding Left and Width finds Width at the second comparison. The
// returned reference holds until the next call, because adding a name or a class can move the
// stored entries.
const TfrxAttribute& TfrxXMLSerializer::WayOf(TPersistent* Obj, TClass ObjClass,
                                              StringView Name) {
  TfrxAttributeWays& ways = FWays ? *FWays : FOwnWays;
  auto matches = [&](const TfrxAttributeWays::TClassWays& c) {
    return c.Class == ObjClass && c.OldFormat == FOldFormat;
  };
  // The class used last is tried first, so a run of objects of one class needs no search. Another
  // class starts again at its first name.
  if (ways.LastClass >= ways.Classes.size() || !matches(ways.Classes[ways.LastClass])) {
    size_t i = 0;
    while (i < ways.Classes.size() && !matches(ways.Classes[i])) ++i;
    if (i == ways.Classes.size()) {
      auto& added = ways.Classes.emplace_back();
      added.Class = ObjClass;
      added.OldFormat = FOldFormat;
    }
    ways.LastClass = i;
    ways.NextName = 0;
  }
  TfrxAttributes& names = ways.Classes[ways.LastClass].Names;
  const size_t n = names.size();
  size_t i = ways.NextName < n ? ways.NextName : 0;
  for (size_t k = 0; k < n; ++k) {
    if (names[i].Name == Name) {
      ways.NextName = i + 1;
      return names[i];
    }
    if (++i == n) i = 0;
  }
  // A new name is resolved on the object at hand, and the result then serves other objects of the
  // class. ApplyPrepared checks the subobjects on the path for each of them.
  TfrxAttribute& a = names.emplace_back();
  a.Name = String(Name);
  ResolveAttribute(Obj, a);
  ways.NextName = names.size();
  return a;
}

void TfrxXMLSerializer::ReadPropData(TPersistent* Target, const String& Value) {
  // Tells ReadNewComponent that the reader may now hold references, so it has to be replaced if
  // those are to be dropped.
  FReaderUsed = true;
  FReaderStream->Clear();
  HexStringToStream(Value, FReaderStream.get());
  FReaderStream->SetPosition(0);
  // The stream has new content, so bytes the reader buffered from earlier data must not be read as
  // part of it. The flush at the end does the same after a property that could not be read.
  FReader->FlushBuffer();
  try {
    while (!FReader->EndOfStream()) FReader->ReadProperty(Target);
  } catch (const Exception& e) {
    // Custom data ends at its first unreadable property; a picture that cannot be read is
    // left out, and the load says so.
    if (dynamic_cast<TPicture*>(Target)) FErrors->Add(e.Message());
  }
  FReader->FlushBuffer();
}

// ---------------------------------------------------------------------------------------------
// References

void TfrxXMLSerializer::AddFixup(TPersistent* Obj, const TPropInfo* PropInfo, const String& Value) {
  // Keeps a plain pointer to Obj. The object has to live until the list is resolved or cleared.
  auto f = std::make_unique<TfrxFixupItem>();
  f->Obj = Obj;
  f->PropInfo = PropInfo;
  f->Value = Value;
  FFixups.push_back(std::move(f));
}

void TfrxXMLSerializer::FixupReferences() {
  // The list is taken out first: a fixup added while a setter runs goes to the new list and does
  // not disturb this loop.
  auto fixups = std::move(FFixups);
  FFixups.clear();
  for (auto& f : fixups) {
    try {
      // The owner's own objects are searched first, then dotted paths and the components beside
      // the report. A name that leads nowhere leaves the property as it is, without a message.
      TComponent* found = FOwner ? FOwner->FindObject(f->Value) : nullptr;
      if (!found) found = FindComponentByPath(FOwner, f->Value);
      if (found) SetObjectProp(f->Obj, f->PropInfo, found);
    } catch (const Exception& e) {
      FErrors->Add(e.Message());
    }
  }
  try {
    FReader->FixupReferences();
  } catch (const Exception& e) {
    FErrors->Add(e.Message());
  }
  // References of the custom data that named nothing stay unresolved.
  if (FOwner) RemoveFixupReferences(FOwner);
}

void TfrxXMLSerializer::ClearFixups() { FFixups.clear(); }

// Adds newly made copies, so they pass to whoever owns List. The serializer's own fixups stay
// pending.
void TfrxXMLSerializer::CopyFixupList(TList* List) {
  if (!List) return;
  for (auto& f : FFixups) {
    auto* copy = new TfrxFixupItem();
    copy->Obj = f->Obj;
    copy->PropInfo = f->PropInfo;
    copy->Value = f->Value;
    List->Add(copy);
  }
}

// ---------------------------------------------------------------------------------------------
// Reading trees and single objects

void TfrxXMLSerializer::ReadItem(TfrxXMLItem* Item, TfrxComponent* Obj, TfrxComponent* Parent,
                                 std::vector<TfrxComponent*>& Loaded) {
  // Obj is given for the top element and null for the children, which are found by name or
  // created. The top tag has to name a known class or "inherited", but it is not compared with the
  // class of Obj.
  TfrxComponent* c = Obj;
  if (c) {
    // The top element stands for the root, but a tag no class answers to is not ours to read.
    const String& tag = Item->Name();
    if (tag != u"inherited" && !GetClass(tag)) {
      FErrors->Add(ResourceTable()->Get(u"xrCantFindClass") + u" " + tag);
      return;
    }
  } else {
    const String& tag = Item->Name();
    bool inherited = tag == u"inherited";
    TClass cls = nullptr;
    if (!inherited) {
      cls = GetClass(tag);
      if (!cls) {
        FErrors->Add(ResourceTable()->Get(u"xrCantFindClass") + u" " + tag);
        return;
      }
    }
    // The name is looked up before anything is created, so an element updates a component that
    // already exists instead of adding a second one. If that component is not a report object, the
    // exception ends the whole read.
    String name = Item->Prop(u"Name");
    TComponent* existing = FOwner && !name.empty() ? FOwner->FindComponent(name) : nullptr;
    if (existing) {
      c = dynamic_cast<TfrxComponent*>(existing);
      if (!c) throw EInvalidCast(NotAReportObjectText(name));
    } else if (inherited) {
      // An inherited element whose object does not exist is skipped together with its children.
      return;
    } else {
      // Only report objects are ever made from a file.
      if (!cls->InheritsFrom(TfrxComponent::StaticClass()) || !cls->Create) {
        FErrors->Add(ResourceTable()->Get(u"xrCantFindClass") + u" " + tag);
        return;
      }
      try {
        c = static_cast<TfrxComponent*>(CreateObject(cls, Parent));
      } catch (const Exception& e) {
        FErrors->Add(e.Message());
        return;
      }
    }
  }
  // Loading starts before the first setter runs, and the object is recorded before its attributes
  // and children are read, so ReadRootComponent can end its loading state even if one of them
  // throws.
  c->SetIsLoading(true);
  Loaded.push_back(c);
  XMLToObj(Item->Text(), c);
  for (Integer i = 0; i < Item->Count(); ++i) ReadItem(Item->Items(i), nullptr, c, Loaded);
}

void TfrxXMLSerializer::ReadRootComponent(TfrxComponent* Root, TfrxXMLItem* XMLItem) {
  if (!FOwner) FOwner = Root;
  std::unique_ptr<TfrxXMLDocument> doc;
  // The old format is detected just when the document is loaded here. A caller that passes an item
  // must have set it beforehand, if it applies.
  if (!XMLItem) {
    doc = std::make_unique<TfrxXMLDocument>();
    doc->LoadFromStream(FStream, false);
    XMLItem = doc->Root();
    FOldFormat = doc->OldVersion();
  }
  FReader->SetRoot(FOwner);
  std::vector<TfrxComponent*> loaded;
  // Objects read so far are finished also when the read fails.
  TScopeExit finish([&loaded] {
    for (TfrxComponent* c : loaded) c->SetIsLoading(false);
  });
  ReadItem(XMLItem, Root, nullptr, loaded);
  // References are resolved while the objects still count as loading and before Loaded is called,
  // so Loaded sees them in place. The loop after this runs parents before children, in reading
  // order.
  FixupReferences();
  for (TfrxComponent* c : loaded) {
    c->SetIsLoading(false);
    if (!c->Is<TfrxReport>()) c->Loaded();
  }
}

// Creates the object under Root, lets Fill set it and then finishes it. With DontFixup the
// references read are dropped, not looked up. If Fill throws, the object is finished all the same
// and the exception goes on; the object is not deleted here.
template <typename F>
TfrxComponent* TfrxXMLSerializer::ReadNewComponent(TfrxComponent* Root, TClass Class,
                                                   bool DontFixup, F&& Fill) {
  auto* c = static_cast<TfrxComponent*>(CreateObject(Class, Root));
  FReader->SetRoot(Root);
  c->SetIsLoading(true);
  auto finish = [&] {
    if (DontFixup) {
      ClearFixups();
      // A fresh reader only matters when custom data went through this one.
      if (FReaderUsed) ResetReader();
    } else {
      FixupReferences();
    }
    c->SetIsLoading(false);
    if (!c->Is<TfrxReport>()) c->Loaded();
  };
  try {
    Fill(c);
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return c;
}

TfrxComponent* TfrxXMLSerializer::ReadComponentStr(TfrxComponent* Root, const String& s,
                                                   bool DontFixup) {
  // Replaces an owner set earlier, unlike ReadRootComponent. The text is a class name followed by
  // attributes: `TfrxView Left="10"` splits at the first blank into TfrxView and the rest. Blank
  // text gives null, and an unknown class name raises in FindClass.
  FOwner = Root;
  String text = Trim(s);
  if (text.empty()) return nullptr;
  size_t blank = text.find(u' ');
  String className = blank == String::npos ? text : text.substr(0, blank);
  String props = blank == String::npos ? String() : text.substr(blank);
  TClass cls = FindClass(className);
  if (!cls->InheritsFrom(TfrxComponent::StaticClass()))
    throw EClassNotFound(u"Class " + className + u" is not a report object class");
  return ReadNewComponent(Root, cls, DontFixup, [&](TfrxComponent* c) { XMLToObj(props, c); });
}

namespace {

// Whether a property text, read as XMLToObj reads it, names a memo's text ("x", "u" or "Text")
// before anything in it fails to read.
bool PropsSetMemoText(StringView s) {
  // Follows the scan of ForEachAttributeView step by step. A memo text behind a malformed place
  // must not count: it would not be applied, while the text of the base would already have been
  // left out.
  const size_t n = s.size();
  size_t i = 0;
  for (;;) {
    while (i < n && s[i] <= u' ') ++i;
    if (i >= n) return false;
    const size_t eq = s.find(u'=', i);
    if (eq == StringView::npos) return false;
    size_t end = eq;
    while (end > i && s[end - 1] <= u' ') --end;
    const StringView name = s.substr(i, end - i);
    const size_t open = s.find(u'"', eq + 1);
    const size_t close = open == StringView::npos ? StringView::npos : s.find(u'"', open + 1);
    if (name.empty() || close == StringView::npos) return false;
    if (name == u"x" || name == u"u" || name == u"Text") return true;
    i = close + 1;
  }
}

}  // namespace

TfrxComponent* TfrxXMLSerializer::ReadComponentAttributes(TfrxComponent* Root, TClass Class,
                                                          TfrxAttributes& Base,
                                                          const String& Props) {
  // Base holds attributes shared by many objects and Props those of this one, which are applied
  // last and so win. Base keeps its prepared ways between calls. References in either are not
  // resolved.
  FOwner = Root;
  if (!Class || !Class->InheritsFrom(TfrxComponent::StaticClass()))
    throw EClassNotFound(u"Class " + (Class ? Class->Name : String(u"(none)")) +
                         u" is not a report object class");
  // A printed memo stores its own text: the source's is not set first only to be replaced.
  const bool ownText = PropsSetMemoText(Props);
  return ReadNewComponent(Root, Class, true, [&](TfrxComponent* c) {
    if (!ownText) {
      ApplyAttributes(c, Base);
    } else {
      const TClass cls = c->ClassType();
      for (TfrxAttribute& a : Base) {
        // Prepared again when the class or the format is not the one the way was worked out for;
        // otherwise the converted value from an earlier object is reused.
        if (a.Way == TfrxAttribute::TWay::Unprepared || a.PreparedFor != cls ||
            a.PreparedOldFormat != FOldFormat)
          PrepareAttribute(c, a);
        if (a.Way == TfrxAttribute::TWay::MemoText) continue;
        try {
          if (!ApplyPrepared(c, cls, a)) ApplyAttribute(c, a.Name, a.Value);
        } catch (const Exception& e) {
          FErrors->Add(e.Message());
        }
      }
    }
    ApplyPropsText(Props, c);
  });
}

// Prepares each attribute the first time it meets this class and format, which is why the list is
// not const. Later objects of the class take the converted values without parsing them.
void TfrxXMLSerializer::ApplyAttributes(TfrxComponent* Obj, TfrxAttributes& Attributes) {
  const TClass cls = Obj->ClassType();
  for (TfrxAttribute& a : Attributes) {
    if (a.Way == TfrxAttribute::TWay::Unprepared || a.PreparedFor != cls ||
        a.PreparedOldFormat != FOldFormat)
      PrepareAttribute(Obj, a);
    try {
      if (!ApplyPrepared(Obj, cls, a)) ApplyAttribute(Obj, a.Name, a.Value);
    } catch (const Exception& e) {
      FErrors->Add(e.Message());
    }
  }
}

void TfrxXMLSerializer::ReadRootAttributes(TfrxComponent* Root, TfrxAttributes& Attributes) {
  FOwner = Root;
  FReader->SetRoot(FOwner);
  Root->SetIsLoading(true);
  // Ends the loading state if an attribute or a reference throws something that is not caught
  // below. After a normal run it just clears the flag a second time.
  TScopeExit finish([Root] { Root->SetIsLoading(false); });
  ApplyAttributes(Root, Attributes);
  FixupReferences();
  Root->SetIsLoading(false);
  if (!Root->Is<TfrxReport>()) Root->Loaded();
}

TfrxComponent* TfrxXMLSerializer::ReadComponent(TfrxComponent* Root) {
  TfrxXMLItem item;
  {
    TfrxXMLReader reader(FStream);
    reader.ReadRootItem(&item, true);
  }
  // The name and text of the item are still used after this, to form the string ReadComponentStr
  // expects.
  item.Clear();
  return ReadComponentStr(Root, item.Name() + u" " + item.Text());
}

// For objects that need not be components, such as collection items: there is no loading state and
// no call of Loaded. Root may be null, in which case plain names resolve to nothing.
void TfrxXMLSerializer::ReadPersistentStr(TfrxComponent* Root, TPersistent* Obj, const String& s) {
  FOwner = Root;
  FReader->SetRoot(Root);
  XMLToObj(s, Obj);
  FixupReferences();
}

// ---------------------------------------------------------------------------------------------
// References by name and path

String ComponentReferenceName(TComponent* Component, TComponent* Owner) {
  // Gives the name under which FindComponentByPath can find the component again. Components of
  // Owner, and those beside a report under the same owner, need just their own name; others get a
  // path such as "Form1.Edit1" or, on a frame, "Form1.Frame1.Edit1".
  if (!Component) return String();
  TComponent* owner = Component->Owner();
  if (!owner || owner == Owner) return Component->Name();
  if (Owner && Owner->Is<TfrxReport>() && owner == Owner->Owner()) return Component->Name();
  if (owner->ComponentState().Contains(csInline)) {
    // A component on a frame: the frame's owner, the frame, the component.
    String path = owner->Name() + u"." + Component->Name();
    if (owner->Owner()) path = owner->Owner()->Name() + u"." + path;
    return path;
  }
  // The owner's name is used just when the global lookup leads back to this very owner, since the
  // path would otherwise resolve to another object. If not, the empty result stands for a
  // component that cannot be named.
  if (!owner->Name().empty() && FindGlobalComponent(owner->Name()) == owner)
    return owner->Name() + u"." + Component->Name();
  return String();
}

TComponent* FindComponentByPath(TComponent* Root, const String& Name) {
  try {
    // "A.B" looks for B in the global component A, and "A.B.C" for C in the frame B of A. A name
    // without a dot is searched in Root and, for a report, in the report's owner, matching what
    // ComponentReferenceName writes.
    size_t dot = Name.find(u'.');
    if (dot != String::npos) {
      TComponent* global = FindGlobalComponent(Name.substr(0, dot));
      if (!global) return nullptr;
      String rest = Name.substr(dot + 1);
      size_t dot2 = rest.find(u'.');
      if (dot2 != String::npos) {
        TComponent* frame = global->FindComponent(rest.substr(0, std::min<size_t>(dot2, 255)));
        if (!frame) return nullptr;
        return frame->FindComponent(rest.substr(dot2 + 1).substr(0, 255));
      }
      return global->FindComponent(rest.substr(0, 255));
    }
    if (!Root) return nullptr;
    TComponent* c = Root->FindComponent(Name);
    if (!c && Root->Is<TfrxReport>() && Root->Owner()) c = Root->Owner()->FindComponent(Name);
    return c;
  } catch (const Exception&) {
    throw EClassNotFound(u"Missing " + Name);
  }
}

// ---------------------------------------------------------------------------------------------
// Collections in form data

void SaveCollectionItemsToXML(TCollection* Collection, TfrxXMLItem* Item) {
  // No stream is needed, because the serializer is used just to turn items into text.
  TfrxXMLSerializer serializer(nullptr);
  for (Integer i = 0; i < Collection->Count(); ++i) {
    TfrxXMLItem* child = Item->Add(u"item");
    String text = serializer.ObjToXML(Collection->Items(i));
    // The element's attribute text starts after the blank that ends its name.
    if (!text.empty() && text[0] == u' ') text.erase(0, 1);
    child->SetText(text);
  }
}

void LoadCollectionItemsFromXML(TCollection* Collection, TfrxXMLItem* Item, bool OldXMLFormat) {
  TfrxXMLSerializer serializer(nullptr);
  serializer.SetOldFormat(OldXMLFormat);
  // Items are added to what the collection already holds; it is not cleared here. Elements with
  // another tag are skipped.
  for (Integer i = 0; i < Item->Count(); ++i) {
    TfrxXMLItem* child = Item->Items(i);
    if (!AnsiSameText(child->Name(), u"item")) continue;
    serializer.XMLToObj(child->Text(), Collection->Add());
  }
}

void WriteCollectionAsXML(TCollection* Collection, TWriter* Writer, TfrxReport* Report) {
  // While the report is being written, each item becomes a list holding one string of attribute
  // text, and these lists stand inside an outer list. Otherwise the standard collection format is
  // used. ReadCollectionFromXML tells the two apart by the first value.
  if (Report && Report->IsWriting()) {
    TfrxXMLSerializer serializer(nullptr);
    serializer.SetOwner(Report);
    Writer->WriteListBegin();
    for (Integer i = 0; i < Collection->Count(); ++i) {
      Writer->WriteListBegin();
      Writer->WriteString(serializer.ObjToXML(Collection->Items(i)));
      Writer->WriteListEnd();
    }
    Writer->WriteListEnd();
  } else {
    Writer->WriteCollection(Collection);
  }
}

void ReadCollectionFromXML(TCollection* Collection, TReader* Reader, TfrxReport* Report) {
  if (Reader->NextValue() == vaCollection) {
    // The collection marker was just looked at so far; it must be taken from the stream before
    // ReadCollection, which starts after it.
    Reader->ReadValue();
    Reader->ReadCollection(Collection);
    for (Integer i = 0; i < Collection->Count(); ++i)
      DecodeCollectionItemStrings(Collection->Items(i));
    return;
  }
  Collection->Clear();
  Reader->ReadListBegin();
  while (!Reader->EndOfList()) {
    Reader->ReadListBegin();
    while (!Reader->EndOfList()) {
      String text = Reader->ReadString();
      TCollectionItem* item = Collection->Add();
      // A report that is being loaded has a serializer of its own. Using it adds references to its
      // pending fixups, to be resolved when the other objects exist, and errors to its list.
      // Without one, a local serializer resolves references against Report at once.
      TfrxXMLSerializer* loading = Report ? Report->XMLSerializer() : nullptr;
      if (loading) {
        loading->XMLToObj(text, item);
      } else {
        TfrxXMLSerializer serializer(nullptr);
        serializer.ReadPersistentStr(Report, item, text);
      }
    }
    Reader->ReadListEnd();
  }
  Reader->ReadListEnd();
}

void DecodeCollectionItemStrings(TCollectionItem* Item) {
  auto decode = [](const String& s) {
    String r;
    r.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
      // A character 1 followed by another stands for that other plus 128: 1 and 67 together give
      // 195. A 1 at the very end has nothing to combine with and is kept.
      if (s[i] == 1 && i + 1 < s.size()) {
        r += Char(s[i + 1] + 128);
        ++i;
      } else {
        r += s[i];
      }
    }
    return r;
  };
  for (const TPropInfo* p : GetPropList(Item)) {
    if (!p->HasGetter() || !p->HasSetter()) continue;
    TTypeKind k = p->Kind();
    if (k == tkString || k == tkLString || k == tkWString) {
      String s = GetStrProp(Item, p);
      String d = decode(s);
      // The setter runs just when decoding changed the text, so untouched properties see no
      // needless write.
      if (d != s) SetStrProp(Item, p, d);
    } else if (k == tkVariant) {
      Variant v = GetVariantProp(Item, p);
      if (!VarIsStr(v)) continue;
      String s = VarToStr(v);
      String d = decode(s);
      if (d != s) SetVariantProp(Item, p, Variant(d));
    }
  }
}
