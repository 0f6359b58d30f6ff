/*
 * Checks Windows-style system calls whose results travel through per-thread state and exceptions.
 * Failing calls store a code for the current thread, GetLastError reads it back, and
 * RaiseLastOSError turns it into an EOSError carrying the number and its text. Since a later call
 * may replace the code, the folder tests read it straight after the call that failed.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <thread>

#include "platform/rtl/Clock.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/System.h"
#include "tests/support/TestSupport.h"

namespace {

using TestSupport::PathText;

TEST(Assertions, FailureNamesTheSourceFileAndLine) {
  EXPECT_NO_THROW(Assert(true));
  // The Assert call must stay exactly two lines below this one, because the expected message is
  // built from this number.
  const int line = __LINE__ + 2;
  try {
    Assert(1 + 1 == 3);
    FAIL() << "no exception";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Message(), u"Assertion failure (RuntimeServicesTest.cpp, line " + FromAscii(std::to_string(line)) + u")");
    EXPECT_EQ(e.ClassName(), u"EAssertionFailed");
  }
  try {
    Assert(false, u"no fill");
    FAIL() << "no exception";
  } catch (const EAssertionFailed& e) {
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the line number open.
    EXPECT_EQ(e.Message().rfind(u"no fill (RuntimeServicesTest.cpp, line ", 0), 0u);
  }
}

TEST(LastError, IsPerThreadAndRaises) {
  SetLastError(ERROR_FILE_NOT_FOUND);
  Cardinal other = 99;
  std::thread([&] { other = GetLastError(); }).join();
  EXPECT_EQ(other, 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  try {
    RaiseLastOSError();
    FAIL() << "no exception";
  } catch (const EOSError& e) {
    EXPECT_EQ(e.ErrorCode(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(e.Message(), u"System Error.  Code: 2.\nThe system cannot find the file specified.");
  }
  // A last error of 0 still raises, so callers should get here only after a failure.
  SetLastError(0);
  EXPECT_THROW(RaiseLastOSError(), EOSError);
}

// errno values and ERROR_* codes share small numbers (ENXIO is 6, ERROR_INVALID_HANDLE too):
// errno values are translated or kept apart, and the message names the right error.
TEST(LastError, ErrnoValuesNeverPassForErrorCodes) {
  struct Case {
    int Errno;
    Cardinal Code;
    const char16_t* Text;
  };
  // ENXIO has no translated code here: it keeps its own number with ERRNO_ERROR_FLAG set, so 6
  // can't be read as ERROR_INVALID_HANDLE.
  for (const Case& c : {Case{ENOENT, ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified."},
                        Case{EEXIST, ERROR_ALREADY_EXISTS, u"Cannot create a file when that file already exists."},
                        Case{EACCES, ERROR_ACCESS_DENIED, u"Access is denied."},
                        Case{ENOTEMPTY, ERROR_DIR_NOT_EMPTY, u"The directory is not empty."},
                        Case{ENXIO, ERRNO_ERROR_FLAG | Cardinal(ENXIO), u"No such device or address"}}) {
    SCOPED_TRACE(c.Errno);
    EXPECT_EQ(ErrorFromErrno(c.Errno), c.Code);
    try {
      RaiseLastOSError(ErrorFromErrno(c.Errno));
    } catch (const EOSError& e) {
      EXPECT_EQ(e.ErrorCode(), c.Code);
      EXPECT_EQ(e.Message(), u"System Error.  Code: " + FromAscii(std::to_string(c.Code)) + u".\n" + c.Text);
    }
  }
  EXPECT_NE(ErrorFromErrno(ENXIO), ERROR_INVALID_HANDLE);
  EXPECT_EQ(ErrorFromErrno(0), ERROR_SUCCESS);
}

TEST(SystemLocale, IsPersian) {
  EXPECT_TRUE(SysLocale.MiddleEast);
  EXPECT_FALSE(SysLocale.FarEast);
  // The low ten bits of a locale id hold the primary language: 0x0429 & 0x3FF gives the 0x29
  // checked next.
  EXPECT_EQ(SysLocale.DefaultLCID, 0x0429);
  EXPECT_EQ(SysLocale.PriLangID, 0x29);
}

TEST(Guids, TextRoundTripAndErrors) {
  const TGUID g{0x0712BE3F, 0x5C9A, 0x4771, {0xBF, 0x71, 0x4C, 0x98, 0x7C, 0xDC, 0x39, 0xB3}};
  EXPECT_TRUE(StringToGUID(u"{0712be3f-5c9a-4771-bf71-4c987cdc39b3}") == g);
  EXPECT_EQ(GUIDToString(StringToGUID(GUIDToString(g))), u"{0712BE3F-5C9A-4771-BF71-4C987CDC39B3}");
  // In turn: empty, no braces, a G among the digits, a dash one place late, no closing brace.
  for (const char16_t* bad : {u"", u"0712BE3F-5C9A-4771-BF71-4C987CDC39B3", u"{0712BE3F-5C9A-4771-BF71-4C987CDC39BG}",
                              u"{0712BE3F-5C9A-4771-BF714-C987CDC39B3}", u"{0712BE3F-5C9A-4771-BF71-4C987CDC39B3"})
    EXPECT_THROW(StringToGUID(bad), EConvertError) << ToUtf8(bad);
}

TEST(TickCount, NeverGoesBack) {
  const Cardinal a = GetTickCount();
  const Cardinal b = GetTickCount();
  // Backwards would wrap to nearly 2^32; a loaded machine may stall a while between the calls.
  EXPECT_LE(Cardinal(b - a), 600000u);
}

TEST(ControlWord, KeepsWhatWasSet) {
  const Word saved = Get8087CW();
  Set8087CW(0x133F);
  EXPECT_EQ(Get8087CW(), 0x133F);
  EXPECT_EQ(FloatDivide(1, 4), 0.25L);
  EXPECT_THROW(FloatDivide(1, 0), EZeroDivide);  // faults are still raised
  // The control word outlives the test, so later floating-point code would run with 0x133F without
  // this. A failed EXPECT does not return, so the restore is still reached.
  Set8087CW(saved);
}

TEST(Folders, CreateRemoveAndAttributes) {
  TestSupport::TempDir dir;
  const String sub = PathText(dir / "sub");
  EXPECT_TRUE(CreateDir(sub));
  EXPECT_FALSE(CreateDir(sub));  // exists already
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDir(PathText(dir / "missing" / "child")));  // parent missing
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FileGetAttr(sub) & faDirectory, faDirectory);
  EXPECT_EQ(GetFileAttributes(sub) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);

  const auto file = dir / ".hidden.txt";
  std::ofstream(file) << "x";
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  const Integer a = FileGetAttr(PathText(file));
  // The leading dot makes the file hidden and the missing write permission makes it read-only.
  // faDirectory is in the mask but not in the expected value, which proves that it is clear.
  EXPECT_EQ(a & (faReadOnly | faHidden | faArchive | faDirectory), faReadOnly | faHidden | faArchive);

  EXPECT_FALSE(RemoveDir(PathText(dir.path())));  // not empty
  EXPECT_TRUE(RemoveDir(sub + u"/"));
  EXPECT_FALSE(DirectoryExists(sub));
  // The two calls report a missing path differently: -1 here, INVALID_FILE_ATTRIBUTES plus a last
  // error below.
  EXPECT_EQ(FileGetAttr(sub), -1);
  EXPECT_EQ(GetFileAttributes(sub), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetFileAttributes(u""), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(CreateDir(u""));
  EXPECT_FALSE(RemoveDir(u""));
}

TEST(Folders, ModuleFileNameIsTheExecutable) {
  EXPECT_EQ(GetModuleFileName(), ExeFileName());
  EXPECT_TRUE(FileExists(GetModuleFileName()));
}

}  // namespace
