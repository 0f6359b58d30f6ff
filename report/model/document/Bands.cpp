/*
 * Implements the report's band classes and the subreport view: geometry setters, links to other
 * components, and the tables of published properties. A band on a dot-matrix page has its left,
 * top and height rounded to whole character cells before the base class stores them. Links to a
 * child band, data set or page are plain pointers; each setter asks for a free notification, and
 * Notification clears the pointer when its target is removed. A subreport and its page point at
 * each other, and SetPage keeps the two ends in agreement. RegisterBandProps ties the setters to
 * property names, class by class.
 */
#include "report/model/document/Bands.h"

#include <unordered_set>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Math.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportUtils.h"
#include "report/model/base/StringTable.h"
#include "report/model/base/XmlDocument.h"

TESSOR_IMPLEMENT_CLASS(TfrxBand, TfrxReportComponent)
TESSOR_IMPLEMENT_CLASS(TfrxDataBand, TfrxBand)
TESSOR_IMPLEMENT_CLASS(TfrxReportTitle, TfrxBand)
TESSOR_IMPLEMENT_CLASS(TfrxReportSummary, TfrxBand)
TESSOR_IMPLEMENT_CLASS(TfrxPageHeader, TfrxBand)
TESSOR_IMPLEMENT_CLASS(TfrxPageFooter, TfrxBand)
TESSOR_IMPLEMENT_CLASS(TfrxHeader, TfrxBand)
TESSOR_IMPLEMENT_CLASS(TfrxFooter, TfrxBand)
TESSOR_IMPLEMENT_CLASS(TfrxMasterData, TfrxDataBand)
TESSOR_IMPLEMENT_CLASS(TfrxDetailData, TfrxDataBand)
TESSOR_IMPLEMENT_CLASS(TfrxSubdetailData, TfrxDataBand)
TESSOR_IMPLEMENT_CLASS(TfrxDataBand4, TfrxDataBand)
TESSOR_IMPLEMENT_CLASS(TfrxDataBand5, TfrxDataBand)
TESSOR_IMPLEMENT_CLASS(TfrxDataBand6, TfrxDataBand)
TESSOR_IMPLEMENT_CLASS(TfrxGroupHeader, TfrxBand)
TESSOR_IMPLEMENT_CLASS(TfrxGroupFooter, TfrxBand)
TESSOR_IMPLEMENT_CLASS(TfrxChild, TfrxBand)
TESSOR_IMPLEMENT_CLASS(TfrxColumnHeader, TfrxBand)
TESSOR_IMPLEMENT_CLASS(TfrxColumnFooter, TfrxBand)
TESSOR_IMPLEMENT_CLASS(TfrxOverlay, TfrxBand)
TESSOR_IMPLEMENT_CLASS(TfrxNullBand, TfrxBand)
TESSOR_IMPLEMENT_CLASS(TfrxSubreport, TfrxView)

const std::vector<TClass>& BandClassList() {
  // The position in this list is the number BandNumber returns, so inserting or reordering entries
  // renumbers the bands after them. The list is built on the first call and shared from then on.
  static const std::vector<TClass> list{
      TfrxReportTitle::StaticClass(),  TfrxReportSummary::StaticClass(),
      TfrxPageHeader::StaticClass(),   TfrxPageFooter::StaticClass(),
      TfrxHeader::StaticClass(),       TfrxFooter::StaticClass(),
      TfrxMasterData::StaticClass(),   TfrxDetailData::StaticClass(),
      TfrxSubdetailData::StaticClass(), TfrxDataBand4::StaticClass(),
      TfrxDataBand5::StaticClass(),    TfrxDataBand6::StaticClass(),
      TfrxGroupHeader::StaticClass(),  TfrxGroupFooter::StaticClass(),
      TfrxChild::StaticClass(),        TfrxColumnHeader::StaticClass(),
      TfrxColumnFooter::StaticClass(), TfrxOverlay::StaticClass(),
  };
  return list;
}

