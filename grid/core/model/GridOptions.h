// The grid's settings objects, published as sub-properties and streamed with the grid:
// TNavigation (keyboard, advancing, clipboard), TMouseActions (mouse behaviour), TSyncGrid
// (following another grid), TBands (alternating row colours), TFocusHelper, TFloatingFooter (the
// last row as a calculated footer) and TShowModified (marking edited rows). Each copies itself
// with Assign from an object of its own class only.
#pragma once

#include <functional>
#include <memory>

#include "platform/classes/Object.h"
#include "platform/classes/Lists.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Colors.h"
#include "platform/ui/lists/Grids.h"

// The grid is only named here: the classes below hold and pass pointers to it. That spares an
// include of the grid's own header and lets a grid header include this one without a cycle.
class TRavUvuzovOvaz;

// Wherever a class below has a field of one of these enumerations, the field starts at the first
// value listed, so that value is the behaviour of a grid nobody has configured.
TESSOR_ENUM(TAdvanceDirection, adLeftRight, adTopBottom)
TESSOR_ENUM(TClipboardPasteAction, paReplace, paInsert)
TESSOR_ENUM(TClipOperation, coCut, coCopy)
TESSOR_ENUM(TInsertPosition, pInsertBefore, pInsertAfter)
TESSOR_ENUM(TCursorAdvance, caDefault, caSnake, caLoop)
TESSOR_ENUM(THomeEndAction, heFirstLastColumn, heFirstLastRow, heFirstLastCell)
TESSOR_ENUM(TGridFixedCellEdit, fceNone, fceDblClick, fceLeftClick, fceRightClick)
TESSOR_ENUM(TGridFixedCellEditor, fceEdit, fceComboEdit, fceComboList)
TESSOR_ENUM(TWheelAction, waMoveSelection, waScroll)
TESSOR_ENUM(TFooterStyle, fsFixedLastRow, fsColumnPreview, fsCustomPreview, fsCustomPaint)

using TCalcFooterEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, String& Value)>;

