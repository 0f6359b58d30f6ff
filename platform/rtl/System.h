// Core types of the runtime library: strings, numbers, dates, the exception classes, assertions,
// the last operating-system error, the system locale and GUIDs.
// Every other platform and subsystem header builds on this one.
#pragma once

#include <cstdint>
#include <exception>
#include <source_location>
#include <string>
#include <string_view>

// Text is UTF-16. Characters are counted in UTF-16 code units.
using Char = char16_t;
using String = std::u16string;
using WideString = std::u16string;
using UnicodeString = std::u16string;
using StringView = std::u16string_view;
// 8-bit text: bytes in a code page (the system ANSI code page is 1256).
using AnsiString = std::string;
using RawByteString = std::string;

using Integer = int32_t;
using Cardinal = uint32_t;
using LongInt = int32_t;
using LongWord = uint32_t;
using SmallInt = int16_t;
using ShortInt = int8_t;
using Byte = uint8_t;
using Word = uint16_t;
using Int64 = int64_t;
using UInt64 = uint64_t;
using Single = float;
using Double = double;
using Extended = long double;
// Days since 1899-12-30; the fraction is the time of day.
using TDateTime = double;

// Fixed point with four decimals, stored as a count of ten-thousandths.
struct Currency {
  Int64 Value = 0;  // ten-thousandths
  static constexpr Currency FromRaw(Int64 raw) { return Currency{raw}; }
  friend constexpr bool operator==(Currency a, Currency b) { return a.Value == b.Value; }
  friend constexpr auto operator<=>(Currency a, Currency b) { return a.Value <=> b.Value; }
};

// UTF-8 is used only at the boundary to the OS and to the backend libraries.
std::string ToUtf8(StringView s);
String FromUtf8(std::string_view s);
// True for well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsValidUtf8(std::string_view s);
// Latin-1/ASCII literal helper for code that builds messages from narrow text.
String FromAscii(std::string_view s);

// ---------------------------------------------------------------------------------------------
// Exceptions. Every error the system raises derives from Exception; EAbort is silent.
// what() gives the message in UTF-8 for diagnostics.

class Exception : public std::exception {
 public:
  explicit Exception(String msg = String()) : FMessage(std::move(msg)) {}
  ~Exception() override = default;

  const String& Message() const { return FMessage; }
  void SetMessage(String m) { FMessage = std::move(m); FUtf8.clear(); }
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer v) { FHelpContext = v; }
  // Name of the exception's class, as scripts see it (ExceptionClassName).
  virtual String ClassName() const { return u"Exception"; }
  const char* what() const noexcept override;

 private:
  String FMessage;
  Integer FHelpContext = 0;
  mutable std::string FUtf8;
};

