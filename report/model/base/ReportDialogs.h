// The report library's two windows, on the report side: TfrxInheritErrorForm, the question a
// report asks when it inherits from a template that has objects of the same names, and the
// settings of TfrxDialogForm, the window behind a dialog page.
//
// The windows themselves are drawn by the window layer from the form descriptions
// frxInheritErrorForm and frxDialogForm (resources/forms). It installs the function that shows
// the question; until then the question cannot be asked and answers Cancel, so nothing of the
// report changes.
#pragma once

#include <functional>

#include "platform/classes/Component.h"
#include "platform/ui/controls/MessageBoxes.h"

class TfrxInheritErrorForm : public TObject {
  TESSOR_CLASS(TfrxInheritErrorForm, TObject)
 public:
  // The stored texts, then FormCreate.
  TfrxInheritErrorForm();

  // The texts of the UI string table, by number: caption 6000, OK 1, Cancel 2, the message
  // 6001, the two choices 6002 and 6003.
  void FormCreate();
  // Shows the question modally; mrOk or mrCancel. Without a window layer: mrCancel.
  TModalResult ShowModal();

  // The window's texts and its choice (DeleteRB checked: delete duplicates, else rename).
  String Caption = u"Error";
  struct TLabelText {
    String Caption;
  };
  struct TChoice {
    String Caption;
    bool Checked = false;
  };
  TLabelText MessageL{u"Base and inherited reports have duplicate objects. What should we do?"};
  TLabelText OkB{u"OK"};
  TLabelText CancelB{u"Cancel"};
  TChoice DeleteRB{u"Delete duplicates", true};
  TChoice RenameRB{u"Rename duplicates", false};
  TModalResult ModalResult = mrNone;
};

// Shows the question window and answers its modal result; the window layer sets its choice into
// DeleteRB and RenameRB.
using TfrxInheritErrorWindow = std::function<TModalResult(TfrxInheritErrorForm* Form)>;
void SetInheritErrorWindow(TfrxInheritErrorWindow Window);

// What the window behind a dialog page takes from the page when it is made: with an owner whose
// Tag is 318 (a page of a report that loads thread-safe) the window does not read its stored
// form description.
constexpr NativeInt frxThreadSafeDialogTag = 318;
inline bool DialogFormThreadSafe(TComponent* AOwner) {
  return AOwner && AOwner->Tag() == frxThreadSafeDialogTag;
}
// The window messages the dialog window answers: after a move or resize ends it raises
// OnModify; to the dialog-code query it answers that it wants the arrow and tab keys.
constexpr UINT frxWM_EXITSIZEMOVE = 0x0232;
constexpr UINT frxWM_GETDLGCODE = 0x0087;
constexpr Integer frxDLGC_WANTARROWS_TAB = 3;
