// TfrxHTMLExport: settings, the export's steps (Start, pages, objects, Finish), the names of the
// files it writes, and the staging of those files until the export has succeeded.
#include "report/export/HtmlExport.h"

#include <algorithm>
#include <cerrno>
#include <exception>

#include "platform/classes/TypInfo.h"
#include "platform/os/ShellOpen.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "report/engine/ExportDriver.h"
#include "report/engine/ProgressWindow.h"
#include "report/export/ExportFileName.h"
#include "report/export/ExportMatrix.h"
#include "report/export/HtmlPageWriter.h"
#include "report/model/document/LineView.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportOptions.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportUtils.h"
#include "report/model/base/StringTable.h"

TESSOR_IMPLEMENT_CLASS(TfrxHTMLExport, TfrxCustomExportFilter)

const char16_t* const HTMLGeneratorMeta =
    u"<meta name=Generator content=\"ViduZozora 4.0 https://www.viduzozora.example/\">";

// The begin lines stop inside an open head and the end lines close body and html, so whoever
// writes a document must supply what lies between.
TfrxHTMLExport::TfrxHTMLExport(TComponent* AOwner)
    : TfrxCustomExportFilter(AOwner),
      FHTMLDocumentBegin(std::make_unique<TStringList>()),
      FHTMLDocumentBody(std::make_unique<TStringList>()),
      FHTMLDocumentEnd(std::make_unique<TStringList>()) {
  FHTMLDocumentBegin->Add(u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
  FHTMLDocumentBegin->Add(u"<html><head>");
  FHTMLDocumentBegin->Add(u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
  FHTMLDocumentBegin->Add(HTMLGeneratorMeta);
  FHTMLDocumentEnd->Add(u"</body></html>");
  SetFilterDesc(ResourceStringById(8210));
  SetDefaultExt(ResourceStringById(8211));
  SetFiles(new TStringList());
}

TfrxHTMLExport::~TfrxHTMLExport() = default;

String TfrxHTMLExport::GetDescription() { return ResourceTable()->Get(u"HTMLexport"); }

// ---------------------------------------------------------------------------------------------
// Names

String TfrxHTMLExport::BaseName() const { return ChangeFileExt(ExtractFileName(FileName()), String()); }

// For out/rep.html, pictures in the same folder give the prefix "out/rep." and so files like
// out/rep.1.html; otherwise it is the folder out/rep.files with a trailing delimiter. Absolute
// links make the disk path absolute as well.
String TfrxHTMLExport::OutputFolderPrefix() const {
  const String f = FileName();
  const String absFolder = FAbsLinks ? ExtractFilePath(ExpandFileName(f)) + BaseName() : String();
  if (FPicsInSameFolder) return FAbsLinks ? absFolder + u"." : ChangeFileExt(f, u".");
  return (FAbsLinks ? absFolder + u".files" : ChangeFileExt(f, u".files")) + PathDelim;
}

// Must lead to the files of OutputFolderPrefix, seen from the linking document. Numbered pages and
// the navigator's main.html already lie inside the .files folder, so their relative links need no
// prefix; a single document lies beside it and needs rep.files/. The same-folder test comes first
// because those names carry the base name in every mode.
String TfrxHTMLExport::LinkPrefix() const {
  if (FPicsInSameFolder) return BaseName() + u".";
  if (FMultipage) return String();
  if (FAbsLinks) return ExtractFilePath(ExpandFileName(FileName())) + BaseName() + u".files/";
  if (FNavigator) return String();
  return BaseName() + u".files/";
}

// Relative to the export file's own folder: unlike LinkPrefix, it ignores the multipage, navigator
// and absolute link settings.
String TfrxHTMLExport::FrameFolderPrefix() const {
  return FPicsInSameFolder ? BaseName() + u"." : BaseName() + u".files/";
}

String TfrxHTMLExport::DocumentTitle() const {
  const String name = Report() ? Report()->ReportOptions()->Name() : String();
  if (!name.empty()) return name;
  const String file = Report() ? Report()->FileName() : String();
  // An unsaved report takes the export file's name.
  return ChangeFileExt(ExtractFileName(file.empty() ? FileName() : file), String());
}

// ---------------------------------------------------------------------------------------------
// Output files

TStream* TfrxHTMLExport::NewOutputFile(const String& FileName, bool Picture) {
  Files()->Add(FileName);
  FOutput.push_back(TOutputFile{FileName, std::make_unique<TMemoryStream>(), Picture});
  return FOutput.back().Data.get();
}

void TfrxHTMLExport::DiscardOutputFiles() { FOutput.clear(); }

// Relies on FinishPage numbering its files from 1, which holds because Start resets FCurrentPage
// and StartPage raises it before the page is written.
String TfrxHTMLExport::EntryFileName() const {
  return FMultipage && !FNavigator ? OutputFolderPrefix() + u"1.html" : FileName();
}

void TfrxHTMLExport::CommitOutputFiles() {
  TScopeExit discard([this] { DiscardOutputFiles(); });
  // Pictures first, then the documents that show them, and last the one a reader opens first:
  // once it is replaced, every file it leads to is new too.
  const String entry = EntryFileName();
  // Stable, so files keep their creation order within a group: 1.html, a.png, 2.html becomes
  // a.png, 1.html, 2.html and then, with 1.html as the entry, a.png, 2.html, 1.html.
  std::stable_partition(FOutput.begin(), FOutput.end(), [](const TOutputFile& f) { return f.Picture; });
  std::stable_partition(FOutput.begin(), FOutput.end(), [&](const TOutputFile& f) { return f.FileName != entry; });
  // Every file is written beside its target first; the targets are replaced only once all of
  // them are complete, so that a full disk or a failed file leaves the old set whole.
  std::vector<std::unique_ptr<TSafeFileStream>> files;
  try {
    // What exports to this name killed part way left is cleared once here, not file by file.
    RemoveAbandonedExportFiles(ExtractFileDir(FileName()), ExtractFileName(FileName()), String());
    if (FPicsInSameFolder)
      RemoveAbandonedExportFiles(ExtractFileDir(FileName()), BaseName() + u".", String());
    else
      RemoveAbandonedExportFiles(ExtractFileDir(OutputFolderPrefix()), String(), String());
    for (TOutputFile& f : FOutput) {
      const String dir = ExtractFileDir(f.FileName);
      if (!dir.empty() && !DirectoryExists(dir) && !ForceDirectories(dir))
        throw EFCreateError(u"Cannot create folder \"" + dir + u"\". " + SysErrorMessage(errno));
      files.push_back(std::make_unique<TSafeFileStream>(f.FileName));
      f.Data->SetPosition(0);
      files.back()->CopyFrom(f.Data.get(), f.Data->Size());
      // Closed now, so that a document of many pages holds no handle per page.
      files.back()->Seal();
      // Freed at once, so memory falls as the files go to disk instead of holding the whole export
      // to the end.
      f.Data.reset();
    }
  } catch (const Exception& e) {
    // No target has been replaced up to here, so each of these failures can carry that message.
    // CommitExportFiles stays outside the try because it does replace them.
    throw EWriteError(NothingReplacedMessage(e.Message()));
  }
  CommitExportFiles(files, FileName());
}

// Name is joined to two prefixes, one for the file on disk and one for the link in the document;
// the link is what the caller gets.
String TfrxHTMLExport::SavePicture(TGraphic* Graphic, const String& Name) {
  TStream* s = NewOutputFile(OutputFolderPrefix() + Name, true);
  SaveGraphicAs(Graphic, s, FPictureType);
  return URLPathText(LinkPrefix() + Name);
}

// ---------------------------------------------------------------------------------------------
// The export

void TfrxHTMLExport::SetUpMatrix() {
  FMatrix = std::make_unique<TfrxIEMatrix>();
  FMatrix->Report = Report();
  FMatrix->Inaccuracy = 0.5;
  FMatrix->RotatedAsImage = true;
  FMatrix->FramesOptimization = true;
  FMatrix->Background = FBackground;
  FMatrix->BackgroundImage = false;
  FMatrix->Printable = ExportNotPrintable();
  FMatrix->RichText = true;
  FMatrix->PlainRich = true;
  FMatrix->EmptyLines = FEmptyLines;
  // A multipage export prepares the matrix once per page, which would open a progress window each
  // time.
  FMatrix->ShowProgress = ShowProgress() && !FMultipage;
}

bool TfrxHTMLExport::Start() {
  Files()->Clear();
  DiscardOutputFiles();
  FBackImages.clear();
  if (SlaveExport()) {
    // A slave export is forced into one document with its pictures beside it under the same base
    // name, and nothing is opened afterwards.
    FOpenAfterExport = FNavigator = FMultipage = FBackground = false;
    FExportPictures = FPicsInSameFolder = true;
  }
  if (!PrepareExportFileName(this, ResourceStringById(8211))) return false;
  FCurrentPage = 0;
  FPicturesCount = 0;
  SetUpMatrix();
  // A caller's stream takes a single document, so the settings that would need further files are
  // switched off.
  if (Stream()) FMultipage = FExportPictures = FNavigator = false;
  return true;
}

void TfrxHTMLExport::StartPage(TfrxReportPage*, Integer) {
  ++FCurrentPage;
  // One file per page keeps only its own page's background.
  if (FMultipage) FBackImages.clear();
  // One empty slot per page, so FBackImages.back() in ExportObject belongs to the current page,
  // and a page without a background still keeps its place.
  FBackImages.emplace_back();
}

void TfrxHTMLExport::ExportObject(TfrxComponent* Obj) {
  auto* view = dynamic_cast<TfrxView*>(Obj);
  if (!view || !FMatrix) return;
  if (!ExportNotPrintable() && !view->Printable()) return;
  // Text and line views are exported in either case, other views only when pictures are wanted.
  if (dynamic_cast<TfrxCustomMemoView*>(view) || dynamic_cast<TfrxCustomLineView*>(view) || FExportPictures)
    FMatrix->AddObject(view);
  if (view->Name() == u"_pagebackground" && FExportPictures && FBackground && !FBackImages.empty()) {
    const Integer w = Integer(Round(view->Width())), h = Integer(Round(view->Height()));
    if (w <= 0 || h <= 0) return;
    auto bmp = std::make_unique<TBitmap>(w, h);
    // Shifting by the negative position puts the view's top-left corner at the bitmap's origin.
    view->Draw(bmp->Canvas(), 1, 1, -view->AbsLeft(), -view->AbsTop());
    FBackImages.back() = std::move(bmp);
  }
}

// For a single document the page is only recorded here and laid out later in WritePageFile. A
// multipage export lays out and stages the page at once, then empties the matrix for the next.
void TfrxHTMLExport::FinishPage(TfrxReportPage* Page, Integer Index) {
  if (!FMatrix) return;
  if (!FMultipage) {
    FMatrix->AddPage(Page->Orientation(), Page->Width(), Page->Height(), Page->LeftMargin(), Page->TopMargin(),
                     Page->RightMargin(), Page->BottomMargin(), Page->MirrorMargins(), Index);
    return;
  }
  // Also runs on the early return and on an error, so a page's objects cannot leak into the next
  // one and Exp does not keep pointing at a finished file.
  TScopeExit clear([this] {
    FMatrix->Clear();
    Exp = nullptr;
  });
  // A page cut short by an error or a cancel is not written.
  if (std::current_exception()) return;
  FMatrix->Prepare();
  Exp = NewOutputFile(OutputFolderPrefix() + IntToStr(FCurrentPage) + u".html");
  WritePage();
}

void TfrxHTMLExport::WritePageFile() {
  std::unique_ptr<TfrxProgress> progress;
  // Declared after progress, so FProgress is cleared before the window is destroyed, also when an
  // exception leaves the method.
  TScopeExit release([this] { FProgress = nullptr; });
  if (ShowProgress()) {
    progress = std::make_unique<TfrxProgress>(nullptr);
    progress->Execute(FCurrentPage - 1, ResourceTable()->Get(u"ProgressWait"), true, true);
    FProgress = progress.get();
  }
  FMatrix->Prepare();
  // Throwing takes control past CommitOutputFiles in Finish, so a cancel replaces no file.
  if (FProgress && FProgress->Terminated()) throw EExportTerminated(String());
  // A caller's stream is written directly, not staged like the files, so a cancel noticed after
  // WritePage leaves the written text in it.
  if (Stream())
    Exp = Stream();
  else
    Exp = NewOutputFile(FNavigator ? OutputFolderPrefix() + u"main.html" : FileName());
  WritePage();
  if (FProgress && FProgress->Terminated()) throw EExportTerminated(String());
}

void TfrxHTMLExport::Finish() {
  if (!FMatrix) return;
  // Set up before the exception test, so that a failed export releases the matrix and the staged
  // files too.
  TScopeExit cleanup([this] {
    DiscardOutputFiles();
    FMatrix.reset();
    FBackImages.clear();
    Exp = nullptr;
  });
  // Called from the driver's error handler too: a failed or cancelled export writes nothing.
  if (std::current_exception()) return;
  if (!FMultipage) WritePageFile();
  // With a navigator the pages went to main.html or to numbered files, so nothing has been staged
  // under FileName() yet.
  if (FNavigator) {
    WriteNavigator();
    WriteFrameset();
  }
  CommitOutputFiles();
  if (FOpenAfterExport && !Stream())
    ShellOpenDocument(EntryFileName());
}

// ---------------------------------------------------------------------------------------------
// Registration

void InitHtmlExportUnit() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterClassProps<TfrxHTMLExport>([](TPropRegistrar<TfrxHTMLExport>& r) {
    using T = TfrxHTMLExport;
    // Each default given here repeats the initialiser of the matching field in the class, so the
    // two must change together.
    r.Property(u"OpenAfterExport", &T::OpenAfterExport, &T::SetOpenAfterExport).Default(false);
    r.Property(u"FixedWidth", &T::FixedWidth, &T::SetFixedWidth).Default(true);
    r.Property(u"ExportPictures", &T::ExportPictures, &T::SetExportPictures).Default(true);
    r.Property(u"PicsInSameFolder", &T::PicsInSameFolder, &T::SetPicsInSameFolder).Default(false);
    r.Property(u"ExportStyles", &T::ExportStyles, &T::SetExportStyles).Default(true);
    r.Property(u"Navigator", &T::Navigator, &T::SetNavigator).Default(false);
    r.Property(u"Multipage", &T::Multipage, &T::SetMultipage).Default(false);
    r.Property(u"MozillaFrames", &T::MozillaFrames, &T::SetMozillaFrames).Default(false);
    r.Property(u"AbsLinks", &T::AbsLinks, &T::SetAbsLinks).Default(false);
    r.Property(u"Background", &T::Background, &T::SetBackground).Default(false);
    r.Property(u"Centered", &T::Centered, &T::SetCentered).Default(false);
    r.Property(u"EmptyLines", &T::EmptyLines, &T::SetEmptyLines).Default(true);
    r.Property(u"URLTarget", &T::URLTarget, &T::SetURLTarget);
    r.Property(u"Print", &T::Print, &T::SetPrint).Default(false);
    r.Property(u"PictureType", &T::PictureType, &T::SetPictureType).Default(gpPNG);
  });
  RegisterClass(TfrxHTMLExport::StaticClass());
}

void DoneHtmlExportUnit() {}
