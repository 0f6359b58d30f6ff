/*
 * Copies the grid's input settings objects, tells their listeners about changes, and publishes
 * their properties and classes. Each Assign takes a source of its own class and drops any other
 * source without an error. Some classes then report the copy: column sizing through OnChange,
 * balloons through OnEnableChange, and sorting by a direct call to its grid. Four function
 * pointers kept here for the whole process let another unit plug in the code that measures and
 * sizes cells. The registration functions at the end describe the properties by name with getter,
 * setter and default, and enter or remove the classes.
 */
#include "grid/core/model/InputSettings.h"

#include "grid/core/model/StringGrid.h"
#include "platform/graphics/Graphics.h"

// Pairs with the TESSOR_CLASS declarations in the header. A new settings class needs a line here
// with the same parent as in its declaration.
TESSOR_IMPLEMENT_CLASS(TColumnSize, TPersistent)
TESSOR_IMPLEMENT_CLASS(TSizeWhileTyping, TPersistent)
TESSOR_IMPLEMENT_CLASS(TSortSettings, TPersistent)
TESSOR_IMPLEMENT_CLASS(TBalloonSettings, TPersistent)
TESSOR_IMPLEMENT_CLASS(TDragScrollDelays, TPersistent)
TESSOR_IMPLEMENT_CLASS(TDragScrollMargins, TPersistent)
TESSOR_IMPLEMENT_CLASS(TDragScrollOptions, TPersistent)

void TColumnSize::Assign(TPersistent* Source) {
  // The cast gives null for a null Source as well as for an object of another class, so both leave
  // this object untouched and fire no event. The other Assign methods here start with the same
  // test.
  auto* s = dynamic_cast<TColumnSize*>(Source);
  if (!s) return;
  // The fields are written directly, not through SetStretch and SetStretchColumn, which would each
  // fire OnChange while the copy is still half done.
  FSave = s->FSave;
  FStretch = s->FStretch;
  FStretchColumn = s->FStretchColumn;
  FSynchWithGrid = s->FSynchWithGrid;
  FSynchNormalCellsOnly = s->FSynchNormalCellsOnly;
  FRows = s->FRows;
  FKey = s->FKey;
  FSection = s->FSection;
  FLocation = s->FLocation;
  // Fires once after the last field, even if the source held equal values, so a handler sees the
  // complete new state. OnChange itself is not copied: this object keeps its own handler.
  if (OnChange) OnChange(this);
}

namespace {
// One slot of each kind serves all grids, as the grid is passed as an argument on each call. The
// slots start null, so a caller has to test what the getter returns before calling through it.
TGridTypingSizer TypingSizer = nullptr;
TGridCellsSizer CellsSizer = nullptr;
TGridColumnsSizer ColumnsSizer = nullptr;
TGridColumnSizer ColumnSizer = nullptr;
}

// Stores the pointer as given: a later call replaces the earlier sizer, and nullptr takes it out
// again. The three setters below work the same way.
void SetGridTypingSizer(TGridTypingSizer Sizer) { TypingSizer = Sizer; }
TGridTypingSizer GridTypingSizer() { return TypingSizer; }
void SetGridCellsSizer(TGridCellsSizer Sizer) { CellsSizer = Sizer; }
TGridCellsSizer GridCellsSizer() { return CellsSizer; }
void SetGridColumnsSizer(TGridColumnsSizer Sizer) { ColumnsSizer = Sizer; }
TGridColumnsSizer GridColumnsSizer() { return ColumnsSizer; }
void SetGridColumnSizer(TGridColumnSizer Sizer) { ColumnSizer = Sizer; }
TGridColumnSizer GridColumnSizer() { return ColumnSizer; }

// A plain copy with no event, so code that acts on these two flags has to read them when it needs
// them.
void TSizeWhileTyping::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TSizeWhileTyping*>(Source);
  if (!s) return;
  FHeight = s->FHeight;
  FWidth = s->FWidth;
}

// An unchanged value returns early, so OnChange means a real change here, unlike in Assign. The
// field is set before the event, so the handler already reads the new value.
void TColumnSize::SetStretch(bool Value) {
  if (FStretch == Value) return;
  FStretch = Value;
  if (OnChange) OnChange(this);
}

// With the initial -1, setting -1 again does nothing, while setting 2 stores 2 and then fires
// OnChange once. The value is not checked against the grid's column count.
void TColumnSize::SetStretchColumn(Integer Value) {
  if (FStretchColumn == Value) return;
  FStretchColumn = Value;
  if (OnChange) OnChange(this);
}

