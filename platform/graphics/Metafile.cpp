// Recording metafiles: the recording DC, replay on any DC, enumeration and the stream form.
#include <QFile>
#include <algorithm>
#include <cmath>
#include <map>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "platform/classes/Streams.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/graphics/MetafileWork.h"
#include "platform/graphics/internal/ForeignMetafiles.h"
#include "platform/graphics/internal/GdiInternal.h"
#include "platform/graphics/internal/MetafileFiles.h"
#include "platform/rtl/ScopeGuards.h"

namespace {

// One lock for the table of live handles. It covers the lookup only and is released before the
// caller touches the metafile, so it does not keep a metafile alive while another thread deletes
// it.
std::mutex& MfMutex() {
  static std::mutex m;
  return m;
}
// A handle is the metafile's own address. Keeping the addresses here lets a handle be checked by
// comparing it, without reading the memory it points to, which may already be freed.
std::unordered_set<TEnhMetaFile*>& LiveMetaFiles() {
  static auto* s = new std::unordered_set<TEnhMetaFile*>();  // lives as long as the process
  return *s;
}

// From here on the handle owns the object: DeleteEnhMetaFile removes it from the table and frees
// it. Functions that take a handle refuse a metafile that was not registered.
HENHMETAFILE RegisterMetafile(TEnhMetaFile* Mf) {
  std::lock_guard lock(MfMutex());
  LiveMetaFiles().insert(Mf);
  return Mf;
}

// Reference screen of a metafile made without a frame or reference DC.
constexpr TSize ReferenceScreen{1920, 1080};

}  // namespace

// A record without pixel data has no byte block at all. It gives a shared empty vector, so callers
// can use size() and data() without a null check.
const std::vector<Byte>& TRecordData::Bytes() const {
  static const std::vector<Byte> none;
  return FBytes ? *FBytes : none;
}

const std::vector<TEnhMetaRecord>& TEnhMetaFile::Records() const {
  static const std::vector<TEnhMetaRecord> none;
  return FRecords ? *FRecords : none;
}

bool IsLiveMetaFile(HENHMETAFILE Mf) {
  if (!Mf) return false;
  std::lock_guard lock(MfMutex());
  return LiveMetaFiles().count(Mf) != 0;
}

// ---- Recording -----------------------------------------------------------------------------

TMetaRecorder* RecorderOf(HDC DC) {
  // PlayDepth keeps a playback from being recorded twice. PlayRecords first records the played
  // metafile as one EMR_PLAYMETAFILE, then raises the depth, and the drawing calls it makes find
  // no recorder here.
  if (!IsLiveDC(DC) || DC->Kind != TDcKind::Metafile || DC->PlayDepth > 0) return nullptr;
  return DC->Recorder.get();
}

namespace {
// The recorder of a metafile DC, also while a metafile is played onto it.
TMetaRecorder* OwnRecorder(HDC DC) {
  // No test of PlayDepth, unlike RecorderOf. A played metafile adds no records of its own but must
  // still widen the recorded bounds, and CloseEnhMetaFile needs the recorder whatever the depth.
  if (!IsLiveDC(DC) || DC->Kind != TDcKind::Metafile) return nullptr;
  return DC->Recorder.get();
}
}  // namespace

// Rec is moved from only when the DC is recording; otherwise it is left alone and nothing is kept.
void RecordRecord(HDC DC, TEnhMetaRecord&& Rec) {
  if (TMetaRecorder* r = RecorderOf(DC)) r->Records.push_back(std::move(Rec));
}

void RecordSimple(HDC DC, TEmrType Type, std::initializer_list<Integer> Params) {
  // Checked before the record is built, so a drawing call on an ordinary DC costs no allocation.
  if (!RecorderOf(DC)) return;
  TEnhMetaRecord rec;
  rec.iType = Type;
  rec.Params.assign(Params.begin(), Params.end());
  RecordRecord(DC, std::move(rec));
}

void RecordPoints(HDC DC, TEmrType Type, const TPoint* Points, Integer Count) {
  if (!RecorderOf(DC)) return;
  TEnhMetaRecord rec;
  rec.iType = Type;
  // A negative Count is raised to 0 first; turned straight into size_t it would ask for an
  // enormous reservation. The loop below then adds nothing either.
  rec.Params.reserve(2 * size_t(std::max(Count, 0)));
  for (Integer i = 0; i < Count; ++i) rec.Params.insert(rec.Params.end(), {Points[i].X, Points[i].Y});
  RecordRecord(DC, std::move(rec));
}

void RecordBounds(HDC DC, const QRectF& DeviceRect) {
  // Bounds collects device pixels. CloseEnhMetaFile turns them into rclBounds, and into the frame
  // when none was given.
  if (TMetaRecorder* r = OwnRecorder(DC)) r->Bounds = r->Bounds.united(DeviceRect.normalized());
}

// Objects are recorded by value, since a handle means nothing once the object is deleted or the
// metafile is read back from a file. TPlayer builds a new object from each record; stock objects
// are recorded by index instead.
void RecordSelect(HDC DC, HGDIOBJ Obj) {
  if (!RecorderOf(DC)) return;
  TEnhMetaRecord rec;
  // Stock objects are looked for first. They are fonts, pens and brushes too, so the tests below
  // would otherwise record them as copies, and playback would make new objects instead of
  // selecting the stock one.
  for (Integer i = 0; i < 20; ++i)
    if (Obj == GetStockObject(i)) {
      rec.iType = EMR_SELECTSTOCK;
      rec.Params = {i};
      RecordRecord(DC, std::move(rec));
      return;
    }
  if (auto* f = AsFont(Obj)) {
    rec.iType = EMR_SELECTFONT;
    rec.Font = f->Log;
  } else if (auto* p = AsPen(Obj)) {
    // PenOf reads these fields back. The dash lengths of a user style travel in Params, which
    // stays empty for a pen without them.
    rec.iType = EMR_SELECTPEN;
    rec.Pen.elpPenStyle = p->Style;
    rec.Pen.elpWidth = static_cast<DWORD>(p->Width);
    rec.Pen.elpColor = p->Color;
    rec.Pen.elpBrushStyle = p->Extended ? 1 : 0;  // marks an extended pen
    rec.Params.assign(p->UserStyle.begin(), p->UserStyle.end());
  } else if (auto* b = AsBrush(Obj)) {
    rec.iType = EMR_SELECTBRUSH;
    rec.Brush = b->Log;
    // A pattern's pixels travel in Data and its size in Params. lbHatch is reused as a flag: 1 for
    // a monochrome pattern, 0 for a coloured one. PatternOf relies on this layout.
    if (b->Log.lbStyle == BS_PATTERN) {
      rec.Brush.lbHatch = b->MonoPattern ? 1 : 0;
      rec.Params = {b->Pattern.width(), b->Pattern.height()};
      rec.Data = PatternRecordData(b);
    }
  } else {
    // Any other object, such as a region or a bitmap, leaves no record here.
    return;
  }
  RecordRecord(DC, std::move(rec));
}

// Returns a DC that collects records, or null for an empty frame. The caller ends it with
// CloseEnhMetaFile, which deletes the DC and hands over the metafile. FileName is only remembered
// here; the file is written on closing.
HDC CreateEnhMetaFile(HDC Ref, const Char* FileName, const TRect* Frame, const Char* Description) {
  Integer dpiX = 96, dpiY = 96;
  // The reference device's page: a metafile made for a printer measures as that printer does.
  TSize reference = ReferenceScreen;
  bool haveReference = false, printer = false;
  // A metafile DC is not taken as a reference. With it, or with no live DC, the defaults stay: 96
  // dots per inch and the reference screen.
  if (IsLiveDC(Ref) && Ref->Kind != TDcKind::Metafile) {
    dpiX = Ref->DpiX;
    dpiY = Ref->DpiY;
    if (Ref->DeviceSize.cx > 0 && Ref->DeviceSize.cy > 0) {
      reference = Ref->DeviceSize;
      haveReference = true;
    }
    printer = Ref->Kind == TDcKind::Printer;
  }
  TSize size = reference;
  if (Frame) {
    // Refused before the DC is allocated, so there is nothing to free. An inverted frame counts as
    // empty.
    if (Frame->Right <= Frame->Left || Frame->Bottom <= Frame->Top) return nullptr;
    // In doubles: a frame from far left to far right is wider than an Integer.
    auto pixels = [](Integer From, Integer To, Integer Dpi) {
      // Frame units are hundredths of a millimetre, 2540 to the inch: 5080 units at 96 dpi make
      // 5080 * 96 / 2540 = 192 pixels. The cap comes before the cast because a double beyond the
      // Integer range must not be converted.
      const double v = std::round((static_cast<double>(To) - From) * Dpi / 2540.0);
      return static_cast<Integer>(std::min(v, static_cast<double>(INT32_MAX)));
    };
    size = TSize(pixels(Frame->Left, Frame->Right, dpiX), pixels(Frame->Top, Frame->Bottom, dpiY));
  }
  auto* dc = new TDeviceContext(TDcKind::Metafile, size, dpiX, dpiY);
  dc->Recorder = std::make_unique<TMetaRecorder>();
  TMetaRecorder& r = *dc->Recorder;
  r.HasFrame = Frame != nullptr;
  r.PrinterReference = printer;
  if (Frame) r.Header.rclFrame = *Frame;
  // Without a usable reference device the header describes the picture itself: the frame's pixels
  // when there is a frame, the reference screen when there is none.
  const TSize device = haveReference ? reference : size;
  r.Header.szlDevice = device;
  // Pixels to millimetres at 25.4 to the inch. The 1920 by 1080 screen at 96 dpi becomes 508 by
  // 286 mm, since 285.75 is rounded.
  r.Header.szlMillimeters = TSize(static_cast<Integer>(std::lround(device.cx * 25.4 / dpiX)),
                                  static_cast<Integer>(std::lround(device.cy * 25.4 / dpiY)));
  r.Header.DpiX = dpiX;
  r.Header.DpiY = dpiY;
  if (Description) r.Header.Description = Description;
  if (FileName) r.FileName = FileName;
  return dc;
}

