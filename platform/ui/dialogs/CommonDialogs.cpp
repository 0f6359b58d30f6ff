/*
 * Runs the file, colour, font, print and find dialogs: Qt's own dialogs for the first three kinds,
 * an installed handler for printing, and a form built here for finding. Execute is the way in: it
 * fires OnShow, lets the installed hook answer or else calls Run, then fires OnClose. A file
 * dialog also passes its answer, from hook or user, through AcceptAnswer, and a refusal asks
 * again. The find dialog stays open beside the program and reports through OnFind. Hook and print
 * handler are single slots shared by the whole program; InitDialogsUnit registers the classes and
 * their properties, DoneDialogsUnit takes the classes back.
 */
#include "platform/ui/dialogs/CommonDialogs.h"

#include <QApplication>
#include <QCalendar>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTreeView>
#include <QIdentityProxyModel>
#include <QStyledItemDelegate>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>
#include <mutex>

#include "platform/rtl/Files.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/controls/DialogTexts.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/StandardControls.h"

TESSOR_IMPLEMENT_CLASS(TCommonDialog, TComponent)
TESSOR_IMPLEMENT_CLASS(TOpenDialog, TCommonDialog)
TESSOR_IMPLEMENT_CLASS(TSaveDialog, TOpenDialog)
TESSOR_IMPLEMENT_CLASS(TOpenPictureDialog, TOpenDialog)
TESSOR_IMPLEMENT_CLASS(TColorDialog, TCommonDialog)
TESSOR_IMPLEMENT_CLASS(TFontDialog, TCommonDialog)
TESSOR_IMPLEMENT_CLASS(TPrintDialog, TCommonDialog)
TESSOR_IMPLEMENT_CLASS(TPrinterSetupDialog, TCommonDialog)
TESSOR_IMPLEMENT_CLASS(TFindDialog, TCommonDialog)

