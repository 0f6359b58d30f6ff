/*
 * Feeds short script texts to TfsParser and compares the tokens, positions and settings it gives
 * back. In the table tests a TDialect goes through Configure into a parser, the text is set, and
 * Tokens reads it to the end as a list of strings that can be compared whole. The other tests
 * mostly keep the settings a new parser starts with and call single reading methods, checking both
 * the result and where the position is left. Positions are 1-based and end one past the last
 * character, and the parser carries its position from one call to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "report/script/Lexer.h"

namespace {

// The lexer settings of one dialect, as its grammar gives them.
struct TDialect {
  const char* Name;
  // A block comment setting holds its opener and closer with a comma between them, so "{,}" means
  // from { to }. A dialect with a single style gives the same pair twice.
  String CommentLine1, CommentLine2, CommentBlock1, CommentBlock2;
  String Quotes, Hex;
  // SpecStrChar turns on backslash escapes in strings. SkipEOL makes line ends count as blanks;
  // when it is false they are tokens of their own.
  bool SpecStrChar, CaseSensitive, SkipEOL;
  // Passed over like a blank. With "_" a line ending in it runs on into the next, and "_x" reads
  // as the identifier x at column 2.
  String SkipChar;
  std::vector<String> Keywords;
};

const TDialect Pascal{"ZoraduZivede", u"//", u"", u"{,}", u"(*,*)", u"'", u"$", false, false, true,
                      u"",
                      {u"and", u"array", u"begin", u"break", u"case", u"const", u"continue",
                       u"div", u"do", u"downto", u"else", u"end", u"except", u"exit",
                       u"finally", u"for", u"function", u"goto", u"if", u"in", u"is", u"label",
                       u"mod", u"not", u"of", u"or", u"procedure", u"program", u"repeat", u"shl",
                       u"shr", u"then", u"to", u"try", u"until", u"uses", u"var", u"while",
                       u"with", u"xor"}};
const TDialect Cpp{"R++Ivuzor", u"//", u"", u"/*,*/", u"/*,*/", u"\"", u"0x", true, true, true,
                   u"",
                   {u"break", u"case", u"continue", u"define", u"default", u"delete", u"do",
                    u"else", u"except", u"finally", u"for", u"in", u"is", u"if", u"new",
                    u"return", u"switch", u"try", u"while"}};
// The block comment opens and closes with the same two characters, and this is the one dialect
// here whose line ends are tokens.
const TDialect Basic{"RuzuzUvorov", u"'", u"rem", u"/\\,/\\", u"/\\,/\\", u"\"", u"0x", false,
                     false, false, u"_",
                     {u"addressof", u"and", u"as", u"byref", u"byval", u"case", u"catch",
                      u"delete", u"dim", u"do", u"else", u"elseif", u"end", u"endif", u"exit",
                      u"finally", u"for", u"function", u"if", u"imports", u"is", u"loop", u"mod",
                      u"new", u"next", u"not", u"or", u"rem", u"return", u"select", u"set",
                      u"step", u"sub", u"then", u"to", u"try", u"wend", u"while", u"with",
                      u"xor"}};
const TDialect JScript{"JScript", u"//", u"", u"/*,*/", u"/*,*/", u"\"", u"0x", true, false, true,
                       u"",
                       {u"break", u"case", u"continue", u"default", u"delete", u"do", u"else",
                        u"except", u"finally", u"for", u"function", u"import", u"in", u"is",
                        u"if", u"new", u"return", u"switch", u"try", u"var", u"while",
                        u"with"}};

// Clear comes first because it puts settings back to their defaults and would undo what was set
// before it. Callers set the text afterwards.
void Configure(TfsParser& P, const TDialect& D) {
  P.Clear();
  for (const String& K : D.Keywords) P.Keywords()->Add(K);
  P.SetCommentLine1(D.CommentLine1);
  P.SetCommentLine2(D.CommentLine2);
  P.SetCommentBlock1(D.CommentBlock1);
  P.SetCommentBlock2(D.CommentBlock2);
  P.SetStringQuotes(D.Quotes);
  P.SetHexSequence(D.Hex);
  P.SetSpecStrChar(D.SpecStrChar);
  P.SetCaseSensitive(D.CaseSensitive);
  P.SetSkipEOL(D.SkipEOL);
  P.SetSkiPChar(D.SkipChar);
}

