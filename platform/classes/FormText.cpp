// Text form descriptions to the binary component stream and back.
#include "platform/classes/FormText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FilerInternal.h"
#include "platform/classes/Resources.h"
#include "platform/classes/Streams.h"
#include "platform/classes/internal/ClassesInternal.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Strings.h"

namespace {

// Characters per string piece and bytes per line of binary data in the text written.
constexpr size_t StringPiece = 64;
constexpr size_t BinaryLine = 32;

// Widens byte by byte, which is right only for 7-bit characters; the callers here pass digits,
// signs and number text.
String Ascii(std::string_view s) { return String(s.begin(), s.end()); }

String IntText(Int64 v) { return Ascii(std::to_string(v)); }

using ClassesInternal::IsIdentChar;
using ClassesInternal::IsIdentStart;
bool IsDigit(Char c) { return c >= '0' && c <= '9'; }
// Returns -1 for a character that is no hexadecimal digit, so callers use the sign as the test
// before they use the value.
int HexValue(Char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

using FilerInternal::MaxNesting;
using FilerInternal::SameIdent;

// Offsets in the binary stream of the entries and properties, with their lines in the text.
using TLineMap = std::vector<std::pair<Int64, Integer>>;

// ---------------------------------------------------------------------------------------------
// Text to binary

class TTextParser {
 public:
  TTextParser(const String& Text, TStream* Output, TLineMap* Lines)
      : FText(Text), FOutput(Output), FWriter(Output), FLines(Lines) {}

  // Each parse method expects its first token to be current already and leaves the token after its
  // construct current, so Next has to run before ParseObject. Output is written while parsing, so
  // an error can leave a partial stream behind.
  void Run() {
    Next();
    FWriter.WriteSignature();
    ParseObject(0);
    if (FKind != tEnd) Fail(u"End of text expected but " + Describe() + u" found");
  }

 private:
  // The kind decides which field holds the token: FToken for symbols and characters, FValue for
  // strings, FInt for integers, FFloat with FSuffix for floats.
  enum TKind { tEnd, tSymbol, tString, tInteger, tFloat, tChar };

  // AtLine 0 stands for the line of the current token; lines count from 1, so 0 is free for this.
  [[noreturn]] void Fail(const String& Message, Integer AtLine = 0) {
    throw EParserError(Message + u" on line " + IntText(AtLine ? AtLine : FTokenLine));
  }

  String Describe() const {
    switch (FKind) {
      case tEnd: return u"end of text";
      case tSymbol: return u"'" + FToken + u"'";
      case tString: return u"a string";
      case tInteger:
      case tFloat: return u"number " + FToken;
      case tChar: return u"'" + FToken + u"'";
    }
    return String();
  }

  [[noreturn]] void Expected(const String& What) { Fail(What + u" expected but " + Describe() + u" found"); }

  // Gives 0 past the end, the same as a zero character in the text would; AtEnd tells the two
  // apart.
  Char Peek(size_t Ahead = 0) const {
    return FPos + Ahead < FText.size() ? FText[FPos + Ahead] : Char(0);
  }
  bool AtEnd() const { return FPos >= FText.size(); }

  void SkipBlanks() {
    while (!AtEnd()) {
      Char c = FText[FPos];
      if (c == '\n') {
        ++FLine;
      } else if (c == '\r') {
        // A CR followed by LF is not counted, since the LF will be; a CR on its own is a line
        // break.
        if (Peek(1) != '\n') ++FLine;
      } else if (c != ' ' && c != '\t' && c != '\f' && c != '\v' && c != 0xFEFF) {
        break;
      }
      ++FPos;
    }
  }

  // Quoted runs and # codes that touch form one value: 'It''s'#13#10 gives It's, CR, LF. A blank
  // between them ends the token, and then '+' is needed to join the pieces.
  void ScanString() {
    FKind = tString;
    FValue.clear();
    for (;;) {
      Char c = Peek();
      if (c == '\'' && !AtEnd()) {
        ++FPos;
        for (;;) {
          if (AtEnd() || Peek() == '\n' || Peek() == '\r') Fail(u"Unterminated string");
          Char d = FText[FPos++];
          if (d == '\'') {
            // A doubled quote stands for one quote character; a single one closes the run.
            if (Peek() == '\'' && !AtEnd()) {
              FValue += u'\'';
              ++FPos;
              continue;
            }
            break;
          }
          FValue += d;
        }
      } else if (c == '#' && !AtEnd()) {
        ++FPos;
        uint32_t code = 0;
        size_t digits = 0;
        if (Peek() == '$') {
          ++FPos;
          while (!AtEnd() && HexValue(Peek()) >= 0) {
            code = code * 16 + uint32_t(HexValue(FText[FPos++]));
            // Testing after every digit keeps the next multiplication within 32 bits, however many
            // digits follow.
            if (code > 0x10FFFF) Fail(u"Invalid character code");
            ++digits;
          }
        } else {
          while (!AtEnd() && IsDigit(Peek())) {
            code = code * 10 + uint32_t(FText[FPos++] - '0');
            if (code > 0x10FFFF) Fail(u"Invalid character code");
            ++digits;
          }
        }
        if (digits == 0) Fail(u"Invalid character code");
        // Codes beyond 16 bits become a surrogate pair: #128512 is 0x1F600, less 0x10000 is
        // 0xF600, which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (code > 0xFFFF) {
          code -= 0x10000;
          FValue += Char(0xD800 + (code >> 10));
          FValue += Char(0xDC00 + (code & 0x3FF));
        } else {
          FValue += Char(code);
        }
      } else {
        break;
      }
    }
  }

  // Scans a magnitude only. A minus sign is a token of its own, which ParseValue handles and
  // WriteNumber applies.
  void ScanNumber() {
    size_t start = FPos;
    if (Peek() == '$') {
      ++FPos;
      uint64_t v = 0;
      size_t digits = 0;
      while (!AtEnd() && HexValue(Peek()) >= 0) {
        // If any of the top four bits is set, another digit would push it out. Sixteen significant
        // digits still fit here; WriteNumber then applies the signed range.
        if (v >> 60) Fail(u"Integer out of range");
        v = v * 16 + uint64_t(HexValue(FText[FPos++]));
        ++digits;
      }
      if (digits == 0 || (!AtEnd() && IsIdentChar(Peek()))) {
        FToken = FText.substr(start, FPos - start);
        Fail(u"Invalid number " + FToken);
      }
      FKind = tInteger;
      FInt = v;
      FToken = FText.substr(start, FPos - start);
      return;
    }
    bool isFloat = false;
    while (IsDigit(Peek()) && !AtEnd()) ++FPos;
    // A dot belongs to the number only when a digit follows; otherwise it is left to be the next
    // token.
    if (Peek() == '.' && IsDigit(Peek(1))) {
      isFloat = true;
      ++FPos;
      while (IsDigit(Peek()) && !AtEnd()) ++FPos;
    }
    if ((Peek() == 'e' || Peek() == 'E') &&
        (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
      isFloat = true;
      // Steps over the E and the sign or first digit after it; the loop takes the remaining
      // digits.
      FPos += 2;
      while (IsDigit(Peek()) && !AtEnd()) ++FPos;
    }
    // Taken before the suffix is looked at, so that the conversion below sees the bare number.
    FToken = FText.substr(start, FPos - start);
    FSuffix = 0;
    Char s = Peek();
    // A suffix letter makes a float even of plain digits, so 12c is a currency value. It counts
    // only if no further identifier character follows.
    if (!AtEnd() && (s == 's' || s == 'S' || s == 'c' || s == 'C' || s == 'd' || s == 'D') &&
        !IsIdentChar(Peek(1))) {
      // Setting bit 0x20 turns the letter to lower case, the form WriteNumber compares with.
      FSuffix = Char(s | 0x20);
      isFloat = true;
      ++FPos;
    }
    if (!AtEnd() && IsIdentChar(Peek())) {
      FToken = FText.substr(start, FPos - start + 1);
      Fail(u"Invalid number " + FToken);
    }
    if (isFloat) {
      FKind = tFloat;
      // Nothing is lost in narrowing, as the token holds just digits, a dot, an E and a sign. The
      // conversion ignores the locale, and the whole token must be used up.
      std::string narrow(FToken.begin(), FToken.end());
      auto r = std::from_chars(narrow.data(), narrow.data() + narrow.size(), FFloat);
      if (r.ec != std::errc() || r.ptr != narrow.data() + narrow.size() || !std::isfinite(FFloat))
        Fail(u"Invalid number " + FToken);
    } else {
      FKind = tInteger;
      uint64_t v = 0;
      for (Char c : FToken) {
        // The limit is 1844674407370955160, so v * 10 + 9 is at most 18446744073709551609 and
        // cannot wrap. The few larger 64-bit values refused here lie outside the Int64 range
        // anyway.
        if (v > (UINT64_MAX - 9) / 10) Fail(u"Integer out of range");
        v = v * 10 + uint64_t(c - '0');
      }
      FInt = v;
    }
  }

  // Moves to the next token, overwriting the fields of the current one; callers that still need a
  // name or string copy it first.
  void Next() {
    SkipBlanks();
    // Set after the blanks and before scanning, so messages and the line map use the line where
    // the token starts.
    FTokenLine = FLine;
    if (AtEnd()) {
      FKind = tEnd;
      FToken.clear();
      return;
    }
    Char c = FText[FPos];
    if (IsIdentStart(c)) {
      size_t start = FPos;
      while (!AtEnd() && IsIdentChar(Peek())) ++FPos;
      FKind = tSymbol;
      FToken = FText.substr(start, FPos - start);
    } else if (c == '\'' || c == '#') {
      ScanString();
    } else if (IsDigit(c) || c == '$') {
      ScanNumber();
    } else if (String(u"=:[](),<>{}+-.").find(c) != String::npos) {
      FKind = tChar;
      FToken = String(1, c);
      ++FPos;
    } else {
      FToken = (c >= 32 && c < 127) ? String(1, c) : u"#" + IntText(c);
      Fail(u"Invalid character '" + FToken + u"'");
    }
  }

  bool IsChar(Char c) const { return FKind == tChar && FToken[0] == c; }
  bool IsSymbol(const Char* s) const { return FKind == tSymbol && SameIdent(FToken, s); }
  // These words end the properties of an object in ParseObject, so no property name there can
  // begin with one of them.
  bool IsEntryKeyword() const {
    return IsSymbol(u"object") || IsSymbol(u"inherited") || IsSymbol(u"inline");
  }

  String ExpectIdent() {
    if (FKind != tSymbol) Expected(u"Identifier");
    String s = FToken;
    Next();
    return s;
  }
  void ExpectChar(Char c) {
    if (!IsChar(c)) Expected(u"'" + String(1, c) + u"'");
    Next();
  }

  // Called before anything of the entry is written, so the offset is where it begins and the list
  // stays in the ascending order LineAt relies on.
  void Mark() {
    if (FLines) FLines->emplace_back(FOutput->Position(), FTokenLine);
  }

  // Objects, lists and collections share one counter, as each adds to the recursion. Each lowers
  // it on its normal way out; after an exception parsing does not go on.
  void Enter() {
    if (++FDepth > MaxNesting) Fail(u"Nesting too deep");
  }

  // The text puts the name before the class, the stream the class before the name. After them come
  // the properties, a list end, the nested objects and a second list end.
  void ParseObject(Integer Depth) {
    Enter();
    TFilerFlags flags = 0;
    if (IsSymbol(u"inherited")) flags = ffInherited;
    else if (IsSymbol(u"inline")) flags = ffInline;
    else if (!IsSymbol(u"object")) Expected(u"'object'");
    Mark();
    Next();
    String name = ExpectIdent();
    String className;
    if (IsChar(':')) {
      Next();
      className = ExpectIdent();
    } else {
      // A lone identifier is the class: "object TPanel" has class TPanel and an empty name.
      className = name;
      name.clear();
    }
    Integer childPos = 0;
    if (IsChar('[')) {
      Next();
      // The limit keeps the cast to Integer from changing the value. A negative position fails as
      // well, because '-' arrives as a separate token.
      if (FKind != tInteger || FInt > uint64_t(INT32_MAX)) Expected(u"Child position");
      childPos = Integer(FInt);
      flags |= ffChildPos;
      Next();
      ExpectChar(']');
    }
    // The prefix comes first in the stream but depends on the child position at the end of the
    // header, so nothing is written until the header has been read.
    FWriter.WritePrefix(flags, childPos);
    FWriter.WriteStr(className);
    FWriter.WriteStr(name);
    while (FKind == tSymbol && !IsEntryKeyword() && !IsSymbol(u"end")) ParseProperty();
    // Written even when there are no properties, because the reading side finds the start of the
    // nested objects by this mark.
    FWriter.WriteListEnd();
    while (IsEntryKeyword()) ParseObject(Depth + 1);
    FWriter.WriteListEnd();
    // A property placed after a nested object ends up here and is refused.
    if (!IsSymbol(u"end")) Expected(u"'end'");
    Next();
    --FDepth;
  }

  // Dotted parts are joined to one name, so Font . Size is written as the single string Font.Size.
  void ParseProperty() {
    Mark();
    String name = ExpectIdent();
    while (IsChar('.')) {
      Next();
      name += u"." + ExpectIdent();
    }
    ExpectChar('=');
    FWriter.WriteStr(name);
    ParseValue();
  }

  void WriteNumber(bool Negative) {
    if (FKind == tInteger) {
      if (Negative) {
        // The negative side reaches one further: 9223372036854775808 is accepted with a minus and
        // gives the lowest Int64. Subtracting as unsigned avoids signed overflow.
        if (FInt > uint64_t(INT64_MAX) + 1) Fail(u"Integer out of range");
        FWriter.WriteInteger(Int64(0 - FInt));
      } else {
        if (FInt > uint64_t(INT64_MAX)) Fail(u"Integer out of range");
        FWriter.WriteInteger(Int64(FInt));
      }
    } else {
      Extended v = Negative ? -FFloat : FFloat;
      switch (FSuffix) {
        case 's':
          // Tested before the cast, since converting a value beyond the range of Single is
          // undefined.
          if (std::fabs(v) > 3.4028234663852886e38L) Fail(u"Invalid number " + FToken);
          FWriter.WriteSingle(Single(v));
          break;
        case 'c': {
          // Currency is held in ten-thousandths, so 12.5c becomes 125000. The bound, a little
          // below the Int64 maximum, keeps llround in range, and an infinite product fails it too.
          Extended raw = v * 10000;
          if (!(std::fabs(raw) < 9.2e18L)) Fail(u"Invalid number " + FToken);
          FWriter.WriteCurrency(Currency::FromRaw(Int64(std::llround(raw))));
          break;
        }
        case 'd':
          if (std::fabs(v) > 1.7976931348623157e308L) Fail(u"Invalid number " + FToken);
          FWriter.WriteDate(TDateTime(v));
          break;
        default: FWriter.WriteFloat(v);
      }
    }
    Next();
  }

  // A string, pieces joined with '+' included.
  void ParseString() {
    // A copy is needed because Next replaces FValue when another string follows.
    String s = FValue;
    Next();
    while (IsChar('+')) {
      Next();
      if (FKind != tString) Expected(u"String");
      s += FValue;
      Next();
    }
    FWriter.WriteString(s);
  }

  // An identifier, dotted names included.
  void ParseIdent() {
    // Catches a property whose value was left out, where the closing "end" would otherwise be
    // taken as the value.
    if (IsSymbol(u"end")) Expected(u"Value");
    String ident = FToken;
    Next();
    while (IsChar('.')) {
      Next();
      ident += u"." + ExpectIdent();
    }
    FWriter.WriteIdent(ident);
  }

  // [a, b]: a set's element names.
  void ParseSet() {
    // The names are gathered first because the writer takes them in one call; [] passes an empty
    // list. After a comma a name must follow.
    Next();
    std::vector<String> names;
    if (!IsChar(']')) {
      names.push_back(ExpectIdent());
      while (IsChar(',')) {
        Next();
        names.push_back(ExpectIdent());
      }
    }
    ExpectChar(']');
    FWriter.WriteSetNames(names);
  }

  // (a b c): a list of values.
  void ParseList() {
    Enter();
    Next();
    FWriter.WriteListBegin();
    while (!IsChar(')')) {
      // Names the missing parenthesis; without this test ParseValue would report a missing value
      // instead.
      if (FKind == tEnd) Expected(u"')'");
      ParseValue();
    }
    FWriter.WriteListEnd();
    Next();
    --FDepth;
  }

  // <item ... end item[n] ... end>: a collection's items with their properties.
  void ParseCollection() {
    Enter();
    Next();
    FWriter.WriteValue(vaCollection);
    while (!IsChar('>')) {
      if (!IsSymbol(u"item")) Expected(u"'item'");
      Next();
      // The index is optional and is written ahead of the item's list start. ConvertValue
      // recognises it by finding an integer where the list would begin.
      if (IsChar('[')) {
        Next();
        if (FKind != tInteger || FInt > uint64_t(INT32_MAX)) Expected(u"Item index");
        FWriter.WriteInteger(Integer(FInt));
        Next();
        ExpectChar(']');
      }
      FWriter.WriteListBegin();
      while (FKind == tSymbol && !IsSymbol(u"end")) ParseProperty();
      if (!IsSymbol(u"end")) Expected(u"'end'");
      FWriter.WriteListEnd();
      Next();
    }
    FWriter.WriteListEnd();
    Next();
    --FDepth;
  }

  // {...}: hexadecimal digits up to the closing brace, blanks and line breaks allowed.
  void ParseBinary() {
    // Reads characters directly instead of tokens, since digits such as 0A or 1E5 would be scanned
    // as numbers. This works because FPos stands just behind the brace while the brace is the
    // current token.
    TBytes data;
    int high = -1;
    Integer startLine = FTokenLine;
    for (;;) {
      SkipBlanks();
      if (AtEnd()) Fail(u"Unterminated binary data", startLine);
      Char c = FText[FPos++];
      if (c == '}') break;
      int v = HexValue(c);
      if (v < 0) {
        // Moves the reported line from the opening brace to the line of the wrong character.
        FTokenLine = FLine;
        Fail(u"Invalid binary data");
      }
      // The first digit waits in high until its partner arrives, even across a line break: 4 then
      // F gives 4 * 16 + 15 = 79.
      if (high < 0) {
        high = v;
      } else {
        data.push_back(Byte(high * 16 + v));
        high = -1;
      }
    }
    if (high >= 0) Fail(u"Odd number of digits in binary data", startLine);
    FWriter.WriteBinary(data.data(), Int64(data.size()));
    Next();
  }

  void ParseValue() {
    switch (FKind) {
      case tInteger:
      case tFloat: WriteNumber(false); return;
      case tString: ParseString(); return;
      case tSymbol: ParseIdent(); return;
      case tChar: break;
      case tEnd: Expected(u"Value");
    }
    switch (FToken[0]) {
      case '-':
        Next();
        // Only a number may follow the minus, so --5 and -Name are refused, while blanks after the
        // sign are accepted.
        if (FKind != tInteger && FKind != tFloat) Expected(u"Number");
        WriteNumber(true);
        return;
      case '[': ParseSet(); return;
      case '(': ParseList(); return;
      case '<': ParseCollection(); return;
      case '{': ParseBinary(); return;
      default: Expected(u"Value");
    }
  }

  // A reference, so the text must outlive the parser.
  const String& FText;
  // The same stream FWriter writes to, kept for the positions Mark records.
  TStream* FOutput;
  TWriter FWriter;
  TLineMap* FLines;
  // Index of the first character after the current token.
  size_t FPos = 0;
  Integer FLine = 1;
  Integer FTokenLine = 1;
  Integer FDepth = 0;
  TKind FKind = tEnd;
  String FToken;
  String FValue;
  // Magnitude without sign; WriteNumber checks the signed range.
  uint64_t FInt = 0;
  Extended FFloat = 0;
  Char FSuffix = 0;
};

// ---------------------------------------------------------------------------------------------
// Binary to text

template <class F>
String ShortestFloat(F v) {
  // Infinities and NaN have no form that ScanNumber could read back.
  if (!std::isfinite(v)) throw EReadError(u"Invalid floating point value in stream");
  char buf[128];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c == 'e') c = 'E';
  // Keeps a whole value a float: 3 is written as 3.0, as a plain 3 would be read back as an
  // integer.
  if (s.find('.') == std::string::npos && s.find('E') == std::string::npos) s += ".0";
  return Ascii(s);
}

String CurrencyText(Currency c) {
  Int64 raw = c.Value;
  bool neg = raw < 0;
  // Negating as unsigned also works for the lowest Int64, whose magnitude has no signed form.
  uint64_t u = neg ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
  std::string frac = std::to_string(u % 10000);
  // Restores the leading zeros of the fraction: raw 10050 leaves 50, padded to 0050 and trimmed to
  // 005, giving 1.005c. One digit is kept, so raw 10000 gives 1.0c.
  frac.insert(0, 4 - frac.size(), '0');
  while (frac.size() > 1 && frac.back() == '0') frac.pop_back();
  return Ascii((neg ? "-" : "") + std::to_string(u / 10000) + "." + frac + "c");
}

// Characters written as #nnn rather than literally: controls, quotes' neighbours that would be
// invisible (bidi and zero-width formatting marks) and unpaired surrogates.
bool NeedsCode(const String& s, size_t i) {
  Char c = s[i];
  if (c < 32 || (c >= 127 && c < 160)) return true;
  if ((c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
      c == 0xFEFF || c == 0x00AD)
    return true;
  // Both halves of a proper pair return false, each by looking at its neighbour, so the pair is
  // written literally.
  if (c >= 0xD800 && c <= 0xDBFF) return !(i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF);
  if (c >= 0xDC00 && c <= 0xDFFF) return !(i > 0 && s[i - 1] >= 0xD800 && s[i - 1] <= 0xDBFF);
  return false;
}

// Closes the quotes before a code and reopens them after it, with no '+' between, as ScanString
// joins touching parts.
String QuoteString(const String& s) {
  if (s.empty()) return u"''";
  String out;
  bool open = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (NeedsCode(s, i)) {
      if (open) out += u'\'';
      open = false;
      out += u"#" + IntText(s[i]);
    } else {
      if (!open) out += u'\'';
      open = true;
      if (s[i] == '\'') out += u'\'';
      out += s[i];
    }
  }
  if (open) out += u'\'';
  return out;
}

// Walks the stream in the order TTextParser writes it and appends the text to FOut. The input must
// stand at the signature, and one object serves one Run, which moves the text out.
class TTextWriter {
 public:
  explicit TTextWriter(TStream* Input) : FReader(Input) {}

