// The binary component stream at the level of properties and components: reading and writing
// published properties through the run-time type information, collections, string lists,
// custom property data, component entries and the fix-up of component references.
#include <algorithm>
#include <mutex>

#include "platform/classes/Collections.h"
#include "platform/classes/Component.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FilerInternal.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/classes/Variants.h"
#include "platform/rtl/ScopeGuards.h"

namespace {

// A property error already carrying its context ("Error reading X.Y: ..."): outer levels pass
// it on unchanged instead of wrapping it again.
class EReadPropertyError : public EReadError {
 public:
  using EReadError::EReadError;
  // Handlers that look at the class name see an ordinary EReadError; the subclass exists only so
  // that ReadProperty can tell a message that already has its context from a plain one.
  String ClassName() const override { return u"EReadError"; }
};

using FilerInternal::MaxNesting;
using FilerInternal::SameIdent;

// Characters and enumerations may also be stored as their numbers.
bool IsIntegerValue(TValueType t) { return t == vaInt8 || t == vaInt16 || t == vaInt32 || t == vaInt64; }

// The result holds at least one part, so callers may use parts[0] and back() unchecked.
// "Font.Size" gives "Font" and "Size", "A..B" gives "A", "" and "B", and an empty string gives one
// empty part.
std::vector<String> SplitDots(const String& s) {
  std::vector<String> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = s.find(u'.', start);
    parts.push_back(s.substr(start, dot == String::npos ? String::npos : dot - start));
    if (dot == String::npos) break;
    start = dot + 1;
  }
  return parts;
}

// Finds a component reference: "Name" among Root's components (or Root itself), "Form.Name"
// from Root or a global component, further parts among the owned components.
TComponent* ResolveReference(TComponent* Root, const String& Name) {
  if (Name.empty()) return nullptr;
  std::vector<String> parts = SplitDots(Name);
  TComponent* c = nullptr;
  size_t i = 0;
  // A name without a dot is looked up relative to Root only, so with no Root it stays unresolved
  // even if a global component has that name.
  if (parts.size() == 1) {
    if (!Root) return nullptr;
    if (SameIdent(Root->Name(), parts[0])) return Root;
    return Root->FindComponent(parts[0]);
  }
  // Root wins over a global component of the same name. For "Form2.Table1" the first part selects
  // the form and the loop then asks it for "Table1"; a part that is not found makes c null, which
  // ends the loop and gives an unresolved reference.
  if (Root && SameIdent(Root->Name(), parts[0])) c = Root;
  else c = FindGlobalComponent(parts[0]);
  for (i = 1; c && i < parts.size(); ++i) c = c->FindComponent(parts[i]);
  return c;
}

// Pending references that name components of roots not loaded yet. A watcher component hears
// when a component the entries depend on is freed and drops those entries.
struct TGlobalFixup {
  TPersistent* Instance;
  const TPropInfo* Prop;
  TComponent* Component;  // the component that was read (owns or is Instance)
  TComponent* Root;
  String Name;
};

// Holds the global list and, being a component, can receive free notifications. An entry keeps raw
// pointers, so it has to go as soon as its component or root does, or a later
// GlobalFixupReferences would set a property on freed memory.
class TFixupWatcher : public TComponent {
  TESSOR_CLASS(TFixupWatcher, TComponent)
 public:
  TFixupWatcher() : TComponent(nullptr) {}
  std::vector<TGlobalFixup> Items;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    // Instance is not compared here: when it is a sub-object rather than a component, its lifetime
    // is followed through Component.
    if (Operation == opRemove)
      std::erase_if(Items, [AComponent](const TGlobalFixup& f) {
        return f.Component == AComponent || f.Root == AComponent;
      });
    TComponent::Notification(AComponent, Operation);
  }
};

TESSOR_IMPLEMENT_CLASS(TFixupWatcher, TComponent)

std::recursive_mutex GlobalFixupLock;
TFixupWatcher* GlobalWatcher = nullptr;

// Makes the watcher on first use. The caller must hold GlobalFixupLock, since the check and the
// creation are not guarded here.
TFixupWatcher& Watcher() {
  if (!GlobalWatcher) GlobalWatcher = new TFixupWatcher();
  return *GlobalWatcher;
}

