// The picture exports: rendering of the pages into bitmaps, cropping, file naming and the
// saving of each format.
#include "report/export/ImageExport.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/DialogTexts.h"
#include "report/export/BitmapLimits.h"
#include "report/export/ExportFileName.h"
#include "report/export/GifEncoder.h"
#include "report/model/base/StringTable.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportUtils.h"
#include "report/model/document/Views.h"

TESSOR_IMPLEMENT_CLASS(TfrxCustomImageExport, TfrxCustomExportFilter)
TESSOR_IMPLEMENT_CLASS(TfrxBMPExport, TfrxCustomImageExport)
TESSOR_IMPLEMENT_CLASS(TfrxJPEGExport, TfrxCustomImageExport)
TESSOR_IMPLEMENT_CLASS(TfrxGIFExport, TfrxCustomImageExport)

namespace {

// A measure in bitmap pixels, rounded and kept within -1 .. Limit + 1 so that far-away
// objects neither overflow nor widen the used rectangle beyond the bitmap.
Integer PixelWithin(Extended V, Integer Limit) {
  if (!(V > -1)) return -1;
  if (V > Extended(Limit) + 1) return Limit + 1;
  return Integer(Round(V));
}

// A page's extent in report pixels. The page's Width and Height are its paper's millimetres
// rounded to whole pixels; the unrounded extent keeps that rounding from growing with the
// resolution (A4 at 192 dpi is 1587 x 2245, not 1588 x 2246). A page longer than its paper
// keeps its own height.
Extended ImagePageExtent(Extended Rounded, Extended PaperMillimetres) {
  const Extended exact = PaperMillimetres * fr01cm;
  return std::fabs(exact - Rounded) < 1 ? exact : Rounded;
}

Extended ImagePageWidth(TfrxReportPage* Page) { return ImagePageExtent(Page->Width(), Page->PaperWidth()); }
Extended ImagePageHeight(TfrxReportPage* Page) { return ImagePageExtent(Page->Height(), Page->PaperHeight()); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TfrxCustomImageExport

TfrxCustomImageExport::TfrxCustomImageExport(TComponent* AOwner) : TfrxCustomExportFilter(AOwner) {}

TfrxCustomImageExport::~TfrxCustomImageExport() = default;

bool TfrxCustomImageExport::Start() {
  NameSlaveExportFile(this, DefaultExt());
  if (SlaveExport()) FSeparate = false;
  SetCurPage(false);
  FCurrentPage = 0;
  FYOffset = 0;
  DiscardOutput();
  if (!CompleteExportFileName(this)) return false;
  // What exports to this name killed part way left beside its pages is cleared once here.
  if (!Stream())
    RemoveAbandonedExportFiles(ExtractFileDir(FileName()), ChangeFileExt(ExtractFileName(FileName()), String()) + u".",
                               ExtractFileExt(FileName()));
  if (FResolution < 1)
    throw EArgumentOutOfRangeException(
        PersianDialogs() ? u"وضوح تصویر باید دست‌کم 1 نقطه در اینچ باشد؛ " +
                               IntToStr(FResolution) + u" است."
                         : u"The resolution must be at least 1 dpi; it is " + IntToStr(FResolution) + u".");
  FCurrentRes = TBitmap().Canvas()->Font()->PixelsPerInch();
  FDiv = Extended(FResolution) / FCurrentRes;
  if (!FSeparate) NewStackedImage();
  return true;
}

void TfrxCustomImageExport::NewBitmap(Integer Width, Integer Height) {
  FBitmap = std::make_unique<TBitmap>();
  FBitmap->SetPixelFormat(pf24bit);
  FBitmap->SetSize(Width, Height);
  TCanvas* c = FBitmap->Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(TRect(0, 0, Width, Height));
  FMaxX = 0;
  FMaxY = 0;
  FMinX = Width;
  FMinY = Height;
}

void TfrxCustomImageExport::NewStackedImage() {
  TfrxCustomPreviewPages* pages = Report() ? Report()->PreviewPages() : nullptr;
  if (!pages) return;
  // Only the pages this export draws: a page range must not leave room for the others.
  TStringList range;
  ParsePageRange(PageNumbers(), &range, pages->GetCount());
  Extended width = 0;
  Int64 height = 0;
  const bool listGiven = !Trim(PageNumbers()).empty();  // then an empty range means no page
  for (Integer i = 0; i < pages->GetCount(); ++i) {
    if (listGiven && range.IndexOf(IntToStr(i + 1)) < 0) continue;
    TfrxReportPage* page = pages->GetPage(i);
    if (!page) continue;
    const Extended w = std::max(width, ImagePageWidth(page) * FDiv), h = ImagePageHeight(page) * FDiv;
    // Checked page by page, so a long report is refused without measuring every page.
    if (!ExportBitmapFits(w, Extended(height) + h))
      CheckExportBitmapSize(
          w, Extended(height) + h,
          PersianDialogs() ? u"تصویر صفحه‌ها روی هم (تا صفحه " + IntToStr(i + 1) + u")"
                           : u"The image of the pages stacked (up to page " + IntToStr(i + 1) + u")",
          PersianDialogs()
              ? String(u"صفحه‌های کمتری صادر کنید، وضوح کمتری برگزینید "
                       u"یا هر صفحه را در پرونده‌ای جدا ذخیره کنید.")
              : String(u"Export fewer pages, choose a lower resolution or save each page to a file of its own."));
    width = w;
    // Each page moves the next one down by its own rounded height (FinishPage).
    height += Round(h);
  }
  if (height > 0) NewBitmap(std::max<Integer>(1, Integer(Round(width))), Integer(height));
  FFirstPage = false;
}

void TfrxCustomImageExport::StartPage(TfrxReportPage* Page, Integer Index) {
  ++FCurrentPage;
  if (!FSeparate) return;
  const Extended w = ImagePageWidth(Page) * FDiv, h = ImagePageHeight(Page) * FDiv;
  CheckExportBitmapSize(
      w, h, PersianDialogs() ? u"تصویر صفحه " + IntToStr(Index + 1) : u"The image of page " + IntToStr(Index + 1),
      PersianDialogs() ? String(u"وضوح کمتری برگزینید.") : String(u"Choose a lower resolution."));
  NewBitmap(std::max<Integer>(1, Integer(Round(w))), std::max<Integer>(1, Integer(Round(h))));
}

void TfrxCustomImageExport::ExportObject(TfrxComponent* Obj) {
  auto* view = dynamic_cast<TfrxView*>(Obj);
  if (!view || !FBitmap || !(ExportNotPrintable() || view->Printable())) return;
  // The page background fills the page: it never widens the used rectangle.
  if (view->Name() != u"_pagebackground") {
    const Integer w = FBitmap->Width(), h = FBitmap->Height();
    const Extended l = view->AbsLeft(), t = view->AbsTop();
    const Integer x1 = PixelWithin(l * FDiv, w), x2 = PixelWithin((l + view->Width()) * FDiv, w);
    const Integer y1 = PixelWithin(t * FDiv + FYOffset, h), y2 = PixelWithin((t + view->Height()) * FDiv + FYOffset, h);
    // The right and bottom edges are drawn on the pixel after the last one covered.
    FMinX = std::min(FMinX, std::min(x1, x2));
    FMinY = std::min(FMinY, std::min(y1, y2));
    FMaxX = std::max(FMaxX, std::max(x1, x2) + 1);
    FMaxY = std::max(FMaxY, std::max(y1, y2) + 1);
  }
  view->Draw(FBitmap->Canvas(), FDiv, FDiv, 0, FYOffset);
}

void TfrxCustomImageExport::FinishPage(TfrxReportPage* Page, Integer) {
  FPaperWidth = Page->PaperWidth();
  FPaperHeight = Page->PaperHeight();
  // Called by the driver from its error handler too: a failed or cancelled page is not saved.
  if (std::current_exception()) {
    if (FSeparate) FBitmap.reset();
    return;
  }
  if (FSeparate)
    CropAndSaveImage();
  else
    FYOffset += Integer(Round(ImagePageHeight(Page) * FDiv));
}

void TfrxCustomImageExport::Finish() {
  if (std::current_exception()) {
    DiscardOutput();
    return;
  }
  try {
    if (!FSeparate && FBitmap) CropAndSaveImage();
    // Every file of the export replaces its target only now, when all of them are complete,
    // the first page's last: a reader who finds it new finds every page new.
    std::vector<std::unique_ptr<TSafeFileStream>> files = std::move(FPendingFiles);
    FPendingFiles.clear();
    std::reverse(files.begin(), files.end());
    CommitExportFiles(files, FileName());
  } catch (...) {
    DiscardOutput();
    throw;
  }
}

void TfrxCustomImageExport::DiscardOutput() {
  FBitmap.reset();
  FPendingFiles.clear();
}

void TfrxCustomImageExport::SaveImage() {
  FFileSuffix = FSeparate ? u"." + IntToStr(FCurrentPage) : String();
}

void TfrxCustomImageExport::CropAndSaveImage() {
  TScopeExit freeBitmap([this] { FBitmap.reset(); });
  if (!FBitmap) return;
  if (FCrop) {
    // Nothing but the page background drawn leaves the rectangle empty: the page is saved whole.
    const Integer l = std::max(FMinX, 0), t = std::max(FMinY, 0);
    const Integer r = std::min(FMaxX, FBitmap->Width()), b = std::min(FMaxY, FBitmap->Height());
    if (r > l && b > t) {
      auto cropped = std::make_unique<TBitmap>();
      cropped->SetPixelFormat(pf24bit);
      cropped->SetSize(r - l, b - t);
      cropped->Canvas()->CopyRect(TRect(0, 0, r - l, b - t), FBitmap->Canvas(), TRect(l, t, r, b));
      FBitmap = std::move(cropped);
    }
  }
  if (FMonochrome) FBitmap->SetMonochrome(true);
  const size_t pending = FPendingFiles.size();
  try {
    SaveImage();
    // The finished file is closed now; it replaces its target when the export ends.
    if (FPendingFiles.size() > pending) FPendingFiles.back()->Seal();
  } catch (const EWriteError& e) {
    if (FPendingFiles.size() == pending) throw;
    throw EWriteError(NothingReplacedMessage(e.Message()));
  }
}

TStream* TfrxCustomImageExport::ImageStream(const String& Ext) {
  if (Stream()) return Stream();
  try {
    FPendingFiles.push_back(std::make_unique<TSafeFileStream>(ChangeFileExt(FileName(), FFileSuffix + Ext)));
  } catch (const Exception& e) {
    // Nothing is replaced before the last page is written.
    throw EFCreateError(NothingReplacedMessage(e.Message()));
  }
  return FPendingFiles.back().get();
}

// ---------------------------------------------------------------------------------------------
// The formats

TfrxBMPExport::TfrxBMPExport(TComponent* AOwner) : TfrxCustomImageExport(AOwner) {
  SetFilterDesc(ResourceTable()->Get(u"BMPexportFilter"));
  SetDefaultExt(u".bmp");
}

String TfrxBMPExport::GetDescription() { return ResourceTable()->Get(u"BMPexport"); }

void TfrxBMPExport::SaveImage() {
  TfrxCustomImageExport::SaveImage();
  FBitmap->SaveToStream(ImageStream(u".bmp"));
}

TfrxJPEGExport::TfrxJPEGExport(TComponent* AOwner) : TfrxCustomImageExport(AOwner) {
  SetFilterDesc(ResourceTable()->Get(u"JPEGexportFilter"));
  SetDefaultExt(u".jpg");
}

String TfrxJPEGExport::GetDescription() { return ResourceTable()->Get(u"JPEGexport"); }

void TfrxJPEGExport::SaveImage() {
  TfrxCustomImageExport::SaveImage();
  TJPEGImage jpg;
  jpg.SetCompressionQuality(JPEGQuality() & 0xFF);
  jpg.Assign(FBitmap.get());
  jpg.SaveToStream(ImageStream(u".jpg"));
}

TfrxGIFExport::TfrxGIFExport(TComponent* AOwner) : TfrxCustomImageExport(AOwner) {
  SetFilterDesc(ResourceTable()->Get(u"GifexportFilter"));
  SetDefaultExt(u".gif");
}

String TfrxGIFExport::GetDescription() { return ResourceTable()->Get(u"GIFexport"); }

void TfrxGIFExport::SaveImage() {
  TfrxCustomImageExport::SaveImage();
  WriteGIF(ImageStream(u".gif"), FBitmap.get());
}

// ---------------------------------------------------------------------------------------------
// Registration

void InitImageExportUnit() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterClassProps<TfrxBMPExport>([](TPropRegistrar<TfrxBMPExport>& r) {
    using T = TfrxBMPExport;
    r.Property(u"CropImages", &T::CropImages, &T::SetCropImages).Default(false);
    r.Property(u"Monochrome", &T::Monochrome, &T::SetMonochrome).Default(false);
  });
  RegisterClassProps<TfrxJPEGExport>([](TPropRegistrar<TfrxJPEGExport>& r) {
    using T = TfrxJPEGExport;
    r.Property(u"JPEGQuality", &T::JPEGQuality, &T::SetJPEGQuality).Default(90);
    r.Property(u"CropImages", &T::CropImages, &T::SetCropImages).Default(false);
    r.Property(u"Monochrome", &T::Monochrome, &T::SetMonochrome).Default(false);
  });
  RegisterClassProps<TfrxGIFExport>([](TPropRegistrar<TfrxGIFExport>& r) {
    using T = TfrxGIFExport;
    r.Property(u"CropImages", &T::CropImages, &T::SetCropImages).Default(false);
    r.Property(u"Monochrome", &T::Monochrome, &T::SetMonochrome).Default(false);
  });
  RegisterClass(TfrxBMPExport::StaticClass());
  RegisterClass(TfrxJPEGExport::StaticClass());
  RegisterClass(TfrxGIFExport::StaticClass());
}

void DoneImageExportUnit() {}
