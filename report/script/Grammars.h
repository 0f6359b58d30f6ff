// The four script dialects' grammars, kept as XML texts under resources/grammars and registered
// by name at start-up: ZoraduZivede (Pascal-like), R++Ivuzor (C-like), RuzuzUvorov (Basic-like)
// and JScript.
#pragma once

#include "platform/rtl/System.h"

// Registers the four grammars (again: harmless). Start-up calls it before any script compiles.
void InitScriptEngineUnit();
