// Start-up and shut-down of the units that have a step of their own (class registration, fonts,
// picture formats, string tables, grammars, export filters). One list, in dependency order:
// static constructors are never relied on, since the linker drops unreferenced objects of a
// static library and their order across files is undefined.
#pragma once

// Runs every unit's initialization in order. When one raises, the units already initialized
// are finalized again (in reverse) and the exception goes on to the caller.
void InitializeUnits();
// Runs the finalization of the initialized units in reverse order. Safe to call twice.
void FinalizeUnits();
