// The INI and clipboard forms of a TGDIPFill, and its published properties.
#include <cstring>

#include "drawing/GdiPlusFill.h"
#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/ui/window/Clipboard.h"

namespace {

// Zero until RegisterFillUnit has run; the clipboard methods depend on it.
UINT ClipboardFormat = 0;

}  // namespace

UINT GDIPFillClipboardFormat() { return ClipboardFormat; }

// ---- Hexadecimal text -----------------------------------------------------------------------

void StreamToHexText(TStream* Stream, String& Text) {
  static const char16_t Digits[] = u"0123456789ABCDEF";
  Text.clear();
  // Rewinds first, so the whole stream is converted wherever its position was.
  Stream->SetPosition(0);
  const Int64 size = Stream->Size();
  Text.reserve(size_t(size) * 2);
  Byte buf[4096];
  Int64 left = size;
  while (left > 0) {
    const Int64 n = Stream->Read(buf, std::min<Int64>(left, sizeof buf));
    if (n <= 0) break;
    for (Int64 i = 0; i < n; ++i) {
      // The high four bits come first: the byte 0x4A splits into 4 and 10 and is written as "4A".
      Text.push_back(Digits[buf[i] >> 4]);
      Text.push_back(Digits[buf[i] & 15]);
    }
    left -= n;
  }
}

