/*
 * Keeps an image file's raw bytes and derives a drawable picture from them, cutting the chosen
 * frame out of an animated GIF. A load fills FDatastream, calls DataLoaded to reset the frame and
 * timer state, then DecodeData to build gpPicture; DataLoaded must come first, because it drops
 * the cached frame count that DecodeData reads. Choosing a frame decodes again from the same
 * bytes, and Step moves to the next one when the delay has run out. The cache and the named
 * container own such pictures and pass animation ticks on to them.
 */
#include "drawing/HtmlPictures.h"

#include <algorithm>

#include "drawing/ComponentVersion.h"
#include "drawing/GdiPlusPicture.h"
#include "platform/classes/Resources.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/OlePicture.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

TESSOR_IMPLEMENT_CLASS(THTMLPicture, TGraphic)
// Inside the namespace, so the classes are known by their plain names.
namespace HTMLPictureContainer {
TESSOR_IMPLEMENT_CLASS(TPictureItem, TCollectionItem)
TESSOR_IMPLEMENT_CLASS(TPictureCollection, TCollection)
TESSOR_IMPLEMENT_CLASS(TPictureContainer, TComponent)
}  // namespace HTMLPictureContainer

namespace {

Word ReadWord(const Byte* P) { return Word(P[0] | (P[1] << 8)); }
void WriteWord(Byte* P, Word V) {
  P[0] = Byte(V & 0xFF);
  P[1] = Byte(V >> 8);
}

}  // namespace

// ---- THTMLPicture --------------------------------------------------------------------------

THTMLPicture::THTMLPicture() : FDatastream(std::make_unique<TMemoryStream>()) {}

THTMLPicture::~THTMLPicture() = default;

bool THTMLPicture::IsGIF() const {
  const Int64 n = FDatastream->Size();
  const auto* p = static_cast<const Byte*>(FDatastream->Memory());
  return n > 4 && p[0] == 'G' && p[1] == 'I' && p[2] == 'F' && p[3] == '8';
}

// Walks the GIF's blocks (extensions and images with their data sub-blocks), so bytes inside
// compressed image data are never taken for a frame. A frame starts at the graphic control
// extension just before its image, or at the image itself. A damaged block ends the walk.
std::vector<THTMLPicture::TGifFrame> THTMLPicture::GifFrames() const {
  std::vector<TGifFrame> frames;
  if (!IsGIF()) return frames;
  const auto* d = static_cast<const Byte*>(FDatastream->Memory());
  const size_t n = size_t(FDatastream->Size());
  if (n < 13) return frames;
  size_t p = 13;
  // The top bit announces a global colour table of 3 * 2^(low bits + 1) bytes: low bits 7 give 3
  // << 8 = 768, so the blocks start at 13 + 768 = 781.
  if (d[10] & 0x80) p += 3u << ((d[10] & 7) + 1);
  // Skips data sub-blocks from q; returns the position after the terminator, or n.
  auto skipSubBlocks = [&](size_t q) {
    while (q < n) {
      const size_t len = d[q];
      ++q;
      if (len == 0) return q;
      q += len;
    }
    // One past n tells data that ran out before its terminator from a terminator in the very last
    // byte, which returns n; the image branch drops the frame for n + 1.
    return n + 1;
  };
  bool haveControl = false;
  size_t controlAt = 0;
  Integer controlDelay = 0;
  while (p < n) {
    const Byte b = d[p];
    if (b == 0x21) {
      if (p + 2 >= n) break;
      // A control extension is 21 F9 04, a flags byte, the delay in two bytes, a transparency
      // index and a terminator, so the delay is at p + 4.
      if (d[p + 1] == 0xF9 && d[p + 2] == 4 && p + 7 < n) {
        haveControl = true;
        controlAt = p;
        controlDelay = ReadWord(d + p + 4);
      } else {
        // Another extension between control and image drops the control: that frame then starts at
        // its descriptor with delay 0.
        haveControl = false;
      }
      p = skipSubBlocks(p + 2);
    } else if (b == 0x2C) {
      if (p + 10 > n) break;
      TGifFrame f;
      f.Descriptor = p;
      f.Start = haveControl ? controlAt : p;
      f.Delay = haveControl ? controlDelay : 0;
      f.Left = ReadWord(d + p + 1);
      f.Top = ReadWord(d + p + 3);
      f.Width = ReadWord(d + p + 5);
      f.Height = ReadWord(d + p + 7);
      const Byte packed = d[p + 9];
      size_t q = p + 10;
      if (packed & 0x80) q += 3u << ((packed & 7) + 1);
      if (q >= n) break;
      p = skipSubBlocks(q + 1);  // past the LZW code size
      if (p > n) break;
      frames.push_back(f);
      haveControl = false;
    } else {
      break;  // the trailer, or damage
    }
  }
  return frames;
}

