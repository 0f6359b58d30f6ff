/*
 * Builds a modal dialog in code where the user picks a printer's paper tray, sides and resolution,
 * and writes the choices into the caller's DEVMODE only after OK. Two helpers make the rows and
 * buttons, and the main function fills the lists from the printer's description and preselects
 * what the mode holds. Trays and resolutions are added in the order of their vectors, so an item
 * index leads straight back to the entry. Sides use fixed positions instead: 0 one-sided, 1 long
 * edge, 2 short edge. The flags in dmFields are not touched, so setting them is left to the
 * caller.
 */
#include "platform/print/internal/PrinterOptions.h"

#include <algorithm>

#include "platform/rtl/Formatting.h"
#include "platform/ui/controls/DialogTexts.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/lists/ListControls.h"
#include "platform/ui/standard/StandardControls.h"

namespace {

constexpr Integer RowHeight = 32;

TComboBox* AddRow(TForm* Form, Integer Row, const String& Name, TDialogText Caption) {
  auto* label = new TLabel(Form);
  label->SetName(Name + u"Label");
  label->SetParent(Form);
  label->SetAutoSize(false);
  // Rows are 32 pixels apart: row 2 has its label at 80 and its combo at 76, the 4 pixels lowering
  // the smaller label towards the middle of the combo.
  label->SetBounds(12, 16 + Row * RowHeight, 110, 17);
  label->SetCaption(DialogText(Caption));
  auto* combo = new TComboBox(Form);
  combo->SetName(Name + u"Combo");
  combo->SetParent(Form);
  combo->SetStyle(csDropDownList);
  combo->SetBounds(128, 12 + Row * RowHeight, 190, 23);
  label->SetFocusControl(combo);
  return combo;
}

TButton* AddButton(TForm* Form, const String& Name, TDialogText Caption, Integer Left, TModalResult Result) {
  auto* b = new TButton(Form);
  b->SetName(Name);
  b->SetParent(Form);
  b->SetCaption(DialogText(Caption));
  b->SetBounds(Left, 12 + 3 * RowHeight + 8, 85, 27);
  b->SetModalResult(Result);
  return b;
}

}  // namespace

LONG ShowPrinterOptions(const TPrinterInfo& P, DEVMODE& Mode) {
  // Without an application object no form is shown; the answer is a cancel and Mode stays as it
  // was.
  if (!Application) return IDCANCEL;
  std::unique_ptr<TForm> form(new TForm(nullptr));
  form->SetName(u"PrinterOptionsForm");
  form->SetBorderStyle(bsDialog);
  form->SetPosition(poScreenCenter);
  form->SetClientWidth(330);
  form->SetClientHeight(12 + 3 * RowHeight + 8 + 27 + 12);
  form->SetCaption(DialogText(TDialogText::PrinterOptionsTitle) + u" - " + P.Name);

  TComboBox* bins = AddRow(form.get(), 0, u"Bin", TDialogText::PaperSource);
  for (const TSystemBin& b : P.Bins) bins->Items()->Add(b.Name);
  auto bin = std::find_if(P.Bins.begin(), P.Bins.end(), [&](const TSystemBin& b) { return b.Id == Mode.dmDefaultSource; });
  // A tray that the printer does not list falls back to the first entry; the resolution below does
  // the same.
  bins->SetItemIndex(bin == P.Bins.end() ? 0 : Integer(bin - P.Bins.begin()));

  TComboBox* sides = AddRow(form.get(), 1, u"Duplex", TDialogText::TwoSided);
  sides->Items()->Add(DialogText(TDialogText::OneSided));
  if (P.Duplex) {
    sides->Items()->Add(DialogText(TDialogText::LongEdge));
    sides->Items()->Add(DialogText(TDialogText::ShortEdge));
  }
  sides->SetItemIndex(P.Duplex && Mode.dmDuplex == DMDUP_VERTICAL     ? 1
                      : P.Duplex && Mode.dmDuplex == DMDUP_HORIZONTAL ? 2
                                                                      : 0);
  // Without duplex the list has the one-sided entry alone, so OK then stores DMDUP_SIMPLEX
  // whatever Mode held before.
  sides->SetEnabled(P.Duplex);

  TComboBox* dpi = AddRow(form.get(), 2, u"Resolution", TDialogText::Resolution);
  for (Integer r : P.Resolutions) dpi->Items()->Add(IntToStr(r) + u" dpi");
  auto res = std::find(P.Resolutions.begin(), P.Resolutions.end(), Integer(Mode.dmPrintQuality));
  dpi->SetItemIndex(res == P.Resolutions.end() ? 0 : Integer(res - P.Resolutions.begin()));

  // The left edges come to 140 and 233, so Cancel ends at 318, 12 pixels from the right edge.
  TButton* ok = AddButton(form.get(), u"OKButton", TDialogText::OK, 330 - 12 - 85 - 8 - 85, mrOk);
  ok->SetDefault(true);
  TButton* cancel = AddButton(form.get(), u"CancelButton", TDialogText::Cancel, 330 - 12 - 85, mrCancel);
  cancel->SetCancel(true);
  if (Application->UseRightToLeftReading()) {
    form->SetBiDiMode(bdRightToLeft);
    // Mirroring comes after all controls are placed, since it works on the children the form has
    // by then.
    form->FlipChildren(true);
  }
  form->SetActiveControl(bins);
  if (form->ShowModal() != mrOk) return IDCANCEL;

  // An index of -1 means nothing is selected; Mode then keeps the tray it came with.
  if (bins->ItemIndex() >= 0 && bins->ItemIndex() < Integer(P.Bins.size()))
    Mode.dmDefaultSource = P.Bins[size_t(bins->ItemIndex())].Id;
  Mode.dmDuplex = sides->ItemIndex() == 1 ? DMDUP_VERTICAL : sides->ItemIndex() == 2 ? DMDUP_HORIZONTAL : DMDUP_SIMPLEX;
  if (dpi->ItemIndex() >= 0 && dpi->ItemIndex() < Integer(P.Resolutions.size()))
    Mode.dmPrintQuality = Mode.dmYResolution = SHORT(P.Resolutions[size_t(dpi->ItemIndex())]);
  return IDOK;
}
