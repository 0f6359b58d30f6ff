// Settings objects that steer how the grid answers the pointer and the window: TColumnSize
// (stretching one column to the client width), TSortSettings (the header row that sorts on a
// click), TBalloonSettings (the balloon tooltip of cell balloons) and TDragScrollOptions with
// TDragScrollDelays and TDragScrollMargins (scrolling while something is dragged near the
// edges). Each copies itself with Assign from an object of its own class only.
#pragma once

#include <memory>

#include "platform/classes/Object.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Colors.h"

TESSOR_ENUM(TSortDirection, sdAscending, sdDescending)
// How two cells of a column compare. ssAutomatic looks at the column's texts; the Ansi styles
// follow the locale's alphabet (Persian letters in the Persian order), the others compare codes.
TESSOR_ENUM(TSortStyle, ssAutomatic, ssAlphabetic, ssNumeric, ssDate, ssAlphaNoCase, ssAlphaCase, ssShortDateEU,
            ssShortDateUS, ssCustom, ssFinancial, ssAnsiAlphaCase, ssAnsiAlphaNoCase, ssRaw, ssHTML, ssImages,
            ssCheckBox, ssDateTime, ssTime, ssAlphaNumeric, ssAlphaNumericNoCase)
TESSOR_ENUM(TSortBlankPosition, blFirst, blLast)
TESSOR_ENUM(TIndexSortKey, ikShift, ikCtrl)
TESSOR_ENUM(TBalloonIcon, biNone, biInfo, biWarning, biError)

TESSOR_ENUM(TAutoSizeRows, arAll, arNormal, arFixed)

// Whether the row height and the column width follow the text while a cell is edited.
class TSizeWhileTyping : public TPersistent {
  TESSOR_CLASS(TSizeWhileTyping, TPersistent)
 public:
  TSizeWhileTyping() = default;
  void Assign(TPersistent* Source) override;
  bool Height() const { return FHeight; }
  void SetHeight(bool Value) { FHeight = Value; }
  bool Width() const { return FWidth; }
  void SetWidth(bool Value) { FWidth = Value; }

 private:
  bool FHeight = false;
  bool FWidth = false;
};

class TRavUvuzovOvaz;
// Sizes a display column (for growth) or a row to its texts while a cell is edited; the painting
// unit installs it, as it measures texts the way it paints them.
using TGridTypingSizer = void (*)(TRavUvuzovOvaz* Grid, bool Column, Integer Index);
void SetGridTypingSizer(TGridTypingSizer Sizer);
TGridTypingSizer GridTypingSizer();
// Sizes every column and row (the fixed ones too) to its cells with PaddingX and PaddingY pixels
// to spare; installed by the painting unit with the one above (without it nothing is sized).
using TGridCellsSizer = void (*)(TRavUvuzovOvaz* Grid, Integer PaddingX, Integer PaddingY);
void SetGridCellsSizer(TGridCellsSizer Sizer);
TGridCellsSizer GridCellsSizer();
// Sizes the columns to their texts (the fixed ones too with DoFixedCols), Padding pixels to
// spare; installed with the two above.
using TGridColumnsSizer = void (*)(TRavUvuzovOvaz* Grid, bool DoFixedCols, Integer Padding);
void SetGridColumnsSizer(TGridColumnsSizer Sizer);
TGridColumnsSizer GridColumnsSizer();
// Sizes one display column to its cells as the painting measures them (their own fonts and
// graphics), Padding pixels to spare; installed with the ones above.
using TGridColumnSizer = void (*)(TRavUvuzovOvaz* Grid, Integer Index, Integer Padding);
void SetGridColumnSizer(TGridColumnSizer Sizer);
TGridColumnSizer GridColumnSizer();

// Where the grid keeps its column widths and order.
TESSOR_ENUM(TColumnSizeLocation, clRegistry, clIniFile)

