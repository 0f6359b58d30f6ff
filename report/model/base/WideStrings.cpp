/*
 * Keeps a list of UTF-16 lines with an object pointer beside each and moves it between memory,
 * streams, files and form data; a second part converts text between code pages chosen by font
 * character set. Text from a stream goes through SetTextStr, which cuts it into lines, and
 * GetTextStr joins them again for saving. Form data skips that step and passes lists of separate
 * strings. Loading replaces all lines and drops their object pointers without freeing the objects.
 */
#include "report/model/base/WideStrings.h"

#include "platform/classes/Encoding.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Formatting.h"

TESSOR_IMPLEMENT_CLASS(TfrxWideStrings, TStrings)

TfrxWideStrings::~TfrxWideStrings() { Clear(); }

String TfrxWideStrings::Get(Integer Index) const {
  // An index out of range gives an empty string instead of raising, unlike in Delete and Insert.
  return InRange(Index) ? FWideStringList[size_t(Index)].Text : String();
}

TObject* TfrxWideStrings::GetObject(Integer Index) const {
  return InRange(Index) ? FWideStringList[size_t(Index)].Object : nullptr;
}

void TfrxWideStrings::PutObject(Integer Index, TObject* AObject) {
  // An index out of range is ignored, so the object is not attached anywhere and the caller is not
  // told.
  if (InRange(Index)) FWideStringList[size_t(Index)].Object = AObject;
}

Integer TfrxWideStrings::Add(const String& S) { return AddObject(S, nullptr); }

Integer TfrxWideStrings::AddObject(const String& S, TObject* AObject) {
  FWideStringList.push_back(TWideLine{S, AObject});
  return GetCount() - 1;
}

void TfrxWideStrings::Clear() { FWideStringList.clear(); }

void TfrxWideStrings::Delete(Integer Index) {
  if (!InRange(Index)) throw EStringListError(u"Wide String Out of Bounds");
  FWideStringList.erase(FWideStringList.begin() + Index);
}

void TfrxWideStrings::Insert(Integer Index, const String& S) {
  // Replacing changes the text only and keeps the attached object. An index equal to the count
  // appends a line without an object; no line is moved down.
  if (InRange(Index))
    FWideStringList[size_t(Index)].Text = S;
  else if (Index == GetCount())
    Add(S);
  else
    throw EStringListError(u"Wide String Out of Bounds");
}

void TfrxWideStrings::Put(Integer Index, const String& S) { Insert(Index, S); }

Integer TfrxWideStrings::IndexOf(const String& S) const {
  // Searched from the top, so the first of several equal lines is given.
  for (size_t i = 0; i < FWideStringList.size(); ++i)
    if (FWideStringList[i].Text == S) return Integer(i);
  return -1;
}

void TfrxWideStrings::Assign(TPersistent* Source) {
  if (auto* wide = dynamic_cast<TfrxWideStrings*>(Source)) {
    // Clear would otherwise empty the source before it is copied.
    if (wide == this) return;
    Clear();
    AddStrings(wide);
  } else if (auto* strings = dynamic_cast<TStrings*>(Source)) {
    // No test for self-assignment is needed here, as this object would have matched the first
    // cast.
    Clear();
    for (Integer i = 0; i < strings->Count(); ++i)
      AddObject(strings->Strings(i), strings->Objects(i));
  } else {
    TStrings::Assign(Source);
  }
}

void TfrxWideStrings::AssignTo(TPersistent* Dest) {
  if (auto* wide = dynamic_cast<TfrxWideStrings*>(Dest)) {
    wide->Assign(this);
  } else if (auto* strings = dynamic_cast<TStrings*>(Dest)) {
    // EndUpdate has to follow on both ways out, so the handler calls it before passing the
    // exception on; otherwise Dest would stay in its update state.
    strings->BeginUpdate();
    try {
      strings->Clear();
      for (Integer i = 0; i < GetCount(); ++i) strings->AddObject(Get(i), GetObject(i));
    } catch (...) {
      strings->EndUpdate();
      throw;
    }
    strings->EndUpdate();
  } else {
    TStrings::AssignTo(Dest);
  }
}

String TfrxWideStrings::GetTextStr() const {
  String r;
  // The last line gets its CR LF too. That keeps an empty list (no text) apart from a list with
  // one empty line (a single CR LF), and SetTextStr reads both back as they were.
  for (const TWideLine& line : FWideStringList) {
    r += line.Text;
    r += u"\r\n";
  }
  return r;
}

