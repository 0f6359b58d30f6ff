// Paths, files, folders and the command line.
//
// Paths are Strings with '/' as the delimiter (PathDelim); there are no drives, so
// ExtractFileDrive gives "". Folder names returned with a trailing delimiter say so below.
// Routines that test or change the file system report failure by their result (false, -1 ...)
// as the platform's do; GetTempFileName and ForceDirectories("") raise EInOutError.
#pragma once

#include <memory>

#include "platform/rtl/System.h"

constexpr Char PathDelim = u'/';
constexpr Char PathSep = u':';  // between folders in a search path

// Up to and including the last '/'; "" when there is none.
String ExtractFilePath(const String& FileName);
// As ExtractFilePath without the trailing '/' (except for the root "/").
String ExtractFileDir(const String& FileName);
// After the last '/'.
String ExtractFileName(const String& FileName);
// From the last '.' of the name part, dot included; "" when the name has no dot.
String ExtractFileExt(const String& FileName);
String ExtractFileDrive(const String& FileName);  // always ""
// FileName with its extension replaced by Extension (which includes the dot, or is empty).
String ChangeFileExt(const String& FileName, const String& Extension);
// Absolute path: relative names are taken from the current folder; "." and ".." and doubled
// delimiters are resolved by the text alone (symbolic links are not followed). "" stays "".
String ExpandFileName(const String& FileName);
// DestName relative to the folder of BaseName (BaseName is a file name: a folder needs its
// trailing '/'): "../" for every folder of the base not shared with the destination, then the
// destination's remaining folders and its name. Both are expanded first.
String ExtractRelativePath(const String& BaseName, const String& DestName);
String IncludeTrailingPathDelimiter(const String& S);
// Without a trailing '/'; the root "/" stays "/".
String ExcludeTrailingPathDelimiter(const String& S);

bool FileExists(const String& FileName);        // an existing file that is no folder
bool DirectoryExists(const String& Directory);  // an existing folder
// Creates Dir and its missing parents; true when the folder exists afterwards. Raises
// EInOutError for an empty name.
bool ForceDirectories(const String& Dir);
bool DeleteFile(const String& FileName);  // files only, never folders
// Creates one folder (its parent must exist) / removes an empty one. False when that fails
// (also when Dir exists already, for CreateDir); GetLastError then gives the system's code.
bool CreateDir(const String& Dir);
bool RemoveDir(const String& Dir);
// Renames or moves a file or folder; fails (false) when NewName exists already, as on the
// original platform, so nothing is overwritten by accident.
bool RenameFile(const String& OldName, const String& NewName);
String GetCurrentDir();
bool SetCurrentDir(const String& Dir);
// Text of an operating-system error code (errno).
String SysErrorMessage(Integer ErrorCode);

// Folder enumeration.
constexpr Integer faReadOnly = 0x01;   // not writable by its owner
constexpr Integer faHidden = 0x02;     // name starts with '.'
constexpr Integer faSysFile = 0x04;    // neither file nor folder (device, socket, pipe)
constexpr Integer faVolumeID = 0x08;   // never set
constexpr Integer faDirectory = 0x10;
constexpr Integer faArchive = 0x20;    // every regular file
constexpr Integer faSymLink = 0x40;
constexpr Integer faAnyFile = 0x7F;

// The fa... bits of an existing file or folder (symbolic links followed; faHidden from the
// name's last part), or -1 when there is none.
Integer FileGetAttr(const String& FileName);
// The same bits as the Win32-style call gives them: INVALID_FILE_ATTRIBUTES when there is no
// such file or folder (GetLastError then tells why).
constexpr Cardinal INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr Cardinal FILE_ATTRIBUTE_READONLY = 0x01;
constexpr Cardinal FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr Cardinal FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr Cardinal FILE_ATTRIBUTE_ARCHIVE = 0x20;
Cardinal GetFileAttributes(const String& FileName);

struct TFindState;
struct TSearchRec {
  String Name;          // name only, without the folder
  Int64 Size = 0;       // bytes
  Integer Attr = 0;     // fa... bits
  TDateTime Time = 0;   // last modification, local time
  std::shared_ptr<TFindState> FindHandle;
};

// Path is a folder and a name pattern ("dir/*.frc"); '*' and '?' match any run and any one
// character, letters without regard to case; "*.*" matches every name. Files are always found;
// folders, hidden and system entries only when Attr asks for them. "." and ".." are never
// returned. Entries come in ordinal order of their names. Returns 0 with the first match in F,
// or an error code (ENOENT when nothing matches; the system's code when the folder cannot be
// read, also when reading fails part-way) and F closed.
Integer FindFirst(const String& Path, Integer Attr, TSearchRec& F);
// The next match: 0, or ENOENT at the end.
Integer FindNext(TSearchRec& F);
void FindClose(TSearchRec& F);
// True when Name matches the pattern as FindFirst matches it.
bool MatchesMask(const String& Name, const String& Mask);

// The folder for temporary files, with a trailing '/': $TMPDIR when it names an existing folder,
// otherwise /tmp.
String GetTempPath();
// Creates a new empty file Dir/<Prefix><unique>.tmp and returns its full name; Dir "" means
// GetTempPath(). Raises EInOutError when the file cannot be created (or Prefix holds a '/').
String GetTempFileName(const String& Dir, const String& Prefix);

// Command line. SetCommandLine stores the arguments (UTF-8) at start-up; before it is called the
// process's own command line is read. ParamStr(0) is the executable's full path; an index out of
// range gives "".
void SetCommandLine(int argc, char** argv);
Integer ParamCount();
String ParamStr(Integer Index);
String ExeFileName();  // full path of the running executable
inline String GetModuleFileName() { return ExeFileName(); }
