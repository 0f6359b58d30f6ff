// TfrxHTMLExport::WritePage: one HTML 4.01 document in UTF-8 from the prepared export matrix
// (a style sheet, then one table per page), and the escaping helpers it writes with.
#include "report/export/HtmlPageWriter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Strings.h"
#include "report/engine/ProgressWindow.h"
#include "report/export/ExportMatrix.h"
#include "report/export/HtmlExport.h"
#include "report/model/base/TextTags.h"

// ---------------------------------------------------------------------------------------------
// Text pieces

namespace {

// Whether Text has a letter written right to left (Hebrew, Arabic, Persian and their marks).
bool HtmlTextHasRightToLeftLetter(const String& Text) {
  // The ranges cover the Hebrew and Arabic blocks and their presentation forms. 0x200F is the
  // right-to-left mark, an invisible character that also counts. Digits and Latin letters do not.
  for (Char c : Text)
    if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC) || c == 0x200F)
      return true;
  return false;
}

// Only ASCII counts, so the encoders that call this escape letters of other scripts.
bool IsAsciiAlnum(char32_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Works on UTF-8 bytes, so one character can give several escapes: the letter é is the bytes C3 A9
// and becomes "%C3%A9". Keep should accept ASCII bytes only, because a kept byte is copied as one
// character and part of a longer sequence would turn into a different letter.
String PercentEncode(const String& Text, bool (*Keep)(unsigned char)) {
  static constexpr char HexUpper[] = "0123456789ABCDEF";
  const std::string bytes = ToUtf8(Text);
  String out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) {
    if (Keep(b)) {
      out += Char(b);
    } else {
      out += u'%';
      out += Char(HexUpper[b >> 4]);
      out += Char(HexUpper[b & 15]);
    }
  }
  return out;
}

}  // namespace

// Escapes text for the inside of an element. A CR LF pair becomes one break element, while a lone
// LF stays an ordinary line feed, which a browser shows as a blank.
String EscapeHTMLText(const String& Text) {
  String out;
  out.reserve(Text.size() + Text.size() / 8);
  for (size_t i = 0; i < Text.size(); ++i) {
    const Char c = Text[i];
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      // The CR is dropped here; the LF case looks back at the source text, not the output, to see
      // that it was there.
      case u'\r': break;
      case u'\n':
        if (i > 0 && Text[i - 1] == u'\r')
          out += u"<br>";
        else
          out += c;
        break;
      case u'\t': out += c; break;
      default:
        // Other control characters have no place in an HTML document.
        if (c >= 0x20 && c != 0x7F) out += c;
    }
  }
  return out;
}

// Both kinds of quote are escaped, so the result fits an attribute quoted either way. Unlike
// EscapeHTMLText it drops tabs and line ends and adds no break elements, which also suits the
// document title.
String EscapeHTMLAttribute(const String& Text) {
  String out;
  out.reserve(Text.size());
  for (Char c : Text) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      case u'\'': out += u"&#39;"; break;
      default:
        if (c >= 0x20 && c != 0x7F) out += c;
    }
  }
  return out;
}

// Returns the text as a quoted CSS string. Angle brackets and ampersands are escaped too, because
// the string may stand inside a style element, where a closing tag would end the element early. A
// less-than sign becomes "\3C " with its blank; without the blank a following "a" would be read as
// another hex digit.
String CSSStringText(const String& Text) {
  String out = u"\"";
  for (Char c : Text) {
    if (c < 0x20 || c == 0x7F || c == u'"' || c == u'\\' || c == u'<' || c == u'>' || c == u'&') {
      // A CSS escape ends at its blank.
      out += u'\\';
      out += IntToHex(Integer(c), 1);
      out += u' ';
    } else {
      out += c;
    }
  }
  return out + u"\"";
}

