// TCustomImageList: pictures of one size kept with their transparency, drawn by index.
#include <QBuffer>

#include "platform/classes/Filer.h"
#include "platform/classes/Resources.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/internal/BitmapPixels.h"
#include "platform/graphics/internal/GdiInternal.h"
#include "platform/graphics/internal/GraphicsInternal.h"

using namespace GraphicsDetail;

// Keeps equally sized ARGB32 pictures and draws them by index. Bitmaps, colour-keyed bitmaps,
// icons, resources and the streamed PNG all become one strip with alpha, which TImages::AddStrip
// cuts to FWidth and appends. Draw works on a copy, gives it the mask, disabled or highlighted
// look, then blends it onto the canvas or flattens it onto a background first. A new width or
// height empties the list, because the stored pictures would no longer match it.
TESSOR_IMPLEMENT_CLASS(TCustomImageList, TComponent)
TESSOR_IMPLEMENT_CLASS(TImageList, TCustomImageList)

// The images: ARGB32, FWidth x FHeight each.
struct TCustomImageList::TImages {
  // The position here is the index callers use, so removing a picture renumbers those after it.
  std::vector<QImage> List;

  // Adds Strip cut into images of the list's size; the index of the first, -1 for an empty strip.
  static Integer AddStrip(TCustomImageList& L, const QImage& Strip);
};

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner), FImages(std::make_unique<TImages>()) {}

TCustomImageList::TCustomImageList(Integer AWidth, Integer AHeight)
    : TComponent(nullptr), FImages(std::make_unique<TImages>()) {
  // Going through the setters applies their range check here too.
  SetWidth(AWidth);
  SetHeight(AHeight);
}

TCustomImageList::~TCustomImageList() = default;

Integer TCustomImageList::Count() const { return Integer(FImages->List.size()); }

void TCustomImageList::Change() {
  if (OnChange) OnChange(this);
}

void TCustomImageList::Assign(TPersistent* Source) {
  if (auto* l = dynamic_cast<TCustomImageList*>(Source)) {
    if (l == this) return;
    FWidth = l->FWidth;
    FHeight = l->FHeight;
    FMasked = l->FMasked;
    FBkColor = l->FBkColor;
    FDrawingStyle = l->FDrawingStyle;
    // QImage shares pixels until one side writes, so this copy is cheap and the two lists still
    // change independently.
    FImages->List = l->FImages->List;
    Change();
    return;
  }
  inherited::Assign(Source);
}

void TCustomImageList::SetWidth(Integer Value) {
  // Setting the same width again returns before Clear and so keeps the pictures.
  if (Value == FWidth) return;
  // AddStrip and the stream reader divide by FWidth, so it must stay above zero.
  if (Value <= 0 || Value > MaxGraphicSide) throw EInvalidOperation(u"Invalid image size");
  FWidth = Value;
  Clear();
}

void TCustomImageList::SetHeight(Integer Value) {
  if (Value == FHeight) return;
  if (Value <= 0 || Value > MaxGraphicSide) throw EInvalidOperation(u"Invalid image size");
  FHeight = Value;
  Clear();
}

void TCustomImageList::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  // Streams the pictures side by side as one PNG: three 16-pixel pictures make a strip 48 wide.
  // The reader checks the strip against the current FWidth and FHeight, so both must be set before
  // it runs. An empty list writes no property.
  Filer->DefineBinaryProperty(
      u"Bitmap",
      [this](TStream* S) {
        // Everything left in the stream is taken as the PNG.
        QByteArray bytes(qsizetype(S->Size() - S->Position()), '\0');
        S->ReadBuffer(bytes.data(), bytes.size());
        QImage strip;
        // The strip must hold whole images of the list's size.
        if (!strip.loadFromData(bytes, "PNG") || strip.height() != FHeight || strip.width() % FWidth != 0)
          throw EInvalidGraphic(u"Invalid image list data");
        // Cleared only once the strip is accepted, so bad data leaves the old pictures. AddStrip
        // appends, so without this they would stay in front of the new ones.
        FImages->List.clear();
        TImages::AddStrip(*this, strip.convertToFormat(QImage::Format_ARGB32));
      },
      [this](TStream* S) {
        QImage strip(FWidth * Count(), FHeight, QImage::Format_ARGB32);
        strip.fill(0);
        QPainter p(&strip);
        // Source mode copies colour and alpha as they are instead of blending them with the
        // cleared strip.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (Integer i = 0; i < Count(); ++i) p.drawImage(QPoint(i * FWidth, 0), FImages->List[size_t(i)]);
        p.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        strip.save(&buffer, "PNG");
        S->WriteBuffer(bytes.constData(), bytes.size());
      },
      Count() > 0);
}

