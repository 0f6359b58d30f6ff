/*
 * Shows prepared report pages on screen and lets the user move through, search, print, save and
 * reload them. UpdatePages takes the page sizes from the page store, fits the zoom, fills and lays
 * out the page lists of the main view and the thumbnail strip and sets their scroll ranges;
 * painting maps those rectangles to the window and has the store draw the pages. Page changes go
 * through SetPageNo to both views, and FDisableUpdate keeps the view that began a change from
 * scrolling again. Init hands the store to both views, so it must run once the report and its
 * pages are set. Between Lock and Unlock the views paint plain background and UpdatePages does
 * nothing.
 */
#include "report/engine/PreviewControl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/dialogs/CommonDialogs.h"
#include "platform/ui/controls/ControlRegistration.h"
#include "platform/ui/controls/MessageBoxes.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"
#include "report/engine/PageSettingsDialog.h"
#include "report/engine/PasswordDialog.h"
#include "report/engine/PixelRounding.h"
#include "report/engine/PreparedPages.h"
#include "report/engine/PreviewWindow.h"
#include "report/engine/PrintDialog.h"
#include "report/engine/SearchDialog.h"
#include "report/model/document/Bands.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportServices.h"
#include "report/model/base/StringTable.h"

TESSOR_IMPLEMENT_CLASS(TfrxPreviewWorkspace, TfrxScrollWin)
TESSOR_IMPLEMENT_CLASS(TfrxPreview, TfrxCustomPreview)

TfrxPreviewSearch& PreviewSearch() {
  // One search state serves every viewer of the process: the text, the last record found and the
  // marked rectangle are shared, while the page being searched is kept in the workspace.
  static TfrxPreviewSearch search;
  return search;
}

namespace {

// The space a vertical scroll bar takes.
Integer VScrollWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

}  // namespace

// ---- Page list -----------------------------------------------------------------------------

void TfrxPageList::AddPage(Integer AWidth, Integer AHeight, Extended Zoom) {
  // The size comes in at zoom 1 and is stored already scaled, so 794 at zoom 0.5 is kept as 397.
  // The offsets mean nothing until CalcBounds has run, and a new zoom needs the list filled again.
  TfrxPageItem item;
  item.Width = RoundPx(AWidth * Zoom);
  item.Height = RoundPx(AHeight * Zoom);
  FItems.push_back(item);
}

// Fills rows from left to right and centres each row. With a width of 1000 and pages 400 wide, the
// first two take offsets 0 and 410 and a row width of 820; a third would need 1220 and starts the
// next row. The shift is (1000 - 820 + 10) / 2 = 95, and with the left gap of 10 the pages end up
// at 105 and 515.
void TfrxPageList::CalcBounds(Integer ClientWidth) {
  FMaxWidth = 0;
  Integer y = 10;
  size_t i = 0;
  while (i < FItems.size()) {
    const size_t rowStart = i;
    Integer rowWidth = 0, rowHeight = 0;
    // The first page of a row is taken even when it is wider than the view. Without that case the
    // index would not advance and the outer loop would not end.
    while (i < FItems.size() && (i == rowStart || rowWidth + FItems[i].Width <= ClientWidth)) {
      FItems[i].OffsetX = rowWidth;
      FItems[i].OffsetY = y;
      rowWidth += FItems[i].Width + 10;
      rowHeight = std::max(rowHeight, FItems[i].Height);
      ++i;
    }
    FMaxWidth = std::max(FMaxWidth, rowWidth);
    // The row width ends with a gap of 10 that belongs to no page, so it is added back before
    // centring. A row wider than the view would give a negative shift; it starts at the left gap
    // instead.
    Integer shift = (ClientWidth - rowWidth + 10) / 2;
    if (shift < 0) shift = 0;
    for (size_t k = rowStart; k < i; ++k) FItems[k].OffsetX += shift + 10;
    y += rowHeight + 10;
  }
}

