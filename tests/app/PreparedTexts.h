// The texts of a report's prepared pages, for the window's report tests. Apart from them
// because the report's memo header and the grid's header both name the alignments (haLeft ...).
#pragma once

#include <vector>

#include "platform/rtl/System.h"

class TfrxReport;

// Every memo text of the prepared pages, in page order.
std::vector<String> PreparedTexts(TfrxReport* Report);
