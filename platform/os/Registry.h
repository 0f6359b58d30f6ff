// The registry: a per-user store of keys and typed values, with TRegistry to reach it and
// TRegistryIniFile to use a key as an INI file.
//
// The store is one file, UserConfigDir()/QuorvinSoftware/Tessor2/registry (UTF-8 text), shared
// by every TRegistry of the process. It is read on first use, and read again when another
// process has changed it and this one has nothing pending. Changes stay in memory until a key is
// closed (CloseKey, destroying the TRegistry, changing RootKey or opening another key) or an
// INI object is updated; then the file is read once more, the changes are applied to what it
// holds now (so concurrent changes of other processes are kept) and it is replaced atomically.
// A line of the file that cannot be read is skipped; a file that is not a store at all is
// renamed to "<name>.damaged" (".damaged-2" ... when that exists) and the store starts empty.
// A store file that exists but cannot be read, or cannot be replaced, raises
// ERegistryException naming the file. With LazyWrite off, every change is written at once.
//
// Keys: names are compared without regard to case and keep the spelling they were created
// with; a path is a list of names separated by '\'. A path starting with '\' is absolute (from
// RootKey); otherwise it is relative to the open key, or to RootKey when no key is open. Empty
// names in a path ("a\\b", a trailing '\') are ignored. Each root is a tree of its own.
//
// Values: a name ("" is the key's unnamed value) with a type and bytes, as the platform keeps
// them: strings are UTF-16 with a terminating zero, integers 4 bytes, floats and dates the 8
// bytes of a double in a binary value.
//
// Errors (ERegistryException): reading a value of another type "Invalid data type for '<name>'";
// reading a missing integer, float or date "Failed to get data for '<name>'" (a missing string
// reads as "", a missing binary value as 0 bytes); writing with no key open, into a key opened
// read-only or into a key deleted since it was opened "Failed to set data for '<name>'".
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/classes/IniFiles.h"
#include "platform/classes/Object.h"
#include "platform/rtl/PlatformTypes.h"

class TStrings;
class TEvent;

constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
constexpr HKEY HKEY_USERS = 0x80000003;
constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005;
constexpr HKEY HKEY_DYN_DATA = 0x80000006;

// Access masks. Writing and deleting values needs KEY_SET_VALUE.
constexpr Cardinal KEY_QUERY_VALUE = 0x0001;
constexpr Cardinal KEY_SET_VALUE = 0x0002;
constexpr Cardinal KEY_CREATE_SUB_KEY = 0x0004;
constexpr Cardinal KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr Cardinal KEY_NOTIFY = 0x0010;
constexpr Cardinal KEY_CREATE_LINK = 0x0020;
constexpr Cardinal KEY_READ = 0x20019;
constexpr Cardinal KEY_WRITE = 0x20006;
constexpr Cardinal KEY_EXECUTE = 0x20019;
constexpr Cardinal KEY_ALL_ACCESS = 0xF003F;

// Value types of the store.
constexpr Cardinal REG_NONE = 0;
constexpr Cardinal REG_SZ = 1;
constexpr Cardinal REG_EXPAND_SZ = 2;
constexpr Cardinal REG_BINARY = 3;
constexpr Cardinal REG_DWORD = 4;

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegDataInfo {
  TRegDataType RegData = rdUnknown;
  Integer DataSize = 0;
};

class TRegistry : public TObject {
  TESSOR_CLASS(TRegistry, TObject)
 public:
  TRegistry() : TRegistry(KEY_ALL_ACCESS) {}
  explicit TRegistry(Cardinal AAccess);
  ~TRegistry() override;  // closes the key

  // HKEY_CURRENT_USER at first. Setting it closes the open key.
  HKEY RootKey() const { return FRootKey; }
  void SetRootKey(HKEY Value);
  // The access keys are opened with by OpenKey.
  Cardinal Access() const { return FAccess; }
  void SetAccess(Cardinal Value) { FAccess = Value; }
  // A non-zero handle while a key is open, else 0.
  HKEY CurrentKey() const { return FCurrentKey; }
  // Path of the open key below the root, without a leading '\' ("" when none is open).
  String CurrentPath() const;
  // On (the default): changes are written when the key is closed; off: at once.
  bool LazyWrite() const { return FLazyWrite; }
  void SetLazyWrite(bool Value) { FLazyWrite = Value; }

