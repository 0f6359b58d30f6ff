// TfrxPreviewPages::Print: the prepared pages on the current printer of the printer list, one
// page per sheet, one large page cut over several sheets, several small pages joined on one
// sheet, or each page scaled to a chosen sheet; with copies, collation, duplex, page lists,
// odd or even pages and the reverse order.
#include "report/engine/PagePrinting.h"

#include <cmath>
#include <memory>

#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "report/engine/PixelRounding.h"
#include "report/engine/PreparedPages.h"
#include "report/engine/PrintDialog.h"
#include "report/engine/PrinterLayer.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportOptions.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportServices.h"
#include "report/model/document/ReportUtils.h"
#include "report/model/base/StringTable.h"

// Drives a print job from the report's options to finished sheets. Print saves the options, runs
// the dialog, fills a TfrxPrintJob with the sheet size and page list and hands over to its
// PrintCopies. That picks a mode through RunMode, and each mode sets up the sheet, begins the
// document once, then draws between BeginPage and EndPage. The job's FLast fields carry the last
// set-up from page to page, so that the printer is set up again only on a change. A false result
// from a page step ends the run, while an exception aborts the document and unwinds to Print,
// which restores the options.
void SwapPageExtents(Extended& A, Extended& B) { std::swap(A, B); }

// A 297 mm whole with 210 mm parts truncates to 1 and leaves 87 mm, so it counts 2. A 300 mm whole
// with 297 mm parts leaves 3 mm and counts 1.
void CountSheetsForPage(Extended P1, Extended P2, Extended P3, Extended P4, Integer& X, Integer& Y) {
  auto count = [](Extended Whole, Extended Part) {
    // A part without extent counts as one sheet, which also keeps the division below from a zero
    // divisor.
    if (Part <= 0) return Integer(1);
    const Integer n = Integer(std::trunc(Whole / Part));
    if (std::fabs(n * Part - Whole) >= 11) return n + 1;
    // Reached with a leftover under 11 mm. Rounding can still go up here when the parts are small:
    // 28 mm in parts of 10 leaves 8 and gives 3.
    return Integer(std::nearbyint(Whole / Part));
  };
  X = count(P1, P3);
  Y = count(P2, P4);
}

// P3 and P4 are copies, so the swap inside does not reach the caller; Rotate is how the caller
// learns that X and Y belong to the turned part. A 297 x 210 page on a 210 x 297 sheet needs 2 x 1
// sheets upright and 1 x 1 turned, so Rotate becomes true with X = Y = 1.
void ChooseSplitOrientation(Integer& X, Integer& Y, bool& Rotate, Extended P1, Extended P2, Extended P3,
                            Extended P4) {
  Rotate = false;
  CountSheetsForPage(P1, P2, P3, P4, X, Y);
  const Integer x1 = X, y1 = Y;
  SwapPageExtents(P3, P4);
  CountSheetsForPage(P1, P2, P3, P4, X, Y);
  if (X * Y < x1 * y1) {
    Rotate = true;
  } else {
    X = x1;
    Y = y1;
  }
}

namespace {

using PrinterLayer::InvalidPrinterText;

// The device refused the document: said through the report's silent mode, not raised.
TESSOR_DECLARE_EXCEPTION(EPrintDeviceError, Exception)

void RequirePrinting(TfrxCustomPrinter* Printer) {
  // Called straight after BeginDoc, whose own outcome is not looked at: the Printing state tells
  // whether a document is really open. A printer that gives no error text gets the general one.
  if (!Printer->Printing())
    throw EPrintDeviceError(Printer->LastError().empty() ? String(InvalidPrinterText) : Printer->LastError());
}

// A sheet the printer did not take stops the print: its pages would come out on the last one.
void RequireSheet(TfrxCustomPrinter* Printer, bool Taken) {
  if (!Taken) throw EPrintDeviceError(Printer->LastError().empty() ? String(InvalidPrinterText) : Printer->LastError());
}

// One print: the state its steps share.
class TfrxPrintJob {
 public:
  // Keeps plain pointers and owns none of them. It is built after the dialog has closed, so the
  // options and DialogDuplex already hold the user's choices.
  TfrxPrintJob(TfrxPreviewPages* Pages, TfrxCustomPrinter* Printer, TfrxDuplexMode DialogDuplex)
      : FPages(Pages),
        FReport(Pages->Report()),
        FOptions(FReport->PrintOptions()),
        FPrinter(Printer),
        FDialogDuplex(DialogDuplex) {}

