/*
 * Makes the host's lists, collections, streams, components and XML classes usable from scripts.
 * The module's constructor declares each class with its script syntax and ties the members to
 * handler functions, which pick the member by its upper-case name, read the parameters from the
 * method helper and call the host object. Plain properties go through one shared reader and one
 * shared writer, while indexed ones reach the handlers as names ending in .GET or .SET. The text
 * load and save helpers at the end serve the string lists, and their encoding rules are kept in
 * the two stream overloads.
 */
#include "report/bindings/ClassLibraryBindings.h"

#include <algorithm>
#include <string_view>

#include "platform/classes/Collections.h"
#include "platform/classes/Component.h"
#include "platform/classes/Encoding.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "report/script/BindingSupport.h"
#include "report/script/HostClasses.h"
#include "report/script/ScriptXml.h"

TESSOR_IMPLEMENT_CLASS(TfsClassesFunctions, TfsRTTIModule)

TfsRTTIModule* CreateClassesModule(TfsScript* Script) { return new TfsClassesFunctions(Script); }

namespace {

using binding::Construct;
using binding::Method;
using binding::Obj;
using binding::P;
using binding::PInt;
using binding::PStr;

// Used where a stream is required: a null object ends in an exception here, so the callers can use
// the result without a check of their own.
TStream* StreamParam(TfsMethodHelper* Caller, Integer Index) {
  auto* S = static_cast<TStream*>(ScriptObjectParam(Caller, Index, TStream::StaticClass()));
  if (!S) throw EInvalidPointer(u"Invalid object reference");
  return S;
}

// Stream bytes travel in texts one byte per character.
Variant StreamRead(TStream* S, TfsMethodHelper* Caller) {
  // Parameter 0 is the script's var Buffer and parameter 1 the Count. The bytes go back through
  // parameter 0, and the return value is the number read.
  const Int64 Count = P(Caller, 1).AsInt64();
  if (Count <= 0) {
    // The buffer is emptied too, so the script does not go on with the text of an earlier read.
    Caller->SetVParam(0, Variant(String()));
    return Variant(Int64(0));
  }
  // Never more than the stream holds: a large Count allocates nothing it cannot fill.
  const Int64 Avail = std::max<Int64>(0, S->Size() - S->Position());
  // With Size 10, Position 8 and Count 100, Avail is 2 and two bytes are allocated. A position
  // past the end gives Avail 0 through the max above.
  std::vector<unsigned char> Buf(size_t(std::min<Int64>(Count, Avail)));
  // An empty buffer skips the read, and the script gets an empty text and 0.
  const Int64 Got = Buf.empty() ? 0 : S->Read(Buf.data(), Int64(Buf.size()));
  // Sized by what was really read, not by the buffer, so a short read leaves no padding at the end
  // of the text.
  String Text(size_t(Got), u'\0');
  // The buffer is unsigned, so byte 0xE9 becomes character U+00E9 and not a sign-extended value.
  // StreamWrite relies on this range of 0 to 0xFF.
  for (Int64 i = 0; i < Got; ++i) Text[size_t(i)] = Char(Buf[size_t(i)]);
  Caller->SetVParam(0, Variant(Text));
  return Variant(Got);
}

// The reverse of StreamRead: each character becomes one byte. Text "ABC" with Count 2 writes 41
// 42, and with Count 10 it writes three bytes.
Variant StreamWrite(TStream* S, TfsMethodHelper* Caller) {
  const String Text = PStr(Caller, 0);
  // Never past the text: a count larger than the text writes the text.
  const Int64 Count = std::min<Int64>(P(Caller, 1).AsInt64(), Int64(Text.size()));
  // A zero or negative count and an empty text both end here, before the count is turned into an
  // unsigned size.
  if (Count <= 0) return Variant(Int64(0));
  std::vector<unsigned char> Buf{};
  Buf.resize(size_t(Count));
  for (Int64 i = 0; i < Count; ++i) {
    const Char c = Text[size_t(i)];
    // The check runs over the whole part to be written before the stream is touched, so a bad
    // character in the middle leaves the stream as it was.
    if (c > 0xFF) throw EStreamError(u"Stream text holds a character that is no byte");
    Buf[size_t(i)] = static_cast<unsigned char>(c);
  }
  return Variant(S->Write(Buf.data(), Count));
}

// Handlers of this shape get the instance I, the class C and the member name M in upper case.
// CREATE builds from C and does not look at I; a name without a branch gives 0, as do the
// procedures, which have no result.
Variant ObjectMethods(TObject* I, TClass C, const String& M, TfsMethodHelper*) {
  if (M == u"CREATE") return Obj(Construct(C, TObject::StaticClass()));
  if (M == u"FREE") {
    // Freeing nil does nothing, as in the host language of these classes.
    if (!I) return Variant(0);
    // The object is struck from the script-created record before it is deleted, so the record
    // keeps no entry for a freed object. When there is no such entry, the object is left alive and
    // the script gets an error.
    if (!ForgetScriptCreated(I))
      throw EfsScriptError(u"Cannot free this " + I->ClassName() +
                           u": it belongs to its host, which frees it");
    TObject::Free(I);
    return Variant(0);
  }
  if (M == u"CLASSNAME") return Variant(I->ClassName());
  return Variant(0);
}

// The source is not tested for null here, so what a nil source means is up to the Assign of the
// object.
Variant PersistentMethods(TObject* I, TClass, const String& M, TfsMethodHelper* Caller) {
  if (M == u"ASSIGN")
    static_cast<TPersistent*>(I)->Assign(
        static_cast<TPersistent*>(ScriptObjectParam(Caller, 0, TPersistent::StaticClass())));
  return Variant(0);
}

// Only reading Items is handled, which matches its registration as read-only.
Variant CollectionMethods(TObject* I, TClass, const String& M, TfsMethodHelper* Caller) {
  auto* Coll = static_cast<TCollection*>(I);
  if (M == u"CLEAR") Coll->Clear();
  else if (M == u"ITEMS.GET") return Obj(Coll->Items(PInt(Caller, 0)));
  return Variant(0);
}

// The list holds bare object pointers. Items going in are unpacked from script values by
// ScriptObjectParam, and what comes out is turned back into a script value by
// ScriptObjectOfPointer.
Variant ListMethods(TObject* I, TClass, const String& M, TfsMethodHelper* Caller) {
  auto* L = static_cast<TList*>(I);
  if (M == u"ADD") return Variant(L->Add(ScriptObjectParam(Caller, 0)));
  if (M == u"CLEAR") L->Clear();
  else if (M == u"DELETE") L->Delete(PInt(Caller, 0));
  else if (M == u"INDEXOF") return Variant(L->IndexOf(ScriptObjectParam(Caller, 0)));
  else if (M == u"INSERT") {
    // Read in a statement of its own: C++ does not fix the order of arguments within one call, and
    // this way the index is taken before the object.
    const Integer Index = PInt(Caller, 0);
    L->Insert(Index, ScriptObjectParam(Caller, 1));
  } else if (M == u"REMOVE") return Variant(L->Remove(ScriptObjectParam(Caller, 0)));
  else if (M == u"ITEMS.GET") return ScriptObjectOfPointer(L->Items(PInt(Caller, 0)));
  else if (M == u"ITEMS.SET") {
    // Index first, then the new item, the same order as for INSERT.
    const Integer Index = PInt(Caller, 0);
    L->SetItems(Index, ScriptObjectParam(Caller, 1));
  }
  return Variant(0);
}

// Serves the class TStrings and what scripts inherit from it. LOADFROMFILE and its relatives go to
// the script helpers at the end of this unit instead of the list's own methods, so scripts get the
// encoding rules set there.
Variant StringsMethods(TObject* I, TClass C, const String& M, TfsMethodHelper* Caller) {
  if (M == u"CREATE") return Obj(Construct(C, TStrings::StaticClass()));
  auto* S = static_cast<TStrings*>(I);
  if (M == u"ADD") return Variant(S->Add(PStr(Caller, 0)));
  if (M == u"ADDOBJECT") {
    // The text is taken before the object parameter is unpacked, so the two are read in the order
    // the script wrote them.
    const String Text = PStr(Caller, 0);
    return Variant(S->AddObject(Text, ScriptObjectParam(Caller, 1)));
  }
  if (M == u"CLEAR") S->Clear();
  else if (M == u"DELETE") S->Delete(PInt(Caller, 0));
  else if (M == u"INDEXOF") return Variant(S->IndexOf(PStr(Caller, 0)));
  else if (M == u"INDEXOFNAME") return Variant(S->IndexOfName(PStr(Caller, 0)));
  else if (M == u"INDEXOFOBJECT") return Variant(S->IndexOfObject(ScriptObjectParam(Caller, 0)));
  else if (M == u"INSERT") S->Insert(PInt(Caller, 0), PStr(Caller, 1));
  else if (M == u"INSERTOBJECT") {
    // Three parameters are read one after another for a fixed order; the object comes last, inside
    // the call.
    const Integer Index = PInt(Caller, 0);
    const String Text = PStr(Caller, 1);
    S->InsertObject(Index, Text, ScriptObjectParam(Caller, 2));
  } else if (M == u"LOADFROMFILE") LoadScriptStrings(S, PStr(Caller, 0));
  else if (M == u"LOADFROMSTREAM") LoadScriptStrings(S, StreamParam(Caller, 0));
  else if (M == u"SAVETOFILE") SaveScriptStrings(S, PStr(Caller, 0));
  else if (M == u"MOVE") S->Move(PInt(Caller, 0), PInt(Caller, 1));
  else if (M == u"SAVETOSTREAM") SaveScriptStrings(S, StreamParam(Caller, 0));
  else if (M == u"NAMES.GET") return Variant(S->Names(PInt(Caller, 0)));
  else if (M == u"VALUES.GET") return Variant(S->Values(PStr(Caller, 0)));
  else if (M == u"VALUES.SET") S->SetValues(PStr(Caller, 0), PStr(Caller, 1));
  else if (M == u"OBJECTS.GET") return ScriptObjectOfPointer(S->Objects(PInt(Caller, 0)));
  else if (M == u"OBJECTS.SET") {
    const Integer Index = PInt(Caller, 0);
    S->SetObjects(Index, ScriptObjectParam(Caller, 1));
  } else if (M == u"STRINGS.GET") return Variant(S->Strings(PInt(Caller, 0)));
  else if (M == u"STRINGS.SET") S->SetStrings(PInt(Caller, 0), PStr(Caller, 1));
  return Variant(0);
}

// Holds just what TStringList adds to TStrings; the shared members stay with StringsMethods.
Variant StringListMethods(TObject* I, TClass, const String& M, TfsMethodHelper* Caller) {
  auto* S = static_cast<TStringList*>(I);
  if (M == u"FIND") {
    // Find fills this through a reference. Starting at 0 gives the script a defined number even if
    // Find leaves it alone.
    Integer Index = 0;
    const bool Found = S->Find(PStr(Caller, 0), Index);
    // Parameter 1 is declared var, so the index is written back to the script. This happens
    // whether or not the text was found; the Boolean result tells the two cases apart.
    Caller->SetVParam(1, Variant(Index));
    return Variant(Found);
  }
  if (M == u"SORT") S->Sort();
  return Variant(0);
}

// READ and WRITE have helpers of their own because scripts hold stream data as text. The other two
// work on numbers and objects.
Variant StreamMethods(TObject* I, TClass, const String& M, TfsMethodHelper* Caller) {
  auto* S = static_cast<TStream*>(I);
  if (M == u"READ") return StreamRead(S, Caller);
  if (M == u"WRITE") return StreamWrite(S, Caller);
  if (M == u"SEEK") {
    const Int64 Offset = P(Caller, 0).AsInt64();
    const Integer Origin = PInt(Caller, 1);
    // The number comes from the script and is cast to an enum next, so it is checked first.
    // Origins 0, 1 and 2, the values of soFromBeginning, soFromCurrent and soFromEnd, pass, and 3
    // raises the error.
    if (Origin < soBeginning || Origin > soEnd)
      throw EStreamError(u"Invalid seek origin " + IntToStr(Origin));
    return Variant(S->Seek(Offset, TSeekOrigin(Origin)));
  }
  if (M == u"COPYFROM") return Variant(S->CopyFrom(StreamParam(Caller, 0), P(Caller, 1).AsInt64()));
  return Variant(0);
}

// Builds the stream directly rather than through Construct, since this constructor needs a file
// name and a mode.
Variant FileStreamMethods(TObject*, TClass, const String& M, TfsMethodHelper* Caller) {
  if (M == u"CREATE") {
    const String Name = PStr(Caller, 0);
    // The mode is cut to 16 bits, which holds the largest registered constant: fmCreate is 0xFF00,
    // and together with fmShareExclusive it makes 0xFF10.
    return Obj(new TFileStream(Name, Word(PInt(Caller, 1))));
  }
  return Variant(0);
}

// The stream forms take their argument through StreamParam, so a nil stream raises an error before
// the memory stream is changed.
Variant MemoryStreamMethods(TObject* I, TClass, const String& M, TfsMethodHelper* Caller) {
  auto* S = static_cast<TMemoryStream*>(I);
  if (M == u"CLEAR") S->Clear();
  else if (M == u"LOADFROMSTREAM") S->LoadFromStream(StreamParam(Caller, 0));
  else if (M == u"LOADFROMFILE") S->LoadFromFile(PStr(Caller, 0));
  else if (M == u"SAVETOSTREAM") S->SaveToStream(StreamParam(Caller, 0));
  else if (M == u"SAVETOFILE") S->SaveToFile(PStr(Caller, 0));
  return Variant(0);
}

// The owner is handed to Construct along with the class, so the new component gets it while it is
// being built.
Variant ComponentMethods(TObject*, TClass C, const String& M, TfsMethodHelper* Caller) {
  if (M == u"CREATE")
    return Obj(Construct(C, TComponent::StaticClass(),
                         ScriptObjectParam(Caller, 0, TComponent::StaticClass())));
  return Variant(0);
}

// The counterpart of StreamParam for XML items: AddItem and InsertItem never see a null item.
TfsXMLItem* XmlItemParam(TfsMethodHelper* Caller, Integer Index) {
  auto* Item = static_cast<TfsXMLItem*>(ScriptObjectParam(Caller, Index, TfsXMLItem::StaticClass()));
  if (!Item) throw EInvalidPointer(u"Invalid object reference");
  return Item;
}

Variant XmlItemMethods(TObject* I, TClass, const String& M, TfsMethodHelper* Caller) {
  if (M == u"CREATE") return Obj(new TfsXMLItem);
  auto* X = static_cast<TfsXMLItem*>(I);
  if (M == u"ADDITEM") X->AddItem(XmlItemParam(Caller, 0));
  else if (M == u"CLEAR") X->Clear();
  else if (M == u"INSERTITEM") {
    // The index is read before the item is checked, so a nil item raises its error with the tree
    // still unchanged.
    const Integer Index = PInt(Caller, 0);
    X->InsertItem(Index, XmlItemParam(Caller, 1));
  } else if (M == u"ADD") return Obj(X->Add());
  else if (M == u"FIND") return Variant(X->Find(PStr(Caller, 0)));
  else if (M == u"FINDITEM") return Obj(X->FindItem(PStr(Caller, 0)));
  else if (M == u"ROOT") return Obj(X->Root());
  else if (M == u"ITEMS.GET") return Obj(X->Items(PInt(Caller, 0)));
  else if (M == u"PROP.GET") return Variant(X->Prop(PStr(Caller, 0)));
  else if (M == u"PROP.SET") X->SetProp(PStr(Caller, 0), PStr(Caller, 1));
  return Variant(0);
}

// The document only loads, saves and is created here; its tree is reached through the Root
// property in ReadClassProp.
Variant XmlDocumentMethods(TObject* I, TClass, const String& M, TfsMethodHelper* Caller) {
  if (M == u"CREATE") return Obj(new TfsXMLDocument);
  auto* D = static_cast<TfsXMLDocument*>(I);
  if (M == u"SAVETOSTREAM") D->SaveToStream(StreamParam(Caller, 0));
  else if (M == u"LOADFROMSTREAM") D->LoadFromStream(StreamParam(Caller, 0));
  else if (M == u"SAVETOFILE") D->SaveToFile(PStr(Caller, 0));
  else if (M == u"LOADFROMFILE") D->LoadFromFile(PStr(Caller, 0));
  return Variant(0);
}

// The reader for the plain properties of every class registered here. C is compared exactly, with
// no look at ancestors, so it has to be the class that declares the property: Count of a
// TStringList is found under TStrings and not under TStringList.
Variant ReadClassProp(TObject* I, TClass C, const String& N) {
  if (!I) return Null();  // no object: nothing to read
  if (C == TCollection::StaticClass()) {
    if (N == u"COUNT") return Variant(static_cast<TCollection*>(I)->Count());
  } else if (C == TList::StaticClass()) {
    if (N == u"COUNT") return Variant(static_cast<TList*>(I)->Count());
  } else if (C == TStrings::StaticClass()) {
    auto* S = static_cast<TStrings*>(I);
    if (N == u"COMMATEXT") return Variant(S->CommaText());
    if (N == u"COUNT") return Variant(S->Count());
    if (N == u"TEXT") return Variant(S->Text());
  } else if (C == TStringList::StaticClass()) {
    auto* S = static_cast<TStringList*>(I);
    if (N == u"DUPLICATES") return Variant(Integer(S->Duplicates()));
    if (N == u"SORTED") return Variant(S->Sorted());
  } else if (C == TStream::StaticClass()) {
    auto* S = static_cast<TStream*>(I);
    if (N == u"POSITION") return Variant(S->Position());
    if (N == u"SIZE") return Variant(S->Size());
  } else if (C == TComponent::StaticClass()) {
    if (N == u"OWNER") return Obj(static_cast<TComponent*>(I)->Owner());
  } else if (C == TfsXMLItem::StaticClass()) {
    auto* X = static_cast<TfsXMLItem*>(I);
    // Data is a bare pointer in the item, so it takes the same way back to a script value as the
    // items of a TList.
    if (N == u"DATA") return ScriptObjectOfPointer(X->Data());
    if (N == u"COUNT") return Variant(X->Count());
    if (N == u"NAME") return Variant(X->Name());
    if (N == u"PARENT") return Obj(X->Parent());
    if (N == u"TEXT") return Variant(X->Text());
  } else if (C == TfsXMLDocument::StaticClass()) {
    if (N == u"ROOT") return Obj(static_cast<TfsXMLDocument*>(I)->Root());
  }
  // A class or name without a branch reads as 0. A new property therefore needs a branch here as
  // well as its AddProperty call.
  return Variant(0);
}

// The writer for the properties registered with Set. It picks by the exact class like
// ReadClassProp, and a name without a branch is ignored without an error.
void WriteClassProp(TObject* I, TClass C, const String& N, const Variant& V) {
  // Unlike reading, which gives Null for a missing object, writing to nil raises an error, so that
  // an assignment is not lost unnoticed.
  if (!I) throw EfsScriptError(u"Object reference is nil when writing " + N);
  if (C == TStrings::StaticClass()) {
    auto* S = static_cast<TStrings*>(I);
    if (N == u"COMMATEXT") S->SetCommaText(VarToStr(V));
    else if (N == u"TEXT") S->SetText(VarToStr(V));
  } else if (C == TStringList::StaticClass()) {
    auto* S = static_cast<TStringList*>(I);
    if (N == u"DUPLICATES") {
      // Checked as a plain number before the cast below, since a script can assign any integer to
      // the property.
      const Integer D = V.AsInteger();
      // Only the three modes: any other value would leave the list in no defined mode.
      if (D < dupIgnore || D > dupError)
        throw ERangeError(u"Duplicates must be dupIgnore, dupAccept or dupError, not " +
                          IntToStr(D));
      S->SetDuplicates(TDuplicates(D));
    } else if (N == u"SORTED") S->SetSorted(V.AsBoolean());
  } else if (C == TStream::StaticClass()) {
    if (N == u"POSITION") static_cast<TStream*>(I)->SetPosition(V.AsInt64());
  } else if (C == TfsXMLItem::StaticClass()) {
    auto* X = static_cast<TfsXMLItem*>(I);
    if (N == u"DATA") {
      TObject* O = VarToObject(V);
      // The object is noted together with its script value before the item stores the pointer,
      // because the item itself keeps only the pointer.
      RememberScriptObject(O, V);
      X->SetData(O);
    } else if (N == u"NAME") X->SetName(VarToStr(V));
    else if (N == u"TEXT") X->SetText(VarToStr(V));
  }
}

}  // namespace

