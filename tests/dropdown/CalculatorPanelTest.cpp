// The calculator's key panel: keys with pictures (their own or from an image list) in the four
// arrangements beside the caption, custom panels whose keys keep the places their owner gives,
// the size a key needs, the glow repainted with a key, the appearance's change repainting a
// panel of its own, the edit it serves, and the calculator's hook before each action.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dropdown/kinds/CalculatorDropDown.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/StandardControls.h"
#include "platform/ui/window/Messages.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/UserInput.h"

namespace calculator_panel_tests {

std::unique_ptr<TBitmap> Square(Integer W, Integer H, TColor Color) {
  auto b = std::make_unique<TBitmap>(W, H);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(Color);
  c->Pen()->SetColor(clBlack);
  c->Rectangle(TRect(0, 0, W, H));
  return b;
}

struct Panel {
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  std::unique_ptr<TCustomImageList> Images = std::make_unique<TCustomImageList>(12, 12);
  TCustomButtonPanel* P = nullptr;
  std::vector<Integer> Clicks;
  Panel(TButtonPanelType Type, Integer W, Integer H) {
    Form->SetBounds(80, 80, W + 40, H + 40);
    P = new TCustomButtonPanel(Form.get());
    P->SetParent(Form.get());
    P->SetBounds(10, 10, W, H);
    P->SetColor(clWhite);
    P->SetButtonPanelType(Type);
    P->OnButtonClick = [this](TObject*, Integer i) { Clicks.push_back(i); };
    Images->Add(Square(12, 12, TColor(0x30B030)).get(), nullptr);
    Images->Add(Square(12, 12, TColor(0xD06020)).get(), nullptr);
    TestInput::ShowAndActivate(Form.get());
  }
  TCalcButtonItem* Key(const String& Caption, TRect R) {
    TCalcButtonItem* k = P->Buttons()->Add();
    k->Caption = Caption;
    k->Rect = R;
    return k;
  }
  std::unique_ptr<TBitmap> Picture() {
    TestInput::Pump();
    auto out = std::make_unique<TBitmap>(P->Width(), P->Height());
    P->PaintTo(out->Canvas(), 0, 0);
    return out;
  }
};

TEST(CalculatorPanel, KeysWithPicturesInEachArrangement) {
  auto own = Square(16, 10, TColor(0x2020E0));
  // Four keys a row: a picture of its own, an image-list picture, a picture without a caption,
  // a caption alone; one row per arrangement.
  const TItemLayout layouts[] = {ilCaptionRight, ilCaptionLeft, ilCaptionTop, ilCaptionBottom};
  const char* names[] = {"right", "left", "top", "bottom"};
  for (size_t l = 0; l < 4; ++l) {
    SCOPED_TRACE(names[l]);
    Panel q(plCustom, 380, 64);
    q.P->SetImages(q.Images.get());
    q.P->SetButtonLayout(layouts[l]);
    q.P->ButtonAppearance()->Font()->SetName(u"Tahoma");
    q.Key(u"Own", TRect(10, 10, 90, 54))->Image()->SetGraphic(own.get());
    q.Key(u"List", TRect(100, 10, 180, 54))->ImageIndex = 1;
    q.Key(u"", TRect(190, 10, 270, 54))->ImageIndex = 0;
    q.Key(u"Text", TRect(280, 10, 360, 54));
    // A picture of its own comes before the list's.
    q.P->Button(0).ImageIndex = 0;
    auto out = q.Picture();
    EXPECT_TRUE(GoldenImage::Matches(out.get(), "dropdown", std::string("calc-keys-") + names[l] + ".png"));
  }
}

TEST(CalculatorPanel, TheCalculatorWithPictures) {
  Panel p(plCalculator, 230, 150);
  p.P->SetImages(p.Images.get());
  p.P->ButtonAppearance()->Font()->SetName(u"Tahoma");
  p.P->BuildButtons();
  // The blank key gets a picture; "sqrt" one from the list.
  p.P->Button(0).Image()->SetGraphic(Square(14, 14, TColor(0x0000C0)).get());
  for (Integer i = 0; i < p.P->ButtonCount(); ++i)
    if (p.P->Button(i).Caption == u"sqrt") p.P->Button(i).ImageIndex = 1;
  p.P->SetButtonLayout(ilCaptionTop);
  auto out = p.Picture();
  EXPECT_TRUE(GoldenImage::Matches(out.get(), "dropdown", "calc-panel-pictures.png"));
}

TEST(CalculatorPanel, CustomKeysKeepTheirPlacesAndClick) {
  Panel p(plCustom, 200, 100);
  p.P->BuildButtons();
  EXPECT_EQ(p.P->ButtonCount(), 0);  // no calculator keys for a custom panel
  p.Key(u"A", TRect(10, 10, 60, 40));
  p.Key(u"B", TRect(70, 10, 120, 40));
  p.P->SetBounds(10, 10, 300, 160);
  p.P->LayoutButtons();
  EXPECT_EQ(p.P->Button(1).Rect, TRect(70, 10, 120, 40));
  TestInput::ClickAt(p.P, TPoint(90, 20));
  TestInput::ClickAt(p.P, TPoint(20, 20));
  TestInput::ClickAt(p.P, TPoint(150, 20));  // no key there
  TestInput::Pump();
  EXPECT_EQ(p.Clicks, (std::vector<Integer>{1, 0}));
  // Turning it into a calculator panel lays out what it has.
  p.P->RebuildButtons();
  EXPECT_EQ(p.P->ButtonCount(), 0);
  p.P->SetButtonPanelType(plCalculator);
  p.P->RebuildButtons();
  EXPECT_EQ(p.P->ButtonCount(), 28);
}

TEST(CalculatorPanel, TheSizeAKeyNeeds) {
  Panel p(plCustom, 200, 100);
  p.P->Font()->SetName(u"Tahoma");
  p.P->Font()->SetSize(8);
  p.Key(u"Wide caption", TRect());
  p.Key(u"x", TRect())->ImageIndex = 0;
  p.P->SetImages(p.Images.get());
  TCanvas* c = p.P->Canvas();
  c->Font()->Assign(p.P->Font());
  const Integer textW = c->TextWidth(u"Wide caption"), textH = c->TextHeight(u"Wide caption");
  struct Case {
    TItemLayout Layout;
    Integer W, H;
  };
  const Case cases[] = {
      {ilCaptionRight, textW + 12 + 8, std::max(textH, 12) + 8},
      {ilCaptionLeft, textW + 12 + 8, std::max(textH, 12) + 8},
      {ilCaptionTop, std::max(textW, 12) + 8, textH + 12 + 8},
      {ilCaptionBottom, std::max(textW, 12) + 8, textH + 12 + 8},
  };
  for (const Case& k : cases) {
    p.P->SetButtonLayout(k.Layout);
    Integer w = 0, h = 0;
    p.P->GetButtonSize(w, h);
    EXPECT_EQ(w, k.W) << int(k.Layout);
    EXPECT_EQ(h, k.H) << int(k.Layout);
  }
}

TEST(CalculatorPanel, AHotKeyRepaintsItsGlow) {
  Panel p(plCalculator, 230, 150);
  p.P->BuildButtons();
  TestInput::Pump();
  const TRect seven = p.P->Button(11).Rect;
  ASSERT_EQ(p.P->Button(11).Caption, u"7");
  p.P->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(seven.Left + 5, seven.Top + 5));
  ASSERT_EQ(p.P->ButtonHot(), 11);
  auto hot = p.Picture();
  // The glow reaches past the key's edge, over the gap to its neighbour.
  const TColor glowed = hot->Canvas()->Pixels(seven.Left - 3, seven.Top + seven.Height() / 2);
  EXPECT_NE(ColorToRGB(glowed), ColorToRGB(clWhite));
  // Moving off clears the glow again, everywhere it reached.
  p.P->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  ASSERT_EQ(p.P->ButtonHot(), -1);
  auto cold = p.Picture();
  EXPECT_EQ(ColorToRGB(cold->Canvas()->Pixels(seven.Left - 3, seven.Top + seven.Height() / 2)), ColorToRGB(clWhite));
}

