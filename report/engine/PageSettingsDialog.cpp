/*
 * Lets the user edit a report page's paper size, orientation and margins, with the current printer
 * supplying the paper list and the sizes. FormShow fills the controls from FPage, the handlers
 * keep paper, size and orientation in step, OKBClick checks the input and FormHide writes it to
 * the page. Values are held in millimetres and converted only when shown or read. FUpdating
 * silences the handlers while code, not the user, changes the controls.
 */
#include "report/engine/PageSettingsDialog.h"

#include <cstdint>
#include <memory>

#include "platform/classes/IniFiles.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/controls/MessageBoxes.h"
#include "platform/ui/window/Messages.h"
#include "report/engine/PrinterLayer.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportUtils.h"
#include "report/model/base/StringTable.h"

TESSOR_IMPLEMENT_CLASS(TfrxPageSettingsForm, TForm)

namespace {

using PrinterLayer::CurrentPrinter;
using PrinterLayer::ObjectId;

}  // namespace

TfrxPageSettingsForm::TfrxPageSettingsForm(TComponent* AOwner) : TForm(AOwner) {
  // The description creates the components that FindControls then looks up, so the order matters.
  LoadFormDescription(u"PageSettingsDialog");
  FindControls();
}

void TfrxPageSettingsForm::FindControls() {
  auto find = [this](const Char* Name) {
    TComponent* c = FindComponent(Name);
    // Fails at construction, so that the handlers can use these controls without testing for each
    // one.
    if (!c) throw EResNotFound(String(u"The page settings dialog's description lacks ") + Name);
    return c;
  };
  SizeCB = dynamic_cast<TComboBox*>(find(u"SizeCB"));
  WidthE = dynamic_cast<TEdit*>(find(u"WidthE"));
  HeightE = dynamic_cast<TEdit*>(find(u"HeightE"));
  PortraitRB = dynamic_cast<TRadioButton*>(find(u"PortraitRB"));
  LandscapeRB = dynamic_cast<TRadioButton*>(find(u"LandscapeRB"));
  PortraitImg = dynamic_cast<TImage*>(find(u"PortraitImg"));
  LandscapeImg = dynamic_cast<TImage*>(find(u"LandscapeImg"));
  MarginLeftE = dynamic_cast<TEdit*>(find(u"MarginLeftE"));
  MarginTopE = dynamic_cast<TEdit*>(find(u"MarginTopE"));
  MarginRightE = dynamic_cast<TEdit*>(find(u"MarginRightE"));
  MarginBottomE = dynamic_cast<TEdit*>(find(u"MarginBottomE"));
  ApplyToCurRB = dynamic_cast<TRadioButton*>(find(u"ApplyToCurRB"));
  ApplyToAllRB = dynamic_cast<TRadioButton*>(find(u"ApplyToAllRB"));
}

// FormHide writes to FPage alone; this tells the caller that the user chose all pages.
bool TfrxPageSettingsForm::NeedRebuild() const { return ApplyToAllRB->Checked(); }

Extended TfrxPageSettingsForm::MillimetresToUnits(Extended X) const {
  // Any unit other than inches is shown in centimetres: 210 mm reads as 21 or about 8.27.
  // UnitsToMillimetres must stay the exact inverse.
  return FUnits == duInches ? X / 25.4L : X / 10;
}

Extended TfrxPageSettingsForm::UnitsToMillimetres(Extended X) const {
  return FUnits == duInches ? X * 25.4L : X * 10;
}

void TfrxPageSettingsForm::ShowSize(Extended Width, Extended Height) {
  WidthE->SetText(FloatToDisplayText(MillimetresToUnits(Width)));
  HeightE->SetText(FloatToDisplayText(MillimetresToUnits(Height)));
}