// Control characters shown visibly in expectations.
std::string Show(const String& S) {
  String V;
  for (Char c : S) {
    // CR and LF are also below 32, so they must be tested before the general case, which writes
    // two hex digits: a tab becomes \x09.
    if (c == u'\r') V += u"\\r";
    else if (c == u'\n') V += u"\\n";
    else if (c < 32) V += u"\\x" + IntToHex(Integer(c), 2);
    else V += c;
  }
  return UTF8Encode(V);
}

// Reads the whole text as a grammar walker might, trying each token kind in turn, and lists
// "row:col kind text" per token.
std::vector<std::string> Tokens(TfsParser& P) {
  std::vector<std::string> Out;
  // The limit ends the loop even if the lexer stops moving forward, so such an error shows up as a
  // wrong list and not as a hanging test.
  for (int guard = 0; guard < 1000; ++guard) {
    // Blanks and comments are passed before the position is taken, so the row and column are those
    // of the token itself.
    P.SkipSpaces();
    const std::string At = UTF8Encode(P.GetXYPosition()) + " ";
    String T;
    // Line ends are asked for only where the dialect reads them as tokens.
    if (!P.SkipEOL() && P.GetEOL()) {
      // The order of the attempts matters. A reader that finds nothing returns an empty string and
      // leaves the position at the token, so the next one can try; GetChar takes whatever is there
      // and must come last. An unclosed 'abc therefore gives the character ' and then the
      // identifier abc. When GetChar is empty too, the text is at its end.
      Out.push_back(At + "eol");
    } else if (!(T = P.GetNumber()).empty()) {
      Out.push_back(At + "num " + Show(T));
    } else if (!(T = P.GetString()).empty()) {
      Out.push_back(At + "str " + Show(T));
    } else if (!(T = P.GetWord()).empty()) {
      Out.push_back(At + (P.IsKeyWord(T) ? "kw " : "id ") + Show(T));
    } else if (!(T = P.GetChar()).empty()) {
      Out.push_back(At + "ch " + Show(T));
    } else {
      break;
    }
  }
  return Out;
}

struct TCase {
  const TDialect* Dialect;
  String Source;
  // One entry per token, in the form that Tokens writes: row:col, kind, text.
  std::vector<std::string> Expected;
};

}  // namespace

