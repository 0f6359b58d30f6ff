// A small program for the end-to-end test of the item grid: a right-to-left form with the
// invoice's grid settings. When the form closes (F12) the grid's model is written (UTF-8) to the
// file named by the first argument: "RowCount=n", then "row,col=text" for every non-empty cell
// below the header. With a second argument, that file is created once the grid's editor has
// the focus: typing may begin.
#include <fstream>

#include "grid/core/editing/InplaceEditor.h"
#include "grid/core/model/StringGrid.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Forms.h"
#include "tests/e2e/DemoProgram.h"

namespace {

class TGridDemoForm : public TForm {
  TESSOR_CLASS(TGridDemoForm, TForm)
 public:
  explicit TGridDemoForm(TComponent* AOwner) : TForm(AOwner) {}
  String OutputFile;

  TRavUvuzovOvaz* Grid() { return dynamic_cast<TRavUvuzovOvaz*>(FindComponent(u"Gride1")); }

  void Setup() {
    TRavUvuzovOvaz* g = Grid();
    const Integer widths[] = {40, 170, 50, 80, 90};
    for (Integer c = 0; c < 5; ++c) g->SetColWidths(c, widths[c]);
    g->OnCellsChanged = [this](TObject*, TRect) { Totals(); };
    g->OnRowUpdate = [this](TObject*, Integer, Integer) { Totals(); };
    Totals();
  }

  // The totals row: the number of item rows and the column sums of quantity and amount.
  void Totals() {
    TRavUvuzovOvaz* g = Grid();
    const Integer t = g->RowCount() - 1, n = t - 1;
    g->SetCells(0, t, IntToStr(n));
    g->SetCells(1, t, u"مجموع");
    g->SetCells(2, t, FloatToStr(g->ColumnSum(2, 1, n)));
    for (Integer r = 1; r <= n; ++r) g->SetCells(0, r, IntToStr(r));
  }

  // The grid's editor can take keys.
  bool ReadyToType() {
    TRavUvuzovOvaz* g = Grid();
    VUzeVizozazOzav* e = g ? g->NormalEdit() : nullptr;
    return Active() && e && e->Visible() && e->Focused();
  }

  void FormKeyDown(TObject*, Word& Key, TShiftState) {
    if (Key == VK_F12) {
      Key = 0;
      Close();
    }
  }

  void FormClose(TObject*, TCloseAction&) {
    TRavUvuzovOvaz* g = Grid();
    std::ofstream out(ToUtf8(OutputFile), std::ios::binary);
    out << "RowCount=" << g->RowCount() << "\n";
    for (Integer r = 1; r < g->RowCount(); ++r)
      for (Integer c = 1; c < g->ColCount(); ++c)
        if (!g->Cells(c, r).empty()) out << r << "," << c << "=" << ToUtf8(g->Cells(c, r)) << "\n";
  }
};
TESSOR_IMPLEMENT_CLASS(TGridDemoForm, TForm)

const String DemoFormText = uR"(object GridDemoForm: TGridDemoForm
  Left = 20
  Top = 20
  BiDiMode = bdRightToLeft
  BorderStyle = bsDialog
  Caption = 'Invoice grid demo'
  ClientHeight = 220
  ClientWidth = 600
  Position = poDesigned
  KeyPreview = True
  OnClose = FormClose
  OnKeyDown = FormKeyDown
  object Gride1: TRavUvuzovOvaz
    Left = 0
    Top = 0
    Width = 600
    Height = 220
    BiDiMode = bdRightToLeft
    ColCount = 6
    DefaultRowHeight = 21
    RowCount = 3
    Font.Name = 'Tahoma'
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goColSizing, goRowMoving, goEditing, goTabs, goAlwaysShowEditor]
    ParentBiDiMode = False
    TabOrder = 0
    ActiveRowShow = True
    Bands.Active = True
    ColumnHeaders.Strings = (
      'رديف'
      'شرح'
      'تعداد'
      'في'
      'قيمت كل'
      'ملاحظات')
    ColumnSize.Stretch = True
    FloatingFooter.Visible = True
    HintShowSizing = True
    Navigation.AdvanceOnEnter = True
    Navigation.AllowInsertRow = True
    Navigation.AllowDeleteRow = True
    Navigation.AppendOnArrowDown = True
    Navigation.InsertPosition = pInsertAfter
    ShowModified.Enabled = True
  end
end
)";

}  // namespace

int main(int argc, char** argv) {
  DemoProgram::TDemo demo;
  demo.Usage = "grid_demo <output file> [<ready file>]";
  demo.Title = u"Invoice grid demo";
  demo.InitUnits = InitGridUnit;
  demo.DoneUnits = DoneGridUnit;
  demo.ShowForm = [](const String& OutputFile, const String& ReadyFile) {
    RegisterClassProps<TGridDemoForm>([](TPropRegistrar<TGridDemoForm>& r) {
      r.Method(u"FormClose", &TGridDemoForm::FormClose);
      r.Method(u"FormKeyDown", &TGridDemoForm::FormKeyDown);
    });
    RegisterClass(TGridDemoForm::StaticClass());
    TGridDemoForm* form = nullptr;
    Application->CreateForm(form);
    form->OutputFile = OutputFile;
    form->ReadFormText(DemoFormText);
    form->Setup();
    if (!ReadyFile.empty()) DemoProgram::WatchReadiness(form, ReadyFile, [form] { return form->ReadyToType(); });
  };
  return DemoProgram::Run(argc, argv, demo);
}
