/*
 * Puts real windows behind the report library's dialog pages and its inheritance question, and
 * keeps one hidden window for controls. InitDialogFormsUnit registers the classes and installs a
 * window factory and a question function. A page's settings pass through TDialogFormWindow to a
 * TfrxDialogForm, and the form's events come back through handlers that look up the page's handler
 * as each event arrives. DoneDialogFormsUnit withdraws both hooks before it frees the hidden
 * window.
 */
#include "report/model/document/DialogForms.h"

#include <memory>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/ui/window/Messages.h"
#include "report/model/document/DialogPage.h"
#include "report/model/base/DialogWindow.h"
#include "report/model/base/ReportDialogs.h"
#include "report/model/document/ReportPages.h"

TESSOR_IMPLEMENT_CLASS(TParentForm, TForm)
TESSOR_IMPLEMENT_CLASS(TfrxDialogForm, TForm)
TESSOR_IMPLEMENT_CLASS(TfrxInheritErrorWindowForm, TForm)

namespace {
TParentForm* ParentFormInstance = nullptr;

// The handle calls of another window are protected; reached through a pointer to the member.
struct THandleAccess : TWinControl {
  // Naming the member through THandleAccess meets the rule for protected access, yet the pointer's
  // type belongs to the base class, so it applies to a control that is no THandleAccess.
  static void Destroy(TWinControl* Control) { (Control->*&THandleAccess::DestroyHandle)(); }
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// The hidden window

TParentForm::TParentForm(TComponent* AOwner) : TForm(AOwner) {}

void TParentForm::WndProc(TMessage& Message) {
  if (Message.Msg == WM_USER + 1 || Message.Msg == WM_USER + 2) {
    // WParam carries the control's address as a plain number, and the control may be gone when the
    // message arrives, so nothing is called on it before ControlExists accepts it.
    auto* control = reinterpret_cast<TWinControl*>(Message.WParam);
    if (control && ControlExists(control)) {
      if (Message.Msg == WM_USER + 1)
        control->HandleNeeded();
      else if (control->HandleAllocated())
        THandleAccess::Destroy(control);
    }
    return;
  }
  TForm::WndProc(Message);
}

TParentForm* DialogParentForm() {
  if (!ParentFormInstance) {
    ParentFormInstance = new TParentForm(nullptr);
    // Messages can be sent to the form only once it has a handle, and Windows runs its window
    // procedure in the thread that creates the handle, here the first caller's.
    ParentFormInstance->HandleNeeded();
  }
  return ParentFormInstance;
}

bool DialogParentFormExists() { return ParentFormInstance != nullptr; }

// ---------------------------------------------------------------------------------------------
// The window of a dialog page

TfrxDialogForm::TfrxDialogForm(TComponent* AOwner)
    : TForm(nullptr), FThreadSafe(AOwner && AOwner->Tag() == frxThreadSafeDialogTag) {
  // The tag is read while the constructor runs, so the page needs to hold 318 only around the
  // factory call. A null AOwner counts as not thread-safe and the description is loaded.
  if (!FThreadSafe) LoadFormDescription(u"frxDialogForm");
}

void TfrxDialogForm::FormCloseQuery(TObject*, bool& CanClose) { CanClose = false; }

void TfrxDialogForm::WndProc(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    // The reply tells Windows which keys the window wants for itself. The base class is not asked,
    // so this answer replaces its own.
    Message.Result = frxDLGC_WANTARROWS_TAB;
    return;
  }
  TForm::WndProc(Message);
  // WM_EXITSIZEMOVE comes once, when the drag ends, so the page takes new bounds once per drag and
  // not at each step.
  if (Message.Msg == WM_EXITSIZEMOVE && OnModify) OnModify(this);
}

namespace {

// What a dialog page drives: the page's settings go to the form, the form's events come back
// with the form as their sender.
class TDialogFormWindow : public TfrxDialogWindow {
 public:
  explicit TDialogFormWindow(TComponent* Page) : FForm(new TfrxDialogForm(Page)) {
    FForm->OnActivate = Relay(&TDialogFormWindow::OnActivate);
    FForm->OnClick = Relay(&TDialogFormWindow::OnClick);
    FForm->OnDeactivate = Relay(&TDialogFormWindow::OnDeactivate);
    FForm->OnHide = Relay(&TDialogFormWindow::OnHide);
    FForm->OnShow = Relay(&TDialogFormWindow::OnShow);
    FForm->OnResize = Relay(&TDialogFormWindow::OnResize);
    FForm->OnModify = Relay(&TDialogFormWindow::OnChange);
    // The page's handler replaces the form's own refusal once it is set.
    TCloseQueryEvent refuse = FForm->OnCloseQuery;
    // The choice is made at each close, so a handler the page sets later counts at once. With
    // neither handler CanClose keeps the value it came with.
    FForm->OnCloseQuery = [this, refuse](TObject* Sender, bool& CanClose) {
      if (OnCloseQuery)
        OnCloseQuery(Sender, CanClose);
      else if (refuse)
        refuse(Sender, CanClose);
    };
    FForm->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) {
      if (OnKeyDown) OnKeyDown(Sender, Key, Shift);
    };
    FForm->OnKeyUp = [this](TObject* Sender, Word& Key, TShiftState Shift) {
      if (OnKeyUp) OnKeyUp(Sender, Key, Shift);
    };
    FForm->OnKeyPress = [this](TObject* Sender, Char& Key) {
      if (OnKeyPress) OnKeyPress(Sender, Key);
    };
    FForm->OnMouseMove = [this](TObject* Sender, TShiftState Shift, Integer X, Integer Y) {
      if (OnMouseMove) OnMouseMove(Sender, Shift, X, Y);
    };
  }
  // A destructor's body runs before members and bases go, so an event raised while the form is
  // deleted still finds the handlers it looks up.
  ~TDialogFormWindow() override { delete FForm; }

