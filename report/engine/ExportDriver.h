// The export driver's own exception: EExportTerminated stops an export that the user
// cancelled, after the object being exported. The driver itself is TfrxPreviewPages::Export.
#pragma once

#include "platform/rtl/System.h"

TESSOR_DECLARE_EXCEPTION(EExportTerminated, Exception)
