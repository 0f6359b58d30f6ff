// A test fixture that holds a GDI+ start-up token (over a Qt application) for each test.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "platform/gdiplus/GdiPlus.h"

class TGdiPlusSession : public ::testing::Test {
 protected:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    GdiplusStartupInput in;
    ASSERT_EQ(GdiplusStartup(&Token, &in, nullptr), Ok);
  }
  void TearDown() override { GdiplusShutdown(Token); }
  ULONG_PTR Token = 0;
};