TEST(TfsParser, DialectTokenTables) {
  // Some rows pin rules that are easy to break. In "a(*)b" the star of the opener does not also
  // serve the closer, so the comment runs to the end. Quoted parts and # codes that touch form one
  // string: 'a'#13#10'b' fills columns 1 to 12, and the next token starts at 14. Hex numbers come
  // back with $ even when written 0x. In the Basic-like dialect line ends in direct succession
  // give one eol, but blanks between them give two, and a comment alone on its line gives none.
  const TCase Cases[] = {
      // Comments of the Pascal-like dialect; block comments do not nest.
      {&Pascal, u"a{x}b", {"1:1 id a", "1:5 id b"}},
      {&Pascal, u"a(*)b", {"1:1 id a"}},
      {&Pascal, u"a (* x } *) b // c\r\nd", {"1:1 id a", "1:13 id b", "2:1 id d"}},
      {&Pascal, u"a {unterminated", {"1:1 id a"}},
      {&Pascal, u"a /", {"1:1 id a", "1:3 ch /"}},  // an opener on the last character
      {&Pascal,
       u"begin x := $FF; END.",
       {"1:1 kw begin", "1:7 id x", "1:9 ch :", "1:10 ch =", "1:12 num $FF", "1:15 ch ;",
        "1:17 kw END", "1:20 ch ."}},
      {&Pascal, u"'it''s'", {"1:1 str 'it's'"}},
      {&Pascal, u"'a'#13#10'b' #$41", {"1:1 str 'a\\r\\nb'", "1:14 str 'A'"}},
      {&Pascal, u"'a\\nb'", {"1:1 str 'a\\nb'"}},  // no escapes here
      {&Pascal, u"'abc", {"1:1 ch '", "1:2 id abc"}},
      {&Pascal, u"'ab\r\ncd'", {"1:1 ch '", "1:2 id ab", "2:1 id cd", "2:3 ch '"}},
      {&Pascal, u"# x", {"1:1 ch #", "1:3 id x"}},
      {&Pascal, u"12.5e-3x", {"1:1 num 12.5e-3", "1:8 id x"}},
      {&Pascal, u"12.e3", {"1:1 num 12", "1:3 ch .", "1:4 id e3"}},
      {&Pascal, u"1..5", {"1:1 num 1", "1:2 ch .", "1:3 ch .", "1:4 num 5"}},
      {&Pascal, u"1e+ 2E5", {"1:1 num 1", "1:2 id e", "1:3 ch +", "1:5 num 2E5"}},
      {&Pascal, u"$ $g $1F.5", {"1:1 ch $", "1:3 ch $", "1:4 id g", "1:6 num $1F.5"}},
      {&Pascal, u"_a1 1a", {"1:1 id _a1", "1:5 num 1", "1:6 id a"}},
      // Persian names are identifiers; columns count UTF-16 code units.
      {&Pascal,
       u"x\r\n  مبلغ := 'ب';\r\n\t'😀' y",
       {"1:1 id x", "2:3 id مبلغ", "2:8 ch :", "2:9 ch =", "2:11 str 'ب'", "2:14 ch ;",
        "3:2 str '😀'", "3:7 id y"}},

      // The C-like dialect: case-sensitive keywords, escapes, 0x numbers.
      {&Cpp, u"If if", {"1:1 id If", "1:4 kw if"}},
      {&Cpp,
       u"int x = 0xFF; // note",
       {"1:1 id int", "1:5 id x", "1:7 ch =", "1:9 num $FF", "1:13 ch ;"}},
      {&Cpp, u"0X1F", {"1:1 num 0", "1:2 id X1F"}},
      {&Cpp, u"\"a\\r\\nb\"", {"1:1 str 'a\\r\\nb'"}},
      {&Cpp, u"\"ab\"\"cd\"", {"1:1 str 'abcd'"}},
      {&Cpp, u"\"\\x41\\x\\t\\\\\\\"\"", {"1:1 str 'At\\\"'"}},
      {&Cpp, u"\"it's\"", {"1:1 str 'it's'"}},
      {&Cpp, u"'a'", {"1:1 ch '", "1:2 id a", "1:3 ch '"}},
      {&Cpp, u"/* a\r\n b */ x /* open", {"2:7 id x"}},
      {&Cpp, u"a\r\nb", {"1:1 id a", "2:1 id b"}},  // line ends are blanks here

      // The Basic-like dialect: line ends are tokens, two line comments, continuation.
      {&Basic,
       u"x = 1 ' note\r\ny = 2",
       {"1:1 id x", "1:3 ch =", "1:5 num 1", "1:13 eol", "2:1 id y", "2:3 ch =", "2:5 num 2"}},
      {&Basic, u"' note\r\nx", {"2:1 id x"}},
      {&Basic, u"remark = 1\r\nx", {"2:1 id x"}},
      {&Basic, u"REM x", {"1:1 kw REM", "1:5 id x"}},
      {&Basic, u"a _\r\nb", {"1:1 id a", "2:1 id b"}},
      {&Basic, u"_x", {"1:2 id x"}},
      {&Basic, u"a\r\n\r\n\r\nb", {"1:1 id a", "1:2 eol", "4:1 id b"}},
      {&Basic, u"a\r\n  \r\nb", {"1:1 id a", "1:2 eol", "2:3 eol", "3:1 id b"}},
      {&Basic, u"s = \"a\"\"b\" & 0xff", {"1:1 id s", "1:3 ch =", "1:5 str 'a\"b'",
                                         "1:12 ch &", "1:14 num $ff"}},
      {&Basic, u"a /\\ x \r\n /\\ b", {"1:1 id a", "2:5 id b"}},
      {&Basic, u"Dim x\r\n", {"1:1 kw Dim", "1:5 id x", "1:6 eol"}},
      // Line ends typed as LF or CR alone are line ends all the same.
      {&Basic, u"x = 1\ny = 2", {"1:1 id x", "1:3 ch =", "1:5 num 1", "1:6 eol", "2:1 id y",
                                 "2:3 ch =", "2:5 num 2"}},
      {&Basic, u"a\rb\n\nc", {"1:1 id a", "1:2 eol", "2:1 id b", "2:2 eol", "4:1 id c"}},
      {&Basic, u"' note\nx", {"2:1 id x"}},
      {&Pascal, u"a // c\nd", {"1:1 id a", "2:1 id d"}},

      // JScript: C-like escapes, keywords ignoring case.
      {&JScript, u"IF (x) var y", {"1:1 kw IF", "1:4 ch (", "1:5 id x", "1:6 ch )",
                                   "1:8 kw var", "1:12 id y"}},
      {&JScript, u"\"a\\nb\"", {"1:1 str 'a\\nb'"}},
  };
  for (const TCase& C : Cases) {
    // A fresh parser per row keeps settings and position from leaking into the next one.
    TfsParser P;
    Configure(P, *C.Dialect);
    P.SetText(C.Source);
    EXPECT_EQ(Tokens(P), C.Expected) << C.Dialect->Name << ": " << Show(C.Source);
  }
}