// The four bitmaps exist from the start and Assign relies on that, as it copies into them without
// a null test.
TSortSettings::TSortSettings()
    : FUpGlyph(std::make_unique<TBitmap>()),
      FDownGlyph(std::make_unique<TBitmap>()),
      FIndexUpGlyph(std::make_unique<TBitmap>()),
      FIndexDownGlyph(std::make_unique<TBitmap>()) {}

// Defined here because the header only forward-declares TBitmap, and deleting the unique_ptr
// members needs the complete type.
TSortSettings::~TSortSettings() = default;

// Copies how sorting works and looks, but not FGrid: the settings stay tied to the grid they were
// given.
void TSortSettings::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TSortSettings*>(Source);
  if (!s) return;
  // Direct writes bypass the setters and what they do on a change, such as the repaint or SetRow's
  // refusal of a row that is not fixed. The copied row is therefore not checked against this
  // object's own grid.
  FHeaderColor = s->FHeaderColor;
  FHeaderColorTo = s->FHeaderColorTo;
  FHeaderMirrorColor = s->FHeaderMirrorColor;
  FHeaderMirrorColorTo = s->FHeaderMirrorColorTo;
  FIndexColor = s->FIndexColor;
  // Copies the picture into the bitmap already owned here instead of sharing the source's pointer.
  // Each settings object keeps sole ownership, and a pointer obtained earlier from UpGlyph stays
  // valid.
  FUpGlyph->Assign(s->FUpGlyph.get());
  FDownGlyph->Assign(s->FDownGlyph.get());
  FIndexUpGlyph->Assign(s->FIndexUpGlyph.get());
  FIndexDownGlyph->Assign(s->FIndexDownGlyph.get());
  FShow = s->FShow;
  FRow = s->FRow;
  FColumn = s->FColumn;
  FDirection = s->FDirection;
  FInitSortDirection = s->FInitSortDirection;
  FUndoSort = s->FUndoSort;
  FSortFixedCols = s->FSortFixedCols;
  FSingleColumn = s->FSingleColumn;
  FFull = s->FFull;
  FIgnoreBlanks = s->FIgnoreBlanks;
  FBlankPos = s->FBlankPos;
  FAutoFormat = s->FAutoFormat;
  FNormalCellsOnly = s->FNormalCellsOnly;
  FIndexShow = s->FIndexShow;
  FIndexSortKey = s->FIndexSortKey;
  FAutoSortForGrouping = s->FAutoSortForGrouping;
  FAutoColumnMerge = s->FAutoColumnMerge;
  // Stands in for the setters' separate notices and must come last, so that the grid picks up the
  // finished set of values. Settings without an owner grid are just copied.
  if (FGrid) FGrid->SyncSortPaintState();
}

void TBalloonSettings::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TBalloonSettings*>(Source);
  if (!s) return;
  FTextColor = s->FTextColor;
  FBackgroundColor = s->FBackgroundColor;
  FInitialDelay = s->FInitialDelay;
  FAutoHideDelay = s->FAutoHideDelay;
  FReshowDelay = s->FReshowDelay;
  // Goes through the setter, and last, so that the OnEnableChange handler finds the new colours
  // and delays already in place.
  SetEnable(s->FEnable);
}

// There is no test for an equal value because Assign depends on the event: copying new colours
// while Enable stays true must still reach the handler.
void TBalloonSettings::SetEnable(bool Value) {
  FEnable = Value;
  if (OnEnableChange) OnEnableChange(this);
}

void TDragScrollDelays::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TDragScrollDelays*>(Source);
  if (!s) return;
  FInitialDelay = s->FInitialDelay;
  FRepeatDelay = s->FRepeatDelay;
}

// Copies the four margins without a range check or an event.
void TDragScrollMargins::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TDragScrollMargins*>(Source);
  if (!s) return;
  FTopMargin = s->FTopMargin;
  FBottomMargin = s->FBottomMargin;
  FLeftMargin = s->FLeftMargin;
  FRightMargin = s->FRightMargin;
}

// Both parts are created with their own defaults and live as long as this object. SetDelays,
// SetMargins and Assign copy into them and never replace them.
TDragScrollOptions::TDragScrollOptions()
    : FDelays(std::make_unique<TDragScrollDelays>()), FMargins(std::make_unique<TDragScrollMargins>()) {}

TDragScrollOptions::~TDragScrollOptions() = default;

void TDragScrollOptions::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TDragScrollOptions*>(Source);
  if (!s) return;
  // The parts are copied by value through their own Assign, so two options objects never share a
  // margins or delays object, and pointers from Margins and Delays remain valid.
  FMargins->Assign(s->FMargins.get());
  FDelays->Assign(s->FDelays.get());
  FActive = s->FActive;
}

