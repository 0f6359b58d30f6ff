// The drop-down editors' unit: the classes of the drop-down edit and its popup, and the two kinds
// that have no unit of their own (the track bar and the memo drop-down). It stands above the
// kinds, so the edit itself needs none of them.
#include "dropdown/edit/DropDownUnits.h"

#include "dropdown/edit/BandAppearances.h"
#include "dropdown/edit/DropDownEdit.h"
#include "dropdown/kinds/MemoDropDown.h"
#include "dropdown/kinds/TrackBarDropDown.h"
#include "platform/classes/TypInfo.h"

void InitDropDownUnit() {
  InitBandAppearancesUnit();
  RegisterClasses({TDropDownForm::StaticClass(), TDropDownEditButton::StaticClass(),
                   TAdvDropDownSpeedButton::StaticClass()});
  RegisterTrackBarDropDown();
  RegisterMemoDropDown();
}

void DoneDropDownUnit() {}
