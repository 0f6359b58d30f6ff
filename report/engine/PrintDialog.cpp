/*
 * Drives the print dialog from opening to writing the choices back. ShowPrintDialog hands over the
 * report and its duplex mode, FormCreate finds the controls and fills the lists, FormShow loads
 * the report's print options, and FormHide stores them when the dialog ends with OK. The current
 * printer is state shared with the rest of the program: picking another name switches it at once,
 * so a cancelled dialog has to put the earlier one back. List positions double as enum values and
 * paper positions, so the order in which the lists are filled matters.
 */
#include "report/engine/PrintDialog.h"

#include <cstdint>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/MessageBoxes.h"
#include "platform/ui/window/Messages.h"
#include "report/engine/PrinterLayer.h"
#include "report/model/document/EngineInterfaces.h"
#include "report/model/document/Report.h"
#include "report/model/base/StringTable.h"

TESSOR_IMPLEMENT_CLASS(TfrxPrintDialog, TForm)

namespace {

using PrinterLayer::CurrentPrinter;
using PrinterLayer::ObjectId;

}  // namespace

TfrxPrintDialog::TfrxPrintDialog(TComponent* AOwner) : TForm(AOwner) {
  // The description refers to its handlers by name, so InitPrintDialogUnit must have registered
  // them before a dialog is built.
  LoadFormDescription(u"PrintDialog");
}

// Looks up a control the dialog cannot work without. The cast gives null both for a missing
// component and for one of another type, and both throw, so the pointers FormCreate sets need no
// null checks later.
template <class T>
T* TfrxPrintDialog::Find(const Char* Name) {
  T* c = dynamic_cast<T*>(FindComponent(Name));
  if (!c) throw EResNotFound(String(u"The print dialog's description lacks ") + Name);
  return c;
}

Integer TfrxPrintDialog::SheetIndexOf(Integer Paper) const {
  TfrxCustomPrinter* printer = CurrentPrinter();
  // The printer's own paper is the "default" entry, not whatever follows the custom size.
  if (!printer || Paper == 256) return 0;
  const Integer at = printer->PaperIndex(Paper);
  if (at < 0) return 0;
  const Integer custom = printer->PaperIndex(256);
  // The list shows the printer's papers without the custom size, after the "default" entry.
  Integer index = at + 1;
  // With papers custom, A4, A5 the custom size is at 0 and A5 at 2. One step for the "default"
  // entry gives 3, and the omitted custom size before it brings that back to 2, where the list
  // default, A4, A5 shows A5.
  if (custom != -1 && custom < at) --index;
  return index;
}

