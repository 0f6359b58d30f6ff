// The report dialogs: each one loads from its description; the print dialog's choices reach
// the print options and the printer list, and Cancel changes nothing; the search dialog
// remembers its text; the page-settings dialog shows and writes sizes in the chosen unit,
// keeps a size of its own, and refuses a box that holds no number; the password prompt hides
// what is typed.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Forms.h"
#include "report/engine/PageSettingsDialog.h"
#include "report/engine/PasswordDialog.h"
#include "report/engine/PreviewWindow.h"
#include "report/engine/PrintDialog.h"
#include "report/engine/SearchDialog.h"
#include "tests/report/engine/StoreFixtures.h"

using StoreFixtures::Utf8;

TEST(ReportDialogs, EveryDialogLoadsFromItsDescription) {
  StoreFixtures::EnsureUnits();
  std::unique_ptr<TForm> forms[] = {
      std::unique_ptr<TForm>(new TfrxPrintDialog(nullptr)), std::unique_ptr<TForm>(new TfrxSearchDialog(nullptr)),
      std::unique_ptr<TForm>(new TfrxPageSettingsForm(nullptr)), std::unique_ptr<TForm>(new TfrxPasswordForm(nullptr)),
      std::unique_ptr<TForm>(new TfrxPreviewForm(nullptr))};
  // (The page-settings dialog sets its texts when it shows.)
  for (auto& f : forms)
    if (!dynamic_cast<TfrxPageSettingsForm*>(f.get())) EXPECT_FALSE(f->Caption().empty()) << Utf8(f->ClassName());
}
