/*
 * Cuts script text into words, numbers, strings and single characters on request, by moving one
 * shared position over it. SetText must come first: it stores the text, rewinds the position and
 * drops the old line table. The word, number and string routines first skip blanks and comments if
 * so set, scan ahead from there, and move the position past what they accept. Characters are read
 * through a bounds-checked accessor that answers NUL outside the text, which is what ends the
 * digit loops. The line table converts between positions and row/column pairs and is built at most
 * once per text.
 */
#include "report/script/Lexer.h"

#include <algorithm>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

TESSOR_IMPLEMENT_CLASS(TfsParser, TObject)

namespace {

bool IsDigit(Char C) { return C >= u'0' && C <= u'9'; }

bool IsHexDigit(Char C) {
  return IsDigit(C) || (C >= u'A' && C <= u'F') || (C >= u'a' && C <= u'f');
}

bool IsPunctuation(Char C) {
  return (C >= 33 && C <= 47) || (C >= 58 && C <= 64) || (C >= 91 && C <= 96) ||
         (C >= 123 && C <= 126);
}

// A character code from digits, as the platform's integer conversion reads it: a value that
// does not fit in 32 bits raises EConvertError. Codes above 65535 keep their low 16 bits.
Char CodeFromDigits(const String& Digits, bool Hex) {
  // Digits come without any prefix, and "$" marks them as hexadecimal for StrToInt. 65 decimal and
  // 41 hexadecimal both give "A", and so does 65601, which is 65536 + 65.
  const Integer Code = StrToInt(Hex ? u"$" + Digits : Digits);
  return Char(Cardinal(Code) & 0xFFFF);
}

// Splits "opener,closer" by the platform's comma-text rules.
void SplitPair(const String& Value, String& Opener, String& Closer) {
  TStringList L;
  L.SetCommaText(Value);
  // A pair without a closer leaves Closer empty. StartsAt never matches an empty string, so such a
  // comment runs to the end of the text.
  Opener = L.Count() > 0 ? L.Strings(0) : String();
  Closer = L.Count() > 1 ? L.Strings(1) : String();
}

}  // namespace

TfsParser::TfsParser() : FKeywords(std::make_unique<TStringList>()) {
  // IsKeyWord looks words up with Find, which needs the list sorted; ignoring duplicates also
  // depends on the sorting.
  FKeywords->SetSorted(true);
  FKeywords->SetDuplicates(dupIgnore);
  FText = String(1, u'\0');
  Clear();
}

TfsParser::~TfsParser() = default;

