// The print dialog, TfrxPrintDialog: printer (with its properties and print to file), pages,
// copies and collation, print mode with its sheet, odd or even pages, duplex and page order,
// written back into the report's print options and the printer list.
#pragma once

#include "platform/ui/standard/ButtonControls.h"
#include "platform/ui/dialogs/CommonDialogs.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/GraphicControls.h"
#include "platform/ui/lists/ListControls.h"
#include "platform/ui/common/SpinControls.h"
#include "platform/ui/standard/StandardControls.h"
#include "report/model/document/ReportOptions.h"

class TfrxReport;

class TfrxPrintDialog : public TForm {
  TESSOR_CLASS(TfrxPrintDialog, TForm)
 public:
  explicit TfrxPrintDialog(TComponent* AOwner);

  // Set by the caller before showing.
  TfrxReport* AReport = nullptr;
  // In: the duplex of the print options; out: the one chosen.
  TfrxDuplexMode ADuplexMode = dmNone;
  // Printer index when the dialog opened; Cancel makes it current again.
  Integer OldIndex = -1;
  // The output went to a file chosen here.
  bool PrintToFile = false;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  void PrintersCBClick(TObject* Sender);
  void PrintersCBDrawItem(TWinControl* Control, Integer Index, TRect ARect, TOwnerDrawState State);
  void PropButtonClick(TObject* Sender);
  void PageNumbersEEnter(TObject* Sender);
  void PageNumbersRBClick(TObject* Sender);
  void CollateLClick(TObject* Sender);
  void CollateCBClick(TObject* Sender);
  void CopiesPBPaint(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void PrintModeCBDrawItem(TWinControl* Control, Integer Index, TRect ARect, TOwnerDrawState State);
  void PrintModeCBClick(TObject* Sender);
  // OK with a copies box that holds no number of copies says so and keeps the dialog open.
  void OkBClick(TObject* Sender);

  TButton* OkB = nullptr;
  TButton* CancelB = nullptr;
  TLabel* WhereL1 = nullptr;
  TComboBox* PrintersCB = nullptr;
  TButton* PropButton = nullptr;
  TCheckBox* FileCB = nullptr;
  TRadioButton* AllRB = nullptr;
  TRadioButton* CurPageRB = nullptr;
  TRadioButton* PageNumbersRB = nullptr;
  TEdit* PageNumbersE = nullptr;
  TPaintBox* CopiesPB = nullptr;
  TEdit* CopiesE = nullptr;
  TCheckBox* CollateCB = nullptr;
  TUpDown* UpDown1 = nullptr;
  TComboBox* PagPageSizeCB = nullptr;
  TComboBox* PrintModeCB = nullptr;
  TComboBox* PrintPagesCB = nullptr;
  TComboBox* DuplexCB = nullptr;
  TComboBox* OrderCB = nullptr;
  TSaveDialog* FileDlg = nullptr;
  TImageList* PrintModeIL = nullptr;

 private:
  template <class T>
  T* Find(const Char* Name);
  // The sheet list's entry of a paper id: its place in the printer's papers, less the custom
  // size the list leaves out; 0 (the printer's own paper) when the printer has no such paper.
  Integer SheetIndexOf(Integer Paper) const;
};

// Shows the dialog for Report: false when it was not confirmed. Duplex in and out; ToFile tells
// that the dialog chose an output file for the current printer.
bool ShowPrintDialog(TfrxReport* Report, TfrxDuplexMode& Duplex, bool& ToFile);

// Registers the dialog's class and handlers for its form description.
void InitPrintDialogUnit();
