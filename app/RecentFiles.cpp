/*
 * Keeps file names oldest first, so a name used again moves to the end and trimming drops from the
 * front.
 */
#include "app/RecentFiles.h"

#include "app/SettingsStore.h"
#include "platform/classes/Lists.h"

void AddtoRecentList(TStrings* Items, const String& FileName) {
  // The list's own IndexOf ignores case; file names do not.
  Integer found = -1;
  for (Integer i = Items->Count() - 1; i >= 0; --i)
    if (Items->Strings(i) == FileName) {
      found = i;
      break;
    }
  TStringsUpdateGuard update(Items);
  if (found >= 0) {
    Items->Delete(found);
    Items->Add(FileName);
  } else if (!FileName.empty()) {
    Items->Add(FileName);
  }
  while (Items->Count() > MaxRecentFiles) Items->Delete(0);
}

void AddRecentFile(TRzPropertyStore* Store, TStrings* Items, const String& FileName) {
  // Runs inside the ini file's exclusive update when there is one, so load, change and save stay
  // together; an empty name skips the load but still trims and saves.
  auto add = [&] {
    if (!FileName.empty()) Store->Load();
    AddtoRecentList(Items, FileName);
    Store->Save();
  };
  if (TRzRegIniFile* ini = Store->RegIniFile())
    ini->UpdateExclusively(add);
  else
    add();
}
