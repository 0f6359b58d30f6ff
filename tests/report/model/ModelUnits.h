// The start-up the report model tests share.
#pragma once

// Brings up the backend's application object, the class library, graphics, the string table and
// the report library, and registers the stand-in classes of ModelTestClasses.h (once per process).
void EnsureModelUnits();
