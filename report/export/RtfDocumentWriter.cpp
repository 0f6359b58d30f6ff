// TfrxRTFExport::WriteDocument: the rich-text document from the prepared export matrix (header,
// font and colour tables, information group, one section per page, every grid row as a table
// row in which each matrix object is one cell), and the pieces it is written with.
#include "report/export/RtfDocumentWriter.h"

#include <algorithm>
#include <cstdio>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "report/engine/ExportDriver.h"
#include "report/engine/ProgressWindow.h"
#include "report/export/ExportMatrix.h"
#include "report/export/RtfExport.h"
#include "report/model/base/StringTable.h"
#include "report/model/base/TextTags.h"
#include "report/model/document/PictureRefusal.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportOptions.h"

using namespace FrxAlign;

// ---------------------------------------------------------------------------------------------
// Text pieces

namespace {

std::string RtfNum(Int64 V) { return std::to_string(V); }
Int64 RtfTwips(double Value, double Factor) { return Round(Value * Factor); }

}  // namespace

String StripTrailingLineBreak(const String& Text) {
  // Only one pair goes: "a" with two CR LF pairs keeps one, which EscapeRtfText then turns into an
  // empty last line.
  if (Text.size() > 1 && Text.ends_with(u"\r\n")) return Text.substr(0, Text.size() - 2);
  return Text;
}

String EscapeRtfText(const String& Text) {
  String out;
  out.reserve(Text.size() + 8);
  const size_t n = Text.size();
  // For a CR LF pair only the CR is replaced; the LF is copied on the next turn, giving "\line" CR
  // LF. A CR or LF standing alone is copied unchanged.
  for (size_t i = 0; i < n; ++i) {
    const Char c = Text[i];
    if (c == u'\\') out += u"\\\\";
    else if (c == u'{') out += u"\\{";
    else if (c == u'}') out += u"\\}";
    else if (c == u'\r' && i + 1 < n && Text[i + 1] == u'\n') out += u"\\line\r";
    else out += c;
  }
  return out;
}

std::string EncodeRtfUnicode(const String& Text) {
  std::string out;
  out.reserve(Text.size());
  for (Char c : Text) {
    if (c < 128) {
      out += char(c);
    } else {
      // The control word's parameter is a signed 16-bit number.
      out += "\\u";
      // U+0633 gives 1587, while U+FB56 (64342) wraps to -1194. The "\'3f" after it is the
      // question mark shown by readers without Unicode, and it also keeps a following digit out of
      // the number.
      out += RtfNum(int16_t(c));
      out += "\\'3f";
    }
  }
  return out;
}

std::string PrepareRtfText(const String& Text) { return EncodeRtfUnicode(EscapeRtfText(Text)); }

std::string RtfCellBorders(const TfrxIEMStyle* Style, TfrxRTFExport* Export) {
  // All framed sides share one width, colour and style; a width of 1 gives "\brdrw20". A solid
  // frame needs no further word because "\brdrs" already says it, and a style that is neither
  // solid nor double is written as dashed.
  const std::string b = "\\brdrs\\brdrw" + RtfNum(RtfTwips(Style->FrameWidth, RtfUnits::FrameWidth));
  const std::string c = "\\brdrcf" + RtfNum(Export->GetColorIndex(Style->FrameColor));
  const std::string s = Style->FrameStyle == fsDouble  ? "\\brdrdb"
                        : Style->FrameStyle == fsSolid ? ""
                                                       : "\\brdrdashsm";
  std::string out;
  const std::pair<TfrxFrameType, const char*> sides[] = {
      {ftTop, "\\clbrdrt"}, {ftLeft, "\\clbrdrl"}, {ftBottom, "\\clbrdrb"}, {ftRight, "\\clbrdrr"}};
  for (auto [side, word] : sides)
    if (Style->FrameTyp.Contains(side)) out += word + b + c + s;
  return out;
}

std::string RtfFontStyle(TFontStyles Style) {
  std::string out;
  if (Style.Contains(fsItalic)) out += "\\i";
  if (Style.Contains(fsBold)) out += "\\b";
  if (Style.Contains(fsUnderline)) out += "\\ul";
  return out;
}

