/*
 * Holds the dialogs' words as pairs of English and Persian and picks one by the application's
 * reading direction. DialogTextWithName fills a name into such a text. The file error functions
 * form a chain: FindFileError cuts a stream's refusal out of a message, PersianFileErrorText words
 * it in Persian, and FileErrorInUserLanguage puts the result back in the same place.
 * UpdateBackendLanguage keeps two Qt translators in static pointers, and the first pointer being
 * set is the record that Persian is installed.
 */
#include "platform/ui/controls/DialogTexts.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "platform/rtl/Files.h"
#include "platform/ui/controls/Forms.h"

namespace {

struct TTextPair {
  const Char* English;
  const Char* Persian;
};

// In the order of TDialogText.
constexpr TTextPair Texts[] = {
    {u"&Yes", u"بله"},
    {u"&No", u"خیر"},
    {u"OK", u"تایید"},
    {u"Cancel", u"انصراف"},
    {u"&Abort", u"قطع"},
    {u"&Retry", u"تلاش دوباره"},
    {u"&Ignore", u"نادیده گرفتن"},
    {u"&All", u"همه"},
    {u"N&o to All", u"خیر برای همه"},
    {u"Yes to &All", u"بله برای همه"},
    {u"&Help", u"راهنما"},
    {u"Warning", u"هشدار"},
    {u"Error", u"خطا"},
    {u"Information", u"اطلاع"},
    {u"Confirm", u"تایید"},
    {u"Open", u"باز کردن"},
    {u"Save As", u"ذخیره با نام"},
    {u"%0\nThis is a folder. Choose a file.", u"%0\nاین یک پوشه است. یک پرونده انتخاب کنید."},
    {u"%0\nPath does not exist.\nCheck the path and try again.",
     u"%0\nاین مسیر وجود ندارد.\nمسیر را بررسی کنید و دوباره تلاش کنید."},
    {u"%0\nFile not found.\nCheck the file name and try again.",
     u"%0\nپرونده یافت نشد.\nنام پرونده را بررسی کنید و دوباره تلاش کنید."},
    {u"%0\nThis file does not exist.\nDo you want to create it?",
     u"%0\nاین پرونده وجود ندارد.\nآیا مایلید آن را بسازید؟"},
    {u"%0\nThis file is set to read-only.\nTry again with a different file name.",
     u"%0\nاین پرونده فقط خواندنی است.\nبا نام دیگری دوباره تلاش کنید."},
    {u"%0 already exists.\nDo you want to replace it?", u"%0\nاین پرونده از پیش وجود دارد.\nآیا مایلید جایگزین شود؟"},
    {u"Find", u"جستجو"},
    {u"Fi&nd what:", u"متن جستجو:"},
    {u"&Find Next", u"بعدی"},
    {u"The document was written to this file:\n%0", u"سند در این پرونده نوشته شد:\n%0"},
    {u"Cannot write the file \"%0\": the folder does not exist",
     u"نوشتن پرونده ممکن نشد:\n%0\nپوشه‌ای که پرونده باید در آن نوشته شود وجود ندارد."},
    {u"Cannot write the file \"%0\": it is read-only",
     u"نوشتن پرونده ممکن نشد:\n%0\nاین پرونده فقط خواندنی است."},
    {u"Cannot write the file \"%0\"; it was left as it was: ",
     u"نوشتن پرونده ممکن نشد و پرونده همان‌گونه که بود مانده است:\n%0\n"},
    {u"There is no printer named \"%0\"", u"چاپگری با نام «%0» پیدا نشد."},
    {u"The printer \"%0\" is no longer available", u"چاپگر «%0» دیگر در دسترس نیست."},
    {u"The printer \"%0\" refused the document: ", u"چاپگر «%0» سند را نپذیرفت: "},
    {u"The printer \"%0\" could not start the document", u"چاپگر «%0» نتوانست چاپ سند را آغاز کند."},
    {u"The printer could not start a new page", u"چاپگر نتوانست صفحهٔ تازه‌ای آغاز کند."},
    {u"Cannot create a spool file for the printer \"%0\": ",
     u"پرونده‌ای برای صف چاپ چاپگر «%0» ساخته نشد: "},
    {u"The paper is smaller than the printer's margins", u"کاغذ از حاشیه‌های چاپگر کوچک‌تر است."},
    {u"The document could not be finished", u"چاپ سند به پایان نرسید."},
    {u"Printer options", u"تنظیمات چاپگر"},
    {u"Paper &source:", u"منبع کاغذ:"},
    {u"&Two-sided:", u"چاپ دورو:"},
    {u"Off", u"یک‌رو"},
    {u"Long edge", u"لبه بلند"},
    {u"Short edge", u"لبه کوتاه"},
    {u"&Resolution:", u"وضوح چاپ:"},
    {u"Today: ", u"امروز: "},
};
// The array is indexed by the enum's value, so a new text needs its pair at the same place in both
// lists. This check catches a missing or extra pair, but not two pairs in the wrong order.
static_assert(std::size(Texts) == size_t(TDialogText::Today) + 1, "one pair per text");

// Our Persian for the backend's dialog texts that its own translation does not hold; it answers
// nothing for any other text, so the backend's translation (installed before it) answers those.
class TMissingBackendTexts : public QTranslator {
 public:
  // Qt asks the translator installed last first and goes on to the next one when the answer is a
  // null string. Both the context and the source text must match an entry exactly.
  QString translate(const char* Context, const char* Source, const char* = nullptr, int = -1) const override {
    struct TEntry {
      const char* Context;
      const char* Source;
      const char16_t* Persian;
    };
    static const TEntry entries[] = {
        {"QFileDialog", "Computer", u"رایانه"},
        // The kinds the file list gives folders and other entries that are not files.
        {"QAbstractFileIconProvider", "Folder", u"پوشه"},
        {"QAbstractFileIconProvider", "File Folder", u"پوشه"},
        {"QAbstractFileIconProvider", "Drive", u"درایو"},
        {"QAbstractFileIconProvider", "Alias", u"نام مستعار"},
        {"QAbstractFileIconProvider", "Shortcut", u"میانبر"},
        {"QAbstractFileIconProvider", "Unknown", u"ناشناخته"},
        {"QFileSystemModel",
         "<b>The name \"%1\" cannot be used.</b><p>Try using another name, with fewer characters or no "
         "punctuation marks.",
         u"<b>نام «%1» را نمی‌توان به کار برد.</b><p>نام دیگری، کوتاه‌تر یا بدون نشانه‌های نگارشی، بیازمایید."},
    };
    if (!Context || !Source) return QString();
    for (const TEntry& e : entries)
      if (std::strcmp(e.Context, Context) == 0 && std::strcmp(e.Source, Source) == 0) return QString::fromUtf16(e.Persian);
    return QString();
  }
  // The base class reports itself empty when no translation file was loaded, and Qt sends no
  // language change event on installing an empty translator.
  bool isEmpty() const override { return false; }
};

std::unique_ptr<QTranslator>& BackendTranslation() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}
std::unique_ptr<QTranslator>& MissingTexts() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

}  // namespace