  // Sheets of the modes other than one page per sheet.
  void SetSheet(Extended Width, Extended Height, Extended Splicing) {
    // All three are in millimetres. In scale mode the width and height are later replaced by what
    // the printer reports after each set-up.
    FSheetWidth = Width;
    FSheetHeight = Height;
    FSplicing = Splicing;
  }
  // Runs every copy; true when at least one sheet was printed and the job was not cancelled.
  bool PrintCopies();

 private:
  Integer PrintListPageIndex(Integer n) const;
  TfrxReportPage* NextPrintListPage(Integer& n);
  bool RunMode();
  bool PrintPageSequence();
  bool PrintSplitSequence();
  // Shared start of both page steps: the page at position, or null to skip it (Stop set when
  // the job must end).
  TfrxReportPage* PrepareListPage(Integer Position, Integer& Index, Integer& Copies, Integer& Bin,
                                  TfrxDuplexMode& Duplex, bool& Stop);
  // This step and PrintPageOnSheets return false only when the job must end; a page that is
  // skipped returns true, so the sequence goes on.
  bool PrintPreparedPage(Integer Position);
  bool PrintPageOnSheets(Integer Position);
  void PrintJoinedSheets();
  void Cancel();
  // Millimetres to device dots: 5 mm at 600 dpi is 5 * 600 / 25.4, about 118 dots.
  Extended DotsX(Extended MM) const { return MM * FPrinter->DPI().X / 25.4L; }
  Extended DotsY(Extended MM) const { return MM * FPrinter->DPI().Y / 25.4L; }
  void AfterSheet(Integer Progress);

  TfrxPreviewPages* FPages;
  TfrxReport* FReport;
  TfrxPrintOptions* FOptions;
  TfrxCustomPrinter* FPrinter;
  TfrxDuplexMode FDialogDuplex;

 public:
  // Page numbers as text, counted from 1, in the order they are to be printed.
  TStringList PageList;
  // A page list was given: an empty list then means no page at all.
  bool ListGiven = false;

