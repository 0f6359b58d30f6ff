// The external editor link: its base steps and key handling, and the grid's side (showing the
// link's control over a cell or on the pop-up form, reading it back).
#include "grid/core/editing/EditLink.h"

#include "grid/core/model/StringGrid.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/controls/Forms.h"

TESSOR_IMPLEMENT_CLASS(TEditLink, TComponent)

namespace {
constexpr LRESULT GridDlgCodes = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
const String PopupFormName = u"gridform";
}  // namespace

TEditLink::TEditLink(TComponent* AOwner) : TComponent(AOwner) {}

TEditLink::~TEditLink() {
  if (FOwner && FOwner->EditLink() == this) FOwner->SetEditLink(nullptr);
  // The form is the application's, but nothing else would ever use it again.
  if (FPopupForm) {
    FPopupForm->OnDeactivate = nullptr;
    FPopupForm->RemoveFreeNotification(this);
    TObject::Free(FPopupForm);
  }
}

void TEditLink::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove) {
    if (AComponent == FPopupForm) FPopupForm = nullptr;
    if (AComponent == FSubClassedControl) {
      FSubClassedControl = nullptr;
      FSubClassed = false;
    }
    if (FOwner && AComponent == static_cast<TComponent*>(FOwner)) FOwner = nullptr;
  }
  TComponent::Notification(AComponent, Operation);
}

TWinControl* TEditLink::GetParent() {
  if (EditStyle == esPopup) return FPopupForm;
  return FOwner;
}

String TEditLink::GetCellValue() {
  if (!FOwner) return String();
  return FOwner->Cells(FOwner->DisplayToRealCol(FOwner->Col()), FOwner->Row());
}

void TEditLink::SetCellValue(const String& s) {
  if (FOwner) FOwner->StoreEditorValue(FOwner->DisplayToRealCol(FOwner->Col()), FOwner->Row(), s);
}

void TEditLink::SetRect(TRect R) {
  TWinControl* c = GetEditControl();
  if (!c) return;
  const Integer line = FOwner ? FOwner->GridLineWidth() : 0;
  c->SetBounds(R.Left, R.Top, R.Right - R.Left - line, R.Bottom - R.Top - line);
}

void TEditLink::SetVisible(bool Value) {
  if (TWinControl* c = GetEditControl()) c->SetVisible(Value);
}

// An inplace control hears the grid's navigation keys through the grid's answer to the
// dialog-code query while the grid takes Tab.
void TEditLink::SetFocus(bool Value) {
  TWinControl* c = GetEditControl();
  if (Value && c) {
    if (!c->Visible()) c->SetVisible(true);
    if (!c->Enabled()) c->SetEnabled(true);
  }
  if (EditStyle == esInplace && c && !FSubClassed) {
    FGridControlWndProc = c->WindowProc();
    FSubClassedControl = c;
    c->FreeNotification(this);
    c->SetWindowProc([this](TMessage& M) {
      if (M.Msg == WM_GETDLGCODE && FOwner && FOwner->Options().Contains(goTabs)) {
        M.Result = GridDlgCodes;
        return;
      }
      TWndMethod old = FGridControlWndProc;
      old(M);
    });
    FSubClassed = true;
  }
  if (Value) {
    if (c && c->CanFocus()) c->SetFocus();
  } else if (FOwner && FOwner->HandleAllocated() && FOwner->CanFocus()) {
    FOwner->SetFocus();
  }
}

void TEditLink::RestoreWinProc() {
  if (EditStyle != esInplace) return;
  TWinControl* c = GetEditControl();
  if (FSubClassed && FSubClassedControl) {
    FSubClassedControl->SetWindowProc(FGridControlWndProc);
    FSubClassedControl->RemoveFreeNotification(this);
  }
  FSubClassed = false;
  FSubClassedControl = nullptr;
  FGridControlWndProc = nullptr;
  if (c && c->HandleAllocated()) c->SetVisible(false);
}

void TEditLink::HideEditor() {
  SetCellValue(GetEditorValue());
  if (FOwner) FOwner->HideInplaceEdit();
  RestoreWinProc();
}

void TEditLink::ClosePopup() {
  if (EditStyle != esPopup || !FPopupForm || !FPopupForm->Visible()) return;
  // Hidden on purpose: that is no loss of activation to answer.
  FPopupForm->OnDeactivate = nullptr;
  DestroyEditor();
  FPopupForm->Hide();
}

