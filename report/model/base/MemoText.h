// TfrxDrawText, the memo text engine: lays the lines of a memo out at a fixed resolution of 600
// units per inch, whatever the device, and draws each laid-out line with its character advances
// corrected to the layout, so line breaks and line widths are the same on the screen, a bitmap,
// a metafile, the printer and PDF. Word wrap (with no-wrap spans and an optional hyphen), inline
// tags, a first-line indent, character and line spacing, rotation by any angle, four horizontal
// and three vertical alignments, right-to-left reading and clipping; measures of the laid-out
// block and the cut at the last line that fits a height.
//
// Also the shared drawer for views without a report, and the lock every drawer is used under:
// callers configure a drawer completely and then draw or measure while holding it.
#pragma once

#include <memory>
#include <vector>

#include "platform/classes/Lists.h"
#include "platform/classes/SyncObjs.h"
#include "platform/graphics/Graphics.h"
#include "report/model/base/TextTags.h"

// The memo alignments, in a namespace of their own: the grid's cell alignments have values of
// the same names. Files of the report library say `using namespace FrxAlign;`.
namespace FrxAlign {
TESSOR_ENUM(TfrxHAlign, haLeft, haRight, haCenter, haBlock)
TESSOR_ENUM(TfrxVAlign, vaTop, vaBottom, vaCenter)
}  // namespace FrxAlign
using FrxAlign::TfrxHAlign;
using FrxAlign::TfrxVAlign;

class TfrxDrawText : public TObject {
  TESSOR_CLASS(TfrxDrawText, TObject)
 public:
  TfrxDrawText();
  ~TfrxDrawText() override;

  // Enter and leave the lock all drawers share.
  void Lock();
  void Unlock();

  // The layout font takes the font's face, size (at 600 per inch), style, character set and
  // colour.
  void SetFont(TFont* Font);
  // The rotation is kept modulo 360 with the sign it was given.
  void SetOptions(bool WordWrap, bool HTMLTags, bool RTLReading, bool WordBreak, bool Clipped,
                  bool Wysiwyg, Integer Rotation);
  // Report pixels.
  void SetGaps(Extended ParagraphGap, Extended CharSpacing, Extended LineSpacing);
  // Device units per report pixel, the printer's zoom, the text rectangle in report pixels
  // (wrapping width, fitting height) and in device units (placement, clipping).
  void SetDimensions(Extended ScaleX, Extended ScaleY, Extended PrintScale,
                     const TRect& OriginalRect, const TRect& ScaledRect);
  // Lays the source lines out.
  void SetText(TStrings* Text);
  // Clears the paragraph start of the first line (FirstParaBreak) and the paragraph end of the
  // last (LastParaBreak): the paragraph goes on from the page before or on the next page.
  void SetParaBreaks(bool FirstParaBreak, bool LastParaBreak);
  // Draws the laid-out lines on C. Drawing uses up the font changes of the layout: lay the text
  // out again before drawing it again.
  void DrawText(TCanvas* C, TfrxHAlign HAlign, TfrxVAlign VAlign);
  // SetText, SetParaBreaks and DrawText in one, drawn as the same text was drawn before when it
  // was laid out and drawn alike (same font, options, gaps, sizes, scales, device and alignment,
  // wherever its rectangle stands): a memo painted again, or another with the same text, is not
  // laid out and measured again. The layout is used up afterwards, as after DrawText.
  void DrawLaidOut(TStrings* Text, bool FirstParaBreak, bool LastParaBreak, TCanvas* C,
                   TfrxHAlign HAlign, TfrxVAlign VAlign);

  // Report pixels.
  Extended CalcHeight();
  // Uses up the font changes of the layout, as drawing does.
  Extended CalcWidth();
  // The width of laid-out line Index alone, without the paragraph gap (report pixels), as
  // CalcWidth measures it; uses up the line's font changes.
  Extended LineWidth(Integer Index);
  Extended LineHeight();
  Extended TextHeight();
  // The free height below the last line that fits the rectangle: 0 when no line fits, never
  // exactly 0 when one does.
  Extended UnusedSpace();
  // Cuts the layout at the last line that fits the rectangle's height and answers the source
  // text of the rest, reopening the style its first character was in. ParaBreak tells whether
  // the cut falls inside a paragraph.
  String GetOutBoundsText(bool& ParaBreak);
  // The source lines laid out (each followed by CR LF); after a cut, only what fits.
  String GetInBoundsText() const { return FPlainText; }
  // Txt without its inline tags.
  String DeleteTags(const String& Txt);
  // The laid-out lines joined by CR LF.
  String WrappedText() const;

  // The laid-out lines and their paragraph marks: 1 first line of a source line, 2 last line,
  // 3 both, 0 a line in between.
  Integer LineCount() const { return Integer(FText.size()); }
  const String& Lines(Integer Index) const { return FText[size_t(Index)].Text; }
  Integer LineMarks(Integer Index) const { return FText[size_t(Index)].Marks; }
  // The tag states of the laid-out lines.
  TfrxHTMLTagsList* HTMLTags() const { return FHTMLTags.get(); }

  // The layout canvas; its font is the layout font.
  TCanvas* Canvas() const;
  Integer DefPPI() const { return FDefPPI; }
  Integer ScrPPI() const { return FScrPPI; }
  Integer Rotation() const { return FRotation; }
  bool UseDefaultCharset() const { return FUseDefaultCharset; }
  void SetUseDefaultCharset(bool Value) { FUseDefaultCharset = Value; }

 private:
  struct TWrappedLine {
    String Text;
    Integer Marks = 0;
    // A hyphen was added where the line was broken.
    bool Hyphen = false;
    // The characters' widths at the layout resolution as the wrap measured them; empty when the
    // line was not measured (it is then measured when drawn).
    std::vector<Integer> LayoutWidths;
  };
  class TFontCache;
  struct TDevice;
  struct TDrawing;
  class TDrawings;
  class TLayoutExtents;

