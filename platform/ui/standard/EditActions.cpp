// The standard edit actions (TEditAction and TEditCut ... TEditDelete, declared in Actions.h),
// and the registration of the action classes, which publishes the edit actions' Control: both
// need the edit control, which sits above the actions.
#include "platform/ui/controls/Actions.h"
#include "platform/ui/standard/StandardControls.h"

TESSOR_IMPLEMENT_CLASS(TEditAction, TAction)
TESSOR_IMPLEMENT_CLASS(TEditCut, TEditAction)
TESSOR_IMPLEMENT_CLASS(TEditCopy, TEditAction)
TESSOR_IMPLEMENT_CLASS(TEditPaste, TEditAction)
TESSOR_IMPLEMENT_CLASS(TEditSelectAll, TEditAction)
TESSOR_IMPLEMENT_CLASS(TEditUndo, TEditAction)
TESSOR_IMPLEMENT_CLASS(TEditDelete, TEditAction)

TEditAction::TEditAction(TComponent* AOwner) : TAction(AOwner) { SetDisableIfNoHandler(true); }

TEditAction::~TEditAction() = default;

// FControl is a reference to a control that can go away before the action does; Notification sets
// it back to null when that control is removed.
void TEditAction::SetControl(TCustomEdit* Value) {
  SetComponentReference(this, FControl, Value);
}

// With a Control set, the action accepts that one object and does not ask for focus. Without one,
// it accepts whichever edit has the focus. Both ways need an allocated window handle, and a target
// that is not an edit, or is null, is turned down.
bool TEditAction::HandlesTarget(TObject* Target) {
  if (FControl) return Target == FControl && FControl->HandleAllocated();
  auto* e = dynamic_cast<TCustomEdit*>(Target);
  return e && e->HandleAllocated() && e->Focused();
}

// Gives null for a target that is not an edit. The ExecuteTarget and UpdateTarget methods below
// use the result without a check, so they must be called only with a target that HandlesTarget has
// accepted.
TCustomEdit* TEditAction::GetControl(TObject* Target) const { return dynamic_cast<TCustomEdit*>(Target); }

void TEditAction::Notification(TComponent* AComponent, TOperation Operation) {
  TAction::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FControl) FControl = nullptr;
}

void TEditCut::ExecuteTarget(TObject* Target) { GetControl(Target)->CutToClipboard(); }
// Cutting takes the selection out of the text, so it needs both a selection and an edit that can
// be written to.
void TEditCut::UpdateTarget(TObject* Target) {
  TCustomEdit* e = GetControl(Target);
  SetEnabled(e->SelLength() > 0 && !e->ReadOnly());
}

void TEditCopy::ExecuteTarget(TObject* Target) { GetControl(Target)->CopyToClipboard(); }
// Copying leaves the text as it is, so a read-only edit still allows it.
void TEditCopy::UpdateTarget(TObject* Target) { SetEnabled(GetControl(Target)->SelLength() > 0); }

void TEditPaste::ExecuteTarget(TObject* Target) { GetControl(Target)->PasteFromClipboard(); }
// Only ReadOnly decides here: pasting needs no selection, and the clipboard's content is not
// looked at.
void TEditPaste::UpdateTarget(TObject* Target) { SetEnabled(!GetControl(Target)->ReadOnly()); }

void TEditSelectAll::ExecuteTarget(TObject* Target) { GetControl(Target)->SelectAll(); }
// Disabled when there is nothing to select or everything is selected already. With 5 characters, a
// selection of 3 enables the action and a selection of 5 disables it; an empty edit fails the
// first test.
void TEditSelectAll::UpdateTarget(TObject* Target) {
  TCustomEdit* e = GetControl(Target);
  Integer len = e->GetTextLen();
  SetEnabled(len > 0 && e->SelLength() != len);
}

void TEditUndo::ExecuteTarget(TObject* Target) { GetControl(Target)->Undo(); }
void TEditUndo::UpdateTarget(TObject* Target) {
  TCustomEdit* e = GetControl(Target);
  SetEnabled(e->CanUndo() && !e->ReadOnly());
}

void TEditDelete::ExecuteTarget(TObject* Target) { GetControl(Target)->ClearSelection(); }
// The same condition as for cutting, because this also removes the selected text, but without
// putting it on the clipboard.
void TEditDelete::UpdateTarget(TObject* Target) {
  TCustomEdit* e = GetControl(Target);
  SetEnabled(e->SelLength() > 0 && !e->ReadOnly());
}

// ---------------------------------------------------------------------------------------------
// Registration

