// Writing a TSpreadsheetBook as the parts of an .xlsx package.
#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "platform/os/OfficeXml.h"
#include "platform/os/Workbook.h"
#include "platform/os/ZipWriter.h"

namespace {

// Put at the start of each XML part built here. It is a plain C string, so a + chain has to wrap
// it in std::string first.
constexpr const char* XmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* MainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Used in two ways: as the namespace behind the r: prefix, and as the front of relationship types,
// where "/worksheet" or "/image" is added to it. It therefore has to stay without a closing slash.
constexpr const char* RelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* PkgRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
// An inch is 914400 EMU and 72 points, so a point is 914400 / 72 = 12700.
constexpr double EmuPerPoint = 12700;

// AppendXmlText only adds to an existing string; this form gives a value that fits inside a +
// chain.
std::string Utf8Xml(StringView Text) {
  std::string S;
  AppendXmlText(S, Text);
  return S;
}

// "FFRRGGBB" of a 0x00BBGGRR colour.
std::string ArgbText(Cardinal Color) {
  static const char Hex[] = "0123456789ABCDEF";
  // Swaps the red and blue bytes and drops the top byte. 0x00FF8000 (blue FF, green 80, red 00)
  // becomes 0x0080FF, and the result is "FF0080FF", its leading FF being full opacity.
  const Cardinal Rgb = ((Color & 0xFF) << 16) | (Color & 0xFF00) | ((Color >> 16) & 0xFF);
  std::string S = "FF";
  // Six digits, highest first: the shifts run 20, 16, 12, 8, 4, 0.
  for (int Shift = 20; Shift >= 0; Shift -= 4) S.push_back(Hex[(Rgb >> Shift) & 0xF]);
  return S;
}

// Takes 0-based positions and gives the 1-based row of the file format: CellRef(1, 11) is "B12".
// Column names are plain ASCII letters, so narrowing them to char loses nothing.
std::string CellRef(Integer Col, Integer Row) {
  std::string S;
  for (Char C : SheetColumnName(Col)) S.push_back(char(C));
  AppendXmlInteger(S, Row + 1);
  return S;
}

// The part names here must agree with those SaveToStream gives the zip writer; a part added there
// needs its type declared here.
std::string ContentTypes(const TSpreadsheetBook& Book, bool AnyPicture) {
  std::string S = XmlHead;
  S += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
  if (AnyPicture) S += "<Default Extension=\"png\" ContentType=\"image/png\"/>";
  S += "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
       "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
       "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
  // A drawing takes the number of its sheet, so the numbers may have gaps: with pictures on sheet
  // 3 alone, only drawing3.xml is declared.
  for (Integer i = 1; i <= Book.SheetCount(); ++i) {
    S += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i) +
         ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    if (!Book.Sheet(i - 1)->Pictures().empty())
      S += "<Override PartName=\"/xl/drawings/drawing" + std::to_string(i) +
           ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>";
  }
  return S + "</Types>";
}

// The entry point of the package: a reader follows this relationship to the workbook part. The
// target is relative to the package root.
std::string PackageRels() {
  return std::string(XmlHead) + "<Relationships xmlns=\"" + PkgRelNs +
         "\"><Relationship Id=\"rId1\" Type=\"" + RelNs +
         "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
}

// The r:id of sheet i is "rId" and i, which WorkbookRels must resolve to sheet i's part. The two
// functions have to number alike.
std::string WorkbookPart(const TSpreadsheetBook& Book) {
  std::string S = std::string(XmlHead) + "<workbook xmlns=\"" + MainNs + "\" xmlns:r=\"" + RelNs +
                  "\"><sheets>";
  for (Integer i = 1; i <= Book.SheetCount(); ++i)
    S += "<sheet name=\"" + Utf8Xml(Book.Sheet(i - 1)->Name()) + "\" sheetId=\"" +
         std::to_string(i) + "\" r:id=\"rId" + std::to_string(i) + "\"/>";
  return S + "</sheets></workbook>";
}

