// The printer options dialog: the job options a printer offers (paper source, two-sided
// printing, resolution), chosen by the user over a device mode (platform internal).
#pragma once

#include "platform/print/internal/PrintSystem.h"

// Shows the dialog for P with Mode's choices selected. OK writes the choices into Mode and
// answers IDOK; Cancel, closing, or no application to show it in leave Mode alone and answer
// IDCANCEL.
LONG ShowPrinterOptions(const TPrinterInfo& P, DEVMODE& Mode);
