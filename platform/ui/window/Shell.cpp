/*
 * Turns away operations other than "open" and empty names with an error number, then hands the
 * name to a set hook or, without one, to the desktop through Qt.
 */
#include "platform/ui/window/Shell.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/rtl/Strings.h"
#include "platform/rtl/CodePages.h"

Integer ShellExecute(HWND, const String& Operation, const String& File, const String&, const String&,
                     Integer) {
  if (!Operation.empty() && AnsiCompareText(Operation, u"open") != 0) return 31;
  if (File.empty()) return 2;
  // A set hook replaces the desktop call: openUrl is not reached even when the hook returns false.
  if (const TShellOpenHook& Hook = ShellOpenHook()) return Hook(File) ? 42 : 31;
  const QString target = QString::fromUtf16(File.data(), qsizetype(File.size()));
  return QDesktopServices::openUrl(QUrl::fromUserInput(target)) ? 42 : 31;
}
