// The published properties of the grid's feature settings: numbering and auto-sizing limits,
// the header's filter lists, the scroll bars (kept by TGridScrollBars, made only when one is
// set), the link to a cell checker and the save range.
#include "grid/core/model/GridFeatureProperties.h"

#include "grid/core/cells/CellCheck.h"
#include "grid/core/model/CellRangeOperations.h"
#include "grid/core/model/ScrollBars.h"
#include "grid/core/model/StringGrid.h"
#include "platform/graphics/Graphics.h"

namespace {

// Reading a scroll setting of a grid whose settings were never touched makes none.
template <class T, class Get>
T ScrollSetting(TRavUvuzovOvaz* G, Get Read, T Default) {
  // T is deduced from Default alone, so the fallback also fixes the type the property gets.
  // Callers therefore spell it out where a bare constant could give another type, as in
  // TColor(clNone) and Integer(17).
  TGridScrollBars* s = FindGridScrollBars(G);
  return s ? Read(s) : Default;
}

}  // namespace

// Accessors are given as members of the grid or as lambdas that take it. A default here should
// equal what a new grid holds: AutoFilterUpdate is true, for example, because AutoUpdate starts as
// true in TFilterDropDownState.
void RegisterGridFeatureProps(TPropRegistrar<TRavUvuzovOvaz>& r) {
  using G = TRavUvuzovOvaz;
  using S = TGridScrollBars;
  r.Property(u"AutoNumberStart", &G::AutoNumberStart, &G::SetAutoNumberStart).Default(0);
  r.Property(u"AutoNumberOffset", &G::AutoNumberOffset, &G::SetAutoNumberOffset).Default(0);
  r.Property(u"AutoNumberDirection", &G::AutoNumberDirection, &G::SetAutoNumberDirection).Default(sdAscending);
  r.Property(u"AutoNumAlign", &G::AutoNumAlign, &G::SetAutoNumAlign).Default(false);
  r.Property(u"SizeGrowOnly", &G::SizeGrowOnly, &G::SetSizeGrowOnly).Default(false);
  r.Property(u"MinColWidth", &G::MinColWidth, &G::SetMinColWidth).Default(0);
  r.Property(u"MaxColWidth", &G::MaxColWidth, &G::SetMaxColWidth).Default(0);
  r.Property(u"MinRowHeight", &G::MinRowHeight, &G::SetMinRowHeight).Default(0);
  r.Property(u"MaxRowHeight", &G::MaxRowHeight, &G::SetMaxRowHeight).Default(0);
  r.Property(u"FilterDropDownAuto", &G::FilterDropDownAuto, &G::SetFilterDropDownAuto).Default(false);
  r.Property(u"FilterDropDownCheck", &G::FilterDropDownCheck, &G::SetFilterDropDownCheck).Default(false);
  // The text is compared with that of a fresh TFilterDropDownState instead of a literal, so a
  // change to the struct is followed here. "(All)" gives false, while an empty text differs from
  // it and gives true.
  r.Property(u"FilterDropDownClear", [](G* g) { return g->FilterDropDownClear(); }, &G::SetFilterDropDownClear)
      .Stored([](G* g) { return g->FilterDropDownClear() != TFilterDropDownState().Clear; });
  // This setter and the one of FilterDropDownAuto also invalidate the grid; those of the other
  // filter list properties only store.
  r.Property(u"FilterDropDownColumns", &G::FilterDropDownColumns, &G::SetFilterDropDownColumns).Default(fdNormal);
  r.Property(u"AutoFilterUpdate", &G::AutoFilterUpdate, &G::SetAutoFilterUpdate).Default(true);
  r.Property(u"FilterNormalCellsOnly", &G::FilterNormalCellsOnly, &G::SetFilterNormalCellsOnly).Default(true);
  // Writing goes through GridScrollBars, which makes the settings when there are none, so even
  // setting the default value creates them. In each scroll property the getter's fallback and the
  // Default are the same value written twice; they must agree, or a grid whose scroll settings
  // were never touched would read as changed.
  r.Property(
       u"ScrollType", [](G* g) { return ScrollSetting(g, [](S* s) { return s->ScrollType(); }, ssNormal); },
       [](G* g, TScrollType v) { GridScrollBars(g)->SetScrollType(v); })
      .Default(ssNormal);
  r.Property(
       u"ScrollColor", [](G* g) { return ScrollSetting(g, [](S* s) { return s->ScrollColor(); }, TColor(clNone)); },
       [](G* g, TColor v) { GridScrollBars(g)->SetScrollColor(v); })
      .Type(ColorTypeInfo())
      .Default(clNone);
  // Without scroll settings the getter gives 17, equal to the default; once they exist, their own
  // width is read, whatever it is.
  r.Property(
       u"ScrollWidth", [](G* g) { return ScrollSetting(g, [](S* s) { return s->ScrollWidth(); }, Integer(17)); },
       [](G* g, Integer v) { GridScrollBars(g)->SetScrollWidth(v); })
      .Default(17);
  r.Property(
       u"ScrollBarAlways",
       [](G* g) { return ScrollSetting(g, [](S* s) { return s->ScrollBarAlways(); }, saNone); },
       [](G* g, TScrollBarAlways v) { GridScrollBars(g)->SetScrollBarAlways(v); })
      .Default(saNone);
  r.Property(
       u"ScrollProportional",
       [](G* g) { return ScrollSetting(g, [](S* s) { return s->ScrollProportional(); }, false); },
       [](G* g, bool v) { GridScrollBars(g)->SetScrollProportional(v); })
      .Default(false);
  r.Property(
       u"ScrollHints", [](G* g) { return ScrollSetting(g, [](S* s) { return s->ScrollHints(); }, shNone); },
       [](G* g, TScrollHintType v) { GridScrollBars(g)->SetScrollHints(v); })
      .Default(shNone);
  r.Property(
       u"ScrollSynch", [](G* g) { return ScrollSetting(g, [](S* s) { return s->ScrollSynch(); }, false); },
       [](G* g, bool v) { GridScrollBars(g)->SetScrollSynch(v); })
      .Default(false);
  // A reference to a checker elsewhere on the form (not owned).
  r.Property(u"CellChecker", [](G* g) { return CellChecker(g); },
             [](G* g, TRavUvuzovOvazCheck* v) { SetCellChecker(g, v); });
  // These three defaults repeat the initial values of FSaveFixedCells, FSaveFixedCols and
  // FSaveFixedRows in the header.
  r.Property(u"SaveFixedCells", &G::SaveFixedCells, &G::SetSaveFixedCells).Default(true);
  r.Property(u"SaveFixedCols", &G::SaveFixedCols, &G::SetSaveFixedCols).Default(false);
  r.Property(u"SaveFixedRows", &G::SaveFixedRows, &G::SetSaveFixedRows).Default(false);
}

// Switching off does not undo what switching on did, as no earlier values are kept. Setting true
// again repeats every step, so it also turns back on whatever was switched off separately in the
// meantime.
void TGridFeatureProperties::SetSpreadSheet(bool Value) {
  FSpreadSheet = Value;
  if (!Value) return;
  SetSelectionRectangle(true);
  SetSelectionResizer(true);
  FNavigation->SetAllowSmartClipboard(true);
  FMouseActions->SetRangeSelectAndEdit(true);
  // Both flags are added to a copy that is stored once, so the other options are kept and
  // SetOptions sees the two changes together.
  TGridOptions o = Options();
  o.Include(goRangeSelect);
  o.Include(goEditing);
  SetOptions(o);
}
