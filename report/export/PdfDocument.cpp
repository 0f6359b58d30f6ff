// The document writer of the PDF export: settings, object numbering and the cross-reference
// table, page contents and page objects, the page tree, the information dictionary, the
// catalogue and the trailer.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>

#include "platform/rtl/Clock.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/os/ShellOpen.h"
#include "platform/ui/controls/Forms.h"
#include "report/export/ExportFileName.h"
#include "report/export/PdfExportFilter.h"
#include "report/export/PdfFonts.h"
#include "report/model/base/Compression.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportUtils.h"
#include "report/model/base/StringTable.h"

TESSOR_IMPLEMENT_CLASS(TfrxPDFPage, TObject)
TESSOR_IMPLEMENT_CLASS(TfrxPDFExport, TfrxCustomExportFilter)

// ---------------------------------------------------------------------------------------------
// Number and object texts

namespace {

// "00" to "99", two characters each.
constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// X rounded to a whole number, halves away from zero (X is finite, |X| <= 1e18).
long long RoundHalfAway(long double X) {
  // Added to 1.5 * 2^63, X comes out rounded to the nearest whole number (halves to even), and
  // the sum's 64-bit significand is that number plus 0xC000000000000000: no conversion through
  // the processor's control word. A half is then moved away from zero; anything else (a reduced
  // precision of the processor) goes the long way.
  constexpr long double Magic = 0x1.8p63L;
  const long double sum = X + Magic;
  static_assert(sizeof(long double) >= 10);
  uint64_t significand;
  std::memcpy(&significand, &sum, sizeof significand);
  long long r = static_cast<long long>(significand - 0xC000000000000000ULL);
  const long double rest = X - (sum - Magic);
  if (rest == 0.5L) return X > 0 ? r + 1 : r;
  if (rest == -0.5L) return X < 0 ? r - 1 : r;
  if (std::fabs(rest) < 0.5L) return r;
  r = static_cast<long long>(X);
  const long double whole = X - static_cast<long double>(r);
  if (whole >= 0.5L)
    ++r;
  else if (whole <= -0.5L)
    --r;
  return r;
}

}  // namespace

char* PutPDFNumber(char* To, Extended Value) {
  // Two decimals, halves away from zero, no "-0.00"; nothing past 1e16 (or not a number): 0.
  const long double x = static_cast<long double>(Value) * 100.0L;
  const long long r = std::fabs(static_cast<double>(x)) <= 1e18 ? RoundHalfAway(x) : 0;
  char* p = To;
  if (r < 0) *p++ = '-';
  const unsigned long long v = r < 0 ? 0ULL - static_cast<unsigned long long>(r) : static_cast<unsigned long long>(r);
  unsigned long long whole = v / 100;
  const size_t cents = size_t(v - whole * 100);
  size_t digits = 1;
  for (unsigned long long t = whole; t >= 10; t /= 10) ++digits;
  char* const point = p + digits;
  // The whole part from its last digits back, two at a time.
  char* q = point;
  while (whole >= 100) {
    const size_t d = size_t(whole % 100);
    whole /= 100;
    q -= 2;
    std::memcpy(q, DigitPairs + 2 * d, 2);
  }
  if (whole >= 10)
    std::memcpy(q - 2, DigitPairs + 2 * whole, 2);
  else
    q[-1] = char('0' + whole);
  *point = '.';
  std::memcpy(point + 1, DigitPairs + 2 * cents, 2);
  return point + 3;
}

String PDFNumber(Extended Value) {
  char buf[24];
  const char* end = PutPDFNumber(buf, Value);
  return String(static_cast<const char*>(buf), end);
}

AnsiString PDFObjectHeader(Integer Number) { return std::to_string(Number) + " 0 obj"; }
AnsiString PDFObjectRef(Integer Number) { return std::to_string(Number) + " 0 R"; }

AnsiString PDFOffsetText(Int64 Offset) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%010lld", static_cast<long long>(Offset));
  return buf;
}

AnsiString NewGUIDText() { return AnsiOf(GUIDToString(NewGuid())); }

String PDFColorComponent(Integer Component) {
  if (Component <= 0) return u"0";
  if (Component >= 255) return u"1";
  const Integer v = Component * 100 / 256;
  String s = u"0.";
  s += Char(u'0' + v / 10);
  s += Char(u'0' + v % 10);
  return s;
}

// ---------------------------------------------------------------------------------------------
// Construction

