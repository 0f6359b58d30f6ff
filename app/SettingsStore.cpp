/*
 * Reads and writes settings in an INI file or a registry key, and saves and restores chosen
 * component properties there. Operations go through Store(), which first reopens the backing store
 * if a setter marked it stale; a write then ends in Changed(), which flushes at once or, inside a
 * batch, leaves that to EndUpdate. Save turns the listed properties into units, compares them with
 * those remembered in FKnown and writes the differences under the folder's lock. Load sets the
 * properties from the store and refreshes FKnown, so what it read decides what the next Save
 * writes.
 */
#include "app/SettingsStore.h"

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "platform/classes/Encoding.h"
#include "platform/classes/IniFiles.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/os/Registry.h"
#include "platform/os/SpecialFolders.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/MessageBoxes.h"

TESSOR_IMPLEMENT_CLASS(TRzRegIniFile, TComponent)
TESSOR_IMPLEMENT_CLASS(TRzPropertyItem, TCollectionItem)
TESSOR_IMPLEMENT_CLASS(TRzPropertyCollection, TOwnedCollection)
TESSOR_IMPLEMENT_CLASS(TRzPropertyStore, TComponent)

namespace {

// The executable's file name without folder or extension: "Tool.exe" gives "Tool".
String ProgramName() { return ChangeFileExt(ExtractFileName(ExeFileName()), String()); }

// The name a store without a path is kept under in the registry: the application's title, or
// the program's name when it has none.
String ApplicationName() {
  // Application may be null, and then the program's name serves as well as for an empty title.
  const String title = Application ? Application->Title() : String();
  return title.empty() ? ProgramName() : title;
}

// The 0 returned for sfNone is itself a valid folder number (CSIDL_DESKTOP), so a caller has to
// test for sfNone first, as OpenIniFile does.
Integer CsidlOf(TRzSpecialFolder Folder) {
  switch (Folder) {
    case sfUserAppDataRoaming: return CSIDL_APPDATA;
    case sfUserAppDataLocal: return CSIDL_LOCAL_APPDATA;
    case sfUserDocuments: return CSIDL_PERSONAL;
    case sfProgramData: return CSIDL_COMMON_APPDATA;
    case sfNone: break;
  }
  return 0;
}

HKEY RootOf(TRzRegKey Key) {
  switch (Key) {
    case hkeyClassesRoot: return HKEY_CLASSES_ROOT;
    case hkeyCurrentUser: return HKEY_CURRENT_USER;
    case hkeyLocalMachine: return HKEY_LOCAL_MACHINE;
    case hkeyUsers: return HKEY_USERS;
    case hkeyPerformanceData: return HKEY_PERFORMANCE_DATA;
    case hkeyCurrentConfig: return HKEY_CURRENT_CONFIG;
    case hkeyDynData: return HKEY_DYN_DATA;
  }
  // Reached only by a value outside the enumeration; it falls back to the same root that FRegKey
  // starts with.
  return HKEY_CURRENT_USER;
}

Cardinal AccessMask(TRzRegAccess Access) {
  // Indexed by the ordinal of TRzRegAccessType, so the entries must keep the order of that
  // enumeration: keyQueryValue is 0 and keyAllAccess is 9. A new access type needs its mask at the
  // same position here.
  static constexpr Cardinal masks[] = {KEY_QUERY_VALUE, KEY_SET_VALUE, KEY_CREATE_SUB_KEY,
                                       KEY_ENUMERATE_SUB_KEYS, KEY_NOTIFY, KEY_CREATE_LINK,
                                       KEY_READ, KEY_WRITE, KEY_EXECUTE, KEY_ALL_ACCESS};
  Cardinal mask = 0;
  // The masks of the chosen members are joined bit by bit; an empty set gives 0.
  for (Integer i = keyQueryValue; i <= keyAllAccess; ++i)
    if (Access.Contains(TRzRegAccessType(i))) mask |= masks[i];
  return mask;
}

TEncoding* EncodingOf(TRzIniFileEncoding Encoding) {
  switch (Encoding) {
    case feUTF8: return TEncoding::UTF8();
    case feUnicode: return TEncoding::Unicode();
    case feDefault: break;
  }
  // Null means that no encoding is imposed: Flush then leaves the file's encoding as it is.
  return nullptr;
}

// True when C's class or one of its ancestors is registered under Name. Used where the class
// itself is not visible from here.
bool InheritsFromClassNamed(const TComponent* C, StringView Name) {
  for (TClass c = C->ClassType(); c; c = c->Parent)
    if (SameText(c->Name, Name)) return true;
  return false;
}

// Forms belong to the window layer, which offers no form class to test against: a form is told
// by the name of its base class. The one place that asks.
bool IsForm(const TComponent* C) { return InheritsFromClassNamed(C, u"TCustomForm"); }

// Stores Value in Field; true when that changed it.
template <class T>
bool Changes(T& Field, const T& Value) {
  // An equal value reports no change, which spares the setters below a needless reopening of the
  // store.
  if (Field == Value) return false;
  Field = Value;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TRzRegIniFile

TRzRegIniFile::TRzRegIniFile(TComponent* AOwner) : TComponent(AOwner) {}

TRzRegIniFile::~TRzRegIniFile() {
  // FPending is still set here when a batch was never ended or was cancelled, or when an earlier
  // flush failed. An exception must not leave a destructor, since that would end the program, so
  // it is caught.
  if (FPending) {
    try {
      Flush();
    } catch (const Exception&) {
      // Nothing left to tell it to: the changes of an unfinished batch are lost.
    }
  }
}

void TRzRegIniFile::SetRefresh() {
  // Only marks the store as stale. The reopening waits for the next operation, so setting Path,
  // PathType and RegKey in a row opens the store once, with all three values in place.
  FRefreshStore = true;
}

void TRzRegIniFile::SetPath(const String& Value) {
  // Opening replaces FPath with the full name. Setting the same short name again afterwards
  // therefore counts as a change and has the store opened anew.
  if (Changes(FPath, Value)) SetRefresh();
}

void TRzRegIniFile::SetPathType(TRzPathType Value) {
  if (Changes(FPathType, Value)) SetRefresh();
}

void TRzRegIniFile::SetRegKey(TRzRegKey Value) {
  if (Changes(FRegKey, Value)) SetRefresh();
}

void TRzRegIniFile::SetRegAccess(TRzRegAccess Value) {
  if (Changes(FRegAccess, Value)) SetRefresh();
}

void TRzRegIniFile::SetSpecialFolder(TRzSpecialFolder Value) {
  if (Changes(FSpecialFolder, Value)) SetRefresh();
}

void TRzRegIniFile::SetFileEncoding(TRzIniFileEncoding Value) {
  if (Changes(FFileEncoding, Value)) SetRefresh();
}

void TRzRegIniFile::RefreshStore() {
  // Nearly every operation comes through here, so this early return is the usual case.
  if (!FRefreshStore) return;
  // Changes of a batch still open belong to the store being closed.
  if (FPending && (FIniFile || FRegIniFile)) Flush();
  // Both are dropped before one is opened, so at most one backing store exists at a time; Store()
  // and Flush() rely on that to tell the modes apart.
  FIniFile.reset();
  FRegIniFile.reset();
  FPending = false;
  if (FPathType == ptRegistry)
    OpenRegistry();
  else
    OpenIniFile();
  // Cleared last: when opening raises an error the mark stays, and the next operation tries again
  // instead of using a store that is half open.
  FRefreshStore = false;
}

void TRzRegIniFile::OpenIniFile() {
  // From here on "/" is the only separator, so the tests below need to look for just one.
  String p = StringReplace(FPath, u"\\", u"/", rfReplaceAll);
  // A path that starts with a separator is taken as complete, and the special folder is not put
  // before it. The path this method stores at its end can so be passed through it again.
  const bool absolute = !p.empty() && p[0] == u'/';
  if (FSpecialFolder != sfNone && !absolute) {
    String base;
    try {
      base = GetSpecialFolderPath(CsidlOf(FSpecialFolder));
    } catch (const EArgumentException&) {
      // A special folder the system cannot supply is treated as none: p goes on to the rules for
      // plain paths below.
      base.clear();
    }
    if (!base.empty()) {
      String folder = IncludeTrailingPathDelimiter(IncludeTrailingPathDelimiter(base) +
                                                   ExtractFilePath(p));
      // A folder that cannot be made shows up as the write error of the first save.
      ForceDirectories(folder);
      const String name = ExtractFileName(p);
      // With the path "Tool\main.cfg", p has become "Tool/main.cfg": folder is the base folder
      // plus "Tool/", and the file is "main.ini". A path that is empty or ends in a separator has
      // no file name, so the executable's name is used.
      p = folder + ChangeFileExt(name.empty() ? ExtractFileName(ExeFileName()) : name, u".ini");
    }
  }
  // A bare name goes beside the executable instead of into the current folder, which can change
  // while the program runs: "main.cfg" becomes "main.ini" there. A path that names a folder keeps
  // its extension.
  if (!p.empty() && ExtractFilePath(p).empty())
    p = ExtractFilePath(ExeFileName()) + ChangeFileExt(p, u".ini");
  if (p.empty()) p = ChangeFileExt(ExeFileName(), u".ini");
  FIniFile = std::make_unique<TMemIniFile>(p, EncodingOf(FFileEncoding));
  // Assigned directly, not through SetPath, which would mark the store just opened as stale.
  // UpdateExclusively needs the full name for its lock.
  FPath = p;
}

void TRzRegIniFile::OpenRegistry() {
  String p = FPath;
  // The default key is made from the application's title, so a program that changes its title
  // before the first use of the store gets another key.
  if (p.empty()) p = u"\\Software\\Temp\\" + ApplicationName();
  FRegIniFile = std::make_unique<TRegistryIniFile>(p, AccessMask(FRegAccess), RootOf(FRegKey));
  TRegistry* reg = FRegIniFile->RegIniFile();
  reg->SetRootKey(RootOf(FRegKey));  // back to the root, so that p opens from there
  // The true asks for a missing key to be created. On failure the exception leaves FRefreshStore
  // set, so RefreshStore discards this object and starts over at the next operation.
  if (!reg->OpenKey(p, true)) throw ERegistryException(u"Failed to create key " + p);
  FPath = p;
}

// The pointer is valid only until the next refresh, which destroys the object behind it. Callers
// fetch it anew for each operation and do not keep it.
TCustomIniFile* TRzRegIniFile::Store() {
  RefreshStore();
  if (FRegIniFile) return FRegIniFile.get();
  return FIniFile.get();
}

void TRzRegIniFile::Flush() {
  if (FIniFile) {
    // Set before each write, because the encoding decides how UpdateFile turns the text into
    // bytes.
    if (TEncoding* e = EncodingOf(FFileEncoding)) FIniFile->SetEncoding(e);
    FIniFile->UpdateFile();
  } else if (FRegIniFile) {
    FRegIniFile->UpdateFile();
  }
  // Reached only when the write succeeded. After an exception FPending stays true, so the changes
  // are tried again with the next flush.
  FPending = false;
}

void TRzRegIniFile::Changed() {
  // Marked before the flush, so that a failing write leaves the change on record as unwritten.
  FPending = true;
  if (FUpdateCount == 0) Flush();
}

// The order matters: the first refresh turns FPath into the full name the lock needs, and the
// second, made under the lock, brings in what others saved before it was taken. The lock goes when
// this method returns, so Change has to end any batch it begins; a write put off until later would
// fall outside the lock.
void TRzRegIniFile::UpdateExclusively(const std::function<void()>& Change) {
  RefreshStore();
  if (FPathType == ptRegistry) return Change();
  const TFolderLock lock(FPath);
  // Only sets the mark; the RefreshStore after it writes changes still pending to the file and
  // then reads the file again.
  Reread();
  RefreshStore();
  Change();
}

void TRzRegIniFile::BeginUpdate() { ++FUpdateCount; }

void TRzRegIniFile::EndUpdate() {
  // An EndUpdate without a BeginUpdate is ignored, so the count cannot become negative and later
  // batches still work.
  if (FUpdateCount == 0) return;
  // The count drops before the flush, so the batch is over even when the write raises an error.
  // Nested batches write at the outermost end only, and a batch that changed nothing writes
  // nothing.
  if (--FUpdateCount == 0 && FPending) Flush();
}

void TRzRegIniFile::CancelUpdate() {
  // FPending is left alone: with a change made in the cancelled batch, the next Changed() outside
  // a batch, or the last EndUpdate, writes it along with its own.
  if (FUpdateCount > 0) --FUpdateCount;
}

bool TRzRegIniFile::SectionExists(const String& Section) { return Store()->SectionExists(Section); }

bool TRzRegIniFile::ValueExists(const String& Section, const String& Name) {
  return Store()->ValueExists(Section, Name);
}

bool TRzRegIniFile::ReadBool(const String& Section, const String& Name, bool Default) {
  return Store()->ReadBool(Section, Name, Default);
}
void TRzRegIniFile::WriteBool(const String& Section, const String& Name, bool Value) {
  Store()->WriteBool(Section, Name, Value);
  Changed();
}
TDateTime TRzRegIniFile::ReadDate(const String& Section, const String& Name, TDateTime Default) {
  return Store()->ReadDate(Section, Name, Default);
}
void TRzRegIniFile::WriteDate(const String& Section, const String& Name, TDateTime Value) {
  Store()->WriteDate(Section, Name, Value);
  Changed();
}
TDateTime TRzRegIniFile::ReadDateTime(const String& Section, const String& Name,
                                      TDateTime Default) {
  return Store()->ReadDateTime(Section, Name, Default);
}
void TRzRegIniFile::WriteDateTime(const String& Section, const String& Name, TDateTime Value) {
  Store()->WriteDateTime(Section, Name, Value);
  Changed();
}
Double TRzRegIniFile::ReadFloat(const String& Section, const String& Name, Double Default) {
  return Store()->ReadFloat(Section, Name, Default);
}
void TRzRegIniFile::WriteFloat(const String& Section, const String& Name, Double Value) {
  Store()->WriteFloat(Section, Name, Value);
  Changed();
}
Integer TRzRegIniFile::ReadInteger(const String& Section, const String& Name, Integer Default) {
  return Store()->ReadInteger(Section, Name, Default);
}
void TRzRegIniFile::WriteInteger(const String& Section, const String& Name, Integer Value) {
  Store()->WriteInteger(Section, Name, Value);
  Changed();
}
String TRzRegIniFile::ReadString(const String& Section, const String& Name,
                                 const String& Default) {
  return Store()->ReadString(Section, Name, Default);
}
void TRzRegIniFile::WriteString(const String& Section, const String& Name, const String& Value) {
  Store()->WriteString(Section, Name, Value);
  Changed();
}
TDateTime TRzRegIniFile::ReadTime(const String& Section, const String& Name, TDateTime Default) {
  return Store()->ReadTime(Section, Name, Default);
}
void TRzRegIniFile::WriteTime(const String& Section, const String& Name, TDateTime Value) {
  Store()->WriteTime(Section, Name, Value);
  Changed();
}
Integer TRzRegIniFile::ReadBinaryStream(const String& Section, const String& Name,
                                        TStream* Value) {
  return Store()->ReadBinaryStream(Section, Name, Value);
}
void TRzRegIniFile::WriteBinaryStream(const String& Section, const String& Name, TStream* Value) {
  Store()->WriteBinaryStream(Section, Name, Value);
  Changed();
}
void TRzRegIniFile::ReadSection(const String& Section, TStrings* Strings) {
  Store()->ReadSection(Section, Strings);
}
void TRzRegIniFile::ReadSections(TStrings* Strings) { Store()->ReadSections(Strings); }

void TRzRegIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
  // Called in registry mode too, although the pointer is not used there: it opens the store, and
  // that fills FPath with the key used below.
  TCustomIniFile* store = Store();
  if (FPathType != ptRegistry) {
    store->ReadSectionValues(Section, Strings);
    return;
  }
  TStringsUpdateGuard update(Strings);
  Strings->Clear();
  // A separate object with read access only, so the key that FRegIniFile has open is not moved to
  // the section.
  TRegistry reg(KEY_READ);
  reg.SetRootKey(RootOf(FRegKey));
  String key = FPath;
  // Joins key and section with exactly one separator: "\Software\Tool" and "Main" give
  // "\Software\Tool\Main".
  if (!EndsStr(u"\\", key)) key += u"\\";
  // A section that does not exist leaves the list empty, since it was cleared above.
  if (reg.OpenKeyReadOnly(key + Section)) {
    TStringList names;
    reg.GetValueNames(&names);
    // The registry promises no order for the values of a key; sorting makes the result repeatable.
    names.Sort();
    for (Integer i = 0; i < names.Count(); ++i) {
      const String name = names.Strings(i);
      // Only the label changes. The reads below must go on using the empty name, which is how the
      // registry addresses this value.
      const String shown = name.empty() ? String(u"Default") : name;
      switch (reg.GetDataType(name)) {
        case rdString:
        case rdExpandString: Strings->Add(shown + u"=" + reg.ReadString(name)); break;
        case rdInteger: Strings->Add(shown + u"=" + IntToStr(reg.ReadInteger(name))); break;
        case rdBinary: {
          const Integer size = reg.GetDataSize(name);
          std::vector<Byte> data(size_t(size > 0 ? size : 0));
          // Skipped for an empty value, which has no bytes to fetch and is listed as the name and
          // "=" alone.
          if (!data.empty()) reg.ReadBinaryData(name, data.data(), size);
          String line = shown + u"=";
          // The bytes 1 and 255 give "01 FF ", with the blank after the last byte kept.
          for (Byte b : data) line += IntToHex(Integer(b), 2) + u" ";
          Strings->Add(line);
          break;
        }
        default: Strings->Add(shown + u"=Unknown Data Type"); break;
      }
    }
  }
}

void TRzRegIniFile::EraseSection(const String& Section) {
  Store()->EraseSection(Section);
  Changed();
}

void TRzRegIniFile::DeleteKey(const String& Section, const String& Name) {
  Store()->DeleteKey(Section, Name);
  Changed();
}

// ---------------------------------------------------------------------------------------------
// TRzPropertyItem, TRzPropertyCollection

TRzPropertyItem::TRzPropertyItem(TCollection* Collection) : TCollectionItem(Collection) {}

TRzPropertyItem::~TRzPropertyItem() = default;

void TRzPropertyItem::SetComponent(TComponent* Value) {
  FComponent = Value;
  if (!Value || !Collection()) return;
  // The notice lets TRzPropertyStore::Notification clear FComponent when the component is freed;
  // without it the item would keep a dangling pointer. The store needs no notice about itself,
  // since it owns this item and both go together.
  if (auto* store = dynamic_cast<TRzPropertyStore*>(Collection()->Owner()))
    if (Value != store) Value->FreeNotification(store);
}

void TRzPropertyItem::SetPropertyName(const String& Value) { FPropertyName = Value; }

void TRzPropertyItem::Assign(TPersistent* Source) {
  if (auto* item = dynamic_cast<TRzPropertyItem*>(Source)) {
    // Goes through SetComponent so that the store owning this item, not the one owning the source,
    // is told when the component is freed.
    SetComponent(item->FComponent);
    FPropertyName = item->FPropertyName;
    return;
  }
  TCollectionItem::Assign(Source);
}

String TRzPropertyItem::GetDisplayName() const {
  const String comp = FComponent ? FComponent->Name() : String(u"<CompName>");
  const String prop = FPropertyName.empty() ? String(u"<PropName>") : FPropertyName;
  return comp + u"." + prop;
}

TRzPropertyCollection::TRzPropertyCollection(TPersistent* AOwner)
    : TOwnedCollection(AOwner, TRzPropertyItem::StaticClass()) {}

TRzPropertyItem* TRzPropertyCollection::Items(Integer Index) const {
  return static_cast<TRzPropertyItem*>(TCollection::Items(Index));
}

TRzPropertyItem* TRzPropertyCollection::Add() {
  return static_cast<TRzPropertyItem*>(TCollection::Add());
}

// ---------------------------------------------------------------------------------------------
// Values by property kind

// (Named, not anonymous: the property store keeps units of its own.)
namespace StoredSettings {

// One stored value as the store writes it.
struct TStoredValue {
  // Says which of I, F and S holds the value. The other two keep their initial values, so the
  // comparison below can simply test all fields.
  enum TKind { Int, Float, Text } Kind = Text;
  String Key;
  Integer I = 0;
  Double F = 0;
  String S;
  bool operator==(const TStoredValue& O) const {
    return Kind == O.Kind && Key == O.Key && I == O.I && F == O.F && S == O.S;
  }
};

// What one property (or, for an object, one of its simple properties) stores: its values, the
// key whose presence says the store holds it, and for a list or collection the key whose former
// longer entries go. A unit is saved whole or not at all: lines of two windows' lists never mix.
struct TStoredUnit {
  String Key;
  // The same as Key for a simple value, but the "_Count" key for a list or collection: an empty
  // list has no lines, and its count alone shows that it was stored.
  String Probe;
  std::vector<TStoredValue> Values;
  // Lines removes keys such as "key[3]", Items removes keys such as "key[3].Name", each from index
  // Count on.
  enum TTrim { None, Lines, Items } Trim = None;
  Integer Count = 0;
  // Values carry their own keys, and for lists the count comes first, so a longer, shorter or
  // reordered list compares as different.
  bool operator==(const TStoredUnit& O) const { return Values == O.Values; }
};

}  // namespace StoredSettings

using StoredSettings::TStoredUnit;
using StoredSettings::TStoredValue;

namespace {

// Loading and saving both ask this, so a kind missing here is neither read nor written. A kind
// added here also needs a fitting case in ReadSimple and ValueOf, or it is handled as a string.
bool IsSimpleKind(TTypeKind Kind) {
  switch (Kind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
    case tkFloat:
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
    case tkSet: return true;
    default: return false;
  }
}

// Sets the property from Key when the key exists. A value that does not convert to the
// property, or that the property refuses, is skipped so the other settings still load; false
// then (the stored value is damaged).
bool ReadSimple(TRzRegIniFile& Ini, const String& Section, const String& Key, TObject* Obj,
                const TPropInfo* Prop) {
  // A missing key is no damage: the property keeps its value and true is returned.
  if (!Prop->HasSetter() || !IsSimpleKind(Prop->Kind()) || !Ini.ValueExists(Section, Key)) return true;
  try {
    switch (Prop->Kind()) {
      case tkInteger:
      case tkChar:
      case tkWChar: {
        Integer v;
        // Read as text and converted here, because ReadInteger would answer bad text with its
        // default, which could not be told from a stored number.
        if (!TryStrToInt(Ini.ReadString(Section, Key, String()), v)) return false;
        SetOrdProp(Obj, Prop, v);
        break;
      }
      case tkEnumeration: SetEnumProp(Obj, Prop, Ini.ReadString(Section, Key, String())); break;
      case tkFloat: {
        // NaN as the default marks a failed read, since 0 or another ordinary number could be the
        // stored value.
        const Double v = Ini.ReadFloat(Section, Key, std::numeric_limits<Double>::quiet_NaN());
        if (std::isnan(v)) return false;
        SetFloatProp(Obj, Prop, v);
        break;
      }
      case tkSet: SetSetProp(Obj, Prop, Ini.ReadString(Section, Key, String())); break;
      default: SetStrProp(Obj, Prop, Ini.ReadString(Section, Key, String())); break;
    }
  } catch (const Exception&) {
    return false;  // skipped: the property keeps its value
  }
  return true;
}

String IndexedKey(const String& Key, Integer Index) {
  return Key + u"[" + IntToStr(Index) + u"]";
}

// The keys of one section, read once per Save or Load.
class TSectionKeys {
 public:
  // Keeps a reference to Ini, so an object of this class must not outlive the store it was made
  // for.
  TSectionKeys(TRzRegIniFile& Ini, const String& Section) : FIni(Ini), FSection(Section) {}

