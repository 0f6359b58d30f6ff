#include "platform/os/ShellOpen.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <thread>

#include "platform/rtl/CodePages.h"

extern char** environ;

bool ShellOpenDocument(const String& FileOrUrl) {
  if (FileOrUrl.empty()) return false;
  std::string target = UTF8Encode(FileOrUrl);
  char prog[] = "xdg-open";
  char* argv[] = {prog, target.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ) != 0) return false;
  // Some openers stay until the document is closed: the process is reaped aside.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}
