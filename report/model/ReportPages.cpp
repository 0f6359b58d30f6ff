/*
 * Implements paper pages with margins, columns and bands, dialog pages backed by a window, and
 * data pages. Paper sizes are kept in millimetres and turned into whole pixels for the page's own
 * size; alignment works for a moment on the area inside the margins. A dialog page holds its
 * values itself and mirrors them into the window an installed factory made, while window events
 * travel back through the page to the report's handlers. The factory must be set before a dialog
 * page is created, or that page has no window and cannot be shown modal.
 */
#include "report/model/ReportPages.h"

#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "report/model/Bands.h"
#include "report/model/DataSets.h"
#include "report/model/LibraryStartup.h"
#include "report/model/PictureView.h"
#include "report/model/Report.h"
#include "report/model/StringTable.h"

TESSOR_IMPLEMENT_CLASS(TfrxPage, TfrxComponent)
TESSOR_IMPLEMENT_CLASS(TfrxReportPage, TfrxPage)
TESSOR_IMPLEMENT_CLASS(TfrxDialogPage, TfrxPage)
TESSOR_IMPLEMENT_CLASS(TfrxDataPage, TfrxPage)
TESSOR_IMPLEMENT_CLASS(TfrxDialogWindow, TObject)

namespace {

// The local static is built at the first call, so the factory can be set during start-up whatever
// the order of initialisation. It tests as false until one is set.
TfrxDialogWindowFactory& WindowFactory() {
  static TfrxDialogWindowFactory factory;
  return factory;
}

// Whole pixels for a window.
Integer Pixels(Extended Value) { return frxDeviceRound(Value); }

}  // namespace

// Pages that already exist keep the window they have, because the factory is consulted once, in
// the dialog page's constructor.
void SetDialogWindowFactory(TfrxDialogWindowFactory Factory) {
  WindowFactory() = std::move(Factory);
}

const TfrxDialogWindowFactory& DialogWindowFactory() { return WindowFactory(); }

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
  // Background colour, frame and picture of the page live in this inner view, which has no owner
  // and is freed with the page.
  FBackPicture->SetColor(clNone);
  FBackPicture->SetKeepAspectRatio(false);
  // Set before the paper size, because SetPaperSize reads the orientation to decide whether to
  // swap width and height.
  FOrientation = poPortrait;
  SetPaperSize(9);
}

TfrxReportPage::~TfrxReportPage() {
  // The subreport may outlive its page, so its pointer back is cleared. Notification does the same
  // for the opposite order.
  if (FSubReport) FSubReport->FPage = nullptr;
}

String TfrxReportPage::GetDescription() const { return ResourceTable()->Get(u"obRepPage"); }

// Gives the page the size of the whole paper, margins included. It must run after a change to
// FPaperWidth or FPaperHeight, or the pixel size falls behind.
void TfrxReportPage::UpdateDimensions() {
  SetWidth(Extended(Pixels(FPaperWidth * frxMillimetre)));
  SetHeight(Extended(Pixels(FPaperHeight * frxMillimetre)));
}

void TfrxReportPage::SetPaperWidth(Extended Value) {
  FPaperWidth = RoundToEightPlaces(Value);
  FPaperSize = DMPAPER_USER;
  UpdateDimensions();
}

void TfrxReportPage::SetPaperHeight(Extended Value) {
  FPaperHeight = RoundToEightPlaces(Value);
  FPaperSize = DMPAPER_USER;
  UpdateDimensions();
}

// Stores the paper id and looks up its size. An id of DMPAPER_USER or above leaves width and
// height alone, and so does a lower id that the lookup does not know.
void TfrxReportPage::SetPaperSize(Integer Value) {
  FPaperSize = Value;
  if (Value >= DMPAPER_USER) return;
  Extended w = 0, h = 0;
  if (PaperDimensionsById(Value, w, h)) {
    // The looked-up size is taken as upright: a paper of 210 x 297 becomes 297 wide and 210 high
    // on a landscape page.
    if (FOrientation == poLandscape) std::swap(w, h);
    FPaperWidth = w;
    FPaperHeight = h;
  }
  UpdateDimensions();
}

