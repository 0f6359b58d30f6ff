// The last line of defence of the program: an error that reaches the top of main is reported
// on the standard error stream and ends the program with a non-zero exit code, whatever its
// type, instead of terminating it without a word.
#pragma once

#include <cstdio>
#include <functional>

// Runs Body and returns its exit code. An exception that leaves Body is written to Err (the
// innermost non-empty message of a platform exception or of a standard one, a fixed text for
// anything else; nothing for EAbort, which is silent) and gives exit code 1.
int RunReportingFatalErrors(const std::function<int()>& Body, std::FILE* Err = stderr);
