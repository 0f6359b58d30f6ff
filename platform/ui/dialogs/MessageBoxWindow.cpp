// Message boxes as windows: a dialog form with the type's icon, the text and the buttons asked
// for, shown modally. Closing it without a button answers mrCancel.
#include <algorithm>

#include "platform/rtl/Strings.h"
#include "platform/ui/controls/DialogTexts.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/StandardControls.h"

namespace {

// The icon of a box: drawn, so it needs no picture files.
class TMessageIcon : public TGraphicControl {
 public:
  TMessageIcon(TComponent* AOwner, TMsgDlgType AType) : TGraphicControl(AOwner), FType(AType) {
    SetBounds(0, 0, 32, 32);
  }

 protected:
  void Paint() override {
    TCanvas* c = Canvas();
    TColor fill = clNavy;
    String mark;
    switch (FType) {
      case mtError: fill = TColor(0x2020C8); mark = u"×"; break;
      case mtWarning: fill = TColor(0x00C0F0); mark = u"!"; break;
      case mtInformation: fill = TColor(0xC07020); mark = u"i"; break;
      case mtConfirmation: fill = TColor(0xC07020); mark = u"?"; break;
      default: return;
    }
    c->Pen()->SetColor(fill);
    c->Brush()->SetColor(fill);
    if (FType == mtWarning) c->Polygon({TPoint(16, 1), TPoint(31, 30), TPoint(1, 30)});
    else c->Ellipse(1, 1, 31, 31);
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetName(u"Tahoma");
    c->Font()->SetHeight(-20);
    c->Font()->SetStyle(TFontStyles{fsBold});
    c->Font()->SetColor(FType == mtWarning ? clBlack : clWhite);
    TRect r(0, FType == mtWarning ? 6 : 2, 32, 32);
    DrawText(c->Handle(), mark.c_str(), Integer(mark.size()), &r, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  }

 private:
  TMsgDlgType FType;
};

// Captions follow the box's language: a right-to-left box is a Persian one.
String ButtonCaption(TMsgDlgBtn B, bool Persian) {
  return DialogText(TDialogText(Integer(TDialogText::Yes) + Integer(B)), Persian);
}

}  // namespace

TModalResult ShowMessageBoxWindow(const TMessageDlgParams& Params) {
  if (!Application) return ModalResultOfButton(Params.DefaultButton);
  std::unique_ptr<TForm, void (*)(TForm*)> form(new TForm(nullptr), [](TForm* f) { f->Free(); });
  form->SetBorderStyle(bsDialog);
  form->SetPosition(poScreenCenter);
  form->SetCaption(Params.Caption);
  // The reading order first, so the controls measure their text in it.
  if (Params.RightToLeft) form->SetBiDiMode(bdRightToLeft);
  constexpr Integer margin = 12, spacing = 8, minButtonWidth = 75, buttonHeight = 25;

  Integer iconWidth = 0;
  if (Params.DlgType != mtCustom) {
    auto* icon = new TMessageIcon(form.get(), Params.DlgType);
    icon->SetParent(form.get());
    icon->SetBounds(margin, margin, 32, 32);
    iconWidth = 32 + margin;
  }
  auto* label = new TLabel(form.get());
  label->SetParent(form.get());
  label->SetShowAccelChar(false);
  label->SetBounds(margin + iconWidth, margin, 13, 13);
  label->SetCaption(Params.Text);
  // A long text wraps, within the screen.
  Integer maxText = std::max(200, std::min(Screen ? Screen->Width() * 3 / 4 : 600, 480));
  if (label->Width() > maxText) {
    label->SetWidth(maxText);
    label->SetWordWrap(true);
  }
  // Measured once (a right-to-left label grows to the left): placed again where the layout
  // wants it, left to right, before the whole box is mirrored.
  label->SetAutoSize(false);
  label->SetBounds(margin + iconWidth, margin, label->Width(), label->Height());

  std::vector<TMsgDlgBtn> buttons;
  for (Integer b = mbYes; b <= mbHelp; ++b)
    if (Params.Buttons.Contains(TMsgDlgBtn(b))) buttons.push_back(TMsgDlgBtn(b));
  if (buttons.empty()) buttons.push_back(mbOK);
  TMsgDlgBtn cancel = Params.Buttons.Contains(mbCancel) ? mbCancel
                      : Params.Buttons.Contains(mbNo)   ? mbNo
                                                        : mbOK;
  // Every button as wide as the widest caption needs (Persian ones are longer than 75 pixels).
  Integer buttonWidth = minButtonWidth;
  label->Canvas()->Font()->Assign(label->Font());
  for (TMsgDlgBtn b : buttons) {
    const String caption = StringReplace(ButtonCaption(b, Params.RightToLeft), u"&", u"", {rfReplaceAll});
    buttonWidth = std::max(buttonWidth, label->Canvas()->TextWidth(caption) + 24);
  }
  Integer rowWidth = Integer(buttons.size()) * buttonWidth + Integer(buttons.size() - 1) * spacing;
  Integer textBottom = std::max(label->Top() + label->Height(), Params.DlgType != mtCustom ? margin + 32 : 0);
  Integer clientWidth = std::max(rowWidth + 2 * margin, label->Left() + label->Width() + margin);
  Integer clientHeight = textBottom + margin + buttonHeight + margin;
  form->SetClientWidth(clientWidth);
  form->SetClientHeight(clientHeight);
  Integer x = (clientWidth - rowWidth) / 2;
  TButton* focus = nullptr;
  for (TMsgDlgBtn b : buttons) {
    auto* button = new TButton(form.get());
    button->SetParent(form.get());
    button->SetCaption(ButtonCaption(b, Params.RightToLeft));
    button->SetModalResult(ModalResultOfButton(b));
    button->SetBounds(x, textBottom + margin, buttonWidth, buttonHeight);
    if (b == Params.DefaultButton) {
      button->SetDefault(true);
      focus = button;
    }
    if (b == cancel) button->SetCancel(true);
    x += buttonWidth + spacing;
  }
  // Laid out left to right, then mirrored as a right-to-left dialog is.
  if (Params.RightToLeft) {
    form->FlipChildren(true);
  }
  if (focus) form->SetActiveControl(focus);
  TModalResult r = form->ShowModal();
  return r == mrNone ? mrCancel : r;
}