namespace {

// The backend's dialogs (file types, columns, their buttons) speak Persian in a right-to-left
// program where the backend's own translation has the words; loaded once, on the first such
// dialog.
void UseBackendPersianWords() {
  static bool tried = false;
  // The flag is set only once an application object exists, so a call made too early does not use
  // up the single attempt.
  if (tried || !qApp) return;
  tried = true;
  // Installing a translator does not pass on its ownership; the application, as its parent, frees
  // it.
  auto* words = new QTranslator(qApp);
  if (words->load(QLocale(QLocale::Persian, QLocale::Iran), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(words);
  else
    delete words;
}

// The backend's Persian word for a kind of entry, "" where its translation has none.
QString FileDialogWord(const char* Source) {
  // Qt hands back the source text itself when it finds no translation, so an unchanged text is
  // read as a missing one.
  const QString t = QCoreApplication::translate("QFileDialog", Source);
  return t == QLatin1String(Source) ? QString() : t;
}

// The type of a file with Suffix in the backend's Persian words.
QString FileTypeText(const QString& Suffix) {
  // A name without a suffix gets the plain word for a file; otherwise the suffix fills the %1 of
  // the translated pattern. An empty result tells TPersianFileList to keep the backend's own text.
  if (Suffix.isEmpty()) return FileDialogWord("File");
  const QString typed = FileDialogWord("%1 File");
  return typed.isEmpty() ? QString() : typed.arg(Suffix);
}

const QLocale& PersianLocale() {
  static const QLocale fa(QLocale::Persian, QLocale::Iran);
  return fa;
}

QString SolarDateTimeText(const QDateTime& When) {
  // The calendar argument changes only how the date is counted; digits and layout still come from
  // the Persian locale.
  return PersianLocale().toString(When, QLocale::ShortFormat, QCalendar(QCalendar::System::Jalali));
}

// The file list of a right-to-left dialog with its sizes and dates in Persian (the dates on the
// solar calendar) and its file types in the backend's Persian words. The backend's own list writes dates in the
// system's locale and types from the desktop's type names, which have no Persian.
class TPersianFileList : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  // Replaces only the displayed text of columns 1 to 3 (size, type, date). Names, icons, alignment
  // and other roles pass through untouched, and so does any cell for which no Persian text can be
  // made.
  QVariant data(const QModelIndex& Index, int Role) const override {
    // The file-system calls below need the real model; over any other source this proxy changes
    // nothing.
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (Role != Qt::DisplayRole || !files || !Index.isValid() || Index.column() < 1 || Index.column() > 3)
      return QIdentityProxyModel::data(Index, Role);
    // An index belongs to the model that made it, so the proxy's index must be mapped before the
    // file system model is asked about it.
    const QModelIndex source = mapToSource(Index);
    if (Index.column() == 1) {
      // Sizes in Persian digits and the locale's own word for bytes.
      if (files->isDir(source)) return QIdentityProxyModel::data(Index, Role);
      return PersianLocale().formattedDataSize(files->size(source));
    }
    if (Index.column() == 3) {
      // An entry without a valid modification time falls through to the backend's text at the end.
      const QDateTime when = files->lastModified(source);
      if (when.isValid()) return SolarDateTimeText(when);
    } else {
      const QString type = TypeText(files->fileInfo(source));
      if (!type.isEmpty()) return type;
    }
    return QIdentityProxyModel::data(Index, Role);
  }

 private:
  // isFile and isDir follow symbolic links, so a link to a file or folder is named after its
  // target. "Shortcut" is left for a link that leads to neither.
  static QString TypeText(const QFileInfo& Info) {
    if (Info.isFile()) return FileTypeText(Info.suffix());
    if (Info.isDir()) return FileDialogWord("Folder");
    return FileDialogWord(Info.isSymLink() ? "Shortcut" : "Unknown");
  }
};

// The backend sizes the list's size, type and date columns for English samples ("128.88 GB",
// "mp3Folder"); the Persian texts are wider and were cut. Each column gets room for a wide text
// of its own and for its heading.
void WidenPersianColumns(QTreeView* View) {
  // Measures one wide sample per column in the view's font and raises the section to that width
  // where it is narrower.
  QHeaderView* header = View->header();
  const QFontMetrics fm(View->font());
  const QCalendar solar(QCalendar::System::Jalali);
  // In column order: size, type, date, so column N reads samples[N - 1]. The size sample is 999999
  // KiB, which is shown as about 976.56 MiB, with three digits before the separator and two after
  // it.
  const QString samples[] = {
      PersianLocale().formattedDataSize(Q_INT64_C(999999) * 1024),
      FileTypeText(QStringLiteral("xlsx")),
      SolarDateTimeText(QDateTime(QDate(1403, 12, 29, solar), QTime(23, 59))),
  };
  // The cell's margins and the isolates around its text (TIsolatedTexts).
  const int padding = 4 * View->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, View) + fm.averageCharWidth();
  for (int column = 1; column <= 3; ++column) {
    const int want = std::max(fm.horizontalAdvance(samples[column - 1]) + padding, header->sectionSizeHint(column));
    // Columns only grow. One at 100 that needs 140 becomes 140, and one already at 180 keeps its
    // width.
    if (header->sectionSize(column) < want) header->resizeSection(column, want);
  }
}

// Widens the list's columns (WidenPersianColumns) and, as the dialog shows, the dialog by what its
// list then lacks, so the columns still stand side by side. The widths the columns had last time
// come back from the backend's settings, but the dialog's size does not.
class TFitFileList : public QObject {
 public:
  // The dialog is the parent, so this object is freed with it and the two stored pointers need no
  // clean-up of their own.
  TFitFileList(QDialog* Dialog, QTreeView* View) : QObject(Dialog), FDialog(Dialog), FView(View) {
    WidenPersianColumns(View);
    Dialog->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    // The dialog's children are laid out and shown before it hears of its own showing.
    if (Watched == FDialog && Event->type() == QEvent::Show && FView->isVisible()) {
      // Header length is the sum of the column widths. With columns of 620 in a viewport of 540,
      // the dialog grows by 80; when the columns already fit, the difference is zero or negative
      // and nothing changes.
      const int missing = FView->header()->length() - FView->viewport()->width();
      if (missing > 0) FDialog->resize(FDialog->width() + missing, FDialog->height());
    }
    // The event is only observed: false lets the dialog go on to handle its own showing.
    return false;
  }

 private:
  QDialog* FDialog;
  QTreeView* FView;
};

// Each text of a right-to-left dialog's file list in an isolate of its own direction: names and
// sizes read as written («1-logo.bmp», not «logo.bmp-1»; «4.63 KiB»), Persian ones from the
// right. Only the shown text: the names the dialog hands back stay as they are.
class TIsolatedTexts : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QString displayText(const QVariant& Value, const QLocale& Locale) const override {
    const QString text = QStyledItemDelegate::displayText(Value, Locale);
    // U+2068 opens an isolate whose direction follows its first strong character, and U+2069
    // closes it. An empty text stays empty, so blank cells gain no invisible characters.
    return text.isEmpty() ? text : QChar(0x2068) + text + QChar(0x2069);
  }
};

// Guards the hook slot, which is read by CurrentHook and replaced by SetCommonDialogHook.
std::mutex HookLock;
TCommonDialogHook& HookSlot() {
  static TCommonDialogHook hook;
  return hook;
}
// Returns a copy, so the lock is released before the hook runs. A hook may therefore open another
// dialog or replace itself without a deadlock, and a replacement does not disturb the call in
// progress.
TCommonDialogHook CurrentHook() {
  std::lock_guard<std::mutex> guard(HookLock);
  return HookSlot();
}
TPrintDialogHandler& PrintHandlerSlot() {
  static TPrintDialogHandler handler;
  return handler;
}

