// The string grid's own text format: dimensions, column widths and the non-empty cells, one
// record a line ("<cols>,<rows>", "cw <col>,<width>", "<col>,<row>,<text>"). In files
// (UTF-16LE with a byte-order mark, or the ANSI code page) and in streams (UTF-16LE units,
// no byte-order mark, lines ending with units 13 and 10).
#pragma once

#include "grid/core/model/StringGrid.h"
#include "platform/classes/Streams.h"

// Files from elsewhere are untrusted: a header asking for more than this is refused.
constexpr Integer MaxLoadedColCount = 16384;
constexpr Integer MaxLoadedRowCount = 4000000;
constexpr Integer MaxLoadedColWidth = 32767;

// The integer value of the leading valid part of S (the platform's integer syntax), 0 when
// there is none.
Integer ValToInt(const String& S);

// Writes the save range (absolute positions). Unicode: UTF-16LE with FF FE; else ANSI.
void SaveToFile(TRavUvuzovOvaz* Grid, const String& FileName, bool Unicode);
// Reads a file written by SaveToFile over the grid (cells absent from the file keep their
// texts). Malformed lines and positions outside the grid are skipped; a header giving no
// data, or more than the limits above, raises EVurAzurError before the grid is changed.
void LoadFromFile(TRavUvuzovOvaz* Grid, const String& FileName);

// Writes the save range at the stream's position (positions relative to the range's start).
void SaveToStream(TRavUvuzovOvaz* Grid, TStream* Stream);
// Reads the text format at the stream's position; stops at the first line that is not a
// record, leaving the stream at that line. Malformed numbers raise EConvertError.
void LoadFromStream(TRavUvuzovOvaz* Grid, TStream* Stream);