// Finds the last page whose top is at or above OffsetY by binary search, which works because the
// tops do not decrease along the list. OffsetX 0 is a special value meaning that just the row
// matters. The result is -1 for an empty list or a position above the first page.
Integer TfrxPageList::FindPage(Integer OffsetY, Integer OffsetX) {
  if (FItems.empty()) return -1;
  Integer lo = 0, hi = Count() - 1, found = -1;
  while (lo <= hi) {
    const Integer mid = (lo + hi) / 2;
    const TfrxPageItem& item = FItems[size_t(mid)];
    // A page counts as reached a fifth of its height early. With tops at 10 and 1143 and a height
    // of 1123 the slack is 225, so position 918 already gives the second page and 917 still the
    // first.
    const Integer slack = OffsetX == 0 ? RoundPx(item.Height / 5.0) : 0;
    if (item.OffsetY <= OffsetY + slack) {
      found = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (OffsetX == 0) return found;
  // The binary search stops at the last page of a row, but the point may lie on an earlier page of
  // it. The neighbours are therefore tested for a true hit, as far as 20 pages away.
  const Integer from = std::max(0, found - 20), to = std::min(Count() - 1, found + 20);
  for (Integer k = from; k <= to; ++k) {
    const TfrxPageItem& item = FItems[size_t(k)];
    if (OffsetX >= item.OffsetX && OffsetX < item.OffsetX + item.Width && OffsetY >= item.OffsetY &&
        OffsetY < item.OffsetY + item.Height)
      return k;
  }
  // Beside a page or between rows: the page of that row, so a click there still picks a page.
  return found;
}

// Gives the rectangle in unscrolled layout coordinates; ClientPageBounds turns it into window
// coordinates. An index outside the list gets a centred placeholder rather than an error, so
// callers have to check the index themselves where it matters.
TRect TfrxPageList::GetPageBounds(Integer Index, Integer ClientWidth, Extended Scale, bool RTL) {
  if (Index < 0 || Index >= Count()) {
    const Integer width = RoundPx(Scale * 794);
    Integer left = (ClientWidth - width) / 2;
    if (left < 0) left = 10;
    const Integer top = RoundPx(Scale * 10);
    return TRect(left, top, left + width, top + RoundPx(Scale * 1123));
  }
  const TfrxPageItem& item = FItems[size_t(Index)];
  // Right to left the offset counts from the right edge: in a width of 1000 a page 400 wide at
  // offset 105 has its left side at 1000 - 400 - 105 = 495.
  const Integer left = RTL ? ClientWidth - item.Width - item.OffsetX : item.OffsetX;
  return TRect(left, item.OffsetY, left + item.Width, item.OffsetY + item.Height);
}

TPoint TfrxPageList::GetMaxBounds() const {
  if (FItems.empty()) return TPoint(0, 0);
  return TPoint(FMaxWidth, FItems.back().OffsetY + FItems.back().Height);
}

// ---- Workspace -----------------------------------------------------------------------------

TfrxPreviewWorkspace::TfrxPreviewWorkspace(TComponent* AOwner) : TfrxScrollWin(AOwner) {
  // The same steps the viewer's KeyDown uses for its arrow and page keys; change them together so
  // that the scroll bar and the keys move the view alike.
  FLargeChange = 300;
  FSmallChange = 8;
  SetColor(FBackColor);
}

// The pages and the space around them cover the whole view: the form beneath is never painted.
void TfrxPreviewWorkspace::CreateWnd() {
  TfrxScrollWin::CreateWnd();
  // The setting belongs to the window handle, so it is made after the base has created the window,
  // and again whenever the window is created anew.
  SetWindowOpaquePaint(Handle(), true);
}

TfrxPreviewWorkspace::~TfrxPreviewWorkspace() = default;

// ClientPageBounds and PageListX both mirror against this width. They must keep using the same
// one, or right to left a click would land on another page than the one painted there.
Integer TfrxPreviewWorkspace::LayoutWidth() { return ClientWidth(); }

TRect TfrxPreviewWorkspace::ClientPageBounds(Integer Index) {
  TRect r = FPageList.GetPageBounds(Index, LayoutWidth(), FZoom, FRTLLanguage);
  // Right to left the horizontal position counts from the right edge (the bar runs that way
  // too), so position 0 shows the right edge of a page wider than the view.
  OffsetRect(&r, FRTLLanguage ? FOffset.X : -FOffset.X, -FOffset.Y);
  return r;
}

// The inverse of the horizontal part of ClientPageBounds. The 1 taken off right to left keeps
// columns inside the half-open page range: with a width of 1000 and a page at offset 105 to 505,
// its leftmost window column 495 maps to 504, still on the page, and not to 505.
Integer TfrxPreviewWorkspace::PageListX(Integer X) {
  return FRTLLanguage ? LayoutWidth() - 1 - X + FOffset.X : X + FOffset.X;
}

// The page is scaled with the zoom in force now, so the zoom must be set before pages are added,
// as UpdatePages does.
void TfrxPreviewWorkspace::AddPage(Integer AWidth, Integer AHeight) { FPageList.AddPage(AWidth, AHeight, FZoom); }

void TfrxPreviewWorkspace::ClearPageList() { FPageList.Clear(); }

void TfrxPreviewWorkspace::CalcPageBounds(Integer ClientWidth) { FPageList.CalcBounds(ClientWidth); }

void TfrxPreviewWorkspace::FitScrollRanges() {
  // The ranges add a gap of 10 after the pages. A page 1200 wide in a narrower view starts at 10
  // and makes a row width of 1210, so the range is 1220 and the view can scroll 10 pixels past the
  // page. An empty list gives a range of 10 both ways.
  const TPoint max = FPageList.GetMaxBounds();
  SetHorzRange(max.X + 10);
  SetVertRange(max.Y + 10);
}

void TfrxPreviewWorkspace::Resize() {
  TfrxScrollWin::Resize();
  SetHorzPage(ClientWidth());
  SetVertPage(ClientHeight());
}

// The base class has the first chance at a key and sets it to 0 when it is used up. What is left
// goes to the viewer, from the thumbnail strip too, so there the arrows scroll the main view.
void TfrxPreviewWorkspace::KeyDown(Word& Key, TShiftState Shift) {
  TfrxScrollWin::KeyDown(Key, Shift);
  if (Key != 0 && FPreview) FPreview->KeyDown(Key, Shift);
}

void TfrxPreviewWorkspace::HorzPositionChanged() {
  // The step is worked out before FOffset takes the new position. The pixels already on screen are
  // shifted by it and just the uncovered strip is painted, so FOffset must match what the window
  // shows at this moment.
  const Integer dx = HorzPosition() - FOffset.X;
  FOffset.X = HorzPosition();
  if (HandleAllocated()) {
    // Right to left, pages are laid out from the right edge: they move the other way.
    ScrollWindowEx(Handle(), FRTLLanguage ? dx : -dx, 0, nullptr, nullptr, nullptr, nullptr,
                   SW_INVALIDATE | SW_ERASE);
  }
}

void TfrxPreviewWorkspace::VertPositionChanged() {
  const Integer dy = VertPosition() - FOffset.Y;
  FOffset.Y = VertPosition();
  if (HandleAllocated())
    ScrollWindowEx(Handle(), 0, -dy, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  // Scrolling the main view also changes the current page. With FDisableUpdate set, the
  // ScrollToPage that SetPageNo calls on this view does nothing, while the thumbnail strip still
  // follows. Without the flag the view would jump to the page's top in the middle of a scroll.
  if (!FIsThumbnail && FPreview && !FScrollingToPage) {
    FDisableUpdate = true;
    FPreview->SetPageNo(FPageList.FindPage(FOffset.Y, 0) + 1);
    FDisableUpdate = false;
  }
}

void TfrxPreviewWorkspace::ScrollToPage(Integer PageNo) {
  if (FDisableUpdate) return;
  const Integer index = PageNo - 1;
  // The list can be shorter than the store: the thumbnail list, for one, stays empty while a
  // report runs. A page that is not listed yet is passed over.
  if (index < 0 || index >= FPageList.Count()) return;
  // The page asked for stays the current one, also when the view cannot scroll as far as its
  // top (the last row) or it shares its row with others.
  FScrollingToPage = true;
  SetVertPosition(FPageList.Items(index).OffsetY - 10);
  FScrollingToPage = false;
}

// Top is measured at zoom 1 from below the page's top margin, so at zoom 0.5 a Top of 100 scrolls
// 50 pixels plus half the margin past the page's upper edge. Top 0 means the edge itself, margin
// included. The 10 leaves the gap above the page in view.
void TfrxPreviewWorkspace::SetPosition(Integer PageN, Integer Top) {
  if (!FPreviewPages) return;
  const Integer index = PageN - 1;
  if (index < 0 || index >= FPreviewPages->Count() || index >= FPageList.Count()) return;
  TfrxReportPage* page = FPreviewPages->GetPage(index);
  if (!page) return;
  Integer offset = 0;
  if (Top != 0) offset = RoundPx((page->TopMargin() * fr01cm + Top) * FZoom);
  SetVertPosition(FPageList.Items(index).OffsetY + offset - 10);
}

Integer TfrxPreviewWorkspace::GetTopPosition() {
  if (!FPreviewPages) return 0;
  const Integer index = FPageNo - 1;
  if (index < 0 || index >= FPreviewPages->Count() || index >= FPageList.Count()) return 0;
  TfrxReportPage* page = FPreviewPages->GetPage(index);
  if (!page || FZoom <= 0) return 0;
  // Undoes the sum in SetPosition for the current page, so the value can be handed back to it
  // later. It is negative while the view starts inside the top margin or above the page.
  return RoundPx((VertPosition() - FPageList.Items(index).OffsetY + 10) / FZoom - page->TopMargin() * fr01cm);
}

void TfrxPreviewWorkspace::RepaintBorders() {
  if (!HandleAllocated() || FLocked) return;
  // The frames are painted with the pages: only the strips around the pages shown are made
  // invalid. Drawing them at once, outside a paint, would leave a layer over the window that
  // every later paint and scroll has to carry.
  const Integer top = FPageList.FindPage(FOffset.Y, 0);
  for (Integer i = std::max(0, top - 40); i <= std::min(FPageList.Count() - 1, top + 40); ++i) {
    const TRect r = ClientPageBounds(i);
    if (r.Top > ClientHeight() || r.Bottom < 0) continue;
    // The current page's frame is a line two pixels wide drawn one pixel outside the page, so
    // strips of three pixels cover it. Pages in view get their strips whether current or not,
    // which also wipes the frame off the page that was current before.
    const TRect strips[] = {TRect(r.Left - 3, r.Top - 3, r.Right + 3, r.Top), TRect(r.Left - 3, r.Bottom, r.Right + 3, r.Bottom + 3),
                            TRect(r.Left - 3, r.Top, r.Left, r.Bottom), TRect(r.Right, r.Top, r.Right + 3, r.Bottom)};
    for (const TRect& s : strips) InvalidateRect(Handle(), &s, false);
  }
}

void TfrxPreviewWorkspace::Paint() { DrawPages(false); }

// Works from the outside in: background in the gaps, the frame of the current page, then for each
// page on screen the white sheet, its contents and the search mark. BorderOnly stops after the
// frame.
void TfrxPreviewWorkspace::DrawPages(bool BorderOnly) {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  // While locked the store may be in the middle of a rebuild, so it must not be asked for pages
  // here; the view shows plain background until it is unlocked.
  if (FLocked || !FPreviewPages || FPreviewPages->Count() == 0 || FPageList.Count() == 0) {
    canvas->Brush()->SetColor(FBackColor);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(client);
    return;
  }
  HDC dc = canvas->Handle();
  const Integer n = FPageList.FindPage(FOffset.Y, 0);
  const Integer from = std::max(0, n - 40), to = std::min(FPageList.Count() - 1, n + 40);
  // A page is drawn when it lies in the view and touches the area being repainted. After a small
  // scroll that leaves out the pages whose pixels were just moved.
  auto visible = [&](const TRect& r) {
    TRect probe = r;
    return r.Top <= ClientHeight() && r.Bottom >= 0 && RectVisible(dc, &probe);
  };

  // Only the gaps between pages get the background: pages are cut out of the fill.
  {
    // Restores the clipping at the end of the block. If the pages stayed cut out of the device
    // context, the drawing below would not show.
    TSavedDC saved(dc);
    for (Integer i = from; i <= to; ++i) {
      const TRect r = ClientPageBounds(i);
      if (visible(r)) ExcludeClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
    }
    canvas->Brush()->SetColor(FBackColor);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(client);
  }

  const Integer current = FPageNo - 1;
  if (current >= 0 && current < FPageList.Count()) {
    const TRect r = ClientPageBounds(current);
    canvas->Pen()->SetWidth(2);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetColor(FActiveFrameColor);
    // The last point goes one pixel beyond the start so that the upper left corner is closed.
    canvas->Polyline({TPoint(r.Left - 1, r.Top - 1), TPoint(r.Right + 1, r.Top - 1), TPoint(r.Right + 1, r.Bottom + 1),
                      TPoint(r.Left - 1, r.Bottom + 1), TPoint(r.Left - 1, r.Top - 2)});
  }
  if (BorderOnly) return;

  TfrxPreviewSearch& search = PreviewSearch();
  for (Integer i = from; i <= to; ++i) {
    const TRect r = ClientPageBounds(i);
    if (!visible(r)) continue;
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetColor(FFrameColor);
    canvas->Brush()->SetColor(clWhite);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Rectangle(r.Left, r.Top, r.Right, r.Bottom - 1);
    FPreviewPages->DrawPage(i, canvas, FZoom, FZoom, r.Left, r.Top);
    if (FIsThumbnail) {
      canvas->Font()->SetName(u"Arial");
      canvas->Font()->SetSize(8);
      canvas->Font()->SetColor(clWhite);
      canvas->Font()->SetStyle(TFontStyles());
      canvas->Brush()->SetColor(FBackColor);
      canvas->Brush()->SetStyle(bsSolid);
      canvas->TextOut(r.Left + 1, r.Top + 1, u" " + IntToStr(i + 1) + u" ");
    }
    // FoundRect is in pixels at zoom 1, because the search draws the page at that scale; it is
    // scaled here, so the mark stays on the text when the zoom changes.
    if (search.Found && i == FLastFoundPage) {
      const TRect f(RoundPx(search.FoundRect.Left * FZoom), RoundPx(search.FoundRect.Top * FZoom),
                    RoundPx(search.FoundRect.Right * FZoom), RoundPx(search.FoundRect.Bottom * FZoom));
      canvas->Pen()->SetWidth(1);
      canvas->Pen()->SetColor(clWhite);
      canvas->Pen()->SetMode(pmXor);
      // White lines in XOR mode invert the found text line by line and leave it readable. The pen
      // mode must go back to pmCopy afterwards, or the frames of the next pages would be inverted
      // as well.
      for (Integer y = f.Top; y < f.Bottom; ++y) {
        canvas->MoveTo(r.Left + f.Left - 1, r.Top + y);
        canvas->LineTo(r.Left + f.Right + 1, r.Top + y);
      }
      canvas->Pen()->SetMode(pmCopy);
    }
  }
}

// Searches on from FLastFoundPage and LastFoundRecord and stops at the next match. After a match
// in record 7 the next call scans the same page again, passes over records 0 to 7 and goes on from
// 8. A match has to lie within one text record: text split over two is not found, and two matches
// in one record count once.
bool TfrxPreviewWorkspace::FindInPages() {
  TfrxPreviewSearch& search = PreviewSearch();
  search.Found = false;
  if (!FPreviewPages) return false;
  const String wanted = search.CaseSensitive ? search.Text : AnsiUpperCase(search.Text);
  while (FLastFoundPage < FPreviewPages->Count()) {
    const Integer page = FLastFoundPage;
    // The drawn page is kept between calls, so finding the next match on it needs no new drawing.
    // UpdatePages sets FEMFImagePage to -1 to drop a picture that may be out of date.
    if (!FEMFImage || FEMFImagePage != page) {
      FEMFImage = std::make_unique<TMetafile>();
      {
        // The metafile receives its contents when the canvas on it is destroyed, hence the inner
        // block: the handle is read right after it.
        TMetafileCanvas canvas(FEMFImage.get(), nullptr);
        FPreviewPages->DrawPage(page, &canvas, 1, 1, 0, 0);
      }
      FEMFImagePage = page;
    }
    search.RecordNo = 0;
    // An empty search text would match every text record, since find gives 0 for it. It is passed
    // over here and ends as not found.
    if (!wanted.empty() && FEMFImage->Handle()) {
      EnumEnhMetaFile(
          nullptr, FEMFImage->Handle(),
          [&](const TEnhMetaRecord& Record) {
            if (Record.iType == EMR_EXTTEXTOUTW && !Record.Text.empty()) {
              const String text = search.CaseSensitive ? Record.Text : AnsiUpperCase(Record.Text);
              if (text.find(wanted) != String::npos && search.RecordNo > search.LastFoundRecord) {
                search.Found = true;
                search.FoundRect = Record.Bounds;
                search.LastFoundRecord = search.RecordNo;
                return false;
              }
            }
            // Records of other kinds are counted too, so a record keeps its number from one call
            // to the next as long as the page does not change.
            ++search.RecordNo;
            return true;
          },
          nullptr);
    }
    if (search.Found) {
      if (page < FPageList.Count()) {
        // The found text is brought into view with its end 20 pixels inside the view; right to
        // left the page moves with the position rather than against it.
        const TRect r = ClientPageBounds(page);
        const TRect& f = search.FoundRect;
        const Integer top = RoundPx(f.Top * FZoom), bottom = RoundPx(f.Bottom * FZoom);
        const Integer left = RoundPx(f.Left * FZoom), right = RoundPx(f.Right * FZoom);
        // Text outside the view is brought to end 20 pixels above the lower edge, from either
        // side. In a view 600 high, a bottom at 700 moves the position by 120 and one at -50 moves
        // it by -630; both then stand at 580.
        if (r.Top + top < 0 || r.Top + bottom > ClientHeight())
          SetVertPosition(VertPosition() + r.Top + bottom - ClientHeight() + 20);
        if (r.Left + left < 0 || r.Left + right > ClientWidth()) {
          const Integer shift = r.Left + right - ClientWidth() + 20;
          SetHorzPosition(HorzPosition() + (FRTLLanguage ? -shift : shift));
        }
      }
      // The page found becomes the current one where the view now stands: going to its top
      // would scroll the text out of view again.
      if (FPreview) {
        TRestoreValue<bool> stay(FDisableUpdate, true);
        FPreview->SetPageNo(page + 1);
      }
      Invalidate();
      return true;
    }
    // Record numbers begin again at 0 on each page, and the test asks for a number above the last
    // one found, so -1 lets the first record of the next page match.
    search.LastFoundRecord = -1;
    ++FLastFoundPage;
  }
  // FLastFoundPage now equals the page count, so searching on comes straight back here until a new
  // search or FindTextClear sets the page again.
  MessageDlg(ResourceTable()->Get(u"clStrNotFound"), mtInformation, TMsgDlgButtons{mbOK}, 0);
  return false;
}

void TfrxPreviewWorkspace::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TfrxScrollWin::MouseDown(Button, Shift, X, Y);
  if (OnMouseDownForward) OnMouseDownForward(this, Button, Shift, X, Y);
  // A click gives the keys to the viewer: they page and scroll it.
  if (!Focused() && Showing() && CanFocus()) SetFocus();
  if (FPreviewPages && FPageList.Count() > 0 && !FLocked && Button == mbLeft) {
    FDown = true;
    FLastPoint = TPoint(X, Y);
  }
}

void TfrxPreviewWorkspace::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TfrxScrollWin::MouseMove(Shift, X, Y);
  if (!FPreviewPages || FPageList.Count() == 0 || FLocked || FIsThumbnail) return;
  if (FDown) {
    // Dragging moves the pages with the pointer. From X 100 to 130 the position drops by 30 left
    // to right and grows by 30 right to left, where it counts from the other edge.
    SetHorzPosition(HorzPosition() - (FRTLLanguage ? FLastPoint.X - X : X - FLastPoint.X));
    SetVertPosition(VertPosition() - (Y - FLastPoint.Y));
    FLastPoint = TPoint(X, Y);
    return;
  }
  // An OffsetX of 0 would make FindPage look for the row alone and apply its slack, so the
  // pointer's position is kept at 1 or more.
  const Integer page = FPageList.FindPage(Y + FOffset.Y, std::max(1, PageListX(X)));
  TCursor cursor = FDefaultCursor;
  if (page != -1) {
    const TRect r = ClientPageBounds(page);
    FPreviewPages->ObjectOver(page, X, Y, mbLeft, TShiftState(), FZoom, r.Left, r.Top, false,
                              cursor, false);
  }
  SetCursor(cursor);
}

void TfrxPreviewWorkspace::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TfrxScrollWin::MouseUp(Button, Shift, X, Y);
  if (!FIsThumbnail && FPreview && FPreview->OnClick) FPreview->OnClick(FPreview);
  if (!FPreviewPages || FPageList.Count() == 0 || FLocked) return;
  FDown = false;
  const Integer page = FPageList.FindPage(Y + FOffset.Y, std::max(1, PageListX(X)));
  if (page == -1) return;
  if (FPreview) {
    // The clicked strip stays where it is; the other one scrolls to the page.
    FDisableUpdate = true;
    FPreview->SetPageNo(page + 1);
    FDisableUpdate = false;
  }
  if (FIsThumbnail || Button == mbRight) return;
  const Cardinal now = GetTickCount();
  bool dblClick = false;
  // Double clicks are timed here. With a limit of 500 ms, a click at 1000 is stored, one at 1300
  // makes a double click and resets the time to 0, and one at 1400 is a single click again. The
  // unsigned difference also holds when the tick count wraps round.
  if (now - FTimeOffset > GetDoubleClickTime()) {
    FTimeOffset = now;
  } else {
    FTimeOffset = 0;
    dblClick = true;
  }
  const TRect r = ClientPageBounds(page);
  TCursor cursor = FDefaultCursor;
  FPreviewPages->ObjectOver(page, X, Y, Button, Shift, FZoom, r.Left, r.Top, true, cursor,
                            dblClick);
}

