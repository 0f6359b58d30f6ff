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

namespace {

char32_t MirroredBracket(char32_t C) {
  switch (C) {
    case U'(': return U')';
    case U')': return U'(';
    case U'[': return U']';
    case U']': return U'[';
    case U'{': return U'}';
    case U'}': return U'{';
    case U'<': return U'>';
    case U'>': return U'<';
    case U'\u00AB': return U'\u00BB';
    case U'\u00BB': return U'\u00AB';
    default: return C;
  }
}

}  // namespace

String DrawnOrderReading(StringView Drawn) {
  thread_local std::u32string a;
  DecodeCodePoints(Drawn, a);
  // Blanks side by side count as one; so does a mark drawn again beside itself.
  thread_local std::u32string t;
  t.clear();
  for (char32_t c : a) {
    if (!t.empty() && t.back() == c && (c == U' ' || c == LRM || c == RLM)) continue;
    t += c;
  }
  thread_local std::vector<std::pair<size_t, TBidiStrength>> runs;
  runs.clear();
  size_t right = 0, left = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const TBidiStrength s = ExtractorStrength(t[i]);
    if (!runs.empty() && runs.back().second == s) continue;
    runs.emplace_back(i, s);
    right += s == TBidiStrength::Right;
    left += s == TBidiStrength::Left;
  }
  const bool rtl = right > 0 && right >= left;
  String out;
  out.reserve(Drawn.size());
  bool reversing = rtl;
  const size_t n = runs.size();
  for (size_t k = 0; k < n; ++k) {
    const size_t r = rtl ? n - 1 - k : k;
    const size_t from = runs[r].first, to = r + 1 < n ? runs[r + 1].first : t.size();
    const TBidiStrength s = runs[r].second;
    if (s == TBidiStrength::Right || (s == TBidiStrength::Neutral && reversing)) {
      reversing = true;
      for (size_t i = to; i > from; --i) AppendUtf16(out, MirroredBracket(t[i - 1]));
    } else {
      if (s != TBidiStrength::Number) reversing = false;
      for (size_t i = from; i < to; ++i) AppendUtf16(out, t[i]);
    }
  }
  return out;
}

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

namespace {

bool IsHighSurrogateUnit(Char C) { return C >= 0xD800 && C < 0xDC00; }
bool IsLowSurrogateUnit(Char C) { return C >= 0xDC00 && C < 0xE000; }

// UTF-16 units of the code point that starts at S[I] (a surrogate pair stays whole), and of the
// one that ends just before S[I].
size_t UnitsAt(StringView S, size_t I) {
  return IsHighSurrogateUnit(S[I]) && I + 1 < S.size() && IsLowSurrogateUnit(S[I + 1]) ? 2 : 1;
}
size_t UnitsBefore(StringView S, size_t I) {
  return I >= 2 && IsLowSurrogateUnit(S[I - 1]) && IsHighSurrogateUnit(S[I - 2]) ? 2 : 1;
}

size_t CodePointsIn(StringView S) {
  size_t n = 0;
  for (size_t i = 0; i < S.size(); i += UnitsAt(S, i)) ++n;
  return n;
}

// Appends S in reverse order of its code points: reversing UTF-16 units would tear the
// surrogate pairs of the characters beyond the first plane (emoji) into invalid halves.
void AppendReversed(String& Out, StringView S) {
  const size_t at = Out.size();
  Out.resize(at + S.size());
  Char* to = Out.data() + at;
  for (size_t i = S.size(); i > 0;) {
    const size_t n = UnitsBefore(S, i);
    i -= n;
    for (size_t k = 0; k < n; ++k) *to++ = S[i + k];
  }
}

// Digits (Latin, Arabic-Indic and Persian) and Latin letters, and the separators that join them
// into one number or code (a phone number, a date, an amount, a serial).
bool IsCodeChar(Char C) {
  return (C >= u'0' && C <= u'9') || ((C | 0x20) >= u'a' && (C | 0x20) <= u'z') || (C >= 0x0660 && C <= 0x0669) ||
         (C >= 0x06F0 && C <= 0x06F9);
}
bool IsCodeJoiner(Char C) {
  return std::u16string_view(u"-+/.,:%#@_$&*=\u00D7\u066A\u066B\u066C\u20AC").find(C) != std::u16string_view::npos;
}

// A cluster of letters with marks (lam-alef with a fatha or a tanwin) shaped into one glyph with
// an advance and glyphs of none for the marks: the letters go to the first (right-to-left ones as
// shown), the marks to the others in the order they are read, the last of them taking the marks
// left where a face draws two marks as one glyph (shadda with fatha). False when the cluster is
// not such (its texts are left as they were).
bool GlyphTextsOfMarkedLetters(const TGlyphRun& Run, size_t First, size_t Last, StringView Chars,
                               std::vector<String>& Texts) {
  size_t marks = Chars.size();
  while (marks > 0 && IsMarkOnLetter(Chars[marks - 1])) --marks;
  const StringView letters = Chars.substr(0, marks), trailing = Chars.substr(marks);
  size_t letterGlyph = Last + 1, zero = 0;
  for (size_t k = First; k <= Last; ++k) {
    if (Run.Advances[k] == 0)
      ++zero;
    else if (letterGlyph > Last)
      letterGlyph = k;
    else
      return false;
  }
  if (letters.empty() || letterGlyph > Last || zero == 0 || zero > trailing.size()) return false;
  // No sliver for the second letter here: poppler would take the sliver, drawn back over the
  // mark, for the start of another word.
  const bool rtl = Run.RightToLeft();
  if (rtl) {
    AppendReversed(Texts[letterGlyph], letters);
  } else {
    Texts[letterGlyph].assign(letters);
  }
  // Marks are read in the run's direction: a right-to-left run's first mark glyph (leftmost) is
  // its last mark.
  size_t mark = rtl ? zero : 0;
  for (size_t k = First; k <= Last; ++k) {
    if (k == letterGlyph) continue;
    if (rtl) --mark;
    const StringView these = trailing.substr(mark, mark + 1 == zero ? StringView::npos : 1);
    Texts[k].clear();
    if (rtl) AppendReversed(Texts[k], these);
    else Texts[k].assign(these);
    if (!rtl) ++mark;
  }
  return true;
}

}  // namespace

