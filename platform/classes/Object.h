// The root of the class library: TObject with class references, and TPersistent.
//
// Every class that takes part in the run-time type information declares itself with
// TESSOR_CLASS(TFoo, TParent) inside its body and defines it with TESSOR_IMPLEMENT_CLASS(TFoo,
// TParent) in its .cpp. That gives it a class reference (TFoo::StaticClass(), obj->ClassType())
// carrying the class name, the ancestor and a factory (see TessorFactory). Published
// properties and methods, and the registry of classes by name, are added by TypInfo.h.
#pragma once

#include <atomic>
#include <functional>
#include <new>
#include <type_traits>
#include <vector>

#include "platform/rtl/System.h"

class TObject;
class TPersistent;
class TComponent;
class TCollection;
class TFiler;
struct TPropInfo;    // TypInfo.h
struct TMethodInfo;  // TypInfo.h
struct TPropTable;   // TypInfo.cpp

// Pointer-sized integer (Tag and the like).
using NativeInt = intptr_t;

// Class metadata: one per class, created on first use.
struct TClassInfo {
  TClassInfo(String AName, const TClassInfo* AParent, TObject* (*ACreate)(TObject*))
      : Name(std::move(AName)), Parent(AParent), Create(ACreate) {}
  TClassInfo(const TClassInfo&) = delete;
  TClassInfo& operator=(const TClassInfo&) = delete;

  String Name;
  const TClassInfo* Parent = nullptr;
  // Creates an instance; Owner is the owning component or collection where the class needs one.
  // Unset for abstract classes.
  TObject* (*Create)(TObject* Owner) = nullptr;
  // Published properties this class declares itself, in declaration order (events are among
  // them, kind tkMethod), and its published methods. Filled by RegisterClassProps (TypInfo.h).
  std::vector<const TPropInfo*> OwnProps;
  std::vector<const TMethodInfo*> OwnMethods;
  // The whole list, ancestors first, with its index by name: built when the class registers
  // or on first use, rebuilt after a later registration. Tables are immutable once published
  // and never freed, so readers take no lock and a caller iterating a list survives later
  // registrations.
  mutable std::atomic<const TPropTable*> PropTable{nullptr};

  bool InheritsFrom(const TClassInfo* Ancestor) const {
    for (const TClassInfo* c = this; c; c = c->Parent)
      if (c == Ancestor) return true;
    return false;
  }
};
using TClass = const TClassInfo*;

// Runs while the part of an object that class C declares is being constructed, after its
// bases: a component whose class overrides Notification starts hearing of its siblings' arrival
// from here on (see Component.h). Friend of C, so it may name C's protected members.
template <class C>
struct TessorClassLevel {
  explicit TessorClassLevel(C* Self) {
    if constexpr (requires { C::TessorIsComponent; }) {
      static_assert(requires { &C::Notification; }, "a component class must be able to name its Notification");
      TessorNotificationDeclaredBy(Self, &C::Notification);
    }
  }
};

#define TESSOR_CLASS(Class, Parent)                                     \
 public:                                                                \
  using inherited = Parent;                                             \
  static TClassInfo& ClassInfoData();                                   \
  static TClass StaticClass() { return &ClassInfoData(); }              \
  TClass ClassType() const override { return StaticClass(); }          \
                                                                        \
 private:                                                               \
  template <class>                                                      \
  friend struct ::TessorClassLevel;                                     \
  [[no_unique_address]] TessorClassLevel<Class> FTessorClassLevel{this};

