// The registry store file, TRegistry and TRegistryIniFile.
//
// File format (UTF-8, one record per line):
//   Tessor registry 1
//   K <root> <path>            a key; the value lines that follow belong to it
//   V <type> <name> <hex data>
// Root is the HKEY_* name, path the key names joined by '\'; names are escaped (%XX for '%',
// blanks, '\' inside a name and control characters).
#include "platform/os/Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/classes/SyncObjs.h"
#include "platform/os/SpecialFolders.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"

TESSOR_IMPLEMENT_CLASS(TRegistry, TObject)
TESSOR_IMPLEMENT_CLASS(TRegistryIniFile, TCustomIniFile)

namespace {

// First line of a store file. ParseRegistryText compares it exactly, after dropping a trailing
// carriage return; any other first line marks the file as not a store.
const char* const kHeader = "Tessor registry 1";

// Data holds the raw bytes as stored and Type tells how to read them. Name is empty for the
// unnamed value.
struct TRegValue {
  String Name;
  Cardinal Type = REG_NONE;
  std::string Data;
};

// One key and, through Subs, the whole subtree it owns. Lookup ignores case because Subs is
// indexed by KeyOf, while Name keeps the spelling of the first creation.
struct TRegKey {
  String Name;
  std::map<String, std::unique_ptr<TRegKey>> Subs;  // by upper-cased name
  std::vector<TRegValue> Values;

