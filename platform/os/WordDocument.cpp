/*
 * Reads, edits and writes .docx packages as a list of body blocks. Loading unzips the parts, finds
 * the main one through the package relationships and cuts its body into blocks that keep their XML
 * as read; blocks made here hold a text model that becomes XML only on saving. Saving joins head,
 * blocks and tail again and copies the other parts as they were. Callers address text by one
 * running character position over all blocks, which Locate turns into a block and an offset,
 * adding a paragraph where none can take text. Inserting a block makes later indexes and positions
 * stale.
 */
#include "platform/os/WordDocument.h"

#include <algorithm>
#include <exception>
#include <set>

#include "platform/os/OfficeXml.h"
#include "platform/os/ZipReader.h"
#include "platform/os/ZipWriter.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

namespace {

constexpr std::string_view WordMainNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
// The namespace of the strict variant of the format. ParseMainPart accepts it beside the usual
// one; new documents are written with WordMainNs.
constexpr std::string_view WordStrictMainNs = "http://purl.oclc.org/ooxml/wordprocessingml/main";
constexpr std::string_view WordXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
constexpr std::string_view WordRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view WordPkgRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";

// Text width of an A4 page with 2.54 cm margins, in twentieths of a point.
constexpr Integer WordPageTextWidth = 9026;
// Elements nested deeper than this make a main part this reader refuses.
constexpr size_t WordMaxDepth = 512;
// Paragraphs and tables a document read may hold: each costs a block in memory, and a few
// kilobytes of a packed file can hold millions of empty paragraphs.
constexpr size_t WordMaxBlocks = 100000;
// A main part unpacking to more than this is first looked at from its start only: past the cap
// of blocks there, it is refused before the rest is unpacked (up to 40 bytes a block).
constexpr UInt64 WordMainPeek = 4u << 20;

// Being [[noreturn]], it may end a function that has to return a value, as it does in
// DocxMainPartName.
[[noreturn]] void DocxFail(const String& Why) { throw EWordDocumentError(Why); }

// The refusal of a document past the cap of blocks, told apart from the other faults of a part.
class EWordDocumentTooManyBlocks : public EWordDocumentError {
 public:
  using EWordDocumentError::EWordDocumentError;
};

[[noreturn]] void DocxTooManyBlocks() {
  throw EWordDocumentTooManyBlocks(u"The document has more than " + IntToStr(Int64(WordMaxBlocks)) +
                                   u" paragraphs and tables");
}

[[noreturn]] void DocxMalformed() { DocxFail(u"The document's text is not well-formed XML"); }

// Tests single UTF-16 units, and the ranges hold no surrogates, so a right-to-left character past
// U+FFFF counts as neutral.
bool IsRtlLetter(Char C) {
  return (C >= 0x0590 && C <= 0x08FF) || (C >= 0xFB1D && C <= 0xFDFF) || (C >= 0xFE70 && C <= 0xFEFF);
}

bool IsLtrLetter(Char C) {
  if ((C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z')) return true;
  // U+00D7 and U+00F7 are the multiplication and division signs, which lie among the Latin letters
  // but have no direction.
  if (C >= 0x00C0 && C < 0x0590) return C != 0x00D7 && C != 0x00F7;
  // Letters of other scripts; punctuation, symbols and surrogates are neutral.
  return C >= 0x0900 && !IsRtlLetter(C) && !(C >= 0x2000 && C <= 0x2BFF) &&
         !(C >= 0x3000 && C <= 0x303F) && !(C >= 0xD800 && C <= 0xDFFF) && C < 0xFE00;
}

// A paragraph is right-to-left when its first strong character is.
bool RightToLeftText(StringView Text) {
  // Digits, blanks and punctuation have no say: "12 abc" is decided by its a. A text without
  // letters, or an empty one, is left-to-right.
  for (const Char C : Text) {
    if (IsRtlLetter(C)) return true;
    if (IsLtrLetter(C)) return false;
  }
  return false;
}

// Text of a run escaped for XML. Characters XML cannot hold are left out (a word processor
// has no way to show them); an unpaired surrogate becomes U+FFFD.
void AppendDocxRunText(std::string& Out, StringView Text) {
  for (size_t i = 0; i < Text.size(); ++i) {
    const Char C = Text[i];
    switch (C) {
      case u'&': Out += "&amp;"; continue;
      case u'<': Out += "&lt;"; continue;
      case u'>': Out += "&gt;"; continue;
      default: break;
    }
    // Tabs do not arrive here, since AppendDocxRuns cuts the text at them; here they would be
    // dropped with the other control characters.
    if (C < 0x20 || C == 0xFFFE || C == 0xFFFF) continue;
    if (C >= 0xD800 && C <= 0xDBFF && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 && Text[i + 1] <= 0xDFFF) {
      // Joins the surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
      // 0x200 = 0x1F600. Encoding the halves one by one would give invalid UTF-8.
      AppendUtf8(Out, 0x10000 + ((char32_t(C) - 0xD800) << 10) + (Text[i + 1] - 0xDC00));
      ++i;
    } else if (C >= 0xD800 && C <= 0xDFFF) {
      AppendUtf8(Out, 0xFFFD);
    } else {
      AppendUtf8(Out, C);
    }
  }
}

// Splits Text at CR, LF and CR LF.
std::vector<StringView> SplitParagraphs(StringView Text) {
  // The result has at least one piece, so callers use L[0] unchecked: an empty text gives one
  // empty piece, and "a\r\nb\n" gives "a", "b" and "". The pieces are views into Text, which has
  // to outlive them.
  std::vector<StringView> Out;
  size_t From = 0;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] != u'\r' && Text[i] != u'\n') continue;
    Out.push_back(Text.substr(From, i - From));
    if (Text[i] == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n') ++i;
    From = i + 1;
  }
  Out.push_back(Text.substr(From));
  return Out;
}

// The nullptr for an unknown value serves two callers: AppendDocxParagraph then writes no
// alignment, and TWordTable::SetAlignment refuses the value.
const char* JcValue(Integer A) {
  switch (A) {
    case WordAlignLeft: return "left";
    case WordAlignCenter: return "center";
    case WordAlignRight: return "right";
    case WordAlignJustify: return "both";
    default: return nullptr;
  }
}

// One run per stretch of one direction; neutrals go with the stretch before them (at the
// start with the paragraph's direction).
void AppendDocxRuns(std::string& Out, const std::string& P, StringView Text, bool Rtl) {
  size_t i = 0;
  while (i < Text.size()) {
    bool RunRtl = Rtl;
    // Only the first run can start with a neutral character, since a later one starts at the very
    // letter that ended the run before it.
    if (IsRtlLetter(Text[i])) RunRtl = true;
    else if (IsLtrLetter(Text[i])) RunRtl = false;
    // Starting at i + 1 gives each run at least one character, so the outer loop moves on. "abc 12
    // " followed by Arabic letters gives two runs, the first ending after the blank.
    size_t j = i + 1;
    while (j < Text.size() && !(RunRtl ? IsLtrLetter(Text[j]) : IsRtlLetter(Text[j]))) ++j;
    Out += "<" + P + "r>";
    if (RunRtl) Out += "<" + P + "rPr><" + P + "rtl/></" + P + "rPr>";
    // Tabs are elements of their own between the text pieces.
    size_t k = i;
    while (k < j) {
      size_t t = k;
      while (t < j && Text[t] != u'\t') ++t;
      // Nothing is written for an empty piece, as between two tabs in a row or at a leading tab.
      // "a\tb" gives a text, a tab element and a text.
      if (t > k) {
        Out += "<" + P + "t xml:space=\"preserve\">";
        AppendDocxRunText(Out, Text.substr(k, t - k));
        Out += "</" + P + "t>";
      }
      if (t < j) {
        Out += "<" + P + "tab/>";
        ++t;
      }
      k = t;
    }
    Out += "</" + P + "r>";
    i = j;
  }
}

void AppendDocxParagraph(std::string& Out, const std::string& P, const TWordParagraph& Para) {
  // The direction comes from the text at the moment of saving, so it follows later insertions into
  // the paragraph.
  const bool Rtl = RightToLeftText(Para.Text);
  // The stored left and right of a right-to-left paragraph are its leading and trailing
  // edges, while alignment here is where the text shows: they swap.
  Integer Shown = Para.Alignment;
  if (Rtl && Shown == WordAlignLeft) Shown = WordAlignRight;
  else if (Rtl && Shown == WordAlignRight) Shown = WordAlignLeft;
  const char* Jc = JcValue(Shown);
  Out += "<" + P + "p>";
  if (Rtl || Jc) {
    Out += "<" + P + "pPr>";
    // The schema fixes the order of paragraph properties: bidi has to stand before jc.
    if (Rtl) Out += "<" + P + "bidi/>";
    if (Jc) Out += "<" + P + "jc " + P + "val=\"" + Jc + "\"/>";
    Out += "</" + P + "pPr>";
  }
  AppendDocxRuns(Out, P, Para.Text, Rtl);
  Out += "</" + P + "p>";
}

void AppendDocxTable(std::string& Out, const std::string& P, const TWordTable& T) {
  // Shares the page's text width evenly, rounded down: 4 columns get 9026 / 4 = 2256 each. The
  // lower bound of 1 keeps a width from becoming zero.
  const std::string Width = std::to_string(std::max<Integer>(WordPageTextWidth / T.Columns(), 1));
  Out += "<" + P + "tbl><" + P + "tblPr><" + P + "tblW " + P + "w=\"0\" " + P + "type=\"auto\"/><" + P +
         "tblBorders>";
  for (const char* Side : {"top", "left", "bottom", "right", "insideH", "insideV"})
    Out += "<" + P + "" + Side + " " + P + "val=\"single\" " + P + "sz=\"4\" " + P + "space=\"0\" " + P +
           "color=\"auto\"/>";
  Out += "</" + P + "tblBorders></" + P + "tblPr><" + P + "tblGrid>";
  for (Integer c = 0; c < T.Columns(); ++c) Out += "<" + P + "gridCol " + P + "w=\"" + Width + "\"/>";
  Out += "</" + P + "tblGrid>";
  for (Integer r = 1; r <= T.Rows(); ++r) {
    Out += "<" + P + "tr>";
    for (Integer c = 1; c <= T.Columns(); ++c) {
      Out += "<" + P + "tc><" + P + "tcPr><" + P + "tcW " + P + "w=\"" + Width + "\" " + P +
             "type=\"dxa\"/></" + P + "tcPr>";
      // The format wants at least one paragraph in a cell. The TWordTable constructor puts one
      // there and nothing here removes it.
      for (const TWordParagraph& Para : T.Cell(r, c)) AppendDocxParagraph(Out, P, Para);
      Out += "</" + P + "tc>";
    }
    Out += "</" + P + "tr>";
  }
  Out += "</" + P + "tbl>";
}

// ---- Reading XML -----------------------------------------------------------------------------

// One markup item of a part: a start tag, an end tag or the text between tags.
struct TDocxToken {
  enum TKind { Start, End, Text, Eof } Kind = Eof;
  size_t Begin = 0, Finish = 0;  // bytes of the whole item
  // Name and the attribute views point into the scanned text, so a token is valid only as long as
  // that buffer is.
  std::string_view Name;
  // An empty element gets no End token and does not count in the scanner's Depth, so callers test
  // it one level lower than an ordinary start tag.
  bool Empty = false;  // <a/>
  std::vector<std::pair<std::string_view, std::string_view>> Attributes;  // values undecoded
};

// A scanner of well-formed XML without a document type (office parts never have one, and
// refusing it keeps entities from expanding). Raises EWordDocumentError on anything else.
class TDocxScanner {
 public:
  explicit TDocxScanner(std::string_view Xml) : FXml(Xml) {
    // A byte-order mark of UTF-8 may lead; UTF-16 parts are not read.
    if (FXml.substr(0, 3) == "\xEF\xBB\xBF") FPos = 3;
    else if (!FXml.empty() && (FXml[0] == '\xFF' || FXml[0] == '\xFE' || FXml[0] == '\0'))
      DocxFail(u"The document's text is not in UTF-8");
  }

