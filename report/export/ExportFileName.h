// The output file name the file exports settle on when they start.
#pragma once

#include "report/model/EngineInterfaces.h"

// A slave export writes to a temporary file: the report's file name in the temporary folder, or
// a new temporary name, with the given extension. Other exports keep their name.
void NameSlaveExportFile(TfrxCustomExportFilter* Filter, const String& Ext);

// A bare file name goes into the filter's default path. False when there is neither a file name
// nor a stream to write to.
bool CompleteExportFileName(TfrxCustomExportFilter* Filter);

// Both of the above, in that order.
bool PrepareExportFileName(TfrxCustomExportFilter* Filter, const String& SlaveExt);
