// The pictures behind the IMG tag of the mini-HTML text engine: THTMLPicture (an image file's
// bytes, decoded on every use, with frame selection and stepping for animated GIFs),
// THTMLPictureCache (pictures found again by their address) and TPictureContainer with
// TPictureItem and TPictureCollection (pictures found by name).
//
// Addresses: "RES://name" loads the program's own RCDATA resource; "FILE://path" loads a local
// file only where the owner allows files (AllowFiles, off by default: cell texts can come from
// files a user opens, and their markup must not read the disk); any other address is only
// recorded (nothing is downloaded).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Collections.h"
#include "platform/classes/Component.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/Graphics.h"

class IPicture;
class THTMLPicture;

using TDownLoadProgressEvent = std::function<void(TObject* Sender, Cardinal dwSize, Cardinal dwTotSize)>;
using TDownLoadErrorEvent = std::function<void(TObject* Sender, const String& err)>;
using TDownLoadCancelEvent = std::function<void(TObject* Sender, bool& Cancel)>;

class THTMLPicture : public TGraphic {
  TESSOR_CLASS(THTMLPicture, TGraphic)
 public:
  THTMLPicture();
  ~THTMLPicture() override;
  void Assign(TPersistent* Source) override;

  void LoadFromFile(const String& FileName) override;
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  // The RCDATA resource of that name, when there is one.
  void LoadFromResourceName(const void* Instance, const String& ResName);
  // The RCDATA resource named by the number; EResNotFound when there is none.
  void LoadFromResourceID(const void* Instance, Integer ResID);
  void LoadFromURL(const String& url);

  bool IsGIF() const;
  // Frames of a GIF (0 when it has none), -1 for other data.
  Integer FrameCount();
  // Delay of frame Frame (from 1) in hundredths of a second; -1 unless a GIF has that frame.
  Integer GetFrameTime(Integer Frame);
  Integer MaxWidth() const;
  Integer MaxHeight() const;
  Integer Frame() const { return FFrame; }
  void SetFrame(Integer Value);
  void FrameNext();
  void FramePrev();
  // One animation tick (a caller ticks every 100 ms): True when the frame changed.
  bool Step();

  bool Stretch() const { return FStretched; }
  void SetStretch(bool Value) { FStretched = Value; }
  const String& ID() const { return FID; }
  void SetID(const String& Value) { FID = Value; }
  bool IsDB() const { return FIsDB; }
  void SetIsDB(bool Value) { FIsDB = Value; }
  bool Asynch() const { return FAsynch; }
  void SetAsynch(bool Value) { FAsynch = Value; }
  bool Busy() const { return FThreadBusy; }
  // Whether LoadFromURL may read "FILE://" addresses.
  bool AllowFiles() const { return FAllowFiles; }
  void SetAllowFiles(bool Value) { FAllowFiles = Value; }
  const String& URL() const { return FURL; }
  Integer FrameXPos() const { return FFrameXPos; }
  Integer FrameYPos() const { return FFrameYPos; }
  // The raw image-file bytes.
  TMemoryStream* Datastream() const { return FDatastream.get(); }

  TNotifyEvent OnFrameChange;
  TDownLoadProgressEvent OnDownLoadProgress;
  TDownLoadCancelEvent OnDownLoadCancel;
  TNotifyEvent OnDownLoadComplete;
  TDownLoadErrorEvent OnDownLoadError;

 protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  bool GetEmpty() const override { return FIsEmpty; }
  Integer GetWidth() const override;
  Integer GetHeight() const override;
  void SetWidthImpl(Integer) override {}
  void SetHeightImpl(Integer) override {}
  void ReadData(TStream* Stream) override;
  void WriteData(TStream* Stream) override;

 private:
  struct TGifFrame {
    size_t Start = 0;  // the frame's graphic control extension, or its image descriptor
    size_t Descriptor = 0;
    Word Left = 0, Top = 0, Width = 0, Height = 0;
    Integer Delay = 0;
  };
  // The frames of the GIF in FDatastream, found by walking its blocks.
  std::vector<TGifFrame> GifFrames() const;
  void DecodeData();
  // New data: frame state starts afresh.
  void DataLoaded();