// ---- Viewer --------------------------------------------------------------------------------

TfrxPreview::TfrxPreview(TComponent* AOwner) : TfrxCustomPreview(AOwner) {
  // The two views are objects of the same class, told apart by SetIsThumbnail. Both get a pointer
  // back to the viewer, through which their clicks and keys reach it. The panes start hidden;
  // ArrangePanes shows them from the flags.
  SetUseReportHints(true);
  FOutlinePopup = new TPopupMenu(this);
  FOutlinePopup->SetImages(ResourceTable()->PreviewButtonImages());
  auto* collapse = new TMenuItem(FOutlinePopup);
  collapse->SetCaption(ResourceStringById(601));
  collapse->SetImageIndex(13);
  collapse->OnClick = [this](TObject* s) { CollapseAll(s); };
  auto* expand = new TMenuItem(FOutlinePopup);
  expand->SetCaption(ResourceStringById(600));
  expand->SetImageIndex(14);
  expand->OnClick = [this](TObject* s) { ExpandAll(s); };
  FOutlinePopup->Items()->Add(collapse);
  FOutlinePopup->Items()->Add(expand);

  FOutline = new TTreeView(this);
  FOutline->SetParent(this);
  FOutline->SetAlign(alLeft);
  FOutline->SetHideSelection(false);
  FOutline->SetReadOnly(true);
  FOutline->SetPopupMenu(FOutlinePopup);
  FOutline->SetVisible(false);
  FOutline->OnClick = [this](TObject* s) { OutlineClick(s); };

  FThumbnail = new TfrxPreviewWorkspace(this);
  FThumbnail->SetParent(this);
  FThumbnail->SetAlign(alLeft);
  FThumbnail->SetVisible(false);
  FThumbnail->SetZoom(0.1);
  FThumbnail->SetIsThumbnail(true);
  FThumbnail->FPreview = this;

  FSplitter = new TSplitter(this);
  FSplitter->SetParent(this);
  FSplitter->SetAlign(alLeft);
  FSplitter->SetWidth(4);
  FSplitter->SetLeft(FOutline->Width() + 1);
  FSplitter->SetVisible(false);
  FSplitter->OnMoved = [this](TObject* s) { SplitterMoved(s); };

  FWorkspace = new TfrxPreviewWorkspace(this);
  FWorkspace->SetParent(this);
  FWorkspace->SetAlign(alClient);
  FWorkspace->FPreview = this;
  // The handler is looked up when the click comes, not now, so it can be assigned or changed after
  // the viewer has been built.
  FWorkspace->OnDblClick = [this](TObject*) {
    if (OnDblClick) OnDblClick(this);
  };
  FWorkspace->OnMouseDownForward = [this](TObject*, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (OnWorkspaceMouseDown) OnWorkspaceMouseDown(this, Button, Shift, X, Y);
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
  };

  FMessagePanel = new TPanel(this);
  FMessagePanel->SetParent(this);
  FMessagePanel->SetVisible(false);
  FMessagePanel->SetBounds(0, 0, 260, 75);
  FMessageLabel = new TLabel(FMessagePanel);
  FMessageLabel->SetParent(FMessagePanel);
  FMessageLabel->SetAutoSize(false);
  FMessageLabel->SetAlignment(taCenter);
  FMessageLabel->SetBounds(4, 20, 255, 20);
  FCancelButton = new TButton(FMessagePanel);
  FCancelButton->SetParent(FMessagePanel);
  FCancelButton->SetBounds(92, 44, 75, 25);
  FCancelButton->SetCaption(ResourceTable()->Get(u"clCancel"));
  FCancelButton->SetVisible(false);
  FCancelButton->OnClick = [this](TObject* s) { CancelButtonClick(s); };

  FPageNo = 1;
  FZoom = 1;
  FZoomMode = zmDefault;
  FOutlineColor = clWindow;
  // Sizing comes last: Resize reaches for the message panel and the workspace.
  SetBounds(Left(), Top(), 100, 100);
  SetTabStop(true);
}

