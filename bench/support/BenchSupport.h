// Start-up and process measures shared by the benchmarks. Each start-up runs once per process,
// before a benchmark's first run; a benchmark program calls one of them.
#pragma once

#include <initializer_list>
#include <string>

namespace BenchSupport {

// The window layer, headless, with every message box answered by its default button: the class,
// text, graphics and window units, then Units in order (the grid's, say), then the application.
void StartWindows(std::initializer_list<void (*)()> Units = {});
// Every unit the program brings up, in its order, and the application.
void StartProgram();
// The report library on a GUI application: the class and graphics units, the library's strings
// and its own start-up, then Units in order (the script engine's, the report engine's ...).
void StartReportLibrary(std::initializer_list<void (*)()> Units = {});

// Kilobytes of a field of /proc/self/status ("VmRSS", "VmHWM"); 0 when it is not there.
long StatusKb(const std::string& Field);

}  // namespace BenchSupport
