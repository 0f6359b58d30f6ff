/*
 * Connects actions with the controls that show them and the lists that hold them. A property
 * change is passed to the registered action links first, then stored, then announced through
 * Change. Execute and Update ask the list's handler first, then the action's own, then the focused
 * control and its parents. Action lists enter one shared vector when constructed, which the
 * shortcut search and the idle update walk. Handlers can add or remove links, actions and lists
 * while a loop runs, so several loops walk a copy and check that an entry is still registered
 * before using it.
 */
#include "platform/ui/controls/Actions.h"

#include <algorithm>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/internal/ControlsInternal.h"

TESSOR_IMPLEMENT_CLASS(TBasicActionLink, TObject)
TESSOR_IMPLEMENT_CLASS(TActionLink, TBasicActionLink)
TESSOR_IMPLEMENT_CLASS(TControlActionLink, TActionLink)
TESSOR_IMPLEMENT_CLASS(TBasicAction, TComponent)
TESSOR_IMPLEMENT_CLASS(TContainedAction, TBasicAction)
TESSOR_IMPLEMENT_CLASS(TShortCutList, TStringList)
TESSOR_IMPLEMENT_CLASS(TCustomAction, TContainedAction)
TESSOR_IMPLEMENT_CLASS(TAction, TCustomAction)
TESSOR_IMPLEMENT_CLASS(TCustomActionList, TComponent)
TESSOR_IMPLEMENT_CLASS(TActionList, TCustomActionList)
TESSOR_IMPLEMENT_CLASS(TCustomActionManager, TCustomActionList)
TESSOR_IMPLEMENT_CLASS(TActionManager, TCustomActionManager)