  // Opens Key, creating it (and the keys above it) when CanCreate. False when it does not exist
  // and may not be created; the open key then stays open.
  bool OpenKey(const String& Key, bool CanCreate);
  // Opens an existing key with KEY_READ.
  bool OpenKeyReadOnly(const String& Key);
  // Creates Key (the open key does not change). Raises "Failed to create key <Key>" for a path
  // without names.
  bool CreateKey(const String& Key);
  // Deletes Key with its subkeys and values; false when it does not exist or names a root.
  bool DeleteKey(const String& Key);
  bool KeyExists(const String& Key);
  // Writes pending changes to the store file and closes the key.
  void CloseKey();

  // About the open key (empty lists and false when none is open). Subkeys come in alphabetical
  // order without regard to case, values in the order they were created.
  bool HasSubKeys();
  void GetKeyNames(TStrings* Strings);
  void GetValueNames(TStrings* Strings);
  bool ValueExists(const String& Name);
  // rdUnknown for a missing value or a type outside the four.
  TRegDataType GetDataType(const String& Name);
  // Size of the data in bytes (a string counts its terminating zero); -1 for a missing value.
  Integer GetDataSize(const String& Name);
  bool GetDataInfo(const String& Name, TRegDataInfo& Value);
  bool DeleteValue(const String& Name);

  String ReadString(const String& Name);
  void WriteString(const String& Name, const String& Value);
  Integer ReadInteger(const String& Name);
  void WriteInteger(const String& Name, Integer Value);
  bool ReadBool(const String& Name);  // integer, non-zero is true
  void WriteBool(const String& Name, bool Value);
  Double ReadFloat(const String& Name);
  void WriteFloat(const String& Name, Double Value);
  TDateTime ReadDateTime(const String& Name);
  void WriteDateTime(const String& Name, TDateTime Value);
  // Copies a binary value (or one of a type outside the four) into Buffer and returns its size;
  // 0 for a missing value. Raises "Invalid data type" for another type or when BufSize is too
  // small.
  Integer ReadBinaryData(const String& Name, void* Buffer, Integer BufSize);
  void WriteBinaryData(const String& Name, const void* Buffer, Integer BufSize);

 private:
  friend class TRegistryIniFile;
  friend Integer RegNotifyChangeKeyValue(TRegistry&, bool, Cardinal, TEvent*);
  void PutData(const String& Name, Cardinal Type, const void* Data, size_t Size);
  // The open key's path, or nullptr when no key is open.
  const std::vector<String>* OpenPath() const;
  std::vector<String> Resolve(const String& Key) const;
  HKEY FRootKey = HKEY_CURRENT_USER;
  Cardinal FAccess = KEY_ALL_ACCESS;
  HKEY FCurrentKey = 0;
  Cardinal FCurrentAccess = 0;
  std::vector<String> FCurrentPath;
  bool FFlushOnClose = true;
  bool FLazyWrite = true;
};

// An INI file over a registry key: sections are its subkeys (the empty section is the key
// itself), idents their values. Created over FileName below HKEY_CURRENT_USER, the key created
// when missing. Integers and Booleans are kept as integers (as a string where a string value
// of that name exists), floats, dates and times as 8-byte binary values, binary streams as
// binary values, strings as strings. Reads convert: integers read as strings give their
// decimal text, strings read as integers are parsed, anything unreadable gives Default.
// Changes reach the store file on UpdateFile and when the object is destroyed.
class TRegistryIniFile : public TCustomIniFile {
  TESSOR_CLASS(TRegistryIniFile, TCustomIniFile)
 public:
  explicit TRegistryIniFile(const String& FileName) : TRegistryIniFile(FileName, KEY_ALL_ACCESS) {}
  TRegistryIniFile(const String& FileName, Cardinal AAccess);
  // Over FileName below Root: nothing is created below HKEY_CURRENT_USER on the way.
  TRegistryIniFile(const String& FileName, Cardinal AAccess, HKEY Root);
  ~TRegistryIniFile() override;

