// The file forms of a recorded metafile: the enhanced metafile (EMF) and the placeable Windows
// metafile (WMF) other programs read, written from our records.
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/MetafileWork.h"
#include "platform/graphics/internal/GdiInternal.h"

// Our own stream form of a recording, and a recording read back from it (raises EInvalidImage).
std::vector<Byte> MetaFileOwnBytes(const TEnhMetaFile& Mf);
std::unique_ptr<TEnhMetaFile> MetaFileFromOwnBytes(const Byte* Data, size_t Size);
// Plays Mf onto DC fitted into R (logical units of DC), calling Proc (may be null) after each
// record as EnumEnhMetaFile does.
bool PlayMetaFileRecords(HDC DC, const TEnhMetaFile& Mf, const TRect& R,
                         const std::function<bool(const TEnhMetaRecord&)>* Proc);

// Mf's records played onto DC fitted into R one at a time, as PlayMetaFileRecords plays them:
// the DC keeps the state the records set up from one call to the next until this ends.
class TRecordPlayback {
 public:
  TRecordPlayback(HDC DC, const TEnhMetaFile& Mf, const TRect& R);
  ~TRecordPlayback();
  TRecordPlayback(const TRecordPlayback&) = delete;
  TRecordPlayback& operator=(const TRecordPlayback&) = delete;
  void Play(const TEnhMetaRecord& Rec);
  // Plays a record and takes back what it changed of the DC's state (a line's end as the
  // current position, say), so that the next record meets the state from before it.
  void PlayAside(const TEnhMetaRecord& Rec);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> F;
};

// A metafile's drawing records measured one at a time, as MetafileDrawnFrames measures them,
// in the state the records that draw nothing set up (each played once).
class TRecordMeasure {
 public:
  explicit TRecordMeasure(const TEnhMetaFile& Mf);
  ~TRecordMeasure();
  TRecordMeasure(const TRecordMeasure&) = delete;
  TRecordMeasure& operator=(const TRecordMeasure&) = delete;
  // A record that draws nothing: the records after it meet its state.
  void Follow(const TEnhMetaRecord& Rec);
  // How many times over a drawing record covers the picture, and where in it the record may
  // draw (fractions of the picture's width and height; empty when nowhere). The state stays as
  // it was.
  double Frames(const TEnhMetaRecord& Rec, QRectF& Reach);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> F;
};

// The files. Both carry our own form in a private comment, so that a metafile saved by us
// loads back exactly.
std::vector<Byte> EnhancedMetafileBytes(const TEnhMetaFile& Mf);
std::vector<Byte> WindowsMetafileBytes(const TEnhMetaFile& Mf);
// Our own form carried by an EMF or WMF file written above; empty when the file carries none.
// Raises EInvalidImage when the file's structure is damaged.
std::vector<Byte> OwnFormInEnhancedMetafile(const Byte* Data, size_t Size);
std::vector<Byte> OwnFormInWindowsMetafile(const Byte* Data, size_t Size);

// ---- What both writers share (MetafileExport.cpp) -----------------------------------------

namespace MetafileExport {

// The size and frame of the picture in reference pixels.
struct TPictureArea {
  TRect Pixels;  // the frame in reference pixels
  Integer DpiX = 96, DpiY = 96;
};
TPictureArea AreaOf(const TEnhMetaFile& Mf);

// The number of saved states a RestoreDC to Level (absolute when positive, relative when
// negative) keeps out of Count; false when there is no such state.
bool RestoreTarget(Integer Level, size_t Count, size_t& Keep);

// The logical-to-device mapping a writer follows record by record, with its saved states, so
// that a picture drawn in device pixels can be placed in logical units.
class TMapping {
 public:
  void Track(const TEnhMetaRecord& R);
  // Device pixels to logical units under the current mapping.
  TRect ToLogical(const TRect& Device) const;
  Integer CharExtra() const { return S.CharExtra; }
  size_t SavedCount() const { return Saved.size(); }

 private:
  struct TState {
    Integer MapMode = 1;  // MM_TEXT
    TPoint WinOrg, VpOrg;
    TSize WinExt{1, 1}, VpExt{1, 1};
    Integer CharExtra = 0;
  };
  TState S;
  std::vector<TState> Saved;
};

// The advances of every text record's characters in logical units, by record index, for the
// records that were made without them (the text's own font and spacing, measured by playing
// the recording).
std::vector<std::vector<Integer>> TextAdvances(const TEnhMetaFile& Mf);

// A record drawn into pixels: the picture where it drew (top-down RGB32), and a mask (white
// where it did not draw, black where it did; one bit a pixel), placed at Device (device pixels).
struct TDrawnRecord {
  QImage Picture, Mask;
  TRect Device;
  bool Empty() const { return Picture.isNull(); }
};
// Records of a metafile drawn into pixels one by one, each alone with the state the records
// before it set up. Those records are played once, onto DCs kept from one record drawn to the
// next, not again for each.
class TRecordPainter {
 public:
  explicit TRecordPainter(const TEnhMetaFile& Mf);
  ~TRecordPainter();
  TRecordPainter(const TRecordPainter&) = delete;
  TRecordPainter& operator=(const TRecordPainter&) = delete;
  // Record Index (after those drawn before it) at no more pixels than WorkLeft (pixel fills)
  // pays for, which is charged for where the record may draw; raises EInvalidImage when it is
  // spent.
  TDrawnRecord Draw(size_t Index, double& WorkLeft);