TfrxPreview::~TfrxPreview() {
  // The report must not call into a viewer that is going.
  if (Report() && Report()->Preview() == this) Report()->SetPreview(nullptr);
}

// Null when there is no store or it is of another class, so callers check the result first.
TfrxPreviewPages* TfrxPreview::Pages() const { return dynamic_cast<TfrxPreviewPages*>(PreviewPages()); }

// Null when the viewer is embedded in some other form; the calls that update buttons, captions and
// zoom text are then left out.
TfrxPreviewForm* TfrxPreview::HostForm() const { return dynamic_cast<TfrxPreviewForm*>(Owner()); }

Integer TfrxPreview::PageCount() {
  TfrxPreviewPages* pages = Pages();
  return pages ? pages->Count() : 0;
}

void TfrxPreview::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxCustomPreview::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == Report()) {
    // Clearing needs the store, so it comes before the pointers are dropped. Both views hold their
    // own pointer to the store and would go on painting from it if theirs were not reset too.
    Clear();
    SetReport(nullptr);
    SetPreviewPages(nullptr);
    FWorkspace->SetPreviewPages(nullptr);
    FThumbnail->SetPreviewPages(nullptr);
  }
}

// Resets the search, takes the options from the report, then places the panes, lays out the pages,
// fills the outline and goes to page 1. The panes come before the pages because the room they
// leave decides the page layout and a fitted zoom.
void TfrxPreview::Init() {
  FWorkspace->SetPreviewPages(Pages());
  FThumbnail->SetPreviewPages(Pages());
  TfrxPreviewSearch& search = PreviewSearch();
  search.Found = false;
  search.LastFoundRecord = -1;
  FWorkspace->FLastFoundPage = 0;
  FAllowF3 = false;
  FWorkspace->SetDoubleBuffered(true);
  // Embedded in a right-to-left window the pages read right to left too: a row begins on the
  // right and a page wider than the view opens at its right edge. (The preview window sets
  // its own choice afterwards.)
  const bool rtl = (Report() && Report()->PreviewOptions()->RTLPreview()) || (!HostForm() && UseRightToLeftAlignment());
  FWorkspace->SetRTLLanguage(rtl);
  FThumbnail->SetRTLLanguage(rtl);
  if (TfrxReport* report = Report()) {
    TfrxPreviewOptions* o = report->PreviewOptions();
    SetOutlineWidth(o->OutlineWidth());
    SetOutlineVisible(o->OutlineVisible());
    SetThumbnailVisible(o->ThumbnailVisible());
    FZoomMode = o->ZoomMode();
    FZoom = std::max<Extended>(0.25, o->Zoom());
  }
  // Right to left the panes go to the right edge (in place of flipping the children, which
  // would undo it).
  ArrangePanes();
  UpdatePages();
  UpdateOutline();
  First();
}

// Rebuilds both page lists from the store. It has to follow whatever changes the pages, the zoom
// or the width of the view, and it does nothing while locked or without pages, so the old lists
// stay in those cases.
void TfrxPreview::UpdatePages() {
  TfrxPreviewPages* pages = Pages();
  if (FLocked || !pages || pages->Count() == 0) return;
  // Pages may have changed, so searching on is refused until a new search starts.
  FAllowF3 = false;
  FWorkspace->FEMFImagePage = -1;
  const Integer index = std::clamp(FPageNo - 1, 0, pages->Count() - 1);
  const TPoint size = pages->GetPageSize(index);
  const Integer w = size.X, h = size.Y;
  if (h == 0) return;

  // At page-width zoom a page is as wide as this value, which makes a scroll range of this value
  // plus 20. That stays within the 26 pixels kept free beside the scroll bar, so fitting the width
  // does not call for a horizontal bar.
  const Integer layoutWidth = FWorkspace->Width() - VScrollWidth() - 26;
  switch (FZoomMode) {
    case zmWholePage:
      // The side that is tighter decides the zoom. A page of 800 by 1100 in a client area of 1000
      // by 700 gives 1.57 for the height against 0.8 for the width, so the height is fitted. The
      // first two tests avoid a division by zero in a collapsed window.
      if (ClientHeight() > 0 && ClientWidth() > 0 && Extended(h) / ClientHeight() >= Extended(w) / ClientWidth())
        FZoom = (FWorkspace->Height() - 26) / Extended(h);
      else
        FZoom = layoutWidth / Extended(w);
      break;
    case zmPageWidth:
      FZoom = layoutWidth / Extended(w);
      break;
    default:
      break;
  }
  // In a window narrower or lower than the space kept free, the fitted zoom comes out as zero or
  // less.
  if (FZoom <= 0) FZoom = 0.25;
  const bool zoomChanged = FWorkspace->Zoom() != FZoom;
  FWorkspace->SetZoom(FZoom);
  FThumbnail->SetZoom(0.1);
  FThumbnail->SetDoubleBuffered(true);

  FWorkspace->ClearPageList();
  FThumbnail->ClearPageList();
  for (Integer i = 0; i < pages->Count(); ++i) {
    const TPoint s = pages->GetPageSize(i);
    FWorkspace->AddPage(s.X, s.Y);
    // The thumbnail list is left empty during a run; InternalOnProgressStop clears FRunning and
    // calls this method again to fill it.
    if (!FRunning) FThumbnail->AddPage(s.X, s.Y);
  }
  FWorkspace->CalcPageBounds(layoutWidth);
  if (!FRunning) FThumbnail->CalcPageBounds(FThumbnail->Width() - VScrollWidth() - 26);

  FWorkspace->FitScrollRanges();
  FThumbnail->FitScrollRanges();
  FWorkspace->SetHorzPosition(FWorkspace->HorzPosition());
  FWorkspace->SetVertPosition(FWorkspace->VertPosition());
  if (FZoomMode == zmWholePage) SetPosition(FPageNo, 0);
  // During a refresh the repaint is left to RefreshReport, which does it after it has put the
  // scroll positions back.
  if (!FRefreshing) {
    FWorkspace->Invalidate();
    FThumbnail->Invalidate();
  }
  if (TfrxPreviewForm* form = HostForm()) form->RefreshZoomText();
  if (zoomChanged && OnZoomChanged) OnZoomChanged(this);
}