class TColumnSize : public TPersistent {
  TESSOR_CLASS(TColumnSize, TPersistent)
 public:
  TColumnSize() = default;
  // The grid keeps its column widths in the store below: loaded when its window is made and
  // when it has been read from its form description, saved when it is freed.
  bool Save() const { return FSave; }
  void SetSave(bool Value) { FSave = Value; }
  // The INI file name, or the registry key path; with Section, where the layout is stored.
  String Key() const { return FKey; }
  void SetKey(const String& Value) { FKey = Value; }
  String Section() const { return FSection; }
  void SetSection(const String& Value) { FSection = Value; }
  TColumnSizeLocation Location() const { return FLocation; }
  void SetLocation(TColumnSizeLocation Value) { FLocation = Value; }
  void Assign(TPersistent* Source) override;
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  // -1: the last column.
  Integer StretchColumn() const { return FStretchColumn; }
  void SetStretchColumn(Integer Value);
  bool SynchWithGrid() const { return FSynchWithGrid; }
  void SetSynchWithGrid(bool Value) { FSynchWithGrid = Value; }
  bool SynchNormalCellsOnly() const { return FSynchNormalCellsOnly; }
  void SetSynchNormalCellsOnly(bool Value) { FSynchNormalCellsOnly = Value; }
  // The rows a column's auto-size measures.
  TAutoSizeRows Rows() const { return FRows; }
  void SetRows(TAutoSizeRows Value) { FRows = Value; }
  TNotifyEvent OnChange;

 private:
  TAutoSizeRows FRows = arAll;
  bool FSave = false;
  String FKey, FSection;
  TColumnSizeLocation FLocation = clRegistry;
  bool FStretch = false;
  Integer FStretchColumn = -1;
  bool FSynchWithGrid = false;
  bool FSynchNormalCellsOnly = false;
};

class TRavUvuzovOvaz;
class TBitmap;

