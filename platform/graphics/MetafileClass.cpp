// TMetafile and TMetafileCanvas over the GDI layer's recording metafiles.
#include <algorithm>
#include <cmath>

#include "platform/classes/Streams.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/graphics/MetafileWork.h"
#include "platform/graphics/internal/GdiInternal.h"
#include "platform/graphics/internal/GraphicsInternal.h"

TESSOR_IMPLEMENT_CLASS(TMetafile, TGraphic)
TESSOR_IMPLEMENT_CLASS(TMetafileCanvas, TCanvas)

TMetafile::TMetafile() = default;

TMetafile::~TMetafile() { Clear(); }

void TMetafile::Clear() {
  if (FHandle) DeleteEnhMetaFile(FHandle);
  FHandle = nullptr;
}

void TMetafile::Assign(TPersistent* Source) {
  if (!Source) {
    Clear();
    FWidth = FHeight = 0;
    Changed();
  } else if (auto* m = dynamic_cast<TMetafile*>(Source)) {
    if (m == this) return;
    HENHMETAFILE copy = m->FHandle ? CopyEnhMetaFile(m->FHandle, nullptr) : nullptr;
    if (m->FHandle && !copy) throw EOutOfResources(u"Out of system resources");
    Clear();
    FHandle = copy;
    FWidth = m->FWidth;
    FHeight = m->FHeight;
    FDpi = m->FDpi;
    FEnhanced = m->FEnhanced;
    FDescription = m->FDescription;
    FCreatedBy = m->FCreatedBy;
    Changed();
  } else {
    inherited::Assign(Source);
  }
}

Integer TMetafile::GetWidth() const { return FWidth; }
Integer TMetafile::GetHeight() const { return FHeight; }

void TMetafile::SetWidthImpl(Integer Value) {
  if (Value == FWidth || Value < 0) return;
  FWidth = Value;
  Changed();
}

void TMetafile::SetHeightImpl(Integer Value) {
  if (Value == FHeight || Value < 0) return;
  FHeight = Value;
  Changed();
}

Integer TMetafile::MMWidth() const { return MulDiv(FWidth, 2540, FDpi); }
Integer TMetafile::MMHeight() const { return MulDiv(FHeight, 2540, FDpi); }
void TMetafile::SetMMWidth(Integer Value) { SetWidthImpl(MulDiv(Value, FDpi, 2540)); }
void TMetafile::SetMMHeight(Integer Value) { SetHeightImpl(MulDiv(Value, FDpi, 2540)); }

void TMetafile::SetHandle(HENHMETAFILE Value) {
  if (Value == FHandle) return;
  Clear();
  FHandle = Value;
  if (FHandle) {
    TEnhMetaHeader h;
    if (GetEnhMetaFileHeader(FHandle, &h)) {
      FDpi = h.DpiX > 0 ? h.DpiX : 96;
      // Spans in 64 bits: a frame from far left to far right does not fit an Integer.
      const TRect& frame = h.rclFrame;
      const Int64 fw = Int64(frame.Right) - frame.Left, fh = Int64(frame.Bottom) - frame.Top;
      auto pixels = [](Int64 Span, Integer Dpi) {
        const double v = std::floor(double(Span) * (Dpi > 0 ? Dpi : 96) / 2540.0 + 0.5);
        return Integer(std::clamp(v, 0.0, double(MaxGraphicSide)));
      };
      if (fw > 0 && fh > 0) {
        FWidth = pixels(fw, FDpi);
        FHeight = pixels(fh, h.DpiY);
      } else {
        FWidth = std::clamp<Integer>(h.rclBounds.Right, 0, MaxGraphicSide);
        FHeight = std::clamp<Integer>(h.rclBounds.Bottom, 0, MaxGraphicSide);
      }
      if (!h.Description.empty()) FDescription = h.Description;
    }
  }
  Changed();
}

HENHMETAFILE TMetafile::ReleaseHandle() {
  HENHMETAFILE h = FHandle;
  FHandle = nullptr;
  Changed();
  return h;
}

void TMetafile::LoadFromStream(TStream* Stream) {
  if (!Stream) return;
  HENHMETAFILE h = nullptr;
  try {
    h = LoadEnhMetaFileFromStream(*Stream);
  } catch (const EInvalidImage& e) {
    throw EInvalidGraphic(u"متافایل معتبر نیست: " + e.Message());
  }
  if (!h) throw EInvalidGraphic(u"متافایل معتبر نیست.");
  // Records no measure walks to their end (metafiles played inside played metafiles far past
  // what any picture holds) are refused before anything draws them.
  if (std::isinf(MetafileDrawnFrames(h))) {
    DeleteEnhMetaFile(h);
    throw EInvalidGraphic(
        u"متافایل معتبر نیست: این متافایل بسیار بیش از آنچه تصویری دارد رکورد پخش "
        u"می‌کند.");
  }
  // Saved in the form it was read in, so that another program's file is kept as it came.
  if (h->ReadFrom != TMetaFileForm::Own) FEnhanced = h->ReadFrom == TMetaFileForm::Enhanced;
  SetHandle(h);
}

void TMetafile::SaveToStream(TStream* Stream) {
  if (Stream && FHandle)
    SaveEnhMetaFileToStream(FHandle, *Stream, FEnhanced ? TMetaFileForm::Enhanced : TMetaFileForm::Windows);
}

void TMetafile::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (FHandle) PlayEnhMetaFile(ACanvas->Handle(), FHandle, &Rect);
}

// ---- TMetafileCanvas -----------------------------------------------------------------------

TMetafileCanvas::TMetafileCanvas(TMetafile* AMetafile, HDC ReferenceDevice)
    : TMetafileCanvas(AMetafile, ReferenceDevice, String(), String()) {}

TMetafileCanvas::TMetafileCanvas(TMetafile* AMetafile, HDC ReferenceDevice, const String& CreatedBy,
                                 const String& Description)
    : FMetafile(AMetafile) {
  if (!FMetafile) throw EInvalidGraphicOperation(u"No metafile to record into");
  // A metafile given a size keeps it as its frame; otherwise the drawing's bounds become it.
  TRect frame(0, 0, FMetafile->MMWidth(), FMetafile->MMHeight());
  String desc = Description;
  // Freed here if the canvas is not made after all (its destructor would not run).
  TDcHandle dc(CreateEnhMetaFile(ReferenceDevice, nullptr, frame.IsEmpty() ? nullptr : &frame,
                                 desc.empty() ? nullptr : desc.c_str()));
  if (!dc) throw EOutOfResources(u"Out of system resources");
  FMetafile->FCreatedBy = CreatedBy;
  FMetafile->FDescription = Description;
  SetHandle(dc);
  FRecordDC = dc.Release();
}

TMetafileCanvas::~TMetafileCanvas() {
  SetHandle(nullptr);
  HENHMETAFILE mf = CloseEnhMetaFile(FRecordDC);
  String createdBy = FMetafile->FCreatedBy, description = FMetafile->FDescription;
  Integer w = FMetafile->FWidth, h = FMetafile->FHeight;
  FMetafile->SetHandle(mf);
  FMetafile->FCreatedBy = createdBy;
  FMetafile->FDescription = description;
  // An explicit size wins over what the recording measured.
  if (w > 0 && h > 0) {
    FMetafile->FWidth = w;
    FMetafile->FHeight = h;
  }
}
