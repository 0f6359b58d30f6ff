// TfrxRTFExport: settings, the export's steps (Start, pages, objects, Finish), the document's
// font and colour tables, and rich-text objects renumbered onto them.
#include "report/export/RtfExport.h"

#include <exception>

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Colors.h"
#include "platform/os/ShellOpen.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeGuards.h"
#include "report/engine/ExportDriver.h"
#include "report/engine/ProgressWindow.h"
#include "report/export/ExportFileName.h"
#include "report/export/ExportMatrix.h"
#include "report/export/RtfDocumentWriter.h"
#include "report/export/RtfParseTree.h"
#include "report/model/document/Bands.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportUtils.h"
#include "report/model/base/StringTable.h"
#include "report/model/base/TextTags.h"

TESSOR_IMPLEMENT_CLASS(TfrxRTFExport, TfrxCustomExportFilter)

TfrxRTFExport::TfrxRTFExport(TComponent* AOwner) : TfrxCustomExportFilter(AOwner) {
  // Ids 8504 and 8505 also serve as the save dialog's filter and default extension in the options
  // window, so a change to either string shows in both places.
  SetFilterDesc(ResourceStringById(8504));
  SetDefaultExt(ResourceStringById(8505));
}

TfrxRTFExport::~TfrxRTFExport() = default;

String TfrxRTFExport::GetDescription() { return ResourceTable()->Get(u"RTFexport"); }

// ---------------------------------------------------------------------------------------------
// Tables

std::string TfrxRTFExport::RtfColorEntry(TColor Color) {
  // A COLORREF keeps red in its low byte, then green, then blue, so 0x0000FF gives
  // "\red255\green0\blue0;". The closing semicolon is part of the entry and so of the key in
  // FColorIndex.
  const COLORREF rgb = Color == clNone ? 0xFFFFFF : ColorToRGB(Color);
  return "\\red" + std::to_string(rgb & 0xFF) + "\\green" + std::to_string((rgb >> 8) & 0xFF) + "\\blue" +
         std::to_string((rgb >> 16) & 0xFF) + ";";
}

// The entry's text is the key, so equal colours share one index. Numbers start at 1 because \cf0
// means the default colour in RTF: with three entries filed, a new one gets 4 and stands at
// FColorTable[3]. ColorEntry counts from 0, so it takes this result minus one.
Integer TfrxRTFExport::GetColorIndex(const std::string& Entry) {
  auto [it, added] = FColorIndex.try_emplace(Entry, Integer(FColorTable.size()) + 1);
  if (added) FColorTable.push_back(Entry);
  return it->second;
}

// Font numbers start at 0, unlike colour numbers, so the result goes straight into FontName and
// FontCharset. The name alone is the key: a second request with another Charset returns the old
// index and leaves the table as it is.
Integer TfrxRTFExport::GetFontIndex(const String& Name, Integer Charset) {
  auto [it, added] = FFontIndex.try_emplace(Name, Integer(FFontTable.size()));
  if (added) {
    // The two vectors grow in step, because one index reads both the name and the character set.
    FFontTable.push_back(Name);
    FCharsetTable.push_back(Charset);
  }
  return it->second;
}

// The maps hold positions in the vectors, so all five containers have to be emptied together. A
// map that kept its entries would hand out indexes into an empty table.
void TfrxRTFExport::ClearTables() {
  FFontTable.clear();
  FCharsetTable.clear();
  FFontIndex.clear();
  FColorTable.clear();
  FColorIndex.clear();
}

