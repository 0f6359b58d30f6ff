// TGridProperties: the string grid's settings that only hold a value, and its events. The grid
// (TRavUvuzovOvaz, StringGrid.h) derives from it and declares its operations over it; the class
// registry does not list this layer (the grid's parent there stays TBaseGrid).
//
// It holds the looks the painting reads (colours, fonts, the looks' settings objects, the sort
// state shown; a change repaints), the editing and input settings whose setters only store the
// value, every event the grid fires, and the event types of the grid's own declarations.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "grid/core/model/CellClicks.h"
#include "grid/core/model/CellGraphicsApi.h"
#include "grid/core/cells/CellModel.h"
#include "grid/core/model/GridHooks.h"
#include "grid/core/model/GridOptions.h"
#include "grid/core/model/GridPaintSettings.h"
#include "grid/core/model/InputSettings.h"
#include "grid/core/model/SearchFooter.h"
#include "grid/core/model/TreeRows.h"

class TRavUvuzovOvaz;
class TAdvHintInfo;

TESSOR_ENUM(TInvalidEntryIcon, ieNone, ieInfo, ieWarning, ieError)

// Middle-button panning: which directions it moves in.
TESSOR_ENUM(TIntelliPan, ipVertical, ipHorizontal, ipBoth, ipNone)

// ---- Events of cells, editing and calculations
using TRowChangedEvent = std::function<void(TObject* Sender, Integer OldRow, Integer NewRow)>;
using TCellsChangedEvent = std::function<void(TObject* Sender, TRect R)>;
using TClickCellEvent = std::function<void(TObject* Sender, Integer ARow, Integer ACol)>;
using TCanEditCellEvent = std::function<void(TObject* Sender, Integer ARow, Integer ACol, bool& CanEdit)>;
using TEditChangeEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, const String& Value)>;
using TCellValidateEvent =
    std::function<void(TObject* Sender, Integer ACol, Integer ARow, String& Value, bool& Valid)>;
using TGetEditorTypeEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, TEditorType& AEditor)>;
using TEditCellDoneEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow)>;
using TChangingEvent = std::function<void(TObject* Sender, Integer OldIndex, Integer NewIndex, bool& Allow)>;
using TCellChangingEvent =
    std::function<void(TObject* Sender, Integer OldRow, Integer OldCol, Integer NewRow, Integer NewCol, bool& Allow)>;
using TAutoAdvanceEvent =
    std::function<void(TObject* Sender, Integer OldRow, Integer OldCol, Integer& NewRow, Integer& NewCol, bool& Allow)>;
using TCanAddRowEvent = std::function<void(TObject* Sender, bool& CanAdd)>;
using TAutoAddRowEvent = std::function<void(TObject* Sender, Integer ARow)>;
using TGroupCalcEvent =
    std::function<void(TObject* Sender, Integer ACol, Integer FromRow, Integer ToRow, double& Res)>;
using TRowDisjunctSelectEvent = std::function<void(TObject* Sender, Integer ARow, bool AState, bool& Allow)>;
using TRowDisjunctSelectedEvent = std::function<void(TObject* Sender, Integer ARow)>;
TESSOR_EVENT_TYPE(TCellsChangedEvent, void(TObject*, TRect))
TESSOR_EVENT_TYPE(TCellValidateEvent, void(TObject*, Integer, Integer, String&, bool&))
TESSOR_EVENT_TYPE(TGetEditorTypeEvent, void(TObject*, Integer, Integer, TEditorType&))
TESSOR_EVENT_TYPE(TCellChangingEvent, void(TObject*, Integer, Integer, Integer, Integer, bool&))
TESSOR_EVENT_TYPE(TAutoAdvanceEvent, void(TObject*, Integer, Integer, Integer&, Integer&, bool&))
TESSOR_EVENT_TYPE(TGroupCalcEvent, void(TObject*, Integer, Integer, Integer, double&))
TESSOR_EVENT_TYPE(TRowDisjunctSelectEvent, void(TObject*, Integer, bool, bool&))

// ---- Events of the keyboard, the mouse and the window
using TClipboardEvent = std::function<void(TObject* Sender, bool& Allow)>;
using TCanInsertRowEvent = std::function<void(TObject* Sender, Integer ARow, bool& CanInsert)>;
using TCanDeleteRowEvent = std::function<void(TObject* Sender, Integer ARow, bool& CanDelete)>;
using TAutoInsertRowEvent = std::function<void(TObject* Sender, Integer ARow)>;
using TSelectionChangedEvent =
    std::function<void(TObject* Sender, Integer ALeft, Integer ATop, Integer ARight, Integer ABottom)>;
using TCheckBoxClickEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, bool State)>;
using TRadioClickEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, Integer AIdx)>;
using TCellEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow)>;
using TCanClickCellEvent = std::function<void(TObject* Sender, Integer ARow, Integer ACol, bool& Allow)>;
using TColumnSizeEvent = std::function<void(TObject* Sender, Integer ACol, bool& Allow)>;
using TEndColumnSizeEvent = std::function<void(TObject* Sender, Integer ACol)>;
using TUpdateColumnSizeEvent = std::function<void(TObject* Sender, Integer ACol, Integer& AWidth)>;
using TColumnSizingEvent = std::function<void(TObject* Sender, Integer ACol, Integer ColumnSize)>;
using TCanSortEvent = std::function<void(TObject* Sender, Integer ACol, bool& DoSort)>;
// Asked before a row is sized by the mouse: Allow False refuses it.
using TRowSizeEvent = std::function<void(TObject* Sender, Integer ARow, bool& Allow)>;
// The cursor over a cell (display column and row, client point), starting from the grid's own.
using TGetCellCursorEvent =
    std::function<void(TObject* Sender, Integer ACol, Integer ARow, Integer X, Integer Y, TCursor& ACursor)>;
