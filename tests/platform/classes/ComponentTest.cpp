// TComponent: ownership, names, notifications, free notifications across owners, states.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "tests/platform/classes/ClassesTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using ClassesTestSupport::MessageOf;

struct TNotificationSeen {
  String Receiver;
  TComponent* Subject;
  TOperation Operation;
};
std::vector<TNotificationSeen> GEvents;
std::vector<String> GDestroyed;
std::vector<String> GBeforeDestruction;

// Records what it hears and forgets a watched component that leaves.
class TWatcher : public TComponent {
  TESSOR_CLASS(TWatcher, TComponent)
 public:
  explicit TWatcher(TComponent* AOwner) : TComponent(AOwner) {}
  ~TWatcher() override {
    GDestroyed.push_back(Name());
    if (OnDestroy) OnDestroy(this);
  }
  TComponent* Watched = nullptr;
  std::function<void(TWatcher*)> OnDestroy;
  String SeenInBeforeDestruction;
  void BeforeDestruction() override {
    GBeforeDestruction.push_back(Name());
    SeenInBeforeDestruction = ClassName();
    TComponent::BeforeDestruction();
  }
  void MarkLoading() { FComponentState.Include(csLoading); }
  void CallLoaded() { Loaded(); }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    GEvents.push_back({Name(), AComponent, Operation});
    if (Operation == opRemove && AComponent == Watched) Watched = nullptr;
    TComponent::Notification(AComponent, Operation);
  }
};

// A watcher that can take a name without the checks, as a descendant may.
class TRenamer : public TWatcher {
  TESSOR_CLASS(TRenamer, TWatcher)
 public:
  using TWatcher::TWatcher;
  void ForceName(const String& NewName) { ChangeName(NewName); }
};

// A watcher that hears only of the components it registered with FreeNotification. (Its
// ancestors must not hear the news themselves, or it would hear it for them.)
class TQuietWatcher : public TComponent {
  TESSOR_CLASS(TQuietWatcher, TComponent)
 public:
  TESSOR_FREE_NOTIFIED_ONLY(TQuietWatcher);
  using TComponent::TComponent;
  TComponent* Watched = nullptr;
  void Watch(TComponent* C) {
    Watched = C;
    C->FreeNotification(this);
  }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    GEvents.push_back({Name(), AComponent, Operation});
    if (Operation == opRemove && AComponent == Watched) Watched = nullptr;
    TComponent::Notification(AComponent, Operation);
  }
};

// Its descendant overrides Notification again without saying the same: it hears everything.
class TLoudWatcher : public TQuietWatcher {
  TESSOR_CLASS(TLoudWatcher, TQuietWatcher)
 public:
  using TQuietWatcher::TQuietWatcher;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TQuietWatcher::Notification(AComponent, Operation);
  }
};

}  // namespace

TESSOR_IMPLEMENT_CLASS(TWatcher, TComponent)
TESSOR_IMPLEMENT_CLASS(TRenamer, TWatcher)
TESSOR_IMPLEMENT_CLASS(TQuietWatcher, TComponent)
TESSOR_IMPLEMENT_CLASS(TLoudWatcher, TQuietWatcher)

namespace {

class ComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitClassesUnit();
    GEvents.clear();
    GDestroyed.clear();
    GBeforeDestruction.clear();
  }
  TWatcher* Make(TComponent* Owner, const String& Name) {
    auto* w = new TWatcher(Owner);
    w->SetName(Name);
    return w;
  }
  bool Heard(const String& Receiver, TComponent* Subject, TOperation Op) const {
    for (const TNotificationSeen& e : GEvents)
      if (e.Receiver == Receiver && e.Subject == Subject && e.Operation == Op) return true;
    return false;
  }
  // Who heard of Subject's arrival, in order.
  std::vector<String> HeardArrival(TComponent* Subject) const {
    std::vector<String> out;
    for (const TNotificationSeen& e : GEvents)
      if (e.Subject == Subject && e.Operation == opInsert) out.push_back(e.Receiver);
    return out;
  }
};

