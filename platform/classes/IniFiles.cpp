#include "platform/classes/IniFiles.h"

#include <vector>

#include "platform/classes/Encoding.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

TESSOR_IMPLEMENT_CLASS(TCustomIniFile, TObject)
TESSOR_IMPLEMENT_CLASS(TMemIniFile, TCustomIniFile)
TESSOR_IMPLEMENT_CLASS(TIniFile, TCustomIniFile)

// ---------------------------------------------------------------------------------------------
// The parsed file.

struct TIniLine {
  bool IsValue = false;
  String Key;    // values
  String Value;  // values
  String Text;   // comments and other lines kept as they are
  String ToString() const { return IsValue ? Key + u"=" + Value : Text; }
};

struct TIniSection {
  String Name;
  std::vector<TIniLine> Lines;

  TIniLine* FindValue(const String& Key);
  bool HasValues() const {
    for (const TIniLine& l : Lines)
      if (l.IsValue) return true;
    return false;
  }
};

struct TIniData {
  std::vector<String> Header;  // lines before the first section
  std::vector<TIniSection> Sections;

  TIniSection* Find(const String& Name);
  TIniSection& FindOrAdd(const String& Name);
  void Clear() {
    Header.clear();
    Sections.clear();
  }
  void AddLine(const String& Line);
  void SetText(const String& Text);
  std::vector<String> Lines() const;
  String Text() const;

 private:
  TIniSection* FCurrent = nullptr;  // the section lines are added to while parsing
};

namespace {

bool SameName(const String& A, const String& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (A[i] != B[i] && AnsiUpperChar(A[i]) != AnsiUpperChar(B[i])) return false;
  return true;
}

bool HasLineBreak(const String& S) {
  return S.find_first_of(u"\r\n") != String::npos;
}

// Rejects what would read back as something else.
void CheckStorable(const String& FileName, const String& Section, const String& Ident,
                   const String& Value) {
  auto fail = [&](const String& why) {
    throw EIniFileException(u"Cannot write to " + FileName + u": " + why);
  };
  if (HasLineBreak(Section) || HasLineBreak(Ident) || HasLineBreak(Value))
    fail(u"line breaks are not allowed in sections, keys and values");
  String key = Trim(Ident);
  if (key.find(u'=') != String::npos) fail(u"the key \"" + key + u"\" holds '='");
  if (!key.empty() && (key[0] == u';' || key[0] == u'['))
    fail(u"the key \"" + key + u"\" starts with '" + key.substr(0, 1) + u"'");
}

TBytes ReadAllBytes(const String& FileName) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyNone);
  return ReadAllBytes(&f);
}

// Reads the file's text. Found receives the encoding the file is in: its byte-order mark's, else
// Given (ANSI when null), else ANSI when Given is UTF-8 and the bytes are not UTF-8. A missing
// file gives an empty text and leaves Found at Given (or ANSI).
String ReadIniText(const String& FileName, TEncoding* Given, TEncoding*& Found) {
  Found = Given ? Given : TEncoding::Default();
  if (FileName.empty() || !FileExists(FileName)) return String();
  TBytes bytes = ReadAllBytes(FileName);
  TEncoding* bom = nullptr;
  Integer preamble = TEncoding::GetBufferEncoding(bytes, bom, nullptr);
  if (preamble > 0) {
    Found = bom;
  } else if (Found == TEncoding::UTF8() && !IsValidUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    Found = TEncoding::Default();
  }
  return Found->GetString(bytes.data() + preamble, bytes.size() - size_t(preamble));
}

