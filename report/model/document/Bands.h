// Bands, the strips of a report page that the engine prints as units: TfrxBand and its eighteen
// kinds in the order of BandClassList (report title and summary, page header and footer,
// header and footer, six levels of data bands, group header and footer, child, column header
// and footer, overlay), TfrxDataBand (a data set or a row count, and columns), the null band
// the engine uses for objects outside any band, and TfrxSubreport, a view that prints another
// page in its place.
#pragma once

#include <memory>
#include <vector>

#include "platform/classes/Variants.h"
#include "report/model/document/Views.h"

class TfrxChild;
class TfrxReportPage;
class TfrxUserDataSet;

class TfrxBand : public TfrxReportComponent {
  TESSOR_CLASS(TfrxBand, TfrxReportComponent)
 public:
  // Hears only of the components it refers to, each registered with FreeNotification.
  TESSOR_FREE_NOTIFIED_ONLY(TfrxBand);
  explicit TfrxBand(TComponent* AOwner);
  ~TfrxBand() override;

  // A band draws nothing itself.
  void Draw(TCanvas*, Extended, Extended, Extended, Extended) override {}
  String GetDescription() const override;
  // On a dot-matrix page the position snaps to whole character cells.
  void SetLeft(Extended Value) override;
  void SetTop(Extended Value) override;
  void SetHeight(Extended Value) override;

  // The index in BandClassList of the last class the band is an instance of; 0 when none.
  Integer BandNumber() const;
  // The class name without its first "Tfrx" and its first "Band".
  String BandName() const;

  TfrxChild* Child() const { return FChild; }
  // A chain of children leading back to this band raises "clCirRefNotAllow" and leaves the
  // child as it was.
  void SetChild(TfrxChild* Value);
  bool AllowSplit() const { return FAllowSplit; }
  void SetAllowSplit(bool Value) { FAllowSplit = Value; }
  bool KeepChild() const { return FKeepChild; }
  void SetKeepChild(bool Value) { FKeepChild = Value; }
  const TfrxNotifyEvent& OnAfterCalcHeight() const { return FOnAfterCalcHeight; }
  void SetOnAfterCalcHeight(const TfrxNotifyEvent& Value) { FOnAfterCalcHeight = Value; }
  // An expression whose value goes into the outline when the band prints.
  const String& OutlineText() const { return FOutlineText; }
  void SetOutlineText(const String& Value) { FOutlineText = Value; }
  bool Overflow() const { return FOverflow; }
  void SetOverflow(bool Value) { FOverflow = Value; }
  bool StartNewPage() const { return FStartNewPage; }
  void SetStartNewPage(bool Value) { FStartNewPage = Value; }
  bool Stretched() const { return FStretched; }
  void SetStretched(bool Value) { FStretched = Value; }
  bool PrintChildIfInvisible() const { return FPrintChildIfInvisible; }
  void SetPrintChildIfInvisible(bool Value) { FPrintChildIfInvisible = Value; }
  bool Vertical() const { return FVertical; }
  void SetVertical(bool Value) { FVertical = Value; }

  // Filled by the engine while it runs.
  std::unique_ptr<TList> FSubBands;
  TfrxBand* FHeader = nullptr;
  TfrxBand* FFooter = nullptr;
  TfrxBand* FGroup = nullptr;
  Integer FLineN = 0;
  Integer FLineThrough = 0;
  Integer FOriginalObjectsCount = -1;
  bool FHasVBands = false;
  Extended FStretchedHeight = 0;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Whether the band lies on a dot-matrix page.
  bool OnDotMatrixPage() const;

 private:
  bool FAllowSplit = false;
  TfrxChild* FChild = nullptr;
  bool FKeepChild = false;
  TfrxNotifyEvent FOnAfterCalcHeight;
  String FOutlineText;
  bool FOverflow = false;
  bool FStartNewPage = false;
  bool FStretched = false;
  bool FPrintChildIfInvisible = false;
  bool FVertical = false;
};

// A band printed once per record of its data set, or RowCount times without one.
class TfrxDataBand : public TfrxBand {
  TESSOR_CLASS(TfrxDataBand, TfrxBand)
 public:
  // Hears only of the components it refers to, each registered with FreeNotification.
  TESSOR_FREE_NOTIFIED_ONLY(TfrxDataBand);
  explicit TfrxDataBand(TComponent* AOwner);
  ~TfrxDataBand() override;

  String GetDescription() const override;