// Binds the controls first, since everything after uses them, then fills the lists, and last
// selects the printer. It must not touch AReport, which ShowPrintDialog sets only after
// construction; what depends on the report waits for FormShow.
void TfrxPrintDialog::FormCreate(TObject*) {
  OkB = Find<TButton>(u"OkB");
  CancelB = Find<TButton>(u"CancelB");
  WhereL1 = Find<TLabel>(u"WhereL1");
  PrintersCB = Find<TComboBox>(u"PrintersCB");
  PropButton = Find<TButton>(u"PropButton");
  FileCB = Find<TCheckBox>(u"FileCB");
  AllRB = Find<TRadioButton>(u"AllRB");
  CurPageRB = Find<TRadioButton>(u"CurPageRB");
  PageNumbersRB = Find<TRadioButton>(u"PageNumbersRB");
  PageNumbersE = Find<TEdit>(u"PageNumbersE");
  CopiesPB = Find<TPaintBox>(u"CopiesPB");
  CopiesE = Find<TEdit>(u"CopiesE");
  CollateCB = Find<TCheckBox>(u"CollateCB");
  UpDown1 = Find<TUpDown>(u"UpDown1");
  PagPageSizeCB = Find<TComboBox>(u"PagPageSizeCB");
  PrintModeCB = Find<TComboBox>(u"PrintModeCB");
  PrintPagesCB = Find<TComboBox>(u"PrintPagesCB");
  DuplexCB = Find<TComboBox>(u"DuplexCB");
  OrderCB = Find<TComboBox>(u"OrderCB");
  FileDlg = Find<TSaveDialog>(u"FileDlg");
  PrintModeIL = Find<TImageList>(u"PrintModeIL");

  SetCaption(ResourceStringById(200));
  const struct {
    const Char* Name;
    Integer Id;
  } captions[] = {{u"Label12", 201}, {u"DescrL", 9},     {u"Label1", 202},   {u"CopiesL", 203},
                  {u"CollateCB", 204}, {u"Label2", 205}, {u"PrintL", 206},   {u"WhereL", 208},
                  {u"OkB", 1},       {u"CancelB", 2},    {u"PropButton", 209}, {u"AllRB", 3},
                  {u"CurPageRB", 4}, {u"PageNumbersRB", 5}, {u"FileCB", 210}, {u"NameL", 212},
                  {u"ScaleGB", 213}, {u"PagSizeL", 214}, {u"DuplexL", 216}, {u"OtherGB", 207},
                  {u"OrderL", 211}};
  // Unlike the controls bound through Find, a caption's control may be absent: it is skipped
  // without an error.
  for (const auto& c : captions)
    if (auto* control = dynamic_cast<TControl*>(FindComponent(c.Name))) control->SetCaption(ResourceStringById(c.Id));
  // This handler is not among those InitPrintDialogUnit registers, so it is attached here.
  OkB->OnClick = [this](TObject* Sender) { OkBClick(Sender); };
  FileDlg->SetTitle(ResourceStringById(507));
  FileDlg->SetFilter(ResourceStringById(510));

  TfrxResources* res = ResourceTable();
  // Position 1 must stay the reverse order: FormShow and FormHide translate the flag by that
  // index.
  OrderCB->Items()->Clear();
  for (const Char* n : {u"poDirect", u"poReverse"}) OrderCB->Items()->Add(res->Get(n));
  PrintPagesCB->Items()->Clear();
  for (const Char* n : {u"ppAll", u"ppOdd", u"ppEven"}) PrintPagesCB->Items()->Add(res->Get(n));
  PrintPagesCB->SetItemIndex(0);
  // The entries must keep the order of TfrxDuplexMode, because the index is cast straight to the
  // enum and back. The same holds for the odd or even pages list above and the print mode list
  // below.
  DuplexCB->Items()->Clear();
  for (const Char* n : {u"dupDefault", u"dupVert", u"dupHorz", u"dupSimpl"}) DuplexCB->Items()->Add(res->Get(n));
  DuplexCB->SetItemIndex(0);
  PrintModeCB->Items()->Clear();
  for (const Char* n : {u"pmDefault", u"pmSplit", u"pmJoin", u"pmScale"}) PrintModeCB->Items()->Add(res->Get(n));

  CopiesE->SetNumbersOnly(true);
  if (Screen && Screen->PixelsPerInch() > 96) PrintersCB->SetItemHeight(19);
  TfrxPrinters* printers = InstalledPrinterList();
  PrintersCB->Items()->Assign(printers->Printers());
  PrintersCB->SetItemIndex(printers->PrinterIndex());
  // Called directly to fill the port label and the sheet list for the printer just selected.
  PrintersCBClick(nullptr);
  // Nothing the user does has happened yet, so this is the printer FormHide returns to on Cancel.
  OldIndex = printers->PrinterIndex();
  CopiesPB->Invalidate();
  if (UseRightToLeftAlignment()) FlipChildren(true);
}

void TfrxPrintDialog::FormShow(TObject*) {
  if (!AReport) return;
  TfrxPrintOptions* o = AReport->PrintOptions();
  // A stored count below 1 is shown as 1, since OkBClick would refuse it.
  UpDown1->SetPosition(SmallInt(std::max(1, o->Copies())));
  CopiesE->SetText(IntToStr(std::max(1, o->Copies())));
  CollateCB->SetChecked(o->Collate());
  PageNumbersE->SetText(o->PageNumbers());
  if (!o->PageNumbers().empty()) PageNumbersRB->SetChecked(true);
  PrintPagesCB->SetItemIndex(Integer(o->PrintPages()));
  OrderCB->SetItemIndex(o->Reverse() ? 1 : 0);
  PrintModeCB->SetItemIndex(Integer(o->PrintMode()));
  DuplexCB->SetItemIndex(Integer(ADuplexMode));
  // Must run before the stored sheet is selected: it enables or disables the sheet list for the
  // mode and may put its own choice there, which the next line then replaces.
  PrintModeCBClick(nullptr);
  if (o->PrintMode() != pmDefault) PagPageSizeCB->SetItemIndex(SheetIndexOf(o->PrintOnSheet()));
}