 private:
  // Number of positions in the print order, not of sheets: the length of the page list, or the
  // page count when no list was given.
  Integer FPrintCount = 0;
  Integer FCurrentCopy = 1;
  Extended FSheetWidth = 0, FSheetHeight = 0, FSplicing = 0;
  bool FDocBegun = false;
  bool FAborted = false;
  // The set-up of the last sheet, compared with the next page's needs. The starting values do not
  // matter for the first sheet, because FDocBegun is still false and forces a set-up.
  Integer FLastPaper = -1;
  Integer FLastWidth = 0, FLastHeight = 0;
  Integer FLastBin = -1;
  TPrinterOrientation FLastOrientation = poPortrait;
  TfrxDuplexMode FLastDuplex = dmNone;
  // True while the last page printed two-sided lies on a front side, so its back is still free.
  bool FDuplexParity = false;
};

// Turns a position in the print order into a page index from 0, or -1 for none. With the list 3, 5
// position 1 gives index 4, or -1 if the report has only four pages. Text that is no number reads
// as 0 and also ends as -1.
Integer TfrxPrintJob::PrintListPageIndex(Integer n) const {
  const Integer count = FPages->Count();
  if (PageList.Count() == 0) {
    if (ListGiven) return -1;
    return n >= 0 && n < count ? n : -1;
  }
  if (n < 0 || n >= PageList.Count()) return -1;
  const Integer index = StrToIntDef(PageList.Strings(n), 0) - 1;
  return index >= 0 && index < count ? index : -1;
}

TfrxReportPage* TfrxPrintJob::NextPrintListPage(Integer& n) {
  // Moves on before reading, so a walk starts with n at -1. The position advances even when the
  // result is null.
  ++n;
  const Integer index = PrintListPageIndex(n);
  return index == -1 ? nullptr : FPages->GetPage(index);
}

void TfrxPrintJob::Cancel() {
  // Abort is called only with a document open, but FAborted is set in either case, so PrintCopies
  // reports failure even if some sheets had come out.
  if (FPrinter->Printing()) FPrinter->Abort();
  FAborted = true;
}

void TfrxPrintJob::AfterSheet(Integer Progress) {
  FReport->InternalOnProgress(ptPrinting, Progress);
  frxProcessMessages();
}

bool TfrxPrintJob::PrintCopies() {
  // A flag left set by an earlier run would make the first page cancel this one.
  FReport->SetTerminated(false);
  FReport->InternalOnProgressStart(ptPrinting);
  // The scope guard closes the progress on the exception path too.
  TScopeExit stop([this] { FReport->InternalOnProgressStop(ptPrinting); });

  String title = FReport->ReportOptions()->Name();
  if (title.empty()) title = FReport->FileName();
  FPrinter->SetTitle(title);
  // The collated loop would run no pass at all with a count below 1. The change is made in the
  // report's own options, and Print puts the old value back.
  if (FOptions->Copies() < 1) FOptions->SetCopies(1);
  FPrintCount = PageList.Count() > 0 || ListGiven ? PageList.Count() : FPages->Count();
  FDocBegun = false;
  FLastDuplex = dmNone;
  FDuplexParity = false;

  try {
    // Joined sheets place the copies of a page in neighbouring cells: one pass holds them all.
    if (FOptions->Collate() && FOptions->PrintMode() != pmJoin) {
      // Each pass prints one complete copy, and all passes go into the same printer document.
      // PrepareListPage asks the printer for a single copy here, so the copies are not multiplied
      // twice.
      for (Integer copy = 1; copy <= FOptions->Copies(); ++copy) {
        FCurrentCopy = copy;
        if (!RunMode()) break;
        // A two-sided copy that ended on a front side gets its back left empty, so that the
        // next copy starts on a sheet of its own.
        if (FDuplexParity && FDocBegun && FPrinter->Printing()) {
          // Three two-sided pages flip the flag to true, false, true, so an empty fourth side is
          // added. Only PrintPreparedPage flips it, so split printing adds no empty sides.
          FPrinter->BeginPage();
          FPrinter->EndPage();
          FDuplexParity = false;
        }
        // Messages are processed after a page is drawn, so the flag can be set after the last
        // check made in PrepareListPage.
        if (FReport->Terminated()) {
          Cancel();
          break;
        }
      }
    } else {
      FCurrentCopy = 1;
      RunMode();
    }
  } catch (...) {
    // The spooler gets no half document.
    Cancel();
    // Passed on because Print still has to unlock the viewer and restore the options; it shows a
    // message for EPrintDeviceError and rethrows the others.
    throw;
  }
  // A document whose file could not be written (a full disk) is no finished print: the user is
  // told, and the file printed to is as it was.
  if (FDocBegun && FPrinter->Printing() && !FPrinter->EndDoc()) throw EPrintDeviceError(FPrinter->LastError());
  return FDocBegun && !FAborted;
}

// The default branch serves both one page per sheet and scaling; PrintPreparedPage tells them
// apart. A false result stops the loop over copies.
bool TfrxPrintJob::RunMode() {
  switch (FOptions->PrintMode()) {
    case pmSplit:
      return PrintSplitSequence();
    case pmJoin:
      PrintJoinedSheets();
      return !FAborted;
    default:
      return PrintPageSequence();
  }
}

bool TfrxPrintJob::PrintPageSequence() {
  if (FOptions->Reverse()) {
    // Reverse goes through positions, not page numbers: a list of 2, 5 prints page 5 first.
    for (Integer i = FPrintCount - 1; i >= 0; --i)
      if (!PrintPreparedPage(i)) return false;
  } else {
    for (Integer i = 0; i < FPrintCount; ++i)
      if (!PrintPreparedPage(i)) return false;
  }
  return true;
}

bool TfrxPrintJob::PrintSplitSequence() {
  if (FOptions->Reverse()) {
    for (Integer i = FPrintCount - 1; i >= 0; --i)
      if (!PrintPageOnSheets(i)) return false;
  } else {
    for (Integer i = 0; i < FPrintCount; ++i)
      if (!PrintPageOnSheets(i)) return false;
  }
  return true;
}

TfrxReportPage* TfrxPrintJob::PrepareListPage(Integer Position, Integer& Index, Integer& Copies,
                                              Integer& Bin, TfrxDuplexMode& Duplex, bool& Stop) {
  Stop = false;
  Index = PrintListPageIndex(Position);
  if (Index == -1 || Index >= FPages->Count()) return nullptr;
  // Odd and even go by the page's number in the report, not its place in the list: the list 2, 4
  // with odd pages chosen prints nothing.
  const Integer number = Index + 1;
  if (FOptions->PrintPages() == ppOdd && number % 2 == 0) return nullptr;
  if (FOptions->PrintPages() == ppEven && number % 2 == 1) return nullptr;
  if (FReport->Terminated()) {
    Cancel();
    Stop = true;
    return nullptr;
  }
  TfrxReportPage* page = FPages->GetPage(Index);
  if (!page) return nullptr;
  // Collated copies are separate passes, so the page carries the number of the current pass.
  // Otherwise the page is drawn once as copy 1 and the printer is asked for the repeats.
  if (FOptions->Collate()) {
    Copies = 1;
    FPages->SetCopyNo(FCurrentCopy);
  } else {
    Copies = FOptions->Copies();
    FPages->SetCopyNo(1);
  }
  if (FReport->OnPrintPage) FReport->OnPrintPage(page, FPages->CopyNo());
  // The event may have asked for other pages: take this one again.
  page = FPages->GetPage(Index);
  // Index 0 is the first page of the report, not of the job: printing pages 3 to 5 takes the bin
  // for other pages throughout.
  Bin = Index == 0 ? page->Bin() : page->BinOtherPages();
  // A two-sided mode from the dialog or options wins over the page's own; dmNone leaves the choice
  // to each page.
  Duplex = FDialogDuplex != dmNone ? FDialogDuplex : page->Duplex();
  return page;
}

bool TfrxPrintJob::PrintPreparedPage(Integer Position) {
  Integer index = 0, copies = 1, bin = 0;
  TfrxDuplexMode duplex = dmNone;
  bool stop = false;
  TfrxReportPage* page = PrepareListPage(Position, index, copies, bin, duplex, stop);
  if (stop) return false;
  if (!page) return true;

  // A change of duplex mode starts on a front side again, so the old parity is dropped before the
  // flip below.
  if (duplex != FLastDuplex) FDuplexParity = false;
  if (duplex == dmVertical || duplex == dmHorizontal) FDuplexParity = !FDuplexParity;

  // Compared as whole numbers, so that a tiny difference in size between two pages does not cause
  // a new set-up.
  const Integer width = RoundPx(page->PaperWidth());
  const Integer height = RoundPx(page->PaperHeight());
  Extended kx = 1, ky = 1;
  if (FOptions->PrintMode() == pmScale) {
    // The page's own paper size is not compared here, because the sheet is the chosen one whatever
    // the page measures.
    if (!FDocBegun || bin != FLastBin || page->Orientation() != FLastOrientation || duplex != FLastDuplex) {
      RequireSheet(FPrinter, FPrinter->SetPrintParams(FOptions->PrintOnSheet(), FSheetWidth, FSheetHeight,
                                                      page->Orientation(), bin, Integer(duplex), copies));
      // Read back after the set-up, since width and height now follow the page's orientation; the
      // scale below must divide like by like.
      FSheetWidth = FPrinter->PaperWidth();
      FSheetHeight = FPrinter->PaperHeight();
    }
  } else if (!FDocBegun || page->PaperSize() != FLastPaper || width != FLastWidth || height != FLastHeight ||
             bin != FLastBin || page->Orientation() != FLastOrientation || duplex != FLastDuplex) {
    RequireSheet(FPrinter, FPrinter->SetPrintParams(page->PaperSize(), page->PaperWidth(), page->PaperHeight(),
                                                    page->Orientation(), bin, Integer(duplex), copies));
  }
  // The first set-up comes before BeginDoc, so the document opens with the right paper, bin and
  // duplex mode.
  if (!FDocBegun) {
    FPrinter->BeginDoc();
    RequirePrinting(FPrinter);
  }
  FPrinter->BeginPage();
  if (FOptions->PrintMode() == pmScale) {
    // The sheet was set up in the page's orientation.
    if (page->PaperWidth() > 0) kx = FSheetWidth / page->PaperWidth();
    // A 297 x 420 page on a 210 x 297 sheet gives about 0.707 both ways. DrawPage gets kx and ky
    // separately, while SetPrintScale takes the smaller of the two.
    if (page->PaperHeight() > 0) ky = FSheetHeight / page->PaperHeight();
    FPages->SetPrintScale(std::min(kx, ky));
  }
  const TPoint dpi = FPrinter->DPI();
  // Page coordinates are 96 to the inch, so 600 dpi gives a factor of 6.25. The negative offsets
  // move the origin from the printable area to the paper's edge, which keeps positions true to the
  // sheet.
  FPages->DrawPage(index, FPrinter->Canvas(), kx * dpi.X / 96.0L, ky * dpi.Y / 96.0L,
                   -FPrinter->LeftMargin() * dpi.X / 25.4L, -FPrinter->TopMargin() * dpi.Y / 25.4L);
  FReport->InternalOnProgress(ptPrinting, index + 1);
  FPrinter->EndPage();
  frxProcessMessages();

  FDocBegun = true;
  // The page is read for the last time here, before the cache it came from is cleared.
  FLastPaper = page->PaperSize();
  FLastWidth = width;
  FLastHeight = height;
  FLastBin = bin;
  FLastOrientation = page->Orientation();
  FLastDuplex = duplex;
  FPages->ClearPageCache();
  return true;
}

bool TfrxPrintJob::PrintPageOnSheets(Integer Position) {
  Integer index = 0, copies = 1, bin = 0;
  TfrxDuplexMode duplex = dmNone;
  bool stop = false;
  TfrxReportPage* page = PrepareListPage(Position, index, copies, bin, duplex, stop);
  if (stop) return false;
  if (!page) return true;

  Integer x = 1, y = 1;
  bool rotate = false;
  // A first count without overlap shows in which direction the page needs more than one sheet.
  // Only that direction gives up room for gluing, so a page that fits one sheet loses nothing.
  ChooseSplitOrientation(x, y, rotate, page->PaperWidth(), page->PaperHeight(), FSheetWidth, FSheetHeight);
  Extended overlapX = 0, overlapY = 0;
  if (x > 1) overlapX = FSplicing + FPrinter->TopMargin() + FPrinter->BottomMargin();
  if (y > 1) overlapY = FSplicing + FPrinter->LeftMargin() + FPrinter->RightMargin();
  // The counts run across the page, but on a turned sheet that direction lies along the sheet's
  // height, so the overlaps trade places before they are taken from the unturned width and height.
  if (rotate) SwapPageExtents(overlapX, overlapY);
  // This second count is final for x, y and rotate. A 420 x 297 page on 210 x 297 sheets first
  // needs 2 x 1; with an overlap of 15 mm the usable width is 195, and it becomes 3 x 1.
  ChooseSplitOrientation(x, y, rotate, page->PaperWidth(), page->PaperHeight(), FSheetWidth - overlapX,
                         FSheetHeight - overlapY);

  const TPrinterOrientation sheetOrientation = rotate ? poLandscape : poPortrait;
  if (!FDocBegun || sheetOrientation != FLastOrientation)
    RequireSheet(FPrinter, FPrinter->SetPrintParams(FOptions->PrintOnSheet(), FSheetWidth, FSheetHeight,
                                                    sheetOrientation, bin, Integer(duplex), copies));
  if (!FDocBegun) {
    FPrinter->BeginDoc();
    RequirePrinting(FPrinter);
  }

  const TPoint dpi = FPrinter->DPI();
  // The stored sheet size was measured in portrait, so a turned sheet takes its width from the
  // height.
  const Extended sw = rotate ? FSheetHeight * dpi.X / 25.4L : FSheetWidth * dpi.X / 25.4L;
  const Extended sh = rotate ? FSheetWidth * dpi.Y / 25.4L : FSheetHeight * dpi.Y / 25.4L;
  const Extended ml = DotsX(FPrinter->LeftMargin()), mr = DotsX(FPrinter->RightMargin());
  const Extended mt = DotsY(FPrinter->TopMargin()), mb = DotsY(FPrinter->BottomMargin());
  HDC dc = FPrinter->Canvas()->Handle();

  Extended posY = 0, offY = -mt, shiftY = 0;
  for (Integer row = 0; row < y; ++row) {
    Extended posX = 0, offX = -ml, shiftX = 0;
    for (Integer col = 0; col < x; ++col) {
      {
        // SetMetaRgn can only narrow the meta region, and restoring the saved DC is the way back.
        // Without this each sheet would also be cut by the region of the one before.
        TSavedDC saved(dc);
        TGdiHandle<HRGN> oldClip(CreateRectRgn(0, 0, 0, 0));
        // GetClipRgn returns 1 only when a clip region is set. With none, the guard below selects
        // null, which removes clipping instead of selecting an empty region.
        const bool hadClip = GetClipRgn(dc, oldClip) == 1;
        TGdiHandle<HRGN> clip(CreateRectRgn(RoundPx(ml + shiftX), RoundPx(mt + shiftY),
                                            RoundPx(page->PaperWidth() * fr01cm * dpi.X / 96.0L - mr - 1),
                                            RoundPx(page->PaperHeight() * fr01cm * dpi.Y / 96.0L - mb - 1)));
        SelectClipRgn(dc, clip);
        // Moves the clip into the meta region, so clipping set while the page is drawn can narrow
        // the area but not widen it.
        SetMetaRgn(dc);
        TScopeExit unclip([&] { SelectClipRgn(dc, hadClip ? oldClip.Get() : nullptr); });
        FPrinter->BeginPage();
        FPages->DrawPage(index, FPrinter->Canvas(), dpi.X / 96.0L, dpi.Y / 96.0L, offX, offY);
        FPrinter->EndPage();
      }
      shiftX = FSplicing * dpi.X / 25.4L;
      // Each step is the printable width less the splice strip, so neighbours share that strip.
      // With a 210 mm sheet, 5 mm margins and a 5 mm splice the second sheet starts at 195 mm and
      // the third at 390, in dots.
      posX = posX + (sw - ml - mr) - shiftX;
      offX = -posX;
    }
    shiftY = FSplicing * dpi.Y / 25.4L;
    posY = posY + (sh - mt - mb) - shiftY;
    offY = -posY;
  }
  // Progress and messages come once per page, after all its sheets.
  AfterSheet(index + 1);
  FDocBegun = true;
  FLastOrientation = sheetOrientation;
  FPages->ClearPageCache();
  return true;
}

void TfrxPrintJob::PrintJoinedSheets() {
  if (FPages->Count() == 0) return;
  Integer n = -1;
  TfrxReportPage* page = NextPrintListPage(n);
  // The first page of the print order sets the layout; without one nothing is printed.
  if (!page) return;
  const Extended pageWidth = page->PaperWidth(), pageHeight = page->PaperHeight();
  const Integer firstBin = page->Bin();
  Integer x = 1, y = 1;
  bool rotate = false;
  // The roles are reversed here: the sheet is the whole and the page the part. On a 297 x 420
  // sheet, 210 x 297 pages count 2 x 2 upright but 1 x 2 turned, so rotate is set.
  ChooseSplitOrientation(x, y, rotate, FSheetWidth, FSheetHeight, pageWidth, pageHeight);
  // The count turned the pages, but the printer turns the sheet instead, so columns and rows
  // change places: 1 x 2 becomes two pages side by side on a landscape sheet.
  if (rotate) std::swap(x, y);
  const TfrxDuplexMode duplex = FDialogDuplex != dmNone ? FDialogDuplex : page->Duplex();
  RequireSheet(FPrinter, FPrinter->SetPrintParams(FOptions->PrintOnSheet(), FSheetWidth, FSheetHeight,
                                                  rotate ? poLandscape : poPortrait, firstBin, Integer(duplex), 1));
  if (!FPrinter->Printing()) FPrinter->BeginDoc();
  RequirePrinting(FPrinter);
  FDocBegun = true;

  const TPoint dpi = FPrinter->DPI();
  const Extended pw = pageWidth * dpi.X / 25.4L, ph = pageHeight * dpi.Y / 25.4L;
  // Back to the start, because the first page was fetched only for its size and has yet to be
  // printed.
  n = -1;
  while (n < FPrintCount - 1) {
    Integer copy = 1;
    Extended offY = -DotsY(FPrinter->TopMargin());
    FPrinter->BeginPage();
    bool sheetDone = false;
    for (Integer row = 0; row < y && !sheetDone; ++row) {
      Extended offX = -DotsX(FPrinter->LeftMargin());
      for (Integer col = 0; col < x; ++col) {
        FPages->SetCopyNo(copy);
        TfrxReportPage* cell;
        // The first copy takes the next position, further copies stay on it. Two copies on a 2 x 2
        // sheet fill the cells with pages 1, 1, 2, 2. The cache is cleared so that the page is
        // fetched again under the new copy number.
        if (copy == 1) {
          cell = NextPrintListPage(n);
        } else {
          FPages->ClearPageCache();
          const Integer again = PrintListPageIndex(n);
          cell = again == -1 ? nullptr : FPages->GetPage(again);
        }
        ++copy;
        if (copy > FOptions->Copies()) copy = 1;
        // The list has ended or names a page that does not exist. In the second case n has already
        // moved past it, and the remaining pages start on a new sheet.
        if (!cell) {
          sheetDone = true;
          break;
        }
        FPages->DrawPage(PrintListPageIndex(n), FPrinter->Canvas(), dpi.X / 96.0L, dpi.Y / 96.0L, offX, offY);
        // Cells are spaced by the first page's size, whatever the size of the page drawn in them.
        offX += pw;
      }
      offY += ph;
    }
    FPrinter->EndPage();
    AfterSheet(n);
    if (FReport->Terminated()) {
      Cancel();
      return;
    }
    FPages->ClearPageCache();
  }
}

}  // namespace

