// The invoice file (".ZVT"): the file part of the main window's save and open commands.
//
// A file is a sequence of 265-byte records of five length-prefixed 8-bit strings in the
// system code page (1256), with no header: a header record, a summary record, then one record
// per item row. Texts longer than a field are cut to its capacity in bytes; the writer names
// the values it had to cut.
//
// The header's first field holds the customer name and the economic code joined by ",", its
// last one the post code and the telephone. On reading, the first "," ends the name (the post
// code) and everything after it is the economic code (the telephone), so those may hold ","
// themselves; a "," typed inside the name or the post code cannot be told apart and moves the
// rest of it into the other value: the writer names such a value among the cut ones.
// Older files rely on this layout, so it stays.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/rtl/System.h"

class TStrings;

// A string of at most Capacity bytes: a length byte, then the bytes. Bytes after the length
// are not significant (the writer leaves zeros).
template <size_t Capacity>
struct TShortStringField {
  Byte Length;
  char Chars[Capacity];
};

struct TTessorRecord {
  TShortStringField<70> F1;
  TShortStringField<70> F2;
  TShortStringField<40> F3;
  TShortStringField<40> F4;
  TShortStringField<40> F5;
};
static_assert(sizeof(TTessorRecord) == 265, "invoice records are 265 bytes");
constexpr Integer TessorRecordSize = 265;
// Item rows a file may hold: far beyond any invoice, and a bound on what a damaged or hostile
// file can make the reader allocate.
constexpr Integer MaxTessorItems = 100000;

// Raised for a file that is too short or whose records are damaged.
TESSOR_DECLARE_EXCEPTION(ETessorFileError, EInOutError)
// Raised for an invoice of more than MaxTessorItems item rows, by the writer (before it writes
// anything) and by the reader.
TESSOR_DECLARE_EXCEPTION(ETessorTooManyRows, ETessorFileError)

// F1 and F2 become 20 blanks, F3, F4 and F5 10 blanks; the other bytes zero.
void BlankTessorRecord(TTessorRecord& R);
// Appends to List every piece of S between separators, the last one included (k separators
// give k + 1 pieces, empty ones too).
void SplitByChar(const String& S, Char Sep, TStrings* List);

// One item row of the grid.
struct TTessorItem {
  String Description;  // column 1
  String Quantity;     // column 2
  String Price;        // column 3
  String Total;        // column 4
  String Remarks;      // column 5
};

// What the file stores of the window: buyer, number and date, summary and items.
struct TTessorDocument {
  String CustName, CustBCode, CustAdr, CustPCode, CustTell;
  String Number;
  String Date;     // the date edit's text; at most 10 characters are stored
  String Takhfif;  // discount percentage text
  String Malyat;   // tax percentage text
  // The discount and tax amounts when typed as amounts (whole numbers in Latin digits), ""
  // when the percentage gives them. Kept in the summary record's second field, which older
  // readers pass over: they see the whole percentages, which the window derives from the
  // amounts.
  String TakhfifAmount;
  String MalyatAmount;
  String Levies;   // levies amount text (txtRO4)
  String Note;
  std::vector<TTessorItem> Items;
};

// Writes the invoice to FileName through a temporary file that replaces the target only once
// it is complete: a failure leaves an existing file as it was. Raises the stream's errors.
// An invoice of more than MaxTessorItems item rows is refused (ETessorTooManyRows): the reader
// would refuse the file.
// Returns the names of the values that did not fit their fields whole, for the window to warn
// about: the member names of TTessorDocument ("CustName", "Note"; the economic code or the
// telephone also when only its separator was cut; the name or the post code also when it holds
// a ",", which will not read back as typed) and "Items[i].Description" and so on for item row i
// (from 0), in the order of the file.
[[nodiscard]] std::vector<String> WriteTessorFile(const String& FileName,
                                                  const TTessorDocument& Doc);

// Reads an invoice into Doc. Values the file does not carry keep Doc's values: the economic
// code without a "," in the name field, post code and telephone without a "," in theirs.
// The economic code and the telephone are everything after the first "," of their field.
// A percentage that is not a whole number from 0 to 100 reads as "0"; empty levies read as
// "0"; levies that are not all digits go to the end of the note (after a blank) and read as "0".
// Typed amounts read as "" unless the file holds them as whole numbers.
// The file is opened for reading only. Doc is changed only when the whole file was read;
// a missing file raises EFOpenError, a short or damaged one ETessorFileError, one of more than
// MaxTessorItems rows ETessorTooManyRows (before anything is allocated for its rows).
void ReadTessorFile(const String& FileName, TTessorDocument& Doc);

// Why an invoice file could not be opened or saved.
enum class TTessorFileProblem {
  NotFound,       // no such file
  IsFolder,       // the name is a folder's
  NoPermission,   // the file (or, for saving, its folder) may not be read or written
  NotAnInvoice,   // read, but its size or fields do not make an invoice
  FolderMissing,  // saving: the folder it would go into does not exist
  TooManyRows,    // more than MaxTessorItems item rows
  Other,          // anything else (the system's message says what)
};

// What stood in the way of reading FileName, looked up after ReadTessorFile raised E.
TTessorFileProblem TessorOpenProblem(const String& FileName, const Exception& E);
// What stood in the way of writing FileName, looked up after WriteTessorFile raised (E, when
// given, what it raised).
TTessorFileProblem TessorSaveProblem(const String& FileName);
TTessorFileProblem TessorSaveProblem(const String& FileName, const Exception& E);
// The messages the window shows: what failed, the file (kept left to right inside the Persian
// text), and why; Detail (the system's message) is added for TTessorFileProblem::Other.
String TessorOpenErrorText(const String& FileName, TTessorFileProblem Problem, const String& Detail);
String TessorSaveErrorText(const String& FileName, TTessorFileProblem Problem, const String& Detail);
// The export commands' message for a file that could not be written (Problem as for saving).
String TessorExportErrorText(const String& FileName, TTessorFileProblem Problem, const String& Detail);

// Name proposed by the save dialog: the date with "/" replaced by "-", "-", the customer name
// (characters that cannot stand in a file name replaced by "-").
String ProposedTessorFileName(const String& DateText, const String& CustName);
// FileName with ".ZVT" appended unless it already ends in that extension in any case.
String TessorFileNameWithExt(const String& FileName);