// Sets id and sizes in one step, which the single setters cannot do, as they replace the id with
// DMPAPER_USER. The sizes are used as given, without a swap for the orientation.
void TfrxReportPage::SetSizeAndDimensions(Integer ASize, Extended AWidth, Extended AHeight) {
  FPaperSize = ASize;
  FPaperWidth = RoundToEightPlaces(AWidth);
  FPaperHeight = RoundToEightPlaces(AHeight);
  UpdateDimensions();
}

// Turns the paper and its margins a quarter turn. With left 10, right 20, top 30 and bottom 40,
// going to landscape gives left 30, right 40, top 20 and bottom 10; going back restores the first
// four. The same orientation again changes nothing.
void TfrxReportPage::SetOrientation(TPrinterOrientation Value) {
  if (Value != FOrientation) {
    // The paper id is kept, since it is the same sheet lying the other way.
    std::swap(FPaperWidth, FPaperHeight);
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
  FPaperSize = d.Paper;
  // Written straight to the fields: SetPaperWidth and SetPaperHeight would overwrite the printer's
  // paper id with DMPAPER_USER.
  FPaperWidth = d.Width;
  FPaperHeight = d.Height;
  // Taken as it is: the printer's sizes already follow its orientation.
  FOrientation = d.Orientation;
  UpdateDimensions();
}

// Divides the width between the margins evenly. Paper 210 wide with side margins of 10 and two
// columns gives a column width of 95 and the positions 0 and 95. Zero or less clears the positions
// and leaves the old width. The paper setters here do not recompute any of this, so paper and
// margins come first.
void TfrxReportPage::SetColumns(Integer Value) {
  FColumns = Value;
  FColumnPositions->Clear();
  if (Value <= 0) return;
  FColumnWidth = (FPaperWidth - FLeftMargin - FRightMargin) / Value;
  for (Integer i = 0; i < Value; ++i) FColumnPositions->Add(FloatToStr(i * FColumnWidth));
}

// A value below 1 is ignored and the former count stays.
void TfrxReportPage::SetPageCount(Integer Value) {
  if (Value > 0) FPageCount = Value;
}

// Keeps the name beside the pointer, so that the page still knows its data set by name after the
// object is gone. Null clears both.
void TfrxReportPage::SetDataSet(TfrxDataSet* Value) {
  FDataSet = Value;
  FDataSetName = Value ? Value->UserName() : String();
  // Asks to be told when the data set is destroyed; Notification then drops the pointer.
  if (Value) Value->FreeNotification(this);
}

// A live data set answers with its present name, so a renaming shows at once. The stored name
// serves while no object is attached.
String TfrxReportPage::DataSetName() const {
  return FDataSet ? FDataSet->UserName() : FDataSetName;
}

void TfrxReportPage::SetDataSetName(const String& Value) {
  // The name is kept even if no data set is found for it, so an unresolved link is not lost.
  FDataSetName = Value;
  FDataSet = FindDataSet(FDataSet, Value);
  if (FDataSet) FDataSet->FreeNotification(this);
}

// Clears pointers to components that are going away. FDataSetName is left as it is, so DataSetName
// goes on answering.
void TfrxReportPage::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxPage::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The component may be half destroyed: only its address is compared.
  if (FDataSet && static_cast<TComponent*>(FDataSet) == AComponent) FDataSet = nullptr;
  if (FSubReport && static_cast<TComponent*>(FSubReport) == AComponent) FSubReport = nullptr;
}

