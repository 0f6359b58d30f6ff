// TfrxPreviewPages::DrawPage and TfrxPreviewPages::ObjectOver: a prepared page drawn on a
// screen, printer or metafile canvas, and the object under a point of a shown page (cursor,
// status and hint texts, links, click events, drill-down groups).
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/window/Shell.h"
#include "platform/ui/window/WindowFunctions.h"
#include "report/engine/PictureCache.h"
#include "report/engine/PixelRounding.h"
#include "report/engine/PreparedPages.h"
#include "report/engine/PreviewControl.h"
#include "report/engine/PrinterLayer.h"
#include "report/model/document/Bands.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/PictureView.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportRegistries.h"
#include "report/model/document/Views.h"

namespace {

bool IsMetafileCanvas(TCanvas* Canvas) {
  return dynamic_cast<TMetafileCanvas*>(Canvas) != nullptr;
}

// Only links of these kinds leave the program: a link in report data or a loaded prepared
// report must not start programs or open local files.
bool IsOutsideLinkAllowed(const String& Url) {
  const String lower = AnsiLowerCase(Trim(Url));
  return lower.rfind(u"http://", 0) == 0 || lower.rfind(u"https://", 0) == 0 ||
         lower.rfind(u"mailto:", 0) == 0;
}

// A whole number, or false for anything else.
bool ParseWhole(const String& Text, Integer& Value) {
  const String t = Trim(Text);
  if (t.empty()) return false;
  try {
    // StrToInt throws before the assignment, so on failure Value keeps what the caller put in it.
    Value = StrToInt(t);
  } catch (const Exception&) {
    return false;
  }
  return true;
}

// The objects under Root in the order AllObjects gives (depth first, parents first), into Out.
void CollectPageObjects(TfrxComponent* Root, std::vector<TfrxComponent*>& Out) {
  Out.clear();
  // Pairs a node with the index of its next child, which does the work of recursion: a node is
  // listed, its children are walked, and it is popped when the index reaches the count.
  std::vector<std::pair<TfrxComponent*, Integer>> stack{{Root, 0}};
  while (!stack.empty()) {
    auto& [node, index] = stack.back();
    if (index >= node->Objects()->Count()) {
      stack.pop_back();
      continue;
    }
    // The index must be advanced before the push: push_back may move the stack's storage, after
    // which node and index no longer refer to anything valid.
    TfrxComponent* c = node->Objects()->Items(index++);
    Out.push_back(c);
    stack.push_back({c, 0});
  }
}

}  // namespace

