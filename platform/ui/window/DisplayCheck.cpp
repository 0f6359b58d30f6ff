/*
 * Decides from the environment whether Qt will have a display, then constructs the QApplication
 * under a temporary message handler. StartWidgetApplication asks for a missing-display reason
 * first and throws before Qt is started. Otherwise messages logged during construction collect in
 * one static list and are replayed to the earlier handler afterwards, while a fatal message in
 * that span ends the process at once.
 */
#include "platform/ui/window/DisplayCheck.h"

#include <QApplication>
#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/rtl/Strings.h"

namespace {

String Env(const char* Name) {
  const char* v = std::getenv(Name);
  return v ? FromUtf8(v) : String();
}

// While the application starts: the backend's notes are held back until it is known whether it
// could start, and its fatal failure becomes one line of ours.
std::vector<std::pair<QtMsgType, QString>>& HeldNotes() {
  static std::vector<std::pair<QtMsgType, QString>> notes;
  return notes;
}

// Qt aborts once a handler returns from a fatal message, so that branch has to leave by itself.
// _Exit runs no destructors and need not flush streams, hence the explicit fflush before it. Notes
// held so far are dropped on that path.
void StartingMessageHandler(QtMsgType Type, const QMessageLogContext&, const QString& Text) {
  if (Type != QtFatalMsg) {
    HeldNotes().emplace_back(Type, Text);
    return;
  }
  const QByteArray display = qgetenv("DISPLAY"), wayland = qgetenv("WAYLAND_DISPLAY");
  QByteArray which = !display.isEmpty() ? "the display \"" + display + "\"" : "the display \"" + wayland + "\"";
  std::fprintf(stderr, "Error: cannot show windows: %s cannot be reached\n", which.constData());
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

// Walks the list from left to right and returns at the first usable entry. An entry is trimmed and
// cut at its colon before it is compared.
String MissingDisplayReason(const String& Platform, const String& Display, const String& WaylandDisplay) {
  const bool x11 = !Trim(Display).empty(), wayland = !Trim(WaylandDisplay).empty();
  const String none = u"no display to show windows on: DISPLAY and WAYLAND_DISPLAY are not set "
                      u"(start it in a desktop session, or set QT_QPA_PLATFORM=offscreen to run without a screen)";
  if (Trim(Platform).empty()) return x11 || wayland ? String() : none;
  String missing;
  size_t start = 0;
  for (;;) {
    const size_t end = Platform.find(u';', start);
    String entry = Trim(Platform.substr(start, end == String::npos ? String::npos : end - start));
    entry = entry.substr(0, entry.find(u':'));
    if (entry == u"xcb") {
      if (x11) return String();
      // DISPLAY overwrites an earlier finding, while the Wayland branch fills in an empty one
      // only. With neither variable set, "wayland;xcb" and "xcb;wayland" both name DISPLAY.
      missing = u"DISPLAY";
    } else if (StartsStr(u"wayland", entry)) {
      if (wayland) return String();
      if (missing.empty()) missing = u"WAYLAND_DISPLAY";
    } else if (!entry.empty()) {
      return String();  // needs no display of the desktop
    }
    if (end == String::npos) break;
    start = end + 1;
  }
  // A list of nothing but empty entries, such as ";", gets the same answer as no setting.
  if (missing.empty()) return none;
  return u"no display to show windows on: QT_QPA_PLATFORM is \"" + Platform + u"\" but " + missing +
         u" is not set";
}

String MissingDisplayReason() {
  return MissingDisplayReason(Env("QT_QPA_PLATFORM"), Env("DISPLAY"), Env("WAYLAND_DISPLAY"));
}

void StartWidgetApplication() {
  const String reason = MissingDisplayReason();
  if (!reason.empty()) throw EInvalidOperation(reason);
  // QApplication keeps a reference to argc and uses argv for as long as it lives, so these must be
  // static.
  static int argc = 1;
  static char name[] = "tessor";
  static char* argv[] = {name, nullptr};
  QtMessageHandler previous = qInstallMessageHandler(StartingMessageHandler);
  new QApplication(argc, argv);
  // The earlier handler must be back before the replay, or the notes would no longer reach it as
  // the current handler. The source positions of the messages were not kept, so they are replayed
  // with an empty context.
  qInstallMessageHandler(previous);
  std::vector<std::pair<QtMsgType, QString>> notes = std::move(HeldNotes());
  HeldNotes().clear();
  for (const auto& [type, text] : notes) {
    const QMessageLogContext context;
    if (previous) previous(type, context, text);
    else qt_message_output(type, context, text);
  }
}
