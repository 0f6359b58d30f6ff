// The grid's XML files: records of fields written as UTF-8 text, and any document read into
// cells through the platform's XML tree.
#include <algorithm>
#include <cmath>
#include <memory>

#include "grid/core/CellRangeOperations.h"
#include "grid/core/StringGrid.h"
#include "platform/classes/Streams.h"
#include "platform/os/XmlDom.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Grids.h"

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
    if (FieldNames && (!NameNeedsDescr || LoadFieldDescr) && G->Cells(c, 0).empty()) G->SetCells(c, 0, Name);
    if (r >= 0) G->LoadCell(c, r, Value);
    MaxCol = std::max(MaxCol, c);
    MaxRow = std::max(MaxRow, r);
    ++ColOfs;
  }
  void Read(const TXmlDomNode& N) {
    bool advanced = false;
    for (const auto& [name, value] : N.Attributes) Put(name, UnescapeOld(value, OldFile), false);
    if (LevelToRow && !N.Attributes.empty()) {
      ++RowOfs;
      ColOfs = Level;
      advanced = true;
    }
    if (N.ChildNodes.size() > 1) {
      // A new row starts at the level's column, so sibling subtrees line up.
      if (LevelToRow && !advanced) {
        ++RowOfs;
        ColOfs = Level;
      }
      ++Level;
      for (const auto& c : N.ChildNodes) Read(*c);
      --Level;
    } else if (N.ChildNodes.size() == 1 || (!N.IsText() && N.Attributes.empty())) {
      // A leaf, or an element with one child; an empty element is an empty field, so the
      // fields after it keep their columns.
      String v = UnescapeOld(N.Text(), OldFile);
      if (G->QuoteEmptyCells() && v == u"\"\"") v.clear();
      Put(N.NodeName, v, true);
    }
  }
};

}  // namespace

void TRavUvuzovOvaz::SaveToXML(const String& FileName, const String& ListDescr, const String& RecordDescr,
                                TStrings* FieldDescr, bool ExportEmptyCells) {
  String text = u"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<" + ListDescr + u">\r\n";
  ExportNotification(0, SaveStartRow(this));
  const Integer h = FSaveHiddenCells ? NumHiddenColumns() : 0;
  const Integer first = SaveStartCol(this), firstRow = SaveStartRow(this), lastRow = SaveEndRow(this);
  Integer last = -1;
  for (Integer r = firstRow; r <= lastRow; ++r) {
    ExportNotification(5, r);
    text += u"<" + RecordDescr + u">\r\n";
    for (Integer c = first; c <= SaveEndCol(this) + h; ++c) {
      const Integer real = DisplayToRealCol(c);
      if (!IsBaseCell(real, r)) continue;
      String t;
      SaveCell(c, r, t);
      if (t.empty() && !ExportEmptyCells) continue;
      if (t.empty() && FQuoteEmptyCells) t = u"\"\"";
      const Integer i = c - first;
      const String tag = FieldDescr && i < FieldDescr->Count() ? FieldDescr->Strings(i) : u"FIELD" + IntToStr(i);
      text += u"<" + tag + u">" + EscapeXml(t) + u"</" + tag + u">\r\n";
    }
    text += u"</" + RecordDescr + u">\r\n";
    if (OnFileProgress) {
      const Integer p = Integer(std::nearbyint(double(r) / std::max(1, lastRow - firstRow) * 100.0));
      if (p != last) OnFileProgress(this, last = p);
    }
  }
  text += u"</" + ListDescr + u">\r\n";
  ExportNotification(2, -1);
  std::unique_ptr<TFileStream> out;
  try {
    out.reset(new TFileStream(FileName, fmCreate));
  } catch (const Exception&) {
    throw EInvalidGridOperation(u"Cannot Create file " + FileName);
  }
  const std::string bytes = UTF8Encode(text);
  out->WriteBuffer(bytes.data(), Int64(bytes.size()));
}

void TRavUvuzovOvaz::LoadFromXML(const String& FileName, bool LevelToRow, bool LoadFieldDescr) {
  if (!FileExists(FileName)) throw Exception(u"XML file not found");
  std::string bytes;
  {
    std::unique_ptr<TFileStream> in(new TFileStream(FileName, fmOpenRead | fmShareDenyNone));
    TBytes b = ReadAllBytes(in.get());
    bytes.assign(reinterpret_cast<const char*>(b.data()), b.size());
  }
  // The old writer declared an 8-bit encoding (ISO-8859-1 by default) over code page 1256 text
  // and escaped "&" as "$amp;": such files are read as 1256 with those escapes undone.
  bool oldFile = false;
  const size_t declEnd = bytes.compare(0, 5, "<?xml") == 0 ? bytes.find("?>") : std::string::npos;
  if (declEnd != std::string::npos) {
    const String decl = UpperCase(UTF8Decode(std::string_view(bytes).substr(0, declEnd)));
    if (decl.find(u"ISO-8859-1") != String::npos || decl.find(u"WINDOWS-1256") != String::npos) {
      oldFile = true;
      bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"" + UTF8Encode(FromAnsi(std::string_view(bytes).substr(declEnd)));
    }
  }
  TXmlDomDocument doc;
  if (!doc.LoadXML(bytes))
    throw Exception(u"XMLDOM Parsing error " + IntToStr(doc.ErrorCode) + u" on line " + IntToStr(doc.ErrorLine));
  const bool fixedNames = SaveFixedCells() || SaveFixedRows();
  TXmlReadState s{this, LevelToRow, LoadFieldDescr, fixedNames, oldFile, SaveStartCol(this),
                  fixedNames && !LoadFieldDescr ? 0 : FixedRows()};
  s.MaxCol = s.StartCol;
  s.MaxRow = s.StartRow;
  const auto& kids = doc.DocumentElement()->ChildNodes;
  for (size_t i = 0; i < kids.size(); ++i) {
    s.ColOfs = 0;
    s.Level = 1;
    if (LevelToRow && i == 0 && kids[i]->Attributes.empty()) s.RowOfs = -1;
    s.Read(*kids[i]);
    if (!LevelToRow) ++s.RowOfs;
  }
  SetColCount(s.MaxCol + 1);
  SetRowCount(s.MaxRow + 1);
  DoCellsLoaded();
}
