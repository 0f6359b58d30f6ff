#include "report/export/PictureConversion.h"

#include <memory>

#include "report/export/GifEncoder.h"

namespace {

void FillWithKey(TCanvas* Canvas, Integer W, Integer H) {
  Canvas->Brush()->SetColor(PictureTransparentKey);
  Canvas->FillRect(TRect(0, 0, W, H));
}

[[noreturn]] void RefuseMetafile(TfrxPictureType Type) {
  throw EInvalidGraphicOperation(Type == gpEMF
                                     ? u"Saving a picture as EMF (enhanced metafile) is not supported"
                                     : u"Saving a picture as WMF (Windows metafile) is not supported");
}

}  // namespace

String PictureTypeExtension(TfrxPictureType Type) {
  switch (Type) {
    case gpPNG: return u"png";
    case gpBMP: return u"bmp";
    case gpEMF: return u"emf";
    case gpWMF: return u"wmf";
    case gpJPG: return u"jpg";
    case gpGIF: return u"gif";
  }
  return String();
}

void SaveGraphicAs(TGraphic* Graphic, TStream* Stream, TfrxPictureType Type) {
  const Integer w = Graphic->Width(), h = Graphic->Height();
  switch (Type) {
    case gpPNG: {
      auto png = std::make_unique<TPngImage>();
      png->SetSize(w, h);
      png->SetTransparentColor(PictureTransparentKey);
      FillWithKey(png->Canvas(), w, h);
      png->Canvas()->Draw(0, 0, Graphic);
      png->SaveToStream(Stream);
      break;
    }
    case gpBMP: {
      auto bmp = std::make_unique<TBitmap>(w, h);
      bmp->SetPixelFormat(pf24bit);
      bmp->SetTransparentColor(PictureTransparentKey);
      FillWithKey(bmp->Canvas(), w, h);
      bmp->Canvas()->Draw(0, 0, Graphic);
      bmp->SaveToStream(Stream);
      break;
    }
    case gpEMF:
    case gpWMF: RefuseMetafile(Type);
    case gpJPG: {
      auto bmp = std::make_unique<TBitmap>(w, h);
      bmp->Canvas()->Draw(0, 0, Graphic);
      auto jpg = std::make_unique<TJPEGImage>();
      jpg->SetCompressionQuality(90);
      jpg->Assign(bmp.get());
      jpg->SaveToStream(Stream);
      break;
    }
    case gpGIF: {
      auto bmp = std::make_unique<TBitmap>(w, h);
      bmp->Canvas()->Draw(0, 0, Graphic);
      WriteGIF(Stream, bmp.get());
      break;
    }
  }
}

void SavePictureToFile(TGraphic* Graphic, const String& FileName, TfrxPictureType Type) {
  // Refused before the file is touched, so no empty file is left behind.
  if (Type == gpEMF || Type == gpWMF) RefuseMetafile(Type);
  auto file = std::make_unique<TSafeFileStream>(FileName);
  SaveGraphicAs(Graphic, file.get(), Type);
  file->Commit();
}
