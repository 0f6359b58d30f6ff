// A small program for the end-to-end test of the grid's pointer: two grids, left to right above
// and right to left below, whose fixed column and fixed row are sized by their borders, with
// row, column and whole-grid selection from the headers. Once the form is active it writes the
// ready file and beside it "<ready>.points": per grid (the upper first) the screen points of the
// fixed column's border (in row 3), a row header, a column header, the corner, a normal cell and
// the fixed row's border (in column 2), one "x y" a line. While it runs it notes each cursor
// shown over the grids by name and keeps the name of the one shown now in "<ready>.cursor";
// F12 closes the form and the output file gets, per grid, the fixed column's width, the fixed
// row's height and the sizing events, then the cursors noted (UTF-8).
#include <fstream>

#include "grid/core/model/StringGrid.h"
#include "gridpaint/GridLooks.h"
#include "gridpaint/GridPainting.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/Timers.h"
#include "tests/e2e/DemoProgram.h"
#include "tests/e2e/PaintedGridUnits.h"

namespace {

class TSizingDemoForm : public TForm {
  TESSOR_CLASS(TSizingDemoForm, TForm)
 public:
  explicit TSizingDemoForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption(u"Grid sizing demo");
    SetBounds(20, 20, 520, 380);
    SetKeyPreview(true);
    Grids[1] = MakeGrid(u"ب", bdRightToLeft, alClient);
    Grids[0] = MakeGrid(u"A", bdLeftToRight, alTop);
    OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
      if (Key != VK_F12) return;
      Key = 0;
      Close();
    };
    OnClose = [this](TObject*, TCloseAction&) {
      std::ofstream out(ToUtf8(OutputFile), std::ios::binary);
      for (Integer i = 0; i < 2; ++i) {
        TRavUvuzovOvaz* g = Grids[i];
        out << "grid " << i << " col0=" << g->ColWidths(0) << " row0=" << g->RowHeights(0) << "\n";
        for (const std::string& e : Events[i]) out << "grid " << i << " " << e << "\n";
      }
      for (const std::string& c : Cursors) out << "cursor " << c << "\n";
    };
    // The cursor shown, noted by name each time it changes.
    auto* timer = new TTimer(this);
    timer->SetInterval(20);
    timer->OnTimer = [this](TObject*) { NoteCursor(); };
  }
  String OutputFile, CursorFile;
  TRavUvuzovOvaz* Grids[2] = {};
  std::vector<std::string> Events[2];
  std::vector<std::string> Cursors;

  bool Ready() const { return Active() && Grids[0]->HandleAllocated() && Grids[1]->HandleAllocated(); }

  std::string Points() const {
    std::string s;
    for (TRavUvuzovOvaz* g : Grids) {
      auto at = [g](Integer ACol, Integer ARow, Integer From, Integer Top) {
        const TRect r = g->CellRect(ACol, ARow);
        const bool rtl = g->UseRightToLeftAlignment();
        const TPoint p = g->ClientToScreen(TPoint(rtl ? r.Right - 1 - From : r.Left + From, r.Top + Top));
        return std::to_string(p.X) + " " + std::to_string(p.Y) + "\n";
      };
      auto centre = [g](Integer ACol, Integer ARow) {
        const TRect r = g->CellRect(ACol, ARow);
        const TPoint p = g->ClientToScreen(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        return std::to_string(p.X) + " " + std::to_string(p.Y) + "\n";
      };
      s += at(1, 3, 0, 6) + centre(0, 3) + centre(2, 0) + centre(0, 0) + centre(2, 3) + at(2, 1, 12, 0);
    }
    return s;
  }

 private:
  TRavUvuzovOvaz* MakeGrid(const String& Name, TBiDiMode Mode, TAlign Align) {
    auto* g = new TRavUvuzovOvaz(this);
    g->SetParent(this);
    g->SetAlign(Align);
    g->SetHeight(190);
    g->SetBiDiMode(Mode);
    g->SetColCount(5);
    g->SetRowCount(7);
    g->SetDefaultColWidth(80);
    g->SetColWidths(0, 50);
    for (Integer r = 0; r < g->RowCount(); ++r)
      for (Integer c = 0; c < g->ColCount(); ++c) g->SetCells(c, r, Name + IntToStr(c) + u":" + IntToStr(r));
    g->MouseActions()->SetSizeFixedCol(true);
    g->MouseActions()->SetSizeFixedRow(true);
    g->MouseActions()->SetRowSelect(true);
    g->MouseActions()->SetColSelect(true);
    g->MouseActions()->SetAllSelect(true);
    g->SetHintShowSizing(true);
    const Integer i = Align == alTop ? 0 : 1;
    g->OnColumnSizing = [this, i](TObject*, Integer c, Integer w) {
      Note(i, "sizing col " + std::to_string(c) + " at " + std::to_string(w));
    };
    g->OnEndColumnSize = [this, i, g](TObject*, Integer c) {
      Note(i, "end col " + std::to_string(c) + " width " + std::to_string(g->ColWidths(c)));
    };
    g->OnRowSizing = [this, i](TObject*, Integer r, Integer h) {
      Note(i, "sizing row " + std::to_string(r) + " at " + std::to_string(h));
    };
    g->OnEndRowSize = [this, i, g](TObject*, Integer r) {
      Note(i, "end row " + std::to_string(r) + " height " + std::to_string(g->RowHeights(r)));
    };
    return g;
  }

  // One note per kind of sizing event in a row (the sizing events come with every move).
  void Note(Integer Grid, const std::string& Text) {
    auto& log = Events[Grid];
    const std::string kind = Text.substr(0, Text.find(" at "));
    if (!log.empty() && log.back().rfind(kind + " at ", 0) == 0)
      log.back() = Text;
    else
      log.push_back(Text);
  }

  void NoteCursor() {
    const HCURSOR c = GetCursor();
    std::string name = "other";
    struct TNamed {
      HCURSOR Cursor;
      const char* Name;
    } named[] = {
        {LoadCursor(0, IDC_ARROW), "arrow"},
        {Screen->Cursors(crHSplit), "hsplit"},
        {Screen->Cursors(crVSplit), "vsplit"},
        {LoadCursor(HInstance, GridRowSelectCursor), "row"},
        {MirroredCursor(LoadCursor(HInstance, GridRowSelectCursor)), "row-mirrored"},
        {LoadCursor(HInstance, GridColSelectCursor), "column"},
        {LoadCursor(HInstance, GridAllSelectCursor), "all"},
    };
    for (const TNamed& n : named)
      if (n.Cursor == c) name = n.Name;
    if (!Cursors.empty() && Cursors.back() == name) return;
    Cursors.push_back(name);
    if (!CursorFile.empty()) std::ofstream(ToUtf8(CursorFile), std::ios::binary) << name << "\n";
  }
};
TESSOR_IMPLEMENT_CLASS(TSizingDemoForm, TForm)

}  // namespace

int main(int argc, char** argv) {
  DemoProgram::TDemo demo;
  demo.Usage = "grid_sizing_demo <output file> [<ready file>]";
  demo.Title = u"Grid sizing demo";
  UsePaintedGridUnits(demo);
  demo.ShowForm = [](const String& OutputFile, const String& ReadyFile) {
    RegisterClass(TSizingDemoForm::StaticClass());
    TSizingDemoForm* form = nullptr;
    Application->CreateForm(form);
    form->OutputFile = OutputFile;
    form->Show();
    if (ReadyFile.empty()) return;
    form->CursorFile = ReadyFile + u".cursor";
    DemoProgram::WatchReadiness(form, ReadyFile, [form, ReadyFile] {
      if (!form->Ready()) return false;
      std::ofstream out(ToUtf8(ReadyFile) + ".points", std::ios::binary);
      out << form->Points();
      return true;
    });
  };
  return DemoProgram::Run(argc, argv, demo);
}
