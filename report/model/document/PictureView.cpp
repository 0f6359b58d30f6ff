/*
 * Fills a picture view from a linked file, a data field or a stream and draws it on a canvas.
 * GetData picks the source for the current copy, the loaders tell the kind of picture by file
 * extension or first bytes, and the result ends up in FPicture. Changes come back through
 * FPicture's OnChange to HandlePictureChange, which drops the old identity, refits the size and
 * raises FPictureChanged. Diff reads that flag to hand a new picture to the preview pages, so
 * loading has to come before it. When reading fails, GetData clears the picture and reports a
 * Persian sentence chosen from the exception's text.
 */
#include "report/model/document/PictureView.h"
#include "report/model/document/PictureRefusal.h"

#include "platform/graphics/GdiGuards.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/EngineInterfaces.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportUtils.h"
#include "report/model/base/StringTable.h"
#include "report/model/document/ViewProperties.h"

TESSOR_IMPLEMENT_CLASS(TfrxPictureView, TfrxView)

TfrxPictureView::TfrxPictureView(TComponent* AOwner)
    : TfrxView(AOwner), FPicture(std::make_unique<TPicture>()) {
  FComponentStyle.Exclude(csDefaultDiff);
  SetColor(clWhite);
  // The handler captures this, so it must not stay attached longer than the view lives; the
  // destructor takes it off.
  FPicture->OnChange = [this](TObject*) { HandlePictureChange(); };
}

// The body runs before the members are destroyed, so a change raised while FPicture goes away
// cannot call into a half destroyed view.
TfrxPictureView::~TfrxPictureView() { FPicture->OnChange = nullptr; }

String TfrxPictureView::GetDescription() const { return ResourceTable()->Get(u"obPicture"); }

// The size is taken at the moment of the call; HandlePictureChange calls this again with the
// current flag so that a new picture resizes the view too. Without a graphic only the flag is kept
// and the bounds stay.
void TfrxPictureView::SetAutoSize(bool Value) {
  FAutoSize = Value;
  if (Value && FPicture->Graphic()) {
    SetWidth(FPicture->Width());
    SetHeight(FPicture->Height());
  }
}

// Replaces whatever fill was set: a yellow view made transparent and then opaque again comes back
// white.
void TfrxPictureView::SetTransparent(bool Value) {
  FTransparent = Value;
  SetColor(Value ? clNone : clWhite);
}

// SetLoadedGraphic may run this a second time for one change; that only repeats the same
// assignments.
void TfrxPictureView::HandlePictureChange() {
  FPictureIdentity = 0;
  SetAutoSize(FAutoSize);
  FPictureChanged = true;
}

namespace {

constexpr Integer E_INVALIDARG_RESULT = Integer(0x80070057u);

// The length test comes first so that short data is never read past its end.
bool Starts(const Byte* b, size_t n, std::initializer_list<Byte> Bytes) {
  if (n < Bytes.size()) return false;
  size_t i = 0;
  for (Byte x : Bytes)
    if (b[i++] != x) return false;
  return true;
}

// Lowest byte first, whatever the machine's own order: D7 CD C6 9A gives 0x9AC6CDD7.
Cardinal Dword(const Byte* b) {
  return Cardinal(b[0]) | Cardinal(b[1]) << 8 | Cardinal(b[2]) << 16 | Cardinal(b[3]) << 24;
}

// The graphic class the bytes belong to, nullptr when they are of no kind known here.
TClass SniffGraphicClass(const Byte* b, size_t r) {
  // r counts all the remaining data, while b holds at most its first 128 bytes. The furthest byte
  // read here is b[43], under the 108 byte test, so the buffer covers each test.
  if (r >= 14 && Starts(b, r, {'B', 'M'})) return TBitmap::StaticClass();
  if (r >= 2 && Starts(b, r, {0xFF, 0xD8})) return TJPEGImage::StaticClass();
  if (r >= 8 && Starts(b, r, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}))
    return TPngImage::StaticClass();
  if (r >= 22 && Dword(b) == 0x9AC6CDD7u) return TMetafile::StaticClass();
  if (r >= 108 && Dword(b + 40) == 0x464D4520u) return TMetafile::StaticClass();
  // The metafile form the drawing layer writes.
  if (r >= 8 && Starts(b, r, {'T', 'E', 'M', 'F'})) return TMetafile::StaticClass();
  // The weakest test, so it comes last: it asks only that bytes 2 and 3 make 0 or 1. An enhanced
  // metafile begins 01 00 00 00 and would pass as an icon if this stood higher.
  if (r >= 6 && (Word(b[2]) | Word(b[3]) << 8) < 2) return TIcon::StaticClass();
  return nullptr;
}

}  // namespace

