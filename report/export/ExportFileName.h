// The output file name the file exports settle on when they start.
#pragma once

#include <memory>
#include <vector>

#include "report/model/EngineInterfaces.h"

class TSafeFileStream;

// A slave export writes to a temporary file: the report's file name in the temporary folder, or
// a new temporary name, with the given extension. Other exports keep their name.
void NameSlaveExportFile(TfrxCustomExportFilter* Filter, const String& Ext);

// A bare file name goes into the filter's default path. False when there is neither a file name
// nor a stream to write to.
bool CompleteExportFileName(TfrxCustomExportFilter* Filter);

// Both of the above, in that order.
bool PrepareExportFileName(TfrxCustomExportFilter* Filter, const String& SlaveExt);

// Puts the complete files of an export in place, in order. A failure raises EWriteError with
// the reason and what was kept: none replaced, or the ones already replaced named.
void CommitExportFiles(const std::vector<std::unique_ptr<TSafeFileStream>>& Files);
// The message of a failure before any file of an export was replaced.
String NothingReplacedMessage(const String& Reason);
