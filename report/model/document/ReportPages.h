// Pages, the children of a report: TfrxPage, TfrxReportPage (one sheet layout: paper, margins,
// columns, background and the bands it holds) and TfrxDataPage (the non-visual data components).
// The dialog page is in DialogPage.h.
#pragma once

#include <memory>

#include "report/model/base/PaperSizes.h"
#include "report/model/document/ReportComponents.h"
#include "report/model/document/ReportOptions.h"

class TfrxBand;
class TfrxFrame;
class TfrxPictureView;
class TfrxSubreport;

// Millimetres to report pixels.
constexpr Extended frxMillimetre = fr01cm;

class TfrxPage : public TfrxComponent {
  TESSOR_CLASS(TfrxPage, TfrxComponent)
 public:
  explicit TfrxPage(TComponent* AOwner) : TfrxComponent(AOwner) {}
};

class TfrxReportPage : public TfrxPage {
  TESSOR_CLASS(TfrxReportPage, TfrxPage)
 public:
  // Hears only of the components it refers to, each registered with FreeNotification.
  TESSOR_FREE_NOTIFIED_ONLY(TfrxReportPage);
  // Portrait A4 (paper id 9), automatic bins, one page, the background transparent.
  explicit TfrxReportPage(TComponent* AOwner);
  // A subreport showing the page loses it.
  ~TfrxReportPage() override;

  String GetDescription() const override;
  // The printable area aligns the children: bands take the width of the page (or of a column)
  // and vertical bands its height; then the page measures the whole paper again.
  void AlignChildren() override;

