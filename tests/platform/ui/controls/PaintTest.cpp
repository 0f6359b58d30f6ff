// Painting: a custom control draws on its canvas in WM_PAINT (after WM_ERASEBKGND), graphic
// controls are drawn by their parent, labels and panels draw their captions (Persian, right to
// left), and PaintTo renders a control with its children onto any canvas. The pictures are
// written to the test output folder to look at.
#include <gtest/gtest.h>

#include "platform/graphics/Graphics.h"
#include "platform/ui/standard/Panels.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

class TSwatch : public TCustomControl {
 public:
  explicit TSwatch(TComponent* AOwner) : TCustomControl(AOwner) {}
  Integer Paints = 0;
  Integer Erases = 0;
  std::vector<String> Order;

 protected:
  void Paint() override {
    ++Paints;
    Order.push_back(u"paint");
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(TRect(0, 0, Width() / 2, Height()));
    Canvas()->Font()->SetName(u"Tahoma");
    Canvas()->Font()->SetHeight(-14);
    Canvas()->Font()->SetColor(clBlue);
    Canvas()->Brush()->SetStyle(bsClear);
    Canvas()->TextOut(Width() / 2 + 4, 4, u"سلام");
  }
  void WMEraseBkgnd(TMessage& Message) override {
    ++Erases;
    Order.push_back(u"erase");
    TCustomControl::WMEraseBkgnd(Message);
  }
};

std::unique_ptr<TBitmap> RenderSized(TWinControl* Control, Integer Width, Integer Height) {
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf32bit);
  bmp->SetSize(Width, Height);
  bmp->Canvas()->Brush()->SetColor(clFuchsia);
  bmp->Canvas()->FillRect(TRect(0, 0, Width, Height));
  Control->PaintTo(bmp->Canvas(), 0, 0);
  return bmp;
}

void Save(TBitmap* Bitmap, const std::string& Name) {
  TPngImage png;
  png.Assign(Bitmap);
  png.SaveToFile(FromUtf8(TestSupport::OutputPath("platform/ui/" + Name).string()));
}

// The bounding box of the pixels of a colour family (nothing: an empty rectangle).
TRect PaintInkBox(TBitmap* Bmp, const TRect& Area, bool (*Test)(TColor)) {
  TRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
  for (Integer y = Area.Top; y < Area.Bottom; ++y)
    for (Integer x = Area.Left; x < Area.Right; ++x)
      if (Test(Bmp->Canvas()->Pixels(x, y))) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
  return box.Left == INT32_MAX ? TRect() : box;
}

bool PaintDark(TColor c) { return GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100; }
bool Bluish(TColor c) { return GetBValue(c) > 150 && GetRValue(c) < 120 && GetGValue(c) < 120; }

class PaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = new TForm(Application);
    Form->SetBorderStyle(bsNone);
    Form->SetClientWidth(240);
    Form->SetClientHeight(120);
    Form->SetColor(clWhite);
  }
  void TearDown() override {
    Form->Free();
    Pump(1);
  }
  TForm* Form = nullptr;
};

TEST_F(PaintTest, ACustomControlPaintsItsCanvasAfterTheBackground) {
  auto* s = new TSwatch(Form);
  s->SetParent(Form);
  s->SetBounds(10, 10, 100, 40);
  s->SetColor(clYellow);
  ShowAndActivate(Form);
  s->Repaint();
  EXPECT_GE(s->Paints, 1);
  ASSERT_GE(s->Order.size(), 2u);
  EXPECT_EQ(s->Order[0], u"erase");
  EXPECT_EQ(s->Order[1], u"paint");
  auto bmp = RenderSized(Form, 240, 120);
  Save(bmp.get(), "custom-control.png");
  EXPECT_EQ(bmp->Canvas()->Pixels(15, 15), clRed);     // painted by Paint
  EXPECT_EQ(bmp->Canvas()->Pixels(105, 45), clYellow);  // the background the erase filled
  EXPECT_EQ(bmp->Canvas()->Pixels(5, 5), clWhite);      // the form's own colour
  TRect text = PaintInkBox(bmp.get(), TRect(60, 10, 110, 50), Bluish);
  EXPECT_FALSE(text.IsEmpty());  // the Persian word was drawn by the text engine
}