  String Run() {
    FReader.ReadSignature();
    ConvertObject(0);
    return std::move(FOut);
  }

 private:
  void NewLine(Integer Indent) {
    FOut += u'\n';
    FOut.append(size_t(Indent), u' ');
  }

  void Enter() {
    if (++FDepth > MaxNesting) throw EReadError(u"Invalid stream format");
  }

  void ConvertObject(Integer Indent) {
    Enter();
    TFilerFlags flags = 0;
    Integer childPos = 0;
    FReader.ReadPrefix(flags, childPos);
    String className = FReader.ReadStr();
    String name = FReader.ReadStr();
    FOut.append(size_t(Indent), u' ');
    FOut += (flags & ffInherited) ? u"inherited " : (flags & ffInline) ? u"inline " : u"object ";
    // An unnamed component gets its class alone, which ParseObject takes back as the class.
    FOut += name.empty() ? className : name + u": " + className;
    if (flags & ffChildPos) FOut += u" [" + IntText(childPos) + u"]";
    FOut += u'\n';
    while (!FReader.EndOfList()) ConvertProperty(Indent + 2);
    FReader.ReadListEnd();
    while (!FReader.EndOfList()) ConvertObject(Indent + 2);
    FReader.ReadListEnd();
    FOut.append(size_t(Indent), u' ');
    FOut += u"end\n";
    --FDepth;
  }

