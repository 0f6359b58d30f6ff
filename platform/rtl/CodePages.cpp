/*
 * Converts text between UTF-16 and Windows code pages. Both directions first resolve aliases such
 * as CP_ACP, then try the generated single-byte tables, the pages coded here, and finally iconv
 * for the double-byte ones; a page none of them knows raises EConvertError. Outside UTF-8, whose
 * handling is left to FromUtf8 and ToUtf8, what cannot be converted becomes '?', though on the way
 * to bytes Persian letters and digits may first get a near equivalent. The ANSI, OEM and UTF-8
 * helpers further down are combinations of these conversions.
 */
#include "platform/rtl/CodePages.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/rtl/internal/GeneratedTables.h"


namespace {

// The pages behind the aliases are fixed here and not asked of the machine, so conversions through
// CP_ACP or CP_OEMCP use the same page wherever they run.
constexpr Cardinal kAnsiCodePage = 1256;
constexpr Cardinal kOemCodePage = 720;
constexpr Cardinal kMacCodePage = 10000;

Cardinal Resolve(Cardinal CodePage) {
  switch (CodePage) {
    case CP_ACP:
    case CP_THREAD_ACP: return kAnsiCodePage;
    case CP_OEMCP: return kOemCodePage;
    case CP_MACCP: return kMacCodePage;
    default: return CodePage;
  }
}

// Reverse map of one single-byte page: sorted (character, byte) pairs.
struct TReverse {
  std::vector<std::pair<char16_t, uint8_t>> Pairs;
  int Find(char16_t c) const {
    // Byte 0 is the smallest second member, so the search lands on the pair for c if there is one.
    // Find needs Pairs sorted by character; -1 tells a missing character from byte 0.
    auto it = std::lower_bound(Pairs.begin(), Pairs.end(), std::make_pair(c, uint8_t(0)));
    return it != Pairs.end() && it->first == c ? it->second : -1;
  }
};

struct TSingleByte {
  const char16_t* ToUnicode = nullptr;
  const TReverse* FromUnicode = nullptr;
};

const std::vector<TReverse>& ReverseTables() {
  // Built once, at the first lookup that matches a single-byte page, and not changed afterwards,
  // so the pointers FindSingleByte hands out stay valid. Entry t belongs to entry t of
  // kSingleByteCodePages.
  static const std::vector<TReverse> tables = [] {
    std::vector<TReverse> v(kSingleByteCodePageCount);
    for (std::size_t t = 0; t < kSingleByteCodePageCount; ++t) {
      auto& pairs = v[t].Pairs;
      for (int b = 0; b < 256; ++b) pairs.emplace_back(kSingleByteCodePages[t].ToUnicode[b], uint8_t(b));
      // Where two bytes give one character, the lower byte wins.
      std::stable_sort(pairs.begin(), pairs.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      pairs.erase(std::unique(pairs.begin(), pairs.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  pairs.end());
    }
    return v;
  }();
  return tables;
}

bool FindSingleByte(Cardinal CodePage, TSingleByte& out) {
  for (std::size_t t = 0; t < kSingleByteCodePageCount; ++t) {
    if (kSingleByteCodePages[t].CodePage == CodePage) {
      out.ToUnicode = kSingleByteCodePages[t].ToUnicode;
      out.FromUnicode = &ReverseTables()[t];
      return true;
    }
  }
  return false;
}

const char* IconvName(Cardinal CodePage) {
  switch (CodePage) {
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1361: return "JOHAB";
    default: return nullptr;
  }
}

bool IsBuiltIn(Cardinal CodePage) {
  return CodePage == CP_UTF8 || CodePage == CP_SYMBOL || CodePage == CP_ASCII || CodePage == CP_LATIN1;
}

[[noreturn]] void Unsupported(Cardinal CodePage) {
  throw EConvertError(u"Code page " + FromAscii(std::to_string(CodePage)) + u" is not supported");
}

// Persian characters that 1256 and 720 lack, and what they become there.
char16_t PersianFallback(char32_t c) {
  // A result of 0 means there is no substitute. The substitutes have none themselves, so one step
  // settles it: U+06F5 gives '5', and '5' gives 0.
  if (c >= 0x06F0 && c <= 0x06F9) return char16_t(u'0' + (c - 0x06F0));  // Persian digits
  if (c >= 0x0660 && c <= 0x0669) return char16_t(u'0' + (c - 0x0660));  // Arabic-Indic digits
  switch (c) {
    case 0x06CC: return 0x064A;  // FARSI YEH -> YEH
    case 0x06A9: return 0x0643;  // KEHEH -> KAF
    default: return 0;
  }
}

// Decodes UTF-16 into code points; a lone surrogate stays itself (it has no mapping anywhere).
template <class F>
void ForEachCodePoint(StringView s, F f) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    // Only a high surrogate directly followed by a low one is joined: D83D DE00 gives 0x10000 +
    // 0xF400 + 0x200 = U+1F600. The length test comes first so that a high surrogate at the end of
    // the text does not read past it.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    f(c);
  }
}

// Owns one iconv descriptor, closed on destruction; a copy would close it twice. Opening can fail,
// so check Valid before calling Convert.
class TIconv {
 public:
  TIconv(const char* to, const char* from) : FHandle(iconv_open(to, from)) {}
  ~TIconv() {
    if (Valid()) iconv_close(FHandle);
  }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;
  bool Valid() const { return FHandle != iconv_t(-1); }
  // Converts one piece; returns false when the input was rejected (sets err).
  bool Convert(const char* in, std::size_t inLen, std::string& out, std::size_t& consumed, int& err) {
    char buf[64];
    char* inPtr = const_cast<char*>(in);
    std::size_t inLeft = inLen;
    consumed = 0;
    for (;;) {
      // Each round reuses the small buffer from its start, while inPtr and inLeft carry on where
      // iconv stopped.
      char* outPtr = buf;
      std::size_t outLeft = sizeof buf;
      std::size_t r = iconv(FHandle, &inPtr, &inLeft, &outPtr, &outLeft);
      out.append(buf, std::size_t(outPtr - buf));
      consumed = inLen - inLeft;
      if (r != std::size_t(-1)) return true;
      // E2BIG only says the buffer is full; its content is already appended, so the loop goes on.
      if (errno == E2BIG) continue;
      // Saved before the reset below, which may change errno. The reset returns the descriptor to
      // its initial state, so the next piece is not affected by the rejected one.
      err = errno;
      iconv(FHandle, nullptr, nullptr, nullptr, nullptr);
      return false;
    }
  }

