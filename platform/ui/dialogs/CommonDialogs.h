// The common dialogs: TCommonDialog, TOpenDialog, TSaveDialog, TOpenPictureDialog, TColorDialog,
// TFontDialog, TPrintDialog, TPrinterSetupDialog and TFindDialog.
//
// Each is a component that a form description can hold; Execute shows the dialog and answers
// whether the user confirmed, leaving the answer in the dialog's properties (FileName, Files,
// FilterIndex, Color, Font, Copies ... FindText).
//
// The answer can come from a hook instead of a person (SetCommonDialogHook): the hook gets the
// dialog, fills in the answer as the user would and answers whether it was confirmed. The file
// dialogs check the answer either way, as the system dialog does before it closes: a missing
// file or folder (ofFileMustExist, ofPathMustExist), an existing file to be replaced
// (ofOverwritePrompt) or a file to be created (ofCreatePrompt) shows its message box, and a
// refused answer asks again; DefaultExt is added to a name without an extension.
//
// Without a hook the file, colour and font dialogs are the desktop's own; the find dialog is a
// small form of ours. The print and printer set-up dialogs are answered by the printer layer
// when it installs a handler (SetPrintDialogHandler); until then they confirm the settings as
// they stand. Dialogs follow the application's reading order: right to left when it is.
#pragma once

#include <functional>
#include <memory>

#include "platform/classes/Component.h"
#include "platform/classes/Lists.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/controls/MessageBoxes.h"

class TCommonDialog;
class TForm;

// ---- Hook ----------------------------------------------------------------------------------

// Answers a dialog in place of the user: sets the answer's properties and returns true to
// confirm, false to cancel. A file dialog whose answer is refused calls the hook again.
using TCommonDialogHook = std::function<bool(TCommonDialog* Dialog)>;
// Installs Hook (empty: none) and returns the one it replaces.
TCommonDialogHook SetCommonDialogHook(TCommonDialogHook Hook);

class TCommonDialog : public TComponent {
  TESSOR_CLASS(TCommonDialog, TComponent)
 public:
  explicit TCommonDialog(TComponent* AOwner);
  // Shows the dialog; true when the user confirmed.
  virtual bool Execute();
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value) { FHelpContext = Value; }
  // The dialog's caption; empty gives the dialog's own.
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }

  TNotifyEvent OnShow;
  TNotifyEvent OnClose;

 protected:
  // The dialog itself, when no hook answers (the base has none: cancelled).
  virtual bool Run() { return false; }
  // Whether a dialog should be laid out right to left (the application's reading order).
  static bool RightToLeft();

 private:
  Integer FHelpContext = 0;
  String FTitle;
};

// ---- File dialogs --------------------------------------------------------------------------

TESSOR_ENUM(TOpenOption, ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
            ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt,
            ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames,
            ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing)
TESSOR_SET(TOpenOptions, TOpenOption)
TESSOR_ENUM(TFileEditStyle, fsEdit, fsComboBox)

class TOpenDialog : public TCommonDialog {
  TESSOR_CLASS(TOpenDialog, TCommonDialog)
 public:
  explicit TOpenDialog(TComponent* AOwner);
  ~TOpenDialog() override;
  bool Execute() override;

