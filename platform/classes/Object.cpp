#include "platform/classes/Object.h"

TClassInfo& TObject::ClassInfoData() {
  // TObject is no abstract class: scripts and readers may make plain objects of it.
  static TClassInfo info{u"TObject", nullptr, [](TObject*) -> TObject* { return new TObject(); }};
  return info;
}

TESSOR_IMPLEMENT_CLASS(TPersistent, TObject)

void* TObject::QueryInterface(const TGUID&) { return nullptr; }

void TPersistent::Assign(TPersistent* Source) {
  if (Source) {
    Source->AssignTo(this);
    return;
  }
  throw EConvertError(u"Cannot assign a nil to a " + ClassName());
}

void TPersistent::AssignTo(TPersistent* Dest) {
  String src = ClassName();
  throw EConvertError(u"Cannot assign a " + src + u" to a " + (Dest ? Dest->ClassName() : String(u"nil")));
}

void TPersistent::DefineProperties(TFiler*) {}

String TPersistent::GetNamePath() const {
  String result = ClassName();
  if (TPersistent* owner = GetOwner()) {
    String s = owner->GetNamePath();
    if (!s.empty()) result = s + u"." + result;
  }
  return result;
}

void ReleaseObjectHandle(TObject* Obj) noexcept;

TObject::~TObject() {
  if (FHandle.load(std::memory_order_relaxed) != 0) ReleaseObjectHandle(this);
}

void* TObject::operator new(std::size_t Size) { return ::operator new(Size); }

void TObject::operator delete(void* Block) noexcept { ::operator delete(Block); }

void TObject::operator delete(TObject* Obj, std::destroying_delete_t) noexcept {
  // A deallocation function must not raise; the object is destroyed whatever happens.
  try {
    Obj->BeforeDestruction();
  } catch (...) {
  }
  void* block = dynamic_cast<void*>(Obj);  // where new placed the most derived object
  Obj->~TObject();
  ::operator delete(block);
}
