/*
 * Works on mini-HTML held in plain strings: encodes and decodes entities, strips tags, finds and
 * marks search matches, and reads and rewrites CONTROL tags. Apart from constant tables nothing is
 * kept between calls, so each call scans its text again. The internal helpers use 0-based
 * positions with npos for absent, while the public functions return 1-based ones with 0 for
 * absent. Looking up a control by ID goes through FindControls, which cuts out the tags and has
 * HTMLParseControlTag read them; writing a control encodes what that parsing decodes.
 */
#include "drawing/MarkupText.h"

#include <array>
#include <cstdlib>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Strings.h"

namespace {

struct Entity {
  const char16_t* Name;
  Char Ch;
};

// Order matters: encoding and decoding stop after the first HTMLEntityCodedCount rows, so a new
// coded entity must go before the last group and both counts must follow. A missing row would
// leave a null Name for HTMLEntityName to read.
const std::array<Entity, HTMLEntityCount> kEntities = {{
    {u"&eacute;", 0xE9}, {u"&egrave;", 0xE8}, {u"&euml;", 0xEB},  {u"&ecirc;", 0xEA},
    {u"&oacute;", 0xF3}, {u"&ograve;", 0xF2}, {u"&ouml;", 0xF6},  {u"&ocirc;", 0xF4},
    {u"&iacute;", 0xED}, {u"&igrave;", 0xEC}, {u"&iuml;", 0xEF},  {u"&icirc;", 0xEE},
    {u"&uacute;", 0xFA}, {u"&ugrave;", 0xF9}, {u"&uuml;", 0xFC},  {u"&ucirc;", 0xFB},
    {u"&aacute;", 0xE1}, {u"&agrave;", 0xE0}, {u"&auml;", 0xE4},  {u"&acirc;", 0xE2},
    {u"&Eacute;", 0xC9}, {u"&Egrave;", 0xC8}, {u"&Euml;", 0xCB},  {u"&Ecirc;", 0xCA},
    {u"&Oacute;", 0xD3}, {u"&Ograve;", 0xD2}, {u"&Ouml;", 0xD6},  {u"&Ocirc;", 0xD4},
    {u"&Iacute;", 0xCD}, {u"&Igrave;", 0xCC}, {u"&Iuml;", 0xCF},  {u"&Icirc;", 0xCE},
    {u"&Uacute;", 0xDA}, {u"&Ugrave;", 0xD9}, {u"&Uuml;", 0xDC},  {u"&Ucirc;", 0xDB},
    {u"&Aacute;", 0xC1}, {u"&Agrave;", 0xC0}, {u"&Auml;", 0xC4},  {u"&Acirc;", 0xC2},
    {u"&ccedil;", 0xE7}, {u"&Ccedil;", 0xC7}, {u"&oslash;", 0xF8}, {u"&Oslash;", 0xD8},
    {u"&aring;", 0xE5},  {u"&Aring;", 0xC5},  {u"&copy;", 0xA9},  {u"&reg;", 0xAE},
    {u"&euro;", 0x20AC}, {u"&laquo;", 0xAB},  {u"&raquo;", 0xBB},
    // Held in the table, not coded.
    {u"&atilde;", 0xE3}, {u"&Atilde;", 0xC3}, {u"&otilde;", 0xF5}, {u"&Otilde;", 0xD5},
}};

bool IsWordChar(Char C) {
  return (C >= u'0' && C <= u'9') || (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || C == u'_';
}

// Changes a to z alone and keeps the length, so an index found in an upper-cased copy is valid in
// the original; é stays é.
Char AsciiUpper(Char C) { return C >= u'a' && C <= u'z' ? Char(C - 32) : C; }

String AsciiUpperStr(const String& S) {
  String r = S;
  for (Char& c : r) c = AsciiUpper(c);
  return r;
}

// 0-based index of Sub in Text from Start, ASCII case ignored; npos when absent.
size_t FindNoCase(const String& Sub, const String& Text, size_t Start = 0) {
  if (Sub.empty() || Text.size() < Sub.size()) return String::npos;
  for (size_t i = Start; i + Sub.size() <= Text.size(); ++i) {
    size_t k = 0;
    while (k < Sub.size() && AsciiUpper(Text[i + k]) == AsciiUpper(Sub[k])) ++k;
    if (k == Sub.size()) return i;
  }
  return String::npos;
}

void ReplaceAllExact(String& S, const String& From, const String& To) {
  if (From.empty()) return;
  size_t p = 0;
  while ((p = S.find(From, p)) != String::npos) {
    S.replace(p, From.size(), To);
    // Stepping over the inserted text keeps a replacement that contains From from being replaced
    // again without end.
    p += To.size();
  }
}

void RemoveAllNoCase(String& S, const String& What) {
  size_t p;
  while ((p = FindNoCase(What, S)) != String::npos) S.erase(p, What.size());
}

// One pass over Text so that no replacement meets its own output.
String EncodeChars(const String& Text, bool Entities) {
  String r;
  r.reserve(Text.size());
  for (Char c : Text) {
    switch (c) {
      case u'&': r += u"&amp;"; continue;
      case u'"': r += u"&quot;"; continue;
      case u'<': r += u"&lt;"; continue;
      case u'>': r += u"&gt;"; continue;
      default: break;
    }
    bool done = false;
    if (Entities)
      for (Integer i = 0; i < HTMLEntityCodedCount && !done; ++i)
        if (kEntities[i].Ch == c) {
          r += kEntities[i].Name;
          done = true;
        }
    if (!done) r += c;
  }
  return r;
}

// Start and End fit the text as it was searched; an edit to that text makes them stale.
struct ControlElement {
  size_t Start = 0;  // index of "<"
  size_t End = 0;    // index after ">"
  String Type, ID, Value, Width, Height, Prop, MaxLen;
};

std::vector<ControlElement> FindControls(const String& Text) {
  std::vector<ControlElement> out;
  size_t p = 0;
  while ((p = FindNoCase(u"<CONTROL ", Text, p)) != String::npos) {
    // The tag ends at the first > even inside quotes, which is why HTMLSetControlValue writes a
    // value's > as &gt;. A tag that is never closed ends the search.
    size_t e = Text.find(u'>', p);
    if (e == String::npos) break;
    ControlElement c;
    c.Start = p;
    c.End = e + 1;
    HTMLParseControlTag(Text.substr(p, c.End - p), c.Type, c.ID, c.Value, c.Width, c.Height, c.Prop,
                        c.MaxLen);
    out.push_back(std::move(c));
    p = c.End;
  }
  return out;
}

// The quoted value of attribute Name ("TYPE=") in Tag. The name is looked for outside quoted
// values and must start a word, so a value holding "ID=" is not taken for the ID.
String AttributeValue(const String& Tag, const String& Upper, const String& Name) {
  size_t p = String::npos;
  bool quoted = false;
  for (size_t i = 0; i < Upper.size(); ++i) {
    if (Upper[i] == u'"') quoted = !quoted;
    else if (!quoted && Upper.compare(i, Name.size(), Name) == 0 && (i == 0 || !IsWordChar(Upper[i - 1]))) {
      p = i;
      break;
    }
  }
  if (p == String::npos) return {};
  // Upper has the same length as Tag, so p is valid in Tag, from which the value is cut with its
  // letter case kept.
  size_t q1 = Tag.find(u'"', p + Name.size());
  if (q1 == String::npos) return {};
  size_t q2 = Tag.find(u'"', q1 + 1);
  if (q2 == String::npos) return {};
  return Tag.substr(q1 + 1, q2 - q1 - 1);
}

String Quoted(const String& S) { return u"\"" + S + u"\""; }

}  // namespace

const String& HTMLEntityName(Integer Index) {
  static const std::array<String, HTMLEntityCount> names = [] {
    std::array<String, HTMLEntityCount> a;
    for (size_t i = 0; i < a.size(); ++i) a[i] = kEntities[i].Name;
    return a;
  }();
  static const String empty;
  return Index >= 0 && Index < HTMLEntityCount ? names[size_t(Index)] : empty;
}

Char HTMLEntityChar(Integer Index) {
  return Index >= 0 && Index < HTMLEntityCount ? kEntities[size_t(Index)].Ch : Char(0);
}

Integer HTMLPosNoCase(const String& Sub, const String& Text) {
  size_t p = FindNoCase(Sub, Text);
  return p == String::npos ? 0 : Integer(p + 1);
}

Integer HTMLPosVar(const String& Sub, const String& Text, Integer& P) {
  P = Pos(Sub, Text);
  return P;
}

Integer HTMLPosUpperVar(const String& Sub, const String& Text, Integer& P) {
  // Text alone is upper-cased: a Sub with lower-case ASCII letters never matches.
  P = Pos(Sub, AsciiUpperStr(Text));
  return P;
}

bool HTMLReplaceNoCase(const String& Old, const String& New, String& Text) {
  Integer p = HTMLPosNoCase(Old, Text);
  if (p == 0) return false;
  Text.replace(size_t(p - 1), Old.size(), New);
  return true;
}

void HTMLStripMarkers(const String& Text, String& Result) {
  Result = Text;
  size_t p;
  while ((p = Result.find(u"<#")) != String::npos) {
    // Drops the bracket and keeps the #, then drops the next >: "<#b>" becomes "#b". Each round
    // removes a <, so the loop ends even without a >.
    Result.erase(p, 1);
    size_t e = Result.find(u'>', p);
    if (e != String::npos) Result.erase(e, 1);
  }
}

void HTMLLineBreaksToBR(const String& Text, bool ConvertCR, String& Result) {
  String r;
  r.reserve(Text.size());
  for (Char c : Text) {
    // A line break is taken from the CR alone: CR LF gives one BR, while a lone LF disappears and
    // joins its lines.
    if (c == 10) continue;
    if (c == 13) {
      if (ConvertCR) r += u"<BR>";
      continue;
    }
    r += c;
  }
  Result = std::move(r);
}

void HTMLDecodeEntities(const String& Text, String& Result) {
  // One pass, exact case: "&Eacute;" and "&eacute;" are different letters, and what decoding
  // produces is never decoded again, so encoding then decoding gives the text back.
  static const Entity basic[] = {{u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&amp;", u'&'}, {u"&quot;", u'"'}};
  String r;
  r.reserve(Text.size());
  for (size_t i = 0; i < Text.size();) {
    if (Text[i] == u'&') {
      auto matches = [&](const char16_t* name) { return Text.compare(i, std::char_traits<char16_t>::length(name), name) == 0; };
      const Entity* hit = nullptr;
      for (const Entity& e : basic)
        if (matches(e.Name)) hit = &e;
      for (Integer k = 0; !hit && k < HTMLEntityCodedCount; ++k)
        if (matches(kEntities[size_t(k)].Name)) hit = &kEntities[size_t(k)];
      if (hit) {
        // For "&amp;lt;" this adds & and the loop then copies "lt;" as plain characters, so the
        // result is "&lt;" and not a bracket. An unknown name keeps its & and passes through.
        r += hit->Ch;
        i += std::char_traits<char16_t>::length(hit->Name);
        continue;
      }
    }
    r += Text[i++];
  }
  Result = std::move(r);
}

void HTMLEncodeEntities(const String& Text, String& Result) { Result = EncodeChars(Text, true); }

void HTMLEncodeSpaces(const String& Text, String& Result) {
  Result = Text;
  ReplaceAllExact(Result, u" ", u"&nbsp;");
}

// Drops each < with everything up to the next >; a < that is never closed stays, with what follows
// it: "a<b>c<d" gives "ac<d".
void HTMLStripTags(const String& Text, String& Result) {
  String r;
  size_t i = 0;
  for (;;) {
    size_t lt = Text.find(u'<', i);
    if (lt == String::npos) break;
    size_t gt = Text.find(u'>', lt);
    if (gt == String::npos) break;
    r.append(Text, i, lt - i);
    i = gt + 1;
  }
  r.append(Text, i, String::npos);
  Result = std::move(r);
}

void HTMLToPlainText(const String& Text, String& Result) {
  String s = Text;
  // Breaks and rules become CR LF before the tags are stripped, since stripping would remove them
  // without a trace. Entities stay encoded.
  size_t p;
  while ((p = FindNoCase(u"<BR>", s)) != String::npos) s.replace(p, 4, u"\r\n");
  while ((p = FindNoCase(u"<HR>", s)) != String::npos) s.replace(p, 4, u"\r\n");
  HTMLStripTags(s, Result);
}

// Gives the 1-based position just after visible character N - 1, so in front of any tags before
// character N. In "a<b>c" N = 2 gives 2, the bracket, N = 3 (one past the end) gives 6 and N = 4
// gives 0. A > outside a tag counts as visible.
Integer HTMLVisibleIndexToPos(const String& Text, Integer N) {
  if (N <= 0) return 0;
  Integer visible = 0;
  bool inTag = false;
  for (Char c : Text) {
    if (c == u'<') inTag = true;
    else if (c == u'>' && inTag) inTag = false;
    else if (!inTag) ++visible;
  }
  if (N == visible + 1) return Integer(Text.size()) + 1;
  if (N > visible) return 0;
  if (N == 1) return 1;
  Integer count = 0;
  inTag = false;
  for (size_t i = 0; i < Text.size(); ++i) {
    Char c = Text[i];
    if (c == u'<') inTag = true;
    else if (c == u'>' && inTag) inTag = false;
    else if (!inTag && ++count == N - 1) return Integer(i) + 2;
  }
  return 0;
}

// From is 0-based and Found 1-based, so passing Found back as From goes on just after the first
// character of the match: "b" in "abcb" is found at 2, then from 2 at 4.
Integer HTMLFindFrom(const String& Sub, const String& Text, Integer From, Integer& Found,
                     bool CaseSensitive) {
  Found = 0;
  if (Sub.empty() || From < 0 || size_t(From) >= Text.size()) return 0;
  String tail = Text.substr(size_t(From));
  size_t p = CaseSensitive ? tail.find(Sub) : AnsiUpperCase(tail).find(AnsiUpperCase(Sub));
  if (p == String::npos) return 0;
  Found = Integer(p) + From + 1;
  return Found;
}

void HTMLMarkMatches(const String& Text, const String& Search, const String& Tag, bool CaseSensitive,
                     String& Result) {
  // An empty search would match everywhere without moving on.
  if (Search.empty()) {
    Result = Text;
    return;
  }
  String text = Text, search = Search, visible;
  HTMLStripTags(text, visible);
  Integer found = 0;
  if ((visible.find(u'<') != String::npos || visible.find(u'>') != String::npos) &&
      HTMLFindFrom(search, visible, 0, found, CaseSensitive) > 0) {
    // Brackets that are not tags are escaped, so the marks are the only tags and visible
    // positions mean the same in the text and in its visible form.
    ReplaceAllExact(visible, u"<", u"&lt;");
    ReplaceAllExact(visible, u">", u"&gt;");
    text = visible;
    ReplaceAllExact(search, u"<", u"&lt;");
    ReplaceAllExact(search, u">", u"&gt;");
  }
  // Matches are found in the visible text in one sweep and the marks are laid into the text in
  // a second one, so a long text with many matches stays linear.
  const String hay = CaseSensitive ? visible : AnsiUpperCase(visible);
  const String needle = CaseSensitive ? search : AnsiUpperCase(search);
  const String open = u"<" + Tag + u">", close = u"</" + Tag + u">";
  // Size + 2 because indexes start at 1 and a match at the end closes at size + 1.
  std::vector<String> marks(visible.size() + 2);  // by visible index N (mark goes before it)
  for (size_t p = hay.find(needle); p != String::npos; p = hay.find(needle, p + needle.size())) {
    // Appending matters where matches touch: for "a" in "aa" slot 2 gets the first closing tag and
    // then the second opening tag. The search goes on after the match, so matches do not overlap.
    marks[p + 1] += open;
    marks[p + 1 + needle.size()] += close;
  }
  Integer count = 0;
  bool inTag = false;
  for (Char c : text) {
    if (c == u'<') inTag = true;
    else if (c == u'>' && inTag) inTag = false;
    else if (!inTag) ++count;
  }
  const size_t last = size_t(count) + 1;  // marks here go to the very end
  String r;
  r.reserve(text.size() + 16);
  // Slot 1 is written before any leading tag and slot last after any trailing one, so a match on
  // the whole of "<b>a</b>" encloses both b tags.
  if (last > 1 && last - 1 < marks.size()) r += marks[1];
  count = 0;
  inTag = false;
  for (Char c : text) {
    r += c;
    if (c == u'<') inTag = true;
    else if (c == u'>' && inTag) inTag = false;
    else if (!inTag) {
      ++count;
      size_t n = size_t(count) + 1;
      if (n < last && n < marks.size()) r += marks[n];
    }
  }
  if (last < marks.size()) r += marks[last];
  Result = std::move(r);
}

// Marks go first and brackets are decoded after: the other way round, an escaped bracket pair in
// the text could turn into a mark and be removed. Tags of the same name that were not set as marks
// are removed too.
void HTMLUnmarkMatches(const String& Text, const String& Tag, String& Result) {
  String tag = AsciiUpperStr(Tag), s = Text;
  RemoveAllNoCase(s, u"<" + tag + u">");
  RemoveAllNoCase(s, u"</" + tag + u">");
  ReplaceAllExact(s, u"&lt;", u"<");
  ReplaceAllExact(s, u"&gt;", u">");
  Result = std::move(s);
}

// An attribute that is absent comes back empty. Type is upper-cased for the comparisons with RADIO
// and the like; Value and Prop are decoded, as HTMLSetControlValue encodes them.
void HTMLParseControlTag(const String& Tag, String& Type, String& ID, String& Value, String& Width,
                         String& Height, String& Prop, String& MaxLen) {
  const String upper = AsciiUpperStr(Tag);
  Type = AsciiUpperStr(AttributeValue(Tag, upper, u"TYPE="));
  Width = AttributeValue(Tag, upper, u"WIDTH=");
  Height = AttributeValue(Tag, upper, u"HEIGHT=");
  ID = AttributeValue(Tag, upper, u"ID=");
  HTMLDecodeEntities(AttributeValue(Tag, upper, u"VALUE="), Value);
  HTMLDecodeEntities(AttributeValue(Tag, upper, u"PROP="), Prop);
  MaxLen = AttributeValue(Tag, upper, u"MAXLEN=");
}

bool HTMLHasControls(const String& Text) { return FindNoCase(u"<CONTROL", Text) != String::npos; }

// An empty ID starts at the first control, otherwise the search starts after the control with that
// ID. NextID stays empty when ID is unknown or no edit control follows. It must not be the same
// string as ID, being cleared before ID is read.
void HTMLNextEditControlID(const String& Text, const String& ID, String& NextID) {
  NextID.clear();
  const auto controls = FindControls(Text);
  size_t i = 0;
  if (!ID.empty()) {
    while (i < controls.size() && controls[i].ID != ID) ++i;
    if (i == controls.size()) return;
    ++i;
  }
  for (; i < controls.size(); ++i) {
    const String& t = controls[i].Type;
    if (t != u"BUTTON" && t != u"CHECK" && t != u"RADIO") {
      NextID = controls[i].ID;
      return;
    }
  }
}

// Controls are listed from the unchanged Text, while HTMLSetControlValue finds each one again in
// Result by ID, because a rewritten tag can shift the ones after it.
void HTMLClearRadioControls(const String& Text, String& Result) {
  Result = Text;
  for (const ControlElement& c : FindControls(Text))
    if (c.Type == u"RADIO") HTMLSetControlValue(Result, c.ID, u"FALSE");
}

bool HTMLGetControlValue(const String& Text, const String& ID, String& Value) {
  for (const ControlElement& c : FindControls(Text))
    if (c.ID == ID) {
      Value = c.Value;
      return true;
    }
  Value.clear();
  return false;
}

void HTMLGetControlProp(const String& Text, const String& ID, String& Prop) {
  Prop.clear();
  for (const ControlElement& c : FindControls(Text))
    if (c.ID == ID) {
      Prop = c.Prop;
      return;
    }
}

Integer HTMLGetControlMaxLen(const String& Text, const String& ID) {
  for (const ControlElement& c : FindControls(Text))
    if (c.ID == ID) {
      // Text without leading digits gives 0, and "12px" gives 12; a negative number becomes 0.
      long v = std::strtol(UTF8Encode(c.MaxLen).c_str(), nullptr, 10);
      return v < 0 || v > 0x7FFFFFFF ? 0 : Integer(v);
    }
  return 0;
}

// Writes the whole tag anew from the parsed fields, so attributes that HTMLParseControlTag does
// not read are lost and the order is fixed. It returns after the first match, when the offsets of
// the other elements may no longer fit Text.
bool HTMLSetControlValue(String& Text, const String& ID, const String& Value) {
  for (const ControlElement& c : FindControls(Text)) {
    if (c.ID != ID) continue;
    String tag = u"<CONTROL ID=" + Quoted(c.ID) + u" VALUE=" + Quoted(EncodeChars(Value, true)) +
                 u" WIDTH=" + Quoted(c.Width) + u" TYPE=" + Quoted(c.Type);
    if (!c.Prop.empty()) tag += u" PROP=" + Quoted(EncodeChars(c.Prop, true));
    if (!c.MaxLen.empty()) tag += u" MAXLEN=" + Quoted(c.MaxLen);
    if (!c.Height.empty()) tag += u" HEIGHT=" + Quoted(c.Height);
    tag += u">";
    Text.replace(c.Start, c.End - c.Start, tag);
    return true;
  }
  return false;
}

// Gives one star for each UTF-16 unit, so a character outside the basic plane gives two.
void HTMLPasswordMask(const String& Text, String& Result) { Result.assign(Text.size(), u'*'); }
