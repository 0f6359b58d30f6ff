#include "graphics/GdiPlusUnit.h"

#include "graphics/GdiPlusFill.h"
#include "graphics/GdiPlusHelpers.h"
#include "graphics/GdiPlusImages.h"
#include "graphics/GdiPlusPictureContainer.h"
#include "graphics/HintInfo.h"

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