  // The extension added to a name without one, with or without its dot.
  const String& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const String& Value) { FDefaultExt = Value; }
  TFileEditStyle FileEditStyle() const { return FFileEditStyle; }
  void SetFileEditStyle(TFileEditStyle Value) { FFileEditStyle = Value; }
  // The chosen file (the first of several); before Execute, the name the dialog starts with.
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  // Every chosen file (one unless ofAllowMultiSelect).
  TStrings* Files() const { return FFiles.get(); }
  // "Description|pattern;pattern|Description|pattern".
  const String& Filter() const { return FFilter; }
  void SetFilter(const String& Value) { FFilter = Value; }
  // The chosen filter, from 1.
  Integer FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(Integer Value) { FFilterIndex = Value; }
  const String& InitialDir() const { return FInitialDir; }
  void SetInitialDir(const String& Value) { FInitialDir = Value; }
  TOpenOptions Options() const { return FOptions; }
  void SetOptions(TOpenOptions Value) { FOptions = Value; }

  // Answer of the hook: the chosen files (relative names are taken in InitialDir).
  void SetAnswer(const std::vector<String>& Names);

  // The filter as (description, patterns) pairs.
  static std::vector<std::pair<String, String>> ParseFilter(const String& Filter);
  // The dialog's line for one filter: the description, then the patterns (separated by blanks)
  // in the parentheses at its end, where the dialog reads them.
  static String FilterLine(const String& Description, const String& Patterns);

 protected:
  bool Run() override;
  virtual bool IsSaveDialog() const { return false; }
  // Completes and checks the answer in FFiles; false (after its message box) when the dialog
  // has to ask again.
  bool AcceptAnswer();

 private:
  String CompleteName(const String& Name) const;
  String FDefaultExt;
  TFileEditStyle FFileEditStyle = fsEdit;
  String FFileName;
  std::unique_ptr<TStringList> FFiles;
  String FFilter;
  Integer FFilterIndex = 1;
  String FInitialDir;
  TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
};

class TSaveDialog : public TOpenDialog {
  TESSOR_CLASS(TSaveDialog, TOpenDialog)
 public:
  explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}

 protected:
  bool IsSaveDialog() const override { return true; }
};

// An open dialog whose filter starts as every registered picture format.
class TOpenPictureDialog : public TOpenDialog {
  TESSOR_CLASS(TOpenPictureDialog, TOpenDialog)
 public:
  explicit TOpenPictureDialog(TComponent* AOwner);
};

// ---- Colour and font -----------------------------------------------------------------------

TESSOR_ENUM(TColorDialogOption, cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor)
TESSOR_SET(TColorDialogOptions, TColorDialogOption)

class TColorDialog : public TCommonDialog {
  TESSOR_CLASS(TColorDialog, TCommonDialog)
 public:
  explicit TColorDialog(TComponent* AOwner);
  ~TColorDialog() override;
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  // "ColorA=808022" ... "ColorP=..." lines, as hex RGB.
  TStrings* CustomColors() const { return FCustomColors.get(); }
  void SetCustomColors(TStrings* Value) { FCustomColors->Assign(Value); }
  TColorDialogOptions Options() const { return FOptions; }
  void SetOptions(TColorDialogOptions Value) { FOptions = Value; }

 protected:
  bool Run() override;

 private:
  TColor FColor = clBlack;
  std::unique_ptr<TStringList> FCustomColors;
  TColorDialogOptions FOptions;
};

TESSOR_ENUM(TFontDialogOption, fdAnsiOnly, fdTrueTypeOnly, fdEffects, fdFixedPitchOnly, fdForceFontExist,
            fdNoFaceSel, fdNoOEMFonts, fdNoSimulations, fdNoSizeSel, fdNoStyleSel, fdNoVectorFonts, fdShowHelp,
            fdWysiwyg, fdLimitSize, fdScalableOnly, fdApplyButton)
TESSOR_SET(TFontDialogOptions, TFontDialogOption)
TESSOR_ENUM(TFontDialogDevice, fdScreen, fdPrinter, fdBoth)

class TFontDialog : public TCommonDialog {
  TESSOR_CLASS(TFontDialog, TCommonDialog)
 public:
  explicit TFontDialog(TComponent* AOwner);
  ~TFontDialog() override;
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TFontDialogDevice Device() const { return FDevice; }
  void SetDevice(TFontDialogDevice Value) { FDevice = Value; }
  // Point sizes offered with fdLimitSize (0: no limit).
  Integer MinFontSize() const { return FMinFontSize; }
  void SetMinFontSize(Integer Value) { FMinFontSize = Value; }
  Integer MaxFontSize() const { return FMaxFontSize; }
  void SetMaxFontSize(Integer Value) { FMaxFontSize = Value; }
  TFontDialogOptions Options() const { return FOptions; }
  void SetOptions(TFontDialogOptions Value) { FOptions = Value; }

 protected:
  bool Run() override;

 private:
  std::unique_ptr<TFont> FFont;
  TFontDialogDevice FDevice = fdScreen;
  Integer FMinFontSize = 0, FMaxFontSize = 0;
  TFontDialogOptions FOptions{fdEffects};
};