TfrxPDFExport::TfrxPDFExport(TComponent* AOwner) : TfrxCustomExportFilter(AOwner) {
  FAuthor = u"ViduZozora";
  FSubject = u"ViduZozora PDF export";
  if (Application) FCreator = Application->Title();
  SetFilterDesc(ResourceStringById(8707));
  SetDefaultExt(ResourceStringById(8708));
  FAnnots = std::make_unique<TMemoryStream>();
}

TfrxPDFExport::~TfrxPDFExport() { ResetDocument(); }

String TfrxPDFExport::GetDescription() { return ResourceTable()->Get(u"PDFexport"); }

// ---------------------------------------------------------------------------------------------
// Writing helpers

Integer TfrxPDFExport::AddObject() {
  FXRef.push_back(PDFOffsetText(pdf->Position()));
  return Integer(FXRef.size());
}

void TfrxPDFExport::WriteA(TStream* Stream, const AnsiString& Text) {
  if (!Text.empty()) Stream->WriteBuffer(Text.data(), Int64(Text.size()));
}

void TfrxPDFExport::WriteLineA(TStream* Stream, const AnsiString& Text) {
  AnsiString s = Text;
  s += "\r\n";
  Stream->WriteBuffer(s.data(), Int64(s.size()));
}

namespace {

// The deflate level of the pages' contents (the fonts' streams take the default level).
constexpr int PageContentLevel = 5;

// Page content is plain ASCII: it is narrowed directly, other text goes through the code page.
AnsiString Narrow(const String& Text, bool LineEnd) {
  AnsiString s;
  s.reserve(Text.size() + 2);
  for (Char c : Text) {
    if (c >= 0x80) return AnsiOf(Text) + (LineEnd ? "\r\n" : "");
    s.push_back(char(c));
  }
  if (LineEnd) s += "\r\n";
  return s;
}

}  // namespace

void TfrxPDFExport::Write(TStream* Stream, const String& Text) { WriteA(Stream, Narrow(Text, false)); }

void TfrxPDFExport::WriteLine(TStream* Stream, const String& Text) {
  const AnsiString s = Narrow(Text, true);
  Stream->WriteBuffer(s.data(), Int64(s.size()));
}

void TfrxPDFExport::AddPage(TfrxReportPage* Page, Integer Index) {
  auto p = std::make_unique<TfrxPDFPage>();
  p->Height = double(Page->Height() * 0.75);
  p->Index = Index;
  FPages.push_back(std::move(p));
}

void TfrxPDFExport::ResetDocument() {
  FSpareContent.reset();
  FCompressedContent.reset();
  FPages.clear();
  FPageFonts.clear();
  FFonts.clear();
  FImages.clear();
  FRenderedPictures.clear();
  FKnownMemoLines.clear();
  FSeenMemoKeys.clear();
  FPageImages.clear();
  FXRef.clear();
  FPagesRef.clear();
  FPageResources.clear();
  FPageResourcesRef = 0;
  FFirstMediaBox.clear();
  FLinkDests.clear();
  if (FAnnots) FAnnots->Clear();
}

void TfrxPDFExport::WriteStreamData(TStream* Source, Integer ObjNo) {
  if (FProtection) {
    FSecurity.EncryptStream(Source, pdf, ObjNo);
  } else if (auto* memory = dynamic_cast<TCustomMemoryStream*>(Source)) {
    // A stream in memory (every page's content) is written from where it lies.
    const Int64 at = memory->Position(), size = memory->Size();
    if (at < size) pdf->WriteBuffer(static_cast<const Byte*>(memory->Memory()) + at, size - at);
    memory->SetPosition(size);
  } else {
    pdf->CopyFrom(Source, Source->Size() - Source->Position());
  }
}

AnsiString TfrxPDFExport::EncodeTextString(const String& Text, Integer ObjNo) const {
  return FSecurity.EncodeTextString(Text, ObjNo);
}

// ---------------------------------------------------------------------------------------------
// The export

bool TfrxPDFExport::Start() {
  if (!PrepareExportFileName(this, ResourceStringById(8708))) return false;
  FProtection = !OwnerPassword().empty() || !UserPassword().empty();
  FOwnStream.reset();
  // The file replaces the old one only when the document is complete.
  if (Stream())
    pdf = Stream();
  else {
    FOwnStream = std::make_unique<TSafeFileStream>(FileName());
    pdf = FOwnStream.get();
  }
  ResetDocument();
  FFileID = MD5Hex(NewGUIDText());
  // Also when unprotected: the last export's protection must not encode this one's texts.
  FSecurity.PrepareSecurity(FFileID);
  FPreviewOutline = nullptr;
  if (FOutline && Report() && Report()->PreviewPages()) FPreviewOutline = Report()->PreviewPages()->Outline();
  try {
    WriteLineA(pdf, "%PDF-1.5");
  } catch (...) {
    // No Finish follows a failed start: the file beside the target goes now, not with the filter.
    FOwnStream.reset();
    pdf = nullptr;
    throw;
  }
  AddObject();
  return true;
}

