/*
 * Rewrites strings for grid cells and for the forms they are exchanged in: line breaks folded into
 * one-line codes and back, quotes doubled and undoubled, links and names formatted, HTML wrapped
 * with byte offsets. Nothing is remembered between calls; results come back through reference
 * parameters, and several routines work in place. Those that build Result piece by piece clear it
 * before reading Text, so the two must be different strings. Encoders and decoders share marker
 * characters, so a marker changed in one must change in its partner too.
 */
#include "drawing/GridText.h"

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/lists/Grids.h"

namespace {

constexpr Char CR = 13, LF = 10;

void ReplaceAll(String& S, const String& From, const String& To) {
  // An empty From would match at every position and the loop would not end.
  if (From.empty()) return;
  size_t p = 0;
  while ((p = S.find(From, p)) != String::npos) {
    S.replace(p, From.size(), To);
    // Continues behind the inserted text, so a To that contains From is not replaced again.
    p += To.size();
  }
}

}  // namespace

// Only Text is upper-cased, so Sub must already be in upper case to match.
Integer UpperCasePos(const String& Sub, const String& Text) { return Pos(Sub, UpperCase(Text)); }

Integer PosVar(const String& Sub, const String& Text, Integer& P) {
  P = Pos(Sub, Text);
  return P;
}

Integer CharPosition(Char Ch, const String& Text) {
  size_t p = Text.find(Ch);
  return p == String::npos ? 0 : Integer(p + 1);
}

Integer CharPosVar(Char Ch, const String& Text, Integer& P) {
  Integer r = CharPosition(Ch, Text);
  // P keeps its old value when the character is absent, whereas PosVar overwrites P in that case
  // too.
  if (r > 0) P = r;
  return r;
}

Integer WidePos(const String& Sub, const String& Text) { return Pos(Sub, Text); }

Integer CountChar(Char Ch, const String& Text) {
  Integer n = 0;
  for (Char c : Text) n += c == Ch;
  return n;
}

// Moves the part before the first Sep into Token and drops the separator. Without a separator
// Token is empty and Text stays, so the last token must be taken from Text itself: "a;b" gives "a"
// and leaves "b", and the next call gives an empty Token with "b" still there.
void CutFirstToken(String& Text, const String& Sep, String& Token) {
  size_t p = Sep.empty() ? String::npos : Text.find(Sep);
  if (p == String::npos) {
    Token.clear();
    return;
  }
  Token = Text.substr(0, p);
  Text.erase(0, p + Sep.size());
}

// The lines are joined with nothing between them; a null list gives an empty result.
void ConcatStrings(TStrings* Lines, String& Result) {
  Result.clear();
  if (!Lines) return;
  for (Integer i = 0; i < Lines->Count(); ++i) Result += Lines->Strings(i);
}

bool CellInGridRect(const TGridRect& GridRect, Integer Col, Integer Row) {
  return GridRect.Left <= Col && Col <= GridRect.Right && GridRect.Top <= Row && Row <= GridRect.Bottom;
}

bool ParseRowColRef(const String& Text, TPoint& Cell) {
  String t = UpperCase(Text);
  // Four characters is the shortest reference, as in "R1C1".
  if (t.size() < 4 || t[0] != u'R') return false;
  size_t c = t.find(u'C');
  if (c == String::npos) return false;
  Integer row = 0, col = 0;
  // For "R12C3" the C is at index 3, so the row is the 2 characters from index 1 ("12") and the
  // column is "3". Cell is written only once both have parsed, so a failure leaves it unchanged.
  if (!TryStrToInt(t.substr(1, c - 1), row) || !TryStrToInt(t.substr(c + 1), col)) return false;
  Cell.X = col;
  Cell.Y = row;
  return true;
}

void DoubleQuoteChars(const String& Text, String& Result) {
  Result.clear();
  for (Char c : Text) {
    Result += c;
    if (c == u'"') Result += c;
  }
}

// Collapses pairs from left to right, the reverse of DoubleQuoteChars when Ch is the quote. A run
// of three becomes two: the first pair gives one and the odd character stays.
void UndoubleChar(Char Ch, const String& Text, String& Result) {
  if (Text.find(Ch) == String::npos) {
    Result = Text;
    return;
  }
  Result.clear();
  for (size_t i = 0; i < Text.size(); ++i) {
    Result += Text[i];
    if (Text[i] == Ch && i + 1 < Text.size() && Text[i + 1] == Ch) ++i;
  }
}

