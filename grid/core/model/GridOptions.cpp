/*
 * Implements the grid's option groups, small persistent objects whose setters store a value and,
 * where it matters, tell the grid. Several groups report through events such as OnChange and
 * OnInvalidate, while the floating footer works on the grid and its footer panel directly through
 * FOwner. Each Assign casts its source first and does nothing for null or an object of another
 * class; it then copies through setters where their side effects are wanted and straight into the
 * fields where they would get in the way. The boolean options of navigation and mouse are listed
 * once, in tables of names and member pointers that both Assign and the property registration
 * walk.
 */
#include "grid/core/model/GridOptions.h"

#include <algorithm>

#include "grid/core/model/StringGrid.h"

TESSOR_IMPLEMENT_CLASS(TNavigation, TPersistent)
TESSOR_IMPLEMENT_CLASS(TMouseActions, TPersistent)
TESSOR_IMPLEMENT_CLASS(TSyncGrid, TPersistent)
TESSOR_IMPLEMENT_CLASS(TBands, TPersistent)
TESSOR_IMPLEMENT_CLASS(TFocusHelper, TPersistent)
TESSOR_IMPLEMENT_CLASS(TFloatingFooter, TPersistent)
TESSOR_IMPLEMENT_CLASS(TShowModified, TPersistent)
TESSOR_IMPLEMENT_CLASS(TGrouping, TPersistent)

// ---- TNavigation

namespace {

// The boolean options of the navigation settings, in published order.
struct TBoolOption {
  const char16_t* Name;
  // Getter and setter are member pointers, so one loop can copy or register every option in the
  // table; the call needs an object, as in (s->*o.Get)().
  bool (TNavigation::*Get)() const;
  void (TNavigation::*Set)(bool);
  bool Default;
};

// One name yields the whole entry: NAV(AlwaysEdit, false) gives the text u"AlwaysEdit", the getter
// AlwaysEdit and the setter SetAlwaysEdit. The empty u"" in front makes the joined literal a
// char16_t one. An option can stand here only if its accessors follow this naming.
#define NAV(Name, Def) TBoolOption{u"" #Name, &TNavigation::Name, &TNavigation::Set##Name, Def}
// An entry added here is published by RegisterGridOptionProps and copied by TNavigation::Assign
// without further code. Assign calls the setters in this order, so a setter that changes another
// option, as SetAdvanceAuto does, acts on what the earlier entries have left.
const TBoolOption NavigationOptions[] = {
    NAV(AllowInsertRow, false),       NAV(AllowDeleteRow, false),         NAV(AlwaysEdit, false),
    NAV(AdvanceOnEnter, false),       NAV(AdvanceOnEnterLoop, true),      NAV(AdvanceInsert, false),
    NAV(AdvanceAutoEdit, true),       NAV(AdvanceAuto, false),            NAV(TabToNextAtEnd, false),
    NAV(AutoGotoWhenSorted, false),   NAV(AutoGotoIncremental, false),    NAV(AutoComboDropSize, false),
    NAV(AllowClipboardShortCuts, false), NAV(AllowCtrlEnter, true),       NAV(AllowSmartClipboard, false),
    NAV(AllowRTFClipboard, false),    NAV(AllowFmtClipboard, false),      NAV(AllowClipboardAlways, false),
    NAV(AllowClipboardRowGrow, true), NAV(AllowClipboardColGrow, true),   NAV(CopyHTMLTagsToClipboard, true),
    NAV(AppendOnArrowDown, false),    NAV(EditSelectAll, true),           NAV(CursorWalkEditor, false),
    NAV(CursorWalkAlwaysEdit, true),  NAV(MoveRowOnSort, false),          NAV(KeepScrollOnSort, false),
    NAV(MoveScrollOnly, false),       NAV(SkipFixedCells, true),          NAV(LeftRightRowSelect, true),
    NAV(ImproveMaskSel, false),       NAV(KeepHorizScroll, false),        NAV(LineFeedOnEnter, false),
    NAV(SkipDisabledRows, true),      NAV(ComboGetUpDown, true),
};
#undef NAV

// A second struct of the same shape is needed because a member pointer's type includes its class:
// one to TMouseActions does not fit the fields of TBoolOption.
struct TMouseOption {
  const char16_t* Name;
  bool (TMouseActions::*Get)() const;
  void (TMouseActions::*Set)(bool);
  bool Default;
};
#define MA(Name, Def) TMouseOption{u"" #Name, &TMouseActions::Name, &TMouseActions::Set##Name, Def}
// TMouseActions::Assign picks some of these entries out by name, so renaming one here means
// changing the text compared there too.
const TMouseOption MouseOptions[] = {
    MA(AllColumnSize, false),     MA(AllRowSize, false),         MA(AllSelect, false),
    MA(AutoSizeColOnDblClick, true), MA(CaretPositioning, false), MA(CheckAllCheck, false),
    MA(ColSelect, false),         MA(DirectComboClose, false),   MA(DirectComboDrop, false),
    MA(DirectDateClose, false),   MA(DirectDateDrop, false),     MA(DirectEdit, false),
    MA(DisjunctRowSelect, false), MA(DisjunctColSelect, false),  MA(DisjunctCellSelect, false),
    MA(DisjunctRowSelectNoCtrl, false), MA(EditOnDblClickOnly, false), MA(HotmailRowSelect, false),
    MA(MoveRowOnNodeClick, false), MA(NoAutoRangeScroll, false), MA(NodeAllExpandContract, false),
    MA(NoScrollOnPartialRow, false), MA(PreciseCheckBoxCheck, false), MA(PreciseNodeClick, true),
    MA(RangeSelectAndEdit, false), MA(RowSelect, false),         MA(RowSelectPersistent, false),
    MA(SelectOnRightClick, false), MA(SizeFixedCol, false),      MA(SizeFixedRow, false),
};
#undef MA

}  // namespace