void TfrxPDFExport::PageBackgroundPath(TfrxReportPage* Page) {
  const COLORREF c = ColorToRGB(Page->Color());
  const String rgb = PDFColorComponent(GetRValue(c)) + u" " + PDFColorComponent(GetGValue(c)) + u" " +
                     PDFColorComponent(GetBValue(c));
  const Extended k = 72.0L / 25.4L;
  const Extended l = Page->LeftMargin() * k, b = Page->BottomMargin() * k;
  const Extended r = FWidth - Page->RightMargin() * k, t = FHeight - Page->TopMargin() * k;
  TStream* s = OutStream.get();
  WriteLine(s, u"0 w");
  WriteLine(s, rgb + u" RG");
  WriteLine(s, rgb + u" rg");
  WriteLine(s, PDFNumber(l) + u" " + PDFNumber(b) + u" m");
  WriteLine(s, PDFNumber(r) + u" " + PDFNumber(b) + u" l");
  WriteLine(s, PDFNumber(r) + u" " + PDFNumber(t) + u" l");
  WriteLine(s, PDFNumber(l) + u" " + PDFNumber(t) + u" l");
  WriteLine(s, u"B");
  ForgetGraphicsState();
}

std::unique_ptr<TMemoryStream> TfrxPDFExport::TakeContentStream() {
  std::unique_ptr<TMemoryStream> s = std::move(FSpareContent);
  if (!s) return std::make_unique<TMemoryStream>();
  s->SetSize(0);
  s->SetPosition(0);
  return s;
}

void TfrxPDFExport::StartPage(TfrxReportPage* Page, Integer Index) {
  AddPage(Page, Index);
  FWidth = Page->Width() * 0.75L;
  FHeight = Page->Height() * 0.75L;
  // The driver already places the page's objects from the paper's corner (margins included).
  FMarginLeft = 0;
  FMarginTop = 0;
  OutStream = TakeContentStream();
  FPageFonts.clear();
  FPageImages.clear();
  // A content stream starts with the default graphics state.
  FState = TGraphicsState();
  ForgetStrokedSides();
  FStateStack.clear();
  if (Page->Color() != clNone) PageBackgroundPath(Page);
}

void TfrxPDFExport::ExportObject(TfrxComponent* Obj) {
  auto* view = dynamic_cast<TfrxView*>(Obj);
  if (view && (ExportNotPrintable() || view->Printable())) DrawObjectToPDF(view);
}

