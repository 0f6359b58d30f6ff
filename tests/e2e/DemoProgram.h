// What the small programs of the end-to-end tests share: the window layer brought up and down
// around a form read from its description, and a file that tells the test when typing may begin.
#pragma once

#include <functional>
#include <string>

#include "platform/rtl/System.h"

class TComponent;

namespace DemoProgram {

struct TDemo {
  const char* Usage;  // "<program> <output file> [<ready file>]"
  String Title;       // the application's, which the test looks the window up by
  // Units beyond the window layer's, brought up after it and finalised before it (may be empty).
  std::function<void()> InitUnits, DoneUnits;
  // Registers the form's class, makes the form from its description and sets it up to write
  // OutputFile when it closes and ReadyFile (when not empty) once typing may begin.
  std::function<void(const String& OutputFile, const String& ReadyFile)> ShowForm;
};

// Runs the demo with the program's arguments: <output file> [<ready file>]. Returns the exit
// status (2 for a wrong call, 1 after an error, which is written to stderr).
int Run(int argc, char** argv, const TDemo& Demo);

// Writes ReadyFile once Ready() holds (checked every 50 ms by a timer Owner owns).
void WatchReadiness(TComponent* Owner, const String& ReadyFile, std::function<bool()> Ready);

// Keeps StateFile up to date (looked at every 50 ms by a timer Owner owns), so that a test waits
// for what the program did instead of for a while: "keys <n>", the keys the program has read to
// the end (counted as they are let go, modifier keys aside), "clicks <n>", the left clicks it
// has handled, then the lines State gives, one a line. The file is replaced whole.
void WatchState(TComponent* Owner, const String& StateFile, std::function<std::string()> State);

}  // namespace DemoProgram
