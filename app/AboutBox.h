// TfrmAbout: the about box, opened by the main window's about command. It shows the program's
// picture and its version, and links to its home page and to its maker's contact address when
// the program was built with them (its version texts HomePage and ContactAddress).
#pragma once

#include "platform/ui/controls/Forms.h"

class TLabel;

class TfrmAbout : public TForm {
  TESSOR_CLASS(TfrmAbout, TForm)
 public:
  explicit TfrmAbout(TComponent* AOwner);
  void btnOKClick(TObject* Sender);
  // Opens the address of the link label clicked through the desktop.
  void LinkClick(TObject* Sender);
  // Sets the two links; an empty address hides its label.
  void SetLinks(const String& HomePage, const String& ContactAddress);

  TLabel* lblVersion = nullptr;
  TLabel* lblHomePage = nullptr;
  TLabel* lblContact = nullptr;

 private:
  String FHomePage, FContactAddress;
};