 private:
  iconv_t FHandle;
};

String DecodeUtf16Le(const std::string& bytes) {
  String s(bytes.size() / 2, u'\0');
  // Joins bytes explicitly, so the result does not depend on the machine's byte order.
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = char16_t(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8));
  return s;
}

String DoubleByteToUnicode(std::string_view bytes, Cardinal CodePage) {
  // Naming the byte order keeps iconv from putting a byte order mark before the text.
  TIconv cd("UTF-16LE", IconvName(CodePage));
  if (!cd.Valid()) Unsupported(CodePage);
  String result;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::string out;
    std::size_t used = 0;
    int err = 0;
    bool ok = cd.Convert(bytes.data() + pos, bytes.size() - pos, out, used, err);
    result += DecodeUtf16Le(out);
    // On failure used stops just before the rejected sequence. For bytes 41 81 in page 932 the
    // first round yields "A" with used 1, then the lone lead byte 81 becomes '?' and pos reaches
    // 2.
    pos += used;
    if (ok) break;
    // An invalid or cut-off sequence: one '?' for its first byte, and on.
    result += u'?';
    pos += 1;
  }
  return result;
}

AnsiString UnicodeToDoubleByte(StringView text, Cardinal CodePage) {
  TIconv cd(IconvName(CodePage), "UTF-32LE");
  if (!cd.Valid()) Unsupported(CodePage);
  AnsiString result;
  // Characters are converted one at a time, so a rejected one can be replaced without losing its
  // neighbours.
  ForEachCodePoint(text, [&](char32_t c) {
    if (c >= 0xD800 && c <= 0xDFFF) {
      result += '?';
      return;
    }
    // Low byte first, as UTF-32LE asks: U+06CC becomes CC 06 00 00.
    const char in[4] = {char(c & 0xFF), char((c >> 8) & 0xFF), char((c >> 16) & 0xFF), char(c >> 24)};
    std::string out;
    std::size_t used = 0;
    int err = 0;
    if (cd.Convert(in, 4, out, used, err)) {
      result += out;
    } else if (char16_t f = PersianFallback(c)) {
      // Recursion goes one level deep, since a substitute has no substitute of its own; if the
      // page lacks that too, the result is '?'.
      result += UnicodeToDoubleByte(StringView(&f, 1), CodePage);
    } else {
      result += '?';
    }
  });
  return result;
}

