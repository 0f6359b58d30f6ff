#include "platform/os/SharedLibrary.h"

#include <dlfcn.h>

const String& TSharedLibrary::Load(std::initializer_list<TSharedFunction> Functions) {
  std::call_once(FOnce, [&] {
    auto fail = [&](const char* Reason) {
      FError = FromUtf8(FPurpose) + u": the library " + FromUtf8(FSoName) + u" is missing or broken (install the package " +
               FromUtf8(FPackage) + u")";
      if (Reason && *Reason) FError += u"\n" + FromUtf8(Reason);
    };
    // Kept open for the life of the process: the functions found in it stay valid.
    void* handle = dlopen(FSoName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return fail(dlerror());
    for (const TSharedFunction& f : Functions) {
      dlerror();
      void* address = dlsym(handle, f.Name());
      if (!address) return fail(dlerror());
      f.Set(address);
    }
  });
  return FError;
}