  // A linear search that ignores case. The pointer goes stale once Values grows or loses an
  // element.
  TRegValue* FindValue(const String& N) {
    for (TRegValue& v : Values)
      if (AnsiSameText(v.Name, N)) return &v;
    return nullptr;
  }
};

using TRoots = std::map<HKEY, TRegKey>;
using TPath = std::vector<String>;

String KeyOf(const String& Name) { return AnsiUpperCase(Name); }

// Goes down one map lookup per name and gives nullptr at the first missing one. The pointer is
// good only until the key is erased or the tree replaced, which Refresh, Change and Flush can do.
TRegKey* Find(TRoots& Roots, HKEY Root, const TPath& Path) {
  auto r = Roots.find(Root);
  // A root not used before counts as an existing empty key, so an empty path adds it here. A
  // longer path cannot exist below it.
  if (r == Roots.end()) return Path.empty() ? &Roots[Root] : nullptr;
  TRegKey* k = &r->second;
  for (const String& n : Path) {
    auto s = k->Subs.find(KeyOf(n));
    if (s == k->Subs.end()) return nullptr;
    k = s->second.get();
  }
  return k;
}

// Like Find, but fills in each missing key on the way: with only A present, the path A\B\C adds B
// and then C.
TRegKey& Create(TRoots& Roots, HKEY Root, const TPath& Path) {
  TRegKey* k = &Roots[Root];
  for (const String& n : Path) {
    std::unique_ptr<TRegKey>& s = k->Subs[KeyOf(n)];
    // The lookup has just added an empty pointer for a new name. An existing key is left alone, so
    // asking for "software" does not respell "Software".
    if (!s) {
      s = std::make_unique<TRegKey>();
      s->Name = n;
    }
    k = s.get();
  }
  return *k;
}

// A change as it is replayed onto the file's current content before writing.
struct TRegOp {
  enum { CreateKey, DeleteKey, SetValue, DeleteValue } Kind;
  HKEY Root;
  TPath Path;
  TRegValue Value;  // the value, or just its name
};

// Replays one change on a tree: on the one in memory when the change is made, and on the freshly
// read one in Flush. The result tells whether there was something to change. The callers ignore
// it, so a change whose key has meanwhile gone from the file is passed over.
bool Apply(TRoots& Roots, const TRegOp& Op) {
  switch (Op.Kind) {
    case TRegOp::CreateKey: Create(Roots, Op.Root, Op.Path); return true;
    case TRegOp::DeleteKey: {
      // A root has no parent to erase it from, so it cannot be deleted.
      if (Op.Path.empty()) return false;
      TPath parent(Op.Path.begin(), Op.Path.end() - 1);
      TRegKey* p = Find(Roots, Op.Root, parent);
      // Erasing the entry in the parent's map frees the key with its values and everything below
      // it.
      return p && p->Subs.erase(KeyOf(Op.Path.back())) > 0;
    }
    case TRegOp::SetValue: {
      TRegKey* k = Find(Roots, Op.Root, Op.Path);
      // SetValue does not create a missing key. That is left to a CreateKey operation queued
      // earlier, which is why pending operations must be replayed in order.
      if (!k) return false;
      if (TRegValue* v = k->FindValue(Op.Value.Name)) {
        // Overwriting in place keeps the value's position in the list and the spelling of its
        // name.
        v->Type = Op.Value.Type;
        v->Data = Op.Value.Data;
      } else {
        k->Values.push_back(Op.Value);
      }
      return true;
    }
    case TRegOp::DeleteValue: {
      TRegKey* k = Find(Roots, Op.Root, Op.Path);
      if (!k) return false;
      auto it = std::find_if(k->Values.begin(), k->Values.end(),
                             [&](const TRegValue& v) { return AnsiSameText(v.Name, Op.Value.Name); });
      if (it == k->Values.end()) return false;
      k->Values.erase(it);
      return true;
    }
  }
  return false;
}

// Links root handles to their names in the file, both ways: parsing searches by name, writing by
// handle. A root that is not in this table is neither read nor written.
const std::pair<HKEY, const char*> kRootNames[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},   {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"}, {HKEY_USERS, "HKEY_USERS"},
    {HKEY_PERFORMANCE_DATA, "HKEY_PERFORMANCE_DATA"}, {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
    {HKEY_DYN_DATA, "HKEY_DYN_DATA"}};

// Works on the UTF-8 bytes, so "My Key" becomes "My%20Key" while bytes from 0x80 up pass
// unchanged. Blanks must be escaped because Fields splits lines at them, and the backslash because
// it separates the names of a path.
std::string Escape(const String& S) {
  std::string u = ToUtf8(S), out;
  for (unsigned char c : u) {
    if (c <= ' ' || c == '%' || c == '\\' || c == 0x7F) {
      // Room for three characters and the terminating zero.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reverses Escape. The bytes are collected first and converted at the end, since one escaped byte
// may be just a part of a UTF-8 character. Out is set only on success.
bool Unescape(const std::string& S, String& Out) {
  std::string u;
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i] != '%') {
      u += S[i];
      continue;
    }
    // Both digits must be there: in "%4" the index i + 2 equals the length 2 and the text is
    // refused, while "%41" passes and gives "A".
    if (i + 2 >= S.size()) return false;
    int h = HexDigit(S[i + 1]), l = HexDigit(S[i + 2]);
    if (h < 0 || l < 0) return false;
    u += char(h * 16 + l);
    i += 2;
  }
  Out = FromUtf8(u);
  return true;
}

// Splits at runs of whitespace, so a field is never empty. That is why the unnamed value needs a
// placeholder in the file.
std::vector<std::string> Fields(const std::string& Line) {
  std::vector<std::string> f;
  std::istringstream in(Line);
  std::string part;
  while (in >> part) f.push_back(part);
  return f;
}

// Parses the file's lines into Roots; false when the file is not a store.
bool ParseRegistryText(std::istream& In, TRoots& Roots) {
  std::string line;
  if (!std::getline(In, line)) return true;  // empty file
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line != kHeader) return false;
  // The key that receives the V lines. It goes back to null at a K line that cannot be used, so
  // the values after that line are skipped instead of landing in the key before it.
  TRegKey* current = nullptr;
  while (std::getline(In, line)) {
    std::vector<std::string> f = Fields(line);
    // Two fields name a root itself, three a key below it. A line that fits neither this form nor
    // that of a V line is passed over without failing the file.
    if (f.size() >= 2 && f[0] == "K" && f.size() <= 3) {
      current = nullptr;
      auto root = std::find_if(std::begin(kRootNames), std::end(kRootNames),
                               [&](const auto& r) { return f[1] == r.second; });
      if (root == std::end(kRootNames)) continue;
      TPath path;
      bool ok = true;
      if (f.size() == 3) {
        std::string rest = f[2];
        size_t start = 0;
        // The comparison includes the end of the text, so a path ending in a backslash yields an
        // empty last name and is refused, just like one with a doubled backslash.
        while (ok && start <= rest.size()) {
          size_t end = rest.find('\\', start);
          if (end == std::string::npos) end = rest.size();
          String name;
          ok = Unescape(rest.substr(start, end - start), name) && !name.empty();
          path.push_back(name);
          start = end + 1;
        }
      }
      // Create rather than Find, so the file need not list a parent before its subkeys, and a
      // repeated K line continues the same key.
      if (ok) current = &Create(Roots, root->first, path);
    } else if (f.size() >= 3 && f.size() <= 4 && f[0] == "V" && current) {
      TRegValue v;
      char* end = nullptr;
      unsigned long type = std::strtoul(f[1].c_str(), &end, 10);
      // The number must fill the whole field, so a type of "12x" is refused. A lone "-" is read as
      // the empty name before any unescaping.
      if (*end || type > 0xFFFFFFFFul || !Unescape(f[2] == "-" ? "" : f[2], v.Name)) continue;
      if (f.size() == 4 && !HexToBytes(FromAscii(f[3]), v.Data)) continue;
      v.Type = Cardinal(type);
      // The first of two values with the same name wins, and names that differ just in case count
      // as the same.
      if (!current->FindValue(v.Name)) current->Values.push_back(std::move(v));
    }
  }
  return true;
}

// Writes a key's values before going down into its subkeys, because a V line belongs to the K line
// last read. Path arrives already escaped, so only the name being added is escaped. A value
// without data gets no fourth field.
void WriteKey(std::string& Out, const char* Root, const std::string& Path, const TRegKey& Key) {
  Out += "K ";
  Out += Root;
  if (!Path.empty()) Out += " " + Path;
  Out += "\n";
  for (const TRegValue& v : Key.Values) {
    // "-" stands for the unnamed value, so a value named "-" is escaped.
    std::string name = v.Name.empty() ? "-" : v.Name == u"-" ? "%2D" : Escape(v.Name);
    Out += "V " + std::to_string(v.Type) + " " + name;
    if (!v.Data.empty()) Out += " " + ToUtf8(BytesToHex(v.Data.data(), v.Data.size(), true));
    Out += "\n";
  }
  for (const auto& [_, sub] : Key.Subs)
    WriteKey(Out, Root, Path.empty() ? Escape(sub->Name) : Path + "\\" + Escape(sub->Name), *sub);
}

// Tells whether the file changed without reading it. Device and inode show a file replaced by
// another of the same name; size and modification time show an edit in place.
struct TStamp {
  bool Exists = false;
  dev_t Dev = 0;
  ino_t Ino = 0;
  off_t Size = 0;
  timespec MTime{};
  bool operator==(const TStamp& O) const {
    return Exists == O.Exists && Dev == O.Dev && Ino == O.Ino && Size == O.Size &&
           MTime.tv_sec == O.MTime.tv_sec && MTime.tv_nsec == O.MTime.tv_nsec;
  }
};

TStamp StampOf(const std::string& File) {
  struct stat st {};
  TStamp s;
  // A file that cannot be examined counts as absent, and two absent stamps compare equal.
  if (::stat(File.c_str(), &st) != 0) return s;
  s.Exists = true;
  s.Dev = st.st_dev;
  s.Ino = st.st_ino;
  s.Size = st.st_size;
  s.MTime = st.st_mtim;
  return s;
}

// A one-shot watch armed by RegNotifyChangeKeyValue.
struct TRegWatch {
  HKEY Handle;  // the watching registry's open key; closing it ends the watch
  HKEY Root;
  TPath Path;  // upper-cased names
  bool Subtree;
  Cardinal Filter;
  std::function<void()> Signal;
};

// Folds names the way the key maps do, so that comparing paths with Within ignores case.
TPath UpperPath(const TPath& Path) {
  TPath p;
  for (const String& n : Path) p.push_back(KeyOf(n));
  return p;
}

// Whether Prefix is Path or one of the keys above it.
bool Within(const TPath& Prefix, const TPath& Path) {
  return Prefix.size() <= Path.size() && std::equal(Prefix.begin(), Prefix.end(), Path.begin());
}

// Judges by the operation alone, without looking at the tree. A value change counts for the key
// that holds the value, the creation or deletion of a key for its parent.
bool Touches(const TRegWatch& W, const TRegOp& Op) {
  if (Op.Root != W.Root) return false;
  TPath path = UpperPath(Op.Path);
  // Losing the watched key, or one above it, fires the watch whatever its filter and Subtree
  // setting.
  if (Op.Kind == TRegOp::DeleteKey && Within(path, W.Path)) return true;  // the watched key goes
  TPath changed = path;  // the key whose content changed
  Cardinal kind = REG_NOTIFY_CHANGE_LAST_SET;
  if (Op.Kind == TRegOp::CreateKey || Op.Kind == TRegOp::DeleteKey) {
    // A root has no parent whose list of names could change.
    if (path.empty()) return false;
    kind = REG_NOTIFY_CHANGE_NAME;
    // For a watch on A without its subtree, creating A\B changes A and fires. Creating A\B\C
    // changes A\B and does not.
    changed.pop_back();
  }
  if (!(W.Filter & kind)) return false;
  return W.Subtree ? Within(W.Path, changed) : changed == W.Path;
}

// The process-wide store: the file's content with this process's pending changes applied.
class TStore {
 public:
  // The methods below do not take this lock; their callers must hold it. It is recursive because
  // callers nest, as when OpenKey holds it and calls CloseKey, which takes it again.
  std::recursive_mutex Lock;
  TRoots Roots;
  // Changes already made in Roots but not yet written to the file, oldest first.
  std::vector<TRegOp> Pending;
  std::vector<TRegWatch> Watches;