// Switches the shared current printer and rebuilds the sheet list, keeping the chosen paper where
// possible. The paper is remembered by id, because a position in the list means something only for
// the printer that filled it.
void TfrxPrintDialog::PrintersCBClick(TObject*) {
  Integer remembered = -1;
  TfrxCustomPrinter* before = CurrentPrinter();
  if (before && PagPageSizeCB->ItemIndex() > 0) {
    // The sheet list is the printer's papers with the custom size left out.
    const Integer custom = before->PaperIndex(256);
    Integer at = PagPageSizeCB->ItemIndex() - 1;
    // Reverses SheetIndexOf: with papers custom, A4, A5, entry 2 gives position 1, and the custom
    // size at 0 moves it on to 2, A5.
    if (custom != -1 && custom <= at) ++at;
    if (at < before->Papers()->Count()) remembered = ObjectId(before->Papers()->Objects(at));
  }
  TfrxPrinters* printers = InstalledPrinterList();
  // With no name selected, as when the name list is empty, the current printer stays. Otherwise
  // setting the index also initializes the printer, which is what fills the papers read below.
  if (PrintersCB->ItemIndex() >= 0) printers->SetPrinterIndex(PrintersCB->ItemIndex());
  TfrxCustomPrinter* printer = CurrentPrinter();
  if (!printer) return;
  WhereL1->SetCaption(printer->Port());
  PagPageSizeCB->Items()->Clear();
  PagPageSizeCB->Items()->Add(ResourceTable()->Get(u"pgDefault"));
  for (Integer i = 0; i < printer->Papers()->Count(); ++i)
    if (ObjectId(printer->Papers()->Objects(i)) != 256) PagPageSizeCB->Items()->Add(printer->Papers()->Strings(i));
  // A paper the new printer lacks falls back to entry 0, its own paper.
  PagPageSizeCB->SetItemIndex(remembered != -1 ? SheetIndexOf(remembered) : 0);
}

// The default mode uses no separate sheet, so the list is reset and locked. Any other mode needs
// one: if none is chosen, paper id 9 (DMPAPER_A4) is proposed, or entry 0 stays if the printer
// does not have it.
void TfrxPrintDialog::PrintModeCBClick(TObject*) {
  if (PrintModeCB->ItemIndex() <= 0) {
    PagPageSizeCB->SetItemIndex(0);
    PagPageSizeCB->SetEnabled(false);
    return;
  }
  PagPageSizeCB->SetEnabled(true);
  if (PagPageSizeCB->ItemIndex() <= 0) PagPageSizeCB->SetItemIndex(SheetIndexOf(9));
}

void TfrxPrintDialog::PropButtonClick(TObject*) {
  TfrxCustomPrinter* printer = CurrentPrinter();
  if (!printer) return;
  printer->PropertiesDlg();
  const Integer code = printer->Duplex();
  // Turns the driver's duplex code into the report's mode: 1 (simplex) becomes 3, 2 (vertical)
  // becomes 1, 3 (horizontal) becomes 2. A printer still at -1, no choice made, gives -2 and
  // leaves the dialog's mode alone.
  const Integer mode = code == 1 ? 3 : code - 1;
  if (mode > 0) {
    ADuplexMode = TfrxDuplexMode(mode);
    DuplexCB->SetItemIndex(mode);
  }
}