void TfrxPDFExport::FinishPage(TfrxReportPage*, Integer) {
  if (!OutStream || !pdf) return;
  const Integer c = AddObject();
  WriteLineA(pdf, PDFObjectHeader(c));
  WriteA(pdf, "<< ");
  TMemoryStream* content = OutStream.get();
  content->SetPosition(0);
  if (FCompressed) {
    if (!FCompressedContent) FCompressedContent = std::make_unique<TMemoryStream>();
    TMemoryStream& z = *FCompressedContent;
    z.SetSize(0);
    z.SetPosition(0);
    // Level 5 measured on the 400-page invoice: contents a tenth smaller than at level 3, the
    // export still about half the time of Qt's writer; levels above give little more.
    CompressStreamAtLevel(content, &z, PageContentLevel);
    WriteLineA(pdf, "/Filter /FlateDecode /Length " + std::to_string(z.Size()) + " /Length1 " +
                        std::to_string(content->Size()) + " >>");
    WriteLineA(pdf, "stream");
    z.SetPosition(0);
    WriteStreamData(&z, c);
    WriteLineA(pdf, "");
  } else {
    WriteLineA(pdf, "/Length " + std::to_string(content->Size()) + " >>");
    WriteLineA(pdf, "stream");
    WriteStreamData(content, c);
    // The content ends with its own line end; an empty content gets one so the keyword stands
    // on a line of its own.
    if (content->Size() == 0) WriteLineA(pdf, "");
  }
  WriteLineA(pdf, "endstream");
  WriteLineA(pdf, "endobj");
  FSpareContent = std::move(OutStream);

  for (TfrxPDFFont* f : FPageFonts) {
    if (f->Saved) continue;
    f->Reference = AddObject();
    f->Saved = true;
  }
  // The page's resources go in an object of their own, which the pages after it that draw with
  // the same fonts and images share (most of a long report's do).
  AnsiString resources = "<<\r\n/Font << ";
  for (TfrxPDFFont* f : FPageFonts) resources += f->Name + " " + PDFObjectRef(f->Reference) + " ";
  resources += ">>\r\n";
  FPageFonts.clear();
  if (!FPageImages.empty()) {
    resources += "/XObject << ";
    for (Integer image : FPageImages) resources += "/Im" + std::to_string(image) + " " + PDFObjectRef(image) + " ";
    resources += ">>\r\n";
  }
  FPageImages.clear();
  resources += ">>";
  if (resources != FPageResources || FPageResourcesRef == 0) {
    FPageResources = std::move(resources);
    FPageResourcesRef = AddObject();
    WriteLineA(pdf, PDFObjectHeader(FPageResourcesRef));
    WriteLineA(pdf, FPageResources);
    WriteLineA(pdf, "endobj");
  }
  const Integer p = AddObject();
  FPagesRef.push_back(p);
  WriteLineA(pdf, PDFObjectHeader(p));
  WriteLineA(pdf, "<<");
  WriteLineA(pdf, "/Type /Page");
  WriteLineA(pdf, "/Parent 1 0 R");
  // The first page's size goes on the page tree, which the pages of that size take it from.
  const String mediaBox = u"/MediaBox [0 0 " + PDFNumber(FWidth) + u" " + PDFNumber(FHeight) + u" ]";
  if (FPagesRef.size() == 1) FFirstMediaBox = mediaBox;
  if (mediaBox != FFirstMediaBox) WriteLine(pdf, mediaBox);
  if (FAnnots->Size() > 0) {
    WriteLineA(pdf, "/Annots [");
    FAnnots->SaveToStream(pdf);
    WriteLineA(pdf, "]");
    FAnnots->Clear();
  }
  WriteLineA(pdf, "/Resources " + PDFObjectRef(FPageResourcesRef) + " /Contents " + PDFObjectRef(c));
  WriteLineA(pdf, ">>");
  WriteLineA(pdf, "endobj");
}

namespace {

String Two(Word v) {
  String s;
  s += Char(u'0' + v / 10 % 10);
  s += Char(u'0' + v % 10);
  return s;
}

}  // namespace

void TfrxPDFExport::Finish() {
  if (!pdf) return;
  // Called by the driver from its error handler too: a failed or cancelled export must not
  // replace the file.
  const bool failed = std::current_exception() != nullptr;
  try {
    WriteFontFiles();
    for (auto& f : FFonts)
      if (f->Saved) WriteFonts(f.get());
    WritePageTree();
    const Integer info = WriteInfo();
    Integer outlineRoot = 0;
    if (FOutline) WriteOutline(outlineRoot);
    Integer dests = 0;
    WriteDestinations(dests);
    const Integer catalog = WriteCatalog(outlineRoot, dests);
    WriteTrailer(catalog, info);
  } catch (...) {
    ResetDocument();
    OutStream.reset();
    FOwnStream.reset();
    pdf = nullptr;
    throw;
  }
  ResetDocument();
  OutStream.reset();
  bool opened = false;
  if (auto* file = dynamic_cast<TSafeFileStream*>(FOwnStream.get())) {
    if (!failed) {
      try {
        file->Commit();
      } catch (...) {
        FOwnStream.reset();
        pdf = nullptr;
        throw;
      }
      opened = true;
    }
  }
  FOwnStream.reset();
  pdf = nullptr;
  if (opened && FOpenAfterExport && !Stream()) ShellOpenDocument(FileName());
}

void TfrxPDFExport::WritePageTree() {
  FPagesNumber = 1;
  FXRef[0] = PDFOffsetText(pdf->Position());
  WriteLineA(pdf, PDFObjectHeader(1));
  WriteLineA(pdf, "<<");
  WriteLineA(pdf, "/Type /Pages");
  WriteA(pdf, "/Kids [");
  for (Integer ref : FPagesRef) WriteA(pdf, std::to_string(ref) + " 0 R ");
  WriteLineA(pdf, "]");
  WriteLineA(pdf, "/Count " + std::to_string(FPagesRef.size()));
  if (!FFirstMediaBox.empty()) WriteLine(pdf, FFirstMediaBox);
  WriteLineA(pdf, ">>");
  WriteLineA(pdf, "endobj");
}