  void Notify(const TRegOp& Op) {
    // A watch fires once: take the signals first, then drop their watches.
    std::vector<std::function<void()>> due;
    for (const TRegWatch& w : Watches)
      if (Touches(w, Op)) due.push_back(w.Signal);
    std::erase_if(Watches, [&](const TRegWatch& w) { return Touches(w, Op); });
    // The signals run with the caller still holding Lock. The fired watches are gone by now, so a
    // signal that arms a new watch on this thread does not lose it.
    for (auto& signal : due) signal();
  }

  void Unwatch(HKEY Handle) {
    std::erase_if(Watches, [&](const TRegWatch& w) { return w.Handle == Handle; });
  }

  String FileName() {
    // The default is worked out at first use, and again after SetFileName was given an empty name.
    if (FFile.empty()) FFile = IncludeTrailingPathDelimiter(UserConfigDir()) + u"QuorvinSoftware/Tessor2/registry";
    return FFile;
  }

  void SetFileName(const String& Name) {
    // Pending changes belong to the old file, so they are written there before the name changes.
    // If that throws, the old file stays in use.
    Flush();
    FFile = Name;
    FLoaded = false;
    Roots.clear();
  }

  // Reads the file when it changed and nothing is pending.
  void Refresh() {
    std::string file = ToUtf8(FileName());
    TStamp stamp = StampOf(file);
    // With changes pending, a file changed from outside is not reloaded here: Flush reads it
    // anyway and merges them.
    if (FLoaded && (stamp == FStamp || !Pending.empty())) return;
    // Loading into a local tree leaves Roots as it was if Load throws. The move below makes every
    // TRegKey pointer taken earlier invalid.
    TRoots roots;
    Load(file, roots);
    Roots = std::move(roots);
    for (const TRegOp& op : Pending) Apply(Roots, op);
    // The stamp is taken again because Load may have moved a damaged file away.
    FStamp = StampOf(file);
    FLoaded = true;
  }

  // Every change made through a registry passes here: it is applied in memory, announced to the
  // watches, queued and, unless Lazy, written at once. Do not use a TRegKey pointer obtained
  // before the call afterwards, since Refresh and Flush can both replace the tree.
  void Change(TRegOp Op, bool Lazy) {
    Refresh();
    // Creating a path creates its missing parents too: the change is the first new key.
    TRegOp seen{Op.Kind, Op.Root, Op.Path, {}};
    // This must run before Apply, which would create the missing parents. With only A present,
    // A\B\C is cut back to A\B, so the watches see A as the key that gained a name.
    if (Op.Kind == TRegOp::CreateKey)
      while (seen.Path.size() > 1 && !Find(Roots, Op.Root, TPath(seen.Path.begin(), seen.Path.end() - 1)))
        seen.Path.pop_back();
    Apply(Roots, Op);
    Notify(seen);
    // Queued before the write, so a Flush that throws leaves the change here for the next attempt.
    Pending.push_back(std::move(Op));
    if (!Lazy) Flush();
  }