  std::unique_ptr<TMemoryStream> FDatastream;
  bool FIsEmpty = true;
  bool FStretched = false;
  std::unique_ptr<IPicture> gpPicture;
  Integer FLogPixX = 96, FLogPixY = 96;
  String FURL;
  String FID;
  bool FIsDB = false;
  bool FAsynch = true;
  bool FThreadBusy = false;
  bool FAllowFiles = false;
  Integer FFrame = 1;
  Integer FFrameCount = -1;
  Word FFrameXPos = 0, FFrameYPos = 0, FFrameXSize = 0, FFrameYSize = 0;
  Word FAnimMaxX = 0, FAnimMaxY = 0;
  Integer FNextCount = -1;
  Integer FTimerCount = -1;
};

// Pictures loaded from addresses, owned by the list.
class THTMLPictureCache {
 public:
  THTMLPictureCache() = default;
  ~THTMLPictureCache();
  THTMLPictureCache(const THTMLPictureCache&) = delete;
  THTMLPictureCache& operator=(const THTMLPictureCache&) = delete;

  // A new empty picture at the end (taking the cache's AllowFiles).
  THTMLPicture* AddPicture();
  // The first picture whose ID is ID exactly (letter case counts), or nullptr.
  THTMLPicture* FindPicture(const String& ID) const;
  Integer Count() const { return Integer(FItems.size()); }
  THTMLPicture* Items(Integer Index) const;
  // Replaces the picture at Index (the old one is freed; the cache takes Value).
  void SetItems(Integer Index, THTMLPicture* Value);
  void ClearPictures();
  // Steps every picture; True when any changed its frame.
  bool Animate();
  bool AllowFiles() const { return FAllowFiles; }
  void SetAllowFiles(bool Value) { FAllowFiles = Value; }

 private:
  std::vector<std::unique_ptr<THTMLPicture>> FItems;
  bool FAllowFiles = false;
};

// The named-picture container. Its item and collection classes share their names with those of
// the GDI+ picture container, so they live in a namespace of their own.
namespace HTMLPictureContainer {

class TPictureItem : public TCollectionItem {
  TESSOR_CLASS(TPictureItem, TCollectionItem)
 public:
  explicit TPictureItem(TCollection* Collection);
  ~TPictureItem() override;
  void Assign(TPersistent* Source) override;

  THTMLPicture* Picture() const { return FPicture.get(); }
  // Copies Value into the owned picture.
  void SetPicture(THTMLPicture* Value);
  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value) { FTag = Value; }

 private:
  std::unique_ptr<THTMLPicture> FPicture;
  Integer FTag = 0;
  String FName;
};

class TPictureCollection : public TCollection {
  TESSOR_CLASS(TPictureCollection, TCollection)
 public:
  explicit TPictureCollection(TComponent* AOwner);
  TPictureItem* Add() { return static_cast<TPictureItem*>(TCollection::Add()); }
  TPictureItem* Insert(Integer Index) { return static_cast<TPictureItem*>(TCollection::Insert(Index)); }
  TPictureItem* Items(Integer Index) const { return static_cast<TPictureItem*>(TCollection::Items(Index)); }
  bool Animate();

 protected:
  TPersistent* GetOwner() const override;

 private:
  TComponent* FOwner;
};

class TPictureContainer : public TComponent {
  TESSOR_CLASS(TPictureContainer, TComponent)
 public:
  explicit TPictureContainer(TComponent* AOwner);
  ~TPictureContainer() override;

  TPictureCollection* Items() const { return FItems.get(); }
  // Copies the given collection's items; the container keeps its own collection.
  void SetItems(TPictureCollection* Value);
  String Version() const;
  void SetVersion(const String&) {}
  // The picture of the first item whose name equals Name, ASCII letter case ignored.
  virtual THTMLPicture* FindPicture(const String& Name);

 private:
  std::unique_ptr<TPictureCollection> FItems;
};

}  // namespace HTMLPictureContainer

using HTMLPictureContainer::TPictureContainer;

// Registers the published properties of the picture classes (start-up).
void RegisterHTMLPictureClasses();
