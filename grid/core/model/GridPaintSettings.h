// Settings objects of the string grid's looks that painting reads: TGridLook, TControlStyle and
// TNodeType; TControlLook (cell controls and the fixed-cell gradient colours), TCellNode (tree
// rows), TFilterDropDown (the filter glyphs), TBackGround (background picture or gradient) and
// TGridProgressAppearance (styled progress cells). The grid owns one of each.
//
// Painting itself lives with the grid's rendering; the grid core forwards its cell painting to
// the painter installed at start-up (SetGridPainter), so the core builds and tests without it.
#pragma once

#include <memory>

#include "drawing/HtmlPictures.h"
#include "grid/core/cells/CellModel.h"
#include "platform/classes/NotifyingProperty.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/standard/Panels.h"

class TRavUvuzovOvaz;
class TFooterPanel;

TESSOR_ENUM(TGridLook, glStandard, glSoft, glClassic, glVIZ, glXP, glListView, glVista, glWin7, glOffice2007,
            glCustom)
// The look of check boxes, radio buttons and buttons in cells (the platform's TControlStyle names the
// control flags, hence the longer name).
TESSOR_ENUM(TCellControlStyle, csClassic, csFlat, csWinXP, csBorland, csVIZ, csGlyph, csTheme)
TESSOR_ENUM(TNodeType, cnFlat, cn3D, cnGlyph, cnLeaf, cnXP)
TESSOR_ENUM(TBackGroundDisplay, bdTile, bdFixed, bdGradientHorz, bdGradientVert)
TESSOR_ENUM(TBackGroundCells, bcNormal, bcFixed, bcAll)
TESSOR_ENUM(TProgressStyle, psXP, psClassic)

class TGridLookSettings : public TPersistent {
  TESSOR_CLASS(TGridLookSettings, TPersistent)
 public:
  explicit TGridLookSettings(TRavUvuzovOvaz* AGrid = nullptr) : FGrid(AGrid) {}
  TRavUvuzovOvaz* Grid() const { return FGrid; }
  TNotifyEvent OnChange;

 protected:
  // Repaints the grid and fires OnChange.
  void Changed();
  TRavUvuzovOvaz* FGrid;
};

