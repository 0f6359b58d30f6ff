/*
 * Shows a picture inside a report view, either stretched to the object or at its own scaled size.
 * Each change of the picture passes through HandlePictureChange, which refits the object if it
 * sizes itself and marks the picture as changed. Draw paints background, picture and frame in that
 * order, so the frame ends up on top.
 */
#include "report/model/PictureView.h"

#include "platform/graphics/GdiGuards.h"
#include "platform/graphics/Graphics.h"
#include "report/model/DataSets.h"
#include "report/model/ReportUtils.h"
#include "report/model/StringTable.h"

TESSOR_IMPLEMENT_CLASS(TfrxPictureView, TfrxView)

TfrxPictureView::TfrxPictureView(TComponent* AOwner)
    : TfrxView(AOwner), FPicture(std::make_unique<TPicture>()) {
  FComponentStyle.Exclude(csDefaultDiff);
  SetColor(clWhite);
  FPicture->OnChange = [this](TObject*) { HandlePictureChange(); };
}

// The handler captures this view, and the picture is destroyed only after this body, so the link
// is cut first to keep a late change from calling into a dying view.
TfrxPictureView::~TfrxPictureView() { FPicture->OnChange = nullptr; }

String TfrxPictureView::GetDescription() const { return ResourceTable()->Get(u"obPicture"); }

void TfrxPictureView::SetAutoSize(bool Value) {
  FAutoSize = Value;
  // Without a graphic there is no size to take, so the object keeps its own.
  if (Value && FPicture->Graphic()) {
    SetWidth(FPicture->Width());
    SetHeight(FPicture->Height());
  }
}

void TfrxPictureView::SetTransparent(bool Value) {
  FTransparent = Value;
  // Either way the view's colour is overwritten: a custom background is lost, and turning
  // transparency off gives white.
  SetColor(Value ? clNone : clWhite);
}

void TfrxPictureView::HandlePictureChange() {
  // Setting the same value again looks redundant, but it is what resizes the object to the new
  // picture.
  SetAutoSize(FAutoSize);
  FPictureChanged = true;
}

void TfrxPictureView::Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
                           Extended OffsetY) {
  SetupDrawArea(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  PaintBackground();
  TGraphic* graphic = FPicture->Graphic();
  if (graphic && !graphic->Empty()) {
    const Integer pw = FPicture->Width(), ph = FPicture->Height();
    TRect r(FX, FY, FX1, FY1);
    if (FStretched) {
      // The smaller scale wins so the whole picture fits. A 100 by 100 picture in a 200 by 100
      // area gives kx 2 and ky 1, so the width shrinks to 100 and centring moves it right by 50. A
      // picture with a zero side skips this, which avoids dividing by zero.
      if (FKeepAspectRatio && pw > 0 && ph > 0) {
        const Extended kx = Extended(FDX) / pw, ky = Extended(FDY) / ph;
        if (ky > kx)
          r.Bottom = r.Top + frxDeviceRound(ph * kx);
        else
          r.Right = r.Left + frxDeviceRound(pw * ky);
        if (FCenter)
          OffsetRect(&r, (FDX + r.Left - r.Right) / 2, (FDY + r.Top - r.Bottom) / 2);
      }
      DrawGraphicInRect(Canvas, r, graphic, FTransparentColor, FTransparent, FHightQuality,
                        IsPrinting());
    } else {
      // At its own size, cut to the object.
      TSavedDC saved(Canvas->Handle());
      IntersectClipRect(Canvas->Handle(), FX, FY, FX1, FY1);
      const Integer w = frxDeviceRound(ScaleX * pw), h = frxDeviceRound(ScaleY * ph);
      // The offset turns negative for a picture larger than the object: width 160 in 100 gives
      // -30, so both sides are cut equally by the clip.
      if (FCenter) OffsetRect(&r, (FDX - w) / 2, (FDY - h) / 2);
      r.Right = r.Left + w;
      r.Bottom = r.Top + h;
      DrawGraphicInRect(Canvas, r, graphic, FTransparentColor, FTransparent, FHightQuality,
                        IsPrinting());
    }
  }
  PaintFrame();
}

void RegisterPictureProps() {
  RegisterClassProps<TfrxPictureView>([](TPropRegistrar<TfrxPictureView>& r) {
    using T = TfrxPictureView;
    r.Property(u"AutoSize", &T::AutoSize, &T::SetAutoSize).Default(false);
    r.Property(u"Center", &T::Center, &T::SetCenter).Default(false);
    r.Property(u"FileLink", &T::FileLink, &T::SetFileLink);
    r.Property(u"ImageIndex", &T::ImageIndex, &T::SetImageIndex)
        .NoDefault()
        .Stored(&T::IsImageIndexStored);
    r.Property(u"KeepAspectRatio", &T::KeepAspectRatio, &T::SetKeepAspectRatio).Default(true);
    r.Property(u"Picture", &T::Picture, &T::SetPicture).Stored(&T::IsPictureStored);
    r.Property(u"Stretched", &T::Stretched, &T::SetStretched).Default(true);
    r.Property(u"HightQuality", &T::HightQuality, &T::SetHightQuality).Default(false);
    r.Property(u"Transparent", &T::Transparent, &T::SetTransparent).Default(false);
    r.Property(u"TransparentColor", &T::TransparentColor, &T::SetTransparentColor)
        .Type(ColorTypeInfo())
        .Default(clWhite);
    PublishViewProps(r, {u"Cursor", u"DataField", u"DataSet", u"DataSetName", u"Frame",
                         u"TagStr", u"URL"});
  });
}
