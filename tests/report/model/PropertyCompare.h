// Comparison of two objects through their published properties, for round trips: simple values
// by their text, references by the name of what they point to, string lists by their text, and
// sub-objects property by property.
#pragma once

#include <string>
#include <vector>

#include "platform/classes/Object.h"

namespace PropertyCompare {

// The properties (dotted paths) whose values differ; empty when the objects agree.
std::vector<std::string> Differences(TObject* A, TObject* B);
// The published property names of a class in order, joined by blanks.
std::string PropertyNames(TClass AClass);

}  // namespace PropertyCompare
