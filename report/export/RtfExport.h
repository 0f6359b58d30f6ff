// TfrxRTFExport, the export filter that writes the prepared pages as one rich-text document:
// every object of the export matrix becomes a table cell, each report page a section. The
// document itself is written by RtfDocumentWriter.cpp, the options window is RtfOptionsDialog.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/classes/Streams.h"
#include "report/export/PictureConversion.h"
#include "report/model/document/EngineInterfaces.h"

class TfrxIEMatrix;
class TfrxIEMObject;
class TfrxProgress;

// Scoped: other enumerations of the program use the same value names.
enum class TfrxHeaderFooterMode { hfText, hfPrint, hfNone };
TESSOR_ENUM_INFO(TfrxHeaderFooterMode, hfText, hfPrint, hfNone)

class TfrxRTFExport : public TfrxCustomExportFilter {
  TESSOR_CLASS(TfrxRTFExport, TfrxCustomExportFilter)
 public:
  explicit TfrxRTFExport(TComponent* AOwner);
  ~TfrxRTFExport() override;

  String GetDescription() override;
  TModalResult ShowModal() override;
  bool Start() override;
  void ExportObject(TfrxComponent* Obj) override;
  void Finish() override;
  void FinishPage(TfrxReportPage* Page, Integer Index) override;
  void StartPage(TfrxReportPage* Page, Integer Index) override;

  // ---- Settings
  TfrxPictureType PictureType() const { return FPictureType; }
  void SetPictureType(TfrxPictureType V) { FPictureType = V; }
  bool ExportPageBreaks() const { return FExportPageBreaks; }
  void SetExportPageBreaks(bool V) { FExportPageBreaks = V; }
  bool ExportPictures() const { return FExportPictures; }
  void SetExportPictures(bool V) { FExportPictures = V; }
  bool OpenAfterExport() const { return FOpenAfterExport; }
  void SetOpenAfterExport(bool V) { FOpenAfterExport = V; }
  bool Wysiwyg() const { return FWysiwyg; }
  void SetWysiwyg(bool V) { FWysiwyg = V; }
  const String& Creator() const { return FCreator; }
  void SetCreator(const String& V) { FCreator = V; }
  TfrxHeaderFooterMode HeaderFooterMode() const { return FHeaderFooterMode; }
  void SetHeaderFooterMode(TfrxHeaderFooterMode V) { FHeaderFooterMode = V; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool V) { FAutoSize = V; }

  // ---- The document's tables (between Start and the end of Finish)
  // "\redR\greenG\blueB;" of a colour (system colours resolved, none as white).
  static std::string RtfColorEntry(TColor Color);
  // The entry's index in the colour table (1 for the first), filing it when new.
  Integer GetColorIndex(const std::string& Entry);
  Integer GetColorIndex(TColor Color) { return GetColorIndex(RtfColorEntry(Color)); }
  // The font's index in the font table, filing it with Charset when new; a font keeps the
  // character set it was first filed with.
  Integer GetFontIndex(const String& Name, Integer Charset);
  Integer FontsCount() const { return Integer(FFontTable.size()); }
  const String& FontName(Integer i) const { return FFontTable[size_t(i)]; }
  Integer FontCharset(Integer i) const { return FCharsetTable[size_t(i)]; }
  Integer ColorsCount() const { return Integer(FColorTable.size()); }
  const std::string& ColorEntry(Integer i) const { return FColorTable[size_t(i)]; }

  // A rich text cut to its paragraphs with its fonts and colours renumbered onto the document's
  // tables, as a braced group in 7-bit RTF (other characters as unicode escapes). A text that
  // cannot be used becomes its error message, escaped, in braces; an empty text stays empty.
  String RemapRichText(const String& Text);
  // Files every font and colour the cells will name, before the tables are written.
  void CollectTables();

  TfrxIEMatrix* Matrix() const { return FMatrix.get(); }
  TfrxProgress* Progress() const { return FProgress.get(); }
  // The whole document into Stream (the matrix prepared).
  void WriteDocument(TStream* Stream);

 private:
  void SetUpMatrix();
  void ClearTables();

  TfrxPictureType FPictureType = gpPNG;
  bool FExportPageBreaks = true;
  bool FExportPictures = true;
  bool FOpenAfterExport = false;
  bool FWysiwyg = true;
  String FCreator = u"ViduZozora";
  TfrxHeaderFooterMode FHeaderFooterMode = TfrxHeaderFooterMode::hfText;
  bool FAutoSize = false;

  // One export.
  std::unique_ptr<TfrxIEMatrix> FMatrix;
  std::unique_ptr<TfrxProgress> FProgress;
  Integer FCurrentPage = 0;
  bool FFirstPage = true;
  std::vector<String> FFontTable;
  std::vector<Integer> FCharsetTable;
  std::unordered_map<String, Integer> FFontIndex;
  std::vector<std::string> FColorTable;
  std::unordered_map<std::string, Integer> FColorIndex;
};

void InitRtfExportUnit();
void DoneRtfExportUnit();
