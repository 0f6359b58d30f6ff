// Device contexts: creation, GDI state, map modes, layout, clipping and device capabilities.
#include <QPageSize>
#include <QPdfWriter>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <unordered_set>

#include "platform/graphics/internal/GdiInternal.h"
#include "platform/graphics/internal/PdfTextLayer.h"
#include "platform/graphics/internal/SafePdfFile.h"
#include "platform/rtl/Strings.h"

namespace {

// Guards the set of live DCs. Being a local static, it is built on first use, so it exists even
// for a DC created during static initialisation.
std::mutex& DcMutex() {
  static std::mutex m;
  return m;
}
// Hold DcMutex while using the returned set.
std::unordered_set<TDeviceContext*>& LiveDCs() {
  static auto* s = new std::unordered_set<TDeviceContext*>();  // lives as long as the process
  return *s;
}

// Counts the DCs deleted: a DC a thread found live before the count last moved is live still.
std::atomic<uint64_t> DCsDeleted{0};

// The DC if it is live, else null: every entry point goes through this.
using GdiInternal::Live;

// Largest font height in device pixels; TextFont applies it to positive and negative heights
// alike.
constexpr Integer MaxFontPixels = 16384;

}  // namespace

// Tells whether a handle is a DC that still exists, without reading through the pointer, so a
// stale handle can be passed. A new DC may get the address of a deleted one; the deletion count
// makes each thread look such an address up again.
bool IsLiveDC(HDC DC) {
  if (!DC) return false;
  // The DC this thread last found live, so that drawing on one DC call after call takes no lock.
  thread_local HDC known = nullptr;
  thread_local uint64_t knownAt = 0;
  // Read before the set is searched. If a DC is deleted in between, the remembered count is
  // already out of date and the next call searches again, instead of trusting the old answer.
  const uint64_t deleted = DCsDeleted.load(std::memory_order_acquire);
  if (DC == known && deleted == knownAt) return true;
  bool live = false;
  {
    std::lock_guard lock(DcMutex());
    live = LiveDCs().count(DC) != 0;
  }
  // Only a successful lookup is remembered; a failed one leaves the previous entry usable.
  if (live) {
    known = DC;
    knownAt = deleted;
  }
  return live;
}

// Starts a context with the stock drawing objects and no painter, so Begin refuses to draw until
// one is attached. A resolution of zero or less becomes 96, which keeps later divisions by it
// valid.
TDeviceContext::TDeviceContext(TDcKind AKind, TSize ADeviceSize, Integer ADpiX, Integer ADpiY)
    : Kind(AKind), DeviceSize(ADeviceSize), DpiX(ADpiX > 0 ? ADpiX : 96), DpiY(ADpiY > 0 ? ADpiY : 96) {
  S.Font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  S.Pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  S.Brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  S.Palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  // Registered last, so IsLiveDC cannot report the context before its default objects are in
  // place.
  std::lock_guard lock(DcMutex());
  LiveDCs().insert(this);
}

// Unregisters the context first, so lookups fail from then on, and then gives back the selections
// it holds.
TDeviceContext::~TDeviceContext() {
  {
    std::lock_guard lock(DcMutex());
    LiveDCs().erase(this);
    // Makes the remembered DC of each thread stale, so the next IsLiveDC there searches the set
    // again.
    DCsDeleted.fetch_add(1, std::memory_order_release);
  }
  auto release = [](const TDcState& s) {
    AddSelection(s.Font, -1);
    AddSelection(s.Pen, -1);
    AddSelection(s.Brush, -1);
  };
  release(S);
  // SaveDC counted the objects once more for each level, so each level is released by itself: two
  // saved levels mean three releases in all.
  for (const auto& s : Saved) release(s);
  if (Bitmap) {
    // Frees the bitmap for another DC. The stock bitmap records no holder, hence the comparison.
    if (auto* b = AsBitmap(Bitmap); b && b->SelectedIn == this) b->SelectedIn = nullptr;
    AddSelection(Bitmap, -1);
  }
  // Only a painter this DC created is ended; one lent through CreatePainterDC stays under its
  // owner's control.
  if (OwnPainter && OwnPainter->isActive()) OwnPainter->end();
}

// The scale keeps its sign: in MM_LOMETRIC at 96 dpi ScaleY is -96/254, about -0.378, because y
// grows upwards there.
double TDeviceContext::ScaleX() const { return static_cast<double>(S.VpExt.cx) / S.WinExt.cx * S.PlaySx; }
double TDeviceContext::ScaleY() const { return static_cast<double>(S.VpExt.cy) / S.WinExt.cy * S.PlaySy; }

// Applies the window-to-viewport mapping, then the scale and offset of a metafile being played,
// then mirroring. With a window extent of 254 and a viewport extent of 96 by -96, both origins at
// zero, (254, 254) becomes (96, -96). DeviceOrigin is not added here; Begin puts it in the
// painter's transform.
QPointF TDeviceContext::ToDevice(double X, double Y) const {
  double dx = (X - S.WinOrg.X) * S.VpExt.cx / S.WinExt.cx + S.VpOrg.X;
  double dy = (Y - S.WinOrg.Y) * S.VpExt.cy / S.WinExt.cy + S.VpOrg.Y;
  dx = dx * S.PlaySx + S.PlayDx;
  dy = dy * S.PlaySy + S.PlayDy;
  // Comes last because it reflects the finished device x across the full width: x 96 on a device
  // 1000 wide becomes 904.
  if (Mirrored()) dx = DeviceSize.cx - dx;
  // Far beyond any device; keeps the pixel arithmetic that follows inside integers.
  constexpr double Limit = 1e8;
  return {std::clamp(dx, -Limit, Limit), std::clamp(dy, -Limit, Limit)};
}

// Undoes ToDevice step by step in reverse order, except for its clamping. It divides by the
// viewport extents, which is why SetExtent and FixIsotropic keep them from being zero.
QPointF TDeviceContext::ToLogical(double X, double Y) const {
  if (Mirrored()) X = DeviceSize.cx - X;
  X = (X - S.PlayDx) / S.PlaySx;
  Y = (Y - S.PlayDy) / S.PlaySy;
  double lx = (X - S.VpOrg.X) * S.WinExt.cx / S.VpExt.cx + S.WinOrg.X;
  double ly = (Y - S.VpOrg.Y) * S.WinExt.cy / S.VpExt.cy + S.WinOrg.Y;
  return {lx, ly};
}