// The next six methods pass through to the inner picture view; the page holds no copy of these
// values.
TPicture* TfrxReportPage::BackPicture() const { return FBackPicture->Picture(); }
void TfrxReportPage::SetBackPicture(TPicture* Value) { FBackPicture->SetPicture(Value); }
TColor TfrxReportPage::Color() const { return FBackPicture->Color(); }
void TfrxReportPage::SetColor(TColor Value) { FBackPicture->SetColor(Value); }
TfrxFrame* TfrxReportPage::Frame() const { return FBackPicture->Frame(); }
void TfrxReportPage::SetFrame(TfrxFrame* Value) { FBackPicture->SetFrame(Value); }

bool TfrxReportPage::IsBackPictureStored() const {
  return FBackPicture->Picture()->Graphic() != nullptr;
}

// Returns the first match in object order, and classes derived from Band match too. A null class
// finds nothing, and so does a match that is not a band.
TfrxBand* TfrxReportPage::FindBand(TClass Band) const {
  for (Integer i = 0; i < Objects()->Count(); ++i) {
    TfrxComponent* c = Objects()->Items(i);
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
  // The view covers the area inside the margins, measured at scale 1. Scale enters in the Draw
  // call, where the margins are scaled as well: a left margin of 10 mm at ScaleX 2 shifts the
  // picture by 20 mm.
  FBackPicture->SetWidth((FPaperWidth - FLeftMargin - FRightMargin) * frxMillimetre);
  FBackPicture->SetHeight((FPaperHeight - FTopMargin - FBottomMargin) * frxMillimetre);
  // The printable flag counts while printing; on screen the visible flag alone decides.
  if (FBackPictureVisible && (!IsPrinting() || FBackPicturePrintable))
    FBackPicture->Draw(Canvas, ScaleX, ScaleY, OffsetX + FLeftMargin * frxMillimetre * ScaleX,
                       OffsetY + FTopMargin * frxMillimetre * ScaleY);
}

void TfrxReportPage::AlignChildren() {
  // For the time of the alignment the page shrinks to the area inside its margins, so that objects
  // align to that area and not to the paper's edge.
  SetWidth((FPaperWidth - FLeftMargin - FRightMargin) * frxMillimetre);
  SetHeight((FPaperHeight - FTopMargin - FBottomMargin) * frxMillimetre);
  TfrxPage::AlignChildren();
  for (Integer i = 0; i < Objects()->Count(); ++i) {
    auto* band = dynamic_cast<TfrxBand*>(Objects()->Items(i));
    if (!band) continue;
    // These bands span the whole page even when it has columns.
    const bool pageWide = band->Is<TfrxNullBand>() || band->Is<TfrxReportSummary>() ||
                          band->Is<TfrxPageHeader>() || band->Is<TfrxPageFooter>() ||
                          band->Is<TfrxReportTitle>() || band->Is<TfrxOverlay>();
    // A vertical band reaches down to the bottom margin and keeps its width. With two columns of
    // 95 mm on a 190 mm area, a data band becomes 95 mm wide, while a page header at left 0 gets
    // the full 190.
    if (band->Vertical())
      band->SetHeight(Height() - band->Top());
    else if (FColumns > 1 && !pageWide)
      band->SetWidth(FColumnWidth * frxMillimetre);
    else
      band->SetWidth(Width() - band->Left());
    // The band's own size must be final before its children are aligned to it.
    band->AlignChildren();
  }
  // Puts back the full paper size that the first two lines replaced.
  UpdateDimensions();
}

// ---------------------------------------------------------------------------------------------
// TfrxDialogPage

TfrxDialogPage::TfrxDialogPage(TComponent* AOwner) : TfrxPage(AOwner) {
  // Without a factory the page works on its own fields; the setters below therefore test FForm
  // before they touch it.
  if (const TfrxDialogWindowFactory& factory = WindowFactory()) {
    // The window reads the tag to choose its thread-safe mode.
    const NativeInt tag = Tag();
    TfrxReport* report = Report();
    // The page's own tag is borrowed for the factory call and restored on success and on failure
    // alike. A page with no report passes 0.
    SetTag(report && report->EngineOptions()->EnableThreadSafe() ? 318 : 0);
    try {
      // The page is still under construction: virtual calls made by the factory stop at
      // TfrxDialogPage, and nothing of a derived class is ready yet.
      FForm = factory(this);
    } catch (...) {
      SetTag(tag);
      throw;
    }
    SetTag(tag);
  }
  if (FForm) {
    // With key preview the window sees keys before the focused control does, which the page's key
    // events rely on.
    FForm->SetKeyPreview(true);
    FForm->SetShowHint(true);
  }
  // Set after the window exists, so that HandleFontChange has a window to pass the font to.
  Font()->SetName(u"Tahoma");
  Font()->SetSize(8);
  // FColor still has its initial value here and has not gone through SetColor, so the window is
  // given it directly.
  if (FForm) FForm->SetColor(FColor);
}

TfrxDialogPage::~TfrxDialogPage() {
  // The lock lasts to the end of this body and is released before members and base class are
  // destroyed.
  TReportLoadLock lock;
  // The page's objects go first, while the window still exists.
  Clear();
  // Released by hand to keep the window's destruction under the lock; left to the member's own
  // destructor, it would happen after the lock is gone.
  FForm.reset();
}

String TfrxDialogPage::GetDescription() const { return ResourceTable()->Get(u"obDlgPage"); }

void TfrxDialogPage::HandleFontChange() {
  TfrxPage::HandleFontChange();
  if (FForm) FForm->SetFont(Font());
}

void TfrxDialogPage::SetLeft(Extended Value) {
  TfrxPage::SetLeft(Value);
  // The page keeps the exact value, while the window gets it rounded to whole pixels.
  if (FForm) FForm->SetLeft(Pixels(Value));
}

void TfrxDialogPage::SetTop(Extended Value) {
  TfrxPage::SetTop(Value);
  if (FForm) FForm->SetTop(Pixels(Value));
}

void TfrxDialogPage::SetWidth(Extended Value) {
  TfrxPage::SetWidth(Value);
  // A stored client size decides the window's size while the page loads.
  if (FForm && !(IsLoading() && FClientWidth != 0)) FForm->SetWidth(Pixels(Value));
}

void TfrxDialogPage::SetHeight(Extended Value) {
  TfrxPage::SetHeight(Value);
  if (FForm && !(IsLoading() && FClientHeight != 0)) FForm->SetHeight(Pixels(Value));
}

// The window's present client size wins over the stored one, so a resize by the user is seen here.
Extended TfrxDialogPage::ClientWidth() const {
  return FForm ? Extended(FForm->ClientWidth()) : FClientWidth;
}

Extended TfrxDialogPage::ClientHeight() const {
  return FForm ? Extended(FForm->ClientHeight()) : FClientHeight;
}

// Sets the inner size and takes the outer one from the window. If the borders add 16 pixels, a
// client width of 300 gives the page a width of 316. Without a window both widths are the same.
void TfrxDialogPage::SetClientWidth(Extended Value) {
  FClientWidth = Value;
  if (FForm) {
    FForm->SetClientWidth(Pixels(Value));
    // The base setter is called on purpose: this class's SetWidth would send the outer width back
    // to the window that has just worked it out.
    TfrxPage::SetWidth(FForm->Width());
  } else {
    TfrxPage::SetWidth(Value);
  }
}

// Works for the height as SetClientWidth does for the width.
void TfrxDialogPage::SetClientHeight(Extended Value) {
  FClientHeight = Value;
  if (FForm) {
    FForm->SetClientHeight(Pixels(Value));
    TfrxPage::SetHeight(FForm->Height());
  } else {
    TfrxPage::SetHeight(Value);
  }
}

void TfrxDialogPage::SetCaption(const String& Value) {
  FCaption = Value;
  if (FForm) FForm->SetCaption(Value);
}

void TfrxDialogPage::SetColor(TColor Value) {
  FColor = Value;
  if (FForm) FForm->SetColor(Value);
}

// While there is a window its result counts, as closing it may set a result that FModalResult has
// not seen.
TModalResult TfrxDialogPage::ModalResult() const {
  return FForm ? FForm->ModalResult() : FModalResult;
}

void TfrxDialogPage::SetModalResult(TModalResult Value) {
  FModalResult = Value;
  if (FForm) FForm->SetModalResult(Value);
}

// Copies position and size from the window to the page. It uses the base setters, because the
// overridden ones would write back to the window being read.
void TfrxDialogPage::TakeWindowBounds() {
  if (!FForm) return;
  TfrxPage::SetLeft(FForm->Left());
  TfrxPage::SetTop(FForm->Top());
  TfrxPage::SetWidth(FForm->Width());
  TfrxPage::SetHeight(FForm->Height());
}

// The page takes its bounds first, so the handlers find the current ones; the report's handler
// runs next and the controls' handlers last.
void TfrxDialogPage::DoActivate(TObject* Sender) {
  TakeWindowBounds();
  if (TfrxReport* report = Report()) report->DoNotifyEvent(Sender, FOnActivate, true);
  // A handler may change the tree: the controls are taken first.
  std::vector<TfrxDialogControl*> controls;
  // Collected after the report's event has run, so a control whose handler was set by that event
  // is included.
  TListOf<TfrxComponent>* all = AllObjects();
  for (Integer i = 0; i < all->Count(); ++i)
    if (auto* c = dynamic_cast<TfrxDialogControl*>(all->Items(i)); c && c->FOnActivate)
      controls.push_back(c);
  // Needs no report: the controls are called even when the event above was skipped.
  for (TfrxDialogControl* c : controls) c->FOnActivate(this);
}

void TfrxDialogPage::DoShow(TObject* Sender) {
  if (FForm) FForm->FocusChanged();
  if (TfrxReport* report = Report()) report->DoNotifyEvent(Sender, FOnShow, true);
}

// Hands the handler an array of sender and answer, and reads the answer back from element 1. A
// handler that stores False there keeps the window open. Without a report the answer is untouched.
void TfrxDialogPage::DoCloseQuery(TObject* Sender, bool& CanClose) {
  TfrxReport* report = Report();
  if (!report) return;
  Variant params = VarArrayOf({VarFromObject(Sender), Variant(CanClose)});
  report->DoParamEvent(FOnCloseQuery, params, true);
  // What the script left that is no answer leaves the answer as it was.
  try {
    CanClose = VarArrayGet(params, {1}).AsBoolean();
  } catch (const EVariantError&) {
  }
}

// Serves key down and key up alike; Event says which handler runs. The array holds sender, key and
// shift state, and of these the key alone is read back, so changes to the shift state have no
// effect.
void TfrxDialogPage::DoKey(const String& Event, TObject* Sender, Word& Key,
                           WindowTypes::TShiftState Shift) {
  TfrxReport* report = Report();
  if (!report) return;
  Variant params = VarArrayOf({VarFromObject(Sender), Variant(Integer(Key)),
                               Variant(Integer(ShiftStateToByte(Shift)))});
  report->DoParamEvent(Event, params, true);
  // A value that is no key code leaves the key as it was.
  try {
    Key = Word(VarArrayGet(params, {1}).AsInteger());
  } catch (const EVariantError&) {
  }
}

// The character travels as a string of length one and comes back as the first character of what
// the handler left: "ab" gives a, and an empty string gives 0.
void TfrxDialogPage::DoKeyPress(TObject* Sender, Char& Key) {
  TfrxReport* report = Report();
  if (!report) return;
  Variant params = VarArrayOf({VarFromObject(Sender), Variant(String(1, Key))});
  report->DoParamEvent(FOnKeyPress, params, true);
  const String text = VarArrayGet(params, {1}).AsString();
  Key = text.empty() ? Char(0) : text[0];
}

// Prepares the window for showing and connects its events. It can run before each showing, as
// every assignment replaces the earlier handler.
void TfrxDialogPage::Initialize() {
  if (!FForm) return;
  // A window that is already visible is hidden first, so that position and state are applied
  // before it appears.
  if (FForm->Visible()) FForm->Hide();
  FForm->SetPosition(FPosition);
  FForm->SetWindowState(FWindowState);
  // The event is held by reference, so a handler assigned later is the one that runs. The argument
  // must therefore be a field of the page and not a temporary. The report is looked up when the
  // event fires.
  auto notify = [this](const TfrxNotifyEvent& Event) {
    return [this, &Event](TObject* Sender) {
      if (TfrxReport* report = Report()) report->DoNotifyEvent(Sender, Event, true);
    };
  };
  FForm->OnActivate = [this](TObject* Sender) { DoActivate(Sender); };
  FForm->OnClick = notify(FOnClick);
  FForm->OnCloseQuery = [this](TObject* Sender, bool& CanClose) { DoCloseQuery(Sender, CanClose); };
  FForm->OnDeactivate = notify(FOnDeactivate);
  FForm->OnHide = notify(FOnHide);
  FForm->OnKeyDown = [this](TObject* Sender, Word& Key, WindowTypes::TShiftState Shift) {
    DoKey(FOnKeyDown, Sender, Key, Shift);
  };
  FForm->OnKeyPress = [this](TObject* Sender, Char& Key) { DoKeyPress(Sender, Key); };
  FForm->OnKeyUp = [this](TObject* Sender, Word& Key, WindowTypes::TShiftState Shift) {
    DoKey(FOnKeyUp, Sender, Key, Shift);
  };
  FForm->OnShow = [this](TObject* Sender) { DoShow(Sender); };
  FForm->OnResize = notify(FOnResize);
  // Mouse moves do not reach a page event; they hand the report an empty progress message.
  FForm->OnMouseMove = [this](TObject*, WindowTypes::TShiftState, Integer, Integer) {
    if (TfrxReport* report = Report()) report->SetProgressMessage(String(), true);
  };
}

// Initialises on each call, so changes made to position or window state since the last showing
// take effect.
TModalResult TfrxDialogPage::ShowModal() {
  if (!FForm) throw EInvalidOperation(u"There is no window to show the dialog page " + Name());
  Initialize();
  FForm->SetBorderStyle(FBorderStyle);
  FForm->SetStayOnTop(false);
  // Keeps the page's bounds in step while the user moves or resizes the window.
  FForm->OnChange = [this](TObject*) { TakeWindowBounds(); };
  // Shown modal it is an ordinary window; after it stays on top again.
  TScopeExit onTop([window = FForm.get()] { window->SetStayOnTop(true); });
  // The result is taken before the guard above runs, and the guard also runs if showing the window
  // throws.
  return FForm->ShowModal();
}

// ---------------------------------------------------------------------------------------------
// TfrxDataPage

TfrxDataPage::TfrxDataPage(TComponent* AOwner) : TfrxPage(AOwner) {
  // A data page has neither paper nor window to take its size from, so it starts with a fixed one.
  SetWidth(1000);
  SetHeight(1000);
}

String TfrxDataPage::GetDescription() const { return ResourceTable()->Get(u"obDataPage"); }

// ---------------------------------------------------------------------------------------------
// Published properties

void RegisterPageProps() {
  // A default named in these lists has to match what a newly built page holds, or a page read back
  // could differ from the one written.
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
    // Has to follow width and height, which set the id to DMPAPER_USER. It has no default because
    // even the id a new page starts with must be stated again after them.
    r.Property(u"PaperSize", &T::PaperSize, &T::SetPaperSize).NoDefault();
    r.Property(u"LeftMargin", &T::LeftMargin, &T::SetLeftMargin);
    r.Property(u"RightMargin", &T::RightMargin, &T::SetRightMargin);
    r.Property(u"TopMargin", &T::TopMargin, &T::SetTopMargin);
    r.Property(u"BottomMargin", &T::BottomMargin, &T::SetBottomMargin);
    r.Property(u"Columns", &T::Columns, &T::SetColumns).Default(0);
    // Follows Columns, so that a width set by hand replaces the even one SetColumns works out.
    r.Property(u"ColumnWidth", &T::ColumnWidth, &T::SetColumnWidth);
    r.Property(u"ColumnPositions", &T::ColumnPositions, &T::SetColumnPositions);
    r.Property(u"BackPicture", &T::BackPicture, &T::SetBackPicture)
        .Stored(&T::IsBackPictureStored);
    r.Property(u"Bin", &T::Bin, &T::SetBin).Default(DMBIN_AUTO);
    r.Property(u"BinOtherPages", &T::BinOtherPages, &T::SetBinOtherPages).Default(DMBIN_AUTO);
    r.Property(u"Color", &T::Color, &T::SetColor).Type(ColorTypeInfo()).Default(clNone);
    r.Property(u"DataSet", &T::DataSet, &T::SetDataSet);
    // This and DataSet both set the pointer and the name, so the one applied later decides.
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
    r.Property(u"PageCount", &T::PageCount, &T::SetPageCount).Default(1);
    r.Property(u"OnAfterPrint", &T::OnAfterPrint, &T::SetOnAfterPrint);
    r.Property(u"OnBeforePrint", &T::OnBeforePrint, &T::SetOnBeforePrint);
    r.Property(u"OnManualBuild", &T::OnManualBuild, &T::SetOnManualBuild);
  });
  RegisterClassProps<TfrxDialogPage>([](TPropRegistrar<TfrxDialogPage>& r) {
    using T = TfrxDialogPage;
    r.Property(u"BorderStyle", &T::BorderStyle, &T::SetBorderStyle)
        .Default(WindowTypes::bsSizeable);
    r.Property(u"Caption", &T::Caption, &T::SetCaption);
    r.Property(u"Color", &T::Color, &T::SetColor).Type(ColorTypeInfo()).Default(clBtnFace);
    // The events are read and written as plain fields. The window handlers look at the field when
    // they fire, so nothing has to be connected again after a change.
    r.Property(u"OnActivate", &T::FOnActivate, &T::FOnActivate);
    r.Property(u"OnClick", &T::FOnClick, &T::FOnClick);
    r.Property(u"OnDeactivate", &T::FOnDeactivate, &T::FOnDeactivate);
    r.Property(u"OnHide", &T::FOnHide, &T::FOnHide);
    r.Property(u"OnKeyDown", &T::FOnKeyDown, &T::FOnKeyDown);
    r.Property(u"OnKeyPress", &T::FOnKeyPress, &T::FOnKeyPress);
    r.Property(u"OnKeyUp", &T::FOnKeyUp, &T::FOnKeyUp);
    r.Property(u"OnResize", &T::FOnResize, &T::FOnResize);
    r.Property(u"OnShow", &T::FOnShow, &T::FOnShow);
    r.Property(u"OnCloseQuery", &T::FOnCloseQuery, &T::FOnCloseQuery);
    r.Property(u"Position", &T::Position, &T::SetPosition).Default(WindowTypes::poScreenCenter);
    r.Property(u"WindowState", &T::WindowState, &T::SetWindowState)
        .Default(WindowTypes::wsNormal);
    // Position and size are published for dialog pages and not for report pages, whose size
    // follows from the paper.
    r.Property(u"Left", &T::Left, &T::SetLeft);
    r.Property(u"Top", &T::Top, &T::SetTop);
    r.Property(u"Width", &T::Width, &T::SetWidth);
    r.Property(u"Height", &T::Height, &T::SetHeight);
    // Comes after Width, so the client size has the last word and the outer size is derived from
    // the borders of the window at hand.
    r.Property(u"ClientWidth", &T::ClientWidth, &T::SetClientWidth)
        .Stored(&T::IsClientWidthStored);
    r.Property(u"ClientHeight", &T::ClientHeight, &T::SetClientHeight)
        .Stored(&T::IsClientHeightStored);
  });
}