// The count is kept in FFrameCount until DataLoaded or Assign sets it back to -1, the mark for not
// counted yet.
Integer THTMLPicture::FrameCount() {
  if (FFrameCount != -1) return FFrameCount;
  if (!IsGIF()) return -1;
  FFrameCount = Integer(GifFrames().size());
  return FFrameCount;
}

Integer THTMLPicture::GetFrameTime(Integer Frame) {
  if (!IsGIF()) return -1;
  const auto frames = GifFrames();
  if (Frame < 1 || Frame > Integer(frames.size())) return -1;
  return frames[size_t(Frame - 1)].Delay;
}

// Builds gpPicture from a copy of the bytes, so FDatastream keeps the whole file for later frame
// changes and for saving. For a GIF the copy holds what precedes the first frame (header, global
// colours, leading extensions) followed by the data from frame FFrame to the end, which puts the
// chosen frame first for the decoder.
void THTMLPicture::DecodeData() {
  FFrameXPos = FFrameYPos = 0;
  FAnimMaxX = FAnimMaxY = 0;
  const auto* d = static_cast<const Byte*>(FDatastream->Memory());
  const size_t n = size_t(FDatastream->Size());
  std::vector<Byte> data(d, d + n);
  if (IsGIF() && FrameCount() > 0) {
    const auto frames = GifFrames();
    // Bytes 6 to 9 hold the size of the whole animation; MaxWidth and MaxHeight report it, while
    // Width and Height follow the decoded frame.
    FAnimMaxX = ReadWord(d + 6);
    FAnimMaxY = ReadWord(d + 8);
    const size_t first = frames.front().Start;
    std::vector<Byte> kept(d, d + first);
    if (FFrame >= 1 && FFrame <= Integer(frames.size())) {
      const TGifFrame& f = frames[size_t(FFrame - 1)];
      FFrameXPos = f.Left;
      FFrameYPos = f.Top;
      FFrameXSize = f.Width;
      FFrameYSize = f.Height;
      kept.insert(kept.end(), d + f.Start, d + n);
      // The selected frame becomes a picture of its own size at (0, 0): its position in the
      // animation is FrameXPos/FrameYPos, where the engine draws it.
      if (frames.size() > 1 && f.Width && f.Height) {
        WriteWord(kept.data() + 6, f.Width);
        WriteWord(kept.data() + 8, f.Height);
        // The descriptor moved with its frame: with first = 781 and an 8-byte control extension
        // before the image it is at 789 in the copy, its left at 790 and its top at 792.
        const size_t desc = first + (f.Descriptor - f.Start);
        WriteWord(kept.data() + desc + 1, 0);
        WriteWord(kept.data() + desc + 3, 0);
      }
    }
    data = std::move(kept);
  }
  gpPicture.reset();
  std::unique_ptr<IPicture> pic;
  const String name = FID.empty() ? String() : u"«" + FID + u"» ";
  if (OleLoadPicture(data.data(), data.size(), pic) != S_OK || !pic)
    throw Exception(u"تصویر " + name + u"خوانده نشد: " + OleLastPictureError());
  gpPicture = std::move(pic);
}

void THTMLPicture::DataLoaded() {
  FFrameCount = -1;
  FNextCount = -1;
  FTimerCount = -1;
  FFrame = 1;
  FIsEmpty = false;
  gpPicture.reset();
}