  TfrxDialogForm* Form() const { return FForm; }

  Integer Left() const override { return FForm->Left(); }
  void SetLeft(Integer Value) override { FForm->SetLeft(Value); }
  Integer Top() const override { return FForm->Top(); }
  void SetTop(Integer Value) override { FForm->SetTop(Value); }
  Integer Width() const override { return FForm->Width(); }
  void SetWidth(Integer Value) override { FForm->SetWidth(Value); }
  Integer Height() const override { return FForm->Height(); }
  void SetHeight(Integer Value) override { FForm->SetHeight(Value); }
  Integer ClientWidth() const override { return FForm->ClientWidth(); }
  void SetClientWidth(Integer Value) override { FForm->SetClientWidth(Value); }
  Integer ClientHeight() const override { return FForm->ClientHeight(); }
  void SetClientHeight(Integer Value) override { FForm->SetClientHeight(Value); }

  void SetCaption(const String& Value) override { FForm->SetCaption(Value); }
  void SetColor(TColor Value) override { FForm->SetColor(Value); }
  void SetFont(TFont* Value) override { FForm->Font()->Assign(Value); }
  void SetBorderStyle(TFormBorderStyle Value) override { FForm->SetBorderStyle(Value); }
  void SetStayOnTop(bool Value) override { FForm->SetFormStyle(Value ? fsStayOnTop : fsNormal); }
  void SetPosition(TPosition Value) override { FForm->SetPosition(Value); }
  void SetWindowState(TWindowState Value) override { FForm->SetWindowState(Value); }
  void SetKeyPreview(bool Value) override { FForm->SetKeyPreview(Value); }
  void SetShowHint(bool Value) override { FForm->SetShowHint(Value); }

  bool Visible() const override { return FForm->Visible(); }
  void Hide() override { FForm->Hide(); }
  TModalResult ShowModal() override { return FForm->ShowModal(); }
  TModalResult ModalResult() const override { return FForm->ModalResult(); }
  void SetModalResult(TModalResult Value) override { FForm->SetModalResult(Value); }
  TWinControl* WindowControl() const override { return FForm; }
  void FocusChanged() override {
    FForm->Perform(CM_FOCUSCHANGED, 0, LPARAM(FForm->ActiveControl()));
  }

 private:
  // Takes a pointer to the member and not the handler itself, because the page assigns its
  // handlers only later, in Initialize. An event without a handler is dropped.
  TNotifyEvent Relay(TNotifyEvent TDialogFormWindow::*Event) {
    return [this, Event](TObject* Sender) {
      if (this->*Event) (this->*Event)(Sender);
    };
  }