namespace {
// The one list that both InitActionsUnit and DoneActionsUnit walk, so a class added here is
// registered and unregistered alike. It must stay static: the function returns a reference, and
// the array behind an initializer_list lives only as long as the list it initialized.
const std::initializer_list<TClass>& ActionClasses() {
  static const std::initializer_list<TClass> classes = {
      TBasicAction::StaticClass(), TContainedAction::StaticClass(), TCustomAction::StaticClass(),
      TAction::StaticClass(),      TCustomActionList::StaticClass(), TActionList::StaticClass(),
      TCustomActionManager::StaticClass(), TActionManager::StaticClass(),
      TEditAction::StaticClass(),  TEditCut::StaticClass(),          TEditCopy::StaticClass(),
      TEditPaste::StaticClass(),   TEditSelectAll::StaticClass(),    TEditUndo::StaticClass(),
      TEditDelete::StaticClass()};
  return classes;
}
// Used as the Stored test of SecondaryShortCuts, a property that has an object as its value and is
// given no Default to compare with. An empty list counts as not stored.
bool SecondaryStored(TCustomAction* a) { return a->SecondaryShortCuts()->Count() > 0; }

// What every kind of action list publishes.
template <class L>
void PublishActionListProps(TPropRegistrar<L>& r) {
  // The members belong to TCustomActionList, but they are registered through the registrar of the
  // derived class L, so each list class that calls this publishes them under its own name.
  r.Property(u"Images", &TCustomActionList::Images, &TCustomActionList::SetImages);
  r.Property(u"State", &TCustomActionList::State, &TCustomActionList::SetState).Default(asNormal);
  r.Property(u"OnChange", &TCustomActionList::OnChange, &TCustomActionList::OnChange);
  r.Property(u"OnExecute", &TCustomActionList::OnExecute, &TCustomActionList::OnExecute);
  r.Property(u"OnUpdate", &TCustomActionList::OnUpdate, &TCustomActionList::OnUpdate);
}
}  // namespace

// Registers the published properties class by class, then the classes themselves. The cut, copy,
// paste and other concrete edit actions have no block of their own; Control is registered once, on
// TEditAction, their common base.
void InitActionsUnit() {
  RegisterClassProps<TContainedAction>([](TPropRegistrar<TContainedAction>& r) {
    r.Property(u"Category", &TContainedAction::Category, &TContainedAction::SetCategory);
  });
  RegisterClassProps<TAction>([](TPropRegistrar<TAction>& r) {
    // The accessors come from TCustomAction and TBasicAction, yet publication happens on TAction,
    // so this block publishes nothing for a class derived directly from TCustomAction.
    r.Property(u"AutoCheck", &TCustomAction::AutoCheck, &TCustomAction::SetAutoCheck).Default(false);
    r.Property(u"Caption", &TCustomAction::Caption, &TCustomAction::SetCaption);
    r.Property(u"Checked", &TCustomAction::Checked, &TCustomAction::SetChecked).Default(false);
    r.Property(u"Enabled", &TCustomAction::Enabled, &TCustomAction::SetEnabled).Default(true);
    r.Property(u"GroupIndex", &TCustomAction::GroupIndex, &TCustomAction::SetGroupIndex).Default(0);
    r.Property(u"HelpContext", &TCustomAction::HelpContext, &TCustomAction::SetHelpContext).Default(0);
    r.Property(u"Hint", &TCustomAction::Hint, &TCustomAction::SetHint);
    r.Property(u"ImageIndex", &TCustomAction::ImageIndex, &TCustomAction::SetImageIndex).Default(-1);
    r.Property(u"SecondaryShortCuts", &TCustomAction::SecondaryShortCuts, &TCustomAction::SetSecondaryShortCuts)
        .Stored(&SecondaryStored);
    r.Property(u"ShortCut", &TCustomAction::ShortCut, &TCustomAction::SetShortCut).Default(TShortCut(0));
    r.Property(u"Visible", &TCustomAction::Visible, &TCustomAction::SetVisible).Default(true);
    r.Property(u"OnExecute", &TBasicAction::OnExecute, &TBasicAction::OnExecute);
    r.Property(u"OnUpdate", &TBasicAction::OnUpdate, &TBasicAction::OnUpdate);
  });
  RegisterClassProps<TEditAction>([](TPropRegistrar<TEditAction>& r) {
    r.Property(u"Control", &TEditAction::Control, &TEditAction::SetControl);
  });
  RegisterClassProps<TActionList>([](TPropRegistrar<TActionList>& r) { PublishActionListProps(r); });
  RegisterClassProps<TActionManager>([](TPropRegistrar<TActionManager>& r) {
    // DisabledImages is registered for the action manager alone; the properties it shares with
    // TActionList follow from the helper.
    r.Property(u"DisabledImages", &TCustomActionManager::DisabledImages, &TCustomActionManager::SetDisabledImages);
    PublishActionListProps(r);
  });
  RegisterClasses(ActionClasses());
}

void DoneActionsUnit() {
  for (TClass c : ActionClasses()) UnRegisterClass(c);
}
