/*
 * Supplies the checker's do-nothing base, whose two text hooks return their input unchanged until
 * a descendant overrides them, and registers its switches by name through getter and setter pairs.
 */
#include "grid/core/cells/CellCheck.h"

#include "platform/classes/TypInfo.h"

TESSOR_IMPLEMENT_CLASS(TRavUvuzovOvazCheck, TComponent)

String TRavUvuzovOvazCheck::MarkError(Integer, Integer, const String& s) { return s; }

String TRavUvuzovOvazCheck::Correct(Integer, Integer, const String& s) { return s; }

void RegisterCellCheckProps() {
  RegisterClassProps<TRavUvuzovOvazCheck>([](TPropRegistrar<TRavUvuzovOvazCheck>& r) {
    using C = TRavUvuzovOvazCheck;
    // Each default here equals the field's initial value in the class, so the two change together.
    r.Property(u"GotoCell", &C::GotoCell, &C::SetGotoCell).Default(false);
    r.Property(u"AutoCorrect", &C::AutoCorrect, &C::SetAutoCorrect).Default(false);
    r.Property(u"AutoMarkError", &C::AutoMarkError, &C::SetAutoMarkError).Default(false);
    r.Property(u"UseCorrect", &C::UseCorrect, &C::SetUseCorrect).Default(false);
    r.Property(u"UseMarkError", &C::UseMarkError, &C::SetUseMarkError).Default(false);
  });
}