namespace {

// Every action list alive, for the idle update.
std::vector<TCustomActionList*>& AllLists() {
  // A function's static is built on the first call, so the vector exists before the first list
  // registers in it.
  static std::vector<TCustomActionList*> lists;
  return lists;
}

// The control the standard actions act on: the focused one.
TObject* ActionTarget() {
  if (!Screen) return nullptr;
  if (TWinControl* c = Screen->ActiveControl()) return c;
  // With no active control known to Screen, the window that has the Windows focus is looked up
  // instead.
  HWND focus = GetFocus();
  return focus ? FindControl(focus) : nullptr;
}

// An action without handlers of its own goes to the focused control, then its parents.
bool DispatchToTarget(TBasicAction* Action, bool Execute) {
  // The nearest control that accepts the action wins and the walk ends there. A target that is not
  // a TControl, or none at all, leaves the action unhandled.
  TObject* target = ActionTarget();
  for (auto* c = dynamic_cast<TControl*>(target); c; c = c->Parent()) {
    if (!Action->HandlesTarget(c)) continue;
    if (Execute) Action->ExecuteTarget(c);
    else Action->UpdateTarget(c);
    return true;
  }
  return false;
}

// The search starts with C itself and climbs the owners, not the visual parents; a component
// without a form above it gives null.
TCustomForm* FormOf(TComponent* C) {
  for (; C; C = C->Owner())
    if (auto* f = dynamic_cast<TCustomForm*>(C)) return f;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TBasicActionLink

TBasicActionLink::TBasicActionLink(TObject* AClient) : FClient(AClient) {}

TBasicActionLink::~TBasicActionLink() {
  // The action keeps a raw pointer to this link, which must leave its client list before the link
  // is gone.
  if (FAction) FAction->UnRegisterChanges(this);
}

void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (Value == FAction) return;
  // Unregistering also clears FAction in this link, so the new value has to be stored after it.
  if (FAction) FAction->UnRegisterChanges(this);
  FAction = Value;
  if (FAction) FAction->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* AComponent) {
  if (!FAction) return false;
  // The action knows the component that set it off just for the length of this run; the scope
  // guard clears it even when a handler throws.
  FAction->SetActionComponent(AComponent);
  TScopeExit reset([this] {
    // The handler may have destroyed the action, which sets FAction to null.
    if (FAction) FAction->SetActionComponent(nullptr);
  });
  return FAction->Execute();
}

bool TBasicActionLink::Update() { return FAction && FAction->Update(); }

void TBasicActionLink::Change() {
  if (OnChange) OnChange(FClient);
}

// ---------------------------------------------------------------------------------------------
// TActionLink

void TActionLink::SetAction(TBasicAction* Value) {
  // The base returns early for the action already set, but the copying below still runs, so
  // assigning the same action again refreshes the client from it.
  TBasicActionLink::SetAction(Value);
  auto* a = dynamic_cast<TCustomAction*>(Value);
  // An action that is not a TCustomAction has no such properties to copy; the link is still
  // registered for its Change.
  if (!a) return;
  SetCaption(a->Caption());
  SetChecked(a->Checked());
  SetEnabled(a->Enabled());
  SetGroupIndex(a->GroupIndex());
  SetHelpContext(a->HelpContext());
  SetHint(a->Hint());
  SetImageIndex(a->ImageIndex());
  SetShortCut(a->ShortCut());
  SetVisible(a->Visible());
  SetAutoCheck(a->AutoCheck());
}

// ---------------------------------------------------------------------------------------------
// TBasicAction

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction() {
  // Clients forget the action before it goes.
  while (!FClients.empty()) {
    TBasicActionLink* link = FClients.back();
    FClients.pop_back();
    link->FAction = nullptr;
  }
}

// Each link is taken off the list and loses its action before its Change runs, so the handler
// already sees a link without an action. The loop reads FClients afresh each time, so handlers may
// unregister other links. The destructor clears what is left without telling anyone.
void TBasicAction::BeforeDestruction() {
  TComponent::BeforeDestruction();
  while (!FClients.empty()) {
    TBasicActionLink* link = FClients.back();
    FClients.pop_back();
    link->FAction = nullptr;
    link->Change();
  }
}

// True means that a handler was called or a target was found, not that the work succeeded. An
// assigned OnExecute keeps the action from reaching the focused control.
bool TBasicAction::Execute() {
  if (OnExecute) {
    OnExecute(this);
    return true;
  }
  return DispatchToTarget(this, true);
}

bool TBasicAction::Update() {
  if (OnUpdate) {
    OnUpdate(this);
    return true;
  }
  return DispatchToTarget(this, false);
}

// The base accepts no target, so an action without handlers does nothing until a descendant
// overrides this together with the two methods below.
bool TBasicAction::HandlesTarget(TObject*) { return false; }
void TBasicAction::UpdateTarget(TObject*) {}
void TBasicAction::ExecuteTarget(TObject*) {}

void TBasicAction::SetActionComponent(TComponent* Value) {
  SetComponentReference(this, FActionComponent, Value);
}

void TBasicAction::RegisterChanges(TBasicActionLink* Value) {
  // A link is held once however often it registers, so one erase is enough to remove it.
  if (std::find(FClients.begin(), FClients.end(), Value) == FClients.end()) FClients.push_back(Value);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* Value) {
  auto it = std::find(FClients.begin(), FClients.end(), Value);
  // A link that is not registered here is left untouched, including whatever action it points to.
  if (it != FClients.end()) {
    FClients.erase(it);
    Value->FAction = nullptr;
  }
}

void TBasicAction::Change() {
  // A client's change handler may drop its link.
  std::vector<TBasicActionLink*> clients = FClients;
  for (TBasicActionLink* l : clients)
    if (std::find(FClients.begin(), FClients.end(), l) != FClients.end()) l->Change();
}

void TBasicAction::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FActionComponent) FActionComponent = nullptr;
}

// ---------------------------------------------------------------------------------------------
// TContainedAction

TContainedAction::TContainedAction(TComponent* AOwner) : TBasicAction(AOwner) {}

TContainedAction::~TContainedAction() {
  // The list holds a raw pointer to the action, so the action takes itself out.
  if (FActionList) FActionList->RemoveAction(this);
}

void TContainedAction::SetActionList(TCustomActionList* Value) {
  if (Value == FActionList) return;
  // RemoveAction resets FActionList, so a null Value simply leaves the action without a list.
  if (FActionList) FActionList->RemoveAction(this);
  if (Value) Value->AddAction(this);
}

void TContainedAction::SetCategory(const String& Value) {
  if (FCategory == Value) return;
  FCategory = Value;
  if (FActionList) FActionList->Change();
}

Integer TContainedAction::Index() const { return FActionList ? FActionList->IndexOfAction(this) : -1; }

void TContainedAction::SetIndex(Integer Value) {
  if (!FActionList) return;
  auto& v = FActionList->FActions;
  Integer cur = Index();
  // Values outside the list go to the nearest end. In a list A, B, C, SetIndex(5) on A is clamped
  // to 2; erasing A leaves B, C, and inserting at 2 gives B, C, A. The upper bound cannot be
  // negative, because the list holds at least this action.
  Value = std::clamp<Integer>(Value, 0, Integer(v.size()) - 1);
  if (cur < 0 || cur == Value) return;
  v.erase(v.begin() + cur);
  v.insert(v.begin() + Value, this);
  FActionList->Change();
}

