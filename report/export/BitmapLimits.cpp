/*
 * Decides whether a bitmap may be drawn, and words the refusal in the user's language when it may
 * not.
 */
#include "report/export/BitmapLimits.h"

#include <cmath>

#include "platform/rtl/Formatting.h"
#include "platform/ui/controls/DialogTexts.h"

bool ExportBitmapFits(Extended Width, Extended Height) {
  if (!(Width >= 0 && Height >= 0)) return false;  // negative or not a number
  // Both limits count: 30000 x 2000 is 60,000,000 pixels and fits, while 30000 x 3000 has allowed
  // sides but 90,000,000 pixels and does not.
  return Width <= MaxExportBitmapSide && Height <= MaxExportBitmapSide &&
         Width * Height <= Extended(MaxExportBitmapPixels);
}

void CheckExportBitmapSize(Extended Width, Extended Height, const String& What, const String& Remedy) {
  if (ExportBitmapFits(Width, Height)) return;
  auto size = [](Extended V) {
    // Infinite, NaN and huge values cannot be rounded to an integer meaningfully, so the message
    // shows "?" for them.
    return std::isfinite(double(V)) && std::fabs(V) < 1e15L ? IntToStr(Int64(std::llround(double(V)))) : String(u"?");
  };
  if (PersianDialogs())
    throw EExportBitmapTooLarge(
        What + u" " + size(Width) + u" × " + size(Height) + u" پیکسل می‌شد؛ یک تصویر بیش از " +
        IntToStr(MaxExportBitmapSide) + u" پیکسل در هر ضلع و " + IntToStr(MaxExportBitmapPixels) +
        u" پیکسل در کل نمی‌تواند داشته باشد. " + Remedy);
  throw EExportBitmapTooLarge(What + u" would be " + size(Width) + u" x " + size(Height) +
                              u" pixels; an image may have at most " + IntToStr(MaxExportBitmapSide) +
                              u" pixels per side and " + IntToStr(MaxExportBitmapPixels) + u" pixels in all. " +
                              Remedy);
}
