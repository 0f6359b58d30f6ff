// Unit initialisation: classes by name, published properties and picture formats.
#include "platform/graphics/Graphics.h"
#include "platform/graphics/internal/GdiInternal.h"
#include "platform/text/Uniscribe.h"

namespace {

// Font character sets stream by their names (DEFAULT_CHARSET ...), numbers otherwise.
PTypeInfo FontCharsetTypeInfo() {
  // One byte holds the whole range. The shared pointer links the names registered in
  // InitGraphicsUnit with the Charset property of TFont.
  static const PTypeInfo info = MakeIntegerTypeInfo(u"TFontCharset", otUByte, 0, 255);
  return info;
}

// Serves both directions, so an entry added here can be read and written at once. Keep names and
// values unique, or a character set may come back under another name.
const TIdentMapEntry CharsetNames[] = {
    {ANSI_CHARSET, u"ANSI_CHARSET"},       {DEFAULT_CHARSET, u"DEFAULT_CHARSET"},
    {SYMBOL_CHARSET, u"SYMBOL_CHARSET"},   {MAC_CHARSET, u"MAC_CHARSET"},
    {SHIFTJIS_CHARSET, u"SHIFTJIS_CHARSET"}, {HANGEUL_CHARSET, u"HANGEUL_CHARSET"},
    {JOHAB_CHARSET, u"JOHAB_CHARSET"},     {GB2312_CHARSET, u"GB2312_CHARSET"},
    {CHINESEBIG5_CHARSET, u"CHINESEBIG5_CHARSET"}, {GREEK_CHARSET, u"GREEK_CHARSET"},
    {TURKISH_CHARSET, u"TURKISH_CHARSET"}, {VIETNAMESE_CHARSET, u"VIETNAMESE_CHARSET"},
    {HEBREW_CHARSET, u"HEBREW_CHARSET"},   {ARABIC_CHARSET, u"ARABIC_CHARSET"},
    {BALTIC_CHARSET, u"BALTIC_CHARSET"},   {RUSSIAN_CHARSET, u"RUSSIAN_CHARSET"},
    {THAI_CHARSET, u"THAI_CHARSET"},       {EASTEUROPE_CHARSET, u"EASTEUROPE_CHARSET"},
    {OEM_CHARSET, u"OEM_CHARSET"},
};

// The reading direction: a stored ARABIC_CHARSET becomes 178.
bool IdentToCharset(const String& Ident, Integer& Charset) {
  return IdentToInt(Ident, Charset, CharsetNames);
}

// The writing direction: a value without an entry, such as 200, finds no name and is stored as a
// number.
bool CharsetToIdent(Integer Charset, String& Ident) {
  return IntToIdent(Charset, Ident, CharsetNames);
}

}  // namespace

