// Start-up and process measures shared by the benchmarks. Each start-up runs once per process,
// before a benchmark's first run; a benchmark program calls one of them.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/rtl/System.h"

namespace BenchSupport {

// The window layer, headless, with every message box answered by its default button: the class,
// text, graphics and window units, then Units in order (the grid's, say), then the application.
void StartWindows(std::initializer_list<void (*)()> Units = {});
// Every unit the program brings up, in its order, and the application.
void StartProgram();
// The report library on a GUI application: the class and graphics units, the library's strings,
// the script bindings and the library's own start-up, then Units in order (the script engine's,
// the report engine's ...).
void StartReportLibrary(std::initializer_list<void (*)()> Units = {});

// Kilobytes of a field of /proc/self/status ("VmRSS", "VmHWM"); 0 when it is not there.
long StatusKb(const std::string& Field);

// The text pdftotext extracts from page Page (from 1) of a PDF held in memory; empty when the
// tool is missing or fails.
std::string PdfPageText(const std::string& Pdf, int Page);
// Text without white space and without the direction marks an extractor adds, so that only the
// characters and their order count.
String LettersOnly(const String& Text);

}  // namespace BenchSupport
