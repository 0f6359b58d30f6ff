/*
 * Stores pictures as runs of bytes appended to segment streams and decodes them again on request.
 * Adding or loading an entry goes through BeginCacheItem, which picks a segment with room and
 * records the start offset; the end is not stored but follows from the next entry or the segment's
 * real size. Reading puts a temporary end on the segment, so that the picture's loader measures
 * its own bytes only. The generation number ties identities to the present entries, and Clear
 * renews it when they go.
 */
#include "report/engine/PictureCache.h"

#include <algorithm>
#include <atomic>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "report/model/document/PictureView.h"
#include "report/model/document/PictureRefusal.h"
#include "report/model/document/ReportUtils.h"
#include "report/model/base/XmlDocument.h"

TESSOR_IMPLEMENT_CLASS(TfrxPictureCache, TObject)

namespace {

// A segment answers a seek to its end with the end of the picture being read (FSz), so a
// loader that measures the stream sees that picture only.
class TfrxMemoryStream : public TMemoryStream {
  TESSOR_CLASS(TfrxMemoryStream, TMemoryStream)
 public:
  TfrxMemoryStream() = default;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override {
    if (Offset == 0 && Origin == soEnd && FSz != 0) return FSz;
    return TMemoryStream::Seek(Offset, Origin);
  }
  Int64 Size() override { return FSz != 0 ? FSz : TMemoryStream::Size(); }
  Int64 RealSize() { return TMemoryStream::Size(); }
  // An absolute position in the segment, not a length; 0 means no limit. For a picture of 500
  // bytes at offset 1000 GetPicture sets 1500, so a loader that subtracts its position from Size
  // gets 500.
  Int64 FSz = 0;
};

class TfrxFileStream : public TFileStream {
  TESSOR_CLASS(TfrxFileStream, TFileStream)
 public:
  TfrxFileStream(const String& FileName, Word Mode) : TFileStream(FileName, Mode) {}
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override {
    if (Offset == 0 && Origin == soEnd && FSz != 0) return FSz;
    return TFileStream::Seek(Offset, Origin);
  }
  Int64 Size() override { return FSz != 0 ? FSz : RealSize(); }
  // Measures with the inherited Seek, which ignores FSz, and puts the position back for the
  // caller.
  Int64 RealSize() {
    const Int64 pos = TFileStream::Seek(0, soCurrent);
    const Int64 size = TFileStream::Seek(0, soEnd);
    TFileStream::Seek(pos, soBeginning);
    return size;
  }
  Int64 FSz = 0;
};

TESSOR_IMPLEMENT_CLASS(TfrxMemoryStream, TMemoryStream)
TESSOR_IMPLEMENT_CLASS(TfrxFileStream, TFileStream)

Int64& SegmentLimitOf(TStream* s) {
  // AddSegment puts only these two stream classes in the list, so whatever is not the first must
  // be the second.
  if (auto* m = dynamic_cast<TfrxMemoryStream*>(s)) return m->FSz;
  return static_cast<TfrxFileStream*>(s)->FSz;
}

Int64 RealSizeOf(TStream* s) {
  if (auto* m = dynamic_cast<TfrxMemoryStream*>(s)) return m->RealSize();
  return static_cast<TfrxFileStream*>(s)->RealSize();
}

constexpr char HexDigits[] = "0123456789ABCDEF";

Integer HexValue(Char c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

}  // namespace

namespace {

std::atomic<UInt64> PictureCacheGenerations{0};

}  // namespace

TfrxPictureCache::TfrxPictureCache() : FGeneration(++PictureCacheGenerations) {}

TfrxPictureCache::~TfrxPictureCache() { Clear(); }

void TfrxPictureCache::Clear() {
  // File names were added in segment order, so the front name belongs to the stream just closed.
  // The stream goes first because some platforms refuse to delete an open file.
  for (size_t i = 0; i < FCacheStreamList.size(); ++i) {
    FCacheStreamList[i].reset();
    if (FUseFileCache && !FTempFile.empty()) {
      DeleteFile(FTempFile.front());
      FTempFile.erase(FTempFile.begin());
    }
  }
  FCacheStreamList.clear();
  FItems.clear();
  FDecoded.reset();
  FDecodedIndex = 0;
  FRefused.clear();
  FShown.clear();
  FGeneration = ++PictureCacheGenerations;
}

TBitmap* TfrxPictureCache::ShownPicture(TfrxPictureView* View, Integer W, Integer H, TColor Ground) {
  const UInt64 identity = View ? View->PictureIdentity() : 0;
  TGraphic* graphic = View ? View->Picture()->Graphic() : nullptr;
  // Identities of this cache's entries carry its generation.
  if (!identity || identity >> 32 != FGeneration || !graphic || graphic->Empty() || W <= 0 || H <= 0 ||
      Int64(W) * H > ShownPixelLimit)
    return nullptr;
  for (size_t i = 0; i < FShown.size(); ++i) {
    TShown& s = FShown[i];
    if (s.Identity == identity && s.W == W && s.H == H && s.Ground == Ground) {
      std::rotate(FShown.begin(), FShown.begin() + long(i), FShown.begin() + long(i) + 1);
      return FShown.front().Drawn.get();
    }
  }
  auto drawn = std::make_unique<TBitmap>();
  drawn->SetSize(W, H);
  drawn->Canvas()->Brush()->SetColor(Ground);
  drawn->Canvas()->FillRect(TRect(0, 0, W, H));
  drawn->Canvas()->StretchDraw(TRect(0, 0, W, H), graphic);
  FShown.insert(FShown.begin(), TShown{identity, W, H, Ground, std::move(drawn)});
  // Four drawings at most, and together no more than twice the largest kept.
  Int64 pixels = 0;
  // ShownPixelLimit is 8388608, so the sum may reach 16777216: three drawings of 3000 by 2000 come
  // to 18000000 and the third is dropped. The front one stays in any case, as the caller gets a
  // pointer to it while the cache remains its owner.
  size_t keep = 0;
  while (keep < FShown.size() && keep < 4) {
    pixels += Int64(FShown[keep].W) * FShown[keep].H;
    if (keep > 0 && pixels > 2 * ShownPixelLimit) break;
    ++keep;
  }
  FShown.resize(keep);
  return FShown.front().Drawn.get();
}

UInt64 TfrxPictureCache::Identity(Integer Index) const {
  if (Index <= 0 || Index > Integer(FItems.size())) return 0;
  // Generation 3 and entry 5 give 12884901893. Entries count from 1, so an entry's identity is
  // never 0.
  return FGeneration << 32 | UInt64(Index);
}

void TfrxPictureCache::SetUseFileCache(bool Value) {
  // With segments present a change of mode would leave Clear unable to match streams with their
  // files.
  if (FCacheStreamList.empty()) FUseFileCache = Value;
}

void TfrxPictureCache::SetTempDir(const String& Value) {
  if (FCacheStreamList.empty()) FTempDir = Value;
}

void TfrxPictureCache::AddSegment() {
  if (FUseFileCache) {
    String dir = FTempDir.empty() ? SystemTempFolder() : IncludeTrailingPathDelimiter(FTempDir);
    String name = GetTempFileName(dir, u"frPic");
    // This mode opens an existing file and creates none, so GetTempFileName must have made it
    // already.
    auto stream = std::make_unique<TfrxFileStream>(name, fmOpenReadWrite);
    FTempFile.push_back(name);
    FCacheStreamList.push_back(std::move(stream));
  } else {
    FCacheStreamList.push_back(std::make_unique<TfrxMemoryStream>());
  }
}

TStream* TfrxPictureCache::BeginCacheItem() {
  // The limit is tested before writing, so one picture may carry a segment past it, but no picture
  // is split over two segments.
  if (FCacheStreamList.empty() || RealSizeOf(FCacheStreamList.back().get()) >= SegmentLimit)
    AddSegment();
  TStream* segment = FCacheStreamList.back().get();
  SegmentLimitOf(segment) = 0;
  const Int64 offset = RealSizeOf(segment);
  FItems.push_back({Integer(FCacheStreamList.size() - 1), offset});
  segment->SetPosition(offset);
  return segment;
}

Int64 TfrxPictureCache::EntrySize(size_t Index) {
  const PictureCacheEntry& e = FItems[Index];
  TStream* segment = FCacheStreamList[size_t(e.Segment)].get();
  // With entries at offsets 0 and 1200 of a segment 3000 bytes long the sizes are 1200 and 1800.
  // This relies on entries being appended in order and never removed singly.
  if (Index + 1 < FItems.size() && FItems[Index + 1].Segment == e.Segment)
    return FItems[Index + 1].Offset - e.Offset;
  return RealSizeOf(segment) - e.Offset;
}

void TfrxPictureCache::AddPicture(TfrxPictureView* Picture) {
  TGraphic* graphic = Picture->Picture()->Graphic();
  if (!graphic || graphic->Empty()) {
    Picture->SetImageIndex(0);
    return;
  }
  // Taken before BeginCacheItem appends the entry, so the number minus 1 is the entry's place in
  // FItems.
  const Integer index = Integer(FItems.size()) + 1;
  Picture->SetImageIndex(index);
  TStream* segment = BeginCacheItem();
  graphic->SaveToStream(segment);
  // A metafile reads back as the records it was saved from: the views that read the entry
  // next share them instead of reading a large drawing again. Other pictures are read from
  // their bytes, as a stored bitmap may come back in another pixel format.
  if (graphic->Is<TMetafile>()) {
    auto kept = CreateGraphic(graphic->ClassType());
    kept->Assign(graphic);
    FDecoded = std::move(kept);
    FDecodedIndex = index;
  }
}

void TfrxPictureCache::GetPicture(TfrxPictureView* Picture) {
  const Integer index = Picture->ImageIndex();
  if (index <= 0 || index > Integer(FItems.size()) || FCacheStreamList.empty()) {
    Picture->Picture()->SetGraphic(nullptr);
    return;
  }
  if (FDecoded && FDecodedIndex == index) {
    Picture->SetLoadedGraphic(FDecoded.get());
    Picture->SetPictureIdentity(Identity(index));
    return;
  }
  const size_t i = size_t(index - 1);
  const PictureCacheEntry& e = FItems[i];
  TStream* segment = FCacheStreamList[size_t(e.Segment)].get();
  const Int64 size = EntrySize(i);
  // A reference to the segment's FSz: it has to be 0 again after the read, or later calls would
  // measure the segment only up to this picture.
  Int64& limit = SegmentLimitOf(segment);
  segment->SetPosition(e.Offset);
  limit = e.Offset + size;
  String refusal;
  try {
    if (Picture->LoadPictureFromStream(segment, false) != 0) refusal = u"it is of a kind this program cannot read";
  } catch (const Exception& error) {
    refusal = error.Message();
  }
  limit = 0;
  FDecoded.reset();
  FDecodedIndex = 0;
  if (!refusal.empty()) {
    Picture->Picture()->SetGraphic(nullptr);
    // Said once: the page is read again at every paint, and the picture stays blank.
    if (FRefused.insert(index).second) throw EInvalidGraphic(PictureRefusalText(Picture->Name(), String(), refusal));
    return;
  }
  if (TGraphic* read = Picture->Picture()->Graphic()) {
    // The cache keeps a copy of its own, so the view may change or free its graphic without harm
    // to the next reader.
    FDecoded = CreateGraphic(read->ClassType());
    FDecoded->Assign(read);
    FDecodedIndex = index;
    Picture->SetPictureIdentity(Identity(index));
  }
}

void TfrxPictureCache::SaveToXML(TfrxXMLItem* Item) {
  Item->Clear();
  for (size_t i = 0; i < FItems.size(); ++i) {
    TStream* segment = FCacheStreamList[size_t(FItems[i].Segment)].get();
    const Int64 size = EntrySize(i);
    std::vector<Byte> bytes(size_t(std::max<Int64>(size, 0)));
    segment->SetPosition(FItems[i].Offset);
    if (!bytes.empty()) segment->ReadBuffer(bytes.data(), Int64(bytes.size()));
    String hex;
    hex.resize(bytes.size() * 2);
    for (size_t k = 0; k < bytes.size(); ++k) {
      // The high half comes first, so byte 175 becomes AF; LoadFromXML joins the digits in the
      // same order.
      hex[2 * k] = Char(HexDigits[bytes[k] >> 4]);
      hex[2 * k + 1] = Char(HexDigits[bytes[k] & 15]);
    }
    Item->Add(u"item")->SetProp(u"stream", hex);
  }
}

void TfrxPictureCache::LoadFromXML(TfrxXMLItem* Item) {
  Clear();
  try {
    for (Integer i = 0; i < Item->Count(); ++i) {
      const String hex = Item->Items(i)->Prop(u"stream");
      std::vector<Byte> bytes(hex.size() / 2);
      for (size_t k = 0; k < bytes.size(); ++k) {
        const Integer hi = HexValue(hex[2 * k]), lo = HexValue(hex[2 * k + 1]);
        if (hi < 0 || lo < 0)
          throw EConvertError(u"The picture cache holds a picture that is not hexadecimal");
        bytes[k] = Byte(hi << 4 | lo);
      }
      TStream* segment = BeginCacheItem();
      if (!bytes.empty()) segment->WriteBuffer(bytes.data(), Int64(bytes.size()));
    }
  } catch (...) {
    // Image numbers are places in the saved order, so a partly loaded cache is dropped as a whole.
    Clear();
    throw;
  }
}