// Page changes from keys, clicks, scrolling and search meet here. The value is forced into 1 to
// the page count, or to 0 when there are no pages: with 5 pages, 9 becomes 5 and -2 becomes 1.
// OnPageChanged is raised even when the number stays the same.
void TfrxPreview::SetPageNo(Integer Value) {
  const Integer count = PageCount();
  if (Value > count) Value = count;
  if (Value < 1) Value = count > 0 ? 1 : 0;
  const bool changed = FPageNo != Value;
  FPageNo = Value;
  FWorkspace->SetPageNo(Value);
  FThumbnail->SetPageNo(Value);
  FWorkspace->ScrollToPage(Value);
  FThumbnail->ScrollToPage(Value);
  // After scrolling, so the frames are marked where they now stand.
  if (changed) {
    FWorkspace->RepaintBorders();
    FThumbnail->RepaintBorders();
  }
  if (OnPageChanged) OnPageChanged(this, Value);
}

void TfrxPreview::First() { SetPageNo(1); }
void TfrxPreview::Prior() { SetPageNo(FPageNo - 1); }
void TfrxPreview::Next() { SetPageNo(FPageNo + 1); }
void TfrxPreview::Last() { SetPageNo(PageCount()); }

void TfrxPreview::SetPosition(Integer PageN, Integer Top) {
  const Integer count = PageCount();
  // The upper bound is kept at 1 or more because clamp needs its bounds in order, also when there
  // are no pages.
  PageN = std::clamp(PageN, 1, std::max(1, count));
  FWorkspace->SetPosition(PageN, Top);
}

Integer TfrxPreview::GetTopPosition() { return FWorkspace->GetTopPosition(); }

void TfrxPreview::SetZoom(Extended Value) {
  FZoom = std::max<Extended>(0.25, Value);
  // An explicit zoom ends the fitted modes. Left in place, the mode would make UpdatePages work
  // the zoom out again and lose the value.
  FZoomMode = zmDefault;
  UpdatePages();
}

void TfrxPreview::SetZoomMode(TfrxZoomMode Value) {
  FZoomMode = Value;
  UpdatePages();
}

bool TfrxPreview::OutlineVisible() const { return FOutlineShown; }
bool TfrxPreview::ThumbnailVisible() const { return FThumbnailShown; }

// Brings the pane controls in line with the two flags. The setters below see to it that showing
// one pane turns the other off, so there is one splitter for both.
void TfrxPreview::ArrangePanes() {
  const bool rtl = FWorkspace->RTLLanguage() || UseRightToLeftAlignment();
  const TAlign side = rtl ? alRight : alLeft;
  FOutline->SetAlign(side);
  FThumbnail->SetAlign(side);
  FSplitter->SetAlign(side);
  FOutline->SetVisible(FOutlineShown);
  FThumbnail->SetVisible(FThumbnailShown);
  FSplitter->SetVisible(FOutlineShown || FThumbnailShown);
  // The splitter sits between the pane and the workspace.
  TControl* pane = FOutlineShown ? static_cast<TControl*>(FOutline) : FThumbnail;
  // Controls aligned to the same side are ordered by their position, so the splitter is set just
  // past the pane's inner edge. Placed before it, it would end up on the outer side.
  if (side == alLeft)
    FSplitter->SetLeft(pane->Left() + pane->Width() + 1);
  else
    FSplitter->SetLeft(pane->Left() - FSplitter->Width() - 1);
}

void TfrxPreview::SetOutlineVisible(bool Value) {
  const bool changed = FOutlineShown != Value;
  FOutlineShown = Value;
  if (Value) FThumbnailShown = false;
  ArrangePanes();
  if (TfrxPreviewForm* form = HostForm()) form->SetPaneButtons(FOutlineShown, FThumbnailShown);
  // Showing or hiding a pane changes the width left for the pages, so they have to be laid out
  // again.
  if (changed) UpdatePages();
}

void TfrxPreview::SetThumbnailVisible(bool Value) {
  const bool changed = FThumbnailShown != Value;
  FThumbnailShown = Value;
  if (Value) {
    FOutlineShown = false;
    FThumbnail->SetHorzPosition(FThumbnail->HorzPosition());
    FThumbnail->SetVertPosition(FThumbnail->VertPosition());
  }
  ArrangePanes();
  if (TfrxPreviewForm* form = HostForm()) form->SetPaneButtons(FOutlineShown, FThumbnailShown);
  if (changed) UpdatePages();
}

Integer TfrxPreview::OutlineWidth() const { return FOutline->Width(); }

void TfrxPreview::SetOutlineWidth(Integer Value) {
  FOutline->SetWidth(Value);
  // Both panes take the same width, so switching between them does not move the pages.
  if (!ComponentState().Contains(csDesigning)) FThumbnail->SetWidth(Value);
}

void TfrxPreview::SetOutlineColor(TColor Value) {
  FOutlineColor = Value;
  FOutline->SetColor(Value);
}

void TfrxPreview::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  FWorkspace->SetBorderStyle(Value);
}

void TfrxPreview::SetBevelEdges(TBevelEdges Value) {
  FBevelEdges = Value;
  FrameChanged();
}
void TfrxPreview::SetBevelInner(TBevelCut Value) {
  FBevelInner = Value;
  FrameChanged();
}
void TfrxPreview::SetBevelKind(TBevelKind Value) {
  FBevelKind = Value;
  FrameChanged();
}
void TfrxPreview::SetBevelOuter(TBevelCut Value) {
  FBevelOuter = Value;
  FrameChanged();
}
void TfrxPreview::SetBorderWidth(Integer Value) {
  FBorderWidth = std::max(0, Value);
  FrameChanged();
}

void TfrxPreview::FrameChanged() {
  // AdjustClientRect depends on the bevel and border values, so the children must be placed again
  // before the new frame is painted.
  Realign();
  Invalidate();
}

// Gives 0 to 2 pixels for one edge, a pixel for each ring. It must agree with the rings drawn in
// Paint, as AdjustClientRect uses it to keep the children off them.
Integer TfrxPreview::BevelSize(TBevelEdge Edge) const {
  if (FBevelKind == bkNone || !FBevelEdges.Contains(Edge)) return 0;
  return (FBevelOuter != bvNone ? 1 : 0) + (FBevelInner != bvNone ? 1 : 0);
}

void TfrxPreview::AdjustClientRect(TRect& Rect) {
  TfrxCustomPreview::AdjustClientRect(Rect);
  Rect.Left += FBorderWidth + BevelSize(beLeft);
  Rect.Top += FBorderWidth + BevelSize(beTop);
  Rect.Right -= FBorderWidth + BevelSize(beRight);
  Rect.Bottom -= FBorderWidth + BevelSize(beBottom);
  // In a very small viewer the frame can be wider than the room there is; the rectangle then
  // becomes empty and not negative.
  if (Rect.Right < Rect.Left) Rect.Right = Rect.Left;
  if (Rect.Bottom < Rect.Top) Rect.Bottom = Rect.Top;
}