TEST_F(ComponentTest, OwnerFreesItsComponentsLastFirst) {
  auto* owner = Make(nullptr, u"Owner");
  Make(owner, u"A");
  auto* b = Make(owner, u"B");
  Make(b, u"BChild");
  EXPECT_EQ(owner->ComponentCount(), 2);
  delete owner;
  EXPECT_EQ(GDestroyed, (std::vector<String>{u"Owner", u"B", u"BChild", u"A"}));
}

TEST_F(ComponentTest, ComponentFreedAloneLeavesItsOwnerAndTellsTheOthers) {
  TWatcher owner(nullptr);
  owner.SetName(u"Owner");
  auto* a = Make(&owner, u"A");
  auto* b = Make(&owner, u"B");
  a->Watched = b;
  EXPECT_TRUE(Heard(u"Owner", b, opInsert));
  EXPECT_TRUE(Heard(u"A", b, opInsert));
  delete b;
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.FindComponent(u"B"), nullptr);
  EXPECT_TRUE(Heard(u"Owner", b, opRemove));
  EXPECT_TRUE(Heard(u"A", b, opRemove));
  EXPECT_EQ(a->Watched, nullptr);
}

TEST_F(ComponentTest, NamesAreUniquePerOwnerAndMustBeIdentifiers) {
  TComponent owner(nullptr);
  auto* a = Make(&owner, u"Button1");
  auto* b = Make(&owner, u"");
  EXPECT_EQ(MessageOf<EDuplicateName>([&] { b->SetName(u"BUTTON1"); }), u"A component named BUTTON1 already exists");
  EXPECT_EQ(b->Name(), u"");
  a->SetName(u"button1");  // the same component in another case
  EXPECT_EQ(a->Name(), u"button1");
  b->SetName(u"Button2");
  b->SetName(u"");  // unnamed components never clash
  Make(&owner, u"");

  TComponent other(nullptr);
  Make(&other, u"Button1");  // another owner: no clash
  TComponent loose1(nullptr), loose2(nullptr);
  loose1.SetName(u"Same");
  loose2.SetName(u"Same");

  struct Case {
    const char16_t* Name;
    bool Valid;
  };
  const Case cases[] = {{u"_x", true},   {u"x1_", true},  {u"1x", false},    {u"a b", false},
                        {u"a.b", false}, {u"a-b", false}, {u"دکمه", false}, {u" a", false}};
  for (const Case& c : cases) {
    TComponent probe(nullptr);
    if (c.Valid) {
      EXPECT_NO_THROW(probe.SetName(c.Name)) << ToUtf8(c.Name);
    } else {
      EXPECT_EQ(MessageOf<EComponentError>([&] { probe.SetName(c.Name); }),
                u"'" + String(c.Name) + u"' is not a valid component name");
      EXPECT_EQ(probe.Name(), u"");
    }
  }
  // Through RTTI the same checks apply.
  EXPECT_THROW(SetStrProp(b, u"Name", u"Button1"), EDuplicateName);
}

TEST_F(ComponentTest, FindComponentAndIndexes) {
  TComponent owner(nullptr);
  auto* a = Make(&owner, u"Alpha");
  auto* b = Make(&owner, u"Beta");
  auto* c = Make(&owner, u"Gamma");
  EXPECT_EQ(owner.FindComponent(u"BETA"), b);
  EXPECT_EQ(owner.FindComponent(u"Delta"), nullptr);
  EXPECT_EQ(owner.FindComponent(u""), nullptr);
  EXPECT_EQ(c->ComponentIndex(), 2);
  c->SetComponentIndex(0);
  EXPECT_EQ(owner.Components(0), c);
  EXPECT_EQ(owner.Components(1), a);
  a->SetComponentIndex(99);  // clamped
  EXPECT_EQ(owner.Components(2), a);
  EXPECT_THROW(owner.Components(3), EListError);
  EXPECT_THROW(owner.Components(-1), EListError);
  TComponent loose(nullptr);
  EXPECT_EQ(loose.ComponentIndex(), -1);
  EXPECT_EQ(b->Owner(), &owner);
  EXPECT_EQ(b->GetNamePath(), u"Beta");
  EXPECT_EQ(loose.GetNamePath(), u"TComponent");
}