// Ids 1 to n belong to the sheets, then n + 1 to the styles and n + 2 to the shared texts; three
// sheets give rId4 and rId5 for those two. Targets are relative to the xl folder.
std::string WorkbookRels(const TSpreadsheetBook& Book) {
  std::string S = std::string(XmlHead) + "<Relationships xmlns=\"" + PkgRelNs + "\">";
  const Integer n = Book.SheetCount();
  for (Integer i = 1; i <= n; ++i)
    S += "<Relationship Id=\"rId" + std::to_string(i) + "\" Type=\"" + RelNs +
         "/worksheet\" Target=\"worksheets/sheet" + std::to_string(i) + ".xml\"/>";
  S += "<Relationship Id=\"rId" + std::to_string(n + 1) + "\" Type=\"" + RelNs +
       "/styles\" Target=\"styles.xml\"/>";
  S += "<Relationship Id=\"rId" + std::to_string(n + 2) + "\" Type=\"" + RelNs +
       "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
  return S + "</Relationships>";
}

// Text cells refer to a text by its position, so the texts are written in the order of
// Book.Texts() with none left out. Skipping one would shift every later cell to a wrong text.
std::string SharedStrings(const TSpreadsheetBook& Book) {
  const auto& Texts = Book.Texts();
  std::string S = std::string(XmlHead) + "<sst xmlns=\"" + MainNs + "\" count=\"" +
                  std::to_string(Texts.size()) + "\" uniqueCount=\"" +
                  std::to_string(Texts.size()) + "\">";
  for (const String& T : Texts) {
    // Without xml:space="preserve" a reader may drop white space at the ends of a text. The
    // comparison also catches tabs and line breaks, and the empty test comes first because front()
    // and back() need a character.
    const bool Keep = !T.empty() && (T.front() <= u' ' || T.back() <= u' ');
    S += Keep ? "<si><t xml:space=\"preserve\">" : "<si><t>";
    AppendXmlText(S, T);
    S += "</t></si>";
  }
  S += "</sst>";
  return S;
}

// Called once per named style in style order, so that a font's index is its style's number.
void AppendFont(std::string& S, const TSheetFont& F) {
  S += "<font>";
  if (F.Bold) S += "<b/>";
  if (F.Italic) S += "<i/>";
  if (F.Underline) S += "<u/>";
  S += "<sz val=\"";
  AppendXmlNumber(S, F.Size);
  S += "\"/><color rgb=\"" + ArgbText(F.Color) + "\"/><name val=\"";
  AppendXmlText(S, F.Name);
  S += "\"/></font>";
}

// The alignment element of a named style ("" when it has the defaults).
std::string Alignment(const TSheetNamedStyle& St, bool Wrap) {
  // Both tables are indexed by the enumeration's value, so their order must follow it. Slot 0 is
  // the default and yields no attribute.
  static const char* H[] = {nullptr, "left", "center", "right", "justify"};
  static const char* V[] = {nullptr, "top", "center", "justify"};
  std::string A;
  if (const char* h = H[size_t(St.HAlign)]) A += std::string(" horizontal=\"") + h + "\"";
  if (const char* v = V[size_t(St.VAlign)]) A += std::string(" vertical=\"") + v + "\"";
  // The format counts upward turns as 0 to 90 and downward turns as 91 to 180. A Rotation of 45
  // stays 45, while -30 becomes 90 + 30 = 120.
  if (St.Rotation != 0)
    A += " textRotation=\"" + std::to_string(St.Rotation > 0 ? St.Rotation : 90 - St.Rotation) + "\"";
  if (Wrap) A += " wrapText=\"1\"";
  // The empty result tells callers to close their xf element at once instead of giving it a child.
  return A.empty() ? std::string() : "<alignment" + A + "/>";
}

