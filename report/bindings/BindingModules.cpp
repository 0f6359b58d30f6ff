/*
 * Walks one constant table of module factories twice, to register them and to unregister them, so
 * start and stop cover the same modules. The script engine's message function is pointed at
 * ShowMessage in between.
 */
#include "report/bindings/BindingModules.h"

#include "platform/ui/controls/MessageBoxes.h"
#include "report/bindings/ClassLibraryBindings.h"
#include "report/bindings/DialogBindings.h"
#include "report/bindings/FormsBindings.h"
#include "report/bindings/GraphicsBindings.h"
#include "report/bindings/IniBindings.h"
#include "report/script/SystemFunctions.h"

namespace {

// The position in this array is the position in the registration order.
const TfsRTTIModuleFactory BindingModules[] = {CreateClassesModule, CreateGraphicsModule,
                                               CreateFormsModule, CreateDialogsModule,
                                               CreateIniModule};

}  // namespace

void InitScriptBindingsUnit() {
  for (TfsRTTIModuleFactory Factory : BindingModules) RegisterRTTIModule(Factory);
  SetScriptShowMessage([](const String& Msg) { ShowMessage(Msg); });
}

void DoneScriptBindingsUnit() {
  // The message hook goes first, before any module is unregistered.
  SetScriptShowMessage(nullptr);
  for (TfsRTTIModuleFactory Factory : BindingModules) UnregisterRTTIModule(Factory);
}