class TSortSettings : public TPersistent {
  TESSOR_CLASS(TSortSettings, TPersistent)
 public:
  TSortSettings();
  ~TSortSettings() override;
  // The grid that LoadFromString sorts (set by the grid that creates the settings).
  void SetOwnerGrid(TRavUvuzovOvaz* Grid) { FGrid = Grid; }
  void Assign(TPersistent* Source) override;
  bool Show() const { return FShow; }
  // A change repaints the grid.
  void SetShow(bool Value);
  // The fixed row that sorts on a click; one that is no fixed row raises and leaves the row.
  Integer Row() const { return FRow; }
  void SetRow(Integer Value);
  // The sort column and direction; the headers show them at once, sorted yet or not.
  Integer Column() const { return FColumn; }
  void SetColumn(Integer Value);
  TSortDirection Direction() const { return FDirection; }
  void SetDirection(TSortDirection Value);
  TSortDirection InitSortDirection() const { return FInitSortDirection; }
  void SetInitSortDirection(TSortDirection Value) { FInitSortDirection = Value; }
  bool UndoSort() const { return FUndoSort; }
  void SetUndoSort(bool Value) { FUndoSort = Value; }
  bool SortFixedCols() const { return FSortFixedCols; }
  void SetSortFixedCols(bool Value) { FSortFixedCols = Value; }
  // A sort exchanges only the sort column's cells, not whole rows.
  bool SingleColumn() const { return FSingleColumn; }
  void SetSingleColumn(bool Value) { FSingleColumn = Value; }
  // Ties on the sort column are broken by the columns after it.
  bool Full() const { return FFull; }
  void SetFull(bool Value) { FFull = Value; }
  // Empty texts go first or last (BlankPos) whatever the direction.
  bool IgnoreBlanks() const { return FIgnoreBlanks; }
  void SetIgnoreBlanks(bool Value) { FIgnoreBlanks = Value; }
  TSortBlankPosition BlankPos() const { return FBlankPos; }
  void SetBlankPos(TSortBlankPosition Value) { FBlankPos = Value; }
  // Each column's compare style is found from its texts.
  bool AutoFormat() const { return FAutoFormat; }
  void SetAutoFormat(bool Value) { FAutoFormat = Value; }
  bool IgnoreCase() const { return FIgnoreCase; }
  void SetIgnoreCase(bool Value) { FIgnoreCase = Value; }
  // Compare the display texts rather than the stored ones.
  bool SortOnVirtualCells() const { return FSortOnVirtualCells; }
  void SetSortOnVirtualCells(bool Value) { FSortOnVirtualCells = Value; }
  // Column 0 keeps its texts in place while the rows move (with a fixed column).
  bool NormalCellsOnly() const { return FNormalCellsOnly; }
  void SetNormalCellsOnly(bool Value) { FNormalCellsOnly = Value; }
  // Header clicks build an order of several columns; the key that adds a column to it.
  bool IndexShow() const { return FIndexShow; }
  void SetIndexShow(bool Value);
  TIndexSortKey IndexSortKey() const { return FIndexSortKey; }
  void SetIndexSortKey(TIndexSortKey Value) { FIndexSortKey = Value; }
  // "d2", "u-1" or "i;u1;d3"; loading sorts the grid. A one-character text raises EVurAzurError.
  String SaveToString() const;
  void LoadFromString(const String& Value);
  void ToggleDirection() { SetDirection(FDirection == sdAscending ? sdDescending : sdAscending); }
  // The grid unsorted: no sort column and no sort order (the rows stay where they are).
  void Remove();
  // Grouping sorts on the group column first.
  bool AutoSortForGrouping() const { return FAutoSortForGrouping; }
  void SetAutoSortForGrouping(bool Value) { FAutoSortForGrouping = Value; }
  // A header click splits the merged blocks before it sorts and merges the grid's
  // MergedColumns again after.
  bool AutoColumnMerge() const { return FAutoColumnMerge; }
  void SetAutoColumnMerge(bool Value) { FAutoColumnMerge = Value; }
  // The sorted column's header face; a change repaints the header row.
  TColor HeaderColor() const { return FHeaderColor; }
  void SetHeaderColor(TColor Value);
  TColor HeaderColorTo() const { return FHeaderColorTo; }
  void SetHeaderColorTo(TColor Value);
  TColor HeaderMirrorColor() const { return FHeaderMirrorColor; }
  void SetHeaderMirrorColor(TColor Value);
  TColor HeaderMirrorColorTo() const { return FHeaderMirrorColorTo; }
  void SetHeaderMirrorColorTo(TColor Value);
  // The background of the sort order's number in the headers of a multi-column sort.
  TColor IndexColor() const { return FIndexColor; }
  void SetIndexColor(TColor Value);
  // Pictures that replace the drawn arrows (copied; empty ones leave the arrows).
  TBitmap* UpGlyph() const { return FUpGlyph.get(); }
  void SetUpGlyph(TBitmap* Value);
  TBitmap* DownGlyph() const { return FDownGlyph.get(); }
  void SetDownGlyph(TBitmap* Value);
  TBitmap* IndexUpGlyph() const { return FIndexUpGlyph.get(); }
  void SetIndexUpGlyph(TBitmap* Value);
  TBitmap* IndexDownGlyph() const { return FIndexDownGlyph.get(); }
  void SetIndexDownGlyph(TBitmap* Value);

 private:
  void SetHeaderLook(TColor& Field, TColor Value);
  void GlyphsChanged();
  TRavUvuzovOvaz* FGrid = nullptr;
  TColor FHeaderColor = clNone, FHeaderColorTo = clNone, FHeaderMirrorColor = clNone, FHeaderMirrorColorTo = clNone;
  TColor FIndexColor = clYellow;
  std::unique_ptr<TBitmap> FUpGlyph, FDownGlyph, FIndexUpGlyph, FIndexDownGlyph;
  bool FAutoColumnMerge = false;
  bool FFull = true;
  bool FIgnoreBlanks = false;
  TSortBlankPosition FBlankPos = blFirst;
  bool FAutoFormat = true;
  bool FIgnoreCase = false;
  bool FSortOnVirtualCells = true;
  bool FNormalCellsOnly = false;
  bool FIndexShow = false;
  TIndexSortKey FIndexSortKey = ikShift;
  bool FShow = false;
  Integer FRow = 0;
  Integer FColumn = -1;
  TSortDirection FDirection = sdAscending;
  TSortDirection FInitSortDirection = sdAscending;
  bool FUndoSort = false;
  bool FSortFixedCols = false;
  bool FSingleColumn = false;
  bool FAutoSortForGrouping = true;
};