// Does the work of closing: the modal result decides between storing the choices and restoring the
// printer. It runs on hiding, so the controls can still be read.
void TfrxPrintDialog::FormHide(TObject*) {
  TfrxPrinters* printers = InstalledPrinterList();
  PrintToFile = false;
  if (ModalResult() == mrOk) {
    if (TfrxCustomPrinter* printer = CurrentPrinter()) {
      // Clears the name left by an earlier print to file; otherwise the next job would go to that
      // file again.
      printer->SetFileName(String());
      if (FileCB->Checked()) {
        if (FileDlg->Execute()) {
          // The extension becomes .prn whatever the user typed.
          printer->SetFileName(ChangeFileExt(FileDlg->FileName(), u".prn"));
          PrintToFile = true;
        } else {
          // Giving up the file dialog turns OK into Cancel, so the test below leaves the report's
          // options unwritten.
          SetModalResult(mrCancel);
        }
      }
    }
  } else {
    printers->SetPrinterIndex(OldIndex);
  }
  if (ModalResult() != mrOk || !AReport) return;

  // OK refuses a copies box without a number (OkBClick); a result given otherwise prints one.
  const Integer copies = StrToIntDef(Trim(CopiesE->Text()), 0);
  TfrxPrintOptions* o = AReport->PrintOptions();
  o->SetCopies(copies < 1 ? 1 : copies);
  o->SetCollate(CollateCB->Checked());
  // An empty string stands for all pages; FormShow reads it the same way and then leaves the page
  // numbers button unchecked.
  if (AllRB->Checked())
    o->SetPageNumbers(String());
  else if (CurPageRB->Checked())
    o->SetPageNumbers(IntToStr(AReport->PreviewPages() ? AReport->PreviewPages()->CurPreviewPage() : 1));
  else
    o->SetPageNumbers(PageNumbersE->Text());
  // A list with nothing selected reports -1, which max turns into the first enum value here and in
  // the casts below.
  o->SetPrintPages(TfrxPrintPages(std::max(0, PrintPagesCB->ItemIndex())));
  ADuplexMode = TfrxDuplexMode(std::max(0, DuplexCB->ItemIndex()));
  o->SetReverse(OrderCB->ItemIndex() == 1);
  o->SetPrintMode(TfrxPrintMode(std::max(0, PrintModeCB->ItemIndex())));
  // By place, not by name: papers of the same name (or none) stay apart.
  Integer sheet = 256;
  if (TfrxCustomPrinter* printer = CurrentPrinter(); printer && PagPageSizeCB->ItemIndex() > 0) {
    const Integer custom = printer->PaperIndex(256);
    Integer at = PagPageSizeCB->ItemIndex() - 1;
    // Skips the custom size as in PrintersCBClick. If entry 0 is chosen, sheet stays 256, which
    // SheetIndexOf maps to entry 0 again at the next opening.
    if (custom != -1 && custom <= at) ++at;
    if (at < printer->Papers()->Count()) sheet = ObjectId(printer->Papers()->Objects(at));
  }
  o->SetPrintOnSheet(sheet);
}

void TfrxPrintDialog::OkBClick(TObject*) {
  // Text that is no number, an empty box, 0 and negative numbers all fail this one test, because
  // the fallback is 0.
  if (StrToIntDef(Trim(CopiesE->Text()), 0) >= 1) return;
  SetModalResult(mrNone);
  MessageDlg(u"«" + CopiesE->Text() + u"» " + ResourceTable()->Get(u"clNotANumber"), mtError, TMsgDlgButtons{mbOK}, 0);
  if (CopiesE->CanFocus()) CopiesE->SetFocus();
}

void TfrxPrintDialog::PageNumbersEEnter(TObject*) { PageNumbersRB->SetChecked(true); }

void TfrxPrintDialog::PageNumbersRBClick(TObject*) {
  // FormShow checks this button from code, when the window may not be up yet; focus is moved only
  // when it can be taken.
  if (Visible() && PageNumbersE->CanFocus()) PageNumbersE->SetFocus();
}

void TfrxPrintDialog::CollateLClick(TObject*) { CollateCB->SetChecked(!CollateCB->Checked()); }

// The picture depends on the collate box, so a change has to redraw it.
void TfrxPrintDialog::CollateCBClick(TObject*) { CopiesPB->Repaint(); }

void TfrxPrintDialog::CopiesPBPaint(TObject*) {
  TCanvas* c = CopiesPB->Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(TRect(0, 0, CopiesPB->Width(), CopiesPB->Height()));
  auto* img = dynamic_cast<TImage*>(FindComponent(CollateCB->Checked() ? u"CollateImg" : u"NonCollateImg"));
  TGraphic* g = img ? img->Picture()->Graphic() : nullptr;
  if (g && !g->Empty()) {
    g->SetTransparent(true);
    c->Draw(0, 0, g);
    return;
  }
  // Without pictures: two stacks of sheets, numbered in the order they come out.
  c->Font()->SetName(u"Tahoma");
  c->Font()->SetSize(7);
  for (Integer stack = 0; stack < 2; ++stack)
    for (Integer sheet = 0; sheet < 3; ++sheet) {
      // Each sheet lies 6 pixels right of and below the one before and covers it; the second stack
      // starts 54 pixels further on. Its last sheet is at x = 4 + 54 + 12 = 70, y = 16.
      const Integer x = 4 + stack * 54 + sheet * 6, y = 4 + sheet * 6;
      c->Brush()->SetColor(clWhite);
      c->Pen()->SetColor(clBtnShadow);
      c->Rectangle(x, y, x + 24, y + 32);
      // The sheet drawn last is on top. Collated, each stack is numbered 3, 2, 1 with page 1 on
      // top; uncollated, the first stack is all 1s and the second all 2s.
      const Integer number = CollateCB->Checked() ? 3 - sheet : (stack == 0 ? 1 : 2);
      // A clear brush keeps the digit from painting a background box; the solid one is put back
      // for the next sheet's fill.
      c->Brush()->SetStyle(bsClear);
      c->TextOut(x + 9, y + 18, IntToStr(number));
      c->Brush()->SetStyle(bsSolid);
    }
}