Integer THTMLPicture::GetWidth() const {
  return gpPicture ? MulDiv(Integer(gpPicture->Width()), FLogPixX, HIMETRIC_INCH) : 0;
}

Integer THTMLPicture::GetHeight() const {
  return gpPicture ? MulDiv(Integer(gpPicture->Height()), FLogPixY, HIMETRIC_INCH) : 0;
}

Integer THTMLPicture::MaxWidth() const {
  if (!gpPicture) return 0;
  return FAnimMaxX ? FAnimMaxX : Width();
}

Integer THTMLPicture::MaxHeight() const {
  if (!gpPicture) return 0;
  return FAnimMaxY ? FAnimMaxY : Height();
}

void THTMLPicture::Draw(TCanvas* ACanvas, const TRect& Rect) {
  // Both tests are needed: a decode that throws in LoadFromStream leaves FIsEmpty false with no
  // gpPicture.
  if (FIsEmpty || !gpPicture || !ACanvas) return;
  HDC dc = ACanvas->Handle();
  if (FStretched) {
    gpPicture->Render(dc, Rect);
    return;
  }
  // Unstretched: the picture's natural size at the device's resolution.
  const Integer w = MulDiv(Integer(gpPicture->Width()), GetDeviceCaps(dc, LOGPIXELSX), HIMETRIC_INCH);
  const Integer h = MulDiv(Integer(gpPicture->Height()), GetDeviceCaps(dc, LOGPIXELSY), HIMETRIC_INCH);
  gpPicture->Render(dc, TRect(Rect.Left, Rect.Top, Rect.Left + w, Rect.Top + h));
}

void THTMLPicture::LoadFromStream(TStream* Stream) {
  if (!Stream) return;
  FDatastream->LoadFromStream(Stream);
  FDatastream->SetPosition(0);
  DataLoaded();
  DecodeData();
  Changed();
}

// An exception from reading, decoding or Changed ends here and leaves an empty picture, whereas
// LoadFromStream passes it on to the caller.
void THTMLPicture::LoadFromFile(const String& FileName) {
  try {
    FDatastream->LoadFromFile(FileName);
    FDatastream->SetPosition(0);
    DataLoaded();
    DecodeData();
    Changed();
  } catch (...) {
    FDatastream->Clear();
    gpPicture.reset();
    FIsEmpty = true;
  }
}

void THTMLPicture::SaveToStream(TStream* Stream) {
  if (Stream) FDatastream->SaveToStream(Stream);
}

void THTMLPicture::ReadData(TStream* Stream) {
  FDatastream->LoadFromStream(Stream);
  FDatastream->SetPosition(0);
  DataLoaded();
  DecodeData();
}

void THTMLPicture::WriteData(TStream* Stream) { SaveToStream(Stream); }

void THTMLPicture::LoadFromResourceName(const void*, const String& ResName) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  // Looked up first so that a missing name leaves the picture as it was; building the stream
  // directly, as LoadFromResourceID does, raises an error.
  if (!FindResource(ResName, RT_RCDATA, data, size)) return;
  TResourceStream rs(ResName, RT_RCDATA);
  LoadFromStream(&rs);
}

void THTMLPicture::LoadFromResourceID(const void*, Integer ResID) {
  TResourceStream rs(IntToStr(ResID), RT_RCDATA);
  LoadFromStream(&rs);
}

void THTMLPicture::LoadFromURL(const String& url) {
  String name;
  switch (SplitPictureAddress(url, name)) {
    case TPictureAddress::Resource:
      // The address becomes the ID even when nothing is loaded, so THTMLPictureCache::FindPicture
      // finds this picture under it the next time.
      FID = url;
      if (!name.empty()) LoadFromResourceName(nullptr, name);
      return;
    case TPictureAddress::File:
      FID = url;
      if (!name.empty() && FAllowFiles) LoadFromFile(name);
      return;
    default:
      break;
  }
  // With FAsynch off the address becomes both URL and ID. With it on, the ID stays as it was and
  // Busy turns true; while it is true a further address is ignored.
  if (!FAsynch) {
    FURL = url;
    FID = url;
    return;
  }
  // Downloads are not performed: the address is recorded and the picture stays empty.
  if (!FThreadBusy) {
    FURL = url;
    FThreadBusy = true;
  }
}