bool PersianDialogs() { return Application && Application->UseRightToLeftReading(); }

String DialogText(TDialogText Id, bool Persian) {
  const TTextPair& t = Texts[size_t(Id)];
  return Persian ? t.Persian : t.English;
}

String DialogText(TDialogText Id) { return DialogText(Id, PersianDialogs()); }

String IsolateLeftToRight(const String& Text) { return u"\u2066" + Text + u"\u2069"; }

bool FindFileError(const String& Message, TFileError& Found) {
  // npos is the largest size_t, so a hit of either opening is smaller and the earlier of the two
  // wins.
  size_t start = String::npos, nameAt = 0;
  for (const Char* opening : {u"Cannot write file \"", u"Cannot create file \""}) {
    const size_t at = Message.find(opening);
    if (at < start) {
      start = at;
      nameAt = at + std::char_traits<Char>::length(opening);
    }
  }
  if (start == String::npos) return false;
  // The refusal ends at whichever line break comes first. With neither present both searches give
  // npos, and the line runs to the end of the message.
  const size_t end = std::min(Message.find(u'\r', start), Message.find(u'\n', start));
  const String line = Message.substr(start, end == String::npos ? String::npos : end - start);
  // The name ends at a quote followed by a full stop and a space, so a lone quote inside a name
  // does not cut it short. In 'Cannot write file "/a/b.txt". Disk full' the name starts at 19, the
  // closing quote is at 27 and the reason starts at 30.
  const size_t close = line.find(u"\". ", nameAt - start);
  if (close == String::npos) return false;
  Found.Line = line;
  Found.File = line.substr(nameAt - start, close - (nameAt - start));
  Found.Reason = line.substr(close + 3);
  return true;
}

