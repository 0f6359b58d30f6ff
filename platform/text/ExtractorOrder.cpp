// Ordering of a line's characters for text extractors; see ExtractorOrder.h.
#include "platform/text/ExtractorOrder.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/text/BidiClass.h"

namespace {

constexpr char32_t LRM = 0x200E, RLM = 0x200F;

// S as code points, into Out (a surrogate pair is one; a lone surrogate stays as it is).
void DecodeCodePoints(StringView S, std::u32string& Out) {
  Out.clear();
  Out.reserve(S.size() + 2);
  for (size_t i = 0; i < S.size(); ++i) {
    const char32_t c = S[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] < 0xE000) {
      Out += 0x10000 + ((c - 0xD800) << 10) + (S[i + 1] - 0xDC00);
      ++i;
    } else {
      Out += c;
    }
  }
}

void AppendUtf16(String& Out, char32_t C) {
  if (C >= 0x10000) {
    Out += Char(0xD800 + ((C - 0x10000) >> 10));
    Out += Char(0xDC00 + ((C - 0x10000) & 0x3FF));
  } else {
    Out += Char(C);
  }
}

// CharBidiStrength, looked up in a table for the first plane: a page asks for every character
// of its lines several times.
TBidiStrength ExtractorStrength(char32_t C) {
  static const std::vector<uint8_t> plane = [] {
    std::vector<uint8_t> t(0x10000);
    for (char32_t c = 0; c < 0x10000; ++c) t[c] = uint8_t(CharBidiStrength(c));
    return t;
  }();
  return C < 0x10000 ? TBidiStrength(plane[C]) : CharBidiStrength(C);
}

bool IsRight(char32_t C) { return ExtractorStrength(C) == TBidiStrength::Right; }
// Left-to-right letters and numbers: what the extractor keeps in place.
bool IsKept(char32_t C) {
  const TBidiStrength s = ExtractorStrength(C);
  return s == TBidiStrength::Left || s == TBidiStrength::Number;
}

// A run of the text, Text[Start, End of the next run's start or of the text) of the segments'
// common buffer; right-to-left runs are placed reversed.
struct TSegment {
  bool Reversed;
  size_t Start;
};

// Text cut into the runs the extractor's pass makes of it, their characters (with the marks put
// in) one after the other into Out. A right-to-left page: reversed runs hold no kept character
// and, but for the first, start with a right-to-left letter; kept runs hold no right-to-left
// letter and end with a kept character. A left-to-right page: reversed runs end with a
// right-to-left letter, kept runs after the first start with a kept character. Neutrals that fit
// neither side get a mark of the page's direction beside them.
void Segments(const std::u32string& Text, bool RightToLeftPage, std::vector<TSegment>& Segs, std::u32string& Out) {
  Segs.clear();
  Out.clear();
  Out.reserve(Text.size() + 8);
  Segs.push_back({RightToLeftPage, 0});
  size_t pendingFrom = 0, pendingCount = 0;
  auto reversed = [&] { return Segs.back().Reversed; };
  auto close = [&](bool NextReversed) { Segs.push_back({NextReversed, Out.size()}); };
  auto pending = [&] { Out.append(Text, pendingFrom, pendingCount); };
  for (size_t i = 0; i < Text.size(); ++i) {
    const char32_t c = Text[i];
    const bool right = IsRight(c), kept = IsKept(c);
    if (!right && !kept) {
      if (pendingCount == 0) pendingFrom = i;
      ++pendingCount;
      continue;
    }
    if (right == reversed()) {
      pending();
    } else if (RightToLeftPage) {
      if (right) {
        // A kept run ends with a kept character; the neutrals open the reversed run behind a mark.
        close(true);
        if (pendingCount > 0) Out += RLM;
      } else {
        close(false);
      }
      pending();
    } else {
      if (kept) {
        // A reversed run ends with a right-to-left letter; the neutrals open the kept run behind
        // a mark.
        close(false);
        if (pendingCount > 0) Out += LRM;
        pending();
      } else {
        pending();
        close(true);
      }
    }
    Out += c;
    pendingCount = 0;
  }
  if (pendingCount > 0) {
    const bool fits = RightToLeftPage ? reversed() : !reversed();
    if (!fits) {
      close(!reversed());
      Out += RightToLeftPage ? RLM : LRM;
    }
    pending();
  }
}

}  // namespace

Integer StrongLetterBalance(StringView Text) {
  Integer balance = 0;
  for (size_t i = 0; i < Text.size(); ++i) {
    char32_t c = Text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 && Text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (Text[i + 1] - 0xDC00);
      ++i;
    }
    const TBidiStrength s = ExtractorStrength(c);
    if (s == TBidiStrength::Left)
      ++balance;
    else if (s == TBidiStrength::Right)
      --balance;
  }
  return balance;
}