// Writes Text in Encoding with its byte-order mark, replacing the file atomically. Text the ANSI
// code page cannot hold goes out as UTF-8 instead.
void WriteIniText(const String& FileName, const String& Text, TEncoding* Encoding) {
  if (!Encoding) Encoding = TEncoding::Default();
  TBytes body = Encoding->GetBytes(Text);
  if (Encoding == TEncoding::Default() && Encoding->GetString(body) != Text) {
    Encoding = TEncoding::UTF8();
    body = Encoding->GetBytes(Text);
  }
  TBytes preamble = Encoding->GetPreamble();
  TSafeFileStream out(FileName);
  if (!preamble.empty()) out.WriteBuffer(preamble.data(), Int64(preamble.size()));
  if (!body.empty()) out.WriteBuffer(body.data(), Int64(body.size()));
  out.Commit();
}

}  // namespace

TIniLine* TIniSection::FindValue(const String& Key) {
  for (TIniLine& l : Lines)
    if (l.IsValue && SameName(l.Key, Key)) return &l;
  return nullptr;
}

TIniSection* TIniData::Find(const String& Name) {
  for (TIniSection& s : Sections)
    if (SameName(s.Name, Name)) return &s;
  return nullptr;
}

TIniSection& TIniData::FindOrAdd(const String& Name) {
  if (TIniSection* s = Find(Name)) return *s;
  Sections.push_back(TIniSection{Name, {}});
  return Sections.back();
}

void TIniData::AddLine(const String& Line) {
  String s = Trim(Line);
  if (s.empty()) return;
  if (s.front() == u'[' && s.back() == u']' && s.size() >= 2) {
    String name = Trim(s.substr(1, s.size() - 2));
    TIniSection* existing = Find(name);
    if (!existing) {
      Sections.push_back(TIniSection{name, {}});
      existing = &Sections.back();
    }
    FCurrent = existing;
    return;
  }
  TIniLine line;
  size_t eq = s.find(u'=');
  if (FCurrent && s.front() != u';' && eq != String::npos) {
    line.IsValue = true;
    line.Key = Trim(s.substr(0, eq));
    line.Value = Trim(s.substr(eq + 1));
  } else {
    line.Text = s;
  }
  if (FCurrent)
    FCurrent->Lines.push_back(std::move(line));
  else
    Header.push_back(line.Text);
}

void TIniData::SetText(const String& Text) {
  Clear();
  FCurrent = nullptr;
  size_t start = 0;
  while (start < Text.size()) {
    size_t end = Text.find_first_of(u"\r\n", start);
    if (end == String::npos) end = Text.size();
    AddLine(Text.substr(start, end - start));
    if (end < Text.size() && Text[end] == u'\r' && end + 1 < Text.size() && Text[end + 1] == u'\n')
      ++end;
    start = end + 1;
  }
  FCurrent = nullptr;
}

std::vector<String> TIniData::Lines() const {
  std::vector<String> lines = Header;
  for (const TIniSection& s : Sections) {
    lines.push_back(u"[" + s.Name + u"]");
    for (const TIniLine& l : s.Lines) lines.push_back(l.ToString());
    lines.push_back(String());
  }
  return lines;
}

String TIniData::Text() const {
  String text;
  for (const String& l : Lines()) {
    text += l;
    text += sLineBreak;
  }
  return text;
}

// ---------------------------------------------------------------------------------------------
// Operations on the parsed file, shared by TMemIniFile and TIniFile.