// Copies the booleans through their setters, then the enumerations directly into the fields.
void TNavigation::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TNavigation*>(Source);
  if (!s) return;  // only from its own class
  // KeepScrollOnSort stays as the target had it. SetAdvanceInsert fires OnChange when its value
  // differs, so a handler can be called in the middle of the copy, while the enumerations below
  // still hold their old values.
  for (const TBoolOption& o : NavigationOptions)
    if (std::u16string_view(o.Name) != u"KeepScrollOnSort") (this->*o.Set)((s->*o.Get)());
  // Written to the field, not through SetAdvanceDirection, so a changed direction raises no
  // OnChange here.
  FAdvanceDirection = s->FAdvanceDirection;
  FTabAdvanceDirection = s->FTabAdvanceDirection;
  FClipboardPasteAction = s->FClipboardPasteAction;
  FInsertPosition = s->FInsertPosition;
  FCursorAdvance = s->FCursorAdvance;
  FHomeEndKey = s->FHomeEndKey;
  FAdvanceAuto = s->FAdvanceAuto;
}

// OnChange fires for a real change only; setting the present value again does nothing.
void TNavigation::SetAdvanceInsert(bool Value) {
  if (FAdvanceInsert == Value) return;
  FAdvanceInsert = Value;
  if (OnChange) OnChange(this);
}

// Switching this on brings AdvanceOnEnter with it. Switching it off leaves AdvanceOnEnter as it
// is, so a caller that wants both off has to clear both.
void TNavigation::SetAdvanceAuto(bool Value) {
  FAdvanceAuto = Value;
  if (Value) SetAdvanceOnEnter(true);
}

void TNavigation::SetAdvanceDirection(TAdvanceDirection Value) {
  if (FAdvanceDirection == Value) return;
  FAdvanceDirection = Value;
  if (OnChange) OnChange(this);
}

// ---- TMouseActions

TMouseActions::TMouseActions() : FFixedComboValues(std::make_unique<TStringList>()) {}
// The list is owned by the unique_ptr and goes with this object.
TMouseActions::~TMouseActions() = default;