  void WrapSourceLine(TDevice& Layout, String S, Integer MaxWidth, Integer FirstWidth,
                      Integer CharSpacing);
  void AddLine(const String& Text, bool Hyphen = false);
  // Characters From..To (1-based) of the source line just measured, with their widths.
  void AddMeasuredLine(const String& S, Integer From, Integer To);
  String FindHyphenPoint(const String& S, Integer Start, Integer Stop, Integer Last) const;
  // Layout units of line Index as CalcWidth measures it (character spacing, no paragraph gap).
  Integer LaidOutLineWidth(TDevice& Layout, size_t Index);
  Integer MeasureLineWidths(std::vector<Integer>& Widths, const String& Line, TDevice& Dev,
                            Integer LineIndex, Integer CharSpacing, bool RunningSums);
  // Line pitch: the steps between lines in whole device pixels, whose sum keeps the block as
  // tall as the layout says (Total).
  std::vector<Integer> LineSteps(bool Printer, Integer DpiY, Integer DeviceHeight, Integer& Total);
  // Where the block of Total pixels starts (X, Y) and how long its lines are (W), after the
  // rotation is brought into 0..359.
  void PlaceBlock(TfrxVAlign VAlign, Integer Total, Integer& X, Integer& Y, Integer& W);
  void DrawWrappedLine(TDevice& Dev, TDevice& Layout, bool Printer, Integer Index,
                       TfrxHAlign Align, Integer X, Integer Y, Integer W);
  // Measures the line (FDeviceWidths: its characters on the device; Natural: their sum) and
  // answers the width it takes on the device.
  Integer FitLineWidths(TDevice& Dev, TDevice& Layout, bool Printer, Integer Index, Integer DpiX,
                        Integer& Natural);
  struct TFontRun;
  struct TRunPiece;
  std::vector<TFontRun> FontRuns(TDevice& Dev, bool Printer, Integer Index, Integer DpiX);
  // The runs' pieces in the order they stand on the line: with several runs in mixed
  // directions, each run is cut where the direction changes and the pieces are ordered as the
  // bidi levels say (Visual tells).
  std::vector<TRunPiece> PiecesInLineOrder(const String& Line, const std::vector<TFontRun>& Runs,
                                           bool& Visual) const;
  void DrawPieces(TDevice& Dev, const String& Line, const std::vector<TFontRun>& Runs,
                  const std::vector<TRunPiece>& Pieces, bool Visual, Integer X, Integer Y);
  Integer LayoutFontHeight() const;

  std::unique_ptr<TBitmap> FBMP;
  std::unique_ptr<TFontCache> FFonts;
  // Texts drawn lately, as the text outputs they came to.
  std::unique_ptr<TDrawings> FDrawings;
  // Texts measured at the layout resolution.
  std::unique_ptr<TLayoutExtents> FLayoutExtents;
  // Where DrawText records its text outputs, when it does.
  TDrawing* FRecording = nullptr;
  Integer FDefPPI = 600;
  Integer FScrPPI = 96;
  // Per-character widths of the line being wrapped or drawn: layout units, and device units.
  std::vector<Integer> FTempArray;
  std::vector<Integer> FDeviceWidths;
  // A line's partial extents in each style it uses, while it is measured.
  std::vector<std::pair<TFontStyles, std::vector<Integer>>> FMeasured;
  Integer FFontSize = 10;
  std::unique_ptr<TfrxHTMLTagsList> FHTMLTags;
  Extended FCharSpacing = 0;
  Extended FLineSpacing = 0;
  Integer FOptions = 0;
  TRect FOriginalRect;
  Extended FParagraphGap = 0;
  String FPlainText;
  Extended FPrintScale = 1;
  Integer FRotation = 0;
  bool FRTLReading = false;
  TRect FScaledRect;
  Extended FScaleX = 1, FScaleY = 1;
  std::vector<TWrappedLine> FText;
  bool FWordBreak = false;
  bool FWordWrap = true;
  bool FWysiwyg = true;
  bool FUseDefaultCharset = false;
  // Whether the line being drawn hands its characters' advances to the device: always with
  // WYSIWYG; without it only a line that spaces itself (a justified line's spaces, character
  // spacing), which the device's own placing would lose.
  bool FLineAdvances = true;
};

// The drawer of views without a report and of the exports; null outside InitDrawTextUnit and
// DoneDrawTextUnit.
extern TfrxDrawText* SharedDrawText;
// The lock all drawers share.
extern TCriticalSection* DrawTextLock;
void InitDrawTextUnit();
void DoneDrawTextUnit();

// Holds a drawer's lock for a scope.
class TfrxDrawTextLock {
 public:
  [[nodiscard]] explicit TfrxDrawTextLock(TfrxDrawText* Drawer) : FDrawer(Drawer) { FDrawer->Lock(); }
  ~TfrxDrawTextLock() { FDrawer->Unlock(); }
  TfrxDrawTextLock(const TfrxDrawTextLock&) = delete;
  TfrxDrawTextLock& operator=(const TfrxDrawTextLock&) = delete;

 private:
  TfrxDrawText* FDrawer;
};

// Whether the canvas draws on a printer: text there is sized by the printer's resolution and
// the print scale.
bool IsPrinterCanvas(TCanvas* C);
// Distributes n units (each Unit) over the elements a..b of Values, halving the range each
// step, so that they spread evenly; n is at most b - a + 1.
void SpreadIncrements(std::vector<Integer>& Values, Integer a, Integer b, Integer Unit, Integer n);