// Draws the page itself first and then its views in list order, so children lie over their
// parents. The page object comes from the store and outlives the call; scope guards undo the
// margin swap, the printing flags and the clipping even when a Draw throws.
void TfrxPreviewPages::DrawPage(Integer Index, TCanvas* Canvas, Extended ScaleX, Extended ScaleY,
                                Extended OffsetX, Extended OffsetY) {
  if (!Canvas || Index < 0 || Index >= GetCount()) return;
  TfrxReportPage* page = GetPage(Index);
  if (!page) return;

  const Extended savedLeft = page->LeftMargin();
  const Extended savedRight = page->RightMargin();
  TScopeExit restoreMargins([&] {
    page->SetLeftMargin(savedLeft);
    page->SetRightMargin(savedRight);
  });
  // Index counts from zero, so index 1, the second page, is the first one swapped. The offsets
  // further down read the margins back from the page, so the swap has to come before them.
  if (page->MirrorMargins() && Index % 2 == 1) {
    page->SetLeftMargin(savedRight);
    page->SetRightMargin(savedLeft);
  }
  const bool printing = dynamic_cast<TfrxPrinterCanvas*>(Canvas) != nullptr;
  const bool metafile = IsMetafileCanvas(Canvas);
  HDC dc = Canvas->Handle();

  // The screen is clipped to the paper, so nothing spills into the gaps between pages.
  TGdiHandle<HRGN> savedClip;
  bool hadClip = false;
  if (!printing) {
    savedClip.Reset(CreateRectRgn(0, 0, 10000, 10000));
    // GetClipRgn returns 1 only when the context has a clip region. In the other cases the guard
    // below selects a null region, which takes the clipping off again.
    hadClip = GetClipRgn(dc, savedClip) == 1;
    IntersectClipRect(dc, RoundPx(OffsetX), RoundPx(OffsetY),
                      RoundPx(page->PaperWidth() * fr01cm * ScaleX + OffsetX - 1),
                      RoundPx(page->PaperHeight() * fr01cm * ScaleY + OffsetY - 1));
  }
  // Declared after savedClip, so it runs while the region handle is still held.
  TScopeExit restoreClip([&] {
    if (!printing) SelectClipRgn(dc, hadClip ? savedClip.Get() : nullptr);
  });

  {
    page->SetIsPrinting(printing);
    TScopeExit pageDone([page] { page->SetIsPrinting(false); });
    page->Draw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  }

  // The page was drawn from the paper's corner; from here the offsets mean the corner inside the
  // margins, from which the objects' positions are measured.
  OffsetX = page->LeftMargin() * fr01cm * ScaleX + OffsetX;
  OffsetY = page->TopMargin() * fr01cm * ScaleY + OffsetY;
  const Integer ox = RoundPx(OffsetX), oy = RoundPx(OffsetY);

  // Every page drawn is a page built anew: its objects are listed in room kept from the page
  // before, not in a list grown from nothing.
  thread_local std::vector<TfrxComponent*> spare;
  std::vector<TfrxComponent*> all;
  // The list is moved out of spare while in use. Should a drawing handler draw another page on
  // this thread, that call finds an empty list and cannot overwrite this one.
  all.swap(spare);
  TScopeExit giveBack([&] { spare.swap(all); });
  CollectPageObjects(page, all);
  for (TfrxComponent* object : all) {
    auto* view = dynamic_cast<TfrxView*>(object);
    if (!view) continue;
    if (printing && !view->Printable()) continue;
    if (!metafile) {
      // Twenty pixels of slack keep views that draw a little beyond their bounds from being
      // skipped. At scale 2 a view with left 100 and width 50 is tested from 180 to 320, before
      // the page offset is added. Metafile canvases skip the test.
      TRect r(RoundPx(view->AbsLeft() * ScaleX) - 20, RoundPx(view->AbsTop() * ScaleY) - 20,
              RoundPx((view->AbsLeft() + view->Width()) * ScaleX) + 20,
              RoundPx((view->AbsTop() + view->Height()) * ScaleY) + 20);
      OffsetRect(&r, ox, oy);
      if (!RectVisible(dc, &r)) continue;
    }
    view->SetIsPrinting(printing);
    TScopeExit viewDone([view] { view->SetIsPrinting(false); });
    // On the screen a metafile is copied from its drawing at the size shown, made once.
    auto* picture = dynamic_cast<TfrxPictureView*>(view);
    // The cache is lent for this one Draw and withdrawn by the guard, so the view keeps no pointer
    // to it afterwards.
    if (picture && !printing && !metafile) picture->SetShownPictures(FPictureCache.get());
    TScopeExit pictureDone([picture] {
      if (picture) picture->SetShownPictures(nullptr);
    });
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(view)) {
      // Filled in just before drawing, so page totals follow the count of pages at this moment.
      memo->FTotalPages = GetCount();
      memo->FCopyNo = FCopyNo;
      memo->FPrintScale = FPrintScale;
    }
    view->Draw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  }
}

