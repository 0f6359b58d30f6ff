/*
 * Keeps a dialog page's settings and mirrors them into a window that an installed factory makes,
 * once, in the page's constructor. The setters below store a value and pass it on if there is a
 * window; without one the page is plain data that cannot be shown. ShowModal calls Initialize,
 * which hides the window, applies position and state and ties its events to the report's script
 * events, then runs it. Bounds changed by the user come back through TakeWindowBounds.
 */
#include "report/model/document/DialogPage.h"

#include "platform/rtl/ScopeGuards.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportUtils.h"
#include "report/model/base/StringTable.h"
#include "report/model/document/Views.h"

TESSOR_IMPLEMENT_CLASS(TfrxDialogPage, TfrxPage)
TESSOR_IMPLEMENT_CLASS(TfrxDialogWindow, TObject)

namespace {

TfrxDialogWindowFactory& WindowFactory() {
  // A local static is made at first use, so start-up code can set the factory in any order.
  static TfrxDialogWindowFactory factory;
  return factory;
}

// Whole pixels for a window.
Integer Pixels(Extended Value) { return frxDeviceRound(Value); }

}  // namespace

void SetDialogWindowFactory(TfrxDialogWindowFactory Factory) {
  WindowFactory() = std::move(Factory);
}

const TfrxDialogWindowFactory& DialogWindowFactory() { return WindowFactory(); }

// ---------------------------------------------------------------------------------------------
// TfrxDialogPage

TfrxDialogPage::TfrxDialogPage(TComponent* AOwner) : TfrxPage(AOwner) {
  if (const TfrxDialogWindowFactory& factory = WindowFactory()) {
    // The window reads the tag to choose its thread-safe mode.
    const NativeInt tag = Tag();
    TfrxReport* report = Report();
    // The tag signals the mode only while the factory runs: 318 for thread-safe, 0 otherwise, also
    // when there is no report. A page with tag 7 holds 318 or 0 for that time and 7 again
    // afterwards, even if the factory throws.
    SetTag(report && report->EngineOptions()->EnableThreadSafe() ? 318 : 0);
    TScopeExit restoreTag([&] { SetTag(tag); });
    FForm = factory(this);
  }
  if (FForm) {
    FForm->SetKeyPreview(true);
    FForm->SetShowHint(true);
  }
  Font()->SetName(u"Tahoma");
  Font()->SetSize(8);
  if (FForm) FForm->SetColor(FColor);
}

TfrxDialogPage::~TfrxDialogPage() {
  // The lock must cover the window too: left to its member destructor, FForm would go after this
  // local lock is released. The controls are cleared first, while their window still exists.
  TReportLoadLock lock;
  Clear();
  FForm.reset();
}

String TfrxDialogPage::GetDescription() const { return ResourceTable()->Get(u"obDlgPage"); }

void TfrxDialogPage::HandleFontChange() {
  TfrxPage::HandleFontChange();
  if (FForm) FForm->SetFont(Font());
}

void TfrxDialogPage::SetLeft(Extended Value) {
  TfrxPage::SetLeft(Value);
  if (FForm) FForm->SetLeft(Pixels(Value));
}

void TfrxDialogPage::SetTop(Extended Value) {
  TfrxPage::SetTop(Value);
  if (FForm) FForm->SetTop(Pixels(Value));
}

// Either reading order ends with the client size. If ClientWidth came first, the outer width is
// only kept in the page; if Width came first, FClientWidth is still 0, the window takes the width
// and SetClientWidth sizes it anew.
void TfrxDialogPage::SetWidth(Extended Value) {
  TfrxPage::SetWidth(Value);
  // A stored client size decides the window's size while the page loads.
  if (FForm && !(IsLoading() && FClientWidth != 0)) FForm->SetWidth(Pixels(Value));
}

void TfrxDialogPage::SetHeight(Extended Value) {
  TfrxPage::SetHeight(Value);
  if (FForm && !(IsLoading() && FClientHeight != 0)) FForm->SetHeight(Pixels(Value));
}