void AddGlobalFixup(const TGlobalFixup& f) {
  std::lock_guard<std::recursive_mutex> lock(GlobalFixupLock);
  TFixupWatcher& w = Watcher();
  // Both components the entry depends on are watched before it joins the list. The second
  // registration is left out when the root itself was the component read.
  if (f.Component) f.Component->FreeNotification(&w);
  if (f.Root && f.Root != f.Component) f.Root->FreeNotification(&w);
  w.Items.push_back(f);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Global fix-ups

void GlobalFixupReferences() {
  std::lock_guard<std::recursive_mutex> lock(GlobalFixupLock);
  if (!GlobalWatcher) return;
  // The entries are taken out of the list before any setter runs. The lock is recursive, so a
  // setter that comes back into these functions on the same thread works on the emptied list and
  // not on the one being walked.
  std::vector<TGlobalFixup> pending = std::move(GlobalWatcher->Items);
  GlobalWatcher->Items.clear();
  std::vector<TGlobalFixup> left;
  for (TGlobalFixup& f : pending) {
    TComponent* target = ResolveReference(f.Root, f.Name);
    if (!target) {
      // The move takes only the name away; the raw pointers in f stay readable, which the clean-up
      // loop over pending at the end relies on.
      left.push_back(std::move(f));
      continue;
    }
    try {
      SetObjectProp(f.Instance, f.Prop, target);
    } catch (const Exception&) {
      // A reference of the wrong class stays unset, as an unresolved one does.
    }
  }
  // Unresolved entries are appended, not assigned, so entries added while the setters ran are
  // kept.
  GlobalWatcher->Items.insert(GlobalWatcher->Items.end(), left.begin(), left.end());
  // Stop watching components no entry depends on any more.
  auto used = [&](TComponent* c) {
    for (const TGlobalFixup& f : GlobalWatcher->Items)
      if (f.Component == c || f.Root == c) return true;
    return false;
  };
  // An entry that was resolved may share its component or root with one still waiting, so a
  // component is released only when no remaining entry names it.
  for (const TGlobalFixup& f : pending) {
    for (TComponent* c : {f.Component, f.Root})
      if (c && !used(c)) c->RemoveFreeNotification(GlobalWatcher);
  }
}

// An entry goes when Root is where it was read or is the component read, or when its name starts
// with RootName. With RootName "Form2", "Form2.Table1" is dropped but "Table1" stays, because a
// single part refers to the entry's own root. A null Root and an empty name remove nothing.
void RemoveFixupReferences(TComponent* Root, const String& RootName) {
  std::lock_guard<std::recursive_mutex> lock(GlobalFixupLock);
  if (!GlobalWatcher) return;
  std::erase_if(GlobalWatcher->Items, [&](const TGlobalFixup& f) {
    if (Root && (f.Root == Root || f.Component == Root)) return true;
    if (!RootName.empty()) {
      std::vector<String> parts = SplitDots(f.Name);
      return parts.size() > 1 && SameIdent(parts[0], RootName);
    }
    return false;
  });
}

void RemoveAllFixupReferences() {
  std::lock_guard<std::recursive_mutex> lock(GlobalFixupLock);
  // Deleting the watcher drops its entries with it. The pointer must be cleared so that the next
  // pending reference makes a new watcher.
  delete GlobalWatcher;
  GlobalWatcher = nullptr;
}

// ---------------------------------------------------------------------------------------------
// TReader: properties

TReader::~TReader() {
  // An exception must not leave a destructor, as that would end the program.
  try {
    FlushBuffer();
  } catch (...) {
    // A stream that cannot seek back keeps the position it has.
  }
}

void TReader::SetRoot(TComponent* Value) { TFiler::SetRoot(Value); }

// Without a handler, or with one that leaves handled alone, the answer is false and the caller
// raises the error. A handler that sets it to true takes on that the value, reference or component
// is left out.
bool TReader::Error(const String& Message) {
  bool handled = false;
  if (OnError) OnError(this, Message, handled);
  return handled;
}

TClass TReader::FindComponentClass(const String& ClassName) {
  // Registered classes come first; the event is asked only for names the registry does not know.
  // Whatever it supplies still has to pass the component check below, since the callers go on to
  // use the object as a TComponent.
  TClass c = GetClass(ClassName);
  if (!c && OnFindComponentClass) OnFindComponentClass(this, ClassName, c);
  if (!c) throw EClassNotFound(u"Class " + ClassName + u" not found");
  if (!c->InheritsFrom(TComponent::StaticClass()))
    throw EReadError(u"Class " + ClassName + u" is not a component class");
  return c;
}

String TReader::PropertyContext(const String& PropName) const {
  // For the component "Button1" and the path "Font.Size" this gives "Error reading
  // Button1.Font.Size: ", with the message to follow.
  return u"Error reading " + FInstanceName + u"." + PropName + u": ";
}

void TReader::DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc,
                             bool) {
  // ReadProperty puts the wanted name in FPropName and calls the object's DefineProperties, which
  // offers its names one after another. The first match reads the value; FDefinedFound then makes
  // later offers of the same name do nothing, as the value is already consumed.
  if (!FDefinedFound && ReadData && SameIdent(Name, FPropName)) {
    FDefinedFound = true;
    ReadData(this);
  }
}

void TReader::DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc,
                                   bool) {
  if (!FDefinedFound && ReadData && SameIdent(Name, FPropName)) {
    FDefinedFound = true;
    // The whole block is taken from the stream first, so a ReadData that leaves part of it unread
    // does not put the reader out of step with the next property.
    TBytesStream data(ReadBinary());
    ReadData(&data);
  }
}

