/*
 * Models the pages of a report: a report page with paper, margins, columns, a background and
 * bands, and a plain data page. Paper and margins are held in millimetres and are the source of
 * truth; the component's width and height are derived from them by UpdateDimensions after a paper
 * change. The setters act on each other's fields, so the order of calls matters: orientation
 * first, then paper size, margins and columns. AlignChildren borrows the page's width and height
 * for the area inside the margins while it lays out bands, then restores them.
 */
#include "report/model/document/ReportPages.h"

#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "report/model/document/Bands.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/document/PictureView.h"
#include "report/model/document/Report.h"
#include "report/model/base/StringTable.h"

TESSOR_IMPLEMENT_CLASS(TfrxPage, TfrxComponent)
TESSOR_IMPLEMENT_CLASS(TfrxReportPage, TfrxPage)
TESSOR_IMPLEMENT_CLASS(TfrxDataPage, TfrxPage)


// ---------------------------------------------------------------------------------------------
// TfrxReportPage

TfrxReportPage::TfrxReportPage(TComponent* AOwner)
    : TfrxPage(AOwner),
      FSubBands(std::make_unique<TList>()),
      FVSubBands(std::make_unique<TList>()),
      FBackPicture(std::make_unique<TfrxPictureView>(nullptr)),
      FColumnPositions(std::make_unique<TStringList>()),
      FHGuides(std::make_unique<TStringList>()),
      FVGuides(std::make_unique<TStringList>()) {
  // Generated names are Page1, Page2 ...
  FBaseNameSuffix = u"Report";
  // The background view has no owner component; the page's unique_ptr frees it. This colour must
  // match the default declared for the Color property.
  FBackPicture->SetColor(clNone);
  FBackPicture->SetKeepAspectRatio(false);
  // Has to precede SetPaperSize, which reads the orientation to decide whether to swap the sides.
  FOrientation = poPortrait;
  SetPaperSize(9);
}

TfrxReportPage::~TfrxReportPage() {
  // Clears the subreport's link back to this page, which would otherwise point to a destroyed
  // object.
  if (FSubReport) FSubReport->FPage = nullptr;
}

String TfrxReportPage::GetDescription() const { return ResourceTable()->Get(u"obRepPage"); }

void TfrxReportPage::UpdateDimensions() {
  SetWidth(Extended(frxDeviceRound(FPaperWidth * frxMillimetre)));
  SetHeight(Extended(frxDeviceRound(FPaperHeight * frxMillimetre)));
}

void TfrxReportPage::SetPaperWidth(Extended Value) {
  FPaperWidth = RoundToEightPlaces(Value);
  // A side set by hand no longer belongs to a listed paper, so the id becomes custom. Set
  // PaperSize after the sides to keep a listed id.
  FPaperSize = DMPAPER_USER;
  UpdateDimensions();
}

void TfrxReportPage::SetPaperHeight(Extended Value) {
  FPaperHeight = RoundToEightPlaces(Value);
  FPaperSize = DMPAPER_USER;
  UpdateDimensions();
}

void TfrxReportPage::SetPaperSize(Integer Value) {
  FPaperSize = Value;
  // A custom id has no sizes to look up, so the width and height set earlier stay: 100 by 150
  // remains 100 by 150.
  if (Value >= DMPAPER_USER) return;
  Extended w = 0, h = 0;
  if (PaperDimensionsById(Value, w, h)) {
    // The table's sizes are for portrait: a 210 by 297 sheet becomes 297 by 210 in landscape. An
    // id the table does not know is stored, but the old sizes stay.
    if (FOrientation == poLandscape) std::swap(w, h);
    FPaperWidth = w;
    FPaperHeight = h;
  }
  UpdateDimensions();
}

void TfrxReportPage::SetSizeAndDimensions(Integer ASize, Extended AWidth, Extended AHeight) {
  // Takes the id and both sides together without a look-up, so the id survives next to explicit
  // sizes. The sides are not swapped; pass them already turned for the orientation.
  FPaperSize = ASize;
  FPaperWidth = RoundToEightPlaces(AWidth);
  FPaperHeight = RoundToEightPlaces(AHeight);
  UpdateDimensions();
}