  // Report pixels.
  Extended ColumnGap() const { return FColumnGap; }
  void SetColumnGap(Extended Value) { FColumnGap = Value; }
  Extended ColumnWidth() const { return FColumnWidth; }
  void SetColumnWidth(Extended Value) { FColumnWidth = Value; }
  Integer Columns() const { return FColumns; }
  void SetColumns(Integer Value) { FColumns = Value; }
  Integer CurColumn() const { return FCurColumn; }
  // A column beyond Columns starts again at 1 (and clears FMaxY); the band moves to the
  // column.
  void SetCurColumn(Integer Value);
  TfrxDataSet* DataSet() const { return FDataSet; }
  // Also takes the data set's user name.
  void SetDataSet(TfrxDataSet* Value);
  // The data set's user name when one is set, else the stored name.
  String DataSetName() const;
  void SetDataSetName(const String& Value);
  bool FooterAfterEach() const { return FFooterAfterEach; }
  void SetFooterAfterEach(bool Value) { FFooterAfterEach = Value; }
  bool KeepFooter() const { return FKeepFooter; }
  void SetKeepFooter(bool Value) { FKeepFooter = Value; }
  bool KeepHeader() const { return FKeepHeader; }
  void SetKeepHeader(bool Value) { FKeepHeader = Value; }
  bool KeepTogether() const { return FKeepTogether; }
  void SetKeepTogether(bool Value) { FKeepTogether = Value; }
  bool PrintIfDetailEmpty() const { return FPrintIfDetailEmpty; }
  void SetPrintIfDetailEmpty(bool Value) { FPrintIfDetailEmpty = Value; }
  Integer RowCount() const { return FRowCount; }
  // Also the record count of the virtual data set.
  void SetRowCount(Integer Value);
  const TfrxNotifyEvent& OnMasterDetail() const { return FOnMasterDetail; }
  void SetOnMasterDetail(const TfrxNotifyEvent& Value) { FOnMasterDetail = Value; }
  // RowCount records without fields: the data set of a band that has none. Made when first
  // asked for (few bands need one, and bands are made for every page read back).
  TfrxUserDataSet* VirtualDataSet() const;

  // Engine state of the column layout.
  Extended FMaxY = 0;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  Extended FColumnGap = 0;
  Extended FColumnWidth = 0;
  Integer FColumns = 0;
  Integer FCurColumn = 0;
  TfrxDataSet* FDataSet = nullptr;
  String FDataSetName;
  bool FFooterAfterEach = false;
  bool FKeepFooter = false;
  bool FKeepHeader = false;
  bool FKeepTogether = false;
  bool FPrintIfDetailEmpty = false;
  Integer FRowCount = 0;
  TfrxNotifyEvent FOnMasterDetail;
  mutable std::unique_ptr<TfrxUserDataSet> FVirtualDataSet;
};

#define TESSOR_PLAIN_BAND(Name, Base)                                  \
  class Name : public Base {                                           \
    TESSOR_CLASS(Name, Base)                                           \
   public:                                                             \
    explicit Name(TComponent* AOwner) : Base(AOwner) {}                \
  };

TESSOR_PLAIN_BAND(TfrxReportTitle, TfrxBand)
TESSOR_PLAIN_BAND(TfrxReportSummary, TfrxBand)
TESSOR_PLAIN_BAND(TfrxFooter, TfrxBand)
TESSOR_PLAIN_BAND(TfrxMasterData, TfrxDataBand)
TESSOR_PLAIN_BAND(TfrxDetailData, TfrxDataBand)
TESSOR_PLAIN_BAND(TfrxSubdetailData, TfrxDataBand)
TESSOR_PLAIN_BAND(TfrxDataBand4, TfrxDataBand)
TESSOR_PLAIN_BAND(TfrxDataBand5, TfrxDataBand)
TESSOR_PLAIN_BAND(TfrxDataBand6, TfrxDataBand)
TESSOR_PLAIN_BAND(TfrxChild, TfrxBand)
TESSOR_PLAIN_BAND(TfrxColumnHeader, TfrxBand)
TESSOR_PLAIN_BAND(TfrxColumnFooter, TfrxBand)
// Holds objects printed outside any band; not in BandClassList.
TESSOR_PLAIN_BAND(TfrxNullBand, TfrxBand)

#undef TESSOR_PLAIN_BAND

class TfrxHeader : public TfrxBand {
  TESSOR_CLASS(TfrxHeader, TfrxBand)
 public:
  explicit TfrxHeader(TComponent* AOwner) : TfrxBand(AOwner) {}
  bool ReprintOnNewPage() const { return FReprintOnNewPage; }
  void SetReprintOnNewPage(bool Value) { FReprintOnNewPage = Value; }

 private:
  bool FReprintOnNewPage = false;
};

class TfrxPageHeader : public TfrxBand {
  TESSOR_CLASS(TfrxPageHeader, TfrxBand)
 public:
  explicit TfrxPageHeader(TComponent* AOwner) : TfrxBand(AOwner) {}
  bool PrintOnFirstPage() const { return FPrintOnFirstPage; }
  void SetPrintOnFirstPage(bool Value) { FPrintOnFirstPage = Value; }

 private:
  bool FPrintOnFirstPage = true;
};