// The contents go into the object's own list and the pointer passed in is not kept here, so the
// caller still owns its list. Null leaves the present values untouched.
void TMouseActions::SetFixedComboValues(TStrings* Value) {
  if (Value) FFixedComboValues->Assign(Value);
}

// Copies in two ways: the plain options through their setters, the disjunct modes and the settings
// outside the table straight into the fields. The closing OnChange reports the finished state.
void TMouseActions::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TMouseActions*>(Source);
  if (!s) return;
  // Everything but EditOnDblClickOnly, FixedComboValues, HotmailRowSelect and SizeFixedRow.
  for (const TMouseOption& o : MouseOptions) {
    // The view compares the text; comparing the bare pointers would compare addresses.
    std::u16string_view n(o.Name);
    if (n == u"DisjunctRowSelect" || n == u"DisjunctColSelect" || n == u"DisjunctCellSelect" ||
        n == u"HotmailRowSelect" || n == u"EditOnDblClickOnly" || n == u"SizeFixedRow")
      continue;
    (this->*o.Set)((s->*o.Get)());
  }
  // The setters are passed by because at design time each of them clears the other two modes. With
  // row and column both true in the source, SetDisjunctColSelect(true) would switch the row mode
  // just copied off again; written directly, both arrive.
  FDisjunctRowSelect = s->FDisjunctRowSelect;
  FDisjunctColSelect = s->FDisjunctColSelect;
  FDisjunctCellSelect = s->FDisjunctCellSelect;
  FFixedRowsEdit = s->FFixedRowsEdit;
  FFixedColsEdit = s->FFixedColsEdit;
  FFixedRowsEditor = s->FFixedRowsEditor;
  FFixedColsEditor = s->FFixedColsEditor;
  FWheelAction = s->FWheelAction;
  FWheelIncrement = s->FWheelIncrement;
  if (OnChange) OnChange(this);
}

// This object does not know its grid's state and asks through the event. With no handler the
// answer stays false, so the disjunct modes then combine freely.
bool TMouseActions::Designing() {
  bool designing = false;
  if (OnIsDesigning) OnIsDesigning(this, designing);
  return designing;
}

// At design time one disjunct mode excludes the others; in code a program may combine them.
void TMouseActions::SetDisjunctRowSelect(bool Value) {
  // The others are cleared in their fields, not by their setters, so one call raises one OnChange,
  // after all three flags have their final values. Setting false clears nothing else.
  FDisjunctRowSelect = Value;
  if (Value && Designing()) FDisjunctColSelect = FDisjunctCellSelect = false;
  if (OnChange) OnChange(this);
}

// With the row mode on at design time, setting this to true leaves row false, column true and cell
// false; at run time row and column both stay true.
void TMouseActions::SetDisjunctColSelect(bool Value) {
  FDisjunctColSelect = Value;
  if (Value && Designing()) FDisjunctRowSelect = FDisjunctCellSelect = false;
  if (OnChange) OnChange(this);
}

// Same exclusion as the row and column modes, seen from the cell mode. OnChange fires even if the
// value was already set.
void TMouseActions::SetDisjunctCellSelect(bool Value) {
  FDisjunctCellSelect = Value;
  if (Value && Designing()) FDisjunctRowSelect = FDisjunctColSelect = false;
  if (OnChange) OnChange(this);
}

// Switching on pulls in disjunct row selection and CheckAllCheck; switching off leaves both on.
// The row mode goes through its setter, so at design time the column and cell modes are cleared
// too, and its OnChange comes before the repaint request.
void TMouseActions::SetHotmailRowSelect(bool Value) {
  FHotmailRowSelect = Value;
  if (Value) {
    SetDisjunctRowSelect(true);
    SetCheckAllCheck(true);
  }
  if (OnInvalidate) OnInvalidate(this);
}

