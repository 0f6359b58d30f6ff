/*
 * Shows a message window with a bar while a long operation runs, and records the user's wish to
 * stop it. Execute resets the state and shows the window, then the operation sends messages and
 * steps. Each position change handles pending messages, which is how a click on Cancel gets
 * through. Cancelling only sets a flag and hides the window, so the operation itself has to ask
 * Terminated. The form that was active at creation stays disabled until the window hides or goes.
 */
#include "report/engine/ProgressWindow.h"

#include "platform/classes/TypInfo.h"
#include "platform/ui/controls/ControlRegistration.h"
#include "platform/ui/window/Messages.h"
#include "report/model/base/StringTable.h"

TESSOR_IMPLEMENT_CLASS(TfrxProgressBar, TGraphicControl)
TESSOR_IMPLEMENT_CLASS(TfrxProgress, TForm)
TESSOR_IMPLEMENT_CLASS(TfrxProgressWindowBox, TfrxProgressWindow)

// ---------------------------------------------------------------------------------------------
// Bar

TfrxProgressBar::TfrxProgressBar(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 150, 16);
}

// The limit set last wins and pulls the other along: with 0..100, a minimum of 120 makes the range
// 120..120 and moves the position to 120.
void TfrxProgressBar::SetMin(Integer Value) {
  FMin = Value;
  if (FMax < FMin) FMax = FMin;
  SetPosition(FPosition);
  Invalidate();
}

void TfrxProgressBar::SetMax(Integer Value) {
  FMax = Value;
  if (FMin > FMax) FMin = FMax;
  SetPosition(FPosition);
  Invalidate();
}

void TfrxProgressBar::SetPosition(Integer Value) {
  // std::clamp needs FMin <= FMax, which SetMin and SetMax keep before they call here.
  Value = std::clamp(Value, FMin, FMax);
  if (Value == FPosition) return;
  FPosition = Value;
  Invalidate();
}

void TfrxProgressBar::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  Frame3D(canvas, r, clBtnShadow, clBtnHighlight, 1);
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(r);
  // An empty range shows an empty bar.
  if (FMax <= FMin) return;
  // The product is taken in 64 bits so large positions cannot overflow. At position 25 of 0..100,
  // a bar 148 wide is filled for 148 * 25 / 100 = 37.
  const Integer filled =
      Integer(Int64(r.Right - r.Left) * (FPosition - FMin) / Int64(FMax - FMin));
  if (filled <= 0) return;
  TRect bar = r;
  if (UseRightToLeftAlignment())
    bar.Left = bar.Right - filled;
  else
    bar.Right = bar.Left + filled;
  canvas->Brush()->SetColor(clHighlight);
  canvas->FillRect(bar);
}

// ---------------------------------------------------------------------------------------------
// Window

TfrxProgress::TfrxProgress(TComponent* AOwner) : TForm(AOwner) {
  LoadFormDescription(u"ProgressWindow");
}

TfrxProgress::~TfrxProgress() {
  // OnDestroy of a form may not run when it is freed directly; the owner form comes back
  // either way.
  EnableActiveForm();
}

void TfrxProgress::EnableActiveForm() {
  // The form may have been destroyed since it was remembered, so it is looked up before use. The
  // pointer is kept, as a later Execute needs it again.
  if (FActiveForm && ControlExists(FActiveForm)) FActiveForm->SetEnabled(true);
}

void TfrxProgress::FormCreate(TObject*) {
  FLMessage = dynamic_cast<TLabel*>(FindComponent(u"LMessage"));
  FBar = dynamic_cast<TfrxProgressBar*>(FindComponent(u"Bar"));
  FCancelB = dynamic_cast<TButton*>(FindComponent(u"CancelB"));
  if (!FLMessage || !FBar || !FCancelB)
    throw EResNotFound(u"The progress window's description lacks its controls");
  FCancelB->SetCaption(ResourceStringById(2));
  FActiveForm = Screen ? Screen->ActiveForm() : nullptr;
  // The window must not disable itself.
  if (FActiveForm == this) FActiveForm = nullptr;
  if (FActiveForm) FActiveForm->SetEnabled(false);
  FBar->SetMin(0);
  FBar->SetMax(100);
  SetPosition(0);
  if (UseRightToLeftAlignment()) FlipChildren(true);
}

void TfrxProgress::FormDestroy(TObject*) { EnableActiveForm(); }

void TfrxProgress::FormHide(TObject*) { EnableActiveForm(); }

void TfrxProgress::CancelBClick(TObject*) { SetTerminated(true); }

