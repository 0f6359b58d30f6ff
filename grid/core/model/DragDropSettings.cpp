/*
 * Copies and registers the grid's drag and drop switches from one table that pairs each name with
 * its getter, setter and default. Copying goes through the setters, so the options of the drop
 * target reach the owning grid as they change. A new switch needs an entry in the table as well as
 * its field, or it is neither copied nor registered.
 */
#include "grid/core/model/DragDropSettings.h"

#include "grid/core/model/StringGrid.h"
#include "platform/classes/TypInfo.h"

TESSOR_IMPLEMENT_CLASS(TDragDropSettings, TPersistent)

namespace {

struct TDragOption {
  const char16_t* Name;
  bool (TDragDropSettings::*Get)() const;
  void (TDragDropSettings::*Set)(bool);
  bool Default;
};

// Def repeats the initial value of the field in the header, so the two must change together.
#define DDS(Name, Def) TDragOption{u"" #Name, &TDragDropSettings::Name, &TDragDropSettings::Set##Name, Def}
// In published order.
const TDragOption DragOptions[] = {
    DDS(ShowCells, true),          DDS(OleAcceptFiles, true),     DDS(OleAcceptText, true),
    DDS(OleAcceptURLs, true),      DDS(OleAppendRows, false),     DDS(OleColumnDragDrop, false),
    DDS(OleColumnReorder, false),  DDS(OleColumnsOnly, false),    DDS(OleCopyAlways, false),
    DDS(OleDropTarget, false),     DDS(OleDropSource, false),     DDS(OleEntireRows, false),
    DDS(OleInsertRows, false),     DDS(OleRemoveRows, false),     DDS(OleDropRTF, false),
};
#undef DDS

}  // namespace

void TDragDropSettings::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TDragDropSettings*>(Source);
  if (!s) return;
  for (const TDragOption& o : DragOptions) (this->*o.Set)((s->*o.Get)());
}

void TDragDropSettings::DropTargetChanged() {
  if (FOwner) FOwner->UpdateOleDropTarget(false);
}

void TDragDropSettings::SetOleDropRTF(bool Value) {
  FOleDropRTF = Value;
  // The switch behind this call is not kept per grid: the last settings object to set it, even
  // through Assign, decides for all of them.
  SetRTFDragDropEnabled(Value);
}

void RegisterDragDropSettingsProps() {
  RegisterClassProps<TDragDropSettings>([](TPropRegistrar<TDragDropSettings>& r) {
    for (const TDragOption& o : DragOptions) r.Property(o.Name, o.Get, o.Set).Default(o.Default);
  });
}