// The mapped corners are put in order again, since a negative extent or mirroring swaps left with
// right or top with bottom.
QRectF TDeviceContext::DeviceRect(const TRect& R) const {
  QPointF a = ToDevice(R.Left, R.Top), b = ToDevice(R.Right, R.Bottom);
  return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// Rounds the edges, not the size, so rectangles that share an edge still meet without a gap or
// overlap. Edges at 10.4 and 20.6 give 10 and 21, a width of 11.
QRect TDeviceContext::DevicePixels(const TRect& R) const {
  QRectF f = DeviceRect(R);
  int l = static_cast<int>(std::lround(f.left())), t = static_cast<int>(std::lround(f.top()));
  int r = static_cast<int>(std::lround(f.right())), b = static_cast<int>(std::lround(f.bottom()));
  return QRect(l, t, r - l, b - t);
}

// Combines the current clip with the region fixed by SetMetaRgn. No value means unclipped, which
// differs from an empty region, where nothing shows.
std::optional<QRegion> TDeviceContext::EffectiveClip() const {
  if (S.Clip && S.Meta) return S.Clip->intersected(*S.Meta);
  if (S.Clip) return S.Clip;
  return S.Meta;
}

// The image being painted on, for code that needs its pixels; null when there is no active painter
// or it draws on something else, such as a PDF.
QImage* TDeviceContext::RasterImage() const {
  if (!Painter || !Painter->isActive()) return nullptr;
  QPaintDevice* d = Painter->device();
  if (d && d->devType() == QInternal::Image) return static_cast<QImage*>(d);
  return nullptr;
}

// Only a memory DC holding a 1-bit bitmap counts, whatever bitmap depth other kinds of DC may draw
// to.
bool TDeviceContext::Monochrome() const {
  if (Kind != TDcKind::Memory) return false;
  auto* b = AsBitmap(Bitmap);
  return b && b->BitCount == 1;
}

QColor TDeviceContext::DevColor(COLORREF c) const {
  c = PlainColor(c);
  // Thresholds on brightness at 128. Pure red has a grey value of 87 and turns black, while yellow
  // has 215 and turns white.
  if (Monochrome()) return qGray(GetRValue(c), GetGValue(c), GetBValue(c)) >= 128 ? Qt::white : Qt::black;
  return ToQColor(c);
}

// Prepares the painter before a drawing operation, setting transform, hints, clip and mixing mode
// afresh so nothing carries over from the previous one. On false the caller must draw nothing.
bool TDeviceContext::Begin(bool UseRop2) {
  if (!Painter || !Painter->isActive()) return false;
  // Set before the clip, because Qt reads a clip region through the current transform; this way
  // the clip moves with the drawing, for example by a printer's margins.
  Painter->setTransform(QTransform::fromTranslate(DeviceOrigin.x(), DeviceOrigin.y()));
  Painter->setRenderHint(QPainter::Antialiasing, false);
  Painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
  std::optional<QRegion> clip = EffectiveClip();
  if (clip) Painter->setClipRegion(*clip);
  else Painter->setClipping(false);
  QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
  // Qt's raster operations are applied on the raster engine only. On others, such as PDF output,
  // the mode stays plain source-over.
  if (UseRop2 && Painter->paintEngine() && Painter->paintEngine()->type() == QPaintEngine::Raster) {
    switch (S.Rop2) {
      case R2_BLACK: mode = QPainter::RasterOp_ClearDestination; break;
      case R2_NOTMERGEPEN: mode = QPainter::RasterOp_NotSourceAndNotDestination; break;
      case R2_MASKNOTPEN: mode = QPainter::RasterOp_NotSourceAndDestination; break;
      case R2_NOTCOPYPEN: mode = QPainter::RasterOp_NotSource; break;
      case R2_MASKPENNOT: mode = QPainter::RasterOp_SourceAndNotDestination; break;
      case R2_NOT: mode = QPainter::RasterOp_NotDestination; break;
      case R2_XORPEN: mode = QPainter::RasterOp_SourceXorDestination; break;
      case R2_NOTMASKPEN: mode = QPainter::RasterOp_NotSourceOrNotDestination; break;
      case R2_MASKPEN: mode = QPainter::RasterOp_SourceAndDestination; break;
      case R2_NOTXORPEN: mode = QPainter::RasterOp_NotSourceXorDestination; break;
      // This mode leaves the destination as it is, so the caller is told to skip drawing.
      case R2_NOP: return false;
      case R2_MERGENOTPEN: mode = QPainter::RasterOp_NotSourceOrDestination; break;
      case R2_MERGEPENNOT: mode = QPainter::RasterOp_SourceOrNotDestination; break;
      case R2_MERGEPEN: mode = QPainter::RasterOp_SourceOrDestination; break;
      case R2_WHITE: mode = QPainter::RasterOp_SetDestination; break;
      default: break;
    }
  }
  Painter->setCompositionMode(mode);
  return true;
}

// The selected font's description, or the system font's when the handle is not a font. The
// reference points into the font object, so it is valid only as long as that object.
const LOGFONT& TDeviceContext::LogFont() const {
  if (auto* f = AsFont(S.Font)) return f->Log;
  return static_cast<TFontObj*>(GetStockObject(SYSTEM_FONT))->Log;
}

// Text is sized by the vertical scale without its sign; a zero scale becomes 1 so that a font
// always has a usable size.
double TDeviceContext::FontScale() const {
  double s = std::abs(ScaleY());
  return s > 0 ? s : 1;
}

// Finds the font for the selected LOGFONT at the current scale. The last result is kept, so
// repeated text calls with unchanged state skip the selection.
const TTextFont* TDeviceContext::TextFont() {
  const LOGFONT& lf = LogFont();
  double scale = FontScale();
  // The contents are compared as well as the handle, so a handle that now describes another font
  // does not get the old one.
  if (FCachedFont && FCachedFor == S.Font && FCachedScale == scale &&
      std::memcmp(&FCachedLog, &lf, sizeof(LOGFONT)) == 0)
    return FCachedFont;
  TFontDesc d;
  d.FaceName = LogFontFaceName(lf);
  // The sign survives scaling: -12 at a scale of 1.5 becomes -18. A height of 0 is passed on as 0,
  // meaning that none was asked for.
  d.Height = lf.lfHeight == 0 ? 0 : static_cast<Integer>(std::lround(lf.lfHeight * scale));
  // A real height that rounds to nothing is held at one pixel, since 0 would read as no height
  // given: 4 at a scale of 0.1 becomes 1.
  if (lf.lfHeight != 0 && d.Height == 0) d.Height = lf.lfHeight < 0 ? -1 : 1;
  // Beyond any page: a damaged or absurd height is drawn at the largest sensible size.
  d.Height = std::clamp(d.Height, -MaxFontPixels, MaxFontPixels);
  d.Weight = lf.lfWeight;
  d.Italic = lf.lfItalic != 0;
  d.CharSet = lf.lfCharSet;
  FCachedFont = SelectTextFont(d);
  FCachedFor = S.Font;
  FCachedScale = scale;
  FCachedLog = lf;
  return FCachedFont;
}

// ---- Creation ------------------------------------------------------------------------------

HDC CreatePainterDC(QPainter* Painter, TDcKind Kind, TSize DeviceSize, Integer DpiX, Integer DpiY) {
  // The painter is borrowed: the DC never ends it, so it has to stay valid while the DC draws.
  auto* dc = new TDeviceContext(Kind, DeviceSize, DpiX, DpiY);
  dc->Painter = Painter;
  return dc;
}

void SetDcDeviceOrigin(HDC DC, TPoint Origin) {
  if (auto* dc = Live(DC)) dc->DeviceOrigin = QPointF(Origin.X, Origin.Y);
}

// Opens its own painter on Device and keeps it open for the life of the DC. Device must outlive
// the DC, and Qt allows no second painter on it meanwhile. Null is returned when Device is null or
// cannot be painted on.
HDC CreatePaintDeviceDC(QPaintDevice* Device, TDcKind Kind, Integer DpiX, Integer DpiY) {
  if (!Device) return nullptr;
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(Device)) return nullptr;
  auto* dc = new TDeviceContext(Kind, TSize(Device->width(), Device->height()), DpiX, DpiY);
  dc->OwnPainter = std::move(painter);
  dc->Painter = dc->OwnPainter.get();
  return dc;
}

