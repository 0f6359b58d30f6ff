// Reading workbooks: Office Open XML through the zip reader and a streaming XML parser (no
// document type definitions, so no outside entities), legacy binary workbooks through
// libfreexl. Both are untrusted: sizes, counts and positions are checked before anything is
// made of them.
#include <QByteArray>
#include <QXmlStreamReader>

#include <freexl.h>

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/os/ChildProcess.h"
#include "platform/os/OfficeXml.h"
#include "platform/os/SharedLibrary.h"
#include "platform/os/Workbook.h"
#include "platform/os/ZipReader.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

namespace {

constexpr Integer MaxSheets = 1024;
constexpr size_t MaxSharedStrings = 4u << 20;

[[noreturn]] void ReadFail(const String& Why) { throw EReadError(u"Incorrect spreadsheet file: " + Why); }

String QtText(QStringView S) { return String(reinterpret_cast<const Char*>(S.utf16()), size_t(S.size())); }

// Counts the rows and cells a book takes in memory, so that a small file cannot ask for more. A
// row holds its cells up to the last one set.
class TBudget {
 public:
  void Cell(TSpreadsheetSheet& Sh, Integer Col, Integer Row) {
    const TSheetRow* R = Sh.Row(Row);
    Int64 Added = R ? 0 : 1;
    const Int64 Width = R ? Int64(R->Cells.size()) : 0;
    if (Col + 1 > Width) Added += Col + 1 - Width;
    FUsed += Added;
    if (FUsed > WorkbookReadLimit) ReadFail(u"too many cells");
  }

