// Word-processing documents kept as .docx: a body of paragraphs and tables addressed by
// character positions, written as WordprocessingML. A document read from a file keeps its
// parts byte for byte; only its main part changes, and in it only the blocks added or typed
// into, so that what the writer does not know (styles, headers, pictures, fields) is kept.
//
// Positions count characters as a word processor does: each paragraph its text and one for
// its mark, each table row one more for its end. A position inside a paragraph read from a
// file counts as its start when it is at the start, otherwise as its end; a position inside a
// table counts as the end of the table.
//
// Classes: TWordParagraph, TWordTable, TWordDocument, EWordDocumentError.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/classes/Streams.h"

// A document that cannot be read or a change the document refuses.
class EWordDocumentError : public Exception {
 public:
  using Exception::Exception;
};

// Paragraph alignment as the automation members count it.
constexpr Integer WordAlignNone = -1;  // as the style says
constexpr Integer WordAlignLeft = 0;
constexpr Integer WordAlignCenter = 1;
constexpr Integer WordAlignRight = 2;
constexpr Integer WordAlignJustify = 3;

// Limits of a table: a word processor's 63 columns; rows and cells bounded so that a
// runaway count fails instead of exhausting memory.
constexpr Integer WordMaxTableColumns = 63;
constexpr Integer WordMaxTableRows = 1000000;
constexpr Int64 WordMaxTableCells = 1000000;

// A paragraph this writer made: its text (no line breaks; tabs allowed) and alignment.
// Right-to-left text makes a right-to-left paragraph.
struct TWordParagraph {
  String Text;
  Integer Alignment = WordAlignNone;
};

// A table this writer made; each cell holds at least one paragraph.
class TWordTable {
 public:
  TWordTable(Integer ARows, Integer AColumns);
  Integer Rows() const { return FRows; }
  Integer Columns() const { return FColumns; }
  // Row and Column from 1; out of range raises EWordDocumentError.
  std::vector<TWordParagraph>& Cell(Integer Row, Integer Column);
  const std::vector<TWordParagraph>& Cell(Integer Row, Integer Column) const;
  // Appends Text to the cell's last paragraph; CR, LF and CR LF start new paragraphs with
  // the same alignment.
  void InsertAfter(Integer Row, Integer Column, StringView Text);
  void SetAlignment(Integer Row, Integer Column, Integer Alignment);
  Integer Length() const;  // positions the table spans

 private:
  Integer FRows, FColumns;
  std::vector<std::vector<TWordParagraph>> FCells;  // row by row
};

class TWordDocument {
 public:
  // A new document: one empty paragraph.
  TWordDocument();
  ~TWordDocument();
  TWordDocument(const TWordDocument&) = delete;
  TWordDocument& operator=(const TWordDocument&) = delete;

  // Reads a .docx held in Data. EWordDocumentError names what is wrong; the document is
  // then unchanged.
  void LoadFromBytes(std::string_view Data);
  // Raises EWordDocumentError also when the file cannot be read.
  void LoadFromFile(const String& FileName);
  void SaveToStream(TStream* Stream) const;
  // Replaces the file only once the whole document is written.
  void SaveToFile(const String& FileName) const;

  // The main part as it would be saved.
  std::string DocumentXml() const;
  bool ReadFromFile() const { return FKept; }

  // Whether spelling marks show; a new document stores it, a document read from a file
  // keeps its settings part as read.
  bool ShowSpellingErrors() const { return FShowSpellingErrors; }
  void SetShowSpellingErrors(bool Value) { FShowSpellingErrors = Value; }

  // ---- Positions
  Integer Length() const;
  // Position clamped to the document: 0 to the last paragraph mark.
  Integer ClampPosition(Integer Position) const;
  // The position of the bookmark's start (names ignore case); false when there is none.
  bool FindBookmark(StringView Name, Integer& Position) const;
  // Start of the first or the last body paragraph.
  Integer FirstParagraphStart();
  Integer LastParagraphStart();

  // ---- Changes. Position is where typing happens; it moves past what was typed.
  // CR, LF and CR LF in Text end paragraphs.
  void InsertText(Integer& Position, StringView Text);
  // A paragraph mark: the paragraph is split, Position moves to the start of the second part.
  void InsertParagraphMark(Integer& Position);
  // An empty paragraph at the end of the body; its start.
  Integer AddParagraph();
  // A table of Rows x Columns empty cells at Position: before the paragraph when Position
  // is its start, else after it (splitting it at Position). A paragraph always follows.
  TWordTable* AddTable(Integer Position, Integer Rows, Integer Columns);

 private:
  struct TBlock;
  // The paragraph block at Position (made when the position has none) and the offset in it.
  std::pair<size_t, Integer> Locate(Integer Position);
  Integer BlockStart(size_t Index) const;
  size_t EndOfContent() const;  // index before a trailing section block
  void InsertBlock(size_t Index, std::unique_ptr<TBlock> Block);
  std::unique_ptr<TBlock> NewParagraph(Integer Alignment = WordAlignNone) const;
  // Text without line breaks into the paragraph at Index, Offset.
  void InsertPlain(size_t Index, Integer Offset, StringView Text);
  void ParseMainPart(std::string_view Xml);

  std::vector<std::unique_ptr<TBlock>> FBlocks;
  std::string FHead, FTail;  // the main part around the body's blocks
  std::string FPrefix;       // of the main namespace in the main part, with its colon ("w:")
  // Parts of a document read from a file, in the order read; the main part's text is
  // rebuilt when saving.
  std::vector<std::pair<std::string, std::string>> FParts;
  std::string FMainPart;
  bool FKept = false;
  bool FShowSpellingErrors = true;
};
