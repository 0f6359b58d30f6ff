#include "report/bindings/BindingModules.h"

#include "report/bindings/ClassLibraryBindings.h"
#include "report/bindings/DialogBindings.h"
#include "report/bindings/FormsBindings.h"
#include "report/bindings/GraphicsBindings.h"
#include "report/bindings/IniBindings.h"

namespace {

const TfsRTTIModuleFactory BindingModules[] = {CreateClassesModule, CreateGraphicsModule,
                                               CreateFormsModule, CreateDialogsModule,
                                               CreateIniModule};

}  // namespace

void InitScriptBindingsUnit() {
  for (TfsRTTIModuleFactory Factory : BindingModules) RegisterRTTIModule(Factory);
}

void DoneScriptBindingsUnit() {
  for (TfsRTTIModuleFactory Factory : BindingModules) UnregisterRTTIModule(Factory);
}
