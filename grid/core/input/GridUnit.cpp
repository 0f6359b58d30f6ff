// The grid unit's start-up and shut-down: the automation servers its imports reach, and the
// registration of the classes and published properties of every folder of the grid.
#include "grid/core/cells/CellCheck.h"
#include "grid/core/editing/EditLink.h"
#include "grid/core/editing/EditorControls.h"
#include "grid/core/editing/InplaceEditor.h"
#include "grid/core/input/SearchControls.h"
#include "grid/core/model/StringGrid.h"
#include "platform/os/DatabaseObjects.h"
#include "platform/os/XmlDom.h"
#include "platform/ui/lists/GridRegistration.h"

namespace {

// Start-up here runs in three stages: automation servers, then property descriptions, then class
// registrations. A property description binds a name to a way of reading and a way of writing the
// value, often with a declared default. GridClasses() is the list both sides share, so a class
// added to it is registered and unregistered without a second edit, while a class registered
// outside it needs its own matching line in DoneGridUnit. MakeWindowTransparent stands apart from
// this and changes one style bit of a window it is given.
const std::initializer_list<TClass>& GridClasses() {
  static const std::initializer_list<TClass> classes = {
      TCellProperties::StaticClass(), TObjStringGrid::StaticClass(), TBaseGrid::StaticClass(),
      TRavUvuzovOvaz::StaticClass(),  TVurAzurUndoRedo::StaticClass(), TNavigation::StaticClass(),
      TMouseActions::StaticClass(),   TSyncGrid::StaticClass(),       TBands::StaticClass(),
      TFocusHelper::StaticClass(),    TFloatingFooter::StaticClass(), TShowModified::StaticClass(),
      TCellGraphic::StaticClass(),    VUzeVizozazOzav::StaticClass(), TGrouping::StaticClass(),
      TFilePicture::StaticClass(),   TRavUvuzovOvazCheck::StaticClass(), TDragDropSettings::StaticClass(),
  };
  // The reference stays good after the return because the list is static and the array behind an
  // initializer_list lives as long as the list it initialises. With a plain local, callers would
  // walk a dead array.
  return classes;
}

}  // namespace

