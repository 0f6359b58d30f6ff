// The output file name the file exports settle on when they start.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "report/model/document/EngineInterfaces.h"

class TSafeFileStream;

// A slave export writes to a temporary file: the report's file name in the temporary folder, or
// a new temporary name, with the given extension. Other exports keep their name.
void NameSlaveExportFile(TfrxCustomExportFilter* Filter, const String& Ext);

// A bare file name goes into the filter's default path. False when there is neither a file name
// nor a stream to write to.
bool CompleteExportFileName(TfrxCustomExportFilter* Filter);

// Both of the above, in that order.
bool PrepareExportFileName(TfrxCustomExportFilter* Filter, const String& SlaveExt);

// Puts the complete files of an export in place in the order given, which ends with the file a
// reader opens first, so that it is replaced only once every file it leads to is. A failure
// raises EWriteError with the reason and, on a line of its own naming Target, how many files
// were replaced and how many kept as they were. The sentences are Persian in a Persian program
// (PersianDialogs, platform/ui/controls/DialogTexts.h).
void CommitExportFiles(const std::vector<std::unique_ptr<TSafeFileStream>>& Files, const String& Target);
// The message of a failure before any file of an export was replaced: the reason, then a line
// that says so.
String NothingReplacedMessage(const String& Reason);
// An export failure's message split into its reason (the first line) and what became of the
// export's files (the lines after it, "" when there are none), for a window that words the
// reason itself.
void SplitExportFailure(const String& Message, String& Reason, String& Outcome);

// Removes what exports to Target killed part way left behind: the temporaries beside the
// files of the export, in Folder, named Prefix...Suffix, whose writing process is gone.
void RemoveAbandonedExportFiles(const String& Folder, const String& Prefix, const String& Suffix);

// Called with each file's name just before it replaces its target; a test's way to see the
// order, or to fail one step. Returns the hook it replaces.
using TExportCommitHook = std::function<void(const String& FileName)>;
TExportCommitHook SetExportCommitHook(TExportCommitHook Hook);