 private:
  Int64 FUsed = 0;
};

struct TXmlPart {
  explicit TXmlPart(const std::string& Bytes)
      : Data(QByteArray::fromRawData(Bytes.data(), qsizetype(Bytes.size()))), Xml(Data) {}
  QByteArray Data;
  QXmlStreamReader Xml;
  bool Next(const String& Part) {
    if (Xml.atEnd()) return false;
    Xml.readNext();
    if (Xml.hasError()) ReadFail(Part + u": " + QtText(Xml.errorString()));
    if (Xml.tokenType() == QXmlStreamReader::DTD) ReadFail(Part + u": document type definitions are not allowed");
    return !Xml.atEnd();
  }
  bool Start(const char* Name) const {
    return Xml.tokenType() == QXmlStreamReader::StartElement && Xml.name() == QLatin1StringView(Name);
  }
  bool End(const char* Name) const {
    return Xml.tokenType() == QXmlStreamReader::EndElement && Xml.name() == QLatin1StringView(Name);
  }
  String Attr(const char* Name) const { return QtText(Xml.attributes().value(QLatin1StringView(Name))); }
  // An attribute of any namespace by its local name (r:id).
  String AttrNs(const char* Local) const {
    for (const auto& A : Xml.attributes())
      if (A.name() == QLatin1StringView(Local) && !A.namespaceUri().isEmpty()) return QtText(A.value());
    return String();
  }
};

// The folder part of a part name ("xl/" of "xl/workbook.xml").
std::string Folder(const std::string& Part) {
  const size_t Slash = Part.rfind('/');
  return Slash == std::string::npos ? std::string() : Part.substr(0, Slash + 1);
}

// A relationship's target as a part name: absolute ("/xl/...") or relative to Base's folder,
// with "." and ".." resolved; "" when it leaves the archive.
std::string ResolveTarget(const std::string& Base, const std::string& Target) {
  std::string Path = !Target.empty() && Target[0] == '/' ? Target.substr(1) : Folder(Base) + Target;
  std::vector<std::string> Parts;
  size_t Start = 0;
  while (Start <= Path.size()) {
    size_t Slash = Path.find('/', Start);
    if (Slash == std::string::npos) Slash = Path.size();
    const std::string Piece = Path.substr(Start, Slash - Start);
    if (Piece == "..") {
      if (Parts.empty()) return std::string();
      Parts.pop_back();
    } else if (!Piece.empty() && Piece != ".") {
      Parts.push_back(Piece);
    }
    Start = Slash + 1;
  }
  std::string Out;
  for (const std::string& P : Parts) Out += (Out.empty() ? "" : "/") + P;
  return Out;
}

struct TRelation {
  std::string Id, Type, Target;
};

// The relationships of Part, read from its "_rels" part when there is one.
std::vector<TRelation> ReadRelations(const TZipReader& Zip, const std::string& Part) {
  const std::string Name = Folder(Part) + "_rels/" + Part.substr(Folder(Part).size()) + ".rels";
  std::vector<TRelation> Out;
  if (!Zip.Contains(Name)) return Out;
  const std::string Bytes = Zip.Read(Name);
  TXmlPart X(Bytes);
  while (X.Next(FromUtf8(Name)))
    if (X.Start("Relationship") && !SameText(X.Attr("TargetMode"), u"External"))
      Out.push_back({ToUtf8(X.Attr("Id")), ToUtf8(X.Attr("Type")), ResolveTarget(Part, ToUtf8(X.Attr("Target")))});
  return Out;
}

bool EndsWith(const std::string& S, const char* Tail) {
  const size_t N = std::strlen(Tail);
  return S.size() >= N && S.compare(S.size() - N, N, Tail) == 0;
}

// Text of an element's <t> children, leaving out phonetic runs (<rPh>); the reader stands on
// the element's start and ends on its end.
String ReadTextElement(TXmlPart& X, const char* Element, const String& Part) {
  String Text;
  Integer Phonetic = 0;
  while (X.Next(Part)) {
    if (X.End(Element)) break;
    if (X.Start("rPh")) ++Phonetic;
    else if (X.End("rPh")) --Phonetic;
    else if (X.Start("t") && Phonetic == 0) {
      Text += QtText(X.Xml.readElementText(QXmlStreamReader::IncludeChildElements));
      if (X.Xml.hasError()) ReadFail(Part + u": " + QtText(X.Xml.errorString()));
    }
  }
  if (Integer(Text.size()) > SheetMaxTextLength) ReadFail(Part + u": a text is too long");
  return DecodeOfficeEscapes(Text);
}

std::vector<String> ReadSharedStrings(const TZipReader& Zip, const std::string& Name) {
  std::vector<String> Out;
  if (Name.empty() || !Zip.Contains(Name)) return Out;
  const std::string Bytes = Zip.Read(Name);
  const String Part = FromUtf8(Name);
  TXmlPart X(Bytes);
  while (X.Next(Part)) {
    if (!X.Start("si")) continue;
    if (Out.size() >= MaxSharedStrings) ReadFail(u"too many shared texts");
    Out.push_back(ReadTextElement(X, "si", Part));
  }
  return Out;
}

// "B12" (no "$") to 0-based column and row; false when it is none.
bool CellReference(const String& Ref, Integer& Col, Integer& Row) {
  TSheetRect A;
  if (Ref.empty() || Ref.find(u':') != String::npos || !ParseSheetArea(Ref, A)) return false;
  Col = A.Left;
  Row = A.Top;
  return true;
}

bool ParseNumber(const String& Text, double& Value) {
  const std::string S = ToUtf8(Trim(Text));
  if (S.empty()) return false;
  const auto [End, Ec] = std::from_chars(S.data(), S.data() + S.size(), Value);
  return Ec == std::errc() && End == S.data() + S.size() && std::isfinite(Value);
}

void ReadSheet(const TZipReader& Zip, const std::string& Name, TSpreadsheetSheet& Sh,
               const std::vector<String>& Shared, TBudget& Budget) {
  const std::string Bytes = Zip.Read(Name);
  const String Part = FromUtf8(Name);
  TXmlPart X(Bytes);
  Integer Row = -1, Col = -1;
  bool InData = false, HasActive = false;
  while (X.Next(Part)) {
    if (X.Start("sheetData")) InData = true;
    else if (X.End("sheetData")) InData = false;
    else if (X.Start("selection") && !InData && !HasActive) {
      // The active cell of the first pane.
      Integer C, R;
      if (CellReference(StringReplace(X.Attr("activeCell"), u"$", u"", TReplaceFlags(rfReplaceAll)), C, R)) {
        Sh.ActiveCol = C;
        Sh.ActiveRow = R;
        HasActive = true;
      }
    } else if (InData && X.Start("row")) {
      const String R = X.Attr("r");
      Integer N = Row + 2;
      if (!R.empty() && (!TryStrToInt(R, N) || N < 1 || N > SheetMaxRows)) ReadFail(Part + u": invalid row number " + R);
      if (N - 1 <= Row) ReadFail(Part + u": rows out of order");
      Row = N - 1;
      Col = -1;
    } else if (InData && X.Start("c")) {
      if (Row < 0) ReadFail(Part + u": a cell outside a row");
      const String Ref = X.Attr("r");
      Integer C = Col + 1, R = Row;
      if (!Ref.empty() && (!CellReference(Ref, C, R) || R != Row)) ReadFail(Part + u": invalid cell reference " + Ref);
      if (C <= Col || C >= SheetMaxColumns) ReadFail(Part + u": cells out of order");
      Col = C;
      const String Type = X.Attr("t");
      String Value, Inline;
      bool HasValue = false, HasInline = false;
      while (X.Next(Part) && !X.End("c")) {
        if (X.Start("v")) {
          Value = QtText(X.Xml.readElementText());
          if (X.Xml.hasError()) ReadFail(Part + u": " + QtText(X.Xml.errorString()));
          HasValue = true;
        } else if (X.Start("is")) {
          Inline = ReadTextElement(X, "is", Part);
          HasInline = true;
        }
      }
      const String At = SheetColumnName(Col) + IntToStr(Row + 1);
      if (Type == u"inlineStr") {
        if (!HasInline) continue;
        Budget.Cell(Sh, Col, Row);
        Sh.SetText(Col, Row, Inline);
        continue;
      }
      if (!HasValue) continue;
      Budget.Cell(Sh, Col, Row);
      if (Type == u"s") {
        Integer Index = -1;
        if (!TryStrToInt(Trim(Value), Index) || Index < 0 || size_t(Index) >= Shared.size())
          ReadFail(Part + u": cell " + At + u" names a text that does not exist");
        Sh.SetText(Col, Row, Shared[size_t(Index)]);
      } else if (Type == u"str" || Type == u"d") {
        if (Integer(Value.size()) > SheetMaxTextLength) ReadFail(Part + u": a text is too long");
        Sh.SetText(Col, Row, DecodeOfficeEscapes(Value));
      } else if (Type == u"b") {
        if (Trim(Value) != u"0" && Trim(Value) != u"1") ReadFail(Part + u": cell " + At + u" holds no truth value");
        Sh.SetBoolean(Col, Row, Trim(Value) == u"1");
      } else if (Type == u"e") {
        Sh.SetError(Col, Row, Value);
      } else if (Type.empty() || Type == u"n") {
        double D;
        if (!ParseNumber(Value, D)) ReadFail(Part + u": cell " + At + u" holds no number");
        Sh.SetNumber(Col, Row, D);
      } else {
        ReadFail(Part + u": cell " + At + u" has an unknown type");
      }
    }
  }
}

}  // namespace