// Walks the dotted path to the object that owns the last part, then sets a published property
// there or, failing that, offers the name to DefineProperties. An error gets its context here and
// goes to OnError, and the value is skipped if it was handled.
void TReader::ReadProperty(TPersistent* Instance) {
  String path = ReadStr();
  // Remembered after the name and before the value, so that a handled error can go back to a point
  // where SkipValue finds a complete value.
  Int64 valueStart = Position();
  try {
    std::vector<String> parts = SplitDots(path);
    TPersistent* target = Instance;
    // All parts but the last must be readable object properties. For "Font.Size" the loop runs
    // once and target becomes the Font object; a plain name leaves target at Instance. A null or
    // non-persistent object on the way ends up as "does not exist".
    for (size_t i = 0; target && i + 1 < parts.size(); ++i) {
      const TPropInfo* p = GetPropInfo(target, parts[i]);
      if (!p || p->Kind() != tkClass || !p->HasGetter()) {
        target = nullptr;
        break;
      }
      target = dynamic_cast<TPersistent*>(GetObjectProp(target, p));
    }
    const TPropInfo* prop = target ? GetPropInfo(target, parts.back()) : nullptr;
    if (prop) {
      ReadPropValue(target, prop);
    } else {
      bool found = false;
      if (target) {
        // Both fields are restored at the end of the block, because ReadData may itself read
        // properties through this method and would otherwise overwrite the outer search.
        TRestoreValue<String> asked(FPropName, parts.back());
        TRestoreValue<bool> defined(FDefinedFound, false);
        target->DefineProperties(this);
        // Copied while the block is still open, since leaving it puts the old FDefinedFound back.
        found = FDefinedFound;
      }
      if (!found) throw EReadError(u"Property " + path + u" does not exist");
    }
  } catch (const EReadPropertyError&) {
    // An inner ReadProperty, such as one for a collection item, has already offered this error to
    // OnError and been refused, so it is not offered or wrapped a second time.
    throw;
  } catch (const Exception& e) {
    String message = PropertyContext(path) + e.Message();
    if (!Error(message)) throw EReadPropertyError(message);
    // The failure may have come with the value half read or fully read. Going back to its start
    // makes the skip end exactly at the next property in either case.
    SeekTo(valueStart);
    SkipValue();
  }
}

void TReader::ReadPropValue(TPersistent* Instance, const TPropInfo* PropInfo) {
  PTypeInfo type = PropInfo->PropType;
  switch (PropInfo->Kind()) {
    case tkInteger: {
      // An integer property may be stored as a symbolic name. It is accepted only when its type
      // has a registered conversion that knows the name.
      if (NextValue() == vaIdent) {
        String ident = ReadIdent();
        const TIdentToInt* toInt = FindIdentToInt(type);
        Integer v = 0;
        if (!toInt || !(*toInt)(ident, v)) throw EReadError(u"Invalid property value");
        SetOrdProp(Instance, PropInfo, v);
      } else {
        SetOrdProp(Instance, PropInfo, ReadInt64());
      }
      break;
    }
    case tkChar:
    case tkWChar: {
      if (IsIntegerValue(NextValue()))
        SetOrdProp(Instance, PropInfo, ReadInt64());
      else
        SetOrdProp(Instance, PropInfo, ReadChar());
      break;
    }
    case tkEnumeration: {
      if (IsIntegerValue(NextValue()))
        SetOrdProp(Instance, PropInfo, ReadInt64());
      else
        SetEnumProp(Instance, PropInfo, ReadIdent());
      break;
    }
    case tkSet: {
      std::vector<String> names = ReadSetNames();
      Int64 bits = 0;
      for (const String& n : names) {
        // Each name becomes the bit of its ordinal: elements with the ordinals 0 and 3 give 1 | 8
        // = 9. An ordinal outside 0..63 is rejected before the shift, because it has no bit in the
        // 64-bit mask.
        Integer v = GetEnumValue(type->CompType, n);
        if (v < 0 || v > 63) throw EReadError(u"Invalid property value: " + n);
        bits |= Int64(1) << v;
      }
      SetOrdProp(Instance, PropInfo, bits);
      break;
    }
    case tkFloat:
      if (type->FloatType == ftCurr) {
        Currency c = ReadCurrency();
        // The currency setter takes the exact scaled integer. It is called directly, so the class
        // of Instance is checked first. Without it the value goes through a float: a stored 125000
        // becomes 12.5.
        if (PropInfo->SetCurr) {
          if (!Instance->InheritsFrom(PropInfo->ClassType)) throw EReadError(u"Invalid property value");
          PropInfo->SetCurr(Instance, c);
        } else {
          SetFloatProp(Instance, PropInfo, Extended(c.Value) / 10000);
        }
      } else if (type->IsDateTime()) {
        SetFloatProp(Instance, PropInfo, ReadDate());
      } else {
        SetFloatProp(Instance, PropInfo, ReadFloat());
      }
      break;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: SetStrProp(Instance, PropInfo, ReadString()); break;
    case tkInt64: SetInt64Prop(Instance, PropInfo, ReadInt64()); break;
    case tkVariant: SetVariantProp(Instance, PropInfo, ReadVariant()); break;
    case tkClass: ReadComponentProperty(Instance, PropInfo); break;
    case tkMethod: {
      String name = ReadIdent();
      // ReadIdent gives the nil value type back as its name, and WriteMethodProperty writes it
      // when a descendant clears an inherited event, so the handler is removed here.
      if (name == u"nil") {
        SetMethodProp(Instance, PropInfo, TMethod());
        break;
      }
      // Handlers are methods of the root, whichever component the event belongs to. If the root
      // has none of that name, OnFindMethod may supply one, or set error to false to leave the
      // property as it was.
      TMethod m = FRoot ? MethodByName(FRoot, name) : TMethod();
      if (!m.Assigned()) {
        bool error = true;
        if (OnFindMethod) OnFindMethod(this, name, m, error);
        if (!m.Assigned() && error) throw EMethodNotFound(u"Method " + name + u" not found");
      }
      if (m.Assigned()) SetMethodProp(Instance, PropInfo, m);
      break;
    }
    default: throw EReadError(u"Property " + PropInfo->Name + u" cannot be read from a stream");
  }
}

