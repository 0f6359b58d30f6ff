// The platform's own words in its message boxes and dialogs (button captions, box captions,
// the file dialogs' checks, the find dialog), in English or Persian, and the backend's own
// dialog texts (the backend's translation of its file, colour and font dialogs) in the same language.
//
// The language follows the application's reading order: a right-to-left application is a
// Persian one. Texts that carry a file name keep the name left to right inside the sentence
// (IsolateLeftToRight), so a path such as "/home/ali/1.ZVT" is not reordered by the Persian
// around it.
#pragma once

#include "platform/rtl/System.h"

enum class TDialogText {
  // Buttons, in the order of TMsgDlgBtn.
  Yes, No, OK, Cancel, Abort, Retry, Ignore, All, NoToAll, YesToAll, Help,
  // Captions of MessageDlg by type.
  Warning, Error, Information, Confirm,
  // File dialogs: default titles and the answer checks (with the file's name at "%0").
  OpenTitle, SaveTitle, IsFolder, PathMissing, FileMissing, CreateAsk, ReadOnlyRefused, ReplaceAsk,
  // The find dialog.
  FindTitle, FindWhat, FindNext,
  // The PDF printer's notice, and why a print to a file was refused or not written (with the
  // file's name at "%0"; the system's reason follows the last).
  PdfWritten, PrintFolderMissing, PrintFileReadOnly, PrintFileNotWritten,
  // Why a printer did not print (with the printer's name at "%0"; a system's reason may follow).
  PrinterMissing, PrinterGone, PrinterRefused, PrinterNoStart, PrinterNoPage, PrinterNoSpool,
  PrinterPaperTooSmall, PrinterNotFinished,
  // The printer options dialog.
  PrinterOptionsTitle, PaperSource, TwoSided, OneSided, LongEdge, ShortEdge, Resolution,
  // The month calendar's line of today's date ("Today: " before the date).
  Today,
};

// Whether the platform speaks Persian now: an application exists and reads right to left.
bool PersianDialogs();
// The text in the current language.
String DialogText(TDialogText Id);
// The text in the language asked for.
String DialogText(TDialogText Id, bool Persian);

// The text in the current language with Name in place of its "%0", isolated left to right when
// the text is Persian.
String DialogTextWithName(TDialogText Id, const String& Name);

// A file stream's refusal to write found in Message ("Cannot write file "<name>". <reason>", or
// "Cannot create file ..."; TSafeFileStream and TFileStream, platform/classes/Streams.h), up to
// the end of its line, wherever it stands (an automation error may carry it inside its own text).
struct TFileError {
  String Line;    // the refusal as found
  String File;    // the file's name
  String Reason;  // the system's reason
};
bool FindFileError(const String& Message, TFileError& Found);
// The Persian for a reason of a file stream's refusal that a user can act on: a full disk, no
// permission, a read-only disk, a folder or another thing that is no file in the file's place, a
// missing folder, a name too long. "" for any other reason.
String PersianFileErrorReason(const String& Reason);
// The refusal said in Persian: "نوشتن پرونده ممکن نشد: " and the reason (in Persian where
// PersianFileErrorReason has it, else the system's words kept left to right); the file is named
// when it is not Target (a page or picture file of an export to Target).
String PersianFileErrorText(const TFileError& Error, const String& Target);
// Message with the first file stream's refusal in it (FindFileError) said in Persian
// (PersianFileErrorText) when the platform speaks Persian (PersianDialogs); else Message as it is.
String FileErrorInUserLanguage(const String& Message, const String& Target);

// Text between LEFT-TO-RIGHT ISOLATE (U+2066) and POP DIRECTIONAL ISOLATE (U+2069): it keeps
// its own left-to-right order wherever it stands, and leaves the order around it alone.
String IsolateLeftToRight(const String& Text);

// Installs the backend's Persian translation (qtbase_fa) when Persian is true and removes it
// otherwise, together with our Persian for the few backend texts it lacks. Does nothing before
// the window layer exists or when the translation file is not installed (the backend's dialogs
// then stay English). Called when the application's reading order changes and when the window
// layer starts. The backend's own layout direction is not changed by it.
void UpdateBackendLanguage(bool Persian);
// Whether the backend's Persian translation is installed now.
bool BackendSpeaksPersian();
