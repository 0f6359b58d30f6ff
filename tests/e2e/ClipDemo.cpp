// A small program for the end-to-end test of the clipboard with other programs: a grid of
// Persian cells whose first cell holds rich text, with the clipboard keys on. Ctrl+C copies the
// selection (text, and the first cell's rich text); F6 puts the grid on the clipboard as the
// grid's HTML; Ctrl+V pastes at the current cell. After every change of its cells the program
// writes them (UTF-8, "row,col=text" for every non-empty cell below the header) to the output
// file. The ready file is created once the grid has the focus.
#include <fstream>

#include "grid/core/exchange/GridClipboard.h"
#include "grid/core/model/StringGrid.h"
#include "platform/classes/TypInfo.h"
#include "platform/ui/controls/Forms.h"
#include "tests/e2e/DemoProgram.h"

namespace {

void WriteCells(TRavUvuzovOvaz* G, const String& File) {
  std::ofstream out(ToUtf8(File), std::ios::binary);
  for (Integer r = 1; r < G->RowCount(); ++r)
    for (Integer c = 1; c < G->ColCount(); ++c)
      if (!G->Cells(c, r).empty()) out << r << "," << c << "=" << ToUtf8(G->Cells(c, r)) << "\n";
}

const String FormText = uR"(object ClipDemoForm: TForm
  Left = 20
  Top = 20
  BorderStyle = bsNone
  Caption = 'Clipboard demo'
  ClientHeight = 200
  ClientWidth = 360
  Position = poDesigned
  object Grid: TRavUvuzovOvaz
    Left = 0
    Top = 0
    Width = 360
    Height = 200
    ColCount = 4
    RowCount = 6
    DefaultColWidth = 90
    DefaultRowHeight = 24
    Font.Name = 'Tahoma'
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goEditing]
    Navigation.AllowClipboardShortCuts = True
    Navigation.AllowRTFClipboard = True
    TabOrder = 0
  end
end
)";

}  // namespace

int main(int argc, char** argv) {
  DemoProgram::TDemo demo;
  demo.Usage = "clip_demo <output file> [<ready file>]";
  demo.Title = u"Clipboard demo";
  demo.InitUnits = InitGridUnit;
  demo.DoneUnits = DoneGridUnit;
  demo.ShowForm = [](const String& OutputFile, const String& ReadyFile) {
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->ReadFormText(FormText);
    auto* g = dynamic_cast<TRavUvuzovOvaz*>(form->FindComponent(u"Grid"));
    g->SetCells(1, 0, u"کالا");
    g->SetCells(2, 0, u"بها");
    g->SetCells(1, 1, u"{\\rtf1\\ansi مداد}");
    g->SetCells(2, 1, u"۱۲۰۰");
    g->SetCells(1, 2, u"دفتر");
    g->SetCells(2, 2, u"۹۰۰");
    g->SetSelection(TGridRect{1, 1, 2, 2});
    g->OnCellsChanged = [g, OutputFile](TObject*, TRect) { WriteCells(g, OutputFile); };
    g->OnKeyDown = [g](TObject*, Word& Key, TShiftState Shift) {
      if (Key == VK_F6 && Shift.Empty()) {
        g->CopyToClipBoardAsHTML();
        Key = 0;
      }
    };
    form->Show();
    g->SetFocus();
    if (!ReadyFile.empty()) DemoProgram::WatchReadiness(form, ReadyFile, [g] { return g->Focused(); });
  };
  return DemoProgram::Run(argc, argv, demo);
}
