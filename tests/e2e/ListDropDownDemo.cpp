// A small program for the end-to-end test of the four list drop-downs: a form with a
// multi-column list of goods (typing completes a name), a grid drop-down of the same goods, a
// detail list and a picture picker of Persian colour names. Once the multi-column edit has the
// focus it writes the ready file and beside it "<ready>.keys": the screen centres of the grid
// drop-down's arrow button, the detail list's edit and the picture picker's face, one a line.
// While the grid drop-down's popup is open it writes "<ready>.grid": the screen centre of the
// popup's row of "انار". Esc on the form closes it; the output file then gets the four editors'
// texts (the picker's chosen caption), one a line (UTF-8).
#include <cstdio>
#include <fstream>

#include "dropdown/kinds/DetailDropDown.h"
#include "dropdown/edit/DropDownUnits.h"
#include "dropdown/kinds/GridDropDown.h"
#include "dropdown/kinds/GridDropDownPopup.h"
#include "dropdown/kinds/ImagePickerDropDown.h"
#include "dropdown/kinds/MultiColumnDropDown.h"
#include "grid/core/model/StringGrid.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/controls/Timers.h"
#include "tests/e2e/DemoProgram.h"

namespace {

const char16_t* const Goods[][3] = {
    {u"101", u"سیب", u"تهران"}, {u"102", u"سیر", u"شیراز"}, {u"103", u"انار", u"ساوه"},
    {u"104", u"بادام", u"مشهد"}, {u"105", u"زرشک", u"بیرجند"}, {u"106", u"پسته", u"رفسنجان"},
};

void WriteOnce(const String& Path, const std::string& Text) {
  std::ofstream out(ToUtf8(Path) + ".tmp", std::ios::binary);
  out << Text;
  out.close();
  std::rename((ToUtf8(Path) + ".tmp").c_str(), ToUtf8(Path).c_str());
}

std::string Centre(TControl* C) {
  const TPoint p = C->ClientToScreen(TPoint(C->Width() / 2, C->Height() / 2));
  return std::to_string(p.X) + " " + std::to_string(p.Y) + "\n";
}

class TListDemoForm : public TForm {
  TESSOR_CLASS(TListDemoForm, TForm)
 public:
  explicit TListDemoForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption(u"List drop-downs demo");
    SetBounds(40, 40, 420, 230);
    SetKeyPreview(true);
    Multi = new TAdvMultiColumnDropDown(this);
    Multi->SetParent(this);
    Multi->SetBounds(16, 16, 200, 24);
    Multi->SetTabOrder(0);
    Grid = new TCustomVurAzurDropDown(this);
    Grid->SetParent(this);
    Grid->SetBounds(16, 60, 200, 24);
    Grid->SetTabOrder(1);
    for (const char16_t* h : {u"کد", u"نام", u"شهر"}) {
      Multi->Columns()->Add()->Header = h;
      Grid->Columns()->Add()->Header = h;
    }
    for (const auto& g : Goods) {
      MultiColumn::TDropDownItem* a = Multi->Items()->Add();
      GridDropDown::TDropDownItem* b = Grid->Items()->Add();
      for (const char16_t* t : g) a->Text()->Add(t), b->Text()->Add(t);
    }
    Multi->SetLookupColumn(1);
    Grid->SetLookupColumn(1);
    Detail = new TAdvDetailDropDown(this);
    Detail->SetParent(this);
    Detail->SetBounds(16, 104, 200, 24);
    Detail->SetTabOrder(2);
    Images = std::make_unique<TCustomImageList>(16, 16);
    Picker = new TAdvImagePickerDropDown(this);
    Picker->SetParent(this);
    Picker->SetBounds(16, 148, 200, 26);
    Picker->SetTabOrder(3);
    const std::pair<const char16_t*, TColor> colours[] = {
        {u"قرمز", clRed}, {u"سبز", clGreen}, {u"سیاه", clBlack}, {u"آبی", clBlue}};
    for (const auto& [name, colour] : colours) {
      TBitmap square(16, 16);
      square.Canvas()->Brush()->SetColor(colour);
      square.Canvas()->FillRect(TRect(0, 0, 16, 16));
      const Integer index = Images->Add(&square, nullptr);
      TDetailItem* d = Detail->Items()->Add();
      d->SetCaption(name);
      d->SetImageIndex(index);
      TImageItem* p = Picker->Items()->Add();
      p->SetCaption(name);
      p->SetImageIndex(index);
    }
    Detail->SetImages(Images.get());
    Picker->SetImages(Images.get());
    OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
      if (Key == VK_ESCAPE && !AnyOpen()) Close();
    };
    OnClose = [this](TObject*, TCloseAction&) {
      const Integer i = Picker->ItemIndex();
      std::ofstream out(ToUtf8(OutputFile), std::ios::binary);
      out << ToUtf8(Multi->Text()) << "\n" << ToUtf8(Grid->Text()) << "\n" << ToUtf8(Detail->Text()) << "\n"
          << (i >= 0 ? ToUtf8(Picker->Items()->Item(i)->Caption()) : std::string()) << "\n";
    };
  }
  ~TListDemoForm() override {
    Detail->SetImages(nullptr);
    Picker->SetImages(nullptr);
  }
  bool AnyOpen() const { return Multi->DroppedDown() || Grid->DroppedDown() || Detail->DroppedDown() || Picker->DroppedDown(); }
  String OutputFile;
  String ReadyFile;
  TAdvMultiColumnDropDown* Multi;
  TCustomVurAzurDropDown* Grid;
  TAdvDetailDropDown* Detail;
  TAdvImagePickerDropDown* Picker;
  std::unique_ptr<TCustomImageList> Images;

  // The grid drop-down's open popup, noted once per opening.
  void NotePopup() {
    const bool open = Grid->DroppedDown() && Grid->DropDownForm()->Visible();
    if (open && !FGridWritten) {
      GridDropDown::TAdvColGrid* g = Grid->GetGrid();
      for (Integer r = g->FixedRows(); r < g->RowCount(); ++r) {
        if (g->Cells(1, r) != u"انار") continue;
        const TRect cell = g->CellRect(1, r);
        const TPoint p = g->ClientToScreen(TPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
        WriteOnce(ReadyFile + u".grid", std::to_string(p.X) + " " + std::to_string(p.Y) + "\n");
      }
    }
    FGridWritten = open;
  }

 private:
  bool FGridWritten = false;
};
TESSOR_IMPLEMENT_CLASS(TListDemoForm, TForm)

}  // namespace

