#include "platform/ui/window/Help.h"

#include <chm_lib.h>

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QKeySequence>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextOption>
#include <QTextTable>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/graphics/internal/BitmapPixels.h"
#include "platform/os/ChildProcess.h"
#include "platform/os/SharedLibrary.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"

namespace {

THelpViewerHook& ViewerHook() {
  static THelpViewerHook hook;
  return hook;
}

String HelpTextOf(const QString& S) { return String(reinterpret_cast<const Char*>(S.utf16()), size_t(S.size())); }

// The help file library's functions, found when help is first shown: the program starts without
// loading the library.
struct TChmFunctions {
  decltype(&::chm_open) chm_open = nullptr;
  decltype(&::chm_close) chm_close = nullptr;
  decltype(&::chm_retrieve_object) chm_retrieve_object = nullptr;
  decltype(&::chm_enumerate) chm_enumerate = nullptr;
} Chm;

// Opens the library once; the message for the user when it is missing, else empty.
const String& LoadChm() {
  static TSharedLibrary Library(TESSOR_CHM_SONAME, "libchm1", "Help files cannot be shown");
  return Library.Load({{Chm.chm_open, "chm_open"}, {Chm.chm_close, "chm_close"},
                       {Chm.chm_retrieve_object, "chm_retrieve_object"},
                       {Chm.chm_enumerate, "chm_enumerate"}});
}

// What the help file may hold: no page larger than MaxObjectSize, all its objects together no
// more than MaxHelpBytes. A file claiming more is not believed.
constexpr LONGUINT64 MaxObjectSize = 32ull * 1024 * 1024;
constexpr size_t MaxHelpObjects = 10000;
constexpr size_t MaxHelpBytes = 64u * 1024 * 1024;
// chmlib trusts the index inside the file: an index block that leads back to itself makes it
// search for ever, and lengths inside the file decide what it allocates. The file is read in a
// child process, all of it at once, within this time and memory; our help file takes a few
// milliseconds. The limit is the child's processor time, which a loaded machine stretches on the
// clock: HelpFileTooSlow names no time.
constexpr int HelpReadTimeLimitMs = 5000;
constexpr UInt64 HelpReadMemory = 256u << 20;

// The reader's answers, as the child sends them: a tag, then fields.
enum : char { HelpNotAHelpFile = 'N', HelpObject = 'O', HelpTooLarge = 'L', HelpDone = 'D' };

struct THelpReading {
  LONGUINT64 FileSize = 0;
  size_t Objects = 0, Bytes = 0;
  bool TooLarge = false;
  TChildWriter* Writer = nullptr;
};

int SendHelpObject(chmFile* File, chmUnitInfo* Unit, void* Context) {
  auto& R = *static_cast<THelpReading*>(Context);
  if (Unit->path[0] != '/') return CHM_ENUMERATOR_CONTINUE;
  // Pages are compressed at most a few hundred times: a larger claim is a damaged object.
  if (Unit->length > MaxObjectSize || Unit->length > R.FileSize * 500 + 65536) return CHM_ENUMERATOR_CONTINUE;
  if (++R.Objects > MaxHelpObjects || R.Bytes + Unit->length > MaxHelpBytes) {
    R.TooLarge = true;
    return CHM_ENUMERATOR_FAILURE;
  }
  std::string bytes(size_t(Unit->length), '\0');
  if (Unit->length > 0 &&
      Chm.chm_retrieve_object(File, Unit, reinterpret_cast<unsigned char*>(bytes.data()), 0, LONGINT64(Unit->length)) !=
          LONGINT64(Unit->length))
    return CHM_ENUMERATOR_CONTINUE;  // an object that cannot be read is not there
  R.Bytes += bytes.size();
  R.Writer->Tag(HelpObject);
  R.Writer->Bytes(Unit->path);
  R.Writer->Bytes(bytes.data(), bytes.size());
  return CHM_ENUMERATOR_CONTINUE;
}

// Runs in the child: sends every object of the file.
int ReadHelpChild(const std::string& Path, LONGUINT64 FileSize, int Fd) {
  TChildWriter W(Fd);
  chmFile* File = Chm.chm_open(Path.c_str());
  if (!File) {
    W.Tag(HelpNotAHelpFile);
  } else {
    THelpReading R;
    R.FileSize = FileSize;
    R.Writer = &W;
    Chm.chm_enumerate(File, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_SPECIAL | CHM_ENUMERATE_FILES, SendHelpObject, &R);
    Chm.chm_close(File);
    W.Tag(R.TooLarge ? HelpTooLarge : HelpDone);
  }
  return W.Flush() ? 0 : 1;
}

// The Persian words the viewer shows instead of what it cannot show.
const char* const HelpFileDamaged = "پرونده راهنما آسیب دیده است و نمی‌توان آن را نشان داد.";
const char* const HelpFileTooSlow = "خواندن آن بیش از اندازه طول کشید و رها شد.";
const char* const HelpFileTooLarge = "بیش از ۶۴ مگابایت در خود دارد.";
const char* const HelpFileStopped = "خواندن آن نیمه‌کاره ماند.";
const char* const HelpPageTooLarge = "این صفحه راهنما بیش از اندازه بزرگ است و نشان داده نمی‌شود.";
const char* const HelpPageTooDeep = "این صفحه راهنما بیش از اندازه تو در تو است و نشان داده نمی‌شود.";

// Runs Read on a thread of its own while the window thread's event loop goes on (the windows
// paint and take keys: a damaged file may take the child its whole time limit), and gives its
// answer. Without an application, or off the window thread, Read runs here.
TChildRun ReadWhileWindowsWork(const std::function<TChildRun()>& Read) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return Read();
  TChildRun run;
  QEventLoop loop;
  std::thread reader([&] {
    run = Read();
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  reader.join();
  return run;
}

// Names inside a help file are compared without regard to case, as chmlib compares them.
std::string ObjectKey(std::string Name) {
  for (char& c : Name)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return Name;
}

// A compiled help file, read whole: the objects (pages, pictures) inside it, or why it could
// not be read.
class THelpFile {
 public:
  explicit THelpFile(const std::string& Path) : FPath(Path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(Path, ec);
    if (ec || size == 0) return;
    TChildRun run = ReadWhileWindowsWork([&] {
      return RunInChild([&](int Fd) { return ReadHelpChild(Path, LONGUINT64(size), Fd); },
                        TChildLimits{HelpReadMemory, HelpReadTimeLimitMs, MaxHelpBytes + (MaxHelpBytes >> 2)});
    });
    switch (run.End) {
      case TChildRun::Finished: Take(run.Answer); break;
      case TChildRun::TimedOut: Fail(HelpFileTooSlow); break;
      case TChildRun::TooLong: Fail(HelpFileTooLarge); break;
      default: Fail(HelpFileStopped); break;
    }
  }
  THelpFile(const THelpFile&) = delete;
  THelpFile& operator=(const THelpFile&) = delete;

  // False for a file that is missing or no help file: nothing is shown for it.
  bool Valid() const { return FHelp; }
  // Why a help file could not be read, for the user; empty when it was.
  const QString& Error() const { return FError; }
  const std::string& Path() const { return FPath; }

  // The bytes of the object at Name ("/index.htm"); false when the file holds none.
  bool Read(const std::string& Name, QByteArray& Out) const {
    const auto found = FObjects.find(ObjectKey(Name));
    if (found == FObjects.end()) return false;
    Out = found->second;
    return true;
  }

  // The page the file opens at: the default topic its system record names, else the first
  // usual start page it holds.
  std::string StartPage() const {
    QByteArray system;
    if (Read("/#SYSTEM", system) && system.size() > 4) {
      // A version, then records of a 16-bit code, a 16-bit length and that many bytes; code 2
      // names the default topic.
      qsizetype at = 4;
      while (at + 4 <= system.size()) {
        const auto u16 = [&](qsizetype i) { return unsigned(Byte(system[i])) | unsigned(Byte(system[i + 1])) << 8; };
        const unsigned code = u16(at), len = u16(at + 2);
        at += 4;
        if (at + qsizetype(len) > system.size()) break;
        if (code == 2 && len > 0) {
          std::string topic(system.constData() + at, size_t(len));
          topic.resize(std::strlen(topic.c_str()));
          if (!topic.empty()) return topic[0] == '/' ? topic : "/" + topic;
        }
        at += len;
      }
    }
    for (const char* name : {"/index.htm", "/index.html", "/default.htm"})
      if (FObjects.count(name)) return name;
    return std::string();
  }

 private:
  void Fail(const char* Why) {
    FHelp = true;
    FObjects.clear();
    FError = QString::fromUtf8(HelpFileDamaged) + u' ' + QString::fromUtf8(Why);
  }

  // The child's answer: objects, then the end.
  void Take(const std::string& Answer) {
    size_t at = 0;
    auto number = [&](Cardinal& V) {
      if (Answer.size() - at < sizeof V) return false;
      std::memcpy(&V, Answer.data() + at, sizeof V);
      at += sizeof V;
      return true;
    };
    auto bytes = [&](std::string_view& S) {
      Cardinal n = 0;
      if (!number(n) || Answer.size() - at < n) return false;
      S = std::string_view(Answer).substr(at, n);
      at += n;
      return true;
    };
    while (at < Answer.size()) {
      const char tag = Answer[at++];
      if (tag == HelpNotAHelpFile) return;
      if (tag == HelpTooLarge) return Fail(HelpFileTooLarge);
      if (tag == HelpDone) {
        FHelp = true;
        return;
      }
      std::string_view name, data;
      if (tag != HelpObject || !bytes(name) || !bytes(data)) break;
      FObjects[ObjectKey(std::string(name))] = QByteArray(data.data(), qsizetype(data.size()));
    }
    Fail(HelpFileStopped);
  }

  std::string FPath;
  bool FHelp = false;
  QString FError;
  std::map<std::string, QByteArray> FObjects;
};

// What a page may ask of the layout. Qt lays out a table inside a table's cell twice for each
// level (twenty levels take seconds, twenty-five minutes), nests its layout on the stack (some
// thousands of levels overflow it), and parses deep nesting of any element in time that grows
// with the square of the depth. Our pages are a few kilobytes and a few dozen elements without
// tables; a page past these bounds is refused.
constexpr qsizetype MaxPageBytes = 256 * 1024;
constexpr int MaxPageElements = 5000;
constexpr int MaxPageNesting = 64;
constexpr int MaxTableNesting = 8;
// The cells of every table, each counted twice for every table it is inside of.
constexpr qint64 MaxTableWork = 20000;

// The elements and their deepest nesting in Text, read as Qt's HTML reader reads tags: comments
// and declarations skipped, a word after "<" opens an element (a cell without a row around it
// opens the table and row Qt adds), "</word>" closes the nearest open one of that name. Where
// Qt closes an element by itself (a paragraph or list item in another, a cell or row of the same
// table) the count follows it; elsewhere it counts deeper than Qt, never shallower.
struct TMarkupCount {
  int Elements = 0, Depth = 0;
  // The cells Qt's tables would have at most: every row of the page as wide as its widest row,
  // columns and rows spanned counted as Qt makes them (a cell spanning thousands of columns
  // makes every row of its table that wide).
  qint64 GridCells = 0;
};
TMarkupCount CountMarkup(const QString& Text) {
  TMarkupCount count;
  std::vector<QString> open;
  qint64 rows = 0, spannedRows = 0, rowWidth = 0, widest = 0;
  const qsizetype len = Text.size();
  qsizetype pos = 0;
  auto eatSpace = [&] {
    while (pos < len && Text[pos].isSpace()) ++pos;
  };
  auto word = [&] {
    QString w;
    if (pos < len && (Text[pos] == u'"' || Text[pos] == u'\'')) {
      const QChar quote = Text[pos++];
      const qsizetype end = Text.indexOf(quote, pos);
      w = Text.mid(pos, (end < 0 ? len : end) - pos);
      pos = end < 0 ? len : end + 1;
      return w;
    }
    const qsizetype start = pos;
    while (pos < len) {
      const QChar c = Text[pos];
      if (c == u'>' || (c == u'/' && pos + 1 < len && Text[pos + 1] == u'>') || c == u'<' || c == u'=' ||
          c.isSpace())
        break;
      ++pos;
    }
    return Text.mid(start, pos - start);
  };
  auto skipPast = [&](QChar C) {
    const qsizetype end = Text.indexOf(C, pos);
    pos = end < 0 ? len : end + 1;
  };
  auto nearest = [&](std::initializer_list<const char16_t*> Names) -> qsizetype {
    for (qsizetype i = qsizetype(open.size()) - 1; i >= 0; --i)
      for (const char16_t* n : Names)
        if (open[size_t(i)] == QStringView(n)) return i;
    return -1;
  };
  auto push = [&](const QString& Name) {
    open.push_back(Name);
    ++count.Elements;
    count.Depth = std::max(count.Depth, int(open.size()));
  };
  while (pos < len) {
    if (Text[pos++] != u'<') continue;
    eatSpace();
    if (pos < len && Text[pos] == u'!') {
      ++pos;
      if (Text.mid(pos, 2) == QLatin1String("--")) {
        const qsizetype end = Text.indexOf(QLatin1String("-->"), pos + 2);
        pos = end < 0 ? len : end + 3;
      } else {
        skipPast(u'>');
      }
      continue;
    }
    if (pos < len && Text[pos] == u'/') {
      ++pos;
      const QString tag = word().toLower().trimmed();
      skipPast(u'>');
      for (qsizetype i = qsizetype(open.size()) - 1; i >= 0; --i)
        if (open[size_t(i)] == tag) {
          open.resize(size_t(i));
          break;
        }
      continue;
    }
    const QString tag = word().toLower();
    // Attributes: a word, then "=" and a word; a quoted word may hold ">".
    qint64 colSpan = 1, rowSpan = 1;
    for (;;) {
      eatSpace();
      if (pos >= len || Text[pos] == u'>' || Text[pos] == u'/') break;
      const QString name = word().toLower();
      if (name.isEmpty()) break;
      eatSpace();
      if (pos < len && Text[pos] == u'=') {
        ++pos;
        eatSpace();
        const QString value = word();
        // Read as Qt reads it: the leading digits.
        qint64 n = 0;
        for (qsizetype i = 0; i < value.size() && value[i].isDigit() && n < (qint64(1) << 31); ++i)
          n = n * 10 + value[i].digitValue();
        if (name == u"colspan") colSpan = std::max<qint64>(n, 1);
        else if (name == u"rowspan") rowSpan = std::max<qint64>(n, 1);
      }
    }
    bool closed = false;
    while (pos < len && Text[pos] != u'>') closed |= Text[pos++] == u'/';
    ++pos;
    if (tag == u"p" || tag == u"li") {
      if (!open.empty() && open.back() == tag) open.pop_back();
    } else if (tag == u"td" || tag == u"th") {
      const qsizetype row = nearest({u"tr"});
      if (row >= 0) {
        open.resize(size_t(row) + 1);
      } else {
        push(QStringLiteral("table"));
        push(QStringLiteral("tr"));
        rowWidth = 0;
        ++rows;
      }
      rowWidth += colSpan;
      widest = std::max(widest, rowWidth);
      spannedRows = std::max(spannedRows, rows - 1 + rowSpan);
      count.GridCells = std::max(rows, spannedRows) * widest;
      if (count.GridCells > MaxTableWork) break;
    } else if (tag == u"tr") {
      rowWidth = 0;
      ++rows;
      const qsizetype table = nearest({u"table", u"thead", u"tbody", u"tfoot"});
      if (table >= 0) open.resize(size_t(table) + 1);
      else push(QStringLiteral("table"));
    }
    push(tag);
    if (closed || tag == u"img" || tag == u"hr" || tag == u"br" || tag == u"meta") open.pop_back();
    if (count.Elements > MaxPageElements || count.Depth > MaxPageNesting) break;
  }
  return count;
}

// A document that loads nothing: pages are measured in one before they are shown.
class TMeasuredPage : public QTextDocument {
 protected:
  QVariant loadResource(int, const QUrl&) override { return QVariant(); }
};

// Why the page is not shown (the Persian words for the user), or "" when it is.
QString PageRefusal(qsizetype Bytes, const QString& Text) {
  const TMarkupCount count = CountMarkup(Text);
  if (count.Depth > MaxPageNesting) return QString::fromUtf8(HelpPageTooDeep);
  if (count.Elements > MaxPageElements || Bytes > MaxPageBytes || count.GridCells > MaxTableWork)
    return QString::fromUtf8(HelpPageTooLarge);
  // The tables as Qt makes them.
  TMeasuredPage page;
  page.setHtml(Text);
  qint64 work = 0;
  std::vector<std::pair<QTextFrame*, int>> frames{{page.rootFrame(), 0}};
  while (!frames.empty()) {
    const auto [frame, depth] = frames.back();
    frames.pop_back();
    if (depth > MaxTableNesting) return QString::fromUtf8(HelpPageTooDeep);
    if (const auto* table = qobject_cast<QTextTable*>(frame)) {
      work += qint64(table->rows()) * table->columns() << depth;
      if (work > MaxTableWork) return QString::fromUtf8(HelpPageTooLarge);
    }
    for (QTextFrame* child : frame->childFrames()) frames.emplace_back(child, depth + 1);
  }
  return QString();
}

// A page of the viewer's own that says why it shows nothing else.
QString RefusalPage(const QString& Why) {
  return QStringLiteral("<html dir=\"rtl\"><head><title>") + QString::fromUtf8("راهنما") +
         QStringLiteral("</title></head><body dir=\"rtl\"><p>") + Why.toHtmlEscaped() + QStringLiteral("</p></body></html>");
}

// A small picture of Text, right to left, standing for a picture that could not be shown; the
// text is kept in it as "refusal".
QImage SaidImage(const QString& Text) {
  QFont font;
  const QFontMetrics metrics(font);
  const int w = std::min(600, metrics.horizontalAdvance(Text) + 12), h = metrics.height() + 8;
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(QColor(160, 160, 160));
  painter.drawRect(0, 0, w - 1, h - 1);
  painter.setPen(Qt::black);
  painter.setFont(font);
  painter.setLayoutDirection(Qt::RightToLeft);
  painter.drawText(QRect(6, 0, w - 12, h), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                   metrics.elidedText(Text, Qt::ElideLeft, w - 12));
  painter.end();
  image.setText(QStringLiteral("refusal"), Text);
  return image;
}

// Pages are addressed as chm:/<name inside the file>.
QUrl PageUrl(const std::string& Name) { return QUrl(QStringLiteral("chm:") + QString::fromStdString(Name)); }

// The page text: the HTML's own character set when it names one, else UTF-8.
QString PageText(const QByteArray& Bytes) {
  QStringDecoder decoder = QStringDecoder::decoderForHtml(Bytes);
  if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Utf8);
  return decoder(Bytes);
}

class THelpBrowser : public QTextBrowser {
 public:
  explicit THelpBrowser(QWidget* Parent) : QTextBrowser(Parent) {}
  std::unique_ptr<THelpFile> File;
  // Why the viewer shows no page: the file could not be read, or the page was refused.
  QString Refusal;

