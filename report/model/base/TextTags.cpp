/*
 * Turns memo lines with inline tags into plain text plus one state per remaining character, and
 * cuts those states where a line is wrapped. SetDefaults comes first, since sizes, colours and
 * change marks are measured against its values. For a line, StartLine opens a place and
 * ExpandHTMLTags updates the running state at the tags and records it for the characters kept. The
 * two splitting methods work on the last line, so a line is cut before the next one starts. The
 * running state is one set of values, not a stack: closing a tag returns to the default, not to an
 * outer tag.
 */
#include "report/model/base/TextTags.h"

#include "platform/rtl/Math.h"

// A freshly made target keeps DontWRAP false, and that is what the hyphen states in the splitting
// methods get.
void TfrxHTMLTag::Assign(const TfrxHTMLTag* Tag) {
  Position = Tag->Position;
  Size = Tag->Size;
  AddY = Tag->AddY;
  Style = Tag->Style;
  Color = Tag->Color;
  Default = Tag->Default;
  Small = Tag->Small;
}

void TfrxHTMLTags::AddState(const TfrxHTMLTag& Tag) { FItems.push_back(Tag); }

// FAllowTags is left as it was set.
void TfrxHTMLTagsList::SetDefaults(TColor DefColor, Integer DefSize, TFontStyles DefStyle) {
  FDefColor = DefColor;
  FDefSize = DefSize;
  FDefStyle = DefStyle;
  FColor = DefColor;
  FSize = DefSize;
  FStyle = DefStyle;
  FAddY = 0;
  FDontWRAP = false;
  FPosition = 1;
  Clear();
}

void TfrxHTMLTagsList::StartLine() {
  // With no lines yet nothing is added, because AppendState makes the first one; adding it here
  // too would leave an empty line in front.
  if (!FItems.empty()) FItems.push_back(std::make_unique<TfrxHTMLTags>());
}

// The pointer holds only until the next state is added, as the vector may move its items.
TfrxHTMLTag* TfrxHTMLTagsList::AppendState() {
  if (FItems.empty()) FItems.push_back(std::make_unique<TfrxHTMLTags>());
  auto& line = FItems.back()->FItems;
  line.emplace_back();
  return &line.back();
}

// Looks back one line at most: when the newest state opens its line and the line before has no
// states, the result is nullptr.
TfrxHTMLTag* TfrxHTMLTagsList::PreviousState() {
  if (FItems.empty()) return nullptr;
  auto& last = FItems.back()->FItems;
  if (last.size() >= 2) return &last[last.size() - 2];
  if (FItems.size() >= 2) {
    auto& before = FItems[FItems.size() - 2]->FItems;
    if (!before.empty()) return &before.back();
  }
  return nullptr;
}

void TfrxHTMLTagsList::RecordCharState() {
  // Added first, so that PreviousState below steps over it and gives the character before.
  TfrxHTMLTag* tag = AppendState();
  tag->Position = FPosition;
  tag->Size = FSize;
  tag->Style = FStyle;
  tag->Color = FColor;
  tag->AddY = FAddY;
  tag->DontWRAP = FDontWRAP;
  // Without tags the font cannot change, so the state counts as unchanged even for the first
  // character.
  if (!FAllowTags) {
    tag->Default = true;
  } else if (const TfrxHTMLTag* prev = PreviousState()) {
    tag->Default = prev->Style == FStyle && prev->Color == FColor && prev->Size == FSize &&
                   prev->AddY == FAddY && prev->DontWRAP == FDontWRAP;
  } else {
    // Nothing stands before it, so the defaults are compared instead: a text that opens in bold
    // gets false here.
    tag->Default = FStyle == FDefStyle && FColor == FDefColor && FSize == FDefSize;
  }
  tag->Small = FSize != FDefSize;
}

