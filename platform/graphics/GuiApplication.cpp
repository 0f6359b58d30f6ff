/*
 * Creates a process-wide QGuiApplication when none exists; its argc and argv must outlive it,
 * hence static.
 */
#include "platform/graphics/GuiApplication.h"

#include <QGuiApplication>

void EnsureGuiApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "tessor";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
}
