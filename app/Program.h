// The program's main routine after the units are up: the application object, its title, the
// main window made from its description, the message loop.
#pragma once

#include <vector>

#include "platform/rtl/System.h"

// The first argument of the command line, opened as an invoice at start-up when it has at
// least four characters (read by the main window's start-up).
extern String TessorStartupArgument;

// Runs the program with the command-line arguments (without the program's name). With the
// option "--check-start" first, the window comes up (with the file named after the option, if
// any), shows, lets its messages run and closes again: a check that start-up works.
int RunTessor(const std::vector<String>& Args);
