#include "platform/classes/Resources.h"

#include <cstring>

namespace {

// Resource names and types compare without regard to the case of ASCII letters only, like the
// generator's upper-casing: other letters are taken as they are.
std::string ResourceKey(const String& s) {
  std::string k = ToUtf8(s);
  for (char& c : k)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return k;
}

}  // namespace

bool FindResource(const String& Name, const String& Type, const uint8_t*& Data, size_t& Size) {
  const std::string name = ResourceKey(Name);
  const std::string type = ResourceKey(Type);
  for (const TEmbeddedResource* r = TessorEmbeddedResources; r->Type; ++r) {
    if (type == r->Type && name == r->Name) {
      Data = r->Data;
      Size = r->Size;
      return true;
    }
  }
  return false;
}

std::vector<String> EnumResourceNames(const String& Type) {
  const std::string type = ResourceKey(Type);
  std::vector<String> names;
  for (const TEmbeddedResource* r = TessorEmbeddedResources; r->Type; ++r)
    if (type == r->Type) names.push_back(FromUtf8(r->Name));
  return names;
}