namespace {

// Replaces an existing file. A write that takes fewer bytes than asked counts as a failure.
bool WriteFile(const String& FileName, const std::vector<Byte>& Bytes) {
  QFile f(QString::fromStdU16String(FileName));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<qint64>(Bytes.size())) ==
         static_cast<qint64>(Bytes.size());
}

// Declared early because closing a recording, playing an embedded metafile and recording a
// playback need the stream form, while its reader and writer stand near the end.
std::vector<Byte> Serialize(const TEnhMetaFile& Mf);
TEnhMetaFile* Deserialize(const Byte* Data, size_t Size);

}  // namespace

// Moves the recorded picture into a new metafile and always deletes the DC, also when writing the
// file then fails. Only a DC with a recorder is accepted; anything else gives null and is left as
// it was.
HENHMETAFILE CloseEnhMetaFile(HDC DC) {
  TMetaRecorder* r = OwnRecorder(DC);
  if (!r) return nullptr;
  auto mf = std::make_unique<TEnhMetaFile>();
  mf->Header = r->Header;
  mf->SetRecords(std::move(r->Records));
  // Rounded outwards, so that a partly covered edge pixel stays inside the bounds.
  QRect b = r->Bounds.toAlignedRect();
  mf->Header.rclBounds = FromQRect(b);
  if (!r->HasFrame) {
    // The frame of a metafile made without one is its drawing's bounds.
    auto mm = [](Integer px, Integer dpi) { return static_cast<Integer>(std::lround(px * 2540.0 / dpi)); };
    // The right and bottom edges are left + width and top + height, because QRect::right() is one
    // less. A drawing 96 pixels wide from 0 at 96 dpi gets a frame from 0 to 2540.
    mf->Header.rclFrame = TRect(mm(b.left(), r->Header.DpiX), mm(b.top(), r->Header.DpiY),
                                mm(b.left() + b.width(), r->Header.DpiX), mm(b.top() + b.height(), r->Header.DpiY));
  }
  mf->Header.nRecords = static_cast<DWORD>(mf->Records().size());
  // The name and everything else is taken before DeleteDC: r belongs to the DC and must not be
  // used after it.
  String file = r->FileName;
  DeleteDC(DC);
  // When the file cannot be written the metafile is freed by its unique_ptr and never registered,
  // so the caller gets null and has nothing to delete.
  if (!file.empty() && !WriteFile(file, Serialize(*mf))) return nullptr;
  return RegisterMetafile(mf.release());
}

BOOL DeleteEnhMetaFile(HENHMETAFILE Mf) {
  {
    // Erasing under the lock decides who frees the object: of two calls with one handle only the
    // first finds it, and the second returns false. The object itself is freed after the lock is
    // released.
    std::lock_guard lock(MfMutex());
    if (!Mf || !LiveMetaFiles().erase(Mf)) return false;
  }
  delete Mf;
  return true;
}

BOOL GetEnhMetaFileHeader(HENHMETAFILE Mf, TEnhMetaHeader* Header) {
  if (!IsLiveMetaFile(Mf) || !Header) return false;
  *Header = Mf->Header;
  return true;
}

// ---- Playback ------------------------------------------------------------------------------

namespace {

// Turns records back into drawing calls on one DC. It lives inside a TPlaySession, which saves the
// DC before the first record and restores it before Created is emptied. A nested metafile gets a
// session and a player of its own.
struct TPlayer {
  HDC DC;
  // The DC's save level when the playback began. RestoreLevel lets no record go back to it or
  // below, as that would undo the session's own setup.
  Integer BaseLevel = 0;
  // The objects the records made. They outlive the saved state the playback restores (which
  // selects the DC's own objects back), so they are no longer selected when they are freed.
  std::vector<TGdiHandle<HGDIOBJ>> Created;
  // Keyed by the address of the pixels and the monochrome flag, so records sharing one block share
  // one brush. The handles are borrowed from Created. The key holds good only while the records
  // keep their pixels in place.
  std::map<std::pair<const Byte*, bool>, HBRUSH> Patterns;
  // A view of the last stretched picture's pixels, not a copy, so it depends on the record's data
  // staying alive.
  QImage LastPicture;

  void PlayNested(TEnhMetaFile* Mf, const TRect& R);

  // For objects newly made from a record only. Created takes ownership before the object is
  // selected, so it is freed even if something throws. Stock objects and cached pattern brushes
  // are selected directly, since they are not to be owned a second time.
  void Select(HGDIOBJ Obj) {
    if (!Obj) return;
    TGdiHandle<HGDIOBJ> made(Obj);
    Created.push_back(std::move(made));
    SelectObject(DC, Obj);
  }

  // A pattern brush of a record, made once a playback for all the records that share its
  // pixels (and kept in Created); null when the record's pattern is damaged.
  HBRUSH PatternOf(const TEnhMetaRecord& R, size_t ParamAt) {
    // ParamAt is where the width and height stand: 0 in a brush selection, 4 in a fill or frame
    // record, after its rectangle.
    if (R.Params.size() < ParamAt + 2) return nullptr;
    Integer w = R.Params[ParamAt], h = R.Params[ParamAt + 1];
    // Four bytes a pixel are required exactly: an 8 by 8 pattern must carry 256 bytes. The product
    // is taken in size_t because it can exceed an Integer, and the row copy below relies on this
    // check.
    if (w <= 0 || h <= 0 || R.Data.size() != static_cast<size_t>(w) * h * 4) return nullptr;
    const auto key = std::make_pair(R.Data.data(), R.Brush.lbHatch == 1);
    if (auto it = Patterns.find(key); it != Patterns.end()) return it->second;
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
      std::memcpy(img.scanLine(y), R.Data.data() + static_cast<size_t>(y) * w * 4, static_cast<size_t>(w) * 4);
    TGdiHandle<HBITMAP> bmp(CreateBitmapFromImage(img));
    if (!bmp) return nullptr;
    // The flag has to be on the bitmap before the brush is made from it, so that the brush comes
    // from a one-bit bitmap as the recorded one did.
    if (R.Brush.lbHatch == 1) static_cast<TBitmapObj*>(static_cast<TGdiObject*>(bmp.Get()))->BitCount = 1;
    HBRUSH b = CreatePatternBrush(bmp);
    if (!b) return nullptr;
    Created.emplace_back(b);
    Patterns.emplace(key, b);
    return b;
  }

  // A damaged pattern selects nothing, so the brush selected before stays in use and the playback
  // goes on.
  void SelectBrush(const TEnhMetaRecord& R) {
    if (R.Brush.lbStyle == BS_PATTERN) {
      if (HBRUSH b = PatternOf(R, 0)) SelectObject(DC, b);
      return;
    }
    LOGBRUSH lb = R.Brush;
    Select(CreateBrushIndirect(&lb));
  }

  // A missing parameter reads as 0. Deserialize does not check how many parameters a type needs,
  // so a short record must not make the playback read past its end.
  Integer P(const TEnhMetaRecord& R, size_t i) const { return i < R.Params.size() ? R.Params[i] : 0; }

  // Reverses what RecordSelect stored: the mark in elpBrushStyle tells an extended pen from a
  // plain one, and Params holds the user dashes.
  HPEN PenOf(const TEnhMetaRecord& R) {
    const auto& p = R.Params;
    if (R.Pen.elpBrushStyle == 1) {
      // An extended pen takes its colour from a brush. A null pen gets a null brush, all others a
      // solid one.
      LOGBRUSH lb{(R.Pen.elpPenStyle & PS_STYLE_MASK) == PS_NULL ? BS_NULL : BS_SOLID, R.Pen.elpColor, 0};
      std::vector<DWORD> style(p.begin(), p.end());
      // Only a geometric pen has a free width; ExtCreatePen requires a width of 1 for a cosmetic
      // pen.
      return ExtCreatePen(R.Pen.elpPenStyle, (R.Pen.elpPenStyle & PS_TYPE_MASK) == PS_GEOMETRIC ? R.Pen.elpWidth : 1,
                          &lb, static_cast<DWORD>(style.size()), style.empty() ? nullptr : style.data());
    }
    return CreatePen(static_cast<Integer>(R.Pen.elpPenStyle), static_cast<Integer>(R.Pen.elpWidth), R.Pen.elpColor);
  }

  void RestoreLevel(Integer Level) {
    // Absolute levels count from the state the playback started in.
    // Relative levels are made absolute first, so that no record restores below that state.
    if (Level > 0) Level += BaseLevel;
    else if (Level < 0) Level += static_cast<Integer>(DC->Saved.size()) + 1;
    // With BaseLevel 1 and two states saved, a relative -1 becomes -1 + 2 + 1 = 2 and is restored,
    // while -2 becomes 1 and is ignored. Level 0 never passes this test either.
    if (Level > BaseLevel) RestoreDC(DC, Level);
  }

  // Data holds a complete metafile in our stream form and Params the rectangle it was played into.
  // Its records run on the same DC in a session of their own, so a measure under way counts them
  // too.
  void PlayEmbedded(const TEnhMetaRecord& R) {
    const auto& p = R.Params;
    // Nesting deeper than any picture needs is hostile data: skipped.
    if (p.size() < 4 || DC->PlayDepth > 8) return;
    std::unique_ptr<TEnhMetaFile> inner;
    // A damaged inner metafile is left out and the rest of the outer picture still plays.
    try {
      inner.reset(Deserialize(R.Data.data(), R.Data.size()));
    } catch (const EInvalidImage&) {
      return;
    }
    TRect r(p[0], p[1], p[2], p[3]);
    PlayNested(inner.get(), r);
  }