// Builds a font list: the requested face, then substitutes of the same kind, then the generic
// family. "Courier New" gives "Courier New", "DejaVu Sans Mono", monospace. A name in neither
// table is treated as sans-serif, and names are compared without regard to case.
String CSSFontFamilyText(const String& FontName) {
  static const std::vector<String> SerifFaces = {u"Times New Roman", u"Times", u"Georgia", u"Garamond",
                                                 u"Book Antiqua", u"Nazli", u"B Nazanin", u"Noto Naskh Arabic",
                                                 u"DejaVu Serif", u"Traditional Arabic"};
  static const std::vector<String> FixedFaces = {u"Courier New", u"Courier", u"Consolas", u"Lucida Console",
                                                 u"DejaVu Sans Mono"};
  auto In = [&](const std::vector<String>& Faces) {
    return std::any_of(Faces.begin(), Faces.end(), [&](const String& F) { return SameText(F, FontName); });
  };
  std::vector<String> Faces;
  String Generic;
  if (In(FixedFaces)) {
    Faces = {u"DejaVu Sans Mono"};
    Generic = u"monospace";
  } else if (In(SerifFaces)) {
    Faces = {u"Noto Naskh Arabic", u"DejaVu Serif"};
    Generic = u"serif";
  } else {
    Faces = {u"DejaVu Sans", u"Noto Sans Arabic"};
    Generic = u"sans-serif";
  }
  // An empty font name is left out, so the list then starts with the substitutes.
  String s = FontName.empty() ? String() : CSSStringText(FontName);
  for (const String& F : Faces) {
    // Skips a substitute that is the requested font itself, so that it is not listed twice.
    if (SameText(F, FontName)) continue;
    if (!s.empty()) s += u", ";
    s += CSSStringText(F);
  }
  // At least one face is in the list by now, either the requested font or a substitute, so the
  // comma has something before it.
  return s + u", " + Generic;
}

String JSStringText(const String& Text) {
  String out = u"\"";
  for (Char c : Text) {
    if (IsAsciiAlnum(c) || c == u' ' || c == u'.' || c == u'_' || c == u'-' || c == u'%') {
      out += c;
    } else {
      out += u"\\u";
      out += IntToHex(Integer(c), 4);
    }
  }
  return out + u"\"";
}

// Keeps ASCII letters and digits only, so even dots and hyphens are encoded: "a-b" becomes
// "a%2Db". Use it for a single query value, not for a path.
String URLEncodeText(const String& Text) {
  return PercentEncode(Text, [](unsigned char b) { return IsAsciiAlnum(b); });
}

// Keeps the slash, so folder levels survive: "my files/1.html" becomes "my%20files/1.html". A
// backslash or a colon is encoded.
String URLPathText(const String& Path) {
  return PercentEncode(Path, [](unsigned char b) {
    return IsAsciiAlnum(b) || b == '-' || b == '.' || b == '_' || b == '~' || b == '/';
  });
}

// Returns the link only when its scheme is http, https or mailto, and an empty string otherwise.
// An address without a colon, such as "report.pdf", therefore gives no link.
String SafeExternalLink(const String& URL) {
  String link;
  // Control characters go before the scheme is read, because browsers ignore tabs and line ends
  // inside an address; the scheme tested must be the one the browser will see.
  for (Char c : URL)
    if (c >= 0x20 && c != 0x7F) link += c;
  link = Trim(link);
  const size_t colon = link.find(u':');
  if (colon == String::npos) return String();
  const String scheme = LowerCase(link.substr(0, colon));
  if (scheme != u"http" && scheme != u"https" && scheme != u"mailto") return String();
  return link;
}

// Wraps one run of text that has a single style and colour. The text is escaped before any element
// is put around it, so the elements themselves stay markup. Bold ends up innermost and the colour
// span outermost; colour 0, black, gets no span.
String ConvertMemoTagsToHTML(const String& Text, TFontStyles Style, TColor Color) {
  String s = EscapeHTMLText(Text);
  if (Style.Contains(fsBold)) s = u"<b>" + s + u"</b>";
  if (Style.Contains(fsItalic)) s = u"<i>" + s + u"</i>";
  if (Style.Contains(fsUnderline)) s = u"<u>" + s + u"</u>";
  if (Style.Contains(fsStrikeOut)) s = u"<s>" + s + u"</s>";
  if (Color != 0) s = u"<span style=\"color:#" + ColorToHexText(Color) + u"\">" + s + u"</span>";
  return s;
}

