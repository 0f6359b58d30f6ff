// What the export filters' option windows share: the page-range edit and answer, and the save
// dialog shown before the window and run after OK.
#pragma once

#include "platform/ui/dialogs/CommonDialogs.h"
#include "platform/ui/standard/ButtonControls.h"
#include "platform/classes/TypInfo.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/StandardControls.h"
#include "report/model/document/EngineInterfaces.h"

// An answer of an option window that cannot be taken (text that is no number): nothing is
// exported, and the window that ran the export shows the message as it stands.
TESSOR_DECLARE_EXCEPTION(EExportOptionError, EConvertError)

// The base of the option windows: the page-range edit and its button, and the handlers their
// descriptions name (typing in the edit chooses it, it takes only page-range keys, F1 is help).
class TfrxExportOptionsForm : public TForm {
  TESSOR_CLASS(TfrxExportOptionsForm, TForm)
 public:
  using TForm::TForm;
  void PageNumbersEChange(TObject* Sender);
  void PageNumbersEKeyPress(TObject* Sender, Char& Key);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

  // The controls every option window has: its buttons and the page range.
  TButton* OkB = nullptr;
  TButton* CancelB = nullptr;
  TGroupBox* GroupPageRange = nullptr;
  TRadioButton* AllRB = nullptr;
  TRadioButton* CurPageRB = nullptr;
  TRadioButton* PageNumbersRB = nullptr;
  TEdit* PageNumbersE = nullptr;
  TLabel* DescrL = nullptr;

 protected:
  // Finds them in the window read from its description, and gives them their texts.
  void FindPageRangeControls();
  void SetPageRangeTexts();
};

// Publishes the shared handlers on an option window's class.
template <class T>
void RegisterExportOptionsHandlers(TPropRegistrar<T>& r) {
  r.Method(u"PageNumbersEChange", static_cast<void (T::*)(TObject*)>(&TfrxExportOptionsForm::PageNumbersEChange));
  r.Method(u"PageNumbersEKeyPress", static_cast<void (T::*)(TObject*, Char&)>(&TfrxExportOptionsForm::PageNumbersEKeyPress));
  r.Method(u"FormKeyDown", static_cast<void (T::*)(TObject*, Word&, TShiftState)>(&TfrxExportOptionsForm::FormKeyDown));
}

// Registers an option window's class once, with its FormCreate and the shared handlers.
template <class T>
void RegisterExportOptionsForm() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClassProps<T>([](TPropRegistrar<T>& r) {
    r.Method(u"FormCreate", &T::FormCreate);
    RegisterExportOptionsHandlers(r);
  });
  RegisterClass(T::StaticClass());
}

// The window's control of that name and class; null when there is none.
template <class T>
T* FindDialogControl(TComponent* Owner, const char16_t* Name) {
  return dynamic_cast<T*>(Owner->FindComponent(Name));
}

// Whether the page-range edit takes the key: digits, ",", "-" and backspace.
bool IsPageRangeKey(Char Key);

// The filter's page range into the edit, selecting the pages button, when it has one.
void ShowPageRange(TfrxCustomExportFilter* Filter, TRadioButton* PagesRB, TEdit* PagesE);

// The answer into the filter: all pages, the current page or the pages of the edit.
void TakePageRange(TfrxCustomExportFilter* Filter, TRadioButton* CurPageRB, TRadioButton* PagesRB, TEdit* PagesE);

// The overwrite prompt when the filter asks for it, and the file name: the filter's, or the
// report's without its folder with the filter's default extension.
void PrepareSaveDialog(TfrxCustomExportFilter* Filter, TSaveDialog* Dialog);

// Unless the export is a slave export, runs the save dialog (starting in the default path) and
// takes its file name; false when the user cancelled it.
bool AskExportFileName(TfrxCustomExportFilter* Filter, TSaveDialog* Dialog);