void TfrxWideStrings::SetTextStr(const String& Value) {
  Clear();
  const size_t n = Value.size();
  size_t p = 0;
  auto isBreak = [](Char c) { return c == 0 || c == u'\r' || c == u'\n' || c == 0x2028; };
  // Each pass takes one line and the break behind it, so a break at the very end adds no empty
  // line. The text a CR LF CR LF b gives three lines: a, an empty one and b.
  while (p < n && Value[p] != 0) {
    size_t start = p;
    while (p < n && !isBreak(Value[p])) ++p;
    Add(Value.substr(start, p - start));
    // At most one of each, in this order, which makes CR LF a single break; LF followed by CR
    // counts as two.
    if (p < n && Value[p] == u'\r') ++p;
    if (p < n && Value[p] == u'\n') ++p;
    if (p < n && Value[p] == 0x2028) ++p;
  }
}

namespace {

String FromUtf16LE(const TBytes& Bytes) { return TEncoding::Unicode()->GetString(Bytes); }

TBytes ReadRest(TStream* Stream) {
  Int64 rest = Stream->Size() - Stream->Position();
  // A position past the end counts as nothing left; converted directly, the negative difference
  // would become a huge size.
  TBytes bytes(size_t(rest > 0 ? rest : 0));
  if (!bytes.empty()) Stream->ReadBuffer(bytes.data(), Int64(bytes.size()));
  return bytes;
}

}  // namespace