TEST(CalculatorPanel, AnAppearanceChangeRepaintsAPanelOfItsOwn) {
  Panel p(plCalculator, 230, 150);
  p.P->BuildButtons();
  auto before = p.Picture();
  p.P->ButtonAppearance()->SetColor(TColor(0x0000FF));
  p.P->ButtonAppearance()->SetColorTo(TColor(0x0000FF));
  auto after = p.Picture();
  const TRect k = p.P->Button(11).Rect;
  EXPECT_NE(ColorToRGB(before->Canvas()->Pixels(k.Left + 4, k.Bottom - 5)),
            ColorToRGB(after->Canvas()->Pixels(k.Left + 4, k.Bottom - 5)));
  Integer changes = 0;
  TCalcButtonAppearance a;
  a.OnChange = [&](TObject*) { ++changes; };
  a.SetColorHot(TColor(1));
  a.SetColorHot(TColor(1));  // unchanged: no notice
  a.ShineColor = TColor(2);  // the shine and glow colours are plain values
  EXPECT_EQ(changes, 1);
}

TEST(CalculatorPanel, TheEditItServesIsForgottenWhenFreed) {
  Panel p(plCustom, 100, 60);
  auto* edit = new TEdit(p.Form.get());
  p.P->SetEdit(edit);
  EXPECT_EQ(p.P->Edit(), edit);
  delete edit;
  EXPECT_EQ(p.P->Edit(), nullptr);
  p.P->SetImages(p.Images.get());
  p.Images.reset();
  EXPECT_EQ(p.P->Images(), nullptr);
}