Integer TCustomImageList::TImages::AddStrip(TCustomImageList& L, const QImage& Strip) {
  if (Strip.isNull() || Strip.width() <= 0 || Strip.height() <= 0) return -1;
  Integer first = L.Count();
  // A strip wider than the list holds several images side by side.
  Integer n = std::max(1, Strip.width() / L.FWidth);
  // The division drops a remainder: on a 16-pixel list a 40-pixel strip gives two pictures and
  // loses its last 8 columns, while a 10-pixel strip gives one picture with 6 clear columns. Rows
  // below FHeight are cut off.
  for (Integer i = 0; i < n; ++i) {
    QImage img(L.FWidth, L.FHeight, QImage::Format_ARGB32);
    img.fill(0);
    QPainter p(&img);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), Strip, QRect(i * L.FWidth, 0, L.FWidth, L.FHeight));
    p.end();
    L.FImages->List.push_back(std::move(img));
  }
  // One notification covers the whole strip, after all its pictures are in.
  L.Change();
  return first;
}

// Returns the index of the first picture added, or -1 for a missing or empty Image. The mask
// counts only when FMasked is set: its light pixels, grey 128 and up, clear the picture. Where a
// smaller mask does not reach, the picture keeps its own alpha.
Integer TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
  if (!Image || Image->Empty()) return -1;
  QImage strip = BitmapPixels(*Image).convertToFormat(QImage::Format_ARGB32);
  if (Mask && !Mask->Empty() && FMasked) {
    const QImage& m = BitmapPixels(*Mask);
    for (int y = 0; y < strip.height() && y < m.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
      for (int x = 0; x < strip.width() && x < m.width(); ++x)
        if (qGray(m.pixel(x, y)) >= 128) line[x] = 0;
    }
  }
  return TImages::AddStrip(*this, strip);
}

Integer TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  if (!Image || Image->Empty()) return -1;
  const QImage& img = BitmapPixels(*Image);
  if (!FMasked || MaskColor == clNone) return TImages::AddStrip(*this, img.convertToFormat(QImage::Format_ARGB32));
  // clDefault takes the bottom-left pixel as the transparent colour.
  QRgb key = MaskColor == clDefault ? img.pixel(0, img.height() - 1) : ToQColor(ColorToRGB(MaskColor)).rgb();
  return TImages::AddStrip(*this, GraphicsDetail::KeyedImage(img, key));
}

Integer TCustomImageList::AddIcon(TIcon* Image) {
  if (!Image || !Image->Bitmap()) return -1;
  // Icons are stretched to the list's size, not cut: a 32 x 32 icon in a 16 x 16 list adds one
  // picture, not two.
  QImage scaled = BitmapPixels(*Image->Bitmap()).scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return TImages::AddStrip(*this, scaled.convertToFormat(QImage::Format_ARGB32));
}

void TCustomImageList::Replace(Integer Index, TBitmap* Image, TBitmap* Mask) {
  if (Index < 0 || Index >= Count()) throw EInvalidOperation(u"Invalid image list index");
  // A temporary list of the same size and mask setting puts the picture through the same masking
  // and cutting as Add. Only its first picture is used, and an empty Image leaves the old one in
  // place.
  TCustomImageList tmp(FWidth, FHeight);
  tmp.SetMasked(FMasked);
  if (tmp.Add(Image, Mask) < 0) return;
  FImages->List[size_t(Index)] = std::move(tmp.FImages->List[0]);
  Change();
}

void TCustomImageList::Delete(Integer Index) {
  // Index -1 empties the list; other indexes out of range throw.
  if (Index == -1) {
    Clear();
    return;
  }
  if (Index < 0 || Index >= Count()) throw EInvalidOperation(u"Invalid image list index");
  FImages->List.erase(FImages->List.begin() + Index);
  Change();
}