bool IsMarkOnLetter(Char C) {
  return (C >= 0x0300 && C <= 0x036F) || (C >= 0x064B && C <= 0x065F) || C == 0x0670 || (C >= 0x06D6 && C <= 0x06DC) ||
         (C >= 0x06DF && C <= 0x06E4) || C == 0x06E7 || C == 0x06E8 || (C >= 0x06EA && C <= 0x06ED) ||
         (C >= 0xFE20 && C <= 0xFE2F);
}

void ExtractorGlyphTexts(StringView Line, const TGlyphRun& Run, bool Slivers, std::vector<String>& Texts,
                         std::vector<String>& Rest, std::vector<Integer>& Starts, bool& Exact) {
  const size_t count = Run.Glyphs.size();
  const bool rtl = Run.RightToLeft();
  Texts.resize(count);
  for (String& t : Texts) t.clear();
  Rest.resize(count);
  for (String& t : Rest) t.clear();
  Starts.assign(Run.Clusters.begin(), Run.Clusters.end());
  std::sort(Starts.begin(), Starts.end());
  Starts.erase(std::unique(Starts.begin(), Starts.end()), Starts.end());
  const Integer runEnd = Run.Start + Run.Length;
  auto put = [rtl](String& To, StringView Chars) {
    if (rtl)
      AppendReversed(To, Chars);
    else
      To.assign(Chars);
  };
  size_t first = 0;
  while (first < count) {
    size_t last = first;
    const Integer c = Run.Clusters[first];
    while (last + 1 < count && Run.Clusters[last + 1] == c) ++last;
    const auto next = std::upper_bound(Starts.begin(), Starts.end(), c);
    const Integer to = next == Starts.end() ? runEnd : *next;
    const StringView chars = Line.substr(size_t(c), size_t(std::max(0, to - c)));
    const size_t glyphs = last - first + 1;
    if (glyphs == 1 && rtl && Slivers && CodePointsIn(chars) == 2) {
      const size_t n = UnitsAt(chars, 0);
      Texts[first].assign(chars.substr(0, n));
      Rest[first].assign(chars.substr(n));
    } else if (glyphs == 1) {
      put(Texts[first], chars);
    } else if (glyphs == CodePointsIn(chars)) {
      // One character each, in the order the characters are listed.
      size_t at = rtl ? chars.size() : 0;
      for (size_t j = 0; j < glyphs; ++j) {
        const size_t n = rtl ? UnitsBefore(chars, at) : UnitsAt(chars, at);
        if (rtl) at -= n;
        Texts[first + j].assign(chars.substr(at, n));
        if (!rtl) at += n;
      }
    } else if (!GlyphTextsOfMarkedLetters(Run, first, last, chars, Texts)) {
      put(Texts[rtl ? last : first], chars);
      Exact = false;
    }
    first = last + 1;
  }
}