// Lets the tag parser work out the style of each character, then joins neighbours with equal style
// and colour into runs, so that elements are written per run and not per character.
String TaggedTextToHTML(const String& Text) {
  TfrxHTMLTagsList tags;
  tags.SetAllowTags(true);
  // The default colour 0 and the empty style are what ConvertMemoTagsToHTML writes without any
  // element, so untagged text stays plain.
  tags.SetDefaults(0, 10, TFontStyles());
  String parsed = Text;
  tags.ExpandHTMLTags(parsed);
  String result, run;
  TFontStyles runStyle;
  TColor runColor = 0;
  const TFontStyles kept{fsBold, fsItalic, fsUnderline, fsStrikeOut};
  for (Integer l = 0; l < tags.Count(); ++l) {
    TfrxHTMLTags* line = tags.Items(l);
    for (Integer k = 0; k < line->Count(); ++k) {
      const TfrxHTMLTag* t = line->Items(k);
      // Positions count from 1 in the source; the filler state of an empty text has none.
      if (t->Position < 1 || size_t(t->Position) > Text.size()) continue;
      // Styles outside this set have no element in the output; masking them keeps them from
      // splitting a run.
      const TFontStyles style = t->Style * kept;
      // The finished run must be written with the old style before runStyle and runColor are
      // replaced.
      if (!run.empty() && (style != runStyle || t->Color != runColor)) {
        result += ConvertMemoTagsToHTML(run, runStyle, runColor);
        run.clear();
      }
      runStyle = style;
      runColor = t->Color;
      // The character comes from the source Text because Position refers to it; the copy given to
      // the parser is not used again.
      run += Text[size_t(t->Position - 1)];
    }
  }
  // The loop writes a run only when the next one starts, so the last run is written here.
  if (!run.empty()) result += ConvertMemoTagsToHTML(run, runStyle, runColor);
  return result;
}

// Removes one line end only: a text ending in two CR LF pairs keeps the first, which stands for a
// real empty line. The length test protects the look two characters back.
String StripTrailingCRLF(const String& Text) {
  const size_t n = Text.size();
  if (n > 1 && Text[n - 2] == u'\r' && Text[n - 1] == u'\n') return Text.substr(0, n - 2);
  return Text;
}

String ByteToHexText(Byte Value) {
  const char* digits = "0123456789abcdef";
  String s;
  s += Char(digits[Value >> 4]);
  s += Char(digits[Value & 15]);
  return s;
}

// TColor keeps red in its lowest byte, while HTML wants red first, so the bytes are written from
// low to high: 0x0080FF gives "ff8000". The top byte is ignored.
String ColorToHexText(TColor Color) {
  const auto c = static_cast<uint32_t>(Color);
  return ByteToHexText(Byte(c & 0xFF)) + ByteToHexText(Byte((c >> 8) & 0xFF)) +
         ByteToHexText(Byte((c >> 16) & 0xFF));
}

// WriteStyle passes the alignment enumeration as a number, so these cases must follow its order.
// An unknown value gives an empty string.
String HorizontalAlignCSS(Integer Horizontal) {
  switch (Horizontal) {
    case 0: return u"Left";
    case 1: return u"Right";
    case 2: return u"Center";
    case 3: return u"Justify";
  }
  return String();
}

String VerticalAlignCSS(Integer Vertical) {
  switch (Vertical) {
    case 0: return u"Top";
    case 1: return u"Bottom";
    case 2: return u"Middle";
  }
  return String();
}

// ---------------------------------------------------------------------------------------------
// The document

class THTMLPageWriter {
 public:
  // Holds references to the export and its matrix, so FMatrix must be set before construction, and
  // both must outlive the writer.
  explicit THTMLPageWriter(TfrxHTMLExport* Export) : E(*Export), M(*Export->FMatrix) {}
  void Write();

 private:
  void Line(const String& Text) {
    std::string bytes = ToUtf8(Text);
    bytes += "\r\n";
    E.Exp->WriteBuffer(bytes.data(), Int64(bytes.size()));
  }
  static String Lines(TStrings* List) {
    String s;
    for (Integer i = 0; i < List->Count(); ++i) s += List->Strings(i) + u"\r\n";
    return s;
  }
  void WriteStyles();
  void WriteStyle(Integer Index);
  void WriteRows();
  void OpenPageTable(Integer Page);
  String SizingRow() const;
  String Cell(Integer ObjIndex);
  String CellLink(const TfrxIEMObject* Obj) const;
  String CellContent(TfrxIEMObject* Obj);
  // Stopping is possible only in a single-file export that shows its progress window. WriteRows
  // tests this before each row and each cell, and still closes the open tags after a stop.
  bool Cancelled() const {
    return E.ShowProgress() && !E.FMultipage && E.FProgress && E.FProgress->Terminated();
  }
  // The page's background picture, saved, as a table style; "" when it has none.
  String BackgroundStyle(Integer Page);