// Puts a vertical tab in place of each CR LF so the quoted text stays on one line; VTabToCRLF
// restores them. Quotes inside the text are not doubled here; DoubleQuoteChars does that.
void QuoteMultiLine(String& Text) {
  ReplaceAll(Text, String{CR, LF}, String(1, Char(11)));
  Text = u"\"" + Text + u"\"";
}

void VTabToCRLF(String& Text) { ReplaceAll(Text, String(1, Char(11)), String{CR, LF}); }

// Finds the first run of Ch that has odd length or touches the end of the text, and returns the
// 1-based position of the run's last character. In a""b"c with the quote as Ch, the pair is
// skipped and the single quote gives 5.
Integer FindUnpairedChar(Char Ch, const String& Text, Integer& P) {
  const size_t n = Text.size();
  size_t i = 0;
  while (i < n) {
    if (Text[i] != Ch) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < n && Text[j] == Ch) ++j;
    // A run [i, j): odd length before the end, or reaching the last character.
    if (j == n || (j - i) % 2 == 1) {
      // j is the 0-based index just past the run, which equals the 1-based position of its last
      // character.
      P = Integer(j);
      return P;
    }
    i = j;
  }
  P = 0;
  return 0;
}

Integer CountUnpairedChars(Char Ch, const String& Text) {
  Integer count = 0, p = 0;
  String rest = Text;
  while (!rest.empty() && FindUnpairedChar(Ch, rest, p) > 0) {
    ++count;
    // Cuts through the end of the run found, so the next search starts behind it. P is at least 1
    // here, so the rest shrinks and the loop ends.
    rest.erase(0, size_t(p));
  }
  return count;
}

void EncodeLineBreaks(const String& Text, String& Result) {
  if (Text.find_first_of(u"\r\n") == String::npos) {
    Result = Text;
    return;
  }
  // Every break is written as CR LF's pair of markers: a bare LF would end the line in the file
  // and a bare CR, without the LF marker that tells a decoder to look, would come back a tab.
  Result.clear();
  Result.reserve(Text.size() + 4);
  for (size_t i = 0; i < Text.size(); ++i) {
    const Char c = Text[i];
    if (c == CR || c == LF) {
      Result += Char(9);
      Result += Char(8);
      // CR LF is one break, so its LF is consumed here instead of producing a second pair of
      // markers.
      if (c == CR && i + 1 < Text.size() && Text[i + 1] == LF) ++i;
    } else {
      // A null character is stored as 1, which DecodeLineBreaks turns back into 0. Both routines
      // copy text without breaks or markers unchanged, so this exchange happens only in texts that
      // hold a break.
      Result += c == 0 ? Char(1) : c;
    }
  }
}

void DecodeLineBreaks(const String& Text, bool AllLines, String& Result) {
  Result = Text;
  if (Text.find(Char(8)) == String::npos) return;
  // A break is always written as the pair 9 8; a 9 on its own is a tab of the text.
  Result.clear();
  Result.reserve(Text.size());
  for (size_t i = 0; i < Text.size(); ++i) {
    const Char c = Text[i];
    if (c == 9 && i + 1 < Text.size() && Text[i + 1] == 8) {
      Result += CR;
      Result += LF;
      ++i;
    } else if (c == 8) {
      // An 8 without a 9 before it is read as a bare LF.
      Result += LF;
    } else {
      Result += c == 1 ? Char(0) : c;
    }
  }
  if (!AllLines) {
    String line;
    TakeFirstLine(Result, false, line);
    Result = line;
  }
}

// Splits at the first CR and swallows an LF right after it; an LF on its own does not end a line.
// Without a CR the whole text is the line and Text becomes empty, whatever KeepRest says.
void TakeFirstLine(String& Text, bool KeepRest, String& Line) {
  size_t p = Text.find(CR);
  if (p == String::npos) {
    Line = Text;
    Text.clear();
    return;
  }
  Line = Text.substr(0, p);
  size_t cut = p + 1;
  if (cut < Text.size() && Text[cut] == LF) ++cut;
  Text.erase(0, cut);
  if (!KeepRest) Text.clear();
}

