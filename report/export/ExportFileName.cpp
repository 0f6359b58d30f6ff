/*
 * Settles the name of an export's file before the export and puts the finished files in place
 * after it. PrepareExportFileName first names a slave export's file and then completes the name
 * with the default path. CommitExportFiles commits the files one after another, and its errors
 * carry the reason on the first line and what became of the files after it, the form
 * SplitExportFailure takes apart.
 */
#include "report/export/ExportFileName.h"

#include "platform/classes/SafeFileCleanup.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/controls/DialogTexts.h"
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
  // An export into a stream needs no file name, so an empty one is accepted here.
  if (Filter->Stream()) return true;
  if (f.empty()) return false;
  // Only a bare name gets the default path: "a.pdf" is moved into that folder, while "sub/a.pdf"
  // stays as it is.
  if (ExtractFilePath(f).empty() && !Filter->DefaultPath().empty())
    Filter->SetFileName(IncludeTrailingPathDelimiter(Filter->DefaultPath()) + f);
  return true;
}

bool PrepareExportFileName(TfrxCustomExportFilter* Filter, const String& SlaveExt) {
  NameSlaveExportFile(Filter, SlaveExt);
  return CompleteExportFileName(Filter);
}

String NothingReplacedMessage(const String& Reason) {
  if (PersianDialogs())
    return Reason + u"\nهیچ پرونده‌ای از این صدور جایگزین نشد: پرونده‌های پیشین همان‌گونه که بودند مانده‌اند.";
  return Reason + u"\nNo file of the export was replaced: the old files are kept.";
}

void SplitExportFailure(const String& Message, String& Reason, String& Outcome) {
  const size_t nl = Message.find(u'\n');
  Outcome = nl == String::npos ? String() : Message.substr(nl + 1);
  // Without a line break nl is npos, so the whole message becomes the reason and the outcome is
  // empty.
  Reason = Message.substr(0, nl);
}

namespace {

TExportCommitHook& CommitHook() {
  static TExportCommitHook hook;
  return hook;
}

}  // namespace

// Returns the previous hook, so that a caller can put it back afterwards.
TExportCommitHook SetExportCommitHook(TExportCommitHook Hook) {
  TExportCommitHook old = std::move(CommitHook());
  CommitHook() = std::move(Hook);
  return old;
}

void CommitExportFiles(const std::vector<std::unique_ptr<TSafeFileStream>>& Files, const String& Target) {
  // Declared outside the try because the handler needs it: it counts the files already committed.
  size_t done = 0;
  try {
    for (; done < Files.size(); ++done) {
      // The hook runs before the commit, so an exception from it leaves this file uncommitted and
      // is reported like a failed commit.
      if (CommitHook()) CommitHook()(Files[done]->FileName());
      Files[done]->Commit();
    }
  } catch (const Exception& e) {
    if (done == 0) throw EWriteError(NothingReplacedMessage(e.Message()));
    // One name and two counts: a list of every file would grow with the pages.
    const size_t kept = Files.size() - done;
    const String total = IntToStr(Integer(Files.size())), replaced = IntToStr(Integer(done)),
                 left = IntToStr(Integer(kept));
    if (PersianDialogs())
      throw EWriteError(e.Message() + u"\nاز " + total + u" پرونده صدور به " + IsolateLeftToRight(Target) + u"، " +
                        replaced + u" پرونده جایگزین شد و " + left + u" پرونده همان‌گونه که بود مانده است.");
    throw EWriteError(e.Message() + u"\nOf the " + total + u" files of the export to \"" + Target + u"\", " + replaced +
                      (done == 1 ? u" was" : u" were") + u" replaced and " + left + (kept == 1 ? u" is" : u" are") +
                      u" kept as " + (kept == 1 ? u"it was." : u"they were."));
  }
}

void RemoveAbandonedExportFiles(const String& Folder, const String& Prefix, const String& Suffix) {
  RemoveAbandonedTemporaries(Folder, Prefix, Suffix);
}
