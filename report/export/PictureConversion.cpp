/*
 * Draws a graphic at its own size onto a fresh target of the chosen format, then saves that target
 * at the stream's current position. PNG and 24-bit BMP start from a key-coloured canvas, JPEG and
 * GIF go through a plain bitmap, and EMF and WMF share one metafile recorder. Saving to a file
 * takes the same stream path and commits only after it returns.
 */
#include "report/export/PictureConversion.h"

#include <memory>

#include "report/export/GifEncoder.h"

namespace {

void FillWithKey(TCanvas* Canvas, Integer W, Integer H) {
  Canvas->Brush()->SetColor(PictureTransparentKey);
  Canvas->FillRect(TRect(0, 0, W, H));
}

// The graphic recorded into a metafile of its size; the recording ends before it is saved.
void SaveAsMetafile(TGraphic* Graphic, TStream* Stream, bool Enhanced) {
  auto mf = std::make_unique<TMetafile>();
  mf->SetWidth(Graphic->Width());
  mf->SetHeight(Graphic->Height());
  mf->SetEnhanced(Enhanced);
  {
    // The inner block destroys the canvas before the save, and that destruction is what completes
    // the recording in mf.
    TMetafileCanvas canvas(mf.get(), nullptr);
    canvas.Draw(0, 0, Graphic);
  }
  mf->SaveToStream(Stream);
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
    case gpWMF: SaveAsMetafile(Graphic, Stream, Type == gpEMF); break;
    case gpJPG: {
      auto bmp = std::make_unique<TBitmap>(w, h);
      // No key fill here: JPEG has no transparency, so the key would show as an ordinary colour.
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
  auto file = std::make_unique<TSafeFileStream>(FileName);
  SaveGraphicAs(Graphic, file.get(), Type);
  // An exception above skips this line, so the stream is destroyed uncommitted.
  file->Commit();
}
