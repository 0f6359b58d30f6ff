// The binding modules of the host libraries and their order in every script: the class
// library, graphics, windows, dialogs and INI files, after the script engine's system functions.
// Later modules name the classes of earlier ones as ancestors and parameter types. The report
// library's module goes between the windows and the dialogs modules (it enters itself before
// the dialogs module), so this unit comes up before the report library.
#pragma once

// Enters the modules in the script engine's list (again: harmless) and takes them out; also
// gives the system function ShowMessage the window layer's message box, and takes it back.
void InitScriptBindingsUnit();
void DoneScriptBindingsUnit();