  // Params holds the combine mode, then four numbers for each rectangle. A mode of 0, or no
  // parameters at all, removes the clip region.
  void SelectClip(const TEnhMetaRecord& R) {
    const auto& p = R.Params;
    if (p.empty() || p[0] == 0) {
      SelectClipRgn(DC, nullptr);
      return;
    }
    // United by halves: a region of many rectangles costs no more than sorting them.
    std::vector<QRect> rects;
    // {mode, 0, 0, 10, 10, 20, 0, 30, 10} gives two rectangles, at i = 1 and i = 5. Numbers left
    // over at the end that do not make four are dropped.
    for (size_t i = 1; i + 3 < p.size(); i += 4) rects.push_back(ToQRect(TRect(p[i], p[i + 1], p[i + 2], p[i + 3])));
    std::function<QRegion(size_t, size_t)> unite = [&](size_t From, size_t To) {
      // No rectangles give an empty region, which is not the same as no region: with a mode that
      // copies it, nothing more is drawn.
      if (To - From <= 1) return From < To ? QRegion(rects[From]) : QRegion();
      const size_t mid = From + (To - From) / 2;
      return unite(From, mid).united(unite(mid, To));
    };
    TGdiHandle<HRGN> rgn(CreateRectRgn(0, 0, 0, 0));
    if (auto* r = AsRegion(rgn)) r->Rgn = unite(0, rects.size());
    ExtSelectClipRgn(DC, rgn, p[0]);
  }

  // Polylines, polygons and Bézier curves: their points follow the record's first parameters.
  void PlayPoints(const TEnhMetaRecord& R) {
    const auto& p = R.Params;
    // Pairs the parameters from index from onwards into points; a single number left at the end is
    // dropped.
    auto pts = [&](size_t from) {
      std::vector<TPoint> v;
      for (size_t i = from; i + 1 < p.size(); i += 2) v.emplace_back(p[i], p[i + 1]);
      return v;
    };
    if (R.iType != EMR_POLYPOLYGON) {
      auto v = pts(0);
      if (R.iType == EMR_POLYLINE) Polyline(DC, v.data(), static_cast<Integer>(v.size()));
      else if (R.iType == EMR_POLYGON) Polygon(DC, v.data(), static_cast<Integer>(v.size()));
      else PolyBezier(DC, v.data(), static_cast<DWORD>(v.size()));
      return;
    }
    // The layout is the number of polygons, a point count for each, then all the points. {2, 3, 4,
    // ...} is a triangle and a quadrilateral, followed by 7 points or 14 numbers.
    Integer n = P(R, 0);
    if (n <= 0 || static_cast<size_t>(n) + 1 > p.size()) return;
    std::vector<Integer> counts(p.begin() + 1, p.begin() + 1 + n);
    auto v = pts(static_cast<size_t>(n) + 1);
    Int64 total = 0;
    for (Integer c : counts) total += c;
    // The counts must use up exactly the points present, or the record is dropped. The sum is kept
    // in Int64 so that large counts cannot wrap round to a matching number.
    if (total != static_cast<Int64>(v.size())) return;
    PolyPolygon(DC, v.data(), counts.data(), n);
  }

  // The brush is passed to the call and not selected, so the DC's own brush is unchanged. A plain
  // brush is held by own and freed on return; a pattern brush is borrowed from Created and must
  // not be freed here.
  void PlayRectBrush(const TEnhMetaRecord& R) {
    TGdiHandle<HBRUSH> own;
    HBRUSH b;
    if (R.Brush.lbStyle == BS_PATTERN) {
      b = PatternOf(R, 4);
    } else {
      LOGBRUSH lb = R.Brush;
      own.Reset(CreateBrushIndirect(&lb));
      b = own;
    }
    TRect r(P(R, 0), P(R, 1), P(R, 2), P(R, 3));
    if (!b) return;
    if (R.iType == EMR_FILLRECT) FillRect(DC, &r, b);
    else FrameRect(DC, &r, b);
  }

  void PlayStretch(const TEnhMetaRecord& R) {
    // Parameters 0 to 3 are the target, 4 the raster operation, 5 and 6 the source size and 7 the
    // blending mark. Pixels that do not fill the source size exactly drop the record.
    Integer w = P(R, 5), h = P(R, 6);
    if (w <= 0 || h <= 0 || R.Data.size() != static_cast<size_t>(w) * h * 4) return;
    bool blend = P(R, 7) == 1;
    // Wraps the record's pixels without copying them (the record outlives the drawing). Records
    // that share their pixels share the wrapping too, so the picture scaled for one is found
    // again for the next.
    const QImage::Format format = blend ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    // constBits() leaves the wrapping as it is; bits() would make the image copy the pixels, and
    // the addresses would no longer match.
    if (LastPicture.constBits() != R.Data.data() || LastPicture.width() != w || LastPicture.height() != h ||
        LastPicture.format() != format)
      LastPicture = QImage(R.Data.data(), w, h, w * 4, format);
    const QImage& img = LastPicture;
    if (blend) BlendImage(DC, TRect(P(R, 0), P(R, 1), P(R, 0) + P(R, 2), P(R, 1) + P(R, 3)), img);
    else StretchImage(DC, P(R, 0), P(R, 1), P(R, 2), P(R, 3), img, static_cast<DWORD>(P(R, 4)));
  }

  // Parameters 0 and 1 are the position, 2 the options, 3 tells whether the rectangle in 4 to 7
  // applies, and the character advances start at 8.
  void PlayText(const TEnhMetaRecord& R) {
    const auto& p = R.Params;
    if (p.size() < 8) return;
    TRect r(p[4], p[5], p[6], p[7]);
    std::vector<Integer> dx(p.begin() + 8, p.end());
    // With ETO_PDY the call expects two advances for each character. The record is replayed with
    // one each, so the option is taken out.
    UINT options = static_cast<UINT>(p[2]) & ~ETO_PDY;
    // Advances are passed on only when there is one for each character, because the call reads as
    // many as the text is long. Otherwise the font's own spacing is used.
    bool hasDx = dx.size() == R.Text.size() && !dx.empty();
    ExtTextOut(DC, p[0], p[1], options, p[3] ? &r : nullptr, R.Text.data(), static_cast<UINT>(R.Text.size()),
               hasDx ? dx.data() : nullptr);
  }

