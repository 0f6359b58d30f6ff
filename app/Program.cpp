/*
 * Creates the main window, then either runs the message loop or, for the start-up check, shows and
 * closes the window with a pass over waiting messages after each.
 */
#include "app/Program.h"

#include "app/MainWindow.h"
#include "platform/ui/controls/Forms.h"

int RunTessor(const std::vector<String>& Args) {
  const bool checkStart = !Args.empty() && Args[0] == u"--check-start";
  const size_t first = checkStart ? 1 : 0;
  // Set before CreateForm, as the window's start-up reads it.
  TessorStartupArgument = Args.size() > first ? Args[first] : String();
  Application->Initialize();
  Application->SetTitle(u"ZVTessor");
  TfrmTessorMain* main = nullptr;
  Application->CreateForm(main);
  if (checkStart) {
    main->Show();
    Application->ProcessMessages();
    main->Close();
    Application->ProcessMessages();
    return 0;
  }
  Application->Run();
  return 0;
}
