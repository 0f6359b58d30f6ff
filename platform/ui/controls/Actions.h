// Actions: TBasicAction, TContainedAction, TCustomAction and TAction, TActionList and the action
// manager (TCustomActionManager, TActionManager: a list with disabled pictures), the links
// that tie menu items and other clients to an action (TBasicActionLink, TActionLink), the list
// of secondary shortcuts (TShortCutList) and the standard edit actions (TEditCut, TEditCopy,
// TEditPaste, TEditSelectAll, TEditUndo, TEditDelete).
//
// Executing an action: the list's OnExecute may handle it, then the action's OnExecute; an
// action without a handler goes to the focused control, and acts on it when it is a target the
// action handles (the edit actions on the focused edit). Updating is the same with OnUpdate,
// and runs for every action of the visible forms each time the application becomes idle; an
// action that nothing updates and DisableIfNoHandler says so is disabled.
//
// Shortcuts: a key that is the ShortCut or one of the SecondaryShortCuts of an enabled, visible
// action of one of the active form's lists executes it before the focused control sees the
// key (the form asks its lists in IsShortCut).
#pragma once

#include <functional>
#include <vector>

#include "platform/classes/Lists.h"
#include "platform/ui/controls/Controls.h"

class TBasicAction;
class TContainedAction;
class TCustomActionList;
class TCustomEdit;

// The tie between a client (a menu item, a button) and its action: the action tells its links
// of every change and the link copies what the client shows.
class TBasicActionLink : public TObject {
  TESSOR_CLASS(TBasicActionLink, TObject)
 public:
  explicit TBasicActionLink(TObject* AClient);
  ~TBasicActionLink() override;
  TBasicAction* Action() const { return FAction; }
  virtual void SetAction(TBasicAction* Value);
  // Executes the action for the client; false when it did not run.
  virtual bool Execute(TComponent* AComponent = nullptr);
  virtual bool Update();
  TNotifyEvent OnChange;

 protected:
  friend class TBasicAction;
  virtual void Change();
  TBasicAction* FAction = nullptr;
  TObject* FClient;
};

class TBasicAction : public TComponent {
  TESSOR_CLASS(TBasicAction, TComponent)
 public:
  explicit TBasicAction(TComponent* AOwner);
  ~TBasicAction() override;
  void BeforeDestruction() override;

  // Runs the action; true when something handled it.
  virtual bool Execute();
  // Updates the action's state; true when something handled the update.
  virtual bool Update();
  // Whether the action acts on Target (the focused control), and acting on it.
  virtual bool HandlesTarget(TObject* Target);
  virtual void UpdateTarget(TObject* Target);
  virtual void ExecuteTarget(TObject* Target);
  // The client that executed the action last.
  TComponent* ActionComponent() const { return FActionComponent; }
  void SetActionComponent(TComponent* Value);

  void RegisterChanges(TBasicActionLink* Value);
  void UnRegisterChanges(TBasicActionLink* Value);
  Integer ClientCount() const { return Integer(FClients.size()); }

  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;

 protected:
  virtual void Change();
  void Notification(TComponent* AComponent, TOperation Operation) override;
  std::vector<TBasicActionLink*> FClients;

 private:
  TComponent* FActionComponent = nullptr;
};

// An action that belongs to an action list.
class TContainedAction : public TBasicAction {
  TESSOR_CLASS(TContainedAction, TBasicAction)
 public:
  explicit TContainedAction(TComponent* AOwner);
  ~TContainedAction() override;
  TCustomActionList* ActionList() const { return FActionList; }
  void SetActionList(TCustomActionList* Value);
  const String& Category() const { return FCategory; }
  void SetCategory(const String& Value);
  Integer Index() const;
  void SetIndex(Integer Value);
  bool Execute() override;
  bool Update() override;

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;

 private:
  friend class TCustomActionList;
  TCustomActionList* FActionList = nullptr;
  String FCategory;
};

// Shortcuts as texts ("Ctrl+S"), each with its value.
class TShortCutList : public TStringList {
  TESSOR_CLASS(TShortCutList, TStringList)
 public:
  TShortCutList() = default;
  TShortCut ShortCuts(Integer Index) const;
  Integer IndexOfShortCut(TShortCut ShortCut) const;
  Integer AddShortCut(TShortCut ShortCut);
};

