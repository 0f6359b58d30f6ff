// The grid's XML files: records of fields written as UTF-8 text, and any document read into
// cells through the XML DOM automation server.
#include <algorithm>
#include <cmath>
#include <memory>

#include "grid/core/exchange/CsvFiles.h"
#include "grid/core/model/CellRangeOperations.h"
#include "grid/core/model/StringGrid.h"
#include "platform/classes/Streams.h"
#include "platform/os/AutomationServers.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/lists/Grids.h"

namespace {

// Element content. CR is a character reference so that a CR LF survives the parser's line-end
// normalisation; characters XML 1.0 cannot hold at all are left out.
String EscapeXml(const String& s) {
  String r;
  r.reserve(s.size());
  for (Char c : s) {
    switch (c) {
      case u'&': r += u"&amp;"; break;
      case u'>': r += u"&gt;"; break;
      case u'<': r += u"&lt;"; break;
      case u'"': r += u"&quot;"; break;
      case u'\r': r += u"&#13;"; break;
      default:
        if (c < 0x20 && c != u'\t' && c != u'\n') break;
        if (c == 0xFFFE || c == 0xFFFF) break;
        r += c;
    }
  }
  return r;
}

// Element names. A field name may be no XML name at all ("نام کالا", "1price"): each character
// that may not stand where it is becomes "_xHHHH_" (its UTF-16 code in hex), and so does a "_"
// that would read as the start of such an escape, so that reading the name undoes it exactly.
bool XmlNameStart(Char c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || c == 0x200C || c == 0x200D || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD);
}

bool XmlNameChar(Char c) {
  return XmlNameStart(c) || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || c == 0x203F || c == 0x2040;
}

bool IsHexDigit(Char c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); }

// "_xHHHH_" at i.
bool NameEscapeAt(const String& s, size_t i) {
  if (i + 7 > s.size() || s[i] != u'_' || s[i + 1] != u'x' || s[i + 6] != u'_') return false;
  for (size_t k = i + 2; k < i + 6; ++k)
    if (!IsHexDigit(s[k])) return false;
  return true;
}

String XmlName(const String& Name) {
  String r;
  for (size_t i = 0; i < Name.size(); ++i) {
    const Char c = Name[i];
    // Characters beyond the 16-bit plane are name characters; a pair passes whole.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < Name.size() && Name[i + 1] >= 0xDC00 && Name[i + 1] <= 0xDFFF) {
      r += c;
      r += Name[++i];
      continue;
    }
    const bool ok = (i == 0 ? XmlNameStart(c) : XmlNameChar(c)) && !NameEscapeAt(Name, i);
    if (ok) {
      r += c;
      continue;
    }
    static const char16_t Hex[] = u"0123456789ABCDEF";
    r += u"_x";
    for (Integer shift = 12; shift >= 0; shift -= 4) r += Hex[(c >> shift) & 0xF];
    r += u'_';
  }
  return r;
}

String NameOfXml(const String& Name) {
  if (Name.find(u"_x") == String::npos) return Name;
  String r;
  for (size_t i = 0; i < Name.size(); ++i) {
    if (!NameEscapeAt(Name, i)) {
      r += Name[i];
      continue;
    }
    Integer code = 0;
    for (size_t k = i + 2; k < i + 6; ++k) {
      const Char h = Name[k];
      code = code * 16 + (h <= u'9' ? h - u'0' : (h | 0x20) - u'a' + 10);
    }
    r += Char(code);
    i += 6;
  }
  return r;
}

// After the parser has decoded the document's own entities: the escapes of old files, whose
// writer put "$amp;" for "&" (and so wrote "&gt;" as "$amp;gt;" ...). Those files declared an
// 8-bit encoding; in a UTF-8 file "$amp;" is text.
String UnescapeOld(const String& s, bool OldFile) {
  if (!OldFile || s.find(u"$amp;") == String::npos) return s;
  String r = s;
  r = StringReplace(r, u"$amp;", u"&", {rfReplaceAll});
  r = StringReplace(r, u"&gt;", u">", {rfReplaceAll});
  r = StringReplace(r, u"&lt;", u"<", {rfReplaceAll});
  r = StringReplace(r, u"&quot;", u"\"", {rfReplaceAll});
  return r;
}

