// The units the report library's tests stand on, brought up once per test program: the class
// library, the window layer (the progress window needs the widget application), text,
// graphics, the script engine and its host bindings, the string table, the report library, the
// prepared pages and the progress window.
#pragma once

void EnsureReportUnits();