// ---- Printing ------------------------------------------------------------------------------

TESSOR_ENUM(TPrintRange, prAllPages, prSelection, prPageNums)
TESSOR_ENUM(TPrintDialogOption, poPrintToFile, poPageNums, poSelection, poWarning, poHelp, poDisablePrintToFile)
TESSOR_SET(TPrintDialogOptions, TPrintDialogOption)

class TPrintDialog : public TCommonDialog {
  TESSOR_CLASS(TPrintDialog, TCommonDialog)
 public:
  explicit TPrintDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
  bool Collate() const { return FCollate; }
  void SetCollate(bool Value) { FCollate = Value; }
  Integer Copies() const { return FCopies; }
  void SetCopies(Integer Value) { FCopies = Value; }
  Integer FromPage() const { return FFromPage; }
  void SetFromPage(Integer Value) { FFromPage = Value; }
  Integer ToPage() const { return FToPage; }
  void SetToPage(Integer Value) { FToPage = Value; }
  Integer MinPage() const { return FMinPage; }
  void SetMinPage(Integer Value) { FMinPage = Value; }
  Integer MaxPage() const { return FMaxPage; }
  void SetMaxPage(Integer Value) { FMaxPage = Value; }
  TPrintDialogOptions Options() const { return FOptions; }
  void SetOptions(TPrintDialogOptions Value) { FOptions = Value; }
  TPrintRange PrintRange() const { return FPrintRange; }
  void SetPrintRange(TPrintRange Value) { FPrintRange = Value; }
  bool PrintToFile() const { return FPrintToFile; }
  void SetPrintToFile(bool Value) { FPrintToFile = Value; }

 protected:
  bool Run() override;

 private:
  bool FCollate = false;
  Integer FCopies = 0;
  Integer FFromPage = 0, FToPage = 0, FMinPage = 0, FMaxPage = 0;
  TPrintDialogOptions FOptions;
  TPrintRange FPrintRange = prAllPages;
  bool FPrintToFile = false;
};

class TPrinterSetupDialog : public TCommonDialog {
  TESSOR_CLASS(TPrinterSetupDialog, TCommonDialog)
 public:
  explicit TPrinterSetupDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

 protected:
  bool Run() override;
};

// The printer layer's own print and printer set-up dialogs (an empty handler: none).
using TPrintDialogHandler = std::function<bool(TCommonDialog* Dialog)>;
TPrintDialogHandler SetPrintDialogHandler(TPrintDialogHandler Handler);

// ---- Find ----------------------------------------------------------------------------------

TESSOR_ENUM(TFindOption, frDown, frFindNext, frHideMatchCase, frHideWholeWord, frHideUpDown, frMatchCase,
            frDisableMatchCase, frDisableUpDown, frDisableWholeWord, frReplace, frReplaceAll, frWholeWord,
            frShowHelp)
TESSOR_SET(TFindOptions, TFindOption)

// A modeless dialog: Execute shows it and returns at once; each press of "Find Next" sets
// frFindNext and fires OnFind. A hook answers it as one press of "Find Next".
class TFindDialog : public TCommonDialog {
  TESSOR_CLASS(TFindDialog, TCommonDialog)
 public:
  explicit TFindDialog(TComponent* AOwner);
  ~TFindDialog() override;
  bool Execute() override;
  // Hides the dialog.
  void CloseDialog();
  const String& FindText() const { return FFindText; }
  void SetFindText(const String& Value);
  TFindOptions Options() const { return FOptions; }
  void SetOptions(TFindOptions Value) { FOptions = Value; }
  // The dialog's form while it shows (nullptr otherwise).
  TForm* Form() const { return FForm; }

  TNotifyEvent OnFind;

 protected:
  bool Run() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void FindNextClick(TObject* Sender);
  void CancelClick(TObject* Sender);
  String FFindText;
  TFindOptions FOptions{frDown};
  TForm* FForm = nullptr;
};

// Registers the dialog classes and their published properties (the window layer's start-up).
void InitDialogsUnit();
void DoneDialogsUnit();