  // Returns the next start tag, end tag or stretch of text, passing over comments, processing
  // instructions and blanks outside the root. Open element names wait on FStack, so each end tag
  // can be checked against its start.
  TDocxToken Next() {
    TDocxToken T;
    for (;;) {
      if (FPos >= FXml.size()) {
        // Input that stops with elements still open, or that has no root at all, is a fault and
        // not a normal end; this catches a part that was cut short.
        if (!FStack.empty() || !FSeenRoot) DocxMalformed();
        T.Kind = TDocxToken::Eof;
        T.Begin = T.Finish = FXml.size();
        return T;
      }
      T.Begin = FPos;
      if (FXml[FPos] != '<') {
        const size_t Lt = FXml.find('<', FPos);
        FPos = Lt == std::string_view::npos ? FXml.size() : Lt;
        T.Kind = TDocxToken::Text;
        T.Finish = FPos;
        if (FStack.empty()) {
          // Only blanks outside the root.
          for (size_t i = T.Begin; i < T.Finish; ++i)
            if (!IsBlank(FXml[i])) DocxMalformed();
          continue;
        }
        return T;
      }
      if (Starts("<?")) {
        Skip("?>");
        continue;
      }
      if (Starts("<!--")) {
        Skip("-->");
        continue;
      }
      if (Starts("<![CDATA[")) {
        if (FStack.empty()) DocxMalformed();
        Skip("]]>");
        T.Kind = TDocxToken::Text;
        T.Finish = FPos;
        return T;
      }
      // Comments and CDATA sections also begin with "<!", so they have to be tested before this
      // line or they would be refused as document types.
      if (Starts("<!")) DocxFail(u"The document's text declares a document type");
      if (Starts("</")) {
        FPos += 2;
        T.Name = ReadName();
        SkipBlanks();
        Expect('>');
        // Names are compared as written, prefix included, so "</x:p>" does not close "<w:p>" even
        // if both prefixes name one namespace.
        if (FStack.empty() || FStack.back() != T.Name) DocxMalformed();
        FStack.pop_back();
        T.Kind = TDocxToken::End;
        T.Finish = FPos;
        return T;
      }
      ++FPos;
      T.Name = ReadName();
      for (;;) {
        const bool Blank = SkipBlanks();
        if (FPos >= FXml.size()) DocxMalformed();
        if (FXml[FPos] == '/') {
          ++FPos;
          Expect('>');
          T.Empty = true;
          break;
        }
        if (FXml[FPos] == '>') {
          ++FPos;
          break;
        }
        // Attributes need a blank before them: a="1"b="2" is refused.
        if (!Blank) DocxMalformed();
        const std::string_view Attr = ReadName();
        SkipBlanks();
        Expect('=');
        SkipBlanks();
        if (FPos >= FXml.size() || (FXml[FPos] != '"' && FXml[FPos] != '\'')) DocxMalformed();
        const char Quote = FXml[FPos++];
        const size_t End = FXml.find(Quote, FPos);
        if (End == std::string_view::npos) DocxMalformed();
        const std::string_view Value = FXml.substr(FPos, End - FPos);
        // XML forbids a bare "<" inside an attribute value. Finding one mostly means that a
        // closing quote is missing.
        if (Value.find('<') != std::string_view::npos) DocxMalformed();
        T.Attributes.emplace_back(Attr, Value);
        FPos = End + 1;
      }
      // With nothing open, this tag is the root, and a second root is refused. A self-closed root
      // also counts as seen.
      if (FStack.empty()) {
        if (FSeenRoot) DocxMalformed();
        FSeenRoot = true;
      }
      if (!T.Empty) {
        // 512 elements may be open at once; a 513th that would stay open is refused.
        if (FStack.size() >= WordMaxDepth) DocxFail(u"The document's text is nested too deeply");
        FStack.push_back(T.Name);
      }
      T.Kind = TDocxToken::Start;
      T.Finish = FPos;
      return T;
    }
  }