class TControlLook : public TGridLookSettings {
  TESSOR_CLASS(TControlLook, TGridLookSettings)
  TESSOR_LOOK_PROP(Integer, CheckSize, 15)
  TESSOR_LOOK_PROP(TCellControlStyle, ControlStyle, csTheme)
  TESSOR_LOOK_PROP(TColor, Color, clBlack)
  TESSOR_LOOK_PROP(Integer, RadioSize, 10)
  TESSOR_LOOK_PROP(bool, FlatButton, false)
  TESSOR_LOOK_PROP(Integer, ProgressMarginY, 2)
  TESSOR_LOOK_PROP(Integer, ProgressMarginX, 2)
  TESSOR_LOOK_PROP(bool, ProgressXP, false)
  TESSOR_LOOK_PROP(bool, DropDownAlwaysVisible, false)
  TESSOR_LOOK_PROP(bool, SpinButtonsAlwaysVisible, false)
  TESSOR_LOOK_PROP(bool, NoDisabledCheckRadioLook, false)
  TESSOR_LOOK_PROP(bool, NoDisabledButtonLook, false)
  TESSOR_LOOK_PROP(TColor, CommentColor, 255)
  TESSOR_LOOK_PROP(TColor, ProgressBorderColor, 8421504)
  TESSOR_LOOK_PROP(bool, FixedDropDownButton, false)
  TESSOR_LOOK_PROP(bool, CheckAlwaysActive, false)
  TESSOR_LOOK_PROP(bool, RadioAlwaysActive, false)
  TESSOR_LOOK_PROP(Integer, DropDownCount, 8)
 public:
  explicit TControlLook(TRavUvuzovOvaz* AGrid = nullptr);
  ~TControlLook() override;
  void Assign(TPersistent* Source) override;
  TBitmap* CheckedGlyph() const { return FCheckedGlyph.get(); }
  void SetCheckedGlyph(TBitmap* Value);
  TBitmap* UnCheckedGlyph() const { return FUnCheckedGlyph.get(); }
  void SetUnCheckedGlyph(TBitmap* Value);
  TBitmap* RadioOnGlyph() const { return FRadioOnGlyph.get(); }
  void SetRadioOnGlyph(TBitmap* Value);
  TBitmap* RadioOffGlyph() const { return FRadioOffGlyph.get(); }
  void SetRadioOffGlyph(TBitmap* Value);
  // The fixed-cell gradient colours. The setters forward to the grid's painted copy
  // (VIZGradientFrom ...): From and To only when not clNone, the mirrors always, hover and
  // pressed colours other than the mirrors only when not clNone (without repainting).
  TColor FixedGradientFrom() const { return FFixedGradientFrom; }
  void SetFixedGradientFrom(TColor Value);
  TColor FixedGradientTo() const { return FFixedGradientTo; }
  void SetFixedGradientTo(TColor Value);
  TColor FixedGradientMirrorFrom() const { return FFixedGradientMirrorFrom; }
  void SetFixedGradientMirrorFrom(TColor Value);
  TColor FixedGradientMirrorTo() const { return FFixedGradientMirrorTo; }
  void SetFixedGradientMirrorTo(TColor Value);
  TColor FixedGradientHoverFrom() const { return FFixedGradientHoverFrom; }
  void SetFixedGradientHoverFrom(TColor Value);
  TColor FixedGradientHoverTo() const { return FFixedGradientHoverTo; }
  void SetFixedGradientHoverTo(TColor Value);
  TColor FixedGradientHoverMirrorFrom() const { return FFixedGradientHoverMirrorFrom; }
  void SetFixedGradientHoverMirrorFrom(TColor Value);
  TColor FixedGradientHoverMirrorTo() const { return FFixedGradientHoverMirrorTo; }
  void SetFixedGradientHoverMirrorTo(TColor Value);
  TColor FixedGradientHoverBorder() const { return FFixedGradientHoverBorder; }
  void SetFixedGradientHoverBorder(TColor Value);
  TColor FixedGradientDownFrom() const { return FFixedGradientDownFrom; }
  void SetFixedGradientDownFrom(TColor Value);
  TColor FixedGradientDownTo() const { return FFixedGradientDownTo; }
  void SetFixedGradientDownTo(TColor Value);
  TColor FixedGradientDownMirrorFrom() const { return FFixedGradientDownMirrorFrom; }
  void SetFixedGradientDownMirrorFrom(TColor Value);
  TColor FixedGradientDownMirrorTo() const { return FFixedGradientDownMirrorTo; }
  void SetFixedGradientDownMirrorTo(TColor Value);
  TColor FixedGradientDownBorder() const { return FFixedGradientDownBorder; }
  void SetFixedGradientDownBorder(TColor Value);
  // Colour, comment and progress border colours and the fixed-cell gradient to their first
  // values (the hover and pressed mirrors through their setters).
  void Init();
  // The header and footer settings the grid's drop-down editors take, made by the maker the
  // drop-down layer installs (SetDropDownBandMaker); null without one. The setters copy.
  TPersistent* DropDownHeader() const { return FDropDownHeader.get(); }
  void SetDropDownHeader(TPersistent* Value);
  TPersistent* DropDownFooter() const { return FDropDownFooter.get(); }
  void SetDropDownFooter(TPersistent* Value);

 private:
  // Copies the fifteen colours as they are (the grid's painted copy is not touched).
  void AssignFixedGradient(const TControlLook* S) {
    FFixedGradientFrom = S->FFixedGradientFrom, FFixedGradientTo = S->FFixedGradientTo;
    FFixedGradientMirrorFrom = S->FFixedGradientMirrorFrom, FFixedGradientMirrorTo = S->FFixedGradientMirrorTo;
    FFixedGradientHoverFrom = S->FFixedGradientHoverFrom, FFixedGradientHoverTo = S->FFixedGradientHoverTo;
    FFixedGradientHoverMirrorFrom = S->FFixedGradientHoverMirrorFrom;
    FFixedGradientHoverMirrorTo = S->FFixedGradientHoverMirrorTo;
    FFixedGradientHoverBorder = S->FFixedGradientHoverBorder;
    FFixedGradientDownFrom = S->FFixedGradientDownFrom, FFixedGradientDownTo = S->FFixedGradientDownTo;
    FFixedGradientDownMirrorFrom = S->FFixedGradientDownMirrorFrom;
    FFixedGradientDownMirrorTo = S->FFixedGradientDownMirrorTo;
    FFixedGradientDownBorder = S->FFixedGradientDownBorder;
  }
  TColor FFixedGradientFrom = clNone, FFixedGradientTo = clNone;
  TColor FFixedGradientMirrorFrom = clNone, FFixedGradientMirrorTo = clNone;
  TColor FFixedGradientHoverFrom = 8421504, FFixedGradientHoverTo = 16777215;
  TColor FFixedGradientHoverMirrorFrom = clNone, FFixedGradientHoverMirrorTo = clNone;
  TColor FFixedGradientHoverBorder = 12632256;
  TColor FFixedGradientDownFrom = 8421504, FFixedGradientDownTo = 12632256;
  TColor FFixedGradientDownMirrorFrom = clNone, FFixedGradientDownMirrorTo = clNone;
  TColor FFixedGradientDownBorder = 8421504;
  std::unique_ptr<TBitmap> FCheckedGlyph, FUnCheckedGlyph, FRadioOnGlyph, FRadioOffGlyph;
  std::unique_ptr<TPersistent> FDropDownHeader, FDropDownFooter;
};

