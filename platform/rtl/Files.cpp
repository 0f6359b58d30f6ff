/*
 * Implements path handling, file and folder operations, wildcard enumeration and command-line
 * access on POSIX calls and std::filesystem. Names arrive as String and pass through Native before
 * a system call, then through FromNative on the way back. The path routines work on text alone,
 * except that expanding a relative name asks for the current folder. Enumeration reads, filters
 * and sorts a whole folder in FindFirst, after which FindNext only walks that stored list. The
 * argument list is the one piece of global state here; a mutex guards it, and it is filled either
 * by SetCommandLine or on first use.
 */
#include "platform/rtl/Files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/rtl/Clock.h"
#include "platform/rtl/Strings.h"

namespace fs = std::filesystem;

// A finished listing plus a cursor. TSearchRec holds it by shared_ptr, so copies of a record
// advance the same Next.
struct TFindState {
  std::vector<TSearchRec> Entries;
  std::size_t Next = 0;
};

namespace {

std::string Native(const String& s) { return ToUtf8(s); }
String FromNative(const std::string& s) { return FromUtf8(s); }

String::size_type LastDelim(const String& s) { return s.rfind(PathDelim); }

std::vector<String> SplitPath(const String& s) {
  std::vector<String> parts;
  String::size_type start = 0;
  while (start <= s.size()) {
    auto p = s.find(PathDelim, start);
    if (p == String::npos) p = s.size();
    // Empty parts are dropped, so leading, doubled and trailing delimiters vanish: "/a//b/" gives
    // "a", "b".
    if (p > start) parts.push_back(s.substr(start, p - start));
    start = p + 1;
  }
  return parts;
}

TDateTime LocalDateTime(const struct timespec& ts) {
  // Whole-number division turns nanoseconds into milliseconds and cuts the rest, so 999999999
  // gives 999 and never 1000.
  return MachineLocalTime(ts.tv_sec, int(ts.tv_nsec / 1000000));
}

// Only the latest '*' is remembered, which is enough because an earlier one never needs to take
// more once a later one is reached. On a mismatch that '*' takes one more character and matching
// resumes after it. With "*ab" against "aab", 'b' fails on the second 'a', so n restarts at 1 and
// "ab" then matches.
bool MatchFrom(const String& name, std::size_t n, const String& mask, std::size_t m) {
  // Iterative wildcard match with backtracking to the last '*'.
  std::size_t starM = String::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == u'?' || AnsiLowerChar(mask[m]) == AnsiLowerChar(name[n]))) {
      ++m;
      ++n;
    } else if (m < mask.size() && mask[m] == u'*') {
      starM = m++;
      starN = n;
    } else if (starM != String::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == u'*') ++m;
  return m == mask.size();
}

// The type and write bits come from st, but faHidden comes from name, so the caller must pass the
// last path part, not a full path.
Integer AttrOf(const struct stat& st, const String& name) {
  Integer a = 0;
  if (S_ISDIR(st.st_mode)) a |= faDirectory;
  else if (S_ISREG(st.st_mode)) a |= faArchive;
  else a |= faSysFile;
  if (!(st.st_mode & S_IWUSR)) a |= faReadOnly;
  if (!name.empty() && name[0] == u'.') a |= faHidden;
  return a;
}

std::mutex gCommandLineLock;
std::vector<String> gArgs;  // without the program name
bool gArgsSet = false;

std::vector<String> ProcessArguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<String> args;
  std::size_t start = 0;
  // Arguments are separated by NUL bytes. "app\0-x\0" yields parts at 0 and 4, and the loop ends
  // at 7, so the final NUL adds no empty argument, while an empty one between two NULs is kept.
  while (start < all.size()) {
    auto p = all.find('\0', start);
    if (p == std::string::npos) p = all.size();
    args.push_back(FromNative(all.substr(start, p - start)));
    start = p + 1;
  }
  if (!args.empty()) args.erase(args.begin());
  return args;
}