void THTMLPicture::Assign(TPersistent* Source) {
  // A picture given itself keeps what it holds (an item's SetPicture(Picture()) comes here).
  if (Source == this) return;
  FIsEmpty = true;
  gpPicture.reset();
  FFrameCount = FNextCount = FTimerCount = -1;
  FFrame = 1;
  if (!Source) {
    FDatastream->Clear();
    Changed();
    return;
  }
  // THTMLPicture is tested before its base TGraphic, because this branch copies the raw bytes and
  // keeps the frame number, ID and stretch setting. FAllowFiles is not copied: the permission
  // stays with the receiving picture.
  if (auto* src = dynamic_cast<THTMLPicture*>(Source)) {
    FStretched = src->FStretched;
    FFrame = src->FFrame;
    FID = src->FID;
    FDatastream->Clear();
    src->FDatastream->SaveToStream(FDatastream.get());
    FDatastream->SetPosition(0);
    if (FDatastream->Size() > 0) {
      FIsEmpty = false;
      DecodeData();
    }
    Changed();
    return;
  }
  if (auto* pic = dynamic_cast<TPicture*>(Source)) {
    // A picture without a graphic leaves this one empty.
    FDatastream->Clear();
    if (pic->Graphic() && !pic->Graphic()->Empty()) {
      TMemoryStream ms;
      pic->Graphic()->SaveToStream(&ms);
      ms.SetPosition(0);
      LoadFromStream(&ms);
    } else {
      Changed();
    }
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    FDatastream->Clear();
    if (!g->Empty()) {
      TMemoryStream ms;
      g->SaveToStream(&ms);
      ms.SetPosition(0);
      LoadFromStream(&ms);
    }
    return;
  }
  TGraphic::Assign(Source);
}

// Stores Value unchecked and decodes again; without data the number is just remembered.
// OnFrameChange runs after decoding, so a handler sees the new picture.
void THTMLPicture::SetFrame(Integer Value) {
  FFrame = Value;
  if (FDatastream->Size() > 0) {
    DecodeData();
    if (OnFrameChange) OnFrameChange(this);
  }
}

void THTMLPicture::FrameNext() {
  const Integer count = FrameCount();
  SetFrame(FFrame < count ? FFrame + 1 : 1);
}

void THTMLPicture::FramePrev() {
  const Integer count = FrameCount();
  // From frame 1 it wraps to the last; max turns the counts -1 (not a GIF) and 0 into frame 1.
  SetFrame(FFrame > 1 ? FFrame - 1 : std::max(count, 1));
}

bool THTMLPicture::Step() {
  bool changed = false;
  if (FrameCount() < 2 || FIsEmpty) return false;
  // Times are in hundredths of a second and a tick counts 10. From -1 and -1 the first tick waits
  // (-10 < -1) and the second, at 0, changes the frame. If the new frame's delay is 50, FNextCount
  // becomes 49, so the next change comes when the counter reaches 5, five ticks later.
  if (FTimerCount * 10 >= FNextCount) {
    FrameNext();
    FNextCount += std::max(GetFrameTime(FFrame), 0);
    changed = true;
  }
  ++FTimerCount;
  return changed;
}

// ---- THTMLPictureCache ---------------------------------------------------------------------

THTMLPictureCache::~THTMLPictureCache() { ClearPictures(); }

// The returned pointer survives later additions, since the vector moves the owning pointers and
// not the pictures. AllowFiles is copied here, so changing it later leaves existing pictures
// alone.
THTMLPicture* THTMLPictureCache::AddPicture() {
  FItems.push_back(std::make_unique<THTMLPicture>());
  FItems.back()->SetAllowFiles(FAllowFiles);
  return FItems.back().get();
}

THTMLPicture* THTMLPictureCache::FindPicture(const String& ID) const {
  for (const auto& p : FItems)
    if (p->ID() == ID) return p.get();
  return nullptr;
}

