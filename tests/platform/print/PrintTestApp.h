// The units the printer tests need, brought up once for the test program: a headless
// application, the class registry and the graphics layer.
#pragma once

#include <QGuiApplication>

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"

namespace PrintTest {

inline void EnsureApp() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
  static bool units = [] {
    InitClassesUnit();
    InitGraphicsUnit();
    return true;
  }();
  (void)units;
}

}  // namespace PrintTest