  TfrxHTMLExport& E;
  TfrxIEMatrix& M;
  // The start of a table tag without its background and closing bracket. Write builds it once and
  // OpenPageTable reuses it, so the tables of all pages share width and alignment.
  String FTableHead;
};

// Writes the document from top to bottom. The first page's anchor, table and sizing row are opened
// here; WriteRows closes that table and opens and closes those of later pages.
void THTMLPageWriter::Write() {
  Line(Lines(E.HTMLDocumentBegin()));
  if (E.FPrint)
    Line(u"<script language=\"javascript\" type=\"text/javascript\"> parent.focus(); parent.print();</script>");
  Line(u"<title>" + EscapeHTMLAttribute(E.DocumentTitle()) + u"</title>");
  if (E.FExportStyles) WriteStyles();
  Line(u"</head>");
  Line(u"<body");
  Line(u" bgcolor=\"#FFFFFF\" text=\"#000000\">");
  Line(Lines(E.HTMLDocumentBody()));
  // The navigator and the links between pages jump to these PageN anchors; the first is written
  // here and later ones by OpenPageTable.
  Line(u"<a name=\"PageN1\"></a>");
  FTableHead = u"<table";
  if (E.FFixedWidth) FTableHead += u" width=\"" + IntToStr(Round(M.MaxWidth() - M.Left())) + u"\"";
  if (E.FCentered) FTableHead += u" align=\"center\"";
  FTableHead += u" border=\"0\" cellspacing=\"0\" cellpadding=\"0\"";
  Line(FTableHead + BackgroundStyle(0) + u">");
  Line(SizingRow());
  WriteRows();
  Line(Lines(E.HTMLDocumentEnd()));
}

void THTMLPageWriter::WriteStyles() {
  Line(u"<style type=\"text/css\"><!-- ");
  Line(u".page_break {page-break-before: always;}");
  for (Integer i = 0; i < M.GetStylesCount(); ++i) WriteStyle(i);
  Line(u"--></style>");
}

// The index becomes the class name, such as s3, which Cell writes from the object's StyleIndex, so
// the two numberings must stay the same.
void THTMLPageWriter::WriteStyle(Integer Index) {
  TfrxIEMStyle* st = M.GetStyleById(Index);
  Line(u".s" + IntToStr(Index) + u" {");
  if (TFont* f = st->Font.get()) {
    String s = u" font-family: " + CSSFontFamilyText(f->Name()) + u";\r\n";
    // Converts points to CSS pixels at 96 to the inch: 10 pt gives 13.33 and is written as 13px.
    s += u" font-size: " + IntToStr(Round(Extended(f->Size()) * 96 / 72)) + u"px;\r\n";
    s += u" color: " + ColorToHTMLText(f->Color()) + u";";
    const TFontStyles fs = f->Style();
    if (fs.Contains(fsBold)) s += u" font-weight: bold;";
    s += fs.Contains(fsItalic) ? u" font-style: italic;" : u" font-style: normal;";
    // Both lines must go into one declaration, because a second text-decoration would replace the
    // first.
    if (fs.Contains(fsUnderline) && fs.Contains(fsStrikeOut))
      s += u" text-decoration: underline line-through;";
    else if (fs.Contains(fsUnderline))
      s += u" text-decoration: underline;";
    else if (fs.Contains(fsStrikeOut))
      s += u" text-decoration: line-through;";
    Line(s);
  }
  if (st->Color == TColor(0x1FFFFFFF))
    Line(u" background-color: transparent;");
  else
    Line(u" background-color: " + ColorToHTMLText(st->Color) + u";");
  if (st->ParagraphGap > 0) Line(u"  text-indent: " + FloatToDisplayText(st->ParagraphGap) + u"px;");
  if (!st->FrameTyp.Empty()) {
    Line(u" border-color:" + ColorToHTMLText(st->FrameColor) + u";" + u" border-style: solid;");
    const String width = IntToStr(Round(st->FrameWidth));
    const struct {
      TfrxFrameType Side;
      const char16_t* Name;
    } sides[] = {{ftLeft, u"left"}, {ftRight, u"right"}, {ftTop, u"top"}, {ftBottom, u"bottom"}};
    // The solid style above applies to all four sides, so a side without a frame needs an explicit
    // 0px; otherwise the browser would draw it at its default width.
    for (const auto& side : sides)
      Line(String(u" border-") + side.Name + u"-width: " + (st->FrameTyp.Contains(side.Side) ? width : u"0px") +
           u";");
  }
  Line(u" text-align: " + HorizontalAlignCSS(Integer(st->HAlign)) + u"; vertical-align: " +
       VerticalAlignCSS(Integer(st->VAlign)) + u";");
  Line(u"}");
}