// The node reader of LoadFromXML, walking the document through late-bound calls on the DOM's
// node objects.
struct TXmlReadState {
  TRavUvuzovOvaz* G;
  bool LevelToRow, LoadFieldDescr, FieldNames, OldFile;
  Integer StartCol, StartRow, ColOfs = 0, RowOfs = 0, MaxCol = 0, MaxRow = 0, Level = 0;

  void Grow(Integer c, Integer r) {
    if (c >= G->ColCount()) G->SetColCount(c + 1);
    if (r >= G->RowCount()) G->SetRowCount(r + 1);
  }
  void Put(const String& Name, const String& Value, bool NameNeedsDescr) {
    const Integer c = StartCol + ColOfs, r = StartRow + RowOfs;
    Grow(c, std::max(r, 0));
    if (FieldNames && (!NameNeedsDescr || LoadFieldDescr) && G->Cells(c, 0).empty()) G->SetCells(c, 0, NameOfXml(Name));
    if (r >= 0) G->LoadCell(c, r, Value);
    MaxCol = std::max(MaxCol, c);
    MaxRow = std::max(MaxRow, r);
    ++ColOfs;
  }
  static Integer Length(const Variant& List) { return OleGet(List, u"length").AsInteger(); }
  // The field index the writer put in a default field name ("FIELD" and digits), else -1.
  static Integer FieldIndex(const String& Name) {
    if (Name.size() <= 5 || Name.size() > 11 || Name.compare(0, 5, u"FIELD") != 0) return -1;
    Integer n = 0;
    for (size_t i = 5; i < Name.size(); ++i) {
      if (Name[i] < u'0' || Name[i] > u'9') return -1;
      n = n * 10 + (Name[i] - u'0');
    }
    return n;
  }
  // A lone child that is a numbered field: its node is a record of one field.
  static bool IsNumberedField(const Variant& Node) {
    return OleGet(Node, u"nodeType").AsInteger() == 1 && FieldIndex(Str(Node, u"nodeName")) >= 0;
  }
  static bool IsElement(const Variant& Node) { return OleGet(Node, u"nodeType").AsInteger() == 1; }
  static Variant Item(const Variant& List, Integer i) { return OleGet(List, u"item", {Variant(i)}); }
  static String Str(const Variant& Node, const String& Member) { return VarToStr(OleGet(Node, Member)); }

  // A record the writer wrote without fields holds only the line break between its tags.
  static bool IsEmptyRecord(const Variant& N, Integer KidCount) {
    if (KidCount == 0) return true;
    if (KidCount != 1) return false;
    const Variant kid = Item(OleGet(N, u"childNodes"), 0);
    return OleGet(kid, u"nodeType").AsInteger() == 3 && Str(kid, u"text") == u"\n";
  }

