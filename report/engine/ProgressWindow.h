// The progress window of long report operations: TfrxProgress (a small borderless window with
// a message, an optional bar and an optional Cancel button; while it shows, the form that was
// active when it was made is disabled) and its bar, TfrxProgressBar. TfrxProgressWindowBox
// hands the window to the report model, which shows it during exports and printing.
#pragma once

#include <memory>

#include "platform/ui/standard/Panels.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/StandardControls.h"
#include "report/model/document/ReportServices.h"

// A sunken bar filled from the left (from the right for right-to-left) up to Position.
class TfrxProgressBar : public TGraphicControl {
  TESSOR_CLASS(TfrxProgressBar, TGraphicControl)
 public:
  explicit TfrxProgressBar(TComponent* AOwner);

  Integer Min() const { return FMin; }
  void SetMin(Integer Value);
  Integer Max() const { return FMax; }
  void SetMax(Integer Value);
  // Kept within Min..Max.
  Integer Position() const { return FPosition; }
  void SetPosition(Integer Value);
  Integer Step() const { return FStep; }
  void SetStep(Integer Value) { FStep = Value; }

 protected:
  void Paint() override;

 private:
  Integer FMin = 0;
  Integer FMax = 100;
  Integer FPosition = 0;
  Integer FStep = 10;
};

class TfrxProgress : public TForm {
  TESSOR_CLASS(TfrxProgress, TForm)
 public:
  explicit TfrxProgress(TComponent* AOwner);
  ~TfrxProgress() override;

  // Shows the window for a new operation: a bar from 0 to MaxValue (shown with Progress), the
  // message, and with Canceled the Cancel button.
  void Execute(Integer MaxValue, const String& Msg, bool Canceled, bool Progress);
  // One step, while the position is within the bar's range.
  void Tick();
  void Reset();

  const String& Message() const { return FMessage; }
  void SetMessage(const String& Value);
  Integer Position() const { return FPosition; }
  // Moves the bar, brings the window to the front and lets pending messages through.
  void SetPosition(Integer Value);
  bool Terminated() const { return FTerminated; }
  // True hides the window.
  void SetTerminated(bool Value);
  bool ShowProgress() const { return FProgress; }
  // The message moves down into the bar's place when the bar is hidden.
  void SetShowProgress(bool Value);

  TLabel* LMessage() const { return FLMessage; }
  TfrxProgressBar* Bar() const { return FBar; }
  TButton* CancelB() const { return FCancelB; }
  // The form disabled while this one shows.
  TCustomForm* ActiveFormAtCreation() const { return FActiveForm; }

  // Handlers the form description names.
  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormHide(TObject* Sender);
  void CancelBClick(TObject* Sender);

 protected:
  // The whole window drags like a caption.
  void WndProc(TMessage& Message) override;

 private:
  void EnableActiveForm();

  TCustomForm* FActiveForm = nullptr;
  bool FTerminated = false;
  Integer FPosition = 0;
  String FMessage;
  bool FProgress = false;
  TLabel* FLMessage = nullptr;
  TfrxProgressBar* FBar = nullptr;
  TButton* FCancelB = nullptr;
};

// The window as the report model uses it.
class TfrxProgressWindowBox : public TfrxProgressWindow {
  TESSOR_CLASS(TfrxProgressWindowBox, TfrxProgressWindow)
 public:
  TfrxProgressWindowBox();
  ~TfrxProgressWindowBox() override;
  void Execute(Integer MaxValue, const String& Msg, bool ShowCancel, bool ShowProgress) override;
  void SetMessage(const String& Value) override;
  bool Terminated() const override;
  TfrxProgress* Form() const { return FForm; }

 private:
  TfrxProgress* FForm;
};

// Registers the window's classes and makes it the progress window of every report.
void InitProgressWindowUnit();
void DoneProgressWindowUnit();
