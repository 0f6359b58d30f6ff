// Ordering of a line's characters for text extractors; see ExtractorOrder.h.
#include "platform/text/ExtractorOrder.h"

#include <algorithm>
#include <vector>

#include "platform/text/BidiClass.h"

namespace {

constexpr char32_t LRM = 0x200E, RLM = 0x200F;

std::u32string CodePoints(StringView S) {
  std::u32string out;
  out.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    const char32_t c = S[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] < 0xE000) {
      out += 0x10000 + ((c - 0xD800) << 10) + (S[i + 1] - 0xDC00);
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

String Utf16(const std::u32string& S) {
  String out;
  out.reserve(S.size());
  for (char32_t c : S) {
    if (c >= 0x10000) {
      out += Char(0xD800 + ((c - 0x10000) >> 10));
      out += Char(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += Char(c);
    }
  }
  return out;
}

bool IsRight(char32_t C) { return CharBidiStrength(C) == TBidiStrength::Right; }
// Left-to-right letters and numbers: what the extractor keeps in place.
bool IsKept(char32_t C) {
  const TBidiStrength s = CharBidiStrength(C);
  return s == TBidiStrength::Left || s == TBidiStrength::Number;
}

struct TSegment {
  bool Reversed;  // right-to-left: placed reversed
  std::u32string Text;
};

// Text cut into the runs the extractor's pass makes of it. A right-to-left page: reversed runs
// hold no kept character and, but for the first, start with a right-to-left letter; kept runs
// hold no right-to-left letter and end with a kept character. A left-to-right page: reversed
// runs end with a right-to-left letter, kept runs after the first start with a kept character.
// Neutrals that fit neither side get a mark of the page's direction beside them.
std::vector<TSegment> Segments(const std::u32string& Text, bool RightToLeftPage) {
  std::vector<TSegment> segs;
  TSegment cur{RightToLeftPage, {}};
  std::u32string pending;
  auto close = [&](bool NextReversed) {
    segs.push_back(std::move(cur));
    cur = TSegment{NextReversed, {}};
  };
  for (char32_t c : Text) {
    const bool right = IsRight(c), kept = IsKept(c);
    if (!right && !kept) {
      pending += c;
      continue;
    }
    if (right == cur.Reversed) {
      cur.Text += pending;
      cur.Text += c;
    } else if (RightToLeftPage) {
      if (right) {
        // A kept run ends with a kept character; the neutrals open the reversed run behind a mark.
        close(true);
        if (!pending.empty()) cur.Text += RLM;
        cur.Text += pending;
      } else {
        close(false);
        cur.Text += pending;
      }
      cur.Text += c;
    } else {
      if (kept) {
        // A reversed run ends with a right-to-left letter; the neutrals open the kept run behind
        // a mark.
        close(false);
        if (!pending.empty()) cur.Text += LRM;
        cur.Text += pending;
      } else {
        cur.Text += pending;
        close(true);
      }
      cur.Text += c;
    }
    pending.clear();
  }
  if (!pending.empty()) {
    const bool fits = RightToLeftPage ? cur.Reversed : !cur.Reversed;
    if (!fits) {
      close(!cur.Reversed);
      cur.Text += RightToLeftPage ? RLM : LRM;
    }
    cur.Text += pending;
  }
  segs.push_back(std::move(cur));
  return segs;
}

}  // namespace

Integer StrongLetterBalance(StringView Text) {
  Integer balance = 0;
  for (char32_t c : CodePoints(Text)) {
    const TBidiStrength s = CharBidiStrength(c);
    if (s == TBidiStrength::Left)
      ++balance;
    else if (s == TBidiStrength::Right)
      --balance;
  }
  return balance;
}

String ExtractorReading(StringView Placed, bool RightToLeftPage) {
  const std::u32string a = CodePoints(Placed);
  const Integer n = Integer(a.size());
  std::u32string out;
  out.reserve(a.size());
  if (RightToLeftPage) {
    for (Integer i = n - 1; i >= 0;) {
      Integer j = i;
      while (j >= 0 && !IsKept(a[size_t(j)])) --j;
      for (Integer k = i; k > j; --k) out += a[size_t(k)];
      i = j;
      while (j >= 0 && !IsRight(a[size_t(j)])) --j;
      for (Integer k = j + 1; k <= i; ++k) out += a[size_t(k)];
      i = j;
    }
  } else {
    for (Integer i = 0; i < n;) {
      Integer j = i;
      while (j < n && !IsRight(a[size_t(j)])) ++j;
      for (Integer k = i; k < j; ++k) out += a[size_t(k)];
      i = j;
      while (j < n && !IsKept(a[size_t(j)])) ++j;
      for (Integer k = j - 1; k >= i; --k) out += a[size_t(k)];
      i = j;
    }
  }
  return Utf16(out);
}

String ExtractorPlacement(StringView Text, bool RightToLeftPage) {
  const char32_t mark = RightToLeftPage ? RLM : LRM;
  std::u32string t;
  t += mark;
  t += CodePoints(Text);
  t += mark;
  std::vector<TSegment> segs = Segments(t, RightToLeftPage);
  // Runs are placed in the page's direction; a reversed run's characters are placed backwards.
  if (RightToLeftPage) std::reverse(segs.begin(), segs.end());
  std::u32string out;
  out.reserve(t.size() + 8);
  for (TSegment& s : segs) {
    if (s.Reversed) std::reverse(s.Text.begin(), s.Text.end());
    out += s.Text;
  }
  return Utf16(out);
}