using binding::AddClass;

// Registers everything with the script AScript. Each class comes after the ancestor it names, so a
// new class must be put below its own ancestor. Parameter types are freer: the methods of TStrings
// mention TStream, which is registered further down.
TfsClassesFunctions::TfsClassesFunctions(TfsScript* AScript) : TfsRTTIModule(AScript) {
  TfsScript* S = AScript;
  // Open modes and share modes occupy different bits, so scripts can combine one of each:
  // fmOpenReadWrite with fmShareDenyWrite is 2 + 0x20 = 0x22.
  const struct {
    const Char* Name;
    Integer Value;
  } Consts[] = {{u"fmCreate", 0xFF00},        {u"fmOpenRead", 0},          {u"fmOpenWrite", 1},
                {u"fmOpenReadWrite", 2},      {u"fmShareExclusive", 0x10}, {u"fmShareDenyWrite", 0x20},
                {u"fmShareDenyNone", 0x40},   {u"soFromBeginning", 0},     {u"soFromCurrent", 1},
                {u"soFromEnd", 2}};
  for (const auto& C : Consts) S->AddConst(C.Name, u"Integer", Variant(C.Value));
  // The names must keep the order of the host's enum, because ReadClassProp and WriteClassProp
  // pass the values across as plain numbers.
  S->AddEnum(u"TDuplicates", u"dupIgnore, dupAccept, dupError");
  S->AddEnum(u"TPrinterOrientation", u"poPortrait, poLandscape");

  // A class already registered (by a host that came first) keeps its registration.
  auto Get = [](TObject* I, TClass C, const String& N) { return ReadClassProp(I, C, N); };
  // Neither lambda captures anything, so the same pair serves every class below; the class and the
  // name passed in pick the property.
  auto Set = [](TObject* I, TClass C, const String& N, const Variant& V) {
    WriteClassProp(I, C, N, V);
  };

  // The empty ancestor name makes this the root. Free and ClassName are declared only here.
  TfsClassVariable* C = AddClass(S, TObject::StaticClass(), u"");
  C->AddConstructor(u"constructor Create", Method(ObjectMethods));
  C->AddMethod(u"procedure Free", Method(ObjectMethods));
  C->AddMethod(u"function ClassName: String", Method(ObjectMethods));

  C = AddClass(S, TPersistent::StaticClass(), u"TObject");
  C->AddMethod(u"procedure Assign(Source: TPersistent)", Method(PersistentMethods));

  // Has no members of its own, but must be known as a class because Items of TCollection gives
  // values of this type.
  AddClass(S, TCollectionItem::StaticClass(), u"TPersistent");

  C = AddClass(S, TCollection::StaticClass(), u"TPersistent");
  C->AddMethod(u"procedure Clear", Method(CollectionMethods));
  C->AddProperty(u"Count", u"Integer", Get);
  // The final true marks the property as read-only. It goes with the indexed properties whose
  // handler has a .GET branch and no .SET branch; dropping it would let scripts make assignments
  // that do nothing.
  C->AddDefaultProperty(u"Items", u"Integer", u"TCollectionItem", Method(CollectionMethods), true);

  C = AddClass(S, TList::StaticClass(), u"TObject");
  // The member name in each syntax must match, in upper case, a branch of ListMethods. A method
  // declared without one would compile in scripts and return 0.
  for (const Char* Syntax :
       {u"function Add(Item: TObject): Integer", u"procedure Clear",
        u"procedure Delete(Index: Integer)", u"function IndexOf(Item: TObject): Integer",
        u"procedure Insert(Index: Integer; Item: TObject)",
        u"function Remove(Item: TObject): Integer"})
    C->AddMethod(Syntax, Method(ListMethods));
  C->AddProperty(u"Count", u"Integer", Get);
  C->AddDefaultProperty(u"Items", u"Integer", u"TObject", Method(ListMethods));

  C = AddClass(S, TStrings::StaticClass(), u"TPersistent");
  C->AddConstructor(u"constructor Create", Method(StringsMethods));
  for (const Char* Syntax :
       {u"function Add(const S: string): Integer",
        u"function AddObject(const S: string; AObject: TObject): Integer", u"procedure Clear",
        u"procedure Delete(Index: Integer)", u"function IndexOf(const S: string): Integer",
        u"function IndexOfName(const Name: string): Integer",
        u"function IndexOfObject(AObject: TObject): Integer",
        u"procedure Insert(Index: Integer; const S: string)",
        u"procedure InsertObject(Index: Integer; const S: string; AObject: TObject)",
        u"procedure LoadFromFile(const FileName: string)",
        u"procedure LoadFromStream(Stream: TStream)",
        u"procedure SaveToFile(const FileName: string)",
        u"procedure Move(CurIndex, NewIndex: Integer)",
        u"procedure SaveToStream(Stream: TStream)"})
    C->AddMethod(Syntax, Method(StringsMethods));
  C->AddProperty(u"CommaText", u"string", Get, Set);
  C->AddProperty(u"Count", u"Integer", Get);
  // Names is read-only because it is derived from the lines; Values below can be written and is
  // indexed by the name, not by a number.
  C->AddIndexProperty(u"Names", u"Integer", u"string", Method(StringsMethods), true);
  C->AddIndexProperty(u"Objects", u"Integer", u"TObject", Method(StringsMethods));
  C->AddIndexProperty(u"Values", u"String", u"string", Method(StringsMethods));
  C->AddDefaultProperty(u"Strings", u"Integer", u"string", Method(StringsMethods));
  C->AddProperty(u"Text", u"string", Get, Set);

  C = AddClass(S, TStringList::StaticClass(), u"TStrings");
  // The var on Index is what lets StringListMethods hand the found position back through
  // SetVParam.
  C->AddMethod(u"function Find(s: String; var Index: Integer): Boolean", Method(StringListMethods));
  C->AddMethod(u"procedure Sort", Method(StringListMethods));
  C->AddProperty(u"Duplicates", u"TDuplicates", Get, Set);
  C->AddProperty(u"Sorted", u"Boolean", Get, Set);

  C = AddClass(S, TStream::StaticClass(), u"TObject");
  // Buffer is a string, var in Read and plain in Write, which fits how StreamRead and StreamWrite
  // carry bytes as characters.
  for (const Char* Syntax : {u"function Read(var Buffer: string; Count: Longint): Longint",
                             u"function Write(Buffer: string; Count: Longint): Longint",
                             u"function Seek(Offset: Longint; Origin: Word): Longint",
                             u"function CopyFrom(Source: TStream; Count: Longint): Longint"})
    C->AddMethod(Syntax, Method(StreamMethods));
  C->AddProperty(u"Position", u"Longint", Get, Set);
  // Registered without a setter, so scripts can move the position of a stream but not change its
  // size.
  C->AddProperty(u"Size", u"Longint", Get);

  C = AddClass(S, TFileStream::StaticClass(), u"TStream");
  C->AddConstructor(u"constructor Create(Filename: String; Mode: Word)", Method(FileStreamMethods));

  C = AddClass(S, TMemoryStream::StaticClass(), u"TStream");
  for (const Char* Syntax :
       {u"procedure Clear", u"procedure LoadFromStream(Stream: TStream)",
        u"procedure LoadFromFile(Filename: String)", u"procedure SaveToStream(Stream: TStream)",
        u"procedure SaveToFile(Filename: String)"})
    C->AddMethod(Syntax, Method(MemoryStreamMethods));

  C = AddClass(S, TComponent::StaticClass(), u"TPersistent");
  C->AddConstructor(u"constructor Create(AOwner: TComponent)", Method(ComponentMethods));
  C->AddProperty(u"Owner", u"TComponent", Get);

  C = AddClass(S, TfsXMLItem::StaticClass(), u"TObject");
  C->AddConstructor(u"constructor Create", Method(XmlItemMethods));
  for (const Char* Syntax :
       {u"procedure AddItem(Item: TfsXMLItem)", u"procedure Clear",
        u"procedure InsertItem(Index: Integer; Item: TfsXMLItem)", u"function Add: TfsXMLItem",
        u"function Find(const Name: String): Integer",
        u"function FindItem(const Name: String): TfsXMLItem", u"function Root: TfsXMLItem"})
    C->AddMethod(Syntax, Method(XmlItemMethods));
  C->AddProperty(u"Data", u"Integer", Get, Set);
  C->AddProperty(u"Count", u"Integer", Get);
  C->AddDefaultProperty(u"Items", u"Integer", u"TfsXMLItem", Method(XmlItemMethods), true);
  C->AddIndexProperty(u"Prop", u"String", u"String", Method(XmlItemMethods));
  C->AddProperty(u"Name", u"String", Get, Set);
  C->AddProperty(u"Parent", u"TfsXMLItem", Get);
  C->AddProperty(u"Text", u"String", Get, Set);

  C = AddClass(S, TfsXMLDocument::StaticClass(), u"TObject");
  C->AddConstructor(u"constructor Create", Method(XmlDocumentMethods));
  for (const Char* Syntax :
       {u"procedure SaveToStream(Stream: TStream)", u"procedure LoadFromStream(Stream: TStream)",
        u"procedure SaveToFile(const FileName: String)",
        u"procedure LoadFromFile(const FileName: String)"})
    C->AddMethod(Syntax, Method(XmlDocumentMethods));
  C->AddProperty(u"Root", u"TfsXMLItem", Get);
}