TEST_F(ComponentTest, InsertAndRemoveMoveOwnership) {
  TWatcher first(nullptr), second(nullptr);
  first.SetName(u"First");
  second.SetName(u"Second");
  auto* a = Make(&first, u"A");
  second.InsertComponent(a);  // leaves the first owner
  EXPECT_EQ(a->Owner(), &second);
  EXPECT_EQ(first.ComponentCount(), 0);
  EXPECT_TRUE(Heard(u"First", a, opRemove));
  EXPECT_TRUE(Heard(u"Second", a, opInsert));

  // A clash leaves the component where it was.
  auto* other = Make(&first, u"A");
  EXPECT_THROW(second.InsertComponent(other), EDuplicateName);
  EXPECT_EQ(other->Owner(), &first);
  EXPECT_THROW(first.RemoveComponent(a), EComponentError);
  EXPECT_THROW(a->InsertComponent(a), EComponentError);
  EXPECT_THROW(a->InsertComponent(&second), EComponentError);  // would own its owner

  second.RemoveComponent(a);
  EXPECT_EQ(a->Owner(), nullptr);
  std::unique_ptr<TComponent> keep(a);  // the caller owns it now
  EXPECT_EQ(second.ComponentCount(), 0);
}

TEST_F(ComponentTest, FreeNotificationReachesComponentsOfOtherOwners) {
  TComponent formA(nullptr), formB(nullptr);
  auto* watcher = Make(&formA, u"Watcher");
  auto* target = Make(&formB, u"Target");
  watcher->Watched = target;
  target->FreeNotification(watcher);
  EXPECT_TRUE(target->ComponentState().Contains(csFreeNotification));
  delete target;
  EXPECT_TRUE(Heard(u"Watcher", target, opRemove));
  EXPECT_EQ(watcher->Watched, nullptr);

  // The registration goes both ways and ends with either side: no stale pointer remains.
  auto* target2 = Make(&formB, u"Target2");
  target2->FreeNotification(watcher);
  delete watcher;
  EXPECT_TRUE(Heard(u"Target2", watcher, opRemove));
  GEvents.clear();
  delete target2;
  EXPECT_TRUE(GEvents.empty() || GEvents.back().Receiver != u"Watcher");

  // RemoveFreeNotification ends it early.
  auto* w2 = Make(&formA, u"W2");
  auto* t3 = Make(&formB, u"T3");
  t3->FreeNotification(w2);
  t3->RemoveFreeNotification(w2);
  GEvents.clear();
  delete t3;
  EXPECT_FALSE(Heard(u"W2", t3, opRemove));
}

TEST_F(ComponentTest, ComponentReferenceMovesTheFreeNotificationAlong) {
  TComponent formA(nullptr), formB(nullptr);
  auto* holder = Make(&formA, u"Holder");
  auto* first = Make(&formB, u"First");
  auto* second = Make(&formB, u"Second");
  EXPECT_TRUE(SetComponentReference(holder, holder->Watched, static_cast<TComponent*>(first)));
  EXPECT_FALSE(SetComponentReference(holder, holder->Watched, static_cast<TComponent*>(first)));
  EXPECT_TRUE(SetComponentReference(holder, holder->Watched, static_cast<TComponent*>(second)));
  EXPECT_EQ(holder->Watched, second);
  // The old component no longer tells the holder of its going; the new one does.
  GEvents.clear();
  delete first;
  EXPECT_FALSE(Heard(u"Holder", first, opRemove));
  delete second;
  EXPECT_TRUE(Heard(u"Holder", second, opRemove));
  EXPECT_EQ(holder->Watched, nullptr);
  EXPECT_FALSE(SetComponentReference(holder, holder->Watched, static_cast<TComponent*>(nullptr)));
}