// Counts CRs only, so an empty text has one line and a closing CR adds an empty last line.
Integer LineCount(const String& Text, bool MultiLine) { return MultiLine ? 1 + CountChar(CR, Text) : 1; }

// Only the CR is replaced; the LF of a CR LF pair stays behind the tag.
void LineBreaksToBR(const String& Text, String& Result) {
  Result = Text;
  if (Text.find(CR) != String::npos) ReplaceAll(Result, String(1, CR), u"<br>");
}

void EscapedNewlineToCR(const String& Text, String& Result) {
  Result = Text;
  ReplaceAll(Result, u"\\n", String(1, CR));
}

void CRToEscapedNewline(const String& Text, String& Result) {
  Result.clear();
  for (Char c : Text) {
    if (c == CR) Result += u"\\n";
    else if (c != LF) Result += c;
  }
}

void LineBreaksToTilde(String& Text) {
  String r;
  for (Char c : Text) {
    if (c == CR) r += u'~';
    else if (c != LF) r += c;
  }
  Text = r;
}

void TildeToLineBreaks(String& Text) {
  ReplaceAll(Text, u"~", String{CR, LF});
  // A lone "^" stands for an empty text.
  if (Text == u"^") Text.clear();
}

void StripCR(const String& Text, String& Result) {
  Result.clear();
  for (Char c : Text)
    if (c != CR) Result += c;
}

void CRToLF(const String& Text, String& Result) {
  Result = Text;
  for (Char& c : Result)
    if (c == CR) c = LF;
}

void CRLFToLF(String& Text) { ReplaceAll(Text, String{CR, LF}, String(1, LF)); }

void FillWithChar(String& Text, Char Ch) {
  for (Char& c : Text) c = Ch;
}

// The OEM bytes are read back as if they were ANSI, so the string holds one character per byte
// that looks wrong until OemToText reverses the two steps.
void TextToOem(String& Text) {
  AnsiString oem = UnicodeToCodePage(Text, CP_OEMCP);
  Text = CodePageToUnicode(std::string_view(oem.data(), oem.size()), CP_ACP);
}

void OemToText(String& Text) {
  AnsiString bytes = UnicodeToCodePage(Text, CP_ACP);
  Text = CodePageToUnicode(std::string_view(bytes.data(), bytes.size()), CP_OEMCP);
}

Integer CellTextKind(const String& Text, bool AllowHTML) {
  // The added space lets t[1] be read for a one-character text; only an empty text is then shorter
  // than 2.
  String t = Text + u" ";
  if (t.size() < 2) return 0;
  if (t[0] == u'=') return 3;
  if (t[0] == u'|' && t[1] == u'\\') {
    if (t.size() > 4 && t[3] == u'=' && t[4] == 0) return 3;
    return 5;
  }
  if (t[0] == u'{' && t[1] == u'\\') return 2;
  // The opening tags are matched in upper case only, so "<b>x" is plain while "<b>x</b>" counts as
  // HTML through its "</".
  if (AllowHTML && (t.find(u"</") != String::npos || t.find(u"<B") != String::npos || t.find(u"<I") != String::npos ||
                    t.find(u"<C") != String::npos))
    return 1;
  return 0;
}

bool IsURL(const String& Text) {
  return Text.find(u"://") != String::npos || Text.find(u"mailto:") != String::npos;
}

void StripURLProtocol(String& Text) {
  size_t p = Text.find(u"://");
  if (p != String::npos) {
    Text.erase(0, p + 3);
    return;
  }
  p = Text.find(u"mailto:");
  if (p != String::npos) Text.erase(0, p + 7);
}

bool MakeURLAnchor(const String& Text, const String& Prefix, String& Result) {
  String up = UpperCase(Text);
  if (Prefix.empty() || up.find(Prefix) == String::npos) return false;
  String esc;
  for (Char c : Text) {
    if (c == u'<') esc += u"&lt;";
    else if (c == u'>') esc += u"&gt;";
    else esc += c;
  }
  // Searched again because escaping shifts positions. The link runs to the first character outside
  // the allowed set; "&" is outside it, so an address followed by ">" ends before the "&gt;".
  size_t start = UpperCase(esc).find(Prefix);
  auto inUrlSet = [](Char c) {
    if (c > 255) return false;
    if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return true;
    return String(u"%()-./:@\\_{}").find(c) != String::npos;
  };
  size_t end = start;
  while (end < esc.size() && inUrlSet(esc[end])) ++end;
  String url = esc.substr(start, end - start);
  Result = esc.substr(0, start) + u"<a href=\"" + url + u"\">" + url + u"</a>" + esc.substr(end);
  return true;
}