class TCellNode : public TGridLookSettings {
  TESSOR_CLASS(TCellNode, TGridLookSettings)
  TESSOR_LOOK_PROP(TColor, Color, 0xC0C0C0)
  TESSOR_LOOK_PROP(TNodeType, NodeType, cnXP)
  TESSOR_LOOK_PROP(TColor, NodeColor, 0)
  TESSOR_LOOK_PROP(bool, ExpandOne, false)
  TESSOR_LOOK_PROP(bool, ShowTree, true)
  TESSOR_LOOK_PROP(bool, ShowTreeFull, true)
  TESSOR_LOOK_PROP(Integer, NodeIndent, 12)
  TESSOR_LOOK_PROP(TColor, TreeColor, 0x808080)
 public:
  explicit TCellNode(TRavUvuzovOvaz* AGrid = nullptr);
  ~TCellNode() override;
  void Assign(TPersistent* Source) override;
  TBitmap* ExpandGlyph() const { return FExpandGlyph.get(); }
  void SetExpandGlyph(TBitmap* Value);
  TBitmap* ContractGlyph() const { return FContractGlyph.get(); }
  void SetContractGlyph(TBitmap* Value);

 private:
  std::unique_ptr<TBitmap> FExpandGlyph, FContractGlyph;
};

class TFilterDropDown : public TGridLookSettings {
  TESSOR_CLASS(TFilterDropDown, TGridLookSettings)
  // The list's size; AutoSize fits it to its entries, ColumnWidth to the header cell.
  TESSOR_LOOK_PROP(bool, AutoSize, false)
  TESSOR_LOOK_PROP(bool, ColumnWidth, false)
  TESSOR_LOOK_PROP(Integer, Height, 150)
  TESSOR_LOOK_PROP(Integer, Width, 150)
  TESSOR_LOOK_PROP(TColor, Color, clWindow)
 public:
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  explicit TFilterDropDown(TRavUvuzovOvaz* AGrid = nullptr);
  ~TFilterDropDown() override;
  void Assign(TPersistent* Source) override;
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);
  TBitmap* GlyphActive() const { return FGlyphActive.get(); }
  void SetGlyphActive(TBitmap* Value);

 private:
  std::unique_ptr<TBitmap> FGlyph, FGlyphActive;
  std::unique_ptr<TFont> FFont;
};

class TBackGround : public TGridLookSettings {
  TESSOR_CLASS(TBackGround, TGridLookSettings)
  TESSOR_LOOK_PROP(Integer, Top, 0)
  TESSOR_LOOK_PROP(Integer, Left, 0)
  TESSOR_LOOK_PROP(TBackGroundDisplay, Display, bdTile)
  TESSOR_LOOK_PROP(TBackGroundCells, Cells, bcNormal)
  TESSOR_LOOK_PROP(TColor, ColorTo, clBtnFace)
  TESSOR_LOOK_PROP(TColor, Color, clWindow)
 public:
  explicit TBackGround(TRavUvuzovOvaz* AGrid = nullptr);
  ~TBackGround() override;
  void Assign(TPersistent* Source) override;
  TBitmap* Bitmap() const { return FBitmap.get(); }
  void SetBitmap(TBitmap* Value);

 private:
  std::unique_ptr<TBitmap> FBitmap;
};