  // Writes the pending changes over what the file holds now.
  void Flush() {
    // With nothing to write, no directory, lock file or store file is created either.
    if (Pending.empty()) return;
    String name = FileName();
    std::string file = ToUtf8(name);
    std::filesystem::path dir = std::filesystem::path(file).parent_path();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    // Other programs writing the store at the same time wait for each other here.
    int lockFd = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd >= 0) {
      // The call blocks until the lock is free. A system signal can end the wait early with EINTR,
      // so it is repeated.
      while (::flock(lockFd, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
    // Closing the descriptor releases the lock on every way out, exceptions included.
    TScopeExit unlock([lockFd] {
      if (lockFd >= 0) ::close(lockFd);
    });
    // Starts from what the file holds now, read after taking the lock, so that what other programs
    // wrote since the last Refresh is kept. Only this process's own operations are laid over it.
    TRoots roots;
    Load(file, roots);
    for (const TRegOp& op : Pending) Apply(roots, op);
    std::string text = std::string(kHeader) + "\n";
    for (const auto& [root, key] : roots) {
      auto rn = std::find_if(std::begin(kRootNames), std::end(kRootNames),
                             [&](const auto& r) { return r.first == root; });
      if (rn != std::end(kRootNames)) WriteKey(text, rn->second, "", key);
    }
    // Roots and Pending are updated after Commit has succeeded, so a failed write loses no change
    // and can be tried again.
    try {
      TSafeFileStream out(name);
      out.WriteBuffer(text.data(), Int64(text.size()));
      out.Commit();
    } catch (const Exception& e) {
      throw ERegistryException(u"Cannot write the registry store \"" + name + u"\". " + e.Message());
    }
    Roots = std::move(roots);
    Pending.clear();
    // Stamping the file just written keeps the next Refresh from reading it back.
    FStamp = StampOf(file);
    FLoaded = true;
  }

 private:
  // Reads the file into Roots. A file that is not a store is put aside.
  void Load(const std::string& File, TRoots& Roots) {
    int fd = ::open(File.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      // No file yet means an empty store. Other failures must throw: carrying on with an empty
      // tree would let Flush overwrite content that merely could not be read.
      if (errno == ENOENT) return;
      throw ERegistryException(u"Cannot read the registry store \"" + FromUtf8(File) + u"\". " +
                               SysErrorMessage(errno));
    }
    std::string content;
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        // close may change errno, so the cause is kept for the message.
        int err = errno;
        ::close(fd);
        throw ERegistryException(u"Cannot read the registry store \"" + FromUtf8(File) +
                                 u"\". " + SysErrorMessage(err));
      }
      if (n == 0) break;
      content.append(buf, size_t(n));
    }
    ::close(fd);
    std::istringstream in(content);
    if (ParseRegistryText(in, Roots)) return;
    Roots.clear();
    // Takes the first free name of ".damaged", ".damaged-2", ".damaged-3" and so on, so earlier
    // damaged files are kept. The caller then goes on with an empty tree.
    std::string aside = File + ".damaged";
    for (int n = 2; StampOf(aside).Exists; ++n) aside = File + ".damaged-" + std::to_string(n);
    if (::rename(File.c_str(), aside.c_str()) != 0)
      throw ERegistryException(u"The registry store \"" + FromUtf8(File) +
                               u"\" is damaged and cannot be put aside. " + SysErrorMessage(errno));
  }