  // FieldBase: the column offset where the fields of N's parent start, -1 when N is no field.
  // Record: N is a record of the document element.
  void Read(const Variant& N, Integer FieldBase = -1, bool Record = false) {
    bool advanced = false;
    // Only elements have an attribute collection.
    const Variant attributes = OleGet(N, u"attributes");
    const bool element = VarType(attributes) == varDispatch;
    const Integer attributeCount = element ? Length(attributes) : 0;
    for (Integer k = 0; k < attributeCount; ++k) {
      const Variant a = Item(attributes, k);
      Put(Str(a, u"nodeName"), UnescapeOld(Str(a, u"text"), OldFile), false);
    }
    if (LevelToRow && attributeCount > 0) {
      ++RowOfs;
      ColOfs = Level;
      advanced = true;
    }
    const Variant kids = OleGet(N, u"childNodes");
    const Integer kidCount = Length(kids);
    // A record of one named field is a record too, with levels in rows as well: its field gives
    // the name, not the record, and the record takes its row.
    const bool oneField = kidCount == 1 && (IsNumberedField(Item(kids, 0)) || (Record && IsElement(Item(kids, 0))));
    if (kidCount > 1 || oneField) {
      // A new row starts at the element's own column, so sibling subtrees line up and a
      // record of fields alone starts at the first column.
      if (LevelToRow && !advanced) {
        ++RowOfs;
        ColOfs = Level - 1;
      }
      ++Level;
      const Integer base = ColOfs;
      for (Integer i = 0; i < kidCount; ++i) Read(Item(kids, i), base);
      --Level;
    } else if (Record && element && attributeCount == 0 && IsEmptyRecord(N, kidCount)) {
      // An empty row: it keeps its place, with nothing in its cells and no field name. With
      // levels in rows it takes a row of its own, as a record of fields does.
      if (LevelToRow) {
        ++RowOfs;
        ColOfs = Level - 1;
      }
      const Integer c = StartCol + ColOfs, r = StartRow + RowOfs;
      Grow(c, std::max(r, 0));
      if (r >= 0) G->LoadCell(c, r, String());
      MaxCol = std::max(MaxCol, c);
      MaxRow = std::max(MaxRow, r);
    } else if (kidCount == 1 || (element && attributeCount == 0)) {
      // A leaf, or an element with one child; an empty element is an empty field, so the
      // fields after it keep their columns.
      String v = UnescapeOld(Str(N, u"text"), OldFile);
      if (G->QuoteEmptyCells() && v == u"\"\"") v.clear();
      const String name = Str(N, u"nodeName");
      // A numbered field keeps its column though the empty fields before it were left out.
      const Integer index = FieldBase >= 0 ? FieldIndex(name) : -1;
      if (index >= 0) ColOfs = FieldBase + index;
      Put(name, v, true);
    }
  }
};

// An old file's 8-bit text as UTF-8 under a UTF-8 declaration, in a temporary file removed
// when this goes.
class TTranscodedCopy {
 public:
  TTranscodedCopy(const std::string& Bytes, size_t DeclEnd) : FName(GetTempFileName(GetTempPath(), u"xml")) {
    const std::string utf8 =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"" + UTF8Encode(FromAnsi(std::string_view(Bytes).substr(DeclEnd)));
    std::unique_ptr<TFileStream> out(new TFileStream(FName, fmCreate));
    out->WriteBuffer(utf8.data(), Int64(utf8.size()));
  }
  ~TTranscodedCopy() { DeleteFile(FName); }
  const String& FileName() const { return FName; }

 private:
  String FName;
};

}  // namespace

void TRavUvuzovOvaz::SaveToXML(const String& FileName, const String& ListDescr, const String& RecordDescr,
                                TStrings* FieldDescr, bool ExportEmptyCells) {
  const String list = XmlName(ListDescr), record = XmlName(RecordDescr);
  String text = u"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<" + list + u">\r\n";
  ExportNotification(0, SaveStartRow(this));
  const Integer h = FSaveHiddenCells ? NumHiddenColumns() : 0;
  const Integer first = SaveStartCol(this), firstRow = SaveStartRow(this), lastRow = SaveEndRow(this);
  Integer last = -1;
  for (Integer r = firstRow; r <= lastRow; ++r) {
    ExportNotification(5, r);
    String fields;
    // Empty fields left out before a written one: a numbered field tells its column itself, a
    // named one does not, so the named ones are written empty to keep the columns after them.
    String gaps;
    for (Integer c = first; c <= SaveEndCol(this) + h; ++c) {
      // With the hidden columns saved, c is a real column; otherwise the shown column's real one.
      const Integer real = FSaveHiddenCells ? c : DisplayToRealCol(c);
      if (!IsBaseCell(real, r)) continue;
      String t;
      SaveCell(real, r, t);
      const Integer i = c - first;
      const bool named = FieldDescr && i < FieldDescr->Count();
      // A name left empty is no name: the field is numbered like one without a name.
      const String tag =
          named && !FieldDescr->Strings(i).empty() ? XmlName(FieldDescr->Strings(i)) : u"FIELD" + IntToStr(i);
      if (t.empty() && !ExportEmptyCells) {
        if (named) gaps += u"<" + tag + u"></" + tag + u">\r\n";
        continue;
      }
      if (t.empty() && FQuoteEmptyCells) t = u"\"\"";
      fields += gaps + u"<" + tag + u">" + EscapeXml(t) + u"</" + tag + u">\r\n";
      gaps.clear();
    }
    // A record of no fields has nothing between its tags, not even a line break, which a
    // reader would take for its text.
    text += u"<" + record + u">" + (fields.empty() ? String() : u"\r\n" + fields) + u"</" + record + u">\r\n";
    if (OnFileProgress) {
      const Integer p = Integer(std::nearbyint(double(r) / std::max(1, lastRow - firstRow) * 100.0));
      if (p != last) OnFileProgress(this, last = p);
    }
  }
  text += u"</" + list + u">\r\n";
  ExportNotification(2, -1);
  try {
    ReplaceFileBytes(FileName, UTF8Encode(text));
  } catch (const EFCreateError& E) {
    // The grid's own words, and the system's reason after them.
    const String m = E.Message();
    const size_t at = m.find(u"\". ");
    throw EVurAzurError(u"Cannot Create file " + FileName + (at == String::npos ? String() : u". " + m.substr(at + 3)));
  }
}