void TfrxHTMLTagsList::SplitLine(Integer Count, bool AddBreak) {
  if (FItems.empty() || Count < 0) return;
  auto& old = FItems.back()->FItems;
  // A cut at or past the end would make a line without states, so nothing is done. A Count of 0
  // moves all states and leaves the old line empty.
  if (size_t(Count) >= old.size()) return;
  auto next = std::make_unique<TfrxHTMLTags>();
  next->FItems.assign(old.begin() + Count, old.end());
  old.erase(old.begin() + Count, old.end());
  if (AddBreak) {
    if (Count > 0) {
      TfrxHTMLTag hyphen;
      hyphen.Assign(&old[size_t(Count - 1)]);
      old.push_back(hyphen);
    }
  } else if (!next->FItems.empty() && next->FItems.front().Default && !old.empty()) {
    // The cut is remembered at the character before the new line (the space of a break).
    next->FItems.front().Assign(&old.back());
  }
  FItems.push_back(std::move(next));
}

void TfrxHTMLTagsList::SplitLastLine(const std::vector<TfrxLineCut>& Cuts) {
  if (FItems.empty() || Cuts.empty()) return;
  // Taken out whole, so the cuts copy each part once instead of moving the remaining tail again
  // for every cut.
  std::vector<TfrxHTMLTag> src = std::move(FItems.back()->FItems);
  FItems.pop_back();
  size_t offset = 0;
  for (const TfrxLineCut& cut : Cuts) {
    // Count is measured from the previous cut, not from the start of the line: 10 states with cuts
    // of 4 and 3 give lines of 4, 3 and 3, offset being 4 and then 7. A cut that would leave
    // nothing behind it is skipped, so src[offset] below exists.
    if (cut.Count < 0 || size_t(cut.Count) >= src.size() - offset) continue;
    auto line = std::make_unique<TfrxHTMLTags>();
    line->FItems.assign(src.begin() + Int64(offset), src.begin() + Int64(offset) + cut.Count);
    offset += size_t(cut.Count);
    if (cut.AddBreak) {
      if (!line->FItems.empty()) {
        TfrxHTMLTag hyphen;
        hyphen.Assign(&line->FItems.back());
        line->FItems.push_back(hyphen);
      }
    } else if (!cut.KeepPosition && src[offset].Default && !line->FItems.empty()) {
      // Changed in src itself, because the next line is copied from there.
      src[offset].Assign(&line->FItems.back());
    }
    FItems.push_back(std::move(line));
  }
  auto rest = std::make_unique<TfrxHTMLTags>();
  rest->FItems.assign(src.begin() + Int64(offset), src.end());
  FItems.push_back(std::move(rest));
}

namespace {

// Only a to z change, which is enough for comparing tag names and hexadecimal digits are handled
// apart.
Char Upper(Char c) { return c >= u'a' && c <= u'z' ? Char(c - 32) : c; }

// Whether S holds Word (upper case, compared ignoring case) at the 0-based index At.
bool HasAt(const String& S, size_t At, const char16_t* Word) {
  size_t i = 0;
  for (; Word[i]; ++i)
    if (At + i >= S.size() || Upper(S[At + i]) != Word[i]) return false;
  return true;
}

bool ParseHex(const String& Digits, Cardinal& Value) {
  // Eight digits fill the 32 bits of Value; a ninth would push the first one out.
  if (Digits.empty() || Digits.size() > 8) return false;
  Value = 0;
  for (Char c : Digits) {
    Integer d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else return false;
    Value = Value * 16 + Cardinal(d);
  }
  return true;
}

}  // namespace

void TfrxHTMLTagsList::SetColorTag(const String& Value, bool& Known) {
  Known = false;
  // Value still has its quotes, so four characters are the shortest form with one digit, and size
  // - 3 leaves the digits alone. FF8000 becomes 0x0080FF: red and blue change places, green stays.
  if (Value.size() >= 4 && Value[0] == u'"' && Value[1] == u'#' && Value.back() == u'"') {
    Cardinal v;
    if (!ParseHex(Value.substr(2, Value.size() - 3), v)) return;
    // RRGGBB as the platform's 00BBGGRR.
    FColor = TColor((v & 0xFF00FF00u) | ((v >> 16) & 0xFF) | ((v & 0xFF) << 16));
    Known = true;
    return;
  }
  Integer c;
  // The name is looked up with cl in front, so Red is asked for as clRed.
  if (IdentToColor(u"cl" + Value, c)) {
    FColor = TColor(c);
    Known = true;
  }
}