  // Stored rounded to 8 decimals; the paper becomes a custom one (256).
  virtual void SetPaperWidth(Extended Value);
  virtual void SetPaperHeight(Extended Value);
  // An id of the paper table takes its sizes (turned for landscape); 256 and up keep them.
  virtual void SetPaperSize(Integer Value);
  // All margins 10 mm; paper and orientation of the current printer.
  virtual void SetDefaults();
  // A paper id with its sizes, without the table.
  void SetSizeAndDimensions(Integer ASize, Extended AWidth, Extended AHeight);
  // The first direct child of that class or a descendant of it, nullptr when none.
  TfrxBand* FindBand(TClass Band) const;
  bool IsSubReport() const { return FSubReport != nullptr; }
  void ClearGuides();
  // The background: the picture over the printable area, when it shows on this device.
  void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY);
  // Pages for dot-matrix printers snap their bands to character cells.
  virtual bool IsDotMatrix() const { return false; }

  // The background picture view's picture, colour and frame.
  TPicture* BackPicture() const;
  void SetBackPicture(TPicture* Value);
  TColor Color() const;
  void SetColor(TColor Value);
  TfrxFrame* Frame() const;
  void SetFrame(TfrxFrame* Value);
  TfrxPictureView* BackPictureView() const { return FBackPicture.get(); }

  Integer Bin() const { return FBin; }
  void SetBin(Integer Value) { FBin = Value; }
  Integer BinOtherPages() const { return FBinOtherPages; }
  void SetBinOtherPages(Integer Value) { FBinOtherPages = Value; }
  // Millimetres.
  Extended LeftMargin() const { return FLeftMargin; }
  void SetLeftMargin(Extended Value) { FLeftMargin = Value; }
  Extended RightMargin() const { return FRightMargin; }
  void SetRightMargin(Extended Value) { FRightMargin = Value; }
  Extended TopMargin() const { return FTopMargin; }
  void SetTopMargin(Extended Value) { FTopMargin = Value; }
  Extended BottomMargin() const { return FBottomMargin; }
  void SetBottomMargin(Extended Value) { FBottomMargin = Value; }
  Integer Columns() const { return FColumns; }
  // Divides the printable width into n columns and lists their start offsets.
  void SetColumns(Integer Value);
  // Millimetres.
  Extended ColumnWidth() const { return FColumnWidth; }
  void SetColumnWidth(Extended Value) { FColumnWidth = Value; }
  // Column start offsets in millimetres, as text.
  TStrings* ColumnPositions() const { return FColumnPositions.get(); }
  void SetColumnPositions(TStrings* Value) { FColumnPositions->Assign(Value); }
  TfrxDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TfrxDataSet* Value);
  String DataSetName() const;
  void SetDataSetName(const String& Value);
  TfrxDuplexMode Duplex() const { return FDuplex; }
  void SetDuplex(TfrxDuplexMode Value) { FDuplex = Value; }
  bool EndlessHeight() const { return FEndlessHeight; }
  void SetEndlessHeight(bool Value) { FEndlessHeight = Value; }
  bool EndlessWidth() const { return FEndlessWidth; }
  void SetEndlessWidth(bool Value) { FEndlessWidth = Value; }
  bool LargeDesignHeight() const { return FLargeDesignHeight; }
  void SetLargeDesignHeight(bool Value) { FLargeDesignHeight = Value; }
  TStrings* HGuides() const { return FHGuides.get(); }
  void SetHGuides(TStrings* Value) { FHGuides->Assign(Value); }
  TStrings* VGuides() const { return FVGuides.get(); }
  void SetVGuides(TStrings* Value) { FVGuides->Assign(Value); }
  bool MirrorMargins() const { return FMirrorMargins; }
  void SetMirrorMargins(bool Value) { FMirrorMargins = Value; }
  TPrinterOrientation Orientation() const { return FOrientation; }
  // A change swaps width and height and turns the margins a quarter round.
  void SetOrientation(TPrinterOrientation Value);
  const String& OutlineText() const { return FOutlineText; }
  void SetOutlineText(const String& Value) { FOutlineText = Value; }
  bool PrintIfEmpty() const { return FPrintIfEmpty; }
  void SetPrintIfEmpty(bool Value) { FPrintIfEmpty = Value; }
  bool PrintOnPreviousPage() const { return FPrintOnPreviousPage; }
  void SetPrintOnPreviousPage(bool Value) { FPrintOnPreviousPage = Value; }
  bool ResetPageNumbers() const { return FResetPageNumbers; }
  void SetResetPageNumbers(bool Value) { FResetPageNumbers = Value; }
  TfrxSubreport* SubReport() const { return FSubReport; }
  bool TitleBeforeHeader() const { return FTitleBeforeHeader; }
  void SetTitleBeforeHeader(bool Value) { FTitleBeforeHeader = Value; }
  const TfrxNotifyEvent& OnAfterPrint() const { return FOnAfterPrint; }
  void SetOnAfterPrint(const TfrxNotifyEvent& Value) { FOnAfterPrint = Value; }
  const TfrxNotifyEvent& OnBeforePrint() const { return FOnBeforePrint; }
  void SetOnBeforePrint(const TfrxNotifyEvent& Value) { FOnBeforePrint = Value; }
  const TfrxNotifyEvent& OnManualBuild() const { return FOnManualBuild; }
  void SetOnManualBuild(const TfrxNotifyEvent& Value) { FOnManualBuild = Value; }
  bool BackPictureVisible() const { return FBackPictureVisible; }
  void SetBackPictureVisible(bool Value) { FBackPictureVisible = Value; }
  bool BackPicturePrintable() const { return FBackPicturePrintable; }
  void SetBackPicturePrintable(bool Value) { FBackPicturePrintable = Value; }
  Integer PageCount() const { return FPageCount; }
  // Only counts above 0 are taken.
  void SetPageCount(Integer Value);
  // Millimetres.
  Extended PaperWidth() const { return FPaperWidth; }
  Extended PaperHeight() const { return FPaperHeight; }
  Integer PaperSize() const { return FPaperSize; }

  bool IsBackPictureStored() const;

  // Bands the engine lists while it runs.
  std::unique_ptr<TList> FSubBands;
  std::unique_ptr<TList> FVSubBands;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TfrxSubreport;
  // Width and height in report pixels from the paper.
  void UpdateDimensions();

  std::unique_ptr<TfrxPictureView> FBackPicture;
  Integer FBin = DMBIN_AUTO;
  Integer FBinOtherPages = DMBIN_AUTO;
  Extended FBottomMargin = 0;
  Integer FColumns = 0;
  Extended FColumnWidth = 0;
  std::unique_ptr<TStringList> FColumnPositions;
  TfrxDataSet* FDataSet = nullptr;
  String FDataSetName;
  TfrxDuplexMode FDuplex = dmNone;
  bool FEndlessHeight = false;
  bool FEndlessWidth = false;
  bool FLargeDesignHeight = false;
  std::unique_ptr<TStringList> FHGuides;
  std::unique_ptr<TStringList> FVGuides;
  Extended FLeftMargin = 0;
  bool FMirrorMargins = false;
  TPrinterOrientation FOrientation = poPortrait;
  String FOutlineText;
  bool FPrintIfEmpty = true;
  bool FPrintOnPreviousPage = false;
  bool FResetPageNumbers = false;
  Extended FRightMargin = 0;
  TfrxSubreport* FSubReport = nullptr;
  bool FTitleBeforeHeader = true;
  Extended FTopMargin = 0;
  TfrxNotifyEvent FOnAfterPrint;
  TfrxNotifyEvent FOnBeforePrint;
  TfrxNotifyEvent FOnManualBuild;
  bool FBackPictureVisible = true;
  bool FBackPicturePrintable = true;
  Integer FPageCount = 1;
  Extended FPaperHeight = 0;
  Integer FPaperSize = 0;
  Extended FPaperWidth = 0;
};

// The data components of a report; 1000 x 1000 pixels.
class TfrxDataPage : public TfrxPage {
  TESSOR_CLASS(TfrxDataPage, TfrxPage)
 public:
  explicit TfrxDataPage(TComponent* AOwner);
  String GetDescription() const override;
};

void RegisterPageProps();