void TReader::ReadComponentProperty(TPersistent* Instance, const TPropInfo* PropInfo) {
  TValueType t = NextValue();
  if (t == vaNil) {
    ReadValue();
    SetObjectProp(Instance, PropInfo, nullptr);
  } else if (t == vaIdent) {
    String name = ReadIdent();
    if (OnReferenceName) OnReferenceName(this, name);
    // The property cannot be set yet, as the component it names may come later in the stream. The
    // fix-up also records a component to watch: Instance itself, or for a sub-object the component
    // most recently added to FLoaded, with the root as a fallback.
    TComponent* component = dynamic_cast<TComponent*>(Instance);
    if (!component) component = FLoaded.empty() ? FRoot : FLoaded.back();
    FFixups.push_back(TFixup{Instance, PropInfo, component, name});
  } else if (t == vaCollection) {
    // The collection must already exist in its owner; it is filled in place and never created or
    // replaced here.
    auto* collection = dynamic_cast<TCollection*>(GetObjectProp(Instance, PropInfo));
    if (!collection) throw EReadError(u"Invalid property value");
    ReadCollection(collection);
  } else {
    throw EReadError(u"Invalid property value");
  }
}

void TReader::ReadCollection(TCollection* Collection) {
  // ReadComponentProperty only peeks at the type byte, while other callers may have consumed it;
  // both are accepted.
  if (NextValue() == vaCollection) ReadValue();
  if (++FDepth > MaxNesting) throw EReadError(u"Invalid stream format");
  // Every way out of the try block passes one EndUpdate and one depth decrement, so a failed read
  // does not leave the collection locked for updates.
  Collection->BeginUpdate();
  try {
    Collection->Clear();
    while (!EndOfList()) {
      TValueType t = NextValue();
      // An integer in front of an item is read and dropped; items are added in stream order.
      if (t == vaInt8 || t == vaInt16 || t == vaInt32) ReadInteger();
      ReadListBegin();
      TCollectionItem* item = Collection->Add();
      while (!EndOfList()) ReadProperty(item);
      ReadListEnd();
    }
    ReadListEnd();
  } catch (...) {
    Collection->EndUpdate();
    --FDepth;
    throw;
  }
  Collection->EndUpdate();
  --FDepth;
}

void TReader::ReadPropertiesOf(TPersistent* Instance) {
  while (!EndOfList()) ReadProperty(Instance);
  ReadListEnd();
}

void TReader::FixupReferences() {
  // The list is moved out first, so references recorded while a setter runs are not added to the
  // vector being walked.
  std::vector<TFixup> fixups = std::move(FFixups);
  FFixups.clear();
  for (const TFixup& f : fixups) {
    TComponent* target = ResolveReference(FRoot, f.Name);
    if (target) {
      try {
        SetObjectProp(f.Instance, f.Prop, target);
      } catch (const Exception& e) {
        String message = u"Error reading " + f.Prop->Name + u": " + e.Message();
        if (!Error(message)) throw EReadPropertyError(message);
      }
    } else {
      // A target that is not there yet is no error. The entry keeps FRoot, so a later
      // GlobalFixupReferences resolves the name from the same starting point.
      AddGlobalFixup(TGlobalFixup{f.Instance, f.Prop, f.Component, FRoot, f.Name});
    }
  }
}

// ---------------------------------------------------------------------------------------------
// TReader: components

void TReader::SkipComponent(bool SkipHeader) {
  if (++FDepth > MaxNesting) throw EReadError(u"Invalid stream format");
  // SkipHeader is false when ReadComponent has already taken the prefix and both names; nested
  // entries are skipped with their headers. The two loops then pass over the properties and the
  // children, each up to its own end marker.
  if (SkipHeader) {
    TFilerFlags flags;
    Integer pos = 0;
    ReadPrefix(flags, pos);
    ReadStr();
    ReadStr();
  }
  while (!EndOfList()) SkipProperty();
  ReadListEnd();
  while (!EndOfList()) SkipComponent(true);
  ReadListEnd();
  --FDepth;
}

// Reads the two lists that follow an entry's header, calling ReadComponent for each child, which
// comes back here through ReadState. The depth count limits how deep a malformed stream can drive
// this recursion.
void TReader::ReadData(TComponent* Instance) {
  if (++FDepth > MaxNesting) throw EReadError(u"Invalid stream format");
  TScopeExit left([this] { --FDepth; });
  TRestoreValue<String> instanceName(FInstanceName, Instance->Name().empty() ? Instance->ClassName() : Instance->Name());
  ReadPropertiesOf(Instance);
  // The children belong to the component's child owner and parent.
  TRestoreValue<TComponent*> owner(FOwner, Instance->GetChildOwner());
  // An instance that names no child owner leaves its children to the root. A null child parent is
  // kept, and ReadComponent then sets neither parent nor order.
  if (!FOwner) FOwner = FRoot;
  TRestoreValue<TComponent*> parent(FParent, Instance->GetChildParent());
  while (!EndOfList()) ReadComponent(nullptr);
  ReadListEnd();
}

