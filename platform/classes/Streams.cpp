#include "platform/classes/Streams.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/classes/Resources.h"
#include "platform/classes/SafeFileCleanup.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"

namespace {

const Char* const SSharingViolation =
    u"The process cannot access the file because it is being used by another process";

[[noreturn]] void InvalidPosition() { throw EStreamError(u"Invalid stream position"); }

// Largest single read or write handed to the OS.
constexpr Int64 MaxIoChunk = Int64(1) << 30;

// A request for more memory than the machine has fails up front instead of at the allocator.
Int64 MemoryLimit() {
  static const Int64 limit = [] {
    long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || size <= 0) return Int64(1) << 40;
    return Int64(pages) * Int64(size);
  }();
  return limit;
}

// Writes Count bytes to the descriptor; the number written, fewer when the system refused the
// rest (Error then holds its reason, else 0).
Int64 WriteAll(int Handle, const void* Buffer, Int64 Count, int& Error) {
  Error = 0;
  Int64 done = 0;
  while (done < Count) {
    ssize_t n = ::write(Handle, static_cast<const Byte*>(Buffer) + done, size_t(std::min(Count - done, MaxIoChunk)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Error = errno;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

[[noreturn]] void OutOfMemory() {
  throw EStreamError(u"Out of memory while expanding memory stream");
}

// Why a target that exists cannot be replaced by a file, or empty when it can (a regular file).
String NotAFileReason(const struct stat& St) {
  if (S_ISREG(St.st_mode)) return String();
  if (S_ISDIR(St.st_mode)) return u"a folder";
  if (S_ISCHR(St.st_mode) || S_ISBLK(St.st_mode)) return u"a device";
  if (S_ISFIFO(St.st_mode)) return u"a FIFO (named pipe)";
  if (S_ISSOCK(St.st_mode)) return u"a socket";
  if (S_ISLNK(St.st_mode)) return u"a chain of symbolic links too long to follow";
  return u"not a regular file";
}

mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0) return mode_t(std::stoul(line.substr(6), nullptr, 8));
  return 022;
}

time_t ReadProcessStartTime(const std::string& StatFile);

// When this process started, in seconds since the epoch (0 when it cannot be told).
time_t ProcessStartTime() {
  static const time_t start = []() -> time_t {
    try {
      return ReadProcessStartTime("/proc/self/stat");
    } catch (const std::exception&) {
      return 0;
    }
  }();
  return start;
}

// When the process of a /proc/<pid>/stat file started, rounded down to seconds since the epoch
// (0 when it cannot be told).
time_t ReadProcessStartTime(const std::string& StatFile) {
  std::ifstream stat(StatFile);
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The fields after the command name, which may hold blanks and parentheses itself.
  const size_t close = text.rfind(')');
  if (close == std::string::npos || close + 2 > text.size()) return time_t(0);
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long ticks = 0;
  // starttime is field 22; the text from the state on starts at field 3.
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) ticks = std::stoull(field);
  std::ifstream boot("/proc/stat");
  std::string line;
  while (std::getline(boot, line))
    if (line.rfind("btime ", 0) == 0) {
      const long hz = ::sysconf(_SC_CLK_TCK);
      if (hz <= 0 || ticks == 0) return time_t(0);
      return time_t(std::stoll(line.substr(6)) + (long long)(ticks / (unsigned long long)hz));
    }
  return time_t(0);
}

bool IsTempSuffix(std::string_view S) {
  if (S.size() != 6) return false;
  for (char c : S)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// A temporary's name is ".<target>.tmp-<pid>-XXXXXX": the writer's process id and a random
// part. Older writers left ".<target>.tmp-XXXXXX", without the process. Gives the target's name
// and the process id (0 for the older form); false for any other name.
bool ParseTemporaryName(std::string_view N, std::string_view& Target, long& Pid) {
  if (N.size() < 2 || N[0] != '.' || !IsTempSuffix(N.substr(N.size() > 6 ? N.size() - 6 : 0))) return false;
  std::string_view rest = N.substr(1, N.size() - 7);  // ".<target>.tmp-" or ".<target>.tmp-<pid>-"
  Pid = 0;
  if (!rest.empty() && rest.back() == '-') {
    size_t digits = rest.size() - 1;
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(rest[digits - 1]))) --digits;
    if (digits < rest.size() - 1 && rest.size() - 1 - digits <= 9 && digits >= 5 &&
        rest.substr(digits - 5, 5) == ".tmp-") {
      Pid = std::stol(std::string(rest.substr(digits, rest.size() - 1 - digits)));
      Target = rest.substr(0, digits - 5);
      return Pid > 0 && !Target.empty();
    }
  }
  if (rest.size() < 6 || rest.substr(rest.size() - 5) != ".tmp-") return false;
  Target = rest.substr(0, rest.size() - 5);
  return !Target.empty();
}