// Whether a cell shows the always-visible drop-down (spin) button: HasEditor comes in False.
using THasEditorButtonEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, bool& HasEditor)>;
// A column appended by the Enter advance down the columns (the new last normal column).
using TAutoInsertColEvent = std::function<void(TObject* Sender, Integer ACol)>;
// The rich hint of a cell, filled with the cell's hint text.
using TOfficeHintEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, TAdvHintInfo* OfficeHint)>;
using TLineMoveEvent = std::function<void(TObject* Sender, Integer Index, bool& Allow)>;
// The directions of drag scrolling.
TESSOR_ENUM(TDragScrollDirections, dsdUp, dsdDown, dsdLeft, dsdRight)
TESSOR_SET(TDragScrollDirection, TDragScrollDirections)
using TDragScrollEvent = std::function<void(TObject* Sender, Integer TopRow, Integer LeftCol,
                                            TDragScrollDirection& DragScrollDir, bool& CanScroll)>;
using TGridHintEvent = std::function<void(TObject* Sender, Integer ARow, Integer ACol, String& HintStr)>;
using TSaveCellEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, String& Value)>;
// Progress of a file read or write, in percent (fired only when the value changes).
using TGridProgressEvent = std::function<void(TObject* Sender, SmallInt Progress)>;
using TGridBalloonEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, String& ATitle,
                                             String& AText, TBalloonIcon& AIcon)>;
// Editing fixed cells (FixedCellEdit.h) and the form controls in a cell's markup (ControlEdit.h).
using TFixedEditEvent =
    std::function<void(TObject* Sender, Integer ACol, Integer ARow, TGridFixedCellEditor AEditor, TStrings* Values)>;
using TControlEditDoneEvent = std::function<void(TObject* Sender, Integer ARow, Integer ACol, const String& CtrlID,
                                                 const String& CtrlType, const String& CtrlVal)>;
using TControlComboListEvent =
    std::function<void(TObject* Sender, Integer ARow, Integer ACol, const String& CtrlID, const String& CtrlType,
                       const String& CtrlVal, TStrings* Values, bool& Edit, Integer& DropCount)>;
using TControlComboSelectEvent = std::function<void(TObject* Sender, Integer ARow, Integer ACol, Integer ItemIndex,
                                                    const String& CtrlID, const String& CtrlValue)>;
TESSOR_EVENT_TYPE(TSelectionChangedEvent, void(TObject*, Integer, Integer, Integer, Integer))
TESSOR_EVENT_TYPE(TCheckBoxClickEvent, void(TObject*, Integer, Integer, bool))
TESSOR_EVENT_TYPE(TUpdateColumnSizeEvent, void(TObject*, Integer, Integer&))
TESSOR_EVENT_TYPE(TGridBalloonEvent, void(TObject*, Integer, Integer, String&, String&, TBalloonIcon&))