void TfrxHTMLTagsList::ExpandHTMLTags(String& s) {
  if (!FAllowTags && !s.empty()) {
    // Nothing to take out: the text stays, each character gets the first one's state.
    RecordCharState();
    auto& line = FItems.back()->FItems;
    // A copy, because reserve and push_back may move the states held in line.
    TfrxHTMLTag tag = line.back();
    ++FPosition;
    line.reserve(line.size() + s.size() - 1);
    for (size_t k = 1; k < s.size(); ++k) {
      tag.Position = FPosition++;
      line.push_back(tag);
    }
    return;
  }
  // Built anew rather than cut in place: long lines with many tags stay linear.
  String out;
  out.reserve(s.size());
  const size_t n = s.size();
  size_t j = 0;  // 0-based index into s
  // Gives zero past the end, so the tests on a tag's shape need no bounds checks of their own.
  auto at = [&](size_t k) -> Char { return k < n ? s[k] : Char(0); };
  while (j < n) {
    size_t remove = 0;
    if (s[j] == u'<' && FAllowTags) {
      const Char c1 = Upper(at(j + 1));
      if (at(j + 2) == u'>') {
        if (c1 == u'B') FStyle.Include(fsBold), remove = 3;
        else if (c1 == u'I') FStyle.Include(fsItalic), remove = 3;
        else if (c1 == u'U') FStyle.Include(fsUnderline), remove = 3;
      } else if (at(j + 4) == u'>') {
        if (HasAt(s, j + 1, u"SUB>") || HasAt(s, j + 1, u"SUP>")) {
          // Two thirds of the default size, rounded: 12 gives 8 and 10 gives 7. Starting from
          // FDefSize keeps nested tags from shrinking the text further.
          FSize = Integer(Round(Extended(FDefSize) / 1.5L));
          FAddY = HasAt(s, j + 1, u"SUB>") ? 1 : 0;
          remove = 5;
        }
      } else if (j + 7 < n && c1 == u'N') {
        if (HasAt(s, j + 1, u"NOWRAP>")) FDontWRAP = true, remove = 8;
      } else if (c1 == u'S') {
        if (HasAt(s, j + 1, u"STRIKE>")) FStyle.Include(fsStrikeOut), remove = 8;
      } else if (c1 != u'/') {
        if (HasAt(s, j + 1, u"FONT COLOR")) {
          size_t k = j + 11;
          while (k < n && s[k] != u'=') ++k;
          if (k < n) ++k;
          while (k < n && s[k] == u' ') ++k;
          size_t close = k;
          while (close < n && s[close] != u'>') ++close;
          const String value = s.substr(k, close - k);
          bool known = false;
          if (!value.empty()) SetColorTag(value, known);
          // Only a known colour removes the tag. Otherwise remove stays 0 and the tag goes out as
          // text, character by character.
          if (known) remove = (close < n ? close + 1 : n) - j;
        }
      } else {
        const Char c2 = Upper(at(j + 2));
        if (at(j + 3) == u'>') {
          if (c2 == u'B') FStyle.Exclude(fsBold), remove = 4;
          else if (c2 == u'I') FStyle.Exclude(fsItalic), remove = 4;
          else if (c2 == u'U') FStyle.Exclude(fsUnderline), remove = 4;
        } else if (HasAt(s, j + 2, u"STRIKE>")) {
          FStyle.Exclude(fsStrikeOut);
          remove = 9;
        } else if (HasAt(s, j + 2, u"NOWRAP>")) {
          FDontWRAP = false;
          remove = 9;
        } else if (HasAt(s, j + 2, u"FONT>")) {
          FColor = FDefColor;
          remove = 7;
        } else if (HasAt(s, j + 2, u"SUB>") || HasAt(s, j + 2, u"SUP>")) {
          FSize = FDefSize;
          FAddY = 0;
          remove = 6;
        }
      }
    }
    // Removed tags count in the position, so it refers to the source: with a three-character tag
    // between a and c, a is at 1 and c at 5.
    if (remove > 0) {
      j += remove;
      FPosition += Integer(remove);
      continue;
    }
    out += s[j];
    RecordCharState();
    ++j;
    ++FPosition;
  }
  // An empty line, or one of nothing but tags, still needs a character to carry its state.
  // FPosition does not move, as the space is not in the source.
  if (out.empty()) {
    RecordCharState();
    out = u" ";
  }
  s = std::move(out);
}
