#include "graphics/GdiPlusUnit.h"

#include "graphics/GdiPlusFill.h"
#include "graphics/GdiPlusHelpers.h"
#include "graphics/GdiPlusPictureContainer.h"
#include "graphics/HintInfo.h"

void InitGdiPlusUnit() {
  StartGdiPlusUnit();
  RegisterFillUnit();
  RegisterPictureContainerClasses();
  RegisterHintInfoClasses();
}

void DoneGdiPlusUnit() { StopGdiPlusUnit(); }