// Builds tables that refer to each other by position: cell formats name a font, fill, border and
// style by index. A change in the order or number of entries in one table must be matched wherever
// its index is written.
std::string StylesPart(const TSpreadsheetBook& Book, bool WrapAll) {
  std::string S = std::string(XmlHead) + "<styleSheet xmlns=\"" + MainNs + "\">";
  const auto& Codes = Book.NumberFormats();
  if (!Codes.empty()) {
    S += "<numFmts count=\"" + std::to_string(Codes.size()) + "\">";
    for (size_t i = 0; i < Codes.size(); ++i) {
      // Ids below 164 are reserved for built-in formats, so the book's own codes start there.
      S += "<numFmt numFmtId=\"" + std::to_string(164 + i) + "\" formatCode=\"";
      AppendXmlText(S, Codes[i]);
      S += "\"/>";
    }
    S += "</numFmts>";
  }
  // One font and one fill per named style (font 0 and fills 0-1 are the defaults).
  const Integer n = Book.StyleCount();
  S += "<fonts count=\"" + std::to_string(n) + "\">";
  for (Integer i = 0; i < n; ++i) AppendFont(S, Book.Style(i).Font);
  // Spreadsheet programs reserve the first two fills for none and gray125, whatever the file says.
  // The fill of style i is therefore number i + 2.
  S += "</fonts><fills count=\"" + std::to_string(n + 2) +
       "\"><fill><patternFill patternType=\"none\"/></fill>"
       "<fill><patternFill patternType=\"gray125\"/></fill>";
  // A style without a fill still gets an entry, or the fills of all later styles would move down
  // by one.
  for (Integer i = 0; i < n; ++i) {
    const TSheetNamedStyle& St = Book.Style(i);
    if (St.HasFill)
      S += "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"" + ArgbText(St.FillColor) +
           "\"/><bgColor indexed=\"64\"/></patternFill></fill>";
    else
      S += "<fill><patternFill patternType=\"none\"/></fill>";
  }
  // Borders: one per combination of the four side bits.
  S += "</fills><borders count=\"16\">";
  // The index of an entry is its bit mask, so a cell format's Borders value can serve directly as
  // borderId. It has to stay within 0 to 15.
  for (int b = 0; b < 16; ++b) {
    S += "<border>";
    S += (b & SheetBorderLeft) ? "<left style=\"thin\"><color auto=\"1\"/></left>" : "<left/>";
    S += (b & SheetBorderRight) ? "<right style=\"thin\"><color auto=\"1\"/></right>" : "<right/>";
    S += (b & SheetBorderTop) ? "<top style=\"thin\"><color auto=\"1\"/></top>" : "<top/>";
    S += (b & SheetBorderBottom) ? "<bottom style=\"thin\"><color auto=\"1\"/></bottom>"
                                 : "<bottom/>";
    S += "<diagonal/></border>";
  }
  S += "</borders><cellStyleXfs count=\"" + std::to_string(n) + "\">";
  // The base record of each named style. Borders and wrapping are left out here, since they are
  // set by the cell formats below.
  for (Integer i = 0; i < n; ++i) {
    const TSheetNamedStyle& St = Book.Style(i);
    const std::string A = Alignment(St, false);
    S += "<xf numFmtId=\"0\" fontId=\"" + std::to_string(i) + "\" fillId=\"" +
         std::to_string(i + 2) + "\" borderId=\"0\"";
    S += A.empty() ? "/>" : ">" + A + "</xf>";
  }
  const auto& Formats = Book.Formats();
  S += "</cellStyleXfs><cellXfs count=\"" + std::to_string(Formats.size()) + "\">";
  // Written in the order of Book.Formats(), because a cell's s attribute is an index into this
  // list. Entry 0 applies to cells that have no s attribute.
  for (const TSheetCellFormat& F : Formats) {
    const TSheetNamedStyle& St = Book.Style(F.Style);
    // NumberFormat is 1-based with 0 for general, while the codes above are numbered from 164:
    // format 1 gives 164, the id of Codes[0].
    const Integer NumFmt = F.NumberFormat == 0 ? 0 : 163 + F.NumberFormat;
    // Formats belong to the book and not to a sheet, so wrapping asked for by one sheet is set in
    // every cell format.
    const std::string A = Alignment(St, WrapAll);
    S += "<xf numFmtId=\"" + std::to_string(NumFmt) + "\" fontId=\"" + std::to_string(F.Style) +
         "\" fillId=\"" + std::to_string(F.Style + 2) + "\" borderId=\"" +
         std::to_string(F.Borders) + "\" xfId=\"" + std::to_string(F.Style) + "\"";
    // The apply flags tell a reader to take the property from this record rather than from the
    // named style it points to.
    if (NumFmt) S += " applyNumberFormat=\"1\"";
    if (F.Borders) S += " applyBorder=\"1\"";
    if (!A.empty()) S += " applyAlignment=\"1\"";
    S += A.empty() ? "/>" : ">" + A + "</xf>";
  }
  S += "</cellXfs><cellStyles count=\"" + std::to_string(n) + "\">";
  for (Integer i = 0; i < n; ++i) {
    S += "<cellStyle name=\"";
    AppendXmlText(S, Book.Style(i).Name);
    S += "\" xfId=\"" + std::to_string(i) + "\"";
    // builtinId 0 marks the first style as the built-in Normal style, under whatever name the book
    // gives it.
    S += i == 0 ? " builtinId=\"0\"/>" : "/>";
  }
  return S + "</cellStyles></styleSheet>";
}