Integer TfrxPDFExport::WriteInfo() {
  const Integer i = AddObject();
  WriteLineA(pdf, PDFObjectHeader(i));
  WriteLineA(pdf, "<<");
  WriteLineA(pdf, "/Title " + EncodeTextString(FTitle, i));
  WriteLineA(pdf, "/Author " + EncodeTextString(FAuthor, i));
  WriteLineA(pdf, "/Subject " + EncodeTextString(FSubject, i));
  WriteLineA(pdf, "/Keywords " + EncodeTextString(FKeywords, i));
  WriteLineA(pdf, "/Creator " + EncodeTextString(FCreator, i));
  WriteLineA(pdf, "/Producer " + EncodeTextString(FProducer, i));
  Word y, mo, d, h, mi, s, ms;
  const TDateTime now = Now();
  DecodeDate(now, y, mo, d);
  DecodeTime(now, h, mi, s, ms);
  const String date = u"D:" + Two(y / 100) + Two(y) + Two(mo) + Two(d) + Two(h) + Two(mi) + Two(s);
  if (FProtection) {
    // Dates are text strings: encrypted like the others.
    WriteLineA(pdf, "/CreationDate (" + FSecurity.EncryptString(AnsiOf(date), i) + ")");
    WriteLineA(pdf, "/ModDate (" + FSecurity.EncryptString(AnsiOf(date), i) + ")");
  } else {
    WriteLine(pdf, u"/CreationDate (" + date + u")");
    WriteLine(pdf, u"/ModDate (" + date + u")");
  }
  WriteLineA(pdf, ">>");
  WriteLineA(pdf, "endobj");
  return i;
}

Integer TfrxPDFExport::WriteCatalog(Integer OutlineRoot, Integer Dests) {
  const Integer r = AddObject();
  WriteLineA(pdf, PDFObjectHeader(r));
  WriteLineA(pdf, "<<");
  WriteLineA(pdf, "/Type /Catalog");
  // OpenType font files came with version 1.6; the header was written before the fonts were known.
  if (std::any_of(FFonts.begin(), FFonts.end(), [](const auto& f) { return f->Saved && f->OpenTypeCff; }))
    WriteLineA(pdf, "/Version /1.6");
  WriteLineA(pdf, "/Pages " + PDFObjectRef(FPagesNumber));
  // An outline without entries is not named: a reference to object 0 is no object.
  WriteLineA(pdf, OutlineRoot ? "/PageMode /UseOutlines" : "/PageMode /UseNone");
  if (OutlineRoot) WriteLineA(pdf, "/Outlines " + PDFObjectRef(OutlineRoot));
  if (Dests) WriteLineA(pdf, "/Dests " + PDFObjectRef(Dests));
  WriteLineA(pdf, "/ViewerPreferences <<");
  if (!FTitle.empty()) WriteLineA(pdf, "/DisplayDocTitle true");
  if (FHideToolbar) WriteLineA(pdf, "/HideToolbar true");
  if (FHideMenubar) WriteLineA(pdf, "/HideMenubar true");
  if (FHideWindowUI) WriteLineA(pdf, "/HideWindowUI true");
  if (FFitWindow) WriteLineA(pdf, "/FitWindow true");
  if (FCenterWindow) WriteLineA(pdf, "/CenterWindow true");
  if (!FPrintScaling) WriteLineA(pdf, "/PrintScaling /None");
  WriteLineA(pdf, ">>");
  WriteLineA(pdf, ">>");
  WriteLineA(pdf, "endobj");
  return r;
}

void TfrxPDFExport::WriteTrailer(Integer Catalog, Integer Info) {
  FStartXRef = pdf->Position();
  WriteLineA(pdf, "xref");
  WriteLineA(pdf, "0 " + std::to_string(FXRef.size() + 1));
  // Each entry is 20 bytes with its two-byte line end.
  WriteA(pdf, "0000000000 65535 f\r\n");
  AnsiString table;
  table.reserve(FXRef.size() * 20);
  for (const AnsiString& e : FXRef) table += e + " 00000 n\r\n";
  WriteA(pdf, table);
  WriteLineA(pdf, "trailer");
  WriteLineA(pdf, "<<");
  WriteLineA(pdf, "/Size " + std::to_string(FXRef.size() + 1));
  WriteLineA(pdf, "/Root " + PDFObjectRef(Catalog));
  WriteLineA(pdf, "/Info " + PDFObjectRef(Info));
  WriteLineA(pdf, "/ID [<" + FFileID + "><" + FFileID + ">]");
  if (FProtection) WriteA(pdf, FSecurity.EncryptionDictionary());
  WriteLineA(pdf, ">>");
  WriteLineA(pdf, "startxref");
  WriteLineA(pdf, std::to_string(FStartXRef));
  WriteLineA(pdf, "%%EOF");
}