  // Counted after the last token: a start tag includes itself, an end tag no longer does. In a
  // main part "<w:body>" gives 2, "<w:p>" in it 3, "</w:p>" 2, "<w:p/>" 2 and "</w:body>" 1. The
  // block reading below rests on these numbers.
  size_t Depth() const { return FStack.size(); }

 private:
  static bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; }
  // FPos may not lie past the end here, because substr would throw; Next checks that before it
  // calls.
  bool Starts(std::string_view S) const { return FXml.substr(FPos, S.size()) == S; }
  void Skip(std::string_view Until) {
    const size_t End = FXml.find(Until, FPos);
    if (End == std::string_view::npos) DocxMalformed();
    FPos = End + Until.size();
  }
  bool SkipBlanks() {
    const size_t From = FPos;
    while (FPos < FXml.size() && IsBlank(FXml[FPos])) ++FPos;
    return FPos > From;
  }
  void Expect(char C) {
    if (FPos >= FXml.size() || FXml[FPos] != C) DocxMalformed();
    ++FPos;
  }
  std::string_view ReadName() {
    const size_t From = FPos;
    while (FPos < FXml.size()) {
      const char C = FXml[FPos];
      if (IsBlank(C) || C == '/' || C == '>' || C == '=' || C == '<' || C == '"' || C == '\'') break;
      ++FPos;
    }
    if (FPos == From) DocxMalformed();
    return FXml.substr(From, FPos - From);
  }

  std::string_view FXml;
  size_t FPos = 0;
  std::vector<std::string_view> FStack;
  bool FSeenRoot = false;
};

// Name has to carry its prefix as written in the part. A missing attribute and an empty value both
// give an empty view.
std::string_view DocxAttribute(const TDocxToken& T, std::string_view Name) {
  for (const auto& [N, V] : T.Attributes)
    if (N == Name) return V;
  return {};
}

std::string_view DocxLocalName(std::string_view Name) {
  const size_t Colon = Name.find(':');
  return Colon == std::string_view::npos ? Name : Name.substr(Colon + 1);
}

// Counts the body's blocks of a main part, as ParseMainPart finds them, without making them: a
// document past the cap is refused before their memory is taken. Any other fault is left to
// the reading that follows, as is the end of a part given from its start only.
void RefuseTooManyBlocks(std::string_view Xml) {
  try {
    TDocxScanner S(Xml);
    TDocxToken Root = S.Next();
    while (Root.Kind == TDocxToken::Text) Root = S.Next();
    const size_t Colon = Root.Name.find(':');
    if (Root.Kind != TDocxToken::Start || Colon == std::string_view::npos || Colon == 0) return;
    const std::string_view Pre = Root.Name.substr(0, Colon + 1);
    // Pre ends with the colon, so this matches "w:body" for a root "w:document"; the 4 is the
    // length of "body".
    auto IsBody = [&](std::string_view Name) {
      return Name.size() == Pre.size() + 4 && Name.substr(0, Pre.size()) == Pre && Name.substr(Pre.size()) == "body";
    };
    bool InBody = false;
    size_t Blocks = 0;
    for (TDocxToken T = S.Next(); T.Kind != TDocxToken::Eof; T = S.Next()) {
      const size_t D = S.Depth();
      if (!InBody) {
        // An open body raises the depth to 2, while a self-closed one leaves it at 1 and holds
        // nothing to count.
        if (T.Kind == TDocxToken::Start && D == 2 && IsBody(T.Name)) InBody = true;
        else if (T.Kind == TDocxToken::Start && T.Empty && D == 1 && IsBody(T.Name)) return;
        continue;
      }
      if (T.Kind == TDocxToken::End && D == 1) return;
      // A direct child of the body is at depth 3 when open and 2 when self-closed. The counter
      // moves only for those, so block 100001 is the first to be refused.
      if (T.Kind == TDocxToken::Start && (T.Empty ? D == 2 : D == 3) && ++Blocks > WordMaxBlocks) DocxTooManyBlocks();
    }
  } catch (const EWordDocumentTooManyBlocks&) {
    // Has to come before the general handler, which swallows every other fault; the refusal would
    // be lost there.
    throw;
  } catch (const std::exception&) {
  }
}