class TBalloonSettings : public TPersistent {
  TESSOR_CLASS(TBalloonSettings, TPersistent)
 public:
  TBalloonSettings() = default;
  // Copies colours, delays and Enable; Transparency stays.
  void Assign(TPersistent* Source) override;
  bool Init() const { return FInit; }
  void SetInit(bool Value) { FInit = Value; }
  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor Value) { FBackgroundColor = Value; }
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor Value) { FTextColor = Value; }
  Integer ReshowDelay() const { return FReshowDelay; }
  void SetReshowDelay(Integer Value) { FReshowDelay = Value; }
  Integer InitialDelay() const { return FInitialDelay; }
  void SetInitialDelay(Integer Value) { FInitialDelay = Value; }
  Integer AutoHideDelay() const { return FAutoHideDelay; }
  void SetAutoHideDelay(Integer Value) { FAutoHideDelay = Value; }
  Byte Transparency() const { return FTransparency; }
  void SetTransparency(Byte Value) { FTransparency = Value; }
  bool Enable() const { return FEnable; }
  // Always notifies, changed or not.
  void SetEnable(bool Value);
  TNotifyEvent OnEnableChange;

 private:
  bool FInit = false;
  TColor FBackgroundColor = clNone;
  TColor FTextColor = clNone;
  Integer FReshowDelay = -1;
  Integer FInitialDelay = -1;
  Integer FAutoHideDelay = -1;
  Byte FTransparency = 0;
  bool FEnable = false;
};

class TDragScrollDelays : public TPersistent {
  TESSOR_CLASS(TDragScrollDelays, TPersistent)
 public:
  TDragScrollDelays() = default;
  void Assign(TPersistent* Source) override;
  Integer InitialDelay() const { return FInitialDelay; }
  void SetInitialDelay(Integer Value) { FInitialDelay = Value; }
  Integer RepeatDelay() const { return FRepeatDelay; }
  void SetRepeatDelay(Integer Value) { FRepeatDelay = Value; }

 private:
  Integer FInitialDelay = 1000;
  Integer FRepeatDelay = 250;
};

class TDragScrollMargins : public TPersistent {
  TESSOR_CLASS(TDragScrollMargins, TPersistent)
 public:
  TDragScrollMargins() = default;
  void Assign(TPersistent* Source) override;
  Integer TopMargin() const { return FTopMargin; }
  void SetTopMargin(Integer Value) { FTopMargin = Value; }
  Integer BottomMargin() const { return FBottomMargin; }
  void SetBottomMargin(Integer Value) { FBottomMargin = Value; }
  Integer LeftMargin() const { return FLeftMargin; }
  void SetLeftMargin(Integer Value) { FLeftMargin = Value; }
  Integer RightMargin() const { return FRightMargin; }
  void SetRightMargin(Integer Value) { FRightMargin = Value; }

 private:
  Integer FTopMargin = 50, FBottomMargin = 50, FLeftMargin = 50, FRightMargin = 50;
};

class TDragScrollOptions : public TPersistent {
  TESSOR_CLASS(TDragScrollOptions, TPersistent)
 public:
  TDragScrollOptions();
  ~TDragScrollOptions() override;
  void Assign(TPersistent* Source) override;
  bool Active() const { return FActive; }
  void SetActive(bool Value) { FActive = Value; }
  TDragScrollDelays* Delays() const { return FDelays.get(); }
  void SetDelays(TDragScrollDelays* Value) { FDelays->Assign(Value); }
  TDragScrollMargins* Margins() const { return FMargins.get(); }
  void SetMargins(TDragScrollMargins* Value) { FMargins->Assign(Value); }

 private:
  bool FActive = false;
  std::unique_ptr<TDragScrollDelays> FDelays;
  std::unique_ptr<TDragScrollMargins> FMargins;
};

// Published properties and classes of these objects (called by the grid unit's start-up).
void RegisterInputSettingsProps();
void RegisterInputSettingsClasses();
void UnRegisterInputSettingsClasses();