 private:
  struct TGround;
  void Follow(size_t To);
  void Resize(Integer W, Integer H);
  const TEnhMetaFile& FMf;
  TRect FArea;                      // the picture in reference pixels
  double FMost = 0;                 // the most pixels a drawing is made at
  Integer FWidth = 0, FHeight = 0;  // the size records are drawn at now
  size_t FFollowed = 0;             // the records before this one have been played
  std::vector<size_t> FStates;      // the records played that draw nothing
  std::unique_ptr<TRecordMeasure> FMeasure;
  std::unique_ptr<TGround> FWhite, FBlack;
};
// The same for a blended picture: covered where its alpha is at least half.
TDrawnRecord SplitBlended(const QImage& Argb);

// A 40-byte BITMAPINFOHEADER and the rows of an image as a bottom-up DIB: 24 bits a pixel, or
// for a mono or 8-bit indexed image its own bits with its colour table after the header.
std::vector<Byte> DibHeader(Integer Width, Integer Height);
std::vector<Byte> DibHeader(const QImage& Img);
std::vector<Byte> DibRows(const QImage& Image);

// Little-endian writing.
class TByteWriter {
 public:
  std::vector<Byte> Out;
  void U8(Byte v) { Out.push_back(v); }
  void U16(Word v) {
    Out.push_back(static_cast<Byte>(v));
    Out.push_back(static_cast<Byte>(v >> 8));
  }
  void I16(Integer v);  // clamped to 16 bits
  void U32(Cardinal v) {
    for (int i = 0; i < 4; ++i) Out.push_back(static_cast<Byte>(v >> (8 * i)));
  }
  void I32(Integer v) { U32(static_cast<Cardinal>(v)); }
  void F32(float v);
  void Append(const std::vector<Byte>& b) { Out.insert(Out.end(), b.begin(), b.end()); }
  void PadTo(size_t Multiple) {
    while (Out.size() % Multiple) Out.push_back(0);
  }
  void PatchU32(size_t At, Cardinal v) {
    for (int i = 0; i < 4; ++i) Out[At + i] = static_cast<Byte>(v >> (8 * i));
  }
  void PatchU16(size_t At, Word v) {
    Out[At] = static_cast<Byte>(v);
    Out[At + 1] = static_cast<Byte>(v >> 8);
  }
};
Cardinal ReadU32(const Byte* p);

// Our own form as the files carry it: "TEMZ", its size (32 bits), then the form compressed.
std::vector<Byte> PackedOwnForm(const TEnhMetaFile& Mf);
// Our own form back from what a file carries: unpacked, or as it is when the file was written
// before the form was packed. Raises EInvalidImage when the packed form is damaged.
std::vector<Byte> UnpackedOwnForm(std::vector<Byte> Carried);
// Sums and differences of coordinates, kept within 32 bits.
inline Integer Sat(Int64 v) { return static_cast<Integer>(std::clamp<Int64>(v, INT32_MIN, INT32_MAX)); }
Word ReadU16(const Byte* p);

// Object slots as both formats number them: the lowest free slot is taken. A writer keeps the
// objects its drawing state and its saved states refer to, and frees the others.
class TObjectSlots {
 public:
  enum TKind { Font, Pen, Brush, KindCount };
  explicit TObjectSlots(Integer FirstSlot) : FFirst(FirstSlot) {}
  Integer Take();  // a slot for a new object
  void Release(Integer Slot);  // a slot taken for an object never selected
  // The slot (or -1 for none of ours) now selected for Kind; returns the slots no longer used.
  std::vector<Integer> Select(TKind Kind, Integer Slot);
  void Save();
  std::vector<Integer> Restore(size_t Keep);  // back to Keep saved states; slots freed
  Integer Selected(TKind Kind) const { return FCur[Kind]; }
  Integer Peak() const { return FPeak; }

 private:
  std::vector<Integer> Collect();
  Integer FFirst;
  std::vector<bool> FUsed;
  std::array<Integer, KindCount> FCur{-1, -1, -1};
  std::vector<std::array<Integer, KindCount>> FSaved;
  Integer FPeak = 0;
};

// What both writers do alike around their own records: the walk through the records with the
// mapping, text advances, bitmaps and the records drawn into masked bitmaps.
class TRecordWriter {
 public:
  explicit TRecordWriter(const TEnhMetaFile& Mf) : FMf(Mf), FAdvances(TextAdvances(Mf)) {}
  virtual ~TRecordWriter() = default;

 protected:
  const TEnhMetaFile& FMf;
  std::vector<std::vector<Integer>> FAdvances;
  size_t FIndex = 0;
  double FDrawWorkLeft = double(MetafileDrawWork);  // what the records drawn into pixels may cost
  TMapping FMap;
  std::unique_ptr<TRecordPainter> FPainter;  // made for the first record drawn into pixels

  static Integer P(const TEnhMetaRecord& R, size_t i) { return i < R.Params.size() ? R.Params[i] : 0; }
  // Writes every record, the mapping following each after it is written.
  void WriteRecords();
  virtual void Record(const TEnhMetaRecord& R) = 0;
  // An RGB32 picture stretched into the logical rectangle (X, Y, W, H).
  virtual void StretchDib(Integer X, Integer Y, Integer W, Integer H, const QImage& Img, DWORD Rop) = 0;
  // A picture with a mask: the mask clears where it draws, the picture is added there.
  void Masked(const TDrawnRecord& D, const TRect& Logical);
  // The current record drawn into a masked bitmap.
  void Drawn();
  // A recorded blit with its pixels; a blended one becomes a masked bitmap.
  void Stretch(const TEnhMetaRecord& R);
  // The advance of every character of a text record, recorded or measured.
  std::vector<Integer> TextDx(const TEnhMetaRecord& R) const;
};

}  // namespace MetafileExport
