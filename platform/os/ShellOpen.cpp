/*
 * Hands a document or link to xdg-open in a child process, unless a hook is set: then the hook's
 * answer is returned and no process starts.
 */
#include "platform/os/ShellOpen.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <thread>

#include "platform/rtl/CodePages.h"

extern char** environ;

namespace {
TShellOpenHook& OpenHook() {
  static TShellOpenHook Hook;
  return Hook;
}
}  // namespace

TShellOpenHook SetShellOpenHook(TShellOpenHook Hook) {
  TShellOpenHook Old = std::move(OpenHook());
  OpenHook() = std::move(Hook);
  return Old;
}

const TShellOpenHook& ShellOpenHook() { return OpenHook(); }

bool ShellOpenDocument(const String& FileOrUrl) {
  if (FileOrUrl.empty()) return false;
  if (OpenHook()) return OpenHook()(FileOrUrl);
  std::string target = UTF8Encode(FileOrUrl);
  char prog[] = "xdg-open";
  char* argv[] = {prog, target.data(), nullptr};
  pid_t pid = 0;
  // The target is passed as one argument without a shell, so spaces or quotes in it need no
  // escaping.
  if (posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ) != 0) return false;
  // Some openers stay until the document is closed: the process is reaped aside.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}
