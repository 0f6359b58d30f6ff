/*
 * Checks the runtime library's file routines: taking names apart, expanding and relating paths,
 * wildcard masks, folder searches, file operations, temporary files and the command line. The path
 * and mask tests run tables of literals through the routines, and each row names its own input on
 * failure. The search, operation and temporary-file tests work on real files in a TempDir of their
 * own, filled through WriteFile and named to the routines through PathText. Statement order
 * matters there, because later checks rely on what earlier ones created, renamed or deleted.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <set>
#include <vector>

#include "platform/rtl/Files.h"
#include "tests/support/TestSupport.h"

namespace {

using TestSupport::PathText;

// The stream is a temporary, so the file is flushed and closed when the statement ends, before a
// caller asks for its size. Opening truncates a file that already exists. A failed open is not
// reported here and shows only in the later checks.
void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

using TestSupport::ScopedEnv;

TEST(FilesPaths, SplittingNames) {
  struct Case {
    const char16_t *Name, *Path, *Dir, *File, *Ext;
  };
  // Path keeps the trailing delimiter and Dir drops it, except for the root, which would otherwise
  // become empty. The extension starts at the last dot of the last component, so "/a.b/c" has none
  // and ".bashrc" is extension from its first character.
  const Case cases[] = {
      {u"/a/b/c.txt", u"/a/b/", u"/a/b", u"c.txt", u".txt"},
      {u"/a.b/c", u"/a.b/", u"/a.b", u"c", u""},
      {u"c.tar.gz", u"", u"", u"c.tar.gz", u".gz"},
      {u"/a", u"/", u"/", u"a", u""},
      {u"a/b/", u"a/b/", u"a/b", u"", u""},
      {u"/", u"/", u"/", u"", u""},
      {u".bashrc", u"", u"", u".bashrc", u".bashrc"},
      {u"/فاکتورها/۱۴۰۵.frc", u"/فاکتورها/", u"/فاکتورها", u"۱۴۰۵.frc", u".frc"},
      {u"", u"", u"", u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Name));
    EXPECT_EQ(ExtractFilePath(c.Name), c.Path);
    EXPECT_EQ(ExtractFileDir(c.Name), c.Dir);
    EXPECT_EQ(ExtractFileName(c.Name), c.File);
    EXPECT_EQ(ExtractFileExt(c.Name), c.Ext);
    EXPECT_EQ(ExtractFileDrive(c.Name), u"");
  }
  // The dot in the folder name does not count as an extension, so ".txt" is appended rather than
  // replacing ".b/c".
  EXPECT_EQ(ChangeFileExt(u"/a.b/c", u".txt"), u"/a.b/c.txt");
  EXPECT_EQ(ChangeFileExt(u"a.tar.gz", u""), u"a.tar");
  EXPECT_EQ(ChangeFileExt(u"/x/فاکتور.frc", u".bak"), u"/x/فاکتور.bak");
  EXPECT_EQ(IncludeTrailingPathDelimiter(u"/a"), u"/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(u"/a/"), u"/a/");
  // An empty folder name becomes the root, not the current folder, so a caller that means "here"
  // must not pass an empty text.
  EXPECT_EQ(IncludeTrailingPathDelimiter(u""), u"/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter(u"/a/"), u"/a");
  EXPECT_EQ(ExcludeTrailingPathDelimiter(u"/"), u"/");
}

TEST(FilesPaths, ExpandAndRelate) {
  struct Expand {
    const char16_t *Name, *Expected;
  };
  // In the first row "." is dropped, "b/.." cancels out, the double slash collapses and the
  // trailing slash stays. Going above the root stays at the root, and an empty name stays empty
  // instead of becoming the current folder.
  const Expand expands[] = {
      {u"/a/./b/../c//d/", u"/a/c/d/"}, {u"/..", u"/"}, {u"/a/b/..", u"/a"}, {u"/a/b/../..", u"/"},
      {u"/a/b", u"/a/b"},               {u"", u""},
  };
  for (const auto& c : expands) EXPECT_EQ(ExpandFileName(c.Name), c.Expected) << ToUtf8(c.Name);
  const String cwd = GetCurrentDir();
  EXPECT_EQ(ExpandFileName(u"x/../y.txt"), IncludeTrailingPathDelimiter(cwd) + u"y.txt");

  struct Relative {
    const char16_t *Base, *Dest, *Expected;
  };
  // Only the base up to its last slash counts. From "/x/y/" to "/a/b.txt" just the root is shared,
  // so two steps lead up and the whole target path follows. The last row needs both names expanded
  // first: "/a/b/" and "/a/c" give "../c".
  const Relative relatives[] = {
      {u"/a/b/", u"/a/c/d.txt", u"../c/d.txt"},
      {u"/a/b/c.txt", u"/a/b/x/y.txt", u"x/y.txt"},
      {u"/a/b", u"/a/b/x", u"b/x"},  // the base is a file name: its folder is /a/
      {u"/x/y/", u"/a/b.txt", u"../../a/b.txt"},
      {u"/a/b/", u"/a/b/c", u"c"},
      {u"/a/./b/", u"/a/b/../c", u"../c"},
  };
  for (const auto& c : relatives)
    EXPECT_EQ(ExtractRelativePath(c.Base, c.Dest), c.Expected) << ToUtf8(c.Base) << " " << ToUtf8(c.Dest);
}

TEST(FilesMasks, WildcardsIgnoreCase) {
  struct Case {
    const char16_t *Name, *Mask;
    bool Matches;
  };
  // "*.*" also matches a name without a dot. "abcabd" against "*abd" needs a second attempt: the
  // first "ab" is followed by "c", so the star has to take in "abc" before the rest fits.
  const Case cases[] = {
      {u"a.frc", u"*.frc", true},   {u"B.FRC", u"*.frc", true},   {u"a.frcx", u"*.frc", false},
      {u"frc", u"*.frc", false},    {u"noext", u"*.*", true},     {u"x", u"*", true},
      {u"ab", u"a?", true},         {u"a", u"a?", false},         {u"abcabd", u"*abd", true},
      {u"فاکتور.FRC", u"*.frc", true}, {u"a.b.c", u"*.c", true},  {u"", u"*", true},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesMask(c.Name, c.Mask), c.Matches) << ToUtf8(c.Name) << " " << ToUtf8(c.Mask);
}

TEST(FilesSearch, FindFirstListsMatchesInNameOrder) {
  TestSupport::TempDir tmp;
  WriteFile(tmp / "b.frc", "12345");
  WriteFile(tmp / "A.FRC", "");
  WriteFile(tmp / "c.txt", "x");
  WriteFile(tmp / ".hidden.frc", "x");
  WriteFile(tmp / "فاکتور.frc", "abc");
  std::filesystem::create_directory(tmp / "sub.frc");
  // The mode is changed after the file is written, since an ordinary user could not open it for
  // writing afterwards. The faReadOnly check below depends on it.
  chmod((tmp / "A.FRC").c_str(), 0444);

  auto list = [&](const char16_t* mask, Integer attr) {
    std::vector<String> names;
    TSearchRec sr;
    // A result of 0 means sr holds a match; any other value ends the loop. FindClose runs even
    // when FindFirst found nothing, as with the "*.xyz" mask.
    for (Integer rc = FindFirst(IncludeTrailingPathDelimiter(PathText(tmp.path())) + mask, attr, sr); rc == 0;
         rc = FindNext(sr))
      names.push_back(sr.Name);
    FindClose(sr);
    return names;
  };
  // With attribute 0 the hidden file and the folder are left out, while the read-only A.FRC is
  // still listed.
  EXPECT_EQ(list(u"*.frc", 0), (std::vector<String>{u"A.FRC", u"b.frc", u"فاکتور.frc"}));
  EXPECT_EQ(list(u"*.frc", faAnyFile),
            (std::vector<String>{u".hidden.frc", u"A.FRC", u"b.frc", u"sub.frc", u"فاکتور.frc"}));
  // faDirectory adds folders to the ordinary files instead of selecting folders alone. The hidden
  // file stays out, and neither "." nor ".." is listed.
  EXPECT_EQ(list(u"*", faDirectory), (std::vector<String>{u"A.FRC", u"b.frc", u"c.txt", u"sub.frc", u"فاکتور.frc"}));
  EXPECT_TRUE(list(u"*.xyz", faAnyFile).empty());

  TSearchRec sr;
  ASSERT_EQ(FindFirst(PathText(tmp / "b.frc"), faAnyFile, sr), 0);
  EXPECT_EQ(sr.Size, 5);
  EXPECT_EQ(sr.Attr & (faDirectory | faReadOnly), 0);
  EXPECT_GT(sr.Time, 40000.0);  // a modification time after the year 2009
  // A name without wildcards can match one entry only, so the search ends after it.
  EXPECT_NE(FindNext(sr), 0);
  FindClose(sr);
  ASSERT_EQ(FindFirst(PathText(tmp / "A.FRC"), 0, sr), 0);
  EXPECT_NE(sr.Attr & faReadOnly, 0);
  ASSERT_EQ(FindFirst(PathText(tmp / "sub.frc"), faDirectory, sr), 0);
  EXPECT_NE(sr.Attr & faDirectory, 0);
  // A missing folder is reported through the result code, not by an exception.
  EXPECT_NE(FindFirst(PathText(tmp / "missing" / "*"), faAnyFile, sr), 0);
  EXPECT_NE(FindNext(sr), 0);  // a failed search leaves nothing to continue
}

TEST(FilesOperations, CreateRenameDelete) {
  TestSupport::TempDir tmp;
  const String root = PathText(tmp.path());
  const String deep = root + u"/یک/دو/سه";
  EXPECT_FALSE(DirectoryExists(deep));
  EXPECT_TRUE(ForceDirectories(deep));
  EXPECT_TRUE(DirectoryExists(deep));
  EXPECT_TRUE(ForceDirectories(deep + u"/"));  // already there
  // An empty name raises, while a path that cannot be created only returns False, as the blocker
  // case below shows: a plain file stands where a folder is needed.
  EXPECT_THROW(ForceDirectories(u""), EInOutError);
  WriteFile(tmp / "blocker", "x");
  EXPECT_FALSE(ForceDirectories(root + u"/blocker/sub"));

  const String a = root + u"/a.txt", b = root + u"/ب.txt";
  WriteFile(tmp / "a.txt", "a");
  EXPECT_TRUE(FileExists(a));
  EXPECT_FALSE(FileExists(root));  // a folder is no file
  EXPECT_FALSE(DirectoryExists(a));
  EXPECT_TRUE(RenameFile(a, b));
  EXPECT_FALSE(FileExists(a));
  EXPECT_TRUE(FileExists(b));
  // The rename above moved a.txt away, so it is written again to have both names present for the
  // refused rename.
  WriteFile(tmp / "a.txt", "new");
  EXPECT_FALSE(RenameFile(a, b));  // never replaces an existing file
  EXPECT_TRUE(FileExists(a));
  EXPECT_FALSE(RenameFile(root + u"/missing", root + u"/other"));
  EXPECT_TRUE(DeleteFile(a));
  EXPECT_FALSE(DeleteFile(a));
  EXPECT_FALSE(DeleteFile(deep));  // folders are not deleted
  EXPECT_TRUE(DirectoryExists(deep));
  EXPECT_FALSE(SysErrorMessage(ENOENT).empty());
}

TEST(FilesTemporary, UniqueEmptyFilesUnderTheTempFolder) {
  TestSupport::TempDir tmp;
  const String dir = PathText(tmp.path());
  {
    ScopedEnv env("TMPDIR", tmp.path().c_str());
    EXPECT_EQ(GetTempPath(), IncludeTrailingPathDelimiter(dir));
    std::set<String> names;
    for (int i = 0; i < 20; ++i) {
      // An empty folder argument means the folder GetTempPath gives. The file is created, not just
      // named, which keeps the next call from returning the same name.
      const String name = GetTempFileName(u"", u"fr");
      EXPECT_EQ(ExtractFilePath(name), IncludeTrailingPathDelimiter(dir));
      EXPECT_EQ(ExtractFileName(name).substr(0, 2), u"fr") << ToUtf8(name);
      EXPECT_TRUE(FileExists(name));
      EXPECT_EQ(std::filesystem::file_size(ToUtf8(name)), 0u);
      names.insert(name);
    }
    EXPECT_EQ(names.size(), 20u);
    // A folder that already ends in a slash does not get a second one.
    const String named = GetTempFileName(dir + u"/", u"frPic");
    EXPECT_EQ(ExtractFilePath(named), IncludeTrailingPathDelimiter(dir));
  }
  {
    // When TMPDIR names a folder that does not exist, the path falls back to /tmp/.
    ScopedEnv env("TMPDIR", (tmp.path() / "missing").c_str());
    EXPECT_EQ(GetTempPath(), u"/tmp/");
  }
  EXPECT_THROW(GetTempFileName(dir + u"/missing", u"fr"), EInOutError);
  // A slash in the prefix is refused, because "../fr" would put the file outside the given folder.
  EXPECT_THROW(GetTempFileName(dir, u"../fr"), EInOutError);
}

TEST(FilesCommandLine, ArgumentsAndExecutable) {
  const char* argv[] = {"tessor", "/tmp/فاکتور.frc", "-p", nullptr};
  SetCommandLine(3, const_cast<char**>(argv));
  // The program name is not counted, so three entries give two parameters.
  EXPECT_EQ(ParamCount(), 2);
  EXPECT_EQ(ParamStr(1), u"/tmp/فاکتور.frc");
  EXPECT_EQ(ParamStr(2), u"-p");
  // An index outside the arguments, above or below, gives an empty text instead of an error.
  EXPECT_EQ(ParamStr(3), u"");
  EXPECT_EQ(ParamStr(-1), u"");
  // Parameter 0 is the real path of the running executable, not the "tessor" passed as argv[0].
  EXPECT_EQ(ParamStr(0), ExeFileName());
  EXPECT_EQ(ExtractFileName(ExeFileName()), FromUtf8(std::filesystem::read_symlink("/proc/self/exe").filename().string()));
  EXPECT_EQ(ExeFileName()[0], u'/');
  // The count alone decides how many arguments exist; the array still holds the other two.
  SetCommandLine(1, const_cast<char**>(argv));
  EXPECT_EQ(ParamCount(), 0);
}

}  // namespace
