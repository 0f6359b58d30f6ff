/*
 * Builds the question with its texts from the string table and hands it to the installed window
 * function, whose answer it reduces to two results.
 */
#include "report/model/base/ReportDialogs.h"

#include "report/model/base/StringTable.h"

TESSOR_IMPLEMENT_CLASS(TfrxInheritErrorForm, TObject)

namespace {
TfrxInheritErrorWindow& InheritErrorWindow() {
  static TfrxInheritErrorWindow window;
  return window;
}
}  // namespace

void SetInheritErrorWindow(TfrxInheritErrorWindow Window) {
  InheritErrorWindow() = std::move(Window);
}

TfrxInheritErrorForm::TfrxInheritErrorForm() { FormCreate(); }

void TfrxInheritErrorForm::FormCreate() {
  Caption = ResourceStringById(6000);
  OkB.Caption = ResourceStringById(1);
  CancelB.Caption = ResourceStringById(2);
  MessageL.Caption = ResourceStringById(6001);
  DeleteRB.Caption = ResourceStringById(6002);
  RenameRB.Caption = ResourceStringById(6003);
}

TModalResult TfrxInheritErrorForm::ShowModal() {
  const TfrxInheritErrorWindow& window = InheritErrorWindow();
  // Nobody can be asked: the inheritance is not done.
  ModalResult = window ? window(this) : mrCancel;
  // Whatever else the window returns, such as mrNone, counts as a cancel, so a caller needs to
  // test for mrOk alone.
  if (ModalResult != mrOk) ModalResult = mrCancel;
  return ModalResult;
}