// Writes each 16-bit character as two, high byte first, behind the "|\" prefix: "A" (0x0041)
// becomes 0 and 0x41.
void EscapeWideText(const String& WideText, String& Result) {
  Result = u"|\\";
  Result.reserve(2 + WideText.size() * 2);
  for (Char c : WideText) {
    Result += Char(c >> 8);
    Result += Char(c & 0xFF);
  }
}

void UnescapeWideText(const String& Text, String& WideResult) {
  if (Text.size() < 2 || Text[0] != u'|' || Text[1] != u'\\') {
    WideResult = Text;
    return;
  }
  WideResult.clear();
  // Needs a full pair, so an odd last character is dropped.
  for (size_t i = 2; i + 1 < Text.size(); i += 2) WideResult += Char(((Text[i] & 0xFF) << 8) | (Text[i + 1] & 0xFF));
}

void TextToClipboardHTML(String& Fragment) {
  // The clipboard holds the description as UTF-8: its offsets count those bytes.
  const String head = u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">"
                      u"<html><head><META http-equiv=Content-Type content=\"text/html; charset=utf-8\"></head><body>"
                      u"<!--StartFragment-->";
  const String tail = u"<!--EndFragment--></body></html>";
  auto bytes = [](const String& S) { return Integer(UTF8Encode(S).size()); };
  auto line = [](const String& Name, Integer V) { return Format(u"%s%.8d", {Name, V}) + String{CR, LF}; };
  // Every header line has a fixed width: the header's length is known before its numbers.
  const Integer startHtml = bytes(u"Version:1.0" + String{CR, LF} + line(u"StartHTML:", 0) + line(u"EndHTML:", 0) +
                                  line(u"StartFragment:", 0) + line(u"EndFragment:", 0));
  const Integer startFragment = startHtml + bytes(head);
  const Integer endFragment = startFragment + bytes(Fragment);
  String r = u"Version:1.0" + String{CR, LF};
  r += line(u"StartHTML:", startHtml);
  r += line(u"EndHTML:", endFragment + bytes(tail));
  r += line(u"StartFragment:", startFragment);
  r += line(u"EndFragment:", endFragment);
  Fragment = r + head + Fragment + tail;
}

bool IsNameSeparator(Char Ch) { return Ch == u' ' || Ch == u'\'' || Ch == u',' || Ch == u'-' || Ch == u'.'; }

// Capitalises the first letter after a separator and lowers the others, so "o'neil" becomes
// "O'Neil". The letter after "Mc" is also raised, at the start of the text and at the first " Mc"
// later on.
void MixedCaseText(const String& Text, String& Result) {
  Result.clear();
  bool capNext = true;
  const size_t n = Text.size();
  size_t mcEnd = String::npos;  // index of the character ending the first " Mc"
  for (size_t i = 0; i < n; ++i) {
    Char c = Text[i];
    if (IsNameSeparator(c)) {
      Result += c;
      capNext = true;
    } else {
      Result += capNext ? AnsiUpperChar(c) : AnsiLowerChar(c);
      capNext = false;
    }
    if (mcEnd == String::npos) {
      size_t p = Result.find(u" Mc");
      if (p != String::npos) mcEnd = p + 2;
    }
    // In "john mcdonald" the " Mc" is complete at index 6, so mcEnd equals i just there and the
    // following d becomes D.
    if (Result == u"Mc" || mcEnd == i) capNext = true;
    // Keeps closing numerals in capitals: "henry iii" becomes "Henry III". The limit leaves a
    // longer last word such as "Irwin" alone.
    if (i + 3 >= n) {  // within the last three characters
      if (Result.size() >= 2 && Result.compare(Result.size() - 2, 2, u" I") == 0) capNext = true;
      if (Result.size() >= 3 && Result.compare(Result.size() - 3, 3, u" II") == 0) capNext = true;
    }
  }
}
