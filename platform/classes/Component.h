// TComponent: the owned, named, notifiable object that forms, data modules, reports and controls
// are made of.
//
// - An owner owns its components and frees them when it is freed. A component freed on its own
//   leaves its owner's list first.
// - Names are unique among the components of one owner (compared without regard to case) and
//   must be identifiers; the empty name is always allowed.
// - Notification(AComponent, opRemove) tells the owner and its components that AComponent is
//   leaving; FreeNotification extends that to a component of another owner. When the
//   component is being freed, receivers may only compare the pointer: its destructor runs.
// - Notification(AComponent, opInsert) is sent from TComponent's constructor when the component
//   is created with an owner, before a descendant's constructor has run: receivers of opInsert
//   too may only compare the pointer (or use TComponent's own members).
// - The owner passes both kinds of news on only to the components that can act on them: those
//   whose class overrides Notification (every component class is declared with TESSOR_CLASS,
//   which tells) and those that own such components. A class whose Notification acts only on
//   components it registered with FreeNotification says so with TESSOR_FREE_NOTIFIED_ONLY and
//   hears just those. A component that does not hear the news but registered with the one
//   leaving is told directly. So an owner of n components inserts and frees them in O(n), not
//   O(n^2).
// - Components are created by class reference: CreateObject(Class, Owner) (TypInfo.h) or
//   Class->Create(Owner); a descendant only needs a constructor taking its owner.
//
// Freeing: `delete c`, c->Free() or a std::unique_ptr alike first run BeforeDestruction while
// the whole object still exists (TComponent marks itself and its components csDestroying there).
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/classes/Object.h"
#include "platform/classes/Sets.h"

enum TOperation { opInsert, opRemove };

enum TComponentStateItem {
  csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor, csUpdating, csFixups,
  csFreeNotification, csInline, csDesignInstance
};
using TComponentState = TSet<TComponentStateItem>;

class TComponent;
class TReader;

// Declares, inside a component class, that its Notification acts only on components it
// registered with FreeNotification: the class then does not hear its owner's news of every other
// component (see above), unless an ancestor's Notification needs the news. A descendant that
// overrides Notification again hears the news unless it says the same.
#define TESSOR_FREE_NOTIFIED_ONLY(Class) using TessorFreeNotifiedOnly = Class

template <class D>
consteval bool TessorHearsOnlyFreeNotifications() {
  if constexpr (requires { typename D::TessorFreeNotifiedOnly; })
    return std::is_same_v<typename D::TessorFreeNotifiedOnly, D>;
  else
    return false;
}

// Called by GetChildren for each child a component streams.
using TGetChildProc = std::function<void(TComponent* Child)>;