int main(int argc, char** argv) {
  DemoProgram::TDemo demo;
  demo.Usage = "list_dropdown_demo <output file> [<ready file>]";
  demo.Title = u"List drop-downs demo";
  demo.InitUnits = [] {
    InitDropDownUnit();
    InitGridUnit();
    InitDetailDropDownUnit();
    InitImagePickerDropDownUnit();
    InitMultiColumnDropDownUnit();
    InitGridDropDownUnit();
  };
  demo.ShowForm = [](const String& OutputFile, const String& ReadyFile) {
    RegisterClass(TListDemoForm::StaticClass());
    TListDemoForm* form = nullptr;
    Application->CreateForm(form);
    form->OutputFile = OutputFile;
    form->Show();
    form->SetActiveControl(form->Multi);
    if (ReadyFile.empty()) return;
    form->ReadyFile = ReadyFile;
    auto* timer = new TTimer(form);
    timer->SetInterval(50);
    timer->OnTimer = [form](TObject*) { form->NotePopup(); };
    timer->SetEnabled(true);
    DemoProgram::WatchReadiness(form, ReadyFile, [form, ReadyFile] {
      if (!(form->Active() && form->Multi->Focused())) return false;
      std::ofstream out(ToUtf8(ReadyFile) + ".keys", std::ios::binary);
      out << Centre(form->Grid->Button()) << Centre(form->Detail) << Centre(form->Picker);
      return true;
    });
  };
  return DemoProgram::Run(argc, argv, demo);
}
