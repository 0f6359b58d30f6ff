#include "app/AboutBox.h"

TESSOR_IMPLEMENT_CLASS(TfrmAbout, TForm)

TfrmAbout::TfrmAbout(TComponent* AOwner) : TForm(AOwner) { LoadFormDescription(); }

void TfrmAbout::btnOKClick(TObject*) { SetModalResult(mrOk); }
