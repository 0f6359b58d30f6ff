// The backend's application object, which fonts and text drawing need. In the program the window
// layer's application makes it; code that draws without the window layer (the report model's
// tests) calls EnsureGuiApplication first. It does nothing when an application object exists,
// and one it makes lives until the process ends.
#pragma once

void EnsureGuiApplication();