// Draws the outer ring, the border band and the inner ring, shrinking r after each so that the
// next one starts inside it. A lowered outer ring, a border of 3 and a raised inner ring take 1 +
// 3 + 1 = 5 pixels on an edge, the same sum as in AdjustClientRect.
void TfrxPreview::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  // One ring of a bevel on the edges asked for; a flat bevel is a plain shadow line.
  auto ring = [&](TBevelCut Cut) {
    if (Cut == bvNone) return;
    TColor top = Cut == bvLowered ? clBtnShadow : clBtnHighlight;
    TColor bottom = Cut == bvLowered ? clBtnHighlight : clBtnShadow;
    // A bvSpace ring takes its pixel but is painted in the viewer's own colour, so it shows as an
    // empty gap.
    if (Cut == bvSpace) top = bottom = Color();
    if (FBevelKind == bkFlat) top = bottom = clBtnShadow;
    c->Brush()->SetStyle(bsSolid);
    auto line = [&](TColor Colour, const TRect& Line) {
      c->Brush()->SetColor(Colour);
      c->FillRect(Line);
    };
    if (FBevelEdges.Contains(beLeft)) line(top, TRect(r.Left, r.Top, r.Left + 1, r.Bottom));
    if (FBevelEdges.Contains(beTop)) line(top, TRect(r.Left, r.Top, r.Right, r.Top + 1));
    if (FBevelEdges.Contains(beRight)) line(bottom, TRect(r.Right - 1, r.Top, r.Right, r.Bottom));
    if (FBevelEdges.Contains(beBottom)) line(bottom, TRect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
    if (FBevelEdges.Contains(beLeft)) ++r.Left;
    if (FBevelEdges.Contains(beTop)) ++r.Top;
    if (FBevelEdges.Contains(beRight)) --r.Right;
    if (FBevelEdges.Contains(beBottom)) --r.Bottom;
  };
  if (FBevelKind != bkNone) ring(FBevelOuter);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  for (const TRect& band :
       {TRect(r.Left, r.Top, r.Left + FBorderWidth, r.Bottom), TRect(r.Left, r.Top, r.Right, r.Top + FBorderWidth),
        TRect(r.Right - FBorderWidth, r.Top, r.Right, r.Bottom),
        TRect(r.Left, r.Bottom - FBorderWidth, r.Right, r.Bottom)})
    if (FBorderWidth > 0) c->FillRect(band);
  InflateRect(&r, -FBorderWidth, -FBorderWidth);
  if (FBevelKind != bkNone) ring(FBevelInner);
}

void TfrxPreview::SplitterMoved(TObject*) { UpdatePages(); }

void TfrxPreview::Resize() {
  TfrxCustomPreview::Resize();
  if (FMessagePanel) FMessagePanel->SetBounds((Width() - 260) / 2, (Height() - 75) / 3, 260, 75);
  if (FWorkspace && !FLocked) UpdatePages();
}

void TfrxPreview::WndProc(TMessage& Message) {
  // Reporting the background as erased stops Windows from filling it before the children paint,
  // which would flicker.
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  // Asks for the arrow keys: inside a dialog they would otherwise move the focus and not reach
  // KeyDown.
  if (Message.Msg == WM_GETDLGCODE) {
    Message.Result = DLGC_WANTARROWS;
    return;
  }
  TfrxCustomPreview::WndProc(Message);
}

// A positive delta moves towards the start or zooms in by 0.1. A delta of 360 is three notches and
// scrolls 60 pixels; one of 30 is less than a notch but still scrolls 20. Zooming by wheel stops
// at 0.3, a little above the 0.25 that SetZoom allows.
void TfrxPreview::MouseWheelScroll(Integer Delta, bool Horz, bool Zoom) {
  if (Delta == 0) return;
  const Integer sign = Delta > 0 ? 1 : -1;
  if (Zoom) {
    SetZoom(std::max<Extended>(0.3, FZoom + sign / 10.0L));
    return;
  }
  // Twenty pixels a notch; a quick turn comes as one delta of several notches.
  const Integer step = sign * 20 * std::max(1, std::abs(Delta) / WHEEL_DELTA);
  if (Horz)
    FWorkspace->SetHorzPosition(FWorkspace->HorzPosition() - step);
  else
    FWorkspace->SetVertPosition(FWorkspace->VertPosition() - step);
}

bool TfrxPreview::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (TfrxCustomPreview::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  MouseWheelScroll(WheelDelta, false, Shift.Contains(ssCtrl));
  return true;
}

void TfrxPreview::KeyDown(Word& Key, TShiftState Shift) {
  TfrxCustomPreview::KeyDown(Key, Shift);
  TfrxPreviewButtons buttons;
  // The shortcuts follow the buttons the report offers: without the print button Ctrl+P does
  // nothing. With no report the set stays empty, so find, print, save and load keys are all off,
  // while moving about still works.
  if (Report()) buttons = Report()->PreviewOptions()->Buttons();
  const bool ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_UP: FWorkspace->SetVertPosition(FWorkspace->VertPosition() - 8); break;
    case VK_DOWN: FWorkspace->SetVertPosition(FWorkspace->VertPosition() + 8); break;
    // The view moves the way the arrow points, also right to left, where positions count from
    // the right edge.
    case VK_LEFT: FWorkspace->SetHorzPosition(FWorkspace->HorzPosition() + (FWorkspace->RTLLanguage() ? 8 : -8)); break;
    case VK_RIGHT: FWorkspace->SetHorzPosition(FWorkspace->HorzPosition() + (FWorkspace->RTLLanguage() ? -8 : 8)); break;
    case VK_PRIOR:
      if (ctrl) Prior();
      else FWorkspace->SetVertPosition(FWorkspace->VertPosition() - 300);
      break;
    case VK_NEXT:
      if (ctrl) Next();
      else FWorkspace->SetVertPosition(FWorkspace->VertPosition() + 300);
      break;
    case VK_HOME: First(); break;
    case VK_END: Last(); break;
    case VK_F3:
      if (buttons.Contains(pbFind)) FindNext();
      break;
    default:
      if (!ctrl) break;
      if (Key == 'P' && buttons.Contains(pbPrint)) Print();
      else if (Key == 'S' && buttons.Contains(pbSave)) SaveToFile();
      else if (Key == 'F' && buttons.Contains(pbFind)) Find();
      else if (Key == 'O' && buttons.Contains(pbLoad)) LoadFromFile();
      break;
  }
}

// ---- Outline -------------------------------------------------------------------------------

void TfrxPreview::AddOutlineLevel(TTreeNode* Parent) {
  // Copies one level of the outline into the tree and calls itself for each item's children. The
  // outline has a single cursor and GetItem reads the level it stands on, so each LevelDown needs
  // its LevelUp before the next item is read.
  TfrxCustomOutline* outline = PreviewPages() ? PreviewPages()->Outline() : nullptr;
  if (!outline) return;
  const Integer count = outline->Count();
  for (Integer i = 0; i < count; ++i) {
    String text;
    Integer page = 0, top = 0;
    outline->GetItem(i, text, page, top);
    TTreeNode* node = FOutline->Items()->AddChild(Parent, text);
    // The node's image and state indexes carry the target page and the position on it;
    // OutlineClick reads them back. The outline counts pages from 0 and the viewer from 1, so page
    // 4 is stored as 5.
    node->SetImageIndex(page + 1);
    node->SetStateIndex(top);
    outline->LevelDown(i);
    AddOutlineLevel(node);
    outline->LevelUp();
  }
}

void TfrxPreview::UpdateOutline() {
  FOutline->Items()->BeginUpdate();
  FOutline->Items()->Clear();
  if (TfrxCustomOutline* outline = PreviewPages() ? PreviewPages()->Outline() : nullptr) {
    outline->LevelRoot();
    AddOutlineLevel(nullptr);
  }
  if (Report() && Report()->PreviewOptions()->OutlineExpand()) FOutline->FullExpand();
  FOutline->Items()->EndUpdate();
  // Expanding can leave the tree scrolled down, so its first node is brought back to the top.
  if (TTreeNode* first = FOutline->Items()->GetFirstNode()) FOutline->SetTopItem(first);
}

void TfrxPreview::OutlineClick(TObject*) {
  TTreeNode* node = FOutline->Selected();
  if (!node) return;
  SetPosition(node->ImageIndex(), node->StateIndex());
  // The viewer takes the focus back from the tree, so the keys scroll the pages after a jump.
  if (CanFocus()) SetFocus();
}

void TfrxPreview::CollapseAll(TObject*) {
  FOutline->FullCollapse();
  if (FWorkspace->CanFocus()) FWorkspace->SetFocus();
}

void TfrxPreview::ExpandAll(TObject*) {
  FOutline->FullExpand();
  if (TTreeNode* first = FOutline->Items()->GetFirstNode()) FOutline->SetTopItem(first);
  if (FWorkspace->CanFocus()) FWorkspace->SetFocus();
}

// ---- Search --------------------------------------------------------------------------------

void TfrxPreview::Find() {
  std::unique_ptr<TfrxSearchDialog> dialog(new TfrxSearchDialog(Application));
  if (dialog->ShowModal() == mrOk) {
    TfrxPreviewSearch& search = PreviewSearch();
    search.Text = dialog->TextE()->Text();
    search.CaseSensitive = dialog->CaseCB()->Checked();
    // FLastFoundPage counts from 0 and FPageNo from 1; with no pages FPageNo is 0 and the maximum
    // keeps the index from going negative. Resetting LastFoundRecord makes the search start at the
    // page's first record.
    FWorkspace->FLastFoundPage = dialog->TopCB()->Checked() ? 0 : std::max(0, FPageNo - 1);
    search.LastFoundRecord = -1;
    FWorkspace->FindInPages();
  }
  FAllowF3 = true;
}

// The same search as Find, with the choices given by the caller in place of the dialog. A match
// scrolls the view and becomes the current page; a failed search still shows the message box.
bool TfrxPreview::FindText(const String& SearchString, bool FromTop, bool IsCaseSensitive) {
  TfrxPreviewSearch& search = PreviewSearch();
  search.Text = SearchString;
  search.CaseSensitive = IsCaseSensitive;
  FWorkspace->FLastFoundPage = FromTop ? 0 : std::max(0, FPageNo - 1);
  search.LastFoundRecord = -1;
  FWorkspace->FindInPages();
  FAllowF3 = true;
  return search.Found;
}

