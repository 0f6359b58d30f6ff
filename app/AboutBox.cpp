/*
 * Fills the labels of the about box from the program's own version texts and opens the two
 * addresses on a click. The constructor loads the form description first, then looks the labels up
 * by name and passes the texts to SetLinks, which keeps trimmed copies in FHomePage and
 * FContactAddress. LinkClick builds its target from those copies and opens it only when
 * OpensAsLink accepts it.
 */
#include "app/AboutBox.h"

#include "platform/os/FileVersion.h"
#include "platform/os/ShellOpen.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/standard/StandardControls.h"

TESSOR_IMPLEMENT_CLASS(TfrmAbout, TForm)

namespace {

// A contact address without a scheme is an e-mail address.
String ContactTarget(const String& Address) {
  if (Address.find(u':') != String::npos) return Address;
  return Address.find(u'@') != String::npos ? u"mailto:" + Address : u"https://" + Address;
}

// Only web pages and mail are opened: an address of another kind is not handed to the desktop.
bool OpensAsLink(const String& Target) {
  // Only this copy is lowered: a scheme in capitals still passes, and the target itself keeps its
  // case.
  const String t = LowerCase(Target);
  return t.starts_with(u"http://") || t.starts_with(u"https://") || t.starts_with(u"mailto:");
}

}  // namespace

TfrmAbout::TfrmAbout(TComponent* AOwner) : TForm(AOwner) {
  LoadFormDescription();
  // A label that the description lacks leaves a null pointer, hence the tests before each use.
  lblVersion = dynamic_cast<TLabel*>(FindComponent(u"lblVersion"));
  lblHomePage = dynamic_cast<TLabel*>(FindComponent(u"lblHomePage"));
  lblContact = dynamic_cast<TLabel*>(FindComponent(u"lblContact"));
  // The program's version texts, as the splash screen reads them.
  const String exe = Application->ExeName();
  const String version = VersionInfoText(exe, u"FileVersion");
  if (lblVersion) lblVersion->SetCaption(version.empty() ? String() : u"نسخه " + version);
  SetLinks(VersionInfoText(exe, u"HomePage"), VersionInfoText(exe, u"ContactAddress"));
}

void TfrmAbout::SetLinks(const String& HomePage, const String& ContactAddress) {
  FHomePage = Trim(HomePage);
  FContactAddress = Trim(ContactAddress);
  if (lblHomePage) {
    lblHomePage->SetCaption(FHomePage);
    lblHomePage->SetVisible(!FHomePage.empty());
  }
  if (lblContact) {
    lblContact->SetCaption(FContactAddress);
    lblContact->SetVisible(!FContactAddress.empty());
  }
}

void TfrmAbout::LinkClick(TObject* Sender) {
  String target;
  if (Sender == lblHomePage && !FHomePage.empty())
    target = FHomePage.find(u':') == String::npos ? u"https://" + FHomePage : FHomePage;
  else if (Sender == lblContact && !FContactAddress.empty())
    target = ContactTarget(FContactAddress);
  if (!target.empty() && OpensAsLink(target)) ShellOpenDocument(target);
}

void TfrmAbout::btnOKClick(TObject*) { SetModalResult(mrOk); }