// Column and offset (EMU) of a position in points along the columns; likewise for rows.
void ColumnAt(const TSpreadsheetSheet& Sh, double X, Integer& Col, Int64& Offset) {
  // Walks the columns from the left until the next edge lies beyond X. With columns 50 points
  // wide, X = 120 passes the edges 50 and 100 and ends in column 2 with 20 points left over, an
  // offset of 254000.
  Col = 0;
  double Left = 0;
  for (;;) {
    const double Next = Sh.ColumnLeft(Col + 1);
    // An X exactly on an edge belongs to the column on its right. The column limit ends the loop
    // for an X beyond the sheet, which then lands in the last column.
    if (Col + 1 >= SheetMaxColumns || Next > X) break;
    Left = Next;
    ++Col;
  }
  // A negative X leaves the loop in column 0 and gets offset 0.
  Offset = Int64(std::max(0.0, X - Left) * EmuPerPoint);
}

void RowAt(const TSpreadsheetSheet& Sh, double Y, Integer& Row, Int64& Offset) {
  double Points = 0;
  // The sheet does the search for rows itself; Points receives the remaining distance into the row
  // found.
  Row = Sh.RowAtPosition(Y, Points);
  Offset = Int64(Points * EmuPerPoint);
}

// Pictures of one sheet: the drawing relationship of each picture, and the book-wide image
// number behind each relationship. Equal pictures (a logo on every page) share one image part.
struct TSheetImages {
  std::vector<Integer> RelOfPicture;  // 1-based relationship id per picture
  std::vector<Integer> ImageOfRel;    // image number per relationship, in id order
};

// Each picture is anchored by its top left cell and carries its own size, so it does not stretch
// with the cells. Images must be the entry ShareImages made for this same sheet.
std::string DrawingPart(const TSpreadsheetSheet& Sh, const TSheetImages& Images) {
  std::string S = std::string(XmlHead) +
                  "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
                  "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">";
  Integer Id = 1;
  for (const TSheetPicture& P : Sh.Pictures()) {
    // RelOfPicture runs parallel to Pictures(), with Id as the 1-based position in both.
    const std::string Rel = std::to_string(Images.RelOfPicture[size_t(Id - 1)]);
    Integer Col, Row;
    Int64 ColOff, RowOff;
    ColumnAt(Sh, P.Left, Col, ColOff);
    RowAt(Sh, P.Top, Row, RowOff);
    const std::string N = std::to_string(Id);
    // Columns and rows in an anchor are 0-based, unlike the references CellRef writes.
    S += "<xdr:oneCellAnchor><xdr:from><xdr:col>" + std::to_string(Col) + "</xdr:col><xdr:colOff>" +
         std::to_string(ColOff) + "</xdr:colOff><xdr:row>" + std::to_string(Row) +
         "</xdr:row><xdr:rowOff>" + std::to_string(RowOff) + "</xdr:rowOff></xdr:from>";
    // At least 1 EMU, so that a zero or negative size still gives a valid extent. A width of 72
    // points gives 914400.
    const std::string Cx = std::to_string(Int64(std::max(1.0, P.Width * EmuPerPoint)));
    const std::string Cy = std::to_string(Int64(std::max(1.0, P.Height * EmuPerPoint)));
    S += "<xdr:ext cx=\"" + Cx + "\" cy=\"" + Cy + "\"/>";
    // The shape id and name are unique per picture even where two pictures share a relationship.
    // The r prefix is declared on the blip element because the root does not declare it.
    S += "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"" + std::to_string(Id + 1) + "\" name=\"Picture " + N +
         "\"/><xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr>"
         "<xdr:blipFill><a:blip xmlns:r=\"" + RelNs + "\" r:embed=\"rId" + Rel +
         "\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>"
         "<xdr:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" + Cx + "\" cy=\"" + Cy +
         "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>"
         "<xdr:clientData/></xdr:oneCellAnchor>";
    ++Id;
  }
  S += "</xdr:wsDr>";
  return S;
}