void TfrxPreview::FindNext() {
  if (FAllowF3) FWorkspace->FindInPages();
}

bool TfrxPreview::FindTextFound() { return PreviewSearch().Found; }

void TfrxPreview::FindTextClear() {
  TfrxPreviewSearch& search = PreviewSearch();
  search.LastFoundRecord = -1;
  FWorkspace->FLastFoundPage = 0;
  search.Found = false;
  FWorkspace->Invalidate();
}

// ---- Run progress --------------------------------------------------------------------------

void TfrxPreview::InternalOnProgressStart(TfrxReport* Sender, TfrxProgressType, Integer) {
  if (FRefreshing) return;
  // Must come before FRunning is set, because Clear returns at once during a run and the old pages
  // would stay. A refresh has left the method above, so its pages remain.
  Clear();
  if (Sender) Sender->DrillState()->Clear();
  FRunning = true;
  if (TfrxPreviewForm* form = HostForm()) form->RefreshButtonStates();
}

void TfrxPreview::InternalOnProgress(TfrxReport* Sender, TfrxProgressType, Integer Progress) {
  TfrxPreviewPages* pages = Pages();
  if (!pages) return;
  if (FRefreshing) {
    if (OnPageChanged) OnPageChanged(this, FPageNo);
    return;
  }
  TfrxCustomEngine* engine = Sender ? Sender->Engine() : nullptr;
  // On an earlier pass of a report made in two passes no pages are listed. Without an engine the
  // pass is taken as the final one.
  const bool finalPass = !engine || engine->FinalPass();
  // The first fifty pages are listed one by one as they appear, so they can be looked at during
  // the run. The pages after that are picked up when UpdatePages runs at the end.
  if (finalPass && Progress < 50 && Progress < pages->Count()) {
    const TPoint s = pages->GetPageSize(Progress);
    FWorkspace->AddPage(s.X, s.Y);
    FWorkspace->CalcPageBounds(FWorkspace->Width() - VScrollWidth() - 26);
  }
  if (Progress == 0) {
    SetPageNo(1);
    if (finalPass) UpdatePages();
    if (TfrxPreviewForm* form = HostForm()) form->SetCancelCaption(ResourceTable()->Get(u"clCancel"));
    FTick = GetTickCount();
  } else if (Progress == 1) {
    const Cardinal took = GetTickCount() - FTick;
    // FTick changes its meaning here: until now the time of the first page, from now on the number
    // of pages between two updates. A page that took 7 ms gives 20, so pages 20, 40 and 60 report;
    // faster ones report every 50 pages, slower ones every 5.
    FTick = took <= 4 ? 50 : took > 9 ? 5 : 20;
    SetPageNo(1);
    if (finalPass) UpdatePages();
  } else if (FTick > 0 && Progress % Integer(FTick) == 0) {
    if (OnPageChanged) OnPageChanged(this, FPageNo);
    if (finalPass) FWorkspace->FitScrollRanges();
  }
  // Lets painting and the cancel button work in the middle of a run. Other commands can arrive
  // here as well, which is why so many of them return while FRunning is set.
  frxProcessMessages();
}

void TfrxPreview::InternalOnProgressStop(TfrxReport*, TfrxProgressType, Integer) {
  if (FRefreshing) return;
  // Cleared before UpdatePages, which leaves the thumbnails out while a run is on.
  FRunning = false;
  if (OnPageChanged) OnPageChanged(this, FPageNo);
  FWorkspace->FitScrollRanges();
  FThumbnail->FitScrollRanges();
  UpdatePages();
  UpdateOutline();
  if (TfrxPreviewForm* form = HostForm()) {
    form->SetCancelCaption(ResourceTable()->Get(u"clClose"));
    form->SetStatusText(1, String());
    form->RefreshButtonStates();
  }
}

// A plain flag and not a count: the first Unlock ends the lock however many Lock calls came
// before. Locked views also ignore dragging and page clicks.
void TfrxPreview::Lock() {
  FLocked = true;
  FWorkspace->SetLocked(true);
  FThumbnail->SetLocked(true);
}

void TfrxPreview::Unlock() {
  HideMessage();
  // Must be cleared before UpdatePages, which returns at once while the viewer is locked.
  FLocked = false;
  FWorkspace->SetLocked(false);
  FThumbnail->SetLocked(false);
  UpdatePages();
  FWorkspace->Invalidate();
  FThumbnail->Invalidate();
}

// Prepares the report again while keeping the user's place: page number and scroll positions are
// saved first and put back at the end. FRefreshing keeps the progress handlers from clearing the
// viewer and going to page 1 in between.
void TfrxPreview::RefreshReport() {
  TfrxReport* report = Report();
  if (!report) return;
  const Integer hpos = FWorkspace->HorzPosition(), vpos = FWorkspace->VertPosition();
  const Integer pageNo = FPageNo;
  Lock();
  FRefreshing = true;
  try {
    report->PrepareReport(true);
    // The viewer is unlocked so that UpdatePages can work, but the workspace stays locked until
    // its positions are back. Otherwise it could paint for a moment at the wrong place.
    FLocked = false;
    FThumbnail->SetLocked(false);
    FPageNo = pageNo <= PageCount() ? pageNo : 1;
    UpdatePages();
    UpdateOutline();
  } catch (...) {
    FRefreshing = false;
    FLocked = false;
    FWorkspace->SetLocked(false);
    FThumbnail->SetLocked(false);
    throw;
  }
  FRefreshing = false;
  FWorkspace->SetHorzPosition(hpos);
  FWorkspace->SetVertPosition(vpos);
  FWorkspace->SetLocked(false);
  FWorkspace->Invalidate();
  FThumbnail->Invalidate();
  if (PageCount() < pageNo) SetPageNo(1);
}

// ---- Commands ------------------------------------------------------------------------------

void TfrxPreview::Invalidate() {
  TfrxCustomPreview::Invalidate();
  if (FWorkspace) FWorkspace->Invalidate();
  if (FThumbnail) FThumbnail->Invalidate();
}

bool TfrxPreview::Print() {
  TfrxPreviewPages* pages = Pages();
  if (FRunning || !pages) return false;
  pages->SetCurPreviewPage(FPageNo);
  bool result = false;
  try {
    result = Report() ? Report()->Print() : pages->Print();
  } catch (...) {
    Unlock();
    throw;
  }
  // Runs on success and on failure alike: it hides a message still showing and rebuilds the page
  // lists, also where no Lock was made here.
  Unlock();
  return result;
}

bool TfrxPreview::Export(TfrxCustomExportFilter* Filter) {
  TfrxPreviewPages* pages = Pages();
  if (FRunning || !pages) return false;
  pages->SetCurPreviewPage(FPageNo);
  bool result = false;
  try {
    result = Report() ? Report()->Export(Filter) : pages->Export(Filter);
  } catch (...) {
    Unlock();
    throw;
  }
  Unlock();
  return result;
}

void TfrxPreview::SaveToFile() {
  if (FRunning || !Pages()) return;
  std::unique_ptr<TSaveDialog> dialog(new TSaveDialog(nullptr));
  dialog->SetFilter(ResourceTable()->Get(u"clFP3files") + u" (*.fp3)|*.fp3");
  // The dialog must not change the process's current directory, on which relative paths depend.
  dialog->SetOptions(dialog->Options() + ofNoChangeDir);
  if (!dialog->Execute()) return;
  // The dialog has just closed; the area it covered is painted now because the save that follows
  // keeps the thread busy.
  FWorkspace->Repaint();
  SaveToFile(ChangeFileExt(dialog->FileName(), u".fp3"));
}

void TfrxPreview::SaveToFile(const String& FileName) {
  TfrxPreviewPages* pages = Pages();
  if (FRunning || !pages) return;
  Lock();
  // The lock also ends when saving fails, before the error goes on to the caller; without that the
  // viewer would stay blank behind its message.
  try {
    ShowMessage(ResourceTable()->Get(u"clSaving"));
    pages->SaveToFile(FileName);
  } catch (...) {
    Unlock();
    throw;
  }
  Unlock();
}

void TfrxPreview::LoadFromFile() {
  if (FRunning || !Pages()) return;
  std::unique_ptr<TOpenDialog> dialog(new TOpenDialog(nullptr));
  dialog->SetFilter(ResourceTable()->Get(u"clFP3files") + u" (*.fp3)|*.fp3");
  dialog->SetOptions(dialog->Options() + ofHideReadOnly + ofNoChangeDir);
  if (!dialog->Execute()) return;
  FWorkspace->Repaint();
  LoadFromFile(dialog->FileName());
}

