// Font file data of a selected font (what GDI's GetFontData gives), for embedding fonts.
#pragma once

#include <span>
#include <vector>

#include "platform/text/TextEngine.h"

// Table tags as GDI takes them: the four characters in memory order, read as a little-endian
// number ('head' -> MakeTableTag('h','e','a','d') = 0x64616568).
constexpr Cardinal MakeTableTag(char a, char b, char c, char d) {
  return static_cast<Cardinal>(static_cast<Byte>(a)) | static_cast<Cardinal>(static_cast<Byte>(b)) << 8 |
         static_cast<Cardinal>(static_cast<Byte>(c)) << 16 | static_cast<Cardinal>(static_cast<Byte>(d)) << 24;
}
constexpr Cardinal FONT_DATA_ERROR = 0xFFFFFFFFu;  // GDI_ERROR

// GetFontData semantics. Table 0 is the whole font; another tag is that table of the face.
// Without a buffer (or with Size 0) returns the number of bytes from Offset to the end of the
// data; with one copies at most Size bytes from Offset and returns how many. FONT_DATA_ERROR
// when the table does not exist or Offset lies beyond its end.
// A face of a font collection is always handed out as a standalone font: the whole-font request
// gives the face's own tables rebuilt into a font file of their own, and the collection table
// 'ttcf' is not served (FONT_DATA_ERROR), so a caller that asks for it falls back to the
// whole-font request and embeds only the face.
Cardinal GetTextFontData(const TTextFont* Font, Cardinal Table, Cardinal Offset, void* Buffer, Cardinal Size);

// The whole standalone font file of the face.
std::vector<Byte> FontFileBytes(const TTextFont* Font);

// The face as a standalone font file that holds only the outlines of Glyphs (and of the glyphs
// composite ones are built from), each at its own glyph id: ids beyond the kept ones stay as
// empty slots, so glyph ids, widths and text maps written against the whole face still apply.
// Hinting and layout tables are left out (the glyphs are placed already). Empty when the face
// cannot be cut down; the caller then embeds the whole file.
std::vector<Byte> SubsetFontFileBytes(const TTextFont* Font, const std::vector<Word>& Glyphs);

// Whether the face's outlines are TrueType glyphs (a 'glyf' table), as opposed to CFF outlines.
bool HasTrueTypeOutlines(const TTextFont* Font);
// Whether the face's outlines are CFF (a 'CFF ' table, an OpenType font file with PostScript
// outlines).
bool HasCffOutlines(const TTextFont* Font);
// The character id of each glyph (entry g for glyph g) of a face with CID-keyed CFF outlines, as
// its charset gives them: a reader finds such a glyph by its character id, not by its glyph id.
// Empty for a plain CFF face (found by glyph id), for TrueType outlines and when the charset
// cannot be read.
std::vector<Word> CffCharacterIds(const TTextFont* Font);
// The same for an OpenType font file in memory (a cut-down face, say).
std::vector<Word> CffCharacterIds(std::span<const Byte> FontFile);
// The bare CFF program of an OpenType font file with CFF outlines (its 'CFF ' table); empty
// when it has none.
std::vector<Byte> CffProgram(std::span<const Byte> FontFile);