void TfrxReportPage::SetOrientation(TPrinterOrientation Value) {
  if (Value != FOrientation) {
    std::swap(FPaperWidth, FPaperHeight);
    // The margins turn with the sheet, and the copies are needed because each field is
    // overwritten. Left 10, right 20, top 30, bottom 40 become 30, 40, 20, 10 in landscape; the
    // other branch is the exact reverse and gives 10, 20, 30, 40 again. Setting the same
    // orientation twice turns nothing.
    const Extended l = FLeftMargin, r = FRightMargin, t = FTopMargin, b = FBottomMargin;
    if (Value == poLandscape) {
      FLeftMargin = t;
      FRightMargin = b;
      FTopMargin = r;
      FBottomMargin = l;
    } else {
      FLeftMargin = b;
      FRightMargin = t;
      FTopMargin = l;
      FBottomMargin = r;
    }
    FOrientation = Value;
    UpdateDimensions();
  }
  FOrientation = Value;
}

void TfrxReportPage::SetDefaults() {
  FLeftMargin = FRightMargin = FTopMargin = FBottomMargin = 10;
  const TfrxPrinterDefaults d = CurrentPrinterDefaults();
  // The fields are written directly, because SetPaperWidth would make the paper custom and
  // SetOrientation would swap sides that are already right.
  FPaperSize = d.Paper;
  FPaperWidth = d.Width;
  FPaperHeight = d.Height;
  // Taken as it is: the printer's sizes already follow its orientation.
  FOrientation = d.Orientation;
  UpdateDimensions();
}

void TfrxReportPage::SetColumns(Integer Value) {
  FColumns = Value;
  FColumnPositions->Clear();
  if (Value <= 0) return;
  // Splits the width between the margins evenly: paper 210, margins 10 and 10 and two columns give
  // a width of 95 and the positions 0 and 95, measured from the left margin. Zero or fewer columns
  // leave the old width.
  FColumnWidth = (FPaperWidth - FLeftMargin - FRightMargin) / Value;
  for (Integer i = 0; i < Value; ++i) FColumnPositions->Add(FloatToStr(i * FColumnWidth));
}

void TfrxReportPage::SetPageCount(Integer Value) {
  // Zero and negative counts are ignored and the previous count stays.
  if (Value > 0) FPageCount = Value;
}

void TfrxReportPage::SetDataSet(TfrxDataSet* Value) {
  FDataSet = Value;
  // The name is remembered beside the pointer, so DataSetName can still answer after the data set
  // is destroyed. FreeNotification makes Notification run at that moment and clear the pointer.
  FDataSetName = Value ? Value->UserName() : String();
  if (Value) Value->FreeNotification(this);
}

String TfrxReportPage::DataSetName() const {
  return FDataSet ? FDataSet->UserName() : FDataSetName;
}

void TfrxReportPage::SetDataSetName(const String& Value) {
  FDataSetName = Value;
  // The name is stored even when no data set is found, so an unresolved name is not lost.
  FDataSet = FindDataSet(FDataSet, Value);
  if (FDataSet) FDataSet->FreeNotification(this);
}

void TfrxReportPage::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxPage::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The component may be half destroyed: only its address is compared.
  if (FDataSet && static_cast<TComponent*>(FDataSet) == AComponent) FDataSet = nullptr;
  if (FSubReport && static_cast<TComponent*>(FSubReport) == AComponent) FSubReport = nullptr;
}

// The page keeps no picture, colour or frame of its own: these accessors all pass through to the
// background view.
TPicture* TfrxReportPage::BackPicture() const { return FBackPicture->Picture(); }
void TfrxReportPage::SetBackPicture(TPicture* Value) { FBackPicture->SetPicture(Value); }
TColor TfrxReportPage::Color() const { return FBackPicture->Color(); }
void TfrxReportPage::SetColor(TColor Value) { FBackPicture->SetColor(Value); }
TfrxFrame* TfrxReportPage::Frame() const { return FBackPicture->Frame(); }
void TfrxReportPage::SetFrame(TfrxFrame* Value) { FBackPicture->SetFrame(Value); }

bool TfrxReportPage::IsBackPictureStored() const {
  return FBackPicture->Picture()->Graphic() != nullptr;
}