// Some word is always returned, left for a value without its own case. TextCell writes it outside
// the cell's group, so it stays in force for the following cells until another replaces it.
std::string RtfHAlign(TfrxHAlign Align) {
  switch (Align) {
    case haRight: return "\\qr";
    case haCenter: return "\\qc";
    case haBlock: return "\\qj";
    default: return "\\ql";
  }
}

std::string RtfVAlign(TfrxVAlign Align) {
  switch (Align) {
    case vaBottom: return "\\clvertalb";
    case vaCenter: return "\\clvertalc";
    default: return "\\clvertalt";
  }
}

void AppendHexLines(std::string& Out, const void* Data, size_t Count) {
  static const char* digits = "0123456789ABCDEF";
  const auto* p = static_cast<const unsigned char*>(Data);
  for (size_t i = 0; i < Count; ++i) {
    Out += digits[p[i] >> 4];
    Out += digits[p[i] & 15];
    // The two conditions share one line end, so exactly 64 bytes give a single CR LF; a count of 0
    // writes nothing.
    if (i % 64 == 63 || i + 1 == Count) Out += "\r\n";
  }
}

namespace {

// Little-endian hexadecimal of the low Bytes bytes of V, lower case as the metafile records.
std::string RtfLE(uint32_t V, int Bytes) {
  // Lowest byte first: 291 (0x0123) in two bytes gives "2301". Bits above the requested bytes are
  // dropped.
  std::string s;
  char buf[4];
  for (int i = 0; i < Bytes; ++i) {
    std::snprintf(buf, sizeof buf, "%02X", unsigned((V >> (8 * i)) & 0xFF));
    s += buf;
  }
  return s;
}

}  // namespace

// Saves the bitmap as a BMP file in memory, drops its 14-byte file header and wraps the rest in a
// hand-written metafile record. Out is untouched until the size check has passed.
void WriteRtfBitmapMetafile(std::string& Out, TBitmap* Bitmap, double Width, double Height) {
  TMemoryStream bmp;
  Bitmap->SaveToStream(&bmp);
  // 54 bytes are the 14-byte file header plus the 40-byte information header, so the reads below
  // stay inside the data.
  if (bmp.Size() < 54) throw EInvalidGraphic(u"The picture could not be stored as a bitmap");
  const auto* bytes = static_cast<const unsigned char*>(bmp.Memory());
  const uint32_t fileSize = uint32_t(bytes[2]) | uint32_t(bytes[3]) << 8 | uint32_t(bytes[4]) << 16 |
                            uint32_t(bytes[5]) << 24;
  // Length of the picture record in 16-bit words: 14 words of record fields plus the file without
  // its 14-byte header, (fileSize - 14) / 2. A 374-byte file gives 187 + 7 = 194.
  const uint32_t s = fileSize / 2 + 7;
  const uint32_t w = uint32_t(Bitmap->Width()), h = uint32_t(Bitmap->Height());
  // The size is rounded to whole pixels before scaling, unlike in WriteRtfPicture: a width of 10.4
  // gives 253 here and 263 there.
  Out += "{\\sb0\\li0\\sl0\\slmult0 {\\pict\\wmetafile8\\picw" + RtfNum(Round(Round(Width) * RtfUnits::PictureSize)) +
         "\\pich" + RtfNum(Round(Round(Height) * RtfUnits::PictureSize)) + "\\picbmp\\picbpp4\r\n";
  // The metafile's total length comes first, then its largest record. The header and the other
  // records written here take 36 words, so adding or removing one means changing that number.
  Out += "010009000003" + RtfLE(s + 36, 4) + "0000" + RtfLE(s, 4) + "0000";
  Out += "050000000b0200000000";
  Out += "050000000c02" + RtfLE(h, 2) + RtfLE(w, 2);
  Out += "05000000090200000000050000000102ffffff000400000007010300";
  // Heights stand before widths, once for the source and once for the target, each in two bytes.
  Out += RtfLE(s, 4) + "430f2000cc000000" + RtfLE(h, 2) + RtfLE(w, 2) + "00000000" + RtfLE(h, 2) + RtfLE(w, 2) + "00000000\r\n";
  AppendHexLines(Out, bytes + 14, size_t(bmp.Size()) - 14);
  Out += "030000000000}\\cell}\r\n";
}

