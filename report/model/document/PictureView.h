// TfrxPictureView: a picture in the view's bounds, stretched (keeping its aspect ratio or not),
// centred or at its natural size, optionally with a transparent colour; stored in the report,
// loaded from a file named by FileLink or read from a data field. Report pages draw their
// background through one. TfrxShownPictures: where a view finds its metafile drawn once at the
// size it is shown.
#pragma once

#include <memory>

#include "platform/graphics/Graphics.h"
#include "report/model/document/Views.h"

class TfrxPictureView;

// A keeper of pictures drawn once at the size they are shown (the preview's picture cache): a
// metafile that takes long to play is then copied to the screen, not played on every paint.
class TfrxShownPictures {
 public:
  virtual ~TfrxShownPictures() = default;
  // The view's picture drawn at W by H pixels on a ground of colour Ground, or null when it is
  // not kept (a picture the keeper does not know, or too large to keep).
  virtual TBitmap* ShownPicture(TfrxPictureView* View, Integer W, Integer H, TColor Ground) = 0;
};

class TfrxPictureView : public TfrxView {
  TESSOR_CLASS(TfrxPictureView, TfrxView)
 public:
  // White fill; printed copies are recorded with their difference text.
  explicit TfrxPictureView(TComponent* AOwner);
  ~TfrxPictureView() override;

  void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
            Extended OffsetY) override;
  String GetDescription() const override;
  // Puts a changed picture into the prepared pages' picture cache and answers the view
  // difference with the cache index and the transparency.
  String Diff(TfrxComponent* AComponent) override;
  // The picture of this copy: from the file FileLink names (its brackets expanded), or from a
  // data field holding a picture. A file that is missing leaves the view empty; one that cannot
  // be read also leaves a line in the report's Errors.
  void GetData() override;
  // Reads a picture of any known kind, told by its first bytes, from the stream (from its start
  // with ResetStreamPos). Answers 0, or 0x80070057 when the data is of no known kind (the
  // picture is then cleared). Damaged data of a known kind raises EInvalidGraphic.
  Integer LoadPictureFromStream(TStream* s, bool ResetStreamPos);
  // Takes a copy of a picture already read (null clears it), as LoadPictureFromStream would
  // have left it.
  void SetLoadedGraphic(TGraphic* Graphic);
  // Loads the file by its extension, or else by what its bytes hold; EInvalidGraphic or a file
  // error when neither reads it.
  void LoadPictureFromFile(const String& FileName);

  bool AutoSize() const { return FAutoSize; }
  // On, with a picture, the object takes the picture's pixel size.
  void SetAutoSize(bool Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value) { FCenter = Value; }
  // A file to load the picture from; may contain bracketed expressions.
  const String& FileLink() const { return FFileLink; }
  void SetFileLink(const String& Value) { FFileLink = Value; }
  // 1-based index in the prepared pages' picture cache, 0 for none.
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value) { FImageIndex = Value; }
  bool IsImageIndexStored() const { return FIsImageIndexStored; }
  void SetIsImageIndexStored(bool Value) { FIsImageIndexStored = Value; }
  bool IsPictureStored() const { return FIsPictureStored; }
  void SetIsPictureStored(bool Value) { FIsPictureStored = Value; }
  bool KeepAspectRatio() const { return FKeepAspectRatio; }
  void SetKeepAspectRatio(bool Value) { FKeepAspectRatio = Value; }
  TPicture* Picture() const { return FPicture.get(); }
  // Keeps a copy.
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  bool Stretched() const { return FStretched; }
  void SetStretched(bool Value) { FStretched = Value; }
  // Smooth scaling.
  bool HightQuality() const { return FHightQuality; }
  void SetHightQuality(bool Value) { FHightQuality = Value; }
  bool Transparent() const { return FTransparent; }
  // Also clears the fill (on) or makes it white (off).
  void SetTransparent(bool Value);
  TColor TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(TColor Value) { FTransparentColor = Value; }

  // The picture changed since it was last put into the picture cache.
  bool PictureChanged() const { return FPictureChanged; }
  void SetPictureChanged(bool Value) { FPictureChanged = Value; }

  // Which stored picture the view shows, when it came from the prepared pages' picture cache:
  // views of one identity show the same picture, so an export may render it once. 0 when not
  // known; any change to the picture clears it.
  UInt64 PictureIdentity() const { return FPictureIdentity; }
  void SetPictureIdentity(UInt64 Value) { FPictureIdentity = Value; }

  // Where a metafile drawn on the screen on its own opaque fill is found drawn already (null:
  // it is played each time). Set by whoever draws the page, for that drawing.
  void SetShownPictures(TfrxShownPictures* Value) { FShownPictures = Value; }

 private:
  void HandlePictureChange();
  // The picture drawn once at R's size, when a keeper has it for this drawing.
  TBitmap* ShownPicture(TGraphic* Graphic, const TRect& R);

  bool FAutoSize = false;
  bool FCenter = false;
  String FFileLink;
  Integer FImageIndex = 0;
  bool FIsImageIndexStored = false;
  bool FIsPictureStored = true;
  bool FKeepAspectRatio = true;
  std::unique_ptr<TPicture> FPicture;
  bool FPictureChanged = false;
  UInt64 FPictureIdentity = 0;
  bool FStretched = true;
  bool FHightQuality = false;
  bool FTransparent = false;
  TColor FTransparentColor = clWhite;
  TfrxShownPictures* FShownPictures = nullptr;
};

void RegisterPictureProps();
