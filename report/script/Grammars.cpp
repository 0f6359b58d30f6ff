/*
 * Looks up the text of four dialects among the GRAMMARS resources, decodes it from UTF-8 and
 * registers it by name, throwing at the first one missing.
 */
#include "report/script/Grammars.h"

#include "platform/classes/Resources.h"
#include "report/script/TypeTools.h"

void InitScriptEngineUnit() {
  static const Char* const Dialects[] = {u"ZoraduZivede", u"R++Ivuzor", u"RuzuzUvorov",
                                         u"JScript"};
  for (const Char* Name : Dialects) {
    const uint8_t* Data = nullptr;
    size_t Size = 0;
    if (!FindResource(Name, u"GRAMMARS", Data, Size))
      throw EResNotFound(u"The grammar of " + String(Name) + u" is missing");
    RegisterScriptLanguage(Name, FromUtf8(std::string_view(reinterpret_cast<const char*>(Data), Size)));
  }
}
