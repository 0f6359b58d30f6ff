// TAdvGDIPPicture: a picture that keeps the bytes of its image file and the image GDI+ decodes
// them to, for drawing and measuring; TDecodedImage, the decode step it shares with the other GDI+
// pictures; and the header sniffers that learn a picture's size from its file.
#pragma once

#include <memory>

#include "drawing/GdiPlusWrappers.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/Graphics.h"

// The stored bytes decoded: a GDI+ image over a stream over a global block that the stream
// frees on release. Raises Exception "Could not allocate memory for image" when the block cannot
// be had; Image is null when there are no bytes.
class TDecodedImage {
 public:
  explicit TDecodedImage(TMemoryStream* Data);
  ~TDecodedImage();
  TDecodedImage(const TDecodedImage&) = delete;
  TDecodedImage& operator=(const TDecodedImage&) = delete;
  TGPImage* Image() const { return FImage.get(); }
  IStream* Stream() const { return FStream; }

 private:
  IStream* FStream = nullptr;
  std::unique_ptr<TGPImage> FImage;
};

// Steps the GDI+ pictures (TAdvGDIPPicture here, TGDIPPicture in HintInfo.h) share.
//
// Loads the program's raw-data resource Name into Picture through its LoadFromStream; false, and
// nothing loaded, when the program has no such resource.
bool LoadPictureResource(TGraphic* Picture, const String& Name);
// The same for the resource named by the number; raises EResNotFound when there is none.
void LoadPictureResourceID(TGraphic* Picture, Integer ID);
// A picture address: "RES://name" names a resource of the program, "FILE://path" a file (the
// prefix in any letter case); Rest gets what follows the prefix.
enum class TPictureAddress { Other, Resource, File };
TPictureAddress SplitPictureAddress(const String& Url, String& Rest);
// Loads a "RES://" or "FILE://" address through the picture's own loaders; an empty name or path,
// or another address, loads nothing.
template <class TPicture>
void LoadPictureFromAddress(TPicture* Picture, const String& Url) {
  String rest;
  const TPictureAddress kind = SplitPictureAddress(Url, rest);
  if (rest.empty()) return;
  if (kind == TPictureAddress::Resource) Picture->LoadFromResourceName(0, rest);
  else if (kind == TPictureAddress::File) Picture->LoadFromFile(rest);
}
// The size of the image in the stored file bytes; false (and the sizes untouched) when they do
// not decode.
bool DecodedImageSize(TMemoryStream* Data, Integer& Width, Integer& Height);
// Draws the stored file bytes into Rect on the canvas: a bitmap with its bottom-left colour
// transparent (stretched to Rect, or at its corner), any other image through GDI+ stretched to
// Rect, its decoded size then stored in Width and Height.
void DrawPictureBytes(TCanvas* Canvas, TMemoryStream* Data, const TRect& Rect, bool StretchBitmap, Integer& Width,
                      Integer& Height);

// Header sniffers: width and height from a file's first bytes (0 and 0 when the header check
// fails). Sizes are 16-bit, as the sniffers read them.
struct TSniffedSize {
  Word Width = 0, Height = 0;
};
TSniffedSize GetJpegSizeFromFile(TStream* S);
TSniffedSize GetPngSizeFromFile(TStream* S);
// A top-down bitmap (negative height) gives its height as a positive number.
TSniffedSize GetBmpSizeFromFile(TStream* S);
// Little- and big-endian files alike.
TSniffedSize GetTiffSizeFromFile(TStream* S);
// The first image descriptor, stepping over extension blocks.
TSniffedSize GetGifSizeFromFile(TStream* S);

class TAdvGDIPPicture : public TGraphic {
  TESSOR_CLASS(TAdvGDIPPicture, TGraphic)
 public:
  TAdvGDIPPicture();
  ~TAdvGDIPPicture() override;
  void Assign(TPersistent* Source) override;

  void LoadFromFile(const String& FileName) override;
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  void LoadFromClipboardFormat(Word, void*, HPALETTE) override {}
  void SaveToClipboardFormat(Word&, void*&, HPALETTE&) override {}
  // A raw-data resource of the program by name (nothing when there is none) or by number
  // (EResNotFound when there is none).
  void LoadFromResourceName(uintptr_t Instance, const String& ResName);
  void LoadFromResourceID(uintptr_t Instance, Integer ResID);
  // "RES://name" or "FILE://path" (prefix in any case); anything else is ignored.
  void LoadFromURL(const String& Url);
  bool GetImageSizes();
  bool GetImageSizesFromFileName(const String& FileName);
  void GDIPDraw(TGPGraphics* Graphics, const TRect& Rect);
  void GDIPDraw(TGPGraphics* Graphics, const TGPRectF& Rect);
  // The picture tiled from the graphics' origin over the rectangle or the path.
  void FillRect(TGPGraphics* Graphics, const TGPRectF& R);
  void FillPath(TGPGraphics* Graphics, TGPGraphicsPath* Path);

  TTransparentMode TransparentMode() const { return FBitmapTransparentMode; }
  void SetTransparentMode(TTransparentMode Value) { FBitmapTransparentMode = Value; }
  TColor TransparentColor() const { return FBitmapTransparentColor; }
  void SetTransparentColor(TColor Value) { FBitmapTransparentColor = Value; }
  const String& ID() const { return FID; }
  void SetID(const String& Value) { FID = Value; }
  Integer PixelFormat() const { return FPixelFormat; }
  Integer PixelDepth() const { return FPixelDepth; }
  bool HasAlpha() const { return FHasAlpha; }
  bool HasPalette() const { return FHasPalette; }
  // The stored image file.
  TMemoryStream* DataStream() const { return FDatastream.get(); }

  TNotifyEvent OnClear;

 protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  bool GetEmpty() const override { return FIsEmpty; }
  Integer GetWidth() const override { return FWidth; }
  Integer GetHeight() const override { return FHeight; }
  void SetWidthImpl(Integer) override {}
  void SetHeightImpl(Integer) override {}
  void ReadData(TStream* Stream) override;
  void WriteData(TStream* Stream) override;

 private:
  bool HasBytes() const { return !FIsEmpty && FDatastream->Size() > 0; }
  void TakeImageFacts(TGPImage* Image);
  void DrawKeyed(TGPGraphics* Graphics, TDecodedImage& D, const TGPRectF& Dest);

  bool FDrawing = false;
  std::unique_ptr<TMemoryStream> FDatastream;
  bool FIsEmpty = true;
  Integer FWidth = 0, FHeight = 0;
  // The image the stored bytes decode to, kept with the length and hash of the bytes it was
  // decoded from: the picture is measured when loaded and drawn at each painting (a fill asks for
  // the sizes each time too), and the same bytes are not decoded again. Null when they do not
  // decode.
  TDecodedImage* Decoded();
  std::unique_ptr<TDecodedImage> FDecoded;
  struct {
    Int64 Length = -1;
    size_t Hash = 0;
  } FDecodedFrom;
  bool FDoubleBuffered = false;
  TTransparentMode FBitmapTransparentMode = tmAuto;
  TColor FBitmapTransparentColor = clWhite;
  String FID;
  Integer FPixelDepth = 0;
  bool FHasAlpha = false, FHasPalette = false;
  Integer FPixelFormat = 0;
};

// Registers the GDI+ picture classes for streaming by class name.
void RegisterGdiPlusPictureClasses();