  QVariant loadResource(int Type, const QUrl& Name) override {
    if (!File || (Name.scheme() != QLatin1String("chm") && !Name.scheme().isEmpty())) return QVariant();
    const std::string path = Name.path().toStdString();
    QByteArray bytes;
    if (!File->Read(path.empty() || path[0] != '/' ? "/" + path : path, bytes)) return QVariant();
    if (Type == QTextDocument::HtmlResource || Type == QTextDocument::MarkdownResource) {
      FPagePixels = 0;
      PictureRefusals.clear();
      const QString text = PageText(bytes);
      Refusal = PageRefusal(bytes.size(), text);
      return Refusal.isEmpty() ? text : RefusalPage(Refusal);
    }
    if (Type == QTextDocument::ImageResource)
      return Picture(ObjectKey(path.empty() || path[0] != '/' ? "/" + path : path), Name.path(), bytes);
    return bytes;
  }

  // The pictures read from the file, by their name in it: each is measured from its header
  // before it is decoded and decoded once, however many addresses name it and however often the
  // page is laid out and painted. A refused one is kept as refused (null).
  std::map<std::string, QImage> Pictures;
  // What the page shows in place of the pictures it refused, one a line.
  QString PictureRefusals;

 private:
  // Our pages' pictures are icons: no side past MaxPictureSide, all the addresses of a page
  // together no more pixels than one picture of that size, all the pictures of a file twice that.
  static constexpr int MaxPictureSide = 4096;
  static constexpr qint64 MaxPicturePixels = qint64(MaxPictureSide) * MaxPictureSide;
  static constexpr qint64 MaxFilePixels = 2 * MaxPicturePixels;