void TfrxPrintDialog::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_F1) ResourceTable()->Help(this);
}

void TfrxPrintDialog::PrintersCBDrawItem(TWinControl*, Integer Index, TRect ARect, TOwnerDrawState) {
  TCanvas* c = PrintersCB->Canvas();
  c->FillRect(ARect);
  ResourceTable()->PreviewButtonImages()->Draw(c, ARect.Left + 2, ARect.Top, 2);
  if (Index >= 0 && Index < PrintersCB->Items()->Count())
    c->TextOut(ARect.Left + 24, ARect.Top + 1, PrintersCB->Items()->Strings(Index));
}

void TfrxPrintDialog::PrintModeCBDrawItem(TWinControl*, Integer Index, TRect ARect, TOwnerDrawState) {
  TCanvas* c = PrintModeCB->Canvas();
  c->FillRect(ARect);
  // The list index is also the picture number, so the image list must follow the order of the
  // modes filled in by FormCreate.
  PrintModeIL->Draw(c, ARect.Left + 2, ARect.Top + 1, Index);
  if (Index >= 0 && Index < PrintModeCB->Items()->Count())
    c->TextOut(ARect.Left + 74, ARect.Top + 10, PrintModeCB->Items()->Strings(Index));
}

// The report and duplex mode must be set before ShowModal, since FormShow reads them. The print
// options are written by FormHide, not here; a dialog that is not confirmed leaves Duplex
// unchanged and ToFile false.
bool ShowPrintDialog(TfrxReport* Report, TfrxDuplexMode& Duplex, bool& ToFile) {
  std::unique_ptr<TfrxPrintDialog> dialog(new TfrxPrintDialog(Application));
  dialog->AReport = Report;
  dialog->ADuplexMode = Duplex;
  const bool ok = dialog->ShowModal() == mrOk;
  ToFile = ok && dialog->PrintToFile;
  if (ok) Duplex = dialog->ADuplexMode;
  return ok;
}

void InitPrintDialogUnit() {
  // The names are the link to the form description: renaming one here without changing it there
  // breaks the binding.
  RegisterClassProps<TfrxPrintDialog>([](TPropRegistrar<TfrxPrintDialog>& r) {
    r.Method(u"FormCreate", &TfrxPrintDialog::FormCreate);
    r.Method(u"FormShow", &TfrxPrintDialog::FormShow);
    r.Method(u"FormHide", &TfrxPrintDialog::FormHide);
    r.Method(u"FormKeyDown", &TfrxPrintDialog::FormKeyDown);
    r.Method(u"PrintersCBClick", &TfrxPrintDialog::PrintersCBClick);
    r.Method(u"PrintersCBDrawItem", &TfrxPrintDialog::PrintersCBDrawItem);
    r.Method(u"PropButtonClick", &TfrxPrintDialog::PropButtonClick);
    r.Method(u"PageNumbersEEnter", &TfrxPrintDialog::PageNumbersEEnter);
    r.Method(u"PageNumbersRBClick", &TfrxPrintDialog::PageNumbersRBClick);
    r.Method(u"CollateLClick", &TfrxPrintDialog::CollateLClick);
    r.Method(u"CollateCBClick", &TfrxPrintDialog::CollateCBClick);
    r.Method(u"CopiesPBPaint", &TfrxPrintDialog::CopiesPBPaint);
    r.Method(u"PrintModeCBDrawItem", &TfrxPrintDialog::PrintModeCBDrawItem);
    r.Method(u"PrintModeCBClick", &TfrxPrintDialog::PrintModeCBClick);
  });
  RegisterClass(TfrxPrintDialog::StaticClass());
}