// The factory a class reference carries: a component is created with its owner, a collection
// item with its collection, anything else with its default constructor; abstract classes and
// classes with none of these constructors get none.
template <class T, class U>
struct TessorDependent { using type = U; };
template <class T>
constexpr TObject* (*TessorFactory())(TObject*) {
  if constexpr (std::is_abstract_v<T>) {
    return nullptr;
  } else if constexpr (std::is_constructible_v<T, TComponent*>) {
    return [](TObject* o) -> TObject* {
      return new T(dynamic_cast<typename TessorDependent<T, TComponent>::type*>(o));
    };
  } else if constexpr (std::is_constructible_v<T, TCollection*>) {
    return [](TObject* o) -> TObject* {
      return new T(dynamic_cast<typename TessorDependent<T, TCollection>::type*>(o));
    };
  } else if constexpr (std::is_default_constructible_v<T>) {
    return [](TObject*) -> TObject* { return new T(); };
  } else {
    return nullptr;
  }
}

// Objects are freed by TObject's operator delete, which hands the memory back without knowing
// the class: no class may ask for more than the default alignment of new.
#define TESSOR_IMPLEMENT_CLASS(Class, Parent)                                        \
  static_assert(alignof(Class) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,                  \
                #Class " is over-aligned");                                          \
  TClassInfo& Class::ClassInfoData() {                                               \
    static TClassInfo info{u"" #Class, Parent::StaticClass(), TessorFactory<Class>()}; \
    return info;                                                                     \
  }

class TObject {
 public:
  TObject() = default;
  // Forgets the object's handle, if a Variant was ever given one (see VarFromObject).
  virtual ~TObject();
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  static TClassInfo& ClassInfoData();
  static TClass StaticClass() { return &ClassInfoData(); }
  virtual TClass ClassType() const { return StaticClass(); }
  String ClassName() const { return ClassType()->Name; }
  bool InheritsFrom(TClass c) const { return ClassType()->InheritsFrom(c); }
  template <class T>
  bool Is() const { return ClassType()->InheritsFrom(T::StaticClass()); }

  // One way to free an object: `delete Obj`, Free, FreeAndNil and std::unique_ptr all run
  // BeforeDestruction first, while the whole object still exists (a destructor sees only its
  // own class), then the destructors. BeforeDestruction must not raise: an error it raises is
  // dropped so that the object is still destroyed. Objects of automatic or member lifetime are
  // not deleted and skip BeforeDestruction. Free on nullptr does nothing.
  static void Free(TObject* Obj) { delete Obj; }
  void Free() { delete this; }
  virtual void BeforeDestruction() {}
  void operator delete(TObject* Obj, std::destroying_delete_t) noexcept;
  // The allocation the delete above undoes, declared beside it so that the two visibly pair;
  // the plain delete serves a constructor that raises.
  static void* operator new(std::size_t Size);
  static void operator delete(void* Block) noexcept;
  // The object as the interface IID names (a pointer to that interface type), or nullptr when
  // it does not offer it. See Interfaces.h.
  virtual void* QueryInterface(const TGUID& IID);

 private:
  // The handle a Variant was given for this object (VarFromObject), 0 for none: freeing
  // forgets it.
  std::atomic<Integer> FHandle{0};
  friend struct TObjectHandles;
};

// The plain event: who sent it.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Frees the object and clears the pointer.
template <class T>
void FreeAndNil(T*& Obj) {
  T* o = Obj;
  Obj = nullptr;
  TObject::Free(o);
}

class TPersistent : public TObject {
  TESSOR_CLASS(TPersistent, TObject)
 public:
  // Copies Source into this object. The default asks Source->AssignTo(this) and raises
  // EConvertError "Cannot assign a <Source> to a <this>" when nobody knows how.
  virtual void Assign(TPersistent* Source);
  // Dotted path for messages and the property editors: the owner's path, "." and the class
  // name (components: their name).
  virtual String GetNamePath() const;

 protected:
  virtual void AssignTo(TPersistent* Dest);
  // Custom property data written and read by the component streams (TFiler::DefineProperty).
  virtual void DefineProperties(TFiler* Filer);
  virtual TPersistent* GetOwner() const { return nullptr; }

  friend class TFiler;
  friend class TReader;
  friend class TWriter;
};