  // Qt keeps and paints a picture per address: a page's addresses together get no more pixels
  // than one picture of the largest size; past that an address shows nothing.
  QVariant Picture(const std::string& Name, const QString& Address, const QByteArray& Bytes) {
    auto found = Pictures.find(Name);
    if (found == Pictures.end()) {
      QString why;
      QImage image = Decode(Bytes, why);
      // A refused picture says which and why where it would stand.
      if (image.isNull()) {
        QString shown = Address;
        while (shown.startsWith(QLatin1Char('/'))) shown.remove(0, 1);
        image = SaidImage(QString::fromUtf8("تصویر «") + shown +
                          QString::fromUtf8("» نشان داده نمی‌شود: ") + why);
      }
      found = Pictures.emplace(Name, image).first;
    }
    const QImage& image = found->second;
    const QString said = image.text(QStringLiteral("refusal"));
    if (!said.isEmpty() && !PictureRefusals.contains(said)) PictureRefusals += said + QLatin1Char('\n');
    const qint64 pixels = qint64(image.width()) * image.height();
    if (image.isNull() || FPagePixels + pixels > MaxPicturePixels) return QVariant();
    FPagePixels += pixels;
    return image;
  }
  qint64 FPagePixels = 0;

  QImage Decode(const QByteArray& Bytes, QString& Why) {
    // Checked by our readers' rules first: a small file that claims a huge picture is refused
    // before the backend's reader takes its memory.
    const auto* data = reinterpret_cast<const Byte*>(Bytes.constData());
    try {
      CheckPictureBytes(data, size_t(Bytes.size()));
    } catch (const Exception& e) {
      Why = QString::fromStdU16String(e.Message());
      return QImage();
    }
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    qint64 used = 0;
    for (const auto& [name, picture] : Pictures) used += qint64(picture.width()) * picture.height();
    const qint64 pixels = qint64(size.width()) * size.height();
    if (!size.isValid()) {
      Why = QString::fromUtf8("نوع این تصویر برای برنامه شناخته نیست.");
      return QImage();
    }
    if (size.width() > MaxPictureSide || size.height() > MaxPictureSide || used + pixels > MaxFilePixels ||
        (IsSvgBytes(data, size_t(Bytes.size())) && pixels > SvgMostPixels)) {
      Why = QString::fromUtf8("تصویر %1 × %2 پیکسل است: بیش از اندازهٔ تصویرهای راهنما.")
                .arg(size.width())
                .arg(size.height());
      return QImage();
    }
    QImage image;
    if (!reader.read(&image) || image.size() != size) {
      Why = QString::fromUtf8("تصویر خوانده نشد: ") + QString::fromStdU16String(ImageReaderReason(reader));
      return QImage();
    }
    return image;
  }
};

// The one viewer window: the page, right to left.
class THelpViewer : public QWidget {
 public:
  explicit THelpViewer(QWidget* Parent) : QWidget(Parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpViewer"));
    setLayoutDirection(Qt::RightToLeft);
    resize(680, 520);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Browser = new THelpBrowser(this);
    Browser->setLayoutDirection(Qt::RightToLeft);
    Browser->setOpenLinks(false);
    QTextOption option = Browser->document()->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    Browser->document()->setDefaultTextOption(option);
    Browser->document()->setDefaultFont(QFont(QStringLiteral("Tahoma"), 10));
    layout->addWidget(Browser);
    // Links between the file's pages are followed; links out of the file are not.
    connect(Browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& Link) {
      const QUrl target = Browser->source().resolved(Link);
      if (target.scheme() == QLatin1String("chm")) Browser->setSource(target);
    });
    connect(Browser, &QTextBrowser::sourceChanged, this, [this] { UpdateTitle(); });
    // Esc closes the viewer, as it closes the program's dialogs.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
  }