void TCustomImageList::Clear() {
  FImages->List.clear();
  Change();
}

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled) {
  Draw(Canvas, X, Y, Index, FDrawingStyle, itImage, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, TDrawingStyle ADrawingStyle,
                            TImageType AImageType, bool Enabled) {
  // A bad index draws nothing here, whereas Replace and Delete throw, so a caller may pass -1 for
  // no picture.
  if (!Canvas || Index < 0 || Index >= Count()) return;
  // This copy detaches on the first scanLine call, so the effects below do not reach the stored
  // picture.
  QImage img = FImages->List[size_t(Index)];
  if (AImageType == itMask) {
    // The mask: black where the image is, white where it is transparent.
    for (int y = 0; y < img.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x) line[x] = qAlpha(line[x]) >= 128 ? 0xFF000000u : 0xFFFFFFFFu;
    }
  } else if (!Enabled) {
    // Disabled: a light grey rendering of the picture.
    for (int y = 0; y < img.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x) {
        // Maps grey into the upper half: 0 becomes 128 and 255 becomes 128 + 127 = 255.
        int g = 128 + qGray(line[x]) / 2;
        line[x] = qRgba(g, g, g, qAlpha(line[x]));
      }
    }
  } else if (ADrawingStyle == dsSelected || ADrawingStyle == dsFocus) {
    // Blended half with the highlight colour.
    QColor hl = ToQColor(ColorToRGB(clHighlight));
    // Reached only when enabled, so a disabled picture shows no highlight. Alpha is kept, so clear
    // pixels stay clear.
    for (int y = 0; y < img.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x)
        line[x] = qRgba((qRed(line[x]) + hl.red()) / 2, (qGreen(line[x]) + hl.green()) / 2,
                        (qBlue(line[x]) + hl.blue()) / 2, qAlpha(line[x]));
    }
  }
  // The mask picture and unmasked lists are drawn opaque, on white if no background colour is set.
  // A masked picture uses the background only in dsNormal; with dsSelected or dsFocus it blends
  // onto the canvas even when FBkColor is set.
  bool masked = FMasked && AImageType == itImage;
  if (!masked || (ADrawingStyle == dsNormal && FBkColor != clNone)) {
    // Drawn on the list's background colour.
    QImage back(img.size(), QImage::Format_RGB32);
    back.fill(ToQColor(ColorToRGB(FBkColor == clNone ? clWhite : FBkColor)));
    QPainter p(&back);
    p.drawImage(0, 0, img);
    p.end();
    DrawImage(Canvas, Bounds(X, Y, FWidth, FHeight), back, false);
  } else {
    DrawImage(Canvas, Bounds(X, Y, FWidth, FHeight), img, true);
  }
}

// Gives the picture flattened onto the background as 24-bit, without alpha. When it returns false,
// Image is untouched.
bool TCustomImageList::GetBitmap(Integer Index, TBitmap* Image) {
  if (!Image || Index < 0 || Index >= Count()) return false;
  QImage back(FWidth, FHeight, QImage::Format_RGB32);
  back.fill(ToQColor(ColorToRGB(FBkColor == clNone ? clWhite : FBkColor)));
  QPainter p(&back);
  p.drawImage(0, 0, FImages->List[size_t(Index)]);
  p.end();
  SetBitmapPixels(*Image, back);
  Image->SetPixelFormat(pf24bit);
  return true;
}

// Appends the pictures of a bitmap resource: a 96 x 16 bitmap with AWidth 16 adds six. A resource
// that fails to load with EInvalidGraphic gives false and leaves the list as it was.
bool TCustomImageList::GetResource(const String& Name, Integer AWidth, TColor MaskColor) {
  TBitmap b;
  try {
    b.LoadFromResourceName(Name);
  } catch (const EInvalidGraphic&) {
    return false;
  }
  if (AWidth > 0 && AWidth != FWidth) {
    // Pictures of the old width cannot stay beside the new ones, so the list is emptied before the
    // strip is added.
    FWidth = AWidth;
    FHeight = b.Height();
    FImages->List.clear();
  } else if (FImages->List.empty()) {
    // Only an empty list takes its height from the bitmap; otherwise the existing height stands
    // and AddStrip cuts or pads to it.
    FHeight = b.Height();
  }
  return AddMasked(&b, MaskColor) >= 0;
}