std::vector<String> Arguments() {
  std::lock_guard<std::mutex> lock(gCommandLineLock);
  // A separate flag is needed because an empty gArgs is a valid result for a program started
  // without arguments.
  if (!gArgsSet) {
    gArgs = ProcessArguments();
    gArgsSet = true;
  }
  // Returns a copy made under the lock, so callers can use it while SetCommandLine replaces the
  // list.
  return gArgs;
}

}  // namespace

String ExtractFilePath(const String& FileName) {
  const auto p = LastDelim(FileName);
  return p == String::npos ? String() : FileName.substr(0, p + 1);
}

String ExtractFileDir(const String& FileName) {
  const auto p = LastDelim(FileName);
  if (p == String::npos) return String();
  return p == 0 ? String(1, PathDelim) : FileName.substr(0, p);
}

String ExtractFileName(const String& FileName) {
  const auto p = LastDelim(FileName);
  return p == String::npos ? FileName : FileName.substr(p + 1);
}

String ExtractFileExt(const String& FileName) {
  const auto dot = FileName.rfind(u'.');
  const auto delim = LastDelim(FileName);
  // A dot before the last delimiter belongs to a folder: in "/a.b/c" the dot is at 2 and the
  // delimiter at 4, so there is no extension. A leading dot does count, making ".profile" all
  // extension.
  if (dot == String::npos || (delim != String::npos && dot < delim)) return String();
  return FileName.substr(dot);
}

String ExtractFileDrive(const String&) { return String(); }

String ChangeFileExt(const String& FileName, const String& Extension) {
  const auto dot = FileName.rfind(u'.');
  const auto delim = LastDelim(FileName);
  if (dot == String::npos || (delim != String::npos && dot < delim)) return FileName + Extension;
  return FileName.substr(0, dot) + Extension;
}

