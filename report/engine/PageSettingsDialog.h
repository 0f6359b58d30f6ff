// The page-settings dialog of the preview, TfrxPageSettingsForm: paper size, orientation and
// margins of the report page behind the prepared page on screen, for that page alone or for
// every page (NeedRebuild). Sizes show in the unit the report's settings name.
#pragma once

#include "platform/ui/standard/ButtonControls.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/GraphicControls.h"
#include "platform/ui/lists/ListControls.h"
#include "platform/ui/standard/StandardControls.h"

class TfrxReport;
class TfrxReportPage;

TESSOR_ENUM(TfrxDesignerUnits, duCM, duInches, duPixels, duChars)

class TfrxPageSettingsForm : public TForm {
  TESSOR_CLASS(TfrxPageSettingsForm, TForm)
 public:
  explicit TfrxPageSettingsForm(TComponent* AOwner);

  TfrxReportPage* Page() const { return FPage; }
  void SetPage(TfrxReportPage* Value) { FPage = Value; }
  TfrxReport* Report() const { return FReport; }
  void SetReport(TfrxReport* Value) { FReport = Value; }
  TfrxDesignerUnits Units() const { return FUnits; }
  // Apply to every page: the report is prepared again.
  bool NeedRebuild() const;

  Extended MillimetresToUnits(Extended X) const;
  Extended UnitsToMillimetres(Extended X) const;

  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void PortraitRBClick(TObject* Sender);
  void SizeCBClick(TObject* Sender);
  void WidthEChange(TObject* Sender);
  void OKBClick(TObject* Sender);

  TComboBox* SizeCB = nullptr;
  TEdit* WidthE = nullptr;
  TEdit* HeightE = nullptr;
  TRadioButton* PortraitRB = nullptr;
  TRadioButton* LandscapeRB = nullptr;
  TImage* PortraitImg = nullptr;
  TImage* LandscapeImg = nullptr;
  TEdit* MarginLeftE = nullptr;
  TEdit* MarginTopE = nullptr;
  TEdit* MarginRightE = nullptr;
  TEdit* MarginBottomE = nullptr;
  TRadioButton* ApplyToCurRB = nullptr;
  TRadioButton* ApplyToAllRB = nullptr;

 private:
  void FindControls();
  void ShowSize(Extended Width, Extended Height);
  // The number an edit holds in millimetres; false (and the edit focused, with a message)
  // when it holds none.
  bool ReadEdit(TEdit* Edit, Extended& MM, bool Report);

  TfrxReportPage* FPage = nullptr;
  TfrxReport* FReport = nullptr;
  TfrxDesignerUnits FUnits = duCM;
  bool FUpdating = false;
  // Orientation the size boxes show: a custom size turns with the sheet only when it changes.
  bool FShownPortrait = true;
};

void InitPageSettingsDialogUnit();