class TfrxPageFooter : public TfrxBand {
  TESSOR_CLASS(TfrxPageFooter, TfrxBand)
 public:
  explicit TfrxPageFooter(TComponent* AOwner) : TfrxBand(AOwner) {}
  bool PrintOnFirstPage() const { return FPrintOnFirstPage; }
  void SetPrintOnFirstPage(bool Value) { FPrintOnFirstPage = Value; }
  bool PrintOnLastPage() const { return FPrintOnLastPage; }
  void SetPrintOnLastPage(bool Value) { FPrintOnLastPage = Value; }

 private:
  bool FPrintOnFirstPage = true;
  bool FPrintOnLastPage = true;
};

class TfrxGroupHeader : public TfrxBand {
  TESSOR_CLASS(TfrxGroupHeader, TfrxBand)
 public:
  explicit TfrxGroupHeader(TComponent* AOwner) : TfrxBand(AOwner) {}

  // The base difference, and the drill name when the group drills down.
  String Diff(TfrxComponent* AComponent) override;

  // The grouping expression.
  const String& Condition() const { return FCondition; }
  void SetCondition(const String& Value) { FCondition = Value; }
  const String& DrillName() const { return FDrillName; }
  void SetDrillName(const String& Value) { FDrillName = Value; }
  bool DrillDown() const { return FDrillDown; }
  void SetDrillDown(bool Value) { FDrillDown = Value; }
  bool ExpandDrillDown() const { return FExpandDrillDown; }
  void SetExpandDrillDown(bool Value) { FExpandDrillDown = Value; }
  bool ShowFooterIfDrillDown() const { return FShowFooterIfDrillDown; }
  void SetShowFooterIfDrillDown(bool Value) { FShowFooterIfDrillDown = Value; }
  bool ShowChildIfDrillDown() const { return FShowChildIfDrillDown; }
  void SetShowChildIfDrillDown(bool Value) { FShowChildIfDrillDown = Value; }
  bool KeepTogether() const { return FKeepTogether; }
  void SetKeepTogether(bool Value) { FKeepTogether = Value; }
  bool ReprintOnNewPage() const { return FReprintOnNewPage; }
  void SetReprintOnNewPage(bool Value) { FReprintOnNewPage = Value; }
  bool ResetPageNumbers() const { return FResetPageNumbers; }
  void SetResetPageNumbers(bool Value) { FResetPageNumbers = Value; }

  // The last value of the condition, engine state.
  Variant FLastValue;

 private:
  String FCondition;
  String FDrillName;
  bool FDrillDown = false;
  bool FExpandDrillDown = false;
  bool FShowFooterIfDrillDown = false;
  bool FShowChildIfDrillDown = false;
  bool FKeepTogether = false;
  bool FReprintOnNewPage = false;
  bool FResetPageNumbers = false;
};

class TfrxGroupFooter : public TfrxBand {
  TESSOR_CLASS(TfrxGroupFooter, TfrxBand)
 public:
  explicit TfrxGroupFooter(TComponent* AOwner) : TfrxBand(AOwner) {}
  bool HideIfSingleDataRecord() const { return FHideIfSingleDataRecord; }
  void SetHideIfSingleDataRecord(bool Value) { FHideIfSingleDataRecord = Value; }

 private:
  bool FHideIfSingleDataRecord = false;
};

// Printed over every page.
class TfrxOverlay : public TfrxBand {
  TESSOR_CLASS(TfrxOverlay, TfrxBand)
 public:
  explicit TfrxOverlay(TComponent* AOwner) : TfrxBand(AOwner) {}
  bool PrintOnTop() const { return FPrintOnTop; }
  void SetPrintOnTop(bool Value) { FPrintOnTop = Value; }

 private:
  bool FPrintOnTop = false;
};

// The eighteen band classes; a band's number is its position here.
const std::vector<TClass>& BandClassList();

// A view that prints another report page in its place. It is never recorded on prepared pages
// itself.
class TfrxSubreport : public TfrxView {
  TESSOR_CLASS(TfrxSubreport, TfrxView)
 public:
  // Hears only of the components it refers to, each registered with FreeNotification.
  TESSOR_FREE_NOTIFIED_ONLY(TfrxSubreport);
  // All four sides framed, Tahoma 8, silver fill.
  explicit TfrxSubreport(TComponent* AOwner);
  // The page no longer has a subreport.
  ~TfrxSubreport() override;

  // The view, then the subreport's name in its top left corner.
  void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
            Extended OffsetY) override;
  String GetDescription() const override;

  TfrxReportPage* Page() const { return FPage; }
  // Also makes this the page's subreport.
  void SetPage(TfrxReportPage* Value);
  bool PrintOnParent() const { return FPrintOnParent; }
  void SetPrintOnParent(bool Value) { FPrintOnParent = Value; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TfrxReportPage;
  TfrxReportPage* FPage = nullptr;
  bool FPrintOnParent = false;
};

void RegisterBandProps();