TEST_F(PaintTest, LabelsOnAPanelFollowTheReadingOrder) {
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(0, 0, 240, 120);
  panel->SetCaption(String());
  panel->SetBevelOuter(bvLowered);
  struct Case {
    TBiDiMode Mode;
    Integer Top;
  } cases[] = {{bdLeftToRight, 10}, {bdRightToLeft, 60}};
  std::vector<TLabel*> labels;
  for (const Case& c : cases) {
    auto* l = new TLabel(Form);
    l->SetParent(panel);
    l->SetAutoSize(false);
    l->SetBiDiMode(c.Mode);
    l->SetBounds(10, c.Top, 220, 30);
    l->Font()->SetHeight(-16);
    l->SetCaption(u"جمع کل");
    labels.push_back(l);
  }
  ShowAndActivate(Form);
  auto bmp = RenderSized(Form, 240, 120);
  Save(bmp.get(), "labels-ltr-rtl.png");
  TRect ltr = PaintInkBox(bmp.get(), TRect(10, 10, 230, 40), PaintDark);
  TRect rtl = PaintInkBox(bmp.get(), TRect(10, 60, 230, 90), PaintDark);
  ASSERT_FALSE(ltr.IsEmpty());
  ASSERT_FALSE(rtl.IsEmpty());
  // taLeftJustify reads from the start of the line: the left edge, or the right one.
  EXPECT_LT(ltr.Left, 20);
  EXPECT_GT(rtl.Right, 220);
  EXPECT_EQ(ltr.Width(), rtl.Width());
  // The lowered bevel: shadow on the top left, highlight on the bottom right.
  EXPECT_EQ(bmp->Canvas()->Pixels(0, 50), ColorToRGB(clBtnShadow));
  EXPECT_EQ(bmp->Canvas()->Pixels(239, 50), ColorToRGB(clBtnHighlight));
}

TEST_F(PaintTest, PaintToRendersNativeControlsWithTheirText) {
  auto* e = new TEdit(Form);
  e->SetParent(Form);
  e->SetBounds(10, 10, 200, 25);
  e->SetBiDiMode(bdRightToLeft);
  e->SetText(u"فروشگاه");
  auto* b = new TButton(Form);
  b->SetParent(Form);
  b->SetBounds(10, 60, 100, 30);
  b->SetCaption(u"تائيد");
  ShowAndActivate(Form);
  auto bmp = RenderSized(Form, 240, 120);
  Save(bmp.get(), "native-controls.png");
  TRect text = PaintInkBox(bmp.get(), TRect(12, 12, 208, 33), PaintDark);
  ASSERT_FALSE(text.IsEmpty());
  EXPECT_GT(text.Left, 100);  // right to left: the text sits at the right end
  EXPECT_FALSE(PaintInkBox(bmp.get(), TRect(12, 62, 108, 88), PaintDark).IsEmpty());
}

TEST_F(PaintTest, TheFormsOnPaintDrawsOnItsCanvas) {
  Integer paints = 0;
  Form->OnPaint = [&](TObject*) {
    ++paints;
    Form->Canvas()->Brush()->SetColor(clGreen);
    Form->Canvas()->FillRect(TRect(0, 0, 20, 20));
  };
  ShowAndActivate(Form);
  Form->Repaint();
  EXPECT_GE(paints, 1);
  auto bmp = RenderSized(Form, 240, 120);
  EXPECT_EQ(bmp->Canvas()->Pixels(5, 5), clGreen);
  EXPECT_EQ(bmp->Canvas()->Pixels(30, 30), clWhite);
}

}  // namespace