// Each thread starts with the Persian locale, whatever other threads have set.
thread_local LCID tThreadLocale = LOCALE_PERSIAN;

}  // namespace

Cardinal GetACP() { return kAnsiCodePage; }
Cardinal GetOEMCP() { return kOemCodePage; }

bool IsValidCodePage(Cardinal CodePage) {
  CodePage = Resolve(CodePage);
  TSingleByte sb;
  if (IsBuiltIn(CodePage) || FindSingleByte(CodePage, sb)) return true;
  if (const char* name = IconvName(CodePage)) {
    // For these pages the answer depends on whether the iconv in use can open them.
    TIconv cd("UTF-16LE", name);
    return cd.Valid();
  }
  return false;
}

String CodePageToUnicode(std::string_view Bytes, Cardinal CodePage) {
  CodePage = Resolve(CodePage);
  String out;
  TSingleByte sb;
  if (FindSingleByte(CodePage, sb)) {
    out.resize(Bytes.size());
    // The cast matters where char is signed: byte 0x80 and above would otherwise give a negative
    // index.
    for (std::size_t i = 0; i < Bytes.size(); ++i) out[i] = sb.ToUnicode[uint8_t(Bytes[i])];
    return out;
  }
  switch (CodePage) {
    case CP_UTF8: return FromUtf8(Bytes);
    case CP_LATIN1:
      out.resize(Bytes.size());
      for (std::size_t i = 0; i < Bytes.size(); ++i) out[i] = uint8_t(Bytes[i]);
      return out;
    case CP_ASCII:
      out.resize(Bytes.size());
      for (std::size_t i = 0; i < Bytes.size(); ++i) out[i] = uint8_t(Bytes[i]) < 0x80 ? Bytes[i] : u'?';
      return out;
    case CP_SYMBOL:
      out.resize(Bytes.size());
      for (std::size_t i = 0; i < Bytes.size(); ++i) {
        const uint8_t b = uint8_t(Bytes[i]);
        // Printable bytes move to the private use area, 0x41 to U+F041, while control characters
        // below 0x20 keep their value.
        out[i] = b >= 0x20 ? char16_t(0xF000 + b) : char16_t(b);
      }
      return out;
    default: break;
  }
  if (IconvName(CodePage)) return DoubleByteToUnicode(Bytes, CodePage);
  Unsupported(CodePage);
}

AnsiString UnicodeToCodePage(StringView Text, Cardinal CodePage) {
  CodePage = Resolve(CodePage);
  AnsiString out;
  TSingleByte sb;
  if (FindSingleByte(CodePage, sb)) {
    out.reserve(Text.size());
    ForEachCodePoint(Text, [&](char32_t c) {
      // The tables hold 16-bit characters; without the range test U+1F600 would be cut to U+F600
      // and might match a wrong entry.
      int b = c < 0x10000 ? sb.FromUnicode->Find(char16_t(c)) : -1;
      // The substitute comes second, so a page that has the Persian character itself keeps it.
      if (b < 0)
        if (char16_t f = PersianFallback(c)) b = sb.FromUnicode->Find(f);
      out += b < 0 ? '?' : char(b);
    });
    return out;
  }
  switch (CodePage) {
    case CP_UTF8: return ToUtf8(Text);
    case CP_LATIN1:
    case CP_ASCII: {
      const char32_t limit = CodePage == CP_ASCII ? 0x80 : 0x100;
      ForEachCodePoint(Text, [&](char32_t c) {
        // The substitute is tested against the limit again: U+06F5 becomes '5', but U+06CC becomes
        // U+064A, still too high, and ends as '?'.
        if (c >= limit)
          if (char16_t f = PersianFallback(c)) c = f;
        out += c < limit ? char(c) : '?';
      });
      return out;
    }
    case CP_SYMBOL:
      ForEachCodePoint(Text, [&](char32_t c) {
        // Undoes the shift made when decoding and also takes plain characters, so U+F041 and
        // U+0041 both give byte 0x41.
        if (c >= 0xF020 && c <= 0xF0FF) out += char(c - 0xF000);
        else if (c <= 0xFF) out += char(c);
        else out += '?';
      });
      return out;
    default: break;
  }
  if (IconvName(CodePage)) return UnicodeToDoubleByte(Text, CodePage);
  Unsupported(CodePage);
}

