// The settings store: TRzRegIniFile chooses and opens the backing store (an INI file or a
// registry key) and TRzPropertyStore keeps a list of component properties in one section of it.
//
// Keys are "<component>.<property>". Simple properties are stored by kind: integers and
// characters as integers, enumerations (Booleans too: True, False) and sets by their names,
// floats as floats, strings as text. Object properties expand:
//   string lists  key_Count=n, key[0] ... key[n-1]
//   collections   key_Count=n, key[i].<item property> for the simple properties of each item
//   other objects key.<property> for their simple properties (components are not expanded)
//
// Saving a list writes its count even when it is empty and removes the lines a former longer
// list left behind, so a cleared list stays cleared; loading a count of 0 clears the list. A
// stored value that does not convert back is skipped and the property keeps its value. One
// Save writes the file once: the store batches the values of a Save (BeginUpdate/EndUpdate)
// and replaces the file atomically.
//
// Several windows of the program share the file. A Save writes only the properties that
// changed since the store last loaded or saved them, merged under the folder's lock with what
// the file holds then, so that one window never writes back over another's newer values the
// ones it read at start.
#pragma once

#include <functional>
#include <memory>

#include "platform/classes/Collections.h"
#include "platform/classes/Component.h"
#include "platform/classes/TypInfo.h"

class TStrings;
class TStream;
class TCustomIniFile;
class TMemIniFile;
class TRegistryIniFile;

TESSOR_ENUM(TRzPathType, ptIniFile, ptRegistry)
TESSOR_ENUM(TRzRegKey, hkeyClassesRoot, hkeyCurrentUser, hkeyLocalMachine, hkeyUsers,
            hkeyPerformanceData, hkeyCurrentConfig, hkeyDynData)
TESSOR_ENUM(TRzRegAccessType, keyQueryValue, keySetValue, keyCreateSubKey, keyEnumerateSubKeys,
            keyNotify, keyCreateLink, keyRead, keyWrite, keyExecute, keyAllAccess)
TESSOR_SET(TRzRegAccess, TRzRegAccessType)
TESSOR_ENUM(TRzSpecialFolder, sfNone, sfUserAppDataRoaming, sfUserAppDataLocal, sfUserDocuments,
            sfProgramData)
TESSOR_ENUM(TRzIniFileEncoding, feDefault, feUTF8, feUnicode)

// The backing store. Every operation opens the store first when a property changed since it
// was last opened.
//
// INI mode: Path is a file name; "\" and "/" both separate folders. With a SpecialFolder the
// file lies below that folder (missing folders are created) and gets the extension ".ini"; a
// bare file name lies beside the executable; an empty Path names the executable's ".ini". The
// file is held in memory; each change writes it whole (atomically) in FileEncoding, except
// inside BeginUpdate/EndUpdate, where the last EndUpdate writes it once. feDefault keeps the
// encoding the file was found in (the ANSI code page for a new file).
//
// Registry mode: Path is a key below RegKey ("\Software\Temp\<program>" when empty), opened
// with the access of RegAccess and created when missing. Changes reach the registry store
// after each change or, inside BeginUpdate/EndUpdate, at the last EndUpdate.
//
// Once opened, Path holds the full file name or key.
class TRzRegIniFile : public TComponent {
  TESSOR_CLASS(TRzRegIniFile, TComponent)
 public:
  explicit TRzRegIniFile(TComponent* AOwner);
  ~TRzRegIniFile() override;

  const String& Path() const { return FPath; }
  void SetPath(const String& Value);
  TRzPathType PathType() const { return FPathType; }
  void SetPathType(TRzPathType Value);
  TRzRegKey RegKey() const { return FRegKey; }
  void SetRegKey(TRzRegKey Value);
  TRzRegAccess RegAccess() const { return FRegAccess; }
  void SetRegAccess(TRzRegAccess Value);
  TRzSpecialFolder SpecialFolder() const { return FSpecialFolder; }
  void SetSpecialFolder(TRzSpecialFolder Value);
  TRzIniFileEncoding FileEncoding() const { return FFileEncoding; }
  void SetFileEncoding(TRzIniFileEncoding Value);

  bool SectionExists(const String& Section);
  bool ValueExists(const String& Section, const String& Name);
  bool ReadBool(const String& Section, const String& Name, bool Default);
  void WriteBool(const String& Section, const String& Name, bool Value);
  TDateTime ReadDate(const String& Section, const String& Name, TDateTime Default);
  void WriteDate(const String& Section, const String& Name, TDateTime Value);
  TDateTime ReadDateTime(const String& Section, const String& Name, TDateTime Default);
  void WriteDateTime(const String& Section, const String& Name, TDateTime Value);
  Double ReadFloat(const String& Section, const String& Name, Double Default);
  void WriteFloat(const String& Section, const String& Name, Double Value);
  Integer ReadInteger(const String& Section, const String& Name, Integer Default);
  void WriteInteger(const String& Section, const String& Name, Integer Value);
  String ReadString(const String& Section, const String& Name, const String& Default);
  void WriteString(const String& Section, const String& Name, const String& Value);
  TDateTime ReadTime(const String& Section, const String& Name, TDateTime Default);
  void WriteTime(const String& Section, const String& Name, TDateTime Value);
  Integer ReadBinaryStream(const String& Section, const String& Name, TStream* Value);
  void WriteBinaryStream(const String& Section, const String& Name, TStream* Value);
  void ReadSection(const String& Section, TStrings* Strings);
  void ReadSections(TStrings* Strings);
  // INI mode: the file's "name=value" lines. Registry mode: one line per value of the
  // section's key in sorted order: text "name=text", integers "name=123", binary data the name,
  // "=" and each byte as two hexadecimal digits and a blank, other types
  // "name=Unknown Data Type"; the unnamed value is listed as "Default".
  void ReadSectionValues(const String& Section, TStrings* Strings);
  void EraseSection(const String& Section);
  void DeleteKey(const String& Section, const String& Name);