void TfsParser::Clear() {
  FKeywords->Clear();
  FSpecStrChar = false;
  FCaseSensitive = false;
  SetCommentLine1(u"//");
  SetCommentLine2(String());
  SetCommentBlock1(u"{,}");
  SetCommentBlock2(u"(*,*)");
  SetHexSequence(u"$");
  ConstructCharset(u"_0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  FSkiPChar.clear();
  FSkipEOL = true;
  FStringQuotes = u"'";
  FSkipSpace = true;
}

void TfsParser::ConstructCharset(const String& S) {
  FIdentifierCharset.reset();
  for (Char c : S) FIdentifierCharset.set(size_t(c & 0xFF));
}

void TfsParser::SetCommentBlock1(const String& Value) {
  FCommentBlock1 = Value;
  SplitPair(Value, FCommentBlock11, FCommentBlock12);
}

void TfsParser::SetCommentBlock2(const String& Value) {
  FCommentBlock2 = Value;
  SplitPair(Value, FCommentBlock21, FCommentBlock22);
}

void TfsParser::SetText(const String& Value) {
  // The text is kept as it is, so positions, rows and columns refer to the source itself.
  FText = Value;
  // The size is taken before the NUL is appended, so the terminator is never counted as source
  // text.
  FSize = Integer(FText.size());
  FText += u'\0';
  SetPosition(1);
  FYList.clear();
  if (FUseY) BuildLineTable();
}

void TfsParser::SetPosition(Integer Value) {
  FPosition = Value;
  // Both positions move together, so after backtracking no token start is left over from the
  // abandoned attempt. The value is not range-checked.
  FLastPosition = Value;
}

void TfsParser::BuildLineTable() {
  // Each entry is the position of the last character of a line end: CR LF, LF or CR alone.
  FYList.clear();
  // Entry 0 acts as a line end just before row 1, so a column is the position minus the entry of
  // its row. It also means that an empty table can only be one not yet built.
  FYList.push_back(0);
  for (Integer i = 1; i <= FSize; ++i) {
    const Char c = At(i);
    if (c == u'\n' || (c == u'\r' && At(i + 1) != u'\n')) FYList.push_back(i);
  }
}

bool TfsParser::StartsLineEnd(Integer Pos) const {
  const Char c = At(Pos);
  return c == u'\r' || (c == u'\n' && At(Pos - 1) != u'\r');
}

Integer TfsParser::AfterLineEnd(Integer Pos) const {
  // Passes one line end at most: two characters for CR LF, one for CR or LF alone, none elsewhere.
  // Blank lines that follow are left in place.
  if (At(Pos) == u'\r') ++Pos;
  if (At(Pos) == u'\n' && Pos <= FSize) ++Pos;
  return Pos;
}

bool TfsParser::StartsAt(Integer Pos, const String& S) const {
  // An empty S must not match: an unset second line-comment mark would otherwise turn all text
  // into comments.
  if (S.empty() || Pos < 1 || Pos - 1 + Integer(S.size()) > FSize) return false;
  return FText.compare(size_t(Pos - 1), S.size(), S) == 0;
}

bool TfsParser::IsBlankAt(Integer Pos) const {
  // With line ends as tokens, the character that starts one is no blank (the LF of a CR LF,
  // already passed with its CR, is).
  return At(Pos) <= 32 && (FSkipEOL || !StartsLineEnd(Pos));
}

bool TfsParser::IsIdentChar(Char C) const {
  // The comparison comes first because test throws for an index of 256 or more; only codes below
  // 127 reach the set.
  return C >= 127 || FIdentifierCharset.test(size_t(C));
}

void TfsParser::SkipSpaces() {
  // Each skipped item starts a new pass, since blanks, continuations and comments may follow one
  // another in any order.
  for (;;) {
    while (FPosition <= FSize && IsBlankAt(FPosition)) ++FPosition;

    if (StartsAt(FPosition, FSkiPChar)) {
      FPosition += Integer(FSkiPChar.size());
      // GetEOL calls SkipSpaces again, so blanks or a comment between the continuation mark and
      // the line end are passed too.
      GetEOL();
      continue;
    }

    if (FPosition < FSize) {
      const bool Line1 = StartsAt(FPosition, FCommentLine1);
      if (Line1 || StartsAt(FPosition, FCommentLine2)) {
        const bool BeginsLine =
            FPosition == 1 || At(FPosition - 1) == u'\n' || At(FPosition - 1) == u'\r';
        FPosition += Integer((Line1 ? FCommentLine1 : FCommentLine2).size());
        while (FPosition <= FSize && At(FPosition) != u'\r' && At(FPosition) != u'\n')
          ++FPosition;
        // A trailing comment keeps its line end for GetEOL; a comment line vanishes with its
        // line end.
        if (FSkipEOL || BeginsLine) FPosition = AfterLineEnd(FPosition);
        continue;
      }
      const String* Closer = nullptr;
      Integer OpenerLen = 0;
      if (!FCommentBlock1.empty() && StartsAt(FPosition, FCommentBlock11)) {
        Closer = &FCommentBlock12;
        OpenerLen = Integer(FCommentBlock11.size());
      } else if (!FCommentBlock2.empty() && StartsAt(FPosition, FCommentBlock21)) {
        Closer = &FCommentBlock22;
        OpenerLen = Integer(FCommentBlock21.size());
      }
      if (Closer) {
        // The search starts after the whole opener, so the star in "(*)" cannot also serve as part
        // of the closer. Comments do not nest: the first closer ends them.
        FPosition += OpenerLen;
        while (FPosition <= FSize && !StartsAt(FPosition, *Closer)) ++FPosition;
        if (FPosition <= FSize) FPosition += Integer(Closer->size());
        continue;
      }
    }
    break;
  }
  // GetWord and GetNumber cut their result from here, so it must be set after the last blank or
  // comment.
  FLastPosition = FPosition;
}

bool TfsParser::GetEOL() {
  SkipSpaces();
  Char c = At(FPosition);
  // Even when the result is false, the position has moved past blanks and comments.
  if (c != u'\r' && c != u'\n') return false;
  while (FPosition <= FSize && ((c = At(FPosition)) == u'\r' || c == u'\n')) ++FPosition;
  return true;
}

String TfsParser::GetWord() {
  if (FSkipSpace) SkipSpaces();
  else FLastPosition = FPosition;
  const Char First = At(FPosition);
  if (FPosition > FSize || !(First >= 127 || (IsIdentChar(First) && !IsDigit(First))))
    return String();
  ++FPosition;
  while (FPosition <= FSize && IsIdentChar(At(FPosition))) ++FPosition;
  return FText.substr(size_t(FLastPosition - 1), size_t(FPosition - FLastPosition));
}

String TfsParser::GetIdent() {
  String W = GetWord();
  if (!W.empty() && IsKeyWord(W)) return String();
  return W;
}

String TfsParser::GetChar() {
  const Char c = At(FPosition);
  // The underscore, code 95, is punctuation here although the default charset has it as an
  // identifier character, so a caller that wants names must ask for a word first.
  if (FPosition > FSize || !IsPunctuation(c)) return String();
  ++FPosition;
  return String(1, c);
}

bool TfsParser::IsKeyWord(const String& S) const {
  if (!FCaseSensitive) {
    Integer Index;
    return FKeywords->Find(S, Index);
  }
  for (Integer i = 0; i < FKeywords->Count(); ++i)
    if (FKeywords->Strings(i) == S) return true;
  return false;
}

bool TfsParser::ReadUnsignedInt(Integer& Pos, bool& Hex) const {
  // Works on a copy, so a hexadecimal mark without digits leaves the caller's position on the
  // mark.
  Integer p = Pos;
  Hex = StartsAt(p, FHexSequence);
  if (Hex) {
    p += Integer(FHexSequence.size());
    if (!IsHexDigit(At(p))) return false;
    while (IsHexDigit(At(p))) ++p;
  } else {
    if (!IsDigit(At(p))) return false;
    while (IsDigit(At(p))) ++p;
  }
  Pos = p;
  return true;
}

String TfsParser::GetNumber() {
  if (FSkipSpace) SkipSpaces();
  else FLastPosition = FPosition;
  Integer p = FPosition;
  bool Hex;
  if (!ReadUnsignedInt(p, Hex)) return String();
  // A period must be followed by a digit to belong to the number ("1..5" is 1 then "..").
  if (At(p) == u'.' && IsDigit(At(p + 1))) {
    p += 2;
    while (IsDigit(At(p))) ++p;
  }
  if (At(p) == u'E' || At(p) == u'e') {
    // q looks ahead and p follows only if a digit is found: "12end" yields 12 and leaves "end" to
    // be read.
    Integer q = p + 1;
    if (At(q) == u'+' || At(q) == u'-') ++q;
    if (IsDigit(At(q))) {
      while (IsDigit(At(q))) ++q;
      p = q;
    }
  }
  FPosition = p;
  String Result = FText.substr(size_t(FLastPosition - 1), size_t(p - FLastPosition));
  if (FHexSequence != u"$" && !FHexSequence.empty())
    Result = StringReplace(Result, FHexSequence, u"$", TReplaceFlags(rfReplaceAll));
  return Result;
}

String TfsParser::GetString() {
  if (FSkipSpace) SkipSpaces();
  else FLastPosition = FPosition;
  // Only the first character of the setting is used. Without one, quoted pieces are off and only #
  // codes are read.
  const Char Quote = FStringQuotes.empty() ? Char(0) : FStringQuotes[0];
  String Value;
  bool Any = false;
  Integer p = FPosition;
  for (;;) {
    if (Quote != 0 && At(p) == Quote && p <= FSize) {
      Integer q = p + 1;
      String Piece;
      bool Closed = false;
      while (q <= FSize) {
        const Char c = At(q);
        if (FSpecStrChar && c == u'\\') {
          if (q + 1 > FSize) break;
          const Char e = At(q + 1);
          q += 2;
          if (e == u'n' || e == u'N') {
            Piece += u'\n';
          } else if (e == u'r' || e == u'R') {
            Piece += u'\r';
          } else if (e == u'x' || e == u'X') {
            // The code takes in all hexadecimal digits that follow: \x41 is "A", while \x41B is
            // one character, not "A" and "B". Without digits the escape adds nothing.
            const Integer Start = q;
            while (q <= FSize && IsHexDigit(At(q))) ++q;
            if (q > Start)
              Piece += CodeFromDigits(FText.substr(size_t(Start - 1), size_t(q - Start)), true);
          } else {
            Piece += e;
          }
          continue;
        }
        if (c == Quote) {
          // A doubled quote stands for one quote only while backslash escapes are off. With them
          // on, the first quote closes the piece and the second opens another, which is joined on
          // without a quote between.
          if (!FSpecStrChar && At(q + 1) == Quote && q + 1 <= FSize) {
            Piece += Quote;
            q += 2;
            continue;
          }
          ++q;
          Closed = true;
          break;
        }
        if (c < 32 && c != u'\t') break;  // a line end or control character: unterminated
        Piece += c;
        ++q;
      }
      if (!Closed) break;  // not a piece: the position stays on its opening quote
      Value += Piece;
      Any = true;
      p = q;
      continue;
    }
    if (At(p) == u'#' && p <= FSize) {
      Integer q = p + 1;
      bool Hex;
      if (!ReadUnsignedInt(q, Hex)) break;
      // Leaves out the # and the hexadecimal mark, because CodeFromDigits adds its own "$": for
      // "#$0D" only "0D" is passed on.
      const Integer DigitsStart = p + 1 + (Hex ? Integer(FHexSequence.size()) : 0);
      Value += CodeFromDigits(FText.substr(size_t(DigitsStart - 1), size_t(q - DigitsStart)), Hex);
      Any = true;
      p = q;
      continue;
    }
    break;
  }
  FPosition = p;
  // An empty literal still returns its two quotes, so an empty result means that no string was
  // read.
  if (!Any) return String();
  return u"'" + Value + u"'";
}

String TfsParser::GetFRString() {
  const Integer Start = FPosition;
  Integer p = FPosition;
  // The opening bracket is already behind the position, hence 1. Both bracket kinds share the
  // count, and quoted brackets are ignored: in a[1]+"]"> the count goes 2, 1, then 0 at the ">".
  Integer Depth = 1;
  bool InDouble = false, InSingle = false;
  for (; p <= FSize; ++p) {
    const Char c = At(p);
    if (!InDouble && !InSingle) {
      if (c == u'<' || c == u'[') {
        ++Depth;
      } else if (c == u'>' || c == u']') {
        if (--Depth == 0) break;
      }
    }
    if (c == u'"' && !InSingle) InDouble = !InDouble;
    else if (c == u'\'' && !InDouble) InSingle = !InSingle;
  }
  FPosition = p;
  return FText.substr(size_t(Start - 1), size_t(p - Start));
}

String TfsParser::GetXYPosition() {
  if (FYList.empty()) BuildLineTable();
  // The first line-table entry not smaller than the position; entry 0 (0) is always smaller.
  const auto it = std::lower_bound(FYList.begin(), FYList.end(), FPosition);
  // For "ab", CR LF, "c" the table is 0, 4. Position 5 lies past both entries, giving row 2,
  // column 5 - 4 = 1; the LF at 4 still belongs to row 1. The minimum of 1 keeps the index valid
  // for position 0.
  const Integer Row = std::max<Integer>(1, Integer(it - FYList.begin()));
  const Integer Col = FPosition - FYList[size_t(Row - 1)];
  return IntToStr(Row) + u":" + IntToStr(Col);
}

Integer TfsParser::GetPlainPosition(TfsPoint pt) {
  if (FYList.empty()) BuildLineTable();
  if (pt.Y < 1 || pt.Y > Integer(FYList.size())) return -1;
  // The column is not checked against the row's length, so a large X gives a position in a later
  // row or past the text.
  return FYList[size_t(pt.Y - 1)] + pt.X;
}
