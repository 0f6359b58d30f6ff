// The version a component reports: four bytes of a number, highest first, as "major.minor.
// release.build" (0x01030000 reads "1.3.0.0").
#pragma once

#include "platform/rtl/System.h"

String VersionNumberText(Cardinal Version);