// Reads the header, finds or makes the component, links it to owner and parent, then lets its
// ReadState read the rest. The result is null only when creating or finding it failed and OnError
// handled that.
TComponent* TReader::ReadComponent(TComponent* Component) {
  TFilerFlags flags = 0;
  Integer childPos = 0;
  ReadPrefix(flags, childPos);
  String className = ReadStr();
  String name = ReadStr();
  TComponent* result = Component;
  bool created = false;
  if (!result) {
    try {
      if (flags & ffInherited) {
        // An inherited entry describes changes to a component that already exists, so it is looked
        // up by name and its class name serves only the event.
        result = FOwner ? FOwner->FindComponent(name) : nullptr;
        if (!result && OnAncestorNotFound) OnAncestorNotFound(this, name, GetClass(className), result);
        if (!result) throw EReadError(u"Ancestor for '" + name + u"' not found");
      } else {
        TClass cls = FindComponentClass(className);
        if (OnCreateComponent) OnCreateComponent(this, cls, result);
        if (!result) {
          std::unique_ptr<TObject> obj(CreateObject(cls, FOwner));
          result = dynamic_cast<TComponent*>(obj.get());
          if (!result) throw EReadError(u"Class " + className + u" is not a component class");
          obj.release();  // its owner's, or freed below when reading it fails
        }
        created = true;
      }
    } catch (const Exception& e) {
      if (!Error(e.Message())) throw;
      // The header is consumed but the body is not. Skipping it, children included, leaves the
      // stream at the next sibling entry.
      SkipComponent(false);
      return nullptr;
    }
  }
  // A component made here that no owner took goes again when reading it fails.
  TScopeExit discard([&] {
    if (created && !result->Owner()) {
      // The pointer leaves FLoaded before the object is deleted, since later clean-up walks that
      // list. A component with an owner is left to that owner.
      std::erase(FLoaded, result);
      delete result;
    }
  });
  // An inherited component was found by its name and keeps it. One passed in by the caller is
  // renamed only if it has no name.
  if (!(flags & ffInherited) && (created || result->Name().empty())) {
    if (OnSetName) OnSetName(this, result, name);
    result->SetName(name);
  }
  if (FParent && result != FParent && result->HasParent()) result->SetParentComponent(FParent);
  // The order is set after the parent, because the position counts among the parent's children.
  if ((flags & ffChildPos) && FParent) FParent->SetChildOrder(result, childPos);
  if (flags & ffInline) result->SetInline(true);
  result->FComponentState.Include(csLoading).Include(csReading);
  // Added before its children are read, so a parent comes ahead of them in FLoaded. The search
  // keeps a component that is read twice from getting Loaded twice.
  if (std::find(FLoaded.begin(), FLoaded.end(), result) == FLoaded.end()) FLoaded.push_back(result);
  result->ReadState(this);
  discard.Dismiss();
  // csLoading stays set: only LoadedAll clears it, once references are resolved.
  result->FComponentState.Exclude(csReading);
  return result;
}

void TReader::ReadComponents(TComponent* AOwner, TComponent* AParent,
                             const std::function<void(TComponent*)>& Proc) {
  {
    TRestoreValue<TComponent*> owner(FOwner, AOwner);
    TRestoreValue<TComponent*> parent(FParent, AParent);
    while (!EndOfList()) {
      TComponent* c = ReadComponent(nullptr);
      if (c && Proc) Proc(c);
    }
    ReadListEnd();
    // References are resolved before LoadedAll, so that a Loaded method finds the properties that
    // point to other components set. By then the inner block has also restored the previous owner
    // and parent.
    FixupReferences();
  }
  LoadedAll();
}

void TReader::LoadedAll() {
  // Working on a moved list lets a Loaded method use this reader again without disturbing the
  // loop.
  std::vector<TComponent*> loaded = std::move(FLoaded);
  FLoaded.clear();
  // csReading goes from all components before the first Loaded call, whereas csLoading goes from
  // each one only after its own call.
  for (TComponent* c : loaded) c->FComponentState.Exclude(csReading);
  for (size_t i = 0; i < loaded.size(); ++i) {
    try {
      loaded[i]->Loaded();
      loaded[i]->FComponentState.Exclude(csLoading);
    } catch (...) {
      // The components not reached get no Loaded call, but must not stay marked as loading. The
      // count starts at i because the one that failed still has the flag.
      for (size_t j = i; j < loaded.size(); ++j) loaded[j]->FComponentState.Exclude(csLoading);
      throw;
    }
  }
}

TComponent* TReader::ReadRootComponent(TComponent* Root) {
  ReadSignature();
  TFilerFlags flags = 0;
  Integer childPos = 0;
  ReadPrefix(flags, childPos);
  String className = ReadStr();
  String name = ReadStr();
  // A root made here goes again when reading it fails.
  std::unique_ptr<TComponent> made;
  if (!Root) {
    TClass cls = FindComponentClass(className);
    std::unique_ptr<TObject> obj(CreateObject(cls, nullptr));
    Root = dynamic_cast<TComponent*>(obj.get());
    if (!Root) throw EReadError(u"Class " + className + u" is not a component class");
    // For a moment both pointers hold the object; nothing between the two calls can throw, so
    // exactly one of them ends up owning it.
    made.reset(Root);
    obj.release();
  }
  const bool created = made != nullptr;
  try {
    SetRoot(Root);
    FOwner = Root;
    FParent = Root;
    // A root passed in with a name keeps it, whatever name the stream holds.
    if (created || Root->Name().empty()) {
      if (OnSetName) OnSetName(this, Root, name);
      Root->SetName(name);
    }
    Root->FComponentState.Include(csLoading).Include(csReading);
    FLoaded.push_back(Root);
    // The root's properties and children (its children belong to it) at depth 0.
    FDepth = -1;
    FInstanceName = name.empty() ? className : name;
    Root->ReadState(this);
    FixupReferences();
  } catch (...) {
    // This runs before made frees a root created here, so the pointers in FLoaded are still valid.
    // Clearing both lists keeps a later read with this reader from using them.
    for (TComponent* c : FLoaded)
      c->FComponentState.Exclude(csReading).Exclude(csLoading);
    FLoaded.clear();
    FFixups.clear();
    throw;
  }
  made.release();  // the caller's now, also when a Loaded below fails
  LoadedAll();
  return Root;
}