HDC CreateCompatibleDC(HDC DC) {
  Integer dpiX = 96, dpiY = 96;
  if (auto* ref = Live(DC)) {
    // A metafile's resolution is not copied; the new DC then keeps 96 dpi.
    if (ref->Kind != TDcKind::Metafile) {
      dpiX = ref->DpiX;
      dpiY = ref->DpiY;
    }
  } else if (DC) {
    // A null DC is a valid request for a default memory DC, but a non-null handle that is no
    // longer live fails.
    return nullptr;
  }
  auto* dc = new TDeviceContext(TDcKind::Memory, TSize(1, 1), dpiX, dpiY);
  // Created once and shared by all new memory DCs. Registering it as a stock object lets
  // SelectObject put it in many DCs at once; it gets no painter, so drawing does nothing until a
  // real bitmap is selected.
  static HBITMAP stockBitmap = [] {
    HBITMAP b = CreateBitmap(1, 1, 1, 1, nullptr);
    RegisterGdiObject(b, OBJ_BITMAP, true);
    return b;
  }();
  SelectObject(dc, stockBitmap);
  return dc;
}

// The DC's surface is the printable area, and DeviceOrigin shifts it in from the sheet's corner by
// the margins. There is no painter until StartDoc gets one from the hooks.
HDC CreatePrinterDC(const TPrinterPage& Page, TPrinterHooks Hooks) {
  auto* dc = new TDeviceContext(TDcKind::Printer, Page.Printable, Page.DpiX, Page.DpiY);
  dc->Page = Page;
  dc->Hooks = std::move(Hooks);
  dc->DeviceOrigin = QPointF(Page.Offset.X, Page.Offset.Y);
  return dc;
}

// Builds a printer DC whose hooks write a PDF. Nothing is opened here: the file, writer and
// painter come into being when StartDoc calls BeginDoc, and go again at EndDoc or AbortDoc.
HDC CreatePdfPrinterDC(const String& FileName, double PageWidthMM, double PageHeightMM, Integer Dpi,
                       double MarginMM) {
  // Margins that use up the whole width or height are refused, as they would leave no printable
  // area.
  if (PageWidthMM <= 0 || PageHeightMM <= 0 || Dpi <= 0 || MarginMM < 0 || 2 * MarginMM >= PageWidthMM ||
      2 * MarginMM >= PageHeightMM)
    throw EArgumentException(u"Invalid page size, resolution or margin for a PDF printer");
  TPrinterPage page;
  page.DpiX = page.DpiY = Dpi;
  // Millimetres to pixels: 210 mm at 300 dpi gives 2480. A 10 mm margin gives 118, so the
  // printable width is 2480 - 236 = 2244.
  auto px = [&](double mm) { return static_cast<Integer>(std::lround(mm / 25.4 * Dpi)); };
  page.Physical = TSize(px(PageWidthMM), px(PageHeightMM));
  page.Offset = TPoint(px(MarginMM), px(MarginMM));
  page.Printable = TSize(page.Physical.cx - 2 * page.Offset.X, page.Physical.cy - 2 * page.Offset.Y);
  // The writer writes beside the file, which is replaced only when the document ends: a
  // cancelled or killed print leaves it as it was.
  auto out = std::make_shared<std::unique_ptr<TSafePdfFile>>();
  // Each hook captures by copy, so the shared outer pointer is what lets them all see the same
  // object, while the inner one is filled and emptied for each document.
  auto writer = std::make_shared<std::unique_ptr<QPdfWriter>>();
  auto painter = std::make_shared<std::unique_ptr<QPainter>>();
  auto text = std::make_shared<TPdfTextLayer>();
  TPrinterHooks hooks;
  String file = FileName;
  // Tears down in order of use: the painter draws on the writer and the writer writes to the file,
  // so each goes before what it depends on. Serves both a failed start and Abort.
  auto drop = [=]() {
    if (*painter && (*painter)->isActive()) (*painter)->end();
    painter->reset();
    writer->reset();
    out->reset();
  };
  hooks.BeginDoc = [=](const String& DocName) -> QPainter* {
    *text = TPdfTextLayer();
    try {
      *out = std::make_unique<TSafePdfFile>(file);
    } catch (const Exception&) {
      // A file that cannot be opened becomes a null painter, which StartDoc reports as -1, so the
      // exception does not reach the printing code.
      return nullptr;
    }
    *writer = std::make_unique<QPdfWriter>(out->get());
    QPdfWriter& w = **writer;
    // Makes one painter unit equal one device pixel of the DC, which was sized with the same Dpi.
    w.setResolution(Dpi);
    w.setPageSize(QPageSize(QSizeF(PageWidthMM, PageHeightMM), QPageSize::Millimeter));
    // The writer gets no margins because the DC already applies them through DeviceOrigin; setting
    // them here as well would shift the page twice.
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    w.setTitle(QString::fromStdU16String(DocName));
    w.setCreator(QString());
    *painter = std::make_unique<QPainter>();
    if (!(*painter)->begin(&w)) {
      drop();
      return nullptr;
    }
    return painter->get();
  };
  hooks.NewPage = [=]() {
    // The text layer moves on only after the writer did, which keeps the text on the same page as
    // its drawing.
    if (!*writer || !(*writer)->newPage()) return false;
    text->NewPage();
    return true;
  };
  hooks.TextLine = [=](StringView Text, bool RightToLeft, const TShapedLine& Line, std::span<const Integer> Drawn) {
    text->Line(Text, RightToLeft, Line, Drawn);
  };
  hooks.EndDoc = [=]() {
    // Ending the painter completes the PDF output, and the writer is released before Finish works
    // on the file. If ending fails, Finish is not called.
    bool ok = *painter && (*painter)->end();
    painter->reset();
    writer->reset();
    String error;
    ok = ok && *out && (*out)->Finish(*text, error);
    out->reset();
    return ok;
  };
  hooks.Abort = drop;
  return CreatePrinterDC(page, std::move(hooks));
}

QPainter* DcPainter(HDC DC) {
  auto* dc = Live(DC);
  return dc ? dc->Painter : nullptr;
}

// A dead handle also answers Window, so this cannot be used to test whether a DC exists.
TDcKind DcKind(HDC DC) {
  auto* dc = Live(DC);
  return dc ? dc->Kind : TDcKind::Window;
}

