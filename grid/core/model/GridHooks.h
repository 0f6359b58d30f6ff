// Its code: input/GridHooks.cpp. It stays in model/ because the grid class's headers include it.
// TGridChangeNotifier (a component told of every block of cells the grid changes), the hover
// mode of fixed cells (THoverFixedCells) and the event types of the grid's small hooks: anchor
// hints, wide hints, the cell scroll bar, the fixed drop-down and the filter.
#pragma once

#include <functional>

#include "platform/classes/Component.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"

class TRavUvuzovOvaz;
class TPopupMenu;
class TCustomForm;

// Which fixed cells light up under the pointer.
TESSOR_ENUM(THoverFixedCells, hfNone, hfAll, hfFixedRows, hfFixedColumns)

// Told of changed cells through CellsChanged(R) (R: columns Left..Right, rows Top..Bottom, as
// the grid's OnCellsChanged gets them). A notifier freed while registered leaves the grid's list
// by itself.
class TGridChangeNotifier : public TComponent {
  TESSOR_CLASS(TGridChangeNotifier, TComponent)
 public:
  explicit TGridChangeNotifier(TComponent* AOwner) : TComponent(AOwner) {}
  virtual void CellsChanged(TRect R) { (void)R; }
};

using TAnchorHintEvent = std::function<void(TObject* Sender, Integer ARow, Integer ACol, String& Anchor)>;
using TGridWideHintEvent = std::function<void(TObject* Sender, Integer ARow, Integer ACol, String& HintStr)>;
using TScrollCellEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, Integer ScrollPosition,
                                            Integer ScrollMin, Integer ScrollMax)>;
using TCanShowFixedDropDownEvent = std::function<void(TObject* Sender, Integer ACol, bool& CanShow)>;
// (The anchor-hint and fixed drop-down signatures share the type records of the platform's
// TGetEditEvent and TTabChangeEvent.)
TESSOR_EVENT_TYPE(TScrollCellEvent, void(TObject*, Integer, Integer, Integer, Integer, Integer))

// The published properties and events of this file's part of the grid (called while the grid's
// properties are registered).
void RegisterGridHookProps(TPropRegistrar<TRavUvuzovOvaz>& r);
