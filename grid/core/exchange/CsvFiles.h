// The field rules of the grid's CSV files (the grid's SaveToCSV, AppendToCSV, LoadFromCSV,
// InsertFromCSV, LoadFromCSVStream, SaveToFixed and LoadFromFixed are in CsvFiles.cpp), and the
// text encodings those files use.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/PlatformTypes.h"
#include "platform/rtl/System.h"

struct TCsvFieldRules {
  Char Delimiter = u',';
  bool AlwaysQuotes = false;
  bool QuoteEmptyCells = true;
  bool JavaCSV = false;
  bool OemConvert = false;
};

// One cell's text as a CSV field. Any text that holds the delimiter, a double quote or a line
// break is quoted, in every mode, and line breaks never reach the file: the reader takes one
// line per row.
String CsvField(const String& Text, const TCsvFieldRules& Rules);

// The fields of one line. Delimiter 0 makes the whole line one field. A quoted field that is not
// closed keeps the rest of the line as its text (Unterminated is set). A line ending in a
// delimiter has no empty last field.
std::vector<String> CsvSplitLine(const String& Line, const TCsvFieldRules& Rules, bool* Unterminated = nullptr);

// The delimiter the first two lines use (0 when none of the candidates occurs).
Char DetectCsvDelimiter(const String& Line1, const String& Line2);

// Text file bytes: a UTF-8 or UTF-16 byte-order mark is recognised, anything else is code page
// 1256. Lines end at CR LF, LF or CR; a final line break makes no empty line.
enum class TTextFileEncoding { Ansi, Utf8, Utf16LE, Utf16BE };
TTextFileEncoding DetectTextEncoding(std::string_view Bytes);
std::vector<String> DecodeTextLines(std::string_view Bytes);
// The whole decoded text, line ends as they are.
String DecodeText(std::string_view Bytes);
// Lines with CR LF after each, in Encoding; WithBOM puts the byte-order mark first.
std::string EncodeTextLines(const std::vector<String>& Lines, TTextFileEncoding Encoding, bool WithBOM);
// Text (its line ends already in it) in Encoding.
std::string EncodeText(const String& Text, TTextFileEncoding Encoding, bool WithBOM);

class TRavUvuzovOvaz;

// A cell's text as the plain-text files write it: split at CR (an LF after it dropped) when
// SplitLines, else one line; a line break left inside a line becomes a blank, so no text is
// dropped.
std::vector<String> PlainTextLines(const String& Text, bool SplitLines);
// The longest line, in characters, of the texts the grid saves for the real column RealCol over
// all rows, the lines as PlainTextLines gives them: the column width of the fixed-width and
// padded text files.
Integer MaxColumnTextLength(TRavUvuzovOvaz* Grid, Integer RealCol, bool SplitLines);

// Writes Bytes as the whole file through a temporary file that replaces it only when complete,
// so a failed or killed save leaves the old file as it was; Prefix (the old bytes of a file
// being appended to) goes first. A file that is not a regular one (a folder, device or FIFO) is
// refused. The error names the file and the reason.
void ReplaceFileBytes(const String& FileName, std::string_view Bytes, std::string_view Prefix = {});