namespace {

// x to the nearest whole number of cells (a half to the even count).
Extended Snap(Extended x, Extended Cell) {
  // NaN fails both comparisons below, so it comes back unchanged, as do infinities. With a cell of
  // 4, x = 10 gives 2.5 cells, rounds to 2 and returns 8, while x = 14 gives 3.5, rounds to 4 and
  // returns 16.
  const Extended cells = x / Cell;
  // Beyond the range of whole numbers nothing is worth snapping.
  if (!(cells > -1e15L && cells < 1e15L)) return x;
  return Extended(Round(cells)) * Cell;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TfrxBand

TfrxBand::TfrxBand(TComponent* AOwner)
    : TfrxReportComponent(AOwner), FSubBands(std::make_unique<TList>()) {}

TfrxBand::~TfrxBand() = default;

String TfrxBand::GetDescription() const { return ResourceTable()->Get(u"obBand"); }

// Tests the band against each listed class and keeps the last match, so the index of a detail data
// band is 7. A class that descends from no listed one, such as a plain TfrxDataBand, yields 0, the
// same number as TfrxReportTitle.
Integer TfrxBand::BandNumber() const {
  const std::vector<TClass>& list = BandClassList();
  Integer result = 0;
  for (size_t i = 0; i < list.size(); ++i)
    if (InheritsFrom(list[i])) result = Integer(i);
  return result;
}

// Drops the prefix first and then the word "Band", so TfrxDataBand4 becomes "Data4" and
// TfrxMasterData becomes "MasterData".
String TfrxBand::BandName() const {
  return RemoveFirst(RemoveFirst(ClassName(), u"Tfrx"), u"Band");
}

// The cast gives null both for a missing parent and for a parent that is not a report page, and
// either counts as no. The parent is looked up on each call, so a coordinate set before the band
// sits on its page is passed on unrounded.
bool TfrxBand::OnDotMatrixPage() const {
  auto* page = dynamic_cast<TfrxReportPage*>(Parent());
  return page && page->IsDotMatrix();
}

// Horizontal positions use the character width as the cell; SetTop and SetHeight use the character
// height, which keeps a band's top and height on whole text rows.
void TfrxBand::SetLeft(Extended Value) {
  TfrxReportComponent::SetLeft(OnDotMatrixPage() ? Snap(Value, fr1CharX) : Value);
}

void TfrxBand::SetTop(Extended Value) {
  TfrxReportComponent::SetTop(OnDotMatrixPage() ? Snap(Value, fr1CharY) : Value);
}

void TfrxBand::SetHeight(Extended Value) {
  TfrxReportComponent::SetHeight(OnDotMatrixPage() ? Snap(Value, fr1CharY) : Value);
}

// Makes Value the next band in this band's chain; null detaches the present child. The whole chain
// below Value is checked before anything is stored, so a refused call leaves the old child in
// place.
void TfrxBand::SetChild(TfrxChild* Value) {
  // A chain that already loops elsewhere ends the walk too.
  std::unordered_set<const TfrxBand*> seen;
  // If A already has child B, then B.SetChild(A) visits A, follows its child to B, finds this band
  // and raises. Passing the band itself raises on the first step. The set of visited bands keeps
  // the walk finite when the loop does not include this band.
  for (const TfrxBand* b = Value; b; b = b->FChild) {
    if (b == this || !seen.insert(b).second)
      throw Exception(ResourceTable()->Get(u"clCirRefNotAllow"));
  }
  // The notification asked of a former child is not withdrawn; Notification compares against the
  // current FChild, so a late message from the old one changes nothing.
  FChild = Value;
  // Told when the child goes away (this class hears of no other).
  if (Value) Value->FreeNotification(this);
}

// Without this reset FChild would point at a freed band, and the next walk in SetChild would read
// through it.
void TfrxBand::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxReportComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && FChild && static_cast<TComponent*>(FChild) == AComponent)
    FChild = nullptr;
}

// ---------------------------------------------------------------------------------------------
// TfrxDataBand

TfrxDataBand::TfrxDataBand(TComponent* AOwner) : TfrxBand(AOwner) {}

TfrxDataBand::~TfrxDataBand() = default;

String TfrxDataBand::GetDescription() const { return ResourceTable()->Get(u"obDataBand"); }

// A virtual data set that exists already is brought up to the new count here; one not made yet
// picks up FRowCount when VirtualDataSet creates it.
void TfrxDataBand::SetRowCount(Integer Value) {
  FRowCount = Value;
  if (FVirtualDataSet) FVirtualDataSet->SetRangeEndCount(Value);
}