// Writes the ids 1, 2 and so on that ShareImages handed out for this sheet. The targets climb from
// xl/drawings to xl/media.
std::string DrawingRels(const TSheetImages& Images) {
  std::string S = std::string(XmlHead) + "<Relationships xmlns=\"" + PkgRelNs + "\">";
  for (size_t i = 0; i < Images.ImageOfRel.size(); ++i)
    S += "<Relationship Id=\"rId" + std::to_string(i + 1) + "\" Type=\"" + RelNs +
         "/image\" Target=\"../media/image" + std::to_string(Images.ImageOfRel[i]) + ".png\"/>";
  return S + "</Relationships>";
}

// Numbers the distinct pictures of the book (1-based, in order of first use) and gives each
// sheet its relationships; Unique receives the bytes of each image number in turn.
std::vector<TSheetImages> ShareImages(const TSpreadsheetBook& Book,
                                      std::vector<std::string_view>& Unique) {
  // Keys are views of the pictures' bytes, as are the entries of Unique, so nothing is copied. The
  // book's pictures must stay unchanged until the images have been written.
  std::unordered_map<std::string_view, Integer> ImageOfBytes;
  std::vector<TSheetImages> Result(size_t(Book.SheetCount()));
  for (Integer i = 0; i < Book.SheetCount(); ++i) {
    TSheetImages& Images = Result[size_t(i)];
    // Started afresh for each sheet, since relationship ids count from 1 within each drawing.
    std::unordered_map<Integer, Integer> RelOfImage;
    for (const TSheetPicture& P : Book.Sheet(i)->Pictures()) {
      // try_emplace keeps the number of bytes already seen. If sheet 1 shows A, B, A and sheet 2
      // shows B, A is image 1 and B image 2. Sheet 1 gets relationships 1, 2, 1 to images 1 and 2;
      // sheet 2 gets relationship 1 to image 2.
      const auto [It, NewImage] = ImageOfBytes.try_emplace(P.Png, Integer(Unique.size()) + 1);
      if (NewImage) Unique.push_back(P.Png);
      const auto [Rel, NewRel] = RelOfImage.try_emplace(It->second, Integer(Images.ImageOfRel.size()) + 1);
      if (NewRel) Images.ImageOfRel.push_back(It->second);
      Images.RelOfPicture.push_back(Rel->second);
    }
  }
  return Result;
}