// Has to run before objects of these classes are streamed, scripts use their properties or
// pictures are looked up by extension. DoneGraphicsUnit is its counterpart for the resolver, the
// classes and the picture formats; what is added here to those has to be removed there.
void InitGraphicsUnit() {
  // The script shaping calls take the font selected into a DC.
  SetScriptDcFontResolver([](HDC Dc) -> const TTextFont* { return IsLiveDC(Dc) ? Dc->TextFont() : nullptr; });
  // Ties the colour names to the type, so each property registered with ColorTypeInfo can be
  // stored by name instead of as a number.
  RegisterIntegerConsts(ColorTypeInfo(), IdentToColor, ColorToIdent);
  RegisterIntegerConsts(FontCharsetTypeInfo(), IdentToCharset, CharsetToIdent);

  // The properties are bound to the ordinary setters, so reading a font runs the same checks and
  // change notifications as setting it from code.
  RegisterClassProps<TFont>([](TPropRegistrar<TFont>& r) {
    // Character set, colour and style carry no default: stored fonts always name them, so a
    // font read over another (an inherited one) never keeps a stale value.
    r.Property(u"Charset", &TFont::Charset, &TFont::SetCharset)
        .Type(FontCharsetTypeInfo())
        .NoDefault();
    r.Property(u"Color", &TFont::Color, &TFont::SetColor).Type(ColorTypeInfo()).NoDefault();
    // Without a default the height is stored even if it equals that of a new font, which keeps the
    // text size independent of the constructor.
    r.Property(u"Height", &TFont::Height, &TFont::SetHeight).NoDefault();
    r.Property(u"Name", &TFont::Name, &TFont::SetName);
    // A default does not set anything; it only lets the writer leave out an equal value. A new
    // object must therefore start with that very value, or it reads back differently. This holds
    // for the defaults of the other classes below too.
    r.Property(u"Orientation", &TFont::Orientation, &TFont::SetOrientation).Default(0);
    r.Property(u"Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault);
    // Height carries the size in the streams.
    r.Property(u"Size", &TFont::Size, &TFont::SetSize).Stored(false);
    r.Property(u"Style", &TFont::Style, &TFont::SetStyle).NoDefault();
  });
  RegisterClassProps<TPen>([](TPropRegistrar<TPen>& r) {
    // A black, solid pen of width 1 in copy mode matches all four defaults, so none of them needs
    // storing.
    r.Property(u"Color", &TPen::Color, &TPen::SetColor).Type(ColorTypeInfo()).Default(clBlack);
    r.Property(u"Mode", &TPen::Mode, &TPen::SetMode).Default(pmCopy);
    r.Property(u"Style", &TPen::Style, &TPen::SetStyle).Default(psSolid);
    r.Property(u"Width", &TPen::Width, &TPen::SetWidth).Default(1);
  });
  RegisterClassProps<TBrush>([](TPropRegistrar<TBrush>& r) {
    // The bitmap of a brush is not among the properties, so a pattern has to be set from code.
    r.Property(u"Color", &TBrush::Color, &TBrush::SetColor).Type(ColorTypeInfo()).Default(clWhite);
    r.Property(u"Style", &TBrush::Style, &TBrush::SetStyle).Default(bsSolid);
  });
  // Scripts reach a canvas's drawing objects by name; a canvas is never streamed.
  RegisterClassProps<TCanvas>([](TPropRegistrar<TCanvas>& r) {
    r.Property(u"Brush", &TCanvas::Brush, &TCanvas::SetBrush);
    r.Property(u"Font", &TCanvas::Font, &TCanvas::SetFont);
    r.Property(u"Pen", &TCanvas::Pen, &TCanvas::SetPen);
  });
  // Stored image lists name their image size.
  RegisterClassProps<TCustomImageList>([](TPropRegistrar<TCustomImageList>& r) {
    // A list of 16 x 16 images stores neither value; one of 24 x 16 stores only its width.
    r.Property(u"Height", &TCustomImageList::Height, &TCustomImageList::SetHeight).Default(16);
    r.Property(u"Width", &TCustomImageList::Width, &TCustomImageList::SetWidth).Default(16);
  });
  // Scripts reach the picture's size; its data streams through DefineProperties.
  RegisterClassProps<TPicture>([](TPropRegistrar<TPicture>& r) {
    // There is no setter: the size follows from the loaded picture and cannot be assigned.
    r.Property(u"Width", &TPicture::Width);
    r.Property(u"Height", &TPicture::Height);
  });

  // Makes the classes known by name, which a reader needs to create an object from a stored class
  // name. The list in DoneGraphicsUnit must stay the same as this one.
  RegisterClasses({TGraphicsObject::StaticClass(), TFont::StaticClass(), TPen::StaticClass(),
                   TBrush::StaticClass(), TCanvas::StaticClass(), TGraphic::StaticClass(),
                   TPicture::StaticClass(), TBitmap::StaticClass(), TJPEGImage::StaticClass(),
                   TPngImage::StaticClass(), TIcon::StaticClass(), TMetafile::StaticClass(),
                   TCustomImageList::StaticClass(), TImageList::StaticClass()});

  // Several extensions may lead to one class, as bmp and dib do here. The description is the text
  // that belongs to the extension.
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
  // Taken away first, so that script shaping no longer asks for the font of a DC while the
  // graphics classes are being withdrawn.
  SetScriptDcFontResolver(nullptr);
  // Formats are removed by class, not by extension: five classes cover the eight extensions
  // registered above. A new picture class needs its entry here as well.
  for (TClass c : {TBitmap::StaticClass(), TJPEGImage::StaticClass(), TPngImage::StaticClass(),
                   TIcon::StaticClass(), TMetafile::StaticClass()})
    UnregisterGraphicClass(c);
  // The classes go last, after the picture formats that refer to some of them.
  for (TClass c : {TGraphicsObject::StaticClass(), TFont::StaticClass(), TPen::StaticClass(),
                   TBrush::StaticClass(), TCanvas::StaticClass(), TGraphic::StaticClass(),
                   TPicture::StaticClass(), TBitmap::StaticClass(), TJPEGImage::StaticClass(),
                   TPngImage::StaticClass(), TIcon::StaticClass(), TMetafile::StaticClass(),
                   TCustomImageList::StaticClass(), TImageList::StaticClass()})
    UnRegisterClass(c);
}