  void ConvertProperty(Integer Indent) {
    FOut.append(size_t(Indent), u' ');
    FOut += FReader.ReadStr() + u" = ";
    ConvertValue(Indent);
    FOut += u'\n';
  }

  void ConvertString(const String& s, Integer Indent) {
    if (s.size() <= StringPiece) {
      FOut += QuoteString(s);
      return;
    }
    size_t i = 0;
    while (i < s.size()) {
      // 150 characters give pieces of 64, 64 and 22, which ParseString joins again. Each piece is
      // quoted by itself, so a pair cut in two would look unpaired to NeedsCode and be written as
      // codes.
      size_t n = std::min(StringPiece, s.size() - i);
      // Keep a surrogate pair in one piece.
      if (i + n < s.size() && s[i + n - 1] >= 0xD800 && s[i + n - 1] <= 0xDBFF) ++n;
      if (i > 0) {
        FOut += u" +";
        NewLine(Indent + 2);
      }
      FOut += QuoteString(s.substr(i, n));
      i += n;
    }
  }

  // NextValue only looks at the type; the read call in each case consumes the value, so every case
  // must read exactly one.
  void ConvertValue(Integer Indent) {
    TValueType t = FReader.NextValue();
    switch (t) {
      case vaList: {
        Enter();
        FReader.ReadListBegin();
        FOut += u'(';
        while (!FReader.EndOfList()) {
          NewLine(Indent + 2);
          ConvertValue(Indent + 2);
        }
        FReader.ReadListEnd();
        FOut += u')';
        --FDepth;
        return;
      }
      case vaInt8:
      case vaInt16:
      case vaInt32:
      case vaInt64: FOut += IntText(FReader.ReadInt64()); return;
      case vaExtended: FOut += ShortestFloat(FReader.ReadFloat()); return;
      // Narrowed first, so the shortest digits are those of a double: 0.1 stays 0.1 rather than
      // showing the extra digits a wider type would need.
      case vaDouble: FOut += ShortestFloat(double(FReader.ReadFloat())); return;
      case vaSingle: FOut += ShortestFloat(FReader.ReadSingle()) + u"s"; return;
      case vaCurrency: FOut += CurrencyText(FReader.ReadCurrency()); return;
      case vaDate: FOut += ShortestFloat(FReader.ReadDate()) + u"d"; return;
      case vaString:
      case vaLString:
      case vaWString:
      case vaUTF8String: ConvertString(FReader.ReadString(), Indent); return;
      case vaIdent:
      case vaFalse:
      case vaTrue:
      case vaNil:
      case vaNull: FOut += FReader.ReadIdent(); return;
      case vaBinary: {
        TBytes data = FReader.ReadBinary();
        FOut += u'{';
        for (size_t i = 0; i < data.size(); i += BinaryLine) {
          NewLine(Indent + 2);
          FOut += BytesToHex(data.data() + i, std::min(BinaryLine, data.size() - i));
        }
        FOut += u'}';
        return;
      }
      case vaSet: {
        std::vector<String> names = FReader.ReadSetNames();
        FOut += u'[';
        for (size_t i = 0; i < names.size(); ++i) {
          if (i) FOut += u", ";
          FOut += names[i];
        }
        FOut += u']';
        return;
      }
      case vaCollection: {
        Enter();
        // Consumes the collection mark itself, leaving the reader at the first item or the list
        // end.
        FReader.ReadValue();
        FOut += u'<';
        while (!FReader.EndOfList()) {
          NewLine(Indent + 2);
          FOut += u"item";
          TValueType n = FReader.NextValue();
          if (n == vaInt8 || n == vaInt16 || n == vaInt32) FOut += u" [" + IntText(FReader.ReadInteger()) + u"]";
          FReader.ReadListBegin();
          FOut += u'\n';
          while (!FReader.EndOfList()) ConvertProperty(Indent + 4);
          FReader.ReadListEnd();
          FOut.append(size_t(Indent + 2), u' ');
          FOut += u"end";
        }
        FReader.ReadListEnd();
        FOut += u'>';
        --FDepth;
        return;
      }
    }
  }