TEST_F(ComponentTest, DestroyingStateIsVisibleWhileComponentsAreFreed) {
  auto* owner = Make(nullptr, u"Owner");
  auto* child = Make(owner, u"Child");
  bool childDestroying = false;
  child->OnDestroy = [&](TWatcher* w) { childDestroying = w->ComponentState().Contains(csDestroying); };
  TComponentState ownerState;
  auto* spy = Make(owner, u"Spy");
  spy->OnDestroy = [&](TWatcher*) { ownerState = owner->ComponentState(); };
  owner->Free();
  EXPECT_TRUE(childDestroying);
  EXPECT_TRUE(ownerState.Contains(csDestroying));

  // Free runs BeforeDestruction on the whole object; its class is still the descendant's.
  auto* w = Make(nullptr, u"W");
  String seen;
  w->OnDestroy = [&](TWatcher* x) { seen = x->SeenInBeforeDestruction; };
  TObject::Free(w);
  EXPECT_EQ(seen, u"TWatcher");
  TWatcher* none = nullptr;
  FreeAndNil(none);  // nil is fine
}

TEST_F(ComponentTest, StatesLoadedAndDesigning) {
  TWatcher form(nullptr);
  auto* a = Make(&form, u"A");
  form.SetDesigning(true);
  EXPECT_TRUE(a->ComponentState().Contains(csDesigning));
  auto* b = Make(&form, u"B");  // joins a designing owner
  EXPECT_TRUE(b->ComponentState().Contains(csDesigning));
  form.SetDesigning(false, false);
  EXPECT_FALSE(form.ComponentState().Contains(csDesigning));
  EXPECT_TRUE(a->ComponentState().Contains(csDesigning));

  form.SetAncestor(true);
  EXPECT_TRUE(b->ComponentState().Contains(csAncestor));
  form.SetInline(true);
  EXPECT_TRUE(form.ComponentState().Contains(csInline));
  EXPECT_FALSE(a->ComponentState().Contains(csInline));

  a->MarkLoading();
  EXPECT_TRUE(a->ComponentState().Contains(csLoading));
  a->CallLoaded();
  EXPECT_FALSE(a->ComponentState().Contains(csLoading));
}

TEST_F(ComponentTest, StreamingHooksDefaults) {
  TComponent c(nullptr);
  int children = 0;
  c.GetChildren([&](TComponent*) { ++children; }, &c);
  EXPECT_EQ(children, 0);
  EXPECT_EQ(c.GetChildOwner(), nullptr);
  EXPECT_EQ(c.GetChildParent(), &c);
  EXPECT_FALSE(c.HasParent());
  EXPECT_EQ(c.GetParentComponent(), nullptr);
}

TEST_F(ComponentTest, VirtualConstructorThroughTheClassReference) {
  RegisterClass(TWatcher::StaticClass());
  TComponent owner(nullptr);
  TObject* made = FindClass(u"TWatcher")->Create(&owner);
  EXPECT_EQ(made->ClassName(), u"TWatcher");
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(static_cast<TComponent*>(made)->Owner(), &owner);
  // Published properties of TComponent.
  std::vector<String> names;
  for (const TPropInfo* p : GetPropList(TComponent::StaticClass())) names.push_back(p->Name);
  EXPECT_EQ(names, (std::vector<String>{u"Name", u"Tag"}));
  SetOrdProp(made, u"Tag", 12);
  EXPECT_EQ(static_cast<TComponent*>(made)->Tag(), 12);
  // Assign between components is not defined by default.
  TComponent other(nullptr);
  EXPECT_THROW(other.Assign(static_cast<TComponent*>(made)), EConvertError);
}

TComponent* GGlobalForm = nullptr;
TComponent* FindForm(const String& Name) {
  return GGlobalForm && SameText(GGlobalForm->Name(), Name) ? GGlobalForm : nullptr;
}

TEST_F(ComponentTest, GlobalComponentsByName) {
  TComponent form(nullptr);
  form.SetName(u"MainForm");
  GGlobalForm = &form;
  EXPECT_EQ(FindGlobalComponent(u"MainForm"), nullptr);
  RegisterFindGlobalComponentProc(&FindForm);
  RegisterFindGlobalComponentProc(&FindForm);  // once is enough
  EXPECT_EQ(FindGlobalComponent(u"mainform"), &form);
  EXPECT_EQ(FindGlobalComponent(u"Other"), nullptr);
  UnregisterFindGlobalComponentProc(&FindForm);
  EXPECT_EQ(FindGlobalComponent(u"MainForm"), nullptr);
  GGlobalForm = nullptr;
}

