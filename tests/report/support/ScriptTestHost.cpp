/*
 * Runs scripts in a test with no person present and gathers what they do as lines of text. Making
 * a host brings up the units, then registers the test procedures and a folder constant with a
 * fresh script; after that a source is compiled and executed against them. The window hooks are
 * set once for the process and the automation object stands apart from any host, so both reach the
 * output through one shared pointer to the host made last. Output adds up over several runs until
 * it is cleared.
 */
#include "tests/report/support/ScriptTestHost.h"

#include <unistd.h>

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/text/TextEngine.h"
#include "platform/ui/dialogs/CommonDialogs.h"
#include "platform/ui/controls/MessageBoxes.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/StandardControls.h"
#include "report/bindings/BindingModules.h"
#include "report/script/Grammars.h"
#include "report/script/Variables.h"

namespace {

// The host that receives box texts and automation calls. It is not owned, and it is null when no
// host is there to write to, so its users test it first.
TScriptTestHost* CurrentHost = nullptr;

// The window layer, once, with answers in place of a person (see ScriptTestHost.h).
void EnsureWindowLayer() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  InitializeTextEngine();
  InitGraphicsUnit();
  InitUiUnit();
  Application->Initialize();
  SetMessageDlgHandler([](const TMessageDlgParams& Params) {
    if (CurrentHost) CurrentHost->Append(u"[box] " + Params.Text);
    return DefaultMessageDlgAnswer(Params);
  });
  // The hook captures nothing and works on whichever form is shown. The first matching button in
  // component order is clicked, and the search ends there.
  SetModalHook([](TCustomForm* Form) {
    // A default button with a handler is pressed (the user presses Enter); what its handler
    // leaves open is cancelled.
    for (Integer i = 0; i < Form->ComponentCount(); ++i) {
      auto* B = dynamic_cast<TButton*>(Form->Components(i));
      if (B && B->Default() && B->OnClick) {
        B->Click();
        break;
      }
    }
    // A result set by the click handler is kept; mrNone means that nothing has closed the form
    // yet.
    if (Form->ModalResult() == mrNone) Form->SetModalResult(mrCancel);
  });
  SetCommonDialogHook([](TCommonDialog*) { return false; });
}

// An automation object that writes every call to the running host's output: the member,
// the flags, the arguments in the order they arrive and the named arguments. Members:
// Visible (a property), Workbooks (gives itself), Add (gives 7), Cells, Fail (the server
// raises); other names are unknown.
class TRecordingAutomation : public IDispatch {
 public:
  Integer GetIDsOfNames(const String& Name, Integer& DispId) override {
    static const Char* const Names[] = {u"Visible", u"Workbooks", u"Add", u"Cells", u"Fail"};
    for (Integer i = 0; i < 5; ++i)
      if (SameText(Name, Names[i])) {
        // Ids are the table position plus one, so "Add" at index 2 gets 3, which is its case in
        // Invoke. The table and those cases must change together.
        DispId = i + 1;
        return 0;
      }
    // DispId is left as it was when no name matches. The comparison above ignores case.
    return Integer(0x80020006u);
  }
  Integer Invoke(Integer DispId, Word Flags, std::vector<Variant>& Args,
                 std::span<const Integer> NamedArgs, Variant* Result, TExcepInfo& Info) override {
    String Line = u"[call " + IntToStr(DispId) + u"] flags " + IntToStr(Flags) + u" args";
    for (const Variant& A : Args) Line += u" " + VarToStr(A);
    for (Integer N : NamedArgs) Line += u" named " + IntToStr(N);
    Line += Result ? u" result" : u" no result";
    // The line is written before the member acts, so a call that ends in a failure is recorded
    // too.
    if (CurrentHost) CurrentHost->Append(Line);
    switch (DispId) {
      case 1:
        // A put stores the first argument and leaves Result alone; other calls on this member read
        // the stored value, which starts as false.
        if (Flags & DISPATCH_PROPERTYPUT) FVisible = Args[0];
        else if (Result) *Result = FVisible;
        return 0;
      case 2:
        // Gives the same object back, so chained calls such as Workbooks.Add are recorded by one
        // object.
        if (Result) *Result = Variant(static_cast<IDispatch*>(this));
        return 0;
      case 3:
        if (Result) *Result = Variant(7);
        return 0;
      // The failure travels in two parts: the returned code and the texts placed in Info.
      case 5:
        Info.Source = u"TestServer";
        Info.Description = u"It failed";
        return Integer(0x80020009u);
      // Cells, id 4, ends here: the call is recorded and succeeds, with Result left as the caller
      // passed it.
      default:
        return 0;
    }
  }