class TCustomAction : public TContainedAction {
  TESSOR_CLASS(TCustomAction, TContainedAction)
 public:
  explicit TCustomAction(TComponent* AOwner);
  ~TCustomAction() override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  bool Checked() const { return FChecked; }
  // Checking an action of a group (GroupIndex > 0) unchecks the others of its list's group.
  void SetChecked(bool Value);
  Integer GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Integer Value);
  // Executing toggles Checked.
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  TShortCutList* SecondaryShortCuts() const { return FSecondaryShortCuts.get(); }
  void SetSecondaryShortCuts(TShortCutList* Value);
  // Disabled while no handler updates it (the standard actions without a target).
  bool DisableIfNoHandler() const { return FDisableIfNoHandler; }
  void SetDisableIfNoHandler(bool Value) { FDisableIfNoHandler = Value; }
  // ShortCut or one of SecondaryShortCuts.
  bool HasShortCut(TShortCut Value) const;

  // Updates first; runs only while enabled.
  bool Execute() override;
  bool Update() override;

 protected:
  void Loaded() override;

 private:
  String FCaption;
  bool FChecked = false;
  Integer FGroupIndex = 0;
  bool FAutoCheck = false;
  bool FEnabled = true;
  bool FVisible = true;
  String FHint;
  Integer FImageIndex = -1;
  Integer FHelpContext = 0;
  TShortCut FShortCut = 0;
  std::unique_ptr<TShortCutList> FSecondaryShortCuts;
  bool FDisableIfNoHandler = false;
  bool FChecking = false;
};

class TAction : public TCustomAction {
  TESSOR_CLASS(TAction, TCustomAction)
 public:
  explicit TAction(TComponent* AOwner);
};

// The link of a client that shows an action's caption, state, hint, image and shortcut. Each
// Set... copies one property into the client; the Is...Linked tests say whether it follows.
class TActionLink : public TBasicActionLink {
  TESSOR_CLASS(TActionLink, TBasicActionLink)
 public:
  using TBasicActionLink::TBasicActionLink;
  virtual void SetAutoCheck(bool) {}
  virtual void SetCaption(const String&) {}
  virtual void SetChecked(bool) {}
  virtual void SetEnabled(bool) {}
  virtual void SetGroupIndex(Integer) {}
  virtual void SetHelpContext(Integer) {}
  virtual void SetHint(const String&) {}
  virtual void SetImageIndex(Integer) {}
  virtual void SetShortCut(TShortCut) {}
  virtual void SetVisible(bool) {}
  // Copies every property of the action into the client.
  void SetAction(TBasicAction* Value) override;
};

TESSOR_ENUM(TActionListState, asNormal, asSuspended, asSuspendedEnabled)
using TActionEvent = std::function<void(TBasicAction* Action, bool& Handled)>;
TESSOR_EVENT_TYPE(TActionEvent, void(TBasicAction*, bool&))

class TCustomActionList : public TComponent {
  TESSOR_CLASS(TCustomActionList, TComponent)
 public:
  explicit TCustomActionList(TComponent* AOwner);
  ~TCustomActionList() override;
  void BeforeDestruction() override;

  Integer ActionCount() const { return Integer(FActions.size()); }
  TContainedAction* Actions(Integer Index) const;
  void AddAction(TContainedAction* Action);
  void RemoveAction(TContainedAction* Action);
  Integer IndexOfAction(const TContainedAction* Action) const;
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  // asSuspended: nothing executes or updates; asSuspendedEnabled: also every action enabled.
  TActionListState State() const { return FState; }
  void SetState(TActionListState Value);

  // The list's own handlers, asked before the action's.
  virtual bool ExecuteAction(TBasicAction* Action);
  virtual bool UpdateAction(TBasicAction* Action);
  // The action whose shortcut the key message is, executed; true when one was.
  virtual bool IsShortCut(TMessage& Message);
  // Updates every action of the list.
  void UpdateActions();

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, Integer Order) override;

  TActionEvent OnExecute;
  TActionEvent OnUpdate;
  TNotifyEvent OnChange;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void Change();

 private:
  friend class TContainedAction;
  std::vector<TContainedAction*> FActions;
  TCustomImageList* FImages = nullptr;
  TActionListState FState = asNormal;
};

class TActionList : public TCustomActionList {
  TESSOR_CLASS(TActionList, TCustomActionList)
 public:
  explicit TActionList(TComponent* AOwner);
};

// An action list with pictures of its own for disabled clients (DisabledImages, by the same
// indexes as Images).
class TCustomActionManager : public TCustomActionList {
  TESSOR_CLASS(TCustomActionManager, TCustomActionList)
 public:
  explicit TCustomActionManager(TComponent* AOwner);
  TCustomImageList* DisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* Value);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TCustomImageList* FDisabledImages = nullptr;
};