  // Shows Page ("" the start page) of the file at Path (read already as Loaded, when given);
  // false when there is nothing to show.
  bool Show(const std::string& Path, const std::string& Page, std::unique_ptr<THelpFile> Loaded) {
    if (const String& missing = LoadChm(); !missing.empty()) {
      Browser->File.reset();
      Browser->Pictures.clear();
      Browser->setPlainText(QString::fromStdU16String(missing));
      UpdateTitle();
      Present();
      return true;
    }
    if (!Browser->File || Browser->File->Path() != Path) {
      auto file = Loaded ? std::move(Loaded) : std::make_unique<THelpFile>(Path);
      if (!file->Valid()) return false;
      Browser->File = std::move(file);
      Browser->Pictures.clear();
    }
    if (!Browser->File->Error().isEmpty()) {
      Browser->Refusal = Browser->File->Error();
      Browser->setHtml(RefusalPage(Browser->Refusal));
      UpdateTitle();
      Present();
      return true;
    }
    const std::string name = Page.empty() ? Browser->File->StartPage() : (Page[0] == '/' ? Page : "/" + Page);
    QByteArray probe;
    if (name.empty() || !Browser->File->Read(name, probe)) return false;
    // The same address is read again: the file may be another one now.
    if (Browser->source() == PageUrl(name)) Browser->reload();
    else Browser->setSource(PageUrl(name), QTextDocument::HtmlResource);
    UpdateTitle();
    Present();
    return true;
  }

