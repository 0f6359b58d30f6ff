/*
 * Keeps a picture as the undecoded bytes of its image and carries it, with title and notes, in a
 * hint description. Loading and assigning fill one memory stream, GetImageSizes decodes it for the
 * dimensions, and drawing decodes the bytes again. FIsEmpty and the stream size together decide
 * whether there is anything to decode, so code that changes the stream must also keep the flag
 * right. The registration routine at the end publishes the properties and classes by name.
 */
#include "drawing/HintInfo.h"

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Strings.h"

TESSOR_IMPLEMENT_CLASS(TGDIPPicture, TGraphic)
TESSOR_IMPLEMENT_CLASS(TAdvHintInfo, TPersistent)

TGDIPPicture::TGDIPPicture() : FDatastream(std::make_unique<TMemoryStream>()) {}
TGDIPPicture::~TGDIPPicture() = default;

void TGDIPPicture::Assign(TPersistent* Source) {
  // Set before the source is examined, so an unsupported source or a TPicture without a graphic
  // leaves the picture reporting empty, and OnChange does not fire.
  FIsEmpty = true;
  if (!Source) {
    FDatastream->Clear();
    if (OnChange) OnChange(this);
    if (OnClear) OnClear(this);
    return;
  }
  if (auto* p = dynamic_cast<TGDIPPicture*>(Source)) {
    FDatastream->LoadFromStream(p->FDatastream.get());
    FIsEmpty = FDatastream->Size() == 0;
  } else if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    // The bitmap is written to a temporary stream first, so FDatastream receives image bytes here
    // as it does from a file.
    TMemoryStream tmp;
    b->SaveToStream(&tmp);
    FDatastream->LoadFromStream(&tmp);
    FIsEmpty = false;
  } else if (auto* pic = dynamic_cast<TPicture*>(Source)) {
    if (!pic->Graphic()) return;
    TMemoryStream tmp;
    pic->Graphic()->SaveToStream(&tmp);
    FDatastream->LoadFromStream(&tmp);
    FIsEmpty = false;
  } else {
    return;
  }
  if (OnChange) OnChange(this);
  GetImageSizes();
}

void TGDIPPicture::LoadFromStream(TStream* Stream) {
  if (!Stream) return;
  FDatastream->LoadFromStream(Stream);
  FIsEmpty = false;
  GetImageSizes();
  if (OnChange) OnChange(this);
}

void TGDIPPicture::ReadData(TStream* Stream) {
  if (!Stream) return;
  // Takes only what lies between the current position and the end: at position 10 of 50, 40 bytes.
  // OnChange does not fire on this path.
  const Int64 rest = Stream->Size() - Stream->Position();
  TMemoryStream tmp;
  if (rest > 0) tmp.CopyFrom(Stream, rest);
  FDatastream->LoadFromStream(&tmp);
  FIsEmpty = false;  // sizes stay 0 until the next decode
}

void TGDIPPicture::SaveToStream(TStream* Stream) {
  if (Stream) FDatastream->SaveToStream(Stream);
}

void TGDIPPicture::WriteData(TStream* Stream) { SaveToStream(Stream); }

void TGDIPPicture::LoadFromFile(const String& FileName) {
  try {
    FDatastream->LoadFromFile(FileName);
    FIsEmpty = false;
    // Reached only after the bytes have loaded, so a failed load keeps the earlier file name.
    FFileName = FileName;
    if (OnClear) OnClear(this);
    GetImageSizes();
    if (OnChange) OnChange(this);
  } catch (const Exception&) {
    // The error goes no further; callers notice a failed load only by the picture being empty. An
    // Exception raised by the OnClear or OnChange handler ends here as well.
    FIsEmpty = true;
  }
}

// The instance handle is ignored here and in LoadFromResourceID; only the name or number is passed
// on.
void TGDIPPicture::LoadFromResourceName(uintptr_t, const String& ResName) { LoadPictureResource(this, ResName); }

void TGDIPPicture::LoadFromResourceID(uintptr_t, Integer ResID) { LoadPictureResourceID(this, ResID); }

void TGDIPPicture::LoadFromURL(const String& Url) { LoadPictureFromAddress(this, Url); }

// Without bytes nothing is decoded, the result is false and the former width and height stay.
bool TGDIPPicture::GetImageSizes() { return HasBytes() && DecodedImageSize(FDatastream.get(), FWidth, FHeight); }

// Stretched, with the bottom-left colour of a bitmap transparent.
void TGDIPPicture::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (HasBytes()) DrawPictureBytes(ACanvas, FDatastream.get(), Rect, true, FWidth, FHeight);
}

void TGDIPPicture::DrawImage(TGPGraphics* Graphics, Integer X, Integer Y) {
  if (!HasBytes() || !Graphics) return;
  TDecodedImage d(FDatastream.get());
  // Uses the decoded image's own size rather than FWidth and FHeight, which may still be 0 after
  // ReadData. The decoder object must live until the drawing call returns.
  if (d.Image()) Graphics->DrawImageRect(d.Image(), X, Y, Integer(d.Image()->GetWidth()), Integer(d.Image()->GetHeight()));
}

void TGDIPPicture::DrawImageRect(TGPGraphics* Graphics, Integer X, Integer Y, Integer W, Integer H) {
  if (!HasBytes() || !Graphics) return;
  TDecodedImage d(FDatastream.get());
  if (d.Image()) Graphics->DrawImageRect(d.Image(), X, Y, W, H);
}

// Both owned objects exist from construction on, so Assign and the setters use them without a null
// check.
TAdvHintInfo::TAdvHintInfo() : FPicture(std::make_unique<TGDIPPicture>()), FNotes(std::make_unique<TStringList>()) {}
TAdvHintInfo::~TAdvHintInfo() = default;

void TAdvHintInfo::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TAdvHintInfo*>(Source);
  // A null source or one of another class is ignored and leaves the hint unchanged.
  if (!s) return;
  FTitle = s->FTitle;
  FNotes->Assign(s->FNotes.get());
  FShowHelp = s->FShowHelp;
  // Copies the picture's contents, not the pointer, so both hints keep their own object; the
  // target picture's events fire as in any assignment.
  FPicture->Assign(s->FPicture.get());
  FWideTitle = s->FWideTitle;
  FWideNotes = s->FWideNotes;
}

bool TAdvHintInfo::IsEmpty() const { return FTitle.empty() && FNotes->Text().empty(); }

void RegisterHintInfoClasses() {
  RegisterClassProps<TGDIPPicture>([](TPropRegistrar<TGDIPPicture>& r) { r.Event(u"OnClear", &TGDIPPicture::OnClear); });
  RegisterClassProps<TAdvHintInfo>([](TPropRegistrar<TAdvHintInfo>& r) {
    r.Property(u"Title", &TAdvHintInfo::Title, &TAdvHintInfo::SetTitle);
    r.Property(u"Notes", &TAdvHintInfo::Notes, &TAdvHintInfo::SetNotes);
    r.Property(u"Picture", &TAdvHintInfo::Picture, &TAdvHintInfo::SetPicture);
    // The declared default must match the initial value of FShowHelp; change both together.
    r.Property(u"ShowHelp", &TAdvHintInfo::ShowHelp, &TAdvHintInfo::SetShowHelp).Default(false);
  });
  RegisterClasses({TGDIPPicture::StaticClass(), TAdvHintInfo::StaticClass()});
}