// Types other than EMF and JPEG are stored as PNG. The picture is produced in memory first, so a
// failure leaves Out unchanged.
void WriteRtfPicture(std::string& Out, TGraphic* Graphic, TfrxPictureType Type, double Width, double Height) {
  TMemoryStream data;
  const char* blip = "pngblip";
  if (Type == gpEMF) {
    blip = "emfblip";
    if (auto* own = dynamic_cast<TMetafile*>(Graphic)) {
      // The recording itself, not a copy drawn through another one.
      const bool enhanced = own->Enhanced();
      // Set up before the flag changes, so the caller's metafile gets its own setting back even
      // when saving throws.
      TScopeExit restore([&] { own->SetEnhanced(enhanced); });
      own->SetEnhanced(true);
      own->SaveToStream(&data);
    } else {
      SaveGraphicAs(Graphic, &data, gpEMF);
    }
  } else if (Type == gpJPG) {
    blip = "jpegblip";
    SaveGraphicAs(Graphic, &data, gpJPG);
  } else {
    SaveGraphicAs(Graphic, &data, gpPNG);
  }
  if (data.Size() == 0) throw EInvalidGraphic(u"تصویر به شکل پروندهٔ RTF درنیامد.");
  Out += "{\\sb0\\li0\\sl0\\slmult0 {\\pict\\picw" + RtfNum(Round(Width * RtfUnits::PictureSize)) + "\\pich" +
         RtfNum(Round(Height * RtfUnits::PictureSize)) +
         "\\picscalex98\\picscaley98\\piccropl0\\piccropr0\\piccropt0\\piccropb0\\" + blip + "\r\n";
  AppendHexLines(Out, data.Memory(), size_t(data.Size()));
  Out += "}\\cell}\r\n";
}

// ---------------------------------------------------------------------------------------------
// The document

namespace {

// Writes one document and is then discarded. Output gathers in FOut, while FPage and FRowFactor
// follow the page being written. The passes share the matrix objects' Counter: -1 means not yet
// written, otherwise it is j + 1 for the last grid row j that gave the object a cell.
class TRtfWriter {
 public:
  TRtfWriter(TfrxRTFExport* Export, TStream* Stream) : E(Export), M(Export->Matrix()), FStream(Stream) {}
  void Write();

 private:
  enum TPass { HeaderPass = 3, FooterPass = 2, BodyPass = 1 };

  void Line(const std::string& Text) {
    if (Text.empty()) return;
    FOut += Text;
    FOut += "\r\n";
    Flush(false);
  }
  void Flush(bool All) {
    // An ordinary call waits for 64 KB; a final one writes whatever is there but skips an empty
    // buffer.
    if (FOut.size() < (All ? 1u : 1u << 16)) return;
    FStream->WriteBuffer(FOut.data(), Int64(FOut.size()));
    FOut.clear();
  }
  void WriteTables();
  void WriteInfo();
  void WritePageSetup(Integer Page);
  void WritePass(TPass Pass);
  void WriteRow(TPass Pass, Integer j);
  bool TakesObject(TPass Pass, const TfrxIEMObject* Obj) const;
  bool RowStartsContent(Integer j) const;
  std::string TextCell(TfrxIEMObject* Obj);
  std::string TaggedText(TfrxIEMObject* Obj);
  void PictureCell(std::string& Row, TfrxIEMObject* Obj);

