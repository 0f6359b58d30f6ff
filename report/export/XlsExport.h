// TfrxXLSExport, the export filter that writes prepared pages as a spreadsheet workbook (.xlsx)
// through the export matrix and the spreadsheet automation object (TfrxExcel): row heights,
// column widths, page breaks, named cell styles, merges, frames, number formats, values and
// pictures. Two transfers: FastExportCells (formatting by groups of ranges, all values in one
// array) and ExportCells (cell by cell). The options window is TfrxXLSExportDialog
// (XlsOptionsDialog.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/print/Printers.h"
#include "report/model/document/EngineInterfaces.h"

class TfrxExcel;
class TfrxIEMatrix;
class TfrxProgress;
class TfrxIEMObject;
class TfrxReportPage;

// The length TruncateLongTexts cuts cell texts to.
constexpr Integer TruncatedTextLength = 900;

class TfrxXLSExport : public TfrxCustomExportFilter {
  TESSOR_CLASS(TfrxXLSExport, TfrxCustomExportFilter)
 public:
  explicit TfrxXLSExport(TComponent* AOwner);
  ~TfrxXLSExport() override;

  String GetDescription() override;
  TModalResult ShowModal() override;
  bool Start() override;
  void ExportObject(TfrxComponent* Obj) override;
  void Finish() override;
  void FinishPage(TfrxReportPage* Page, Integer Index) override;
  void StartPage(TfrxReportPage* Page, Integer Index) override;
  // Pictures the last export placed, and how many of them it had to encode as PNG.
  Integer PlacedPictures() const { return FPictureCount; }
  Integer EncodedPictures() const { return FEncodedPictures; }

  // ---- Settings
  bool ExportEMF() const { return FExportEMF; }
  void SetExportEMF(bool V) { FExportEMF = V; }
  bool ExportStyles() const { return FExportStyles; }
  void SetExportStyles(bool V) { FExportStyles = V; }
  bool ExportPictures() const { return FExportPictures; }
  void SetExportPictures(bool V) { FExportPictures = V; }
  bool MergeCells() const { return FMergeCells; }
  void SetMergeCells(bool V) { FMergeCells = V; }
  bool OpenExcelAfterExport() const { return FOpenExcelAfterExport; }
  void SetOpenExcelAfterExport(bool V) { FOpenExcelAfterExport = V; }
  bool Wysiwyg() const { return FWysiwyg; }
  void SetWysiwyg(bool V) { FWysiwyg = V; }
  bool AsText() const { return FAsText; }
  void SetAsText(bool V) { FAsText = V; }
  bool Background() const { return FBackground; }
  void SetBackground(bool V) { FBackground = V; }
  bool FastExport() const { return FFastExport; }
  void SetFastExport(bool V) { FFastExport = V; }
  bool PageBreaks() const { return FPageBreaks; }
  void SetPageBreaks(bool V) { FPageBreaks = V; }
  bool EmptyLines() const { return FEmptyLines; }
  void SetEmptyLines(bool V) { FEmptyLines = V; }
  // Cell texts are cut to TruncatedTextLength characters (else only at the format's limit of
  // 32,767); the export reports how many it cut.
  bool TruncateLongTexts() const { return FTruncateLongTexts; }
  void SetTruncateLongTexts(bool V) { FTruncateLongTexts = V; }
  bool GridLines() const { return FGridLines; }
  void SetGridLines(bool V) { FGridLines = V; }

  // Texts cut at the format's limit in the last export, and what the export says of them in the
  // user's language ("" when none was cut). The cut is a note, not a failure: the export shows
  // it in an information box when the report shows its errors in boxes, and leaves it to the
  // caller when they are raised to it.
  Integer CutTexts() const { return FCutTexts; }
  String CutTextsNote() const;

