/*
 * Works out the per-user folders afresh at each call, so a changed environment variable takes
 * effect at once. The configuration and data folders come from their XDG variable or else from a
 * path below the home folder, and the folder numbers are mapped onto them.
 */
#include "platform/os/SpecialFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/rtl/Files.h"

namespace {

// An environment variable's value when it is an absolute path (XDG ignores relative ones).
bool AbsoluteEnv(const char* name, String& value) {
  const char* v = std::getenv(name);
  if (!v || v[0] != '/') return false;
  value = ExcludeTrailingPathDelimiter(FromUtf8(v));
  return true;
}

// The home folder: $HOME, else the password database's entry, else the temporary folder.
String UserHomeDir() {
  String home;
  if (AbsoluteEnv("HOME", home)) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it has no fixed size to suggest. The buffer must outlive the use of
  // found, whose strings lie in it.
  std::vector<char> buf(size > 0 ? std::size_t(size) : 16384);
  struct passwd pw;
  struct passwd* found = nullptr;
  // getpwuid_r also returns 0 when the user has no entry; found is then null.
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return ExcludeTrailingPathDelimiter(FromUtf8(found->pw_dir));
  return ExcludeTrailingPathDelimiter(GetTempPath());
}

String InHome(const String& relative) { return IncludeTrailingPathDelimiter(UserHomeDir()) + relative; }

}  // namespace

String UserConfigDir() {
  String dir;
  if (AbsoluteEnv("XDG_CONFIG_HOME", dir)) return dir;
  return InHome(u".config");
}

String UserDataDir() {
  String dir;
  if (AbsoluteEnv("XDG_DATA_HOME", dir)) return dir;
  return InHome(u".local/share");
}

String GetSpecialFolderPath(Integer Csidl) {
  switch (Csidl) {
    case CSIDL_APPDATA: return UserConfigDir();
    case CSIDL_LOCAL_APPDATA:
    case CSIDL_COMMON_APPDATA: return UserDataDir();
    case CSIDL_PERSONAL: {
      const String home = UserHomeDir();
      const String docs = InHome(u"Documents");
      return DirectoryExists(docs) ? docs : home;
    }
    default:
      throw EArgumentException(u"Unknown special folder " + FromAscii(std::to_string(Csidl)));
  }
}