// A boolean option with its field, getter and plain setter.
#define TESSOR_GRID_OPTION(Name, Default)            \
 public:                                             \
  bool Name() const { return F##Name; }              \
  void Set##Name(bool Value) { F##Name = Value; }    \
                                                     \
 private:                                            \
  bool F##Name = Default;

// The options made by the macro are plain flags: their setters neither raise OnChange nor touch
// another option. A setter declared below without a body may do more than store, so look at its
// definition before treating it as a plain store.
class TNavigation : public TPersistent {
  TESSOR_CLASS(TNavigation, TPersistent)
  TESSOR_GRID_OPTION(AllowInsertRow, false)
  TESSOR_GRID_OPTION(AllowDeleteRow, false)
  TESSOR_GRID_OPTION(AlwaysEdit, false)
  TESSOR_GRID_OPTION(AdvanceOnEnter, false)
  TESSOR_GRID_OPTION(AdvanceOnEnterLoop, true)
  TESSOR_GRID_OPTION(AdvanceAutoEdit, true)
  TESSOR_GRID_OPTION(TabToNextAtEnd, false)
  TESSOR_GRID_OPTION(AutoGotoWhenSorted, false)
  TESSOR_GRID_OPTION(AutoGotoIncremental, false)
  TESSOR_GRID_OPTION(AutoComboDropSize, false)
  TESSOR_GRID_OPTION(AllowClipboardShortCuts, false)
  TESSOR_GRID_OPTION(AllowCtrlEnter, true)
  TESSOR_GRID_OPTION(AllowSmartClipboard, false)
  TESSOR_GRID_OPTION(AllowRTFClipboard, false)
  TESSOR_GRID_OPTION(AllowFmtClipboard, false)
  TESSOR_GRID_OPTION(AllowClipboardAlways, false)
  TESSOR_GRID_OPTION(AllowClipboardRowGrow, true)
  TESSOR_GRID_OPTION(AllowClipboardColGrow, true)
  TESSOR_GRID_OPTION(CopyHTMLTagsToClipboard, true)
  TESSOR_GRID_OPTION(AppendOnArrowDown, false)
  TESSOR_GRID_OPTION(EditSelectAll, true)
  TESSOR_GRID_OPTION(CursorWalkEditor, false)
  TESSOR_GRID_OPTION(CursorWalkAlwaysEdit, true)
  TESSOR_GRID_OPTION(MoveRowOnSort, false)
  TESSOR_GRID_OPTION(KeepScrollOnSort, false)
  TESSOR_GRID_OPTION(MoveScrollOnly, false)
  TESSOR_GRID_OPTION(SkipFixedCells, true)
  TESSOR_GRID_OPTION(LeftRightRowSelect, true)
  TESSOR_GRID_OPTION(ImproveMaskSel, false)
  TESSOR_GRID_OPTION(KeepHorizScroll, false)
  TESSOR_GRID_OPTION(LineFeedOnEnter, false)
  TESSOR_GRID_OPTION(SkipDisabledRows, true)
  TESSOR_GRID_OPTION(ComboGetUpDown, true)
 public:
  // Each macro line ends in a private section, which is why a public: stands just above. A member
  // placed directly after a macro line without one would be private.
  TNavigation() = default;
  // The macro generates a field, a getter and a setter but no copying, so an option added above
  // travels to another grid only once Assign copies it too.
  void Assign(TPersistent* Source) override;
  bool AdvanceInsert() const { return FAdvanceInsert; }
  void SetAdvanceInsert(bool Value);
  // Switching it on also switches AdvanceOnEnter on.
  bool AdvanceAuto() const { return FAdvanceAuto; }
  void SetAdvanceAuto(bool Value);
  TAdvanceDirection AdvanceDirection() const { return FAdvanceDirection; }
  void SetAdvanceDirection(TAdvanceDirection Value);
  // Kept apart from AdvanceDirection, so the two directions can differ. Storing this one raises no
  // OnChange.
  TAdvanceDirection TabAdvanceDirection() const { return FTabAdvanceDirection; }
  void SetTabAdvanceDirection(TAdvanceDirection Value) { FTabAdvanceDirection = Value; }
  TClipboardPasteAction ClipboardPasteAction() const { return FClipboardPasteAction; }
  // Takes effect when the option is next read, since nothing is notified. The same holds for the
  // insert position, cursor advance and Home/End setters that follow.
  void SetClipboardPasteAction(TClipboardPasteAction Value) { FClipboardPasteAction = Value; }
  TInsertPosition InsertPosition() const { return FInsertPosition; }
  void SetInsertPosition(TInsertPosition Value) { FInsertPosition = Value; }
  TCursorAdvance CursorAdvance() const { return FCursorAdvance; }
  void SetCursorAdvance(TCursorAdvance Value) { FCursorAdvance = Value; }
  THomeEndAction HomeEndKey() const { return FHomeEndKey; }
  void SetHomeEndKey(THomeEndAction Value) { FHomeEndKey = Value; }
  // Empty until an owner assigns a handler, so test it before calling.
  TNotifyEvent OnChange;

 private:
  bool FAdvanceInsert = false;
  // Write this through SetAdvanceAuto even inside the class: storing the field directly would
  // leave AdvanceOnEnter as it was.
  bool FAdvanceAuto = false;
  TAdvanceDirection FAdvanceDirection = adLeftRight;
  TAdvanceDirection FTabAdvanceDirection = adLeftRight;
  TClipboardPasteAction FClipboardPasteAction = paReplace;
  TInsertPosition FInsertPosition = pInsertBefore;
  TCursorAdvance FCursorAdvance = caDefault;
  THomeEndAction FHomeEndKey = heFirstLastColumn;
};

// This class holds no pointer to a grid. It asks its owner through OnIsDesigning and reports back
// through OnChange, OnInvalidate and OnEditDisable, so an object without handlers works on its own
// but reaches no grid.
class TMouseActions : public TPersistent {
  TESSOR_CLASS(TMouseActions, TPersistent)
  TESSOR_GRID_OPTION(AllColumnSize, false)
  TESSOR_GRID_OPTION(AllRowSize, false)
  TESSOR_GRID_OPTION(AllSelect, false)
  TESSOR_GRID_OPTION(ColSelect, false)
  TESSOR_GRID_OPTION(RowSelect, false)
  TESSOR_GRID_OPTION(CaretPositioning, false)
  TESSOR_GRID_OPTION(NoAutoRangeScroll, false)
  TESSOR_GRID_OPTION(NoScrollOnPartialRow, false)
  TESSOR_GRID_OPTION(NodeAllExpandContract, false)
  TESSOR_GRID_OPTION(MoveRowOnNodeClick, false)
  TESSOR_GRID_OPTION(SelectOnRightClick, false)
  TESSOR_GRID_OPTION(AutoSizeColOnDblClick, true)
  TESSOR_GRID_OPTION(CheckAllCheck, false)
  TESSOR_GRID_OPTION(DirectComboClose, false)
  TESSOR_GRID_OPTION(DirectComboDrop, false)
  TESSOR_GRID_OPTION(DirectDateDrop, false)
  TESSOR_GRID_OPTION(DirectDateClose, false)
  TESSOR_GRID_OPTION(DirectEdit, false)
  TESSOR_GRID_OPTION(DisjunctRowSelectNoCtrl, false)
  TESSOR_GRID_OPTION(PreciseCheckBoxCheck, false)
  TESSOR_GRID_OPTION(PreciseNodeClick, true)
  TESSOR_GRID_OPTION(RangeSelectAndEdit, false)
  TESSOR_GRID_OPTION(RowSelectPersistent, false)
  TESSOR_GRID_OPTION(SizeFixedCol, false)
  TESSOR_GRID_OPTION(SizeFixedRow, false)
 public:
  TMouseActions();
  ~TMouseActions() override;
  void Assign(TPersistent* Source) override;
  // At design time switching one of the three disjunct modes on switches the other two off.
  bool DisjunctRowSelect() const { return FDisjunctRowSelect; }
  // The three modes are separate flags and not one enumeration, so the types do not rule out
  // combinations; code that reads them should be ready for more than one being on.
  void SetDisjunctRowSelect(bool Value);
  bool DisjunctColSelect() const { return FDisjunctColSelect; }
  void SetDisjunctColSelect(bool Value);
  bool DisjunctCellSelect() const { return FDisjunctCellSelect; }
  void SetDisjunctCellSelect(bool Value);
  // Also switches disjunct row selection and CheckAllCheck on.
  bool HotmailRowSelect() const { return FHotmailRowSelect; }
  // While this is on, the grid's DoGetAlignment centres column 0 before the application's
  // alignment event is asked.
  void SetHotmailRowSelect(bool Value);
  bool EditOnDblClickOnly() const { return FEditOnDblClickOnly; }
  void SetEditOnDblClickOnly(bool Value);
  TGridFixedCellEdit FixedRowsEdit() const { return FFixedRowsEdit; }
  void SetFixedRowsEdit(TGridFixedCellEdit Value) { FFixedRowsEdit = Value; }
  TGridFixedCellEdit FixedColsEdit() const { return FFixedColsEdit; }
  void SetFixedColsEdit(TGridFixedCellEdit Value) { FFixedColsEdit = Value; }
  // The editor of a fixed cell (header row, header column) and the items of its combo.
  TGridFixedCellEditor FixedRowsEditor() const { return FFixedRowsEditor; }
  // Rows and columns each have their own editor kind, while the combo items below are one list
  // shared by both.
  void SetFixedRowsEditor(TGridFixedCellEditor Value) { FFixedRowsEditor = Value; }
  TGridFixedCellEditor FixedColsEditor() const { return FFixedColsEditor; }
  void SetFixedColsEditor(TGridFixedCellEditor Value) { FFixedColsEditor = Value; }
  // The list stays owned by this object. Callers may read or fill it but must not delete it, nor
  // keep the pointer beyond the life of the settings.
  TStrings* FixedComboValues() const { return FFixedComboValues.get(); }
  void SetFixedComboValues(TStrings* Value);
  TWheelAction WheelAction() const { return FWheelAction; }
  // A change notifies.
  void SetWheelAction(TWheelAction Value) {
    // Setting the current value again ends here, so a handler that writes the same action back
    // cannot start an endless round of notifications.
    if (FWheelAction == Value) return;
    // Stored before the handler runs, so a handler that reads WheelAction already sees the new
    // value.
    FWheelAction = Value;
    if (OnChange) OnChange(this);
  }
  Integer WheelIncrement() const { return FWheelIncrement; }
  // Takes any number without a range check or a notification; 0 is what it starts with, so the
  // code that reads it has to give zero and negative values a meaning.
  void SetWheelIncrement(Integer Value) { FWheelIncrement = Value; }
  TNotifyEvent OnChange;
  TNotifyEvent OnInvalidate;
  TNotifyEvent OnEditDisable;
  // The owner tells whether it is being designed (False when unset).
  std::function<void(TObject* Sender, bool& Designing)> OnIsDesigning;

 private:
  // Wraps the OnIsDesigning callback, which answers through its bool reference, so that the
  // setters need not deal with an unset handler themselves.
  bool Designing();
  bool FDisjunctRowSelect = false;
  bool FDisjunctColSelect = false;
  bool FDisjunctCellSelect = false;
  bool FHotmailRowSelect = false;
  bool FEditOnDblClickOnly = false;
  TGridFixedCellEdit FFixedRowsEdit = fceNone;
  TGridFixedCellEdit FFixedColsEdit = fceNone;
  TGridFixedCellEditor FFixedRowsEditor = fceEdit, FFixedColsEditor = fceEdit;
  // The unique_ptr makes the object impossible to copy member by member; settings pass from one
  // object to another through Assign.
  std::unique_ptr<TStringList> FFixedComboValues;
  TWheelAction FWheelAction = waMoveSelection;
  Integer FWheelIncrement = 0;
};

// Both grid pointers are borrowed: this class deletes neither the owner nor the grid that is
// followed. The followed grid therefore has to be cleared or replaced before it is destroyed. All
// six flags start off, so naming a grid does not by itself select anything to be followed.
class TSyncGrid : public TPersistent {
  TESSOR_CLASS(TSyncGrid, TPersistent)
  TESSOR_GRID_OPTION(ScrollVertical, false)
  TESSOR_GRID_OPTION(ScrollHorizontal, false)
  TESSOR_GRID_OPTION(SelectionRow, false)
  TESSOR_GRID_OPTION(SelectionColumn, false)
  TESSOR_GRID_OPTION(MoveRow, false)
  TESSOR_GRID_OPTION(MoveColumn, false)
 public:
  // The owner is fixed at construction and has no setter. It may be null, as the default argument
  // shows, so code that uses it must allow for that.
  explicit TSyncGrid(TRavUvuzovOvaz* AOwner = nullptr) : FOwner(AOwner) {}
  void Assign(TPersistent* Source) override;
  // Null until SetGrid has stored a grid, which is the state of a grid that follows no other.
  TRavUvuzovOvaz* Grid() const { return FGrid; }
  // The owning grid itself is ignored.
  void SetGrid(TRavUvuzovOvaz* Value);

 private:
  TRavUvuzovOvaz* FOwner;
  TRavUvuzovOvaz* FGrid = nullptr;
};

// The two lengths together form the repeating period of rows, and RowColor places a row within it.
// Header rows are left out by the caller, because the index passed in counts from the first normal
// row.
class TBands : public TPersistent {
  TESSOR_CLASS(TBands, TPersistent)
 public:
  TBands() = default;
  void Assign(TPersistent* Source) override;
  // Separate from Print, so bands on screen and bands on paper are two independent flags.
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  TColor PrimaryColor() const { return FPrimaryColor; }
  void SetPrimaryColor(TColor Value);
  Integer PrimaryLength() const { return FPrimaryLength; }
  void SetPrimaryLength(Integer Value);
  TColor SecondaryColor() const { return FSecondaryColor; }
  void SetSecondaryColor(TColor Value);
  Integer SecondaryLength() const { return FSecondaryLength; }
  void SetSecondaryLength(Integer Value);
  bool Print() const { return FPrint; }
  void SetPrint(bool Value);
  // The band colour of a normal row (counted from the first normal row); clNone without a
  // period (both lengths 0).
  TColor RowColor(Integer NormalRowIndex) const;
  TNotifyEvent OnChange;

 private:
  void Changed();
  // One template serves the colour, length and flag fields. Field and Value must deduce to the
  // same T, so an Integer passed for a bool field does not compile. The body is not in the header,
  // so it can be used only where the source file defines it.
  template <class T>
  void Store(T& Field, T Value);
  bool FActive = false;
  TColor FPrimaryColor = clInfoBk;
  // With this and SecondaryLength both at 1, the period is two rows: one in each colour. Lengths
  // of 2 and 3 would make it five rows.
  Integer FPrimaryLength = 1;
  TColor FSecondaryColor = clWindow;
  Integer FSecondaryLength = 1;
  bool FPrint = false;
};

// Carries a single flag and has no OnChange, so switching it notifies nobody; whoever changes it
// at run time has to ask for a repaint.
class TFocusHelper : public TPersistent {
  TESSOR_CLASS(TFocusHelper, TPersistent)
  TESSOR_GRID_OPTION(Enabled, false)
 public:
  TFocusHelper() = default;
  void Assign(TPersistent* Source) override;
};

// Holds the footer's settings, not its window. The window is a TFooterPanel, which reads Visible,
// PanelHeight and ShowHint from here each time its handle is created, and reports its clicks as
// clicks in the grid's last row.
class TFloatingFooter : public TPersistent {
  TESSOR_CLASS(TFloatingFooter, TPersistent)
  TESSOR_GRID_OPTION(EnableCalculation, true)
  TESSOR_GRID_OPTION(CalculateHiddenRows, true)
 public:
  // A null owner gives a settings object without a grid, useful only as a source or target of
  // Assign, so methods that reach for the grid have to test the pointer first.
  explicit TFloatingFooter(TRavUvuzovOvaz* AOwner = nullptr) : FOwner(AOwner) {}
  void Assign(TPersistent* Source) override;
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  TFooterStyle FooterStyle() const { return FFooterStyle; }
  void SetFooterStyle(TFooterStyle Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  Integer Column() const { return FColumn; }
  void SetColumn(Integer Value);
  String CustomTemplate() const { return FCustomTemplate; }
  void SetCustomTemplate(const String& Value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  bool ShowHint() const { return FShowHint; }
  // Also lets the footer's panel show its hints (asked of the grid's OnGridHint).
  void SetShowHint(bool Value);
  // The strip's height: the grid's default row height, or what code sets after it.
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value);
  // The footer's panel leaves the footer's top line to the grid.
  Integer PanelHeight() const { return FHeight > 0 ? FHeight - 1 : 0; }
  // Repaints the strip.
  void Invalidate();
  // The handler answers by writing to Value, which arrives by reference. The column comes before
  // the row here, while several of the grid's cell events, such as OnGetCellColor, take the row
  // first.
  TCalcFooterEvent OnCalcFooter;

 private:
  void UpdatePanel();
  TRavUvuzovOvaz* FOwner;
  bool FVisible = false;
  TFooterStyle FFooterStyle = fsFixedLastRow;
  TColor FColor = clBtnFace;
  Integer FColumn = 0;
  String FCustomTemplate;
  TColor FBorderColor = clNone;
  bool FShowHint = false;
  // The starting 22 gives a PanelHeight of 21, one pixel being left to the grid's line. A height
  // of 0 gives 0 and not -1, so a collapsed footer never asks for a negative size.
  Integer FHeight = 22;
};

// Like TBands it knows no grid and has only OnChange to make a new setting visible, so its owner
// must attach a handler.
class TShowModified : public TPersistent {
  TESSOR_CLASS(TShowModified, TPersistent)
 public:
  TShowModified() = default;
  void Assign(TPersistent* Source) override;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TNotifyEvent OnChange;

 private:
  bool FEnabled = false;
  TColor FColor = clYellow;
};

#undef TESSOR_GRID_OPTION

// Published properties of the settings objects (called by the grid unit's start-up).
void RegisterGridOptionProps();

// Grouping settings the cell operations read (the grouping of rows itself keeps the rest).
class TGrouping : public TPersistent {
  TESSOR_CLASS(TGrouping, TPersistent)
 public:
  // There is no OnChange in this class and its setters only store. A changed setting shows at the
  // next repaint or regrouping, which the caller has to bring about.
  TGrouping() = default;
  void Assign(TPersistent* Source) override;
  bool AutoCheckGroup() const { return FAutoCheckGroup; }
  void SetAutoCheckGroup(bool Value) { FAutoCheckGroup = Value; }
  bool AutoSelectGroup() const { return FAutoSelectGroup; }
  void SetAutoSelectGroup(bool Value) { FAutoSelectGroup = Value; }
  // A group's header shows its number of data rows in column 1: " (n)", or formatted with
  // GroupCountFormat (one integer) when that is set.
  bool ShowGroupCount() const { return FShowGroupCount; }
  void SetShowGroupCount(bool Value) { FShowGroupCount = Value; }
  // Returned by reference to the field: it is valid as long as this object lives and changes with
  // the next SetGroupCountFormat. Copy it to keep the old text.
  const String& GroupCountFormat() const { return FGroupCountFormat; }
  void SetGroupCountFormat(const String& Value) { FGroupCountFormat = Value; }
  // A summary row follows each group; header and summary rows merged over the text columns.
  bool Summary() const { return FSummary; }
  void SetSummary(bool Value) { FSummary = Value; }
  bool MergeHeader() const { return FMergeHeader; }
  void SetMergeHeader(bool Value) { FMergeHeader = Value; }
  bool MergeSummary() const { return FMergeSummary; }
  void SetMergeSummary(bool Value) { FMergeSummary = Value; }
  // Row colours of header and summary rows; clNone leaves the row's own colours.
  TColor HeaderColor() const { return FHeaderColor; }
  void SetHeaderColor(TColor Value) { FHeaderColor = Value; }
  TColor HeaderColorTo() const { return FHeaderColorTo; }
  void SetHeaderColorTo(TColor Value) { FHeaderColorTo = Value; }
  TColor HeaderTextColor() const { return FHeaderTextColor; }
  void SetHeaderTextColor(TColor Value) { FHeaderTextColor = Value; }
  TColor SummaryColor() const { return FSummaryColor; }
  void SetSummaryColor(TColor Value) { FSummaryColor = Value; }
  TColor SummaryColorTo() const { return FSummaryColorTo; }
  void SetSummaryColorTo(TColor Value) { FSummaryColorTo = Value; }
  TColor SummaryTextColor() const { return FSummaryTextColor; }
  void SetSummaryTextColor(TColor Value) { FSummaryTextColor = Value; }
  bool HeaderUnderline() const { return FHeaderUnderline; }
  // Read by the grid's DoGetCellBorder, which gives node rows a bottom border in the columns after
  // column 0.
  void SetHeaderUnderline(bool Value) { FHeaderUnderline = Value; }
  TColor HeaderLineColor() const { return FHeaderLineColor; }
  void SetHeaderLineColor(TColor Value) { FHeaderLineColor = Value; }
  Integer HeaderLineWidth() const { return FHeaderLineWidth; }
  void SetHeaderLineWidth(Integer Value) { FHeaderLineWidth = Value; }
  bool SummaryLine() const { return FSummaryLine; }
  // The counterpart for summary rows: DoGetCellBorder draws their line at the top of the cell, and
  // only when the row was not already treated as an underlined header.
  void SetSummaryLine(bool Value) { FSummaryLine = Value; }
  TColor SummaryLineColor() const { return FSummaryLineColor; }
  void SetSummaryLineColor(TColor Value) { FSummaryLineColor = Value; }
  Integer SummaryLineWidth() const { return FSummaryLineWidth; }
  void SetSummaryLineWidth(Integer Value) { FSummaryLineWidth = Value; }

 private:
  bool FAutoCheckGroup = false;
  bool FAutoSelectGroup = false;
  bool FShowGroupCount = false;
  String FGroupCountFormat;
  bool FSummary = false, FMergeHeader = false, FMergeSummary = false;
  TColor FHeaderColor = clNone, FHeaderColorTo = clNone, FHeaderTextColor = clNone;
  TColor FSummaryColor = clNone, FSummaryColorTo = clNone, FSummaryTextColor = clNone;
  bool FHeaderUnderline = false, FSummaryLine = false;
  // Line colours and widths count only while HeaderUnderline or SummaryLine is on. Both start off,
  // so these blue, two-wide lines are not seen until one of them is switched on.
  TColor FHeaderLineColor = clBlue, FSummaryLineColor = clBlue;
  Integer FHeaderLineWidth = 2, FSummaryLineWidth = 2;
};

// A group's own calculation over its data rows FromRow..ToRow (display rows).
using TGroupCalcEvent = std::function<void(TObject* Sender, Integer ACol, Integer FromRow, Integer ToRow, double& Res)>;