// Every way of freeing a component does the same: BeforeDestruction once per component while
// it is whole, csDestroying visible to the owned ones, the owner, siblings and free-notification
// receivers told, the owned components freed.
TEST_F(ComponentTest, EveryWayOfFreeingDoesTheSame) {
  enum TWay { wDelete, wFree, wFreeAndNil, wUniquePtrReset, wUniquePtrScope };
  for (TWay way : {wDelete, wFree, wFreeAndNil, wUniquePtrReset, wUniquePtrScope}) {
    SCOPED_TRACE(int(way));
    GEvents.clear();
    GDestroyed.clear();
    GBeforeDestruction.clear();
    TWatcher form(nullptr), other(nullptr);
    form.SetName(u"Form");
    other.SetName(u"Other");
    auto* sibling = Make(&form, u"Sibling");
    auto* outsider = Make(&other, u"Outsider");
    TWatcher* victim = Make(&form, u"Victim");
    auto* child = Make(victim, u"Child");
    Make(child, u"Grandchild");
    bool childSawDestroying = false;
    String seenAs;
    child->OnDestroy = [&](TWatcher* w) { childSawDestroying = w->ComponentState().Contains(csDestroying); };
    victim->OnDestroy = [&](TWatcher* w) { seenAs = w->SeenInBeforeDestruction; };
    sibling->Watched = victim;
    outsider->Watched = victim;
    victim->FreeNotification(outsider);
    switch (way) {
      case wDelete: delete victim; break;
      case wFree: victim->Free(); break;
      case wFreeAndNil: FreeAndNil(victim); break;
      case wUniquePtrReset: std::unique_ptr<TComponent>(victim).reset(); break;
      case wUniquePtrScope: {
        std::unique_ptr<TWatcher> held(victim);
        break;
      }
    }
    EXPECT_EQ(GBeforeDestruction, (std::vector<String>{u"Victim", u"Child", u"Grandchild"}));
    EXPECT_EQ(seenAs, u"TWatcher");
    EXPECT_EQ(GDestroyed, (std::vector<String>{u"Victim", u"Child", u"Grandchild"}));
    EXPECT_TRUE(childSawDestroying);
    EXPECT_EQ(form.ComponentCount(), 1);
    EXPECT_EQ(form.FindComponent(u"Victim"), nullptr);
    EXPECT_EQ(sibling->Watched, nullptr);
    EXPECT_EQ(outsider->Watched, nullptr);
  }
}

// An owner of a few components searches its list; one of many keeps an index of their names.
// Both answer alike through renames, removals, moves and frees.
TEST_F(ComponentTest, NameLookupsFollowRenamesRemovalsMovesAndFrees) {
  for (int count : {3, 40}) {
    SCOPED_TRACE(count);
    TComponent owner(nullptr), other(nullptr);
    std::vector<TWatcher*> items;
    for (int i = 0; i < count; ++i) items.push_back(Make(&owner, u"Item" + IntToStr(i)));
    TWatcher* last = items.back();
    const String lastName = u"Item" + IntToStr(count - 1);
    EXPECT_EQ(owner.FindComponent(UpperCase(lastName)), last);
    EXPECT_EQ(owner.FindComponent(u"item0"), items[0]);
    EXPECT_EQ(owner.FindComponent(u"Item"), nullptr);

    last->SetName(u"Renamed");
    EXPECT_EQ(owner.FindComponent(lastName), nullptr);
    EXPECT_EQ(owner.FindComponent(u"RENAMED"), last);
    EXPECT_THROW(items[0]->SetName(u"renamed"), EDuplicateName);
    EXPECT_EQ(owner.FindComponent(u"Item0"), items[0]);
    auto* reuser = Make(&owner, lastName);  // the old name is free again
    EXPECT_EQ(owner.FindComponent(lastName), reuser);
    last->SetName(u"RENAMED");
    EXPECT_EQ(owner.FindComponent(u"renamed"), last);
    last->SetName(u"");
    EXPECT_EQ(owner.FindComponent(u"Renamed"), nullptr);
    last->SetName(u"Back");

    owner.RemoveComponent(last);
    std::unique_ptr<TWatcher> keep(last);
    EXPECT_EQ(owner.FindComponent(u"Back"), nullptr);
    auto* taker = Make(&owner, u"back");
    EXPECT_THROW(owner.InsertComponent(last), EDuplicateName);
    EXPECT_EQ(last->Owner(), nullptr);
    delete taker;
    owner.InsertComponent(keep.release());
    EXPECT_EQ(owner.FindComponent(u"BACK"), last);

    other.InsertComponent(items[1]);
    EXPECT_EQ(owner.FindComponent(u"Item1"), nullptr);
    EXPECT_EQ(other.FindComponent(u"ITEM1"), items[1]);
    delete items[0];
    EXPECT_EQ(owner.FindComponent(u"Item0"), nullptr);
    Make(&owner, u"Item0");
    EXPECT_NE(owner.FindComponent(u"Item0"), nullptr);
  }
}