HDC GetScreenDC() {
  // A fixed screen keeps measurements independent of the machine's display.
  auto* dc = new TDeviceContext(TDcKind::Window, TSize(1920, 1080), 96, 96);
  // Marks the DC for ReleaseScreenDC, which refuses DCs without this flag. It has no painter, so
  // it serves for measuring only.
  dc->ScreenInfo = true;
  return dc;
}

Integer ReleaseScreenDC(HDC DC) {
  auto* dc = Live(DC);
  if (!dc || !dc->ScreenInfo) return 0;
  delete dc;
  return 1;
}

HDC ResetDC(HDC DC, const void* DevMode) {
  auto* dc = Live(DC);
  if (!dc) return nullptr;
  if (dc->Kind == TDcKind::Printer && DevMode && dc->Hooks.Reset) {
    // Not inside a page: the sheet being drawn keeps its size.
    if (dc->InPage) return nullptr;
    // The hook works on a copy, so a refused change leaves the DC's page as it was.
    TPrinterPage page = dc->Page;
    if (!dc->Hooks.Reset(DevMode, page)) return nullptr;
    dc->Page = page;
    // These follow from the page just as in CreatePrinterDC and must change together with it, or
    // drawing would use the old size, scale or margins.
    dc->DeviceSize = page.Printable;
    dc->DpiX = page.DpiX;
    dc->DpiY = page.DpiY;
    dc->DeviceOrigin = QPointF(page.Offset.X, page.Offset.Y);
  }
  return dc;
}

HPALETTE SelectPalette(HDC DC, HPALETTE Palette, BOOL) {
  auto* dc = Live(DC);
  if (!dc || !AsPalette(Palette)) return nullptr;
  // Nothing reads the palette back from the DC, so it is not held against deletion.
  HPALETTE old = dc->S.Palette;
  dc->S.Palette = Palette;
  return old;
}

UINT RealizePalette(HDC DC) { return Live(DC) ? 0 : GDI_ERROR; }

BOOL DeleteDC(HDC DC) {
  auto* dc = Live(DC);
  if (!dc) return false;
  // Done while the DC is still registered, because AbortDoc looks it up again, and so that an
  // unfinished document is cancelled and not left open.
  if (dc->Kind == TDcKind::Printer && dc->InDoc) AbortDoc(dc);
  delete dc;
  return true;
}

// ---- Objects and state ---------------------------------------------------------------------

HGDIOBJ SelectObject(HDC DC, HGDIOBJ Obj) {
  // Puts an object into the slot for its type and returns the previous one, which the caller can
  // select back later. Null means failure for pens, brushes, fonts and bitmaps.
  auto* dc = Live(DC);
  if (!dc || !Obj) return nullptr;
  DWORD type = GetObjectType(Obj);
  auto swap = [&](auto& slot) -> HGDIOBJ {
    using H = std::remove_reference_t<decltype(slot)>;
    HGDIOBJ old = slot;
    slot = static_cast<H>(Obj);
    // The new object is counted before the old one is released, so selecting the same object again
    // never lets its count drop in between.
    AddSelection(Obj, 1);
    AddSelection(old, -1);
    RecordSelect(DC, Obj);
    return old;
  };
  switch (type) {
    case OBJ_FONT: return swap(dc->S.Font);
    case OBJ_PEN:
    case OBJ_EXTPEN: return swap(dc->S.Pen);
    case OBJ_BRUSH: return swap(dc->S.Brush);
    case OBJ_REGION: {
      // Selecting a region sets the clip, as SelectClipRgn does; the result is its kind.
      Integer kind = SelectClipRgn(DC, static_cast<HRGN>(Obj));
      return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(kind));
    }
    case OBJ_BITMAP: {
      // Other kinds of DC have a fixed surface; only a memory DC takes its surface from a bitmap.
      if (dc->Kind != TDcKind::Memory) return nullptr;
      auto* b = static_cast<TBitmapObj*>(Obj);
      // The stock 1x1 bitmap of new memory DCs is in any number of them and is never drawn on.
      bool stock = IsStockObject(b);
      if (!stock && b->SelectedIn && b->SelectedIn != dc) return nullptr;  // one DC at a time
      HGDIOBJ old = dc->Bitmap;
      // Selecting the bitmap already held changes nothing and leaves its painter open.
      if (old == Obj) return old;
      // The painter must let go of the old image before another DC can take that bitmap.
      if (dc->OwnPainter && dc->OwnPainter->isActive()) dc->OwnPainter->end();
      if (auto* ob = AsBitmap(old); ob && ob->SelectedIn == dc) ob->SelectedIn = nullptr;
      AddSelection(old, -1);
      dc->Bitmap = b;
      if (!stock) b->SelectedIn = dc;
      AddSelection(Obj, 1);
      // The bitmap's size becomes the surface size, which mirroring, default clipping and
      // GetDeviceCaps use.
      dc->DeviceSize = TSize(b->Image.width(), b->Image.height());
      dc->Painter = nullptr;
      if (!stock && !b->Image.isNull()) {
        if (!dc->OwnPainter) dc->OwnPainter = std::make_unique<QPainter>();
        // If the painter cannot start, the bitmap is still selected but Painter stays null and
        // Begin refuses to draw.
        if (dc->OwnPainter->begin(&b->Image)) dc->Painter = dc->OwnPainter.get();
      }
      return old;
    }
    // Palettes are accepted through SelectPalette only.
    case OBJ_PAL: return nullptr;
    default: return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC DC, UINT ObjectType) {
  auto* dc = Live(DC);
  if (!dc) return nullptr;
  switch (ObjectType) {
    case OBJ_FONT: return dc->S.Font;
    case OBJ_PEN:
    case OBJ_EXTPEN: return dc->S.Pen;
    case OBJ_BRUSH: return dc->S.Brush;
    case OBJ_BITMAP: return dc->Bitmap;
    case OBJ_PAL: return dc->S.Palette;
    default: return nullptr;
  }
}

// Pushes a copy of the drawing state and returns the new depth, counting from 1, for use with
// RestoreDC. The selected bitmap is not part of this state. The copied font, pen and brush are
// counted again, as the copy holds them too.
Integer SaveDC(HDC DC) {
  auto* dc = Live(DC);
  if (!dc) return 0;
  RecordSimple(DC, EMR_SAVEDC, {});
  dc->Saved.push_back(dc->S);
  AddSelection(dc->S.Font, 1);
  AddSelection(dc->S.Pen, 1);
  AddSelection(dc->S.Brush, 1);
  return static_cast<Integer>(dc->Saved.size());
}

BOOL RestoreDC(HDC DC, Integer SavedDC) {
  auto* dc = Live(DC);
  if (!dc) return false;
  Integer n = static_cast<Integer>(dc->Saved.size());
  // A negative number counts back from the latest save: with three levels saved, -1 means level 3
  // and -2 means level 2. A positive number is the level itself.
  Integer level = SavedDC < 0 ? n + 1 + SavedDC : SavedDC;
  if (level < 1 || level > n) return false;
  RecordSimple(DC, EMR_RESTOREDC, {SavedDC});
  auto release = [](const TDcState& s) {
    AddSelection(s.Font, -1);
    AddSelection(s.Pen, -1);
    AddSelection(s.Brush, -1);
  };
  // The current state and the levels above the target give up their objects. Restoring level 2 of
  // 3 releases the current state and level 3, then makes level 2 current, leaving one saved.
  release(dc->S);
  while (static_cast<Integer>(dc->Saved.size()) > level) {
    release(dc->Saved.back());
    dc->Saved.pop_back();
  }
  // The level's counts pass to the current state with it, so nothing is added or released here.
  dc->S = dc->Saved.back();
  dc->Saved.pop_back();
  return true;
}