void TEditLink::EditExit(TObject*) {
  // The link's own key handling moves the focus while it closes the edit itself.
  if (FForcedExit || !FOwner || !FOwner->EditMode()) return;
  TRestoreValue<bool> forced(FForcedExit, true);
  HideEditor();
  ClosePopup();
}

void TEditLink::FormExit(TObject* Sender) {
  if (!FOwner || FShowing) return;
  if (FForcedExit) {
    // Only while the cursor is still on the edited cell.
    if (FOwner->DisplayToRealCol(FOwner->Col()) == FEditCell.X && FOwner->Row() == FEditCell.Y)
      SetCellValue(GetEditorValue());
    return;
  }
  EditExit(Sender);
  FOwner->SetInvokedFocusChange(true);
}

bool TEditLink::IsExitKey(Word Key) const {
  switch (Key) {
    case VK_TAB: return true;
    case VK_RETURN: return !WantKeyReturn;
    case VK_ESCAPE: return !WantKeyEscape;
    case VK_PRIOR:
    case VK_NEXT: return !WantKeyPriorNext;
    case VK_END: return !WantKeyHomeEnd;
    case VK_LEFT:
    case VK_RIGHT: return !WantKeyLeftRight;
    case VK_UP:
    case VK_DOWN: return !WantKeyUpDown;
    default: return false;
  }
}

void TEditLink::EditKeyDown(TObject*, Word& Key, TShiftState Shift) {
  TRavUvuzovOvaz* g = FOwner;
  if (!g || !g->EditMode() || g->EditLink() != this || !IsExitKey(Key)) return;
  // Escape gives the cell its text back, in the cell and on the pop-up form alike.
  if (Key == VK_ESCAPE) {
    SetEditorValue(g->OriginalCellValue());
    {
      TRestoreValue<bool> forced(FForcedExit, true);
      g->EditorCancel(true);
    }
    ClosePopup();
    Key = 0;
    return;
  }
  g->SetNoAutoAdvance(false);
  if (!g->EditorStore(GetEditorValue())) {
    // Refused: the grid opened the editor again on the same cell; it shows the value the
    // validation left.
    if (g->EditMode() && g->EditLink() == this) {
      SetEditorValue(g->NewCellText());
      SetFocus(true);
    }
    Key = 0;
    return;
  }
  // The validated value is what the closing editor stores.
  SetEditorValue(g->NewCellText());
  const Word key = Key;
  Key = 0;
  {
    TRestoreValue<bool> forced(FForcedExit, true);
    if (TWinControl* c = GetEditControl()) c->SetEnabled(false);
    if (key == VK_TAB) {
      Word k = key;
      // A grid that does not take Tab leaves the cursor where it is: the edit ends here all the
      // same, or the disabled control would stay open over the cell.
      if (!g->Options().Contains(goTabs)) {
        g->HideInplaceEdit();
        if (g->HandleAllocated() && g->CanFocus()) g->SetFocus();
      }
      g->EditorLeave(k, Shift, false);
      if (g->Options().Contains(goTabs) && g->HandleAllocated()) PostMessage(g->Handle(), WM_KEYDOWN, VK_F2, 0);
    } else {
      g->HideInplaceEdit();
      if (g->HandleAllocated() && g->CanFocus()) g->SetFocus();
      if (key == VK_RETURN)
        g->AutoAdvanceCell(g->Col(), g->Row(), true, false, !Shift.Contains(ssShift), true, false);
      else if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN)
        g->Perform(WM_KEYDOWN, key, 0);
    }
  }
  ClosePopup();
}

void TEditLink::PreparePopup(TPoint P) {
  if (!FPopupForm) {
    // The form is found by its name: a stale one of that name goes first.
    if (TComponent* old = Application->FindComponent(PopupFormName)) TObject::Free(old);
    FPopupForm = new TForm(Application);
    FPopupForm->SetName(PopupFormName);
    FPopupForm->FreeNotification(this);
  }
  TForm* f = FPopupForm;
  if (FOwner) f->SetBiDiMode(FOwner->BiDiMode());
  f->SetLeft(P.X);
  f->SetTop(P.Y);
  f->OnDeactivate = [this](TObject* Sender) { FormExit(Sender); };
  f->SetBounds(P.X, P.Y, 0, 0);
  f->SetFormStyle(fsStayOnTop);
  f->SetBorderStyle(bsNone);
  f->Show();
  f->SetBounds(P.X, P.Y, PopupWidth, PopupHeight);
}

// ---------------------------------------------------------------------------------------------
// The grid's side

