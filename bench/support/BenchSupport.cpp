/*
 * Brings the platform, the program or the report library up for a benchmark process, and measures
 * what such a process uses and writes. Each start-up function sets a flag of its own before it
 * begins, so a second call returns at once and its Units are not run. The order inside counts:
 * base units come before the callers' Units. The other functions read a memory figure from the
 * kernel and reduce a PDF to text that can be compared.
 */
#include "bench/support/BenchSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "app/Startup.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GuiApplication.h"
#include "platform/text/TextEngine.h"
#include "platform/ui/controls/MessageBoxes.h"
#include "platform/ui/controls/Forms.h"
#include "report/bindings/BindingModules.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/base/StringTable.h"

namespace BenchSupport {

void StartWindows(std::initializer_list<void (*)()> Units) {
  static bool started = false;
  if (started) return;
  started = true;
  // The last argument 0 keeps a platform already set in the environment. Qt reads the variable
  // when the application is created, so it is set first.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  SetMessageDlgHandler([](const TMessageDlgParams& p) { return ModalResultOfButton(p.DefaultButton); });
  InitClassesUnit();
  InitializeTextEngine();
  InitGraphicsUnit();
  InitUiUnit();
  for (auto* init : Units) init();
  Application->Initialize();
}

void StartProgram() {
  static bool started = false;
  if (started) return;
  started = true;
  InitializeUnits();
  Application->Initialize();
}

void StartReportLibrary(std::initializer_list<void (*)()> Units) {
  static bool started = false;
  if (started) return;
  started = true;
  EnsureGuiApplication();
  InitClassesUnit();
  InitGraphicsUnit();
  frxrcClassInitialize();
  // The report library's binding module goes among the host libraries' ones.
  InitScriptBindingsUnit();
  InitReportLibrary();
  for (auto* init : Units) init();
}

// The colon is part of the comparison, so a field whose name merely starts with Field does not
// match. atol then skips the blanks and stops at the unit.
long StatusKb(const std::string& Field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, Field.size() + 1, Field + ":") == 0) return std::atol(line.c_str() + Field.size() + 1);
  return 0;
}

std::string PdfPageText(const std::string& Pdf, int Page) {
  const auto path = std::filesystem::temp_directory_path() / ("bench-pdf-" + std::to_string(::getpid()) + ".pdf");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before pdftotext opens it.
  std::ofstream(path, std::ios::binary) << Pdf;
  const std::string command = "pdftotext -q -enc UTF-8 -f " + std::to_string(Page) + " -l " + std::to_string(Page) +
                              " '" + path.string() + "' - 2>/dev/null";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    ::pclose(pipe);
  }
  std::filesystem::remove(path);
  return out;
}

String LettersOnly(const String& Text) {
  String out;
  for (Char c : Text) {
    if (c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) continue;
    if (c == u' ' || c == u'\n' || c == u'\r' || c == u'\t' || c == u'\f' || c == 0xA0) continue;
    out += c;
  }
  return out;
}

}  // namespace BenchSupport