  String FFile;
  bool FLoaded = false;
  TStamp FStamp;
};

TStore& Store() {
  static TStore* store = new TStore;  // registries in static objects may still close keys
  return *store;
}

// Numbers start at 1 because 0 in FCurrentKey means that no key is open. A handle identifies an
// opening, for its watches; the key itself is found by path on each access.
HKEY NextHandle() {
  static std::atomic<HKEY> next{1};
  return next.fetch_add(1);
}

[[noreturn]] void SetDataError(const String& Name) {
  throw ERegistryException(u"Failed to set data for '" + Name + u"'");
}
[[noreturn]] void GetDataError(const String& Name) {
  throw ERegistryException(u"Failed to get data for '" + Name + u"'");
}
[[noreturn]] void DataTypeError(const String& Name) {
  throw ERegistryException(u"Invalid data type for '" + Name + u"'");
}

// Types without a case of their own come out as rdUnknown, which ReadBinaryData still accepts as
// raw bytes.
TRegDataType DataTypeOf(Cardinal Type) {
  switch (Type) {
    case REG_SZ: return rdString;
    case REG_EXPAND_SZ: return rdExpandString;
    case REG_DWORD: return rdInteger;
    case REG_BINARY: return rdBinary;
    default: return rdUnknown;
  }
}

// Strings are kept as UTF-16LE with a terminating zero, as the platform's registry keeps them.
std::string StringData(const String& S) {
  // For example, "Hi" is stored as 48 00 69 00 00 00.
  TBytes bytes = TEncoding::Unicode()->GetBytes(S);
  std::string d(bytes.begin(), bytes.end());
  d.append(2, '\0');
  return d;
}

// Cutting at the first zero gives the same text whether the data ends in one terminator, in
// several or in none.
String DataString(const std::string& D) {
  String s = TEncoding::Unicode()->GetString(D);
  const size_t end = s.find(u'\0');
  if (end != String::npos) s.resize(end);
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TRegistry

TRegistry::TRegistry(Cardinal AAccess) : FAccess(AAccess) {}

// Closing may write the store and so may throw, which must not leave a destructor.
TRegistry::~TRegistry() {
  try {
    CloseKey();
  } catch (const Exception&) {
    // The changes stay pending and go with the next write of the store.
  }
}

// The open path belongs to the old root, so its key is closed before the root changes.
void TRegistry::SetRootKey(HKEY Value) {
  CloseKey();
  FRootKey = Value;
}

String TRegistry::CurrentPath() const {
  String s;
  for (const String& n : FCurrentPath) s += (s.empty() ? u"" : u"\\") + n;
  return FCurrentKey ? s : String();
}

// Null means that no key is open, which differs from an empty path: that is the root itself, open.
const std::vector<String>* TRegistry::OpenPath() const {
  return FCurrentKey ? &FCurrentPath : nullptr;
}

// A leading backslash starts at the root; otherwise the names are added to the path of the open
// key. With Software open, "X\Y" gives Software, X, Y and "\X" gives X alone. Empty names are
// dropped, so doubled and trailing backslashes make no difference.
std::vector<String> TRegistry::Resolve(const String& Key) const {
  TPath path;
  bool absolute = !Key.empty() && Key[0] == u'\\';
  if (!absolute && FCurrentKey) path = FCurrentPath;
  size_t start = 0;
  while (start <= Key.size()) {
    size_t end = Key.find(u'\\', start);
    if (end == String::npos) end = Key.size();
    if (end > start) path.push_back(Key.substr(start, end - start));
    start = end + 1;
  }
  return path;
}

// Opening a key records its path, a new handle and the access rights, but no pointer into the
// tree. The key may therefore be deleted while open, and later accesses then find it missing.
bool TRegistry::OpenKey(const String& Key, bool CanCreate) {
  TPath path = Resolve(Key);
  TStore& s = Store();
  std::lock_guard<std::recursive_mutex> guard(s.Lock);
  s.Refresh();
  TRegKey* k = Find(s.Roots, FRootKey, path);
  if (!k) {
    // The key that was open before stays open when this one is not found.
    if (!CanCreate) return false;
    s.Change({TRegOp::CreateKey, FRootKey, path, {}}, FLazyWrite);
  }
  // The old key is closed only now, since Resolve needed its path and a failure must leave it
  // open. Closing may also write the store.
  CloseKey();
  FCurrentPath = std::move(path);
  FCurrentKey = NextHandle();
  FCurrentAccess = FAccess;
  return true;
}

// Like OpenKey without creation, but the rights are KEY_READ whatever FAccess says, so values
// cannot be written or deleted through this key.
bool TRegistry::OpenKeyReadOnly(const String& Key) {
  TPath path = Resolve(Key);
  TStore& s = Store();
  std::lock_guard<std::recursive_mutex> guard(s.Lock);
  s.Refresh();
  if (!Find(s.Roots, FRootKey, path)) return false;
  CloseKey();
  FCurrentPath = std::move(path);
  FCurrentKey = NextHandle();
  FCurrentAccess = KEY_READ;
  return true;
}

// Creates the key without opening it, and also returns true when it already exists.
bool TRegistry::CreateKey(const String& Key) {
  TPath path = Resolve(Key);
  // The added backslash keeps the open key's path out of the result, so a Key without any name,
  // such as "" or "\", is refused even while a key is open.
  if (Resolve(u"\\" + Key).empty()) throw ERegistryException(u"Failed to create key " + Key);
  TStore& s = Store();
  std::lock_guard<std::recursive_mutex> guard(s.Lock);
  s.Refresh();
  if (!Find(s.Roots, FRootKey, path)) s.Change({TRegOp::CreateKey, FRootKey, path, {}}, FLazyWrite);
  return true;
}

bool TRegistry::DeleteKey(const String& Key) {
  TPath path = Resolve(Key);
  // While a key is open, an empty Key resolves to that key itself, which is then deleted. Just a
  // bare root is refused here.
  if (path.empty()) return false;
  TStore& s = Store();
  std::lock_guard<std::recursive_mutex> guard(s.Lock);
  s.Refresh();
  if (!Find(s.Roots, FRootKey, path)) return false;
  s.Change({TRegOp::DeleteKey, FRootKey, path, {}}, FLazyWrite);
  return true;
}

bool TRegistry::KeyExists(const String& Key) {
  TPath path = Resolve(Key);
  TStore& s = Store();
  std::lock_guard<std::recursive_mutex> guard(s.Lock);
  s.Refresh();
  return Find(s.Roots, FRootKey, path) != nullptr;
}

void TRegistry::CloseKey() {
  if (!FCurrentKey) return;
  {
    TStore& s = Store();
    std::lock_guard<std::recursive_mutex> guard(s.Lock);
    // Watches end with the handle they were armed on, so this must happen before FCurrentKey is
    // cleared.
    s.Unwatch(FCurrentKey);
  }
  FCurrentKey = 0;
  FCurrentPath.clear();
  FCurrentAccess = 0;
  // The state is already cleared, so if the write throws, the key is closed all the same and the
  // changes stay pending.
  if (FFlushOnClose) {
    TStore& s = Store();
    std::lock_guard<std::recursive_mutex> guard(s.Lock);
    s.Flush();
  }
}

namespace {

// The open key in the store, or nullptr (no key open, or deleted since).
TRegKey* OpenKeyOf(HKEY Root, const std::vector<String>* Path) {
  if (!Path) return nullptr;
  // Refresh may replace the tree, so the lookup comes after it. The caller must hold the store's
  // lock for as long as it uses the pointer.
  Store().Refresh();
  return Find(Store().Roots, Root, *Path);
}

}  // namespace

bool TRegistry::HasSubKeys() {
  std::lock_guard<std::recursive_mutex> guard(Store().Lock);
  TRegKey* k = OpenKeyOf(FRootKey, OpenPath());
  return k && !k->Subs.empty();
}

// The names come in the order of their upper-cased forms, which is the order of the map, and not
// in order of creation. Without an open key the list is left empty.
void TRegistry::GetKeyNames(TStrings* Strings) {
  if (!Strings) throw EArgumentException(u"GetKeyNames needs a list");
  std::lock_guard<std::recursive_mutex> guard(Store().Lock);
  Strings->Clear();
  if (TRegKey* k = OpenKeyOf(FRootKey, OpenPath()))
    for (const auto& [_, sub] : k->Subs) Strings->Add(sub->Name);
}

void TRegistry::GetValueNames(TStrings* Strings) {
  if (!Strings) throw EArgumentException(u"GetValueNames needs a list");
  std::lock_guard<std::recursive_mutex> guard(Store().Lock);
  Strings->Clear();
  if (TRegKey* k = OpenKeyOf(FRootKey, OpenPath()))
    for (const TRegValue& v : k->Values) Strings->Add(v.Name);
}

bool TRegistry::ValueExists(const String& Name) {
  std::lock_guard<std::recursive_mutex> guard(Store().Lock);
  TRegKey* k = OpenKeyOf(FRootKey, OpenPath());
  return k && k->FindValue(Name);
}

TRegDataType TRegistry::GetDataType(const String& Name) {
  TRegDataInfo info;
  return GetDataInfo(Name, info) ? info.RegData : rdUnknown;
}

// Gives -1 for a missing value, because 0 is the size of an existing empty one.
Integer TRegistry::GetDataSize(const String& Name) {
  TRegDataInfo info;
  return GetDataInfo(Name, info) ? info.DataSize : -1;
}

bool TRegistry::GetDataInfo(const String& Name, TRegDataInfo& Value) {
  std::lock_guard<std::recursive_mutex> guard(Store().Lock);
  // Reset first, so that a missing value does not leave an earlier result in Value.
  Value = TRegDataInfo();
  TRegKey* k = OpenKeyOf(FRootKey, OpenPath());
  TRegValue* v = k ? k->FindValue(Name) : nullptr;
  if (!v) return false;
  Value.RegData = DataTypeOf(v->Type);
  // This counts bytes, and for strings written by WriteString the terminating zero too: "Hi" gives
  // 6.
  Value.DataSize = Integer(v->Data.size());
  return true;
}

bool TRegistry::DeleteValue(const String& Name) {
  std::lock_guard<std::recursive_mutex> guard(Store().Lock);
  TRegKey* k = OpenKeyOf(FRootKey, OpenPath());
  // The rights that count are those the key was opened with, not the present value of FAccess.
  if (!k || !k->FindValue(Name) || !(FCurrentAccess & KEY_SET_VALUE)) return false;
  TRegOp op{TRegOp::DeleteValue, FRootKey, FCurrentPath, {}};
  op.Value.Name = Name;
  Store().Change(std::move(op), FLazyWrite);
  return true;
}

// TRegistry's write methods all end here. It throws when no key is open, when the open key has
// been deleted since, or when it was opened without the right to set values.
void TRegistry::PutData(const String& Name, Cardinal Type, const void* Data, size_t Size) {
  std::lock_guard<std::recursive_mutex> guard(Store().Lock);
  TRegKey* k = OpenKeyOf(FRootKey, OpenPath());
  if (!k || !(FCurrentAccess & KEY_SET_VALUE)) SetDataError(Name);
  TRegOp op{TRegOp::SetValue, FRootKey, FCurrentPath, {}};
  op.Value.Name = Name;
  op.Value.Type = Type;
  // Data is not looked at when Size is 0, so it may then be null.
  if (Size) op.Value.Data.assign(static_cast<const char*>(Data), Size);
  Store().Change(std::move(op), FLazyWrite);
}

namespace {

// A copy of the value, or false when missing.
bool GetValue(HKEY Root, const std::vector<String>* Path, const String& Name, TRegValue& Out) {
  std::lock_guard<std::recursive_mutex> guard(Store().Lock);
  TRegKey* k = OpenKeyOf(Root, Path);
  TRegValue* v = k ? k->FindValue(Name) : nullptr;
  if (!v) return false;
  // Copied while the lock is held, since another thread may replace the tree once it is released.
  Out = *v;
  return true;
}

}  // namespace

// A missing value reads as an empty string, whereas ReadInteger and ReadFloat throw for one. A
// value that is not text throws here too.
String TRegistry::ReadString(const String& Name) {
  TRegValue v;
  if (!GetValue(FRootKey, OpenPath(), Name, v)) return String();
  if (v.Type != REG_SZ && v.Type != REG_EXPAND_SZ) DataTypeError(Name);
  return DataString(v.Data);
}

void TRegistry::WriteString(const String& Name, const String& Value) {
  std::string d = StringData(Value);
  PutData(Name, REG_SZ, d.data(), d.size());
}

namespace {

// The bytes are stored lowest first, so they are put together from the last one back: 02 01 00 00
// gives 258, and FF FF FF FF gives -1.
Integer IntegerOf(const TRegValue& V, const String& Name) {
  if (V.Type != REG_DWORD || V.Data.size() != 4) DataTypeError(Name);
  uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | Byte(V.Data[size_t(i)]);
  return Integer(u);
}

// Takes the bytes as WriteFloat stored them, in the machine's own order. The size check comes
// first so that the copy cannot read past the data.
Double FloatOf(const TRegValue& V, const String& Name) {
  if (V.Type != REG_BINARY || V.Data.size() != sizeof(Double)) DataTypeError(Name);
  Double d;
  std::memcpy(&d, V.Data.data(), sizeof d);
  return d;
}

}  // namespace

Integer TRegistry::ReadInteger(const String& Name) {
  TRegValue v;
  if (!GetValue(FRootKey, OpenPath(), Name, v)) GetDataError(Name);
  return IntegerOf(v, Name);
}

void TRegistry::WriteInteger(const String& Name, Integer Value) {
  // Splitting the value by shifts gives the byte order IntegerOf expects on any machine.
  uint32_t u = uint32_t(Value);
  char d[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char(u >> 24)};
  PutData(Name, REG_DWORD, d, 4);
}

bool TRegistry::ReadBool(const String& Name) { return ReadInteger(Name) != 0; }
void TRegistry::WriteBool(const String& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

Double TRegistry::ReadFloat(const String& Name) {
  TRegValue v;
  if (!GetValue(FRootKey, OpenPath(), Name, v)) GetDataError(Name);
  return FloatOf(v, Name);
}

void TRegistry::WriteFloat(const String& Name, Double Value) {
  PutData(Name, REG_BINARY, &Value, sizeof Value);
}

// A TDateTime is stored in the same binary form as a Double, so either pair of methods can read
// what the other wrote.
TDateTime TRegistry::ReadDateTime(const String& Name) { return ReadFloat(Name); }
void TRegistry::WriteDateTime(const String& Name, TDateTime Value) { WriteFloat(Name, Value); }

// Returns the number of bytes copied, 0 for a missing value. The buffer must have room for the
// whole value; a smaller one throws and nothing is copied.
Integer TRegistry::ReadBinaryData(const String& Name, void* Buffer, Integer BufSize) {
  TRegValue v;
  if (!GetValue(FRootKey, OpenPath(), Name, v)) return 0;
  if (DataTypeOf(v.Type) != rdBinary && DataTypeOf(v.Type) != rdUnknown) DataTypeError(Name);
  if (BufSize < 0 || size_t(BufSize) < v.Data.size()) DataTypeError(Name);
  if (!v.Data.empty()) std::memcpy(Buffer, v.Data.data(), v.Data.size());
  return Integer(v.Data.size());
}

void TRegistry::WriteBinaryData(const String& Name, const void* Buffer, Integer BufSize) {
  if (BufSize < 0) SetDataError(Name);
  PutData(Name, REG_BINARY, Buffer, size_t(BufSize));
}

String RegistryStoreFile() {
  std::lock_guard<std::recursive_mutex> guard(Store().Lock);
  return Store().FileName();
}

// Registries that have a key open keep its path, and their later accesses look it up in the new
// file.
void SetRegistryStoreFile(const String& FileName) {
  std::lock_guard<std::recursive_mutex> guard(Store().Lock);
  Store().SetFileName(FileName);
}

// ---------------------------------------------------------------------------------------------
// TRegistryIniFile

TRegistryIniFile::TRegistryIniFile(const String& FileName, Cardinal AAccess)
    : TRegistryIniFile(FileName, AAccess, HKEY_CURRENT_USER) {}

// FileName is used as a key path below Root, and that key is created when missing. Sections are
// its subkeys and entries their values.
TRegistryIniFile::TRegistryIniFile(const String& FileName, Cardinal AAccess, HKEY Root)
    : TCustomIniFile(FileName), FRegistry(std::make_unique<TRegistry>(AAccess)) {
  // Closing this key does not write the store. UpdateFile does, at the latest when the destructor
  // calls it.
  FRegistry->FFlushOnClose = false;
  FRegistry->SetRootKey(Root);
  if (!FRegistry->OpenKey(FileName, true))
    throw ERegistryException(u"Failed to create key " + FileName);
}

TRegistryIniFile::~TRegistryIniFile() {
  try {
    UpdateFile();
  } catch (const Exception&) {
    // Left pending for the next write of the store.
  }
}

// Opens a section in the caller's own short-lived registry, so FRegistry stays on the INI file's
// key. An empty Section means that key itself.
bool TRegistryIniFile::OpenSection(TRegistry& Reg, const String& Section, bool Create) {
  Reg.FFlushOnClose = false;
  Reg.SetRootKey(FRegistry->RootKey());
  // Passes on the rights FRegistry's key was opened with, so PutData and DeleteValue judge by the
  // same rights in a section.
  Reg.SetAccess(FRegistry->CurrentKey() ? FRegistry->FCurrentAccess : FRegistry->Access());
  // The leading backslash makes the path absolute: with Software\Demo open and section Main it is
  // \Software\Demo\Main. When the INI file's key is the root, the doubled backslash is dropped by
  // Resolve.
  String path = u"\\" + FRegistry->CurrentPath();
  if (!Section.empty()) path += u"\\" + Section;
  return Reg.OpenKey(path, Create);
}

// Gives the path OpenSection would open, for reads that go straight to GetValue and need no
// handle.
std::vector<String> TRegistryIniFile::SectionPath(const String& Section) const {
  String path = u"\\" + FRegistry->CurrentPath();
  if (!Section.empty()) path += u"\\" + Section;
  return FRegistry->Resolve(path);
}

bool TRegistryIniFile::SectionExists(const String& Section) {
  TRegistry reg;
  return OpenSection(reg, Section, false);
}

bool TRegistryIniFile::ValueExists(const String& Section, const String& Ident) {
  const TPath path = SectionPath(Section);
  TRegValue v;
  return GetValue(FRegistry->RootKey(), &path, Ident, v);
}

// An integer value is returned as its decimal text. A missing value, or one that is neither text
// nor an integer, gives Default.
String TRegistryIniFile::ReadString(const String& Section, const String& Ident,
                                    const String& Default) {
  const TPath path = SectionPath(Section);
  TRegValue v;
  if (!GetValue(FRegistry->RootKey(), &path, Ident, v)) return Default;
  switch (DataTypeOf(v.Type)) {
    case rdString:
    case rdExpandString: return DataString(v.Data);
    case rdInteger: return IntToStr(IntegerOf(v, Ident));
    default: return Default;
  }
}

void TRegistryIniFile::WriteString(const String& Section, const String& Ident,
                                   const String& Value) {
  TRegistry reg;
  if (!OpenSection(reg, Section, true)) throw ERegistryException(u"Failed to create key " + Section);
  reg.WriteString(Ident, Value);
}

// Text is accepted when it is a number: "12" gives 12, while "12x" gives Default.
Integer TRegistryIniFile::ReadInteger(const String& Section, const String& Ident,
                                      Integer Default) {
  const TPath path = SectionPath(Section);
  TRegValue v;
  if (!GetValue(FRegistry->RootKey(), &path, Ident, v)) return Default;
  switch (DataTypeOf(v.Type)) {
    case rdInteger: return IntegerOf(v, Ident);
    case rdString:
    case rdExpandString: {
      Integer n;
      return TryStrToInt(DataString(v.Data), n) ? n : Default;
    }
    default: return Default;
  }
}

void TRegistryIniFile::WriteInteger(const String& Section, const String& Ident, Integer Value) {
  TRegistry reg;
  if (!OpenSection(reg, Section, true)) throw ERegistryException(u"Failed to create key " + Section);
  // A value already held as text stays text: writing 7 over "5" stores "7". In the other cases, a
  // missing value included, it is stored as REG_DWORD.
  TRegDataType t = reg.GetDataType(Ident);
  if (t == rdString || t == rdExpandString)
    reg.WriteString(Ident, IntToStr(Value));
  else
    reg.WriteInteger(Ident, Value);
}

// Goes through ReadInteger, so the text "1" counts as true as well, and text that is no number
// gives Default.
bool TRegistryIniFile::ReadBool(const String& Section, const String& Ident, bool Default) {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TRegistryIniFile::WriteBool(const String& Section, const String& Ident, bool Value) {
  WriteInteger(Section, Ident, Value ? 1 : 0);
}

// Reads the eight-byte form that WriteDouble stores as well as text, which is tried first as a
// number and then as a date and time. Value is meaningful only when the result is true.
bool TRegistryIniFile::ReadDouble(const String& Section, const String& Name, Double& Value) {
  const TPath path = SectionPath(Section);
  TRegValue v;
  if (!GetValue(FRegistry->RootKey(), &path, Name, v)) return false;
  const TRegDataType type = DataTypeOf(v.Type);
  if (type == rdBinary && v.Data.size() == sizeof(Double)) {
    Value = FloatOf(v, Name);
    return true;
  }
  if (type == rdString || type == rdExpandString) {
    String text = DataString(v.Data);
    return TryStrToFloat(text, Value) || TryStrToDateTime(text, Value);
  }
  return false;
}

void TRegistryIniFile::WriteDouble(const String& Section, const String& Name, Double Value) {
  TRegistry reg;
  if (!OpenSection(reg, Section, true)) throw ERegistryException(u"Failed to create key " + Section);
  reg.WriteFloat(Name, Value);
}

Double TRegistryIniFile::ReadFloat(const String& Section, const String& Name, Double Default) {
  Double v;
  return ReadDouble(Section, Name, v) ? v : Default;
}
void TRegistryIniFile::WriteFloat(const String& Section, const String& Name, Double Value) {
  WriteDouble(Section, Name, Value);
}
// The date, time and date-time readers all go through ReadFloat, so they also accept text such as
// a written-out date.
TDateTime TRegistryIniFile::ReadDate(const String& Section, const String& Name, TDateTime Default) {
  return ReadFloat(Section, Name, Default);
}
void TRegistryIniFile::WriteDate(const String& Section, const String& Name, TDateTime Value) {
  WriteDouble(Section, Name, Value);
}
TDateTime TRegistryIniFile::ReadDateTime(const String& Section, const String& Name,
                                         TDateTime Default) {
  return ReadFloat(Section, Name, Default);
}
void TRegistryIniFile::WriteDateTime(const String& Section, const String& Name, TDateTime Value) {
  WriteDouble(Section, Name, Value);
}
TDateTime TRegistryIniFile::ReadTime(const String& Section, const String& Name, TDateTime Default) {
  return ReadFloat(Section, Name, Default);
}
void TRegistryIniFile::WriteTime(const String& Section, const String& Name, TDateTime Value) {
  WriteDouble(Section, Name, Value);
}

Integer TRegistryIniFile::ReadBinaryStream(const String& Section, const String& Name,
                                           TStream* Value) {
  if (!Value) throw EArgumentException(u"ReadBinaryStream needs a stream");
  // One copy of the value: type and size cannot change between looking and reading.
  const TPath path = SectionPath(Section);
  TRegValue v;
  // A missing value and one of another type both give 0 and leave the stream untouched.
  if (!GetValue(FRegistry->RootKey(), &path, Name, v) || DataTypeOf(v.Type) != rdBinary) return 0;
  // The size is returned as an Integer, which could not hold a larger one.
  if (v.Data.size() > size_t(INT32_MAX)) DataTypeError(Name);
  const Integer size = Integer(v.Data.size());
  Int64 start = Value->Position();
  Value->WriteBuffer(v.Data.data(), size);
  // Back to where the data begins, so the caller can read it at once.
  Value->SetPosition(start);
  return size;
}

void TRegistryIniFile::WriteBinaryStream(const String& Section, const String& Name,
                                         TStream* Value) {
  if (!Value) throw EArgumentException(u"WriteBinaryStream needs a stream");
  Int64 start = Value->Position();
  // Only what follows the current position is stored: with a size of 10 and position 4, that is 6
  // bytes. A position past the end stores an empty value.
  Int64 count = Value->Size() - start;
  if (count > INT32_MAX) throw ERegistryException(u"Failed to set data for '" + Name + u"'");
  std::string data(size_t(count > 0 ? count : 0), '\0');
  if (!data.empty()) Value->ReadBuffer(data.data(), Int64(data.size()));
  // The position is restored before the store is touched, so it is right even if the write throws.
  Value->SetPosition(start);
  TRegistry reg;
  if (!OpenSection(reg, Section, true)) throw ERegistryException(u"Failed to create key " + Section);
  reg.WriteBinaryData(Name, data.data(), Integer(data.size()));
}

void TRegistryIniFile::ReadSection(const String& Section, TStrings* Strings) {
  if (!Strings) throw EArgumentException(u"ReadSection needs a list");
  TRegistry reg;
  if (OpenSection(reg, Section, false))
    reg.GetValueNames(Strings);
  else
    Strings->Clear();
}

// FRegistry stays open on the INI file's key, so its direct subkeys are the sections. Keys further
// down are not listed.
void TRegistryIniFile::ReadSections(TStrings* Strings) {
  if (!Strings) throw EArgumentException(u"ReadSections needs a list");
  FRegistry->GetKeyNames(Strings);
}

void TRegistryIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
  if (!Strings) throw EArgumentException(u"ReadSectionValues needs a list");
  TStringList names;
  // The names are collected first and each value is then read on its own, with the lock released
  // in between. A value ReadString cannot turn into text, such as binary data, appears as "Name=".
  ReadSection(Section, &names);
  TStringsUpdateGuard guard(Strings);
  Strings->Clear();
  for (Integer i = 0; i < names.Count(); ++i)
    Strings->Add(names.Strings(i) + u"=" + ReadString(Section, names.Strings(i), String()));
}

void TRegistryIniFile::EraseSection(const String& Section) {
  if (Section.empty()) {
    // The INI file's own key: its values go, its subkeys stay.
    TStringList names;
    ReadSection(Section, &names);
    for (Integer i = 0; i < names.Count(); ++i) DeleteKey(Section, names.Strings(i));
    return;
  }
  TRegistry reg;
  // The registry is opened on the INI file's key, so Section is resolved below it and goes
  // together with its own subkeys.
  if (OpenSection(reg, u"", false)) reg.DeleteKey(Section);
}

// Removes one value, not a registry key. A missing section is not created for it.
void TRegistryIniFile::DeleteKey(const String& Section, const String& Ident) {
  TRegistry reg;
  if (OpenSection(reg, Section, false)) reg.DeleteValue(Ident);
}

// Writes everything pending in the process-wide store, including changes made through other
// registries.
void TRegistryIniFile::UpdateFile() {
  std::lock_guard<std::recursive_mutex> guard(Store().Lock);
  Store().Flush();
}

// Arms one watch on the key that is open in Reg. It fires once, so the caller arms it again after
// each signal. The signals come from TStore::Change, that is, from changes made in this process.
Integer RegNotifyChangeKeyValue(TRegistry& Reg, bool WatchSubtree, Cardinal NotifyFilter, TEvent* Event) {
  if (!Event) return Integer(ERROR_INVALID_PARAMETER);
  if (!Reg.FCurrentKey) return Integer(ERROR_INVALID_HANDLE);
  TStore& s = Store();
  std::lock_guard<std::recursive_mutex> guard(s.Lock);
  // The path is copied here and the handle ties the watch to this opening, so closing the key, or
  // opening another in Reg, ends it.
  s.Watches.push_back({Reg.FCurrentKey, Reg.FRootKey, UpperPath(Reg.FCurrentPath), WatchSubtree, NotifyFilter,
                       Event->Signaller()});
  return Integer(ERROR_SUCCESS);
}

// Counts the watches of all registries that have neither fired nor been ended by closing their
// key.
Integer ArmedRegistryWatches() {
  TStore& s = Store();
  std::lock_guard<std::recursive_mutex> guard(s.Lock);
  return Integer(s.Watches.size());
}
