// TGDIPPicture, a lighter GDI+ picture (the bytes of its image file, decoded for every drawing)
// with drawing on an existing graphics, and TAdvHintInfo, the description of a rich hint
// (title, notes, help flag, picture).
#pragma once

#include <memory>

#include "drawing/GdiPlusPicture.h"
#include "platform/classes/Lists.h"

// Holds the image as file bytes instead of a decoded bitmap, so copying and saving pass the bytes
// on as they are, while drawing costs a decode. The dimensions are cached apart from the bytes.
class TGDIPPicture : public TGraphic {
  TESSOR_CLASS(TGDIPPicture, TGraphic)
 public:
  TGDIPPicture();
  ~TGDIPPicture() override;
  void Assign(TPersistent* Source) override;
  void LoadFromFile(const String& FileName) override;
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  // Clipboard formats are not supported: both overrides do nothing, and the output parameters of
  // the second stay as the caller set them.
  void LoadFromClipboardFormat(Word, void*, HPALETTE) override {}
  void SaveToClipboardFormat(Word&, void*&, HPALETTE&) override {}
  void LoadFromResourceName(uintptr_t Instance, const String& ResName);
  void LoadFromResourceID(uintptr_t Instance, Integer ResID);
  void LoadFromURL(const String& Url);
  // Decodes the bytes to refresh the cached width and height; false when there are none.
  bool GetImageSizes();
  const String& GetFileName() const { return FFileName; }
  void DrawImage(TGPGraphics* Graphics, Integer X, Integer Y);
  void DrawImageRect(TGPGraphics* Graphics, Integer X, Integer Y, Integer W, Integer H);
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }
  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor Value) { FBackgroundColor = Value; }
  // Fires when a null source is assigned and also when a file is loaded, there before OnChange.
  TNotifyEvent OnClear;

 protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  bool GetEmpty() const override { return FIsEmpty; }
  // The size last measured, not a fresh decode; it is 0 until a first measurement succeeds.
  Integer GetWidth() const override { return FWidth; }
  Integer GetHeight() const override { return FHeight; }
  // The size comes from the image itself, so setting the width or height has no effect.
  void SetWidthImpl(Integer) override {}
  void SetHeightImpl(Integer) override {}
  void ReadData(TStream* Stream) override;
  void WriteData(TStream* Stream) override;

 private:
  // Both tests are needed: Assign can set the flag while old bytes remain, and ReadData can clear
  // it with an empty stream.
  bool HasBytes() const { return !FIsEmpty && FDatastream->Size() > 0; }
  // Set by LoadFromFile alone; loading from a stream or assigning leaves the earlier name.
  String FFileName;
  std::unique_ptr<TMemoryStream> FDatastream;
  bool FIsEmpty = true;
  Integer FWidth = 0, FHeight = 0;
  bool FDoubleBuffered = false;
  TColor FBackgroundColor = clNone;
};

// Owns its picture and notes for its whole life. The setters copy into these objects, so the
// caller keeps ownership of what it passes.
class TAdvHintInfo : public TPersistent {
  TESSOR_CLASS(TAdvHintInfo, TPersistent)
 public:
  TAdvHintInfo();
  ~TAdvHintInfo() override;
  void Assign(TPersistent* Source) override;
  // No title and no note text; the picture and the wide texts do not count.
  bool IsEmpty() const;
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  // Gives the owned list itself: edits through it change the hint, and it must not be freed by the
  // caller.
  TStringList* Notes() const { return FNotes.get(); }
  void SetNotes(TStringList* Value) { FNotes->Assign(Value); }
  TGDIPPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TGDIPPicture* Value) { FPicture->Assign(Value); }
  bool ShowHelp() const { return FShowHelp; }
  void SetShowHelp(bool Value) { FShowHelp = Value; }
  // Kept apart from Title: setting one does not update the other, and the same holds for the
  // notes.
  const String& WideTitle() const { return FWideTitle; }
  void SetWideTitle(const String& Value) { FWideTitle = Value; }
  const String& WideNotes() const { return FWideNotes; }
  void SetWideNotes(const String& Value) { FWideNotes = Value; }

 private:
  std::unique_ptr<TGDIPPicture> FPicture;
  bool FShowHelp = false;
  std::unique_ptr<TStringList> FNotes;
  String FTitle, FWideTitle, FWideNotes;
};

void RegisterHintInfoClasses();
