// The report library's list of UTF-16 lines and the conversions between 8-bit text, font
// character sets, code pages and locales.
#pragma once

#include <variant>
#include <vector>

#include "platform/classes/Lists.h"
#include "platform/rtl/CodePages.h"

// Lines with an attached object each (not owned). Unlike the ordinary string list, Insert (and
// Put) at an index inside the list replaces that line; at the count it appends.
class TfrxWideStrings : public TStrings {
  TESSOR_CLASS(TfrxWideStrings, TStrings)
 public:
  TfrxWideStrings() = default;
  ~TfrxWideStrings() override;

  using TStrings::LoadFromFile;
  using TStrings::LoadFromStream;
  using TStrings::SaveToFile;
  using TStrings::SaveToStream;

  Integer Add(const String& S) override;
  Integer AddObject(const String& S, TObject* AObject) override;
  void Clear() override;
  void Delete(Integer Index) override;
  // Raises EStringListError "Wide String Out of Bounds" outside 0..Count.
  void Insert(Integer Index, const String& S) override;
  // Exact, case-sensitive.
  Integer IndexOf(const String& S) const override;
  void Assign(TPersistent* Source) override;

  // With the UTF-16 little-endian mark FF FE the rest is UTF-16; otherwise the remaining bytes
  // are text in the system ANSI code page.
  void LoadFromStream(TStream* Stream) override;
  void LoadFromFile(const String& FileName) override;
  // All remaining bytes as UTF-16 little-endian without a mark.
  void LoadFromWStream(TStream* Stream);
  // The text as UTF-16 little-endian without a mark.
  void SaveToStream(TStream* Stream) override;
  // Replaces the file only when all was written.
  void SaveToFile(const String& FileName) override;

  // Form data (DefineProperties). Three list properties are read, only the last is written:
  //   "Strings": 8-bit strings (system code page) or wide strings,
  //   "UTF8":    8-bit strings holding UTF-8,
  //   "UTF8W":   strings; written only when the list has lines.
  static constexpr const Char* StringsDataName = u"Strings";
  static constexpr const Char* UTF8DataName = u"UTF8";
  static constexpr const Char* UTF8WDataName = u"UTF8W";
  using TStringsDataEntry = std::variant<AnsiString, String>;
  void ReadStringsData(const std::vector<TStringsDataEntry>& Entries);
  void ReadUTF8Data(const std::vector<AnsiString>& Entries);
  void ReadUTF8WData(const std::vector<String>& Entries);
  bool HasUTF8WData() const { return !FWideStringList.empty(); }
  // Whether a line holds C, without joining the lines.
  bool AnyLineHas(Char C) const {
    for (const TWideLine& line : FWideStringList)
      if (line.Text.find(C) != String::npos) return true;
    return false;
  }
  std::vector<String> WriteUTF8WData() const;

 protected:
  String Get(Integer Index) const override;
  Integer GetCount() const override { return Integer(FWideStringList.size()); }
  TObject* GetObject(Integer Index) const override;
  void Put(Integer Index, const String& S) override;
  void PutObject(Integer Index, TObject* AObject) override;
  String GetTextStr() const override;
  // Lines end at CR LF, CR, LF or U+2028; a NUL ends the text.
  void SetTextStr(const String& Value) override;
  void AssignTo(TPersistent* Dest) override;
  void DefineProperties(TFiler* Filer) override;

 private:
  struct TWideLine {
    String Text;
    TObject* Object = nullptr;
  };
  bool InRange(Integer Index) const { return Index >= 0 && Index < GetCount(); }
  std::vector<TWideLine> FWideStringList;
};

// 8-bit text from the OEM code page to the ANSI code page (same length).
AnsiString OemToAnsiText(const AnsiString& S);
// The code page of a font character set: DEFAULT_CHARSET the ANSI code page, MAC_CHARSET the
// Macintosh code page value 2, OEM_CHARSET the OEM value 1, others through the platform. An
// unknown character set raises EOSError.
Cardinal CodePageOfCharset(Byte Charset);
// Through CodePage, or through the character set's code page when CodePage is 0.
String AnsiToWideByCharset(const AnsiString& S, Byte Charset, Cardinal CodePage = 0);
AnsiString WideToAnsiByCharset(const String& S, Byte Charset, Cardinal CodePage = 0);
// The locale of a font character set; the thread's locale for the ones without their own.
LCID CharsetToLocale(Byte Charset);
