#include "report/export/ExportFileName.h"

#include "platform/rtl/Files.h"
#include "report/model/Report.h"
#include "report/model/ReportUtils.h"

void NameSlaveExportFile(TfrxCustomExportFilter* Filter, const String& Ext) {
  if (!Filter->SlaveExport()) return;
  TfrxReport* report = Filter->Report();
  if (report && !report->FileName().empty())
    Filter->SetFileName(ChangeFileExt(SystemTempFolder() + ExtractFileName(report->FileName()), Ext));
  else
    Filter->SetFileName(ChangeFileExt(NewTempFileName(), Ext));
}

bool CompleteExportFileName(TfrxCustomExportFilter* Filter) {
  const String f = Filter->FileName();
  if (Filter->Stream()) return true;
  if (f.empty()) return false;
  if (ExtractFilePath(f).empty() && !Filter->DefaultPath().empty())
    Filter->SetFileName(IncludeTrailingPathDelimiter(Filter->DefaultPath()) + f);
  return true;
}

bool PrepareExportFileName(TfrxCustomExportFilter* Filter, const String& SlaveExt) {
  NameSlaveExportFile(Filter, SlaveExt);
  return CompleteExportFileName(Filter);
}
