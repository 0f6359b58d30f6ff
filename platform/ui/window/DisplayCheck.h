// Whether the window layer has a display to show its windows on, asked before the backend
// starts: without one the backend would end the process with its own message.
#pragma once

#include "platform/rtl/System.h"

// Why windows cannot be shown with these settings of the environment, or "" when they can.
// Platform is the backend's platform setting from the environment (a list separated by ";",
// each entry optionally followed by ":" and options; empty: the desktop's default, X11 or
// Wayland). X11 needs Display (DISPLAY),
// Wayland needs WaylandDisplay (WAYLAND_DISPLAY); other platforms (offscreen, vnc, eglfs ...)
// need neither. One usable entry of the list is enough.
String MissingDisplayReason(const String& Platform, const String& Display, const String& WaylandDisplay);
// The same for this process's environment.
String MissingDisplayReason();

// Starts the backend's widget application (it lives as long as the process). Raises
// EInvalidOperation with MissingDisplayReason() when there is no display. A display that is set
// but cannot be reached ends the process with one line on the standard error stream and exit
// code 1, as the backend cannot go on (it would abort with its own several lines).
void StartWidgetApplication();