String ExtractorReading(StringView Placed, bool RightToLeftPage) {
  thread_local std::u32string a;
  DecodeCodePoints(Placed, a);
  const Integer n = Integer(a.size());
  String out;
  out.reserve(Placed.size());
  if (RightToLeftPage) {
    for (Integer i = n - 1; i >= 0;) {
      Integer j = i;
      while (j >= 0 && !IsKept(a[size_t(j)])) --j;
      for (Integer k = i; k > j; --k) AppendUtf16(out, a[size_t(k)]);
      i = j;
      while (j >= 0 && !IsRight(a[size_t(j)])) --j;
      for (Integer k = j + 1; k <= i; ++k) AppendUtf16(out, a[size_t(k)]);
      i = j;
    }
  } else {
    for (Integer i = 0; i < n;) {
      Integer j = i;
      while (j < n && !IsRight(a[size_t(j)])) ++j;
      for (Integer k = i; k < j; ++k) AppendUtf16(out, a[size_t(k)]);
      i = j;
      while (j < n && !IsKept(a[size_t(j)])) ++j;
      for (Integer k = j - 1; k >= i; --k) AppendUtf16(out, a[size_t(k)]);
      i = j;
    }
  }
  return out;
}

String ExtractorPlacement(StringView Text, bool RightToLeftPage) {
  const char32_t mark = RightToLeftPage ? RLM : LRM;
  thread_local std::u32string t, runs;
  thread_local std::vector<TSegment> segs;
  DecodeCodePoints(Text, t);
  t.insert(t.begin(), mark);
  t += mark;
  Segments(t, RightToLeftPage, segs, runs);
  // Runs are placed in the page's direction; a reversed run's characters are placed backwards.
  String out;
  out.reserve(runs.size() + 4);
  const size_t count = segs.size();
  for (size_t k = 0; k < count; ++k) {
    const size_t s = RightToLeftPage ? count - 1 - k : k;
    const size_t from = segs[s].Start, to = s + 1 < count ? segs[s + 1].Start : runs.size();
    if (segs[s].Reversed)
      for (size_t i = to; i > from; --i) AppendUtf16(out, runs[i - 1]);
    else
      for (size_t i = from; i < to; ++i) AppendUtf16(out, runs[i]);
  }
  return out;
}

bool ExtractorKeepsInPlace(Char C) { return IsKept(C); }

String WithoutDirectionMarks(StringView Text) {
  String out;
  out.reserve(Text.size());
  for (Char c : Text)
    if (c != Char(LRM) && c != Char(RLM)) out += c;
  return out;
}

bool ExtractorMarks(StringView Visual, StringView Text, bool RightToLeftPage,
                    std::span<const std::pair<size_t, size_t>> Against, std::vector<unsigned char>& Sides) {
  Sides.assign(Against.size(), 0);
  if (ExtractorReading(Visual, RightToLeftPage) == Text) return true;
  for (Char c : Text)
    if (c == Char(LRM) || c == Char(RLM)) return false;
  // The code point just before and at a place of Visual.
  auto before = [&](size_t At) {
    char32_t c = Visual[At - 1];
    if (c >= 0xDC00 && c < 0xE000 && At >= 2 && Visual[At - 2] >= 0xD800 && Visual[At - 2] < 0xDC00)
      c = 0x10000 + ((Visual[At - 2] - 0xD800) << 10) + (c - 0xDC00);
    return c;
  };
  auto at = [&](size_t At) {
    char32_t c = Visual[At];
    if (c >= 0xD800 && c < 0xDC00 && At + 1 < Visual.size() && Visual[At + 1] >= 0xDC00 && Visual[At + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (Visual[At + 1] - 0xDC00);
    return c;
  };
  const size_t end = Visual.size();
  bool any = false;
  for (size_t k = 0; k < Against.size(); ++k) {
    const auto [from, to] = Against[k];
    if (from >= to || to > end) continue;
    unsigned char& sides = Sides[k];
    if (RightToLeftPage) {
      if (from == 0 || !IsRight(before(from))) sides |= 1;
      if (to == end) sides |= 2;
    } else {
      if (to == end || !IsKept(at(to))) sides |= 2;
      if (from == 0) sides |= 1;
    }
    any = any || sides != 0;
  }
  if (!any) return false;
  thread_local String marked;
  marked.clear();
  marked.reserve(Visual.size() + 2 * Against.size());
  const Char mark = Char(RightToLeftPage ? RLM : LRM);
  // Marks go in at their places in order of the stretches, which follow each other.
  size_t copied = 0;
  for (size_t k = 0; k < Against.size(); ++k) {
    const auto [from, to] = Against[k];
    if (Sides[k] == 0) continue;
    if (from < copied) return false;
    marked.append(Visual.substr(copied, from - copied));
    if (Sides[k] & 1) marked += mark;
    marked.append(Visual.substr(from, to - from));
    if (Sides[k] & 2) marked += mark;
    copied = to;
  }
  marked.append(Visual.substr(copied));
  return WithoutDirectionMarks(ExtractorReading(marked, RightToLeftPage)) == Text;
}