// The length is passed along, so the text does not end at an embedded null character.
QString ToQ(const String& S) { return QString::fromUtf16(S.data(), qsizetype(S.size())); }
// The cast relies on Char being a 16-bit unit like those of QString; the length is again passed
// explicitly.
String FromQ(const QString& S) { return String(reinterpret_cast<const Char*>(S.utf16()), size_t(S.size())); }

// The answer boxes of the file dialogs, in the application's reading order and language, the
// file's name kept left to right.
TModalResult Ask(const String& Name, TDialogText Text, TMsgDlgType Type, TMsgDlgButtons Buttons) {
  return MessageDlg(DialogTextWithName(Text, Name), Type, Buttons, 0);
}

}  // namespace

// Returns the previous hook so that a caller can put it back afterwards. Installing an empty one
// brings the real dialogs back.
TCommonDialogHook SetCommonDialogHook(TCommonDialogHook Hook) {
  std::lock_guard<std::mutex> guard(HookLock);
  TCommonDialogHook old = std::move(HookSlot());
  HookSlot() = std::move(Hook);
  return old;
}

// Like SetCommonDialogHook, gives back the handler it replaces for a later restore.
TPrintDialogHandler SetPrintDialogHandler(TPrintDialogHandler Handler) {
  TPrintDialogHandler old = std::move(PrintHandlerSlot());
  PrintHandlerSlot() = std::move(Handler);
  return old;
}

// ---- TCommonDialog -------------------------------------------------------------------------

TCommonDialog::TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}

// Without an Application object the answer is left to right.
bool TCommonDialog::RightToLeft() { return Application && Application->UseRightToLeftReading(); }

// OnShow comes before the hook or the dialog, so its handler can still set properties that they
// read. OnClose follows for an accepted and a cancelled dialog alike.
bool TCommonDialog::Execute() {
  if (OnShow) OnShow(this);
  bool result;
  if (TCommonDialogHook hook = CurrentHook()) result = hook(this);
  else result = Run();
  if (OnClose) OnClose(this);
  return result;
}

// ---- File dialogs --------------------------------------------------------------------------

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFiles(std::make_unique<TStringList>()) {}
TOpenDialog::~TOpenDialog() = default;

// Splits at each bar and pairs the parts. "Text|*.txt|All|*" gives (Text, *.txt) and (All, *);
// "Text|*.txt|All" gives the same two, the last description standing alone. An empty filter gives
// no pairs, and a trailing bar adds none.
std::vector<std::pair<String, String>> TOpenDialog::ParseFilter(const String& Filter) {
  std::vector<std::pair<String, String>> result;
  std::vector<String> parts;
  size_t start = 0;
  for (;;) {
    size_t bar = Filter.find(u'|', start);
    parts.push_back(Filter.substr(start, bar == String::npos ? String::npos : bar - start));
    if (bar == String::npos) break;
    start = bar + 1;
  }
  for (size_t i = 0; i + 1 < parts.size(); i += 2)
    if (!parts[i].empty() || !parts[i + 1].empty()) result.emplace_back(parts[i], Trim(parts[i + 1]));
  // A description without patterns shows everything.
  if (parts.size() % 2 == 1 && !Trim(parts.back()).empty()) result.emplace_back(parts.back(), u"*");
  return result;
}

// Builds Qt's form of a filter, with spaces between the patterns instead of semicolons. "Images
// (bmp,jpg)" with "*.bmp;*.jpg" becomes "Images (*.bmp *.jpg)".
String TOpenDialog::FilterLine(const String& Description, const String& Patterns) {
  const String p = Trim(StringReplace(Patterns, u";", u" ", {rfReplaceAll}));
  String d = TrimRight(Description);
  // The dialog reads the patterns from the last parentheses of the line and nothing else: a
  // description that ends in its own "(*.pdf)" or "(bmp,jpg)" gives them up for the patterns.
  if (!d.empty() && d.back() == u')') {
    const size_t open = d.rfind(u'(');
    if (open != String::npos) d = TrimRight(d.substr(0, open));
  }
  return (d.empty() ? String() : d + u" ") + u"(" + p + u")";
}

// Stores the names as given. Completing and checking them is left to AcceptAnswer, which Execute
// runs after the hook returns.
void TOpenDialog::SetAnswer(const std::vector<String>& Names) {
  FFiles->Clear();
  for (const String& n : Names) FFiles->Add(n);
}

