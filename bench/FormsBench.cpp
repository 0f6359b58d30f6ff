// The window layer: a form of 200 controls made from its description, shown (painted) and
// freed; and one WM_PAINT of a custom control that draws 2,000 runs of text.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/support/BenchSupport.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Formatting.h"
#include "platform/text/TextEngine.h"
#include "platform/ui/standard/Panels.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/StandardControls.h"

namespace {

void StartUi() { BenchSupport::StartWindows(); }

// 50 each of panels, labels, edits and buttons, in rows, with Persian captions.
String DescriptionOf200Controls() {
  String text = u"object BenchForm: TForm\n  Left = 0\n  Top = 0\n  BiDiMode = bdRightToLeft\n"
                u"  Caption = 'فرم'\n  ClientHeight = 700\n  ClientWidth = 900\n  Position = poDesigned\n";
  const Char* classes[] = {u"TPanel", u"TLabel", u"TEdit", u"TButton"};
  for (Integer i = 0; i < 200; ++i) {
    Integer kind = i % 4;
    Integer row = i / 8, col = i % 8;
    text += u"  object C" + IntToStr(i) + u": " + classes[kind] + u"\n";
    text += u"    Left = " + IntToStr(8 + col * 110) + u"\n    Top = " + IntToStr(8 + row * 27) + u"\n";
    text += u"    Width = 100\n    Height = 24\n";
    if (kind == 2) text += u"    Text = 'مقدار " + IntToStr(i) + u"'\n    TabOrder = " + IntToStr(i) + u"\n";
    else text += u"    Caption = 'عنوان " + IntToStr(i) + u"'\n";
    text += u"  end\n";
  }
  text += u"end\n";
  return text;
}

void BM_FormOf200ControlsCreateShowFree(benchmark::State& state) {
  StartUi();
  const String text = DescriptionOf200Controls();
  for (auto _ : state) {
    auto* f = new TForm(Application);
    f->ReadFormText(text);
    f->Show();
    f->Repaint();  // the whole form painted once
    f->Free();
    Application->ProcessMessages();  // the widgets go
  }
}
BENCHMARK(BM_FormOf200ControlsCreateShowFree)->Unit(benchmark::kMillisecond);

// Draws a grid of 2,000 short texts, Persian and Latin.
class TTextSheet : public TCustomControl {
 public:
  explicit TTextSheet(TComponent* AOwner) : TCustomControl(AOwner) {}
  Integer Paints = 0;

 protected:
  void Paint() override {
    ++Paints;
    TCanvas* c = Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect(ClientRect());
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetName(u"Tahoma");
    c->Font()->SetHeight(-11);
    static const Char* words[] = {u"فاکتور", u"Total", u"۱۲۳٬۴۵۶", u"مالیات", u"Item 7", u"جمع کل"};
    for (Integer i = 0; i < 2000; ++i) c->TextOut(4 + (i % 40) * 24, 4 + (i / 40) * 14, words[i % 6]);
  }
};

void BM_PaintOfACustomControlWith2000TextRuns(benchmark::State& state) {
  StartUi();
  auto* f = new TForm(Application);
  f->SetBorderStyle(bsNone);
  f->SetBounds(0, 0, 1000, 720);
  auto* sheet = new TTextSheet(f);
  sheet->SetParent(f);
  sheet->SetAlign(alClient);
  f->Show();
  Application->ProcessMessages();
  for (auto _ : state) sheet->Repaint();  // invalidate and one synchronous WM_PAINT
  if (sheet->Paints < Integer(state.iterations())) state.SkipWithError("the control was not painted each time");
  f->Free();
  Application->ProcessMessages();
}
BENCHMARK(BM_PaintOfACustomControlWith2000TextRuns)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
