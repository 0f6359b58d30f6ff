// INI files: the abstract TCustomIniFile, TMemIniFile (the whole file in memory, written on
// UpdateFile) and TIniFile (every call reads the file, every change writes it back).
//
// File format, as the platform reads and writes it:
// - Lines are trimmed (characters up to the blank). A line "[name]" starts a section; a line
//   "key=value" in a section is a value, split at the first '=', key and value trimmed, so a
//   value keeps further '=' but not its leading and trailing blanks, and quotes are part of the
//   value (TIniFile alone strips one pair of matching quotes around a value when reading, as the
//   platform's profile functions do).
// - Comments (lines starting with ';'), lines without '=' and lines before the first section
//   are kept in place and written back, but are not values. Empty lines are dropped; each
//   section is followed by one empty line when written.
// - Section and key names are trimmed and compared without regard to case. A section that
//   appears twice is one section: the lines of the later copy join the first. Where a key
//   appears twice, reads and writes take the first.
// - A missing or empty file is an empty INI file. Line breaks read: CR LF, LF, CR; written:
//   CR LF.
// - Encoding: a byte-order mark (UTF-8, UTF-16LE, UTF-16BE) decides when present. Without one,
//   the encoding given to the constructor, else the ANSI code page (1256); text given as UTF-8
//   that is not valid UTF-8 is read in the ANSI code page instead. Writing uses the encoding
//   given (or found), with its byte-order mark; when the file's encoding is the ANSI code page
//   and the text holds characters that page lacks (FARSI YEH, for one), the file is written as
//   UTF-8 with a byte-order mark instead, so nothing is lost.
// - Files are replaced atomically (TSafeFileStream): a failed write leaves the old file intact.
//
// Typed reads return Default for a missing key and for a value that does not convert (an
// integer "abc", a date "x"). Integers accept "0x" and "$" hexadecimal; Booleans are integers
// (non-zero is true), written as "1" and "0"; floats, dates and times use FormatSettings.
//
// Names that cannot be stored raise EIniFileException: a line break in a section, key or value,
// a key holding '=' or starting with ';' or '['.
#pragma once

#include <memory>
#include <vector>

#include "platform/classes/Object.h"

class TStrings;
class TStream;
class TEncoding;

class TCustomIniFile : public TObject {
  TESSOR_CLASS(TCustomIniFile, TObject)
 public:
  explicit TCustomIniFile(const String& FileName) : FFileName(FileName) {}
  ~TCustomIniFile() override = default;

  const String& FileName() const { return FFileName; }

  // True when the section holds at least one value.
  virtual bool SectionExists(const String& Section);
  virtual bool ValueExists(const String& Section, const String& Ident);

  virtual String ReadString(const String& Section, const String& Ident, const String& Default) = 0;
  virtual void WriteString(const String& Section, const String& Ident, const String& Value) = 0;
  virtual Integer ReadInteger(const String& Section, const String& Ident, Integer Default);
  virtual void WriteInteger(const String& Section, const String& Ident, Integer Value);
  virtual bool ReadBool(const String& Section, const String& Ident, bool Default);
  virtual void WriteBool(const String& Section, const String& Ident, bool Value);
  virtual Double ReadFloat(const String& Section, const String& Name, Double Default);
  virtual void WriteFloat(const String& Section, const String& Name, Double Value);
  virtual TDateTime ReadDate(const String& Section, const String& Name, TDateTime Default);
  virtual void WriteDate(const String& Section, const String& Name, TDateTime Value);
  virtual TDateTime ReadDateTime(const String& Section, const String& Name, TDateTime Default);
  virtual void WriteDateTime(const String& Section, const String& Name, TDateTime Value);
  virtual TDateTime ReadTime(const String& Section, const String& Name, TDateTime Default);
  virtual void WriteTime(const String& Section, const String& Name, TDateTime Value);
  // Binary data as hexadecimal text (two digits per byte). Reading writes the bytes into Value
  // at its position, leaves the position at the first of them and returns their number (0 for
  // a missing key or text that is not hexadecimal, and then Value is untouched). Writing takes
  // Value's bytes from its position to its end and leaves the position where it was.
  virtual Integer ReadBinaryStream(const String& Section, const String& Name, TStream* Value);
  virtual void WriteBinaryStream(const String& Section, const String& Name, TStream* Value);