AnsiString AnsiOf(StringView Text) { return UnicodeToCodePage(Text, CP_ACP); }
String FromAnsi(std::string_view Bytes) { return CodePageToUnicode(Bytes, CP_ACP); }

AnsiString OemToAnsi(std::string_view Oem) {
  // Goes through Unicode, so a character that 1256 lacks is treated as in any other conversion to
  // it.
  return UnicodeToCodePage(CodePageToUnicode(Oem, CP_OEMCP), CP_ACP);
}
AnsiString AnsiToOem(std::string_view Ansi) {
  return UnicodeToCodePage(CodePageToUnicode(Ansi, CP_ACP), CP_OEMCP);
}

bool IsDBCSLeadByteEx(Cardinal CodePage, Byte B) {
  switch (Resolve(CodePage)) {
    case 932: return (B >= 0x81 && B <= 0x9F) || (B >= 0xE0 && B <= 0xFC);
    case 936:
    case 949:
    case 950: return B >= 0x81 && B <= 0xFE;
    case 1361: return (B >= 0x84 && B <= 0xD3) || (B >= 0xD8 && B <= 0xDE) || (B >= 0xE0 && B <= 0xF9);
    default: return false;
  }
}
// CP_ACP resolves to 1256, a single-byte page, so this is false for every byte.
bool IsDBCSLeadByte(Byte B) { return IsDBCSLeadByteEx(CP_ACP, B); }

UTF8String UTF8Encode(StringView Text) { return ToUtf8(Text); }
String UTF8Decode(std::string_view Utf8) { return FromUtf8(Utf8); }
String UTF8ToString(std::string_view Utf8) { return FromUtf8(Utf8); }
UTF8String AnsiToUtf8(std::string_view Ansi) { return ToUtf8(FromAnsi(Ansi)); }
AnsiString Utf8ToAnsi(std::string_view Utf8) { return AnsiOf(FromUtf8(Utf8)); }

// ANSI_CHARSET means 1252 here, not the page GetACP returns; DEFAULT_CHARSET stands for that one.
// An unknown charset leaves CodePage untouched.
bool CharsetToCodePage(Integer Charset, Cardinal& CodePage) {
  static constexpr std::array<std::pair<Integer, Cardinal>, 19> kTable{{
      {ANSI_CHARSET, 1252},      {DEFAULT_CHARSET, kAnsiCodePage}, {SYMBOL_CHARSET, CP_SYMBOL},
      {MAC_CHARSET, kMacCodePage}, {SHIFTJIS_CHARSET, 932},        {HANGEUL_CHARSET, 949},
      {JOHAB_CHARSET, 1361},     {GB2312_CHARSET, 936},            {CHINESEBIG5_CHARSET, 950},
      {GREEK_CHARSET, 1253},     {TURKISH_CHARSET, 1254},          {VIETNAMESE_CHARSET, 1258},
      {HEBREW_CHARSET, 1255},    {ARABIC_CHARSET, 1256},           {BALTIC_CHARSET, 1257},
      {RUSSIAN_CHARSET, 1251},   {THAI_CHARSET, 874},              {EASTEUROPE_CHARSET, 1250},
      {OEM_CHARSET, kOemCodePage},
  }};
  for (const auto& [cs, cp] : kTable) {
    if (cs == Charset) {
      CodePage = cp;
      return true;
    }
  }
  return false;
}

LCID GetThreadLocale() { return tThreadLocale; }
bool SetThreadLocale(LCID Locale) {
  // Zero is refused and the thread keeps its locale; other values are stored unchecked and do not
  // alter the code pages used above.
  if (Locale == 0) return false;
  tThreadLocale = Locale;
  return true;
}
