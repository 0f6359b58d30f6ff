/*
 * Answers icon requests from two image lists, small and large, that fill on demand. A request is
 * reduced to a key for a folder, a file or a file type; a key not seen before has its icon taken
 * from Qt, turned into a bitmap and added to the list, and its position is remembered. Later
 * requests with that key get the same index, so positions in a list must stay as they are.
 */
#include "platform/ui/window/ShellIcons.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QStyle>
#include <map>
#include <memory>

#include "platform/graphics/internal/DcQt.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/CodePages.h"

namespace {

struct TSystemList {
  std::unique_ptr<TImageList> List;
  std::map<std::string, Integer> Index;  // icon key to list index
};

TSystemList& SystemList(bool Small) {
  // Kept to the very end: icons may be drawn while the program closes.
  static TSystemList* lists = new TSystemList[2];
  TSystemList& l = lists[Small ? 1 : 0];
  // The image list is made at the first request for its size, so a size nobody asks for costs
  // nothing.
  if (!l.List) l.List = std::make_unique<TImageList>(Small ? 16 : 32, Small ? 16 : 32);
  return l;
}

// The icon of a folder, a file on disk, or a file type (a MIME type's themed icon, else the
// style's plain file icon). Without a widget application there is no style: no icon.
QIcon IconFor(const QString& Path, bool Directory, bool OnDisk) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return QIcon();
  QFileIconProvider provider;
  if (Directory) return provider.icon(QAbstractFileIconProvider::Folder);
  if (OnDisk) return provider.icon(QFileInfo(Path));
  const QMimeType mime = QMimeDatabase().mimeTypeForFile(Path, QMimeDatabase::MatchExtension);
  QIcon icon = QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName()));
  return icon.isNull() ? provider.icon(QAbstractFileIconProvider::File) : icon;
}

}  // namespace

DWORD_PTR SHGetFileInfo(const String& Path, DWORD FileAttributes, SHFILEINFO* Info, UINT Flags) {
  if (!(Flags & SHGFI_SYSICONINDEX)) return 0;
  const bool small = Flags & SHGFI_SMALLICON;
  TSystemList& sys = SystemList(small);
  if (Path.empty() || !Info) return reinterpret_cast<DWORD_PTR>(sys.List->Handle());
  const bool byType = Flags & SHGFI_USEFILEATTRIBUTES;
  const bool directory = byType ? (FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 : DirectoryExists(Path);
  const bool onDisk = !byType && !directory && FileExists(Path);
  const QString path = QString::fromUtf8(UTF8Encode(Path).c_str());
  // The key decides who shares an icon: all folders share one, a file on disk has its own by path,
  // and other names share by MIME type, so "a.txt" and "b.txt" get one entry.
  std::string key;
  if (directory) key = "folder";
  else if (onDisk) key = "file:" + std::string(UTF8Encode(Path).c_str());
  else key = "type:" + QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toStdString();
  auto it = sys.Index.find(key);
  if (it == sys.Index.end()) {
    const Integer size = small ? 16 : 32;
    const QIcon icon = IconFor(path, directory, onDisk);
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // The pixmap can come back in another size than asked for, so it is scaled to the list's cell.
    // Without an icon the transparent image is added, and the index still names an entry.
    if (!icon.isNull()) img = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32).scaled(size, size);
    TBitmap bmp;
    bmp.SetHandle(CreateBitmapFromImage(img));
    bmp.SetAlphaFormat(true);
    it = sys.Index.emplace(key, sys.List->Add(&bmp, nullptr)).first;
  }
  Info->iIcon = it->second;
  return reinterpret_cast<DWORD_PTR>(sys.List->Handle());
}