  THelpBrowser* Browser;

 protected:
  // Closed by the user (Esc, the close box), the viewer hands the keys back to the window that
  // was active when it was shown: without a window manager nobody else would.
  void closeEvent(QCloseEvent* Event) override {
    QWidget::closeEvent(Event);
    if (Event->isAccepted() && isActiveWindow() && FCaller && FCaller->isVisible()) FCaller->activateWindow();
  }

 private:
  void Present() {
    if (QWidget* active = QApplication::activeWindow(); active && active != this) FCaller = active;
    show();
    raise();
    activateWindow();
  }

  QPointer<QWidget> FCaller;

  void UpdateTitle() {
    const QString title = Browser->documentTitle();
    setWindowTitle(title.isEmpty() ? QString::fromUtf8("راهنما") : title);
  }
};

QPointer<THelpViewer>& Viewer() {
  static QPointer<THelpViewer> viewer;
  return viewer;
}

void CloseViewer() {
  if (THelpViewer* v = Viewer()) {
    Viewer() = nullptr;
    v->hide();
    v->deleteLater();
  }
}

void ShowHelpPage(const String& File, const String& Page) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  // A file is read before any viewer is touched: the windows work meanwhile, and one of them may
  // ask for help again (dropped while the reading lasts) or close the viewer.
  static bool reading = false;
  if (reading) return;
  const std::string path = ToUtf8(File);
  std::unique_ptr<THelpFile> loaded;
  if (LoadChm().empty()) {
    THelpViewer* shown = Viewer();
    if (!shown || !shown->Browser->File || shown->Browser->File->Path() != path) {
      reading = true;
      TScopeExit done([] { reading = false; });
      loaded = std::make_unique<THelpFile>(path);
      if (!loaded->Valid()) return;
    }
  }
  // Over a modal window the viewer is that window's, or the window would keep it from the user.
  QWidget* owner = QApplication::activeModalWidget();
  THelpViewer* viewer = Viewer();
  if (viewer && viewer->parentWidget() != owner) {
    // The new viewer shows the file the old one read.
    if (!loaded && viewer->Browser->File && viewer->Browser->File->Path() == path) {
      loaded = std::move(viewer->Browser->File);
      viewer->Browser->Pictures.clear();
    }
    CloseViewer();
    viewer = nullptr;
  }
  const bool fresh = !viewer;
  if (fresh) viewer = new THelpViewer(owner);
  if (viewer->Show(path, ToUtf8(Page), std::move(loaded))) {
    Viewer() = viewer;
  } else if (fresh) {
    delete viewer;
  }
}

}  // namespace