// Each Default below repeats the initial value of the matching field in the header, for example -1
// for StretchColumn and 250 for RepeatDelay. Change both together, or the published default will
// differ from what a new object holds.
void RegisterInputSettingsProps() {
  RegisterClassProps<TColumnSize>([](TPropRegistrar<TColumnSize>& r) {
    r.Property(u"Save", &TColumnSize::Save, &TColumnSize::SetSave).Default(false);
    r.Property(u"Key", &TColumnSize::Key, &TColumnSize::SetKey);
    r.Property(u"Section", &TColumnSize::Section, &TColumnSize::SetSection);
    // Writing through the property uses the same setter as code does, so a changed value fires
    // OnChange here too.
    r.Property(u"Stretch", &TColumnSize::Stretch, &TColumnSize::SetStretch).Default(false);
    r.Property(u"StretchColumn", &TColumnSize::StretchColumn, &TColumnSize::SetStretchColumn).Default(-1);
    r.Property(u"SynchWithGrid", &TColumnSize::SynchWithGrid, &TColumnSize::SetSynchWithGrid).Default(false);
    r.Property(u"SynchNormalCellsOnly", &TColumnSize::SynchNormalCellsOnly, &TColumnSize::SetSynchNormalCellsOnly)
        .Default(false);
    r.Property(u"Location", &TColumnSize::Location, &TColumnSize::SetLocation).Default(clRegistry);
    r.Property(u"Rows", &TColumnSize::Rows, &TColumnSize::SetRows).Default(arAll);
  });
  RegisterClassProps<TSortSettings>([](TPropRegistrar<TSortSettings>& r) {
    r.Property(u"Column", &TSortSettings::Column, &TSortSettings::SetColumn).Default(-1);
    r.Property(u"Direction", &TSortSettings::Direction, &TSortSettings::SetDirection).Default(sdAscending);
    r.Property(u"InitSortDirection", &TSortSettings::InitSortDirection, &TSortSettings::SetInitSortDirection)
        .Default(sdAscending);
    r.Property(u"Row", &TSortSettings::Row, &TSortSettings::SetRow).Default(0);
    r.Property(u"Show", &TSortSettings::Show, &TSortSettings::SetShow).Default(false);
    r.Property(u"SingleColumn", &TSortSettings::SingleColumn, &TSortSettings::SetSingleColumn).Default(false);
    r.Property(u"SortFixedCols", &TSortSettings::SortFixedCols, &TSortSettings::SetSortFixedCols).Default(false);
    r.Property(u"UndoSort", &TSortSettings::UndoSort, &TSortSettings::SetUndoSort).Default(false);
    r.Property(u"Full", &TSortSettings::Full, &TSortSettings::SetFull).Default(true);
    r.Property(u"IgnoreBlanks", &TSortSettings::IgnoreBlanks, &TSortSettings::SetIgnoreBlanks).Default(false);
    r.Property(u"BlankPos", &TSortSettings::BlankPos, &TSortSettings::SetBlankPos).Default(blFirst);
    r.Property(u"AutoFormat", &TSortSettings::AutoFormat, &TSortSettings::SetAutoFormat).Default(true);
    r.Property(u"IgnoreCase", &TSortSettings::IgnoreCase, &TSortSettings::SetIgnoreCase).Default(false);
    r.Property(u"SortOnVirtualCells", &TSortSettings::SortOnVirtualCells, &TSortSettings::SetSortOnVirtualCells)
        .Default(true);
    r.Property(u"NormalCellsOnly", &TSortSettings::NormalCellsOnly, &TSortSettings::SetNormalCellsOnly)
        .Default(false);
    r.Property(u"IndexShow", &TSortSettings::IndexShow, &TSortSettings::SetIndexShow).Default(false);
    r.Property(u"IndexSortKey", &TSortSettings::IndexSortKey, &TSortSettings::SetIndexSortKey).Default(ikShift);
    r.Property(u"AutoColumnMerge", &TSortSettings::AutoColumnMerge, &TSortSettings::SetAutoColumnMerge)
        .Default(false);
    r.Property(u"AutoSortForGrouping", &TSortSettings::AutoSortForGrouping, &TSortSettings::SetAutoSortForGrouping)
        .Default(true);
    r.Property(u"IndexColor", &TSortSettings::IndexColor, &TSortSettings::SetIndexColor)
        .Type(ColorTypeInfo())
        .Default(clYellow);
    r.Property(u"HeaderColor", &TSortSettings::HeaderColor, &TSortSettings::SetHeaderColor)
        .Type(ColorTypeInfo())
        .Default(clNone);
    r.Property(u"HeaderColorTo", &TSortSettings::HeaderColorTo, &TSortSettings::SetHeaderColorTo)
        .Type(ColorTypeInfo())
        .Default(clNone);
    r.Property(u"HeaderMirrorColor", &TSortSettings::HeaderMirrorColor, &TSortSettings::SetHeaderMirrorColor)
        .Type(ColorTypeInfo())
        .Default(clNone);
    r.Property(u"HeaderMirrorColorTo", &TSortSettings::HeaderMirrorColorTo, &TSortSettings::SetHeaderMirrorColorTo)
        .Type(ColorTypeInfo())
        .Default(clNone);
    // The glyphs are objects and carry no Default. Their setters copy the given picture and do not
    // take over the pointer.
    r.Property(u"UpGlyph", &TSortSettings::UpGlyph, &TSortSettings::SetUpGlyph);
    r.Property(u"DownGlyph", &TSortSettings::DownGlyph, &TSortSettings::SetDownGlyph);
    r.Property(u"IndexUpGlyph", &TSortSettings::IndexUpGlyph, &TSortSettings::SetIndexUpGlyph);
    r.Property(u"IndexDownGlyph", &TSortSettings::IndexDownGlyph, &TSortSettings::SetIndexDownGlyph);
  });
  RegisterClassProps<TBalloonSettings>([](TPropRegistrar<TBalloonSettings>& r) {
    r.Property(u"BackgroundColor", &TBalloonSettings::BackgroundColor, &TBalloonSettings::SetBackgroundColor)
        .Type(ColorTypeInfo())
        .Default(clNone);
    r.Property(u"TextColor", &TBalloonSettings::TextColor, &TBalloonSettings::SetTextColor)
        .Type(ColorTypeInfo())
        .Default(clNone);
    r.Property(u"ReshowDelay", &TBalloonSettings::ReshowDelay, &TBalloonSettings::SetReshowDelay).Default(-1);
    r.Property(u"InitialDelay", &TBalloonSettings::InitialDelay, &TBalloonSettings::SetInitialDelay).Default(-1);
    r.Property(u"AutoHideDelay", &TBalloonSettings::AutoHideDelay, &TBalloonSettings::SetAutoHideDelay).Default(-1);
    r.Property(u"Transparency", &TBalloonSettings::Transparency, &TBalloonSettings::SetTransparency).Default(0);
    // Setting this property notifies even when the value stays the same, as SetEnable does not
    // compare.
    r.Property(u"Enable", &TBalloonSettings::Enable, &TBalloonSettings::SetEnable).Default(false);
  });
  RegisterClassProps<TDragScrollDelays>([](TPropRegistrar<TDragScrollDelays>& r) {
    r.Property(u"InitialDelay", &TDragScrollDelays::InitialDelay, &TDragScrollDelays::SetInitialDelay).Default(1000);
    r.Property(u"RepeatDelay", &TDragScrollDelays::RepeatDelay, &TDragScrollDelays::SetRepeatDelay).Default(250);
  });
  RegisterClassProps<TDragScrollMargins>([](TPropRegistrar<TDragScrollMargins>& r) {
    r.Property(u"TopMargin", &TDragScrollMargins::TopMargin, &TDragScrollMargins::SetTopMargin).Default(50);
    r.Property(u"BottomMargin", &TDragScrollMargins::BottomMargin, &TDragScrollMargins::SetBottomMargin).Default(50);
    r.Property(u"LeftMargin", &TDragScrollMargins::LeftMargin, &TDragScrollMargins::SetLeftMargin).Default(50);
    r.Property(u"RightMargin", &TDragScrollMargins::RightMargin, &TDragScrollMargins::SetRightMargin).Default(50);
  });
  RegisterClassProps<TDragScrollOptions>([](TPropRegistrar<TDragScrollOptions>& r) {
    r.Property(u"Active", &TDragScrollOptions::Active, &TDragScrollOptions::SetActive).Default(false);
    // Delays and Margins are nested objects whose setters copy into the owned parts. Their own
    // defaults are registered with their classes above.
    r.Property(u"Delays", &TDragScrollOptions::Delays, &TDragScrollOptions::SetDelays);
    r.Property(u"Margins", &TDragScrollOptions::Margins, &TDragScrollOptions::SetMargins);
  });
}

void RegisterInputSettingsClasses() {
  RegisterClasses({TColumnSize::StaticClass(), TSortSettings::StaticClass(), TBalloonSettings::StaticClass(),
                   TDragScrollDelays::StaticClass(), TDragScrollMargins::StaticClass(),
                   TDragScrollOptions::StaticClass()});
}

// Names the same six classes as the registration above. A class added to one list belongs in the
// other too, or it would stay registered after this call.
void UnRegisterInputSettingsClasses() {
  for (TClass c : {TColumnSize::StaticClass(), TSortSettings::StaticClass(), TBalloonSettings::StaticClass(),
                   TDragScrollDelays::StaticClass(), TDragScrollMargins::StaticClass(),
                   TDragScrollOptions::StaticClass()})
    UnRegisterClass(c);
}