namespace {

void DataWrite(TIniData& D, const String& Section, const String& Ident, const String& Value) {
  TIniSection& s = D.FindOrAdd(Trim(Section));
  String key = Trim(Ident);
  if (TIniLine* l = s.FindValue(key)) {
    l->Value = Value;
  } else {
    TIniLine line;
    line.IsValue = true;
    line.Key = key;
    line.Value = Value;
    s.Lines.push_back(std::move(line));
  }
}

const TIniLine* DataFind(TIniData& D, const String& Section, const String& Ident) {
  TIniSection* s = D.Find(Trim(Section));
  return s ? s->FindValue(Trim(Ident)) : nullptr;
}

void DataReadSection(TIniData& D, const String& Section, TStrings* Strings, bool WithValues) {
  TStringsUpdateGuard guard(Strings);
  Strings->Clear();
  if (TIniSection* s = D.Find(Trim(Section)))
    for (const TIniLine& l : s->Lines)
      if (l.IsValue) Strings->Add(WithValues ? l.Key + u"=" + l.Value : l.Key);
}

void DataReadSections(TIniData& D, TStrings* Strings) {
  TStringsUpdateGuard guard(Strings);
  Strings->Clear();
  for (const TIniSection& s : D.Sections) Strings->Add(s.Name);
}

bool DataEraseSection(TIniData& D, const String& Section) {
  String name = Trim(Section);
  for (auto it = D.Sections.begin(); it != D.Sections.end(); ++it) {
    if (SameName(it->Name, name)) {
      D.Sections.erase(it);
      return true;
    }
  }
  return false;
}

bool DataDeleteKey(TIniData& D, const String& Section, const String& Ident) {
  TIniSection* s = D.Find(Trim(Section));
  if (!s) return false;
  String key = Trim(Ident);
  for (auto it = s->Lines.begin(); it != s->Lines.end(); ++it) {
    if (it->IsValue && SameName(it->Key, key)) {
      s->Lines.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TCustomIniFile

bool TCustomIniFile::SectionExists(const String& Section) {
  TStringList keys;
  ReadSection(Section, &keys);
  return keys.Count() > 0;
}

bool TCustomIniFile::ValueExists(const String& Section, const String& Ident) {
  TStringList keys;
  ReadSection(Section, &keys);
  String key = Trim(Ident);
  for (Integer i = 0; i < keys.Count(); ++i)
    if (SameName(keys.Strings(i), key)) return true;
  return false;
}

Integer TCustomIniFile::ReadInteger(const String& Section, const String& Ident, Integer Default) {
  Integer value;
  return TryStrToInt(ReadString(Section, Ident, String()), value) ? value : Default;
}

void TCustomIniFile::WriteInteger(const String& Section, const String& Ident, Integer Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const String& Section, const String& Ident, bool Default) {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& Section, const String& Ident, bool Value) {
  WriteString(Section, Ident, Value ? u"1" : u"0");
}

namespace {

// A value stored as text: Default when the entry is missing, empty or does not parse.
Double ReadParsed(TCustomIniFile& Ini, const String& Section, const String& Name, Double Default,
                  bool (*TryParse)(const String&, Double&, const TFormatSettings&)) {
  Double value;
  String text = Ini.ReadString(Section, Name, String());
  return !text.empty() && TryParse(text, value, FormatSettings) ? value : Default;
}

}  // namespace

Double TCustomIniFile::ReadFloat(const String& Section, const String& Name, Double Default) {
  return ReadParsed(*this, Section, Name, Default, TryStrToFloat);
}

void TCustomIniFile::WriteFloat(const String& Section, const String& Name, Double Value) {
  WriteString(Section, Name, FloatToStr(Value));
}

TDateTime TCustomIniFile::ReadDate(const String& Section, const String& Name, TDateTime Default) {
  return ReadParsed(*this, Section, Name, Default, TryStrToDate);
}

void TCustomIniFile::WriteDate(const String& Section, const String& Name, TDateTime Value) {
  WriteString(Section, Name, DateToStr(Value));
}

TDateTime TCustomIniFile::ReadDateTime(const String& Section, const String& Name,
                                       TDateTime Default) {
  return ReadParsed(*this, Section, Name, Default, TryStrToDateTime);
}

void TCustomIniFile::WriteDateTime(const String& Section, const String& Name, TDateTime Value) {
  WriteString(Section, Name, DateTimeToStr(Value));
}

TDateTime TCustomIniFile::ReadTime(const String& Section, const String& Name, TDateTime Default) {
  return ReadParsed(*this, Section, Name, Default, TryStrToTime);
}

void TCustomIniFile::WriteTime(const String& Section, const String& Name, TDateTime Value) {
  WriteString(Section, Name, TimeToStr(Value));
}

Integer TCustomIniFile::ReadBinaryStream(const String& Section, const String& Name,
                                         TStream* Value) {
  if (!Value) throw EArgumentException(u"ReadBinaryStream needs a stream");
  std::string bytes;
  String text = ReadString(Section, Name, String());
  if (text.empty() || !HexToBytes(text, bytes)) return 0;
  Int64 start = Value->Position();
  Value->WriteBuffer(bytes.data(), Int64(bytes.size()));
  Value->SetPosition(start);
  return Integer(bytes.size());
}

void TCustomIniFile::WriteBinaryStream(const String& Section, const String& Name,
                                       TStream* Value) {
  if (!Value) throw EArgumentException(u"WriteBinaryStream needs a stream");
  Int64 start = Value->Position();
  Int64 count = Value->Size() - start;
  std::string bytes(size_t(count > 0 ? count : 0), '\0');
  if (!bytes.empty()) Value->ReadBuffer(bytes.data(), Int64(bytes.size()));
  Value->SetPosition(start);
  WriteString(Section, Name,
              BytesToHex(bytes.data(), bytes.size()));
}


// ---------------------------------------------------------------------------------------------
// TMemIniFile

TMemIniFile::TMemIniFile(const String& FileName) : TMemIniFile(FileName, nullptr) {}

TMemIniFile::TMemIniFile(const String& FileName, TEncoding* Encoding)
    : TCustomIniFile(FileName), FData(std::make_unique<TIniData>()), FEncoding(Encoding),
      FEncodingGiven(Encoding != nullptr) {
  LoadValues();
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::LoadValues() {
  TEncoding* found = nullptr;
  String text = ReadIniText(FFileName, FEncodingGiven ? FEncoding : nullptr, found);
  if (!FEncodingGiven) FEncoding = found;
  FData->SetText(text);
  FChanges.clear();
  FReplaced = false;
}

void TMemIniFile::SetEncoding(TEncoding* Value) {
  FEncoding = Value ? Value : TEncoding::Default();
  FEncodingGiven = true;
}

String TMemIniFile::ReadString(const String& Section, const String& Ident,
                               const String& Default) {
  const TIniLine* l = DataFind(*FData, Section, Ident);
  return l ? l->Value : Default;
}

void TMemIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  CheckStorable(FFileName, Section, Ident, Value);
  const TIniLine* l = DataFind(*FData, Section, Ident);
  if (l && l->Value == Value) return;
  DataWrite(*FData, Section, Ident, Value);
  if (!FReplaced) FChanges.push_back({TIniChange::Write, Section, Ident, Value});
}

void TMemIniFile::ReadSection(const String& Section, TStrings* Strings) {
  DataReadSection(*FData, Section, Strings, false);
}

void TMemIniFile::ReadSections(TStrings* Strings) { DataReadSections(*FData, Strings); }

void TMemIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
  DataReadSection(*FData, Section, Strings, true);
}

void TMemIniFile::EraseSection(const String& Section) {
  if (DataEraseSection(*FData, Section) && !FReplaced)
    FChanges.push_back({TIniChange::EraseSection, Section, String(), String()});
}

void TMemIniFile::DeleteKey(const String& Section, const String& Ident) {
  if (DataDeleteKey(*FData, Section, Ident) && !FReplaced)
    FChanges.push_back({TIniChange::DeleteKey, Section, Ident, String()});
}

void TMemIniFile::UpdateFile() {
  const TFolderLock lock(FFileName);
  // What another program saved since this one read the file stays: only this object's own
  // changes are made over the file as it is now. A file gone meanwhile, or content replaced
  // whole (Clear, SetStrings), is written as this object holds it.
  if (!FReplaced && !FFileName.empty() && FileExists(FFileName)) {
    TEncoding* found = nullptr;
    auto merged = std::make_unique<TIniData>();
    merged->SetText(ReadIniText(FFileName, FEncodingGiven ? FEncoding : nullptr, found));
    for (const TIniChange& c : FChanges) {
      switch (c.Kind) {
        case TIniChange::Write: DataWrite(*merged, c.Section, c.Ident, c.Value); break;
        case TIniChange::DeleteKey: DataDeleteKey(*merged, c.Section, c.Ident); break;
        case TIniChange::EraseSection: DataEraseSection(*merged, c.Section); break;
      }
    }
    WriteIniText(FFileName, merged->Text(), FEncoding);
    FData = std::move(merged);
  } else {
    WriteIniText(FFileName, FData->Text(), FEncoding);
  }
  FChanges.clear();
  FReplaced = false;
}

void TMemIniFile::Clear() {
  FData->Clear();
  FChanges.clear();
  FReplaced = true;
}

void TMemIniFile::GetStrings(TStrings* List) {
  TStringsUpdateGuard guard(List);
  List->Clear();
  for (const String& l : FData->Lines()) List->Add(l);
}

void TMemIniFile::SetStrings(TStrings* List) {
  String text;
  for (Integer i = 0; i < List->Count(); ++i) {
    text += List->Strings(i);
    text += u'\n';
  }
  FData->SetText(text);
  FChanges.clear();
  FReplaced = true;
}

void TMemIniFile::Rename(const String& FileName, bool Reload) {
  FFileName = FileName;
  if (Reload) {
    LoadValues();
  } else {
    // The content goes to the other file as it is.
    FChanges.clear();
    FReplaced = true;
  }
}

// ---------------------------------------------------------------------------------------------
// TIniFile

namespace {

struct TIniFileContent {
  TIniData Data;
  TEncoding* Encoding = nullptr;
};

TIniFileContent LoadIniFile(const String& FileName) {
  TIniFileContent c;
  c.Data.SetText(ReadIniText(FileName, nullptr, c.Encoding));
  return c;
}

void SaveIniFile(const String& FileName, const TIniFileContent& C) {
  try {
    WriteIniText(FileName, C.Data.Text(), C.Encoding);
  } catch (const Exception&) {
    throw EIniFileException(u"Unable to write to " + FileName);
  }
}

// The profile functions drop one pair of matching quotes around a value.
String Unquote(const String& S) {
  if (S.size() >= 2 && S.front() == S.back() && (S.front() == u'"' || S.front() == u'\''))
    return S.substr(1, S.size() - 2);
  return S;
}

}  // namespace

String TIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
  TIniFileContent c = LoadIniFile(FFileName);
  const TIniLine* l = DataFind(c.Data, Section, Ident);
  return l ? Unquote(l->Value) : Default;
}

void TIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  CheckStorable(FFileName, Section, Ident, Value);
  const TFolderLock lock(FFileName);
  TIniFileContent c = LoadIniFile(FFileName);
  DataWrite(c.Data, Section, Ident, Value);
  SaveIniFile(FFileName, c);
}

void TIniFile::ReadSection(const String& Section, TStrings* Strings) {
  TIniFileContent c = LoadIniFile(FFileName);
  DataReadSection(c.Data, Section, Strings, false);
}

void TIniFile::ReadSections(TStrings* Strings) {
  TIniFileContent c = LoadIniFile(FFileName);
  DataReadSections(c.Data, Strings);
}

void TIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
  TIniFileContent c = LoadIniFile(FFileName);
  TStringsUpdateGuard guard(Strings);
  Strings->Clear();
  if (TIniSection* s = c.Data.Find(Trim(Section)))
    for (const TIniLine& l : s->Lines)
      if (l.IsValue) Strings->Add(l.Key + u"=" + Unquote(l.Value));
}

void TIniFile::EraseSection(const String& Section) {
  const TFolderLock lock(FFileName);
  TIniFileContent c = LoadIniFile(FFileName);
  if (DataEraseSection(c.Data, Section)) SaveIniFile(FFileName, c);
}

void TIniFile::DeleteKey(const String& Section, const String& Ident) {
  const TFolderLock lock(FFileName);
  TIniFileContent c = LoadIniFile(FFileName);
  if (DataDeleteKey(c.Data, Section, Ident)) SaveIniFile(FFileName, c);
}