// Declares dc in the calling function and returns ret from that function when the handle is not
// live. It expands to more than one statement, so use it once, at the top of a function body.
#define DC_OR(ret) \
  auto* dc = Live(DC); \
  if (!dc) return ret

Integer SetBkMode(HDC DC, Integer Mode) {
  DC_OR(0);
  // In this and the similar setters a bad mode is refused before it is recorded, so a metafile
  // gets accepted values only. On success the previous value is returned.
  if (Mode != TRANSPARENT && Mode != OPAQUE) return 0;
  RecordSimple(DC, EMR_SETBKMODE, {Mode});
  return std::exchange(dc->S.BkMode, Mode);
}
Integer GetBkMode(HDC DC) {
  DC_OR(0);
  return dc->S.BkMode;
}
COLORREF SetBkColor(HDC DC, COLORREF Color) {
  DC_OR(CLR_INVALID);
  // The cast only changes the type to that of the record's parameters; all 32 bits are kept.
  RecordSimple(DC, EMR_SETBKCOLOR, {static_cast<Integer>(Color)});
  return std::exchange(dc->S.BkColor, Color);
}
COLORREF GetBkColor(HDC DC) {
  DC_OR(CLR_INVALID);
  return dc->S.BkColor;
}
COLORREF SetTextColor(HDC DC, COLORREF Color) {
  DC_OR(CLR_INVALID);
  RecordSimple(DC, EMR_SETTEXTCOLOR, {static_cast<Integer>(Color)});
  return std::exchange(dc->S.TextColor, Color);
}
COLORREF GetTextColor(HDC DC) {
  DC_OR(CLR_INVALID);
  return dc->S.TextColor;
}
COLORREF SetDCBrushColor(HDC DC, COLORREF Color) {
  DC_OR(CLR_INVALID);
  RecordSimple(DC, EMR_SETDCBRUSHCOLOR, {static_cast<Integer>(Color)});
  return std::exchange(dc->S.DCBrushColor, Color);
}
COLORREF SetDCPenColor(HDC DC, COLORREF Color) {
  DC_OR(CLR_INVALID);
  RecordSimple(DC, EMR_SETDCPENCOLOR, {static_cast<Integer>(Color)});
  return std::exchange(dc->S.DCPenColor, Color);
}
UINT SetTextAlign(HDC DC, UINT Align) {
  DC_OR(GDI_ERROR);
  RecordSimple(DC, EMR_SETTEXTALIGN, {static_cast<Integer>(Align)});
  return std::exchange(dc->S.TextAlign, Align & TA_MASK);
}
UINT GetTextAlign(HDC DC) {
  DC_OR(GDI_ERROR);
  return dc->S.TextAlign;
}
Integer SetTextCharacterExtra(HDC DC, Integer Extra) {
  // The failure value is the lowest integer because 0 and ordinary negative spacing are valid
  // results.
  DC_OR(static_cast<Integer>(0x80000000u));
  RecordSimple(DC, EMR_SETTEXTCHAREXTRA, {Extra});
  return std::exchange(dc->S.CharExtra, Extra);
}
Integer GetTextCharacterExtra(HDC DC) {
  DC_OR(static_cast<Integer>(0x80000000u));
  return dc->S.CharExtra;
}
Integer SetROP2(HDC DC, Integer Mode) {
  DC_OR(0);
  // The range test relies on the R2_ modes being consecutive; Begin turns them into Qt modes.
  if (Mode < R2_BLACK || Mode > R2_WHITE) return 0;
  RecordSimple(DC, EMR_SETROP2, {Mode});
  return std::exchange(dc->S.Rop2, Mode);
}
Integer GetROP2(HDC DC) {
  DC_OR(0);
  return dc->S.Rop2;
}
Integer SetStretchBltMode(HDC DC, Integer Mode) {
  DC_OR(0);
  if (Mode < BLACKONWHITE || Mode > HALFTONE) return 0;
  RecordSimple(DC, EMR_SETSTRETCHBLTMODE, {Mode});
  return std::exchange(dc->S.StretchMode, Mode);
}
Integer GetStretchBltMode(HDC DC) {
  DC_OR(0);
  return dc->S.StretchMode;
}
Integer SetPolyFillMode(HDC DC, Integer Mode) {
  DC_OR(0);
  if (Mode != ALTERNATE && Mode != WINDING) return 0;
  RecordSimple(DC, EMR_SETPOLYFILLMODE, {Mode});
  return std::exchange(dc->S.PolyFill, Mode);
}
Integer GetPolyFillMode(HDC DC) {
  DC_OR(0);
  return dc->S.PolyFill;
}
BOOL SetBrushOrgEx(HDC DC, Integer X, Integer Y, TPoint* Old) {
  DC_OR(false);
  // Copied out before the change, so Old gets the previous origin.
  if (Old) *Old = dc->S.BrushOrg;
  RecordSimple(DC, EMR_SETBRUSHORGEX, {X, Y});
  dc->S.BrushOrg = TPoint(X, Y);
  return true;
}

// ---- Map modes and layout ------------------------------------------------------------------

