/*
 * Publishes one stored error mode twice, as a Boolean and as an enumeration, so whichever property
 * is applied last decides the mode.
 */
#include "report/model/ReportOptions.h"

TESSOR_IMPLEMENT_CLASS(TfrxEngineOptions, TPersistent)

void RegisterReportOptionsProps() {
  RegisterClassProps<TfrxEngineOptions>([](TPropRegistrar<TfrxEngineOptions>& r) {
    r.Property(u"SilentMode", &TfrxEngineOptions::SilentMode, &TfrxEngineOptions::SetSilentMode)
        .Default(false);
    r.Property(u"NewSilentMode", &TfrxEngineOptions::NewSilentMode,
               &TfrxEngineOptions::SetNewSilentMode)
        .Default(simMessageBoxes);
  });
}