  Integer Count() {
    Load();
    return FNames.Count();
  }

  // Removes "<Key>[i]" (or, with Items, "<Key>[i].<anything>") for every i >= From.
  void DeleteFrom(const String& Key, Integer From, bool Items) {
    // The names are a snapshot taken at the first use and not updated by the deletions, so
    // deleting while walking through them skips nothing. Keys written after the snapshot are
    // absent from it, but they lie below From and would stay anyway.
    Load();
    const String prefix = Key + u"[";
    for (Integer n = 0; n < FNames.Count(); ++n) {
      const String name = FNames.Strings(n);
      // The bracket belongs to the prefix, so trimming "Form.List" does not touch "Form.List2[0]".
      if (!StartsText(prefix, name)) continue;
      const size_t close = name.find(u']', prefix.size());
      if (close == String::npos) continue;
      const String rest = name.substr(close + 1);
      // What follows the bracket tells the two shapes apart: "key[4]" is a list line and
      // "key[4].Name" an item's property. The shape not asked for is passed over.
      if (Items ? (rest.empty() || rest[0] != u'.') : !rest.empty()) continue;
      Integer index;
      // With From = 3, "key[2]" stays and "key[3]" goes; text between the brackets that is no
      // number is left alone.
      if (!TryStrToInt(name.substr(prefix.size(), close - prefix.size()), index) || index < From)
        continue;
      FIni.DeleteKey(FSection, name);
    }
  }