TComponent* TContainedAction::GetParentComponent() const { return FActionList; }

void TContainedAction::SetParentComponent(TComponent* Value) {
  // Anything but an action list, null included, is ignored and the action stays where it is.
  if (auto* l = dynamic_cast<TCustomActionList*>(Value)) SetActionList(l);
}

// A list that is not in the normal state stops its actions altogether. Otherwise the list's
// handler comes first, and if it reports the action handled, neither the action's own handler nor
// the focused control hears of it.
bool TContainedAction::Execute() {
  if (FActionList && FActionList->State() != asNormal) return false;
  if (FActionList && FActionList->ExecuteAction(this)) return true;
  return TBasicAction::Execute();
}

bool TContainedAction::Update() {
  if (FActionList && FActionList->State() != asNormal) return false;
  if (FActionList && FActionList->UpdateAction(this)) return true;
  return TBasicAction::Update();
}

// ---------------------------------------------------------------------------------------------
// TShortCutList

TShortCut TShortCutList::ShortCuts(Integer Index) const { return TextToShortCut(Strings(Index)); }

// The entries are kept as text and parsed again on each comparison, so different spellings that
// parse to the same shortcut match alike.
Integer TShortCutList::IndexOfShortCut(TShortCut ShortCut) const {
  for (Integer i = 0; i < Count(); ++i)
    if (ShortCuts(i) == ShortCut) return i;
  return -1;
}

Integer TShortCutList::AddShortCut(TShortCut ShortCut) { return Add(ShortCutToText(ShortCut)); }

// ---------------------------------------------------------------------------------------------
// TCustomAction

TCustomAction::TCustomAction(TComponent* AOwner)
    : TContainedAction(AOwner), FSecondaryShortCuts(std::make_unique<TShortCutList>()) {}

TCustomAction::~TCustomAction() = default;

// The links hear of a change before the action takes the value: a link that follows only while
// its client shows what the action showed compares with the old value.
#define TESSOR_ACTION_TELL(Setter, Value)                                              \
  do {                                                                                 \
    std::vector<TBasicActionLink*> clients = FClients;                                 \
    for (TBasicActionLink* l : clients)                                                \
      if (auto* al = dynamic_cast<TActionLink*>(l)) al->Setter(Value);                 \
  } while (false)

void TCustomAction::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  TESSOR_ACTION_TELL(SetCaption, Value);
  FCaption = Value;
  Change();
}

void TCustomAction::SetChecked(bool Value) {
  // FChecking stops a link or change handler from setting this action again while its change is
  // still under way.
  if (FChecked == Value || FChecking) return;
  TRestoreValue<bool> checking(FChecking, true);
  TESSOR_ACTION_TELL(SetChecked, Value);
  FChecked = Value;
  Change();
  // Checking one action of a group unchecks the others in the same list; group 0 means no group.
  // If A is checked and B of the same group gets checked, B changes first and A is then set to
  // false, so during B's Change both are still checked. Unchecking never enters this loop, so the
  // calls do not spread further.
  if (Value && FGroupIndex > 0 && ActionList()) {
    for (Integer i = 0; i < ActionList()->ActionCount(); ++i) {
      auto* other = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
      if (other && other != this && other->FGroupIndex == FGroupIndex) other->SetChecked(false);
    }
  }
}

void TCustomAction::SetGroupIndex(Integer Value) {
  if (FGroupIndex == Value) return;
  TESSOR_ACTION_TELL(SetGroupIndex, Value);
  FGroupIndex = Value;
  Change();
  // A checked action joining a group keeps the group with one checked action.
  if (FChecked && FGroupIndex > 0 && ActionList()) {
    bool keep = FChecked;
    // SetChecked returns at once when the value is unchanged, so the flag is cleared first to make
    // it run and uncheck the rest of the new group.
    FChecked = false;
    SetChecked(keep);
  }
}

void TCustomAction::SetAutoCheck(bool Value) {
  if (FAutoCheck == Value) return;
  TESSOR_ACTION_TELL(SetAutoCheck, Value);
  FAutoCheck = Value;
  Change();
}