class TActionManager : public TCustomActionManager {
  TESSOR_CLASS(TActionManager, TCustomActionManager)
 public:
  explicit TActionManager(TComponent* AOwner);
};

// The link of a control to its action (TControl::Action).
class TControlActionLink : public TActionLink {
  TESSOR_CLASS(TControlActionLink, TActionLink)
 public:
  explicit TControlActionLink(TControl* AClient) : TActionLink(AClient), FControl(AClient) {}
  // Copies the whole state whatever the Is...Linked tests say.
  void SetAction(TBasicAction* Value) override;
  void SetCaption(const String& Value) override;
  void SetEnabled(bool Value) override;
  void SetHint(const String& Value) override;
  void SetHelpContext(Integer Value) override;
  void SetVisible(bool Value) override;

 protected:
  // Whether the client follows the action's property. An action tells its links of a change
  // before it takes the new value, so a test may compare the client with the action's old
  // value. Here: while the action is one that has the property.
  virtual bool IsCaptionLinked();
  virtual bool IsCheckedLinked();
  virtual bool IsEnabledLinked();
  virtual bool IsGroupIndexLinked();
  virtual bool IsHintLinked();
  virtual bool IsHelpContextLinked();
  virtual bool IsImageIndexLinked();
  virtual bool IsVisibleLinked();
  // The action as one with caption, state and the rest (null for a basic action).
  TCustomAction* CustomAction() const;
  TControl* FControl;
  bool FAssigning = false;  // SetAction is copying the action's state
};
// What TControl does with its link: runs the action (false: there is none or it did not run),
// frees the link.
bool ExecuteControlAction(TControlActionLink* Link, TControl* Control);
void FreeControlActionLink(TControlActionLink*& Link);

// ---- Standard edit actions (EditActions.cpp, beside the edit control) ----------------------

// Acts on the focused edit control, or on Control when one is set.
class TEditAction : public TAction {
  TESSOR_CLASS(TEditAction, TAction)
 public:
  explicit TEditAction(TComponent* AOwner);
  ~TEditAction() override;
  TCustomEdit* Control() const { return FControl; }
  void SetControl(TCustomEdit* Value);
  bool HandlesTarget(TObject* Target) override;

 protected:
  TCustomEdit* GetControl(TObject* Target) const;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TCustomEdit* FControl = nullptr;
};

class TEditCut : public TEditAction {
  TESSOR_CLASS(TEditCut, TEditAction)
 public:
  using TEditAction::TEditAction;
  void ExecuteTarget(TObject* Target) override;
  void UpdateTarget(TObject* Target) override;
};

class TEditCopy : public TEditAction {
  TESSOR_CLASS(TEditCopy, TEditAction)
 public:
  using TEditAction::TEditAction;
  void ExecuteTarget(TObject* Target) override;
  void UpdateTarget(TObject* Target) override;
};

class TEditPaste : public TEditAction {
  TESSOR_CLASS(TEditPaste, TEditAction)
 public:
  using TEditAction::TEditAction;
  void ExecuteTarget(TObject* Target) override;
  void UpdateTarget(TObject* Target) override;
};

class TEditSelectAll : public TEditAction {
  TESSOR_CLASS(TEditSelectAll, TEditAction)
 public:
  using TEditAction::TEditAction;
  void ExecuteTarget(TObject* Target) override;
  void UpdateTarget(TObject* Target) override;
};

class TEditUndo : public TEditAction {
  TESSOR_CLASS(TEditUndo, TEditAction)
 public:
  using TEditAction::TEditAction;
  void ExecuteTarget(TObject* Target) override;
  void UpdateTarget(TObject* Target) override;
};

class TEditDelete : public TEditAction {
  TESSOR_CLASS(TEditDelete, TEditAction)
 public:
  using TEditAction::TEditAction;
  void ExecuteTarget(TObject* Target) override;
  void UpdateTarget(TObject* Target) override;
};

// The shortcuts of the form's action lists (the form's own IsShortCut asks).
bool IsActionShortCut(TCustomForm* Form, TMessage& Message);
// Updates the actions of every visible form's lists (the application's idle step runs it).
void UpdateActionsAtIdle();

// Registers the action classes and their published properties (InitUiUnit calls it;
// EditActions.cpp, as the edit actions' Control is an edit control).
void InitActionsUnit();
void DoneActionsUnit();