// A row one pixel high that fixes the column widths, since later cells may span several columns.
// The matrix holds column edges, so there is one column fewer than positions: edges at 0, 50 and
// 120 give widths 50 and 70. With fewer than two edges one empty cell fills the row.
String THTMLPageWriter::SizingRow() const {
  String s = u"<tr style=\"height: 1px\">";
  if (M.Width() < 2) {
    s += u"<td/>";
  } else {
    for (Integer i = 0; i < M.Width() - 1; ++i)
      s += u"<td width=\"" + IntToStr(Round(M.GetXPosById(i + 1) - M.GetXPosById(i))) + u"\"/>";
  }
  return s + u"</tr>";
}

// Page counts from 0 and indexes FBackImages. With pictures off, an index out of range or no image
// for the page, nothing is saved and the table gets no style.
String THTMLPageWriter::BackgroundStyle(Integer Page) {
  if (!E.FExportPictures || Page < 0 || size_t(Page) >= E.FBackImages.size() || !E.FBackImages[size_t(Page)])
    return String();
  // Each page keeps its own picture: the number of the page in the export names it.
  const Integer number = E.FMultipage ? E.FCurrentPage : Page + 1;
  const String link = E.SavePicture(E.FBackImages[size_t(Page)].get(),
                                    u"backgrnd" + IntToStr(number) + u"." + PictureTypeExtension(E.FPictureType));
  return u" style=\"background-image: url(" + link + u"); background-repeat: no-repeat\"";
}

// Page counts from 0 but anchors count from 1, so page index 1 gets the anchor PageN2. The
// page_break class starts a new sheet when printing, if the style sheet is written.
void THTMLPageWriter::OpenPageTable(Integer Page) {
  Line(u"<a name=\"PageN" + IntToStr(Page + 1) + u"\"></a>");
  Line(FTableHead + BackgroundStyle(Page) + u" class=\"page_break\">");
  Line(SizingRow());
}

// Walks the matrix row by row. Row positions are edges as well, so there are Height() - 1 rows,
// each lying between edges r and r + 1.
void THTMLPageWriter::WriteRows() {
  bool tableOpen = true;
  Integer page = 0;
  for (Integer r = 0; r < M.Height() - 1 && !Cancelled(); ++r) {
    // The next page's table is opened only when another row follows, so a page end after the last
    // row leaves no empty table behind.
    if (!tableOpen) {
      OpenPageTable(page);
      tableOpen = true;
    }
    bool pageEnd = false;
    // A row is the last of its page when its lower edge reaches the page break. Rounding both
    // sides absorbs small differences: 1046.98 and 1047.02 both count as 1047.
    if (page < M.GetPagesCount() && Round(M.GetYPosById(r + 1)) >= Round(M.GetPageBreak(page))) {
      ++page;
      if (E.ShowProgress() && !E.FMultipage && E.FProgress) E.FProgress->Tick();
      pageEnd = true;
    }
    // A row 103 units high comes out as 100px. One that rounds to zero is raised to 1px so that it
    // does not lose its height.
    Int64 h = Round((M.GetYPosById(r + 1) - M.GetYPosById(r)) / 1.03L);
    if (h == 0) h = 1;
    Line(u"<tr style=\"height:" + IntToStr(h) + u"px\">");
    String cells;
    for (Integer c = 0; c < M.Width() - 1 && !Cancelled(); ++c) {
      const Integer i = M.GetCell(c, r);
      if (i == -1) {
        cells += u"<td/>";
        continue;
      }
      TfrxIEMObject* obj = M.GetObjectById(i);
      // An object that spans several cells is found in each of them. It is written at the first,
      // and the rest are skipped without even an empty cell, because colspan and rowspan already
      // cover them. Nothing here resets Counter, so it must be 0 for every object before writing
      // starts.
      if (obj->Counter != 0) continue;
      obj->Counter = 1;
      cells += Cell(i);
    }
    Line(cells);
    Line(u"</tr>");
    if (pageEnd) {
      Line(u"</table>");
      tableOpen = false;
    }
  }
  // A table not closed by a page end (one file per page, or no page break reached).
  if (tableOpen) Line(u"</table>");
}