void AppendRows(std::string& S, const TSpreadsheetSheet& Sh) {
  for (const auto& [r, R] : Sh.Rows()) {
    const bool AnyCell = std::any_of(R.Cells.begin(), R.Cells.end(), [](const TSheetCell& C) {
      return C.Kind != TSheetCell::Empty || C.Format != 0;
    });
    // A row with only empty, unformatted cells and no height of its own is left out. If it carries
    // a page break, SheetPart still writes that from the row list.
    if (!AnyCell && R.Height <= 0) continue;
    S += "<row r=\"";
    AppendXmlInteger(S, r + 1);
    // The r attribute is still open here. The pieces below close it and leave customHeight open,
    // so the closing quote after this block fits both cases.
    if (R.Height > 0) {
      S += "\" ht=\"";
      AppendXmlNumber(S, R.Height);
      S += "\" customHeight=\"1";
    }
    S += "\">";
    for (Integer c = 0; c < Integer(R.Cells.size()); ++c) {
      const TSheetCell& C = R.Cells[size_t(c)];
      // Skipped cells leave gaps, which is why each written cell states its own reference.
      if (C.Kind == TSheetCell::Empty && C.Format == 0) continue;
      S += "<c r=\"" + CellRef(c, r) + "\"";
      if (C.Format) {
        S += " s=\"";
        AppendXmlInteger(S, C.Format);
        S += "\"";
      }
      // The start tag is still open; each branch below must finish it and the element.
      if (C.Kind == TSheetCell::NumberValue) {
        S += "><v>";
        AppendXmlNumber(S, C.Number);
        S += "</v></c>";
      } else if (C.Kind == TSheetCell::TextValue) {
        // The value is the text's index in the shared strings part, not the text.
        S += " t=\"s\"><v>";
        AppendXmlInteger(S, C.TextIndex);
        S += "</v></c>";
      } else if (C.Kind == TSheetCell::BooleanValue) {
        S += C.Number != 0 ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>";
      } else if (C.Kind == TSheetCell::ErrorValue) {
        S += " t=\"e\"><v>";
        // An error keeps its text in the same table as the text cells, but the file wants the
        // error's text itself in the cell.
        AppendXmlText(S, Sh.Book()->Texts()[size_t(C.TextIndex)]);
        S += "</v></c>";
      } else {
        // An empty cell that is here only for its format.
        S += "/>";
      }
    }
    S += "</row>";
  }
}

// The format fixes the order of a worksheet's child elements, and Excel may refuse a file that
// breaks it. New elements have to go in at their proper place, such as merges after the cell data
// and the drawing after the row breaks.
std::string SheetPart(const TSpreadsheetSheet& Sh) {
  std::string S = std::string(XmlHead) + "<worksheet xmlns=\"" + MainNs + "\" xmlns:r=\"" + RelNs +
                  "\">";
  if (Sh.FitToPage) S += "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>";
  S += "<sheetViews><sheetView workbookViewId=\"0\"";
  if (!Sh.GridLines()) S += " showGridLines=\"0\"";
  if (Sh.RightToLeft) S += " rightToLeft=\"1\"";
  S += "/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
  if (!Sh.ColumnWidths().empty()) {
    S += "<cols>";
    for (const auto& [Col, W] : Sh.ColumnWidths()) {
      // One element per column with a set width; min and max are 1-based and equal.
      S += "<col min=\"" + std::to_string(Col + 1) + "\" max=\"" + std::to_string(Col + 1) +
           "\" width=\"";
      AppendXmlNumber(S, W);
      S += "\" customWidth=\"1\"/>";
    }
    S += "</cols>";
  }
  S += "<sheetData>";
  AppendRows(S, Sh);
  S += "</sheetData>";
  if (!Sh.Merges().empty()) {
    S += "<mergeCells count=\"" + std::to_string(Sh.Merges().size()) + "\">";
    for (const TSheetRect& M : Sh.Merges())
      S += "<mergeCell ref=\"" + CellRef(M.Left, M.Top) + ":" + CellRef(M.Right, M.Bottom) + "\"/>";
    S += "</mergeCells>";
  }
  // Margins are kept in points and stored in inches: 36 points become 0.5.
  auto Inches = [&S](const char* Name, double Points) {
    S += std::string(" ") + Name + "=\"";
    AppendXmlNumber(S, Points / 72);
    S += "\"";
  };
  S += "<pageMargins";
  Inches("left", Sh.LeftMargin);
  Inches("right", Sh.RightMargin);
  Inches("top", Sh.TopMargin);
  Inches("bottom", Sh.BottomMargin);
  S += " header=\"0.3\" footer=\"0.3\"/>";
  S += "<pageSetup";
  if (Sh.PaperSize > 0) S += " paperSize=\"" + std::to_string(Sh.PaperSize) + "\"";
  if (Sh.Zoom != 100) S += " scale=\"" + std::to_string(Sh.Zoom) + "\"";
  // The page counts take effect only together with the fitToPage flag in sheetPr above, so both
  // depend on the same field.
  if (Sh.FitToPage) {
    S += " fitToWidth=\"" + std::to_string(Sh.FitToPagesWide) + "\"";
    S += " fitToHeight=\"" + std::to_string(Sh.FitToPagesTall) + "\"";
  }
  S += std::string(" orientation=\"") + (Sh.Orientation == 2 ? "landscape" : "portrait") + "\"/>";
  std::vector<Integer> Breaks;
  // A flagged row starts a new page. Row 0 is passed over because nothing lies above it to break
  // after.
  for (const auto& [r, R] : Sh.Rows())
    if (r >= 1 && R.PageBreak) Breaks.push_back(r);
  if (!Breaks.empty()) {
    S += "<rowBreaks count=\"" + std::to_string(Breaks.size()) + "\" manualBreakCount=\"" +
         std::to_string(Breaks.size()) + "\">";
    // A break is stored by the last row above it.
    for (Integer r : Breaks)
      S += "<brk id=\"" + std::to_string(r) + "\" max=\"16383\" man=\"1\"/>";
    S += "</rowBreaks>";
  }
  // rId1 is the single relationship that SaveToStream writes for a sheet with pictures; the two
  // conditions must stay the same.
  if (!Sh.Pictures().empty()) S += "<drawing r:id=\"rId1\"/>";
  // Closed in place: a sheet of a thousand pages is tens of megabytes, not to be copied.
  S += "</worksheet>";
  return S;
}

}  // namespace