// Creates the row-count data set on first use and returns the same one afterwards. The band keeps
// ownership, so callers must not free the result or hold it longer than the band.
TfrxUserDataSet* TfrxDataBand::VirtualDataSet() const {
  if (!FVirtualDataSet) {
    // It is stored in the field after its range is set, so an exception on the way leaves no
    // half-configured data set behind.
    auto made = std::make_unique<TfrxUserDataSet>(nullptr);
    made->SetRangeEnd(reCount);
    made->SetRangeEndCount(FRowCount);
    FVirtualDataSet = std::move(made);
  }
  return FVirtualDataSet.get();
}

// Columns count from 1, and a value past the last one wraps to the first. With 3 columns of width
// 200 and gap 10, column 3 puts Left at 2 * 210 = 420, and asking for column 4 gives column 1 at
// 0. With FColumns at 0, 1 and anything above it end up as column 1.
void TfrxDataBand::SetCurColumn(Integer Value) {
  if (Value > FColumns) Value = 1;
  FCurColumn = Value;
  // FMaxY starts over with each row of columns and keeps its value while moving on to columns 2
  // and up.
  if (FCurColumn == 1) FMaxY = 0;
  // Directly: a column position is never snapped.
  TfrxReportComponent::SetLeft((FCurColumn - 1) * (FColumnWidth + FColumnGap));
}

// The name is copied along with the pointer, so the band can still tell which data set it wants
// after that object is gone. Null clears both.
void TfrxDataBand::SetDataSet(TfrxDataSet* Value) {
  FDataSet = Value;
  FDataSetName = Value ? Value->UserName() : String();
  if (Value) Value->FreeNotification(this);
}

// A linked data set is asked for its current name, so a rename shows at once; the stored name
// answers when there is no link.
String TfrxDataBand::DataSetName() const {
  return FDataSet ? FDataSet->UserName() : FDataSetName;
}

// The name is kept even when the lookup finds nothing, so a reference to a data set that is not
// available yet is not lost.
void TfrxDataBand::SetDataSetName(const String& Value) {
  FDataSetName = Value;
  FDataSet = FindDataSet(FDataSet, Value);
  if (FDataSet) FDataSet->FreeNotification(this);
}

// Clears the pointer but leaves FDataSetName alone, and DataSetName then falls back to the name
// stored by the last setter call.
void TfrxDataBand::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxBand::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataSet && static_cast<TComponent*>(FDataSet) == AComponent)
    FDataSet = nullptr;
}

// ---------------------------------------------------------------------------------------------
// TfrxGroupHeader

String TfrxGroupHeader::Diff(TfrxComponent* AComponent) {
  // The drill name is added to the base attributes only for a drill-down group. The leading blank
  // separates it from the attribute before it, and escaping keeps a quote in the name from ending
  // the value: A"B is written as A&#34;B.
  String s = BaseComponentDiff(this, AComponent);
  if (FDrillDown) s += u" DrillName=\"" + XMLEscapeText(FDrillName) + u"\"";
  return s;
}

// ---------------------------------------------------------------------------------------------
// TfrxSubreport

TfrxSubreport::TfrxSubreport(TComponent* AOwner) : TfrxView(AOwner) {
  // Takes the subreport out of the components marked visible in the preview. The frame, silver
  // fill and small font set below give the box that Draw labels with the component's name.
  FComponentStyle.Exclude(csPreviewVisible);
  Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  Font()->SetName(u"Tahoma");
  Font()->SetSize(8);
  SetColor(clSilver);
}

// The page outlives its subreport here, so its back pointer has to be cleared. No check of
// FSubReport is needed because SetPage keeps FPage->FSubReport equal to this.
TfrxSubreport::~TfrxSubreport() {
  if (FPage) FPage->FSubReport = nullptr;
}

String TfrxSubreport::GetDescription() const { return ResourceTable()->Get(u"obSubRep"); }