Integer TfrxPictureView::LoadPictureFromStream(TStream* s, bool ResetStreamPos) {
  Int64 start = ResetStreamPos ? 0 : s->Position();
  s->SetPosition(start);
  const Int64 size = s->Size();
  // Nothing left to read counts as an unknown kind, which is how an empty data field arrives here.
  if (size - start <= 0) {
    FPicture->SetGraphic(nullptr);
    return E_INVALIDARG_RESULT;
  }
  // A wrapper of 1, 0x0100 and the length of what follows is skipped.
  if (size - start >= 8) {
    Byte head[8];
    s->ReadBuffer(head, 8);
    // With start at 0, a stream of 108 bytes beginning 01 00 00 01 64 00 00 00 is wrapped: the
    // length 0x64 is 100, which is 108 - 8. The picture then starts at byte 8.
    const bool wrapper = head[0] == 1 && head[1] == 0 && head[2] == 0 && head[3] == 1 &&
                         Int64(Dword(head + 4)) == size - 8;
    if (wrapper)
      start += 8;
    // Reading the head moved the stream by 8, so the position is set again whether or not a
    // wrapper was found.
    s->SetPosition(start);
  }
  const Int64 remaining = size - start;
  // A wrapper around nothing leaves remaining at 0; no test passes on an empty head and the answer
  // is the error code.
  std::vector<Byte> head(size_t(std::min<Int64>(remaining, 128)));
  s->ReadBuffer(head.data(), Int64(head.size()));
  s->SetPosition(start);
  TClass cls = SniffGraphicClass(head.data(), size_t(remaining));
  if (!cls) {
    FPicture->SetGraphic(nullptr);
    return E_INVALIDARG_RESULT;
  }
  // The data is read into a separate graphic first, so an exception from LoadFromStream leaves
  // FPicture untouched.
  std::unique_ptr<TGraphic> graphic = CreateGraphic(cls);
  graphic->LoadFromStream(s);
  SetLoadedGraphic(graphic.get());
  return 0;
}

void TfrxPictureView::SetLoadedGraphic(TGraphic* Graphic) {
  FPicture->SetGraphic(Graphic);
  // For a PNG the change handler is run by hand, so identity, size and the changed flag are up to
  // date whatever SetGraphic has reported.
  if (FPicture->Graphic() && FPicture->Graphic()->Is<TPngImage>()) HandlePictureChange();
}

void TfrxPictureView::LoadPictureFromFile(const String& FileName) {
  String why;
  // Only EInvalidGraphic leads on to the test by content; other exceptions, such as a file that
  // will not open, go straight to the caller.
  if (GraphicClassForExtension(ExtractFileExt(FileName))) {
    try {
      FPicture->LoadFromFile(FileName);
      return;
    } catch (const EInvalidGraphic& e) {
      // The extension may lie: what the bytes hold decides below. If they hold nothing known,
      // the reader of the file's kind said best what is wrong.
      why = e.Message();
    }
  }
  TMemoryStream stream;
  stream.LoadFromFile(FileName);
  if (LoadPictureFromStream(&stream, true) != 0)
    throw EInvalidGraphic(why.empty() ? String(u"The file holds no picture of a known kind") : why);
}

namespace {

// One fragment found anywhere in the reason is enough.
bool Says(const String& Reason, std::initializer_list<const char16_t*> Words) {
  for (const char16_t* w : Words)
    if (Reason.find(w) != String::npos) return true;
  return false;
}

// U+2066 and U+2069 open and close a left-to-right isolate, so a path keeps its order inside the
// right-to-left sentence.
String LeftToRight(const String& Text) { return u"\u2066" + Text + u"\u2069"; }

}  // namespace

String PictureRefusalText(const String& Picture, const String& Source, const String& Reason) {
  // Damaged is the answer when no fragment below matches. The groups are tried in order and the
  // first match wins; "the data holds no picture of a known kind" falls to the second. The
  // fragments must follow the wording of the messages thrown by the readers.
  String why = u"پرونده تصویر آسیب دیده یا نامعتبر است.";
  if (Says(Reason, {u"pixels in", u"too large", u"more than", u"far more", u"draws more", u"too little data",
                    u"ذخیره‌شدنی", u"پیکسل در", u"پرکار", u"بیش از اندازه", u"بیش از آنچه"}))
    why = u"تصویر بیش از اندازهٔ پرونده‌اش بزرگ یا پرکار است.";
  else if (Says(Reason, {u"known kind", u"of a kind", u"not supported", u"no picture", u"نوعی شناخته"}))
    why = u"نوع این تصویر برای برنامه شناخته نیست.";
  else if (Says(Reason, {u"Cannot open file", u"Cannot read file", u"No such file", u"Permission denied"}))
    why = u"پرونده تصویر باز نشد.";
  const String name = u"«" + LeftToRight(Picture) + u"»";
  if (Source.empty()) return u"تصویر " + name + u" نشان داده نمی‌شود: " + why;
  return u"تصویر " + name + u" از «" + LeftToRight(Source) + u"» خوانده نشد: " + why;
}