namespace {
// Gives 0 to 15 for a digit in either case: 'a' is 97, becomes 65, which is 'A', and gives 10. Any
// other character, such as 'g' or a space, raises EConvertError.
Integer HexDigit(Char c) {
  if (c >= u'a' && c <= u'z') c = Char(c - 32);
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  throw EConvertError(u"No Hex-Number");
}

std::vector<Byte> HexBytes(const String& Text) {
  // The division drops an odd last digit: "4A7" gives one byte, 4 * 16 + 10 = 74, and the 7 is not
  // even checked.
  std::vector<Byte> out(Text.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = Byte(HexDigit(Text[2 * i]) * 16 + HexDigit(Text[2 * i + 1]));
  return out;
}
}  // namespace

void HexTextToStream(const String& Text, TStream* Stream) {
  const std::vector<Byte> bytes = HexBytes(Text);  // all or nothing
  // Empty text leaves an empty stream. Otherwise the position ends behind the last byte written,
  // so a caller that reads the result has to rewind.
  if (auto* m = dynamic_cast<TMemoryStream*>(Stream)) m->Clear();
  else Stream->SetSize(0);
  if (!bytes.empty()) Stream->WriteBuffer(bytes.data(), Int64(bytes.size()));
}

// ---- INI ----------------------------------------------------------------------------------

void TGDIPFill::SaveToFile(const String& FileName, const String& Section) {
  TIniFile ini(FileName);
  SaveToFile(&ini, Section);
}

void TGDIPFill::LoadFromFile(const String& FileName, const String& Section) {
  TIniFile ini(FileName);
  LoadFromFile(&ini, Section);
}


// Writes the fields as they are, colours and enumerations as plain integers, under key names that
// LoadFromFile must match. A key added here needs its counterpart there, with the current value as
// the fallback, so that files without it still load.
void TGDIPFill::SaveToFile(TCustomIniFile* Ini, const String& S) {
  Ini->WriteInteger(S, u"Color", FColor);
  Ini->WriteInteger(S, u"ColorTo", FColorTo);
  Ini->WriteInteger(S, u"ColorMirror", FColorMirror);
  Ini->WriteInteger(S, u"ColorMirrorTo", FColorMirrorTo);
  Ini->WriteInteger(S, u"GradientType", FGradientType);
  Ini->WriteInteger(S, u"GradientMirrorType", FGradientMirrorType);
  Ini->WriteInteger(S, u"HatchStyle", FHatchStyle);
  Ini->WriteInteger(S, u"HatchStyleMirror", FHatchStyleMirror);
  Ini->WriteInteger(S, u"BackGroundPictureMode", FBackGroundPictureMode);
  Ini->WriteInteger(S, u"BackGroundPicturePosition", FBackGroundPicturePosition);
  Ini->WriteInteger(S, u"BackGroundPictureLeft", FBackGroundPictureLeft);
  Ini->WriteInteger(S, u"BackGroundPictureTop", FBackGroundPictureTop);
  Ini->WriteInteger(S, u"PicturePosition", FPicturePosition);
  Ini->WriteInteger(S, u"PictureLeft", FPictureLeft);
  Ini->WriteInteger(S, u"PictureTop", FPictureTop);
  Ini->WriteInteger(S, u"PictureWidth", FPictureWidth);
  Ini->WriteInteger(S, u"PictureHeight", FPictureHeight);
  Ini->WriteInteger(S, u"Opacity", FOpacity);
  Ini->WriteInteger(S, u"OpacityTo", FOpacityTo);
  Ini->WriteInteger(S, u"OpacityMirror", FOpacityMirror);
  Ini->WriteInteger(S, u"OpacityMirrorTo", FOpacityMirrorTo);
  Ini->WriteInteger(S, u"BorderColor", FBorderColor);
  Ini->WriteInteger(S, u"BorderOpacity", FBorderOpacity);
  Ini->WriteInteger(S, u"BorderWidth", FBorderWidth);
  Ini->WriteInteger(S, u"Rounding", FRounding);
  Ini->WriteInteger(S, u"RoundingType", FRoundingType);
  Ini->WriteInteger(S, u"ShadowOffset", FShadowOffset);
  Ini->WriteInteger(S, u"ShadowColor", FShadowColor);
  Ini->WriteInteger(S, u"Angle", FAngle);
  Ini->WriteInteger(S, u"Glow", FGlow);
  Ini->WriteInteger(S, u"GlowGradientColor", FGlowGradientColor);
  Ini->WriteInteger(S, u"GlowRadialColor", FGlowRadialColor);
  String text;
  TMemoryStream ms;
  FPicture->SaveToStream(&ms);
  StreamToHexText(&ms, text);
  Ini->WriteString(S, u"Picture", text);
  // The length in hexadecimal characters, not in bytes: a 10-byte picture stores 20. LoadFromFile
  // reads this number first and takes 0 to mean that there is no picture.
  Ini->WriteInteger(S, u"PictureSize", Integer(text.size()));
  // A second stream is needed: ms stands at its end with the first picture still in it, and
  // StreamToHexText would convert both.
  TMemoryStream bs;
  FBackGroundPicture->SaveToStream(&bs);
  StreamToHexText(&bs, text);
  Ini->WriteString(S, u"BackgroundPicture", text);
  Ini->WriteInteger(S, u"BackgroundPictureSize", Integer(text.size()));
  // "PictureSize" holds the picture text's length, so the size mode has a key of its own.
  Ini->WriteInteger(S, u"PictureSizeMode", FPictureSize);
}

// A missing key gives back the current value, so a partial section changes only what it names.
// Fields are set directly and not through their setters, with one Changed() at the end for the
// whole load.
void TGDIPFill::LoadFromFile(TCustomIniFile* Ini, const String& S) {
  auto rd = [&](const char16_t* Key, Integer Current) { return Ini->ReadInteger(S, Key, Current); };
  // An enumeration keeps the low byte of what is read; a value outside its range (a hand-edited
  // or foreign file) keeps the current one.
  auto rdEnum = [&](const char16_t* Key, auto Current, Integer Last) {
    // The low byte is never negative, so only the upper bound needs a test. For a hatch style,
    // whose last value is 52, a stored 300 becomes 44 and is taken, while -1 becomes 255 and keeps
    // the current style.
    const Integer v = Byte(rd(Key, Integer(Current)));
    return v <= Last ? decltype(Current)(v) : Current;
  };
  // Everything is read and checked before anything changes, so a bad picture text leaves the
  // fill as it was.
  auto pictureBytes = [&](const char16_t* SizeKey, const char16_t* TextKey, bool& Present) {
    // When the size key is missing or not positive, the text is not read at all and the fill keeps
    // the picture it has.
    const Integer n = rd(SizeKey, 0);
    Present = n > 0;
    if (!Present) return std::vector<Byte>();
    String text = Ini->ReadString(S, TextKey, String());
    // Text longer than the stored length is cut, and shorter text is taken as it is. With a size
    // of 20, 24 characters become 20 and give 10 bytes.
    if (Integer(text.size()) > n) text.resize(size_t(n));
    return HexBytes(text);
  };
  bool hasPicture = false, hasBack = false;
  const std::vector<Byte> picture = pictureBytes(u"PictureSize", u"Picture", hasPicture);
  const std::vector<Byte> back = pictureBytes(u"BackgroundPictureSize", u"BackgroundPicture", hasBack);

  FColor = rd(u"Color", FColor);
  FColorTo = rd(u"ColorTo", FColorTo);
  FColorMirror = rd(u"ColorMirror", FColorMirror);
  FColorMirrorTo = rd(u"ColorMirrorTo", FColorMirrorTo);
  // The last argument of each rdEnum call is the highest value accepted; an enumeration value
  // added behind it would be refused on loading until this bound is moved as well.
  FGradientType = rdEnum(u"GradientType", FGradientType, gtNone);
  FGradientMirrorType = rdEnum(u"GradientMirrorType", FGradientMirrorType, gtNone);
  FHatchStyle = rdEnum(u"HatchStyle", FHatchStyle, HatchStyleMax);
  FHatchStyleMirror = rdEnum(u"HatchStyleMirror", FHatchStyleMirror, HatchStyleMax);
  FBackGroundPictureMode = rdEnum(u"BackGroundPictureMode", FBackGroundPictureMode, pmOutsideFill);
  FBackGroundPicturePosition = rdEnum(u"BackGroundPicturePosition", FBackGroundPicturePosition, ppCustom);
  FBackGroundPictureLeft = rd(u"BackGroundPictureLeft", FBackGroundPictureLeft);
  FBackGroundPictureTop = rd(u"BackGroundPictureTop", FBackGroundPictureTop);
  FPicturePosition = rdEnum(u"PicturePosition", FPicturePosition, ppCustom);
  FPictureLeft = rd(u"PictureLeft", FPictureLeft);
  FPictureTop = rd(u"PictureTop", FPictureTop);
  FPictureWidth = rd(u"PictureWidth", FPictureWidth);
  FPictureHeight = rd(u"PictureHeight", FPictureHeight);
  // The opacities keep the low byte without a range check: 256 becomes 0 and 300 becomes 44.
  FOpacity = Byte(rd(u"Opacity", FOpacity));
  FOpacityTo = Byte(rd(u"OpacityTo", FOpacityTo));
  FOpacityMirror = Byte(rd(u"OpacityMirror", FOpacityMirror));
  FOpacityMirrorTo = Byte(rd(u"OpacityMirrorTo", FOpacityMirrorTo));
  FBorderColor = rd(u"BorderColor", FBorderColor);
  FBorderOpacity = Byte(rd(u"BorderOpacity", FBorderOpacity));
  FBorderWidth = rd(u"BorderWidth", FBorderWidth);
  FRounding = rd(u"Rounding", FRounding);
  FRoundingType = rdEnum(u"RoundingType", FRoundingType, rtRight);
  FShadowOffset = rd(u"ShadowOffset", FShadowOffset);
  FShadowColor = rd(u"ShadowColor", FShadowColor);
  FAngle = rd(u"Angle", FAngle);
  FGlow = rdEnum(u"Glow", FGlow, gmRadialGradient);
  FGlowGradientColor = rd(u"GlowGradientColor", FGlowGradientColor);
  FGlowRadialColor = rd(u"GlowRadialColor", FGlowRadialColor);
  FPictureSize = rdEnum(u"PictureSizeMode", FPictureSize, psCustom);
  ++FUpdateCount;
  if (hasPicture) {
    TMemoryStream ms;
    if (!picture.empty()) ms.WriteBuffer(picture.data(), Int64(picture.size()));
    // WriteBuffer leaves the position behind the last byte; without the rewind LoadFromStream
    // would start at the end and find nothing.
    ms.SetPosition(0);
    FPicture->LoadFromStream(&ms);
  }
  if (hasBack) {
    TMemoryStream ms;
    if (!back.empty()) ms.WriteBuffer(back.data(), Int64(back.size()));
    ms.SetPosition(0);
    FBackGroundPicture->LoadFromStream(&ms);
  }
  --FUpdateCount;
  Changed();
}

// ---- Clipboard ----------------------------------------------------------------------------

void WriteFillToStream(TStream* Stream, TGDIPFill* Fill) {
  Assert(Fill != nullptr);
  // The fill is written as the SaveObject property of a temporary TSaver, which serves as the root
  // component of the stream. ReadFillFromStream builds the same wrapper, so the two must change
  // together.
  TSaver saver(nullptr);
  saver.SetSaveObject(Fill);
  WriteComponentToStream(Stream, &saver);
}

void ReadFillFromStream(TStream* Stream, TGDIPFill* Fill) {
  Assert(Fill != nullptr);
  TSaver saver(nullptr);
  // The fill goes into the saver before the read, so that the nested values have an object to go
  // into. Properties the stream leaves out keep what Fill held.
  saver.SetSaveObject(Fill);
  ReadComponentFromStream(Stream, &saver);
}

// Puts the stream form of WriteFillToStream on the clipboard, which LoadFromClipBoard reads back.
// RegisterFillUnit must have run first, for the format number as well as for the published
// properties.
void TGDIPFill::SaveToClipBoard() {
  TMemoryStream ms;
  WriteFillToStream(&ms, this);
  const std::vector<Byte> bytes(static_cast<const Byte*>(ms.Memory()), static_cast<const Byte*>(ms.Memory()) + ms.Size());
  // Registered clipboard formats lie between 0xC000 and 0xFFFF, so the cast to Word loses nothing.
  Clipboard()->SetAsBytes(Word(GDIPFillClipboardFormat()), bytes);
}

void TGDIPFill::LoadFromClipBoard() {
  // Without this format on the clipboard the fill stays unchanged, as it does when the block turns
  // out empty.
  if (!Clipboard()->HasFormat(Word(GDIPFillClipboardFormat()))) return;
  const std::vector<Byte> bytes = Clipboard()->AsBytes(Word(GDIPFillClipboardFormat()));
  if (bytes.empty()) return;
  TMemoryStream ms;
  ms.WriteBuffer(bytes.data(), Int64(bytes.size()));
  ms.SetPosition(0);
  // The stream leaves out what equals a new fill's value: it is read into a new fill, which
  // this one then takes whole (and a stream that cannot be read changes nothing).
  TGDIPFill pasted;
  ReadFillFromStream(&ms, &pasted);
  Assign(&pasted);
}

// ---- Registration -------------------------------------------------------------------------

void RegisterFillUnit() {
  RegisterGdiPlusPictureClasses();
  using F = TGDIPFill;
  // Tells the streaming code which properties a fill has and when to leave one out. A property
  // equal to its Default is not written, and a paste then relies on a new TGDIPFill holding that
  // value, so the two must change together: an Opacity of 255 is not stored, and the new fill
  // supplies the 255. Properties marked NoDefault are written whatever their value.
  RegisterClassProps<F>([](TPropRegistrar<F>& r) {
    // Attaches the colour type in one place for the colour properties and returns the entry, so
    // that each call can still add its own default.
    auto color = [&](const char16_t* Name, TColor (F::*Get)() const, void (F::*Set)(TColor)) {
      return r.Property(Name, Get, Set).Type(ColorTypeInfo());
    };
    color(u"Color", &F::Color, &F::SetColor).Default(Integer(0xC0C0C0));
    color(u"ColorTo", &F::ColorTo, &F::SetColorTo).Default(Integer(0x808080));
    color(u"ColorMirror", &F::ColorMirror, &F::SetColorMirror).NoDefault();
    color(u"ColorMirrorTo", &F::ColorMirrorTo, &F::SetColorMirrorTo).NoDefault();
    r.Property(u"GradientType", &F::GradientType, &F::SetGradientType).NoDefault();
    r.Property(u"GradientMirrorType", &F::GradientMirrorType, &F::SetGradientMirrorType).NoDefault();
    // GpHatchStyle is an enumeration of GDI+ itself, so the property passes through an integer
    // with a cast each way, the same number the INI form stores.
    r.Property(u"HatchStyle", [](F* f) { return Integer(f->HatchStyle()); },
               [](F* f, Integer v) { f->SetHatchStyle(GpHatchStyle(v)); })
        .Default(0);
    r.Property(u"HatchStyleMirror", [](F* f) { return Integer(f->HatchStyleMirror()); },
               [](F* f, Integer v) { f->SetHatchStyleMirror(GpHatchStyle(v)); })
        .Default(0);
    r.Property(u"BackGroundPictureAspectRatio", &F::BackGroundPictureAspectRatio, &F::SetBackGroundPictureAspectRatio)
        .Default(false);
    r.Property(u"BackGroundPictureMode", &F::BackGroundPictureMode, &F::SetBackGroundPictureMode).Default(pmOutsideFill);
    r.Property(u"BackGroundPicture", &F::BackGroundPicture, &F::SetBackGroundPicture);
    r.Property(u"BackGroundPicturePosition", &F::BackGroundPicturePosition, &F::SetBackGroundPicturePosition)
        .Default(ppTopLeft);
    r.Property(u"BackGroundPictureLeft", &F::BackGroundPictureLeft, &F::SetBackGroundPictureLeft).Default(0);
    r.Property(u"BackGroundPictureTop", &F::BackGroundPictureTop, &F::SetBackGroundPictureTop).Default(0);
    r.Property(u"BackGroundPictureAspectMode", &F::BackGroundPictureAspectMode, &F::SetBackGroundPictureAspectMode)
        .Default(pmStretch);
    r.Property(u"Picture", &F::Picture, &F::SetPicture);
    r.Property(u"PicturePosition", &F::PicturePosition, &F::SetPicturePosition).Default(ppTopLeft);
    r.Property(u"PictureLeft", &F::PictureLeft, &F::SetPictureLeft).Default(0);
    r.Property(u"PictureTop", &F::PictureTop, &F::SetPictureTop).Default(0);
    // Here the name means the size mode, which the INI form keeps under "PictureSizeMode".
    r.Property(u"PictureSize", &F::PictureSize, &F::SetPictureSize).Default(psOriginal);
    r.Property(u"PictureWidth", &F::PictureWidth, &F::SetPictureWidth).Default(50);
    r.Property(u"PictureHeight", &F::PictureHeight, &F::SetPictureHeight).Default(50);
    r.Property(u"PictureAspectRatio", &F::PictureAspectRatio, &F::SetPictureAspectRatio).Default(false);
    r.Property(u"PictureAspectMode", &F::PictureAspectMode, &F::SetPictureAspectMode).Default(pmStretch);
    r.Property(u"Opacity", &F::Opacity, &F::SetOpacity).Default(255);
    r.Property(u"OpacityTo", &F::OpacityTo, &F::SetOpacityTo).Default(255);
    r.Property(u"OpacityMirror", &F::OpacityMirror, &F::SetOpacityMirror).Default(255);
    r.Property(u"OpacityMirrorTo", &F::OpacityMirrorTo, &F::SetOpacityMirrorTo).Default(255);
    color(u"BorderColor", &F::BorderColor, &F::SetBorderColor).NoDefault();
    r.Property(u"BorderOpacity", &F::BorderOpacity, &F::SetBorderOpacity).Default(255);
    r.Property(u"BorderWidth", &F::BorderWidth, &F::SetBorderWidth).Default(1);
    r.Property(u"Rounding", &F::Rounding, &F::SetRounding).NoDefault();
    r.Property(u"RoundingType", &F::RoundingType, &F::SetRoundingType).Default(rtBoth);
    color(u"ShadowColor", &F::ShadowColor, &F::SetShadowColor).Default(Integer(0x808080));
    r.Property(u"ShadowOffset", &F::ShadowOffset, &F::SetShadowOffset).NoDefault();
    r.Property(u"ShadowType", &F::ShadowType, &F::SetShadowType).Default(stRightBottom);
    r.Property(u"Angle", &F::Angle, &F::SetAngle).Default(0);
    r.Event(u"OnChange", &F::OnChange);
    r.Property(u"Glow", &F::Glow, &F::SetGlow).NoDefault();
    color(u"GlowGradientColor", &F::GlowGradientColor, &F::SetGlowGradientColor).Default(Integer(0xFFFFFF));
    color(u"GlowRadialColor", &F::GlowRadialColor, &F::SetGlowRadialColor).Default(Integer(0xFFFFFF));
  });
  // SaveObject is the saver's link to the fill: without it the stream would hold a bare saver and
  // none of the fill's values.
  RegisterClassProps<TSaver>([](TPropRegistrar<TSaver>& r) {
    r.Property(u"SaveObject", &TSaver::SaveObject, &TSaver::SetSaveObject);
  });
  RegisterClasses({TGDIPFill::StaticClass(), TSaver::StaticClass()});
  // Windows gives the same number to every program that registers this name in a session, so they
  // can exchange fills. The test keeps the number on a repeated call, and after a failure, which
  // returns 0, the next call tries again.
  if (!ClipboardFormat) ClipboardFormat = RegisterClipboardFormat(u"GDI+ Fill");
}