// ---------------------------------------------------------------------------------------------
// TWriter: properties

void TWriter::SetRoot(TComponent* Value) { TFiler::SetRoot(Value); }

// FPropPath holds the sub-objects entered so far, each with a dot: "Font." and "Size" are written
// as "Font.Size", the path that ReadProperty splits again.
void TWriter::WritePropName(const String& Name) { WriteStr(FPropPath + Name); }

void TWriter::DefineProperty(const String& Name, TReaderProc, TWriterProc WriteData,
                             bool HasData) {
  if (!HasData || !WriteData) return;
  WritePropName(Name);
  WriteData(this);
}

void TWriter::DefineBinaryProperty(const String& Name, TStreamProc, TStreamProc WriteData,
                                   bool HasData) {
  if (!HasData || !WriteData) return;
  TMemoryStream data;
  // The data is collected before the name is written. The block needs its size in front, and a
  // WriteData that throws leaves no property name without a value in the stream.
  WriteData(&data);
  WritePropName(Name);
  WriteBinary(data.Memory(), data.Size());
}

void TWriter::WriteDefinedProperties(TPersistent* Instance) { Instance->DefineProperties(this); }

void TWriter::WriteProperties(TPersistent* Instance) {
  for (const TPropInfo* p : GetPropList(Instance)) {
    if (!p->HasGetter()) continue;
    // An object property needs no setter, because its own properties are written and later read
    // into the existing object. Any other kind could not be set again on reading.
    if (p->Kind() != tkClass && !p->HasSetter()) continue;
    if (!IsStoredProp(Instance, p)) continue;
    WriteProperty(Instance, p);
  }
  WriteDefinedProperties(Instance);
}

String TWriter::ComponentReferenceName(TComponent* Component) const {
  if (!Component || Component->Name().empty()) return String();
  // A component of this root is written by its plain name, one of another root as "Form2.Table1",
  // the two forms that ResolveReference tells apart by the dot. A named component without an owner
  // also gives its plain name.
  if (Component == FLookupRoot || Component->Owner() == FLookupRoot) return Component->Name();
  TComponent* owner = Component->Owner();
  if (!owner) return Component->Name();
  if (owner->Name().empty()) return String();
  return owner->Name() + u"." + Component->Name();
}

namespace {
// Names are trimmed and empty ones dropped: "a, b" gives "a" and "b", and an empty string gives no
// names.
std::vector<String> SplitNames(const String& s) {
  std::vector<String> names;
  size_t start = 0;
  while (start <= s.size()) {
    size_t comma = s.find(u',', start);
    String n = s.substr(start, comma == String::npos ? String::npos : comma - start);
    while (!n.empty() && n.front() == u' ') n.erase(n.begin());
    while (!n.empty() && n.back() == u' ') n.pop_back();
    if (!n.empty()) names.push_back(n);
    if (comma == String::npos) break;
    start = comma + 1;
  }
  return names;
}

// Compares what would be streamed, not the objects: both collections are written to memory and the
// bytes compared. The order of the items therefore counts, while a difference in a property that
// is not stored does not.
bool SameCollection(TCollection* a, TCollection* b) {
  TMemoryStream sa, sb;
  TWriter wa(&sa), wb(&sb);
  wa.WriteCollection(a);
  wb.WriteCollection(b);
  return sa.Size() == sb.Size() &&
         std::equal(static_cast<Byte*>(sa.Memory()), static_cast<Byte*>(sa.Memory()) + sa.Size(),
                    static_cast<Byte*>(sb.Memory()));
}
}  // namespace

void TWriter::WriteProperty(TPersistent* Instance, const TPropInfo* PropInfo) {
  // The ancestor counts only if it has exactly the class of Instance, as the same property
  // description is used to read both. Otherwise values are compared with their defaults.
  TObject* ancestor = FAncestor && FAncestor->ClassType() == Instance->ClassType() ? FAncestor : nullptr;
  switch (PropInfo->Kind()) {
    case tkMethod: WriteMethodProperty(Instance, PropInfo, ancestor); return;
    case tkClass: WriteObjectProperty(Instance, PropInfo, ancestor); return;
    default:
      if (!IsDefaultPropValue(Instance, PropInfo, ancestor)) WriteValueProperty(Instance, PropInfo);
      return;
  }
}