TfrxBand* TfrxReportPage::FindBand(TClass Band) const {
  for (Integer i = 0; i < Objects()->Count(); ++i) {
    TfrxComponent* c = Objects()->Items(i);
    // The first match in object order wins, and a class derived from Band matches too. A null Band
    // finds nothing.
    if (Band && c->InheritsFrom(Band)) return dynamic_cast<TfrxBand*>(c);
  }
  return nullptr;
}

void TfrxReportPage::ClearGuides() {
  FHGuides->Clear();
  FVGuides->Clear();
}

void TfrxReportPage::Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
                          Extended OffsetY) {
  // Sized anew at each draw from the current paper and margins, so the background fills just the
  // area inside the margins.
  FBackPicture->SetWidth((FPaperWidth - FLeftMargin - FRightMargin) * frxMillimetre);
  FBackPicture->SetHeight((FPaperHeight - FTopMargin - FBottomMargin) * frxMillimetre);
  // Colour and frame belong to the same view, so hiding the picture hides them too.
  // BackPicturePrintable matters only while printing.
  if (FBackPictureVisible && (!IsPrinting() || FBackPicturePrintable))
    FBackPicture->Draw(Canvas, ScaleX, ScaleY, OffsetX + FLeftMargin * frxMillimetre * ScaleX,
                       OffsetY + FTopMargin * frxMillimetre * ScaleY);
}

void TfrxReportPage::AlignChildren() {
  // Temporarily shrinks the page to the area inside its margins, because the base alignment and
  // the band sizes below measure against Width and Height. UpdateDimensions at the end brings back
  // the full sheet.
  SetWidth((FPaperWidth - FLeftMargin - FRightMargin) * frxMillimetre);
  SetHeight((FPaperHeight - FTopMargin - FBottomMargin) * frxMillimetre);
  TfrxPage::AlignChildren();
  for (Integer i = 0; i < Objects()->Count(); ++i) {
    auto* band = dynamic_cast<TfrxBand*>(Objects()->Items(i));
    if (!band) continue;
    // These bands span the page even when it has columns. With paper 210, margins of 10 and two
    // columns, a page header at left 0 is 190 mm wide, while a band of another kind gets 95.
    const bool pageWide = band->Is<TfrxNullBand>() || band->Is<TfrxReportSummary>() ||
                          band->Is<TfrxPageHeader>() || band->Is<TfrxPageFooter>() ||
                          band->Is<TfrxReportTitle>() || band->Is<TfrxOverlay>();
    if (band->Vertical())
      band->SetHeight(Height() - band->Top());
    else if (FColumns > 1 && !pageWide)
      band->SetWidth(FColumnWidth * frxMillimetre);
    else
      band->SetWidth(Width() - band->Left());
    // Comes after the band has its new size, which its own children align to.
    band->AlignChildren();
  }
  UpdateDimensions();
}

// ---------------------------------------------------------------------------------------------
// TfrxDataPage

TfrxDataPage::TfrxDataPage(TComponent* AOwner) : TfrxPage(AOwner) {
  // A data page has no paper to derive a size from, so it gets a fixed one.
  SetWidth(1000);
  SetHeight(1000);
}

String TfrxDataPage::GetDescription() const { return ResourceTable()->Get(u"obDataPage"); }

// ---------------------------------------------------------------------------------------------
// Published properties

