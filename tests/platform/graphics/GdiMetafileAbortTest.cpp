// A callback that raises in the middle of an enumeration (EAbort from a text search) leaves the
// DC as it was, frees what the playback made, and later playbacks work as before.
#include <gtest/gtest.h>

#include <QImage>
#include <tuple>

#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/graphics/internal/GdiInternal.h"
#include "tests/platform/graphics/GraphicsTestSupport.h"

using namespace GraphicsTestSupport;

namespace {

const TRect Area(0, 0, 160, 100);

size_t SaveLevelOf(HDC DC) { return DC->Saved.size(); }

// A picture whose playback creates fonts, pens and brushes (a pattern brush among them),
// changes colours, map mode and clip, saves the DC without restoring it, and plays a nested
// picture.
HENHMETAFILE RecordBusyPicture() {
  HDC in = CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
  HPEN dash = CreatePen(PS_DASH, 1, RGB(200, 0, 0));
  SelectObject(in, dash);
  Rectangle(in, 0, 0, 40, 20);
  SelectObject(in, GetStockObject(BLACK_PEN));
  DeleteObject(dash);
  HENHMETAFILE inner = CloseEnhMetaFile(in);

  HDC rec = CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
  SaveDC(rec);
  HFONT font = CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 1, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  LOGBRUSH lb{BS_SOLID, RGB(0, 0, 160), 0};
  HPEN wide = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 3, &lb, 0, nullptr);
  const Word bits[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  HBITMAP mono = CreateBitmap(8, 8, 1, 1, bits);
  HBRUSH pattern = CreatePatternBrush(mono);
  SelectObject(rec, font);
  SelectObject(rec, wide);
  SelectObject(rec, pattern);
  SetBkColor(rec, RGB(255, 255, 0));
  SetTextColor(rec, RGB(0, 120, 0));
  SetBkMode(rec, TRANSPARENT);
  HRGN clip = CreateRectRgn(4, 4, 150, 90);
  SelectClipRgn(rec, clip);
  Rectangle(rec, 8, 8, 70, 50);
  TRect band(10, 60, 150, 80);
  FillRect(rec, &band, pattern);
  SaveDC(rec);  // never restored: the playback must restore it
  SetMapMode(rec, MM_ANISOTROPIC);
  SetWindowExtEx(rec, 2, 2, nullptr);
  SetViewportExtEx(rec, 1, 1, nullptr);
  TextOut(rec, 160, 20, u"سلام", 4);
  TRect where(80, 10, 150, 40);
  PlayEnhMetaFile(rec, inner, &where);
  LineTo(rec, 300, 180);
  HENHMETAFILE mf = CloseEnhMetaFile(rec);
  for (HGDIOBJ o : {HGDIOBJ(font), HGDIOBJ(wide), HGDIOBJ(pattern), HGDIOBJ(mono), HGDIOBJ(clip)}) DeleteObject(o);
  DeleteEnhMetaFile(inner);
  return mf;
}

// What a playback must leave as it found it.
auto StateOf(HDC DC) {
  TRect clip;
  Integer clipKind = GetClipBox(DC, &clip);
  TPoint org;
  GetWindowOrgEx(DC, &org);
  return std::make_tuple(GetCurrentObject(DC, OBJ_FONT), GetCurrentObject(DC, OBJ_PEN),
                         GetCurrentObject(DC, OBJ_BRUSH), SaveLevelOf(DC), DC->PlayDepth, GetBkColor(DC),
                         GetTextColor(DC), GetBkMode(DC), GetMapMode(DC), org.X, org.Y, clipKind, clip.Left,
                         clip.Top, clip.Right, clip.Bottom);
}

// Sets a state of the DC's own for the playback to come back to.
struct TOwnState {
  explicit TOwnState(HDC DC)
      : Font(CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma")),
        Pen(CreatePen(PS_SOLID, 2, RGB(9, 9, 9))),
        Brush(CreateSolidBrush(RGB(200, 220, 240))),
        Saved(DC),
        SelFont(DC, Font),
        SelPen(DC, Pen),
        SelBrush(DC, Brush) {
    SetTextColor(DC, RGB(10, 20, 30));
    SetWindowOrgEx(DC, 1, 2, nullptr);
    IntersectClipRect(DC, 0, 0, 150, 90);
  }
  TGdiHandle<HFONT> Font;
  TGdiHandle<HPEN> Pen;
  TGdiHandle<HBRUSH> Brush;
  TSavedDC Saved;
  TSelectObject SelFont, SelPen, SelBrush;
};

}  // namespace

TEST(GdiMetafileAbort, EveryRecordRaisingLeavesTheDcAsItWas) {
  EnsureApp();
  HENHMETAFILE mf = RecordBusyPicture();
  ASSERT_NE(mf, nullptr);
  const size_t count = RecordsOf(mf).size();
  ASSERT_GE(count, 15u);

  // What a playback draws on an untouched DC.
  TMemDC reference(Area.Right, Area.Bottom);
  ASSERT_TRUE(PlayEnhMetaFile(reference.DC, mf, &Area));
  Save(reference.Image(), "abort-reference.png");

  TMemDC m(Area.Right, Area.Bottom);
  TOwnState own(m.DC);
  ASSERT_TRUE(PlayEnhMetaFile(m.DC, mf, &Area));  // anything made once and kept is made now
  const auto before = StateOf(m.DC);
  const size_t live = LiveGdiObjectCount();
  for (size_t k = 0; k < count; ++k) {
    size_t seen = 0;
    auto abortAtK = [&](const TEnhMetaRecord&) {
      if (seen++ == k) throw EAbort(u"");
      return true;
    };
    EXPECT_THROW(EnumEnhMetaFile(m.DC, mf, abortAtK, &Area), EAbort) << "record " << k;
    EXPECT_EQ(StateOf(m.DC), before) << "record " << k;
    EXPECT_EQ(LiveGdiObjectCount(), live) << "record " << k;
  }
  // A callback that stops the enumeration the ordinary way ends it the same way.
  size_t seen = 0;
  EXPECT_FALSE(EnumEnhMetaFile(m.DC, mf, [&](const TEnhMetaRecord&) { return ++seen < count / 2; }, &Area));
  EXPECT_EQ(StateOf(m.DC), before);
  EXPECT_EQ(LiveGdiObjectCount(), live);

  // Playback goes on working and draws what it draws on an untouched DC.
  {
    // The state of a new DC, as the reference had, on a white page.
    TSavedDC plain(m.DC);
    SelectClipRgn(m.DC, nullptr);
    SetWindowOrgEx(m.DC, 0, 0, nullptr);
    SetTextColor(m.DC, RGB(0, 0, 0));
    SelectObject(m.DC, GetStockObject(SYSTEM_FONT));
    SelectObject(m.DC, GetStockObject(BLACK_PEN));
    SelectObject(m.DC, GetStockObject(WHITE_BRUSH));
    PatBlt(m.DC, 0, 0, Area.Right, Area.Bottom, WHITENESS);
    ASSERT_TRUE(PlayEnhMetaFile(m.DC, mf, &Area));
    Save(m.Image(), "abort-replayed.png");
    EXPECT_EQ(m.Image(), reference.Image());
  }
  EXPECT_EQ(StateOf(m.DC), before);
  DeleteEnhMetaFile(mf);
}

TEST(GdiMetafileAbort, ARecordingDcRecordsAgainAfterARaisingCallback) {
  EnsureApp();
  HENHMETAFILE mf = RecordBusyPicture();
  HDC rec = CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
  size_t level = SaveLevelOf(rec);
  const size_t live = LiveGdiObjectCount();
  size_t seen = 0;
  EXPECT_THROW(EnumEnhMetaFile(rec, mf, [&](const TEnhMetaRecord&) -> bool {
    if (++seen == 5) throw EAbort(u"");
    return true;
  }, &Area), EAbort);
  EXPECT_EQ(rec->PlayDepth, 0);
  EXPECT_EQ(SaveLevelOf(rec), level);
  EXPECT_EQ(LiveGdiObjectCount(), live);
  // Drawn after the failed playback, the rectangle is recorded.
  Rectangle(rec, 1, 2, 3, 4);
  HENHMETAFILE out = CloseEnhMetaFile(rec);
  std::vector<TEmrType> types;
  for (const auto& r : RecordsOf(out)) types.push_back(r.iType);
  EXPECT_EQ(types, (std::vector<TEmrType>{EMR_PLAYMETAFILE, EMR_RECTANGLE}));
  DeleteEnhMetaFile(out);
  DeleteEnhMetaFile(mf);
}
