#include "report/export/ExportFileName.h"

#include "platform/classes/Streams.h"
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

String NothingReplacedMessage(const String& Reason) {
  return Reason + u" No file of the export was replaced: the old files are kept.";
}

void CommitExportFiles(const std::vector<std::unique_ptr<TSafeFileStream>>& Files) {
  size_t done = 0;
  try {
    for (; done < Files.size(); ++done) Files[done]->Commit();
  } catch (const Exception& e) {
    if (done == 0) throw EWriteError(NothingReplacedMessage(e.Message()));
    String replaced;
    for (size_t i = 0; i < done; ++i) replaced += (i ? u", \"" : u"\"") + Files[i]->FileName() + u"\"";
    throw EWriteError(e.Message() + u" Already replaced: " + replaced + u"; the others are kept as they were.");
  }
}