void TfrxPageSettingsForm::FormShow(TObject*) {
  // Set before any control is filled: a text change would otherwise reach WidthEChange and move
  // the paper choice to the custom entry.
  FUpdating = true;
  SetCaption(ResourceStringById(400));
  const struct {
    const Char* Name;
    Integer Id;
  } captions[] = {{u"WidthL", 401},   {u"HeightL", 402},       {u"SizeL", 403},         {u"OrientationL", 404},
                  {u"LeftL", 405},    {u"TopL", 406},          {u"RightL", 407},        {u"BottomL", 408},
                  {u"MarginsL", 409}, {u"PortraitRB", 410},    {u"LandscapeRB", 411},   {u"OKB", 1},
                  {u"CancelB", 2},    {u"OtherL", 412},        {u"ApplyToCurRB", 413},  {u"ApplyToAllRB", 414}};
  // Unlike the controls in FindControls, a label absent from the description is simply passed
  // over.
  for (const auto& c : captions)
    if (auto* control = dynamic_cast<TControl*>(FindComponent(c.Name))) control->SetCaption(ResourceStringById(c.Id));

  // A unit this dialog does not know shows centimetres: sizes must never read or write as 0.
  Integer units = 0;
  if (FReport) {
    // The ini object is owned here and freed at the end of the block. The unit is the one stored
    // for the designer form, 0 if none is.
    std::unique_ptr<TCustomIniFile> ini(FReport->GetIniFile());
    if (ini) units = ini->ReadInteger(u"Form.TfrxDesignerForm", u"Units", 0);
  }
  FUnits = units >= 0 && units <= 3 ? TfrxDesignerUnits(units) : duCM;
  const String unitText = ResourceTable()->Get(FUnits == duInches ? u"uInch" : u"uCm");
  for (const Char* name : {u"UnitL1", u"UnitL2", u"UnitL3", u"UnitL4", u"UnitL5", u"UnitL6"})
    if (auto* l = dynamic_cast<TControl*>(FindComponent(name))) l->SetCaption(unitText);

  TfrxCustomPrinter* printer = CurrentPrinter();
  SizeCB->Items()->Clear();
  if (printer) {
    SizeCB->Items()->Assign(printer->Papers());
    if (FPage) {
      // A paper the current printer does not list falls back to the custom entry 256; if that is
      // absent too, nothing is selected.
      Integer index = printer->PaperIndex(FPage->PaperSize());
      if (index == -1) index = printer->PaperIndex(256);
      SizeCB->SetItemIndex(index);
    }
  }
  if (FPage) {
    ShowSize(FPage->PaperWidth(), FPage->PaperHeight());
    MarginLeftE->SetText(FloatToDisplayText(MillimetresToUnits(FPage->LeftMargin())));
    MarginRightE->SetText(FloatToDisplayText(MillimetresToUnits(FPage->RightMargin())));
    MarginTopE->SetText(FloatToDisplayText(MillimetresToUnits(FPage->TopMargin())));
    MarginBottomE->SetText(FloatToDisplayText(MillimetresToUnits(FPage->BottomMargin())));
    PortraitRB->SetChecked(FPage->Orientation() == poPortrait);
    LandscapeRB->SetChecked(FPage->Orientation() == poLandscape);
  }
  // Recorded before the first click, so that SizeCBClick can tell a real change of orientation
  // from a mere change of paper.
  FShownPortrait = PortraitRB->Checked();
  // With FUpdating still set this only switches the pictures; SizeCBClick returns at once and the
  // page's own size stays in the boxes.
  PortraitRBClick(nullptr);
  FUpdating = false;
  if (UseRightToLeftAlignment()) FlipChildren(true);
}

void TfrxPageSettingsForm::PortraitRBClick(TObject*) {
  PortraitImg->SetVisible(PortraitRB->Checked());
  LandscapeImg->SetVisible(LandscapeRB->Checked());
  SizeCBClick(nullptr);
}

void TfrxPageSettingsForm::SizeCBClick(TObject*) {
  if (FUpdating) return;
  TfrxCustomPrinter* printer = CurrentPrinter();
  if (!printer) return;
  // ShowSize below changes the edit boxes, which must not count as typing. The old value comes
  // back on every return path.
  TRestoreValue<bool> updating(FUpdating, true);
  // Stays 256, the custom size, unless the selected entry carries a paper id.
  Integer paper = 256;
  const Integer index = SizeCB->ItemIndex();
  if (index >= 0 && index < printer->Papers()->Count()) paper = ObjectId(printer->Papers()->Objects(index));
  Extended w = 0, h = 0;
  // A bad number is reported and ends the click with the boxes as they were.
  if (!ReadEdit(WidthE, w, true) || !ReadEdit(HeightE, h, true)) return;
  const bool portrait = PortraitRB->Checked();
  // A size of its own turns with the sheet when the orientation changes, and only then.
  if (paper == 256 && portrait != FShownPortrait) std::swap(w, h);
  FShownPortrait = portrait;
  // The printer's answer is shown, so a listed paper displays its real size. If a custom size is
  // refused, the typed one is still shown, turned if need be.
  if (printer->SetViewParams(paper, w, h, portrait ? poPortrait : poLandscape))
    ShowSize(printer->PaperWidth(), printer->PaperHeight());
  else if (paper == 256)
    ShowSize(w, h);
}