void TWriter::WriteMethodProperty(TPersistent* Instance, const TPropInfo* PropInfo, TObject* Ancestor) {
  TMethod m = GetMethodProp(Instance, PropInfo);
  String name = m.Assigned() ? m.Name : String();
  String ancestorName;
  if (Ancestor) {
    TMethod am = GetMethodProp(Ancestor, PropInfo);
    if (am.Assigned()) ancestorName = am.Name;
  }
  // Events are compared by handler name, since the two roots are different objects. Equal names,
  // including none on both sides, write nothing; a handler the ancestor has and Instance lacks is
  // written as nil.
  if (SameIdent(name, ancestorName)) return;
  WritePropName(PropInfo->Name);
  if (name.empty()) WriteValue(vaNil);
  else WriteIdent(name);
}

void TWriter::WriteObjectProperty(TPersistent* Instance, const TPropInfo* PropInfo, TObject* Ancestor) {
  TObject* obj = GetObjectProp(Instance, PropInfo);
  TObject* ancestorObj = Ancestor ? GetObjectProp(Ancestor, PropInfo) : nullptr;
  TClass propClass = GetObjectPropClass(PropInfo);
  // The declared class decides even when the value is null; the actual object decides when the
  // property is declared with a broader class.
  bool isReference = (propClass && propClass->InheritsFrom(TComponent::StaticClass())) ||
                     dynamic_cast<TComponent*>(obj);
  if (isReference) {
    String name = ComponentReferenceName(dynamic_cast<TComponent*>(obj));
    String ancestorName;
    // The ancestor's component is named relative to its own root. If both forms point to their own
    // "Button1", the names are equal and nothing is written, although the objects differ.
    if (auto* ac = dynamic_cast<TComponent*>(ancestorObj))
      ancestorName = FAncestorRoot && (ac == FAncestorRoot || ac->Owner() == FAncestorRoot)
                         ? ac->Name()
                         : ComponentReferenceName(ac);
    if (!obj) {
      // A null reference is worth writing only if it overrides one that the ancestor has.
      if (ancestorObj) {
        WritePropName(PropInfo->Name);
        WriteValue(vaNil);
      }
      return;
    }
    if (name.empty() || SameIdent(name, ancestorName)) return;
    WritePropName(PropInfo->Name);
    WriteIdent(name);
    return;
  }
  if (auto* collection = dynamic_cast<TCollection*>(obj)) {
    auto* ancestorCollection = dynamic_cast<TCollection*>(ancestorObj);
    // A collection is written whole or not at all, because the reader clears it first. An emptied
    // one is still written when the ancestor's has items, or the inherited items would come back.
    if (ancestorCollection ? SameCollection(collection, ancestorCollection) : collection->Count() == 0) return;
    WritePropName(PropInfo->Name);
    WriteCollection(collection);
    return;
  }
  if (auto* sub = dynamic_cast<TPersistent*>(obj)) {
    // A sub-object has no value of its own in the stream. Its properties are written under the
    // longer path and compared with the matching sub-object of the ancestor, and both fields
    // return to their old values afterwards.
    TRestoreValue<String> path(FPropPath, FPropPath + PropInfo->Name + u".");
    TRestoreValue<TPersistent*> ancestor(FAncestor, dynamic_cast<TPersistent*>(ancestorObj));
    WriteProperties(sub);
  }
}

void TWriter::WriteValueProperty(TPersistent* Instance, const TPropInfo* PropInfo) {
  PTypeInfo type = PropInfo->PropType;
  switch (PropInfo->Kind()) {
    case tkInteger: {
      Int64 v = GetOrdProp(Instance, PropInfo);
      String ident;
      const TIntToIdent* toIdent = FindIntToIdent(type);
      WritePropName(PropInfo->Name);
      // The conversion takes a 32-bit integer, so a value outside that range is written as a
      // number rather than being cut to fit and perhaps matching a wrong name.
      if (toIdent && v >= INT32_MIN && v <= INT32_MAX && (*toIdent)(Integer(v), ident)) WriteIdent(ident);
      else WriteInteger(v);
      break;
    }
    case tkChar:
    case tkWChar:
      WritePropName(PropInfo->Name);
      WriteChar(Char(GetOrdProp(Instance, PropInfo)));
      break;
    case tkEnumeration:
      WritePropName(PropInfo->Name);
      if (type->IsBoolean()) WriteBoolean(GetOrdProp(Instance, PropInfo) != 0);
      else WriteIdent(GetEnumName(type, Integer(GetOrdProp(Instance, PropInfo))));
      break;
    case tkSet:
      WritePropName(PropInfo->Name);
      WriteSetNames(SplitNames(SetToString(type, GetOrdProp(Instance, PropInfo))));
      break;
    case tkFloat:
      WritePropName(PropInfo->Name);
      // The order matters: exact currency comes first, then dates, which are floats too and would
      // otherwise lose their date type, then the narrower float types.
      if (type->FloatType == ftCurr && PropInfo->GetCurr) WriteCurrency(PropInfo->GetCurr(Instance));
      else if (type->IsDateTime()) WriteDate(TDateTime(GetFloatProp(Instance, PropInfo)));
      else if (type->FloatType == ftSingle) WriteSingle(Single(GetFloatProp(Instance, PropInfo)));
      else if (type->FloatType == ftDouble) WriteDouble(Double(GetFloatProp(Instance, PropInfo)));
      else WriteFloat(GetFloatProp(Instance, PropInfo));
      break;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      WritePropName(PropInfo->Name);
      WriteString(GetStrProp(Instance, PropInfo));
      break;
    case tkInt64:
      WritePropName(PropInfo->Name);
      WriteInteger(GetInt64Prop(Instance, PropInfo));
      break;
    case tkVariant: {
      Variant v = GetVariantProp(Instance, PropInfo);
      WritePropName(PropInfo->Name);
      WriteVariant(v);
      break;
    }
    default: break;
  }
}

