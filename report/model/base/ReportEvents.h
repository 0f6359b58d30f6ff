// Types the report shares with its data sets, engine and viewers: what a run's progress reports
// are about (TfrxProgressType) and the host's value look-ups (TfrxGetValueEvent,
// TfrxNewGetValueEvent).
#pragma once

#include <functional>

#include "platform/classes/TypInfo.h"
#include "platform/classes/Variants.h"

TESSOR_ENUM(TfrxProgressType, ptRunning, ptExporting, ptPrinting)

using TfrxGetValueEvent = std::function<void(const String& VarName, Variant& Value)>;
using TfrxNewGetValueEvent =
    std::function<void(TObject* Sender, const String& VarName, Variant& Value)>;