#define TESSOR_DECLARE_EXCEPTION(Name, Base)                      \
  class Name : public Base {                                      \
   public:                                                        \
    using Base::Base;                                             \
    String ClassName() const override { return u"" #Name; }       \
  };

TESSOR_DECLARE_EXCEPTION(EAbort, Exception)
TESSOR_DECLARE_EXCEPTION(EConvertError, Exception)
TESSOR_DECLARE_EXCEPTION(EEncodingError, Exception)
TESSOR_DECLARE_EXCEPTION(EArgumentException, Exception)
TESSOR_DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException)
TESSOR_DECLARE_EXCEPTION(EListError, Exception)
TESSOR_DECLARE_EXCEPTION(EStringListError, EListError)
TESSOR_DECLARE_EXCEPTION(EStreamError, Exception)
TESSOR_DECLARE_EXCEPTION(EResNotFound, Exception)
TESSOR_DECLARE_EXCEPTION(EFileStreamError, EStreamError)
TESSOR_DECLARE_EXCEPTION(EFCreateError, EFileStreamError)
TESSOR_DECLARE_EXCEPTION(EFOpenError, EFileStreamError)
TESSOR_DECLARE_EXCEPTION(EReadError, EStreamError)
TESSOR_DECLARE_EXCEPTION(EWriteError, EStreamError)
TESSOR_DECLARE_EXCEPTION(EFilerError, EStreamError)
TESSOR_DECLARE_EXCEPTION(EClassNotFound, EFilerError)
TESSOR_DECLARE_EXCEPTION(EMethodNotFound, EFilerError)
TESSOR_DECLARE_EXCEPTION(EInvalidImage, EFilerError)
TESSOR_DECLARE_EXCEPTION(EParserError, Exception)
TESSOR_DECLARE_EXCEPTION(EPropertyError, Exception)
TESSOR_DECLARE_EXCEPTION(EPropertyConvertError, Exception)
TESSOR_DECLARE_EXCEPTION(EComponentError, Exception)
TESSOR_DECLARE_EXCEPTION(EDuplicateName, EComponentError)
TESSOR_DECLARE_EXCEPTION(EInvalidOperation, Exception)
TESSOR_DECLARE_EXCEPTION(EInvalidPointer, Exception)
TESSOR_DECLARE_EXCEPTION(EInvalidCast, Exception)
TESSOR_DECLARE_EXCEPTION(EAbstractError, Exception)
TESSOR_DECLARE_EXCEPTION(EOutOfMemory, Exception)
TESSOR_DECLARE_EXCEPTION(EInOutError, Exception)
// An operating-system call failed; ErrorCode is the system's code (see GetLastError).
class EOSError : public Exception {
 public:
  using Exception::Exception;
  String ClassName() const override { return u"EOSError"; }
  Cardinal ErrorCode() const { return FErrorCode; }
  void SetErrorCode(Cardinal Value) { FErrorCode = Value; }

 private:
  Cardinal FErrorCode = 0;
};
TESSOR_DECLARE_EXCEPTION(ENotSupportedException, Exception)
TESSOR_DECLARE_EXCEPTION(EExternal, Exception)
TESSOR_DECLARE_EXCEPTION(EIntError, EExternal)
TESSOR_DECLARE_EXCEPTION(EDivByZero, EIntError)
TESSOR_DECLARE_EXCEPTION(ERangeError, EIntError)
TESSOR_DECLARE_EXCEPTION(EIntOverflow, EIntError)
TESSOR_DECLARE_EXCEPTION(EMathError, EExternal)
TESSOR_DECLARE_EXCEPTION(EInvalidOp, EMathError)
TESSOR_DECLARE_EXCEPTION(EZeroDivide, EMathError)
TESSOR_DECLARE_EXCEPTION(EOverflow, EMathError)
TESSOR_DECLARE_EXCEPTION(EUnderflow, EMathError)
TESSOR_DECLARE_EXCEPTION(EVariantError, Exception)
TESSOR_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError)
TESSOR_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError)
TESSOR_DECLARE_EXCEPTION(EVariantInvalidOpError, EVariantError)
TESSOR_DECLARE_EXCEPTION(EVariantBadIndexError, EVariantError)
TESSOR_DECLARE_EXCEPTION(EVariantArrayCreateError, EVariantError)
TESSOR_DECLARE_EXCEPTION(EVariantArrayLockedError, EVariantError)
TESSOR_DECLARE_EXCEPTION(EVariantInvalidArgError, EVariantError)
TESSOR_DECLARE_EXCEPTION(EVariantDispatchError, EVariantError)
TESSOR_DECLARE_EXCEPTION(EIniFileException, Exception)
TESSOR_DECLARE_EXCEPTION(ERegistryException, Exception)
TESSOR_DECLARE_EXCEPTION(EOleError, Exception)
TESSOR_DECLARE_EXCEPTION(EOleSysError, EOleError)
TESSOR_DECLARE_EXCEPTION(EOleException, EOleSysError)
TESSOR_DECLARE_EXCEPTION(EZLibError, EStreamError)
TESSOR_DECLARE_EXCEPTION(EZCompressionError, EZLibError)
TESSOR_DECLARE_EXCEPTION(EZDecompressionError, EZLibError)
TESSOR_DECLARE_EXCEPTION(EOutOfResources, Exception)
TESSOR_DECLARE_EXCEPTION(EPrinter, Exception)
TESSOR_DECLARE_EXCEPTION(EAssertionFailed, Exception)
TESSOR_DECLARE_EXCEPTION(EThread, Exception)