bool TfrxPreviewPages::Print() {
  TfrxReport* report = Report();
  if (!report) return false;
  TfrxPrinters* printers = InstalledPrinterList();
  // The PDF-file printer counts: only a list with no printer at all (the stand-in is current)
  // cannot print.
  if (!printers || printers->Printers()->Count() == 0 || dynamic_cast<TfrxVirtualPrinter*>(printers->Printer())) {
    ShowErrorBySilentMode(report, ResourceTable()->Get(u"clNoPrinters"));
    return false;
  }

  TfrxPrintOptions* options = report->PrintOptions();
  FPrintScale = 1;
  TfrxPrintOptions saved;
  saved.Assign(options);
  // File name and duplex mode are kept apart from the copy, so the restore does not depend on
  // Assign carrying them.
  const String savedFile = options->PrnOutFileName();
  const TfrxDuplexMode savedDuplex = options->Duplex();
  auto restoreOptions = [&] {
    options->Assign(&saved);
    options->SetPrnOutFileName(savedFile);
    options->SetDuplex(savedDuplex);
  };
  TfrxDuplexMode dialogDuplex = options->Duplex();

  report->SelectPrinter();
  bool toFileFromDialog = false;
  if (options->ShowDialog()) {
    // A cancelled dialog leaves before any print event is raised, so OnAfterPrintReport is not
    // called either.
    if (!ShowPrintDialog(report, dialogDuplex, toFileFromDialog)) {
      FCopyNo = 0;
      restoreOptions();
      return false;
    }
    options->SetDuplex(dialogDuplex);
  }

  // Fetched after SelectPrinter and the dialog, since both may change the current printer.
  TfrxCustomPrinter* printer = printers->Printer();
  if (!printer) {
    restoreOptions();
    ShowErrorBySilentMode(report, InvalidPrinterText);
    return false;
  }
  if (!toFileFromDialog) printer->SetFileName(options->PrnOutFileName());

  bool result = false;
  TfrxPrintJob job(this, printer, dialogDuplex);
  TfrxCustomPreview* locked = nullptr;
  // Shared by the three ways out below. The viewer is compared again because an event handler may
  // have replaced it during the print.
  auto closing = [&] {
    // A viewer left locked would never lay out the next report it is given.
    if (locked && locked == report->Preview()) locked->Unlock();
    if (report->OnAfterPrintReport) report->OnAfterPrintReport(report);
    FCopyNo = 0;
    FPrintScale = 1;
    restoreOptions();
  };
  try {
    // The sheet is measured in portrait, which the split and join steps rely on when they turn it.
    // Paper 256 is a free size, so the printer's current width and height are passed along.
    if (options->PrintMode() != pmDefault && printer->Initialized()) {
      if (options->PrintOnSheet() == 256)
        printer->SetViewParams(256, printer->PaperWidth(), printer->PaperHeight(), poPortrait);
      else
        printer->SetViewParams(options->PrintOnSheet(), 0, 0, poPortrait);
      job.SetSheet(printer->PaperWidth(), printer->PaperHeight(), options->SplicingLine());
    }
    if (report->OnPrintReport) report->OnPrintReport(report);
    report->DoNotifyEvent(report, report->OnReportPrint(), !report->EngineOptions()->DestroyForms());
    if ((locked = report->Preview())) {
      locked->Lock();
      locked->Repaint();
    }
    if (printer->Initialized()) {
      // The page numbers are read after the print events, so a handler can still change them.
      job.ListGiven = !Trim(options->PageNumbers()).empty();
      ParsePageRange(options->PageNumbers(), &job.PageList, Count());
      ClearPageCache();
      result = job.PrintCopies();
    } else {
      ShowErrorBySilentMode(report, printer->LastError().empty() ? String(InvalidPrinterText)
                                                                 : printer->LastError());
    }
  } catch (const EPrintDeviceError& e) {
    // The viewer is unlocked and the options are back before the message appears.
    closing();
    ShowErrorBySilentMode(report, e.Message());
    return false;
  } catch (...) {
    closing();
    throw;
  }
  closing();
  return result;
}