// A descendant may store a name without the checks: the first of that name in the list is found.
TEST_F(ComponentTest, RepeatedNamesFindTheFirstInTheList) {
  for (int filler : {0, 40}) {
    SCOPED_TRACE(filler);
    TComponent owner(nullptr);
    for (int i = 0; i < filler; ++i) Make(&owner, u"Filler" + IntToStr(i));
    auto* first = Make(&owner, u"Dup");
    auto* second = new TRenamer(&owner);
    second->ForceName(u"DUP");
    EXPECT_EQ(owner.FindComponent(u"dup"), first);
    second->SetComponentIndex(0);
    EXPECT_EQ(owner.FindComponent(u"dup"), second);
    delete second;
    EXPECT_EQ(owner.FindComponent(u"dup"), first);
  }
}

// An arrival reaches every component that can act on it, last in the list first: those whose
// class overrides Notification (also through an ancestor) and, through the components that own
// them, the ones further down.
TEST_F(ComponentTest, ArrivalsReachTheComponentsThatListenAtAnyDepth) {
  TComponent form(nullptr), other(nullptr);
  auto* a = Make(&form, u"A");
  new TComponent(&form);  // hears nothing itself
  Make(&form, u"B");
  auto* renamer = new TRenamer(&form);  // overrides through its ancestor
  renamer->SetName(u"R");
  auto* panel = new TComponent(&form);
  Make(panel, u"Inner");  // owned after the panel joined the form
  auto* moved = Make(&other, u"Moved");

  GEvents.clear();
  auto* x = new TComponent(&form);
  EXPECT_EQ(HeardArrival(x), (std::vector<String>{u"Inner", u"R", u"B", u"A"}));

  // A listener that moves in hears of its own arrival, as every other one does.
  GEvents.clear();
  form.InsertComponent(moved);
  EXPECT_EQ(HeardArrival(moved), (std::vector<String>{u"Moved", u"Inner", u"R", u"B", u"A"}));

  // Reordered, they hear in the new order; one that left hears no more.
  a->SetComponentIndex(form.ComponentCount() - 1);
  form.RemoveComponent(renamer);
  std::unique_ptr<TRenamer> keep(renamer);
  GEvents.clear();
  auto* y = new TComponent(&form);
  EXPECT_EQ(HeardArrival(y), (std::vector<String>{u"A", u"Moved", u"Inner", u"B"}));
}