namespace {

// Scales the viewport extents so both axes get the same magnitude (the smaller one).
void FixIsotropic(TDeviceContext* dc) {
  // Only the viewport is adjusted, and only by shrinking the axis with the larger scale; the
  // window extents stay as the caller set them.
  if (dc->S.MapMode != MM_ISOTROPIC) return;
  TDcState& s = dc->S;
  double sx = std::abs(static_cast<double>(s.VpExt.cx) / s.WinExt.cx);
  // The resolution ratio makes the comparison one of physical lengths, so a square stays square
  // even when the two axes have different dpi.
  double sy = std::abs(static_cast<double>(s.VpExt.cy) / s.WinExt.cy) * dc->DpiX / dc->DpiY;
  if (sx < sy) {
    Integer v = static_cast<Integer>(std::lround(static_cast<double>(s.VpExt.cx) * s.WinExt.cy / s.WinExt.cx *
                                                 dc->DpiY / dc->DpiX));
    // Takes the new size but keeps the axis's direction. With a window of 100 by 100, a viewport
    // of 200 by -400 and equal dpi, v is 200 and the viewport becomes 200 by -200.
    s.VpExt.cy = (s.VpExt.cy < 0) != (v < 0) ? -v : v;
    // Rounding can reach zero, which ToLogical and this function would later divide by.
    if (s.VpExt.cy == 0) s.VpExt.cy = 1;
  } else if (sy < sx) {
    Integer v = static_cast<Integer>(std::lround(static_cast<double>(s.VpExt.cy) * s.WinExt.cx / s.WinExt.cy *
                                                 dc->DpiX / dc->DpiY));
    s.VpExt.cx = (s.VpExt.cx < 0) != (v < 0) ? -v : v;
    if (s.VpExt.cx == 0) s.VpExt.cx = 1;
  }
}

// Extents count in the scalable modes only; a zero extent is refused.
BOOL SetExtent(HDC DC, TDeviceContext* dc, TSize& Ext, TEmrType Record, Integer X, Integer Y, TSize* Old) {
  // Ext refers to the window or viewport extent inside the DC's state, so assigning to it changes
  // the mapping directly.
  if (Old) *Old = Ext;
  // In the other modes the call succeeds but neither changes nor records anything.
  if (dc->S.MapMode != MM_ISOTROPIC && dc->S.MapMode != MM_ANISOTROPIC) return true;
  if (X == 0 || Y == 0) return false;
  RecordSimple(DC, Record, {X, Y});
  Ext = TSize(X, Y);
  // Each call may shrink the viewport. Set the window extent before the viewport extent, or the
  // fit starts from a viewport already reduced for the old window.
  FixIsotropic(dc);
  return true;
}

// Converts the points in place with ToDevice or ToLogical, rounding to the nearest integer. A null
// array is accepted only when there is nothing to convert.
BOOL MapPoints(TDeviceContext* dc, QPointF (TDeviceContext::*Map)(double, double) const, TPoint* Points,
               Integer Count) {
  if (!Points && Count > 0) return false;
  for (Integer i = 0; i < Count; ++i) {
    QPointF p = (dc->*Map)(Points[i].X, Points[i].Y);
    Points[i] = TPoint(static_cast<Integer>(std::lround(p.x())), static_cast<Integer>(std::lround(p.y())));
  }
  return true;
}

}  // namespace

Integer SetMapMode(HDC DC, Integer Mode) {
  DC_OR(0);
  if (Mode < MM_TEXT || Mode > MM_ANISOTROPIC) return 0;
  RecordSimple(DC, EMR_SETMAPMODE, {Mode});
  Integer old = dc->S.MapMode;
  dc->S.MapMode = Mode;
  // Units per inch of the fixed modes; y grows upwards in all of them.
  Integer perInch = 0;
  switch (Mode) {
    case MM_TEXT:
      dc->S.WinExt = TSize(1, 1);
      dc->S.VpExt = TSize(1, 1);
      return old;
    case MM_LOMETRIC: perInch = 254; break;
    case MM_HIMETRIC: perInch = 2540; break;
    case MM_LOENGLISH: perInch = 100; break;
    case MM_HIENGLISH: perInch = 1000; break;
    case MM_TWIPS: perInch = 1440; break;
    default:
      // Coming from a fixed unit mode, the extents are kept as the starting scale; from MM_TEXT
      // they start at one to one.
      if (old == MM_TEXT) {
        dc->S.WinExt = TSize(1, 1);
        dc->S.VpExt = TSize(1, 1);
      }
      FixIsotropic(dc);
      return old;
  }
  // One inch of logical units maps to one inch of pixels: in MM_TWIPS at 96 dpi, 720 units give 48
  // pixels. The negative height turns the y axis upwards. The origins are not touched.
  dc->S.WinExt = TSize(perInch, perInch);
  dc->S.VpExt = TSize(dc->DpiX, -dc->DpiY);
  return old;
}
Integer GetMapMode(HDC DC) {
  DC_OR(0);
  return dc->S.MapMode;
}

BOOL SetWindowOrgEx(HDC DC, Integer X, Integer Y, TPoint* Old) {
  DC_OR(false);
  if (Old) *Old = dc->S.WinOrg;
  RecordSimple(DC, EMR_SETWINDOWORGEX, {X, Y});
  dc->S.WinOrg = TPoint(X, Y);
  return true;
}
BOOL GetWindowOrgEx(HDC DC, TPoint* P) {
  DC_OR(false);
  if (P) *P = dc->S.WinOrg;
  return P != nullptr;
}
BOOL SetWindowExtEx(HDC DC, Integer X, Integer Y, TSize* Old) {
  DC_OR(false);
  return SetExtent(DC, dc, dc->S.WinExt, EMR_SETWINDOWEXTEX, X, Y, Old);
}
BOOL GetWindowExtEx(HDC DC, TSize* S) {
  DC_OR(false);
  if (S) *S = dc->S.WinExt;
  return S != nullptr;
}
BOOL SetViewportOrgEx(HDC DC, Integer X, Integer Y, TPoint* Old) {
  DC_OR(false);
  if (Old) *Old = dc->S.VpOrg;
  RecordSimple(DC, EMR_SETVIEWPORTORGEX, {X, Y});
  dc->S.VpOrg = TPoint(X, Y);
  return true;
}
BOOL GetViewportOrgEx(HDC DC, TPoint* P) {
  DC_OR(false);
  if (P) *P = dc->S.VpOrg;
  return P != nullptr;
}
BOOL SetViewportExtEx(HDC DC, Integer X, Integer Y, TSize* Old) {
  DC_OR(false);
  return SetExtent(DC, dc, dc->S.VpExt, EMR_SETVIEWPORTEXTEX, X, Y, Old);
}
BOOL GetViewportExtEx(HDC DC, TSize* S) {
  DC_OR(false);
  if (S) *S = dc->S.VpExt;
  return S != nullptr;
}
BOOL OffsetWindowOrgEx(HDC DC, Integer dx, Integer dy, TPoint* Old) {
  DC_OR(false);
  // The shift becomes an absolute origin, so a metafile records it as an ordinary SetWindowOrgEx.
  TPoint o = dc->S.WinOrg;
  return SetWindowOrgEx(DC, o.X + dx, o.Y + dy, Old);
}
BOOL OffsetViewportOrgEx(HDC DC, Integer dx, Integer dy, TPoint* Old) {
  DC_OR(false);
  TPoint o = dc->S.VpOrg;
  return SetViewportOrgEx(DC, o.X + dx, o.Y + dy, Old);
}
BOOL LPtoDP(HDC DC, TPoint* Points, Integer Count) {
  DC_OR(false);
  return MapPoints(dc, &TDeviceContext::ToDevice, Points, Count);
}
BOOL DPtoLP(HDC DC, TPoint* Points, Integer Count) {
  DC_OR(false);
  return MapPoints(dc, &TDeviceContext::ToLogical, Points, Count);
}

DWORD SetLayout(HDC DC, DWORD Layout) {
  DC_OR(GDI_ERROR);
  RecordSimple(DC, EMR_SETLAYOUT, {static_cast<Integer>(Layout)});
  // Keeps only the two supported flags, so GetLayout may return less than was passed in.
  return std::exchange(dc->S.Layout, Layout & (LAYOUT_RTL | LAYOUT_BITMAPORIENTATIONPRESERVED));
}
DWORD GetLayout(HDC DC) {
  DC_OR(GDI_ERROR);
  return dc->S.Layout;
}

// ---- Clipping ------------------------------------------------------------------------------