// Keeps the rule that a subreport's FPage and that page's FSubReport name each other. The old page
// is released before FPage is overwritten, since afterwards it could no longer be reached. Null
// just detaches.
void TfrxSubreport::SetPage(TfrxReportPage* Value) {
  // A page shows in one subreport at a time.
  if (FPage && FPage != Value && FPage->FSubReport == this) FPage->FSubReport = nullptr;
  FPage = Value;
  if (Value) {
    // If subreport A shows the page and B takes it, A's FPage becomes null before the page points
    // to B. Otherwise A's destructor would later wipe the link that belongs to B.
    if (Value->FSubReport && Value->FSubReport != this) Value->FSubReport->FPage = nullptr;
    Value->FSubReport = this;
    Value->FreeNotification(this);
  }
}

// Once the page is gone the destructor and SetPage must not write to its FSubReport, so the
// pointer is dropped here.
void TfrxSubreport::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxView::Notification(AComponent, Operation);
  if (Operation == opRemove && FPage && static_cast<TComponent*>(FPage) == AComponent)
    FPage = nullptr;
}

void TfrxSubreport::Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
                         Extended OffsetY) {
  // The base class paints first so that the name lands on top of the box instead of under it.
  TfrxView::Draw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  Canvas->SetFont(Font());
  Canvas->TextOut(FX + 2, FY + 2, Name());
}

// ---------------------------------------------------------------------------------------------
// Published properties

namespace {

// The properties every band publishes.
template <class C>
void BandProps(TPropRegistrar<C>& r) {
  // Registered for TfrxBand alone; the registrations of the derived bands list just what they add.
  r.Property(u"Font", &C::Font, &C::SetFont).Stored(&C::IsFontStored);
  r.Property(u"Height", &C::Height, &C::SetHeight);
  r.Property(u"Left", &C::Left, &C::SetLeft);
  r.Property(u"ParentFont", &C::ParentFont, &C::SetParentFont).Default(true);
  r.Property(u"Restrictions", &C::Restrictions, &C::SetRestrictions).Default(TfrxRestrictions{});
  r.Property(u"Top", &C::Top, &C::SetTop);
  r.Property(u"Vertical", &C::Vertical, &C::SetVertical).Default(false);
  r.Property(u"Visible", &C::Visible, &C::SetVisible).Default(true);
  r.Property(u"Width", &C::Width, &C::SetWidth);
  r.Property(u"OnAfterCalcHeight", &C::OnAfterCalcHeight, &C::SetOnAfterCalcHeight);
  r.Property(u"OnAfterPrint", &C::OnAfterPrint, &C::SetOnAfterPrint);
  r.Property(u"OnBeforePrint", &C::OnBeforePrint, &C::SetOnBeforePrint);
}

// The band flags a class publishes, by name, in the order given.
template <class C>
void Flags(TPropRegistrar<C>& r, std::initializer_list<const char16_t*> Names) {
  // Names are compared as strings at run time, so every branch is compiled for each C: a class
  // passed here needs all seven pairs of accessors, even for flags it does not list. An unknown
  // name raises EPropertyError during registration.
  for (const char16_t* n : Names) {
    const String name = n;
    if (name == u"AllowSplit")
      r.Property(name, &C::AllowSplit, &C::SetAllowSplit).Default(false);
    else if (name == u"Child")
      r.Property(name, &C::Child, &C::SetChild);
    else if (name == u"KeepChild")
      r.Property(name, &C::KeepChild, &C::SetKeepChild).Default(false);
    else if (name == u"OutlineText")
      r.Property(name, &C::OutlineText, &C::SetOutlineText);
    else if (name == u"PrintChildIfInvisible")
      r.Property(name, &C::PrintChildIfInvisible, &C::SetPrintChildIfInvisible).Default(false);
    else if (name == u"StartNewPage")
      r.Property(name, &C::StartNewPage, &C::SetStartNewPage).Default(false);
    else if (name == u"Stretched")
      r.Property(name, &C::Stretched, &C::SetStretched).Default(false);
    else
      throw EPropertyError(u"TfrxBand keeps no property " + name);
  }
}

template <class C>
void DataBandProps(TPropRegistrar<C>& r) {
  // Flags is called in several pieces so that the shared flags fall between the data band's own
  // properties in the intended order.
  Flags(r, {u"AllowSplit", u"Child"});
  r.Property(u"Columns", &C::Columns, &C::SetColumns).Default(0);
  r.Property(u"ColumnWidth", &C::ColumnWidth, &C::SetColumnWidth);
  r.Property(u"ColumnGap", &C::ColumnGap, &C::SetColumnGap);
  // Both the link and the name are published, so a name whose data set cannot be found remains
  // available as a property.
  r.Property(u"DataSet", &C::DataSet, &C::SetDataSet);
  r.Property(u"DataSetName", &C::DataSetName, &C::SetDataSetName);
  r.Property(u"FooterAfterEach", &C::FooterAfterEach, &C::SetFooterAfterEach).Default(false);
  Flags(r, {u"KeepChild"});
  r.Property(u"KeepFooter", &C::KeepFooter, &C::SetKeepFooter).Default(false);
  r.Property(u"KeepHeader", &C::KeepHeader, &C::SetKeepHeader).Default(false);
  r.Property(u"KeepTogether", &C::KeepTogether, &C::SetKeepTogether).Default(false);
  Flags(r, {u"OutlineText", u"PrintChildIfInvisible"});
  r.Property(u"PrintIfDetailEmpty", &C::PrintIfDetailEmpty, &C::SetPrintIfDetailEmpty)
      .Default(false);
  r.Property(u"RowCount", &C::RowCount, &C::SetRowCount).Default(0);
  Flags(r, {u"StartNewPage", u"Stretched"});
  r.Property(u"OnMasterDetail", &C::OnMasterDetail, &C::SetOnMasterDetail);
}

}  // namespace