  // While the DC measures, a drawing record adds the device pixels it would fill instead of
  // drawing: each shape of a record, each glyph and each picture with its own box, as each is
  // filled on its own, and lines by their length. True for the records it measured.
  bool Measured(const TEnhMetaRecord& R) {
    TDeviceContext* dc = DC;
    TDeviceContext::TMeasure& m = *dc->Measure;
    const QRectF& box = m.Box;
    // The part of a device rectangle inside the measured box, one pixel added each way for partly
    // covered edges: 10 by 5 inside the box counts 11 * 6 = 66. A shape more than a pixel outside
    // counts 0.
    auto area = [&](QRectF D) {
      D = D.normalized();
      const double w = std::min(D.right(), box.right()) - std::max(D.left(), box.left());
      const double h = std::min(D.bottom(), box.bottom()) - std::max(D.top(), box.top());
      return std::max(0.0, w + 1) * std::max(0.0, h + 1);
    };
    // Takes Int64 so that callers can pass left + width without overflowing an Integer.
    auto rectOf = [&](Int64 L, Int64 T, Int64 Rt, Int64 B) {
      const QPointF a = dc->ToDevice(double(L), double(T)), b = dc->ToDevice(double(Rt), double(B));
      return QRectF(a, b);
    };
    // The device box around Count points that start at parameter From. It stops at the end of the
    // parameters, so a count that is too large does no harm.
    auto pointsBox = [&](size_t From, size_t Count) {
      const auto& p = R.Params;
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      for (size_t k = 0; k < Count && From + 2 * k + 1 < p.size(); ++k) {
        const QPointF d = dc->ToDevice(p[From + 2 * k], p[From + 2 * k + 1]);
        if (k == 0) x0 = x1 = d.x(), y0 = y1 = d.y();
        x0 = std::min(x0, d.x()), x1 = std::max(x1, d.x()), y0 = std::min(y0, d.y()), y1 = std::max(y1, d.y());
      }
      return QRectF(QPointF(x0, y0), QPointF(x1, y1));
    };
    // Each line counts its width plus height plus 1, cut to just around the box: from (0, 0) to
    // (3, 4) it adds 3 + 4 + 1 = 8. Parts far outside the picture add little however long they
    // are.
    auto length = [&](size_t From, size_t Count) {
      const auto& p = R.Params;
      double sum = 0;
      for (size_t k = 1; k < Count && From + 2 * k + 1 < p.size(); ++k) {
        const QPointF a = dc->ToDevice(p[From + 2 * k - 2], p[From + 2 * k - 1]);
        const QPointF b = dc->ToDevice(p[From + 2 * k], p[From + 2 * k + 1]);
        const QRectF seg = QRectF(a, b).normalized().intersected(box.adjusted(-1, -1, 1, 1));
        sum += seg.width() + seg.height() + 1;
      }
      return sum;
    };
    // A pen fills its width along each line it draws (none for the null pen, a thin line
    // one), never more across than the picture is.
    QPen qpen;
    const double pen = MakeQPen(dc, qpen) ? std::min(qpen.widthF(), box.width() + box.height() + 2) : 0;
    const double thick = std::max(1.0, pen);
    auto outline = [&](QRectF D) {
      D = D.normalized().intersected(box.adjusted(-pen, -pen, pen, pen));
      return pen > 0 ? 2 * (D.width() + D.height() + 2) * pen : 0.0;
    };
    // Each corner of a shape is worked on however small the shape.
    constexpr double VertexPixels = 4;
    // Where the record may draw: its shapes' boxes with room for the pen's width, its corners
    // and rounding; the whole picture where that is not known beforehand (text, a line from
    // the current position).
    auto reach = [&](QRectF D, double Margin) {
      m.Reach |= D.normalized().adjusted(-Margin, -Margin, Margin, Margin).intersected(box);
    };
    const double margin = 2 * thick + 2;
    const auto& p = R.Params;
    // True keeps Play from drawing the record. State records fall to the default and return false,
    // so they still change the DC; without that, later shapes would be measured with the wrong
    // mapping, pen or font.
    switch (R.iType) {
      case EMR_LINETO:
        // Counted as if the line crossed the whole box. In a box of 1024 by 768 a pen 3 pixels
        // wide adds 3 * (1024 + 768 + 2) = 5382.
        m.Pixels += pen > 1 ? pen * (box.width() + box.height() + 2) : 1;
        m.Reach = box;
        return true;
      case EMR_SETPIXEL:
      case EMR_SETPIXELV:
        m.Pixels += 1;
        reach(rectOf(P(R, 0), P(R, 1), Int64(P(R, 0)) + 1, Int64(P(R, 1)) + 1), 2);
        return true;
      case EMR_POLYLINE:
      case EMR_POLYBEZIER:
        // A Bézier curve is measured by the lines through its control points. It is no longer than
        // those and stays within their box, so no curve has to be worked out.
        m.Pixels += 2 * length(0, p.size() / 2) * thick + VertexPixels * double(p.size() / 2);
        reach(pointsBox(0, p.size() / 2), margin);
        return true;
      case EMR_POLYGON:
        m.Pixels += area(pointsBox(0, p.size() / 2)) + (pen > 0 ? length(0, p.size() / 2) * pen : 0) +
                    VertexPixels * double(p.size() / 2);
        reach(pointsBox(0, p.size() / 2), margin);
        return true;
      case EMR_POLYPOLYGON: {
        const Int64 n = P(R, 0);
        if (n <= 0 || size_t(n) + 1 > p.size()) return true;
        size_t at = size_t(n) + 1;
        for (Int64 k = 0; k < n; ++k) {
          const size_t count = size_t(std::max<Integer>(0, p[size_t(k) + 1]));
          // Stops at a polygon that claims more points than are left. The inner min keeps the
          // unsigned subtraction from wrapping when at lies beyond the end.
          if (count > (p.size() - std::min(p.size(), at)) / 2) break;
          m.Pixels +=
              area(pointsBox(at, count)) + (pen > 0 ? length(at, count) * pen : 0) + VertexPixels * double(count);
          reach(pointsBox(at, count), margin);
          at += 2 * count;
        }
        return true;
      }
      case EMR_RECTANGLE:
      case EMR_ROUNDRECT:
      case EMR_ELLIPSE:
      case EMR_PIE:
      case EMR_CHORD: {
        // A pie or a chord counts as its whole rectangle, though it fills only part of it.
        const QRectF r = rectOf(P(R, 0), P(R, 1), P(R, 2), P(R, 3));
        m.Pixels += area(r) + outline(r);
        reach(r, margin);
        return true;
      }
      case EMR_FILLRECT:
      case EMR_INVERTRECT: {
        const QRectF r = rectOf(P(R, 0), P(R, 1), P(R, 2), P(R, 3));
        m.Pixels += area(r);
        reach(r, 2);
        return true;
      }
      case EMR_ARC: {
        const QRectF r = rectOf(P(R, 0), P(R, 1), P(R, 2), P(R, 3)).normalized().intersected(box);
        m.Pixels += (2 * (r.width() + r.height()) + 1) * thick;
        reach(rectOf(P(R, 0), P(R, 1), P(R, 2), P(R, 3)), margin);
        return true;
      }
      case EMR_FRAMERECT: {
        const QRectF r = rectOf(P(R, 0), P(R, 1), P(R, 2), P(R, 3)).normalized().intersected(box);
        m.Pixels += 2 * (r.width() + r.height()) + 1;
        reach(rectOf(P(R, 0), P(R, 1), P(R, 2), P(R, 3)), 2);
        return true;
      }
      case EMR_PATBLT:
      case EMR_STRETCHBLT: {
        // These records store width and height, not a second corner, so the sum is made in Int64.
        const QRectF r = rectOf(P(R, 0), P(R, 1), Int64(P(R, 0)) + P(R, 2), Int64(P(R, 1)) + P(R, 3));
        m.Pixels += area(r);
        reach(r, 2);
        return true;
      }
      case EMR_EXTTEXTOUT: {
        // Each glyph is filled on its own over its em square, cut to the picture.
        const double height = std::abs(double(dc->LogFont().lfHeight)) * dc->FontScale();
        // A font height of 0 means a default size, taken as 16 pixels here. A height of 20 counts
        // 400 pixels a glyph, or 2000 for five characters.
        const double em = std::max(1.0, height > 0 ? height : 16.0);
        const double glyph = std::min(em * em, (box.width() + 1) * (box.height() + 1));
        m.Pixels += double(R.Text.size()) * glyph;
        if (p.size() >= 8 && (P(R, 2) & ETO_OPAQUE)) m.Pixels += area(rectOf(p[4], p[5], p[6], p[7]));
        m.Reach = box;
        return true;
      }
      // Reading the inner metafile has a cost of its own, counted as one step for every 64 bytes.
      // False lets PlayEmbedded run, and the inner records then measure themselves.
      case EMR_PLAYMETAFILE: m.Steps += Int64(R.Data.size() / 64); return false;
      default: return false;
    }
  }

  void Play(const TEnhMetaRecord& R) {
    // While measuring, drawing records end here; the rest go on to the switch because they shape
    // what is measured later.
    if (DC->Measure && Measured(R)) return;
    switch (R.iType) {
      case EMR_SELECTFONT: Select(CreateFontIndirect(&R.Font)); break;
      case EMR_SELECTPEN: Select(PenOf(R)); break;
      case EMR_SELECTBRUSH: SelectBrush(R); break;
      case EMR_SELECTSTOCK: SelectObject(DC, GetStockObject(P(R, 0))); break;
      case EMR_SAVEDC: SaveDC(DC); break;
      case EMR_RESTOREDC: RestoreLevel(P(R, 0)); break;
      case EMR_OFFSETCLIPRGN: OffsetClipRgn(DC, P(R, 0), P(R, 1)); break;
      case EMR_SETDCBRUSHCOLOR: SetDCBrushColor(DC, static_cast<COLORREF>(P(R, 0))); break;
      case EMR_SETDCPENCOLOR: SetDCPenColor(DC, static_cast<COLORREF>(P(R, 0))); break;
      case EMR_PLAYMETAFILE: PlayEmbedded(R); break;
      case EMR_SETBKMODE: SetBkMode(DC, P(R, 0)); break;
      case EMR_SETBKCOLOR: SetBkColor(DC, static_cast<COLORREF>(P(R, 0))); break;
      case EMR_SETTEXTCOLOR: SetTextColor(DC, static_cast<COLORREF>(P(R, 0))); break;
      case EMR_SETTEXTALIGN: SetTextAlign(DC, static_cast<UINT>(P(R, 0))); break;
      case EMR_SETROP2: SetROP2(DC, P(R, 0)); break;
      case EMR_SETSTRETCHBLTMODE: SetStretchBltMode(DC, P(R, 0)); break;
      case EMR_SETPOLYFILLMODE: SetPolyFillMode(DC, P(R, 0)); break;
      case EMR_SETMAPMODE: SetMapMode(DC, P(R, 0)); break;
      case EMR_SETWINDOWORGEX: SetWindowOrgEx(DC, P(R, 0), P(R, 1), nullptr); break;
      case EMR_SETWINDOWEXTEX: SetWindowExtEx(DC, P(R, 0), P(R, 1), nullptr); break;
      case EMR_SETVIEWPORTORGEX: SetViewportOrgEx(DC, P(R, 0), P(R, 1), nullptr); break;
      case EMR_SETVIEWPORTEXTEX: SetViewportExtEx(DC, P(R, 0), P(R, 1), nullptr); break;
      case EMR_SETLAYOUT: SetLayout(DC, static_cast<DWORD>(P(R, 0))); break;
      case EMR_SETTEXTCHAREXTRA: SetTextCharacterExtra(DC, P(R, 0)); break;
      case EMR_SETBRUSHORGEX: SetBrushOrgEx(DC, P(R, 0), P(R, 1), nullptr); break;
      case EMR_SELECTCLIPRGN: SelectClip(R); break;
      case EMR_INTERSECTCLIPRECT: IntersectClipRect(DC, P(R, 0), P(R, 1), P(R, 2), P(R, 3)); break;
      case EMR_EXCLUDECLIPRECT: ExcludeClipRect(DC, P(R, 0), P(R, 1), P(R, 2), P(R, 3)); break;
      case EMR_SETMETARGN: SetMetaRgn(DC); break;
      case EMR_MOVETOEX: MoveToEx(DC, P(R, 0), P(R, 1), nullptr); break;
      case EMR_LINETO: LineTo(DC, P(R, 0), P(R, 1)); break;
      case EMR_POLYLINE:
      case EMR_POLYGON:
      case EMR_POLYBEZIER:
      case EMR_POLYPOLYGON: PlayPoints(R); break;
      case EMR_RECTANGLE: Rectangle(DC, P(R, 0), P(R, 1), P(R, 2), P(R, 3)); break;
      case EMR_ROUNDRECT: RoundRect(DC, P(R, 0), P(R, 1), P(R, 2), P(R, 3), P(R, 4), P(R, 5)); break;
      case EMR_ELLIPSE: Ellipse(DC, P(R, 0), P(R, 1), P(R, 2), P(R, 3)); break;
      case EMR_ARC: Arc(DC, P(R, 0), P(R, 1), P(R, 2), P(R, 3), P(R, 4), P(R, 5), P(R, 6), P(R, 7)); break;
      case EMR_PIE: Pie(DC, P(R, 0), P(R, 1), P(R, 2), P(R, 3), P(R, 4), P(R, 5), P(R, 6), P(R, 7)); break;
      case EMR_CHORD: Chord(DC, P(R, 0), P(R, 1), P(R, 2), P(R, 3), P(R, 4), P(R, 5), P(R, 6), P(R, 7)); break;
      case EMR_FILLRECT:
      case EMR_FRAMERECT: PlayRectBrush(R); break;
      case EMR_INVERTRECT: {
        TRect r(P(R, 0), P(R, 1), P(R, 2), P(R, 3));
        InvertRect(DC, &r);
        break;
      }
      case EMR_SETPIXEL:
      case EMR_SETPIXELV: SetPixel(DC, P(R, 0), P(R, 1), static_cast<COLORREF>(P(R, 2))); break;
      case EMR_PATBLT: PatBlt(DC, P(R, 0), P(R, 1), P(R, 2), P(R, 3), static_cast<DWORD>(P(R, 4))); break;
      case EMR_STRETCHBLT: PlayStretch(R); break;
      case EMR_EXTTEXTOUT: PlayText(R); break;
      // Types without a case are skipped, so one unsupported record does not end the playback.
      default: break;
    }
  }
};

bool PlayRecords(HDC DC, const TEnhMetaFile* Mf, const TRect* R,
                 const std::function<bool(const TEnhMetaRecord&)>* Proc);

// Records (and 64-byte pieces of played metafiles) a measure walks before it gives up, beside
// twice the metafile's own records: what played metafiles inside it add, however deep.
constexpr Int64 MeasureMostSteps = Int64(1) << 20;
// What a record costs beside the pixels it fills, in pixels of a measure's box.
constexpr double MeasureStepPixels = 16;

void TPlayer::PlayNested(TEnhMetaFile* Mf, const TRect& R) { PlayRecords(DC, Mf, &R, nullptr); }

// Where a metafile's frame lands on a DC: device' = device * S + D.
struct TPlacement {
  double Dx = 0, Dy = 0, Sx = 1, Sy = 1;
  bool Mirrored = false;
};

// Works out the scale and offset. A frame from 0 to 2540 at 96 dpi is 96 pixels; played into 192
// device pixels starting at 10 it gives Sx = 2 and Dx = 10.
TPlacement PlacementOf(TDeviceContext* dc, const TEnhMetaHeader& h, const TRect& R) {
  // The frame in the metafile's reference pixels, onto R in the target's device pixels.
  auto span = [](Integer a, Integer b) { return static_cast<double>(b) - static_cast<double>(a); };
  double fx0 = static_cast<double>(h.rclFrame.Left) * h.DpiX / 2540.0;
  double fy0 = static_cast<double>(h.rclFrame.Top) * h.DpiY / 2540.0;
  double fw = span(h.rclFrame.Left, h.rclFrame.Right) * h.DpiX / 2540.0;
  double fh = span(h.rclFrame.Top, h.rclFrame.Bottom) * h.DpiY / 2540.0;
  // Without a usable frame the drawn bounds take its place, at least one pixel each way so that
  // the scale never divides by zero.
  if (fw <= 0 || fh <= 0) {
    fx0 = h.rclBounds.Left;
    fy0 = h.rclBounds.Top;
    fw = std::max(1.0, span(h.rclBounds.Left, h.rclBounds.Right));
    fh = std::max(1.0, span(h.rclBounds.Top, h.rclBounds.Bottom));
  }
  // On a mirrored DC the picture is placed in unmirrored device space and the DC keeps its
  // layout, so text is placed as a mirrored DC places it.
  bool mirrored = dc->Mirrored();
  // R goes through the DC's present mapping, so this has to run before TPlaySession resets that
  // mapping.
  QPointF a = dc->ToDevice(R.Left, R.Top), b = dc->ToDevice(R.Right, R.Bottom);
  if (mirrored) {
    // Turns a mirrored position back: on a device 800 pixels wide, 100 becomes 700.
    a.rx() = dc->DeviceSize.cx - a.x();
    b.rx() = dc->DeviceSize.cx - b.x();
  }
  double sx = (b.x() - a.x()) / fw, sy = (b.y() - a.y()) / fh;
  return TPlacement{a.x() - fx0 * sx, a.y() - fy0 * sy, sx, sy, mirrored};
}

// A playback under way on a DC: the DC's state saved and set up for the picture, and the
// objects its records made, until it ends. Whatever way it ends (a callback may raise EAbort),
// the DC gets its state back, then the objects are freed, then the DC's depth is counted down:
// it records nothing while a playback lasts.
struct TPlaySession {
  struct TDepth {
    HDC DC;
    explicit TDepth(HDC D) : DC(D) { ++DC->PlayDepth; }
    ~TDepth() {
      // A callback may have deleted the DC during the playback, in which case there is no depth
      // left to count.
      if (IsLiveDC(DC)) --DC->PlayDepth;
    }
  } Depth;
  TPlayer Player;
  // The order of the three members matters. They are destroyed from last to first: the DC's state
  // is restored, then the player frees its objects, then the depth is counted down. Moving Saved
  // up would free objects that are still selected.
  TSavedDC Saved;