void TWriter::WriteCollection(TCollection* Value) {
  WriteValue(vaCollection);
  if (Value) {
    // Property names inside an item are relative to that item, so the path starts empty. With the
    // ancestor cleared, items are compared with defaults only and each one is complete in itself.
    TRestoreValue<String> path(FPropPath, String());
    TRestoreValue<TPersistent*> ancestor(FAncestor, nullptr);
    for (Integer i = 0; i < Value->Count(); ++i) {
      WriteListBegin();
      WriteProperties(Value->Items(i));
      WriteListEnd();
    }
  }
  // A null collection is written as an empty one: the type byte followed by this end marker.
  WriteListEnd();
}

// ---------------------------------------------------------------------------------------------
// TWriter: components

void TWriter::WriteData(TComponent* Instance) {
  {
    // A child's property names start afresh and do not continue the path of whatever is being
    // written around it.
    TRestoreValue<String> path(FPropPath, String());
    WriteProperties(Instance);
    WriteListEnd();
  }
  if (!FIgnoreChildren) {
    auto* ancestorComponent = dynamic_cast<TComponent*>(FAncestor);
    std::vector<TComponent*> ancestorChildren;
    if (ancestorComponent)
      ancestorComponent->GetChildren([&](TComponent* c) { ancestorChildren.push_back(c); },
                                     FAncestorRoot);
    std::vector<TComponent*> children;
    Instance->GetChildren([&](TComponent* c) { children.push_back(c); }, FRoot);
    for (size_t i = 0; i < children.size(); ++i) {
      TComponent* child = children[i];
      TComponent* match = nullptr;
      Integer ancestorPos = -1;
      for (size_t j = 0; j < ancestorChildren.size(); ++j)
        if (!child->Name().empty() && SameIdent(ancestorChildren[j]->Name(), child->Name())) {
          match = ancestorChildren[j];
          ancestorPos = Integer(j);
          break;
        }
      TFilerFlags flags = 0;
      if (match) flags |= ffInherited;
      // The position is stored only for an inherited child that moved. If the ancestor has A, B
      // and Instance has B, A, then B is at 0 but was at 1, so its flags are 1 | 2 = 3.
      if (match && ancestorPos != Integer(i)) flags |= ffChildPos;
      WriteComponentEntry(child, match, flags, Integer(i));
    }
  }
  // Written even when children are ignored, since the reader expects the end of the child list
  // after the end of the properties.
  WriteListEnd();
}

void TWriter::WriteComponentEntry(TComponent* Component, TComponent* AAncestor, TFilerFlags Flags,
                                  Integer ChildPos) {
  if (Component->ComponentState().Contains(csInline)) Flags |= ffInline;
  WritePrefix(Flags, ChildPos);
  WriteStr(Component->ClassName());
  WriteStr(Component->Name());
  TRestoreValue<TPersistent*> ancestor(FAncestor, AAncestor);
  // A component that was already being written when this call began keeps csWriting afterwards;
  // only the call that set the flag clears it, also when writing throws.
  bool wasWriting = Component->ComponentState().Contains(csWriting);
  Component->FComponentState.Include(csWriting);
  TScopeExit written([Component, wasWriting] {
    if (!wasWriting) Component->FComponentState.Exclude(csWriting);
  });
  WriteData(Component);
}

void TWriter::WriteComponent(TComponent* Component) {
  // A root set beforehand is kept, so several entries can be written with references relative to
  // it. With none, the component is its own root.
  if (!FRoot) SetRoot(Component);
  WriteComponentEntry(Component, nullptr, 0, 0);
}

void TWriter::WriteRootComponent(TComponent* Root) { WriteDescendent(Root, nullptr); }

void TWriter::WriteDescendent(TComponent* Root, TComponent* AAncestor) {
  SetRoot(Root);
  FAncestorRoot = AAncestor;
  WriteSignature();
  TScopeExit written([this] { FAncestorRoot = nullptr; });
  // The root entry is not marked inherited even with an ancestor; only children get that flag. The
  // ancestor root is set before this call because WriteData and the reference comparison use it.
  WriteComponentEntry(Root, AAncestor, 0, 0);
}

// ---------------------------------------------------------------------------------------------

void WriteComponentToStream(TStream* Stream, TComponent* Instance) {
  TWriter writer(Stream);
  writer.WriteRootComponent(Instance);
}

void WriteDescendentToStream(TStream* Stream, TComponent* Instance, TComponent* Ancestor) {
  TWriter writer(Stream);
  writer.WriteDescendent(Instance, Ancestor);
}

TComponent* ReadComponentFromStream(TStream* Stream, TComponent* Instance) {
  // The reader's destructor moves the stream back to just after the component where the stream
  // allows it, so whatever follows can be read next.
  TReader reader(Stream);
  return reader.ReadRootComponent(Instance);
}