Extended TfrxDialogPage::ClientWidth() const {
  return FForm ? Extended(FForm->ClientWidth()) : FClientWidth;
}

Extended TfrxDialogPage::ClientHeight() const {
  return FForm ? Extended(FForm->ClientHeight()) : FClientHeight;
}

void TfrxDialogPage::SetClientWidth(Extended Value) {
  FClientWidth = Value;
  if (FForm) {
    FForm->SetClientWidth(Pixels(Value));
    // The window adds its frame: a client width of 400 with borders of 16 in all makes the page
    // 416 wide. The base setter is called because the page's own would send 416 back to the
    // window.
    TfrxPage::SetWidth(FForm->Width());
  } else {
    TfrxPage::SetWidth(Value);
  }
}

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

TModalResult TfrxDialogPage::ModalResult() const {
  // A button can close the window without passing through SetModalResult, so the window's answer
  // comes before the stored one.
  return FForm ? FForm->ModalResult() : FModalResult;
}

void TfrxDialogPage::SetModalResult(TModalResult Value) {
  FModalResult = Value;
  if (FForm) FForm->SetModalResult(Value);
}

void TfrxDialogPage::TakeWindowBounds() {
  if (!FForm) return;
  // The base setters store the numbers without sending them back to the window they came from.
  TfrxPage::SetLeft(FForm->Left());
  TfrxPage::SetTop(FForm->Top());
  TfrxPage::SetWidth(FForm->Width());
  TfrxPage::SetHeight(FForm->Height());
}

void TfrxDialogPage::DoActivate(TObject* Sender) {
  TakeWindowBounds();
  if (TfrxReport* report = Report()) report->DoNotifyEvent(Sender, FOnActivate, true);
  // A handler may change the tree: the controls are taken first.
  std::vector<TfrxDialogControl*> controls;
  // Gathered after the report's event, so the list shows the tree as the script left it. The
  // handlers get the page as sender, not the window.
  TListOf<TfrxComponent>* all = AllObjects();
  for (Integer i = 0; i < all->Count(); ++i)
    if (auto* c = dynamic_cast<TfrxDialogControl*>(all->Items(i)); c && c->FOnActivate)
      controls.push_back(c);
  for (TfrxDialogControl* c : controls) c->FOnActivate(this);
}

void TfrxDialogPage::DoShow(TObject* Sender) {
  if (FForm) FForm->FocusChanged();
  if (TfrxReport* report = Report()) report->DoNotifyEvent(Sender, FOnShow, true);
}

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

void TfrxDialogPage::DoKey(const String& Event, TObject* Sender, Word& Key,
                           TShiftState Shift) {
  TfrxReport* report = Report();
  if (!report) return;
  Variant params = VarArrayOf({VarFromObject(Sender), Variant(Integer(Key)),
                               Variant(Integer(ShiftStateToByte(Shift)))});
  report->DoParamEvent(Event, params, true);
  // A value that is no key code leaves the key as it was.
  try {
    // Word keeps the low 16 bits: 13 stays 13, and 65549 also becomes 13. The shift state at index
    // 2 is not read back.
    Key = Word(VarArrayGet(params, {1}).AsInteger());
  } catch (const EVariantError&) {
  }
}

void TfrxDialogPage::DoKeyPress(TObject* Sender, Char& Key) {
  TfrxReport* report = Report();
  if (!report) return;
  Variant params = VarArrayOf({VarFromObject(Sender), Variant(String(1, Key))});
  report->DoParamEvent(FOnKeyPress, params, true);
  const String text = VarArrayGet(params, {1}).AsString();
  // Only the first character counts: xyz gives x, and empty text gives 0, which in the VCL drops
  // the key.
  Key = text.empty() ? Char(0) : text[0];
}