  TfrxDialogForm* FForm;
};

TModalResult AskInheritanceQuestion(TfrxInheritErrorForm* Question) {
  TfrxInheritErrorWindowForm window(nullptr, Question);
  const TModalResult result = window.ShowModal();
  // Apply runs whatever the result, while the window still exists, so the question's radio flags
  // are rewritten after a cancel too.
  window.Apply();
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The inheritance question

TfrxInheritErrorWindowForm::TfrxInheritErrorWindowForm(TComponent* AOwner,
                                                       TfrxInheritErrorForm* Question)
    : TForm(AOwner), FQuestion(Question) {
  // FQuestion is set before this, since FormCreate, which the description can name as a handler,
  // reads it.
  LoadFormDescription(u"frxInheritErrorForm");
}

void TfrxInheritErrorWindowForm::FormCreate(TObject*) {
  FMessageL = dynamic_cast<TLabel*>(FindComponent(u"MessageL"));
  FPaintBox1 = dynamic_cast<TPaintBox*>(FindComponent(u"PaintBox1"));
  FOkB = dynamic_cast<TButton*>(FindComponent(u"OkB"));
  FCancelB = dynamic_cast<TButton*>(FindComponent(u"CancelB"));
  FDeleteRB = dynamic_cast<TRadioButton*>(FindComponent(u"DeleteRB"));
  FRenameRB = dynamic_cast<TRadioButton*>(FindComponent(u"RenameRB"));
  // A missing name and a control of the wrong type both give null, so one test covers both.
  // PaintBox1Paint and Apply use the pointers unchecked and rely on it.
  if (!FMessageL || !FPaintBox1 || !FOkB || !FCancelB || !FDeleteRB || !FRenameRB)
    throw EResNotFound(u"The inheritance question's description lacks its controls");
  // The question holds the texts of the string table.
  if (FQuestion) {
    SetCaption(FQuestion->Caption);
    FOkB->SetCaption(FQuestion->OkB.Caption);
    FCancelB->SetCaption(FQuestion->CancelB.Caption);
    FMessageL->SetCaption(FQuestion->MessageL.Caption);
    FDeleteRB->SetCaption(FQuestion->DeleteRB.Caption);
    FRenameRB->SetCaption(FQuestion->RenameRB.Caption);
    // Only rename checked with delete unchecked changes the selection; both or neither leave the
    // one from the description.
    if (FQuestion->RenameRB.Checked && !FQuestion->DeleteRB.Checked) FRenameRB->SetChecked(true);
  }
  if (UseRightToLeftAlignment()) FlipChildren(true);
}

void TfrxInheritErrorWindowForm::PaintBox1Paint(TObject*) {
  TCanvas* canvas = FPaintBox1->Canvas();
  // The square is filled first, as an image may have transparent parts. Without an image list, or
  // with an empty one, it stays blank.
  canvas->Brush()->SetColor(FPaintBox1->Color());
  canvas->FillRect(TRect(0, 0, 32, 32));
  if (auto* images = dynamic_cast<TCustomImageList*>(FindComponent(u"ImageList1"));
      images && images->Count() > 0)
    images->Draw(canvas, 0, 0, 0);
}

void TfrxInheritErrorWindowForm::Apply() {
  if (!FQuestion) return;
  FQuestion->DeleteRB.Checked = FDeleteRB->Checked();
  FQuestion->RenameRB.Checked = FRenameRB->Checked();
}

// ---------------------------------------------------------------------------------------------
// Unit

void InitDialogFormsUnit() {
  RegisterClassProps<TfrxDialogForm>([](TPropRegistrar<TfrxDialogForm>& r) {
    r.Method(u"FormCloseQuery", &TfrxDialogForm::FormCloseQuery);
  });
  RegisterClassProps<TfrxInheritErrorWindowForm>(
      [](TPropRegistrar<TfrxInheritErrorWindowForm>& r) {
        r.Method(u"FormCreate", &TfrxInheritErrorWindowForm::FormCreate);
        r.Method(u"PaintBox1Paint", &TfrxInheritErrorWindowForm::PaintBox1Paint);
      });
  RegisterClass(TParentForm::StaticClass());
  RegisterClass(TfrxDialogForm::StaticClass());
  RegisterClass(TfrxInheritErrorWindowForm::StaticClass());
  // A page asks for its window only in its constructor, so pages made before this call stay
  // without one.
  SetDialogWindowFactory([](TfrxDialogPage* Page) -> std::unique_ptr<TfrxDialogWindow> {
    return std::make_unique<TDialogFormWindow>(Page);
  });
  SetInheritErrorWindow(AskInheritanceQuestion);
  DialogParentForm();
}

void DoneDialogFormsUnit() {
  // The hooks go first, so no new window is asked for while the hidden one is taken down. Pages
  // that hold a window keep it.
  SetInheritErrorWindow(nullptr);
  SetDialogWindowFactory(nullptr);
  if (!ParentFormInstance) return;
  // Controls still on the hidden window are taken off it one by one, from the first.
  while (ParentFormInstance->ControlCount() > 0)
    ParentFormInstance->Controls(0)->SetParent(nullptr);
  // In the VCL model a parent frees the controls still on it, so it must be empty by now or they
  // would go with it.
  delete ParentFormInstance;
  ParentFormInstance = nullptr;
}