// Whether the writer of a temporary file is gone, so that nobody will finish it: its process no
// longer runs, or its id now belongs to a process started after the file was last written. A
// temporary of the older form, without a process, counts as gone once it is older than this
// process. This process's own temporaries are never gone. Only regular files qualify.
bool WriterIsGone(const std::string& Path, long Pid) {
  struct stat st {};
  if (::lstat(Path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (Pid == 0) {
    const time_t start = ProcessStartTime();
    return start > 0 && st.st_mtime < start - 1;
  }
  if (Pid == long(::getpid())) return false;
  if (::kill(pid_t(Pid), 0) != 0 && errno == ESRCH) return true;
  const time_t started = ReadProcessStartTime("/proc/" + std::to_string(Pid) + "/stat");
  // The start time is rounded down to whole seconds: only a clear gap counts.
  return started > 0 && started > st.st_mtime + 1;
}

// Removes from Dir the temporaries whose writer is gone and whose target Matches; the count.
template <class F>
Integer RemoveTemporariesOf(const std::string& Dir, F&& Matches) {
  Integer removed = 0;
  DIR* d = ::opendir(Dir.c_str());
  if (!d) return 0;
  std::vector<std::pair<std::string, long>> found;
  while (const dirent* e = ::readdir(d)) {
    std::string_view target;
    long pid = 0;
    if (ParseTemporaryName(e->d_name, target, pid) && Matches(target)) found.emplace_back(e->d_name, pid);
  }
  ::closedir(d);
  for (const auto& [name, pid] : found) {
    const std::string path = Dir + "/" + name;
    if (WriterIsGone(path, pid) && ::unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TStream

TESSOR_IMPLEMENT_CLASS(TStream, TObject)

Int64 TStream::Size() {
  Int64 pos = Seek(0, soCurrent);
  Int64 size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

void TStream::SetSize(Int64) {}

void TStream::ReadBuffer(void* Buffer, Int64 Count) {
  if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError(u"Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, Int64 Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError(u"Stream write error");
}

Int64 TStream::CopyFrom(TStream* Source, Int64 Count) {
  if (!Source) throw EStreamError(u"No source stream");
  if (Count < 0) return 0;
  if (Count == 0) {
    Source->SetPosition(0);
    Count = Source->Size();
  }
  constexpr Int64 MaxBufSize = 0xF000;
  TBytes buffer(size_t(std::min(Count, MaxBufSize)));
  for (Int64 left = Count; left > 0;) {
    Int64 n = std::min(left, MaxBufSize);
    Source->ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    left -= n;
  }
  return Count;
}

TBytes ReadAllBytes(TStream* Stream) {
  TBytes buf;
  const Int64 hint = Stream->Size() - Stream->Position();
  if (hint > 0) {
    buf.resize(size_t(hint));
    buf.resize(size_t(std::max<Int64>(Stream->Read(buf.data(), hint), 0)));
  }
  // Whatever the size did not tell of.
  Byte chunk[16384];
  for (;;) {
    const Int64 n = Stream->Read(chunk, Int64(sizeof chunk));
    if (n <= 0) break;
    buf.insert(buf.end(), chunk, chunk + n);
  }
  return buf;
}

// ---------------------------------------------------------------------------------------------
// THandleStream

TESSOR_IMPLEMENT_CLASS(THandleStream, TStream)

Int64 THandleStream::Read(void* Buffer, Int64 Count) {
  if (FHandle < 0 || Count <= 0) return 0;
  Int64 done = 0;
  while (done < Count) {
    ssize_t n = ::read(FHandle, static_cast<Byte*>(Buffer) + done, size_t(std::min(Count - done, MaxIoChunk)));
    if (n < 0 && errno == EINTR) continue;
    // An error is not the end of the data: a caller reading to the end must not take it so.
    if (n < 0 && errno == EBADF) break;  // not open for reading: nothing to read
    if (n < 0) throw EReadError(u"Stream read error: " + SysErrorMessage(errno));
    if (n == 0) break;
    done += n;
  }
  return done;
}

Int64 THandleStream::Write(const void* Buffer, Int64 Count) {
  if (FHandle < 0 || Count <= 0) return 0;
  int error = 0;
  return WriteAll(FHandle, Buffer, Count, error);
}

Int64 THandleStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  if (FHandle < 0) return 0;
  int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(FHandle, off_t(Offset), whence);
  if (r < 0) {
    if (errno == EINVAL || errno == EOVERFLOW) InvalidPosition();
    throw EStreamError(u"Cannot seek in the stream. " + SysErrorMessage(errno));
  }
  return Int64(r);
}

void THandleStream::SetSize(Int64 NewSize) {
  if (FHandle < 0) throw EStreamError(u"Stream is closed");
  if (NewSize < 0) throw EStreamError(u"Invalid stream size (" + IntToStr(NewSize) + u")");
  Int64 pos = Seek(0, soCurrent);
  if (::ftruncate(FHandle, off_t(NewSize)) != 0)
    throw EStreamError(u"Cannot change the size of the stream. " + SysErrorMessage(errno));
  if (pos > NewSize) Seek(0, soEnd);
}

// ---------------------------------------------------------------------------------------------
// TFileStream

TESSOR_IMPLEMENT_CLASS(TFileStream, THandleStream)

TFileStream::TFileStream(const String& AFileName, Word Mode) : THandleStream(-1), FFileName(AFileName) {
  const bool create = (Mode & fmCreate) == fmCreate;
  const Word access = Mode & 0x0F;
  const Word share = Mode & 0xF0;
  auto fail = [&](const String& reason) -> void {
    if (FHandle >= 0) ::close(FHandle);
    FHandle = -1;
    String what = create ? u"Cannot create file \"" : u"Cannot open file \"";
    String msg = what + AFileName + u"\". " + reason;
    if (create) throw EFCreateError(msg);
    throw EFOpenError(msg);
  };
  if (!create && access > fmOpenReadWrite) fail(SysErrorMessage(EINVAL));
  if (share > fmShareDenyNone) fail(SysErrorMessage(EINVAL));
  const bool writing = create || access != fmOpenRead;
  int flags = O_CLOEXEC | (create || access == fmOpenReadWrite ? O_RDWR : access == fmOpenWrite ? O_WRONLY : O_RDONLY);
  if (create) flags |= O_CREAT;
  const std::string path = ToUtf8(AFileName);
  // Only regular files: opening a FIFO waits for a writer for ever and a device never ends.
  // The open does not wait (O_NONBLOCK) so that a FIFO put there after the check is refused
  // too; the descriptor blocks again once it is known to be a file.
  auto refuseIrregular = [&](const struct stat& St) {
    if (S_ISDIR(St.st_mode)) fail(SysErrorMessage(EISDIR));
    const String what = NotAFileReason(St);
    if (!what.empty()) fail(u"It is " + what + u", not a regular file.");
  };
  if (struct stat st {}; ::stat(path.c_str(), &st) == 0) refuseIrregular(st);
  do {
    FHandle = ::open(path.c_str(), flags | O_NONBLOCK, 0666);
  } while (FHandle < 0 && errno == EINTR);
  if (FHandle < 0) fail(SysErrorMessage(errno));
  struct stat st {};
  if (::fstat(FHandle, &st) != 0) fail(SysErrorMessage(errno));
  refuseIrregular(st);
  if (const int fl = ::fcntl(FHandle, F_GETFL); fl == -1 || ::fcntl(FHandle, F_SETFL, fl & ~O_NONBLOCK) != 0)
    fail(SysErrorMessage(errno));

  // Share modes as advisory locks; a mode that denies nothing only checks that nobody denies
  // the access this stream asks for.
  int lock = 0;
  bool keep = true;
  switch (share) {
    case fmShareExclusive: case fmShareDenyRead: lock = LOCK_EX; break;
    case fmShareDenyWrite: lock = LOCK_SH; break;
    default: lock = writing ? LOCK_EX : LOCK_SH; keep = false; break;
  }
  int r;
  do {
    r = ::flock(FHandle, lock | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    if (errno == EWOULDBLOCK) fail(SSharingViolation);
    // File systems without locks open unlocked.
  } else if (!keep) {
    ::flock(FHandle, LOCK_UN);
  }
  if (create && ::ftruncate(FHandle, 0) != 0) fail(SysErrorMessage(errno));
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

// ---------------------------------------------------------------------------------------------
// TCustomMemoryStream

TESSOR_IMPLEMENT_CLASS(TCustomMemoryStream, TStream)

void TCustomMemoryStream::SetPointer(void* Ptr, Int64 ASize) {
  FMemory = static_cast<Byte*>(Ptr);
  FSize = ASize;
}

Int64 TCustomMemoryStream::Read(void* Buffer, Int64 Count) {
  if (Count <= 0 || FPosition < 0 || FPosition >= FSize) return 0;
  Int64 n = std::min(Count, FSize - FPosition);
  std::memcpy(Buffer, FMemory + FPosition, size_t(n));
  FPosition += n;
  return n;
}

Int64 TCustomMemoryStream::Write(const void*, Int64) {
  throw EStreamError(u"Cannot write to a read-only stream");
}

Int64 TCustomMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  Int64 base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : FSize;
  Int64 pos;
  if (__builtin_add_overflow(base, Offset, &pos) || pos < 0) InvalidPosition();
  FPosition = pos;
  return pos;
}

void TCustomMemoryStream::SaveToStream(TStream* Stream) {
  if (!Stream) throw EStreamError(u"No destination stream");
  if (FSize == 0) return;
  if (Stream == this) {
    TBytes copy(FMemory, FMemory + FSize);
    Stream->WriteBuffer(copy.data(), Int64(copy.size()));
    return;
  }
  Stream->WriteBuffer(FMemory, FSize);
}

void TCustomMemoryStream::SaveToFile(const String& FileName) {
  TSafeFileStream file(FileName);
  SaveToStream(&file);
  file.Commit();
}

// ---------------------------------------------------------------------------------------------
// TMemoryStream

TESSOR_IMPLEMENT_CLASS(TMemoryStream, TCustomMemoryStream)

void TMemoryStream::Resize(Int64 NewSize) {
  if (NewSize < 0) throw EStreamError(u"Invalid stream size (" + IntToStr(NewSize) + u")");
  if (NewSize > MemoryLimit()) OutOfMemory();
  try {
    FData.resize(size_t(NewSize));
  } catch (const std::bad_alloc&) {
    OutOfMemory();
  } catch (const std::length_error&) {
    OutOfMemory();
  }
  SetPointer(FData.data(), NewSize);
}

Int64 TMemoryStream::Write(const void* Buffer, Int64 Count) {
  if (Count <= 0) return 0;
  Int64 end;
  if (__builtin_add_overflow(FPosition, Count, &end)) OutOfMemory();
  // The source may lie in our own memory, which growing moves.
  const auto src = reinterpret_cast<uintptr_t>(Buffer), base = reinterpret_cast<uintptr_t>(FData.data());
  const bool inside = !FData.empty() && src >= base && src < base + FData.size();
  if (end > Size() && !inside && FPosition <= Size()) {
    // Appending: the new bytes go in as they are copied, not zeroed first (a large document
    // written in many pieces would clear each of them once for nothing).
    if (end > MemoryLimit()) OutOfMemory();
    const size_t kept = size_t(Size() - FPosition);
    const Byte* bytes = static_cast<const Byte*>(Buffer);
    try {
      FData.insert(FData.end(), bytes + kept, bytes + Count);
    } catch (const std::bad_alloc&) {
      OutOfMemory();
    } catch (const std::length_error&) {
      OutOfMemory();
    }
    if (kept > 0) std::memmove(FData.data() + FPosition, bytes, kept);
    SetPointer(FData.data(), Int64(FData.size()));
    FPosition = end;
    return Count;
  }
  if (end > Size()) Resize(end);
  const void* from = inside ? static_cast<const void*>(FData.data() + (src - base)) : Buffer;
  std::memmove(FData.data() + FPosition, from, size_t(Count));
  FPosition = end;
  return Count;
}

void TMemoryStream::SetSize(Int64 NewSize) {
  Resize(NewSize);
  if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::SetCapacity(Int64 NewCapacity) {
  if (NewCapacity <= Int64(FData.capacity())) return;
  if (NewCapacity > MemoryLimit()) OutOfMemory();
  try {
    FData.reserve(size_t(NewCapacity));
  } catch (const std::bad_alloc&) {
    OutOfMemory();
  } catch (const std::length_error&) {
    OutOfMemory();
  }
  SetPointer(FData.data(), Int64(FData.size()));
}

void TMemoryStream::Clear() {
  TBytes().swap(FData);
  SetPointer(nullptr, 0);
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
  if (!Stream) throw EStreamError(u"No source stream");
  if (Stream == this) return;
  Stream->SetPosition(0);
  Int64 count = Stream->Size();
  SetSize(count);
  Stream->ReadBuffer(FData.data(), count);
}

void TMemoryStream::LoadFromFile(const String& FileName) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&file);
}

// ---------------------------------------------------------------------------------------------
// TBytesStream, TStringStream

TESSOR_IMPLEMENT_CLASS(TBytesStream, TMemoryStream)

TBytesStream::TBytesStream(const TBytes& ABytes) {
  FData = ABytes;
  SetPointer(FData.data(), Int64(FData.size()));
}

TESSOR_IMPLEMENT_CLASS(TStringStream, TBytesStream)

TStringStream::TStringStream(const String& AString, TEncoding* AEncoding)
    : TBytesStream((AEncoding ? AEncoding : TEncoding::Default())->GetBytes(AString)),
      FEncoding(AEncoding ? AEncoding : TEncoding::Default()) {}

TStringStream::TStringStream(const TBytes& ABytes) : TBytesStream(ABytes), FEncoding(TEncoding::Default()) {}

String TStringStream::DataString() const { return FEncoding->GetString(FData); }

String TStringStream::ReadString(Int64 Count) {
  Int64 size = Int64(FData.size());
  if (Count <= 0 || FPosition >= size) return String();
  Int64 n = std::min(Count, size - FPosition);
  String s = FEncoding->GetString(FData.data() + FPosition, size_t(n));
  FPosition += n;
  return s;
}

void TStringStream::WriteString(const String& AString) {
  TBytes b = FEncoding->GetBytes(AString);
  WriteBuffer(b.data(), Int64(b.size()));
}

// ---------------------------------------------------------------------------------------------
// TSafeFileStream

TESSOR_IMPLEMENT_CLASS(TSafeFileStream, THandleStream)

TSafeFileStream::TSafeFileStream(const String& AFileName) : THandleStream(-1), FFileName(AFileName) {
  namespace fs = std::filesystem;
  auto fail = [&](const String& reason) -> void {
    throw EFCreateError(u"Cannot create file \"" + AFileName + u"\". " + reason);
  };
  if (AFileName.empty()) fail(SysErrorMessage(ENOENT));
  // Follow symbolic links so that the link stays and its target is replaced.
  fs::path target(ToUtf8(AFileName));
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(target, ec)); ++hops) {
    fs::path link = fs::read_symlink(target, ec);
    if (ec) break;
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
  FTarget = target.string();
  if (struct stat st {}; ::lstat(FTarget.c_str(), &st) == 0) {
    const String what = NotAFileReason(st);
    if (!what.empty()) {
      const String path = FromUtf8(FTarget) == AFileName ? String(u"It") : u"\"" + FromUtf8(FTarget) + u"\"";
      fail(path + u" is " + what + u", not a regular file.");
    }
  } else if (errno != ENOENT) {
    fail(SysErrorMessage(errno));
  }
  fs::path dir = target.parent_path();
  std::string name = target.filename().string();
  if (name.empty()) fail(SysErrorMessage(EISDIR));
  // What a writer of this file killed part way left (SafeFileCleanup.h).
  RemoveTemporariesOf(dir.empty() ? std::string(".") : dir.string(), [&](std::string_view T) { return T == name; });
  std::string tmpl =
      (dir.empty() ? fs::path(".") : dir) / ("." + name + ".tmp-" + std::to_string(::getpid()) + "-XXXXXX");
  FHandle = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (FHandle < 0) fail(SysErrorMessage(errno));
  FTempName = tmpl;
}

namespace {

// The folders this thread holds locked, by the handle that holds each. A thread that holds a
// folder's lock may take it again (a save inside a longer read, change and save): a second
// flock on another handle of the same folder would wait for the first one forever, so the inner
// lock holds nothing of its own and the folder stays locked until the outer one ends. Other
// threads and programs wait.
struct THeldFolder {
  dev_t Device;
  ino_t Inode;
  int Handle;
};
thread_local std::vector<THeldFolder> HeldFolders;

}  // namespace

TFolderLock::TFolderLock(const String& FileName) {
  const std::filesystem::path dir = std::filesystem::path(ToUtf8(FileName)).parent_path();
  FHandle = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (FHandle < 0) return;
  struct stat st {};
  const bool known = ::fstat(FHandle, &st) == 0;
  if (known)
    for (const THeldFolder& f : HeldFolders)
      if (f.Device == st.st_dev && f.Inode == st.st_ino) {
        ::close(FHandle);
        FHandle = -1;
        return;
      }
  while (::flock(FHandle, LOCK_EX) != 0 && errno == EINTR) {
  }
  if (known) HeldFolders.push_back({st.st_dev, st.st_ino, FHandle});
}

TFolderLock::~TFolderLock() {
  if (FHandle < 0) return;
  std::erase_if(HeldFolders, [this](const THeldFolder& f) { return f.Handle == FHandle; });
  ::close(FHandle);
}

TSafeFileStream::~TSafeFileStream() {
  if (FHandle >= 0) ::close(FHandle);
  if (!FCommitted && !FTempName.empty()) ::unlink(FTempName.c_str());
}

void TSafeFileStream::Seal() {
  if (FSealed || FCommitted) return;
  auto fail = [&](int err) -> void {
    throw EWriteError(u"Cannot write file \"" + FFileName + u"\". " + SysErrorMessage(err));
  };
  if (::fsync(FHandle) != 0) fail(errno);
  const int closed = ::close(FHandle);
  FHandle = -1;
  if (closed != 0) fail(errno);
  FSealed = true;
}

Int64 TSafeFileStream::Write(const void* Buffer, Int64 Count) {
  if (FHandle < 0 || Count <= 0) return 0;
  int error = 0;
  const Int64 done = WriteAll(FHandle, Buffer, Count, error);
  if (error != 0) throw EWriteError(u"Cannot write file \"" + FFileName + u"\". " + SysErrorMessage(error));
  return done;
}

void TSafeFileStream::Commit() {
  if (FCommitted) return;
  auto fail = [&](int err) -> void {
    throw EWriteError(u"Cannot write file \"" + FFileName + u"\". " + SysErrorMessage(err));
  };
  // A sealed file is already durable and closed: its mode is set through its name.
  if (!FSealed && ::fsync(FHandle) != 0) fail(errno);
  // Something else may have taken the target's place since the stream was made.
  // (A link put there is replaced itself, which harms nothing.)
  if (struct stat lst {}; ::lstat(FTarget.c_str(), &lst) == 0 && !S_ISLNK(lst.st_mode) &&
                          !NotAFileReason(lst).empty())
    throw EWriteError(u"Cannot write file \"" + FFileName + u"\". \"" + FromUtf8(FTarget) + u"\" is " +
                      NotAFileReason(lst) + u", not a regular file.");
  auto setMode = [&](mode_t Mode) {
    return FSealed ? ::chmod(FTempName.c_str(), Mode) : ::fchmod(FHandle, Mode);
  };
  struct stat st {};
  if (::stat(FTarget.c_str(), &st) == 0) {
    if (setMode(st.st_mode & 07777) != 0) fail(errno);
    // Only the superuser may give the file away; otherwise it stays ours.
    [[maybe_unused]] int ignored = FSealed ? ::lchown(FTempName.c_str(), st.st_uid, st.st_gid)
                                           : ::fchown(FHandle, st.st_uid, st.st_gid);
  } else {
    if (setMode(0666 & ~CurrentUmask()) != 0) fail(errno);
  }
  if (::rename(FTempName.c_str(), FTarget.c_str()) != 0) fail(errno);
  FCommitted = true;
  if (FHandle >= 0) ::close(FHandle);
  FHandle = -1;
  // Make the rename itself durable.
  std::string dir = std::filesystem::path(FTarget).parent_path().string();
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

Integer RemoveAbandonedTemporaries(const String& Folder, const String& Prefix, const String& Suffix) {
  const std::string dir = Folder.empty() ? std::string(".") : ToUtf8(Folder);
  const std::string prefix = ToUtf8(Prefix), suffix = ToUtf8(Suffix);
  return RemoveTemporariesOf(dir, [&](std::string_view T) {
    return T.size() >= prefix.size() + suffix.size() && T.substr(0, prefix.size()) == prefix &&
           T.substr(T.size() - suffix.size()) == suffix;
  });
}

// ---------------------------------------------------------------------------------------------
// TResourceStream

TESSOR_IMPLEMENT_CLASS(TResourceStream, TCustomMemoryStream)

TResourceStream::TResourceStream(const String& ResName, const String& ResType) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!FindResource(ResName, ResType, data, size)) throw EResNotFound(u"Resource " + ResName + u" not found");
  SetPointer(const_cast<uint8_t*>(data), Int64(size));
}
