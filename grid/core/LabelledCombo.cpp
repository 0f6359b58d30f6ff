/*
 * Gives a control a caption label that follows it, and builds a combo box on that. One function
 * computes the label's bounds from the control's current ones; the label class creates the label
 * and calls that function again when a setting changes; the combo passes on its resizes, messages
 * and removal notices. The label pointer is null before the first caption and after the label is
 * removed, and the code in between tests it. Settings may therefore be made in any order, before
 * or after the caption.
 */
#include "grid/core/LabelledCombo.h"

#include "platform/classes/TypInfo.h"
#include "platform/ui/ControlRegistration.h"

TESSOR_IMPLEMENT_CLASS(TVadComboBox, TComboBox)

void PlaceAttachedLabel(TControl* Control, TCustomLabel* Label, TLabelPosition Position, Integer Margin) {
  if (!Control || !Label) return;
  const Integer left = Control->Left(), top = Control->Top(), width = Control->Width(), height = Control->Height();
  const Integer lw = Label->Width(), lh = Label->Height();
  // The caption's own width, which an unsized label may not have yet.
  Integer w = lw;
  // The canvas measures with its own font, so the label's is set first. Only the three positions
  // that end the label a margin before the control use this width; centring and the final bounds
  // keep the label's own.
  if (TCanvas* c = Label->Canvas()) {
    c->SetFont(Label->Font());
    w = c->TextWidth(Label->Caption());
  }
  Integer x = left, y = top;
  // With left 100, width 80, margin 4 and a caption 30 wide, lpLeftTop gives x = 66 and lpRightTop
  // x = 184.
  switch (Position) {
    case lpLeftTop: y = top, x = left - w - Margin; break;
    case lpLeftCenter: y = top + (height - lh) / 2, x = left - w - Margin; break;
    case lpLeftBottom: y = top + height - lh, x = left - w - Margin; break;
    case lpTopLeft: y = top - lh - Margin, x = left; break;
    case lpBottomLeft: y = top + height + Margin, x = left; break;
    // In these three positions the margin runs from the label's left edge, not its right: margin
    // 60 at left 100 gives x = 40 for a caption of any width, so stacked labels line up.
    case lpLeftTopLeft: y = top, x = left - Margin; break;
    case lpLeftCenterLeft: y = top + (height - lh) / 2, x = left - Margin; break;
    case lpLeftBottomLeft: y = top + height - lh, x = left - Margin; break;
    case lpTopCenter: y = top - lh - Margin, x = left + (width - lw) / 2; break;
    case lpBottomCenter: y = top + height + Margin, x = left + (width - lw) / 2; break;
    case lpRightTop: y = top, x = left + width + Margin; break;
    case lpRightCenter: y = top + (height - lh) / 2, x = left + width + Margin; break;
    case lpRighBottom: y = top + height - lh, x = left + width + Margin; break;
  }
  Label->SetBounds(x, y, lw, lh);
}

// ---- TAttachedLabel

void TAttachedLabel::SetCaption(const String& Value) {
  if (!FLabel) {
    FLabel = new TLabel(FControl);
    // Makes sure that a label deleted from elsewhere is announced to the control, whose
    // notification leads to Removed.
    FLabel->FreeNotification(FControl);
    FLabel->SetFocusControl(FControl);
    FLabel->SetParent(FControl->Parent());
    FLabel->SetFont(FControl->Font());
    // The handler is looked up at the click, so it may be assigned after the caption. It receives
    // the control as sender, not the label.
    FLabel->OnClick = [this](TObject*) {
      if (OnClick) OnClick(FControl);
    };
    FLabel->OnDblClick = [this](TObject*) {
      if (OnDblClick) OnDblClick(FControl);
    };
  }
  FLabel->SetCaption(Value);
  Place();
}

void TAttachedLabel::SetPosition(TLabelPosition Value) {
  FPosition = Value;
  Place();
}