void PlanExtractorLine(StringView Text, bool RTL, const TShapedLine& Shaped, std::span<const void* const> Faces,
                       bool Plain, const std::vector<bool>& Markable, TExtractorLine& Out) {
  const size_t runs = Shaped.Runs.size();
  Out.Codes.clear();
  Out.CodeOfRun.assign(runs, -1);
  Out.Visual.clear();
  Out.MarksAt.assign(runs, 0);
  Out.Marked = false;
  Out.KeptMarks = false;
  // The characters as shown, and where each run starts among them.
  thread_local std::vector<size_t> runAt;
  runAt.clear();
  Out.Visual.reserve(Text.size() + 4);
  for (const TGlyphRun& run : Shaped.Runs) {
    runAt.push_back(Out.Visual.size());
    const StringView chars = Text.substr(size_t(run.Start), size_t(run.Length));
    if (run.RightToLeft())
      AppendReversed(Out.Visual, chars);
    else
      Out.Visual.append(chars);
  }
  runAt.push_back(Out.Visual.size());
  for (size_t a = 0; a < Text.size();) {
    if (!IsCodeChar(Text[a])) {
      ++a;
      continue;
    }
    size_t b = a + 1, end = a + 1;
    for (; b < Text.size() && (IsCodeChar(Text[b]) || IsCodeJoiner(Text[b])); ++b)
      if (IsCodeChar(Text[b])) end = b + 1;
    size_t first = runs, last = 0, covered = 0, count = 0;
    for (size_t r = 0; r < runs; ++r) {
      const TGlyphRun& run = Shaped.Runs[r];
      if (size_t(run.Start) < a || size_t(run.Start + run.Length) > end) continue;
      first = std::min(first, r);
      last = std::max(last, r);
      covered += size_t(run.Length);
      ++count;
    }
    const StringView typed = Text.substr(a, end - a);
    bool fits = count > 1 && covered == end - a && last - first + 1 == count &&
                StringView(Out.Visual).substr(runAt[first], runAt[last + 1] - runAt[first]) != typed;
    for (size_t r = first; fits && r <= last; ++r) fits = Faces[r] == Faces[first];
    if (fits) {
      for (size_t r = first; r <= last; ++r) Out.CodeOfRun[r] = int(Out.Codes.size());
      Out.Codes.push_back({first, last, typed});
      // What the glyphs stand for with the span: the code as typed where it is shown.
      std::copy(typed.begin(), typed.end(), Out.Visual.begin() + std::ptrdiff_t(runAt[first]));
    }
    a = b;
  }
  thread_local String shown;
  shown = Out.Visual;
  // Direction marks at the ends of the stretches of runs against the paragraph's direction: a
  // line that reads as typed with them carries no copy of its text.
  thread_local std::vector<std::pair<size_t, size_t>> against, againstRuns;
  thread_local std::vector<unsigned char> sides;
  std::vector<unsigned char>& marksAt = Out.MarksAt;
  against.clear();
  againstRuns.clear();
  sides.clear();
  for (size_t r = 0; r < runs; ++r) {
    if (Shaped.Runs[r].RightToLeft() == RTL && Out.CodeOfRun[r] < 0) continue;
    if (!againstRuns.empty() && againstRuns.back().second + 1 == r)
      againstRuns.back().second = r;
    else
      againstRuns.emplace_back(r, r);
  }
  for (const auto& [first, last] : againstRuns) against.emplace_back(runAt[first], runAt[last + 1]);
  // Where the marks at the stretches' chosen ends do not serve (neutrals inside and around a
  // number the extractor would take for its own), a mark at both ends of every stretch may.
  bool everyEnd = false;
  if (Plain && !against.empty() && ExtractorReading(Out.Visual, !RTL) != Text &&
      !ExtractorMarks(Out.Visual, Text, RTL, against, sides) && ExtractorReading(Out.Visual, RTL) != Text) {
    sides.assign(against.size(), 3);
    everyEnd = true;
  }
  if (Plain && !against.empty() && ExtractorReading(Out.Visual, !RTL) != Text && sides.size() == against.size()) {
    bool fits = true;
    for (size_t k = 0; k < against.size(); ++k) {
      // 1: a mark before the stretch's first run's glyphs; 2: after its last run's.
      if (sides[k] & 1) {
        marksAt[againstRuns[k].first] |= 1;
        fits = fits && Markable[againstRuns[k].first];
      }
      if (sides[k] & 2) {
        marksAt[againstRuns[k].second] |= 2;
        fits = fits && Markable[againstRuns[k].second];
      }
    }
    if (fits && std::any_of(marksAt.begin(), marksAt.end(), [](unsigned char m) { return m != 0; })) {
      Out.Marked = true;
      // The marks among the characters as shown, for the readers' check.
      String marked;
      marked.reserve(Out.Visual.size() + 2 * against.size());
      const Char mark = RTL ? u'\u200F' : u'\u200E';
      for (size_t r = 0; r < runs; ++r) {
        if (marksAt[r] & 1) marked += mark;
        marked.append(StringView(Out.Visual).substr(runAt[r], runAt[r + 1] - runAt[r]));
        if (marksAt[r] & 2) marked += mark;
      }
      if (everyEnd && WithoutDirectionMarks(ExtractorReading(marked, RTL)) != Text) {
        Out.Marked = false;
        marksAt.assign(runs, 0);
      } else {
        Out.Visual = std::move(marked);
      }
    } else {
      marksAt.assign(runs, 0);
    }
  }
  // Separators the extractor takes for part of a number (a colon, a percent sign) standing among
  // right-to-left words get a mark on each side, where the marks at the stretches' ends alone do
  // not make the line read as typed.
  if (RTL && WithoutDirectionMarks(ExtractorReading(Out.Visual, RTL)) != Text) {
    if (!Out.Marked)
      for (size_t k = 0; k < against.size(); ++k) {
        marksAt[againstRuns[k].first] |= 1;
        marksAt[againstRuns[k].second] |= 2;
      }
    String marked;
    const Char mark = u'\u200F';
    for (size_t r = 0; r < runs; ++r) {
      if (marksAt[r] & 1) marked += mark;
      const StringView chars = StringView(shown).substr(runAt[r], runAt[r + 1] - runAt[r]);
      const bool among = Shaped.Runs[r].RightToLeft() && Out.CodeOfRun[r] < 0;
      for (Char c : chars) {
        const bool kept = among && !IsCodeChar(c) && ExtractorKeepsInPlace(c);
        if (kept) marked += mark;
        marked += c;
        if (kept) marked += mark;
      }
      if (marksAt[r] & 2) marked += mark;
    }
    const bool all = std::all_of(Markable.begin(), Markable.end(), [](bool m) { return m; });
    if (all && WithoutDirectionMarks(ExtractorReading(marked, RTL)) == Text) {
      Out.KeptMarks = true;
      Out.Marked = true;
      Out.Visual = std::move(marked);
    } else if (!Out.Marked) {
      marksAt.assign(runs, 0);
    }
  }
  // The marks PDFium reads the line as well without are drawn where it does not see them: all of
  // them where it then reads the line as typed, else each it can spare.
  Out.MarkApart.clear();
  const auto isMark = [](Char c) { return c == Char(LRM) || c == Char(RLM); };
  if (!Out.Marked || std::any_of(Text.begin(), Text.end(), isMark)) return;
  const size_t marks = size_t(std::count_if(Out.Visual.begin(), Out.Visual.end(), isMark));
  thread_local String seen;
  const auto reading = [&] {
    seen.clear();
    size_t m = 0;
    for (Char c : Out.Visual)
      if (!isMark(c) || !Out.MarkApart[m++]) seen += c;
    return WithoutDirectionMarks(DrawnOrderReading(seen));
  };
  // A mark is set apart only where each text object the marks set apart leave holds a letter or
  // a digit: PDFium takes a text object of a separator alone (a comma) for a line of its own.
  const auto apartFits = [&] {
    bool any = false, letter = false;
    size_t m = 0;
    for (Char c : Out.Visual) {
      if (!isMark(c)) {
        any = true;
        letter = letter || IsCodeChar(c) || IsRight(c) || ExtractorStrength(c) == TBidiStrength::Left;
      } else if (Out.MarkApart[m++]) {
        if (any && !letter) return false;
        any = letter = false;
      }
    }
    return !any || letter;
  };
  Out.MarkApart.assign(marks, true);
  if (apartFits() && reading() == Text) return;
  Out.MarkApart.assign(marks, false);
  const String want = reading();
  for (size_t m = 0; m < marks; ++m) {
    Out.MarkApart[m] = true;
    if (!apartFits() || reading() != want) Out.MarkApart[m] = false;
  }
}

bool ExtractorMarksAround(const TExtractorLine& Plan, const TShapedLine& Line, size_t Run, StringView Chars) {
  return Plan.KeptMarks && Line.Runs[Run].RightToLeft() && Plan.CodeOfRun[Run] < 0 && Chars.size() == 1 &&
         !IsCodeChar(Chars[0]) && ExtractorKeepsInPlace(Chars[0]);
}
