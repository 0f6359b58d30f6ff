// A small program for the end-to-end test of drags between programs: started twice, once as the
// source (DRAG_DEMO_ROLE=source: a grid whose selected cells can be dragged away) and once as
// the target (a grid that takes dropped text at the cell under the pointer). The target writes
// its cells (UTF-8, "row,col=text" for every non-empty cell below the header) to the output
// file after each drop; the source writes its own after each drag it started. The ready file is
// created once the form is shown and active.
#include <fstream>

#include "grid/core/model/DragAndDrop.h"
#include "grid/core/model/StringGrid.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/controls/Forms.h"
#include "tests/e2e/DemoProgram.h"

namespace {

void WriteCells(TRavUvuzovOvaz* G, const String& File, const String& Head) {
  std::ofstream out(ToUtf8(File), std::ios::binary);
  out << ToUtf8(Head) << "\n";
  for (Integer r = 1; r < G->RowCount(); ++r)
    for (Integer c = 1; c < G->ColCount(); ++c)
      if (!G->Cells(c, r).empty()) out << r << "," << c << "=" << ToUtf8(G->Cells(c, r)) << "\n";
}

// Pastes dropped text (tab-separated fields, one row a line) at the cell under the point.
class TPastingTarget : public TASGDropTarget {
 public:
  TRavUvuzovOvaz* Grid = nullptr;
  String OutputFile;

 protected:
  void DropText(TPoint Pt, const String& Text) override {
    const TPoint c = Grid->ScreenToClient(Pt);
    const TGridCoord at = Grid->MouseCoord(c.X, c.Y);
    Integer row = std::max(at.Y, 1), col = std::max(at.X, 1);
    size_t from = 0;
    String line;
    for (;;) {
      const size_t end = Text.find(u"\r\n", from);
      line = Text.substr(from, end == String::npos ? String::npos : end - from);
      Integer c2 = col;
      size_t f = 0;
      for (;;) {
        const size_t tab = line.find(u'\t', f);
        Grid->SetCells(c2++, row, line.substr(f, tab == String::npos ? String::npos : tab - f));
        if (tab == String::npos) break;
        f = tab + 1;
      }
      ++row;
      if (end == String::npos) break;
      from = end + 2;
    }
    WriteCells(Grid, OutputFile, u"dropped");
  }
};

TPastingTarget* TheTarget = nullptr;

const String FormText = uR"(object DragDemoForm: TForm
  Left = 20
  Top = 20
  BorderStyle = bsNone
  Caption = 'Drag demo'
  ClientHeight = 200
  ClientWidth = 300
  Position = poDesigned
  object Grid: TRavUvuzovOvaz
    Left = 0
    Top = 0
    Width = 300
    Height = 200
    ColCount = 4
    RowCount = 6
    DefaultColWidth = 70
    DefaultRowHeight = 24
    Font.Name = 'Tahoma'
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect]
    TabOrder = 0
  end
end
)";

}  // namespace

int main(int argc, char** argv) {
  const char* roleVar = getenv("DRAG_DEMO_ROLE");
  const bool source = roleVar && std::string(roleVar) == "source";
  DemoProgram::TDemo demo;
  demo.Usage = "drag_demo <output file> [<ready file>]";
  demo.Title = source ? u"Drag source" : u"Drop target";
  demo.InitUnits = InitGridUnit;
  demo.DoneUnits = [] {
    delete TheTarget;
    TheTarget = nullptr;
    DoneGridUnit();
  };
  demo.ShowForm = [source](const String& OutputFile, const String& ReadyFile) {
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->ReadFormText(FormText);
    form->SetCaption(source ? u"Drag source" : u"Drop target");
    if (!source) form->SetLeft(360);
    auto* g = dynamic_cast<TRavUvuzovOvaz*>(form->FindComponent(u"Grid"));
    g->SetCells(1, 0, u"کالا");
    g->SetCells(2, 0, u"بها");
    if (source) {
      const String items[][2] = {{u"مداد", u"۱۲۰۰"}, {u"دفتر", u"۹۰۰"}, {u"pen", u"15"}};
      for (Integer r = 0; r < 3; ++r)
        for (Integer c = 0; c < 2; ++c) g->SetCells(c + 1, r + 1, items[r][c]);
      g->DragDropSettings()->SetOleDropSource(true);
      g->SetSelection(TGridRect{1, 1, 2, 2});
      g->OnOleDragStop = [g, OutputFile](TObject*, Integer Effect) {
        WriteCells(g, OutputFile, u"effect=" + IntToStr(Effect));
      };
    } else {
      TheTarget = new TPastingTarget;
      TheTarget->Grid = g;
      TheTarget->OutputFile = OutputFile;
    }
    form->Show();
    if (!source) RegisterDragDrop(g->Handle(), TheTarget);
    if (!ReadyFile.empty()) DemoProgram::WatchReadiness(form, ReadyFile, [form] { return form->Visible(); });
  };
  return DemoProgram::Run(argc, argv, demo);
}