THTMLPicture* THTMLPictureCache::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FItems[size_t(Index)].get();
}

void THTMLPictureCache::SetItems(Integer Index, THTMLPicture* Value) {
  if (Index < 0 || Index >= Count()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  // Resetting to the pointer already held would delete the picture and keep its address. Value
  // must be a heap object with no other owner, and not null, as FindPicture and Animate
  // dereference the entries.
  if (FItems[size_t(Index)].get() != Value) FItems[size_t(Index)].reset(Value);
}

void THTMLPictureCache::ClearPictures() { FItems.clear(); }

bool THTMLPictureCache::Animate() {
  bool changed = false;
  // The |= calls Step on every picture even after one has changed, so all timers move together.
  for (auto& p : FItems) changed |= p->Step();
  return changed;
}

// ---- Container -----------------------------------------------------------------------------

namespace HTMLPictureContainer {

TPictureItem::TPictureItem(TCollection* Collection)
    : TCollectionItem(Collection), FPicture(std::make_unique<THTMLPicture>()) {}

TPictureItem::~TPictureItem() = default;

// Copies name, tag and picture contents; the item keeps its own THTMLPicture object. A source of
// another class, or null, throws before anything is changed.
void TPictureItem::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TPictureItem*>(Source);
  if (!src) throw EInvalidCast(u"Invalid class typecast");
  FName = src->FName;
  FTag = src->FTag;
  FPicture->Assign(src->FPicture.get());
}

void TPictureItem::SetPicture(THTMLPicture* Value) { FPicture->Assign(Value); }

// The item class given to TCollection is what lets Add, Insert and Items cast to TPictureItem
// without a check.
TPictureCollection::TPictureCollection(TComponent* AOwner)
    : TCollection(TPictureItem::StaticClass()), FOwner(AOwner) {}

TPersistent* TPictureCollection::GetOwner() const { return FOwner; }

bool TPictureCollection::Animate() {
  bool changed = false;
  for (Integer i = 0; i < Count(); ++i) changed |= Items(i)->Picture()->Step();
  return changed;
}

TPictureContainer::TPictureContainer(TComponent* AOwner)
    : TComponent(AOwner), FItems(std::make_unique<TPictureCollection>(this)) {}

TPictureContainer::~TPictureContainer() = default;

void TPictureContainer::SetItems(TPictureCollection* Value) {
  if (Value && Value != FItems.get()) FItems->Assign(Value);
}

String TPictureContainer::Version() const { return VersionNumberText(0x01000000); }

THTMLPicture* TPictureContainer::FindPicture(const String& Name) {
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (SameText(FItems->Items(i)->Name(), Name)) return FItems->Items(i)->Picture();
  return nullptr;
}

}  // namespace HTMLPictureContainer

void RegisterHTMLPictureClasses() {
  // The GDI+ picture container has a TPictureItem of its own.
  using HTMLPictureContainer::TPictureItem;
  RegisterClassProps<THTMLPicture>([](TPropRegistrar<THTMLPicture>& r) {
    r.Property(u"Stretch", &THTMLPicture::Stretch, &THTMLPicture::SetStretch).Default(false);
    r.Property(u"Frame", &THTMLPicture::Frame, &THTMLPicture::SetFrame).Default(1);
  });
  RegisterClassProps<TPictureItem>([](TPropRegistrar<TPictureItem>& r) {
    r.Property(u"Picture", &TPictureItem::Picture, &TPictureItem::SetPicture);
    r.Property(u"Name", &TPictureItem::Name, &TPictureItem::SetName);
    r.Property(u"Tag", &TPictureItem::Tag, &TPictureItem::SetTag).Default(0);
  });
  RegisterClassProps<TPictureContainer>([](TPropRegistrar<TPictureContainer>& r) {
    r.Property(u"Items", &TPictureContainer::Items, &TPictureContainer::SetItems);
    r.Property(u"Version", &TPictureContainer::Version, &TPictureContainer::SetVersion);
  });
  RegisterClass(TPictureContainer::StaticClass());
}
