#include "app/GoodsStore.h"

#include <array>
#include <cstring>
#include <limits>
#include <string>

#include "platform/classes/Streams.h"
#include "platform/os/SpecialFolders.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"

namespace {

using TRecordBytes = std::array<Byte, DataMemSize>;

constexpr size_t NameCapacity = 20;

template <class T>
void PutLE(Byte* p, T v) {
  using U = std::make_unsigned_t<T>;
  U u = static_cast<U>(v);
  for (size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<Byte>(u >> (8 * i));
}

template <class T>
T GetLE(const Byte* p) {
  using U = std::make_unsigned_t<T>;
  U u = 0;
  for (size_t i = 0; i < sizeof(T); ++i) u = static_cast<U>(u | (static_cast<U>(p[i]) << (8 * i)));
  return static_cast<T>(u);
}

AnsiString StoredName(const String& Name) {
  AnsiString name = AnsiOf(Name);
  if (name.size() > NameCapacity) name.resize(NameCapacity);
  return name;
}

// Names as the file holds them: the dialog shows Persian yeh where the code page stores the
// Arabic one, and the file keeps 20 bytes.
bool SameStoredName(const String& A, const String& B) { return A == B || StoredName(A) == StoredName(B); }

TRecordBytes Encode(const TDataMem& m) {
  TRecordBytes r{};
  PutLE<uint32_t>(&r[0], m.Code);
  const AnsiString name = StoredName(m.Name);
  r[4] = static_cast<Byte>(name.size());
  std::memcpy(&r[5], name.data(), name.size());
  PutLE<int64_t>(&r[32], m.Price.Value);
  PutLE<int16_t>(&r[40], static_cast<int16_t>(m.CountEx));
  return r;
}

TDataMem Decode(const TRecordBytes& r) {
  TDataMem m;
  m.Code = GetLE<uint32_t>(&r[0]);
  // A length beyond the field is damage: keep what the field holds.
  const size_t len = std::min<size_t>(r[4], NameCapacity);
  m.Name = FromAnsi(std::string_view(reinterpret_cast<const char*>(&r[5]), len));
  m.Price.Value = GetLE<int64_t>(&r[32]);
  m.CountEx = GetLE<int16_t>(&r[40]);
  m.Count = 0;
  return m;
}

}  // namespace

String ProgramDataFolder() { return IncludeTrailingPathDelimiter(UserDataDir()) + u"QuorvinSoftware/Tessor2"; }

String DefaultStoreFileName() { return ProgramDataFolder() + u"/Data.zvdf"; }

void CheckDataMem(const TDataMem& Item) {
  if (Item.CountEx < std::numeric_limits<int16_t>::min() ||
      Item.CountEx > std::numeric_limits<int16_t>::max())
    throw ERangeError(u"موجودی " + Item.Name + u" (" + IntToStr(Item.CountEx) +
                      u") بیرون از بازه -32768 تا 32767 است");
}

Integer LoadStore(const String& FileName, std::vector<TDataMem>& memData) {
  // A folder in the file's place is no empty store: saving would fail later.
  if (DirectoryExists(FileName))
    throw EFOpenError(u"Cannot open file \"" + FileName + u"\". It is a folder");
  if (!FileExists(FileName)) return 0;
  TFileStream in(FileName, fmOpenRead | fmShareDenyWrite);
  const Int64 size = in.Size();
  const Int64 whole = size / DataMemSize;
  if (whole > MaxDataMemCount)
    throw EReadError(u"پرونده انبار بیش از " + IntToStr(MaxDataMemCount) + u" کالا دارد و خوانده نمی‌شود: " +
                     FileName);
  std::vector<TDataMem> loaded;
  loaded.reserve(static_cast<size_t>(whole));
  for (Int64 i = 0; i < whole; ++i) {
    TRecordBytes r;
    in.ReadBuffer(r.data(), DataMemSize);
    loaded.push_back(Decode(r));
  }
  memData.insert(memData.end(), std::make_move_iterator(loaded.begin()),
                 std::make_move_iterator(loaded.end()));
  return static_cast<Integer>(size % DataMemSize);
}

void SaveStore(const String& FileName, const std::vector<TDataMem>& memData) {
  std::vector<Byte> bytes;
  bytes.reserve(memData.size() * DataMemSize);
  for (const TDataMem& m : memData) {
    CheckDataMem(m);
    const TRecordBytes r = Encode(m);
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  const String dir = ExtractFilePath(FileName);
  if (!dir.empty() && !DirectoryExists(dir) && !ForceDirectories(dir))
    throw EFCreateError(u"Cannot create folder \"" + dir + u"\"");
  TSafeFileStream out(FileName);
  out.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
  out.Commit();
}

void DeleteStoreItem(std::vector<TDataMem>& memData, Integer Index) {
  if (Index < 0 || static_cast<size_t>(Index) >= memData.size())
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  memData.erase(memData.begin() + Index);
}

void DoBuy(std::vector<TDataMem>& memData, const String& FileName) {
  std::vector<TDataMem> after = memData;
  for (TDataMem& m : after) {
    m.CountEx -= m.Count;
    CheckDataMem(m);
  }
  // Another program may have sold or changed goods since this list was read: each sale is
  // made on the file's record as it is now, so that two sales of one item both count.
  const TFolderLock lock(FileName);
  std::vector<TDataMem> now;
  if (!DirectoryExists(FileName) && FileExists(FileName)) {
    LoadStore(FileName, now);
    std::vector<bool> taken(now.size(), false);
    // The record of the same goods: the one at the same place when it is that one, else the
    // first other one of that code and name. Goods another program deleted are not sold.
    auto recordOf = [&](size_t I, const TDataMem& M) -> TDataMem* {
      auto same = [&](size_t K) { return !taken[K] && now[K].Code == M.Code && SameStoredName(now[K].Name, M.Name); };
      size_t k = now.size();
      if (I < now.size() && same(I)) {
        k = I;
      } else {
        for (size_t j = 0; j < now.size() && k == now.size(); ++j)
          if (same(j)) k = j;
      }
      if (k == now.size()) return nullptr;
      taken[k] = true;
      return &now[k];
    };
    for (size_t i = 0; i < memData.size(); ++i) {
      if (memData[i].Count == 0) continue;
      if (TDataMem* r = recordOf(i, memData[i])) r->CountEx -= memData[i].Count;
    }
  } else {
    now = std::move(after);
    for (TDataMem& m : now) m.Count = 0;
  }
  SaveStore(FileName, now);
  memData = std::move(now);
}

namespace {

constexpr size_t NoRecord = size_t(-1);

// The file's record of each element of Listed (NoRecord for goods no longer on the file): the one
// at the same place when it holds the same code and name, else the first other one that does.
std::vector<size_t> RecordsOf(const std::vector<TDataMem>& Listed, const std::vector<TDataMem>& OnFile) {
  std::vector<size_t> result(Listed.size(), NoRecord);
  std::vector<bool> taken(OnFile.size(), false);
  auto same = [&](size_t K, const TDataMem& M) {
    return !taken[K] && OnFile[K].Code == M.Code && SameStoredName(OnFile[K].Name, M.Name);
  };
  for (size_t i = 0; i < Listed.size() && i < OnFile.size(); ++i)
    if (same(i, Listed[i])) {
      result[i] = i;
      taken[i] = true;
    }
  for (size_t i = 0; i < Listed.size(); ++i) {
    if (result[i] != NoRecord) continue;
    for (size_t k = 0; k < OnFile.size(); ++k)
      if (same(k, Listed[i])) {
        result[i] = k;
        taken[k] = true;
        break;
      }
  }
  return result;
}

// Re-reads the file under the lock, gives each listed order to its goods, lets Change edit the
// records (given where each listed element is), saves, and takes the result into memData.
template <class F>
void ChangeStoreOnFile(std::vector<TDataMem>& memData, const String& FileName, F&& Change) {
  const TFolderLock lock(FileName);
  std::vector<TDataMem> now;
  if (!DirectoryExists(FileName) && FileExists(FileName)) {
    LoadStore(FileName, now);
  } else {
    // Nothing on disk (never saved, or removed meanwhile): the list is the store.
    now = memData;
  }
  const std::vector<size_t> records = RecordsOf(memData, now);
  for (size_t i = 0; i < memData.size(); ++i)
    if (records[i] != NoRecord) now[records[i]].Count = memData[i].Count;
  Change(now, records);
  SaveStore(FileName, now);
  memData = std::move(now);
}

}  // namespace

Integer AddStoreItemToFile(std::vector<TDataMem>& memData, const String& FileName, const TDataMem& Item) {
  CheckDataMem(Item);
  Integer at = 0;
  ChangeStoreOnFile(memData, FileName, [&](std::vector<TDataMem>& now, const std::vector<size_t>&) {
    at = Integer(now.size());
    now.push_back(Item);
  });
  return at;
}

Integer ReplaceStoreItemInFile(std::vector<TDataMem>& memData, const String& FileName, Integer Index,
                               const TDataMem& Item) {
  if (Index < 0 || static_cast<size_t>(Index) >= memData.size())
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  CheckDataMem(Item);
  Integer at = 0;
  ChangeStoreOnFile(memData, FileName, [&](std::vector<TDataMem>& now, const std::vector<size_t>& records) {
    const size_t k = records[size_t(Index)];
    if (k == NoRecord) {
      at = Integer(now.size());
      now.push_back(Item);
      return;
    }
    // Only what the edit changed: a stock the other program lowered meanwhile stays lowered
    // unless the edit set the stock itself.
    const TDataMem& shown = memData[size_t(Index)];
    TDataMem& r = now[k];
    if (Item.Code != shown.Code) r.Code = Item.Code;
    if (Item.Name != shown.Name) r.Name = Item.Name;
    if (Item.Price.Value != shown.Price.Value) r.Price = Item.Price;
    if (Item.CountEx != shown.CountEx) r.CountEx = Item.CountEx;
    r.Count = Item.Count;
    CheckDataMem(r);
    at = Integer(k);
  });
  return at;
}

void DeleteStoreItemFromFile(std::vector<TDataMem>& memData, const String& FileName, Integer Index) {
  if (Index < 0 || static_cast<size_t>(Index) >= memData.size())
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  ChangeStoreOnFile(memData, FileName, [&](std::vector<TDataMem>& now, const std::vector<size_t>& records) {
    const size_t k = records[size_t(Index)];
    if (k != NoRecord) now.erase(now.begin() + std::ptrdiff_t(k));
  });
}

bool StoreItemMatches(const TDataMem& Item, const String& Text) {
  if (Text.empty()) return false;
  return Item.Name.find(Text) != String::npos || IntToStr(Item.Code).find(Text) != String::npos;
}

Int64 StoreLineTotal(const TDataMem& Item) {
  const __int128 product = static_cast<__int128>(Item.Count) * Item.Price.Value;
  __int128 q = product / 10000;
  if (product % 10000 != 0 && product < 0) --q;
  if (q > std::numeric_limits<Int64>::max() || q < std::numeric_limits<Int64>::min())
    throw EIntOverflow(u"Integer overflow");
  return static_cast<Int64>(q);
}
