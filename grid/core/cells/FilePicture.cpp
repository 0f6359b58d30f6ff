#include "grid/core/cells/FilePicture.h"

TESSOR_IMPLEMENT_CLASS(TFilePicture, TPersistent)

void TFilePicture::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TFilePicture*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  FFilename = s->FFilename;
  FWidth = s->FWidth;
  FHeight = s->FHeight;
}

void TFilePicture::SetFilename(const String& Value) {
  FFilename = Value;
  FWidth = FHeight = 0;
  if (Value.empty()) return;
  try {
    TPicture pic;
    pic.LoadFromFile(Value);
    FWidth = pic.Width();
    FHeight = pic.Height();
  } catch (const Exception&) {
    // A missing or unreadable file: the name is kept, the picture has no size.
  }
}

void TFilePicture::DrawPicture(TCanvas* Canvas, const TRect& Rect) {
  if (FFilename.empty() || !Canvas) return;
  TPicture pic;
  try {
    pic.LoadFromFile(FFilename);
  } catch (const Exception&) {
    return;  // painting never fails on a file that went away or went bad
  }
  if (pic.Graphic() && !pic.Graphic()->Empty()) Canvas->StretchDraw(Rect, pic.Graphic());
}

void RegisterFilePictureProps() {
  RegisterClassProps<TFilePicture>([](TPropRegistrar<TFilePicture>& r) {
    r.Property(u"Filename", &TFilePicture::Filename, &TFilePicture::SetFilename);
    r.Property(u"Height", &TFilePicture::Height);
    r.Property(u"Width", &TFilePicture::Width);
  });
}