void TfrxWideStrings::LoadFromStream(TStream* Stream) {
  // The mark is looked for at the current position, which need not be the start of the stream.
  Int64 start = Stream->Position();
  if (Stream->Size() - start > 2) {
    Byte mark[2];
    Stream->ReadBuffer(mark, 2);
    if (mark[0] == 0xFF && mark[1] == 0xFE) {
      SetTextStr(FromUtf16LE(ReadRest(Stream)));
      return;
    }
    // No mark, so these two bytes belong to the text and have to be read again.
    Stream->SetPosition(start);
  }
  TBytes bytes = ReadRest(Stream);
  SetTextStr(FromAnsi(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

void TfrxWideStrings::LoadFromFile(const String& FileName) {
  // Others may read the file in the meantime but not write to it.
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

// Reads what SaveToStream writes; without a mark LoadFromStream would take the same bytes for ANSI
// text.
void TfrxWideStrings::LoadFromWStream(TStream* Stream) { SetTextStr(FromUtf16LE(ReadRest(Stream))); }

void TfrxWideStrings::SaveToStream(TStream* Stream) {
  TBytes bytes = TEncoding::Unicode()->GetBytes(GetTextStr());
  if (!bytes.empty()) Stream->WriteBuffer(bytes.data(), Int64(bytes.size()));
}

void TfrxWideStrings::SaveToFile(const String& FileName) {
  TSafeFileStream stream(FileName);
  SaveToStream(&stream);
  // Has to stay last: an exception in SaveToStream then leaves before the file is replaced.
  stream.Commit();
}

void TfrxWideStrings::ReadStringsData(const std::vector<TStringsDataEntry>& Entries) {
  Clear();
  // DefineProperties hands over String entries, which are taken as they are; only AnsiString
  // entries pass through the system code page.
  for (const TStringsDataEntry& e : Entries) {
    if (const auto* ansi = std::get_if<AnsiString>(&e))
      Add(FromAnsi(*ansi));
    else
      Add(std::get<String>(e));
  }
}

void TfrxWideStrings::ReadUTF8Data(const std::vector<AnsiString>& Entries) {
  Clear();
  for (const AnsiString& e : Entries) Add(UTF8Decode(e));
}

void TfrxWideStrings::ReadUTF8WData(const std::vector<String>& Entries) {
  Clear();
  for (const String& e : Entries) Add(e);
}

std::vector<String> TfrxWideStrings::WriteUTF8WData() const {
  std::vector<String> r;
  r.reserve(FWideStringList.size());
  for (const TWideLine& line : FWideStringList) r.push_back(line.Text);
  return r;
}

namespace {

// An 8-bit string value with its bytes as they are. Text descriptions turn such bytes into
// character codes #128..#255, which come back as wide strings: characters up to 255 are taken
// as those bytes; other text is taken as it is.
AnsiString ReadStringBytes(TReader* Reader) {
  // NextValue looks at the type without consuming it, so ReadString can still read the whole
  // value.
  TValueType type = Reader->NextValue();
  if (type != vaString && type != vaLString) {
    String text = Reader->ReadString();
    // The bytes C3 A9 may arrive as the characters 00C3 and 00A9; they are narrowed to the same
    // two bytes, which ReadUTF8Data decodes to one letter. A character above 255 shows that the
    // text is already decoded, so it is encoded whole and the later decoding gives it back.
    for (Char c : text)
      if (c > 0xFF) return UTF8Encode(text);
    return AnsiString(text.begin(), text.end());
  }
  // Consumes the type byte. Length and bytes are then read straight from the stream, which
  // therefore has to stand right behind that byte.
  Reader->ReadValue();
  TStream* stream = Reader->Stream();
  Int64 length;
  if (type == vaString) {
    Byte b = 0;
    stream->ReadBuffer(&b, 1);
    length = b;
  } else {
    Byte n[4] = {};
    stream->ReadBuffer(n, 4);
    // Little-endian whatever the machine's byte order. A set top bit makes the length negative,
    // which the next test rejects.
    length = Int64(Integer(Cardinal(n[0]) | Cardinal(n[1]) << 8 | Cardinal(n[2]) << 16 |
                           Cardinal(n[3]) << 24));
  }
  // Tested before the buffer is made, so a damaged length cannot ask for more memory than the
  // stream has bytes.
  if (length < 0 || length > stream->Size() - stream->Position())
    throw EReadError(u"Invalid stream format");
  AnsiString bytes(size_t(length), '\0');
  if (length > 0) stream->ReadBuffer(bytes.data(), length);
  return bytes;
}

}  // namespace

// The entries are collected before the list is touched, so a list that breaks off with an
// exception leaves the old lines in place. Each property replaces the lines, so when the data
// holds more than one the last one read wins.
void TfrxWideStrings::DefineProperties(TFiler* Filer) {
  Filer->DefineProperty(
      StringsDataName,
      [this](TReader* Reader) {
        std::vector<TStringsDataEntry> entries;
        Reader->ReadListBegin();
        while (!Reader->EndOfList()) entries.emplace_back(Reader->ReadString());
        Reader->ReadListEnd();
        ReadStringsData(entries);
      },
      nullptr, false);
  Filer->DefineProperty(
      UTF8DataName,
      [this](TReader* Reader) {
        std::vector<AnsiString> entries;
        Reader->ReadListBegin();
        while (!Reader->EndOfList()) entries.push_back(ReadStringBytes(Reader));
        Reader->ReadListEnd();
        ReadUTF8Data(entries);
      },
      nullptr, false);
  Filer->DefineProperty(
      UTF8WDataName,
      [this](TReader* Reader) {
        std::vector<String> entries;
        Reader->ReadListBegin();
        while (!Reader->EndOfList()) entries.push_back(Reader->ReadString());
        Reader->ReadListEnd();
        ReadUTF8WData(entries);
      },
      [this](TWriter* Writer) {
        Writer->WriteListBegin();
        for (const String& line : WriteUTF8WData()) Writer->WriteString(line);
        Writer->WriteListEnd();
      },
      HasUTF8WData());
}

// ---------------------------------------------------------------------------------------------
// Code pages

AnsiString OemToAnsiText(const AnsiString& S) { return S.empty() ? S : OemToAnsi(S); }

Cardinal CodePageOfCharset(Byte Charset) {
  switch (Charset) {
    case DEFAULT_CHARSET: return GetACP();
    case MAC_CHARSET: return CP_MACCP;
    case OEM_CHARSET: return CP_OEMCP;
    default: {
      Cardinal cp = 0;
      if (!CharsetToCodePage(Charset, cp))
        throw EOSError(Format(u"Unknown character set %d", {Integer(Charset)}));
      return cp;
    }
  }
}

String AnsiToWideByCharset(const AnsiString& S, Byte Charset, Cardinal CodePage) {
  // A CodePage other than 0 wins and the character set is not looked at, so an unknown set raises
  // only when CodePage is 0.
  return CodePageToUnicode(S, CodePage != 0 ? CodePage : CodePageOfCharset(Charset));
}

AnsiString WideToAnsiByCharset(const String& S, Byte Charset, Cardinal CodePage) {
  return UnicodeToCodePage(S, CodePage != 0 ? CodePage : CodePageOfCharset(Charset));
}

LCID CharsetToLocale(Byte Charset) {
  switch (Charset) {
    case SHIFTJIS_CHARSET: return 1041;
    case HANGEUL_CHARSET: return 1042;
    case JOHAB_CHARSET: return 2066;
    case GB2312_CHARSET: return 2052;
    case CHINESEBIG5_CHARSET: return 3076;
    case GREEK_CHARSET: return 1032;
    case TURKISH_CHARSET: return 1055;
    case VIETNAMESE_CHARSET: return 1066;
    case HEBREW_CHARSET: return 1037;
    case ARABIC_CHARSET: return 13313;
    case BALTIC_CHARSET: return 1061;
    case RUSSIAN_CHARSET: return 1049;
    case THAI_CHARSET: return 1054;
    case EASTEUROPE_CHARSET: return 1029;
    // DEFAULT_CHARSET, OEM_CHARSET and MAC_CHARSET end here as well. Unlike in CodePageOfCharset,
    // an unknown set does not raise.
    default: return GetThreadLocale();
  }
}