// Writes the lines as UTF-8 with its byte order mark in front, so that LoadScriptStrings
// recognises the encoding without having to guess. The text "AB" becomes EF BB BF 41 42.
void SaveScriptStrings(TStrings* Lines, TStream* Stream) {
  if (!Stream) throw EStreamError(u"No destination stream");
  TBytes bytes = TEncoding::UTF8()->GetPreamble();
  const TBytes text = TEncoding::UTF8()->GetBytes(Lines->Text());
  bytes.insert(bytes.end(), text.begin(), text.end());
  // Mark and text go out in one call, as one block.
  Stream->WriteBuffer(bytes.data(), Int64(bytes.size()));
}

// The file form shares the stream form, so both write the same bytes.
void SaveScriptStrings(TStrings* Lines, const String& FileName) {
  TSafeFileStream stream(FileName);
  SaveScriptStrings(Lines, &stream);
  // Reached only when the writing raised nothing; an exception above leaves the function without a
  // commit.
  stream.Commit();
}

// Replaces the lines with the decoded content of the stream. A byte order mark decides the
// encoding; without one, the bytes themselves are tested.
void LoadScriptStrings(TStrings* Lines, TStream* Stream) {
  if (!Stream) throw EStreamError(u"No source stream");
  const TBytes bytes = ReadAllBytes(Stream);
  TEncoding* encoding = nullptr;
  // The result is the length of the mark, which is 3 for UTF-8, and encoding is set to match it.
  const Integer skip = TEncoding::GetBufferEncoding(bytes, encoding, nullptr);
  // Without a mark, bytes that form valid UTF-8 are read as such, and others in the default
  // encoding. The pair C3 A9 passes as one character, while a lone E9 followed by a plain letter
  // fails the test and goes to the default.
  if (skip == 0)
    encoding = IsValidUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
                   ? TEncoding::UTF8()
                   : TEncoding::Default();
  // The mark is skipped, so it does not end up as a character at the start of the first line.
  Lines->SetText(encoding->GetString(bytes.data() + skip, bytes.size() - size_t(skip)));
}

void LoadScriptStrings(TStrings* Lines, const String& FileName) {
  // Opened for reading only, asking that others do not write to the file while it is being read.
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadScriptStrings(Lines, &stream);
}