class TGridProperties : public TBaseGrid {
 public:
  // ---- Looks the painting reads (a change repaints)
  // The look as stored; Look (on the grid) also applies the look's colours.
  TGridLook StoredLook() const { return FStoredLook; }
  void SetStoredLook(TGridLook Value) { StoreAndRepaint(FStoredLook, Value); }
  // Colours of fixed cells and of the selection.
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor Value) { StoreAndRepaint(FFixedColor, Value); }
  TColor SelectionColor() const { return FSelectionColor; }
  void SetSelectionColor(TColor Value) { StoreAndRepaint(FSelectionColor, Value); }
  TColor SelectionColorTo() const { return FSelectionColorTo; }
  void SetSelectionColorTo(TColor Value) { StoreAndRepaint(FSelectionColorTo, Value); }
  TColor SelectionMirrorColor() const { return FSelectionMirrorColor; }
  void SetSelectionMirrorColor(TColor Value) { StoreAndRepaint(FSelectionMirrorColor, Value); }
  TColor SelectionMirrorColorTo() const { return FSelectionMirrorColorTo; }
  void SetSelectionMirrorColorTo(TColor Value) { StoreAndRepaint(FSelectionMirrorColorTo, Value); }
  TColor SelectionTextColor() const { return FSelectionTextColor; }
  void SetSelectionTextColor(TColor Value) { StoreAndRepaint(FSelectionTextColor, Value); }
  // The selection's text colour for a paint under way (the footer's previews), without a repaint.
  TColor& PaintedSelectionTextColor() { return FSelectionTextColor; }
  bool SelectionColorMixer() const { return FSelectionColorMixer; }
  void SetSelectionColorMixer(bool Value) { StoreAndRepaint(FSelectionColorMixer, Value); }
  Integer SelectionColorMixerFactor() const { return FSelectionColorMixerFactor; }
  // 0 to 100; a value outside is taken to the nearer end.
  void SetSelectionColorMixerFactor(Integer Value) {
    StoreAndRepaint(FSelectionColorMixerFactor, Value < 0 ? 0 : Value > 100 ? 100 : Value);
  }
  bool ShowSelection() const { return FShowSelection; }
  void SetShowSelection(bool Value) { StoreAndRepaint(FShowSelection, Value); }
  // How texts, links, the active cell, the focus and the selection's frame are drawn.
  TColor DisabledFontColor() const { return FDisabledFontColor; }
  void SetDisabledFontColor(TColor Value) { StoreAndRepaint(FDisabledFontColor, Value); }
  // Whether disabled rows, and every cell of a disabled grid, take DisabledFontColor.
  bool UseDisabledFont() const { return FUseDisabledFont; }
  void SetUseDisabledFont(bool Value) { StoreAndRepaint(FUseDisabledFont, Value); }
  TColor URLColor() const { return FURLColor; }
  void SetURLColor(TColor Value) { StoreAndRepaint(FURLColor, Value); }
  bool ActiveCellShow() const { return FActiveCellShow; }
  void SetActiveCellShow(bool Value) { StoreAndRepaint(FActiveCellShow, Value); }
  TColor ActiveCellColor() const { return FActiveCellColor; }
  void SetActiveCellColor(TColor Value) { StoreAndRepaint(FActiveCellColor, Value); }
  TColor ActiveCellColorTo() const { return FActiveCellColorTo; }
  void SetActiveCellColorTo(TColor Value) { StoreAndRepaint(FActiveCellColorTo, Value); }
  bool EnableHTML() const { return FEnableHTML; }
  void SetEnableHTML(bool Value) { StoreAndRepaint(FEnableHTML, Value); }
  bool Multilinecells() const { return FMultilinecells; }
  void SetMultilinecells(bool Value) { StoreAndRepaint(FMultilinecells, Value); }
  bool EnhTextSize() const { return FEnhTextSize; }
  void SetEnhTextSize(bool Value) { StoreAndRepaint(FEnhTextSize, Value); }
  TVAlignment VAlignment() const { return FVAlignment; }
  void SetVAlignment(TVAlignment Value) { StoreAndRepaint(FVAlignment, Value); }
  bool XYOffsetTopLeftOnly() const { return FXYOffsetTopLeftOnly; }
  void SetXYOffsetTopLeftOnly(bool Value) { StoreAndRepaint(FXYOffsetTopLeftOnly, Value); }
  bool URLShow() const { return FURLShow; }
  void SetURLShow(bool Value) { StoreAndRepaint(FURLShow, Value); }
  bool URLFull() const { return FURLFull; }
  void SetURLFull(bool Value) { StoreAndRepaint(FURLFull, Value); }
  // A right press on a cell that holds a link opens its editor (with URLShow), where a left
  // press would follow the link.
  bool URLEdit() const { return FURLEdit; }
  void SetURLEdit(bool Value) { FURLEdit = Value; }
  bool URLUnderlineOnHover() const { return FURLUnderlineOnHover; }
  void SetURLUnderlineOnHover(bool Value) { StoreAndRepaint(FURLUnderlineOnHover, Value); }
  Char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(Char Value) { StoreAndRepaint(FPasswordChar, Value); }
  bool NoImageAndText() const { return FNoImageAndText; }
  void SetNoImageAndText(bool Value) { StoreAndRepaint(FNoImageAndText, Value); }
  bool NoDefaultDraw() const { return FNoDefaultDraw; }
  void SetNoDefaultDraw(bool Value) { StoreAndRepaint(FNoDefaultDraw, Value); }
  bool HideFocusRect() const { return FHideFocusRect; }
  void SetHideFocusRect(bool Value) { StoreAndRepaint(FHideFocusRect, Value); }
  bool SelectionRectangle() const { return FSelectionRectangle; }
  void SetSelectionRectangle(bool Value) { StoreAndRepaint(FSelectionRectangle, Value); }
  bool SelectionResizer() const { return FSelectionResizer; }
  void SetSelectionResizer(bool Value) { StoreAndRepaint(FSelectionResizer, Value); }
  bool SelectionRTFKeep() const { return FSelectionRTFKeep; }
  void SetSelectionRTFKeep(bool Value) { StoreAndRepaint(FSelectionRTFKeep, Value); }
  TColor SelectionRectangleColor() const { return FSelectionRectangleColor; }
  void SetSelectionRectangleColor(TColor Value) { StoreAndRepaint(FSelectionRectangleColor, Value); }
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value) { StoreAndRepaint(FFlat, Value); }
  Integer ZoomFactor() const { return FZoomFactor; }
  void SetZoomFactor(Integer Value) { StoreAndRepaint(FZoomFactor, Value); }
  Integer FilterDropDownRow() const { return FFilterDropDownRow; }
  // Only a fixed row can carry the filter glyphs.
  void SetFilterDropDownRow(Integer Value) {
    if (Value >= 0 && Value < TBaseGrid::FixedRows()) StoreAndRepaint(FFilterDropDownRow, Value);
  }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { StoreAndRepaint(FBorderColor, Value); }
  bool ShowDesignHelper() const { return FShowDesignHelper; }
  void SetShowDesignHelper(bool Value) { StoreAndRepaint(FShowDesignHelper, Value); }
  // The colours of highlighted text (the markup's "hi" tag, search highlighting); process-wide
  // in the markup renderer, so each change hands both to it.
  TColor HighlightColor() const { return FHighlightColor; }
  void SetHighlightColor(TColor Value);
  TColor HighlightTextColor() const { return FHighlightTextColor; }
  void SetHighlightTextColor(TColor Value);
  // The fixed cells' gradient, set by the looks (ControlLook's FixedGradient setters forward here).
  // The first four keep plain RGB values: a system colour is resolved when it is set.
  TColor VIZGradientFrom() const { return FVIZGradientFrom; }
  void SetVIZGradientFrom(TColor Value) { StoreAndRepaint(FVIZGradientFrom, PlainRgb(Value)); }
  TColor VIZGradientTo() const { return FVIZGradientTo; }
  void SetVIZGradientTo(TColor Value) { StoreAndRepaint(FVIZGradientTo, PlainRgb(Value)); }
  TColor VIZGradientMirrorFrom() const { return FVIZGradientMirrorFrom; }
  void SetVIZGradientMirrorFrom(TColor Value) { StoreAndRepaint(FVIZGradientMirrorFrom, PlainRgb(Value)); }
  TColor VIZGradientMirrorTo() const { return FVIZGradientMirrorTo; }
  void SetVIZGradientMirrorTo(TColor Value) { StoreAndRepaint(FVIZGradientMirrorTo, PlainRgb(Value)); }
  TColor VIZGradientHoverFrom() const { return FVIZGradientHoverFrom; }
  void SetVIZGradientHoverFrom(TColor Value) { StoreAndRepaint(FVIZGradientHoverFrom, Value); }
  TColor VIZGradientHoverTo() const { return FVIZGradientHoverTo; }
  void SetVIZGradientHoverTo(TColor Value) { StoreAndRepaint(FVIZGradientHoverTo, Value); }
  TColor VIZGradientHoverMirrorFrom() const { return FVIZGradientHoverMirrorFrom; }
  void SetVIZGradientHoverMirrorFrom(TColor Value) { StoreAndRepaint(FVIZGradientHoverMirrorFrom, Value); }
  TColor VIZGradientHoverMirrorTo() const { return FVIZGradientHoverMirrorTo; }
  void SetVIZGradientHoverMirrorTo(TColor Value) { StoreAndRepaint(FVIZGradientHoverMirrorTo, Value); }
  TColor VIZGradientHoverBorder() const { return FVIZGradientHoverBorder; }
  void SetVIZGradientHoverBorder(TColor Value) { StoreAndRepaint(FVIZGradientHoverBorder, Value); }
  TColor VIZGradientDownFrom() const { return FVIZGradientDownFrom; }
  void SetVIZGradientDownFrom(TColor Value) { StoreAndRepaint(FVIZGradientDownFrom, Value); }
  TColor VIZGradientDownTo() const { return FVIZGradientDownTo; }
  void SetVIZGradientDownTo(TColor Value) { StoreAndRepaint(FVIZGradientDownTo, Value); }
  TColor VIZGradientDownMirrorFrom() const { return FVIZGradientDownMirrorFrom; }
  void SetVIZGradientDownMirrorFrom(TColor Value) { StoreAndRepaint(FVIZGradientDownMirrorFrom, Value); }
  TColor VIZGradientDownMirrorTo() const { return FVIZGradientDownMirrorTo; }
  void SetVIZGradientDownMirrorTo(TColor Value) { StoreAndRepaint(FVIZGradientDownMirrorTo, Value); }
  TColor VIZGradientDownBorder() const { return FVIZGradientDownBorder; }
  void SetVIZGradientDownBorder(TColor Value) { StoreAndRepaint(FVIZGradientDownBorder, Value); }
  // Images and pictures that cells and markup refer to.
  TCustomImageList* GridImages() const { return FGridImages; }
  void SetGridImages(TCustomImageList* Value) { StoreAndRepaint(FGridImages, Value); }
  TPictureContainer* PictureContainer() const { return FPictureContainer; }
  void SetPictureContainer(TPictureContainer* Value) { StoreAndRepaint(FPictureContainer, Value); }
  // Pictures of markup IMG addresses. "FILE://" addresses load only when the grid's owner allows
  // files: cell texts can come from files the user opens.
  THTMLPictureCache* ImageCache() const { return FImageCache.get(); }
  bool AllowFileImages() const { return FImageCache->AllowFiles(); }
  void SetAllowFileImages(bool Value) { FImageCache->SetAllowFiles(Value); }
  TPoint XYOffset() const { return FXYOffset; }
  void SetXYOffset(TPoint Value) {
    FXYOffset = Value;
    Invalidate();
  }
  // The padding stored without a repaint.
  void UpdateXYOffset(Integer X, Integer Y) { FXYOffset = TPoint(X, Y); }
  TFont* FixedFont() const { return FFixedFont.get(); }
  void SetFixedFont(TFont* Value) { FFixedFont->Assign(Value); }
  TFont* ActiveCellFont() const { return FActiveCellFont.get(); }
  void SetActiveCellFont(TFont* Value) { FActiveCellFont->Assign(Value); }
  TBitmap* RowIndicator() const { return FRowIndicator.get(); }
  void SetRowIndicator(TBitmap* Value);
  TControlLook* ControlLook() const { return FControlLook.get(); }
  void SetControlLook(TControlLook* Value) { FControlLook->Assign(Value); }
  TCellNode* CellNode() const { return FCellNode.get(); }
  void SetCellNode(TCellNode* Value) { FCellNode->Assign(Value); }
  TFilterDropDown* FilterDropDown() const { return FFilterDropDown.get(); }
  void SetFilterDropDown(TFilterDropDown* Value) { FFilterDropDown->Assign(Value); }
  TBackGround* BackGround() const { return FBackGround.get(); }
  void SetBackGround(TBackGround* Value) { FBackGround->Assign(Value); }
  TGridProgressAppearance* ProgressAppearance() const { return FProgressAppearance.get(); }
  void SetProgressAppearance(TGridProgressAppearance* Value) { FProgressAppearance->Assign(Value); }
  // Follows the office theme: the grid's style and its search bar's buttons.
  bool AutoThemeAdapt() const { return FAutoThemeAdapt; }
  void SetAutoThemeAdapt(bool Value);
  // Set by the floating footer while it paints cells on its own canvas.
  bool NoRTLOrientation() const { return FNoRTLOrientation; }
  void SetNoRTLOrientation(bool Value) { FNoRTLOrientation = Value; }
  TCustomPanel* FooterPanel() const { return FFooterPanel; }
  // Sort state the painting shows: the sorted column (-1 none), its row and direction.
  Integer PaintSortColumn() const { return FPaintSortColumn; }
  void SetPaintSortColumn(Integer Value) {
    FPaintSortColumn = Value;
    Invalidate();
  }
  bool PaintSortDescending() const { return FPaintSortDescending; }
  void SetPaintSortDescending(bool Value) {
    FPaintSortDescending = Value;
    Invalidate();
  }
  bool PaintSortShow() const { return FPaintSortShow; }
  void SetPaintSortShow(bool Value) {
    FPaintSortShow = Value;
    Invalidate();
  }
  // Positions of columns in a multi-column sort (empty: single sort); negative: descending.
  std::vector<Integer>& SortIndexes() { return FSortIndexes; }
  // Fixed cell under the pointer (-1 none), read by the hover look of fixed cells.
  Integer HoverFixedX = -1, HoverFixedY = -1;
  // Cell (real column) whose button or expand glyph is under the pointer (-1 none), painted hot.
  Integer HoverButtonX = -1, HoverButtonY = -1;

  // ---- Fixed rows and columns that stay; links shown in plain text
  // The value set by the user: while every row below the header is hidden or a filter is on, the
  // header is kept fixed without changing what is read or stored.
  bool FixedRowAlways() const { return FFixedRowHeld ? FFixedRowAlwaysOwn : FFixedRowAlways; }
  void SetFixedRowAlways(bool Value) {
    if (FFixedRowHeld) FFixedRowAlwaysOwn = Value;
    else FFixedRowAlways = Value;
  }
  // Whether the header row stays fixed now (the user's value or the hold above).
  bool FixedRowKept() const { return FFixedRowAlways; }
  bool FixedColAlways() const { return FFixedColAlways; }
  void SetFixedColAlways(bool Value) { FFixedColAlways = Value; }
  bool URLShowInText() const { return FURLShowInText; }
  void SetURLShowInText(bool Value) { StoreAndRepaint(FURLShowInText, Value); }

  // ---- Editing settings
  // The editor gets the cell's markup as it stands (else the plain text).
  bool EditWithTags() const { return FEditWithTags; }
  void SetEditWithTags(bool Value) { FEditWithTags = Value; }
  TEditorType DefaultEditor() const { return FDefaultEditor; }
  void SetDefaultEditor(TEditorType Value) { FDefaultEditor = Value; }
  bool AlwaysValidate() const { return FAlwaysValidate; }
  void SetAlwaysValidate(bool Value) { FAlwaysValidate = Value; }
  Integer MaxEditLength() const { return FMaxEditLength; }
  // Reaches the open plain editor too.
  void SetMaxEditLength(Integer Value);
  bool Lookup() const { return FLookup; }
  void SetLookup(bool Value) { FLookup = Value; }
  bool LookupCaseSensitive() const { return FLookupCaseSensitive; }
  void SetLookupCaseSensitive(bool Value) { FLookupCaseSensitive = Value; }
  bool LookupHistory() const { return FLookupHistory; }
  void SetLookupHistory(bool Value) { FLookupHistory = Value; }
  String InvalidEntryTitle() const { return FInvalidEntryTitle; }
  void SetInvalidEntryTitle(const String& Value) { FInvalidEntryTitle = Value; }
  String InvalidEntryText() const { return FInvalidEntryText; }
  void SetInvalidEntryText(const String& Value) { FInvalidEntryText = Value; }
  TInvalidEntryIcon InvalidEntryIcon() const { return FInvalidEntryIcon; }
  void SetInvalidEntryIcon(TInvalidEntryIcon Value) { FInvalidEntryIcon = Value; }

  // ---- Keyboard, mouse and window settings
  bool EnhRowColMove() const { return FEnhRowColMove; }
  void SetEnhRowColMove(bool Value) { FEnhRowColMove = Value; }
  bool HintShowSizing() const { return FHintShowSizing; }
  void SetHintShowSizing(bool Value) { FHintShowSizing = Value; }
  bool ExcelStyleDecimalSeparator() const { return FExcelStyleDecimalSeparator; }
  void SetExcelStyleDecimalSeparator(bool Value) { FExcelStyleDecimalSeparator = Value; }
  bool HintShowCells() const { return FHintShowCells; }
  void SetHintShowCells(bool Value) { FHintShowCells = Value; }
  bool HintShowLargeText() const { return FHintShowLargeText; }
  void SetHintShowLargeText(bool Value) { FHintShowLargeText = Value; }
  bool HTMLHint() const { return FHTMLHint; }
  void SetHTMLHint(bool Value) { FHTMLHint = Value; }
  // Markup and escaped wide hints show in the grid's markup hint window.
  bool UseInternalHintClass() const { return FUseInternalHintClass; }
  void SetUseInternalHintClass(bool Value) { FUseInternalHintClass = Value; }
  TColor HintColor() const { return FHintColor; }
  void SetHintColor(TColor Value) { FHintColor = Value; }
  TIntelliPan IntelliPan() const { return FIntelliPan; }
  void SetIntelliPan(TIntelliPan Value) { FIntelliPan = Value; }
  // Ctrl with the wheel zooms the cells (and sizes them to their contents) instead of scrolling.
  bool IntelliZoom() const { return FIntelliZoom; }
  void SetIntelliZoom(bool Value) { FIntelliZoom = Value; }
  // A pressed fixed cell looks pressed (sunken) until the button goes up, and reports its click
  // as a button click.
  bool FixedAsButtons() const { return FFixedAsButtons; }
  void SetFixedAsButtons(bool Value) { FFixedAsButtons = Value; }
  bool EnableWheel() const { return FEnableWheel; }
  void SetEnableWheel(bool Value) { FEnableWheel = Value; }
  bool EnableBlink() const { return FEnableBlink; }
  // Blinking off shows BLINK text again.
  void SetEnableBlink(bool Value) { StoreAndRepaint(FEnableBlink, Value); }
  bool Hovering() const { return FHovering; }
  void SetHovering(bool Value) { FHovering = Value; }
  // The characters an edValidChars editor accepts; while empty, the members of ValidCharSet
  // (characters up to 255, written as the text of its members) decide.
  const String& ValidChars() const { return FValidChars; }
  void SetValidChars(const String& Value) { FValidChars = Value; }
  const String& ValidCharSet() const { return FValidCharSet; }
  void SetValidCharSet(const String& Value) { FValidCharSet = Value; }
  bool AcceptsValidChar(Char C) const {
    return FValidChars.empty() ? C < 256 && FValidCharSet.find(C) != String::npos : FValidChars.find(C) != String::npos;
  }
  String CheckTrue() const { return FCheckTrue; }
  void SetCheckTrue(const String& Value) { FCheckTrue = Value; }
  String CheckFalse() const { return FCheckFalse; }
  void SetCheckFalse(const String& Value) { FCheckFalse = Value; }
  // A date not above 0 written through Dates shows as a date all the same (else as nothing).
  bool ShowNullDates() const { return FShowNullDates; }
  void SetShowNullDates(bool Value) { FShowNullDates = Value; }
  bool SaveWithHTML() const { return FSaveWithHTML; }
  void SetSaveWithHTML(bool Value) { FSaveWithHTML = Value; }
  bool SaveWithRTF() const { return FSaveWithRTF; }
  void SetSaveWithRTF(bool Value) { FSaveWithRTF = Value; }

  // ---- Auto-sizing and numbering settings (the sizing itself: gridpaint/AutoSizing.h)
  // Automatic sizing never makes a column or row smaller.
  bool SizeGrowOnly() const { return FSizeGrowOnly; }
  void SetSizeGrowOnly(bool Value) { FSizeGrowOnly = Value; }
  // Limits of automatic sizing: a bound of 0 or less is none, equal bounds mean no limit.
  Integer MinColWidth() const { return FMinColWidth; }
  void SetMinColWidth(Integer Value) { FMinColWidth = Value; }
  Integer MaxColWidth() const { return FMaxColWidth; }
  void SetMaxColWidth(Integer Value) { FMaxColWidth = Value; }
  Integer MinRowHeight() const { return FMinRowHeight; }
  void SetMinRowHeight(Integer Value) { FMinRowHeight = Value; }
  Integer MaxRowHeight() const { return FMaxRowHeight; }
  void SetMaxRowHeight(Integer Value) { FMaxRowHeight = Value; }
  Integer AutoNumberStart() const { return FAutoNumberStart; }
  void SetAutoNumberStart(Integer Value) { FAutoNumberStart = Value; }
  Integer AutoNumberOffset() const { return FAutoNumberOffset; }
  void SetAutoNumberOffset(Integer Value) { FAutoNumberOffset = Value; }
  TSortDirection AutoNumberDirection() const { return FAutoNumberDirection; }
  void SetAutoNumberDirection(TSortDirection Value) { FAutoNumberDirection = Value; }
  // Numbers (and progress bars) are right-aligned in their cells.
  bool AutoNumAlign() const { return FAutoNumAlign; }
  void SetAutoNumAlign(bool Value) { StoreAndRepaint(FAutoNumAlign, Value); }
  TSizeWhileTyping* SizeWhileTyping() const { return FSizeWhileTyping.get(); }
  void SetSizeWhileTyping(TSizeWhileTyping* Value) { FSizeWhileTyping->Assign(Value); }

  // ---- Events of cells, editing and calculations
  TRowChangedEvent OnRowUpdate;
  TCellsChangedEvent OnCellsChanged;
  TClickCellEvent OnClickCell;
  TClickCellEvent OnDblClickCell;
  TCanEditCellEvent OnCanEditCell;
  TCanEditCellEvent OnIsFixedCell;
  TEditChangeEvent OnEditChange;
  TCellValidateEvent OnCellValidate;
  TGetEditorTypeEvent OnGetEditorType;
  TNotifyEvent OnEditingDone;
  TEditCellDoneEvent OnEditCellDone;
  TChangingEvent OnRowChanging;
  TChangingEvent OnColChanging;
  TCellChangingEvent OnCellChanging;
  TAutoAdvanceEvent OnAutoAdvance;
  TCanAddRowEvent OnCanAddRow;
  TAutoAddRowEvent OnAutoAddRow;
  TGroupCalcEvent OnColumnCalc;
  TCalcFooterEvent OnFooterCalc;
  TRowDisjunctSelectEvent OnRowDisjunctSelect;
  TRowDisjunctSelectedEvent OnRowDisjunctSelected;

  // ---- Events of the keyboard, the mouse and the window
  TClipboardEvent OnClipboardCopy;
  TClipboardEvent OnClipboardCut;
  TClipboardEvent OnClipboardPaste;
  // Around a paste into the inplace editor: the text may be changed or refused, then the value.
  std::function<void(TObject* Sender, Integer ACol, Integer ARow, String& Value, bool& Allow)>
      OnClipboardBeforePasteCell;
  std::function<void(TObject* Sender, Integer ACol, Integer ARow, const String& Value)> OnClipboardAfterPasteCell;
  TCanInsertRowEvent OnCanInsertRow;
  TAutoInsertRowEvent OnAutoInsertRow;
  TAutoInsertColEvent OnAutoInsertCol;
  TCanDeleteRowEvent OnCanDeleteRow;
  TAutoInsertRowEvent OnAutoDeleteRow;
  TSelectionChangedEvent OnSelectionChanged;
  TCheckBoxClickEvent OnCheckBoxClick;
  TCheckBoxClickEvent OnCheckBoxMouseUp;
  TRadioClickEvent OnRadioClick;
  TRadioClickEvent OnRadioMouseUp;
  TCellEvent OnRadioButtonClick;
  TCellEvent OnButtonClick;
  TCellEvent OnFixedCellClick;
  TClickCellEvent OnRightClickCell;
  TCanClickCellEvent OnCanClickCell;
  TColumnSizeEvent OnColumnSize;
  TRowSizeEvent OnRowSize;
  TEndColumnSizeEvent OnEndColumnSize;
  TEndColumnSizeEvent OnEndRowSize;
  TUpdateColumnSizeEvent OnUpdateColumnSize;
  TColumnSizingEvent OnColumnSizing;
  TColumnSizingEvent OnRowSizing;
  TCanSortEvent OnCanSort;
  TEndColumnSizeEvent OnClickSort;
  TLineMoveEvent OnColumnMove;
  TLineMoveEvent OnRowMove;
  TLineMoveEvent OnColumnMoving;
  TLineMoveEvent OnRowMoving;
  TDragScrollEvent OnDragScroll;
  TGridHintEvent OnGridHint;
  TOfficeHintEvent OnOfficeHint;
  TGetCellCursorEvent OnGetCellCursor;
  TNotifyEvent OnGridResize;
  TSaveCellEvent OnSaveCell;
  TSaveCellEvent OnLoadCell;
  TGridProgressEvent OnFileProgress;
  TGridBalloonEvent OnCellBalloon;

  // ---- Events of the small hooks
  TAnchorHintEvent OnAnchorHint;
  TGridWideHintEvent OnGridWideHint;
  TScrollCellEvent OnScrollCell;
  TCanShowFixedDropDownEvent OnCanShowFixedDropDown;
  TNotifyEvent OnFilterDone;

  // ---- Events of painting
  TGridColorEvent OnGetCellColor;
  TGridColorEvent OnGetCellPrintColor;
  TGridGradientEvent OnGetCellGradient;
  TGridAlignEvent OnGetAlignment;
  TWordWrapEvent OnGetWordWrap;
  TFloatFormatEvent OnGetFloatFormat;
  TCustomCellDrawEvent OnCustomCellBkgDraw;
  TCustomCellDrawEvent OnCustomCellDraw;
  TGridBorderEvent OnGetCellBorder;
  TGridBorderPropEvent OnGetCellBorderProp;
  TIsPasswordCellEvent OnIsPasswordCell;
  TFooterPaintEvent OnFooterPaint;
  TNotifyEvent OnPainted;

  // ---- Events of cell graphics
  TGetCheckEvent OnGetCheckTrue;
  TGetCheckEvent OnGetCheckFalse;
  TCheckBoxClickEvent OnCheckBoxChange;

  // ---- Events of tree rows
  TExpandClickEvent OnExpandClick;

  // ---- Events of the search bar
  TSearchEditChangeEvent OnSearchEditChange;
  TSearchFooterActionEvent OnSearchFooterAction;
  TNotifyEvent OnSearchFooterClose;
  TNotifyEvent OnCreatedSearchFooter;
  // The floating footer's strip got its window (Sender: the grid).
  TNotifyEvent OnCreatedFloatingFooter;

  // ---- Events of presses on what is drawn in cells
  TNodeAllowEvent OnBeforeExpandNode;
  TNodeAllowEvent OnBeforeContractNode;
  TNodeEvent OnExpandNode;
  TNodeEvent OnContractNode;
  TAnchorClickEvent OnAnchorClick;
  TAnchorEvent OnAnchorEnter;
  TAnchorEvent OnAnchorExit;
  TControlClickEvent OnControlClick;
  TSelectionResizeEvent OnSelectionResize;
  TSelectionResizeEvent OnSelectionResized;
  TRatingChangeEvent OnRatingChange;

  // ---- Events of fixed-cell editing, of moving columns and rows, and of form controls in cells
  TFixedEditEvent OnFixedEdit;
  TNotifyEvent OnStartBlockFocus;
  TNotifyEvent OnEndBlockFocus;
  TControlEditDoneEvent OnControlEditDone;
  TControlComboListEvent OnControlComboList;
  TControlComboSelectEvent OnControlComboSelect;

  // ---- Events of the special editors
  std::function<void(TObject* Sender, Integer ACol, Integer ARow, TObject* AEditLink)> OnGetEditorProp;
  // Raised with OnGetEditorProp, for the grid drop-down that hosts this grid.
  TClickCellEvent OnGetEditorPropInt;
  // The inplace combo box's list and the date picker's calendar opened and closed (real column).
  TClickCellEvent OnComboDropDown;
  TClickCellEvent OnComboCloseUp;
  TClickCellEvent OnDatePickerDropDown;
  TClickCellEvent OnDatePickerCloseUp;
  // Whether a cell shows the always-visible drop-down or spin buttons (ControlLook).
  THasEditorButtonEvent OnHasComboBox;
  THasEditorButtonEvent OnHasSpinEdit;
  // The caret or selection of the rich-text inplace editor moved (Sender: the editor).
  TNotifyEvent OnRichEditSelectionChange;
  std::function<void(TObject* Sender, Integer ACol, Integer ARow, String& S)> OnEllipsClick;
  std::function<void(TObject* Sender, Integer ACol, Integer ARow, Integer AItemIndex, const String& ASelection)>
      OnComboChange;
  std::function<void(TObject* Sender, Integer ACol, Integer ARow, Integer AItemIndex, const String& ASelection,
                     TObject* AObject)>
      OnComboObjectChange;
  std::function<void(TObject* Sender, Integer ACol, Integer ARow, Integer AValue, bool UpDown)> OnSpinClick;
  std::function<void(TObject* Sender, Integer ACol, Integer ARow, double AValue, bool UpDown)> OnFloatSpinClick;
  std::function<void(TObject* Sender, Integer ACol, Integer ARow, TDateTime AValue, bool UpDown)> OnDateSpinClick;
  std::function<void(TObject* Sender, Integer ACol, Integer ARow, TDateTime AValue, bool UpDown)> OnTimeSpinClick;

 protected:
  explicit TGridProperties(TComponent* AOwner) : TBaseGrid(AOwner) {}

 private:
  // The grid's own code reads and writes these fields directly.
  friend class TRavUvuzovOvaz;
  static TColor PlainRgb(TColor C) { return C == clNone ? clNone : TColor(ColorToRGB(C)); }
  template <class T>
  void StoreAndRepaint(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Invalidate();
  }

  // Looks.
  TGridLook FStoredLook = glXP;
  TColor FFixedColor = clBtnFace;
  TColor FSelectionColor = 0xEACAB6;
  TColor FSelectionColorTo = clNone;
  TColor FSelectionMirrorColor = clNone;
  TColor FSelectionMirrorColorTo = clNone;
  TColor FSelectionTextColor = 0;
  bool FSelectionColorMixer = false;
  Integer FSelectionColorMixerFactor = 50;
  bool FShowSelection = true;
  TColor FDisabledFontColor = 0xC0C0C0;
  bool FUseDisabledFont = true;
  TColor FURLColor = 0xFF0000;
  bool FActiveCellShow = false;
  TColor FActiveCellColor = 0x808080;
  TColor FActiveCellColorTo = clNone;
  bool FEnableHTML = true;
  bool FMultilinecells = false;
  bool FEnhTextSize = false;
  TVAlignment FVAlignment = vtaTop;
  bool FXYOffsetTopLeftOnly = false;
  bool FURLShow = false;
  bool FURLFull = false;
  bool FURLUnderlineOnHover = false;
  bool FURLEdit = false;
  Char FPasswordChar = u'*';
  bool FNoImageAndText = false;
  bool FNoDefaultDraw = false;
  bool FHideFocusRect = false;
  bool FSelectionRectangle = false;
  bool FSelectionResizer = false;
  bool FSelectionRTFKeep = false;
  TColor FSelectionRectangleColor = clBlack;
  bool FFlat = false;
  Integer FZoomFactor = 0;
  Integer FFilterDropDownRow = 0;
  TColor FBorderColor = 12164479;
  bool FShowDesignHelper = true;
  TColor FHighlightColor = clHighlight, FHighlightTextColor = clHighlightText;
  TColor FVIZGradientFrom = clWhite;
  TColor FVIZGradientTo = 0xF0F0F0;
  TColor FVIZGradientMirrorFrom = clNone;
  TColor FVIZGradientMirrorTo = clNone;
  TColor FVIZGradientHoverFrom = 0;
  TColor FVIZGradientHoverTo = 0;
  TColor FVIZGradientHoverMirrorFrom = clNone;
  TColor FVIZGradientHoverMirrorTo = clNone;
  TColor FVIZGradientHoverBorder = 0;
  TColor FVIZGradientDownFrom = 0;
  TColor FVIZGradientDownTo = 0;
  TColor FVIZGradientDownMirrorFrom = clNone;
  TColor FVIZGradientDownMirrorTo = clNone;
  TColor FVIZGradientDownBorder = 0;
  TCustomImageList* FGridImages = nullptr;
  TPictureContainer* FPictureContainer = nullptr;
  TPoint FXYOffset{2, 2};
  std::unique_ptr<TFont> FFixedFont;
  std::unique_ptr<TFont> FActiveCellFont;
  std::unique_ptr<TBitmap> FRowIndicator;
  std::unique_ptr<TControlLook> FControlLook;
  std::unique_ptr<TCellNode> FCellNode;
  std::unique_ptr<TFilterDropDown> FFilterDropDown;
  std::unique_ptr<TBackGround> FBackGround;
  std::unique_ptr<TGridProgressAppearance> FProgressAppearance;
  std::unique_ptr<THTMLPictureCache> FImageCache;
  TCustomPanel* FFooterPanel = nullptr;
  bool FNoRTLOrientation = false;
  bool FAutoThemeAdapt = false;
  Integer FPaintSortColumn = -1;
  bool FPaintSortDescending = false;
  bool FPaintSortShow = false;
  std::vector<Integer> FSortIndexes;

  bool FFixedRowAlways = false, FFixedColAlways = false;
  bool FFixedRowHeld = false, FFixedRowAlwaysOwn = false;
  void HoldFixedRow() {
    if (!FFixedRowHeld) FFixedRowAlwaysOwn = FFixedRowAlways;
    FFixedRowHeld = true;
    FFixedRowAlways = true;
  }
  void ReleaseFixedRow() {
    if (FFixedRowHeld) FFixedRowAlways = FFixedRowAlwaysOwn;
    FFixedRowHeld = false;
  }
  bool FURLShowInText = false;

  // Editing.
  bool FEditWithTags = false;
  TEditorType FDefaultEditor = edNormal;
  bool FAlwaysValidate = false;
  Integer FMaxEditLength = 0;
  bool FLookup = false, FLookupCaseSensitive = false, FLookupHistory = false;
  String FInvalidEntryTitle, FInvalidEntryText;
  TInvalidEntryIcon FInvalidEntryIcon = ieWarning;

  // Keyboard, mouse and window.
  bool FEnhRowColMove = true;
  bool FHintShowSizing = false;
  bool FExcelStyleDecimalSeparator = false;
  bool FHovering = false;
  bool FEnableBlink = false;
  bool FEnableWheel = true;
  TIntelliPan FIntelliPan = ipVertical;
  bool FIntelliZoom = false;
  bool FFixedAsButtons = false;
  bool FHintShowCells = false, FHintShowLargeText = false, FHTMLHint = false, FUseInternalHintClass = true;
  TColor FHintColor = clInfoBk;
  String FCheckTrue = u"Y", FCheckFalse = u"N";
  String FValidChars, FValidCharSet;
  bool FSaveWithHTML = true, FSaveWithRTF = false;
  bool FShowNullDates = false;

  // Auto-sizing and numbering.
  bool FSizeGrowOnly = false;
  Integer FMinColWidth = 0, FMaxColWidth = 0, FMinRowHeight = 0, FMaxRowHeight = 0;
  Integer FAutoNumberStart = 0, FAutoNumberOffset = 0;
  TSortDirection FAutoNumberDirection = sdAscending;
  bool FAutoNumAlign = false;
  std::unique_ptr<TSizeWhileTyping> FSizeWhileTyping = std::make_unique<TSizeWhileTyping>();
};
