// What writers killed part way leave beside their files, and its removal.
//
// A safe file stream (TSafeFileStream, Streams.h) writes ".<target name>.tmp-<process id>-XXXXXX"
// beside its target and renames it over the target when committed. A process killed while
// writing leaves that temporary behind; the next safe file stream made for the same target
// removes it once its writer is gone, and a writer of many files (an export of pages and
// pictures) clears their folder once with RemoveAbandonedTemporaries.
#pragma once

#include "platform/rtl/System.h"

// Removes the temporaries that safe file streams left in Folder for targets whose names start
// with Prefix and end with Suffix, where their writer is gone: its process no longer runs (or
// its id has since gone to a process started later). The temporaries of writers still at work,
// in this process or another, stay. Older temporaries named without a process are removed once
// they are older than this process. Returns how many were removed (0 without the folder).
Integer RemoveAbandonedTemporaries(const String& Folder, const String& Prefix, const String& Suffix);