void TRavUvuzovOvaz::SetEditLink(TEditLink* Value) {
  if (FEditLink == Value) return;
  if (FEditLink) FEditLink->RemoveFreeNotification(this);
  FEditLink = Value;
  if (Value) Value->FreeNotification(this);
}

void TRavUvuzovOvaz::ShowEditLink(const TRect& Rect, TColor Color, Integer RealCol, Integer ARow) {
  TEditLink* link = FEditLink;
  FEditMode = true;
  if (!link) return;
  if (link->FOwner != this) {
    if (link->FOwner) link->FOwner->RemoveFreeNotification(link);
    link->FOwner = this;
    FreeNotification(link);
  }
  link->FEditCell = TPoint(RealCol, ARow);
  TRestoreValue<bool> showing(link->FShowing, true);
  if (link->EditStyle == esPopup) {
    if (link->AutoPopupWidth) link->PopupWidth = Rect.Right - Rect.Left;
    // Below the cell (from its right edge in a right-to-left grid), unless the application
    // placed it (both coordinates given).
    TPoint p = ClientToScreen(TPoint(Rect.Left, Rect.Bottom));
    if (UseRightToLeftAlignment()) p = ClientToScreen(TPoint(Rect.Right - link->PopupWidth, Rect.Bottom));
    if (link->PopupLeft != -1 && link->PopupTop != -1) p = TPoint(link->PopupLeft, link->PopupTop);
    link->PreparePopup(p);
    link->CreateEditor(link->FPopupForm);
    link->SetRect(TRect(0, 0, link->PopupWidth, link->PopupHeight));
  } else {
    link->CreateEditor(this);
    link->SetRect(Rect);
  }
  link->SetVisible(true);
  // The cell's colour and font as it is drawn (ShowSpecialEditor found them).
  link->SetCellProps(Color, FEditorFont.get());
  link->SetProperties();
  // As for every other editor: the event, the hook of a grid that hosts this one, and a
  // descendant's override.
  DoGetEditorProp(RealCol, ARow);
  link->SetEditorValue(GetEditText(RealToDisplayCol(RealCol), ARow));
  link->SetFocus(true);
  FEditActive = true;
  if (TWinControl* c = link->GetEditControl()) {
    SendStartChar(c);
    FEditCtrl = c;
  }
}

void TRavUvuzovOvaz::HideEditLink(Integer RealCol, Integer ARow, bool Store) {
  TEditLink* link = FEditLink;
  FEditMode = false;
  // With drop-downs always shown the cell may have been given another editor meanwhile.
  if (ControlLook()->DropDownAlwaysVisible()) DoGetEditorType(RealCol, ARow, FEditControl);
  if (!link) return;
  TWinControl* c = link->GetEditControl();
  const bool hadFocus = c && c->Focused();
  if (Store) StoreEditorValue(RealCol, ARow, link->GetEditorValue());
  if (link->EditStyle == esInplace) link->SetVisible(false);
  link->RestoreWinProc();
  if (hadFocus && HandleAllocated() && CanFocus()) SetFocus();
  link->ClosePopup();
}

void RegisterEditLinkProps() {
  RegisterClassProps<TEditLink>([](TPropRegistrar<TEditLink>& r) {
    using L = TEditLink;
    r.Property(u"AutoPopupWidth", &L::AutoPopupWidth, &L::AutoPopupWidth).Default(false);
    r.Property(u"EditStyle", &L::EditStyle, &L::EditStyle).Default(esInplace);
    r.Property(u"PopupHeight", &L::PopupHeight, &L::PopupHeight).Default(0);
    r.Property(u"PopupLeft", &L::PopupLeft, &L::PopupLeft).Default(-1);
    r.Property(u"PopupTop", &L::PopupTop, &L::PopupTop).Default(-1);
    r.Property(u"PopupWidth", &L::PopupWidth, &L::PopupWidth).Default(0);
    r.Property(u"WantKeyLeftRight", &L::WantKeyLeftRight, &L::WantKeyLeftRight).Default(false);
    r.Property(u"WantKeyUpDown", &L::WantKeyUpDown, &L::WantKeyUpDown).Default(false);
    r.Property(u"WantKeyHomeEnd", &L::WantKeyHomeEnd, &L::WantKeyHomeEnd).Default(false);
    r.Property(u"WantKeyPriorNext", &L::WantKeyPriorNext, &L::WantKeyPriorNext).Default(false);
    r.Property(u"WantKeyReturn", &L::WantKeyReturn, &L::WantKeyReturn).Default(false);
    r.Property(u"WantKeyEscape", &L::WantKeyEscape, &L::WantKeyEscape).Default(false);
  });
}
