/*
 * Carries a demo from its arguments to its exit status and lets a test follow it through files.
 * Run brings the layers up, has ShowForm build the form and then stays in the message loop until
 * the application ends. ShowForm is the place to call WatchReadiness and WatchState, since their
 * timers fire only while that loop runs. WatchState also hooks Application->OnMessage, which is
 * shared by the whole program, and passes each message on to the handler it found there.
 */
#include "tests/e2e/DemoProgram.h"

#include <cstdio>
#include <fstream>
#include <memory>

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Files.h"
#include "platform/text/TextEngine.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/Timers.h"
#include "platform/ui/window/Messages.h"

namespace DemoProgram {

int Run(int argc, char** argv, const TDemo& Demo) {
  // Checked before anything is brought up, so this return has nothing to take down.
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s\n", Demo.Usage);
    return 2;
  }
  SetCommandLine(argc, argv);
  InitClassesUnit();
  InitializeTextEngine();
  InitGraphicsUnit();
  InitUiUnit();
  if (Demo.InitUnits) Demo.InitUnits();
  int rc = 0;
  try {
    Application->Initialize();
    Application->SetTitle(Demo.Title);
    // A missing second argument becomes an empty String, which tells ShowForm that no ready file
    // is wanted.
    Demo.ShowForm(FromUtf8(argv[1]), argc > 2 ? FromUtf8(argv[2]) : String());
    Application->Run();
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    rc = 1;
  }
  // Reached after an error in the try block as well. The demo's units go first because they rest
  // on the window layer.
  if (Demo.DoneUnits) Demo.DoneUnits();
  DoneUiUnit();
  DoneGraphicsUnit();
  DoneClassesUnit();
  return rc;
}

void WatchReadiness(TComponent* Owner, const String& ReadyFile, std::function<bool()> Ready) {
  auto* timer = new TTimer(Owner);
  timer->SetInterval(50);
  timer->OnTimer = [timer, ReadyFile, Ready = std::move(Ready)](TObject*) {
    if (!Ready()) return;
    // Ready() may have effects of its own, so once it has held it is not asked again.
    timer->SetEnabled(false);
    std::ofstream(ToUtf8(ReadyFile)) << "ready\n";
  };
}

void WatchState(TComponent* Owner, const String& StateFile, std::function<std::string()> State) {
  struct TCounts {
    long Keys = 0, Clicks = 0;
  };
  // Shared because the message hook and the timer's handler both use the counts after this call
  // has returned.
  auto counts = std::make_shared<TCounts>();
  TMessageEvent before = Application->OnMessage;
  Application->OnMessage = [counts, before](MSG& Msg, bool& Handled) {
    // Releases are counted because a held key repeats its key-down but comes up once. Ctrl+V adds
    // one, for the V.
    if (Msg.message == WM_KEYUP || Msg.message == WM_SYSKEYUP) {
      switch (Msg.wParam) {
        case VK_SHIFT:
        case VK_LSHIFT:
        case VK_RSHIFT:
        case VK_CONTROL:
        case VK_LCONTROL:
        case VK_RCONTROL:
        case VK_MENU:
        case VK_LMENU:
        case VK_RMENU: break;
        default: ++counts->Keys;
      }
    } else if (Msg.message == WM_LBUTTONUP) {
      ++counts->Clicks;
    }
    if (before) before(Msg, Handled);
  };
  const std::string path = ToUtf8(StateFile);
  auto* timer = new TTimer(Owner);
  timer->SetInterval(50);
  timer->OnTimer = [counts, path, last = std::string(), State = std::move(State)](TObject*) mutable {
    std::string now = "keys " + std::to_string(counts->Keys) + "\nclicks " + std::to_string(counts->Clicks) + "\n";
    if (State) now += State();
    if (now == last) return;
    {
      // Written beside the real file and closed by the end of this block, before the rename. After
      // a failed write or rename, last keeps its old value, so the next tick tries again.
      std::ofstream out(path + ".tmp", std::ios::binary);
      out << now;
      if (!out.flush()) return;
    }
    if (std::rename((path + ".tmp").c_str(), path.c_str()) == 0) last = std::move(now);
  };
}

}  // namespace DemoProgram