  TPlaySession(HDC DC, const TPlacement& At) : Depth(DC), Player{DC, 0, {}, {}, {}}, Saved(DC) {
    // Saved has already saved the DC at this point, so the level includes the session's own save.
    Player.BaseLevel = Saved.Level();
    TDeviceContext* dc = DC;
    TDcState& s = dc->S;
    // The clip in force becomes the outer limit. Records that change or remove the clip region
    // then touch only Clip and cannot draw outside what the caller allowed. It must be read before
    // Clip is cleared.
    s.Meta = dc->EffectiveClip();
    s.Clip.reset();
    // The records expect a fresh DC's mapping. Their own mapping calls work on top of the
    // placement in PlaySx to PlayDy, which is kept apart so that no record overwrites it.
    s.MapMode = MM_TEXT;
    s.WinOrg = s.VpOrg = TPoint();
    s.WinExt = s.VpExt = TSize(1, 1);
    s.Layout = At.Mirrored ? LAYOUT_RTL : 0;
    s.PlaySx = At.Sx;
    s.PlaySy = At.Sy;
    s.PlayDx = At.Dx;
    s.PlayDy = At.Dy;
  }

  // False when a measure gives up: it stops at a number of records no picture plays, past any
  // budget already.
  bool Play(const TEnhMetaRecord& Rec) {
    TDeviceContext* dc = Player.DC;
    // The limit covers nested metafiles too, as they count on the same DC. Once it is passed,
    // Pixels becomes infinite and each further record is refused, so the outer playbacks stop as
    // well.
    if (dc->Measure && ++dc->Measure->Steps > dc->Measure->MostSteps) {
      dc->Measure->Pixels = HUGE_VAL;
      return false;
    }
    Player.Play(Rec);
    return true;
  }
};

// The entry for callers holding a handle. Code that has the metafile object itself, registered or
// not, calls PlayRecords directly.
bool PlayWith(HDC DC, HENHMETAFILE Mf, const TRect* R, const std::function<bool(const TEnhMetaRecord&)>* Proc) {
  if (!IsLiveMetaFile(Mf)) return false;
  return PlayRecords(DC, Mf, R, Proc);
}

// Without a DC the records are only shown to Proc; with one, each is played first and then shown.
// False means a bad DC, a missing rectangle, a measure that gave up, or a Proc that asked to stop.
bool PlayRecords(HDC DC, const TEnhMetaFile* Mf, const TRect* R,
                 const std::function<bool(const TEnhMetaRecord&)>* Proc) {
  if (!DC) {
    for (const auto& rec : Mf->Records())
      if (Proc && !(*Proc)(rec)) return false;
    return true;
  }
  if (!IsLiveDC(DC) || !R) return false;
  TDeviceContext* dc = DC;
  const TPlacement place = PlacementOf(dc, Mf->Header, *R);
  // A recording DC records the played metafile as one record: its own records are in its own
  // coordinates and only mean the right thing fitted into R.
  if (RecorderOf(DC)) {
    TEnhMetaRecord rec;
    rec.iType = EMR_PLAYMETAFILE;
    rec.Params = {R->Left, R->Top, R->Right, R->Bottom};
    rec.Data = Serialize(*Mf);
    // This has to come before the session starts: once the session raises PlayDepth, RecorderOf
    // returns null and the record would be lost.
    RecordRecord(DC, std::move(rec));
  }
  TPlaySession session(DC, place);
  for (const auto& rec : Mf->Records()) {
    if (!session.Play(rec)) return false;
    if (Proc && !(*Proc)(rec)) return false;
  }
  return true;
}

}  // namespace

namespace {

// The part Part of the picture drawn at W by H, on a ground of one colour.
QImage DrawnOn(const TEnhMetaFile& Mf, Integer W, Integer H, const QRect& Part, QRgb Ground) {
  QImage ground(Part.width(), Part.height(), QImage::Format_RGB32);
  ground.fill(Ground);
  TDcHandle dc(CreateCompatibleDC(nullptr));
  TGdiHandle<HBITMAP> bmp(CreateBitmapFromImage(ground));
  if (!dc || !bmp) return QImage();
  {
    TSelectObject sel(dc, bmp);
    // The whole picture's rectangle, shifted so that Part begins at the bitmap's corner. For a
    // Part at (100, 50) and W = 400 it runs from -100 to 300 across, and the bitmap's edges cut
    // the rest.
    const TRect r(-Part.left(), -Part.top(), W - Part.left(), H - Part.top());
    PlayRecords(dc, &Mf, &r, nullptr);
  }
  // Read only after the scope above has taken the bitmap out of the DC.
  const QImage* drawn = BitmapImage(bmp);
  return drawn ? drawn->convertToFormat(QImage::Format_RGB32) : QImage();
}

}  // namespace