// Builds one table cell: spans from the object's place in the matrix, the style class, the text
// direction, and the content inside its link, if it has one.
String THTMLPageWriter::Cell(Integer ObjIndex) {
  TfrxIEMObject* obj = M.GetObjectById(ObjIndex);
  Integer x = 0, y = 0, dx = 0, dy = 0;
  M.GetObjectPos(ObjIndex, x, y, dx, dy);
  String s = u"<td";
  if (dx > 1) s += u" colspan=\"" + IntToStr(dx) + u"\"";
  if (dy > 1) s += u" rowspan=\"" + IntToStr(dy) + u"\"";
  if (E.FExportStyles) s += u" class=\"s" + IntToStr(obj->StyleIndex) + u"\"";
  // An empty cell still receives a non-breaking space; the tiny font keeps that space from
  // stretching a low row.
  if (Trim(obj->Memo()->Text()).empty()) s += u" style=\"font-size:1px\"";
  // Right-to-left memos: the browser must order a line of mixed Persian, Latin and digits as
  // the preview does.
  // A line of digits and signs only ("631,925 (%7)") keeps the order the preview gives it.
  if (obj->IsText && obj->RTL && HtmlTextHasRightToLeftLetter(obj->Memo()->Text())) s += u" dir=\"rtl\"";
  s += u">";
  const String link = CellLink(obj);
  if (!link.empty()) {
    s += u"<a href=\"" + EscapeHTMLAttribute(link) + u"\"";
    if (!E.FURLTarget.empty()) s += u" target=\"" + EscapeHTMLAttribute(E.FURLTarget) + u"\"";
    s += u">";
  }
  s += CellContent(obj);
  if (!link.empty()) s += u"</a>";
  return s + u"</td>";
}

// An address starting with "@" names a page of this export: "@12" becomes "#PageN12" in a single
// file, or the link prefix followed by "12.html" with one file per page. Other addresses go
// through SafeExternalLink. An empty result means the cell gets no anchor element.
String THTMLPageWriter::CellLink(const TfrxIEMObject* Obj) const {
  if (Obj->URL.empty()) return String();
  if (Obj->URL[0] != u'@') return SafeExternalLink(Obj->URL);
  // A page of this document: only a page number makes a link.
  const String number = Trim(Obj->URL.substr(1));
  // Besides a missing number, one longer than nine digits is refused; the loop below then accepts
  // digits only, so a sign or a letter also gives no link.
  if (number.empty() || number.size() > 9) return String();
  for (Char c : number)
    if (c < u'0' || c > u'9') return String();
  if (E.FMultipage) return URLPathText(E.LinkPrefix()) + number + u".html";
  return u"#PageN" + number;
}

String THTMLPageWriter::CellContent(TfrxIEMObject* Obj) {
  if (Obj->IsText) {
    // The final line end only closes the memo's last line; left in, it would become an extra
    // break.
    const String text = StripTrailingCRLF(Obj->Memo()->Text());
    // Tags become elements only where the memo itself reads them; elsewhere they are text.
    String html = Trim(Obj->HTMLTags ? TaggedTextToHTML(text) : EscapeHTMLText(text));
    // A browser draws no line after a closing break: a memo whose last lines are empty needs
    // one break more to show them as the preview does.
    if (html.ends_with(u"<br>")) html += u"<br>";
    // An empty text becomes a non-breaking space, so the cell still has content for the browser to
    // draw.
    return html.empty() ? String(u"&nbsp;") : html;
  }
  TBitmap* image = Obj->Image();
  if (!image || !E.FExportPictures) return String();
  // The number in the file name comes from the export, not from this writer, so it runs on from
  // page to page and pictures of different pages get different names. It is raised only after the
  // name has been built.
  const String link =
      E.SavePicture(image, u"img" + IntToStr(E.FPicturesCount) + u"." + PictureTypeExtension(E.FPictureType));
  ++E.FPicturesCount;
  return u"<img src=\"" + link + u"\" width=\"" + IntToStr(image->Width()) + u"\" height=\"" +
         IntToStr(image->Height()) + u"\" alt=\"\">";
}

// Each call uses a new writer, so no table text carries over between pages; the output stream Exp
// and the matrix must be ready before the call.
void TfrxHTMLExport::WritePage() {
  THTMLPageWriter writer(this);
  writer.Write();
}