void TCustomAction::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  // While the list is in asSuspendedEnabled, a request to disable is turned into one to enable,
  // for the links as well as for the stored value.
  if (ActionList() && ActionList()->State() == asSuspendedEnabled) Value = true;
  TESSOR_ACTION_TELL(SetEnabled, Value);
  FEnabled = Value;
  Change();
}

void TCustomAction::SetVisible(bool Value) {
  if (FVisible == Value) return;
  TESSOR_ACTION_TELL(SetVisible, Value);
  FVisible = Value;
  Change();
}

void TCustomAction::SetHint(const String& Value) {
  if (FHint == Value) return;
  TESSOR_ACTION_TELL(SetHint, Value);
  FHint = Value;
  Change();
}

void TCustomAction::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  TESSOR_ACTION_TELL(SetImageIndex, Value);
  FImageIndex = Value;
  Change();
}

void TCustomAction::SetHelpContext(Integer Value) {
  if (FHelpContext == Value) return;
  TESSOR_ACTION_TELL(SetHelpContext, Value);
  FHelpContext = Value;
  Change();
}

void TCustomAction::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  TESSOR_ACTION_TELL(SetShortCut, Value);
  FShortCut = Value;
  Change();
}

#undef TESSOR_ACTION_TELL

void TCustomAction::SetSecondaryShortCuts(TShortCutList* Value) { FSecondaryShortCuts->Assign(Value); }

bool TCustomAction::HasShortCut(TShortCut Value) const {
  // Zero stands for no shortcut, so it must not match an action whose own shortcut is unset.
  if (Value == 0) return false;
  return FShortCut == Value || FSecondaryShortCuts->IndexOfShortCut(Value) >= 0;
}

void TCustomAction::Loaded() {
  TContainedAction::Loaded();
  // Read before the list was known: settle the group now.
  if (FChecked && FGroupIndex > 0) {
    // Cleared so that SetChecked does not return early and unchecks the others of the group in the
    // list.
    FChecked = false;
    SetChecked(true);
  }
}

bool TCustomAction::Execute() {
  if (ActionList() && ActionList()->State() != asNormal) return false;
  // The state may be older than the last idle update, so it is refreshed before Enabled and
  // Visible decide whether the action runs.
  Update();
  if (!FEnabled || !FVisible) return false;
  // A group's checked action stays checked: only a lone check action toggles off.
  if (FAutoCheck && !(FChecked && FGroupIndex > 0)) SetChecked(!FChecked);
  return TContainedAction::Execute();
}

bool TCustomAction::Update() {
  bool handled = TContainedAction::Update();
  if (!handled && FDisableIfNoHandler) SetEnabled(false);
  return handled;
}

TAction::TAction(TComponent* AOwner) : TCustomAction(AOwner) {}

// ---------------------------------------------------------------------------------------------
// TCustomActionList

TCustomActionList::TCustomActionList(TComponent* AOwner) : TComponent(AOwner) { AllLists().push_back(this); }

TCustomActionList::~TCustomActionList() {
  auto& all = AllLists();
  // Usually BeforeDestruction has already taken the list out; removing it again finds nothing and
  // does no harm.
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  // The actions outlive the list unless their owner frees them, so their pointers back to it are
  // cleared.
  for (TContainedAction* a : FActions) a->FActionList = nullptr;
  FActions.clear();
}