// Makes a full path, taking a relative name from InitialDir or, without one, from the current
// directory. With InitialDir "/home/a" and DefaultExt "txt", "note" becomes "/home/a/note.txt",
// while "note.md" keeps its extension. An empty name stays empty, and AcceptAnswer refuses it.
String TOpenDialog::CompleteName(const String& Name) const {
  String name = Name;
  if (name.empty()) return name;
  if (name[0] != u'/') {
    String dir = FInitialDir.empty() ? GetCurrentDir() : FInitialDir;
    name = IncludeTrailingPathDelimiter(dir) + name;
  }
  name = ExpandFileName(name);
  String ext = FDefaultExt;
  if (!ext.empty() && ext[0] == u'.') ext.erase(0, 1);
  // An existing folder gets no extension, so that AcceptAnswer can still recognise it and report
  // it as a folder.
  if (!ext.empty() && ExtractFileExt(name).empty() && !DirectoryExists(name)) name += u"." + ext;
  return name;
}

// Completes all names first, then checks them one by one, and the first refusal ends the check.
// The completed names, FileName and the options are stored only after every name has passed, so a
// refused answer never reaches FFileName from here.
bool TOpenDialog::AcceptAnswer() {
  if (FFiles->Count() == 0) return false;
  // Without multiple selection only the first name counts; the others are dropped before any of
  // them is checked.
  if (!FOptions.Contains(ofAllowMultiSelect))
    while (FFiles->Count() > 1) FFiles->Delete(FFiles->Count() - 1);
  std::vector<String> names;
  for (Integer i = 0; i < FFiles->Count(); ++i) names.push_back(CompleteName(FFiles->Strings(i)));
  for (const String& name : names) {
    if (name.empty()) return false;
    if (DirectoryExists(name)) {
      Ask(name, TDialogText::IsFolder, mtWarning, {mbOK});
      return false;
    }
    const String dir = ExtractFileDir(name);
    const bool exists = FileExists(name);
    // Requiring the file implies requiring its folder, so either option brings this message, and a
    // missing folder is reported before a missing file.
    if ((FOptions.Contains(ofPathMustExist) || FOptions.Contains(ofFileMustExist)) && !DirectoryExists(dir)) {
      Ask(name, TDialogText::PathMissing, mtWarning, {mbOK});
      return false;
    }
    // Only opening cares about a missing file. ofFileMustExist refuses outright and so wins over
    // ofCreatePrompt, which lets the user agree to a new one.
    if (!exists && !IsSaveDialog()) {
      if (FOptions.Contains(ofFileMustExist)) {
        Ask(name, TDialogText::FileMissing, mtWarning, {mbOK});
        return false;
      }
      if (FOptions.Contains(ofCreatePrompt) &&
          Ask(name, TDialogText::CreateAsk, mtConfirmation, {mbYes, mbNo}) != mrYes)
        return false;
    }
    if (exists && FOptions.Contains(ofNoReadOnlyReturn) && (FileGetAttr(name) & faReadOnly)) {
      Ask(name, TDialogText::ReadOnlyRefused, mtWarning, {mbOK});
      return false;
    }
    // Asked about the completed name: "note" with DefaultExt "txt" asks about an existing
    // note.txt, not about "note".
    if (exists && IsSaveDialog() && FOptions.Contains(ofOverwritePrompt) &&
        Ask(name, TDialogText::ReplaceAsk, mtWarning, {mbYes, mbNo}) != mrYes)
      return false;
  }
  FFiles->Clear();
  for (const String& n : names) FFiles->Add(n);
  FFileName = names.front();
  String ext = FDefaultExt;
  if (!ext.empty() && ext[0] == u'.') ext.erase(0, 1);
  TOpenOptions options = FOptions;
  // The flag is worked out afresh for each answer, from the first name only and ignoring case:
  // DefaultExt "txt" with "A.TXT" leaves it out, with "a.md" sets it. Without a DefaultExt it
  // stays out.
  options.Exclude(ofExtensionDifferent);
  if (!ext.empty() && !SameText(ExtractFileExt(FFileName), u"." + ext)) options.Include(ofExtensionDifferent);
  FOptions = options;
  return true;
}

// Replaces the base version because a hook's answer must pass the same checks as a user's. Run
// does its own checking and asking again, so its result is taken as it is.
bool TOpenDialog::Execute() {
  if (OnShow) OnShow(this);
  bool result = false;
  if (TCommonDialogHook hook = CurrentHook()) {
    // The hook stands where the user does: a refused answer asks again. The same refused
    // answer twice running ends the dialog as cancelled (a hook that cannot change its mind).
    std::vector<String> refused;
    for (;;) {
      // Each round starts from FileName alone, so names from a refused round do not linger in the
      // list the hook sees.
      FFiles->Clear();
      if (!FFileName.empty()) FFiles->Add(FFileName);
      if (!hook(this)) break;
      // Copied before the check, because AcceptAnswer may shorten the list or replace its names
      // with completed ones, and the comparison below needs what the hook gave.
      std::vector<String> answer;
      for (Integer i = 0; i < FFiles->Count(); ++i) answer.push_back(FFiles->Strings(i));
      if (AcceptAnswer()) {
        result = true;
        break;
      }
      // The first round compares with an empty list, so a hook that accepts without giving any
      // name ends the dialog at once.
      if (answer == refused) break;
      refused = answer;
    }
  } else {
    result = Run();
  }
  // A cancelled dialog leaves no files behind, while FileName is not touched here.
  if (!result) FFiles->Clear();
  if (OnClose) OnClose(this);
  return result;
}