class TGridProgressAppearance : public TPersistent {
  TESSOR_CLASS(TGridProgressAppearance, TPersistent)
  TESSOR_LOOK_PROP(TColor, CompleteColor, 0x0000FF)
  TESSOR_LOOK_PROP(TColor, CompleteFontColor, 0xFF0000)
  TESSOR_LOOK_PROP(TColor, UnCompleteColor, clNone)
  TESSOR_LOOK_PROP(TColor, UnCompleteFontColor, clWindowText)
  TESSOR_LOOK_PROP(TColor, Level0Color, 0x00FF00)
  TESSOR_LOOK_PROP(TColor, Level0ColorTo, 0xE1FFE1)
  TESSOR_LOOK_PROP(TColor, Level1Color, 0x00FFFF)
  TESSOR_LOOK_PROP(TColor, Level1ColorTo, 0xCAFFFF)
  TESSOR_LOOK_PROP(TColor, Level2Color, 0x53A9FF)
  TESSOR_LOOK_PROP(TColor, Level2ColorTo, 0xA8D3FF)
  TESSOR_LOOK_PROP(TColor, Level3Color, 0x0000FF)
  TESSOR_LOOK_PROP(TColor, Level3ColorTo, 0xCACAFF)
  TESSOR_LOOK_PROP(Integer, Level1Perc, 70)
  TESSOR_LOOK_PROP(Integer, Level2Perc, 90)
  TESSOR_LOOK_PROP(TColor, BorderColor, 0)
  TESSOR_LOOK_PROP(bool, ShowBorder, false)
  TESSOR_LOOK_PROP(bool, Stacked, false)
  TESSOR_LOOK_PROP(bool, ShowPercentage, true)
  TESSOR_LOOK_PROP(bool, CompletionSmooth, true)
  TESSOR_LOOK_PROP(bool, ShowGradient, true)
  TESSOR_LOOK_PROP(Integer, Steps, 11)
  TESSOR_LOOK_PROP(TProgressStyle, Style, psXP)
 public:
  TGridProgressAppearance() = default;
  // Copies every setting from another appearance and then fires OnChange once.
  void Assign(TPersistent* Source) override;
  TNotifyEvent OnChange;

 private:
  void Changed() {
    if (OnChange) OnChange(this);
  }
};

// The painter of the grid's rendering, installed once at start-up.
class TGridPainter {
 public:
  virtual ~TGridPainter() = default;
  // The colours, font, alignment, wrapping and gradient of a cell (the background the base
  // painter fills).
  virtual void GetVisualProperties(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow, TGridDrawState& AState,
                                   bool Print, bool Select, bool Remap, TBrush* ABrush, TColor& AColorTo,
                                   TColor& AMirrorColor, TColor& AMirrorColorTo, TFont* AFont, TAlignment& HA,
                                   TVAlignment& VA, bool& WW, TCellGradientDirection& GD) = 0;
  virtual void DrawGridCell(TRavUvuzovOvaz* Grid, TCanvas* Canvas, Integer ACol, Integer ARow, TRect ARect,
                            TGridDrawState AState) = 0;
  // After the cells: the area outside them, the editing frame and OnPainted.
  virtual void AfterPaint(TRavUvuzovOvaz* Grid) = 0;
  virtual void PaintFooter(TFooterPanel* Panel) = 0;
  // The column under x in the footer strip; -1 beyond the last column.
  virtual Integer FooterColumnAt(TFooterPanel* Panel, Integer X) = 0;
  // A brush and a font to resolve looks into (UI thread only).
  virtual void Scratch(TBrush*& Brush, TFont*& Font) = 0;
  // The dotted line that shows where a column (Column) or row being sized ends: the grid's paint
  // draws it; this repaints the strip at client x (y) Pos where it is or was.
  virtual void DrawSizingLine(TRavUvuzovOvaz* Grid, bool Column, Integer Pos) = 0;
  // The look's border over the window's frame (the looks that draw one).
  virtual void DrawLookBorder(TRavUvuzovOvaz* Grid) = 0;
};
void SetGridPainter(TGridPainter* Painter);
TGridPainter* GridPainter();
// What writing the grid's Look does: the looks unit installs the setter that applies a look's
// colours (without one the look is only stored).
using TGridLookSetter = void (*)(TRavUvuzovOvaz* Grid, TGridLook Value);
void SetGridLookSetter(TGridLookSetter Setter);
TGridLookSetter GridLookSetter();
// The grid's style interfaces (IVIZStyle, IVIZTones), answered by the looks unit: the interface
// for IID, or null.
using TGridInterfaceQuery = void* (*)(TRavUvuzovOvaz* Grid, const TGUID& IID);
// What switching the grid's AutoThemeAdapt does (the looks unit follows the office theme and
// listens for its changes); also asked by Loaded for a grid that was stored following it.
using TGridThemeAdapter = void (*)(TRavUvuzovOvaz* Grid, bool Adapt);
void SetGridThemeAdapter(TGridThemeAdapter Adapter);
TGridThemeAdapter GridThemeAdapter();
void SetGridInterfaceQuery(TGridInterfaceQuery Query);
TGridInterfaceQuery GridInterfaceQuery();

// The drop-down editors' header (Footer false) and footer settings, owned by Owner: the
// drop-down layer installs the maker; a grid made without one has none.
using TDropDownBandMaker = std::unique_ptr<TPersistent> (*)(TPersistent* Owner, bool Footer);
void SetDropDownBandMaker(TDropDownBandMaker Maker);

