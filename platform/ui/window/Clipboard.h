// The clipboard: the Win32-style calls (OpenClipboard ... CloseClipboard, RegisterClipboardFormat)
// and TClipboard with the global Clipboard(), over the desktop's clipboard.
//
// Formats and what other programs see:
// - CF_UNICODETEXT, CF_TEXT (the ANSI code page), CF_OEMTEXT: plain text, each offered whenever
//   one of them is;
// - CF_BITMAP (an HBITMAP) and CF_DIB (a global block: BITMAPINFOHEADER and 32-bit bits): a
//   picture, each offered whenever one is;
// - CF_ENHMETAFILE (an HENHMETAFILE): the metafile for us, and its picture as a bitmap for
//   everyone;
// - "HTML Format": the clipboard HTML description (a header of offsets, then the document) as
//   UTF-8; other programs get the document as HTML, and HTML of theirs reads back with a header;
// - "Rich Text Format": RTF bytes;
// - any other registered name: bytes, handed back exactly as given.
// Data given to SetClipboardData belongs to the clipboard from then on (it frees it); data from
// GetClipboardData belongs to the clipboard too and stays valid until the clipboard changes.
#pragma once

#include <vector>

#include "platform/classes/Object.h"
#include "platform/os/GlobalMemory.h"

using HANDLE = void*;

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_OEMTEXT = 7;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_ENHMETAFILE = 14;
constexpr UINT CF_HDROP = 15;
constexpr UINT CF_LOCALE = 16;
constexpr UINT CF_DIBV5 = 17;

// The number of the format with this name (the same for every spelling of case), from 0xC000;
// 0 for an empty name.
UINT RegisterClipboardFormat(const String& Name);
// The name of a registered format ("" for the predefined and unknown ones).
String GetClipboardFormatName(UINT Format);

// False while another window has the clipboard open.
BOOL OpenClipboard(HWND NewOwner);
BOOL CloseClipboard();
// Empties the clipboard for new data (the clipboard must be open).
BOOL EmptyClipboard();
// Hands Data to the clipboard (open): an HGLOBAL for memory formats, an HBITMAP for CF_BITMAP,
// an HENHMETAFILE for CF_ENHMETAFILE. Answers Data, or null when it was refused (the caller
// keeps it then). The first addition after opening replaces what was there unless
// EmptyClipboard did already.
HANDLE SetClipboardData(UINT Format, HANDLE Data);
// The data of a format (the clipboard must be open), or null.
HANDLE GetClipboardData(UINT Format);
BOOL IsClipboardFormatAvailable(UINT Format);
Integer CountClipboardFormats();
// The next available format after Format (0 starts), 0 after the last.
UINT EnumClipboardFormats(UINT Format);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();

class TGraphic;

class TClipboard : public TPersistent {
  TESSOR_CLASS(TClipboard, TPersistent)
 public:
  TClipboard();
  ~TClipboard() override;
  // Opens for a run of changes that land together at the last Close (calls nest).
  void Open();
  void Close();
  void Clear();
  bool HasFormat(Word Format) const;
  Integer FormatCount() const;
  Word Formats(Integer Index) const;
  String AsText();
  void SetAsText(const String& Value);
  HANDLE GetAsHandle(Word Format);
  void SetAsHandle(Word Format, HANDLE Value);
  // The bytes of a memory format (empty when absent) and their replacement.
  std::vector<Byte> AsBytes(Word Format);
  void SetAsBytes(Word Format, const std::vector<Byte>& Value);
  // Puts a picture (TBitmap, TMetafile, TPicture or any TGraphic) on the clipboard.
  void Assign(TPersistent* Source) override;

 protected:
  // Fills a TBitmap, TMetafile or TPicture from the clipboard.
  void AssignTo(TPersistent* Dest) override;

 private:
  void Adding();
  Integer FOpenRefCount = 0;
  bool FEmptied = false;
};

// The application's clipboard object.
TClipboard* Clipboard();

// Frees the clipboard object and the data handed out (the window layer's shutdown).
void DoneClipboardUnit();