TEST(TfsParser, DefaultsAfterCreation) {
  // These defaults equal the settings of the Pascal table without its keywords. Tests below that
  // skip Configure rely on them.
  TfsParser P;
  EXPECT_EQ(P.CommentLine1(), u"//");
  EXPECT_EQ(P.CommentLine2(), u"");
  EXPECT_EQ(P.CommentBlock1(), u"{,}");
  EXPECT_EQ(P.CommentBlock2(), u"(*,*)");
  EXPECT_EQ(P.HexSequence(), u"$");
  EXPECT_EQ(P.StringQuotes(), u"'");
  EXPECT_TRUE(P.SkipEOL());
  EXPECT_TRUE(P.SkipSpace());
  EXPECT_FALSE(P.CaseSensitive());
  EXPECT_FALSE(P.SpecStrChar());
  EXPECT_TRUE(P.UseY());
  EXPECT_EQ(P.Keywords()->Count(), 0);
  EXPECT_TRUE(P.IdentifierCharset().test('_'));
  EXPECT_TRUE(P.IdentifierCharset().test('z'));
  EXPECT_FALSE(P.IdentifierCharset().test('-'));
  EXPECT_EQ(P.GetWord(), u"");  // no text yet
  EXPECT_EQ(P.GetXYPosition(), u"1:1");
}

TEST(TfsParser, IdentAndWordOnKeywords) {
  TfsParser P;
  P.Keywords()->Add(u"begin");
  // Adding a word that is already in the list changes nothing, so the count stays 1.
  P.Keywords()->Add(u"begin");
  EXPECT_EQ(P.Keywords()->Count(), 1);

  P.SetText(u"  BEGIN x");
  // GetIdent refuses a keyword with an empty result but still reads past it. BEGIN fills positions
  // 3 to 7, so the position is 8 and the next call finds x. GetWord returns keywords like other
  // words.
  EXPECT_EQ(P.GetIdent(), u"");
  EXPECT_EQ(P.Position(), 8);  // left after the keyword
  EXPECT_EQ(P.GetIdent(), u"x");

  P.SetText(u"begin");
  EXPECT_EQ(P.GetWord(), u"begin");

  // The keyword list stays as it was, and only the comparison changes: BEGIN no longer matches the
  // stored begin and becomes an identifier.
  P.SetCaseSensitive(true);
  P.SetText(u"BEGIN");
  EXPECT_EQ(P.GetIdent(), u"BEGIN");
  P.SetText(u"begin");
  EXPECT_EQ(P.GetIdent(), u"");
}

TEST(TfsParser, AbsentTokensLeaveThePositionAfterBlanks) {
  TfsParser P;
  // Two blanks, the comment at 3 to 5 and one more blank put the plus sign at 7. Each failed read
  // may pass the blanks but must not go further.
  P.SetText(u"  {c} +");
  EXPECT_EQ(P.GetNumber(), u"");
  EXPECT_EQ(P.Position(), 7);
  EXPECT_EQ(P.GetString(), u"");
  EXPECT_EQ(P.GetIdent(), u"");
  EXPECT_EQ(P.Position(), 7);
  EXPECT_FALSE(P.GetEOL());
  EXPECT_EQ(P.GetChar(), u"+");
  EXPECT_EQ(P.GetChar(), u"");
  EXPECT_EQ(P.Position(), 8);  // stays on the end, never beyond

  // An unclosed string puts the position back on its opening quote: 1 here, and 6 for the second
  // string below.
  P.SetText(u"'abc");
  EXPECT_EQ(P.GetString(), u"");
  EXPECT_EQ(P.Position(), 1);
  P.SetText(u"'ok' 'open");
  EXPECT_EQ(P.GetString(), u"'ok'");
  EXPECT_EQ(P.GetString(), u"");
  EXPECT_EQ(P.Position(), 6);
}

