// The visible report objects: TfrxFrameLine and TfrxFrame (a frame of four independently styled
// sides with an optional drop shadow), TfrxView (fill, frame, data binding, alignment, hint,
// hyperlink and the drawing steps every view shares) and TfrxStretcheable (a view that can grow
// with its content and continue on the next page).
#pragma once

#include <cstdint>
#include <memory>

#include "report/model/document/ReportComponents.h"

TESSOR_ENUM(TfrxAlign, baNone, baLeft, baRight, baCenter, baWidth, baBottom, baClient)
TESSOR_ENUM(TfrxFrameType, ftLeft, ftRight, ftTop, ftBottom)
// As a number: left 1, right 2, top 4, bottom 8.
TESSOR_SET(TfrxFrameTypes, TfrxFrameType)
// The first five share their values with the pen styles.
TESSOR_ENUM(TfrxFrameStyle, fsSolid, fsDash, fsDot, fsDashDot, fsDashDotDot, fsDouble, fsAltDot,
            fsSquare)
TESSOR_ENUM(TfrxShiftMode, smDontShift, smAlways, smWhenOverlapped)
TESSOR_ENUM(TfrxStretchMode, smDontStretch, smActualHeight, smMaxHeight)

// A screen cursor id.
using TCursor = int16_t;

class TfrxFrame;

// One side of a frame. Its values are stored only where they differ from the frame's.
class TfrxFrameLine : public TPersistent {
  TESSOR_CLASS(TfrxFrameLine, TPersistent)
 public:
  explicit TfrxFrameLine(TfrxFrame* AFrame) : FFrame(AFrame) {}

  // Copies colour, style and width of another line; anything else is ignored.
  void Assign(TPersistent* Source) override;

  TfrxFrame* Frame() const { return FFrame; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TfrxFrameStyle Style() const { return FStyle; }
  void SetStyle(TfrxFrameStyle Value) { FStyle = Value; }
  // Report pixels.
  Extended Width() const { return FWidth; }
  void SetWidth(Extended Value) { FWidth = Value; }

  bool IsColorStored() const;
  bool IsStyleStored() const;
  bool IsWidthStored() const;

 private:
  TfrxFrame* FFrame;
  TColor FColor = clBlack;
  TfrxFrameStyle FStyle = fsSolid;
  Extended FWidth = 1;
};

class TfrxFrame : public TPersistent {
  TESSOR_CLASS(TfrxFrame, TPersistent)
 public:
  TfrxFrame();
  ~TfrxFrame() override;

  // Copies every value of another frame with its four sides; anything else is ignored.
  void Assign(TPersistent* Source) override;

  // Colour, style and width also go to all four sides.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TfrxFrameStyle Style() const { return FStyle; }
  void SetStyle(TfrxFrameStyle Value);
  Extended Width() const { return FWidth; }
  void SetWidth(Extended Value);
  bool DropShadow() const { return FDropShadow; }
  void SetDropShadow(bool Value) { FDropShadow = Value; }
  // Report pixels.
  Extended ShadowWidth() const { return FShadowWidth; }
  void SetShadowWidth(Extended Value) { FShadowWidth = Value; }
  TColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor Value) { FShadowColor = Value; }
  // The sides that are drawn.
  TfrxFrameTypes Typ() const { return FTyp; }
  void SetTyp(TfrxFrameTypes Value) { FTyp = Value; }

  // Writing a side copies the given line into the owned one.
  TfrxFrameLine* LeftLine() const { return const_cast<TfrxFrameLine*>(&FLeftLine); }
  void SetLeftLine(TfrxFrameLine* Value) { FLeftLine.Assign(Value); }
  TfrxFrameLine* TopLine() const { return const_cast<TfrxFrameLine*>(&FTopLine); }
  void SetTopLine(TfrxFrameLine* Value) { FTopLine.Assign(Value); }
  TfrxFrameLine* RightLine() const { return const_cast<TfrxFrameLine*>(&FRightLine); }
  void SetRightLine(TfrxFrameLine* Value) { FRightLine.Assign(Value); }
  TfrxFrameLine* BottomLine() const { return const_cast<TfrxFrameLine*>(&FBottomLine); }
  void SetBottomLine(TfrxFrameLine* Value) { FBottomLine.Assign(Value); }