  TReader FReader;
  String FOut;
  Integer FDepth = 0;
};

// A byte-order mark (UTF-8, UTF-16LE or BE) chooses the encoding; without one it is UTF-8.
String DecodeText(const Byte* Data, size_t Size) {
  TEncoding* encoding = nullptr;
  // The length of the mark is skipped, so it does not become part of the text.
  const Integer preamble = TEncoding::GetBufferEncoding(Data, Size, encoding, TEncoding::UTF8());
  return encoding->GetString(Data + preamble, Size - size_t(preamble));
}

Integer LineAt(const TLineMap& Lines, Int64 Position) {
  Integer line = 0;
  for (const auto& [offset, l] : Lines) {
    if (offset >= Position) break;
    line = l;
  }
  return line;
}

}  // namespace

void ObjectTextToBinary(const String& Text, TStream* Output) {
  TTextParser(Text, Output, nullptr).Run();
}

void ObjectTextToBinary(TStream* Input, TStream* Output) {
  const TBytes bytes = ReadAllBytes(Input);
  String text = DecodeText(bytes.data(), bytes.size());
  ObjectTextToBinary(text, Output);
}

String ObjectBinaryToText(TStream* Input) { return TTextWriter(Input).Run(); }

void ObjectBinaryToText(TStream* Input, TStream* Output) {
  // No byte-order mark is added; DecodeText takes unmarked bytes as UTF-8.
  std::string utf8 = UTF8Encode(ObjectBinaryToText(Input));
  Output->WriteBuffer(utf8.data(), Int64(utf8.size()));
}