TEST(TfsParser, CharsetAndContinuation) {
  TfsParser P;
  // The given characters replace the whole identifier set, so the hyphen joins a word while c no
  // longer starts one.
  P.ConstructCharset(u"ab-");
  P.SetText(u"a-b c");
  EXPECT_EQ(P.GetWord(), u"a-b");
  EXPECT_EQ(P.GetWord(), u"");  // c is no longer an identifier character

  // Clear brings the default identifier set back, which the x at the end of the next text needs.
  P.Clear();
  P.SetText(u"ی۱٬x");  // every character from 127 up belongs to identifiers
  EXPECT_EQ(P.GetWord(), u"ی۱٬x");
}

TEST(TfsParser, OddSettingsNeverHang) {
  TfsParser P;
  P.SetSkipEOL(false);
  // The carriage return now opens a line comment that takes the line end with it, so no eol is
  // expected even though line ends are tokens.
  P.SetCommentLine1(u"\r");
  P.SetCommentBlock1(u"<,");  // a block comment without closer runs to the end
  P.SetText(u"a \r\nb < c");
  EXPECT_EQ(Tokens(P), (std::vector<std::string>{"1:1 id a", "2:1 id b"}));
}

TEST(TfsParser, ControlCharacterCodes) {
  TfsParser P;
  // Code 65 is A and $42 is B. 65601 - 65536 = 65 gives A again.
  P.SetText(u"#65#$42#65601");
  EXPECT_EQ(P.GetString(), u"'ABA'");  // codes above 65535 keep their low 16 bits
  P.SetText(u"#99999999999");
  EXPECT_THROW(P.GetString(), EConvertError);
  P.SetSpecStrChar(true);
  // Nine hex digits do not fit in 32 bits. Without the setting above, the backslash would be plain
  // text and nothing would be converted.
  P.SetText(u"'\\x1FFFFFFFF'");
  EXPECT_THROW(P.GetString(), EConvertError);
}

TEST(TfsParser, BracketedReportExpressions) {
  const struct {
    String Text;
    String Expected;
    // The position after the read: on the closing > itself, or one past the end when there is
    // none. In "a<b>c>d" the inner pair is matched first, so the read stops at the second >,
    // position 6. A > inside either kind of quotes does not count.
    Integer Stop;
  } Cases[] = {
      {u"Total>rest", u"Total", 6},
      {u"a<b>c>d", u"a<b>c", 6},
      {u"Items[1]>", u"Items[1]", 9},
      {u"x + \"a>b\" + 'c]'>!", u"x + \"a>b\" + 'c]'", 17},
      {u"'it\"s>'>", u"'it\"s>'", 8},
      {u"never closed", u"never closed", 13},
  };
  for (const auto& C : Cases) {
    TfsParser P;
    P.SetText(C.Text);
    EXPECT_EQ(P.GetFRString(), C.Expected) << Show(C.Text);
    EXPECT_EQ(P.Position(), C.Stop) << Show(C.Text);
  }
}