// A component that hears only what it registered for learns of those components leaving (freed
// or moved to another owner) and of nothing else; each receiver hears of a removal once.
TEST_F(ComponentTest, FreeNotifiedOnlyComponentsHearJustWhatTheyRegisteredFor) {
  TComponent form(nullptr), other(nullptr);
  auto* quiet = new TQuietWatcher(&form);
  quiet->SetName(u"Quiet");
  auto* loud = new TLoudWatcher(&form);
  loud->SetName(u"Loud");
  auto* plain = Make(&form, u"Plain");
  auto* target = Make(&form, u"Target");
  auto* bystander = Make(&form, u"Bystander");
  quiet->Watch(target);
  plain->Watched = target;
  target->FreeNotification(plain);

  GEvents.clear();
  auto* late = new TComponent(&form);
  EXPECT_EQ(HeardArrival(late), (std::vector<String>{u"Bystander", u"Target", u"Plain", u"Loud"}));
  GEvents.clear();
  delete bystander;
  EXPECT_FALSE(Heard(u"Quiet", bystander, opRemove));
  EXPECT_TRUE(Heard(u"Loud", bystander, opRemove));

  GEvents.clear();
  delete target;
  EXPECT_EQ(quiet->Watched, nullptr);
  EXPECT_EQ(plain->Watched, nullptr);
  auto count = [&](const String& Receiver) {
    return std::count_if(GEvents.begin(), GEvents.end(), [&](const TNotificationSeen& e) { return e.Receiver == Receiver; });
  };
  EXPECT_EQ(count(u"Quiet"), 1);
  EXPECT_EQ(count(u"Plain"), 1);

  // Moved to another owner, a watched component is gone for the watchers of its first one.
  auto* mover = Make(&form, u"Mover");
  quiet->Watch(mover);
  GEvents.clear();
  other.InsertComponent(mover);
  EXPECT_EQ(quiet->Watched, nullptr);
  EXPECT_EQ(count(u"Quiet"), 1);
  // The registration ended with it: freeing it later tells the watcher nothing more.
  GEvents.clear();
  delete mover;
  EXPECT_EQ(count(u"Quiet"), 0);

  // One watched by many, freed after some of them.
  std::vector<TQuietWatcher*> many;
  auto* shared = Make(&form, u"Shared");
  for (int i = 0; i < 50; ++i) {
    many.push_back(new TQuietWatcher(&form));
    many.back()->Watch(shared);
  }
  for (int i = 0; i < 50; i += 2) delete many[size_t(i)];
  delete shared;
  for (int i = 1; i < 50; i += 2) EXPECT_EQ(many[size_t(i)]->Watched, nullptr) << i;
}

// Freeing components out of order leaves the owner's list in order, searchable and indexable.
TEST_F(ComponentTest, ManyFreesInAnyOrderKeepTheListRight) {
  TComponent owner(nullptr);
  std::vector<TWatcher*> items;
  for (int i = 0; i < 200; ++i) items.push_back(Make(&owner, u"Item" + IntToStr(i)));
  std::vector<int> kept;
  for (int i = 0; i < 200; ++i) {
    if (i % 3 == 0 || i == 199) {
      delete items[size_t(i)];
      items[size_t(i)] = nullptr;
    } else {
      kept.push_back(i);
    }
    if (i == 100) {
      // Reads between the frees see the list as it is.
      EXPECT_EQ(owner.Components(0), items[1]);
      EXPECT_EQ(items[100]->ComponentIndex(), 66);
    }
  }
  ASSERT_EQ(owner.ComponentCount(), Integer(kept.size()));
  for (size_t k = 0; k < kept.size(); ++k) {
    EXPECT_EQ(owner.Components(Integer(k)), items[size_t(kept[k])]);
    EXPECT_EQ(items[size_t(kept[k])]->ComponentIndex(), Integer(k));
  }
  EXPECT_EQ(owner.FindComponent(u"item3"), nullptr);
  EXPECT_EQ(owner.FindComponent(u"ITEM4"), items[4]);
  items[4]->SetComponentIndex(Integer(kept.size()) - 1);
  EXPECT_EQ(owner.Components(Integer(kept.size()) - 1), items[4]);
  EXPECT_EQ(items[5]->ComponentIndex(), 2);
  delete items[4];
  auto* added = Make(&owner, u"Added");
  EXPECT_EQ(added->ComponentIndex(), Integer(kept.size()) - 1);
  GDestroyed.clear();
  owner.DestroyComponents();
  EXPECT_EQ(owner.ComponentCount(), 0);
  EXPECT_EQ(GDestroyed.front(), u"Added");
  EXPECT_EQ(GDestroyed.back(), u"Item1");
}

}  // namespace
