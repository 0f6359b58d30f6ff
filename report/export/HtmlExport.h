// TfrxHTMLExport, the export filter that writes prepared pages as HTML through the export
// matrix: one document, one file per page, or a frameset with a navigation page; pictures and
// page backgrounds as picture files beside them. The page writer lives in HtmlPageWriter.cpp,
// the navigation page and frameset in HtmlNavigator.cpp, the options window in
// HtmlOptionsDialog.cpp.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/Graphics.h"
#include "report/export/PictureConversion.h"
#include "report/model/document/EngineInterfaces.h"

class TfrxIEMatrix;
class TfrxIEMObject;
class TfrxProgress;

using TfrxHTMLExportGetNavTemplate =
    std::function<void(const String& ReportName, bool Multipage, bool PicsInSameFolder, const String& Prefix,
                       Integer TotalPages, String& Template)>;
using TfrxHTMLExportGetMainTemplate =
    std::function<void(const String& Title, const String& FrameFolder, bool Multipage, String& Template)>;

class TfrxHTMLExport : public TfrxCustomExportFilter {
  TESSOR_CLASS(TfrxHTMLExport, TfrxCustomExportFilter)
 public:
  explicit TfrxHTMLExport(TComponent* AOwner);
  ~TfrxHTMLExport() override;

  String GetDescription() override;
  TModalResult ShowModal() override;
  bool Start() override;
  void ExportObject(TfrxComponent* Obj) override;
  void Finish() override;
  void FinishPage(TfrxReportPage* Page, Integer Index) override;
  void StartPage(TfrxReportPage* Page, Integer Index) override;

  // ---- Settings
  bool OpenAfterExport() const { return FOpenAfterExport; }
  void SetOpenAfterExport(bool V) { FOpenAfterExport = V; }
  bool FixedWidth() const { return FFixedWidth; }
  void SetFixedWidth(bool V) { FFixedWidth = V; }
  bool ExportPictures() const { return FExportPictures; }
  void SetExportPictures(bool V) { FExportPictures = V; }
  bool PicsInSameFolder() const { return FPicsInSameFolder; }
  void SetPicsInSameFolder(bool V) { FPicsInSameFolder = V; }
  bool ExportStyles() const { return FExportStyles; }
  void SetExportStyles(bool V) { FExportStyles = V; }
  bool Navigator() const { return FNavigator; }
  void SetNavigator(bool V) { FNavigator = V; }
  bool Multipage() const { return FMultipage; }
  void SetMultipage(bool V) { FMultipage = V; }
  bool MozillaFrames() const { return FMozillaFrames; }
  void SetMozillaFrames(bool V) { FMozillaFrames = V; }
  bool AbsLinks() const { return FAbsLinks; }
  void SetAbsLinks(bool V) { FAbsLinks = V; }
  bool Background() const { return FBackground; }
  void SetBackground(bool V) { FBackground = V; }
  bool Centered() const { return FCentered; }
  void SetCentered(bool V) { FCentered = V; }
  bool EmptyLines() const { return FEmptyLines; }
  void SetEmptyLines(bool V) { FEmptyLines = V; }
  bool Print() const { return FPrint; }
  void SetPrint(bool V) { FPrint = V; }
  TfrxPictureType PictureType() const { return FPictureType; }
  void SetPictureType(TfrxPictureType V) { FPictureType = V; }
  const String& URLTarget() const { return FURLTarget; }
  void SetURLTarget(const String& V) { FURLTarget = V; }
  TStrings* HTMLDocumentBegin() const { return FHTMLDocumentBegin.get(); }
  TStrings* HTMLDocumentBody() const { return FHTMLDocumentBody.get(); }
  TStrings* HTMLDocumentEnd() const { return FHTMLDocumentEnd.get(); }

  bool Server = false;
  String PrintLink;
  String RefreshLink;
  String ReportPath;
  bool UseTemplates = false;
  TfrxHTMLExportGetNavTemplate OnGetNavTemplate;
  TfrxHTMLExportGetMainTemplate OnGetMainTemplate;

  // ---- Paths (for an export file name F)
  // Disk prefix of pictures, page files and navigation files.
  String OutputFolderPrefix() const;
  // Prefix of picture and page links inside documents ('/' as delimiter).
  String LinkPrefix() const;
  String FrameFolderPrefix() const;
  String BaseName() const;
  // The file a reader opens first: the export file, or the first page's of a multipage export
  // without navigator.
  String EntryFileName() const;

  // ---- Writing
  // One document from the prepared matrix into Exp.
  void WritePage();
  // The title of the documents: the report's name, else its file's base name, else the export
  // file's.
  String DocumentTitle() const;
  // Number of the pages started so far.
  Integer CurrentPage() const { return FCurrentPage; }

 private:
  friend class THTMLPageWriter;
  // A file of the export; it is kept in memory and written (atomically) when the whole export
  // has succeeded, so a failed or cancelled export leaves nothing half written.
  TStream* NewOutputFile(const String& FileName, bool Picture = false);
  void CommitOutputFiles();
  void DiscardOutputFiles();
  void SetUpMatrix();
  void WritePageFile();
  void WriteNavigator();
  void WriteFrameset();
  String NavigatorText();
  // The report's file name without ReportPath, percent-encoded, for the navigation page.
  String NavReportName() const;
  // The picture file for a picture cell or page background; its link in the documents.
  String SavePicture(TGraphic* Graphic, const String& Name);

  bool FOpenAfterExport = false;
  bool FFixedWidth = true;
  bool FExportPictures = true;
  bool FPicsInSameFolder = false;
  bool FExportStyles = true;
  bool FNavigator = false;
  bool FMultipage = false;
  bool FMozillaFrames = false;
  bool FAbsLinks = false;
  bool FBackground = false;
  bool FCentered = false;
  bool FEmptyLines = true;
  bool FPrint = false;
  TfrxPictureType FPictureType = gpPNG;
  String FURLTarget;
  std::unique_ptr<TStrings> FHTMLDocumentBegin;
  std::unique_ptr<TStrings> FHTMLDocumentBody;
  std::unique_ptr<TStrings> FHTMLDocumentEnd;

  // One export.
  TStream* Exp = nullptr;
  std::unique_ptr<TfrxIEMatrix> FMatrix;
  Integer FCurrentPage = 0;
  Integer FPicturesCount = 0;
  // The page backgrounds of the document being gathered, by page (nullptr: none).
  std::vector<std::unique_ptr<TBitmap>> FBackImages;
  TfrxProgress* FProgress = nullptr;
  struct TOutputFile {
    String FileName;
    std::unique_ptr<TMemoryStream> Data;
    bool Picture = false;
  };
  std::vector<TOutputFile> FOutput;
};

void InitHtmlExportUnit();
void DoneHtmlExportUnit();