void TRavUvuzovOvaz::LoadFromXML(const String& FileName, bool LevelToRow, bool LoadFieldDescr) {
  if (!FileExists(FileName)) throw Exception(u"XML file not found");
  Variant doc;
  try {
    doc = CreateAutomationObject(u"Microsoft.XMLDOM");
  } catch (const Exception&) {
    throw Exception(u"XMLDOM server component not found");
  }
  // The old writer declared an 8-bit encoding (ISO-8859-1 by default) over code page 1256 text
  // and escaped "&" as "$amp;": such files are read as 1256 with those escapes undone.
  std::string head;
  {
    std::unique_ptr<TFileStream> in(new TFileStream(FileName, fmOpenRead | fmShareDenyNone));
    head.resize(size_t(std::min<Int64>(in->Size(), 256)));
    in->ReadBuffer(head.data(), Int64(head.size()));
  }
  const size_t declEnd = head.compare(0, 5, "<?xml") == 0 ? head.find("?>") : std::string::npos;
  bool oldFile = false;
  if (declEnd != std::string::npos) {
    const String decl = UpperCase(UTF8Decode(std::string_view(head).substr(0, declEnd)));
    oldFile = decl.find(u"ISO-8859-1") != String::npos || decl.find(u"WINDOWS-1256") != String::npos;
  }
  std::unique_ptr<TTranscodedCopy> copy;
  if (oldFile) {
    std::unique_ptr<TFileStream> in(new TFileStream(FileName, fmOpenRead | fmShareDenyNone));
    TBytes b = ReadAllBytes(in.get());
    copy = std::make_unique<TTranscodedCopy>(std::string(reinterpret_cast<const char*>(b.data()), b.size()), declEnd);
  }
  OleGet(doc, u"load", {Variant(copy ? copy->FileName() : FileName)});
  const Variant error = OleGet(doc, u"parseError");
  const Integer code = OleGet(error, u"errorCode").AsInteger();
  if (code != 0)
    throw Exception(u"XMLDOM Parsing error " + IntToStr(code) + u" on line " + VarToStr(OleGet(error, u"line")));
  copy.reset();
  const bool fixedNames = SaveFixedCells() || SaveFixedRows();
  TXmlReadState s{this, LevelToRow, LoadFieldDescr, fixedNames, oldFile, SaveStartCol(this),
                  fixedNames && !LoadFieldDescr ? 0 : FixedRows()};
  s.MaxCol = s.StartCol;
  s.MaxRow = s.StartRow;
  const Variant kids = OleGet(OleGet(doc, u"documentElement"), u"childNodes");
  const Integer n = TXmlReadState::Length(kids);
  for (Integer i = 0; i < n; ++i) {
    const Variant kid = TXmlReadState::Item(kids, i);
    s.ColOfs = 0;
    s.Level = 1;
    if (LevelToRow && i == 0) {
      const Variant attributes = OleGet(kid, u"attributes");
      if (VarType(attributes) != varDispatch || TXmlReadState::Length(attributes) == 0) s.RowOfs = -1;
    }
    s.Read(kid, -1, true);
    if (!LevelToRow) ++s.RowOfs;
  }
  SetColCount(s.MaxCol + 1);
  SetRowCount(s.MaxRow + 1);
  DoCellsLoaded();
}