void TAttachedLabel::SetMargin(Integer Value) {
  FMargin = Value;
  Place();
}

void TAttachedLabel::SetTransparent(bool Value) {
  FTransparent = Value;
  Place();
}

void TAttachedLabel::SetAlwaysEnabled(bool Value) {
  FAlwaysEnabled = Value;
  if (FLabel) FLabel->SetEnabled(Value || FControl->Enabled());
}

void TAttachedLabel::Place() {
  if (!FLabel) return;
  // The parent may have been null or another one when the label was made. It is corrected before
  // placing because the bounds are coordinates within the parent.
  if (FLabel->Parent() != FControl->Parent()) FLabel->SetParent(FControl->Parent());
  FLabel->SetTransparent(FTransparent);
  PlaceAttachedLabel(FControl, FLabel, FPosition, FMargin);
  FLabel->SetVisible(FControl->Visible());
}

void TAttachedLabel::ControlMessage(const TMessage& Message) {
  // A control being destroyed still gets messages, and its label must not be touched by then.
  if (!FLabel || FControl->ComponentState().Contains(csDestroying)) return;
  switch (Message.Msg) {
    case CM_VISIBLECHANGED: FLabel->SetVisible(FControl->Visible()); break;
    case CM_ENABLEDCHANGED: FLabel->SetEnabled(FAlwaysEnabled || FControl->Enabled()); break;
    case CM_BIDIMODECHANGED: Place(); break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (FFocusLabel) {
        // Works on a copy of the style and changes only the bold flag, so italics or underline set
        // on the label stay.
        TFontStyles st = FLabel->Font()->Style();
        if (Message.Msg == WM_SETFOCUS)
          st.Include(fsBold);
        else
          st.Exclude(fsBold);
        FLabel->Font()->SetStyle(st);
      }
      break;
    default: break;
  }
}

void TAttachedLabel::Removed(TComponent* AComponent) {
  // Clears the pointer so that later calls don't reach a deleted label; the next caption then
  // makes a new one.
  if (AComponent == FLabel) FLabel = nullptr;
}

// ---- TVadComboBox

TVadComboBox::TVadComboBox(TComponent* AOwner) : TComboBox(AOwner) {}

TVadComboBox::~TVadComboBox() = default;

void TVadComboBox::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TComboBox::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!ComponentState().Contains(csDestroying)) PlaceLabel();
}

void TVadComboBox::Notification(TComponent* AComponent, TOperation Operation) {
  TComboBox::Notification(AComponent, Operation);
  if (Operation == opRemove) FLabel.Removed(AComponent);
}

// A form description gives the caption before the combo has its parent.
void TVadComboBox::Loaded() {
  TComboBox::Loaded();
  PlaceLabel();
}

void TVadComboBox::Dispatch(TMessage& Message) {
  TComboBox::Dispatch(Message);
  // Follows the base class so that the visible and enabled states read there are those the combo
  // ends up with.
  FLabel.ControlMessage(Message);
}

void RegisterLabelledComboProps() {
  RegisterClassProps<TVadComboBox>([](TPropRegistrar<TVadComboBox>& r) {
    using C = TVadComboBox;
    r.Property(u"LabelAlwaysEnabled", &C::LabelAlwaysEnabled, &C::SetLabelAlwaysEnabled).Default(false);
    r.Property(u"LabelCaption", &C::LabelCaption, &C::SetLabelCaption);
    // The defaults given here repeat the initial values of TAttachedLabel's fields, so a change to
    // one side belongs in the other too.
    r.Property(u"LabelMargin", &C::LabelMargin, &C::SetLabelMargin).Default(4);
    r.Property(u"LabelPosition", &C::LabelPosition, &C::SetLabelPosition).Default(lpLeftTop);
    r.Property(u"LabelTransparent", &C::LabelTransparent, &C::SetLabelTransparent).Default(false);
  });
}