void TfrxPreview::LoadFromFile(const String& FileName) {
  TfrxPreviewPages* pages = Pages();
  if (FRunning || !pages) return;
  Lock();
  try {
    ShowMessage(ResourceTable()->Get(u"clLoading"));
    // With false a missing file raises no error: the pages held stay as they are and the viewer
    // goes to page 1.
    pages->LoadFromFile(FileName, false);
  } catch (...) {
    // The store kept the pages shown, and the viewer stays where it was.
    Unlock();
    throw;
  }
  // Set before Unlock, whose UpdatePages takes the size of the current page for a fitted zoom.
  // SetPageNo comes after it, because scrolling to the page needs the new page list.
  FPageNo = 1;
  UpdateOutline();
  Unlock();
  SetPageNo(1);
}

void TfrxPreview::PageSetupDlg() {
  TfrxPreviewPages* pages = Pages();
  TfrxReport* report = Report();
  if (FRunning || !pages || !report || FPageNo < 1 || FPageNo > pages->Count()) return;
  TfrxReportPage* page = pages->GetPage(FPageNo - 1);
  if (!page) return;
  std::unique_ptr<TfrxPageSettingsForm> dialog(new TfrxPageSettingsForm(Application));
  dialog->SetPage(page);
  dialog->SetReport(report);
  if (dialog->ShowModal() != mrOk) return;
  // With a rebuild the chosen paper and margins are copied to the report's own pages, passing over
  // those that are not report pages, and everything is prepared anew. Otherwise just the prepared
  // page in view is changed in the store.
  if (dialog->NeedRebuild()) {
    for (Integer i = 0; i < report->PagesCount(); ++i) {
      auto* target = dynamic_cast<TfrxReportPage*>(report->Pages(i));
      if (!target) continue;
      target->SetOrientation(page->Orientation());
      target->SetPaperWidth(page->PaperWidth());
      target->SetPaperHeight(page->PaperHeight());
      target->SetPaperSize(page->PaperSize());
      target->SetLeftMargin(page->LeftMargin());
      target->SetRightMargin(page->RightMargin());
      target->SetTopMargin(page->TopMargin());
      target->SetBottomMargin(page->BottomMargin());
    }
    report->PrepareReport(true);
  } else {
    Lock();
    try {
      pages->ModifyPage(FPageNo - 1, page);
    } catch (...) {
      Unlock();
      throw;
    }
    Unlock();
  }
}

// The page designer hook never reports a change in this program: the page stays as it is.
void TfrxPreview::Edit() {
  if (FRunning || !Report()) return;
  Report()->DesignPreviewPage();
}

void TfrxPreview::ShowTemplate() {
  if (Report()) Report()->DesignReport(true, false);
}

void TfrxPreview::Clear() {
  // During a run the engine is adding to the same store, so clearing is refused.
  if (FRunning) return;
  if (TfrxPreviewPages* pages = Pages()) {
    Lock();
    try {
      pages->Clear();
    } catch (...) {
      Unlock();
      throw;
    }
    Unlock();
  }
  // The lists are emptied by hand: the UpdatePages that Unlock calls returns early when the store
  // has no pages and would leave the old rectangles behind.
  FWorkspace->ClearPageList();
  FThumbnail->ClearPageList();
  UpdateOutline();
  // With no pages left SetPageNo turns the 1 into 0.
  SetPageNo(1);
  FWorkspace->SetHorzRange(0);
  FWorkspace->SetVertRange(0);
  // Without pages there is nothing to scroll to: the next pages open at their reading edge.
  FWorkspace->SetHorzPosition(0);
  if (FThumbnailShown) {
    FThumbnail->SetHorzRange(0);
    FThumbnail->SetVertRange(0);
  }
  FWorkspace->Invalidate();
}

void TfrxPreview::AddPage() {
  TfrxPreviewPages* pages = Pages();
  if (FRunning || !pages) return;
  pages->AddEmptyPage(FPageNo - 1);
  UpdatePages();
  // Goes through SetPageNo although the number is unchanged, so that the view scrolls to it in the
  // new layout and OnPageChanged tells listeners about the new page count.
  SetPageNo(FPageNo);
}

void TfrxPreview::DeletePage() {
  TfrxPreviewPages* pages = Pages();
  if (FRunning || !pages || pages->Count() == 0) return;
  pages->DeletePage(FPageNo - 1);
  if (FPageNo >= pages->Count()) FPageNo = std::max(1, FPageNo - 1);
  UpdatePages();
  SetPageNo(FPageNo);
}

void TfrxPreview::ShowMessage(const String& S) {
  FMessagePanel->SetBounds((Width() - 260) / 2, (Height() - 75) / 3, 260, 75);
  FMessageLabel->SetCaption(S);
  FMessagePanel->SetVisible(true);
  FMessagePanel->BringToFront();
  // Painted at once, since the caller goes straight on to work that handles no messages and the
  // panel would otherwise appear too late.
  FMessagePanel->Repaint();
}

void TfrxPreview::HideMessage() {
  FMessagePanel->SetVisible(false);
  FCancelButton->SetVisible(false);
}

// Sets a flag on the report and returns. The viewer still counts as running until
// InternalOnProgressStop arrives, so commands stay refused until then.
void TfrxPreview::Cancel() {
  if (FRunning && Report()) Report()->SetTerminated(true);
}

void TfrxPreview::CancelButtonClick(TObject*) {
  if (Report()) Report()->SetTerminated(true);
}

// ---- Registration --------------------------------------------------------------------------

void InitPreviewUnit() {
  // The base class's unit comes first, then the viewer's own classes and properties, and last the
  // dialogs and the window that work with it.
  InitScrollWindowUnit();
  RegisterClassProps<TfrxPreview>([](TPropRegistrar<TfrxPreview>& r) {
    PublishControlProps(r, {cpAlign, cpAnchors, cpBiDiMode, cpParentBiDiMode, cpPopupMenu, cpVisible, cpOnClick,
                            cpOnDblClick});
    r.Property(u"ActiveFrameColor", &TfrxPreview::ActiveFrameColor, &TfrxPreview::SetActiveFrameColor)
        .Default(Integer(0x804020));
    r.Property(u"BackColor", &TfrxPreview::BackColor, &TfrxPreview::SetBackColor).Default(Integer(0x808080));
    r.Property(u"BevelEdges", &TfrxPreview::BevelEdges, &TfrxPreview::SetBevelEdges)
        .Default(TBevelEdges{beLeft, beTop, beRight, beBottom});
    r.Property(u"BevelInner", &TfrxPreview::BevelInner, &TfrxPreview::SetBevelInner).Default(bvRaised);
    r.Property(u"BevelKind", &TfrxPreview::BevelKind, &TfrxPreview::SetBevelKind).Default(bkNone);
    r.Property(u"BevelOuter", &TfrxPreview::BevelOuter, &TfrxPreview::SetBevelOuter).Default(bvLowered);
    r.Property(u"BorderStyle", &TfrxPreview::BorderStyle, &TfrxPreview::SetBorderStyle)
        .Type(BorderStyleTypeInfo())
        .Default(bsSingle);
    r.Property(u"BorderWidth", &TfrxPreview::BorderWidth, &TfrxPreview::SetBorderWidth).Default(0);
    r.Property(u"FrameColor", &TfrxPreview::FrameColor, &TfrxPreview::SetFrameColor).Default(0);
    r.Property(u"OutlineColor", &TfrxPreview::OutlineColor, &TfrxPreview::SetOutlineColor);
    r.Property(u"OutlineVisible", &TfrxPreview::OutlineVisible, &TfrxPreview::SetOutlineVisible).Default(false);
    r.Property(u"OutlineWidth", &TfrxPreview::OutlineWidth, &TfrxPreview::SetOutlineWidth);
    r.Property(u"ThumbnailVisible", &TfrxPreview::ThumbnailVisible, &TfrxPreview::SetThumbnailVisible)
        .Default(false);
    r.Property(u"UseReportHints", &TfrxPreview::UseReportHints, &TfrxPreview::SetUseReportHints).Default(true);
    r.Property(u"OnPageChanged", &TfrxPreview::OnPageChanged, &TfrxPreview::OnPageChanged);
    // The viewer's OnMouseDown is the page workspace's.
    r.Property(u"OnMouseDown", &TfrxPreview::OnWorkspaceMouseDown, &TfrxPreview::OnWorkspaceMouseDown);
  });
  RegisterClasses({TfrxPreviewWorkspace::StaticClass(), TfrxPreview::StaticClass()});
  InitPrintDialogUnit();
  InitSearchDialogUnit();
  InitPageSettingsDialogUnit();
  InitPasswordDialogUnit();
  InitPreviewWindowUnit();
}

void DonePreviewUnit() {
  // Runs in the reverse order of InitPreviewUnit, so the window goes before the dialogs it may
  // use.
  DonePreviewWindowUnit();
  DonePasswordDialogUnit();
  DoneSearchDialogUnit();
  // The shared search state is a static object that lives until the process ends, so its text is
  // emptied here by hand.
  PreviewSearch().Text.clear();
}
