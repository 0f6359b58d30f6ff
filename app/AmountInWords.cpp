#include "app/AmountInWords.h"

#include <array>

#include "platform/rtl/Strings.h"

namespace {

// Indexed by position x 10 + digit: hundreds, tens (1 is never used: teens), units.
// The unit word for 2 ends in an extra "و" that the trailing-"و" removal turns into "دو".
const std::array<const char16_t*, 30> W = {
    u"",        u"يكصد و",  u"دويست و", u"سيصد و",  u"چهارصد و",
    u"پانصد و", u"ششصد و",  u"هفتصد و", u"هشتصد و", u"نهصد و",
    u"",        u"",        u"بيست و",  u"سي و",    u"چهل و",
    u"پنجاه و", u"شصت و",   u"هفتاد و", u"هشتاد و", u"نود و",
    u"",        u"يك",      u"دوو",     u"سه",      u"چهار",
    u"پنج",     u"شش",      u"هفت",     u"هشت",     u"نه"};

// 10 to 19.
const std::array<const char16_t*, 10> T = {
    u"ده",    u"يازده", u"دوازده", u"سيزده", u"چهارده",
    u"پانزده", u"شانزده", u"هفده",  u"هجده",  u"نوزده"};

// Scale words from the largest down to the units group. A number of k groups uses the last
// k entries; 10^12 was added so that any money amount can be spelled.
const std::array<const char16_t*, 5> C = {u"تريليون و", u"ميليارد و", u"ميليون و", u"هزار و", u""};

constexpr Char Vav = u'\u0648';

void DropTrailingVav(String& s) {
  if (!s.empty() && s.back() == Vav) s.pop_back();
}

// One group of exactly three digits, with its single trailing blank.
String GroupToWords(const Char* g) {
  String acc;
  acc += W[g[0] - u'0'];
  acc += u' ';
  if (g[1] == u'1') {
    acc += T[g[2] - u'0'];
    acc += u' ';
  } else {
    acc += W[10 + (g[1] - u'0')];
    acc += u' ';
    acc += W[20 + (g[2] - u'0')];
    acc += u' ';
  }
  acc = Trim(acc);
  DropTrailingVav(acc);
  return acc + u' ';
}

}  // namespace

String NumberToWords(const String& S) {
  if (S.empty()) return String();
  for (Char c : S)
    if (c < u'0' || c > u'9')
      throw EConvertError(u"'" + S + u"' is not a number of decimal digits");

  String s = S;
  if (s.size() % 3 == 1) s.insert(0, u"00");
  else if (s.size() % 3 == 2) s.insert(0, u"0");

  const size_t k = s.size() / 3;
  if (k == 1) return GroupToWords(s.data());

  String acc;
  for (size_t j = 0; j < k; ++j) {
    String w = GroupToWords(s.data() + 3 * j);
    if (Trim(w).empty()) continue;
    // Index of the scale word; leading groups beyond the largest scale must be zeros.
    const std::ptrdiff_t ci = static_cast<std::ptrdiff_t>(C.size()) - static_cast<std::ptrdiff_t>(k) +
                              static_cast<std::ptrdiff_t>(j);
    if (ci < 0)
      throw EConvertError(u"مبلغ " + S + u" برای نوشتن به حروف بیش از حد بزرگ است");
    acc += w;
    acc += C[static_cast<size_t>(ci)];
    acc += u' ';
  }
  acc = Trim(acc);
  if (s.back() != u'2') DropTrailingVav(acc);
  return acc;
}
