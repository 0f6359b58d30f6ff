#include "drawing/ComponentVersion.h"

#include "platform/rtl/Formatting.h"

String VersionNumberText(Cardinal Version) {
  return IntToStr(Int64(Version >> 24)) + u"." + IntToStr(Int64((Version >> 16) & 0xFF)) + u"." +
         IntToStr(Int64((Version >> 8) & 0xFF)) + u"." + IntToStr(Int64(Version & 0xFF));
}
