// A small program for the end-to-end test of the grid's cell editors: a right-to-left grid with
// one column per editor kind (plain text, combo list, calculator, detail list, multi-column
// list, grid list). Once the grid has the focus it writes the ready file and beside it
// "<ready>.cells": the screen centres of the first two data rows' cells, one a line from column 1.
// "<ready>.state" says what the demo has done (DemoProgram::WatchState), the current cell and
// whether its editor and a drop-down list are open.
// F12 closes the form; the output file then gets the first two data rows' texts, one cell a
// line (UTF-8).
#include <fstream>

#include "dropdown/edit/DropDownUnits.h"
#include "dropdown/grid/GridEditorWrappers.h"
#include "grid/core/model/StringGrid.h"
#include "gridpaint/GridLooks.h"
#include "platform/ui/controls/Forms.h"
#include "tests/e2e/DemoProgram.h"

namespace {

const TEditorType Kinds[] = {edNormal, edComboList, edCalculatorDropDown, edDetailDropDown, edGridDropDown,
                             edVurAzurDropDown};
constexpr Integer KindCount = Integer(std::size(Kinds));
const char16_t* const Fruits[] = {u"سیب", u"گلابی", u"انار"};

class TEditorsDemoForm : public TForm {
  TESSOR_CLASS(TEditorsDemoForm, TForm)
 public:
  explicit TEditorsDemoForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption(u"Grid editors demo");
    SetBounds(20, 20, 700, 200);
    SetBiDiMode(bdRightToLeft);
    SetKeyPreview(true);
    Grid = new TRavUvuzovOvaz(this);
    Grid->SetParent(this);
    Grid->SetAlign(alClient);
    Grid->SetBiDiMode(bdRightToLeft);
    Grid->SetColCount(KindCount + 1);
    Grid->SetRowCount(4);
    Grid->SetDefaultColWidth(90);
    Grid->SetColWidths(0, 24);
    TGridOptions o = Grid->Options();
    o.Include(goEditing);
    Grid->SetOptions(o);
    const char16_t* headers[] = {u"متن", u"فهرست", u"ماشین‌حساب", u"جزئیات", u"چندستونی", u"جدول"};
    for (Integer c = 1; c <= KindCount; ++c) Grid->SetCells(c, 0, headers[c - 1]);
    Grid->OnGetEditorType = [](TObject*, Integer ACol, Integer, TEditorType& E) {
      if (ACol >= 1 && ACol <= KindCount) E = Kinds[ACol - 1];
    };
    Grid->OnGetEditorProp = [this](TObject*, Integer ACol, Integer, TObject*) {
      if (ACol != 2) return;
      Grid->ClearComboString();
      Grid->AddComboString(u"کالا");
      Grid->AddComboString(u"خدمات");
    };
    FillLists();
    OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
      if (Key != VK_F12) return;
      Key = 0;
      Close();
    };
    OnClose = [this](TObject*, TCloseAction&) {
      std::ofstream out(ToUtf8(OutputFile), std::ios::binary);
      for (Integer r = 1; r <= 2; ++r)
        for (Integer c = 1; c <= KindCount; ++c) out << ToUtf8(Grid->Cells(c, r)) << "\n";
    };
  }
  String OutputFile;
  TRavUvuzovOvaz* Grid;

  void FillLists() {
    auto* multi = dynamic_cast<TGridGridDropDown*>(Grid->DropDownEditor(edGridDropDown));
    auto* list = dynamic_cast<TGridVurAzurDropDown*>(Grid->DropDownEditor(edVurAzurDropDown));
    auto* detail = dynamic_cast<TGridDetailPickerDropDown*>(Grid->DropDownEditor(edDetailDropDown));
    if (multi && multi->Columns()->Count() == 0) multi->Columns()->Add();
    if (list && list->Columns()->Count() == 0) list->Columns()->Add();
    for (const char16_t* f : Fruits) {
      if (multi) multi->Items()->Add()->Text()->Add(f);
      if (list) list->Items()->Add()->Text()->Add(f);
      if (detail) detail->Items()->Add()->SetCaption(f);
    }
    if (list) list->UpdateLookupItems();
  }

  bool Ready() const { return Active() && Grid->Focused(); }

  // The current cell, whether its editor and its drop-down list are open.
  std::string State() const {
    const Integer c = Grid->Col();
    const bool editing = Grid->EditorMode() || Grid->EditMode();
    bool popup = false;
    if (editing && c >= 1 && c <= KindCount)
      if (auto* d = dynamic_cast<TAdvCustomDropDown*>(Grid->DropDownEditor(Kinds[c - 1])))
        popup = d->DroppedDown();
    return "cell " + std::to_string(c) + " " + std::to_string(Grid->Row()) + "\neditor " +
           (editing ? "open" : "closed") + "\npopup " + (popup ? "open" : "closed") + "\n";
  }

  std::string CellCentres() const {
    std::string s;
    for (Integer i = 0; i < 2 * KindCount; ++i) {
      const TRect r = Grid->CellRect(1 + i % KindCount, 1 + i / KindCount);
      const TPoint p = Grid->ClientToScreen(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
      s += std::to_string(p.X) + " " + std::to_string(p.Y) + "\n";
    }
    return s;
  }
};
TESSOR_IMPLEMENT_CLASS(TEditorsDemoForm, TForm)

}  // namespace

int main(int argc, char** argv) {
  DemoProgram::TDemo demo;
  demo.Usage = "grid_editors_demo <output file> [<ready file>]";
  demo.Title = u"Grid editors demo";
  demo.InitUnits = [] {
    InitGridUnit();
    InitDropDownUnit();
    InitGridLooksUnit();
  };
  demo.DoneUnits = [] {
    DoneGridLooksUnit();
    DoneGridUnit();
  };
  demo.ShowForm = [](const String& OutputFile, const String& ReadyFile) {
    RegisterClass(TEditorsDemoForm::StaticClass());
    TEditorsDemoForm* form = nullptr;
    Application->CreateForm(form);
    form->OutputFile = OutputFile;
    form->Show();
    form->SetActiveControl(form->Grid);
    if (ReadyFile.empty()) return;
    DemoProgram::WatchState(form, ReadyFile + u".state", [form] { return form->State(); });
    DemoProgram::WatchReadiness(form, ReadyFile, [form, ReadyFile] {
      if (!form->Ready()) return false;
      std::ofstream out(ToUtf8(ReadyFile) + ".cells", std::ios::binary);
      out << form->CellCentres();
      return true;
    });
  };
  return DemoProgram::Run(argc, argv, demo);
}