// Characters (UTF-16 units) of element text with its references decoded.
Integer DocxTextLength(std::string_view Text) {
  // Works on the UTF-8 bytes without building a string: "a&amp;b" counts 3, a two-byte letter 1
  // and a four-byte character 2. The unit has to match that of String::size, since positions mix
  // read and new blocks.
  Integer N = 0;
  for (size_t i = 0; i < Text.size(); ++i) {
    const unsigned char C = static_cast<unsigned char>(Text[i]);
    if (C == '&') {
      const size_t Semi = Text.find(';', i);
      if (Semi == std::string_view::npos) DocxMalformed();
      // A character past U+FFFF takes two units.
      const std::string_view Ref = Text.substr(i + 1, Semi - i - 1);
      Integer Units = 1;
      if (Ref.size() > 1 && Ref[0] == '#') {
        const bool Hex = Ref[1] == 'x';
        Int64 V = 0;
        // Stopping once V passes 0x10FFFF keeps a long row of digits from overflowing.
        for (size_t k = Hex ? 2 : 1; k < Ref.size() && V <= 0x10FFFF; ++k) {
          const char D = Ref[k];
          const int Digit = D >= '0' && D <= '9' ? D - '0'
                            : Hex && D >= 'a' && D <= 'f' ? D - 'a' + 10
                            : Hex && D >= 'A' && D <= 'F' ? D - 'A' + 10 : -1;
          if (Digit < 0) DocxMalformed();
          V = V * (Hex ? 16 : 10) + Digit;
        }
        if (V > 0xFFFF) Units = 2;
      }
      N += Units;
      i = Semi;
    } else if (C < 0x80 || C >= 0xC0) {
      // One unit per leading byte; four-byte forms take two.
      N += C >= 0xF0 ? 2 : 1;
    }
  }
  return N;
}

// Text of an attribute value with its references decoded.
String DecodeDocxText(std::string_view Text) {
  // Gathers UTF-8 first and converts at the end. It is stricter than DocxTextLength: an unknown
  // reference name is refused here, while there it counts as one character.
  std::string Out;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] != '&') {
      Out.push_back(Text[i]);
      continue;
    }
    const size_t Semi = Text.find(';', i);
    if (Semi == std::string_view::npos) DocxMalformed();
    const std::string_view Ref = Text.substr(i + 1, Semi - i - 1);
    i = Semi;
    if (Ref == "amp") Out += '&';
    else if (Ref == "lt") Out += '<';
    else if (Ref == "gt") Out += '>';
    else if (Ref == "quot") Out += '"';
    else if (Ref == "apos") Out += '\'';
    else if (Ref.size() > 1 && Ref[0] == '#') {
      const bool Hex = Ref[1] == 'x';
      char32_t V = 0;
      for (size_t k = Hex ? 2 : 1; k < Ref.size(); ++k) {
        const char D = Ref[k];
        const int Digit = D >= '0' && D <= '9' ? D - '0'
                          : Hex && D >= 'a' && D <= 'f' ? D - 'a' + 10
                          : Hex && D >= 'A' && D <= 'F' ? D - 'A' + 10 : -1;
        if (Digit < 0) DocxMalformed();
        V = V * (Hex ? 16 : 10) + char32_t(Digit);
        // Checked after each digit, so V stays small enough for the next multiplication: 0x10FFFF
        // * 16 + 15 still fits in 32 bits.
        if (V > 0x10FFFF) DocxMalformed();
      }
      // Zero and lone surrogates are no XML characters, so a reference to one makes the part
      // malformed.
      if (V == 0 || (V >= 0xD800 && V <= 0xDFFF)) DocxMalformed();
      AppendUtf8(Out, V);
    } else {
      DocxMalformed();
    }
  }
  // Bytes outside references were copied unchecked, so the whole result is tested before it is
  // converted.
  if (!IsValidUtf8(Out)) DocxFail(u"The document's text is not in UTF-8");
  return FromUtf8(Out);
}

// The target of the package's main document relationship.
std::string DocxMainPartName(std::string_view Rels) {
  TDocxScanner S(Rels);
  for (TDocxToken T = S.Next(); T.Kind != TDocxToken::Eof; T = S.Next()) {
    if (T.Kind != TDocxToken::Start || DocxLocalName(T.Name) != "Relationship") continue;
    const std::string_view Type = DocxAttribute(T, "Type");
    // Only the last 15 characters are compared, because the usual and the strict variant put
    // different namespaces before "/officeDocument".
    if (Type.size() < 15 || Type.substr(Type.size() - 15) != "/officeDocument") continue;
    std::string_view Target = DocxAttribute(T, "Target");
    while (!Target.empty() && Target[0] == '/') Target.remove_prefix(1);
    while (Target.substr(0, 2) == "./") Target.remove_prefix(2);
    // Relationship targets may be absolute or relative, while zip entries have no leading slash:
    // "/word/document.xml" has become "word/document.xml" by now. A target that climbs with ".."
    // or is a web address is no part of the package.
    if (Target.empty() || Target.find("..") != std::string_view::npos || Target.find("://") != std::string_view::npos)
      DocxFail(u"The document names no part of its own as its text");
    return std::string(Target);
  }
  DocxFail(u"The file holds no word-processing document");
}

}  // namespace

// ---- Blocks ----------------------------------------------------------------------------------

struct TWordDocument::TBlock {
  // A block lives in one of two forms. With Kept set, Xml, KeptLength and the content offsets
  // hold; otherwise Para or Tab holds the content and Xml stays empty.
  enum TKind { Paragraph, Table, Other } Kind = Paragraph;
  bool Kept = false;  // read from a file: Xml as read (and typed into at its ends)
  std::string Xml;
  // Characters the kept Xml stands for, paragraph and row ends included. It is counted while
  // reading and raised when text is typed in, since Xml is not scanned again.
  Integer KeptLength = 0;
  // Kept paragraphs: where runs go at the start (after the properties) and at the end;
  // a self-closed paragraph (<w:p/>) has no end tag yet.
  size_t ContentStart = 0, ContentEnd = 0;
  bool SelfClosed = false;
  std::vector<std::pair<String, Integer>> Bookmarks;  // name, offset in the block
  TWordParagraph Para;
  std::unique_ptr<TWordTable> Tab;

  // A paragraph counts its text and one for its mark, so "abc" has length 4 and an empty paragraph
  // 1. Zero-length blocks, such as section properties, take no position.
  Integer Length() const {
    if (Kept) return KeptLength;
    return Kind == Paragraph ? Integer(Para.Text.size()) + 1 : Tab ? Tab->Length() : 0;
  }
};

// ---- Tables ----------------------------------------------------------------------------------

TWordTable::TWordTable(Integer ARows, Integer AColumns) : FRows(ARows), FColumns(AColumns) {
  if (ARows < 1 || ARows > WordMaxTableRows)
    throw EWordDocumentError(u"A table has 1 to " + IntToStr(WordMaxTableRows) + u" rows");
  if (AColumns < 1 || AColumns > WordMaxTableColumns)
    throw EWordDocumentError(u"A table has 1 to " + IntToStr(WordMaxTableColumns) + u" columns");
  // Multiplied as Int64, so the product cannot overflow before it is compared.
  if (Int64(ARows) * AColumns > WordMaxTableCells)
    throw EWordDocumentError(u"A table has at most " + IntToStr(Integer(WordMaxTableCells)) + u" cells");
  // Each cell starts with one empty paragraph, which lets InsertAfter use back() without a check.
  FCells.assign(size_t(ARows) * size_t(AColumns), std::vector<TWordParagraph>(1));
}

std::vector<TWordParagraph>& TWordTable::Cell(Integer Row, Integer Column) {
  if (Row < 1 || Row > FRows || Column < 1 || Column > FColumns)
    throw EWordDocumentError(u"The table has no cell (" + IntToStr(Row) + u", " + IntToStr(Column) + u")");
  // Rows and columns count from 1 and the cells lie row by row: with 3 columns, cell (2, 3) is at
  // 1 * 3 + 2 = 5.
  return FCells[size_t(Row - 1) * size_t(FColumns) + size_t(Column - 1)];
}