class TComponent : public TPersistent {
  TESSOR_CLASS(TComponent, TPersistent)
 public:
  // Joins AOwner (InsertComponent) when it is given; a component without an owner is freed by
  // whoever created it. Descendants keep this signature: it is the virtual constructor.
  explicit TComponent(TComponent* AOwner);
  // Tells TESSOR_CLASS to look at the Notification of each class level.
  static constexpr bool TessorIsComponent = true;
  // Marks the component csDestroying, tells every component registered with FreeNotification,
  // frees the owned components and leaves the owner (which notifies its other components).
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }

  const String& Name() const { return FName; }
  // Raises EComponentError "'<name>' is not a valid component name" for a name that is not an
  // identifier and EDuplicateName "A component named <name> already exists" when the owner has
  // another component of that name. Renaming to the same name in another case is allowed.
  void SetName(const String& NewName);
  NativeInt Tag() const { return FTag; }
  void SetTag(NativeInt Value) { FTag = Value; }

  // Owned components, in order of insertion.
  Integer ComponentCount() const { return Integer(FComponents.size() - FHoles); }
  // EListError "List index out of bounds (<i>)" outside 0..ComponentCount-1.
  TComponent* Components(Integer Index) const;
  // Position in the owner's list, -1 without an owner. Setting moves it (clamped to the list).
  Integer ComponentIndex() const;
  void SetComponentIndex(Integer Value);
  // The owned component of that name (case-insensitive); nullptr for none or an empty name.
  TComponent* FindComponent(const String& AName) const;

  // Takes AComponent into this owner's list (out of its former owner's, if any), checks its
  // name is unique here, marks it csDesigning when this owner is, and tells this owner and its
  // components: Notification(AComponent, opInsert).
  void InsertComponent(TComponent* AComponent);
  // Takes AComponent out of the list after Notification(AComponent, opRemove); the caller then
  // owns it. A component owned by another raises EComponentError.
  void RemoveComponent(TComponent* AComponent);
  // Frees every owned component, last first.
  void DestroyComponents();
  // Marks this component and its owned ones csDestroying (once).
  void Destroying();

  // AComponent gets Notification(this, opRemove) when this component is freed, and this one
  // when AComponent is, or leaves an owner of this one; the registration ends when either is
  // freed. Each hears of it once.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  TComponentState ComponentState() const { return FComponentState; }
  // csDesigning for this component and, with SetChildren, its owned ones.
  void SetDesigning(bool Value, bool SetChildren = true);
  // csInline: a component that carries a nested form description (frames).
  void SetInline(bool Value);
  // csAncestor for this component and its owned ones: they come from an ancestor form.
  void SetAncestor(bool Value);

  // Streaming hooks. GetChildren hands each child to write to Proc (Root: the component the
  // stream is written for); the default hands none. GetChildOwner is the owner of the children
  // read for this component (nullptr: the root of the read); GetChildParent the component that
  // becomes their parent (this). HasParent/GetParentComponent/SetParentComponent: a component
  // that lives inside another (a control inside its parent) is streamed inside it.
  virtual void GetChildren(const TGetChildProc& Proc, TComponent* Root);
  virtual TComponent* GetChildOwner();
  virtual TComponent* GetChildParent();
  virtual bool HasParent() const { return false; }
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual void SetParentComponent(TComponent* Value);
  // Moves Child to position Order among the children GetChildren hands out.
  virtual void SetChildOrder(TComponent* Child, Integer Order);
  // Reads the component's properties and children from Reader (Reader->ReadData(this)); a
  // component that needs the reader set up for its part of the stream overrides it.
  virtual void ReadState(TReader* Reader);

  void BeforeDestruction() override;
  // "<name>" (the class name for a component without a name).
  String GetNamePath() const override;

 protected:
  // AComponent joined (opInsert) or is leaving (opRemove) this owner, or a component
  // registered with FreeNotification is being freed. The default forgets a leaving component's
  // free notification and passes the news on to the owned components. Overrides clear their
  // references to AComponent on opRemove and call the inherited one.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  // Called once the component has been read from a stream (after all references are fixed);
  // clears csLoading.
  virtual void Loaded();
  // Checks a rename of AComponent (owned by this one) from CurName to NewName.
  virtual void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName);
  // Stores the new name without checks.
  void ChangeName(const String& NewName);
  // Runs after every change of the name (ChangeName makes them all), for indexes kept outside
  // the owner's.
  virtual void NameChanged(const String& OldName);
  TPersistent* GetOwner() const override;

  TComponentState FComponentState;

 private:
  friend class TFiler;
  friend class TReader;
  friend class TWriter;
  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void NotifyAll(TComponent* AComponent, TOperation Operation);
  void AddFreeNotify(TComponent* AComponent);
  void DropFreeNotify(TComponent* AComponent);
  // Tells the components this one owns (at any depth) that registered with AComponent and that
  // the news of its removal does not reach.
  void TellUnreached(TComponent* AComponent);
  // Whether news Owner is told of reaches this component (not through Leaving).
  bool HearsNewsOf(const TComponent* Owner, const TComponent* Leaving) const;
  // This component hears its owner's news from now on.
  void HearNews();
  void RebuildListeners();
  void IndexName(TComponent* AComponent);
  void UnindexName(TComponent* AComponent);
  // Drops the holes that removals left in FComponents.
  void Compact() const;

  // Run for each class level of a component as it is constructed; D is the class that declares
  // the Notification the level sees.
  template <class S, class D>
  friend void TessorNotificationDeclaredBy(S* Self, void (D::*)(TComponent*, TOperation)) {
    if constexpr (!std::is_same_v<D, TComponent> && !TessorHearsOnlyFreeNotifications<D>())
      Self->TComponent::HearNews();
  }

  struct TNameIndex;
  struct TFreeNotifyList;

  TComponent* FOwner = nullptr;
  String FName;
  NativeInt FTag = 0;
  // Owned components; a removal leaves a hole (nullptr) that the next read in order drops, so
  // freeing many components one by one does not shift the list each time. The last entry is
  // never a hole.
  mutable std::vector<TComponent*> FComponents;
  mutable size_t FHoles = 0;
  // This component's place in its owner's FComponents (holes keep the places of the others).
  mutable size_t FSlot = 0;
  // The owned components that hear the news, in the order of FComponents.
  std::vector<TComponent*> FListeners;
  // Owned components by name, once there are enough of them to be worth it.
  std::unique_ptr<TNameIndex> FNameIndex;
  // Made on the first registration.
  std::unique_ptr<TFreeNotifyList> FFreeNotifies;
  bool FHearsNews = false;
};

// Points Field, a reference Holder keeps to a component it does not own, at Value, moving
// Holder's free notification from the old component to the new one (so that Holder's
// Notification can clear Field when that component goes). False when Field already is Value.
template <class T>
bool SetComponentReference(TComponent* Holder, T*& Field, T* Value) {
  if (Field == Value) return false;
  if (Field) Field->RemoveFreeNotification(Holder);
  Field = Value;
  if (Value) Value->FreeNotification(Holder);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Global components (forms and data modules) by name, for references across roots such as
// "Form1.Button1" in the component streams.

using TFindGlobalComponent = TComponent* (*)(const String& Name);
// Each registered function is asked in order of registration until one answers.
void RegisterFindGlobalComponentProc(TFindGlobalComponent Proc);
void UnregisterFindGlobalComponentProc(TFindGlobalComponent Proc);
// nullptr when no function knows the name.
TComponent* FindGlobalComponent(const String& Name);