void TMouseActions::SetEditOnDblClickOnly(bool Value) {
  FEditOnDblClickOnly = Value;
  // Only switching on raises the event; switching off is just stored.
  if (Value && OnEditDisable) OnEditDisable(this);
}

// ---- TSyncGrid

void TSyncGrid::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TSyncGrid*>(Source);
  if (!s) return;
  // SetGrid refuses the target's own grid. If the source is synchronized with the very grid that
  // owns this object, the old partner stays, yet the flags below are still copied.
  SetGrid(s->FGrid);
  SetScrollVertical(s->ScrollVertical());
  SetScrollHorizontal(s->ScrollHorizontal());
  SetSelectionRow(s->SelectionRow());
  SetSelectionColumn(s->SelectionColumn());
  SetMoveRow(s->MoveRow());
  SetMoveColumn(s->MoveColumn());
}

// A grid must not be synchronized with itself, so its own grid is ignored. Null is let through to
// end the link; without the null test, an object with no owner could never clear FGrid.
void TSyncGrid::SetGrid(TRavUvuzovOvaz* Value) {
  if (Value && Value == FOwner) return;
  FGrid = Value;
}

// ---- TBands

void TBands::Changed() {
  if (OnChange) OnChange(this);
}

void TBands::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TBands*>(Source);
  if (!s) return;
  // Fields are written directly and Changed is called once at the end, so a handler sees the
  // complete new set rather than a mix of old and new bands. It is called even if nothing
  // differed.
  FActive = s->FActive;
  FPrimaryColor = s->FPrimaryColor;
  FPrimaryLength = s->FPrimaryLength;
  FSecondaryColor = s->FSecondaryColor;
  FSecondaryLength = s->FSecondaryLength;
  FPrint = s->FPrint;
  Changed();
}

// Switching off must be reported as well, since the bands on screen have to go. Looks changed
// while inactive were stored silently and come into view with this notification.
void TBands::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  Changed();
}

// The looks of the bands repaint only while bands are shown.
template <class T>
void TBands::Store(T& Field, T Value) {
  // An inactive change is kept in the field but raises no event. Print passes through here too, so
  // it notifies under the same condition.
  if (Field == Value) return;
  Field = Value;
  if (FActive) Changed();
}

void TBands::SetPrimaryColor(TColor Value) { Store(FPrimaryColor, Value); }
// Clamped before the comparison: -3 becomes 0, and counts as no change if the length is 0 already.
// RowColor relies on lengths that are not negative.
void TBands::SetPrimaryLength(Integer Value) { Store(FPrimaryLength, std::max(Value, 0)); }
void TBands::SetSecondaryColor(TColor Value) { Store(FSecondaryColor, Value); }
void TBands::SetSecondaryLength(Integer Value) { Store(FSecondaryLength, std::max(Value, 0)); }
void TBands::SetPrint(bool Value) { Store(FPrint, Value); }

// Maps a row index to its band colour. With lengths 2 and 3 the period is 5: rows 0 and 1 are
// primary, 2 to 4 secondary, and row 7 gives 2, so secondary. It does not look at FActive; that is
// left to the caller.
TColor TBands::RowColor(Integer NormalRowIndex) const {
  Integer period = FPrimaryLength + FSecondaryLength;
  // With both lengths 0 there is no band, and the remainder below would divide by zero. If only
  // one length is 0, the other colour fills every row.
  if (period <= 0) return clNone;
  // The remainder takes the sign of the index in C++, so the period is added and reduced again:
  // with period 5, row -1 gives -1, then 4, the last row of the band before.
  Integer m = ((NormalRowIndex % period) + period) % period;
  return m < FPrimaryLength ? FPrimaryColor : FSecondaryColor;
}

// ---- TFocusHelper, TFloatingFooter, TShowModified

void TFocusHelper::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TFocusHelper*>(Source)) SetEnabled(s->Enabled());
}

