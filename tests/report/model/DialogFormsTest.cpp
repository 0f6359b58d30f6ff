// The report library's windows over the window layer: the window behind a dialog page, the
// hidden window that parents dialog controls placed on no page, dialog controls kept in step
// with their report objects, and the inheritance question as a window.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/window/Messages.h"
#include "report/model/document/DialogForms.h"
#include "report/model/document/DialogPage.h"
#include "report/model/base/DialogWindow.h"
#include "report/model/document/Report.h"
#include "report/model/base/ReportDialogs.h"
#include "report/model/document/ReportOptions.h"
#include "report/model/document/ReportPages.h"
#include "report/model/base/StringTable.h"
#include "tests/report/model/ModelUnits.h"

namespace {

// A dialog control with a button as its control, as a concrete control class makes one.
class TTestButtonControl : public TfrxDialogControl {
 public:
  explicit TTestButtonControl(TComponent* AOwner) : TfrxDialogControl(AOwner) {
    SetControl(new TButton(nullptr));
  }
  TButton* Button() const { return static_cast<TButton*>(Control()); }
};

// A report that records the script events its dialog page asks it to run.
class TEventReport : public TfrxReport {
 public:
  TEventReport() : TfrxReport(nullptr) {}
  void DoNotifyEvent(TObject* Obj, const String& EventName, bool) override {
    Calls.push_back(ToUtf8(EventName));
    Senders.push_back(Obj);
  }
  void DoParamEvent(const String& EventName, Variant&, bool) override {
    Calls.push_back(ToUtf8(EventName));
  }
  std::vector<std::string> Calls;
  std::vector<TObject*> Senders;
};

class DialogFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureModelUnits();
    InitDialogFormsUnit();
  }
  void TearDown() override {
    SetModalHook(nullptr);
    DoneDialogFormsUnit();
  }
  static TfrxDialogForm* FormOf(TfrxDialogPage* Page) {
    return dynamic_cast<TfrxDialogForm*>(Page->DialogForm()->WindowControl());
  }
};

TEST_F(DialogFormsTest, APageWindowReadsItsDescriptionUnlessThreadSafe) {
  TfrxReport report(nullptr);
  auto* page = new TfrxDialogPage(&report);
  TfrxDialogForm* form = FormOf(page);
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->ThreadSafe());
  EXPECT_EQ(form->Caption(), u" ");
  EXPECT_EQ(form->ClientWidth(), 115);
  EXPECT_EQ(form->ClientHeight(), 59);
  EXPECT_TRUE(form->KeyPreview());
  EXPECT_EQ(form->Owner(), nullptr);
  // The page's tag is its own again once the window is made.
  EXPECT_EQ(page->Tag(), 0);

  TfrxReport safe(nullptr);
  safe.EngineOptions()->SetEnableThreadSafe(true);
  auto* safePage = new TfrxDialogPage(&safe);
  EXPECT_TRUE(FormOf(safePage)->ThreadSafe());
  EXPECT_NE(FormOf(safePage)->Caption(), u" ");
  EXPECT_EQ(safePage->Tag(), 0);
}

TEST_F(DialogFormsTest, PageSettingsReachTheWindow) {
  TfrxReport report(nullptr);
  auto* page = new TfrxDialogPage(&report);
  TfrxDialogForm* form = FormOf(page);
  page->SetCaption(u"گزینه‌ها");
  page->SetLeft(20.4);
  page->SetTop(30.6);
  page->SetClientWidth(300);
  page->SetClientHeight(200);
  page->Font()->SetName(u"Arial");
  EXPECT_EQ(form->Caption(), u"گزینه‌ها");
  EXPECT_EQ(form->Left(), 20);
  EXPECT_EQ(form->Top(), 31);
  EXPECT_EQ(form->ClientWidth(), 300);
  EXPECT_EQ(form->ClientHeight(), 200);
  EXPECT_EQ(page->Width(), form->Width());
  EXPECT_EQ(page->ClientWidth(), 300);
  EXPECT_EQ(form->Font()->Name(), u"Arial");
}

TEST_F(DialogFormsTest, WindowMessagesOfTheDialogForm) {
  TfrxReport report(nullptr);
  auto* page = new TfrxDialogPage(&report);
  TfrxDialogForm* form = FormOf(page);
  EXPECT_EQ(form->Perform(WM_GETDLGCODE), 3);
  int changes = 0;
  page->DialogForm()->OnChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, form);
    ++changes;
  };
  form->Perform(WM_EXITSIZEMOVE);
  EXPECT_EQ(changes, 1);
  // Without the page's handler the form refuses to close.
  bool canClose = true;
  form->FormCloseQuery(form, canClose);
  EXPECT_FALSE(canClose);
}

TEST_F(DialogFormsTest, ShowModalRunsThePageEventsAndEndsOnTop) {
  TEventReport report;
  auto* page = new TfrxDialogPage(&report);
  page->FOnShow = u"DialogShow";
  page->FOnActivate = u"DialogActivate";
  page->FOnCloseQuery = u"DialogCloseQuery";
  TfrxDialogForm* form = FormOf(page);
  TCustomForm* shown = nullptr;
  SetModalHook([&](TCustomForm* Form) {
    shown = Form;
    Form->SetBounds(40, 50, 320, 240);
    Form->Perform(WM_EXITSIZEMOVE);
    Form->SetModalResult(mrOk);
  });
  EXPECT_EQ(page->ShowModal(), mrOk);
  EXPECT_EQ(shown, form);
  EXPECT_EQ(form->FormStyle(), fsStayOnTop);
  // The bounds the user gave the window come back to the page.
  EXPECT_EQ(page->Left(), 40);
  EXPECT_EQ(page->Width(), 320);
  auto has = [&](const std::string& Event) {
    return std::find(report.Calls.begin(), report.Calls.end(), Event) != report.Calls.end();
  };
  EXPECT_TRUE(has("DialogShow"));
  EXPECT_TRUE(has("DialogCloseQuery"));
  for (TObject* sender : report.Senders) EXPECT_EQ(sender, form);
}