// Runs one registration per class. TfrxDataBand has none of its own, so a property common to the
// data bands belongs in DataBandProps, which is applied to each of the six concrete classes.
// TfrxColumnFooter and TfrxNullBand have no entry here either.
void RegisterBandProps() {
  RegisterClassProps<TfrxBand>([](TPropRegistrar<TfrxBand>& r) { BandProps(r); });
  RegisterClassProps<TfrxReportTitle>([](TPropRegistrar<TfrxReportTitle>& r) {
    Flags(r, {u"AllowSplit", u"Child", u"KeepChild", u"PrintChildIfInvisible", u"StartNewPage",
              u"Stretched"});
  });
  RegisterClassProps<TfrxReportSummary>([](TPropRegistrar<TfrxReportSummary>& r) {
    Flags(r, {u"AllowSplit", u"Child", u"KeepChild", u"PrintChildIfInvisible", u"StartNewPage",
              u"Stretched"});
  });
  RegisterClassProps<TfrxPageHeader>([](TPropRegistrar<TfrxPageHeader>& r) {
    Flags(r, {u"Child", u"PrintChildIfInvisible"});
    r.Property(u"PrintOnFirstPage", &TfrxPageHeader::PrintOnFirstPage,
               &TfrxPageHeader::SetPrintOnFirstPage)
        .Default(true);
    Flags(r, {u"Stretched"});
  });
  // A page footer publishes none of the shared flags, not even Child, although it inherits
  // SetChild from TfrxBand.
  RegisterClassProps<TfrxPageFooter>([](TPropRegistrar<TfrxPageFooter>& r) {
    r.Property(u"PrintOnFirstPage", &TfrxPageFooter::PrintOnFirstPage,
               &TfrxPageFooter::SetPrintOnFirstPage)
        .Default(true);
    r.Property(u"PrintOnLastPage", &TfrxPageFooter::PrintOnLastPage,
               &TfrxPageFooter::SetPrintOnLastPage)
        .Default(true);
  });
  RegisterClassProps<TfrxHeader>([](TPropRegistrar<TfrxHeader>& r) {
    Flags(r, {u"AllowSplit", u"Child", u"KeepChild", u"PrintChildIfInvisible"});
    r.Property(u"ReprintOnNewPage", &TfrxHeader::ReprintOnNewPage,
               &TfrxHeader::SetReprintOnNewPage)
        .Default(false);
    Flags(r, {u"StartNewPage", u"Stretched"});
  });
  RegisterClassProps<TfrxFooter>([](TPropRegistrar<TfrxFooter>& r) {
    Flags(r, {u"AllowSplit", u"Child", u"KeepChild", u"PrintChildIfInvisible", u"Stretched"});
  });
  RegisterClassProps<TfrxMasterData>([](TPropRegistrar<TfrxMasterData>& r) { DataBandProps(r); });
  RegisterClassProps<TfrxDetailData>([](TPropRegistrar<TfrxDetailData>& r) { DataBandProps(r); });
  RegisterClassProps<TfrxSubdetailData>(
      [](TPropRegistrar<TfrxSubdetailData>& r) { DataBandProps(r); });
  RegisterClassProps<TfrxDataBand4>([](TPropRegistrar<TfrxDataBand4>& r) { DataBandProps(r); });
  RegisterClassProps<TfrxDataBand5>([](TPropRegistrar<TfrxDataBand5>& r) { DataBandProps(r); });
  RegisterClassProps<TfrxDataBand6>([](TPropRegistrar<TfrxDataBand6>& r) { DataBandProps(r); });
  RegisterClassProps<TfrxGroupHeader>([](TPropRegistrar<TfrxGroupHeader>& r) {
    using T = TfrxGroupHeader;
    Flags(r, {u"AllowSplit", u"Child"});
    r.Property(u"Condition", &T::Condition, &T::SetCondition);
    r.Property(u"DrillDown", &T::DrillDown, &T::SetDrillDown).Default(false);
    r.Property(u"ExpandDrillDown", &T::ExpandDrillDown, &T::SetExpandDrillDown).Default(false);
    Flags(r, {u"KeepChild"});
    r.Property(u"KeepTogether", &T::KeepTogether, &T::SetKeepTogether).Default(false);
    r.Property(u"ReprintOnNewPage", &T::ReprintOnNewPage, &T::SetReprintOnNewPage)
        .Default(false);
    Flags(r, {u"OutlineText", u"PrintChildIfInvisible"});
    r.Property(u"ResetPageNumbers", &T::ResetPageNumbers, &T::SetResetPageNumbers)
        .Default(false);
    r.Property(u"ShowFooterIfDrillDown", &T::ShowFooterIfDrillDown, &T::SetShowFooterIfDrillDown)
        .Default(false);
    r.Property(u"ShowChildIfDrillDown", &T::ShowChildIfDrillDown, &T::SetShowChildIfDrillDown)
        .Default(false);
    Flags(r, {u"StartNewPage", u"Stretched"});
    // Published whether or not DrillDown is set, unlike in Diff, which writes the name for
    // drill-down groups only.
    r.Property(u"DrillName", &T::DrillName, &T::SetDrillName);
  });
  RegisterClassProps<TfrxGroupFooter>([](TPropRegistrar<TfrxGroupFooter>& r) {
    Flags(r, {u"AllowSplit", u"Child"});
    r.Property(u"HideIfSingleDataRecord", &TfrxGroupFooter::HideIfSingleDataRecord,
               &TfrxGroupFooter::SetHideIfSingleDataRecord)
        .Default(false);
    Flags(r, {u"KeepChild", u"PrintChildIfInvisible", u"Stretched"});
  });
  RegisterClassProps<TfrxChild>([](TPropRegistrar<TfrxChild>& r) {
    Flags(r, {u"AllowSplit", u"Child", u"KeepChild", u"PrintChildIfInvisible", u"StartNewPage",
              u"Stretched"});
  });
  RegisterClassProps<TfrxColumnHeader>(
      [](TPropRegistrar<TfrxColumnHeader>& r) { Flags(r, {u"Child", u"Stretched"}); });
  RegisterClassProps<TfrxOverlay>([](TPropRegistrar<TfrxOverlay>& r) {
    r.Property(u"PrintOnTop", &TfrxOverlay::PrintOnTop, &TfrxOverlay::SetPrintOnTop)
        .Default(false);
  });
  RegisterClassProps<TfrxSubreport>([](TPropRegistrar<TfrxSubreport>& r) {
    // Assigning through SetPage means that setting this property also updates the page's back
    // pointer and releases any subreport that held the page before.
    r.Property(u"Page", &TfrxSubreport::Page, &TfrxSubreport::SetPage);
    r.Property(u"PrintOnParent", &TfrxSubreport::PrintOnParent, &TfrxSubreport::SetPrintOnParent)
        .Default(false);
  });
}