 private:
  Variant FVisible = Variant(false);
};

}  // namespace

TModalResult DefaultMessageDlgAnswer(const TMessageDlgParams& Params) {
  return ModalResultOfButton(Params.DefaultButton);
}

void TScriptTestHost::Append(const String& Line) {
  FOutput += Line;
  FOutput += u"\n";
}

// The class library comes first and the script bindings last. The constructor calls this for each
// host, so the window layer has its own once-only guard.
void TScriptTestHost::BringUpUnits() {
  InitClassesUnit();
  EnsureWindowLayer();
  InitScriptEngineUnit();
  InitScriptBindingsUnit();
}

TScriptTestHost::TScriptTestHost(const String& Dialect) {
  BringUpUnits();
  // Set before the script exists, so what the window layer answers from here on goes to this host.
  // A later host takes the place over.
  CurrentHost = this;
  FScript = std::make_unique<TfsScript>(nullptr);
  FScript->AddRTTI();
  FScript->SyntaxType = Dialect;
  // Registered as the host's own, so that recompiling (ClearItems of the program's items)
  // keeps it.
  FScript->AddedBy = FScript.get();
  FScript->AddMethod(u"procedure Print(Value: Variant)",
                     TfsCallMethodNewEvent([this](TObject*, TClass, const String&,
                                                  TfsMethodHelper* Caller) -> Variant {
                       // The lambda holds this host's address, so the script must not outlive the
                       // host; the destructor frees it first.
                       FOutput += VarToStr(Caller->GetVParam(0));
                       FOutput += u"\n";
                       return Null();
                     }));
  // Clicks a control as a user would: the scripts' event handlers run.
  FScript->AddMethod(u"procedure ClickControl(Control: TObject)",
                     TfsCallMethodNewEvent([](TObject*, TClass, const String&,
                                              TfsMethodHelper* Caller) -> Variant {
                       auto* C = static_cast<TControl*>(
                           VarToObject(Caller->GetVParam(0), TControl::StaticClass()));
                       // The conversion can give null, in which case nothing is clicked.
                       if (C) C->Click();
                       return Null();
                     }));
  FScript->AddMethod(u"function CreateTestAutomation: Variant",
                     TfsCallMethodNewEvent([](TObject*, TClass, const String&,
                                              TfsMethodHelper*) -> Variant {
                       return Variant(static_cast<IDispatch*>(new TRecordingAutomation));
                     }));
  // The process id keeps test programs running side by side apart, and the serial number keeps the
  // hosts of one program apart.
  static int Serial = 0;
  FFolder = std::filesystem::temp_directory_path() /
            ("script-host-" + std::to_string(::getpid()) + "-" + std::to_string(++Serial));
  std::filesystem::create_directories(FFolder);
  // Joining an empty name to the path adds the separator at its end, so a script can append a file
  // name directly.
  FScript->AddConst(u"TestFolder", u"String", Variant(FromUtf8((FFolder / "").string())));
  // From here on, new items belong to the compiled program, and the next Compile clears them.
  FScript->AddedBy = nullptr;
}

TScriptTestHost::~TScriptTestHost() {
  // The pointer is cleared only if it is still this host's, since a newer host may have taken it.
  // Clearing it before the script is freed keeps late calls from writing to a host that is going
  // away.
  if (CurrentHost == this) CurrentHost = nullptr;
  FScript.reset();
  // The error is taken in a variable because a destructor must not throw; a folder that cannot be
  // removed is left behind.
  std::error_code Ignored;
  std::filesystem::remove_all(FFolder, Ignored);
}

bool TScriptTestHost::Compile(const String& Source) {
  // The earlier program's items go first, so one host can compile several sources in turn without
  // their names meeting.
  FScript->ClearItems(nullptr);
  FScript->Lines()->SetText(Source);
  return FScript->Compile();
}

bool TScriptTestHost::Run(const String& Source) {
  if (!Compile(Source)) return false;
  FScript->Execute();
  return true;
}

String DialectOfFolder(const String& Folder) {
  if (Folder == u"pascal") return u"ZoraduZivede";
  if (Folder == u"cpp") return u"R++Ivuzor";
  if (Folder == u"basic") return u"RuzuzUvorov";
  // Any other folder name, an empty one included, gets this dialect.
  return u"JScript";
}
