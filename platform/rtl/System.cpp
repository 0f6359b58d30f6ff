/*
 * Converts between UTF-16 and UTF-8, builds and unwraps exception messages, keeps the last error
 * code and reads and writes GUID text. Messages are UTF-16 inside the program and become UTF-8
 * when what() asks for them. System failures travel as a code: ErrorFromErrno translates an errno
 * value, SetLastError stores a code for the current thread, and RaiseLastOSError turns the stored
 * or given code into an EOSError with a readable text.
 */
#include "platform/rtl/System.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

std::string ToUtf8(StringView s) {
  // Sized first, then filled: one exact block, no growing.
  const size_t n = s.size();
  // This pass must classify characters just as the filling pass does, because the second writes
  // through a raw pointer without a bounds check. A lone surrogate counts as 3 bytes here, the
  // length of the U+FFFD written for it.
  size_t bytes = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t c = s[i];
    if (c < 0x80) bytes += 1;
    else if (c < 0x800) bytes += 2;
    else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) bytes += 4, ++i;
    else bytes += 3;
  }
  std::string out(bytes, '\0');
  char* o = out.data();
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = s[i];
    if (c < 0x80) {
      *o++ = char(c);
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      // Joins ten bits from each half: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    if (c < 0x800) {
      *o++ = char(0xC0 | (c >> 6));
      *o++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *o++ = char(0xE0 | (c >> 12));
      *o++ = char(0x80 | ((c >> 6) & 0x3F));
      *o++ = char(0x80 | (c & 0x3F));
    } else {
      *o++ = char(0xF0 | (c >> 18));
      *o++ = char(0x80 | ((c >> 12) & 0x3F));
      *o++ = char(0x80 | ((c >> 6) & 0x3F));
      *o++ = char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const uint8_t c = uint8_t(s[i]);
    size_t n;
    uint32_t cp;
    if (c < 0x80) { ++i; continue; }
    // C0 and C1 could only start overlong forms, and F5 and above would exceed U+10FFFF, so
    // neither is accepted as a first byte.
    if (c >= 0xC2 && c <= 0xDF) { n = 1; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { n = 2; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { n = 3; cp = c & 0x07; }
    else return false;
    // i + n is the index of the last continuation byte; a sequence cut off by the end of the text
    // fails here before it is read.
    if (i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k) {
      const uint8_t d = uint8_t(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past U+10FFFF: ED A0 80 decodes to 0xD800 and
    // fails. Two-byte forms need no check, as C2 already starts at 0x80.
    if ((n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    i += n + 1;
  }
  return true;
}

String FromUtf8(std::string_view s) {
  // A byte never gives more than one UTF-16 unit (four bytes give two): the result is written
  // into a block of that size and cut to what it holds.
  const size_t n = s.size();
  String out(n, u'\0');
  char16_t* o = out.data();
  const uint8_t* p = reinterpret_cast<const uint8_t*>(s.data());
  size_t i = 0;
  // Checks the bound as well as the bit pattern, so a sequence truncated at the end of the input
  // is treated as malformed and not read past.
  auto cont = [&](size_t k) { return k < n && (p[k] & 0xC0) == 0x80; };
  while (i < n) {
    // Runs of ASCII go eight bytes at a time.
    while (i + 8 <= n) {
      uint64_t w;
      // memcpy loads the word from any alignment. The mask tests the top bit of all eight bytes,
      // so byte order does not matter.
      std::memcpy(&w, p + i, 8);
      if (w & 0x8080808080808080ull) break;
      for (size_t k = 0; k < 8; ++k) o[k] = char16_t(p[i + k]);
      o += 8;
      i += 8;
    }
    // The loop above may have used up the input, and p[i] would then lie past its end.
    if (i >= n) break;
    const uint8_t b = p[i];
    uint32_t c;
    size_t len;
    if (b < 0x80) { c = b; len = 1; }
    else if ((b & 0xE0) == 0xC0 && b >= 0xC2 && cont(i + 1)) {
      c = ((b & 0x1F) << 6) | (p[i + 1] & 0x3F); len = 2;
    } else if ((b & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
      c = ((b & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F); len = 3;
      // A well-shaped sequence with a forbidden value becomes a single U+FFFD for all its bytes.
      // Where the shape itself is broken, one byte is replaced and decoding restarts at the next:
      // C3 28 gives U+FFFD and "(".
      if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) { c = 0xFFFD; }
    } else if ((b & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      c = ((b & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F);
      len = 4;
      if (c < 0x10000 || c > 0x10FFFF) { c = 0xFFFD; }
    } else { c = 0xFFFD; len = 1; }  // malformed byte
    if (c >= 0x10000) {
      c -= 0x10000;
      *o++ = char16_t(0xD800 + (c >> 10));
      *o++ = char16_t(0xDC00 + (c & 0x3FF));
    } else {
      *o++ = char16_t(c);
    }
    i += len;
  }
  out.resize(size_t(o - out.data()));
  return out;
}

String FromAscii(std::string_view s) {
  String out(s.size(), u'\0');
  // Goes through uint8_t because char may be signed: byte 0xE9 becomes U+00E9 and not 0xFFE9.
  for (size_t i = 0; i < s.size(); ++i) out[i] = char16_t(uint8_t(s[i]));
  return out;
}

const char* Exception::what() const noexcept {
  try {
    // The UTF-8 text is kept in the exception itself, so the returned pointer stays usable after
    // this call and later calls reuse it.
    if (FUtf8.empty()) FUtf8 = ToUtf8(FMessage);
    return FUtf8.c_str();
  } catch (...) {
    // The conversion allocates and may throw; letting that escape a noexcept function would end
    // the program.
    return "Exception";
  }
}

// Follows nested exceptions down to the deepest one and returns its message. An EAbort or an empty
// message further in yields an empty text, and the message one level out is kept instead.
String InnermostMessage(const std::exception& e) {
  if (dynamic_cast<const EAbort*>(&e)) return String();
  String msg;
  if (auto* ex = dynamic_cast<const Exception*>(&e)) msg = ex->Message();
  else msg = FromUtf8(e.what());
  try {
    // Throws the nested exception, if there is one, so that the handler below can recurse into it;
    // otherwise it does nothing and msg is returned.
    std::rethrow_if_nested(e);
  } catch (const std::exception& inner) {
    String in = InnermostMessage(inner);
    if (!in.empty()) return in;
  } catch (...) {
  }
  return msg;
}

// ---------------------------------------------------------------------------------------------

void AssertErrorHandler(const String& Message, const char* FileName, Integer LineNumber) {
  std::string_view file = FileName ? FileName : "";
  if (size_t slash = file.find_last_of("/\\"); slash != std::string_view::npos) file = file.substr(slash + 1);
  String msg = Message.empty() ? String(u"Assertion failure") : Message;
  throw EAssertionFailed(msg + u" (" + FromUtf8(file) + u", line " + FromAscii(std::to_string(LineNumber)) + u")");
}

namespace {
// One value per thread, so a failing call on one thread does not overwrite the code another is
// about to read.
thread_local Cardinal GLastError = 0;
}

Cardinal GetLastError() { return GLastError; }
void SetLastError(Cardinal ErrorCode) { GLastError = ErrorCode; }

void RaiseLastOSError() { RaiseLastOSError(GetLastError()); }

Cardinal ErrorFromErrno(int Errno) {
  switch (Errno) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EBUSY: return ERROR_SHARING_VIOLATION;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOSPC: return ERROR_DISK_FULL;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    // An errno without a counterpart keeps its number under the flag bit, from which
    // RaiseLastOSError recovers it to ask the system for a text.
    default: return ERRNO_ERROR_FLAG | Cardinal(Errno);
  }
}

namespace {

String ErrnoText(int Errno) {
  char buf[256] = {};
  // The GNU strerror_r may return a static text instead of filling buf.
  const char* text = strerror_r(Errno, buf, sizeof buf);
  return FromUtf8(text ? text : buf);
}

}  // namespace

void RaiseLastOSError(Cardinal LastError) {
  if (LastError == 0) throw EOSError(u"A call to an OS function failed");
  String text;
  switch (LastError) {
    case ERROR_FILE_NOT_FOUND: text = u"The system cannot find the file specified."; break;
    case ERROR_PATH_NOT_FOUND: text = u"The system cannot find the path specified."; break;
    case ERROR_ACCESS_DENIED: text = u"Access is denied."; break;
    case ERROR_INVALID_HANDLE: text = u"The handle is invalid."; break;
    case ERROR_NOT_ENOUGH_MEMORY: text = u"Not enough memory resources are available to process this command."; break;
    case ERROR_WRITE_PROTECT: text = u"The media is write protected."; break;
    case ERROR_SHARING_VIOLATION:
      text = u"The process cannot access the file because it is being used by another process.";
      break;
    case ERROR_INVALID_PARAMETER: text = u"The parameter is incorrect."; break;
    case ERROR_DISK_FULL: text = u"There is not enough space on the disk."; break;
    case ERROR_DIR_NOT_EMPTY: text = u"The directory is not empty."; break;
    case ERROR_ALREADY_EXISTS: text = u"Cannot create a file when that file already exists."; break;
    case ERROR_FILENAME_EXCED_RANGE: text = u"The filename or extension is too long."; break;
    default:
      if (LastError & ERRNO_ERROR_FLAG) text = ErrnoText(int(LastError & ~ERRNO_ERROR_FLAG));
      else text = u"Unknown error " + FromAscii(std::to_string(LastError)) + u".";
      break;
  }
  EOSError e(u"System Error.  Code: " + FromAscii(std::to_string(LastError)) + u".\n" + text);
  // Set before the throw, so a handler can read the code without parsing the message, which shows
  // the same number.
  e.SetErrorCode(LastError);
  throw e;
}

TSysLocale SysLocale;

bool operator==(const TGUID& a, const TGUID& b) {
  if (a.D1 != b.D1 || a.D2 != b.D2 || a.D3 != b.D3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.D4[i] != b.D4[i]) return false;
  return true;
}

String GUIDToString(const TGUID& G) {
  // The text takes 38 characters and its terminator one more, which fits in 40.
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(G.D1),
                unsigned(G.D2), unsigned(G.D3), G.D4[0], G.D4[1], G.D4[2], G.D4[3], G.D4[4], G.D4[5],
                G.D4[6], G.D4[7]);
  return FromAscii(buf);
}

TGUID StringToGUID(const String& S) {
  // {8-4-4-4-12}: 38 characters, dashes at fixed places.
  auto bad = [&]() -> TGUID { throw EConvertError(u"'" + S + u"' is not a valid GUID value"); };
  // The length is tested first, which makes the fixed indexes after it valid.
  if (S.size() != 38 || S[0] != u'{' || S[37] != u'}' || S[9] != u'-' || S[14] != u'-' || S[19] != u'-' ||
      S[24] != u'-')
    return bad();
  auto hex = [&](size_t pos, size_t n) -> uint32_t {
    uint32_t v = 0;
    for (size_t i = pos; i < pos + n; ++i) {
      Char c = S[i];
      int d = c >= u'0' && c <= u'9' ? c - u'0'
              : c >= u'a' && c <= u'f' ? c - u'a' + 10
              : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                       : -1;
      // bad() does not return, so a negative d never reaches the shift below.
      if (d < 0) bad();
      v = v << 4 | uint32_t(d);
    }
    return v;
  };
  TGUID g;
  g.D1 = hex(1, 8);
  g.D2 = uint16_t(hex(10, 4));
  g.D3 = uint16_t(hex(15, 4));
  g.D4[0] = uint8_t(hex(20, 2));
  g.D4[1] = uint8_t(hex(22, 2));
  // The last six bytes are two digits each from position 25: i = 5 reads 35 and 36, right before
  // the closing brace at 37.
  for (int i = 0; i < 6; ++i) g.D4[2 + i] = uint8_t(hex(25 + 2 * size_t(i), 2));
  return g;
}