void TfrxDialogPage::Initialize() {
  if (!FForm) return;
  // In the VCL a window that is already visible cannot be shown modally, so it is hidden before
  // ShowModal gets to it.
  if (FForm->Visible()) FForm->Hide();
  FForm->SetPosition(FPosition);
  FForm->SetWindowState(FWindowState);
  auto notify = [this](const TfrxNotifyEvent& Event) {
    // Event refers to the page's member and is not copied, so an event assigned later is used too.
    // Only members may be passed, as the handlers outlive this call.
    return [this, &Event](TObject* Sender) {
      if (TfrxReport* report = Report()) report->DoNotifyEvent(Sender, Event, true);
    };
  };
  FForm->OnActivate = [this](TObject* Sender) { DoActivate(Sender); };
  FForm->OnClick = notify(FOnClick);
  FForm->OnCloseQuery = [this](TObject* Sender, bool& CanClose) { DoCloseQuery(Sender, CanClose); };
  FForm->OnDeactivate = notify(FOnDeactivate);
  FForm->OnHide = notify(FOnHide);
  FForm->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) {
    DoKey(FOnKeyDown, Sender, Key, Shift);
  };
  FForm->OnKeyPress = [this](TObject* Sender, Char& Key) { DoKeyPress(Sender, Key); };
  FForm->OnKeyUp = [this](TObject* Sender, Word& Key, TShiftState Shift) {
    DoKey(FOnKeyUp, Sender, Key, Shift);
  };
  FForm->OnShow = [this](TObject* Sender) { DoShow(Sender); };
  FForm->OnResize = notify(FOnResize);
  FForm->OnMouseMove = [this](TObject*, TShiftState, Integer, Integer) {
    if (TfrxReport* report = Report()) report->SetProgressMessage(String(), true);
  };
}

TModalResult TfrxDialogPage::ShowModal() {
  if (!FForm) throw EInvalidOperation(u"There is no window to show the dialog page " + Name());
  Initialize();
  FForm->SetBorderStyle(FBorderStyle);
  FForm->SetStayOnTop(false);
  FForm->OnChange = [this](TObject*) { TakeWindowBounds(); };
  // Shown modal it is an ordinary window; after it stays on top again.
  TScopeExit onTop([window = FForm.get()] { window->SetStayOnTop(true); });
  // The guard runs once the result is taken, and also if ShowModal throws. It holds a plain
  // pointer, so the page must still exist then.
  return FForm->ShowModal();
}

// ---------------------------------------------------------------------------------------------
// Published properties

void RegisterDialogPageProps() {
  RegisterClassProps<TfrxDialogPage>([](TPropRegistrar<TfrxDialogPage>& r) {
    using T = TfrxDialogPage;
    // The defaults must match the member initialisers: a value equal to its default need not be
    // written, and a page read without it keeps what its constructor set.
    r.Property(u"BorderStyle", &T::BorderStyle, &T::SetBorderStyle)
        .Default(bsSizeable);
    r.Property(u"Caption", &T::Caption, &T::SetCaption);
    r.Property(u"Color", &T::Color, &T::SetColor).Type(ColorTypeInfo()).Default(clBtnFace);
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
    r.Property(u"Position", &T::Position, &T::SetPosition).Default(poScreenCenter);
    r.Property(u"WindowState", &T::WindowState, &T::SetWindowState)
        .Default(wsNormal);
    r.Property(u"Left", &T::Left, &T::SetLeft);
    r.Property(u"Top", &T::Top, &T::SetTop);
    r.Property(u"Width", &T::Width, &T::SetWidth);
    r.Property(u"Height", &T::Height, &T::SetHeight);
    // ClientWidth answers from the window even when it was never set, so without the Stored test a
    // page with a window would write a client size that overrides Width on reading.
    r.Property(u"ClientWidth", &T::ClientWidth, &T::SetClientWidth)
        .Stored(&T::IsClientWidthStored);
    r.Property(u"ClientHeight", &T::ClientHeight, &T::SetClientHeight)
        .Stored(&T::IsClientHeightStored);
  });
}
