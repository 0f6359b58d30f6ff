// The Persian texts of the export filters, their dialogs, progress messages and menu entries.
//
// They live in the report library's string table beside the general texts and are read there by
// name (ResourceTable()->Get) or by number (ResourceStringById).
#pragma once

// Adds the export texts to the process-wide string table (once per process). Raises EResNotFound
// when the embedded table is missing.
void InitExportStringsUnit();
// Lets the next InitExportStringsUnit add the texts again (after the table was freed).
void DoneExportStringsUnit();