// Walks the objects from the end of the list, because later ones are drawn over earlier ones, and
// stops at the first view under the point. That view supplies cursor, texts, link and events; a
// drill-down group is remembered and handled after the loop.
void TfrxPreviewPages::ObjectOver(Integer Index, Integer X, Integer Y,
                                  TMouseButton Button, TShiftState Shift,
                                  Extended Scale, Extended OffsetX, Extended OffsetY, bool Click,
                                  TCursor& Cursor, bool DBClick) {
  if (Index < 0 || Index >= GetCount() || EngineRunning()) return;
  TfrxReport* report = Report();
  TfrxReportPage* page = GetPage(Index);
  if (!page || !report) return;

  const Extended leftMargin =
      page->MirrorMargins() && Index % 2 == 1 ? page->RightMargin() : page->LeftMargin();
  // This must give the same corner as DrawPage, or the hit areas drift away from what is shown.
  // The margin is picked here without changing the page.
  OffsetX += leftMargin * fr01cm * Scale;
  OffsetY += page->TopMargin() * fr01cm * Scale;
  const Integer ox = RoundPx(OffsetX), oy = RoundPx(OffsetY);

  // Both texts, the link and the hint, are cleared before the search, so a point over nothing
  // leaves none from the last object.
  report->SetProgressMessage(String(), false);
  report->SetProgressMessage(String(), true);

  TfrxCustomPreview* viewer = report->Preview();

  auto pointIn = [&](TfrxComponent* c) {
    const Integer l = RoundPx(c->AbsLeft() * Scale) + ox;
    const Integer t = RoundPx(c->AbsTop() * Scale) + oy;
    const Integer r = RoundPx((c->AbsLeft() + c->Width()) * Scale) + ox;
    const Integer b = RoundPx((c->AbsTop() + c->Height()) * Scale) + oy;
    // Right and bottom edges are left out, so neighbours sharing an edge do not both match: at
    // scale 1 with no offset, left 10 and width 20 cover X from 10 to 29.
    return X >= l && X < r && Y >= t && Y < b;
  };

  TfrxGroupHeader* drill = nullptr;
  TListOf<TfrxComponent>* all = page->AllObjects();
  for (Integer i = all->Count() - 1; i >= 0; --i) {
    TfrxComponent* c = all->Items(i);
    if (auto* header = dynamic_cast<TfrxGroupHeader*>(c)) {
      // Catches the bare area of a drill-down header, where none of its views lies under the
      // point.
      if (header->DrillDown() && pointIn(header)) drill = header;
    }
    auto* view = dynamic_cast<TfrxView*>(c);
    if (!view) continue;
    if (!pointIn(view)) {
      if (view->ShowHint() && viewer && viewer->UseReportHints()) viewer->SetShowHint(false);
      continue;
    }
    // Children come after their parent in the list, so the backward walk meets the view and breaks
    // before it reaches the header. The parent is therefore asked here.
    if (auto* header = dynamic_cast<TfrxGroupHeader*>(view->Parent()))
      if (header->DrillDown()) drill = header;
    if (view->Cursor() != crDefault) Cursor = view->Cursor();
    if (!view->URL().empty()) {
      report->SetProgressMessage(view->URL(), false);
      // A cursor set on the view wins; the hand is only for links that have none.
      if (view->Cursor() == crDefault) Cursor = crHandPoint;
    }
    if (!view->Hint().empty() && view->ShowHint() && viewer && viewer->UseReportHints()) {
      report->SetProgressMessage(GetLongHint(view->Hint()), true);
      viewer->SetHint(GetShortHint(view->Hint()));
      viewer->SetShowHint(true);
    }
    // A click within a drill-down group is kept for the toggle after the loop and neither follows
    // the link nor raises the click event.
    if (Click && !drill) {
      FollowLink(view->URL());
      bool modified = false;
      report->DoPreviewClick(view, Button, Shift, modified, DBClick);
      if (modified) {
        // The handler worked on the page object in hand, so the change is passed to the store
        // before the viewer repaints.
        ModifyPage(Index, page);
        if (viewer) viewer->Invalidate();
      }
    } else if (report->OnMouseOverObject) {
      report->OnMouseOverObject(view);
    }
    break;
  }

  if (drill) {
    Cursor = crHandPoint;
    if (Click && Button == mbLeft) {
      TStringList* state = report->DrillState();
      // The list holds the names of toggled groups: one click adds the name, the next removes it.
      const Integer at = state->IndexOf(drill->DrillName());
      if (at == -1)
        state->Add(drill->DrillName());
      else
        state->Delete(at);
      if (viewer) viewer->RefreshReport();
    }
  }
}

// The first character picks the kind of link: "@5" goes to page 5, "#total" to the anchor "total",
// and other text is tried as an outside link. At most 255 characters after the mark are used.
void TfrxPreviewPages::FollowLink(const String& Url) {
  if (Url.empty()) return;
  TfrxReport* report = Report();
  auto* preview = report ? dynamic_cast<TfrxPreview*>(report->Preview()) : nullptr;
  const String rest = Url.substr(1, 255);
  if (Url[0] == u'@') {
    // A link whose page is no number leads nowhere, rather than failing the click.
    Integer pageNo = 0;
    if (preview && ParseWhole(rest, pageNo)) preview->SetPageNo(pageNo);
  } else if (Url[0] == u'#') {
    TfrxXMLItem* anchor = FindAnchor(rest);
    if (!anchor || !preview) return;
    Integer pageNo = 0, top = 0;
    // Anchors store their page counted from zero, the preview counts from one: a stored "2" opens
    // page 3. Both numbers must parse before the view moves.
    if (ParseWhole(anchor->Prop(u"page"), pageNo) && ParseWhole(anchor->Prop(u"top"), top))
      preview->SetPosition(pageNo + 1, top);
  } else if (IsOutsideLinkAllowed(Url)) {
    // Unlike the two inner kinds, this one needs no preview.
    ShellExecute(GetDesktopWindow(), u"open", Trim(Url), String(), String(), SW_SHOWNORMAL);
  }
}