void RegisterGridPaintSettingsProps();
template <class C>
class TPropRegistrar;
// The grid's painting properties, registered inside the grid's own registration.
void RegisterGridPaintProps(TPropRegistrar<TRavUvuzovOvaz>& r);

using TGridColorEvent =
    std::function<void(TObject* Sender, Integer ARow, Integer ACol, TGridDrawState AState, TBrush* ABrush, TFont* AFont)>;
using TGridGradientEvent =
    std::function<void(TObject* Sender, Integer ARow, Integer ACol, TColor& Color, TColor& ColorTo,
                       TColor& ColorMirror, TColor& ColorMirrorTo, TCellGradientDirection& GD)>;
using TGridAlignEvent =
    std::function<void(TObject* Sender, Integer ARow, Integer ACol, TAlignment& HAlign, TVAlignment& VAlign)>;
using TWordWrapEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, bool& WordWrap)>;
using TFloatFormatEvent =
    std::function<void(TObject* Sender, Integer ACol, Integer ARow, bool& IsFloat, String& FloatFormat)>;
using TCustomCellDrawEvent = std::function<void(TObject* Sender, TCanvas* Canvas, Integer ACol, Integer ARow,
                                                TGridDrawState AState, TRect ARect, bool Printing)>;
TESSOR_ENUM(TCellBorder, cbTop, cbLeft, cbRight, cbBottom)
TESSOR_SET(TCellBorders, TCellBorder)
using TGridBorderEvent =
    std::function<void(TObject* Sender, Integer ARow, Integer ACol, TPen* APen, TCellBorders& Borders)>;
using TGridBorderPropEvent = std::function<void(TObject* Sender, Integer ARow, Integer ACol, TPen* LeftPen,
                                                TPen* TopPen, TPen* RightPen, TPen* BottomPen)>;
using TIsPasswordCellEvent = std::function<void(TObject* Sender, Integer ARow, Integer ACol, bool& IsPassword)>;
using TFooterPaintEvent = std::function<void(TObject* Sender, Integer AColumn, TCanvas* Canvas, TRect ARect)>;
TESSOR_EVENT_TYPE(TGridColorEvent, void(TObject*, Integer, Integer, TGridDrawState, TBrush*, TFont*))
TESSOR_EVENT_TYPE(TGridGradientEvent,
                  void(TObject*, Integer, Integer, TColor&, TColor&, TColor&, TColor&, TCellGradientDirection&))
TESSOR_EVENT_TYPE(TGridAlignEvent, void(TObject*, Integer, Integer, TAlignment&, TVAlignment&))
TESSOR_EVENT_TYPE(TFloatFormatEvent, void(TObject*, Integer, Integer, bool&, String&))
TESSOR_EVENT_TYPE(TCustomCellDrawEvent, void(TObject*, TCanvas*, Integer, Integer, TGridDrawState, TRect, bool))
TESSOR_EVENT_TYPE(TGridBorderEvent, void(TObject*, Integer, Integer, TPen*, TCellBorders&))
TESSOR_EVENT_TYPE(TGridBorderPropEvent, void(TObject*, Integer, Integer, TPen*, TPen*, TPen*, TPen*))
TESSOR_EVENT_TYPE(TFooterPaintEvent, void(TObject*, Integer, TCanvas*, TRect))

// The floating footer's strip: a panel docked at the bottom of the grid that the grid's painter
// paints (fixed last row, column preview, template or the application's own painting).
class TFooterPanel : public TCustomPanel {
  TESSOR_CLASS(TFooterPanel, TCustomPanel)
 public:
  explicit TFooterPanel(TComponent* AOwner);
  TRavUvuzovOvaz* Grid() const { return FGrid; }
  void SetGrid(TRavUvuzovOvaz* Value) { FGrid = Value; }
  Integer LastHintX = -1;

 protected:
  // With its window the strip takes the footer's height (none while hidden) and the grid's
  // OnCreatedFloatingFooter fires.
  void CreateWnd() override;
  void Paint() override;
  // A click reports the column under the pointer in the grid's last row (the last column when
  // the pointer is beyond the columns).
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  // Hints: the grid's OnGridHint gives the text for the last row's cell under the pointer, shown
  // only with the footer's ShowHint; moving to another column takes the hint away.
  void CMHintShow(TMessage& Message) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void CMMouseLeave(TMessage& Message) override;

 private:
  TRavUvuzovOvaz* FGrid = nullptr;
};
