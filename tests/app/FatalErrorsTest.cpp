/*
 * Runs small bodies through RunReportingFatalErrors and checks the exit code and the exact text
 * written. A table pairs each body with its expected result, and RunBody gives the function a
 * temporary file to write to, then reads it back. A body that returns keeps its own code and
 * writes nothing, while EAbort gives code 1 but stays silent.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

#include "app/FatalErrors.h"
#include "platform/rtl/System.h"

namespace {

// What RunReportingFatalErrors writes and returns for a body.
std::pair<int, std::string> RunBody(const std::function<int()>& Body) {
  std::FILE* f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  const int code = RunReportingFatalErrors(Body, f);
  // The stream was just written, so it must be repositioned before reading, and the text starts at
  // the beginning.
  std::rewind(f);
  std::string out;
  // c is an int so that EOF stays distinct from every byte value, as the Persian message is read
  // byte by byte.
  for (int c; (c = std::fgetc(f)) != EOF;) out += char(c);
  std::fclose(f);
  return {code, out};
}

}  // namespace

// Every kind of exception that reaches the top of the program ends it with a message and exit
// code 1; none escapes to terminate the process.
TEST(FatalErrors, EveryExceptionEndsTheProgramWithAMessage) {
  const struct {
    const char* Name;
    std::function<int()> Body;
    int Code;
    std::string Output;
  } Cases[] = {
      {"success", [] { return 0; }, 0, ""},
      {"exit code", [] { return 3; }, 3, ""},
      {"platform", []() -> int { throw EConvertError(u"'x' is not a valid integer value"); }, 1,
       "Error: 'x' is not a valid integer value\n"},
      {"persian", []() -> int { throw Exception(u"فایل پیدا نشد"); }, 1,
       "Error: فایل پیدا نشد\n"},
      {"nested",
       []() -> int {
         try {
           throw EInOutError(u"disk full");
         } catch (...) {
           // Wraps the exception being handled, so "disk full" sits inside "Could not save". The
           // expected output shows that the inner message is reported, not the outer one.
           std::throw_with_nested(Exception(u"Could not save"));
         }
       },
       1, "Error: disk full\n"},
      {"no message", []() -> int { throw EConvertError(u""); }, 1, "Error: EConvertError\n"},
      {"standard", []() -> int { throw std::runtime_error("bad state"); }, 1,
       "Error: bad state\n"},
      {"allocation", []() -> int { throw std::bad_alloc(); }, 1, "Error: std::bad_alloc\n"},
      {"other type", []() -> int { throw 42; }, 1, "Error: unexpected error of unknown type\n"},
      {"abort", []() -> int { throw EAbort(u""); }, 1, ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const auto [Code, Output] = RunBody(C.Body);
    EXPECT_EQ(Code, C.Code);
    EXPECT_EQ(Output, C.Output);
  }
}
