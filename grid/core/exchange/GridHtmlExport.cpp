// The grid as an HTML table with a generated style sheet, or as an XHTML document: written to a
// file (new or appended, with header and footer files), returned as a string, or copied to the
// clipboard. Cell texts are always escaped; links are made only for http, https and mailto
// texts. Files are UTF-8 (an append keeps the encoding of the file it extends) and declare
// their charset. Cell pictures become JPEG files in an "images" folder beside the page, linked
// relatively; a clipboard copy writes no files and embeds them instead.
#include <map>
#include <memory>

#include "drawing/GridNumbers.h"
#include "drawing/MarkupText.h"
#include "grid/core/exchange/CsvFiles.h"
#include "grid/core/exchange/GridClipboard.h"
#include "grid/core/model/StringGrid.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/Colors.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/window/Shell.h"
#include "platform/ui/window/WindowFunctions.h"

namespace {

// Ends the lines of markup that Build writes, and the lines DecodeHtmlFileText joins again, where
// SplitLines takes it off afterwards.
const String kCRLF = u"\r\n";

String Dec(Int64 V) { return UTF8Decode(std::to_string(V)); }

// Turns each three bytes into four characters of six bits and pads the rest with "=", so the
// length is a multiple of four. The single byte 0x4D becomes 0x4D0000, whose top six-bit groups
// are 19 and 16: "TQ==". Empty input gives an empty string.
std::string Base64(const std::string& Bytes) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string r;
  r.reserve((Bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // The test is written as i + 2 < size because size() - 2 would wrap around to a huge number for
  // fewer than two bytes.
  for (; i + 2 < Bytes.size(); i += 3) {
    // The Byte casts matter: where char is signed, a byte from 0x80 up would be sign-extended and
    // spill ones over the other two.
    const uint32_t v = uint32_t(Byte(Bytes[i])) << 16 | uint32_t(Byte(Bytes[i + 1])) << 8 | Byte(Bytes[i + 2]);
    r += {k[v >> 18], k[(v >> 12) & 63], k[(v >> 6) & 63], k[v & 63]};
  }
  if (i + 1 == Bytes.size()) {
    const uint32_t v = uint32_t(Byte(Bytes[i])) << 16;
    r += {k[v >> 18], k[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == Bytes.size()) {
    const uint32_t v = uint32_t(Byte(Bytes[i])) << 16 | uint32_t(Byte(Bytes[i + 1])) << 8;
    r += {k[v >> 18], k[(v >> 12) & 63], k[(v >> 6) & 63], '='};
  }
  return r;
}

// "&", "<", ">" and the double quote as entities; with Entities also the letters of the entity
// table (as numeric references in XHTML, which knows no HTML entity names).
String EscapeText(const String& Text, bool Entities, bool Xhtml) {
  // The apostrophe is left as it is, so an attribute value made here must stand in double quotes,
  // as those in this file do.
  String r;
  r.reserve(Text.size());
  for (Char c : Text) {
    switch (c) {
      // These continue the loop over the text, not just leave the switch, so a character already
      // escaped never reaches the table search and is not added twice.
      case u'&': r += u"&amp;"; continue;
      case u'<': r += u"&lt;"; continue;
      case u'>': r += u"&gt;"; continue;
      case u'"': r += u"&quot;"; continue;
      default: break;
    }
    bool done = false;
    for (Integer i = 0; Entities && !done && i < HTMLEntityCodedCount; ++i)
      if (HTMLEntityChar(i) == c) {
        // In XHTML the number is the UTF-16 code in decimal: U+00E9, if the table holds it, is
        // written as "&#233;".
        r += Xhtml ? u"&#" + Dec(Integer(c)) + u";" : HTMLEntityName(i);
        done = true;
      }
    if (!done) r += c;
  }
  return r;
}

// A font name inside the style sheet: nothing that could end the declaration or the element.
String CssFontName(const String& Name) {
  // Characters are dropped, not escaped, so "A;B" becomes "AB". Blanks and commas stay, and
  // StyleClass writes the name without quotes.
  String r;
  for (Char c : Name)
    if (c != u'<' && c != u'>' && c != u'{' && c != u'}' && c != u';' && c != u'"' && c != u'\\' && c != u'&')
      r += c;
  return r;
}

// Returns the digits without the "#"; StyleClass puts it in front.
String ColorHex(TColor Color) {
  String h;
  // The no-colour value keeps its low 24 bits (white); system colours give their RGB value.
  ColorToHTMLHex(Color == clNone ? Color : TColor(ColorToRGB(Color)), h);
  return h;
}

// Only S is folded, and only the letters A to Z: Prefix must be given in lower case, since an
// upper-case letter in it could never match.
bool StartsNoCase(const String& S, StringView Prefix) {
  if (S.size() < Prefix.size()) return false;
  for (size_t i = 0; i < Prefix.size(); ++i) {
    Char c = S[i];
    if (c >= u'A' && c <= u'Z') c = Char(c + 32);
    if (c != Prefix[i]) return false;
  }
  return true;
}

// The text of an HTML file: by its byte-order mark, else UTF-8 when it reads as such, else the
// system code page.
String DecodeHtmlFileText(const std::string& Bytes) {
  const TTextFileEncoding e = DetectTextEncoding(Bytes);
  // Ansi stands for bytes in which no Unicode encoding was detected. A pure ASCII file passes the
  // UTF-8 test as well, and reads the same either way.
  if (e == TTextFileEncoding::Ansi) return IsValidUtf8(Bytes) ? UTF8Decode(Bytes) : FromAnsi(Bytes);
  String text;
  for (const String& l : DecodeTextLines(Bytes)) text += l + kCRLF;
  return text;
}

// CR LF, a lone CR and a lone LF each end one line. A line end at the very end adds no empty line:
// "a\r\n\r\nb\r\n" gives "a", "" and "b", and empty text gives no lines.
std::vector<String> SplitLines(const String& Text) {
  std::vector<String> lines;
  size_t i = 0;
  while (i < Text.size()) {
    size_t e = Text.find_first_of(u"\r\n", i);
    if (e == String::npos) e = Text.size();
    lines.push_back(Text.substr(i, e - i));
    if (e < Text.size() && Text[e] == u'\r' && e + 1 < Text.size() && Text[e + 1] == u'\n') ++e;
    i = e + 1;
  }
  return lines;
}

std::string ReadWholeFile(const String& FileName) {
  std::unique_ptr<TFileStream> in(new TFileStream(FileName, fmOpenRead | fmShareDenyNone));
  const TBytes b = ReadAllBytes(in.get());
  // The size is passed along so that zero bytes, which UTF-16 text is full of, do not cut the
  // content short.
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

// Where the pictures of an export go.
enum class TImageTarget {
  None,   // not exported
  Files,  // JPEG files in Folder + "images", linked relatively
  Inline  // embedded as data: URIs (nothing is written)
};

// What one export run needs beyond the grid's own HTML settings. The defaults write no pictures
// and declare no charset.
struct THtmlOptions {
  TImageTarget Images = TImageTarget::None;
  String Folder;           // with a trailing "/"; for TImageTarget::Files
  bool KeepFiles = false;  // picture names already in the folder are skipped (appends)
  String Charset;          // non-empty: a charset declaration follows the prolog
};

// Builds the page in one pass over the cells. Each cell goes from Content (escaped text or link)
// through CellLine, which gets its looks from Looks, its class from StyleClass and its pictures
// from CellContent, and lands in FTable. The style sheet is complete only after the last cell, so
// Build puts the prolog and styles in front of the finished table. The styles and the picture
// number are not reset, so a new builder is made for each export.
class THtmlBuilder {
 public:
  THtmlBuilder(TRavUvuzovOvaz* AGrid, const THtmlOptions& AOptions)
      : G(AGrid), S(AGrid->HTMLSettings()), O(AOptions), X(S->XHTML()) {}
  String Build();

 private:
  String Tag(const char16_t* Html, const char16_t* Xhtml) const { return X ? Xhtml : Html; }
  String Nbsp() const { return X ? u"&#160;" : u"&nbsp;"; }
  String Convert(const String& Raw, bool Data) const;
  String Content(const String& Raw, bool Data) const;
  String StyleClass(TColor Back, TFont* Font, TAlignment HA, TVAlignment VA, bool Fixed);
  void Looks(Integer ACol, Integer ARow, TBrush* Brush, TFont* Font, TAlignment& HA, TVAlignment& VA, bool& WW);
  void CellLine(Integer ACol, Integer ARow, const String& Text, Integer Width, bool Header);
  String CellContent(Integer RCol, Integer ARow, const String& Text);
  String ImageTag(TGraphic* Graphic);
  String ImageOfList(Integer Index);

  TRavUvuzovOvaz* G;
  THTMLSettings* S;
  THtmlOptions O;
  // Initialised from S, so S must stay declared before it.
  bool X;
  String FTable;
  // The distinct style declarations; the position is the class number, so entry 3 is written as
  // ".c3". Entries must not be removed or reordered, as cells already written refer to them.
  std::vector<String> FStyles;
  // From a declaration's text to its position in FStyles, so that cells with the same looks share
  // one class.
  std::map<String, size_t> FStyleIndex;
  // The next number to try for a picture file. It runs on through the whole export, so no two
  // pictures of one page get the same name.
  Integer FImageNr = 1;
};

// A cell text made safe for the page; data cells also take the entity and non-breaking blank
// settings, header cells only the line breaks.
String THtmlBuilder::Convert(const String& Raw, bool Data) const {
  // The order of the three steps matters. Escaping comes first, or it would turn the inserted
  // entities and tags into visible text. Blanks come before line breaks, or the blank inside "<br
  // />" would be replaced too.
  String t = EscapeText(Raw, Data && S->ConvertSpecialChars(), X);
  if (Data && S->NonBreakingText()) t = StringReplace(t, u" ", Nbsp(), {rfReplaceAll});
  // Only the CR makes a break, so a CR LF pair gives one break and its LF remains as white space
  // in the markup.
  t = StringReplace(t, u"\r", Tag(u"<br>", u"<br />"), {rfReplaceAll});
  return t;
}

String THtmlBuilder::Content(const String& Raw, bool Data) const {
  String t = Convert(Raw, Data);
  // Only plain web and mail addresses become links: a scheme from cell content is never
  // handed to a browser otherwise.
  const String trimmed = Trim(Raw);
  if (G->URLShow() && Raw.find(u"</") == String::npos && trimmed.find_first_of(u"\r\n\"<> ") == String::npos) {
    String label;
    bool link = false;
    if (StartsNoCase(trimmed, u"mailto:")) {
      label = trimmed.substr(7);
      link = true;
    } else if (StartsNoCase(trimmed, u"http://") || StartsNoCase(trimmed, u"https://")) {
      label = G->URLFull() ? trimmed : trimmed.substr(trimmed.find(u"://") + 3, 255);
      link = true;
    }
    if (link) t = u"<a href=\"" + EscapeText(trimmed, false, X) + u"\">" + Convert(label, Data) + u"</a>";
  }
  // Keeps the table cell from being empty. A data cell of blanks counts as empty unless
  // NonBreakingText has already made entities of them; a header made of blanks keeps them.
  if (Data ? Trim(t).empty() : Raw.empty()) t = Nbsp();
  return t;
}

void THtmlBuilder::Looks(Integer ACol, Integer ARow, TBrush* Brush, TFont* Font, TAlignment& HA, TVAlignment& VA,
                         bool& WW) {
  WW = G->WordWrap();
  HA = taLeftJustify;
  VA = vtaTop;
  // Stays empty, so the looks are asked for without any selection or focus state.
  TGridDrawState state;
  if (TGridPainter* p = GridPainter()) {
    // The gradient values are only received because the call demands them; the style sheet uses
    // plain colours.
    TColor to = clNone, mirror = clNone, mirrorTo = clNone;
    TCellGradientDirection gd = GradientVertical;
    p->GetVisualProperties(G, ACol, ARow, state, false, false, true, Brush, to, mirror, mirrorTo, Font, HA, VA, WW,
                           gd);
    return;
  }
  // Without the painter (a grid that is never painted): the cell's own looks over the grid's.
  const Integer rc = G->DisplayToRealCol(ACol);
  const bool fixed = ACol < G->FixedCols() || ARow < G->FixedRows() || G->IsFixed(rc, ARow);
  Font->Assign(fixed ? G->FixedFont() : G->Font());
  // clNone marks that no colour has been found yet. If the cell has none of its own either, the
  // fixed or normal colour of the grid is filled in below.
  Brush->SetColor(clNone);
  if (TCellProperties* cp = G->FindCellProperties(rc, ARow)) {
    Brush->SetColor(cp->BrushColor());
    cp->ApplyFont(Font);
    WW = cp->WordWrap();
  }
  if (Brush->Color() == clNone) Brush->SetColor(fixed ? G->FixedColor() : G->Color());
  // These three come last and work on the looks gathered so far, so they must stay behind the
  // defaults.
  G->DoGetCellColor(rc, ARow, state, Brush, Font);
  G->DoGetWordWrap(rc, ARow, WW);
  G->GetCellAlignment(rc, ARow, HA, VA);
}

// Writes the looks as one declaration string and returns its class number. Identical strings share
// a number: if cells one and three look alike and cell two differs, they get 0, 1 and 0. Left
// alignment is not written, being the usual one for table cells.
String THtmlBuilder::StyleClass(TColor Back, TFont* Font, TAlignment HA, TVAlignment VA, bool Fixed) {
  std::vector<String> d;
  if (S->SaveColor()) {
    d.push_back(u"background-color: #" + ColorHex(Fixed ? G->FixedColor() : Back));
    d.push_back(u"color: #" + ColorHex(Font->Color()));
  }
  d.push_back(u"font-size:" + Dec(Font->Size()) + u"pt");
  if (Font->Style().Contains(fsItalic)) d.push_back(u"font-style: italic");
  if (Font->Style().Contains(fsBold)) d.push_back(u"font-weight: bold");
  d.push_back(u"font-family: " + CssFontName(Font->Name()));
  if (HA == taRightJustify) d.push_back(u"text-align: right");
  else if (HA == taCenter) d.push_back(u"text-align: center");
  d.push_back(VA == vtaTop ? u"vertical-align: top" : VA == vtaCenter ? u"vertical-align: middle" : u"vertical-align: bottom");
  String decl;
  for (size_t i = 0; i < d.size(); ++i) decl += (i ? u";" : u"") + d[i];
  auto it = FStyleIndex.find(decl);
  if (it == FStyleIndex.end()) {
    // The number is the size of FStyles before the entry is added, so this must run before the
    // push_back.
    it = FStyleIndex.emplace(decl, FStyles.size()).first;
    FStyles.push_back(decl);
  }
  return Dec(Int64(it->second));
}

String THtmlBuilder::ImageTag(TGraphic* Graphic) {
  // Nothing to draw gives no tag. Callers rely on this and pass the result of a dynamic_cast
  // without testing it for null.
  if (!Graphic || Graphic->Empty() || Graphic->Width() <= 0 || Graphic->Height() <= 0) return String();
  TJPEGImage jpeg;
  if (auto* j = dynamic_cast<TJPEGImage*>(Graphic)) {
    jpeg.Assign(j);
  } else {
    // JPEG has no transparency, so any other picture is first drawn on a white 24-bit bitmap. A
    // picture that is a JPEG already is taken over without being redrawn.
    TBitmap bmp;
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(Graphic->Width(), Graphic->Height());
    bmp.Canvas()->Brush()->SetColor(clWhite);
    bmp.Canvas()->FillRect(TRect(0, 0, bmp.Width(), bmp.Height()));
    bmp.Canvas()->Draw(0, 0, Graphic);
    jpeg.Assign(&bmp);
  }
  String src;
  if (O.Images == TImageTarget::Inline) {
    TMemoryStream m;
    jpeg.SaveToStream(&m);
    const std::string bytes(static_cast<const char*>(m.Memory()), size_t(m.Size()));
    src = u"data:image/jpeg;base64," + UTF8Decode(Base64(bytes));
  } else {
    // Only TImageTarget::Files gets here, since CellContent returns early for None. The folder is
    // made when the first picture needs it, so a page without pictures leaves none behind.
    const String dir = O.Folder + u"images";
    if (!DirectoryExists(dir) && !ForceDirectories(dir)) throw Exception(u"Cannot create " + dir);
    String name;
    // With KeepFiles, taken names are passed over: if img1.jpg and img2.jpg exist, the next
    // picture is img3.jpg. Without it numbering starts at 1 and files of an earlier export are
    // replaced.
    do {
      name = u"images/img" + Dec(FImageNr++) + u".jpg";
    } while (O.KeepFiles && FileExists(O.Folder + name));
    TSafeFileStream f(O.Folder + name);
    jpeg.SaveToStream(&f);
    f.Commit();
    src = EscapeText(name, false, X);
  }
  return u"<img src=\"" + src + Tag(u"\">", u"\" />");
}

// An index outside the list, or a missing list, gives an empty string, so the cell just keeps its
// text.
String THtmlBuilder::ImageOfList(Integer Index) {
  TCustomImageList* list = G->GetCellImageList();
  if (!list || Index < 0 || Index >= list->Count()) return String();
  TBitmap bmp;
  if (!list->GetBitmap(Index, &bmp)) return String();
  return ImageTag(&bmp);
}

// Adds the cell's picture to Text, which is finished markup by now and must not be escaped again.
// Nodes and image list pictures stand before the text, the others after it.
String THtmlBuilder::CellContent(Integer RCol, Integer ARow, const String& Text) {
  TCellGraphic* g = G->GetCellGraphic(RCol, ARow);
  if (!g || O.Images == TImageTarget::None) return Text;
  switch (g->CellType()) {
    case ctNode: return u"+" + Text;
    case ctBitmap: return Text + ImageTag(dynamic_cast<TBitmap*>(g->CellBitmap()));
    case ctPicture:
    case ctInterface: {
      // The object may be a TPicture wrapping the graphic or the graphic itself, so both are
      // tried; anything else adds no tag.
      TObject* o = g->CellBitmap();
      if (auto* pic = dynamic_cast<TPicture*>(o)) return Text + ImageTag(pic->Graphic());
      return Text + ImageTag(dynamic_cast<TGraphic*>(o));
    }
    case ctImageList: return ImageOfList(g->CellIndex()) + Text;
    case ctDataImage: {
      Integer idx = 0;
      // The image index is read from the raw cell, as Text may already hold entities or a link. A
      // cell with "2" shows 2 followed by image 2 of the list; "abc" shows only its text.
      if (!TryStrToInt(Trim(G->Cells(RCol, ARow)), idx)) return Text;
      return Text + ImageOfList(idx);
    }
    case ctImages: {
      String tags;
      if (TIntList* l = G->GetCellImages(RCol, ARow))
        for (Integer i = 0; i < l->Count(); ++i) tags += ImageOfList(l->Items(i));
      return tags + Text;
    }
    default: return Text;
  }
}

// Writes one table cell. ACol is the displayed column, which Looks expects; spans and cell
// graphics are looked up by the real column. A negative Width leaves the width attribute out.
void THtmlBuilder::CellLine(Integer ACol, Integer ARow, const String& Text, Integer Width, bool Header) {
  const Integer rc = G->DisplayToRealCol(ACol);
  TBrush brush;
  TFont font;
  TAlignment ha;
  TVAlignment va;
  bool ww;
  Looks(ACol, ARow, &brush, &font, ha, va, ww);
  const String cls = StyleClass(brush.Color(), &font, ha, va, Header);
  String l = Tag(u"<TD class=\"c", u"<td class=\"c") + cls + u"\"";
  const TPoint span = G->CellSpan(rc, ARow);
  // The span counts the further columns or rows covered, so 2 is written as COLSPAN 3 and 0 needs
  // no attribute.
  if (span.X > 0) l += Tag(u" COLSPAN=\"", u" colspan=\"") + Dec(span.X + 1) + u"\"";
  if (span.Y > 0) l += Tag(u" ROWSPAN=\"", u" rowspan=\"") + Dec(span.Y + 1) + u"\"";
  // XHTML allows no attribute without a value and no unquoted value, hence the two forms here and
  // for the width.
  if (!ww) l += Tag(u" nowrap", u" nowrap=\"nowrap\"");
  if (Width >= 0) {
    if (X) l += u" width=\"" + Dec(Width) + u"\"";
    else l += (Header ? u" WIDTH=" : u" width=") + Dec(Width);
  }
  l += u">" + CellContent(rc, ARow, Text) + u"</td>";
  FTable += l + kCRLF;
}

String THtmlBuilder::Build() {
  const bool allCols = G->SaveFixedCells() || G->SaveFixedCols();
  const bool allRows = G->SaveFixedCells() || G->SaveFixedRows();
  const Integer startCol = allCols ? 0 : G->FixedCols();
  Integer startRow = allRows ? 0 : G->FixedRows();
  TIntList* widths = S->ColWidths();
  auto widthAt = [&](Integer i) { return widths && i >= 0 && i < widths->Count() ? widths->Items(i) : -1; };

  String table = Tag(u"<TABLE BORDER=\"", u"<table border=\"") + Dec(S->BorderSize()) + u"\" " +
                 Tag(u"CELLSPACING=\"", u"cellspacing=\"") + Dec(S->CellSpacing()) + u"\" " +
                 Tag(u"CELLPADDING=\"", u"cellpadding=\"") + Dec(S->CellPadding()) + u"\" ";
  if (!S->Summary().empty())
    table += Tag(u"SUMMARY=\"", u"summary=\"") + EscapeText(S->Summary(), false, X) + u"\" ";
  // Goes into the tag as it is, like PrefixTag and SuffixTag into the page: these settings hold
  // markup, so they must not be escaped.
  if (!S->TableStyle().empty()) table += u" " + S->TableStyle() + u" ";
  table += Tag(u" WIDTH=\"", u" width=\"") + Dec(S->Width()) + u"%\">";
  FTable = table + kCRLF;

  const bool header = G->FixedRows() > 0 && allRows;
  if (header) {
    FTable += Tag(u"<TR>", u"<tr>") + kCRLF;
    for (Integer c = startCol; c < G->ColCount(); ++c) {
      const Integer rc = G->DisplayToRealCol(c);
      // Cells covered by a merged one get no tag; the COLSPAN or ROWSPAN of the base cell already
      // takes their place, and another tag would push the row sideways.
      if (!G->IsBaseCell(rc, 0)) continue;
      String t;
      G->SaveCell(rc, 0, t);
      CellLine(c, 0, Content(t, false), widthAt(c), true);
    }
    FTable += Tag(u"</TR>", u"</tr>") + kCRLF;
    // Only row 0 is written as the header. Further fixed rows follow in the loop below like data
    // rows.
    startRow = 1;
  }
  G->ExportNotification(0, startRow);
  for (Integer r = startRow; r < G->RowCount(); ++r) {
    G->ExportNotification(5, r);
    FTable += Tag(u"<TR>", u"<tr>") + kCRLF;
    for (Integer c = startCol; c < G->ColCount(); ++c) {
      const Integer rc = G->DisplayToRealCol(c);
      if (!G->IsBaseCell(rc, r)) continue;
      String t;
      G->SaveCell(rc, r, t);
      // With a header row the widths are given there once; without one the data rows carry them.
      CellLine(c, r, Content(t, true), header ? -1 : widthAt(c - startCol), false);
    }
    FTable += Tag(u"</TR>", u"</tr>") + kCRLF;
  }
  G->ExportNotification(2, -1);
  FTable += Tag(u"</TABLE>", u"</table>") + kCRLF;
  if (!S->SuffixTag().empty()) FTable += S->SuffixTag() + kCRLF;
  // Closes the element opened after the XHTML prolog below; the HTML form writes neither.
  if (X) FTable += u"</html>" + kCRLF;

  String r;
  if (X) {
    r = u"<?xml version=\"1.0\" encoding=\"" + (O.Charset.empty() ? String(u"utf-8") : O.Charset) + u"\"?>" + kCRLF +
        u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"" + kCRLF +
        u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">" + kCRLF +
        u"<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">" + kCRLF;
  }
  if (!O.Charset.empty())
    r += u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + O.Charset + Tag(u"\">", u"\" />") +
         kCRLF;
  r += S->PrefixTag();
  r += u"<style>" + kCRLF;
  // The class names are the positions in FStyles, the same numbers StyleClass gave to the cells.
  for (size_t i = 0; i < FStyles.size(); ++i) r += u".c" + Dec(Int64(i)) + u" {" + FStyles[i] + u"}" + kCRLF;
  r += u"</style>" + kCRLF;
  return r + FTable;
}

}  // namespace

String TRavUvuzovOvaz::SaveToHTMLString(const String& Dir) {
  THtmlOptions o;
  if (HTMLSettings()->ExportImages()) {
    // Without a folder nothing is written: the pictures travel inside the text.
    o.Images = Dir.empty() ? TImageTarget::Inline : TImageTarget::Files;
    // Only used when pictures go to files, so its value does not matter for an empty Dir.
    o.Folder = IncludeTrailingPathDelimiter(StringReplace(Dir, u"\\", u"/", {rfReplaceAll}));
  }
  return THtmlBuilder(this, o).Build();
}

void TRavUvuzovOvaz::SaveToHTML(const String& FileName, bool Show, bool Unicode) {
  WriteHTMLFile(FileName, false, Unicode, Show);
}

void TRavUvuzovOvaz::AppendToHTML(const String& FileName, bool Show, bool Unicode) {
  WriteHTMLFile(FileName, true, Unicode, Show);
}

// Reads the old page, the header and the footer and builds the table in memory before the target
// is opened, so a failure in any of these leaves the page as it was. Pictures are the exception:
// Build writes their files along the way.
void TRavUvuzovOvaz::WriteHTMLFile(const String& FileName, bool Append, bool, bool Show) {
  THTMLSettings* s = HTMLSettings();
  // An append reads the whole file first: when that fails, the append fails and the file is
  // left as it was.
  std::string old;
  // Appending to a file that does not exist, or is empty, works like writing a new one.
  if (Append && FileGetAttr(FileName) != -1) old = ReadWholeFile(FileName);
  TTextFileEncoding enc = TTextFileEncoding::Utf8;
  String charset = u"utf-8";
  if (!old.empty()) {
    enc = DetectTextEncoding(old);
    // A file without a byte-order mark that reads as UTF-8 is continued as UTF-8, so letters
    // outside ASCII survive.
    if (enc == TTextFileEncoding::Ansi && IsValidUtf8(old)) enc = TTextFileEncoding::Utf8;
    if (enc == TTextFileEncoding::Ansi) charset = u"windows-1256";
    else if (enc != TTextFileEncoding::Utf8) charset = u"utf-16";
  }
  std::vector<String> lines;
  // Header and footer are decoded by their own encoding and encoded again with the page, so they
  // need not share its encoding.
  auto addFile = [&](const String& Name) {
    for (String& l : SplitLines(DecodeHtmlFileText(ReadWholeFile(Name)))) lines.push_back(std::move(l));
  };
  if (!s->HeaderFile().empty()) addFile(s->HeaderFile());

  THtmlOptions o;
  o.Charset = charset;
  // The old part of an appended page still links to its pictures, so their files must not be
  // overwritten.
  o.KeepFiles = Append;
  if (s->ExportImages()) {
    o.Images = TImageTarget::Files;
    // The page's own folder with its trailing delimiter, so that the relative "images/" links work
    // from the page.
    o.Folder = ExtractFilePath(ExpandFileName(StringReplace(FileName, u"\\", u"/", {rfReplaceAll})));
  }
  // One entry for the whole table, with its line breaks inside.
  lines.push_back(THtmlBuilder(this, o).Build());
  if (!s->FooterFile().empty()) addFile(s->FooterFile());

  std::string bytes;
  if (!old.empty()) {
    const size_t k = old.size();
    bool needBreak;
    // A line feed takes two bytes in UTF-16, 0A 00 or 00 0A depending on the byte order, so
    // looking at the last byte alone would not do.
    if (enc == TTextFileEncoding::Utf16LE) needBreak = !(k >= 2 && old[k - 2] == '\n' && old[k - 1] == 0);
    else if (enc == TTextFileEncoding::Utf16BE) needBreak = !(k >= 2 && old[k - 2] == 0 && old[k - 1] == '\n');
    else needBreak = old.back() != '\n' && old.back() != '\r';
    // The empty first entry ends the unfinished last line of the old page, so the new markup
    // starts on a line of its own.
    if (needBreak) lines.insert(lines.begin(), String());
    bytes = std::move(old);
  }
  // The last argument is true only when the text starts a new file, not when it follows old
  // content.
  bytes += EncodeTextLines(lines, enc, bytes.empty());
  TSafeFileStream f(FileName);
  f.WriteBuffer(bytes.data(), Int64(bytes.size()));
  f.Commit();
  // Comes after the commit, so that the program opened for the page finds the new content.
  if (Show || s->AutoPreview()) ShellExecute(nullptr, u"open", FileName, u"", u"", SW_SHOWNORMAL);
}

// The empty folder name makes SaveToHTMLString embed the pictures, if they are exported at all.
void TRavUvuzovOvaz::CopyToClipBoardAsHTML() { CopyHTMLToClipboard(SaveToHTMLString(String())); }