void InitGridUnit() {
  // The automation servers the grid's XML and database imports reach by name.
  InitXmlDomServer();
  InitDatabaseServers();
  // In this sequence the property descriptions run ahead of the class registrations at the end. A
  // new description belongs in this group, so that a class entered by name already has its
  // properties described.
  RegisterGridOptionProps();
  RegisterInputSettingsProps();
  RegisterSearchFooterProps();
  RegisterGridPaintSettingsProps();
  RegisterCellGraphicProps();
  RegisterFilePictureProps();
  RegisterCellCheckProps();
  RegisterDragDropSettingsProps();
  RegisterEditLinkProps();
  RegisterPrintSettingsProps();
  RegisterClassProps<TVurAzurUndoRedo>([](TPropRegistrar<TVurAzurUndoRedo>& r) {
    // Default follows the VCL's rule for published properties: it declares which value counts as
    // the default and does not assign it. The object's constructor has to start from the same
    // value.
    r.Property(u"MaxLevel", &TVurAzurUndoRedo::MaxLevel, &TVurAzurUndoRedo::SetMaxLevel).Default(0);
    // The same member is passed for reading and for writing, so the handler is reached directly,
    // with no setter to react to the change.
    r.Property(u"OnUndo", &TVurAzurUndoRedo::OnUndo, &TVurAzurUndoRedo::OnUndo);
    r.Property(u"OnRedo", &TVurAzurUndoRedo::OnRedo, &TVurAzurUndoRedo::OnRedo);
  });
  RegisterClassProps<TRavUvuzovOvaz>([](TPropRegistrar<TRavUvuzovOvaz>& r) {
    using G = TRavUvuzovOvaz;
    // The string grid's properties come first (registered for the platform grid); the grid's own
    // count setters (footer row, fixed minima) replace the platform's in their places.
    r.Property(u"ColCount", &G::ColCount, &G::SetColCount).Default(5);
    r.Property(u"RowCount", &G::RowCount, &G::SetRowCount).Default(10);
    r.Property(u"FixedCols", &G::FixedCols, &G::SetFixedCols).Default(1);
    // With these defaults and no fixed columns at the right, 5 columns less the fixed one leave
    // columns 1 to 4 for normal cells, and 10 rows less the fixed one leave rows 1 to 9.
    r.Property(u"FixedRows", &G::FixedRows, &G::SetFixedRows).Default(1);
    // The lambda gives the registrar a plain call with the grid and one Integer, whatever else the
    // setter's signature holds. A member pointer could not carry default arguments, for instance.
    r.Property(u"DefaultRowHeight", &G::DefaultRowHeight,
               [](G* g, Integer v) { g->SetDefaultRowHeight(v); })
        .Default(22);
    r.Property(u"DefaultDrawing", &G::DefaultDrawing, &G::SetDefaultDrawing).Default(false);
    r.Property(u"ActiveRowShow", &G::ActiveRowShow, &G::SetActiveRowShow).Default(false);
    // The type is named outright so that the property is described as a colour and not by whatever
    // the getter's C++ type alone would give.
    r.Property(u"ActiveRowColor", &G::ActiveRowColor, &G::SetActiveRowColor).Type(ColorTypeInfo()).Default(clInfoBk);
    r.Property(u"Balloon", &G::Balloon, &G::SetBalloon);
    r.Property(u"Bands", &G::Bands, &G::SetBands);
    r.Property(u"ColumnHeaders", &G::ColumnHeaders, &G::SetColumnHeaders);
    // This is an object with settings of its own, such as Stretch and SynchWithGrid, so there is
    // no single value to declare as its default.
    r.Property(u"ColumnSize", &G::ColumnSize, &G::SetColumnSize);
    r.Property(u"CheckFalse", &G::CheckFalse, &G::SetCheckFalse);
    r.Property(u"ClearTextOnly", &G::ClearTextOnly, &G::SetClearTextOnly).Default(false);
    r.Property(u"IntegralHeight", &G::IntegralHeight, &G::SetIntegralHeight).Default(false);
    r.Property(u"CheckTrue", &G::CheckTrue, &G::SetCheckTrue);
    r.Property(u"DragScrollOptions", &G::DragScrollOptions, &G::SetDragScrollOptions);
    // While this is on, each grid timer tick flips the blink state and repaints the cells in view
    // whose text contains "<BLI" in any letter case. The timer is set to 500 ms, so a full on and
    // off cycle takes about a second.
    r.Property(u"EnableBlink", &G::EnableBlink, &G::SetEnableBlink).Default(false);
    // With this off, WMMouseWheel hands the notch to the base grid, and DoMouseWheelDown and
    // DoMouseWheelUp go straight to TControl's versions, so WheelStep is not used.
    r.Property(u"EnableWheel", &G::EnableWheel, &G::SetEnableWheel).Default(true);
    // With this on, a WM_CANCELMODE during a row or column move also stops the drag scrolling,
    // ends the move feedback and puts the grid state back to normal before the base grid sees the
    // message.
    r.Property(u"EnhRowColMove", &G::EnhRowColMove, &G::SetEnhRowColMove).Default(true);
    r.Property(u"ExcelStyleDecimalSeparator", &G::ExcelStyleDecimalSeparator, &G::SetExcelStyleDecimalSeparator)
        .Default(false);
    r.Property(u"Grouping", &G::Grouping, &G::SetGrouping);
    r.Property(u"HintColor", &G::HintColor, &G::SetHintColor).Type(ColorTypeInfo()).Default(clInfoBk);
    r.Property(u"HintShowCells", &G::HintShowCells, &G::SetHintShowCells).Default(false);
    r.Property(u"HintShowLargeText", &G::HintShowLargeText, &G::SetHintShowLargeText).Default(false);
    r.Property(u"HintShowSizing", &G::HintShowSizing, &G::SetHintShowSizing).Default(false);
    r.Property(u"HTMLHint", &G::HTMLHint, &G::SetHTMLHint).Default(false);
    r.Property(u"UseInternalHintClass", &G::UseInternalHintClass, &G::SetUseInternalHintClass).Default(true);
    // Vertical panning leaves the sideways step at 0 in PanTick. A pointer 8 pixels below the
    // origin passes the dead zone of 5 and moves the view or cursor one row down per tick, while
    // exactly 5 pixels moves nothing. With ipNone a middle press starts no panning.
    r.Property(u"IntelliPan", &G::IntelliPan, &G::SetIntelliPan).Default(ipVertical);
    // WMMouseWheel tests the Ctrl zoom before EnableWheel, so zooming works with the wheel
    // otherwise turned off. The parent is still asked first and can take the notch.
    r.Property(u"IntelliZoom", &G::IntelliZoom, &G::SetIntelliZoom).Default(false);
    r.Property(u"FixedAsButtons", &G::FixedAsButtons, &G::SetFixedAsButtons).Default(false);
    r.Property(u"HighlightColor", &G::HighlightColor, &G::SetHighlightColor).Type(ColorTypeInfo()).Default(clHighlight);
    r.Property(u"HighlightTextColor", &G::HighlightTextColor, &G::SetHighlightTextColor)
        .Type(ColorTypeInfo())
        .Default(clHighlightText);
    r.Property(u"ShowNullDates", &G::ShowNullDates, &G::SetShowNullDates).Default(false);
    r.Property(u"FilterIncremental", &G::FilterIncremental, &G::SetFilterIncremental).Default(false);
    // The current cell follows the pointer on the grid's timer, not on mouse moves, so it can lag
    // by about half a second. The tick also takes the focus if it can, and it ignores the fixed
    // rows and columns at the top and left.
    r.Property(u"Hovering", &G::Hovering, &G::SetHovering).Default(false);
    r.Property(u"DefaultAlignment", &G::DefaultAlignment, &G::SetDefaultAlignment).Default(taLeftJustify);
    r.Property(u"DefaultEditor", &G::DefaultEditor, &G::SetDefaultEditor).Default(edNormal);
    r.Property(u"FixedColAlways", &G::FixedColAlways, &G::SetFixedColAlways).Default(false);
    r.Property(u"FixedFooters", &G::FixedFooters, &G::SetFixedFooters).Default(0);
    // These columns are counted back from the end: the last normal column is ColCount -
    // FixedRightCols - 1, which is 4 for 5 columns with none fixed at the right and 3 with one.
    r.Property(u"FixedRightCols", &G::FixedRightCols, &G::SetFixedRightCols).Default(0);
    r.Property(u"FixedRowAlways", &G::FixedRowAlways, &G::SetFixedRowAlways).Default(false);
    r.Property(u"FixedRowHeight", &G::FixedRowHeight, &G::SetFixedRowHeight).Default(21);
    // NoDefault states that no value counts as the default, unlike the row height above with its
    // 21.
    r.Property(u"FixedColWidth", &G::FixedColWidth, &G::SetFixedColWidth).NoDefault();
    r.Property(u"FloatFormat", &G::FloatFormat, &G::SetFloatFormat);
    r.Property(u"FloatingFooter", &G::FloatingFooter, &G::SetFloatingFooter);
    r.Property(u"FocusHelper", &G::FocusHelper, &G::SetFocusHelper);
    // The three bytes are equal, so this grey reads the same in either byte order. An unequal
    // literal would have to follow the Windows order, with red in the lowest byte.
    r.Property(u"GridLineColor", &G::GridLineColor, &G::SetGridLineColor).Type(ColorTypeInfo()).Default(0xC0C0C0);
    r.Property(u"GridFixedLineColor", &G::GridFixedLineColor, &G::SetGridFixedLineColor)
        .Type(ColorTypeInfo())
        .Default(0x808080);
    r.Property(u"HoverRow", &G::HoverRow, &G::SetHoverRow).Default(false);
    r.Property(u"HoverRowColor", &G::HoverRowColor, &G::SetHoverRowColor).Type(ColorTypeInfo()).Default(clInfoBk);
    r.Property(u"HoverRowColorTo", &G::HoverRowColorTo, &G::SetHoverRowColorTo).Type(ColorTypeInfo()).Default(clNone);
    r.Property(u"InvalidEntryIcon", &G::InvalidEntryIcon, &G::SetInvalidEntryIcon).Default(ieWarning);
    r.Property(u"InvalidEntryText", &G::InvalidEntryText, &G::SetInvalidEntryText);
    r.Property(u"InvalidEntryTitle", &G::InvalidEntryTitle, &G::SetInvalidEntryTitle);
    r.Property(u"Lookup", &G::Lookup, &G::SetLookup).Default(false);
    r.Property(u"LookupCaseSensitive", &G::LookupCaseSensitive, &G::SetLookupCaseSensitive).Default(false);
    r.Property(u"LookupHistory", &G::LookupHistory, &G::SetLookupHistory).Default(false);
    r.Property(u"LookupItems", &G::LookupItems, &G::SetLookupItems);
    r.Property(u"MaxEditLength", &G::MaxEditLength, &G::SetMaxEditLength).Default(0);
    r.Property(u"MouseActions", &G::MouseActions, &G::SetMouseActions);
    r.Property(u"Navigation", &G::Navigation, &G::SetNavigation);
    r.Property(u"DragDropSettings", &G::DragDropSettings, &G::SetDragDropSettings);
    r.Property(u"RowHeaders", &G::RowHeaders, &G::SetRowHeaders);
    r.Property(u"SelectionStyle", &G::SelectionStyle, &G::SetSelectionStyle).Default(ssDefault);
    r.Property(u"SaveWithHTML", &G::SaveWithHTML, &G::SetSaveWithHTML).Default(true);
    r.Property(u"SaveWithRTF", &G::SaveWithRTF, &G::SetSaveWithRTF).Default(false);
    // The getter builds its text from GetVersionNr() on each read, so a value written through the
    // setter does not show up in what is read back.
    r.Property(u"Version", &G::Version, &G::SetVersion);
    r.Property(u"SearchFooter", &G::SearchFooter, &G::SetSearchFooter);
    r.Property(u"ShowModified", &G::ShowModified, &G::SetShowModified);
    r.Property(u"SortSettings", &G::SortSettings, &G::SetSortSettings);
    // TopLeftChanged passes the scroll position to the partner grid only when the row or column
    // exists there: top row 40 is not passed to a partner with 30 rows.
    r.Property(u"SyncGrid", &G::SyncGrid, &G::SetSyncGrid);
    r.Property(u"UndoRedo", &G::UndoRedo, &G::SetUndoRedo);
    r.Property(u"URLShowInText", &G::URLShowInText, &G::SetURLShowInText).Default(false);
    r.Property(u"WordWrap", &G::WordWrap, &G::SetWordWrap).Default(true);
    r.Property(u"OnCanEditCell", &G::OnCanEditCell, &G::OnCanEditCell);
    r.Property(u"OnCellChanging", &G::OnCellChanging, &G::OnCellChanging);
    r.Property(u"OnCellsChanged", &G::OnCellsChanged, &G::OnCellsChanged);
    r.Property(u"OnCellValidate", &G::OnCellValidate, &G::OnCellValidate);
    r.Property(u"OnClickCell", &G::OnClickCell, &G::OnClickCell);
    r.Property(u"OnDblClickCell", &G::OnDblClickCell, &G::OnDblClickCell);
    // WndProc raises this when the edit-done message arrives. With EditOnDblClickOnly set, the
    // editor is then hidden and goEditing removed, so a handler that turns goEditing on loses it
    // again.
    r.Property(u"OnEditCellDone", &G::OnEditCellDone, &G::OnEditCellDone);
    r.Property(u"OnEditChange", &G::OnEditChange, &G::OnEditChange);
    r.Property(u"OnEditingDone", &G::OnEditingDone, &G::OnEditingDone);
    r.Property(u"OnGetDisplText", &G::OnGetDisplText, &G::OnGetDisplText);
    r.Property(u"OnGetEditorType", &G::OnGetEditorType, &G::OnGetEditorType);
    r.Property(u"OnRowUpdate", &G::OnRowUpdate, &G::OnRowUpdate);
    r.Property(u"OnSelectionChanged", &G::OnSelectionChanged, &G::OnSelectionChanged);
    r.Property(u"OnCheckBoxClick", &G::OnCheckBoxClick, &G::OnCheckBoxClick);
    r.Property(u"OnUpdateColumnSize", &G::OnUpdateColumnSize, &G::OnUpdateColumnSize);
    r.Property(u"OnRowSize", &G::OnRowSize, &G::OnRowSize);
    r.Property(u"OnGridResize", &G::OnGridResize, &G::OnGridResize);
    r.Property(u"OnAutoInsertCol", &G::OnAutoInsertCol, &G::OnAutoInsertCol);
    // The handler gets the row first and then the real column, whereas OnComboChange gets the
    // column first. Mixing up the two orders compiles without complaint, as both are integers.
    r.Property(u"OnComboDropDown", &G::OnComboDropDown, &G::OnComboDropDown);
    // With DirectComboClose set and an edit running, the edit has already been ended by the time
    // this is raised.
    r.Property(u"OnComboCloseUp", &G::OnComboCloseUp, &G::OnComboCloseUp);
    r.Property(u"OnDatePickerDropDown", &G::OnDatePickerDropDown, &G::OnDatePickerDropDown);
    r.Property(u"OnDatePickerCloseUp", &G::OnDatePickerCloseUp, &G::OnDatePickerCloseUp);
    r.Property(u"OnRichEditSelectionChange", &G::OnRichEditSelectionChange, &G::OnRichEditSelectionChange);
    r.Property(u"OnCreatedFloatingFooter", &G::OnCreatedFloatingFooter, &G::OnCreatedFloatingFooter);
    r.Property(u"OnGetEditorPropInt", &G::OnGetEditorPropInt, &G::OnGetEditorPropInt);
    // These three calls work through the same registrar, so they describe further properties of
    // this grid class and have to stay inside the lambda.
    RegisterGridPaintProps(r);
    RegisterGridHookProps(r);
    RegisterGridFeatureProps(r);
    r.Property(u"PrintSettings", &G::PrintSettings, &G::SetPrintSettings);
    r.Property(u"HTMLSettings", &G::HTMLSettings, &G::SetHTMLSettings);
  });
  RegisterClasses(GridClasses());
  RegisterInputSettingsClasses();
  // This class is not in GridClasses(), which is why it has a line of its own here and another in
  // DoneGridUnit.
  RegisterClass(TSearchFooter::StaticClass());
  RegisterSearchControlClasses();
  RegisterGridEditorControls();
}

// The present extended style is read first and the bit added to it, since writing the bit alone
// would wipe the other styles: 0x200 becomes 0x220. A null handle is ignored, and a second call
// changes nothing.
void MakeWindowTransparent(HWND Wnd) {
  if (Wnd) SetWindowLong(Wnd, GWL_EXSTYLE, GetWindowLong(Wnd, GWL_EXSTYLE) | LONG(WS_EX_TRANSPARENT));
}

// The two servers stop in the reverse of their starting order, and then the class groups go in the
// reverse of theirs. The property descriptions have no step of their own here.
void DoneGridUnit() {
  DoneDatabaseServers();
  DoneXmlDomServer();
  UnRegisterGridEditorControls();
  UnRegisterSearchControlClasses();
  UnRegisterClass(TSearchFooter::StaticClass());
  UnRegisterInputSettingsClasses();
  // This group was registered first and so goes last. Within it the classes leave in list order,
  // not reversed.
  for (TClass c : GridClasses()) UnRegisterClass(c);
}
