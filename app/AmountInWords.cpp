#include "app/AmountInWords.h"

#include <array>
#include <vector>

namespace {

// The words are written with the Persian letters ی and ک.
const std::array<const char16_t*, 10> Hundreds = {u"",       u"یکصد",  u"دویست", u"سیصد",  u"چهارصد",
                                                  u"پانصد",  u"ششصد",  u"هفتصد", u"هشتصد", u"نهصد"};
// Index 1 is never used: a tens digit of 1 goes to the teens.
const std::array<const char16_t*, 10> Tens = {u"",     u"",     u"بیست",  u"سی",    u"چهل",
                                              u"پنجاه", u"شصت",  u"هفتاد", u"هشتاد", u"نود"};
const std::array<const char16_t*, 10> Units = {u"",     u"یک",  u"دو",  u"سه",  u"چهار",
                                               u"پنج",  u"شش",  u"هفت", u"هشت", u"نه"};
// 10 to 19.
const std::array<const char16_t*, 10> Teens = {u"ده",    u"یازده",  u"دوازده", u"سیزده", u"چهارده",
                                               u"پانزده", u"شانزده", u"هفده",   u"هجده",  u"نوزده"};

// Scale words from the largest down to the units group. A number of k groups uses the last
// k entries; 10^12 is there so that any money amount can be spelled.
const std::array<const char16_t*, 5> Scales = {u"تریلیون", u"میلیارد", u"میلیون", u"هزار", u""};

const String Zero = u"صفر";
const String And = u" و ";

String Joined(const std::vector<String>& Parts) {
  String s;
  for (const String& p : Parts) {
    if (!s.empty()) s += And;
    s += p;
  }
  return s;
}

// One group of exactly three digits; empty for "000".
String GroupToWords(const Char* g) {
  std::vector<String> parts;
  if (g[0] != u'0') parts.emplace_back(Hundreds[size_t(g[0] - u'0')]);
  if (g[1] == u'1') {
    parts.emplace_back(Teens[size_t(g[2] - u'0')]);
  } else {
    if (g[1] != u'0') parts.emplace_back(Tens[size_t(g[1] - u'0')]);
    if (g[2] != u'0') parts.emplace_back(Units[size_t(g[2] - u'0')]);
  }
  return Joined(parts);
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
  std::vector<String> groups;
  for (size_t j = 0; j < k; ++j) {
    String w = GroupToWords(s.data() + 3 * j);
    if (w.empty()) continue;
    // Leading groups beyond the largest scale must be zeros.
    if (k - j > Scales.size())
      throw EConvertError(u"مبلغ " + S + u" برای نوشتن به حروف بیش از حد بزرگ است");
    const String scale = Scales[Scales.size() - (k - j)];
    if (!scale.empty()) w += u' ' + scale;
    groups.push_back(std::move(w));
  }
  return groups.empty() ? Zero : Joined(groups);
}