void TfrxProgress::WndProc(TMessage& Message) {
  TForm::WndProc(Message);
  // Only the client area is renamed, after the inherited handling has decided the hit; borders
  // keep their own result.
  if (Message.Msg == WM_NCHITTEST && Message.Result == HTCLIENT) Message.Result = HTCAPTION;
}

void TfrxProgress::Execute(Integer MaxValue, const String& Msg, bool Canceled, bool Progress) {
  SetTerminated(false);
  FCancelB->SetVisible(Canceled);
  SetShowProgress(Progress);
  FBar->SetMin(0);
  // The position goes back to 0 before the new maximum is set, so the old position is not shown
  // against the new range.
  Reset();
  FBar->SetMax(MaxValue);
  SetMessage(Msg);
  Show();
  // FormHide enabled this form at the end of the previous showing, so it is disabled anew.
  if (FActiveForm && ControlExists(FActiveForm)) {
    FActiveForm->SetEnabled(false);
    MakeFullyVisible(FActiveForm->Monitor());
  }
  Application->ProcessMessages();
}

void TfrxProgress::Tick() {
  // With a maximum of 3, the ticks give 1, 2 and 3. Further ones do nothing, so they let no
  // messages through either.
  if (FPosition < FBar->Max() && FPosition >= FBar->Min()) SetPosition(FPosition + 1);
}

void TfrxProgress::Reset() { SetPosition(0); }

void TfrxProgress::SetMessage(const String& Value) {
  FMessage = Value;
  FLMessage->SetCaption(Value);
  // Painted at once, because the operation may not return to the message loop soon.
  FLMessage->Repaint();
}

void TfrxProgress::SetPosition(Integer Value) {
  // The value is kept here as given, while the bar clamps its own copy.
  FPosition = Value;
  FBar->SetPosition(Value);
  BringToFront();
  Application->ProcessMessages();
}

void TfrxProgress::SetTerminated(bool Value) {
  FTerminated = Value;
  if (Value) Hide();
}

void TfrxProgress::SetShowProgress(bool Value) {
  FBar->SetVisible(Value);
  FProgress = Value;
  FLMessage->SetTop(Value ? 15 : 35);
}

// ---------------------------------------------------------------------------------------------
// For the report model

TfrxProgressWindowBox::TfrxProgressWindowBox() : FForm(new TfrxProgress(nullptr)) {}

// The form was made without an owner, so the box has to delete it.
TfrxProgressWindowBox::~TfrxProgressWindowBox() { delete FForm; }

void TfrxProgressWindowBox::Execute(Integer MaxValue, const String& Msg, bool ShowCancel,
                                    bool ShowProgress) {
  FForm->Execute(MaxValue, Msg, ShowCancel, ShowProgress);
}

void TfrxProgressWindowBox::SetMessage(const String& Value) { FForm->SetMessage(Value); }

bool TfrxProgressWindowBox::Terminated() const { return FForm->Terminated(); }

void InitProgressWindowUnit() {
  RegisterClassProps<TfrxProgressBar>([](TPropRegistrar<TfrxProgressBar>& r) {
    PublishControlProps(r, {cpAlign, cpAnchors, cpBiDiMode, cpParentBiDiMode, cpVisible});
    r.Property(u"Min", &TfrxProgressBar::Min, &TfrxProgressBar::SetMin).Default(0);
    r.Property(u"Max", &TfrxProgressBar::Max, &TfrxProgressBar::SetMax).Default(100);
    r.Property(u"Position", &TfrxProgressBar::Position, &TfrxProgressBar::SetPosition).Default(0);
    r.Property(u"Step", &TfrxProgressBar::Step, &TfrxProgressBar::SetStep).Default(10);
  });
  RegisterClassProps<TfrxProgress>([](TPropRegistrar<TfrxProgress>& r) {
    // The form description binds its events by these names, so they must match it.
    r.Method(u"FormCreate", &TfrxProgress::FormCreate);
    r.Method(u"FormDestroy", &TfrxProgress::FormDestroy);
    r.Method(u"FormHide", &TfrxProgress::FormHide);
    r.Method(u"CancelBClick", &TfrxProgress::CancelBClick);
  });
  RegisterClass(TfrxProgressBar::StaticClass());
  RegisterClass(TfrxProgress::StaticClass());
  // Every call makes a new window, which remembers the form active at that moment.
  SetProgressWindowFactory([] { return std::unique_ptr<TfrxProgressWindow>(new TfrxProgressWindowBox()); });
}

void DoneProgressWindowUnit() { SetProgressWindowFactory(nullptr); }