  // Batches changes: the store is written once, by the last EndUpdate, when anything changed.
  // CancelUpdate ends a batch without writing (after a failure); what changed in it stays in
  // the store, readable, and is written with the next change or EndUpdate: a failed save loses
  // none of the values it got to, and never leaves a half-written file.
  void BeginUpdate();
  void EndUpdate();
  void CancelUpdate();

  // Opens the store now when it needs opening (the operations do so by themselves). Raises
  // the store's error when the file or key cannot be read.
  void RefreshStore();
  // Reads the store again at the next operation, so that what another program saved to it
  // since shows (changes not written yet are written first).
  void Reread() { SetRefresh(); }
  // Runs Change with the INI file's folder locked and the store read anew: what Change reads
  // is the file as it is, and no other program saves between that and what Change writes (a
  // list two windows add to keeps both additions). Calls nest. Registry mode: runs Change.
  void UpdateExclusively(const std::function<void()>& Change);

 private:
  TCustomIniFile* Store();
  void Changed();  // after a write, erase or delete
  void Flush();
  void OpenIniFile();
  void OpenRegistry();
  void SetRefresh();

  String FPath;
  TRzPathType FPathType = ptIniFile;
  TRzRegKey FRegKey = hkeyCurrentUser;
  TRzRegAccess FRegAccess{keyAllAccess};
  TRzSpecialFolder FSpecialFolder = sfNone;
  TRzIniFileEncoding FFileEncoding = feDefault;
  std::unique_ptr<TMemIniFile> FIniFile;
  std::unique_ptr<TRegistryIniFile> FRegIniFile;
  bool FRefreshStore = true;
  Integer FUpdateCount = 0;
  bool FPending = false;
};

// One property of a TRzPropertyStore's list.
class TRzPropertyItem : public TCollectionItem {
  TESSOR_CLASS(TRzPropertyItem, TCollectionItem)
 public:
  explicit TRzPropertyItem(TCollection* Collection);
  ~TRzPropertyItem() override;

  TComponent* Component() const { return FComponent; }
  void SetComponent(TComponent* Value);
  const String& PropertyName() const { return FPropertyName; }
  void SetPropertyName(const String& Value);

  void Assign(TPersistent* Source) override;

 protected:
  // "<component>.<property>", with "<CompName>" and "<PropName>" for unset parts.
  String GetDisplayName() const override;

 private:
  friend class TRzPropertyStore;
  TComponent* FComponent = nullptr;
  String FPropertyName;
};

class TRzPropertyCollection : public TOwnedCollection {
  TESSOR_CLASS(TRzPropertyCollection, TOwnedCollection)
 public:
  explicit TRzPropertyCollection(TPersistent* AOwner);
  TRzPropertyItem* Items(Integer Index) const;
  TRzPropertyItem* Add();
};

// Keeps the listed properties in one section of RegIniFile. Without a RegIniFile, Save and Load
// show an error box and do nothing.
class TRzPropertyStore : public TComponent {
  TESSOR_CLASS(TRzPropertyStore, TComponent)
 public:
  explicit TRzPropertyStore(TComponent* AOwner);
  ~TRzPropertyStore() override;

  TRzPropertyCollection* Properties() const { return FProperties.get(); }
  // Copies Value's items.
  void SetProperties(TRzPropertyCollection* Value);
  // Cleared when that component is freed.
  TRzRegIniFile* RegIniFile() const { return FRegIniFile; }
  void SetRegIniFile(TRzRegIniFile* Value);
  // Empty: "<owner form's name>_Properties" (its class name when unnamed), or "Properties"
  // when the owner is not a form.
  const String& Section() const { return FSection; }
  void SetSection(const String& Value) { FSection = Value; }

  // Items without a component, without a property name or naming a property the component
  // does not publish are passed over. After a Load or Save only what changed since then is
  // written (and what the store lacks): another program's values of the properties this one
  // left alone stay. A list or collection is written whole when any of it changed. The save is
  // made on the store as it is now (UpdateExclusively).
  void Save();
  // A missing or unreadable store leaves every property as it is. Remembers what it read, for
  // the next Save; a damaged stored value counts as unread, so that the next Save mends it.
  void Load();
  void AddProperty(TComponent* AComponent, const String& PropertyName);

  // The section used (see Section).
  String SectionName() const;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TRzPropertyItem;
  struct TKnownValues;
  std::unique_ptr<TRzPropertyCollection> FProperties;
  std::unique_ptr<TKnownValues> FKnown;
  TRzRegIniFile* FRegIniFile = nullptr;
  String FSection;
};

// Registers the classes of this unit and their published properties. Needs InitClassesUnit.
void InitSettingsStoreUnit();
