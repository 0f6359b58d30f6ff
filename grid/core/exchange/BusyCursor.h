// TBusyCursor: the hourglass while a long file operation runs.
#pragma once

#include "platform/ui/controls/Forms.h"

// The hourglass for the life of the object; the cursor before it comes back however the work
// ends.
class TBusyCursor {
 public:
  TBusyCursor() {
    if (!Screen) return;
    FSaved = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
  }
  ~TBusyCursor() {
    if (Screen) Screen->SetCursor(FSaved);
  }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

 private:
  TCursor FSaved = crDefault;
};
