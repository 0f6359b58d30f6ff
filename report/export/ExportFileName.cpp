#include "report/export/ExportFileName.h"

#include "platform/classes/SafeFileCleanup.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportUtils.h"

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

namespace {

TExportCommitHook& CommitHook() {
  static TExportCommitHook hook;
  return hook;
}

}  // namespace

TExportCommitHook SetExportCommitHook(TExportCommitHook Hook) {
  TExportCommitHook old = std::move(CommitHook());
  CommitHook() = std::move(Hook);
  return old;
}

void CommitExportFiles(const std::vector<std::unique_ptr<TSafeFileStream>>& Files, const String& Target) {
  size_t done = 0;
  try {
    for (; done < Files.size(); ++done) {
      if (CommitHook()) CommitHook()(Files[done]->FileName());
      Files[done]->Commit();
    }
  } catch (const Exception& e) {
    if (done == 0) throw EWriteError(NothingReplacedMessage(e.Message()));
    // One name and two counts: a list of every file would grow with the pages.
    const size_t kept = Files.size() - done;
    throw EWriteError(e.Message() + u" Of the " + IntToStr(Integer(Files.size())) + u" files of the export to \"" +
                      Target + u"\", " + IntToStr(Integer(done)) + (done == 1 ? u" was" : u" were") +
                      u" replaced and " + IntToStr(Integer(kept)) + (kept == 1 ? u" is" : u" are") +
                      u" kept as " + (kept == 1 ? u"it was." : u"they were."));
  }
}

void RemoveAbandonedExportFiles(const String& Folder, const String& Prefix, const String& Suffix) {
  RemoveAbandonedTemporaries(Folder, Prefix, Suffix);
}