  bool IsShadowWidthStored() const { return FShadowWidth != 4; }
  bool IsWidthStored() const { return FWidth != 1; }

 private:
  // Held in place: a frame is made with every view.
  TfrxFrameLine FLeftLine{this}, FTopLine{this}, FRightLine{this}, FBottomLine{this};
  TColor FColor = clBlack;
  bool FDropShadow = false;
  Extended FShadowWidth = 4;
  TColor FShadowColor = clBlack;
  TfrxFrameStyle FStyle = fsSolid;
  TfrxFrameTypes FTyp;
  Extended FWidth = 1;
};

class TfrxView : public TfrxReportComponent {
  TESSOR_CLASS(TfrxView, TfrxReportComponent)
 public:
  // Hears only of the components it refers to, each registered with FreeNotification.
  TESSOR_FREE_NOTIFIED_ONLY(TfrxView);
  // Printed copies are recorded with all their attributes unless the class knows better.
  explicit TfrxView(TComponent* AOwner);
  ~TfrxView() override;

  // Converts the bounds to device pixels for the scale and offset and keeps the request.
  virtual void SetupDrawArea(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
                             Extended OffsetY);
  virtual void PaintBackground();
  virtual void PaintFrame();
  // SetupDrawArea, PaintBackground, PaintFrame.
  void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
            Extended OffsetY) override;
  String Diff(TfrxComponent* AComponent) override;
  // Keeps TagStr and URL and makes this view the script's Self.
  void BeforePrint() override;
  // Expands the bracketed expressions of TagStr and URL.
  void GetData() override;
  // Puts TagStr and URL back.
  void AfterPrint() override;

  // A data set is set and DataField is not empty.
  bool IsDataField() const;
  // Replaces each bracketed expression of S by its value (through the report's Calc). Inserted
  // values are not scanned again; evaluation errors propagate.
  void ExpandBracketedText(String& S);

  // Parallel lines of the canvas pen: w of them (w = 0 counts as 1) centred on the segment.
  void DrawThickLine(Integer x, Integer y, Integer x1, Integer y1, Integer w);
  // One side of the frame in the line's style; StartDrawn/EndDrawn tell whether the sides that
  // meet its ends are drawn.
  void DrawFrameLine(Integer x, Integer y, Integer x1, Integer y1, TfrxFrameLine* Line,
                     TfrxFrameType Side, bool StartDrawn, bool EndDrawn);
  // The styles of DrawFrameLine, w pixels wide.
  void DrawSolidFrameLine(Integer x, Integer y, Integer x1, Integer y1, TfrxFrameLine* Line, Integer w);
  // The sides asked for, when all are solid of one colour and width, drawn with one pen, the
  // sides that meet as one stroke; false (nothing drawn) when they are not alike.
  bool DrawSolidFrameSides(bool Left, bool Right, bool Top, bool Bottom);
  void DrawDoubleFrameLine(Integer x, Integer y, Integer x1, Integer y1, TfrxFrameLine* Line,
                           TfrxFrameType Side, Integer w, bool StartDrawn, bool EndDrawn);
  void DrawDottedFrameLine(Integer x, Integer y, Integer x1, Integer y1, TfrxFrameLine* Line, Integer w);

  TfrxAlign Align() const { return FAlign; }
  void SetAlign(TfrxAlign Value) { FAlign = Value; }
  TBrushStyle BrushStyle() const { return FBrushStyle; }
  void SetBrushStyle(TBrushStyle Value) { FBrushStyle = Value; }
  // The fill; clNone fills nothing.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value) { FCursor = Value; }
  const String& DataField() const { return FDataField; }
  void SetDataField(const String& Value) { FDataField = Value; }
  TfrxDataSet* DataSet() const { return FDataSet; }
  // Also takes the data set's user name.
  void SetDataSet(TfrxDataSet* Value);
  // The data set's user name when one is set, else the stored name.
  String DataSetName() const;
  // Looks the data set up by name.
  void SetDataSetName(const String& Value);
  TfrxFrame* Frame() const { return const_cast<TfrxFrame*>(&FFrame); }
  void SetFrame(TfrxFrame* Value) { FFrame.Assign(Value); }
  bool Printable() const { return FPrintable; }
  void SetPrintable(bool Value) { FPrintable = Value; }
  TfrxShiftMode ShiftMode() const { return FShiftMode; }
  void SetShiftMode(TfrxShiftMode Value) { FShiftMode = Value; }
  const String& TagStr() const { return FTagStr; }
  void SetTagStr(const String& Value) { FTagStr = Value; }
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value) { FShowHint = Value; }
  const String& URL() const { return FURL; }
  void SetURL(const String& Value) { FURL = Value; }
  bool PlainText() const { return FPlainText; }
  void SetPlainText(bool Value) { FPlainText = Value; }

  // The drawing state of the last draw request.
  Integer FX = 0, FY = 0, FX1 = 0, FY1 = 0, FDX = 0, FDY = 0, FFrameWidth = 0;
  Extended FScaleX = 1, FScaleY = 1, FOffsetX = 0, FOffsetY = 0;
  TCanvas* FCanvas = nullptr;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TfrxAlign FAlign = baNone;
  TBrushStyle FBrushStyle = bsSolid;
  TColor FColor = clNone;
  TCursor FCursor = 0;
  String FDataField;
  TfrxDataSet* FDataSet = nullptr;
  String FDataSetName;
  // Held in place: every view has one.
  TfrxFrame FFrame;
  bool FPrintable = true;
  TfrxShiftMode FShiftMode = smAlways;
  String FTagStr;
  String FTempTag;
  String FTempURL;
  String FHint;
  bool FShowHint = false;
  String FURL;
  bool FPlainText = false;
};