void ReadOpenXmlWorkbook(TSpreadsheetBook& Book, std::string Bytes) {
  if (Book.SheetCount() != 0) throw EReadError(u"A workbook is read into an empty book only");
  const TZipReader Zip(std::move(Bytes));
  // The package names its main part; older writers are found at the usual place.
  std::string Main = "xl/workbook.xml";
  for (const TRelation& R : ReadRelations(Zip, ""))
    if (EndsWith(R.Type, "/officeDocument") && !R.Target.empty()) Main = R.Target;
  if (!Zip.Contains(Main)) ReadFail(u"there is no workbook part");
  const std::vector<TRelation> Relations = ReadRelations(Zip, Main);
  std::string SharedName;
  for (const TRelation& R : Relations)
    if (EndsWith(R.Type, "/sharedStrings")) SharedName = R.Target;
  if (SharedName.empty() && Zip.Contains(Folder(Main) + "sharedStrings.xml")) SharedName = Folder(Main) + "sharedStrings.xml";
  const std::vector<String> Shared = ReadSharedStrings(Zip, SharedName);

  struct TSheetEntry {
    String Name;
    std::string Part;
  };
  std::vector<TSheetEntry> Sheets;
  Integer ActiveTab = 0;
  {
    const std::string WorkbookXml = Zip.Read(Main);
    const String Part = FromUtf8(Main);
    TXmlPart X(WorkbookXml);
    while (X.Next(Part)) {
      if (X.Start("workbookView")) {
        Integer Tab = 0;
        if (TryStrToInt(X.Attr("activeTab"), Tab)) ActiveTab = Tab;
      } else if (X.Start("sheet")) {
        if (Integer(Sheets.size()) >= MaxSheets) ReadFail(u"too many sheets");
        const std::string Id = ToUtf8(X.AttrNs("id"));
        std::string Target;
        for (const TRelation& R : Relations)
          if (R.Id == Id) Target = R.Target;
        if (Target.empty()) ReadFail(Part + u": sheet " + X.Attr("name") + u" has no part");
        Sheets.push_back({X.Attr("name"), Target});
      }
    }
  }
  if (Sheets.empty()) ReadFail(u"the workbook has no sheets");
  TBudget Budget;
  for (const TSheetEntry& E : Sheets) {
    TSpreadsheetSheet* Sh = Book.AddSheet();
    // Names as the file has them, unless the format could not hold them.
    try {
      Sh->SetName(E.Name);
    } catch (const EListError&) {
    }
    // A chart sheet or a missing part is an empty sheet.
    if (Zip.Contains(E.Part) && EndsWith(E.Part, ".xml") && E.Part.find("worksheets/") != std::string::npos)
      ReadSheet(Zip, E.Part, *Sh, Shared, Budget);
  }
  Book.ActiveSheet = ActiveTab >= 0 && ActiveTab < Book.SheetCount() ? ActiveTab : 0;
}

