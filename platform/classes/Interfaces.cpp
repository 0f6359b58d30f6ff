/*
 * Run-time interface queries end at the object's own QueryInterface; the free functions add only
 * the null-object case, answering it with nullptr or false.
 */
#include "platform/classes/Interfaces.h"

TESSOR_IMPLEMENT_CLASS(TInterfacedPersistent, TPersistent)

void* TInterfacedPersistent::QueryInterface(const TGUID& IID) {
  return IID == IInterface::IID ? static_cast<IInterface*>(this) : nullptr;
}

void* QueryObjectInterface(TObject* Obj, const TGUID& IID) {
  return Obj ? Obj->QueryInterface(IID) : nullptr;
}

bool Supports(TObject* Obj, const TGUID& IID) { return QueryObjectInterface(Obj, IID) != nullptr; }