// With an Instance the description is read into it and Owner is ignored. Otherwise the new
// component goes to Owner or, when there is none, to the caller to free.
TComponent* ReadComponentFromText(const String& Text, TComponent* Instance, TComponent* Owner) {
  TMemoryStream binary;
  TLineMap lines;
  // Stays outside the try block because parser errors already carry their line.
  TTextParser(Text, &binary, &lines).Run();
  binary.SetPosition(0);
  TComponent* result = nullptr;
  try {
    TReader reader(&binary);
    result = reader.ReadRootComponent(Instance);
  } catch (Exception& e) {
    // How far the stream was read when the error arose leads back to a line of the text; with 0
    // the message stays as it is.
    if (Integer line = LineAt(lines, binary.Position()))
      e.SetMessage(e.Message() + u" on line " + IntText(line));
    throw;
  }
  if (!Instance && Owner) {
    // Holds the new component until the owner has it, so it is freed if InsertComponent throws.
    std::unique_ptr<TComponent> made(result);
    Owner->InsertComponent(result);
    made.release();  // the owner frees it now
  }
  return result;
}

String WriteComponentToText(TComponent* Instance) {
  TMemoryStream binary;
  WriteComponentToStream(&binary, Instance);
  // Writing leaves the position at the end, so it is set back before reading.
  binary.SetPosition(0);
  return ObjectBinaryToText(&binary);
}

bool FormResourceExists(const String& ResourceName) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  return FindResource(ResourceName, RT_FORMS, data, size);
}

void ReadFormResource(TComponent* Instance, const String& ResourceName) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!FindResource(ResourceName, RT_FORMS, data, size))
    throw EResNotFound(u"Resource " + ResourceName + u" not found");
  String text = DecodeText(data, size);
  try {
    ReadComponentFromText(text, Instance);
  } catch (Exception& e) {
    e.SetMessage(e.Message() + u" in form description " + ResourceName);
    throw;
  }
}