namespace {

// Serialised rich text back to 7-bit RTF: UTF-8 sequences become unicode escapes.
String SevenBitRtf(const std::string& Bytes) { return FromAscii(EncodeRtfUnicode(FromUtf8(Bytes))); }

// Moves the \f words of the paragraphs from the text's own font numbers to the document's. Words
// must hold nothing but control words, since the cast below is unchecked.
void RenumberFonts(TGmlRtf& Doc, const TGmlNodeList& Words, TfrxRTFExport* Export) {
  // One flag per word keeps a word from being renumbered twice. If the text's font 0 becomes 1 and
  // its font 1 becomes 5, a word \f0 turns into \f1 in the first round and would go on to \f5 in
  // the second without the flag.
  std::vector<bool> changed(Words.size());
  for (Integer i = 0; i < Doc.FontsCount(); ++i) {
    const TGmlRtfFont* font = Doc.Font(i);
    const Integer old = font->Index();
    Integer now = 0;
    try {
      now = Export->GetFontIndex(FromUtf8(font->Name()), font->Charset());
    } catch (const Exception&) {
      // A font that cannot be filed falls back to the document's first font, and the other fonts
      // are still renumbered.
      now = 0;
    }
    for (size_t k = 0; k < Words.size(); ++k) {
      auto* w = static_cast<TGmlRtfControl*>(Words[k]);
      if (!changed[k] && w->HasValue() && w->Value() == old) {
        w->SetValue(now);
        changed[k] = true;
      }
    }
  }
}

// Does for \cf words what RenumberFonts does for \f, with the same guard against renumbering a
// word twice.
void RenumberColours(TGmlRtf& Doc, const TGmlNodeList& Words, TfrxRTFExport* Export) {
  std::vector<bool> changed(Words.size());
  for (Integer i = 0; i < Doc.ColorsCount(); ++i) {
    // Color's Serialize leaves out the semicolon. It is added here so that the key equals the one
    // RtfColorEntry builds, and a colour used both in a rich text and in a cell style is filed
    // once.
    const Integer now = Export->GetColorIndex(Doc.Color(i)->Serialize() + ";");
    for (size_t k = 0; k < Words.size(); ++k) {
      auto* w = static_cast<TGmlRtfControl*>(Words[k]);
      // Colour i of the parsed list answers to \cf(i+1), so \cf2 takes the new number of Color(1).
      // \cf0 matches no entry and stays the default colour.
      if (!changed[k] && w->HasValue() && w->Value() == i + 1) {
        w->SetValue(now);
        changed[k] = true;
      }
    }
  }
}

}  // namespace

String TfrxRTFExport::RemapRichText(const String& Text) {
  if (Text.empty()) return String();
  try {
    // The text stays in UTF-8 while it is parsed: no character is lost to a code page.
    TGmlRtf doc(ToUtf8(Text));
    // The first \pard marks where the header with its font and colour tables ends and the
    // paragraphs begin.
    TGmlRtfNode* first = doc.Root()->Find("pard");
    if (!first) throw Exception(u"RTF text in a memo does not contain \\pard tags");
    auto* parent = static_cast<TGmlRtfNode*>(first->Parent());
    // The position has to be read before the removal below, which destroys first. Afterwards the
    // node that followed it has moved down to the same index.
    const Integer at = first->SelfSubIndex();
    // FindAll has collected the whole list before the first node goes, so the tree is not changed
    // during the walk. The words are dropped because \pard resets paragraph properties, and that
    // includes the mark that a paragraph belongs to a table.
    for (TGmlRtfNode* p : doc.Root()->FindAll("pard")) p->Remove(true);
    // The paragraphs: what followed the first paragraph reset in its group.
    TGmlNodeList content = at < parent->NodesCount() ? parent->Select(at, -1) : TGmlNodeList();
    // The closing paragraph mark would leave an empty line at the end of the cell.
    size_t last = content.size();
    // Texts of blanks and line breaks are stepped over to reach the last node that matters, so
    // "\par" followed by a line break is still recognised as the closing mark.
    while (last > 0 && dynamic_cast<TGmlRtfText*>(content[last - 1]) &&
           content[last - 1]->Body().find_first_not_of(" \r\n") == std::string::npos)
      --last;
    // One mark at most is taken out, so further empty lines at the end of the text survive. Only
    // the pointer leaves the list; the node still belongs to doc.
    if (last > 0 && dynamic_cast<TGmlRtfControl*>(content[last - 1]) && content[last - 1]->Header() == "par")
      content.erase(content.begin() + std::ptrdiff_t(last - 1));
    TGmlNodeList fonts, colours;
    for (TGmlRtfNode* n : content) {
      for (TGmlRtfNode* f : n->FindAll("f")) fonts.push_back(f);
      for (TGmlRtfNode* c : n->FindAll("cf")) colours.push_back(c);
    }
    // Both steps change the nodes in place, so they have to run before the content is serialised.
    RenumberFonts(doc, fonts, this);
    RenumberColours(doc, colours, this);
    // The braces make the content a group of its own, which keeps its formatting from running on
    // into what follows the cell.
    std::string out = "{";
    TGmlRtfNode::SerializeList(out, content);
    out += "}";
    return SevenBitRtf(out);
  } catch (const Exception& e) {
    // The message stands in the cell as text, never as RTF of its own.
    return u"{" + FromAscii(PrepareRtfText(e.Message())) + u"}";
  }
}

