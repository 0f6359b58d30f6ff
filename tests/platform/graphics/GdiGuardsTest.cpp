/*
 * Checks that scope guards and drawing calls give back what they take from a DC, and that owned
 * GDI handles are freed once. The tests note the selected objects, the save level or the count of
 * live GDI objects, run the code, then compare. Guards rely on reverse destruction: selections are
 * undone first, then the saved state is restored, and only then are the owned objects deleted. The
 * last test applies the same count to font, pen and brush wrappers whose change handler throws.
 */
#include <gtest/gtest.h>

#include <utility>

#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/internal/GdiInternal.h"
#include "tests/platform/graphics/GraphicsTestSupport.h"

using namespace GraphicsTestSupport;

namespace {

// Reads the depth of the DC's own stack of saved states, so a check does not have to call SaveDC
// and alter it.
Integer SaveLevel(HDC DC) { return static_cast<Integer>(DC->Saved.size()); }

}  // namespace

TEST(GdiGuards, PutTheDcBackWhenTheScopeRaises) {
  TMemDC m(20, 20);
  HGDIOBJ font = GetCurrentObject(m.DC, OBJ_FONT), pen = GetCurrentObject(m.DC, OBJ_PEN);
  Integer level = SaveLevel(m.DC);
  size_t live = LiveGdiObjectCount();
  try {
    TGdiHandle<HPEN> red(CreatePen(PS_SOLID, 1, RGB(255, 0, 0)));
    TGdiHandle<HFONT> big(CreateFont(-30, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma"));
    TSavedDC saved(m.DC);
    // Declared last, the selection guards are destroyed first. If the handles came after them, the
    // pen and font would be deleted while still selected.
    TSelectObject selPen(m.DC, red), selFont(m.DC, big);
    EXPECT_EQ(SaveLevel(m.DC), level + 1);
    EXPECT_EQ(GetCurrentObject(m.DC, OBJ_PEN), red.Get());
    EXPECT_EQ(selPen.Previous(), pen);
    // Nothing below undoes the background, map mode or clip by hand, so their return shows that
    // TSavedDC restored the state during unwinding.
    SetBkColor(m.DC, RGB(1, 2, 3));
    SetMapMode(m.DC, MM_LOMETRIC);
    IntersectClipRect(m.DC, 0, 0, 5, 5);
    EXPECT_EQ(LiveGdiObjectCount(), live + 2);
    throw EAbort(u"");
  } catch (const EAbort&) {
  }
  EXPECT_EQ(SaveLevel(m.DC), level);
  EXPECT_EQ(GetCurrentObject(m.DC, OBJ_FONT), font);
  EXPECT_EQ(GetCurrentObject(m.DC, OBJ_PEN), pen);
  EXPECT_EQ(GetBkColor(m.DC), RGB(255, 255, 255));
  EXPECT_EQ(GetMapMode(m.DC), MM_TEXT);
  TRect clip;
  GetClipBox(m.DC, &clip);
  EXPECT_EQ(clip, TRect(0, 0, 20, 20));
  // Both objects were deselected before they were deleted, so neither is left behind.
  EXPECT_EQ(LiveGdiObjectCount(), live);
}

TEST(GdiGuards, SelectGuardOfAFailedSelectionRestoresNothing) {
  TMemDC m(4, 4);
  HGDIOBJ pen = GetCurrentObject(m.DC, OBJ_PEN);
  {
    // Selecting null fails, so there is no previous object and the destructor must leave the DC's
    // pen alone.
    TSelectObject none(m.DC, nullptr);
    EXPECT_EQ(none.Previous(), nullptr);
    TSelectObject noDc(nullptr, GetStockObject(WHITE_PEN));
    EXPECT_EQ(noDc.Previous(), nullptr);
  }
  EXPECT_EQ(GetCurrentObject(m.DC, OBJ_PEN), pen);
  TSavedDC noDc(nullptr);
  // Level 0 marks a guard that saved nothing.
  EXPECT_EQ(noDc.Level(), 0);
}

TEST(GdiGuards, OwnedHandlesMoveAndAreFreedOnce) {
  EnsureApp();
  size_t live = LiveGdiObjectCount();
  {
    TGdiHandle<HBRUSH> a(CreateSolidBrush(RGB(1, 1, 1)));
    // The conversion only lends the handle, and a remains its owner.
    HBRUSH first = a;
    TGdiHandle<HBRUSH> b(std::move(a));
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_FALSE(a);
    EXPECT_EQ(b.Get(), first);
    // Assigning over a handle deletes the one it held.
    TGdiHandle<HBRUSH> c(CreateSolidBrush(RGB(2, 2, 2)));
    // The moved-from a holds nothing, so the two live brushes are those of b and c.
    EXPECT_EQ(LiveGdiObjectCount(), live + 2);
    c = std::move(b);
    EXPECT_EQ(c.Get(), first);
    EXPECT_EQ(LiveGdiObjectCount(), live + 1);
    TGdiHandle<HBRUSH>& same = c;
    // Moving a handle onto itself through the alias must not delete the brush it holds.
    c = std::move(same);
    EXPECT_EQ(c.Get(), first);
    // Reset to the handle it holds keeps it.
    c.Reset(first);
    EXPECT_EQ(GetObjectType(first), DWORD(OBJ_BRUSH));
    // Released, the handle is the caller's.
    HBRUSH mine = c.Release();
    EXPECT_FALSE(c);
    // Release gives up ownership without deleting, so the brush counts as live until DeleteObject.
    EXPECT_EQ(LiveGdiObjectCount(), live + 1);
    DeleteObject(mine);
  }
  EXPECT_EQ(LiveGdiObjectCount(), live);

  TDcHandle dc(CreateCompatibleDC(nullptr));
  HDC raw = dc;
  TDcHandle other(std::move(dc));
  EXPECT_EQ(dc.Get(), nullptr);
  EXPECT_TRUE(IsLiveDC(raw));
  // The assignment must delete the DC that other held, which is raw.
  other = TDcHandle(CreateCompatibleDC(nullptr));
  EXPECT_FALSE(IsLiveDC(raw));
  HDC kept = other.Release();
  EXPECT_TRUE(IsLiveDC(kept));
  DeleteDC(kept);
}

// The drawing calls that make pens and brushes of their own hand the DC back as they found it.
TEST(GdiGuards, DrawingCallsLeaveNoObjectsBehind) {
  TMemDC m(40, 40);
  HGDIOBJ pen = GetCurrentObject(m.DC, OBJ_PEN), brush = GetCurrentObject(m.DC, OBJ_BRUSH);
  size_t live = LiveGdiObjectCount();
  const std::pair<UINT, UINT> controls[] = {
      {DFC_BUTTON, DFCS_BUTTONPUSH},  {DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED},
      {DFC_BUTTON, DFCS_CHECKED},     {DFC_SCROLL, DFCS_SCROLLDOWN},
      {DFC_CAPTION, DFCS_CAPTIONCLOSE}, {DFC_CAPTION, DFCS_CAPTIONMIN},
      {DFC_MENU, DFCS_MENUCHECK},     {DFC_MENU, DFCS_MENUBULLET},
      {DFC_MENU, DFCS_MENUARROW}};
  for (auto [type, state] : controls) {
    TRect r(2, 2, 30, 30);
    // The checks run after every control, so the printed type and state name the one that left
    // something behind.
    EXPECT_TRUE(DrawFrameControl(m.DC, &r, type, state)) << type << " " << state;
    EXPECT_EQ(GetCurrentObject(m.DC, OBJ_PEN), pen) << type << " " << state;
    EXPECT_EQ(GetCurrentObject(m.DC, OBJ_BRUSH), brush) << type << " " << state;
    EXPECT_EQ(LiveGdiObjectCount(), live) << type << " " << state;
  }
  TRect r(0, 0, 40, 40);
  DrawEdge(m.DC, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  EXPECT_EQ(LiveGdiObjectCount(), live);
  // A flood fill clips to the area it found and puts the clip back.
  TBitmap b(20, 20);
  TCanvas* c = b.Canvas();
  c->Brush()->SetColor(clRed);
  // fsSurface fills the connected area that has the given colour. The new bitmap is all white, so
  // the fill from (5, 5) must reach the far corner.
  c->FloodFill(5, 5, clWhite, fsSurface);
  EXPECT_EQ(c->Pixels(19, 19), clRed);
  HDC dc = c->Handle();
  TRect clip;
  EXPECT_EQ(GetClipBox(dc, &clip), SIMPLEREGION);
  EXPECT_EQ(clip, TRect(0, 0, 20, 20));
  EXPECT_EQ(SaveLevel(dc), 0);
}

// A change handler that raises does not strand the handle the change replaced.
TEST(GdiGuards, ARaisingChangeHandlerFreesTheReplacedHandle) {
  EnsureApp();
  TFont font;
  TPen pen;
  TBrush brush;
  // Asking for the handles creates them, which gives each later change an old handle to replace
  // and puts all three in the starting count.
  font.Handle();
  pen.Handle();
  brush.Handle();
  size_t live = LiveGdiObjectCount();
  auto raise = [](TObject*) { throw EAbort(u""); };
  font.OnChange = pen.OnChange = brush.OnChange = raise;
  EXPECT_THROW(font.SetSize(20), EAbort);
  EXPECT_THROW(pen.SetColor(clRed), EAbort);
  EXPECT_THROW(brush.SetColor(clRed), EAbort);
  // Each setter throws from its handler, yet the old handle must be gone and no new one made:
  // three fewer than before.
  EXPECT_EQ(LiveGdiObjectCount(), live - 3);
}