String ExpandFileName(const String& FileName) {
  if (FileName.empty()) return String();
  String full = FileName;
  if (full[0] != PathDelim) full = IncludeTrailingPathDelimiter(GetCurrentDir()) + full;
  std::vector<String> out;
  for (const String& part : SplitPath(full)) {
    if (part == u".") continue;
    if (part == u"..") {
      // A ".." at the root has nothing to remove and is ignored: "/x/../../b" becomes "/b".
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(part);
  }
  String r;
  for (const String& part : out) r += PathDelim + part;
  // Restores what splitting lost: the root when no parts remain, as for "/a/..", and a trailing
  // delimiter that marked the name as a folder.
  if (r.empty() || (full.back() == PathDelim && r.back() != PathDelim)) r += PathDelim;
  return r;
}

String ExtractRelativePath(const String& BaseName, const String& DestName) {
  const std::vector<String> base = SplitPath(ExtractFilePath(ExpandFileName(BaseName)));
  const String dest = ExpandFileName(DestName);
  const std::vector<String> destDirs = SplitPath(ExtractFilePath(dest));
  std::size_t common = 0;
  while (common < base.size() && common < destDirs.size() && base[common] == destDirs[common]) ++common;
  String r;
  for (std::size_t i = common; i < base.size(); ++i) r += u"../";
  for (std::size_t i = common; i < destDirs.size(); ++i) r += destDirs[i] + PathDelim;
  // From "/a/b/x" to "/a/c/y" only "a" is shared, so the result is "../" for "b", then "c/" and
  // "y".
  return r + ExtractFileName(dest);
}

String IncludeTrailingPathDelimiter(const String& S) {
  return !S.empty() && S.back() == PathDelim ? S : S + PathDelim;
}

String ExcludeTrailingPathDelimiter(const String& S) {
  if (S.size() > 1 && S.back() == PathDelim) return S.substr(0, S.size() - 1);
  return S;
}

bool FileExists(const String& FileName) {
  struct stat st;
  return !FileName.empty() && ::stat(Native(FileName).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const String& Directory) {
  struct stat st;
  return !Directory.empty() && ::stat(Native(Directory).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const String& Dir) {
  if (Dir.empty()) throw EInOutError(u"Unable to create directory");
  std::error_code ec;
  fs::create_directories(fs::path(Native(ExcludeTrailingPathDelimiter(ExpandFileName(Dir)))), ec);
  // The outcome is judged by looking at the folder rather than by ec, so one that existed
  // beforehand counts as success.
  return DirectoryExists(Dir);
}

bool DeleteFile(const String& FileName) {
  struct stat st;
  const std::string name = Native(FileName);
  // lstat looks at the link itself, so a symbolic link to a folder can be deleted, and the folder
  // stays untouched.
  if (FileName.empty() || ::lstat(name.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return ::unlink(name.c_str()) == 0;
}

bool RenameFile(const String& OldName, const String& NewName) {
  if (OldName.empty() || NewName.empty()) return false;
  const std::string from = Native(OldName), to = Native(NewName);
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // These codes can mean that the flag is not supported, so the plain rename below is tried; any
  // other error, such as an existing target, is final.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The file system cannot refuse to replace by itself.
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

String GetCurrentDir() {
  std::error_code ec;
  const fs::path p = fs::current_path(ec);
  return ec ? String() : FromNative(p.string());
}

bool SetCurrentDir(const String& Dir) { return !Dir.empty() && ::chdir(Native(Dir).c_str()) == 0; }

String SysErrorMessage(Integer ErrorCode) {
  char buf[256];
  // The returned pointer must be used, not buf: the GNU strerror_r may return a fixed string and
  // leave buf unfilled.
  return FromNative(strerror_r(ErrorCode, buf, sizeof buf));
}

bool MatchesMask(const String& Name, const String& Mask) {
  // Taken literally by MatchFrom, this mask would demand a dot and miss names such as "Makefile".
  if (Mask == u"*.*") return true;
  return MatchFrom(Name, 0, Mask, 0);
}

Integer FindFirst(const String& Path, Integer Attr, TSearchRec& F) {
  // Releasing the old listing first means that every error return leaves F without a handle, so a
  // later FindNext gives ENOENT.
  FindClose(F);
  const String dir = ExtractFilePath(Path);
  String mask = ExtractFileName(Path);
  if (mask.empty()) mask = u"*";
  const std::string nativeDir = Native(dir.empty() ? String(u".") : dir);
  std::error_code ec;
  fs::directory_iterator it(fs::path(nativeDir), ec);
  if (ec) return ec.value() ? ec.value() : ENOENT;
  auto state = std::make_shared<TFindState>();
  // increment reports failure through ec and turns the iterator into the end iterator, so the loop
  // stops and ec must be checked after it.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const std::string native = it->path().filename().string();
    const String name = FromNative(native);
    if (name == u"." || name == u".." || !MatchesMask(name, mask)) continue;
    // One lstat; a link is followed with stat, and a dangling one is listed as the link.
    struct stat st;
    if (::lstat(it->path().c_str(), &st) != 0) continue;  // gone since it was listed
    const bool link = S_ISLNK(st.st_mode);
    if (link) {
      struct stat target;
      // With the target's data in st, a link to a folder is filtered as a folder, and size and
      // time are the target's too.
      if (::stat(it->path().c_str(), &target) == 0) st = target;
    }
    Integer a = AttrOf(st, name);
    if (link) a |= faSymLink;
    // Folders, hidden and system entries only when asked for; plain files always.
    const Integer special = a & (faDirectory | faHidden | faSysFile);
    // Each special bit the entry has must be in Attr. A hidden folder has 0x12; with Attr 0x10 the
    // bit 0x02 is left over and the entry is skipped.
    if ((special & ~Attr) != 0) continue;
    TSearchRec r;
    r.Name = name;
    r.Size = S_ISREG(st.st_mode) ? Int64(st.st_size) : 0;
    r.Attr = a;
    r.Time = LocalDateTime(st.st_mtim);
    state->Entries.push_back(std::move(r));
  }
  // A listing that failed part-way is an error, not a shorter listing.
  if (ec) return ec.value();
  std::sort(state->Entries.begin(), state->Entries.end(),
            [](const TSearchRec& a, const TSearchRec& b) { return a.Name < b.Name; });
  if (state->Entries.empty()) return ENOENT;
  F.FindHandle = std::move(state);
  return FindNext(F);
}

Integer FindNext(TSearchRec& F) {
  TFindState* s = F.FindHandle.get();
  if (!s || s->Next >= s->Entries.size()) return ENOENT;
  // e points into the list kept alive by F.FindHandle, so the handle must not be reset before the
  // fields are copied.
  const TSearchRec& e = s->Entries[s->Next++];
  F.Name = e.Name;
  F.Size = e.Size;
  F.Attr = e.Attr;
  F.Time = e.Time;
  return 0;
}

void FindClose(TSearchRec& F) { F.FindHandle.reset(); }

String GetTempPath() {
  if (const char* t = std::getenv("TMPDIR"); t && *t) {
    const String dir = FromNative(t);
    if (DirectoryExists(dir)) return IncludeTrailingPathDelimiter(dir);
  }
  return u"/tmp/";
}

String GetTempFileName(const String& Dir, const String& Prefix) {
  // A delimiter in the prefix would place the file in some folder other than the one requested.
  if (Prefix.find(PathDelim) != String::npos)
    throw EInOutError(u"Invalid prefix for a temporary file: " + Prefix);
  // An empty Dir has to be replaced before the delimiter is added, since "" would otherwise turn
  // into "/".
  const String folder = IncludeTrailingPathDelimiter(Dir.empty() ? GetTempPath() : Dir);
  std::string templ = Native(folder + Prefix) + "XXXXXX.tmp";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  // mkstemps overwrites the X's in place, hence the writable, NUL-terminated buffer. The 4 is the
  // length of ".tmp" and must change with that suffix.
  const int fd = ::mkstemps(buf.data(), 4);
  if (fd < 0) {
    // Saved at once, because building the message may change errno.
    const int err = errno;
    throw EInOutError(u"Cannot create a temporary file in " + folder + u": " + SysErrorMessage(err));
  }
  ::close(fd);
  return FromNative(buf.data());
}

void SetCommandLine(int argc, char** argv) {
  std::vector<String> args;
  for (int i = 1; i < argc; ++i) args.push_back(FromNative(argv[i] ? argv[i] : ""));
  std::lock_guard<std::mutex> lock(gCommandLineLock);
  gArgs = std::move(args);
  gArgsSet = true;
}

Integer ParamCount() { return Integer(Arguments().size()); }

String ParamStr(Integer Index) {
  if (Index == 0) return ExeFileName();
  // One snapshot serves both the range check and the access. Index is one-based: 1 reads args[0].
  const auto args = Arguments();
  if (Index < 0 || std::size_t(Index) > args.size()) return String();
  return args[std::size_t(Index - 1)];
}

String ExeFileName() {
  std::error_code ec;
  const fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? String() : FromNative(p.string());
}

bool CreateDir(const String& Dir) {
  if (Dir.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  // The process's umask removes bits from 0777, so the folder usually gets tighter permissions.
  if (::mkdir(Native(Dir).c_str(), 0777) == 0) return true;
  SetLastError(ErrorFromErrno(errno));
  return false;
}

bool RemoveDir(const String& Dir) {
  if (Dir.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  if (::rmdir(Native(Dir).c_str()) == 0) return true;
  SetLastError(ErrorFromErrno(errno));
  return false;
}

Integer FileGetAttr(const String& FileName) {
  struct stat st;
  if (FileName.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return -1;
  }
  if (::stat(Native(FileName).c_str(), &st) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return -1;
  }
  // Without removing the trailing delimiter the name part of "/a/.b/" would be empty and faHidden
  // would be missed.
  return AttrOf(st, ExtractFileName(ExcludeTrailingPathDelimiter(FileName)));
}

Cardinal GetFileAttributes(const String& FileName) {
  const Integer a = FileGetAttr(FileName);
  // AttrOf sets only low bits, so a negative value can only be the failure result.
  return a < 0 ? INVALID_FILE_ATTRIBUTES : Cardinal(a);
}
