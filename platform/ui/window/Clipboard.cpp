/*
 * Keeps a Win32-style clipboard on top of Qt's, translating between numbered formats with their
 * handles and the MIME entries of a QMimeData. Writes gather in a pending QMimeData in one shared
 * state and reach the desktop when the clipboard closes; reads look at that pending content first,
 * then at the desktop. Store turns a given handle into MIME data and consumes it, while Fetch
 * makes a new handle and records it in the state so that it can be freed after a change. The class
 * at the end wraps these calls with a nesting count, so a run of additions is published together.
 * Nothing here takes a lock, so the calls belong on the GUI thread, as QClipboard itself does.
 */
#include "platform/ui/window/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstring>
#include <map>
#include <memory>

#include "platform/graphics/GdiGuards.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/internal/BitmapPixels.h"
#include "platform/graphics/internal/DcQt.h"
#include "platform/graphics/internal/GdiInternal.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/System.h"
#include "platform/ui/window/internal/WindowHandle.h"

TESSOR_IMPLEMENT_CLASS(TClipboard, TPersistent)

namespace {

constexpr Cardinal ERROR_CLIPBOARD_NOT_OPEN = 1418;

// ---- Registered formats

struct TFormatNames {
  // Both containers grow together in RegisterClipboardFormat and entries are not removed, so a
  // format number keeps its meaning for the life of the process.
  std::map<String, UINT> ByName;  // upper case
  std::vector<String> Names;      // index = format - 0xC000
};
TFormatNames& Formats() {
  static TFormatNames names;
  return names;
}

// The number depends on the order of registration, so it is looked up at run time and cannot serve
// as a case label. The first call registers the name as a side effect.
UINT HtmlFormat() { return RegisterClipboardFormat(u"HTML Format"); }
UINT RtfFormat() { return RegisterClipboardFormat(u"Rich Text Format"); }

bool IsText(UINT F) { return F == CF_TEXT || F == CF_OEMTEXT || F == CF_UNICODETEXT; }
bool IsPicture(UINT F) { return F == CF_BITMAP || F == CF_DIB || F == CF_DIBV5; }

// Qt's spelling of a named format, which on a desktop that has such names is that name.
QString NamedMime(const String& Name) {
  return QStringLiteral("application/x-qt-windows-mime;value=\"") +
         QString::fromUtf16(Name.data(), qsizetype(Name.size())) + QStringLiteral("\"");
}
const QString MetafileMime = QStringLiteral("application/x-qt-windows-mime;value=\"ENHMETAFILE\"");

// ---- State

struct TState {
  bool IsOpen = false;
  // May be null while the clipboard is open, since TClipboard opens it without a window; IsOpen is
  // the flag to test.
  HWND OpenBy = nullptr;
  // Set by EmptyClipboard and left alone by CloseClipboard, so it outlives the open period.
  HWND Owner = nullptr;
  // The content being made while the clipboard is open; lands on the desktop at the close.
  std::unique_ptr<QMimeData> Pending;
  // Data given out by GetClipboardData: valid until the clipboard changes.
  std::vector<HGLOBAL> Blocks;
  std::vector<HBITMAP> Bitmaps;
  std::vector<HENHMETAFILE> Metafiles;
};
TState& State() {
  static TState state;
  return state;
}

// Clearing the lists after freeing keeps a second call, such as the one at shutdown, from freeing
// the same handles again.
void FreeHandedOut() {
  TState& s = State();
  for (HGLOBAL b : s.Blocks) GlobalFree(b);
  for (HBITMAP b : s.Bitmaps) DeleteObject(b);
  for (HENHMETAFILE m : s.Metafiles) DeleteEnhMetaFile(m);
  s.Blocks.clear();
  s.Bitmaps.clear();
  s.Metafiles.clear();
}

QClipboard* Desktop() {
  // QGuiApplication's clipboard needs the application object, so the window layer is ensured
  // before it is asked for.
  EnsureWindowLayer();
  return QGuiApplication::clipboard();
}

// What the clipboard holds now, as this process sees it (its own changes while open).
const QMimeData* Current() {
  TState& s = State();
  // An empty Pending still counts: after EmptyClipboard readers see nothing, although the desktop
  // keeps its old content until the close.
  if (s.Pending) return s.Pending.get();
  return Desktop()->mimeData();
}

// The desktop's QMimeData belongs to Qt, so the entries are copied into an object that can be
// changed and later given away. The image is left out of the loop and passed through setImageData,
// which keeps it an image instead of encoded bytes. A null source gives an empty object.
std::unique_ptr<QMimeData> CopyOf(const QMimeData* M) {
  auto copy = std::make_unique<QMimeData>();
  if (!M) return copy;
  for (const QString& f : M->formats())
    if (f != QStringLiteral("application/x-qt-image")) copy->setData(f, M->data(f));
  if (M->hasImage()) copy->setImageData(M->imageData());
  return copy;
}

// Returns a copy that outlives the block. A handle that cannot be locked gives an empty vector,
// the same result as a block of no bytes.
std::vector<Byte> BlockBytes(HGLOBAL Mem) {
  std::vector<Byte> out;
  const size_t size = GlobalSize(Mem);
  auto* p = static_cast<const Byte*>(GlobalLock(Mem));
  if (!p) return out;
  out.assign(p, p + size);
  GlobalUnlock(Mem);
  return out;
}


// ---- HTML description ("Version:... StartHTML:n EndHTML:n ..." then the document)

Integer HeaderNumber(const std::string& Text, const char* Name) {
  // Reads the decimal digits straight after Name: "StartHTML:0000000105" gives 105. A missing
  // name, no digits (as in "StartHTML:-1") or a number above 0x7FFFFFFF gives -1.
  const size_t at = Text.find(Name);
  if (at == std::string::npos) return -1;
  size_t i = at + std::strlen(Name);
  int64_t v = 0;
  bool any = false;
  // The bound on v ends the loop as soon as the value leaves the 32-bit range, so a long run of
  // digits cannot overflow the 64-bit total.
  while (i < Text.size() && Text[i] >= '0' && Text[i] <= '9' && v < 0x7FFFFFFF) {
    v = v * 10 + (Text[i++] - '0');
    any = true;
  }
  return any && v <= 0x7FFFFFFF ? Integer(v) : -1;
}

// The document of an HTML description; a text without the header is taken whole.
std::string HtmlOfDescription(const std::string& Text) {
  if (Text.rfind("Version:", 0) != 0) return Text;
  const Integer start = HeaderNumber(Text, "StartHTML:");
  Integer end = HeaderNumber(Text, "EndHTML:");
  // The offsets are bytes from the start of the description: 105 and 155 take the 50 bytes from
  // 105 on. An end that is missing, before the start or past the text is replaced by the end of
  // the text.
  if (start > 0 && size_t(start) < Text.size()) {
    if (end < start || size_t(end) > Text.size()) end = Integer(Text.size());
    return Text.substr(size_t(start), size_t(end - start));
  }
  // Without a usable start the document is taken from the first '<'; a header with no markup after
  // it gives an empty string.
  const size_t lt = Text.find('<');
  return lt == std::string::npos ? std::string() : Text.substr(lt);
}

std::string DescriptionOfHtml(const std::string& Html) {
  char header[160];
  const char* format = "Version:0.9\r\nStartHTML:%010d\r\nEndHTML:%010d\r\nStartFragment:%010d\r\nEndFragment:%010d\r\n";
  // The offsets count the header itself, so its length must be known before they are. Each number
  // is padded to ten digits, so a trial run with zeros has the final length, 105 bytes. For 50
  // bytes of HTML that gives StartHTML 105 and EndHTML 155.
  const Integer headerLength = Integer(std::snprintf(header, sizeof header, format, 0, 0, 0, 0));
  const Integer end = headerLength + Integer(Html.size());
  Integer fragStart = headerLength, fragEnd = end;
  const size_t a = Html.find("<!--StartFragment-->"), b = Html.find("<!--EndFragment-->");
  if (a != std::string::npos && b != std::string::npos && b > a) {
    // The fragment starts after its marker, which is 20 characters long: a marker at 12 gives 105
    // + 12 + 20 = 137. The end offset points at the closing marker itself. Without both markers in
    // this order the whole document is the fragment.
    fragStart = headerLength + Integer(a + 20);
    fragEnd = headerLength + Integer(b);
  }
  std::snprintf(header, sizeof header, format, headerLength, end, fragStart, fragEnd);
  return std::string(header) + Html;
}

void StripTrailingNuls(std::vector<Byte>& Bytes) {
  while (!Bytes.empty() && Bytes.back() == 0) Bytes.pop_back();
}

QImage MetafilePicture(HENHMETAFILE Mf) {
  TMetafile mf;
  // Works on a copy of the metafile, because Store still holds Mf and deletes it itself
  // afterwards.
  mf.SetHandle(CopyEnhMetaFile(Mf, nullptr));
  if (mf.Empty() || mf.Width() <= 0 || mf.Height() <= 0) return QImage();
  TBitmap bmp;
  bmp.Assign(&mf);
  // The copy gives the result pixels of its own, independent of the local bitmap.
  return BitmapPixels(bmp).copy();
}

// ---- Reading and writing one format

bool Available(const QMimeData* M, UINT Format) {
  if (!M) return false;
  // The three text formats are views of one text, and the picture formats of one image, so each is
  // available whenever its source is; Fetch converts on demand.
  if (IsText(Format)) return M->hasText();
  if (IsPicture(Format)) return M->hasImage();
  if (Format == CF_ENHMETAFILE) return M->hasFormat(MetafileMime);
  if (Format == HtmlFormat()) return M->hasHtml() || M->hasFormat(NamedMime(u"HTML Format"));
  if (Format == RtfFormat())
    return M->hasFormat(QStringLiteral("text/rtf")) || M->hasFormat(QStringLiteral("application/rtf")) ||
           M->hasFormat(NamedMime(u"Rich Text Format"));
  const String name = GetClipboardFormatName(Format);
  return !name.empty() && M->hasFormat(NamedMime(name));
}

// Stores Data of Format in M; false when the data is not of the kind the format wants.
bool Store(QMimeData* M, UINT Format, HANDLE Data) {
  // In every branch Data is freed only once it has been stored. A false return leaves it with the
  // caller, and TClipboard::SetAsBytes relies on that to free its block exactly once.
  if (Format == CF_BITMAP) {
    QImage* img = BitmapImage(static_cast<HBITMAP>(Data));
    if (!img) return false;
    M->setImageData(img->copy());
    DeleteObject(static_cast<HBITMAP>(Data));
    return true;
  }
  if (Format == CF_ENHMETAFILE) {
    auto mf = static_cast<HENHMETAFILE>(Data);
    const UINT size = GetEnhMetaFileBits(mf, 0, nullptr);
    if (size == 0) return false;
    QByteArray bytes(qsizetype(size), 0);
    GetEnhMetaFileBits(mf, size, reinterpret_cast<Byte*>(bytes.data()));
    M->setData(MetafileMime, bytes);
    // Everyone else sees the picture.
    if (!M->hasImage()) {
      QImage picture = MetafilePicture(mf);
      if (!picture.isNull()) M->setImageData(picture);
    }
    DeleteEnhMetaFile(mf);
    return true;
  }
  auto mem = static_cast<HGLOBAL>(Data);
  if (!GlobalLock(mem)) return false;  // no live block
  GlobalUnlock(mem);
  std::vector<Byte> bytes = BlockBytes(mem);
  if (Format == CF_UNICODETEXT) {
    // An odd last byte is dropped by the division. The text is then cut at its first NUL, as a
    // global block may be larger than the string in it.
    String text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    text.resize(std::char_traits<Char>::length(text.c_str()));
    M->setText(QString::fromUtf16(text.data(), qsizetype(text.size())));
  } else if (Format == CF_TEXT || Format == CF_OEMTEXT) {
    StripTrailingNuls(bytes);
    const size_t nul = std::find(bytes.begin(), bytes.end(), Byte(0)) - bytes.begin();
    String text = CodePageToUnicode(std::string_view(reinterpret_cast<const char*>(bytes.data()), nul),
                                    Format == CF_TEXT ? CP_ACP : CP_OEMCP);
    M->setText(QString::fromUtf16(text.data(), qsizetype(text.size())));
  } else if (Format == CF_DIB || Format == CF_DIBV5) {
    if (bytes.size() < sizeof(BITMAPINFOHEADER)) return false;
    BITMAPINFOHEADER h;
    std::memcpy(&h, bytes.data(), sizeof h);
    // Finds where the pixels start. With biClrUsed zero, a depth of up to 8 bits implies a full
    // colour table: 8 bits give 256 entries, so 40 + 256 * 4 = 1064. The three BI_BITFIELDS masks
    // add 12 bytes only after a 40-byte header; larger headers hold them inside.
    const int64_t colours = h.biClrUsed ? int64_t(h.biClrUsed) : (h.biBitCount <= 8 ? int64_t(1) << h.biBitCount : 0);
    const int64_t masks = (h.biCompression == BI_BITFIELDS && h.biSize == 40) ? 12 : 0;
    const int64_t offset = int64_t(h.biSize) + colours * 4 + masks;
    // A negative height marks a top-down bitmap, so the row count is its absolute value.
    const int64_t rows = h.biHeight < 0 ? -int64_t(h.biHeight) : int64_t(h.biHeight);
    const int64_t need = offset + rows * DibRowBytes(h.biWidth, h.biBitCount);
    // The whole extent is checked before DibToImage reads from the block. For other compressions
    // the size of the pixels does not follow from width and height, so only the header and tables
    // are checked.
    if (h.biSize < 40 || h.biWidth <= 0 || rows == 0 || DibRowBytes(h.biWidth, h.biBitCount) == 0 ||
        (h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS ? need : offset) > int64_t(bytes.size()))
      return false;
    QImage img = DibToImage(bytes.data() + offset, reinterpret_cast<const BITMAPINFO*>(bytes.data()));
    if (img.isNull()) return false;
    M->setImageData(img);
  } else if (Format == HtmlFormat()) {
    StripTrailingNuls(bytes);
    QByteArray raw(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    // The raw description is kept beside the extracted document: Fetch prefers it and so returns
    // the original offsets, while setHtml serves programs that read plain HTML.
    M->setData(NamedMime(u"HTML Format"), raw);
    const std::string html = HtmlOfDescription(raw.toStdString());
    M->setHtml(QString::fromUtf8(html.data(), qsizetype(html.size())));
  } else if (Format == RtfFormat()) {
    StripTrailingNuls(bytes);
    QByteArray raw(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    M->setData(QStringLiteral("text/rtf"), raw);
    M->setData(NamedMime(u"Rich Text Format"), raw);
  } else {
    const String name = GetClipboardFormatName(Format);
    if (name.empty()) return false;
    M->setData(NamedMime(name), QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
  }
  GlobalFree(mem);
  return true;
}

HANDLE Fetch(const QMimeData* M, UINT Format) {
  if (!Available(M, Format)) return nullptr;
  TState& s = State();
  // Records the block in the state, which owns it from here on; callers must neither free it nor
  // keep it past the next change. Each fetch makes another block, even for the same format.
  auto block = [&](const void* data, size_t size) -> HANDLE {
    HGLOBAL mem = GlobalBlockOf(data, size);
    if (mem) s.Blocks.push_back(mem);
    return mem;
  };
  if (Format == CF_UNICODETEXT) {
    const QString text = M->text();
    // The extra zeroed unit is the terminator: "Hi" becomes 3 units, 6 bytes.
    std::vector<char16_t> data(size_t(text.size()) + 1, u'\0');
    std::memcpy(data.data(), text.utf16(), size_t(text.size()) * 2);
    return block(data.data(), data.size() * 2);
  }
  if (Format == CF_TEXT || Format == CF_OEMTEXT) {
    const QString text = M->text();
    AnsiString bytes = UnicodeToCodePage(StringView(reinterpret_cast<const Char*>(text.utf16()), size_t(text.size())),
                                         Format == CF_TEXT ? CP_ACP : CP_OEMCP);
    return block(bytes.c_str(), bytes.size() + 1);
  }
  if (IsPicture(Format)) {
    QImage img = qvariant_cast<QImage>(M->imageData());
    if (img.isNull()) return nullptr;
    img = img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (Format == CF_BITMAP) {
      HBITMAP bmp = CreateBitmapFromImage(img);
      if (bmp) s.Bitmaps.push_back(bmp);
      return bmp;
    }
    std::vector<Byte> file = EncodeBmp(img, 32, {});
    // A CF_DIB block is a BMP file without its 14-byte file header, so a 70-byte file gives a
    // 56-byte block.
    if (file.size() <= 14) return nullptr;
    return block(file.data() + 14, file.size() - 14);
  }
  if (Format == CF_ENHMETAFILE) {
    const QByteArray bytes = M->data(MetafileMime);
    try {
      HENHMETAFILE mf = SetEnhMetaFileBits(UINT(bytes.size()), reinterpret_cast<const Byte*>(bytes.data()));
      if (mf) s.Metafiles.push_back(mf);
      return mf;
    } catch (const Exception&) {
      return nullptr;  // damaged data from elsewhere
    }
  }
  if (Format == HtmlFormat()) {
    QByteArray raw = M->data(NamedMime(u"HTML Format"));
    if (raw.isEmpty()) {
      // Converted to UTF-8 before the header is built, because the offsets count bytes and not
      // characters.
      const QByteArray html = M->html().toUtf8();
      raw = QByteArray::fromStdString(DescriptionOfHtml(html.toStdString()));
    }
    // Store strips trailing NULs and one is added back here, so repeated round trips do not pile
    // them up.
    raw.append('\0');
    return block(raw.data(), size_t(raw.size()));
  }
  if (Format == RtfFormat()) {
    QByteArray raw = M->data(NamedMime(u"Rich Text Format"));
    if (raw.isEmpty()) raw = M->data(QStringLiteral("text/rtf"));
    if (raw.isEmpty()) raw = M->data(QStringLiteral("application/rtf"));
    raw.append('\0');
    return block(raw.data(), size_t(raw.size()));
  }
  const QByteArray raw = M->data(NamedMime(GetClipboardFormatName(Format)));
  return block(raw.data(), size_t(raw.size()));
}

std::vector<UINT> FormatsOf(const QMimeData* M) {
  std::vector<UINT> out;
  // This order is what enumeration and TClipboard::Formats show, with Unicode text ahead of the
  // code page forms. Asking for the HTML and RTF numbers registers them, so the loop below meets
  // them again and must skip duplicates.
  std::vector<UINT> candidates = {CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT, CF_BITMAP, CF_DIB, CF_ENHMETAFILE,
                                  HtmlFormat(), RtfFormat()};
  for (size_t i = 0; i < Formats().Names.size(); ++i) {
    UINT f = UINT(0xC000 + i);
    if (std::find(candidates.begin(), candidates.end(), f) == candidates.end()) candidates.push_back(f);
  }
  for (UINT f : candidates)
    if (Available(M, f)) out.push_back(f);
  return out;
}

}  // namespace

// ---- The calls -----------------------------------------------------------------------------

UINT RegisterClipboardFormat(const String& Name) {
  if (Name.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  TFormatNames& f = Formats();
  // The upper-case key makes all spellings share a number, while Names keeps the first spelling,
  // which is the one used in the MIME name. The first name gets 0xC000, the third 0xC002.
  const String key = UpperCase(Name);
  auto it = f.ByName.find(key);
  if (it != f.ByName.end()) return it->second;
  const UINT id = UINT(0xC000 + f.Names.size());
  f.ByName.emplace(key, id);
  f.Names.push_back(Name);
  return id;
}

String GetClipboardFormatName(UINT Format) {
  const TFormatNames& f = Formats();
  if (Format < 0xC000 || Format - 0xC000 >= f.Names.size()) return String();
  return f.Names[Format - 0xC000];
}

BOOL OpenClipboard(HWND NewOwner) {
  TState& s = State();
  // Opening again for the same window succeeds but is not counted, so a single CloseClipboard ends
  // it. TClipboard keeps its own count for nesting.
  if (s.IsOpen && s.OpenBy != NewOwner) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  s.IsOpen = true;
  s.OpenBy = NewOwner;
  return true;
}

BOOL CloseClipboard() {
  TState& s = State();
  if (!s.IsOpen) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return false;
  }
  s.IsOpen = false;
  // Pending exists only if something was emptied or set. After a read-only session the desktop is
  // left alone and the handles given out stay valid, which lets TClipboard::GetAsHandle return one
  // after closing.
  if (s.Pending) {
    // Qt takes ownership of the object; releasing it also leaves Pending null, so later reads go
    // to the desktop.
    Desktop()->setMimeData(s.Pending.release());
    FreeHandedOut();
  }
  s.OpenBy = nullptr;
  return true;
}

BOOL EmptyClipboard() {
  TState& s = State();
  if (!s.IsOpen) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return false;
  }
  // Discards additions made earlier in this session as well. The desktop changes only at the
  // close, which publishes this object even if nothing is added to it.
  s.Pending = std::make_unique<QMimeData>();
  s.Owner = s.OpenBy;
  return true;
}

HANDLE SetClipboardData(UINT Format, HANDLE Data) {
  TState& s = State();
  if (!s.IsOpen || !Data || Format == 0) {
    SetLastError(s.IsOpen ? ERROR_INVALID_PARAMETER : ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  // Without a preceding EmptyClipboard the addition starts from a copy of the desktop's content,
  // so the other formats survive. TClipboard empties first through Adding.
  if (!s.Pending) s.Pending = CopyOf(Desktop()->mimeData());
  if (!Store(s.Pending.get(), Format, Data)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Only a sign of success: Store has already freed the object behind this handle, so it must not
  // be used again.
  return Data;
}

HANDLE GetClipboardData(UINT Format) {
  if (!State().IsOpen) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  return Fetch(Current(), Format);
}

BOOL IsClipboardFormatAvailable(UINT Format) { return Available(Current(), Format); }

Integer CountClipboardFormats() { return Integer(FormatsOf(Current()).size()); }

UINT EnumClipboardFormats(UINT Format) {
  // The list is rebuilt on each call. With only text present the walk from 0 gives 13, 1, 7 and
  // then 0. A format that has disappeared between two calls also ends the walk with 0.
  const std::vector<UINT> all = FormatsOf(Current());
  if (Format == 0) return all.empty() ? 0 : all.front();
  auto it = std::find(all.begin(), all.end(), Format);
  return it == all.end() || it + 1 == all.end() ? 0 : *(it + 1);
}

HWND GetClipboardOwner() { return State().Owner; }
HWND GetOpenClipboardWindow() { return State().IsOpen ? State().OpenBy : nullptr; }

// ---- TClipboard ----------------------------------------------------------------------------

TClipboard::TClipboard() = default;
TClipboard::~TClipboard() {
  // One call is enough at any nesting depth, because the underlying open state is not counted.
  if (FOpenRefCount > 0) CloseClipboard();
}

void TClipboard::Open() {
  if (FOpenRefCount == 0) {
    if (!OpenClipboard(nullptr)) throw Exception(u"Cannot open clipboard");
    // Reset only by the outermost Open, so the old content is dropped once per run and not before
    // each addition.
    FEmptied = false;
  }
  ++FOpenRefCount;
}

void TClipboard::Close() {
  // An unmatched Close is ignored, which keeps the count from going negative.
  if (FOpenRefCount == 0) return;
  if (--FOpenRefCount == 0) CloseClipboard();
}

void TClipboard::Clear() {
  Open();
  TScopeExit close([this] { Close(); });
  EmptyClipboard();
  FEmptied = true;
}

void TClipboard::Adding() {
  // Only the first addition of a run empties the clipboard. SetAsText and SetAsBytes inside one
  // Open and Close leave both formats; called separately, the second replaces the first.
  if (!FEmptied) {
    EmptyClipboard();
    FEmptied = true;
  }
}

bool TClipboard::HasFormat(Word Format) const { return IsClipboardFormatAvailable(Format); }

Integer TClipboard::FormatCount() const { return CountClipboardFormats(); }

Word TClipboard::Formats(Integer Index) const {
  // Index counts in the same freshly built list as FormatCount, so an index is only good while the
  // content stays the same.
  const std::vector<UINT> all = FormatsOf(Current());
  if (Index < 0 || size_t(Index) >= all.size()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return Word(all[size_t(Index)]);
}

String TClipboard::AsText() {
  Open();
  TScopeExit close([this] { Close(); });
  String text;
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    auto* p = static_cast<const Char*>(GlobalLock(static_cast<HGLOBAL>(h)));
    // The block is unlocked and the text copied before the clipboard closes, since a close that
    // publishes changes frees the blocks given out.
    TScopeExit unlock([h] { GlobalUnlock(static_cast<HGLOBAL>(h)); });
    const size_t units = GlobalSize(static_cast<HGLOBAL>(h)) / 2;
    // The search is bounded by the block size, so data without a terminator is still read within
    // the block.
    if (p) text.assign(p, std::find(p, p + units, u'\0'));
  }
  return text;
}

void TClipboard::SetAsText(const String& Value) {
  SetAsHandle(CF_UNICODETEXT, GlobalBlockOf(Value.c_str(), (Value.size() + 1) * sizeof(Char)));
}

HANDLE TClipboard::GetAsHandle(Word Format) {
  Open();
  TScopeExit close([this] { Close(); });
  // Closing here does not by itself free the handle. It stays the clipboard's and lasts until a
  // close that publishes changes, so callers needing it longer must copy it.
  return GetClipboardData(Format);
}

void TClipboard::SetAsHandle(Word Format, HANDLE Value) {
  Open();
  TScopeExit close([this] { Close(); });
  Adding();
  // On this exception Value has not been consumed and still belongs to the caller.
  if (!SetClipboardData(Format, Value)) throw Exception(u"Cannot put the data on the clipboard");
}

std::vector<Byte> TClipboard::AsBytes(Word Format) {
  Open();
  TScopeExit close([this] { Close(); });
  std::vector<Byte> bytes;
  if (Format != CF_BITMAP && Format != CF_ENHMETAFILE)  // handles, not blocks
    if (HANDLE h = GetClipboardData(Format)) bytes = BlockBytes(static_cast<HGLOBAL>(h));
  return bytes;
}

void TClipboard::SetAsBytes(Word Format, const std::vector<Byte>& Value) {
  HGLOBAL mem = GlobalBlockOf(Value.data(), Value.size());
  if (!mem) throw EOutOfMemory(u"Out of memory");
  // The clipboard owns the block once it has taken it.
  TScopeExit freeBlock([mem] { GlobalFree(mem); });
  SetAsHandle(Format, mem);
  // Reached only when SetAsHandle did not throw; until then the guard frees the block.
  freeBlock.Dismiss();
}

void TClipboard::Assign(TPersistent* Source) {
  // A TPicture is replaced by the graphic it holds, so the cases below deal with the content.
  if (auto* p = dynamic_cast<TPicture*>(Source)) Source = p->Graphic();
  if (auto* mf = dynamic_cast<TMetafile*>(Source)) {
    if (mf->Empty()) return;
    // The clipboard consumes what it is given, so it gets a copy and the source keeps its own
    // handle. An empty metafile returns earlier and leaves the clipboard as it was.
    SetAsHandle(CF_ENHMETAFILE, CopyEnhMetaFile(mf->Handle(), nullptr));
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    // A picture class with a clipboard form of its own gives it.
    if (!dynamic_cast<TBitmap*>(g)) {
      Word format = 0;
      void* data = nullptr;
      HPALETTE palette = nullptr;
      g->SaveToClipboardFormat(format, data, palette);
      // SetAsHandle has no place for a palette, so it is released here.
      if (palette) DeleteObject(palette);
      if (format != 0 && data) {
        SetAsHandle(format, data);
        return;
      }
    }
    // Reached by bitmaps and by graphics that gave no format or no data; the latter are converted
    // to a bitmap first.
    TBitmap bmp;
    if (auto* b = dynamic_cast<TBitmap*>(g)) bmp.Assign(b);
    else bmp.Assign(g);
    const QImage& img = BitmapPixels(bmp);
    if (img.isNull()) return;
    // The clipboard owns the bitmap once it has taken it.
    TGdiHandle<HBITMAP> bitmap(CreateBitmapFromImage(img));
    SetAsHandle(CF_BITMAP, bitmap);
    bitmap.Release();
    return;
  }
  TPersistent::Assign(Source);
}

void TClipboard::AssignTo(TPersistent* Dest) {
  auto metafile = [&]() -> HENHMETAFILE {
    HANDLE h = GetClipboardData(CF_ENHMETAFILE);
    // The fetched handle belongs to the clipboard, so the destination gets a copy that later
    // changes do not touch.
    return h ? CopyEnhMetaFile(static_cast<HENHMETAFILE>(h), nullptr) : nullptr;
  };
  // Reads the image directly from the MIME data, which avoids leaving an HBITMAP in the list of
  // handles given out.
  auto picture = [&]() -> QImage {
    const QMimeData* m = Current();
    return m && m->hasImage() ? qvariant_cast<QImage>(m->imageData()) : QImage();
  };
  if (auto* mf = dynamic_cast<TMetafile*>(Dest)) {
    HENHMETAFILE h = nullptr;
    {
      Open();
      TScopeExit close([this] { Close(); });
      h = metafile();
    }
    mf->SetHandle(h);
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
    QImage img;
    {
      Open();
      TScopeExit close([this] { Close(); });
      img = picture();
    }
    SetBitmapPixels(*b, img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32));
    return;
  }
  if (auto* p = dynamic_cast<TPicture*>(Dest)) {
    // The metafile is tried first because Store puts a bitmap rendering beside it; testing for a
    // picture first would lose the vector form.
    if (HasFormat(CF_ENHMETAFILE)) {
      TMetafile mf;
      AssignTo(&mf);
      p->SetGraphic(&mf);
    } else {
      TBitmap bmp;
      AssignTo(&bmp);
      p->SetGraphic(bmp.Empty() ? nullptr : &bmp);
    }
    return;
  }
  // A picture class of another kind reads the first format it takes.
  if (auto* g = dynamic_cast<TGraphic*>(Dest)) {
    Open();
    TScopeExit close([this] { Close(); });
    // Tries the formats in enumeration order and stops once the graphic has content; one that
    // leaves it empty does not end the search.
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f))
      if (HANDLE h = GetClipboardData(f)) {
        g->LoadFromClipboardFormat(Word(f), h, nullptr);
        if (!g->Empty()) break;
      }
    return;
  }
  TPersistent::AssignTo(Dest);
}

namespace {
std::unique_ptr<TClipboard>& ClipboardSlot() {
  static std::unique_ptr<TClipboard> clipboard;
  return clipboard;
}
}  // namespace

TClipboard* Clipboard() {
  if (!ClipboardSlot()) ClipboardSlot() = std::make_unique<TClipboard>();
  return ClipboardSlot().get();
}

void DoneClipboardUnit() {
  // The object goes first: if it still holds the clipboard open, its destructor closes it and
  // publishes what is pending. Content left by a direct OpenClipboard is dropped below without
  // reaching the desktop.
  ClipboardSlot().reset();
  TState& s = State();
  if (s.IsOpen) {
    s.IsOpen = false;
    s.OpenBy = nullptr;
  }
  s.Pending.reset();
  FreeHandedOut();
}