const std::vector<TWordParagraph>& TWordTable::Cell(Integer Row, Integer Column) const {
  // Dropping const does no harm, as the other overload only checks and looks up, and the result is
  // const again.
  return const_cast<TWordTable*>(this)->Cell(Row, Column);
}

// The first piece continues the cell's last paragraph and each further piece starts a new one:
// "a\nb" put into a cell holding "x" leaves "xa" and "b".
void TWordTable::InsertAfter(Integer Row, Integer Column, StringView Text) {
  std::vector<TWordParagraph>& Paras = Cell(Row, Column);
  const std::vector<StringView> L = SplitParagraphs(Text);
  Paras.back().Text.append(L[0]);
  // The new paragraph takes the alignment of the one before it, so a cell aligned earlier stays
  // uniform.
  for (size_t i = 1; i < L.size(); ++i) Paras.push_back({String(L[i]), Paras.back().Alignment});
}

void TWordTable::SetAlignment(Integer Row, Integer Column, Integer Alignment) {
  // Tested before any paragraph is touched, because JcValue would later leave an unknown alignment
  // out of the saved file without a word.
  if (!JcValue(Alignment)) throw EWordDocumentError(u"Unknown paragraph alignment " + IntToStr(Alignment));
  for (TWordParagraph& P : Cell(Row, Column)) P.Alignment = Alignment;
}

// One for each row and one for each paragraph mark, besides the text: an empty 2 x 2 table counts
// 2 + 4 = 6. ParseMainPart counts tables read from a file in the same way.
Integer TWordTable::Length() const {
  Int64 N = FRows;
  for (const auto& Paras : FCells)
    for (const TWordParagraph& P : Paras) N += Int64(P.Text.size()) + 1;
  return Integer(std::min<Int64>(N, 0x3FFFFFFF));
}

// ---- Document --------------------------------------------------------------------------------

TWordDocument::TWordDocument() : FPrefix("w:") {
  // FHead ends just inside the body and FTail begins at its last element, so whatever DocumentXml
  // puts between them is body content.
  FHead = std::string(WordXmlHead) + "<w:document xmlns:w=\"" + std::string(WordMainNs) + "\" xmlns:r=\"" +
          std::string(WordRelNs) + "\"><w:body>";
  // Sizes are in twentieths of a point. 11906 less two margins of 1440 leaves 9026, which is
  // WordPageTextWidth; the two have to change together.
  FTail =
      "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
      "w:bottom=\"1440\" w:left=\"1440\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr>"
      "</w:body></w:document>";
  // A new document holds one empty paragraph, so position 0 can take text.
  FBlocks.push_back(NewParagraph());
}

// Defined here, where TBlock is a complete type, because destroying the unique_ptr blocks needs
// its definition.
TWordDocument::~TWordDocument() = default;

std::unique_ptr<TWordDocument::TBlock> TWordDocument::NewParagraph(Integer Alignment) const {
  auto B = std::make_unique<TBlock>();
  B->Para.Alignment = Alignment;
  return B;
}