void TSpreadsheetBook::SaveToStream(TStream* Stream) const {
  bool AnyPicture = false, WrapAll = false;
  // Gathered before anything is written, because the content types and styles go out ahead of the
  // sheets they depend on.
  for (const auto& Sh : FSheets) {
    AnyPicture = AnyPicture || !Sh->Pictures().empty();
    WrapAll = WrapAll || Sh->WrapAll();
  }
  TZipWriter Zip(Stream);
  Zip.Add("[Content_Types].xml", ContentTypes(*this, AnyPicture));
  Zip.Add("_rels/.rels", PackageRels());
  Zip.Add("xl/workbook.xml", WorkbookPart(*this));
  Zip.Add("xl/_rels/workbook.xml.rels", WorkbookRels(*this));
  Zip.Add("xl/styles.xml", StylesPart(*this, WrapAll));
  Zip.Add("xl/sharedStrings.xml", SharedStrings(*this));
  std::vector<std::string_view> Unique;
  // Must run before the loop, since each drawing needs its image numbers; the image bytes
  // themselves follow after all sheets.
  const std::vector<TSheetImages> Images = ShareImages(*this, Unique);
  for (Integer i = 1; i <= SheetCount(); ++i) {
    const TSpreadsheetSheet& Sh = *Sheet(i - 1);
    const std::string N = std::to_string(i);
    Zip.Add("xl/worksheets/sheet" + N + ".xml", SheetPart(Sh));
    // Without pictures there is no drawing, and neither ContentTypes nor SheetPart mentions one.
    if (Sh.Pictures().empty()) continue;
    Zip.Add("xl/worksheets/_rels/sheet" + N + ".xml.rels",
            std::string(XmlHead) + "<Relationships xmlns=\"" + PkgRelNs +
                "\"><Relationship Id=\"rId1\" Type=\"" + RelNs +
                "/drawing\" Target=\"../drawings/drawing" + N + ".xml\"/></Relationships>");
    Zip.Add("xl/drawings/drawing" + N + ".xml", DrawingPart(Sh, Images[size_t(i - 1)]));
    Zip.Add("xl/drawings/_rels/drawing" + N + ".xml.rels", DrawingRels(Images[size_t(i - 1)]));
  }
  // PNG data is compressed already.
  for (size_t k = 0; k < Unique.size(); ++k)
    Zip.Add("xl/media/image" + std::to_string(k + 1) + ".png", Unique[k], false);
  // Has to come after the last Add, as it completes the archive.
  Zip.Finish();
}

// Commit is reached only when the whole package was written; an exception from SaveToStream leaves
// before it.
void TSpreadsheetBook::SaveToFile(const String& FileName) const {
  TSafeFileStream Stream(FileName);
  SaveToStream(&Stream);
  Stream.Commit();
}