// Builds a new Qt dialog for each attempt and leaves the loop on cancel or on an answer that
// AcceptAnswer passes. After a refusal the next dialog starts from the same FFileName but keeps
// the filter last chosen.
bool TOpenDialog::Run() {
  if (!Application) return false;
  const auto filters = ParseFilter(FFilter);
  QStringList names;
  for (const auto& [description, patterns] : filters) names << ToQ(FilterLine(description, patterns));
  for (;;) {
    QFileDialog dialog(nullptr, ToQ(Title().empty() ? DialogText(IsSaveDialog() ? TDialogText::SaveTitle : TDialogText::OpenTitle)
                                                     : Title()));
    dialog.setLayoutDirection(RightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    if (RightToLeft()) {
      UseBackendPersianWords();
      dialog.setLocale(QLocale(QLocale::Persian, QLocale::Iran));
      // Installed before the views are looked up and their columns measured, so the widths are
      // worked out with this model in place. The dialog is its parent and frees it.
      dialog.setProxyModel(new TPersianFileList(&dialog));
      // These are object names inside Qt's own dialog, not part of its interface. Where a child is
      // not found, its adjustment is skipped and the dialog still works.
      for (const char* name : {"listView", "treeView"})
        if (auto* view = dialog.findChild<QAbstractItemView*>(QLatin1String(name)))
          view->setItemDelegate(new TIsolatedTexts(view));
      if (auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
        new TFitFileList(&dialog, tree);
      // A Persian label's first letter reaches past its advance: flush with the label's edge,
      // it was cut («نام پرونده:»). A little room on each side keeps the whole word.
      for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
        if (auto* label = dialog.findChild<QLabel*>(QLatin1String(name))) label->setContentsMargins(3, 0, 3, 0);
    }
    dialog.setAcceptMode(IsSaveDialog() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving needs AnyFile so that a new name can be typed. For opening, multiple selection is
    // tested first and takes existing files only; a single file may be missing unless
    // ofFileMustExist is set, which leaves AcceptAnswer room for its create question.
    dialog.setFileMode(IsSaveDialog()                               ? QFileDialog::AnyFile
                       : FOptions.Contains(ofAllowMultiSelect)       ? QFileDialog::ExistingFiles
                       : FOptions.Contains(ofFileMustExist)          ? QFileDialog::ExistingFile
                                                                     : QFileDialog::AnyFile);
    // The overwrite question is ours, asked after the dialog closes, the same for a hook.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::ReadOnly, false);
    // Set before the file is selected: a bare FFileName is then looked for in InitialDir, while an
    // absolute one moves the dialog to its own folder.
    if (!FInitialDir.empty()) dialog.setDirectory(ToQ(FInitialDir));
    if (!names.isEmpty()) {
      dialog.setNameFilters(names);
      // FilterIndex counts from 1 and the list from 0. An index outside the list is ignored and
      // Qt's initial choice stands.
      if (FFilterIndex >= 1 && FFilterIndex <= names.size()) dialog.selectNameFilter(names[FFilterIndex - 1]);
    }
    if (!FFileName.empty()) dialog.selectFile(ToQ(FFileName));
    if (dialog.exec() != QDialog::Accepted) return false;
    FFiles->Clear();
    for (const QString& f : dialog.selectedFiles()) FFiles->Add(FromQ(f));
    qsizetype index = names.indexOf(dialog.selectedNameFilter());
    // Stored before the answer is checked, so the chosen filter survives a refusal. The first line
    // is stored as 1.
    if (index >= 0) FFilterIndex = Integer(index + 1);
    if (AcceptAnswer()) return true;
  }
}

TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
  // The filter is filled in once, at construction; a later SetFilter replaces it.
  SetFilter(GraphicFilter(TGraphic::StaticClass()));
}

// ---- Colour and font -----------------------------------------------------------------------

TColorDialog::TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner), FCustomColors(std::make_unique<TStringList>()) {}
TColorDialog::~TColorDialog() = default;

// Loads the custom colours, shows the dialog on the current colour and writes FColor only on
// acceptance. Qt keeps custom colours for the whole program, so a slot without a usable entry here
// shows what it held before.
bool TColorDialog::Run() {
  if (!Application) return false;
  QColorDialog dialog;
  dialog.setLayoutDirection(RightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
  if (!Title().empty()) dialog.setWindowTitle(ToQ(Title()));
  // Custom colours: "ColorA" ... "ColorP" = hex BGR.
  for (Integer i = 0; i < 16 && i < QColorDialog::customCount(); ++i) {
    String v = FCustomColors->Values(String(u"Color") + Char(u'A' + i));
    if (v.empty()) continue;
    // The "$" prefix marks the text as hexadecimal. "FF0000" has 255 in its high byte, which is
    // blue in BGR order, so the slot turns blue. Text that is not a number gives -1 and is
    // skipped.
    Integer c = StrToIntDef(u"$" + v, -1);
    if (c >= 0) QColorDialog::setCustomColor(i, QColor(GetRValue(Cardinal(c)), GetGValue(Cardinal(c)), GetBValue(Cardinal(c))));
  }
  // Resolves FColor to plain red, green and blue values first, since Qt's dialog takes nothing
  // else.
  TColor rgb = ColorToRGB(FColor);
  dialog.setCurrentColor(QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
  if (dialog.exec() != QDialog::Accepted) return false;
  QColor c = dialog.selectedColor();
  FColor = TColor(RGB(Byte(c.red()), Byte(c.green()), Byte(c.blue())));
  return true;
}

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(std::make_unique<TFont>()) {}
TFontDialog::~TFontDialog() = default;

// Copies name, size and style into a QFont, shows the dialog, and copies them back on acceptance.
// FFont is not touched when the user cancels.
bool TFontDialog::Run() {
  if (!Application) return false;
  QFont start(ToQ(FFont->Name()));
  // Qt rejects point sizes of zero or less, so the starting size is raised to at least 1.
  start.setPointSize(std::max(1, FFont->Size()));
  start.setBold(FFont->Style().Contains(fsBold));
  start.setItalic(FFont->Style().Contains(fsItalic));
  start.setUnderline(FFont->Style().Contains(fsUnderline));
  start.setStrikeOut(FFont->Style().Contains(fsStrikeOut));
  QFontDialog dialog(start);
  dialog.setLayoutDirection(RightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
  if (!Title().empty()) dialog.setWindowTitle(ToQ(Title()));
  if (FOptions.Contains(fdFixedPitchOnly)) dialog.setOption(QFontDialog::MonospacedFonts, true);
  if (dialog.exec() != QDialog::Accepted) return false;
  QFont f = dialog.selectedFont();
  FFont->SetName(FromQ(f.family()));
  Integer size = f.pointSize();
  // The limits are applied to the answer, not inside the dialog: with 8 to 24, a choice of 30
  // becomes 24 and 6 becomes 8. A limit of 0 means none, and the upper one, applied last, wins if
  // they cross.
  if (FOptions.Contains(fdLimitSize)) {
    if (FMinFontSize > 0) size = std::max(size, FMinFontSize);
    if (FMaxFontSize > 0) size = std::min(size, FMaxFontSize);
  }
  FFont->SetSize(size);
  TFontStyles style;
  if (f.bold()) style.Include(fsBold);
  if (f.italic()) style.Include(fsItalic);
  if (f.underline()) style.Include(fsUnderline);
  if (f.strikeOut()) style.Include(fsStrikeOut);
  FFont->SetStyle(style);
  return true;
}

// ---- Printing ------------------------------------------------------------------------------

bool TPrintDialog::Run() {
  // The handler gets this dialog and decides the result. Without one nothing is shown and the
  // dialog counts as accepted, its settings as they were.
  if (TPrintDialogHandler handler = PrintHandlerSlot()) return handler(this);
  return true;
}

bool TPrinterSetupDialog::Run() {
  // Shares its handler with TPrintDialog, so the handler has to tell from its argument which of
  // the two is asking.
  if (TPrintDialogHandler handler = PrintHandlerSlot()) return handler(this);
  return true;
}

// ---- Find ----------------------------------------------------------------------------------

TFindDialog::TFindDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

TFindDialog::~TFindDialog() {
  // The form is one of our components: freed with us. Drop the pointer first so the removal
  // notice finds nothing to tidy.
  FForm = nullptr;
}

// If the form is freed by someone else, the pointer is dropped here, and the next Run builds a new
// form instead of using a dead one.
void TFindDialog::Notification(TComponent* AComponent, TOperation Operation) {
  TCommonDialog::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FForm) FForm = nullptr;
}

// Also updates the edit box of an existing form. The box is found by the name Run gave it, so the
// two places must use the same "FindEdit".
void TFindDialog::SetFindText(const String& Value) {
  FFindText = Value;
  if (FForm)
    if (auto* edit = dynamic_cast<TEdit*>(FForm->FindComponent(u"FindEdit"))) edit->SetText(Value);
}

// Unlike the other dialogs this one does not wait for an answer: Run shows the form and returns,
// and OnFind and OnClose come later from the form's buttons. With a hook, one accepted call stands
// for a single Find Next click followed by closing.
bool TFindDialog::Execute() {
  if (TCommonDialogHook hook = CurrentHook()) {
    if (OnShow) OnShow(this);
    bool found = hook(this);
    if (found) {
      // The options are copied, changed and stored back whole, and before OnFind, so that its
      // handler already sees frFindNext.
      TFindOptions o = FOptions;
      o.Include(frFindNext);
      FOptions = o;
      if (OnFind) OnFind(this);
    }
    if (OnClose) OnClose(this);
    return found;
  }
  return Run();
}

// Returns true as soon as the form is shown, which says nothing about a match. Without an
// Application it returns false and fires no events.
bool TFindDialog::Run() {
  if (!Application) return false;
  // The form is built once and kept for later calls, since closing only hides it. Its labels and
  // reading order stay as they were at that time; only the title and the search text are renewed
  // on each call.
  if (!FForm) {
    FForm = new TForm(this);
    FForm->SetBorderStyle(bsDialog);
    FForm->SetPosition(poScreenCenter);
    FForm->SetFormStyle(fsStayOnTop);
    FForm->SetClientWidth(350);
    FForm->SetClientHeight(80);
    auto* label = new TLabel(FForm);
    label->SetName(u"FindLabel");
    label->SetParent(FForm);
    label->SetAutoSize(false);
    label->SetBounds(10, 14, 70, 13);
    label->SetCaption(DialogText(TDialogText::FindWhat));
    auto* edit = new TEdit(FForm);
    edit->SetName(u"FindEdit");
    edit->SetParent(FForm);
    edit->SetBounds(85, 10, 170, 21);
    label->SetFocusControl(edit);
    auto* next = new TButton(FForm);
    next->SetName(u"FindNextButton");
    next->SetParent(FForm);
    next->SetBounds(265, 8, 75, 25);
    next->SetCaption(DialogText(TDialogText::FindNext));
    next->SetDefault(true);
    // The handlers hold this dialog's pointer, which is sound because the dialog owns the form and
    // the button goes with it.
    next->OnClick = [this](TObject* Sender) { FindNextClick(Sender); };
    auto* cancel = new TButton(FForm);
    cancel->SetName(u"CancelButton");
    cancel->SetParent(FForm);
    cancel->SetBounds(265, 40, 75, 25);
    cancel->SetCaption(DialogText(TDialogText::Cancel));
    cancel->SetCancel(true);
    cancel->OnClick = [this](TObject* Sender) { CancelClick(Sender); };
    // The positions above are written for left to right, so the flip has to come after all
    // controls are placed.
    if (RightToLeft()) {
      FForm->SetBiDiMode(bdRightToLeft);
      FForm->FlipChildren(true);
    }
    FForm->SetActiveControl(edit);
  }
  FForm->SetCaption(Title().empty() ? DialogText(TDialogText::FindTitle) : Title());
  // Puts back the last stored text, so anything typed but never searched for before a cancel is
  // gone.
  if (auto* edit = dynamic_cast<TEdit*>(FForm->FindComponent(u"FindEdit"))) edit->SetText(FFindText);
  if (OnShow) OnShow(this);
  FForm->Show();
  return true;
}

// Typed text reaches FFindText only here, so it must be read before OnFind runs. The form stays
// open, and each further click fires OnFind again.
void TFindDialog::FindNextClick(TObject*) {
  if (auto* edit = dynamic_cast<TEdit*>(FForm->FindComponent(u"FindEdit"))) FFindText = edit->Text();
  TFindOptions o = FOptions;
  o.Include(frFindNext);
  FOptions = o;
  if (OnFind) OnFind(this);
}

void TFindDialog::CancelClick(TObject*) { CloseDialog(); }

void TFindDialog::CloseDialog() {
  // The visibility test keeps OnClose to one call per closing: a second CloseDialog finds the form
  // hidden and does nothing.
  if (FForm && FForm->Visible()) {
    FForm->Hide();
    if (OnClose) OnClose(this);
  }
}

// ---- Registration --------------------------------------------------------------------------

namespace {

// One list serves both registration and its removal, so a new dialog class is added in one place.
// The static list keeps its elements alive for the life of the program.
const std::initializer_list<TClass>& DialogClasses() {
  static const std::initializer_list<TClass> classes = {
      TCommonDialog::StaticClass(),      TOpenDialog::StaticClass(),  TSaveDialog::StaticClass(),
      TOpenPictureDialog::StaticClass(), TColorDialog::StaticClass(), TFontDialog::StaticClass(),
      TPrintDialog::StaticClass(),       TPrinterSetupDialog::StaticClass(), TFindDialog::StaticClass(),
  };
  return classes;
}

}  // namespace

// Publishes the properties class by class, then the classes themselves. A class with no block
// here, such as TSaveDialog, adds no properties of its own.
void InitDialogsUnit() {
  RegisterClassProps<TCommonDialog>([](TPropRegistrar<TCommonDialog>& r) {
    r.Property(u"HelpContext", &TCommonDialog::HelpContext, &TCommonDialog::SetHelpContext).Default(0);
    r.Property(u"OnClose", &TCommonDialog::OnClose, &TCommonDialog::OnClose);
    r.Property(u"OnShow", &TCommonDialog::OnShow, &TCommonDialog::OnShow);
  });
  RegisterClassProps<TOpenDialog>([](TPropRegistrar<TOpenDialog>& r) {
    r.Property(u"DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt);
    r.Property(u"FileEditStyle", &TOpenDialog::FileEditStyle, &TOpenDialog::SetFileEditStyle).Default(fsEdit);
    r.Property(u"FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName);
    r.Property(u"Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter);
    r.Property(u"FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex).Default(1);
    r.Property(u"InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir);
    r.Property(u"Options", &TOpenDialog::Options, &TOpenDialog::SetOptions)
        .Default(TOpenOptions{ofHideReadOnly, ofEnableSizing});
    // Title is implemented in TCommonDialog but published only from TOpenDialog down. The colour
    // and font dialogs use a title set in code, yet have no such published property.
    r.Property(u"Title", &TCommonDialog::Title, &TCommonDialog::SetTitle);
  });
  RegisterClassProps<TColorDialog>([](TPropRegistrar<TColorDialog>& r) {
    r.Property(u"Color", &TColorDialog::Color, &TColorDialog::SetColor).Type(ColorTypeInfo()).Default(clBlack);
    r.Property(u"CustomColors", &TColorDialog::CustomColors, &TColorDialog::SetCustomColors);
    r.Property(u"Options", &TColorDialog::Options, &TColorDialog::SetOptions).Default(TColorDialogOptions{});
  });
  RegisterClassProps<TFontDialog>([](TPropRegistrar<TFontDialog>& r) {
    r.Property(u"Font", &TFontDialog::Font, &TFontDialog::SetFont);
    r.Property(u"Device", &TFontDialog::Device, &TFontDialog::SetDevice).Default(fdScreen);
    r.Property(u"MinFontSize", &TFontDialog::MinFontSize, &TFontDialog::SetMinFontSize).Default(0);
    r.Property(u"MaxFontSize", &TFontDialog::MaxFontSize, &TFontDialog::SetMaxFontSize).Default(0);
    r.Property(u"Options", &TFontDialog::Options, &TFontDialog::SetOptions).Default(TFontDialogOptions{fdEffects});
  });
  RegisterClassProps<TPrintDialog>([](TPropRegistrar<TPrintDialog>& r) {
    r.Property(u"Collate", &TPrintDialog::Collate, &TPrintDialog::SetCollate).Default(false);
    r.Property(u"Copies", &TPrintDialog::Copies, &TPrintDialog::SetCopies).Default(0);
    r.Property(u"FromPage", &TPrintDialog::FromPage, &TPrintDialog::SetFromPage).Default(0);
    r.Property(u"MinPage", &TPrintDialog::MinPage, &TPrintDialog::SetMinPage).Default(0);
    r.Property(u"MaxPage", &TPrintDialog::MaxPage, &TPrintDialog::SetMaxPage).Default(0);
    r.Property(u"Options", &TPrintDialog::Options, &TPrintDialog::SetOptions).Default(TPrintDialogOptions{});
    r.Property(u"PrintRange", &TPrintDialog::PrintRange, &TPrintDialog::SetPrintRange).Default(prAllPages);
    r.Property(u"PrintToFile", &TPrintDialog::PrintToFile, &TPrintDialog::SetPrintToFile).Default(false);
    r.Property(u"ToPage", &TPrintDialog::ToPage, &TPrintDialog::SetToPage).Default(0);
  });
  RegisterClassProps<TFindDialog>([](TPropRegistrar<TFindDialog>& r) {
    r.Property(u"FindText", &TFindDialog::FindText, &TFindDialog::SetFindText);
    r.Property(u"Options", &TFindDialog::Options, &TFindDialog::SetOptions).Default(TFindOptions{frDown});
    r.Property(u"OnFind", &TFindDialog::OnFind, &TFindDialog::OnFind);
  });
  RegisterClasses(DialogClasses());
}

// Undoes only the class registration; the property tables set up by InitDialogsUnit are not
// touched here.
void DoneDialogsUnit() {
  for (TClass c : DialogClasses()) UnRegisterClass(c);
}