  // ---- Conversions
  // The text without CR characters and without its last LF (empty last lines stay).
  static String CellText(const String& Text);
  // Horizontal and vertical alignment codes of the object model.
  static Integer ExcelHAlignment(Integer Horizontal);
  static Integer ExcelVAlignment(Integer Vertical);
  // A number format for a display format string ("%2.2n" to "#,##0.00"), "" when none.
  static String DisplayFormatToNumberFormat(const String& FormatStr, const String& DecimalSeparator,
                                            const String& ThousandSeparator);
  // The number in a numeric text: digits (ASCII, Persian and Arabic-Indic), "-", and "," or "."
  // as the decimal point. False when it holds no number.
  static bool NumericTextToFloat(const String& Text, Extended& Value);
  static Extended RoundToQuarter(Extended Height);
  // The number a text memo shows when it holds only an amount as the invoice writes it: digits
  // grouped by threes with "," or "٬" (or at most three without), an optional "-", and
  // decimals after "." or "٫". Codes and numbers with leading zeros are not amounts.
  // Decimals is the count of digits after the point.
  static bool AmountTextToFloat(const String& Text, Extended& Value, Integer& Decimals);
  // The sheet number format that shows an amount with Decimals decimals grouped by thousands.
  static String AmountNumberFormat(Integer Decimals);

 private:
  void FastExportCells();
  void ExportCells();
  void ApplyPageBreaks(Integer Row);
  void SizeColumns();
  void AddStyles(bool Fast);
  // The value a cell gets, and its number format ("" none).
  Variant CellValue(TfrxIEMObject* Obj, const String& Address, String& NumberFormat);
  void PastePicture(TfrxIEMObject* Obj, Integer x, Integer y, Integer dx, Integer dy, bool Place);
  // True when most text cells of the grid read right to left.
  bool GridReadsRightToLeft() const;
  // The sheet column (1-based) of grid column q of an object dx columns wide: on a right-to-left
  // sheet column A is on the right, so the grid is mirrored.
  Integer SheetColumn(Integer q, Integer dx) const;
  void Save();
  // The longest cell text the export writes, and Value cut to it (counted, the first such cell
  // at Address noted).
  Integer TextLimit() const;
  String CutCellText(String Value, const String& Address);
  TfrxProgress* StartProgress(Integer Max, const String& Text);

  bool FExportEMF = true;
  bool FExportStyles = true;
  bool FExportPictures = true;
  bool FMergeCells = true;
  bool FOpenExcelAfterExport = false;
  bool FWysiwyg = true;
  bool FAsText = false;
  bool FBackground = true;
  bool FFastExport = true;
  bool FPageBreaks = true;
  bool FEmptyLines = true;
  bool FTruncateLongTexts = true;
  bool FGridLines = true;

  // One export.
  std::unique_ptr<TfrxIEMatrix> FMatrix;
  std::unique_ptr<TfrxExcel> FExcel;
  std::unique_ptr<TfrxProgress> FProgress;
  bool FFirstPage = true;
  Extended FPageLeft = 0, FPageRight = 0, FPageTop = 0, FPageBottom = 0;  // points
  TPrinterOrientation FPageOrientation = poPortrait;
  Integer FPagePaper = 0;  // the first page's paper id, 0 when no standard paper is near
  bool FRightToLeft = false;
  Integer FPageBreakCounter = 0;
  Integer FPictureCount = 0;
  Integer FEncodedPictures = 0;
  // The last few pictures encoded, most recent first: a picture met again (a logo on every
  // page) takes the PNG made the first time instead of being encoded again.
  struct TEncodedPicture {
    std::string Source;  // the drawing's or the bitmap's own bytes
    std::string Png;
    Integer Width = 0, Height = 0;
  };
  std::vector<TEncodedPicture> FEncoded;
  Integer FCutTexts = 0;
  String FFirstCutCell;
};

// The printer paper id a sheet's page setup takes for a report page: the page's own standard
// paper, else the smallest standard paper that holds the page's size, else 0.
Integer SheetPaperOfPage(const TfrxReportPage* Page);

void InitXlsExportUnit();
void DoneXlsExportUnit();
