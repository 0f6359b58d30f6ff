// The two behaviours of the toolkit's small buttons (the grid's search bar, the drop-downs' popup
// bands): a plain push button, or a check button that stays down until pressed again.
#pragma once

#include "platform/classes/TypInfo.h"

TESSOR_ENUM(TVurAzurButtonStyle, tasButton, tasCheck)
