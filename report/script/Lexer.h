// The script engine's configurable lexer. It holds a text and a position and offers token
// routines: each reads one kind of token at the position and advances past it, or returns an
// empty result. There is no token stream: the grammar walker asks for what it expects and
// backtracks by setting Position. Every dialect difference is a setting.
//
// Positions are 1-based indexes of UTF-16 code units of the text as given; rows are counted by
// line ends, each a CR LF, an LF or a CR alone.
#pragma once

#include <bitset>
#include <memory>
#include <vector>

#include "platform/classes/Lists.h"

// A row/column pair: X is the column, Y the row.
struct TfsPoint {
  Integer X = 0;
  Integer Y = 0;
};

// Membership of the 256 8-bit codes.
using TfsIdentifierCharset = std::bitset<256>;

class TfsParser : public TObject {
  TESSOR_CLASS(TfsParser, TObject)
 public:
  TfsParser();
  ~TfsParser() override;

  // Empties the keywords and restores the default (Pascal-like) settings.
  void Clear();
  // The identifier characters become exactly those of S (by the low 8 bits of each code).
  void ConstructCharset(const String& S);

  // Skips blanks, line continuations and comments.
  void SkipSpaces();
  // One or more line ends (only meaningful with SkipEOL off).
  bool GetEOL();
  // An identifier that is not a keyword. On a keyword the result is empty but the position
  // stays after it.
  String GetIdent();
  // An identifier, keywords included.
  String GetWord();
  // One ASCII punctuation character; does not skip blanks.
  String GetChar();
  // A number; hexadecimal numbers always come back with the "$" prefix.
  String GetNumber();
  // A string of quoted pieces and #n control characters, returned enclosed in single quotes
  // whatever the dialect's quote (an embedded single quote is not doubled).
  String GetString();
  // The text of a bracketed report expression after its opening "<", up to the matching
  // closing bracket, on which the position is left.
  String GetFRString();
  bool IsKeyWord(const String& S) const;
  // "row:column".
  String GetXYPosition();
  // Position of column pt.X in row pt.Y; -1 when the row does not exist.
  Integer GetPlainPosition(TfsPoint pt);

  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value) { FCaseSensitive = Value; }
  const String& CommentBlock1() const { return FCommentBlock1; }
  void SetCommentBlock1(const String& Value);
  const String& CommentBlock2() const { return FCommentBlock2; }
  void SetCommentBlock2(const String& Value);
  const String& CommentLine1() const { return FCommentLine1; }
  void SetCommentLine1(const String& Value) { FCommentLine1 = Value; }
  const String& CommentLine2() const { return FCommentLine2; }
  void SetCommentLine2(const String& Value) { FCommentLine2 = Value; }
  const String& HexSequence() const { return FHexSequence; }
  void SetHexSequence(const String& Value) { FHexSequence = Value; }
  const TfsIdentifierCharset& IdentifierCharset() const { return FIdentifierCharset; }
  void SetIdentifierCharset(const TfsIdentifierCharset& Value) { FIdentifierCharset = Value; }
  TStringList* Keywords() const { return FKeywords.get(); }
  Integer Position() const { return FPosition; }
  void SetPosition(Integer Value);
  const String& SkiPChar() const { return FSkiPChar; }
  void SetSkiPChar(const String& Value) { FSkiPChar = Value; }
  bool SkipEOL() const { return FSkipEOL; }
  void SetSkipEOL(bool Value) { FSkipEOL = Value; }
  bool SkipSpace() const { return FSkipSpace; }
  void SetSkipSpace(bool Value) { FSkipSpace = Value; }
  bool SpecStrChar() const { return FSpecStrChar; }
  void SetSpecStrChar(bool Value) { FSpecStrChar = Value; }
  const String& StringQuotes() const { return FStringQuotes; }
  void SetStringQuotes(const String& Value) { FStringQuotes = Value; }
  // The source text as given (without the terminating NUL the lexer keeps after it).
  String Text() const { return FText.substr(0, size_t(FSize)); }
  void SetText(const String& Value);
  bool UseY() const { return FUseY; }
  void SetUseY(bool Value) { FUseY = Value; }

 private:
  // The character at a 1-based position; NUL at and past the end.
  Char At(Integer Pos) const { return Pos >= 1 && Pos <= FSize ? FText[size_t(Pos - 1)] : u'\0'; }
  bool StartsAt(Integer Pos, const String& S) const;
  bool IsBlankAt(Integer Pos) const;
  // Whether a line end (CR LF, LF or CR) begins at Pos, and the position after the one there.
  bool StartsLineEnd(Integer Pos) const;
  Integer AfterLineEnd(Integer Pos) const;
  bool IsIdentChar(Char C) const;
  // An unsigned integer (decimal, or hexadecimal after HexSequence) at Pos; on success Pos
  // moves past it and Hex tells which form was read.
  bool ReadUnsignedInt(Integer& Pos, bool& Hex) const;
  void BuildLineTable();

  bool FCaseSensitive = false;
  String FCommentBlock1;
  String FCommentBlock11, FCommentBlock12;
  String FCommentBlock2;
  String FCommentBlock21, FCommentBlock22;
  String FCommentLine1;
  String FCommentLine2;
  String FHexSequence;
  TfsIdentifierCharset FIdentifierCharset;
  std::unique_ptr<TStringList> FKeywords;
  Integer FLastPosition = 1;
  Integer FPosition = 1;
  Integer FSize = 0;
  String FSkiPChar;
  bool FSkipEOL = true;
  bool FSkipSpace = true;
  String FStringQuotes;
  String FText;
  bool FUseY = true;
  std::vector<Integer> FYList;
  bool FSpecStrChar = false;
};
