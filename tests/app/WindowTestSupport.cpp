/*
 * Keeps window tests unattended and apart from the user's own settings. The suite installs a
 * default message-box answer before it starts the units, and each test then points the XDG
 * variables at its own temporary folder. Within a test, the scoped objects replace the file-dialog
 * or message-box hook and put the previous one back when destroyed, so nested ones must end in
 * reverse order.
 */
#include "tests/app/WindowTestSupport.h"

#include "app/Startup.h"
#include "platform/classes/Lists.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Files.h"
#include "platform/ui/window/WindowFunctions.h"

namespace WindowTest {

void WindowTestBase::SetUpTestSuite() {
  // No box may wait for a person: a box nobody expected answers its default button.
  SetMessageDlgHandler([](const TMessageDlgParams& p) { return ModalResultOfButton(p.DefaultButton); });
  InitializeUnits();
  Application->Initialize();
  Application->SetTitle(u"ZVTessor");
}

void WindowTestBase::TearDownTestSuite() {
  // The handler is still in place here, so a box raised during shut-down gets an answer too.
  FinalizeUnits();
  SetMessageDlgHandler(nullptr);
}

void WindowTestBase::SetUp() {
  // Must come first: ConfigDir and DataDir both build on Home.
  Home = std::make_unique<TestSupport::TempDir>();
  std::filesystem::create_directories(ConfigDir());
  std::filesystem::create_directories(DataDir());
  Config = std::make_unique<TestSupport::ScopedEnv>("XDG_CONFIG_HOME", ConfigDir().c_str());
  Data = std::make_unique<TestSupport::ScopedEnv>("XDG_DATA_HOME", DataDir().c_str());
}

void WindowTestBase::TearDown() {
  Data.reset();
  Config.reset();
  Home.reset();
}

ScopedFileDialogs::ScopedFileDialogs(std::vector<String> Answers) : FAnswers(std::move(Answers)) {
  FOld = SetCommonDialogHook([this](TCommonDialog* d) {
    auto* f = dynamic_cast<TOpenDialog*>(d);
    // Other kinds of dialog are neither recorded nor given an answer from the list.
    if (!f) return false;
    Titles.push_back(f->Title());
    Filters.push_back(f->Filter());
    Proposed.push_back(f->FileName());
    const String answer = Asked < FAnswers.size() ? FAnswers[Asked] : String();
    // Counts cancelled dialogs and those past the end of the list too; with one answer, a second
    // dialog is cancelled and Asked becomes 2.
    ++Asked;
    if (answer.empty()) return false;
    f->SetFileName(answer);
    f->Files()->Clear();
    f->Files()->Add(answer);
    return true;
  });
}

ScopedFileDialogs::~ScopedFileDialogs() { SetCommonDialogHook(std::move(FOld)); }

ScopedBoxes::ScopedBoxes(std::vector<TModalResult> Answers) : FAnswers(std::move(Answers)) {
  FOld = SetMessageDlgHandler([this](const TMessageDlgParams& p) {
    Shown.push_back(p);
    // The box is already recorded, so the first has index 0. With Answers {mrYes}, the second box
    // has index 1 and falls back to its default button.
    const size_t i = Shown.size() - 1;
    const TModalResult a = i < FAnswers.size() ? FAnswers[i] : mrNone;
    return a == mrNone ? ModalResultOfButton(p.DefaultButton) : a;
  });
}

ScopedBoxes::~ScopedBoxes() { SetMessageDlgHandler(std::move(FOld)); }

TZVCalendarEdit* ShowDateEdit(TForm* Form) {
  Form->SetBounds(100, 100, 300, 200);
  auto* e = new TZVCalendarEdit(Form);
  e->SetParent(Form);
  e->SetBounds(40, 20, 120, 21);
  ShowAndActivate(Form);
  return e;
}

void SavePng(TWinControl* Control, const std::string& Name) {
  TBitmap bmp;
  bmp.SetPixelFormat(pf32bit);
  bmp.SetSize(Control->Width(), Control->Height());
  Control->PaintTo(bmp.Canvas(), 0, 0);
  TPngImage png;
  png.Assign(&bmp);
  const std::filesystem::path out = TestSupport::OutputPath("app/" + Name);
  std::filesystem::create_directories(out.parent_path());
  png.SaveToFile(FromUtf8(out.string()));
}

}  // namespace WindowTest