namespace {

// No clip counts as simple because the whole surface, one rectangle, is visible.
Integer KindOf(const std::optional<QRegion>& r) {
  if (!r) return SIMPLEREGION;
  if (r->isEmpty()) return NULLREGION;
  return r->rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Regions selected into a mirrored DC are given in the DC's mirrored device space.
QRegion MirrorRegion(const TDeviceContext* dc, const QRegion& r) {
  // Reflects each rectangle across the width: on a surface 100 wide, x 10 with width 20 moves to x
  // 70. Applying it twice gives the original, so GetClipRgn uses it for the way back.
  if (!dc->Mirrored()) return r;
  QRegion out;
  for (const QRect& q : r) out += QRect(dc->DeviceSize.cx - (q.x() + q.width()), q.y(), q.width(), q.height());
  return out;
}

// Device region of a region handed in by a metafile being played.
QRegion PlayRegion(const TDeviceContext* dc, const QRegion& r) {
  // Without playback scaling the region is returned as it is, which avoids any rounding.
  if (dc->S.PlaySx == 1 && dc->S.PlaySy == 1 && dc->S.PlayDx == 0 && dc->S.PlayDy == 0) return r;
  QRegion out;
  for (const QRect& q : r) {
    QRectF f(q.x() * dc->S.PlaySx + dc->S.PlayDx, q.y() * dc->S.PlaySy + dc->S.PlayDy, q.width() * dc->S.PlaySx,
             q.height() * dc->S.PlaySy);
    // A negative scale gives a negative size, so the rectangle is normalised first. It is then
    // widened to whole pixels, so that neighbouring rectangles leave no gap between them.
    out += f.normalized().toAlignedRect();
  }
  return out;
}

}  // namespace

Integer ExtSelectClipRgn(HDC DC, HRGN Rgn, Integer Mode) {
  DC_OR(RGN_ERROR);
  auto* r = AsRegion(Rgn);
  if (Rgn && !r) return RGN_ERROR;
  // A null region means removing the clip, which makes sense only as a copy; there is nothing to
  // combine in the other modes.
  if (!r && Mode != RGN_COPY) return RGN_ERROR;
  {
    TEnhMetaRecord rec;
    rec.iType = EMR_SELECTCLIPRGN;
    // A first parameter of 0 stands for removing the clip; otherwise it is the mode, followed by
    // four numbers for each rectangle.
    rec.Params.push_back(r ? Mode : 0);
    // One is added because QRect's right and bottom are the last pixel inside: x 0 with width 10
    // has right 9 and is stored as 10.
    if (r)
      for (const QRect& q : r->Rgn) rec.Params.insert(rec.Params.end(), {q.left(), q.top(), q.right() + 1, q.bottom() + 1});
    RecordRecord(DC, std::move(rec));
  }
  if (!r) {
    dc->S.Clip.reset();
    return KindOf(dc->EffectiveClip());
  }
  // Playback scaling comes before mirroring, the same order as in ToDevice.
  QRegion rg = MirrorRegion(dc, PlayRegion(dc, r->Rgn));
  // With no clip set, the whole surface is the starting region, so RGN_DIFF, for example, cuts a
  // hole in it.
  QRegion cur = dc->S.Clip ? *dc->S.Clip : QRegion(QRect(0, 0, dc->DeviceSize.cx, dc->DeviceSize.cy));
  switch (Mode) {
    case RGN_AND: dc->S.Clip = cur.intersected(rg); break;
    case RGN_OR: dc->S.Clip = cur.united(rg); break;
    case RGN_XOR: dc->S.Clip = cur.xored(rg); break;
    case RGN_DIFF: dc->S.Clip = cur.subtracted(rg); break;
    case RGN_COPY: dc->S.Clip = rg; break;
    default: return RGN_ERROR;
  }
  return KindOf(dc->EffectiveClip());
}

Integer SelectClipRgn(HDC DC, HRGN Rgn) { return ExtSelectClipRgn(DC, Rgn, RGN_COPY); }

Integer IntersectClipRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  DC_OR(RGN_ERROR);
  RecordSimple(DC, EMR_INTERSECTCLIPRECT, {Left, Top, Right, Bottom});
  // The rectangle is in logical units, and DevicePixels already includes playback and mirroring,
  // so MirrorRegion must not be applied as well.
  QRegion r(dc->DevicePixels(TRect(Left, Top, Right, Bottom)));
  QRegion cur = dc->S.Clip ? *dc->S.Clip : QRegion(QRect(0, 0, dc->DeviceSize.cx, dc->DeviceSize.cy));
  dc->S.Clip = cur.intersected(r);
  return KindOf(dc->EffectiveClip());
}

Integer ExcludeClipRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  DC_OR(RGN_ERROR);
  RecordSimple(DC, EMR_EXCLUDECLIPRECT, {Left, Top, Right, Bottom});
  QRegion r(dc->DevicePixels(TRect(Left, Top, Right, Bottom)));
  QRegion cur = dc->S.Clip ? *dc->S.Clip : QRegion(QRect(0, 0, dc->DeviceSize.cx, dc->DeviceSize.cy));
  dc->S.Clip = cur.subtracted(r);
  return KindOf(dc->EffectiveClip());
}

Integer OffsetClipRgn(HDC DC, Integer dx, Integer dy) {
  DC_OR(RGN_ERROR);
  RecordSimple(DC, EMR_OFFSETCLIPRGN, {dx, dy});
  if (dc->S.Clip) {
    // Subtracting two mapped points cancels the origins and leaves only scale and direction: 1440
    // units across in MM_TWIPS at 96 dpi move the clip by 96 pixels.
    QPointF a = dc->ToDevice(0, 0), b = dc->ToDevice(dx, dy);
    dc->S.Clip->translate(static_cast<int>(std::lround(b.x() - a.x())), static_cast<int>(std::lround(b.y() - a.y())));
  }
  return KindOf(dc->EffectiveClip());
}

// Returns 1 with the clip copied into Rgn, 0 when no clip is set (Rgn is then unchanged), or -1 on
// a bad handle. The region fixed by SetMetaRgn is not included.
Integer GetClipRgn(HDC DC, HRGN Rgn) {
  DC_OR(-1);
  auto* r = AsRegion(Rgn);
  if (!r) return -1;
  if (!dc->S.Clip) return 0;
  r->Rgn = MirrorRegion(dc, *dc->S.Clip);
  return 1;
}

Integer GetClipBox(HDC DC, TRect* R) {
  DC_OR(RGN_ERROR);
  if (!R) return RGN_ERROR;
  QRegion area(QRect(0, 0, dc->DeviceSize.cx, dc->DeviceSize.cy));
  std::optional<QRegion> clip = dc->EffectiveClip();
  QRect box = clip ? clip->boundingRect() : area.boundingRect();
  if (box.isEmpty()) {
    *R = TRect();
    return NULLREGION;
  }
  QPointF a = dc->ToLogical(box.left(), box.top());
  // Adds the width and height because QRect's right and bottom lie one pixel short of the edge.
  // The corners are then ordered, since mapping back may flip them.
  QPointF b = dc->ToLogical(box.left() + box.width(), box.top() + box.height());
  *R = TRect(static_cast<Integer>(std::lround(std::min(a.x(), b.x()))),
             static_cast<Integer>(std::lround(std::min(a.y(), b.y()))),
             static_cast<Integer>(std::lround(std::max(a.x(), b.x()))),
             static_cast<Integer>(std::lround(std::max(a.y(), b.y()))));
  return clip ? KindOf(clip) : SIMPLEREGION;
}

