// Interfaces identified by GUIDs, for code that asks an object at run time whether it offers a
// capability (a cell's drawing object, a style provider).
//
// An interface is an abstract class deriving from IInterface with a static IID of its own:
//
//   struct ICellDrawer : IInterface {
//     static constexpr TGUID IID{0x12345678, 0x1234, 0x1234, {0x12, 0x34, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}};
//     virtual void Draw(TCanvas* Canvas, const TRect& R) = 0;
//   };
//
// A class implementing it derives from it (usually next to TInterfacedPersistent) and answers
// TObject::QueryInterface for its IID, falling back to its parent's:
//
//   void* TMyDrawer::QueryInterface(const TGUID& IID) {
//     if (IID == ICellDrawer::IID) return static_cast<ICellDrawer*>(this);
//     return TInterfacedPersistent::QueryInterface(IID);
//   }
//
// Queries go through the object (TObject::QueryInterface, Supports), not through an interface
// pointer, so a class may implement any number of interfaces without ambiguity. There is no
// reference counting: objects are owned as every TObject is, and an interface pointer is valid
// while its object lives.
#pragma once

#include "platform/classes/Object.h"

class IInterface {
 public:
  static constexpr TGUID IID{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

 protected:
  // Objects are freed as objects, never through an interface.
  ~IInterface() = default;
};

// A persistent object offering interfaces; it answers IInterface itself.
class TInterfacedPersistent : public TPersistent, public IInterface {
  TESSOR_CLASS(TInterfacedPersistent, TPersistent)
 public:
  void* QueryInterface(const TGUID& IID) override;
};

// Obj as the interface IID names; nullptr for a nullptr Obj, an object without interfaces or
// one that does not offer IID.
void* QueryObjectInterface(TObject* Obj, const TGUID& IID);
// Whether Obj offers the interface IID; the form with Intf also gives it (nullptr when not
// offered), asking for the IID of its type I.
bool Supports(TObject* Obj, const TGUID& IID);
template <class I>
bool Supports(TObject* Obj, I*& Intf) {
  Intf = static_cast<I*>(QueryObjectInterface(Obj, I::IID));
  return Intf != nullptr;
}