namespace {

// The legacy reader's answers, as the child process sends them: a tag, then fields.
enum : char { LegacySheet = 'S', LegacyNumber = 'N', LegacyText = 'T', LegacyFailure = 'F', LegacyDone = 'D' };
enum : Cardinal { LegacyCannotOpen = 1, LegacyPassword, LegacyNoSheets, LegacyTooManySheets, LegacySheetUnreadable,
                  LegacyCellUnreadable, LegacyTooLarge, LegacyOutOfMemory };
constexpr size_t MaxLegacyAnswer = 512u << 20;
constexpr int LegacyTimeLimitMs = 120000;

// libfreexl makes a cell record for every cell of the area a sheet claims, whatever the file
// holds: a few kilobytes can ask for gigabytes. The child may take this much more memory than it
// had when it started; real files, whose cells each take at least ten bytes of the file, need a
// small multiple of their size.
constexpr UInt64 LegacyMemoryBase = 48u << 20;
constexpr UInt64 LegacyMemoryPerFileByte = 8;
constexpr UInt64 LegacyMemoryMost = UInt64(4) << 30;

UInt64 LegacyMemoryLimit(UInt64 FileSize) {
  return std::min(LegacyMemoryMost, LegacyMemoryBase + std::min(FileSize, LegacyMemoryMost) * LegacyMemoryPerFileByte);
}

// The legacy spreadsheet library's functions, found when such a file is first read (in this
// process, before the child starts): the program starts without loading the library.
struct TFreeXlFunctions {
  decltype(&::freexl_open) freexl_open = nullptr;
  decltype(&::freexl_close) freexl_close = nullptr;
  decltype(&::freexl_get_info) freexl_get_info = nullptr;
  decltype(&::freexl_get_worksheet_name) freexl_get_worksheet_name = nullptr;
  decltype(&::freexl_select_active_worksheet) freexl_select_active_worksheet = nullptr;
  decltype(&::freexl_worksheet_dimensions) freexl_worksheet_dimensions = nullptr;
  decltype(&::freexl_get_cell_value) freexl_get_cell_value = nullptr;
};

// Raises EReadError naming the missing library when it cannot be opened.
const TFreeXlFunctions& FreeXl() {
  static TFreeXlFunctions F;
  static TSharedLibrary Library(TESSOR_FREEXL_SONAME, "libfreexl1",
                                "Legacy spreadsheet files (*.xls) cannot be read");
  const String& error = Library.Load({{F.freexl_open, "freexl_open"}, {F.freexl_close, "freexl_close"},
                                      {F.freexl_get_info, "freexl_get_info"},
                                      {F.freexl_get_worksheet_name, "freexl_get_worksheet_name"},
                                      {F.freexl_select_active_worksheet, "freexl_select_active_worksheet"},
                                      {F.freexl_worksheet_dimensions, "freexl_worksheet_dimensions"},
                                      {F.freexl_get_cell_value, "freexl_get_cell_value"}});
  if (!error.empty()) throw EReadError(error);
  return F;
}

// Runs in the child: reads the file with libfreexl and sends what it finds.
int LegacyChild(const std::string& Path, int Fd) {
  const TFreeXlFunctions& Xl = FreeXl();  // opened before the fork: no loading here
  TChildWriter W(Fd);
  auto Failure = [&](Cardinal Code) {
    W.Tag(LegacyFailure);
    W.Number(Code);
    W.Flush();
    return 0;
  };
  const void* Handle = nullptr;
  errno = 0;
  const int Rc = Xl.freexl_open(Path.c_str(), &Handle);
  if (Rc != FREEXL_OK || !Handle) {
    // A refused allocation leaves ENOMEM behind, whatever freexl itself answers.
    const bool NoMemory = Rc == FREEXL_INSUFFICIENT_MEMORY || errno == ENOMEM;
    if (Handle) Xl.freexl_close(Handle);
    return Failure(NoMemory ? LegacyOutOfMemory : LegacyCannotOpen);
  }
  unsigned int Password = 0, SheetCount = 0;
  if (Xl.freexl_get_info(Handle, FREEXL_BIFF_PASSWORD, &Password) == FREEXL_OK && Password == FREEXL_BIFF_OBFUSCATED)
    return Failure(LegacyPassword);
  if (Xl.freexl_get_info(Handle, FREEXL_BIFF_SHEET_COUNT, &SheetCount) != FREEXL_OK || SheetCount == 0)
    return Failure(LegacyNoSheets);
  if (SheetCount > unsigned(MaxSheets)) return Failure(LegacyTooManySheets);
  Int64 Cells = 0;
  for (unsigned short S = 0; S < SheetCount; ++S) {
    const char* Name = nullptr;
    if (Xl.freexl_get_worksheet_name(Handle, S, &Name) != FREEXL_OK) Name = nullptr;
    W.Tag(LegacySheet);
    W.Bytes(Name);
    unsigned int Rows = 0;
    unsigned short Cols = 0;
    if (Xl.freexl_select_active_worksheet(Handle, S) != FREEXL_OK ||
        Xl.freexl_worksheet_dimensions(Handle, &Rows, &Cols) != FREEXL_OK)
      return Failure(LegacySheetUnreadable);
    if (Rows > unsigned(SheetMaxRows) || Cols > unsigned(SheetMaxColumns)) return Failure(LegacyTooLarge);
    for (unsigned int r = 0; r < Rows; ++r)
      for (unsigned short c = 0; c < Cols; ++c) {
        FreeXL_CellValue V;
        if (Xl.freexl_get_cell_value(Handle, r, c, &V) != FREEXL_OK) return Failure(LegacyCellUnreadable);
        if (V.type == FREEXL_CELL_NULL) continue;
        if (++Cells > WorkbookReadLimit) return Failure(LegacyTooLarge);
        if (V.type == FREEXL_CELL_INT || V.type == FREEXL_CELL_DOUBLE) {
          W.Tag(LegacyNumber);
          W.Number(r);
          W.Number(c);
          W.Real(V.type == FREEXL_CELL_INT ? double(V.value.int_value) : V.value.double_value);
        } else {
          // Texts, and dates and times in their ISO form.
          W.Tag(LegacyText);
          W.Number(r);
          W.Number(c);
          W.Bytes(V.value.text_value);
        }
      }
  }
  Xl.freexl_close(Handle);
  W.Tag(LegacyDone);
  W.Flush();
  return 0;
}

String MegabytesText(UInt64 Bytes) { return FromUtf8(std::to_string((Bytes + (1u << 20) - 1) >> 20)); }

// Everything the child sends; EReadError naming the file when it broke, ran out of its memory
// or took too long.
std::string RunLegacyChild(const String& FileName, UInt64 Budget) {
  const std::string Path = ToUtf8(FileName);
  TChildRun Run = RunInChild([&](int Fd) { return LegacyChild(Path, Fd); },
                             TChildLimits{Budget, LegacyTimeLimitMs, MaxLegacyAnswer});
  const String Head = u"The spreadsheet file " + FileName;
  switch (Run.End) {
    case TChildRun::Finished: return std::move(Run.Answer);
    case TChildRun::NotStarted: throw EReadError(u"Cannot start the legacy spreadsheet reader");
    case TChildRun::TimedOut:
      throw EReadError(Head + u" was not read within " + FromUtf8(std::to_string(LegacyTimeLimitMs / 1000)) + u" seconds");
    default: break;
  }
  // A child past its memory limit may end in a crash (its allocator may refuse to return null).
  throw EReadError(Head + u" could not be read: the reader stopped, the file is damaged or needs more than " +
                   MegabytesText(Budget) + u" MB of memory");
}

}  // namespace