String PersianFileErrorReason(const String& Reason) {
  static constexpr std::pair<int, const Char*> ByCode[] = {
      {ENOSPC, u"جای خالی دیسک برای آن کافی نیست."},
      {EFBIG, u"جای خالی دیسک برای آن کافی نیست."},
      {EDQUOT, u"جای خالی دیسک برای آن کافی نیست."},
      {EACCES, u"اجازه نوشتن این پرونده یا نوشتن در پوشه آن را ندارید."},
      {EPERM, u"اجازه نوشتن این پرونده یا نوشتن در پوشه آن را ندارید."},
      {EROFS, u"دیسک آن فقط خواندنی است."},
      {EISDIR, u"این نام، نام یک پوشه است، نه یک پرونده."},
      {ENOENT, u"پوشه‌ای که پرونده باید در آن نوشته شود وجود ندارد."},
      {ENOTDIR, u"بخشی از مسیر آن پوشه نیست."},
      {ENAMETOOLONG, u"نام پرونده بیش از اندازه بلند است."},
      {EIO, u"دیسک در نوشتن آن خطا داد."},
  };
  // The reason arrives as text without its code, so it is compared with the wording
  // SysErrorMessage gives for each code. Only an exact match counts.
  for (const auto& [code, text] : ByCode)
    if (Reason == SysErrorMessage(code)) return text;
  // What the streams say of a name that is taken by something that is no file.
  static const String NotAFile = u", not a regular file.";
  // The size test comes first because the subtraction below it would wrap around for a reason
  // shorter than the ending.
  if (Reason.size() > NotAFile.size() &&
      Reason.compare(Reason.size() - NotAFile.size(), NotAFile.size(), NotAFile) == 0)
    return Reason.find(u" is a folder,") != String::npos
               ? u"این نام، نام یک پوشه است، نه یک پرونده."
               : u"این نام، نام چیزی است که پرونده نیست (یک دستگاه، لوله یا سوکت).";
  return String();
}

String PersianFileErrorText(const TFileError& Error, const String& Target) {
  String reason = PersianFileErrorReason(Error.Reason);
  if (reason.empty()) reason = IsolateLeftToRight(Error.Reason);
  // The plain comparison settles the common case. Expanding both names lets a relative name and
  // its full path count as the same file, in which case the sentence leaves the name out.
  if (Error.File == Target || ExpandFileName(Error.File) == ExpandFileName(Target))
    return u"نوشتن پرونده ممکن نشد: " + reason;
  return u"نوشتن پرونده " + IsolateLeftToRight(Error.File) + u" ممکن نشد: " + reason;
}

String FileErrorInUserLanguage(const String& Message, const String& Target) {
  TFileError found;
  if (!PersianDialogs() || !FindFileError(Message, found)) return Message;
  String text = Message;
  // The line was cut out of Message, so the search finds it. Only that part is replaced, and the
  // words before and after it stay as they were.
  const size_t at = text.find(found.Line);
  text.replace(at, found.Line.size(), PersianFileErrorText(found, Target));
  return text;
}

String DialogTextWithName(TDialogText Id, const String& Name) {
  // The language is read once, so that the sentence and the isolation of the name in it agree.
  const bool persian = PersianDialogs();
  String text = DialogText(Id, persian);
  const size_t at = text.find(u"%0");
  // Only the first mark is replaced, and a name that itself holds "%0" is not searched again. A
  // text without the mark comes back unchanged.
  if (at != String::npos) text.replace(at, 2, persian ? IsolateLeftToRight(Name) : Name);
  return text;
}

void UpdateBackendLanguage(bool Persian) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  auto& translation = BackendTranslation();
  auto& missing = MissingTexts();
  // A repeated call for the same language ends here. After a failed load the pointer is still
  // empty, so the next request for Persian tries again.
  if (Persian == bool(translation)) return;
  // The translation would also turn the backend's layout direction: our windows keep theirs,
  // and each dialog sets its own.
  auto* gui = qobject_cast<QGuiApplication*>(app);
  const Qt::LayoutDirection direction = gui ? QGuiApplication::layoutDirection() : Qt::LeftToRight;
  if (Persian) {
    auto qt = std::make_unique<QTranslator>();
    // Nothing has been installed or stored at this point, so a failed load leaves English fully in
    // place.
    if (!qt->load(QStringLiteral("qtbase_fa"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return;
    // Qt does not take ownership of an installed translator. The static pointer must keep it alive
    // until it is removed.
    QCoreApplication::installTranslator(qt.get());
    translation = std::move(qt);
    missing = std::make_unique<TMissingBackendTexts>();
    QCoreApplication::installTranslator(missing.get());
  } else {
    // Both are taken out of the application before they are destroyed, since the application holds
    // plain pointers to them.
    QCoreApplication::removeTranslator(missing.get());
    QCoreApplication::removeTranslator(translation.get());
    missing.reset();
    translation.reset();
  }
  if (gui) QGuiApplication::setLayoutDirection(direction);
}

bool BackendSpeaksPersian() { return bool(BackendTranslation()); }