void TWordDocument::ParseMainPart(std::string_view Xml) {
  // Counting first costs a second scan but no block memory, so an overfull document is refused
  // cheaply.
  RefuseTooManyBlocks(Xml);
  TDocxScanner S(Xml);
  TDocxToken Root = S.Next();
  while (Root.Kind == TDocxToken::Text) Root = S.Next();
  if (Root.Kind != TDocxToken::Start || DocxLocalName(Root.Name) != "document")
    DocxFail(u"The document's text part is not a word-processing document");
  // The prefix the root gives the main namespace; attributes need one, so a part that has
  // the main namespace as its default is not read.
  const size_t Colon = Root.Name.find(':');
  if (Colon == std::string_view::npos || Colon == 0)
    DocxFail(u"The document's text part is not a word-processing document");
  const std::string Pre(Root.Name.substr(0, Colon + 1));
  // The namespace is looked up under the prefix of the root itself: for "w:document" that is the
  // attribute "xmlns:w".
  const std::string_view Ns = DocxAttribute(Root, "xmlns:" + Pre.substr(0, Colon));
  if (Ns != WordMainNs && Ns != WordStrictMainNs) DocxFail(u"The document's text part is not a word-processing document");
  // Matches the prefix as well as the local name, so an element such as "m:t" of another
  // vocabulary is not taken for text of this one.
  auto Is = [&](std::string_view Name, std::string_view Local) {
    return Name.size() == Pre.size() + Local.size() && Name.substr(0, Pre.size()) == Pre &&
           Name.substr(Pre.size()) == Local;
  };

  std::vector<std::unique_ptr<TBlock>> Blocks;
  // These two mark the phase: both unset before the body, only HeadEnd set inside it, both set
  // after it.
  size_t HeadEnd = std::string::npos, TailStart = std::string::npos;
  // Between blocks this is where the last block ended, so the bytes from here to the next item are
  // the gap to hand on.
  size_t BlockFrom = 0;  // start of the block being read
  // Points at a block owned through Blocks. It stays valid when the vector grows, because only the
  // owning pointers move.
  TBlock* Cur = nullptr;
  bool InText = false;
  bool FirstChild = false;  // the paragraph's first child is next
  bool PropertiesFirst = false;  // its first child is its properties
  for (TDocxToken T = S.Next(); T.Kind != TDocxToken::Eof; T = S.Next()) {
    const size_t D = S.Depth();
    if (HeadEnd == std::string::npos) {
      if (T.Kind == TDocxToken::Start && D == 2 && Is(T.Name, "body")) {
        HeadEnd = T.Finish;
        BlockFrom = T.Finish;
      } else if (T.Kind == TDocxToken::Start && T.Empty && D == 1 && Is(T.Name, "body")) {
        HeadEnd = TailStart = T.Finish;
      }
      continue;
    }
    // After the body the loop goes on only so that the scanner checks the rest of the part.
    if (TailStart != std::string::npos) continue;
    if (T.Kind == TDocxToken::End && D == 1) {
      // </body>: what lies between the last block and it goes with that block.
      TailStart = T.Begin;
      if (!Blocks.empty()) Blocks.back()->Xml.append(Xml, BlockFrom, T.Begin - BlockFrom);
      else HeadEnd = T.Begin;
      continue;
    }
    if (T.Kind == TDocxToken::Start && (T.Empty ? D == 2 : D == 3)) {
      // A block of the body starts; blanks before it go with the block before.
      if (!Blocks.empty()) Blocks.back()->Xml.append(Xml, BlockFrom, T.Begin - BlockFrom);
      else if (T.Begin > HeadEnd) HeadEnd = T.Begin;
      BlockFrom = T.Begin;
      if (Blocks.size() >= WordMaxBlocks)
        DocxTooManyBlocks();
      auto B = std::make_unique<TBlock>();
      B->Kept = true;
      // Only direct children of the body become blocks. A paragraph inside a table stays part of
      // the table's Xml, and elements such as section properties become Other.
      B->Kind = Is(T.Name, "p") ? TBlock::Paragraph : Is(T.Name, "tbl") ? TBlock::Table : TBlock::Other;
      if (B->Kind == TBlock::Paragraph) {
        // Offsets count from the start of the block's Xml. This first value, just after the start
        // tag, holds for a paragraph without properties and is moved on once they have been read.
        B->ContentStart = B->ContentEnd = T.Finish - T.Begin;
        B->SelfClosed = T.Empty;
        // The scanner takes "/>" only as two adjoining bytes, so "<w:p/>" with its 6 bytes gives
        // 4. InsertPlain replaces exactly those two bytes.
        if (T.Empty) B->ContentStart = B->ContentEnd = T.Finish - T.Begin - 2;  // at "/>"
        // The one is for the paragraph mark, which other paragraphs get when their end tag is met.
        if (T.Empty) B->KeptLength = 1;
      }
      // A bookmark between two blocks becomes a block of length 0, so its position is the start of
      // the block after it.
      if (Is(T.Name, "bookmarkStart")) {
        const std::string_view N = DocxAttribute(T, Pre + "name");
        B->Bookmarks.emplace_back(DecodeDocxText(N), 0);
      }
      // Taken before the move below, which empties B.
      Cur = B.get();
      FirstChild = true;
      PropertiesFirst = false;
      Blocks.push_back(std::move(B));
      // No end tag will follow, so the block has to be finished here.
      if (T.Empty) {
        Cur->Xml.assign(Xml, T.Begin, T.Finish - T.Begin);
        BlockFrom = T.Finish;
        Cur = nullptr;
      }
      continue;
    }
    if (!Cur) continue;
    // Inside a block.
    if (T.Kind == TDocxToken::Start) {
      const bool Child = T.Empty ? D == 3 : D == 4;
      // Properties count only as the paragraph's first child. Text typed at the start has to go
      // behind them, as the format wants them first.
      if (Cur->Kind == TBlock::Paragraph && Child && FirstChild && Is(T.Name, "pPr")) {
        FirstChild = false;
        PropertiesFirst = !T.Empty;
        if (T.Empty) Cur->ContentStart = Cur->ContentEnd = T.Finish - BlockFrom;
        continue;
      }
      if (Child) FirstChild = false;
      // Only the "t" element opens text, so field codes and deleted text, which have elements of
      // their own, do not count as characters.
      if (Is(T.Name, "t") && !T.Empty) InText = true;
      else if (Is(T.Name, "tab") || Is(T.Name, "br") || Is(T.Name, "cr") || Is(T.Name, "noBreakHyphen") ||
               Is(T.Name, "softHyphen") || Is(T.Name, "sym"))
        ++Cur->KeptLength;
      else if (Is(T.Name, "bookmarkStart"))
        Cur->Bookmarks.emplace_back(DecodeDocxText(DocxAttribute(T, Pre + "name")), Cur->KeptLength);
      // A self-closed paragraph inside a block, such as one in a table cell, has no end tag to be
      // counted at.
      if (T.Empty && Is(T.Name, "p")) ++Cur->KeptLength;
    } else if (T.Kind == TDocxToken::Text) {
      if (InText) Cur->KeptLength += DocxTextLength(std::string_view(Xml).substr(T.Begin, T.Finish - T.Begin));
    } else if (T.Kind == TDocxToken::End) {
      if (Is(T.Name, "t")) InText = false;
      // One for each paragraph mark and one for each row, the same sums as in TWordTable::Length.
      if (Is(T.Name, "p") || Is(T.Name, "tr")) ++Cur->KeptLength;
      if (PropertiesFirst && D == 3 && Is(T.Name, "pPr")) {
        Cur->ContentStart = Cur->ContentEnd = T.Finish - BlockFrom;
        PropertiesFirst = false;
      }
      // Depth 2 after an end tag means that the block itself closed. For a paragraph, ContentEnd
      // becomes the place of "</w:p>", where text is added at its end.
      if (D == 2) {
        // The block ends.
        if (Cur->Kind == TBlock::Paragraph) Cur->ContentEnd = T.Begin - BlockFrom;
        Cur->Xml.assign(Xml, BlockFrom, T.Finish - BlockFrom);
        BlockFrom = T.Finish;
        Cur = nullptr;
        InText = false;
      }
    }
    // Tested after each token, so the count is stopped well below the limit of Integer.
    if (Cur && Cur->KeptLength > 0x3FFFFFFF) DocxFail(u"The document is too long");
  }
  if (HeadEnd == std::string::npos || TailStart == std::string::npos)
    DocxFail(u"The document's text part has no body");
  // Head, blocks and tail now cover the part without gap or overlap, so a document that is loaded
  // and not changed is written with the same main part, byte for byte. The members are set only
  // here, after the last check that can fail.
  FHead.assign(Xml, 0, HeadEnd);
  FTail.assign(Xml, TailStart, std::string::npos);
  FBlocks = std::move(Blocks);
  FPrefix = Pre;
}

void TWordDocument::LoadFromBytes(std::string_view Data) {
  std::vector<std::pair<std::string, std::string>> Parts;
  std::string Main;
  try {
    const TZipReader Zip{std::string(Data)};
    if (!Zip.Contains("_rels/.rels")) DocxFail(u"The file holds no word-processing document");
    Main = DocxMainPartName(Zip.Read("_rels/.rels"));
    if (!Zip.Contains(Main)) DocxFail(u"The document's text part is missing");
    const Integer MainIndex = Zip.IndexOf(Main);
    // The first 4 MiB are enough to tell: 100000 blocks of 40 bytes take 4000000 bytes, and 4 MiB
    // is 4194304.
    if (Zip.Size(MainIndex) > WordMainPeek) {
      std::string Start;
      try {
        Start = Zip.ReadStart(MainIndex, WordMainPeek);
      } catch (const Exception&) {
        // Reading the whole part says what is wrong.
      }
      // The start usually breaks off inside an element. That fault is swallowed there, and only a
      // count past the cap raises.
      RefuseTooManyBlocks(Start);
    }
    // A second entry of one name is not kept: readers would see only one of them.
    std::set<std::string> Seen;
    for (Integer i = 0; i < Zip.Count(); ++i)
      if (Seen.insert(Zip.Name(i)).second) Parts.emplace_back(Zip.Name(i), Zip.Read(i));
  } catch (const EWordDocumentError&) {
    // Refusals worded here pass through unchanged; the handler below puts its own sentence before
    // faults of other kinds.
    throw;
  } catch (const Exception& E) {
    DocxFail(u"The file is no readable word-processing document. " + E.Message());
  }
  // The main part is read where it lies: a few kilobytes packed may unpack to many megabytes.
  std::string_view MainXml;
  // MainXml is a view into Parts, so Parts may not be changed or moved until the parsing is done.
  for (const auto& P : Parts)
    if (P.first == Main) MainXml = P.second;
  // Read into a fresh document first, so that a failure leaves this one as it was.
  TWordDocument Fresh;
  Fresh.ParseMainPart(MainXml);
  FBlocks = std::move(Fresh.FBlocks);
  FHead = std::move(Fresh.FHead);
  FTail = std::move(Fresh.FTail);
  FPrefix = std::move(Fresh.FPrefix);
  // The parts are kept for saving, where all but the main one go out as they were read.
  FParts = std::move(Parts);
  FMainPart = std::move(Main);
  // From now on SaveToStream writes the loaded package again instead of building a new one.
  FKept = true;
}

