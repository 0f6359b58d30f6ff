/*
 * Turns each way the body can end into an exit code, with handlers tried from the specific to the
 * catch-all.
 */
#include "app/FatalErrors.h"

#include <exception>

#include "platform/rtl/System.h"

int RunReportingFatalErrors(const std::function<int()>& Body, std::FILE* Err) {
  try {
    return Body();
  } catch (const EAbort&) {
    // Silent by design: whoever aborted has told the user already.
  } catch (const std::exception& e) {
    String text = InnermostMessage(e);
    // An exception without text is reported by its class name, or a fixed phrase if not a platform
    // one.
    if (text.empty()) {
      auto* platform = dynamic_cast<const Exception*>(&e);
      text = platform ? platform->ClassName() : String(u"unexpected error");
    }
    std::fprintf(Err, "Error: %s\n", ToUtf8(text).c_str());
  } catch (...) {
    std::fprintf(Err, "Error: unexpected error of unknown type\n");
  }
  std::fflush(Err);
  return 1;
}