void ReadLegacyWorkbook(TSpreadsheetBook& Book, const String& FileName) {
  if (Book.SheetCount() != 0) throw EReadError(u"A workbook is read into an empty book only");
  FreeXl();  // the child finds the library open
  // libfreexl trusts lengths inside the file in places: it reads in a child process, so that a
  // file made to break it breaks only the child.
  struct stat St {};
  const UInt64 Memory = LegacyMemoryLimit(::stat(ToUtf8(FileName).c_str(), &St) == 0 && St.st_size > 0 ? UInt64(St.st_size) : 0);
  const std::string Answer = RunLegacyChild(FileName, Memory);
  size_t At = 0;
  auto Need = [&](size_t N) {
    if (Answer.size() - At < N) ReadFail(FileName + u" is damaged");
  };
  auto Number = [&] {
    Need(4);
    Cardinal V;
    std::memcpy(&V, Answer.data() + At, 4);
    At += 4;
    return V;
  };
  auto Text = [&] {
    const Cardinal N = Number();
    Need(N);
    const std::string S = Answer.substr(At, N);
    At += N;
    return S;
  };
  TBudget Budget;
  TSpreadsheetSheet* Sh = nullptr;
  for (;;) {
    Need(1);
    const char Tag = Answer[At++];
    if (Tag == LegacyDone) break;
    if (Tag == LegacySheet) {
      Sh = Book.AddSheet();
      const std::string Name = Text();
      try {
        if (!Name.empty()) Sh->SetName(FromUtf8(Name));
      } catch (const EListError&) {
      }
    } else if (Tag == LegacyNumber || Tag == LegacyText) {
      const Cardinal Row = Number(), Col = Number();
      if (!Sh || Row >= Cardinal(SheetMaxRows) || Col >= Cardinal(SheetMaxColumns)) ReadFail(FileName + u" is damaged");
      Budget.Cell(*Sh, Integer(Col), Integer(Row));
      if (Tag == LegacyNumber) {
        Need(8);
        double D;
        std::memcpy(&D, Answer.data() + At, 8);
        At += 8;
        if (!std::isfinite(D)) ReadFail(u"a cell holds no number");
        Sh->SetNumber(Integer(Col), Integer(Row), D);
      } else {
        const String S = FromUtf8(Text());
        if (Integer(S.size()) > SheetMaxTextLength) ReadFail(u"a text is too long");
        Sh->SetText(Integer(Col), Integer(Row), S);
      }
    } else if (Tag == LegacyFailure) {
      switch (Number()) {
        case LegacyPassword: throw EReadError(u"The spreadsheet file " + FileName + u" is protected by a password");
        case LegacyNoSheets: ReadFail(u"the workbook has no sheets");
        case LegacyTooManySheets: ReadFail(u"too many sheets");
        case LegacyTooLarge: ReadFail(u"too many cells");
        case LegacyOutOfMemory:
          throw EReadError(u"The spreadsheet file " + FileName + u" needs more than " + MegabytesText(Memory) +
                           u" MB of memory to read");
        case LegacyCannotOpen: ReadFail(u"cannot read " + FileName);
        default: ReadFail(FileName + u" is damaged");
      }
    } else {
      ReadFail(FileName + u" is damaged");
    }
  }
  if (Book.SheetCount() == 0) ReadFail(u"the workbook has no sheets");
}

void ReadWorkbookFile(TSpreadsheetBook& Book, const String& FileName, bool& Legacy) {
  std::string Head(8, '\0');
  Int64 Size = 0;
  {
    TFileStream F(FileName, fmOpenRead | fmShareDenyNone);
    Size = F.Size();
    Head.resize(size_t(F.Read(Head.data(), Int64(Head.size()))));
  }
  Legacy = Head.size() == 8 && Head == std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  if (Legacy) {
    ReadLegacyWorkbook(Book, FileName);
    return;
  }
  if (Head.compare(0, 2, "PK") != 0) throw EReadError(u"Incorrect spreadsheet file: " + FileName + u" is no workbook");
  const TZipLimits Limits;
  if (UInt64(Size) > Limits.MaxArchiveSize) throw EReadError(u"The spreadsheet file " + FileName + u" is too large");
  std::string Bytes(size_t(Size), '\0');
  {
    TFileStream F(FileName, fmOpenRead | fmShareDenyNone);
    F.ReadBuffer(Bytes.data(), Size);
  }
  ReadOpenXmlWorkbook(Book, std::move(Bytes));
}