void TWordDocument::LoadFromFile(const String& FileName) {
  std::string Bytes;
  try {
    TFileStream F(FileName, fmOpenRead | fmShareDenyWrite);
    // Compared before the buffer is allocated, so an oversized file costs no memory.
    if (F.Size() > Int64(TZipLimits().MaxArchiveSize)) DocxFail(u"The file is too large: " + FileName);
    Bytes.resize(size_t(F.Size()));
    if (!Bytes.empty()) F.ReadBuffer(Bytes.data(), Int64(Bytes.size()));
  } catch (const EWordDocumentError&) {
    throw;
  } catch (const Exception& E) {
    // Faults of opening and reading are raised again as EWordDocumentError, so callers have one
    // class to catch.
    DocxFail(E.Message());
  }
  LoadFromBytes(Bytes);
}

std::string TWordDocument::DocumentXml() const {
  const std::string& P = FPrefix;
  std::string Out = FHead;
  for (const auto& B : FBlocks) {
    if (B->Kept) {
      // Text typed into a kept block is already in its Xml, so nothing has to be merged here.
      Out += B->Xml;
    } else if (B->Kind == TBlock::Paragraph) {
      AppendDocxParagraph(Out, P, B->Para);
    } else if (B->Tab) {
      AppendDocxTable(Out, P, *B->Tab);
    }
  }
  Out += FTail;
  return Out;
}