void TfrxPageSettingsForm::WidthEChange(TObject*) {
  if (FUpdating) return;
  TfrxCustomPrinter* printer = CurrentPrinter();
  const Integer custom = printer ? printer->PaperIndex(256) : 0;
  // A typed size no longer belongs to a listed paper, so the custom entry is selected, or the
  // first entry when there is none.
  SizeCB->SetItemIndex(custom < 0 ? 0 : custom);
}

bool TfrxPageSettingsForm::ReadEdit(TEdit* Edit, Extended& MM, bool Report) {
  try {
    MM = UnitsToMillimetres(TextToFloat(Edit->Text()));
    // A negative value falls through to the same message as text that is no number. MM may already
    // be overwritten then, so callers use it only on true.
    if (MM >= 0) return true;
  } catch (const Exception&) {
  }
  if (Report) {
    // Report is false when the form is closing, where a message and a focus change would come too
    // late.
    MessageDlg(u"«" + Edit->Text() + u"» " + ResourceTable()->Get(u"clNotANumber"), mtError, TMsgDlgButtons{mbOK}, 0);
    if (Edit->CanFocus()) Edit->SetFocus();
  }
  return false;
}

void TfrxPageSettingsForm::OKBClick(TObject*) {
  // Every box is read before anything is written: a bad one keeps the dialog open.
  for (TEdit* e : {WidthE, HeightE, MarginLeftE, MarginRightE, MarginTopE, MarginBottomE}) {
    Extended mm = 0;
    if (!ReadEdit(e, mm, true)) {
      // Clearing the modal result stops the close that the button has begun; ReadEdit has already
      // put the focus on the bad box.
      SetModalResult(mrNone);
      return;
    }
  }
}

void TfrxPageSettingsForm::FormHide(TObject*) {
  // The form also hides after a cancel, and then the page must stay untouched.
  if (ModalResult() != mrOk || !FPage) return;
  Extended w = 0, h = 0, l = 0, r = 0, t = 0, b = 0;
  // All six values are read before the first setter runs, so the page is changed completely or not
  // at all. A failure becomes mrCancel, which tells the caller that nothing was applied.
  if (!ReadEdit(WidthE, w, false) || !ReadEdit(HeightE, h, false) || !ReadEdit(MarginLeftE, l, false) ||
      !ReadEdit(MarginRightE, r, false) || !ReadEdit(MarginTopE, t, false) || !ReadEdit(MarginBottomE, b, false)) {
    SetModalResult(mrCancel);
    return;
  }
  TfrxCustomPrinter* printer = CurrentPrinter();
  Integer paper = 256;
  const Integer index = SizeCB->ItemIndex();
  if (printer && index >= 0 && index < printer->Papers()->Count())
    paper = ObjectId(printer->Papers()->Objects(index));
  // Orientation and paper id come before the final width and height, so whatever those setters do
  // to the size, the values from the boxes win.
  FPage->SetOrientation(PortraitRB->Checked() ? poPortrait : poLandscape);
  FPage->SetPaperWidth(w);
  FPage->SetPaperHeight(h);
  FPage->SetPaperSize(paper);
  // A paper of the table keeps the size shown: the setter of the paper id may have taken the
  // table's portrait size.
  FPage->SetPaperWidth(w);
  FPage->SetPaperHeight(h);
  FPage->SetLeftMargin(l);
  FPage->SetRightMargin(r);
  FPage->SetTopMargin(t);
  FPage->SetBottomMargin(b);
  // Runs last, when size and margins are both final, because the children are aligned to them.
  FPage->AlignChildren();
}

void TfrxPageSettingsForm::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_F1) ResourceTable()->Help(this);
}

void InitPageSettingsDialogUnit() {
  RegisterClassProps<TfrxPageSettingsForm>([](TPropRegistrar<TfrxPageSettingsForm>& r) {
    // These names link the events in the form description to the methods, so they must match the
    // description's spelling.
    r.Method(u"FormShow", &TfrxPageSettingsForm::FormShow);
    r.Method(u"FormHide", &TfrxPageSettingsForm::FormHide);
    r.Method(u"FormKeyDown", &TfrxPageSettingsForm::FormKeyDown);
    r.Method(u"PortraitRBClick", &TfrxPageSettingsForm::PortraitRBClick);
    r.Method(u"SizeCBClick", &TfrxPageSettingsForm::SizeCBClick);
    r.Method(u"WidthEChange", &TfrxPageSettingsForm::WidthEChange);
    r.Method(u"OKBClick", &TfrxPageSettingsForm::OKBClick);
  });
  RegisterClass(TfrxPageSettingsForm::StaticClass());
}