// Leaves the shared vector at the start of destruction, so that shortcuts and idle updates no
// longer reach a list that is being torn down.
void TCustomActionList::BeforeDestruction() {
  TComponent::BeforeDestruction();
  auto& all = AllLists();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

TContainedAction* TCustomActionList::Actions(Integer Index) const {
  if (Index < 0 || Index >= ActionCount())
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FActions[size_t(Index)];
}

void TCustomActionList::AddAction(TContainedAction* Action) {
  if (!Action || Action->FActionList == this) return;
  // An action belongs to one list at a time, so it leaves the old one first, and that list reports
  // its change too.
  if (Action->FActionList) Action->FActionList->RemoveAction(Action);
  FActions.push_back(Action);
  Action->FActionList = this;
  // Asks to be told when the action is destroyed; Notification then removes it here.
  Action->FreeNotification(this);
  Change();
}

void TCustomActionList::RemoveAction(TContainedAction* Action) {
  auto it = std::find(FActions.begin(), FActions.end(), Action);
  if (it == FActions.end()) return;
  FActions.erase(it);
  // Cleared before Change, so a handler already sees the action without a list.
  Action->FActionList = nullptr;
  if (!ComponentState().Contains(csDestroying)) Change();
}

Integer TCustomActionList::IndexOfAction(const TContainedAction* Action) const {
  auto it = std::find(FActions.begin(), FActions.end(), Action);
  return it == FActions.end() ? -1 : Integer(it - FActions.begin());
}

void TCustomActionList::SetImages(TCustomImageList* Value) {
  if (SetComponentReference(this, FImages, Value)) Change();
}

// The new state is stored before the loop because SetEnabled looks at it. Entering
// asSuspendedEnabled enables the list's custom actions, and going back to another state does not
// restore their earlier values.
void TCustomActionList::SetState(TActionListState Value) {
  if (FState == Value) return;
  FState = Value;
  if (FState == asSuspendedEnabled)
    for (TContainedAction* a : FActions)
      if (auto* ca = dynamic_cast<TCustomAction*>(a)) ca->SetEnabled(true);
}

bool TCustomActionList::ExecuteAction(TBasicAction* Action) {
  // Starts as false, so without a handler, or with one that leaves it alone, the action goes on to
  // its own handlers.
  bool handled = false;
  if (OnExecute) OnExecute(Action, handled);
  return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action) {
  bool handled = false;
  if (OnUpdate) OnUpdate(Action, handled);
  return handled;
}

bool TCustomActionList::IsShortCut(TMessage& Message) {
  // A suspended list claims no keys, so the message stays free for others.
  if (FState != asNormal) return false;
  TShortCut sc = ShortCut(Word(Message.WParam), KeyDataToShiftState(Message.LParam));
  if (sc == 0) return false;
  for (size_t i = 0; i < FActions.size(); ++i) {
    auto* a = dynamic_cast<TCustomAction*>(FActions[i]);
    if (!a || !a->HasShortCut(sc)) continue;
    // Bring the state up to date: the key may come before the next idle update.
    a->Update();
    // A matching action that is disabled or hidden does not use up the key; a later action with
    // the same shortcut may still take it.
    if (!a->Enabled() || !a->Visible()) continue;
    a->Execute();
    // The key counts as used once an action was chosen, whatever Execute returned.
    return true;
  }
  return false;
}

void TCustomActionList::UpdateActions() {
  if (FState != asNormal) return;
  // Update handlers may add or remove actions. The copy keeps the loop valid, and the search below
  // skips those that have left the list. An action added meanwhile waits for the next update.
  std::vector<TContainedAction*> actions = FActions;
  for (TContainedAction* a : actions) {
    if (std::find(FActions.begin(), FActions.end(), a) == FActions.end()) continue;
    a->Update();
  }
}

void TCustomActionList::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // An action in this list that has a different owner is not reported as a child of Root.
  for (TContainedAction* a : FActions)
    if (a->Owner() == Root) Proc(a);
}

void TCustomActionList::SetChildOrder(TComponent* Child, Integer Order) {
  if (auto* a = dynamic_cast<TContainedAction*>(Child)) a->SetIndex(Order);
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) FImages = nullptr;
  // Harmless for an action of another list, since RemoveAction returns when it does not find it.
  if (auto* a = dynamic_cast<TContainedAction*>(AComponent)) RemoveAction(a);
}

void TCustomActionList::Change() {
  if (OnChange) OnChange(this);
}

TActionList::TActionList(TComponent* AOwner) : TCustomActionList(AOwner) {}

TCustomActionManager::TCustomActionManager(TComponent* AOwner) : TCustomActionList(AOwner) {}

void TCustomActionManager::SetDisabledImages(TCustomImageList* Value) {
  if (Value == FDisabledImages) return;
  FDisabledImages = Value;
  // Needed so that Notification can clear the pointer when the image list is destroyed.
  if (Value) Value->FreeNotification(this);
  Change();
}

void TCustomActionManager::Notification(TComponent* AComponent, TOperation Operation) {
  // The base handles the actions and the normal images; the same image list may serve as both, so
  // both pointers are checked.
  TCustomActionList::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDisabledImages) FDisabledImages = nullptr;
}

TActionManager::TActionManager(TComponent* AOwner) : TCustomActionManager(AOwner) {}

// ---------------------------------------------------------------------------------------------
// Controls and their actions

