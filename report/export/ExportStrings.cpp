/*
 * Loads the embedded export texts into the shared string table, with one flag guarding against a
 * second load.
 */
#include "report/export/ExportStrings.h"

#include "platform/classes/Resources.h"
#include "report/model/base/StringTable.h"

namespace {
bool GExportTableLoaded = false;
}

void InitExportStringsUnit() {
  if (GExportTableLoaded) return;
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!FindResource(u"ExportStrings", u"STRINGS", data, size))
    throw EResNotFound(u"Resource ExportStrings not found");
  ResourceTable()->AddXML(AnsiString(reinterpret_cast<const char*>(data), size));
  // Set last, so a load that raised can be tried again.
  GExportTableLoaded = true;
}

void DoneExportStringsUnit() { GExportTableLoaded = false; }
