#include "platform/ui/window/Help.h"

#include <chm_lib.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>
#include <QWidget>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "platform/os/SharedLibrary.h"
#include "platform/rtl/CodePages.h"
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
  decltype(&::chm_resolve_object) chm_resolve_object = nullptr;
  decltype(&::chm_retrieve_object) chm_retrieve_object = nullptr;
} Chm;

// Opens the library once; the message for the user when it is missing, else empty.
const String& LoadChm() {
  static TSharedLibrary Library(TESSOR_CHM_SONAME, "libchm1", "Help files cannot be shown");
  return Library.Load({{Chm.chm_open, "chm_open"}, {Chm.chm_close, "chm_close"},
                       {Chm.chm_resolve_object, "chm_resolve_object"},
                       {Chm.chm_retrieve_object, "chm_retrieve_object"}});
}

// No page of a help file is larger than this; a file claiming one is not believed.
constexpr LONGUINT64 MaxObjectSize = 32ull * 1024 * 1024;

// A compiled help file opened for reading, and the objects (pages, pictures) inside it.
class THelpFile {
 public:
  explicit THelpFile(const std::string& Path) : FPath(Path) {
    std::error_code ec;
    FSize = std::filesystem::file_size(Path, ec);
    if (!ec && FSize > 0) FFile = Chm.chm_open(Path.c_str());
  }
  ~THelpFile() {
    if (FFile) Chm.chm_close(FFile);
  }
  THelpFile(const THelpFile&) = delete;
  THelpFile& operator=(const THelpFile&) = delete;

  bool Valid() const { return FFile != nullptr; }
  const std::string& Path() const { return FPath; }

  // The bytes of the object at Name ("/index.htm"); false when the file holds none, or claims a
  // size that the file cannot hold.
  bool Read(const std::string& Name, QByteArray& Out) {
    if (!FFile || Name.empty()) return false;
    chmUnitInfo unit;
    if (Chm.chm_resolve_object(FFile, Name.c_str(), &unit) != CHM_RESOLVE_SUCCESS) return false;
    // Pages are compressed at most a few hundred times: a larger claim is a damaged file.
    if (unit.length > MaxObjectSize || unit.length > LONGUINT64(FSize) * 500 + 65536) return false;
    Out.resize(qsizetype(unit.length));
    if (unit.length == 0) return true;
    const LONGINT64 got =
        Chm.chm_retrieve_object(FFile, &unit, reinterpret_cast<unsigned char*>(Out.data()), 0, LONGINT64(unit.length));
    return got == LONGINT64(unit.length);
  }

  // The page the file opens at: the default topic its system record names, else the first
  // usual start page it holds.
  std::string StartPage() {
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
    for (const char* name : {"/index.htm", "/index.html", "/default.htm"}) {
      chmUnitInfo unit;
      if (Chm.chm_resolve_object(FFile, name, &unit) == CHM_RESOLVE_SUCCESS) return name;
    }
    return std::string();
  }

 private:
  std::string FPath;
  std::uintmax_t FSize = 0;
  chmFile* FFile = nullptr;
};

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

  QVariant loadResource(int Type, const QUrl& Name) override {
    if (!File || (Name.scheme() != QLatin1String("chm") && !Name.scheme().isEmpty())) return QVariant();
    const std::string path = Name.path().toStdString();
    QByteArray bytes;
    if (!File->Read(path.empty() || path[0] != '/' ? "/" + path : path, bytes)) return QVariant();
    if (Type == QTextDocument::HtmlResource || Type == QTextDocument::MarkdownResource) return PageText(bytes);
    if (Type == QTextDocument::ImageResource) {
      QImage image;
      if (!image.loadFromData(bytes) || image.width() > 4096 || image.height() > 4096) return QVariant();
      return image;
    }
    return bytes;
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
  }

  // Shows Page ("" the start page) of the file at Path; false when there is nothing to show.
  bool Show(const std::string& Path, const std::string& Page) {
    if (const String& missing = LoadChm(); !missing.empty()) {
      Browser->File.reset();
      Browser->setPlainText(QString::fromStdU16String(missing));
      UpdateTitle();
      show();
      raise();
      activateWindow();
      return true;
    }
    if (!Browser->File || Browser->File->Path() != Path) {
      auto file = std::make_unique<THelpFile>(Path);
      if (!file->Valid()) return false;
      Browser->File = std::move(file);
    }
    const std::string name = Page.empty() ? Browser->File->StartPage() : (Page[0] == '/' ? Page : "/" + Page);
    QByteArray probe;
    if (name.empty() || !Browser->File->Read(name, probe)) return false;
    Browser->setSource(PageUrl(name), QTextDocument::HtmlResource);
    UpdateTitle();
    show();
    raise();
    activateWindow();
    return true;
  }

  THelpBrowser* Browser;

 private:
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
  // Over a modal window the viewer is that window's, or the window would keep it from the user.
  QWidget* owner = QApplication::activeModalWidget();
  THelpViewer* viewer = Viewer();
  if (viewer && viewer->parentWidget() != owner) {
    CloseViewer();
    viewer = nullptr;
  }
  const bool fresh = !viewer;
  if (fresh) viewer = new THelpViewer(owner);
  if (viewer->Show(ToUtf8(File), ToUtf8(Page))) {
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
  state.Title = HelpTextOf(v->windowTitle());
  state.Text = HelpTextOf(v->Browser->toPlainText());
  state.Visible = v->isVisible();
  return state;
}
