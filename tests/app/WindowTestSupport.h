// Shared by the tests of the application's windows: the units brought up once, a fresh user
// folder per test, input as the user gives it, and the file and message-box hooks.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "app/CalendarControls.h"
#include "platform/ui/dialogs/CommonDialogs.h"
#include "platform/ui/controls/Forms.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UserInput.h"

namespace WindowTest {

// Input as the user gives it (tests/support/UserInput.h).
using TestInput::Pump;
using TestInput::TypeText;
using TestInput::PressKey;
using TestInput::ShowAndActivate;

// Brings the units up for the test suite and gives each test its own settings and data
// folders (XDG_CONFIG_HOME, XDG_DATA_HOME).
class WindowTestBase : public ::testing::Test {
 public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

 protected:
  void SetUp() override;
  void TearDown() override;
  std::unique_ptr<TestSupport::TempDir> Home;
  std::unique_ptr<TestSupport::ScopedEnv> Config, Data;
  std::filesystem::path ConfigDir() const { return Home->path() / "config"; }
  std::filesystem::path DataDir() const { return Home->path() / "data"; }
};

// Answers every file dialog with the next of Answers (an empty name cancels it) and records
// each dialog's title, filter and the file name it proposed.
class ScopedFileDialogs {
 public:
  explicit ScopedFileDialogs(std::vector<String> Answers);
  ~ScopedFileDialogs();
  ScopedFileDialogs(const ScopedFileDialogs&) = delete;
  ScopedFileDialogs& operator=(const ScopedFileDialogs&) = delete;
  std::vector<String> Titles, Filters, Proposed;
  size_t Asked = 0;

 private:
  std::vector<String> FAnswers;
  TCommonDialogHook FOld;
};

// Message boxes answered one after the other (mrNone: the default button), each recorded.
class ScopedBoxes {
 public:
  explicit ScopedBoxes(std::vector<TModalResult> Answers = {});
  ~ScopedBoxes();
  ScopedBoxes(const ScopedBoxes&) = delete;
  ScopedBoxes& operator=(const ScopedBoxes&) = delete;
  std::vector<TMessageDlgParams> Shown;

 private:
  std::vector<TModalResult> FAnswers;
  TMessageDlgHandler FOld;
};

// A modal hook for the life of the object.
class ScopedModalHook {
 public:
  explicit ScopedModalHook(TModalHook Hook) : FOld(SetModalHook(std::move(Hook))) {}
  ~ScopedModalHook() { SetModalHook(std::move(FOld)); }
  ScopedModalHook(const ScopedModalHook&) = delete;
  ScopedModalHook& operator=(const ScopedModalHook&) = delete;

 private:
  TModalHook FOld;
};

inline std::string U8(const String& s) { return ToUtf8(s); }

// A date edit at 40, 20 on Form, which is placed at 100, 100 (300 by 200) and shown.
TZVCalendarEdit* ShowDateEdit(TForm* Form);

// The control as painted, as a PNG file under the test output's app/ folder.
void SavePng(TWinControl* Control, const std::string& Name);

}  // namespace WindowTest