void TWordDocument::SaveToStream(TStream* Stream) const {
  TZipWriter Zip(Stream);
  // A loaded package keeps its own settings part, so FShowSpellingErrors matters only for a
  // document made here.
  if (FKept) {
    // Parts go out in the order they were read, and only the main one is built anew.
    for (const auto& [Name, Data] : FParts) Zip.Add(Name, Name == FMainPart ? DocumentXml() : Data);
    Zip.Finish();
    return;
  }
  const std::string H(WordXmlHead);
  Zip.Add("[Content_Types].xml",
          H + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
              "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
              "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
              "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
              "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
              "<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
              "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
              "<Override PartName=\"/word/settings.xml\" ContentType=\"application/"
              "vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
              "</Types>");
  // The Type ends in "/officeDocument", which is what DocxMainPartName looks for, so a file
  // written here can be loaded again.
  Zip.Add("_rels/.rels", H + "<Relationships xmlns=\"" + std::string(WordPkgRelNs) +
                             "\"><Relationship Id=\"rId1\" Type=\"" + std::string(WordRelNs) +
                             "/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
  Zip.Add("word/_rels/document.xml.rels",
          H + "<Relationships xmlns=\"" + std::string(WordPkgRelNs) + "\"><Relationship Id=\"rId1\" Type=\"" +
              std::string(WordRelNs) + "/styles\" Target=\"styles.xml\"/><Relationship Id=\"rId2\" Type=\"" +
              std::string(WordRelNs) + "/settings\" Target=\"settings.xml\"/></Relationships>");
  Zip.Add("word/document.xml", DocumentXml());
  // Font sizes are in half points, so 20 means 10 points. The cs and szCs values repeat font and
  // size for right-to-left runs, which do not use the plain ones.
  Zip.Add("word/styles.xml",
          H + "<w:styles xmlns:w=\"" + std::string(WordMainNs) +
              "\"><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Tahoma\" w:hAnsi=\"Tahoma\" "
              "w:cs=\"Tahoma\"/><w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/><w:lang w:val=\"en-US\" "
              "w:bidi=\"fa-IR\"/></w:rPr></w:rPrDefault><w:pPrDefault/></w:docDefaults>"
              "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
              "</w:style></w:styles>");
  Zip.Add("word/settings.xml", H + "<w:settings xmlns:w=\"" + std::string(WordMainNs) + "\">" +
                                   (FShowSpellingErrors ? "" : "<w:hideSpellingErrors/>") + "</w:settings>");
  Zip.Finish();
}

void TWordDocument::SaveToFile(const String& FileName) const {
  TSafeFileStream Stream(FileName);
  SaveToStream(&Stream);
  // Reached only if writing did not throw, so a half-written document is not committed.
  Stream.Commit();
}

// ---- Positions -------------------------------------------------------------------------------

Integer TWordDocument::Length() const {
  // Summed as Int64 and capped, so that many long blocks cannot overflow the Integer that is
  // returned.
  Int64 N = 0;
  for (const auto& B : FBlocks) N += B->Length();
  return Integer(std::min<Int64>(N, 0x3FFFFFFF));
}

// The last position is before the final paragraph mark: a document holding only "abc" has length 4
// and takes 0 to 3. An empty one gives 0.
Integer TWordDocument::ClampPosition(Integer Position) const {
  return std::clamp(Position, 0, std::max(Length() - 1, 0));
}

// Adds up the blocks before Index: after "ab" the next block starts at 3. Each call walks the
// list, so the result is right after any change but costs more in a long document.
Integer TWordDocument::BlockStart(size_t Index) const {
  Int64 N = 0;
  for (size_t i = 0; i < Index; ++i) N += FBlocks[i]->Length();
  return Integer(std::min<Int64>(N, 0x3FFFFFFF));
}

size_t TWordDocument::EndOfContent() const {
  // A section's properties close the body; nothing goes after them.
  size_t i = FBlocks.size();
  while (i > 0 && FBlocks[i - 1]->Kind == TBlock::Other && FBlocks[i - 1]->Length() == 0) --i;
  return i;
}

// Blocks from Index on move up by one, so indexes held by the caller may be off. References to a
// TBlock stay valid, since only the owning pointers move.
void TWordDocument::InsertBlock(size_t Index, std::unique_ptr<TBlock> Block) {
  FBlocks.insert(FBlocks.begin() + std::ptrdiff_t(Index), std::move(Block));
}

bool TWordDocument::FindBookmark(StringView Name, Integer& Position) const {
  Int64 Start = 0;
  for (const auto& B : FBlocks) {
    // The first match in document order wins, and case is ignored. Position is left alone when no
    // name matches.
    for (const auto& [N, Offset] : B->Bookmarks)
      if (AnsiSameText(N, Name)) {
        Position = Integer(std::min<Int64>(Start + Offset, 0x3FFFFFFF));
        return true;
      }
    Start += B->Length();
  }
  return false;
}

// The result always names a paragraph that can take text. To ensure this the call may insert one,
// which shifts the blocks after it, so even a mere lookup can change the document.
std::pair<size_t, Integer> TWordDocument::Locate(Integer Position) {
  Position = ClampPosition(Position);
  Int64 Start = 0;
  for (size_t i = 0; i < FBlocks.size(); ++i) {
    const TBlock& B = *FBlocks[i];
    const Integer Len = B.Length();
    // Zero-length blocks are passed over, as no position belongs to them.
    if (Len == 0 || Position >= Start + Len) {
      Start += Len;
      continue;
    }
    Integer Offset = Integer(Position - Start);
    if (B.Kind == TBlock::Paragraph) {
      // Text goes into a paragraph read from a file only at its ends, so an offset in the middle
      // moves to just before the mark: in a kept "hello", of length 6, offset 2 becomes 5.
      if (B.Kept && Offset > 0) Offset = Len - 1;
      return {i, Offset};
    }
    // Inside a table or another kept block: after it, at the next paragraph's start.
    for (size_t j = i + 1; j < FBlocks.size(); ++j) {
      if (FBlocks[j]->Length() == 0) continue;
      if (FBlocks[j]->Kind == TBlock::Paragraph) return {j, 0};
      // Another table or a kept block of another kind comes next, so a paragraph has to be made
      // between the two.
      break;
    }
    InsertBlock(i + 1, NewParagraph());
    return {i + 1, 0};
  }
  // No paragraph at all.
  const size_t At = EndOfContent();
  // Placed before the section properties, which have to stay last in the body.
  InsertBlock(At, NewParagraph());
  return {At, 0};
}

// In a document that starts with a table this is the paragraph after it, which Locate makes if
// there is none.
Integer TWordDocument::FirstParagraphStart() { return BlockStart(Locate(0).first); }

Integer TWordDocument::LastParagraphStart() {
  for (size_t i = FBlocks.size(); i > 0; --i)
    if (FBlocks[i - 1]->Kind == TBlock::Paragraph && FBlocks[i - 1]->Length() > 0) return BlockStart(i - 1);
  // Reached only when no paragraph exists; Locate then creates one.
  return BlockStart(Locate(0).first);
}

// ---- Changes ---------------------------------------------------------------------------------

void TWordDocument::InsertPlain(size_t Index, Integer Offset, StringView Text) {
  TBlock& B = *FBlocks[Index];
  // Returning here keeps empty runs out of the Xml and leaves a self-closed paragraph closed.
  if (Text.empty()) return;
  if (!B.Kept) {
    B.Para.Text.insert(size_t(Offset), Text);
    return;
  }
  std::string Runs;
  // A kept paragraph has no text model to take the direction from, so leading neutrals follow the
  // direction of the inserted text.
  AppendDocxRuns(Runs, FPrefix, Text, RightToLeftText(Text));
  const std::string& P = FPrefix;
  if (B.SelfClosed) {
    // <w:p .../> opens up to take content.
    B.Xml.replace(B.ContentStart, 2, ">" + Runs + "</" + P + "p>");
    B.SelfClosed = false;
    // In "<w:p/>" the content began at 4, before "/>"; the ">" now takes that byte, so the runs
    // start at 5.
    B.ContentStart = B.ContentStart + 1;
    B.ContentEnd = B.ContentStart + Runs.size();
  } else if (Offset == 0) {
    // ContentStart stays where it is, so the next insertion at the start lands before this one.
    // The end moves by the bytes added.
    B.Xml.insert(B.ContentStart, Runs);
    B.ContentEnd += Runs.size();
  } else {
    // ContentEnd moves behind the new runs, so further text follows them.
    B.Xml.insert(B.ContentEnd, Runs);
    B.ContentEnd += Runs.size();
  }
  // Counted in characters, not in bytes of Xml, to agree with the positions of the other blocks.
  B.KeptLength += Integer(Text.size());
}

void TWordDocument::InsertText(Integer& Position, StringView Text) {
  // Position is moved behind the inserted text: "ab\ncd" at 0 in a new document goes to 2, to 3
  // after the mark and ends at 5.
  const std::vector<StringView> L = SplitParagraphs(Text);
  for (size_t i = 0; i < L.size(); ++i) {
    if (i > 0) InsertParagraphMark(Position);
    // Looked up again for each piece, because the paragraph mark has added a block.
    const auto [Index, Offset] = Locate(Position);
    InsertPlain(Index, Offset, L[i]);
    // Worked out from the place that was found and not from the old Position, which Locate may
    // have clamped or moved.
    Position = BlockStart(Index) + Offset + Integer(L[i].size());
  }
}

void TWordDocument::InsertParagraphMark(Integer& Position) {
  const auto [Index, Offset] = Locate(Position);
  TBlock& B = *FBlocks[Index];
  if (B.Kept) {
    // An empty paragraph before or after one read from the file.
    if (Offset == 0) {
      InsertBlock(Index, NewParagraph());
      // The new empty paragraph has length 1, so this is again the start of the kept paragraph.
      Position = BlockStart(Index) + 1;
    } else {
      InsertBlock(Index + 1, NewParagraph());
      Position = BlockStart(Index + 1);
    }
    return;
  }
  // Both halves keep the alignment. The tail has to be copied before the first half is cut, or it
  // would be lost.
  auto Second = NewParagraph(B.Para.Alignment);
  Second->Para.Text = B.Para.Text.substr(size_t(Offset));
  B.Para.Text.resize(size_t(Offset));
  InsertBlock(Index + 1, std::move(Second));
  Position = BlockStart(Index + 1);
}

Integer TWordDocument::AddParagraph() {
  const size_t At = EndOfContent();
  InsertBlock(At, NewParagraph());
  // The paragraph is empty, so its start is also where its text goes.
  return BlockStart(At);
}

TWordTable* TWordDocument::AddTable(Integer Position, Integer Rows, Integer Columns) {
  auto Table = std::make_unique<TBlock>();
  Table->Kind = TBlock::Table;
  // Made before the document is touched, so a refused size leaves everything as it was.
  Table->Tab = std::make_unique<TWordTable>(Rows, Columns);
  // The block owns the table, and inserting other blocks does not move it, so the pointer holds as
  // long as the block is in the document.
  TWordTable* Result = Table->Tab.get();
  auto [Index, Offset] = Locate(Position);
  size_t At = Index;
  // At offset 0 the table goes before the paragraph that was found, which then follows it.
  if (Offset > 0) {
    TBlock& B = *FBlocks[Index];
    if (!B.Kept && Offset < Integer(B.Para.Text.size())) {
      // A copy, since InsertParagraphMark moves the position it is given. Splitting "abcd" at 2
      // leaves "ab", the table and "cd".
      Integer P = Position;
      InsertParagraphMark(P);
    } else {
      // At the end of a paragraph, or in one read from a file, nothing is split; an empty
      // paragraph is added to follow the table.
      InsertBlock(Index + 1, NewParagraph());
    }
    At = Index + 1;
  }
  // Two tables in a row would read as one.
  if (At > 0 && FBlocks[At - 1]->Kind == TBlock::Table) {
    // The separator goes in at At and the table after it, so two tables keep one empty paragraph
    // between them.
    InsertBlock(At, NewParagraph());
    ++At;
  }
  InsertBlock(At, std::move(Table));
  return Result;
}