// Gives the picture with transparency, which plain drawing does not record. It is drawn once on
// white and once on black, and each pixel's cover follows from how far the two differ. A null
// image means failure.
QImage MetafileImage(const TEnhMetaFile& Mf, Integer W, Integer H) {
  QImage out(W, H, QImage::Format_ARGB32);
  if (out.isNull()) return out;
  out.fill(0);
  // Only the part the records may draw on is drawn (with a pixel or two for rounding): an
  // empty picture, or one drawn in a corner of a huge frame, costs no grounds of its size.
  MetafileDrawnFrames(Mf);
  // Filled in by the measure just made, as fractions of the picture from 0 to 1, hence the scaling
  // by W and H.
  const QRectF reach = Mf.DrawnReach;
  const QRect part = QRect(QPoint(int(std::floor(reach.left() * W)) - 2, int(std::floor(reach.top() * H)) - 2),
                           QPoint(int(std::ceil(reach.right() * W)) + 2, int(std::ceil(reach.bottom() * H)) + 2))
                         .intersected(out.rect());
  // A picture that draws nothing is a valid, fully clear image and not a failure.
  if (reach.isEmpty() || part.isEmpty()) return out;
  const QImage white = DrawnOn(Mf, W, H, part, qRgb(255, 255, 255));
  const QImage black = DrawnOn(Mf, W, H, part, qRgb(0, 0, 0));
  if (white.isNull() || black.isNull()) return QImage();
  // Where the grounds still show, the picture is clear; in between, partly covering.
  for (int y = 0; y < part.height(); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(white.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(black.constScanLine(y));
    auto* o = reinterpret_cast<QRgb*>(out.scanLine(y + part.top())) + part.left();
    for (int x = 0; x < part.width(); ++x) {
      // An untouched pixel is 255 and 0 on the two grounds and gets alpha 0; an opaque one is the
      // same on both and gets 255. Half-covering red is (255, 127, 127) on white and (128, 0, 0)
      // on black: greys 171 and 44, so alpha is 128.
      const int alpha = std::clamp(255 - (qGray(a[x]) - qGray(b[x])), 0, 255);
      // On black a colour is dimmed by its cover, so it is divided back out: 128 * 255 / 128 =
      // 255, full red. A clear pixel has no colour to recover and must not divide by zero.
      auto channel = [&](int Black) { return alpha ? std::clamp(Black * 255 / alpha, 0, 255) : 0; };
      o[x] = qRgba(channel(qRed(b[x])), channel(qGreen(b[x])), channel(qBlue(b[x])), alpha);
    }
  }
  return out;
}

BOOL PlayEnhMetaFile(HDC DC, HENHMETAFILE Mf, const TRect* R) {
  if (!IsLiveDC(DC)) return false;
  TDeviceContext* dc = DC;
  // On pixels (a bitmap, a window: the preview paints its logo again and again), a picture whose
  // records would fill more than one picture's work at R's size is drawn at fewer pixels, then
  // stretched: each glyph, shape and picture of a record may cover the whole of it.
  if (R && IsLiveMetaFile(Mf) && !dc->Measure && dc->PlayDepth == 0 && !RecorderOf(DC) &&
      (dc->RasterImage() || dc->Kind == TDcKind::Window)) {
    // dev is the whole target, and shown the part of it on the device. The work is judged by
    // shown, since pixels off the device are not filled, while the reduced picture is sized from
    // dev because all of it is drawn.
    const QRectF dev = dc->DeviceRect(*R);
    const QRectF shown = dev.intersected(QRectF(0, 0, dc->DeviceSize.cx, dc->DeviceSize.cy));
    const double frames = MetafileDrawnFrames(*Mf);
    if (frames * shown.width() * shown.height() > double(MetafileDrawWork) && dev.width() >= 1 && dev.height() >= 1) {
      // Two grounds are drawn.
      const double most = double(MetafilePixelsForWork(2 * frames));
      // The root splits the reduction over both sides: a 2000 by 1000 target with 500000 pixels
      // allowed has a ratio of 0.25, so k = 0.5 and the picture is drawn at 1000 by 500.
      const double k = std::min(1.0, std::sqrt(most / (dev.width() * dev.height())));
      const Integer w = std::max(1, Integer(dev.width() * k)), h = std::max(1, Integer(dev.height() * k));
      // MetafileImage plays through PlayRecords and not through this function, so the reduced
      // drawing does not come back here.
      const QImage img = MetafileImage(*Mf, w, h);
      return !img.isNull() && BlendImage(DC, *R, img);
    }
  }
  return PlayWith(DC, Mf, R, nullptr);
}

BOOL EnumEnhMetaFile(HDC DC, HENHMETAFILE Mf, const std::function<bool(const TEnhMetaRecord&)>& Proc,
                     const TRect* R) {
  // An empty function is passed as null, so the records are played without anything being called.
  return PlayWith(DC, Mf, R, Proc ? &Proc : nullptr);
}

// ---- Stream form ---------------------------------------------------------------------------

namespace {

// The first four bytes of our stream form. Deserialize and LoadEnhMetaFileFromStream both
// recognise the form by them.
constexpr Byte Magic[4] = {'T', 'E', 'M', 'F'};
// Deserialize accepts this number only, so a change to the layout needs a new number and a reader
// for the old one.
constexpr Cardinal FormatVersion = 1;
// Bits of the flag byte in each record, telling which optional blocks follow it.
constexpr Byte HasFont = 1, HasPen = 2, HasBrush = 4;

// Appends values byte by byte, lowest byte first, so the form is the same on every machine:
// 0x12345678 is written as 78 56 34 12.
class TMetaWriter {
 public:
  std::vector<Byte> Out;
  void U32(Cardinal v) {
    for (int i = 0; i < 4; ++i) Out.push_back(static_cast<Byte>(v >> (8 * i)));
  }
  void I32(Integer v) { U32(static_cast<Cardinal>(v)); }
  void U64(UInt64 v) {
    U32(static_cast<Cardinal>(v));
    U32(static_cast<Cardinal>(v >> 32));
  }
  void Rect(const TRect& r) {
    I32(r.Left);
    I32(r.Top);
    I32(r.Right);
    I32(r.Bottom);
  }
  // The length counts characters of two bytes each, not bytes; Bytes below counts bytes.
  void Str(const String& s) {
    U32(static_cast<Cardinal>(s.size()));
    for (Char c : s) {
      Out.push_back(static_cast<Byte>(c));
      Out.push_back(static_cast<Byte>(c >> 8));
    }
  }
  void Bytes(const std::vector<Byte>& b) {
    U32(static_cast<Cardinal>(b.size()));
    Out.insert(Out.end(), b.begin(), b.end());
  }
};

// A cursor over memory it does not own. Each read checks what is left before it moves, so FPos
// never passes FSize and the subtractions of the two cannot wrap. A read that does not fit throws
// EInvalidImage.
class TMetaReader {
 public:
  TMetaReader(const Byte* Data, size_t Size) : FData(Data), FSize(Size) {}
  [[noreturn]] static void Fail() {
    throw EInvalidImage(u"داده‌های متافایل آسیب دیده است.");
  }
  void Need(size_t n) const {
    // Compared by subtraction, because FPos + n could overflow for a damaged length.
    if (n > FSize - FPos) Fail();
  }
  Cardinal U32() {
    Need(4);
    Cardinal v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<Cardinal>(FData[FPos + i]) << (8 * i);
    FPos += 4;
    return v;
  }
  Integer I32() { return static_cast<Integer>(U32()); }
  UInt64 U64() {
    // The low half is read in a statement of its own: within one expression the compiler may call
    // the two reads in either order.
    UInt64 lo = U32();
    return lo | static_cast<UInt64>(U32()) << 32;
  }
  Byte U8() {
    Need(1);
    return FData[FPos++];
  }
  TRect Rect() {
    TRect r;
    r.Left = I32();
    r.Top = I32();
    r.Right = I32();
    r.Bottom = I32();
    return r;
  }
  String Str() {
    Cardinal n = U32();
    // Tested before the string is allocated, so a damaged length cannot ask for more memory than
    // the data could fill.
    if (n > (FSize - FPos) / 2) Fail();
    String s(n, u'\0');
    for (Cardinal i = 0; i < n; ++i) {
      s[i] = static_cast<Char>(FData[FPos] | FData[FPos + 1] << 8);
      FPos += 2;
    }
    return s;
  }
  std::vector<Byte> Bytes() {
    Cardinal n = U32();
    Need(n);
    std::vector<Byte> b(FData + FPos, FData + FPos + n);
    FPos += n;
    return b;
  }
  size_t Pos() const { return FPos; }

 private:
  const Byte* FData;
  size_t FSize;
  size_t FPos = 0;
};

// Writes the fields in exactly the order Deserialize reads them. There are no field names or
// offsets in the form, so a change on one side needs the same change on the other.
std::vector<Byte> Serialize(const TEnhMetaFile& Mf) {
  TMetaWriter w;
  w.Out.insert(w.Out.end(), Magic, Magic + 4);
  w.U32(0);  // total size, patched below
  w.U32(FormatVersion);
  const TEnhMetaHeader& h = Mf.Header;
  w.Rect(h.rclBounds);
  w.Rect(h.rclFrame);
  w.I32(h.szlDevice.cx);
  w.I32(h.szlDevice.cy);
  w.I32(h.szlMillimeters.cx);
  w.I32(h.szlMillimeters.cy);
  w.I32(h.DpiX);
  w.I32(h.DpiY);
  w.Str(h.Description);
  w.U32(static_cast<Cardinal>(Mf.Records().size()));
  for (const TEnhMetaRecord& r : Mf.Records()) {
    w.U32(r.iType);
    w.U32(static_cast<Cardinal>(r.Params.size()));
    for (Integer v : r.Params) w.I32(v);
    w.Str(r.Text);
    w.Rect(r.Bounds);
    // Font, pen and brush are written only for the types that use them. A new record type that
    // carries one has to be added here, or the object is lost when the metafile is saved.
    Byte flags = 0;
    if (r.iType == EMR_SELECTFONT) flags |= HasFont;
    if (r.iType == EMR_SELECTPEN) flags |= HasPen;
    if (r.iType == EMR_SELECTBRUSH || r.iType == EMR_FILLRECT || r.iType == EMR_FRAMERECT) flags |= HasBrush;
    w.Out.push_back(flags);
    if (flags & HasFont) {
      const LOGFONT& f = r.Font;
      for (LONG v : {f.lfHeight, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight}) w.I32(v);
      for (BYTE v : {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision, f.lfClipPrecision,
                     f.lfQuality, f.lfPitchAndFamily})
        w.Out.push_back(v);
      w.Str(LogFontFaceName(f));
    }
    if (flags & HasPen) {
      w.U32(r.Pen.elpPenStyle);
      w.U32(r.Pen.elpWidth);
      w.U32(r.Pen.elpBrushStyle);
      w.U32(r.Pen.elpColor);
    }
    if (flags & HasBrush) {
      w.U32(r.Brush.lbStyle);
      w.U32(r.Brush.lbColor);
      w.U64(r.Brush.lbHatch);
    }
    w.Bytes(r.Data.Bytes());
  }
  Cardinal total = static_cast<Cardinal>(w.Out.size());
  // The size stands at byte 4, right after Magic. LoadEnhMetaFileFromStream uses it to know how
  // much to read, and Deserialize requires it to match.
  for (int i = 0; i < 4; ++i) w.Out[4 + i] = static_cast<Byte>(total >> (8 * i));
  return w.Out;
}

// Returns a new metafile owned by the caller and not registered, never null. Any damage throws
// EInvalidImage, and the unique_ptr then frees what was built so far.
TEnhMetaFile* Deserialize(const Byte* Data, size_t Size) {
  TMetaReader r(Data, Size);
  // Makes sure Magic and the size are there before memcmp reads the data directly.
  r.Need(8);
  if (std::memcmp(Data, Magic, 4) != 0) TMetaReader::Fail();
  for (int i = 0; i < 4; ++i) r.U8();
  Cardinal total = r.U32();
  if (total != Size) TMetaReader::Fail();
  if (r.U32() != FormatVersion)
    throw EInvalidImage(u"این متافایل از نسخه‌ای است که برنامه نمی‌شناسد.");
  auto mf = std::make_unique<TEnhMetaFile>();
  TEnhMetaHeader& h = mf->Header;
  h.rclBounds = r.Rect();
  h.rclFrame = r.Rect();
  h.szlDevice.cx = r.I32();
  h.szlDevice.cy = r.I32();
  h.szlMillimeters.cx = r.I32();
  h.szlMillimeters.cy = r.I32();
  h.DpiX = r.I32();
  h.DpiY = r.I32();
  // Frame sizes are multiplied by these to get pixels, so zero or a negative value leaves no
  // usable picture.
  if (h.DpiX <= 0 || h.DpiY <= 0) TMetaReader::Fail();
  // A rectangle's width and height must be Integers: a frame from far left to far right is no
  // picture anyone drew.
  for (const TRect& rc : {h.rclBounds, h.rclFrame})
    if (std::abs(Int64(rc.Right) - rc.Left) > INT32_MAX || std::abs(Int64(rc.Bottom) - rc.Top) > INT32_MAX)
      TMetaReader::Fail();
  h.Description = r.Str();
  Cardinal count = r.U32();
  // A rough limit before the reservation: a record takes at least 33 bytes, so a true count is
  // always below Size / 16. Data of 1600 bytes may claim 100 records at most.
  if (count > Size / 16) TMetaReader::Fail();
  std::vector<TEnhMetaRecord> records;
  records.reserve(count);
  for (Cardinal k = 0; k < count; ++k) {
    TEnhMetaRecord rec;
    Cardinal type = r.U32();
    // Checked as a number before the cast, so that iType only holds values within the known range.
    if (type < EMR_HEADER || type > EMR_PLAYMETAFILE) TMetaReader::Fail();
    rec.iType = static_cast<TEmrType>(type);
    Cardinal n = r.U32();
    // The parameters must be present before the vector grows to hold them; the product is in
    // size_t so that a large n does not wrap.
    r.Need(static_cast<size_t>(n) * 4);
    rec.Params.resize(n);
    for (Cardinal i = 0; i < n; ++i) rec.Params[i] = r.I32();
    rec.Text = r.Str();
    rec.Bounds = r.Rect();
    Byte flags = r.U8();
    // The flags alone decide what is read, not the record type, so the cursor stays in step with
    // what was written.
    if (flags & HasFont) {
      LOGFONT& f = rec.Font;
      f.lfHeight = r.I32();
      f.lfWidth = r.I32();
      f.lfEscapement = r.I32();
      f.lfOrientation = r.I32();
      f.lfWeight = r.I32();
      f.lfItalic = r.U8();
      f.lfUnderline = r.U8();
      f.lfStrikeOut = r.U8();
      f.lfCharSet = r.U8();
      f.lfOutPrecision = r.U8();
      f.lfClipPrecision = r.U8();
      f.lfQuality = r.U8();
      f.lfPitchAndFamily = r.U8();
      SetLogFontFaceName(f, r.Str());
    }
    if (flags & HasPen) {
      rec.Pen.elpPenStyle = r.U32();
      rec.Pen.elpWidth = r.U32();
      rec.Pen.elpBrushStyle = r.U32();
      rec.Pen.elpColor = r.U32();
    }
    if (flags & HasBrush) {
      rec.Brush.lbStyle = r.U32();
      rec.Brush.lbColor = r.U32();
      rec.Brush.lbHatch = r.U64();
    }
    rec.Data = r.Bytes();
    records.push_back(std::move(rec));
  }
  // Bytes left over mean the records were misread or the data is damaged.
  if (r.Pos() != Size) TMetaReader::Fail();
  mf->SetRecords(std::move(records));
  h.nRecords = count;
  return mf.release();
}

}  // namespace

// Called without a buffer it returns the size needed, so callers ask first and then call again. A
// buffer that is too small gives 0 and is left untouched. Each call serializes the metafile anew.
UINT GetEnhMetaFileBits(HENHMETAFILE Mf, UINT Size, Byte* Buffer) {
  if (!IsLiveMetaFile(Mf)) return 0;
  std::vector<Byte> bytes = Serialize(*Mf);
  if (!Buffer || Size == 0) return static_cast<UINT>(bytes.size());
  if (Size < bytes.size()) return 0;
  std::memcpy(Buffer, bytes.data(), bytes.size());
  return static_cast<UINT>(bytes.size());
}

// Damaged data throws here, while GetEnhMetaFile answers the same damage with null.
HENHMETAFILE SetEnhMetaFileBits(UINT Size, const Byte* Data) {
  if (!Data) throw EInvalidImage(u"داده‌های متافایل آسیب دیده است.");
  return RegisterMetafile(Deserialize(Data, Size));
}

void SaveEnhMetaFileToStream(HENHMETAFILE Mf, TStream& Stream, TMetaFileForm Form) {
  if (!IsLiveMetaFile(Mf)) throw EInvalidImage(u"دستگیرهٔ متافایل معتبر نیست.");
  // A metafile from another program, saved in the form it was read from, gets its own bytes back
  // unchanged. Writing it anew would lose whatever our records do not hold.
  if (Mf->ForeignFile && Form == Mf->ReadFrom) {
    Stream.WriteBuffer(Mf->ForeignFile->data(), static_cast<Int64>(Mf->ForeignFile->size()));
    return;
  }
  const std::vector<Byte> bytes = Form == TMetaFileForm::Enhanced ? EnhancedMetafileBytes(*Mf)
                                  : Form == TMetaFileForm::Windows ? WindowsMetafileBytes(*Mf)
                                                                   : Serialize(*Mf);
  Stream.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
}

namespace {

// Reads Total bytes of a file whose first Have bytes are in Head.
std::vector<Byte> ReadWholeMetafile(TStream& Stream, const Byte* Head, size_t Have, Int64 Total) {
  // Total comes from the file's header. It is compared with what the stream still holds before
  // memory is allocated for it.
  if (Total < static_cast<Int64>(Have) || Total - static_cast<Int64>(Have) > Stream.Size() - Stream.Position())
    throw EInvalidImage(u"داده‌های متافایل آسیب دیده است.");
  std::vector<Byte> bytes(static_cast<size_t>(Total));
  // The stream has already moved past these bytes, so they are put back in front of the rest.
  std::memcpy(bytes.data(), Head, Have);
  Stream.ReadBuffer(bytes.data() + Have, Total - static_cast<Int64>(Have));
  return bytes;
}

// Our stream form inside an EMF or WMF file written by us; a file without it is read as
// another program wrote it.
HENHMETAFILE FromCarriedOwnForm(const std::vector<Byte>& Own, std::vector<Byte> File, bool Enhanced) {
  HENHMETAFILE mf = nullptr;
  if (!Own.empty()) {
    // A file we wrote carries the exact records, so nothing is converted. ForeignFile stays empty,
    // and saving writes the file anew.
    mf = RegisterMetafile(Deserialize(Own.data(), Own.size()));
  } else {
    mf = Enhanced ? ReadForeignEnhancedMetafile(File.data(), File.size())
                  : ReadForeignWindowsMetafile(File.data(), File.size());
    // Moved only after the reader above has finished with the bytes. They are kept for saving back
    // unchanged.
    if (mf) mf->ForeignFile = std::make_shared<const std::vector<Byte>>(std::move(File));
  }
  if (mf) mf->ReadFrom = Enhanced ? TMetaFileForm::Enhanced : TMetaFileForm::Windows;
  return mf;
}

}  // namespace

HENHMETAFILE LoadEnhMetaFileFromStream(TStream& Stream) {
  // Room for the longest piece read before the total size is known: 52 bytes, for an EMF header.
  Byte head[52] = {};
  // Eight bytes are enough to tell the four forms apart. The stream is not rewound, so more() adds
  // to head what a form needs beyond them.
  if (Stream.Read(head, 8) != 8) throw EInvalidImage(u"داده‌های متافایل آسیب دیده است.");
  auto more = [&](size_t To) {
    if (Stream.Read(head + 8, static_cast<Int64>(To - 8)) != static_cast<Int64>(To - 8))
      throw EInvalidImage(u"داده‌های متافایل آسیب دیده است.");
  };
  if (MetafileExport::ReadU32(head) == 1 && MetafileExport::ReadU32(head + 4) >= 88) {  // an EMF header record
    more(52);
    // The EMF header gives the file's length in bytes at offset 48.
    std::vector<Byte> bytes = ReadWholeMetafile(Stream, head, 52, MetafileExport::ReadU32(head + 48));
    std::vector<Byte> own = OwnFormInEnhancedMetafile(bytes.data(), bytes.size());
    return FromCarriedOwnForm(own, std::move(bytes), true);
  }
  if (MetafileExport::ReadU32(head) == 0x9AC6CDD7) {  // a placeable WMF
    more(40);
    // The size at offset 28 counts 16-bit words and leaves out the 22 bytes of the placeable
    // header: 1000 words make 22 + 2000 = 2022 bytes.
    std::vector<Byte> bytes = ReadWholeMetafile(Stream, head, 40, 22 + Int64(MetafileExport::ReadU32(head + 28)) * 2);
    std::vector<Byte> own = OwnFormInWindowsMetafile(bytes.data(), bytes.size());
    return FromCarriedOwnForm(own, std::move(bytes), false);
  }
  if (IsPlainWindowsMetafileHeader(head, 8)) {  // a WMF without the placeable header
    more(18);
    // The same word count without the placeable header, so it stands at offset 6 and nothing is
    // added.
    std::vector<Byte> bytes = ReadWholeMetafile(Stream, head, 18, Int64(MetafileExport::ReadU32(head + 6)) * 2);
    std::vector<Byte> own = OwnFormInWindowsMetafile(bytes.data(), bytes.size());
    return FromCarriedOwnForm(own, std::move(bytes), false);
  }
  if (std::memcmp(head, Magic, 4) != 0)
    throw EInvalidImage(u"داده‌های متافایل آسیب دیده است.");
  Cardinal total = MetafileExport::ReadU32(head + 4);
  // The total includes the 8 bytes already read, so a smaller one cannot be true.
  if (total < 8) throw EInvalidImage(u"داده‌های متافایل آسیب دیده است.");
  std::vector<Byte> bytes = ReadWholeMetafile(Stream, head, 8, total);
  return RegisterMetafile(Deserialize(bytes.data(), bytes.size()));
}

HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE Mf, const Char* FileName) {
  if (!IsLiveMetaFile(Mf)) return nullptr;
  // The file is written before the copy is made, so a failed write leaves nothing to free. Without
  // a name the copy is made in memory only.
  if (FileName && !WriteFile(String(FileName), Serialize(*Mf))) return nullptr;
  auto* copy = new TEnhMetaFile(*Mf);
  return RegisterMetafile(copy);
}