// Message of the innermost non-empty exception of a std::throw_with_nested chain, for the
// application's error display. Returns an empty string for EAbort.
String InnermostMessage(const std::exception& e);

// ---------------------------------------------------------------------------------------------
// Assertions. Unlike the C assert they stay on in every build: callers rely on the error.
// A false Condition raises EAssertionFailed "<Message> (<file>, line <n>)", with "Assertion
// failure" for an empty Message; <file> is the caller's source file name without its folder.
// (A function, not a macro, so it clashes with no library's own Assert.)

[[noreturn]] void AssertErrorHandler(const String& Message, const char* FileName, Integer LineNumber);
inline void Assert(bool Condition, const String& Message = String(),
                   std::source_location Where = std::source_location::current()) {
  if (!Condition) AssertErrorHandler(Message, Where.file_name(), Integer(Where.line()));
}

// ---------------------------------------------------------------------------------------------
// The last operating-system error of the calling thread (one of the ERROR_* codes below; 0 for
// none). The platform's own Win32-like calls set it when they fail; a failed C library call
// records ErrorFromErrno(errno).

constexpr Cardinal ERROR_SUCCESS = 0;
constexpr Cardinal ERROR_FILE_NOT_FOUND = 2;
constexpr Cardinal ERROR_PATH_NOT_FOUND = 3;
constexpr Cardinal ERROR_ACCESS_DENIED = 5;
constexpr Cardinal ERROR_INVALID_HANDLE = 6;
constexpr Cardinal ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr Cardinal ERROR_WRITE_PROTECT = 19;
constexpr Cardinal ERROR_SHARING_VIOLATION = 32;
constexpr Cardinal ERROR_INVALID_PARAMETER = 87;
constexpr Cardinal ERROR_DISK_FULL = 112;
constexpr Cardinal ERROR_DIR_NOT_EMPTY = 145;
constexpr Cardinal ERROR_ALREADY_EXISTS = 183;
constexpr Cardinal ERROR_FILENAME_EXCED_RANGE = 206;
// errno values without an ERROR_* counterpart are kept as ERRNO_ERROR_FLAG | errno (the bit
// Windows leaves to application-defined codes), so they never meet an ERROR_* code.
constexpr Cardinal ERRNO_ERROR_FLAG = 0x20000000;
Cardinal ErrorFromErrno(int Errno);

Cardinal GetLastError();
void SetLastError(Cardinal ErrorCode);
// Raises EOSError with the text of GetLastError(): "System Error.  Code: <n>.\n<text>", or
// "A call to an OS function failed" when no error is recorded.
[[noreturn]] void RaiseLastOSError();
[[noreturn]] void RaiseLastOSError(Cardinal LastError);

// ---------------------------------------------------------------------------------------------
// The system's locale, as a Persian Windows reports it: a right-to-left (Middle East) locale.

struct TSysLocale {
  Integer DefaultLCID = 0x0429;  // Persian (Iran)
  Integer PriLangID = 0x29;      // LANG_PERSIAN
  Integer SubLangID = 0x01;      // SUBLANG_DEFAULT
  bool FarEast = false;
  bool MiddleEast = true;
};
extern TSysLocale SysLocale;

// ---------------------------------------------------------------------------------------------
// GUIDs (interface identifiers and the like).

struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0, D3 = 0;
  uint8_t D4[8] = {};
  friend bool operator==(const TGUID& a, const TGUID& b);
};
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex digits.
String GUIDToString(const TGUID& G);
// The reverse; either case, braces required. Raises EConvertError for anything else.
TGUID StringToGUID(const String& S);