void TfrxPictureView::GetData() {
  TfrxView::GetData();
  TfrxReport* report = Report();
  auto fail = [&](const String& Source, const Exception& E) {
    FPicture->SetGraphic(nullptr);
    if (report) report->Errors()->Add(PictureRefusalText(Name(), Source, E.Message()));
  };
  // A file link takes precedence over a data field. Its brackets are expanded in a copy, so
  // FFileLink keeps the expression for the next record.
  if (!FFileLink.empty()) {
    String name = FFileLink;
    if (name.find(u'[') != String::npos) ExpandBracketedText(name);
    if (!FileExists(name)) {
      FPicture->SetGraphic(nullptr);
      return;
    }
    try {
      LoadPictureFromFile(name);
    } catch (const Exception& e) {
      fail(name, e);
    }
  } else if (IsDataField() && DataSet()->IsBlobField(DataField())) {
    TMemoryStream stream;
    try {
      DataSet()->AssignBlobTo(DataField(), &stream);
      // An empty field also gives a nonzero answer, but its stream size is 0, so the view is left
      // empty without an error line.
      if (LoadPictureFromStream(&stream, true) != 0 && stream.Size() > 0)
        throw EInvalidGraphic(u"the data holds no picture of a known kind");
    } catch (const Exception& e) {
      fail(DataField(), e);
    }
  }
}

String TfrxPictureView::Diff(TfrxComponent* AComponent) {
  if (FPictureChanged) {
    // Done before ImageIndex is written below, so an index set by AddPicture gets into the text.
    // Later calls reuse it until the picture changes again.
    if (TfrxReport* report = Report())
      if (TfrxCustomPreviewPages* pages = report->PreviewPages()) pages->AddPicture(this);
    FPictureChanged = false;
  }
  String s = u" " + TfrxView::Diff(AComponent);
  s += u" ImageIndex=\"" + IntToStr(FImageIndex) + u"\"";
  if (FTransparent) s += u" Transparent=\"1\"";
  if (FTransparentColor != clWhite)
    s += u" TransparentColor=\"" + IntToStr(Integer(FTransparentColor)) + u"\"";
  return s;
}

// A null answer is normal and makes Draw play the graphic itself.
TBitmap* TfrxPictureView::ShownPicture(TGraphic* Graphic, const TRect& R) {
  // Only where the ground under the picture is the view's own solid fill: the kept drawing is
  // made on that colour and is then the same pixels as a drawing on the screen.
  if (!FShownPictures || !Graphic->Is<TMetafile>() || IsPrinting() || FTransparent || Color() == clNone ||
      BrushStyle() != bsSolid || R.Right <= R.Left || R.Bottom <= R.Top)
    return nullptr;
  return FShownPictures->ShownPicture(this, R.Right - R.Left, R.Bottom - R.Top, Color());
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
      if (FKeepAspectRatio && pw > 0 && ph > 0) {
        // The smaller scale wins, so the picture fits whole. A 100 by 100 picture in a 200 by 100
        // area has kx 2 and ky 1, so its width becomes 100; centring then moves it right by (200 -
        // 100) / 2 = 50.
        const Extended kx = Extended(FDX) / pw, ky = Extended(FDY) / ph;
        if (ky > kx)
          r.Bottom = r.Top + frxDeviceRound(ph * kx);
        else
          r.Right = r.Left + frxDeviceRound(pw * ky);
        if (FCenter)
          OffsetRect(&r, (FDX + r.Left - r.Right) / 2, (FDY + r.Top - r.Bottom) / 2);
      }
      if (TBitmap* shown = ShownPicture(graphic, r))
        Canvas->Draw(r.Left, r.Top, shown);
      else
        DrawGraphicInRect(Canvas, r, graphic, FTransparentColor, FTransparent, FHightQuality,
                          IsPrinting());
    } else {
      // At its own size, cut to the object.
      TSavedDC saved(Canvas->Handle());
      // Clipped after the DC is saved, and in this block only, so that PaintFrame is not cut by
      // it.
      IntersectClipRect(Canvas->Handle(), FX, FY, FX1, FY1);
      const Integer w = frxDeviceRound(ScaleX * pw), h = frxDeviceRound(ScaleY * ph);
      // The shift is negative for a picture larger than the area: 150 wide in 100 gives -25,
      // cutting both sides equally. Right and Bottom are set afterwards from the moved corner.
      if (FCenter) OffsetRect(&r, (FDX - w) / 2, (FDY - h) / 2);
      r.Right = r.Left + w;
      r.Bottom = r.Top + h;
      DrawGraphicInRect(Canvas, r, graphic, FTransparentColor, FTransparent, FHightQuality,
                        IsPrinting());
    }
  } else if (IsDesigning()) {
    ResourceTable()->ObjectImages()->Draw(Canvas, FX + 1, FY + 2, 3);
  }
  // Painted last so that the picture does not cover the frame.
  PaintFrame();
}

void RegisterPictureProps() {
  // The defaults repeat the field initialisers in the class; change both together.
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