// Reads our own stream form only; EMF and WMF files are recognised by LoadEnhMetaFileFromStream. A
// file that is missing or damaged gives null.
HENHMETAFILE GetEnhMetaFile(const Char* FileName) {
  if (!FileName) return nullptr;
  QFile f(QString::fromStdU16String(String(FileName)));
  if (!f.open(QIODevice::ReadOnly)) return nullptr;
  QByteArray data = f.readAll();
  try {
    return RegisterMetafile(Deserialize(reinterpret_cast<const Byte*>(data.constData()), static_cast<size_t>(data.size())));
  } catch (const EInvalidImage&) {
    return nullptr;
  }
}

namespace {

// The box a metafile is measured on: the picture's shape, 1024 pixels on its longer side (what
// each record covers of the picture does not change with the size it is drawn at).
TRect MeasureBoxOf(const TEnhMetaHeader& h) {
  auto span = [](Integer a, Integer b) { return static_cast<double>(b) - static_cast<double>(a); };
  double fw = span(h.rclFrame.Left, h.rclFrame.Right) * h.DpiX / 2540.0;
  double fh = span(h.rclFrame.Top, h.rclFrame.Bottom) * h.DpiY / 2540.0;
  // The same fallback as in PlacementOf, so that the box has the shape the records are placed by.
  if (!(fw > 0 && fh > 0)) {
    fw = std::max(1.0, span(h.rclBounds.Left, h.rclBounds.Right));
    fh = std::max(1.0, span(h.rclBounds.Top, h.rclBounds.Bottom));
  }
  // A frame of 2000 by 1000 pixels gives k = 0.512 and a box of 1024 by 512. The clamps below keep
  // a very thin picture at least one pixel wide and high.
  const double k = 1024 / std::max(fw, fh);
  const Integer w = Integer(std::clamp(std::round(fw * k), 1.0, 1024.0));
  const Integer hh = Integer(std::clamp(std::round(fh * k), 1.0, 1024.0));
  return TRect(0, 0, w, hh);
}

}  // namespace