void TFloatingFooter::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TFloatingFooter*>(Source);
  if (!s) return;
  // The two calculation settings go through their setters, while style, colour, column and
  // template are written silently and shown by the Invalidate at the end.
  SetEnableCalculation(s->EnableCalculation());
  SetCalculateHiddenRows(s->CalculateHiddenRows());
  // Must be taken before the style is overwritten in the next statement. The style in turn must be
  // in place before SetVisible, which reads it to decide on the fixed footer.
  const bool restyled = FFooterStyle != s->FFooterStyle;
  FFooterStyle = s->FFooterStyle;
  FColor = s->FColor;
  FColumn = s->FColumn;
  FCustomTemplate = s->FCustomTemplate;
  SetShowHint(s->FShowHint);
  SetVisible(s->FVisible);
  // Another style while shown moves the totals row into the strip or out of it, as showing the
  // strip does: the grid is laid out and painted again.
  if (restyled && FOwner) {
    // SetVisible returns early when the visibility is unchanged, so a new style alone would never
    // reach the grid without this. The count is 1 only for a visible strip with the style
    // fsFixedLastRow, otherwise 0.
    FOwner->SetFixedFooters(FVisible && FFooterStyle == fsFixedLastRow ? 1 : 0);
    UpdatePanel();
  }
  Invalidate();
}

void TFloatingFooter::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  if (FOwner) {
    // The totals row shown in the strip is the grid's fixed footer: whatever counts the normal
    // rows leaves it out.
    FOwner->SetFixedFooters(FVisible && FFooterStyle == fsFixedLastRow ? 1 : 0);
    // The last row is brought back before UpdateFooter runs; UpdatePanel below then hides it again
    // if the strip is to show it. Without a footer panel UpdatePanel returns early and the row
    // stays in the grid.
    FOwner->SetHideLastRow(false);
    FOwner->UpdateFooter();
  }
  UpdatePanel();
}

void TFloatingFooter::SetFooterStyle(TFooterStyle Value) {
  FFooterStyle = Value;
  if (FOwner) {
    // Both conditions count: choosing fsFixedLastRow while the strip is hidden must not hide the
    // last row, as it would then show nowhere.
    FOwner->SetHideLastRow(FVisible && FFooterStyle == fsFixedLastRow);
    FOwner->Invalidate();
  }
  Invalidate();
}

// Brings the panel and the hidden last row in line with FVisible and FFooterStyle. It does nothing
// until there is both an owner and a footer panel.
void TFloatingFooter::UpdatePanel() {
  if (!FOwner || !FOwner->FooterPanel()) return;
  TCustomPanel* p = FOwner->FooterPanel();
  // The height stays as set: the grid gives it each new default row height, code may set
  // another.
  p->SetHeight(FVisible ? PanelHeight() : 0);
  p->SetVisible(FVisible);
  // The totals row shows in the strip only.
  FOwner->SetHideLastRow(FVisible && FFooterStyle == fsFixedLastRow);
  FOwner->Invalidate();
}

// Repaints the strip only. Changes that touch the rows of the grid also need FOwner->Invalidate,
// as in SetFooterStyle and UpdatePanel.
void TFloatingFooter::Invalidate() {
  if (FOwner && FOwner->FooterPanel()) FOwner->FooterPanel()->Invalidate();
}

void TFloatingFooter::SetColor(TColor Value) {
  FColor = Value;
  Invalidate();
}

void TFloatingFooter::SetColumn(Integer Value) {
  FColumn = Value;
  Invalidate();
}

void TFloatingFooter::SetCustomTemplate(const String& Value) {
  FCustomTemplate = Value;
  Invalidate();
}

void TFloatingFooter::SetBorderColor(TColor Value) {
  if (FBorderColor == Value) return;
  FBorderColor = Value;
  Invalidate();
}

void TFloatingFooter::SetShowHint(bool Value) {
  FShowHint = Value;
  if (FOwner && FOwner->FooterPanel()) FOwner->FooterPanel()->SetShowHint(Value);
}