void RegisterPageProps() {
  RegisterClassProps<TfrxPage>([](TPropRegistrar<TfrxPage>& r) {
    r.Property(u"Font", &TfrxPage::Font, &TfrxPage::SetFont).Stored(&TfrxPage::IsFontStored);
    r.Property(u"Visible", &TfrxPage::Visible, &TfrxPage::SetVisible).Default(true);
  });
  RegisterClassProps<TfrxReportPage>([](TPropRegistrar<TfrxReportPage>& r) {
    using T = TfrxReportPage;
    // Written in the order a reader must apply them: the orientation turns the sizes and
    // margins it finds, a paper width or height makes the paper custom, and the columns
    // measure the paper and margins and reset their positions.
    r.Property(u"Orientation", &T::Orientation, &T::SetOrientation).Default(poPortrait);
    r.Property(u"PaperWidth", &T::PaperWidth, &T::SetPaperWidth);
    r.Property(u"PaperHeight", &T::PaperHeight, &T::SetPaperHeight);
    // Follows the two sides because each of them resets the id to custom; this puts the stored id
    // back.
    r.Property(u"PaperSize", &T::PaperSize, &T::SetPaperSize).NoDefault();
    r.Property(u"LeftMargin", &T::LeftMargin, &T::SetLeftMargin);
    r.Property(u"RightMargin", &T::RightMargin, &T::SetRightMargin);
    r.Property(u"TopMargin", &T::TopMargin, &T::SetTopMargin);
    r.Property(u"BottomMargin", &T::BottomMargin, &T::SetBottomMargin);
    r.Property(u"Columns", &T::Columns, &T::SetColumns).Default(0);
    // Has to follow Columns, whose setter overwrites the width with an even split; the positions
    // below follow for the same reason.
    r.Property(u"ColumnWidth", &T::ColumnWidth, &T::SetColumnWidth);
    r.Property(u"ColumnPositions", &T::ColumnPositions, &T::SetColumnPositions);
    r.Property(u"BackPicture", &T::BackPicture, &T::SetBackPicture)
        .Stored(&T::IsBackPictureStored);
    r.Property(u"Bin", &T::Bin, &T::SetBin).Default(DMBIN_AUTO);
    r.Property(u"BinOtherPages", &T::BinOtherPages, &T::SetBinOtherPages).Default(DMBIN_AUTO);
    r.Property(u"Color", &T::Color, &T::SetColor).Type(ColorTypeInfo()).Default(clNone);
    r.Property(u"DataSet", &T::DataSet, &T::SetDataSet);
    // Applied after DataSet, so the name has the last word on which data set is bound.
    r.Property(u"DataSetName", &T::DataSetName, &T::SetDataSetName);
    r.Property(u"Duplex", &T::Duplex, &T::SetDuplex).Default(dmNone);
    r.Property(u"EndlessHeight", &T::EndlessHeight, &T::SetEndlessHeight).Default(false);
    r.Property(u"EndlessWidth", &T::EndlessWidth, &T::SetEndlessWidth).Default(false);
    r.Property(u"Frame", &T::Frame, &T::SetFrame);
    r.Property(u"HGuides", &T::HGuides, &T::SetHGuides);
    r.Property(u"LargeDesignHeight", &T::LargeDesignHeight, &T::SetLargeDesignHeight)
        .Default(false);
    r.Property(u"MirrorMargins", &T::MirrorMargins, &T::SetMirrorMargins).Default(false);
    r.Property(u"OutlineText", &T::OutlineText, &T::SetOutlineText);
    r.Property(u"PrintIfEmpty", &T::PrintIfEmpty, &T::SetPrintIfEmpty).Default(true);
    r.Property(u"PrintOnPreviousPage", &T::PrintOnPreviousPage, &T::SetPrintOnPreviousPage)
        .Default(false);
    r.Property(u"ResetPageNumbers", &T::ResetPageNumbers, &T::SetResetPageNumbers)
        .Default(false);
    r.Property(u"TitleBeforeHeader", &T::TitleBeforeHeader, &T::SetTitleBeforeHeader)
        .Default(true);
    r.Property(u"VGuides", &T::VGuides, &T::SetVGuides);
    r.Property(u"BackPictureVisible", &T::BackPictureVisible, &T::SetBackPictureVisible)
        .Default(true);
    r.Property(u"BackPicturePrintable", &T::BackPicturePrintable, &T::SetBackPicturePrintable)
        .Default(true);
    // The setter refuses values below 1, so a stored 0 leaves the page's count unchanged.
    r.Property(u"PageCount", &T::PageCount, &T::SetPageCount).Default(1);
    r.Property(u"OnAfterPrint", &T::OnAfterPrint, &T::SetOnAfterPrint);
    r.Property(u"OnBeforePrint", &T::OnBeforePrint, &T::SetOnBeforePrint);
    r.Property(u"OnManualBuild", &T::OnManualBuild, &T::SetOnManualBuild);
  });
}
