/*
 * Searches, cuts, compares, case-maps, quotes and hex-encodes text held as UTF-16 code units.
 * Routines that take a 1-based position check or clamp it, turn it into a 0-based one and then
 * call the standard string operations. For the locale-aware order, LocaleCompare passes over both
 * texts several times: TKeyCursor steps through a text, KeyOf weighs a character, and CompareLevel
 * compares one part of the weights per pass. Non-ASCII case mapping searches generated tables of
 * pairs. No state is kept between calls.
 */
#include "platform/rtl/Strings.h"

#include <algorithm>

#include "platform/rtl/internal/GeneratedTables.h"

namespace {

bool IsSpaceOrControl(Char c) { return c <= u' '; }

// Binary search, so pairs must be sorted by ascending From; an unsorted table would make it miss
// entries. A character without an entry comes back unchanged.
Char MapCase(Char c, const TCasePair* pairs, std::size_t count) {
  const TCasePair* end = pairs + count;
  const TCasePair* it =
      std::lower_bound(pairs, end, c, [](const TCasePair& p, Char v) { return p.From < v; });
  return it != end && it->From == c ? it->To : c;
}

// 0-based start of a 1-based index; positions before the first character count from it.
String::size_type ClampedStart(Integer Index) {
  // Clamped before the subtraction, because Index 0 would otherwise become -1 and convert to a
  // huge unsigned start. The count is not shortened to match: Copy(u"abcd", -3, 2) starts at 0 and
  // gives "ab".
  if (Index < 1) Index = 1;
  return String::size_type(Index - 1);
}

// ---------------------------------------------------------------------------------------------
// Collation keys of the locale-aware comparison.

enum class TKind { Ignorable, Weighted };

// The weights of one character. A field left at 0 ties with any other 0, so KeyOf sets just those
// that apply.
struct TKey {
  uint32_t Primary = 0;
  uint32_t Secondary = 0;
  uint8_t Tertiary = 0;  // 1 for an upper-case letter
};

// The bases are 0x100000 apart, more than any 16-bit code, so the highest symbol (kSymbols +
// 0xFFFF) still sorts below the first digit. Letters come last because code * 64 needs far more
// room: it reaches 0x7FFFC0, well within 32 bits.
constexpr uint32_t kSymbols = 0x100000;
constexpr uint32_t kDigits = 0x200000;
constexpr uint32_t kLatin = 0x300000;
constexpr uint32_t kLetters = 0x400000;

// The Persian alphabet, with the Arabic forms that sort with a letter listed after it.
struct TArabicLetter {
  char16_t C;
  uint8_t Order;    // place in the alphabet
  // Becomes the Secondary weight: 0x0622 and 0x0627 share Order 1 and tie on the first level, then
  // variant 0 goes before variant 1.
  uint8_t Variant;  // 0 for the letter itself
};
// KeyOf scans this from the start and matches on the code, so the order of the rows has no effect
// on sorting. Order stops at 32, just below the 33 that KeyOf gives to Arabic-script letters
// without a row.
constexpr TArabicLetter kArabicLetters[] = {
    {0x0621, 0, 0},  {0x0627, 1, 0},  {0x0622, 1, 1},  {0x0623, 1, 2},  {0x0625, 1, 3},
    {0x0671, 1, 4},  {0x0628, 2, 0},  {0x067E, 3, 0},  {0x062A, 4, 0},  {0x062B, 5, 0},
    {0x062C, 6, 0},  {0x0686, 7, 0},  {0x062D, 8, 0},  {0x062E, 9, 0},  {0x062F, 10, 0},
    {0x0630, 11, 0}, {0x0631, 12, 0}, {0x0632, 13, 0}, {0x0698, 14, 0}, {0x0633, 15, 0},
    {0x0634, 16, 0}, {0x0635, 17, 0}, {0x0636, 18, 0}, {0x0637, 19, 0}, {0x0638, 20, 0},
    {0x0639, 21, 0}, {0x063A, 22, 0}, {0x0641, 23, 0}, {0x0642, 24, 0}, {0x06A9, 25, 0},
    {0x0643, 25, 1}, {0x06AF, 26, 0}, {0x0644, 27, 0}, {0x0645, 28, 0}, {0x0646, 29, 0},
    {0x0648, 30, 0}, {0x0624, 30, 1}, {0x0647, 31, 0}, {0x06C0, 31, 1}, {0x0629, 31, 2},
    {0x06CC, 32, 0}, {0x064A, 32, 1}, {0x0649, 32, 2}, {0x0626, 32, 3},
};
// Arabic letters sort at the place of U+0600 among the letters of other scripts.
constexpr uint32_t kArabicBase = kLetters + 0x0600 * 64;

// KeyOf asks this before anything else, which keeps the hyphen and the apostrophe away from
// IsSymbol, where they would get a weight. IgnorableCount uses the same test, so what the levels
// skip is what the later tie-break counts.
bool IsIgnorable(Char c) {
  return c == u'-' || c == u'\'' || c == 0x00AD || c == 0x0640 || (c >= 0x064B && c <= 0x065F) ||
         c == 0x0670 || (c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F);
}

bool IsSymbol(Char c) {
  if (c < 0x80) return !((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'));
  // 0xD7 and 0xF7 are the multiplication and division signs, which sit in the middle of the
  // Latin-1 letters and need their own tests.
  return c < 0xC0 || c == 0xD7 || c == 0xF7 || (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) ||
         (c >= 0x0600 && c <= 0x061F) || (c >= 0x066A && c <= 0x066D) || c == 0x06D4 || c == 0xFD3E ||
         c == 0xFD3F || c >= 0xFFF0;
}

// Gives -1 for anything but a digit and then leaves script untouched. The three digits of value 1
// (0x31, 0x0661, 0x06F1) share a Primary and are told apart by script 0, 1 or 2 on the second
// level.
int DigitValue(Char c, uint32_t& script) {
  if (c >= u'0' && c <= u'9') { script = 0; return c - u'0'; }
  if (c >= 0x0660 && c <= 0x0669) { script = 1; return c - 0x0660; }
  if (c >= 0x06F0 && c <= 0x06F9) { script = 2; return c - 0x06F0; }
  return -1;
}

// Expects a freshly reset k, since a symbol, for example, sets Primary alone. The order of the
// tests matters: ignorable characters first, then digits and symbols, and whatever remains is
// weighed as a letter.
TKind KeyOf(Char c, TKey& k) {
  if (IsIgnorable(c)) return TKind::Ignorable;
  uint32_t script = 0;
  if (int d = DigitValue(c, script); d >= 0) {
    k.Primary = kDigits + uint32_t(d);
    k.Secondary = script;
    return TKind::Weighted;
  }
  if (IsSymbol(c)) {
    k.Primary = kSymbols + c;
    return TKind::Weighted;
  }
  // Primary is built from the lower-case form, so A and a tie on the first level; the case
  // survives in Tertiary alone.
  const Char lower = AnsiLowerChar(c);
  k.Tertiary = lower != c ? 1 : 0;
  if (lower >= u'a' && lower <= u'z') {
    k.Primary = kLatin + uint32_t(lower - u'a');
    return TKind::Weighted;
  }
  if (lower >= 0xC0 && lower < 0x400) {
    // A zero entry means no base letter, and the character falls through to the code point rule at
    // the end. If the table gives e for 0xE9, Primary is kLatin + 4 and Secondary 0xE9: it ties
    // with a plain e at first and follows it on the second level, where e has 0.
    if (Char base = kBaseLetters[lower - 0xC0]) {
      k.Primary = base <= u'z' ? kLatin + uint32_t(base - u'a') : kLetters + uint32_t(base) * 64;
      k.Secondary = lower;
      return TKind::Weighted;
    }
  }
  // The bounds are the lowest and highest codes in kArabicLetters. A new row outside them would
  // not be found unless the range grows too.
  if (lower >= 0x0621 && lower <= 0x06CC) {
    for (const TArabicLetter& a : kArabicLetters) {
      if (a.C == lower) {
        k.Primary = kArabicBase + a.Order;
        k.Secondary = a.Variant;
        return TKind::Weighted;
      }
    }
  }
  if (lower >= 0x0600 && lower < 0x0700) {
    // Other Arabic-script letters after yeh.
    k.Primary = kArabicBase + 33;
    // All these letters share Primary 33, so their code decides between two of them on the second
    // level, after any first-level difference elsewhere in the texts.
    k.Secondary = lower;
    return TKind::Weighted;
  }
  // The factor 64 leaves a gap after each code, wide enough for the Arabic offsets 0 to 33 added
  // to kArabicBase.
  k.Primary = kLetters + uint32_t(lower) * 64;
  return TKind::Weighted;
}

// Walks the weighted keys of a text, skipping the ignorable characters.
class TKeyCursor {
 public:
  explicit TKeyCursor(StringView s) : FAt(s.data()), FEnd(s.data() + s.size()) {}
  bool Next(TKey& k) {
    while (FAt != FEnd) {
      // Reset for each character, or a letter's Secondary or Tertiary would linger in the key of a
      // following symbol.
      k = TKey();
      if (KeyOf(*FAt++, k) == TKind::Weighted) return true;
    }
    return false;
  }

 private:
  // Plain pointers into the viewed text, which must outlive the cursor and stay unmodified
  // meanwhile.
  const Char* FAt;
  const Char* FEnd;
};

std::size_t IgnorableCount(StringView s) {
  std::size_t n = 0;
  for (Char c : s)
    if (IsIgnorable(c)) ++n;
  return n;
}

// Walks both texts in step and compares the one weight that get picks. Ignorable characters never
// reach the comparison, so "co-op" and "coop" both deliver c, o, o, p, end together and give 0.
template <class F>
int CompareLevel(StringView a, StringView b, F get) {
  TKeyCursor ca(a), cb(b);
  for (;;) {
    TKey x, y;
    const bool hasA = ca.Next(x), hasB = cb.Next(y);
    // A text that runs out first sorts first; if both end here, the level is a tie.
    if (!hasA || !hasB) return hasA == hasB ? 0 : (hasA ? 1 : -1);
    const uint32_t vx = get(x), vy = get(y);
    if (vx != vy) return vx < vy ? -1 : 1;
  }
}

// Compares lowered code units one by one and skips nothing, so here hyphens and marks count as
// much as letters.
int CompareLowered(StringView a, StringView b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const Char x = AnsiLowerChar(a[i]), y = AnsiLowerChar(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int Sign(Integer v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Hot (the default order of string lists): compares level by level without building keys.
int LocaleCompare(const String& s1, const String& s2, bool ignoreCase) {
  if (s1 == s2) return 0;
  // A pass covers the whole of both texts before the next level is asked, so a base letter that
  // differs at the end outweighs an accent at the start.
  if (int r = CompareLevel(s1, s2, [](const TKey& k) { return k.Primary; })) return r;
  if (int r = CompareLevel(s1, s2, [](const TKey& k) { return k.Secondary; })) return r;
  if (!ignoreCase)
    if (int r = CompareLevel(s1, s2, [](const TKey& k) { return uint32_t(k.Tertiary); })) return r;
  // Reached when the weighted characters tie on all levels asked. The text with fewer ignorable
  // characters goes first: "coop" has 0 and "co-op" has 1.
  const std::size_t i1 = IgnorableCount(s1), i2 = IgnorableCount(s2);
  if (i1 != i2) return i1 < i2 ? -1 : 1;
  if (ignoreCase) return CompareLowered(s1, s2);
  // CompareStr returns a difference of codes or lengths; Sign brings it to the -1 or 1 that the
  // other exits give.
  return Sign(CompareStr(s1, s2));
}

}  // namespace

// The second loop stops at b, so a text of blanks alone gives an empty result and e never drops
// below b.
String Trim(const String& S) {
  String::size_type b = 0, e = S.size();
  while (b < e && IsSpaceOrControl(S[b])) ++b;
  while (e > b && IsSpaceOrControl(S[e - 1])) --e;
  return S.substr(b, e - b);
}

String TrimLeft(const String& S) {
  String::size_type b = 0;
  while (b < S.size() && IsSpaceOrControl(S[b])) ++b;
  return S.substr(b);
}

String TrimRight(const String& S) {
  String::size_type e = S.size();
  while (e > 0 && IsSpaceOrControl(S[e - 1])) --e;
  return S.substr(0, e);
}

String Copy(const String& S, Integer Index, Integer Count) {
  const auto start = ClampedStart(Index);
  // substr throws when the start lies beyond the end, so that case leaves here. A Count larger
  // than the rest needs no check, as substr cuts it.
  if (Count < 1 || start >= S.size()) return String();
  return S.substr(start, String::size_type(Count));
}

Integer Pos(const String& Sub, const String& S) { return PosEx(Sub, S, 1); }
Integer AnsiPos(const String& Sub, const String& S) { return PosEx(Sub, S, 1); }

Integer PosEx(const String& Sub, const String& S, Integer Offset) {
  // An Offset of Length + 1 or more gives 0. For PosEx(u"b", u"abcb", 3) the search starts at
  // index 2, finds index 3 and returns 4.
  if (Sub.empty() || Offset < 1 || String::size_type(Offset) > S.size()) return 0;
  const auto p = S.find(Sub, String::size_type(Offset - 1));
  return p == String::npos ? 0 : Integer(p + 1);
}

void Delete(String& S, Integer Index, Integer Count) {
  if (Index < 1 || String::size_type(Index) > S.size() || Count < 1) return;
  // erase stops at the end of the text: Delete with Index 5 and Count 10 turns "abcdef" into
  // "abcd".
  S.erase(String::size_type(Index - 1), String::size_type(Count));
}

void Insert(const String& Sub, String& S, Integer Index) {
  // insert throws for a place beyond the end, hence the min: Index 9 in "ab" becomes 8, then 2,
  // and Sub is appended.
  const auto at = std::min(ClampedStart(Index), S.size());
  S.insert(at, Sub);
}

String StringOfChar(Char C, Integer Count) { return Count > 0 ? String(String::size_type(Count), C) : String(); }

String DupeString(const String& S, Integer Count) {
  String r;
  if (Count < 1) return r;
  r.reserve(S.size() * String::size_type(Count));
  for (Integer i = 0; i < Count; ++i) r += S;
  return r;
}

String ReverseString(const String& S) {
  String r(S.rbegin(), S.rend());
  // Reversing code units turns a pair D83D DE00 into DE00 D83D. This pass swaps such pairs back
  // and steps over them. Writing the bound as i + 1 < size keeps an empty text from wrapping below
  // zero.
  for (String::size_type i = 0; i + 1 < r.size(); ++i) {
    if (r[i] >= 0xDC00 && r[i] <= 0xDFFF && r[i + 1] >= 0xD800 && r[i + 1] <= 0xDBFF) {
      std::swap(r[i], r[i + 1]);
      ++i;
    }
  }
  return r;
}

String LeftStr(const String& S, Integer Count) { return Count > 0 ? S.substr(0, String::size_type(Count)) : String(); }

String RightStr(const String& S, Integer Count) {
  if (Count < 1) return String();
  const auto n = std::min(S.size(), String::size_type(Count));
  return S.substr(S.size() - n);
}

String MidStr(const String& S, Integer Start, Integer Count) { return Copy(S, Start, Count); }

Integer LastDelimiter(const String& Delimiters, const String& S) {
  const auto p = S.find_last_of(Delimiters);
  return p == String::npos ? 0 : Integer(p + 1);
}

bool IsDelimiter(const String& Delimiters, const String& S, Integer Index) {
  if (Index < 1 || String::size_type(Index) > S.size()) return false;
  return Delimiters.find(S[String::size_type(Index - 1)]) != String::npos;
}

bool CharInSet(Char C, StringView Chars) { return Chars.find(C) != StringView::npos; }

String AdjustLineBreaks(const String& S, TTextLineBreakStyle Style) {
  String r;
  r.reserve(S.size() + S.size() / 16);
  for (String::size_type i = 0; i < S.size(); ++i) {
    const Char c = S[i];
    if (c == u'\r' || c == u'\n') {
      // A break may swallow just its opposite character, so "\n\n" remains two breaks, and
      // "\n\r\n" is read as LF CR followed by a lone LF, also two.
      const Char pair = c == u'\r' ? u'\n' : u'\r';
      if (i + 1 < S.size() && S[i + 1] == pair) ++i;
      if (Style == tlbsCRLF) r += u'\r';
      r += u'\n';
    } else {
      r += c;
    }
  }
  return r;
}

String UpperCase(const String& S) {
  String r = S;
  for (Char& c : r)
    if (c >= u'a' && c <= u'z') c = Char(c - 32);
  return r;
}

String LowerCase(const String& S) {
  String r = S;
  for (Char& c : r)
    if (c >= u'A' && c <= u'Z') c = Char(c + 32);
  return r;
}

// Hebrew, Arabic and the scripts after them up to U+0FFF have no case: Persian text skips the
// table.
namespace {
bool CaselessBlock(Char C) { return C >= 0x0590 && C < 0x1000; }
}  // namespace

Char AnsiUpperChar(Char C) {
  if (C < 0x80) return C >= u'a' && C <= u'z' ? Char(C - 32) : C;
  if (CaselessBlock(C)) return C;
  return MapCase(C, kUpperCasePairs, kUpperCasePairCount);
}

Char AnsiLowerChar(Char C) {
  if (C < 0x80) return C >= u'A' && C <= u'Z' ? Char(C + 32) : C;
  if (CaselessBlock(C)) return C;
  return MapCase(C, kLowerCasePairs, kLowerCasePairCount);
}

String AnsiUpperCase(const String& S) {
  String r = S;
  for (Char& c : r) c = AnsiUpperChar(c);
  return r;
}

String AnsiLowerCase(const String& S) {
  String r = S;
  for (Char& c : r) c = AnsiLowerChar(c);
  return r;
}

Integer CompareStr(const String& S1, const String& S2) {
  const auto n = std::min(S1.size(), S2.size());
  for (String::size_type i = 0; i < n; ++i)
    if (S1[i] != S2[i]) return Integer(S1[i]) - Integer(S2[i]);
  return Integer(S1.size()) - Integer(S2.size());
}

// Folding to upper case decides where the characters between Z and a fall: '_' (0x5F) sorts after
// "a", which counts as 0x41. CompareLowered folds the other way and puts '_' first.
Integer CompareText(StringView S1, StringView S2) {
  const auto n = std::min(S1.size(), S2.size());
  for (String::size_type i = 0; i < n; ++i) {
    Char a = S1[i], b = S2[i];
    if (a >= u'a' && a <= u'z') a = Char(a - 32);
    if (b >= u'a' && b <= u'z') b = Char(b - 32);
    if (a != b) return Integer(a) - Integer(b);
  }
  return Integer(S1.size()) - Integer(S2.size());
}

bool SameStr(const String& S1, const String& S2) { return S1 == S2; }
bool SameText(StringView S1, StringView S2) { return S1.size() == S2.size() && CompareText(S1, S2) == 0; }

Integer AnsiCompareStr(const String& S1, const String& S2) { return LocaleCompare(S1, S2, false); }
Integer AnsiCompareText(const String& S1, const String& S2) { return LocaleCompare(S1, S2, true); }
bool AnsiSameStr(const String& S1, const String& S2) { return S1 == S2; }
// Uses the plain lowered comparison and not the collation levels, so the sizes can be tested
// first: lowering maps one unit to one.
bool AnsiSameText(StringView S1, StringView S2) { return S1.size() == S2.size() && CompareLowered(S1, S2) == 0; }

bool StartsStr(const String& SubText, const String& Text) {
  return Text.size() >= SubText.size() && Text.compare(0, SubText.size(), SubText) == 0;
}

bool EndsStr(const String& SubText, const String& Text) {
  // The size test must come first, since the unsigned subtraction would wrap for a SubText longer
  // than Text.
  return Text.size() >= SubText.size() && Text.compare(Text.size() - SubText.size(), SubText.size(), SubText) == 0;
}

bool StartsText(const String& SubText, const String& Text) {
  return Text.size() >= SubText.size() && AnsiSameText(StringView(Text).substr(0, SubText.size()), SubText);
}

bool EndsText(const String& SubText, const String& Text) {
  return Text.size() >= SubText.size() &&
         AnsiSameText(StringView(Text).substr(Text.size() - SubText.size()), SubText);
}

// An empty SubText is found at 0 and gives true, unlike Pos, which reports 0 for it.
bool ContainsStr(const String& Text, const String& SubText) { return Text.find(SubText) != String::npos; }

bool ContainsText(const String& Text, const String& SubText) {
  return AnsiLowerCase(Text).find(AnsiLowerCase(SubText)) != String::npos;
}

String StringReplace(const String& S, const String& OldPattern, const String& NewPattern, TReplaceFlags Flags) {
  // An empty pattern would match at from without moving it on, and with rfReplaceAll the loop
  // would never end.
  if (OldPattern.empty()) return S;
  const bool ignoreCase = Flags.Contains(rfIgnoreCase);
  // Case mapping is one code unit to one, so positions in the mapped text are positions in S.
  const String hay = ignoreCase ? AnsiUpperCase(S) : String();
  const String needle = ignoreCase ? AnsiUpperCase(OldPattern) : String();
  const String& h = ignoreCase ? hay : S;
  const String& n = ignoreCase ? needle : OldPattern;
  String r;
  String::size_type from = 0;
  for (;;) {
    const auto p = h.find(n, from);
    if (p == String::npos) break;
    // Matches are located in h, but the text between them is copied from S, so it keeps its own
    // case.
    r.append(S, from, p - from);
    r += NewPattern;
    // The search resumes after the match in the source text, so inserted text is not searched
    // again: replacing every "aa" in "aaa" by "b" gives "ba".
    from = p + n.size();
    if (!Flags.Contains(rfReplaceAll)) break;
  }
  r.append(S, from, String::npos);
  return r;
}

String QuotedStr(const String& S) { return AnsiQuotedStr(S, u'\''); }

String AnsiQuotedStr(const String& S, Char Quote) {
  String r;
  r.reserve(S.size() + 2);
  r += Quote;
  for (Char c : S) {
    r += c;
    if (c == Quote) r += Quote;
  }
  r += Quote;
  return r;
}

String AnsiDequotedStr(const String& S, Char Quote) {
  if (S.empty() || S[0] != Quote) return S;
  String r;
  String::size_type i = 1;
  while (i < S.size()) {
    if (S[i] == Quote) {
      // A doubled quote stands for one and reading goes on; a single one closes the text, and what
      // follows it is dropped: 'ab'cd gives ab.
      if (i + 1 < S.size() && S[i + 1] == Quote) {
        r += Quote;
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    r += S[i++];
  }
  const bool atEnd = i >= S.size();
  // Unterminated or empty, and not ending in a quote: not a quoted text after all.
  if ((r.empty() || atEnd) && S.back() != Quote) return S;
  return r;
}

String BytesToHex(const void* Data, size_t Size, bool Lower) {
  const char16_t* digits = Lower ? u"0123456789abcdef" : u"0123456789ABCDEF";
  const Byte* b = static_cast<const Byte*>(Data);
  String text;
  text.reserve(Size * 2);
  for (size_t i = 0; i < Size; ++i) {
    text += digits[b[i] >> 4];
    text += digits[b[i] & 15];
  }
  return text;
}

bool HexToBytes(StringView Text, std::string& Bytes) {
  auto digit = [](Char c) -> int {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
  };
  if (Text.size() % 2 != 0) return false;
  // Collected aside and moved into Bytes after the last digit has passed, so a bad character
  // halfway leaves the caller's bytes as they were. "7F" gives 7 * 16 + 15 = 127; an empty Text
  // succeeds and empties Bytes.
  std::string out;
  out.reserve(Text.size() / 2);
  for (size_t i = 0; i < Text.size(); i += 2) {
    const int hi = digit(Text[i]), lo = digit(Text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += char(hi * 16 + lo);
  }
  Bytes = std::move(out);
  return true;
}