TEST(CalculatorPanel, KeysCopyTheirPictures) {
  TCalcButtonItems items(nullptr);
  TCalcButtonItem* a = items.Add();
  a->Caption = u"K";
  a->Image()->SetGraphic(Square(9, 7, clRed).get());
  TCalcButtonItem* b = items.Add();
  b->Assign(a);
  EXPECT_EQ(b->Caption, u"K");
  EXPECT_EQ(b->Image()->Width(), 9);
  EXPECT_NE(b->Image()->Graphic(), a->Image()->Graphic());
}

// Writes down each action it is asked before.
class Hooked : public TAdvCalculatorDropdown {
 public:
  using TAdvCalculatorDropdown::TAdvCalculatorDropdown;
  Integer Before = 0;
  String TextThen;

 protected:
  void BeforeCalcAction() override {
    ++Before;
    TextThen = Text();
  }
};

TEST(CalculatorPanel, TheCalculatorIsAskedBeforeEachAction) {
  TForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  auto* c = new Hooked(&form);
  c->SetParent(&form);
  TestInput::ShowAndActivate(&form);
  c->ShowDropDown();
  ASSERT_TRUE(c->DroppedDown());
  TCustomButtonPanel* panel = c->ButtonPanel();
  auto key = [&](const String& Caption) {
    for (Integer i = 0; i < panel->ButtonCount(); ++i)
      if (panel->Button(i).Caption == Caption) c->CalcButtonClick(panel, i);
  };
  const String start = c->Text();
  key(u"7");
  EXPECT_EQ(c->Before, 1);
  // Asked before the key acts: the text was still the one before it.
  EXPECT_EQ(c->TextThen, start);
  EXPECT_NE(c->Text(), start);
  key(u"+");
  EXPECT_EQ(c->Before, 2);
  Char k = u'2';
  c->DropDownFormKeyPress(k);
  EXPECT_EQ(c->Before, 3);
  // An index outside the keys asks nothing.
  c->CalcButtonClick(panel, 99);
  EXPECT_EQ(c->Before, 3);
  c->HideDropDown(true);
}

}  // namespace calculator_panel_tests