// A view whose height can follow its content, split over pages by the engine.
class TfrxStretcheable : public TfrxView {
  TESSOR_CLASS(TfrxStretcheable, TfrxView)
 public:
  explicit TfrxStretcheable(TComponent* AOwner) : TfrxView(AOwner) {}

  // The height the content needs; here the object's height.
  virtual Extended CalcHeight() { return Height(); }
  // Prepares the part of the content that fits the current height and answers the free height
  // below it.
  virtual Extended DrawPart() { return 0; }
  // Starts splitting the content over pages.
  virtual void InitPart() {}
  // Whether parts remain.
  virtual bool HasNextDataPart() { return false; }

  TfrxStretchMode StretchMode() const { return FStretchMode; }
  void SetStretchMode(TfrxStretchMode Value) { FStretchMode = Value; }

  // The height and top while the engine stretches and splits the object.
  Extended FSaveHeight = 0;
  Extended FSavedTop = 0;

 private:
  TfrxStretchMode FStretchMode = smDontStretch;
};

// A value in device pixels: rounded half to even, NaN as 0 and the magnitude held within a
// range that the following integer arithmetic cannot overflow.
Integer frxDeviceRound(Extended Value);

// A dotted (fsAltDot) or square-dotted (fsSquare) line of dot size d in Color, painted through a
// monochrome mask: what DrawFrameLine draws when the device cannot make the patterned pen.
void DrawDottedLineMask(HDC DC, Integer x, Integer y, Integer x1, Integer y1, Integer d,
                        TfrxFrameStyle Style, TColor Color);

void RegisterViewProps();