TEST_F(DialogFormsTest, DialogControlsFollowTheirObjects) {
  TfrxReport report(nullptr);
  auto* page = new TfrxDialogPage(&report);
  auto* button = new TTestButtonControl(&report);
  button->SetParent(page);
  button->CreateUniqueName();
  EXPECT_EQ(button->Button()->Parent(), FormOf(page));

  button->SetLeft(10.6);
  button->SetTop(4.4);
  button->SetWidth(75);
  button->SetHeight(25);
  EXPECT_DOUBLE_EQ(button->Left(), 10.6);
  EXPECT_EQ(button->Button()->Left(), 11);
  EXPECT_EQ(button->Button()->Top(), 4);
  button->SetVisible(false);
  EXPECT_FALSE(button->Button()->Visible());
  button->Font()->SetName(u"Tahoma");
  button->Font()->SetSize(14);
  EXPECT_EQ(button->Button()->Font()->Size(), 14);

  // Pass-through properties live on the control.
  button->SetCaption(u"تایید");
  EXPECT_EQ(button->Button()->Caption(), u"تایید");
  button->SetEnabled(false);
  EXPECT_FALSE(button->Button()->Enabled());
  EXPECT_FALSE(button->Enabled());
  button->SetTabStop(false);
  EXPECT_FALSE(button->Button()->TabStop());

  // A caption equal to the name follows a rename; another caption stays.
  button->SetCaption(button->Name());
  button->SetName(u"OkButton");
  EXPECT_EQ(button->Button()->Caption(), u"OkButton");
  button->SetCaption(u"OK");
  button->SetName(u"OkButton2");
  EXPECT_EQ(button->Button()->Caption(), u"OK");

  // Placed on another control, on no page, on a printable page.
  auto* inner = new TTestButtonControl(&report);
  inner->SetParent(button);
  EXPECT_EQ(inner->Button()->Parent(), button->Button());
  auto* loose = new TTestButtonControl(nullptr);
  EXPECT_EQ(loose->Button()->Parent(), DialogParentForm());
  TButton* looseButton = loose->Button();
  delete loose;
  EXPECT_FALSE(ControlExists(looseButton));
}

TEST_F(DialogFormsTest, ControlsLeftOnTheHiddenWindowAreTakenOffAtShutDown) {
  auto* loose = new TTestButtonControl(nullptr);
  ASSERT_EQ(loose->Button()->Parent(), DialogParentForm());
  DoneDialogFormsUnit();
  EXPECT_FALSE(DialogParentFormExists());
  EXPECT_EQ(loose->Button()->Parent(), nullptr);
  delete loose;
  InitDialogFormsUnit();
}

TEST_F(DialogFormsTest, TheHiddenWindowMakesAndDestroysControlHandles) {
  TButton button(nullptr);
  button.SetParent(DialogParentForm());
  EXPECT_FALSE(button.HandleAllocated());
  DialogParentForm()->Perform(WM_USER + 1, WPARAM(&button));
  EXPECT_TRUE(button.HandleAllocated());
  DialogParentForm()->Perform(WM_USER + 2, WPARAM(&button));
  EXPECT_FALSE(button.HandleAllocated());
  button.SetParent(nullptr);
}

TEST_F(DialogFormsTest, TheInheritanceQuestionAsAWindow) {
  TfrxInheritErrorWindowForm* window = nullptr;
  SetModalHook([&](TCustomForm* Form) {
    window = dynamic_cast<TfrxInheritErrorWindowForm*>(Form);
    ASSERT_NE(window, nullptr);
    window->RenameRB()->SetChecked(true);
    window->OkB()->Click();
  });
  TfrxInheritErrorForm question;
  EXPECT_EQ(question.ShowModal(), mrOk);
  EXPECT_TRUE(question.RenameRB.Checked);
  EXPECT_FALSE(question.DeleteRB.Checked);

  // The window shows the question's texts; Cancel leaves the choice as the user left it.
  SetModalHook([&](TCustomForm* Form) {
    auto* w = dynamic_cast<TfrxInheritErrorWindowForm*>(Form);
    EXPECT_EQ(w->Caption(), ResourceStringById(6000));
    EXPECT_EQ(w->MessageL()->Caption(), ResourceStringById(6001));
    EXPECT_EQ(w->CancelB()->Caption(), ResourceStringById(2));
    // Its 32 x 32 picture: a blue round sign with a white question mark.
    auto* box = dynamic_cast<TControl*>(w->FindComponent(u"PaintBox1"));
    auto shot = std::make_unique<TBitmap>();
    shot->SetSize(w->ClientWidth(), w->ClientHeight());
    w->PaintTo(shot->Canvas(), 0, 0);
    const TColor centre = shot->Canvas()->Pixels(box->Left() + 16, box->Top() + 6);
    EXPECT_GT(GetBValue(centre), 150) << std::hex << centre;
    EXPECT_LT(GetRValue(centre), 100) << std::hex << centre;
    w->CancelB()->Click();
  });
  TfrxInheritErrorForm again;
  EXPECT_EQ(again.ShowModal(), mrCancel);
  EXPECT_TRUE(again.DeleteRB.Checked);
}

}  // namespace