// Tells how many times over the records would fill the picture, found by a playback that adds up
// areas and draws nothing. The result and DrawnReach are kept in the metafile; a negative
// DrawnFrames means not measured yet.
double MetafileDrawnFrames(const TEnhMetaFile& Mf) {
  if (Mf.DrawnFrames >= 0) return Mf.DrawnFrames;
  const TRect r = MeasureBoxOf(Mf.Header);
  TDcHandle dc(CreateCompatibleDC(nullptr));
  // Not kept in the metafile, so the next call tries again.
  if (!dc) return HUGE_VAL;
  TDeviceContext::TMeasure m;
  m.Box = QRectF(0, 0, r.Right, r.Bottom);
  m.MostSteps = MeasureMostSteps + 2 * Int64(Mf.Records().size());
  TDeviceContext* d = dc.Get();
  d->Measure = &m;
  PlayRecords(dc, &Mf, &r, nullptr);
  // m is destroyed before dc, so the DC must not be left pointing to it.
  d->Measure = nullptr;
  // In a box of 1024 by 512, one record filling it all adds 1025 * 513 pixels and one step of 16:
  // 525841 / 524288, or about 1.003 pictures.
  Mf.DrawnFrames = (m.Pixels + double(m.Steps) * MeasureStepPixels) / (double(r.Right) * r.Bottom);
  // A measure that gave up does not know where the records draw.
  if (std::isinf(m.Pixels)) m.Reach = m.Box;
  const double w = r.Right, h = r.Bottom;
  Mf.DrawnReach = m.Reach.isEmpty()
                      ? QRectF()
                      : QRectF(m.Reach.x() / w, m.Reach.y() / h, m.Reach.width() / w, m.Reach.height() / h);
  return Mf.DrawnFrames;
}

struct TRecordPlayback::TImpl {
  TPlaySession Session;
  // The placement is an argument, so it is worked out from the DC's own mapping before the session
  // changes it.
  TImpl(HDC DC, const TEnhMetaFile& Mf, const TRect& R) : Session(DC, PlacementOf(DC, Mf.Header, R)) {}
};

TRecordPlayback::TRecordPlayback(HDC DC, const TEnhMetaFile& Mf, const TRect& R)
    : F(std::make_unique<TImpl>(DC, Mf, R)) {}
TRecordPlayback::~TRecordPlayback() = default;

void TRecordPlayback::Play(const TEnhMetaRecord& Rec) { F->Session.Play(Rec); }

// Plays one record and then puts the DC back as it was, so a state change in it does not reach the
// next record. Objects it made stay with the player until the playback ends.
void TRecordPlayback::PlayAside(const TEnhMetaRecord& Rec) {
  TSavedDC saved(F->Session.Player.DC);
  F->Session.Play(Rec);
}

struct TRecordMeasure::TImpl {
  TDcHandle Dc{CreateCompatibleDC(nullptr)};
  TRect Box;
  TDeviceContext::TMeasure M;
  std::unique_ptr<TRecordPlayback> Play;
  ~TImpl() {
    // The playback ends first because it restores the DC, which must still exist. The pointer to M
    // is then cleared, since M is destroyed before Dc.
    Play.reset();
    if (IsLiveDC(Dc.Get())) Dc.Get()->Measure = nullptr;
  }
};

TRecordMeasure::TRecordMeasure(const TEnhMetaFile& Mf) : F(std::make_unique<TImpl>()) {
  F->Box = MeasureBoxOf(Mf.Header);
  F->M.Box = QRectF(0, 0, F->Box.Right, F->Box.Bottom);
  F->M.MostSteps = MeasureMostSteps + 2 * Int64(Mf.Records().size());
  // Without a DC there is no playback: Follow then does nothing and Frames reports an infinite
  // cost.
  if (!F->Dc) return;
  // Set before the playback starts, so no record can reach the DC without being measured.
  F->Dc.Get()->Measure = &F->M;
  F->Play = std::make_unique<TRecordPlayback>(F->Dc, Mf, F->Box);
}

TRecordMeasure::~TRecordMeasure() = default;

// Plays the record for good, so that later ones are measured with the state it leaves. Frames only
// tries a record out, so a caller walking the metafile has to pass each record here as well.
void TRecordMeasure::Follow(const TEnhMetaRecord& Rec) {
  if (F->Play) F->Play->Play(Rec);
}

double TRecordMeasure::Frames(const TEnhMetaRecord& Rec, QRectF& Reach) {
  // The whole picture is the answer when nothing can be measured.
  Reach = QRectF(0, 0, 1, 1);
  if (!F->Play) return HUGE_VAL;
  TDeviceContext::TMeasure& m = F->M;
  // The totals start afresh for each record, steps included, so the cost belongs to Rec alone and
  // what Follow added before does not count.
  m.Pixels = 0;
  m.Steps = 0;
  m.Reach = QRectF();
  F->Play->PlayAside(Rec);
  const double w = F->Box.Right, h = F->Box.Bottom;
  Reach = m.Reach.isEmpty() ? QRectF()
                            : QRectF(m.Reach.x() / w, m.Reach.y() / h, m.Reach.width() / w, m.Reach.height() / h);
  return (m.Pixels + double(m.Steps) * MeasureStepPixels) / (w * h);
}

double MetafileDrawnFrames(HENHMETAFILE Mf) { return IsLiveMetaFile(Mf) ? MetafileDrawnFrames(*Mf) : 0; }

// The number of pixels a picture may have so that its records stay within one MetafileDrawWork.
// With Frames = 4 it is a quarter of it; below 1 it stays at the full amount, and an infinite cost
// still gives 1.
Int64 MetafilePixelsForWork(double Frames) {
  // Written as a negation so that NaN ends up here too.
  if (!(Frames > 0)) return MetafileDrawWork;
  return Int64(std::clamp(double(MetafileDrawWork) / Frames, 1.0, double(MetafileDrawWork)));
}

std::vector<Byte> MetaFileOwnBytes(const TEnhMetaFile& Mf) { return Serialize(Mf); }

// The result is not registered: it is freed by its unique_ptr, and functions that take a handle do
// not accept it. Damaged data throws EInvalidImage.
std::unique_ptr<TEnhMetaFile> MetaFileFromOwnBytes(const Byte* Data, size_t Size) {
  return std::unique_ptr<TEnhMetaFile>(Deserialize(Data, Size));
}

// Plays a metafile that may have no handle, with the same return value and the same order of
// playing and calling Proc as PlayRecords.
bool PlayMetaFileRecords(HDC DC, const TEnhMetaFile& Mf, const TRect& R,
                         const std::function<bool(const TEnhMetaRecord&)>* Proc) {
  return PlayRecords(DC, &Mf, &R, Proc);
}