// Works by side effect: the indexes returned here are dropped, and a later request for the same
// font or colour finds the entry already filed. Objects without text still file their fill and
// frame colours.
void TfrxRTFExport::CollectTables() {
  for (Integer i = 0; i < FMatrix->GetObjectsCount(); ++i) {
    TfrxIEMObject* o = FMatrix->GetObjectById(i);
    o->Counter = -1;
    const TfrxIEMStyle* st = o->Style;
    GetColorIndex(st->Color);
    GetColorIndex(st->FrameColor);
    if (!o->IsText) continue;
    if (o->IsRichText) {
      TfrxWideStrings remapped;
      // The remapped text replaces the memo's own, so the object then carries the document's font
      // and colour numbers. A second run over the same matrix would take those numbers for the
      // text's own.
      remapped.SetText(RemapRichText(o->Memo()->Text()));
      o->SetMemo(&remapped);
    }
    // Every cell names its font and font colour; rich text and tagged text too.
    GetColorIndex(st->Font->Color());
    GetFontIndex(st->Font->Name(), st->Charset);
    if (o->HTMLTags && !o->IsRichText) {
      // The colours of inline tags are in the table before it is written.
      TfrxHTMLTagsList tags;
      tags.SetAllowTags(true);
      tags.SetDefaults(st->Font->Color(), st->Font->Size(), st->Font->Style());
      String text = EscapeRtfText(StripTrailingLineBreak(o->Memo()->Text()));
      tags.ExpandHTMLTags(text);
      for (Integer l = 0; l < tags.Count(); ++l)
        for (Integer k = 0; k < tags.Items(l)->Count(); ++k) GetColorIndex(tags.Items(l)->Items(k)->Color);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The export

void TfrxRTFExport::SetUpMatrix() {
  FMatrix = std::make_unique<TfrxIEMatrix>();
  FMatrix->ShowProgress = ShowProgress();
  FMatrix->Inaccuracy = FWysiwyg ? 0.5 : 10;
  FMatrix->RotatedAsImage = true;
  FMatrix->RichText = true;
  FMatrix->PlainRich = false;
  FMatrix->AreaFill = true;
  FMatrix->CropAreaFill = true;
  FMatrix->DeleteHTMLTags = false;
  FMatrix->BackgroundImage = false;
  FMatrix->Background = false;
  FMatrix->Printable = ExportNotPrintable();
  FMatrix->EMFPictures = FPictureType != gpBMP;
}

// The matrix is created once the file name is settled. If that step fails, FMatrix stays null and
// ExportObject, FinishPage and Finish return at once.
bool TfrxRTFExport::Start() {
  if (!PrepareExportFileName(this, ResourceStringById(8505))) return false;
  FFirstPage = true;
  FCurrentPage = 0;
  SetUpMatrix();
  ClearTables();
  return true;
}

void TfrxRTFExport::StartPage(TfrxReportPage*, Integer) {
  ++FCurrentPage;
  FFirstPage = false;
}

// Page header and footer bands are handed to the matrix separately and do not become ordinary
// objects. Of the views, memos go in whatever the picture setting is, while the others need
// FExportPictures.
void TfrxRTFExport::ExportObject(TfrxComponent* Obj) {
  if (!FMatrix) return;
  if (auto* header = dynamic_cast<TfrxPageHeader*>(Obj)) {
    FMatrix->SetPageHeader(header);
    return;
  }
  if (auto* footer = dynamic_cast<TfrxPageFooter*>(Obj)) {
    FMatrix->SetPageFooter(footer);
    return;
  }
  auto* view = dynamic_cast<TfrxView*>(Obj);
  if (!view || (!view->Printable() && !ExportNotPrintable())) return;
  if (dynamic_cast<TfrxCustomMemoView*>(view) || FExportPictures) FMatrix->AddObject(view);
}

void TfrxRTFExport::FinishPage(TfrxReportPage* Page, Integer Index) {
  if (!FMatrix) return;
  FMatrix->AddPage(Page->Orientation(), Page->Width(), Page->Height(), Page->LeftMargin(), Page->TopMargin(),
                   Page->RightMargin(), Page->BottomMargin(), Page->MirrorMargins(), Index);
}

// The guard is set up before any other return, so the matrix, the progress window and the tables
// are released on success, on a failure in WriteDocument and on the early exit for a pending
// exception.
void TfrxRTFExport::Finish() {
  if (!FMatrix) return;
  TScopeExit cleanup([this] {
    FMatrix.reset();
    FProgress.reset();
    ClearTables();
  });
  // Called from the driver's error handler too: a failed or cancelled export writes nothing.
  if (std::current_exception()) return;
  // WriteDocument expects a prepared matrix, so this comes before both ways of writing.
  FMatrix->Prepare();
  if (ShowProgress()) FProgress = std::make_unique<TfrxProgress>(nullptr);
  // With a stream set, the document goes there, and no file is created or opened.
  if (Stream()) {
    WriteDocument(Stream());
    return;
  }
  // The file appears only when the whole document has been written.
  TSafeFileStream file(FileName());
  WriteDocument(&file);
  file.Commit();
  if (FOpenAfterExport && !SlaveExport()) ShellOpenDocument(FileName());
}

// ---------------------------------------------------------------------------------------------
// Registration

void InitRtfExportUnit() {
  // The flag makes repeated calls harmless: the properties and the class are registered once.
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterClassProps<TfrxRTFExport>([](TPropRegistrar<TfrxRTFExport>& r) {
    using T = TfrxRTFExport;
    // The defaults here match the initial values of the fields declared in TfrxRTFExport. Change
    // both together.
    r.Property(u"PictureType", &T::PictureType, &T::SetPictureType).Default(gpPNG);
    r.Property(u"ExportPageBreaks", &T::ExportPageBreaks, &T::SetExportPageBreaks).Default(true);
    r.Property(u"ExportPictures", &T::ExportPictures, &T::SetExportPictures).Default(true);
    r.Property(u"OpenAfterExport", &T::OpenAfterExport, &T::SetOpenAfterExport).Default(false);
    r.Property(u"Wysiwyg", &T::Wysiwyg, &T::SetWysiwyg).Default(true);
    r.Property(u"Creator", &T::Creator, &T::SetCreator);
    r.Property(u"SuppressPageHeadersFooters", &T::SuppressPageHeadersFooters, &T::SetSuppressPageHeadersFooters)
        .Default(false);
    r.Property(u"HeaderFooterMode", &T::HeaderFooterMode, &T::SetHeaderFooterMode).Default(TfrxHeaderFooterMode::hfText);
    r.Property(u"AutoSize", &T::AutoSize, &T::SetAutoSize).Default(false);
  });
  RegisterClass(TfrxRTFExport::StaticClass());
}

void DoneRtfExportUnit() {}
