#include "drawing/GdiPlusUnit.h"

#include "drawing/GdiPlusFill.h"
#include "drawing/GdiPlusHelpers.h"
#include "drawing/GdiPlusImages.h"
#include "drawing/GdiPlusPictureContainer.h"
#include "drawing/HintInfo.h"

void InitGdiPlusUnit() {
  StartGdiPlusUnit();
  RegisterFillUnit();
  RegisterPictureContainerClasses();
  RegisterHintInfoClasses();
  // The layer that finds GDI+ by name starts it once more, for itself.
  InitDynamicGdiPlusUnit();
}

void DoneGdiPlusUnit() {
  DoneDynamicGdiPlusUnit();
  StopGdiPlusUnit();
}
