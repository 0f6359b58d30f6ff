// TfrxPictureCache: the pictures of the picture views on prepared pages, each stored once in
// its own file format at the end of a segment stream (in memory, or in temporary files), and
// found again by its number (the view's ImageIndex, from 1; 0 means none). It also keeps the
// metafiles the screen shows drawn once at the size shown (see TfrxShownPictures).
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "report/model/document/PictureView.h"

class TGraphic;
class TfrxXMLItem;

class TfrxPictureCache : public TObject, public TfrxShownPictures {
  TESSOR_CLASS(TfrxPictureCache, TObject)
 public:
  TfrxPictureCache();
  // Frees the segments and deletes their temporary files.
  ~TfrxPictureCache() override;

  void Clear();
  // The view's picture becomes the next entry and the view records its number; a view without
  // a picture gets 0.
  void AddPicture(TfrxPictureView* Picture);
  // The picture of the view's number; a number that names no entry empties the picture. The
  // view also records the entry's identity (see TfrxPictureView::PictureIdentity). An entry that
  // cannot be read (damaged, refused, of an unknown kind) empties the picture and raises
  // EInvalidGraphic with the reason the first time it is read, and only then.
  void GetPicture(TfrxPictureView* Picture);
  // An entry's identity, unique in the process while the cache keeps the entry (0: no entry).
  UInt64 Identity(Integer Index) const;
  // Each entry as a child "item" whose "stream" is its bytes in upper-case hexadecimal.
  void SaveToXML(TfrxXMLItem* Item);
  // The entries of SaveToXML's element; a "stream" that is not hexadecimal raises
  // EConvertError (the cache is then empty).
  void LoadFromXML(TfrxXMLItem* Item);

  // The view's metafile drawn at W by H on Ground, made on first use and kept for the views of
  // the same entry; null for a view whose picture did not come from this cache, and for
  // drawings larger than ShownPixelLimit.
  TBitmap* ShownPicture(TfrxPictureView* View, Integer W, Integer H, TColor Ground) override;
  Integer ShownCount() const { return Integer(FShown.size()); }
  static constexpr Int64 ShownPixelLimit = Int64(8) << 20;

  Integer Count() const { return Integer(FItems.size()); }
  Integer SegmentCount() const { return Integer(FCacheStreamList.size()); }
  bool UseFileCache() const { return FUseFileCache; }
  // Taken only while the cache holds no segment.
  void SetUseFileCache(bool Value);
  const String& TempDir() const { return FTempDir; }
  void SetTempDir(const String& Value);
  // Names of the temporary files of the segments.
  const std::vector<String>& TempFiles() const { return FTempFile; }

  // Segments take new pictures while they are below this size.
  static constexpr Int64 SegmentLimit = 0x6AAAAAAA;

 private:
  struct PictureCacheEntry {
    Integer Segment;
    Int64 Offset;
  };
  void AddSegment();
  // A new entry at the end of the last segment, which is positioned there.
  TStream* BeginCacheItem();
  Int64 EntrySize(size_t Index);

  std::vector<PictureCacheEntry> FItems;
  // Renewed whenever the entries are dropped, so that identities are never given twice.
  UInt64 FGeneration = 0;
  // The entry read last, decoded (or the metafile added last, as given): a picture on every
  // page (a logo) is decoded once, not once per page read back.
  Integer FDecodedIndex = 0;
  std::unique_ptr<TGraphic> FDecoded;
  // The entries that could not be read and were said so.
  std::set<Integer> FRefused;
  // Drawings kept for the screen, the last used first; a few, and no more pixels than a page
  // or two at a large zoom.
  struct TShown {
    UInt64 Identity;
    Integer W, H;
    TColor Ground;
    std::unique_ptr<TBitmap> Drawn;
  };
  std::vector<TShown> FShown;
  std::vector<std::unique_ptr<TStream>> FCacheStreamList;
  std::vector<String> FTempFile;
  String FTempDir;
  bool FUseFileCache = false;
};