TEST(TfsParser, RowsAndColumns) {
  TfsParser P;
  P.SetText(u"ab\r\ncd\nef\rgh");  // CR LF, LF and CR alone
  EXPECT_EQ(P.Text(), u"ab\r\ncd\nef\rgh");  // kept as given
  // The characters of a line end belong to the row they close: the CR at 3 is 1:3, the LF at 4 is
  // 1:4, and row 2 starts at 5. Position 13 is one past the last character and still has a column.
  const struct {
    Integer Pos;
    const char16_t* XY;
  } Cases[] = {{1, u"1:1"}, {3, u"1:3"}, {4, u"1:4"}, {5, u"2:1"}, {7, u"2:3"},
               {8, u"3:1"}, {10, u"3:3"}, {11, u"4:1"}, {12, u"4:2"}, {13, u"4:3"}};
  for (const auto& C : Cases) {
    P.SetPosition(C.Pos);
    EXPECT_EQ(P.GetXYPosition(), C.XY) << C.Pos;
  }
  // The point is given as column, then row, so {1, 2} is the start of row 2. A row outside the
  // text gives -1.
  EXPECT_EQ(P.GetPlainPosition({1, 1}), 1);
  EXPECT_EQ(P.GetPlainPosition({1, 2}), 5);
  EXPECT_EQ(P.GetPlainPosition({2, 3}), 9);
  EXPECT_EQ(P.GetPlainPosition({2, 4}), 12);
  EXPECT_EQ(P.GetPlainPosition({1, 5}), -1);
  EXPECT_EQ(P.GetPlainPosition({1, 0}), -1);

  // The positions of the lexer and of the plain-position lookup agree both ways.
  for (const String Text : {u"x\r\n  مبلغ\r\n\r\n\tپایان", u"x\r  مبلغ\r\r\tپایان",
                            u"x\n  مبلغ\n\n\tپایان", u"x\r\n  مبلغ\r\n\tپایان\n\r"}) {
    P.SetText(Text);
    for (Integer Pos = 1; Pos <= Integer(P.Text().size()); ++Pos) {
      P.SetPosition(Pos);
      const String XY = P.GetXYPosition();
      const size_t Colon = XY.find(u':');
      // The position text reads row:col while the point takes the column first, so the two halves
      // are swapped here.
      const TfsPoint Pt{StrToInt(XY.substr(Colon + 1)), StrToInt(XY.substr(0, Colon))};
      EXPECT_EQ(P.GetPlainPosition(Pt), Pos) << Show(Text) << " " << UTF8Encode(XY);
    }
  }
}

// The same script with each kind of line end reads as the same tokens at the same rows and
// columns, in the dialects that skip line ends and in those that read them.
TEST(TfsParser, EveryKindOfLineEndGivesTheSameRowsAndColumns) {
  const struct {
    const TDialect* Dialect;
    String Source;  // "~" stands for the line end
    std::vector<std::string> Expected;
  } Cases[] = {
      {&Pascal, u"begin~  x := 'a'; // note~~  {c~}y~end.",
       {"1:1 kw begin", "2:3 id x", "2:5 ch :", "2:6 ch =", "2:8 str 'a'", "2:11 ch ;",
        "5:2 id y", "6:1 kw end", "6:4 ch ."}},
      {&Basic, u"Dim x~' comment line~x = 1 ' note~~y = _~ 2~",
       {"1:1 kw Dim", "1:5 id x", "1:6 eol", "3:1 id x", "3:3 ch =", "3:5 num 1", "3:13 eol",
        "5:1 id y", "5:3 ch =", "6:2 num 2", "6:3 eol"}},
      {&Cpp, u"a~/* x~*/ b~\"s\"", {"1:1 id a", "3:4 id b", "4:1 str 's'"}},
  };
  for (const auto& C : Cases) {
    for (const String Eol : {u"\r\n", u"\n", u"\r"}) {
      // One expected list serves all three line ends because their characters come last on a row
      // and never shift a later token's column.
      const String Source = StringReplace(C.Source, u"~", Eol, TReplaceFlags(rfReplaceAll));
      SCOPED_TRACE(Show(Source));
      TfsParser P;
      Configure(P, *C.Dialect);
      P.SetText(Source);
      // The text must come back unchanged, so line ends may not be converted to one kind on the
      // way in.
      EXPECT_EQ(P.Text(), Source);
      EXPECT_EQ(Tokens(P), C.Expected);
    }
  }
  // Mixed line ends in one text.
  TfsParser P;
  Configure(P, Basic);
  // LF followed by CR counts as two line ends, unlike CR LF. The LF closes row 4 and the CR an
  // empty row 5, so e is on row 6, with a single eol for both.
  P.SetText(u"a\r\nb\nc\rd\n\re");
  EXPECT_EQ(Tokens(P), (std::vector<std::string>{"1:1 id a", "1:2 eol", "2:1 id b", "2:2 eol",
                                                  "3:1 id c", "3:2 eol", "4:1 id d", "4:2 eol",
                                                  "6:1 id e"}));
}