 private:
  void Load() {
    if (FLoaded) return;
    FIni.ReadSection(FSection, &FNames);
    FLoaded = true;
  }
  TRzRegIniFile& FIni;
  String FSection;
  TStringList FNames;
  bool FLoaded = false;
};

// The stored count of a list or collection, or -1 when it is missing or cannot be right: a
// count beyond the number of keys in the section comes from a damaged file.
Integer ReadCount(TRzRegIniFile& Ini, TSectionKeys& Keys, const String& Section,
                  const String& Key) {
  const String name = Key + u"_Count";
  if (!Ini.ValueExists(Section, name)) return -1;
  Integer count;
  if (!TryStrToInt(Ini.ReadString(Section, name, String()), count)) return -1;
  // A list of 3 lines has at least 4 keys, its count and the lines, and passes. A count of 5000 in
  // a section of 20 keys is refused before memory is reserved or items are added for it.
  if (count < 0 || count > Keys.Count()) return -1;
  return count;
}

// Loads a list, a collection or an object's simple properties; false when a stored value of
// it was damaged (skipped).
bool LoadObject(TRzRegIniFile& Ini, TSectionKeys& Keys, const String& Section, const String& Key,
                TObject* Obj) {
  if (auto* list = dynamic_cast<TStrings*>(Obj)) {
    const Integer count = ReadCount(Ini, Keys, Section, Key);
    // Tells the two causes of -1 apart: without a count key nothing was stored, which is fine,
    // while a key with an unusable count is damage. The list keeps its lines in both cases.
    if (count < 0) return !Ini.ValueExists(Section, Key + u"_Count");
    std::vector<String> lines;
    lines.reserve(size_t(count));
    // All lines are read before the list is cleared, so an error while reading leaves the old
    // lines in place.
    for (Integer i = 0; i < count; ++i) lines.push_back(Ini.ReadString(Section, IndexedKey(Key, i), String()));
    TStringsUpdateGuard update(list);
    list->Clear();
    for (const String& l : lines) list->Add(l);
    return true;
  }
  if (auto* collection = dynamic_cast<TCollection*>(Obj)) {
    const Integer count = ReadCount(Ini, Keys, Section, Key);
    if (count < 0) return !Ini.ValueExists(Section, Key + u"_Count");
    bool whole = true;
    collection->BeginUpdate();
    try {
      collection->Clear();
      for (Integer i = 0; i < count; ++i) {
        TCollectionItem* item = collection->Add();
        // ReadSimple stands first in the condition so that it runs for every property; with whole
        // in front, one damaged value would stop the reading of the rest. A property without a
        // stored key keeps the value a new item has.
        for (const TPropInfo* p : GetPropList(item))
          whole = ReadSimple(Ini, Section, IndexedKey(Key, i) + u"." + p->Name, item, p) && whole;
      }
    } catch (...) {
      // Balances BeginUpdate before the error goes on; otherwise the collection would stay in its
      // updating state.
      collection->EndUpdate();
      throw;
    }
    collection->EndUpdate();
    return whole;
  }
  return true;  // an object's properties are read one by one (see StoredUnits)
}

// The published property an item names, or nullptr when the item names none.
const TPropInfo* ItemProperty(const TRzPropertyItem* Item) {
  if (!Item->Component() || Item->PropertyName().empty()) return nullptr;
  const TPropInfo* p = GetPropInfo(Item->Component(), Item->PropertyName());
  // A property that cannot be read is treated as if it did not exist, since there would be no
  // value to save.
  return p && p->HasGetter() ? p : nullptr;
}

// Calls Visit with each item's component, property and key (component name, dot, property
// name), skipping items that name no property.
template <class F>
void ForEachStoredProperty(const TRzPropertyCollection* Properties, F Visit) {
  for (Integer i = 0; i < Properties->Count(); ++i) {
    const TRzPropertyItem* item = Properties->Items(i);
    const TPropInfo* p = ItemProperty(item);
    if (!p) continue;
    TComponent* c = item->Component();
    // The key is built from the component's current name. Renaming the component makes its earlier
    // stored values unreachable under the new key.
    Visit(c, p, c->Name() + u"." + item->PropertyName());
  }
}

// The counterpart of ReadSimple: the form chosen here for each kind must be the one ReadSimple
// parses, such as a number for characters and a name for enumerations.
TStoredValue ValueOf(const String& Key, TObject* Obj, const TPropInfo* Prop) {
  TStoredValue v;
  v.Key = Key;
  switch (Prop->Kind()) {
    case tkInteger:
    case tkChar:
    case tkWChar:
      v.Kind = TStoredValue::Int;
      v.I = Integer(GetOrdProp(Obj, Prop));
      break;
    case tkEnumeration: v.S = GetEnumProp(Obj, Prop); break;
    case tkFloat:
      v.Kind = TStoredValue::Float;
      v.F = Double(GetFloatProp(Obj, Prop));
      break;
    case tkSet: v.S = GetSetProp(Obj, Prop, false); break;
    default: v.S = GetStrProp(Obj, Prop); break;
  }
  return v;
}

// Stored as a number under the name that ReadCount looks up; the two must use the same suffix.
TStoredValue CountOf(const String& Key, Integer Count) {
  TStoredValue v;
  v.Kind = TStoredValue::Int;
  v.Key = Key + u"_Count";
  v.I = Count;
  return v;
}

// The units of the listed properties, in the order Save writes them.
std::vector<TStoredUnit> StoredUnits(const TRzPropertyCollection* Properties) {
  std::vector<TStoredUnit> units;
  ForEachStoredProperty(Properties, [&](TComponent* c, const TPropInfo* p, const String& key) {
    if (p->Kind() != tkClass) {
      if (IsSimpleKind(p->Kind())) units.push_back({key, key, {ValueOf(key, c, p)}});
      return;
    }
    // The object may be null; the casts below then fail and the property contributes no unit.
    TObject* obj = GetObjectProp(c, p);
    if (auto* list = dynamic_cast<TStrings*>(obj)) {
      // The count is both the first value and the index from which WriteUnit removes old lines.
      TStoredUnit u{key, key + u"_Count", {CountOf(key, list->Count())}, TStoredUnit::Lines, list->Count()};
      for (Integer i = 0; i < list->Count(); ++i) {
        TStoredValue line;
        line.Key = IndexedKey(key, i);
        line.S = list->Strings(i);
        u.Values.push_back(std::move(line));
      }
      units.push_back(std::move(u));
    } else if (auto* collection = dynamic_cast<TCollection*>(obj)) {
      TStoredUnit u{key, key + u"_Count", {CountOf(key, collection->Count())}, TStoredUnit::Items,
                    collection->Count()};
      for (Integer i = 0; i < collection->Count(); ++i) {
        TCollectionItem* item = collection->Items(i);
        for (const TPropInfo* ip : GetPropList(item))
          if (ip->HasGetter() && IsSimpleKind(ip->Kind()))
            u.Values.push_back(ValueOf(IndexedKey(key, i) + u"." + ip->Name, item, ip));
      }
      units.push_back(std::move(u));
    } else if (obj && !dynamic_cast<TComponent*>(obj)) {
      // Each simple property of an object is a value of its own (components are not expanded).
      for (const TPropInfo* op : GetPropList(obj))
        if (op->HasGetter() && IsSimpleKind(op->Kind())) {
          // A separate unit for each property lets Save write one changed part of an object, such
          // as its size, without writing the others over another window's values.
          const String sub = key + u"." + op->Name;
          units.push_back({sub, sub, {ValueOf(sub, obj, op)}});
        }
    }
  });
  return units;
}

void WriteUnit(TRzRegIniFile& Ini, TSectionKeys& Keys, const String& Section, const TStoredUnit& Unit) {
  for (const TStoredValue& v : Unit.Values) {
    switch (v.Kind) {
      case TStoredValue::Int: Ini.WriteInteger(Section, v.Key, v.I); break;
      case TStoredValue::Float: Ini.WriteFloat(Section, v.Key, v.F); break;
      case TStoredValue::Text: Ini.WriteString(Section, v.Key, v.S); break;
    }
  }
  if (Unit.Trim != TStoredUnit::None) Keys.DeleteFrom(Unit.Key, Unit.Count, Unit.Trim == TStoredUnit::Items);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TRzPropertyStore

// The values of the properties as the store last loaded or saved them.
struct TRzPropertyStore::TKnownValues {
  // False until the first Load or Save that succeeds, and until then each unit counts as changed,
  // so a first Save without a Load writes them all.
  bool Known = false;
  std::map<String, TStoredUnit> Units;

  bool Changed(const TStoredUnit& Unit) const {
    if (!Known) return true;
    auto it = Units.find(Unit.Key);
    // A unit that was not remembered, being newly listed or damaged when loaded, counts as
    // changed.
    return it == Units.end() || !(it->second == Unit);
  }
  // Moves the units out of Now, which the caller must not use afterwards. When a property is
  // listed twice, the first unit with its key is the one remembered.
  void Take(std::vector<TStoredUnit>& Now) {
    Units.clear();
    for (TStoredUnit& u : Now) Units.emplace(u.Key, std::move(u));
    Known = true;
  }
};

TRzPropertyStore::TRzPropertyStore(TComponent* AOwner)
    : TComponent(AOwner),
      FProperties(std::make_unique<TRzPropertyCollection>(this)),
      FKnown(std::make_unique<TKnownValues>()) {
  // The collection is created with this store as its owner, which is how an item finds the store
  // to notify in SetComponent.
  FProperties->SetPropName(u"Properties");
}

TRzPropertyStore::~TRzPropertyStore() = default;

void TRzPropertyStore::SetProperties(TRzPropertyCollection* Value) { FProperties->Assign(Value); }

void TRzPropertyStore::SetRegIniFile(TRzRegIniFile* Value) {
  FRegIniFile = Value;
  // Asks for the notice by which Notification clears the pointer when that component is freed.
  // Null is accepted and detaches the store.
  if (Value) Value->FreeNotification(this);
}

void TRzPropertyStore::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FRegIniFile) FRegIniFile = nullptr;
  if (!FProperties) return;
  // The loop does not stop at the first match, because one component is often listed with several
  // properties.
  for (Integer i = 0; i < FProperties->Count(); ++i)
    if (FProperties->Items(i)->FComponent == AComponent) FProperties->Items(i)->FComponent = nullptr;
}

String TRzPropertyStore::SectionName() const {
  if (!FSection.empty()) return FSection;
  TComponent* owner = Owner();
  // Two unnamed forms of the same class get the same section name and would share their values; a
  // name or an explicit Section keeps them apart.
  if (owner && IsForm(owner))
    return (owner->Name().empty() ? owner->ClassName() : owner->Name()) + u"_Properties";
  return u"Properties";
}

void TRzPropertyStore::AddProperty(TComponent* AComponent, const String& PropertyName) {
  TRzPropertyItem* item = FProperties->Add();
  item->SetComponent(AComponent);
  item->SetPropertyName(PropertyName);
}

void TRzPropertyStore::Save() {
  if (!FRegIniFile) {
    MessageDlg(u"Cannot save property settings--No TRzRegIniFile component specified", mtError,
               {mbOK}, 0);
    return;
  }
  TRzRegIniFile& ini = *FRegIniFile;
  const String section = SectionName();
  // Taken before the lock, so the folder is not held while the properties are read, and the same
  // values serve for comparing, writing and remembering.
  std::vector<TStoredUnit> now = StoredUnits(FProperties.get());
  // Another program may have saved since these values were read: only what changed here (and
  // what the store lacks) is written, on the store as it is now.
  ini.UpdateExclusively([&] {
    // Created inside the update, after the store was read anew, so the key names it lists include
    // those another window has just added.
    TSectionKeys keys(ini, section);
    ini.BeginUpdate();
    // On a failure the update ends without writing the store out.
    TScopeExit cancel([&ini] { ini.CancelUpdate(); });
    for (const TStoredUnit& u : now)
      if (FKnown->Changed(u) || !ini.ValueExists(section, u.Probe)) WriteUnit(ini, keys, section, u);
    // Dismissed before EndUpdate, which lowers the count itself even when its write fails. A
    // cancel still armed would then lower it a second time and end an enclosing batch early.
    cancel.Dismiss();
    ini.EndUpdate();
  });
  // Reached only when the save succeeded. After an error the former values stay remembered, so the
  // same changes are found and written by the next Save.
  FKnown->Take(now);
}

void TRzPropertyStore::Load() {
  if (!FRegIniFile) {
    MessageDlg(u"Cannot load property settings--No TRzRegIniFile component specified", mtError,
               {mbOK}, 0);
    return;
  }
  TRzRegIniFile& ini = *FRegIniFile;
  try {
    // Opens the store here, where its errors can be caught, and not in the middle of the reads
    // below. A store already open is not read again: to see what others have saved since, Reread
    // has to be called first.
    ini.RefreshStore();
  } catch (const EStreamError&) {
    // FKnown is not touched on this path. If nothing was loaded or saved before, a later Save
    // therefore still treats each unit as changed.
    return;  // an unreadable file: the design values stay, and a save reports the problem
  } catch (const ERegistryException&) {
    return;
  }
  const String section = SectionName();
  TSectionKeys keys(ini, section);
  std::set<String> damaged;
  ForEachStoredProperty(FProperties.get(), [&](TComponent* c, const TPropInfo* p, const String& key) {
    if (p->Kind() != tkClass) {
      if (!ReadSimple(ini, section, key, c, p)) damaged.insert(key);
      return;
    }
    TObject* obj = GetObjectProp(c, p);
    if (!LoadObject(ini, keys, section, key, obj)) damaged.insert(key);
    // The same choice of objects as in StoredUnits, so that what is saved is also loaded.
    // LoadObject has already dealt with lists and collections and does nothing for other objects.
    if (obj && !dynamic_cast<TStrings*>(obj) && !dynamic_cast<TCollection*>(obj) && !dynamic_cast<TComponent*>(obj))
      for (const TPropInfo* op : GetPropList(obj))
        if (!ReadSimple(ini, section, key + u"." + op->Name, obj, op)) damaged.insert(key + u"." + op->Name);
  });
  // What this window now holds is what it read; a damaged stored value counts as unread, so
  // that the next save mends it.
  std::vector<TStoredUnit> now = StoredUnits(FProperties.get());
  // The damaged keys are spelled like the units' keys: the property for simple values, lists and
  // collections, "key.property" for parts of an object. A unit removed here is unknown to
  // Changed(), so the next Save writes the value the property holds now.
  std::erase_if(now, [&](const TStoredUnit& u) { return damaged.count(u.Key) > 0; });
  FKnown->Take(now);
}

// ---------------------------------------------------------------------------------------------

void InitSettingsStoreUnit() {
  // The defaults given here repeat the initial values of the fields in the class. The two must be
  // changed together, or the declared default would differ from what a new object holds.
  RegisterClassProps<TRzRegIniFile>([](TPropRegistrar<TRzRegIniFile>& r) {
    r.Property(u"Path", &TRzRegIniFile::Path, &TRzRegIniFile::SetPath);
    r.Property(u"PathType", &TRzRegIniFile::PathType, &TRzRegIniFile::SetPathType)
        .Default(ptIniFile);
    r.Property(u"RegKey", &TRzRegIniFile::RegKey, &TRzRegIniFile::SetRegKey)
        .Default(hkeyCurrentUser);
    r.Property(u"RegAccess", &TRzRegIniFile::RegAccess, &TRzRegIniFile::SetRegAccess)
        .Default(TRzRegAccess{keyAllAccess});
    r.Property(u"SpecialFolder", &TRzRegIniFile::SpecialFolder, &TRzRegIniFile::SetSpecialFolder)
        .Default(sfNone);
    r.Property(u"FileEncoding", &TRzRegIniFile::FileEncoding, &TRzRegIniFile::SetFileEncoding)
        .Default(feDefault);
  });
  RegisterClassProps<TRzPropertyItem>([](TPropRegistrar<TRzPropertyItem>& r) {
    r.Property(u"Component", &TRzPropertyItem::Component, &TRzPropertyItem::SetComponent);
    r.Property(u"PropertyName", &TRzPropertyItem::PropertyName, &TRzPropertyItem::SetPropertyName);
  });
  RegisterClassProps<TRzPropertyStore>([](TPropRegistrar<TRzPropertyStore>& r) {
    r.Property(u"Properties", &TRzPropertyStore::Properties, &TRzPropertyStore::SetProperties);
    r.Property(u"RegIniFile", &TRzPropertyStore::RegIniFile, &TRzPropertyStore::SetRegIniFile);
    r.Property(u"Section", &TRzPropertyStore::Section, &TRzPropertyStore::SetSection);
  });
  // Only the two components are listed. TRzPropertyItem is left out; its collection gets that
  // class directly, in its constructor.
  RegisterClasses({TRzRegIniFile::StaticClass(), TRzPropertyStore::StaticClass()});
}