  // Key names of a section, in file order.
  virtual void ReadSection(const String& Section, TStrings* Strings) = 0;
  // Section names, in file order.
  virtual void ReadSections(TStrings* Strings) = 0;
  // "key=value" lines of a section, in file order.
  virtual void ReadSectionValues(const String& Section, TStrings* Strings) = 0;
  virtual void EraseSection(const String& Section) = 0;
  virtual void DeleteKey(const String& Section, const String& Ident) = 0;
  // Writes pending changes to the file.
  virtual void UpdateFile() = 0;

 protected:
  String FFileName;
};

struct TIniData;  // the parsed file (IniFiles.cpp)

// The whole file in memory: reads and writes change the memory only; UpdateFile writes the
// file once. The file is read when the object is created (a file that exists but cannot be
// read raises EFOpenError). UpdateFile merges: under a lock on the file's folder it reads the
// file again and makes this object's changes (values written with a new value, keys deleted,
// sections erased) over what it holds now, so that what another program saved to it meanwhile
// is kept; the memory then holds the merged file. After Clear, SetStrings or Rename without
// Reload, the content is written whole.
class TMemIniFile : public TCustomIniFile {
  TESSOR_CLASS(TMemIniFile, TCustomIniFile)
 public:
  explicit TMemIniFile(const String& FileName);
  TMemIniFile(const String& FileName, TEncoding* Encoding);
  ~TMemIniFile() override;

  // The encoding UpdateFile writes (TEncoding's shared objects).
  TEncoding* Encoding() const { return FEncoding; }
  void SetEncoding(TEncoding* Value);

  String ReadString(const String& Section, const String& Ident, const String& Default) override;
  void WriteString(const String& Section, const String& Ident, const String& Value) override;
  void ReadSection(const String& Section, TStrings* Strings) override;
  void ReadSections(TStrings* Strings) override;
  void ReadSectionValues(const String& Section, TStrings* Strings) override;
  void EraseSection(const String& Section) override;
  void DeleteKey(const String& Section, const String& Ident) override;
  // Writes the file (created when missing; its folder must exist). Raises the stream's error
  // when the file cannot be written, leaving the old file as it was.
  void UpdateFile() override;

  // Empties the memory (not the file).
  void Clear();
  // The file's lines as UpdateFile would write them.
  void GetStrings(TStrings* List);
  // Replaces the content by List's lines, read as a file's lines.
  void SetStrings(TStrings* List);
  // Points the object at another file; with Reload its content is read from there.
  void Rename(const String& FileName, bool Reload);

 private:
  void LoadValues();
  // A change made since the file was read or written, to be made again over the file.
  struct TIniChange {
    enum TKind { Write, DeleteKey, EraseSection } Kind;
    String Section, Ident, Value;
  };
  std::unique_ptr<TIniData> FData;
  std::vector<TIniChange> FChanges;
  bool FReplaced = false;
  TEncoding* FEncoding = nullptr;
  bool FEncodingGiven = false;
};

// The file is the store: every read parses the current file, every change writes it back at
// once (atomically). A file that exists but cannot be read raises EFOpenError; a change that
// cannot be written raises EIniFileException "Unable to write to <file>".
class TIniFile : public TCustomIniFile {
  TESSOR_CLASS(TIniFile, TCustomIniFile)
 public:
  explicit TIniFile(const String& FileName) : TCustomIniFile(FileName) {}
  ~TIniFile() override = default;

  String ReadString(const String& Section, const String& Ident, const String& Default) override;
  void WriteString(const String& Section, const String& Ident, const String& Value) override;
  void ReadSection(const String& Section, TStrings* Strings) override;
  void ReadSections(TStrings* Strings) override;
  void ReadSectionValues(const String& Section, TStrings* Strings) override;
  void EraseSection(const String& Section) override;
  void DeleteKey(const String& Section, const String& Ident) override;
  // Nothing is pending: changes are written as they are made.
  void UpdateFile() override {}
};