// The value is always stored, but the panel is resized only while visible and for a positive
// value. A hidden strip stays at height 0 until UpdatePanel gives it PanelHeight(); zero or less
// leaves a visible one at its present height.
void TFloatingFooter::SetHeight(Integer Value) {
  FHeight = Value;
  if (FVisible && FOwner && FOwner->FooterPanel() && Value > 0) FOwner->FooterPanel()->SetHeight(PanelHeight());
}

void TShowModified::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TShowModified*>(Source);
  if (!s) return;
  // Both fields are set before the single OnChange; going through the two setters would raise it
  // twice, the first time with the old colour.
  FEnabled = s->FEnabled;
  FColor = s->FColor;
  if (OnChange) OnChange(this);
}

// There is no test for an equal value, so OnChange follows each call.
void TShowModified::SetEnabled(bool Value) {
  FEnabled = Value;
  if (OnChange) OnChange(this);
}

void TShowModified::SetColor(TColor Value) {
  FColor = Value;
  if (OnChange) OnChange(this);
}

// Registers the published properties of each option class with their accessors and, for many, a
// default. Boolean options of navigation and mouse come from the tables above; other properties
// are added by hand, and each one also needs its place in the class's Assign if it is to be
// copied.
void RegisterGridOptionProps() {
  RegisterClassProps<TNavigation>([](TPropRegistrar<TNavigation>& r) {
    for (const TBoolOption& o : NavigationOptions) r.Property(o.Name, o.Get, o.Set).Default(o.Default);
    r.Property(u"AdvanceDirection", &TNavigation::AdvanceDirection, &TNavigation::SetAdvanceDirection)
        .Default(adLeftRight);
    r.Property(u"TabAdvanceDirection", &TNavigation::TabAdvanceDirection, &TNavigation::SetTabAdvanceDirection)
        .Default(adLeftRight);
    r.Property(u"ClipboardPasteAction", &TNavigation::ClipboardPasteAction, &TNavigation::SetClipboardPasteAction)
        .Default(paReplace);
    r.Property(u"InsertPosition", &TNavigation::InsertPosition, &TNavigation::SetInsertPosition)
        .Default(pInsertBefore);
    r.Property(u"CursorAdvance", &TNavigation::CursorAdvance, &TNavigation::SetCursorAdvance).Default(caDefault);
    r.Property(u"HomeEndKey", &TNavigation::HomeEndKey, &TNavigation::SetHomeEndKey).Default(heFirstLastColumn);
  });
  RegisterClassProps<TMouseActions>([](TPropRegistrar<TMouseActions>& r) {
    for (const TMouseOption& o : MouseOptions) r.Property(o.Name, o.Get, o.Set).Default(o.Default);
    r.Property(u"FixedRowsEdit", &TMouseActions::FixedRowsEdit, &TMouseActions::SetFixedRowsEdit).Default(fceNone);
    r.Property(u"FixedColsEdit", &TMouseActions::FixedColsEdit, &TMouseActions::SetFixedColsEdit).Default(fceNone);
    r.Property(u"FixedRowsEditor", &TMouseActions::FixedRowsEditor, &TMouseActions::SetFixedRowsEditor).Default(fceEdit);
    r.Property(u"FixedColsEditor", &TMouseActions::FixedColsEditor, &TMouseActions::SetFixedColsEditor).Default(fceEdit);
    // Writing this property ends in SetFixedComboValues, which fills the existing list, so the
    // getter's list object stays the same.
    r.Property(u"FixedComboValues", &TMouseActions::FixedComboValues, &TMouseActions::SetFixedComboValues);
    r.Property(u"WheelAction", &TMouseActions::WheelAction, &TMouseActions::SetWheelAction)
        .Default(waMoveSelection);
    r.Property(u"WheelIncrement", &TMouseActions::WheelIncrement, &TMouseActions::SetWheelIncrement).Default(0);
  });
  RegisterClassProps<TSyncGrid>([](TPropRegistrar<TSyncGrid>& r) {
    r.Property(u"Grid", &TSyncGrid::Grid, &TSyncGrid::SetGrid);
    r.Property(u"MoveColumn", &TSyncGrid::MoveColumn, &TSyncGrid::SetMoveColumn).Default(false);
    r.Property(u"MoveRow", &TSyncGrid::MoveRow, &TSyncGrid::SetMoveRow).Default(false);
    r.Property(u"ScrollHorizontal", &TSyncGrid::ScrollHorizontal, &TSyncGrid::SetScrollHorizontal).Default(false);
    r.Property(u"ScrollVertical", &TSyncGrid::ScrollVertical, &TSyncGrid::SetScrollVertical).Default(false);
    r.Property(u"SelectionColumn", &TSyncGrid::SelectionColumn, &TSyncGrid::SetSelectionColumn).Default(false);
    r.Property(u"SelectionRow", &TSyncGrid::SelectionRow, &TSyncGrid::SetSelectionRow).Default(false);
  });
  RegisterClassProps<TBands>([](TPropRegistrar<TBands>& r) {
    r.Property(u"Active", &TBands::Active, &TBands::SetActive).Default(false);
    r.Property(u"PrimaryColor", &TBands::PrimaryColor, &TBands::SetPrimaryColor).Type(ColorTypeInfo()).Default(clInfoBk);
    r.Property(u"PrimaryLength", &TBands::PrimaryLength, &TBands::SetPrimaryLength).Default(1);
    r.Property(u"SecondaryColor", &TBands::SecondaryColor, &TBands::SetSecondaryColor)
        .Type(ColorTypeInfo())
        .Default(clWindow);
    r.Property(u"SecondaryLength", &TBands::SecondaryLength, &TBands::SetSecondaryLength).Default(1);
    r.Property(u"Print", &TBands::Print, &TBands::SetPrint).Default(false);
  });
  RegisterClassProps<TFocusHelper>([](TPropRegistrar<TFocusHelper>& r) {
    r.Property(u"Enabled", &TFocusHelper::Enabled, &TFocusHelper::SetEnabled).Default(false);
  });
  RegisterClassProps<TFloatingFooter>([](TPropRegistrar<TFloatingFooter>& r) {
    r.Property(u"CalculateHiddenRows", &TFloatingFooter::CalculateHiddenRows, &TFloatingFooter::SetCalculateHiddenRows)
        .Default(true);
    r.Property(u"EnableCalculation", &TFloatingFooter::EnableCalculation, &TFloatingFooter::SetEnableCalculation)
        .Default(true);
    r.Property(u"FooterStyle", &TFloatingFooter::FooterStyle, &TFloatingFooter::SetFooterStyle).Default(fsFixedLastRow);
    r.Property(u"Visible", &TFloatingFooter::Visible, &TFloatingFooter::SetVisible).Default(false);
    r.Property(u"Color", &TFloatingFooter::Color, &TFloatingFooter::SetColor).Type(ColorTypeInfo()).Default(clBtnFace);
    r.Property(u"Column", &TFloatingFooter::Column, &TFloatingFooter::SetColumn).Default(0);
    r.Property(u"CustomTemplate", &TFloatingFooter::CustomTemplate, &TFloatingFooter::SetCustomTemplate);
    r.Property(u"BorderColor", &TFloatingFooter::BorderColor, &TFloatingFooter::SetBorderColor)
        .Type(ColorTypeInfo())
        .Default(clNone);
    r.Property(u"ShowHint", &TFloatingFooter::ShowHint, &TFloatingFooter::SetShowHint).Default(false);
    r.Property(u"OnCalcFooter", &TFloatingFooter::OnCalcFooter, &TFloatingFooter::OnCalcFooter);
  });
  RegisterClassProps<TShowModified>([](TPropRegistrar<TShowModified>& r) {
    r.Property(u"Color", &TShowModified::Color, &TShowModified::SetColor).Type(ColorTypeInfo()).Default(clYellow);
    r.Property(u"Enabled", &TShowModified::Enabled, &TShowModified::SetEnabled).Default(false);
  });
  RegisterClassProps<TGrouping>([](TPropRegistrar<TGrouping>& r) {
    r.Property(u"AutoCheckGroup", &TGrouping::AutoCheckGroup, &TGrouping::SetAutoCheckGroup).Default(false);
    r.Property(u"AutoSelectGroup", &TGrouping::AutoSelectGroup, &TGrouping::SetAutoSelectGroup).Default(false);
    r.Property(u"GroupCountFormat", &TGrouping::GroupCountFormat, &TGrouping::SetGroupCountFormat);
    r.Property(u"ShowGroupCount", &TGrouping::ShowGroupCount, &TGrouping::SetShowGroupCount).Default(false);
    using G = TGrouping;
    r.Property(u"HeaderColor", &G::HeaderColor, &G::SetHeaderColor).Type(ColorTypeInfo()).Default(clNone);
    r.Property(u"HeaderColorTo", &G::HeaderColorTo, &G::SetHeaderColorTo).Type(ColorTypeInfo()).Default(clNone);
    r.Property(u"HeaderLineColor", &G::HeaderLineColor, &G::SetHeaderLineColor).Type(ColorTypeInfo()).Default(clBlue);
    r.Property(u"HeaderLineWidth", &G::HeaderLineWidth, &G::SetHeaderLineWidth).Default(2);
    r.Property(u"HeaderTextColor", &G::HeaderTextColor, &G::SetHeaderTextColor).Type(ColorTypeInfo()).Default(clNone);
    r.Property(u"HeaderUnderline", &G::HeaderUnderline, &G::SetHeaderUnderline).Default(false);
    r.Property(u"MergeHeader", &G::MergeHeader, &G::SetMergeHeader).Default(false);
    r.Property(u"MergeSummary", &G::MergeSummary, &G::SetMergeSummary).Default(false);
    r.Property(u"Summary", &G::Summary, &G::SetSummary).Default(false);
    r.Property(u"SummaryColor", &G::SummaryColor, &G::SetSummaryColor).Type(ColorTypeInfo()).Default(clNone);
    r.Property(u"SummaryColorTo", &G::SummaryColorTo, &G::SetSummaryColorTo).Type(ColorTypeInfo()).Default(clNone);
    r.Property(u"SummaryLine", &G::SummaryLine, &G::SetSummaryLine).Default(false);
    r.Property(u"SummaryLineColor", &G::SummaryLineColor, &G::SetSummaryLineColor).Type(ColorTypeInfo()).Default(clBlue);
    r.Property(u"SummaryLineWidth", &G::SummaryLineWidth, &G::SetSummaryLineWidth).Default(2);
    r.Property(u"SummaryTextColor", &G::SummaryTextColor, &G::SetSummaryTextColor).Type(ColorTypeInfo()).Default(clNone);
  });
}

// Writes the fields directly and notifies nobody, so showing the new looks is up to the caller.
// SummaryLine, whether the line is drawn, is copied although its width and colour are not.
void TGrouping::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TGrouping*>(Source);
  if (!s) return;
  FAutoCheckGroup = s->FAutoCheckGroup;
  FAutoSelectGroup = s->FAutoSelectGroup;
  FShowGroupCount = s->FShowGroupCount;
  FGroupCountFormat = s->FGroupCountFormat;
  // Summary and the lines' widths and colours stay the grid's own.
  FMergeHeader = s->FMergeHeader;
  FMergeSummary = s->FMergeSummary;
  FHeaderColor = s->FHeaderColor;
  FHeaderColorTo = s->FHeaderColorTo;
  FHeaderTextColor = s->FHeaderTextColor;
  FHeaderUnderline = s->FHeaderUnderline;
  FSummaryColor = s->FSummaryColor;
  FSummaryColorTo = s->FSummaryColorTo;
  FSummaryTextColor = s->FSummaryTextColor;
  FSummaryLine = s->FSummaryLine;
}