  TfrxRTFExport* E;
  TfrxIEMatrix* M;
  TStream* FStream;
  std::string FOut;
  // Zero-based; it equals the page count once the last page break has been passed.
  Integer FPage = 0;
  // Twips per pixel of height, lowered to LastPageRow for the last page.
  double FRowFactor = RtfUnits::Row;
};

void TRtfWriter::WriteTables() {
  // Entries are kept whole on lines of at most 254 characters.
  auto table = [this](std::string Line, const std::vector<std::string>& Entries) {
    for (const std::string& e : Entries) {
      // An entry longer than the limit is not split; it gets a line of its own.
      if (Line.size() + e.size() > 254) {
        this->Line(Line);
        Line.clear();
      }
      Line += e;
    }
    this->Line(Line + "}");
  };
  std::vector<std::string> fonts;
  // The loop index becomes the "\f" number, so it must agree with what GetFontIndex returns to
  // TextCell.
  for (Integer i = 0; i < E->FontsCount(); ++i)
    fonts.push_back("{\\f" + RtfNum(i) + "\\fcharset" + RtfNum(E->FontCharset(i)) + " " + PrepareRtfText(E->FontName(i)) +
                    ";}");
  table("{\\fonttbl", fonts);
  std::vector<std::string> colours;
  for (Integer i = 0; i < E->ColorsCount(); ++i) colours.push_back(E->ColorEntry(i));
  // The semicolon after "\colortbl" is an empty entry 0, the reader's default colour, so
  // ColorEntry(0) becomes colour 1.
  table("{\\colortbl;", colours);
}

void TRtfWriter::WriteInfo() {
  const String title = E->Report() ? E->Report()->ReportOptions()->Name() : String();
  Word y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  DecodeDate(E->CreationTime(), y, mo, d);
  DecodeTime(E->CreationTime(), h, mi, s, ms);
  char date[80];
  std::snprintf(date, sizeof date, "{\\creatim\\yr%04u\\mo%02u\\dy%02u\\hr%02u\\min%02u}", unsigned(y), unsigned(mo),
                unsigned(d), unsigned(h), unsigned(mi));
  Line("{\\info{\\title " + PrepareRtfText(title) + "}{\\author " + PrepareRtfText(E->Creator()) + "}" + date + "}");
}

void TRtfWriter::WritePageSetup(Integer Page) {
  const TfrxIEMPage* p = M->GetIEPages(Page);
  // A missing page writes no setup, so the reader's current page settings stay.
  if (!p) return;
  // These are section words, so each page can have its own size. A page 794 pixels wide gives
  // 11926 twips and a 10 mm margin gives 565.
  Line("\\pgwsxn" + RtfNum(RtfTwips(p->Width, RtfUnits::PageSize)) + "\\pghsxn" + RtfNum(RtfTwips(p->Height, RtfUnits::PageSize)) +
       "\\marglsxn" + RtfNum(RtfTwips(p->LeftMargin, RtfUnits::Margin)) + "\\margrsxn" +
       RtfNum(RtfTwips(p->RightMargin, RtfUnits::Margin)) + "\\margtsxn" + RtfNum(RtfTwips(p->TopMargin, RtfUnits::Margin)) +
       "\\margbsxn" + RtfNum(RtfTwips(p->BottomMargin, RtfUnits::Margin)));
  if (p->Orientation == poLandscape) Line("\\lndscpsxn");
}

bool TRtfWriter::TakesObject(TPass Pass, const TfrxIEMObject* Obj) const {
  switch (Pass) {
    case HeaderPass: return Obj->Header;
    case FooterPass: return Obj->Footer;
    default:
      // Outside hfText mode the body leaves header and footer objects out; they appear only if
      // Write also runs their passes, which it does for hfPrint.
      return (!Obj->Header && !Obj->Footer) || E->HeaderFooterMode() == TfrxHeaderFooterMode::hfText;
  }
}

// Tells whether an object with visible content begins in row j. It must run before WriteRow
// handles the row, because WriteRow changes the Counter values tested here. Blank text does not
// count, whereas a non-text object always does.
bool TRtfWriter::RowStartsContent(Integer j) const {
  for (Integer c = 1; c <= M->Width() - 2; ++c) {
    const Integer idx = M->GetCell(c, j);
    TfrxIEMObject* o = idx < 0 ? nullptr : M->GetObjectById(idx);
    if (!o || o->Counter != -1 || !TakesObject(BodyPass, o)) continue;
    if (!o->IsText || Trim(o->Memo()->Text()).size() > 0) return true;
  }
  return false;
}

std::string TRtfWriter::TaggedText(TfrxIEMObject* Obj) {
  const TfrxIEMStyle* st = Obj->Style;
  // Escaping comes before tag parsing, so the tag positions refer to the escaped text and each
  // character later needs only Unicode encoding.
  const String escaped = EscapeRtfText(StripTrailingLineBreak(Obj->Memo()->Text()));
  TfrxHTMLTagsList tags;
  tags.SetAllowTags(true);
  tags.SetDefaults(st->Font->Color(), st->Font->Size(), st->Font->Style());
  String parsed = escaped;
  tags.ExpandHTMLTags(parsed);
  std::string out;
  bool bold = false, italic = false, under = false;
  // The run starts in the font's own colour, which the cell's font part has set.
  TColor current = st->Font->Color();
  // Writes a word only when the state changes. The space in each word ends it, so the next letter
  // is not read as part of it.
  auto toggle = [&out](bool On, bool& State, const char* OnWord, const char* OffWord) {
    if (On && !State) out += OnWord;
    if (!On && State) out += OffWord;
    State = On;
  };
  for (Integer l = 0; l < tags.Count(); ++l) {
    TfrxHTMLTags* line = tags.Items(l);
    for (Integer k = 0; k < line->Count(); ++k) {
      const TfrxHTMLTag* t = line->Items(k);
      // Position counts from 1; entries outside the text are skipped so that the index below stays
      // valid.
      if (t->Position < 1 || size_t(t->Position) > escaped.size()) continue;
      toggle(t->Style.Contains(fsBold), bold, "\\b ", "\\b0 ");
      toggle(t->Style.Contains(fsItalic), italic, "\\i ", "\\i0 ");
      toggle(t->Style.Contains(fsUnderline), under, "\\ul ", "\\ul0 ");
      if (t->Color != current) {
        out += "\\cf" + RtfNum(E->GetColorIndex(t->Color)) + " ";
        current = t->Color;
      }
      out += EncodeRtfUnicode(String(1, escaped[size_t(t->Position - 1)]));
    }
  }
  // Resets the character formatting, so the last run's style does not reach the cell mark.
  return out + "\\plain";
}

std::string TRtfWriter::TextCell(TfrxIEMObject* Obj) {
  const TfrxIEMStyle* st = Obj->Style;
  const Integer font = E->GetFontIndex(st->Font->Name(), st->Charset);
  // Font sizes are in half-points: 10 points gives "\fs20".
  std::string f = "\\f" + RtfNum(font) + "\\fs" + RtfNum(2 * st->Font->Size()) + RtfFontStyle(st->Font->Style()) + "\\cf" +
                  RtfNum(E->GetColorIndex(st->Font->Color()));
  // Persian letters are set in the reader's complex-script font: it gets the same face, size
  // and style. Right-to-left text takes the run word too, so a reader orders it as the preview.
  if (Obj->RTL) f += "\\rtlch";
  f += "\\af" + RtfNum(font) + "\\afs" + RtfNum(2 * st->Font->Size());
  if (st->Font->Style().Contains(fsBold)) f += "\\ab";
  if (st->Font->Style().Contains(fsItalic)) f += "\\ai";
  std::string t;
  // Rich text already holds RTF markup, so its braces and backslashes must stay unescaped; only
  // its non-ASCII characters are encoded.
  if (Obj->IsRichText) t = EncodeRtfUnicode(StripTrailingLineBreak(Obj->Memo()->Text()));
  else if (Obj->HTMLTags) t = TaggedText(Obj);
  else t = PrepareRtfText(StripTrailingLineBreak(Obj->Memo()->Text()));
  std::string p;
  // Rich text brings its own paragraph settings, and a blank cell needs none.
  if (!Obj->IsRichText && t.find_first_not_of(" \t\r\n") != std::string::npos) {
    // "\expndtw" takes twips and "\expnd" quarter-points of 5 twips each: a spacing of 1 gives 15
    // and 3.
    const Int64 cs = Round(st->CharSpacing * RtfUnits::CharSpacing);
    const double k = st->GapY + st->LineSpacing - 1;
    // The minus sign after "\sl" makes the line height exact. With 10-point type, a line spacing
    // of 2 and factor 15 it is (13.33 + 2) * 15 * 0.98, or 225 twips.
    p = "\\sb" + RtfNum(k > 0 ? Round(k * FRowFactor) : 0) + "\\li" + RtfNum(Round(st->GapX / 2 * RtfUnits::CellEdge)) +
        "\\fi" + RtfNum(Round(st->ParagraphGap * RtfUnits::CellEdge)) + "\\expnd" + RtfNum(cs / 5) + "\\expndtw" + RtfNum(cs) +
        "\\sl-" + RtfNum(Round((st->Font->Size() * 96.0 / 72 + st->LineSpacing) * FRowFactor * 0.98)) + "\\slmult0";
    if (st->WordBreak) p += "\\hyphauto1\\hyphcaps1";
    if (Obj->RTL) p += "\\rtlpar";
  }
  // The space ends the last control word before the text. The loop below removes the 6 characters
  // of "\par" CR LF for as long as they stand directly before "\cell".
  std::string cell = RtfHAlign(st->HAlign) + "{" + f + p + " " + t + "\\cell}";
  // A rich text's closing paragraph mark would add an empty line to the cell.
  for (size_t at; (at = cell.find("\\par\r\n\\cell")) != std::string::npos;) cell.erase(at, 6);
  return cell;
}

void TRtfWriter::PictureCell(std::string& Row, TfrxIEMObject* Obj) {
  // The bitmap metafile form is made from the bitmap; the other forms from the recorded
  // metafile, or from the bitmap when the matrix drew into one.
  const bool bitmapForm = E->PictureType() == gpBMP;
  TMetafile* mf = Obj->Metafile();
  TGraphic* picture = Obj->Image();
  // A usable recording takes precedence over the image, except in the bitmap form, which needs
  // pixels.
  if (!bitmapForm && mf && !mf->Empty() && mf->Width() > 0 && mf->Height() > 0) picture = mf;
  const bool empty = !picture || picture->Empty() || picture->Width() == 0 || picture->Height() == 0;
  if (!E->ExportPictures() || empty) {
    // A defined cell always gets its cell mark, or the row would be malformed.
    Row += "{\\cell}\r\n";
    return;
  }
  // Only EInvalidGraphic is reworded with the object's name; other exceptions pass through
  // unchanged.
  try {
    if (bitmapForm) WriteRtfBitmapMetafile(Row, Obj->Image(), Obj->Width, Obj->Height);
    else WriteRtfPicture(Row, picture, E->PictureType(), Obj->Width, Obj->Height);
  } catch (const EInvalidGraphic& e) {
    // The user reads which picture and why, in Persian.
    throw EInvalidGraphic(PictureRefusalText(Obj->Name, String(), e.Message()));
  }
}

// Builds the cell definitions in d and the cell contents in row side by side. Every branch that
// adds a "\cellx" must add exactly one "\cell", or contents and columns no longer match.
void TRtfWriter::WriteRow(TPass Pass, Integer j) {
  const double top = M->GetYPosById(j), bottom = M->GetYPosById(j + 1);
  // Written after "\trrh", a positive height is a minimum the row may outgrow, as AutoSize wants;
  // a negative one is exact.
  const Int64 h = Round((bottom - top) * FRowFactor);
  // The grid's columns are in page order from the left: a reader must not mirror the row when
  // its first paragraph reads right to left.
  std::string d = (E->AutoSize() ? "\\ltrrow\\trrh" : "\\ltrrow\\trrh-") + RtfNum(h) + "\\trgaph15";
  // After the last break FPage equals the page count, so it is held to the last page.
  const TfrxIEMPage* page = M->GetIEPages(std::min(FPage, M->GetPagesCount() - 1));
  // The left margin, turned from millimetres into pixels, is the zero point for cell edges. With a
  // 10 mm margin and a grid starting at 0, x0 is 38, so an edge at 238 becomes 200 * 15.05 = 3010.
  const Int64 x0 = Round(M->GetXPosById(0)) + Round((page ? page->LeftMargin : 0) * RtfUnits::Margin / RtfUnits::CellEdge);
  std::string row;
  for (Integer c = 1; c <= M->Width() - 2; ++c) {
    const Integer idx = M->GetCell(c, j);
    if (idx < 0) continue;
    TfrxIEMObject* o = M->GetObjectById(idx);
    if (!o || !TakesObject(Pass, o)) continue;
    Integer x = 0, y = 0, dx = 0, dy = 0;
    M->GetObjectPos(idx, x, y, dx, dy);
    // The right edge spans all the object's columns, since the cell is written at the first one
    // met.
    const std::string right = "\\cellx" + RtfNum(Round((M->GetXPosById(x + dx) - double(x0)) * RtfUnits::CellEdge));
    const TfrxIEMStyle* st = o->Style;
    // Take an object two columns wide and three rows high from row 4. Its first column writes the
    // cell and sets Counter to 5, so its second column is skipped. In row 5 the value 5 differs
    // from 6, so one continuation cell is written and Counter becomes 6.
    if (o->Counter == -1) {
      if (dy > 1) d += "\\clvmgf";
      // White cells stay unfilled. A negative colour is never taken for white, even -1, whose low
      // 24 bits are all set.
      const bool white = st->Color >= 0 && (st->Color & 0xFFFFFF) == 0xFFFFFF;
      if (!white) d += "\\clcbpat" + RtfNum(E->GetColorIndex(st->Color));
      // "\cellx" ends a cell's definition, so its shading, alignment and borders must come before
      // it.
      d += RtfVAlign(st->VAlign) + RtfCellBorders(st, E) + "\\cltxlrtb" + right;
      if (o->IsText) {
        row += TextCell(o);
        row += "\r\n";
      } else {
        PictureCell(row, o);
      }
      o->Counter = j + 1;
    } else if (dy > 1 && o->Counter != j + 1) {
      d += "\\clvmrg" + RtfCellBorders(st, E) + "\\cltxlrtb" + right;
      // The font of this empty cell follows the row height so that its line does not stretch a low
      // row: 90 twips gives "\fs6", and 300 or more gives "\fs20".
      row += "{\\fs" + RtfNum(std::min<Int64>(h / 15, 20)) + "\\cell}\r\n";
      o->Counter = j + 1;
    }
  }
  // A row without cells is left out altogether, definition included.
  if (row.empty()) return;
  Line("\\trowd" + d + "\\pard\\intbl");
  // Each cell already ends in CR LF, so the text goes straight into the buffer; the next Line call
  // flushes it if needed.
  FOut += row;
  Line("\\pard\\intbl{\\trowd" + d + "\\row}");
}

void TRtfWriter::WritePass(TPass Pass) {
  if (M->GetPagesCount() == 1) FRowFactor = RtfUnits::LastPageRow;
  TfrxProgress* progress = E->ShowProgress() ? E->Progress() : nullptr;
  // Stops at Height - 2 because WriteRow also reads the position of line j + 1.
  for (Integer j = 0; j <= M->Height() - 2; ++j) {
    if (progress) {
      progress->Tick();
      // A cancelled export is not finished: nothing of it may stand as the result.
      if (progress->Terminated()) throw EExportTerminated(String());
    }
    // Only the body pass advances pages. At most one break is handled per row, and the FPage test
    // stops the lookup once all breaks are used.
    if (Pass == BodyPass && E->ExportPageBreaks() && FPage < M->GetPagesCount() &&
        M->GetYPosById(j) >= M->GetPageBreak(FPage)) {
      Line("\\pard\\sect");
      ++FPage;
      if (FPage < M->GetPagesCount()) WritePageSetup(FPage);
      // On the last page a 20-pixel row becomes 290 twips instead of 300.
      if (FPage == M->GetPagesCount() - 1) FRowFactor = RtfUnits::LastPageRow;
      // The row at the break is the gap above the next page's first object; a page whose
      // content starts right at its top keeps that row.
      if (!RowStartsContent(j)) continue;
    }
    WriteRow(Pass, j);
  }
}

void TRtfWriter::Write() {
  // Must come first: the font and colour tables precede the text that refers to them by number.
  E->CollectTables();
  Line("{\\rtf1\\ansi");
  WriteTables();
  WriteInfo();
  if (E->ShowProgress() && E->Progress())
    E->Progress()->Execute(std::max(0, M->Height() - 1), ResourceTable()->Get(u"ProgressWait"), true, true);
  FPage = 0;
  WritePageSetup(0);
  FRowFactor = RtfUnits::Row;
  // The header and footer groups must stand before the body text of the section they belong to.
  if (E->HeaderFooterMode() == TfrxHeaderFooterMode::hfPrint) {
    Line("{\\header ");
    WritePass(HeaderPass);
    Line("}");
    Line("{\\footer ");
    WritePass(FooterPass);
    Line("}");
  }
  WritePass(BodyPass);
  Line("}");
  // Without this the last part of the document, up to 64 KB, would never reach the stream.
  Flush(true);
}

}  // namespace

void TfrxRTFExport::WriteDocument(TStream* Stream) { TRtfWriter(this, Stream).Write(); }