Integer SetMetaRgn(HDC DC) {
  DC_OR(RGN_ERROR);
  RecordSimple(DC, EMR_SETMETARGN, {});
  // The combined region has to be taken before the clip is cleared. From then on a new clip can
  // only narrow it, until RestoreDC brings back an earlier state.
  dc->S.Meta = dc->EffectiveClip();
  dc->S.Clip.reset();
  return KindOf(dc->S.Meta);
}

BOOL PtVisible(HDC DC, Integer X, Integer Y) {
  DC_OR(false);
  QPointF p = dc->ToDevice(X, Y);
  QPoint q(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
  // Mirroring maps a point to the far edge of its pixel: on a surface 100 wide, x 0 becomes 100,
  // just outside. Half a pixel less gives pixel 99.
  if (dc->Mirrored()) q.rx() = static_cast<int>(std::floor(p.x() - 0.5));
  std::optional<QRegion> clip = dc->EffectiveClip();
  // Without a clip the answer is true for points beyond the surface as well.
  return clip ? clip->contains(q) : true;
}

BOOL RectVisible(HDC DC, const TRect* R) {
  DC_OR(false);
  if (!R) return false;
  std::optional<QRegion> clip = dc->EffectiveClip();
  return clip ? clip->intersects(dc->DevicePixels(*R)) : true;
}

// ---- Capabilities --------------------------------------------------------------------------

Integer GetDeviceCaps(HDC DC, Integer Index) {
  DC_OR(0);
  bool printer = dc->Kind == TDcKind::Printer;
  // Pixels to whole millimetres: 2480 at 300 dpi gives 210.
  auto mm = [](Integer px, Integer dpi) { return static_cast<Integer>(std::lround(px * 25.4 / dpi)); };
  // A recording metafile answers with its reference device's page.
  const TMetaRecorder* rec = dc->Kind == TDcKind::Metafile ? dc->Recorder.get() : nullptr;
  // So a drawing laid out while recording is measured against the page it is meant for, not the
  // metafile DC's own size.
  const TSize device = rec ? rec->Header.szlDevice : dc->DeviceSize;
  switch (Index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY:
      // A metafile recorded for a printer answers as a printer, so callers that branch on the
      // technology choose their printing layout.
      return printer || (rec && rec->PrinterReference) ? DT_RASPRINTER
             : dc->Kind == TDcKind::Metafile          ? DT_METAFILE
                                                      : DT_RASDISPLAY;
    case HORZRES: return device.cx;
    case VERTRES: return device.cy;
    case HORZSIZE: return rec ? rec->Header.szlMillimeters.cx : mm(device.cx, dc->DpiX);
    case VERTSIZE: return rec ? rec->Header.szlMillimeters.cy : mm(device.cy, dc->DpiY);
    case BITSPIXEL: return dc->Monochrome() ? 1 : 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    // -1 is the GDI answer for more colours than the field can count.
    case NUMCOLORS: return dc->Monochrome() ? 2 : -1;
    case NUMFONTS: return 0;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_STRETCHDIB | RC_DI_BITMAP;
    case ASPECTX:
    case ASPECTY: return 36;
    // The diagonal of the 36 by 36 aspect above: the square root of 2592 is about 50.9.
    case ASPECTXY: return 51;
    case LOGPIXELSX: return dc->DpiX;
    case LOGPIXELSY: return dc->DpiY;
    case SIZEPALETTE: return 0;
    case PHYSICALWIDTH: return printer ? dc->Page.Physical.cx : 0;
    case PHYSICALHEIGHT: return printer ? dc->Page.Physical.cy : 0;
    case PHYSICALOFFSETX: return printer ? dc->Page.Offset.X : 0;
    case PHYSICALOFFSETY: return printer ? dc->Page.Offset.Y : 0;
    default: return 0;
  }
}

// ---- Printing ------------------------------------------------------------------------------

Integer StartDoc(HDC DC, const DOCINFO* Info) {
  DC_OR(-1);
  // One document at a time, and at least one of the two start hooks must be set.
  if (dc->Kind != TDcKind::Printer || dc->InDoc || !(dc->Hooks.BeginDoc || dc->Hooks.BeginDocTo)) return -1;
  String name = Info && Info->lpszDocName ? String(Info->lpszDocName) : String();
  String output = Info && Info->lpszOutput ? String(Info->lpszOutput) : String();
  // BeginDocTo is preferred when both hooks are set, as only it receives the output name.
  dc->Painter = dc->Hooks.BeginDocTo ? dc->Hooks.BeginDocTo(name, output) : dc->Hooks.BeginDoc(name);
  if (!dc->Painter) return -1;
  dc->InDoc = true;
  // Lets StartPage recognise the first page of each document.
  dc->PagesStarted = 0;
  return 1;
}

Integer StartPage(HDC DC) {
  DC_OR(-1);
  if (dc->Kind != TDcKind::Printer || !dc->InDoc || dc->InPage) return -1;
  // Starting the document already provides the first page, so the hook is called from the second
  // one on. If it fails, no page counts as open.
  if (dc->PagesStarted > 0 && !(dc->Hooks.NewPage && dc->Hooks.NewPage())) return -1;
  dc->InPage = true;
  ++dc->PagesStarted;
  return 1;
}

Integer EndPage(HDC DC) {
  DC_OR(-1);
  if (dc->Kind != TDcKind::Printer || !dc->InPage) return -1;
  // No page break is made here but at the next StartPage, so the last page is not followed by a
  // blank one.
  dc->InPage = false;
  return 1;
}

Integer EndDoc(HDC DC) {
  DC_OR(-1);
  if (dc->Kind != TDcKind::Printer || !dc->InDoc) return -1;
  // The state is cleared before the hook runs, because the hook may destroy the painter. The
  // document is therefore closed even when the hook fails and -1 is returned.
  dc->InPage = false;
  dc->InDoc = false;
  dc->Painter = nullptr;
  bool ok = dc->Hooks.EndDoc ? dc->Hooks.EndDoc() : true;
  return ok ? 1 : -1;
}

// Cancels the open document, with or without a page in progress. DeleteDC calls it too.
Integer AbortDoc(HDC DC) {
  DC_OR(-1);
  if (dc->Kind != TDcKind::Printer || !dc->InDoc) return -1;
  if (dc->Hooks.Abort) {
    dc->InPage = false;
    dc->InDoc = false;
    dc->Painter = nullptr;
    dc->Hooks.Abort();
    return 1;
  }
  // With no Abort hook the document is ended normally, so that the printer side is still closed.
  return EndDoc(DC);
}
