// Unit initialisation: classes by name, published properties and picture formats.
#include "platform/graphics/Graphics.h"
#include "platform/graphics/internal/GdiInternal.h"
#include "platform/text/Uniscribe.h"

void InitGraphicsUnit() {
  // The script shaping calls take the font selected into a DC.
  SetScriptDcFontResolver([](HDC Dc) -> const TTextFont* { return IsLiveDC(Dc) ? Dc->TextFont() : nullptr; });
  RegisterIntegerConsts(ColorTypeInfo(), IdentToColor, ColorToIdent);

  RegisterClassProps<TFont>([](TPropRegistrar<TFont>& r) {
    // Character set, colour and style carry no default: stored fonts always name them, so a
    // font read over another (an inherited one) never keeps a stale value.
    r.Property(u"Charset", &TFont::Charset, &TFont::SetCharset).NoDefault();
    r.Property(u"Color", &TFont::Color, &TFont::SetColor).Type(ColorTypeInfo()).NoDefault();
    r.Property(u"Height", &TFont::Height, &TFont::SetHeight).NoDefault();
    r.Property(u"Name", &TFont::Name, &TFont::SetName);
    r.Property(u"Orientation", &TFont::Orientation, &TFont::SetOrientation).Default(0);
    r.Property(u"Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault);
    // Height carries the size in the streams.
    r.Property(u"Size", &TFont::Size, &TFont::SetSize).Stored(false);
    r.Property(u"Style", &TFont::Style, &TFont::SetStyle).NoDefault();
  });
  RegisterClassProps<TPen>([](TPropRegistrar<TPen>& r) {
    r.Property(u"Color", &TPen::Color, &TPen::SetColor).Type(ColorTypeInfo()).Default(clBlack);
    r.Property(u"Mode", &TPen::Mode, &TPen::SetMode).Default(pmCopy);
    r.Property(u"Style", &TPen::Style, &TPen::SetStyle).Default(psSolid);
    r.Property(u"Width", &TPen::Width, &TPen::SetWidth).Default(1);
  });
  RegisterClassProps<TBrush>([](TPropRegistrar<TBrush>& r) {
    r.Property(u"Color", &TBrush::Color, &TBrush::SetColor).Type(ColorTypeInfo()).Default(clWhite);
    r.Property(u"Style", &TBrush::Style, &TBrush::SetStyle).Default(bsSolid);
  });
  // Scripts reach a canvas's drawing objects by name; a canvas is never streamed.
  RegisterClassProps<TCanvas>([](TPropRegistrar<TCanvas>& r) {
    r.Property(u"Brush", &TCanvas::Brush, &TCanvas::SetBrush);
    r.Property(u"Font", &TCanvas::Font, &TCanvas::SetFont);
    r.Property(u"Pen", &TCanvas::Pen, &TCanvas::SetPen);
  });
  // Scripts reach the picture's size; its data streams through DefineProperties.
  RegisterClassProps<TPicture>([](TPropRegistrar<TPicture>& r) {
    r.Property(u"Width", &TPicture::Width);
    r.Property(u"Height", &TPicture::Height);
  });

  RegisterClasses({TGraphicsObject::StaticClass(), TFont::StaticClass(), TPen::StaticClass(),
                   TBrush::StaticClass(), TCanvas::StaticClass(), TGraphic::StaticClass(),
                   TPicture::StaticClass(), TBitmap::StaticClass(), TJPEGImage::StaticClass(),
                   TPngImage::StaticClass(), TIcon::StaticClass(), TMetafile::StaticClass(),
                   TCustomImageList::StaticClass(), TImageList::StaticClass()});

  RegisterFileFormat(u"bmp", u"Bitmaps", TBitmap::StaticClass());
  RegisterFileFormat(u"dib", u"Bitmaps", TBitmap::StaticClass());
  RegisterFileFormat(u"jpg", u"JPEG Image File", TJPEGImage::StaticClass());
  RegisterFileFormat(u"jpeg", u"JPEG Image File", TJPEGImage::StaticClass());
  RegisterFileFormat(u"png", u"Portable Network Graphics", TPngImage::StaticClass());
  RegisterFileFormat(u"ico", u"Icons", TIcon::StaticClass());
  RegisterFileFormat(u"emf", u"Enhanced Metafiles", TMetafile::StaticClass());
  RegisterFileFormat(u"wmf", u"Metafiles", TMetafile::StaticClass());
}

void DoneGraphicsUnit() {
  SetScriptDcFontResolver(nullptr);
  for (TClass c : {TBitmap::StaticClass(), TJPEGImage::StaticClass(), TPngImage::StaticClass(),
                   TIcon::StaticClass(), TMetafile::StaticClass()})
    UnregisterGraphicClass(c);
  for (TClass c : {TGraphicsObject::StaticClass(), TFont::StaticClass(), TPen::StaticClass(),
                   TBrush::StaticClass(), TCanvas::StaticClass(), TGraphic::StaticClass(),
                   TPicture::StaticClass(), TBitmap::StaticClass(), TJPEGImage::StaticClass(),
                   TPngImage::StaticClass(), TIcon::StaticClass(), TMetafile::StaticClass(),
                   TCustomImageList::StaticClass(), TImageList::StaticClass()})
    UnRegisterClass(c);
}