HWND HtmlHelp(HWND, const Char* File, UINT Command, uintptr_t) {
  switch (Command) {
    case HH_CLOSE_ALL: CloseViewer(); return nullptr;
    case HH_DISPLAY_TOPIC:
    case HH_DISPLAY_TOC:
    case HH_DISPLAY_INDEX:
    case HH_DISPLAY_SEARCH: break;
    default: return nullptr;
  }
  if (!File || !*File) return nullptr;
  String path = File, page;
  const size_t sep = path.find(u"::");
  if (sep != String::npos) {
    page = path.substr(sep + 2);
    path.resize(sep);
    while (!page.empty() && page[0] == u'/') page.erase(0, 1);
  }
  if (ViewerHook()) {
    ViewerHook()(path, page);
    return nullptr;
  }
  ShowHelpPage(path, page);
  return nullptr;
}

BOOL WinHelp(HWND, const Char*, UINT, uintptr_t) { return false; }

THelpViewerHook SetHelpViewerHook(THelpViewerHook Hook) { return std::exchange(ViewerHook(), std::move(Hook)); }

THelpViewerState HelpViewerState() {
  THelpViewerState state;
  THelpViewer* v = Viewer();
  if (!v || !v->Browser->File) return state;
  state.File = UTF8Decode(v->Browser->File->Path());
  state.Page = HelpTextOf(v->Browser->source().path());
  while (!state.Page.empty() && state.Page[0] == u'/') state.Page.erase(0, 1);
  if (!v->Browser->File->Error().isEmpty()) state.Page.clear();
  state.Title = HelpTextOf(v->windowTitle());
  state.Text = HelpTextOf(v->Browser->toPlainText());
  state.Refusal = HelpTextOf(v->Browser->Refusal);
  state.PictureRefusals = HelpTextOf(v->Browser->PictureRefusals);
  state.Visible = v->isVisible();
  return state;
}
