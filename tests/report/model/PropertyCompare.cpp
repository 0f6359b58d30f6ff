/*
 * Walks the published properties of two objects side by side and gathers the paths of those that
 * differ. Differences starts the recursive Collect with an empty prefix, and each level adds to
 * the same list. PropertyNames reads the same property lists, but for a single class.
 */
#include "tests/report/model/PropertyCompare.h"

#include "platform/classes/Component.h"
#include "platform/classes/Lists.h"
#include "platform/classes/TypInfo.h"
#include "platform/classes/Variants.h"
#include "platform/rtl/Strings.h"

namespace PropertyCompare {

namespace {

void Collect(TObject* A, TObject* B, const std::string& Prefix, std::vector<std::string>& Out,
             Integer Depth) {
  // Levels 0 to 6 are compared; the limit ends the walk when sub-objects lead back to each other.
  if (!A || !B || Depth > 6) return;
  for (const TPropInfo* p : GetPropList(A)) {
    if (!p->HasGetter() || p->Kind() == tkMethod) continue;
    const std::string name = Prefix + ToUtf8(p->Name);
    if (p->Kind() == tkClass) {
      TObject* a = GetObjectProp(A, p);
      TObject* b = GetObjectProp(B, p);
      // Tested first, so a referenced component is compared by name and never walked into.
      if (auto* ca = dynamic_cast<TComponent*>(a)) {
        auto* cb = dynamic_cast<TComponent*>(b);
        if (!cb || ca->Name() != cb->Name()) Out.push_back(name);
      } else if (auto* la = dynamic_cast<TStrings*>(a)) {
        auto* lb = dynamic_cast<TStrings*>(b);
        if (!lb || la->Text() != lb->Text()) Out.push_back(name);
      } else if (a || b) {
        if (!a || !b) Out.push_back(name);
        else Collect(a, b, name + ".", Out, Depth + 1);
      }
      continue;
    }
    if (VarToStr(GetPropValue(A, p)) != VarToStr(GetPropValue(B, p))) Out.push_back(name);
  }
}

}  // namespace

std::vector<std::string> Differences(TObject* A, TObject* B) {
  std::vector<std::string> out;
  Collect(A, B, std::string(), out, 0);
  return out;
}

std::string PropertyNames(TClass AClass) {
  std::string s;
  for (const TPropInfo* p : GetPropList(AClass)) {
    if (!s.empty()) s += ' ';
    s += ToUtf8(p->Name);
  }
  return s;
}

}  // namespace PropertyCompare