void TControlActionLink::SetAction(TBasicAction* Value) {
  // While FAssigning is set, the setters below pass values to the control without asking whether
  // the property is linked, so a new action is taken over as a whole. The flag returns to its old
  // value even if a setter throws.
  TRestoreValue<bool> assigning(FAssigning, true);
  TActionLink::SetAction(Value);
}

TCustomAction* TControlActionLink::CustomAction() const { return dynamic_cast<TCustomAction*>(FAction); }

// This and the tests below call a property linked as long as the action is a TCustomAction; later
// changes reach the control only while its test holds.
bool TControlActionLink::IsCaptionLinked() { return CustomAction() != nullptr; }
bool TControlActionLink::IsCheckedLinked() { return CustomAction() != nullptr; }
bool TControlActionLink::IsEnabledLinked() { return CustomAction() != nullptr; }
bool TControlActionLink::IsGroupIndexLinked() { return CustomAction() != nullptr; }
bool TControlActionLink::IsHintLinked() { return CustomAction() != nullptr; }
bool TControlActionLink::IsHelpContextLinked() { return CustomAction() != nullptr; }
bool TControlActionLink::IsImageIndexLinked() { return CustomAction() != nullptr; }
bool TControlActionLink::IsVisibleLinked() { return CustomAction() != nullptr; }

void TControlActionLink::SetCaption(const String& Value) {
  if (FAssigning || IsCaptionLinked()) FControl->SetCaption(Value);
}
void TControlActionLink::SetEnabled(bool Value) {
  if (FAssigning || IsEnabledLinked()) FControl->SetEnabled(Value);
}
void TControlActionLink::SetHint(const String& Value) {
  if (FAssigning || IsHintLinked()) FControl->SetHint(Value);
}
void TControlActionLink::SetHelpContext(Integer Value) {
  if (FAssigning || IsHelpContextLinked()) FControl->SetHelpContext(Value);
}
void TControlActionLink::SetVisible(bool Value) {
  if (FAssigning || IsVisibleLinked()) FControl->SetVisible(Value);
}

TBasicAction* TControl::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

TControlActionLink* TControl::CreateActionLink() { return new TControlActionLink(this); }

void TControl::SetAction(TBasicAction* Value) {
  if (!Value) {
    // Setting no action deletes the link, which unregisters itself from the action; the control
    // keeps the caption, hint and other values it got from it.
    FreeControlActionLink(FActionLink);
    return;
  }
  // The link is created on first use and then reused when one action replaces another.
  if (!FActionLink) FActionLink = CreateActionLink();
  FActionLink->SetAction(Value);
}

// True tells the caller that an action was there, not that it ran or was handled: a disabled
// action gives true as well.
bool ExecuteControlAction(TControlActionLink* Link, TControl* Control) {
  if (!Link || !Link->Action()) return false;
  if (Control->ComponentState().Contains(csDestroying)) return false;
  Link->Execute(Control);
  return true;
}

// Takes the pointer by reference so that the owner's copy becomes null too; a null link is fine.
void FreeControlActionLink(TControlActionLink*& Link) {
  delete Link;
  Link = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Shortcuts and idle

bool IsActionShortCut(TCustomForm* Form, TMessage& Message) {
  if (!Form) return false;
  std::vector<TCustomActionList*> lists = AllLists();
  for (TCustomActionList* l : lists) {
    auto& all = AllLists();
    if (std::find(all.begin(), all.end(), l) == all.end()) continue;
    // A shortcut works only for lists whose owner chain leads to this form; a list owned by no
    // form is passed over.
    if (FormOf(l) != Form) continue;
    // The first list that takes the key ends the search, in the order in which the lists were
    // created.
    if (l->IsShortCut(Message)) return true;
  }
  return false;
}

void UpdateActionsAtIdle() {
  std::vector<TCustomActionList*> lists = AllLists();
  for (TCustomActionList* l : lists) {
    // Updating one list may run handlers that destroy another, so each is looked up again before
    // it is touched.
    auto& all = AllLists();
    if (std::find(all.begin(), all.end(), l) == all.end()) continue;
    if (l->ComponentState().Contains(csLoading) || l->ComponentState().Contains(csDestroying)) continue;
    TCustomForm* f = FormOf(l);
    // Lists of hidden forms are skipped to save work, while a list without a form is still
    // updated.
    if (f && !f->Visible()) continue;
    try {
      l->UpdateActions();
    } catch (...) {
      // Reported for each list separately, so a failing handler does not keep the remaining lists
      // from being updated.
      ApplicationHandleException(l);
    }
  }
}
