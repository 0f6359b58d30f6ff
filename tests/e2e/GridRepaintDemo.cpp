// A small program for the end-to-end test of what the grid repaints when its current cell moves:
// two grids with the invoice grid's highlights (the active row and cell, the look's border), left
// to right above and right to left below. Once both show, the ready file lists for each grid the
// screen points of cell (3, 1), cell (3, 2) and of the grid's top-left frame pixel; F12 closes it.
#include <fstream>
#include <string>

#include "grid/core/model/StringGrid.h"
#include "gridpaint/GridLooks.h"
#include "gridpaint/GridPainting.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/controls/Forms.h"
#include "tests/e2e/DemoProgram.h"
#include "tests/e2e/PaintedGridUnits.h"

namespace {

class TRepaintDemoForm : public TForm {
  TESSOR_CLASS(TRepaintDemoForm, TForm)
 public:
  explicit TRepaintDemoForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption(u"Grid repaint demo");
    SetBounds(20, 20, 520, 400);
    SetKeyPreview(true);
    Grids[1] = MakeGrid(bdRightToLeft, alClient);
    Grids[0] = MakeGrid(bdLeftToRight, alTop);
    OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
      if (Key != VK_F12) return;
      Key = 0;
      Close();
    };
  }
  TRavUvuzovOvaz* Grids[2] = {};

  bool Ready() const { return Active() && Grids[0]->HandleAllocated() && Grids[1]->HandleAllocated(); }

  std::string Points() const {
    std::string s;
    for (TRavUvuzovOvaz* g : Grids) {
      auto centre = [g](Integer ACol, Integer ARow) {
        const TRect r = g->CellRect(ACol, ARow);
        const TPoint p = g->ClientToScreen(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        return std::to_string(p.X) + " " + std::to_string(p.Y) + "\n";
      };
      const TPoint frame = g->ClientToScreen(TPoint(0, 0));
      const Integer border = (g->Width() - g->ClientWidth()) / 2;
      s += centre(3, 1) + centre(3, 2) + std::to_string(frame.X - border) + " " + std::to_string(frame.Y - border) + "\n";
    }
    return s;
  }

 private:
  TRavUvuzovOvaz* MakeGrid(TBiDiMode Mode, TAlign Align) {
    auto* g = new TRavUvuzovOvaz(this);
    g->SetParent(this);
    g->SetAlign(Align);
    g->SetHeight(180);
    g->SetBiDiMode(Mode);
    g->SetColCount(5);
    g->SetRowCount(5);
    g->SetDefaultColWidth(80);
    g->SetColWidths(0, 40);
    g->SetActiveRowShow(true);
    g->SetActiveCellShow(true);
    TGridOptions o = g->Options();
    o.Include(goEditing);
    g->SetOptions(o);
    for (Integer r = 1; r < g->RowCount(); ++r)
      for (Integer c = 1; c < g->ColCount(); ++c) g->SetCells(c, r, IntToStr(c) + u":" + IntToStr(r));
    return g;
  }
};
TESSOR_IMPLEMENT_CLASS(TRepaintDemoForm, TForm)

}  // namespace

int main(int argc, char** argv) {
  DemoProgram::TDemo demo;
  demo.Usage = "grid_repaint_demo <output file> [<ready file>]";
  demo.Title = u"Grid repaint demo";
  UsePaintedGridUnits(demo);
  demo.ShowForm = [](const String& OutputFile, const String& ReadyFile) {
    RegisterClass(TRepaintDemoForm::StaticClass());
    TRepaintDemoForm* form = nullptr;
    Application->CreateForm(form);
    std::ofstream(ToUtf8(OutputFile), std::ios::binary) << "shown\n";
    form->Show();
    if (ReadyFile.empty()) return;
    DemoProgram::WatchReadiness(form, ReadyFile, [form, ReadyFile] {
      if (!form->Ready()) return false;
      std::ofstream out(ToUtf8(ReadyFile) + ".points", std::ios::binary);
      out << form->Points();
      return true;
    });
  };
  return DemoProgram::Run(argc, argv, demo);
}