  // The registry object positioned on the INI file's key; changing its RootKey and opening
  // another key moves the INI file there.
  TRegistry* RegIniFile() const { return FRegistry.get(); }

  bool SectionExists(const String& Section) override;
  bool ValueExists(const String& Section, const String& Ident) override;
  String ReadString(const String& Section, const String& Ident, const String& Default) override;
  void WriteString(const String& Section, const String& Ident, const String& Value) override;
  Integer ReadInteger(const String& Section, const String& Ident, Integer Default) override;
  void WriteInteger(const String& Section, const String& Ident, Integer Value) override;
  bool ReadBool(const String& Section, const String& Ident, bool Default) override;
  void WriteBool(const String& Section, const String& Ident, bool Value) override;
  Double ReadFloat(const String& Section, const String& Name, Double Default) override;
  void WriteFloat(const String& Section, const String& Name, Double Value) override;
  TDateTime ReadDate(const String& Section, const String& Name, TDateTime Default) override;
  void WriteDate(const String& Section, const String& Name, TDateTime Value) override;
  TDateTime ReadDateTime(const String& Section, const String& Name, TDateTime Default) override;
  void WriteDateTime(const String& Section, const String& Name, TDateTime Value) override;
  TDateTime ReadTime(const String& Section, const String& Name, TDateTime Default) override;
  void WriteTime(const String& Section, const String& Name, TDateTime Value) override;
  Integer ReadBinaryStream(const String& Section, const String& Name, TStream* Value) override;
  void WriteBinaryStream(const String& Section, const String& Name, TStream* Value) override;
  // Value names of the section's key.
  void ReadSection(const String& Section, TStrings* Strings) override;
  // Subkey names of the INI file's key.
  void ReadSections(TStrings* Strings) override;
  // "name=value" lines, values as ReadString gives them.
  void ReadSectionValues(const String& Section, TStrings* Strings) override;
  // Deletes the section's key with everything below it.
  void EraseSection(const String& Section) override;
  void DeleteKey(const String& Section, const String& Ident) override;
  void UpdateFile() override;

 private:
  // A registry positioned on the section's key; false when it does not exist and Create is off.
  bool OpenSection(TRegistry& Reg, const String& Section, bool Create);
  // The section's key path below the root.
  std::vector<String> SectionPath(const String& Section) const;
  bool ReadDouble(const String& Section, const String& Name, Double& Value);
  void WriteDouble(const String& Section, const String& Name, Double Value);
  std::unique_ptr<TRegistry> FRegistry;
};

// The store file: RegistryStoreFile() gives its name. SetRegistryStoreFile points the store at
// another file ("" returns to the default, computed again from UserConfigDir()); pending changes
// are written first, and the next access reads the new file.
String RegistryStoreFile();
void SetRegistryStoreFile(const String& FileName);

// Change notification filters.
constexpr Cardinal REG_NOTIFY_CHANGE_NAME = 1;        // a subkey created or deleted
constexpr Cardinal REG_NOTIFY_CHANGE_ATTRIBUTES = 2;  // never reported: keys have no attributes
constexpr Cardinal REG_NOTIFY_CHANGE_LAST_SET = 4;    // a value set or deleted
constexpr Cardinal REG_NOTIFY_CHANGE_SECURITY = 8;    // never reported

// Watches the key open in Reg (with WatchSubtree also every key below it) once: the next change
// matching NotifyFilter sets Event and ends the watch, so a watcher arms it again after each
// signal. Deleting the watched key (or a key above it) always signals. Changes made through
// any registry object of this process are seen as they are made; changes other programs make
// to the store file are not. Closing the key, or freeing Reg, ends the watch silently; an
// event freed before a change is simply not set. A thread waiting for the event is stopped by
// setting the event itself. Returns ERROR_SUCCESS, ERROR_INVALID_HANDLE when no key is open or
// ERROR_INVALID_PARAMETER for a null event.
Integer RegNotifyChangeKeyValue(TRegistry& Reg, bool WatchSubtree, Cardinal NotifyFilter, TEvent* Event);
// How many such watches are armed and not yet signalled or ended (a watcher thread has armed
// its watch once this grows).
Integer ArmedRegistryWatches();
